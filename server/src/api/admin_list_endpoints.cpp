// The back office's lists: paged, filtered, read on the database thread.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/params.hpp"
#include "app/services.hpp"
#include "domain/refusal.hpp"

namespace vantoria {
namespace {

using boost::asio::awaitable;
using boost::beast::http::verb;

// Takes the page by value so that its rows can be moved into the reply. The total comes from the
// listing, not from the number of rows on this page.
Reply page_reply(const char* what, ListPage listed, const PageRequest& page) {
  return ok(
      what,
      {{"rows", std::move(listed.rows)}, {"total", listed.total}, {"page", page.number}, {"page_size", page.length}});
}

// The first choice doubles as the default, so the order of the list matters and the list must not
// be empty. With {"pending", "success", "rejected"} a missing status gives "pending", and "done"
// is refused.
std::string one_of(const nlohmann::json& params, const char* field, std::initializer_list<const char*> allowed) {
  const auto value = optional_text(params, field, 20);
  if (value.empty()) return *allowed.begin();
  for (const char* choice : allowed)
    if (value == choice) return value;
  throw bad_input(std::string("The field '") + field + "' has no such value");
}

// Whether each counter has a live session open is the live channel's to say.
awaitable<Reply> list_counters(Services& services, Call& call) {
  const auto search = optional_text(call.params, "search", 100);
  const auto page = list_page(call);
  auto listed = co_await services.in_store([&](Store& store) { return store.admin_lists.counters(search, page); });
  // Taken once, after the store has answered, and used for the whole page. Rows are matched by the
  // counter's name, so each row must carry a "name"; at() throws if it is missing.
  const auto online = services.live.connected_counters();
  for (auto& row : listed.rows) row["online"] = online.contains(row.at("name").get<std::string>());
  co_return page_reply("Counters", std::move(listed), page);
}

Reply list_markets(Store& store, Call& call) {
  const auto page = list_page(call);
  return page_reply("Markets", store.admin_lists.markets(call.now, page), page);
}

Reply list_draws(Store& store, Call& call) {
  const auto market_id = required_id(call.params, "market_id");
  // A missing date means today, by the call's own clock.
  const auto date = date_field(call.params, "date", call.now.date);
  // Checked separately so that an unknown market answers "not found" instead of looking like a
  // market without draws.
  if (!store.markets.market(market_id)) throw not_found("Market not found");
  const auto page = list_page(call);
  return page_reply("Draws", store.admin_lists.draws(market_id, date, call.now, page), page);
}

Reply list_results(Store& store, Call& call) {
  const auto date = date_field(call.params, "date", call.now.date);
  const auto page = list_page(call);
  return page_reply("Results", store.admin_lists.results(date, optional_id(call.params, "market_id"), page), page);
}

Reply list_transfers(Store& store, Call& call) {
  // Without a status the pending transfers are listed; list_withdrawals starts from pending too,
  // but its settled state is called "accepted", not "success".
  const auto status = one_of(call.params, "status", {"pending", "success", "rejected"});
  const auto page = list_page(call);
  return page_reply("Transfers", store.admin_lists.transfers(status, page), page);
}

Reply list_withdrawals(Store& store, Call& call) {
  const auto status = one_of(call.params, "status", {"pending", "accepted", "rejected"});
  const auto page = list_page(call);
  return page_reply("Withdrawals", store.admin_lists.withdrawals(status, page), page);
}

// One ticket by its number, a counter's tickets, or a draw's on a day.
Reply list_tickets(Store& store, Call& call) {
  TicketFilter filter;
  filter.ticket_id = optional_id(call.params, "ticket_id");
  filter.counter_username = optional_text(call.params, "username", 40);
  filter.game_id = optional_id(call.params, "game_id");
  // The date is read only along with a game_id, so a round_date sent alone is ignored. No fallback
  // to today is passed here, unlike in list_draws.
  if (filter.game_id) filter.round_date = date_field(call.params, "round_date");
  // At least one of the three must be given, which keeps a bare request from asking for every
  // ticket. They may also be combined, since the whole filter is handed on.
  if (!filter.ticket_id && filter.counter_username.empty() && !filter.game_id)
    throw bad_input("Give a ticket_id, a username, or a game_id with its round_date");
  const auto page = list_page(call);
  return page_reply("Tickets", store.admin_lists.tickets(filter, page), page);
}

Reply list_mobile_users(Store& store, Call& call) {
  const auto counter_username = optional_text(call.params, "username", 40);
  const auto search = optional_text(call.params, "search", 100);
  const auto page = list_page(call);
  return page_reply("Mobile users", store.admin_lists.mobile_users(counter_username, search, page), page);
}

// Gives the store-only lists the same method, access and role, so that clerks can read them and a
// new list cannot differ by accident.
Endpoint read_only(StoreHandler handler) {
  return {verb::get, Access::Admin, std::move(handler), Effect::Other, AdminRole::Clerk};
}

}  // namespace

// The counters list is spelled out because it also needs the live channel and is therefore
// asynchronous, which read_only does not accept.
void add_admin_list_endpoints(EndpointTable& table) {
  table.add_csv("/admin/list/counters",
                {verb::get, Access::Admin, AsyncHandler{list_counters}, Effect::Other, AdminRole::Clerk});
  table.add_csv("/admin/list/markets", read_only(list_markets));
  table.add_csv("/admin/list/draws", read_only(list_draws));
  table.add_csv("/admin/list/results", read_only(list_results));
  table.add_csv("/admin/list/transfers", read_only(list_transfers));
  table.add_csv("/admin/list/withdrawals", read_only(list_withdrawals));
  table.add_csv("/admin/list/tickets", read_only(list_tickets));
  table.add_csv("/admin/list/mobile_users", read_only(list_mobile_users));
}

}  // namespace vantoria
