/*
 * Translates between JSON lines and the engine's types, one message per line in both directions.
 * parseCommandLine checks a line's fields and returns either a command or a rejection that
 * errorLine can answer. The three line builders put the protocol version and a type around a
 * payload and pass through encode, which ends the line; writeLine then puts the bytes on standard
 * output.
 */
#include "EngineWire.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cerrno>
#include <unistd.h>

namespace tavlin::engine {

namespace {

// Compact JSON escapes newlines inside strings, so the one appended here is the only one and marks
// the message's end.
QByteArray encode(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// A JSON number that is a whole number in the signed 64-bit range.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // An integer is taken directly, since a double cannot hold all of them above 2^53:
    // 9007199254740993 would become 9007199254740992.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    // Comparing the number with itself catches NaN. The bounds lie just inside the 64-bit limits,
    // about 9.223e18, so the cast is defined; 1.5 fails the last test, as it casts to 1.
    if (number != number || number < -9.2e18 || number > 9.2e18 || qint64(number) != number)
        return std::nullopt;
    return qint64(number);
}

RejectedLine rejected(std::optional<qint64> id, const char *code, const char *message)
{
    return {id, {QString::fromLatin1(code), QString::fromLatin1(message)}};
}

} // namespace

std::expected<EngineCommand, RejectedLine> parseCommandLine(const QByteArray &line)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(rejected(std::nullopt, "invalid-request", "the line is not a JSON object"));
    const QJsonObject object = document.object();
    // Read before the other fields so that later rejections carry it: id 7 with version 2 gets an
    // unsupported-version reply for 7.
    const std::optional<qint64> id = integerOf(object.value(QStringLiteral("id")));
    if (!id)
        return std::unexpected(rejected(std::nullopt, "invalid-request", "the command has no integer id"));
    const std::optional<qint64> version = integerOf(object.value(QStringLiteral("version")));
    if (!version)
        return std::unexpected(rejected(id, "invalid-request", "the command has no integer version"));
    if (*version != protocolVersion)
        return std::unexpected(rejected(id, "unsupported-version", "the protocol version is not supported"));
    const QJsonValue command = object.value(QStringLiteral("command"));
    if (!command.isString())
        return std::unexpected(rejected(id, "invalid-request", "the command has no name"));
    // A missing key reads as undefined, not as an object, so even a ping must send a payload, if
    // only {}.
    const QJsonValue payload = object.value(QStringLiteral("payload"));
    if (!payload.isObject())
        return std::unexpected(rejected(id, "invalid-request", "the command payload is not an object"));
    return EngineCommand{*id, command.toString(), payload.toObject()};
}

bool isArtifactReference(const QString &text)
{
    static const QString scheme = QStringLiteral("artifact://");
    return text.startsWith(scheme) && text.size() > scheme.size();
}

QByteArray resultLine(qint64 id, const QJsonObject &payload)
{
    return encode({{QStringLiteral("version"), protocolVersion},
                   {QStringLiteral("id"), id},
                   {QStringLiteral("type"), QStringLiteral("result")},
                   {QStringLiteral("payload"), payload}});
}

QByteArray errorLine(std::optional<qint64> id, const EngineError &error)
{
    QJsonObject payload{{QStringLiteral("code"), error.code}, {QStringLiteral("message"), error.message}};
    if (!error.source.isEmpty())
        payload.insert(QStringLiteral("source"), error.source);
    QJsonObject reply{{QStringLiteral("version"), protocolVersion},
                      {QStringLiteral("type"), QStringLiteral("error")},
                      {QStringLiteral("payload"), payload}};
    // Without a readable id the key is left out rather than sent as null.
    if (id)
        reply.insert(QStringLiteral("id"), *id);
    return encode(reply);
}

QByteArray eventLine(const QJsonObject &payload)
{
    return encode({{QStringLiteral("version"), protocolVersion},
                   {QStringLiteral("type"), QStringLiteral("event")},
                   {QStringLiteral("payload"), payload}});
}

void writeLine(const QByteArray &line)
{
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        // A write may take only part of the line: if 60 of 100 bytes go out, the next call starts
        // at byte 60 with 40 left.
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= written;
    }
}

} // namespace tavlin::engine
