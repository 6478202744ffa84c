/*
 * Turns connector states, messages and versions into the English or Russian text that the user
 * reads. The functions keep no state and can be called in any order; the one shared object is a
 * constant message table, built on first use. Fixed texts are chosen here by locale, while longer
 * messages arrive in English and are looked up in that table. Input that no branch recognises
 * yields a fallback: the message itself, the awaiting text or an empty string. The version warning
 * first asks panelVersionWarning() which case applies and only then words it.
 */
#include "ui/settings/ConnectorSheetTexts.h"

#include <QHash>

namespace tavlin {

namespace {

// Holds the Russian rows, keyed by the complete English sentence. The key is the text itself, so
// changing one character of an English message where it is produced, even a full stop, detaches
// its row and the message shows in English again. Change both places together.
const QHash<QString, QString> &russianMessages()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe. Adjacent literals are joined by the compiler, so a key split over two lines is
    // one string, and the space at the end of a piece is part of the key. Two rows with the same
    // English text would leave just the later one.
    static const QHash<QString, QString> table{
        {QStringLiteral("Could not verify the bundled Final Cut companion signature. Download Tavlin again."),
         QStringLiteral("Не удалось проверить подпись помощника Final Cut внутри Tavlin. Загрузите сборку "
                        "повторно.")},
        {QStringLiteral("Could not verify the installed Final Cut companion signature. Its replacement was "
                        "stopped."),
         QStringLiteral(
             "Не удалось проверить подпись уже установленного помощника Final Cut. Замена остановлена.")},
        {QStringLiteral("Could not copy the Final Cut companion to your applications folder. Check available "
                        "space and folder permissions."),
         QStringLiteral("Не удалось скопировать помощник Final Cut в папку приложений вашего пользователя. "
                        "Проверьте свободное место и права на папку.")},
        {QStringLiteral(
             "The Final Cut companion was installed, but the system could not open it. Open Tavlin Final "
             "Cut Connector from your applications menu."),
         QStringLiteral("Помощник установлен, но система не смогла его открыть. Откройте Tavlin Final Cut "
                        "Connector из меню приложений.")},
        {QStringLiteral("The shared container is unavailable. Open the signed Tavlin build."),
         QStringLiteral("Не удалось открыть общий контейнер. Используйте подписанную сборку Tavlin.")},
        {QStringLiteral("The connector request is invalid, expired, or belongs to another connection."),
         QStringLiteral("Запрос устарел или относится к другому подключению. Отправьте таймлайн ещё раз.")},
        {QStringLiteral("The connector file could not be verified. Send the timeline again from the editor."),
         QStringLiteral("Не удалось проверить файл. Отправьте таймлайн из редактора повторно.")},
        {QStringLiteral("This folder belongs to another connector. Choose its original folder or an empty "
                        "folder."),
         QStringLiteral(
             "Сохранённое подключение относится к другому коннектору. Подключите редактор заново.")},
        {QStringLiteral(
             "This request has already been accepted. Send a new request from the editor to repeat "
             "the operation."),
         QStringLiteral("Этот таймлайн уже принят. Для повтора отправьте его из редактора ещё раз.")},
        {QStringLiteral("Receive this project's current XML through its editor connector before returning a "
                        "timeline."),
         QStringLiteral("Сначала примите исходный таймлайн этого проекта через панель редактора.")},
        {QStringLiteral("The editor or its required integration SDK is unavailable."),
         QStringLiteral("Редактор или необходимый SDK недоступен. Проверьте указанную версию.")},
        {QStringLiteral("The connector package is missing or damaged. Download Tavlin again."),
         QStringLiteral("Пакет коннектора отсутствует или повреждён. Загрузите Tavlin повторно.")},
        {QStringLiteral("The existing connector cannot be safely replaced."),
         QStringLiteral("Не удалось заменить установленный коннектор. Проверьте его установку.")},
        {QStringLiteral("Installation did not complete. Retry the installation and follow the editor's "
                        "instructions."),
         QStringLiteral("Установка не завершена. Повторите её и выполните инструкции редактора.")},
        {QStringLiteral(
             "The connector connection could not be read. Reopen the editor panel or reinstall its "
             "connector."),
         QStringLiteral(
             "Не удалось восстановить связь. Откройте панель редактора повторно или переустановите "
             "коннектор.")},
        {QStringLiteral(
             "XML was not accepted by the selected project. Send it again from the editor to retry."),
         QStringLiteral("Проект не принял XML. Для повтора отправьте таймлайн из редактора ещё раз.")},
        {QStringLiteral("This timeline is already imported. Find it in the original editor project."),
         QStringLiteral("Этот таймлайн уже импортирован. Откройте его в исходном проекте редактора.")},
        {QStringLiteral("This timeline already has a pending delivery. Check its result in the editor before "
                        "sending again."),
         QStringLiteral("Этот таймлайн уже ожидает подтверждения. Проверьте результат в редакторе перед "
                        "повторной отправкой.")},
        {QStringLiteral(
             "Delivery expired without import confirmation. Check the editor first; if needed, save "
             "the XML and import it manually."),
         QStringLiteral("Срок передачи истёк без подтверждения импорта. Сначала проверьте редактор; при "
                        "необходимости сохраните XML и импортируйте его вручную.")},
        {QStringLiteral("Timeline ready. Drag it from the Tavlin panel into Final Cut."),
         QStringLiteral("Таймлайн готов. Перетащите его из панели Tavlin в Final Cut.")},
        {QStringLiteral(
             "Timeline sent. Keep the Tavlin panel open in your editor to receive it automatically."),
         QStringLiteral("Таймлайн передан. Оставьте панель Tavlin в редакторе открытой для автоматического "
                        "получения.")},
    };
    // The reference stays valid until the program's static objects are destroyed, so callers
    // needn't copy the table.
    return table;
}

} // namespace

// Takes no locale, as the product names aren't translated. The switch has no default, which lets a
// compiler that checks enum switches point out a new host without a name.
QString editorDisplayName(LocalConnectorHost host)
{
    switch (host) {
    case LocalConnectorHost::premiere:
        return QStringLiteral("Adobe Premiere Pro");
    case LocalConnectorHost::resolve:
        return QStringLiteral("DaVinci Resolve");
    case LocalConnectorHost::finalCut:
        return QStringLiteral("Final Cut Pro");
    }
    // Reached only by a value outside the three cases above; the caller then gets a null string,
    // not a placeholder name.
    return {};
}

// The lookup is exact and case-sensitive, and it doesn't trim. "The existing connector cannot be
// safely replaced." finds its Russian row, but the same sentence without the full stop comes back
// in English. Text built at run time, for example with a file name in it, can't match a fixed row.
QString translatedMessage(TavlinPresentationLocale locale, const QString &message)
{
    // Tests for Russian and not for English, so a further locale would show the English text until
    // it gets a table of its own. The table isn't even built until a Russian text is asked for.
    if (locale != TavlinPresentationLocale::ru)
        return message;
    // The message is passed twice: as the key, and as the default returned when there is no row.
    // Without the second argument an unlisted message would become an empty string and the user
    // would see nothing.
    return russianMessages().value(message, message);
}

// Compares the state text case by case, so "imported" gives "Imported", while "Imported" with a
// capital matches nothing and gives "Awaiting import confirmation".
QString receiptStateText(TavlinPresentationLocale locale, const std::optional<QString> &state)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    // An absent state becomes an empty string, which equals none of the names below and so ends at
    // the last return. This spares a separate branch for the missing receipt.
    const QString text = state.value_or(QString());
    if (text == u"imported")
        return ru ? QStringLiteral("Импортировано") : QStringLiteral("Imported");
    if (text == u"importing")
        return ru ? QStringLiteral("Импортируется") : QStringLiteral("Importing");
    // The wording names Final Cut whatever the editor, since the function receives only the state
    // and not the host.
    if (text == u"needsUserAction")
        return ru ? QStringLiteral("Готово к переносу в Final Cut")
                  : QStringLiteral("Ready to drag into Final Cut");
    if (text == u"failed")
        return ru ? QStringLiteral("Ошибка импорта") : QStringLiteral("Import failed");
    // This is the literal state "unknown", not the fallback for unrecognised text. It asks the
    // user to look in the editor, whereas an unlisted state such as "queued" falls through to the
    // awaiting text below.
    if (text == u"unknown")
        return ru ? QStringLiteral("Проверьте результат в редакторе")
                  : QStringLiteral("Check the editor result");
    return ru ? QStringLiteral("Ожидает подтверждения импорта")
              : QStringLiteral("Awaiting import confirmation");
}

// Maps one status to one fixed phrase, with no editor name or version in it. A new status needs
// both languages here, or it falls out of the switch and the line is empty.
QString hostStatusText(TavlinPresentationLocale locale, LocalConnectorHostStatus status)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    switch (status) {
    case LocalConnectorHostStatus::editorMissing:
        return ru ? QStringLiteral("Редактор не найден") : QStringLiteral("Editor not found");
    case LocalConnectorHostStatus::requirementUnmet:
        return ru ? QStringLiteral("Требуется совместимая версия")
                  : QStringLiteral("Compatible version required");
    case LocalConnectorHostStatus::notInstalled:
        return ru ? QStringLiteral("Коннектор не установлен") : QStringLiteral("Connector not installed");
    case LocalConnectorHostStatus::waitingForPanel:
        return ru ? QStringLiteral("Ожидаем панель редактора")
                  : QStringLiteral("Waiting for the editor panel");
    case LocalConnectorHostStatus::panelConnected:
        return ru ? QStringLiteral("Панель на связи") : QStringLiteral("Panel connected");
    case LocalConnectorHostStatus::panelNeedsTimeline:
        return ru ? QStringLiteral("Панель на связи \u00b7 выберите таймлайн")
                  : QStringLiteral("Panel connected \u00b7 select a timeline");
    case LocalConnectorHostStatus::panelStale:
        return ru ? QStringLiteral("Панель перестала отвечать") : QStringLiteral("Panel stopped responding");
    case LocalConnectorHostStatus::connectionFailed:
        return ru ? QStringLiteral("Не удалось установить связь")
                  : QStringLiteral("Could not establish the connection");
    }
    // Keeps the function defined for a value that has no case above.
    return {};
}

// Only the wording is decided here; whether there is a warning, and which, comes from
// panelVersionWarning(). An empty optional means that there is no warning, which differs from a
// warning with empty text.
std::optional<QString> panelVersionWarningText(TavlinPresentationLocale locale,
                                               const LocalConnectorVersionEvidence &evidence)
{
    const std::optional<LocalConnectorVersionWarning> warning = panelVersionWarning(evidence);
    if (!warning)
        return std::nullopt;
    const bool ru = locale == TavlinPresentationLocale::ru;
    // Both versions are present for every warning but the one that cannot compare them.
    const QString panel = evidence.comparedPanelVersion().value_or(QString());
    // The fallback to an empty string avoids reading an absent optional. The branch for versions
    // that can't be compared uses neither string, so a missing version leaves no gap in its
    // sentence.
    const QString packaged = evidence.packagedVersion.value_or(QString());
    switch (*warning) {
    case LocalConnectorVersionWarning::notComparable:
        return ru ? QStringLiteral("Не удалось сравнить версию работающей панели с пакетом Tavlin. "
                                   "Переустановка недоступна; обновите Tavlin.")
                  : QStringLiteral("The running panel version could not be compared with the Tavlin package. "
                                   "Reinstall is unavailable; update Tavlin.");
    // With a panel at 1.4.0 and a package at 1.3.0, the English sentence reads "The last verified
    // panel version is 1.4.0, but this Tavlin contains the older 1.3.0." and then advises opening
    // a newer Tavlin.
    case LocalConnectorVersionWarning::packagedOlder:
        return ru ? QStringLiteral("Последняя подтверждённая версия панели: ") + panel +
                        QStringLiteral(", а эта Tavlin содержит старую ") + packaged +
                        QStringLiteral(". Для переустановки откройте более новую Tavlin.")
                  : QStringLiteral("The last verified panel version is ") + panel +
                        QStringLiteral(", but this Tavlin contains the older ") + packaged +
                        QStringLiteral(". Open a newer Tavlin to reinstall the panel.");
    // Leaves the switch for the shared return below, which also serves as the text for a warning
    // value without a case.
    case LocalConnectorVersionWarning::differs:
        break;
    }
    // Names only the packaged version, the one a reinstall would bring: with 1.5.0 packaged, the
    // text ends in "Reinstall will offer 1.5.0."
    return ru ? QStringLiteral("Версии панели различаются. Переустановка предложит ") + packaged + u'.'
              : QStringLiteral("The panel versions differ. Reinstall will offer ") + packaged + u'.';
}

// Each version falls back on its own, so a live 1.4.0 with no packaged version gives "Panel
// version: 1.4.0 · Bundled with Tavlin: not confirmed". A version that is present but empty isn't
// replaced and leaves a blank.
QString panelVersionLine(TavlinPresentationLocale locale, const std::optional<QString> &livePanelVersion,
                         const std::optional<QString> &packagedVersion)
{
    if (locale == TavlinPresentationLocale::ru) {
        // One phrase serves both places because each refers to the version, a feminine noun in
        // Russian; rewording either label may need a different ending here.
        const QString missing = QStringLiteral("не подтверждена");
        return QStringLiteral("Версия панели: ") + livePanelVersion.value_or(missing) +
               QStringLiteral(" \u00b7 В этой Tavlin: ") + packagedVersion.value_or(missing);
    }
    const QString missing = QStringLiteral("not confirmed");
    return QStringLiteral("Panel version: ") + livePanelVersion.value_or(missing) +
           QStringLiteral(" \u00b7 Bundled with Tavlin: ") + packagedVersion.value_or(missing);
}

} // namespace tavlin
