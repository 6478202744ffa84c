#include "platform/KeychainItems.h"
#include "session/KeychainTokenStore.h"
#include "session/SessionTokenStore.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace session_token_store_without_keyring_test {

using namespace tavlin;

namespace {

template<class T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

// A desktop session with no bus to reach a keyring on. The process meets no bus before this test
// points it at one that does not exist, so every keychain call goes the way it goes for a user
// who has no Secret Service at all.
class SessionTokenStoreWithoutKeyringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavlin-test-bus");
        qunsetenv("DISPLAY"); // no launching a bus for the X session either
    }

    void everyKeychainCallReportsNoKeyring()
    {
        SecretServiceKeychainItems items;
        const QString service = QStringLiteral("pro.tavlin.Tavlin.Test.NoKeyring");
        const QString account = QStringLiteral("api-access-token");
        const KeychainFailure noKeyring{KeychainStatus::interactionNotAllowed};
        QCOMPARE(wait(items.read(service, account)).error(), noKeyring);
        QCOMPARE(wait(items.write(service, account, "tok")).error(), noKeyring);
        QCOMPARE(wait(items.remove(service, account)).error(), noKeyring);
    }

    // A new user signs in: nothing is saved, the token is kept for the run, and the store says why.
    void theSessionLivesInMemoryForTheRun()
    {
        auto keychain =
            std::make_shared<KeychainTokenStore>(std::make_shared<SecretServiceKeychainItems>(),
                                                 QStringLiteral("pro.tavlin.Tavlin.Test.NoKeyring"));
        SessionTokenStore session(keychain);
        QCOMPARE(wait(session.read()).value(), std::nullopt);
        QCOMPARE(session.persistence(), SessionTokenPersistence::keychain);
        QVERIFY(wait(session.save(QStringLiteral("tok"))));
        QCOMPARE(session.persistence(), SessionTokenPersistence::memoryOnly);
        QVERIFY(session.lostKeychain());
        QCOMPARE(wait(session.read()).value(), QStringLiteral("tok"));
        QVERIFY(wait(session.remove()));
        QCOMPARE(wait(session.read()).value(), std::nullopt);
    }
};

TAVLIN_TEST(SessionTokenStoreWithoutKeyringTest)

} // namespace session_token_store_without_keyring_test

#include "SessionTokenStoreWithoutKeyringTest.moc"
