#include "ui/workspace/TavlinAppCommands.h"

#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"

namespace tavlin {

QString settingsCommandTitle(bool isRussian)
{
    return TavlinPresentationStrings::forLocale(isRussian ? TavlinPresentationLocale::ru
                                                          : TavlinPresentationLocale::en)
               .navigation.settings +
           QChar(0x2026);
}

TavlinAppCommands::TavlinAppCommands(TavlinPresentationSettings &settings, QObject *parent)
    : QObject(parent), m_presentation(settings)
{
    connect(&settings, &TavlinPresentationSettings::localeChanged, this, &TavlinAppCommands::changed);
}

// Only the exact stored text "ru" selects Russian; the settings object reads it that way.
bool TavlinAppCommands::isRussian() const
{
    return m_presentation.locale() == TavlinPresentationLocale::ru;
}

QString TavlinAppCommands::aboutTitle() const
{
    return isRussian() ? QStringLiteral("О программе Tavlin") : QStringLiteral("About Tavlin");
}

QString TavlinAppCommands::checkForUpdatesTitle() const
{
    return isRussian() ? QStringLiteral("Проверить обновления…") : QStringLiteral("Check for Updates…");
}

QString TavlinAppCommands::settingsTitle() const
{
    return m_settings ? m_settings->title : settingsCommandTitle(isRussian());
}

QString TavlinAppCommands::newProjectTitle() const
{
    return isRussian() ? QStringLiteral("Новый проект…") : QStringLiteral("New Project…");
}

QString TavlinAppCommands::chooseTimelineTitle() const
{
    return isRussian() ? QStringLiteral("Выбрать таймлайн…") : QStringLiteral("Choose timeline…");
}

QString TavlinAppCommands::applicationMenuTitle() const
{
    return QStringLiteral("Tavlin");
}

QString TavlinAppCommands::fileMenuTitle() const
{
    return isRussian() ? QStringLiteral("Файл") : QStringLiteral("File");
}

QString TavlinAppCommands::quitTitle() const
{
    return isRussian() ? QStringLiteral("Выйти из Tavlin") : QStringLiteral("Quit Tavlin");
}

QString TavlinAppCommands::editMenuTitle() const
{
    return isRussian() ? QStringLiteral("Правка") : QStringLiteral("Edit");
}

QString TavlinAppCommands::undoTitle() const
{
    return isRussian() ? QStringLiteral("Отменить") : QStringLiteral("Undo");
}

QString TavlinAppCommands::redoTitle() const
{
    return isRussian() ? QStringLiteral("Повторить") : QStringLiteral("Redo");
}

QString TavlinAppCommands::cutTitle() const
{
    return isRussian() ? QStringLiteral("Вырезать") : QStringLiteral("Cut");
}

QString TavlinAppCommands::copyTitle() const
{
    return isRussian() ? QStringLiteral("Копировать") : QStringLiteral("Copy");
}

QString TavlinAppCommands::pasteTitle() const
{
    return isRussian() ? QStringLiteral("Вставить") : QStringLiteral("Paste");
}

QString TavlinAppCommands::selectAllTitle() const
{
    return isRussian() ? QStringLiteral("Выбрать всё") : QStringLiteral("Select All");
}

QString TavlinAppCommands::aboutCredits() const
{
    const QString &website = websiteBaseURL();
    if (website.isEmpty())
        return QStringLiteral("Tavlin");
    return QStringLiteral("<a href=\"%1\">Tavlin</a>").arg(website.toHtmlEscaped());
}

bool TavlinAppCommands::canCheckForUpdates() const
{
    return m_updater.canCheckForUpdates && m_updater.canCheckForUpdates();
}

void TavlinAppCommands::setProjectCreationCommand(std::optional<ProjectCreationCommand> command)
{
    m_projectCreation = std::move(command);
    Q_EMIT changed();
}

void TavlinAppCommands::setTimelineImportCommand(std::optional<TimelineImportCommand> command)
{
    m_timelineImport = std::move(command);
    Q_EMIT changed();
}

void TavlinAppCommands::setWebsiteSettingsCommand(std::optional<WebsiteSettingsCommand> command)
{
    m_settings = std::move(command);
    Q_EMIT changed();
}

void TavlinAppCommands::setUpdaterHooks(TavlinUpdaterCommandHooks hooks)
{
    m_updater = std::move(hooks);
    Q_EMIT changed();
}

void TavlinAppCommands::checkForUpdates()
{
    if (!canCheckForUpdates() || !m_updater.checkForUpdates)
        return;
    m_updater.checkForUpdates(isRussian() ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
}

void TavlinAppCommands::openSettings()
{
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

} // namespace tavlin
