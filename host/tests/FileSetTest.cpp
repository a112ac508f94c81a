/*
 * Serves a small site from a temporary folder and checks which file answers a request, with which
 * content type and which bytes. The fixture writes the files before a test runs, and the content
 * of a file names its own path, so a wrong answer shows which file was served instead. Most
 * content types are asked of the static function, which needs no file on disk.
 */
#include "FileSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileSetServing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *path : {"index.html", "game.html", "config.js", "css/tailwind.css", "notes.txt",
                                 "info_pages/index.html", "info_pages/my_recodes.html", "charts/full_chart.html"})
            write(QString::fromLatin1(path), QByteArray("content of ") + path);
    }

    void write(const QString &path, const QByteArray &content)
    {
        // QFile creates a file but not its folder, so "css/tailwind.css" needs "css" first; for
        // "index.html" the folder is ".", which is already there.
        QDir(root.path()).mkpath(QFileInfo(path).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir root;
    // Declared after root because it is built from root.path(). Both are built before SetUp runs,
    // so the set starts on an empty folder and has to find files written later.
    FileSet set{root.path(), QByteArray("\nvar API_BASE_URL = \"x\";\n")};
};

TEST_F(FileSetServing, UnknownPathsFallBackInOrder)
{
    // "/game" has no file and gets ".html"; a folder answers with its own index.html. "/charts"
    // has none, so the index.html at the top answers, as it does for a path that leads out of the
    // folder.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/game.html"), QStringLiteral("game.html")},
        {QStringLiteral("/game"), QStringLiteral("game.html")},
        {QStringLiteral("/info_pages/my_recodes"), QStringLiteral("info_pages/my_recodes.html")},
        {QStringLiteral("/info_pages"), QStringLiteral("info_pages/index.html")},
        {QStringLiteral("/info_pages/"), QStringLiteral("info_pages/index.html")},
        {QStringLiteral("/charts"), QStringLiteral("index.html")},
        {QStringLiteral("/nowhere/at/all.png"), QStringLiteral("index.html")},
        {QStringLiteral("/"), QStringLiteral("index.html")},
        {QStringLiteral(""), QStringLiteral("index.html")},
        {QStringLiteral("/../../etc/passwd"), QStringLiteral("index.html")},
        {QStringLiteral("/charts/../game.html"), QStringLiteral("game.html")},
    };
    for (const auto &[request, answer] : cases) {
        const FileSet::File file = set.resolve(request);
        EXPECT_EQ(file.path, answer) << request.toStdString();
        EXPECT_EQ(file.content, "content of " + answer.toUtf8()) << request.toStdString();
    }
}

TEST_F(FileSetServing, ContentTypesFollowTheExtension)
{
    // "zelmira-logo.PNG" shows that case is ignored, "js/notes.txt" that the folder does not
    // count, and "data.bin" gives the type for an unknown extension.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"index.html", "text/html"},
        {"game.css", "text/css"},
        {"config.js", "text/javascript"},
        {"css/tailwind.css", "text/css"},
        {"notes.txt", "text/plain"},
        {"js/notes.txt", "text/plain"},
        {"assests/sounds/win.mp3", "audio/mpeg"},
        {"fonts/digital-7.ttf", "font/ttf"},
        {"assests/login_bg/matkabg.webp", "image/webp"},
        {"assests/login_bg/logo18+.svg", "image/svg+xml"},
        {"assests/login_bg/zelmira-logo.PNG", "image/png"},
        {"data.bin", "application/octet-stream"},
    };
    for (const auto &[path, type] : cases)
        EXPECT_EQ(FileSet::contentTypeFor(QString::fromLatin1(path)), QByteArray(type)) << path;
    EXPECT_EQ(set.resolve(QStringLiteral("/css/tailwind.css")).contentType, "text/css");
}

TEST_F(FileSetServing, ConfigScriptCarriesTheInstallationOverrides)
{
    // The overrides follow the file's own text, so their assignments run last and win over earlier
    // ones in the script.
    EXPECT_EQ(set.resolve(QStringLiteral("/config.js")).content, "content of config.js\nvar API_BASE_URL = \"x\";\n");
    EXPECT_EQ(set.resolve(QStringLiteral("/game.html")).content, "content of game.html");
}

}
