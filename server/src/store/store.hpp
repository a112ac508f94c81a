#pragma once
#include <memory>
#include <string>

#include "store/accounts.hpp"
#include "store/admin_lists.hpp"
#include "store/admins.hpp"
#include "store/audit_log.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/draw_stakes.hpp"
#include "store/ledger.hpp"
#include "store/markets.hpp"
#include "store/money_movements.hpp"
#include "store/operator_settings.hpp"
#include "store/report_totals.hpp"
#include "store/reports.hpp"
#include "store/request_keys.hpp"
#include "store/tickets.hpp"

namespace vantoria {

// Everything the server keeps, over one connection to a SQLite file or to
// PostgreSQL (see open_database). Used from one thread at a time (the
// database thread while serving).
class Store {
 public:
  explicit Store(const std::string& location);

  Database& db() { return *db_; }

 private:
  std::unique_ptr<Database> db_;

 public:
  Ledger ledger{*db_};
  Accounts accounts{*db_, ledger};
  Markets markets{*db_};
  OperatorSettingsStore settings{*db_};
  DrawStakes draw_stakes{*db_};
  ReportTotals report_totals{*db_};
  Tickets tickets{*db_, ledger, markets, settings, draw_stakes, report_totals};
  MoneyMovements money{*db_, ledger};
  RequestKeys request_keys{*db_};
  Admins admins{*db_};
  AuditLog audit{*db_};
  AdminLists admin_lists{*db_};
  Corrections corrections{*db_, ledger, markets, draw_stakes};
  Reports reports{*db_};
};

}  // namespace vantoria
