/*
 * Puts an audio processing identity through saving, loading and removal, over an in-memory
 * keychain, over a store that keeps it in memory and, where the environment allows it, over a real
 * Secret Service. The keychain store and the test share one item table, so a test can plant or
 * read the raw item behind the store and compare it with what the store reports. Coroutines are
 * run to their end one by one, so the steps take effect in written order. Data slots supply the
 * failing statuses and malformed items for the slots that share their names.
 */
#include "media/KeychainAudioProcessingIdentityStore.h"
#include "media/VolatileAudioProcessingIdentityStore.h"
#include "platform/KeychainItems.h"

#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace keychain_audio_processing_identity_store_test {

using namespace tavlin;

namespace {

using Error = AudioProcessingIdentityStoreError;
using Loaded = AudioProcessingIdentityStore::Result<std::optional<AudioProcessingIdentity>>;
using Done = AudioProcessingIdentityStore::Result<void>;

const QString service = QStringLiteral("pro.tavlin.Tavlin.test");
const QString account = QStringLiteral("confirmed-audio-processing-identity");

// The default argument is evaluated anew at each call, so two identities differ in every UUID and
// a test can tell the last saved from the first. Passing std::nullopt yields an identity without
// an artifact.
AudioProcessingIdentity identity(std::optional<QUuid> artifact = QUuid::createUuid())
{
    return {QUuid::createUuid(), QUuid::createUuid(), artifact};
}

// Runs an event loop until the task finishes, which lets a plain synchronous test slot take a
// coroutine's result.
template<class T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class KeychainAudioProcessingIdentityStoreTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<VolatileKeychainItems> items_;
    std::unique_ptr<KeychainAudioProcessingIdentityStore> store_;

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so a failure status or item left by
    // one row cannot reach the next.
    void init()
    {
        items_ = std::make_shared<VolatileKeychainItems>();
        store_ = std::make_unique<KeychainAudioProcessingIdentityStore>(items_, service);
    }

    void theIdentityIsOneItemHoldingTheLastSaved()
    {
        QCOMPARE(store_->query(), keychainItemQuery(service, account));
        QCOMPARE(run(store_->removeIdentity()), Done()); // nothing stored is no failure
        QCOMPARE(run(store_->loadIdentity()), Loaded());

        const AudioProcessingIdentity first = identity();
        // Saved second and without an artifact, so the load also shows that nothing of the first
        // identity's artifact lingers in the item.
        const AudioProcessingIdentity second = identity(std::nullopt);
        QCOMPARE(run(store_->saveIdentity(first)), Done());
        QCOMPARE(run(store_->saveIdentity(second)), Done());
        QCOMPARE(run(store_->loadIdentity()), Loaded(second));
        const KeychainResult<QByteArray> item = run(items_->read(service, account));
        QVERIFY(item);
        // Compared as parsed objects, so the key order and spacing of the stored JSON do not
        // matter.
        QCOMPARE(QJsonDocument::fromJson(*item).object(), second.toJSONObject());

        QCOMPARE(run(store_->removeIdentity()), Done());
        QCOMPARE(run(store_->loadIdentity()), Loaded());
        // The item itself has to be gone. An item left with empty data would load as invalid data,
        // as the "empty" row further down shows, and not as nothing stored.
        QVERIFY(!run(items_->read(service, account)));
    }

    void keychainStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Error>("saveError");
        // A soft status makes loading answer "nothing stored" and removing succeed. Saving fails
        // under every status here, because the caller must learn that the identity was not kept.
        QTest::addColumn<bool>("soft");
        const auto unavailable = Error::persistenceUnavailable();
        QTest::newRow("interaction not allowed")
            << int(KeychainStatus::interactionNotAllowed) << unavailable << true;
        QTest::newRow("authentication failed") << int(KeychainStatus::authFailed) << unavailable << true;
        QTest::newRow("user cancelled") << int(KeychainStatus::userCanceled) << unavailable << true;
        QTest::newRow("other") << int(KeychainStatus::notAvailable)
                               << Error::unexpectedStatus(KeychainStatus::notAvailable) << false;
    }

    void keychainStatuses()
    {
        QFETCH(int, status);
        QFETCH(Error, saveError);
        QFETCH(bool, soft);
        // An identity is stored before the failure is set, so the empty result of a soft load
        // comes from the status and not from an empty keychain.
        QCOMPARE(run(store_->saveIdentity(identity())), Done());
        items_->setFailure(status);
        QCOMPARE(run(store_->loadIdentity()), soft ? Loaded() : Loaded(std::unexpected(saveError)));
        QCOMPARE(run(store_->saveIdentity(identity())), Done(std::unexpected(saveError)));
        QCOMPARE(run(store_->removeIdentity()), soft ? Done() : Done(std::unexpected(saveError)));
    }

    void malformedItemsAreInvalidAndKept_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("identity");
        QTest::newRow("no project") << QByteArray("{\"file_id\":\"AAAAAAAA-0000-4000-8000-00000000000A\"}");
        QTest::newRow("malformed file") << QByteArray("{\"file_id\":\"file\",\"project_id\":"
                                                      "\"AAAAAAAA-0000-4000-8000-00000000000A\"}");
    }

    void malformedItemsAreInvalidAndKept()
    {
        QFETCH(QByteArray, data);
        QVERIFY(run(items_->write(service, account, data)));
        QCOMPARE(run(store_->loadIdentity()), Loaded(std::unexpected(Error::invalidData())));
        // Loading must leave an item it cannot read as it was, byte for byte.
        QCOMPARE(run(items_->read(service, account)), KeychainResult<QByteArray>(data));
    }

    void volatileStoreKeepsOneIdentityInMemory()
    {
        VolatileAudioProcessingIdentityStore store;
        QCOMPARE(run(store.loadIdentity()), Loaded());
        QCOMPARE(run(store.removeIdentity()), Done());
        const AudioProcessingIdentity first = identity();
        const AudioProcessingIdentity second = identity();
        QCOMPARE(run(store.saveIdentity(first)), Done());
        QCOMPARE(run(store.saveIdentity(second)), Done());
        QCOMPARE(run(store.loadIdentity()), Loaded(second));
        QCOMPARE(run(store.removeIdentity()), Done());
        QCOMPARE(run(store.loadIdentity()), Loaded());
    }

    void secretServiceKeepsTheIdentity()
    {
        if (!qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("no private Secret Service (run under scripts/with-keyring)");
        // A random suffix gives each run a service name of its own, so the first removal and load
        // find nothing even if an earlier run left items behind.
        const QString ownService = service + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        KeychainAudioProcessingIdentityStore store(std::make_shared<SecretServiceKeychainItems>(),
                                                   ownService);
        QCOMPARE(run(store.removeIdentity()), Done());
        QCOMPARE(run(store.loadIdentity()), Loaded());
        const AudioProcessingIdentity first = identity();
        const AudioProcessingIdentity second = identity();
        QCOMPARE(run(store.saveIdentity(first)), Done());
        QCOMPARE(run(store.saveIdentity(second)), Done());
        QCOMPARE(run(store.loadIdentity()), Loaded(second));
        QCOMPARE(run(store.removeIdentity()), Done());
        QCOMPARE(run(store.loadIdentity()), Loaded());
    }
};

TAVLIN_TEST(KeychainAudioProcessingIdentityStoreTest)

} // namespace keychain_audio_processing_identity_store_test

#include "KeychainAudioProcessingIdentityStoreTest.moc"
