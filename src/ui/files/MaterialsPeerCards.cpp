// The audio and timeline peer cards of the materials surface model, and the timeline card's texts.
#include "ui/files/MaterialsContinuitySurfaceModel.h"
#include "ui/files/MaterialsTexts.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"

namespace tavlin {

namespace {

using L = TavlinPresentationLocale;
using A = MaterialsWorkflowAction;
using Mark = MaterialsPeerCardStatusMark;
using Availability = ProjectTimelineLocalAvailability;
using XMLNeed = ProjectMaterialFactsXMLNeed;
using Verification = ProjectMaterialsLocalTimelineReceipt::CloudVerification;

enum class TimelineRole { none, reconnect, reconnectChanged };

TimelineRole timelineRole(const ProjectMaterialFactsDecision &d)
{
    switch (d.timelineRole) {
    case ProjectMaterialActionRole::repairLocalMediaOrReconnectTimeline:
        return TimelineRole::reconnect;
    case ProjectMaterialActionRole::reconnectChangedTimeline:
        return TimelineRole::reconnectChanged;
    default:
        return TimelineRole::none;
    }
}

std::optional<MaterialsWorkflowActionControl> guarded(std::optional<A> action, const QString &title,
                                                      const MaterialsWorkflowActionCapabilities &capabilities)
{
    if (!action || !capabilities.permits(*action))
        return std::nullopt;
    return MaterialsWorkflowActionControl{*action, title};
}

std::optional<A> audioAction(const ProjectMaterialFactsDecision &d)
{
    using Need = ProjectMaterialFactsAudioNeed;
    switch (d.audioNeed) {
    case Need::none:
        return std::nullopt;
    case Need::downloadCloudAudio:
        return A::downloadCloudAudio;
    case Need::recoverLocalPlayback:
        return A::recoverLocalPlayback;
    case Need::recoverExistingAudio:
        return A::recoverExistingAudio;
    case Need::refresh:
        return d.primaryAction == ProjectMaterialFactsAction::refreshProjectMaterials
                   ? A::refreshProjectMaterials
                   : A::refreshCloudAudio;
    case Need::signIn:
        return A::showSignIn;
    }
    return std::nullopt;
}

QString cardStatusIdentifier(Mark mark)
{
    switch (mark) {
    case Mark::localReceipt:
        return QStringLiteral("audio-materials-local-xml-receipt");
    case Mark::sourceRelink:
        return QStringLiteral("audio-materials-xml-source-relink");
    case Mark::pending:
    case Mark::complete:
        break;
    }
    return QStringLiteral("audio-materials-cloud-xml");
}

QString joinedLines(const std::optional<QString> &first, const std::optional<QString> &second)
{
    if (first && second)
        return *first + QStringLiteral("\n") + *second;
    return first.value_or(second.value_or(QString()));
}

QString sourceFolderNotNeeded(L l)
{
    return localized(
        l, QStringLiteral("The source folder is not needed for Transcript, Generator, or Versions."),
        QStringLiteral("Папка исходников не нужна для Транскрипта, Генератора или Версий."));
}

QString timelineAvailableInCloud(L l)
{
    return localized(l, QStringLiteral("Timeline available in cloud"),
                     QStringLiteral("Таймлайн есть в облаке"));
}

QString xmlLine(const ProjectPortableXMLFact &fact, L l)
{
    using Kind = ProjectPortableXMLFact::Kind;
    switch (fact.kind) {
    case Kind::failed:
        if (fact.failure)
            return portableXMLFailureText(*fact.failure, l);
        break;
    case Kind::downloading:
        return localized(l, QStringLiteral("Saving XML in this computer's private managed storage."),
                         QStringLiteral("Сохраняем XML в защищённый каталог этого компьютера."));
    case Kind::verifying:
        return localized(l, QStringLiteral("Verifying the saved XML on this computer."),
                         QStringLiteral("Проверяем сохранённый XML на этом компьютере."));
    case Kind::available:
        return localized(
            l, QStringLiteral("XML is available in the cloud and is not saved on this computer yet."),
            QStringLiteral("XML доступен в облаке и ещё не сохранён на этом компьютере."));
    case Kind::ready:
        return localized(
            l,
            QStringLiteral(
                "The cloud XML copy is saved on this computer. Source media are linked separately."),
            QStringLiteral("Копия XML из облака сохранена на этом компьютере. Исходные медиа подключаются "
                           "отдельно."));
    case Kind::none:
        break;
    }
    return localized(l, QStringLiteral("The local XML state is not available yet."),
                     QStringLiteral("Состояние локального XML ещё не получено."));
}

} // namespace

QLatin1StringView rawValue(MaterialsPeerCardKind kind)
{
    return kind == MaterialsPeerCardKind::audio ? QLatin1StringView("audio") : QLatin1StringView("timeline");
}

std::optional<A> MaterialsContinuitySurfaceModel::portableXMLAction() const
{
    switch (panelDecision().portableXMLNeed) {
    case XMLNeed::download:
    case XMLNeed::retryDownload:
    case XMLNeed::retryDownloadAfterStorageFailure:
        return A::downloadPortableXML;
    case XMLNeed::refreshProjectMaterials:
        return A::refreshProjectMaterials;
    case XMLNeed::reconnectTimeline:
        return A::reconnectTimeline;
    case XMLNeed::signIn:
        return A::showSignIn;
    case XMLNeed::none:
    case XMLNeed::inProgress:
        break;
    }
    return std::nullopt;
}

std::optional<A> MaterialsContinuitySurfaceModel::timelineReconnectAction() const
{
    switch (timelineRole(panelDecision())) {
    case TimelineRole::reconnect:
        if (facts.localTimelineLoaded && facts.localMediaNeedsRelink)
            return std::nullopt;
        return A::reconnectTimeline;
    case TimelineRole::reconnectChanged:
        return A::reconnectChangedTimeline;
    case TimelineRole::none:
        break;
    }
    return A::reconnectTimeline;
}

MaterialsContinuityTimelineStatus MaterialsContinuitySurfaceModel::timelineStatus() const
{
    using Kind = MaterialsContinuityTimelineStatus::Kind;
    using Summary = ProjectTimelineSummaryState::Kind;
    if (timelineVerificationPending)
        return {Kind::verificationPending, std::nullopt, false};
    const bool exact = projection.hasExactLocalTimelineContinuity;
    const std::optional<ProjectTimelineSummarySnapshot> &summary = timelineSummaryState.snapshot;
    switch (timelineSummaryState.kind) {
    case Summary::loaded:
        return {exact ? Kind::linked : Kind::cloudSummaryOnly, summary, false};
    case Summary::previouslyConnected:
        return {exact ? Kind::linked : Kind::previouslyConnected, summary, false};
    case Summary::idle:
        return {exact ? Kind::linkedWithoutSummary : Kind::unresolved, std::nullopt, false};
    case Summary::unresolved:
        return {Kind::unresolved, std::nullopt, false};
    case Summary::reconnectRequired:
        break;
    }
    return {Kind::reconnectRequired, std::nullopt, false};
}

MaterialsTimelineCardContent
MaterialsContinuitySurfaceModel::timelineCardContent(TavlinPresentationLocale l) const
{
    const bool exact = projection.hasExactLocalTimelineContinuity;
    if (hasProjectTimelineReceipt() && !exact) {
        const ProjectMaterialsLocalTimelineReceipt &receipt = *localTimelineReceipt;
        const bool audioReady = hasResolvedCloudAudioIdentity &&
                                cloudHydrationState.kind == AudioCloudHydrationState::Kind::ready;
        const QString body =
            joinedLines(joinedLines(localTimelineVerificationText(receipt.cloudVerification, audioReady, l),
                                    timelineSourceLines(receipt.filename, loadedSequenceName(), l)),
                        mediaFoundLine(l));
        return {body, receipt.cloudVerification.kind == Verification::Kind::confirmed ? Mark::complete
                                                                                      : Mark::localReceipt};
    }
    if (exact && localMediaNeedsRelink)
        return {timelineAvailableInCloud(l) + QStringLiteral(". ") + sourceFolderNotNeeded(l),
                Mark::sourceRelink};
    if (exact || !facts.timeline.knownLocal || timelineVerificationPending) {
        using Kind = MaterialsContinuityTimelineStatus::Kind;
        const MaterialsContinuityTimelineStatus status = timelineStatus();
        const ProjectTimelineSummarySnapshot summary =
            status.summary.value_or(ProjectTimelineSummarySnapshot{});
        switch (status.kind) {
        case Kind::linked: {
            const std::optional<QString> filename =
                localTimelineReceipt ? localTimelineReceipt->filename : std::optional<QString>();
            return {joinedLines(joinedLines(timelineSourceLines(filename, summary.displayName, l),
                                            timelineSummaryLine(summary, l)),
                                mediaFoundLine(l)),
                    Mark::complete};
        }
        case Kind::cloudSummaryOnly:
            return {
                timelineSummaryLine(summary, l) + QStringLiteral(". ") +
                    localized(
                        l,
                        QStringLiteral("The timeline summary is available in the cloud. Connect the exact "
                                       "timeline on this computer for the local XML view and export."),
                        QStringLiteral("Сводка таймлайна доступна в облаке. Для локального XML-вида и "
                                       "экспорта подключите точный таймлайн на этом компьютере.")),
                Mark::pending};
        case Kind::previouslyConnected:
            return {timelineSummaryLine(summary, l) + QStringLiteral(". ") +
                        localized(
                            l,
                            QStringLiteral("The cloud version is currently unresolved. This saved summary is "
                                           "shown for reference; reconnect the exact timeline to continue."),
                            QStringLiteral("Облачная версия пока не определена. Сохранённая сводка показана "
                                           "для справки; переподключите точный таймлайн, чтобы продолжить.")),
                    Mark::pending};
        case Kind::verificationPending:
            return {
                localized(
                    l,
                    QStringLiteral("The XML is selected and saved on this computer. Tavlin is verifying that "
                                   "the cloud linked this exact file; this usually takes a few seconds."),
                    QStringLiteral("XML выбран и сохранён на этом компьютере. Tavlin проверяет, что облако "
                                   "привязало именно этот файл; обычно это занимает несколько секунд.")),
                Mark::pending};
        case Kind::linkedWithoutSummary:
            return {
                localized(
                    l, QStringLiteral("The exact XML binding is verified for the selected project and file."),
                    QStringLiteral("Точная привязка XML подтверждена для выбранного проекта и файла.")),
                Mark::complete};
        case Kind::reconnectRequired:
            return {localized(
                        l,
                        QStringLiteral("The timeline is in the cloud, but its local summary is not bound to "
                                       "this version. Choose the original timeline once."),
                        QStringLiteral("Таймлайн есть в облаке, но локальная сводка ещё не связана с этой "
                                       "версией. Выберите исходный таймлайн один раз.")),
                    Mark::pending};
        case Kind::unresolved:
            break;
        }
        return {
            localized(
                l,
                QStringLiteral("Tavlin will not choose XML by name or date. Reconnect the exact timeline."),
                QStringLiteral("Tavlin не будет выбирать XML по имени или дате. Переподключите точный "
                               "таймлайн.")),
            Mark::pending};
    }
    if (!facts.timeline.isKnownLocal(Availability::relinkRequired) || facts.localTimelineLoaded) {
        if (localTimelineRestorationPending)
            return {
                localized(l,
                          QStringLiteral(
                              "Checking the saved local selection. A cloud XML copy will not replace it."),
                          QStringLiteral("Проверяем сохранённый локальный выбор. Облачная копия XML не будет "
                                         "выбрана вместо него.")),
                Mark::pending};
        return {
            localized(
                l,
                QStringLiteral("The local selection is saved, but its cloud identity is not confirmed yet."),
                QStringLiteral("Локальный выбор сохранён, но облачная идентичность ещё не подтверждена.")),
            Mark::pending};
    }
    return {
        localized(
            l,
            QStringLiteral("The saved local timeline is unavailable. Choose an .fcpxml or .xml file; this "
                           "does not relink source media automatically."),
            QStringLiteral("Сохранённый локальный таймлайн недоступен. Выберите файл .fcpxml или .xml; "
                           "это не подключает исходные медиа автоматически.")),
        Mark::pending};
}

QList<MaterialsPeerCard>
MaterialsContinuitySurfaceModel::peerCards(TavlinPresentationLocale l,
                                           const MaterialsWorkflowActionCapabilities &caps) const
{
    const ProjectMaterialFactsDecision d = panelDecision();
    const TimelineRole role = timelineRole(d);

    MaterialsPeerCard audio;
    audio.kind = MaterialsPeerCardKind::audio;
    audio.title = localized(l, QStringLiteral("Audio"), QStringLiteral("Аудио"));
    const MaterialsAudioCardContent audioContent = audioCardContent(l);
    audio.body = audioContent.body;
    audio.statusMark = audioContent.isExactLocal ? Mark::complete : Mark::pending;
    if (const std::optional<A> action = audioAction(d))
        audio.actionControl = guarded(action, materialsActionTitle(*action, l), caps);
    if (audioDownloadState.kind == ProjectAudioDownloadState::Kind::downloading) {
        audio.progress = audioDownloadState.progress;
        audio.activity = MaterialsPeerCardActivity::audioDownload;
    }
    audio.statusIdentifier = QStringLiteral("audio-materials-cloud-audio");

    const bool suppressedXML = !facts.timeline.knownLocal && role == TimelineRole::reconnect &&
                               facts.cloud != ProjectMaterialCloudFact::ready;
    const bool considersXML = (!facts.timeline.knownLocal && !suppressedXML) ||
                              facts.timeline.isKnownLocal(Availability::relinkRequired);
    const std::optional<PortableXMLDownloadSessionState> consideredXML =
        considersXML ? portableXMLState : std::nullopt;

    std::optional<A> timelineAction;
    if (d.primaryAction == ProjectMaterialFactsAction::uploadPreparedTimeline)
        timelineAction = A::uploadPreparedTimeline;
    else if (d.portableXMLNeed == XMLNeed::reconnectTimeline)
        timelineAction = A::reconnectTimeline;
    else if (role == TimelineRole::reconnect && !(facts.localTimelineLoaded && facts.localMediaNeedsRelink))
        timelineAction = A::reconnectTimeline;
    else if (d.primaryAction == ProjectMaterialFactsAction::none)
        timelineAction = std::nullopt;
    else if (role == TimelineRole::reconnectChanged)
        timelineAction = A::reconnectChangedTimeline;
    else
        timelineAction = portableXMLAction();

    const MaterialsTimelineCardContent content = timelineCardContent(l);
    MaterialsPeerCard timeline;
    timeline.kind = MaterialsPeerCardKind::timeline;
    timeline.title = localized(l, QStringLiteral("XML / timeline"), QStringLiteral("XML / таймлайн"));
    timeline.statusMark = content.statusMark;

    std::optional<A> main = timelineAction;
    std::optional<A> second;
    if (d.portableXMLNeed != XMLNeed::none && d.portableXMLNeed != XMLNeed::inProgress) {
        main = portableXMLAction();
        if (timelineAction && timelineAction != main)
            second = timelineAction;
    }
    const auto slot = [&](std::optional<A> action) -> std::optional<MaterialsWorkflowActionControl> {
        if (!action)
            return std::nullopt;
        return guarded(action, timelineCardActionTitle(*action, *this, l, content.statusMark), caps);
    };
    timeline.actionControl = slot(main);
    timeline.secondaryActionControl = slot(second);

    using Operation = ProjectMaterialsTimelineOperation;
    const bool operationRunning =
        localTimelineOperation == Operation::preparing || localTimelineOperation == Operation::cloudVerifying;
    if (operationRunning)
        timeline.activity = MaterialsPeerCardActivity::timelinePreparation;
    else if (localTimelineReceipt &&
             localTimelineReceipt->cloudVerification.kind == Verification::Kind::verifying)
        timeline.activity = MaterialsPeerCardActivity::timelineVerification;
    else if (!hasProjectTimelineReceipt() && timelineVerificationPending)
        timeline.activity = MaterialsPeerCardActivity::timelineVerification;
    else if (consideredXML && (facts.portableXML.kind == ProjectPortableXMLFact::Kind::verifying ||
                               facts.portableXML.kind == ProjectPortableXMLFact::Kind::downloading))
        timeline.activity = MaterialsPeerCardActivity::portableXML;
    timeline.statusIdentifier = cardStatusIdentifier(content.statusMark);

    const bool markLinked = content.statusMark == Mark::sourceRelink || content.statusMark == Mark::complete;
    if (operationRunning) {
        timeline.body =
            localized(l,
                      QStringLiteral("The file was accepted. XML is being checked and its local binding is "
                                     "being saved; no second selection is needed yet."),
                      QStringLiteral("Файл принят. Проверяем XML и сохраняем локальную привязку; "
                                     "повторный выбор пока не нужен."));
    } else if (hasProjectTimelineReceipt() || suppressedXML) {
        timeline.body = content.body;
    } else if (consideredXML) {
        timeline.body = xmlLine(facts.portableXML, l);
        if (timelineAction == A::reconnectTimeline && d.portableXMLNeed != XMLNeed::reconnectTimeline)
            timeline.body +=
                QStringLiteral(" ") +
                localized(
                    l,
                    QStringLiteral("You can independently connect a different XML file from this computer."),
                    QStringLiteral("Можно независимо подключить другой XML с этого компьютера."));
    } else if (timelineVerificationPending) {
        timeline.body = content.body;
    } else if (markLinked && projection.cloudWorkspaceReady) {
        timeline.body = timelineAvailableInCloud(l) + QStringLiteral(". ") + content.body;
    } else if (markLinked || hasKnownLocalTimelineBinding || projection.cloudWorkspaceReady) {
        timeline.body = content.body;
    } else if (d.cloudFailure) {
        timeline.body = timelineBindingFailureText(*d.cloudFailure, l);
    } else if (cloudHydrationState.kind == AudioCloudHydrationState::Kind::degraded ||
               cloudHydrationState.kind == AudioCloudHydrationState::Kind::failed) {
        timeline.body = localized(l, QStringLiteral("Cloud XML/timeline status was not received."),
                                  QStringLiteral("Состояние XML / таймлайна из облака не получено."));
    } else {
        timeline.body = localized(l, QStringLiteral("Receiving cloud XML/timeline status."),
                                  QStringLiteral("Получаем состояние XML / таймлайна из облака."));
    }
    return {audio, timeline};
}

QString timelineCardActionTitle(MaterialsWorkflowAction action, const MaterialsContinuitySurfaceModel &model,
                                TavlinPresentationLocale l, MaterialsPeerCardStatusMark statusMark)
{
    if (action == A::reconnectTimeline && (statusMark == Mark::pending || statusMark == Mark::localReceipt))
        return localized(l, QStringLiteral("Connect XML"), QStringLiteral("Подключить XML"));
    const std::optional<PortableXMLDownloadSessionState> &xml = model.portableXMLState;
    if (action == A::downloadPortableXML && xml &&
        xml->kind == PortableXMLDownloadSessionState::Kind::failed) {
        using F = PortableXMLArtifactFailure::Kind;
        if (xml->failure.kind == F::integrityFailure || xml->failure.kind == F::connectionUnavailable)
            return localized(l, QStringLiteral("Retry XML download"),
                             QStringLiteral("Повторить скачивание XML"));
        if (xml->failure.kind == F::storageUnavailable)
            return localized(l, QStringLiteral("Retry saving XML"),
                             QStringLiteral("Повторить сохранение XML"));
    }
    return materialsActionTitle(action, l);
}

QString localTimelineVerificationText(const Verification &verification, bool audioReady,
                                      TavlinPresentationLocale l)
{
    const QString readyPrefix = localized(l, QStringLiteral("Audio is ready independently. "),
                                          QStringLiteral("Аудио готово независимо. "));
    const auto withAudio = [&](const QString &text) { return audioReady ? readyPrefix + text : text; };
    using Kind = Verification::Kind;
    using Reason = ProjectMaterialsLocalTimelineReceipt::UploadUnavailableReason;
    switch (verification.kind) {
    case Kind::failed:
        return withAudio(localized(
            l, QStringLiteral("Local XML is saved on this computer. Cloud version could not be verified."),
            QStringLiteral("Локальный XML сохранён на этом компьютере. Облачную версию не удалось "
                           "проверить.")));
    case Kind::uploadUnavailable:
        switch (verification.reason) {
        case Reason::localPreparationUnavailable:
            return localized(
                l,
                QStringLiteral("Local XML is saved, but it cannot currently be prepared again from "
                               "disk. Reconnect the original XML."),
                QStringLiteral("Локальный XML сохранён, но сейчас его нельзя заново подготовить с "
                               "диска. Подключите исходный XML повторно."));
        case Reason::safeRetryUnavailable:
            return localized(
                l,
                QStringLiteral("Local XML is saved, but a safe upload retry is unavailable because its "
                               "local receipt could not be saved."),
                QStringLiteral("Локальный XML сохранён, но безопасный повтор загрузки недоступен: "
                               "локальную квитанцию не удалось сохранить."));
        case Reason::localOperationInProgress:
            break;
        }
        return localized(
            l, QStringLiteral("Local XML is saved. Finish the current local operation first."),
            QStringLiteral("Локальный XML сохранён. Сначала завершите текущую локальную операцию."));
    case Kind::confirmed:
        return withAudio(localized(
            l, QStringLiteral("Local XML on this computer matches the current cloud version."),
            QStringLiteral("Локальный XML на этом компьютере совпадает с текущей облачной версией.")));
    case Kind::unconfirmed:
        return withAudio(localized(
            l,
            QStringLiteral("XML is saved on this computer, but its cloud copy is not confirmed yet. "
                           "Choose Upload XML to save it in the cloud."),
            QStringLiteral("XML сохранён на этом компьютере, но облачная копия ещё не подтверждена. "
                           "Нажмите «Загрузить XML», чтобы сохранить её в облаке.")));
    case Kind::verifying:
        return withAudio(
            localized(l, QStringLiteral("XML is saved on this computer. Checking its cloud copy now."),
                      QStringLiteral("XML сохранён на этом компьютере. Проверяем облачную копию XML.")));
    case Kind::awaitingCloudConfirmation:
        return withAudio(localized(
            l, QStringLiteral("XML was uploaded; awaiting confirmation of the current cloud version."),
            QStringLiteral("XML загружен; ожидаем подтверждение текущей облачной версии.")));
    case Kind::missingFromCloud:
        break;
    }
    return withAudio(localized(
        l,
        QStringLiteral("Local XML is saved on this computer but is absent from the cloud. Upload it "
                       "to restore the cloud version."),
        QStringLiteral("Локальный XML сохранён на этом компьютере, но отсутствует в облаке. "
                       "Загрузите его, чтобы восстановить облачную версию.")));
}

std::optional<QString> timelineSourceLines(const std::optional<QString> &filename,
                                           const std::optional<QString> &sequenceName,
                                           TavlinPresentationLocale l)
{
    std::optional<QString> fileLine;
    if (filename)
        fileLine =
            localized(l, QStringLiteral("File"), QStringLiteral("Файл")) + QStringLiteral(": ") + *filename;
    std::optional<QString> sequence;
    if (sequenceName)
        sequence = sequenceLine(*sequenceName, l);
    if (!fileLine && !sequence)
        return std::nullopt;
    return joinedLines(fileLine, sequence);
}

QString sequenceLine(const QString &name, TavlinPresentationLocale l)
{
    return localized(l, QStringLiteral("Sequence"), QStringLiteral("Секвенция")) + QStringLiteral(": ") +
           name;
}

QString timelineSummaryLine(const ProjectTimelineSummarySnapshot &summary, TavlinPresentationLocale l)
{
    const QString head = durationText(summary.durationSeconds) + QStringLiteral(" · ") +
                         QString::asprintf("%.5g fps", summary.framesPerSecond);
    const QString clips = QString::number(summary.clipCount);
    const QString sources = QString::number(summary.sourceCount);
    return head +
           localized(l,
                     QStringLiteral(" · ") + countPhrase(summary.clipCount, CountPhraseKind::clips, l) +
                         QStringLiteral(" · ") +
                         countPhrase(summary.sourceCount, CountPhraseKind::sources, l),
                     QStringLiteral(" · клипов: ") + clips + QStringLiteral(" · источников: ") + sources);
}

QString portableXMLFailureText(const PortableXMLArtifactFailure &failure, TavlinPresentationLocale l)
{
    using F = PortableXMLArtifactFailure::Kind;
    switch (failure.kind) {
    case F::materialNotCurrent:
    case F::materialRevisionChanged:
        return localized(l, QStringLiteral("The XML materials changed. Refresh the project materials."),
                         QStringLiteral("Материалы XML изменились. Обновите материалы проекта."));
    case F::authenticationRequired:
        return localized(l, QStringLiteral("Sign in to Tavlin to save XML to this computer."),
                         QStringLiteral("Войдите в Tavlin, чтобы сохранить XML на этот компьютер."));
    case F::conflict:
        return localized(l, QStringLiteral("The XML version changed. Refresh the project materials."),
                         QStringLiteral("Версия XML изменилась. Обновите материалы проекта."));
    case F::sourceUnavailable:
        return localized(
            l, QStringLiteral("The cloud XML source is temporarily unavailable. Try the download again."),
            QStringLiteral("Источник облачного XML временно недоступен. Повторите скачивание."));
    case F::privacyViolation:
        return localized(
            l,
            QStringLiteral("The cloud XML copy was rejected because it contained a private locator or "
                           "bookmark. Select an XML file on this computer."),
            QStringLiteral("Облачная копия XML отклонена: в ней обнаружены закрытые локаторы или "
                           "закладка. Выберите XML с этого компьютера."));
    case F::locatorViolation:
        return localized(
            l,
            QStringLiteral("The cloud XML contains a disallowed source locator. Select an XML file on "
                           "this computer."),
            QStringLiteral("Облачный XML содержит недопустимую ссылку на исходник. Выберите XML с "
                           "этого компьютера."));
    case F::malformedXML:
        return localized(
            l,
            QStringLiteral("The cloud XML is malformed or has the wrong root. Select an XML file on this "
                           "computer."),
            QStringLiteral("Облачный XML повреждён или имеет неверный корень. Выберите XML с этого "
                           "компьютера."));
    case F::invalidResponse:
        return localized(
            l,
            QStringLiteral("The cloud XML could not be verified for this project. Refresh materials or "
                           "connect an XML file from this computer."),
            QStringLiteral("Не удалось проверить соответствие облачного XML этому проекту. Обновите "
                           "материалы или подключите XML с этого компьютера."));
    case F::metadataUnavailable:
        return localized(l, QStringLiteral("Could not obtain the XML download details. Try again."),
                         QStringLiteral("Не удалось получить данные для скачивания XML. Повторите попытку."));
    case F::integrityFailure:
        return localized(
            l,
            QStringLiteral("The XML integrity check failed. Retry the download or connect an XML file "
                           "from this computer."),
            QStringLiteral("Проверка XML не прошла. Повторите скачивание или подключите XML с этого "
                           "компьютера."));
    case F::connectionUnavailable:
        return localized(l, QStringLiteral("The cloud connection is unavailable. Retry the XML download."),
                         QStringLiteral("Соединение с облаком недоступно. Повторите скачивание XML."));
    case F::storageUnavailable:
        return localized(
            l, QStringLiteral("XML could not be saved on this computer. Check storage and retry saving."),
            QStringLiteral("XML не удалось сохранить на этом компьютере. Проверьте свободное место и "
                           "повторите."));
    case F::notFound:
    case F::sourcePermanentlyUnavailable:
    case F::portableArtifactInvalid:
    case F::downloadUnavailable:
        break;
    }
    return localized(l, QStringLiteral("Cloud XML is unavailable. Connect an XML file from this computer."),
                     QStringLiteral("Облачный XML недоступен. Подключите XML с этого компьютера."));
}

QString timelineBindingFailureText(AudioCloudHydrationFailure failure, TavlinPresentationLocale l)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        return localized(l, QStringLiteral("Sign in to confirm the project's cloud XML binding."),
                         QStringLiteral("Войдите, чтобы подтвердить облачную привязку XML проекта."));
    case AudioCloudHydrationFailure::connectionUnavailable:
        return localized(
            l,
            QStringLiteral("Project XML could not be checked because the cloud connection is "
                           "unavailable."),
            QStringLiteral("XML проекта не удалось проверить: соединение с облаком недоступно."));
    case AudioCloudHydrationFailure::unresolvedMaterials:
        return localized(l,
                         QStringLiteral("The exact project XML binding is not identified in the cloud yet."),
                         QStringLiteral("Точная облачная привязка XML проекта пока не определена."));
    case AudioCloudHydrationFailure::invalidServerState:
        break;
    }
    return localized(l,
                     QStringLiteral("The cloud XML response is incomplete; refresh the project materials."),
                     QStringLiteral("Облачный ответ об XML проекта неполный; обновите материалы проекта."));
}

} // namespace tavlin
