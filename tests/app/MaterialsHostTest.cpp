#include "ui/files/MaterialsHost.h"
#include "app/AppModelMaterialsSeam.h"
#include "model/AppModel.h"
#include "platform/UserDefaults.h"
#include "ui/files/FakeMaterialsSeam.h"
#include "ui/files/MaterialsUnmixableSoundsReader.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/StageWindow.h"
#include "ui/workspace/TimelineImportOwner.h"

#include "support/EventTurns.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace materials_host_test {

using namespace tavlin;

// The files stage bound to its seam: over a fake, how the host reads and forwards; over the real
// model, that what the model publishes reaches the stage and the stage's controls reach the model.
class MaterialsHostTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings{defaults, TavlinTheme::dark};
        TimelineImportOwner owner{false, nullptr};
        AudioWorkspaceRouteController route;
        AppModel model{AppModelDependencies{}};
        AppModelMaterialsSeam seam{&model};
        std::unique_ptr<MaterialsHost> host;
        const QUuid project = QUuid::createUuid();

        Fixture()
        {
            model.setSessionState(SessionState::projects({}));
            model.setSelectedProjectID(project);
            host = std::make_unique<MaterialsHost>(
                seam, seam, MaterialsStageOwners{&settings, &owner, &route, nullptr, nullptr});
        }
        MaterialsStagePresenter &presenter() { return *host->presenter(); }
    };

    // The stage over a fake seam, in a project with a loaded timeline.
    struct FakeFixture
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings{defaults, TavlinTheme::light};
        TimelineImportOwner owner{false, nullptr};
        AudioWorkspaceRouteController route;
        std::unique_ptr<test::FakeMaterialsSeam> seam = std::make_unique<test::FakeMaterialsSeam>();
        std::unique_ptr<MaterialsHost> host;
        const QUuid project = QUuid::createUuid();

        FakeFixture()
        {
            seam->value.selectedProjectID = project;
            seam->value.sessionShowsProjects = true;
            host = std::make_unique<MaterialsHost>(
                *seam, *seam, MaterialsStageOwners{&settings, &owner, &route, nullptr, nullptr});
        }
        MaterialsStagePresenter &presenter() { return *host->presenter(); }
    };

private Q_SLOTS:
    // However often the seam publishes in a turn, the host reads it once, at the turn's end, and
    // lays the audio identity over what it read.
    void readsItsSeamOncePerTurn()
    {
        FakeFixture f;
        QCOMPARE(f.presenter().state().selectedProjectID, std::optional(f.project));
        // A window that names the identity, asked on each read.
        struct IdentityWindow final : StageWindow
        {
            const test::FakeMaterialsSeam *seam;
            mutable QList<std::optional<QUuid>> reads;
            std::optional<MaterialsAudioArtifactIdentity> materialsArtifactIdentity() const override
            {
                reads.append(seam->value.selectedProjectID);
                return MaterialsAudioArtifactIdentity{};
            }
        } window;
        window.seam = f.seam.get();
        const QList<std::optional<QUuid>> &identityReads = window.reads;
        f.host = std::make_unique<MaterialsHost>(
            *f.seam, *f.seam,
            MaterialsStageOwners{&f.settings, &f.owner, &f.route, nullptr, nullptr, &window});
        const int reads = f.seam->reads;

        const QUuid other = QUuid::createUuid();
        f.seam->value.selectedProjectID = other;
        f.seam->publish();
        f.seam->publish();
        f.seam->publish();
        QCOMPARE(f.seam->reads, reads);
        QCOMPARE(f.presenter().state().selectedProjectID, std::optional(f.project));
        test::finishTurn();
        QCOMPARE(f.seam->reads, reads + 1);
        QCOMPARE(f.presenter().state().selectedProjectID, std::optional(other));
        QCOMPARE(identityReads, (QList<std::optional<QUuid>>{f.project, other}));
    }

    // Retired when its stage leaves the screen, the host reads nothing more; the next host reads the
    // seam afresh and opens what the user had opened.
    void aRetiredHostReadsNothingAndTheNextTakesUpItsState()
    {
        FakeFixture f;
        f.presenter().toggleMaterialsDetails();
        f.presenter().toggleMaterialsAudioPreview();
        f.host->retire();
        const int reads = f.seam->reads;
        const QUuid other = QUuid::createUuid();
        f.seam->value.selectedProjectID = other;
        f.seam->publish();
        f.host->requestEvaluation();
        test::finishTurn();
        f.host->evaluate();
        QCOMPARE(f.seam->reads, reads);
        QCOMPARE(f.presenter().state().selectedProjectID, std::optional(f.project));
        const MaterialsStageViewState left = f.host->viewState();
        QCOMPARE(left, (MaterialsStageViewState{true, true}));

        MaterialsHost next(*f.seam, *f.seam,
                           MaterialsStageOwners{&f.settings, &f.owner, &f.route, nullptr, nullptr});
        QCOMPARE(next.presenter()->state().selectedProjectID, std::optional(other));
        QCOMPARE(next.viewState(), MaterialsStageViewState{});
        next.restoreViewState(left);
        QVERIFY(next.presenter()->isMaterialsDetailsExpanded());
        QVERIFY(next.presenter()->isMaterialsAudioPreviewExpanded());
    }

    // The controls reach the seam's actions while it is there, and nothing once it is gone.
    void controlsReachTheSeamWhileItIsThere()
    {
        FakeFixture f;
        f.presenter().selectUploadLanguage(3);
        f.presenter().selectUploadLanguage(0);
        QVERIFY(!f.presenter().handleTimelineDrop({QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov"))}));
        QCOMPARE(f.seam->calls.first(), QStringLiteral("language:%1").arg(int(AudioUploadLanguage::en)));
        QCOMPARE(f.seam->calls.at(1), QStringLiteral("language:none"));
        QCOMPARE(f.seam->calls.at(2), QStringLiteral("reject"));
        QCOMPARE(f.seam->calls.size(), 3);

        f.seam.reset();
        f.presenter().selectUploadLanguage(3);
        QVERIFY(!f.presenter().handleTimelineDrop({QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov"))}));
        f.host->evaluate();
        QCOMPARE(f.presenter().state().selectedProjectID, std::optional(f.project));
    }

    void followsTheModel()
    {
        Fixture f;
        QCOMPARE(f.presenter().state().selectedProjectID, std::optional(f.project));
        QCOMPARE(f.presenter().sectionName(), QStringLiteral("empty"));
        QVERIFY(f.presenter().canStartTimelineImport());

        // A refused drop reaches the model, which shows the unsupported-timeline card.
        QVERIFY(!f.presenter().handleTimelineDrop({QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov"))}));
        QCOMPARE(f.model.timelineState().kind, TimelinePreviewState::Kind::invalidFile);
        QVERIFY(!f.model.timelineState().text.isEmpty());
        test::finishTurn();
        QCOMPARE(f.presenter().sectionName(), QStringLiteral("error"));

        // The language picker writes the model's choice, and the picker follows it.
        f.presenter().selectUploadLanguage(3);
        QCOMPARE(f.model.selectedAudioUploadLanguage(), std::optional(AudioUploadLanguage::en));
        test::finishTurn();
        QCOMPARE(f.presenter().languageIndex(), 3);
        f.presenter().selectUploadLanguage(0);
        QCOMPARE(f.model.selectedAudioUploadLanguage(), std::nullopt);
    }

    // The clips the mix leaves out are read once per prepared timeline, off the main thread: a
    // timeline that goes away, or is replaced before its read ends, leaves nothing of its read behind.
    void readsWhatTheMixLeavesOutOncePerTimeline()
    {
        QFile file(test::fixturePath(QStringLiteral("timelines/structures/retime.fcpxml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray retimed = file.readAll();
        const QByteArray plain =
            retimed.left(retimed.indexOf("<spine>") + 7) + retimed.mid(retimed.indexOf("</spine>"));
        const QString backwardsDigest = QStringLiteral("a1"), plainDigest = QStringLiteral("b2");
        const QList<UnmixableSound> backwards{
            {QStringLiteral("Backwards"), UnmixableSoundReason::playsBackwards}};

        MaterialsUnmixableSoundsReader reader;
        QSignalSpy read(&reader, &MaterialsUnmixableSoundsReader::read);
        QVERIFY(reader.sounds(backwardsDigest, retimed).isEmpty());
        QVERIFY(read.wait(tavlin::test::scaledMs(5000)));
        QCOMPARE(reader.sounds(backwardsDigest, retimed), backwards);
        QCOMPARE(read.size(), 1); // asked again, read once

        // Gone before its read ends, and replaced before its read ends.
        QVERIFY(reader.sounds(plainDigest, plain).isEmpty());
        QVERIFY(reader.sounds(std::nullopt, std::nullopt).isEmpty());
        QVERIFY(!read.wait(500));
        QVERIFY(reader.sounds(std::nullopt, std::nullopt).isEmpty());
        QVERIFY(reader.sounds(backwardsDigest, retimed).isEmpty());
        QVERIFY(reader.sounds(plainDigest, plain).isEmpty());
        QVERIFY(read.wait(tavlin::test::scaledMs(5000)));
        QVERIFY(reader.sounds(plainDigest, plain).isEmpty());
        QVERIFY(!read.wait(500));
    }

    void stopsTheMediaSearch()
    {
        Fixture f;
        const AppModel::Generation generation = f.model.localMediaSearchGeneration();
        f.model.stopLocalMediaSearch();
        QCOMPARE(f.model.localMediaSearchState().kind, LocalMediaSearchState::Kind::cancelled);
        QCOMPARE(f.model.localMediaSearchGeneration(), generation + 1);
        QCOMPARE(f.model.localMediaMessage(), std::optional(QStringLiteral("Media folder search stopped.")));
        test::finishTurn();
        QCOMPARE(f.presenter().state().localMediaSearchState.kind, LocalMediaSearchState::Kind::cancelled);
    }
};

TAVLIN_TEST(MaterialsHostTest)

} // namespace materials_host_test

#include "MaterialsHostTest.moc"
