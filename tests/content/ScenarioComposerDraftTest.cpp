/*
 * Exercises the draft that ScenarioComposer holds: how edits, a new context, a new material
 * summary, a discard and a normalisation change it, and when such calls are turned away. A typical
 * test hands the composer a context first and a summary second, edits through updateDraft(), and
 * then compares the draft, its baseline, the state or the count of changed() signals. Edits are
 * reconciled with the context and summary held at that moment, so an expected draft is what
 * remains after that step, not simply what the edit wrote.
 */
#include "ScenarioComposerFixture.h"
#include "content/ScenarioComposer.h"
#include "content/ScenarioDraftStore.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <tuple>

namespace scenario_composer_draft_test {

using namespace tavlin;
using namespace tavlin::composertest;

namespace {

using Kind = ScenarioComposerState::Kind;
using Mutation = std::function<void(ScenarioDraft &)>;

// These texts have to agree with the rest of the setup: the three names are the default speakers
// of contextOf(), and the other texts are what material() offers as themes, motif and moments.
const QString anna = QStringLiteral("Anna");
const QString boris = QStringLiteral("Boris");
const QString vera = QStringLiteral("Vera");
const QString love = QStringLiteral("love");
const QString home = QStringLiteral("home");
const QString rings = QStringLiteral("rings");
const QString toast = QStringLiteral("toast");
const QString exitMoment = QStringLiteral("exit");

// Two calls give summaries with different ids, because summaryOf() creates a new one each time. A
// test that needs the same summary twice has to pass on the one the composer holds.
AudioMaterialSummary material()
{
    return summaryOf(fileF, {love, home}, {rings}, {toast, exitMoment});
}

// A composer on file F with its summary, every theme selected by it.
void open(ComposerFixture &f, bool withSummary = true)
{
    // The context goes first because a summary about another file than the context's is not held;
    // contextOf() opens fileF by default, the file material() is about.
    f->updateContext(contextOf());
    if (withSummary)
        f->updateMaterialSummary(material());
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a slot from the one with the same
// name plus _data. Tests that need a composer build their own fixture, so nothing carries over
// between rows.
class ScenarioComposerDraftTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The documentary rows sit on both sides of two limits: 359.9 s gets no length, 360 s gets
    // short_, 719 s still gets short_ and 720 s gets medium. An hour of a wedding also gets
    // medium, not long_. Unknown, zero and NaN seconds tell nothing about the material, so they
    // give medium instead of no length.
    void aNewDraftsLengthIsOneItsMaterialFills_data()
    {
        // The column types must be exactly those named in QFETCH, the std::optional included, or
        // Qt Test stops on the mismatch.
        QTest::addColumn<ScenarioProjectType>("type");
        QTest::addColumn<std::optional<double>>("seconds");
        QTest::addColumn<std::optional<ScenarioFilmLength>>("length");
        using L = ScenarioFilmLength;
        using T = ScenarioProjectType;
        // A bare std::nullopt would give its tuple another type, and the braced list below can be
        // deduced only when all its tuples have the same one.
        const std::optional<L> none;
        const auto rows = {
            std::tuple{"24 s of a documentary", T::documentary, std::optional(24.0), none},
            std::tuple{"just short of six minutes", T::documentary, std::optional(359.9), none},
            std::tuple{"six minutes", T::documentary, std::optional(360.0), std::optional(L::short_)},
            std::tuple{"just short of twelve", T::documentary, std::optional(719.0),
                       std::optional(L::short_)},
            std::tuple{"twelve minutes", T::documentary, std::optional(720.0), std::optional(L::medium)},
            std::tuple{"an hour of a wedding", T::wedding, std::optional(3600.0), std::optional(L::medium)},
            std::tuple{"a minute of a commercial", T::commercial, std::optional(60.0),
                       std::optional(L::short_)},
            std::tuple{"59 s of a commercial", T::commercial, std::optional(59.0), none},
            std::tuple{"six minutes of a creator", T::creator, std::optional(360.0),
                       std::optional(L::medium)},
            std::tuple{"unknown", T::documentary, std::optional<double>(), std::optional(L::medium)},
            std::tuple{"zero", T::documentary, std::optional(0.0), std::optional(L::medium)},
            std::tuple{"not a number", T::documentary, std::optional(std::nan("")), std::optional(L::medium)},
        };
        for (const auto &[name, type, seconds, length] : rows)
            QTest::newRow(name) << type << seconds << length;
    }
    void aNewDraftsLengthIsOneItsMaterialFills()
    {
        QFETCH(ScenarioProjectType, type);
        QFETCH(std::optional<double>, seconds);
        QFETCH(std::optional<ScenarioFilmLength>, length);
        ComposerFixture f;
        // A store made anew for the row holds no earlier draft, so the context opens the project
        // with first settings, the ones that are fitted to the material.
        f->setDraftStore(std::make_shared<VolatileScenarioDraftStore>());
        ScenarioTranscriptContext context = contextOf();
        context.projectType = type;
        context.materialSeconds = seconds;
        f->updateContext(context);
        QCOMPARE(f->draft().filmLength, length);
        // contextOf() brings what else a request needs, so readiness follows the length alone:
        // without one there is nothing to generate.
        QCOMPARE(f->canGenerate(), length.has_value());
    }

    // Only a project's first settings are fitted: what the editor chose, or what was kept, stays
    // however short the material, and a chosen length makes the draft ready again.
    void aChosenLengthOutlivesShortMaterial()
    {
        ComposerFixture f;
        f->setDraftStore(std::make_shared<VolatileScenarioDraftStore>());
        ScenarioTranscriptContext shortMaterial = contextOf();
        shortMaterial.materialSeconds = 24;
        f->updateContext(shortMaterial);
        QCOMPARE(f->draft().filmLength, std::nullopt);
        // long_ is accepted although the same 24 s were too short for any length a moment ago,
        // because an edit is not fitted to the material.
        f->updateDraft([](ScenarioDraft &d) { d.filmLength = ScenarioFilmLength::long_; });
        QVERIFY(f->canGenerate());

        f->updateContext(contextOf(projectB, fileG)); // away, and back to a kept draft
        // The length was chosen with fileF open. Returning with fileG still finds it, so the draft
        // is kept for the project and not for the file.
        shortMaterial.fileID = fileG;
        f->updateContext(shortMaterial);
        QCOMPARE(f->draft().filmLength, ScenarioFilmLength::long_);

        // Another file of the same project is no new draft either.
        f->updateDraft([](ScenarioDraft &d) { d.filmLength = ScenarioFilmLength::medium; });
        // medium differs from the long_ that was restored above, so the check also shows that the
        // latest edit is the one that stays.
        shortMaterial.fileID = fileF;
        f->updateContext(shortMaterial);
        QCOMPARE(f->draft().filmLength, ScenarioFilmLength::medium);
    }

    // A row holds an edit and the change it should amount to, applied to a copy of the loaded
    // draft. That draft has love and home selected because open() passes material(), so a row
    // whose expected change leaves the themes alone expects both of them.
    void editsAreNormalised_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<Mutation>("expectedChange"); // applied to the draft before the edit

        // The edit narrows the themes to home, makes love primary and then inserts love again. The
        // selection ends as it began, and the primary theme is the one difference left.
        QTest::newRow("making an unselected theme primary selects it") << Mutation([](ScenarioDraft &d) {
            d.selectedThemes = {home};
            d.primaryTheme = love;
            d.selectedThemes.insert(love);
        }) << Mutation([](ScenarioDraft &d) { d.primaryTheme = love; });
        // Removing love from the selection takes two more things with it: the primary mark and the
        // strong entry in themeEmphasis. What remains is a plain selection of home.
        QTest::newRow("deselecting the primary theme clears it and its emphasis")
            << Mutation([](ScenarioDraft &d) {
                   d.primaryTheme = love;
                   d.themeEmphasis[love] = ScenarioEmphasis::strong;
                   d.selectedThemes.remove(love);
               })
            << Mutation([](ScenarioDraft &d) { d.selectedThemes = {home}; });
        // Moderate is stored as the absence of an entry, so of the two entries written here only
        // the subtle one for home survives. Two drafts that mean the same thus also compare equal.
        QTest::newRow("moderate emphasis is no entry") << Mutation([](ScenarioDraft &d) {
            d.themeEmphasis[love] = ScenarioEmphasis::moderate;
            d.themeEmphasis[home] = ScenarioEmphasis::subtle;
        }) << Mutation([](ScenarioDraft &d) {
            d.themeEmphasis = {{home, ScenarioEmphasis::subtle}};
        });
        QTest::newRow("emphasis of an unselected theme is dropped") << Mutation([](ScenarioDraft &d) {
            d.selectedThemes = {home};
            d.themeEmphasis[love] = ScenarioEmphasis::strong;
        }) << Mutation([](ScenarioDraft &d) { d.selectedThemes = {home}; });
        // Material() knows neither war nor cars. Dropping war brings the themes back to love and
        // home, so the motif rings is the whole change.
        QTest::newRow("themes and motifs outside the summary are dropped") << Mutation([](ScenarioDraft &d) {
            d.selectedThemes.insert(QStringLiteral("war"));
            d.selectedMotifs = {rings, QStringLiteral("cars")};
        }) << Mutation([](ScenarioDraft &d) { d.selectedMotifs = {rings}; });
        // toast stands in both sets and stays only in the excluded one. exit is still included,
        // which lets useOnlyManualSelection stay on; without an included moment it would be
        // switched off, as manualOnlySelectionNeedsAnIncludedMoment() shows.
        QTest::newRow("keeping a moment out wins over putting it in") << Mutation([](ScenarioDraft &d) {
            d.pinnedInclude = {toast, exitMoment};
            d.pinnedExclude = {toast};
            d.useOnlyManualSelection = true;
        }) << Mutation([](ScenarioDraft &d) {
            d.pinnedInclude = {exitMoment};
            d.pinnedExclude = {toast};
            d.useOnlyManualSelection = true;
        });
        // A moment cannot be kept out and pinned at once: excluding toast empties both the opening
        // pin and the included set.
        QTest::newRow("keeping a moment out unpins it") << Mutation([](ScenarioDraft &d) {
            d.pinnedOpening = toast;
            d.pinnedInclude = {toast};
            d.toggleExcludedMoment(momentOf(toast));
        }) << Mutation([](ScenarioDraft &d) { d.pinnedExclude = {toast}; });
        QTest::newRow("moments outside the summary are dropped") << Mutation([](ScenarioDraft &d) {
            d.pinnedOpening = QStringLiteral("gone");
            d.pinnedClosing = exitMoment;
        }) << Mutation([](ScenarioDraft &d) { d.pinnedClosing = exitMoment; });
        QTest::newRow("a new type keeps a direction it also has") << Mutation([](ScenarioDraft &d) {
            d.projectType = ScenarioProjectType::event;
            d.directionID = QStringLiteral("free-form");
        }) << Mutation([](ScenarioDraft &d) {
            d.projectType = ScenarioProjectType::event;
            d.directionID = QStringLiteral("free-form");
        });
        // The first direction is read from the preset table and not written out, so reordering the
        // presets does not break the row. The documentary list must not be empty, since
        // constFirst() needs an element.
        QTest::newRow("a new type without the direction takes its first")
            << Mutation([](ScenarioDraft &d) { d.projectType = ScenarioProjectType::documentary; })
            << Mutation([](ScenarioDraft &d) {
                   d.projectType = ScenarioProjectType::documentary;
                   d.directionID =
                       ScenarioDirectionPreset::presets(ScenarioProjectType::documentary).constFirst().id;
               });
        // The draft keeps the spaces around the title and a focus area that no list offers.
        // Trimming belongs to makeGenerationRequest(), so the editor's text does not change while
        // it is being typed.
        QTest::newRow("texts are kept as typed") << Mutation([](ScenarioDraft &d) {
            d.title = QStringLiteral("  T ");
            d.focusAreas = {QStringLiteral("anything")};
        }) << Mutation([](ScenarioDraft &d) {
            d.title = QStringLiteral("  T ");
            d.focusAreas = {QStringLiteral("anything")};
        });
    }
    void editsAreNormalised()
    {
        QFETCH(Mutation, mutation);
        QFETCH(Mutation, expectedChange);
        ComposerFixture f;
        open(f);
        // The copy has to be taken before the edit. Comparing whole drafts means that a side
        // effect on a field the row does not mention fails too.
        ScenarioDraft expected = f->draft();
        expectedChange(expected);
        f->updateDraft(mutation);
        QCOMPARE(f->draft(), expected);
    }

    void speakersCollapseToEveryone()
    {
        ComposerFixture f;
        open(f);
        // The stored set is empty and stands for all three speakers. With true the toggle takes
        // Boris out, so the set is first filled from the context and Anna and Vera remain; with
        // false it puts him back, and the full set collapses to empty again.
        f->updateDraft([&](ScenarioDraft &d) { d.toggleSpeaker(boris, true, f->context()); });
        QCOMPARE(f->draft().selectedSpeakers, (QSet<QString>{anna, vera}));
        f->updateDraft([&](ScenarioDraft &d) { d.toggleSpeaker(boris, false, f->context()); });
        QVERIFY(f->draft().selectedSpeakers.isEmpty()); // every speaker, stored as none
        // The context does not know Zed. Dropping him leaves an empty set, which means everyone
        // and not no one.
        f->updateDraft([](ScenarioDraft &d) { d.selectedSpeakers = {QStringLiteral("Zed")}; });
        QVERIFY(f->draft().selectedSpeakers.isEmpty());
    }

    void withoutASummaryEveryMaterialSelectionGoes()
    {
        ComposerFixture f;
        open(f, false);
        f->updateDraft([](ScenarioDraft &d) {
            d.title = QStringLiteral("T");
            d.selectedThemes = {love};
            d.primaryTheme = love;
            d.themeEmphasis[love] = ScenarioEmphasis::strong;
            d.selectedMotifs = {rings};
            d.pinnedOpening = toast;
            d.pinnedClosing = exitMoment;
            d.pinnedInclude = {toast};
            d.pinnedExclude = {exitMoment};
            d.useOnlyManualSelection = true;
        });
        // A default draft with the title is all that may remain. The manual-only switch goes as
        // well, because no included moment is left to support it.
        ScenarioDraft expected;
        expected.title = QStringLiteral("T");
        QCOMPARE(f->draft(), expected);
    }

    void manualOnlySelectionNeedsAnIncludedMoment()
    {
        ComposerFixture f;
        open(f);
        // The spy starts after open(), whose own signals would otherwise be counted.
        QSignalSpy changes(&*f, &ScenarioComposer::changed);
        // The edit turns the switch on and the reconciliation turns it off again, since nothing is
        // included. The draft ends equal to the old one, so neither a signal nor a baseline
        // results.
        f->updateDraft([](ScenarioDraft &d) { d.useOnlyManualSelection = !d.useOnlyManualSelection; });
        QVERIFY(!f->draft().useOnlyManualSelection);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(f->updateDraftBaseline(), std::nullopt);
    }

    void editsAreRefusedWhileGenerating()
    {
        ComposerFixture f;
        open(f);
        f->setState(ScenarioComposerState::generating({}));
        const ScenarioDraft draft = f->draft();
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("new"); });
        f->updateMaterialSummary(std::nullopt); // a summary still reconciles
        f->discardUpdateDraft();
        // The comparison covers the title and not the whole draft, because taking the summary away
        // may remove its themes even while generating. That reconciliation is no edit, so it must
        // not create a baseline either.
        QCOMPARE(f->draft().title, draft.title);
        QCOMPARE(f->updateDraftBaseline(), std::nullopt);
        QCOMPARE(f->state().kind, Kind::generating);
    }

    void anEffectiveEditEndsWhatWasComputedFromTheOldSettings()
    {
        // A preview: an edit the summary undoes keeps it; a real one drops it.
        ComposerFixture f;
        open(f);
        // love is left out first so that inserting it further down is a real change, in contrast
        // to war.
        f->updateDraft([](ScenarioDraft &d) { d.selectedThemes = {home}; });
        const ScenarioComposerState preview = ScenarioComposerState::previewReady({}, {});
        f->setState(preview);
        f->updateDraft([](ScenarioDraft &d) { d.selectedThemes.insert(QStringLiteral("war")); });
        QCOMPARE(f->state(), preview);
        f->updateDraft([](ScenarioDraft &d) { d.selectedThemes.insert(love); });
        QCOMPARE(f->state(), ScenarioComposerState::of(Kind::idle));

        // A running preview is abandoned: the operation generation moves on.
        f->setState(ScenarioComposerState::of(Kind::previewing));
        // The counter is read after setState(), so the increase checked below comes from the edit.
        const std::uint64_t generation = f->operationGeneration();
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("p"); });
        QCOMPARE(f->state().kind, Kind::idle);
        QVERIFY(f->operationGeneration() > generation);

        // A failed generation is no longer retried.
        f.script({errorEvent(ScenarioGenerationFailure::of(ScenarioGenerationFailure::Kind::connection))});
        f->generate();
        QVERIFY(f.settle());
        QVERIFY(f->canRetryGeneration());
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("q"); });
        QCOMPARE(f->state().kind, Kind::idle);
        QCOMPARE(f->retryableRequest(), std::nullopt);
        QCOMPARE(f->lastGenerationProgress(), std::nullopt);
        QVERIFY(!f->canRetryGeneration());

        // Without a service an edit cannot lead back to idle, so the finished state falls to
        // unavailable.
        ComposerFixture without(false);
        without->setState(ScenarioComposerState::of(Kind::completed));
        without->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("x"); });
        QCOMPARE(without->state().kind, Kind::unavailable);
    }

    void theBaselineIsTheFirstUnusedSettings()
    {
        ComposerFixture f;
        open(f);
        // This is the draft before the first edit, and it stays the baseline through later edits
        // until it is discarded or the settings have been used for a generation.
        const ScenarioDraft loaded = f->draft();
        f->updateDraft([](ScenarioDraft &d) { d.selectedThemes = {home}; });
        QCOMPARE(f->updateDraftBaseline(), std::optional(loaded));
        // The baseline remembers its own flag for touched themes. It was false before the first
        // edit while the current one is now true, and a discard has to bring the old value back
        // along with the draft.
        QVERIFY(!f->updateDraftBaselineThemesTouched());
        QVERIFY(f->themesTouched());
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("later"); });
        QCOMPARE(f->updateDraftBaseline(), std::optional(loaded));

        // Discarding is refused while previewing or generating.
        for (const Kind kind : {Kind::previewing, Kind::generating}) {
            f->setState(ScenarioComposerState::of(kind));
            f->discardUpdateDraft();
            QCOMPARE(f->updateDraftBaseline(), std::optional(loaded));
        }
        // A cancelled generation no longer blocks the discard, which restores the draft, clears
        // the baseline and brings the state to idle.
        f->setState(ScenarioComposerState::of(Kind::cancelled));
        f->discardUpdateDraft();
        QCOMPARE(f->draft(), loaded);
        QCOMPARE(f->updateDraftBaseline(), std::nullopt);
        QVERIFY(!f->themesTouched());
        QCOMPARE(f->state().kind, Kind::idle);

        QSignalSpy changes(&*f, &ScenarioComposer::changed);
        f->discardUpdateDraft(); // nothing left to discard
        QCOMPARE(changes.count(), 0);
    }

    void aDiscardFitsTheBaselineToTheCurrentMaterial()
    {
        ComposerFixture f;
        open(f);
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("t"); });
        // The title edit created this baseline, and it still holds both themes of the first
        // summary.
        QCOMPARE(f->updateDraftBaseline()->selectedThemes, (QSet<QString>{love, home}));
        // A new summary no longer has love; the baseline must fit it when it returns.
        f->updateMaterialSummary(summaryOf(fileF, {home}, {rings}, {exitMoment}));
        // Discarding brings love and home back and then reconciles them with the summary now held,
        // which leaves home.
        f->discardUpdateDraft();
        QCOMPARE(f->draft().selectedThemes, QSet<QString>{home});
        QCOMPARE(f->draft().title, QString());
    }

    void summariesSelectEveryThemeUntilTheEditorChoosesAndReconcileOnce()
    {
        ComposerFixture f;
        f->updateContext(contextOf());
        f->updateMaterialSummary(summaryOf(fileG, {love}));
        QCOMPARE(f->materialSummary(), std::nullopt); // another file's summary is not held
        f->updateMaterialSummary(material());
        QCOMPARE(f->draft().selectedThemes, (QSet<QString>{love, home}));

        // Removing home turns the selection into the editor's own, so a later summary no longer
        // selects its themes by itself.
        f->updateDraft([](ScenarioDraft &d) {
            d.selectedThemes.remove(home);
            d.pinnedInclude = {toast};
        });
        // The new summary adds art and lacks toast: art is not selected, and the pin on toast goes
        // because its moment is gone.
        f->updateMaterialSummary(summaryOf(fileF, {love, home, QStringLiteral("art")}, {}, {exitMoment}));
        QCOMPARE(f->draft().selectedThemes, QSet<QString>{love}); // the editor's choice stays
        QVERIFY(f->draft().pinnedInclude.isEmpty());

        // The same summary again is not reconciled a second time.
        f->updateDraft([](ScenarioDraft &d) { d.title = QStringLiteral("t"); });
        QSignalSpy changes(&*f, &ScenarioComposer::changed);
        // The summary held is passed back with its id unchanged; calling material() again would
        // make a new id.
        f->updateMaterialSummary(*f->materialSummary());
        QCOMPARE(changes.count(), 0);
    }

    void theStagesToggles()
    {
        // A bare draft without a composer shows what the toggles do on their own, before any
        // reconciliation could correct the result.
        ScenarioDraft d;
        d.toggleOpeningPin(momentOf(toast));
        QCOMPARE(d.pinnedOpening, std::optional(toast));
        d.toggleClosingPin(momentOf(toast)); // one moment is never both ends
        QCOMPARE(d.pinnedClosing, std::optional(toast));
        QCOMPARE(d.pinnedOpening, std::nullopt);
        // toast moves back from the closing to the opening, and the next toggle of the same pin
        // clears it, so both ends are empty again.
        d.toggleOpeningPin(momentOf(toast));
        QCOMPARE(d.pinnedClosing, std::nullopt);
        d.toggleOpeningPin(momentOf(toast));
        QCOMPARE(d.pinnedOpening, std::nullopt);

        d.pinnedInclude = {toast};
        d.pinnedClosing = toast;
        d.toggleExcludedMoment(momentOf(toast));
        QCOMPARE(d.pinnedExclude, QSet<QString>{toast});
        QVERIFY(d.pinnedInclude.isEmpty());
        QCOMPARE(d.pinnedClosing, std::nullopt);
        d.toggleExcludedMoment(momentOf(toast));
        QVERIFY(d.pinnedExclude.isEmpty());

        d.toggleSpeaker(boris, true, std::nullopt); // no context: nothing to fill in
        QVERIFY(d.selectedSpeakers.isEmpty());
        // With the context the empty set can be filled with all three speakers before Boris is
        // taken out.
        d.toggleSpeaker(boris, true, contextOf());
        QCOMPARE(d.selectedSpeakers, (QSet<QString>{anna, vera}));
    }

    void normalizingClearsThePinsAndTogglesFlipOneID()
    {
        ComposerFixture f;
        open(f);
        f->updateDraft([](ScenarioDraft &d) {
            d.pinnedOpening = toast;
            d.pinnedClosing = exitMoment;
            d.pinnedInclude = {toast};
        });
        f->setState(ScenarioComposerState::failed(std::nullopt));
        // Only the two end pins are cleared; the included toast stays. As a real change it also
        // ends the failed state.
        f->normalizeDraft();
        QCOMPARE(f->draft().pinnedOpening, std::nullopt);
        QCOMPARE(f->draft().pinnedClosing, std::nullopt);
        QCOMPARE(f->draft().pinnedInclude, QSet<QString>{toast});
        QCOMPARE(f->state().kind, Kind::idle);

        QSignalSpy changes(f.composer.get(), &ScenarioComposer::changed);
        f->normalizeDraft(); // nothing left to change: nothing published
        QCOMPARE(changes.count(), 0);

        // The same id goes into both sets to show that they are independent: taking it out of the
        // focus areas later leaves the exclusions alone.
        const QString vows = QStringLiteral("personal_vows");
        f->toggleFocusArea(vows);
        f->toggleExclusion(vows);
        QCOMPARE(f->draft().focusAreas, QSet<QString>{vows});
        QCOMPARE(f->draft().exclusions, QSet<QString>{vows});
        f->toggleFocusArea(vows);
        QVERIFY(f->draft().focusAreas.isEmpty());

        // The pin is set again before generating starts, so that a normalisation let through would
        // be seen. Likewise, a toggle let through would empty the exclusions.
        f->updateDraft([](ScenarioDraft &d) { d.pinnedOpening = toast; });
        f->setState(ScenarioComposerState::generating({}));
        f->normalizeDraft();
        f->toggleExclusion(vows);
        QCOMPARE(f->draft().pinnedOpening, toast);
        QCOMPARE(f->draft().exclusions, QSet<QString>{vows});
    }
};

TAVLIN_TEST(ScenarioComposerDraftTest)

} // namespace scenario_composer_draft_test

#include "ScenarioComposerDraftTest.moc"
