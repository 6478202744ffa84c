#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tavlin::devcloud {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct FormPart
{
    QByteArray name;
    QByteArray filename;
    QByteArray contentType;
    QByteArray data;
};

struct HttpRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray authorization;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> query; // decoded names and values
    HeaderList headers;                             // the few the routes read, names in lower case
    QList<FormPart> form;                           // multipart bodies only

    QByteArray header(QByteArrayView name) const;
    std::optional<QByteArray> queryValue(QByteArrayView name) const;
};

// A body written while it is produced (an event stream), served with chunked transfer encoding.
// next() is called from the worker thread that serves the request and blocks until a piece is
// ready, asking clientConnected now and then while it waits; the stream is destroyed once the
// connection is done with it, however that ended.
class BodyStream
{
public:
    enum class Step {
        write,  // bytes holds the next piece, never empty
        finish, // the body is complete
        abort,  // close the connection without completing the body
    };

    virtual ~BodyStream() = default;
    virtual Step next(QByteArray &bytes, const std::function<bool()> &clientConnected) = 0;
    // The service breaks the reply itself after serving it: whatever the request started goes on
    // as it would for a client that had stayed, instead of ending with the connection.
    virtual void keepWorkingWithoutClient() {}
};

struct HttpReply
{
    int status = 200;
    QByteArray body; // JSON unless verbatim
    HeaderList headers;
    bool verbatim = false; // headers exactly as listed: no JSON Content-Type added
    bool drop = false;     // end the connection without a complete reply
    QString filePath;      // when set, the body is this file's content
    // When set, the body is written as the stream produces it.
    std::shared_ptr<BodyStream> stream = {};
    bool closeSilently = false; // end the connection before one byte of a reply
};

QByteArray reasonPhrase(int status);
HttpReply json(int status, const QJsonValue &value);
HttpReply detail(int status, const QString &text);
HttpReply notFound(const char *what);
HttpReply storageFailure(const QString &error);
// An attachment's Content-Disposition: a plain ASCII "filename" any client reads, and for a name
// it does not carry whole also "filename*" with the name's UTF-8 bytes percent-encoded.
QByteArray attachmentDisposition(const QString &name);
HttpReply bytes(QByteArray body, const QByteArray &contentType, const QString &attachmentName = {});

// Validation errors in the service's shape: {"detail": [{loc, msg, type}]}, status 422.
class Validation
{
public:
    void add(QJsonArray loc, const char *msg, const char *type);
    void missing(const char *key) { add(field(key), "field required", "value_error.missing"); }
    void wrongType(const char *key, const char *type) { add(field(key), "value has the wrong type", type); }
    void query(const char *name, const char *msg)
    {
        add({QStringLiteral("query"), QLatin1String(name)}, msg, "value_error");
    }

    std::optional<QString> requiredText(const QJsonObject &body, const char *key);
    std::optional<QString> optionalText(const QJsonObject &body, const char *key);
    std::optional<QStringList> optionalTextList(const QJsonObject &body, const char *key);
    std::optional<qint64> requiredInteger(const QJsonObject &body, const char *key, qint64 min, qint64 max);
    std::optional<qint64> optionalInteger(const QJsonObject &body, const char *key, qint64 min, qint64 max);
    std::optional<double> optionalNumber(const QJsonObject &body, const char *key, double min, double max);
    std::optional<bool> optionalBool(const QJsonObject &body, const char *key);
    std::optional<QString> requiredUuid(const QJsonObject &body, const char *key);
    std::optional<QString> optionalUuid(const QJsonObject &body, const char *key);
    // Absent: empty list. Each element a UUID; at most maxItems.
    std::optional<QStringList> uuidList(const QJsonObject &body, const char *key, bool required,
                                        qsizetype maxItems = 10'000);

    bool ok() const { return errors_.isEmpty(); }
    HttpReply reply() const { return json(422, QJsonObject{{QStringLiteral("detail"), errors_}}); }

private:
    static QJsonArray field(const char *key)
    {
        return QJsonArray{QStringLiteral("body"), QLatin1String(key)};
    }

    QJsonArray errors_;
};

// The body as a JSON object; bounded in size and nesting, else a 422 reply.
std::expected<QJsonObject, HttpReply> bodyObject(const QByteArray &body);

bool isUuid(QStringView text);
QString canonicalUuid(QStringView text); // lower case
QString now();
QString newId();
// A stable id made from a name, for generated content.
QString derivedId(const QString &namespaceId, const QString &name);
// The object without the keys that start with "_" (internal bookkeeping of stored records).
QJsonObject wire(const QJsonObject &stored);

} // namespace tavlin::devcloud
