/*
 * Builds the connector sheet's fixed texts once per language and hands out shared, read-only
 * objects. Two private builders each fill a local object field by field and return it; the lookup
 * function keeps both results in static objects and picks one by locale. Callers get a reference
 * to those objects, so no text is built again after the first call, and a change of meaning has to
 * be made in both builders.
 */
#include "ui/settings/LocalConnectorWorkspaceViewCatalog.h"

namespace tavlin {

namespace {

// Assigns the same fields as russian(). Nothing checks that they match: a field left out here
// stays an empty QString and is blank in English only.
LocalConnectorWorkspaceViewCatalog english()
{
    LocalConnectorWorkspaceViewCatalog c;
    c.title = QStringLiteral("Connect your editor");
    c.subtitle = QStringLiteral("Send a timeline from your editor and return the finished story.");
    c.refresh = QStringLiteral("Refresh");
    c.otherEditors = QStringLiteral("Other editors");
    c.editorDelivery = QStringLiteral("Editor delivery");
    c.footerNote = QStringLiteral("Local exchange \u00b7 video stays on your disk");
    c.done = QStringLiteral("Done");
    c.install = QStringLiteral("Install");
    c.reinstall = QStringLiteral("Reinstall");
    c.manualRoute = QStringLiteral("You can still exchange XML manually through Materials and Send to Edit.");
    c.notFound = QStringLiteral("Not found on this computer");
    // One string holds the three steps, numbers included. Each literal but the last ends in \n;
    // without it two steps would run together on one line.
    c.premiereSteps =
        QStringLiteral("1. Confirm installation in Creative Cloud.\n"
                       "2. In Premiere open Window \u2192 UXP Plugins \u2192 Tavlin.\n"
                       "3. Send the active timeline; leave the panel open to receive your edit.");
    c.resolveSteps = QStringLiteral("1. Install the panel and restart Resolve.\n"
                                    "2. Open Workspace \u2192 Workflow Integrations \u2192 Tavlin.\n"
                                    "3. Send a timeline; the finished edit returns to its original project.");
    c.finalCutSteps = QStringLiteral(
        "1. Install the Tavlin companion. You can close its helper window.\n"
        "2. In Final Cut Pro, choose Window \u2192 Extensions \u2192 Tavlin.\n"
        "3. Drag a browser project into the panel. Drag the finished story back into your library.");
    // This text and the next two are alternatives: statusDetail() picks panelStale for that
    // status, and for waitingForPanel either completeInCreativeCloud (Premiere with a requested
    // installation) or openPanel.
    c.panelStale = QStringLiteral("Open the Tavlin panel in your editor. This status updates automatically.");
    c.completeInCreativeCloud =
        QStringLiteral("Complete installation in Creative Cloud, then open the Tavlin panel in Premiere.");
    c.openPanel = QStringLiteral("Editor found. Open its Tavlin panel to verify the connection.");
    c.timelineReceived = QStringLiteral("Timeline received");
    c.dismiss = QStringLiteral("Dismiss");
    c.dismissHelp = QStringLiteral("Remove from inbox. The editor project stays unchanged.");
    c.createExplanation = QStringLiteral("Create a separate Tavlin project for this timeline.");
    c.createProject = QStringLiteral("Create a new project");
    c.useExisting = QStringLiteral("Use an existing project\u2026");
    c.receivingProject = QStringLiteral("Tavlin project");
    c.chooseProject = QStringLiteral("Choose a project");
    // Keeps two replacements apart: choosing the project replaces its local timeline, while the
    // cloud XML is left for a second confirmation.
    c.replacementNote =
        QStringLiteral("This XML becomes the selected project's local timeline. Timelines are not "
                       "merged. Replacing its cloud XML requires separate confirmation.");
    c.useTimeline = QStringLiteral("Use this timeline");
    c.afterAdding = QStringLiteral("After adding the timeline, prepare audio and start transcription.");
    // Describes a property of the build, not a user mistake, so it points to another build instead
    // of a step to try in the sheet.
    c.noSharedFolder = QStringLiteral(
        "This Tavlin build has no developer team identifier, so it has no folder to share with the Final Cut "
        "Pro panel and the connector cannot connect. Use a Tavlin build made with a team identifier.");
    return c;
}

// Russian counterpart of english(), with the fields in the same order for comparing them. Cyrillic
// is written directly and only a few symbols are escaped, so the file has to be read as UTF-8.
LocalConnectorWorkspaceViewCatalog russian()
{
    LocalConnectorWorkspaceViewCatalog c;
    c.title = QStringLiteral("Подключить видеоредактор");
    c.subtitle = QStringLiteral("Отправляйте таймлайн из редактора и возвращайте готовый сценарий.");
    c.refresh = QStringLiteral("Обновить");
    c.otherEditors = QStringLiteral("Другие редакторы");
    c.editorDelivery = QStringLiteral("Передача в редактор");
    c.footerNote = QStringLiteral("Обмен на этом компьютере \u00b7 видео остаётся на диске");
    c.done = QStringLiteral("Готово");
    c.install = QStringLiteral("Установить");
    c.reinstall = QStringLiteral("Переустановить");
    c.manualRoute = QStringLiteral("Пока можно передать XML вручную через «Материалы» и «В монтаж».");
    c.notFound = QStringLiteral("Не найден на этом компьютере");
    c.premiereSteps =
        QStringLiteral("1. Подтвердите установку в Creative Cloud.\n"
                       "2. В Premiere откройте Window \u2192 UXP Plugins \u2192 Tavlin.\n"
                       "3. Отправьте активный таймлайн; для возврата оставьте панель открытой.");
    c.resolveSteps = QStringLiteral("1. Установите панель и перезапустите Resolve.\n"
                                    "2. Откройте Workspace \u2192 Workflow Integrations \u2192 Tavlin.\n"
                                    "3. Отправьте таймлайн; готовая версия вернётся в исходный проект.");
    // The menu path stays in English as in the other steps, but here the Russian menu names follow
    // in brackets.
    c.finalCutSteps = QStringLiteral(
        "1. Установите помощник Tavlin. Его окно можно закрыть.\n"
        "2. В Final Cut Pro выберите Window \u2192 Extensions \u2192 Tavlin (Окно \u2192 Расширения).\n"
        "3. Перетащите проект из браузера в панель. Готовый сценарий перетащите обратно в библиотеку.");
    c.panelStale = QStringLiteral("Откройте панель Tavlin в редакторе. Статус обновится автоматически.");
    c.completeInCreativeCloud =
        QStringLiteral("Завершите установку в Creative Cloud и откройте панель Tavlin в Premiere.");
    c.openPanel = QStringLiteral("Редактор найден. Откройте в нём панель Tavlin для проверки связи.");
    c.timelineReceived = QStringLiteral("Получен таймлайн");
    c.dismiss = QStringLiteral("Отменить");
    c.dismissHelp = QStringLiteral("Убрать из очереди. Проект в редакторе останется без изменений.");
    c.createExplanation = QStringLiteral("Создайте отдельный проект Tavlin для этого таймлайна.");
    c.createProject = QStringLiteral("Создать новый проект");
    c.useExisting = QStringLiteral("В существующий проект\u2026");
    c.receivingProject = QStringLiteral("Проект Tavlin");
    c.chooseProject = QStringLiteral("Выберите проект");
    c.replacementNote =
        QStringLiteral("Этот XML станет локальным таймлайном выбранного проекта. Таймлайны не "
                       "объединяются. Замена облачного XML подтверждается отдельно.");
    c.useTimeline = QStringLiteral("Использовать этот таймлайн");
    c.afterAdding = QStringLiteral("После добавления подготовьте аудио и запустите распознавание речи.");
    c.noSharedFolder = QStringLiteral(
        "У этой сборки Tavlin нет идентификатора команды разработчика, поэтому нет общей папки с панелью "
        "Final Cut Pro и коннектор не сможет подключиться. Используйте сборку Tavlin с идентификатором "
        "команды.");
    return c;
}

} // namespace

const LocalConnectorWorkspaceViewCatalog &
LocalConnectorWorkspaceViewCatalog::catalog(TavlinPresentationLocale locale)
{
    // Both languages are built on the first call, whichever is asked for. The language guarantees
    // a single initialisation even when first calls overlap, and the objects live until the
    // program ends, so callers can hold on to the reference.
    static const LocalConnectorWorkspaceViewCatalog en = english();
    static const LocalConnectorWorkspaceViewCatalog ru = russian();
    return locale == TavlinPresentationLocale::ru ? ru : en;
}

} // namespace tavlin
