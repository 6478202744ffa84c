/*
 * Runs materials publication against small committed states and checks what comes back, what
 * reaches the log and what happens to the transaction slot. The caller holds both the committed
 * state and the slot, an optional that the calls fill and empty. With an empty slot, an edit is
 * normalised, checked and returned as a commit at once. With an open transaction the edit only
 * changes that transaction's draft, and the invariant check waits until the owner commits.
 * Ownership is the pair of project and hydration generation given when the transaction was opened.
 */
#include "model/ProjectMaterialsPublication.h"

#include "MaterialsFixtures.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace project_materials_publication_test {

using namespace tavlin;
using namespace tavlin::test;

namespace Publication = tavlin::ProjectMaterialsPublication;

namespace {

// The 7 differs from the generation 4 that the owner tests below open with. The owner's commit
// still succeeds in this context, so the two numbers need not agree.
const MaterialsPublicationContext selectedA{projectA, 7};

// Leaves processing pending with no processing project. Without cloud audio this is reported as
// processingOwnerSplit; with resolved audio or ready hydration the same edit would be reported as
// cloudAudioProcessingOwnerMissing, so the log text expected below depends on the rest of the
// draft.
void breaksOwnerSplit(ProjectMaterialsState::Draft &draft)
{
    draft.processing = AudioProcessingState::pending();
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once per row,
// where QFETCH reads the columns by name and type. Q_OBJECT in a .cpp file is why the .moc file is
// included at the end, outside the namespace.
class ProjectMaterialsPublicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCheckedDraftIsCommittedWithItsDisposition()
    {
        std::optional<PendingProjectMaterialsTransaction> transaction;
        AppLogCapture log;
        const auto commit =
            Publication::publish(ProjectMaterialsState::empty(), transaction, selectedA, [](auto &d) {
                d.cloudHydration = AudioCloudHydrationState::syncing();
                d.xmlStorageSHA256 = QString(64, u'c'); // normalised away: xml is idle
            });
        QVERIFY(commit);
        QCOMPARE(commit->materials.cloudHydration, AudioCloudHydrationState::syncing());
        QVERIFY(!commit->materials.xmlStorageSHA256);
        // The edit does not set the disposition. It is derived during publication: syncing
        // hydration becomes a terminal syncing disposition.
        QCOMPARE(commit->materials.audioReadDisposition,
                 ProjectMaterialsAudioReadDisposition::terminal(
                     ProjectMaterialsAudioReadTerminal::of(ProjectMaterialsAudioReadTerminal::Kind::syncing),
                     std::nullopt));
        QVERIFY(log.lines().isEmpty());
    }

    void aRejectedPublicationChangesNothingAndLogsOnce()
    {
        ProjectMaterialsState committed = ProjectMaterialsState::empty();
        // A non-default upload makes a leak visible: if the rejected edit reached the committed
        // state, uploading would have become idle.
        committed.upload = AudioUploadState::uploading();
        std::optional<PendingProjectMaterialsTransaction> transaction;
        AppLogCapture log;
        const auto commit = Publication::publish(committed, transaction, selectedA, [](auto &d) {
            d.upload = AudioUploadState::idle();
            d.revision = ProjectMaterialsRevision{projectA, 1};
            // Audio of projectB beside a revision of projectA is the one conflict here; the upload
            // edit is harmless by itself but is rejected along with it.
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectB, fileF, 1, 7};
        });
        QVERIFY(!commit);
        QVERIFY(!transaction);
        QCOMPARE(committed.upload, AudioUploadState::uploading());
        // Comparing the whole list proves that exactly one line is logged, ending in the name of
        // the violation.
        QCOMPARE(log.lines(),
                 QStringList(QStringLiteral(
                     "materials publication rejected by project invariant: revisionAudioProjectMismatch")));
    }

    // Rows are edits to the committed state built in the test body: revision 1 of projectA, idle
    // xml, and generation disabled by the resultWriteCapability blocker. A new revision resets
    // both export state and the portable XML session, while a new xml identity resets only the
    // session.
    void commitReportsTheResetsItCauses_data()
    {
        QTest::addColumn<DraftEdit>("edit");
        QTest::addColumn<bool>("exportState");
        QTest::addColumn<bool>("generatorRecheck");
        QTest::addColumn<bool>("portableXML");

        using Availability = ScenarioGenerationAvailabilityState;
        QTest::newRow("nothing changed") << DraftEdit([](auto &) {}) << false << false << false;
        QTest::newRow("revision") << DraftEdit([](auto &d) {
            d.revision = ProjectMaterialsRevision{projectA, 2};
        }) << true << false << true;
        QTest::newRow("xml identity") << DraftEdit([](auto &d) {
            // The xml belongs to projectA like the committed revision; another project would be
            // rejected and leave no commit to inspect.
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, fileG, std::nullopt);
        }) << false << false << true;
        QTest::newRow("availability now available") << DraftEdit([](auto &d) {
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        }) << false << true << false;
        // A changed availability is not enough for a recheck reset. Loading and missing audio
        // selects both differ from the committed blocker yet reset nothing; becoming available or
        // meeting a different blocker does.
        QTest::newRow("availability loading") << DraftEdit([](auto &d) {
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::loading);
        }) << false << false << false;
        QTest::newRow("availability missing approved audio selects") << DraftEdit([](auto &d) {
            d.scenarioGenerationAvailability =
                Availability::of(Availability::Kind::missingApprovedAudioSelects);
        }) << false << false << false;
        QTest::newRow("same service blocker") << DraftEdit([](auto &d) {
            d.scenarioGenerationAvailability =
                Availability::serviceDisabled(ScenarioGenerationServiceBlocker::resultWriteCapability);
        }) << false << false << false;
        QTest::newRow("another service blocker") << DraftEdit([](auto &d) {
            d.scenarioGenerationAvailability =
                Availability::serviceDisabled(ScenarioGenerationServiceBlocker::approvedVersionCapability);
        }) << false << true << false;
    }

    void commitReportsTheResetsItCauses()
    {
        QFETCH(DraftEdit, edit);
        QFETCH(bool, exportState);
        QFETCH(bool, generatorRecheck);
        QFETCH(bool, portableXML);

        ProjectMaterialsState committed = ProjectMaterialsState::empty();
        committed.revision = ProjectMaterialsRevision{projectA, 1};
        // The starting blocker decides the last two rows: publishing it again is no change,
        // whereas approvedVersionCapability is one.
        committed.scenarioGenerationAvailability = ScenarioGenerationAvailabilityState::serviceDisabled(
            ScenarioGenerationServiceBlocker::resultWriteCapability);
        std::optional<PendingProjectMaterialsTransaction> transaction;
        const auto commit = Publication::publish(committed, transaction, selectedA, edit);
        QVERIFY(commit);
        QCOMPARE(commit->resetsExportState, exportState);
        QCOMPARE(commit->resetsGeneratorAvailabilityRecheck, generatorRecheck);
        QCOMPARE(commit->resetsPortableXMLSession, portableXML);
    }

    void anOpenTransactionGathersPublicationsUnchecked()
    {
        const ProjectMaterialsState committed = ProjectMaterialsState::empty();
        std::optional<PendingProjectMaterialsTransaction> transaction;
        AppLogCapture log;
        QVERIFY(Publication::begin(committed, transaction, projectA, 4));

        // An empty result also means "gathered", not just "rejected". The empty log and the
        // changed draft below tell the two apart.
        QVERIFY(!Publication::publish(committed, transaction, selectedA, breaksOwnerSplit));
        QVERIFY(!Publication::publish(committed, transaction, selectedA, [](auto &d) {
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
        }));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(transaction);
        QCOMPARE(transaction->draft.processing, AudioProcessingState::pending());
        // The draft's disposition follows every publication into it.
        QCOMPARE(transaction->draft.audioReadDisposition,
                 ProjectMaterialsAudioReadDisposition::pending(
                     ProjectMaterialsAudioReadIdentity{projectA, fileF, std::nullopt}, std::nullopt));
        QCOMPARE(committed.processing, AudioProcessingState::idle());
    }

    void aSecondOwnerIsRefused()
    {
        std::optional<PendingProjectMaterialsTransaction> transaction;
        QVERIFY(Publication::begin(ProjectMaterialsState::empty(), transaction, projectA, 4));
        // Capturing starts after the first transaction is open, so the list holds only the
        // refusal.
        AppLogCapture log;
        QVERIFY(!Publication::begin(ProjectMaterialsState::empty(), transaction, projectB, 5));
        QCOMPARE(transaction->projectID, projectA);
        QCOMPARE(transaction->hydrationGeneration, quint64(4));
        QCOMPARE(log.lines(), QStringList(QStringLiteral(
                                  "materials transaction rejected because another owner is active")));
    }

    // Project and generation must both match: generation 3 fails for the right project, and
    // projectB fails with the right generation.
    void onlyTheOwnerCommitsOrFinishes_data()
    {
        QTest::addColumn<QUuid>("project");
        QTest::addColumn<quint64>("generation");
        QTest::addColumn<bool>("owns");

        QTest::newRow("owner") << projectA << quint64(4) << true;
        QTest::newRow("stale hydration generation") << projectA << quint64(3) << false;
        QTest::newRow("another project") << projectB << quint64(4) << false;
    }

    void onlyTheOwnerCommitsOrFinishes()
    {
        QFETCH(QUuid, project);
        QFETCH(quint64, generation);
        QFETCH(bool, owns);

        const ProjectMaterialsState committed = ProjectMaterialsState::empty();
        std::optional<PendingProjectMaterialsTransaction> transaction;
        Publication::begin(committed, transaction, projectA, 4);
        Publication::publish(committed, transaction, selectedA,
                             [](auto &d) { d.timelineSummary = ProjectTimelineSummaryState::unresolved(); });

        const auto commit = Publication::commit(committed, transaction, project, generation, selectedA);
        QCOMPARE(commit.has_value(), owns);
        // A caller that is not the owner gets nothing and leaves the transaction open for its
        // owner; the owner's commit empties the slot.
        QCOMPARE(transaction.has_value(), !owns);
        // Rows without ownership have no commit, and reading through an empty optional is
        // undefined behaviour.
        if (owns)
            QCOMPARE(commit->materials.timelineSummary, ProjectTimelineSummaryState::unresolved());

        // After a refused commit the slot is still full, so it is emptied by hand to give finish
        // the same start in each row.
        transaction.reset();
        Publication::begin(committed, transaction, projectA, 4);
        // Finish follows the same ownership rule but takes no committed state and yields only a
        // bool, so the gathered edits are not handed back.
        QCOMPARE(Publication::finish(transaction, project, generation), owns);
        QCOMPARE(transaction.has_value(), !owns);
    }

    // The check covers the gathered draft as a whole, so the valid syncing edit is lost with the
    // broken one. Unlike a commit by the wrong owner, this failure closes the transaction.
    void aBrokenTransactionIsClosedAndDroppedWhole()
    {
        const ProjectMaterialsState committed = ProjectMaterialsState::empty();
        std::optional<PendingProjectMaterialsTransaction> transaction;
        Publication::begin(committed, transaction, projectA, 4);
        Publication::publish(committed, transaction, selectedA,
                             [](auto &d) { d.cloudHydration = AudioCloudHydrationState::syncing(); });
        Publication::publish(committed, transaction, selectedA, breaksOwnerSplit);

        AppLogCapture log;
        QVERIFY(!Publication::commit(committed, transaction, projectA, 4, selectedA));
        QVERIFY(!transaction);
        QCOMPARE(log.lines(),
                 QStringList(QStringLiteral(
                     "materials transaction terminal rejected by project invariant: processingOwnerSplit")));
    }

    // An empty slot is an ordinary case for both calls: commit returns nothing and finish returns
    // false.
    void commitWithoutATransactionDoesNothing()
    {
        std::optional<PendingProjectMaterialsTransaction> transaction;
        QVERIFY(!Publication::commit(ProjectMaterialsState::empty(), transaction, projectA, 4, selectedA));
        QVERIFY(!Publication::finish(transaction, projectA, 4));
    }
};

TAVLIN_TEST(ProjectMaterialsPublicationTest)

} // namespace project_materials_publication_test

#include "ProjectMaterialsPublicationTest.moc"
