/*
 * Supplies the wording of the export stage, in Russian or English according to a flag passed with
 * each call. Nothing is remembered between calls, so after a language change the texts have to be
 * asked for again. The notices built from lists return an empty string for an empty list, which
 * lets a caller show nothing. Where a sentence is put together from pieces, the spaces and full
 * stops at the joins belong to the functions here, and the names, format words and positions
 * passed in are inserted as they are.
 */
#include "ui/export/AudioExportTexts.h"

#include "core/RoundedWholeSeconds.h"
#include "ui/presentation/TavlinExportCatalog.h"

namespace tavlin {

// Track names keep their order and are not filtered for repeats: A1 and A2 give "Music on A1, A2
// is not part of the story".
QString exportMusicBedNotice(const QStringList &tracks, bool russian)
{
    if (tracks.isEmpty())
        return {};
    const QString joined = tracks.join(QStringLiteral(", "));
    return russian ? QStringLiteral("Музыка на %1 не входит в историю").arg(joined)
                   : QStringLiteral("Music on %1 is not part of the story").arg(joined);
}

// Positions are printed as received, with no offset added, so the caller passes the numbers the
// user is meant to see.
QString exportSilentFragmentsNotice(const QList<qint64> &positions, bool russian)
{
    if (positions.isEmpty())
        return {};
    QStringList numbers;
    numbers.reserve(positions.size());
    // QString::number ignores the locale, so large numbers get no grouping signs that could be
    // confused with the separating commas.
    for (const qint64 position : positions)
        numbers.append(QString::number(position));
    const QString joined = numbers.join(QStringLiteral(", "));
    // Singular or plural depends on how many positions there are, not on their values: 3 alone
    // gives "Fragment 3 is", while 3 and 5 give "Fragments 3, 5 are".
    if (positions.size() == 1)
        return russian
                   ? QStringLiteral("Фрагмент %1 не входит в историю: в таймлайне под ним тишина").arg(joined)
                   : QStringLiteral("Fragment %1 is not part of the story: the timeline is silent under it")
                         .arg(joined);
    return russian
               ? QStringLiteral("Фрагменты %1 не входят в историю: в таймлайне под ними тишина").arg(joined)
               : QStringLiteral("Fragments %1 are not part of the story: the timeline is silent under them")
                     .arg(joined);
}

QString exportStoryStatusText(const AudioExportStoryReadiness &readiness, bool russian)
{
    using Kind = AudioExportStoryReadiness::Kind;
    // There is no default label, so a compiler can warn when a new kind has no text yet.
    switch (readiness.kind) {
    case Kind::loadingStory:
        return russian ? QStringLiteral("Загружаем выбранный сценарий…")
                       : QStringLiteral("Loading the selected story…");
    case Kind::storyFailed:
        return russian ? QStringLiteral("Не удалось загрузить выбранный сценарий.")
                       : QStringLiteral("The selected story could not be loaded.");
    case Kind::ready:
        return russian ? QStringLiteral("Сценарий загружен") : QStringLiteral("Story loaded");
    case Kind::loadingStories:
        return russian ? QStringLiteral("Загружаем версии сценария…")
                       : QStringLiteral("Loading story versions…");
    case Kind::storiesFailed:
        return russian ? QStringLiteral("Не удалось загрузить версии сценария.")
                       : QStringLiteral("Story versions could not be loaded.");
    case Kind::noStories:
        return russian ? QStringLiteral("Создайте сценарий, чтобы подготовить монтаж.")
                       : QStringLiteral("Create a story to prepare your edit.");
    }
    // Reached only by a value outside the listed kinds.
    return {};
}

QString exportStoriesAwaitTranscriptText(bool russian)
{
    return russian ? QStringLiteral("Версии сценария появятся здесь, когда будет готова расшифровка.")
                   : QStringLiteral("Story versions appear here once the transcript is ready.");
}

QString exportRetryLoadingTitle(bool russian)
{
    return russian ? QStringLiteral("Повторить загрузку") : QStringLiteral("Retry loading");
}

QString exportCreateStoryTitle(bool russian)
{
    return russian ? QStringLiteral("Создать сценарий") : QStringLiteral("Create story");
}

// The fallback case leaves the switch for the last return, which therefore also answers for any
// value not listed. That text asks the user to check the rate, the cautious reply for an unknown
// origin.
QString frameRateOriginText(ExportFrameRateOrigin origin, bool russian)
{
    switch (origin) {
    case ExportFrameRateOrigin::selectedOrSaved:
        return russian ? QStringLiteral("Выбрано / сохранено") : QStringLiteral("Selected / saved");
    case ExportFrameRateOrigin::sourceTimeline:
        return russian ? QStringLiteral("Из исходного таймлайна")
                       : QStringLiteral("From the source timeline");
    case ExportFrameRateOrigin::fallbackDefault:
        break;
    }
    return russian ? QStringLiteral("По умолчанию — проверьте частоту кадров")
                   : QStringLiteral("Default — check the frame rate");
}

// Three cases are decided in order: no target chosen, saving a file, sending to the editor. Only
// the last one depends on which editor it is.
QString deliveryDescription(const AudioExportStageValues &values, bool sendsToConnector, bool russian)
{
    // Has to stay first: the target is dereferenced further down without another check.
    if (values.requiresExplicitSelection())
        return russian ? QStringLiteral("Сначала выберите программу монтажа.")
                       : QStringLiteral("Choose an editing application first.");
    if (!sendsToConnector)
        return russian ? QStringLiteral("Выберите, куда сохранить XML. После сохранения откроется редактор.")
                       : QStringLiteral("Choose where to save the XML. The editor opens after saving.");
    const TimelineDeliveryTarget target = *values.destination.target;
    // Final Cut has its own text because the user must still drag the result into the library; for
    // other targets the sentence names the editor and asks to keep the panel open.
    if (target == TimelineDeliveryTarget::finalCut)
        return russian
                   ? QStringLiteral(
                         "Результат появится в панели Tavlin в Final Cut. Перетащите его в библиотеку.")
                   : QStringLiteral(
                         "The result appears in the Tavlin panel in Final Cut. Drag it into your library.");
    // The name goes between two fixed parts, which carry the space before it and the full stop
    // after it.
    const QString name = deliveryTargetTitle(target);
    return russian ? QStringLiteral("Отправим таймлайн в ") + name +
                         QStringLiteral(". Оставьте панель Tavlin в редакторе открытой.")
                   : QStringLiteral("Send the timeline to ") + name +
                         QStringLiteral(". Keep the Tavlin panel open in your editor.");
}

// Only the verb is translated; deliveryTargetTitle takes no language, so the editor's name is the
// same in both.
QString exportSendToTitle(TimelineDeliveryTarget target, bool russian)
{
    return (russian ? QStringLiteral("Отправить в ") : QStringLiteral("Send to ")) +
           deliveryTargetTitle(target);
}

// The format word is appended unchanged, so "XML" gives "Prepare XML".
QString exportPrepareTitle(const QString &formatWord, bool russian)
{
    return (russian ? QStringLiteral("Подготовить ") : QStringLiteral("Prepare ")) + formatWord;
}

QString exportDeliveryMethodLabel(bool russian)
{
    return russian ? QStringLiteral("Способ передачи") : QStringLiteral("Delivery method");
}

QString exportSaveFileTitle(bool russian)
{
    return russian ? QStringLiteral("Сохранить файл") : QStringLiteral("Save file");
}

QString exportToEditorTitle(bool russian)
{
    return russian ? QStringLiteral("В редактор") : QStringLiteral("To editor");
}

// longestDeliveryMessage also measures this text, so making it longer can enlarge the room the
// summary card reserves.
QString connectorSourceXMLMissingText(bool russian)
{
    return russian
               ? QStringLiteral(
                     "Переподключите исходный XML на этом компьютере, чтобы отправить таймлайн в редактор.")
               : QStringLiteral(
                     "Reconnect the source XML on this computer to send the timeline to your editor.");
}

// The text file leaves the switch for the last return, so a kind added without its own case would
// be titled as plain text.
QString additionalFileTitle(AudioExportAdditionalFile kind, bool russian)
{
    switch (kind) {
    case AudioExportAdditionalFile::annotatedXML:
        return russian ? QStringLiteral("Маркеры XML") : QStringLiteral("XML markers");
    case AudioExportAdditionalFile::edl:
        return russian ? QStringLiteral("Маркеры EDL") : QStringLiteral("EDL markers");
    case AudioExportAdditionalFile::finalCutTitles:
        return russian ? QStringLiteral("Пометки FCPX") : QStringLiteral("FCPX flags");
    case AudioExportAdditionalFile::srt:
        return russian ? QStringLiteral("Субтитры SRT") : QStringLiteral("SRT captions");
    case AudioExportAdditionalFile::text:
        break;
    }
    return russian ? QStringLiteral("Текст TXT") : QStringLiteral("TXT text");
}

QString additionalFilesNote(bool russian)
{
    return russian
               ? QStringLiteral("Субтитры и текст сохраняют исходные слова. XML, EDL и FCPX — файлы пометок.")
               : QStringLiteral(
                     "Captions and text keep the original words. XML, EDL and FCPX contain markers.");
}

// Begins with the same sentence as exportStaleSourceText and adds the offer of the saved version.
// A change to the shared sentence should be made in both, in both languages.
QString additionalFilesStaleText(bool russian)
{
    return russian ? QStringLiteral("Исходный текст изменился после создания сценария. Можно сохранить "
                                    "его прежнюю версию.")
                   : QStringLiteral("The source text changed after this story was created. You can "
                                    "export the saved version.");
}

QString exportSavedVersionTitle(bool russian)
{
    return russian ? QStringLiteral("Экспортировать сохранённую версию")
                   : QStringLiteral("Export saved version");
}

// Lower case, unlike the titles around it, because it becomes part of a file name.
QString markersFileWord(bool russian)
{
    return russian ? QStringLiteral("маркеры") : QStringLiteral("markers");
}

QString exportStaleSourceText(bool russian)
{
    return russian ? QStringLiteral("Исходный текст изменился после создания сценария.")
                   : QStringLiteral("The source text changed after this story was created.");
}

// Takes the positions already joined, unlike exportSilentFragmentsNotice, which joins them itself.
// There is no check for an empty string, so the caller should have at least one position to name.
QString exportUnmatchedFragmentsText(const QString &positions, bool russian)
{
    return (russian ? QStringLiteral("Не удалось сопоставить медиа для фрагментов: ")
                    : QStringLiteral("Media could not be matched for fragments: ")) +
           positions + u'.';
}

// The wording does not change with the count: a single fragment gives "Export without these
// fragments (1)".
QString exportWithoutFragmentsTitle(qsizetype count, bool russian)
{
    // The size of qsizetype depends on the platform, so the cast makes the argument match %lld
    // everywhere.
    return (russian ? QStringLiteral("Экспортировать без этих фрагментов (")
                    : QStringLiteral("Export without these fragments (")) +
           QString::asprintf("%lld", static_cast<long long>(count)) + u')';
}

// Rounds to whole seconds before splitting them, so the seconds part cannot show 60: 59.5 becomes
// 60 and reads "1:00". Hours are not split off, so 3725 seconds read "62:05".
QString savedTimelineLengthText(double seconds, bool russian)
{
    const std::optional<qint64> whole =
        roundedWholeSeconds(seconds, WholeSecondsRoundingRule::toNearestOrAwayFromZero);
    // Without a whole number of seconds there is no length to tell, and the result is empty.
    if (!whole)
        return {};
    // The seconds are padded to two digits with a zero, so 65 gives "1:05" and not "1:5".
    const QString length = QStringLiteral("%1:%2").arg(*whole / 60).arg(*whole % 60, 2, 10, QLatin1Char('0'));
    return russian ? QStringLiteral("Длина таймлайна — %1, с запасом по краям каждого фрагмента.").arg(length)
                   : QStringLiteral("It runs %1, with the head and tail buffer of each segment.").arg(length);
}

// The adjacent literals are joined into one string, so the space at the end of each first part is
// what separates the words there.
QString exportSourceMediaNote(bool russian)
{
    return russian ? QStringLiteral("Исходные медиа — только для локального экспорта. Папка исходников не "
                                    "нужна для Транскрипта, Генератора или Версий.")
                   : QStringLiteral("Source media — for local export only. The source folder is not needed "
                                    "for Transcript, Generator, or Versions.");
}

} // namespace tavlin
