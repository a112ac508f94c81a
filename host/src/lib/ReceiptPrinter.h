#pragma once

#include "CommandDispatcher.h"
#include "SerialWorker.h"

// Runs the printer program "resources/printer/printer.exe" beside the host's
// executable, once per ticket, and replies with its outcome; a failure carries
// the last line the program wrote to standard error. Runs wait on a
// thread of their own without blocking it, so any number can run side by
// side and none holds up other commands or the SQL service.
class ReceiptPrinter
{
public:
    // A copy (Re Print) is marked as such on the receipt.
    enum class Kind { Original, Copy };

    static QString programPath();

    void print(const QString &ticketData, const QString &lnMode, Kind kind, const CommandDispatcher::Reply &reply);

private:
    SerialWorker m_worker{QStringLiteral("printing")};
};
