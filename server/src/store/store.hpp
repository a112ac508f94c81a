#pragma once
#include <string>

#include "store/accounts.hpp"
#include "store/ledger.hpp"
#include "store/markets.hpp"
#include "store/money_movements.hpp"
#include "store/request_keys.hpp"
#include "store/sqlite.hpp"
#include "store/tickets.hpp"

namespace vantoria {

// Everything the server keeps, over one SQLite connection. Used from one
// thread at a time (the database thread while serving).
class Store {
 public:
  explicit Store(const std::string& path);

  SqliteConnection& db() { return db_; }

 private:
  SqliteConnection db_;

 public:
  Ledger ledger{db_};
  Accounts accounts{db_, ledger};
  Markets markets{db_};
  Tickets tickets{db_, ledger, markets};
  MoneyMovements money{db_, ledger};
  RequestKeys request_keys{db_};
};

}  // namespace vantoria
