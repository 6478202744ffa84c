/*
 * Tests connecting to the exchange, noticing that it was set up anew, and answering a challenge
 * with a heartbeat. FinalCutExchange::open() reads the connection record and yields an exchange;
 * later work goes through withVerifiedExchangeFolder(), which checks the folder against that
 * connection again before it runs the callback. The two data-driven tests prepare a fresh
 * container for each row and compare the error case; an empty expectation means a pass-through
 * error in one and success in the other. Setups report failures through QVERIFY, so these tests
 * ask currentTestFailed() before going on.
 */
#include "extension/FinalCutExchange.h"
#include "FinalCutExchangeFixture.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "extension/FinalCutExchangeFiles.h"
#include "extension/FinalCutSharedContainer.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace final_cut_exchange_test {

using namespace tavlin;
using namespace tavlin::fcp;
using namespace tavlin::fcp::test;

namespace {

using Setup = std::function<void(ExchangeContainer &)>;

void writeConnection(ExchangeContainer &container, const QByteArray &json)
{
    QVERIFY(writeBytes(container.exchangePath("connection.json"), json));
}

// Values go in as they are: the version as a bare number, the other two between quotes without
// escaping, which lets rows use malformed IDs.
QByteArray connectionWith(const QByteArray &version, const QByteArray &instance, const QByteArray &host)
{
    return "{\"protocolVersion\":" + version + ",\"instanceID\":\"" + instance + "\",\"host\":\"" + host +
           "\"}";
}

} // namespace

class FinalCutExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void openingConnectsAndCreatesThePrivateFolder()
    {
        ExchangeContainer container;
        QVERIFY(container.isValid());
        const FinalCutResult<FinalCutExchange> exchange = FinalCutExchange::open(container.container());
        QVERIFY(exchange);
        QCOMPARE(exchange->connection, container.connection());
        QCOMPARE(exchange->folder, container.exchangePath());
        QCOMPARE(exchange->privateFolder, container.privatePath());
        struct stat status
        {
        };
        // lstat doesn't follow a link, so a link to a folder would fail the check for a real one.
        QCOMPARE(::lstat(QFile::encodeName(container.privatePath()).constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_mode & 0777, 0700u);

        // A second connect leaves the existing private folder as it is.
        QVERIFY(writeBytes(container.privatePath("kept.source.json"), "{}"));
        QVERIFY(FinalCutExchange::open(container.container()));
        QCOMPARE(entriesOf(container.privatePath()), QStringList{"kept.source.json"});
    }

    void openingNeedsALocalContainer()
    {
        // No container at all and a URL that isn't a local file end in the same error.
        QCOMPARE(caseOf(FinalCutExchange::open(std::nullopt)),
                 FinalCutExchangeError::sharedContainerUnavailable);
        QCOMPARE(caseOf(FinalCutExchange::open(QUrl("https://example.invalid/container"))),
                 FinalCutExchangeError::sharedContainerUnavailable);
        // The extension looks for the same container as the main application.
        const std::optional<QUrl> shared = sharedContainerURL();
        const std::optional<QString> mainApplications = standardConnectorGroupContainer();
        // Machines without such a container are covered too: then both must be empty, otherwise
        // both must name the same path.
        QCOMPARE(shared.has_value(), mainApplications.has_value());
        if (shared)
            QCOMPARE(shared->toLocalFile(), *mainApplications);
    }

    void connectingRefusesAForeignConnection_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<std::optional<FinalCutExchangeError>>("expected"); // none: a pass-through error

        const auto row = [](const char *name, Setup setup, std::optional<FinalCutExchangeError> expected) {
            QTest::newRow(name) << setup << expected;
        };
        // Not the container's own ID. That doesn't matter to open(), which takes the instance from
        // the record on disk, so the rows fail for the reason they name.
        const QByteArray instance = newLowercaseUUID().toUtf8();
        // A surplus key in well-formed JSON is an exchange error, invalidJob, whereas the missing
        // key and the broken syntax below come back as coding errors.
        row(
            "extra key",
            [instance](ExchangeContainer &c) {
                writeConnection(c, "{\"protocolVersion\":1,\"instanceID\":\"" + instance +
                                       "\",\"host\":\"finalCut\",\"locale\":\"ru\"}");
            },
            FinalCutExchangeError::invalidJob);
        row(
            "missing host",
            [instance](ExchangeContainer &c) {
                writeConnection(c, "{\"protocolVersion\":1,\"instanceID\":\"" + instance + "\"}");
            },
            std::nullopt);
        row(
            "not JSON", [](ExchangeContainer &c) { writeConnection(c, "{protocolVersion: 1}"); },
            std::nullopt);
        // From here to the row without hyphens the record decodes and has the right keys; its
        // values are refused, which counts against the folder and not the record.
        row(
            "other host",
            [instance](ExchangeContainer &c) {
                writeConnection(c, connectionWith("1", instance, "premiere"));
            },
            FinalCutExchangeError::invalidFolder);
        row(
            "version 2",
            [instance](ExchangeContainer &c) {
                writeConnection(c, connectionWith("2", instance, "finalCut"));
            },
            FinalCutExchangeError::invalidFolder);
        row(
            "upper-case instance",
            [instance](ExchangeContainer &c) {
                writeConnection(c, connectionWith("1", instance.toUpper(), "finalCut"));
            },
            FinalCutExchangeError::invalidFolder);
        row(
            "instance without hyphens",
            [instance](ExchangeContainer &c) {
                writeConnection(c, connectionWith("1", QByteArray(instance).replace("-", ""), "finalCut"));
            },
            FinalCutExchangeError::invalidFolder);
        row(
            "empty record", [](ExchangeContainer &c) { writeConnection(c, {}); },
            FinalCutExchangeError::invalidFile);
        row(
            "oversized record",
            [instance](ExchangeContainer &c) {
                QByteArray json = connectionWith("1", instance, "finalCut");
                // The record has 91 bytes, so 65'446 spaces are added and the total is 65'537, one
                // byte over the limit. Spaces after the opening brace leave the JSON valid, so the
                // size alone causes the refusal.
                json.insert(1, QByteArray(65'537 - json.size(), ' '));
                writeConnection(c, json);
            },
            FinalCutExchangeError::invalidFile);
        row(
            "linked record",
            [](ExchangeContainer &c) {
                // The content stays valid and reachable; reading through the link is what is
                // refused.
                QVERIFY(QFile::rename(c.exchangePath("connection.json"), c.exchangePath("real.json")));
                QVERIFY(QFile::link(c.exchangePath("real.json"), c.exchangePath("connection.json")));
            },
            FinalCutExchangeError::invalidFile);
        row(
            "linked exchange folder",
            [](ExchangeContainer &c) {
                // The link replaces the whole exchange folder, so the name resolves and the record
                // in it is intact, yet a linked folder isn't accepted.
                QVERIFY(QFile::rename(c.exchangePath(), c.exchangePath() + "-real"));
                QVERIFY(QFile::link(c.exchangePath() + "-real", c.exchangePath()));
            },
            FinalCutExchangeError::invalidFolder);
        row(
            "missing exchange folder",
            [](ExchangeContainer &c) { QVERIFY(QDir(c.exchangePath()).removeRecursively()); },
            FinalCutExchangeError::invalidFolder);
        // Here the exchange folder is in order. Connecting still fails, because the private folder
        // can't be made where a file already lies.
        row(
            "private folder is a file",
            [](ExchangeContainer &c) { QVERIFY(writeBytes(c.privatePath(), "x")); },
            FinalCutExchangeError::invalidFolder);
    }

    void connectingRefusesAForeignConnection()
    {
        QFETCH(Setup, setup);
        QFETCH(std::optional<FinalCutExchangeError>, expected);
        ExchangeContainer container;
        setup(container);
        if (QTest::currentTestFailed())
            return;
        const FinalCutResult<FinalCutExchange> exchange = FinalCutExchange::open(container.container());
        QVERIFY(!exchange);
        // An empty expectation means the error has no exchange case; it must then carry a coding
        // error, so that a failure with another cause can't slip through.
        if (expected)
            QCOMPARE(caseOf(exchange), expected);
        else
            QVERIFY(isPassThroughCodingError(exchange));
    }

    void aRenewedInstanceEndsTheConnectionUntilReconnected()
    {
        ExchangeContainer container;
        const FinalCutResult<FinalCutExchange> exchange = FinalCutExchange::open(container.container());
        QVERIFY(exchange);
        QVERIFY(exchange->withVerifiedExchangeFolder([](int) -> FinalCutResult<void> { return {}; }));

        // The exchange opened above keeps the instance ID it read then, while the record on disk
        // now has a new one.
        container.renewInstance();
        bool ran = false;
        const FinalCutResult<void> afterRenewal =
            exchange->withVerifiedExchangeFolder([&](int) -> FinalCutResult<void> {
                ran = true;
                return {};
            });
        QCOMPARE(caseOf(afterRenewal), FinalCutExchangeError::invalidFolder);
        // The check has to come before the callback. Running it first and reporting the error
        // afterwards would let work touch an exchange that belongs to another instance.
        QVERIFY(!ran);

        const FinalCutResult<FinalCutExchange> reconnected = FinalCutExchange::open(container.container());
        QVERIFY(reconnected);
        QCOMPARE(reconnected->connection.instanceID, container.instanceID);
        QVERIFY(reconnected->withVerifiedExchangeFolder([](int) -> FinalCutResult<void> { return {}; }));
    }

    void answeringTheChallengeWritesTheHeartbeat()
    {
        ExchangeContainer container;
        const FinalCutExchange exchange = *FinalCutExchange::open(container.container());
        const QString challengeID = newLowercaseUUID();
        container.writeChallenge(challengeID, testClock + 30);

        const auto answer = [&] {
            return exchange.withVerifiedExchangeFolder(
                [&](int folder) { return exchange.answerChallenge(folder, testClock); });
        };
        const FinalCutResult<FinalCutHeartbeat> heartbeat = answer();
        QVERIFY(heartbeat);
        // Ties the answer to both the instance and the challenge; the time is the clock passed in,
        // not the system's.
        const FinalCutHeartbeat expected{1,          container.instanceID,
                                         "finalCut", challengeID,
                                         "0.2.0",    {"receiveTimeline", "needsUserAction"},
                                         testClock};
        QCOMPARE(*heartbeat, expected);
        const QByteArray written = readBytes(container.exchangePath("heartbeat.json"));
        QCOMPARE(*decodeStrictRecord<FinalCutHeartbeat>(written), expected);

        // A second answer in the same second writes the same heartbeat.
        QCOMPARE(*answer(), expected);
        QCOMPARE(readBytes(container.exchangePath("heartbeat.json")), written);
        QVERIFY(!entriesOf(container.exchangePath()).join(u' ').contains(".part"));
    }

    void unanswerableChallengesLeaveTheHeartbeatAlone_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<std::optional<FinalCutExchangeError>>("expected"); // none: answered

        const auto row = [](const char *name, Setup setup, std::optional<FinalCutExchangeError> expected) {
            QTest::newRow(name) << setup << expected;
        };
        // A challenge is answered while 0 < expiresAt - now <= 300. The first three rows stand on
        // both edges: 300 s is in, 301 s is out, and 0 s is already expired.
        row(
            "expires in 300 s",
            [](ExchangeContainer &c) { c.writeChallenge(newLowercaseUUID(), testClock + 300); },
            std::nullopt);
        row(
            "expires in 301 s",
            [](ExchangeContainer &c) { c.writeChallenge(newLowercaseUUID(), testClock + 301); },
            FinalCutExchangeError::invalidJob);
        row(
            "expires now", [](ExchangeContainer &c) { c.writeChallenge(newLowercaseUUID(), testClock); },
            FinalCutExchangeError::invalidJob);
        // Subtracting the clock from the smallest 64-bit value would overflow, so the range has to
        // be checked in a way that copes with any stored number.
        row(
            "far in the past",
            [](ExchangeContainer &c) {
                c.writeChallenge(newLowercaseUUID(), std::numeric_limits<std::int64_t>::min());
            },
            FinalCutExchangeError::invalidJob);
        // The time is fine here; the challenge names an instance other than the connected one.
        row(
            "earlier instance",
            [](ExchangeContainer &c) {
                c.writeChallenge(newLowercaseUUID(), testClock + 30, newLowercaseUUID());
            },
            FinalCutExchangeError::invalidJob);
        row(
            "upper-case challenge",
            [](ExchangeContainer &c) { c.writeChallenge(newLowercaseUUID().toUpper(), testClock + 30); },
            FinalCutExchangeError::invalidJob);
        row(
            "extra key",
            [](ExchangeContainer &c) {
                c.writeChallenge(newLowercaseUUID(), testClock + 30);
                QByteArray json = readBytes(c.exchangePath("challenge.json"));
                // Replaces each opening brace, and the challenge record has just one, so this adds
                // one key at the front.
                json.replace("{", "{\"adapterVersion\":\"0.2.0\",");
                QVERIFY(writeBytes(c.exchangePath("challenge.json"), json));
            },
            FinalCutExchangeError::invalidJob);
        row(
            "missing challenge", [](ExchangeContainer &) {}, FinalCutExchangeError::invalidFile);
    }

    void unanswerableChallengesLeaveTheHeartbeatAlone()
    {
        QFETCH(Setup, setup);
        QFETCH(std::optional<FinalCutExchangeError>, expected);
        ExchangeContainer container;
        // Connects before the setup runs, so that a refusal comes from the challenge and not from
        // opening.
        const FinalCutExchange exchange = *FinalCutExchange::open(container.container());
        // Known content makes an unwanted write visible: after a refusal these three bytes must
        // still be there.
        QVERIFY(writeBytes(container.exchangePath("heartbeat.json"), "old"));
        setup(container);
        if (QTest::currentTestFailed())
            return;

        const FinalCutResult<FinalCutHeartbeat> heartbeat = exchange.withVerifiedExchangeFolder(
            [&](int folder) { return exchange.answerChallenge(folder, testClock); });
        if (!expected) {
            QVERIFY(heartbeat);
            QCOMPARE(readBytes(container.exchangePath("heartbeat.json")), encodeRecord(*heartbeat));
            return;
        }
        QCOMPARE(caseOf(heartbeat), expected);
        QCOMPARE(readBytes(container.exchangePath("heartbeat.json")), QByteArray("old"));
    }
};

TAVLIN_TEST(FinalCutExchangeTest)

} // namespace final_cut_exchange_test

#include "FinalCutExchangeTest.moc"
