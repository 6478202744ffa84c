#pragma once

#include "content/AudioSpeakerIdentityStore.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The speaker identity sheet's and rows' texts in one language.
struct AudioSpeakerIdentityCatalog
{
    // Sheet
    QString heading;
    QString close;
    QString intro;
    QString loading;
    QString saving;
    QString reload;
    QString reloadAndDiscard;
    QString noSpeakers;
    QString fieldsToSave; // followed by the count
    QString confirmFieldsToSave;
    QString identify;
    QString identifyHelp;
    QString discard;
    QString save;
    QString retry;
    QString saveHelp;
    QString sourceChanged;
    QString authentication;
    QString connection;
    QString unavailable;
    QString writeInProgress;
    QString guardUnavailable;

    // Rows
    QString speakerPrefix; // followed by the position + 1
    QString changesSelected;
    // A field changed by hand and not yet confirmed, and what to do about it.
    QString changesPending;
    QString confirmPendingChanges;
    QString name;
    QString namePlaceholder;
    QString role;
    QString chooseRole;
    QString aiSuggestion;
    QString suggestionContext;
    QString note;
    QString noteSelected;
    QString notePlaceholder;
    QString confirm;
    QString selected;
    QString confirmed;
    QString confirmName;
    QString confirmRole;
    QString saveNote;
    QString doNotSaveField;
    QString reviewedSaveField;
    QString selectedForSaving;
    QString alreadyConfirmed;
    QString notSelected;
    QString noUnambiguousProposals;
    QString editableProposals;
    QString ambiguousVoice;

    bool operator==(const AudioSpeakerIdentityCatalog &) const = default;

    QString failureText(AudioSpeakerIdentityStore::Failure failure) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioSpeakerIdentityCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
