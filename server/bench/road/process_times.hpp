// Where the time of a process went, from /proc: CPU time (user + system),
// and per thread the time on a core and the time it was ready to run but
// waited for one (the machine's cores were busy with something else).
#pragma once
#include <sys/types.h>

#include <map>

struct ThreadTime {
  double running = 0;  // seconds
  double waiting = 0;  // seconds
};

// The whole process, ended threads included (/proc/PID/stat).
double process_cpu_seconds(pid_t pid);

struct ProcessCpu {
  pid_t parent = -1;
  double own = 0;              // seconds, user + system
  double reaped_children = 0;  // of the children it has waited for
};

// One process by its id; all zero (and no parent) once it has gone.
ProcessCpu process_cpu(pid_t pid);

// Each live thread of the process by its id (/proc/PID/task/TID/schedstat).
std::map<pid_t, ThreadTime> thread_times(pid_t pid);

// The calling thread (/proc/thread-self/schedstat).
ThreadTime own_thread_time();
