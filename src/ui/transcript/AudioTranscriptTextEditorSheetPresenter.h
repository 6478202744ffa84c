#pragma once

#include "content/AppModelRefreshStates.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptTextEditorStore.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/transcript/AudioTranscriptTextEditorCatalog.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// What the segment text sheet shows and does, over the stage's editor store.
class AudioTranscriptTextEditorSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the transcript stage")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY changed)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY changed)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY changed)
    Q_PROPERTY(QColor problemColor READ problemColor CONSTANT)
    Q_PROPERTY(QColor saveTint READ saveTint CONSTANT)
    Q_PROPERTY(QColor saveTitleColor READ saveTitleColor CONSTANT)
    Q_PROPERTY(QColor editorBorderColor READ editorBorderColor NOTIFY changed)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString speakerText READ speakerText NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool editorEnabled READ editorEnabled NOTIFY changed)
    Q_PROPERTY(QString invalidText READ invalidText NOTIFY changed)
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString savingText READ savingText NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(QString saveText READ saveText NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    // The text was edited: dismissing the sheet would lose the edit.
    Q_PROPERTY(bool hasTextEdits READ hasTextEdits NOTIFY changed)

public:
    using Close = std::function<void()>;

    static constexpr qreal minimumWidth = 520;
    static constexpr qreal idealWidth = 640;
    static constexpr qreal minimumHeight = 320;
    static constexpr qreal editorMinimumHeight = 180;

    AudioTranscriptTextEditorSheetPresenter(AudioTranscriptTextEditorStore *store,
                                            std::optional<AudioTranscript> transcript,
                                            AudioStoryRevisionGuardState revisionGuardState,
                                            TavlinPresentationLocale locale,
                                            AudioTranscriptTextEditorStore::Write save, Close close,
                                            QObject *parent = nullptr);

    // Passes a changed transcript on to the store.
    void setTranscript(std::optional<AudioTranscript> transcript);
    const std::optional<AudioTranscript> &transcript() const { return m_transcript; }
    void setRevisionGuardState(AudioStoryRevisionGuardState state);
    void setLocale(TavlinPresentationLocale locale);
    TavlinPresentationLocale locale() const { return m_locale; }
    QString localeRawValue() const { return rawValue(m_locale); }
    // Anything but "ru" shows the English texts.
    void setLocaleRawValue(const QString &locale);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    TavlinPaletteColors colors() const;
    static QColor problemColor();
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
    QString staleText() const;   // empty unless the store is stale
    QString failureText() const; // empty when stale or without a failure
    bool isSaving() const;
    QString savingText() const { return texts().saving; }
    QString cancelText() const { return texts().cancel; }
    QString saveText() const { return texts().save; }
    bool saveEnabled() const;
    bool hasTextEdits() const;

    // Starts the store's save; a confirmed save closes the sheet.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();

private:
    const AudioTranscriptTextEditorCatalog &texts() const;

    QPointer<AudioTranscriptTextEditorStore> m_store;
    std::optional<AudioTranscript> m_transcript;
    AudioStoryRevisionGuardState m_revisionGuardState;
    TavlinPresentationLocale m_locale;
    TavlinTheme m_theme = TavlinTheme::light;
    AudioTranscriptTextEditorStore::Write m_save;
    Close m_close;
};

} // namespace tavlin
