/*
 * Checks which concrete stores and models the app's composition functions build, depending on
 * whether a test harness is detected. Detection is driven by a process environment that the tests
 * assemble by hand, or by a flag or optional storage root passed straight to a builder. Returned
 * interfaces are downcast to the expected implementation, then asked for the paths, service names
 * or accounts they were given. Later tests build whole app models and look at what these offer.
 * The last one runs once per row of a value table.
 */
#include "app/LiveAppModel.h"
#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/KeychainAudioProcessingIdentityStore.h"
#include "media/KeychainProjectAudioArtifactBindingStore.h"
#include "media/MigratingProjectAudioArtifactBindingStore.h"
#include "media/PrivateFiles.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/VolatileAudioProcessingIdentityStore.h"
#include "media/FileTimelinePreviewSnapshotStore.h"
#include "media/KeychainProjectTimelineSummaryStore.h"
#include "media/VolatileProjectTimelineSummaryStore.h"
#include "model/FileProjectTimelineSelectionEvidenceStore.h"
#include "model/AppModelStoreBuilders.h"
#include "model/ProjectStorageHygiene.h"
#include "session/KeychainTokenStore.h"
#include "session/VolatileTokenStore.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

namespace app_composition_test {

using namespace tavlin;

// The class has no fields: each test builds its own environment and factories, so none depends on
// another having run first.
class AppCompositionTest : public QObject
{
    Q_OBJECT

    static QProcessEnvironment
    environment(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        // A default-constructed environment is empty rather than a copy of this process's, so a
        // harness variable set on the real test run cannot leak into the cases that expect none.
        QProcessEnvironment env;
        // Inserting replaces an existing entry, so a name listed twice keeps its last value.
        for (const auto &[name, value] : values)
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        return env;
    }

private Q_SLOTS:
    void aTestHarnessGetsAFreshStorageRootThatEveryStoreShares()
    {
        QVERIFY(!liveStorageRootOverride(environment({})));
        const auto root = liveStorageRootOverride(environment({{"XCTestConfigurationFilePath", ""}}));
        QVERIFY(root);
        // The pattern is anchored only at its end: the parent folder may be anything, but the last
        // component must carry an uppercase UUID without braces.
        QVERIFY(
            QRegularExpression(QStringLiteral("/tavlin-live-test-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                .match(*root)
                .hasMatch());
        // The override only names the folder; nothing has been created on disk at this point.
        QVERIFY(!QFileInfo::exists(*root));

        const QUuid project = QUuid::fromString(QStringLiteral("{6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F}"));
        // Project folders use the lowercase UUID without braces, although the project is parsed
        // here from uppercase text in braces. The root's own UUID, in contrast, is uppercase.
        const QString folder =
            *root + QStringLiteral("/Tavlin/Projects/6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
        QCOMPARE(projectsStorageRoot(project, root), folder);
        QCOMPARE(makeAudioMixdownDirectory(project, root),
                 std::optional(folder + QStringLiteral("/audio-mixdowns")));
        // The cast yields null when the builder chose another implementation, so the check that
        // follows must come before any member is read.
        const auto snapshots = std::dynamic_pointer_cast<FileTimelinePreviewSnapshotStore>(
            makeProjectTimelinePreviewSnapshotStore(project, root));
        QVERIFY(snapshots);
        QCOMPARE(snapshots->filePath(), folder + QStringLiteral("/timeline-preview.json"));
        // The anchor is compared with the optional itself, while the evidence store's root below
        // is a plain path and needs the dereferenced value.
        QCOMPARE(snapshots->managedDirectoryAnchor(), root);
        const auto evidence = std::dynamic_pointer_cast<FileProjectTimelineSelectionEvidenceStore>(
            makeProjectTimelineSelectionEvidenceStore(project, root));
        QVERIFY(evidence);
        QCOMPARE(evidence->fileURL(), folder + QStringLiteral("/timeline-selection-evidence.json"));
        QCOMPARE(evidence->rootURL(), *root);
        // Under a harness the project's resolver, sanitizer and re-deriver stay in memory.
        QVERIFY(!makeLocalMediaRoots(project, root));
        QVERIFY(!makeProjectTimelineSanitizer(project, root));
        QVERIFY(!makeProjectTimelineLocatorRederiver(project, root));
        QVERIFY(
            std::dynamic_pointer_cast<FileProjectStorageHygiene>(makeProjectStorageHygiene(nullptr, root)));
        // A store handed in must come back as the same object: comparing shared pointers compares
        // addresses, so an equal copy with the same path would fail.
        auto given = std::make_shared<FileProjectStorageHygiene>(QStringLiteral("/given"));
        QCOMPARE(makeProjectStorageHygiene(given, root), given);
    }

    void secretsStayInMemoryUnderAHarness()
    {
        QVERIFY(
            std::dynamic_pointer_cast<VolatileTokenStore>(makeTokenStore(QStringLiteral("service"), true)));
        // With the flag off, the same service name leads to the keychain store, and the account is
        // a fixed name supplied by the builder.
        const auto keychain =
            std::dynamic_pointer_cast<KeychainTokenStore>(makeTokenStore(QStringLiteral("service"), false));
        QVERIFY(keychain);
        QCOMPARE(keychain->service(), QStringLiteral("service"));
        QCOMPARE(keychain->account(), QStringLiteral("api-access-token"));
        // This builder takes no flag: the presence of a storage root selects the in-memory store,
        // and its absence the keychain one.
        QVERIFY(std::dynamic_pointer_cast<VolatileProjectTimelineSummaryStore>(
            makeProjectTimelineSummaryStore(QStringLiteral("service"), QStringLiteral("/root"))));
        const auto summaries = std::dynamic_pointer_cast<KeychainProjectTimelineSummaryStore>(
            makeProjectTimelineSummaryStore(QStringLiteral("service"), std::nullopt));
        QVERIFY(summaries);
        QCOMPARE(summaries->service(), QStringLiteral("service"));
        QCOMPARE(summaries->accountPrefix(), QStringLiteral("project-timeline-summary"));
    }

    void audioArtifactStoresFollowTheStorageRootAndTheKeychain()
    {
        QVERIFY(std::dynamic_pointer_cast<VolatileAudioProcessingIdentityStore>(
            makeAudioProcessingIdentityStore(QStringLiteral("service"), true)));
        const auto identity = std::dynamic_pointer_cast<KeychainAudioProcessingIdentityStore>(
            makeAudioProcessingIdentityStore(QStringLiteral("service"), false));
        QVERIFY(identity);
        QCOMPARE(identity->query().service, QStringLiteral("service"));
        QCOMPARE(identity->query().account, QStringLiteral("confirmed-audio-processing-identity"));

        // One instance is passed to both builder calls, so the pointer comparison below proves
        // that the store uses the caller's service instead of making its own.
        const auto fingerprints = std::make_shared<ProjectAudioArtifactFingerprintService>();
        const auto harness = std::dynamic_pointer_cast<FileProjectAudioArtifactBindingStore>(
            makeProjectAudioArtifactBindingStore(QStringLiteral("service"), QStringLiteral("/root"), fingerprints));
        QVERIFY(harness);
        QCOMPARE(harness->applicationSupportRoot(), QStringLiteral("/root"));
        QCOMPARE(harness->fingerprintService(), fingerprints);

        // Without a root override the builder returns a wrapper whose primary store is file-based
        // and whose legacy store is the keychain one.
        const auto migrating = std::dynamic_pointer_cast<MigratingProjectAudioArtifactBindingStore>(
            makeProjectAudioArtifactBindingStore(QStringLiteral("service"), std::nullopt, fingerprints));
        QVERIFY(migrating);
        const auto file = std::dynamic_pointer_cast<FileProjectAudioArtifactBindingStore>(migrating->primary());
        QVERIFY(file);
        // The store's root is the parent of the app's folder. If it already ended in "/Tavlin",
        // appending the name here would double it and the comparison would fail.
        QCOMPARE(file->applicationSupportRoot() + QStringLiteral("/Tavlin"), *applicationSupportFolder());
        const auto legacy = std::dynamic_pointer_cast<KeychainProjectAudioArtifactBindingStore>(migrating->legacy());
        QVERIFY(legacy);
        QCOMPARE(legacy->service(), QStringLiteral("service"));
        QCOMPARE(legacy->accountPrefix(), QStringLiteral("project-local-audio-artifact"));
    }

    void onlyALiveRunWithoutAHarnessHasAPortableXMLSession()
    {
        const auto identity = makeRuntimeIdentityPolicy();
        LiveAppModelFactories factories;
        // The factory ignores the service name and supplies an in-memory token store, which
        // matters for the model built below with no harness variable.
        factories.tokenStore = [](QString) { return std::make_shared<VolatileTokenStore>(); };
        const auto live = makeLiveAppModel(identity, nullptr, factories, environment({}));
        const auto session = live->portableXMLDownloadSession();
        QVERIFY(session);
        // A new session is idle and has no identity, since nobody has signed in on this model.
        QCOMPARE(session->state(), PortableXMLDownloadSessionState::idle());
        QVERIFY(!session->currentIdentity());

        const auto harness = makeLiveAppModel(identity, nullptr, factories,
                                              environment({{"XCTestConfigurationFilePath", ""}}));
        QVERIFY(!harness->portableXMLDownloadSession());
        // The synthetic test host's substitute service is no live client.
        auto env = environment({{"XCTestConfigurationFilePath", "x"}});
        // Both variables are set here: the first marks a harness, the second asks for the
        // synthetic host.
        env.insert(QStringLiteral("TAVLIN_XCTEST_HOST"), QStringLiteral("1"));
        QVERIFY(!makeAppModel(env).model->portableXMLDownloadSession());
    }

    void liveModelsCanUploadAudio()
    {
        const auto identity = makeRuntimeIdentityPolicy();
        LiveAppModelFactories factories;
        factories.tokenStore = [](QString) { return std::make_shared<VolatileTokenStore>(); };
        // Unlike the portable XML session, the upload coordinator is present with and without the
        // harness variable.
        QVERIFY(makeLiveAppModel(identity, nullptr, factories, environment({}))->hasAudioUploadCoordinator());
        QVERIFY(makeLiveAppModel(identity, nullptr, factories, environment({{"XCTestConfigurationFilePath", ""}}))
                    ->hasAudioUploadCoordinator());
    }

    void onlyTheExactTestHostValueGivesTheSyntheticHost_data()
    {
        // Qt Test pairs this function with the test of the same name by its "_data" suffix; column
        // names and types must match the QFETCH lines there.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("startsModel");
        QTest::newRow("1") << QStringLiteral("1") << false;
        QTest::newRow("0") << QStringLiteral("0") << true;
        QTest::newRow("yes") << QStringLiteral("yes") << true;
        QTest::newRow("empty") << QString() << true;
        // This row rules out numeric parsing: "01" read as a number would equal 1, yet it must not
        // select the synthetic host.
        QTest::newRow("01") << QStringLiteral("01") << true;
    }
    void onlyTheExactTestHostValueGivesTheSyntheticHost()
    {
        QFETCH(QString, value);
        QFETCH(bool, startsModel);
        auto env = environment({{"XCTestConfigurationFilePath", "x"}});
        // Inserted directly because the helper takes only C strings, while the row's value is a
        // QString.
        env.insert(QStringLiteral("TAVLIN_XCTEST_HOST"), value);
        const auto made = makeAppModel(env);
        QVERIFY(made.model);
        // For the row "1" the flag is false, so the caller is not to start the model; for "yes" it
        // is true.
        QCOMPARE(made.startsModel, startsModel);
        // Only the row "1" goes on to sign in. Waiting for the coroutine to finish matters,
        // because the state is read straight afterwards.
        if (!startsModel) {
            // The substitute service refuses to sign in and reads no user.
            QCoro::waitFor(made.model->signIn(QStringLiteral("ada@example.com"), QStringLiteral("secret")));
            QVERIFY(made.model->sessionState().is<SessionState::SignedOut>());
        }
    }
};

TAVLIN_TEST(AppCompositionTest)

} // namespace app_composition_test

#include "AppCompositionTest.moc"
