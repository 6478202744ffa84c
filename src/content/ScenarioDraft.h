#pragma once

#include "content/AudioMaterialSummaryFindings.h"
#include "content/ScenarioPreferences.h"
#include "content/ScenarioTranscriptContext.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace tavlin {

// The editor's generation settings in the compose stage. A default draft is the one the
// composer starts with and returns to when the signed-in user changes. Sets compare as sets.
// Kept by the draft edits: themeEmphasis only has entries for selected themes, and never
// moderate (a theme without an entry is moderate).
struct ScenarioDraft
{
    ScenarioProjectType projectType = ScenarioProjectType::wedding;
    QString directionID = QStringLiteral("family-vows"); // a preset id of projectType
    QString title;                                       // as typed
    QString wishes;                                      // as typed
    // None until the editor chooses one, for material too short to fill any length by itself.
    std::optional<ScenarioFilmLength> filmLength = ScenarioFilmLength::medium;
    ScenarioDensity density = ScenarioDensity::balanced;
    QSet<QString> selectedSpeakers; // empty: every speaker of the transcript
    bool guaranteeSpeakers = false;
    QSet<QString> selectedThemes;
    std::optional<QString> primaryTheme;
    QMap<QString, ScenarioEmphasis> themeEmphasis;
    QSet<QString> selectedMotifs;
    std::optional<QString> pinnedOpening;
    std::optional<QString> pinnedClosing;
    QSet<QString> pinnedInclude;
    QSet<QString> pinnedExclude;
    bool useOnlyManualSelection = false;
    QSet<QString> focusAreas;
    QSet<QString> exclusions;
    ScenarioFocusStrength focusStrength = ScenarioFocusStrength::moderate;

    // Pins the moment as the opening, or unpins it when it already is; a moment is never both
    // the opening and the closing.
    void toggleOpeningPin(const ScenarioStandoutMoment &moment);
    // The same for the closing.
    void toggleClosingPin(const ScenarioStandoutMoment &moment);
    // Keeps the moment out of the film, or lets it back in; a kept-out moment is neither put
    // into the film nor pinned.
    void toggleExcludedMoment(const ScenarioStandoutMoment &moment);
    // Excluding from an empty selection (every speaker) first selects every speaker of the
    // context; including adds the speaker.
    void toggleSpeaker(const QString &speaker, bool exclude,
                       const std::optional<ScenarioTranscriptContext> &context);

    bool operator==(const ScenarioDraft &) const = default;
};

} // namespace tavlin
