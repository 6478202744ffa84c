/*
 * Tests the audio workspace shell at three levels: plain functions that derive stage, bar and
 * inset values from a snapshot, presenters without a window, and the real QML window. The snapshot
 * builders stack on one another, from audio that is ready to a generator known to be ready, and a
 * test changes one field to close a stage again. A shared fixture puts a snapshot and a project
 * route into the root view; opening its window comes as a separate step, needed before items can
 * be looked up by object name. Stage bodies and layout settle over event loop turns, so window
 * checks retry, while checks that nothing happened wait briefly before comparing.
 */
#include "app/LiveAppModel.h"
#include "content/AudioWorkspaceStageStatus.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "model/AppModel.h"
#include "platform/ReduceMotionSetting.h"
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "ui/common/StageLayoutPlacement.h"
#include "ui/compose/ScenarioComposeStageViewPresenter.h"
#include "ui/files/MaterialsStagePresentation.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/scripts/AudioStoryArcDeckPresenter.h"
#include "ui/scripts/ScriptsHost.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/shell/AudioWorkspaceShellPresenter.h"
#include "ui/shell/AudioWorkspaceStageContent.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/ContentViewHosts.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WebsiteAudioProjectHeader.h"
#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"
#include "ui/transcript/AudioTranscriptStudioStagePresenter.h"
#include "ui/transcript/TranscriptHost.h"
#include "ui/workspace/AudioWorkspaceNextStepBar.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/AudioWorkspaceSnapshotAssembly.h"
#include "ui/workspace/ProjectStoryMemory.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <limits>
#include <tuple>

namespace audio_workspace_shell_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Stage = AudioWorkspaceStage;
using Target = TimelineDeliveryTarget;
using Disposition = ProjectMaterialsAudioReadDisposition;

// Random ids made once per run and shared by the tests. The fixture lists project and never
// otherProject, so a route to the latter is a route to an unknown project.
const QUuid project = QUuid::createUuid();
const QUuid otherProject = QUuid::createUuid();
const QUuid audio = QUuid::createUuid();
const QUuid story = QUuid::createUuid();

// A project whose audio is ready in the cloud; nothing after the files stage is done.
AudioWorkspaceSnapshot audioReady()
{
    // The disposition must name the same project and audio file as the snapshot. This is the
    // smallest state here in which the transcript stage is reachable: resetting audioFileID or
    // making the disposition pending closes it again.
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = project;
    s.audioFileID = audio;
    s.materials.projectID = project;
    s.materials.audioReadDisposition = Disposition::cloudCurrent({project, audio, 4});
    return s;
}

// The transcript of that audio is loaded too, and the generator can run.
AudioWorkspaceSnapshot composeReady()
{
    // Adds to audioReady(), so what makes the transcript reachable holds here too. executionReady
    // is the field whose loss hides the compose action bar.
    AudioWorkspaceSnapshot s = audioReady();
    s.transcriptFileID = audio;
    s.materials.generator.executionReady = true;
    return s;
}

// The generator is also known to be ready: the compose stage shows its story settings.
AudioWorkspaceSnapshot storySettingsReady()
{
    AudioWorkspaceSnapshot s = composeReady();
    // The capability is set apart from executionReady: composeReady() leaves it alone, and that is
    // already enough for the action bar but not for the story settings.
    s.materials.generator.capability =
        AudioWorkspaceGeneratorCapability::of(AudioWorkspaceGeneratorCapability::Kind::ready);
    return s;
}

// The summary the materials panel gives: files leads to the transcript once the audio is ready.
std::optional<AudioWorkspaceNextStepSummary> fakeSummary(Stage stage, const AudioWorkspaceSnapshot &snapshot,
                                                         const TavlinWorkspaceCatalog &strings)
{
    // Asks the real stage status instead of giving a fixed answer, so one source serves both
    // cases: with audio the bar gets a summary, and without it the empty result makes the bar fall
    // back to its blocked reason.
    if (stage == Stage::files && stageStatus(snapshot, Stage::transcript).isReachable)
        return AudioWorkspaceNextStepSummary{Stage::transcript, strings.materialsReady,
                                             strings.materialsReadyDescription, strings.reviewTranscript};
    return std::nullopt;
}

// The shown item of that name under root.
QQuickItem *visibleItem(QQuickItem *root, const QString &name)
{
    // Depth first, the item itself before its children, and the first match wins. isVisible() is
    // also false below a hidden parent, so a copy inside a hidden layout is passed over.
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = visibleItem(child, name))
            return found;
    return nullptr;
}

// The receipt names otherProject while the snapshots here name project, which lets a test see that
// the id is copied and not matched against the selection.
AudioWorkspaceDeliveryReceipt receipt(TimelineDeliveryOutcome outcome)
{
    return {otherProject, audio, story, Target::resolve, outcome, std::nullopt};
}

// Input of one table row. ownerTarget is the delivery target held beside the user's destination
// choice; the two can differ, and ready, summary and service describe what could back an export.
struct Overlay
{
    AudioExportDestinationSelection destination;
    Target ownerTarget = Target::premiere;
    std::optional<Target> ready;
    bool summary = false;
    bool service = false;
};

// Fixture over an empty model. Members are built from top to bottom and destroyed in reverse, and
// the order carries meaning: settings needs defaults, and view holds pointers to desktopSettings
// and reduceMotion, so those must be declared before it.
struct Window
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    SessionAreaPresenter area{settings, SessionActions{}};
    DesktopSettingsRuntime desktopSettings{DesktopApplicationBundle{}, DesktopSettingsRuntimeOperations{}};
    AppModel model{AppModelDependencies{}};
    VolatileReduceMotionSetting reduceMotion;
    ContentView view{area, ContentViewActions{}, TavlinWebsiteRoute::home(),
                     ContentViewOwners{.desktopSettings = &desktopSettings, .reduceMotion = &reduceMotion}};
    // Null until open() has bound the hosts, so tests reach stage presenters through it only after
    // opening the window.
    ContentViewHosts *hosts = nullptr;
    TavlinAppCommands commands{settings};
    QQmlEngine engine;
    // Declared last, so it is destroyed first, while the engine, commands and view it was created
    // from still exist.
    std::unique_ptr<QQuickWindow> window;

    Window()
    {
        // One listed project makes the route in show() a known one. The title is what the project
        // header later displays.
        GeneratedAPI::ProjectResponse listed;
        listed.id = project;
        listed.title = u"Wedding"_s;
        listed.projectKind = u"audio"_s;
        area.setSessionState(SessionState::projects({listed}));
        // Installed before any snapshot arrives; a test that needs other texts replaces it
        // afterwards.
        view.setNextStepSummarySource(fakeSummary);
    }
    // Can be called before or after open(), and again to swap the snapshot. The model state always
    // selects project, even when the snapshot names another one, as the story memory test does.
    void show(const AudioWorkspaceSnapshot &snapshot)
    {
        ContentViewModelState state;
        state.selectedProjectID = project;
        state.workspaceSnapshot = snapshot;
        view.setModelState(state);
        // The route is set after the state, so the snapshot is already in place when the project
        // page is entered. It does not choose a stage; tests do that separately.
        view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(project));
    }
    bool open()
    {
        // The stage bodies over an empty model.
        bindContentViewHosts(model, view);
        // Read after binding, since the binding is what fills in the hosts.
        hosts = view.hosts();
        QString error;
        window = ui::createMainWindow(engine, view, commands, &error);
        if (!window) {
            qWarning() << error;
            return false;
        }
        // Wide enough for the ordinary layout; the narrow window test shrinks it to 960 later.
        window->resize(1200, 800);
        window->show();
        // Callers wrap this in QVERIFY, so a window that was not created or not exposed in time
        // ends the test before any item is looked up.
        return QTest::qWaitForWindowExposed(window.get());
    }
    // Dereferences window, so it must not be called before open() or after the window is reset. It
    // searches afresh on each call, which lets the QTRY macros notice items that come and go.
    QQuickItem *item(const QString &name) const { return test::findQuickItem(window->contentItem(), name); }
    bool isShown(const QString &name) const { return item(name) && item(name)->isVisible(); }
};

} // namespace

} // namespace audio_workspace_shell_test
// The macro specialises a Qt template and has to stand at global scope, hence the namespace closed
// above and reopened below. It must also come before the test table that stores an Overlay.
Q_DECLARE_METATYPE(audio_workspace_shell_test::Overlay)

namespace audio_workspace_shell_test {

// Qt Test runs the private slots as tests and pairs a slot with the one named the same plus _data,
// which supplies its rows. The class lives in a source file, so its moc output is included at the
// end.
class AudioWorkspaceShellTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // Two results are tabled because they can part: selected needs the user's choice to match the
    // owner's target, and capability additionally needs something able to export to that target.
    void theExportTargetCountsOnlyWhenTheOwnerAndTheCapabilityAgree_data()
    {
        QTest::addColumn<Overlay>("overlay");
        QTest::addColumn<std::optional<Target>>("selected");
        QTest::addColumn<std::optional<Target>>("capability");
        using Selection = AudioExportDestinationSelection;
        // A ready export, a summary and a service are all present, yet without an explicit choice
        // neither target is set: the owner's premiere is not taken as a default.
        QTest::newRow("no choice") << Overlay{Selection::requiresExplicitSelection(), Target::premiere,
                                              Target::premiere, true, true}
                                   << std::optional<Target>() << std::optional<Target>();
        // The ready export matches the choice, resolve, but the owner still says premiere. The
        // disagreement alone clears both targets.
        QTest::newRow("choice differs from the owner")
            << Overlay{Selection::selected(Target::resolve), Target::premiere, Target::resolve, true, true}
            << std::optional<Target>() << std::optional<Target>();
        // A ready export for the chosen target is enough by itself, with neither summary nor
        // service.
        QTest::newRow("ready export for the choice")
            << Overlay{Selection::selected(Target::finalCut), Target::finalCut, Target::finalCut, false,
                       false}
            << std::optional(Target::finalCut) << std::optional(Target::finalCut);
        // The ready export is for premiere and so does not back finalCut. The capability comes
        // from the summary and the service together.
        QTest::newRow("summary and service")
            << Overlay{Selection::selected(Target::finalCut), Target::finalCut, Target::premiere, true, true}
            << std::optional(Target::finalCut) << std::optional(Target::finalCut);
        // Without the service the summary backs nothing, so the capability is empty while the
        // selection stays.
        QTest::newRow("summary without service")
            << Overlay{Selection::selected(Target::finalCut), Target::finalCut, Target::premiere, true, false}
            << std::optional(Target::finalCut) << std::optional<Target>();
    }

    void theExportTargetCountsOnlyWhenTheOwnerAndTheCapabilityAgree()
    {
        QFETCH(Overlay, overlay);
        AudioWorkspaceSnapshotOverlay layer;
        layer.effectiveDestination = overlay.destination;
        layer.selectedDeliveryTarget = overlay.ownerTarget;
        layer.readyNarrativeExportTarget = overlay.ready;
        layer.timelineSummaryForExport = overlay.summary;
        layer.hasNarrativeExportService = overlay.service;
        // The base snapshot is the same in each row, so the differences in the result come from
        // the layer.
        const AudioWorkspaceSnapshot s = assembleAudioWorkspaceSnapshot(audioReady(), layer);
        QTEST(s.selectedExportTarget, "selected");
        QTEST(s.exportCapabilityTarget, "capability");
    }

    void theComposerStoryAndTheReceiptAreLaidOverTheModelsSnapshot()
    {
        AudioWorkspaceSnapshotOverlay layer;
        // An untouched layer must add nothing: no story, no delivered project and no success flag.
        AudioWorkspaceSnapshot s = assembleAudioWorkspaceSnapshot(audioReady(), layer);
        QVERIFY(!s.composeStoryID && !s.deliveredProjectID && !s.deliverySucceeded);

        // The pair is the source file and the story, and the two ids land in composeFileID and
        // composeStoryID.
        layer.listedGeneratedStory = ScenarioGenerationResult{audio, story};
        // Both outcomes count as a successful delivery; whether the editor was also opened makes
        // no difference to the flag.
        for (const auto outcome : {TimelineDeliveryOutcome::saved, TimelineDeliveryOutcome::savedAndOpened}) {
            layer.deliveryReceipt = receipt(outcome);
            s = assembleAudioWorkspaceSnapshot(audioReady(), layer);
            QCOMPARE(s.composeFileID, audio);
            QCOMPARE(s.composeStoryID, story);
            QVERIFY(s.deliverySucceeded);
            // Copied whatever project it names.
            QCOMPARE(s.deliveredProjectID, otherProject);
            QCOMPARE(s.deliveredTarget, Target::resolve);
        }
    }

    void aStoredEditorChoiceCountsOnlyForItsProject()
    {
        using Selection = AudioExportDestinationSelection;
        const Selection premiere = Selection::selected(Target::premiere);
        // The choice survives only if the two project ids are equal. Two absent ids count as
        // equal, while an absent id beside a present one does not, so a choice made without a
        // project is not carried into one.
        QCOMPARE(effectiveExportDestinationSelection(premiere, project, project), premiere);
        QCOMPARE(effectiveExportDestinationSelection(premiere, project, otherProject),
                 Selection::requiresExplicitSelection());
        QCOMPARE(effectiveExportDestinationSelection(premiere, std::nullopt, std::nullopt), premiere);
        QCOMPARE(effectiveExportDestinationSelection(premiere, std::nullopt, project),
                 Selection::requiresExplicitSelection());

        // Through the root view: a choice made for one project stops counting in another.
        Window w;
        // The project has to be selected before the choice is made, because the view ties the
        // choice to the project selected at that time.
        w.show(audioReady());
        w.view.setExportDestinationSelection(premiere);
        QCOMPARE(w.view.effectiveExportDestinationSelection(), premiere);
        w.view.setSelectedProjectID(otherProject);
        QCOMPARE(w.view.effectiveExportDestinationSelection(), Selection::requiresExplicitSelection());
        // The snapshot goes through the same rule, so the export stage cannot see the other
        // project's target either.
        QVERIFY(!w.view.audioWorkspaceSnapshot().selectedExportTarget);
    }

    void barHeightsKeepTheirLastPositiveMeasureWhileShown()
    {
        // Arguments are shown, new measure, last accepted height. A finite positive measure is
        // taken; zero, a negative value or infinity keeps the last height, so 0 after 64 stays 64
        // and -5 after 0 stays 0. A hidden bar gives 0 whatever was measured.
        QCOMPARE(acceptedBarHeight(true, 64, 0), 64.0);
        QCOMPARE(acceptedBarHeight(true, 0, 64), 64.0);
        QCOMPARE(acceptedBarHeight(true, -5, 0), 0.0);
        QCOMPARE(acceptedBarHeight(true, std::numeric_limits<qreal>::infinity(), 64), 64.0);
        QCOMPARE(acceptedBarHeight(false, 64, 64), 0.0);
        // On a visibility change there is no new measure: the height carries over if the bar is
        // shown, with -1 raised to 0, and drops to 0 if it is hidden.
        QCOMPARE(barHeightAfterVisibilityChange(true, 64), 64.0);
        QCOMPARE(barHeightAfterVisibilityChange(true, -1), 0.0);
        QCOMPARE(barHeightAfterVisibilityChange(false, 64), 0.0);

        Window w;
        w.show(audioReady());
        QVERIFY(w.view.showsNextStepBar());
        w.view.acceptNextStepBarHeight(64);
        // A passing zero during layout must not collapse the inset, so 64 remains.
        w.view.acceptNextStepBarHeight(0);
        QCOMPARE(w.view.workspaceNextStepBarHeight(), 64.0);
        // The transcript stage has no bar: its height is gone.
        w.view.selectWorkspaceStage(Stage::transcript);
        QVERIFY(!w.view.showsNextStepBar());
        QCOMPARE(w.view.workspaceNextStepBarHeight(), 0.0);
    }

    void theComposeActionBarShowsOnARunnableComposeStageInsteadOfTheNextStepBar()
    {
        // Ready audio is not enough: nothing in this snapshot says that the generator can run.
        QVERIFY(!showsComposeActionBar(Stage::compose, audioReady()));
        QVERIFY(showsComposeActionBar(Stage::compose, composeReady()));
        QVERIFY(!showsComposeActionBar(Stage::scripts, composeReady()));
        AudioWorkspaceSnapshot notRunnable = composeReady();
        // Only this one field differs from the passing case above, so it alone decides.
        notRunnable.materials.generator.executionReady = false;
        QVERIFY(!showsComposeActionBar(Stage::compose, notRunnable));

        Window w;
        w.show(composeReady());
        w.view.selectWorkspaceStage(Stage::compose);
        QVERIFY(w.view.showsComposeActionBar());
        // The two bars exclude each other; both at once would stack at the bottom of the compose
        // stage.
        QVERIFY(!w.view.showsNextStepBar());
        // An unknown project route shows no bar at all.
        w.view.selectWorkspaceStage(Stage::files);
        // The files stage does show a bar for a listed project, so it is the unknown id in the
        // route that hides it here.
        w.view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(otherProject));
        QVERIFY(!w.view.showsNextStepBar());
    }

    void theNextStepBarOffersTheNextStageOrSaysWhatHoldsItBack()
    {
        const TavlinWorkspaceCatalog en = TavlinWorkspaceCatalog::englishCatalog();
        // The transcript is reachable, so fakeSummary supplies the texts: its title becomes the
        // eyebrow and its action the button title, while the help names the stage the button leads
        // to.
        AudioWorkspaceNextStepBarContent bar =
            nextStepBarContent(Stage::files, audioReady(), en, fakeSummary);
        QCOMPARE(bar.identifier(), u"audio-workspace-next-step-files"_s);
        // Files is the first stage, so there is nothing to go back to.
        QVERIFY(!bar.hasPreviousStage());
        QVERIFY(bar.hasSummary);
        QCOMPARE(bar.eyebrow, u"MATERIALS READY"_s);
        QCOMPARE(bar.actionTitle, u"Review transcript"_s);
        QCOMPARE(bar.actionHelp, u"Transcript"_s);
        QCOMPARE(bar.actionIdentifier(), u"audio-workspace-next-step-transcript-button"_s);

        AudioWorkspaceSnapshot noAudio = audioReady();
        // Without the audio id the transcript is unreachable and the summary is empty. The bar
        // then shows its own stage label and the reason, and the button takes the next stage's
        // name with the reason as its help.
        noAudio.audioFileID.reset();
        bar = nextStepBarContent(Stage::files, noAudio, en, fakeSummary);
        QVERIFY(!bar.hasSummary);
        QCOMPARE(bar.stageLabel, u"MATERIALS"_s);
        QCOMPARE(bar.blockedReason, u"Finish Materials for this project first."_s);
        QCOMPARE(bar.actionTitle, u"Transcript"_s);
        QCOMPARE(bar.actionHelp, u"Finish Materials for this project first."_s);
        // Beside what holds the next stage back, the button is no way on.
        QVERIFY(!bar.isActionEnabled);

        // fakeSummary answers for files only, so this stage goes straight to its label and blocked
        // reason even with ready audio.
        bar = nextStepBarContent(Stage::scripts, audioReady(), en, fakeSummary);
        QCOMPARE(bar.previousIdentifier(), u"audio-workspace-previous-compose"_s);
        QCOMPARE(bar.stageLabel, u"VERSIONS"_s);
        QCOMPARE(bar.blockedReason, u"Select a script and an available editor target first."_s);
        QCOMPARE(bar.actionTitle, u"Send to Edit"_s);

        // Compose with scripts reachable falls back to compose's own prerequisite.
        AudioWorkspaceSnapshot scriptsOpen = composeReady();
        // Stories loaded for the same audio file open the versions stage. No gate is left to
        // explain, so the help names that stage, while the reason line still tells what compose
        // itself asks for.
        scriptsOpen.storiesFileID = audio;
        bar = nextStepBarContent(Stage::compose, scriptsOpen, en, fakeSummary);
        QCOMPARE(bar.blockedReason, u"Create a scenario from this transcript."_s);
        QCOMPARE(bar.actionHelp, u"Versions"_s);

        // An empty summary source is accepted and acts like one that has no summary.
        bar = nextStepBarContent(Stage::compose, audioReady(), TavlinWorkspaceCatalog::russianCatalog(), {});
        QCOMPARE(bar.stageLabel, u"ГЕНЕРАТОР"_s);
        QCOMPARE(bar.actionTitle, u"Версии"_s);
        QCOMPARE(bar.previousTitle, u"Разбор речи"_s);
        QCOMPARE(bar.accessibilityLabel, u"Следующий шаг"_s);
    }

    void hintsDescriptionsAndInsetsFollowTheStage()
    {
        const TavlinWorkspaceCatalog en = TavlinWorkspaceCatalog::englishCatalog();
        // A reachable stage has no hint; the pending disposition below is what brings one.
        QVERIFY(!stageHintText(Stage::transcript, audioReady(), en));
        AudioWorkspaceSnapshot noAudio = audioReady();
        noAudio.materials.audioReadDisposition = Disposition::pending(std::nullopt, std::nullopt);
        QCOMPARE(stageHintText(Stage::transcript, noAudio, en),
                 u"Finish Materials for this project first."_s);
        QCOMPARE(stageHintText(Stage::transcript, noAudio, TavlinWorkspaceCatalog::russianCatalog()),
                 u"Сначала завершите Материалы для этого проекта."_s);

        // The inset is 20 plus the height of the bar that applies: 64 gives 84 and 120 gives 140.
        // The last argument is the compose bar's height and is ignored on other stages, so scripts
        // with 120 stays at 20. Negative heights count as 0.
        QCOMPARE(workspaceBottomInset(Stage::export_, 0, 0), 20.0);
        QCOMPARE(workspaceBottomInset(Stage::scripts, 64, 0), 84.0);
        QCOMPARE(workspaceBottomInset(Stage::compose, 0, 120), 140.0);
        QCOMPARE(workspaceBottomInset(Stage::scripts, 0, 120), 20.0);
        QCOMPARE(workspaceBottomInset(Stage::compose, -3, -8), 20.0);
        // The window tests find a stage's body by these marker names, built from the stage's raw
        // value and the suffix.
        QCOMPARE(workspaceOwnerMarkerIdentifier(Stage::compose, u"-start"),
                 u"audio-workspace-owner-compose-start"_s);

        // The flag picks the text: false asks for a timeline, true describes a cloud project whose
        // local files are connected separately.
        QCOMPARE(
            materialsStageDescription(false, TavlinPresentationLocale::en),
            u"Add a timeline. Tavlin will find its source media and prepare the audio for speech analysis."_s);
        QCOMPARE(materialsStageDescription(true, TavlinPresentationLocale::ru),
                 u"Облачный проект. Локальные файлы на этом компьютере подключаются отдельно."_s);
    }

    void theShellPlacesTheStripTheCanvasAndTheBarsForEachStage()
    {
        Window w;
        AudioWorkspaceSnapshot noAudio = audioReady();
        // A pending disposition keeps the transcript closed, which the hint and the blocked reason
        // further down both depend on.
        noAudio.materials.audioReadDisposition = Disposition::pending(std::nullopt, std::nullopt);
        w.show(noAudio);
        QVERIFY(w.open());
        QTRY_VERIFY(w.isShown(u"audio-workspace"_s));
        QVERIFY(w.item(u"audio-project-header-frame"_s));
        QCOMPARE(w.item(u"audio-workspace-stage-strip-frame"_s)->height(), 40.0);

        // Closed stages are visited too: selecting a stage does not require it to be reachable,
        // and its start and end markers appear either way.
        for (const Stage stage : allAudioWorkspaceStages) {
            w.view.selectWorkspaceStage(stage);
            const QString raw = rawValue(stage);
            QTRY_VERIFY2(w.item(u"audio-workspace-owner-"_s + raw + u"-start"_s), qPrintable(raw));
            QVERIFY(w.item(u"audio-workspace-owner-"_s + raw + u"-end"_s));
            QVERIFY(w.item(u"audio-workspace-stage-strip-frame"_s));
            QVERIFY(w.item(u"audio-workspace-stage-canvas-frame"_s));
            // The transcript and export stages have no bar. Compose has this one because the
            // generator cannot run in this snapshot; if it could, the action bar would take its
            // place.
            const bool bar = stage == Stage::files || stage == Stage::compose || stage == Stage::scripts;
            QCOMPARE(bool(w.item(u"audio-workspace-next-step-"_s + raw)), bar);
        }

        // The transcript stage names what it waits for, above its body.
        w.view.selectWorkspaceStage(Stage::transcript);
        QTRY_VERIFY(w.item(u"audio-workspace-transcript-stage"_s));
        QVERIFY(w.view.workspaceShell()->hasTranscriptHint());

        // The files bar reports its height; the shell keeps it for the insets.
        w.view.selectWorkspaceStage(Stage::files);
        QTRY_VERIFY(w.item(u"audio-workspace-next-step-blocked-reason"_s));
        // The height comes from QML layout after the stage is shown, so it is awaited; only then
        // does the inset comparison below mean anything.
        QTRY_VERIFY(w.view.workspaceNextStepBarHeight() > 0);
        QCOMPARE(w.view.workspaceBottomInset(), w.view.workspaceNextStepBarHeight() + 20);
        // The stage's text never shows through the bar: an opaque layer lies under its tint.
        QQuickItem *material = w.item(u"audio-workspace-next-step-material"_s);
        QVERIFY(material);
        QCOMPARE(material->property("color").value<QColor>().alphaF(), 1.0f);
        // The layer must also fill its parent, or text would show through at the uncovered edge.
        QCOMPARE(material->size(), material->parentItem()->size());

        // The call to action selects the next stage explicitly.
        w.view.workspaceShell()->selectStage(u"transcript"_s);
        QCOMPARE(w.view.workspaceRoute()->selectedStage(), Stage::transcript);
        QCOMPARE(w.view.workspaceRoute()->selectionOrigin(),
                 AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    }

    // Where the bar says what holds the next stage back, its button is not the way on: drawn and
    // kept disabled, a click stays on the stage; once the next stage is open it leads there. In
    // either language.
    void aGatedNextStageIsNoCallToAction_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::newRow("en") << TavlinPresentationLocale::en;
        QTest::newRow("ru") << TavlinPresentationLocale::ru;
    }
    void aGatedNextStageIsNoCallToAction()
    {
        QFETCH(TavlinPresentationLocale, locale);
        const TavlinWorkspaceCatalog strings = locale == TavlinPresentationLocale::ru
                                                   ? TavlinWorkspaceCatalog::russianCatalog()
                                                   : TavlinWorkspaceCatalog::englishCatalog();
        Window w;
        w.settings.setLocale(locale);
        // Losing the audio id closes the transcript; the other two pairs below are closed even
        // with ready audio.
        AudioWorkspaceSnapshot noAudio = audioReady();
        noAudio.audioFileID.reset();
        w.show(noAudio);
        QVERIFY(w.open());
        // files → transcript without audio, compose → versions without versions, versions → export
        // without a selected version.
        for (const auto &[stage, next, snapshot] :
             {std::tuple(Stage::files, Stage::transcript, noAudio),
              std::tuple(Stage::compose, Stage::scripts, audioReady()),
              std::tuple(Stage::scripts, Stage::export_, audioReady())}) {
            // The snapshot is replaced before the stage is selected, so the bar for this stage is
            // built from the matching state.
            w.show(snapshot);
            w.view.selectWorkspaceStage(stage);
            // The button is named after the stage it leads to, so waiting for this name also waits
            // until the previous stage's bar has gone.
            const QString button = nextStepActionIdentifier(next);
            QQuickItem *cta = nullptr;
            QTRY_VERIFY2((cta = w.item(button)) && cta->isVisible(), qPrintable(button));
            QQuickItem *reason = w.item(u"audio-workspace-next-step-blocked-reason"_s);
            QVERIFY(reason);
            // The expected text is derived from the next stage's status, as prerequisite, then
            // code, then text in the chosen language, so no wording is repeated here. A
            // prerequisite without a text would give an empty string.
            QCOMPARE(reason->property("text").toString(),
                     strings.prerequisiteText(prerequisiteCode(stageStatus(snapshot, next).prerequisite))
                         .value_or(QString()));
            QVERIFY2(!cta->isEnabled(), qPrintable(button));
            // The click goes to the window, which takes scene coordinates, so the button's centre
            // is mapped first. Sending it through the window lets Qt's own delivery decide whether
            // the disabled button gets it.
            QTest::mouseClick(w.window.get(), Qt::LeftButton, {},
                              cta->mapToScene({cta->width() / 2, cta->height() / 2}).toPoint());
            // A wrong stage change could arrive a moment later, and comparing at once would miss
            // it.
            QTest::qWait(20);
            QCOMPARE(w.view.workspaceRoute()->selectedStage(), stage);
        }

        // The audio ready, the files stage's button leads to the transcript.
        w.show(audioReady());
        w.view.selectWorkspaceStage(Stage::files);
        QQuickItem *cta = nullptr;
        // The lookup is part of the retried condition, because a changed snapshot may replace the
        // button and an earlier pointer could then be stale.
        QTRY_VERIFY((cta = w.item(nextStepActionIdentifier(Stage::transcript))) && cta->isEnabled());
        QTest::mouseClick(w.window.get(), Qt::LeftButton, {},
                          cta->mapToScene({cta->width() / 2, cta->height() / 2}).toPoint());
        QTRY_COMPARE(w.view.workspaceRoute()->selectedStage(), Stage::transcript);
    }

    // The story shown on the versions or export stage is the one the export stage opens on next time;
    // a story the model holds while another stage is shown is not.
    void theStoryShownOnAStoryStageIsRemembered()
    {
        // The story memory is reached through a static function and keyed by project, so it can
        // outlive one fixture. A fresh id makes sure that nothing is stored for this project at
        // the start.
        const QUuid shownProject = QUuid::createUuid();
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        Window w;
        AudioWorkspaceSnapshot snapshot = composeReady();
        snapshot.selectedProjectID = shownProject;
        snapshot.selectedStoryID = first;
        QVERIFY(w.open());
        w.show(snapshot);
        w.view.selectWorkspaceStage(Stage::files);
        // Gives a wrong store time to happen before the check that nothing was remembered on the
        // files stage.
        QTest::qWait(20);
        QCOMPARE(ProjectStoryMemory::lastStory(shownProject), std::nullopt);
        w.view.selectWorkspaceStage(Stage::scripts);
        QTRY_COMPARE(ProjectStoryMemory::lastStory(shownProject), std::optional(first));
        // The stage stays the same and only the story changes, so remembering must react to the
        // snapshot as well as to entering the stage.
        snapshot.selectedStoryID = second;
        w.show(snapshot);
        QTRY_COMPARE(ProjectStoryMemory::lastStory(shownProject), std::optional(second));
    }

    // In a narrow window the bar wraps its texts inside itself, in the longer Russian too, rather than
    // running past the window's edge.
    void theNextStepBarsTextsStayInsideANarrowWindow()
    {
        Window w;
        w.settings.setLocale(TavlinPresentationLocale::ru);
        // Replaces the fixture's source so that the versions stage has a summary with a long
        // description, while files gets none and can show its blocked reason.
        w.view.setNextStepSummarySource(
            [](Stage stage, const AudioWorkspaceSnapshot &,
               const TavlinWorkspaceCatalog &strings) -> std::optional<AudioWorkspaceNextStepSummary> {
                if (stage != Stage::scripts)
                    return std::nullopt;
                return AudioWorkspaceNextStepSummary{Stage::export_, strings.versionReady,
                                                     strings.versionReadyDescription, strings.openMontage};
            });
        AudioWorkspaceSnapshot noAudio = audioReady();
        noAudio.materials.audioReadDisposition = Disposition::pending(std::nullopt, std::nullopt);
        w.show(composeReady());
        QVERIFY(w.open());
        // Shrunk after opening, so the bar has to lay itself out again instead of starting narrow.
        w.window->resize(960, 600);
        for (const auto &[stage, text] :
             {std::pair(Stage::scripts, u"audio-workspace-next-step-description"_s),
              std::pair(Stage::files, u"audio-workspace-next-step-blocked-reason"_s)}) {
            // With composeReady() the transcript is reachable and the files bar has no blocked
            // reason to measure, so the snapshot changes first.
            if (stage == Stage::files)
                w.show(noAudio);
            w.view.selectWorkspaceStage(stage);
            QQuickItem *bar = nullptr;
            // The names end in the stage's raw value, so the previous stage's bar cannot be taken
            // for this one.
            QTRY_VERIFY((bar = w.item(u"audio-workspace-next-step-"_s + rawValue(stage))));
            QTRY_VERIFY(bar->width() < 960);
            // The bar lays its texts out twice, in one row and in a column, and shows one of them.
            QQuickItem *words = nullptr;
            // Both copies carry the same object name, and a plain lookup could return the hidden
            // one. The positive width waits until the shown copy has been laid out.
            QTRY_VERIFY((words = visibleItem(bar, text)) && words->width() > 0);
            // These two feed the failure message. The check below measures the text again on each
            // try, but the bar's edge stays as read here; the text must end at least 32 short of
            // it.
            const qreal right = words->mapToScene({words->width(), 0}).x();
            const qreal barRight = bar->mapToScene({bar->width(), 0}).x();
            QTRY_VERIFY2(words->mapToScene({words->width(), 0}).x() <= barRight - 32,
                         qPrintable(u"%1 ends at %2, the bar at %3"_s.arg(text).arg(right).arg(barRight)));
            // An item can be narrow enough while its text is painted beyond it, so the painted
            // width is checked as well. The half pixel allows for rounding.
            QVERIFY(words->property("contentWidth").toReal() <= words->width() + 0.5);
        }
    }

    // The desktop's switch reaches the transcript reader and the story arc deck while they are shown.
    void reduceMotionFollowsTheDesktop()
    {
        Window w;
        w.show(composeReady());
        QVERIFY(w.open());
        QVERIFY(!w.view.workspaceShell()->reducesMotion());

        // The stage is shown before its presenter is fetched, because a stage's host exists only
        // while that stage is shown.
        w.view.selectWorkspaceStage(Stage::transcript);
        QTRY_VERIFY(w.item(u"audio-workspace-owner-transcript-start"_s));
        AudioTranscriptStudioStagePresenter *reader = w.hosts->transcript()->stage();
        QVERIFY(!reader->feedList().reducesMotion());
        // Switched on while the reader is already shown, so this checks that a change arrives and
        // not only the value at creation.
        w.reduceMotion.setReducesMotion(true);
        QVERIFY(w.view.workspaceShell()->reducesMotion());
        QTRY_VERIFY(reader->feedList().reducesMotion());

        w.view.selectWorkspaceStage(Stage::scripts);
        // The deck is created with the switch already on and must start with it; switching it off
        // next checks a change on the living deck.
        QTRY_VERIFY(w.hosts->scripts()->stage());
        AudioStoryArcDeckPresenter *deck = w.hosts->scripts()->stage()->arcDeck();
        QTRY_VERIFY(deck->reduceMotion());
        w.reduceMotion.setReducesMotion(false);
        QTRY_VERIFY(!deck->reduceMotion());
        QVERIFY(!w.view.workspaceShell()->reducesMotion());
    }

    // Each stage's body goes without a QML warning, whether another stage, home or the window's
    // end takes it away.
    void everyStageTearsDownQuietly_data()
    {
        // Stages travel through the table as int and are cast back in the test, which spares them
        // a metatype of their own.
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("teardown"); // 0: the next stage, 1: home, 2: the window closes
        for (const Stage stage : allAudioWorkspaceStages)
            for (const int teardown : {0, 1, 2})
                QTest::addRow("%s by %s", qPrintable(rawValue(stage)),
                              teardown == 0   ? "the next stage"
                              : teardown == 1 ? "home"
                                              : "closing")
                    << int(stage) << teardown;
    }

    void everyStageTearsDownQuietly()
    {
        QFETCH(int, stage);
        QFETCH(int, teardown);
        const auto shown = Stage(stage);
        Window w;
        w.show(composeReady());
        QVERIFY(w.open());
        QTRY_VERIFY(w.isShown(u"audio-workspace"_s));
        w.view.selectWorkspaceStage(shown);
        QTRY_VERIFY(w.item(u"audio-workspace-owner-"_s + rawValue(shown) + u"-start"_s));
        // Lets work queued by the new body run first, so that a fully built stage is torn down and
        // not one still loading.
        QTest::qWait(20);
        if (teardown == 0) {
            // The shown stage comes from the same list, so the search always finds it and adding
            // one is valid; after the last stage the result is end(), and the first stage is taken
            // instead.
            const auto next =
                std::find(allAudioWorkspaceStages.begin(), allAudioWorkspaceStages.end(), shown) + 1;
            w.view.selectWorkspaceStage(
                next == allAudioWorkspaceStages.end() ? allAudioWorkspaceStages.front() : *next);
            // The marker must vanish, or the old body would still be alive when the test ends and
            // its teardown would go unchecked.
            QTRY_VERIFY(!w.item(u"audio-workspace-owner-"_s + rawValue(shown) + u"-start"_s));
        } else if (teardown == 1) {
            w.view.websiteRoute()->setRoute(TavlinWebsiteRoute::home());
            QTRY_VERIFY(!w.item(u"audio-workspace"_s));
        } else {
            // Closing only hides the window; the reset destroys its items while the view and the
            // engine are still alive. item() cannot be used after this.
            w.window->close();
            w.window.reset();
        }
        // Deferred deletions run in the event loop, so this keeps any warning they print within
        // this row.
        QTest::qWait(20);
    }

    void aStageComesBackAsTheUserLeftIt_data()
    {
        // The state column is a key that both lambdas of the test branch on. A new row needs a
        // branch in each, because an unknown key is treated as the kind filter.
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("state");
        QTest::newRow("files: details open") << int(Stage::files) << u"details"_s;
        QTest::newRow("compose: notes open") << int(Stage::compose) << u"notes"_s;
        QTest::newRow("compose: overview open") << int(Stage::compose) << u"overview"_s;
        QTest::newRow("versions: search") << int(Stage::scripts) << u"search"_s;
        QTest::newRow("versions: kind filter") << int(Stage::scripts) << u"filter"_s;
    }

    // A stage's host exists only while the stage is shown; left for another stage and shown again,
    // the stage's new host and its view show what the user left on it.
    void aStageComesBackAsTheUserLeftIt()
    {
        QFETCH(int, stage);
        QFETCH(QString, state);
        const auto left = Stage(stage);
        Window w;
        // The compose rows need the story settings on screen, which takes the generator's
        // capability as well as a runnable generator.
        w.show(storySettingsReady());
        QVERIFY(w.open());
        QTRY_VERIFY(w.isShown(u"audio-workspace"_s));
        // Changes the stage as a user would, through the presenters of the host that exists now.
        // It must run while the stage is shown, since the hosts of other stages are null.
        const auto leave = [&] {
            if (state == u"details"_s)
                w.hosts->materials()->presenter()->toggleMaterialsDetails();
            else if (state == u"notes"_s)
                w.hosts->compose()->stage()->toggleNotes();
            else if (state == u"overview"_s)
                w.hosts->compose()->stage()->toggleOverview();
            else if (state == u"search"_s)
                w.hosts->scripts()->stage()->setSearchQuery(u"vows"_s);
            else
                w.hosts->scripts()->stage()->setKindFilter(AudioStoryKindFilter::shorts);
        };
        // Goes through w.hosts on each call instead of keeping a presenter, so after the return it
        // reads the new host. Like leave, it needs the stage to be shown.
        const auto holds = [&] {
            if (state == u"details"_s)
                return w.hosts->materials()->presenter()->isMaterialsDetailsExpanded();
            // For the notes the presenter's flag is not enough: the item in the window must be
            // visible too, which checks that the new view picked up the state.
            if (state == u"notes"_s)
                return w.hosts->compose()->stage()->viewState().notesExpanded &&
                       w.isShown(u"audio-studio-notes"_s);
            if (state == u"overview"_s)
                return w.hosts->compose()->stage()->viewState().overviewExpanded;
            // Reads the query back from the rail and not from the stage presenter that received
            // it, so the value must also have been passed on.
            if (state == u"search"_s)
                return w.hosts->scripts()->stage()->rail()->query() == u"vows"_s;
            return w.hosts->scripts()->stage()->kindFilter() == AudioStoryKindFilter::shorts;
        };

        w.view.selectWorkspaceStage(left);
        QTRY_VERIFY(w.item(u"audio-workspace-owner-"_s + rawValue(left) + u"-start"_s));
        // QPointer turns null when the host is deleted, which is how its end is detected below.
        // The casts give the three unrelated pointer types a common one, as the conditional
        // operator requires.
        const QPointer<QObject> firstHost =
            left == Stage::files     ? static_cast<QObject *>(w.hosts->materials())
            : left == Stage::compose ? static_cast<QObject *>(w.hosts->compose())
                                     : static_cast<QObject *>(w.hosts->scripts());
        QVERIFY(firstHost);
        leave();
        // Confirms that the change took effect before leaving; otherwise a failure after the
        // return could not be told from a change that never happened.
        QVERIFY(holds());

        // Always a different stage from the one left, so the host really has to go: files leaves
        // for the transcript, the others for files.
        const Stage other = left == Stage::files ? Stage::transcript : Stage::files;
        w.view.selectWorkspaceStage(other);
        QTRY_VERIFY(w.item(u"audio-workspace-owner-"_s + rawValue(other) + u"-start"_s));
        // The old host must be gone, or the check after the return could pass on the same object
        // and prove nothing about restored state.
        QTRY_VERIFY(!firstHost);
        const std::pair<Stage, bool> hosts[] = {{Stage::files, w.hosts->materials() != nullptr},
                                                {Stage::transcript, w.hosts->transcript() != nullptr},
                                                {Stage::compose, w.hosts->compose() != nullptr},
                                                {Stage::scripts, w.hosts->scripts() != nullptr},
                                                {Stage::export_, w.hosts->exportStage() != nullptr}};
        // Exactly the stage now shown has a host. A second one would mean that a stage left behind
        // kept its body.
        for (const auto &[stage, exists] : hosts)
            QCOMPARE(exists, stage == other);

        w.view.selectWorkspaceStage(left);
        // Waiting for the marker comes first, because holds() would dereference a null host before
        // the stage is back.
        QTRY_VERIFY(w.item(u"audio-workspace-owner-"_s + rawValue(left) + u"-start"_s));
        QTRY_VERIFY(holds());
        QTest::qWait(20);
    }

    void stageLayoutsPlaceTheirChildren()
    {
        const QRectF bounds(10, 20, 600, 300);
        // The flag asks for the two parts side by side; the sizes are those of the first and the
        // second part.
        const ExportSummaryArrangement beside{true, QSizeF(200, 80), QSizeF(240, 120)};
        // The arrangement describes two parts, so any other child count, fewer or more, places
        // nothing.
        QVERIFY(placeExportSummary(bounds, 1, beside, 12).isEmpty());
        QVERIFY(placeExportSummary(bounds, 3, beside, 12).isEmpty());
        QList<QRectF> placed = placeExportSummary(bounds, 2, beside, 12);
        QCOMPARE(placed[0], QRectF(10, 20, 200, 80));
        // The second part is aligned to the right edge, 10 + 600 = 610, and does not simply follow
        // the first one after the spacing.
        QCOMPARE(placed[1].right(), bounds.right());
        // Stacked, the second part starts below the first plus the spacing: 20 + 80 + 12 = 112.
        placed = placeExportSummary(bounds, 2, {false, QSizeF(600, 80), QSizeF(600, 120)}, 12);
        QCOMPARE(placed[1].topLeft(), QPointF(10, 112));

        // Two gaps of 20 already exceed the width of 30, so the card width is held at 0 instead of
        // going negative. The third card then starts at 2 * (0 + 20) = 40, outside the bounds but
        // with a valid size.
        placed = placeEqualHeightCards(QRectF(0, 0, 30, 50), 3, 20);
        QCOMPARE(placed.size(), 3);
        QCOMPARE(placed[2], QRectF(40, 0, 0, 50));
        // One card has no gaps and takes the whole bounds; no cards give an empty list.
        QCOMPARE(placeEqualHeightCards(bounds, 1, 20), QList<QRectF>{bounds});
        QVERIFY(placeEqualHeightCards(bounds, 0, 20).isEmpty());

        // The frames are relative to the flow's own origin and are shifted by the corner of the
        // bounds, so the second one moves from x 58 to 68 and from y 0 to 20.
        const QList<QRectF> frames{QRectF(0, 0, 50, 20), QRectF(58, 0, 40, 20), QRectF(0, 28, 70, 20)};
        placed = placeExportSettingsFlow(bounds, 2, frames);
        QCOMPARE(placed, (QList<QRectF>{QRectF(10, 20, 50, 20), QRectF(68, 20, 40, 20)}));
        // The count may differ from the number of frames and the smaller of the two wins: 2
        // children use two frames, 5 children get only the three there are.
        QCOMPARE(placeExportSettingsFlow(bounds, 5, frames).size(), 3);
    }

    void anotherProjectGetsANewHeader()
    {
        // No window is opened: the header presenter belongs to the shell and follows the route
        // without any QML.
        Window w;
        w.show(audioReady());
        WebsiteAudioProjectHeaderPresenter *first = w.view.workspaceShell()->header();
        QVERIFY(first);
        QCOMPARE(first->displayedTitle(), u"Wedding"_s);
        QVERIFY(!first->canRename()); // no home dashboard: no rename or delete
        // Editing is begun only to leave a mark on this presenter that would still be there if it
        // were reused.
        first->beginEditing();
        w.view.websiteRoute()->setRoute(TavlinWebsiteRoute::home());
        // Going home drops the header, so the pointer taken above must not be used from here on.
        QVERIFY(!w.view.workspaceShell()->header());
        w.view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(project));
        QVERIFY(w.view.workspaceShell()->header());
        // The editing state tells the new header from the old one. Comparing pointers would not
        // do, since a new object may be given the old address.
        QVERIFY(!w.view.workspaceShell()->header()->isEditing());
    }
};

TAVLIN_TEST(AudioWorkspaceShellTest)

} // namespace audio_workspace_shell_test

#include "AudioWorkspaceShellTest.moc"
