/*
 * Counts, on a background thread, how many client connections of one database are in each state,
 * and prints the averages once that thread has ended. The counts are plain members, so they are
 * read only after the join.
 */
#include "road/wait_sampler.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

#include "store/postgres.hpp"

// The thread is the last member declared, so all that run() uses is set up before it starts.
WaitSampler::WaitSampler(std::string maintenance_uri, std::string database)
    : uri_(std::move(maintenance_uri)), database_(std::move(database)), thread_([this] { run(); }) {}

WaitSampler::~WaitSampler() {
  stopping_ = true;
  // Destroying a joinable thread would end the program; after stop_and_print() it is already
  // joined and this is skipped.
  if (thread_.joinable()) thread_.join();
}

void WaitSampler::run() {
  try {
    vantoria::PostgresDatabase db(uri_);
    while (!stopping_) {
      {
        auto activity = db.prepare(
            "SELECT state || CASE WHEN wait_event IS NULL THEN '' ELSE ', ' || wait_event_type || ':' || wait_event "
            "END FROM pg_stat_activity WHERE backend_type = 'client backend' AND datname = ?1");
        activity.bind(database_);
        while (activity.next_row()) ++seen_[activity.text(0)];
      }
      ++samples_;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } catch (const std::exception& error) {
    // An exception leaving the thread would end the program, so sampling just stops here and the
    // counts so far remain.
    std::fprintf(stderr, "road bench: sampling pg_stat_activity: %s\n", error.what());
  }
}

void WaitSampler::stop_and_print() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  std::printf(
      "postgres connections of the store, by state, on average over %ld samples 50 ms apart (each instance "
      "has one for the store, one for the live journal, one listening; \"idle in transaction\" and "
      "\"idle\" wait for the server):",
      samples_);
  std::vector<std::pair<long, std::string>> ranked;
  for (const auto& [state, count] : seen_) ranked.emplace_back(count, state);
  // Sorting in reverse puts the largest count first.
  std::sort(ranked.rbegin(), ranked.rend());
  // A state seen 300 times over 200 samples prints as 1.50 connections.
  for (const auto& [count, state] : ranked)
    std::printf(" %s %.2f;", state.c_str(), samples_ ? static_cast<double>(count) / samples_ : 0.0);
  std::printf("\n");
}
