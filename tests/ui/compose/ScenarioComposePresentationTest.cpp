/*
 * Checks how the composer's state becomes the words and controls of the compose stage, at three
 * levels. A ScenarioComposePresentation is built straight from a state and a catalog;
 * composeActionBarValues turns a reading of a real composer plus the bar's inputs into notices,
 * titles and enabled flags; and a ScenarioComposeActionBarPresenter follows that composer live
 * through the fake seam. Readings are taken anew after a composer change, while the presenter
 * picks such changes up at the end of a turn. Most expectations name catalog entries, so rewording
 * one of those does not break a test.
 */
#include "ui/compose/ScenarioComposePresentation.h"
#include "content/ScenarioComposerFixture.h"
#include "support/EventTurns.h"
#include "support/TestRegistry.h"
#include "ui/compose/FakeComposeSeam.h"
#include "ui/compose/ScenarioComposeActionBarPresenter.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QTest>

#include <tuple>

namespace scenario_compose_presentation_test {

using namespace tavlin;
using namespace tavlin::composertest;

namespace {

using Kind = ScenarioComposerState::Kind;
using Phase = ScenarioComposePhase;
using Style = ScenarioNoticeProductView::Style;

// The result is a reference into the object that TavlinPresentationStrings::english() hands out,
// so that object has to outlive the call.
const TavlinStudioCatalog &english()
{
    return TavlinPresentationStrings::english().studio;
}

const TavlinStudioCatalog &russian()
{
    return TavlinPresentationStrings::russian().studio;
}

// The pool numbers are fixed so that a test can look for them in the metrics text; wouldFail is
// set by hand and does not follow from the conflicts passed in.
ScenarioPreview preview(bool wouldFail, QList<ScenarioPreviewConflict> conflicts = {},
                        QList<ScenarioPreviewConstraint> constraints = {})
{
    ScenarioPreview made;
    made.wouldFail = wouldFail;
    made.pool = {12, 7};
    made.usableSeconds = 300;
    made.conflicts = std::move(conflicts);
    made.appliedConstraints = std::move(constraints);
    return made;
}

// A missing beat count and a count of 0 are different inputs here, and the presentation must tell
// them apart. The pool warning is assigned only on request, so otherwise it keeps its default.
ScenarioGenerationProgress progress(std::optional<ScenarioGenerationProgressStage> stage,
                                    std::optional<qint64> beats, bool retrying = false,
                                    bool poolWarning = false)
{
    ScenarioGenerationProgress made;
    made.stage = stage;
    made.beatCount = beats;
    made.isRetrying = retrying;
    if (poolWarning)
        made.poolWarning = ScenarioGenerationPoolWarning::limitedSourcePool;
    return made;
}

// Versions are switched off so that tests about notices and titles are not affected by them; the
// other inputs keep their defaults, under which the tests expect English texts and an enabled
// generate button.
ScenarioComposeActionBarInputs barInputs()
{
    ScenarioComposeActionBarInputs inputs;
    inputs.offersVersions = false;
    return inputs;
}

// Keeps the order of the notices, so comparing the list checks which notice comes first as well as
// which are present.
QStringList noticeIDs(const ScenarioComposeActionBarValues &values)
{
    QStringList ids;
    for (const ScenarioNoticeProductView &notice : values.notices)
        ids.append(notice.identifier);
    return ids;
}

} // namespace

class ScenarioComposePresentationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void idleSaysNothingButKeepsTheLabels()
    {
        const ScenarioComposePresentation p(ScenarioComposerState{}, english(), false);
        QCOMPARE(p.phase, Phase::idle);
        QCOMPARE(p.message, std::nullopt);
        QVERIFY(!p.showsProgress && !p.showsCancel && p.conflictMessages.isEmpty());
        QCOMPARE(p.generateAccessibilityLabel, english().generateAccessibility);
        QCOMPARE(p.cancelAccessibilityLabel, english().cancelAccessibility);
    }

    void onlyRunningWorkOffersProgressAndCancel()
    {
        // Each state is made from its kind alone, so the presentation must also cope with a
        // generating or interrupted state that was given no progress.
        for (const Kind kind :
             {Kind::idle, Kind::previewing, Kind::previewReady, Kind::generating, Kind::interrupted,
              Kind::completed, Kind::failed, Kind::cancelled, Kind::unavailable}) {
            const ScenarioComposePresentation p(ScenarioComposerState::of(kind), english(), false);
            const bool running = kind == Kind::previewing || kind == Kind::generating;
            QCOMPARE(p.showsProgress, running);
            QCOMPARE(p.showsCancel, running);
        }
    }

    void aPreviewShowsItsMetricsConstraintsAndConflicts()
    {
        ScenarioPreviewConflict known{
            ScenarioPreviewConflictCode::of(ScenarioPreviewConflictCode::Kind::emptySpeakerPool), 2};
        // A code the catalog does not know must still reach the user: its raw text, "too_quiet",
        // becomes the message instead of being dropped.
        ScenarioPreviewConflict unknown{
            ScenarioPreviewConflictCode::unrecognized(QStringLiteral("too_quiet")), 1};
        // The state is previewReady in both halves of this test; wouldFail alone moves the phase
        // from ready to conflict. The conflict counts 2 and 1 do not appear in the messages.
        const ScenarioComposePresentation failing(
            ScenarioComposerState::previewReady(preview(true, {known, unknown}), {}), english(), false);
        QCOMPARE(failing.phase, Phase::conflict);
        QCOMPARE(failing.message, english().previewConflictStatus);
        QCOMPARE(failing.conflictMessages,
                 (QList<QString>{english().conflictEmptySpeakerPool, QStringLiteral("too_quiet")}));
        QCOMPARE(failing.appliedConstraints, std::nullopt); // none applied: no empty format
        // Looks for the 7 of the pool {12, 7}; the first operand guards the dereference when there
        // are no metrics.
        QVERIFY(failing.previewMetrics && failing.previewMetrics->contains(u"7"));

        const ScenarioComposePresentation ready(
            ScenarioComposerState::previewReady(
                preview(false, {}, {ScenarioPreviewConstraint::of(ScenarioPreviewConstraint::Kind::density)}),
                {}),
            english(), false);
        QCOMPARE(ready.phase, Phase::ready);
        QCOMPARE(ready.message, english().previewReadyStatus);
        QVERIFY(ready.appliedConstraints && ready.appliedConstraints->contains(english().constraintDensity));
        QVERIFY(ready.conflictMessages.isEmpty());
    }

    void aGenerationShowsItsStageNotesAndWarnings()
    {
        // Without a stage, the starting text serves both as the message and as the stage.
        const ScenarioComposePresentation starting(
            ScenarioComposerState::generating(progress(std::nullopt, 0)), english(), false);
        QCOMPARE(starting.message, english().generationStartingStatus);
        QCOMPARE(starting.progressStage, english().generationStartingStatus);
        QCOMPARE(starting.beatCount, english().beatCountText(0)); // a count of 0 still shows
        QVERIFY(starting.beatCount->contains(u"0"));

        // The opposite case: a stage is known but the beat count is not, so the count line is
        // absent rather than shown as 0. The retry note and the pool warning can appear together.
        const ScenarioComposePresentation writing(
            ScenarioComposerState::generating(
                progress(ScenarioGenerationProgressStage::writing, std::nullopt, true, true)),
            english(), false);
        QCOMPARE(writing.progressStage, english().generationWritingStatus);
        QCOMPARE(writing.beatCount, std::nullopt);
        QCOMPARE(writing.retrying, english().retryingStatus);
        QCOMPARE(writing.poolWarning, english().poolWarningStatus);
    }

    void settledStatesWordTheirOutcome()
    {
        // An interruption has no phase of its own here and is shown as failed. The pool warning
        // from its last progress is kept, although progress itself is no longer shown.
        ScenarioGenerationInterruption interruption;
        interruption.progress = progress(std::nullopt, 3, false, true);
        // The last argument says whether a retry is possible. It selects the wording that invites
        // one, which is why the message must differ from the plain interruptedStatus.
        const ScenarioComposePresentation interrupted(ScenarioComposerState::interrupted(interruption),
                                                      russian(), true);
        QCOMPARE(interrupted.phase, Phase::failed);
        QCOMPARE(interrupted.message,
                 QStringLiteral(
                     "Соединение прервалось во время создания. Повторите, чтобы продолжить тот же запрос."));
        QVERIFY(interrupted.message != russian().interruptedStatus);
        QCOMPARE(interrupted.poolWarning, russian().poolWarningStatus);
        QVERIFY(!interrupted.showsProgress);

        QCOMPARE(
            ScenarioComposePresentation(ScenarioComposerState::of(Kind::cancelled), english(), true).message,
            english().cancelledRetryStatus);
        QCOMPARE(
            ScenarioComposePresentation(ScenarioComposerState::of(Kind::cancelled), english(), false).message,
            english().cancelledStatus);

        // A completed state with an empty result leaves out the beat count and the pool warning
        // instead of showing empty lines.
        const ScenarioComposePresentation completed(ScenarioComposerState::completed({}), english(), false);
        QCOMPARE(completed.phase, Phase::completed);
        QCOMPARE(completed.message, english().completedStatus);
        QCOMPARE(completed.beatCount, std::nullopt);
        QCOMPARE(completed.poolWarning, std::nullopt);
    }

    void theSummaryJoinsTheChosenSettings()
    {
        ScenarioDraft draft;
        // An unknown direction has no title, so the summary must skip it without leaving a leading
        // separator. One separator is then left, between two parts.
        draft.directionID = QStringLiteral("not-a-preset");
        const QString summary = selectionSummary(draft, std::nullopt, english());
        QVERIFY(!summary.startsWith(QStringLiteral(" · ")));
        QCOMPARE(summary.count(QStringLiteral(" · ")), 1); // length and amount of speech only

        // Starts from a fresh draft to drop the unknown direction. The manual flag wins over the
        // plan mode: with "strict" passed both times, the ending changes from "Manual selection"
        // to "Follow plan" only because the flag is cleared.
        draft = ScenarioDraft{};
        draft.useOnlyManualSelection = true;
        QVERIFY(selectionSummary(draft, QStringLiteral("strict"), english())
                    .endsWith(QStringLiteral("Manual selection")));
        draft.useOnlyManualSelection = false;
        QVERIFY(selectionSummary(draft, QStringLiteral("strict"), english())
                    .endsWith(QStringLiteral("Follow plan")));
        QVERIFY(selectionSummary(draft, QStringLiteral("guide"), russian())
                    .endsWith(QStringLiteral("План: ориентир")));
        // An unrecognized plan mode adds nothing, the same as passing no mode.
        QCOMPARE(selectionSummary(draft, QStringLiteral("loose"), english()),
                 selectionSummary(draft, std::nullopt, english()));
    }

    // Each step changes the composer and then computes the values again, because the values
    // describe the reading they were made from and do not update themselves. The hint row appears
    // only in the first step, where there are no notices.
    void theBarExplainsWhatLimitsAGeneration()
    {
        ComposerFixture f;
        // No context: no blocking or speaker notice, the hint row.
        ScenarioComposeActionBarValues values = composeActionBarValues(ComposerReading::of(*f), barInputs());
        QVERIFY(values.notices.isEmpty());
        QVERIFY(values.showsHint);

        // Both problems at once: the blocking reason comes first and the unattributed notice
        // second, and neither hides the other.
        ScenarioTranscriptContext empty = contextOf();
        empty.hasTranscriptSegments = false;
        empty.hasUnattributedTranscriptSegments = true;
        f->updateContext(empty);
        values = composeActionBarValues(ComposerReading::of(*f), barInputs());
        QCOMPARE(noticeIDs(values),
                 (QStringList{QStringLiteral("audio-studio-local-blocking-reason"),
                              QStringLiteral("audio-studio-unattributed-segments-notice")}));
        QVERIFY(!values.showsHint);

        // Here segments exist but the flag marks unattributed ones, and the bar explains this in a
        // single notice with its own symbol, without a second blocking line.
        ScenarioTranscriptContext unattributed = contextOf(projectA, fileF, pinsOf(1), {});
        unattributed.hasUnattributedTranscriptSegments = true;
        f->updateContext(unattributed);
        values = composeActionBarValues(ComposerReading::of(*f), barInputs());
        QCOMPARE(values.notices.size(), 1);
        QCOMPARE(values.notices[0].text, english().allTranscriptSegmentsUnattributed);
        QCOMPARE(values.notices[0].symbol(), QStringLiteral("person.crop.circle.dashed"));
        QVERIFY(!values.showsHint);

        // Going back to the default context removes the earlier notices, so the pool warning of
        // the running generation is the only one left.
        f->updateContext(contextOf());
        f->setState(ScenarioComposerState::generating(progress(std::nullopt, std::nullopt, false, true)));
        values = composeActionBarValues(ComposerReading::of(*f), barInputs());
        QCOMPARE(noticeIDs(values), QStringList{QStringLiteral("audio-studio-compose-pool-warning")});
        QCOMPARE(values.notices[0].style, Style::warning);
        QVERIFY(!values.showsHint);
        QCOMPARE(values.generateTitle, english().generating);
        QVERIFY(values.showsCancel && !values.generateEnabled);
    }

    // First reads plain values, then a live presenter. The fixture, the counter and the seam are
    // declared before the bar, so they outlive it; the bar holds the seam's address and the
    // connected lambda refers to the counter.
    void theButtonsFollowTheComposer()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        ScenarioComposeActionBarInputs inputs = barInputs();
        int versions = 0;
        inputs.offersVersions = true;

        QVERIFY(f->canGenerate());
        ScenarioComposeActionBarValues values = composeActionBarValues(ComposerReading::of(*f), inputs);
        // Versions are offered by the inputs but not shown yet: a completed generation is needed
        // as well, which the state set further down provides.
        QVERIFY(!values.showsRetry && values.generateEnabled && !values.showsVersions);
        inputs.isExecutionEnabled = false;
        // The composer could still generate; the execution input alone is enough to disable the
        // button.
        QVERIFY(!composeActionBarValues(ComposerReading::of(*f), inputs).generateEnabled);

        f->setState(ScenarioComposerState::completed({}));
        inputs.isExecutionEnabled = true;
        test::FakeComposeSeam seam;
        // The composer is already completed and attached when the bar is built, so the bar shows
        // versions at once, with no turn to wait for.
        seam.attachComposer(f.composer.get());
        ScenarioComposeActionBarPresenter bar(&seam, StageActionsRef<ComposeActions>(seam, seam), inputs);
        QObject::connect(&bar, &ScenarioComposeActionBarPresenter::versionsRequested, &bar,
                         [&versions] { ++versions; });
        QVERIFY(bar.showsVersions());
        // The bar does not open anything itself: the call comes back out as the versionsRequested
        // signal, counted here.
        bar.showVersions();
        QCOMPARE(versions, 1);
        inputs.offersVersions = false;
        // New inputs take effect immediately, unlike changes of the composer, which wait for the
        // end of the turn.
        bar.setInputs(inputs);
        QVERIFY(!bar.showsVersions());

        // An interruption that may be resumed: retry replaces generate, gated like it.
        ScenarioGenerationInterruption interruption;
        // The composer makes the request itself, which needs the context set at the start of the
        // test; the interruption then carries it, and the composer accepts a retry.
        interruption.request = *f->makeGenerationRequest();
        f->setState(ScenarioComposerState::interrupted(interruption));
        QVERIFY(f->canRetryGeneration());
        test::finishTurn(); // the bar takes the composer's changes once per turn
        QVERIFY(bar.showsRetry() && bar.retryEnabled());
        QCOMPARE(bar.retryTitle(), english().retry);
        inputs.isExecutionEnabled = false;
        bar.setInputs(inputs);
        // Disabled execution greys the retry button out but leaves it in place, so generate does
        // not come back while a retry is pending.
        QVERIFY(bar.showsRetry() && !bar.retryEnabled());
    }

    // Without a length the bar names none, and its disabled button says what it needs, in the
    // interface language; a chosen length gives the usual title back.
    void aDraftWithoutALengthAsksForOne()
    {
        ScenarioDraft draft;
        draft.filmLength.reset();
        // One separator means two parts remain: leaving out the length takes its separator with
        // it.
        QCOMPARE(selectionSummary(draft, std::nullopt, english()).count(QStringLiteral(" · ")), 1);

        ComposerFixture f;
        ScenarioTranscriptContext shortMaterial = contextOf();
        // With only 24 seconds of material the composer's draft has no film length, which is the
        // situation the title has to explain.
        shortMaterial.materialSeconds = 24;
        f->updateContext(shortMaterial);
        for (const auto &[locale, title, ready] :
             {std::tuple{TavlinPresentationLocale::en, QStringLiteral("Choose a film length"),
                         english().generate},
              std::tuple{TavlinPresentationLocale::ru, QStringLiteral("Выберите длину фильма"),
                         russian().generate}}) {
            // Only the locale changes between the two passes; the composer stays the same, so the
            // language of the title comes from the inputs.
            ScenarioComposeActionBarInputs inputs = barInputs();
            inputs.locale = locale;
            const ScenarioComposeActionBarValues values = composeActionBarValues(ComposerReading::of(*f), inputs);
            QCOMPARE(values.generateTitle, title);
            // The accessibility label repeats the request, so a screen reader also hears why the
            // button is disabled.
            QCOMPARE(values.generateAccessibilityLabel, title);
            QVERIFY(!values.generateEnabled);
        }
        // An explicit choice is accepted even for this short material: the usual title returns and
        // the button is enabled, with no other change to the context.
        f->updateDraft([](ScenarioDraft &d) { d.filmLength = ScenarioFilmLength::short_; });
        const ScenarioComposeActionBarValues values = composeActionBarValues(ComposerReading::of(*f), barInputs());
        QCOMPARE(values.generateTitle, english().generate);
        QVERIFY(values.generateEnabled);
    }

    void noticeStylesKeepTheirLook()
    {
        // An empty symbol lets the style supply its own, the triangle for a failure; a symbol that
        // is given, as in the secondary notice below, is used as it stands. The line limit also
        // follows the style: 2 for a failure, 0 for a secondary notice.
        const ScenarioNoticeProductView failure{QStringLiteral("x"), QStringLiteral("id"), Style::failure,
                                                QString(), false};
        QCOMPARE(failure.symbol(), QStringLiteral("exclamationmark.triangle"));
        QCOMPARE(failure.maximumLineCount(), 2);
        const ScenarioNoticeProductView secondary{QStringLiteral("x"), QStringLiteral("id"), Style::secondary,
                                                  QStringLiteral("doc.text.magnifyingglass"), false};
        QCOMPARE(secondary.symbol(), QStringLiteral("doc.text.magnifyingglass"));
        QCOMPARE(secondary.maximumLineCount(), 0);
        QCOMPARE(secondary.spacing(), 4.0);
    }
};

TAVLIN_TEST(ScenarioComposePresentationTest)

} // namespace scenario_compose_presentation_test

#include "ScenarioComposePresentationTest.moc"
