/*
 * Decides how a download may go on from the reply's status and range header. The two parsers turn
 * the header text into checked numbers or nothing, and validateRangeResponse() compares those with
 * the offset that was asked for. Its errors separate a partial file that has to be dropped
 * (restartFromZero) from a reply that cannot be used.
 */
#include "media/ContentRange.h"

namespace tavlin {

namespace {

// A decimal integer with an optional sign, digits only.
std::optional<qint64> rangeDecimal(QStringView text)
{
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        if (text.size() == 1)
            return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = (text[0] == u'+' || text[0] == u'-') ? 1 : 0; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    // Digits alone do not make a valid number: a value beyond 64 bits leaves ok false.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// An absent separator gives no second part, while a separator at the end gives a present but empty
// one.
std::pair<QStringView, std::optional<QStringView>> rangeSplitFirst(QStringView text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {text, std::nullopt};
    return {text.first(at), text.sliced(at + 1)};
}

} // namespace

PresignedTransferResult<RangeResponse> validateRangeResponse(int status, std::optional<QString> contentRange,
                                                             qint64 expectedLength, qint64 requestedOffset)
{
    switch (status) {
    case 200:
        // A 200 body starts at byte 0, so it cannot be appended to a partial file.
        if (requestedOffset > 0)
            return std::unexpected(RangeDownloadRecovery::restartFromZero);
        return RangeResponse{0, expectedLength > 0 ? std::optional<qint64>(expectedLength) : std::nullopt,
                             false};
    case 206: {
        const auto range = contentRange ? parseContentRange(*contentRange) : std::nullopt;
        // The range has to run from the offset to the file's last byte. For offset 100, "bytes
        // 100-299/300" passes with an announced length of 200 or with none; "bytes 100-199/300"
        // fails.
        if (!range || range->start != requestedOffset || range->end != range->total - 1 ||
            (expectedLength > 0 && expectedLength != range->total - range->start))
            return std::unexpected(APIError::invalidResponse);
        return RangeResponse{range->start, range->total, false};
    }
    case 416: {
        if (requestedOffset <= 0)
            return std::unexpected(APIError::httpStatus(416));
        const auto total = contentRange ? parseUnsatisfiedContentRange(*contentRange) : std::nullopt;
        if (!total)
            return std::unexpected(APIError::invalidResponse);
        if (*total != requestedOffset)
            return std::unexpected(RangeDownloadRecovery::restartFromZero);
        return RangeResponse{requestedOffset, requestedOffset, true};
    }
    default:
        return std::unexpected(APIError::httpStatus(status));
    }
}

std::optional<ContentRange> parseContentRange(QStringView header)
{
    const auto [unit, rest] = rangeSplitFirst(header, u' ');
    if (!rest || unit.toString().toLower() != u"bytes")
        return std::nullopt;
    const auto [range, totalText] = rangeSplitFirst(*rest, u'/');
    if (!totalText)
        return std::nullopt;
    const auto total = rangeDecimal(*totalText);
    if (!total || *total <= 0)
        return std::nullopt;
    // The first "-" splits, so "-5-9" has an empty start and is refused.
    const auto [startText, endText] = rangeSplitFirst(range, u'-');
    if (!endText)
        return std::nullopt;
    const auto start = rangeDecimal(startText);
    const auto end = rangeDecimal(*endText);
    if (!start || !end || *start < 0 || *end < *start || *end >= *total)
        return std::nullopt;
    return ContentRange{*start, *end, *total};
}

std::optional<qint64> parseUnsatisfiedContentRange(QStringView header)
{
    const QString lowered = header.toString().toLower();
    static constexpr QLatin1String prefix("bytes */");
    if (!lowered.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = QStringView(lowered).sliced(prefix.size());
    if (rest.isEmpty())
        return std::nullopt;
    // Signs are refused here, though rangeDecimal() accepts them.
    for (const QChar c : rest) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 total = rest.toLongLong(&ok);
    if (!ok || total <= 0)
        return std::nullopt;
    return total;
}

} // namespace tavlin
