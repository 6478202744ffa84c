/*
 * Exposes the speaker reassignment sheet to QML as bindable properties and a few invokable
 * commands. Reads go from a property to its getter and on to the store, the transcript or the
 * language catalog; writes go through the setters to the store, except for the mode flag, which is
 * kept here. Each notifying property has a twin in PublishedValues that remembers what its
 * bindings last heard, and the publishChanges() override compares the two. The store can be
 * absent, so the getters that need it fall back to empty, zero or disabled values.
 */
#pragma once

#include "content/AudioTranscriptSpeakerEditorStore.h"
#include "core/PublishedValue.h"
#include "ui/common/TextButtonControl.h"
#include "ui/transcript/AudioTranscriptEditorSheetPresenter.h"
#include "ui/transcript/AudioTranscriptSpeakerEditorCatalog.h"

#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// What the speaker reassignment sheet shows and does, over the stage's editor store. The stage
// builds one per presentation, so `useNewName` starts false.
class AudioTranscriptSpeakerEditorSheetPresenter : public tavlin::AudioTranscriptEditorSheetPresenter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the transcript stage")
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY modeLabelChanged)
    Q_PROPERTY(QStringList modeTitles READ modeTitles NOTIFY modeTitlesChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY namePlaceholderChanged)
    Q_PROPERTY(QString pickerLabel READ pickerLabel NOTIFY pickerLabelChanged)
    Q_PROPERTY(QStringList speakerChoices READ speakerChoices NOTIFY speakerChoicesChanged)
    Q_PROPERTY(int speakerIndex READ speakerIndex WRITE setSpeakerIndex NOTIFY speakerIndexChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteTextChanged)
    Q_PROPERTY(QStringList segmentTexts READ segmentTexts NOTIFY segmentTextsChanged)
    Q_PROPERTY(qreal previewHeight READ previewHeight NOTIFY previewHeightChanged)
    Q_PROPERTY(bool useNewName READ useNewName WRITE setUseNewName NOTIFY useNewNameChanged)
    Q_PROPERTY(QString targetSpeaker READ targetSpeaker WRITE setTargetSpeaker NOTIFY targetSpeakerChanged)
    // A new speaker name was typed: dismissing the sheet would lose it.
    Q_PROPERTY(bool hasTypedName READ hasTypedName NOTIFY hasTypedNameChanged)
    Q_PROPERTY(bool reassignEnabled READ reassignEnabled NOTIFY reassignEnabledChanged)
    Q_PROPERTY(QString nameTooLongText READ nameTooLongText NOTIFY nameTooLongTextChanged)
    Q_PROPERTY(tavlin::TextButtonControl cancelControl READ cancelControl NOTIFY cancelControlChanged)
    Q_PROPERTY(tavlin::TextButtonControl saveControl READ saveControl NOTIFY saveControlChanged)

public:
    // Saves through the actions while they are reachable.
    AudioTranscriptSpeakerEditorSheetPresenter(AudioTranscriptSpeakerEditorStore *store,
                                               StageActionsRef<TranscriptActions> actions, Opening opening,
                                               QObject *parent = nullptr);

    static constexpr qreal width = 560;
    // Height of the quote preview when exactly one quote is selected; previewHeight() chooses
    // between this and the next value.
    static constexpr qreal singlePreviewHeight = 58;
    // Twice the single height, used for any other number of quotes, including none.
    static constexpr qreal previewHeightForMany = 116;

    QString titleText() const { return texts().title; }
    QString countText() const;
    QString modeLabel() const { return texts().modeLabel; }
    // The existing speaker comes first and the new one second, the same order as false and true of
    // useNewName.
    QStringList modeTitles() const { return {texts().existingSpeaker, texts().newSpeaker}; }
    QString namePlaceholder() const { return texts().namePlaceholder; }
    QString pickerLabel() const { return texts().pickerLabel; }
    // The prompt first, then the transcript's used speakers.
    QStringList speakerChoices() const;
    // The picker row of the store's target; -1 when it is none of them.
    int speakerIndex() const;
    // Row 0 clears the target and row n picks the nth name. Rows outside the current choices are
    // ignored.
    void setSpeakerIndex(int index);
    QString noteText() const { return texts().note; }
    // The quotes as the store first took them, in its order; empty without a store.
    QStringList segmentTexts() const;
    qreal previewHeight() const;

    bool useNewName() const { return m_useNewName; }
    // A name of spaces alone does not count as typed, and neither does a name picked from the
    // list, because the mode must be "new speaker". With the mode on, "  " gives false and " Ann "
    // gives true.
    bool hasTypedName() const { return m_useNewName && !targetSpeaker().trimmed().isEmpty(); }
    // Each change empties the target.
    void setUseNewName(bool useNewName);
    // Empty both when nothing is chosen and when there is no store.
    QString targetSpeaker() const;
    // Has no effect while a save runs or without a store.
    void setTargetSpeaker(const QString &targetSpeaker);
    // True when the revision guard is available, no save runs, the transcript is not stale, and
    // the target is a valid name that changes the speaker.
    bool reassignEnabled() const;
    QString nameTooLongText() const; // empty when the name fits
    // Disabled during a save, so the sheet is not closed by it before the outcome is known.
    TextButtonControl cancelControl() const;
    TextButtonControl saveControl() const;

    // Starts the store's save; a confirmed save closes the sheet.
    Q_INVOKABLE void reassign();
    // Does the same as pressing the control from cancelControl().
    Q_INVOKABLE void cancel();
    // Escape: closes unless a save runs.
    Q_INVOKABLE void escape();

private:
    // The catalog for the current locale, looked up on each call; do not keep a copy across a
    // change of language.
    const AudioTranscriptSpeakerEditorCatalog &texts() const;
    // Recovers the concrete store type from the base class, which handles editor stores in
    // general. The result can be null, so test it before use.
    AudioTranscriptSpeakerEditorStore *store() const
    {
        return editorStore<AudioTranscriptSpeakerEditorStore>();
    }
    QStringList speakerNames() const;
    // The base class asks for these two notes and passes the locale; they supply the wording that
    // is particular to this sheet.
    QString staleNote(TavlinPresentationLocale locale) const override;
    QString failureNote(TavlinPresentationLocale locale, AudioStoryMutationFailure failure) const override;

    // False means picking an existing speaker, true typing a new one. Change it through
    // setUseNewName(), which also empties the target and publishes.
    bool m_useNewName = false;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges() override;
    // One field for each property with a notify signal declared in this class. The field types
    // match the getters, since publishChanges() hands the getter's result straight to update().
    struct PublishedValues
    {
        PublishedValue<QString> titleText;
        PublishedValue<QString> countText;
        PublishedValue<QString> modeLabel;
        PublishedValue<QStringList> modeTitles;
        PublishedValue<QString> namePlaceholder;
        PublishedValue<QString> pickerLabel;
        PublishedValue<QStringList> speakerChoices;
        PublishedValue<int> speakerIndex;
        PublishedValue<QString> noteText;
        PublishedValue<QStringList> segmentTexts;
        PublishedValue<qreal> previewHeight;
        PublishedValue<bool> useNewName;
        PublishedValue<QString> targetSpeaker;
        PublishedValue<bool> hasTypedName;
        PublishedValue<bool> reassignEnabled;
        PublishedValue<QString> nameTooLongText;
        PublishedValue<tavlin::TextButtonControl> cancelControl;
        PublishedValue<tavlin::TextButtonControl> saveControl;
    };
    // What the bindings last heard, not the current state: getters never read it, and only
    // publishChanges() updates it.
    PublishedValues m_published;

Q_SIGNALS:
    // Emitted from publishChanges() once the matching value differs; a setter that emitted one
    // directly would leave m_published behind.
    void titleTextChanged();
    void countTextChanged();
    void modeLabelChanged();
    void modeTitlesChanged();
    void namePlaceholderChanged();
    void pickerLabelChanged();
    void speakerChoicesChanged();
    void speakerIndexChanged();
    void noteTextChanged();
    void segmentTextsChanged();
    void previewHeightChanged();
    void useNewNameChanged();
    void targetSpeakerChanged();
    void hasTypedNameChanged();
    void reassignEnabledChanged();
    void nameTooLongTextChanged();
    void cancelControlChanged();
    void saveControlChanged();
};

} // namespace tavlin
