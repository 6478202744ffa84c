#include "../integration/DevCloudProcess.h"
#include "AppWindowHarness.h"
#include "app/LiveAppModel.h"
#include "app/TavlinApp.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "ui/common/MaterialsButtonControls.h"
#include "ui/files/MaterialsHost.h"
#include "ui/files/MaterialsStagePresenter.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/ContentViewHosts.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace app_walk_dev_cloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using tavlin::test::DevCloudProcess;

namespace {

// Ten seconds of a tone and an FCPXML timeline that plays it, in folder; the timeline's path.
QString writeToneTimeline(const QString &folder)
{
    const QString tone = QDir(folder).filePath(u"Interview tone.wav"_s);
    if (!test::runBuiltFFmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=10"_s, u"-ar"_s,
                               u"48000"_s, u"-ac"_s, u"2"_s, tone}))
        return {};
    const QByteArray source = QUrl::fromLocalFile(tone).toEncoded();
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
        "<resources><format id=\"r1\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"
        "<asset id=\"r2\" name=\"Interview tone\" start=\"0s\" duration=\"10s\" hasAudio=\"1\" "
        "audioSources=\"1\" audioChannels=\"2\" audioRate=\"48000\">"
        "<media-rep kind=\"original-media\" src=\"" +
        source +
        "\"/></asset></resources>\n"
        "<library><event name=\"Day 1\"><project name=\"Interview\"><sequence format=\"r1\" duration=\"10s\" "
        "tcStart=\"0s\" audioLayout=\"stereo\" audioRate=\"48k\"><spine>"
        "<asset-clip ref=\"r2\" offset=\"0s\" name=\"Interview tone\" duration=\"10s\"/>"
        "</spine></sequence></project></event></library>\n</fcpxml>\n";
    const QString path = QDir(folder).filePath(u"Interview.fcpxml"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return {};
    return path;
}

} // namespace

// The whole application over the stand-in service, as an editor meets it: the home screen with the
// account's projects, the new-project dialog, and every stage of a project's workspace with its own
// body. Any QML warning on the way fails the test.
class AppWalkDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QString projectID_;
    QString processedProjectID_;

    std::unique_ptr<TavlinApp> launch(bool harness = true)
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
        launch.harness = harness;
        return test::launchApp(std::move(launch));
    }

    QQuickItem *item(TavlinApp &app, const QString &name) const { return test::windowItem(app, name); }
    bool isShown(TavlinApp &app, const QString &name) const { return test::isShown(app, name); }
    void shoot(TavlinApp &app, const QString &name) const { test::saveShot(app, name); }
    static bool showsText(QQuickItem *root, const QString &text) { return test::showsText(root, text); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(keepStoresInOwnFolder());
        QVERIFY2(startService(), qPrintable(cloud_->errorString()));
        projectID_ = cloud_->createProject(cloud_->accessToken(), u"Anna and Tom"_s);
        QVERIFY(!projectID_.isEmpty());
        // A second project whose audio the service has already transcribed.
        processedProjectID_ = test::createTranscribedProject(*cloud_, u"Harbour interview"_s);
        QVERIFY(!processedProjectID_.isEmpty());
    }

    void cleanupTestCase() { stopService(); }

    void theWindowWalksFromHomeThroughEveryStage()
    {
        auto app = launch();
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QTRY_VERIFY_WITH_TIMEOUT(app->model().didStart(), 20000);
        QTRY_VERIFY(isShown(*app, u"auth-sign-in-page"_s));
        shoot(*app, u"sign-in"_s);

        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        ContentView &root = app->rootView();
        QTRY_VERIFY(root.isSignedIn());

        // Home: the dashboard over the account's projects.
        QCOMPARE(root.websiteRoute()->route(), TavlinWebsiteRoute::home());
        QTRY_VERIFY(isShown(*app, u"website-home"_s));
        QTRY_VERIFY_WITH_TIMEOUT(showsText(item(*app, u"website-home"_s), u"Anna and Tom"_s), 10000);
        shoot(*app, u"home"_s);

        // The new-project dialog lies over the home screen and goes away when cancelled.
        root.presentProjectCreation();
        QTRY_VERIFY(isShown(*app, u"project-create-dialog"_s));
        shoot(*app, u"new-project"_s);
        root.cancelProjectCreation();
        QTRY_VERIFY(!item(*app, u"project-create-dialog"_s));

        // The project's workspace: each stage shows its own body.
        root.openWebsiteProject(QUuid::fromString(projectID_));
        QTRY_VERIFY(root.isRouteProjectResolved());
        // A fresh project has nothing on this machine: its restoration finds no stored timeline (and no
        // failure to read one), and the header says the project is in the cloud only.
        using Restoration = LocalTimelineRestorationState::Kind;
        QTRY_VERIFY(app->model().localTimelineRestorationState().kind != Restoration::restoring);
        QVERIFY(app->model().localTimelineRestorationState().kind != Restoration::persistenceFailed);
        QVERIFY(!app->model().localTimelinePersistenceFailure());
        QTRY_VERIFY(showsText(app->window()->contentItem(), u"Cloud"_s));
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
        for (const auto &[stage, body] : stages) {
            const QString name = QString::fromUtf16(body);
            root.workspaceRoute()->selectExplicitly(stage);
            QTRY_VERIFY2(isShown(*app, name), qPrintable(name));
            shoot(*app, u"stage-"_s + rawValue(stage));
        }
        // Only the stage that is selected has a body.
        QVERIFY(!item(*app, u"audio-materials-stage"_s));
        QVERIFY(!item(*app, u"audio-studio-compose-stage"_s));

        // A transcribed project shows its transcript with its player.
        root.openWebsiteProject(QUuid::fromString(processedProjectID_));
        QTRY_VERIFY(showsText(item(*app, u"audio-workspace"_s), u"Harbour interview"_s));
        // Once the project's audio file is known (a new workspace lifecycle, which starts on the files
        // stage).
        QTRY_VERIFY_WITH_TIMEOUT(root.audioWorkspaceSnapshot().audioFileID.has_value(), 10000);
        root.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::transcript);
        QTRY_VERIFY_WITH_TIMEOUT(isShown(*app, u"audio-transcript-list"_s), 15000);
        QVERIFY(isShown(*app, u"audio-transcript-player"_s));
        shoot(*app, u"transcript-loaded"_s);
        root.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::scripts);
        QTRY_VERIFY(isShown(*app, u"audio-workspace-stage-scroll-scripts"_s));
        shoot(*app, u"scripts-transcribed"_s);

        // Back home, the workspace goes.
        root.websiteRoute()->setRoute(TavlinWebsiteRoute::home());
        QTRY_VERIFY(isShown(*app, u"website-home"_s));
        QVERIFY(!item(*app, u"audio-export-loaded"_s));

        app->window()->close();
    }

    // The editor's way in, in a normal run (stores on disk): a timeline dropped on the files stage is
    // read, its media found on this computer, and the stage offers to upload it, with the window
    // responsive all along (the materials header once re-laid itself without end here).
    void aDroppedTimelineIsReadAndOffersItsUpload()
    {
        QTemporaryDir media;
        const QString timeline = writeToneTimeline(media.path());
        QVERIFY(!timeline.isEmpty());
        const QString projectID = cloud_->createProject(cloud_->accessToken(), u"Dropped timeline"_s);
        test::ProjectFolders projectFolder;
        QVERIFY(projectFolder.add(projectID));

        auto app = launch(false);
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(app->model().didStart(), 20000);
        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        ContentView &root = app->rootView();
        QTRY_VERIFY(root.isSignedIn());
        root.openWebsiteProject(QUuid::fromString(projectID));
        QTRY_VERIFY(isShown(*app, u"audio-materials-stage"_s));
        QTRY_VERIFY(app->model().localTimelineRestorationState().kind !=
                    LocalTimelineRestorationState::Kind::restoring);

        MaterialsStagePresenter *files = root.hosts()->materials()->presenter();
        QVERIFY(files->handleTimelineDrop({QUrl::fromLocalFile(timeline)}));
        QTRY_COMPARE_WITH_TIMEOUT(app->model().timelineImportPhase(), TimelineImportPhase::ready, 15000);
        QTRY_VERIFY(isShown(*app, u"audio-materials-cloud-continuity"_s));
        QTRY_VERIFY(files->xmlCardActionButton()->title().startsWith(u"Upload XML"_s));
        QVERIFY(files->xmlCardActionButton()->isEnabled());
        shoot(*app, u"dropped-timeline"_s);
        app->window()->close();
    }
};

TAVLIN_TEST(AppWalkDevCloudTest)

} // namespace app_walk_dev_cloud_test

#include "AppWalkDevCloudTest.moc"
