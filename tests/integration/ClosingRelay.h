#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QUrl>

namespace tavlin::test {

// A relay on 127.0.0.1 in front of the stand-in, as a proxy or a dying server in between would
// be: it ends the client's TLS with the stand-in's own certificate, speaks TLS to the stand-in and
// passes everything both ways. Once armed with a request pattern, it passes the first request that
// matches to the stand-in and, as soon as the stand-in answers it, closes the client's side
// without passing one byte of the answer; the stand-in's answer is still read to its end, as a
// client that took it would. Lives on the thread that made it.
class ClosingRelay : public QTcpServer
{
public:
    // certificate and key: what the stand-in serves; upstream: the stand-in's TLS settings.
    ClosingRelay(QSslCertificate certificate, QSslKey key, QSslConfiguration upstream, quint16 upstreamPort);

    // The relay for a stand-in run with DevCloudProcess's certificates (certs/ beside caPath).
    static std::unique_ptr<ClosingRelay> forDevCloud(const QString &caPath, QSslConfiguration upstream,
                                                     quint16 upstreamPort);

    // url, sent through the relay.
    QUrl through(QUrl url) const;

    // "POST */folders": a method, a space and a path where * matches anything; the query is not
    // matched. Replaces an armed pattern that has not closed a connection yet.
    void arm(const QByteArray &pattern);
    void disarm() { pattern_.clear(); }
    bool isArmed() const { return !pattern_.isEmpty(); }
    // The requests the relay cut the answer of.
    const QList<QByteArray> &cut() const { return cut_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool matches(const QByteArray &requestLine) const;

    QSslCertificate certificate_;
    QSslKey key_;
    QSslConfiguration upstream_;
    quint16 upstreamPort_;
    QByteArray pattern_;
    QList<QByteArray> cut_;
};

} // namespace tavlin::test
