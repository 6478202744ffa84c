#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

class QQuickItem;

// The user's part in the editor, for tests: each line of standard input is one command, and each
// command is answered by one line of JSON on standard output, {"command": ..., "ok": ..., and
// "value" or "error"}. Arguments are split as a shell would, quotes and all. A target is an item
// of the panel named by its object name or, failing that, by its class.
//   drop <target> <type> <file>     drags the file's bytes under that type onto the target
//   click <target>                  clicks the target, when it is shown and enabled
//   read <target> <property>        the property's value
//   save <target> <property> <file> writes the property's bytes (or text) into the file
// The end of standard input closes the panel's window.
class HostCommands : public QObject
{
    Q_OBJECT

public:
    explicit HostCommands(QQuickItem &panel, QObject *parent = nullptr);

private:
    void readLines();
    void run(const QStringList &words);
    QQuickItem *target(const QString &name) const;

    QQuickItem &m_panel;
    QSocketNotifier m_input;
    QByteArray m_pending;
};
