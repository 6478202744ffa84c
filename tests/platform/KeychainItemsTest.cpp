/*
 * Runs one sequence of reads, writes and removals through the KeychainItems interface against two
 * implementations, then checks that a failure status reaches the caller. The calls are
 * asynchronous, so each goes through QCoro::waitFor, which runs an event loop until the result is
 * there. A result holds either a value or an error with a KeychainStatus.
 */
#include "platform/KeychainItems.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QTest>
#include <QUuid>

#include <memory>

namespace keychain_items_test {

using namespace tavlin;

class KeychainItemsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The same contract for the in-memory items and the desktop's Secret Service; the latter
    // runs where scripts/with-keyring provides a private, unlocked one.
    void itemsAreKeyedByServiceAndAccount_data()
    {
        QTest::addColumn<bool>("secretService");
        QTest::newRow("volatile") << false;
        QTest::newRow("secret service") << true;
    }
    void itemsAreKeyedByServiceAndAccount()
    {
        QFETCH(bool, secretService);
        // This check comes before any items object is made, so without the variable the row never
        // touches the desktop's keyring.
        if (secretService && !qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("no private Secret Service (run under scripts/with-keyring)");
        std::unique_ptr<KeychainItems> items;
        if (secretService)
            items = std::make_unique<SecretServiceKeychainItems>();
        else
            items = std::make_unique<VolatileKeychainItems>();
        // A service of its own per run, so a shared keyring keeps no trace of earlier runs.
        const QString suffix = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Both services use the same account name, so the later checks can only pass if the
        // service is part of the key.
        const QString service = QStringLiteral("pro.tavlin.Tavlin.Test.") + suffix;
        const QString other = QStringLiteral("pro.tavlin.Tavlin.Other.") + suffix;
        const QString account = QStringLiteral("api-access-token");

        auto missing = QCoro::waitFor(items->read(service, account));
        QCOMPARE(missing.error().status, KeychainStatus::itemNotFound);

        QVERIFY(QCoro::waitFor(items->write(service, account, "token-1")).has_value());
        // A second write to the same key succeeds and replaces the value: the read below gives
        // "token-2".
        QVERIFY(QCoro::waitFor(items->write(service, account, "token-2")).has_value());
        QVERIFY(QCoro::waitFor(items->write(other, account, "x")).has_value());
        QCOMPARE(QCoro::waitFor(items->read(service, account)).value(), QByteArray("token-2"));

        QVERIFY(QCoro::waitFor(items->remove(service, account)).has_value());
        // Once removed, the item is reported as not found both by a read and by a second removal,
        // while the item under the other service keeps its value.
        QCOMPARE(QCoro::waitFor(items->read(service, account)).error().status, KeychainStatus::itemNotFound);
        QCOMPARE(QCoro::waitFor(items->remove(service, account)).error().status, KeychainStatus::itemNotFound);
        QCOMPARE(QCoro::waitFor(items->read(other, account)).value(), QByteArray("x"));
        // Takes away the last item the test wrote, so nothing is left in a real keyring.
        QVERIFY(QCoro::waitFor(items->remove(other, account)).has_value());
    }

    void injectedFailureReachesEveryCall()
    {
        VolatileKeychainItems items;
        // Set once and not cleared by use: the write and the read after it both fail with this
        // status.
        items.setFailure(KeychainStatus::interactionNotAllowed);
        const KeychainFailure locked{KeychainStatus::interactionNotAllowed};
        QCOMPARE(QCoro::waitFor(items.write(QStringLiteral("s"), QStringLiteral("a"), "t")).error(), locked);
        QCOMPARE(QCoro::waitFor(items.read(QStringLiteral("s"), QStringLiteral("a"))).error(), locked);

        // This implementation fails with the same status without being told to.
        UnavailableKeychainItems unavailable;
        QCOMPARE(QCoro::waitFor(unavailable.remove(QStringLiteral("s"), QStringLiteral("a"))).error(), locked);
    }
};

TAVLIN_TEST(KeychainItemsTest)

} // namespace keychain_items_test

#include "KeychainItemsTest.moc"
