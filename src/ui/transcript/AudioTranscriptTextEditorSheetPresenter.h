#pragma once

#include "content/AudioTranscriptTextEditorStore.h"
#include "core/PublishedValue.h"
#include "ui/transcript/AudioTranscriptEditorSheetPresenter.h"
#include "ui/transcript/AudioTranscriptTextEditorCatalog.h"

#include <QColor>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// What the segment text sheet shows and does, over the stage's editor store.
class AudioTranscriptTextEditorSheetPresenter : public tavlin::AudioTranscriptEditorSheetPresenter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the transcript stage")
    Q_PROPERTY(QColor saveTint READ saveTint CONSTANT)
    Q_PROPERTY(QColor saveTitleColor READ saveTitleColor CONSTANT)
    Q_PROPERTY(QColor editorBorderColor READ editorBorderColor NOTIFY editorBorderColorChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString speakerText READ speakerText NOTIFY speakerTextChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool editorEnabled READ editorEnabled NOTIFY editorEnabledChanged)
    Q_PROPERTY(QString invalidText READ invalidText NOTIFY invalidTextChanged)
    Q_PROPERTY(QString savingText READ savingText NOTIFY savingTextChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY cancelTextChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY saveTextChanged)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY saveEnabledChanged)
    // The text was edited: dismissing the sheet would lose the edit.
    Q_PROPERTY(bool hasTextEdits READ hasTextEdits NOTIFY hasTextEditsChanged)

public:
    static constexpr qreal minimumWidth = 520;
    static constexpr qreal idealWidth = 640;
    static constexpr qreal minimumHeight = 320;
    static constexpr qreal editorMinimumHeight = 180;

    // Saves through the actions while they are reachable.
    AudioTranscriptTextEditorSheetPresenter(AudioTranscriptTextEditorStore *store,
                                            StageActionsRef<TranscriptActions> actions, Opening opening,
                                            QObject *parent = nullptr);

    static QColor saveTint();
    // The Save title's colour on that tint.
    static QColor saveTitleColor();
    // The secondary text colour at 30 % opacity.
    QColor editorBorderColor() const;

    QString titleText() const { return texts().title; }
    QString speakerText() const; // empty when the segment has no speaker
    QString text() const;
    void setText(const QString &text);
    bool editorEnabled() const;
    QString invalidText() const; // empty while the text is valid
    QString savingText() const { return texts().saving; }
    QString cancelText() const { return texts().cancel; }
    QString saveText() const { return texts().save; }
    bool saveEnabled() const;
    bool hasTextEdits() const;

    // Starts the store's save; a confirmed save closes the sheet.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

private:
    const AudioTranscriptTextEditorCatalog &texts() const;
    AudioTranscriptTextEditorStore *store() const { return editorStore<AudioTranscriptTextEditorStore>(); }
    QString staleNote(TavlinPresentationLocale locale) const override;
    QString failureNote(TavlinPresentationLocale locale, AudioStoryMutationFailure failure) const override;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges() override;
    struct PublishedValues
    {
        PublishedValue<QColor> editorBorderColor;
        PublishedValue<QString> titleText;
        PublishedValue<QString> speakerText;
        PublishedValue<QString> text;
        PublishedValue<bool> editorEnabled;
        PublishedValue<QString> invalidText;
        PublishedValue<QString> savingText;
        PublishedValue<QString> cancelText;
        PublishedValue<QString> saveText;
        PublishedValue<bool> saveEnabled;
        PublishedValue<bool> hasTextEdits;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void editorBorderColorChanged();
    void titleTextChanged();
    void speakerTextChanged();
    void textChanged();
    void editorEnabledChanged();
    void invalidTextChanged();
    void savingTextChanged();
    void cancelTextChanged();
    void saveTextChanged();
    void saveEnabledChanged();
    void hasTextEditsChanged();
};

} // namespace tavlin
