#pragma once

#include "content/AudioStoryMutationFailure.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The speaker reassignment sheet's texts in one language.
struct AudioTranscriptSpeakerEditorCatalog
{
    QString title;
    QString selectedCount; // followed by the number
    QString modeLabel;
    QString existingSpeaker;
    QString newSpeaker;
    QString namePlaceholder;
    QString pickerLabel;
    QString pickerPrompt;
    QString note;
    QString nameTooLong;
    QString stale;
    QString cancel;
    QString save;
    QString authenticationRequired;
    QString connectionUnavailable;
    QString notConfirmed;
    QString savingUnavailable;

    bool operator==(const AudioTranscriptSpeakerEditorCatalog &) const = default;

    // Empty for a conflict: the store turns stale with it and the stale text shows instead.
    QString failureText(AudioStoryMutationFailure failure) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioTranscriptSpeakerEditorCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
