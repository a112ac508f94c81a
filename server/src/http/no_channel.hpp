#pragma once
#include "http/channel.hpp"

namespace vantoria {

// For a listener with no protocol of its own beside plain HTTP (the admin
// listener): every request goes to the responder.
class NoChannel : public Channel {
 public:
  bool serves(std::string_view) const override { return false; }
  std::size_t max_body() const override { return 0; }
  boost::asio::awaitable<HttpResponse> respond(boost::beast::tcp_stream&, const HttpRequest&) override {
    co_return HttpResponse{};
  }
  boost::asio::awaitable<void> take_over(boost::beast::tcp_stream&, const HttpRequest&,
                                         std::shared_ptr<void>) override {
    co_return;
  }
};

}  // namespace vantoria
