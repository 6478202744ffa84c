#include "ui/files/MaterialsStageHost.h"
#include "model/AppModel.h"
#include "platform/UserDefaults.h"
#include "ui/files/MaterialsUnmixableSoundsReader.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

#include "support/EventTurns.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace materials_stage_host_test {

using namespace tavlin;

// The files stage bound to a real model: what the model publishes reaches the stage, and the
// stage's controls reach the model.
class MaterialsStageHostTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings{defaults, TavlinTheme::dark};
        TimelineImportOwner owner{false, nullptr};
        AudioWorkspaceRouteController route;
        AppModel model{AppModelDependencies{}};
        std::unique_ptr<MaterialsStageHost> host;
        const QUuid project = QUuid::createUuid();

        Fixture()
        {
            model.setSessionState(SessionState::projects({}));
            model.setSelectedProjectID(project);
            host = std::make_unique<MaterialsStageHost>(
                model, MaterialsStageOwners{&settings, &owner, &route, nullptr, nullptr});
        }
        MaterialsStagePresenter &presenter() { return *host->presenter(); }
    };

private Q_SLOTS:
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
        QVERIFY(read.wait());
        QCOMPARE(reader.sounds(backwardsDigest, retimed), backwards);
        QCOMPARE(read.size(), 1); // asked again, read once

        // Gone before its read ends, and replaced before its read ends.
        QVERIFY(reader.sounds(plainDigest, plain).isEmpty());
        QVERIFY(reader.sounds(std::nullopt, std::nullopt).isEmpty());
        QVERIFY(!read.wait(500));
        QVERIFY(reader.sounds(std::nullopt, std::nullopt).isEmpty());
        QVERIFY(reader.sounds(backwardsDigest, retimed).isEmpty());
        QVERIFY(reader.sounds(plainDigest, plain).isEmpty());
        QVERIFY(read.wait());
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

TAVLIN_TEST(MaterialsStageHostTest)

} // namespace materials_stage_host_test

#include "MaterialsStageHostTest.moc"
