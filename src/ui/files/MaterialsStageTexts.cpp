/*
 * Supplies the wording of the files stage in two languages, as two constant tables of strings with
 * one field per phrase, and picks a table by locale. A caller asks for the table of its locale and
 * then reads fields from it; choosing which sentence fits a given state is not done here. The
 * tables are built together on the first request and are only read after that, so every caller
 * shares the same two objects. Some entries are fragments or hold a placeholder, so their spaces
 * and tokens are part of the contract and not just style.
 */
#include "ui/files/MaterialsStageTexts.h"

namespace tavlin {

// Gives out a reference to one of two function-local statics, so nothing is copied per call and
// the reference stays good until the statics are destroyed at program exit. The first call builds
// both tables, whichever locale it asks for, and C++ guarantees that this happens once even if
// several threads arrive together. A reference that was kept does not follow a language switch:
// code that holds the English table goes on reading English until it calls this again with the new
// locale.
const MaterialsStageTexts &MaterialsStageTexts::of(TavlinPresentationLocale locale)
{
    // Designated initializers must follow the declaration order of the struct, so a new phrase
    // goes in the same position here and in the Russian table. A field left out can still compile
    // and would then show no text. Adjacent literals are joined with nothing between them, so each
    // piece carries its own space at the break. The outer spaces matter too: "Cloud metadata: "
    // ends with one and theLocalAACRemainsAvailable begins with one, because they join other text.
    // The {progress} token is stored as it stands; filled with 42, that line ends in "42%".
    static const MaterialsStageTexts english{
        .theSourceFolderIsNot =
            QStringLiteral("The source folder is not needed for Transcript, Generator, or Versions."),
        .timelineAvailableInCloud = QStringLiteral("Timeline available in cloud"),
        .savingXMLInThisComputers = QStringLiteral("Saving XML in this computer's private managed storage."),
        .verifyingTheSavedXMLOn = QStringLiteral("Verifying the saved XML on this computer."),
        .xmlIsAvailableInThe =
            QStringLiteral("XML is available in the cloud and is not saved on this computer yet."),
        .theCloudXMLCopyIs = QStringLiteral(
            "The cloud XML copy is saved on this computer. Source media are linked separately."),
        .theLocalXMLStateIs = QStringLiteral("The local XML state is not available yet."),
        .theTimelineSummaryIsAvailable =
            QStringLiteral("The timeline summary is available in the cloud. Connect the exact timeline on "
                           "this computer for the local XML view and export."),
        .theCloudVersionIsCurrently =
            QStringLiteral("The cloud version is currently unresolved. This saved summary is shown for "
                           "reference; reconnect the exact timeline to continue."),
        .theXMLIsSelectedAnd =
            QStringLiteral("The XML is selected and saved on this computer. Tavlin is verifying that the "
                           "cloud linked this exact file; this usually takes a few seconds."),
        .theExactXMLBindingIs =
            QStringLiteral("The exact XML binding is verified for the selected project and file."),
        .theTimelineIsInThe = QStringLiteral("The timeline is in the cloud, but its local summary is not "
                                             "bound to this version. Choose the original timeline once."),
        .tavlinWillNotChooseXML =
            QStringLiteral("Tavlin will not choose XML by name or date. Reconnect the exact timeline."),
        .checkingTheSavedLocalSelection =
            QStringLiteral("Checking the saved local selection. A cloud XML copy will not replace it."),
        .theLocalSelectionIsSaved =
            QStringLiteral("The local selection is saved, but its cloud identity is not confirmed yet."),
        .theSavedLocalTimelineIs =
            QStringLiteral("The saved local timeline is unavailable. Choose an .fcpxml or .xml file; this "
                           "does not relink source media automatically."),
        .audio = QStringLiteral("Audio"),
        .xmlTimeline = QStringLiteral("XML / timeline"),
        .theFileWasAcceptedXML = QStringLiteral("The file was accepted. XML is being checked and its local "
                                                "binding is being saved; no second selection is needed yet."),
        .youCanIndependentlyConnectA =
            QStringLiteral("You can independently connect a different XML file from this computer."),
        .cloudXMLTimelineStatusWas = QStringLiteral("Cloud XML/timeline status was not received."),
        .receivingCloudXMLTimelineStatus = QStringLiteral("Receiving cloud XML/timeline status."),
        .connectXML = QStringLiteral("Connect XML"),
        .retryXMLDownload = QStringLiteral("Retry XML download"),
        .retrySavingXML = QStringLiteral("Retry saving XML"),
        .audioIsReadyIndependently = QStringLiteral("Audio is ready independently. "),
        .localXMLIsSavedOn =
            QStringLiteral("Local XML is saved on this computer. Cloud version could not be verified."),
        .localXMLIsSavedBut = QStringLiteral("Local XML is saved, but it cannot currently be prepared again "
                                             "from disk. Reconnect the original XML."),
        .localXMLIsSavedBut2 = QStringLiteral("Local XML is saved, but a safe upload retry is unavailable "
                                              "because its local receipt could not be saved."),
        .localXMLIsSavedFinish =
            QStringLiteral("Local XML is saved. Finish the current local operation first."),
        .localXMLOnThisComputer =
            QStringLiteral("Local XML on this computer matches the current cloud version."),
        .xmlIsSavedOnThis = QStringLiteral("XML is saved on this computer, but its cloud copy is not "
                                           "confirmed yet. Choose Upload XML to save it in the cloud."),
        .xmlIsSavedOnThis2 = QStringLiteral("XML is saved on this computer. Checking its cloud copy now."),
        .xmlWasUploadedAwaitingConfirmation =
            QStringLiteral("XML was uploaded; awaiting confirmation of the current cloud version."),
        .localXMLIsSavedOn2 = QStringLiteral("Local XML is saved on this computer but is absent from the "
                                             "cloud. Upload it to restore the cloud version."),
        .file = QStringLiteral("File"),
        .sequence = QStringLiteral("Sequence"),
        .theXMLMaterialsChangedRefresh =
            QStringLiteral("The XML materials changed. Refresh the project materials."),
        .signInToTavlinTo = QStringLiteral("Sign in to Tavlin to save XML to this computer."),
        .theXMLVersionChangedRefresh =
            QStringLiteral("The XML version changed. Refresh the project materials."),
        .theCloudXMLSourceIs =
            QStringLiteral("The cloud XML source is temporarily unavailable. Try the download again."),
        .theCloudXMLCopyWas = QStringLiteral("The cloud XML copy was rejected because it contained a private "
                                             "locator or bookmark. Select an XML file on this computer."),
        .theCloudXMLContainsA = QStringLiteral(
            "The cloud XML contains a disallowed source locator. Select an XML file on this computer."),
        .theCloudXMLIsMalformed = QStringLiteral(
            "The cloud XML is malformed or has the wrong root. Select an XML file on this computer."),
        .theCloudXMLCouldNot = QStringLiteral("The cloud XML could not be verified for this project. Refresh "
                                              "materials or connect an XML file from this computer."),
        .couldNotObtainTheXML = QStringLiteral("Could not obtain the XML download details. Try again."),
        .theXMLIntegrityCheckFailed = QStringLiteral(
            "The XML integrity check failed. Retry the download or connect an XML file from this computer."),
        .theCloudConnectionIsUnavailable =
            QStringLiteral("The cloud connection is unavailable. Retry the XML download."),
        .xmlCouldNotBeSaved =
            QStringLiteral("XML could not be saved on this computer. Check storage and retry saving."),
        .cloudXMLIsUnavailableConnect =
            QStringLiteral("Cloud XML is unavailable. Connect an XML file from this computer."),
        .signInToConfirmThe = QStringLiteral("Sign in to confirm the project's cloud XML binding."),
        .projectXMLCouldNotBe =
            QStringLiteral("Project XML could not be checked because the cloud connection is unavailable."),
        .theExactProjectXMLBinding =
            QStringLiteral("The exact project XML binding is not identified in the cloud yet."),
        .theCloudXMLResponseIs =
            QStringLiteral("The cloud XML response is incomplete; refresh the project materials."),
        .projectMaterialsUpdated = QStringLiteral("Project materials updated"),
        .cloudCached = QStringLiteral("Cloud cached"),
        .cloudWorkspaceIsCachedLocal =
            QStringLiteral("Cloud workspace is cached; local facts remain on this computer"),
        .cloudAudioXMLOnThis = QStringLiteral("Cloud + Audio + XML on this computer"),
        .cloudProjectExactAudioAnd =
            QStringLiteral("Cloud project; exact Audio and XML are available on this computer"),
        .cloudXMLOnThisComputer = QStringLiteral("Cloud + XML on this computer"),
        .cloudProjectExactXMLIs = QStringLiteral("Cloud project; exact XML is available on this computer"),
        .cloudAudioXMLSelectedOn = QStringLiteral("Cloud + Audio + XML selected on this computer"),
        .cloudProjectExactAudioIs =
            QStringLiteral("Cloud project; exact Audio is available on this computer, while XML is selected "
                           "locally without cloud confirmation"),
        .cloudAudioOnThisComputer = QStringLiteral("Cloud + Audio on this computer"),
        .cloudProjectAnExactLocal =
            QStringLiteral("Cloud project; an exact local audio binding is available on this computer"),
        .cloudXMLSelectedOnThis = QStringLiteral("Cloud + XML selected on this computer"),
        .cloudProjectXMLIsSelected = QStringLiteral(
            "Cloud project; XML is selected on this computer but cloud identity is not confirmed"),
        .cloud = QStringLiteral("Cloud"),
        .cloudProjectLocalBindingsAre =
            QStringLiteral("Cloud project; local bindings are not linked on this computer"),
        .thePreviousRefreshWasReplaced =
            QStringLiteral("The previous refresh was replaced; this is the current materials state."),
        .signInToRetrieveThe = QStringLiteral("Sign in to retrieve the exact project audio from the cloud."),
        .projectAudioCouldNotBe = QStringLiteral("Project audio could not be checked because the cloud "
                                                 "connection is unavailable. Check audio separately."),
        .theExactProjectAudioIs = QStringLiteral(
            "The exact project audio is not identified yet. Choose an existing audio file explicitly."),
        .theCloudAudioResponseIs =
            QStringLiteral("The cloud audio response is incomplete. Check audio separately."),
        .audioIsInTheCloud =
            QStringLiteral("Audio is in the cloud; local playback is unavailable on this computer."),
        .theLocalAACRemainsAvailable = QStringLiteral(" The local AAC remains available for playback but "
                                                      "will not be uploaded without exact cloud ownership."),
        .localPlaybackIsAvailableBut =
            QStringLiteral("Local playback is available, but no selected project can own this cloud upload."),
        .localPlaybackIsAvailableThis =
            QStringLiteral("Local playback is available. This AAC cannot be uploaded as the current cloud "
                           "material until its project ownership is loaded."),
        .localPlaybackIsAvailableProject =
            QStringLiteral("Local playback is available. Project audio ownership is being checked; a new "
                           "upload is unavailable until that check finishes."),
        .localPlaybackIsAvailableThis2 =
            QStringLiteral("Local playback is available. This AAC cannot be uploaded as the current cloud "
                           "material because a playback binding is not authority to replace cloud material. "
                           "Reconnect the original timeline and prepare audio first."),
        .localPlaybackIsAvailableChecking =
            QStringLiteral("Local playback is available. Checking cloud processing status; another upload is "
                           "temporarily unavailable. "),
        .localPlaybackIsAvailableThis3 = QStringLiteral(
            "Local playback is available. This AAC cannot be uploaded as the current cloud material because "
            "the server did not confirm the exact project and file revision."),
        .aNewerMaterialsStateReplaced = QStringLiteral(
            "A newer materials state replaced this download. Retry the download on this computer."),
        .theExactCloudAudioFile =
            QStringLiteral("The exact cloud audio file is identified; its processing is still active. You "
                           "can save the AAC on this computer separately."),
        .theExactAACIsIn = QStringLiteral(
            "The exact AAC is in the cloud. Save it on this computer independently of transcript readiness."),
        .speechProcessingFinishedWithA =
            QStringLiteral("Speech processing finished with a warning, but the exact AAC can still be saved "
                           "on this computer separately."),
        .theExactCloudAACIs =
            QStringLiteral("The exact cloud AAC is identified, but server processing reported a failure. You "
                           "can try saving it on this computer separately."),
        .theExactCloudAACIs2 = QStringLiteral("The exact cloud AAC is identified, but no processing status "
                                              "was supplied. Saving it on this computer is independent."),
        .theExactLocalAudioWas =
            QStringLiteral("The exact local audio was restored; no new download was performed."),
        .audioWasDownloadedFromThe =
            QStringLiteral("Audio was downloaded from the cloud and verified on this computer."),
        .localPlaybackIsAvailable = QStringLiteral("Local playback is available"),
        .restoringTheLocalTimelineThe = QStringLiteral("Restoring the local timeline. The cloud AAC action "
                                                       "is temporarily closed; the result will appear here."),
        .noReadyCloudAudioHas =
            QStringLiteral("No ready cloud audio has arrived yet. Local files remain a separate binding."),
        .receivingCloudAudioStatus = QStringLiteral("Receiving cloud audio status."),
        .prepareMaterials = QStringLiteral("Prepare materials"),
        .cloudProjectLocalFilesOn =
            QStringLiteral("Cloud project. Local files on this computer are linked separately."),
        .addATimelineTavlinWill = QStringLiteral(
            "Add a timeline. Tavlin will find its source media and prepare the audio for speech analysis."),
        .selectAnXMLTimelineOn = QStringLiteral("Select an XML timeline on this computer"),
        .savingXMLOnThisComputer = QStringLiteral("Saving XML on this computer…"),
        .savingXMLProgress = QStringLiteral("Saving XML on this computer… {progress}%"),
        .checkingTheXMLCloudCopy = QStringLiteral("Checking the XML cloud copy…"),
        .audioOnThisComputer = QStringLiteral("Audio on this computer"),
        .xmlOnThisComputer = QStringLiteral("XML on this computer"),
        .cloudXMLCopyOnThis = QStringLiteral("Cloud XML copy on this computer"),
        .xmlSelectedOnThisComputer = QStringLiteral("XML selected on this computer · cloud unconfirmed"),
        .noVerifiedLocalBinding = QStringLiteral("No verified local binding"),
        .cloudAndThisComputerFacts = QStringLiteral("Cloud and this computer facts"),
        .cancel = QStringLiteral("Cancel"),
        .theLocalAudioFileIs =
            QStringLiteral("The local audio file is safe. You will not need to mix it again."),
        .timelineAdded = QStringLiteral("Timeline added"),
        .audioMixedLocally = QStringLiteral("Audio mixed locally"),
        .cloudMetadata = QStringLiteral("Cloud metadata: "),
        .ready = QStringLiteral("Ready"),
        .processing = QStringLiteral("Processing"),
        .processingFailed = QStringLiteral("Processing failed"),
        .statusUnknown = QStringLiteral("Status unknown"),
        .yourSessionExpiredSignIn =
            QStringLiteral("Your session expired. Sign in again, then refresh the list."),
        .couldNotLoadThisProjects =
            QStringLiteral("Could not load this project's audio files. Check the connection and try again."),
        .theServiceReturnedIncompleteOr =
            QStringLiteral("The service returned incomplete or conflicting data. Nothing was selected."),
        .theListChangedRefreshIt = QStringLiteral("The list changed. Refresh it and choose the audio again."),
        .details = QStringLiteral("Details"),
        .replaceTimeline = QStringLiteral("Replace timeline"),
        .cloudWorkspace = QStringLiteral("Cloud workspace"),
        .completed = QStringLiteral("Completed"),
    };
    // Fields match the English table one for one, including outer spaces and the {progress} token,
    // so the same joining and filling works in both languages. Field names echo the opening
    // English words, and a number separates those that clash: localPlaybackIsAvailableThis, This2
    // and This3 give three different reasons for refusing an upload, so read the whole sentence
    // before reusing one. Never decide a state by comparing texts, since ready and completed
    // differ in English but are both "Готово" here. The file must stay UTF-8, or the Cyrillic
    // letters would be garbled.
    static const MaterialsStageTexts russian{
        .theSourceFolderIsNot =
            QStringLiteral("Папка исходников не нужна для Транскрипта, Генератора или Версий."),
        .timelineAvailableInCloud = QStringLiteral("Таймлайн есть в облаке"),
        .savingXMLInThisComputers = QStringLiteral("Сохраняем XML в защищённый каталог этого компьютера."),
        .verifyingTheSavedXMLOn = QStringLiteral("Проверяем сохранённый XML на этом компьютере."),
        .xmlIsAvailableInThe = QStringLiteral("XML доступен в облаке и ещё не сохранён на этом компьютере."),
        .theCloudXMLCopyIs = QStringLiteral(
            "Копия XML из облака сохранена на этом компьютере. Исходные медиа подключаются отдельно."),
        .theLocalXMLStateIs = QStringLiteral("Состояние локального XML ещё не получено."),
        .theTimelineSummaryIsAvailable =
            QStringLiteral("Сводка таймлайна доступна в облаке. Для локального XML-вида и экспорта "
                           "подключите точный таймлайн на этом компьютере."),
        .theCloudVersionIsCurrently =
            QStringLiteral("Облачная версия пока не определена. Сохранённая сводка показана для справки; "
                           "переподключите точный таймлайн, чтобы продолжить."),
        .theXMLIsSelectedAnd =
            QStringLiteral("XML выбран и сохранён на этом компьютере. Tavlin проверяет, что облако привязало "
                           "именно этот файл; обычно это занимает несколько секунд."),
        .theExactXMLBindingIs =
            QStringLiteral("Точная привязка XML подтверждена для выбранного проекта и файла."),
        .theTimelineIsInThe = QStringLiteral("Таймлайн есть в облаке, но локальная сводка ещё не связана с "
                                             "этой версией. Выберите исходный таймлайн один раз."),
        .tavlinWillNotChooseXML =
            QStringLiteral("Tavlin не будет выбирать XML по имени или дате. Переподключите точный таймлайн."),
        .checkingTheSavedLocalSelection = QStringLiteral(
            "Проверяем сохранённый локальный выбор. Облачная копия XML не будет выбрана вместо него."),
        .theLocalSelectionIsSaved =
            QStringLiteral("Локальный выбор сохранён, но облачная идентичность ещё не подтверждена."),
        .theSavedLocalTimelineIs =
            QStringLiteral("Сохранённый локальный таймлайн недоступен. Выберите файл .fcpxml или .xml; это "
                           "не подключает исходные медиа автоматически."),
        .audio = QStringLiteral("Аудио"),
        .xmlTimeline = QStringLiteral("XML / таймлайн"),
        .theFileWasAcceptedXML = QStringLiteral(
            "Файл принят. Проверяем XML и сохраняем локальную привязку; повторный выбор пока не нужен."),
        .youCanIndependentlyConnectA =
            QStringLiteral("Можно независимо подключить другой XML с этого компьютера."),
        .cloudXMLTimelineStatusWas = QStringLiteral("Состояние XML / таймлайна из облака не получено."),
        .receivingCloudXMLTimelineStatus = QStringLiteral("Получаем состояние XML / таймлайна из облака."),
        .connectXML = QStringLiteral("Подключить XML"),
        .retryXMLDownload = QStringLiteral("Повторить скачивание XML"),
        .retrySavingXML = QStringLiteral("Повторить сохранение XML"),
        .audioIsReadyIndependently = QStringLiteral("Аудио готово независимо. "),
        .localXMLIsSavedOn = QStringLiteral(
            "Локальный XML сохранён на этом компьютере. Облачную версию не удалось проверить."),
        .localXMLIsSavedBut = QStringLiteral("Локальный XML сохранён, но сейчас его нельзя заново "
                                             "подготовить с диска. Подключите исходный XML повторно."),
        .localXMLIsSavedBut2 = QStringLiteral("Локальный XML сохранён, но безопасный повтор загрузки "
                                              "недоступен: локальную квитанцию не удалось сохранить."),
        .localXMLIsSavedFinish =
            QStringLiteral("Локальный XML сохранён. Сначала завершите текущую локальную операцию."),
        .localXMLOnThisComputer =
            QStringLiteral("Локальный XML на этом компьютере совпадает с текущей облачной версией."),
        .xmlIsSavedOnThis =
            QStringLiteral("XML сохранён на этом компьютере, но облачная копия ещё не подтверждена. Нажмите "
                           "«Загрузить XML», чтобы сохранить её в облаке."),
        .xmlIsSavedOnThis2 = QStringLiteral("XML сохранён на этом компьютере. Проверяем облачную копию XML."),
        .xmlWasUploadedAwaitingConfirmation =
            QStringLiteral("XML загружен; ожидаем подтверждение текущей облачной версии."),
        .localXMLIsSavedOn2 = QStringLiteral("Локальный XML сохранён на этом компьютере, но отсутствует в "
                                             "облаке. Загрузите его, чтобы восстановить облачную версию."),
        .file = QStringLiteral("Файл"),
        .sequence = QStringLiteral("Секвенция"),
        .theXMLMaterialsChangedRefresh =
            QStringLiteral("Материалы XML изменились. Обновите материалы проекта."),
        .signInToTavlinTo = QStringLiteral("Войдите в Tavlin, чтобы сохранить XML на этот компьютер."),
        .theXMLVersionChangedRefresh = QStringLiteral("Версия XML изменилась. Обновите материалы проекта."),
        .theCloudXMLSourceIs =
            QStringLiteral("Источник облачного XML временно недоступен. Повторите скачивание."),
        .theCloudXMLCopyWas = QStringLiteral("Облачная копия XML отклонена: в ней обнаружены закрытые "
                                             "локаторы или закладка. Выберите XML с этого компьютера."),
        .theCloudXMLContainsA = QStringLiteral(
            "Облачный XML содержит недопустимую ссылку на исходник. Выберите XML с этого компьютера."),
        .theCloudXMLIsMalformed = QStringLiteral(
            "Облачный XML повреждён или имеет неверный корень. Выберите XML с этого компьютера."),
        .theCloudXMLCouldNot =
            QStringLiteral("Не удалось проверить соответствие облачного XML этому проекту. Обновите "
                           "материалы или подключите XML с этого компьютера."),
        .couldNotObtainTheXML =
            QStringLiteral("Не удалось получить данные для скачивания XML. Повторите попытку."),
        .theXMLIntegrityCheckFailed = QStringLiteral(
            "Проверка XML не прошла. Повторите скачивание или подключите XML с этого компьютера."),
        .theCloudConnectionIsUnavailable =
            QStringLiteral("Соединение с облаком недоступно. Повторите скачивание XML."),
        .xmlCouldNotBeSaved = QStringLiteral(
            "XML не удалось сохранить на этом компьютере. Проверьте свободное место и повторите."),
        .cloudXMLIsUnavailableConnect =
            QStringLiteral("Облачный XML недоступен. Подключите XML с этого компьютера."),
        .signInToConfirmThe = QStringLiteral("Войдите, чтобы подтвердить облачную привязку XML проекта."),
        .projectXMLCouldNotBe =
            QStringLiteral("XML проекта не удалось проверить: соединение с облаком недоступно."),
        .theExactProjectXMLBinding =
            QStringLiteral("Точная облачная привязка XML проекта пока не определена."),
        .theCloudXMLResponseIs =
            QStringLiteral("Облачный ответ об XML проекта неполный; обновите материалы проекта."),
        .projectMaterialsUpdated = QStringLiteral("Материалы проекта обновлены"),
        .cloudCached = QStringLiteral("Облако, кэш"),
        .cloudWorkspaceIsCachedLocal = QStringLiteral(
            "Облачное рабочее пространство сохранено в кэше; локальные факты остаются на этом компьютере"),
        .cloudAudioXMLOnThis = QStringLiteral("Облако + аудио и XML на этом компьютере"),
        .cloudProjectExactAudioAnd =
            QStringLiteral("Облачный проект; точные аудио и XML сохранены на этом компьютере"),
        .cloudXMLOnThisComputer = QStringLiteral("Облако + XML на этом компьютере"),
        .cloudProjectExactXMLIs = QStringLiteral("Облачный проект; точный XML сохранён на этом компьютере"),
        .cloudAudioXMLSelectedOn = QStringLiteral("Облако + аудио и выбранный XML на этом компьютере"),
        .cloudProjectExactAudioIs =
            QStringLiteral("Облачный проект; точное аудио сохранено на этом компьютере, XML выбран локально "
                           "без подтверждения облачной версии"),
        .cloudAudioOnThisComputer = QStringLiteral("Облако + аудио на этом компьютере"),
        .cloudProjectAnExactLocal =
            QStringLiteral("Облачный проект; точная локальная привязка аудио доступна на этом компьютере"),
        .cloudXMLSelectedOnThis = QStringLiteral("Облако + выбранный XML на этом компьютере"),
        .cloudProjectXMLIsSelected = QStringLiteral(
            "Облачный проект; XML выбран на этом компьютере, но облачная версия ещё не подтверждена"),
        .cloud = QStringLiteral("Облако"),
        .cloudProjectLocalBindingsAre =
            QStringLiteral("Облачный проект; локальные привязки на этом компьютере не подключены"),
        .thePreviousRefreshWasReplaced =
            QStringLiteral("Предыдущая проверка заменена; это текущее состояние материалов."),
        .signInToRetrieveThe = QStringLiteral("Войдите, чтобы получить точное облачное аудио проекта."),
        .projectAudioCouldNotBe = QStringLiteral(
            "Аудио проекта не удалось проверить: соединение с облаком недоступно. Проверьте аудио отдельно."),
        .theExactProjectAudioIs = QStringLiteral(
            "Точное облачное аудио проекта пока не определено. Выберите существующее аудио явно."),
        .theCloudAudioResponseIs =
            QStringLiteral("Облачный ответ об аудио проекта неполный. Проверьте аудио отдельно."),
        .audioIsInTheCloud =
            QStringLiteral("Аудио есть в облаке; локальное прослушивание на этом компьютере недоступно."),
        .theLocalAACRemainsAvailable = QStringLiteral(" Локальный AAC сохранён для прослушивания, но не "
                                                      "будет загружен без точного облачного владельца."),
        .localPlaybackIsAvailableBut = QStringLiteral("Локальное прослушивание доступно, но проект не выбран "
                                                      "и не может владеть этой облачной загрузкой."),
        .localPlaybackIsAvailableThis =
            QStringLiteral("Локальное прослушивание доступно. Этот AAC нельзя загрузить как текущий облачный "
                           "материал, пока принадлежность аудио проекту не загружена."),
        .localPlaybackIsAvailableProject =
            QStringLiteral("Локальное прослушивание доступно. Проверяем принадлежность аудио проекту; до "
                           "завершения проверки новая загрузка недоступна."),
        .localPlaybackIsAvailableThis2 =
            QStringLiteral("Локальное прослушивание доступно. Этот AAC нельзя загрузить как текущий облачный "
                           "материал: привязка для воспроизведения не даёт права заменить материал в облаке. "
                           "Сначала переподключите исходный таймлайн и подготовьте аудио."),
        .localPlaybackIsAvailableChecking =
            QStringLiteral("Локальное прослушивание доступно. Проверяем состояние обработки в облаке; "
                           "повторная отправка пока недоступна. "),
        .localPlaybackIsAvailableThis3 =
            QStringLiteral("Локальное прослушивание доступно. Этот AAC нельзя загрузить как текущий облачный "
                           "материал: сервер не подтвердил точную ревизию проекта и файла."),
        .aNewerMaterialsStateReplaced = QStringLiteral(
            "Загрузка заменена более свежим состоянием материалов. Повторите скачивание на этом компьютере."),
        .theExactCloudAudioFile =
            QStringLiteral("Точный файл аудио есть в облаке; его состояние ещё обрабатывается. Можно "
                           "сохранить AAC на этот компьютер отдельно."),
        .theExactAACIsIn = QStringLiteral("Точный AAC есть в облаке. Его можно сохранить на этот компьютер "
                                          "отдельно от готовности транскрипта."),
        .speechProcessingFinishedWithA =
            QStringLiteral("Обработка речи завершилась с предупреждением, но точный AAC можно сохранить на "
                           "этом компьютере отдельно."),
        .theExactCloudAACIs =
            QStringLiteral("Точный AAC определён в облаке, но сервер сообщил об ошибке обработки. Сохранение "
                           "на этот компьютер можно попробовать отдельно."),
        .theExactCloudAACIs2 = QStringLiteral("Точный AAC определён в облаке, но состояние обработки не "
                                              "сообщено. Сохранение на этот компьютер доступно отдельно."),
        .theExactLocalAudioWas =
            QStringLiteral("Точное локальное аудио восстановлено; новая загрузка не выполнялась."),
        .audioWasDownloadedFromThe =
            QStringLiteral("Аудио скачано из облака и проверено на этом компьютере."),
        .localPlaybackIsAvailable = QStringLiteral("Локальное прослушивание доступно"),
        .restoringTheLocalTimelineThe =
            QStringLiteral("Восстанавливаем локальный таймлайн. Действие для облачного AAC временно закрыто; "
                           "результат будет показан здесь."),
        .noReadyCloudAudioHas =
            QStringLiteral("В облаке пока нет готового аудио. Локальные файлы остаются отдельной привязкой."),
        .receivingCloudAudioStatus = QStringLiteral("Получаем состояние аудио из облака."),
        .prepareMaterials = QStringLiteral("Подготовка материалов"),
        .cloudProjectLocalFilesOn =
            QStringLiteral("Облачный проект. Локальные файлы на этом компьютере подключаются отдельно."),
        .addATimelineTavlinWill = QStringLiteral(
            "Добавьте таймлайн — Tavlin сама найдёт исходники и подготовит звук для разбора речи."),
        .selectAnXMLTimelineOn = QStringLiteral("Выберите XML на этом компьютере"),
        .savingXMLOnThisComputer = QStringLiteral("Сохраняем XML на этом компьютере…"),
        .savingXMLProgress = QStringLiteral("Сохраняем XML на этом компьютере… {progress}%"),
        .checkingTheXMLCloudCopy = QStringLiteral("Проверяем облачную копию XML…"),
        .audioOnThisComputer = QStringLiteral("Аудио на этом компьютере"),
        .xmlOnThisComputer = QStringLiteral("XML на этом компьютере"),
        .cloudXMLCopyOnThis = QStringLiteral("Копия XML из облака на этом компьютере"),
        .xmlSelectedOnThisComputer = QStringLiteral("XML выбран на этом компьютере · облако не подтверждено"),
        .noVerifiedLocalBinding = QStringLiteral("Нет локальной привязки"),
        .cloudAndThisComputerFacts = QStringLiteral("Облако и факты этого компьютера"),
        .cancel = QStringLiteral("Отмена"),
        .theLocalAudioFileIs =
            QStringLiteral("Локальный аудиофайл сохранён — повторное сведение не потребуется."),
        .timelineAdded = QStringLiteral("Таймлайн добавлен"),
        .audioMixedLocally = QStringLiteral("Аудио сведено локально"),
        .cloudMetadata = QStringLiteral("Метаданные облака: "),
        .ready = QStringLiteral("Готово"),
        .processing = QStringLiteral("Обрабатывается"),
        .processingFailed = QStringLiteral("Ошибка обработки"),
        .statusUnknown = QStringLiteral("Состояние неизвестно"),
        .yourSessionExpiredSignIn = QStringLiteral("Сессия истекла. Войдите снова и обновите список."),
        .couldNotLoadThisProjects =
            QStringLiteral("Не удалось получить аудиофайлы проекта. Проверьте соединение и повторите."),
        .theServiceReturnedIncompleteOr =
            QStringLiteral("Сервис вернул неполные или противоречивые данные. Ничего не было выбрано."),
        .theListChangedRefreshIt = QStringLiteral("Список изменился. Обновите его и выберите аудио снова."),
        .details = QStringLiteral("Подробности"),
        .replaceTimeline = QStringLiteral("Заменить таймлайн"),
        .cloudWorkspace = QStringLiteral("Облачное рабочее пространство"),
        .completed = QStringLiteral("Готово"),
    };
    // Only ru selects the Russian table. Any other value, including a locale added to the enum
    // later, falls back to English without a warning, so a third language needs both its own table
    // and its own branch here. Both operands are named objects of the same const type, so the
    // conditional yields the object itself and the returned reference points at the static. If one
    // side became a temporary or a value built on the spot, the result would be a copy that dies
    // at the return and the caller would hold a dangling reference.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
