// The location badge, the sync summary and the primary action of the materials surface model.
#include "ui/files/MaterialsContinuitySurfaceModel.h"
#include "ui/files/MaterialsTexts.h"

namespace tavlin {

namespace {

using L = TavlinPresentationLocale;
using Receipt = MaterialsRefreshReceipt::Kind;
using Hydration = AudioCloudHydrationState::Kind;

struct Line
{
    QString title;
    QString body;
};

Line line(L l, const QString &titleEN, const QString &titleRU, const QString &bodyEN, const QString &bodyRU)
{
    return {localized(l, titleEN, titleRU), localized(l, bodyEN, bodyRU)};
}

Line hydrationFailureLine(AudioCloudHydrationFailure failure, bool hasResolvedIdentity, L l)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        return line(l, QStringLiteral("Sign-in required"), QStringLiteral("Требуется вход"),
                    QStringLiteral("Sign in to refresh this cloud project."),
                    QStringLiteral("Войдите, чтобы обновить материалы этого облачного проекта."));
    case AudioCloudHydrationFailure::connectionUnavailable:
        return line(
            l, QStringLiteral("Cloud connection unavailable"),
            QStringLiteral("Соединение с облаком недоступно"),
            QStringLiteral("The cloud connection is unavailable; audio and XML can be checked separately."),
            QStringLiteral("Соединение с облаком недоступно; проверку аудио и XML можно повторить "
                           "отдельно."));
    case AudioCloudHydrationFailure::unresolvedMaterials:
        return line(
            l, QStringLiteral("Cloud materials unresolved"),
            QStringLiteral("Материалы облачного проекта не определены"),
            QStringLiteral("The cloud project's exact materials are not identified yet. Choose audio or "
                           "XML separately."),
            QStringLiteral("Точные материалы облачного проекта пока не определены. Выберите аудио или "
                           "XML отдельно."));
    case AudioCloudHydrationFailure::invalidServerState:
        break;
    }
    if (hasResolvedIdentity)
        return line(l, QStringLiteral("Invalid cloud response"),
                    QStringLiteral("Некорректный ответ облачного сервиса"),
                    QStringLiteral("The cloud service did not confirm current materials. Check audio and XML "
                                   "separately."),
                    QStringLiteral("Облачный сервис не подтвердил текущие материалы. Проверьте аудио и XML "
                                   "отдельно."));
    return line(
        l, QStringLiteral("Invalid cloud response"), QStringLiteral("Некорректный ответ облачного сервиса"),
        QStringLiteral("The cloud service returned an incomplete materials state. Refresh the project "
                       "materials."),
        QStringLiteral("Облачный сервис вернул неполное состояние материалов. Обновите материалы "
                       "проекта."));
}

std::optional<Line> refreshLine(const MaterialsRefreshReceipt &receipt, L l)
{
    switch (receipt.kind) {
    case Receipt::active:
        return line(l, QStringLiteral("Checking project materials"),
                    QStringLiteral("Проверяем материалы проекта"),
                    QStringLiteral("Retrieving current audio and XML facts from the cloud."),
                    QStringLiteral("Получаем свежие сведения об аудио и XML из облака."));
    case Receipt::changed:
        return Line{localized(l, QStringLiteral("Project materials updated"),
                              QStringLiteral("Материалы проекта обновлены")),
                    materialRevisionConfirmedText(receipt.revision, l)};
    case Receipt::unchanged:
        return line(l, QStringLiteral("Project materials are current"),
                    QStringLiteral("Материалы проекта уже актуальны"),
                    QStringLiteral("No newer cloud material revision was found."),
                    QStringLiteral("Новых изменений в облачных материалах не найдено."));
    case Receipt::failed:
        // The refresh line never depends on the resolved identity: its invalid-state text is the
        // "did not confirm" one.
        return hydrationFailureLine(receipt.failure, true, l);
    case Receipt::superseded:
    case Receipt::idle:
        break;
    }
    return std::nullopt;
}

Line cloudLine(const MaterialsContinuitySurfaceModel &m, L l)
{
    if (m.facts.cloud == ProjectMaterialCloudFact::ready)
        return line(
            l, QStringLiteral("Cloud workspace ready"), QStringLiteral("Облачная часть готова"),
            QStringLiteral("Transcript, Generator and Versions are available now; they do not require "
                           "local files."),
            QStringLiteral("Транскрипт, Генератор и Версии уже доступны — локальные файлы для этого не "
                           "нужны."));
    if (m.projection.state == CrossDeviceContinuityState::offlineCloudState)
        return line(
            l, QStringLiteral("Cloud offline"), QStringLiteral("Облако офлайн"),
            QStringLiteral("Saved facts remain visible. Transcript, Generator and Versions return when the "
                           "connection is restored."),
            QStringLiteral("Показываем сохранённые факты. Транскрипт, Генератор и Версии вернутся после "
                           "восстановления связи."));
    switch (m.cloudHydrationState.kind) {
    case Hydration::processing:
        return line(l, QStringLiteral("Cloud audio is processing"),
                    QStringLiteral("Облачное аудио обрабатывается"),
                    QStringLiteral("The server is processing the uploaded audio. Wait for the result."),
                    QStringLiteral("Сервер обрабатывает уже отправленное аудио. Дождитесь результата."));
    case Hydration::ready:
        return line(l, QStringLiteral("Cloud workspace is not confirmed"),
                    QStringLiteral("Облачное рабочее пространство не подтверждено"),
                    QStringLiteral("Cloud capabilities become available after the cloud responds."),
                    QStringLiteral("Облачные возможности станут доступны после ответа облака."));
    case Hydration::degraded:
        return line(l, QStringLiteral("Cloud materials need attention"),
                    QStringLiteral("Облачные материалы требуют внимания"),
                    QStringLiteral("Refresh the project materials to request their latest state."),
                    QStringLiteral("Обновите материалы проекта, чтобы получить их последнее состояние."));
    case Hydration::failed:
        return hydrationFailureLine(m.cloudHydrationState.failure, m.hasResolvedCloudAudioIdentity, l);
    case Hydration::idle:
        return line(l, QStringLiteral("Waiting for cloud confirmation"),
                    QStringLiteral("Ожидаем подтверждение облака"),
                    QStringLiteral("The selected project remains visible; cloud status is still loading."),
                    QStringLiteral("Показываем выбранный проект; состояние облака ещё загружается."));
    case Hydration::syncing:
        return line(
            l, QStringLiteral("Syncing cloud project"), QStringLiteral("Синхронизируем облачный проект"),
            QStringLiteral("Retrieving confirmed cloud materials. No new request is needed yet."),
            QStringLiteral("Получаем подтверждённые облачные материалы. Новые запросы пока не нужны."));
    case Hydration::empty:
        break;
    }
    return line(
        l, QStringLiteral("Cloud audio is not ready yet"), QStringLiteral("В облаке пока нет готового аудио"),
        QStringLiteral("No ready cloud audio has arrived yet. Local files remain a separate binding."),
        QStringLiteral("В облаке пока нет готового аудио. Локальные файлы остаются отдельной привязкой."));
}

} // namespace

MaterialsLocationBadge MaterialsContinuitySurfaceModel::locationBadge(TavlinPresentationLocale l) const
{
    const QString stateID = rawValue(projection.state);
    if (projection.state == CrossDeviceContinuityState::offlineCloudState)
        return {localized(l, QStringLiteral("Cloud cached"), QStringLiteral("Облако, кэш")),
                localized(l, QStringLiteral("Cloud workspace is cached; local facts remain on this computer"),
                          QStringLiteral("Облачное рабочее пространство сохранено в кэше; локальные факты "
                                         "остаются на этом компьютере")),
                stateID};
    const bool timeline = hasExactLocalTimeline();
    const bool audio = hasExactLocalAudio();
    const bool binding = hasKnownLocalTimelineBinding;
    if (timeline && audio)
        return {localized(l, QStringLiteral("Cloud + Audio + XML on this computer"),
                          QStringLiteral("Облако + аудио и XML на этом компьютере")),
                localized(l,
                          QStringLiteral("Cloud project; exact Audio and XML are available on this computer"),
                          QStringLiteral("Облачный проект; точные аудио и XML сохранены на этом компьютере")),
                stateID};
    if (timeline)
        return {localized(l, QStringLiteral("Cloud + XML on this computer"),
                          QStringLiteral("Облако + XML на этом компьютере")),
                localized(l, QStringLiteral("Cloud project; exact XML is available on this computer"),
                          QStringLiteral("Облачный проект; точный XML сохранён на этом компьютере")),
                stateID};
    if (audio && binding)
        return {
            localized(l, QStringLiteral("Cloud + Audio + XML selected on this computer"),
                      QStringLiteral("Облако + аудио и выбранный XML на этом компьютере")),
            localized(l,
                      QStringLiteral(
                          "Cloud project; exact Audio is available on this computer, while XML is selected "
                          "locally without cloud confirmation"),
                      QStringLiteral(
                          "Облачный проект; точное аудио сохранено на этом компьютере, XML выбран локально "
                          "без подтверждения облачной версии")),
            stateID};
    if (audio)
        return {
            localized(l, QStringLiteral("Cloud + Audio on this computer"),
                      QStringLiteral("Облако + аудио на этом компьютере")),
            localized(
                l,
                QStringLiteral("Cloud project; an exact local audio binding is available on this computer"),
                QStringLiteral(
                    "Облачный проект; точная локальная привязка аудио доступна на этом компьютере")),
            stateID};
    if (binding)
        return {
            localized(l, QStringLiteral("Cloud + XML selected on this computer"),
                      QStringLiteral("Облако + выбранный XML на этом компьютере")),
            localized(
                l,
                QStringLiteral("Cloud project; XML is selected on this computer but cloud identity is not "
                               "confirmed"),
                QStringLiteral("Облачный проект; XML выбран на этом компьютере, но облачная версия ещё не "
                               "подтверждена")),
            stateID};
    return {localized(l, QStringLiteral("Cloud"), QStringLiteral("Облако")),
            localized(l, QStringLiteral("Cloud project; local bindings are not linked on this computer"),
                      QStringLiteral("Облачный проект; локальные привязки на этом компьютере не подключены")),
            stateID};
}

MaterialsSyncSummary MaterialsContinuitySurfaceModel::syncSummary(TavlinPresentationLocale l) const
{
    MaterialsSyncSummary summary;
    summary.state = projection.state;
    const bool cloudReady = facts.cloud == ProjectMaterialCloudFact::ready;
    if (const std::optional<Line> refresh = refreshLine(refreshReceipt, l)) {
        summary.title = refresh->title;
        summary.body = refresh->body;
        summary.isActive = refreshReceipt.kind == Receipt::active;
        summary.isCloudReady = cloudReady && !summary.isActive;
        return summary;
    }
    const Line cloud = cloudLine(*this, l);
    summary.title = cloud.title;
    summary.body = cloud.body;
    summary.isActive = isRefreshing();
    summary.isCloudReady = cloudReady;
    if (refreshReceipt.kind == Receipt::superseded) {
        const QString replaced = localized(
            l, QStringLiteral("The previous refresh was replaced; this is the current materials state."),
            QStringLiteral("Предыдущая проверка заменена; это текущее состояние материалов."));
        summary.body = summary.body.isEmpty() ? replaced : summary.body + QStringLiteral(" ") + replaced;
    }
    return summary;
}

std::optional<MaterialsWorkflowAction> MaterialsContinuitySurfaceModel::primaryWorkflowAction() const
{
    using R = ProjectMaterialFactsAction;
    using A = MaterialsWorkflowAction;
    switch (panelDecision().primaryAction) {
    case R::none:
    case R::uploadPreparedTimeline:
        return std::nullopt;
    case R::refreshProjectMaterials:
        return A::refreshProjectMaterials;
    case R::refreshCloudAudio:
        return A::refreshCloudAudio;
    case R::recoverExistingAudio:
        return A::recoverExistingAudio;
    case R::showSignIn:
        return A::showSignIn;
    case R::chooseMediaFolder:
        return A::chooseMediaFolder;
    case R::downloadCloudAudio:
        return A::downloadCloudAudio;
    case R::downloadPortableXML:
        return A::downloadPortableXML;
    case R::recoverLocalPlayback:
        return A::recoverLocalPlayback;
    case R::reconnectTimeline:
        return A::reconnectTimeline;
    case R::resolveAmbiguousLocalMatch:
        return A::resolveAmbiguousLocalMatch;
    case R::reconnectChangedTimeline:
        return A::reconnectChangedTimeline;
    case R::openTranscript:
        return A::openTranscript;
    }
    return std::nullopt;
}

std::optional<MaterialsWorkflowActionControl> MaterialsContinuitySurfaceModel::primaryActionControl(
    TavlinPresentationLocale l, const MaterialsWorkflowActionCapabilities &capabilities) const
{
    if (!panelDecision().showsPrimaryAction)
        return std::nullopt;
    const std::optional<MaterialsWorkflowAction> action = primaryWorkflowAction();
    if (!action || !capabilities.permits(*action))
        return std::nullopt;
    return MaterialsWorkflowActionControl{*action, materialsActionTitle(*action, l)};
}

} // namespace tavlin
