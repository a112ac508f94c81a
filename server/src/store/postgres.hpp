#pragma once
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/database.hpp"

namespace vantoria {

// A connection to PostgreSQL, shared by any number of server instances.
// Its transactions run at READ COMMITTED: a balance or a claim is changed
// by one conditional UPDATE, which takes the row's lock and checks its
// condition on the row as the last committed transaction left it. A lost
// connection is made again on the next use; statements are prepared again
// and locks taken again then.
class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(const std::string& uri);
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;
  ~PostgresDatabase() override;

  Engine engine() const override { return Engine::Postgres; }
  void execute(const char* sql) override;
  Statement prepare(const std::string& sql) override;
  std::int64_t changes() const override { return changes_; }
  bool in_transaction() const override;
  void begin() override { execute("BEGIN"); }
  void lock_for_transaction(ExclusiveWork work) override;
  void lock_for_transaction(std::int64_t counter_id, std::string_view request_key) override;
  void lock_draw_for_transaction(std::int64_t game_id, int day, LockMode mode) override;
  bool holds(ExclusiveWork work) override;

  // Notifications sent on `channel` (a name of ours, not outside input)
  // arrive on this connection from now on, and again after a reconnection.
  void listen(const std::string& channel);
  // The descriptor to wait on for notifications; it changes when the
  // connection is made again.
  int socket();
  // The payloads of the notifications that have arrived, without waiting.
  std::vector<std::string> take_notifications();

 private:
  class Cursor;

  void connect();
  void make_sure_connected();
  // Throws the error `result` reports (and frees it), after making the
  // connection again if it was lost.
  [[noreturn]] void fail(PGresult* result, const std::string& context);
  PGresult* checked(PGresult* result, const std::string& context);

  std::string uri_;
  PGconn* connection_ = nullptr;
  std::uint64_t generation_ = 0;  // connections made; prepared statements and locks live in one
  std::unordered_map<std::string, std::unique_ptr<Cursor>> statements_;
  std::set<ExclusiveWork> held_;
  std::vector<std::string> channels_;
  std::int64_t changes_ = 0;
};

}  // namespace vantoria
