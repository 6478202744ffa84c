/*
 * Turns the state of the materials workflow into finished English or Russian text: titles, body
 * lines, button captions, sizes, durations and estimates. Nothing is kept between calls; a result
 * depends on the arguments alone. For one phase, the title and body functions switch on the same
 * kind, and the body function passes several failure kinds to helpers in the unnamed namespace.
 * Most of those switches let their last case break out to a closing return, which therefore also
 * answers for a value no case matches. Durations pass through one rounding helper before they are
 * formatted, so bad numbers are filtered in a single place.
 */
#include "ui/files/MaterialsTexts.h"

#include "ui/files/MaterialsContinuitySurfaceModel.h"
#include "ui/files/MaterialsStagePresentation.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/TavlinSizeLimitTexts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

using Kind = MaterialsWorkflowPhase::Kind;
using L = TavlinPresentationLocale;

// Writes m:ss below one hour and h:mm:ss from there on, leaving the leading unit unpadded: 75
// gives 1:15, 3599 gives 59:59 and 3600 gives 1:00:00. The total must not be negative; callers
// meet that by taking it from roundedSeconds or passing zero.
QString clock(std::int64_t total)
{
    const std::int64_t hours = total / 3600;
    // The operators run left to right: first drop whole hours, then count minutes in the rest. For
    // 7384 the remainder is 184, which holds 3 minutes, and the full result reads 2:03:04.
    const std::int64_t minutes = total % 3600 / 60;
    const std::int64_t seconds = total % 60;
    // The casts to long long match %lld exactly. A variadic call does no conversion to the
    // format's type, and std::int64_t is plain long on some platforms.
    if (total < 3600)
        return QString::asprintf("%lld:%02lld", static_cast<long long>(total / 60),
                                 static_cast<long long>(seconds));
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(hours),
                             static_cast<long long>(minutes), static_cast<long long>(seconds));
}

// Returns nothing for a length that cannot be shown, so that the caller chooses the substitute:
// durationText shows a dash, estimateDurationText shows zero.
std::optional<std::int64_t> roundedSeconds(double seconds)
{
    // The finiteness test is needed beside the sign test because NaN compares false with
    // everything and would pass seconds < 0. A small negative such as -0.4 is refused too,
    // although it would round to zero.
    if (!std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    // Rounding comes before the split into minutes and seconds, so a seconds part of 60 cannot
    // appear: 59.5 becomes 60 and prints as 1:00. Halves go away from zero.
    const double rounded = std::round(seconds);
    // Converting a double outside the integer's range is undefined behaviour, so the bound is
    // checked first. The limit is 2^63 with >= because that power is exact as a double while the
    // largest int64 value is not; the next double below it still fits.
    if (rounded >= 9223372036854775808.0) // 2^63
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

// Gives plain digits with no grouping and no regard to the system locale, so 1234567 stays 1234567
// in both languages.
QString number(std::int64_t value)
{
    return QString::number(value);
}

// Words a failed check of the cloud state. The switch has no default label, so a compiler that
// warns about unhandled enumerators can point here when one is added; at run time such a value
// gets the closing sentence.
QString cloudSyncFailureLine(AudioCloudHydrationFailure failure, L l)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        // The argument order of localized is language, English, Russian. Both texts are strings,
        // so swapping them compiles and shows the wrong language.
        return localized(
            l, QStringLiteral("Your session expired. Sign in again; no new audio copy is needed."),
            QStringLiteral("Сессия истекла. Войдите снова — новую копию аудио отправлять не нужно."));
    case AudioCloudHydrationFailure::connectionUnavailable:
        return localized(l,
                         QStringLiteral("The project state could not be checked. Upload is blocked to avoid "
                                        "creating a duplicate."),
                         QStringLiteral("Не удалось проверить состояние проекта. Повторная отправка "
                                        "заблокирована, чтобы не создать дубль."));
    case AudioCloudHydrationFailure::unresolvedMaterials:
        return localized(
            l,
            QStringLiteral("The project has cloud audio, but its current file is not identified. "
                           "Tavlin will not guess or create a duplicate; choose existing audio "
                           "explicitly or refresh the state."),
            QStringLiteral("В облаке есть аудио проекта, но текущий файл не определён. Tavlin не "
                           "будет угадывать или создавать дубликат — выберите существующее аудио "
                           "вручную либо обновите состояние."));
    // Breaks out to the return below instead of holding its own text, so an unusable server state
    // and an unrecognized value read the same and the function has a result on every path.
    case AudioCloudHydrationFailure::invalidServerState:
        break;
    }
    return localized(
        l,
        QStringLiteral("The cloud returned an incomplete or unknown state. A new upload is safely "
                       "blocked."),
        QStringLiteral("Облако вернуло неполное или неизвестное состояние. Повторная отправка "
                       "безопасно заблокирована."));
}

// Words a failed upload when no size limit was reported; materialsFailureMessage tests for the
// limit first and then does not come here.
QString uploadFailureLine(std::optional<AudioUploadFailureReason> reason, L l)
{
    // A missing reason is treated as a rejection by the service, which leads to the general advice
    // to send the audio again.
    switch (reason.value_or(AudioUploadFailureReason::serviceRejected)) {
    case AudioUploadFailureReason::authenticationRequired:
        return localized(
            l, QStringLiteral("Your session expired. Sign in and send again. The local audio file is safe."),
            QStringLiteral("Сессия истекла. Войдите снова и повторите отправку. Локальный аудиофайл "
                           "сохранён."));
    case AudioUploadFailureReason::invalidPreparation:
        return localized(
            l, QStringLiteral("Check the audio language and try again. The local audio file is safe."),
            QStringLiteral("Проверьте язык аудио и повторите попытку. Локальный аудиофайл сохранён."));
    case AudioUploadFailureReason::connectionUnavailable:
        return localized(
            l, QStringLiteral("Check your connection and resume the upload. The local audio file is safe."),
            QStringLiteral("Проверьте подключение и продолжите отправку. Локальный аудиофайл "
                           "сохранён."));
    // The one case here that tells the user not to send the file again: the service already holds
    // the audio, and just the confirmation is repeated. Merging it with the general case would ask
    // for a needless second upload.
    case AudioUploadFailureReason::confirmationPending:
        return localized(
            l,
            QStringLiteral("The service already has the audio. Retry confirmation only; the file "
                           "will not be uploaded again."),
            QStringLiteral("Аудио уже получено сервисом. Повторите только подтверждение — файл не "
                           "будет отправлен заново."));
    case AudioUploadFailureReason::serviceRejected:
        break;
    }
    return localized(
        l,
        QStringLiteral("The service did not accept the audio. Send it again; the local audio file is "
                       "safe."),
        QStringLiteral("Сервис не принял аудио. Повторите отправку — локальный аудиофайл сохранён."));
}

// Words a failed download to this computer. The advice differs by cause: sign in, retry from the
// saved position, free some space, or start the download again.
QString downloadFailureLine(ProjectAudioDownloadFailure failure, L l)
{
    switch (failure) {
    case ProjectAudioDownloadFailure::authenticationRequired:
        return localized(l, QStringLiteral("Your session expired. Sign in again."),
                         QStringLiteral("Сессия истекла. Войдите снова."));
    case ProjectAudioDownloadFailure::connectionUnavailable:
        return localized(
            l, QStringLiteral("The download stopped. Retrying will continue from the saved position."),
            QStringLiteral("Скачивание прервалось. Повторная попытка продолжится с сохранённого "
                           "места."));
    case ProjectAudioDownloadFailure::storageUnavailable:
        return localized(
            l, QStringLiteral("The audio could not be saved on this computer. Check free space and retry."),
            QStringLiteral("Не удалось сохранить аудио на этом компьютере. Проверьте свободное место и "
                           "повторите."));
    // Unlike a dropped connection, this text does not promise to continue from the saved position;
    // it says only that the partial file was kept.
    case ProjectAudioDownloadFailure::invalidServerState:
        return localized(
            l,
            QStringLiteral("The service did not return a usable audio file. The partial download was "
                           "kept for a safe retry."),
            QStringLiteral("Сервис не вернул пригодный аудиофайл. Незавершённая загрузка сохранена "
                           "для безопасного повтора."));
    // Being replaced by newer materials is not a transfer error, so the closing text explains the
    // replacement and asks for the download to be repeated.
    case ProjectAudioDownloadFailure::superseded:
        break;
    }
    return localized(
        l,
        QStringLiteral(
            "A newer materials state replaced this download. Retry the download on this computer."),
        QStringLiteral("Загрузка заменена более свежим состоянием материалов. Повторите скачивание "
                       "на этом компьютере."));
}

// The long form of playbackRecoveryFailureText: the same cases, but with the next step for the
// user added. A new failure value, or a changed meaning of one, has to be worded in both
// functions.
QString recoveryFailureLine(LocalAudioPlaybackRecoveryFailure failure, L l)
{
    using F = LocalAudioPlaybackRecoveryFailure;
    switch (failure) {
    case F::artifactNotFound:
        return localized(
            l,
            QStringLiteral("The binding record exists, but the expected AAC is missing from its saved "
                           "path: it was deleted or moved. Reconnect the exact timeline and remix."),
            QStringLiteral("Запись привязки найдена, но ожидаемого AAC по сохранённому пути нет: "
                           "файл удалён или перемещён. Переподключите точный таймлайн и сведите "
                           "снова."));
    case F::ambiguousArtifacts:
        return localized(
            l,
            QStringLiteral("Several local AAC files were found. Tavlin will not guess; reconnect the "
                           "exact timeline."),
            QStringLiteral("Найдено несколько локальных AAC. Tavlin не будет угадывать: "
                           "переподключите точный таймлайн."));
    // Differs from artifactNotFound in that the file is present but no longer matches the saved
    // size or hash. Both lead to reconnecting and remixing, yet the user needs to know whether a
    // file vanished or changed.
    case F::artifactUnavailable:
        return localized(
            l,
            QStringLiteral("The local AAC exists, but its size or SHA-256 does not match the saved "
                           "fingerprint. Tavlin will not open the changed file; reconnect the exact "
                           "timeline and remix."),
            QStringLiteral("Локальный AAC найден, но его размер или SHA-256 не совпадает с "
                           "сохранённым отпечатком. Tavlin не откроет изменённый файл: "
                           "переподключите точный таймлайн и сведите снова."));
    // Here the record itself is absent, whereas artifactNotFound has a record that points to a
    // missing file. The text also says that remixing will not resend audio the cloud already has,
    // since the user could otherwise expect a second upload.
    case F::bindingUnavailable:
        return localized(
            l,
            QStringLiteral("This computer has no exact record linking the current cloud audio to a local "
                           "AAC. Tavlin will not guess. Reconnect the exact timeline and remix to "
                           "restore local playback without uploading audio that is already in the "
                           "cloud."),
            QStringLiteral("На этом компьютере нет точной записи, связывающей текущее облачное аудио с "
                           "локальным AAC. Tavlin не будет угадывать. Переподключите точный "
                           "таймлайн и сведите аудио снова: это восстановит локальное "
                           "прослушивание без повторной отправки уже загруженного аудио."));
    case F::timelineReconnectFailed:
        break;
    }
    return localized(
        l,
        QStringLiteral("The exact timeline could not be prepared locally. Choose it again; cloud "
                       "materials and local AAC files were not changed."),
        QStringLiteral("Точный таймлайн не удалось подготовить локально. Выберите его снова; "
                       "облачные материалы и локальные AAC не изменены."));
}

// Serves the mixdownBlocked phase, which is kept apart from mixdownFailed. Each reason names a
// different way out: replace the timeline, choose the media folder, or retry and then restart.
QString mixdownBlockLine(LocalAudioMixdownBlock block, L l)
{
    switch (block) {
    case LocalAudioMixdownBlock::noUsableAudio:
        return localized(
            l,
            QStringLiteral("The timeline has no clip whose audio Tavlin can mix. Replace the timeline with "
                           "one that has audio clips, then try again."),
            QStringLiteral("В таймлайне нет клипов со звуком, который Tavlin может свести. Замените "
                           "таймлайн на такой, где есть аудиоклипы, и повторите попытку."));
    // One text covers both missing sources and sources found more than once, because choosing the
    // media folder is the remedy offered for either.
    case LocalAudioMixdownBlock::mediaUnavailable:
        return localized(
            l,
            QStringLiteral("Some source files of the timeline are missing or found more than once on "
                           "this computer. Choose the media folder, then try again."),
            QStringLiteral("Часть исходников таймлайна не найдена на этом компьютере или найдена "
                           "несколько раз. Выберите папку с медиа и повторите попытку."));
    case LocalAudioMixdownBlock::engineUnavailable:
        break;
    }
    return localized(
        l,
        QStringLiteral("The local audio engine is not available, so the audio cannot be mixed. Try again; "
                       "if it keeps failing, restart Tavlin."),
        QStringLiteral("Локальный аудиодвижок недоступен, поэтому свести аудио нельзя. Повторите "
                       "попытку; если не получится, перезапустите Tavlin."));
}

// Why a folder search found nothing (the editor's chosen folder, or the timeline's own), said before
// what is still missing; nothing when the last search did not fail.
QString mediaSearchFailureLine(std::optional<LocalMediaSearchFailure> failure, TavlinPresentationLocale l)
{
    // The empty result lets the caller put this text in front of its own without testing for a
    // failure first.
    if (!failure)
        return {};
    switch (*failure) {
    case LocalMediaSearchFailure::folderUnavailable:
        // The sentences in this switch end with a space because the count line is appended
        // directly behind them; without it the two sentences would run together.
        return localized(
            l,
            QStringLiteral("A media folder could not be opened or searched: check that it is "
                           "still there and readable, then choose it. "),
            QStringLiteral("Папку с медиа не удалось открыть или просмотреть: проверьте, что она "
                           "на месте и доступна для чтения, и выберите её. "));
    case LocalMediaSearchFailure::timedOut:
        return localized(
            l, QStringLiteral("The search for the media took too long and was stopped. Try again. "),
            QStringLiteral("Поиск медиа занял слишком много времени и был остановлен. Попробуйте "
                           "ещё раз. "));
    case LocalMediaSearchFailure::timelineUnavailable:
        return localized(l,
                         QStringLiteral("The timeline file cannot be read again, so its media cannot be "
                                        "looked for in a folder: reconnect the timeline. "),
                         QStringLiteral("Файл таймлайна больше не читается, поэтому его медиа нельзя найти "
                                        "в папке: переподключите таймлайн. "));
    }
    // An unmatched value yields an empty string and not a general sentence as in the other
    // helpers, so the caller's line still reads correctly, just without a cause.
    return {};
}

} // namespace

// The short heading for a phase, paired with the body from materialsFailureMessage. It depends on
// the kind alone except while mixing. A new kind needs its own case, since whatever is not matched
// gets the heading that says the materials are ready.
QString materialsStepTitle(const MaterialsWorkflowPhase &phase, TavlinPresentationLocale l)
{
    switch (phase.kind) {
    case Kind::cloudSyncFailed:
        return localized(l, QStringLiteral("Materials could not be restored"),
                         QStringLiteral("Не удалось восстановить материалы"));
    case Kind::needsMedia:
        return localized(l, QStringLiteral("Source media — for local export only"),
                         QStringLiteral("Исходные медиа — только для локального экспорта"));
    case Kind::locatingMedia:
        return localized(l, QStringLiteral("Finding source media"), QStringLiteral("Ищем исходники"));
    case Kind::mixing:
        // The condition asks whether a usable progress value exists, not whether it is above zero:
        // a progress of exactly 0 already counts as mixing. Without a value the work is called
        // preparation, which matches the body text for the same phase.
        if (phase.usableMixingProgress())
            return localized(l, QStringLiteral("Mixing the audio"), QStringLiteral("Сводим аудио"));
        return localized(l, QStringLiteral("Preparing the audio"), QStringLiteral("Подготавливаем аудио"));
    case Kind::uploadFailed:
        return localized(l, QStringLiteral("Audio upload failed"),
                         QStringLiteral("Не удалось отправить аудио"));
    case Kind::cloudAudioNotDownloaded:
        return localized(l, QStringLiteral("Audio not downloaded"), QStringLiteral("Аудио не скачано"));
    case Kind::downloadingCloudAudio:
        return localized(l, QStringLiteral("Downloading audio"), QStringLiteral("Скачиваем аудио"));
    case Kind::cloudAudioDownloadFailed:
        return localized(l, QStringLiteral("Audio download failed"),
                         QStringLiteral("Не удалось скачать аудио"));
    case Kind::localPlaybackRecoveryFailed:
        return localized(l, QStringLiteral("Local audio could not be restored"),
                         QStringLiteral("Не удалось восстановить локальное аудио"));
    case Kind::syncingCloud:
        return localized(l, QStringLiteral("Syncing the project"),
                         QStringLiteral("Сверяем проект с облаком"));
    case Kind::preparingTimeline:
        return localized(l, QStringLiteral("Preparing your project"),
                         QStringLiteral("Подготавливаем проект"));
    case Kind::timelineUploadNeeded:
        return localized(l, QStringLiteral("Upload the timeline"), QStringLiteral("Загрузите таймлайн"));
    case Kind::timelinePreparationFailed:
        return localized(l, QStringLiteral("Project preparation failed"),
                         QStringLiteral("Не удалось подготовить проект"));
    case Kind::readyToMix:
        return localized(l, QStringLiteral("Prepare the audio"), QStringLiteral("Подготовьте аудио"));
    case Kind::mixdownFailed:
        return localized(l, QStringLiteral("Audio mixdown failed"),
                         QStringLiteral("Не удалось свести аудио"));
    case Kind::mixdownBlocked:
        return localized(l, QStringLiteral("The audio cannot be mixed"),
                         QStringLiteral("Аудио нельзя свести"));
    case Kind::readyToAnalyze:
        return localized(l, QStringLiteral("Start speech analysis"), QStringLiteral("Начните разбор речи"));
    case Kind::uploading:
        return localized(l, QStringLiteral("Sending the audio"), QStringLiteral("Отправляем аудио"));
    case Kind::processing:
        return localized(l, QStringLiteral("Analyzing speech"), QStringLiteral("Разбираем речь"));
    case Kind::processingFailed:
        return localized(l, QStringLiteral("Speech analysis stopped"),
                         QStringLiteral("Разбор речи остановился"));
    case Kind::localPlaybackUnavailable:
        return localized(l, QStringLiteral("Restore local playback"),
                         QStringLiteral("Верните локальное прослушивание"));
    case Kind::recoveringLocalPlayback:
        return localized(l, QStringLiteral("Restoring local audio"),
                         QStringLiteral("Восстанавливаем локальное аудио"));
    // The finished phase shares the closing return, so its heading doubles as the fallback for an
    // unmatched kind.
    case Kind::complete:
        break;
    }
    return localized(l, QStringLiteral("Materials are ready"), QStringLiteral("Материалы готовы"));
}

// Despite its name it supplies the body line for waiting, running and finished phases as well as
// failed ones. A case reads just the phase fields that belong to its kind, so whoever builds the
// phase has to fill those in; the others do not affect the text.
QString materialsFailureMessage(const MaterialsWorkflowPhase &phase, TavlinPresentationLocale l)
{
    switch (phase.kind) {
    case Kind::cloudSyncFailed:
        return cloudSyncFailureLine(phase.cloudFailure, l);
    case Kind::needsMedia:
        // Joins up to two parts: why the search failed, if it did, and then the counts. With found
        // 3, total 5 and missing 2 the English reads "Found 3 of 5. …Missing: 2 of 5." The missing
        // count is taken from the phase and not worked out as total minus found, so the three
        // numbers agree only if the phase supplies them that way.
        return mediaSearchFailureLine(phase.mediaSearchFailure, l) +
               localized(l,
                         QStringLiteral("Found ") + number(phase.found) + QStringLiteral(" of ") +
                             number(phase.total) +
                             QStringLiteral(". The source folder is not needed for Transcript, Generator, or "
                                            "Versions. Missing: ") +
                             number(phase.missing) + QStringLiteral(" of ") + number(phase.total) + u'.',
                         QStringLiteral("Найдено ") + number(phase.found) + QStringLiteral(" из ") +
                             number(phase.total) +
                             QStringLiteral(". Папка исходников не нужна для Транскрипта, Генератора или "
                                            "Версий. Осталось: ") +
                             number(phase.missing) + QStringLiteral(" из ") + number(phase.total) + u'.');
    case Kind::locatingMedia:
        return localized(
            l, QStringLiteral("Checking the selected folder. Local paths and media stay on this computer."),
            QStringLiteral("Проверяем выбранную папку. Локальные пути и медиа остаются на этом "
                           "компьютере."));
    case Kind::mixing:
        // Progress is a fraction turned into a whole percentage: 0.426 becomes 42.6 and shows as
        // 43%. Because it rounds to the nearest number, 0.996 already shows 100% while mixing
        // still runs. Without a usable value control drops to the text below, which says that no
        // percentage is available yet.
        if (const std::optional<double> progress = phase.usableMixingProgress()) {
            const QString percent = number(std::llround(*progress * 100));
            return localized(l, QStringLiteral("Local mixdown: ") + percent + QStringLiteral("%."),
                             QStringLiteral("Локальное сведение: ") + percent + QStringLiteral("%."));
        }
        return localized(
            l,
            QStringLiteral("Preparation and mixdown run on this computer. The completion percentage is "
                           "not available yet. Large timelines can take several minutes at this "
                           "stage."),
            QStringLiteral("Подготовка и сведение выполняются на этом компьютере. Процент выполнения пока "
                           "недоступен. На больших таймлайнах этот этап может занять несколько "
                           "минут."));
    case Kind::uploadFailed:
        // The size limit is tested before the failure reason because it can name the actual limit,
        // which the general upload texts cannot. The test also guards the dereference that
        // follows.
        if (phase.uploadSizeLimit)
            return sizeLimitMessage(SizeLimitedInput::audio, *phase.uploadSizeLimit, l);
        return uploadFailureLine(phase.uploadFailure, l);
    case Kind::cloudAudioNotDownloaded:
        // The recovery failure is passed on as an optional because its absence means something
        // here: the audio merely has not been downloaded, and nothing went wrong.
        return cloudAudioNotDownloadedText(phase.recoveryFailure, l);
    case Kind::downloadingCloudAudio:
        return downloadProgressText(phase.downloadProgress, l);
    case Kind::cloudAudioDownloadFailed:
        return downloadFailureLine(phase.downloadFailure, l);
    case Kind::localPlaybackRecoveryFailed:
        // In this phase recovery has already failed, so some reason must be given; when none was
        // recorded, the text about a missing file is used. The cloudAudioNotDownloaded case
        // instead leaves an absent reason absent.
        return recoveryFailureLine(
            phase.recoveryFailure.value_or(LocalAudioPlaybackRecoveryFailure::artifactNotFound), l);
    case Kind::syncingCloud:
        return localized(l,
                         QStringLiteral("Checking existing cloud materials and transcript. A new upload is "
                                        "unavailable until this completes."),
                         QStringLiteral("Проверяем уже загруженные материалы и готовую расшифровку. Новая "
                                        "отправка пока недоступна."));
    case Kind::preparingTimeline:
        return localized(
            l,
            QStringLiteral("Checking the timeline and preparing it for the next step. No action is "
                           "needed."),
            QStringLiteral("Проверяем таймлайн и готовим его к работе. Ничего нажимать не нужно."));
    // The text quotes the button caption that materialsActionTitle gives for
    // uploadPreparedTimeline, in both languages. Renaming that button means changing this sentence
    // too, or it will point to a button the user cannot find.
    case Kind::timelineUploadNeeded:
        return localized(
            l,
            QStringLiteral("The timeline was read. Choose Upload XML on the timeline card to continue; "
                           "only the edit is sent, never the media."),
            QStringLiteral("Таймлайн прочитан. Чтобы продолжить, нажмите «Загрузить XML» на карточке "
                           "таймлайна: отправляется только монтаж, без медиа."));
    case Kind::mixdownBlocked:
        return mixdownBlockLine(phase.mixdownBlock, l);
    case Kind::timelinePreparationFailed:
        return localized(
            l, QStringLiteral("The timeline was read, but preparation could not finish. Try again."),
            QStringLiteral("Таймлайн прочитан, но подготовку не удалось завершить. Повторите "
                           "попытку."));
    case Kind::readyToMix:
        return localized(
            l, QStringLiteral("Create one local audio file for transcription. Video is never uploaded."),
            QStringLiteral("Создадим один локальный аудиофайл для расшифровки. Видео никуда не "
                           "отправляется."));
    // The causes are tried from the most specific to the general one and the first match wins:
    // full disk, process file-size limit, faulty source, then a plain text. If several are set at
    // once, the user hears about the full disk first.
    case Kind::mixdownFailed:
        if (phase.mixdownDiskFull)
            return localized(l,
                             QStringLiteral("The disk is full: there is no room for the mixed audio. Your "
                                            "source files were not changed. Free up some space and try "
                                            "again."),
                             QStringLiteral("Диск заполнен: для сведённого аудио нет места. Исходники не "
                                            "изменены. Освободите место и повторите попытку."));
        // Kept apart from the full disk because freeing space does not help here: the limit
        // belongs to the process and is inherited from where it was started, so it has to be
        // raised there.
        if (phase.mixdownFileTooLarge)
            return localized(l,
                             QStringLiteral("The mixed audio is larger than the file-size limit Tavlin runs "
                                            "under (ulimit -f). Your source files were not changed. Raise "
                                            "the limit and try again."),
                             QStringLiteral("Сведённое аудио больше, чем позволяет ограничение размера "
                                            "файла, с которым запущен Tavlin (ulimit -f). Исходники не "
                                            "изменены. Увеличьте ограничение и повторите попытку."));
        // Three parts are needed per fault and language, since the opening has to fit the grammar
        // of the ending. The Russian openings change case between the two faults, so one shared
        // opening would not work.
        if (phase.mixdownSourceFault) {
            // The file the engine named, or "one of the sources" where it named none, then what
            // is wrong with it.
            const auto aboutTheSource = [&](const QString &unnamed, const QString &named,
                                            const QString &fault) {
                // The opening ends with a space so the fault can follow directly. With the name
                // take1.wav it reads: The source file “take1.wav” cannot be read as audio. Only
                // the opening goes through arg, before the fault is appended, so a percent sign in
                // the fault text is never taken for a placeholder.
                return (phase.mixdownSourceName.isEmpty() ? unnamed : named.arg(phase.mixdownSourceName)) +
                       fault;
            };
            if (*phase.mixdownSourceFault == LocalAudioMixdownSourceFault::unreadable)
                return aboutTheSource(
                    localized(l, QStringLiteral("A source file of the timeline "),
                              QStringLiteral("Один из исходников таймлайна ")),
                    localized(l, QStringLiteral("The source file “%1” "), QStringLiteral("Исходник «%1» ")),
                    localized(l,
                              QStringLiteral("cannot be read as audio: it is damaged, empty or not a media "
                                             "file. Put the original file back in the media folder, then try "
                                             "again. Nothing was sent."),
                              QStringLiteral("не читается как аудио: файл повреждён, пуст или не является "
                                             "медиафайлом. Верните исходный файл в папку с медиа и повторите "
                                             "попытку. Ничего не отправлено.")));
            // Reached for a fault other than unreadable, and worded as too few sound channels. A
            // further fault value would get this sentence unless it is tested for above.
            return aboutTheSource(
                localized(l, QStringLiteral("A source file of the timeline has "),
                          QStringLiteral("В одном из исходников таймлайна ")),
                localized(l, QStringLiteral("The source file “%1” has "),
                          QStringLiteral("В исходнике «%1» ")),
                localized(
                    l,
                    QStringLiteral("fewer sound channels than the timeline uses, so a voice would be "
                                   "missing from the mix. Put the original recording back in the media "
                                   "folder, then try again. Nothing was sent."),
                    QStringLiteral("меньше звуковых каналов, чем использует таймлайн, и в сведении пропал "
                                   "бы голос. Верните исходную запись в папку с медиа и повторите "
                                   "попытку. Ничего не отправлено.")));
        }
        // The plain text for a failed mix with no known cause. It still states that the sources
        // were not changed, as the disk and size-limit texts do.
        return localized(
            l,
            QStringLiteral("Your source files were not changed. Check that the folder is available "
                           "and try again."),
            QStringLiteral("Исходники не изменены. Проверьте, что папка доступна, и повторите "
                           "попытку."));
    case Kind::readyToAnalyze:
        return localized(l,
                         QStringLiteral("Choose the language and send only the prepared audio file for "
                                        "transcription."),
                         QStringLiteral("Выберите язык и отправьте только подготовленный аудиофайл для "
                                        "расшифровки."));
    case Kind::uploading:
        return localized(
            l, QStringLiteral("Uploading the prepared audio file. The local result is already saved."),
            QStringLiteral("Загружаем подготовленный аудиофайл. Локальный результат уже сохранён."));
    case Kind::processing:
        return localized(
            l,
            QStringLiteral("The audio was received. Speech and speakers are being analyzed; this can "
                           "take a few minutes."),
            QStringLiteral("Аудио получено. Распознаём речь и спикеров — это может занять "
                           "несколько минут."));
    case Kind::processingFailed:
        return localized(l, QStringLiteral("The local audio is safe. Send it again now or return later."),
                         QStringLiteral("Локальное аудио сохранено. Запустите отправку ещё раз или вернитесь "
                                        "позже."));
    // The wording differs from cloudAudioNotDownloadedText: both start from audio that is in the
    // cloud, but this one asks for the exact local AAC to be reconnected while the other offers a
    // download.
    case Kind::localPlaybackUnavailable:
        return localized(
            l,
            QStringLiteral("Audio and transcript are in the cloud. Reconnect the exact local AAC on "
                           "this computer to restore the waveform and playback."),
            QStringLiteral("Аудио и расшифровка есть в облаке. Подключите точный локальный AAC на "
                           "этом компьютере, чтобы вернуть waveform и воспроизведение."));
    case Kind::recoveringLocalPlayback:
        return localized(
            l, QStringLiteral("Checking this project's saved local results. Nothing is being uploaded."),
            QStringLiteral("Проверяем сохранённые локальные результаты этого проекта. Новая "
                           "отправка не выполняется."));
    // The closing text speaks of the transcript, while the heading for the same kind speaks of the
    // materials. It is also what an unmatched kind receives.
    case Kind::complete:
        break;
    }
    return localized(l, QStringLiteral("The transcript is ready. Continue to the text and speakers."),
                     QStringLiteral("Расшифровка готова. Перейдите к тексту и спикерам."));
}

// The caption for an action's button. Different actions can share a caption, so an action cannot
// be worked out from its text; code that needs to know which one was pressed must keep the enum
// value.
QString materialsActionTitle(MaterialsWorkflowAction action, TavlinPresentationLocale l)
{
    using A = MaterialsWorkflowAction;
    switch (action) {
    case A::refreshProjectMaterials:
        return localized(l, QStringLiteral("Refresh project materials"),
                         QStringLiteral("Обновить материалы проекта"));
    case A::refreshCloudAudio:
        return localized(l, QStringLiteral("Check cloud audio"), QStringLiteral("Проверить аудио в облаке"));
    case A::recoverExistingAudio:
        return localized(l, QStringLiteral("Choose existing audio"),
                         QStringLiteral("Выбрать существующее аудио"));
    case A::showSignIn:
        return localized(l, QStringLiteral("Sign in"), QStringLiteral("Войти"));
    case A::chooseMediaFolder:
        return localized(l, QStringLiteral("Choose folder"), QStringLiteral("Выбрать папку"));
    case A::retryTimelinePreparation:
        return localized(l, QStringLiteral("Retry preparation"), QStringLiteral("Повторить подготовку"));
    case A::uploadPreparedTimeline:
        return localized(l, QStringLiteral("Upload XML"), QStringLiteral("Загрузить XML"));
    // A first mix and a repeated one carry the same caption, because the heading and body already
    // tell the user that the earlier attempt failed.
    case A::mixAudio:
    case A::retryMixdown:
        return localized(l, QStringLiteral("Mix audio"), QStringLiteral("Свести аудио"));
    case A::startSpeechAnalysis:
        return localized(l, QStringLiteral("Start speech analysis"), QStringLiteral("Начать разбор речи"));
    // Continuing an upload is worded apart from retryUpload, so the user can tell that a transfer
    // goes on and does not start anew.
    case A::resumeUpload:
        return localized(l, QStringLiteral("Resume upload"), QStringLiteral("Продолжить отправку"));
    // Repeating a failed upload and repeating failed processing look the same to the user: in both
    // cases the audio is sent again.
    case A::retryUpload:
    case A::retryProcessing:
        return localized(l, QStringLiteral("Send again"), QStringLiteral("Отправить снова"));
    case A::downloadCloudAudio:
        return localized(l, QStringLiteral("Download to this computer"),
                         QStringLiteral("Скачать на этот компьютер"));
    case A::downloadPortableXML:
        return localized(l, QStringLiteral("Download XML to this computer"),
                         QStringLiteral("Скачать XML на этот компьютер"));
    case A::recoverLocalPlayback:
        return localized(l, QStringLiteral("Restore playback"), QStringLiteral("Восстановить прослушивание"));
    case A::reconnectTimeline:
        return localized(l, QStringLiteral("Reconnect timeline"), QStringLiteral("Переподключить таймлайн"));
    case A::resolveAmbiguousLocalMatch:
        return localized(l, QStringLiteral("Choose exact folder"), QStringLiteral("Выбрать точную папку"));
    case A::reconnectChangedTimeline:
        return localized(l, QStringLiteral("Reconnect changed timeline"),
                         QStringLiteral("Переподключить изменённый таймлайн"));
    // Opening the transcript shares the closing return, which makes it the caption for an
    // unmatched action as well.
    case A::openTranscript:
        break;
    }
    return localized(l, QStringLiteral("Open transcript"), QStringLiteral("Открыть разбор речи"));
}

// Builds one or two lines: the counts are always present, and a length line follows if the span of
// the clips is known.
QString mixdownEstimateText(const MaterialsMixdownEstimate &estimate, TavlinPresentationLocale l)
{
    // A label followed by a number avoids plural forms, so the same pattern fits 1, 2 or 21 in
    // both languages.
    QString text = localized(l,
                             QStringLiteral("Mixdown clips: ") + number(estimate.clipCount) +
                                 QStringLiteral(" · sources: ") + number(estimate.sourceCount),
                             QStringLiteral("Клипов для сведения: ") + number(estimate.clipCount) +
                                 QStringLiteral(" · источников: ") + number(estimate.sourceCount));
    // Without a known span the length line is dropped altogether, even if the timeline's own
    // duration is known, because that duration does not say how long the mixed audio will be.
    if (estimate.clipSpanUnknown)
        return text;
    const QString span = estimateDurationText(estimate.clipSpanSeconds);
    // Both lengths appear only when they are marked as different and the timeline's duration is
    // known. With a duration of 3600 seconds and a span of 3540, the English line reads: XML
    // duration: 1:00:00 · audio from clip bounds: ≈59:00. Otherwise just the span is given.
    if (estimate.clipSpanDiffersFromDuration && !estimate.durationUnknown) {
        const QString duration = estimateDurationText(estimate.durationSeconds);
        return text + localized(l,
                                QStringLiteral("\nXML duration: ") + duration +
                                    QStringLiteral(" · audio from clip bounds: ≈") + span,
                                QStringLiteral("\nДлительность XML: ") + duration +
                                    QStringLiteral(" · аудио по границам клипов: ≈") + span);
    }
    // The length text starts with its own line break, which is why the count line has none and
    // stays clean when it is returned alone.
    return text + localized(l, QStringLiteral("\nEstimated audio length: ≈") + span,
                            QStringLiteral("\nРасчётная длина аудио: ≈") + span);
}

// For a length that may be unknown: NaN, infinity, a negative or an oversized number shows a dash
// and not a false zero. 89.6 rounds to 90 and gives 1:30.
QString durationText(double seconds)
{
    const std::optional<std::int64_t> whole = roundedSeconds(seconds);
    return whole ? clock(*whole) : QStringLiteral("—");
}

// The variant for estimates, where an unusable number becomes 0:00. The caller has separate flags
// for unknown lengths, so the dash of durationText is not needed to signal them.
QString estimateDurationText(double seconds)
{
    return clock(roundedSeconds(seconds).value_or(0));
}

// States only what is wrong and leaves out the next step. cloudAudioNotDownloadedText adds its own
// advice to download the audio, which would clash with the advice to reconnect and remix in
// recoveryFailureLine.
QString playbackRecoveryFailureText(LocalAudioPlaybackRecoveryFailure failure, TavlinPresentationLocale l)
{
    using F = LocalAudioPlaybackRecoveryFailure;
    switch (failure) {
    case F::artifactNotFound:
        return localized(
            l,
            QStringLiteral("The binding record exists, but the expected AAC is missing from its saved "
                           "path: it was deleted or moved."),
            QStringLiteral("Запись привязки найдена, но ожидаемого AAC по сохранённому пути нет: "
                           "файл удалён или перемещён."));
    case F::ambiguousArtifacts:
        return localized(
            l,
            QStringLiteral("Several local AAC files were found, so Tavlin will not guess which one is "
                           "correct."),
            QStringLiteral("Найдено несколько локальных AAC, поэтому Tavlin не будет угадывать "
                           "нужный файл."));
    case F::artifactUnavailable:
        return localized(
            l,
            QStringLiteral("The local AAC exists, but its size or SHA-256 does not match the saved "
                           "fingerprint."),
            QStringLiteral("Локальный AAC найден, но его размер или SHA-256 не совпадает с "
                           "сохранённым отпечатком."));
    case F::bindingUnavailable:
        return localized(
            l,
            QStringLiteral("This computer has no exact record linking the current cloud audio to a local "
                           "AAC."),
            QStringLiteral("На этом компьютере нет точной записи, связывающей текущее облачное аудио с "
                           "локальным AAC."));
    case F::timelineReconnectFailed:
        break;
    }
    return localized(l, QStringLiteral("The exact timeline could not be prepared locally."),
                     QStringLiteral("Точный таймлайн не удалось подготовить локально."));
}

// The advice to download is always given; a recovery failure, if there is one, goes in front as
// the explanation of why local playback did not work.
QString cloudAudioNotDownloadedText(std::optional<LocalAudioPlaybackRecoveryFailure> failure,
                                    TavlinPresentationLocale l)
{
    const QString base =
        localized(l,
                  QStringLiteral("Audio and transcript are in the cloud. Download the audio to "
                                 "this computer to open the waveform and player."),
                  QStringLiteral("Аудио и расшифровка есть в облаке. Скачайте аудио на этот компьютер, "
                                 "чтобы открыть waveform и плеер."));
    if (!failure)
        return base;
    // The cause ends with a full stop and no space, so the separator is added here. In
    // mediaSearchFailureLine the space is part of the text instead.
    return playbackRecoveryFailureText(*failure, l) + QStringLiteral(" ") + base;
}

// Gives the received amount alone, or received, total and percentage when the total is known. For
// 1500000 of 3000000 bytes the English reads: Downloaded 1.5 MB of 3.0 MB — 50%.
QString downloadProgressText(const ProjectAudioDownloadProgress &progress, TavlinPresentationLocale l)
{
    const QString received = byteCountText(progress.receivedBytes, l);
    // A server need not announce the size in advance. Without a total no percentage can be formed,
    // so the line shows just the growing amount.
    if (!progress.totalBytes)
        return localized(l, QStringLiteral("Downloaded ") + received + u'.',
                         QStringLiteral("Скачано ") + received + u'.');
    const qint64 total = *progress.totalBytes;
    std::int64_t percent = 0;
    // Guards the division: a total of zero or below leaves the percentage at 0.
    if (total >= 1) {
        // Both numbers become double first, since integer division would give 0 until the end. The
        // clamp keeps the percentage within 0 to 100 if the counts disagree: 12 received of 10
        // gives 1.2, cut to 1.0, so 100%. The byte amounts in the text are not clamped.
        const double fraction = std::clamp(double(progress.receivedBytes) / double(total), 0.0, 1.0);
        // Rounds to the nearest whole number, so 997 of 1000 bytes already reads 100%. The figure
        // is for display and does not prove that the download is complete.
        percent = std::llround(fraction * 100);
    }
    const QString totalText = byteCountText(total, l);
    return localized(l,
                     QStringLiteral("Downloaded ") + received + QStringLiteral(" of ") + totalText +
                         QStringLiteral(" — ") + number(percent) + QStringLiteral("%."),
                     QStringLiteral("Скачано ") + received + QStringLiteral(" из ") + totalText +
                         QStringLiteral(" — ") + number(percent) + QStringLiteral("%."));
}

// The number stands after the colon in both languages, so it is appended once outside localized
// and needs no plural form.
QString allSourcesFoundText(std::int64_t count, TavlinPresentationLocale l)
{
    return localized(l, QStringLiteral("All source files found: "),
                     QStringLiteral("Все исходники найдены: ")) +
           number(count);
}

// Gives one line per sound in the order of the list, and duplicates are not merged. An empty list
// gives an empty string, which soundLeftOutText relies on to leave the section out.
QString unmixableSoundsText(const QList<UnmixableSound> &sounds, TavlinPresentationLocale l)
{
    QStringList lines;
    for (const UnmixableSound &sound : sounds) {
        QString why;
        // Three reasons merely fill in why and go on to the shared sentence below the switch. The
        // fourth writes a whole sentence of its own, because its clip stays in the mix.
        switch (sound.reason) {
        case UnmixableSoundReason::playsBackwards:
            why = localized(l, QStringLiteral("it plays backwards"),
                            QStringLiteral("он воспроизводится в обратную сторону"));
            break;
        case UnmixableSoundReason::changesSpeed:
            why = localized(l, QStringLiteral("its speed changes as it plays"),
                            QStringLiteral("его скорость меняется по ходу клипа"));
            break;
        case UnmixableSoundReason::nestedSequenceAtSpeed:
            why = localized(l, QStringLiteral("it plays a nested sequence at another speed"),
                            QStringLiteral("он воспроизводит вложенную секвенцию с другой скоростью"));
            break;
        // The clip is still heard, just without the level set in the editor, so the shared
        // sentence about leaving it out would be untrue for it.
        case UnmixableSoundReason::levelNotFollowed:
            lines.append(
                localized(l,
                          QStringLiteral("Tavlin cannot mix the level the editor set on the clip “%1”, "
                                         "so the mix plays it without that level.")
                              .arg(sound.clipName),
                          QStringLiteral("Tavlin не может свести громкость, заданную клипу «%1» в "
                                         "монтажной программе, поэтому в сведении он звучит без неё.")
                              .arg(sound.clipName)));
            // Inside the switch, continue applies to the surrounding loop and skips the shared
            // sentence. A break here would add a second line that calls the clip left out and has
            // empty brackets for the reason.
            continue;
        }
        // The two-argument arg replaces both placeholders in one pass. Two chained calls would
        // scan the inserted clip name again, and a clip named “Take %2” would then have the reason
        // put into its name.
        lines.append(localized(l,
                               QStringLiteral("Tavlin cannot mix the sound of the clip “%1” as the editor "
                                              "plays it (%2), so it is left out of the mix.")
                                   .arg(sound.clipName, why),
                               QStringLiteral("Tavlin не может свести звук клипа «%1» так, как его играет "
                                              "монтажная программа (%2), поэтому он не войдёт в сведение.")
                                   .arg(sound.clipName, why)));
    }
    // Joining puts line breaks only between lines, so there is none at the end and the caller can
    // join this text with others.
    return lines.join(u'\n');
}

// Combines two independent findings: clips whose sound the mix cannot reproduce, and source files
// that were silent where the timeline has sound. Either may be missing; with neither, the result
// is empty.
QString soundLeftOutText(const QList<UnmixableSound> &sounds, const QStringList &silentSources,
                         TavlinPresentationLocale l)
{
    QStringList lines;
    // Tests the finished text and not the list, and the text exists only inside this if. Skipping
    // an empty text keeps a blank line from appearing above the next part.
    if (const QString unmixable = unmixableSoundsText(sounds, l); !unmixable.isEmpty())
        lines.append(unmixable);
    if (!silentSources.isEmpty()) {
        // The file names are put into a single list because one sentence covers them all. They are
        // inserted by a single arg call, so a percent sign within a name is left as it is.
        const QString names = silentSources.join(QStringLiteral(", "));
        lines.append(localized(
            l,
            QStringLiteral("The mix is silent in places where the timeline has sound: these source files "
                           "have no sound there (no audio, or they end early): %1. Check that they are the "
                           "original recordings before sending the audio.")
                .arg(names),
            QStringLiteral("В сведении есть тишина там, где в таймлайне звук: в этих исходниках там нет "
                           "звука (нет аудио или файл заканчивается раньше): %1. Прежде чем отправлять "
                           "аудио, проверьте, что это исходные записи.")
                .arg(names)));
    }
    return lines.join(u'\n');
}

QString materialRevisionConfirmedText(qint64 revision, TavlinPresentationLocale l)
{
    // The whole sentence is built per language because the number sits in the middle in English
    // and at the end in Russian. Revision 7 gives: Material revision 7 is now confirmed.
    return localized(
        l, QStringLiteral("Material revision ") + number(revision) + QStringLiteral(" is now confirmed."),
        QStringLiteral("Подтверждена версия материалов ") + number(revision) + u'.');
}

// Uses decimal units, 1000 bytes to a KB, with more decimals as the unit grows: none for KB, one
// for MB, two for GB. The thresholds are set against the rounded text, so a unit never shows 1000
// where the next one fits.
QString byteCountText(qint64 bytes, TavlinPresentationLocale l)
{
    const bool russian = l == TavlinPresentationLocale::ru;
    // The unit is chosen by size without the sign, while the printed value keeps it. So -1500
    // falls into the KB range and prints as -2 KB, since halves round away from zero.
    const qint64 magnitude = bytes < 0 ? -bytes : bytes;
    if (magnitude < 1000) {
        if (russian)
            return number(bytes) + QStringLiteral(" байт");
        // English needs the singular for exactly one byte; the Russian branch above uses one form
        // for every count.
        return number(bytes) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    // Affects the decimal mark of MB and GB: a comma in Russian and a point in English, so 1500000
    // reads 1,5 МБ or 1.5 MB. Using fixed locales keeps the system settings out of the text.
    const QLocale numbers = russian ? QLocale(QLocale::Russian) : QLocale::c();
    const double value = double(bytes);
    // The limit is 999500 and not a million because 999.5 would round up to 1000 KB. 999499 still
    // prints as 999 KB, while 999500 moves on and prints as 1.0 MB.
    if (magnitude < 999'500)
        return number(std::llround(value / 1e3)) + (russian ? QStringLiteral(" КБ") : QStringLiteral(" KB"));
    // The same idea with one decimal: 999.95 would print as 1000.0 MB, so from 999950000 bytes the
    // GB branch takes over and shows 1.00 GB.
    if (magnitude < 999'950'000)
        return numbers.toString(value / 1e6, 'f', 1) +
               (russian ? QStringLiteral(" МБ") : QStringLiteral(" MB"));
    // GB is the largest unit, so bigger amounts simply keep growing in it.
    return numbers.toString(value / 1e9, 'f', 2) + (russian ? QStringLiteral(" ГБ") : QStringLiteral(" GB"));
}

// The two colours swap their roles with the theme: the lighter green comes first for dark and
// second otherwise. Their order in the braces is the field order of TavlinColorPair, and a theme
// other than dark gets the last pair.
TavlinColorPair materialsCompleteMarkColors(TavlinTheme theme)
{
    if (theme == TavlinTheme::dark)
        return {QStringLiteral("#7ab948"), QStringLiteral("#1b4614")};
    return {QStringLiteral("#426b27"), QStringLiteral("#ecf2df")};
}

// Shows the remaining time in one unit, the largest that fits the raw seconds, and not as a mix of
// hours and minutes. Under one second there is nothing worth announcing, and the empty result lets
// the caller leave the line out.
std::optional<QString> mixdownRemainingTimeText(qint64 seconds, const TavlinMaterialsCatalog &strings)
{
    if (seconds < 1)
        return std::nullopt;
    // Integer division that rounds up, so the remaining time is not understated: 61 seconds gives
    // (61 + 59) / 60 = 2 minutes, while exactly 60 gives 119 / 60 = 1. The seconds are positive
    // here thanks to the check above.
    const auto roundedUp = [seconds](qint64 unit) { return (seconds + unit - 1) / unit; };
    qint64 count = seconds;
    QString unit;
    // The unit is settled before rounding, so 3599 seconds stays in minutes and reads as 60, while
    // 3600 gives 1 hour and 3601 gives 2.
    if (seconds >= 3600) {
        count = roundedUp(3600);
        unit = count == 1 ? strings.hourSingular : strings.hourPlural;
    } else if (seconds >= 60) {
        count = roundedUp(60);
        // Singular or plural follows the rounded count that is printed, not the raw seconds: 61
        // seconds prints 2 and therefore needs the plural.
        unit = count == 1 ? strings.minuteSingular : strings.minutePlural;
    } else {
        unit = count == 1 ? strings.secondSingular : strings.secondPlural;
    }
    // The count and its unit go in as one phrase, and the catalog supplies the words around them,
    // so the word order stays with the language.
    return strings.etaText(QString::number(count) + u' ' + unit);
}

// A single line of duration, frame rate, clip count and source count, separated by middle dots. An
// unusable duration shows as a dash and the rest is still given.
QString timelineSummaryLine(const ProjectTimelineSummarySnapshot &summary, TavlinPresentationLocale l)
{
    // This part reads the same in both languages and is built once. %.5g keeps five significant
    // digits and drops trailing zeros: 23.976023 gives 23.976 and 25.0 gives 25.
    const QString head = durationText(summary.durationSeconds) + QStringLiteral(" · ") +
                         QString::asprintf("%.5g fps", summary.framesPerSecond);
    // These bare numbers serve the Russian text, which puts a label in front of the count. The
    // English text uses countPhrase, where the noun has to agree with the number.
    const QString clips = QString::number(summary.clipCount);
    const QString sources = QString::number(summary.sourceCount);
    return head +
           localized(l,
                     QStringLiteral(" · ") + countPhrase(summary.clipCount, CountPhraseKind::clips, l) +
                         QStringLiteral(" · ") +
                         countPhrase(summary.sourceCount, CountPhraseKind::sources, l),
                     QStringLiteral(" · клипов: ") + clips + QStringLiteral(" · источников: ") + sources);
}

// Fills the question about replacing the project's XML: heading, explanation, a short comparison
// of the two files and the two button captions. The values are positional, so their order has to
// follow the fields of MaterialsXMLReplacementTexts in both returns.
MaterialsXMLReplacementTexts projectXMLReplacementTexts(const ProjectXMLReplacementRequest &request,
                                                        TavlinPresentationLocale l)
{
    // References avoid copying the names and stay valid because the request outlives the call. The
    // names are joined in with + and not through arg, so a file name containing %1 appears
    // unchanged.
    const QString &existing = request.existingDisplayName;
    const QString &replacement = request.replacementDisplayName;
    // Branches by hand because the result is a struct of five texts and just one language needs to
    // be built. A locale other than Russian gets the English set.
    if (l == TavlinPresentationLocale::ru)
        return {QStringLiteral("Заменить XML проекта?"),
                QStringLiteral("Сейчас подключён «") + existing + QStringLiteral("». Новый файл «") +
                    replacement + QStringLiteral("» станет текущим XML этого проекта."),
                QStringLiteral("Текущий XML: ") + existing + QStringLiteral(". Новый XML: ") + replacement +
                    u'.',
                QStringLiteral("Заменить и загрузить"), QStringLiteral("Оставить текущий")};
    return {QStringLiteral("Replace the project XML?"),
            QStringLiteral("“") + existing + QStringLiteral("” is currently connected. “") + replacement +
                QStringLiteral("” will become this project’s current XML."),
            QStringLiteral("Current XML: ") + existing + QStringLiteral(". New XML: ") + replacement + u'.',
            QStringLiteral("Replace and upload"), QStringLiteral("Keep current")};
}

// Prints the time it is given without converting the zone, so the caller has to pass a value
// already in local time. The formats follow the language: 14:07 stays 14:07 in Russian and becomes
// 2:07 PM in English.
QString recoveryCreatedText(const QDateTime &local, TavlinPresentationLocale l)
{
    // A medium date and a short time of the fixed locale of the language.
    if (l == TavlinPresentationLocale::ru) {
        // The locale is built explicitly and not taken from the system, so the month name matches
        // the language of the text around it. In the pattern, single quotes mark the Russian
        // abbreviation for year as literal text, so its characters are not read as format codes.
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        return russian.toString(local.date(), QStringLiteral("d MMM yyyy 'г.'")) + QStringLiteral(", ") +
               russian.toString(local.time(), QStringLiteral("HH:mm"));
    }
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The word between date and time is joined on outside the patterns, where its letters cannot
    // be read as format codes. In the time pattern, AP switches h to the 12-hour clock.
    return english.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ") +
           english.toString(local.time(), QStringLiteral("h:mm AP"));
}

} // namespace tavlin
