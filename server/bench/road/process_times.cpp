#include "road/process_times.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The parent (4th field of a stat file), utime and stime (14th and 15th),
// cutime and cstime (16th and 17th); the name in parentheses (the 2nd) may
// hold spaces, so fields are counted after it.
ProcessCpu stat_cpu(const std::filesystem::path& stat_file) {
  std::ifstream file(stat_file);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto name_end = text.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(text.substr(name_end + 1));
  std::string state;
  ProcessCpu cpu;
  fields >> state >> cpu.parent;
  std::string field;
  for (int i = 5; i < 14; ++i) fields >> field;
  double user = 0, system = 0, children_user = 0, children_system = 0;
  fields >> user >> system >> children_user >> children_system;
  const auto tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  cpu.own = (user + system) / tick;
  cpu.reaped_children = (children_user + children_system) / tick;
  return cpu;
}

// A schedstat file: nanoseconds on a core, nanoseconds waiting in the run
// queue, time slices.
ThreadTime schedstat(const std::filesystem::path& file) {
  std::ifstream in(file);
  double running = 0, waiting = 0;
  in >> running >> waiting;
  return {running / 1e9, waiting / 1e9};
}

}  // namespace

double process_cpu_seconds(pid_t pid) { return process_cpu(pid).own; }

ProcessCpu process_cpu(pid_t pid) { return stat_cpu(std::filesystem::path("/proc") / std::to_string(pid) / "stat"); }

std::map<pid_t, ThreadTime> thread_times(pid_t pid) {
  std::map<pid_t, ThreadTime> threads;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator(std::filesystem::path("/proc") / std::to_string(pid) / "task", error))
    threads[std::stoi(task.path().filename().string())] = schedstat(task.path() / "schedstat");
  return threads;
}

ThreadTime own_thread_time() { return schedstat("/proc/thread-self/schedstat"); }
