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

LocalConnectorHostState found(Text installedVersion = {})
{
    LocalConnectorHostState state;
    state.installation = LocalConnectorHostInstallation{QUrl::fromLocalFile(u"/opt/editor"_s), u"26.2"_s,
                                                        std::move(installedVersion), std::nullopt};
    return state;
}

const QList<QString> editorCapabilities{u"receiveTimeline"_s, u"importNewTimeline"_s};
const QList<QString> finalCutCapabilities{u"receiveTimeline"_s, u"needsUserAction"_s};

LocalConnectorVersionEvidence evidence(Text live, Text packaged, Text lastVerified)
{
    return {std::move(live), std::move(packaged), std::move(lastVerified)};
}

const QString notComparable = u"The running panel version could not be compared with the Tavlin package. "
                              u"Reinstall is unavailable; update Tavlin."_s;
const QString notComparableRu = u"Не удалось сравнить версию работающей панели с пакетом Tavlin. "
                                u"Переустановка недоступна; обновите Tavlin."_s;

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
        QTest::newRow("largest piece") << u"9223372036854775807.0.0"_s << Adapter({largest, 0, 0});
        QTest::newRow("past 64 bits") << u"9223372036854775808.0.0"_s << Adapter();
        QTest::newRow("empty middle") << u"1..3"_s << Adapter();
        QTest::newRow("leading dot") << u".1.2"_s << Adapter();
        QTest::newRow("trailing dot") << u"1.2."_s << Adapter();
        QTest::newRow("sign") << u"+1.2.3"_s << Adapter();
        QTest::newRow("space") << u"1.2. 3"_s << Adapter();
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
        QTest::newRow("numeric minor") << u"26.10"_s << u"26.2"_s << true;
        QTest::newRow("four parts") << u"26.2.0.7"_s << u"26.2"_s << true;
        QTest::newRow("older") << u"25.9"_s << u"26.2"_s << false;
        QTest::newRow("one part") << u"26"_s << u"0.0"_s << false;
        QTest::newRow("suffix") << u"26.2-beta"_s << u"26.2"_s << false;
        QTest::newRow("five parts") << u"1.2.3.4.5"_s << u"0.0"_s << false;
        QTest::newRow("empty part") << u"26..2"_s << u"0.0"_s << false;
        QTest::newRow("leading zeros equal") << u"026.02"_s << u"26.2"_s << true;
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
        QCOMPARE(compareNumericStrings(u"v01", u"v1"), 0);
        QVERIFY(compareNumericStrings(u"26.2", u"26.2.0") < 0);
        QVERIFY(compareNumericStrings(u"a", u"B") > 0);
    }

    void statusTexts_data()
    {
        QTest::addColumn<LocalConnectorHostStatus>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using enum LocalConnectorHostStatus;
        QTest::newRow("editorMissing") << editorMissing << u"Editor not found"_s << u"Редактор не найден"_s;
        QTest::newRow("requirementUnmet")
            << requirementUnmet << u"Compatible version required"_s << u"Требуется совместимая версия"_s;
        QTest::newRow("notInstalled")
            << notInstalled << u"Connector not installed"_s << u"Коннектор не установлен"_s;
        QTest::newRow("waitingForPanel")
            << waitingForPanel << u"Waiting for the editor panel"_s << u"Ожидаем панель редактора"_s;
        QTest::newRow("panelConnected") << panelConnected << u"Panel connected"_s << u"Панель на связи"_s;
        QTest::newRow("panelNeedsTimeline")
            << panelNeedsTimeline << u"Panel connected \u00b7 select a timeline"_s
            << u"Панель на связи \u00b7 выберите таймлайн"_s;
        QTest::newRow("panelStale") << panelStale << u"Panel stopped responding"_s
                                    << u"Панель перестала отвечать"_s;
        QTest::newRow("connectionFailed") << connectionFailed << u"Could not establish the connection"_s
                                          << u"Не удалось установить связь"_s;
    }

    void statusTexts()
    {
        QFETCH(LocalConnectorHostStatus, status);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(text(status, Locale::english), english);
        QCOMPARE(text(status, Locale::russian), russian);
    }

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
        QVERIFY(isHeartbeatFresh(0, 15));
        QVERIFY(!isHeartbeatFresh(0, 14));
        QVERIFY(isHeartbeatFresh(largest - 5, largest - 5));
        QVERIFY(!isHeartbeatFresh(largest - 4, largest - 4));
        LocalConnectorHostState state = found();
        state.connected = heartbeat(0, editorCapabilities);
        QCOMPARE(hostStatus(LocalConnectorHost::resolve, state, 10), LocalConnectorHostStatus::notInstalled);
    }

    void versionEvidenceTakesOnlyAFreshHeartbeat()
    {
        const LocalConnectorVersionEvidence fresh = LocalConnectorVersionEvidence::make(
            heartbeat(now - 3, {}, u"1.5.0"_s), now, u"1.4.0"_s, u"1.3.0"_s);
        QCOMPARE(fresh, evidence(u"1.5.0"_s, u"1.4.0"_s, u"1.3.0"_s));
        QCOMPARE(fresh.comparedPanelVersion(), Text(u"1.5.0"_s));
        const LocalConnectorVersionEvidence stale = LocalConnectorVersionEvidence::make(
            heartbeat(now - 16, {}, u"1.5.0"_s), now, u"1.4.0"_s, u"1.3.0"_s);
        QCOMPARE(stale, evidence(Text(), u"1.4.0"_s, u"1.3.0"_s));
        QCOMPARE(stale.comparedPanelVersion(), Text(u"1.3.0"_s));
    }

    void versionGates_data()
    {
        QTest::addColumn<LocalConnectorVersionEvidence>("versions");
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<Text>("english");
        QTest::addColumn<Text>("russian");
        QTest::newRow("panel newer")
            << evidence(u"1.4.0"_s, u"1.3.9"_s, Text()) << true << true
            << Text(u"The last verified panel version is 1.4.0, but this Tavlin contains the "
                    u"older 1.3.9. Open a newer Tavlin to reinstall the panel."_s)
            << Text(u"Последняя подтверждённая версия панели: 1.4.0, а эта Tavlin содержит "
                    u"старую 1.3.9. Для переустановки откройте более новую Tavlin."_s);
        QTest::newRow("package newer")
            << evidence(u"1.3.9"_s, u"1.4.0"_s, Text()) << false << false
            << Text(u"The panel versions differ. Reinstall will offer 1.4.0."_s)
            << Text(u"Версии панели различаются. Переустановка предложит 1.4.0."_s);
        QTest::newRow("same number, other text")
            << evidence(u"01.4.0"_s, u"1.4.0"_s, Text()) << false << false
            << Text(u"The panel versions differ. Reinstall will offer 1.4.0."_s)
            << Text(u"Версии панели различаются. Переустановка предложит 1.4.0."_s);
        QTest::newRow("equal") << evidence(u"1.4.0"_s, u"1.4.0"_s, u"1.0.0"_s) << false << false << Text()
                               << Text();
        QTest::newRow("never connected")
            << evidence(Text(), u"1.4.0"_s, Text()) << false << false << Text() << Text();
        QTest::newRow("last verified, no report") << evidence(Text(), Text(), u"1.4.0"_s) << false << true
                                                  << Text(notComparable) << Text(notComparableRu);
        QTest::newRow("malformed live version") << evidence(u"1.4"_s, u"1.4.0"_s, u"1.3.0"_s) << false << true
                                                << Text(notComparable) << Text(notComparableRu);
        QTest::newRow("last verified newer")
            << evidence(Text(), u"1.3.9"_s, u"1.4.0"_s) << true << true
            << Text(u"The last verified panel version is 1.4.0, but this Tavlin contains the older 1.3.9. "
                    u"Open a "
                    u"newer Tavlin to reinstall the panel."_s)
            << Text(u"Последняя подтверждённая версия панели: 1.4.0, а эта Tavlin содержит старую 1.3.9. Для "
                    u"переустановки откройте более новую Tavlin."_s);
        QTest::newRow("live wins over last verified")
            << evidence(u"1.3.0"_s, u"1.3.9"_s, u"1.4.0"_s) << false << false
            << Text(u"The panel versions differ. Reinstall will offer 1.3.9."_s)
            << Text(u"Версии панели различаются. Переустановка предложит 1.3.9."_s);
    }

    void versionGates()
    {
        QFETCH(LocalConnectorVersionEvidence, versions);
        QFETCH(bool, older);
        QFETCH(bool, blocked);
        QFETCH(Text, english);
        QFETCH(Text, russian);
        QCOMPARE(packagedPanelIsOlder(versions), older);
        QCOMPARE(reinstallBlocked(versions), blocked);
        QCOMPARE(panelVersionWarning(Locale::english, versions), english);
        QCOMPARE(panelVersionWarning(Locale::russian, versions), russian);
    }

    void versionLine_data()
    {
        QTest::addColumn<Text>("live");
        QTest::addColumn<Text>("packaged");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("both") << Text(u"1.4.0"_s) << Text(u"1.3.9"_s)
                              << u"Panel version: 1.4.0 \u00b7 Bundled with Tavlin: 1.3.9"_s
                              << u"Версия панели: 1.4.0 \u00b7 В этой Tavlin: 1.3.9"_s;
        QTest::newRow("neither")
            << Text() << Text() << u"Panel version: not confirmed \u00b7 Bundled with Tavlin: not confirmed"_s
            << u"Версия панели: не подтверждена \u00b7 В этой Tavlin: не подтверждена"_s;
    }

    void versionLine()
    {
        QFETCH(Text, live);
        QFETCH(Text, packaged);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(panelVersionLine(Locale::english, live, packaged), english);
        QCOMPARE(panelVersionLine(Locale::russian, live, packaged), russian);
    }
};

TAVLIN_TEST(ConnectorStatusTextTest)

} // namespace connector_status_text_test

#include "ConnectorStatusTextTest.moc"
