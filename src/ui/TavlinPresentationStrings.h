#pragma once

#include "ui/TavlinExportCatalog.h"
#include "ui/TavlinHelpCatalog.h"
#include "ui/TavlinHomeCatalog.h"
#include "ui/TavlinMaterialsCatalog.h"
#include "ui/TavlinNavigationCatalog.h"
#include "ui/TavlinPresentationLocale.h"
#include "ui/TavlinProjectCreationCatalog.h"
#include "ui/TavlinSettingsCatalog.h"
#include "ui/TavlinStudioCatalog.h"
#include "ui/TavlinTranscriptCatalog.h"
#include "ui/TavlinVersionsCatalog.h"
#include "ui/TavlinWorkspaceCatalog.h"

namespace tavlin {

// The whole interface's string table of one locale.
struct TavlinPresentationStrings
{
    TavlinNavigationCatalog navigation;
    TavlinSettingsCatalog settings;
    TavlinHelpCatalog help;
    TavlinHomeCatalog home;
    TavlinProjectCreationCatalog projectCreation;
    TavlinWorkspaceCatalog workspace;
    TavlinMaterialsCatalog materials;
    TavlinTranscriptCatalog transcript;
    TavlinStudioCatalog studio;
    TavlinVersionsCatalog versions;
    TavlinExportCatalog export_;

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
