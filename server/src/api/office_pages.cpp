// The back office's static pages (Access::Public entries: no origin check,
// no token; the pages' own calls to /admin/ carry the admin session).
#include "api/office_pages.hpp"

#include <boost/beast/http/verb.hpp>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "api/endpoint_table.hpp"
#include "http/request_target.hpp"
#include "http/served_files.hpp"

namespace vantoria {
namespace {

namespace http = boost::beast::http;
using boost::asio::awaitable;

constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

HttpResponse not_found_reply(const HttpRequest& request) {
  return http_reply(http::status::not_found, request.keep_alive(),
                    {{"Cache-Control", "no-cache"},
                     {"Content-Type", "text/plain; charset=utf-8"},
                     {"Content-Security-Policy", kContentSecurityPolicy},
                     {"X-Content-Type-Options", "nosniff"}},
                    "There is no such page.\n");
}

HttpResponse file_reply(const HttpRequest& request, const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  std::string body{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  if (!input && !input.eof()) return not_found_reply(request);
  return http_reply(http::status::ok, request.keep_alive(),
                    {{"Cache-Control", "no-cache"},
                     {"Content-Type", content_type_of(file)},
                     {"Content-Security-Policy", kContentSecurityPolicy},
                     {"X-Content-Type-Options", "nosniff"}},
                    std::move(body));
}

awaitable<HttpResponse> redirect_to_office(Services&, const HttpRequest& request) {
  co_return http_reply(http::status::found, request.keep_alive(),
                       {{"Cache-Control", "no-cache"}, {"Location", kOfficePath}}, {});
}

// A coroutine of its own that holds the folder: a capturing lambda's state
// would have to outlive every coroutine it starts.
awaitable<HttpResponse> office_file(std::shared_ptr<const std::filesystem::path> folder, const HttpRequest& request) {
  const auto relative_path = split_target(request.target()).path.substr(kOfficePath.size());
  const auto file = served_file(*folder, relative_path.empty() ? std::string_view("index.html") : relative_path);
  co_return file ? file_reply(request, *file) : not_found_reply(request);
}

}  // namespace

void add_office_pages(EndpointTable& table, std::filesystem::path folder) {
  const PageHandler serve = [folder = std::make_shared<const std::filesystem::path>(std::move(folder))](
                                Services&, const HttpRequest& request) { return office_file(folder, request); };
  // /office/ itself is the login page; a prefix route only takes longer paths.
  table.add(std::string(kOfficePath), {http::verb::get, Access::Public, serve});
  table.add_prefix(std::string(kOfficePath), {http::verb::get, Access::Public, serve});
  for (const std::string path : {"/", "/office"})
    table.add(path, {http::verb::get, Access::Public, PageHandler(redirect_to_office)});
}

}  // namespace vantoria
