/*
 * Builds the final URL of a call and refuses bad input before anything is sent. makeURL fills the
 * template's placeholders, joins the result to the base path, checks the query and escapes its
 * items. The steps run in that order, so a bad path parameter is reported before a bad query item.
 */
#include "api/APIRequestBuilder.h"

#include "api/TextPredicates.h"

namespace tavlin {

namespace {

bool isUnreservedByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// UTF-8 bytes outside the unreserved set (and keepSlash's "/") become %XX with upper-case digits.
QByteArray percentEncoded(QStringView text, bool keepSlash)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Worst case, when every byte becomes three characters.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isUnreservedByte(c) || (keepSlash && c == '/')) {
            out.append(c);
        } else {
            // char may be signed; without the cast a byte such as 0xC3 could give a negative index
            // into hex. The letter é is C3 A9 in UTF-8 and goes out as "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0xF]);
        }
    }
    return out;
}

// "." and ".." are path segments of their own meaning: the HTTP stack and servers resolve them.
bool isDotSegment(const QString &value)
{
    return value == u"." || value == u"..";
}

} // namespace

std::expected<QUrl, APIError> APIRequestBuilder::makeURL(QStringView path,
                                                         const QMap<QString, QString> &pathParameters,
                                                         const QMap<QString, QString> &query,
                                                         const QSet<QString> &allowedQueryNames) const
{
    QString filled = path.toString();
    for (auto it = pathParameters.cbegin(); it != pathParameters.cend(); ++it) {
        const QString &value = it.value();
        // An empty value would turn "/projects/{project_id}/files" into "/projects//files", and a
        // dot segment would make the URL point at another path.
        if (value.isEmpty() || containsNonUnreservedCharacter(value) || isDotSegment(value))
            return std::unexpected(APIError::validation);
        // A key that the template does not contain changes nothing and is not an error.
        filled.replace(u'{' + it.key() + u'}', value);
    }
    // A brace still present means that a parameter was missing.
    if (filled.contains(u'{') || filled.contains(u'}'))
        return std::unexpected(APIError::invalidResponse);

    // Slashes at the joint are dropped on both sides and exactly one is put back: base path "/v1/"
    // and "/folders" give "/v1/folders". A base without a path gives "/folders".
    qsizetype start = 0;
    while (start < filled.size() && filled[start] == u'/')
        ++start;
    QByteArray basePath = baseURL.path(QUrl::FullyEncoded).toUtf8();
    while (basePath.endsWith('/'))
        basePath.chop(1);
    const QByteArray fullPath = basePath + '/' + percentEncoded(QStringView(filled).mid(start), true);

    const QList<QString> names = query.keys();
    if (!setIsSubset(allowedQueryNames, QSet<QString>(names.cbegin(), names.cend())))
        return std::unexpected(APIError::validation);
    // A query item without a value is refused, so a caller must leave out an optional item instead
    // of passing an empty string.
    for (const QString &value : query) {
        if (value.isEmpty())
            return std::unexpected(APIError::validation);
    }

    if (!baseURL.isValid() || baseURL.isRelative())
        return std::unexpected(APIError::invalidResponse);
    // Works on a copy, so scheme, host and port come from the base URL.
    QUrl url = baseURL;
    url.setPath(QString::fromLatin1(fullPath), QUrl::StrictMode);
    if (!query.isEmpty()) {
        // QMap iterates in ascending key order. Every byte but the unreserved ones is escaped, so
        // "+" goes out as "%2B" and "&", "=", "#", "%" never split an item.
        QByteArray encoded;
        for (auto it = query.cbegin(); it != query.cend(); ++it) {
            if (!encoded.isEmpty())
                encoded.append('&');
            encoded.append(percentEncoded(it.key(), false));
            encoded.append('=');
            encoded.append(percentEncoded(it.value(), false));
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    if (!url.isValid())
        return std::unexpected(APIError::invalidResponse);
    return url;
}

} // namespace tavlin
