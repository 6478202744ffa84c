#pragma once

#include "content/ScenarioPreferences.h"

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
    ScenarioFilmLength filmLength = ScenarioFilmLength::medium;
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

    bool operator==(const ScenarioDraft &) const = default;
};

} // namespace tavlin
