#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>

namespace vantoria {

class LiveHub;
class LiveChannel;
class Listener;
class HttpResponder;

// The live channel's protocol code on its own, behaving as the protocol's
// reference servers do for their compliance suites: Engine.IO alone (echo,
// under /engine.io/) or Socket.IO (under /socket.io/), any origin, a 300 ms
// ping interval, 200 ms ping timeout, 1 000 000 bytes of payload and a
// 1 000 ms connect timeout.
class ConformanceServer {
 public:
  enum class Protocol { EngineIo, SocketIo };

  ConformanceServer(const boost::asio::ip::tcp::endpoint& endpoint, Protocol protocol);
  ~ConformanceServer();

  std::string url() const;
  // Serves on the calling thread until SIGINT or SIGTERM.
  void run();

 private:
  boost::asio::io_context io_;
  std::unique_ptr<LiveHub> hub_;
  std::unique_ptr<HttpResponder> no_api_;
  std::unique_ptr<LiveChannel> channel_;
  std::unique_ptr<Listener> listener_;
};

}  // namespace vantoria
