// Sessions come and go on a lane while announcements go out to it: each
// announcement reaches every session still there, once.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "live/live_hub.hpp"
#include "live/live_lane.hpp"
#include "live/live_session.hpp"

namespace vantoria::testing {
namespace {

// Writes down the announcements its session hears.
class ListeningProtocol : public SessionProtocol {
 public:
  ListeningProtocol(std::vector<std::int64_t>& heard) : heard_(heard) {}
  bool receive(EngineMessage) override { return true; }
  bool joined_or_joining() const override { return true; }
  void announce(const Announcement& announcement) override { heard_.push_back(announcement.offset); }

 private:
  std::vector<std::int64_t>& heard_;
};

// Closes its session when it hears an announcement, as a session does whose
// socket broke or whose client fell too far behind.
class LeavingProtocol : public SessionProtocol {
 public:
  LeavingProtocol(LiveSession& session, std::vector<std::int64_t>& heard) : session_(session), heard_(heard) {}
  bool receive(EngineMessage) override { return true; }
  bool joined_or_joining() const override { return true; }
  void announce(const Announcement& announcement) override {
    heard_.push_back(announcement.offset);
    session_.close();
  }

 private:
  LiveSession& session_;
  std::vector<std::int64_t>& heard_;
};

struct LaneFixture {
  boost::asio::io_context io;
  LiveSettings settings;
  LiveHub hub{io, settings};
  LiveLane lane{io};
  std::map<std::string, std::vector<std::int64_t>> heard;

  std::shared_ptr<LiveSession> session(const std::string& id) {
    auto& heard_by_it = heard[id];
    return std::make_shared<LiveSession>(
        lane, id, "127.0.0.1", LiveSession::Transport::Polling, hub, settings,
        [&heard_by_it](LiveSession&) { return std::make_unique<ListeningProtocol>(heard_by_it); });
  }
  std::shared_ptr<LiveSession> leaving_session(const std::string& id) {
    auto& heard_by_it = heard[id];
    return std::make_shared<LiveSession>(
        lane, id, "127.0.0.1", LiveSession::Transport::Polling, hub, settings,
        [&heard_by_it](LiveSession& session) { return std::make_unique<LeavingProtocol>(session, heard_by_it); });
  }
  void announce(std::int64_t offset) { lane.announce({make_frame("4"), std::nullopt, offset}); }
};

TEST(LiveLane, SessionsThatLeaveFromAnyPlaceStopHearingAndTheRestHearEachAnnouncementOnce) {
  LaneFixture fixture;
  std::vector<std::shared_ptr<LiveSession>> sessions;
  for (int i = 0; i < 6; ++i) {
    sessions.push_back(fixture.session("s" + std::to_string(i)));
    sessions.back()->start();
  }
  const auto never_started = fixture.session("never started");
  fixture.announce(1);

  // The first, one in the middle and the last of the lane leave.
  for (const int leaving : {0, 3, 5}) sessions[leaving]->close();
  sessions[3]->close();    // closing twice changes nothing
  never_started->close();  // nor does closing one that never joined
  fixture.announce(2);
  sessions[1]->close();  // a session that took another's place leaves too
  const auto late = fixture.session("late");
  late->start();
  fixture.announce(3);

  using Heard = std::vector<std::int64_t>;
  EXPECT_EQ(fixture.heard["s0"], Heard({1}));
  EXPECT_EQ(fixture.heard["s1"], Heard({1, 2}));
  EXPECT_EQ(fixture.heard["s2"], Heard({1, 2, 3}));
  EXPECT_EQ(fixture.heard["s3"], Heard({1}));
  EXPECT_EQ(fixture.heard["s4"], Heard({1, 2, 3}));
  EXPECT_EQ(fixture.heard["s5"], Heard({1}));
  EXPECT_EQ(fixture.heard["never started"], Heard());
  EXPECT_EQ(fixture.heard["late"], Heard({3}));
}

TEST(LiveLane, SessionsThatLeaveWhileTheyAreToldLetEveryOtherSessionHearTheAnnouncementOnce) {
  LaneFixture fixture;
  // Leaving sessions first, in the middle, side by side and last, so that
  // one leaving session takes the place of another.
  std::vector<std::shared_ptr<LiveSession>> sessions;
  for (const std::string id : {"leaves 0", "stays 1", "leaves 2", "leaves 3", "stays 4", "leaves 5"}) {
    sessions.push_back(id.starts_with("leaves") ? fixture.leaving_session(id) : fixture.session(id));
    sessions.back()->start();
  }
  fixture.announce(1);
  fixture.announce(2);

  using Heard = std::vector<std::int64_t>;
  for (const auto& session : sessions)
    EXPECT_EQ(fixture.heard[session->id()], session->id().starts_with("leaves") ? Heard({1}) : Heard({1, 2}))
        << session->id();
}

}  // namespace
}  // namespace vantoria::testing
