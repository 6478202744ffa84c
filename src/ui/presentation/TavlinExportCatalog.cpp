/*
 * Holds the wording of the export stage in English and in Russian and puts the chosen editor's
 * name into the delivery texts. Each of the two catalog functions fills a whole record, so the
 * record in hand settles the language and the other methods need no locale. Those methods take a
 * template from the record's own fields and hand it to fillPlaceholders with the name from
 * deliveryTargetTitle. When a save fails for a reason that has its own text, that more exact
 * template is picked first. Nothing is cached here: a catalog is built anew on each call, and the
 * const methods only read it.
 */
#include "ui/presentation/TavlinExportCatalog.h"

#include "ui/presentation/TavlinCatalogRecords.h"

namespace tavlin {

// These are product names, written alike in both languages, so the function takes no locale and
// stands outside the catalog. An editor added to the enum needs a case here, or its delivery texts
// come out without a name.
QString deliveryTargetTitle(TimelineDeliveryTarget target)
{
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator that was added later and is not handled here.
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return QStringLiteral("Final Cut Pro");
    case TimelineDeliveryTarget::premiere:
        return QStringLiteral("Adobe Premiere Pro");
    case TimelineDeliveryTarget::resolve:
        return QStringLiteral("DaVinci Resolve");
    }
    // Reached only by a value outside the three cases. The empty name then goes into the text as
    // it is: the English ready text would begin with the space before "timeline is ready."
    return {};
}

// The template is this record's own deliveryReady, so the language follows from the catalog the
// method is called on. For finalCut the English catalog gives "Final Cut Pro timeline is ready."
// and the Russian one "Таймлайн для Final Cut Pro готов."
QString TavlinExportCatalog::deliveryReadyText(TimelineDeliveryTarget target) const
{
    // The key has to match the spelling inside the catalog texts, braces included. A template that
    // wrote the placeholder in another way would reach the user with the braces still in it.
    return fillPlaceholders(deliveryReady, {{QStringLiteral("{target}"), deliveryTargetTitle(target)}});
}

// For resolve in English this reads "Save and open in DaVinci Resolve…". The ellipsis belongs to
// the template, so a caller adds no punctuation of its own.
QString TavlinExportCatalog::deliverySaveAndOpenText(TimelineDeliveryTarget target) const
{
    return fillPlaceholders(deliverySaveAndOpen, {{QStringLiteral("{target}"), deliveryTargetTitle(target)}});
}

// The text for a timeline that was saved but not opened: for premiere in English, "Saved Adobe
// Premiere Pro timeline. Open it from the selected location." deliverySavedAndOpenedText covers
// the case where the editor was opened too.
QString TavlinExportCatalog::deliverySavedText(TimelineDeliveryTarget target) const
{
    return fillPlaceholders(deliverySaved, {{QStringLiteral("{target}"), deliveryTargetTitle(target)}});
}

// The name stands at the end of this sentence in both languages, while in deliveryReady the
// English text starts with it. Since the template alone fixes the place, a translation can move
// the name without a change in the code.
QString TavlinExportCatalog::deliverySavedAndOpenedText(TimelineDeliveryTarget target) const
{
    return fillPlaceholders(deliverySavedAndOpened,
                            {{QStringLiteral("{target}"), deliveryTargetTitle(target)}});
}

// The general failure text, which names no cause. The overload that takes an error falls back on
// it, so this wording has to stay true for errors of different kinds.
QString TavlinExportCatalog::deliverySaveFailedText(TimelineDeliveryTarget target) const
{
    return fillPlaceholders(deliverySaveFailed, {{QStringLiteral("{target}"), deliveryTargetTitle(target)}});
}

// Chooses a template by the error and then fills it like the other delivery texts. With finalCut
// and diskFull the English result is "Couldn’t save the Final Cut Pro timeline: the disk is full.
// Free up some space and try again."
QString TavlinExportCatalog::deliverySaveFailedText(TimelineDeliveryTarget target,
                                                    FCPXMLDeliveryError error) const
{
    // Points at one of this record's own fields, so no text is copied to make the choice; the
    // pointer is used only within this call, while the record exists. Errors without a text of
    // their own give null. An error added to the enum takes that branch as well, with no hint from
    // the compiler, so a new specific text has to be wired in here by hand.
    const QString *text = error == FCPXMLDeliveryError::diskFull            ? &deliveryDiskFull
                          : error == FCPXMLDeliveryError::fileTooLarge      ? &deliveryFileTooLarge
                          : error == FCPXMLDeliveryError::folderNotWritable ? &deliveryFolderNotWritable
                                                                            : nullptr;
    // This calls the overload with one parameter, which does not come back here, so there is no
    // recursion.
    if (!text)
        return deliverySaveFailedText(target);
    // The three templates that can be chosen all carry {target}, in English and in Russian. The
    // matching texts for additional files have no placeholder and are complete as they stand.
    return fillPlaceholders(*text, {{QStringLiteral("{target}"), deliveryTargetTitle(target)}});
}

// Sets every field of the record. The designated initializers must keep the order in which the
// header declares the fields, or the code does not compile. A field that is left out does compile
// and stays an empty string, so a text added to the struct has to be added here and in
// russianCatalog together.
TavlinExportCatalog TavlinExportCatalog::englishCatalog()
{
    // The aggregate is returned by value and QStringLiteral lays out the characters at compile
    // time, so a call mostly copies string handles. In timecodeIn and timecodeOut the trailing
    // spaces count: "IN" with two and "OUT" with one are both four characters wide, which lines up
    // the timecodes in a fixed-width font. Trimming them would shift one of the columns.
    return {
        .saveAnotherCopy = QStringLiteral("Save another copy…"),
        .description = QStringLiteral("Prepare an editing sequence or download timecodes."),
        .montage = QStringLiteral("Montage"),
        .timecodes = QStringLiteral("Timecodes"),
        .montageSequence = QStringLiteral("Editing sequence"),
        .montageSequenceDescription =
            QStringLiteral("Opens in your editing software with source media and the story cut."),
        .storyLabel = QStringLiteral("Story"),
        .fragments = QStringLiteral("segments"),
        .selectSoftware = QStringLiteral("Select Your Editing Software"),
        .selectSoftwareDescription =
            QStringLiteral("Exports your story script as an XML timeline with your original media."),
        .loadingSettings = QStringLiteral("Loading export settings…"),
        .editingSoftware = QStringLiteral("Editing software"),
        .readyToExport = QStringLiteral("Ready to export"),
        .segments = QStringLiteral("Segments"),
        .format = QStringLiteral("Format"),
        .frameRate = QStringLiteral("Frame rate"),
        .headTailBuffer = QStringLiteral("Head/tail buffer"),
        .autoDetected = QStringLiteral("Auto-detected"),
        .off = QStringLiteral("Off"),
        .secondsShort = QStringLiteral("s"),
        .additionalFiles = QStringLiteral("Additional files"),
        .captionLanguage = QStringLiteral("Caption language"),
        .copyAllTimecodes = QStringLiteral("Copy all timecodes"),
        .copied = QStringLiteral("Copied"),
        .speaker = QStringLiteral("Speaker"),
        .text = QStringLiteral("Text"),
        .durationLabel = QStringLiteral("Duration"),
        .copyTimecode = QStringLiteral("Copy timecode"),
        .timecodeIn = QStringLiteral("IN  "),
        .timecodeOut = QStringLiteral("OUT "),
        .noSegments = QStringLiteral("No segments"),
        .timecodesLoading = QStringLiteral("Loading timecodes…"),
        .timecodesUnavailable = QStringLiteral("Timecodes are temporarily unavailable."),
        .downloadXML = QStringLiteral("Download XML"),
        .downloadFCPXML = QStringLiteral("Download FCPXML"),
        .uploadXMLFirst = QStringLiteral("Upload XML first"),
        .createStoryFirst = QStringLiteral("Create a story script first"),
        .unavailable = QStringLiteral("Export unavailable"),
        .timelineReconnectRequired =
            QStringLiteral("Reconnect the exact timeline on this computer to export with local media."),
        .reconnectTimeline = QStringLiteral("Reconnect timeline…"),
        .capabilityUnavailable = QStringLiteral("Export is not available in this build because the service "
                                                "cannot safely bind it to the current timeline."),
        .targetUnavailable = QStringLiteral(
            "Premiere Pro and DaVinci Resolve export is waiting for a service contract that binds XMEML to "
            "this exact timeline. Tavlin will not export a different project XML."),
        .safeLocalMedia = QStringLiteral(
            "Source media stays on this computer; only the sanitized timeline contract is used."),
        .creating = QStringLiteral("Creating editing sequence…"),
        .cancel = QStringLiteral("Cancel"),
        .retry = QStringLiteral("Try again"),
        .failed = QStringLiteral("The editing sequence could not be created."),
        .deliveryReady = QStringLiteral("{target} timeline is ready."),
        .deliverySaveAndOpen = QStringLiteral("Save and open in {target}…"),
        .deliverySaved = QStringLiteral("Saved {target} timeline. Open it from the selected location."),
        .deliverySavedAndOpened = QStringLiteral("Saved and opened in {target}."),
        .deliverySaveFailed = QStringLiteral("Couldn’t save the {target} timeline."),
        .additionalSaved = QStringLiteral("The additional export was saved."),
        .additionalSavedAndOpened = QStringLiteral("The additional export was saved and opened."),
        .additionalDownloadFailed = QStringLiteral("Couldn’t download the additional export."),
        .additionalWriteFailed =
            QStringLiteral("The additional export was downloaded but couldn’t be saved locally."),
        .deliveryDiskFull = QStringLiteral(
            "Couldn’t save the {target} timeline: the disk is full. Free up some space and try again."),
        .additionalDiskFull =
            QStringLiteral("The additional export was downloaded but couldn’t be saved: the disk is full."),
        .deliveryFileTooLarge =
            QStringLiteral("Couldn’t save the {target} timeline: it is larger than the file-size limit "
                           "Tavlin runs under (ulimit -f). Raise the limit and try again."),
        .additionalFileTooLarge =
            QStringLiteral("The additional export was downloaded but couldn’t be saved: it is larger than "
                           "the file-size limit Tavlin runs under (ulimit -f)."),
        .deliveryFolderNotWritable =
            QStringLiteral("Couldn’t save the {target} timeline: that folder can’t be written to. Choose "
                           "another folder."),
        .additionalUnsuitableDestination =
            QStringLiteral("The additional export was downloaded but couldn’t be saved there: choose a file "
                           "name that ends in the export’s own extension."),
        .additionalFolderNotWritable =
            QStringLiteral("The additional export was downloaded but couldn’t be saved: that folder can’t "
                           "be written to. Choose another folder."),
        .additionalNameTooLong = QStringLiteral(
            "The additional export was downloaded but couldn’t be saved: the file name is too long. "
            "Choose a shorter name."),
    };
}

// The Russian counterpart, with the same fields in the same order. The name from
// deliveryTargetTitle is inserted in one unchanging form, so each sentence has to be built to read
// correctly with a name that is not declined, as "для {target}" and "в {target}" do.
TavlinExportCatalog TavlinExportCatalog::russianCatalog()
{
    // The padding differs from the English one because the words are longer: "ВХОД" with two
    // spaces and "ВЫХОД" with one are both six characters. Only equal width within one catalog
    // matters. The texts need not match the English ones word for word, but a delivery text must
    // keep its {target}, or the user is not told which editor is meant.
    return {
        .saveAnotherCopy = QStringLiteral("Сохранить ещё копию…"),
        .description = QStringLiteral("Подготовьте монтажную последовательность или скачайте таймкоды."),
        .montage = QStringLiteral("Монтаж"),
        .timecodes = QStringLiteral("Таймкоды"),
        .montageSequence = QStringLiteral("Монтажная последовательность"),
        .montageSequenceDescription =
            QStringLiteral("Откроется в вашей программе монтажа с исходными медиа и нарезкой по сценарию."),
        .storyLabel = QStringLiteral("Сценарий"),
        .fragments = QStringLiteral("фрагм."),
        .selectSoftware = QStringLiteral("Выберите программу монтажа"),
        .selectSoftwareDescription = QStringLiteral("Создаёт монтажный таймлайн с исходными медиа."),
        .loadingSettings = QStringLiteral("Загружаем настройки экспорта…"),
        .editingSoftware = QStringLiteral("Программа монтажа"),
        .readyToExport = QStringLiteral("Готово к экспорту"),
        .segments = QStringLiteral("Сегменты"),
        .format = QStringLiteral("Формат"),
        .frameRate = QStringLiteral("Частота кадров"),
        .headTailBuffer = QStringLiteral("Запас по краям"),
        .autoDetected = QStringLiteral("FPS определён автоматически"),
        .off = QStringLiteral("Выкл"),
        .secondsShort = QStringLiteral("с"),
        .additionalFiles = QStringLiteral("Дополнительные файлы"),
        .captionLanguage = QStringLiteral("Язык субтитров"),
        .copyAllTimecodes = QStringLiteral("Копировать все таймкоды"),
        .copied = QStringLiteral("Скопировано"),
        .speaker = QStringLiteral("Спикер"),
        .text = QStringLiteral("Текст"),
        .durationLabel = QStringLiteral("Длительность"),
        .copyTimecode = QStringLiteral("Копировать таймкод"),
        .timecodeIn = QStringLiteral("ВХОД  "),
        .timecodeOut = QStringLiteral("ВЫХОД "),
        .noSegments = QStringLiteral("Нет сегментов"),
        .timecodesLoading = QStringLiteral("Загружаем таймкоды…"),
        .timecodesUnavailable = QStringLiteral("Таймкоды временно недоступны."),
        .downloadXML = QStringLiteral("Скачать XML"),
        .downloadFCPXML = QStringLiteral("Скачать FCPXML"),
        .uploadXMLFirst = QStringLiteral("Сначала загрузите XML"),
        .createStoryFirst = QStringLiteral("Сначала создайте сценарий"),
        .unavailable = QStringLiteral("Экспорт недоступен"),
        .timelineReconnectRequired = QStringLiteral(
            "Переподключите точный таймлайн на этом компьютере, чтобы экспортировать с локальными медиа."),
        .reconnectTimeline = QStringLiteral("Переподключить таймлайн…"),
        .capabilityUnavailable = QStringLiteral("Экспорт недоступен в этой сборке: сервис пока не может "
                                                "безопасно связать его с текущим таймлайном."),
        .targetUnavailable = QStringLiteral(
            "Экспорт в Premiere Pro и DaVinci Resolve ждёт серверного контракта, который привязывает XMEML к "
            "этому точному таймлайну. Tavlin не станет экспортировать XML другого проекта."),
        .safeLocalMedia = QStringLiteral(
            "Исходные медиа остаются на этом компьютере; используется только очищенный контракт таймлайна."),
        .creating = QStringLiteral("Создаём монтажную последовательность…"),
        .cancel = QStringLiteral("Отмена"),
        .retry = QStringLiteral("Повторить"),
        .failed = QStringLiteral("Не удалось создать монтажную последовательность."),
        .deliveryReady = QStringLiteral("Таймлайн для {target} готов."),
        .deliverySaveAndOpen = QStringLiteral("Сохранить и открыть в {target}…"),
        .deliverySaved = QStringLiteral("Таймлайн для {target} сохранён. Откройте его из выбранной папки."),
        .deliverySavedAndOpened = QStringLiteral("Таймлайн сохранён и открыт в {target}."),
        .deliverySaveFailed = QStringLiteral("Не удалось сохранить таймлайн для {target}."),
        .additionalSaved = QStringLiteral("Дополнительный файл сохранён."),
        .additionalSavedAndOpened = QStringLiteral("Дополнительный файл сохранён и открыт."),
        .additionalDownloadFailed = QStringLiteral("Не удалось загрузить дополнительный файл."),
        .additionalWriteFailed =
            QStringLiteral("Файл загружен, но сохранить его на этом компьютере не удалось."),
        .deliveryDiskFull = QStringLiteral("Не удалось сохранить таймлайн для {target}: на диске нет "
                                           "места. Освободите место и повторите попытку."),
        .additionalDiskFull =
            QStringLiteral("Файл загружен, но сохранить его не удалось: на диске нет места."),
        .deliveryFileTooLarge =
            QStringLiteral("Не удалось сохранить таймлайн для {target}: он больше, чем позволяет "
                           "ограничение размера файла, с которым запущен Tavlin (ulimit -f). Увеличьте "
                           "ограничение и повторите попытку."),
        .additionalFileTooLarge =
            QStringLiteral("Файл загружен, но сохранить его не удалось: он больше, чем позволяет "
                           "ограничение размера файла, с которым запущен Tavlin (ulimit -f)."),
        .deliveryFolderNotWritable =
            QStringLiteral("Не удалось сохранить таймлайн для {target}: в эту папку нельзя записывать. "
                           "Выберите другую папку."),
        .additionalUnsuitableDestination = QStringLiteral(
            "Файл загружен, но сохранить его туда не удалось: выберите имя файла с расширением этого "
            "экспорта."),
        .additionalFolderNotWritable = QStringLiteral(
            "Файл загружен, но сохранить его не удалось: в эту папку нельзя записывать. Выберите другую "
            "папку."),
        .additionalNameTooLong = QStringLiteral(
            "Файл загружен, но сохранить его не удалось: имя файла слишком длинное. Выберите имя короче."),
    };
}

} // namespace tavlin
