/*
 * Supplies the English and Russian wording for reviewing speaker names, roles and notes, and picks
 * the message for a failed store operation. catalog() hands out one of two shared, constant text
 * sets by locale, and failureText() then chooses among the messages of the set it is called on. A
 * caller therefore gets the language right once, and everything read from that reference stays in
 * it.
 */
#include "ui/transcript/AudioSpeakerIdentityCatalog.h"

namespace tavlin {

// Takes no locale, because the texts are members of this catalog: writeInProgress asked of the
// Russian set gives the Russian sentence about another write still running. The result is text for
// display only; the choice between reloading, signing in and retrying is put to the user in words,
// and nothing is started here.
QString AudioSpeakerIdentityCatalog::failureText(AudioSpeakerIdentityStore::Failure failure) const
{
    using Failure = AudioSpeakerIdentityStore::Failure;
    // Without a default case, a compiler that checks enum switches can report a failure kind that
    // has no message yet.
    switch (failure) {
    case Failure::sourceChanged:
        return sourceChanged;
    case Failure::authentication:
        return authentication;
    // The connection text says the server state is unconfirmed, not that the write failed. Keep
    // that distinction when rewording, since a lost reply does not tell whether the write took
    // place.
    case Failure::connection:
        return connection;
    // Leaves the switch to share the final return with values outside the enumerators.
    case Failure::unavailable:
        break;
    // This message and the next tell the user that the draft is preserved and saving can be
    // retried, so code showing them must keep the draft. The sourceChanged message asks for a
    // reload instead.
    case Failure::writeInProgress:
        return writeInProgress;
    case Failure::guardUnavailable:
        return guardUnavailable;
    }
    // The general message doubles as the fallback, so an unexpected value still gives the user an
    // explanation rather than an empty line.
    return unavailable;
}

// Returns a reference to a function-local static, so callers may keep it while the program runs
// and need not copy it. Both sets are built on the first call, whichever locale is asked for; C++
// makes that initialization happen once even when threads arrive together.
const AudioSpeakerIdentityCatalog &AudioSpeakerIdentityCatalog::catalog(TavlinPresentationLocale locale)
{
    // Designated initializers must follow the declaration order of the members, and one left out
    // gets its default without an error, so a new text has to be added to both sets. The texts
    // fieldsToSave and speakerPrefix end in a space because a value is meant to follow: "Speaker "
    // and 2 read "Speaker 2". confirmPendingChanges quotes the captions in confirm and save, so
    // renaming either button means changing that sentence too.
    static const AudioSpeakerIdentityCatalog english{
        .heading = QStringLiteral("Names and roles"),
        .close = QStringLiteral("Close"),
        .intro = QStringLiteral(
            "Review who is speaking. Confirm the names and roles you want to keep, then save."),
        .loading = QStringLiteral("Loading\u2026"),
        .saving = QStringLiteral("Saving and refreshing\u2026"),
        .reload = QStringLiteral("Refresh"),
        .reloadAndDiscard = QStringLiteral("Reload and discard draft"),
        .noSpeakers = QStringLiteral("No speakers in this file yet."),
        .fieldsToSave = QStringLiteral("Fields to save: "),
        .confirmFieldsToSave = QStringLiteral("Confirm fields to save"),
        .identify = QStringLiteral("AI suggestions"),
        .identifyHelp = QStringLiteral("Requests model suggestions. Save or discard manual changes first."),
        .discard = QStringLiteral("Discard"),
        .save = QStringLiteral("Save"),
        .retry = QStringLiteral("Retry"),
        .saveHelp = QStringLiteral("Only selected fields will be saved"),
        .sourceChanged = QStringLiteral("The source changed. Reload before saving."),
        .authentication = QStringLiteral("Your session expired. Sign in again."),
        .connection =
            QStringLiteral("The server state could not be confirmed. Check your connection and reload."),
        .unavailable = QStringLiteral(
            "The current state could not be confirmed. Reload; writes are never retried automatically."),
        .writeInProgress = QStringLiteral(
            "Another write is still running. Your draft is preserved; retry saving when it finishes."),
        .guardUnavailable =
            QStringLiteral("The material is not ready for a write yet. Your draft is preserved; "
                           "you can edit it and retry saving once the material is refreshed."),
        .speakerPrefix = QStringLiteral("Speaker "),
        .changesSelected = QStringLiteral("Changes selected"),
        .changesPending = QStringLiteral("Changed, not confirmed"),
        .confirmPendingChanges = QStringLiteral("Press Confirm beside each changed field, then Save."),
        .name = QStringLiteral("Name"),
        .namePlaceholder = QStringLiteral("Enter a name"),
        .role = QStringLiteral("Role"),
        .chooseRole = QStringLiteral("Choose a role"),
        .aiSuggestion = QStringLiteral("AI suggestion \u2014 confirm only the fields you have checked."),
        .suggestionContext = QStringLiteral("Suggestion context"),
        .note = QStringLiteral("Note"),
        .noteSelected = QStringLiteral("Note \u00b7 selected"),
        .notePlaceholder = QStringLiteral("Note about this speaker"),
        .confirm = QStringLiteral("Confirm"),
        .selected = QStringLiteral("Selected"),
        .confirmed = QStringLiteral("Confirmed"),
        .confirmName = QStringLiteral("Confirm name"),
        .confirmRole = QStringLiteral("Confirm role"),
        .saveNote = QStringLiteral("Save note"),
        .doNotSaveField = QStringLiteral("Do not save this field"),
        .reviewedSaveField = QStringLiteral("I have reviewed this field \u2014 save it"),
        .selectedForSaving = QStringLiteral("Selected for saving"),
        .alreadyConfirmed = QStringLiteral("Already confirmed"),
        .notSelected = QStringLiteral("Not selected"),
        .noUnambiguousProposals =
            QStringLiteral("No unambiguous proposals. You can enter names and roles manually."),
        .editableProposals =
            QStringLiteral("You can edit these AI suggestions. They are saved only after you confirm them."),
        .ambiguousVoice =
            QStringLiteral("This voice could not be matched uniquely. Choose the speaker manually."),
    };
    // Mirrors the English set member by member, though the wording is not always literal. Here
    // selected and selectedForSaving have the same text where English has two, so a shown string
    // cannot serve to tell states apart. The sentence in confirmPendingChanges quotes the Russian
    // captions of confirm and save and has to change with them. The Cyrillic letters stand
    // directly in the literals, so the compiler must read this source in the encoding it is saved
    // in.
    static const AudioSpeakerIdentityCatalog russian{
        .heading = QStringLiteral("Имена и роли"),
        .close = QStringLiteral("Закрыть"),
        .intro = QStringLiteral("Проверьте, кто говорит. Подтвердите нужные имена и роли, затем сохраните."),
        .loading = QStringLiteral("Получаем данные\u2026"),
        .saving = QStringLiteral("Сохраняем и обновляем данные\u2026"),
        .reload = QStringLiteral("Обновить"),
        .reloadAndDiscard = QStringLiteral("Перечитать и сбросить черновик"),
        .noSpeakers = QStringLiteral("В этом файле ещё нет спикеров."),
        .fieldsToSave = QStringLiteral("К сохранению: "),
        .confirmFieldsToSave = QStringLiteral("Выберите поля для сохранения"),
        .identify = QStringLiteral("Предложения ИИ"),
        .identifyHelp = QStringLiteral("Запрос к модели. Сначала сохраните или сбросьте ручные изменения."),
        .discard = QStringLiteral("Сбросить"),
        .save = QStringLiteral("Сохранить"),
        .retry = QStringLiteral("Повторить"),
        .saveHelp = QStringLiteral("Сохранятся только отмеченные поля"),
        .sourceChanged = QStringLiteral("Источник изменился. Обновите список перед сохранением."),
        .authentication = QStringLiteral("Сессия истекла. Войдите снова."),
        .connection = QStringLiteral("Нет подтверждения сервера. Проверьте соединение и обновите список."),
        .unavailable = QStringLiteral("Не удалось подтвердить текущее состояние. Обновите список; запись не "
                                      "повторяется автоматически."),
        .writeInProgress = QStringLiteral(
            "Другая запись ещё выполняется. Черновик сохранён; повторите сохранение после её завершения."),
        .guardUnavailable =
            QStringLiteral("Материал ещё не готов к записи. Черновик сохранён; его можно править "
                           "и повторить сохранение, когда материал обновится."),
        .speakerPrefix = QStringLiteral("Спикер "),
        .changesSelected = QStringLiteral("Есть изменения"),
        .changesPending = QStringLiteral("Изменено, не подтверждено"),
        .confirmPendingChanges =
            QStringLiteral("Нажмите «Подтвердить» у каждого изменённого поля, затем «Сохранить»."),
        .name = QStringLiteral("Имя"),
        .namePlaceholder = QStringLiteral("Введите имя"),
        .role = QStringLiteral("Роль"),
        .chooseRole = QStringLiteral("Выберите роль"),
        .aiSuggestion = QStringLiteral("Предложение ИИ \u2014 подтвердите только проверенные поля."),
        .suggestionContext = QStringLiteral("Почему предложено"),
        .note = QStringLiteral("Заметка"),
        .noteSelected = QStringLiteral("Заметка \u00b7 к сохранению"),
        .notePlaceholder = QStringLiteral("Заметка о спикере"),
        .confirm = QStringLiteral("Подтвердить"),
        .selected = QStringLiteral("К сохранению"),
        .confirmed = QStringLiteral("Подтверждено"),
        .confirmName = QStringLiteral("Подтвердить имя"),
        .confirmRole = QStringLiteral("Подтвердить роль"),
        .saveNote = QStringLiteral("Сохранить заметку"),
        .doNotSaveField = QStringLiteral("Не сохранять это поле"),
        .reviewedSaveField = QStringLiteral("Я проверил(а) это поле \u2014 сохранить его"),
        .selectedForSaving = QStringLiteral("К сохранению"),
        .alreadyConfirmed = QStringLiteral("Уже подтверждено"),
        .notSelected = QStringLiteral("Не выбрано"),
        .noUnambiguousProposals =
            QStringLiteral("Однозначных предложений нет. Имена и роли можно ввести вручную."),
        .editableProposals = QStringLiteral(
            "Предложения ИИ можно изменить. Они сохранятся только после вашего подтверждения."),
        .ambiguousVoice = QStringLiteral("Голос сопоставлен неоднозначно. Выберите спикера вручную."),
    };
    // English is the fallback: any locale other than ru gets it, including one added to the enum
    // later, until a set and a branch exist for it.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
