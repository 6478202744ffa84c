/*
 * Checks a binding store that puts a file store in front of a keychain store, with real instances
 * of both behind it. init() builds the stack anew for each test: a temporary folder, volatile
 * keychain items, the two stores, and store_ over both. Tests seed and inspect primary_ and
 * legacy_ directly while they drive store_, which is how they tell which side holds a binding.
 * Each coroutine call goes through run(), so every step has finished before the next one starts.
 */
#include "media/MigratingProjectAudioArtifactBindingStore.h"
#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/KeychainProjectAudioArtifactBindingStore.h"
#include "platform/KeychainItems.h"

#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace migrating_project_audio_artifact_binding_store_test {

// GCC 12 reports parts of optional texts as maybe-uninitialized when they are moved through
// coroutine results in optimised builds; they are always constructed.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

using namespace tavlin;

namespace {

using Binding = ProjectAudioArtifactBinding;
using Store = ProjectAudioArtifactBindingStore;
using Found = Store::Result<std::optional<Binding>>;
using IdentityError = AudioProcessingIdentityStoreError;

const QString service = QStringLiteral("pro.tavlin.Tavlin.test");
const QString digest = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

// The third field is a new random id on each call, so two bindings made for the same project and
// file still differ. The tests need this to tell a legacy binding from a current one.
Binding bindingOf(QUuid project, QUuid file = QUuid::createUuid())
{
    return {project, file, QUuid::createUuid(), std::nullopt, 12, digest, 3};
}

// Blocks until the coroutine has finished, running an event loop meanwhile, so the slots can be
// written as plain sequential code.
template<class T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class MigratingProjectAudioArtifactBindingStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    // Kept as a member so that a test can make the keychain fail after the stores have been built
    // on it.
    std::shared_ptr<VolatileKeychainItems> items_;
    std::shared_ptr<FileProjectAudioArtifactBindingStore> primary_;
    std::shared_ptr<KeychainProjectAudioArtifactBindingStore> legacy_;
    std::unique_ptr<MigratingProjectAudioArtifactBindingStore> store_;
    QUuid project_;

private Q_SLOTS:
    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        items_ = std::make_shared<VolatileKeychainItems>();
        primary_ = std::make_shared<FileProjectAudioArtifactBindingStore>(
            root_->path(), FileProjectAudioArtifactBindingStore::IOObserver(),
            std::make_shared<ProjectAudioArtifactFingerprintService>());
        legacy_ = std::make_shared<KeychainProjectAudioArtifactBindingStore>(items_, service);
        store_ = std::make_unique<MigratingProjectAudioArtifactBindingStore>(primary_, legacy_);
        project_ = QUuid::createUuid();
    }

    void aLegacyBindingIsCopiedIntoTheFileStoreWhenRead_data()
    {
        QTest::addColumn<bool>("latest");
        QTest::newRow("latest binding") << true;
        QTest::newRow("file's binding") << false;
    }

    void aLegacyBindingIsCopiedIntoTheFileStoreWhenRead()
    {
        QFETCH(bool, latest);
        // Saved through legacy_ alone, so the file store starts empty and anything found there
        // later was put there by the read.
        const Binding legacy = bindingOf(project_);
        QVERIFY(run(legacy_->saveBinding(legacy)));

        // Both kinds of read have to trigger the copy, since a caller may ask for either one
        // first.
        const Found read =
            latest ? run(store_->latestBinding(project_)) : run(store_->binding(project_, legacy.fileID));
        QCOMPARE(read, Found(legacy));
        QCOMPARE(run(primary_->binding(project_, legacy.fileID)), Found(legacy));
        QCOMPARE(run(primary_->latestBinding(project_)), Found(legacy));
        QCOMPARE(run(legacy_->binding(project_, legacy.fileID)), Found(legacy)); // left in place
    }

    void aLegacyBindingTheFileStoreRefusesIsStillReturned()
    {
        Binding legacy = bindingOf(project_);
        legacy.artifactSHA256.reset(); // a size without a digest: the file store keeps no such binding
        QVERIFY(run(legacy_->saveBinding(legacy)));
        QCOMPARE(run(store_->binding(project_, legacy.fileID)), Found(legacy));
        // Found() is a read that succeeded and found nothing: the refused copy leaves no partial
        // entry behind, and neither does it turn the read into an error.
        QCOMPARE(run(primary_->binding(project_, legacy.fileID)), Found());
    }

    void theFileStoreAnswersFirstAndTakesEverySave()
    {
        const QUuid file = QUuid::createUuid();
        // Same project and file, but different bindings, so the comparisons below show which store
        // answered.
        const Binding legacy = bindingOf(project_, file);
        const Binding current = bindingOf(project_, file);
        QVERIFY(run(legacy_->saveBinding(legacy)));
        QVERIFY(run(store_->saveBinding(current)));
        QCOMPARE(run(store_->binding(project_, file)), Found(current));
        QCOMPARE(run(store_->latestBinding(project_)), Found(current));
        // The save went to the file store only; the legacy entry keeps its old value and is merely
        // hidden by the newer one.
        QCOMPARE(run(legacy_->binding(project_, file)), Found(legacy));
    }

    void aFailingReadIsPassedOn()
    {
        // The file store is empty here, so the read goes on to the keychain. Its failure must come
        // back as an error, because an empty result would tell the caller that no binding exists.
        items_->setFailure(KeychainStatus::notAvailable);
        const Found read = run(store_->latestBinding(project_));
        QVERIFY(!read);
        QCOMPARE(read.error(), Store::Error(IdentityError::unexpectedStatus(KeychainStatus::notAvailable)));
    }

    void removalsReachBothStores()
    {
        const QUuid file = QUuid::createUuid();
        const Binding binding = bindingOf(project_, file);
        QVERIFY(run(legacy_->saveBinding(binding)));
        QVERIFY(run(primary_->saveBinding(binding)));
        // Both stores hold the binding at this point, and one call has to clear both. If the
        // legacy copy stayed, the next read through store_ would bring it back.
        QCOMPARE(run(store_->removeBindingIfCurrent(binding)), Store::Result<bool>(true));
        QCOMPARE(run(primary_->binding(project_, file)), Found());
        QCOMPARE(run(legacy_->binding(project_, file)), Found());

        // Only the legacy store still has it: removed there, reported as removed.
        QVERIFY(run(legacy_->saveBinding(binding)));
        QCOMPARE(run(store_->removeBindingIfCurrent(binding)), Store::Result<bool>(true));
        // Now neither store has it, which gives false and not an error.
        QCOMPARE(run(store_->removeBindingIfCurrent(binding)), Store::Result<bool>(false));

        QVERIFY(run(legacy_->saveBinding(binding)));
        QVERIFY(run(primary_->saveBinding(binding)));
        QVERIFY(run(store_->removeBinding(project_, file)));
        QCOMPARE(run(store_->binding(project_, file)), Found());
    }

    void aPrimaryFailureKeepsTheLegacyBinding()
    {
        // Only the legacy store holds the binding, so a removal that went to the keychain in spite
        // of the primary failure would lose it while reporting an error.
        const Binding binding = bindingOf(project_);
        QVERIFY(run(legacy_->saveBinding(binding)));
        // An unreadable bindings file in the primary store.
        QVERIFY(QDir().mkpath(root_->path() + "/Tavlin/Projects/" + project_.toString(QUuid::WithoutBraces)));
        QFile file(primary_->bindingsFileURL(project_));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file opens but cannot be parsed as bindings, so the primary store fails instead of
        // reporting that nothing is there.
        file.write("not a property list");
        file.close();
        QVERIFY(!run(store_->removeBinding(project_, binding.fileID)));
        QVERIFY(!run(store_->removeBindingIfCurrent(binding)));
        // Read from legacy_ directly, as a read through store_ would meet the unreadable file
        // first.
        QCOMPARE(run(legacy_->binding(project_, binding.fileID)), Found(binding));
    }
};

TAVLIN_TEST(MigratingProjectAudioArtifactBindingStoreTest)

} // namespace migrating_project_audio_artifact_binding_store_test

#include "MigratingProjectAudioArtifactBindingStoreTest.moc"
