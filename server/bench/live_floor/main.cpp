// The floor of the live benchmark: what an announcement to N counters costs
// at the least, a loopback connection each, with one send() of the
// announcement's frame per connection and nothing else. It takes the load
// client's counters through the handshake (see floor_connection.hpp), and
// POST /emit writes the next announcement to all of them. Prints
// "listening http://127.0.0.1:PORT" first, as the servers do; runs until
// SIGTERM or SIGINT.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>

#include "floor_connection.hpp"
#include "send_loop.hpp"

namespace {

namespace asio = boost::asio;
using boost::asio::ip::tcp;

void accept_next(tcp::acceptor& acceptor, vantoria::floor::SendLoop& loop) {
  acceptor.async_accept([&acceptor, &loop](const boost::system::error_code& error, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (!error) {
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);  // as the server's connections
      std::make_shared<vantoria::floor::FloorConnection>(std::move(socket), loop)->start();
    }
    accept_next(acceptor, loop);
  });
}

}  // namespace

int main() {
  asio::io_context io{1};
  vantoria::floor::SendLoop loop;
  tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  acceptor.listen(asio::socket_base::max_listen_connections);
  std::cout << "listening http://127.0.0.1:" << acceptor.local_endpoint().port() << std::endl;
  asio::signal_set stop(io, SIGTERM, SIGINT);
  stop.async_wait([&](const boost::system::error_code&, int) { io.stop(); });
  accept_next(acceptor, loop);
  io.run();
  return 0;
}
