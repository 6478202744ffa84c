/*
 * Supplies the messages, dialog titles and filter names of the timeline import from two constant
 * tables. TimelineDropValidator's text() takes its refusal messages from here. The file extensions
 * are written out inside those messages, so a change to the list that validate() accepts must be
 * repeated in both languages.
 */
#include "ui/workspace/TimelineImportCatalog.h"

namespace tavlin {

const TimelineImportCatalog &TimelineImportCatalog::catalog(TavlinPresentationLocale locale)
{
    // Function-local statics are initialized once, even if several threads make the first call
    // together. The fields must be listed in the order the struct declares them.
    static const TimelineImportCatalog english{
        .dropExactlyOne = QStringLiteral("Drop exactly one .fcpxml, .fcpxmld, or .xml timeline."),
        .chooseSafeTimeline = QStringLiteral("Choose a safe .fcpxml, .fcpxmld, or .xml timeline."),
        .chooseTimeline = QStringLiteral("Choose timeline\u2026"),
        .chooseAnotherTimeline = QStringLiteral("Choose another timeline\u2026"),
        .timelineOpenFailed = QStringLiteral("Tavlin could not open this timeline."),
        .mediaFileOpenFailed = QStringLiteral("Tavlin could not open the selected media file. Try again."),
        .mediaFolderOpenFailed =
            QStringLiteral("Tavlin could not open the selected media folder. Try again."),
        .timelineDialogTitle = QStringLiteral("Choose a timeline"),
        .mediaFileDialogTitle = QStringLiteral("Choose a media file"),
        .mediaFolderDialogTitle = QStringLiteral("Choose a media folder"),
        .timelineFilter = QStringLiteral("Timelines"),
        .mediaFileFilter = QStringLiteral("Video and audio files"),
        .dismissMessage = QStringLiteral("OK"),
    };
    // Every field needs an entry of its own here. One left out would compile to an empty text,
    // since the choice of language is made for the whole table and not for each field.
    static const TimelineImportCatalog russian{
        .dropExactlyOne = QStringLiteral("Перетащите ровно один таймлайн .fcpxml, .fcpxmld или .xml."),
        .chooseSafeTimeline = QStringLiteral("Выберите безопасный таймлайн .fcpxml, .fcpxmld или .xml."),
        .chooseTimeline = QStringLiteral("Выбрать таймлайн\u2026"),
        .chooseAnotherTimeline = QStringLiteral("Выбрать другой таймлайн\u2026"),
        .timelineOpenFailed = QStringLiteral("Tavlin не удалось открыть этот таймлайн."),
        .mediaFileOpenFailed =
            QStringLiteral("Tavlin не удалось открыть выбранный медиафайл. Попробуйте ещё раз."),
        .mediaFolderOpenFailed =
            QStringLiteral("Tavlin не удалось открыть выбранную папку с медиа. Попробуйте ещё раз."),
        .timelineDialogTitle = QStringLiteral("Выберите таймлайн"),
        .mediaFileDialogTitle = QStringLiteral("Выберите медиафайл"),
        .mediaFolderDialogTitle = QStringLiteral("Выберите папку с медиа"),
        .timelineFilter = QStringLiteral("Таймлайны"),
        .mediaFileFilter = QStringLiteral("Видео- и аудиофайлы"),
        .dismissMessage = QStringLiteral("OK"),
    };
    // The result refers to a static table, so callers may keep the reference for the rest of the
    // run.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
