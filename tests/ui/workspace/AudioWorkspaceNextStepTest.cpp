#include "content/AudioWorkspaceNextStepTarget.h"
#include "media/LocalMediaCollectionPresentation.h"
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace audio_workspace_next_step_test {

using namespace tavlin;

using Stage = AudioWorkspaceStage;
using Edit = std::function<void(AudioWorkspaceSnapshot &)>;

namespace {

const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid projectB{QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")};
const QUuid audioF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
const QUuid audioG{QStringLiteral("{99999999-0000-4000-8000-000000000004}")};
const QUuid storyS{QStringLiteral("{55555555-0000-4000-8000-000000000005}")};

// Project A with its cloud audio F readable, its transcript and its stories loaded.
AudioWorkspaceSnapshot readable()
{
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
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<std::optional<Stage>>("target");
        using D = ProjectMaterialsAudioReadDisposition;
        const Edit keep = [](AudioWorkspaceSnapshot &) {};

        QTest::newRow("files") << keep << Stage::files << std::optional(Stage::transcript);
        QTest::newRow("files, materials of another project")
            << Edit([](auto &s) { s.materials.projectID = projectB; }) << Stage::files
            << std::optional<Stage>();
        QTest::newRow("files, conflict") << Edit([](auto &s) {
            s.materials.audioReadDisposition = D::conflict({projectA, audioF, 1}, {projectA, audioF, 2});
        }) << Stage::files << std::optional<Stage>();
        QTest::newRow("files, pending") << Edit([](auto &s) {
            s.materials.audioReadDisposition =
                D::pending(ProjectMaterialsAudioReadIdentity{projectA, audioF, 1}, std::nullopt);
        }) << Stage::files << std::optional<Stage>();
        QTest::newRow("files, no audio file")
            << Edit([](auto &s) { s.audioFileID.reset(); }) << Stage::files << std::optional<Stage>();
        QTest::newRow("transcript") << keep << Stage::transcript << std::optional(Stage::compose);
        QTest::newRow("transcript of another file") << Edit([](auto &s) { s.transcriptFileID = audioG; })
                                                    << Stage::transcript << std::optional<Stage>();
        QTest::newRow("scripts") << keep << Stage::scripts << std::optional(Stage::export_);
        QTest::newRow("scripts, generation pending")
            << Edit([](auto &s) { s.isScenarioGenerationPending = true; }) << Stage::scripts
            << std::optional<Stage>();
        QTest::newRow("scripts, stories of another file")
            << Edit([](auto &s) { s.storiesFileID = audioG; }) << Stage::scripts << std::optional<Stage>();
        QTest::newRow("compose never") << keep << Stage::compose << std::optional<Stage>();
        QTest::newRow("export never") << keep << Stage::export_ << std::optional<Stage>();
    }

    void decidesTheTarget()
    {
        QFETCH(Edit, edit);
        QFETCH(Stage, stage);
        QFETCH(std::optional<Stage>, target);
        AudioWorkspaceSnapshot snapshot = readable();
        edit(snapshot);
        QCOMPARE(nextStepTarget(snapshot, stage), target);
    }

    void presentsOnlyThreeBars()
    {
        const TavlinWorkspaceCatalog strings = TavlinWorkspaceCatalog::englishCatalog();
        const AudioWorkspaceSnapshot snapshot = readable();
        const auto files = AudioWorkspaceNextStepPresentation::make(Stage::files, snapshot, strings);
        QVERIFY(files);
        QCOMPARE(files->target, Stage::transcript);
        QCOMPARE(files->eyebrow, strings.materialsReady);
        QCOMPARE(files->actionLabel, strings.reviewTranscript);
        QCOMPARE(AudioWorkspaceNextStepPresentation::make(Stage::scripts, snapshot, strings)->actionLabel,
                 strings.openMontage);
        QVERIFY(!AudioWorkspaceNextStepPresentation::make(Stage::compose, snapshot, strings));
        QVERIFY(!AudioWorkspaceNextStepPresentation::make(Stage::export_, snapshot, strings));
    }

    void navigatesBetweenStages()
    {
        const TavlinWorkspaceCatalog strings = TavlinWorkspaceCatalog::englishCatalog();
        AudioWorkspaceSnapshot empty;
        const AudioWorkspaceStageNavigation files = stageNavigation(Stage::files, empty, strings);
        QCOMPARE(files.previous, std::nullopt);
        QCOMPARE(files.next, std::optional(Stage::transcript));
        QVERIFY(files.prerequisiteText);
        QCOMPARE(*files.prerequisiteText, strings.selectProjectPrerequisite);

        const AudioWorkspaceStageNavigation last = stageNavigation(Stage::export_, empty, strings);
        QCOMPARE(last.previous, std::optional(Stage::scripts));
        QCOMPARE(last.next, std::nullopt);
        QCOMPARE(last.prerequisiteText, std::nullopt);
    }

    void splitsFoundAndMissingMedia()
    {
        const auto reference = [](QString name, LocalMediaAvailability state) {
            return LocalMediaReference{TimelineAssetID{QStringLiteral("asset://") + name}, name, state};
        };
        const LocalMediaReference missing1 =
            reference(QStringLiteral("a"), LocalMediaAvailability::recursiveMissing);
        const LocalMediaReference found = reference(QStringLiteral("b"), LocalMediaAvailability::available);
        const LocalMediaReference missing2 =
            reference(QStringLiteral("c"), LocalMediaAvailability::needsRelink);
        const LocalMediaCollectionPresentation split = partitionByFlag({missing1, found, missing2});
        QCOMPARE(split.resolved, QList<LocalMediaReference>{found});
        QCOMPARE(split.unresolved, (QList<LocalMediaReference>{missing1, missing2}));
    }
};

TAVLIN_TEST(AudioWorkspaceNextStepTest)

} // namespace audio_workspace_next_step_test

#include "AudioWorkspaceNextStepTest.moc"
