/*
 * Supplies the overview's texts from two fixed tables, one English and one Russian, and picks
 * between them by locale. Some entries are whole sentences, while others are fragments that the
 * caller completes with a number or a name. Both tables fill the same fields, so a text added to
 * one needs its counterpart in the other.
 */
#include "ui/files/MaterialsTimelineOverviewCatalog.h"

namespace tavlin {

const MaterialsTimelineOverviewCatalog &
MaterialsTimelineOverviewCatalog::catalog(TavlinPresentationLocale locale)
{
    // Function-local statics are built once, on the first call, and live until the program ends,
    // so callers may hold the returned reference. Designated initializers must follow the field
    // order of the struct, and a field left out compiles but stays an empty string. Fragments such
    // as "channel " end in a space because a value is appended directly: "channel " and 2 give
    // "channel 2". Dropping that space would join the two.
    static const MaterialsTimelineOverviewCatalog english{
        .title = QStringLiteral("XML timeline"),
        .zoom = QStringLiteral("Zoom"),
        .zoomFit = QStringLiteral("Fit"),
        .tracksWord = QStringLiteral("tracks"),
        .clipsWord = QStringLiteral("clips"),
        .unnamedClip = QStringLiteral("Clip"),
        .secondsUnit = QStringLiteral("s"),
        .sourceFrom = QStringLiteral("in the file from "),
        .noSourceTimecode = QStringLiteral("no timecode in the file"),
        .hint = QStringLiteral(
            "Select a clip to inspect its boundaries. Use \u2190 \u2192 to move between clips."),
        .note =
            QStringLiteral("Local XML \u00b7 empty regions are gaps between clips. This overview does not "
                           "confirm source availability."),
        .noteSourcesFound = QStringLiteral("Local XML \u00b7 empty regions are gaps between clips."),
        .omittedClips = QStringLiteral("Clips with undefined boundaries are not shown: "),
        .noTimeScale = QStringLiteral("This XML does not contain a valid time scale for the overview."),
        .noStructure = QStringLiteral("This overview needs tracks and clips from a local XML. The project "
                                      "summary does not include that structure."),
        .canvasLabel = QStringLiteral("Local XML tracks; select a clip or use arrow keys"),
        .emptyTrackRegion = QStringLiteral("Empty track region"),
        .readingXML = QStringLiteral("Reading the XML structure\u2026"),
        .previewUnavailable = QStringLiteral(
            "This XML cannot be previewed. You can connect the original XML in the card above."),
        .tracksHeading = QStringLiteral("Tracks: "),
        .channelWord = QStringLiteral("channel "),
        .switchedOff = QStringLiteral("switched off"),
        .partlySwitchedOff = QStringLiteral("partly switched off"),
        .soundOff = QStringLiteral("sound off"),
        .angleWord = QStringLiteral("angle "),
        .speedWord = QStringLiteral("speed "),
    };
    // Keeps the same trailing spaces and colons as the English table, since the code that appends
    // values does not know the language. The Cyrillic is written directly and not as escapes, so
    // the file has to stay in UTF-8 and be compiled as such. The note without the availability
    // remark repeats the opening sentence of the full note, so edit the two together.
    static const MaterialsTimelineOverviewCatalog russian{
        .title = QStringLiteral("Таймлайн XML"),
        .zoom = QStringLiteral("Масштаб"),
        .zoomFit = QStringLiteral("Целиком"),
        .tracksWord = QStringLiteral("дорожек"),
        .clipsWord = QStringLiteral("клипов"),
        .unnamedClip = QStringLiteral("Клип"),
        .secondsUnit = QStringLiteral("с"),
        .sourceFrom = QStringLiteral("в файле с "),
        .noSourceTimecode = QStringLiteral("в файле нет таймкода"),
        .hint =
            QStringLiteral("Выберите клип для просмотра границ. Стрелки \u2190 \u2192 переключают клипы."),
        .note =
            QStringLiteral("Локальный XML \u00b7 пустые участки \u2014 промежутки между клипами. Обзор не "
                           "подтверждает доступность исходников."),
        .noteSourcesFound =
            QStringLiteral("Локальный XML \u00b7 пустые участки \u2014 промежутки между клипами."),
        .omittedClips = QStringLiteral("Не показаны клипы с неопределёнными границами: "),
        .noTimeScale = QStringLiteral("В этом XML нет корректной временной шкалы для обзора."),
        .noStructure = QStringLiteral(
            "Для обзора нужны дорожки и клипы из локального XML. В сводке проекта этой структуры нет."),
        .canvasLabel = QStringLiteral("Дорожки локального XML; выберите клип или используйте стрелки"),
        .emptyTrackRegion = QStringLiteral("Пустой участок дорожки"),
        .readingXML = QStringLiteral("Читаем структуру XML\u2026"),
        .previewUnavailable = QStringLiteral(
            "Предпросмотр этого XML недоступен. Можно подключить исходный XML в карточке выше."),
        .tracksHeading = QStringLiteral("Дорожки: "),
        .channelWord = QStringLiteral("канал "),
        .switchedOff = QStringLiteral("выключено"),
        .partlySwitchedOff = QStringLiteral("частично выключено"),
        .soundOff = QStringLiteral("звук выключен"),
        .angleWord = QStringLiteral("ракурс "),
        .speedWord = QStringLiteral("скорость "),
    };
    // English is the fallback: a locale added to the enum later would get the English table until
    // it has a branch here. Both tables exist by this point, whichever one is returned.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
