/*
 * Holds one table of interface texts per language and selects between them. The tables are
 * function-local statics, so a language that is never asked for is never built, and the returned
 * references stay valid until the program shuts down. Changing the language means asking for the
 * other table; neither is modified.
 */
#include "ui/TavlinPresentationStrings.h"

namespace tavlin {

const TavlinPresentationStrings &TavlinPresentationStrings::english()
{
    // localeAction names the language to switch to, not the current one, hence Russian text in the
    // English table. The help catalog is made with an empty FAQ list.
    static const TavlinPresentationStrings table{
        .navigation =
            {
                .home = QStringLiteral("Home"),
                .settings = QStringLiteral("Settings"),
                .help = QStringLiteral("Help"),
                .signOut = QStringLiteral("Sign Out"),
                .lightTheme = QStringLiteral("Light theme"),
                .darkTheme = QStringLiteral("Dark theme"),
                .localeAction = QStringLiteral("Русский"),
            },
        .settings = TavlinSettingsCatalog::englishCatalog(TavlinSettingsCatalog::buildWebsiteHost()),
        .help = TavlinHelpCatalog::make(TavlinPresentationLocale::en, {}),
    };
    return table;
}

const TavlinPresentationStrings &TavlinPresentationStrings::russian()
{
    // Mirrors the English table; a text added there belongs here too.
    static const TavlinPresentationStrings table{
        .navigation =
            {
                .home = QStringLiteral("Главная"),
                .settings = QStringLiteral("Настройки"),
                .help = QStringLiteral("Помощь"),
                .signOut = QStringLiteral("Выйти"),
                .lightTheme = QStringLiteral("Светлая тема"),
                .darkTheme = QStringLiteral("Тёмная тема"),
                .localeAction = QStringLiteral("English"),
            },
        .settings = TavlinSettingsCatalog::russianCatalog(TavlinSettingsCatalog::buildWebsiteHost()),
        .help = TavlinHelpCatalog::make(TavlinPresentationLocale::ru, {}),
    };
    return table;
}

const TavlinPresentationStrings &TavlinPresentationStrings::forLocale(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? russian() : english();
}

} // namespace tavlin
