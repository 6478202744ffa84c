#include "../integration/DevCloudProcess.h"
#include "AppWindowHarness.h"
#include "app/TavlinApp.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace app_window_scale_dev_cloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using tavlin::test::DevCloudProcess;

namespace {

QRectF frameInWindow(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QString describe(const QRectF &frame)
{
    return u"%1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

} // namespace

// The window on a 1920 by 1200 screen, at the scale CTest gives (once at 1x, once at 2x, where the screen
// is 960 by 600 of the window's own pixels): it opens inside the screen's free area, and at its minimum size
// the project header keeps its badge and its options button whole and in view.
class AppWindowScaleDevCloudTest : public test::QmlTestCase
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    QTemporaryDir temporary_;
    test::ScopedEnvironment environment_;
    QString projectID_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(temporary_.isValid());
        environment_.set("TMPDIR", QFile::encodeName(temporary_.path()));
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        projectID_ = cloud_->createProject(cloud_->accessToken(),
                                           u"Интервью с Анной и Томом на причале, день второй"_s);
        QVERIFY(!projectID_.isEmpty());
    }

    void cleanupTestCase()
    {
        cloud_.reset();
        environment_.restore();
    }

    // The window's frame and its smallest size lie inside the screen's free area, centred, at the size it
    // is meant to have wherever that fits.
    void theWindowOpensInsideTheScreenScale()
    {
        auto app = test::launchApp(test::debugLaunch(*cloud_));
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QQuickWindow *window = app->window();
        const QRect available = window->screen()->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(describe(window->frameGeometry()) + u" on "_s + describe(available)));
        const QSize room = available.size().shrunkBy(window->frameMargins());
        QVERIFY(window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height());
        const QSize preferred(ui::defaultWindowWidth, ui::defaultWindowHeight);
        QCOMPARE(window->size(), preferred.boundedTo(room));
        QVERIFY(qAbs(window->frameGeometry().center().x() - available.center().x()) <= 1);
        window->close();
    }

    // At the smallest size the window takes, in both languages, the header's row ends inside the window:
    // the badge whole, the options button after it and inside the right edge, its menu too.
    void theProjectHeaderKeepsItsActionsInViewScale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Russian") << u"ru"_s;
    }

    void theProjectHeaderKeepsItsActionsInViewScale()
    {
        QFETCH(QString, locale);
        auto app = test::launchApp(test::debugLaunch(*cloud_));
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QTRY_VERIFY_WITH_TIMEOUT(app->model().didStart(), 20000);
        ContentView &root = app->rootView();
        root.presentationSettings()->assignLocaleRawValue(locale);
        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        QTRY_VERIFY(root.isSignedIn());
        QQuickWindow *window = app->window();
        window->resize(window->minimumSize());
        root.openWebsiteProject(QUuid::fromString(projectID_));
        QTRY_VERIFY(root.isRouteProjectResolved());
        QTRY_VERIFY(test::isShown(*app, u"audio-project-options"_s));
        QTRY_VERIFY(test::isShown(*app, u"audio-project-location-badge"_s));
        QTRY_COMPARE(window->size(), window->minimumSize());
        QTest::qWait(100); // the header's layout settles

        const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
        QQuickItem *options = test::windowItem(*app, u"audio-project-options"_s);
        QQuickItem *badge = test::windowItem(*app, u"audio-project-location-badge"_s);
        const QRectF optionsFrame = frameInWindow(options);
        const QRectF badgeFrame = frameInWindow(badge);
        QVERIFY2(inside.contains(optionsFrame), qPrintable(describe(optionsFrame)));
        QVERIFY2(inside.contains(badgeFrame), qPrintable(describe(badgeFrame)));
        QVERIFY2(badgeFrame.right() <= optionsFrame.left(),
                 qPrintable(describe(badgeFrame) + u" runs into "_s + describe(optionsFrame)));
        // The badge is drawn whole: never narrower than what it holds.
        QVERIFY(badge->width() >= badge->implicitWidth() - 0.5);

        // Its menu opens inside the window too.
        QVERIFY(test::clickOn(*app, u"audio-project-options"_s));
        QTRY_VERIFY(test::isShown(*app, u"audio-project-options-menu"_s));
        const QRectF menu = frameInWindow(test::windowItem(*app, u"audio-project-options-menu"_s));
        QVERIFY2(inside.contains(menu), qPrintable(describe(menu)));
        window->close();
    }
};

TAVLIN_TEST(AppWindowScaleDevCloudTest)

} // namespace app_window_scale_dev_cloud_test

#include "AppWindowScaleDevCloudTest.moc"
