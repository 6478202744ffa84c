/*
 * Holds the text sheet's wording in English and Russian and maps a failed save to one sentence of
 * it. Both catalogs are local statics, built on the first request and handed out by const
 * reference, so callers share them and copy just the strings they take. A caller picks the
 * language first and then asks that catalog for its failure text, so the choice of sentence cannot
 * differ between languages.
 */
#include "ui/transcript/AudioTranscriptTextEditorCatalog.h"

namespace tavlin {

QString AudioTranscriptTextEditorCatalog::failureText(AudioStoryMutationFailure failure) const
{
    switch (failure) {
    case AudioStoryMutationFailure::conflict:
        return conflict;
    case AudioStoryMutationFailure::authenticationRequired:
        return authenticationRequired;
    case AudioStoryMutationFailure::connectionUnavailable:
        return connectionUnavailable;
    // The outcome is unknown rather than refused, so the sentence asks for a refresh, not for a
    // second save.
    case AudioStoryMutationFailure::invalidServerState:
        return notConfirmed;
    // These share the general sentence below the switch. With no default label, a compiler can
    // warn when a new enumerator is not handled here.
    case AudioStoryMutationFailure::guardUnavailable:
    case AudioStoryMutationFailure::writeInProgress:
    case AudioStoryMutationFailure::cancelled:
    case AudioStoryMutationFailure::noAlternative:
        break;
    }
    return savingUnavailable;
}

const AudioTranscriptTextEditorCatalog &
AudioTranscriptTextEditorCatalog::catalog(TavlinPresentationLocale locale)
{
    // Designated initializers must follow the order in which the struct declares its fields. A
    // field left out still compiles and shows as empty text, so a new one needs an entry in both
    // languages.
    static const AudioTranscriptTextEditorCatalog english{
        .title = QStringLiteral("Edit transcript text"),
        .invalidText = QStringLiteral("Enter text, up to 10,000 characters."),
        .stale = QStringLiteral("The transcript changed. Open the segment again."),
        .saving = QStringLiteral("Saving\u2026"),
        .cancel = QStringLiteral("Cancel"),
        .save = QStringLiteral("Save"),
        .conflict = QStringLiteral("The material changed. Refresh the transcript."),
        .authenticationRequired = QStringLiteral("Sign in again to save your edit."),
        .connectionUnavailable = QStringLiteral("Could not save. Check the connection and retry."),
        .notConfirmed = QStringLiteral("Could not confirm the save. Refresh the transcript."),
        .savingUnavailable = QStringLiteral("Saving is currently unavailable. Try again."),
    };
    static const AudioTranscriptTextEditorCatalog russian{
        .title = QStringLiteral("Редактировать текст"),
        .invalidText = QStringLiteral("Введите текст \u2014 до 10 000 символов."),
        .stale = QStringLiteral("Расшифровка изменилась. Откройте фрагмент заново."),
        .saving = QStringLiteral("Сохраняем\u2026"),
        .cancel = QStringLiteral("Отмена"),
        .save = QStringLiteral("Сохранить"),
        .conflict = QStringLiteral("Материал изменился. Обновите расшифровку."),
        .authenticationRequired = QStringLiteral("Войдите снова, чтобы сохранить правку."),
        .connectionUnavailable = QStringLiteral("Не удалось сохранить. Проверьте соединение и повторите."),
        .notConfirmed = QStringLiteral("Не удалось подтвердить сохранение. Обновите расшифровку."),
        .savingUnavailable = QStringLiteral("Сохранение сейчас недоступно. Попробуйте ещё раз."),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
