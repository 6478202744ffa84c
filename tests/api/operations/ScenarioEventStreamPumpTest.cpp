/*
 * Feeds byte streams to the stream parser and checks which events come out, in what order, and
 * with which error the reading stops. Most tests compare rather than list: the same body is cut
 * into blocks of several sizes and read under several scan widths, and the result must not change.
 * Where events may be read with the help of earlier ones, the expected result is what each event
 * gives in a stream of its own. A parser takes its limits and identity first, then blocks through
 * consumeBytes, which delivers events through a callback, and at the end finish, which returns the
 * events still owed.
 */
#include "api/operations/ScenarioEventStreamParser.h"

#include "ScansHeld.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QUuid>

namespace scenario_event_stream_pump_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Error = ScenarioEventStreamError;

// Measures 81 bytes, so the data line is 87 bytes long and the whole event 89. The limit rows of
// framing_data are built on these sizes.
const QByteArray donePayload =
    R"({"type":"done","story_id":"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22","beats_count":3})";
const QByteArray doneEvent = "data: " + donePayload + "\n\n";
const QByteArray heartbeatPayload = R"({"type":"heartbeat"})";

// The kinds of the delivered events, comma-separated, then "!" and the error case if any.
QString outcome(const QList<ScenarioGenerationEvent> &events, std::optional<Error> error)
{
    // Gives one short text to compare, such as "heartbeat,done" for a stream that ended well or
    // "done!eventAfterTerminal" for one that failed after its done event. A failure before any
    // event leaves only the last part, as in "!lineTooLarge".
    QStringList kinds;
    // Only done and heartbeat are told apart here; events of other kinds read as "other", so a row
    // that expects "other" does not check what the event holds.
    for (const ScenarioGenerationEvent &event : events)
        kinds.append(event.as<ScenarioGenerationEvent::Done>()        ? u"done"_s
                     : event.as<ScenarioGenerationEvent::Heartbeat>() ? u"heartbeat"_s
                                                                      : u"other"_s);
    QString text = kinds.join(u',');
    if (error)
        text += u'!' + QString(caseName(*error));
    return text;
}

// Feeds body in blocks of blockSize bytes (0: whole) and ends it.
QString frame(const QByteArray &body, qsizetype blockSize, ScenarioEventStreamLimits limits,
              std::optional<ScenarioEventStreamIdentity> identity = std::nullopt)
{
    // The limits and the identity are set before the first byte, since they govern the reading
    // from there on.
    ScenarioEventStreamParser parser;
    parser.limits = limits;
    parser.expectedIdentity = identity;
    QList<ScenarioGenerationEvent> events;
    const auto deliver = [&](ScenarioGenerationEvent event) { events.append(std::move(event)); };
    // With a blockSize of 0 the step is the whole body, and the loop makes a single call.
    const qsizetype step = blockSize > 0 ? blockSize : std::max<qsizetype>(1, body.size());
    for (qsizetype at = 0; at < body.size(); at += step)
        if (auto fed = parser.consumeBytes(QByteArrayView(body).sliced(at, std::min(step, body.size() - at)),
                                           deliver);
            !fed)
            return outcome(events, fed.error());
    // finish can still yield events: a done event without its closing blank line is delivered here
    // and not by consumeBytes. It is also where a stream without a terminal event fails.
    auto flushed = parser.finish();
    if (!flushed)
        return outcome(events, flushed.error());
    events.append(*flushed);
    return outcome(events, std::nullopt);
}

ScenarioEventStreamLimits limits(qint64 line, qint64 event, qint64 total)
{
    // The order is bytes in a line, bytes in an event's data, bytes in the whole stream. All three
    // are plain integers, so swapped arguments would compile and test another limit.
    return {line, event, total};
}

// identityRun writes these same values out as JSON members, so the two must be changed together.
// The first UUID is also the story_id of the done event, which ends the streams held to this
// identity.
const ScenarioEventStreamIdentity streamIdentity{QUuid(u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"_s),
                                                 QUuid(u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"_s),
                                                 QUuid(u"11111111-2222-4333-8444-555555555555"_s),
                                                 QUuid(u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s),
                                                 7,
                                                 QUuid(u"99999999-8888-4777-8666-555555555555"_s)};
const QByteArray otherUUID = "c0ffee00-1234-4abc-9def-0123456789ab";

// The identity members side by side as the service writes them; separator between members.
QByteArray identityRun(const QByteArray &separator = ",", bool revisionLast = false,
                       const QByteArray &fileID = "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11")
{
    // Kept apart from the other members because its place varies. As the last member it ends the
    // run in a bare number, so that text added behind it changes the value: 7 followed by "1"
    // reads as 71.
    const QByteArray revision = R"("project_transcript_revision":7)";
    QByteArrayList members = {R"("project_id":"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22")",
                              fileID == "null" ? R"("file_id":null)" : "\"file_id\":\"" + fileID + "\"",
                              R"("sync_run_id":"11111111-2222-4333-8444-555555555555")",
                              R"("project_transcript_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee")",
                              R"("audio_selects_version_id":"99999999-8888-4777-8666-555555555555")"};
    // Index 4 puts the revision between project_transcript_id and audio_selects_version_id; the
    // other choice appends it after all five.
    members.insert(revisionLast ? members.size() : 4, revision);
    return members.join(separator);
}

QByteArray heartbeatWith(const QByteArray &members)
{
    // The members go in as raw text between the type and the closing brace, so a caller can add a
    // repeated member or run a number on.
    return R"(data: {"type":"heartbeat",)" + members + "}\n\n";
}

// The events and the failure of a stream fed in blocks of blockSize bytes, then finished.
struct StreamReading
{
    QList<ScenarioGenerationEvent> events;
    std::optional<Error> error;
    // Compares both fields, so two readings that fail alike still differ when other events came
    // before the failure.
    bool operator==(const StreamReading &) const = default;
};

// The body read in blocks of blockSize, as views of it or (owned) as byte arrays of their own,
// which the events' texts may share: each is written over once it has been read, as a reader's
// buffer is, and the events kept must not change with it.
StreamReading readStream(const QByteArray &body, qsizetype blockSize, ScenarioEventStreamLimits limits,
                         bool checksIdentity, bool owned = false)
{
    ScenarioEventStreamParser parser;
    parser.limits = limits;
    if (checksIdentity)
        parser.expectedIdentity = streamIdentity;
    StreamReading result;
    const auto deliver = [&](ScenarioGenerationEvent event) { result.events.append(std::move(event)); };
    // blockSize must be above zero here, unlike in frame, or the loop would not advance. The last
    // block is cut to what is left, so a body of 10 bytes in blocks of 7 is read as 7 and 3.
    for (qsizetype at = 0; at < body.size(); at += blockSize) {
        const QByteArrayView piece = QByteArrayView(body).sliced(at, std::min(blockSize, body.size() - at));
        // A copy of its own for each block, so that writing over it cannot touch body, which the
        // later blocks are still cut from.
        QByteArray block = piece.toByteArray();
        auto fed = owned ? parser.consumeBytes(block, deliver) : parser.consumeBytes(piece, deliver);
        // Where an event shares this array, fill detaches the block first and the event keeps its
        // bytes. An event that pointed into the array without sharing it would now read as '#' and
        // fail the comparison. For viewed blocks the parser got piece instead, and this changes
        // nothing it saw.
        block.fill('#');
        if (!fed) {
            result.error = fed.error();
            return result;
        }
    }
    // Reached only when each block was accepted, so an error set here is one that the end of the
    // stream brought out, such as a missing terminal event.
    auto rest = parser.finish();
    if (rest)
        result.events += *rest;
    else
        result.error = rest.error();
    return result;
}

// The done event with its type given twice, by the field and by the payload; the two must agree or
// the event is refused.
const QByteArray namedDone = "event: done\n" + doneEvent;

// What a stream of events and then a done event reads as when each event is read in a stream
// of its own: their events in order, up to the first failure.
StreamReading readAlone(const QByteArrayList &events, ScenarioEventStreamLimits limits, bool checksIdentity)
{
    // Each event gets a fresh parser, so nothing remembered from an earlier event can shape the
    // expected result. The limit on the whole stream also starts anew each time: events that reach
    // it only when joined would not compare, and callers keep that limit well above their bodies.
    StreamReading expected;
    for (const QByteArray &event : events) {
        // The done event is needed because a stream without a terminal event fails at its end,
        // which would hide how the event itself reads.
        StreamReading alone =
            readStream(event + namedDone, event.size() + namedDone.size(), limits, checksIdentity);
        // A reading without an error has the done event last, so what remains is what the event
        // gave, possibly nothing.
        if (!alone.error)
            alone.events.removeLast(); // the done event
        expected.events += alone.events;
        // The joined stream stops at its first failure, so the events after it are left out of the
        // expected result as well.
        expected.error = alone.error;
        if (expected.error)
            return expected;
    }
    expected.events += readStream(namedDone, namedDone.size(), limits, checksIdentity).events;
    return expected;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. No
// reading shares a parser with another, so a row that fails says nothing about the rows after it.
class ScenarioEventStreamPumpTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ScenarioEventStreamLimits>("limits");
        QTest::addColumn<QString>("expected");

        const ScenarioEventStreamLimits standard;
        const QByteArray doneLine = "data: " + donePayload;
        const QByteArray beat = "data: " + heartbeatPayload + "\n\n";

        // Expected texts are in the form that outcome writes. Each row is read under all the scan
        // widths and block sizes of framing, so a body must give the same text whole and byte by
        // byte.
        QTest::newRow("done") << doneEvent << standard << u"done"_s;
        // Not even a line feed may follow the blank line that closes the done event. The done
        // event was delivered by then and stays in the result.
        QTest::newRow("a byte after done") << doneEvent + "\n" << standard << u"done!eventAfterTerminal"_s;
        QTest::newRow("no final blank line") << doneLine + "\n" << standard << u"done"_s;
        QTest::newRow("no final line feed") << doneLine << standard << u"done"_s;
        // At the end of the stream an unfinished done event still counts, as the two rows above
        // show, but an unfinished heartbeat does not: only the first of the two is delivered.
        QTest::newRow("ends without terminal, pending dropped")
            << beat + "data: " + heartbeatPayload << standard << u"heartbeat!missingTerminal"_s;
        QTest::newRow("CRLF lines") << doneLine + "\r\n\r\n" << standard << u"done"_s;
        // Only a line feed ends a line, so the comment runs on to "data: x" and gives one
        // heartbeat. Were the CR a line end, "x" would join the payload of the done event and
        // spoil it.
        QTest::newRow("lone CR ends no line")
            << ": a\rdata: x\n" + doneEvent << standard << u"heartbeat,done"_s;
        // One CR before the line feed belongs to the line end. The other one is left as the text
        // of the line, so this is not a blank line.
        QTest::newRow("two CRs are an unknown field") << beat + "\r\r\n"
                                                      << standard << u"heartbeat!malformedEvent"_s;
        // The comment gives its heartbeat at once, ahead of the event it interrupts. The two data
        // lines are then joined by a line feed, which JSON takes as white space, and give the
        // second heartbeat.
        QTest::newRow("comment inside an event")
            << "data: {\"type\":\n: note\ndata: \"heartbeat\"}\n\n" + doneEvent << standard
            << u"heartbeat,heartbeat,done"_s;
        QTest::newRow("no space after colon") << "data:" + donePayload + "\n\n" << standard << u"done"_s;
        // The payload becomes an empty line, a line feed and the JSON object, which still parses.
        QTest::newRow("bare data line adds an empty line") << "data\n" + doneEvent << standard << u"done"_s;
        // The payload has no type of its own, so the name in the "event" field decides how it is
        // read.
        QTest::newRow("event field names the type")
            << QByteArray("event: done\ndata: "
                          "{\"story_id\":\"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22\",\"beats_count\":0}\n\n")
            << standard << u"done"_s;
        QTest::newRow("blank line with nothing pending") << "\n\n" + doneEvent << standard << u"done"_s;
        QTest::newRow("id and retry ignored") << "id: 7\nretry: soon\n" + doneEvent << standard << u"done"_s;
        // Field names are compared with their case, and an unknown field fails the stream instead
        // of being passed over.
        QTest::newRow("capitalised field") << QByteArray("Data: {}\n") << standard << u"!malformedEvent"_s;
        // These rows hold no blank line after the name: a bad "event" line fails as soon as it is
        // read, without waiting for the event to close.
        QTest::newRow("empty event name") << QByteArray("event:\n") << standard << u"!malformedEvent"_s;
        QTest::newRow("second event name")
            << QByteArray("event: a\nevent: b\n") << standard << u"!malformedEvent"_s;
        QTest::newRow("event name without data")
            << QByteArray("event: heartbeat\n\n") << standard << u"!malformedEvent"_s;
        QTest::newRow("invalid UTF-8 in a comment")
            << QByteArray(": \xff\n") << standard << u"!malformedUTF8"_s;

        // A comment line and the blank line after it, at each limit and one byte over.
        const QByteArray comment = ": keep-alive " + QByteArray(doneLine.size(), '.') + "\r";
        // The two bytes added are the line feed of the comment and that of the blank line, which
        // makes 103.
        const qint64 commented = comment.size() + 2;
        QTest::newRow("comment in Cyrillic") << ": пульс\n\n" + doneEvent << standard << u"heartbeat,done"_s;
        QTest::newRow("comment, then a blank CRLF line")
            << comment + "\n\r\n" + doneEvent << standard << u"heartbeat,done"_s;
        // The CR counts towards the line and the line feed does not, so a limit of 101 lets the
        // comment through and 100 stops it before it gives a heartbeat.
        QTest::newRow("comment at the line limit")
            << comment + "\n\n" + doneEvent << limits(comment.size(), 1 << 20, 1 << 20)
            << u"heartbeat,done"_s;
        QTest::newRow("comment one byte over the line limit")
            << comment + "\n\n" + doneEvent << limits(comment.size() - 1, 1 << 20, 1 << 20)
            << u"!lineTooLarge"_s;
        QTest::newRow("comment, then a blank CRLF line over the line limit")
            << ": a\n\r\n" + doneEvent << limits(0, 1 << 20, 1 << 20) << u"!lineTooLarge"_s;
        // With 101 bytes of comment, the heartbeat comes at byte 102, the line feed. A limit of
        // 103 lets the blank line through as well, and the stream then lacks only its terminal
        // event; 102 fails at the blank line, after the heartbeat; 101 fails at the comment's own
        // line feed, before it. With a CR in the blank line the body has 104 bytes, so 103 is
        // already too few.
        const struct
        {
            const char *row, *end;
            qint64 total;
            const char16_t *expected;
        } totals[] = {
            {"comment and blank line at the total limit", "\n\n", commented, u"heartbeat!missingTerminal"},
            {"comment, stream over at its blank line", "\n\n", commented - 1, u"heartbeat!totalTooLarge"},
            {"comment, stream over at its CR LF blank line", "\n\r\n", commented, u"heartbeat!totalTooLarge"},
            {"comment, stream over at its line feed", "\n\n", commented - 2, u"!totalTooLarge"},
        };
        for (const auto &[row, end, total, expected] : totals)
            QTest::newRow(row) << comment + end << limits(1 << 20, 1 << 20, total)
                               << QString::fromUtf16(expected);
        // The heartbeat of the third comment is missing from the result because the first byte
        // after done stops the reading, whatever line it begins.
        QTest::newRow("comments, each ended by a blank line, one by a byte after done")
            << ": a\n\n: b\n\n" + doneEvent + ": c\n\n"
            << standard << u"heartbeat,heartbeat,done!eventAfterTerminal"_s;

        const qint64 lineLength = doneLine.size();
        // The line is 87 bytes and its CR makes 88, which is the limit here; the row after it
        // allows 87 and fails.
        QTest::newRow("line at its limit, CR counted")
            << doneLine + "\r\n\n"
            << limits(lineLength + 1, 1 << 20, 1 << 20) << u"done"_s;
        QTest::newRow("line one byte over") << doneLine + "\r\n\n"
                                            << limits(lineLength, 1 << 20, 1 << 20) << u"!lineTooLarge"_s;
        // Only the 81 bytes of the payload count towards the event limit, not the "data: " in
        // front of them.
        QTest::newRow("event at its limit")
            << doneEvent << limits(1 << 20, donePayload.size(), 1 << 20) << u"done"_s;
        QTest::newRow("event one byte over")
            << doneEvent << limits(1 << 20, donePayload.size() - 1, 1 << 20) << u"!eventTooLarge"_s;
        // The joined data is "a", a line feed and "b", three bytes. Passing the limit shows in the
        // error: the text goes on to be refused as JSON, while a limit of 2 stops it earlier with
        // eventTooLarge.
        QTest::newRow("two one-letter lines count three bytes")
            << QByteArray("data: a\ndata: b\n\n") << limits(100, 3, 100) << u"!malformedEvent"_s;
        QTest::newRow("two one-letter lines over two bytes")
            << QByteArray("data: a\ndata: b\n\n") << limits(100, 2, 100) << u"!eventTooLarge"_s;
        QTest::newRow("stream at its limit")
            << doneEvent << limits(1 << 20, 1 << 20, doneEvent.size()) << u"done"_s;
        // The 28 bytes of the heartbeat and 89 of the done event make 117, and the limit is 116.
        // The byte that goes over is the line feed of the last blank line, so the done event is
        // not delivered although its payload is complete.
        QTest::newRow("stream one byte over, a line feed")
            << beat + doneEvent << limits(1 << 20, 1 << 20, beat.size() + doneEvent.size() - 1)
            << u"heartbeat!totalTooLarge"_s;
        // The twelve bytes break both limits of 4, and the error reported must be the one for the
        // whole stream.
        QTest::newRow("total checked before line")
            << QByteArray("data: abcdef") << limits(4, 100, 4) << u"!totalTooLarge"_s;

        // The same limits over events named by an "event" line, which are framed whole where
        // they lie whole in the bytes given.
        const QByteArray namedDone = "event: done\n" + doneEvent;
        // At 97 bytes this is longer than the data line of the done event, so a line limit set by
        // the name cannot be tripped by that one.
        const QByteArray longName = "event: " + QByteArray(90, 'n');
        const QByteArray named = longName + "\ndata: {}\n\n" + doneEvent;
        QTest::newRow("named") << namedDone << standard << u"done"_s;
        QTest::newRow("named, CRLF lines") << "event: done\r\n" + doneLine + "\r\n\r\n"
                                           << standard << u"done"_s;
        // The second CR is text on a line that should have been blank, so the done event is still
        // open when the stream fails and is not delivered.
        QTest::newRow("named, two CRs end no blank line") << "event: done\n" + doneLine + "\n\r\r\n"
                                                          << standard << u"!malformedEvent"_s;
        QTest::newRow("named, invalid UTF-8 in the name")
            << QByteArray("event: \xff\ndata: {}\n\n") + doneEvent << standard << u"!malformedUTF8"_s;
        QTest::newRow("named, then a byte after done")
            << namedDone + "x" << standard << u"done!eventAfterTerminal"_s;
        QTest::newRow("named, data line at its limit")
            << namedDone << limits(lineLength, 1 << 20, 1 << 20) << u"done"_s;
        QTest::newRow("named, data line one byte over")
            << namedDone << limits(lineLength - 1, 1 << 20, 1 << 20) << u"!lineTooLarge"_s;
        // The name is no known type, yet the event is accepted and reads as "other"; the limit of
        // 97 fits the name line exactly.
        QTest::newRow("named, name line at its limit")
            << named << limits(longName.size(), 1 << 20, 1 << 20) << u"other,done"_s;
        QTest::newRow("named, name line one byte over")
            << named << limits(longName.size() - 1, 1 << 20, 1 << 20) << u"!lineTooLarge"_s;
        QTest::newRow("named, event at its limit")
            << namedDone << limits(1 << 20, donePayload.size(), 1 << 20) << u"done"_s;
        QTest::newRow("named, event one byte over")
            << namedDone << limits(1 << 20, donePayload.size() - 1, 1 << 20) << u"!eventTooLarge"_s;
        QTest::newRow("named, stream at its limit")
            << named << limits(1 << 20, 1 << 20, named.size()) << u"other,done"_s;
        // The named event takes 108 of the 197 bytes. A limit of 107 is passed by its blank line,
        // so the event is withheld; in the next row 108 lets it out, and the first byte of the
        // done event is the one too many.
        QTest::newRow("named, stream one byte over the blank line")
            << named << limits(1 << 20, 1 << 20, named.size() - doneEvent.size() - 1) << u"!totalTooLarge"_s;
        QTest::newRow("named, stream ends at the blank line")
            << named << limits(1 << 20, 1 << 20, named.size() - doneEvent.size()) << u"other!totalTooLarge"_s;
    }

    void framing()
    {
        QFETCH(QByteArray, body);
        QFETCH(ScenarioEventStreamLimits, limits);
        QFETCH(QString, expected);
        // Each width is held by an object that lives for one pass of the loop, so all the block
        // sizes below are read with the same scans.
        for (const int width : scanWidths) {
            const ScansHeld scans(width);
            // Proves that the narrow roads are really taken: at 16 neither wider scan may be in
            // use, at 32 only the widest must be off. Nothing is asked the other way round, so the
            // checks also pass where the wider scans are not available.
            QVERIFY(width > 16 || !ScenarioEventPayload::scansThirtyTwoBytes());
            QVERIFY(width > 32 || !ScenarioEventPayload::scansSixtyFourBytes());
            // Whole, byte by byte, and in sevens, which cut lines, field names and CR LF pairs at
            // shifting places.
            for (const qsizetype blockSize : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
                const QString read = frame(body, blockSize, limits);
                // QCOMPARE prints only the two texts, so the scan and block size that led to a
                // difference are reported before it.
                if (read != expected)
                    qInfo("the %s scans, blocks of %lld bytes", scanRoadName(width), qlonglong(blockSize));
                QCOMPARE(read, expected);
            }
        }
    }

    // An event holding the identity members a checked event held, byte for byte, passes
    // unchecked; any other bytes are checked, however near they come to those.
    void checksTheIdentityOfEveryEvent_data()
    {
        // The first event confirms the identity members and the second is read twice after it. A
        // refused second event therefore leaves one heartbeat, an accepted one three.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("expected");
        const QByteArray run = identityRun();
        const QByteArray revisionLast = identityRun(",", true);
        const QString passes = u"heartbeat,heartbeat,heartbeat,done"_s;
        const QString mismatch = u"heartbeat!identityMismatch"_s;
        const QString malformed = u"heartbeat!malformedEvent"_s;
        // Parts the run between project_id and file_id by a member that is no part of the
        // identity. The bytes are no longer those of the unbroken run, yet the values are the
        // same.
        const auto splitBy = [&](const QByteArray &fileID) {
            return identityRun(",", false, fileID).replace(",\"file_id\"", ",\"name\":\"x\",\"file_id\"");
        };

        QTest::newRow("the same members") << run << run << passes;
        QTest::newRow("another file") << run << identityRun(",", false, otherUUID) << mismatch;
        // The bytes differ from the confirmed ones but the UUID is equal, so a mismatch may only
        // be reported after the values are compared.
        QTest::newRow("the file in capitals")
            << run << identityRun(",", false, "0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11") << passes;
        // A null file is refused as a malformed event, not as a mismatch, and the expected text
        // keeps the two errors apart.
        QTest::newRow("a null file on a heartbeat") << run << identityRun(",", false, "null") << malformed;
        // The confirmed bytes are all there, with one more digit behind them that turns 7 into 71.
        // Comparing the run without looking at what follows would let this through; in the next
        // row ".0" follows and the value is still 7.
        QTest::newRow("the revision runs on") << revisionLast << revisionLast + "1" << mismatch;
        QTest::newRow("the revision as a fraction") << revisionLast << revisionLast + ".0" << passes;
        // A member given twice is refused even when both values are right, so recognising the run
        // must not end the watch for repeated members on either side of it.
        QTest::newRow("a member again after them")
            << run << run + R"(,"file_id":"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11")" << malformed;
        QTest::newRow("a member again before them")
            << run << R"("sync_run_id":"11111111-2222-4333-8444-555555555555",)" + run << malformed;
        QTest::newRow("split by another member")
            << run << splitBy("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11") << passes;
        QTest::newRow("split by another member, another file") << run << splitBy(otherUUID) << mismatch;
        QTest::newRow("in another order") << run << revisionLast << passes;
        QTest::newRow("spaced") << identityRun(", ") << identityRun(", ") << passes;
        QTest::newRow("spaced, another file")
            << identityRun(", ") << identityRun(", ", false, otherUUID) << mismatch;
        // Leaves just project_id. Members that are absent are not counted as a mismatch; only
        // those present are compared.
        QTest::newRow("only the first of them") << run << run.first(run.indexOf(',')) << passes;
        // The other way round: the members are first confirmed apart and later come as one run,
        // which must pass as well.
        QTest::newRow("first confirmed split, then side by side")
            << splitBy("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11") << run << passes;
    }

    void checksTheIdentityOfEveryEvent()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, expected);
        // The second event comes twice so that it is also read right after an event with the same
        // bytes as itself.
        const QByteArray body =
            heartbeatWith(first) + heartbeatWith(second) + heartbeatWith(second) + doneEvent;
        for (const qsizetype blockSize : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(200)})
            QVERIFY2(frame(body, blockSize, {}, streamIdentity) == expected,
                     qPrintable(u"blocks of %1 bytes: "_s.arg(blockSize) +
                                frame(body, blockSize, {}, streamIdentity)));
    }

    // The members confirmed hold for the identity they were checked against, not for another
    // one the stream is then held to.
    void identityConfirmedOnceHoldsForThatIdentityAlone()
    {
        // Events named by an "event" line are also read against the earlier ones of their type.
        const QByteArray plain = heartbeatWith(identityRun());
        // The plain event runs on the widest scans only; the one with an "event" line runs on each
        // width.
        for (const auto &[event, width] :
             {std::pair(plain, 64), std::pair("event: heartbeat\n" + plain, 64),
              std::pair("event: heartbeat\n" + plain, 32), std::pair("event: heartbeat\n" + plain, 16)}) {
            const ScansHeld scans(width);
            ScenarioEventStreamParser parser;
            parser.expectedIdentity = streamIdentity;
            int delivered = 0;
            const auto deliver = [&](ScenarioGenerationEvent) { ++delivered; };
            // Three equal events in one block give the parser the chance to confirm the members
            // once and then to recognise them.
            QVERIFY(parser.consumeBytes(event + event + event, deliver));
            QCOMPARE(delivered, 3);
            ScenarioEventStreamIdentity other = streamIdentity;
            // The events carry revision 7, so from here on the very bytes that passed three times
            // are wrong.
            other.projectTranscriptRevision = 8;
            parser.expectedIdentity = other;
            const auto refused = parser.consumeBytes(event, deliver);
            // A parser that kept its confirmation across the change of identity would deliver a
            // fourth event here.
            QCOMPARE(refused, std::unexpected(Error::identityMismatch));
            QCOMPARE(delivered, 3);
        }
    }

    // Each event of a stream reads as it reads in a stream of its own, whatever came before it:
    // labels and names repeated, changed, spelt otherwise, refused, absent or null.
    void eventsReadAsTheyReadAlone()
    {
        // The order matters, since an event can only be misread through what came before it.
        // Labels therefore come back after a change, a refusal or an absence, and differ from the
        // one before by case, spaces, an escape or a single byte.
        const QByteArrayList payloads = {
            R"({"type":"beat","position":1,"emotion_tier":"warm","narrative_role":"climax"})",
            R"({"type":"beat","position":2,"emotion_tier":"warm","narrative_role":"climax"})",
            R"({"type":"beat","position":3,"narrative_role":"climax"})",
            R"({"type":"beat","position":4,"emotion_tier":" warm ","narrative_role":"setup"})",
            R"({"type":"beat","position":5,"emotion_tier":"bad label!","narrative_role":null})",
            R"({"type":"beat","position":6,"emotion_tier":"bad label!","narrative_role":"кульминация"})",
            R"({"type":"beat","position":7,"emotion_tier":"w\u0061rm","narrative_role":"кульминация"})",
            R"({"type":"beat","position":8,"emotion_tier":"warm","narrative_role":1})",
            "{\"type\":\"beat\",\n\"position\":9,\"emotion_tier\":\"cold\"}",
            R"({"type":"beat","position":10,"emotion_tier":"warm"})",
            // Labels told apart by one byte past the first eight and before the last eight, or by
            // their length alone; a whole position written with a point.
            R"({"type":"beat","position":11.0,"emotion_tier":"abcdefgXijklmno","narrative_role":"warm"})",
            R"({"type":"beat","position":12,"emotion_tier":"abcdefgYijklmno","narrative_role":"warmer"})",
            R"({"type":"beat","position":13,"emotion_tier":"abcdefgXijklmno","narrative_role":"warm"})",
            R"({"type":"beat","position":14,"emotion_tier":"rising_X_action_of_the_story","narrative_role":"war"})",
            R"({"type":"beat","position":15,"emotion_tier":"rising_Y_action_of_the_story","narrative_role":"warmer"})",
            R"({"type":"beat","position":16,"emotion_tier":"rising_X_action_of_the_story","narrative_role":"w"})",
            R"({"type":"phase","name":"planning"})",
            R"({"type":"phase","name":"planning"})",
            R"({"type":"phase","name":"planninG"})",
            R"({"type":"phase","name":"writing"})",
            R"({"type":"phase","name":" planning"})",
            R"({"type":"phase","name":null})",
            R"({"type":"phase","name":"planning"})",
            R"({"type":"phase"})",
            R"({"type":"phase","name":"pl\u0061nning"})",
            "{\"type\":\"phase\",\n\"name\":\"retrieval\"}",
            R"({"type":"phase","name":"planning"})",
        };
        // Reads one body in a single call with no identity to check. Only whole bodies are read
        // here, since the tests further down cut theirs into blocks.
        const auto read = [](const QByteArray &body) {
            ScenarioEventStreamParser parser;
            QList<ScenarioGenerationEvent> events;
            const auto deliver = [&](ScenarioGenerationEvent event) { events.append(std::move(event)); };
            // A stream refused reads as one unknown event, which no stream here gives.
            const QList<ScenarioGenerationEvent> refused = {{ScenarioGenerationEvent::Unknown{}}};
            if (!parser.consumeBytes(body, deliver))
                return refused;
            const auto rest = parser.finish();
            return rest ? events + *rest : refused;
        };
        const auto event = [](const QByteArray &payload) {
            // A line feed inside the payload makes it two data lines.
            return "data: " + QByteArray(payload).replace("\n", "\ndata: ") + "\n\n";
        };
        QByteArray body;
        QList<ScenarioGenerationEvent> alone;
        for (const QByteArray &payload : payloads) {
            body += event(payload);
            const QList<ScenarioGenerationEvent> own = read(event(payload) + doneEvent);
            // An event alone gives itself and the done event, or only the done event. A refused
            // stream gives the one unknown event and fails the second condition, so all the
            // payloads must be acceptable by themselves.
            QVERIFY2(own.size() <= 2 && own.last().as<ScenarioGenerationEvent::Done>(), payload.constData());
            alone += own.first(own.size() - 1);
        }
        // The done events of the single streams were dropped, so one is added for the joined
        // stream.
        alone += read(doneEvent);
        QCOMPARE(read(body + doneEvent), alone);
        // Two phases without a name give no event; the done event ends the stream.
        QCOMPARE(alone.size(), payloads.size() - 2 + 1);
    }

    // Thinking notes with escapes are written out one after the other into storage their
    // events share: every note kept reads as the JSON reader reads it, trimmed, however many
    // came after it, whatever their lengths (white space alone, a few bytes, storage filled and
    // started anew, one larger than all the storage before it) and however the body was cut.
    void thinkingNotesWrittenOutStayAsRead()
    {
        // The pieces are JSON source, still escaped: a quote, a line feed, letters of two bytes, a
        // surrogate pair, a backslash, and text without escapes. Written out, most escapes are
        // shorter than their source, so the lengths of note and payload differ.
        const QByteArrayList pieces = {"\\\"",    "\\n",  "\\u00e9", "\\ud83c\\udfac", " \\u2014 ",
                                       "\\u0416", "\\\\", "ё",       " plain words "};
        QByteArrayList notes;
        for (int n = 0; n < 160; ++n) {
            QByteArray note = n % 3 == 0 ? "\\n " : "";
            // The usual length runs from 5 to 404 bytes, for instance 42 for n = 1. Multiples of
            // 17 ask for a single byte, and note 97 is far larger than the rest.
            const int length = n == 97 ? 20000 : n % 17 == 0 ? 1 : 5 + (n * 37) % 400;
            // Pieces are added whole, so no escape is cut and a note may run past its length. Note
            // 51 already has its three leading bytes when one is asked for, gets no piece, and is
            // left with white space alone.
            for (int at = 0; note.size() < length; ++at)
                note += pieces[(n + at) % pieces.size()];
            note += n % 4 == 0 ? " \\t\\n" : "";
            notes.append(note);
        }
        QByteArray body;
        QList<QByteArray> expected;
        for (const QByteArray &note : notes) {
            const QByteArray payload =
                "{\"type\":\"thinking\",\"text\":\"" + note + "\"," + identityRun() + "}";
            body += "event: thinking\ndata: " + payload + "\n\n";
            // An independent reading of the same payload: the expected text comes from the JSON
            // reader and not from the code under test.
            const std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(payload);
            QVERIFY(parsed && parsed->asObject());
            // A note of white space alone gives no event.
            if (const QString text = parsed->asObject()->at(u"text"_s).asString()->trimmed(); !text.isEmpty())
                expected.append(text.toUtf8());
        }
        body += namedDone;
        // The note of 20000 bytes has to fit in one line, and all the notes in one stream; the
        // limits must not be what ends the reading.
        const ScenarioEventStreamLimits roomy{64 * 1024, 256 * 1024, 16 * 1024 * 1024};
        // The notes are written out as they are scanned, on every width of scan.
        for (const int width : scanWidths) {
            const ScansHeld scans(width);
            for (const qsizetype blockSize : {qsizetype(1), qsizetype(7), qsizetype(200), body.size()}) {
                // The blocks are owned arrays, written over after each call, so a note that still
                // pointed into its block would show here as well.
                const StreamReading read = readStream(body, blockSize, roomy, true, true);
                QVERIFY2(!read.error, qPrintable(u"blocks of %1 bytes"_s.arg(blockSize)));
                // One more than the notes that have text, for the done event.
                QCOMPARE(read.events.size(), expected.size() + 1);
                // The comparison starts only after the whole stream was read. The first note has
                // by then seen all the later ones written, which is when an overwritten one would
                // show.
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    const auto *thinking = read.events[i].as<ScenarioGenerationEvent::Thinking>();
                    QVERIFY2(
                        thinking && thinking->text.utf8() == expected[i],
                        qPrintable(
                            u"note %1, blocks of %2 bytes, scans of %3 bytes"_s.arg(i).arg(blockSize).arg(
                                width)));
                }
            }
        }
    }

    // Once no event holds a thinking note of the storage the notes are written out into, the
    // storage is written again from its start: a note read as it arrives and let go, one kept
    // until the next comes, and one kept to the end each read as the JSON reader reads them,
    // however the body was cut and on every width of scan.
    void thinkingNotesLetGoLeaveTheKeptOnesAsRead()
    {
        QByteArray body;
        QList<QByteArray> expected;
        for (int n = 0; n < 120; ++n) {
            // Escapes in every note, so each is written out; some fill most of the storage.
            const QByteArray note = "\\u00e9 " + QByteArray::number(n) + " \\\"" +
                                    QByteArray("ab\\nё").repeated(n % 7 == 0 ? 2000 : 1 + (n * 13) % 90);
            const QByteArray payload =
                "{\"type\":\"thinking\",\"text\":\"" + note + "\"," + identityRun() + "}";
            body += "event: thinking\ndata: " + payload + "\n\n";
            const std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(payload);
            QVERIFY(parsed && parsed->asObject());
            // No note is white space alone, so each gives an event and the position in this list
            // is also the number of the event delivered.
            expected.append(parsed->asObject()->at(u"text"_s).asString()->trimmed().toUtf8());
        }
        body += namedDone;
        const ScenarioEventStreamLimits roomy{64 * 1024, 256 * 1024, 16 * 1024 * 1024};
        for (const int width : scanWidths) {
            const ScansHeld scans(width);
            for (const qsizetype blockSize : {qsizetype(7), qsizetype(200), body.size()}) {
                ScenarioEventStreamParser parser;
                parser.limits = roomy;
                parser.expectedIdentity = streamIdentity;
                // Collects the numbers of the notes that changed instead of failing on the spot,
                // since a QVERIFY inside the lambda would only leave the lambda.
                QList<qsizetype> wrong;
                // The done event comes with an index equal to expected.size() and is passed over;
                // without that bound it would read past the list.
                const auto check = [&](qsizetype index, const ScenarioGenerationEvent &event) {
                    const auto *thinking = event.as<ScenarioGenerationEvent::Thinking>();
                    if (index < expected.size() && (!thinking || thinking->text.utf8() != expected[index]))
                        wrong.append(index);
                };
                // Every fifth note kept to the end, every third until the next one comes.
                QList<std::pair<qsizetype, ScenarioGenerationEvent>> kept;
                std::optional<std::pair<qsizetype, ScenarioGenerationEvent>> keptAWhile;
                qsizetype delivered = 0;
                // The order of the steps is the point of the test. The new event is checked first,
                // then the one held since the last call, now that a further note has been written
                // out, and only then is that one let go.
                const auto deliver = [&](ScenarioGenerationEvent event) {
                    const qsizetype index = delivered++;
                    check(index, event);
                    if (keptAWhile)
                        check(keptAWhile->first, keptAWhile->second);
                    keptAWhile.reset();
                    // Indices 0, 5, 10 and 15 are kept to the end, 3, 6, 9 and 12 until the next
                    // event, and the rest, such as 1, 2 and 4, go when this call returns. The
                    // storage is thus at times free to be used again and at times still held.
                    if (index % 5 == 0)
                        kept.append({index, std::move(event)});
                    else if (index % 3 == 0)
                        keptAWhile.emplace(index, std::move(event));
                };
                for (qsizetype at = 0; at < body.size(); at += blockSize)
                    QVERIFY(
                        parser.consumeBytes(body.sliced(at, std::min(blockSize, body.size() - at)), deliver));
                QVERIFY(parser.finish());
                // The kept notes were right on arrival; this second look comes after all the later
                // ones have been written out.
                for (const auto &[index, event] : kept)
                    check(index, event);
                const QString where = u"blocks of %1 bytes, scans of %2 bytes"_s.arg(blockSize).arg(width);
                QVERIFY2(delivered == expected.size() + 1, qPrintable(where));
                // value(0) gives 0 for an empty list, where first() would not be allowed.
                QVERIFY2(wrong.isEmpty(), qPrintable(where + u": note %1 changed"_s.arg(wrong.value(0))));
            }
        }
    }

    // An event that repeats the bytes of an earlier one of its type around some of its values
    // reads as it reads in a stream of its own: values varying in length, kind, escapes and
    // letters, members added, dropped, moved or spaced otherwise, the lines ended otherwise, and
    // refusals (of the value, the text, the type, the identity, a limit) after such events. Each
    // row's stream fails, if at all, where the first of its events that fails alone fails.
    void eventsLikeEarlierOnesReadAsTheyReadAlone_data()
    {
        // The rows give no expected result. The slot works it out by reading each event alone, so
        // a new row needs only its events, limits and whether the identity is checked.
        QTest::addColumn<QByteArrayList>("events");
        QTest::addColumn<ScenarioEventStreamLimits>("limits");
        QTest::addColumn<bool>("checksIdentity");
        // Writes the type into both the "event" line and the payload, so the two agree unless a
        // row changes one afterwards. The line end is used three times: after the name, after the
        // data and for the blank line.
        const auto named = [](const QByteArray &type, const QByteArray &members,
                              const QByteArray &end = "\n") {
            return "event: " + type + end + "data: {\"type\":\"" + type + "\"," + members + "}" + end + end;
        };
        // The arguments are raw JSON, quotes included, so that a row can put null, a number or an
        // escape where a label is usual.
        const auto beat = [&](const QByteArray &position, const QByteArray &tier = "\"warm\"",
                              const QByteArray &role = "\"climax\"") {
            return named("beat", "\"position\":" + position +
                                     ",\"start_time\":1.5,\"end_time\":4.25,"
                                     "\"emotion_tier\":" +
                                     tier + ",\"narrative_role\":" + role);
        };
        const auto thinking = [&](const QByteArray &text) { return named("thinking", "\"text\":" + text); };
        const ScenarioEventStreamLimits standard;
        // These come first in many rows: three events that differ in one value, to be read before
        // the unusual ones that follow.
        const QByteArrayList beats = {beat("1"), beat("2"), beat("3")};
        const QByteArrayList thoughts = {thinking(R"("a")"), thinking(R"("the harbour")"),
                                         thinking(R"("at dusk")")};

        QTest::newRow("beats")
            << (beats +
                QByteArrayList{beat("12"), beat("4.0"), beat("-0"), beat("2e1"), beat("7", "\"cold\""),
                               beat("8", "\"w\\u0061rm\""), beat("9", "\"warm\"", "\"кульминация\""),
                               beat("10", "\"warm\"", "null"), beat("11", "\"warm\"", "7"),
                               beat("12", "\" warm \""), beat("13", "\"bad label!\""), beat("null"),
                               beat("14", "\"warm\"", "\"climax\""),
                               named("beat", R"("position":15,"start_time":2,"end_time":1)"), beat("16")})
            << standard << false;
        // Times in every form a number takes, varying from beat to beat, each one end of a
        // span, the last near the end of the bytes at hand; then forms no number takes.
        const auto timed = [&](const QByteArray &start, const QByteArray &end) {
            return named("beat", "\"position\":1,\"start_time\":" + start + ",\"end_time\":" + end);
        };
        // The parts of this text are joined without a separator, so each but the last must end in
        // a space, or two numbers would become one.
        const QByteArrayList forms =
            QByteArray("1.5 12.0 -0.0 0 7 123456789012345 1234567890123456 "
                       "12345678.1234567 1.23456789012345 1e1 1.5E-3 2.50 "
                       "99999999.9999999 0.000000000000001 19.25 -3.75 4.35 3600.999 "
                       "123.4567 0.123456789 1234567.1234567 -12.34567 9.87654321e2")
                .split(' ');
        QByteArrayList times = beats;
        // Each form stands once as the start, with an end of 1e30 that is larger than all of them,
        // and once as the end, where the closing brace follows it directly.
        for (const QByteArray &form : forms)
            times += QByteArrayList{timed(form, "1e30"), timed("0", form)};
        QTest::newRow("times of every form") << times << standard << false;
        // One row for each form, because a refused event ends its stream and would keep the next
        // form from being read. The beat placed after it would add an event if the reading went
        // on.
        for (const QByteArray wrong : {"01", "1.", "-", "1.e5", "00.5", "1234567890123456."})
            QTest::newRow(("a time of " + QByteArray(wrong)).constData())
                << (beats + QByteArrayList{timed("1.5", "2.5"), timed("1.5", wrong), beat("5")}) << standard
                << false;
        // Labels from a list longer than the readings remembered, some told apart only past their
        // first and last eight bytes, only by their last, or by their length, coming back in
        // another order.
        QByteArrayList labelled = beats;
        for (int n = 0; n < 150; ++n) {
            // 7 and 41 share no factor, so k passes through all 41 values before it repeats: 0, 7,
            // 14 and so on, with 1 following at n = 6. A label comes back after 40 others.
            const int k = n * 7 % 41;
            // For k = 3, 4 and 5 this gives "abcdefgh_13_stuvwxyz", "quietly_14" and "tier_5". The
            // first kind differs only in the middle, the second only in its last two bytes. The
            // role beside it is a run of 1 to 23 equal letters, told apart by length.
            const QByteArray tier = k % 3 == 0   ? "abcdefgh_" + QByteArray::number(10 + k) + "_stuvwxyz"
                                    : k % 3 == 1 ? "quietly_" + QByteArray::number(10 + k)
                                                 : "tier_" + QByteArray::number(k);
            labelled.append(
                beat(QByteArray::number(n), '"' + tier + '"', '"' + QByteArray(1 + n % 23, 'r') + '"'));
        }
        QTest::newRow("labels from a longer list") << labelled << standard << false;
        // After three plain texts come padded, empty and blank ones, then escapes, other letters
        // and values that are no strings. The last text is plain again and must not be affected by
        // those before it.
        QTest::newRow("thinking")
            << (thoughts + QByteArrayList{thinking(R"("  padded  ")"), thinking(R"("")"), thinking(R"(" ")"),
                                          thinking("\"with \\\"quotes\\\" and \\\\ more\""),
                                          thinking(R"("кириллица")"), thinking(R"("\u00e9t\u00e9")"),
                                          thinking("null"), thinking("5"), thinking("true"),
                                          thinking(R"("and again")")})
            << standard << false;
        // From one event to the next a member is missing, changes places, gains a space, or is
        // followed by an unknown one, so the bytes around the position no longer match those of
        // the first three beats.
        QTest::newRow("members added, dropped, moved, spaced")
            << (beats +
                QByteArrayList{named("beat", R"("position":4,"start_time":1.5,"end_time":4.25)"),
                               named("beat", R"("start_time":1.5,"position":5,"end_time":4.25)"),
                               named("beat", R"("position": 6,"start_time":1.5,"end_time":4.25)"),
                               named("beat", R"("position":7,"start_time":1.5,"end_time":4.25,"extra":[1])"),
                               named("beat", R"("position":8,"start_time":1.5,"end_time":4.25,"extra":"x")"),
                               named("beat", R"("position":9,"start_time":1.5,"end_time":4.25,"extra":"y")"),
                               beat("10")})
            << standard << false;
        // The replacements act on the closing brace with its two line ends, which each beat holds
        // once. They put a space after the payload or a CR on only one of the two lines.
        QTest::newRow("lines ended otherwise")
            << (beats +
                QByteArrayList{named("beat", R"("position":4)", "\r\n"),
                               named("beat", R"("position":5)", "\r\n"), beat("6").replace("data: ", "data:"),
                               beat("7").replace("}\n\n", "} \n\n"), beat("8").replace("}\n\n", "}\n\r\n"),
                               beat("9").replace("}\n\n", "}\r\n\n"), beat("10")})
            << standard << false;
        QTest::newRow("types other than the shapes know")
            << QByteArrayList{named("note", R"("name":"one")"),
                              named("note", R"("name":"two")"),
                              named("note", R"("name":"три")"),
                              named("note", R"("name":null)"),
                              named("progress", R"("stage":"range_select","attempt":1)"),
                              named("progress", R"("stage":"range_select","attempt":2)"),
                              named("progress", R"("stage":"range_select","attempt":100)"),
                              named("phase", R"("name":"planning")"),
                              named("phase", R"("name":"writing")"),
                              named("phase", R"("name":"somewhere")")}
            << standard << false;
        QTest::newRow("a position out of range")
            << (beats + QByteArrayList{beat("10000"), beat("5")}) << standard << false;
        QTest::newRow("a position that is a string")
            << (beats + QByteArrayList{beat("\"4\""), beat("5")}) << standard << false;
        // The byte before the closing quote starts a two-byte character whose second byte is
        // absent, so the quote itself must not be taken for part of it.
        QTest::newRow("invalid UTF-8 in a text")
            << (thoughts + QByteArrayList{thinking("\"caf\xc3\""), thinking(R"("b")")}) << standard << false;
        // The tab is in the payload as a raw byte, which JSON does not allow inside a string.
        QTest::newRow("a tab in a text")
            << (thoughts + QByteArrayList{thinking("\"a\tb\""), thinking(R"("b")")}) << standard << false;
        // The closing quote is absent, so the brace belongs to the text and the line ends inside
        // the string. A search for the end of the text must not run on into the next event.
        QTest::newRow("a text without its end")
            << (thoughts +
                QByteArrayList{"event: thinking\ndata: {\"type\":\"thinking\",\"text\":\"abc}\n\n"})
            << standard << false;
        // Only the payload is changed, and only in the last letter of its type, so the field and
        // the type disagree by a single byte.
        QTest::newRow("a type other than the name")
            << (thoughts +
                QByteArrayList{thinking(R"("b")").replace("\"type\":\"thinking\"", "\"type\":\"thinkinG\"")})
            << standard << false;
        // A thinking event's payload with a text of n letters, and its data line.
        const auto textPayload = [](qsizetype n) {
            return QByteArray(R"({"type":"thinking","text":")") + QByteArray(n, 'x') + "\"}";
        };
        const auto text = [](qsizetype n) { return '"' + QByteArray(n, 'x') + '"'; };
        // (Both over the done event's.)
        const qint64 dataLine = ("data: " + textPayload(80)).size();
        QTest::newRow("a longer text at the line limit, then over it")
            << (thoughts + QByteArrayList{thinking(text(80)), thinking(text(81))})
            << limits(dataLine, 1 << 20, 1 << 20) << false;
        QTest::newRow("a longer text at the event limit, then over it")
            << (thoughts + QByteArrayList{thinking(text(80)), thinking(text(81))})
            << limits(1 << 20, textPayload(80).size(), 1 << 20) << false;

        // The member "n" changes in front of the identity run, so these events differ from one
        // another while the bytes of the run stay equal.
        const auto heartbeat = [&](const QByteArray &members) { return named("heartbeat", members); };
        const QByteArray run = identityRun();
        const QByteArrayList checked = {heartbeat(R"("n":1,)" + run), heartbeat(R"("n":2,)" + run),
                                        heartbeat(R"("n":3,)" + run)};
        QTest::newRow("the identity again") << checked << standard << true;
        QTest::newRow("another file")
            << (checked + QByteArrayList{heartbeat(R"("n":4,)" + identityRun(",", false, otherUUID))})
            << standard << true;
        // The capitals spell the right file in other bytes. The event after it is wrong, and
        // having accepted two spellings must not make the parser accept a third.
        QTest::newRow("the file in capitals, then another")
            << (checked +
                QByteArrayList{
                    heartbeat(R"("n":4,)" + identityRun(",", false, "0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11")),
                    heartbeat(R"("n":5,)" + identityRun(",", false, otherUUID))})
            << standard << true;
        QTest::newRow("a null file on a heartbeat")
            << (checked + QByteArrayList{heartbeat(R"("n":4,)" + identityRun(",", false, "null"))})
            << standard << true;
        // The revision stands last here and "1" is added to it, so its value is 71 although the
        // bytes of 7 come first.
        QTest::newRow("the revision runs on")
            << (checked + QByteArrayList{heartbeat(R"("n":4,)" + identityRun(",", true) + "1")}) << standard
            << true;
    }

    void eventsLikeEarlierOnesReadAsTheyReadAlone()
    {
        QFETCH(QByteArrayList, events);
        QFETCH(ScenarioEventStreamLimits, limits);
        QFETCH(bool, checksIdentity);
        const QByteArray done = namedDone;
        // Worked out once, before a scan width is held, so all the widths are measured against the
        // same reading.
        const StreamReading expected = readAlone(events, limits, checksIdentity);
        const QByteArray body = events.join() + done;
        for (const int width : scanWidths)
            for (const bool owned : {false, true})
                for (const qsizetype blockSize : {body.size(), qsizetype(1), qsizetype(7), qsizetype(100)}) {
                    const ScansHeld scans(width);
                    const StreamReading stream = readStream(body, blockSize, limits, checksIdentity, owned);
                    QVERIFY2(
                        stream == expected,
                        qPrintable(u"the %6 scans, %7 blocks of %1 bytes: %2 events, error %3, expected "
                                   u"%4 events, error %5"_s.arg(blockSize)
                                       .arg(stream.events.size())
                                       .arg(stream.error ? QString(caseName(*stream.error)) : u"none"_s)
                                       .arg(expected.events.size())
                                       .arg(expected.error ? QString(caseName(*expected.error)) : u"none"_s)
                                       .arg(QLatin1StringView(scanRoadName(width)))
                                       .arg(owned ? u"owned"_s : u"viewed"_s)));
                }
    }

    // An event that holds the bytes of the one before it but for a single byte, wherever that
    // byte lies, reads as it reads alone: no byte of a shape goes uncompared on either road.
    void aByteChangedAnywhereReadsAsItReadsAlone()
    {
        const ScenarioEventStreamLimits standard;
        // Events of lengths that leave last pieces of all sizes after the comparisons' long steps,
        // the identity members last, where a byte left uncompared would pass for a checked one.
        for (const QByteArray text :
             {"", "the harbour", "the harbour at dusk", "the harbour at dusk, and the boats came in late"})
            for (const int width : scanWidths) {
                const ScansHeld scans(width);
                // The text sets the total length, and the identity members end the event just
                // before its closing brace.
                const QByteArray event =
                    "event: heartbeat\n" + heartbeatWith("\"n\":\"" + text + "\"," + identityRun());
                // Covers the field name, the line feeds, the JSON punctuation and the UUIDs alike,
                // so many of the changed events are refused; the joined stream must then fail with
                // the same error.
                for (qsizetype at = 0; at < event.size(); ++at) {
                    QByteArray changed = event;
                    // A byte that is '1' becomes '2' and any other becomes '1', so the event
                    // really differs at this place.
                    changed[at] = changed[at] == '1' ? '2' : '1';
                    // The unchanged event comes twice, so that the changed one follows a repeat.
                    const QByteArrayList events = {event, event, changed};
                    const StreamReading expected = readAlone(events, standard, true);
                    for (const qsizetype blockSize : {qsizetype(0), qsizetype(7)}) {
                        const QByteArray body = events.join() + namedDone;
                        // A size of 0 stands for the whole body and is replaced here, because
                        // readStream would not advance with it.
                        QVERIFY2(readStream(body, blockSize > 0 ? blockSize : body.size(), standard, true) ==
                                     expected,
                                 qPrintable(u"the %1 scans, byte %2 changed, blocks of %3 bytes"_s
                                                .arg(QLatin1StringView(scanRoadName(width)))
                                                .arg(at)
                                                .arg(blockSize)));
                    }
                }
            }
    }

    // Every byte counts once towards the stream's limit, however the blocks cut the events: at
    // the limit the stream reads whole, one byte under it fails on its last byte, and either way
    // it reads as it reads in one block.
    void totalCountsEveryByteOnceHoweverCut()
    {
        QByteArray body;
        for (int position = 1; position <= 4; ++position)
            body += "event: beat\ndata: {\"type\":\"beat\",\"position\":" + QByteArray::number(position) +
                    ",\"emotion_tier\":\"warm\"}\n\n";
        for (const char *text : {"the harbour", "at dusk", "the boats came in late"})
            body +=
                QByteArray("event: thinking\ndata: {\"type\":\"thinking\",\"text\":\"") + text + "\"}\n\n";
        body += "event: done\n" + doneEvent;
        for (const int width : scanWidths)
            for (const qint64 total : {body.size(), body.size() - 1}) {
                const ScansHeld scans(width);
                const QString whole = frame(body, 0, limits(1 << 20, 1 << 20, total));
                // Checks both limits at once: the error must be there with the short limit and
                // absent with the exact one. Without this, the comparisons below would hold even
                // if the whole body were read wrongly.
                QCOMPARE(whole.endsWith(u"!totalTooLarge"_s), total < body.size());
                // Takes each size below the whole body, so the cuts fall at all places inside the
                // events. A byte counted again after being carried over a cut would fail the exact
                // limit, and one left out would pass the short one.
                for (qsizetype blockSize = 1; blockSize < body.size(); ++blockSize)
                    QVERIFY2(frame(body, blockSize, limits(1 << 20, 1 << 20, total)) == whole,
                             qPrintable(u"the %3 scans, blocks of %1 bytes, a limit of %2"_s.arg(blockSize)
                                            .arg(total)
                                            .arg(QLatin1StringView(scanRoadName(width)))));
            }
    }

    // The "event" field and the payload's type name one type: the same text however either is
    // spelt, compared exactly; a type that is no string leaves the field to name it.
    void eventFieldAgreesWithTheType_data()
    {
        using Event = ScenarioGenerationEvent;
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QList<Event>>("expected"); // before the done event; none when refused
        // Only the position is given, so the other four values of the beat must come out as absent
        // and not as zero or empty.
        const QList<Event> beat = {{Event::Beat{4, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}};
        // A type the parser does not know is still delivered, with the type and the "name" member
        // as its texts.
        const QList<Event> note = {{Event::UnknownAdvisory{{u"заметка"_s, u"ключ"_s}}}};
        // The empty list stands for a refused event, so a row cannot use it for an event that is
        // accepted and delivers nothing.
        const QList<Event> refused;
        QTest::newRow("the same name")
            << QByteArray("event: beat\ndata: {\"type\":\"beat\",\"position\":4}\n\n") << beat;
        QTest::newRow("the type spelt with an escape")
            << QByteArray("event: beat\ndata: {\"type\":\"b\\u0065at\",\"position\":4}\n\n") << beat;
        QTest::newRow("no space, a carriage return")
            << QByteArray("event:beat\r\ndata: {\"type\":\"beat\",\"position\":4}\r\n\r\n") << beat;
        // The number is not compared with the field, which alone decides the type here.
        QTest::newRow("the type not a string")
            << QByteArray("event: beat\ndata: {\"type\":7,\"position\":4}\n\n") << beat;
        QTest::newRow("another case")
            << QByteArray("event: Beat\ndata: {\"type\":\"beat\",\"position\":4}\n\n") << refused;
        // The type matches the first four letters of the name, so a comparison that stops at the
        // shorter length would accept it.
        QTest::newRow("the type a prefix of the name")
            << QByteArray("event: beats\ndata: {\"type\":\"beat\",\"position\":4}\n\n") << refused;
        // The space behind the name stays part of it, so "beat " and "beat" are two names. The
        // space after the colon, by contrast, is optional, as the row with the carriage return
        // shows.
        QTest::newRow("a space after the name")
            << QByteArray("event: beat \ndata: {\"type\":\"beat\",\"position\":4}\n\n") << refused;
        QTest::newRow("Cyrillic, the same name")
            << QByteArray("event: заметка\ndata: {\"type\":\"заметка\",\"name\":\"ключ\"}\n\n") << note;
        // The escape stands for the first letter of the same word, so the type has to be unescaped
        // before it is compared.
        QTest::newRow("Cyrillic, the type spelt with an escape")
            << QByteArray("event: заметка\ndata: {\"type\":\"\\u0437аметка\",\"name\":\"ключ\"}\n\n") << note;
        QTest::newRow("Cyrillic, another name")
            << QByteArray("event: заметки\ndata: {\"type\":\"заметка\",\"name\":\"ключ\"}\n\n") << refused;
        QTest::newRow("Cyrillic, the name alone")
            << QByteArray("event: заметка\ndata: {\"name\":\"ключ\"}\n\n") << note;
    }

    void eventFieldAgreesWithTheType()
    {
        QFETCH(QByteArray, event);
        QFETCH(QList<ScenarioGenerationEvent>, expected);
        const QByteArray body = event + doneEvent;
        const QList<ScenarioGenerationEvent> doneOnly = {
            {ScenarioGenerationEvent::Done{u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"_s, 3}}};
        for (const qsizetype blockSize : {qsizetype(1), qsizetype(7), body.size()}) {
            ScenarioEventStreamParser parser;
            QList<ScenarioGenerationEvent> events;
            const auto deliver = [&](ScenarioGenerationEvent delivered) {
                events.append(std::move(delivered));
            };
            // Starts out as success, so the loop runs until the body is used up or a block is
            // refused.
            std::expected<void, Error> fed;
            for (qsizetype at = 0; fed && at < body.size(); at += blockSize)
                fed = parser.consumeBytes(
                    QByteArrayView(body).sliced(at, std::min(blockSize, body.size() - at)), deliver);
            // A refused event must fail as malformed with nothing delivered before it. finish is
            // not called then, as the reading is already over.
            if (expected.isEmpty()) {
                QVERIFY2(fed == std::unexpected(Error::malformedEvent) && events.isEmpty(),
                         qPrintable(u"blocks of %1 bytes"_s.arg(blockSize)));
                continue;
            }
            const auto rest = parser.finish();
            QVERIFY2(fed.has_value() && rest, qPrintable(u"blocks of %1 bytes"_s.arg(blockSize)));
            // The done event must arrive too, which shows that the reading went on properly after
            // the event under test.
            QCOMPARE(events + *rest, expected + doneOnly);
        }
    }

    // Every event whole and in order however the body is cut, each block its own array that is
    // scribbled over and freed once read, as the network's blocks are.
    void eventsDoNotDependOnTheBlocks()
    {
        // Mixes what may be in progress when a block ends: named and unnamed events, LF and CR LF
        // lines, a comment between events and one inside an event, data over two lines, letters of
        // two bytes and an ignored id. The nine events it gives are listed in expected below.
        const QByteArray body =
            "event: thinking\ndata: {\"type\":\"thinking\",\"text\":\" the harbour at dusk \"}\n\n"
            ": keep-alive\r\n\r\n"
            "data: {\"type\":\"beat\",\"position\":12,\"emotion_tier\":\"warm\",\"start_time\":1.5,"
            "\"end_time\":4.25}\r\n\r\n"
            "data: {\"type\":\"phase\",\ndata: \"name\":\"planning\"}\n\n"
            "data: {\"type\":\"thinking\",\n: between\ndata: \"text\":\"кульминация\"}\n\n"
            "event: заметка\ndata: {\"name\":\"ключ\"}\n\n"
            "id: 4\ndata: {\"type\":\"beat\",\"position\":3,\"narrative_role\":\"climax\"}\n\n" +
            doneEvent;
        const auto read = [&](qsizetype blockSize) {
            ScenarioEventStreamParser parser;
            QList<ScenarioGenerationEvent> events;
            const auto deliver = [&](ScenarioGenerationEvent event) { events.append(std::move(event)); };
            for (qsizetype at = 0; at < body.size(); at += blockSize) {
                QByteArray block = body.sliced(at, std::min(blockSize, body.size() - at));
                // A refused block gives an empty list, which cannot equal the nine events, so a
                // failure shows up as a difference.
                if (!parser.consumeBytes(block, deliver))
                    return QList<ScenarioGenerationEvent>();
                // An event that kept a view into the block without sharing it would now read as
                // '#'.
                block.fill('#');
            }
            auto rest = parser.finish();
            return rest ? events + *rest : QList<ScenarioGenerationEvent>();
        };
        using Event = ScenarioGenerationEvent;
        // The first beat has no role and the second only a role, so neither may take over a value
        // from the other.
        Event::Beat first{12, 1.5, 4.25, u"warm"_s, std::nullopt};
        Event::Beat second{3, std::nullopt, std::nullopt, std::nullopt, u"climax"_s};
        // The text of the first note has lost its outer spaces. The second heartbeat stands before
        // the second note because the comment inside that event is delivered as soon as its line
        // ends.
        const QList<Event> expected = {
            {Event::Thinking{u"the harbour at dusk"_s}},
            {Event::Heartbeat{}},
            {first},
            {Event::Phase{ScenarioGenerationProgressStage::selecting}},
            {Event::Heartbeat{}},
            {Event::Thinking{u"кульминация"_s}},
            {Event::UnknownAdvisory{{u"заметка"_s, u"ключ"_s}}},
            {second},
            {Event::Done{u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"_s, 3}},
        };
        // Runs from single bytes to the whole body in one block, so each event is met both whole
        // and cut at many different places.
        for (qsizetype blockSize = 1; blockSize <= body.size(); ++blockSize)
            QVERIFY2(read(blockSize) == expected, qPrintable(u"blocks of %1 bytes"_s.arg(blockSize)));
    }
};

TAVLIN_TEST(ScenarioEventStreamPumpTest)

} // namespace scenario_event_stream_pump_test

#include "ScenarioEventStreamPumpTest.moc"
