/*
 * Keeps the stage's fixed labels in two tables, one for each language, and hands out a reference
 * to one of them. Both are built on the first call and live until the program ends, so callers may
 * keep the reference.
 */
#include "ui/transcript/AudioTranscriptStudioStageCopy.h"

namespace tavlin {

const AudioTranscriptStudioStageCopy &AudioTranscriptStudioStageCopy::copy(TavlinPresentationLocale locale)
{
    // Designated initializers must follow the order of the struct's fields, and a field left out
    // would be an empty string. A new label therefore needs an entry in both tables.
    static const AudioTranscriptStudioStageCopy english{
        .title = QStringLiteral("Transcript"),
        .reviewTitle = QStringLiteral("Review text and speakers"),
        .reviewExplanation = QStringLiteral("Approve the reviewed transcript before generating a story."),
        .approvedBadge = QStringLiteral("Approved"),
        .namesAndRoles = QStringLiteral("Names and roles"),
        .reassignSpeaker = QStringLiteral("Reassign speaker"),
        .skipBack = QStringLiteral("\u221215s"),
        .skipForward = QStringLiteral("+15s"),
        .followPlayback = QStringLiteral("Follow playback"),
        .selectedQuotes = QStringLiteral("Selected quotes: "),
        .selectVisible = QStringLiteral("Select visible"),
        .cancelSelection = QStringLiteral("Cancel"),
        .chooseSpeaker = QStringLiteral("Choose speaker\u2026"),
    };
    // The 15 in the skip labels is plain text, while the jump itself uses
    // AudioTranscriptPlayerDock::skipSeconds; the two have to be changed together.
    static const AudioTranscriptStudioStageCopy russian{
        .title = QStringLiteral("Разбор речи"),
        .reviewTitle = QStringLiteral("Проверьте текст и спикеров"),
        .reviewExplanation = QStringLiteral("Подтвердите прочитанный текст перед созданием сценария."),
        .approvedBadge = QStringLiteral("Подтверждён"),
        .namesAndRoles = QStringLiteral("Имена и роли"),
        .reassignSpeaker = QStringLiteral("Переназначить спикера"),
        .skipBack = QStringLiteral("\u221215с"),
        .skipForward = QStringLiteral("+15с"),
        .followPlayback = QStringLiteral("К текущей реплике"),
        .selectedQuotes = QStringLiteral("Выбрано реплик: "),
        .selectVisible = QStringLiteral("Выбрать видимые"),
        .cancelSelection = QStringLiteral("Отмена"),
        .chooseSpeaker = QStringLiteral("Выбрать спикера\u2026"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
