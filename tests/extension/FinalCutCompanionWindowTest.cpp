/*
 * Loads the helper window's QML over a real controller and checks its language, its texts and its
 * response to keys. HelperWindow stands in for the application: the controller's two callbacks
 * count requests to open the editor and to close, and a flag decides whether opening succeeds. The
 * tests act on the window or the controller and then read the result back from the named QML
 * items. The choice of language is tested apart, as a plain function.
 */
#include "companion/FinalCutCompanionViewController.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace final_cut_companion_window_test {

using namespace tavlin;
using namespace tavlin::fcp;

using tavlin::test::findQuickItem;

namespace {

// The helper window over a controller whose editor opens when `editorOpens` says so.
struct HelperWindow
{
    // The comma expression counts the attempt first and then returns the flag, so failed attempts
    // count too. Both callbacks capture `this`, so the object has to stay where it was built.
    explicit HelperWindow(bool russian)
        : controller(
              russian, [this] { return ++opens, editorOpens; }, [this] { ++closes; })
    {
    }

    bool show()
    {
        // The controller is handed over as an initial property so that it is there when the
        // window's bindings are first evaluated. The window stays null if loading fails or the
        // root object is not a window; the component's errors are then logged and show() returns
        // false.
        QQmlComponent component(
            &engine, QUrl(QStringLiteral("qrc:/pro/tavlin/FinalCutCompanion/FinalCutCompanionWindow.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)}})));
        if (!window) {
            qWarning() << component.errorString();
            return false;
        }
        window->show();
        window->requestActivate();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Needs a successful show() first, since it reads through `window`. A missing item gives
    // "<missing>" rather than an empty string, so a check for an empty error text cannot pass
    // because the item is absent.
    QString text(const char *name) const
    {
        QQuickItem *item = findQuickItem(window->contentItem(), QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // The order of the members matters. The flag and counters are set up before the controller
    // whose callbacks use them, and destruction runs backwards: window, engine, then controller,
    // so the QML goes before the object it refers to.
    bool editorOpens = false;
    int opens = 0;
    int closes = 0;
    FinalCutCompanionViewController controller;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

class FinalCutCompanionWindowTest : public tavlin::test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void language_data()
    {
        QTest::addColumn<QString>("published"); // empty: nothing published
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<bool>("russian");
        // A published language wins over the system's. Without one, the first preferred language
        // decides, as the two rows listing both languages in opposite order show, and an empty
        // list gives English.
        QTest::newRow("published en over a Russian system")
            << "en" << QStringList{QStringLiteral("ru-RU")} << false;
        QTest::newRow("published ru over an English system")
            << "ru" << QStringList{QStringLiteral("en-US")} << true;
        QTest::newRow("Russian system")
            << "" << QStringList{QStringLiteral("ru-RU"), QStringLiteral("en-US")} << true;
        QTest::newRow("English system")
            << "" << QStringList{QStringLiteral("en-US"), QStringLiteral("ru-RU")} << false;
        QTest::newRow("no languages") << "" << QStringList{} << false;
    }

    void language()
    {
        QFETCH(QString, published);
        QFETCH(QStringList, preferred);
        QFETCH(bool, russian);
        QCOMPARE(companionIsRussian(published.isEmpty() ? std::nullopt : std::optional(published), preferred),
                 russian);
    }

    void showsTheStepsAndOpensTheEditor()
    {
        HelperWindow helper(false);
        QVERIFY(helper.show());
        QCOMPARE(helper.window->size(), QSize(500, 580));
        QCOMPARE(helper.window->minimumSize(), helper.window->maximumSize());
        QCOMPARE(helper.text("fcp-helper-step-1"),
                 QStringLiteral(
                     "1. Switch to Final Cut Pro. In the menu bar, choose Window → Extensions → Tavlin."));
        QVERIFY(helper.text("fcp-helper-step-2").startsWith(QStringLiteral("2. Wait for the panel’s ‘Drag")));
        QVERIFY(helper.text("fcp-helper-step-3").startsWith(QStringLiteral("3. In the main Tavlin app")));
        // The item is known to exist, because the text comparison for the same name above would
        // have failed otherwise.
        QQuickItem *step = findQuickItem(helper.window->contentItem(), QStringLiteral("fcp-helper-step-1"));
        QCOMPARE(step->width(), 444.0);
        QCOMPARE(helper.text("fcp-helper-open-editor"), QStringLiteral("Switch to Final Cut Pro"));
        QCOMPARE(helper.text("fcp-helper-close"), QStringLiteral("Close helper"));
        QCOMPARE(helper.text("fcp-helper-open-error"), QString());

        // Return asks for the editor; without it the red error appears, a later success clears it.
        QTest::keyClick(helper.window.get(), Qt::Key_Return);
        QCOMPARE(helper.opens, 1);
        QCOMPARE(helper.text("fcp-helper-open-error"),
                 QStringLiteral("Final Cut Pro could not be opened. Open it from your applications menu."));
        helper.editorOpens = true;
        // Emits the button's signal directly, so the test does not depend on where the button
        // lies. The second attempt succeeds, because the flag was set just before.
        QMetaObject::invokeMethod(
            findQuickItem(helper.window->contentItem(), QStringLiteral("fcp-helper-open-editor")), "clicked");
        QCOMPARE(helper.opens, 2);
        QCOMPARE(helper.text("fcp-helper-open-error"), QString());

        QTest::keyClick(helper.window.get(), Qt::Key_Escape);
        // Escape reaches the close callback, which here only counts.
        QCOMPARE(helper.closes, 1);
    }

    void speaksRussian()
    {
        HelperWindow helper(true);
        QVERIFY(helper.show());
        QCOMPARE(helper.text("fcp-helper-close"), QStringLiteral("Закрыть помощник"));
        QVERIFY(helper.text("fcp-helper-step-2").contains(QStringLiteral("«Перетащите сюда один проект»")));
        // Called on the controller without any input to the window. `editorOpens` is still false,
        // so the attempt fails, and the Russian error has to reach the QML item from the
        // controller.
        helper.controller.openFinalCut();
        QCOMPARE(helper.text("fcp-helper-open-error"),
                 QStringLiteral("Не удалось открыть Final Cut Pro. Откройте редактор из меню приложений."));
    }
};

TAVLIN_TEST(FinalCutCompanionWindowTest)

} // namespace final_cut_companion_window_test

#include "FinalCutCompanionWindowTest.moc"
