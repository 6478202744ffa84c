#pragma once

#include "AppWindowHarness.h"
#include "content/AudioWorkspaceStage.h"
#include "content/TimelineDeliveryTarget.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

#include <functional>
#include <memory>
#include <string_view>

namespace tavlin::test {

class DevCloudProcess;
class ScopedEnvironment;

// The steps of the road an editor walks in the window, each through the window's own controls.
// Each returns an empty text when it arrived, else what went wrong and what the window showed
// instead, for QVERIFY_ROAD_STEP (or any other caller) to report.
using RoadStepFailure = QString;

// The team identifier of the local run's builds.
inline constexpr std::string_view localRunTeam = "LOCALTEAM1";

// How long one step of the road may take before it counts as lost; a long one holds real work
// (a mixdown, an analysis). A step takes a second or two on a quiet machine; the bound leaves room
// for a machine that runs the whole suite at once.
inline constexpr int roadStepBound = 45000;
inline constexpr int roadLongStepBound = 60000;
// The mixdown of a feature-length timeline (the fixture road's 79-minute documentary) on a machine
// of two cores that runs the suite takes more than a minute of real work.
inline constexpr int roadMixdownBound = 4 * roadLongStepBound;

// A build of the local run: verified by its team identifier and executable (the running one),
// over HTTPS to the stand-in with the run's certificate authority, its token in the keyring under
// the run's service plus keychainSuffix (a suffix of its own for each test that may run at once).
AppLaunch localRunLaunch(const DevCloudProcess &cloud, bool verified,
                         const QString &keychainSuffix = QStringLiteral(".road-test"));
// Launches and shows the window; a window that cannot show is logged, and the steps then fail.
std::unique_ptr<TavlinApp> startShown(AppLaunch launch);

// Waits up to boundMs for arrived; the failure names the step and what the window shows.
RoadStepFailure waitForStep(TavlinApp &app, const std::function<bool()> &arrived, int boundMs,
                            const QString &what);
// Waits for the named control to take a click, then clicks it.
RoadStepFailure clickWhenReady(TavlinApp &app, const QString &name, int boundMs = roadStepBound);
// The texts the window shows now, shortened, for a failure's message.
QString shownTexts(TavlinApp &app);

// Closes the window until the application reports its end (its engine stopped), which may come
// before close() returns.
RoadStepFailure closeWindow(TavlinApp &app);

// The sign-in page: the e-mail, Tab to the password, its characters, Return; until signed in.
RoadStepFailure signInThroughThePage(TavlinApp &app, const DevCloudProcess &cloud);
// From the home screen: a new project named title, of the documentary type, created in its dialog
// until its workspace opens on the files stage; projectID receives its identifier.
RoadStepFailure createProjectThroughTheDialog(TavlinApp &app, const QString &title, QString *projectID);
// On the files stage: the timeline at path chosen in the open panel, read, its sources all found.
RoadStepFailure chooseTimeline(TavlinApp &app, const QString &path);
// Signed in through the page, the project of that identifier opened from the website until its files
// stage shows.
RoadStepFailure signInToProject(TavlinApp &app, const DevCloudProcess &cloud, const QString &projectID);
// On the files stage: the timeline at path chosen in the open panel that the control opens (the empty
// stage's, or the timeline card's where the audio came first), read, and settled, whether or not its
// sources were found.
// Presses control and answers the open panel it shows with path. The stage may be built again under
// the press while the project's materials settle (seen on a loaded machine): the panel opens within
// the press's own handling, so a press after which none shows was lost and is made again, as the
// user would.
RoadStepFailure chooseThroughControl(TavlinApp &app, const QString &control, const QString &path);
RoadStepFailure openTimeline(TavlinApp &app, const QString &path,
                             const QString &control = QStringLiteral("timeline-import-empty-choose"));
// After openTimeline: unless every source was found, the folder chosen as the one that holds the
// media; then every source found.
RoadStepFailure findMediaIn(TavlinApp &app, const QString &mediaFolder);
// On the files stage: the sanitised XML sent up from its card, until the stage offers the mixdown;
// never "No action is needed" on the way.
RoadStepFailure uploadXML(TavlinApp &app);
// On the files stage: the mixdown with its progress shown, the first upload language chosen, then
// the prepared audio sent for analysis until the window offers "Review transcript".
RoadStepFailure mixAndAnalyse(TavlinApp &app);
// The project of that identifier opened from the website, its route resolved and its audio known, then
// the workspace moved to the stage as the stage picker moves it.
RoadStepFailure openProjectOnStage(TavlinApp &app, const QString &projectID, AudioWorkspaceStage stage);
// From the workspace's next-step bar: the transcript stage opened, still shown a moment later.
RoadStepFailure openTranscriptStage(TavlinApp &app);

// On the transcript stage: as many speakers as names shown in its speaker list; the names and
// roles sheet opened, each speaker named in turn and the name confirmed, then saved until the
// sheet closes; opened again, it shows each name kept and confirmed. The window speaks locale.
RoadStepFailure confirmSpeakerNames(TavlinApp &app, const QStringList &names,
                                    TavlinPresentationLocale locale = TavlinPresentationLocale::en);

// On the transcript stage: the reviewed transcript approved for the generator from its panel, until
// the stage shows it approved. The window speaks locale.
RoadStepFailure approveForGeneration(TavlinApp &app,
                                     TavlinPresentationLocale locale = TavlinPresentationLocale::en);
// From the transcript stage's dock: the compose stage opened with its generator settings.
RoadStepFailure openComposeStage(TavlinApp &app);

// On the compose stage: each control (a length, an amount of speech, a direction, a plan mode) clicked
// in turn, until the action bar's summary reads summary.
RoadStepFailure chooseComposeSettings(TavlinApp &app, const QStringList &controls, const QString &summary);
// On the compose stage: the speakers tab opened, showing a chip for each of count speakers, and its
// guarantee switched on, so every speaker has a place in the story.
RoadStepFailure guaranteeEverySpeaker(TavlinApp &app, int count);
// On the compose stage: the shortest film length chosen when the project's material left the
// choice open, as it does for the stand-in's minute of speech.
RoadStepFailure chooseFilmLengthWhenNone(TavlinApp &app);
// On the compose stage: "Create script" pressed until the versions stage shows the generation at
// work, its status card running and its first beats received.
RoadStepFailure startGeneration(TavlinApp &app);
// While a generation runs: its cancel pressed until its card says so and offers a retry, with no
// new version in the rail.
RoadStepFailure cancelGeneration(TavlinApp &app);
// After a stopped generation: its retry pressed until the generation ends in a new version, listed
// in the rail and open on the versions stage; storyID receives the version's identifier.
RoadStepFailure retryGenerationToANewVersion(TavlinApp &app, QString *storyID);

// On the compose stage: "Create script" pressed until the generation ends in a new version, listed in
// the rail and open on the versions stage; storyID receives the version's identifier.
RoadStepFailure generateToANewVersion(TavlinApp &app, QString *storyID);

// An editor the export stage offers: its target, the suffix of its controls ("final-cut",
// "premiere", "resolve") and its name as the messages give it.
struct EditorTarget
{
    TimelineDeliveryTarget target;
    QString suffix;
    QString name;
};
const QList<EditorTarget> &editorTargets();
const EditorTarget &editorTarget(TimelineDeliveryTarget target);

// A desktop of the test's own under folder: each editor an entry under its identifier whose command
// records the file it was asked to open, and the timeline types given to the entries. make() points
// the desktop's folders there through environment.
class EditorDesktop
{
public:
    explicit EditorDesktop(QString folder) : m_folder(std::move(folder)) {}
    bool make(ScopedEnvironment &environment, QString *error);
    // The file the editor's entry was last asked to open; empty when it was never asked.
    QString lastOpened(const EditorTarget &editor) const;

private:
    QString record(const EditorTarget &editor) const;
    QString m_folder;
};

// On the export stage: the editor chosen, "To editor" shown to tell how its panel takes the timeline,
// then "Save file": the timeline prepared, saved through the save panel at path and opened through
// the editor's desktop entry.
RoadStepFailure saveTimelineForEditor(TavlinApp &app, const EditorDesktop &desktop,
                                      const EditorTarget &editor, const QString &path);

// On the export stage: the side file whose button says `title` ("EDL markers") saved through the save
// panel at path, once the stage says it saved it.
RoadStepFailure saveSideFile(TavlinApp &app, const QString &title, const QString &path);

// The object names of the shown items under the window's content that start with prefix, in the
// order a user reads them.
QStringList shownItemNames(TavlinApp &app, const QString &prefix);

} // namespace tavlin::test

// Fails the running test with the step's own message when it did not arrive.
#define QVERIFY_ROAD_STEP(step)                                                                              \
    do {                                                                                                     \
        const ::tavlin::test::RoadStepFailure roadStepFailure_ = (step);                                     \
        QVERIFY2(roadStepFailure_.isEmpty(), qPrintable(roadStepFailure_));                                  \
    } while (false)
