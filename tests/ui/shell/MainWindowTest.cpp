/*
 * Creates the application's main window through its QML engine and checks how it opens, where it
 * is placed and how it follows the theme. The placement cases call a plain function with made-up
 * screen areas and frames, while the other cases build a window and look its parts up by object
 * name. Theme cases change the theme in the settings object and then read colours back from the
 * QML objects. Since QML may react a little later, such reads are retried until they match or time
 * out.
 */
#include "ui/shell/MainWindow.h"
#include "platform/UserDefaults.h"
#include "support/ContrastRatio.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/TavlinUpdaterPresentation.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace main_window_test {

using namespace tavlin;

// The main window over its own settings, in the light theme, shown.
struct ShownWindow
{
    // The order of these members matters. The settings are built on the defaults, the presenter
    // and commands on the settings, and the window on all of them. Destruction runs in reverse, so
    // the window goes first and its bindings do not outlive what they read.
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    SessionAreaPresenter presenter{settings, SessionActions{}};
    TavlinAppCommands commands{settings};
    QQmlEngine engine;
    QString error;
    std::unique_ptr<QQuickWindow> window;

    // A false result has two causes: the window could not be created, with the reason in `error`,
    // or it was created but not exposed within the wait. In the second case `error` is not filled
    // in here.
    bool show()
    {
        window = ui::createMainWindow(engine, presenter, settings, commands, &error);
        if (!window)
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
};

// Each private slot runs as a test of its own, and a slot whose name ends in _data supplies the
// rows for the slot named before that ending.
class MainWindowTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void opensWithItsRootViewAndRenders()
    {
        QQmlEngine engine;
        QString error;
        const auto window = ui::createMainWindow(engine, &error);
        QVERIFY2(window, qPrintable(error));
        QCOMPARE(window->width(), ui::defaultWindowWidth);
        QCOMPARE(window->height(), ui::defaultWindowHeight);
        QCOMPARE(window->minimumSize(), QSize(ui::minimumWindowWidth, ui::minimumWindowHeight));

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *root = window->findChild<QQuickItem *>(QStringLiteral("root-content"));
        QVERIFY(root);
        // The root item has to fill the window, not merely exist.
        QCOMPARE(root->width(), qreal(ui::defaultWindowWidth));

        const QImage image = window->grabWindow();
        // A grabbed image is measured in device pixels, so this equality holds at a device pixel
        // ratio of 1.
        QCOMPARE(image.size(), QSize(ui::defaultWindowWidth, ui::defaultWindowHeight));
        QTemporaryDir dir;
        // Saving fails for a null image, so this also shows that something was grabbed. The
        // directory and the picture are removed when `dir` goes out of scope.
        QVERIFY(image.save(dir.filePath(QStringLiteral("main-window.png"))));
    }

    // The window opens inside the screen's free area whatever its scale: the preferred size where it fits,
    // otherwise as large as the area, centred; the smallest size shrinks with it.
    void opensInsideTheScreensFreeAreaScale_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QMargins>("frame");
        const QSize preferred(ui::defaultWindowWidth, ui::defaultWindowHeight);
        const QSize smallest(ui::minimumWindowWidth, ui::minimumWindowHeight);
        const QMargins none;
        // QMargins takes left, top, right, bottom: a title bar of 30 and a border of 1 on the
        // other sides.
        const QMargins titleBar(1, 30, 1, 1);
        // Centred: (1920 - 1100) / 2 = 410 and (1200 - 720) / 2 = 240.
        QTest::newRow("1920x1200 at 1x")
            << QRect(0, 0, 1920, 1200) << QRect(410, 240, 1100, 720) << smallest << none;
        QTest::newRow("1920x1200 at 2x")
            << QRect(0, 0, 960, 600) << QRect(0, 0, 960, 600) << smallest << none;
        // The area starts below a panel of 27, so the window starts at y 27, and the smallest
        // height comes down to the 573 that are free.
        QTest::newRow("panel on top at 2x")
            << QRect(0, 27, 960, 573) << QRect(0, 27, 960, 573) << QSize(860, 573) << none;
        // The geometry leaves out the frame: 960 - 1 - 1 = 958 wide and 600 - 30 - 1 = 569 high,
        // starting at (1, 30).
        QTest::newRow("framed at 2x")
            << QRect(0, 0, 960, 600) << QRect(1, 30, 958, 569) << QSize(860, 569) << titleBar;
        // The framed window is centred, not its content. It measures 1102 by 751, so its top is
        // (1200 - 751) / 2 = 224 after rounding down, and the content starts 30 lower at 254.
        QTest::newRow("framed at 1x")
            << QRect(0, 0, 1920, 1200) << QRect(410, 254, 1100, 720) << smallest << titleBar;
        // The screen's own origin counts: 1920 + (1280 - 1100) / 2 = 2010.
        QTest::newRow("second screen")
            << QRect(1920, 0, 1280, 800) << QRect(2010, 40, 1100, 720) << smallest << none;
        QTest::newRow("tiny") << QRect(0, 0, 800, 480) << QRect(0, 0, 800, 480) << QSize(800, 480) << none;
        // A null rectangle stands for a screen that could not be determined; the preferred size is
        // then used at the origin.
        QTest::newRow("unknown screen") << QRect() << QRect(QPoint(0, 0), preferred) << smallest << none;
    }

    void opensInsideTheScreensFreeAreaScale()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, geometry);
        QFETCH(QSize, minimum);
        QFETCH(QMargins, frame);
        const ui::WindowPlacement placement =
            ui::initialWindowPlacement(available, {ui::defaultWindowWidth, ui::defaultWindowHeight},
                                       {ui::minimumWindowWidth, ui::minimumWindowHeight}, frame);
        QCOMPARE(placement.geometry, geometry);
        QCOMPARE(placement.minimumSize, minimum);
        // The window together with its frame must lie in the area. The unknown screen is left out
        // because an invalid rectangle contains nothing.
        if (available.isValid())
            QVERIFY(available.contains(placement.geometry.marginsAdded(frame)));
    }

    void showsTheUpdatersWaitingNoticeOnlyWithAnUpdater()
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings(defaults);
        TavlinUpdaterPresentation updater(settings, {}); // outlives the window, as in the application
        QQmlEngine engine;
        const auto window = ui::createMainWindow(engine);
        QVERIFY(window);
        // Without an updater the notice does not exist at all, which is stronger than being
        // hidden.
        QVERIFY(!window->findChild<QQuickItem *>(QStringLiteral("updater-waiting-for-work")));
        window->setProperty("updater", QVariant::fromValue(&updater));
        QTRY_VERIFY(window->findChild<QQuickItem *>(QStringLiteral("updater-waiting-for-work")));
    }

    // The in-window menu bar, its items and its menus take the theme's colours.
    void theMenuBarFollowsTheTheme()
    {
        ShownWindow shown;
        QVERIFY2(shown.show(), qPrintable(shown.error));
        QQuickWindow *window = shown.window.get();
        TavlinPresentationSettings &settings = shown.settings;
        auto *bar = window->findChild<QQuickItem *>(QStringLiteral("main-menu-bar"));
        auto *menu = window->findChild<QObject *>(QStringLiteral("file-menu"));
        QVERIFY(bar && menu);
        // Evaluates a QML expression with the object itself as scope, so names such as `palette`
        // and `itemAt` resolve on it. A failed expression gives an invalid colour.
        const auto color = [](QObject *scope, const char *expression) {
            QQmlExpression evaluated(qmlContext(scope), scope, QString::fromLatin1(expression));
            return evaluated.evaluate().value<QColor>();
        };
        // The window starts in the light theme, so dark comes first to make both passes a real
        // change.
        for (const TavlinTheme theme : {TavlinTheme::dark, TavlinTheme::light}) {
            settings.setTheme(theme);
            const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
            // This first comparison waits for the change to arrive; the ones after it expect the
            // rest to have followed by then.
            QTRY_COMPARE(color(bar, "palette.button"), palette.surface);
            QCOMPARE(color(bar, "itemAt(0).palette.buttonText"), palette.primaryText);
            QCOMPARE(color(menu, "palette.window"), palette.surface);
            QCOMPARE(color(menu, "itemAt(0).palette.windowText"), palette.primaryText);
        }
    }

    // A picker's list, as the audio language's: the item under the pointer reads in both themes.
    void aPickersHoveredItemReadsInBothThemes()
    {
        ShownWindow shown;
        QVERIFY2(shown.show(), qPrintable(shown.error));
        QQuickWindow *window = shown.window.get();
        TavlinPresentationSettings &settings = shown.settings;
        QQmlComponent component(&shown.engine);
        component.setData(
            "import QtQuick.Controls.Basic\nComboBox { width: 200; hoverEnabled: true; model: [\"Русский\", "
            "\"English\"] }\n",
            QUrl());
        std::unique_ptr<QObject> object(component.create());
        auto *picker = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(picker, qPrintable(component.errorString()));
        // This sets the visual parent only. The unique_ptr still owns the picker and, being
        // declared after `shown`, destroys it before the window.
        picker->setParentItem(window->contentItem());
        picker->setPosition({40, 40});
        const auto evaluate = [&](const char *expression) {
            return QQmlExpression(qmlContext(picker), picker, QString::fromLatin1(expression)).evaluate();
        };
        for (const TavlinTheme theme : {TavlinTheme::dark, TavlinTheme::light}) {
            settings.setTheme(theme);
            evaluate("popup.open()");
            QTRY_VERIFY(evaluate("popup.opened").toBool());
            // The list creates its items once the popup is open, so asking earlier could give
            // null. Index 1 is the second entry, "English".
            auto *item = evaluate("popup.contentItem.itemAtIndex(1)").value<QQuickItem *>();
            QVERIFY(item);
            // Before layout the width may be 0, and the pointer would then be aimed at the item's
            // edge instead of its middle.
            QTRY_VERIFY(item->width() > 0);
            QTest::mouseMove(window,
                             item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            QTRY_VERIFY(item->property("highlighted").toBool());
            const QColor text =
                item->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
            const QColor back =
                item->property("background").value<QQuickItem *>()->property("color").value<QColor>();
            QVERIFY2(
                test::contrastRatio(text, back) >= 4.5,
                qPrintable(QStringLiteral("%1 on %2 in %3").arg(text.name(), back.name(), rawValue(theme))));
            // The popup must be gone before the next pass, otherwise `popup.opened` could still be
            // true from this one.
            evaluate("popup.close()");
            QTRY_VERIFY(!evaluate("popup.visible").toBool());
        }
    }
};

TAVLIN_TEST(MainWindowTest)

} // namespace main_window_test

#include "MainWindowTest.moc"
