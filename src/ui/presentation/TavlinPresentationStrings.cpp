/*
 * Builds one complete text table per language from the catalogs of the separate areas and hands it
 * out by constant reference. Only the navigation texts are written out here; the other parts come
 * from each catalog's own factory for the same language.
 */
#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

const TavlinPresentationStrings &TavlinPresentationStrings::english()
{
    // A static local is built on the first call and lives until the program ends, so callers may
    // keep the reference. Named initializers must follow the order of the fields in the struct.
    static const TavlinPresentationStrings table{
        .navigation =
            {
                .home = QStringLiteral("Home"),
                .settings = QStringLiteral("Settings"),
                .help = QStringLiteral("Help"),
                .connectors = QStringLiteral("Connectors"),
                .signOut = QStringLiteral("Sign Out"),
                .lightTheme = QStringLiteral("Light theme"),
                .darkTheme = QStringLiteral("Dark theme"),
                .localeAction = QStringLiteral("Русский"),
            },
        .settings = TavlinSettingsCatalog::englishCatalog(TavlinSettingsCatalog::buildWebsiteHost()),
        .help = TavlinHelpCatalog::english(),
        .home = TavlinHomeCatalog::englishCatalog(),
        .projectCreation = TavlinProjectCreationCatalog::englishCatalog(),
        .workspace = TavlinWorkspaceCatalog::englishCatalog(),
        .materials = TavlinMaterialsCatalog::englishCatalog(),
        .transcript = TavlinTranscriptCatalog::englishCatalog(),
        .studio = TavlinStudioCatalog::englishCatalog(),
        .versions = TavlinVersionsCatalog::englishCatalog(),
        .export_ = TavlinExportCatalog::englishCatalog(),
    };
    return table;
}

const TavlinPresentationStrings &TavlinPresentationStrings::russian()
{
    // localeAction holds the name of the other language in that language: "English" here,
    // "Русский" in the English table. The website host is read again for this table, once, when it
    // is built.
    static const TavlinPresentationStrings table{
        .navigation =
            {
                .home = QStringLiteral("Главная"),
                .settings = QStringLiteral("Настройки"),
                .help = QStringLiteral("Помощь"),
                .connectors = QStringLiteral("Коннекторы"),
                .signOut = QStringLiteral("Выйти"),
                .lightTheme = QStringLiteral("Светлая тема"),
                .darkTheme = QStringLiteral("Тёмная тема"),
                .localeAction = QStringLiteral("English"),
            },
        .settings = TavlinSettingsCatalog::russianCatalog(TavlinSettingsCatalog::buildWebsiteHost()),
        .help = TavlinHelpCatalog::russian(),
        .home = TavlinHomeCatalog::russianCatalog(),
        .projectCreation = TavlinProjectCreationCatalog::russianCatalog(),
        .workspace = TavlinWorkspaceCatalog::russianCatalog(),
        .materials = TavlinMaterialsCatalog::russianCatalog(),
        .transcript = TavlinTranscriptCatalog::russianCatalog(),
        .studio = TavlinStudioCatalog::russianCatalog(),
        .versions = TavlinVersionsCatalog::russianCatalog(),
        .export_ = TavlinExportCatalog::russianCatalog(),
    };
    return table;
}

const TavlinPresentationStrings &TavlinPresentationStrings::forLocale(TavlinPresentationLocale locale)
{
    // Calls just the function it needs, so a session that stays in English does not build the
    // Russian table.
    return locale == TavlinPresentationLocale::ru ? russian() : english();
}

} // namespace tavlin
