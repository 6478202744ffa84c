#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "api/NetworkSession.h"
#include "media/PrivateFiles.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace app_road_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using test::roadLongStepBound;
using test::roadStepBound;

// The window shows the road's speakers by their confirmed names, never by the transcription's labels.
bool namesTheSpeakers(TavlinApp &app)
{
    QQuickItem *content = app.window()->contentItem();
    return !test::showsTextContaining(content, u"SPEAKER_"_s) &&
           test::showsTextContaining(content, u"Anna"_s);
}

// The road an editor walks in the window, each step through the window's own controls: sign in,
// create a project, hand over a timeline of each kind, its media found, the sanitised XML uploaded,
// the audio mixed and uploaded with progress, processed until the transcript shows, its speakers
// named, the transcript approved, the generator set up, a generation cancelled and retried into a
// new version, and the session, project and versions still there after a new start. Real engine and ffmpeg,
// real HTTPS to the stand-in service (trusted the way the local run trusts it), a real keyring; any QML
// warning fails it.
class AppRoadDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QTemporaryDir media_;
    std::optional<test::SpokenInterview> interview_;
    QStringList projectFolders_;

    test::AppLaunch localRunLaunch(bool verified) const { return test::localRunLaunch(*cloud_, verified); }

    void forgetProjectFolder(const QString &projectID)
    {
        if (const std::optional<QString> support = applicationSupportFolder())
            projectFolders_.append(projectFolderPath(*support, QUuid::fromString(projectID)));
    }

    // A new project of the service, opened on its files stage in a window signed in through its
    // page, with the timeline chosen in the open panel.
    void openNewProjectWithTimeline(const QString &title, const QString &timeline,
                                    std::unique_ptr<TavlinApp> &app)
    {
        const QString projectID = cloud_->createProject(cloud_->accessToken(), title);
        QVERIFY(!projectID.isEmpty());
        forgetProjectFolder(projectID);
        app = test::startShown(localRunLaunch(false));
        QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
        app->rootView().openWebsiteProject(QUuid::fromString(projectID));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), roadStepBound);
        QVERIFY_ROAD_STEP(test::chooseTimeline(*app, timeline));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("needs the private Secret Service of scripts/with-keyring");
        QVERIFY(media_.isValid());
        QVERIFY(keepStoresInOwnFolder());
        DevCloudProcess::Options options;
        options.tls = true;
        // Slow enough for the window to show a generation at work and take its cancel.
        options.streamPauseMs = 500;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
        QString error;
        interview_ = test::makeSpokenInterview(media_.path(), &error);
        QVERIFY2(interview_, qPrintable(error));
    }

    void cleanupTestCase()
    {
        for (const QString &folder : std::as_const(projectFolders_))
            QDir(folder).removeRecursively();
        stopService();
    }

    // Signed in once, a verified build starts again on the home screen, its token in the keyring;
    // an unverified one keeps the token in memory and asks again.
    void aVerifiedBuildStaysSignedInAcrossStarts_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::newRow("verified") << true;
        QTest::newRow("unverified") << false;
    }

    void aVerifiedBuildStaysSignedInAcrossStarts()
    {
        QFETCH(bool, verified);
        {
            auto app = test::startShown(localRunLaunch(verified));
            QCOMPARE(app->model().sessionTokenPersistence(),
                     verified ? SessionTokenPersistence::keychain : SessionTokenPersistence::memoryOnly);
            QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), roadStepBound);
            QVERIFY_ROAD_STEP(test::closeWindow(*app));
        }
        auto again = test::startShown(localRunLaunch(verified));
        const auto signOut = qScopeGuard([&] { QCoro::waitFor(again->model().signOut()); });
        // Watch every turn of the start: the sign-in page must not flash by on a verified build.
        bool signInShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch,
                         [&] { signInShown = signInShown || test::isShown(*again, u"auth-sign-in-page"_s); });
        watch.start(10);
        if (verified) {
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*again, u"website-home"_s), roadStepBound);
            QVERIFY(again->rootView().isSignedIn());
            QVERIFY(!signInShown);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*again, u"auth-sign-in-page"_s), roadStepBound);
            QVERIFY(!again->rootView().isSignedIn());
        }
        again->window()->close();
    }

    // Each kind of timeline an editor hands over is read, its media found and its sanitised XML
    // uploaded, after which the files stage offers the mixdown (and never "No action is needed").
    void everyKindOfTimelineIsReadAndUploaded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FCPXML") << u"fcpxml"_s;
        QTest::newRow("FCPXML bundle") << u"bundle"_s;
        QTest::newRow("XMEML") << u"xmeml"_s;
    }

    void everyKindOfTimelineIsReadAndUploaded()
    {
        QFETCH(QString, kind);
        const QString timeline = kind == u"fcpxml"_s   ? interview_->fcpxml
                                 : kind == u"bundle"_s ? interview_->bundle
                                                       : interview_->xmeml;
        std::unique_ptr<TavlinApp> app;
        openNewProjectWithTimeline(u"Timeline "_s + kind, timeline, app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY_ROAD_STEP(test::uploadXML(*app));
        test::saveShot(*app, u"timeline-"_s + kind);
        app->window()->close();
    }

    // Sending the sanitised XML up leaves "Mix audio" where it stood: the timeline card gives up its
    // button and a line of its text, and the current step gives way while the XML is checked, but
    // neither pulls the button up from under the pointer.
    void mixAudioStaysPutWhileTheXMLGoesUp()
    {
        std::unique_ptr<TavlinApp> app;
        openNewProjectWithTimeline(u"Steady mix"_s, interview_->fcpxml, app);
        if (QTest::currentTestFailed())
            return;

        // Measured within the stage, whatever its scroll area shows of it.
        QQuickItem *stage = test::windowItem(*app, u"audio-materials-stage"_s);
        QVERIFY(stage);
        const auto mixAt = [&]() -> std::optional<QPointF> {
            QQuickItem *mix = test::windowItem(*app, u"audio-materials-primary-action"_s);
            if (!mix || !mix->isVisible() || !mix->property("text").toString().startsWith(u"Mix audio"_s))
                return std::nullopt;
            return mix->mapToItem(stage, QPointF(0, 0));
        };
        QTRY_VERIFY_WITH_TIMEOUT(mixAt() && test::canClick(*app, u"audio-materials-xml-action"_s),
                                 roadStepBound);
        QTest::qWait(500);
        const std::optional<QPointF> before = mixAt();
        QVERIFY(before);

        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-materials-xml-action"_s));
        QTRY_VERIFY_WITH_TIMEOUT(app->model().projectXMLUploadState().kind ==
                                     ProjectXMLUploadState::Kind::completed,
                                 roadStepBound);
        QTRY_VERIFY_WITH_TIMEOUT(mixAt(), roadStepBound);
        // The timeline card's text settles over the next moments.
        QTest::qWait(1500);
        const std::optional<QPointF> after = mixAt();
        QVERIFY(after);
        QCOMPARE(*after, *before);
        app->window()->close();
    }

    // The road from the sign-in page through the mix, the transcript and its speakers, the generator's
    // settings and a cancelled and retried generation to a new version; then a new start that finds
    // the session, the project, its timeline and its versions again.
    void theRoadFromSignInToANewVersionAndBack()
    {
        QString projectID;
        QString storyID;
        {
            auto app = test::startShown(localRunLaunch(true));
            auto signOut = qScopeGuard([&] { QCoro::waitFor(app->model().signOut()); });
            QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), roadStepBound);
            test::saveShot(*app, u"road-home"_s);

            // A new project, named in its dialog; its workspace opens on the files stage.
            QVERIFY_ROAD_STEP(test::createProjectThroughTheDialog(*app, u"Harbour interview"_s, &projectID));
            forgetProjectFolder(projectID);

            // The timeline, chosen in the open panel; its one source is found beside it.
            QVERIFY_ROAD_STEP(test::chooseTimeline(*app, interview_->fcpxml));
            test::saveShot(*app, u"road-timeline-read"_s);

            // The sanitised XML goes up from its card; the mixdown with its progress, the language,
            // and the prepared audio sent for analysis until the transcript has arrived.
            QVERIFY_ROAD_STEP(test::uploadXML(*app));
            QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));

            // The transcript stage opens over the local mix and prepares its playback.
            QVERIFY_ROAD_STEP(test::openTranscriptStage(*app));
            test::saveShot(*app, u"road-transcript"_s);

            // Who speaks: the two voices of the interview, named and confirmed in their sheet; then
            // the reviewed transcript approved, which opens the generator.
            QVERIFY_ROAD_STEP(test::confirmSpeakerNames(*app, {u"Anna"_s, u"Tom"_s}));
            QVERIFY_ROAD_STEP(test::approveForGeneration(*app));
            test::saveShot(*app, u"road-approved"_s);

            // The generator's settings: length, amount of speech, direction, plan mode, speakers.
            QVERIFY_ROAD_STEP(test::openComposeStage(*app));
            QVERIFY_ROAD_STEP(test::chooseComposeSettings(
                *app,
                {u"generator-length-short"_s, u"generator-density-high"_s,
                 u"audio-studio-direction-chronological"_s, u"audio-story-plan-mode-strict"_s},
                u"Chronological · Short 6–8 min · Dense · Follow plan"_s));
            QVERIFY_ROAD_STEP(test::guaranteeEverySpeaker(*app, 2));
            QVERIFY(namesTheSpeakers(*app));
            test::saveShot(*app, u"road-compose"_s);

            // A generation shown at work, cancelled, then retried into a new version that opens.
            QVERIFY_ROAD_STEP(test::startGeneration(*app));
            test::saveShot(*app, u"road-generating"_s);
            QVERIFY_ROAD_STEP(test::cancelGeneration(*app));
            test::saveShot(*app, u"road-cancelled"_s);
            QVERIFY_ROAD_STEP(test::retryGenerationToANewVersion(*app, &storyID));
            test::saveShot(*app, u"road-version"_s);
            QTRY_VERIFY_WITH_TIMEOUT(namesTheSpeakers(*app), roadStepBound); // the arc's legend too

            QVERIFY_ROAD_STEP(test::closeWindow(*app));
            signOut.dismiss();
        }

        // A new start: signed in, and the project with its materials as they were.
        auto app = test::startShown(localRunLaunch(true));
        const auto signOut = qScopeGuard([&] { QCoro::waitFor(app->model().signOut()); });
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), roadStepBound);
        QTRY_VERIFY_WITH_TIMEOUT(
            test::showsText(test::windowItem(*app, u"website-home"_s), u"Harbour interview"_s),
            roadStepBound);
        app->rootView().openWebsiteProject(QUuid::fromString(projectID));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), roadStepBound);
        using Restoration = LocalTimelineRestorationState::Kind;
        QTRY_VERIFY_WITH_TIMEOUT(app->model().localTimelineRestorationState().kind != Restoration::restoring,
                                 roadStepBound);
        QVERIFY(app->model().localTimelineRestorationState().kind != Restoration::persistenceFailed);
        QTRY_VERIFY_WITH_TIMEOUT(app->model().projectXMLUploadState().kind ==
                                     ProjectXMLUploadState::Kind::completed,
                                 roadStepBound);
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-workspace-stage-scripts"_s), roadStepBound);
        QVERIFY(test::clickOn(*app, u"audio-workspace-stage-scripts"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-versions-story-frame-"_s + storyID),
                                 roadStepBound);
        // Versions are there but none is selected yet: the bar says what is missing, and the script
        // is ready once its version is selected.
        const auto bar = [&] { return test::windowItem(*app, u"audio-workspace-next-step-scripts"_s); };
        QTRY_VERIFY_WITH_TIMEOUT(test::showsText(bar(), u"VERSIONS"_s), roadStepBound);
        QVERIFY(!test::showsText(bar(), u"SCRIPT READY"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-versions-story-"_s + storyID));
        QTRY_VERIFY_WITH_TIMEOUT(test::showsText(bar(), u"SCRIPT READY"_s), roadStepBound);
        test::saveShot(*app, u"road-relaunched"_s);
        app->window()->close();
    }
};

TAVLIN_TEST(AppRoadDevCloudTest)

} // namespace app_road_devcloud_test

#include "AppRoadDevCloudTest.moc"
