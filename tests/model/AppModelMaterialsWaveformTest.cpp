/*
 * Checks how a finished mixdown gets an exact waveform identity and when that identity stops
 * counting. The helpers build an artifact, a binding and a model state that agree on project,
 * file, artifact ID and revision 3. Tests then spoil one of these at a time and expect the
 * identity to be refused or no longer current. The mapping from artifact to ID and from binding to
 * file location, on which this rests, is tested separately.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_materials_waveform_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelMaterialsTestAccess;
using BindingEdit = std::function<void(ProjectAudioArtifactBinding &)>;

// The ID contains hex letters on purpose of the case tests: an ID of digits alone would look the
// same in upper case.
const QUuid artifactID{QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000aa}")};
const QString managedFolder = QStringLiteral("/tmp/tavlin-managed/a");

QString lower(QUuid id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Reference and file name come from the same ID: "mixdown/" plus the ID, and the folder plus the
// ID with ".m4a". Changing the folder therefore moves the file but keeps the reference.
LocalAudioMixdownArtifact mixdownArtifact(QString folder = managedFolder)
{
    return {ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(artifactID)),
            QUrl::fromLocalFile(folder + QLatin1Char('/') + lower(artifactID) + QStringLiteral(".m4a"))};
}

// Well formed as it stands: a positive size, 64 lower-case hex digits and the artifact ID used by
// mixdownArtifact(). The final 3 equals the revision in arrangeBoundMixdown().
ProjectAudioArtifactBinding binding()
{
    return {projectA, fileF, artifactID, std::nullopt, 2048, QString(64, u'b'), 3};
}

} // namespace

class AppModelMaterialsWaveformTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;

    // The ready, recovered mixdown of file F bound at revision 3.
    void arrangeBoundMixdown()
    {
        ProjectMaterialsState &m = Access::materials(*model_);
        m.mixdown = LocalAudioMixdownState::ready(mixdownArtifact());
        // The owner's revision and the materials revision below must stay equal, or the identity
        // would not be current from the start.
        m.mixdownOwnership = AudioMixdownOwnership{projectA, 0, fileF, 3};
        m.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        m.revision = ProjectMaterialsRevision{projectA, 3};
    }

private Q_SLOTS:
    void init()
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.audioArtifactDirectory = managedFolder;
        // Knows a folder for project B only. Project A gets none, so its artifacts have to be
        // found through the general artifact directory, which is set to the same folder the
        // helpers use.
        dependencies.projectAudioArtifactDirectory = [](QUuid project) -> std::optional<QString> {
            if (project == projectB)
                return QStringLiteral("/tmp/tavlin-managed/b");
            return std::nullopt;
        };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
    }

    void mixdownArtifactIDNeedsTheLowerCaseReference_data()
    {
        QTest::addColumn<LocalAudioMixdownArtifact>("artifact");
        QTest::addColumn<std::optional<QUuid>>("id");
        const LocalAudioMixdownArtifact good = mixdownArtifact();
        QTest::newRow("lower-case reference") << good << std::optional(artifactID);
        LocalAudioMixdownArtifact upper = good;
        // Only the ID is put in upper case; the prefix stays valid, so the case of the digits
        // alone causes the refusal.
        upper.artifact = ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(artifactID).toUpper());
        QTest::newRow("upper-case reference") << upper << std::optional<QUuid>();
        LocalAudioMixdownArtifact asset = good;
        // Carries the right ID in the wrong kind of reference, which must not be accepted in place
        // of a mixdown reference.
        asset.artifact = ArtifactRef::asset(artifactID);
        QTest::newRow("asset reference") << asset << std::optional<QUuid>();
        LocalAudioMixdownArtifact unnamed{ArtifactRef::artifact(QStringLiteral("mixdown/")),
                                          QUrl::fromLocalFile(QStringLiteral("/tmp/mix.m4a"))};
        QTest::newRow("file not named by a UUID") << unnamed << std::optional<QUuid>();
    }

    void mixdownArtifactIDNeedsTheLowerCaseReference()
    {
        QFETCH(LocalAudioMixdownArtifact, artifact);
        QFETCH(std::optional<QUuid>, id);
        QCOMPARE(AppModel::mixdownArtifactID(artifact), id);
    }

    void anArtifactOfAnotherProjectLiesInItsOwnersFolder()
    {
        ProjectAudioArtifactBinding shared = binding();
        shared.artifactOwnerProjectID = projectB;
        // The folder passed in is ignored once the binding names another owner: the file is looked
        // up in project B's folder, not in "/elsewhere".
        QCOMPARE(model_->managedAudioArtifactURL(shared, QStringLiteral("/elsewhere")),
                 std::optional(QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin-managed/b/") +
                                                   lower(artifactID) + ".m4a")));
        QCOMPARE(model_->managedAudioArtifactURL(binding()), std::optional(mixdownArtifact().outputURL));
    }

    void publishedIdentityNeedsAWellFormedBinding_data()
    {
        QTest::addColumn<BindingEdit>("edit");
        QTest::addColumn<bool>("published");
        QTest::newRow("well formed") << BindingEdit([](ProjectAudioArtifactBinding &) {}) << true;
        // Still 64 characters long, so the length is right and only the one capital letter can
        // cause the refusal. The next two rows keep the case and miss the length by one on either
        // side.
        QTest::newRow("one upper-case digit") << BindingEdit([](ProjectAudioArtifactBinding &b) {
            b.artifactSHA256 = QString(63, u'b') + u'B';
        }) << false;
        QTest::newRow("63 digits") << BindingEdit([](ProjectAudioArtifactBinding &b) {
            b.artifactSHA256 = QString(63, u'b');
        }) << false;
        QTest::newRow("65 digits") << BindingEdit([](ProjectAudioArtifactBinding &b) {
            b.artifactSHA256 = QString(65, u'b');
        }) << false;
        QTest::newRow("empty file") << BindingEdit([](ProjectAudioArtifactBinding &b) {
            b.artifactSizeBytes = 0;
        }) << false;
        QTest::newRow("no size") << BindingEdit([](ProjectAudioArtifactBinding &b) {
            b.artifactSizeBytes.reset();
        }) << false;
        // Size and digest stay valid, but the binding now names a different artifact from the one
        // being published.
        QTest::newRow("another artifact")
            << BindingEdit([](ProjectAudioArtifactBinding &b) { b.localArtifactID = QUuid::createUuid(); })
            << false;
    }

    void publishedIdentityNeedsAWellFormedBinding()
    {
        QFETCH(BindingEdit, edit);
        QFETCH(bool, published);
        arrangeBoundMixdown();
        ProjectAudioArtifactBinding b = binding();
        edit(b);
        // Both sides are standardised: a "." step does not matter.
        model_->publishExactWaveformIdentity(projectA, fileF,
                                             mixdownArtifact(managedFolder + QStringLiteral("/.")), b);
        QCOMPARE(model_->materials().exactWaveformIdentity.has_value(), published);
        if (published) {
            // The file was passed in with an extra "/." in its folder; the identity holds the
            // plain path without it, so later comparisons by URL match.
            QCOMPARE(model_->materials().exactWaveformIdentity->fileURL, mixdownArtifact().outputURL);
            QCOMPARE(model_->exactWaveformIdentityOfMaterials(), model_->materials().exactWaveformIdentity);
        }
    }

    void anIdentityStaysCurrentOnlyAtItsOwnRevision()
    {
        arrangeBoundMixdown();
        model_->publishExactWaveformIdentity(projectA, fileF, mixdownArtifact(), binding());
        const auto identity = model_->materials().exactWaveformIdentity;
        QVERIFY(identity);
        ProjectMaterialsState &m = Access::materials(*model_);
        // The cloud being ready with another file, G, does not end the identity of F; the revision
        // decides.
        m.cloudHydration = AudioCloudHydrationState::ready(fileG);
        QVERIFY(model_->isExactWaveformIdentityCurrent(*identity));
        // The identity was published at revision 3, so moving the materials to 4 ends it although
        // file and mix are unchanged.
        m.revision = ProjectMaterialsRevision{projectA, 4};
        QVERIFY(!model_->isExactWaveformIdentityCurrent(*identity));
        QVERIFY(!model_->exactWaveformIdentityOfMaterials());

        // The revision goes back to 3 first, so the last refusal can come only from the recovery
        // state: available is not enough, it has to be ready.
        m.revision = ProjectMaterialsRevision{projectA, 3};
        m.playbackRecovery = LocalAudioPlaybackRecoveryState::available();
        QVERIFY(!model_->isExactWaveformIdentityCurrent(*identity));
    }
};

TAVLIN_TEST(AppModelMaterialsWaveformTest)

} // namespace app_model_materials_waveform_test

#include "AppModelMaterialsWaveformTest.moc"
