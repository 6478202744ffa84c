#include "ui/TavlinPresentationStrings.h"

namespace tavlin {

const TavlinPresentationStrings &TavlinPresentationStrings::strings(TavlinPresentationLocale locale)
{
    static const TavlinPresentationStrings english{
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
    };
    static const TavlinPresentationStrings russian{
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
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
