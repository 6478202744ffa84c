/*
 * Signs in to a started dev cloud service with the app in a shown window, brings that window to
 * rest on one screen after another, and fails if a frame is drawn during the five seconds counted
 * there. One setup starts the service and creates two projects, whose IDs both tests share, while
 * each test launches an app of its own. A test waits for start-up, sign-in and the loaded project
 * before it measures, because late content would draw frames of its own. Two helpers do the
 * counting, one leaving the pointer alone and one resting it on a button.
 */
#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "app/CaretBlinkTimeout.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

namespace app_idle_frames_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tavlin::test::DevCloudProcess;

// A window with nothing happening draws nothing: on every screen an editor rests on (sign-in,
// home, each stage of a fresh and of a transcribed project), once it has settled, five seconds
// pass without a single frame.
class AppIdleFramesDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QString freshProjectID_;
    // Filled once in initTestCase, like the fresh one; the loops compare the two strings to tell
    // which project is open.
    QString transcribedProjectID_;

    // Lets the screen settle (its entrance animations end, a focused field's caret stops blinking as
    // on the desktop), then counts five seconds of frames.
    void verifyIdle(TavlinApp &app, const QString &screen)
    {
        // A plain wait: an animation still drawing after these 4 s is counted below and fails the
        // screen.
        QTest::qWait(4000);
        // Read only after the wait, since a screen may move the focus as it comes in; null when
        // nothing holds it.
        const QQuickItem *focused = app.window()->activeFocusItem();
        if (focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"))) {
            // Qt reports a flash time of 0 when carets do not blink. The limit is the app's own
            // timeout plus 2000 ms, so it moves along when that default changes.
            QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::styleHints()->cursorFlashTime() == 0,
                                     int(CaretBlinkTimeout::defaultTimeout.count()) + 2000);
            QTest::qWait(500); // the caret's last redraw, shown for good
        }
        const int frames = test::framesDrawnOver(app.window(), 5s);
        QVERIFY2(frames == 0,
                 qPrintable(screen + u": "_s + QString::number(frames) + u" frames while idle; running: "_s +
                            test::runningAnimations(app.window())));
    }

    // Rests the pointer on a glowing primary button: once its hover look has come in (the glow, the
    // lift, the ring's move), five seconds pass without a frame.
    void verifyHoveredIdle(TavlinApp &app, const QString &button, const QString &screen)
    {
        QTRY_VERIFY2(test::canClick(app, button), qPrintable(screen + u": "_s + button));
        QVERIFY(test::hoverOver(app, button));
        QQuickItem *hit = test::windowItem(app, button);
        QTRY_VERIFY2(hit->property("hovered").toBool(),
                     qPrintable(screen + u": "_s + button + u" not hovered"_s));
        // The hover shows on two items: the one found by name has "hovered", its parent
        // "isHovered". A property that is missing reads as false, so a renamed one fails here
        // instead of passing unnoticed.
        QQuickItem *face = hit->parentItem();
        QVERIFY(face && face->property("isHovered").toBool());
        QTest::qWait(1500); // the hover's own 0.2 s and the tooltip's delay
        const int frames = test::framesDrawnOver(app.window(), 5s);
        QVERIFY2(frames == 0,
                 qPrintable(screen + u": "_s + QString::number(frames) + u" frames with the pointer on "_s +
                            button + u"; running: "_s + test::runningAnimations(app.window())));
        // Checked again after the count: zero frames prove nothing about the hover look if the
        // pointer was no longer on the button.
        QVERIFY2(hit->property("hovered").toBool(), qPrintable(screen + u": the pointer left "_s + button));
    }

private Q_SLOTS:
    // Qt Test runs this once before the tests and skips them if it fails. The stores are moved
    // first, before the service starts and an app is launched, and the projects need the running
    // service.
    void initTestCase()
    {
        QVERIFY(keepStoresInOwnFolder());
        QVERIFY2(startService(), qPrintable(cloud_->errorString()));
        freshProjectID_ = cloud_->createProject(cloud_->accessToken(), u"Anna and Tom"_s);
        QVERIFY(!freshProjectID_.isEmpty());
        transcribedProjectID_ = test::createTranscribedProject(*cloud_, u"Harbour interview"_s);
        QVERIFY(!transcribedProjectID_.isEmpty());
    }

    void cleanupTestCase() { stopService(); }

    void everyRestingScreenDrawsNoFrames()
    {
        auto app = test::launchApp(test::debugLaunch(*cloud_));
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        // Start-up gets 20 s, where a plain QTRY_VERIFY gives up after 5.
        QTRY_VERIFY_WITH_TIMEOUT(app->model().didStart(), 20000);
        QTRY_VERIFY(test::isShown(*app, u"auth-sign-in-page"_s));
        verifyIdle(*app, u"sign-in"_s);
        // A failed check inside a helper returns from the helper alone; without this the test
        // would carry on to the next screen.
        if (QTest::currentTestFailed())
            return;

        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        ContentView &root = app->rootView();
        QTRY_VERIFY(root.isSignedIn());
        // The project's name on the home screen shows that the list has arrived, so its loading
        // does not fall into the count.
        QTRY_VERIFY_WITH_TIMEOUT(
            test::showsText(test::windowItem(*app, u"website-home"_s), u"Anna and Tom"_s), 10000);
        verifyIdle(*app, u"home"_s);
        if (QTest::currentTestFailed())
            return;

        const struct
        {
            AudioWorkspaceStage stage;
            const char16_t *body;
        } stages[] = {
            {AudioWorkspaceStage::files, u"audio-materials-stage"},
            {AudioWorkspaceStage::transcript, u"audio-workspace-transcript-stage-body"},
            {AudioWorkspaceStage::compose, u"audio-studio-compose-stage"},
            {AudioWorkspaceStage::scripts, u"audio-workspace-stage-scroll-scripts"},
            {AudioWorkspaceStage::export_, u"audio-export-loaded"},
        };
        // Two projects with five stages each make ten counts of at least 9 s (4 to settle, 5
        // counted), so this loop alone takes a minute and a half or more.
        for (const QString &project : {freshProjectID_, transcribedProjectID_}) {
            root.openWebsiteProject(QUuid::fromString(project));
            QTRY_VERIFY(root.isRouteProjectResolved());
            using Restoration = LocalTimelineRestorationState::Kind;
            // Any outcome will do as long as the restoration is over.
            QTRY_VERIFY(app->model().localTimelineRestorationState().kind != Restoration::restoring);
            if (project == transcribedProjectID_)
                QTRY_VERIFY_WITH_TIMEOUT(root.audioWorkspaceSnapshot().audioFileID.has_value(), 10000);
            for (const auto &[stage, body] : stages) {
                const QString name = QString::fromUtf16(body);
                root.workspaceRoute()->selectExplicitly(stage);
                QTRY_VERIFY2(test::isShown(*app, name), qPrintable(name));
                // The stage's body can be shown before its lines are, so the transcribed project
                // also waits for the list; the fresh one is measured without it.
                if (project == transcribedProjectID_ && stage == AudioWorkspaceStage::transcript)
                    QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-transcript-list"_s), 15000);
                verifyIdle(*app, (project == freshProjectID_ ? u"fresh "_s : u"transcribed "_s) +
                                     QString(rawValue(stage)));
                if (QTest::currentTestFailed())
                    return;
            }
        }
        app->window()->close();
    }

    void newUserHoveredGlowingButtonsDrawNoFrames()
    {
        auto app = test::launchApp(test::debugLaunch(*cloud_));
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QTRY_VERIFY_WITH_TIMEOUT(app->model().didStart(), 20000);
        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        ContentView &root = app->rootView();
        QTRY_VERIFY(root.isSignedIn());
        QTRY_VERIFY_WITH_TIMEOUT(
            test::showsText(test::windowItem(*app, u"website-home"_s), u"Harbour interview"_s), 10000);
        verifyHoveredIdle(*app, u"home-new-project"_s, u"home"_s);
        if (QTest::currentTestFailed())
            return;

        root.openWebsiteProject(QUuid::fromString(transcribedProjectID_));
        QTRY_VERIFY(root.isRouteProjectResolved());
        QTRY_VERIFY_WITH_TIMEOUT(root.audioWorkspaceSnapshot().audioFileID.has_value(), 10000);
        const struct
        {
            AudioWorkspaceStage stage;
            const char16_t *button;
        } stages[] = {
            {AudioWorkspaceStage::files, u"audio-workspace-next-step-transcript-button"},
            {AudioWorkspaceStage::compose, u"audio-studio-generate"},
        };
        for (const auto &[stage, button] : stages) {
            root.workspaceRoute()->selectExplicitly(stage);
            // The studio's button glows once a film length is chosen.
            if (stage == AudioWorkspaceStage::compose)
                QVERIFY_ROAD_STEP(test::chooseFilmLengthWhenNone(*app));
            // No wait for the stage is needed here, as the helper first waits until the button can
            // be clicked.
            verifyHoveredIdle(*app, QString::fromUtf16(button), QString(rawValue(stage)));
            if (QTest::currentTestFailed())
                return;
        }
        app->window()->close();
    }
};

TAVLIN_TEST(AppIdleFramesDevCloudTest)

} // namespace app_idle_frames_devcloud_test

#include "AppIdleFramesDevCloudTest.moc"
