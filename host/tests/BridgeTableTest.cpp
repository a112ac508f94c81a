#include "BridgeObjects.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The table of host calls, as the bridge's scripts read it.
QJsonObject hostCallTable()
{
    QFile file(QStringLiteral(":/bridge/host_calls.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The script engine wants an application object, for as long as it lives.
    int argc = 1;
    char name[] = "host_unit_tests";
    char *argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    QJSEngine engine;
    const QJSValue table = engine.evaluate(QString::fromUtf8(file.readAll()) + QStringLiteral("\nHOST_CALLS;"));
    return QJsonObject::fromVariantMap(table.toVariant().toMap());
}

// The slot a call of the table needs, as the meta-object writes it.
QString slotFor(const QString &method, const QJsonObject &call)
{
    static const std::map<QString, QString> slotTypes{{QStringLiteral("text"), QStringLiteral("QString")},
                                                      {QStringLiteral("list"), QStringLiteral("QJsonArray")},
                                                      {QStringLiteral("object"), QStringLiteral("QJsonObject")},
                                                      {QStringLiteral("value"), QStringLiteral("QJsonValue")},
                                                      {QStringLiteral("statements"), QStringLiteral("QJsonArray")}};
    QStringList types;
    if (call.value(QStringLiteral("answer")).toString() == QStringLiteral("later"))
        types << QStringLiteral("int");
    for (const QJsonValue kind : call.value(QStringLiteral("args")).toArray()) {
        const auto found = slotTypes.find(kind.toString());
        types << (found == slotTypes.end() ? QStringLiteral("unknown kind ") + kind.toString() : found->second);
    }
    return method + QLatin1Char('(') + types.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The public slots a class declares itself or takes from a base of ours;
// the web channel would publish them to the relay.
std::set<std::string> publicSlotsOf(const QMetaObject &type)
{
    std::set<std::string> published;
    for (int i = QObject::staticMetaObject.methodCount(); i < type.methodCount(); ++i) {
        const QMetaMethod method = type.method(i);
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public)
            published.insert(method.methodSignature().toStdString());
    }
    return published;
}

template <typename Visit> void forEachBridgeClass(Visit visit)
{
    BridgeObjects{}.forEach([&visit](const char *name, auto *object) {
        visit(QString::fromLatin1(name), std::remove_pointer_t<decltype(object)>::staticMetaObject);
    });
}

}

TEST(BridgeTable, NamesExactlyTheHostObjectsOfTheBridge)
{
    QStringList objects;
    forEachBridgeClass([&objects](const QString &name, const QMetaObject &) { objects << name; });
    objects.sort();
    EXPECT_EQ(hostCallTable().keys(), objects);
}

TEST(BridgeTable, EveryCallIsASlotOfItsObjectAndEveryPublicSlotACall)
{
    const QJsonObject table = hostCallTable();
    forEachBridgeClass([&table](const QString &name, const QMetaObject &type) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject calls = table.value(name).toObject();
        std::set<std::string> expected;
        bool answersLater = false;
        for (auto call = calls.begin(); call != calls.end(); ++call) {
            const QJsonObject entry = call.value().toObject();
            const QString answer = entry.value(QStringLiteral("answer")).toString();
            EXPECT_TRUE(answer == QStringLiteral("later") || answer == QStringLiteral("at once"))
                << answer.toStdString();
            EXPECT_GT(entry.value(QStringLiteral("seconds")).toDouble(), 0) << call.key().toStdString();
            answersLater = answersLater || answer == QStringLiteral("later");
            expected.insert(slotFor(call.key(), entry).toStdString());
        }
        EXPECT_EQ(publicSlotsOf(type), expected);
        if (answersLater)
            EXPECT_GE(type.indexOfSignal("settled(int,bool,QVariant)"), 0);
    });
}
