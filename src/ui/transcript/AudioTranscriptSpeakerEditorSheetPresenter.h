#pragma once

#include "content/AudioTranscriptSpeakerEditorStore.h"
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
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY changed)
    Q_PROPERTY(QStringList modeTitles READ modeTitles NOTIFY changed)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY changed)
    Q_PROPERTY(QString pickerLabel READ pickerLabel NOTIFY changed)
    Q_PROPERTY(QStringList speakerChoices READ speakerChoices NOTIFY changed)
    Q_PROPERTY(int speakerIndex READ speakerIndex WRITE setSpeakerIndex NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    Q_PROPERTY(QStringList segmentTexts READ segmentTexts NOTIFY changed)
    Q_PROPERTY(qreal previewHeight READ previewHeight NOTIFY changed)
    Q_PROPERTY(bool useNewName READ useNewName WRITE setUseNewName NOTIFY changed)
    Q_PROPERTY(QString targetSpeaker READ targetSpeaker WRITE setTargetSpeaker NOTIFY changed)
    // A new speaker name was typed: dismissing the sheet would lose it.
    Q_PROPERTY(bool hasTypedName READ hasTypedName NOTIFY changed)
    Q_PROPERTY(bool reassignEnabled READ reassignEnabled NOTIFY changed)
    Q_PROPERTY(QString nameTooLongText READ nameTooLongText NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl cancelControl READ cancelControl NOTIFY changed)
    Q_PROPERTY(tavlin::TextButtonControl saveControl READ saveControl NOTIFY changed)

public:
    AudioTranscriptSpeakerEditorSheetPresenter(AudioTranscriptSpeakerEditorStore *store,
                                               AudioTranscriptSpeakerEditorStore::Write save, Opening opening,
                                               QObject *parent = nullptr);

    static constexpr qreal width = 560;
    static constexpr qreal singlePreviewHeight = 58;
    static constexpr qreal previewHeightForMany = 116;

    QString titleText() const { return texts().title; }
    QString countText() const;
    QString modeLabel() const { return texts().modeLabel; }
    QStringList modeTitles() const { return {texts().existingSpeaker, texts().newSpeaker}; }
    QString namePlaceholder() const { return texts().namePlaceholder; }
    QString pickerLabel() const { return texts().pickerLabel; }
    // The prompt first, then the transcript's used speakers.
    QStringList speakerChoices() const;
    // The picker row of the store's target; -1 when it is none of them.
    int speakerIndex() const;
    void setSpeakerIndex(int index);
    QString noteText() const { return texts().note; }
    QStringList segmentTexts() const;
    qreal previewHeight() const;

    bool useNewName() const { return m_useNewName; }
    bool hasTypedName() const { return m_useNewName && !targetSpeaker().trimmed().isEmpty(); }
    // Each change empties the target.
    void setUseNewName(bool useNewName);
    QString targetSpeaker() const;
    void setTargetSpeaker(const QString &targetSpeaker);
    bool reassignEnabled() const;
    QString nameTooLongText() const; // empty when the name fits
    TextButtonControl cancelControl() const;
    TextButtonControl saveControl() const;

    // Starts the store's save; a confirmed save closes the sheet.
    Q_INVOKABLE void reassign();
    Q_INVOKABLE void cancel();
    // Escape: closes unless a save runs.
    Q_INVOKABLE void escape();

private:
    const AudioTranscriptSpeakerEditorCatalog &texts() const;
    AudioTranscriptSpeakerEditorStore *store() const
    {
        return editorStore<AudioTranscriptSpeakerEditorStore>();
    }
    QStringList speakerNames() const;

    bool m_useNewName = false;
};

} // namespace tavlin
