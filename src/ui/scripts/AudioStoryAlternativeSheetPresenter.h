#pragma once

#include "content/AppModelRefreshStates.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryAlternativeStore.h"
#include "content/AudioStoryDetail.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryAlternativeCatalog.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// A time in the file's audio as whole minutes and two-digit seconds ("62:05"), rounded to the
// nearest second with halves away from zero; "—" for a value that is not finite, rounds below
// zero or does not fit a signed 64-bit integer.
QString alternativeTimeText(double seconds);

// What the alternative quote sheet shows and does, over the scripts stage's store. The stage
// builds one per presentation, after begin() on the store, and resets the store when the sheet
// goes away.
class AudioStoryAlternativeSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString beatText READ beatText NOTIFY beatTextChanged)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY descriptionTextChanged)
    Q_PROPERTY(QString hintPlaceholder READ hintPlaceholder NOTIFY hintPlaceholderChanged)
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)
    Q_PROPERTY(bool hintEditable READ hintEditable NOTIFY hintEditableChanged)
    // A hint is typed: closing the sheet would lose it.
    Q_PROPERTY(bool hasTypedHint READ hasTypedHint NOTIFY hasTypedHintChanged)
    Q_PROPERTY(QString findText READ findText NOTIFY findTextChanged)
    Q_PROPERTY(bool findEnabled READ findEnabled NOTIFY findEnabledChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(QString searchingText READ searchingText NOTIFY searchingTextChanged)
    Q_PROPERTY(bool hasCandidate READ hasCandidate NOTIFY hasCandidateChanged)
    Q_PROPERTY(QString speakerText READ speakerText NOTIFY speakerTextChanged)
    Q_PROPERTY(QString timeRangeText READ timeRangeText NOTIFY timeRangeTextChanged)
    Q_PROPERTY(QString candidateText READ candidateText NOTIFY candidateTextChanged)
    Q_PROPERTY(QString explanationText READ explanationText NOTIFY explanationTextChanged)
    Q_PROPERTY(QString replaceText READ replaceText NOTIFY replaceTextChanged)
    Q_PROPERTY(bool replaceEnabled READ replaceEnabled NOTIFY replaceEnabledChanged)
    Q_PROPERTY(QString staleText READ staleText NOTIFY staleTextChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    Q_PROPERTY(QString closeText READ closeText NOTIFY closeTextChanged)

public:
    // Closing, by the user or once the replacement is written, is asked of the stage: closeRequested().
    AudioStoryAlternativeSheetPresenter(AudioStoryAlternativeStore *store, AudioStoryDetail story,
                                        TavlinPresentationLocale locale,
                                        AudioStoryRevisionGuardState revisionGuardState,
                                        AudioStoryAlternativeStore::Search search,
                                        AudioStoryAlternativeStore::Write mutate, QObject *parent = nullptr);

    // The version on screen; a change is passed on to the store.
    void setStory(AudioStoryDetail story);
    const AudioStoryDetail &story() const { return m_story; }
    void setRevisionGuardState(AudioStoryRevisionGuardState state);
    void setLocale(TavlinPresentationLocale locale);
    TavlinPresentationLocale locale() const { return m_locale; }
    // Who the candidate's speaker label stands for; the sheet names her by it.
    void setSpeakerNames(AudioSpeakerNames names);
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    static QColor accentColor();

    QString titleText() const { return texts().title; }
    QString beatText() const; // empty when the store's beat is not in the version on screen
    QString descriptionText() const { return texts().description; }
    QString hintPlaceholder() const { return texts().hintPlaceholder; }
    QString hint() const;
    void setHint(const QString &hint);
    bool hintEditable() const;
    bool hasTypedHint() const { return !hint().trimmed().isEmpty(); }
    QString findText() const { return texts().find; }
    bool findEnabled() const;
    bool isSearching() const;
    QString searchingText() const { return texts().searching; }
    bool hasCandidate() const;
    QString speakerText() const;
    QString timeRangeText() const;
    QString candidateText() const;
    QString explanationText() const;
    QString replaceText() const { return texts().replace; }
    bool replaceEnabled() const { return findEnabled(); }
    QString staleText() const;   // empty unless the store is stale
    QString failureText() const; // empty when stale or without a failure
    QString closeText() const { return texts().close; }

    Q_INVOKABLE void find();
    // A committed replacement closes the sheet.
    Q_INVOKABLE void replace();
    Q_INVOKABLE void close();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> titleText;
        PublishedValue<QString> beatText;
        PublishedValue<QString> descriptionText;
        PublishedValue<QString> hintPlaceholder;
        PublishedValue<QString> hint;
        PublishedValue<bool> hintEditable;
        PublishedValue<bool> hasTypedHint;
        PublishedValue<QString> findText;
        PublishedValue<bool> findEnabled;
        PublishedValue<bool> isSearching;
        PublishedValue<QString> searchingText;
        PublishedValue<bool> hasCandidate;
        PublishedValue<QString> speakerText;
        PublishedValue<QString> timeRangeText;
        PublishedValue<QString> candidateText;
        PublishedValue<QString> explanationText;
        PublishedValue<QString> replaceText;
        PublishedValue<bool> replaceEnabled;
        PublishedValue<QString> staleText;
        PublishedValue<QString> failureText;
        PublishedValue<QString> closeText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void closeRequested();
    void localeChanged();
    void titleTextChanged();
    void beatTextChanged();
    void descriptionTextChanged();
    void hintPlaceholderChanged();
    void hintChanged();
    void hintEditableChanged();
    void hasTypedHintChanged();
    void findTextChanged();
    void findEnabledChanged();
    void isSearchingChanged();
    void searchingTextChanged();
    void hasCandidateChanged();
    void speakerTextChanged();
    void timeRangeTextChanged();
    void candidateTextChanged();
    void explanationTextChanged();
    void replaceTextChanged();
    void replaceEnabledChanged();
    void staleTextChanged();
    void failureTextChanged();
    void closeTextChanged();

private:
    const AudioStoryAlternativeCatalog &texts() const;

    QPointer<AudioStoryAlternativeStore> m_store;
    AudioStoryDetail m_story;
    TavlinPresentationLocale m_locale;
    AudioSpeakerNames m_speakerNames;
    AudioStoryRevisionGuardState m_revisionGuardState;
    AudioStoryAlternativeStore::Search m_search;
    AudioStoryAlternativeStore::Write m_mutate;
};

} // namespace tavlin
