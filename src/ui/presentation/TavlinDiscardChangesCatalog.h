#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The question a dialog asks before Escape or a click beside it throws away what the user typed in it.
struct TavlinDiscardChangesCatalog
{
    QString title;
    QString message;
    QString discard;
    QString keepEditing;

    bool operator==(const TavlinDiscardChangesCatalog &) const = default;

    static const TavlinDiscardChangesCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
