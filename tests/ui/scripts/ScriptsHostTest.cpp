/*
 * Checks the host that stands between a scripts source with its actions and the stage presenter on
 * screen. A test edits the seam's reading, calls evaluate(), and looks at the stage's inputs or at
 * the actions the seam has counted. The tests follow the stage's life: which changes start it
 * afresh, what a retired host ignores, and how view state is handed to the next host, where it
 * must apply only to the same version. Lifetimes matter here, since the host holds on to the seam
 * and the stage is replaced when its identity changes.
 */
#include "ui/scripts/ScriptsHost.h"
#include "ScriptsStageFixtures.h"
#include "support/EventTurns.h"
#include "support/TestRegistry.h"
#include "ui/scripts/AudioVersionsGenerationDock.h"
#include "ui/scripts/FakeScriptsSeam.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace scripts_host_test {

using namespace tavlin;
using namespace tavlin::test::scripts;

// A batch of sources can also see the namespace tavlin::detail.
using tavlin::test::scripts::detail;

namespace {

// The timebase is the value the target frame rate is derived from, so a test can also pass one
// that yields no rate.
TimelinePreviewState loadedTimeline(int timebase)
{
    TimelinePreviewState state;
    state.kind = TimelinePreviewState::Kind::loaded;
    state.preview.response.timebase = timebase;
    return state;
}

// A host over a fake seam: a reading the test edits and actions it counts.
struct Host
{
    Host()
    {
        reading.storiesState = loadedStories({summary(storyA), summary(storyB)});
        reading.audioFileID = file;
        reading.revisionGuardState = available;
        // The seam reports that it can write stories only when a write is set, so without this
        // line the stage would be read-only.
        seam.write = write.write();
        // The same seam serves as both source and actions, so what the stage reads and what it
        // triggers end up in one place.
        host = std::make_unique<ScriptsHost>(seam, seam, AudioScriptsStageOwners{.window = &window});
    }

    // The order of the members counts: they are destroyed in reverse, so the host goes before the
    // write, the seam and the window it was built on.
    test::FakeScriptsWindow window;
    test::FakeScriptsSeam seam;
    // A reference into the seam, so an edit here changes what the source returns at once. The
    // stage's inputs follow only after an evaluation.
    ScriptsReading &reading = seam.values;
    test::ScriptedStoryWrite write;
    QList<QUuid> &selected = seam.selected;
    int &retries = seam.retries;
    int &composes = window.composes;
    // Held by pointer so that a test can end the host on its own, put another over the same seam,
    // or let the seam go first.
    std::unique_ptr<ScriptsHost> host;
};

// A piece of view state the user leaves on the stage: set on one stage, found on another.
enum class LeftState { search, kindFilter, timeline, rename, deletion, analysis, beatEdit };

// Does to a stage what a user would do, one kind of state at a time. Each case is matched by one
// in holds() that looks for the same values, so the two have to change together.
void leave(LeftState state, AudioScriptsStageViewPresenter &stage)
{
    switch (state) {
    case LeftState::search:
        stage.setSearchQuery(QStringLiteral("vow"));
        break;
    case LeftState::kindFilter:
        stage.setKindFilter(AudioStoryKindFilter::shorts);
        break;
    case LeftState::timeline:
        stage.selectViewMode(QStringLiteral("timeline"));
        break;
    case LeftState::rename:
        stage.requestRename(summary(storyA));
        stage.setStoryTitleDraft(QStringLiteral("Vows, the short cut"));
        break;
    case LeftState::deletion:
        stage.requestDelete(summary(storyB));
        break;
    case LeftState::analysis:
        stage.setAnalysisPresented(true);
        break;
    case LeftState::beatEdit:
        // This reads the loaded detail directly, so the test must have set one and evaluated
        // before coming here. The move gives the edit something to undo, which holds() asks for as
        // well.
        stage.beginBeatEdit(*stage.inputs().detailState.detail);
        stage.moveBeat(qsizetype(0), 1);
        break;
    }
}

bool holds(LeftState state, const AudioScriptsStageViewPresenter &stage)
{
    switch (state) {
    case LeftState::search:
        return stage.searchQuery() == QStringLiteral("vow");
    case LeftState::kindFilter:
        return stage.kindFilter() == AudioStoryKindFilter::shorts;
    case LeftState::timeline:
        return stage.viewModeRawValue() == QStringLiteral("timeline");
    case LeftState::rename:
        return stage.isRenameDialogPresented() && stage.storyBeingRenamedID() == storyA &&
               stage.storyTitleDraft() == QStringLiteral("Vows, the short cut");
    case LeftState::deletion:
        return stage.isDeleteDialogPresented() && stage.storyDeleteConfirmationID() == storyB;
    case LeftState::analysis:
        return stage.isAnalysisPresented();
    case LeftState::beatEdit:
        return stage.hasBeatEdits() && stage.canUndo() && stage.beatEditStoryID() == storyA;
    }
    // The switch covers every enumerator and has no default, so a compiler can warn when one is
    // added. This return serves only a value outside the enumeration.
    return false;
}

} // namespace

class ScriptsHostTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The retry is enabled when the guard is neither writing nor recovering and the plan is
    // neither saving nor left with an unresolved write. One blocking condition is enough; a
    // conflict or an idle guard does not block.
    void retryRule_data()
    {
        QTest::addColumn<AudioStoryRevisionGuardState>("guard");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("unresolved");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("conflict, plan idle")
            << AudioStoryRevisionGuardState::conflict(project, 3) << false << false << true;
        QTest::newRow("writing") << AudioStoryRevisionGuardState::writing(project, 3) << false << false
                                 << false;
        QTest::newRow("recovering") << AudioStoryRevisionGuardState::recovering(project) << false << false
                                    << false;
        QTest::newRow("plan saving") << available << true << false << false;
        QTest::newRow("plan unresolved") << available << false << true << false;
        QTest::newRow("idle guard") << AudioStoryRevisionGuardState::idle() << false << false << true;
    }
    void retryRule()
    {
        QFETCH(AudioStoryRevisionGuardState, guard);
        QFETCH(bool, saving);
        QFETCH(bool, unresolved);
        QFETCH(bool, enabled);
        Host h;
        h.reading.canRetryGeneration = true;
        h.reading.revisionGuardState = guard;
        h.reading.planIsSaving = saving;
        h.reading.planHasUnresolvedWrite = unresolved;
        h.host->evaluate();
        // The stage is told that a retry exists even when it is disabled, so the two inputs are
        // checked apart.
        QVERIFY(h.host->stage()->inputs().canRetryGeneration);
        QCOMPARE(h.host->stage()->inputs().retryGenerationEnabled, enabled);
        // The retry tests the rule again when it runs.
        h.host->stage()->retryGeneration();
        QCOMPARE(h.retries, enabled ? 1 : 0);
        // There is no evaluate() after this edit, so the stage's inputs still say that a retry is
        // possible. The count must not rise, which means the permission is taken from the current
        // reading when the retry runs.
        h.reading.canRetryGeneration = false;
        h.host->stage()->retryGeneration();
        QCOMPARE(h.retries, enabled ? 1 : 0);
    }

    void inputsFromTheReading()
    {
        ScriptsReading reading;
        reading.timelineState = loadedTimeline(25);
        reading.locale = TavlinPresentationLocale::ru;
        AudioScriptsStageInputs inputs = scriptsStageInputs(reading);
        // An untrusted preview gives neither the timeline nor its rate.
        QVERIFY(!inputs.generationTimeline && !inputs.targetFramerate);
        QCOMPARE(inputs.strings.locale, TavlinPresentationLocale::ru);
        QVERIFY(inputs.generationStrings);
        QVERIFY(inputs.allowsRevisionGuardMessaging);
        QVERIFY(!inputs.expectedFileID);

        // The same preview now gives the timeline and, from its timebase of 25, a rate of 25.0.
        reading.isRestoredTimelineTrusted = true;
        inputs = scriptsStageInputs(reading);
        QVERIFY(inputs.generationTimeline);
        QCOMPARE(inputs.targetFramerate, 25.0);
        // A missing rate does not take the timeline with it: the two are decided separately.
        reading.timelineState = loadedTimeline(0); // a rate that cannot be derived
        inputs = scriptsStageInputs(reading);
        QVERIFY(inputs.generationTimeline && !inputs.targetFramerate);
    }

    // The dock reads the composer's thoughts from the source and feeds them through the actions; a
    // new stage identity keeps them, and once the source is gone they read empty and take no writes.
    void theDockFeedsTheComposersThoughtsThroughTheSeam()
    {
        auto h = std::make_unique<Host>();
        // A QPointer turns null when its object is destroyed, so it can show below both that the
        // thoughts outlive the seam and that they end with the host.
        QPointer<ScenarioGenerationThoughts> thoughts = h->host->stage()->dock()->thoughts();
        QVERIFY(thoughts);
        QSignalSpy changes(thoughts.data(), &ScenarioGenerationThoughts::changed);
        thoughts->receive({QStringLiteral("Reading the transcript")}, true);
        QCOMPARE(h->seam.thoughts.lifecycle().queue.history.size(), 1);
        QCOMPARE(thoughts->lifecycle(), h->seam.thoughts.lifecycle());
        // The change comes back through the source: the seam's store signals, the seam passes it
        // on as thoughtsChanged, and the dock's object reports it.
        QVERIFY(!changes.isEmpty());

        h->reading.detailState = loadedDetail(detail(2));
        h->host->evaluate();
        QCOMPARE(h->host->stage()->dock()->thoughts(), thoughts.data());
        QCOMPARE(h->host->stage()->dock()->thoughts()->lifecycle().queue.history.size(), 1);

        // The host goes before its seam in a window; here the seam goes first.
        ScriptsHost *host = h->host.release();
        h.reset();
        QVERIFY(thoughts);
        QCOMPARE(thoughts->lifecycle(), ScenarioGenerationThoughtLifecycleState{});
        // These three calls would normally reach the seam's store, which no longer exists. They
        // must do nothing, neither crash nor bring the state back.
        thoughts->receive({QStringLiteral("late")}, true);
        thoughts->advance(500);
        thoughts->settleAndStop();
        delete host;
        QVERIFY(!thoughts);
    }

    void identityStartsTheStageAfresh()
    {
        Host h;
        QCOMPARE(h.host->identity().kind, AudioVersionsStagePresentationIdentity::Kind::idle);
        QVERIFY(!h.host->stage()->materializedDetailIdentity());
        QSignalSpy stages(h.host.get(), &ScriptsHost::stageChanged);
        h.host->stage()->setSearchQuery(QStringLiteral("vow"));
        h.host->stage()->setKindFilter(AudioStoryKindFilter::shorts);

        h.reading.detailState = loadedDetail(detail(8));
        h.host->evaluate();
        QCOMPARE(stages.size(), 1);
        // The stage is fetched again because the evaluation has replaced it; a pointer taken
        // before would belong to the earlier stage.
        AudioScriptsStageViewPresenter *stage = h.host->stage();
        QCOMPARE(stage->searchQuery(), QString());
        QCOMPARE(stage->kindFilter(), AudioStoryKindFilter::all);
        // Eight beats are built from the first evaluation; nine wait.
        QCOMPARE(stage->materializedDetailIdentity(),
                 (AudioVersionsDetailMaterializationIdentity{storyA, file}));

        // The same story and file again keeps the stage and its state.
        stage->requestRename(summary(storyA));
        // The title and the guard are both changed, but the identity rests on the story and the
        // file, so the pointer stays the same and the rename dialog stays open.
        h.reading.detailState.detail->title = QStringLiteral("Renamed");
        h.reading.revisionGuardState = AudioStoryRevisionGuardState::writing(project, 7);
        h.host->evaluate();
        QCOMPARE(h.host->stage(), stage);
        QVERIFY(stage->isRenameDialogPresented());

        // Another story makes a new stage, and nine beats are one too many to be built at once, so
        // there is no materialized identity yet.
        h.reading.detailState = loadedDetail(detail(9, storyB));
        h.host->evaluate();
        QCOMPARE(stages.size(), 2);
        QVERIFY(!h.host->stage()->materializedDetailIdentity());
        QVERIFY(!h.host->stage()->isRenameDialogPresented());
    }

    // Retired when its stage leaves the screen, the host reads nothing, whatever changes; the host
    // made when the stage comes back reads what changed meanwhile, and shows what the user left.
    void aRetiredHostReadsNothingAndTheNextTakesUpItsState()
    {
        Host h;
        AudioScriptsStageViewPresenter *stage = h.host->stage();
        stage->setSearchQuery(QStringLiteral("vow"));
        QSignalSpy evaluated(stage, &AudioScriptsStageViewPresenter::changed);
        h.host->retire();
        h.reading.canRetryGeneration = true;
        // Each way of asking for an evaluation is tried on the retired host: the source's signals,
        // a request and a direct call.
        h.seam.publish();
        Q_EMIT h.seam.localeChanged();
        h.host->requestEvaluation();
        h.host->evaluate();
        // Lets the current turn of the event loop end, so that an evaluation put off until later
        // would have had its chance to run before the count is checked.
        test::finishTurn();
        QCOMPARE(evaluated.count(), 0);
        QVERIFY(!stage->inputs().canRetryGeneration);
        // The state can still be read after retiring, but it has to be taken before the host is
        // destroyed.
        const ScriptsViewState left = h.host->viewState();
        h.host.reset();

        h.host = std::make_unique<ScriptsHost>(h.seam, h.seam, AudioScriptsStageOwners{});
        QCOMPARE(h.host->stage()->searchQuery(), QString());
        h.host->restoreViewState(left);
        QCOMPARE(h.host->stage()->searchQuery(), QStringLiteral("vow"));
        // The seam was edited while no live host was reading it. The new host shows the edit
        // without an evaluate() from the test, so it takes its own reading.
        QVERIFY(h.host->stage()->inputs().canRetryGeneration);
    }

    void theNextHostShowsWhatTheUserLeft_data()
    {
        QTest::addColumn<LeftState>("state");
        QTest::newRow("search") << LeftState::search;
        QTest::newRow("kind filter") << LeftState::kindFilter;
        QTest::newRow("timeline layout") << LeftState::timeline;
        QTest::newRow("rename sheet and its draft") << LeftState::rename;
        QTest::newRow("delete confirmation") << LeftState::deletion;
        QTest::newRow("analysis sheet") << LeftState::analysis;
        QTest::newRow("beat edit and its undo") << LeftState::beatEdit;
    }

    // A state the user left on a version is there on the next host of the same version, and not on
    // another version's.
    void theNextHostShowsWhatTheUserLeft()
    {
        QFETCH(LeftState, state);
        Host h;
        h.reading.detailState = loadedDetail(detail(4));
        h.host->evaluate();
        leave(state, *h.host->stage());
        QVERIFY(holds(state, *h.host->stage()));
        h.host->retire();
        const ScriptsViewState left = h.host->viewState();
        h.host.reset();

        h.host = std::make_unique<ScriptsHost>(h.seam, h.seam, AudioScriptsStageOwners{});
        // The new host must start without the state. Otherwise the check after the restore would
        // pass even if restoring did nothing.
        QVERIFY(!holds(state, *h.host->stage()));
        h.host->restoreViewState(left);
        QVERIFY(holds(state, *h.host->stage()));
        // Checked again after a turn, because an evaluation that runs later could still wipe the
        // state just restored.
        test::finishTurn();
        QVERIFY(holds(state, *h.host->stage()));

        // The reading is switched to the other story before this host is made, so it starts on
        // that version. Even a plain search text must then not be taken over.
        h.reading.detailState = loadedDetail(detail(4, storyB));
        ScriptsHost another(h.seam, h.seam, AudioScriptsStageOwners{});
        another.restoreViewState(left);
        QVERIFY(!holds(state, *another.stage()));
    }

    void closuresAndHint()
    {
        Host h;
        h.host->stage()->createScript();
        // The rail passes the story as text, and the seam must receive the same QUuid, so the ID
        // has to survive the way there and back.
        h.host->stage()->rail()->selectStory(storyB.toString());
        QCOMPARE(h.composes, 1);
        QCOMPARE(h.selected, QList{storyB});
        QVERIFY(!h.host->showsHint());
        QSignalSpy changes(h.host.get(), &ScriptsHost::changed);
        h.reading.stageHint = QStringLiteral("Create a scenario first.");
        h.host->evaluate();
        QVERIFY(h.host->showsHint());
        // One evaluation that brings in a hint announces exactly one change, not one for each
        // thing affected.
        QCOMPARE(changes.size(), 1);
    }
};

TAVLIN_TEST(ScriptsHostTest)

} // namespace scripts_host_test

#include "ScriptsHostTest.moc"
