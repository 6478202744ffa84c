#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace tavlin {

// The process's default notification centre: named in-process notifications with an object.
// Main thread only.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    static NotificationCenter &defaultCenter();

    void post(const QString &name, const QVariant &object) { Q_EMIT posted(name, object); }

Q_SIGNALS:
    void posted(const QString &name, const QVariant &object);
};

} // namespace tavlin
