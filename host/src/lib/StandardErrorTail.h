#pragma once

#include <QByteArray>
#include <QString>

// The end of what a program wrote to its standard error, bounded so that a
// chatty program cannot grow it without limit. Its last non-empty line is
// where a program says why it failed.
class StandardErrorTail
{
public:
    static constexpr qsizetype capacity = 4096;

    void append(const QByteArray &chunk);
    QString lastLine() const;

private:
    QByteArray m_bytes;
};
