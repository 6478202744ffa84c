/*
 * Checks the host that turns a plain reading of the app's state into the inputs of a scripts
 * stage, and passes the stage's actions back out. A test edits the reading and then calls
 * evaluate(), or publishes through the fake seam and lets an event-loop turn pass. The host keeps
 * its stage presenter while the story and file stay the same and replaces it when they change,
 * which drops the search, filter and dialog state. While hidden it puts its work off until it is
 * shown.
 */
#include "ui/scripts/AudioScriptsStageHost.h"
#include "ScriptsStageFixtures.h"
#include "support/EventTurns.h"
#include "support/TestRegistry.h"
#include "ui/scripts/FakeScriptsSeam.h"

#include <QSignalSpy>
#include <QTest>

namespace audio_scripts_stage_host_test {

using namespace tavlin;
using namespace tavlin::test::scripts;

// A batch of sources can also see the namespace tavlin::detail.
using tavlin::test::scripts::detail;

namespace {

// Sets the timebase alone, as that is the value the target frame rate is derived from: 25 gives
// 25.0, and 0 gives no rate.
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
        // The reading and the write are filled in before the host is made, so the host does not
        // meet an empty seam.
        reading.storiesState = loadedStories({summary(storyA), summary(storyB)});
        reading.audioFileID = file;
        reading.revisionGuardState = available;
        seam.write = write.write();
        // One fake serves as both of the host's first two arguments.
        host = std::make_unique<AudioScriptsStageHost>(seam, seam, AudioScriptsStageOwners{});
    }

    // Comes first because the references below bind to its members, and because the host, declared
    // last, must be destroyed before it.
    test::FakeScriptsSeam seam;
    AudioScriptsStageHostReading &reading = seam.values;
    test::ScriptedStoryWrite write;
    QList<QUuid> &selected = seam.selected;
    int &retries = seam.retries;
    int &composes = seam.composes;
    std::unique_ptr<AudioScriptsStageHost> host;
};

} // namespace

class AudioScriptsStageHostTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A writing or recovering guard blocks the retry, while a conflict or an idle guard does not.
    // A plan that is saving or has an unresolved write blocks it as well.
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
        // Whether a retry is offered and whether it is enabled are separate inputs: a blocked
        // retry is still offered.
        QVERIFY(h.host->stage()->inputs().canRetryGeneration);
        QCOMPARE(h.host->stage()->inputs().retryGenerationEnabled, enabled);
        // The action tests the rule again when it runs.
        h.host->makeActions().retryGeneration();
        QCOMPARE(h.retries, enabled ? 1 : 0);
        // There is no evaluate() after this change, so the stage's inputs still say that a retry
        // is possible. The count stays put only because the action looks at the current reading.
        h.reading.canRetryGeneration = false;
        h.host->makeActions().retryGeneration();
        QCOMPARE(h.retries, enabled ? 1 : 0);
    }

    void inputsFromTheReading()
    {
        // The mapping is a free function of the reading, so it can be checked without a host or a
        // seam.
        AudioScriptsStageHostReading reading;
        reading.timelineState = loadedTimeline(25);
        reading.locale = TavlinPresentationLocale::ru;
        AudioScriptsStageInputs inputs = scriptsStageInputs(reading);
        // An untrusted preview gives neither the timeline nor its rate.
        QVERIFY(!inputs.generationTimeline && !inputs.targetFramerate);
        QCOMPARE(inputs.strings.locale, TavlinPresentationLocale::ru);
        QVERIFY(inputs.generationStrings);
        QVERIFY(inputs.allowsRevisionGuardMessaging);
        QVERIFY(!inputs.expectedFileID);

        reading.isRestoredTimelineTrusted = true;
        inputs = scriptsStageInputs(reading);
        QVERIFY(inputs.generationTimeline);
        QCOMPARE(inputs.targetFramerate, 25.0);
        reading.timelineState = loadedTimeline(0); // a rate that cannot be derived
        inputs = scriptsStageInputs(reading);
        // A missing rate does not hold back the timeline itself.
        QVERIFY(inputs.generationTimeline && !inputs.targetFramerate);
    }

    void identityStartsTheStageAfresh()
    {
        Host h;
        QCOMPARE(h.host->identity().kind, AudioVersionsStagePresentationIdentity::Kind::idle);
        QVERIFY(!h.host->stage()->materializedDetailIdentity());
        QSignalSpy stages(h.host.get(), &AudioScriptsStageHost::stageChanged);
        // Gives the first stage some state, so that its loss shows when the stage is replaced.
        h.host->stage()->setSearchQuery(QStringLiteral("vow"));
        h.host->stage()->setKindFilter(AudioStoryKindFilter::shorts);

        h.reading.detailState = loadedDetail(detail(8));
        h.host->evaluate();
        QCOMPARE(stages.size(), 1);
        // Fetched after the evaluation, which replaced the stage; a pointer taken earlier would
        // refer to the old one.
        AudioScriptsStageViewPresenter *stage = h.host->stage();
        QCOMPARE(stage->searchQuery(), QString());
        QCOMPARE(stage->kindFilter(), AudioStoryKindFilter::all);
        // Eight beats are built from the first evaluation; nine wait.
        QCOMPARE(stage->materializedDetailIdentity(),
                 (AudioVersionsDetailMaterializationIdentity{storyA, file}));

        // The same story and file again keeps the stage and its state.
        stage->requestRename(summary(storyA));
        // The title and the guard state both change here, but neither belongs to the identity, so
        // the open rename dialog must survive.
        h.reading.detailState.detail->title = QStringLiteral("Renamed");
        h.reading.revisionGuardState = AudioStoryRevisionGuardState::writing(project, 7);
        h.host->evaluate();
        QCOMPARE(h.host->stage(), stage);
        QVERIFY(stage->isRenameDialogPresented());

        // Another story changes the identity. With nine beats, one more than the story above, the
        // new stage starts with its detail not yet built.
        h.reading.detailState = loadedDetail(detail(9, storyB));
        h.host->evaluate();
        QCOMPARE(stages.size(), 2);
        QVERIFY(!h.host->stage()->materializedDetailIdentity());
        QVERIFY(!h.host->stage()->isRenameDialogPresented());
    }

    // Hidden, the host reads nothing; shown again, it takes up the changes once, on the next turn,
    // with the stage and the state it had.
    void aHiddenHostWaitsUntilItIsShown()
    {
        Host h;
        AudioScriptsStageViewPresenter *stage = h.host->stage();
        stage->setSearchQuery(QStringLiteral("vow"));
        QSignalSpy evaluated(stage, &AudioScriptsStageViewPresenter::changed);
        h.host->setShown(false);
        h.reading.canRetryGeneration = true;
        // Two separate notifications arrive while the host is hidden; together they must lead to
        // one evaluation later.
        h.seam.publish();
        Q_EMIT h.seam.localeChanged();
        // Lets queued work run. Without it a wrongly scheduled evaluation would still be pending
        // and the zero below would prove nothing.
        test::finishTurn();
        QCOMPARE(evaluated.count(), 0);
        QVERIFY(!stage->inputs().canRetryGeneration);

        h.host->setShown(true);
        // Showing the host does not evaluate at once; the count moves only after the turn ends.
        QCOMPARE(evaluated.count(), 0);
        test::finishTurn();
        QCOMPARE(evaluated.count(), 1);
        QCOMPARE(h.host->stage(), stage);
        QCOMPARE(stage->searchQuery(), QStringLiteral("vow"));
        QVERIFY(stage->inputs().canRetryGeneration);

        // Shown without a change meanwhile, it reads nothing more.
        h.host->setShown(false);
        h.host->setShown(true);
        test::finishTurn();
        // Being shown again is no reason to evaluate; a notification must have come in while the
        // host was hidden.
        QCOMPARE(evaluated.count(), 1);
    }

    void closuresAndHint()
    {
        Host h;
        h.host->stage()->createScript();
        // The rail names a story by its text id, and the seam must receive it as the matching
        // QUuid.
        h.host->stage()->rail()->selectStory(storyB.toString());
        QCOMPARE(h.composes, 1);
        QCOMPARE(h.selected, QList{storyB});
        QVERIFY(!h.host->showsHint());
        // Attached after the first actions, so it counts just the change that the hint brings.
        QSignalSpy changes(h.host.get(), &AudioScriptsStageHost::changed);
        h.reading.stageHint = QStringLiteral("Create a scenario first.");
        h.host->evaluate();
        QVERIFY(h.host->showsHint());
        QCOMPARE(changes.size(), 1);
    }
};

TAVLIN_TEST(AudioScriptsStageHostTest)

} // namespace audio_scripts_stage_host_test

#include "AudioScriptsStageHostTest.moc"
