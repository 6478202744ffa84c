// The "Content-Range" reply header of a resumed download on arbitrary texts: no crash, a parsed
// range is a part of the file it names and writes back to the same range, and a ranged reply is
// accepted only where it continues the partial file exactly. The first byte picks the status,
// the next eight the requested offset; the rest is the header.

#include "FuzzRequire.h"
#include "media/ContentRange.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using tavlin::fuzz::require;

QString rangeText(const tavlin::ContentRange &range)
{
    return QStringLiteral("bytes %1-%2/%3").arg(range.start).arg(range.end).arg(range.total);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 9)
        return 0;
    constexpr std::array statuses{200, 206, 416, 204, 301, 500};
    const int status = statuses[data[0] % statuses.size()];
    std::int64_t offset = 0;
    std::memcpy(&offset, data + 1, sizeof offset);
    // Mostly small offsets, so that they meet the header's numbers.
    if (data[0] & 0x80)
        offset %= 4096;
    const QString header =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data + 9), qsizetype(size - 9)));

    const auto range = tavlin::parseContentRange(header);
    if (range) {
        require(range->start >= 0 && range->start <= range->end && range->end < range->total);
        require(tavlin::parseContentRange(rangeText(*range)) == range);
        // Letter case of the unit does not matter.
        require(tavlin::parseContentRange(rangeText(*range).toUpper()) == range);
    }
    const auto total = tavlin::parseUnsatisfiedContentRange(header);
    if (total) {
        require(*total > 0 && !range);
        require(tavlin::parseUnsatisfiedContentRange(QStringLiteral("bytes */%1").arg(*total)) == total);
    }

    for (const qint64 expectedLength : {qint64(-1), range ? range->end - range->start + 1 : qint64(0)}) {
        const auto response = tavlin::validateRangeResponse(status, header, expectedLength, offset);
        if (!response)
            continue;
        switch (status) {
        case 200:
            require(offset <= 0 && response->start == 0 && !response->complete);
            break;
        case 206:
            require(range && response->start == offset && response->total == range->total &&
                    range->end == range->total - 1 && !response->complete);
            break;
        case 416:
            require(offset > 0 && total == offset && response->complete && response->start == offset &&
                    response->total == offset);
            break;
        default:
            require(false);
        }
    }
    return 0;
}
