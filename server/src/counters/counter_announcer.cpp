#include "counters/counter_announcer.hpp"

#include "counters/connected_counters.hpp"
#include "counters/counter_events.hpp"
#include "counters/session_journal.hpp"
#include "live/live_hub.hpp"

namespace vantoria {

void CounterAnnouncer::announce_result(const DrawResult& result, const Draw& draw, const std::string& round_date,
                                       const std::string& market_name) {
  announce(SocketData::array({"old_result", result_announcement(result, draw, round_date, market_name)}), std::nullopt);
}

void CounterAnnouncer::announce_message(const std::string& message, std::optional<std::string> counter_name) {
  announce(SocketData::array({"brodcast_counter", {{"message", message}}}), std::move(counter_name));
}

void CounterAnnouncer::end_counter(const std::string& counter_name) {
  journal_.forget_counter(counter_name);
  hub_.announce({nullptr, counter_name, 0, true});
}

std::unordered_set<std::string> CounterAnnouncer::connected_counters() const { return connected_.names(); }

void CounterAnnouncer::announce(SocketData event, std::optional<std::string> counter_name) {
  journal_.record(std::move(event), std::move(counter_name));
}

void tell_counters(LiveHub& hub, const JournalledEvent& journalled) {
  hub.announce({make_frame(counter_event_packet(journalled.event, journalled.offset)), journalled.counter_name,
                journalled.offset});
}

}  // namespace vantoria
