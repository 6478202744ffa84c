#pragma once

#include "content/ScenarioPreferences.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QDateTime>
#include <QLocale>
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

// The text with a word joiner after every dash that stands between two digits, so that a line
// never breaks inside a range ("6–8 min" wraps before "6" or after "8", never after the dash).
QString keepingNumberRangesWhole(const QString &text);

// The medium date pattern of the interface language: "MMM d, yyyy" or "d MMM yyyy 'г.'".
QString mediumDatePattern(TavlinPresentationLocale locale);

// The number and date forms of the interface language (American English or Russian), whatever the
// system's own locale is.
QLocale interfaceFormattingLocale(TavlinPresentationLocale locale);

// A Short candidate's category as the service names it ("hook", "emotional"), in the interface
// language: in Russian the known ones are translated, in the same lower case; any other category,
// and every one in English, reads as received.
QString shortCategoryLabel(const QString &category, TavlinPresentationLocale locale);

} // namespace tavlin
