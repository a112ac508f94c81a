// The back office's corrections: a result declared wrong, a draw cancelled
// for a day, a ticket voided. Cancelling and voiding move money and take a
// `request_key`: applied once, however often sent.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>
#include <utility>

#include "api/endpoint_table.hpp"
#include "api/money_action.hpp"
#include "api/params.hpp"
#include "app/services.hpp"
#include "domain/draw_schedule.hpp"
#include "domain/refusal.hpp"

namespace vantoria {
namespace {

using boost::asio::awaitable;
using boost::beast::http::verb;

// Both refunding handlers reply with this: how many tickets were refunded and the sum.
nlohmann::json refunds_json(const Refunds& refunds) {
  return {{"tickets", refunds.tickets}, {"amount", amount_json(refunds.amount)}};
}

// Announced as a declaration is: the terminals show each result by its
// figures, so the new ones replace the old.
awaitable<Reply> correct_result(Services& services, Call& call) {
  const auto game_id = required_id(call.params, "game_id");
  const auto round_date = date_field(call.params, "round_date");
  // The second pane may be left out; an empty one becomes no value, so a result with only its
  // first pane can be corrected too.
  const auto close_pane = optional_text(call.params, "triple2", 3);
  const auto result = make_draw_result(required_text(call.params, "triple", 3),
                                       close_pane.empty() ? std::nullopt : std::optional(close_pane));
  // Checked before any store work starts, so panes that make no result change nothing.
  if (!result) throw bad_input("Both panes must be three digits in pane order");
  // Filled only when the work inside apply_once runs. If the call is answered without running it,
  // this stays empty and nothing is announced a second time.
  std::optional<std::pair<Draw, std::string>> corrected;
  const auto reply = co_await services.in_store([&](Store& store) {
    return apply_once(store, call, [&](Store& store, Call& call) {
      store.corrections.correct_result(game_id, round_date, *result, call.now);
      // The draw is read without a check, so this relies on the correction above refusing a
      // game_id that has no draw.
      const auto draw = *store.markets.draw(game_id);
      corrected.emplace(draw, store.markets.market(draw.market_id)->name);
      return ok("Result corrected", {{"result", to_json(*result)}, {"round_date", round_date}});
    });
  });
  // The announcement waits until the store work has returned; a refusal thrown there skips it, so
  // terminals never see a result that was not stored.
  if (corrected) services.live.announce_result(*result, corrected->first, round_date, corrected->second);
  co_return reply;
}

// Each counter refunded is told, and its terminal reads its balance again.
void tell_refunded(Store& store, Call& call, const Refunds& refunds, const std::string& message) {
  // The notices are only queued on the call here, one for each id in `counter_ids`, addressed by
  // the counter's name.
  for (const auto counter_id : refunds.counter_ids)
    call.notices.push_back({store.accounts.counter(counter_id).name, message});
}

// Refunds every ticket of one draw on one day. It opens no transaction and calls no apply_once
// itself, unlike correct_result(), which is registered as an AsyncHandler and has to do so.
Reply cancel_draw(Store& store, Call& call) {
  const auto game_id = required_id(call.params, "game_id");
  const auto round_date = date_field(call.params, "round_date");
  const auto refunds = store.corrections.cancel_draw(game_id, round_date, call.now);
  // Read after the cancellation, just to name the market and the draw's time in the message.
  const auto draw = *store.markets.draw(game_id);
  tell_refunded(store, call, refunds,
                store.markets.market(draw.market_id)->name + " " + format_clock_time(draw.round_end) + " of " +
                    round_date + " is cancelled: its tickets are refunded");
  return ok("Draw cancelled; its tickets are refunded", refunds_json(refunds));
}

// Refunds a single ticket in the same way as cancel_draw(), with the ticket's number and the
// refunded amount in the message.
Reply void_ticket(Store& store, Call& call) {
  const auto ticket_id = required_id(call.params, "ticket_id");
  const auto refunds = store.corrections.void_ticket(ticket_id, call.now);
  tell_refunded(store, call, refunds,
                "Ticket " + std::to_string(ticket_id) + " is void: Rs. " + amount_text(refunds.amount) + " refunded");
  return ok("Ticket voided and refunded", refunds_json(refunds));
}

}  // namespace

// A clerk may correct a result, and that handler guards against repeats by itself. The two that
// refund money are marked Effect::MoneyAction and name no role, so the table's default applies.
void add_admin_correction_endpoints(EndpointTable& table) {
  table.add("/admin/results/correct",
            {verb::post, Access::Admin, AsyncHandler{correct_result}, Effect::Other, AdminRole::Clerk});
  table.add("/admin/draw/cancel", {verb::post, Access::Admin, StoreHandler{cancel_draw}, Effect::MoneyAction});
  table.add("/admin/ticket/void", {verb::post, Access::Admin, StoreHandler{void_ticket}, Effect::MoneyAction});
}

}  // namespace vantoria
