#include "run_command.hpp"

#include "printer_error.hpp"

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace printer {

#ifdef _WIN32

int run_command(const std::vector<std::string>& arguments) {
    throw PrinterError(Failure::output, "cannot run " + arguments.front() + " on this system");
}

#else

int run_command(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Our standard output carries exactly one line for whoever started us, so
    // whatever the command says goes to standard error instead.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    const int spawn_error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0)
        throw PrinterError(Failure::output, "cannot run " + arguments.front() + ": " + std::strerror(spawn_error));

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw PrinterError(Failure::output, "lost track of " + arguments.front() + ": " + std::strerror(errno));
    }
    if (!WIFEXITED(status))
        throw PrinterError(Failure::output,
                           arguments.front() + " was ended by signal " + std::to_string(WTERMSIG(status)));
    return WEXITSTATUS(status);
}

#endif

}  // namespace printer
