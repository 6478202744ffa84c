/*
 * Checks the value semantics of the timeline states that AppModel publishes, then their
 * replacement in a live model. The first two tests need no model: they build preview states and
 * XML receipts that differ in one part and expect the comparison to notice it. The last test
 * builds a model over fake services and follows a persistence failure from one selected project to
 * the next, through the setter, the two getters and the changed signal.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace app_model_attachment_state_test {

using namespace tavlin;
using namespace tavlin::test;

// The published values that every timeline flow writes: their equality and replacement.
class AppModelAttachmentStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewStatesCompareCaseAndPayload()
    {
        TimelinePreview preview;
        preview.response.dialect = QStringLiteral("fcpxml");
        preview.locatorByAssetID.insert(QStringLiteral("asset-1"), QStringLiteral("/a.mov"));
        // A copy with one entry rewritten: both previews share the dialect and the key asset-1, so
        // only the locator, /a.mov against /b.mov, can make the loaded states unequal.
        TimelinePreview relocated = preview;
        relocated.locatorByAssetID.insert(QStringLiteral("asset-1"), QStringLiteral("/b.mov"));

        QVERIFY(TimelinePreviewState::loaded(preview) == TimelinePreviewState::loaded(preview));
        QVERIFY(TimelinePreviewState::loaded(preview) != TimelinePreviewState::loaded(relocated));
        // Both sides carry the same text x, so the case alone has to separate them; the loading
        // pair below is the reverse, one case with two file names.
        QVERIFY(TimelinePreviewState::invalidFile(QStringLiteral("x")) !=
                TimelinePreviewState::server(QStringLiteral("x")));
        QVERIFY(TimelinePreviewState::loading(QStringLiteral("a.xml")) !=
                TimelinePreviewState::loading(QStringLiteral("b.xml")));
        QVERIFY(TimelinePreviewState::plain(TimelinePreviewState::Kind::timedOut) !=
                TimelinePreviewState::plain(TimelinePreviewState::Kind::offline));
        QCOMPARE(TimelinePreviewState::plain(TimelinePreviewState::Kind::idle), TimelinePreviewState::idle());
    }

    void receiptsDifferingOnlyInProvenanceDiffer()
    {
        const QUuid project = QUuid::createUuid();
        const LocalTimelineXMLReceipt selected{project, QStringLiteral("cut.fcpxml"), 42,
                                               LocalTimelineXMLReceipt::Provenance::selected};
        LocalTimelineXMLReceipt restored = selected;
        // Project, file name and the number 42 stay equal, which leaves provenance as the sole
        // difference that the comparison can see.
        restored.provenance = LocalTimelineXMLReceipt::Provenance::restored;
        QVERIFY(selected != restored);
    }

    void aPersistenceFailureIsReplacedByTheNextProjectsWrite()
    {
        AppModel model(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        model.setSelectedProjectID(a);
        model.setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::snapshotSaveFailed, a,
                                               std::nullopt);
        QCOMPARE(model.localTimelineRestorationState(),
                 LocalTimelineRestorationState::persistenceFailed(
                     a, LocalTimelinePersistenceFailure::snapshotSaveFailed));

        // Not the selected project: nothing changes.
        model.setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::evidenceCorrupt, b,
                                               std::nullopt);
        QCOMPARE(model.localTimelinePersistenceFailure(),
                 std::optional(LocalTimelinePersistenceFailure::snapshotSaveFailed));

        // Assigns the field directly instead of calling setSelectedProjectID, so none of that
        // setter's code runs and the failure of a is still in place when the write for b arrives.
        AppModelTestAccess::projects(model).selectedProjectID = b;
        // Created after the switch, so the count covers only the write that follows. The check
        // asks for at least one signal, not an exact number.
        QSignalSpy changed(&model, &AppModel::changed);
        model.setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::evidenceCorrupt, b,
                                               std::nullopt);
        QVERIFY(changed.count() > 0);
        QCOMPARE(model.localTimelineRestorationState(),
                 LocalTimelineRestorationState::persistenceFailed(
                     b, LocalTimelinePersistenceFailure::evidenceCorrupt));
        QCOMPARE(model.localTimelinePersistenceFailure(),
                 std::optional(LocalTimelinePersistenceFailure::evidenceCorrupt));
        // The same failure under the other project must compare unequal, which proves that the
        // project ID is part of the state.
        QVERIFY(model.localTimelineRestorationState() !=
                LocalTimelineRestorationState::persistenceFailed(
                    a, LocalTimelinePersistenceFailure::evidenceCorrupt));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the .moc include at the end has to stay: it
// brings in the meta-object code through which QTest finds the slots.
TAVLIN_TEST(AppModelAttachmentStateTest)

} // namespace app_model_attachment_state_test

#include "AppModelAttachmentStateTest.moc"
