#include "ui/shell/MainWindow.h"
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/settings/TavlinUpdaterPresentation.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;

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
        QCOMPARE(root->width(), qreal(ui::defaultWindowWidth));

        const QImage image = window->grabWindow();
        QCOMPARE(image.size(), QSize(ui::defaultWindowWidth, ui::defaultWindowHeight));
        QTemporaryDir dir;
        QVERIFY(image.save(dir.filePath(QStringLiteral("main-window.png"))));
    }

    void showsTheUpdatersWaitingNoticeOnlyWithAnUpdater()
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings(defaults);
        TavlinUpdaterPresentation updater(settings, {}); // outlives the window, as in the application
        QQmlEngine engine;
        const auto window = ui::createMainWindow(engine);
        QVERIFY(window);
        QVERIFY(!window->findChild<QQuickItem *>(QStringLiteral("updater-waiting-for-work")));
        window->setProperty("updater", QVariant::fromValue(&updater));
        QTRY_VERIFY(window->findChild<QQuickItem *>(QStringLiteral("updater-waiting-for-work")));
    }
};

TAVLIN_TEST(MainWindowTest)
#include "MainWindowTest.moc"
