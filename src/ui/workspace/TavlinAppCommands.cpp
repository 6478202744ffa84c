/*
 * Computes the menu titles and enabled flags on demand from the current locale, the commands on
 * offer and the updater hooks, and runs the matching actions. Each setter stores its argument and
 * then calls publishChanges(), which compares every notifying property with its last published
 * value and signals the differences. A locale change takes the same path through a signal
 * connection. State must be stored before publishing, because the comparison calls the public
 * getters.
 */
#include "ui/workspace/TavlinAppCommands.h"

#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"
#include "ui/workspace/TavlinAppCommandTexts.h"

namespace tavlin {

QString settingsCommandTitle(bool isRussian)
{
    // The label is the one navigation uses, so the menu and the navigation entry keep the same
    // wording.
    return TavlinPresentationStrings::forLocale(isRussian ? TavlinPresentationLocale::ru
                                                          : TavlinPresentationLocale::en)
               .navigation.settings +
           QChar(0x2026);
}

TavlinAppCommands::TavlinAppCommands(TavlinPresentationSettings &settings, QObject *parent)
    : QObject(parent), m_presentation(settings)
{
    // All titles are derived from the locale, so one handler covers them. Nothing is published
    // during construction; the first comparison happens at the first setter call, updaterChanged()
    // or locale change.
    connect(&settings, &TavlinPresentationSettings::localeChanged, this, &TavlinAppCommands::publishChanges);
}

// Only the exact stored text "ru" selects Russian; the settings object reads it that way.
bool TavlinAppCommands::isRussian() const
{
    return m_presentation.locale() == TavlinPresentationLocale::ru;
}

QString TavlinAppCommands::aboutTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).aboutTavlin;
}

QString TavlinAppCommands::checkForUpdatesTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).checkForUpdates;
}

QString TavlinAppCommands::settingsTitle() const
{
    // An offered command's own title wins, even while that command is disabled. The localized
    // default applies only when no command is offered at all.
    return m_settings ? m_settings->title : settingsCommandTitle(isRussian());
}

QString TavlinAppCommands::newProjectTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).newProject;
}

QString TavlinAppCommands::chooseTimelineTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).chooseTimeline;
}

QString TavlinAppCommands::applicationMenuTitle() const
{
    // The name is the same in both languages, so a locale change alone does not alter this
    // property.
    return QStringLiteral("Tavlin");
}

QString TavlinAppCommands::fileMenuTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).file;
}

QString TavlinAppCommands::quitTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).quitTavlin;
}

QString TavlinAppCommands::editMenuTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).edit;
}

QString TavlinAppCommands::undoTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).undo;
}

QString TavlinAppCommands::redoTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).redo;
}

QString TavlinAppCommands::cutTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).cut;
}

QString TavlinAppCommands::copyTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).copy;
}

QString TavlinAppCommands::pasteTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).paste;
}

QString TavlinAppCommands::selectAllTitle() const
{
    return TavlinAppCommandTexts::of(isRussian()).selectAll;
}

QString TavlinAppCommands::aboutCredits() const
{
    const QString &website = websiteBaseURL();
    // Without a website address the credits are the plain name, as a link would have no target.
    if (website.isEmpty())
        return QStringLiteral("Tavlin");
    // The address lands inside a quoted HTML attribute. Escaping keeps a double quote or an
    // ampersand in it from ending the attribute or starting an entity.
    return QStringLiteral("<a href=\"%1\">Tavlin</a>").arg(website.toHtmlEscaped());
}

bool TavlinAppCommands::canCheckForUpdates() const
{
    // The hook is tested before it is called, since calling an empty std::function throws. With no
    // hook installed the answer is false.
    return m_updater.canCheckForUpdates && m_updater.canCheckForUpdates();
}

void TavlinAppCommands::setProjectCreationCommand(std::optional<ProjectCreationCommand> command)
{
    // The new value replaces the whole command; std::nullopt withdraws it, which turns
    // newProjectEnabled false.
    m_projectCreation = std::move(command);
    publishChanges();
}

void TavlinAppCommands::setTimelineImportCommand(std::optional<TimelineImportCommand> command)
{
    m_timelineImport = std::move(command);
    publishChanges();
}

void TavlinAppCommands::setWebsiteSettingsCommand(std::optional<WebsiteSettingsCommand> command)
{
    // Besides the enabled flag this can change the settings title, since settingsTitle() prefers
    // the command's own text.
    m_settings = std::move(command);
    publishChanges();
}

void TavlinAppCommands::setUpdaterHooks(TavlinUpdaterCommandHooks hooks)
{
    m_updater = std::move(hooks);
    // Publishing calls the new canCheckForUpdates hook at once, so the hook must already be able
    // to answer when it is installed.
    publishChanges();
}

void TavlinAppCommands::checkForUpdates()
{
    // The updater is asked again at the moment of the call, because its answer may have changed
    // since the menu last read the property. Both hooks must be present for a check to start.
    if (!canCheckForUpdates() || !m_updater.checkForUpdates)
        return;
    m_updater.checkForUpdates(isRussian() ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
}

void TavlinAppCommands::openSettings()
{
    // The flag and the function are tested separately: a command may be enabled and still carry an
    // empty function, which must not be called.
    if (m_settings && m_settings->isEnabled && m_settings->action)
        m_settings->action();
}

void TavlinAppCommands::newProject()
{
    if (m_projectCreation && m_projectCreation->isEnabled && m_projectCreation->action)
        m_projectCreation->action();
}

void TavlinAppCommands::chooseTimeline()
{
    if (m_timelineImport && m_timelineImport->isEnabled && m_timelineImport->action)
        m_timelineImport->action();
}

void TavlinAppCommands::publishChanges()
{
    // Each update() call records the current value and tells whether it differs from the recorded
    // one. For example, once everything has been published, going from English to Russian turns
    // "About Tavlin" into "О программе Tavlin" and emits aboutTitleChanged(), while the
    // application menu title stays "Tavlin" and emits nothing.
    if (m_published.aboutTitle.update(aboutTitle()))
        Q_EMIT aboutTitleChanged();
    if (m_published.checkForUpdatesTitle.update(checkForUpdatesTitle()))
        Q_EMIT checkForUpdatesTitleChanged();
    if (m_published.settingsTitle.update(settingsTitle()))
        Q_EMIT settingsTitleChanged();
    if (m_published.newProjectTitle.update(newProjectTitle()))
        Q_EMIT newProjectTitleChanged();
    if (m_published.chooseTimelineTitle.update(chooseTimelineTitle()))
        Q_EMIT chooseTimelineTitleChanged();
    if (m_published.applicationMenuTitle.update(applicationMenuTitle()))
        Q_EMIT applicationMenuTitleChanged();
    if (m_published.fileMenuTitle.update(fileMenuTitle()))
        Q_EMIT fileMenuTitleChanged();
    if (m_published.quitTitle.update(quitTitle()))
        Q_EMIT quitTitleChanged();
    if (m_published.editMenuTitle.update(editMenuTitle()))
        Q_EMIT editMenuTitleChanged();
    if (m_published.undoTitle.update(undoTitle()))
        Q_EMIT undoTitleChanged();
    if (m_published.redoTitle.update(redoTitle()))
        Q_EMIT redoTitleChanged();
    if (m_published.cutTitle.update(cutTitle()))
        Q_EMIT cutTitleChanged();
    if (m_published.copyTitle.update(copyTitle()))
        Q_EMIT copyTitleChanged();
    if (m_published.pasteTitle.update(pasteTitle()))
        Q_EMIT pasteTitleChanged();
    if (m_published.selectAllTitle.update(selectAllTitle()))
        Q_EMIT selectAllTitleChanged();
    if (m_published.canCheckForUpdates.update(canCheckForUpdates()))
        Q_EMIT canCheckForUpdatesChanged();
    if (m_published.settingsEnabled.update(settingsEnabled()))
        Q_EMIT settingsEnabledChanged();
    if (m_published.newProjectEnabled.update(newProjectEnabled()))
        Q_EMIT newProjectEnabledChanged();
    if (m_published.chooseTimelineEnabled.update(chooseTimelineEnabled()))
        Q_EMIT chooseTimelineEnabledChanged();
    // Sent on every call, even if no property differed. Replacing one enabled command with another
    // that has the same title and a different action is visible through this signal alone.
    Q_EMIT changed();
}

} // namespace tavlin
