/*
 * Feeds pieces of output to a buffer that keeps a bounded end of it, and checks the last line it
 * reports. The line is the last one with something in it, trimmed, wherever the pieces were cut.
 */
#include "StandardErrorTail.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TailCase
{
    const char *what;
    std::vector<QByteArray> chunks;
    QString lastLine;
};

TEST(StandardErrorTail, LastLineIsTheLastNonEmptyOneTrimmedAcrossChunksAndWithinTheBound)
{
    const QByteArray devanagari = QStringLiteral("\u0915").toUtf8(); // three bytes
    // The expected length of the last case follows the bound, in whole characters: with a bound of
    // 100, 99 / 3 gives 33, and the one byte left over belongs to a cut character.
    const std::vector<TailCase> cases = {
        {"nothing written", {}, QString()},
        {"one line", {"printer: paper out\n"}, QStringLiteral("printer: paper out")},
        {"a line split over chunks", {"printer: pa", "per", " out\n"}, QStringLiteral("printer: paper out")},
        {"blank lines, spaces and CRLF after the reason",
         {"first\r\n  printer: no paper  \r\n\r\n \t\n"},
         QStringLiteral("printer: no paper")},
        {"no newline at the end", {"first\nlast"}, QStringLiteral("last")},
        {"only white space", {"\n \n\t\r\n"}, QString()},
        {"the end of more than the bound",
         {QByteArray(3 * StandardErrorTail::capacity, 'x'), "\nprinter: reason\n"},
         QStringLiteral("printer: reason")},
        // 6000 bytes: the bound falls inside a character, which is dropped whole.
        {"a line longer than the bound",
         {devanagari.repeated(2000)},
         QStringLiteral("\u0915").repeated((StandardErrorTail::capacity - 1) / 3)},
    };
    for (const TailCase &tailCase : cases) {
        // A new tail for each case, as the bytes of the previous one would otherwise count.
        StandardErrorTail tail;
        for (const QByteArray &chunk : tailCase.chunks)
            tail.append(chunk);
        EXPECT_EQ(tail.lastLine(), tailCase.lastLine) << tailCase.what;
    }
}

}
