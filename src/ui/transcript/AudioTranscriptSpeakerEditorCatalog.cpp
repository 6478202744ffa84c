/*
 * Supplies the wording of the speaker reassignment sheet in two languages. catalog() picks one of
 * two function-local constants by locale and hands out a reference to it; failureText() then
 * chooses, from the catalog it is called on, the sentence for a failed save. Neither keeps state
 * that changes after construction, so a caller can ask again at any time and hold the reference it
 * got.
 */
#include "ui/transcript/AudioTranscriptSpeakerEditorCatalog.h"

namespace tavlin {

QString AudioTranscriptSpeakerEditorCatalog::failureText(AudioStoryMutationFailure failure) const
{
    // The switch has no default and names each failure it knows, so a compiler that warns about
    // unhandled enumerators can point here when the enumeration grows.
    switch (failure) {
    case AudioStoryMutationFailure::authenticationRequired:
        return authenticationRequired;
    case AudioStoryMutationFailure::connectionUnavailable:
        return connectionUnavailable;
    case AudioStoryMutationFailure::invalidServerState:
        return notConfirmed;
    case AudioStoryMutationFailure::conflict:
        return QString();
    // These four share the general text after the switch. A save that ends as `cancelled`, for
    // example, breaks out and yields savingUnavailable: "Saving is currently unavailable."
    case AudioStoryMutationFailure::guardUnavailable:
    case AudioStoryMutationFailure::writeInProgress:
    case AudioStoryMutationFailure::cancelled:
    case AudioStoryMutationFailure::noAlternative:
        break;
    }
    // Stands after the switch rather than in a case, so a value outside the listed enumerators
    // also gets a text.
    return savingUnavailable;
}

const AudioTranscriptSpeakerEditorCatalog &
AudioTranscriptSpeakerEditorCatalog::catalog(TavlinPresentationLocale locale)
{
    // Built once, on the first call, and kept until the program ends. Designated initializers must
    // follow the order in which the struct declares its fields, and a field left out would
    // silently become an empty string, so a new text has to be added to both languages.
    static const AudioTranscriptSpeakerEditorCatalog english{
        .title = QStringLiteral("Reassign speaker"),
        .selectedCount = QStringLiteral("Selected quotes: "),
        .modeLabel = QStringLiteral("Assign to"),
        .existingSpeaker = QStringLiteral("Existing speaker"),
        .newSpeaker = QStringLiteral("New speaker"),
        .namePlaceholder = QStringLiteral("New speaker name"),
        .pickerLabel = QStringLiteral("Speaker"),
        .pickerPrompt = QStringLiteral("Choose a speaker"),
        .note = QStringLiteral("Only selected quotes and their linked selections will change. Review the "
                               "transcript again afterwards."),
        .nameTooLong = QStringLiteral("Use a name up to 200 characters."),
        .stale = QStringLiteral("The transcript changed. Select the quotes again."),
        .cancel = QStringLiteral("Cancel"),
        .save = QStringLiteral("Reassign"),
        .authenticationRequired = QStringLiteral("Sign in again to save the speaker."),
        .connectionUnavailable =
            QStringLiteral("Connection unavailable. Your choice is preserved \u2014 retry."),
        .notConfirmed = QStringLiteral("Save not confirmed. Refresh the transcript."),
        .savingUnavailable = QStringLiteral("Saving is currently unavailable."),
    };
    // Its selectedCount ends in a space like the English one, because the number is appended
    // directly.
    static const AudioTranscriptSpeakerEditorCatalog russian{
        .title = QStringLiteral("Переназначить спикера"),
        .selectedCount = QStringLiteral("Выбрано реплик: "),
        .modeLabel = QStringLiteral("Назначить"),
        .existingSpeaker = QStringLiteral("Выбрать спикера"),
        .newSpeaker = QStringLiteral("Новый спикер"),
        .namePlaceholder = QStringLiteral("Имя нового спикера"),
        .pickerLabel = QStringLiteral("Спикер"),
        .pickerPrompt = QStringLiteral("Выберите спикера"),
        .note =
            QStringLiteral("Изменятся только выбранные реплики и связанные с ними цитаты. Затем подтвердите "
                           "транскрипт заново."),
        .nameTooLong = QStringLiteral("Имя \u2014 до 200 символов."),
        .stale = QStringLiteral("Расшифровка изменилась. Выберите реплики заново."),
        .cancel = QStringLiteral("Отмена"),
        .save = QStringLiteral("Переназначить"),
        .authenticationRequired = QStringLiteral("Войдите снова, чтобы сохранить спикера."),
        .connectionUnavailable = QStringLiteral("Нет соединения. Выбор сохранён \u2014 повторите попытку."),
        .notConfirmed = QStringLiteral("Сохранение не подтверждено. Обновите расшифровку."),
        .savingUnavailable = QStringLiteral("Сохранение сейчас недоступно."),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
