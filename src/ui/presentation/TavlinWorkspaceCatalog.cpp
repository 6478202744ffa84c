/*
 * Holds the wording of a project's frame in English and Russian and turns a numeric prerequisite
 * code into one of those texts. Each of the two static builders fills a whole catalog and returns
 * it by value, so a catalog is plain data with no link to a current language, and switching
 * language means taking the other catalog. The lookup works on whichever catalog it is called on,
 * through one table of member pointers shared by both languages. A code therefore means the same
 * condition in either language, and only the sentence differs.
 */
#include "ui/presentation/TavlinWorkspaceCatalog.h"

#include <array>

namespace tavlin {

// Returns a copy of the text, so the result stays usable after the catalog is gone or replaced.
// With the English catalog, reason 4 gives "Finish Materials for this project first."; with the
// Russian one the same code gives the sentence held in the same field. Reasons -1 and 11 lie just
// outside the table and give no value, which is different from an empty string: a field left
// unfilled would come back as a present but empty text.
std::optional<QString> TavlinWorkspaceCatalog::prerequisiteText(int reason) const
{
    // Position is the code, so moving an entry changes what existing codes say without a compile
    // error. A new reason goes at the end and raises the 11. If the size grew without a matching
    // entry, the last element would be a null member pointer, which must not be applied to an
    // object; an entry too many is refused by the compiler. Entries 3 and 6 both ask for the
    // transcript but are separate fields, as the wording differs.
    static constexpr std::array<QString TavlinWorkspaceCatalog::*, 11> reasons{
        &TavlinWorkspaceCatalog::selectProjectPrerequisite,
        &TavlinWorkspaceCatalog::filesReadyPrerequisite,
        &TavlinWorkspaceCatalog::attachTimelineAndProcessAudioPrerequisite,
        &TavlinWorkspaceCatalog::loadTranscriptPrerequisite,
        &TavlinWorkspaceCatalog::finishFilesPrerequisite,
        &TavlinWorkspaceCatalog::createScenarioPrerequisite,
        &TavlinWorkspaceCatalog::loadTranscriptFirstPrerequisite,
        &TavlinWorkspaceCatalog::selectScriptPrerequisite,
        &TavlinWorkspaceCatalog::loadScriptsPrerequisite,
        &TavlinWorkspaceCatalog::saveSelectedScriptPrerequisite,
        &TavlinWorkspaceCatalog::selectScriptAndEditorPrerequisite,
    };
    // The range is checked on the signed value, before the cast to size_t: a negative reason cast
    // first would turn into a huge index. With eleven entries, 10 is the last code let through.
    if (reason < 0 || reason >= int(reasons.size()))
        return std::nullopt;
    // The subscript binds tighter than the member access, so the pointer is picked from the table
    // first and then applied to this catalog.
    return this->*reasons[size_t(reason)];
}

// The initialisers have to follow the order in which the struct declares its fields, so reordering
// fields there means reordering both builders. A field left out here still compiles and becomes an
// empty string, so a new text has to be added in both languages by hand. Some values look alike
// but serve different fields: `sendToEdit` and `openMontage` differ in English by one capital
// letter, while their Russian texts are different phrases.
TavlinWorkspaceCatalog TavlinWorkspaceCatalog::englishCatalog()
{
    // Naming fields this way works only while the struct stays an aggregate; giving it a
    // constructor would stop both builders from compiling. `deleteConfirm` has no closing
    // punctuation, so whoever shows it completes the sentence.
    return {
        .backToProjects = QStringLiteral("Back to Projects"),
        .created = QStringLiteral("Created"),
        .editProjectName = QStringLiteral("Edit project name"),
        .saveProjectName = QStringLiteral("Save project name"),
        .cancelRenameProject = QStringLiteral("Cancel rename"),
        .projectOptions = QStringLiteral("Project options"),
        .deleteProject = QStringLiteral("Delete Project"),
        .deleteConfirm = QStringLiteral("Are you sure you want to delete"),
        .cannotUndo = QStringLiteral("This cannot be undone."),
        .cancel = QStringLiteral("Cancel"),
        .delete_ = QStringLiteral("Delete"),
        .materials = QStringLiteral("Materials"),
        .transcript = QStringLiteral("Transcript"),
        .studio = QStringLiteral("Studio"),
        .versions = QStringLiteral("Versions"),
        .sendToEdit = QStringLiteral("Send to Edit"),
        .completed = QStringLiteral("completed"),
        .nextStepAriaLabel = QStringLiteral("Next step"),
        .materialsReady = QStringLiteral("Materials ready"),
        .materialsReadyDescription =
            QStringLiteral("Review the transcript and speaker names to build a more accurate story."),
        .materialsXMLPendingDescription = QStringLiteral(
            "The timeline XML is not in the cloud yet: upload it to finish the materials. The transcript "
            "can be reviewed now."),
        .reviewTranscript = QStringLiteral("Review transcript"),
        .transcriptReady = QStringLiteral("Transcript ready"),
        .transcriptReadyDescription =
            QStringLiteral("You can fix the text and names now, or come back to them later."),
        .openGenerator = QStringLiteral("Set up the story"),
        .versionReady = QStringLiteral("Script ready"),
        .versionReadyDescription = QStringLiteral("Review the selected version and prepare it for Premiere "
                                                  "Pro, DaVinci Resolve, or Final Cut Pro."),
        .openMontage = QStringLiteral("Send to edit"),
        .invalidProjectName = QStringLiteral("Enter a project name."),
        .mutationUnavailable = QStringLiteral("The project could not be updated. Try again."),
        .sessionUnavailable = QStringLiteral("Session expired. Sign in again to continue."),
        .selectProjectPrerequisite = QStringLiteral("Select a project to continue."),
        .filesReadyPrerequisite = QStringLiteral("Timeline and audio are ready."),
        .attachTimelineAndProcessAudioPrerequisite =
            QStringLiteral("Attach a timeline and finish audio processing for this project."),
        .loadTranscriptPrerequisite = QStringLiteral("Load the transcript for this audio file."),
        .finishFilesPrerequisite = QStringLiteral("Finish Materials for this project first."),
        .createScenarioPrerequisite = QStringLiteral("Create a scenario from this transcript."),
        .loadTranscriptFirstPrerequisite = QStringLiteral("Load this audio file’s transcript first."),
        .selectScriptPrerequisite = QStringLiteral("Select a script to inspect its beats."),
        .loadScriptsPrerequisite = QStringLiteral("Load scripts for this audio file first."),
        .saveSelectedScriptPrerequisite = QStringLiteral("Save the selected script for the chosen editor."),
        .selectScriptAndEditorPrerequisite =
            QStringLiteral("Select a script and an available editor target first."),
    };
}

// Sentences that mention a stage spell its name out instead of inserting the label, because
// Russian inflects it: "Разбор речи" is the label, yet `reviewTranscript` needs "разбору речи" and
// `createScenarioPrerequisite` needs "разбора речи". Renaming a stage therefore means going
// through these sentences as well as the label field.
TavlinWorkspaceCatalog TavlinWorkspaceCatalog::russianCatalog()
{
    // Long texts are split into adjacent literals that the compiler joins with nothing between
    // them, so the space at the end of a piece, as after "Premiere", is part of the text.
    return {
        .backToProjects = QStringLiteral("К проектам"),
        .created = QStringLiteral("Создано"),
        .editProjectName = QStringLiteral("Редактировать название проекта"),
        .saveProjectName = QStringLiteral("Сохранить название проекта"),
        .cancelRenameProject = QStringLiteral("Отменить переименование"),
        .projectOptions = QStringLiteral("Опции проекта"),
        .deleteProject = QStringLiteral("Удалить проект"),
        .deleteConfirm = QStringLiteral("Вы уверены, что хотите удалить"),
        .cannotUndo = QStringLiteral("Это действие нельзя отменить."),
        .cancel = QStringLiteral("Отмена"),
        .delete_ = QStringLiteral("Удалить"),
        .materials = QStringLiteral("Материалы"),
        .transcript = QStringLiteral("Разбор речи"),
        .studio = QStringLiteral("Генератор"),
        .versions = QStringLiteral("Версии"),
        .sendToEdit = QStringLiteral("В монтаж"),
        .completed = QStringLiteral("завершено"),
        .nextStepAriaLabel = QStringLiteral("Следующий шаг"),
        .materialsReady = QStringLiteral("Материалы готовы"),
        .materialsReadyDescription =
            QStringLiteral("Проверьте расшифровку и имена спикеров — это поможет собрать историю точнее."),
        .materialsXMLPendingDescription = QStringLiteral(
            "XML таймлайна ещё не в облаке: загрузите его, чтобы завершить материалы. Расшифровку можно "
            "проверить уже сейчас."),
        .reviewTranscript = QStringLiteral("Перейти к разбору речи"),
        .transcriptReady = QStringLiteral("Разбор готов"),
        .transcriptReadyDescription =
            QStringLiteral("Можно исправить текст и имена сейчас или вернуться к ним позже."),
        .openGenerator = QStringLiteral("Настроить сценарий"),
        .versionReady = QStringLiteral("Сценарий готов"),
        .versionReadyDescription = QStringLiteral("Проверьте выбранную версию и подготовьте её для Premiere "
                                                  "Pro, DaVinci Resolve или Final Cut Pro."),
        .openMontage = QStringLiteral("Перейти в монтаж"),
        .invalidProjectName = QStringLiteral("Введите название проекта."),
        .mutationUnavailable = QStringLiteral("Не удалось обновить проект. Попробуйте снова."),
        .sessionUnavailable = QStringLiteral("Сессия истекла. Войдите снова, чтобы продолжить."),
        .selectProjectPrerequisite = QStringLiteral("Выберите проект, чтобы продолжить."),
        .filesReadyPrerequisite = QStringLiteral("Таймлайн и аудио готовы."),
        .attachTimelineAndProcessAudioPrerequisite =
            QStringLiteral("Прикрепите таймлайн и дождитесь обработки аудио для этого проекта."),
        .loadTranscriptPrerequisite = QStringLiteral("Загрузите разбор речи для этого аудиофайла."),
        .finishFilesPrerequisite = QStringLiteral("Сначала завершите Материалы для этого проекта."),
        .createScenarioPrerequisite = QStringLiteral("Создайте сценарий из этого разбора речи."),
        .loadTranscriptFirstPrerequisite =
            QStringLiteral("Сначала загрузите разбор речи для этого аудиофайла."),
        .selectScriptPrerequisite = QStringLiteral("Выберите сценарий, чтобы посмотреть его фрагменты."),
        .loadScriptsPrerequisite = QStringLiteral("Сначала загрузите сценарии для этого аудиофайла."),
        .saveSelectedScriptPrerequisite =
            QStringLiteral("Сохраните выбранный сценарий для программы монтажа."),
        .selectScriptAndEditorPrerequisite =
            QStringLiteral("Сначала выберите сценарий и доступную программу монтажа."),
    };
}

} // namespace tavlin
