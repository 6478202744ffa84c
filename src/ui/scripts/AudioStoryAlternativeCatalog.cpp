/*
 * Holds the fixed English and Russian texts for the sheet and turns a failed search or write into
 * one of them. catalog() picks the table for a locale, and failureText() then selects a message
 * from that same table, so the message is in the language of the labels around it. Both tables are
 * constant and shared by all callers.
 */
#include "ui/scripts/AudioStoryAlternativeCatalog.h"

namespace tavlin {

QString AudioStoryAlternativeCatalog::failureText(AudioStoryMutationFailure failure) const
{
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added failure that has no case here.
    switch (failure) {
    case AudioStoryMutationFailure::conflict:
        return conflict;
    case AudioStoryMutationFailure::authenticationRequired:
        return authenticationRequired;
    case AudioStoryMutationFailure::connectionUnavailable:
        return connectionUnavailable;
    case AudioStoryMutationFailure::invalidServerState:
        // The one case whose text has another name than the failure: an invalid server state reads
        // as a rejected change.
        return rejected;
    case AudioStoryMutationFailure::noAlternative:
        return noAlternative;
    case AudioStoryMutationFailure::guardUnavailable:
    case AudioStoryMutationFailure::writeInProgress:
    case AudioStoryMutationFailure::cancelled:
        // These three have no text of their own and leave the switch for the shared return below.
        break;
    }
    // Also reached by a value outside the listed cases, so every path returns a text.
    return refreshFirst;
}

const AudioStoryAlternativeCatalog &AudioStoryAlternativeCatalog::catalog(TavlinPresentationLocale locale)
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Designated initializers must follow the order of the fields in the struct; a
    // field left out compiles and shows as an empty string.
    static const AudioStoryAlternativeCatalog english{
        .title = QStringLiteral("Find alternative"),
        .description =
            QStringLiteral("Describe the replacement. Tavlin will find a quote in your material and "
                           "explain the choice."),
        .hintPlaceholder = QStringLiteral("For example, warmer and shorter\u2026"),
        .find = QStringLiteral("Find"),
        .searching = QStringLiteral("Finding an alternative\u2026"),
        .replace = QStringLiteral("Replace beat"),
        .stale = QStringLiteral("The version changed. Close this window and choose the beat again."),
        .close = QStringLiteral("Close"),
        .refreshFirst = QStringLiteral("Refresh the project version before editing."),
        .conflict = QStringLiteral("The project changed. The write was not replayed; confirm the refreshed "
                                   "version and choose the quote again."),
        .authenticationRequired = QStringLiteral("Sign in to Tavlin again."),
        .connectionUnavailable = QStringLiteral("Connection unavailable. The write was not replayed."),
        .rejected = QStringLiteral("The server rejected the change."),
        .noAlternative = QStringLiteral("No other quote was found for this beat. Try another description, or "
                                        "keep the beat as it is."),
    };
    // Built on the first call too, even when English is asked for. A text added to one table has
    // to be added to the other.
    static const AudioStoryAlternativeCatalog russian{
        .title = QStringLiteral("Найти альтернативу"),
        .description = QStringLiteral("Опишите, чем заменить этот фрагмент. Tavlin подберёт реплику из "
                                      "материала и объяснит выбор."),
        .hintPlaceholder = QStringLiteral("Например, теплее и короче\u2026"),
        .find = QStringLiteral("Найти"),
        .searching = QStringLiteral("Подбираем альтернативу\u2026"),
        .replace = QStringLiteral("Заменить фрагмент"),
        .stale = QStringLiteral("Версия изменилась. Закройте окно и выберите фрагмент снова."),
        .close = QStringLiteral("Закрыть"),
        .refreshFirst = QStringLiteral("Сначала обновите версию проекта."),
        .conflict =
            QStringLiteral("Проект изменился. Запись не повторялась; подтвердите обновлённую версию и "
                           "выберите реплику снова."),
        .authenticationRequired = QStringLiteral("Нужно снова войти в Tavlin."),
        .connectionUnavailable = QStringLiteral("Нет соединения. Запись не повторялась."),
        .rejected = QStringLiteral("Сервер отклонил изменение."),
        .noAlternative = QStringLiteral("Другой реплики для этого фрагмента не нашлось. Опишите замену иначе "
                                        "или оставьте фрагмент как есть."),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
