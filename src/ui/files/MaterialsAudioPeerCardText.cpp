// The body of the audio peer card: what the project's audio is on this computer and in the cloud.
#include "ui/files/MaterialsContinuitySurfaceModel.h"
#include "ui/files/MaterialsTexts.h"

namespace tavlin {

namespace {

using L = TavlinPresentationLocale;
using AudioKind = ProjectMaterialAudioFact::Kind;
using Phase = MaterialsWorkflowPhase;

QString cloudFailureLine(AudioCloudHydrationFailure failure, L l)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        return localized(l, QStringLiteral("Sign in to retrieve the exact project audio from the cloud."),
                         QStringLiteral("Войдите, чтобы получить точное облачное аудио проекта."));
    case AudioCloudHydrationFailure::connectionUnavailable:
        return localized(
            l,
            QStringLiteral("Project audio could not be checked because the cloud connection is "
                           "unavailable. Check audio separately."),
            QStringLiteral("Аудио проекта не удалось проверить: соединение с облаком недоступно. "
                           "Проверьте аудио отдельно."));
    case AudioCloudHydrationFailure::unresolvedMaterials:
        return localized(
            l,
            QStringLiteral("The exact project audio is not identified yet. Choose an existing audio "
                           "file explicitly."),
            QStringLiteral("Точное облачное аудио проекта пока не определено. Выберите существующее "
                           "аудио явно."));
    case AudioCloudHydrationFailure::invalidServerState:
        break;
    }
    return localized(l, QStringLiteral("The cloud audio response is incomplete. Check audio separately."),
                     QStringLiteral("Облачный ответ об аудио проекта неполный. Проверьте аудио отдельно."));
}

QString cloudOnlyUnavailableLine(L l)
{
    return localized(
        l, QStringLiteral("Audio is in the cloud; local playback is unavailable on this computer."),
        QStringLiteral("Аудио есть в облаке; локальное прослушивание на этом компьютере недоступно."));
}

} // namespace

QString blockedLocalAudioText(const ProjectMaterialExactLocalAudioBlocker &blocker,
                              std::optional<FileLifecycleStatus> lifecycle, TavlinPresentationLocale l)
{
    using Blocker = ProjectMaterialExactLocalAudioBlocker::Kind;
    using Terminal = ProjectMaterialsAudioReadTerminal::Kind;
    switch (blocker.kind) {
    case Blocker::terminal: {
        const ProjectMaterialsAudioReadTerminal terminal =
            blocker.terminal.value_or(ProjectMaterialsAudioReadTerminal{});
        switch (terminal.kind) {
        case Terminal::cloudFailure:
            return cloudFailureLine(terminal.failure, l) +
                   localized(
                       l,
                       QStringLiteral(
                           " The local AAC remains available for playback but will not be uploaded "
                           "without exact cloud ownership."),
                       QStringLiteral(" Локальный AAC сохранён для прослушивания, но не будет загружен без "
                                      "точного облачного владельца."));
        case Terminal::noProject:
            return localized(
                l,
                QStringLiteral("Local playback is available, but no selected project can own this cloud "
                               "upload."),
                QStringLiteral("Локальное прослушивание доступно, но проект не выбран и не может "
                               "владеть этой облачной загрузкой."));
        case Terminal::idle:
            return localized(
                l,
                QStringLiteral("Local playback is available. This AAC cannot be uploaded as the current "
                               "cloud material until its project ownership is loaded."),
                QStringLiteral("Локальное прослушивание доступно. Этот AAC нельзя загрузить как "
                               "текущий облачный материал, пока принадлежность аудио проекту не "
                               "загружена."));
        case Terminal::syncing:
            return localized(
                l,
                QStringLiteral("Local playback is available. Project audio ownership is being checked; "
                               "a new upload is unavailable until that check finishes."),
                QStringLiteral("Локальное прослушивание доступно. Проверяем принадлежность аудио "
                               "проекту; до завершения проверки новая загрузка недоступна."));
        case Terminal::empty:
            break;
        }
        return localized(
            l,
            QStringLiteral("Local playback is available. This AAC cannot be uploaded as the current cloud "
                           "material because a playback binding is not authority to replace cloud "
                           "material. Reconnect the original timeline and prepare audio first."),
            QStringLiteral("Локальное прослушивание доступно. Этот AAC нельзя загрузить как текущий "
                           "облачный материал: привязка для воспроизведения не даёт права заменить "
                           "материал в облаке. Сначала переподключите исходный таймлайн и "
                           "подготовьте аудио."));
    }
    case Blocker::pending: {
        const QString head = localized(
            l,
            QStringLiteral("Local playback is available. Checking cloud processing status; another upload "
                           "is temporarily unavailable. "),
            QStringLiteral("Локальное прослушивание доступно. Проверяем состояние обработки в облаке; "
                           "повторная отправка пока недоступна. "));
        return lifecycle ? head + cloudAudioLifecycleText(*lifecycle, l) : head;
    }
    case Blocker::localOnlyUnconfirmed:
        return localized(
            l,
            QStringLiteral("Local playback is available. This AAC cannot be uploaded as the current cloud "
                           "material because the server did not confirm the exact project and file "
                           "revision."),
            QStringLiteral("Локальное прослушивание доступно. Этот AAC нельзя загрузить как текущий "
                           "облачный материал: сервер не подтвердил точную ревизию проекта и файла."));
    case Blocker::replacementConflict:
        break;
    }
    return localized(
        l,
        QStringLiteral(
            "A newer materials state replaced this download. Retry the download on this computer."),
        QStringLiteral("Загрузка заменена более свежим состоянием материалов. Повторите скачивание на "
                       "этом компьютере."));
}

QString cloudAudioLifecycleText(FileLifecycleStatus lifecycle, TavlinPresentationLocale l)
{
    switch (lifecycle) {
    case FileLifecycleStatus::pending:
    case FileLifecycleStatus::uploaded:
    case FileLifecycleStatus::processing:
        return localized(
            l,
            QStringLiteral("The exact cloud audio file is identified; its processing is still active. "
                           "You can save the AAC on this computer separately."),
            QStringLiteral("Точный файл аудио есть в облаке; его состояние ещё обрабатывается. Можно "
                           "сохранить AAC на этот компьютер отдельно."));
    case FileLifecycleStatus::ready:
        return localized(
            l,
            QStringLiteral("The exact AAC is in the cloud. Save it on this computer independently of "
                           "transcript readiness."),
            QStringLiteral("Точный AAC есть в облаке. Его можно сохранить на этот компьютер отдельно от "
                           "готовности транскрипта."));
    case FileLifecycleStatus::degraded:
        return localized(
            l,
            QStringLiteral("Speech processing finished with a warning, but the exact AAC can still be "
                           "saved on this computer separately."),
            QStringLiteral("Обработка речи завершилась с предупреждением, но точный AAC можно "
                           "сохранить на этом компьютере отдельно."));
    case FileLifecycleStatus::failed:
        return localized(
            l,
            QStringLiteral("The exact cloud AAC is identified, but server processing reported a "
                           "failure. You can try saving it on this computer separately."),
            QStringLiteral("Точный AAC определён в облаке, но сервер сообщил об ошибке обработки. "
                           "Сохранение на этот компьютер можно попробовать отдельно."));
    case FileLifecycleStatus::unknown:
        break;
    }
    return localized(
        l,
        QStringLiteral("The exact cloud AAC is identified, but no processing status was supplied. Saving "
                       "it on this computer is independent."),
        QStringLiteral("Точный AAC определён в облаке, но состояние обработки не сообщено. Сохранение "
                       "на этот компьютер доступно отдельно."));
}

MaterialsAudioCardContent MaterialsContinuitySurfaceModel::audioCardContent(TavlinPresentationLocale l) const
{
    const ProjectMaterialAudioFact &audio = facts.audio;
    if (audio.kind == AudioKind::exactLocal) {
        switch (localAudioProvenance) {
        case MaterialsLocalAudioProvenance::reusedExistingArtifact:
            return {
                localized(
                    l, QStringLiteral("The exact local audio was restored; no new download was performed."),
                    QStringLiteral("Точное локальное аудио восстановлено; новая загрузка не выполнялась.")),
                true};
        case MaterialsLocalAudioProvenance::downloadedFromCloud:
            return {localized(
                        l,
                        QStringLiteral("Audio was downloaded from the cloud and verified on this computer."),
                        QStringLiteral("Аудио скачано из облака и проверено на этом компьютере.")),
                    true};
        case MaterialsLocalAudioProvenance::unknown:
            break;
        }
        return {localized(l, QStringLiteral("Local playback is available"),
                          QStringLiteral("Локальное прослушивание доступно")),
                true};
    }
    const auto body = [](QString text) { return MaterialsAudioCardContent{std::move(text), false}; };
    if (audio.kind == AudioKind::exactLocalReadBlocked && audio.blocker)
        return body(blockedLocalAudioText(*audio.blocker, audioMaterialLifecycle, l));
    if (localTimelineRestorationPending || refreshReceipt.kind == MaterialsRefreshReceipt::Kind::active)
        return body(
            localized(l,
                      QStringLiteral("Restoring the local timeline. The cloud AAC action is temporarily "
                                     "closed; the result will appear here."),
                      QStringLiteral("Восстанавливаем локальный таймлайн. Действие для облачного AAC "
                                     "временно закрыто; результат будет показан здесь.")));
    if (const std::optional<AudioCloudHydrationFailure> failure = panelDecision().cloudFailure)
        return body(cloudFailureLine(*failure, l));
    const bool cloudOnly =
        audio.kind == AudioKind::cloudOnly || audio.kind == AudioKind::cloudOnlyProcessingDegraded;
    if (audioMaterialLifecycle && cloudOnly)
        return body(cloudAudioLifecycleText(*audioMaterialLifecycle, l));
    if (audio.kind == AudioKind::cloudOnlyProcessingDegraded)
        return body(cloudAudioLifecycleText(FileLifecycleStatus::degraded, l));
    if (audio.kind == AudioKind::storageUnavailable)
        return body(materialsFailureMessage(
            Phase::cloudAudioDownloadFailed(ProjectAudioDownloadFailure::storageUnavailable), l));
    if (audio.kind == AudioKind::cloudDownloadSuperseded)
        return body(materialsFailureMessage(
            Phase::cloudAudioDownloadFailed(ProjectAudioDownloadFailure::superseded), l));
    if (cloudHydrationState.kind == AudioCloudHydrationState::Kind::empty)
        return body(
            localized(l,
                      QStringLiteral("No ready cloud audio has arrived yet. Local files remain a separate "
                                     "binding."),
                      QStringLiteral("В облаке пока нет готового аудио. Локальные файлы остаются отдельной "
                                     "привязкой.")));
    if (!projection.cloudWorkspaceReady) {
        if (projection.state == CrossDeviceContinuityState::offlineCloudState)
            return body(cloudOnlyUnavailableLine(l));
        return body(localized(l, QStringLiteral("Receiving cloud audio status."),
                              QStringLiteral("Получаем состояние аудио из облака.")));
    }
    const bool recoveryFailed =
        localPlaybackRecoveryState.kind == LocalAudioPlaybackRecoveryState::Kind::failed;
    using Download = ProjectAudioDownloadState::Kind;
    switch (audioDownloadState.kind) {
    case Download::downloading:
        return body(downloadProgressText(audioDownloadState.progress, l));
    case Download::ready:
    case Download::unavailable:
        if (recoveryFailed)
            return body(materialsFailureMessage(
                Phase::localPlaybackRecoveryFailed(localPlaybackRecoveryState.failure), l));
        return body(cloudOnlyUnavailableLine(l));
    case Download::failed:
        return body(materialsFailureMessage(Phase::cloudAudioDownloadFailed(audioDownloadState.failure), l));
    case Download::notDownloaded:
        break;
    }
    return body(cloudAudioNotDownloadedText(
        recoveryFailed ? std::optional(localPlaybackRecoveryState.failure) : std::nullopt, l));
}

} // namespace tavlin
