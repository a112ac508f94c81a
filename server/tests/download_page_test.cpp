// The public download page at /download, over loopback.
#include <gtest/gtest.h>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

namespace http = boost::beast::http;

// Publishes app versions through the admin call and reads back what /download shows for them. The
// cases share one server, and a published version stays until the next one replaces it. The case
// with a null version must therefore run first, while the starting version still stands.
class DownloadPage : public ServerFixture {
 protected:
  // The name before :: is looked up among namespaces and types only, so http::verb works beside
  // the fixture's http() method.
  HttpReply fetch(http::verb method = http::verb::get) {
    return http().send(http::request<http::string_body>{method, "/download", 11});
  }
};

TEST_F(DownloadPage, TellsTheVersionToInstallAndWhetherItIsCompulsory) {
  const struct {
    nlohmann::json version;  // null: the version a new server starts with
    std::vector<std::string> shown;
    std::vector<std::string> not_shown;
  } cases[] = {
      {nullptr, {"<p class=\"version\">1.0.1</p>", "recommended"}, {"compulsory"}},
      {{{"version", "1.0.2"}, {"is_strickt_update", "false"}},
       {"<p class=\"version\">1.0.2</p>", "recommended", "What to do"},
       {"compulsory"}},
      {{{"version", "2.0 <b>beta</b>"}, {"is_strickt_update", "true"}},
       {"<p class=\"version\">2.0 &lt;b&gt;beta&lt;/b&gt;</p>", "compulsory"},
       {"<b>beta", "recommended"}},
  };
  // Each page must also lack the opposite wording, and markup in a version must arrive escaped, so
  // "<b>beta" may not appear.
  for (const auto& [version, shown, not_shown] : cases) {
    if (!version.is_null()) admin("/admin/version", version);
    const auto reply = fetch();
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers[http::field::content_type], "text/html; charset=utf-8");
    for (const auto& text : shown) EXPECT_NE(reply.text.find(text), std::string::npos) << version << ": " << text;
    for (const auto& text : not_shown) EXPECT_EQ(reply.text.find(text), std::string::npos) << version << ": " << text;
  }
  EXPECT_EQ(fetch(http::verb::post).status, 405);
}

}  // namespace
}  // namespace vantoria::testing
