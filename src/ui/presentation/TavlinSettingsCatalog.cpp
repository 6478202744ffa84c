/*
 * Builds the complete settings texts for one language, with the website's host name appended where
 * a text ends in it. The host is a parameter: a caller gets it from buildWebsiteHost and hands it
 * to either catalogue, so both languages can name the same site. Each call builds a new value, and
 * no state is shared between calls.
 */
#include "ui/presentation/TavlinSettingsCatalog.h"

#include "ui/presentation/TavlinWebsiteHandoff.h"

#include <QUrl>

namespace tavlin {

// Reduces the configured base address to its host, leaving out scheme, port and path, because the
// result is read by people inside a sentence. Strict parsing turns a malformed address into an
// invalid URL, whose host is empty, instead of repairing it.
QString TavlinSettingsCatalog::buildWebsiteHost()
{
    return QUrl(websiteBaseURL(), QUrl::StrictMode).host();
}

// Joins `websiteHost` to the two texts that end with it, without checking it; an empty host leaves
// those texts ending after "on ".
TavlinSettingsCatalog TavlinSettingsCatalog::englishCatalog(const QString &websiteHost)
{
    // The initialisers have to follow the order in which the fields are declared. A field left out
    // here would not stop the build by itself but would become an empty text on the page. In
    // websiteHandoffFailureTitleFormat the marker {destination} is still unfilled and has to keep
    // this exact spelling.
    return {
        .title = QStringLiteral("Settings"),
        .description = QStringLiteral("Manage your Tavlin account and desktop preferences."),
        .account = QStringLiteral("Account"),
        .authenticatedSession = QStringLiteral("Authenticated Tavlin session"),
        .accountDescription =
            QStringLiteral("Project and workflow requests use the current keyring-backed session."),
        .appearance = QStringLiteral("Appearance"),
        .theme = QStringLiteral("Theme"),
        .light = QStringLiteral("Light"),
        .dark = QStringLiteral("Dark"),
        .language = QStringLiteral("Language"),
        .english = QStringLiteral("English"),
        .russian = QStringLiteral("Russian"),
        .security = QStringLiteral("Security"),
        .securityDescription =
            QStringLiteral("Password and email changes are managed by the secure website account flow."),
        .notifications = QStringLiteral("Notifications"),
        .notificationsDescription =
            QStringLiteral("Notification preferences remain on the authenticated website."),
        .websiteOnlyUnavailable = QStringLiteral("Available on ") + websiteHost,
        .manageAccount = QStringLiteral("Manage account"),
        .openOnWebsite = QStringLiteral("Open on ") + websiteHost,
        .referral = QStringLiteral("Referral"),
        .referralDescription =
            QStringLiteral("Invite collaborators and manage referral rewards on the secure website."),
        .telegramSupport = QStringLiteral("Telegram support"),
        .telegramSupportDescription =
            QStringLiteral("Open Tavlin support through the public website handoff."),
        .websiteHandoffFailureTitleFormat = QStringLiteral("Couldn’t open {destination}"),
        .websiteHandoffFailureBody = QStringLiteral(
            "The secure website handoff did not open. Check your default browser and try again."),
        .retryWebsiteHandoff = QStringLiteral("Retry"),
        .signOut = QStringLiteral("Sign Out"),
    };
}

// Mirrors englishCatalog field by field; a text added there needs its counterpart here. The host
// again comes last in its two texts, so it can be appended without declining it.
TavlinSettingsCatalog TavlinSettingsCatalog::russianCatalog(const QString &websiteHost)
{
    // {destination} follows a colon here, so the inserted name can stay in its base form whatever
    // its gender or case. The marker itself is not translated, since the same replacement has to
    // work for both languages.
    return {
        .title = QStringLiteral("Настройки"),
        .description = QStringLiteral("Управляйте аккаунтом Tavlin и настройками приложения."),
        .account = QStringLiteral("Аккаунт"),
        .authenticatedSession = QStringLiteral("Авторизованная сессия Tavlin"),
        .accountDescription =
            QStringLiteral("Запросы проектов и процессов используют текущую сессию из связки ключей."),
        .appearance = QStringLiteral("Оформление"),
        .theme = QStringLiteral("Тема"),
        .light = QStringLiteral("Светлая"),
        .dark = QStringLiteral("Тёмная"),
        .language = QStringLiteral("Язык"),
        .english = QStringLiteral("Английский"),
        .russian = QStringLiteral("Русский"),
        .security = QStringLiteral("Безопасность"),
        .securityDescription =
            QStringLiteral("Смена пароля и почты выполняется в защищённом аккаунте на сайте."),
        .notifications = QStringLiteral("Уведомления"),
        .notificationsDescription =
            QStringLiteral("Настройки уведомлений пока доступны на авторизованном сайте."),
        .websiteOnlyUnavailable = QStringLiteral("Доступно на ") + websiteHost,
        .manageAccount = QStringLiteral("Управлять аккаунтом"),
        .openOnWebsite = QStringLiteral("Открыть на ") + websiteHost,
        .referral = QStringLiteral("Реферальная программа"),
        .referralDescription =
            QStringLiteral("Приглашайте коллег и управляйте вознаграждениями на защищённом сайте."),
        .telegramSupport = QStringLiteral("Поддержка в Telegram"),
        .telegramSupportDescription =
            QStringLiteral("Откройте поддержку Tavlin через безопасный публичный переход."),
        .websiteHandoffFailureTitleFormat = QStringLiteral("Не удалось открыть: {destination}"),
        .websiteHandoffFailureBody = QStringLiteral("Безопасный переход на сайт не открылся. "
                                                    "Проверьте браузер по умолчанию и повторите."),
        .retryWebsiteHandoff = QStringLiteral("Повторить"),
        .signOut = QStringLiteral("Выйти"),
    };
}

} // namespace tavlin
