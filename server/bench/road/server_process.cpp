/*
 * Starts the server as a child process and learns its address from the first line it prints. The
 * constructor writes the token file, forks, and reads the child's stdout through a pipe until that
 * line arrives or the wait fails. stop() ends and reaps the child; the destructor and the
 * constructor's failure path both go through it, and pid_ of -1 marks that nothing is left to
 * stop.
 */
#include "road/server_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// Reads the server's stdout until its first line, for at most `seconds`.
std::string first_line(int fd, int seconds) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // A read may bring only part of the line, so chunks are gathered until a newline shows up. The
  // deadline is fixed before the loop, so slow pieces share one time limit.
  while (text.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
      throw std::runtime_error("the server did not say where it listens");
    char chunk[256];
    const auto got = read(fd, chunk, sizeof chunk);
    if (got <= 0) throw std::runtime_error("the server ended before it listened");
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

ServerProcess::ServerProcess(const std::filesystem::path& binary, const std::filesystem::path& folder,
                             const std::string& admin_token, const std::string& time_zone, const std::string& database)
    : database_(database.empty() ? database_in(folder) : std::filesystem::path(database)) {
  const auto token_file = folder / "admin-token";
  // The temporary stream closes at the end of this statement, so the token is on disk before the
  // server starts.
  std::ofstream(token_file) << admin_token;
  std::vector<std::string> args{
      binary.string(),     "serve",       "--listen", "127.0.0.1:0", "--db", database_.string(), "--admin-token-file",
      token_file.string(), "--time-zone", time_zone};
  // These pointers lead into the strings of args, which must stay unchanged until execv.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the server's output");
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes when this benchmark goes, even when it crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(open("/dev/null", O_RDONLY | O_CLOEXEC), 0);
    // dup2 clears close-on-exec on the copy, so descriptor 1 survives execv while the original
    // pipe ends close.
    dup2(pipe_ends[1], 1);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  // While the parent held this end, read would never report end of file if the child died early.
  close(pipe_ends[1]);
  stdout_ = pipe_ends[0];
  if (pid_ < 0) {
    close(stdout_);
    throw std::runtime_error("could not start " + binary.string());
  }
  try {
    const auto line = first_line(stdout_, 20);
    constexpr std::string_view prefix = "listening http://";
    if (!line.starts_with(prefix)) throw std::runtime_error("the server said: " + line);
    url_ = line.substr(line.find("http://"));
    const auto address = line.substr(prefix.size());
    const auto colon = address.rfind(':');
    endpoint_ = {boost::asio::ip::make_address(address.substr(0, colon)),
                 static_cast<unsigned short>(std::stoi(address.substr(colon + 1)))};
  } catch (...) {
    // A constructor that throws gets no destructor call, so the child and the pipe are released
    // here.
    stop();
    throw;
  }
}

ServerProcess::~ServerProcess() { stop(); }

int ServerProcess::stop() {
  if (pid_ < 0) return 0;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  close(stdout_);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
