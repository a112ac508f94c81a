// A WebSocket session's writes against a client that stops reading: the
// frames the socket cannot take wait, whole and in order, until it reads
// again; one that stays behind by more than the queue holds is dropped,
// having received nothing but whole frames in order.
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "live/live_hub.hpp"
#include "live/live_session.hpp"

namespace vantoria::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

class QuietProtocol : public SessionProtocol {
 public:
  bool receive(EngineMessage) override { return true; }
  bool joined_or_joining() const override { return true; }
};

// The text of the i-th frame: its number, then filler up to a kilobyte.
std::string numbered(int i) {
  auto text = std::to_string(i) + ' ';
  return text + std::string(1000 - text.size(), 'x');
}

// A live session on the server's side of a loopback WebSocket whose both
// ends have small socket buffers, its client on this thread.
struct SlowClientFixture {
  asio::io_context io;
  // Runs until the fixture ends, whether the session has closed by then or not.
  asio::executor_work_guard<asio::io_context::executor_type> running{io.get_executor()};
  LiveSettings settings;
  LiveHub hub{io, settings};
  std::shared_ptr<LiveSession> session;
  asio::io_context client_io;
  websocket::stream<tcp::socket> client{client_io};
  std::thread server_thread;

  SlowClientFixture() {
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    tcp::socket server_socket(io);
    client.next_layer().open(tcp::v4());
    client.next_layer().set_option(asio::socket_base::receive_buffer_size(4096));
    client.next_layer().connect(acceptor.local_endpoint());
    acceptor.accept(server_socket);
    server_socket.set_option(asio::socket_base::send_buffer_size(4096));
    WebSocket server(std::move(server_socket));
    std::thread accepting([&server] { server.accept(); });
    client.handshake("127.0.0.1", "/");
    accepting.join();
    session =
        std::make_shared<LiveSession>(hub.next_lane(), "slow", "127.0.0.1", LiveSession::Transport::WebSocket, hub,
                                      settings, [](LiveSession&) { return std::make_unique<QuietProtocol>(); });
    asio::post(session->strand(),
               [this, server = std::move(server)]() mutable { session->serve_websocket(std::move(server), nullptr); });
    server_thread = std::thread([this] { io.run(); });
    EXPECT_EQ(read().substr(0, 1), "0");  // the open packet
  }
  ~SlowClientFixture() {
    std::promise<void> closed;
    asio::post(session->strand(), [this, &closed] {
      session->close();
      closed.set_value();
    });
    closed.get_future().wait();
    io.stop();
    server_thread.join();
  }

  // Queues `count` numbered frames at once, as an announcement burst would.
  void send_burst(int count) {
    asio::post(session->strand(), [this, count] {
      for (int i = 0; i < count; ++i) session->send(make_frame(numbered(i)));
    });
  }
  std::string read(boost::system::error_code& error) {
    beast::flat_buffer buffer;
    client.read(buffer, error);
    return beast::buffers_to_string(buffer.data());
  }
  std::string read() {
    boost::system::error_code error;
    auto text = read(error);
    EXPECT_FALSE(error) << error.message();
    return text;
  }
};

TEST(LiveSessionWrites, FramesTheSocketCannotTakeWaitWholeAndInOrderUntilTheClientReads) {
  SlowClientFixture fixture;
  // Far more than the two small buffers hold, fewer than the queue's bound.
  const int burst = 200;
  fixture.send_burst(burst);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the socket fills; the rest waits
  for (int i = 0; i < burst; ++i) ASSERT_EQ(fixture.read(), numbered(i));
}

TEST(LiveSessionWrites, AClientTooFarBehindIsDroppedHavingReceivedWholeFramesInOrder) {
  SlowClientFixture fixture;
  const int burst = 2000;  // beyond what the buffers and the queue hold
  fixture.send_burst(burst);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int received = 0;
  for (;;) {
    boost::system::error_code error;
    const auto text = fixture.read(error);
    if (error) {
      EXPECT_TRUE(error == asio::error::eof || error == asio::error::connection_reset) << error.message();
      break;
    }
    ASSERT_EQ(text, numbered(received));
    ++received;
  }
  EXPECT_GT(received, 0);
  EXPECT_LT(received, burst);
}

}  // namespace
}  // namespace vantoria::testing
