/*
 * Checks the token stores on top of an in-memory keychain. A test puts raw bytes into the shared
 * items or saves through a store, then reads back through the other layer, so encoding, error
 * mapping and caching are checked apart from one another. Session stores are built inside the
 * tests because they carry state: a remembered token, and whether they still use the keychain.
 * Tasks are run to completion one after another, so the order of calls within a test is part of
 * what it checks.
 */
#include "session/SessionTokenStore.h"
#include "platform/KeychainItems.h"
#include "session/KeychainTokenStore.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace session_token_store_test {

using namespace tavlin;

namespace {

const QString service = QStringLiteral("pro.tavlin.Tavlin.Signed.v1");
// The constructor is given the service but not the account, so this text has to match the account
// name the keychain store uses by itself. Otherwise the direct reads and writes on the items would
// touch another entry.
const QString account = QStringLiteral("api-access-token");

// Blocks until the coroutine has finished while an event loop keeps running, which lets the test
// bodies stay plain functions. The task is moved in because it cannot be copied.
template<class T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class SessionTokenStoreTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<VolatileKeychainItems> items_;
    // Built over the same object as items_, so bytes written there directly are what this store
    // reads.
    std::shared_ptr<KeychainTokenStore> keychain_;

private slots:
    // Qt Test calls this before each test function and again before each data row, so a failure
    // status or a stored token cannot leak into the next one.
    void init()
    {
        items_ = std::make_shared<VolatileKeychainItems>();
        keychain_ = std::make_shared<KeychainTokenStore>(items_, service);
    }

    void keychainStoreKeepsTheTokenAsUTF8()
    {
        // An absent item is a successful read without a token, not an error.
        QCOMPARE(wait(keychain_->read()).value(), std::nullopt);
        QVERIFY(wait(keychain_->save(QStringLiteral("tok-ё"))));
        // Reading beneath the store shows the stored form: "ё" has to arrive as the two bytes D1
        // 91.
        QCOMPARE(wait(items_->read(service, account)).value(), QStringLiteral("tok-ё").toUtf8());
        QCOMPARE(wait(keychain_->read()).value(), QStringLiteral("tok-ё"));
        QVERIFY(wait(keychain_->save(QStringLiteral("tok-2"))));
        QCOMPARE(wait(keychain_->read()).value(), QStringLiteral("tok-2"));
        QVERIFY(wait(keychain_->remove()));
        QVERIFY(wait(keychain_->remove())); // deleting twice succeeds
        QCOMPARE(wait(keychain_->read()).value(), std::nullopt);
    }

    // Qt Test pairs this with the function of the same name without the suffix and runs that once
    // for each row.
    void keychainStoreRefusesWhatIsNotAToken_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // An item that exists but holds nothing is invalid data, unlike a missing item, which
        // reads as no token.
        QTest::newRow("zero bytes") << QByteArray();
        // The length is passed explicitly; the byte FF cannot occur in UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe", 2);
    }
    void keychainStoreRefusesWhatIsNotAToken()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(wait(items_->write(service, account, stored)));
        QCOMPARE(wait(keychain_->read()).error(), TokenStoreError::invalidData);

        SessionTokenStore session(keychain_);
        QCOMPARE(wait(session.read()).error(), TokenStoreError::invalidData);
        // Unreadable data is reported, but it does not make the session give up the keychain as a
        // locked one does.
        QCOMPARE(session.persistence(), SessionTokenPersistence::keychain);
    }

    void emptyTokensAreRefusedEverywhere()
    {
        // Stored first so that the last check can tell a refused save from one that overwrote or
        // deleted the item.
        QVERIFY(wait(items_->write(service, account, "kept")));
        VolatileTokenStore memory;
        SessionTokenStore session(keychain_);
        QCOMPARE(wait(memory.save(QString())).error(), TokenStoreError::invalidData);
        QCOMPARE(wait(keychain_->save(QString())).error(), TokenStoreError::invalidData);
        QCOMPARE(wait(session.save(QString())).error(), TokenStoreError::invalidData);
        QCOMPARE(wait(items_->read(service, account)).value(), QByteArray("kept"));
    }

    // Locked, refused or cancelled keychains read as empty; any other status is an error.
    void keychainStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("readsAsNothing");
        // Whether a failed save moves the session into memory and still counts as a success. In
        // these rows it goes together with reading as nothing.
        QTest::addColumn<bool>("downgrades");
        QTest::newRow("locked") << int(KeychainStatus::interactionNotAllowed) << true << true;
        QTest::newRow("authentication failed") << int(KeychainStatus::authFailed) << true << true;
        QTest::newRow("cancelled") << int(KeychainStatus::userCanceled) << true << true;
        QTest::newRow("not available") << int(KeychainStatus::notAvailable) << false << false;
    }
    void keychainStatuses()
    {
        QFETCH(int, status);
        QFETCH(bool, readsAsNothing);
        QFETCH(bool, downgrades);
        // The status stays in force for the read and the save below, until it is set back to 0.
        items_->setFailure(status);
        const auto read = wait(keychain_->read());
        if (readsAsNothing)
            QCOMPARE(read.value(), std::nullopt);
        else
            QCOMPARE(read.error(), TokenStoreError::unexpectedStatus(status));

        SessionTokenStore session(keychain_);
        const auto saved = wait(session.save(QStringLiteral("tok")));
        QCOMPARE(saved.has_value(), downgrades);
        QCOMPARE(session.lostKeychain(), downgrades);
        if (downgrades) {
            // The session lives on in memory for the rest of the process.
            QCOMPARE(session.persistence(), SessionTokenPersistence::memoryOnly);
            QVERIFY(!session.persistentStore());
            // With the keychain answering again, the token must still come from the session
            // itself; the check after the removal shows that the keychain holds no item.
            items_->setFailure(0);
            QCOMPARE(wait(session.read()).value(), QStringLiteral("tok"));
            QVERIFY(wait(session.remove()));
            QCOMPARE(wait(items_->read(service, account)).error().status, KeychainStatus::itemNotFound);
        } else {
            // A session that could not be kept leaves no usable token behind.
            QCOMPARE(saved.error(), TokenStoreError::unexpectedStatus(status));
            QCOMPARE(session.persistence(), SessionTokenPersistence::keychain);
            items_->setFailure(0);
            // Finding nothing once the keychain works again shows that the failed save neither
            // stored the token nor remembered it.
            QCOMPARE(wait(session.read()).value(), std::nullopt);
        }
    }

    void sessionStoreServesFromMemoryOnceRead()
    {
        QVERIFY(wait(items_->write(service, account, "stored")));
        SessionTokenStore session(keychain_);
        QCOMPARE(wait(session.read()).value(), QStringLiteral("stored"));
        // Deletes the item behind the session's back, so the next read can succeed only from the
        // remembered copy.
        QVERIFY(wait(items_->remove(service, account)));
        QCOMPARE(wait(session.read()).value(), QStringLiteral("stored"));
        // Must succeed although the item is already gone, and must drop the remembered copy too.
        QVERIFY(wait(session.remove()));
        QCOMPARE(wait(session.read()).value(), std::nullopt);
    }

    void memoryOnlyWithoutAPersistentStore()
    {
        SessionTokenStore session(nullptr);
        QCOMPARE(session.persistence(), SessionTokenPersistence::memoryOnly);
        QVERIFY(!session.lostKeychain()); // memory-only by the build, not for want of a keyring
        QCOMPARE(wait(session.read()).value(), std::nullopt);
        QVERIFY(wait(session.save(QStringLiteral("tok"))));
        QCOMPARE(wait(session.read()).value(), QStringLiteral("tok"));
        QCOMPARE(wait(session.read()).value(), QStringLiteral("tok")); // reading keeps it
    }

    void errorsDescribeThemselves()
    {
        QCOMPARE(TokenStoreError::unexpectedStatus(-34018).errorDescription(),
                 QStringLiteral("Keyring operation failed (-34018)."));
        QCOMPARE(TokenStoreError::invalidData.errorDescription(),
                 QStringLiteral("The keyring held an invalid session."));
        QVERIFY(TokenStoreError::unexpectedStatus(-1) != TokenStoreError::unexpectedStatus(-2));
        // Equality takes in the kind of error as well as its status number.
        QVERIFY(TokenStoreError::unexpectedStatus(0) != TokenStoreError::invalidData);
    }
};

TAVLIN_TEST(SessionTokenStoreTest)

} // namespace session_token_store_test

#include "SessionTokenStoreTest.moc"
