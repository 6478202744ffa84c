#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/settings/TavlinUpdateCatalog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class TavlinPresentationSettings;

// What the update views show, as the updater last published it.
struct TavlinUpdaterPresentationValues
{
    TavlinUpdateStatusFacts status;
    bool enabled = false;
    std::optional<QString> processLanguage;
    bool canCheckForUpdates = false;
    bool hasPendingGeneratorDraft = false;

    bool operator==(const TavlinUpdaterPresentationValues &) const = default;
};

// What the update views ask of the updater.
struct TavlinUpdaterActions
{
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
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString languageRelaunchNotice READ languageRelaunchNotice NOTIFY changed)
    Q_PROPERTY(bool hasLanguageRelaunchNotice READ hasLanguageRelaunchNotice NOTIFY changed)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY changed)
    Q_PROPERTY(bool hasPendingGeneratorDraft READ hasPendingGeneratorDraft NOTIFY changed)
    Q_PROPERTY(bool isWaitingForRelaunch READ isWaitingForRelaunch NOTIFY changed)
    Q_PROPERTY(bool canContinueUpdate READ canContinueUpdate NOTIFY changed)
    Q_PROPERTY(QString checkForUpdatesTitle READ checkForUpdatesTitle NOTIFY changed)
    Q_PROPERTY(QString discardGeneratorDraftTitle READ discardGeneratorDraftTitle NOTIFY changed)
    Q_PROPERTY(QString waitingTitle READ waitingTitle NOTIFY changed)
    Q_PROPERTY(QString continueUpdateTitle READ continueUpdateTitle NOTIFY changed)

public:
    // settings must outlive this object.
    TavlinUpdaterPresentation(TavlinPresentationSettings &settings, TavlinUpdaterActions actions,
                              QObject *parent = nullptr);

    void setValues(TavlinUpdaterPresentationValues values);
    const TavlinUpdaterPresentationValues &values() const { return m_values; }

    QString statusText() const;
    QString languageRelaunchNotice() const;
    bool hasLanguageRelaunchNotice() const;
    bool canCheckForUpdates() const { return m_values.canCheckForUpdates; }
    bool hasPendingGeneratorDraft() const { return m_values.hasPendingGeneratorDraft; }
    bool isWaitingForRelaunch() const { return m_values.status.isWaitingForRelaunch; }
    bool canContinueUpdate() const { return !m_values.status.hasBlockers(); }
    QString checkForUpdatesTitle() const { return catalog().checkForUpdates; }
    QString discardGeneratorDraftTitle() const { return catalog().discardGeneratorDraft; }
    QString waitingTitle() const { return catalog().waitingTitle; }
    QString continueUpdateTitle() const { return catalog().continueUpdate; }

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void discardGeneratorDraft();
    Q_INVOKABLE void resumeInstallation();

Q_SIGNALS:
    void changed();

private:
    TavlinPresentationLocale locale() const;
    const TavlinUpdateCatalog &catalog() const { return TavlinUpdateCatalog::strings(locale()); }

    TavlinPresentationSettings &m_settings;
    TavlinUpdaterActions m_actions;
    TavlinUpdaterPresentationValues m_values;
};

} // namespace tavlin
