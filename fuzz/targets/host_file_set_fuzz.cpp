// Page requests to the interface file set, by URL as the web engine hands
// them over and by raw path. Whatever the request, the answer is a file of
// the set: never one beside or above it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <cstddef>
#include <cstdint>

#include "FileSet.h"
#include "fuzz_check.hpp"

namespace {

void write(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  FUZZ_CHECK(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// <folder>/set holds the pages; a secret lies beside it, another above.
struct Layout {
  QTemporaryDir folder;
  QString root = folder.path() + QStringLiteral("/set");
  FileSet set{root, QByteArray("\nvar API_BASE_URL = \"x\";\n")};

  Layout() {
    for (const char* page : {"index.html", "game.html", "config.js", "js/app.js", "info_pages/index.html",
                             "charts/full_chart.html", "sounds/win.mp3"})
      write(root + QLatin1Char('/') + QLatin1String(page), QByteArray("page ") + page);
    write(folder.path() + QStringLiteral("/secret.txt"), "secret");
    write(folder.path() + QStringLiteral("/set-secret/secret.html"), "secret");
  }

  void check(const QString& request) const {
    const FileSet::File file = set.resolve(request);
    const QString resolved = QFileInfo(root + QLatin1Char('/') + file.path).canonicalFilePath();
    FUZZ_CHECK(!resolved.isEmpty());
    FUZZ_CHECK(resolved.startsWith(QFileInfo(root).canonicalFilePath() + QLatin1Char('/')));
    FUZZ_CHECK(!file.content.contains("secret"));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Layout layout;
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  layout.check(QString::fromUtf8(input));
  const QUrl url(QStringLiteral("app://localhost/") + QString::fromUtf8(input));
  if (url.isValid()) layout.check(url.path());
  return 0;
}
