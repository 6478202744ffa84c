#pragma once

#include "ui/TavlinNavigationCatalog.h"
#include "ui/TavlinPresentationLocale.h"

namespace tavlin {

// The whole interface's string table of one locale.
struct TavlinPresentationStrings
{
    TavlinNavigationCatalog navigation;

    bool operator==(const TavlinPresentationStrings &) const = default;

    // The Russian table for `ru`, the English one otherwise; each is built once per process.
    static const TavlinPresentationStrings &strings(TavlinPresentationLocale locale);
};

} // namespace tavlin
