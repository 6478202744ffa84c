#pragma once

#include "content/AudioStoryMutationFailure.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The alternative quote sheet's texts in one language.
struct AudioStoryAlternativeCatalog
{
    QString title;
    QString description;
    QString hintPlaceholder;
    QString find;
    QString searching;
    QString replace;
    QString stale;
    QString close;
    QString refreshFirst; // the guard did not allow the write, or it was cancelled
    QString conflict;
    QString authenticationRequired;
    QString connectionUnavailable;
    QString rejected;
    QString noAlternative; // the search found no other quote; nothing was written

    bool operator==(const AudioStoryAlternativeCatalog &) const = default;

    QString failureText(AudioStoryMutationFailure failure) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioStoryAlternativeCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
