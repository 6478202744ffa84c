#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class TavlinPresentationSettings;

// The commands that the focused part of the window offers to the menus; none: not offered.
struct ProjectCreationCommand
{
    bool isEnabled = false;
    std::function<void()> action;
};

struct TimelineImportCommand
{
    bool isEnabled = false;
    std::function<void()> action;
};

struct WebsiteSettingsCommand
{
    QString title;
    bool isEnabled = false;
    std::function<void()> action;
};

// What the menus need of the updater.
struct TavlinUpdaterCommandHooks
{
    std::function<bool()> canCheckForUpdates;
    std::function<void(TavlinPresentationLocale)> checkForUpdates;
};

// The settings label of the locale followed by "…".
QString settingsCommandTitle(bool isRussian);

// The application's menu commands: titles in the persisted locale, enabled states and actions
// read from the commands the window currently offers.
class TavlinAppCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString aboutTitle READ aboutTitle NOTIFY changed)
    Q_PROPERTY(QString checkForUpdatesTitle READ checkForUpdatesTitle NOTIFY changed)
    Q_PROPERTY(QString settingsTitle READ settingsTitle NOTIFY changed)
    Q_PROPERTY(QString newProjectTitle READ newProjectTitle NOTIFY changed)
    Q_PROPERTY(QString chooseTimelineTitle READ chooseTimelineTitle NOTIFY changed)
    Q_PROPERTY(QString applicationMenuTitle READ applicationMenuTitle NOTIFY changed)
    Q_PROPERTY(QString fileMenuTitle READ fileMenuTitle NOTIFY changed)
    Q_PROPERTY(QString aboutCredits READ aboutCredits CONSTANT)
    Q_PROPERTY(QString quitTitle READ quitTitle NOTIFY changed)
    Q_PROPERTY(QString editMenuTitle READ editMenuTitle NOTIFY changed)
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY changed)
    Q_PROPERTY(QString redoTitle READ redoTitle NOTIFY changed)
    Q_PROPERTY(QString cutTitle READ cutTitle NOTIFY changed)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY changed)
    Q_PROPERTY(QString pasteTitle READ pasteTitle NOTIFY changed)
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY changed)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY changed)
    Q_PROPERTY(bool settingsEnabled READ settingsEnabled NOTIFY changed)
    Q_PROPERTY(bool newProjectEnabled READ newProjectEnabled NOTIFY changed)
    Q_PROPERTY(bool chooseTimelineEnabled READ chooseTimelineEnabled NOTIFY changed)

public:
    // settings must outlive this object.
    explicit TavlinAppCommands(TavlinPresentationSettings &settings, QObject *parent = nullptr);

    bool isRussian() const;
    QString aboutTitle() const;
    QString checkForUpdatesTitle() const;
    QString settingsTitle() const;
    QString newProjectTitle() const;
    QString chooseTimelineTitle() const;
    QString applicationMenuTitle() const;
    QString fileMenuTitle() const;
    QString quitTitle() const;
    QString editMenuTitle() const;
    QString undoTitle() const;
    QString redoTitle() const;
    QString cutTitle() const;
    QString copyTitle() const;
    QString pasteTitle() const;
    QString selectAllTitle() const;
    QString aboutCredits() const;
    bool canCheckForUpdates() const;
    bool settingsEnabled() const { return m_settings && m_settings->isEnabled; }
    bool newProjectEnabled() const { return m_projectCreation && m_projectCreation->isEnabled; }
    bool chooseTimelineEnabled() const { return m_timelineImport && m_timelineImport->isEnabled; }

    void setProjectCreationCommand(std::optional<ProjectCreationCommand> command);
    void setTimelineImportCommand(std::optional<TimelineImportCommand> command);
    void setWebsiteSettingsCommand(std::optional<WebsiteSettingsCommand> command);
    void setUpdaterHooks(TavlinUpdaterCommandHooks hooks);
    // The updater's ability to check changed.
    void updaterChanged() { Q_EMIT changed(); }

    // Each action re-reads the offered command and does nothing when it is absent or disabled.
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void newProject();
    Q_INVOKABLE void chooseTimeline();

Q_SIGNALS:
    void changed();

private:
    TavlinPresentationSettings &m_presentation;
    std::optional<ProjectCreationCommand> m_projectCreation;
    std::optional<TimelineImportCommand> m_timelineImport;
    std::optional<WebsiteSettingsCommand> m_settings;
    TavlinUpdaterCommandHooks m_updater;
};

} // namespace tavlin
