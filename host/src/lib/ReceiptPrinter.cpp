#include "ReceiptPrinter.h"

#include "StandardErrorTail.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <memory>

namespace {

void progressLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString executionError(const QProcess &process)
{
    return QStringLiteral("Error executing child process: ") + process.errorString();
}

// Passes what the program writes to standard error on to the host's own, and
// keeps its end: the reason of a failure is there.
void forwardStandardError(QProcess &process, StandardErrorTail &tail)
{
    const QByteArray chunk = process.readAllStandardError();
    std::fwrite(chunk.constData(), 1, size_t(chunk.size()), stderr);
    std::fflush(stderr);
    tail.append(chunk);
}

QString exitError(int exitCode, const QString &reason)
{
    const QString error = QStringLiteral("Child process exited with non-zero code: %1").arg(qint32(exitCode));
    return reason.isEmpty() ? error : error + QStringLiteral(": ") + reason;
}

}

QString ReceiptPrinter::programPath()
{
    // Beside the host's executable, whatever folder a shortcut starts it in;
    // never looked up on the search path.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/printer/printer.exe");
}

void ReceiptPrinter::print(const QString &ticketData, const QString &lnMode, Kind kind,
                           const CommandDispatcher::Reply &reply)
{
    progressLine(QStringLiteral("Printing start"));
    const QString program = programPath();
    QStringList arguments{ticketData, lnMode};
    if (kind == Kind::Copy)
        arguments << QStringLiteral("--copy");
    m_worker.post([program, arguments, reply] {
        auto *process = new QProcess;
        process->setProgram(program);
        process->setArguments(arguments);
        process->setInputChannelMode(QProcess::ForwardedInputChannel);
        auto errorTail = std::make_shared<StandardErrorTail>();
        QObject::connect(process, &QProcess::readyReadStandardError, process,
                         [process, errorTail] { forwardStandardError(*process, *errorTail); });

        QObject::connect(process, &QProcess::errorOccurred, process, [process, reply](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return; // the other errors end in finished()
            reply.reject(executionError(*process));
            process->deleteLater();
        });
        QObject::connect(process, &QProcess::finished, process,
                         [process, reply, errorTail](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if (status == QProcess::CrashExit) {
                                 reply.reject(executionError(*process));
                                 return;
                             }
                             progressLine(QStringLiteral("Child process exited with code: %1").arg(exitCode));
                             if (exitCode != 0) {
                                 reply.reject(exitError(exitCode, errorTail->lastLine()));
                                 return;
                             }
                             reply.resolve(QStringLiteral("Child process output: ")
                                           + QString::fromUtf8(process->readAllStandardOutput()));
                         });
        process->start();
    });
}
