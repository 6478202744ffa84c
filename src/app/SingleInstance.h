#pragma once

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QUrl>

namespace tavlin {

// One running application per user. A second start hands the URLs it was opened with to the
// running one through a local socket that only this user can reach, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The socket in the user's runtime folder (else the temporary folder), named per user.
    static QString defaultSocketName();

    explicit SingleInstance(QString socketName = defaultSocketName(), QObject *parent = nullptr);

    // True when a running instance answered and took the URLs.
    bool forwardToRunningInstance(const QList<QUrl> &urls, int timeoutMilliseconds = 2000);
    // Starts answering later starts; a socket left by a crashed instance is replaced.
    bool listen();

    // What a second start sends: each URL encoded, one a line.
    static QByteArray message(const QList<QUrl> &urls);
    // Takes the complete lines off the front of what was received and gives the valid URLs they hold.
    static QList<QUrl> takeURLs(QByteArray &received);

Q_SIGNALS:
    void urlOpened(const QUrl &url);

private:
    void readConnection(class QLocalSocket *socket);

    QString m_socketName;
    QLocalServer m_server;
};

} // namespace tavlin
