/*
 * Binds a TCP port and runs one coroutine that turns accepted sockets into sessions. A socket
 * first needs a slot from the connection tracker, then moves with that slot into a session that
 * keeps itself alive; the listener holds no list of sessions. The constructor already listens,
 * start() begins accepting, and stop() ends the loop but leaves running sessions alone. The
 * listener must outlive the loop, which uses its members.
 */
#include "http/listener.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>

#include "http/http_session.hpp"
#include "http/tls_context.hpp"

namespace vantoria {

namespace asio = boost::asio;

Listener::Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, HttpResponder& responder,
                   Channel* channel, ConnectionLimits limits, std::shared_ptr<const TlsContext> tls)
    : io_(io),
      acceptor_(io),
      responder_(responder),
      channel_(channel),
      connections_(std::make_shared<ConnectionTracker>(std::min(limits.max_total, ConnectionTracker::descriptor_room()),
                                                       limits.max_per_address)),
      tls_(std::move(tls)),
      pause_(io) {
  // These overloads throw, so an address already in use fails the construction. The reuse option
  // has to be set before bind to have an effect on it.
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
}

std::string Listener::url() const {
  const auto bound = local_endpoint();
  const auto host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string();
  return (tls_ ? "https://" : "http://") + host + ":" + std::to_string(bound.port());
}

void Listener::start() { asio::co_spawn(acceptor_.get_executor(), accept_loop(), asio::detached); }

void Listener::stop() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  // The loop may be waiting here rather than accepting; the cancel wakes it, and it then finds the
  // acceptor closed.
  pause_.cancel();
}

asio::awaitable<void> Listener::accept_loop() {
  constexpr auto kFirstPause = std::chrono::milliseconds(10);
  constexpr auto kLongestPause = std::chrono::seconds(1);
  auto pause = kFirstPause;
  while (acceptor_.is_open()) {
    boost::system::error_code error;
    auto socket =
        co_await acceptor_.async_accept(asio::make_strand(io_), asio::redirect_error(asio::use_awaitable, error));
    if (error == asio::error::operation_aborted) break;
    if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
        error == asio::error::no_memory) {
      // Out of resources: retrying at once would spin. Wait, longer each
      // time, for connections to end.
      pause_.expires_after(pause);
      co_await pause_.async_wait(asio::redirect_error(asio::use_awaitable, error));
      // The waits run 10, 20, 40 and so on to 640 ms, then stay at 1000 ms because 1280 exceeds
      // the cap. An accept that ends any other way resets them.
      pause = std::min<std::chrono::milliseconds>(pause * 2, kLongestPause);
      continue;
    }
    pause = kFirstPause;
    if (error) continue;  // a connection that failed while being accepted
    // This fails when the client has already gone; the slot is then null without the tracker being
    // asked.
    const auto client = socket.remote_endpoint(error).address();
    auto slot = error ? nullptr : connections_->admit(client);
    if (!slot) continue;  // over the limits: closed at once
    socket.set_option(asio::ip::tcp::no_delay(true), error);
    if (tls_)
      std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *tls_->current()), std::move(slot),
                                               responder_, channel_)
          ->start();
    else
      std::make_shared<HttpSession<boost::beast::tcp_stream>>(boost::beast::tcp_stream(std::move(socket)),
                                                              std::move(slot), responder_, channel_)
          ->start();
  }
}

}  // namespace vantoria
