#include "ui/settings/ConnectorSheetTexts.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorInstallationError.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace connector_sheet_texts_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using L = TavlinPresentationLocale;

class ConnectorSheetTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(translatedMessage(L::en, english), english);
        // Only the exact text finds its row: not another letter case, nor a missing or added character.
        QString changed = english;
        changed[0] = changed[0].toLower();
        QCOMPARE(translatedMessage(L::ru, changed), changed);
        const QString shortened = english.chopped(1);
        QCOMPARE(translatedMessage(L::ru, shortened), shortened);
        QCOMPARE(translatedMessage(L::ru, english + u' '), english + u' ');
    }

    void otherTextsStayAsTheyAre()
    {
        const QString changed = u"The connector package is missing or damaged. Download Tavlin again!"_s;
        QCOMPARE(translatedMessage(L::ru, changed), changed);
        QCOMPARE(translatedMessage(L::ru, QString()), QString());
        const QString russian = u"Пакет коннектора отсутствует или повреждён. Загрузите Tavlin повторно."_s;
        QCOMPARE(translatedMessage(L::en, russian), russian);
        QCOMPARE(translatedMessage(L::ru, russian), russian);
    }

    // Every failure the exchange and the installer put into the workspace's message has a row.
    void everyConnectorFailureHasARussianText()
    {
        using E = LocalConnectorError;
        for (E error : {E::invalidRequest, E::invalidFile, E::wrongConnection, E::replay, E::noBinding})
            QVERIFY2(translatedMessage(L::ru, description(error)) != description(error),
                     qPrintable(description(error)));
        using I = LocalConnectorInstallationError;
        for (I error : {I::unavailable, I::packageMissing, I::wrongBundle, I::failed, I::groupUnavailable,
                        I::companionSignatureFailed, I::installedCompanionSignatureFailed,
                        I::companionCopyFailed, I::companionLaunchFailed})
            QVERIFY2(translatedMessage(L::ru, description(error)) != description(error),
                     qPrintable(description(error)));
    }

    void receiptStates_data()
    {
        QTest::addColumn<std::optional<QString>>("state");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("imported") << std::optional(u"imported"_s) << u"Imported"_s << u"Импортировано"_s;
        QTest::newRow("importing") << std::optional(u"importing"_s) << u"Importing"_s << u"Импортируется"_s;
        QTest::newRow("needsUserAction")
            << std::optional(u"needsUserAction"_s) << u"Ready to drag into Final Cut"_s
            << u"Готово к переносу в Final Cut"_s;
        QTest::newRow("failed") << std::optional(u"failed"_s) << u"Import failed"_s << u"Ошибка импорта"_s;
        QTest::newRow("unknown") << std::optional(u"unknown"_s) << u"Check the editor result"_s
                                 << u"Проверьте результат в редакторе"_s;
        const QString awaiting = u"Awaiting import confirmation"_s;
        const QString awaitingRu = u"Ожидает подтверждения импорта"_s;
        QTest::newRow("no receipt") << std::optional<QString>() << awaiting << awaitingRu;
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

    void editorNamesAreTheSameInEveryLanguage()
    {
        QCOMPARE(editorDisplayName(LocalConnectorHost::premiere), u"Adobe Premiere Pro"_s);
        QCOMPARE(editorDisplayName(LocalConnectorHost::resolve), u"DaVinci Resolve"_s);
        QCOMPARE(editorDisplayName(LocalConnectorHost::finalCut), u"Final Cut Pro"_s);
    }
};

TAVLIN_TEST(ConnectorSheetTextsTest)

} // namespace connector_sheet_texts_test

#include "ConnectorSheetTextsTest.moc"
