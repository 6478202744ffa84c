#pragma once

#include "content/AudioSpeakerIdentity.h"
#include "core/JSONValue.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// A voice label the transcription made up ("speaker_3", "SPEAKER-12"): the prefix in any case,
// then "_" or "-", then one or more numerals of any script.
bool isGenericSpeakerLabel(const QString &label);

// The display name, else the voice label, trimmed; "Speaker <position + 1>" when that is blank
// or a generic label. A blank display name does not fall back to the label.
QString speakerTitle(qsizetype position, const AudioSpeakerIdentity &speaker,
                     TavlinPresentationLocale locale);

// The text under key of an object: a string as it is (also empty), or the strings of an array
// joined with " · " when that join is not empty.
std::optional<QString> jsonText(const JSONValue &value, const QString &key);

// The draft's name as the name field shows it: empty while it is the generic voice label.
QString speakerIdentityShownName(const AudioSpeakerIdentity &speaker, const AudioSpeakerIdentityDraft &draft);

// Whether role is the code of one of the envelope's options.
bool speakerIdentityRoleIsKnown(const AudioSpeakerIdentityEnvelope &envelope, const QString &role);

// The labels of proposals' maps that no proposal was made for, each once, in text order.
QStringList ambiguousSpeakerVoices(const AudioSpeakerIdentityProposals &proposals);

// One review toggle of a row (name, role or note): its mark and what assistive tools read.
struct AudioSpeakerIdentityReviewToggle
{
    Q_GADGET
    QML_VALUE_TYPE(speakerIdentityReviewToggle)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(QString probeIdentifier MEMBER probeIdentifier CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool alreadyConfirmed MEMBER alreadyConfirmed CONSTANT)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled CONSTANT)
    Q_PROPERTY(bool pending MEMBER pending CONSTANT)
    Q_PROPERTY(QString markSymbol MEMBER markSymbol CONSTANT)
    Q_PROPERTY(QString markText MEMBER markText CONSTANT)
    Q_PROPERTY(QString helpText MEMBER helpText CONSTANT)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel CONSTANT)
    Q_PROPERTY(QString accessibilityValue MEMBER accessibilityValue CONSTANT)
    Q_PROPERTY(QString probeLabel MEMBER probeLabel CONSTANT)

public:
    enum class Field { name, role, note };

    QString identifier;      // "audio-speaker-identity-confirm-name-<ID>"
    QString probeIdentifier; // the same in every row: "audio-speaker-identity-confirm-name-frame"
    bool selected = false;
    bool alreadyConfirmed = false;
    bool isEnabled = true; // the toggle's own rule; the sheet disables whole rows besides
    // The field was changed by hand and is not selected for saving: Save leaves it out.
    bool pending = false;
    QString markSymbol; // "checkmark.circle.fill", "checkmark" or empty
    QString markText;
    QString helpText;
    QString accessibilityLabel;
    QString accessibilityValue;
    QString probeLabel; // "selected", "unselected" or "disabled"

    bool operator==(const AudioSpeakerIdentityReviewToggle &) const = default;

    static AudioSpeakerIdentityReviewToggle make(Field field, const AudioSpeakerIdentity &speaker,
                                                 const AudioSpeakerIdentityDraft &draft, bool roleIsKnown,
                                                 bool canEdit, TavlinPresentationLocale locale);
};

// Everything one speaker row shows.
struct AudioSpeakerIdentityRow
{
    QUuid speakerID;
    QString idText; // upper-case, hyphenated, no braces
    qsizetype position = 0;
    QString numberText;
    QString title;
    QString shownName;
    bool roleIsKnown = false;
    AudioSpeakerIdentityDraft draft;
    bool changesSelected = false;
    bool changesPending = false; // a toggle of the row is pending
    QStringList roleTitles;      // "Choose a role" first while the role is not known
    QStringList roleCodes;       // parallel to roleTitles; the placeholder stands for the draft's role
    int roleIndex = 0;
    AudioSpeakerIdentityReviewToggle nameToggle;
    AudioSpeakerIdentityReviewToggle roleToggle;
    AudioSpeakerIdentityReviewToggle noteToggle;
    bool hasSuggestion = false;
    std::optional<QString> suggestionContext;
    QString noteTitle;

    bool operator==(const AudioSpeakerIdentityRow &) const = default;

    static AudioSpeakerIdentityRow make(qsizetype position, const AudioSpeakerIdentity &speaker,
                                        const AudioSpeakerIdentityDraft &draft,
                                        const AudioSpeakerIdentityEnvelope &envelope,
                                        const AudioSpeakerIdentityProposals *proposals, bool canEdit,
                                        TavlinPresentationLocale locale);
};

// One line of the proposal notes; notices are drawn in orange.
struct AudioSpeakerIdentityNoteLine
{
    QString text;
    bool isNotice = false;

    bool operator==(const AudioSpeakerIdentityNoteLine &) const = default;
};

// One entry of the proposal notes (an ambiguous voice or a warning); empty entries are dropped.
struct AudioSpeakerIdentityNoteEntry
{
    QString identity; // the voice label, or "warning-<position>"
    QList<AudioSpeakerIdentityNoteLine> lines;

    bool operator==(const AudioSpeakerIdentityNoteEntry &) const = default;
};

// The notes above the rows while proposals are held.
struct AudioSpeakerIdentityProposalNotes
{
    QString intro;
    QList<AudioSpeakerIdentityNoteEntry> entries;

    bool operator==(const AudioSpeakerIdentityProposalNotes &) const = default;

    static AudioSpeakerIdentityProposalNotes make(const AudioSpeakerIdentityProposals &proposals,
                                                  const AudioSpeakerIdentityEnvelope &envelope,
                                                  TavlinPresentationLocale locale);
    // [{identity, lines: [{text, isNotice}]}] for the view.
    QVariantList entriesForView() const;
};

} // namespace tavlin
