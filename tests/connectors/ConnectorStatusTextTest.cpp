/*
 * Checks the rules that turn what is known about an editor and its panel into a version verdict, a
 * host status or a warning. Table rows feed the parsing and comparison of version texts, the order
 * in which host states win over each other, and the gates that decide whether reinstalling the
 * panel is blocked. The levels build on one another: heartbeat freshness decides both the status
 * and whether a live version counts, and the chosen version is then compared with the packaged
 * one. Time is passed in as a number, so the clock plays no part.
 */
#include "connectors/LocalConnectorHostStatus.h"
#include "connectors/LocalConnectorVersions.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <limits>
#include <optional>

namespace connector_status_text_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Text = std::optional<QString>;
using Adapter = std::optional<LocalConnectorAdapterVersion>;

// A fixed current time, from which rows express heartbeat ages, such as now - 15 for one that is
// 15 seconds old.
constexpr std::int64_t now = 1'800'000'000;
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

LocalConnectorHeartbeat heartbeat(std::int64_t updatedAt, QList<QString> capabilities,
                                  const QString &version = u"1.4.0"_s)
{
    LocalConnectorHeartbeat beat;
    beat.adapterVersion = version;
    beat.capabilities = std::move(capabilities);
    beat.updatedAt = updatedAt;
    return beat;
}

// An editor that is present and meets its requirements, with nothing known about a panel unless an
// installed version is given. Tests add one fact at a time to this base.
LocalConnectorHostState found(Text installedVersion = {})
{
    LocalConnectorHostState state;
    state.installation = LocalConnectorHostInstallation{QUrl::fromLocalFile(u"/opt/editor"_s), u"26.2"_s,
                                                        std::move(installedVersion), std::nullopt};
    return state;
}

// The two hosts need different sets: timeline import for the ordinary editors, a user action for
// Final Cut. Using one host's set with the other gives a live panel that lacks something.
const QList<QString> editorCapabilities{u"receiveTimeline"_s, u"importNewTimeline"_s};
const QList<QString> finalCutCapabilities{u"receiveTimeline"_s, u"needsUserAction"_s};

LocalConnectorVersionEvidence evidence(Text live, Text packaged, Text lastVerified)
{
    return {std::move(live), std::move(packaged), std::move(lastVerified)};
}

} // namespace

class ConnectorStatusTextTest : public QObject
{
    Q_OBJECT

private slots:
    void adapterVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Adapter>("parsed");
        QTest::newRow("plain") << u"1.4.0"_s << Adapter({1, 4, 0});
        QTest::newRow("leading zeros") << u"01.02.003"_s << Adapter({1, 2, 3});
        // This is 2^63 - 1, the largest value a signed 64-bit piece can hold. The next row is one
        // higher and must be rejected instead of wrapping round.
        QTest::newRow("largest piece") << u"9223372036854775807.0.0"_s << Adapter({largest, 0, 0});
        QTest::newRow("past 64 bits") << u"9223372036854775808.0.0"_s << Adapter();
        QTest::newRow("empty middle") << u"1..3"_s << Adapter();
        QTest::newRow("leading dot") << u".1.2"_s << Adapter();
        QTest::newRow("trailing dot") << u"1.2."_s << Adapter();
        QTest::newRow("sign") << u"+1.2.3"_s << Adapter();
        QTest::newRow("space") << u"1.2. 3"_s << Adapter();
        // U+0662 is the Arabic-Indic digit two. Unicode counts it as a digit, so a check based on
        // that property would let it through; only ASCII digits are accepted.
        QTest::newRow("non-ASCII digit") << u"1.\u0662.3"_s << Adapter();
        QTest::newRow("two parts") << u"1.2"_s << Adapter();
        QTest::newRow("four parts") << u"1.2.3.4"_s << Adapter();
        QTest::newRow("empty") << QString() << Adapter();
    }

    void adapterVersions()
    {
        QFETCH(QString, text);
        QFETCH(Adapter, parsed);
        QCOMPARE(parseAdapterVersion(text), parsed);
    }

    void adapterVersionsCompareFirstPartFirst()
    {
        QVERIFY(adapterVersionIsNewer({1, 4, 0}, {1, 3, 9}));
        QVERIFY(adapterVersionIsNewer({2, 0, 0}, {1, 99, 99}));
        // "1.02.3" parses to 1, 2, 3. Equal versions are not newer, in either spelling.
        QVERIFY(!adapterVersionIsNewer({1, 2, 3}, *parseAdapterVersion(u"1.02.3")));
        QVERIFY(!adapterVersionIsNewer({1, 3, 9}, {1, 4, 0}));
    }

    void editorVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("meets");
        QTest::newRow("equal") << u"26.2"_s << u"26.2"_s << true;
        QTest::newRow("patch") << u"26.2.1"_s << u"26.2"_s << true;
        // As text "26.10" sorts before "26.2"; as numbers 10 is above 2, so the minimum is met.
        QTest::newRow("numeric minor") << u"26.10"_s << u"26.2"_s << true;
        QTest::newRow("four parts") << u"26.2.0.7"_s << u"26.2"_s << true;
        QTest::newRow("older") << u"25.9"_s << u"26.2"_s << false;
        // The minimum of 0.0 would admit any well-formed version, so the false result here comes
        // from the shape alone. The rows with five parts and with an empty part work the same way.
        QTest::newRow("one part") << u"26"_s << u"0.0"_s << false;
        QTest::newRow("suffix") << u"26.2-beta"_s << u"26.2"_s << false;
        QTest::newRow("five parts") << u"1.2.3.4.5"_s << u"0.0"_s << false;
        QTest::newRow("empty part") << u"26..2"_s << u"0.0"_s << false;
        QTest::newRow("leading zeros equal") << u"026.02"_s << u"26.2"_s << true;
        // By value the first number is larger, but neither leading piece fits in 64 bits, so the
        // answer is false. compareNumericStrings, tested below, does order numbers of this length.
        QTest::newRow("piece past 64 bits")
            << u"100000000000000000000.1"_s << u"99999999999999999999.9"_s << false;
    }

    void editorVersions()
    {
        QFETCH(QString, version);
        QFETCH(QString, minimum);
        QFETCH(bool, meets);
        QCOMPARE(isVersion(version, minimum), meets);
    }

    void numericStringComparison()
    {
        QVERIFY(compareNumericStrings(u"26.10", u"26.9") > 0);
        QVERIFY(compareNumericStrings(u"100000000000000000000", u"99999999999999999999") > 0);
        // Leading zeros do not count, so different texts can compare as equal.
        QCOMPARE(compareNumericStrings(u"v01", u"v1"), 0);
        QVERIFY(compareNumericStrings(u"26.2", u"26.2.0") < 0);
        // Letters compare by character code, where "a" (97) comes after "B" (66). Ignoring case
        // would reverse the result.
        QVERIFY(compareNumericStrings(u"a", u"B") > 0);
    }

    // One state object is changed step by step, and each row stores a copy of it as it stands. The
    // order of the lines therefore matters: a field set for one row stays set for the next until
    // found() starts afresh.
    void statusDerivation_data()
    {
        QTest::addColumn<LocalConnectorHost>("host");
        QTest::addColumn<LocalConnectorHostState>("state");
        QTest::addColumn<LocalConnectorHostStatus>("status");
        using enum LocalConnectorHostStatus;
        const auto premiere = LocalConnectorHost::premiere;
        const auto finalCut = LocalConnectorHost::finalCut;

        LocalConnectorHostState state;
        QTest::newRow("no record") << premiere << state << editorMissing;
        // The installation record exists but names no application, so a live heartbeat does not
        // help: a missing editor outranks a connected panel.
        state.installation = LocalConnectorHostInstallation{};
        state.connected = heartbeat(now, editorCapabilities);
        QTest::newRow("no application, live panel") << premiere << state << editorMissing;

        state = found();
        state.installation->requirement = u"Premiere Pro 26.2+"_s;
        state.connectionFailed = true;
        QTest::newRow("requirement before failure") << premiere << state << requirementUnmet;

        state = found();
        state.connectionFailed = true;
        state.connected = heartbeat(now, editorCapabilities);
        QTest::newRow("failure over a live panel") << premiere << state << connectionFailed;

        state = found();
        // The window is inclusive at both ends: 15 seconds old and 5 seconds ahead still count as
        // live. The rows with 16 and 6 seconds lie just outside it.
        state.connected = heartbeat(now - 15, editorCapabilities);
        QTest::newRow("15 s old") << premiere << state << panelConnected;
        state.connected = heartbeat(now + 5, editorCapabilities);
        QTest::newRow("5 s ahead") << premiere << state << panelConnected;
        state.connected = heartbeat(now, {u"receiveTimeline"_s});
        QTest::newRow("missing import") << premiere << state << panelNeedsTimeline;
        state.connected = heartbeat(now, finalCutCapabilities);
        QTest::newRow("final cut set") << finalCut << state << panelConnected;
        state.connected = heartbeat(now, editorCapabilities);
        QTest::newRow("final cut with import only") << finalCut << state << panelNeedsTimeline;

        state = found();
        state.connected = heartbeat(now - 16, editorCapabilities);
        state.registered = true;
        state.seen = true;
        QTest::newRow("16 s old, seen") << premiere << state << panelStale;
        state.connected = heartbeat(now + 6, editorCapabilities);
        QTest::newRow("6 s ahead, seen") << premiere << state << panelStale;
        // The heartbeat is still 6 seconds ahead and so does not count. What remains is the
        // registration, which means waiting for a first contact; without it and without an
        // installed version, nothing is known.
        state.seen = false;
        QTest::newRow("registered, never seen") << premiere << state << waitingForPanel;
        state.registered = false;
        QTest::newRow("nothing known") << premiere << state << notInstalled;
        state.installation->installedVersion = u"1.4.0"_s;
        QTest::newRow("installed, never registered") << premiere << state << waitingForPanel;
        state.seen = true;
        QTest::newRow("seen without registration") << premiere << state << panelStale;
    }

    void statusDerivation()
    {
        QFETCH(LocalConnectorHost, host);
        QFETCH(LocalConnectorHostState, state);
        QFETCH(LocalConnectorHostStatus, status);
        QCOMPARE(hostStatus(host, state, now), status);
    }

    void heartbeatFreshnessNeedsRoomAroundNow()
    {
        // The whole window must fit between zero and the largest value. At time 14 the lower edge
        // would be -1, so even a heartbeat 14 seconds old is not fresh; above largest - 5 the
        // upper edge would overflow.
        QVERIFY(isHeartbeatFresh(0, 15));
        QVERIFY(!isHeartbeatFresh(0, 14));
        QVERIFY(isHeartbeatFresh(largest - 5, largest - 5));
        QVERIFY(!isHeartbeatFresh(largest - 4, largest - 4));
        LocalConnectorHostState state = found();
        state.connected = heartbeat(0, editorCapabilities);
        // The heartbeat is 10 seconds old, but time 10 leaves no room for the window, so the panel
        // counts as absent.
        QCOMPARE(hostStatus(LocalConnectorHost::resolve, state, 10), LocalConnectorHostStatus::notInstalled);
    }

    void versionEvidenceTakesOnlyAFreshHeartbeat()
    {
        const LocalConnectorVersionEvidence fresh = LocalConnectorVersionEvidence::make(
            heartbeat(now - 3, {}, u"1.5.0"_s), now, u"1.4.0"_s, u"1.3.0"_s);
        QCOMPARE(fresh, evidence(u"1.5.0"_s, u"1.4.0"_s, u"1.3.0"_s));
        QCOMPARE(fresh.comparedPanelVersion(), Text(u"1.5.0"_s));
        // At 16 seconds the live version is dropped, and the comparison falls back to the last
        // verified 1.3.0, not to the packaged 1.4.0.
        const LocalConnectorVersionEvidence stale = LocalConnectorVersionEvidence::make(
            heartbeat(now - 16, {}, u"1.5.0"_s), now, u"1.4.0"_s, u"1.3.0"_s);
        QCOMPARE(stale, evidence(Text(), u"1.4.0"_s, u"1.3.0"_s));
        QCOMPARE(stale.comparedPanelVersion(), Text(u"1.3.0"_s));
    }

    // An older package always blocks in these rows, but a block does not need one: versions that
    // cannot be compared block as well. A mere difference only warns.
    void versionGates_data()
    {
        using W = LocalConnectorVersionWarning;
        using Warning = std::optional<LocalConnectorVersionWarning>;
        QTest::addColumn<LocalConnectorVersionEvidence>("versions");
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<Warning>("warning");
        QTest::newRow("panel newer") << evidence(u"1.4.0"_s, u"1.3.9"_s, Text()) << true << true
                                     << Warning(W::packagedOlder);
        QTest::newRow("package newer")
            << evidence(u"1.3.9"_s, u"1.4.0"_s, Text()) << false << false << Warning(W::differs);
        // Both parse to 1, 4, 0, so neither is older, yet the differing text still raises the
        // warning.
        QTest::newRow("same number, other text")
            << evidence(u"01.4.0"_s, u"1.4.0"_s, Text()) << false << false << Warning(W::differs);
        QTest::newRow("equal") << evidence(u"1.4.0"_s, u"1.4.0"_s, u"1.0.0"_s) << false << false << Warning();
        QTest::newRow("never connected")
            << evidence(Text(), u"1.4.0"_s, Text()) << false << false << Warning();
        QTest::newRow("last verified, no report")
            << evidence(Text(), Text(), u"1.4.0"_s) << false << true << Warning(W::notComparable);
        // A malformed live version is not replaced by the last verified one. Falling back to 1.3.0
        // would make the package look newer and lift the block.
        QTest::newRow("malformed live version")
            << evidence(u"1.4"_s, u"1.4.0"_s, u"1.3.0"_s) << false << true << Warning(W::notComparable);
        QTest::newRow("last verified newer")
            << evidence(Text(), u"1.3.9"_s, u"1.4.0"_s) << true << true << Warning(W::packagedOlder);
        // Against the live 1.3.0 the package is newer. Had the last verified 1.4.0 been used, the
        // package would count as older and the reinstall would be blocked.
        QTest::newRow("live wins over last verified")
            << evidence(u"1.3.0"_s, u"1.3.9"_s, u"1.4.0"_s) << false << false << Warning(W::differs);
    }

    void versionGates()
    {
        QFETCH(LocalConnectorVersionEvidence, versions);
        QFETCH(bool, older);
        QFETCH(bool, blocked);
        QFETCH(std::optional<LocalConnectorVersionWarning>, warning);
        QCOMPARE(packagedPanelIsOlder(versions), older);
        QCOMPARE(reinstallBlocked(versions), blocked);
        QCOMPARE(panelVersionWarning(versions), warning);
    }
};

TAVLIN_TEST(ConnectorStatusTextTest)

} // namespace connector_status_text_test

#include "ConnectorStatusTextTest.moc"
