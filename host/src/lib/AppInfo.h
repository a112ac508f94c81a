#pragma once

#include <QObject>

// The application queries of the pages.
class AppInfo : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    QString getVersion() const;
};
