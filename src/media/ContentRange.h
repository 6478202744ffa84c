#pragma once

#include "media/PresignedTransferError.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tavlin {

// "bytes <start>-<end>/<total>" with 0 <= start <= end < total.
struct ContentRange
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 total = 0;

    friend bool operator==(const ContentRange &, const ContentRange &) = default;
};
std::optional<ContentRange> parseContentRange(QStringView header);
// "bytes */<total>" with total above 0: the total.
std::optional<qint64> parseUnsatisfiedContentRange(QStringView header);

// What a reply's status and "Content-Range" allow: the body's first byte and the file's total
// length, or (416 naming the partial file's own length) that the partial file is complete.
struct RangeResponse
{
    qint64 start = 0;
    std::optional<qint64> total;
    bool complete = false;

    friend bool operator==(const RangeResponse &, const RangeResponse &) = default;
};
// expectedLength is the reply's announced body length, -1 when none.
PresignedTransferResult<RangeResponse> validateRangeResponse(int status, std::optional<QString> contentRange,
                                                             qint64 expectedLength, qint64 requestedOffset);

} // namespace tavlin
