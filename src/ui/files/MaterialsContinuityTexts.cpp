/*
 * Holds the files stage's continuity wording as two complete constant tables and hands out a
 * reference to the one for the requested locale. Both tables are function-local statics, so they
 * are built together on the first call, whichever language it asks for, and later calls just pick
 * one. There is no fallback from one language to the other for a single field, so a new text has
 * to be added to the struct and to both tables.
 */
#include "ui/files/MaterialsContinuityTexts.h"

namespace tavlin {

// Returns a reference that stays valid until static objects are destroyed at exit, so a caller may
// keep it instead of copying the texts. C++ makes the initialization of local statics thread-safe:
// if two threads make the first call together, one builds a table while the other waits. A
// language switch means calling again, because a reference obtained for English keeps pointing at
// the English table.
const MaterialsContinuityTexts &MaterialsContinuityTexts::of(TavlinPresentationLocale locale)
{
    // The designated initializers must follow the declaration order of the struct; swapped entries
    // are an error in C++. Leaving one out is legal and gives an empty QString, so that text would
    // be blank. Field names echo the first words of the English sentence: theCloudServiceDidNot
    // and theCloudServiceReturnedAn are two different explanations, both listed after the heading
    // invalidCloudResponse. QStringLiteral lays the characters out at compile time, so filling the
    // table does not allocate them on the heap.
    static const MaterialsContinuityTexts english{
        .signInRequired = QStringLiteral("Sign-in required"),
        .signInToRefreshThis = QStringLiteral("Sign in to refresh this cloud project."),
        .cloudConnectionUnavailable = QStringLiteral("Cloud connection unavailable"),
        .theCloudConnectionIsUnavailable =
            QStringLiteral("The cloud connection is unavailable; audio and XML can be checked separately."),
        .cloudMaterialsUnresolved = QStringLiteral("Cloud materials unresolved"),
        .theCloudProjectsExactMaterials = QStringLiteral(
            "The cloud project's exact materials are not identified yet. Choose audio or XML separately."),
        .invalidCloudResponse = QStringLiteral("Invalid cloud response"),
        .theCloudServiceDidNot = QStringLiteral(
            "The cloud service did not confirm current materials. Check audio and XML separately."),
        .theCloudServiceReturnedAn = QStringLiteral(
            "The cloud service returned an incomplete materials state. Refresh the project materials."),
        .checkingProjectMaterials = QStringLiteral("Checking project materials"),
        .retrievingCurrentAudioAndXML =
            QStringLiteral("Retrieving current audio and XML facts from the cloud."),
        .projectMaterialsAreCurrent = QStringLiteral("Project materials are current"),
        .noNewerCloudMaterialRevision = QStringLiteral("No newer cloud material revision was found."),
        .cloudWorkspaceReady = QStringLiteral("Cloud workspace ready"),
        .transcriptGeneratorAndVersionsAre = QStringLiteral(
            "Transcript, Generator and Versions are available now; they do not require local files."),
        .cloudOffline = QStringLiteral("Cloud offline"),
        .savedFactsRemainVisibleTranscript =
            QStringLiteral("Saved facts remain visible. Transcript, Generator and Versions return when the "
                           "connection is restored."),
        .cloudAudioIsProcessing = QStringLiteral("Cloud audio is processing"),
        .theServerIsProcessingThe =
            QStringLiteral("The server is processing the uploaded audio. Wait for the result."),
        .cloudWorkspaceIsNotConfirmed = QStringLiteral("Cloud workspace is not confirmed"),
        .cloudCapabilitiesBecomeAvailableAfter =
            QStringLiteral("Cloud capabilities become available after the cloud responds."),
        .cloudMaterialsNeedAttention = QStringLiteral("Cloud materials need attention"),
        .refreshTheProjectMaterialsTo =
            QStringLiteral("Refresh the project materials to request their latest state."),
        .waitingForCloudConfirmation = QStringLiteral("Waiting for cloud confirmation"),
        .theSelectedProjectRemainsVisible =
            QStringLiteral("The selected project remains visible; cloud status is still loading."),
        .syncingCloudProject = QStringLiteral("Syncing cloud project"),
        .retrievingConfirmedCloudMaterialsNo =
            QStringLiteral("Retrieving confirmed cloud materials. No new request is needed yet."),
        .cloudAudioIsNotReady = QStringLiteral("Cloud audio is not ready yet"),
        .noReadyCloudAudioHas =
            QStringLiteral("No ready cloud audio has arrived yet. Local files remain a separate binding."),
    };
    // Sets the same fields in the same order as the English table, matched by meaning rather than
    // word for word. Where a sentence is split over two literals, the compiler joins them without
    // adding anything, so the space that ends the first literal is the one between the words. The
    // Cyrillic literals need the compiler to read this source in the encoding it is saved in.
    static const MaterialsContinuityTexts russian{
        .signInRequired = QStringLiteral("Требуется вход"),
        .signInToRefreshThis = QStringLiteral("Войдите, чтобы обновить материалы этого облачного проекта."),
        .cloudConnectionUnavailable = QStringLiteral("Соединение с облаком недоступно"),
        .theCloudConnectionIsUnavailable =
            QStringLiteral("Соединение с облаком недоступно; проверку аудио и XML можно повторить отдельно."),
        .cloudMaterialsUnresolved = QStringLiteral("Материалы облачного проекта не определены"),
        .theCloudProjectsExactMaterials = QStringLiteral(
            "Точные материалы облачного проекта пока не определены. Выберите аудио или XML отдельно."),
        .invalidCloudResponse = QStringLiteral("Некорректный ответ облачного сервиса"),
        .theCloudServiceDidNot = QStringLiteral(
            "Облачный сервис не подтвердил текущие материалы. Проверьте аудио и XML отдельно."),
        .theCloudServiceReturnedAn = QStringLiteral(
            "Облачный сервис вернул неполное состояние материалов. Обновите материалы проекта."),
        .checkingProjectMaterials = QStringLiteral("Проверяем материалы проекта"),
        .retrievingCurrentAudioAndXML = QStringLiteral("Получаем свежие сведения об аудио и XML из облака."),
        .projectMaterialsAreCurrent = QStringLiteral("Материалы проекта уже актуальны"),
        .noNewerCloudMaterialRevision = QStringLiteral("Новых изменений в облачных материалах не найдено."),
        .cloudWorkspaceReady = QStringLiteral("Облачная часть готова"),
        .transcriptGeneratorAndVersionsAre = QStringLiteral(
            "Транскрипт, Генератор и Версии уже доступны — локальные файлы для этого не нужны."),
        .cloudOffline = QStringLiteral("Облако офлайн"),
        .savedFactsRemainVisibleTranscript =
            QStringLiteral("Показываем сохранённые факты. Транскрипт, Генератор и Версии вернутся после "
                           "восстановления связи."),
        .cloudAudioIsProcessing = QStringLiteral("Облачное аудио обрабатывается"),
        .theServerIsProcessingThe =
            QStringLiteral("Сервер обрабатывает уже отправленное аудио. Дождитесь результата."),
        .cloudWorkspaceIsNotConfirmed = QStringLiteral("Облачное рабочее пространство не подтверждено"),
        .cloudCapabilitiesBecomeAvailableAfter =
            QStringLiteral("Облачные возможности станут доступны после ответа облака."),
        .cloudMaterialsNeedAttention = QStringLiteral("Облачные материалы требуют внимания"),
        .refreshTheProjectMaterialsTo =
            QStringLiteral("Обновите материалы проекта, чтобы получить их последнее состояние."),
        .waitingForCloudConfirmation = QStringLiteral("Ожидаем подтверждение облака"),
        .theSelectedProjectRemainsVisible =
            QStringLiteral("Показываем выбранный проект; состояние облака ещё загружается."),
        .syncingCloudProject = QStringLiteral("Синхронизируем облачный проект"),
        .retrievingConfirmedCloudMaterialsNo =
            QStringLiteral("Получаем подтверждённые облачные материалы. Новые запросы пока не нужны."),
        .cloudAudioIsNotReady = QStringLiteral("В облаке пока нет готового аудио"),
        .noReadyCloudAudioHas =
            QStringLiteral("В облаке пока нет готового аудио. Локальные файлы остаются отдельной привязкой."),
    };
    // Russian is the one value tested for; en and whatever else the enum may hold get English, so
    // a further locale needs its own table and its own branch here. Both operands are const
    // lvalues of the same type, so the conditional yields the table itself and the returned
    // reference does not bind to a temporary.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
