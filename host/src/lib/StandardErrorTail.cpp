#include "StandardErrorTail.h"

#include <QStringList>

namespace {

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}

void StandardErrorTail::append(const QByteArray &chunk)
{
    m_bytes += chunk;
    if (m_bytes.size() <= capacity)
        return;
    qsizetype cut = m_bytes.size() - capacity;
    // Never start inside a character, or the kept text would begin with a
    // replacement character.
    while (cut < m_bytes.size() && isUtf8Continuation(m_bytes.at(cut)))
        ++cut;
    m_bytes.remove(0, cut);
}

QString StandardErrorTail::lastLine() const
{
    const QStringList lines = QString::fromUtf8(m_bytes).split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}
