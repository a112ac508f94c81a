// An installation's config.json as the host reads it. Accepted settings
// become script lines appended to config.js: each must be one assignment
// of a string literal to a known global, whatever the text holds.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "InstallationConfig.h"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QString error;
  const auto config =
      InstallationConfig::parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
  FUZZ_CHECK(config.values().isEmpty() || error.isEmpty());

  const QByteArray script = config.scriptOverrides();
  const QList<QByteArray> lines = script.split('\n');
  qsizetype assignments = 0;
  for (const QByteArray& line : lines) {
    if (line.isEmpty()) continue;
    ++assignments;
    // "var KEY = <JSON string>;"
    FUZZ_CHECK(line.startsWith("var ") && line.endsWith(";"));
    const qsizetype equals = line.indexOf(" = ");
    FUZZ_CHECK(equals > 4);
    const QString key = QString::fromLatin1(line.mid(4, equals - 4));
    FUZZ_CHECK(InstallationConfig::knownKeys().contains(key));
    const QByteArray literal = line.mid(equals + 3, line.size() - equals - 4);
    const QJsonDocument parsed = QJsonDocument::fromJson("[" + literal + "]");
    FUZZ_CHECK(parsed.isArray() && parsed.array().size() == 1);
    FUZZ_CHECK(parsed.array().first().toString() == config.values().value(key));
  }
  FUZZ_CHECK(assignments == config.values().size());
  return 0;
}
