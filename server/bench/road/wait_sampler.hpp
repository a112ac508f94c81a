// What the server's PostgreSQL connections are doing during play, sampled
// from pg_stat_activity on a thread of its own: running a statement (on a
// core, or waiting for the write-ahead log's fsync, a lock...), or waiting
// for the server's next statement inside a transaction or between them.
#pragma once
#include <atomic>
#include <map>
#include <string>
#include <thread>

class WaitSampler {
 public:
  // `maintenance_uri`: a database of the cluster other than the store's;
  // `database`: the store's name.
  WaitSampler(std::string maintenance_uri, std::string database);
  ~WaitSampler();
  WaitSampler(const WaitSampler&) = delete;
  WaitSampler& operator=(const WaitSampler&) = delete;

  // Stops sampling; prints the connections found in each state, on
  // average over the samples.
  void stop_and_print();

 private:
  void run();

  std::string uri_, database_;
  std::atomic<bool> stopping_{false};
  std::map<std::string, long> seen_;  // "state: wait" -> connections seen so, over every sample
  long samples_ = 0;
  std::thread thread_;
};
