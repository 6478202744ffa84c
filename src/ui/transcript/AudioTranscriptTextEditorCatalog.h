#pragma once

#include "content/AudioStoryMutationFailure.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The segment text sheet's texts in one language.
struct AudioTranscriptTextEditorCatalog
{
    QString title;
    QString invalidText;
    QString stale;
    QString saving;
    QString cancel;
    QString save;
    QString conflict;
    QString authenticationRequired;
    QString connectionUnavailable;
    QString notConfirmed;
    QString savingUnavailable;

    bool operator==(const AudioTranscriptTextEditorCatalog &) const = default;

    QString failureText(AudioStoryMutationFailure failure) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioTranscriptTextEditorCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
