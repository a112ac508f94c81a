/*
 * Parses JSON settings and checks what comes out: values and a script for the pages, a rendering
 * path for the host, and an error text. Parsing is all or nothing, so the tests look at the error
 * together with the results.
 */
#include "InstallationConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

TEST(InstallationConfig, KnownKeysBecomeEscapedScriptAssignments)
{
    QString error;
    const InstallationConfig config = InstallationConfig::parse(
        R"({"API_BASE_URL": "https://api.example.test", "DOWNLOAD_URL": "https://x.test/\"</script>\u2028"})", &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(config.values().value(QStringLiteral("API_BASE_URL")), QStringLiteral("https://api.example.test"));
    const QByteArray script = config.scriptOverrides();
    EXPECT_TRUE(script.contains("var API_BASE_URL = \"https://api.example.test\";")) << script.constData();
    EXPECT_TRUE(script.contains("var DOWNLOAD_URL = \"https://x.test/\\\"</script>")) << script.constData();
}

TEST(InstallationConfig, MalformedFilesAreRefusedAsAWhole)
{
    // Covers cut-off JSON, an array at the top, a value of the wrong type, an unknown key and an
    // unknown rendering name. Where a good API_BASE_URL comes first, it must be dropped too.
    const std::vector<const char *> malformed = {
        "{\"API_BASE_URL\": ",
        "[\"API_BASE_URL\"]",
        "{\"API_BASE_URL\": 42}",
        "{\"API_BASE_URL\": \"https://a.test\", \"API_BASE\": \"https://b.test\"}",
        "{\"API_BASE_URL\": \"https://a.test\", \"VIEW_RENDERING\": \"gpu\"}",
        "{\"VIEW_RENDERING\": true}",
    };
    for (const char *json : malformed) {
        QString error;
        const InstallationConfig config = InstallationConfig::parse(json, &error);
        EXPECT_FALSE(error.isEmpty()) << json;
        EXPECT_TRUE(config.values().isEmpty()) << json;
        EXPECT_TRUE(config.scriptOverrides().isEmpty()) << json;
        EXPECT_FALSE(config.renderingPath().has_value()) << json;
    }
}

TEST(InstallationConfig, RenderingPathIsTheHostsAndNeverReachesThePages)
{
    // A missing key gives nullopt rather than a default, which keeps "not set" distinct from an
    // explicit "software" or "hardware".
    const std::vector<std::pair<const char *, std::optional<RenderingPath>>> cases = {
        {R"({"API_BASE_URL": "https://a.test"})", std::nullopt},
        {R"({"VIEW_RENDERING": "software"})", RenderingPath::Software},
        {R"({"VIEW_RENDERING": "hardware", "API_BASE_URL": "https://a.test"})", RenderingPath::Hardware},
    };
    for (const auto &[json, expected] : cases) {
        QString error;
        const InstallationConfig config = InstallationConfig::parse(json, &error);
        EXPECT_TRUE(error.isEmpty()) << json << ": " << error.toStdString();
        EXPECT_EQ(config.renderingPath(), expected) << json;
        EXPECT_FALSE(config.values().contains(QStringLiteral("VIEW_RENDERING"))) << json;
        EXPECT_FALSE(config.scriptOverrides().contains("VIEW_RENDERING")) << json;
    }
}

}
