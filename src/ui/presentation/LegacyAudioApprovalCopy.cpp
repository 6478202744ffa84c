/*
 * Supplies the wording of the panel that asks for approval of a completed transcript, in English
 * or Russian. The constructor fills the fixed texts once, and the language flag is kept because
 * message() words errors later, when they occur. message() turns an error's kind into a text and,
 * for a disabled service, passes the blocker on to a second mapping that names the capability
 * switched off. All wording goes through one helper that takes the English and the Russian side by
 * side.
 */
#include "ui/presentation/LegacyAudioApprovalCopy.h"

namespace tavlin {

namespace {

using ApprovalErrorKind = LegacyAudioApprovalServiceError::Kind;

// Each call passes both wordings, so adding a text means supplying both languages. The literals
// are decoded as UTF-8, which the Cyrillic letters, dashes and ellipses need; a Latin-1 conversion
// would garble them.
QString approvalText(bool isRussian, const char *english, const char *russian)
{
    return QString::fromUtf8(isRussian ? russian : english);
}

// When both capabilities are off, a single sentence names the two, so the caller never has to join
// messages.
QString approvalBlockerText(ScenarioGenerationServiceBlocker blocker, bool isRussian)
{
    using B = ScenarioGenerationServiceBlocker;
    switch (blocker) {
    case B::approvedVersionCapability:
        return approvalText(isRussian, "The server has disabled approved-version publishing.",
                            "Сервер отключил публикацию подтверждённых версий.");
    case B::resultWriteCapability:
        return approvalText(isRussian, "The server has disabled Generator result writing.",
                            "Сервер отключил запись результата Генератора.");
    case B::approvedVersionAndResultWriteCapabilities:
        return approvalText(isRussian,
                            "The server has disabled approved versions and Generator result writing.",
                            "Сервер отключил подтверждение версий и запись результата Генератора.");
    }
    // The switch has no default, so a compiler that checks enum switches can point out a blocker
    // added later. Until it gets a case, such a value ends here as an empty string.
    return {};
}

} // namespace

// The texts are chosen by the parameter and not by the member isRussian. Members are initialised
// in declaration order and isRussian is declared last, so it is not yet set while the texts are
// built.
LegacyAudioApprovalCopy::LegacyAudioApprovalCopy(bool russian)
    : title(approvalText(russian, "Review transcript for Generator", "Проверка транскрипта для Генератора")),
      explanation(
          approvalText(russian,
                       "Confirm that this completed transcript is the exact material Generator may use to "
                       "create a story.",
                       "Подтвердите, что этот завершённый транскрипт — точный материал, который Генератор "
                       "может использовать для сценария.")),
      versionedFact(approvalText(russian,
                                 "Tavlin will create an immutable transcript and audio-selects version.",
                                 "Tavlin создаст неизменяемую версию транскрипта и аудио-отборов.")),
      unchangedFact(approvalText(russian,
                                 "Your audio and transcript are not edited, and generation does not start "
                                 "automatically.",
                                 "Аудио и текст не редактируются; сценарий не запускается автоматически.")),
      approveAction(approvalText(russian, "Approve for Generator", "Подтвердить для Генератора")),
      refreshAction(approvalText(russian, "Refresh status", "Обновить статус")),
      checking(approvalText(russian, "Checking whether approval is required…",
                            "Проверяем, требуется ли подтверждение…")),
      approving(
          approvalText(russian, "Publishing the approved version…", "Фиксируем подтверждённую версию…")),
      approved(approvalText(russian, "Transcript approved. Generator is ready to start.",
                            "Транскрипт подтверждён. Генератор готов к запуску.")),
      isRussian(russian)
{
}

QString LegacyAudioApprovalCopy::message(const LegacyAudioApprovalServiceError &error) const
{
    switch (error.kind) {
    // This is the one kind whose text depends on more than the kind itself: error.blocker is read
    // here and ignored in the other cases.
    case ApprovalErrorKind::serviceDisabled:
        return approvalBlockerText(error.blocker, isRussian);
    // This text and several below state that nothing was approved, so a failure belongs under such
    // a kind only if no approval was recorded.
    case ApprovalErrorKind::authenticationRequired:
        return approvalText(isRussian, "Your session expired. Sign in again; nothing was approved.",
                            "Сессия истекла. Войдите снова — подтверждение не выполнено.");
    case ApprovalErrorKind::connectionUnavailable:
        return approvalText(isRussian, "The service is unavailable. Nothing was approved; refresh later.",
                            "Сервис недоступен. Ничего не подтверждено; обновите статус позже.");
    case ApprovalErrorKind::staleState:
        return approvalText(isRussian,
                            "The project changed after review. Nothing was approved; refresh the status.",
                            "Проект изменился после проверки. Ничего не подтверждено; обновите статус.");
    case ApprovalErrorKind::notCompleted:
        return approvalText(isRussian, "Transcript processing is not complete. Approval stays closed.",
                            "Обработка транскрипта ещё не завершена. Подтверждение закрыто.");
    case ApprovalErrorKind::partialTranscript:
        return approvalText(isRussian,
                            "The transcript is partial or contains invalid segments. Approval stays closed.",
                            "Транскрипт неполный или содержит некорректные сегменты. Подтверждение закрыто.");
    case ApprovalErrorKind::degradedTranscript:
        return approvalText(
            isRussian,
            "The transcript completed in a degraded state. Approval stays closed so Generator cannot use "
            "incomplete material.",
            "Транскрипт завершён с деградацией. Подтверждение закрыто, чтобы Генератор не использовал "
            "неполный материал.");
    // The limit of 500 is written into both wordings and is not taken from the error, so a change
    // of the limit means editing the two texts together.
    case ApprovalErrorKind::transcriptTooLarge:
        return approvalText(
            isRussian,
            "This transcript has more than 500 segments, which the current canonical format cannot approve "
            "safely.",
            "В транскрипте больше 500 сегментов — текущий канонический формат не может подтвердить его "
            "безопасно.");
    case ApprovalErrorKind::sourceBindingInvalid:
        return approvalText(
            isRussian,
            "The project's audio no longer matches the verified source revision. Refresh materials and "
            "check again.",
            "Аудио проекта больше не совпадает с проверенной исходной версией. Обновите материалы и "
            "повторите проверку.");
    case ApprovalErrorKind::serviceUnavailable:
        return approvalText(
            isRussian, "The standard approval action is unavailable on this server. No local bypass is used.",
            "Штатное подтверждение недоступно на этом сервере. Локальный обход не используется.");
    case ApprovalErrorKind::invalidServerState:
        return approvalText(isRussian, "The service returned conflicting state. Nothing was approved.",
                            "Сервис вернул противоречивое состояние. Ничего не подтверждено.");
    }
    // A kind that matches no case gives an empty string, which a caller would show as a blank
    // message.
    return {};
}

} // namespace tavlin
