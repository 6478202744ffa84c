#pragma once

#include "content/AudioHeardSummary.h"
#include "engine/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The service's summary of one audio file's material. The loosely shaped findings stay untyped
// JSON; the finding readers interpret them when the summary is shown.
struct AudioMaterialSummary
{
    QUuid id;
    QUuid fileID;
    QList<JSONValue> themes;
    QList<JSONValue> motifs;
    QList<JSONValue> standoutMoments;
    std::optional<QList<JSONValue>> shortsCandidates; // absent differs from an empty list
    std::optional<QString> narrativeSpine;
    std::optional<QString> fullSummary;
    std::optional<AudioHeardSummary> heardSummary;
    QList<JSONValue> showVsTellMoments;
    QList<JSONValue> plantPayoffOpportunities;
    QMap<QString, JSONValue> speakerContributions;
    // The material revision for which the heard summary may be shown; never set by a read.
    std::optional<qint64> expectedSourceRevision;

    // Whether there is anything to show: findings, Shorts candidates, a spine, a summary or a
    // heard summary.
    bool hasContent() const
    {
        return !themes.isEmpty() || !motifs.isEmpty() || !standoutMoments.isEmpty()
               || (shortsCandidates && !shortsCandidates->isEmpty()) || (narrativeSpine && !narrativeSpine->isEmpty())
               || (fullSummary && !fullSummary->isEmpty()) || heardSummary.has_value();
    }

    friend bool operator==(const AudioMaterialSummary &, const AudioMaterialSummary &) = default;
};

} // namespace tavlin
