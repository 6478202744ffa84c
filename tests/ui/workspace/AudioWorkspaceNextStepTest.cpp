/*
 * Checks how the workspace's next-step bar is derived from a snapshot: which stage it leads to,
 * which texts it shows and whether its button is enabled. Most cases start from the readable()
 * snapshot, apply one small edit and compare the result of a free function such as
 * nextStepTarget() or nextStepBarContent(). The edits travel through the Qt Test tables as
 * std::function values, so a row states just its difference from the ready state. Two further
 * tests cover the previous and next links between stages and the split of media references into
 * found and missing ones.
 */
#include "content/AudioWorkspaceNextStepTarget.h"
#include "media/LocalMediaCollectionPresentation.h"
#include "ui/workspace/AudioWorkspaceNextStepBar.h"
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace audio_workspace_next_step_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Stage = AudioWorkspaceStage;
using Edit = std::function<void(AudioWorkspaceSnapshot &)>;

namespace {

// Fixed ids with easily recognised first digits, so a failed comparison shows which one was
// involved. The A and B projects and the F and G files exist to be mismatched on purpose.
const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid projectB{QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")};
const QUuid audioF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
const QUuid audioG{QStringLiteral("{99999999-0000-4000-8000-000000000004}")};
const QUuid storyS{QStringLiteral("{55555555-0000-4000-8000-000000000005}")};

// Project A with its cloud audio F readable, its transcript and its stories loaded.
AudioWorkspaceSnapshot readable()
{
    // The same audio id goes into the audio, transcript and stories fields because the stage rules
    // compare them; a row breaks one match at a time. No story is selected and no timeline XML is
    // set, so tests that need them add them.
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = projectA;
    s.audioFileID = audioF;
    s.transcriptFileID = audioF;
    s.storiesFileID = audioF;
    s.loadedStoryIDs = {storyS};
    s.materials.projectID = projectA;
    s.materials.audioReadDisposition =
        ProjectMaterialsAudioReadDisposition::cloudCurrent({projectA, audioF, 7});
    return s;
}

} // namespace

class AudioWorkspaceNextStepTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decidesTheTarget_data()
    {
        // An Edit column lets a row carry code. QFETCH copies the function out by its exact type,
        // so the lambdas in the rows are wrapped in Edit before being streamed.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<std::optional<Stage>>("target");
        using D = ProjectMaterialsAudioReadDisposition;
        // Leaves the snapshot as readable() built it, for rows where the stage alone decides the
        // outcome.
        const Edit keep = [](AudioWorkspaceSnapshot &) {};

        // Wrapped in std::optional because the value streamed into a row must have exactly the
        // column's type; a bare Stage would not match.
        QTest::newRow("files") << keep << Stage::files << std::optional(Stage::transcript);
        // The audio is still readable in itself, but its materials belong to project B while A is
        // selected, so no step is offered.
        QTest::newRow("files, materials of another project")
            << Edit([](auto &s) { s.materials.projectID = projectB; }) << Stage::files
            << std::optional<Stage>();
        // Two competing identities that differ in their last number, 1 and 2, leave no single
        // current audio to move on with.
        QTest::newRow("files, conflict") << Edit([](auto &s) {
            s.materials.audioReadDisposition = D::conflict({projectA, audioF, 1}, {projectA, audioF, 2});
        }) << Stage::files << std::optional<Stage>();
        QTest::newRow("files, pending") << Edit([](auto &s) {
            s.materials.audioReadDisposition =
                D::pending(ProjectMaterialsAudioReadIdentity{projectA, audioF, 1}, std::nullopt);
        }) << Stage::files << std::optional<Stage>();
        // The materials still report a current cloud audio here; without the snapshot's own audio
        // file id that is not enough.
        QTest::newRow("files, no audio file")
            << Edit([](auto &s) { s.audioFileID.reset(); }) << Stage::files << std::optional<Stage>();
        QTest::newRow("transcript") << keep << Stage::transcript << std::optional(Stage::compose);
        // A transcript is loaded, but for audio G while the workspace shows F, so it does not open
        // the next stage.
        QTest::newRow("transcript of another file") << Edit([](auto &s) { s.transcriptFileID = audioG; })
                                                    << Stage::transcript << std::optional<Stage>();
        QTest::newRow("scripts") << keep << Stage::scripts << std::optional(Stage::export_);
        // A running generation blocks the step even though a story list is already loaded.
        QTest::newRow("scripts, generation pending")
            << Edit([](auto &s) { s.isScenarioGenerationPending = true; }) << Stage::scripts
            << std::optional<Stage>();
        QTest::newRow("scripts, stories of another file")
            << Edit([](auto &s) { s.storiesFileID = audioG; }) << Stage::scripts << std::optional<Stage>();
        // These two stages get no target even from a fully readable snapshot, unlike the three
        // stages above.
        QTest::newRow("compose never") << keep << Stage::compose << std::optional<Stage>();
        QTest::newRow("export never") << keep << Stage::export_ << std::optional<Stage>();
    }

    void decidesTheTarget()
    {
        QFETCH(Edit, edit);
        QFETCH(Stage, stage);
        QFETCH(std::optional<Stage>, target);
        AudioWorkspaceSnapshot snapshot = readable();
        // Each row edits its own new snapshot, so no change leaks from one row into the next.
        edit(snapshot);
        QCOMPARE(nextStepTarget(snapshot, stage), target);
    }

    void presentsOnlyThreeBars()
    {
        const TavlinWorkspaceCatalog strings = TavlinWorkspaceCatalog::englishCatalog();
        AudioWorkspaceSnapshot snapshot = readable();
        // With the cloud's own XML set, the files bar uses its "materials ready" text; without it
        // the same stage shows the transcript-ready text checked further down.
        snapshot.canonicalXMLProjectID = projectA;
        snapshot.canonicalXMLFileID = audioG;
        snapshot.canonicalXMLContextID = storyS;
        const auto files = AudioWorkspaceNextStepPresentation::make(Stage::files, snapshot, strings);
        // Stops the test before the result is dereferenced, because QVERIFY returns from the slot
        // on failure.
        QVERIFY(files);
        QCOMPARE(files->target, Stage::transcript);
        QCOMPARE(files->eyebrow, strings.materialsReady);
        QCOMPARE(files->actionLabel, strings.reviewTranscript);
        // Selecting a listed story of the current audio is what makes the scripts stage produce a
        // summary, so both fields are set before the result is dereferenced below.
        snapshot.selectedStoryFileID = audioF;
        snapshot.selectedStoryID = storyS;
        QCOMPARE(AudioWorkspaceNextStepPresentation::make(Stage::scripts, snapshot, strings)->actionLabel,
                 strings.openMontage);
        QVERIFY(!AudioWorkspaceNextStepPresentation::make(Stage::compose, snapshot, strings));
        QVERIFY(!AudioWorkspaceNextStepPresentation::make(Stage::export_, snapshot, strings));
    }

    // The files stage calls the materials ready only once the timeline XML is the cloud's too;
    // before that it says that the transcript is ready and the XML still to be uploaded.
    void theMaterialsBarWaitsForTheCloudXML_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("text");
        const QString ready = u"MATERIALS READY"_s;
        const QString readyText =
            u"Review the transcript and speaker names to build a more accurate story."_s;
        const QString pending = u"TRANSCRIPT READY"_s;
        const QString pendingText = u"The timeline XML is not in the cloud yet: upload it to finish the "
                                    u"materials. The transcript can be reviewed now."_s;
        // Copies the snapshot's generation instead of writing a number, so the upload matches the
        // current timeline at the moment this runs. Rows that need a mismatch change a field
        // afterwards.
        const auto uploaded = [](AudioWorkspaceSnapshot &s) {
            s.projectXMLProjectID = projectA;
            s.projectXMLTimelineGeneration = s.timelineGeneration;
            s.projectXMLFileID = audioG;
        };
        QTest::newRow("no XML in the cloud") << Edit([](auto &) {}) << pending << pendingText;
        QTest::newRow("uploaded for this timeline") << Edit(uploaded) << ready << readyText;
        // The order matters: the timeline moves to 3, the helper then records 3 as well, and the
        // last line sets the upload back to 2. The XML of generation 2 does not count for timeline
        // 3, so the bar stays pending.
        QTest::newRow("uploaded for an earlier timeline") << Edit([uploaded](auto &s) {
            s.timelineGeneration = 3;
            uploaded(s);
            s.projectXMLTimelineGeneration = 2;
        }) << pending << pendingText;
        // File and generation still match; the project id alone is enough to disqualify the
        // upload.
        QTest::newRow("uploaded for another project") << Edit([uploaded](auto &s) {
            uploaded(s);
            s.projectXMLProjectID = projectB;
        }) << pending << pendingText;
        // The canonical XML fields satisfy the bar by themselves, with no upload recorded in the
        // projectXML fields.
        QTest::newRow("the cloud's own XML") << Edit([](auto &s) {
            s.canonicalXMLProjectID = projectA;
            s.canonicalXMLFileID = audioG;
            s.canonicalXMLContextID = storyS;
        }) << ready << readyText;
    }

    void theMaterialsBarWaitsForTheCloudXML()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, headline);
        QFETCH(QString, text);
        AudioWorkspaceSnapshot snapshot = readable();
        edit(snapshot);
        // The presentation function is passed in, so the bar is built from the real summary texts
        // and not from a substitute.
        const AudioWorkspaceNextStepBarContent bar =
            nextStepBarContent(Stage::files, snapshot, TavlinWorkspaceCatalog::englishCatalog(),
                               &AudioWorkspaceNextStepPresentation::make);
        QVERIFY(bar.hasSummary);
        QCOMPARE(bar.eyebrow, headline);
        QCOMPARE(bar.description, text);
        // The button text is the same in both states, because the transcript can be reviewed
        // before the XML is uploaded.
        QCOMPARE(bar.actionTitle, u"Review transcript"_s);
        const AudioWorkspaceNextStepBarContent russian =
            nextStepBarContent(Stage::files, snapshot, TavlinWorkspaceCatalog::russianCatalog(),
                               &AudioWorkspaceNextStepPresentation::make);
        // The Russian headline is chosen from the English one, so this also checks that both
        // languages pick the same state for one snapshot.
        QCOMPARE(russian.eyebrow,
                 headline == u"MATERIALS READY"_s ? u"МАТЕРИАЛЫ ГОТОВЫ"_s : u"РАЗБОР ГОТОВ"_s);
    }

    // The versions stage's bar with versions loaded: their summary once one is selected (the export
    // stage's reason goes to the call to action's help), the stage's own line with what is missing
    // while none is selected, a generation runs or none is listed.
    void theVersionsBarWithVersionsLoaded_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("help");
        const QString ready = u"SCRIPT READY"_s;
        const QString readyText =
            u"Review the selected version and prepare it for Premiere Pro, DaVinci Resolve, or Final Cut Pro."_s;
        const QString chooseFirst = u"Select a script and an available editor target first."_s;
        // Selects the listed story together with the audio it belongs to; the rows below break
        // either half of that pair.
        const auto selected = [](AudioWorkspaceSnapshot &s) {
            s.selectedStoryFileID = audioF;
            s.selectedStoryID = storyS;
        };
        // The blocked reason doubles as the button's help, which is why the same sentence is
        // expected twice.
        QTest::newRow("none selected")
            << Edit([](auto &) {}) << u"VERSIONS"_s << chooseFirst << u"Send to Edit"_s << chooseFirst;
        // The capitals differ on purpose in the expected values: a summary's button reads "Send to
        // edit", the stage's own line "Send to Edit". The missing editor does not hide the
        // summary, it just shows up in the help.
        QTest::newRow("one selected, no editor chosen")
            << Edit(selected) << ready << readyText << u"Send to edit"_s << chooseFirst;
        // The selection is kept but its id is not in the list any more, so the bar behaves as if
        // nothing were selected.
        QTest::newRow("the selected one no longer listed") << Edit([selected](auto &s) {
            selected(s);
            s.loadedStoryIDs = {QUuid(u"{66666666-0000-4000-8000-000000000006}"_s)};
        }) << u"VERSIONS"_s << chooseFirst << u"Send to Edit"_s
                                                           << chooseFirst;
        QTest::newRow("one selected, of another file") << Edit([selected](auto &s) {
            selected(s);
            s.selectedStoryFileID = audioG;
        }) << u"VERSIONS"_s << chooseFirst << u"Send to Edit"_s
                                                       << chooseFirst;
        // With an uploaded XML of this timeline, a selected story and an editor whose capability
        // is for that same editor, nothing is missing, and the help changes from the reason to the
        // plain action name.
        QTest::newRow("one selected, its editor deliverable") << Edit([](auto &s) {
            s.projectXMLProjectID = projectA;
            s.projectXMLTimelineGeneration = s.timelineGeneration;
            s.projectXMLFileID = audioG;
            s.selectedStoryFileID = audioF;
            s.selectedStoryID = storyS;
            s.selectedExportTarget = s.exportCapabilityTarget = TimelineDeliveryTarget::premiere;
        }) << ready << readyText << u"Send to edit"_s << u"Send to Edit"_s;
        // Nothing is selected here either, so the row shows that a running generation keeps the
        // stage's own line.
        QTest::newRow("generation running")
            << Edit([](auto &s) { s.isScenarioGenerationPending = true; }) << u"VERSIONS"_s << chooseFirst
            << u"Send to Edit"_s << chooseFirst;
        QTest::newRow("none listed") << Edit([](auto &s) { s.loadedStoryIDs.clear(); }) << u"VERSIONS"_s
                                     << chooseFirst << u"Send to Edit"_s << chooseFirst;
    }

    void theVersionsBarWithVersionsLoaded()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, headline);
        QFETCH(QString, text);
        QFETCH(QString, action);
        QFETCH(QString, help);
        AudioWorkspaceSnapshot snapshot = readable();
        edit(snapshot);
        const AudioWorkspaceNextStepBarContent bar =
            nextStepBarContent(Stage::scripts, snapshot, TavlinWorkspaceCatalog::englishCatalog(),
                               &AudioWorkspaceNextStepPresentation::make);
        // A bar fills one of two pairs of fields, depending on hasSummary. Choosing the pair here
        // lets one table cover both forms.
        QCOMPARE(bar.hasSummary ? bar.eyebrow : bar.stageLabel, headline);
        QCOMPARE(bar.hasSummary ? bar.description : bar.blockedReason, text);
        QCOMPARE(bar.actionTitle, action);
        QCOMPARE(bar.actionHelp, help);
        // A summary leads on to the export stage, where the editor is chosen; the stage's own line
        // beside the button says it leads nowhere yet.
        QCOMPARE(bar.isActionEnabled, bar.hasSummary);
    }

    void navigatesBetweenStages()
    {
        const TavlinWorkspaceCatalog strings = TavlinWorkspaceCatalog::englishCatalog();
        // No project is selected in a default snapshot, so the prerequisite text has to ask for
        // one.
        AudioWorkspaceSnapshot empty;
        const AudioWorkspaceStageNavigation files = stageNavigation(Stage::files, empty, strings);
        QCOMPARE(files.previous, std::nullopt);
        // The next stage is still named although it cannot be entered yet; the prerequisite text
        // carries the obstacle.
        QCOMPARE(files.next, std::optional(Stage::transcript));
        QVERIFY(files.prerequisiteText);
        QCOMPARE(*files.prerequisiteText, strings.selectProjectPrerequisite);

        const AudioWorkspaceStageNavigation last = stageNavigation(Stage::export_, empty, strings);
        // The last stage has nothing after it, so no prerequisite is given even though no project
        // is selected.
        QCOMPARE(last.previous, std::optional(Stage::scripts));
        QCOMPARE(last.next, std::nullopt);
        QCOMPARE(last.prerequisiteText, std::nullopt);
    }

    void splitsFoundAndMissingMedia()
    {
        // Derives the asset id from the name, so the three references differ in id, name and
        // state.
        const auto reference = [](QString name, LocalMediaAvailability state) {
            return LocalMediaReference{TimelineAssetID{QStringLiteral("asset://") + name}, name, state};
        };
        const LocalMediaReference missing1 =
            reference(QStringLiteral("a"), LocalMediaAvailability::recursiveMissing);
        const LocalMediaReference found = reference(QStringLiteral("b"), LocalMediaAvailability::available);
        const LocalMediaReference missing2 =
            reference(QStringLiteral("c"), LocalMediaAvailability::needsRelink);
        // The found item sits between the two missing ones, so the result also shows that missing1
        // stays ahead of missing2 after the split.
        const LocalMediaCollectionPresentation split = partitionByFlag({missing1, found, missing2});
        QCOMPARE(split.resolved, QList<LocalMediaReference>{found});
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // argument.
        QCOMPARE(split.unresolved, (QList<LocalMediaReference>{missing1, missing2}));
    }
};

TAVLIN_TEST(AudioWorkspaceNextStepTest)

} // namespace audio_workspace_next_step_test

#include "AudioWorkspaceNextStepTest.moc"
