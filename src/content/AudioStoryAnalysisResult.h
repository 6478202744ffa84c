#pragma once

#include "content/AudioStoryQualityMetadata.h"

#include <QString>

namespace tavlin {

// What one analysis read yields: ready with insights, an unknown status word (already made safe
// to show), or unavailable.
struct AudioStoryAnalysisResult
{
    enum class Kind { ready, unknown, unavailable };

    Kind kind = Kind::unavailable;
    AudioStoryAnalysisInsights insights; // ready only
    QString status;                      // unknown only

    static AudioStoryAnalysisResult ready(AudioStoryAnalysisInsights insights)
    {
        return {Kind::ready, std::move(insights), {}};
    }
    static AudioStoryAnalysisResult unknown(QString status) { return {Kind::unknown, {}, std::move(status)}; }
    static AudioStoryAnalysisResult unavailable() { return {}; }

    bool operator==(const AudioStoryAnalysisResult &) const = default;
};

} // namespace tavlin
