#pragma once

#include "content/ScenarioPreferences.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavlin {

struct TavlinHomeCatalog;
struct TavlinStudioCatalog;

// Short texts composed at run time in the catalog's language. countPhrase, roleTitle and numberedItemLabel
// are in AudioStoryArcVersionsCatalog.h; localizedPreset and storyPresetTitle are members of the studio
// catalog.

// "Selected" alone, or with a score "Selected, score 42": the score capped at 1, as a whole percentage
// rounded half away from zero; a negative score or one that is not a number reads 0.
QString arcPointAccessibilityLabel(bool selected, std::optional<double> score,
                                   const TavlinVersionsCatalog &strings);

// The question before a story is deleted, with the story's name in typographic quotation marks.
QString deleteConfirmation(const QString &name, const TavlinVersionsCatalog &strings);

// Names and descriptions of the story settings' focus areas and exclusions by key ("personal_vows",
// "legal_formalities"). An unknown key's title is the key with "_" as spaces and every word capitalized;
// its description a general line. The project type matters only to "family_speeches" (celebration).
QString focusAreaTitle(const QString &key, ScenarioProjectType type, const TavlinStudioCatalog &strings);
QString focusAreaDescription(const QString &key, ScenarioProjectType type,
                             const TavlinStudioCatalog &strings);
QString exclusionTitle(const QString &key, const TavlinStudioCatalog &strings);

// How long ago an ISO 8601 internet date-time (with or without fractional seconds) was: whole minutes below
// an hour, whole hours below a day, whole days beyond; a time in the future is 0 minutes ago. Nothing for a
// text that is not such a date-time.
std::optional<QString> relativeAge(const QString &timestamp, const QDateTime &now,
                                   const TavlinHomeCatalog &strings);

} // namespace tavlin
