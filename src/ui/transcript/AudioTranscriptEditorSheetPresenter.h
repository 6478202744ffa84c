#pragma once

#include "content/AppModelRefreshStates.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptEditorStore.h"
#include "core/PublishedValue.h"
#include "ui/common/StageActionsRef.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/transcript/TranscriptActions.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// What the transcript's editor sheets share over their stage's editor store: the transcript on
// screen, the revision guard, the locale and theme, and the save through the stage's actions that
// asks to close the sheet once the store confirms it. The save runs on after the sheet closes.
class AudioTranscriptEditorSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QColor problemColor READ problemColor CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString staleText READ staleText NOTIFY staleTextChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)

public:
    // What a sheet opens on: the transcript on screen, the revision guard and the locale.
    struct Opening
    {
        std::optional<AudioTranscript> transcript;
        AudioStoryRevisionGuardState revisionGuardState;
        TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    };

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

protected:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed(); a subclass publishes its own properties first.
    virtual void publishChanges();

private:
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<bool> isSaving;
        PublishedValue<QString> staleText;
        PublishedValue<QString> failureText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void themeChanged();
    void isSavingChanged();
    void staleTextChanged();
    void failureTextChanged();
    // The user closed the sheet, or the store confirmed its save; whoever presents it dismisses it.
    void closeRequested();

protected:
    // One sheet's save: its store's, over what is saved, through the actions. A plain function, so
    // that it runs on once the sheet is gone.
    using Save = QCoro::Task<bool> (*)(QPointer<AudioTranscriptEditorStore> store,
                                       std::optional<AudioTranscript> transcript,
                                       AudioStoryRevisionGuardState guard,
                                       StageActionsRef<TranscriptActions> actions);

    AudioTranscriptEditorSheetPresenter(AudioTranscriptEditorStore *store,
                                        StageActionsRef<TranscriptActions> actions, Opening opening,
                                        QObject *parent);

    // The save of a sheet over a `Store`, whose writes go through the actions with `edit`.
    template<class Store, auto edit>
    static QCoro::Task<bool>
    saveThrough(QPointer<AudioTranscriptEditorStore> store, std::optional<AudioTranscript> transcript,
                AudioStoryRevisionGuardState guard, StageActionsRef<TranscriptActions> actions)
    {
        const QPointer<Store> editor(static_cast<Store *>(store.data()));
        if (!editor)
            co_return false;
        const typename Store::Write write = [actions](auto request) {
            return edit(actions, std::move(request));
        };
        co_return co_await editor->save(std::move(transcript), guard, write);
    }

    // How the sheet words the store's notes in a locale.
    virtual QString staleNote(TavlinPresentationLocale locale) const = 0;
    virtual QString failureNote(TavlinPresentationLocale locale, AudioStoryMutationFailure failure) const = 0;

    // Starts the store's save over the transcript on screen; a confirmed save asks to close the sheet.
    void startSave(const char *name, Save save);
    void requestClose() { Q_EMIT closeRequested(); }

    template<class Store> Store *editorStore() const { return static_cast<Store *>(m_store.data()); }
    const AudioStoryRevisionGuardState &revisionGuardState() const { return m_revisionGuardState; }
    TavlinTheme theme() const { return m_theme; }

private:
    QPointer<AudioTranscriptEditorStore> m_store;
    StageActionsRef<TranscriptActions> m_actions;
    std::optional<AudioTranscript> m_transcript;
    AudioStoryRevisionGuardState m_revisionGuardState;
    TavlinPresentationLocale m_locale;
    TavlinTheme m_theme = TavlinTheme::light;
};

// The actions' answer to a sheet's edit; cancelled once the actions are gone.
QCoro::Task<TranscriptEditResult> editTranscriptText(StageActionsRef<TranscriptActions> actions,
                                                     AudioTranscriptTextEditRequest request);
QCoro::Task<TranscriptEditResult> reassignTranscriptSpeaker(StageActionsRef<TranscriptActions> actions,
                                                            AudioTranscriptSpeakerEditRequest request);

} // namespace tavlin
