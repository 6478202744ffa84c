#pragma once

#include "content/AudioBeatCardMetadata.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

#include <optional>

namespace tavlin {

// The label of a beat's role word ("development": "Development"), any case; none for a word the
// card does not show.
std::optional<QString> beatRoleLabel(const QString &word, TavlinPresentationLocale locale);
// The label of a beat's tag word ("wedding_day": "Wedding day"), any case.
std::optional<QString> beatTagLabel(const QString &word, TavlinPresentationLocale locale);

QString warningLabel(AudioBeatCardMetadata::Warning warning, TavlinPresentationLocale locale);

// The chip of the plan role ("opening", "body", "destination") a beat fulfils.
QString planLabel(const QString &role, TavlinPresentationLocale locale);

} // namespace tavlin
