/*
 * Declares the QML-facing view of the updater: a value struct flowing in, a set of callbacks
 * flowing out, and a QObject between them that adds the language. The updater replaces the values
 * as a whole and never touches single properties. Flags are read straight from those values, while
 * texts combine them with the current locale from the settings. A record of what was last
 * announced lets each property signal only its own changes.
 */
#pragma once

#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/settings/TavlinUpdateCatalog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// A forward declaration is enough here because the header holds only a reference; the source file
// includes the full type.
class TavlinPresentationSettings;

// What the update views show, as the updater last published it.
struct TavlinUpdaterPresentationValues
{
    TavlinUpdateStatusFacts status;
    // While false, the relaunch notice is suppressed whatever the process language is.
    bool enabled = false;
    // No value means the language is unknown, which also suppresses the notice. Otherwise it is a
    // tag such as "ru-RU", of which the first part is compared.
    std::optional<QString> processLanguage;
    bool canCheckForUpdates = false;
    bool hasPendingGeneratorDraft = false;

    // setValues relies on this to drop repeats. Being defaulted, it takes in new fields by itself,
    // provided their types can be compared.
    bool operator==(const TavlinUpdaterPresentationValues &) const = default;
};

// What the update views ask of the updater.
struct TavlinUpdaterActions
{
    // Any of these may be left empty; the matching request then does nothing.
    std::function<void(TavlinPresentationLocale)> checkForUpdates; // after setting the updater's locale
    std::function<void()> discardGeneratorDraft;
    std::function<void()> resumeInstallation;
};

// The updater as the settings screen and the waiting notice see it, in the user's language.
class TavlinUpdaterPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(
        QString languageRelaunchNotice READ languageRelaunchNotice NOTIFY languageRelaunchNoticeChanged)
    Q_PROPERTY(
        bool hasLanguageRelaunchNotice READ hasLanguageRelaunchNotice NOTIFY hasLanguageRelaunchNoticeChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(
        bool hasPendingGeneratorDraft READ hasPendingGeneratorDraft NOTIFY hasPendingGeneratorDraftChanged)
    Q_PROPERTY(bool isWaitingForRelaunch READ isWaitingForRelaunch NOTIFY isWaitingForRelaunchChanged)
    Q_PROPERTY(bool canContinueUpdate READ canContinueUpdate NOTIFY canContinueUpdateChanged)
    Q_PROPERTY(QString checkForUpdatesTitle READ checkForUpdatesTitle NOTIFY checkForUpdatesTitleChanged)
    Q_PROPERTY(QString discardGeneratorDraftTitle READ discardGeneratorDraftTitle NOTIFY
                   discardGeneratorDraftTitleChanged)
    Q_PROPERTY(QString waitingTitle READ waitingTitle NOTIFY waitingTitleChanged)
    Q_PROPERTY(QString continueUpdateTitle READ continueUpdateTitle NOTIFY continueUpdateTitleChanged)

public:
    // settings must outlive this object.
    TavlinUpdaterPresentation(TavlinPresentationSettings &settings, TavlinUpdaterActions actions,
                              QObject *parent = nullptr);

    // Replaces all values at once. A caller that wants to change one field should copy values(),
    // edit the copy and pass it back.
    void setValues(TavlinUpdaterPresentationValues values);
    // The reference shows the live member, so its contents change with the next setValues; copy it
    // to keep a snapshot.
    const TavlinUpdaterPresentationValues &values() const { return m_values; }

    QString statusText() const;
    QString languageRelaunchNotice() const;
    bool hasLanguageRelaunchNotice() const;
    bool canCheckForUpdates() const { return m_values.canCheckForUpdates; }
    bool hasPendingGeneratorDraft() const { return m_values.hasPendingGeneratorDraft; }
    bool isWaitingForRelaunch() const { return m_values.status.isWaitingForRelaunch; }
    // Says only that nothing blocks, so it is also true when no update is waiting. A view that
    // offers to continue needs isWaitingForRelaunch as well.
    bool canContinueUpdate() const { return !m_values.status.hasBlockers(); }
    // This title and the three below depend on the locale alone, so new values leave them
    // unchanged and a language switch is what makes them signal.
    QString checkForUpdatesTitle() const { return catalog().checkForUpdates; }
    QString discardGeneratorDraftTitle() const { return catalog().discardGeneratorDraft; }
    QString waitingTitle() const { return catalog().waitingTitle; }
    QString continueUpdateTitle() const { return catalog().continueUpdate; }

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void discardGeneratorDraft();
    Q_INVOKABLE void resumeInstallation();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // One slot per Q_PROPERTY. A new property needs its getter, its signal, a slot here and a step
    // in publishChanges; without that step its bindings would never be told to read again.
    struct PublishedValues
    {
        PublishedValue<QString> statusText;
        PublishedValue<QString> languageRelaunchNotice;
        PublishedValue<bool> hasLanguageRelaunchNotice;
        PublishedValue<bool> canCheckForUpdates;
        PublishedValue<bool> hasPendingGeneratorDraft;
        PublishedValue<bool> isWaitingForRelaunch;
        PublishedValue<bool> canContinueUpdate;
        PublishedValue<QString> checkForUpdatesTitle;
        PublishedValue<QString> discardGeneratorDraftTitle;
        PublishedValue<QString> waitingTitle;
        PublishedValue<QString> continueUpdateTitle;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void statusTextChanged();
    void languageRelaunchNoticeChanged();
    void hasLanguageRelaunchNoticeChanged();
    void canCheckForUpdatesChanged();
    void hasPendingGeneratorDraftChanged();
    void isWaitingForRelaunchChanged();
    void canContinueUpdateChanged();
    void checkForUpdatesTitleChanged();
    void discardGeneratorDraftTitleChanged();
    void waitingTitleChanged();
    void continueUpdateTitleChanged();

private:
    // Read from the settings each time and not cached, so there is no second copy of the language
    // to keep in step.
    TavlinPresentationLocale locale() const;
    const TavlinUpdateCatalog &catalog() const { return TavlinUpdateCatalog::strings(locale()); }

    TavlinPresentationSettings &m_settings;
    // Fixed at construction; there is no setter to exchange the callbacks later.
    TavlinUpdaterActions m_actions;
    TavlinUpdaterPresentationValues m_values;
};

} // namespace tavlin
