/*
 * Checks the text and payload formats shared with the engine without starting a process. Lines are
 * decoded into events and commands written and read back, then the readers that turn a generic
 * event into an artifact reference, mixdown progress, process group, remote error or lifecycle
 * record are tried with good and bad payloads. The readers answer with nothing when a required
 * field has the wrong type or range, so most tables pair an input with either the value expected
 * or a marker for none. Tests share no changing state and can run in any order.
 */
#include "engine/ArtifactRefText.h"
#include "engine/MixdownProgressEvent.h"
#include "engine/SidecarCommand.h"
#include "engine/SidecarEventCoding.h"
#include "engine/SidecarLifecycleEvent.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace sidecar_wire_test {

using namespace tavlin;

namespace {

// Version 1 and no request id, as for a message that the engine sends unasked. Tests pass another
// type to show that a reader looks at the type as well as the payload.
SidecarEvent engineEvent(JSONValue::Object payload, SidecarEvent::Type type = SidecarEvent::Type::event)
{
    return SidecarEvent{1, std::nullopt, type, std::move(payload)};
}

const QString upperUuid = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
// Derived from the constant above, which must stay first: within one source file such objects are
// initialised in the order they are written.
const QString lowerUuid = upperUuid.toLower();

} // namespace

class SidecarWireTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesMessages_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<qint64>("id"); // -1: absent
        QTest::newRow("event without id")
            << QByteArray(R"({"version":1,"type":"event","payload":{}})") << true << qint64(-1);
        // A null id and a missing one decode alike. An id of any other kind has to be a whole
        // number, as the fractional row shows.
        QTest::newRow("null id is absent")
            << QByteArray(R"({"version":1,"id":null,"type":"event","payload":{}})") << true << qint64(-1);
        QTest::newRow("result with id, extra keys")
            << QByteArray(R"({"version":1,"id":7,"type":"result","payload":{"a":1},"x":[]})") << true
            << qint64(7);
        // An ordinary literal, because a raw string would keep the \r as two characters instead of
        // a carriage return.
        QTest::newRow("carriage return before the end")
            << QByteArray("{\"version\":1,\"id\":2,\"type\":\"error\",\"payload\":{}}\r") << true
            << qint64(2);
        // The decoder leaves judging the version to the client, which reports "unsupported
        // response version: 2". If decoding failed here, that case would look like a line that
        // isn't JSON.
        QTest::newRow("other version still decodes")
            << QByteArray(R"({"version":2,"type":"event","payload":{}})") << true << qint64(-1);
        QTest::newRow("payload array")
            << QByteArray(R"({"version":1,"type":"event","payload":[]})") << false << qint64(-1);
        QTest::newRow("payload missing")
            << QByteArray(R"({"version":1,"type":"event"})") << false << qint64(-1);
        QTest::newRow("version missing")
            << QByteArray(R"({"type":"event","payload":{}})") << false << qint64(-1);
        // A fraction is refused, not cut down to 1, which would let the line pass as a supported
        // version.
        QTest::newRow("fractional version")
            << QByteArray(R"({"version":1.5,"type":"event","payload":{}})") << false << qint64(-1);
        QTest::newRow("fractional id")
            << QByteArray(R"({"version":1,"id":1.5,"type":"result","payload":{}})") << false << qint64(-1);
        QTest::newRow("unknown type")
            << QByteArray(R"({"version":1,"type":"reply","payload":{}})") << false << qint64(-1);
        QTest::newRow("not an object") << QByteArray("[1]") << false << qint64(-1);
        QTest::newRow("not JSON") << QByteArray("hello") << false << qint64(-1);
    }

    void decodesMessages()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, decodes);
        QFETCH(qint64, id);
        const auto decoded = decodeSidecarEvent(line);
        QCOMPARE(bool(decoded), decodes);
        // The marker -1 is turned back into an absent id. For a refused line the id column isn't
        // looked at; only a non-empty description is asked for.
        if (decoded)
            QCOMPARE(decoded->id, id < 0 ? std::nullopt : std::optional<qint64>(id));
        else
            QVERIFY(!decoded.error().description.isEmpty());
    }

    void writesCommandsAndEventsThatReadBack()
    {
        const SidecarCommand ping{1, 1, QStringLiteral("ping"), {}};
        const auto line = ping.toJsonLine();
        QVERIFY(line);
        QVERIFY(line->endsWith('\n'));
        // The line feed is what separates messages, so exactly one may occur, at the end. An
        // unescaped one inside would make the reader see two broken messages.
        QCOMPARE(line->count('\n'), 1);
        QCOMPARE(SidecarCommand::fromJson(*line), ping);

        // The text holds a real line feed that has to be written as an escape for the count below
        // to stay at 1. The list mixes a fraction, a null and a boolean to show that each keeps
        // its type on the way back.
        const SidecarCommand nested{1,
                                    42,
                                    QStringLiteral("audio.mixdown"),
                                    {{QStringLiteral("text"), QStringLiteral("a\nb")},
                                     {QStringLiteral("list"), JSONValue::Array{1.5, nullptr, true}}}};
        const auto nestedLine = nested.toJsonLine();
        QVERIFY(nestedLine);
        QCOMPARE(nestedLine->count('\n'), 1);
        QCOMPARE(SidecarCommand::fromJson(*nestedLine), nested);

        // Infinity has no JSON form, so writing fails as a whole instead of putting null or some
        // other number in its place.
        const SidecarCommand infinite{
            1, 2, QStringLiteral("x"), {{QStringLiteral("n"), std::numeric_limits<double>::infinity()}}};
        QVERIFY(!infinite.toJsonLine());
        // The command's name is required; this object has everything else.
        QVERIFY(!SidecarCommand::fromJson(R"({"version":1,"id":1,"payload":{}})"));

        // One event without an id and one with id 9, so both forms make the round trip.
        for (const auto &original :
             {engineEvent({{QStringLiteral("n"), 1}}), SidecarEvent{1, 9, SidecarEvent::Type::error, {}}}) {
            const auto text = encodeSidecarEvent(original);
            QVERIFY(text);
            QCOMPARE(decodeSidecarEvent(*text), original);
        }
        // An absent id is left out of the text altogether, although the decoder would take null as
        // well.
        QVERIFY(!encodeSidecarEvent(engineEvent({})).value().contains("\"id\""));
    }

    void readsArtifactReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // empty: no reference
        // An asset is held as a UUID and written in lower case, so the text that comes out can
        // differ from the text that went in.
        QTest::newRow("asset upper case")
            << QStringLiteral("asset://") + upperUuid << QStringLiteral("asset://") + lowerUuid;
        // QUuid::fromString accepts braces, so a reader that relied on it alone would let this row
        // through.
        QTest::newRow("asset braces") << QStringLiteral("asset://{") + lowerUuid + u'}' << QString();
        QTest::newRow("asset not a UUID") << QStringLiteral("asset://nope") << QString();
        QTest::newRow("artifact nested")
            << QStringLiteral("artifact://a/b/c.m4a") << QStringLiteral("artifact://a/b/c.m4a");
        QTest::newRow("artifact empty") << QStringLiteral("artifact://") << QString();
        // Schemes are compared with their case, unlike in general URLs.
        QTest::newRow("capital scheme") << QStringLiteral("ARTIFACT://a") << QString();
        QTest::newRow("other scheme") << QStringLiteral("file:///a") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void readsArtifactReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const auto ref = artifactRefFromText(text);
        // An empty expected text means that no reference may be read, so the comparison below runs
        // only for rows that have one.
        QCOMPARE(ref.has_value(), !written.isEmpty());
        if (ref)
            QCOMPARE(artifactRefText(*ref), written);
    }

    void comparesArtifactReferences()
    {
        // Assets compare by UUID, whatever the case of their text. Artifacts compare by their path
        // as text, so "a" and "A" differ, and a path that happens to look like a UUID is still not
        // the asset with that UUID.
        QCOMPARE(artifactRefFromText(QStringLiteral("asset://") + upperUuid),
                 artifactRefFromText(QStringLiteral("asset://") + lowerUuid));
        QVERIFY(ArtifactRef::artifact(lowerUuid) != ArtifactRef::asset(QUuid::fromString(lowerUuid)));
        QVERIFY(ArtifactRef::artifact(QStringLiteral("a")) != ArtifactRef::artifact(QStringLiteral("A")));
    }

    void readsMixdownProgress_data()
    {
        QTest::addColumn<JSONValue>("artifact");
        QTest::addColumn<JSONValue>("progress");
        QTest::addColumn<bool>("read");
        const JSONValue good(QStringLiteral("artifact://mixdown/") + lowerUuid);
        // Both ends of the range from 0 to 1 belong to it, and whole numbers are accepted as well
        // as fractions.
        QTest::newRow("zero") << good << JSONValue(0) << true;
        QTest::newRow("one") << good << JSONValue(1) << true;
        QTest::newRow("upper-case UUID")
            << JSONValue(QStringLiteral("artifact://mixdown/") + upperUuid) << JSONValue(0.5) << true;
        // A value just past the end is refused, not clamped to 1. A number written as text is not
        // converted either.
        QTest::newRow("above one") << good << JSONValue(1.0000001) << false;
        QTest::newRow("negative") << good << JSONValue(-0.1) << false;
        QTest::newRow("progress as text") << good << JSONValue("0.5") << false;
        QTest::newRow("other prefix")
            << JSONValue(QStringLiteral("artifact://other/") + lowerUuid) << JSONValue(0.5) << false;
        QTest::newRow("not a UUID") << JSONValue("artifact://mixdown/x") << JSONValue(0.5) << false;
    }

    void readsMixdownProgress()
    {
        QFETCH(JSONValue, artifact);
        QFETCH(JSONValue, progress);
        QFETCH(bool, read);
        const auto reading = MixdownProgressEvent::from(engineEvent(
            {{"name", "audio.mixdown.progress"}, {"artifact", artifact}, {"progress", progress}}));
        QCOMPARE(reading.has_value(), read);
        if (reading) {
            // The UUID after the prefix is brought to lower case, so the row with upperUuid ends
            // up at this same reference. That matters because artifact paths compare with their
            // case.
            QCOMPARE(reading->artifact, ArtifactRef::artifact(QStringLiteral("mixdown/") + lowerUuid));
            QCOMPARE(reading->progress, *progress.asNumber());
        }
    }

    void readsProcessGroups_data()
    {
        QTest::addColumn<JSONValue>("group");
        QTest::addColumn<int>("expected"); // 0: nothing
        QTest::newRow("positive") << JSONValue(4242) << 4242;
        // 2147483647 is the largest qint32. The next row is one more and is written as a double
        // because an int can't hold it; cutting it down to 32 bits would give a negative group.
        QTest::newRow("largest") << JSONValue(2147483647) << 2147483647;
        QTest::newRow("too large") << JSONValue(2147483648.0) << 0;
        // Only positive numbers name a group. To kill, 0 means the caller's own group, so passing
        // it on would hit the application itself.
        QTest::newRow("zero") << JSONValue(0) << 0;
        QTest::newRow("negative") << JSONValue(-5) << 0;
        QTest::newRow("fraction") << JSONValue(5.5) << 0;
        QTest::newRow("text") << JSONValue("5") << 0;
    }

    void readsProcessGroups()
    {
        QFETCH(JSONValue, group);
        QFETCH(int, expected);
        const auto id = sidecarProcessGroupID(
            engineEvent({{"name", "sidecar.process-group"}, {"processGroupID", group}}));
        // Zero in the table stands for no group, which is unambiguous because zero is itself
        // refused.
        QCOMPARE(id, expected ? std::optional<qint32>(expected) : std::nullopt);
        // The payload is valid here, so only the type can be the reason for the refusal: a reply
        // to a command isn't taken for the announcement.
        QVERIFY(!sidecarProcessGroupID(engineEvent({{"name", "sidecar.process-group"}, {"processGroupID", 5}},
                                                   SidecarEvent::Type::result)));
    }

    void readsRemoteErrorsAndLifecycleRecords()
    {
        using Type = SidecarEvent::Type;
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(sidecarRemoteError(engineEvent({{"code", "c"}, {"message", "m"}}, Type::error)),
                 (SidecarRemoteError{QStringLiteral("c"), QStringLiteral("m")}));
        // The file at fault comes along when the engine names one; a source that is no text is none.
        QCOMPARE(sidecarRemoteError(
                     engineEvent({{"code", "c"}, {"message", "m"}, {"source", "/m/Й.wav"}}, Type::error)),
                 (SidecarRemoteError{QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("/m/Й.wav")}));
        QCOMPARE(
            sidecarRemoteError(engineEvent({{"code", "c"}, {"message", "m"}, {"source", 4}}, Type::error)),
            (SidecarRemoteError{QStringLiteral("c"), QStringLiteral("m")}));
        // Unlike the optional source, a message that isn't text makes the whole error unreadable.
        // The client then hands the reply over as a plain event.
        QVERIFY(!sidecarRemoteError(engineEvent({{"code", "c"}, {"message", 1}}, Type::error)));
        QVERIFY(!sidecarRemoteError(engineEvent({{"code", "c"}, {"message", "m"}}, Type::result)));

        const QUuid id = QUuid::createUuid();
        // The status is written to the payload but isn't part of the record read back, which has
        // only the id, the phase and the flag.
        const SidecarEvent exited =
            SidecarLifecycleEvent::record(id, SidecarLifecyclePhase::processExited, true, 3);
        QCOMPARE(exited.payload.at(QStringLiteral("terminationStatus")), JSONValue(3));
        QCOMPARE(exited.payload.at(QStringLiteral("sidecarID")),
                 JSONValue(id.toString(QUuid::WithoutBraces).toLower()));
        QCOMPARE(SidecarLifecycleEvent::from(exited),
                 (SidecarLifecycleEvent{id, SidecarLifecyclePhase::processExited, true}));
        // The same status 3 is passed in, but an end of output has no exit status yet, so the key
        // must be missing from the payload.
        const SidecarEvent eof = SidecarLifecycleEvent::record(id, SidecarLifecyclePhase::eof, false, 3);
        QVERIFY(!eof.payload.contains(QStringLiteral("terminationStatus")));
        QCOMPARE(SidecarLifecycleEvent::from(eof)->phase, SidecarLifecyclePhase::eof);

        // Each broken record starts as a copy of the good one with a single field changed, so the
        // refusal can only come from that field.
        SidecarEvent otherPhase = eof;
        otherPhase.payload[QStringLiteral("phase")] = "exited";
        QVERIFY(!SidecarLifecycleEvent::from(otherPhase));
        SidecarEvent textFlag = eof;
        // Text isn't converted to a boolean; the record is refused instead of being read with a
        // guessed flag.
        textFlag.payload[QStringLiteral("expectedShutdown")] = "false";
        QVERIFY(!SidecarLifecycleEvent::from(textFlag));
    }
};

TAVLIN_TEST(SidecarWireTest)

} // namespace sidecar_wire_test

#include "SidecarWireTest.moc"
