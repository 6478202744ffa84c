/*
 * Drives a ScenarioComposer through its public calls and checks what its state, draft, baseline,
 * material and refresh window look like afterwards. Tests build a ComposerFixture, usually give it
 * a transcript context, then change one input at a time: context, pins, project type, speakers,
 * legacy approval or account. Tests that need a generation in flight script its events and wait
 * for the selecting stage before they interfere. A message handler collects the composer's log
 * lines in a file-wide list, which is emptied before each test and also just before the one call
 * whose logging is compared.
 */
#include "content/ScenarioComposer.h"
#include "ScenarioComposerFixture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace scenario_composer_test {

using namespace tavlin;
using namespace tavlin::composertest;

namespace {

using Policy = ScenarioComposer::MissingAuthoritativeRefreshCompletionPolicy;
using Kind = ScenarioComposerState::Kind;
using Stage = ScenarioGenerationProgressStage;

// These are file-wide because a Qt message handler is a plain function pointer and has no object
// to store its lines in.
QStringList s_appLines;
QtMessageHandler s_previousHandler = nullptr;

// Keeps only messages of the one category and drops the rest, since the previous handler is not
// called from here.
void captureApp(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // A null category is skipped, and the view compares the text itself, not the pointers.
    if (context.category && QByteArrayView(context.category) == "pro.tavlin.Tavlin.app")
        s_appLines << message;
}

// Both lines are compared as whole strings, so a change in the composer's wording, even in
// punctuation, has to be repeated here.
const QString mismatchLine = QStringLiteral("authoritative refresh completion rejected: generation mismatch");
const QString noWindowLine = QStringLiteral("authoritative refresh completion rejected: no eligible window");

// A draft with a selection of every kind that belongs to the file's material.
void selectMaterial(ScenarioDraft &draft)
{
    draft.title = QStringLiteral("Vows");
    draft.wishes = QStringLiteral("Keep it warm");
    draft.filmLength = ScenarioFilmLength::long_;
    draft.density = ScenarioDensity::high;
    draft.selectedSpeakers = {QStringLiteral("Anna"), QStringLiteral("Boris")};
    draft.guaranteeSpeakers = true;
    // From here down the values are tied to the file: the test that switches files expects them
    // back at their defaults, while the title, wishes, length, density and speaker guarantee above
    // survive and the speakers are filtered.
    draft.selectedThemes = {QStringLiteral("love")};
    draft.primaryTheme = QStringLiteral("love");
    draft.themeEmphasis = {{QStringLiteral("love"), ScenarioEmphasis::strong}};
    draft.selectedMotifs = {QStringLiteral("rings")};
    draft.pinnedOpening = QStringLiteral("first look");
    draft.pinnedInclude = {QStringLiteral("toast")};
    draft.useOnlyManualSelection = true;
    draft.focusAreas = {QStringLiteral("family")};
    draft.exclusions = {QStringLiteral("money")};
    draft.focusStrength = ScenarioFocusStrength::strong;
}

// Holds the same theme, motif and two moments that selectMaterial picks, so the draft's choices
// exist in the summary loaded before it.
const AudioMaterialSummary materialF = summaryOf(fileF, {QStringLiteral("love")}, {QStringLiteral("rings")},
                                                 {QStringLiteral("first look"), QStringLiteral("toast")});

} // namespace

class ScenarioComposerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function, and around each data row of
    // completingARefresh, so no row sees another's lines.
    void init()
    {
        s_appLines.clear();
        s_previousHandler = qInstallMessageHandler(captureApp);
    }
    void cleanup() { qInstallMessageHandler(s_previousHandler); }

    void aNewComposerIsIdleWithAFreshThoughtQueue()
    {
        // The service makes no difference to the starting values: without one the composer also
        // begins idle, not unavailable.
        for (const bool withService : {true, false}) {
            ComposerFixture f(withService);
            QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));
            QCOMPARE(f->draft(), ScenarioDraft{});
            QCOMPARE(f->draft().directionID, QStringLiteral("family-vows"));
            QVERIFY(f->legacyAudioApprovalAllowsGeneration());
            QVERIFY(!f->isAuthoritativeRefreshInProgress());
            QCOMPARE(f->generationThoughtLifecycleStore().lifecycle(),
                     ScenarioGenerationThoughtLifecycleState{});
            QVERIFY(f->hasTranscriptSegments()); // no context: nothing to warn about
            QVERIFY(!f->isGenerationReady());
        }
    }

    // Starts from a ready composer and removes one input at a time: the pins, then a closed
    // refresh window, then the service.
    void readinessNeedsEveryInput()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        QVERIFY(f->isGenerationReady());
        f->updateContext(contextOf(projectA, fileF, std::nullopt));
        QVERIFY(!f->isGenerationReady()); // no pins
        // Puts the pins back first, so that the open window is the only thing left that can make
        // the next check fail.
        f->updateContext(contextOf());
        f->openAuthoritativeRefreshWindow(1);
        QVERIFY(!f->isGenerationReady());

        ComposerFixture without(false);
        without->updateContext(contextOf());
        QVERIFY(!without->isGenerationReady());
    }

    void theSameContextTwiceKeepsARunningGeneration()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        // The run stays held after its selecting event, as nothing here opens the gate that script
        // returns. That keeps it in flight while the context is repeated.
        f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));
        const std::uint64_t generation = f->operationGeneration();
        // Created after the generation has started, so it counts only signals caused by the
        // repeated context.
        QSignalSpy changes(&*f, &ScenarioComposer::changed);

        f->updateContext(contextOf());
        QCOMPARE(f->state().kind, Kind::generating);
        QCOMPARE(f->operationGeneration(), generation);
        QVERIFY(f->hasRunningOperation());
        QCOMPARE(changes.count(), 0);
    }

    void anotherFileStopsTheGenerationAndDropsItsMaterial()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateMaterialSummary(materialF);
        f->updateDraft(selectMaterial);
        // The gate is kept here because the test later lets the abandoned run finish, to see that
        // its end has no effect.
        const OneShot<bool> gate = f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));

        // Same project, another file, and a transcript that knows only Anna.
        f->updateContext(contextOf(projectA, fileG, pinsOf(1), {QStringLiteral("Anna")}));
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));
        QVERIFY(!f->hasRunningOperation());
        QCOMPARE(f->lastGenerationProgress(), std::nullopt);
        // Being stopped by a context change is not a failure: it leaves no diagnostic and nothing
        // to retry.
        QCOMPARE(f->lastGenerationFailureDiagnostic(), std::nullopt);
        QCOMPARE(f->retryableRequest(), std::nullopt);
        QCOMPARE(f->materialSummary(), std::nullopt);
        QCOMPARE(f->submittedUpdateDraft(), std::nullopt);
        QVERIFY(!f->themesTouched());

        // Built up from a default draft, so each field not set here is also checked to have
        // returned to its default.
        ScenarioDraft expected;
        expected.title = QStringLiteral("Vows");
        expected.wishes = QStringLiteral("Keep it warm");
        expected.filmLength = ScenarioFilmLength::long_;
        expected.density = ScenarioDensity::high;
        expected.selectedSpeakers = {QStringLiteral("Anna")}; // Boris is not in the new transcript
        expected.guaranteeSpeakers = true;
        QCOMPARE(f->draft(), expected);
        QCOMPARE(*f->updateDraftBaseline(), ScenarioDraft{}); // the baseline loses the same selections

        // The old task's end finds itself stale.
        gate.set(true);
        // qWait runs the event loop, which gives the released task time to deliver its end before
        // the checks.
        QTest::qWait(20);
        QVERIFY(f.completions.isEmpty());
        QCOMPARE(f->state().kind, Kind::idle);
    }

    // Counterpart of the file change: the run still stops, but the summary, the draft and the
    // submitted draft stay because they belong to the file, not to its pins.
    void otherPinsOfTheSameFileStopTheGenerationButKeepTheMaterial()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateMaterialSummary(materialF);
        f->updateDraft(selectMaterial);
        const ScenarioDraft draft = f->draft();
        f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));

        f->updateContext(contextOf(projectA, fileF, pinsOf(2)));
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));
        QCOMPARE(f->materialSummary(), std::optional(materialF));
        QCOMPARE(f->draft(), draft);
        // generate() recorded the draft as submitted, and new pins do not clear that record.
        QCOMPARE(f->submittedUpdateDraft(), std::optional(draft));
    }

    void theProjectTypeRealignsTheDraftAndTheBaseline()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("edited"); });
        // A failed QVERIFY leaves the test, so the baseline is dereferenced below only when there
        // is one.
        QVERIFY(f->updateDraftBaseline());

        ScenarioTranscriptContext documentary = contextOf();
        documentary.projectType = ScenarioProjectType::documentary;
        documentary.usesFallbackProjectType = true; // a fallback type aligns like any other
        f->updateContext(documentary);
        const QString first =
            ScenarioDirectionPreset::presets(ScenarioProjectType::documentary).constFirst().id;
        QCOMPARE(f->draft().projectType, ScenarioProjectType::documentary);
        QCOMPARE(f->draft().directionID, first);
        // The baseline was aligned the same way and still differs in its title.
        QCOMPARE(f->updateDraftBaseline()->projectType, ScenarioProjectType::documentary);
        QCOMPARE(f->updateDraftBaseline()->directionID, first);

        // A baseline that becomes equal to the draft is dropped.
        ComposerFixture g;
        g->updateContext(contextOf());
        // Here the user's edit already matches what the documentary context will set. Aligning the
        // baseline then removes the only difference between the two.
        g->updateDraft([](ScenarioDraft &d) {
            d.projectType = ScenarioProjectType::documentary;
            d.directionID =
                ScenarioDirectionPreset::presets(ScenarioProjectType::documentary).constFirst().id;
        });
        QVERIFY(g->updateDraftBaseline());
        g->updateContext(documentary);
        QCOMPARE(g->updateDraftBaseline(), std::nullopt);
    }

    // The selection is cut down to speakers in the transcript and nothing is added: Anna and Vera
    // against Anna and Boris leaves Anna. Without a context nobody is left.
    void speakersFollowTheTranscript()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateDraft([](ScenarioDraft &d) {
            d.selectedSpeakers = {QStringLiteral("Anna"), QStringLiteral("Vera")};
        });
        f->updateContext(
            contextOf(projectA, fileF, pinsOf(1), {QStringLiteral("Anna"), QStringLiteral("Boris")}));
        QCOMPARE(f->draft().selectedSpeakers, QSet<QString>{QStringLiteral("Anna")});
        f->updateContext(std::nullopt);
        QVERIFY(f->draft().selectedSpeakers.isEmpty());
    }

    // Rows open the window with generation 7 or not at all. The policy decides the result only
    // when no window is open; with one open, the generation alone decides.
    void completingARefresh_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<quint64>("generation");
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("logLine");

        // Cells must have exactly the column's type, hence the quint64 casts. Qt Test stores the
        // plain "" literals as QString, and an empty one means that no line is expected.
        QTest::newRow("matching window, reject") << true << quint64(7) << Policy::reject << true << "";
        QTest::newRow("matching window, publish") << true << quint64(7) << Policy::publish << true << "";
        QTest::newRow("other generation, reject")
            << true << quint64(8) << Policy::reject << false << mismatchLine;
        QTest::newRow("other generation, publish")
            << true << quint64(6) << Policy::publish << false << mismatchLine;
        QTest::newRow("no window, reject") << false << quint64(7) << Policy::reject << false << noWindowLine;
        QTest::newRow("no window, publish") << false << quint64(7) << Policy::publish << true << "";
    }
    void completingARefresh()
    {
        QFETCH(bool, window);
        QFETCH(quint64, generation);
        QFETCH(Policy, policy);
        QFETCH(bool, taken);
        QFETCH(QString, logLine);

        ComposerFixture f;
        // The two contexts share project and file but differ in pins and speakers, so a comparison
        // shows which one the composer holds.
        const ScenarioTranscriptContext before =
            contextOf(projectA, fileF, pinsOf(1), {QStringLiteral("Anna")});
        f->updateContext(before);
        if (window)
            f->openAuthoritativeRefreshWindow(7);
        const ScenarioTranscriptContext after =
            contextOf(projectA, fileF, pinsOf(2), {QStringLiteral("Boris")});
        // While the window is open, a context of the same file waits for the completion.
        f->updateContext(after);
        QCOMPARE(f->context(), std::optional(window ? before : after));
        // Brings rows without a window back to the first context, so that both kinds of row enter
        // the completion from the same place.
        f->updateContext(before);
        // Only lines logged by the completion itself may count.
        s_appLines.clear();

        QCOMPARE(f->completeAuthoritativeRefresh(after, generation, policy), taken);
        QCOMPARE(f->context(), std::optional(taken ? after : before));
        QCOMPARE(s_appLines, logLine.isEmpty() ? QStringList{} : QStringList{logLine});
        // A rejected completion leaves the window open. With window 7 and generation 8 the call
        // returns false, the context stays, one mismatch line is logged and 7 is still the awaited
        // generation.
        QCOMPARE(f->isAuthoritativeRefreshInProgress(), window && !taken);
        QCOMPARE(f->authoritativeRefreshGeneration(),
                 window && !taken ? std::optional<std::uint64_t>(7) : std::nullopt);
    }

    // An open window holds back contexts of its own file only; one for another file is applied at
    // once and ends the wait.
    void anotherFileClosesTheWindow()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->openAuthoritativeRefreshWindow(3);
        f->updateContext(contextOf(projectA, fileG));
        QCOMPARE(f->context()->fileID, fileG);
        QVERIFY(!f->isAuthoritativeRefreshInProgress());
        QCOMPARE(f->authoritativeRefreshGeneration(), std::nullopt);
    }

    void aTransientFailureAbandonsTheWindowAndBlocksGeneration()
    {
        ComposerFixture f;
        f->updateContext(contextOf(projectA, fileF, std::nullopt));
        f->openAuthoritativeRefreshWindow(4);

        QSignalSpy changes(&*f, &ScenarioComposer::changed);
        // A failure reported for a file other than the current one is refused, leaves the window
        // alone and emits no change.
        QVERIFY(!f->markTransientReadinessBlocked(projectA, fileG)); // another file: nothing
        QVERIFY(f->isAuthoritativeRefreshInProgress());
        QCOMPARE(changes.count(), 0);

        QVERIFY(f->markTransientReadinessBlocked(projectA, fileF));
        QVERIFY(!f->isAuthoritativeRefreshInProgress());
        QCOMPARE(f->authoritativeRefreshGeneration(), std::nullopt);
        QVERIFY(f->isTransportAbandonedForCurrentContext());
        QVERIFY(f->isTransientReadinessBlocked());

        // An absent context is refused silently while the file is marked abandoned.
        QVERIFY(!f->completeAuthoritativeRefresh(std::nullopt, 4, Policy::publish));
        QVERIFY(s_appLines.isEmpty());
        QVERIFY(f->context());

        // The same file without pins keeps the block; pins lift it.
        f->updateContext(contextOf(projectA, fileF, std::nullopt));
        QVERIFY(f->isTransientReadinessBlocked());
        QVERIFY(!f->isTransportAbandonedForCurrentContext());
        f->updateContext(contextOf());
        QVERIFY(!f->isTransientReadinessBlocked());
        QVERIFY(f->isGenerationReady());
    }

    // The failure does not stop the run; it flags its progress as retrying. A repeated report
    // returns true again but adds no second Retrying entry.
    void aTransientFailureMarksARunningGenerationRetryingOnce()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        const OneShot<bool> gate = f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));

        QVERIFY(f->markTransientReadinessBlocked(projectA, fileF));
        QVERIFY(f->markTransientReadinessBlocked(projectA, fileF));
        QCOMPARE(f->state().kind, Kind::generating);
        const ScenarioGenerationProgress progress = f->state().progress;
        QVERIFY(progress.isRetrying);
        QCOMPARE(progress.activity.count(
                     ScenarioGenerationActivityEvent{ScenarioGenerationActivityEvent::Retrying{}}),
                 1);
        // The marked progress is also stored as the last progress, so the two must not drift
        // apart.
        QCOMPARE(f->lastGenerationProgress(), std::optional(progress));
        QVERIFY(!f->canGenerate());
        // Lets the held run finish and waits for it, so the test does not end with it in flight.
        gate.set(true);
        QVERIFY(f.settle());
    }

    void theActivityLogKeepsTwelveEntriesWhenMarkedRetrying()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        ScenarioGenerationProgress progress;
        // Fills the log with entries "0" to "11". Retrying would be the thirteenth, so an earlier
        // entry has to make room for it.
        for (int i = 0; i < 12; ++i)
            progress.appendActivity({ScenarioGenerationActivityEvent::Thinking{QString::number(i)}});
        // Sets a generating state directly, with no operation behind it; marking works from the
        // state's progress.
        f->setState(ScenarioComposerState::generating(progress));
        QVERIFY(f->markTransientReadinessBlocked(projectA, fileF));
        QCOMPARE(f->state().progress.activity.size(), 12);
        QVERIFY(f->state().progress.activity.constLast().is<ScenarioGenerationActivityEvent::Retrying>());
    }

    void legacyApprovalGatesGeneration()
    {
        using Approval = LegacyAudioApprovalState::Kind;
        ComposerFixture f;
        f->updateContext(contextOf());
        f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));

        // While approval is being checked generation is not allowed, so the running one is stopped
        // and leaves neither progress nor a request to retry.
        f->updateLegacyAudioApprovalState(LegacyAudioApprovalState::of(Approval::checking));
        QVERIFY(!f->legacyAudioApprovalAllowsGeneration());
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));
        QVERIFY(!f->hasRunningOperation());
        QCOMPARE(f->retryableRequest(), std::nullopt);
        QCOMPARE(f->lastGenerationProgress(), std::nullopt);
        QVERIFY(!f->isGenerationReady());

        // A failed state is planted while the gate is closed, to show that approval does not reset
        // it to idle.
        f->setState(ScenarioComposerState::failed(std::nullopt));
        f->updateLegacyAudioApprovalState(LegacyAudioApprovalState::approved(pinsOf(1)));
        QVERIFY(f->legacyAudioApprovalAllowsGeneration());
        QCOMPARE(f->state().kind, Kind::failed); // turning back only sets the flag

        ComposerFixture without(false);
        // Closing the gate without a service ends in unavailable, where the composer with a
        // service went to idle.
        without->updateLegacyAudioApprovalState(LegacyAudioApprovalState::of(Approval::reviewRequired));
        QCOMPARE(without->state().kind, Kind::unavailable);
        // An unavailable approval state does not block generation, unlike checking.
        without->updateLegacyAudioApprovalState(LegacyAudioApprovalState::of(Approval::unavailable));
        QVERIFY(without->legacyAudioApprovalAllowsGeneration());
    }

    void anAccountChangeReturnsToTheDefaultDraft()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateMaterialSummary(materialF);
        f->updateDraft(selectMaterial);
        f->resetForAccountChange();
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));
        QCOMPARE(f->context(), std::nullopt);
        QCOMPARE(f->materialSummary(), std::nullopt);
        QCOMPARE(f->draft(), ScenarioDraft{});
        QCOMPARE(f->updateDraftBaseline(), std::nullopt);
        QVERIFY(!f->themesTouched());

        // Without a context only the draft and what remembers it change.
        ComposerFixture g;
        g->setState(ScenarioComposerState::of(Kind::completed));
        g->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("x"); });
        // Set again after the edit, so the last check does not depend on what updateDraft does to
        // the state.
        g->setState(ScenarioComposerState::of(Kind::completed));
        g->resetForAccountChange();
        QCOMPARE(g->draft(), ScenarioDraft{});
        QCOMPARE(g->updateDraftBaseline(), std::nullopt);
        // With a context the reset returns to idle; without one the completed state is left as it
        // was.
        QCOMPARE(g->state().kind, Kind::completed);
    }
};

TAVLIN_TEST(ScenarioComposerTest)

} // namespace scenario_composer_test

#include "ScenarioComposerTest.moc"
