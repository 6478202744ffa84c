/*
 * Checks the rules by which heartbeats, requests and receipts are accepted, and how such records
 * turn into JSON and back. The helpers at the top build records that agree with one another around
 * a fixed clock. The table tests start from them: a row's callback changes some details on fresh
 * copies, and the validator must answer as the row says. Many limits are probed by a pair of rows,
 * the last value accepted and the first one refused. The tests at the end run the lenient and the
 * strict decoder on the same bytes and pin down how the encoder writes.
 */
#include "connectors/ExchangeRules.h"
#include "connectors/ConnectorPresentation.h"
#include "connectors/ExchangeRecordCoding.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>
#include <limits>
#include <vector>

namespace exchange_rules_test {

using namespace tavlin;

namespace {

// The identifiers carry different version digits (4 in instance, 1 in challengeID, 5 in
// sourceJob), and valid rows use all three. The canonical check is about spelling, then, and not
// about one version of UUID.
const QString instance = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString otherInstance = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const QString challengeID = QStringLiteral("e4eaaaf2-d142-11e1-b3e4-080027620cdd");
const QString jobID = QStringLiteral("16fd2706-8baf-433b-82eb-8c7fada847da");
const QString sourceJob = QStringLiteral("886313e1-3b8a-5372-9b90-0c9aee199e5d");
const QString digest = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
// For rows where a digest must be well formed and yet differ from `digest`, so that the comparison
// is tested and not the format.
const QString otherDigest =
    QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
// Fixed instead of read from the system clock, so limits tested to the second cannot drift between
// building a record and checking it. recordsDecode() writes out values that follow from it:
// 1699999990 is now - 10 and 1700003600 is now + 3600.
constexpr std::int64_t now = 1700000000;

// Each x is one byte in UTF-8, so characters and bytes agree here. Rows that need them to differ
// use ж, which takes two bytes.
QString bytesOfText(int count)
{
    return QString(count, u'x');
}

// Thirty seconds is the longest remaining life isValidHeartbeat() accepts, so this challenge sits
// right on the limit. With a longer one, the rows that leave expiresAt alone and expect success
// would fail.
LocalConnectorChallenge challenge(LocalConnectorHost host = LocalConnectorHost::premiere)
{
    return {1, instance, host, challengeID, now + 30};
}

// Repeats the instance, host and challengeID of challenge(), which have to match. The capabilities
// come from allowedCapabilities(host), a set that fullCapabilities() expects to count as full for
// premiere and finalCut.
LocalConnectorHeartbeat heartbeat(LocalConnectorHost host = LocalConnectorHost::premiere)
{
    return {1, instance, host, challengeID, QStringLiteral("0.2.0"), allowedCapabilities(host), now};
}

// Agrees with request() in protocol version, instance and host; requests() has a row that breaks
// each of the three.
LocalConnectorConnection connection(LocalConnectorHost host = LocalConnectorHost::premiere)
{
    return {1, instance, host};
}

// Builds a valid "receiveTimeline" request, created 10 s before the clock and good for another
// 3600 s. protocolVersion is left at its default, which recordsDecode() expects to be 1.
LocalConnectorRequest request(LocalConnectorHost host = LocalConnectorHost::premiere)
{
    LocalConnectorRequest request;
    request.instanceID = instance;
    request.jobID = jobID;
    request.host = host;
    request.operation = QStringLiteral("receiveTimeline");
    request.createdAt = now - 10;
    request.expiresAt = now + 3600;
    // A finalCut request must carry neither identifier, while the other hosts have to name both;
    // requests() tests both directions.
    if (host != LocalConnectorHost::finalCut) {
        request.hostProjectID = QStringLiteral("project-1");
        request.hostSequenceID = QStringLiteral("sequence-1");
    }
    // "receiveTimeline" requires the source digest to equal the payload's, so both fields take the
    // same value.
    request.sourceDigest = digest;
    // Of these two names, finalCut accepts payload.fcpxml and premiere payload.xml; resolve
    // accepts either.
    request.payloadFile = host == LocalConnectorHost::finalCut ? QStringLiteral("payload.fcpxml")
                                                               : QStringLiteral("payload.xml");
    request.payloadSHA256 = digest;
    return request;
}

// Changes the request to "importNewTimeline", which must name a source job. Its sourceDigest
// differs from payloadSHA256, which is valid here but refused for "receiveTimeline".
LocalConnectorRequest answer(LocalConnectorHost host = LocalConnectorHost::premiere)
{
    LocalConnectorRequest answer = request(host);
    answer.operation = QStringLiteral("importNewTimeline");
    answer.sourceDigest = otherDigest;
    answer.sourceJobID = sourceJob;
    return answer;
}

// Copies from the request the fields that isValidReceipt() compares, so a row can break the match
// by changing the receipt alone. An absent hostProjectID is copied as absent, which is how a
// finalCut receipt agrees with its request.
LocalConnectorReceipt receipt(const LocalConnectorRequest &request)
{
    LocalConnectorReceipt receipt;
    receipt.instanceID = request.instanceID;
    receipt.jobID = request.jobID;
    receipt.host = request.host;
    receipt.payloadSHA256 = request.payloadSHA256;
    receipt.hostProjectID = request.hostProjectID;
    // This state needs at least one created identifier and is refused for finalCut, so a finalCut
    // row has to change the state before the receipt can be valid.
    receipt.state = QStringLiteral("imported");
    receipt.createdHostObjectIDs = {QStringLiteral("clip-1")};
    receipt.updatedAt = now;
    return receipt;
}

// The texts have to differ because a repeated identifier is refused whatever the count; with equal
// ones, the row of 128 could not pass. A count of 2 gives object-0 and object-1.
QList<QString> distinctTexts(int count)
{
    QList<QString> texts;
    for (int index = 0; index < count; ++index)
        texts.append(QStringLiteral("object-%1").arg(index));
    return texts;
}

} // namespace

class ExchangeRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void canonicalIdentifiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("canonical");
        QTest::newRow("lower case") << instance << true;
        // QUuid would parse upper case and braces too, so parsing a text is not enough to call it
        // canonical.
        QTest::newRow("upper case") << instance.toUpper() << false;
        QTest::newRow("one upper-case digit")
            << QStringLiteral("0F8fad5b-d9cb-469f-a165-70867728950e") << false;
        QTest::newRow("braces") << "{" + instance + "}" << false;
        QTest::newRow("no dashes") << QString(instance).remove(u'-') << false;
        // Still 36 characters, and only hexadecimal digits and dashes, so a check of length and
        // alphabet would pass it. The positions of the dashes have to be checked as well.
        QTest::newRow("dash moved") << QStringLiteral("0f8fad5bd-9cb-469f-a165-70867728950e") << false;
        QTest::newRow("not hexadecimal") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950g") << false;
        QTest::newRow("too long") << instance + "0" << false;
        QTest::newRow("empty") << QString() << false;
    }

    void canonicalIdentifiers()
    {
        QFETCH(QString, text);
        QFETCH(bool, canonical);
        QCOMPARE(isCanonicalLowercaseUUID(text), canonical);
    }

    void digestTexts()
    {
        QVERIFY(isExchangeDigestText(digest));
        QVERIFY(!isExchangeDigestText(digest.toUpper()));
        // 63 characters here and 65 below, one to either side of the 64 digits of a SHA-256. Both
        // texts are lower-case hexadecimal, so the length alone decides.
        QVERIFY(!isExchangeDigestText(digest.left(63)));
        QVERIFY(!isExchangeDigestText(digest + "0"));
    }

    void heartbeats()
    {
        using Change =
            std::function<void(LocalConnectorChallenge &, LocalConnectorHeartbeat &, std::int64_t &)>;
        struct Case
        {
            // Passed to QVERIFY2 as its message, so that a failure names the row.
            const char *name;
            LocalConnectorHost host;
            // Gets the challenge, the heartbeat and the clock by reference, because some rows must
            // change two or three of them together to single out one rule.
            Change change;
            bool valid;
        };
        const auto premiere = LocalConnectorHost::premiere;
        const auto resolve = LocalConnectorHost::resolve;
        const auto finalCut = LocalConnectorHost::finalCut;
        // With t as the clock, the rows put expiresAt after t and no later than t + 30, and
        // updatedAt from t - 15 to t + 5. The adapter version is measured in UTF-8 bytes, from 1
        // to 64: 32 letters of ж make 64 bytes and pass, 33 make 66 and fail. Where a spelling is
        // wrong "on both", the two records still agree, so a check for equality alone would accept
        // them.
        const std::vector<Case> cases{
            {"as written", premiere, [](auto &, auto &, auto &) {}, true},
            {"final cut", finalCut, [](auto &, auto &, auto &) {}, true},
            {"challenge expires now", premiere, [](auto &c, auto &, auto &t) { c.expiresAt = t; }, false},
            {"challenge expires in 30 s", premiere, [](auto &c, auto &, auto &t) { c.expiresAt = t + 30; },
             true},
            {"challenge expires in 31 s", premiere, [](auto &c, auto &, auto &t) { c.expiresAt = t + 31; },
             false},
            {"updated 15 s ago", premiere, [](auto &, auto &h, auto &t) { h.updatedAt = t - 15; }, true},
            {"updated 16 s ago", premiere, [](auto &, auto &h, auto &t) { h.updatedAt = t - 16; }, false},
            {"updated 5 s ahead", premiere, [](auto &, auto &h, auto &t) { h.updatedAt = t + 5; }, true},
            {"updated 6 s ahead", premiere, [](auto &, auto &h, auto &t) { h.updatedAt = t + 6; }, false},
            {"capability twice", premiere,
             [](auto &, auto &h, auto &) {
                 // A repeated name makes the heartbeat invalid; it is not merged into one.
                 h.capabilities = {"receiveTimeline", "receiveTimeline"};
             },
             false},
            {"no capabilities", resolve, [](auto &, auto &h, auto &) { h.capabilities.clear(); }, true},
            {"needsUserAction from premiere", premiere,
             [](auto &, auto &h, auto &) { h.capabilities = {"needsUserAction"}; }, false},
            {"needsUserAction from resolve", resolve,
             [](auto &, auto &h, auto &) { h.capabilities = {"needsUserAction"}; }, false},
            {"importNewTimeline from final cut", finalCut,
             [](auto &, auto &h, auto &) { h.capabilities = {"importNewTimeline"}; }, false},
            {"unknown capability", premiere,
             [](auto &, auto &h, auto &) { h.capabilities = {"ReceiveTimeline"}; }, false},
            {"nine capabilities", premiere,
             [](auto &, auto &h, auto &) { h.capabilities = QList<QString>(9, "receiveTimeline"); }, false},
            {"adapter version of 64 bytes", premiere,
             [](auto &, auto &h, auto &) { h.adapterVersion = bytesOfText(64); }, true},
            {"adapter version of 64 bytes in Cyrillic", premiere,
             [](auto &, auto &h, auto &) { h.adapterVersion = QString(32, u'ж'); }, true},
            {"adapter version of 65 bytes", premiere,
             [](auto &, auto &h, auto &) { h.adapterVersion = bytesOfText(65); }, false},
            {"adapter version of 66 bytes in Cyrillic", premiere,
             [](auto &, auto &h, auto &) { h.adapterVersion = QString(33, u'ж'); }, false},
            {"empty adapter version", premiere, [](auto &, auto &h, auto &) { h.adapterVersion.clear(); },
             false},
            {"other challenge", premiere, [](auto &, auto &h, auto &) { h.challengeID = jobID; }, false},
            {"challenge identifier in upper case", premiere,
             [](auto &c, auto &h, auto &) { c.challengeID = h.challengeID = challengeID.toUpper(); }, false},
            {"other instance", premiere, [](auto &, auto &h, auto &) { h.instanceID = otherInstance; },
             false},
            {"non-canonical instance on both", premiere,
             [](auto &c, auto &h, auto &) { c.instanceID = h.instanceID = instance.toUpper(); }, false},
            {"other host", premiere, [](auto &, auto &h, auto &) { h.host = LocalConnectorHost::resolve; },
             false},
            {"heartbeat protocol 2", premiere, [](auto &, auto &h, auto &) { h.protocolVersion = 2; }, false},
            {"challenge protocol 2", premiere, [](auto &c, auto &, auto &) { c.protocolVersion = 2; }, false},
            {"clock at 15", premiere,
             [](auto &c, auto &h, auto &t) {
                 // The oldest update the window allows is t - 15, which is 0 here and still
                 // accepted. Expiry and update move with the clock, so both windows hold and only
                 // the range of the clock itself is tested.
                 t = 15;
                 c.expiresAt = 45;
                 h.updatedAt = 15;
             },
             true},
            {"clock at 14", premiere,
             [](auto &c, auto &h, auto &t) {
                 // Now t - 15 would be -1. The clock is refused, although the challenge still has
                 // 30 s to go and the heartbeat is current.
                 t = 14;
                 c.expiresAt = 44;
                 h.updatedAt = 14;
             },
             false},
            {"clock at the largest time less 300", premiere,
             [](auto &c, auto &h, auto &t) {
                 // The latest clock accepted. The expiry, t + 30, stays 270 below the largest
                 // value, so the test's own sum does not overflow.
                 t = std::numeric_limits<std::int64_t>::max() - 300;
                 c.expiresAt = t + 30;
                 h.updatedAt = t;
             },
             true},
            {"clock past the largest time less 300", premiere,
             [](auto &c, auto &h, auto &t) {
                 // One second later is too late. The expiry still fits in 64 bits, so the clock's
                 // range decides here and not a sum that wrapped in the test.
                 t = std::numeric_limits<std::int64_t>::max() - 299;
                 c.expiresAt = t + 30;
                 h.updatedAt = t;
             },
             false},
        };
        for (const Case &testCase : cases) {
            // Each row starts from new records and a new clock, because the callback changes them
            // in place and nothing may carry over to the next row.
            LocalConnectorChallenge c = challenge(testCase.host);
            LocalConnectorHeartbeat h = heartbeat(testCase.host);
            std::int64_t time = now;
            testCase.change(c, h, time);
            // QVERIFY2 leaves the test at the first mismatch, so the rows after a failing one do
            // not run.
            QVERIFY2(isValidHeartbeat(c, time, h) == testCase.valid, testCase.name);
        }
    }

    void fullCapabilities()
    {
        LocalConnectorHeartbeat premiere = heartbeat(LocalConnectorHost::premiere);
        QVERIFY(hasFullCapabilities(premiere));
        // Part of the set may make a valid heartbeat, but it is not full.
        premiere.capabilities = {QStringLiteral("receiveTimeline")};
        QVERIFY(!hasFullCapabilities(premiere));
        // needsUserAction, which heartbeats() sees refused for premiere, does not complete the
        // set.
        premiere.capabilities = {QStringLiteral("receiveTimeline"), QStringLiteral("needsUserAction")};
        QVERIFY(!hasFullCapabilities(premiere));

        LocalConnectorHeartbeat finalCut = heartbeat(LocalConnectorHost::finalCut);
        QVERIFY(hasFullCapabilities(finalCut));
        // The same the other way round: importNewTimeline is refused for finalCut and cannot make
        // its set full.
        finalCut.capabilities = {QStringLiteral("receiveTimeline"), QStringLiteral("importNewTimeline")};
        QVERIFY(!hasFullCapabilities(finalCut));
    }

    void requests()
    {
        using Change =
            std::function<void(LocalConnectorRequest &, LocalConnectorConnection &, std::int64_t &)>;
        struct Case
        {
            const char *name;
            // Each row brings its own base, because the rules depend on both host and operation:
            // request() for a sent timeline, answer() for a returned one.
            LocalConnectorRequest request;
            // Gets the connection and the clock as well. The mismatch rows change the connection
            // and leave the request valid in itself, so only the comparison can fail.
            Change change;
            bool valid;
        };
        const auto premiere = LocalConnectorHost::premiere;
        const auto resolve = LocalConnectorHost::resolve;
        const auto finalCut = LocalConnectorHost::finalCut;
        const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
        // With t as the clock, createdAt may be at most t + 300, expiresAt must be later than t
        // and than createdAt, and the lifetime is at most 86400 s. The base request was created at
        // now - 10, so the longest one ends at now + 86390. Host identifiers are counted in UTF-8
        // bytes, from 1 to 512: 256 letters of ж and an x are 257 characters but 513 bytes, and
        // are refused.
        const std::vector<Case> cases{
            {"premiere timeline", request(premiere), [](auto &, auto &, auto &) {}, true},
            {"resolve timeline", request(resolve), [](auto &, auto &, auto &) {}, true},
            {"final cut timeline", request(finalCut), [](auto &, auto &, auto &) {}, true},
            {"returned timeline", answer(premiere), [](auto &, auto &, auto &) {}, true},
            {"created 300 s ahead", request(), [](auto &r, auto &, auto &t) { r.createdAt = t + 300; }, true},
            {"created 301 s ahead", request(), [](auto &r, auto &, auto &t) { r.createdAt = t + 301; },
             false},
            {"created before 1970", request(),
             [](auto &r, auto &, auto &) {
                 r.createdAt = -1;
                 r.expiresAt = 10;
             },
             false},
            {"lifetime of 86400 s", request(),
             [](auto &r, auto &, auto &) { r.expiresAt = r.createdAt + 86400; }, true},
            {"lifetime of 86401 s", request(),
             [](auto &r, auto &, auto &) { r.expiresAt = r.createdAt + 86401; }, false},
            {"expires now", request(), [](auto &r, auto &, auto &t) { r.expiresAt = t; }, false},
            {"expires when created", request(),
             [](auto &r, auto &, auto &t) {
                 // Both times lie 10 s ahead, within the 300 s margin and not yet expired, so the
                 // lifetime of zero is the only ground for refusal.
                 r.createdAt = t + 10;
                 r.expiresAt = t + 10;
             },
             false},
            {"clock near the largest time", request(),
             [largest](auto &r, auto &, auto &t) {
                 // This close to the top, t + 300 and createdAt + 86400 would both overflow, so
                 // the rules must hold without forming such sums. By difference, the request is
                 // created 50 s ahead and lives 50 s, both within the limits. isValidRequest()
                 // accepts this clock, while isValidHeartbeat() stops at the largest time less
                 // 300.
                 t = largest - 100;
                 r.createdAt = largest - 50;
                 r.expiresAt = largest;
             },
             true},
            {"final cut with a project identifier", request(finalCut),
             [](auto &r, auto &, auto &) { r.hostProjectID = QStringLiteral("project-1"); }, false},
            {"final cut with a sequence identifier", request(finalCut),
             [](auto &r, auto &, auto &) { r.hostSequenceID = QStringLiteral("sequence-1"); }, false},
            {"premiere without a sequence identifier", request(premiere),
             [](auto &r, auto &, auto &) { r.hostSequenceID.reset(); }, false},
            {"resolve without a project identifier", request(resolve),
             [](auto &r, auto &, auto &) { r.hostProjectID.reset(); }, false},
            {"project identifier of 512 bytes", request(),
             [](auto &r, auto &, auto &) { r.hostProjectID = bytesOfText(512); }, true},
            {"project identifier of 513 bytes", request(),
             [](auto &r, auto &, auto &) { r.hostProjectID = bytesOfText(513); }, false},
            {"sequence identifier of 513 bytes in Cyrillic", request(),
             [](auto &r, auto &, auto &) { r.hostSequenceID = QString(256, u'ж') + "x"; }, false},
            {"empty project identifier", request(),
             [](auto &r, auto &, auto &) { r.hostProjectID = QString(); }, false},
            {"project identifier with U+0000", request(),
             [](auto &r, auto &, auto &) { r.hostProjectID = QStringLiteral("a") + QChar(u'\0') + "b"; },
             false},
            {"resolve with payload.fcpxml", request(resolve),
             [](auto &r, auto &, auto &) { r.payloadFile = QStringLiteral("payload.fcpxml"); }, true},
            {"premiere with payload.fcpxml", request(premiere),
             [](auto &r, auto &, auto &) { r.payloadFile = QStringLiteral("payload.fcpxml"); }, false},
            {"final cut with payload.xml", request(finalCut),
             [](auto &r, auto &, auto &) { r.payloadFile = QStringLiteral("payload.xml"); }, false},
            {"job identifier in upper case", request(),
             [](auto &r, auto &, auto &) { r.jobID = jobID.toUpper(); }, false},
            {"job identifier with braces", request(),
             [](auto &r, auto &, auto &) { r.jobID = "{" + jobID + "}"; }, false},
            {"non-canonical instance on both", request(),
             [](auto &r, auto &c, auto &) { r.instanceID = c.instanceID = instance.toUpper(); }, false},
            {"digest in upper case", request(),
             [](auto &r, auto &, auto &) { r.sourceDigest = r.payloadSHA256 = digest.toUpper(); }, false},
            {"timeline whose source digest is not the payload's", request(),
             [](auto &r, auto &, auto &) { r.sourceDigest = otherDigest; }, false},
            {"timeline naming a source job", request(),
             [](auto &r, auto &, auto &) { r.sourceJobID = sourceJob; }, false},
            {"returned timeline without a source job", answer(),
             [](auto &r, auto &, auto &) { r.sourceJobID.reset(); }, false},
            {"returned timeline with a non-canonical source job", answer(),
             [](auto &r, auto &, auto &) { r.sourceJobID = sourceJob.toUpper(); }, false},
            {"unknown operation", request(),
             [](auto &r, auto &, auto &) { r.operation = QStringLiteral("sync"); }, false},
            {"other connection", request(), [](auto &, auto &c, auto &) { c.instanceID = otherInstance; },
             false},
            {"other host", request(), [](auto &, auto &c, auto &) { c.host = LocalConnectorHost::resolve; },
             false},
            {"request protocol 2", request(), [](auto &r, auto &, auto &) { r.protocolVersion = 2; }, false},
            {"connection protocol 2", request(), [](auto &, auto &c, auto &) { c.protocolVersion = 2; },
             false},
        };
        for (const Case &testCase : cases) {
            // A copy, because the table is const and the callback changes the request in place.
            LocalConnectorRequest r = testCase.request;
            // Made from the row's host before the callback runs, so the two agree at first; the
            // rows about another host or instance break the match afterwards.
            LocalConnectorConnection c = connection(r.host);
            std::int64_t time = now;
            testCase.change(r, c, time);
            const std::expected<void, LocalConnectorError> result = isValidRequest(r, c, time);
            QVERIFY2(result.has_value() == testCase.valid, testCase.name);
            // The error is the same whichever rule refused the request, so callers cannot tell the
            // reasons apart by it.
            if (!result)
                QCOMPARE(result.error(), LocalConnectorError::invalidRequest);
        }
    }

    void receipts()
    {
        using Change = std::function<void(LocalConnectorReceipt &)>;
        struct Case
        {
            const char *name;
            LocalConnectorRequest request;
            Change change;
            bool valid;
        };
        const auto premiere = LocalConnectorHost::premiere;
        const auto finalCut = LocalConnectorHost::finalCut;
        // A receipt is judged against its request, with no clock passed in. It needs a known state
        // word and the request's job, instance, host, payload digest and project identifier. The
        // created identifiers may number up to 128, must be distinct and take 1 to 512 bytes each.
        const std::vector<Case> cases{
            {"imported", answer(premiere), [](auto &) {}, true},
            {"imported without created identifiers", answer(premiere),
             [](auto &r) { r.createdHostObjectIDs.clear(); }, false},
            {"final cut imported", answer(finalCut), [](auto &) {}, false},
            {"final cut needsUserAction without project", answer(finalCut),
             [](auto &r) {
                 // The request has no project identifier for this host, and neither has the
                 // receipt, so the two agree. Unlike "imported" in the row above, this state is
                 // open to finalCut and needs no created identifiers.
                 r.state = QStringLiteral("needsUserAction");
                 r.createdHostObjectIDs.clear();
                 r.reason = QStringLiteral("capabilityUnavailable");
             },
             true},
            {"failed without created identifiers", answer(premiere),
             [](auto &r) {
                 // The empty list that is refused for "imported" is accepted for "failed".
                 r.state = QStringLiteral("failed");
                 r.createdHostObjectIDs.clear();
             },
             true},
            {"unknown state word", answer(premiere), [](auto &r) { r.state = QStringLiteral("done"); },
             false},
            {"128 created identifiers", answer(premiere),
             [](auto &r) { r.createdHostObjectIDs = distinctTexts(128); }, true},
            {"129 created identifiers", answer(premiere),
             [](auto &r) { r.createdHostObjectIDs = distinctTexts(129); }, false},
            {"a created identifier twice", answer(premiere),
             [](auto &r) {
                 // Two entries are far below the limit of 128, so the repetition is what gets this
                 // refused.
                 r.createdHostObjectIDs = {QStringLiteral("a"), QStringLiteral("a")};
             },
             false},
            {"created identifier of 512 bytes", answer(premiere),
             [](auto &r) { r.createdHostObjectIDs = {bytesOfText(512)}; }, true},
            {"created identifier of 513 bytes", answer(premiere),
             [](auto &r) { r.createdHostObjectIDs = {bytesOfText(513)}; }, false},
            {"empty created identifier", answer(premiere),
             [](auto &r) { r.createdHostObjectIDs = {QString()}; }, false},
            {"project identifier missing", answer(premiere), [](auto &r) { r.hostProjectID.reset(); }, false},
            {"other project identifier", answer(premiere),
             [](auto &r) { r.hostProjectID = QStringLiteral("p2"); }, false},
            {"other job", answer(premiere), [](auto &r) { r.jobID = sourceJob; }, false},
            {"other instance", answer(premiere), [](auto &r) { r.instanceID = otherInstance; }, false},
            {"other host", answer(premiere), [](auto &r) { r.host = LocalConnectorHost::resolve; }, false},
            {"other payload", answer(premiere), [](auto &r) { r.payloadSHA256 = otherDigest; }, false},
            {"protocol 2", answer(premiere), [](auto &r) { r.protocolVersion = 2; }, false},
            {"updatedAt and reason play no part", answer(premiere),
             [](auto &r) {
                 // Neither a negative time nor an arbitrary reason changes the verdict. Code that
                 // relies on one of these fields has to check it separately, since a valid receipt
                 // says nothing about them.
                 r.updatedAt = -5;
                 r.reason = QStringLiteral("anything");
             },
             true},
        };
        for (const Case &testCase : cases) {
            LocalConnectorReceipt r = receipt(testCase.request);
            testCase.change(r);
            QVERIFY2(isValidReceipt(testCase.request, r) == testCase.valid, testCase.name);
        }
    }

    void canonicallyEquivalentProjectIdentifiersMatch()
    {
        LocalConnectorRequest job = answer();
        // This form ends in the single code point U+00E9, the one in the receipt in an e followed
        // by the combining U+0301: 4 UTF-16 units against 5. The == of QString compares units and
        // would find them different, so the match has to go by canonical equivalence.
        job.hostProjectID = QStringLiteral("Caf\u00e9");
        LocalConnectorReceipt answerReceipt = receipt(job);
        answerReceipt.hostProjectID = QStringLiteral("Cafe\u0301");
        QVERIFY(isValidReceipt(job, answerReceipt));
    }

    void recordsDecode()
    {
        // Mixes an optional field that is null, others that are filled and a key that belongs to
        // no field. The lenient decoder must pass over that key, so one set of bytes shows where
        // the two decoders part.
        const JSONValue::Object object{{"protocolVersion", 1},
                                       {"instanceID", instance},
                                       {"jobID", jobID},
                                       {"host", "premiere"},
                                       {"operation", "importNewTimeline"},
                                       {"createdAt", 1699999990},
                                       {"expiresAt", 1700003600},
                                       {"hostProjectID", "project-1"},
                                       {"hostSequenceID", nullptr},
                                       {"sourceDigest", otherDigest},
                                       {"payloadFile", "payload.xml"},
                                       {"payloadSHA256", digest},
                                       {"sourceJobID", sourceJob},
                                       {"extra", true}};
        const QByteArray json = JSONValue(object).toJson().value();
        const coding::Result<LocalConnectorRequest> decoded =
            decodeExchangeRecord<LocalConnectorRequest>(json);
        QVERIFY(decoded);
        LocalConnectorRequest expected = answer();
        expected.hostSequenceID.reset(); // null reads as absent
        // The same times that answer() derives from `now`, written out as they stand in the JSON
        // above.
        expected.createdAt = 1699999990;
        expected.expiresAt = 1700003600;
        QCOMPARE(*decoded, expected);

        // The key check refuses the unknown key with invalidRequest.
        const auto strict = decodeExchangeRecordStrictly<LocalConnectorRequest>(json);
        QVERIFY(!strict);
        // The error is a variant, and std::get throws unless it holds a LocalConnectorError. The
        // key check is thereby told apart from the CodingError that unreadableRecords() expects.
        QCOMPARE(std::get<LocalConnectorError>(strict.error()), LocalConnectorError::invalidRequest);
    }

    void unreadableRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("decodes"); // empty when the record is unreadable
        // Begins with a comma and ends with the closing brace, so a row writes only the head of
        // its object. The + binds tighter than <<, so the parts are joined before the value goes
        // into the row.
        const QByteArray tail = ",\"instanceID\":\"0f8fad5b-d9cb-469f-a165-70867728950e\"}";
        // The test looks only at whether the second value is empty; "ok" is a marker and not the
        // expected bytes.
        QTest::newRow("known host") << "{\"protocolVersion\":1,\"host\":\"finalCut\"" + tail
                                    << QByteArray("ok");
        // Only the first letter differs from the row above: host words are matched exactly.
        QTest::newRow("host in other letter case")
            << "{\"protocolVersion\":1,\"host\":\"FinalCut\"" + tail << QByteArray();
        QTest::newRow("unknown host") << "{\"protocolVersion\":1,\"host\":\"avid\"" + tail << QByteArray();
        QTest::newRow("host not a text") << "{\"protocolVersion\":1,\"host\":2" + tail << QByteArray();
        QTest::newRow("version missing") << "{\"host\":\"resolve\"" + tail << QByteArray();
        QTest::newRow("version null")
            << "{\"protocolVersion\":null,\"host\":\"resolve\"" + tail << QByteArray();
        QTest::newRow("version as text")
            << "{\"protocolVersion\":\"1\",\"host\":\"resolve\"" + tail << QByteArray();
        // A fraction is not rounded or cut to a whole number; one unreadable field makes the whole
        // record unreadable.
        QTest::newRow("version fractional")
            << "{\"protocolVersion\":1.5,\"host\":\"resolve\"" + tail << QByteArray();
        QTest::newRow("not an object") << QByteArray("[\"premiere\"]") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"protocolVersion\":1,") << QByteArray();
        // The parser has to stop at some depth and return an error. Following 100000 levels by
        // plain recursion could exhaust the stack and end the whole test run.
        QTest::newRow("nested too deep") << QByteArray(100000, '[') << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void unreadableRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, decodes);
        const coding::Result<LocalConnectorConnection> decoded =
            decodeExchangeRecord<LocalConnectorConnection>(json);
        QCOMPARE(decoded.has_value(), !decodes.isEmpty());
        // No row carries an unknown key, so the strict decoder must agree with the lenient one
        // throughout.
        const auto strict = decodeExchangeRecordStrictly<LocalConnectorConnection>(json);
        QCOMPARE(strict.has_value(), !decodes.isEmpty());
        // Unreadable input is reported as a CodingError, not as the invalidRequest of the key
        // check, so a caller can tell a broken record from one with a key too many.
        if (!strict)
            QVERIFY(std::holds_alternative<coding::CodingError>(strict.error()));
    }

    void recordsEncodeCompactly()
    {
        // Built on a finalCut request so that hostProjectID is absent, which the check for the
        // left-out key below depends on.
        LocalConnectorReceipt written = receipt(request(LocalConnectorHost::finalCut));
        written.state = QStringLiteral("needsUserAction");
        written.createdHostObjectIDs = {QStringLiteral("a/b"), QStringLiteral("ё")};
        written.reason = QStringLiteral("capabilityUnavailable");
        const QByteArray bytes = encodeExchangeRecord(written);
        // No value in this receipt holds a space or a line break, so one found here could only
        // come from formatting.
        QVERIFY(!bytes.contains(' ') && !bytes.contains('\n'));
        QVERIFY(bytes.contains("\"createdHostObjectIDs\":[\"a\\/b\",\"ё\"]"));
        QVERIFY(!bytes.contains("hostProjectID")); // absent, not null
        QCOMPARE(decodeExchangeRecord<LocalConnectorReceipt>(bytes).value(), written);

        // The presentation file's bytes are fixed by its content.
        const ConnectorPresentation presentation{1, instance, QStringLiteral("ru")};
        // The keys come out in alphabetical order, although protocolVersion stands first in the
        // initialiser. The whole text is compared, so a change in key order, spacing or number
        // format fails here.
        QCOMPARE(encodeExchangeRecord(presentation),
                 "{\"instanceID\":\"" + instance.toUtf8() + "\",\"locale\":\"ru\",\"protocolVersion\":1}");

        const LocalConnectorHeartbeat beat = heartbeat(LocalConnectorHost::finalCut);
        // The heartbeat and the challenge are checked by round trip and not by fixed bytes: the
        // decoder must restore what the encoder wrote, whatever the text in between looks like.
        QCOMPARE(decodeExchangeRecord<LocalConnectorHeartbeat>(encodeExchangeRecord(beat)).value(), beat);
        const LocalConnectorChallenge token = challenge();
        QCOMPARE(decodeExchangeRecord<LocalConnectorChallenge>(encodeExchangeRecord(token)).value(), token);
    }
};

TAVLIN_TEST(ExchangeRulesTest)

} // namespace exchange_rules_test

#include "ExchangeRulesTest.moc"
