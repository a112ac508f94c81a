/*
 * Sends both kinds of announcement down one path: the journal records the event and supplies its
 * offset, and only then is the frame built and given to the hub. An empty counter name means every
 * counter.
 */
#include "live/counter_announcer.hpp"

#include "live/counter_events.hpp"
#include "live/live_hub.hpp"
#include "live/session_journal.hpp"

namespace vantoria {

void CounterAnnouncer::announce_result(const DrawResult& result, const Draw& draw, const std::string& market_name) {
  announce(SocketData::array({"old_result", result_announcement(result, draw, market_name)}), std::nullopt);
}

void CounterAnnouncer::announce_message(const std::string& message, std::optional<std::string> counter_name) {
  announce(SocketData::array({"brodcast_counter", {{"message", message}}}), std::move(counter_name));
}

void CounterAnnouncer::announce(SocketData event, std::optional<std::string> counter_name) {
  // The offset goes into the frame, so encoding has to wait for this callback. It holds its own
  // copies of the event and name, but needs the announcer itself to be alive.
  journal_.record(event, counter_name, [this, event, counter_name](std::int64_t offset) {
    hub_.announce({make_frame(counter_event_packet(event, offset)), counter_name, offset});
  });
}

}  // namespace vantoria
