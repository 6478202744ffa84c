#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The transcript stage's own labels, which no shared catalog carries, in one language.
struct AudioTranscriptStudioStageCopy
{
    QString title;
    QString reviewTitle;
    QString reviewExplanation;
    QString approvedBadge;
    QString namesAndRoles;
    QString reassignSpeaker;
    QString skipBack;
    QString skipForward;
    QString followPlayback;
    QString selectedQuotes; // followed by the count
    QString selectVisible;
    QString cancelSelection;
    QString chooseSpeaker;

    bool operator==(const AudioTranscriptStudioStageCopy &) const = default;

    // The Russian labels for `ru`, the English ones otherwise.
    static const AudioTranscriptStudioStageCopy &copy(TavlinPresentationLocale locale);
};

} // namespace tavlin
