/*
 * Each accepted connection gets two TLS sockets that share one Pair, and the lambdas connected to
 * their signals carry bytes across and end one side after the other. Client bytes are scanned for
 * request lines on their way up; a match moves the armed state from the relay to that one
 * connection. The next bytes from upstream then trigger the cut. Everything runs through signals
 * on one thread, so no locking guards the pattern, the list of cut requests or the Pair.
 */
#include "ClosingRelay.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSslSocket>

#include <memory>

namespace tavlin::test {

namespace {

// One client connection and its connection to the stand-in.
struct Pair
{
    QPointer<QSslSocket> client;
    QPointer<QSslSocket> upstream;
    QByteArray waiting;     // client bytes that came before the stand-in's TLS was up
    QByteArray partialLine; // the client's last line so far, without its line feed
    QByteArray cutRequest;  // the armed request this connection carries; its answer is cut
    bool discarding = false; // the client is gone; the stand-in's answer is read to its end
};

// Null when the file cannot be opened, which forDevCloud() turns into a null relay.
std::unique_ptr<QFile> opened(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    return file->open(QIODevice::ReadOnly) ? std::move(file) : nullptr;
}

} // namespace

ClosingRelay::ClosingRelay(QSslCertificate certificate, QSslKey key, QSslConfiguration upstream,
                           quint16 upstreamPort)
    : certificate_(std::move(certificate)), key_(std::move(key)), upstream_(std::move(upstream)),
      upstreamPort_(upstreamPort)
{
    // Port 0 lets the system pick a free port; through() reads it back, and forDevCloud() checks
    // that listening succeeded.
    listen(QHostAddress::LocalHost, 0);
}

std::unique_ptr<ClosingRelay> ClosingRelay::forDevCloud(const QString &caPath, QSslConfiguration upstream,
                                                        quint16 upstreamPort)
{
    const QString folder = QFileInfo(caPath).absolutePath();
    const auto certificateFile = opened(folder + QStringLiteral("/server.pem"));
    const auto keyFile = opened(folder + QStringLiteral("/server.key"));
    if (!certificateFile || !keyFile)
        return nullptr;
    // Kept in memory because the bytes may be parsed twice: QSslKey gives a null key when the
    // algorithm does not fit, so EC is tried first and RSA after it.
    const QByteArray keyBytes = keyFile->readAll();
    QSslKey key(keyBytes, QSsl::Ec);
    if (key.isNull())
        key = QSslKey(keyBytes, QSsl::Rsa);
    const QList<QSslCertificate> certificates = QSslCertificate::fromDevice(certificateFile.get());
    if (certificates.isEmpty() || key.isNull())
        return nullptr;
    auto relay = std::make_unique<ClosingRelay>(certificates.first(), key, std::move(upstream), upstreamPort);
    return relay->isListening() ? std::move(relay) : nullptr;
}

QUrl ClosingRelay::through(QUrl url) const
{
    url.setPort(serverPort());
    return url;
}

void ClosingRelay::arm(const QByteArray &pattern)
{
    // Takes effect on request lines that arrive from now on. A connection that matched earlier
    // holds its own cutRequest and is still cut.
    pattern_ = pattern;
}

bool ClosingRelay::matches(const QByteArray &requestLine) const
{
    // Header and body lines are tested too, so a line counts only with exactly three parts, the
    // last starting with "HTTP/". A pattern without a space matches nothing.
    const qsizetype space = pattern_.indexOf(' ');
    const QList<QByteArray> parts = requestLine.split(' ');
    if (space < 0 || parts.size() != 3 || !parts[2].startsWith("HTTP/"))
        return false;
    if (parts[0] != pattern_.first(space))
        return false;
    QByteArray path = parts[1];
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    QString expression = QRegularExpression::escape(QString::fromLatin1(pattern_.sliced(space + 1)));
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression))
        .match(QString::fromLatin1(path))
        .hasMatch();
}

void ClosingRelay::incomingConnection(qintptr descriptor)
{
    // The lambdas below keep the Pair alive for as long as their connections exist. The sockets
    // belong to the relay, so the Pair holds them as QPointers, which turn null once a socket is
    // deleted.
    auto pair = std::make_shared<Pair>();
    auto *client = new QSslSocket(this);
    auto *upstream = new QSslSocket(this);
    pair->client = client;
    pair->upstream = upstream;
    if (!client->setSocketDescriptor(descriptor)) {
        client->deleteLater();
        upstream->deleteLater();
        return;
    }
    client->setLocalCertificate(certificate_);
    client->setPrivateKey(key_);
    upstream->setSslConfiguration(upstream_);

    const auto fromClient = [this, pair] {
        const QByteArray bytes = pair->client->readAll();
        // Request lines are found as they pass; a matching one arms this connection once.
        QByteArray text = pair->partialLine + bytes;
        const qsizetype lastBreak = text.lastIndexOf('\n');
        // A request line may be split over reads: "GET /a HT" waits here until "TP/1.1" and its
        // line feed arrive.
        pair->partialLine = lastBreak < 0 ? text : text.sliced(lastBreak + 1);
        // Keeps a long body without line feeds from piling up here; the bytes themselves are still
        // forwarded.
        if (pair->partialLine.size() > 8192)
            pair->partialLine.clear();
        if (isArmed() && lastBreak >= 0) {
            for (QByteArray line : text.first(lastBreak).split('\n')) {
                if (line.endsWith('\r'))
                    line.chop(1);
                if (matches(line)) {
                    pair->cutRequest = line;
                    // Disarming at the match, not at the cut, keeps a second connection from being
                    // caught by the same pattern.
                    disarm();
                    break;
                }
            }
        }
        if (pair->upstream->isEncrypted())
            pair->upstream->write(bytes);
        else
            pair->waiting += bytes;
    };
    const auto fromUpstream = [this, pair] {
        if (!pair->cutRequest.isEmpty()) {
            // The stand-in has served the request: the client hears nothing of it, while the
            // stand-in writes its whole answer as to a client that took it.
            cut_.append(pair->cutRequest);
            // Cleared so that later chunks of the same answer do not add the request to cut_
            // again.
            pair->cutRequest.clear();
            // Must be set before abort(), which can emit disconnected at once: clientEnded would
            // otherwise abort the upstream socket and the answer would not be read to its end.
            pair->discarding = true;
            if (pair->client)
                pair->client->abort();
        }
        const QByteArray answer = pair->upstream->readAll();
        if (!pair->discarding && pair->client)
            pair->client->write(answer);
    };
    connect(client, &QSslSocket::readyRead, this, fromClient);
    connect(upstream, &QSslSocket::readyRead, this, fromUpstream);
    connect(upstream, &QSslSocket::encrypted, this, [pair] {
        pair->upstream->write(pair->waiting);
        pair->waiting.clear();
    });
    // Either side's end ends the other; what the stand-in sent before it closed still goes out.
    const auto clientEnded = [pair] {
        // With the answer being discarded only the client socket goes; the upstream socket stays
        // until its own end runs upstreamEnded.
        if (pair->discarding) {
            if (pair->client)
                pair->client->deleteLater();
            return;
        }
        if (pair->upstream) {
            pair->upstream->abort();
            pair->upstream->deleteLater();
        }
        if (pair->client)
            pair->client->deleteLater();
    };
    const auto upstreamEnded = [pair] {
        // Unlike abort(), disconnectFromHost() first sends what is still buffered. The client's
        // disconnected signal then brings its deletion through clientEnded.
        if (pair->client)
            pair->client->disconnectFromHost();
        if (pair->upstream)
            pair->upstream->deleteLater();
    };
    connect(client, &QSslSocket::disconnected, this, clientEnded);
    connect(client, &QSslSocket::errorOccurred, this, clientEnded);
    connect(upstream, &QSslSocket::disconnected, this, upstreamEnded);
    connect(upstream, &QSslSocket::errorOccurred, this, upstreamEnded);

    // Both handshakes start only after the signals are connected, so no early error or data goes
    // unnoticed.
    client->startServerEncryption();
    upstream->connectToHostEncrypted(QStringLiteral("127.0.0.1"), upstreamPort_);
}

} // namespace tavlin::test
