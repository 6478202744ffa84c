#pragma once

#include "ui/presentation/TavlinExportCatalog.h"
#include "ui/presentation/TavlinHelpCatalog.h"
#include "ui/presentation/TavlinHomeCatalog.h"
#include "ui/presentation/TavlinMaterialsCatalog.h"
#include "ui/presentation/TavlinNavigationCatalog.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinProjectCreationCatalog.h"
#include "ui/presentation/TavlinSettingsCatalog.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinTranscriptCatalog.h"
#include "ui/presentation/TavlinVersionsCatalog.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"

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
