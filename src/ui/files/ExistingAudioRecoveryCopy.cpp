/*
 * Builds the recovery panel's texts as one complete set in a single language. The Russian locale
 * returns early and every other value reaches the English set, so a panel never mixes the two.
 */
#include "ui/files/ExistingAudioRecoveryCopy.h"

namespace tavlin {

ExistingAudioRecoveryCopy ExistingAudioRecoveryCopy::make(TavlinPresentationLocale locale)
{
    if (locale == TavlinPresentationLocale::ru) {
        // Designated initializers must follow the order in which the struct declares its members,
        // so reordering the fields there means reordering both sets here. A field left out would
        // still compile and show as an empty string.
        return {
            .isRussian = true,
            .action = QStringLiteral("Выбрать существующее аудио"),
            .explanation = QStringLiteral("Если звук уже загружен в этот проект, выберите его вручную. "
                                          "Tavlin ничего не загрузит повторно."),
            .loading = QStringLiteral("Ищем аудио в этом проекте\u2026"),
            .emptyTitle = QStringLiteral("В проекте нет доступного аудио"),
            .emptyBody = QStringLiteral(
                "Обновите список или вернитесь к загрузке после обновления состояния проекта."),
            .validating = QStringLiteral("Проверяем выбранное аудио\u2026"),
            .retry = QStringLiteral("Обновить список"),
            .cancel = QStringLiteral("Отмена"),
            .choose = QStringLiteral("Выбрать"),
        };
    }
    // A locale added to the enum gets these texts without a compile error until it has a branch of
    // its own.
    return {
        .isRussian = false,
        .action = QStringLiteral("Choose existing audio"),
        .explanation = QStringLiteral("If audio is already uploaded to this project, choose it explicitly. "
                                      "Tavlin will not upload anything again."),
        .loading = QStringLiteral("Looking for audio in this project\u2026"),
        .emptyTitle = QStringLiteral("No available audio in this project"),
        .emptyBody =
            QStringLiteral("Refresh the list, or return to upload after the project state is updated."),
        .validating = QStringLiteral("Checking the selected audio\u2026"),
        .retry = QStringLiteral("Refresh list"),
        .cancel = QStringLiteral("Cancel"),
        .choose = QStringLiteral("Choose"),
    };
}

} // namespace tavlin
