#pragma once

#include "content/AudioHeardSummary.h"
#include "content/AudioMaterialSummaryFindings.h"
#include "core/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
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
        return !themes.isEmpty() || !motifs.isEmpty() || !standoutMoments.isEmpty() ||
               (shortsCandidates && !shortsCandidates->isEmpty()) ||
               (narrativeSpine && !narrativeSpine->isEmpty()) || (fullSummary && !fullSummary->isEmpty()) ||
               heardSummary.has_value();
    }

    // A copy bound to the material revision the caller trusts. Without a heard summary there is
    // nothing to bind, and the copy keeps the revision it had.
    AudioMaterialSummary withExpectedSourceRevision(std::optional<qint64> revision) const;

    // The recommendation text for the interface language: the heard summary when it passes every
    // check (format 1, the language's locale, the expected revision, two to four complete
    // sentences each resting on distinct, well-formed segment identifiers); otherwise the first
    // two complete sentences of the full summary; otherwise the spine.
    std::optional<QString> heardSummaryText(bool isRussian) const;

    // At most three insights (a moment, a payoff, the one speaker's role), none repeating the
    // spine or one another.
    QList<AudioHeardInsight> heardInsights() const;

    QList<ScenarioThemeFinding> themeFindings() const;
    QStringList motifFindings() const;
    QList<ScenarioStandoutMoment> standoutMomentFindings() const;
    // Absent exactly when the service sent no candidates.
    std::optional<QList<ScenarioShortFinding>> shortFindings() const;

    friend bool operator==(const AudioMaterialSummary &, const AudioMaterialSummary &) = default;
};

} // namespace tavlin
