#include "InstallationConfig.h"

#include <gtest/gtest.h>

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
    const std::vector<const char *> malformed = {
        "{\"API_BASE_URL\": ",
        "[\"API_BASE_URL\"]",
        "{\"API_BASE_URL\": 42}",
        "{\"API_BASE_URL\": \"https://a.test\", \"API_BASE\": \"https://b.test\"}",
    };
    for (const char *json : malformed) {
        QString error;
        const InstallationConfig config = InstallationConfig::parse(json, &error);
        EXPECT_FALSE(error.isEmpty()) << json;
        EXPECT_TRUE(config.values().isEmpty()) << json;
        EXPECT_TRUE(config.scriptOverrides().isEmpty()) << json;
    }
}

}
