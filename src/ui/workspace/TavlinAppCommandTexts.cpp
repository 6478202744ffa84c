/*
 * Keeps the menu titles as two constant tables, one per language, and returns a reference to the
 * one the locale selects. Callers pick a single field from the result at each title query, so a
 * language switch needs no reload, just another lookup.
 */
#include "ui/workspace/TavlinAppCommandTexts.h"

namespace tavlin {

const TavlinAppCommandTexts &TavlinAppCommandTexts::of(TavlinPresentationLocale locale)
{
    // Both tables are built on the first call and live until the process ends, so the returned
    // reference stays valid. The initializers must follow the order in which the struct declares
    // its fields.
    static const TavlinAppCommandTexts english{
        .aboutTavlin = QStringLiteral("About Tavlin"),
        .checkForUpdates = QStringLiteral("Check for Updates…"),
        .newProject = QStringLiteral("New Project…"),
        .chooseTimeline = QStringLiteral("Choose timeline…"),
        .file = QStringLiteral("File"),
        .quitTavlin = QStringLiteral("Quit Tavlin"),
        .edit = QStringLiteral("Edit"),
        .undo = QStringLiteral("Undo"),
        .redo = QStringLiteral("Redo"),
        .cut = QStringLiteral("Cut"),
        .copy = QStringLiteral("Copy"),
        .paste = QStringLiteral("Paste"),
        .selectAll = QStringLiteral("Select All"),
    };
    // There is no fallback for a single field: a title left out here would be an empty string, not
    // the English one.
    static const TavlinAppCommandTexts russian{
        .aboutTavlin = QStringLiteral("О программе Tavlin"),
        .checkForUpdates = QStringLiteral("Проверить обновления…"),
        .newProject = QStringLiteral("Новый проект…"),
        .chooseTimeline = QStringLiteral("Выбрать таймлайн…"),
        .file = QStringLiteral("Файл"),
        .quitTavlin = QStringLiteral("Выйти из Tavlin"),
        .edit = QStringLiteral("Правка"),
        .undo = QStringLiteral("Отменить"),
        .redo = QStringLiteral("Повторить"),
        .cut = QStringLiteral("Вырезать"),
        .copy = QStringLiteral("Копировать"),
        .paste = QStringLiteral("Вставить"),
        .selectAll = QStringLiteral("Выбрать всё"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
