/*
 * Chooses between two fixed sets of help section texts, English and Russian, by interface locale.
 */
#include "ui/presentation/TavlinHelpGuideTexts.h"

namespace tavlin {

const TavlinHelpGuideTexts &TavlinHelpGuideTexts::of(TavlinPresentationLocale locale)
{
    // Both sets are built on the first call, whichever locale it asks for, and last until the
    // process exits, so callers may keep the returned reference. The initializers must name the
    // fields in the order the struct declares them; one left out still compiles and stays empty.
    static const TavlinHelpGuideTexts english{
        .readMore = QStringLiteral("Read more"),
        .whatStaysOnYourComputer = QStringLiteral("What stays on your computer"),
        .videoAndSourceFilesStay =
            QStringLiteral("Video and source files stay on your computer. Prepared audio and text go to the "
                           "cloud for recognition and story generation. Keep sources in place through "
                           "export: the XML must link quotes back to the same clips."),
    };
    static const TavlinHelpGuideTexts russian{
        .readMore = QStringLiteral("Подробнее"),
        .whatStaysOnYourComputer = QStringLiteral("Что остаётся на компьютере"),
        .videoAndSourceFilesStay =
            QStringLiteral("Видео и исходные файлы остаются на вашем компьютере. Для облачного распознавания "
                           "и сценария отправляется подготовленный звук и текст. Не перемещайте исходники до "
                           "экспорта: XML должен снова связать цитаты с теми же клипами."),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
