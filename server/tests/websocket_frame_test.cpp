// The live sessions write their frames straight to the socket: the bytes
// must be those Beast writes for the same message, which is what clients
// have always read.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/beast/websocket.hpp>
#include <string>
#include <thread>

#include "live/websocket_frame.hpp"

namespace vantoria::testing {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;

// A server stream and its client's socket, the handshake done.
struct WebSocketPair {
  asio::io_context io;
  websocket::stream<tcp::socket> server{io};
  tcp::socket client{io};

  WebSocketPair() {
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    std::thread handshake([this, endpoint = acceptor.local_endpoint()] {
      websocket::stream<tcp::socket&> client_stream(client);
      client.connect(endpoint);
      client_stream.handshake("127.0.0.1", "/");
    });
    acceptor.accept(server.next_layer());
    server.accept();
    handshake.join();
  }

  // What the client receives when the server writes `payload` as one message.
  std::string written_by_beast(const std::string& payload, bool binary) {
    server.binary(binary);
    server.write(asio::buffer(payload));
    std::string bytes(WebSocketFrameHeader(payload.size(), binary).bytes().size() + payload.size(), '\0');
    asio::read(client, asio::buffer(bytes));
    return bytes;
  }
};

TEST(WebSocketFrame, HeaderAndPayloadAreTheBytesBeastWritesForOneMessage) {
  WebSocketPair pair;
  // Every length form: one byte, two (from 126) and eight (from 65536),
  // each at its edges; Beast fragments above its write buffer unless told
  // not to, and the largest single frame is written whole by default.
  pair.server.auto_fragment(false);
  for (const std::size_t size : {0, 1, 125, 126, 127, 4096, 65535, 65536, 70000}) {
    for (const bool binary : {false, true}) {
      const std::string payload(size, binary ? '\x9c' : 'a');
      const std::string expected = std::string(WebSocketFrameHeader(size, binary).bytes()) + payload;
      EXPECT_EQ(pair.written_by_beast(payload, binary), expected) << size << (binary ? " binary" : " text");
    }
  }
  pair.server.auto_fragment(true);
  const std::string largest(kLargestSingleFrame, 'b');
  EXPECT_EQ(pair.written_by_beast(largest, false),
            std::string(WebSocketFrameHeader(largest.size(), false).bytes()) + largest);
}

}  // namespace
}  // namespace vantoria::testing
