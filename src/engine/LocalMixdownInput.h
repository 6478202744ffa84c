#pragma once

#include "engine/MixdownClipLevel.h"

#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace tavlin {

// One clip as the engine gets it: the clip with its asset resolved to a file.
struct LocalMixdownInput
{
    QUrl sourceURL; // file URL
    qint64 startMilliseconds = 0;
    qint64 offsetMilliseconds = 0;
    qint64 durationMilliseconds = 0;
    std::optional<qint64> sourceChannel;
    std::optional<qint64> sourceDurationMilliseconds{}; // when the clip plays its source faster or slower
    MixdownClipLevel level{};

    bool operator==(const LocalMixdownInput &) const = default;
};

} // namespace tavlin
