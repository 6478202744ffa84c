/*
 * Drives the story settings stage through its presenter and checks the result in three places: the
 * composer's draft, the plain view models that the compose… functions build from a snapshot, and,
 * in the last two tests, the loaded QML view. A Stage wires a composer fixture, a scripted compose
 * seam, a plan store and a presentation owner to one presenter. An edit goes through a presenter
 * method into the draft, and a new snapshot is then taken to see what the sections show; older
 * snapshots and view models do not update themselves. Composer state decides which edits are
 * accepted, so tests set it before they press anything. Plan saves complete later, so their
 * effects are awaited with QTRY macros.
 */
#include "content/ScenarioComposerFixture.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/compose/AudioShortGenerationCandidatesPanelPresenter.h"
#include "ui/compose/FakeComposeSeam.h"
#include "ui/compose/ScenarioComposeFineTuningSection.h"
#include "ui/compose/ScenarioComposeMaterialSection.h"
#include "ui/compose/ScenarioComposeMomentsSection.h"
#include "ui/compose/ScenarioComposeParametersSection.h"
#include "ui/compose/ScenarioComposeStageViewPresenter.h"
#include "ui/compose/ScenarioComposeStatusSection.h"
#include "ui/compose/ScenarioComposeSummaryCounters.h"
#include "ui/plan/FakePlanSeam.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace scenario_compose_stage_view_test {

using namespace tavlin;
using namespace tavlin::composertest;
using tavlin::test::FakePlanSeam;
using namespace Qt::StringLiterals;

namespace {

using Presenter = ScenarioComposeStageViewPresenter;
using Kind = ScenarioComposerState::Kind;

// The transcript, the material and the composer's context all take speaker names from these
// constants, so a speaker filter on a name matches in all three.
const QString anna = QStringLiteral("Anna");
const QString boris = QStringLiteral("Boris");

// Pads n with zeros to 12 decimal digits, so segmentID(1) is 00000000-0000-4000-8000-000000000001.
// The ids are the same on each run, which lets a test name a segment in a plan item or a picker
// call without first looking it up in the transcript.
QUuid segmentID(int n)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0')));
}

// The segment ends four seconds after its start. The number n sets both the id and the index and
// says nothing about time, so a segment with a higher n may be spoken earlier.
AudioTranscriptSegment segment(int n, const QString &text, std::optional<QString> speaker, double start)
{
    AudioTranscriptSegment made;
    made.id = segmentID(n);
    made.index = n;
    made.startTime = start;
    made.endTime = start + 4;
    made.text = text;
    made.speaker = std::move(speaker);
    return made;
}

// "We met on a train" once by Anna; "Thank you all" twice by Boris.
AudioTranscript transcript()
{
    // The start times are out of order on purpose of the checks below: segment 4 starts at 5 s and
    // segment 2 at 10 s, yet both carry the same text. Segment 1 has a double space and a line
    // break inside its quote. Segment 3 differs in case and runs on, so it is found by the
    // picker's search but is not an exact match for a moment.
    AudioTranscript made;
    made.fileID = fileF;
    made.segments = {segment(1, QStringLiteral("We  met on a\ntrain"), anna, 65),
                     segment(2, QStringLiteral("Thank you all"), boris, 10),
                     segment(3, QStringLiteral("thank YOU all, friends"), anna, 20),
                     segment(4, QStringLiteral("Thank you all"), boris, 5)};
    // Shown as 2:05 on the heard card: 125.4 s is two minutes and five seconds, with the fraction
    // dropped.
    made.durationSeconds = 125.4;
    return made;
}

// An absent speaker or summary leaves its key out of the object altogether, which is not the same
// input as a key with an empty string.
JSONValue moment(const QString &text, std::optional<QString> speaker = std::nullopt,
                 std::optional<QString> summary = std::nullopt)
{
    JSONValue::Object object{{QStringLiteral("text"), JSONValue(text)}};
    if (speaker)
        object.emplace(QStringLiteral("speaker"), JSONValue(*speaker));
    if (summary)
        object.emplace(QStringLiteral("summary"), JSONValue(*summary));
    return JSONValue(object);
}

// The two fixed moments come first whatever extraMoments is, so positions 0 and 1 mean the same
// quotes in all the tests that use this summary. summary(5) holds 2 + 5 = 7 moments.
AudioMaterialSummary summary(int extraMoments = 0)
{
    AudioMaterialSummary made =
        summaryOf(fileF, {QStringLiteral("Love/Loss 2"), QStringLiteral("Home")}, {QStringLiteral("rings")});
    // This quote has single spaces where segment 1 has a double space and a line break, so it only
    // matches if white space is collapsed before comparing.
    made.standoutMoments = {moment(QStringLiteral("We met on a train"), anna, QStringLiteral("How it began")),
                            moment(QStringLiteral("Thank you all"), boris)};
    for (int i = 0; i < extraMoments; ++i)
        made.standoutMoments.append(moment(QStringLiteral("Extra %1").arg(i)));
    return made;
}

// Builds a ready preview with the given items in their given order. The plan and the preferences
// are given a value before anything is written through them with the arrow operator.
GeneratedAPI::StoryPlanPreviewResponse
planPreview(QList<GeneratedAPI::StoryPlanPreviewItemResponse> items = {},
            QString mode = QStringLiteral("guide"))
{
    GeneratedAPI::StoryPlanPreviewResponse preview;
    preview.status = QStringLiteral("ready");
    preview.plan = GeneratedAPI::StoryPlanPreviewPlan{};
    preview.plan->items = std::move(items);
    preview.prefs = GeneratedAPI::StoryPlanPrefsResponse{};
    preview.prefs->mode = std::move(mode);
    preview.materialRevision = 4;
    return preview;
}

// The item's own id is the segment's id as text without braces, so item and segment can be matched
// by either field. With removed set, the item is still listed in the plan but the moment row
// offers to restore it.
GeneratedAPI::StoryPlanPreviewItemResponse planItem(const QUuid &segment, bool removed = false)
{
    GeneratedAPI::StoryPlanPreviewItemResponse item;
    item.id = segment.toString(QUuid::WithoutBraces);
    item.segmentId = segment;
    item.removed = removed;
    return item;
}

// A story settings stage over a composer on file F with its summary and transcript, a plan store,
// scripted plan functions and the window's presentation owner.
struct Stage
{
    // The order of these members matters. The presenter is declared last and so is destroyed
    // first, while the seam, the store and the presentation owner whose addresses it was given
    // still exist. The composer fixture outlives the seam it is attached to for the same reason.
    ComposerFixture f;
    test::FakeComposeSeam compose;
    FakePlanSeam plan;
    AudioStoryPlanStudioStore store;
    AudioWorkspacePresentationLifecycleOwner presentation{TimelineDeliveryTarget::premiere};
    // These two are references into the seam, not copies, so they show new selections and
    // collections at once. They must stay below compose, which has to exist before they bind to
    // it.
    QList<qint64> &chosen = compose.selectedCandidates;
    int &collections = compose.shortGenerations;
    std::unique_ptr<Presenter> presenter;

    explicit Stage(AudioMaterialSummary material = summary())
    {
        // The context names four speakers while the transcript's segments name only two. That is
        // why the speakers tab expects 4/4 and the heard card expects 2 speakers from the same
        // stage.
        f->updateContext(
            contextOf(projectA, fileF, pinsOf(1),
                      {anna, boris, QStringLiteral("Vera"), QStringLiteral("Speaker 2 (bride)")}));
        f->updateMaterialSummary(std::move(material));
        compose.attachComposer(f.composer.get());
        // The presenter is built after the composer has its context and material and is attached
        // to the seam, so its first snapshot already describes file F. The single fake serves as
        // the seam and as both arguments of the actions reference.
        presenter = std::make_unique<Presenter>(&compose, StageActionsRef<ComposeActions>(compose, compose),
                                                &store, &presentation, nullptr, inputs());
    }

    bool advancedExpanded() const { return presentation.isScenarioAdvancedExpanded(); }

    // Builds a complete set of inputs from scratch on each call. A test that wants to change one
    // input starts from this set, because setInputs receives the whole struct: a default one would
    // also take away the transcript and the plan functions. Changes made to an earlier copy last
    // only if that same copy is passed again.
    ScenarioComposeStageInputs inputs()
    {
        ScenarioComposeStageInputs made;
        made.transcript = transcript();
        made.planWritesEnabled = true;
        made.loadPlan = plan.load();
        made.savePlan = plan.save();
        made.canGenerateShortCandidate = true;
        return made;
    }

    void loadPlan(GeneratedAPI::StoryPlanPreviewResponse preview)
    {
        test::loadPreviewInto(store, plan, std::move(preview));
    }

    // Gives the stage a plan studio for file F.
    std::unique_ptr<AudioStoryPlanStudioViewPresenter> attachStudio()
    {
        // The caller owns the studio and the presenter receives only its raw pointer. Tests
        // therefore keep the result in a local variable while they work with the stage; dropping
        // it at once would leave the presenter pointing at a destroyed studio.
        AudioStoryPlanStudioViewPresenter::Configuration configuration;
        configuration.fileID = fileF;
        auto studio = std::make_unique<AudioStoryPlanStudioViewPresenter>(&store, configuration);
        presenter->setStoryPlan(studio.get());
        return studio;
    }

    ScenarioComposeStageSnapshot snapshot() const { return presenter->snapshot(); }
    ScenarioComposeMoments moments() const
    {
        // The quote index is built from the transcript of the same snapshot as the rows, so the
        // two cannot disagree after the inputs change. The index is rebuilt on each call.
        const ScenarioComposeStageSnapshot s = snapshot();
        return composeMoments(s, ScenarioMomentQuoteIndex(s.transcript));
    }
    const ScenarioDraft &draft() const { return f->draft(); }
    // Writes to the composer directly and so passes by the presenter's own checks. Tests use it to
    // set a starting point, and call the presenter when the acceptance or refusal of an edit is
    // what they check.
    void edit(std::function<void(ScenarioDraft &)> mutation) { f->updateDraft(std::move(mutation)); }
};

// Reads the value by which the draft and the presenter's toggles know a moment. The position
// counts through the snapshot's standout moments, is not checked against their number, and still
// works for moments that the collapsed list does not show.
QString pinOf(int position, const Stage &stage)
{
    return stage.snapshot().standoutMoments[position].pinValue;
}

} // namespace

// QtTest runs each private slot as a test and reads the slot ending in _data as the table for its
// namesake. Each test builds its own Stage, so no draft or composer state passes from one to the
// next. As the Q_OBJECT class is declared in a .cpp file, the generated .moc has to be included at
// the end of it.
class ScenarioComposeStageViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void theMeasuredWidthDecidesTheArrangement_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("jumpButtons");
        QTest::addColumn<double>("directionColumn");
        // Below 1020 the expected column is half of what is left after 64: (1019.5 - 64) / 2 =
        // 477.75, and (800 - 64) / 2 = 368. From 1020 up the column is a fixed 220 and the jump
        // buttons go. The rows at 1019.5 and 1020 pin the limit from both sides and show that
        // widths are not rounded first.
        QTest::newRow("1019.5") << 1019.5 << true << 477.75;
        QTest::newRow("1019") << 1019.0 << true << 477.5;
        QTest::newRow("1020") << 1020.0 << false << 220.0;
        QTest::newRow("800") << 800.0 << true << 368.0;
        // The negative width is a marker for the test body, which then never calls
        // setWorkspaceWidth. An unmeasured stage must take the wide arrangement.
        QTest::newRow("before measuring") << -1.0 << false << 220.0;
    }
    void theMeasuredWidthDecidesTheArrangement()
    {
        QFETCH(double, width);
        QFETCH(bool, jumpButtons);
        QFETCH(double, directionColumn);
        Stage stage;
        if (width >= 0)
            stage.presenter->setWorkspaceWidth(width);
        QCOMPARE(composeColumns(stage.snapshot()).showsJumpButtons, jumpButtons);
        QCOMPARE(composeParameters(stage.snapshot()).directionMinimumColumnWidth, directionColumn);
    }

    // Three calls to appear() differ in one condition each: no studio, a studio during a
    // generation, and a studio while idle. Only the last may clear the pin, so both conditions
    // have to hold.
    void comingOnScreenWithAPlanClearsThePins()
    {
        Stage stage;
        const QString pin = pinOf(0, stage);
        stage.edit([&](ScenarioDraft &d) { d.pinnedOpening = pin; });
        stage.presenter->appear(); // no plan studio: the pin stays
        QCOMPARE(stage.draft().pinnedOpening, pin);

        auto studio = stage.attachStudio();
        // The studio is attached by now, so the running generation is the only thing left that can
        // keep the pin.
        stage.f->setState(ScenarioComposerState::generating({}));
        stage.presenter->appear(); // a generation runs: the composer keeps the draft
        QCOMPARE(stage.draft().pinnedOpening, pin);
        stage.f->setState(ScenarioComposerState::of(Kind::idle));
        stage.presenter->appear();
        QCOMPARE(stage.draft().pinnedOpening, std::nullopt);
        // With a plan the pin pills are gone.
        QVERIFY(!stage.moments().rows[0].showsPinPills);
    }

    void theParametersFollowTheDraft()
    {
        Stage stage;
        ScenarioComposeParameters parameters = composeParameters(stage.snapshot());
        // The fixture's draft starts as a wedding, which has four film lengths. The title is
        // looked up by project type and length together, as the key wedding:episodelength shows,
        // so the same length may read differently in another project type.
        QCOMPARE(parameters.filmLengths.size(), 4);
        QCOMPARE(parameters.filmLengths.last().identifier, QStringLiteral("generator-length-episodelength"));
        QCOMPARE(parameters.filmLengths.last().title,
                 TavlinPresentationStrings::english().studio.lengthTiers.value(
                     QStringLiteral("wedding:episodelength")));
        const ScenarioChoiceCard &direction = parameters.directions.first();
        QCOMPARE(direction.accessibilityTitle(),
                 direction.title + QStringLiteral(", ") + *direction.description);
        QCOMPARE(direction.toolTip(), *direction.description);
        QCOMPARE(parameters.densities[0].title, QStringLiteral("Less speech"));

        // Creator projects offer three lengths and the draft now holds one that is not among them.
        // No card may then look selected; the draft's value is not swapped for a neighbour.
        stage.edit([](ScenarioDraft &d) {
            d.projectType = ScenarioProjectType::creator;
            d.filmLength = ScenarioFilmLength::extended;
            d.wishes = QStringLiteral("   ");
        });
        parameters = composeParameters(stage.snapshot());
        QCOMPARE(parameters.filmLengths.size(), 3);
        QVERIFY(std::none_of(parameters.filmLengths.cbegin(), parameters.filmLengths.cend(),
                             [](const auto &card) { return card.isSelected; }));
        // Notes made only of spaces are shown as they are, neither trimmed nor treated as empty.
        QCOMPARE(parameters.notesSubtitle, QStringLiteral("   "));

        // The presenter takes the raw string that a card carries and turns it into the enum value.
        // The trailing underscore in long_ is there because long is a C++ keyword.
        stage.presenter->selectFilmLength(QStringLiteral("long"));
        QCOMPARE(stage.draft().filmLength, ScenarioFilmLength::long_);
        // A preview locks the choices but not the notes; a generation locks the notes as well. The
        // density is compared with balanced, the value the draft held before the refused call.
        stage.f->setState(ScenarioComposerState::of(Kind::previewing));
        QVERIFY(!composeParameters(stage.snapshot()).directions.first().isEnabled);
        stage.presenter->selectDensity(QStringLiteral("high")); // refused while previewing
        QCOMPARE(stage.draft().density, ScenarioDensity::balanced);
        QVERIFY(composeParameters(stage.snapshot()).notesEditable);
        // Notes typed while a generation runs would be dropped: the editor takes none then.
        stage.f->setState(ScenarioComposerState::generating({}));
        QVERIFY(!composeParameters(stage.snapshot()).notesEditable);
    }

    // Edits go through the presenter here, not through stage.edit, because the refusal happens in
    // the presenter. The draft must keep its starting values after all five calls.
    void hiddenStagesDropEveryEdit()
    {
        Stage stage;
        ScenarioComposeStageInputs inputs = stage.inputs();
        inputs.isAccessibilityHidden = true;
        stage.presenter->setInputs(inputs);
        // The spy is created after setInputs, so the signals it counts come from the refused edits
        // and not from the change of inputs.
        QSignalSpy changes(stage.presenter.get(), &Presenter::changed);
        stage.presenter->setWishes(QStringLiteral("typed"));
        stage.presenter->toggleMotif(QStringLiteral("rings"));
        stage.presenter->toggleSpeaker(anna);
        stage.presenter->setFocusStrength(2);
        stage.presenter->toggleFocusArea(QStringLiteral("personal_vows"));
        QCOMPARE(stage.draft().wishes, QString());
        QVERIFY(stage.draft().selectedMotifs.isEmpty() && stage.draft().focusAreas.isEmpty());
        QCOMPARE(stage.draft().focusStrength, ScenarioFocusStrength::moderate);
        // A refused edit still has to announce a change: a text field would otherwise go on
        // showing what was typed although the draft never took it.
        QVERIFY(changes.count() > 0); // the fields read the draft again
        QVERIFY(!composeSpeakers(stage.snapshot()).chips.first().isEnabled);
        QVERIFY(!composeFineTuning(stage.snapshot()).focusStrengthEnabled);
    }

    void theStatusCardShowsWhereTheGenerationStands()
    {
        Stage stage;
        QCOMPARE(composeStatusCard(stage.snapshot()).content, ScenarioComposeStatusCard::Content::none);

        // A preview can be ready and still predict failure. The card must then use the error
        // colour and symbol and turn the one conflict into one message.
        ScenarioPreview failing;
        failing.wouldFail = true;
        failing.conflicts = {
            {ScenarioPreviewConflictCode::of(ScenarioPreviewConflictCode::Kind::missingMustEvent), 1}};
        stage.f->setState(ScenarioComposerState::previewReady(failing, {}));
        ScenarioComposeStatusCard card = composeStatusCard(stage.snapshot());
        QCOMPARE(card.symbol, QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(card.color, colorFromHex(TavlinThemePalette::palette(TavlinTheme::light).error.foreground));
        QCOMPARE(card.conflictMessages.size(), 1);

        stage.f->setState(ScenarioComposerState::generating({}));
        card = composeStatusCard(stage.snapshot());
        QCOMPARE(card.content, ScenarioComposeStatusCard::Content::progress);
        // This generating state was made without details, so only the spinner can be shown; the
        // thinking text and the beat count stay absent instead of appearing empty or as zero.
        QVERIFY(card.showsSpinner && !card.thinking && !card.beatCount);

        // The failure carries no error value, and the card must still produce a notice.
        stage.f->setState(ScenarioComposerState::failed(std::nullopt));
        card = composeStatusCard(stage.snapshot());
        QCOMPARE(card.notice->identifier, QStringLiteral("audio-studio-generation-failure-message"));
        QCOMPARE(card.notice->style, ScenarioNoticeProductView::Style::failure);
    }

    void theHeardCardSumsUpTheMaterial()
    {
        AudioMaterialSummary material = summary();
        // Three sentences go in and the overview is expected to keep the first two, leaving out
        // "It rained."
        material.fullSummary = QStringLiteral("They met on a train. Years later they married. It rained.");
        Stage stage(material);
        std::optional<ScenarioComposeRecommendation> card = composeRecommendation(stage.snapshot());
        QVERIFY(card);
        QCOMPARE(card->overview, QStringLiteral("They met on a train. Years later they married."));
        QCOMPARE(card->subtitle, QStringLiteral("2:05 · 2 speakers"));
        stage.presenter->toggleOverview();
        card = composeRecommendation(stage.snapshot());
        QVERIFY(card->expanded && !card->showsInsights); // no insights: no divider

        // The card needs a summary or insights, not both. Here the summary goes and two insights
        // come, so the card stays, without an overview. The insights are numbered from 01 with two
        // digits.
        material.fullSummary.reset();
        for (int i = 0; i < 2; ++i)
            material.showVsTellMoments.append(JSONValue(
                JSONValue::Object{{QStringLiteral("moment"), JSONValue(QStringLiteral("The rain"))}}));
        stage.f->updateMaterialSummary(material);
        card = composeRecommendation(stage.snapshot());
        QVERIFY(card && !card->overview && card->showsInsights);
        QCOMPARE(card->insights.first().number, QStringLiteral("01"));

        // The plain summary has neither a full summary nor insights, so the whole card disappears
        // even though the stage was expanded before.
        stage.f->updateMaterialSummary(summary());
        QVERIFY(!composeRecommendation(stage.snapshot()));
    }

    void theMaterialTabsCountWhatTheyHold()
    {
        Stage stage(AudioMaterialSummary{});
        // With no material at all the moments count is 0, while the speakers still come from the
        // context. An empty speaker selection counts as everyone, hence 4/4 and not 0/4.
        stage.f->updateMaterialSummary(std::nullopt);
        QList<ScenarioComposeMaterialTab> tabs = composeMaterialTabs(stage.snapshot());
        QCOMPARE(tabs[0].title, QStringLiteral("Moments · 0"));
        QCOMPARE(tabs[2].title, QStringLiteral("Speakers · 4/4"));
        stage.edit([](ScenarioDraft &d) { d.selectedSpeakers = {anna, boris}; });
        QCOMPARE(composeMaterialTabs(stage.snapshot())[2].title, QStringLiteral("Speakers · 2/4"));

        // Two scroll requests are expected from three calls, so choosing a tab cannot ask for a
        // scroll just as the other two do. The scroll goes to the material column, and the focused
        // area follows the tab that is open at that moment.
        QSignalSpy scrolls(stage.presenter.get(), &Presenter::scrollRequested);
        stage.presenter->showSelectedMoments();
        QCOMPARE(stage.presenter->viewState().materialTab, GeneratorMaterialTab::moments);
        QCOMPARE(stage.presenter->viewState().focusedArea, GeneratorMaterialTab::moments);
        stage.presenter->selectMaterialTab(QStringLiteral("speakers"));
        stage.presenter->scrollToMaterialColumn();
        QCOMPARE(scrolls.count(), 2);
        QCOMPARE(scrolls.last().first().toString(), QStringLiteral("generator-material"));
        QCOMPARE(stage.presenter->viewState().focusedArea, GeneratorMaterialTab::speakers);
    }

    void themesTakeOnePrimaryAndAnEmphasis()
    {
        Stage stage;
        const QString love = QStringLiteral("Love/Loss 2");
        const QString home = QStringLiteral("Home");
        // Starts from no selected themes, so the check that follows proves that making a theme
        // primary also selects it.
        stage.edit([](ScenarioDraft &d) { d.selectedThemes.clear(); });
        stage.presenter->togglePrimaryTheme(love);
        QCOMPARE(stage.draft().primaryTheme, love);
        QVERIFY(stage.draft().selectedThemes.contains(love));
        // There is one primary theme at most. Choosing another replaces it, but the former one
        // remains among the selected themes.
        stage.presenter->togglePrimaryTheme(home);
        QCOMPARE(stage.draft().primaryTheme, home);
        QVERIFY(stage.draft().selectedThemes.contains(love));

        stage.presenter->setThemeEmphasis(love, int(ScenarioEmphasis::strong));
        QCOMPARE(stage.draft().themeEmphasis.value(love), ScenarioEmphasis::strong);
        // Moderate is the default emphasis and is stored by removing the theme's entry. Code that
        // reads the map has to take a missing entry as moderate.
        stage.presenter->setThemeEmphasis(love, int(ScenarioEmphasis::moderate));
        QVERIFY(!stage.draft().themeEmphasis.contains(love));

        stage.presenter->toggleTheme(home); // deselecting the primary theme clears it
        QCOMPARE(stage.draft().primaryTheme, std::nullopt);
        const ScenarioComposeThemes themes = composeThemes(stage.snapshot());
        QVERIFY(!themes.primaryLine);
        // The identifier is made from the theme's name in lower case, with a hyphen for the slash
        // and for the space: "Love/Loss 2" becomes love-loss-2. The QML test looks the row up by
        // this same name.
        QCOMPARE(themes.rows[0].identifier, QStringLiteral("audio-studio-theme-love-loss-2"));
        // Row 1 is Home, which was just deselected; emphasis can be set for selected themes only.
        QVERIFY(!themes.rows[1].emphasisEnabled);

        stage.presenter->toggleExpandedTheme(love);
        stage.presenter->toggleExpandedTheme(home); // one row open at a time
        QCOMPARE(stage.presenter->viewState().expandedTheme, home);
    }

    void momentRowsMarkWhatTheEditorChose()
    {
        Stage stage(summary(5)); // 7 moments
        ScenarioComposeMoments moments = stage.moments();
        // The collapsed list stops at six rows, while its button names the full number of seven.
        QCOMPARE(moments.rows.size(), 6);
        QCOMPARE(moments.expandTitle, QStringLiteral("Expand (7)"));
        stage.presenter->toggleShowsAllMoments();
        moments = stage.moments();
        QCOMPARE(moments.rows.size(), 7);
        QCOMPARE(moments.expandTitle, QStringLiteral("Collapse"));

        const QString first = pinOf(0, stage);
        // The three toggles leave one moment as both opening and priority. That prepares the next
        // step, where hiding it has to clear both at once, as a moment cannot be excluded and
        // asked for.
        stage.presenter->toggleClosing(first);
        stage.presenter->toggleOpening(first); // moves from the closing to the opening
        stage.presenter->togglePriority(first);
        QCOMPARE(stage.draft().pinnedOpening, first);
        QCOMPARE(stage.draft().pinnedClosing, std::nullopt);
        stage.presenter->toggleHidden(first);
        QVERIFY(stage.draft().pinnedInclude.isEmpty());
        QCOMPARE(stage.draft().pinnedOpening, std::nullopt);

        const ScenarioComposeMomentRow row = stage.moments().rows[0];
        QCOMPARE(row.opacity, 0.65);
        // On an excluded row every way to choose the moment is off, and hide alone stays enabled,
        // since it is the way back.
        QVERIFY(!row.opening.isEnabled && !row.priority.isEnabled);
        QVERIFY(row.hide.isEnabled && row.hide.isSelected);
        QCOMPARE(row.hide.accessibilityValue, QStringLiteral("Selected"));
        QCOMPARE(*row.exclusionNotice, QStringLiteral("This moment is excluded."));
        stage.presenter->togglePriority(first); // refused for an excluded moment
        QVERIFY(stage.draft().pinnedInclude.isEmpty());
        // Showing the moment again does not bring back the pins that hiding removed; they have to
        // be set anew.
        stage.presenter->toggleHidden(first);
        QVERIFY(stage.draft().pinnedExclude.isEmpty() && !stage.draft().pinnedOpening);

        // Row 1 is spoken by Boris, so selecting only Vera excludes it without touching the moment
        // itself. The notice has to name the speaker as the reason, unlike the hidden moment
        // above.
        stage.edit([](ScenarioDraft &d) { d.selectedSpeakers = {QStringLiteral("Vera")}; });
        QCOMPARE(*stage.moments().rows[1].exclusionNotice, QStringLiteral("This speaker is excluded."));
        stage.presenter->toggleDetails(first);
        stage.presenter->toggleDetails(pinOf(1, stage)); // one moment's details at a time
        QCOMPARE(stage.presenter->viewState().momentDetails, pinOf(1, stage));
    }

    void thePlanButtonFindsTheExactQuote()
    {
        Stage stage;
        auto studio = stage.attachStudio();
        stage.loadPlan(planPreview());

        // One segment carries the first quote, with its white space collapsed; two carry the second.
        ScenarioComposeMoments moments = stage.moments();
        QCOMPARE(moments.rows[0].planTitle, QStringLiteral("Add to plan"));
        QVERIFY(moments.rows[0].planEnabled);
        QCOMPARE(moments.rows[1].planTitle, QStringLiteral("Choose quote"));
        stage.presenter->toggleDetails(pinOf(1, stage));
        moments = stage.moments();
        // The lines come in order of time and not of the transcript: segment 4 at 0:05 before
        // segment 2 at 0:10. Segment 3 is missing because its text goes on after the quote.
        QCOMPARE(moments.rows[1].detailLines, (QStringList{QStringLiteral("Boris · 0:05\nThank you all"),
                                                           QStringLiteral("Boris · 0:10\nThank you all")}));

        // The row is recognised as planned through the segment id in the plan item, which must
        // equal the id of the one segment that matches the quote.
        stage.loadPlan(planPreview({planItem(segmentID(1))}));
        QCOMPARE(stage.moments().rows[0].planTitle, QStringLiteral("In plan"));
        QVERIFY(!stage.moments().rows[0].planEnabled);
        // The store is bound to a new id and then back to file F, so the preview loaded next does
        // not follow directly on the binding that held the previous plan.
        stage.store.bind(QUuid::createUuid());
        stage.store.bind(fileF);
        // A removed item in a plan whose mode is off gives two separate results: the button offers
        // to restore, and the row carries a notice that the plan is off.
        stage.loadPlan(planPreview({planItem(segmentID(1), true)}, QStringLiteral("off")));
        moments = stage.moments();
        QCOMPARE(moments.rows[0].planTitle, QStringLiteral("Restore to plan"));
        QVERIFY(moments.rows[0].planOffNotice);

        // Pressing it sends the preferences that include the segment again.
        stage.plan.replyToSave(planPreview({planItem(segmentID(1))}));
        stage.presenter->planMoment(pinOf(0, stage));
        QTRY_COMPARE(stage.plan.saves().size(), 1);
        QTRY_COMPARE(stage.moments().rows[0].planTitle, QStringLiteral("In plan"));

        // Manual selection turns the plan off for every moment.
        stage.edit([&](ScenarioDraft &d) {
            d.pinnedInclude = {pinOf(1, stage)};
            d.useOnlyManualSelection = true;
        });
        moments = stage.moments();
        // Row 1 had two matching quotes and could otherwise open the picker, so its disabled
        // button comes from manual selection alone.
        QVERIFY(!moments.rows[1].planEnabled);
        QCOMPARE(moments.rows[1].planToolTip,
                 QStringLiteral("The plan does not apply to manual selection. Use Priority."));
        QVERIFY(moments.rows[1].manualNotice && moments.showsManualOnly);
        // Manual selection with nothing selected would leave no material to work from, so removing
        // the last priority switches the flag off in the draft too.
        stage.presenter->togglePriority(pinOf(1, stage)); // the last priority gone: manual selection ends
        QVERIFY(!stage.draft().useOnlyManualSelection);
        QVERIFY(!stage.moments().showsManualOnly);
    }

    void thePickerAddsTheChosenQuote()
    {
        Stage stage;
        auto studio = stage.attachStudio();
        stage.loadPlan(planPreview());

        // One match is added directly, as in the test before; two matches need a decision, so the
        // same call opens the picker with the moment's text as its query.
        stage.presenter->planMoment(pinOf(1, stage)); // two candidates: the picker opens
        QVERIFY(stage.presenter->pickerOpen());
        QCOMPARE(stage.presenter->momentQuery(), QStringLiteral("Thank you all"));
        // The search finds segments 2, 3 and 4 because it looks for the query anywhere in the text
        // and ignores case. It is wider than the exact match, which counts only segments 2 and 4.
        QCOMPARE(stage.presenter->picker()->rowCount(), 3); // case does not matter
        // No segment has "all" followed by a space: two end with the word and segment 3 has a
        // comma after it. Trimming the query would give three rows here.
        stage.presenter->setMomentQuery(QStringLiteral("all "));
        QCOMPARE(stage.presenter->picker()->rowCount(), 0); // the query as typed, trailing space too
        stage.presenter->setMomentQuery(QString());
        QCOMPARE(stage.presenter->picker()->rowCount(), 4);

        // The state changes while the picker is open, so the pick itself has to check it again;
        // having been allowed to open the picker is not enough.
        stage.f->setState(ScenarioComposerState::of(Kind::previewing));
        stage.presenter->pickSegment(segmentID(2).toString(QUuid::WithoutBraces));
        QVERIFY(!stage.presenter->pickerOpen()); // closed, nothing added
        // A save would arrive later, so the test lets the event loop run for 20 ms before it
        // concludes that none was sent.
        QTest::qWait(20);
        QCOMPARE(stage.plan.saves().size(), 0);

        stage.f->setState(ScenarioComposerState::of(Kind::idle));
        stage.presenter->planMoment(pinOf(1, stage));
        stage.plan.replyToSave(planPreview({planItem(segmentID(4))}));
        stage.presenter->pickSegment(segmentID(4).toString(QUuid::WithoutBraces));
        QTRY_COMPARE(stage.plan.saves().size(), 1);
        // Only the chosen segment is sent, although segment 2 has the same text.
        QCOMPARE(stage.plan.saves()[0].first.addedSegmentIds, QList<QUuid>{segmentID(4)});

        // Without a transcript the picker lists nothing.
        ScenarioComposeStageInputs inputs = stage.inputs();
        inputs.transcript.reset();
        stage.presenter->setInputs(inputs);
        QCOMPARE(stage.presenter->picker()->rowCount(), 0);
        QCOMPARE(stage.moments().rows[0].planTitle, QStringLiteral("Choose quote"));
    }

    void fineTuningOpensOneRowAtATime()
    {
        Stage stage;
        ScenarioComposeFineTuning tuning = composeFineTuning(stage.snapshot());
        QVERIFY(!tuning.isExpanded);
        QCOMPARE(tuning.rows[0].summary, QStringLiteral("Nothing selected"));
        QVERIFY(!tuning.showsFocusStrength);

        stage.presenter->toggleFineTuning();
        // The second row replaces the first, and toggling the open row closes it, which leaves the
        // optional empty.
        stage.presenter->toggleAdvancedRow(QStringLiteral("focus"));
        stage.presenter->toggleAdvancedRow(QStringLiteral("muted"));
        QCOMPARE(stage.presenter->viewState().expandedAdvancedRow, ScenarioComposeAdvancedRow::muted);
        stage.presenter->toggleAdvancedRow(QStringLiteral("muted"));
        QCOMPARE(stage.presenter->viewState().expandedAdvancedRow, std::nullopt);

        stage.presenter->toggleFocusArea(QStringLiteral("personal_vows"));
        stage.presenter->toggleExclusion(QStringLiteral("mc_talking"));
        // An unknown exclusion is kept in the draft and counted in the summary, but gets no chip
        // of its own: the list stays at its seven known entries.
        stage.presenter->toggleExclusion(QStringLiteral("not_in_the_table"));
        tuning = composeFineTuning(stage.snapshot());
        QCOMPARE(tuning.rows[0].summary, QStringLiteral("1 selected · normal"));
        QCOMPARE(tuning.rows[1].summary, QStringLiteral("2 selected")); // counted, but no chip
        QCOMPARE(tuning.exclusions.size(), 7);
        // The focus strength appears once at least one focus area is chosen. The word "normal" in
        // the summary is the strength, which nobody has changed.
        QVERIFY(tuning.showsFocusStrength);

        // The language comes in through the inputs and the draft is left alone, so the same single
        // choice is counted and only the wording changes.
        ScenarioComposeStageInputs inputs = stage.inputs();
        inputs.locale = TavlinPresentationLocale::ru;
        stage.presenter->setInputs(inputs);
        QCOMPARE(composeFineTuning(stage.snapshot()).rows[0].summary, QStringLiteral("1 выбрано · обычно"));
        QCOMPARE(composeFineTuning(stage.snapshot()).rows[2].title, QStringLiteral("КЛИПЫ-ЗАЦЕПКИ"));
    }

    void speakerChipsLeaveOutAndBringBack()
    {
        Stage stage;
        ScenarioComposeSpeakers speakers = composeSpeakers(stage.snapshot());
        // Nothing is selected in the draft at this point, and an empty selection means that
        // everyone is included.
        QVERIFY(std::all_of(speakers.chips.cbegin(), speakers.chips.cend(),
                            [](const auto &c) { return c.isIncluded; }));
        // Each character that is not kept becomes its own hyphen, and runs are not merged: the
        // space and the opening bracket give two hyphens, the closing bracket one at the end.
        QCOMPARE(speakers.chips[3].identifier, QStringLiteral("audio-studio-speaker-speaker-2--bride-"));

        // As an empty set means everyone, leaving Anna out has to write down the other three by
        // name. Bringing her back completes the set, which is stored as empty again.
        stage.presenter->toggleSpeaker(anna);
        QCOMPARE(stage.draft().selectedSpeakers,
                 (QSet<QString>{boris, QStringLiteral("Vera"), QStringLiteral("Speaker 2 (bride)")}));
        stage.presenter->toggleSpeaker(anna);
        QVERIFY(stage.draft().selectedSpeakers.isEmpty());

        // The last included speaker stays: leaving everyone out would read as everyone again.
        stage.edit([](ScenarioDraft &d) { d.selectedSpeakers = {QStringLiteral("Vera")}; });
        speakers = composeSpeakers(stage.snapshot());
        QVERIFY(!speakers.chips[2].isEnabled);
        QVERIFY(speakers.chips[0].isEnabled);
        // The chip is disabled, and the presenter refuses the call too, so the rule does not
        // depend on the view.
        stage.presenter->toggleSpeaker(QStringLiteral("Vera"));
        QCOMPARE(stage.draft().selectedSpeakers, QSet<QString>{QStringLiteral("Vera")});
    }

    void hookClipsShowWhatWasCollected()
    {
        AudioMaterialSummary material = summary();
        Stage stage(material);
        ScenarioComposeHookClips clips = composeHookClips(stage.snapshot());
        QCOMPARE(clips.content, ScenarioComposeHookClips::Content::collect);
        QCOMPARE(hookClipsSummary(stage.snapshot()), QStringLiteral("Not collected yet"));
        // The fake counts the calls that reach it. While a collection runs, the second call below
        // must not get through, so the count stays at 1.
        stage.presenter->generateShorts();
        QCOMPARE(stage.collections, 1);

        ScenarioComposeStageInputs inputs = stage.inputs();
        inputs.shortsGenerationState = AudioShortsGenerationState::generating;
        stage.presenter->setInputs(inputs);
        clips = composeHookClips(stage.snapshot());
        QVERIFY(!clips.collectEnabled);
        QCOMPARE(clips.collectTitle, QStringLiteral("Collecting…"));
        stage.presenter->generateShorts();
        QCOMPARE(stage.collections, 1);

        // The list is optional, so it is first given an empty value and then filled. Having no
        // list yet is what the "Not collected yet" text above stands for.
        material.shortsCandidates = QList<JSONValue>{};
        for (int i = 0; i < 5; ++i)
            material.shortsCandidates->append(JSONValue(
                JSONValue::Object{{QStringLiteral("text"), JSONValue(QStringLiteral("Clip %1").arg(i))}}));
        // A candidate with blank text is dropped, so six entries count as five. The findings show
        // at most three of these, while the summary gives the full five.
        material.shortsCandidates->append(
            JSONValue(JSONValue::Object{{QStringLiteral("text"), JSONValue("  ")}}));
        stage.f->updateMaterialSummary(material);
        clips = composeHookClips(stage.snapshot());
        QCOMPARE(clips.content, ScenarioComposeHookClips::Content::findings);
        QCOMPARE(clips.findings.size(), 3);
        QCOMPARE(hookClipsSummary(stage.snapshot()), QStringLiteral("Clips ready: 5"));

        // Offering the making of a Short replaces the three findings with all five candidates.
        // Whether one can be made now is a separate input, which only disables the panel and
        // leaves the list in place.
        inputs.offersShortCandidate = true;
        inputs.canGenerateShortCandidate = false;
        stage.presenter->setInputs(inputs);
        clips = composeHookClips(stage.snapshot());
        QCOMPARE(clips.content, ScenarioComposeHookClips::Content::candidates);
        QCOMPARE(clips.candidates.size(), 5);
        QVERIFY(!stage.presenter->candidatesPanel()->isEnabled());
        inputs.canGenerateShortCandidate = true;
        stage.presenter->setInputs(inputs);
        // The id is taken from the view model and handed to the panel, so this also checks that
        // the two agree on ids. The seam records one selection.
        stage.presenter->candidatesPanel()->select(clips.candidates[1].id);
        QCOMPARE(stage.chosen.size(), 1);
    }

    // In Russian the collected clips' categories, which the service names in English words, read in
    // Russian where they are known; an unknown one stays as it came.
    void russianHookClipsNameTheirCategories()
    {
        AudioMaterialSummary material = summary();
        material.shortsCandidates = QList<JSONValue>{};
        // Two known categories and an unknown one. The findings show all three in capitals, so the
        // unknown word still changes case although it is not translated.
        for (const char *category : {"hook", "emotional", "behind_the_scenes"})
            material.shortsCandidates->append(JSONValue(
                JSONValue::Object{{QStringLiteral("text"), JSONValue(QStringLiteral("A line"))},
                                  {QStringLiteral("category"), JSONValue(QString::fromLatin1(category))}}));
        Stage stage(material);
        ScenarioComposeStageInputs inputs = stage.inputs();
        inputs.locale = TavlinPresentationLocale::ru;
        stage.presenter->setInputs(inputs);
        QStringList categories;
        for (const auto &finding : composeHookClips(stage.snapshot()).findings)
            categories << finding.category.value_or(QString());
        QCOMPARE(categories, (QStringList{u"ЗАЦЕПКА"_s, u"ЭМОЦИЯ"_s, u"BEHIND_THE_SCENES"_s}));

        inputs.locale = TavlinPresentationLocale::en;
        stage.presenter->setInputs(inputs);
        QCOMPARE(composeHookClips(stage.snapshot()).findings[0].category.value_or(QString()), u"HOOK"_s);

        // The candidates' rows, where a Short is made from one.
        const QList<AudioShortCandidate> candidates =
            AudioShortCandidate::candidates(*material.shortsCandidates);
        // The rows for making a Short use the same translation but keep lower case, unlike the
        // findings. Position 1 is the "emotional" entry in both languages.
        QCOMPARE(
            audioShortCandidateRows(candidates, TavlinPresentationLocale::ru)[1].category.value_or(QString()),
            u"эмоция"_s);
        QCOMPARE(audioShortCandidateRows(candidates, TavlinPresentationLocale::en)[1].category,
                 u"emotional"_s);
    }

    void countersLeadToWhatTheyCount()
    {
        Stage stage;
        QVERIFY(composeSummaryCounters(stage.snapshot()).isEmpty());
        // The names are invented, and the counter still counts them: it goes by the size of the
        // set. One counter covers both focus and downplay, so the second number is shown even at
        // 0.
        stage.edit([](ScenarioDraft &d) { d.focusAreas = {QStringLiteral("a"), QStringLiteral("b")}; });
        QList<ScenarioComposeSummaryCounter> counters = composeSummaryCounters(stage.snapshot());
        QCOMPARE(counters.size(), 1);
        QCOMPARE(counters[0].text, QStringLiteral("Focus: 2 · Downplay: 0"));
        // Fine tuning is not a material tab, so its counter has no tab to open; it unfolds the
        // advanced section and scrolls there.
        QCOMPARE(counters[0].tab, std::nullopt);

        QSignalSpy scrolls(stage.presenter.get(), &Presenter::scrollRequested);
        // The row is opened while the section is still folded. Activating the counter must unfold
        // the section without closing or changing that row.
        stage.presenter->toggleAdvancedRow(QStringLiteral("muted"));
        stage.presenter->activateCounter(QStringLiteral("fineTuning"));
        QVERIFY(stage.advancedExpanded());
        QCOMPARE(stage.presenter->viewState().expandedAdvancedRow, ScenarioComposeAdvancedRow::muted);
        QCOMPARE(scrolls.last().first().toString(), QStringLiteral("generator-fine-tuning"));

        stage.edit([&](ScenarioDraft &d) { d.pinnedInclude = {pinOf(0, stage)}; });
        counters = composeSummaryCounters(stage.snapshot());
        QCOMPARE(counters.last().text, QStringLiteral("Priority: 1"));
        // Moves to another tab first, so that the switch back to moments can only come from the
        // counter.
        stage.presenter->selectMaterialTab(QStringLiteral("accents"));
        stage.presenter->activateCounter(QStringLiteral("moments"));
        QCOMPARE(stage.presenter->viewState().materialTab, GeneratorMaterialTab::moments);
        QCOMPARE(stage.presenter->viewState().focusedArea, GeneratorMaterialTab::moments);
    }

    void theStageLoadsAndForwardsItsControls()
    {
        Stage stage;
        // The priority gives the stage a summary counter and the failed state gives it a notice;
        // the item lookups below depend on both.
        stage.edit([&](ScenarioDraft &d) { d.pinnedInclude = {pinOf(0, stage)}; });
        stage.f->setState(ScenarioComposerState::failed(std::nullopt));
        test::QuickViewWindow view({1300, 900});
        QVERIFY2(view.show("ScenarioComposeStageView",
                           {{QStringLiteral("presenter"), QVariant::fromValue(stage.presenter.get())}}, 1300),
                 qPrintable(view.error()));
        // The width reaches the presenter from the QML layout, so it is awaited. At 1300 the stage
        // is in its wide arrangement, where the jump button exists but is not visible.
        QTRY_COMPARE(stage.presenter->workspaceWidth(), 1300.0);
        QVERIFY(view.item(QStringLiteral("audio-studio-generation-failure-message")));
        QVERIFY(view.item(QStringLiteral("audio-studio-direction-family-vows")));
        QVERIFY(view.item(QStringLiteral("generator-moment-details-0")));
        QVERIFY(view.item(QStringLiteral("audio-studio-summary-counter-0")));
        QVERIFY(!view.item(QStringLiteral("generator-jump-plan"))->isVisible());

        // Emits the control's signal by name and so tests the connection to the presenter without
        // the mouse; the next test covers real clicks. The contents of a tab may be created later,
        // hence the waits for the items in them.
        QMetaObject::invokeMethod(view.item(QStringLiteral("generator-tab-accents")), "activated");
        QCOMPARE(stage.presenter->materialTab(), QStringLiteral("accents"));
        QTRY_VERIFY(view.item(QStringLiteral("audio-studio-theme-love-loss-2")));
        QMetaObject::invokeMethod(view.item(QStringLiteral("generator-tab-speakers")), "activated");
        QTRY_VERIFY(view.item(QStringLiteral("audio-studio-guarantee-speakers")));
        QMetaObject::invokeMethod(view.item(QStringLiteral("audio-studio-fine-tuning-toggle")), "activated");
        QVERIFY(stage.advancedExpanded());
        QTRY_VERIFY(view.item(QStringLiteral("audio-studio-advanced-shorts")));

        // A width of 900 is under the limit of 1020, so the jump button has to appear in the view
        // that is already open.
        view.root->setWidth(900);
        QTRY_VERIFY(view.item(QStringLiteral("generator-jump-plan"))->isVisible());
    }

    // One click of the mouse opens a material tab: the focus the press gives the tab must not
    // rebuild the tabs under the pointer before the release.
    void oneClickOpensEachMaterialTab()
    {
        Stage stage;
        test::QuickViewWindow view({1300, 900});
        QVERIFY2(view.show("ScenarioComposeStageView",
                           {{QStringLiteral("presenter"), QVariant::fromValue(stage.presenter.get())}}, 1300),
                 qPrintable(view.error()));
        // Moments comes last, after accents, so its click really has to change the tab and cannot
        // pass because the tab was open already.
        for (const QString &tab :
             {QStringLiteral("speakers"), QStringLiteral("accents"), QStringLiteral("moments")}) {
            QQuickItem *control = view.item(QStringLiteral("generator-tab-") + tab);
            QVERIFY2(control && control->isVisible(), qPrintable(tab));
            // The click is sent to the window, so the tab's centre is converted from its own
            // coordinates to those of the scene. The tab is looked up and measured anew for each
            // click.
            const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
            QTest::mouseClick(&view.window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            QTRY_COMPARE(stage.presenter->materialTab(), tab);
            QCOMPARE(stage.presenter->viewState().focusedArea, *generatorMaterialTabFromRawValue(tab));
        }
        QTRY_VERIFY(view.item(QStringLiteral("generator-moment-details-0")));
    }
};

TAVLIN_TEST(ScenarioComposeStageViewTest)

} // namespace scenario_compose_stage_view_test

#include "ScenarioComposeStageViewTest.moc"
