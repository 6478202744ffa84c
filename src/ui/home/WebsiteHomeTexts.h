#pragma once

// The home screen's own texts in English and Russian, beside its catalog (TavlinHomeCatalog).

#include "model/WebsiteHomeDashboard.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

#include <optional>

namespace tavlin {

// The feed line of a kind the screen words itself, with "{title}" where the project's title goes;
// none for a kind whose line is the service's own text.
std::optional<QString> homeFeedLineTemplate(WebsiteHomeFeedKind kind, TavlinPresentationLocale locale);

} // namespace tavlin
