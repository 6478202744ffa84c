#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The texts of the Short sheet and of the Short candidates panel in one language.
struct AudioShortGenerationSheetCatalog
{
    QString title; // also the candidate rows' button
    QString cancel;
    QString generate;
    QString openShort;
    QString targetDuration;
    QString secondsUnit;
    QString durationAccessibilityLabel;
    QString excludeSpeakers;
    QString directionHeading;
    QString directionPlaceholder;
    QString generating;
    QString verifying;
    QString fragmentsPrepared; // followed by the count
    QString cancelNote;
    QString unknownOutcome;
    QString materialChanged;
    QString resultReported;
    QString couldNotComplete;

    bool operator==(const AudioShortGenerationSheetCatalog &) const = default;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioShortGenerationSheetCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
