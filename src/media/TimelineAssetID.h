#pragma once

#include <QHashFunctions>
#include <QString>

#include <compare>

namespace tavlin {

// The identity of one source file of a timeline: "asset://" and a lower-case version-5 UUID
// when this application made it.
struct TimelineAssetID
{
    QString rawValue;

    bool operator==(const TimelineAssetID &) const = default;
    std::strong_ordering operator<=>(const TimelineAssetID &other) const
    {
        const int order = QString::compare(rawValue, other.rawValue);
        return order < 0   ? std::strong_ordering::less
               : order > 0 ? std::strong_ordering::greater
                           : std::strong_ordering::equal;
    }
};

inline size_t qHash(const TimelineAssetID &id, size_t seed = 0) noexcept
{
    return qHash(id.rawValue, seed);
}

} // namespace tavlin
