/*
 * Checks what the scenario composer holds after the model rebuilds its context from the
 * transcript, the material summary, the project list and the generation pins. The tests write
 * these inputs straight into the model's state, call Rebuild::refresh, and read the result from
 * the composer. A rebuild needs a selected project and a loaded transcript, and the summary is
 * judged together with the context. The last two tests add a refresh marker, which decides whether
 * a rebuild may publish while a refresh window is open or when none is.
 */
#include "AppModelAudioContentStateTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_audio_content_state_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Rebuild = AppModelAudioContentStateTestAccess;
using TranscriptKind = AudioTranscriptState::Kind;
using SummaryKind = AudioMaterialSummaryState::Kind;
using Labels = QList<std::optional<QString>>;
using TypeTexts = QList<std::pair<QUuid, std::optional<QString>>>;

// Makes one segment per label, numbered from 0 because the index is read before the append. Labels
// are stored untrimmed, and nullopt gives a segment without a speaker. Neither segment end times
// nor the audio length are set, so tests about duration add them afterwards.
AudioTranscript transcriptOf(QUuid file, const QStringList &speakers, const Labels &labels)
{
    AudioTranscript transcript;
    transcript.fileID = file;
    transcript.speakers = speakers;
    for (const auto &label : labels) {
        AudioTranscriptSegment segment;
        segment.id = QUuid::createUuid();
        segment.index = transcript.segments.size();
        segment.text = QStringLiteral("words");
        segment.speaker = label;
        transcript.segments.append(segment);
    }
    return transcript;
}

GeneratedAPI::ProjectResponse projectOf(QUuid id, std::optional<QString> type)
{
    GeneratedAPI::ProjectResponse project;
    project.id = id;
    project.projectType = std::move(type);
    return project;
}

// Each call draws a new ID, so two summaries of the same file can still be told apart, as
// theSummaryFollowsTheContext needs.
AudioMaterialSummary summaryOf(QUuid file)
{
    AudioMaterialSummary summary;
    summary.id = QUuid::createUuid();
    summary.fileID = file;
    return summary;
}

// Built once and shared, so the value put into the model and the value expected from the composer
// carry the same random IDs.
const ScenarioGenerationPins pins{QUuid::createUuid(), QUuid::createUuid(), 4, QUuid::createUuid()};

} // namespace

} // namespace app_model_audio_content_state_test

namespace app_model_audio_content_state_test {

// What the composer receives when the model rebuilds its transcript context.
class AppModelAudioContentStateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;

    ScenarioComposer &composer() { return model_->scenarioComposer(); }

    // Only assigns the state; the tests call Rebuild::refresh afterwards to carry it to the
    // composer.
    void loadTranscript(const AudioTranscript &transcript)
    {
        Access::content(*model_).transcriptState = AudioTranscriptState::loaded(transcript);
    }
    // Kind and payload are set independently, which lets a test build pairs such as loading with a
    // summary or loaded without one.
    void setSummary(SummaryKind kind, std::optional<AudioMaterialSummary> summary = std::nullopt)
    {
        Access::content(*model_).materialSummaryState = {kind, std::move(summary)};
    }

private Q_SLOTS:
    // QTest runs this before every test function and every data row, so no project list,
    // transcript or open window carries over from one row to the next.
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
    }
    void cleanup() { model_.reset(); }

    void theContextCarriesTheTranscriptAndPins()
    {
        Access::session(*model_).lastKnownGoodProjects = {projectOf(projectA, QStringLiteral("event"))};
        Access::materials(*model_).scenarioGenerationPins = pins;
        // The labels trim to bob, Anna, blank and bob. The duplicate collapses and the names come
        // out sorted as Anna, bob, although both the declared list and the segments put bob first.
        // The blank label counts as unattributed speech, and Vera, declared but never heard in a
        // segment, sets hasExcludedDeclaredSpeakers.
        loadTranscript(transcriptOf(fileF,
                                    {QStringLiteral("Vera"), QStringLiteral("bob"), QStringLiteral("Anna")},
                                    {QStringLiteral(" bob"), QStringLiteral("Anna"), QStringLiteral("   "),
                                     QStringLiteral("bob\n")}));
        Rebuild::refresh(*model_);

        const ScenarioTranscriptContext expected{.projectID = projectA,
                                                 .fileID = fileF,
                                                 .speakers = {QStringLiteral("Anna"), QStringLiteral("bob")},
                                                 .hasTranscriptSegments = true,
                                                 .hasUnattributedTranscriptSegments = true,
                                                 .hasExcludedDeclaredSpeakers = true,
                                                 .projectType = ScenarioProjectType::event,
                                                 .usesFallbackProjectType = false,
                                                 .materialSeconds = std::nullopt,
                                                 .generationPins = pins};
        QCOMPARE(composer().context(), std::optional(expected));

        // How long the material runs: the audio's own length, else where its speech ends.
        AudioTranscript timed = transcriptOf(fileF, {QStringLiteral("Anna")}, {QStringLiteral("Anna")});
        timed.segments[0].endTime = 21.5;
        loadTranscript(timed);
        Rebuild::refresh(*model_);
        QCOMPARE(composer().context()->materialSeconds, std::optional(21.5));
        // The segment still ends at 21.5, so a result of 24.0 can come only from durationSeconds,
        // which shows that it outranks the speech end.
        timed.durationSeconds = 24;
        loadTranscript(timed);
        Rebuild::refresh(*model_);
        QCOMPARE(composer().context()->materialSeconds, std::optional(24.0));

        // Without segments nothing is attributed and nothing unattributed; without pins the context still
        // stands.
        Access::materials(*model_).scenarioGenerationPins.reset();
        loadTranscript(transcriptOf(fileF, {}, {}));
        Rebuild::refresh(*model_);
        QVERIFY(composer().context());
        QCOMPARE(composer().context()->speakers, QStringList{});
        QVERIFY(!composer().context()->hasTranscriptSegments);
        QVERIFY(!composer().context()->hasUnattributedTranscriptSegments);
        QVERIFY(!composer().context()->hasExcludedDeclaredSpeakers);
        QCOMPARE(composer().context()->generationPins, std::nullopt);
    }

    // While a materials transaction is open, the pins live in its draft and the published
    // materials stay without them. A rebuild in that span must read the draft, or the context
    // would miss the pins that were just set.
    void theDraftsPinsCountInsideATransaction()
    {
        loadTranscript(transcriptOf(fileF, {}, {QStringLiteral("Anna")}));
        // The transaction is opened with the model's current hydration generation. It is never
        // committed here; cleanup destroys the model with it still open.
        QVERIFY(model_->beginMaterialsTransaction(projectA, model_->audioCloudHydrationGeneration()));
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &draft) { draft.scenarioGenerationPins = pins; });
        QCOMPARE(model_->materials().scenarioGenerationPins, std::nullopt);
        Rebuild::refresh(*model_);
        QVERIFY(composer().context());
        QCOMPARE(composer().context()->generationPins, std::optional(pins));
    }

    // The fallback type is wedding, which is also a real type, so the type column alone cannot
    // show whether the text was recognised. The fallback flag tells the two apart: the text
    // "Wedding\n" gives wedding with false, an unknown word gives wedding with true.
    void theProjectTypeComesFromTheFirstListedProject_data()
    {
        QTest::addColumn<TypeTexts>("projects");
        QTest::addColumn<ScenarioProjectType>("type");
        QTest::addColumn<bool>("fallback");
        using enum ScenarioProjectType;
        const auto text = [](const char *t) { return std::optional(QString::fromUtf8(t)); };
        QTest::newRow("not listed") << TypeTexts{{projectB, text("documentary")}} << wedding << true;
        QTest::newRow("no type") << TypeTexts{{projectA, std::nullopt}} << wedding << true;
        QTest::newRow("blank type") << TypeTexts{{projectA, text(" \t\n")}} << wedding << true;
        QTest::newRow("unknown word") << TypeTexts{{projectA, text("funeral")}} << wedding << true;
        // Only the ends are trimmed; were inner spaces dropped as well, this text would become
        // documentary.
        QTest::newRow("inner space is not trimmed")
            << TypeTexts{{projectA, text("docu mentary")}} << wedding << true;
        QTest::newRow("wedding with a newline")
            << TypeTexts{{projectA, text("Wedding\n")}} << wedding << false;
        // Trimming and case folding together turn "  CELEBRATION " into a known word, so no
        // fallback is reported.
        QTest::newRow("capitals and spaces")
            << TypeTexts{{projectA, text("  CELEBRATION ")}} << celebration << false;
        // The entry for projectB is skipped, the first one for projectA gives creator, and the
        // later commercial is not reached.
        QTest::newRow("first entry counts") << TypeTexts{{projectB, text("event")},
                                                         {projectA, text("creator")},
                                                         {projectA, text("commercial")}}
                                            << creator << false;
        // The search stops at the first entry with the right ID even when its type is missing, so
        // creator further down does not rescue the lookup.
        QTest::newRow("first entry counts even without a type")
            << TypeTexts{{projectA, std::nullopt}, {projectA, text("creator")}} << wedding << true;
    }
    void theProjectTypeComesFromTheFirstListedProject()
    {
        QFETCH(TypeTexts, projects);
        QFETCH(ScenarioProjectType, type);
        QFETCH(bool, fallback);
        // Appends in row order, since the order of duplicate entries is what some rows test.
        for (const auto &[id, typeText] : projects)
            Access::session(*model_).lastKnownGoodProjects.append(projectOf(id, typeText));
        loadTranscript(transcriptOf(fileF, {}, {}));
        Rebuild::refresh(*model_);
        QVERIFY(composer().context());
        QCOMPARE(composer().context()->projectType, type);
        QCOMPARE(composer().context()->usesFallbackProjectType, fallback);
    }

    void noContextWithoutAProjectOrALoadedTranscript_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<TranscriptKind>("transcript");
        QTest::addColumn<SummaryKind>("summary");
        QTest::newRow("no project") << false << TranscriptKind::loaded << SummaryKind::loaded;
        QTest::newRow("no project, summary loading")
            << false << TranscriptKind::loaded << SummaryKind::loading;
        QTest::newRow("idle transcript") << true << TranscriptKind::idle << SummaryKind::idle;
        QTest::newRow("loading transcript") << true << TranscriptKind::loading << SummaryKind::loaded;
        QTest::newRow("unavailable transcript")
            << true << TranscriptKind::unavailable << SummaryKind::loading;
    }
    // Starts from a context and a summary that are really present, so the empty values at the end
    // prove that the rebuild cleared them and not that they were never set.
    void noContextWithoutAProjectOrALoadedTranscript()
    {
        QFETCH(bool, selected);
        QFETCH(TranscriptKind, transcript);
        QFETCH(SummaryKind, summary);
        loadTranscript(transcriptOf(fileF, {}, {QStringLiteral("Anna")}));
        const AudioMaterialSummary before = summaryOf(fileF);
        setSummary(SummaryKind::loaded, before);
        Rebuild::refresh(*model_);
        QCOMPARE(composer().materialSummary(), std::optional(before));

        if (!selected)
            model_->setSelectedProjectID(std::nullopt);
        // Changes the kind and not the transcript stored beside it, so the kind has to decide
        // whether a context is built.
        Access::content(*model_).transcriptState.kind = transcript;
        // A summary for the right file is supplied in every row, yet none may survive. Without a
        // context even idle and loading clear the old summary, whereas theSummaryFollowsTheContext
        // expects those two kinds to keep it.
        setSummary(summary, summaryOf(fileF));
        Rebuild::refresh(*model_);
        QCOMPARE(composer().context(), std::nullopt);
        QCOMPARE(composer().materialSummary(), std::nullopt);
    }

    // The last two columns name the outcome: oldKept, newTaken, or with both false a cleared
    // summary. No row sets both.
    void theSummaryFollowsTheContext_data()
    {
        QTest::addColumn<SummaryKind>("kind");
        QTest::addColumn<bool>("hasSummary");
        QTest::addColumn<bool>("sameFile");
        QTest::addColumn<bool>("oldKept");
        QTest::addColumn<bool>("newTaken");
        QTest::newRow("idle keeps the old one") << SummaryKind::idle << false << false << true << false;
        QTest::newRow("loading keeps the old one") << SummaryKind::loading << false << false << true << false;
        QTest::newRow("unavailable clears") << SummaryKind::unavailable << false << false << false << false;
        QTest::newRow("loaded without a summary clears")
            << SummaryKind::loaded << false << false << false << false;
        QTest::newRow("another file's summary clears")
            << SummaryKind::loaded << true << false << false << false;
        QTest::newRow("this file's summary is taken") << SummaryKind::loaded << true << true << false << true;
    }
    void theSummaryFollowsTheContext()
    {
        QFETCH(SummaryKind, kind);
        QFETCH(bool, hasSummary);
        QFETCH(bool, sameFile);
        QFETCH(bool, oldKept);
        QFETCH(bool, newTaken);
        const AudioMaterialSummary old = summaryOf(fileF);
        loadTranscript(transcriptOf(fileF, {}, {QStringLiteral("Anna")}));
        setSummary(SummaryKind::loaded, old);
        Rebuild::refresh(*model_);
        QCOMPARE(composer().materialSummary(), std::optional(old));

        // The transcript changes while the summary state moves on.
        loadTranscript(transcriptOf(fileF, {}, {QStringLiteral("Boris")}));
        // In rows with hasSummary false this value is built but not handed over, so sameFile
        // matters only when a summary is present.
        const AudioMaterialSummary next = summaryOf(sameFile ? fileF : fileG);
        setSummary(kind, hasSummary ? std::optional(next) : std::nullopt);
        Rebuild::refresh(*model_);
        QVERIFY(composer().context());
        // The new speaker shows that the context was rebuilt in every row, including those where
        // the old summary stays.
        QCOMPARE(composer().context()->speakers, QStringList{QStringLiteral("Boris")});
        const std::optional<AudioMaterialSummary> expected = oldKept    ? std::optional(old)
                                                             : newTaken ? std::optional(next)
                                                                        : std::nullopt;
        QCOMPARE(composer().materialSummary(), expected);
    }

    // Between opening the window and its matching completion, a rebuild without a marker must
    // leave both the context and the summary as they were.
    void anOpenRefreshHoldsOrdinaryRebuilds()
    {
        loadTranscript(transcriptOf(fileF, {}, {QStringLiteral("Anna")}));
        setSummary(SummaryKind::loaded, summaryOf(fileF));
        Rebuild::refresh(*model_);
        // Held by value, so the later comparisons are made against the state from before the
        // window opened.
        const auto context = composer().context();
        const auto summary = composer().materialSummary();
        QVERIFY(summary);

        composer().openAuthoritativeRefreshWindow(5);
        loadTranscript(transcriptOf(fileF, {}, {QStringLiteral("Boris")}));
        // In an ordinary rebuild unavailable would clear the summary, so its survival below shows
        // that the window holds it back as well as the context.
        setSummary(SummaryKind::unavailable);
        Rebuild::refresh(*model_);
        QCOMPARE(composer().context(), context);
        QCOMPARE(composer().materialSummary(), summary);

        // A completion of another refresh is refused; the matching one closes the window and hands both over.
        AppLogCapture log;
        // Generation 4 does not match the open window's 5, so the window stays open and the held
        // values stand. The log capture is created just before, so it contains this one refusal.
        Rebuild::refresh(*model_, AuthoritativeRefreshMarker{4, false});
        QCOMPARE(composer().context(), context);
        QVERIFY(composer().isAuthoritativeRefreshInProgress());
        QCOMPARE(log.lines(), QStringList{"authoritative refresh completion rejected: generation mismatch"});
        // The marker's flag is false here too, and the rebuild still publishes: with a window
        // open, the matching generation is enough. Boris and the cleared summary are the changes
        // made while the window held them back.
        Rebuild::refresh(*model_, AuthoritativeRefreshMarker{5, false});
        QVERIFY(!composer().isAuthoritativeRefreshInProgress());
        QCOMPARE(composer().authoritativeRefreshGeneration(), std::nullopt);
        QCOMPARE(composer().context()->speakers, QStringList{QStringLiteral("Boris")});
        QCOMPARE(composer().materialSummary(), std::nullopt);
    }

    // With no window open there is no generation to match, so the marker's second field decides.
    // Both calls use generation 3 and the same transcript: false leaves the composer without a
    // context, true publishes one.
    void aCompletionWithoutAWindowPublishesOnlyWhenCurrent()
    {
        loadTranscript(transcriptOf(fileF, {}, {QStringLiteral("Anna")}));
        Rebuild::refresh(*model_, AuthoritativeRefreshMarker{3, false});
        QCOMPARE(composer().context(), std::nullopt);
        Rebuild::refresh(*model_, AuthoritativeRefreshMarker{3, true});
        QVERIFY(composer().context());
        QCOMPARE(composer().context()->fileID, fileF);
    }
};

TAVLIN_TEST(AppModelAudioContentStateTest)

} // namespace app_model_audio_content_state_test

#include "AppModelAudioContentStateTest.moc"
