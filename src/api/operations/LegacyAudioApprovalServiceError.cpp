#include "api/operations/LegacyAudioApprovalServiceError.h"

namespace tavlin {

namespace {

QString pick(Locale locale, const char *english, const char *russian)
{
    return QString::fromUtf8(locale == Locale::russian ? russian : english);
}

} // namespace

QString LegacyAudioApprovalServiceError::userText(Locale locale) const
{
    return LegacyAudioApprovalCopy::text(*this, locale);
}

QString LegacyAudioApprovalCopy::text(ScenarioGenerationServiceBlocker blocker, Locale locale)
{
    using B = ScenarioGenerationServiceBlocker;
    switch (blocker) {
    case B::approvedVersionCapability:
        return pick(locale, "The server has disabled approved-version publishing.",
                    "Сервер отключил публикацию подтверждённых версий.");
    case B::resultWriteCapability:
        return pick(locale, "The server has disabled Generator result writing.",
                    "Сервер отключил запись результата Генератора.");
    case B::approvedVersionAndResultWriteCapabilities:
        return pick(locale, "The server has disabled approved versions and Generator result writing.",
                    "Сервер отключил подтверждение версий и запись результата Генератора.");
    }
    return {};
}

QString LegacyAudioApprovalCopy::text(const LegacyAudioApprovalServiceError &error, Locale locale)
{
    using K = LegacyAudioApprovalServiceError::Kind;
    switch (error.kind) {
    case K::serviceDisabled:
        return text(error.blocker, locale);
    case K::authenticationRequired:
        return pick(locale, "Your session expired. Sign in again; nothing was approved.",
                    "Сессия истекла. Войдите снова — подтверждение не выполнено.");
    case K::connectionUnavailable:
        return pick(locale, "The service is unavailable. Nothing was approved; refresh later.",
                    "Сервис недоступен. Ничего не подтверждено; обновите статус позже.");
    case K::staleState:
        return pick(locale, "The project changed after review. Nothing was approved; refresh the status.",
                    "Проект изменился после проверки. Ничего не подтверждено; обновите статус.");
    case K::notCompleted:
        return pick(locale, "Transcript processing is not complete. Approval stays closed.",
                    "Обработка транскрипта ещё не завершена. Подтверждение закрыто.");
    case K::partialTranscript:
        return pick(locale, "The transcript is partial or contains invalid segments. Approval stays closed.",
                    "Транскрипт неполный или содержит некорректные сегменты. Подтверждение закрыто.");
    case K::degradedTranscript:
        return pick(
            locale,
            "The transcript completed in a degraded state. Approval stays closed so Generator cannot use "
            "incomplete material.",
            "Транскрипт завершён с деградацией. Подтверждение закрыто, чтобы Генератор не использовал "
            "неполный материал.");
    case K::transcriptTooLarge:
        return pick(
            locale,
            "This transcript has more than 500 segments, which the current canonical format cannot approve "
            "safely.",
            "В транскрипте больше 500 сегментов — текущий канонический формат не может подтвердить его "
            "безопасно.");
    case K::sourceBindingInvalid:
        return pick(
            locale,
            "The project's audio no longer matches the verified source revision. Refresh materials and "
            "check again.",
            "Аудио проекта больше не совпадает с проверенной исходной версией. Обновите материалы и "
            "повторите проверку.");
    case K::serviceUnavailable:
        return pick(locale,
                    "The standard approval action is unavailable on this server. No local bypass is used.",
                    "Штатное подтверждение недоступно на этом сервере. Локальный обход не используется.");
    case K::invalidServerState:
        return pick(locale, "The service returned conflicting state. Nothing was approved.",
                    "Сервис вернул противоречивое состояние. Ничего не подтверждено.");
    }
    return {};
}

} // namespace tavlin
