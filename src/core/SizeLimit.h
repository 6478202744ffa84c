#pragma once

#include <QtGlobal>

namespace tavlin {

// An input refused for its size: the limit it went over, in bytes.
struct SizeLimitExceeded
{
    qint64 limitBytes = 0;

    bool operator==(const SizeLimitExceeded &) const = default;
};

// A limit as users read it: whole megabytes of 1,048,576 bytes, rounded up.
constexpr qint64 sizeLimitMegabytes(qint64 limitBytes)
{
    return limitBytes <= 0 ? 0 : (limitBytes + 1'048'575) / 1'048'576;
}

} // namespace tavlin
