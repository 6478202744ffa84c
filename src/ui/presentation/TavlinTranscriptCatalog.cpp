/*
 * Fills the transcript stage's templates with counts, durations and queries, and writes out the
 * whole set of texts in English and in Russian. A catalog is a plain value: a factory returns one
 * with its locale set, and the text methods read that catalog's own templates without changing it.
 * The placeholder names in the templates must match the names the methods pass, in both languages.
 * Only the line about further speakers looks at the locale, because its noun changes with the
 * number.
 */
#include "ui/presentation/TavlinTranscriptCatalog.h"

#include "ui/presentation/AudioStoryArcVersionsCatalog.h"

#include "ui/presentation/TavlinCatalogRecords.h"

namespace tavlin {

// All three values go in with one call. Filling them call by call would let a query such as
// "{total}" be taken for a placeholder by the next call. With 3, 40 and the query budget, the
// English text is: Showing 3 of 40 turns matching “budget”.
QString TavlinTranscriptCatalog::searchShowingText(qint64 shown, qint64 total, const QString &query) const
{
    return fillPlaceholders(searchShowing, {{QStringLiteral("{shown}"), QString::number(shown)},
                                            {QStringLiteral("{total}"), QString::number(total)},
                                            {QStringLiteral("{query}"), query}});
}

// The quotation marks belong to the template and differ by language, so the query is passed bare,
// without quotes of its own.
QString TavlinTranscriptCatalog::searchNoMatchesText(const QString &query) const
{
    return fillPlaceholders(searchNoMatches, {{QStringLiteral("{query}"), query}});
}

// The duration comes in already formatted, and the catalog adds only the word around it: "12:30"
// becomes "of 12:30" in English and "из 12:30" in Russian.
QString TavlinTranscriptCatalog::durationText(const QString &duration) const
{
    return fillPlaceholders(durationFormat, {{QStringLiteral("{duration}"), duration}});
}

// The numbers are written as given, in plain digits and without being compared: 5 and 12 give "5
// of 12 regions".
QString TavlinTranscriptCatalog::regionsShownText(qint64 shown, qint64 total) const
{
    return fillPlaceholders(regionsShownFormat, {{QStringLiteral("{shown}"), QString::number(shown)},
                                                 {QStringLiteral("{total}"), QString::number(total)}});
}

// Russian has several plural forms, so countPhrase supplies the number together with its noun, and
// only the words in front are added here. English gets by with one special case and a template.
QString TavlinTranscriptCatalog::moreSpeakersText(qint64 count) const
{
    // The noun agrees with the count: "+1 more speaker", "+ ещё 2 спикера".
    if (locale == TavlinPresentationLocale::ru)
        return QStringLiteral("+ ещё ") + countPhrase(count, CountPhraseKind::speakers, locale);
    // One is the only count with its own English wording. Zero takes the plural template like any
    // larger number: "+0 more speakers", "+5 more speakers".
    if (count == 1)
        return QStringLiteral("+1 more speaker");
    return fillPlaceholders(moreSpeakersFormat, {{QStringLiteral("{count}"), QString::number(count)}});
}

// The initializers must keep the order in which the struct declares its fields, so a new text goes
// in at the same position in the header and in both factories. A field left out here would be an
// empty QString, which a view can only show as a blank.
TavlinTranscriptCatalog TavlinTranscriptCatalog::englishCatalog()
{
    // Words in braces are placeholders for the methods above and must keep their exact spelling.
    // They are matched by name, so a template may put them in another order. The texts without
    // braces are complete as they stand. `back15`, `forward15` and `shortcutsHint` spell out the
    // keys and the 15-second step as fixed text, so a change of either in the player has to be
    // repeated in these lines, in both languages.
    return {
        .locale = TavlinPresentationLocale::en,
        .speakersTitle = QStringLiteral("Speakers"),
        .allSpeakers = QStringLiteral("All Speakers"),
        .segments = QStringLiteral("segments"),
        .speakers = QStringLiteral("speakers"),
        .transcriptReady = QStringLiteral("Transcript Ready"),
        .noTranscript = QStringLiteral("No transcript available yet."),
        .loadingTranscript =
            QStringLiteral("Loading the transcript from the cloud. This may take a few minutes…"),
        .buildingTranscript = QStringLiteral("Preparing the transcript view…"),
        .noSegmentsFrom = QStringLiteral("No segments from this speaker."),
        .noSegments = QStringLiteral("No transcript segments available."),
        .searchPlaceholder = QStringLiteral("Search transcript…"),
        .searchShowing = QStringLiteral("Showing {shown} of {total} turns matching “{query}”"),
        .searchNoMatches = QStringLiteral("No turns match “{query}”"),
        .editTranscript = QStringLiteral("Edit transcript"),
        .editModeHint = QStringLiteral("Editing is unavailable in this build."),
        .speakersActivity = QStringLiteral("Speakers · activity"),
        .filterPinned = QStringLiteral("filter pinned · click a name to clear"),
        .filterHint = QStringLiteral("hover · click a name to pin"),
        .back15 = QStringLiteral("Back 15s · ←"),
        .forward15 = QStringLiteral("Forward 15s · →"),
        .nextSpeaker = QStringLiteral("Next speaker"),
        .listen = QStringLiteral("Listen"),
        .pause = QStringLiteral("Pause"),
        .speed = QStringLiteral("Playback speed"),
        .shortcutsHint = QStringLiteral("Space — play/pause · ←→ — ±15s · N — next speaker"),
        .audioUnavailable = QStringLiteral("Local audio preview is unavailable."),
        .audioInterrupted = QStringLiteral("Local playback preparation was interrupted."),
        .audioFailed = QStringLiteral("Local playback could not be prepared."),
        .retryAudio = QStringLiteral("Retry playback"),
        .identityMismatch = QStringLiteral("This transcript does not belong to the current audio."),
        .malformedTranscript = QStringLiteral("The transcript timing data is invalid."),
        .partialTranscript =
            QStringLiteral("Some transcript details are missing; available source data is shown."),
        .loadingAudio = QStringLiteral("Preparing local playback. Long audio may take a few minutes…"),
        .speakingNow = QStringLiteral("speaking now"),
        .speakingHere = QStringLiteral("speaks here"),
        .pauseBetween = QStringLiteral("pause between speakers"),
        .durationFormat = QStringLiteral("of {duration}"),
        .regionsShownFormat = QStringLiteral("{shown} of {total} regions"),
        .moreSpeakersFormat = QStringLiteral("+{count} more speakers"),
        .waveformSeek = QStringLiteral("Speech waveform position"),
        .unidentifiedSpeaker = QStringLiteral("Unidentified speaker"),
    };
}

// Mirrors englishCatalog field by field, with the same placeholder names inside the translated
// templates.
TavlinTranscriptCatalog TavlinTranscriptCatalog::russianCatalog()
{
    // Setting `locale` matters beyond labelling the catalog, since the member defaults to en.
    // Without it moreSpeakersText would take its English path: one further speaker would read "+1
    // more speaker" amid Russian texts, and two would get the fixed "спикеров" of the template
    // instead of "спикера".
    return {
        .locale = TavlinPresentationLocale::ru,
        .speakersTitle = QStringLiteral("Спикеры"),
        .allSpeakers = QStringLiteral("Все спикеры"),
        .segments = QStringLiteral("сегментов"),
        .speakers = QStringLiteral("спикеров"),
        .transcriptReady = QStringLiteral("Транскрипт готов"),
        .noTranscript = QStringLiteral("Транскрипт пока недоступен."),
        .loadingTranscript =
            QStringLiteral("Загружаем разбор речи из облака — это может занять несколько минут…"),
        .buildingTranscript = QStringLiteral("Подготавливаем разбор речи к показу…"),
        .noSegmentsFrom = QStringLiteral("Нет сегментов от этого спикера."),
        .noSegments = QStringLiteral("Нет доступных сегментов транскрипта."),
        .searchPlaceholder = QStringLiteral("Поиск по транскрипту…"),
        .searchShowing = QStringLiteral("Показано {shown} из {total} реплик по запросу «{query}»"),
        .searchNoMatches = QStringLiteral("Ничего не найдено по запросу «{query}»"),
        .editTranscript = QStringLiteral("Править текст"),
        .editModeHint = QStringLiteral("Редактирование недоступно в этой сборке."),
        .speakersActivity = QStringLiteral("Спикеры · активность"),
        .filterPinned = QStringLiteral("фильтр закреплён · клик по имени снимет"),
        .filterHint = QStringLiteral("наведи · кликни имя — закрепить"),
        .back15 = QStringLiteral("Назад 15с · ←"),
        .forward15 = QStringLiteral("Вперёд 15с · →"),
        .nextSpeaker = QStringLiteral("Следующий спикер"),
        .listen = QStringLiteral("Слушать"),
        .pause = QStringLiteral("Пауза"),
        .speed = QStringLiteral("Скорость воспроизведения"),
        .shortcutsHint = QStringLiteral("Пробел — пуск/пауза · ←→ — ±15 с · N — следующий спикер"),
        .audioUnavailable = QStringLiteral("Локальное аудио для прослушивания недоступно."),
        .audioInterrupted = QStringLiteral("Подготовка локального прослушивания была прервана."),
        .audioFailed = QStringLiteral("Не удалось подготовить локальное прослушивание."),
        .retryAudio = QStringLiteral("Повторить прослушивание"),
        .identityMismatch = QStringLiteral("Этот транскрипт не относится к текущему аудио."),
        .malformedTranscript = QStringLiteral("Данные таймингов транскрипта некорректны."),
        .partialTranscript =
            QStringLiteral("Часть данных транскрипта отсутствует; показаны доступные исходные данные."),
        .loadingAudio = QStringLiteral(
            "Готовим локальное прослушивание — для длинного аудио это может занять несколько минут…"),
        .speakingNow = QStringLiteral("говорит сейчас"),
        .speakingHere = QStringLiteral("говорит здесь"),
        .pauseBetween = QStringLiteral("пауза между спикерами"),
        .durationFormat = QStringLiteral("из {duration}"),
        .regionsShownFormat = QStringLiteral("{shown} из {total} регионов"),
        .moreSpeakersFormat = QStringLiteral("+ ещё {count} спикеров"),
        .waveformSeek = QStringLiteral("Позиция на форме речи"),
        .unidentifiedSpeaker = QStringLiteral("Неопознанный спикер"),
    };
}

} // namespace tavlin
