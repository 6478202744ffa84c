#include "api/operations/LegacyAudioApprovalServiceError.h"

namespace tavlin {

namespace {

using Kind = LegacyAudioApprovalServiceError::Kind;

QString pick(bool isRussian, const char *english, const char *russian)
{
    return QString::fromUtf8(isRussian ? russian : english);
}

QString blockerText(ScenarioGenerationServiceBlocker blocker, bool isRussian)
{
    using B = ScenarioGenerationServiceBlocker;
    switch (blocker) {
    case B::approvedVersionCapability:
        return pick(isRussian, "The server has disabled approved-version publishing.",
                    "Сервер отключил публикацию подтверждённых версий.");
    case B::resultWriteCapability:
        return pick(isRussian, "The server has disabled Generator result writing.",
                    "Сервер отключил запись результата Генератора.");
    case B::approvedVersionAndResultWriteCapabilities:
        return pick(isRussian, "The server has disabled approved versions and Generator result writing.",
                    "Сервер отключил подтверждение версий и запись результата Генератора.");
    }
    return {};
}

} // namespace

LegacyAudioApprovalServiceError LegacyAudioApprovalServiceError::fromFailureCode(QStringView code)
{
    if (code == u"legacy_audio_transcript_not_completed")
        return of(Kind::notCompleted);
    if (code == u"legacy_audio_transcript_empty" || code == u"legacy_audio_transcript_partial")
        return of(Kind::partialTranscript);
    if (code == u"legacy_audio_transcript_degraded")
        return of(Kind::degradedTranscript);
    if (code == u"legacy_audio_transcript_too_large")
        return of(Kind::transcriptTooLarge);
    if (code == u"legacy_audio_source_binding_invalid")
        return of(Kind::sourceBindingInvalid);
    return of(Kind::invalidServerState);
}

const char *LegacyAudioApprovalServiceError::reasonCode() const
{
    switch (kind) {
    case Kind::serviceDisabled:
        return "service_disabled";
    case Kind::authenticationRequired:
        return "authentication_required";
    case Kind::connectionUnavailable:
        return "connection_unavailable";
    case Kind::staleState:
        return "stale_state";
    case Kind::notCompleted:
        return "not_completed";
    case Kind::partialTranscript:
        return "partial_transcript";
    case Kind::degradedTranscript:
        return "degraded_transcript";
    case Kind::transcriptTooLarge:
        return "transcript_too_large";
    case Kind::sourceBindingInvalid:
        return "source_binding_invalid";
    case Kind::serviceUnavailable:
        return "service_unavailable";
    case Kind::invalidServerState:
        return "invalid_server_state";
    }
    return "invalid_server_state";
}

QString LegacyAudioApprovalServiceError::userText(Locale locale) const
{
    return LegacyAudioApprovalCopy(locale == Locale::russian).message(*this);
}

LegacyAudioApprovalCopy::LegacyAudioApprovalCopy(bool russian)
    : title(pick(russian, "Review transcript for Generator", "Проверка транскрипта для Генератора")),
      explanation(pick(russian,
                       "Confirm that this completed transcript is the exact material Generator may use to "
                       "create a story.",
                       "Подтвердите, что этот завершённый транскрипт — точный материал, который Генератор "
                       "может использовать для сценария.")),
      versionedFact(pick(russian, "Tavlin will create an immutable transcript and audio-selects version.",
                         "Tavlin создаст неизменяемую версию транскрипта и аудио-отборов.")),
      unchangedFact(pick(russian,
                         "Your audio and transcript are not edited, and generation does not start "
                         "automatically.",
                         "Аудио и текст не редактируются; сценарий не запускается автоматически.")),
      approveAction(pick(russian, "Approve for Generator", "Подтвердить для Генератора")),
      refreshAction(pick(russian, "Refresh status", "Обновить статус")),
      checking(
          pick(russian, "Checking whether approval is required…", "Проверяем, требуется ли подтверждение…")),
      approving(pick(russian, "Publishing the approved version…", "Фиксируем подтверждённую версию…")),
      approved(pick(russian, "Transcript approved. Generator is ready to start.",
                    "Транскрипт подтверждён. Генератор готов к запуску.")),
      isRussian(russian)
{
}

QString LegacyAudioApprovalCopy::message(const LegacyAudioApprovalServiceError &error) const
{
    switch (error.kind) {
    case Kind::serviceDisabled:
        return blockerText(error.blocker, isRussian);
    case Kind::authenticationRequired:
        return pick(isRussian, "Your session expired. Sign in again; nothing was approved.",
                    "Сессия истекла. Войдите снова — подтверждение не выполнено.");
    case Kind::connectionUnavailable:
        return pick(isRussian, "The service is unavailable. Nothing was approved; refresh later.",
                    "Сервис недоступен. Ничего не подтверждено; обновите статус позже.");
    case Kind::staleState:
        return pick(isRussian, "The project changed after review. Nothing was approved; refresh the status.",
                    "Проект изменился после проверки. Ничего не подтверждено; обновите статус.");
    case Kind::notCompleted:
        return pick(isRussian, "Transcript processing is not complete. Approval stays closed.",
                    "Обработка транскрипта ещё не завершена. Подтверждение закрыто.");
    case Kind::partialTranscript:
        return pick(isRussian,
                    "The transcript is partial or contains invalid segments. Approval stays closed.",
                    "Транскрипт неполный или содержит некорректные сегменты. Подтверждение закрыто.");
    case Kind::degradedTranscript:
        return pick(
            isRussian,
            "The transcript completed in a degraded state. Approval stays closed so Generator cannot use "
            "incomplete material.",
            "Транскрипт завершён с деградацией. Подтверждение закрыто, чтобы Генератор не использовал "
            "неполный материал.");
    case Kind::transcriptTooLarge:
        return pick(
            isRussian,
            "This transcript has more than 500 segments, which the current canonical format cannot approve "
            "safely.",
            "В транскрипте больше 500 сегментов — текущий канонический формат не может подтвердить его "
            "безопасно.");
    case Kind::sourceBindingInvalid:
        return pick(
            isRussian,
            "The project's audio no longer matches the verified source revision. Refresh materials and "
            "check again.",
            "Аудио проекта больше не совпадает с проверенной исходной версией. Обновите материалы и "
            "повторите проверку.");
    case Kind::serviceUnavailable:
        return pick(isRussian,
                    "The standard approval action is unavailable on this server. No local bypass is used.",
                    "Штатное подтверждение недоступно на этом сервере. Локальный обход не используется.");
    case Kind::invalidServerState:
        return pick(isRussian, "The service returned conflicting state. Nothing was approved.",
                    "Сервис вернул противоречивое состояние. Ничего не подтверждено.");
    }
    return {};
}

} // namespace tavlin
