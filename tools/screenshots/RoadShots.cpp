/*
 * Takes one project through the running app and photographs the stages on the way. renderRoad
 * prepares private folders, a local service and a spoken interview, starts the app and hands it to
 * walk. There a list of steps runs in order, some bringing the app to a stage and waiting for it,
 * others having RoadCamera shoot it. An empty RoadStepFailure means success, and the first one
 * with text ends the walk. Steps build on the state left by earlier ones, so their order matters,
 * and the camera returns the app to English and light after its shots.
 */
#include "RoadShots.h"

#include "app/AppRoadSteps.h"
#include "content/AppModelContentStates.h"
#include "integration/DevCloudProcess.h"
#include "support/SpokenInterview.h"
#include "support/TextGroundScan.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace tavlin::screenshots {

namespace {

using test::RoadStepFailure;

// Between two events of the stand-in's generation stream: slow enough that the running generation
// is still running while its overlay is shot in every look.
constexpr int generationPauseMs = 700;

// What a look change needs before the window shows it: bindings, deferred layouts and a frame.
constexpr int settleMs = 250;

// Photographs the live window by changing the app's own settings. It keeps a reference to the app
// and must not outlive it; renderRoad declares it after the app, so it is destroyed first.
class RoadCamera
{
public:
    RoadCamera(TavlinApp &app, QString directory, bool auditsContrast)
        : app_(app), directory_(std::move(directory)), auditsContrast_(auditsContrast)
    {
    }

    // Saves the window in both languages and both themes as road-<stage>-<lang>-<theme>.png, then
    // returns to the English light look the road's steps read. stillShowing, when given, must hold
    // before each shot (a running generation that ended early would show another screen).
    RoadStepFailure shoot(const QString &stage, const std::function<bool()> &stillShowing = {})
    {
        TavlinPresentationSettings &settings = app_.settings();
        // The pointer rests in a corner, so no control shows its hover state or tool tip.
        QQuickWindow *window = app_.window();
        // Coordinates end one short of the size: in a window of 1200 by 800 the pointer goes to
        // 1199, 799, the last pixel still inside.
        QTest::mouseMove(window, QPoint(window->width() - 1, window->height() - 1));
        // A failure is kept here and leaves both loops by break. An early return would skip the
        // lines that restore English and light.
        RoadStepFailure failure;
        for (const TavlinPresentationLocale locale : allPresentationLocales) {
            for (const TavlinTheme theme : allTavlinThemes) {
                settings.setLocale(locale);
                settings.setTheme(theme);
                QTest::qWait(settleMs);
                // Asked after the settling wait, because the stage can end while the event loop
                // runs there.
                if (stillShowing && !stillShowing()) {
                    failure = u"the %1 stage was gone before its %2 %3 shot"_s.arg(stage, rawValue(locale),
                                                                                   rawValue(theme));
                    break;
                }
                // The stage "files" in Russian and dark, for example, becomes
                // road-files-ru-dark.png.
                const QString path =
                    QDir(directory_)
                        .filePath(u"road-%1-%2-%3.png"_s.arg(stage, rawValue(locale), rawValue(theme)));
                // A failed grab gives a null image, which save() refuses, so it ends in the same
                // failure as a file that cannot be written.
                const QImage frame = app_.window()->grabWindow();
                if (!frame.save(path)) {
                    failure = u"could not write "_s + path;
                    break;
                }
                std::printf("%s\n", qPrintable(path));
                // The audit gets the very frame that was saved, before the event loop runs again,
                // so its figures belong to that image.
                if (auditsContrast_)
                    writeContrast(path, frame);
            }
            if (!failure.isEmpty())
                break;
        }
        settings.setLocale(TavlinPresentationLocale::en);
        settings.setTheme(TavlinTheme::light);
        // The restored look needs its settling time as well, or the next step could still meet the
        // last shot's language.
        QTest::qWait(settleMs);
        return failure;
    }

private:
    // Beside the image, every text under 4.5:1 on its ground: ratio, colour, ground, name, text.
    void writeContrast(const QString &imagePath, const QImage &frame)
    {
        // road-home-en-light.png gets road-home-en-light-contrast.txt.
        QFile file(QString(imagePath).replace(u".png"_s, u"-contrast.txt"_s));
        // The image counts as taken even when its list cannot be opened: the audit is left out and
        // shoot goes on.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        // The file exists by now, so an empty one means that no scanned text fell below the limit.
        // A ratio of exactly 4.5 is not listed, while 4.497 is, and rounding prints it as 4.50.
        for (const test::TextOnGround &text : test::textsOnTheirGrounds(app_.window(), frame))
            if (text.ratio < 4.5)
                file.write(u"%1 %2 on %3 %4 \"%5\"\n"_s.arg(text.ratio, 0, 'f', 2)
                               .arg(text.color.name(), text.ground.name(), text.name, text.text)
                               .toUtf8());
    }

    TavlinApp &app_;
    QString directory_;
    bool auditsContrast_ = false;
};

// Sets the route directly instead of clicking through the interface. body names the item whose
// appearance proves that the stage has arrived; without it the step fails at the time bound.
RoadStepFailure selectStage(TavlinApp &app, AudioWorkspaceStage stage, const QString &body)
{
    app.rootView().workspaceRoute()->selectExplicitly(stage);
    return test::waitForStep(
        app, [&] { return test::isShown(app, body); }, test::roadStepBound,
        u"the "_s + rawValue(stage) + u" stage"_s);
}

// On the transcript stage: the transcript approved for generation, from its panel where the service
// asks for a review.
RoadStepFailure approveTranscript(TavlinApp &app)
{
    using Kind = LegacyAudioApprovalState::Kind;
    // The wait can end in two ways: the transcript is approved already, or a review is required
    // and its button takes clicks. The state alone is not enough for the second, as the button may
    // become usable later. Other states keep waiting until the bound.
    const auto settled = [&] {
        const Kind kind = app.model().legacyAudioApprovalState().kind;
        return kind == Kind::approved ||
               (kind == Kind::reviewRequired && test::canClick(app, u"legacy-audio-approval-confirm"_s));
    };
    if (RoadStepFailure failure =
            test::waitForStep(app, settled, test::roadStepBound, u"the approval panel"_s);
        !failure.isEmpty())
        return failure;
    // An already approved transcript skips the click, and the wait below is then met at once.
    if (app.model().legacyAudioApprovalState().kind != Kind::approved &&
        !test::clickOn(app, u"legacy-audio-approval-confirm"_s))
        return u"the approval did not take the click"_s;
    return test::waitForStep(
        app, [&] { return app.model().legacyAudioApprovalState().kind == Kind::approved; },
        test::roadStepBound, u"the approved transcript"_s);
}

// Shared by the steps that wait for the overlay, shoot it and wait for it to go, so they watch the
// same item.
const QString generationOverlay = u"audio-versions-generation-progress-detail"_s;

RoadStepFailure walk(TavlinApp &app, const test::DevCloudProcess &cloud,
                     const test::SpokenInterview &interview, RoadCamera &camera)
{
    QString projectID;
    // The lambdas capture this function's locals and parameters by reference, so the list must be
    // run before walk returns, as the loop at its end does.
    const std::function<RoadStepFailure()> steps[] = {
        [&] { return test::signInThroughThePage(app, cloud); },
        [&] { return test::createProjectThroughTheDialog(app, u"Harbour interview"_s, &projectID); },
        [&] { return test::chooseTimeline(app, interview.fcpxml); },
        [&] { return test::uploadXML(app); },
        [&] { return test::mixAndAnalyse(app); },
        [&] { return selectStage(app, AudioWorkspaceStage::files, u"audio-materials-stage"_s); },
        [&] {
            // Looked up first, so a missing item stops the walk with a reason instead of passing
            // null to scrollIntoView.
            QQuickItem *overview = test::windowItem(app, u"materials-timeline-local-overview"_s);
            if (!overview)
                return u"the files stage shows no timeline overview"_s;
            test::scrollIntoView(overview);
            return camera.shoot(u"files"_s);
        },
        [&] { return test::openTranscriptStage(app); },
        [&] { return approveTranscript(app); },
        [&] { return camera.shoot(u"transcript"_s); },
        [&] { return selectStage(app, AudioWorkspaceStage::compose, u"audio-studio-compose-stage"_s); },
        [&] { return test::chooseFilmLengthWhenNone(app); },
        [&] {
            return test::waitForStep(
                app, [&] { return test::canClick(app, u"audio-studio-generate"_s); }, test::roadStepBound,
                u"the composer's generate action"_s);
        },
        [&] { return camera.shoot(u"compose"_s); },
        [&] { return test::clickWhenReady(app, u"audio-studio-generate"_s); },
        [&] {
            // The overlay, once the stream has written its first lines.
            RoadStepFailure failure = test::waitForStep(
                app, [&] { return test::isShown(app, generationOverlay); }, test::roadStepBound,
                u"the generation overlay"_s);
            // Two pauses of 700 ms make 1400 ms, time for the stream to send more lines before the
            // shot.
            QTest::qWait(2 * generationPauseMs);
            return failure;
        },
        [&] {
            // A missing overlay is not reported here: the condition given to shoot notices it and
            // names the stage. The four looks need at least 4 × 250 = 1000 ms of settling, and the
            // generation has to outlast that.
            if (QQuickItem *overlay = test::windowItem(app, generationOverlay))
                test::scrollIntoView(overlay);
            return camera.shoot(u"generation"_s, [&] { return test::isShown(app, generationOverlay); });
        },
        [&] {
            using Detail = AudioStoryDetailState::Kind;
            return test::waitForStep(
                app,
                [&] {
                    // Both conditions are needed: the overlay can be gone while the version is
                    // still loading, and the next shots show that version. The longer bound leaves
                    // room for the rest of the generation.
                    return !test::isShown(app, generationOverlay) &&
                           app.model().audioStoryDetailState().kind == Detail::loaded;
                },
                test::roadLongStepBound, u"the generated version, open"_s);
        },
        [&] {
            return selectStage(app, AudioWorkspaceStage::scripts, u"audio-workspace-stage-scroll-scripts"_s);
        },
        [&] { return camera.shoot(u"versions"_s); },
        [&] { return selectStage(app, AudioWorkspaceStage::export_, u"audio-export-loaded"_s); },
        [&] { return camera.shoot(u"export"_s); },
        [&] {
            app.rootView().websiteRoute()->setRoute(TavlinWebsiteRoute::home());
            return test::waitForStep(
                app, [&] { return test::isShown(app, u"website-home"_s); }, test::roadStepBound,
                u"the home screen"_s);
        },
        [&] { return camera.shoot(u"home"_s); },
        [&] {
            app.rootView().websiteRoute()->setRoute(TavlinWebsiteRoute::settings());
            // No item of this page is awaited; the settling time serves instead, and shoot waits
            // again after each change of look.
            QTest::qWait(settleMs);
            return camera.shoot(u"settings"_s);
        },
        [&] {
            app.rootView().websiteRoute()->setRoute(TavlinWebsiteRoute::help());
            QTest::qWait(settleMs);
            return camera.shoot(u"help"_s);
        },
    };
    // The first failure ends the walk, since later steps need the state that the failed one should
    // have left.
    for (const auto &step : steps)
        if (RoadStepFailure failure = step(); !failure.isEmpty())
            return failure;
    return {};
}

} // namespace

bool renderRoad(const QString &directory, bool auditsContrast)
{
    // Every store, cache and temporary file of the walk stays in a folder of its own.
    QTemporaryDir home;
    // The interview's files stay apart from the app's data. This folder is made before TMPDIR
    // changes, so it does not lie inside home.
    QTemporaryDir media;
    if (!home.isValid() || !media.isValid()) {
        std::fprintf(stderr, "no temporary folder for the road\n");
        return false;
    }
    // Set before the app starts, because it finds its folders through these variables. Each points
    // to a folder of its own name inside home. The values stay in the process after this function
    // returns and home is removed.
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
    qputenv("TMPDIR", QFile::encodeName(home.path()));

    test::DevCloudProcess::Options options;
    options.tls = true;
    // The same constant paces the stream and the overlay step's wait, so changing it keeps the two
    // in proportion.
    options.streamPauseMs = generationPauseMs;
    test::DevCloudProcess cloud(options);
    if (!cloud.start()) {
        std::fprintf(stderr, "the stand-in service did not start: %s\n", qPrintable(cloud.errorString()));
        return false;
    }
    QString error;
    const std::optional<test::SpokenInterview> interview = test::makeSpokenInterview(media.path(), &error);
    if (!interview) {
        std::fprintf(stderr, "no interview to walk: %s\n", qPrintable(error));
        return false;
    }

    // Declared after the folders and the service, so on return the app is destroyed while they
    // still exist.
    std::unique_ptr<TavlinApp> app = test::startShown(test::localRunLaunch(cloud, false, u".screenshots"_s));
    RoadCamera camera(*app, directory, auditsContrast);
    const RoadStepFailure failure = walk(*app, cloud, *interview, camera);
    // The window closes after a failed walk too, and the wait lets the app finish its work while
    // the service and folders are still there.
    app->window()->close();
    QTest::qWait(500);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "the road stopped: %s\n", qPrintable(failure));
        return false;
    }
    return true;
}

} // namespace tavlin::screenshots
