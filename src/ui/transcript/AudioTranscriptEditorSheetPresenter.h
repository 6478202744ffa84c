#pragma once

#include "content/AppModelRefreshStates.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptEditorStore.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// What the transcript's editor sheets share over their stage's editor store: the transcript on
// screen, the revision guard, the locale and theme, and the save that closes the sheet once the
// store confirms it.
class AudioTranscriptEditorSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY changed)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY changed)
    Q_PROPERTY(QColor problemColor READ problemColor CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)

public:
    using Close = std::function<void()>;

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
    static QColor problemColor();

    bool isSaving() const;
    QString staleText() const;   // empty unless the store is stale
    QString failureText() const; // empty when stale or without a failure

Q_SIGNALS:
    void changed();

protected:
    using Save = std::function<QCoro::Task<bool>(std::optional<AudioTranscript> transcript,
                                                 AudioStoryRevisionGuardState guard)>;

    AudioTranscriptEditorSheetPresenter(AudioTranscriptEditorStore *store,
                                        std::optional<AudioTranscript> transcript,
                                        AudioStoryRevisionGuardState revisionGuardState,
                                        TavlinPresentationLocale locale, Close close, QObject *parent);

    // The sheet's texts for these two notes, in the sheet's locale.
    virtual QString staleNote() const = 0;
    virtual QString failureNote(AudioStoryMutationFailure failure) const = 0;

    // Starts the store's save over the transcript on screen; a confirmed save closes the sheet.
    void startSave(const char *name, Save save);

    AudioTranscriptEditorStore *editorStore() const { return m_store.data(); }
    const AudioStoryRevisionGuardState &revisionGuardState() const { return m_revisionGuardState; }
    TavlinTheme theme() const { return m_theme; }
    const Close &close() const { return m_close; }

private:
    QPointer<AudioTranscriptEditorStore> m_store;
    std::optional<AudioTranscript> m_transcript;
    AudioStoryRevisionGuardState m_revisionGuardState;
    TavlinPresentationLocale m_locale;
    TavlinTheme m_theme = TavlinTheme::light;
    Close m_close;
};

} // namespace tavlin
