#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The timeline import's texts in one language.
struct TimelineImportCatalog
{
    QString dropExactlyOne;
    QString chooseSafeTimeline;
    QString chooseTimeline;
    QString chooseAnotherTimeline;
    QString timelineOpenFailed;
    QString mediaFileOpenFailed;
    QString mediaFolderOpenFailed;
    QString timelineDialogTitle;
    QString mediaFileDialogTitle;
    QString mediaFolderDialogTitle;
    QString timelineFilter;
    QString mediaFileFilter;
    QString dismissMessage;

    bool operator==(const TimelineImportCatalog &) const = default;

    // The Russian texts for `ru`, the English ones otherwise; each is built once per process.
    static const TimelineImportCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
