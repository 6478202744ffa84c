/*
 * Tagged value for the analysis panel, built through one factory per kind so that the fields a
 * kind does not use stay empty.
 */
#pragma once

#include "content/AudioStoryQualityMetadata.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The analysis panel of the selected story version.
struct AudioStoryAnalysisState
{
    enum class Kind { idle, loading, ready, unavailable, unknown };

    Kind kind = Kind::idle;
    // Null while idle.
    QUuid storyID;                                      // every case but idle
    std::optional<AudioStoryAnalysisInsights> insights; // ready only
    QString status;                                     // unknown only: the service's status word

    static AudioStoryAnalysisState idle() { return {}; }
    // The braces fill the fields in declaration order, so reordering the members would break these
    // factories.
    static AudioStoryAnalysisState loading(QUuid storyID) { return {Kind::loading, storyID, {}, {}}; }
    static AudioStoryAnalysisState ready(QUuid storyID, AudioStoryAnalysisInsights insights)
    {
        return {Kind::ready, storyID, std::move(insights), {}};
    }
    static AudioStoryAnalysisState unavailable(QUuid storyID) { return {Kind::unavailable, storyID, {}, {}}; }
    static AudioStoryAnalysisState unknown(QUuid storyID, QString status)
    {
        return {Kind::unknown, storyID, {}, std::move(status)};
    }

    // The story id takes part, so loading(a) and loading(b) differ for two different stories
    // although their kind is the same.
    bool operator==(const AudioStoryAnalysisState &) const = default;
};

} // namespace tavlin
