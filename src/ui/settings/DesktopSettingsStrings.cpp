/*
 * Fills a set of user-facing texts in one of two languages while the object is being constructed.
 * The constructor picks a filler by locale, and both fillers assign the same fields of the object
 * they are handed, so the strings are complete once construction ends. Sentences that name the
 * support address are put together from a lead and the shared contact constant; the others are
 * fixed literals. The fillers keep no state, so switching language means building a new object.
 */
#include "ui/settings/DesktopSettingsStrings.h"

#include "ui/settings/DesktopSupportContacts.h"

namespace tavlin {

namespace {

// "<lead> <support address>."
QString endingWithSupportAddress(const QString &lead)
{
    // Adds both the space and the full stop, so a lead carries neither: the lead "Write to" gives
    // "Write to <address>.", while a lead with its own trailing space would show two. The Latin-1
    // constant is widened to a QString before joining.
    return lead + u' ' + QString(supportEmailAddress) + u'.';
}

// Must assign the same fields as fillRussian(). A QString starts out empty, so a field left out of
// one filler still compiles and shows as blank text in that language only.
void fillEnglish(DesktopSettingsStrings &s)
{
    s.desktopPreferencesTitle = QStringLiteral("Desktop preferences");
    s.desktopPreferencesDescription = QStringLiteral("Local preferences for the Tavlin desktop app only.");
    s.connectorsTitle = QStringLiteral("Editor status");
    // The adjacent literals are joined at compile time with nothing between them, so the space
    // after "Tavlin" at the end of the first piece is what separates it from "does".
    s.connectorsDescription = QStringLiteral(
        "Detect installed supported editors and review import guidance. This check is read-only; Tavlin "
        "does not install or connect anything.");
    s.connectEditor = QStringLiteral("Connect an editor");
    s.connectEditorTitle = QStringLiteral("Editor status");
    s.applicationNotInstalled = QStringLiteral("App not installed");
    s.connectorNotInstalled = QStringLiteral("App installed · connector absent");
    s.connectorInstalled = QStringLiteral("Connector installed");
    s.connectorUnknown = QStringLiteral("App installed · connector status unknown");
    s.connectorInstallUnavailable = QStringLiteral("Install unavailable");
    s.connectorInstructions = QStringLiteral(
        "Automatic installation is unavailable until Tavlin ships a reviewed, version-pinned connector "
        "artifact. No files were changed.");
    // The first step takes place in Tavlin's Export, the second in the editor's own menu, so the
    // path after "choose" has to match the editor's labels.
    s.finalCutGuidance = QStringLiteral(
        "Save Final Cut Pro FCPXML in Export, then choose File › Import › XML in Final Cut Pro.");
    s.premiereGuidance =
        QStringLiteral("Save Premiere Pro XML in Export, then choose File › Import in Premiere Pro.");
    s.resolveGuidance =
        QStringLiteral("Save DaVinci Resolve XML in Export, then choose File › Import Timeline "
                       "› Import AAF, EDL, XML in DaVinci Resolve.");
    s.refresh = QStringLiteral("Refresh");
    s.close = QStringLiteral("Close");
    s.aboutTitle = QStringLiteral("About");
    s.updateUnavailable = QStringLiteral("Update checks are unavailable in this build.");
    s.updateChecking = QStringLiteral("Checking for updates…");
    s.updateLatest = QStringLiteral("This signed version is current.");
    s.updateAvailable = QStringLiteral("A signed update is available.");
    // Speaks of a manifest that could not be verified, not of an update being absent; updateLatest
    // covers that case.
    s.updateFailed = QStringLiteral("The signed update manifest could not be verified.");
    s.checkForUpdates = QStringLiteral("Check for updates");
    s.reportProblem = QStringLiteral("Send diagnostics");
    s.reportTitle = QStringLiteral("Send diagnostics");
    // The lead stops at "to" because the helper appends the address and the full stop.
    s.reportDescription =
        endingWithSupportAddress(QStringLiteral("Review exactly what will be placed in an email draft to"));
    s.reportDescriptionPlaceholder = QStringLiteral("Optional description");
    s.reportChannelEmail = QStringLiteral("Email");
    s.reportChannelTelegram = QStringLiteral("Telegram");
    s.reportDisclosure = QStringLiteral("Included diagnostic data");
    s.reportIncludesApp = QStringLiteral("App name and version");
    s.reportIncludesConnectors = QStringLiteral("Connector states");
    s.reportIncludesAudioLoop = QStringLiteral("Limited, sanitized audio-upload state");
    s.reportIncludesTimeline = QStringLiteral("Include sanitized open-project status");
    // A promise to the user about the report's content: widening what the report gathers means
    // checking this list, and its Russian counterpart, first.
    s.reportExcludesPrivateData = QStringLiteral(
        "Never included: footage, media, transcripts, tokens, cookies, keyring data, bookmarks, environment "
        "variables, or absolute paths.");
    s.reportByteCount = QStringLiteral("Prepared diagnostic size");
    // Gives the address in plain text, so a user whose email app did not open can still write by
    // hand.
    s.reportSendUnavailable = endingWithSupportAddress(
        QStringLiteral("The email app could not be opened. Copy the report and email"));
    s.cancel = QStringLiteral("Cancel");
    s.send = QStringLiteral("Send");
}

// Russian counterpart of fillEnglish(), in the same field order so that the two can be compared
// side by side. The Cyrillic text sits in the literals as it is, so the file has to stay in UTF-8.
void fillRussian(DesktopSettingsStrings &s)
{
    s.desktopPreferencesTitle = QStringLiteral("Настройки приложения");
    s.desktopPreferencesDescription =
        QStringLiteral("Локальные настройки только для настольного приложения Tavlin.");
    s.connectorsTitle = QStringLiteral("Статус видеоредакторов");
    s.connectorsDescription = QStringLiteral(
        "Проверка установленных поддерживаемых редакторов и инструкций по импорту. Только чтение: Tavlin "
        "ничего не устанавливает и не подключает.");
    s.connectEditor = QStringLiteral("Подключить видеоредактор");
    s.connectEditorTitle = QStringLiteral("Статус видеоредакторов");
    s.applicationNotInstalled = QStringLiteral("Приложение не установлено");
    s.connectorNotInstalled = QStringLiteral("Приложение установлено · коннектор отсутствует");
    s.connectorInstalled = QStringLiteral("Коннектор установлен");
    s.connectorUnknown = QStringLiteral("Приложение установлено · статус коннектора неизвестен");
    s.connectorInstallUnavailable = QStringLiteral("Установка недоступна");
    s.connectorInstructions = QStringLiteral(
        "Автоустановка недоступна, пока Tavlin не поставляет проверенный коннектор с закреплённой версией. "
        "Файлы не изменялись.");
    // The menu path stays in English here and in the two texts below, while the sentence around it
    // is translated.
    s.finalCutGuidance = QStringLiteral("Сохраните FCPXML для Final Cut Pro на этапе экспорта, затем "
                                        "выберите File › Import › XML в Final Cut "
                                        "Pro.");
    s.premiereGuidance = QStringLiteral(
        "Сохраните XML для Premiere Pro на этапе экспорта, затем выберите File › Import в Premiere Pro.");
    s.resolveGuidance = QStringLiteral(
        "Сохраните XML для DaVinci Resolve на этапе экспорта, затем выберите File › Import Timeline › Import "
        "AAF, EDL, XML в DaVinci Resolve.");
    s.refresh = QStringLiteral("Обновить");
    s.close = QStringLiteral("Закрыть");
    s.aboutTitle = QStringLiteral("О приложении");
    s.updateUnavailable = QStringLiteral("Проверка обновлений недоступна в этой сборке.");
    s.updateChecking = QStringLiteral("Проверяем обновления…");
    s.updateLatest = QStringLiteral("Эта подписанная версия актуальна.");
    s.updateAvailable = QStringLiteral("Доступно подписанное обновление.");
    s.updateFailed = QStringLiteral("Не удалось проверить подписанный манифест обновления.");
    s.checkForUpdates = QStringLiteral("Проверить обновления");
    s.reportProblem = QStringLiteral("Отправить диагностику");
    s.reportTitle = QStringLiteral("Отправить диагностику");
    s.reportDescription = endingWithSupportAddress(
        QStringLiteral("Проверьте точный состав: он будет добавлен в черновик письма для"));
    s.reportDescriptionPlaceholder = QStringLiteral("Необязательное описание");
    s.reportChannelEmail = QStringLiteral("Email");
    s.reportChannelTelegram = QStringLiteral("Telegram");
    s.reportDisclosure = QStringLiteral("Диагностические данные в отчёте");
    s.reportIncludesApp = QStringLiteral("Название и версия приложения");
    s.reportIncludesConnectors = QStringLiteral("Статусы коннекторов");
    s.reportIncludesAudioLoop = QStringLiteral("Ограниченный и очищенный статус загрузки аудио");
    s.reportIncludesTimeline = QStringLiteral("Добавить очищенный статус открытого проекта");
    s.reportExcludesPrivateData = QStringLiteral("Никогда не добавляются: видео, медиа, транскрипты, токены, "
                                                 "cookies, связка ключей, закладки, переменные "
                                                 "окружения и абсолютные пути.");
    s.reportByteCount = QStringLiteral("Размер подготовленной диагностики");
    s.reportSendUnavailable = endingWithSupportAddress(
        QStringLiteral("Не удалось открыть почтовое приложение. Скопируйте отчёт и напишите на"));
    s.cancel = QStringLiteral("Отмена");
    s.send = QStringLiteral("Отправить");
}

} // namespace

DesktopSettingsStrings::DesktopSettingsStrings(TavlinPresentationLocale locale)
{
    // Only ru is tested, so a locale added later gets English until it has a branch and a filler
    // of its own.
    if (locale == TavlinPresentationLocale::ru)
        fillRussian(*this);
    else
        fillEnglish(*this);
}

} // namespace tavlin
