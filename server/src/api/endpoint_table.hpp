#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "api/call.hpp"
#include "domain/admin_role.hpp"
#include "http/http_responder.hpp"

namespace vantoria {

class Services;
class Store;

// Who may call an endpoint. Public: a page for browsers and frames (the
// results chart, the download page) or the load balancers' health check:
// no origin check, no token, no envelope; its PageHandler makes the whole
// reply.
enum class Access { Anyone, Counter, Admin, Public };

// Most handlers only need the store and run whole on the database thread,
// token check included; the few that hash passwords are coroutines.
using StoreHandler = std::function<Reply(Store&, Call&)>;
using AsyncHandler = std::function<boost::asio::awaitable<Reply>(Services&, Call&)>;
// A public entry's handler; the responder has checked the method.
using PageHandler = std::function<boost::asio::awaitable<HttpResponse>(Services&, const HttpRequest&)>;

// A money action may carry a `request_key`: the same request sent again
// under its key is answered as the first time and applied once. A
// StoreHandler gets that from the responder; an AsyncHandler does its store
// work through apply_once (api/money_action.hpp).
enum class Effect { Other, MoneyAction };

struct Endpoint {
  boost::beast::http::verb method;
  Access access;
  std::variant<StoreHandler, AsyncHandler, PageHandler> handler;
  Effect effect = Effect::Other;
  AdminRole role = AdminRole::Operator;       // the least role that may call it (Admin endpoints)
  bool csv = false;                           // answers text/csv with every row (see add_csv)
  std::vector<std::string> csv_columns = {};  // the CSV's columns in order (none: the first row's)
};

class EndpointTable {
 public:
  // A path may have an endpoint per method (GET reads, POST changes).
  void add(std::string path, Endpoint endpoint);
  // A prefix route takes the rest of the path as its argument.
  void add_prefix(std::string prefix, Endpoint endpoint);
  // A GET list: served at `path` and, as CSV with every row, at `path`.csv
  // (the handler sees Call::all_rows and returns them all in `rows`).
  void add_csv(const std::string& path, Endpoint endpoint, std::vector<std::string> columns = {});

  // The endpoint for a path and method, or another of the path (so that
  // the caller answers 405), or null; fills `argument` for prefix routes.
  const Endpoint* find(std::string_view path, boost::beast::http::verb method, std::string& argument) const;

 private:
  std::unordered_multimap<std::string, Endpoint> exact_;
  std::vector<std::pair<std::string, Endpoint>> prefixes_;
};

// Each group of endpoints registers itself.
void add_session_endpoints(EndpointTable& table);
void add_market_endpoints(EndpointTable& table);
void add_ticket_endpoints(EndpointTable& table);
void add_account_endpoints(EndpointTable& table);
void add_mobile_user_endpoints(EndpointTable& table);
void add_admin_endpoints(EndpointTable& table);
// Admin logins and their sessions, and the admins themselves: the admin
// listener's own. The audit log, wherever the admin endpoints are.
void add_admin_session_endpoints(EndpointTable& table);
void add_audit_endpoints(EndpointTable& table);
// The back office's paged lists of counters, markets, draws, results,
// transfers, withdrawals, tickets and mobile users.
void add_admin_list_endpoints(EndpointTable& table);
// Disabling counters, resetting their passwords, bet locks, the days a draw
// is held, closed days and decisions on transfers.
void add_admin_edit_endpoints(EndpointTable& table);
// Corrected results, cancelled draws and voided tickets.
void add_admin_correction_endpoints(EndpointTable& table);
void add_admin_settings_endpoints(EndpointTable& table);
void add_admin_report_endpoints(EndpointTable& table);
// The results chart, the download page and the health check.
void add_public_pages(EndpointTable& table);

}  // namespace vantoria
