#pragma once

// The compose stage's own texts in English and Russian, beside the studio's catalog
// (TavlinStudioCatalog).

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The notice over the plan while its last edit is being saved, or once that save went unconfirmed.
QString composePlanNotice(bool saving, TavlinPresentationLocale locale);

} // namespace tavlin
