/*
 * Supplies the English and Russian wording for adding audio and an XML timeline, locating media,
 * mixing, uploading and processing. Two factories each build a filled catalog by value; the text
 * methods then take a template field from the catalog they are called on and have fillPlaceholders
 * put run-time values in place of its {name} tokens. The spelling of those tokens ties the two
 * halves together and the compiler can't check it, so renaming one in a method means renaming it
 * in both languages' templates. The language is settled by which factory made the catalog, and the
 * text methods never ask for it.
 */
#include "ui/presentation/TavlinMaterialsCatalog.h"

#include "ui/presentation/TavlinCatalogRecords.h"

namespace tavlin {

// The progress is a whole percentage, not a fraction, since the template already carries the
// percent sign: 42 gives "Mixing 42%" in English and "Сведение 42%" in Russian. Nothing here
// limits the range, so 120 or -1 would be shown as it is; keeping the value within 0 to 100 is up
// to the caller.
QString TavlinMaterialsCatalog::mixingAudioText(int progress) const
{
    // The token is passed with its braces, exactly as it stands in the templates. QString::number
    // writes plain digits whatever the system's locale, so the figure looks the same in both
    // languages.
    return fillPlaceholders(mixingAudio, {{QStringLiteral("{progress}"), QString::number(progress)}});
}

// Belongs to the templated field readingXMLProgress, not to readingXML, which is the same phrase
// without a number and can be shown as it stands. A progress of 7 gives "Reading XML… 7%". Shown
// without this call, the templated field would put the literal text "{progress}" on the screen.
QString TavlinMaterialsCatalog::readingXMLProgressText(int progress) const
{
    // The template is only read: the method is const and hands back the filled text as a separate
    // string. The token therefore stays in the catalog, and the next progress value can be filled
    // into the same field again.
    return fillPlaceholders(readingXMLProgress, {{QStringLiteral("{progress}"), QString::number(progress)}});
}

// The two languages place the number differently: a count of 3 gives "3 speakers" in English and
// "Спикеров: 3" in Russian. A Russian noun after a number changes its ending with that number (2
// спикера, 5 спикеров), so the label-first form with a colon lets one template serve every count.
QString TavlinMaterialsCatalog::speakersText(qint64 count) const
{
    // The field speakers is a template although its name has no "Format" ending such as
    // mediaSummaryFormat has; the same goes for mixingAudio, searchProgress and the two folder
    // accessibility fields. Look for braces in the text, not at the field's name, before showing a
    // field directly.
    return fillPlaceholders(speakers, {{QStringLiteral("{count}"), QString::number(count)}});
}

// The three counts are shown as given: missing is not worked out from the other two, so the caller
// must keep them consistent. With 7, 10 and 3 the text is "Found 7 of 10 · Missing 3". All three
// parameters have the same type, so the compiler accepts them in the wrong order; swapping the
// first two would read "Found 10 of 7".
QString TavlinMaterialsCatalog::mediaSummaryText(qint64 found, qint64 total, qint64 missing) const
{
    // Each value is tied to its token by name, not by position, so a translation may mention the
    // three counts in whatever order its sentence needs without a change here. The inserted values
    // consist of digits and at most a minus sign, so none of them can itself look like a token.
    return fillPlaceholders(mediaSummaryFormat, {{QStringLiteral("{found}"), QString::number(found)},
                                                 {QStringLiteral("{total}"), QString::number(total)},
                                                 {QStringLiteral("{missing}"), QString::number(missing)}});
}

// Titles the resolved group with its size: 5 gives "Resolved (5)" or "Найдены (5)". Zero is not a
// special case and reads "Resolved (0)", so leaving out an empty group is a decision for the
// caller. The opposite title, unresolvedMedia, is fixed text without a count and needs no such
// call.
QString TavlinMaterialsCatalog::resolvedMediaText(qint64 count) const
{
    // The parentheses belong to the template, so only the bare number is passed. The {count} token
    // is also used by speakersText; the two don't interfere, because each call works on its own
    // template with its own list of values.
    return fillPlaceholders(resolvedMediaFormat, {{QStringLiteral("{count}"), QString::number(count)}});
}

// The index is spoken exactly as passed, with no one added: 2 gives "Replace media folder 2", and
// 0 would give "Replace media folder 0". A caller that counts its folders from zero has to add one
// first if the first folder is to be called 1.
QString TavlinMaterialsCatalog::replaceFolderAccessibilityText(qint64 index) const
{
    // The short labels replace and remove read the same for every folder. The number filled in
    // here is what tells one folder's control from another's when the label is heard without its
    // surroundings.
    return fillPlaceholders(replaceFolderAccessibility,
                            {{QStringLiteral("{index}"), QString::number(index)}});
}

// Takes its number under the same convention as replaceFolderAccessibilityText. Both must get the
// same number for the same folder, so that "Replace media folder 2" and "Remove media folder 2"
// speak of one folder.
QString TavlinMaterialsCatalog::removeFolderAccessibilityText(qint64 index) const
{
    // The result is a finished string that keeps no link to the folder. If the remaining folders
    // are renumbered after a removal, their labels have to be composed again, or they go on naming
    // the old numbers.
    return fillPlaceholders(removeFolderAccessibility, {{QStringLiteral("{index}"), QString::number(index)}});
}

// Reports two independent counts and no total, so the text shows activity and not a share of the
// work done. With 4 folders and 1250 items it reads "Searching 4 folders · 1250 items checked",
// and in Russian "Поиск в 4 папках · проверено объектов: 1250". The field searchPreparing has no
// tokens and can be shown before there are counts to report.
QString TavlinMaterialsCatalog::searchProgressText(qint64 folders, qint64 items) const
{
    // Both counts stay 64-bit up to the conversion, so a large one is not cut off. The digits are
    // not grouped: 1250 appears as "1250", not "1,250". Grouping by language would take a QLocale
    // here instead of QString::number.
    return fillPlaceholders(searchProgress, {{QStringLiteral("{folders}"), QString::number(folders)},
                                             {QStringLiteral("{items}"), QString::number(items)}});
}

// Both arguments are finished texts, already worded in the catalog's language and with their
// units; nothing is calculated here. The rate of 64 kbit/s is written into both languages'
// templates, so the size must be worked out for that rate: 64,000 bits are 8,000 bytes a second,
// which makes 28.8 million bytes, or about 29 MB, for one hour. If the mix is ever encoded at
// another rate, both templates must change along with the calculation.
QString TavlinMaterialsCatalog::estimateText(const QString &duration, const QString &size) const
{
    // The texts go in as received, without a check for empty ones. An empty duration would leave a
    // hole in the sentence, "duration: . Estimated", so call this only once both values are known.
    return fillPlaceholders(estimateFormat,
                            {{QStringLiteral("{duration}"), duration}, {QStringLiteral("{size}"), size}});
}

// Expects a phrase that already has its units, not a number of seconds: "2 minutes" gives
// "Approximately 2 minutes remaining", and "2 мин" gives "Осталось примерно 2 мин". The unit words
// for such a phrase are in the same catalog, from hourSingular to secondShort; taking them from
// there keeps the phrase and the sentence in one language.
QString TavlinMaterialsCatalog::etaText(const QString &time) const
{
    // The words for "approximately" come from the template, so the phrase passed in should not
    // bring its own. There is no wording here for an unknown time: an empty phrase would still
    // produce the sentence, with nothing where the time belongs.
    return fillPlaceholders(etaFormat, {{QStringLiteral("{time}"), time}});
}

// Every call builds a new, independent catalog, so changing one returned copy does not affect
// another. QStringLiteral stores the texts in the program as UTF-16 data, so they need no
// conversion at run time. With this many fields it still makes sense to keep one catalog and pass
// it by reference, not to build one for each label.
TavlinMaterialsCatalog TavlinMaterialsCatalog::englishCatalog()
{
    // Designated initializers must follow the order in which the struct declares its fields; one
    // out of place does not compile. Leaving a field out is legal, however, and a QString without
    // a default of its own is then empty, which shows up only as a blank label. In texts split
    // over several literals the pieces are joined with nothing between them, so the space at the
    // end of a piece is needed: without it "sent for " and "analysis" would run together.
    return {
        .uploadFiles = QStringLiteral("Upload Files"),
        .uploadDescription =
            QStringLiteral("Add audio for transcription and XML to link the result to original clips."),
        .audioFiles = QStringLiteral("Audio files"),
        .xmlFiles = QStringLiteral("XML timeline"),
        .chooseTimeline = QStringLiteral("Choose timeline…"),
        .dropTimeline = QStringLiteral("Drop a timeline here"),
        .supportedTimelineFormats =
            QStringLiteral("Premiere Pro XML, DaVinci Resolve XML, and Final Cut Pro FCPXML"),
        .readingXML = QStringLiteral("Reading XML…"),
        .readingXMLProgress = QStringLiteral("Reading XML… {progress}%"),
        .parsingTimeline = QStringLiteral("Parsing timeline…"),
        .locatingMedia = QStringLiteral("Locating media…"),
        .timelineReady = QStringLiteral("Timeline ready"),
        .duration = QStringLiteral("Duration"),
        .frameRate = QStringLiteral("Frame rate"),
        .sources = QStringLiteral("Sources"),
        .clips = QStringLiteral("Clips"),
        .format = QStringLiteral("Format"),
        .unknown = QStringLiteral("Unknown"),
        .diagnostics = QStringLiteral("Diagnostics"),
        .recommendations = QStringLiteral("Recommendations"),
        .noIssues = QStringLiteral("No issues detected"),
        .parseWarnings = QStringLiteral("Parse warnings"),
        .showDiagnostics = QStringLiteral("Show diagnostics"),
        .hideDiagnostics = QStringLiteral("Hide diagnostics"),
        .timelineAttached = QStringLiteral("Timeline structure is ready for analysis."),
        .attachTimeline = QStringLiteral("Prepare timeline structure"),
        .attachTimelineExplanation =
            QStringLiteral("Only sanitized timing and clip links are sent for "
                           "analysis. Your media and local paths stay on this computer."),
        .attachingTimeline = QStringLiteral("Preparing timeline structure…"),
        .timelineAttachmentFailed = QStringLiteral("Timeline attachment failed."),
        .audioMixdown = QStringLiteral("Audio mixdown"),
        .mixAudio = QStringLiteral("Mix audio"),
        .preparingAudio = QStringLiteral("Preparing audio…"),
        .mixingAudio = QStringLiteral("Mixing {progress}%"),
        .localAudioReady = QStringLiteral("Local AAC ready"),
        .mixdownFailed = QStringLiteral("Local audio mixdown failed."),
        .uploadAudio = QStringLiteral("Upload audio"),
        .uploadingAudio = QStringLiteral("Uploading audio…"),
        .uploadPaused = QStringLiteral("Upload paused. Check your connection."),
        .resume = QStringLiteral("Resume"),
        .retry = QStringLiteral("Try again"),
        .cancel = QStringLiteral("Cancel"),
        .chooseLanguage = QStringLiteral("Choose language"),
        .audioLanguage = QStringLiteral("Audio language"),
        .processingStarted = QStringLiteral("Audio uploaded and processing started."),
        .processingQueued = QStringLiteral("Audio is queued for processing."),
        .processingPreparing = QStringLiteral("Upload received. Preparing processing…"),
        .processingAudio = QStringLiteral("Processing audio…"),
        .processingReady = QStringLiteral("Audio processing is ready."),
        .processingStopped = QStringLiteral("Processing stopped early."),
        .processingUnavailable = QStringLiteral("Processing status is temporarily unavailable."),
        .speakerWarning = QStringLiteral("Review speaker names in Transcript before building the story."),
        .speakers = QStringLiteral("{count} speakers"),
        .mono = QStringLiteral("Mono"),
        .stereo = QStringLiteral("Stereo"),
        .mediaLocations = QStringLiteral("Media locations"),
        .mediaSummaryFormat = QStringLiteral("Found {found} of {total} · Missing {missing}"),
        .mediaAudioOnlyNote =
            QStringLiteral("Missing video does not block an audio-only workflow. Every audio source used by "
                           "the timeline must be available before mixing."),
        .unresolvedMedia = QStringLiteral("Needs attention"),
        .resolvedMediaFormat = QStringLiteral("Resolved ({count})"),
        .filterMedia = QStringLiteral("Filter media"),
        .addFolder = QStringLiteral("Add folder…"),
        .addFolderAccessibility = QStringLiteral("Add media folder"),
        .folder = QStringLiteral("Folder"),
        .replace = QStringLiteral("Replace"),
        .remove = QStringLiteral("Remove"),
        .locate = QStringLiteral("Locate"),
        .replaceFolderAccessibility = QStringLiteral("Replace media folder {index}"),
        .removeFolderAccessibility = QStringLiteral("Remove media folder {index}"),
        .cancelSearchAccessibility = QStringLiteral("Cancel media folder search"),
        .mediaAvailable = QStringLiteral("Available"),
        .mediaNeedsReplacement = QStringLiteral("Needs replacement"),
        .mediaAccessUnavailable = QStringLiteral("Access unavailable"),
        .mediaFolderUnavailable = QStringLiteral("Folder unavailable"),
        .mediaChooseFileOrFolder = QStringLiteral("Choose a file or media folder"),
        .mediaNotFound = QStringLiteral("Not found in the selected folder"),
        .mediaAmbiguous = QStringLiteral("Multiple matching files — choose one"),
        .mediaSearchLimit = QStringLiteral("Search limit reached"),
        .mediaSearchFailed = QStringLiteral("Folder search failed"),
        .mediaSearchNotice = QStringLiteral("Some local media still needs attention."),
        .searchPreparing = QStringLiteral("Preparing media search…"),
        .searchProgress = QStringLiteral("Searching {folders} folders · {items} items checked"),
        .retrySearch = QStringLiteral("Retry media folder search"),
        .mediaLocationsPending = QStringLiteral("Media locations will appear after the timeline is parsed."),
        .gettingStarted = QStringLiteral("Getting started"),
        .stepCreate = QStringLiteral("Create a project"),
        .stepAudio = QStringLiteral("Add audio"),
        .stepXML = QStringLiteral("Attach the XML timeline"),
        .stepTranscript = QStringLiteral("Transcript"),
        .stepStory = QStringLiteral("Build the story"),
        .stepExport = QStringLiteral("Export to your editor"),
        .unsupportedTimelineTitle = QStringLiteral("Unsupported timeline"),
        .unsupportedTimelineBody =
            QStringLiteral("Choose a valid Premiere Pro, DaVinci Resolve, or Final Cut Pro timeline."),
        .sessionExpiredTitle = QStringLiteral("Session expired"),
        .sessionExpiredBody = QStringLiteral("Sign in again before parsing a timeline."),
        .accessDeniedTitle = QStringLiteral("Access denied"),
        .accessDeniedBody = QStringLiteral("This account cannot parse timelines."),
        .rateLimitedTitle = QStringLiteral("Too many requests"),
        .rateLimitedBody = QStringLiteral("Wait a moment, then choose the timeline again."),
        .timelineRejectedTitle = QStringLiteral("Timeline rejected"),
        .timelineRejectedBody = QStringLiteral("The timeline could not be parsed."),
        .serverErrorTitle = QStringLiteral("Server error"),
        .serverErrorBody = QStringLiteral("The timeline could not be analyzed. Try again."),
        .offlineTitle = QStringLiteral("You’re offline"),
        .offlineBody = QStringLiteral("Reconnect, then choose the timeline again."),
        .unavailableTitle = QStringLiteral("Timeline preview is not available yet"),
        .unavailableBody = QStringLiteral("This build is waiting for the verified Tavlin server contract."),
        .timelineTimeoutTitle = QStringLiteral("Timeline analysis took too long"),
        .timelineTimeoutBody =
            QStringLiteral("The operation stopped safely. Try again or choose another timeline."),
        .tryAnotherTimeline = QStringLiteral("Choose another timeline…"),
        .chooseMediaFolderNext = QStringLiteral("Choose media folder…"),
        .chooseMediaFolderNextBody = QStringLiteral(
            "The system granted access to the XML file only. Choose the common media folder once; "
            "Tavlin will match all timeline sources automatically."),
        .mixAudioNextBody = QStringLiteral(
            "Timeline and required audio sources are ready. Continue by creating the local audio mix."),
        .locateOneFile = QStringLiteral("Choose this file…"),
        .relinkingMedia = QStringLiteral("Checking the selected file…"),
        .relinkFailed = QStringLiteral("The selected file could not be linked. Choose it again."),
        .statusPending = QStringLiteral("Uploading…"),
        .statusReadyToMix = QStringLiteral("Ready to mix"),
        .mixAudioBlocked =
            QStringLiteral("Choose a media folder or locate the missing audio files before mixing."),
        .localPlaybackAfterMixdown = QStringLiteral(
            "Local playback becomes available after the audio mixdown. This does not upload video."),
        .localPlaybackInterrupted = QStringLiteral(
            "Local playback preparation was interrupted. The exact AAC remains available on this computer."),
        .localPlaybackFailed = QStringLiteral("Local playback could not be prepared from the exact AAC on "
                                              "this computer. The audio file remains preserved."),
        .statusUploaded = QStringLiteral("Uploaded"),
        .statusProcessing = QStringLiteral("Processing"),
        .statusReady = QStringLiteral("Completed"),
        .statusDegraded = QStringLiteral("Partially processed"),
        .statusFailed = QStringLiteral("Failed"),
        .estimateFormat = QStringLiteral(
            "Timeline/output duration: {duration}. Estimated AAC size: about {size} at 64 kbit/s."),
        .etaFormat = QStringLiteral("Approximately {time} remaining"),
        .hourSingular = QStringLiteral("hour"),
        .hourPlural = QStringLiteral("hours"),
        .minuteSingular = QStringLiteral("minute"),
        .minutePlural = QStringLiteral("minutes"),
        .secondSingular = QStringLiteral("second"),
        .secondPlural = QStringLiteral("seconds"),
        .hourShort = QStringLiteral("h"),
        .minuteShort = QStringLiteral("m"),
        .secondShort = QStringLiteral("s"),
        .audioTimelineActivity = QStringLiteral("Audio timeline activity"),
        .languageMulti = QStringLiteral("Multi-language (RU+EN)"),
        .languageRussian = QStringLiteral("Russian"),
        .languageEnglish = QStringLiteral("English"),
        .languageSpanish = QStringLiteral("Spanish"),
        .languageFrench = QStringLiteral("French"),
        .languageGerman = QStringLiteral("German"),
        .languageItalian = QStringLiteral("Italian"),
        .languagePortuguese = QStringLiteral("Portuguese"),
        .languageJapanese = QStringLiteral("Japanese"),
        .languageKorean = QStringLiteral("Korean"),
        .languageChinese = QStringLiteral("Chinese"),
    };
}

// Names the same fields in the same order as englishCatalog, so a field added to the struct has to
// be given a text in both, or it is blank in one language only. Names inside braces are not
// translated: {found}, {total} and the rest must stay in Latin letters as the text methods spell
// them. Their place in the sentence is free, as in "Осталось примерно {time}", where the time
// comes last and not in the middle.
TavlinMaterialsCatalog TavlinMaterialsCatalog::russianCatalog()
{
    // The singular and plural unit fields hold the same abbreviation here, "мин" and "мин" for
    // example. Full Russian words would need three forms (1 минута, 2 минуты, 5 минут), which two
    // fields can't hold, while the abbreviation fits every number. Code that picks the singular or
    // plural field thus works unchanged in both languages. The Cyrillic texts rely on the compiler
    // reading this source as UTF-8; under another encoding they would come out garbled.
    return {
        .uploadFiles = QStringLiteral("Загрузка файлов"),
        .uploadDescription =
            QStringLiteral("Добавьте аудио для расшифровки и XML для связи с исходными клипами."),
        .audioFiles = QStringLiteral("Аудиофайлы"),
        .xmlFiles = QStringLiteral("XML-таймлайн"),
        .chooseTimeline = QStringLiteral("Выбрать таймлайн…"),
        .dropTimeline = QStringLiteral("Перетащите таймлайн сюда"),
        .supportedTimelineFormats =
            QStringLiteral("XML из Premiere Pro и DaVinci Resolve, FCPXML из Final Cut Pro"),
        .readingXML = QStringLiteral("Читаю XML…"),
        .readingXMLProgress = QStringLiteral("Читаю XML… {progress}%"),
        .parsingTimeline = QStringLiteral("Разбираю таймлайн…"),
        .locatingMedia = QStringLiteral("Ищу медиа…"),
        .timelineReady = QStringLiteral("Таймлайн готов"),
        .duration = QStringLiteral("Длительность"),
        .frameRate = QStringLiteral("Частота кадров"),
        .sources = QStringLiteral("Источники"),
        .clips = QStringLiteral("Клипы"),
        .format = QStringLiteral("Формат"),
        .unknown = QStringLiteral("Неизвестно"),
        .diagnostics = QStringLiteral("Диагностика"),
        .recommendations = QStringLiteral("Рекомендации"),
        .noIssues = QStringLiteral("Проблем не найдено"),
        .parseWarnings = QStringLiteral("Предупреждения разбора"),
        .showDiagnostics = QStringLiteral("Показать диагностику"),
        .hideDiagnostics = QStringLiteral("Скрыть диагностику"),
        .timelineAttached = QStringLiteral("Структура таймлайна готова к анализу."),
        .attachTimeline = QStringLiteral("Подготовить структуру таймлайна"),
        .attachTimelineExplanation =
            QStringLiteral("Для анализа отправляются только очищенные тайминги и связи клипов. Медиа и "
                           "локальные пути остаются на этом компьютере."),
        .attachingTimeline = QStringLiteral("Подготавливаю структуру таймлайна…"),
        .timelineAttachmentFailed = QStringLiteral("Не удалось прикрепить таймлайн."),
        .audioMixdown = QStringLiteral("Сведение аудио"),
        .mixAudio = QStringLiteral("Свести аудио"),
        .preparingAudio = QStringLiteral("Подготавливаю аудио…"),
        .mixingAudio = QStringLiteral("Сведение {progress}%"),
        .localAudioReady = QStringLiteral("Локальный AAC готов"),
        .mixdownFailed = QStringLiteral("Не удалось свести аудио локально."),
        .uploadAudio = QStringLiteral("Загрузить аудио"),
        .uploadingAudio = QStringLiteral("Загружаю аудио…"),
        .uploadPaused = QStringLiteral("Загрузка приостановлена. Проверьте соединение."),
        .resume = QStringLiteral("Продолжить"),
        .retry = QStringLiteral("Повторить"),
        .cancel = QStringLiteral("Отмена"),
        .chooseLanguage = QStringLiteral("Выберите язык"),
        .audioLanguage = QStringLiteral("Язык аудио"),
        .processingStarted = QStringLiteral("Аудио загружено, обработка началась."),
        .processingQueued = QStringLiteral("Аудио ожидает обработки."),
        .processingPreparing = QStringLiteral("Загрузка принята. Подготавливаю обработку…"),
        .processingAudio = QStringLiteral("Обрабатываю аудио…"),
        .processingReady = QStringLiteral("Обработка аудио готова."),
        .processingStopped = QStringLiteral("Обработка остановилась досрочно."),
        .processingUnavailable = QStringLiteral("Статус обработки временно недоступен."),
        .speakerWarning = QStringLiteral("Проверьте имена спикеров в разборе речи до сборки истории."),
        .speakers = QStringLiteral("Спикеров: {count}"),
        .mono = QStringLiteral("Моно"),
        .stereo = QStringLiteral("Стерео"),
        .mediaLocations = QStringLiteral("Расположение медиа"),
        .mediaSummaryFormat = QStringLiteral("Найдено {found} из {total} · Не найдено {missing}"),
        .mediaAudioOnlyNote =
            QStringLiteral("Отсутствующее видео не блокирует работу только со звуком. Перед сведением должны "
                           "быть доступны все аудиоисточники таймлайна."),
        .unresolvedMedia = QStringLiteral("Требуют внимания"),
        .resolvedMediaFormat = QStringLiteral("Найдены ({count})"),
        .filterMedia = QStringLiteral("Фильтр медиа"),
        .addFolder = QStringLiteral("Добавить папку…"),
        .addFolderAccessibility = QStringLiteral("Добавить папку с медиа"),
        .folder = QStringLiteral("Папка"),
        .replace = QStringLiteral("Заменить"),
        .remove = QStringLiteral("Удалить"),
        .locate = QStringLiteral("Найти"),
        .replaceFolderAccessibility = QStringLiteral("Заменить папку с медиа {index}"),
        .removeFolderAccessibility = QStringLiteral("Удалить папку с медиа {index}"),
        .cancelSearchAccessibility = QStringLiteral("Отменить поиск в папках с медиа"),
        .mediaAvailable = QStringLiteral("Доступно"),
        .mediaNeedsReplacement = QStringLiteral("Нужно заменить"),
        .mediaAccessUnavailable = QStringLiteral("Нет доступа"),
        .mediaFolderUnavailable = QStringLiteral("Папка недоступна"),
        .mediaChooseFileOrFolder = QStringLiteral("Выберите файл или папку с медиа"),
        .mediaNotFound = QStringLiteral("Не найдено в выбранной папке"),
        .mediaAmbiguous = QStringLiteral("Найдено несколько файлов — выберите один"),
        .mediaSearchLimit = QStringLiteral("Достигнут лимит поиска"),
        .mediaSearchFailed = QStringLiteral("Не удалось выполнить поиск в папке"),
        .mediaSearchNotice = QStringLiteral("Некоторые локальные медиа требуют внимания."),
        .searchPreparing = QStringLiteral("Подготавливаю поиск медиа…"),
        .searchProgress = QStringLiteral("Поиск в {folders} папках · проверено объектов: {items}"),
        .retrySearch = QStringLiteral("Повторить поиск в папках"),
        .mediaLocationsPending = QStringLiteral("Расположение медиа появится после разбора таймлайна."),
        .gettingStarted = QStringLiteral("Начало работы"),
        .stepCreate = QStringLiteral("Создайте проект"),
        .stepAudio = QStringLiteral("Добавьте аудио"),
        .stepXML = QStringLiteral("Прикрепите XML-таймлайн"),
        .stepTranscript = QStringLiteral("Разбор речи"),
        .stepStory = QStringLiteral("Соберите историю"),
        .stepExport = QStringLiteral("Экспортируйте в монтаж"),
        .unsupportedTimelineTitle = QStringLiteral("Таймлайн не поддерживается"),
        .unsupportedTimelineBody = QStringLiteral(
            "Выберите корректный таймлайн из Premiere Pro, DaVinci Resolve или Final Cut Pro."),
        .sessionExpiredTitle = QStringLiteral("Сессия истекла"),
        .sessionExpiredBody = QStringLiteral("Войдите снова перед разбором таймлайна."),
        .accessDeniedTitle = QStringLiteral("Доступ запрещён"),
        .accessDeniedBody = QStringLiteral("Этот аккаунт не может разбирать таймлайны."),
        .rateLimitedTitle = QStringLiteral("Слишком много запросов"),
        .rateLimitedBody = QStringLiteral("Подождите и выберите таймлайн снова."),
        .timelineRejectedTitle = QStringLiteral("Таймлайн отклонён"),
        .timelineRejectedBody = QStringLiteral("Не удалось разобрать таймлайн."),
        .serverErrorTitle = QStringLiteral("Ошибка сервера"),
        .serverErrorBody = QStringLiteral("Не удалось проанализировать таймлайн. Попробуйте снова."),
        .offlineTitle = QStringLiteral("Нет подключения"),
        .offlineBody = QStringLiteral("Подключитесь к сети и выберите таймлайн снова."),
        .unavailableTitle = QStringLiteral("Предпросмотр таймлайна пока недоступен"),
        .unavailableBody = QStringLiteral("Эта сборка ожидает проверенный серверный контракт Tavlin."),
        .timelineTimeoutTitle = QStringLiteral("Разбор таймлайна занял слишком много времени"),
        .timelineTimeoutBody =
            QStringLiteral("Операция безопасно остановлена. Повторите попытку или выберите другой таймлайн."),
        .tryAnotherTimeline = QStringLiteral("Выбрать другой таймлайн…"),
        .chooseMediaFolderNext = QStringLiteral("Выбрать папку с медиа…"),
        .chooseMediaFolderNextBody =
            QStringLiteral("Система дала доступ только к XML. Один раз выберите общую папку с медиа — Tavlin "
                           "автоматически сопоставит все источники."),
        .mixAudioNextBody = QStringLiteral(
            "Таймлайн и необходимые аудиоисточники готовы. Следующий шаг — локальное сведение аудио."),
        .locateOneFile = QStringLiteral("Выбрать этот файл…"),
        .relinkingMedia = QStringLiteral("Проверяю выбранный файл…"),
        .relinkFailed = QStringLiteral("Не удалось связать выбранный файл. Выберите его снова."),
        .statusPending = QStringLiteral("Загрузка…"),
        .statusReadyToMix = QStringLiteral("Готово к сведению"),
        .mixAudioBlocked =
            QStringLiteral("Выберите папку с медиа или найдите отсутствующие аудиофайлы перед сведением."),
        .localPlaybackAfterMixdown = QStringLiteral(
            "Локальное прослушивание станет доступно после сведения аудио. Видео при этом не загружается."),
        .localPlaybackInterrupted = QStringLiteral(
            "Подготовка локального прослушивания была прервана. Точный AAC остаётся на этом компьютере."),
        .localPlaybackFailed = QStringLiteral("Не удалось подготовить локальное прослушивание из точного AAC "
                                              "на этом компьютере. Аудиофайл сохранён."),
        .statusUploaded = QStringLiteral("Загружено"),
        .statusProcessing = QStringLiteral("Обработка"),
        .statusReady = QStringLiteral("Завершено"),
        .statusDegraded = QStringLiteral("Обработано частично"),
        .statusFailed = QStringLiteral("Ошибка"),
        .estimateFormat =
            QStringLiteral("Длительность таймлайна: {duration}. Оценка AAC: около {size} при 64 кбит/с."),
        .etaFormat = QStringLiteral("Осталось примерно {time}"),
        .hourSingular = QStringLiteral("ч"),
        .hourPlural = QStringLiteral("ч"),
        .minuteSingular = QStringLiteral("мин"),
        .minutePlural = QStringLiteral("мин"),
        .secondSingular = QStringLiteral("с"),
        .secondPlural = QStringLiteral("с"),
        .hourShort = QStringLiteral("ч"),
        .minuteShort = QStringLiteral("мин"),
        .secondShort = QStringLiteral("с"),
        .audioTimelineActivity = QStringLiteral("Аудиоактивность таймлайна"),
        .languageMulti = QStringLiteral("Несколько языков (RU+EN)"),
        .languageRussian = QStringLiteral("Русский"),
        .languageEnglish = QStringLiteral("Английский"),
        .languageSpanish = QStringLiteral("Испанский"),
        .languageFrench = QStringLiteral("Французский"),
        .languageGerman = QStringLiteral("Немецкий"),
        .languageItalian = QStringLiteral("Итальянский"),
        .languagePortuguese = QStringLiteral("Португальский"),
        .languageJapanese = QStringLiteral("Японский"),
        .languageKorean = QStringLiteral("Корейский"),
        .languageChinese = QStringLiteral("Китайский"),
    };
}

} // namespace tavlin
