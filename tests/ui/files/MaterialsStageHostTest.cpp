#include "ui/files/MaterialsStageHost.h"
#include "model/AppModel.h"
#include "platform/UserDefaults.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

#include "support/EventTurns.h"
#include "support/TestRegistry.h"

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
