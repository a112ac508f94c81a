#include "NativeCommands.h"

#include "AppIdentity.h"
#include "CommandDispatcher.h"
#include "ReceiptPrinter.h"

#include <QPointer>
#include <QWidget>

namespace {

// Hands a request to the window on the window thread and replies at once,
// without waiting for the window to change.
CommandDispatcher::Command windowRequest(CommandDispatcher &dispatcher, QWidget *window,
                                         std::function<void(QWidget *)> request)
{
    QPointer<QWidget> target(window);
    return CommandDispatcher::immediate({}, false, [&dispatcher, target, request](const QJsonObject &) -> QJsonValue {
        QMetaObject::invokeMethod(
            &dispatcher,
            [target, request] {
                if (target)
                    request(target);
            },
            Qt::QueuedConnection);
        return QJsonValue::Null;
    });
}

}

void registerNativeCommands(CommandDispatcher &dispatcher, QWidget *mainWindow, ReceiptPrinter &printer)
{
    dispatcher.add(
        QStringLiteral("greet"),
        CommandDispatcher::immediate({QStringLiteral("name")}, true, [](const QJsonObject &args) -> QJsonValue {
            return QStringLiteral("Hello, %1! You've been greeted from %2.")
                .arg(args.value(QStringLiteral("name")).toString(), QLatin1String(AppIdentity::productName));
        }));
    dispatcher.add(QStringLiteral("minimize_window"),
                   windowRequest(dispatcher, mainWindow, [](QWidget *window) { window->showMinimized(); }));
    dispatcher.add(QStringLiteral("close_window"),
                   windowRequest(dispatcher, mainWindow, [](QWidget *window) { window->close(); }));
    dispatcher.add(QStringLiteral("print_recipt"),
                   {{QStringLiteral("ticketData"), QStringLiteral("lnMode")},
                    false,
                    [&printer](const QJsonObject &args, const CommandDispatcher::Reply &reply) {
                        // "copy" is optional: only Re Print gives it, as true.
                        const auto kind = args.value(QStringLiteral("copy")).toBool() ? ReceiptPrinter::Kind::Copy
                                                                                      : ReceiptPrinter::Kind::Original;
                        printer.print(args.value(QStringLiteral("ticketData")).toString(),
                                      args.value(QStringLiteral("lnMode")).toString(), kind, reply);
                    }});
}
