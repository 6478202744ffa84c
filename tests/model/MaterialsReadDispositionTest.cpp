/*
 * Checks which audio identity a project's materials give a reader, by running
 * deriveAudioReadDisposition on drafts that differ from the empty state in a few fields. A data
 * slot fills a table whose rows pair a draft edit with the expected disposition, and the test slot
 * of the same name replays each row on a fresh draft. The sources carry different revisions, 3 for
 * the mix owner, 5 for the materials and 8 for the resolved cloud audio, so an expected identity
 * shows where its revision was taken from. Two further tests cover the accessors of a disposition
 * and the equality that these comparisons rest on.
 */
#include "model/MaterialsReadDisposition.h"

#include "MaterialsFixtures.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace materials_read_disposition_test {

using namespace tavlin;
using namespace tavlin::test;

using Disposition = ProjectMaterialsAudioReadDisposition;
using Identity = ProjectMaterialsAudioReadIdentity;
using Terminal = ProjectMaterialsAudioReadTerminal;
using OptionalIdentity = std::optional<Identity>;

namespace {

// Passed to the derivation as the current session. A resolved identity has to carry the same
// number to count, which the row made with session - 1, that is 6, checks.
constexpr quint64 session = 7;

// The cloud audio F of project A at revision 8, resolved in this session.
void cloudAudio(ProjectMaterialsState::Draft &d, QUuid file = fileF)
{
    // The file is a parameter so that a row can put another file in the cloud than the one mixed
    // locally, which is what makes a conflict.
    d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, file, 8, session};
}

// Gives project A a materials revision. Rows leave it out to see the derivation fall back to the
// mix owner's 3 or to no revision.
void revision5(ProjectMaterialsState::Draft &d)
{
    // Keep this number different from 3 and 8, or the rows can no longer tell the three sources
    // apart.
    d.revision = ProjectMaterialsRevision{projectA, 5};
}

// For terminals described by their kind alone; a terminal with a failure is made with
// Terminal::cloudFailure instead.
Terminal quiet(Terminal::Kind kind)
{
    return Terminal::of(kind);
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot without that ending once for
// each row. Q_OBJECT in a .cpp file needs the .moc include at the end of the file.
class MaterialsReadDispositionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows hold an edit instead of a finished draft, so each states just what departs from the
    // empty state. The values must follow the order and the exact types of the columns.
    void derivation_data()
    {
        QTest::addColumn<std::optional<QUuid>>("selected");
        QTest::addColumn<DraftEdit>("edit");
        QTest::addColumn<Disposition>("expected");

        // Declared as an optional because Qt Test checks a row's value against the column type,
        // and a plain QUuid would not match it.
        const std::optional<QUuid> a = projectA;
        const Identity cloudF{projectA, fileF, 8};
        const Identity localF3{projectA, fileF, 3}; // the mix owner's revision
        const Identity localF5{projectA, fileF, 5}; // the materials revision
        using Hydration = AudioCloudHydrationState;
        using Failure = AudioCloudHydrationFailure;

        // Cloud and local audio are both filled in, yet without a selected project the result
        // names neither.
        QTest::newRow("no project") << std::optional<QUuid>() << DraftEdit([](auto &d) {
            cloudAudio(d);
            exactLocalAudio(d);
        }) << Disposition::terminal(quiet(Terminal::Kind::noProject), std::nullopt);
        // The resolved revision 8 belongs to session 6 and is passed over. What remains is
        // hydration ready for F and materials revision 5, so F is awaited at 5.
        QTest::newRow("resolved in an older session counts as absent") << a << DraftEdit([](auto &d) {
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, session - 1};
            d.cloudHydration = Hydration::ready(fileF);
            revision5(d);
        }) << Disposition::pending(Identity{projectA, fileF, 5}, std::nullopt);
        // The lifecycle holds back audio that is already resolved; the awaited identity keeps the
        // cloud revision 8.
        QTest::newRow("resolved while the file is processing") << a << DraftEdit([](auto &d) {
            cloudAudio(d);
            d.lifecycle = FileLifecycleStatus::processing;
        }) << Disposition::pending(cloudF, std::nullopt);
        QTest::newRow("resolved, lifecycle absent")
            << a << DraftEdit([](auto &d) { cloudAudio(d); }) << Disposition::cloudCurrent(cloudF);
        // Degraded must not be grouped with processing and uploaded, which turn the same resolved
        // audio into a pending one.
        QTest::newRow("resolved, lifecycle degraded is not late") << a << DraftEdit([](auto &d) {
            cloudAudio(d);
            d.lifecycle = FileLifecycleStatus::degraded;
        }) << Disposition::cloudCurrent(cloudF);
        // Same file, revision and session as in cloudAudio, but under project B, so for project A
        // nothing is found.
        QTest::newRow("resolved audio of another project") << a << DraftEdit([](auto &d) {
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectB, fileF, 8, session};
        }) << Disposition::terminal(quiet(Terminal::Kind::idle), std::nullopt);
        // Differing files outrank the failed hydration: the result is a conflict and the
        // connection failure does not appear in it. With no materials revision the local side
        // stays at 3.
        QTest::newRow("local and cloud of different files, hydration failed") << a << DraftEdit([](auto &d) {
            cloudAudio(d, fileG);
            exactLocalAudio(d);
            d.cloudHydration = Hydration::failed(Failure::connectionUnavailable);
        }) << Disposition::conflict(localF3, Identity{projectA, fileG, 8});
        // A known materials revision replaces the owner's 3 with 5 and makes the local audio
        // addressable. The next row drops the revision and gets 3, unconfirmed.
        QTest::newRow("unresolved materials, local audio, revision") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            revision5(d);
            d.cloudHydration = Hydration::failed(Failure::unresolvedMaterials);
        }) << Disposition::exactLocalAddressable(localF5);
        QTest::newRow("unresolved materials, local audio only") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.cloudHydration = Hydration::failed(Failure::unresolvedMaterials);
        }) << Disposition::localOnlyUnconfirmed(localF3);
        // With no local audio to fall back on, the same failure becomes the terminal itself.
        QTest::newRow("unresolved materials, nothing local") << a << DraftEdit([](auto &d) {
            d.cloudHydration = Hydration::failed(Failure::unresolvedMaterials);
        }) << Disposition::terminal(Terminal::cloudFailure(Failure::unresolvedMaterials), std::nullopt);
        // Here local and cloud agree on file F, and the failure still ends the read. Compare the
        // unresolvedMaterials rows, where local audio stays usable.
        QTest::newRow("other failure keeps the local identity") << a << DraftEdit([](auto &d) {
            cloudAudio(d);
            exactLocalAudio(d);
            d.cloudHydration = Hydration::failed(Failure::authenticationRequired);
        }) << Disposition::terminal(Terminal::cloudFailure(Failure::authenticationRequired), localF3);
        // All three revisions are present, 3, 5 and 8; the cloud's 8 must win.
        QTest::newRow("same file local and cloud reads at the cloud revision") << a << DraftEdit([](auto &d) {
            cloudAudio(d);
            exactLocalAudio(d);
            revision5(d);
        }) << Disposition::exactLocalAddressable(cloudF);
        // A pending result carries two identities: the awaited cloud one at 8 and the local one,
        // at 3 because no materials revision is set.
        QTest::newRow("same file while the file is uploaded") << a << DraftEdit([](auto &d) {
            cloudAudio(d);
            exactLocalAudio(d);
            d.lifecycle = FileLifecycleStatus::uploaded;
        }) << Disposition::pending(cloudF, localF3);
        // Ready without a resolved identity does not confirm the local audio, even with revision 5
        // known. The degraded row after it has the same revision and is addressable.
        QTest::newRow("local audio, hydration ready, nothing resolved") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            revision5(d);
            d.cloudHydration = Hydration::ready(fileF);
        }) << Disposition::localOnlyUnconfirmed(localF5);
        QTest::newRow("local audio, hydration degraded with revision") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            revision5(d);
            d.cloudHydration = Hydration::degraded(fileF);
        }) << Disposition::exactLocalAddressable(localF5);
        QTest::newRow("local audio, hydration degraded without revision") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.cloudHydration = Hydration::degraded(fileF);
        }) << Disposition::localOnlyUnconfirmed(localF3);
        // Syncing ends in a terminal, not a pending result, but the local identity is kept.
        QTest::newRow("local audio while syncing") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            d.cloudHydration = Hydration::syncing();
        }) << Disposition::terminal(quiet(Terminal::Kind::syncing), localF3);
        // Revision 5 is applied to both sides: to G, which is awaited, and to F, which is local.
        QTest::newRow("local audio, hydration processing another file") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d);
            revision5(d);
            d.cloudHydration = Hydration::processing(fileG);
        }) << Disposition::pending(Identity{projectA, fileG, 5}, localF5);
        // The mix's owner and its waveform both name project B, so there is no local identity, and
        // F is awaited without a revision.
        QTest::newRow("waveform of another project is not local") << a << DraftEdit([](auto &d) {
            exactLocalAudio(d, projectB);
            d.cloudHydration = Hydration::ready(fileF);
        }) << Disposition::pending(Identity{projectA, fileF, std::nullopt}, std::nullopt);
        // The upload's file G is awaited although hydration names F. The revision belongs to
        // project B, so the identity carries none instead of 5.
        QTest::newRow("an upload in processing") << a << DraftEdit([](auto &d) {
            d.processingProjectID = projectA;
            d.upload = AudioUploadState::processing(fileG);
            d.cloudHydration = Hydration::ready(fileF);
            d.revision = ProjectMaterialsRevision{projectB, 5}; // another project's revision is no R
        }) << Disposition::pending(Identity{projectA, fileG, std::nullopt}, std::nullopt);
        QTest::newRow("nothing in the cloud")
            << a << DraftEdit([](auto &d) { d.cloudHydration = Hydration::empty(); })
            << Disposition::terminal(quiet(Terminal::Kind::empty), std::nullopt);
    }

    // Applies the row's edit to a new empty draft, so no row depends on another.
    void derivation()
    {
        QFETCH(std::optional<QUuid>, selected);
        QFETCH(DraftEdit, edit);
        QFETCH(Disposition, expected);

        ProjectMaterialsState::Draft draft = ProjectMaterialsState::empty();
        edit(draft);
        QCOMPARE(deriveAudioReadDisposition(draft, selected, session), expected);
    }

    // Lists, for each kind of disposition, what the three identity accessors return.
    void identitiesTakenFromADisposition_data()
    {
        QTest::addColumn<Disposition>("disposition");
        QTest::addColumn<OptionalIdentity>("readable");
        QTest::addColumn<OptionalIdentity>("local");
        QTest::addColumn<OptionalIdentity>("addressed");

        // The two identities differ in their file alone, so rows holding both show which one an
        // accessor picked.
        const Identity i{projectA, fileF, 2};
        const Identity c{projectA, fileG, 2};
        const OptionalIdentity none;
        QTest::newRow("cloudCurrent")
            << Disposition::cloudCurrent(i) << OptionalIdentity(i) << none << OptionalIdentity(i);
        QTest::newRow("exactLocalAddressable") << Disposition::exactLocalAddressable(i) << OptionalIdentity(i)
                                               << OptionalIdentity(i) << OptionalIdentity(i);
        QTest::newRow("localOnlyUnconfirmed")
            << Disposition::localOnlyUnconfirmed(i) << none << OptionalIdentity(i) << OptionalIdentity(i);
        // The local identity comes first here and the cloud one second; the addressed identity is
        // the cloud's.
        QTest::newRow("conflict") << Disposition::conflict(i, c) << none << OptionalIdentity(i)
                                  << OptionalIdentity(c);
        // The order is the reverse of conflict: awaited first, local second. Swapping c and i
        // would exchange the expected columns.
        QTest::newRow("pending") << Disposition::pending(c, i) << none << OptionalIdentity(i)
                                 << OptionalIdentity(c);
        // A terminal awaits no file, so the addressed identity falls back to the local one.
        QTest::newRow("terminal") << Disposition::terminal(quiet(Terminal::Kind::idle), i) << none
                                  << OptionalIdentity(i) << OptionalIdentity(i);
    }

    void identitiesTakenFromADisposition()
    {
        QFETCH(Disposition, disposition);
        QFETCH(OptionalIdentity, readable);
        QFETCH(OptionalIdentity, local);
        QFETCH(OptionalIdentity, addressed);

        QCOMPARE(disposition.readableIdentity(), readable);
        QCOMPARE(disposition.localIdentity(), local);
        QCOMPARE(disposition.addressedIdentity(), addressed);
        // The yes-or-no accessors must agree with the optionals, row by row.
        QCOMPARE(disposition.isReadable(), readable.has_value());
        QCOMPARE(disposition.hasLocalIdentity(), local.has_value());
    }

    // Revision 0 is a real revision and must not compare equal to a missing one, nor may the
    // difference vanish once the identity is wrapped in a disposition.
    void anAbsentRevisionIsAnotherKey()
    {
        const Identity withRevision{projectA, fileF, 0};
        const Identity without{projectA, fileF, std::nullopt};
        QVERIFY(withRevision != without);
        QVERIFY(Disposition::cloudCurrent(withRevision) != Disposition::cloudCurrent(without));
        // Both terminals are cloud failures and differ in the failure alone. If equality ignored
        // it, derivation rows expecting one failure would pass with another.
        QVERIFY(
            Disposition::terminal(Terminal::cloudFailure(AudioCloudHydrationFailure::connectionUnavailable),
                                  std::nullopt) !=
            Disposition::terminal(Terminal::cloudFailure(AudioCloudHydrationFailure::invalidServerState),
                                  std::nullopt));
    }
};

TAVLIN_TEST(MaterialsReadDispositionTest)

} // namespace materials_read_disposition_test

#include "MaterialsReadDispositionTest.moc"
