/*
 * Pins down the English and Russian texts of the connector sheet: messages, receipt states, host
 * statuses, version warnings and the version line. Most tests are table-driven: a slot ending in
 * _data fills the rows, and the slot of the same name runs once for each row and asks for both
 * languages. English is the source language, so a message is looked up by its exact English text
 * and comes back unchanged when no row matches. Version texts depend on which of the live,
 * packaged and last verified versions are known, and the rows set these against each other.
 */
#include "ui/settings/ConnectorSheetTexts.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorInstallationError.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace connector_sheet_texts_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using L = TavlinPresentationLocale;
using Text = std::optional<QString>;

namespace {

// Builds the evidence in the field order live, packaged, last verified. All three have the same
// type, so swapped arguments would compile and quietly test another case. An empty Text means that
// the version is not known.
LocalConnectorVersionEvidence evidence(Text live, Text packaged, Text lastVerified)
{
    return {std::move(live), std::move(packaged), std::move(lastVerified)};
}

// Expected whenever a panel version is known but cannot be set against the packaged one, either
// because the package has no version or because the panel's is malformed. Kept here because two
// rows of the version table share it.
const QString notComparableText = u"The running panel version could not be compared with the Tavlin package. "
                                  u"Reinstall is unavailable; update Tavlin."_s;
const QString notComparableTextRu = u"Не удалось сравнить версию работающей панели с пакетом Tavlin. "
                                    u"Переустановка недоступна; обновите Tavlin."_s;

} // namespace

class ConnectorSheetTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs the English text that serves as the lookup key with its Russian counterpart.
    // The key must match to the last character, so rewording an English message means changing it
    // here, in the translation table and where it is produced. The Russian need not be literal:
    // row 13, for instance, adds advice to check the installation.
    void messages_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("1")
            << u"Could not verify the bundled Final Cut companion signature. Download Tavlin again."_s
            << u"Не удалось проверить подпись помощника Final Cut внутри Tavlin. Загрузите сборку повторно."_s;
        QTest::newRow("2")
            << u"Could not verify the installed Final Cut companion signature. Its replacement was stopped."_s
            << u"Не удалось проверить подпись уже установленного помощника Final Cut. Замена остановлена."_s;
        QTest::newRow("3")
            << u"Could not copy the Final Cut companion to your applications folder. Check available space and folder permissions."_s
            << u"Не удалось скопировать помощник Final Cut в папку приложений вашего пользователя. Проверьте свободное место и права на папку."_s;
        QTest::newRow("4")
            << u"The Final Cut companion was installed, but the system could not open it. Open Tavlin Final Cut Connector from your applications menu."_s
            << u"Помощник установлен, но система не смогла его открыть. Откройте Tavlin Final Cut Connector из меню приложений."_s;
        QTest::newRow("5") << u"The shared container is unavailable. Open the signed Tavlin build."_s
                           << u"Не удалось открыть общий контейнер. Используйте подписанную сборку Tavlin."_s;
        QTest::newRow("6")
            << u"The connector request is invalid, expired, or belongs to another connection."_s
            << u"Запрос устарел или относится к другому подключению. Отправьте таймлайн ещё раз."_s;
        QTest::newRow("7")
            << u"The connector file could not be verified. Send the timeline again from the editor."_s
            << u"Не удалось проверить файл. Отправьте таймлайн из редактора повторно."_s;
        QTest::newRow("8")
            << u"This folder belongs to another connector. Choose its original folder or an empty folder."_s
            << u"Сохранённое подключение относится к другому коннектору. Подключите редактор заново."_s;
        QTest::newRow("9")
            << u"This request has already been accepted. Send a new request from the editor to repeat the operation."_s
            << u"Этот таймлайн уже принят. Для повтора отправьте его из редактора ещё раз."_s;
        QTest::newRow("10")
            << u"Receive this project's current XML through its editor connector before returning a timeline."_s
            << u"Сначала примите исходный таймлайн этого проекта через панель редактора."_s;
        QTest::newRow("11") << u"The editor or its required integration SDK is unavailable."_s
                            << u"Редактор или необходимый SDK недоступен. Проверьте указанную версию."_s;
        QTest::newRow("12") << u"The connector package is missing or damaged. Download Tavlin again."_s
                            << u"Пакет коннектора отсутствует или повреждён. Загрузите Tavlin повторно."_s;
        QTest::newRow("13") << u"The existing connector cannot be safely replaced."_s
                            << u"Не удалось заменить установленный коннектор. Проверьте его установку."_s;
        QTest::newRow("14")
            << u"Installation did not complete. Retry the installation and follow the editor's instructions."_s
            << u"Установка не завершена. Повторите её и выполните инструкции редактора."_s;
        QTest::newRow("15")
            << u"The connector connection could not be read. Reopen the editor panel or reinstall its connector."_s
            << u"Не удалось восстановить связь. Откройте панель редактора повторно или переустановите коннектор."_s;
        QTest::newRow("16")
            << u"XML was not accepted by the selected project. Send it again from the editor to retry."_s
            << u"Проект не принял XML. Для повтора отправьте таймлайн из редактора ещё раз."_s;
        QTest::newRow("17")
            << u"This timeline is already imported. Find it in the original editor project."_s
            << u"Этот таймлайн уже импортирован. Откройте его в исходном проекте редактора."_s;
        QTest::newRow("18")
            << u"This timeline already has a pending delivery. Check its result in the editor before sending again."_s
            << u"Этот таймлайн уже ожидает подтверждения. Проверьте результат в редакторе перед повторной отправкой."_s;
        QTest::newRow("19")
            << u"Delivery expired without import confirmation. Check the editor first; if needed, save the XML and import it manually."_s
            << u"Срок передачи истёк без подтверждения импорта. Сначала проверьте редактор; при необходимости сохраните XML и импортируйте его вручную."_s;
        // The last two rows are progress notices rather than failures; they go through the same
        // lookup.
        QTest::newRow("20") << u"Timeline ready. Drag it from the Tavlin panel into Final Cut."_s
                            << u"Таймлайн готов. Перетащите его из панели Tavlin в Final Cut."_s;
        QTest::newRow("21")
            << u"Timeline sent. Keep the Tavlin panel open in your editor to receive it automatically."_s
            << u"Таймлайн передан. Оставьте панель Tavlin в редакторе открытой для автоматического получения."_s;
    }
    void messages()
    {
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(translatedMessage(L::ru, english), russian);
        // English needs no lookup, so the key itself comes back.
        QCOMPARE(translatedMessage(L::en, english), english);
        // Only the exact text finds its row: not another letter case, nor a missing or added character.
        QString changed = english;
        // Each key begins with a capital, so this really alters it: row 16 becomes "xML was not
        // accepted" and so on. A key that began with a small letter would stay equal, be
        // translated and fail the check. The copy detaches on writing, so english keeps its value
        // for the steps below.
        changed[0] = changed[0].toLower();
        QCOMPARE(translatedMessage(L::ru, changed), changed);
        // Drops the closing full stop, the smallest loss a sentence can suffer. A lookup by prefix
        // would still find the row and fail here.
        const QString shortened = english.chopped(1);
        QCOMPARE(translatedMessage(L::ru, shortened), shortened);
        // A trailing space is enough to miss, which shows that the lookup does not trim its input.
        QCOMPARE(translatedMessage(L::ru, english + u' '), english + u' ');
    }

    void otherTextsStayAsTheyAre()
    {
        // The key of row 12 with an exclamation mark in place of the final full stop.
        const QString changed = u"The connector package is missing or damaged. Download Tavlin again!"_s;
        QCOMPARE(translatedMessage(L::ru, changed), changed);
        // An empty message has no row either and stays empty, so a caller with nothing to report
        // gets no stray text.
        QCOMPARE(translatedMessage(L::ru, QString()), QString());
        const QString russian = u"Пакет коннектора отсутствует или повреждён. Загрузите Tavlin повторно."_s;
        // The lookup runs from English to Russian only: a Russian text is not turned back into
        // English.
        QCOMPARE(translatedMessage(L::en, russian), russian);
        // Text that is already Russian is not a key, so translating a message twice gives the same
        // result as translating it once.
        QCOMPARE(translatedMessage(L::ru, russian), russian);
    }

    // Every failure the exchange and the installer put into the workspace's message has a row.
    void everyConnectorFailureHasARussianText()
    {
        using E = LocalConnectorError;
        // A text without a row comes back unchanged, so a result that differs from the description
        // proves that a row exists; the wording itself is checked by messages(). The errors are
        // listed by hand, so a new one is covered only after it is added here. On failure the
        // English description is printed to show which row is absent.
        for (E error : {E::invalidRequest, E::invalidFile, E::wrongConnection, E::replay, E::noBinding})
            QVERIFY2(translatedMessage(L::ru, description(error)) != description(error),
                     qPrintable(description(error)));
        using I = LocalConnectorInstallationError;
        // The same check for installer failures, whose descriptions come from another overload of
        // description().
        for (I error : {I::unavailable, I::packageMissing, I::wrongBundle, I::failed, I::groupUnavailable,
                        I::companionSignatureFailed, I::installedCompanionSignatureFailed,
                        I::companionCopyFailed, I::companionLaunchFailed})
            QVERIFY2(translatedMessage(L::ru, description(error)) != description(error),
                     qPrintable(description(error)));
    }

    void receiptStates_data()
    {
        // The state is optional because a delivery may have no receipt yet. The cells must have
        // exactly the column's type, which is why the rows wrap their strings in std::optional.
        QTest::addColumn<std::optional<QString>>("state");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("imported") << std::optional(u"imported"_s) << u"Imported"_s << u"Импортировано"_s;
        QTest::newRow("importing") << std::optional(u"importing"_s) << u"Importing"_s << u"Импортируется"_s;
        QTest::newRow("needsUserAction")
            << std::optional(u"needsUserAction"_s) << u"Ready to drag into Final Cut"_s
            << u"Готово к переносу в Final Cut"_s;
        QTest::newRow("failed") << std::optional(u"failed"_s) << u"Import failed"_s << u"Ошибка импорта"_s;
        // The word "unknown" is a state of its own with its own advice. It is not the fallback for
        // words that are not recognised, which the last row covers.
        QTest::newRow("unknown") << std::optional(u"unknown"_s) << u"Check the editor result"_s
                                 << u"Проверьте результат в редакторе"_s;
        const QString awaiting = u"Awaiting import confirmation"_s;
        const QString awaitingRu = u"Ожидает подтверждения импорта"_s;
        // From here on each state falls back to the waiting text: no receipt, an empty word, a
        // known word in another letter case and a word outside the set. Nothing unrecognised is
        // shown as a success or a failure.
        QTest::newRow("no receipt") << std::optional<QString>() << awaiting << awaitingRu;
        // An optional that holds an empty string, as opposed to the row above, which holds
        // nothing.
        QTest::newRow("empty") << std::optional(QString()) << awaiting << awaitingRu;
        QTest::newRow("other case") << std::optional(u"Imported"_s) << awaiting << awaitingRu;
        QTest::newRow("unknown word") << std::optional(u"delivered"_s) << awaiting << awaitingRu;
    }
    void receiptStates()
    {
        QFETCH(std::optional<QString>, state);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(receiptStateText(L::en, state), english);
        QCOMPARE(receiptStateText(L::ru, state), russian);
    }

    void statusTexts_data()
    {
        QTest::addColumn<LocalConnectorHostStatus>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using enum LocalConnectorHostStatus;
        // The rows use the enumerators without their type name thanks to the using enum above.
        // Each status has a text of its own, so two statuses that were mixed up would show.
        QTest::newRow("editorMissing") << editorMissing << u"Editor not found"_s << u"Редактор не найден"_s;
        QTest::newRow("requirementUnmet")
            << requirementUnmet << u"Compatible version required"_s << u"Требуется совместимая версия"_s;
        QTest::newRow("notInstalled")
            << notInstalled << u"Connector not installed"_s << u"Коннектор не установлен"_s;
        QTest::newRow("waitingForPanel")
            << waitingForPanel << u"Waiting for the editor panel"_s << u"Ожидаем панель редактора"_s;
        QTest::newRow("panelConnected") << panelConnected << u"Panel connected"_s << u"Панель на связи"_s;
        // The panel is connected here as well, but the text adds what the user has to do next
        // after a middle dot, written as an escape in both languages.
        QTest::newRow("panelNeedsTimeline")
            << panelNeedsTimeline << u"Panel connected \u00b7 select a timeline"_s
            << u"Панель на связи \u00b7 выберите таймлайн"_s;
        QTest::newRow("panelStale") << panelStale << u"Panel stopped responding"_s
                                    << u"Панель перестала отвечать"_s;
        QTest::newRow("connectionFailed") << connectionFailed << u"Could not establish the connection"_s
                                          << u"Не удалось установить связь"_s;
    }

    void statusTexts()
    {
        QFETCH(LocalConnectorHostStatus, status);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(hostStatusText(L::en, status), english);
        QCOMPARE(hostStatusText(L::ru, status), russian);
    }

    void versionWarnings_data()
    {
        // Each warning is optional: an empty Text expects no warning at all, which is different
        // from an empty string.
        QTest::addColumn<LocalConnectorVersionEvidence>("versions");
        QTest::addColumn<Text>("english");
        QTest::addColumn<Text>("russian");
        // The package is older than the running panel, so reinstalling would be a step back and
        // the text asks for a newer Tavlin. The wording says "last verified" even though the
        // version here is the live one.
        QTest::newRow("panel newer")
            << evidence(u"1.4.0"_s, u"1.3.9"_s, Text())
            << Text(u"The last verified panel version is 1.4.0, but this Tavlin contains the "
                    u"older 1.3.9. Open a newer Tavlin to reinstall the panel."_s)
            << Text(u"Последняя подтверждённая версия панели: 1.4.0, а эта Tavlin содержит "
                    u"старую 1.3.9. Для переустановки откройте более новую Tavlin."_s);
        // The package is newer, so the warning names the version that a reinstall would bring.
        QTest::newRow("package newer")
            << evidence(u"1.3.9"_s, u"1.4.0"_s, Text())
            << Text(u"The panel versions differ. Reinstall will offer 1.4.0."_s)
            << Text(u"Версии панели различаются. Переустановка предложит 1.4.0."_s);
        // Both read as the same number, but the texts differ, and that alone is enough for the
        // warning. Only identical text keeps quiet, as in the next row.
        QTest::newRow("same number, other text")
            << evidence(u"01.4.0"_s, u"1.4.0"_s, Text())
            << Text(u"The panel versions differ. Reinstall will offer 1.4.0."_s)
            << Text(u"Версии панели различаются. Переустановка предложит 1.4.0."_s);
        // Live and packaged agree, so there is no warning; the older last verified 1.0.0 is
        // ignored because a live version is known.
        QTest::newRow("equal") << evidence(u"1.4.0"_s, u"1.4.0"_s, u"1.0.0"_s) << Text() << Text();
        // With neither a live nor a last verified version there is nothing to compare, and a panel
        // that was never seen is no reason to warn.
        QTest::newRow("never connected") << evidence(Text(), u"1.4.0"_s, Text()) << Text() << Text();
        // A panel was verified once, but the package has no version to compare it with. This is
        // reported instead of being passed over in silence.
        QTest::newRow("last verified, no report")
            << evidence(Text(), Text(), u"1.4.0"_s) << Text(notComparableText) << Text(notComparableTextRu);
        // A live version of two parts cannot be compared, and it does not give way to the last
        // verified one: 1.3.0 against 1.4.0 would have produced the offer to reinstall 1.4.0
        // instead.
        QTest::newRow("malformed live version") << evidence(u"1.4"_s, u"1.4.0"_s, u"1.3.0"_s)
                                                << Text(notComparableText) << Text(notComparableTextRu);
        // Without a live version the last verified one takes its place: 1.4.0 against 1.3.9 gives
        // the same warning as the first row.
        QTest::newRow("last verified newer")
            << evidence(Text(), u"1.3.9"_s, u"1.4.0"_s)
            << Text(u"The last verified panel version is 1.4.0, but this Tavlin contains the older 1.3.9. "
                    u"Open a "
                    u"newer Tavlin to reinstall the panel."_s)
            << Text(u"Последняя подтверждённая версия панели: 1.4.0, а эта Tavlin содержит старую 1.3.9. Для "
                    u"переустановки откройте более новую Tavlin."_s);
        // The live 1.3.0 is older than the packaged 1.3.9, so a reinstall is offered. Had the last
        // verified 1.4.0 been used, the text would have called the package older.
        QTest::newRow("live wins over last verified")
            << evidence(u"1.3.0"_s, u"1.3.9"_s, u"1.4.0"_s)
            << Text(u"The panel versions differ. Reinstall will offer 1.3.9."_s)
            << Text(u"Версии панели различаются. Переустановка предложит 1.3.9."_s);
    }

    void versionWarnings()
    {
        QFETCH(LocalConnectorVersionEvidence, versions);
        QFETCH(Text, english);
        QFETCH(Text, russian);
        // The same evidence goes through both languages, so the choice of warning has to agree and
        // only the wording may differ.
        QCOMPARE(panelVersionWarningText(L::en, versions), english);
        QCOMPARE(panelVersionWarningText(L::ru, versions), russian);
    }

    void versionLine_data()
    {
        QTest::addColumn<Text>("live");
        QTest::addColumn<Text>("packaged");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // The line only states the two versions next to each other. The panel being newer than the
        // package makes no difference here; that judgement belongs to the warning.
        QTest::newRow("both") << Text(u"1.4.0"_s) << Text(u"1.3.9"_s)
                              << u"Panel version: 1.4.0 \u00b7 Bundled with Tavlin: 1.3.9"_s
                              << u"Версия панели: 1.4.0 \u00b7 В этой Tavlin: 1.3.9"_s;
        // A version that is not known is spelled out as not confirmed, so neither half of the line
        // is left blank.
        QTest::newRow("neither")
            << Text() << Text() << u"Panel version: not confirmed \u00b7 Bundled with Tavlin: not confirmed"_s
            << u"Версия панели: не подтверждена \u00b7 В этой Tavlin: не подтверждена"_s;
    }

    void versionLine()
    {
        QFETCH(Text, live);
        QFETCH(Text, packaged);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // Live comes before packaged. Both have the same type, and the differing versions in the
        // first row would reveal a swap.
        QCOMPARE(panelVersionLine(L::en, live, packaged), english);
        QCOMPARE(panelVersionLine(L::ru, live, packaged), russian);
    }

    void editorNamesAreTheSameInEveryLanguage()
    {
        // The function takes no locale: product names are not translated, so one check for each
        // editor is enough.
        QCOMPARE(editorDisplayName(LocalConnectorHost::premiere), u"Adobe Premiere Pro"_s);
        QCOMPARE(editorDisplayName(LocalConnectorHost::resolve), u"DaVinci Resolve"_s);
        QCOMPARE(editorDisplayName(LocalConnectorHost::finalCut), u"Final Cut Pro"_s);
    }
};

TAVLIN_TEST(ConnectorSheetTextsTest)

} // namespace connector_sheet_texts_test

#include "ConnectorSheetTextsTest.moc"
