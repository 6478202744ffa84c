#include "../integration/DevCloudProcess.h"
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace app_road_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;

namespace {

// The team identifier of the local run's builds.
constexpr std::string_view localTeam = "LOCALTEAM1";

// How long one step of the road may take before the test calls it lost.
constexpr int stepBound = 20000;
constexpr int longStepBound = 60000;

} // namespace

// The road an editor walks in the window, each step through the window's own controls: sign in,
// create a project, hand over a timeline of each kind, its media found, the sanitised XML uploaded,
// the audio mixed and uploaded with progress, processed until the transcript shows, and the session
// and project still there after a new start. Real engine and ffmpeg, real HTTPS to the stand-in
// service (trusted the way the local run trusts it), a real keyring; any QML warning fails it.
class AppRoadDevCloudTest : public test::QmlTestCase
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    QTemporaryDir temporary_;
    QTemporaryDir media_;
    QByteArray savedTemporaryFolder_;
    std::optional<test::SpokenInterview> interview_;
    QStringList projectFolders_;

    // A build of the local run: verified by its team identifier and executable (this test's own),
    // over HTTPS to the stand-in with the run's certificate authority, its token in the keyring
    // under a service of this test alone.
    test::AppLaunch localRunLaunch(bool verified) const
    {
        test::AppLaunch launch;
        const std::string_view team = verified ? localTeam : std::string_view();
        launch.identity = makeRuntimeIdentityPolicy(
            std::nullopt, [team] { return isUnverifiedBuild(team, QCoreApplication::applicationFilePath()); },
            TavlinRuntimeAPIEndpoint::loopback(cloud_->baseUrl()));
        if (launch.identity.keychainService)
            *launch.identity.keychainService += u".road-test"_s;
        const QByteArray ca = QFile::encodeName(cloud_->caCertificatePath());
        launch.factories.transferSession = [ca] {
            return std::make_shared<NetworkSession>(
                extraCertificateAuthorities("loopback", ca.toStdString()));
        };
        launch.harness = false;
        return launch;
    }

    std::unique_ptr<TavlinApp> start(test::AppLaunch launch)
    {
        auto app = test::launchApp(std::move(launch));
        QString error;
        if (!app->showWindow(&error))
            qWarning() << error;
        return app;
    }

    // Signs in through the page: the e-mail, Tab to the password, Return.
    bool signInThroughThePage(TavlinApp &app)
    {
        if (!QTest::qWaitFor([&] { return test::isShown(app, u"auth-sign-in-page"_s); }, stepBound))
            return false;
        if (!test::typeInto(app, u"auth-email"_s, cloud_->email()))
            return false;
        QTest::keyClick(app.window(), Qt::Key_Tab);
        if (!windowItemHasFocus(app, u"auth-password"_s))
            return false;
        for (const QChar c : cloud_->password())
            QTest::keyClick(app.window(), char(c.unicode()));
        QTest::keyClick(app.window(), Qt::Key_Return);
        return QTest::qWaitFor([&] { return app.rootView().isSignedIn(); }, stepBound);
    }

    static bool windowItemHasFocus(TavlinApp &app, const QString &name)
    {
        QQuickItem *item = test::windowItem(app, name);
        return item && item->hasActiveFocus();
    }

    static bool allSourcesFound(const AppModel &model)
    {
        const QList<LocalMediaReference> &sources = model.localMediaSources();
        return !sources.isEmpty() && std::ranges::all_of(sources, [](const LocalMediaReference &source) {
            return source.state == LocalMediaAvailability::available;
        });
    }

    void forgetProjectFolder(const QString &projectID)
    {
        if (const std::optional<QString> support = applicationSupportFolder())
            projectFolders_.append(projectFolderPath(*support, QUuid::fromString(projectID)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("needs the private Secret Service of scripts/with-keyring");
        QVERIFY(temporary_.isValid() && media_.isValid());
        savedTemporaryFolder_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary_.path()));
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        QString error;
        interview_ = test::makeSpokenInterview(media_.path(), &error);
        QVERIFY2(interview_, qPrintable(error));
    }

    void cleanupTestCase()
    {
        for (const QString &folder : std::as_const(projectFolders_))
            QDir(folder).removeRecursively();
        cloud_.reset();
        if (savedTemporaryFolder_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemporaryFolder_);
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
            auto app = start(localRunLaunch(verified));
            QCOMPARE(app->model().sessionTokenPersistence(),
                     verified ? SessionTokenPersistence::keychain : SessionTokenPersistence::memoryOnly);
            QVERIFY(signInThroughThePage(*app));
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), stepBound);
            QSignalSpy ended(app.get(), &TavlinApp::windowEnded);
            app->window()->close();
            QVERIFY(ended.wait(stepBound));
        }
        auto again = start(localRunLaunch(verified));
        const auto signOut = qScopeGuard([&] { QCoro::waitFor(again->model().signOut()); });
        // Watch every turn of the start: the sign-in page must not flash by on a verified build.
        bool signInShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch,
                         [&] { signInShown = signInShown || test::isShown(*again, u"auth-sign-in-page"_s); });
        watch.start(10);
        if (verified) {
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*again, u"website-home"_s), stepBound);
            QVERIFY(again->rootView().isSignedIn());
            QVERIFY(!signInShown);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*again, u"auth-sign-in-page"_s), stepBound);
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
        const QString projectID = cloud_->createProject(cloud_->accessToken(), u"Timeline "_s + kind);
        QVERIFY(!projectID.isEmpty());
        forgetProjectFolder(projectID);
        auto app = start(localRunLaunch(false));
        AppModel &model = app->model();
        QVERIFY(signInThroughThePage(*app));
        app->rootView().openWebsiteProject(QUuid::fromString(projectID));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), stepBound);
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"timeline-import-empty-choose"_s), stepBound);
        QVERIFY(test::clickOn(*app, u"timeline-import-empty-choose"_s));
        QVERIFY(test::chooseInOpenPanel(timeline));
        QTRY_COMPARE_WITH_TIMEOUT(model.timelineImportPhase(), TimelineImportPhase::ready, stepBound);
        QTRY_VERIFY_WITH_TIMEOUT(allSourcesFound(model), stepBound);
        QQuickItem *stage = test::windowItem(*app, u"audio-materials-stage"_s);
        QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(stage, u"Upload XML"_s), stepBound);
        QVERIFY(!test::showsTextContaining(stage, u"No action is needed"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-materials-xml-action"_s), stepBound);
        QVERIFY(test::clickOn(*app, u"audio-materials-xml-action"_s));
        QTRY_COMPARE_WITH_TIMEOUT(model.projectXMLUploadState().kind, ProjectXMLUploadState::Kind::completed,
                                  stepBound);
        test::saveShot(*app, u"timeline-uploaded-"_s + kind);
        QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(stage, u"Mix audio"_s), stepBound);
        QVERIFY(!test::showsTextContaining(stage, u"No action is needed"_s));
        test::saveShot(*app, u"timeline-"_s + kind);
        app->window()->close();
    }

    // The road from the sign-in page to the mixed audio ready for analysis, then a new start that
    // finds the session, the project and its timeline again.
    void theRoadFromSignInToTheMixAndBack()
    {
        QString projectID;
        {
            auto app = start(localRunLaunch(true));
            auto signOut = qScopeGuard([&] { QCoro::waitFor(app->model().signOut()); });
            AppModel &model = app->model();
            QVERIFY(signInThroughThePage(*app));
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), stepBound);
            test::saveShot(*app, u"road-home"_s);

            // A new project, named in its dialog; its workspace opens on the files stage.
            QTRY_VERIFY(test::canClick(*app, u"home-new-project"_s));
            QVERIFY(test::clickOn(*app, u"home-new-project"_s));
            QTRY_VERIFY(test::isShown(*app, u"project-create-dialog"_s));
            QVERIFY(test::typeInto(*app, u"project-create-title"_s, u"Harbour interview"_s));
            QTRY_VERIFY(test::canClick(*app, u"project-type-documentary"_s));
            QVERIFY(test::clickOn(*app, u"project-type-documentary"_s));
            QTRY_VERIFY(test::canClick(*app, u"project-create-submit"_s));
            QVERIFY(test::clickOn(*app, u"project-create-submit"_s));
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), stepBound);
            QTRY_VERIFY(model.selectedProjectID().has_value());
            projectID = model.selectedProjectID()->toString(QUuid::WithoutBraces);
            forgetProjectFolder(projectID);
            QVERIFY(!test::windowItem(*app, u"project-create-dialog"_s) ||
                    !test::isShown(*app, u"project-create-dialog"_s));

            // The timeline, chosen in the open panel; its one source is found beside it.
            QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"timeline-import-empty-choose"_s), stepBound);
            QVERIFY(test::clickOn(*app, u"timeline-import-empty-choose"_s));
            QVERIFY(test::chooseInOpenPanel(interview_->fcpxml));
            QTRY_COMPARE_WITH_TIMEOUT(model.timelineImportPhase(), TimelineImportPhase::ready, stepBound);
            QTRY_VERIFY_WITH_TIMEOUT(allSourcesFound(model), stepBound);
            test::saveShot(*app, u"road-timeline-read"_s);

            // The sanitised XML goes up from its card.
            QQuickItem *stage = test::windowItem(*app, u"audio-materials-stage"_s);
            QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(stage, u"Upload XML"_s), stepBound);
            QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-materials-xml-action"_s), stepBound);
            QVERIFY(test::clickOn(*app, u"audio-materials-xml-action"_s));
            QTRY_COMPARE_WITH_TIMEOUT(model.projectXMLUploadState().kind,
                                      ProjectXMLUploadState::Kind::completed, stepBound);

            // The mixdown, with its progress in the window.
            QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(stage, u"Mix audio"_s), stepBound);
            bool mixProgressShown = false;
            const QMetaObject::Connection watchingMix = connect(&model, &AppModel::changed, this, [&] {
                mixProgressShown = mixProgressShown ||
                                   test::showsTextContaining(stage, u"Local mixdown: "_s) ||
                                   test::showsTextContaining(stage, u"Preparing the audio"_s);
            });
            QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-materials-primary-action"_s), stepBound);
            QVERIFY(test::clickOn(*app, u"audio-materials-primary-action"_s));
            QTRY_COMPARE_WITH_TIMEOUT(model.materials().mixdown.kind, LocalAudioMixdownState::Kind::ready,
                                      longStepBound);
            disconnect(watchingMix);
            QVERIFY(mixProgressShown);

            // The language; then the prepared audio is ready to go up for analysis.
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-language-picker"_s), stepBound);
            QQuickItem *picker = test::windowItem(*app, u"audio-materials-language-picker"_s);
            picker->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(app->window(), Qt::Key_Down);
            QTRY_VERIFY(model.selectedAudioUploadLanguage().has_value());
            QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(stage, u"Start speech analysis"_s), stepBound);
            QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-materials-primary-action"_s), stepBound);
            QVERIFY(!test::showsTextContaining(stage, u"No action is needed"_s));
            test::saveShot(*app, u"road-ready-to-analyse"_s);

            // The prepared audio goes up for analysis; once the transcript has arrived, the
            // transcript stage opens over the local mix and prepares its playback.
            QVERIFY(test::clickOn(*app, u"audio-materials-primary-action"_s));
            QQuickItem *content = app->window()->contentItem();
            QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(content, u"Review transcript"_s),
                                     longStepBound);
            QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-workspace-next-step-transcript-button"_s),
                                     stepBound);
            QVERIFY(test::clickOn(*app, u"audio-workspace-next-step-transcript-button"_s));
            QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-workspace-transcript-stage"_s), stepBound);
            QTest::qWait(2000);
            QVERIFY(test::isShown(*app, u"audio-workspace-transcript-stage"_s));
            test::saveShot(*app, u"road-transcript"_s);

            QSignalSpy ended(app.get(), &TavlinApp::windowEnded);
            app->window()->close();
            QVERIFY(ended.wait(stepBound));
            signOut.dismiss();
        }

        // A new start: signed in, and the project with its materials as they were.
        auto app = start(localRunLaunch(true));
        const auto signOut = qScopeGuard([&] { QCoro::waitFor(app->model().signOut()); });
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), stepBound);
        QTRY_VERIFY_WITH_TIMEOUT(
            test::showsText(test::windowItem(*app, u"website-home"_s), u"Harbour interview"_s), stepBound);
        app->rootView().openWebsiteProject(QUuid::fromString(projectID));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), stepBound);
        using Restoration = LocalTimelineRestorationState::Kind;
        QTRY_VERIFY_WITH_TIMEOUT(app->model().localTimelineRestorationState().kind != Restoration::restoring,
                                 stepBound);
        QVERIFY(app->model().localTimelineRestorationState().kind != Restoration::persistenceFailed);
        QTRY_VERIFY_WITH_TIMEOUT(
            app->model().projectXMLUploadState().kind == ProjectXMLUploadState::Kind::completed, stepBound);
        test::saveShot(*app, u"road-relaunched"_s);
        app->window()->close();
    }
};

TAVLIN_TEST(AppRoadDevCloudTest)

} // namespace app_road_devcloud_test

#include "AppRoadDevCloudTest.moc"
