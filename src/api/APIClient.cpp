/*
 * Splits a URL's query into name and value pairs, then finds one pair by name and reads its value
 * as a UUID.
 */
#include "api/APIClient.h"

#include "api/RecordCoding.h"

namespace tavlin {

QList<URLQueryItem> queryItems(const QUrl &url)
{
    QList<URLQueryItem> items;
    if (!url.isValid() || !url.hasQuery())
        return items;
    // Split while still encoded, so an escaped separator stays inside its value: "a=b%26c" gives
    // one item, a with "b&c", not two.
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return items;
    for (const QStringView piece : QStringView(query).split(u'&')) {
        // Only the first "=" divides a piece, so "a=b=c" gives a with "b=c".
        const qsizetype equals = piece.indexOf(u'=');
        const auto decode = [](QStringView text) { return QUrl::fromPercentEncoding(text.toUtf8()); };
        if (equals < 0)
            items.append({decode(piece), std::nullopt});
        else
            items.append({decode(piece.left(equals)), decode(piece.mid(equals + 1))});
    }
    return items;
}

std::optional<QUuid> queryItemUUID(QStringView name, const QList<URLQueryItem> &items)
{
    const URLQueryItem *match = nullptr;
    for (const URLQueryItem &item : items) {
        if (item.name != name)
            continue;
        // A repeated name is refused even when both values are equal.
        if (match)
            return std::nullopt;
        match = &item;
    }
    if (!match || !match->value)
        return std::nullopt;
    return coding::uuidFromText(*match->value);
}

} // namespace tavlin
