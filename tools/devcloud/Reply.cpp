/*
 * Builds HTTP replies and checks the JSON that requests carry. bodyObject turns raw bytes into an
 * object or a ready 422 reply, and the Validation readers then take single fields from that
 * object. A reader records an error and returns nothing instead of stopping, so one reply can
 * report several bad fields. An optional field that is absent also gives nothing, so a caller has
 * to ask ok() before it acts on the values. The id and time helpers at the end give the text forms
 * that stored records use.
 */
#include "Reply.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tavlin::devcloud {

namespace {

// One mebibyte, checked before the body is scanned or parsed.
constexpr qsizetype maxJsonBody = 1 << 20;
constexpr int maxJsonDepth = 32;

// Counts open brackets without parsing, so that deep nesting is refused before the JSON parser
// meets it. Whether each bracket has its proper partner is left for the parser to report.
bool depthWithin(QByteArrayView text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The limit itself is allowed: with 32, the 33rd open bracket fails.
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// JSON has one number type, so 2.0 passes as whole and 2.5 does not.
bool isWhole(double value, double min, double max)
{
    return std::isfinite(value) && value == std::floor(value) && value >= min && value <= max;
}

} // namespace

// The first match wins. An absent header and an empty one look the same to the caller, unlike in
// queryValue.
QByteArray HttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Names must match exactly, case included. A repeated name gives its first value, and a name
// present without a value gives an empty one, not nothing.
std::optional<QByteArray> HttpRequest::queryValue(QByteArrayView name) const
{
    for (const auto &[key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

// The table lists error statuses alone, so a code outside it, a success included, comes back as
// "Error".
QByteArray reasonPhrase(int status)
{
    static constexpr std::pair<int, const char *> phrases[] = {
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {413, "Request Entity Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {422, "Unprocessable Entity"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    for (const auto &[code, phrase] : phrases) {
        if (code == status)
            return phrase;
    }
    return "Error";
}

HttpReply json(int status, const QJsonValue &value)
{
    QByteArray body;
    // A value that is neither array nor object is written as null, even a string or a number, so
    // such values have to be wrapped first, as detail does.
    if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        body = "null";
    return HttpReply{status, std::move(body), {}, false, false, {}};
}

// Uses the same "detail" key as Validation::reply, but with a text where that one has a list.
HttpReply detail(int status, const QString &text)
{
    return json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

HttpReply notFound(const char *what)
{
    return detail(404, QStringLiteral("%1 not found").arg(QLatin1String(what)));
}

HttpReply storageFailure(const QString &error)
{
    // The error can name paths on the server, so it goes to the log and the client gets a fixed
    // text.
    qWarning("devcloud: %s", qPrintable(error));
    return detail(500, QStringLiteral("Internal Server Error"));
}

namespace {

// The name with only what a quoted header parameter carries plainly: ASCII without controls,
// quotes or backslashes; accents are taken off their letters and other characters left out. A
// stem with no letter or digit left is "download".
QByteArray asciiFallbackName(const QString &name)
{
    QByteArray ascii;
    // The decomposition splits an accented letter into the plain letter and a combining mark, and
    // the range test drops the mark: "Résumé.pdf" becomes "Resume.pdf".
    for (const QChar c : name.normalized(QString::NormalizationForm_KD)) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\')
            ascii.append(char(u));
    }
    // Characters left out can leave runs of spaces or spaces at the ends, which are collapsed
    // here.
    ascii = ascii.simplified();
    const qsizetype dot = ascii.lastIndexOf('.');
    // A dot in first place starts no extension, so the whole name is then the stem. With "---.pdf"
    // the stem is "---", which has no letter or digit, and the result is "download.pdf".
    const QByteArray stem = (dot > 0 ? ascii.first(dot) : ascii).trimmed();
    const QByteArray extension = dot > 0 ? ascii.sliced(dot) : QByteArray();
    const bool named = std::ranges::any_of(stem, [](char c) { return std::isalnum(uchar(c)) != 0; });
    return (named ? stem : QByteArray("download")) + extension;
}

} // namespace

QByteArray attachmentDisposition(const QString &name)
{
    QString plain = name;
    // Line breaks would end the header line. They go before both forms are made, so that a name
    // differing in nothing else still compares equal to its fallback below.
    plain.remove(u'\r').remove(u'\n');
    const QByteArray fallback = asciiFallbackName(plain);
    // "Résumé.pdf" gets filename="Resume.pdf" and then filename*=UTF-8''R%C3%A9sum%C3%A9.pdf,
    // while "take.mov" gets the first part alone.
    QByteArray header = "attachment; filename=\"" + fallback + '"';
    // A name the fallback does not carry whole goes along as UTF-8, percent-encoded outside the
    // characters an extended parameter takes as they are.
    if (fallback != plain.toUtf8())
        header += "; filename*=UTF-8''" + plain.toUtf8().toPercentEncoding("!#$&+^`|");
    return header;
}

HttpReply bytes(QByteArray body, const QByteArray &contentType, const QString &attachmentName)
{
    // Marked verbatim so that the content type given here is not joined by the JSON one.
    HttpReply reply{200, std::move(body), {{"Content-Type", contentType}}, true, false, {}};
    if (!attachmentName.isEmpty())
        reply.headers.append(
            std::pair<QByteArray, QByteArray>("Content-Disposition", attachmentDisposition(attachmentName)));
    return reply;
}

// loc is the path to the fault, such as "body" and then the key. Errors stay in the order they
// were added.
void Validation::add(QJsonArray loc, const char *msg, const char *type)
{
    errors_.append(QJsonObject{
        {QStringLiteral("loc"), loc},
        {QStringLiteral("msg"), QLatin1String(msg)},
        {QStringLiteral("type"), QLatin1String(type)},
    });
}

// Null counts as missing, but an empty string is accepted.
std::optional<QString> Validation::requiredText(const QJsonObject &body, const char *key)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        missing(key);
    else if (!value.isString())
        wrongType(key, "type_error.str");
    else
        return value.toString();
    return std::nullopt;
}

std::optional<QString> Validation::optionalText(const QJsonObject &body, const char *key)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (!value.isUndefined() && !value.isNull())
        wrongType(key, "type_error.str");
    return std::nullopt;
}

// One element of the wrong type rejects the whole list with a single error. An empty array gives
// an empty list, which is distinct from the nothing of an absent key.
std::optional<QStringList> Validation::optionalTextList(const QJsonObject &body, const char *key)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray()) {
        wrongType(key, "type_error.list");
        return std::nullopt;
    }
    QStringList list;
    for (const auto &element : value.toArray()) {
        if (!element.isString()) {
            wrongType(key, "type_error.str");
            return std::nullopt;
        }
        list.append(element.toString());
    }
    return list;
}

std::optional<qint64> Validation::requiredInteger(const QJsonObject &body, const char *key, qint64 min,
                                                  qint64 max)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        missing(key);
        return std::nullopt;
    }
    // Absence is settled above, so nothing coming back from here means a bad value whose error is
    // already recorded.
    return optionalInteger(body, key, min, max);
}

std::optional<qint64> Validation::optionalInteger(const QJsonObject &body, const char *key, qint64 min,
                                                  qint64 max)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // The range test has to come before the cast below, since casting a double outside qint64 is
    // undefined. The bounds are compared as doubles, which are exact for whole numbers up to 2^53.
    if (!value.isDouble() || !isWhole(value.toDouble(), double(min), double(max))) {
        add(field(key), "value is not a valid integer in range", "type_error.integer");
        return std::nullopt;
    }
    return qint64(value.toDouble());
}

std::optional<double> Validation::optionalNumber(const QJsonObject &body, const char *key, double min,
                                                 double max)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || number < min || number > max) {
        add(field(key), "value is not a valid number in range", "type_error.float");
        return std::nullopt;
    }
    return number;
}

std::optional<bool> Validation::optionalBool(const QJsonObject &body, const char *key)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // No conversion takes place: 0, 1 and "true" are errors.
    if (!value.isBool()) {
        wrongType(key, "type_error.bool");
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QString> Validation::requiredUuid(const QJsonObject &body, const char *key)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        missing(key);
        return std::nullopt;
    }
    return optionalUuid(body, key);
}

std::optional<QString> Validation::optionalUuid(const QJsonObject &body, const char *key)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString() || !isUuid(value.toString())) {
        add(field(key), "value is not a valid uuid", "type_error.uuid");
        return std::nullopt;
    }
    // Returned in one spelling, so that ids sent in upper case equal those made by newId.
    return canonicalUuid(value.toString());
}

// Nothing is returned only after an error was recorded, as an absent optional list comes back
// empty. Order and duplicates are kept as sent.
std::optional<QStringList> Validation::uuidList(const QJsonObject &body, const char *key, bool required,
                                                qsizetype maxItems)
{
    const auto value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        if (required) {
            missing(key);
            return std::nullopt;
        }
        return QStringList{};
    }
    // A list that is too long is reported with the same error as a value that is no list.
    if (!value.isArray() || value.toArray().size() > maxItems) {
        wrongType(key, "type_error.list");
        return std::nullopt;
    }
    QStringList ids;
    for (const auto &element : value.toArray()) {
        if (!element.isString() || !isUuid(element.toString())) {
            add(field(key), "value is not a valid uuid", "type_error.uuid");
            return std::nullopt;
        }
        ids.append(canonicalUuid(element.toString()));
    }
    return ids;
}

std::expected<QJsonObject, HttpReply> bodyObject(const QByteArray &body)
{
    Validation validation;
    // The size is tested first, so the scan for depth runs over a bounded body.
    if (body.size() > maxJsonBody || !depthWithin(body, maxJsonDepth)) {
        validation.add(QJsonArray{QStringLiteral("body")}, "body too large or too deeply nested",
                       "value_error.jsondecode");
        return std::unexpected(validation.reply());
    }
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        // The offset tells the client where in the body the parser stopped.
        validation.add(QJsonArray{QStringLiteral("body"), error.offset}, "invalid JSON",
                       "value_error.jsondecode");
        return std::unexpected(validation.reply());
    }
    if (!document.isObject()) {
        validation.add(QJsonArray{QStringLiteral("body")}, "value is not a valid dict", "type_error.dict");
        return std::unexpected(validation.reply());
    }
    return document.object();
}

bool isUuid(QStringView text)
{
    // 36 characters is the form with hyphens and no braces; QUuid alone would also read the braced
    // form. The nil UUID is refused as well.
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

// Text that is no UUID would come out as the nil UUID, so the callers here test with isUuid first.
QString canonicalUuid(QStringView text)
{
    return QUuid::fromString(text).toString(QUuid::WithoutBraces);
}

// UTC in whole seconds and of fixed width, so comparing two stamps as text compares their times.
// Store::projects sorts by that.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A version 5 UUID is a hash of namespace and name, so the same pair gives the same id on every
// run, where newId gives a random one.
QString derivedId(const QString &namespaceId, const QString &name)
{
    return QUuid::createUuidV5(QUuid::fromString(namespaceId), name).toString(QUuid::WithoutBraces);
}

QJsonObject wire(const QJsonObject &stored)
{
    QJsonObject out;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Just the top level is filtered; objects nested inside keep such keys.
        if (!it.key().startsWith(u'_'))
            out.insert(it.key(), it.value());
    }
    return out;
}

} // namespace tavlin::devcloud
