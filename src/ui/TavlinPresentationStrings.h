#pragma once

#include "ui/TavlinHelpCatalog.h"
#include "ui/TavlinNavigationCatalog.h"
#include "ui/TavlinPresentationLocale.h"
#include "ui/TavlinSettingsCatalog.h"

namespace tavlin {

// The whole interface's string table of one locale.
struct TavlinPresentationStrings
{
    TavlinNavigationCatalog navigation;
    TavlinSettingsCatalog settings;
    TavlinHelpCatalog help;

    bool operator==(const TavlinPresentationStrings &) const = default;

    // Each table is built once, on its first read from any thread, and never changes afterwards.
    static const TavlinPresentationStrings &english();
    static const TavlinPresentationStrings &russian();
    // The Russian table for `ru`, the English one otherwise.
    static const TavlinPresentationStrings &forLocale(TavlinPresentationLocale locale);
    static const TavlinPresentationStrings &strings(TavlinPresentationLocale locale)
    {
        return forLocale(locale);
    }
};

} // namespace tavlin
