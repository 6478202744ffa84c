#pragma once

#include "content/AppModelRefreshStates.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptEditorStore.h"
#include "core/PublishedValue.h"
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
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QColor problemColor READ problemColor CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString staleText READ staleText NOTIFY staleTextChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)

public:
    using Close = std::function<void()>;
    // What a sheet opens on: the transcript on screen, the revision guard, the locale, and what
    // closes it.
    struct Opening
    {
        std::optional<AudioTranscript> transcript;
        AudioStoryRevisionGuardState revisionGuardState;
        TavlinPresentationLocale locale = TavlinPresentationLocale::en;
        Close close;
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

protected:
    using Save = std::function<QCoro::Task<bool>(std::optional<AudioTranscript> transcript,
                                                 AudioStoryRevisionGuardState guard)>;
    // What one sheet saves with and how it words the store's notes in a locale.
    struct Editing
    {
        Save save;
        std::function<QString(TavlinPresentationLocale)> staleNote;
        std::function<QString(TavlinPresentationLocale, AudioStoryMutationFailure)> failureNote;
    };

    // The editing of a sheet over `store` whose texts are a `Catalog`: its save sends through
    // `write`, its notes are the catalog's stale and failure texts.
    template<class Catalog, class Store> static Editing editing(Store *store, typename Store::Write write)
    {
        return {[store = QPointer(store), write = std::move(write)](std::optional<AudioTranscript> transcript,
                                                                    AudioStoryRevisionGuardState guard) {
                    return store->save(std::move(transcript), guard, write);
                },
                [](TavlinPresentationLocale locale) { return Catalog::catalog(locale).stale; },
                [](TavlinPresentationLocale locale, AudioStoryMutationFailure failure) {
                    return Catalog::catalog(locale).failureText(failure);
                }};
    }

    AudioTranscriptEditorSheetPresenter(AudioTranscriptEditorStore *store, Editing editing, Opening opening,
                                        QObject *parent);

    // Starts the store's save over the transcript on screen; a confirmed save closes the sheet.
    void startSave(const char *name);

    template<class Store> Store *editorStore() const { return static_cast<Store *>(m_store.data()); }
    const AudioStoryRevisionGuardState &revisionGuardState() const { return m_revisionGuardState; }
    TavlinTheme theme() const { return m_theme; }
    const Close &close() const { return m_close; }

private:
    QPointer<AudioTranscriptEditorStore> m_store;
    std::optional<AudioTranscript> m_transcript;
    AudioStoryRevisionGuardState m_revisionGuardState;
    TavlinPresentationLocale m_locale;
    TavlinTheme m_theme = TavlinTheme::light;
    Editing m_editing;
    Close m_close;
};

} // namespace tavlin
