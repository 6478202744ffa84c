#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The question a dialog asks before Escape or a click beside it throws away what the user typed in it, or
// the changes made in it (an order, a choice) where nothing was typed; or before a running generation is
// stopped.
struct TavlinDiscardChangesCatalog
{
    enum class Subject { typedText, changes, generation };

    QString title;
    QString message;
    QString discard;
    QString keepEditing;

    bool operator==(const TavlinDiscardChangesCatalog &) const = default;

    static const TavlinDiscardChangesCatalog &catalog(TavlinPresentationLocale locale,
                                                      Subject subject = Subject::typedText);
};

} // namespace tavlin
