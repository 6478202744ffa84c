/*
 * Runs generations through ScenarioComposer against the fixture's fake service, from building the
 * request to completion, failure, interruption, retry and cancellation. The order matters: a
 * context is set, streams are queued, generate() changes the state at once, and the service is
 * reached when the event loop runs. Tests therefore check the start directly and the outcome after
 * settle() or a wait. A gate in the stream holds a generation in the middle where a test has to
 * look at it or act on it while it runs.
 */
#include "ScenarioComposerFixture.h"
#include "content/ScenarioComposer.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace scenario_composer_generation_test {

using namespace tavlin;
using namespace tavlin::composertest;

namespace {

using Kind = ScenarioComposerState::Kind;
using Stage = ScenarioGenerationProgressStage;
using FailureKind = ScenarioGenerationFailure::Kind;
using Category = ScenarioGenerationEventErrorCategory;
using Setup = std::function<void(ScenarioComposer &)>;
using Script = std::function<void(ComposerFixture &)>;

// Returns the first wedding preset with the archetype, or a default-constructed one when weddings
// have none. Looking it up keeps the tests independent of the ids in the preset table.
ScenarioDirectionPreset presetWith(ScenarioDirectionArchetype archetype)
{
    for (const ScenarioDirectionPreset &preset :
         ScenarioDirectionPreset::presets(ScenarioProjectType::wedding)) {
        if (preset.archetype == archetype)
            return preset;
    }
    return {};
}

// A direction that exists for documentaries but not for weddings.
QString documentaryOnlyDirection()
{
    for (const ScenarioDirectionPreset &preset :
         ScenarioDirectionPreset::presets(ScenarioProjectType::documentary)) {
        // An id shared by both types would be valid for a wedding as well, so it is passed over.
        if (!ScenarioDirectionPreset::preset(ScenarioProjectType::wedding, preset.id))
            return preset.id;
    }
    return {};
}

// Turns a change of the draft into a Setup, so that a table can mix draft edits with calls on the
// composer itself. The mutation is captured by value because the row is run after the function
// that built it has returned.
Setup edit(std::function<void(ScenarioDraft &)> mutation)
{
    return [mutation](ScenarioComposer &c) { c.updateDraft(mutation); };
}

// Sets the category and the kind of event and leaves the error's other fields at their defaults.
// Stream is the default kind because a test names another one only where it checks it.
ScenarioGenerationEventError
eventError(Category category, ScenarioGenerationEventKind kind = ScenarioGenerationEventKind::stream)
{
    ScenarioGenerationEventError error;
    error.category = category;
    error.eventKind = kind;
    return error;
}

ScenarioGenerationFailure failureOf(FailureKind kind)
{
    return ScenarioGenerationFailure::of(kind);
}

} // namespace

// Each test slot builds its own fixture, so the service's lists of started, resumed and discarded
// generations begin empty.
class ScenarioComposerGenerationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows start from a draft and context that are ready and change one thing, so a row that
    // expects no request names the single reason for the refusal.
    void aRequestNeedsAValidDraftAndAReadyContext_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("hasRequest");
        const QString blanks = QStringLiteral("  \n");
        // The limit applies to the trimmed title: three blank characters on either side bring the
        // text to 126, yet 120 count. The letter takes two bytes in UTF-8, so counting bytes would
        // give 240 and refuse it.
        QTest::newRow("title of 120")
            << edit([=](ScenarioDraft &d) { d.title = blanks + QString(120, u'я') + blanks; }) << true;
        QTest::newRow("title of 121")
            << edit([](ScenarioDraft &d) { d.title = QString(121, u'a'); }) << false;
        // One thumb with its skin tone is two code points and four UTF-16 units, so the string's
        // size is 480. The row is accepted because the limit counts characters as a reader sees
        // them, 120 here.
        QTest::newRow("title of 120 emoji") << edit([](ScenarioDraft &d) {
            d.title = QString::fromUtf8("\U0001F44D\U0001F3FD").repeated(120);
        }) << true;
        // Wishes are trimmed before counting as well: 2003 characters are typed and 2000 count.
        QTest::newRow("wishes of 2000")
            << edit([=](ScenarioDraft &d) { d.wishes = QString(2000, u'w') + blanks; }) << true;
        QTest::newRow("wishes of 2001")
            << edit([](ScenarioDraft &d) { d.wishes = QString(2001, u'w'); }) << false;
        QTest::newRow("no film length") << edit([](ScenarioDraft &d) { d.filmLength.reset(); }) << false;
        // An edit that leaves the project type alone does not replace a direction the type lacks.
        // It stays in the draft, and the request is refused until the direction is valid.
        QTest::newRow("direction of another type")
            << edit([](ScenarioDraft &d) { d.directionID = documentaryOnlyDirection(); }) << false;
        QTest::newRow("unknown direction")
            << edit([](ScenarioDraft &d) { d.directionID = QStringLiteral("nope"); }) << false;
        QTest::newRow("no context") << Setup([](ScenarioComposer &c) { c.updateContext(std::nullopt); })
                                    << false;
        // The context is otherwise complete, so the missing pins alone prevent the request.
        QTest::newRow("no pins") << Setup([](ScenarioComposer &c) {
            c.updateContext(contextOf(projectA, fileF, std::nullopt));
        }) << false;
        QTest::newRow("no segments") << Setup([](ScenarioComposer &c) {
            ScenarioTranscriptContext context = contextOf();
            context.hasTranscriptSegments = false;
            c.updateContext(context);
        }) << false;
        QTest::newRow("refresh window")
            << Setup([](ScenarioComposer &c) { c.openAuthoritativeRefreshWindow(1); }) << false;
        // The block names the project and file that are open now, which is what makes it count for
        // this context.
        QTest::newRow("transient block")
            << Setup([](ScenarioComposer &c) { c.markTransientReadinessBlocked(projectA, fileF); }) << false;
        QTest::newRow("approval checking") << Setup([](ScenarioComposer &c) {
            c.updateLegacyAudioApprovalState(
                LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::checking));
        }) << false;
    }
    void aRequestNeedsAValidDraftAndAReadyContext()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, hasRequest);
        ComposerFixture f;
        // The context is set before the row's change, so that a row can replace it. No summary is
        // given: a request does not need one.
        f->updateContext(contextOf());
        setup(*f);
        QCOMPARE(f->makeGenerationRequest().has_value(), hasRequest);
        // canGenerate() has to agree with makeGenerationRequest() on every row, or a generation
        // would be offered that cannot be built.
        QCOMPARE(f->canGenerate(), hasRequest);
    }

    void theRequestCarriesTheDraftInItsWireShape()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        // The summary offers more than the draft will choose. It has to come before the edit,
        // because themes, motifs and moments unknown to it would be dropped.
        f->updateMaterialSummary(
            summaryOf(fileF, {QStringLiteral("love"), QStringLiteral("home"), QStringLiteral("art")},
                      {QStringLiteral("rings"), QStringLiteral("bells")},
                      {QStringLiteral("first look"), QStringLiteral("toast"), QStringLiteral("exit")}));
        const ScenarioDirectionPreset rising = presetWith(ScenarioDirectionArchetype::rising);
        f->updateDraft([&](ScenarioDraft &d) {
            d.directionID = rising.id;
            // The title will be trimmed to Vows, and the wishes, which are nothing but blanks,
            // will be sent as none.
            d.title = QStringLiteral("  Vows ");
            d.wishes = QStringLiteral(" \t ");
            // The names are given out of order, like the other sets in this draft, to show that
            // the request sorts them.
            d.selectedSpeakers = {QStringLiteral("Vera"), QStringLiteral("Anna")};
            d.selectedThemes = {QStringLiteral("love"), QStringLiteral("art")};
            d.primaryTheme = QStringLiteral("love");
            d.themeEmphasis = {{QStringLiteral("love"), ScenarioEmphasis::strong},
                               {QStringLiteral("art"), ScenarioEmphasis::subtle}};
            d.selectedMotifs = {QStringLiteral("rings"), QStringLiteral("bells")};
            d.pinnedInclude = {QStringLiteral("toast"), QStringLiteral("exit")};
            d.pinnedExclude = {QStringLiteral("first look")};
            d.pinnedOpening = QStringLiteral("first look"); // kept out of the film
            // exit is also among the included moments and not excluded, so unlike the opening this
            // pin reaches the request.
            d.pinnedClosing = QStringLiteral("exit");
            d.useOnlyManualSelection = true;
            d.focusAreas = {QStringLiteral("b"), QStringLiteral("a")};
            d.exclusions = {QStringLiteral("z"), QStringLiteral("y")};
        });
        const ScenarioDraft draft = f->draft();
        const std::optional<ScenarioGenerationRequest> request = f->makeGenerationRequest();
        QVERIFY(request);
        QCOMPARE(f->draft(), draft); // building changes nothing

        QCOMPARE(request->projectID, projectA);
        QCOMPARE(request->fileID, fileF);
        QCOMPARE(request->title, QStringLiteral("Vows"));
        QCOMPARE(request->directionID, rising.id);
        // The request carries both the preset's id and the direction the preset maps to, which are
        // separate fields.
        QCOMPARE(request->direction, rising.backendDirection);
        // The rising archetype is the one sent as chronological, and the order flag follows the
        // mode.
        QCOMPARE(request->mode, ScenarioMode::chronological);
        QVERIFY(request->maintainsChronologicalOrder);
        QCOMPARE(request->wishes, std::nullopt);
        // The draft keeps sets, whose iteration order is not fixed. Sorting the lists makes equal
        // drafts give equal requests, on which comparing and repeating a request rely.
        QCOMPARE(request->speakers, (QStringList{QStringLiteral("Anna"), QStringLiteral("Vera")}));
        QCOMPARE(request->themes, (QStringList{QStringLiteral("art"), QStringLiteral("love")}));
        QCOMPARE(request->primaryTheme, std::optional(QStringLiteral("love")));
        // The request's motifEmphasis carries the emphasis of the themes, written as words and
        // keyed by theme.
        QCOMPARE(request->motifEmphasis,
                 (QMap<QString, QString>{{QStringLiteral("art"), QStringLiteral("subtle")},
                                         {QStringLiteral("love"), QStringLiteral("strong")}}));
        QCOMPARE(request->motifs, (QStringList{QStringLiteral("bells"), QStringLiteral("rings")}));
        QCOMPARE(request->momentsInclude, (QStringList{QStringLiteral("exit"), QStringLiteral("toast")}));
        QCOMPARE(request->momentsExclude, QStringList{QStringLiteral("first look")});
        QCOMPARE(request->momentStart, std::nullopt);
        QCOMPARE(request->momentEnd, std::optional(QStringLiteral("exit")));
        QVERIFY(request->useOnlyManualSelection);
        QCOMPARE(request->focusAreas, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(request->exclusions, (QStringList{QStringLiteral("y"), QStringLiteral("z")}));
        QCOMPARE(request->generationPins, pinsOf(1));

        // Every other arc shape is emotional; every speaker is sent as none.
        f->updateDraft([](ScenarioDraft &d) {
            // The rest of the draft stays as before, so the differences checked below come from
            // these three settings.
            d.directionID = presetWith(ScenarioDirectionArchetype::flat).id;
            d.selectedSpeakers = {QStringLiteral("Anna"), QStringLiteral("Boris"), QStringLiteral("Vera")};
            d.primaryTheme.reset();
        });
        const std::optional<ScenarioGenerationRequest> flat = f->makeGenerationRequest();
        QCOMPARE(flat->mode, ScenarioMode::emotional);
        QVERIFY(!flat->maintainsChronologicalOrder);
        QVERIFY(flat->speakers.isEmpty());
        QCOMPARE(flat->primaryTheme, std::nullopt);
    }

    void aGenerationRunsToItsCompletion()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("Vows"); });
        // Position 1 holds the stream after the phase and before the end, so the running
        // generation can be looked at without a race.
        const OneShot<bool> gate = f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        // The request is built before generate(), because the composer is not ready for another
        // one while it runs.
        const std::optional<ScenarioGenerationRequest> request = f->makeGenerationRequest();

        f->generate();
        // generate() calls the start handler and publishes the generating state before it returns;
        // no event loop has run up to here.
        QCOMPARE(f.starts, 1);
        QCOMPARE(f->state(), ScenarioComposerState::generating(ScenarioGenerationProgress::initial()));
        QCOMPARE(f->lastGenerationProgress(), std::optional(ScenarioGenerationProgress::initial()));
        QCOMPARE(f->retryableRequest(), request);
        // The draft as submitted is kept apart from the current one, so that the end can tell
        // whether the settings changed in between.
        QCOMPARE(f->submittedUpdateDraft(), std::optional(f->draft()));
        QVERIFY(!f->canGenerate());

        QVERIFY(f.waitForStage(Stage::selecting));
        QCOMPARE(f->state().progress.stage, std::optional(Stage::selecting));
        // This is checked after the wait because the service is reached by the task and not by
        // generate() itself.
        QCOMPARE(f.service->started, QList{*request});
        // Two thoughts are put in by hand, to see at the end that settling keeps them in the
        // history and closes the queue.
        f->generationThoughtLifecycleStore().receive({QStringLiteral("a"), QStringLiteral("b")}, false);

        gate.set(true);
        QVERIFY(f.settle());
        // The result joins the file of the request with the story that doneEvent() names by
        // default.
        const ScenarioGenerationResult result{fileF, storyS};
        QCOMPARE(f->state(), ScenarioComposerState::completed(result));
        QCOMPARE(f.completions, QList{result});
        // A completed generation leaves nothing to retry, so its request is forgotten.
        QCOMPARE(f->retryableRequest(), std::nullopt);
        QVERIFY(f->lastGenerationProgress());             // kept for the finished view
        QCOMPARE(f->updateDraftBaseline(), std::nullopt); // the settings have been used
        const ScenarioGenerationThoughtLifecycleState lifecycle =
            f->generationThoughtLifecycleStore().lifecycle();
        QCOMPARE(lifecycle.queue.history.size(), 2); // settled
        QVERIFY(!lifecycle.queue.acceptsUpdates);
        QVERIFY(!lifecycle.acceptsTimeUpdates);
        QVERIFY(f.failures.isEmpty());
    }

    void aDraftChangedDuringTheGenerationBecomesTheBaseline()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("Vows"); });
        const OneShot<bool> gate = f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));
        // A summary arriving now still selects its themes.
        f->updateMaterialSummary(summaryOf(fileF, {QStringLiteral("love")}));
        // The submitted draft has no themes, since it was sent before the summary arrived; the
        // current one has love. The copy is needed because it is compared after the generation has
        // ended.
        const ScenarioDraft submitted = *f->submittedUpdateDraft();
        QVERIFY(!(f->draft() == submitted));

        gate.set(true);
        QVERIFY(f.settle());
        QCOMPARE(f->state().kind, Kind::completed);
        // The film was made from the submitted settings, so they become the baseline to which a
        // discard returns. Had the draft stayed equal to them, there would be none, as in
        // aGenerationRunsToItsCompletion().
        QCOMPARE(f->updateDraftBaseline(), std::optional(submitted));
    }

    void anInterruptedGenerationIsRetriedUnderTheSameContinuation()
    {
        ComposerFixture f; // no automatic reconnection
        f->updateContext(contextOf());
        // The stream breaks off after the phase. With no backoff entry the loss is not repaired
        // automatically and surfaces as an interruption.
        f.script({phaseEvent(Stage::selecting)}, ScenarioGenerationTransportInterruption{});
        f->generate();
        QVERIFY(f.waitForKind(Kind::interrupted));
        // The state can be published before the operation has ended, and the retry below has to
        // start from an ended one.
        QVERIFY(f.settle());

        // The interruption and the diagnostic are copied, because the retry replaces the state and
        // clears the diagnostic.
        const ScenarioGenerationInterruption interruption = *f->state().interruption;
        QCOMPARE(interruption.continuation, f.service->continuation);
        QCOMPARE(f->lastGenerationProgress(), std::optional(interruption.progress));
        const ScenarioGenerationFailureDiagnostic diagnostic = *f->lastGenerationFailureDiagnostic();
        QCOMPARE(diagnostic.category, Category::transportInterruption);
        QCOMPARE(diagnostic.eventKind, std::optional(ScenarioGenerationEventKind::stream));
        QVERIFY(diagnostic.hadRecordedStage);
        QCOMPARE(diagnostic.lastAcceptedStage, std::optional(Stage::selecting));
        QVERIFY(!f->generationThoughtLifecycleStore().lifecycle().acceptsTimeUpdates);
        QVERIFY(f->canRetryGeneration());
        // An interruption can still be continued, so it is reported neither as a completion nor as
        // a failure.
        QVERIFY(f.completions.isEmpty() && f.failures.isEmpty());

        f.script({phaseEvent(Stage::writing), doneEvent()});
        f->retryGeneration();
        // The start handler runs for a retry too, although the service is not asked for a new
        // generation.
        QCOMPARE(f.starts, 2);
        QCOMPARE(f->state().kind, Kind::generating);
        // The retry goes on from the earlier progress and marks it: the flag is set and the last
        // activity is the retrying entry.
        QVERIFY(f->state().progress.isRetrying);
        QVERIFY(f->state().progress.activity.constLast().is<ScenarioGenerationActivityEvent::Retrying>());
        QCOMPARE(f->lastGenerationFailureDiagnostic(), std::nullopt);
        QVERIFY(f->generationThoughtLifecycleStore().lifecycle().acceptsTimeUpdates);

        QVERIFY(f.settle());
        QCOMPARE(f->state(), ScenarioComposerState::completed({fileF, storyS}));
        // The second stream was opened by resuming the same continuation. A second entry in
        // started would mean that the work had begun again from nothing.
        QCOMPARE(f.service->resumed, QList{interruption.continuation});
        QCOMPARE(f.service->started.size(), 1);
    }

    void aReconnectionStartsANewThoughtQueue()
    {
        // One backoff entry allows one automatic reconnection after a wait of 10 ns, which is
        // recorded and not slept.
        ComposerFixture f(true, {10});
        f->updateContext(contextOf());
        // Position 1 lies after the sole event, so the gate holds back the loss of the connection
        // until a thought has been received.
        const OneShot<bool> gate =
            f.script({phaseEvent(Stage::selecting)}, ScenarioGenerationTransportInterruption{}, 1);
        // The second opening serves the reconnection and has to be queued before the first one
        // breaks.
        f.script({phaseEvent(Stage::writing), doneEvent()});
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));
        f->generationThoughtLifecycleStore().receive({QStringLiteral("a")}, false);
        gate.set(true);
        QVERIFY(f.settle());

        QCOMPARE(f->state().kind, Kind::completed);
        QCOMPARE(*f.waits, QList<std::uint64_t>{10});
        // The reconnection raises the snapshot revision to 1 and empties the history: the thought
        // received before the loss is gone although the generation completed.
        QCOMPARE(f->lastGenerationProgress()->snapshotRevision, 1);
        QVERIFY(f->generationThoughtLifecycleStore().lifecycle().queue.history.isEmpty());
    }

    void eachPublishedChangeIsOneSignal_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<Kind>("end");
        QTest::addColumn<int>("changes");         // changed(): the start and the end
        QTest::addColumn<int>("progressChanges"); // progressChanged(): one per event that moves the progress

        // Only the position differs between beats; the other values stay empty since the signal
        // count does not depend on them.
        const auto beat = [](int position) {
            return ScenarioGenerationEvent{ScenarioGenerationEvent::Beat{position, {}, {}, {}, {}}};
        };
        // Five signals of progress come from the two phases, the two beats and the thought. The
        // final event ends the generation and so counts among the two changes, together with the
        // start.
        QTest::newRow("completed") << Script([beat](ComposerFixture &f) {
            f.script({phaseEvent(Stage::selecting),
                      beat(0),
                      beat(1),
                      {ScenarioGenerationEvent::Thinking{QStringLiteral("Weighing the vows")}},
                      phaseEvent(Stage::writing),
                      doneEvent()});
        }) << Kind::completed << 2 << 5;
        // A stream that ends without a done or error event fails the generation. That end is
        // published once through changed(), and the phase and the beat give the two signals of
        // progress.
        QTest::newRow("failed without a terminal event") << Script([beat](ComposerFixture &f) {
            f.script({phaseEvent(Stage::selecting), beat(0)});
        }) << Kind::failed << 2 << 2;
        QTest::newRow("interrupted") << Script([](ComposerFixture &f) {
            f.service->openings.append(
                FakeScenarioGenerationService::lostConnection({phaseEvent(Stage::selecting)}));
        }) << Kind::interrupted << 2 << 2; // the phase, then the lost connection's retrying
    }

    // A generation publishes its start, each event of its stream and its end with one signal each:
    // progressChanged() for what only moves the progress on, changed() for the rest.
    void eachPublishedChangeIsOneSignal()
    {
        QFETCH(Script, script);
        QFETCH(Kind, end);
        QFETCH(int, changes);
        QFETCH(int, progressChanges);
        ComposerFixture f;
        f->updateContext(contextOf());
        script(f);
        // The spies are attached after the context is set, so the counts begin with generate().
        QSignalSpy changed(&*f, &ScenarioComposer::changed);
        QSignalSpy progressChanged(&*f, &ScenarioComposer::progressChanged);

        f->generate();
        QVERIFY(f.waitForKind(end));
        QCOMPARE(changed.count(), changes);
        QCOMPARE(progressChanged.count(), progressChanges);
        QVERIFY(f->lastGenerationProgress());
    }

    void failuresAreMappedAndReported_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<ScenarioGenerationFailure>("failure");
        QTest::addColumn<bool>("canRetry");
        QTest::addColumn<std::optional<Category>>("diagnostic");
        QTest::addColumn<bool>("hadRecordedStage");

        // The service reports the failure itself, as an event after a first phase. Such failures
        // reach the handler unchanged and leave no diagnostic.
        const auto refused = [](FailureKind kind) {
            return Script([kind](ComposerFixture &f) {
                f.script({phaseEvent(Stage::selecting), errorEvent(failureOf(kind))});
            });
        };
        // The stream never opens, so no stage has been recorded by the time the error arrives.
        const auto openingFails = [](ScenarioGenerationServiceError error) {
            return Script([error](ComposerFixture &f) { f.refuse(error); });
        };
        // A range conflict carries the constraints it concerns, so the same value is both sent and
        // expected.
        const auto range =
            ScenarioGenerationFailure::rangeRequirementsConflict({ScenarioRangeConstraint::other});
        const std::optional<Category> none;
        QTest::newRow("range conflict")
            << Script([range](ComposerFixture &f) { f.script({errorEvent(range)}); }) << range << false
            << none << false;
        QTest::newRow("publication failed")
            << refused(FailureKind::publicationFailed) << failureOf(FailureKind::publicationFailed) << false
            << none << false;
        QTest::newRow("generation failed")
            << refused(FailureKind::generationFailed) << failureOf(FailureKind::generationFailed) << false
            << none << false;
        // Unlike the three rows above, a lost connection says nothing against the settings, so the
        // same request may be tried again.
        QTest::newRow("connection") << refused(FailureKind::connection) << failureOf(FailureKind::connection)
                                    << true << none << false;
        // The phase arrived before the stream ended, so this is the row whose diagnostic has a
        // recorded stage.
        QTest::newRow("missing terminal")
            << Script([](ComposerFixture &f) { f.script({phaseEvent(Stage::selecting)}); })
            << failureOf(FailureKind::incompatibleResponse) << true
            << std::optional(Category::missingTerminal) << true;
        QTest::newRow("handshake") << openingFails(eventError(Category::handshakeTransportFailure))
                                   << failureOf(FailureKind::connection) << true
                                   << std::optional(Category::handshakeTransportFailure) << false;
        // The category decides the failure shown: an expired horizon becomes unavailable, while a
        // failed handshake becomes connection. The diagnostic keeps the category itself.
        QTest::newRow("horizon") << openingFails(eventError(Category::generationHorizonExpired))
                                 << failureOf(FailureKind::unavailable) << true
                                 << std::optional(Category::generationHorizonExpired) << false;
        // An error of the token store is no stream event error, so it is shown as a connection
        // failure without a diagnostic.
        QTest::newRow("token store") << openingFails(TokenStoreError::invalidData)
                                     << failureOf(FailureKind::connection) << true << none << false;
    }
    void failuresAreMappedAndReported()
    {
        QFETCH(Script, script);
        QFETCH(ScenarioGenerationFailure, failure);
        QFETCH(bool, canRetry);
        QFETCH(std::optional<Category>, diagnostic);
        QFETCH(bool, hadRecordedStage);

        ComposerFixture f;
        f->updateContext(contextOf());
        script(f);
        const std::optional<ScenarioGenerationRequest> request = f->makeGenerationRequest();
        f->generate();
        QVERIFY(f.settle());

        QCOMPARE(f->state(), ScenarioComposerState::failed(failure));
        QCOMPARE(f.failures, QList{failure});
        // The request is kept even where no retry is offered; canRetryGeneration() also looks at
        // the kind of failure.
        QCOMPARE(f->retryableRequest(), request);
        QCOMPARE(f->canRetryGeneration(), canRetry);
        QCOMPARE(f->lastGenerationFailureDiagnostic().has_value(), diagnostic.has_value());
        // For the rows without a diagnostic the hadRecordedStage column has no meaning and is not
        // compared.
        if (diagnostic) {
            QCOMPARE(f->lastGenerationFailureDiagnostic()->category, *diagnostic);
            QCOMPARE(f->lastGenerationFailureDiagnostic()->hadRecordedStage, hadRecordedStage);
        }
        QVERIFY(!f->generationThoughtLifecycleStore().lifecycle().queue.acceptsUpdates);

        // A retry runs the same request as a new generation.
        if (canRetry) {
            f.script({doneEvent()});
            f->retryGeneration();
            QVERIFY(f.settle());
            QCOMPARE(f->state().kind, Kind::completed);
            // No interruption exists here, so the retry starts afresh with an equal request. A
            // start whose opening was refused is listed too, hence two entries in every retryable
            // row.
            QCOMPARE(f.service->started, (QList{*request, *request}));
        }
    }

    void aRetryWhoseReopeningFailsEndsInTheMappedFailure()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f.script({phaseEvent(Stage::selecting)}, ScenarioGenerationTransportInterruption{});
        // The openings are used in the order they were queued: the first serves the start, and
        // this refusal meets the reopening.
        f.refuse(eventError(Category::identityMismatch, ScenarioGenerationEventKind::continuation));
        f->generate();
        QVERIFY(f.waitForKind(Kind::interrupted));
        QVERIFY(f.settle());
        // The request is taken from the interruption now, since the failed retry replaces that
        // state.
        const std::optional<ScenarioGenerationRequest> request = f->state().interruption->request;

        f->retryGeneration();
        QVERIFY(f.settle());
        // An identity mismatch means that the answer does not belong to this generation, and it is
        // shown as an incompatible response. The request survives, while the diagnostic names the
        // continuation as the place of the error.
        QCOMPARE(f->state(), ScenarioComposerState::failed(failureOf(FailureKind::incompatibleResponse)));
        QCOMPARE(f->retryableRequest(), request);
        QCOMPARE(f->lastGenerationFailureDiagnostic()->category, Category::identityMismatch);
        QCOMPARE(f->lastGenerationFailureDiagnostic()->eventKind,
                 std::optional(ScenarioGenerationEventKind::continuation));
    }

    void cancellingAGenerationKeepsItsRequestForARetry()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        // The gate is never opened, so the generation is still running when it is cancelled.
        f.script({phaseEvent(Stage::selecting), doneEvent()}, std::nullopt, 1);
        f->generate();
        QVERIFY(f.waitForStage(Stage::selecting));
        const std::optional<ScenarioGenerationRequest> request = f->retryableRequest();

        f->cancelGeneration();
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::cancelled));
        QCOMPARE(f->retryableRequest(), request);
        // The cancellation takes effect at once: state, thought queue and running operation are
        // settled before the event loop runs again.
        QVERIFY(!f->hasRunningOperation());
        QVERIFY(!f->generationThoughtLifecycleStore().lifecycle().queue.acceptsUpdates);
        QTest::qWait(20); // the task's late end is stale
        QCOMPARE(f->state().kind, Kind::cancelled);
        // The editor asked for this end, so neither handler is told of it.
        QVERIFY(f.completions.isEmpty() && f.failures.isEmpty());
        QVERIFY(f->canRetryGeneration());

        // Cancelling the offered retry forgets it.
        f->cancelGeneration();
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));
        QCOMPARE(f->retryableRequest(), std::nullopt);
    }

    void cancellingAnInterruptionDiscardsItsContinuation()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f.script({phaseEvent(Stage::selecting)}, ScenarioGenerationTransportInterruption{});
        f->generate();
        QVERIFY(f.waitForKind(Kind::interrupted));
        QVERIFY(f.settle());
        // The copy keeps the continuation at hand, because cancelling removes the interruption
        // from the state.
        const ScenarioGenerationInterruption interruption = *f->state().interruption;

        f->cancelGeneration();
        // Cancelling an interruption offers a retry of its request, but the service is told to
        // discard the continuation, so that it cannot be resumed.
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::cancelled));
        QCOMPARE(f->retryableRequest(), std::optional(interruption.request));
        QVERIFY(f.service->discarded().contains(interruption.continuation));

        // The retry starts a new generation instead of continuing the old one.
        f.script({doneEvent()});
        f->retryGeneration();
        QVERIFY(f.settle());
        QCOMPARE(f->state().kind, Kind::completed);
        QCOMPARE(f.service->started.size(), 2);
        QVERIFY(f.service->resumed.isEmpty());
    }

    void cancellingInOtherStates_data()
    {
        QTest::addColumn<ScenarioComposerState>("before");
        QTest::addColumn<bool>("withRequest");
        QTest::addColumn<ScenarioComposerState>("after");
        const auto of = ScenarioComposerState::of;
        // With no request to offer again there is nothing to retry, so the state goes to idle and
        // not to cancelled.
        QTest::newRow("generating without request")
            << ScenarioComposerState::generating({}) << false << of(Kind::idle);
        QTest::newRow("previewing") << of(Kind::previewing) << false << of(Kind::idle);
        QTest::newRow("failed, retryable")
            << ScenarioComposerState::failed(std::nullopt) << true << of(Kind::idle);
        // A failure that cannot be retried offers nothing to cancel, so both the state and the
        // request stay as they are.
        const auto range = ScenarioComposerState::failed(failureOf(FailureKind::rangeGenerationInvalid));
        QTest::newRow("failed, not retryable") << range << true << range;
        QTest::newRow("completed") << of(Kind::completed) << true << of(Kind::completed);
        QTest::newRow("idle") << of(Kind::idle) << false << of(Kind::idle);
    }
    void cancellingInOtherStates()
    {
        QFETCH(ScenarioComposerState, before);
        QFETCH(bool, withRequest);
        QFETCH(ScenarioComposerState, after);
        ComposerFixture f;
        f->updateContext(contextOf());
        if (withRequest) {
            // A failed generation leaves its request for a retry.
            f.refuse(failureOf(FailureKind::connection));
            f->generate();
            QVERIFY(f.settle());
        }
        // This replaces the failed state and leaves the request in place, so a row can combine any
        // state with a stored request.
        f->setState(before);
        const std::uint64_t generation = f->operationGeneration();
        f->cancelGeneration();
        QCOMPARE(f->state(), after);
        // The operation generation moves on by exactly one even when the state stays the same, so
        // an end that arrives late is recognised as stale.
        QCOMPARE(f->operationGeneration(), generation + 1);
        // The request survives where the cancellation changed nothing, as for completed. Where a
        // retryable failure went to idle, it is forgotten.
        QCOMPARE(f->retryableRequest().has_value(), withRequest && before == after);
    }

    void resettingAFinishedState()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f.script({errorEvent(failureOf(FailureKind::connection))});
        f->generate();
        QVERIFY(f.settle());
        QCOMPARE(f->state().kind, Kind::failed);
        f->resetTerminalState();
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));
        QCOMPARE(f->retryableRequest(), std::nullopt);
        QCOMPARE(f->lastGenerationProgress(), std::nullopt);
        QVERIFY(!f->canRetryGeneration());
        // A reset returns the thoughts to their initial state, whereas a failure merely closes the
        // queue.
        QCOMPARE(f->generationThoughtLifecycleStore().lifecycle(), ScenarioGenerationThoughtLifecycleState{});

        // Neither a completed nor a running generation is touched by the reset.
        for (const Kind kind : {Kind::completed, Kind::generating}) {
            f->setState(ScenarioComposerState::of(kind));
            f->resetTerminalState();
            QCOMPARE(f->state().kind, kind);
        }
        ComposerFixture without(false);
        without->setState(ScenarioComposerState::of(Kind::cancelled));
        without->resetTerminalState();
        // Without a service the reset leads to unavailable where it would otherwise lead to idle.
        QCOMPARE(without->state().kind, Kind::unavailable);
        without->updateContext(contextOf());
        without->generate();
        QCOMPARE(without->state().kind, Kind::idle); // nothing to generate with
    }

    void aComposerGoneBeforeItsTaskStartsLeavesNoTrace()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f.script({doneEvent()});
        f->generate();
        // generate() has only scheduled its task at this point. The fixture keeps the service
        // alive, so its list can still be read after the composer is gone.
        f.composer.reset();
        // The event loop has to run here, or the task would get no chance to show that it does
        // nothing.
        QTest::qWait(20);
        QVERIFY(f.service->started.isEmpty());
        QVERIFY(f.completions.isEmpty());
    }
};

TAVLIN_TEST(ScenarioComposerGenerationTest)

} // namespace scenario_composer_generation_test

#include "ScenarioComposerGenerationTest.moc"
