/*
 * Supplies the texts for browsing story scripts, their beats and their arc, in English and in
 * Russian. The two factories write the texts out, while forLocale takes a ready catalog from the
 * presentation strings of the wanted locale. Each of the three returns a catalog by value, so a
 * caller can keep or change its own without touching another's.
 */
#include "ui/presentation/TavlinVersionsCatalog.h"

#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

// Does not choose between the two factories itself. Which catalog a locale gets is settled by
// TavlinPresentationStrings, so a change to that choice belongs there.
TavlinVersionsCatalog TavlinVersionsCatalog::forLocale(TavlinPresentationLocale locale)
{
    // The `versions` part is returned by value, so the result does not depend on how long the
    // strings object lives.
    return TavlinPresentationStrings::forLocale(locale).versions;
}

// None of these texts has a placeholder, unlike those of the transcript catalog. A number or a
// name that belongs beside one, as with `segments` or `arcScore`, has to be joined on by the code
// that shows it.
TavlinVersionsCatalog TavlinVersionsCatalog::englishCatalog()
{
    // No field is derived from another, even where the words agree. `peak` and `arcPeak` both read
    // "Peak" here and "Пик" in Russian, yet each has its own line, so rewording one leaves the
    // other as it was. `actThreeDescription` and `arcResolution` likewise differ only in their
    // first letter's case.
    return {
        .locale = TavlinPresentationLocale::en,
        .description = QStringLiteral(
            "Generate AI-powered story scripts from your transcript, or browse existing versions."),
        .scriptsHeading = QStringLiteral("SCRIPTS"),
        .searchPlaceholder = QStringLiteral("Search scripts..."),
        .noScripts = QStringLiteral("No scripts yet"),
        .noScriptsDescription = QStringLiteral("Generate your first story script from Studio. Tavlin will "
                                               "analyze your transcript and build a narrative structure."),
        .storyArc = QStringLiteral("Story Arc"),
        .cards = QStringLiteral("Cards"),
        .timeline = QStringLiteral("Timeline"),
        .segments = QStringLiteral("segments"),
        .selectScript = QStringLiteral("Select a story to inspect its beats."),
        .loadingScripts = QStringLiteral("Loading stories…"),
        .unavailable = QStringLiteral("Stories are temporarily unavailable."),
        .loadingBeats = QStringLiteral("Loading story beats…"),
        .noBeats = QStringLiteral("This story has no beats."),
        .staleTitle = QStringLiteral("Transcript changed after this was built"),
        .staleBody = QStringLiteral("You edited the transcript after this script was assembled — those edits "
                                    "are not reflected here. Regenerate to pick them up."),
        .chronological = QStringLiteral("Chronological"),
        .story = QStringLiteral("Story"),
        .speaker = QStringLiteral("Speaker"),
        .highEmotion = QStringLiteral("High Emotion"),
        .mediumEmotion = QStringLiteral("Medium Emotion"),
        .lowEmotion = QStringLiteral("Low Emotion"),
        .whyThisSegment = QStringLiteral("Why this segment?"),
        .actOne = QStringLiteral("ACT ONE"),
        .actOneDescription = QStringLiteral("setup"),
        .actTwo = QStringLiteral("ACT TWO"),
        .actTwoDescription = QStringLiteral("conflict"),
        .actThree = QStringLiteral("ACT THREE"),
        .actThreeDescription = QStringLiteral("resolution"),
        .peak = QStringLiteral("Peak"),
        .calm = QStringLiteral("Calm"),
        .arcPeak = QStringLiteral("Peak"),
        .arcTension = QStringLiteral("Tension"),
        .arcResolution = QStringLiteral("Resolution"),
        .arcQuiet = QStringLiteral("Quiet"),
        .arcSegment = QStringLiteral("Segment"),
        .arcSelected = QStringLiteral("Selected"),
        .arcNotSelected = QStringLiteral("Not selected"),
        .arcScore = QStringLiteral("score"),
    };
}

// Has to name the same fields as englishCatalog, in the same order, because designated
// initializers follow the declaration. A field missed out takes the member's default and does not
// fall back to the English text.
TavlinVersionsCatalog TavlinVersionsCatalog::russianCatalog()
{
    // The wording follows Russian usage and not the English word for word. `story` is the
    // adjective "Сюжетный", to agree with "Хронологический" in `chronological`, and the acts carry
    // Roman numerals where English spells the number. Code should therefore not compare or take
    // apart these texts; `locale` tells which language a catalog holds.
    return {
        .locale = TavlinPresentationLocale::ru,
        .description =
            QStringLiteral("Генерируйте ИИ-скрипты из транскрипта или просматривайте существующие версии."),
        .scriptsHeading = QStringLiteral("СЦЕНАРИИ"),
        .searchPlaceholder = QStringLiteral("Поиск сценариев..."),
        .noScripts = QStringLiteral("Скриптов пока нет"),
        .noScriptsDescription = QStringLiteral("Создайте первый сценарий в Студии. Tavlin проанализирует "
                                               "транскрипт и построит нарративную структуру."),
        .storyArc = QStringLiteral("Сюжетная арка"),
        .cards = QStringLiteral("Карточки"),
        .timeline = QStringLiteral("Таймлайн"),
        .segments = QStringLiteral("сегментов"),
        .selectScript = QStringLiteral("Выберите сценарий, чтобы посмотреть его фрагменты."),
        .loadingScripts = QStringLiteral("Загрузка сценариев…"),
        .unavailable = QStringLiteral("Сценарии временно недоступны."),
        .loadingBeats = QStringLiteral("Загрузка фрагментов сценария…"),
        .noBeats = QStringLiteral("В этом сценарии нет фрагментов."),
        .staleTitle = QStringLiteral("Транскрипт менялся после сборки"),
        .staleBody = QStringLiteral("Вы правили расшифровку после того, как этот сценарий был собран — "
                                    "правки в него не попали. Перегенерируйте, чтобы учесть изменения."),
        .chronological = QStringLiteral("Хронологический"),
        .story = QStringLiteral("Сюжетный"),
        .speaker = QStringLiteral("Спикер"),
        .highEmotion = QStringLiteral("Высокая эмоция"),
        .mediumEmotion = QStringLiteral("Средняя эмоция"),
        .lowEmotion = QStringLiteral("Низкая эмоция"),
        .whyThisSegment = QStringLiteral("Почему этот сегмент?"),
        .actOne = QStringLiteral("АКТ I"),
        .actOneDescription = QStringLiteral("завязка"),
        .actTwo = QStringLiteral("АКТ II"),
        .actTwoDescription = QStringLiteral("конфликт"),
        .actThree = QStringLiteral("АКТ III"),
        .actThreeDescription = QStringLiteral("развязка"),
        .peak = QStringLiteral("Пик"),
        .calm = QStringLiteral("Спокойно"),
        .arcPeak = QStringLiteral("Пик"),
        .arcTension = QStringLiteral("Напряжение"),
        .arcResolution = QStringLiteral("Развязка"),
        .arcQuiet = QStringLiteral("Тишина"),
        .arcSegment = QStringLiteral("Фрагмент"),
        .arcSelected = QStringLiteral("Выбрано"),
        .arcNotSelected = QStringLiteral("Не выбрано"),
        .arcScore = QStringLiteral("оценка"),
    };
}

} // namespace tavlin
