#include "platform/KeychainItems.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QTest>

using namespace tavlin;

class KeychainItemsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void volatileItemsAreKeyedByServiceAndAccount()
    {
        VolatileKeychainItems items;
        const QString service = QStringLiteral("pro.tavlin.Tavlin.Signed.v1");
        const QString account = QStringLiteral("api-access-token");

        auto missing = QCoro::waitFor(items.read(service, account));
        QCOMPARE(missing.error().status, KeychainStatus::itemNotFound);

        QVERIFY(QCoro::waitFor(items.write(service, account, "token-1")).has_value());
        QVERIFY(QCoro::waitFor(items.write(service, account, "token-2")).has_value());
        QVERIFY(QCoro::waitFor(items.write(QStringLiteral("other"), account, "x")).has_value());
        QCOMPARE(QCoro::waitFor(items.read(service, account)).value(), QByteArray("token-2"));

        QVERIFY(QCoro::waitFor(items.remove(service, account)).has_value());
        QCOMPARE(QCoro::waitFor(items.remove(service, account)).error().status, KeychainStatus::itemNotFound);
        QCOMPARE(QCoro::waitFor(items.read(QStringLiteral("other"), account)).value(), QByteArray("x"));
    }

    void injectedFailureReachesEveryCall()
    {
        VolatileKeychainItems items;
        items.setFailure(KeychainStatus::interactionNotAllowed);
        const KeychainFailure locked{KeychainStatus::interactionNotAllowed};
        QCOMPARE(QCoro::waitFor(items.write(QStringLiteral("s"), QStringLiteral("a"), "t")).error(), locked);
        QCOMPARE(QCoro::waitFor(items.read(QStringLiteral("s"), QStringLiteral("a"))).error(), locked);

        UnavailableKeychainItems unavailable;
        QCOMPARE(QCoro::waitFor(unavailable.remove(QStringLiteral("s"), QStringLiteral("a"))).error(), locked);
    }
};

TAVLIN_TEST(KeychainItemsTest)
#include "KeychainItemsTest.moc"
