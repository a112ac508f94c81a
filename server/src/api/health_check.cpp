#include "api/health_check.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>
#include <optional>

#include "app/services.hpp"
#include "store/store.hpp"

namespace vantoria {

namespace http = boost::beast::http;

namespace {

// Runs on the database thread; throws when the store cannot be read.
void check_store_answers(Store& store) {
  // The smallest read every store answers: the version terminals must run.
  store.markets.current_version();
}

}  // namespace

boost::asio::awaitable<HttpResponse> health_check(Services& services, const HttpRequest& request) {
  // The store's answer races a timer: a database thread that is stuck must
  // not keep the balancer's check waiting. Both complete on this session's
  // strand; the probe outlives this coroutine when the store answers late.
  struct Probe {
    explicit Probe(const boost::asio::any_io_executor& executor) : deadline(executor) {}
    boost::asio::steady_timer deadline;
    std::optional<bool> answered;  // empty while the store has not answered
  };
  const auto executor = co_await boost::asio::this_coro::executor;
  const auto probe = std::make_shared<Probe>(executor);
  probe->deadline.expires_after(kHealthDeadline);
  auto store_answers = services.in_store([](Store& store) {
    check_store_answers(store);
    return true;
  });
  boost::asio::co_spawn(executor, std::move(store_answers), [probe](std::exception_ptr error, bool) {
    probe->answered = !error;
    probe->deadline.cancel();
  });
  if (!probe->answered) {
    boost::system::error_code ignored;
    co_await probe->deadline.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
  }
  const bool healthy = probe->answered.value_or(false);
  co_return http_reply(healthy ? http::status::ok : http::status::service_unavailable, request.keep_alive(),
                       {{"Cache-Control", "no-store"}, {"Content-Type", "text/plain; charset=utf-8"}},
                       healthy ? "ok\n" : "The database does not answer.\n");
}

}  // namespace vantoria
