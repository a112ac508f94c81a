// The public entries of the endpoint table: the results chart, the download
// page and the load balancers' health check (no origin check, no token,
// GET only; see Access::Public).
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "api/api_responder.hpp"
#include "api/chart_page.hpp"
#include "api/download_page.hpp"
#include "api/endpoint_table.hpp"
#include "api/health_check.hpp"
#include "app/services.hpp"
#include "domain/refusal.hpp"
#include "http/request_target.hpp"

namespace vantoria {
namespace {

namespace http = boost::beast::http;
using boost::asio::awaitable;

// A page rendered from the store on the database thread; a refusal or a
// failure is answered with a line of plain text.
awaitable<HttpResponse> html_page(Services& services, const HttpRequest& request, std::string_view what,
                                  std::function<std::string(Store&, const LocalTime&)> render) {
  auto status = http::status::ok;
  std::string body;
  try {
    const auto now = local_now();
    body = co_await services.in_store([&](Store& store) { return render(store, now); });
  } catch (const Refusal& refusal) {
    status = status_of(refusal.kind);
    body = refusal.what() + std::string("\n");
  } catch (const std::exception& error) {
    std::cerr << what << " failed: " << error.what() << std::endl;
    status = http::status::internal_server_error;
    body = "The server could not make " + std::string(what) + ".\n";
  }
  if (status != http::status::ok)
    co_return http_reply(status, request.keep_alive(),
                         {{"Cache-Control", "no-store"}, {"Content-Type", "text/plain; charset=utf-8"}},
                         std::move(body));
  // Nothing on the page runs: even a name that slipped through escaping could not.
  co_return http_reply(status, request.keep_alive(),
                       {{"Cache-Control", "no-store"},
                        {"Content-Type", "text/html; charset=utf-8"},
                        {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"}},
                       std::move(body));
}

awaitable<HttpResponse> chart_page(Services& services, const HttpRequest& request) {
  co_return co_await html_page(services, request, "the results chart", [&request](Store& store, const LocalTime& now) {
    const auto parameters = query_parameters(split_target(request.target()).query);
    if (!parameters) throw bad_input("The query string is not correctly percent-encoded.");
    return chart_page_html(store, now, chart_view_of(*parameters));
  });
}

awaitable<HttpResponse> download_page(Services& services, const HttpRequest& request) {
  co_return co_await html_page(services, request, "the download page",
                               [](Store& store, const LocalTime&) { return download_page_html(store); });
}

}  // namespace

void add_public_pages(EndpointTable& table) {
  table.add(std::string(kChartPath), {http::verb::get, Access::Public, PageHandler(chart_page)});
  table.add(std::string(kDownloadPath), {http::verb::get, Access::Public, PageHandler(download_page)});
  table.add(std::string(kHealthPath), {http::verb::get, Access::Public, PageHandler(health_check)});
}

}  // namespace vantoria
