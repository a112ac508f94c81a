#pragma once

#include <QObject>

// Hands web, mail and telephone addresses to the system's default handler.
class LinkOpener : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static bool isOpenable(const QUrl &url);

public slots:
    // Answers whether the address was handed over.
    bool open(const QString &address);
};
