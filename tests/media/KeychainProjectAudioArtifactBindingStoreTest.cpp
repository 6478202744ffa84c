/*
 * Checks how project audio artifact bindings are kept as keychain items: one per project and file,
 * and one more per project for the latest save. The tests drive the store and look at the same
 * in-memory item table directly, either planting raw items for the store to read or checking which
 * items a call left. Fixed project and file UUIDs make the account names predictable, while random
 * artifact UUIDs keep bindings apart. Reads, saves and removals are also tried under keychain
 * failure statuses, and a short round trip runs against a real Secret Service when the environment
 * offers one.
 */
#include "media/KeychainProjectAudioArtifactBindingStore.h"
#include "platform/KeychainItems.h"

#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace keychain_project_audio_artifact_binding_store_test {

using namespace tavlin;

namespace {

using Binding = ProjectAudioArtifactBinding;
using Store = KeychainProjectAudioArtifactBindingStore;
using IdentityError = AudioProcessingIdentityStoreError;

const QString service = QStringLiteral("pro.tavlin.Tavlin.test");
// Fixed rather than random, because the tests spell out account names that contain them.
const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-00000000000a}")};
const QUuid projectB{QStringLiteral("{bbbbbbbb-0000-4000-8000-00000000000b}")};
const QUuid fileF{QStringLiteral("{ffffffff-0000-4000-8000-00000000000f}")};
const QUuid fileG{QStringLiteral("{99999999-0000-4000-8000-000000000009}")};

// Two bindings for the same project and file still compare unequal, since the third UUID is new at
// each call.
Binding bindingOf(QUuid project, QUuid file)
{
    return {project, file, QUuid::createUuid(), std::nullopt, 2048, QString(64, u'c'), 7};
}

// Items are compared with this byte for byte, so the store has to write the same compact form.
QByteArray json(const Binding &binding)
{
    return QJsonDocument(binding.toJSONObject()).toJson(QJsonDocument::Compact);
}

template<class T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Gives nullopt when the error holds another alternative, so a comparison with an expected error
// fails in the ordinary way where std::get would throw.
std::optional<IdentityError> identityError(const ProjectAudioArtifactBindingStoreError &error)
{
    if (const auto *e = std::get_if<IdentityError>(&error))
        return *e;
    return std::nullopt;
}

} // namespace

class KeychainProjectAudioArtifactBindingStoreTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<VolatileKeychainItems> items_;
    std::unique_ptr<Store> store_;

    // Counts any failed read as "no item", including one caused by setFailure(). Clear the failure
    // before relying on the answer.
    bool hasItem(const QString &account) { return run(items_->read(service, account)).has_value(); }
    void put(const QString &account, const QByteArray &data)
    {
        // A failing QVERIFY returns from this helper alone; the calling test carries on, though it
        // is already marked as failed.
        QVERIFY(run(items_->write(service, account, data)));
    }

private Q_SLOTS:
    void init()
    {
        items_ = std::make_shared<VolatileKeychainItems>();
        store_ = std::make_unique<Store>(items_, service);
    }

    void aSavedBindingIsTheFilesAndTheProjectsLatestItem()
    {
        const Binding first = bindingOf(projectA, fileF);
        const Binding second = bindingOf(projectA, fileG);
        QVERIFY(run(store_->saveBinding(first)));
        QVERIFY(run(store_->saveBinding(second)));

        // The latest item's account is this prefix, and a file's account adds a colon and the
        // file's UUID, both in lower case without braces. The text is written out here, so a
        // change of the account format, which would orphan stored items, fails the test.
        const QString prefix =
            QStringLiteral("project-local-audio-artifact:aaaaaaaa-0000-4000-8000-00000000000a");
        QCOMPARE(run(items_->read(service, prefix + QStringLiteral(":ffffffff-0000-4000-8000-00000000000f"))),
                 KeychainResult<QByteArray>(json(first)));
        // The second save replaced the project's latest item, while the first file's own item
        // above stayed as it was.
        QCOMPARE(run(items_->read(service, prefix)), KeychainResult<QByteArray>(json(second)));

        QCOMPARE(run(store_->latestBinding(projectA)), Store::Result<std::optional<Binding>>(second));
        QCOMPARE(run(store_->binding(projectA, fileF)), Store::Result<std::optional<Binding>>(first));
        QCOMPARE(run(store_->latestBinding(projectB)), Store::Result<std::optional<Binding>>());
    }

    void itemsOfAnotherFileOrProjectAreInvalid_data()
    {
        QTest::addColumn<bool>("latestItem");
        QTest::addColumn<QUuid>("storedProject");
        QTest::addColumn<QUuid>("storedFile");
        QTest::newRow("file item of another file") << false << projectA << fileG;
        QTest::newRow("file item of another project") << false << projectB << fileF;
        QTest::newRow("latest item of another project") << true << projectB << fileF;
    }

    void itemsOfAnotherFileOrProjectAreInvalid()
    {
        QFETCH(bool, latestItem);
        QFETCH(QUuid, storedProject);
        QFETCH(QUuid, storedFile);
        const QByteArray data = json(bindingOf(storedProject, storedFile));
        // Plants an item whose account names project A, or project A and file F, but whose content
        // names something else. In the first row, for example, the account says file F and the
        // JSON says file G.
        put(latestItem ? store_->latestAccount(projectA) : store_->fileAccount(projectA, fileF), data);
        const auto read =
            latestItem ? run(store_->latestBinding(projectA)) : run(store_->binding(projectA, fileF));
        QVERIFY(!read);
        QCOMPARE(identityError(read.error()), std::optional(IdentityError::invalidData()));
        // The mismatched item is refused but stays in the keychain.
        QVERIFY(hasItem(latestItem ? store_->latestAccount(projectA) : store_->fileAccount(projectA, fileF)));
    }

    void malformedDataIsInvalid_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("binding");
        QTest::newRow("an array") << QByteArray("[]");
        // Well-formed JSON with valid artifact and project UUIDs, so the absent file is what makes
        // it invalid.
        QTest::newRow("no file") << QByteArray("{\"local_artifact_id\":\"" +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
                                               "\",\"project_id\":\"AAAAAAAA-0000-4000-8000-00000000000A\"}");
    }

    void malformedDataIsInvalid()
    {
        QFETCH(QByteArray, data);
        put(store_->latestAccount(projectA), data);
        const auto read = run(store_->latestBinding(projectA));
        QVERIFY(!read);
        QCOMPARE(identityError(read.error()), std::optional(IdentityError::invalidData()));
    }

    void anOlderLatestItemGivesItsFileAnItem()
    {
        const Binding latest = bindingOf(projectA, fileF);
        // Sets up a keychain in which a project has a latest item but no item for its file, a
        // state saveBinding() does not leave behind.
        put(store_->latestAccount(projectA), json(latest));

        // The latest item names file F, so asking for file G finds nothing and must not create an
        // item for it either.
        QCOMPARE(run(store_->binding(projectA, fileG)), Store::Result<std::optional<Binding>>());
        QVERIFY(!hasItem(store_->fileAccount(projectA, fileG)));

        // With no item of its own, file F is answered from the latest item, and that read also
        // writes the file's item, as the next check shows.
        QCOMPARE(run(store_->binding(projectA, fileF)), Store::Result<std::optional<Binding>>(latest));
        QCOMPARE(run(items_->read(service, store_->fileAccount(projectA, fileF))),
                 KeychainResult<QByteArray>(json(latest)));
    }

    void removingAFileKeepsAnotherFilesLatestItem()
    {
        const Binding first = bindingOf(projectA, fileF);
        const Binding second = bindingOf(projectA, fileG);
        QVERIFY(run(store_->saveBinding(first)));
        QVERIFY(run(store_->saveBinding(second)));

        QVERIFY(run(store_->removeBinding(projectA, fileF)));
        QVERIFY(!hasItem(store_->fileAccount(projectA, fileF)));
        // The latest item names file G, so removing file F must leave it alone. Removing G below
        // takes both G's own item and the latest one.
        QCOMPARE(run(store_->latestBinding(projectA)), Store::Result<std::optional<Binding>>(second));

        QVERIFY(run(store_->removeBinding(projectA, fileG)));
        QVERIFY(!hasItem(store_->fileAccount(projectA, fileG)));
        QVERIFY(!hasItem(store_->latestAccount(projectA)));
        QVERIFY(run(store_->removeBinding(projectA, fileG))); // nothing left is no failure
    }

    void removeIfCurrentOnlyRemovesTheEqualBinding()
    {
        const Binding stored = bindingOf(projectA, fileF);
        QVERIFY(run(store_->saveBinding(stored)));
        // Equal to the stored binding but for its revision, which is enough for the conditional
        // removal to answer false and leave both items in place.
        Binding older = stored;
        older.materialRevision = 6;
        QCOMPARE(run(store_->removeBindingIfCurrent(older)), Store::Result<bool>(false));
        QVERIFY(hasItem(store_->fileAccount(projectA, fileF)));
        QVERIFY(hasItem(store_->latestAccount(projectA)));

        QCOMPARE(run(store_->removeBindingIfCurrent(stored)), Store::Result<bool>(true));
        QVERIFY(!hasItem(store_->fileAccount(projectA, fileF)));
        QVERIFY(!hasItem(store_->latestAccount(projectA)));
        // The binding is already gone, so the same call now reports that it removed nothing, and
        // without an error.
        QCOMPARE(run(store_->removeBindingIfCurrent(stored)), Store::Result<bool>(false));
    }

    void keychainStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("soft");
        QTest::newRow("interaction not allowed") << int(KeychainStatus::interactionNotAllowed) << true;
        QTest::newRow("authentication failed") << int(KeychainStatus::authFailed) << true;
        QTest::newRow("user cancelled") << int(KeychainStatus::userCanceled) << true;
        QTest::newRow("other") << int(KeychainStatus::notAvailable) << false;
    }

    void keychainStatuses()
    {
        QFETCH(int, status);
        QFETCH(bool, soft);
        QVERIFY(run(store_->saveBinding(bindingOf(projectA, fileF))));
        items_->setFailure(status);
        const auto read = run(store_->binding(projectA, fileF));
        const auto saved = run(store_->saveBinding(bindingOf(projectA, fileG)));
        const auto removed = run(store_->removeBinding(projectA, fileF));
        if (soft) {
            // The item for file F exists, yet a soft status reads as nothing stored. Saving and
            // removing report success as well, though the checks after the failure is cleared show
            // that neither changed an item.
            QCOMPARE(read, Store::Result<std::optional<Binding>>());
            QVERIFY(saved);
            QVERIFY(removed);
        } else {
            const std::optional expected(IdentityError::unexpectedStatus(status));
            QVERIFY(!read && !saved && !removed);
            QCOMPARE(identityError(read.error()), expected);
            QCOMPARE(identityError(saved.error()), expected);
            QCOMPARE(identityError(removed.error()), expected);
        }
        // Has to come before the hasItem() checks, which would otherwise see the failure status
        // and take every item for absent.
        items_->setFailure(0);
        QVERIFY(!hasItem(store_->fileAccount(projectA, fileG))); // a refused save wrote nothing
        QVERIFY(hasItem(store_->fileAccount(projectA, fileF)));
    }

    void deduplicationLeavesEverythingUnchanged()
    {
        QCOMPARE(run(store_->deduplicateManagedArtifacts({})),
                 ProjectAudioArtifactDeduplicationState::unchanged());
    }

    void secretServiceKeepsBindings()
    {
        if (!qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("no private Secret Service (run under scripts/with-keyring)");
        // A service name unique to this run keeps items of other runs out of the final check that
        // the project has no binding.
        const QString ownService = service + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        Store store(std::make_shared<SecretServiceKeychainItems>(), ownService);
        const Binding binding = bindingOf(projectA, fileF);
        QVERIFY(run(store.saveBinding(binding)));
        QCOMPARE(run(store.binding(projectA, fileF)), Store::Result<std::optional<Binding>>(binding));
        // One save serves both lookups, and the conditional removal below must clear both, or the
        // last check would still find the latest item.
        QCOMPARE(run(store.latestBinding(projectA)), Store::Result<std::optional<Binding>>(binding));
        QCOMPARE(run(store.removeBindingIfCurrent(binding)), Store::Result<bool>(true));
        QCOMPARE(run(store.latestBinding(projectA)), Store::Result<std::optional<Binding>>());
    }
};

TAVLIN_TEST(KeychainProjectAudioArtifactBindingStoreTest)

} // namespace keychain_project_audio_artifact_binding_store_test

#include "KeychainProjectAudioArtifactBindingStoreTest.moc"
