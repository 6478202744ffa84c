#pragma once

#include "content/AppModelRefreshStates.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptSpeakerEditorStore.h"
#include "ui/common/WebsiteSettingsActionControl.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/transcript/AudioTranscriptSpeakerEditorCatalog.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// What the speaker reassignment sheet shows and does, over the stage's editor store. The stage
// builds one per presentation, so `useNewName` starts false.
class AudioTranscriptSpeakerEditorSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the transcript stage")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY changed)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY changed)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY changed)
    Q_PROPERTY(QColor problemColor READ problemColor CONSTANT)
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
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool reassignEnabled READ reassignEnabled NOTIFY changed)
    Q_PROPERTY(QString nameTooLongText READ nameTooLongText NOTIFY changed)
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(tavlin::WebsiteSettingsActionControl cancelControl READ cancelControl NOTIFY changed)
    Q_PROPERTY(tavlin::WebsiteSettingsActionControl saveControl READ saveControl NOTIFY changed)

public:
    using Close = std::function<void()>;

    static constexpr qreal width = 560;
    static constexpr qreal singlePreviewHeight = 58;
    static constexpr qreal previewHeightForMany = 116;

    AudioTranscriptSpeakerEditorSheetPresenter(AudioTranscriptSpeakerEditorStore *store,
                                               std::optional<AudioTranscript> transcript,
                                               AudioStoryRevisionGuardState revisionGuardState,
                                               TavlinPresentationLocale locale,
                                               AudioTranscriptSpeakerEditorStore::Write save, Close close,
                                               QObject *parent = nullptr);

    // Passes a changed transcript on to the store.
    void setTranscript(std::optional<AudioTranscript> transcript);
    const std::optional<AudioTranscript> &transcript() const { return m_transcript; }
    void setRevisionGuardState(AudioStoryRevisionGuardState state);
    void setLocale(TavlinPresentationLocale locale);
    TavlinPresentationLocale locale() const { return m_locale; }
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    TavlinPaletteColors colors() const;
    static QColor problemColor();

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
    bool isSaving() const;
    bool reassignEnabled() const;
    QString nameTooLongText() const; // empty when the name fits
    QString staleText() const;       // empty unless the store is stale
    QString failureText() const;     // empty when stale, without a failure, or for a conflict
    WebsiteSettingsActionControl cancelControl() const;
    WebsiteSettingsActionControl saveControl() const;

    // Starts the store's save; a confirmed save closes the sheet.
    Q_INVOKABLE void reassign();
    Q_INVOKABLE void cancel();
    // Escape: closes unless a save runs.
    Q_INVOKABLE void escape();

Q_SIGNALS:
    void changed();

private:
    const AudioTranscriptSpeakerEditorCatalog &texts() const;
    QStringList speakerNames() const;

    QPointer<AudioTranscriptSpeakerEditorStore> m_store;
    std::optional<AudioTranscript> m_transcript;
    AudioStoryRevisionGuardState m_revisionGuardState;
    TavlinPresentationLocale m_locale;
    TavlinTheme m_theme = TavlinTheme::light;
    AudioTranscriptSpeakerEditorStore::Write m_save;
    Close m_close;
    bool m_useNewName = false;
};

} // namespace tavlin
