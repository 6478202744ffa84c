/*
 * Connects the QML menus with whatever the window can currently do. The window side passes in
 * optional commands and updater hooks, while the menus bind to the properties and call the
 * invokable methods. Getters compute their result at each call from the stored commands and the
 * locale; m_published serves only to decide which change signals are due. A new notifying property
 * therefore needs a getter, a signal, a PublishedValue member and a line in publishChanges(), or
 * its bindings go stale.
 */
#pragma once

#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// A forward declaration is enough here because the class is used only by reference; the
// constructor's connect() needs the full type.
class TavlinPresentationSettings;

// The commands that the focused part of the window offers to the menus; none: not offered.
struct ProjectCreationCommand
{
    // Off by default, so a command filled in only partly is offered but does nothing.
    bool isEnabled = false;
    // May be empty; newProject() checks it before the call.
    std::function<void()> action;
};

// Has the same shape as ProjectCreationCommand but is a separate type, so the two cannot be passed
// to each other's setter by mistake.
struct TimelineImportCommand
{
    bool isEnabled = false;
    std::function<void()> action;
};

struct WebsiteSettingsCommand
{
    // Shown as it is, in place of the localized default. Whoever offers the command must offer it
    // again with a new title when the language changes, since this object does not translate it.
    QString title;
    bool isEnabled = false;
    std::function<void()> action;
};

// What the menus need of the updater.
struct TavlinUpdaterCommandHooks
{
    // Runs at each property read, at each publication and again before a check starts, so it
    // should be quick and free of side effects.
    std::function<bool()> canCheckForUpdates;
    // Receives the locale in force when the user asks for the check, not the one from when the
    // hooks were installed.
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
    Q_PROPERTY(QString aboutTitle READ aboutTitle NOTIFY aboutTitleChanged)
    Q_PROPERTY(QString checkForUpdatesTitle READ checkForUpdatesTitle NOTIFY checkForUpdatesTitleChanged)
    Q_PROPERTY(QString settingsTitle READ settingsTitle NOTIFY settingsTitleChanged)
    Q_PROPERTY(QString newProjectTitle READ newProjectTitle NOTIFY newProjectTitleChanged)
    Q_PROPERTY(QString chooseTimelineTitle READ chooseTimelineTitle NOTIFY chooseTimelineTitleChanged)
    Q_PROPERTY(QString applicationMenuTitle READ applicationMenuTitle NOTIFY applicationMenuTitleChanged)
    Q_PROPERTY(QString fileMenuTitle READ fileMenuTitle NOTIFY fileMenuTitleChanged)
    Q_PROPERTY(QString aboutCredits READ aboutCredits CONSTANT)
    Q_PROPERTY(QString quitTitle READ quitTitle NOTIFY quitTitleChanged)
    Q_PROPERTY(QString editMenuTitle READ editMenuTitle NOTIFY editMenuTitleChanged)
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY undoTitleChanged)
    Q_PROPERTY(QString redoTitle READ redoTitle NOTIFY redoTitleChanged)
    Q_PROPERTY(QString cutTitle READ cutTitle NOTIFY cutTitleChanged)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY copyTitleChanged)
    Q_PROPERTY(QString pasteTitle READ pasteTitle NOTIFY pasteTitleChanged)
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY selectAllTitleChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool settingsEnabled READ settingsEnabled NOTIFY settingsEnabledChanged)
    Q_PROPERTY(bool newProjectEnabled READ newProjectEnabled NOTIFY newProjectEnabledChanged)
    Q_PROPERTY(bool chooseTimelineEnabled READ chooseTimelineEnabled NOTIFY chooseTimelineEnabledChanged)

public:
    // settings must outlive this object.
    explicit TavlinAppCommands(TavlinPresentationSettings &settings, QObject *parent = nullptr);

    // Not a property of its own: a locale change reaches QML through the signals of the titles
    // derived from it.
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
    // Declared CONSTANT, so bindings get no signal for it and must not depend on the text changing
    // during the object's life.
    QString aboutCredits() const;
    bool canCheckForUpdates() const;
    // An absent command and a disabled one both give false; the menus cannot tell them apart here.
    bool settingsEnabled() const { return m_settings && m_settings->isEnabled; }
    bool newProjectEnabled() const { return m_projectCreation && m_projectCreation->isEnabled; }
    bool chooseTimelineEnabled() const { return m_timelineImport && m_timelineImport->isEnabled; }

    // The command setters take their argument by value and move it into place. They publish on
    // every call, even when the new command equals the old one, because functions cannot be
    // compared.
    void setProjectCreationCommand(std::optional<ProjectCreationCommand> command);
    void setTimelineImportCommand(std::optional<TimelineImportCommand> command);
    void setWebsiteSettingsCommand(std::optional<WebsiteSettingsCommand> command);
    // Replaces both hooks together; a hook left empty in the argument does not keep its earlier
    // function.
    void setUpdaterHooks(TavlinUpdaterCommandHooks hooks);
    // The updater's ability to check changed.
    void updaterChanged() { publishChanges(); }

    // Each action re-reads the offered command and does nothing when it is absent or disabled.
    Q_INVOKABLE void checkForUpdates();
    // Called from QML. The guard is repeated inside because a call may arrive by a way that does
    // not look at settingsEnabled first.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void newProject();
    Q_INVOKABLE void chooseTimeline();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // The values last announced, one for each property that has a change signal. aboutCredits is
    // missing because it has none.
    struct PublishedValues
    {
        PublishedValue<QString> aboutTitle;
        PublishedValue<QString> checkForUpdatesTitle;
        PublishedValue<QString> settingsTitle;
        PublishedValue<QString> newProjectTitle;
        PublishedValue<QString> chooseTimelineTitle;
        PublishedValue<QString> applicationMenuTitle;
        PublishedValue<QString> fileMenuTitle;
        PublishedValue<QString> quitTitle;
        PublishedValue<QString> editMenuTitle;
        PublishedValue<QString> undoTitle;
        PublishedValue<QString> redoTitle;
        PublishedValue<QString> cutTitle;
        PublishedValue<QString> copyTitle;
        PublishedValue<QString> pasteTitle;
        PublishedValue<QString> selectAllTitle;
        PublishedValue<bool> canCheckForUpdates;
        PublishedValue<bool> settingsEnabled;
        PublishedValue<bool> newProjectEnabled;
        PublishedValue<bool> chooseTimelineEnabled;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // One signal for listeners that rebuild a whole menu. It follows the individual signals of the
    // same publication, and no property names it as its notifier.
    void changed();
    // The per-property signals carry no value; the receiver reads the property again.
    void aboutTitleChanged();
    void checkForUpdatesTitleChanged();
    void settingsTitleChanged();
    void newProjectTitleChanged();
    void chooseTimelineTitleChanged();
    void applicationMenuTitleChanged();
    void fileMenuTitleChanged();
    void quitTitleChanged();
    void editMenuTitleChanged();
    void undoTitleChanged();
    void redoTitleChanged();
    void cutTitleChanged();
    void copyTitleChanged();
    void pasteTitleChanged();
    void selectAllTitleChanged();
    void canCheckForUpdatesChanged();
    void settingsEnabledChanged();
    void newProjectEnabledChanged();
    void chooseTimelineEnabledChanged();

private:
    // Read anew at each title query and never copied, so titles follow the stored locale even
    // before a publication.
    TavlinPresentationSettings &m_presentation;
    // The three commands start out absent, so their enabled flags are false until a setter
    // supplies one.
    std::optional<ProjectCreationCommand> m_projectCreation;
    std::optional<TimelineImportCommand> m_timelineImport;
    // The command that opens the settings screen, not the presentation settings, which are in
    // m_presentation.
    std::optional<WebsiteSettingsCommand> m_settings;
    // Both functions are empty at first, which makes canCheckForUpdates() false until
    // setUpdaterHooks() is called.
    TavlinUpdaterCommandHooks m_updater;
};

} // namespace tavlin
