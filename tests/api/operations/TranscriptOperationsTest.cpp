/*
 * Drives the transcript read, speaker reassignment and text edit calls through a scripted
 * transport, checking both the request that goes out and the verdict on the reply that comes back.
 * A test first queues a reply on the shared transport, then makes a blocking call, then inspects
 * the result and the recorded requests. Read replies start as plain values that a table row alters
 * before they are turned into JSON, while write replies are assembled from raw JSON text. A
 * refusal before sending shows as an error together with an empty request list.
 */
#include "api/operations/TranscriptOperations.h"

#include "api/APIRequestFrame.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>
#include <map>

namespace transcript_operations_test {

// GCC 12 takes the error variants copied into std::unexpected in these tables for possibly
// uninitialised (a false positive of its variant inlining).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using namespace tavlin;
using tavlin::test::ScriptedTransport;

namespace {

const QUuid project(QStringLiteral("{6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22}"));
const QUuid file(QStringLiteral("{0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11}"));
const QUuid otherFile(QStringLiteral("{9E8D7C6B-5A49-4838-8271-605F4E3D2C1B}"));
const QUuid segmentA(QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
const QUuid segmentB(QStringLiteral("{22222222-2222-4222-8222-222222222222}"));
const QUuid segmentC(QStringLiteral("{33333333-3333-4333-8333-333333333333}"));

// Spells project and file in lower case without braces, so it has to change together with those
// two constants. The URL tests append their own suffix and compare the whole encoded string.
const QString base =
    QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/"
                   "files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");

// Gives nullopt both for a success and for a failure that carries no APIError. A comparison with
// an expected error therefore fails in both cases instead of passing by accident.
template<class T> std::optional<APIError> apiErrorOf(const std::expected<T, APICallError> &result)
{
    if (result)
        return std::nullopt;
    if (const APIError *error = result.error().apiError())
        return *error;
    return std::nullopt;
}

// Lets data rows name an error by a plain string column. A name absent from the map makes at()
// throw std::out_of_range, so a new expected value in a row needs an entry here first.
APIError namedError(const QString &name)
{
    static const std::map<QString, APIError> names{
        {QStringLiteral("invalidResponse"), APIError::invalidResponse},
        {QStringLiteral("validation"), APIError::validation},
        {QStringLiteral("unauthorized"), APIError::unauthorized},
        {QStringLiteral("decoding"), APIError::decoding},
        {QStringLiteral("contractUnavailable"), APIError::contractUnavailable},
        {QStringLiteral("http409"), APIError::httpStatus(409)},
        {QStringLiteral("http201"), APIError::httpStatus(201)},
    };
    return names.at(name);
}

// Replies carry ids in this upper-case form while base has them in lower case, so an accepted read
// shows that file ids are matched by value and not by spelling. The body check in
// reassignSendsTheTrimmedLabel relies on the same form.
QString upper(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The transcript reply as plain values, so each table row can break one rule.
struct SegmentSpec
{
    QUuid id;
    qint64 index = 0;
    double start = 0;
    double end = 0;
    QString text;
    std::optional<QString> speaker;
    // Stays last so that the aggregate initialisers below can leave it out and get the requested
    // file. Only the row for a segment of another file overrides it.
    QUuid fileId = file;
};

struct ReplySpec
{
    QUuid fileId = file;
    QList<SegmentSpec> segments;
    QStringList speakers;
    // Independent of the length of segments: the valid reply announces 10 and carries 3.
    qint64 totalSegments = 0;
    std::optional<double> duration;
};

ReplySpec validReply()
{
    ReplySpec reply;
    // The order 2, 0, 1 makes sorting visible. The change tables address segments by list
    // position, not by index: segments[0] is segmentC, segments[1] is segmentA and segments[2] is
    // segmentB. Reordering these rows would silently change what the tables break. Neighbours
    // touch exactly, as at 3.25 and 7.5, so shared boundaries count as valid.
    reply.segments = {
        {segmentC, 2, 7.5, 9.0, QStringLiteral("  and then  "), QStringLiteral("Anna")},
        {segmentA, 0, 0.0, 3.25, QStringLiteral("Hello."), std::nullopt},
        {segmentB, 1, 3.25, 7.5, QStringLiteral("Yes"), QStringLiteral(" Bob ")},
    };
    // Holds a repeated label, a label with a leading space and one that no segment uses. The read
    // is expected to hand the list back unchanged, without trimming, merging or checking it
    // against the segments.
    reply.speakers = {QStringLiteral("Anna"), QStringLiteral(" Anna"), QStringLiteral("Anna"),
                      QStringLiteral("Ghost")};
    reply.totalSegments = 10;
    reply.duration = 12.5;
    return reply;
}

QByteArray encode(const ReplySpec &reply)
{
    JSONValue::Array segments;
    for (const SegmentSpec &s : reply.segments) {
        // An absent speaker is written as an explicit null and not left out. The confidence and
        // language keys have no counterpart in SegmentSpec, so the read has to cope with keys the
        // tests never look at.
        segments.push_back(JSONValue::Object{
            {QStringLiteral("id"), upper(s.id)},
            {QStringLiteral("file_id"), upper(s.fileId)},
            {QStringLiteral("segment_index"), s.index},
            {QStringLiteral("start_time"), s.start},
            {QStringLiteral("end_time"), s.end},
            {QStringLiteral("text"), s.text},
            {QStringLiteral("speaker"), s.speaker ? JSONValue(*s.speaker) : JSONValue(nullptr)},
            {QStringLiteral("confidence"), 0.9},
            {QStringLiteral("language"), nullptr},
        });
    }
    JSONValue::Array speakers;
    for (const QString &speaker : reply.speakers)
        speakers.push_back(speaker);
    JSONValue::Object object{
        {QStringLiteral("file_id"), upper(reply.fileId)},
        {QStringLiteral("segments"), std::move(segments)},
        {QStringLiteral("speakers"), std::move(speakers)},
        {QStringLiteral("total_segments"), reply.totalSegments},
        {QStringLiteral("duration_seconds"),
         reply.duration ? JSONValue(*reply.duration) : JSONValue(nullptr)},
    };
    return *JSONValue(std::move(object)).toJson();
}

using ReplyChange = std::function<void(ReplySpec &)>;

const std::map<QString, ReplyChange> &rejectedReplies()
{
    static const std::map<QString, ReplyChange> changes{
        {QStringLiteral("reply for another file"), [](ReplySpec &r) { r.fileId = otherFile; }},
        {QStringLiteral("negative total"), [](ReplySpec &r) { r.totalSegments = -1; }},
        {QStringLiteral("negative duration"), [](ReplySpec &r) { r.duration = -0.001; }},
        {QStringLiteral("index twice, other ids"), [](ReplySpec &r) { r.segments[0].index = 1; }},
        {QStringLiteral("id twice, other indexes"), [](ReplySpec &r) { r.segments[0].id = segmentA; }},
        {QStringLiteral("negative index"), [](ReplySpec &r) { r.segments[1].index = -1; }},
        {QStringLiteral("start before 0"), [](ReplySpec &r) { r.segments[1].start = -0.5; }},
        {QStringLiteral("end before start"), [](ReplySpec &r) { r.segments[2].end = 3.0; }},
        {QStringLiteral("segment of another file"), [](ReplySpec &r) { r.segments[2].fileId = otherFile; }},
    };
    return changes;
}

// The allowed side of the same rules. A total of 5 with no segments passes, as does a segment
// running from 3.25 to 3.25, so only an end strictly before its start is refused. An absent
// duration and a duration of 0 are separate cases, and the test expects each to come back as it
// was sent.
const std::map<QString, ReplyChange> &acceptedReplies()
{
    static const std::map<QString, ReplyChange> changes{
        {QStringLiteral("no segments, total 0"),
         [](ReplySpec &r) {
             // The speakers stay listed here, so labels without a single segment are accepted too.
             r.segments.clear();
             r.totalSegments = 0;
         }},
        {QStringLiteral("no segments, total 5"), [](ReplySpec &r) { r.segments.clear(); }},
        {QStringLiteral("zero-length segment"),
         [](ReplySpec &r) { r.segments[2].end = r.segments[2].start; }},
        {QStringLiteral("no duration"), [](ReplySpec &r) { r.duration.reset(); }},
        {QStringLiteral("duration 0"), [](ReplySpec &r) { r.duration = 0.0; }},
        {QStringLiteral("no speakers listed"), [](ReplySpec &r) { r.speakers.clear(); }},
    };
    return changes;
}

// Takes raw JSON fragments, because rows need spellings such as 2.0 or a number too large for
// qint64 that must reach the parser exactly as written. String arguments bring their own quotes,
// and a null pointer leaves the key out altogether.
QByteArray reassignReply(const char *target, const char *segments, const char *quotes)
{
    QByteArray body = "{";
    if (target)
        body += "\"target_speaker\":" + QByteArray(target) + ",";
    if (segments)
        body += "\"updated_segments\":" + QByteArray(segments) + ",";
    if (quotes)
        body += "\"updated_quotes\":" + QByteArray(quotes) + ",";
    // Closing with a fixed key keeps the commas valid whichever keys were left out. It also means
    // that every accepted row tolerates an unknown key.
    body += "\"extra\":true}";
    return body;
}

// The test that uses these rows sends two segment ids and the label " Bob ", so an acceptable
// reply names exactly "Bob" and counts 2 updated segments. A count of 2.0 passes because its value
// is whole; 2.5 does not, and neither does a well-formed count of 1, since it disagrees with the
// number of ids sent.
void addReassignReplyRows()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("quotes"); // -1: refused with invalidResponse
    QTest::newRow("plain") << reassignReply("\"Bob\"", "2", "3") << qint64(3);
    QTest::newRow("count written 2.0") << reassignReply("\"Bob\"", "2.0", "0") << qint64(0);
    QTest::newRow("label keeps its spaces") << reassignReply("\" Bob \"", "2", "0") << qint64(-1);
    QTest::newRow("label in other case") << reassignReply("\"bob\"", "2", "0") << qint64(-1);
    QTest::newRow("label missing") << reassignReply(nullptr, "2", "0") << qint64(-1);
    QTest::newRow("label not a string") << reassignReply("7", "2", "0") << qint64(-1);
    QTest::newRow("count 2.5") << reassignReply("\"Bob\"", "2.5", "0") << qint64(-1);
    QTest::newRow("count 1") << reassignReply("\"Bob\"", "1", "0") << qint64(-1);
    QTest::newRow("count as a string") << reassignReply("\"Bob\"", "\"2\"", "0") << qint64(-1);
    QTest::newRow("count missing") << reassignReply("\"Bob\"", nullptr, "0") << qint64(-1);
    QTest::newRow("quotes -1") << reassignReply("\"Bob\"", "2", "-1") << qint64(-1);
    QTest::newRow("quotes 1.5") << reassignReply("\"Bob\"", "2", "1.5") << qint64(-1);
    QTest::newRow("quotes as a string") << reassignReply("\"Bob\"", "2", "\"1\"") << qint64(-1);
    // This is one more than the largest qint64, 9223372036854775807, so it must be refused and not
    // wrapped or clamped.
    QTest::newRow("quotes beyond 64 bits")
        << reassignReply("\"Bob\"", "2", "9223372036854775808") << qint64(-1);
    QTest::newRow("quotes missing") << reassignReply("\"Bob\"", "2", nullptr) << qint64(-1);
}

// The fragments go in unquoted and unescaped. Callers add the quotes themselves, which lets a row
// pass 1 as the id or "2" in quotes as the count.
QByteArray editReply(const QByteArray &id, const QByteArray &text, const QByteArray &quotes)
{
    return "{\"id\":" + id + ",\"text\":" + text + ",\"updated_quotes\":" + quotes + "}";
}

// The call under test edits segmentB with " new words ", so the reply must name that segment and
// echo the trimmed text. An echo that still has the outer spaces is refused although the caller
// passed precisely that string, because the trimmed form is what was sent.
void addEditReplyRows()
{
    const QByteArray lower = "\"22222222-2222-4222-8222-222222222222\"";
    const QByteArray text = "\"new words\"";
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("quotes"); // -1: refused with invalidResponse
    QTest::newRow("plain") << editReply(lower, text, "4") << qint64(4);
    QTest::newRow("id in upper case") << editReply(lower.toUpper(), text, "0") << qint64(0);
    QTest::newRow("another segment") << editReply("\"11111111-1111-4111-8111-111111111111\"", text, "0")
                                     << qint64(-1);
    QTest::newRow("id with braces") << editReply("\"{22222222-2222-4222-8222-222222222222}\"", text, "0")
                                    << qint64(-1);
    QTest::newRow("id not a string") << editReply("1", text, "0") << qint64(-1);
    QTest::newRow("text differs in one character") << editReply(lower, "\"new word\"", "0") << qint64(-1);
    QTest::newRow("text with the spaces sent") << editReply(lower, "\" new words \"", "0") << qint64(-1);
    QTest::newRow("quotes 2.5") << editReply(lower, text, "2.5") << qint64(-1);
    QTest::newRow("quotes -1") << editReply(lower, text, "-1") << qint64(-1);
    QTest::newRow("quotes as a string") << editReply(lower, text, "\"2\"") << qint64(-1);
}

// Has a specific conflict code in its detail, so the 409 tests show that the code does not alter
// the result: it stays the plain status error.
const QByteArray conflictBody = "{\"detail\":{\"code\":\"material_revision_conflict\"}}";

} // namespace

// Qt Test runs the private slots as tests, and a slot named with the suffix _data supplies the
// rows for the slot of the same name without it. The helpers above the slots are not run as tests.
class TranscriptOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // Built in init with the same transport object that transport_ points to. That sharing is what
    // lets a test queue replies and read back requests around a call made through the client.
    APIClient client_;

    // waitFor runs an event loop until the coroutine has finished, so a test can look at the
    // recorded requests as soon as this returns. The same holds for the two helpers below.
    APICallOutcome<AudioTranscript> read(const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(transcript(client_, project, file, token, {}));
    }
    APICallOutcome<AudioTranscriptSpeakerReassignment> reassign(QList<QUuid> ids, const QString &target,
                                                                const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(reassignSpeaker(client_, project, file, std::move(ids), target, token, {}));
    }
    // Always edits segmentB, so any reply meant to be accepted has to carry that id.
    APICallOutcome<AudioTranscriptTextEditReceipt> edit(const QString &text,
                                                        const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(editSegmentText(client_, project, file, segmentB, text, token, {}));
    }

private slots:
    // Runs before every test function and before every data row. No queued reply or recorded
    // request carries over, and a row that resets client_.baseURL affects only itself.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    void readSendsOneGet()
    {
        transport_->reply(200, encode(validReply()));
        QVERIFY(read());
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), base + QStringLiteral("/transcript"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        // A request without a body must not announce a content type, and the read must not send a
        // revision header either.
        QVERIFY(!request.header("Content-Type"));
        QVERIFY(!request.header("X-Expected-Material-Revision"));
        QVERIFY(request.body.isEmpty());
        // The read puts no limit on the reply, unlike the call in requestFunctionOptions, which
        // passes 512 and expects this flag to be false.
        QVERIFY(transport_->lastUnbounded);
    }

    void readSortsAndCopiesTheReply()
    {
        transport_->reply(200, encode(validReply()));
        const auto result = read();
        QVERIFY(result);
        const AudioTranscript &t = *result;
        QCOMPARE(t.fileID, file);
        QCOMPARE(t.segments.size(), 3);
        // The reply listed the indexes as 2, 0, 1 and the result must run 0, 1, 2. The spaces in "
        // and then  " and " Bob " survive: text and labels are trimmed when sent, but not when
        // read.
        QCOMPARE(t.segments[0],
                 (AudioTranscriptSegment{segmentA, 0, 0.0, 3.25, QStringLiteral("Hello."), {}}));
        QCOMPARE(t.segments[1], (AudioTranscriptSegment{segmentB, 1, 3.25, 7.5, QStringLiteral("Yes"),
                                                        QStringLiteral(" Bob ")}));
        QCOMPARE(t.segments[2], (AudioTranscriptSegment{segmentC, 2, 7.5, 9.0, QStringLiteral("  and then  "),
                                                        QStringLiteral("Anna")}));
        QCOMPARE(t.speakers, validReply().speakers);
        QCOMPARE(t.durationSeconds, std::optional<double>(12.5));
    }

    void readAcceptsEdges_data()
    {
        QTest::addColumn<QString>("change");
        for (const auto &[name, change] : acceptedReplies())
            QTest::newRow(qPrintable(name)) << name;
    }
    void readAcceptsEdges()
    {
        QFETCH(QString, change);
        ReplySpec reply = validReply();
        // The expected values below are taken from the same altered spec that is encoded, so a new
        // row in acceptedReplies needs no expectations of its own.
        acceptedReplies().at(change)(reply);
        transport_->reply(200, encode(reply));
        const auto result = read();
        QVERIFY(result);
        QCOMPARE(result->segments.size(), reply.segments.size());
        QCOMPARE(result->speakers, reply.speakers);
        QCOMPARE(result->durationSeconds, reply.duration);
    }

    void readRejectsTheWholeReply_data()
    {
        QTest::addColumn<QString>("change");
        for (const auto &[name, change] : rejectedReplies())
            QTest::newRow(qPrintable(name)) << name;
    }
    // One bad segment is enough to refuse everything. The caller gets invalidResponse and not a
    // transcript with that segment left out.
    void readRejectsTheWholeReply()
    {
        QFETCH(QString, change);
        ReplySpec reply = validReply();
        rejectedReplies().at(change)(reply);
        transport_->reply(200, encode(reply));
        QCOMPARE(apiErrorOf(read()), APIError::invalidResponse);
    }

    // Many segments in reverse order: the order is restored and the checks stay fast.
    void readSortsALargeTranscript()
    {
        ReplySpec reply;
        const int count = 20'000;
        // Every segment needs a fresh id, because a repeated one would have the reply refused.
        // Counting down from 19,999 gives the sort a fully reversed list.
        for (int i = count - 1; i >= 0; --i)
            reply.segments.append(
                {QUuid::createUuid(), i, double(i), double(i) + 0.5, QStringLiteral("w"), {}});
        reply.totalSegments = count;
        transport_->reply(200, encode(reply));
        const auto result = read();
        QVERIFY(result);
        QCOMPARE(result->segments.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(result->segments[i].index, qint64(i));
    }

    // The sends column separates refusals made before the transport is reached, with 0, from
    // errors derived from a reply, with 1. An empty token gives unauthorized here, whereas
    // reassign and edit report validation for it. The array body is valid JSON, but the top level
    // has to be an object, hence decoding. A 201 fails even with a valid transcript, so the read
    // accepts 200 and not success codes in general.
    void readFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("baseURL");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("sends");
        QTest::newRow("empty token") << 200 << QByteArray() << QString() << true << "unauthorized" << 0;
        QTest::newRow("no base URL") << 200 << QByteArray() << "tok" << false << "contractUnavailable" << 0;
        QTest::newRow("409 is generic") << 409 << conflictBody << "tok" << true << "http409" << 1;
        QTest::newRow("201 is not accepted")
            << 201 << encode(validReply()) << "tok" << true << "http201" << 1;
        QTest::newRow("array body") << 200 << QByteArray("[]") << "tok" << true << "decoding" << 1;
    }
    void readFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        QFETCH(bool, baseURL);
        QFETCH(QString, expected);
        QFETCH(int, sends);
        if (!baseURL)
            client_.baseURL.reset();
        // Queued even for rows that must not send, so that the refusal comes from the call itself
        // and not from a lack of replies.
        transport_->reply(status, body, {{"content-type", "application/json"}});
        QCOMPARE(apiErrorOf(read(token)), namedError(expected));
        QCOMPARE(transport_->requests.size(), sends);
    }

    void reassignSendsTheTrimmedLabel()
    {
        transport_->reply(200, reassignReply("\"Bob\"", "2", "3"));
        const auto result = reassign({segmentB, segmentA}, QStringLiteral(" \tBob\n"));
        QVERIFY(result);
        QCOMPARE(*result, (AudioTranscriptSpeakerReassignment{QStringLiteral("Bob"), 2, 3}));
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("PATCH"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), base + QStringLiteral("/transcript/reassign"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!request.header("X-Expected-Material-Revision"));
        // Compares exact bytes, so key order and spacing count. The ids keep the caller's order,
        // segmentB before segmentA, and the label has lost its surrounding space, tab and line
        // break.
        QCOMPARE(request.body, "{\"segment_ids\":[\"" + upper(segmentB).toUtf8() + "\",\"" +
                                   upper(segmentA).toUtf8() + "\"],\"target_speaker\":\"Bob\"}");
    }

    void reassignRefusesBeforeSending_data()
    {
        // Each of the two scalars takes a surrogate pair, so one flag is 4 QString units. A
        // hundred of them are 400 units but 200 scalars and pass, while one more letter makes 201
        // and fails. The limit therefore counts scalars and not QString::size().
        const QString flag = QString::fromUtf16(u"\U0001F1FA\U0001F1E6"); // two scalars
        QTest::addColumn<QList<QUuid>>("ids");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no ids") << QList<QUuid>{} << "Bob"
                                << "tok" << true;
        QTest::newRow("an id twice") << QList<QUuid>{segmentA, segmentB, segmentA} << "Bob"
                                     << "tok" << true;
        QTest::newRow("label of spaces") << QList<QUuid>{segmentA} << " \n "
                                         << "tok" << true;
        QTest::newRow("empty token") << QList<QUuid>{segmentA} << "Bob" << QString() << true;
        QTest::newRow("201 scalars") << QList<QUuid>{segmentA} << flag.repeated(100) + QStringLiteral("x")
                                     << "tok" << true;
        QTest::newRow("200 scalars") << QList<QUuid>{segmentA} << flag.repeated(100) << "tok" << false;
        // The label is 203 characters long before trimming and 200 after, so trimming has to come
        // before the length check.
        QTest::newRow("200 scalars and spaces")
            << QList<QUuid>{segmentA} << QStringLiteral("  ") + QString(200, u'a') + QStringLiteral(" ")
            << "tok" << false;
    }
    void reassignRefusesBeforeSending()
    {
        QFETCH(QList<QUuid>, ids);
        QFETCH(QString, target);
        QFETCH(QString, token);
        QFETCH(bool, refused);
        // Accepted rows also go through the reply checks, so the reply must echo the trimmed label
        // and count the single id sent. The label is inserted without escaping, so an accepted row
        // must not contain quotes or backslashes.
        const QByteArray echoed = "\"" + target.trimmed().toUtf8() + "\"";
        transport_->reply(200, reassignReply(echoed.constData(), "1", "0"));
        const auto result = reassign(ids, target, token);
        if (refused) {
            QCOMPARE(apiErrorOf(result), APIError::validation);
            QCOMPARE(transport_->requests.size(), 0);
        } else {
            QVERIFY(result);
            QCOMPARE(transport_->requests.size(), 1);
        }
    }

    void reassignChecksTheReply_data() { addReassignReplyRows(); }
    void reassignChecksTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, quotes);
        transport_->reply(200, reply);
        const auto result = reassign({segmentA, segmentB}, QStringLiteral(" Bob "));
        if (quotes < 0) {
            QCOMPARE(apiErrorOf(result), APIError::invalidResponse);
        } else {
            QVERIFY(result);
            QCOMPARE(result->updatedQuotes, quotes);
            QCOMPARE(result->updatedSegments, qint64(2));
        }
    }

    void editSendsTheTrimmedText()
    {
        transport_->reply(200, editReply("\"22222222-2222-4222-8222-222222222222\"", "\"new words\"", "1"));
        const auto result = edit(QStringLiteral("\n new words \t"));
        QVERIFY(result);
        QCOMPARE(*result, (AudioTranscriptTextEditReceipt{segmentB, QStringLiteral("new words"), 1}));
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("PATCH"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 base + QStringLiteral("/transcript/segments/22222222-2222-4222-8222-222222222222/text"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request.body, QByteArray("{\"text\":\"new words\"}"));
    }

    // Trimming comes before counting here as well: 10,000 letters between a space and a line break
    // are 10,002 characters and pass, while 10,001 letters fail.
    void editRefusesBeforeSending_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QString() << "tok" << true;
        QTest::newRow("spaces and line breaks") << " \n\t "
                                                << "tok" << true;
        QTest::newRow("10,001 scalars") << QString(10'001, u'a') << "tok" << true;
        QTest::newRow("empty token") << "words" << QString() << true;
        QTest::newRow("10,000 scalars within spaces") << " " + QString(10'000, u'a') + "\n"
                                                      << "tok" << false;
    }
    void editRefusesBeforeSending()
    {
        QFETCH(QString, text);
        QFETCH(QString, token);
        QFETCH(bool, refused);
        transport_->reply(200, editReply("\"22222222-2222-4222-8222-222222222222\"",
                                         "\"" + text.trimmed().toUtf8() + "\"", "0"));
        const auto result = edit(text, token);
        if (refused) {
            QCOMPARE(apiErrorOf(result), APIError::validation);
            QCOMPARE(transport_->requests.size(), 0);
        } else {
            QVERIFY(result);
            // The fixed size fits because only one row is accepted. Another accepted row with a
            // different length would need its own expectation.
            QCOMPARE(result->text.size(), 10'000);
        }
    }

    void editChecksTheReply_data() { addEditReplyRows(); }
    void editChecksTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, quotes);
        transport_->reply(200, reply);
        const auto result = edit(QStringLiteral(" new words "));
        if (quotes < 0) {
            QCOMPARE(apiErrorOf(result), APIError::invalidResponse);
        } else {
            QVERIFY(result);
            QCOMPARE(result->updatedQuotes, quotes);
            QCOMPARE(result->segmentID, segmentB);
        }
    }

    // The two request functions refuse what they were not built for, before sending.
    void requestFunctionsRefuse_data()
    {
        // The change column holds the case numbers of the switch in requestFunctionsRefuse, so
        // both lists must be edited together. The loop runs all eight changes against both
        // functions, which gives 16 rows.
        QTest::addColumn<bool>("textEdit");
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("expected");
        for (const bool textEdit : {false, true}) {
            const char *which = textEdit ? "text: " : "reassign: ";
            QTest::addRow("%sextra revision header", which) << textEdit << 0 << "validation";
            QTest::addRow("%squery item", which) << textEdit << 1 << "validation";
            QTest::addRow("%sempty Accept", which) << textEdit << 2 << "validation";
            QTest::addRow("%sAccept with a line break", which) << textEdit << 3 << "validation";
            QTest::addRow("%sno token", which) << textEdit << 4 << "unauthorized";
            QTest::addRow("%sempty token", which) << textEdit << 5 << "unauthorized";
            QTest::addRow("%sslash in a path parameter", which) << textEdit << 6 << "validation";
            QTest::addRow("%sno base URL", which) << textEdit << 7 << "contractUnavailable";
        }
    }
    void requestFunctionsRefuse()
    {
        QFETCH(bool, textEdit);
        QFETCH(int, change);
        QFETCH(QString, expected);
        // The arguments start out usable and the switch then spoils one of them, so the expected
        // error can be put down to that change. Token and accept are optionals because absent and
        // empty are separate inputs.
        std::optional<QString> token = QStringLiteral("tok");
        QMap<QString, QString> path{{QStringLiteral("project_id"), pathUUID(project)},
                                    {QStringLiteral("file_id"), pathUUID(file)},
                                    {QStringLiteral("segment_id"), pathUUID(segmentA)}};
        QMap<QString, QString> query;
        QMap<QString, QString> headers;
        std::optional<QString> accept;
        switch (change) {
        case 0:
            headers.insert(QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("4"));
            break;
        case 1:
            query.insert(QStringLiteral("speaker"), QStringLiteral("Bob"));
            break;
        case 2:
            // A present but empty value, which is refused. Left as nullopt, as in most other
            // cases, accept is simply not specified.
            accept = QString();
            break;
        case 3:
            // A line break would end the header and let the rest be read as a header of its own,
            // so the value must be refused and not passed on.
            accept = QStringLiteral("application/json\r\nX: 1");
            break;
        case 4:
            token.reset();
            break;
        case 5:
            // Both an absent and an empty token give unauthorized at this level. The empty-token
            // rows for reassign and edit expect validation instead.
            token = QString();
            break;
        case 6:
            // A slash inside a parameter would split it into two path segments and address a
            // different resource.
            path[QStringLiteral("file_id")] = QStringLiteral("a/b");
            break;
        case 7:
            client_.baseURL.reset();
            break;
        }
        transport_->reply(200, "{}");
        const auto result = textEdit ? QCoro::waitFor(patchTranscriptSegmentText(
                                           client_, GeneratedAPI::SegmentTextEditRequest{"x"}, token, path,
                                           query, headers, accept, {}, {}))
                                     : QCoro::waitFor(patchTranscriptReassign(
                                           client_, GeneratedAPI::SegmentReassignRequest{{segmentA}, "B"},
                                           token, path, query, headers, accept, {}, {}));
        QCOMPARE(apiErrorOf(result), namedError(expected));
        QCOMPARE(transport_->requests.size(), 0);
    }

    void requestFunctionOptions()
    {
        const QMap<QString, QString> path{{QStringLiteral("project_id"), pathUUID(project)},
                                          {QStringLiteral("file_id"), pathUUID(file)}};
        transport_->reply(200, "{\"a\":[1,null],\"b\":\"x\"}");
        // Without a body there must be neither a Content-Type nor any bytes. The given Accept
        // replaces the usual application/json, and the limit of 512 must reach the transport
        // unchanged.
        const auto result = QCoro::waitFor(patchTranscriptReassign(
            client_, std::nullopt, QStringLiteral("tok"), path, {}, {}, QStringLiteral("*/*"), 512, {}));
        QVERIFY(result);
        // This layer hands back the JSON object as it came, null included, and does not ask for
        // the label or counts that reassignSpeaker requires.
        const JSONObjectReply expected{{QStringLiteral("a"), JSONValue::Array{1, nullptr}},
                                       {QStringLiteral("b"), QStringLiteral("x")}};
        QCOMPARE(result->body, expected);
        QCOMPARE(result->statusCode, 200);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.header("Accept"), QByteArray("*/*"));
        QVERIFY(!request.header("Content-Type"));
        QVERIFY(request.body.isEmpty());
        QCOMPARE(transport_->lastLimit, 512);
        QVERIFY(!transport_->lastUnbounded);

        transport_->outcomes.clear();
        transport_->reply(200, "[{}]");
        QCOMPARE(apiErrorOf(QCoro::waitFor(patchTranscriptReassign(
                     client_, std::nullopt, QStringLiteral("tok"), path, {}, {}, {}, {}, {}))),
                 APIError::decoding);
    }

    // One queued 409 answers both calls, which is why the script is cleared before the 422 is
    // queued. A 422 from the server becomes validation, the same error as a local refusal. The
    // error alone thus cannot tell whether anything was sent, so the refusal tests also check that
    // no request was recorded.
    void writesMapA409Generically()
    {
        transport_->reply(409, conflictBody, {{"content-type", "application/json"}});
        QCOMPARE(apiErrorOf(reassign({segmentA}, QStringLiteral("Bob"))), APIError::httpStatus(409));
        QCOMPARE(apiErrorOf(edit(QStringLiteral("words"))), APIError::httpStatus(409));
        transport_->outcomes.clear();
        transport_->reply(422, "{}");
        QCOMPARE(apiErrorOf(edit(QStringLiteral("words"))), APIError::validation);
    }

    void liveInterfacesForward()
    {
        LiveAudioTranscriptAPI reader(client_);
        LiveAudioTranscriptSpeakerEditAPI speakers(client_);
        transport_->reply(200, encode(validReply()));
        QVERIFY(QCoro::waitFor(reader.transcript(project, file, QStringLiteral("tok"), {})));
        // The empty id list is refused before sending, so the request count stays at the one made
        // by the read. This shows that the interface goes through the same checks as the free
        // function.
        QCOMPARE(apiErrorOf(QCoro::waitFor(speakers.reassignSpeaker(project, file, {}, QStringLiteral("B"),
                                                                    QStringLiteral("tok"), {}))),
                 APIError::validation);
        QCOMPARE(transport_->requests.size(), 1);
    }

    // The first text has é as one code point and the second as e plus a combining accent; the two
    // are canonically equivalent and must compare equal. Absence still counts: no duration differs
    // from 0.0, and no speaker differs from a present but empty one.
    void transcriptEqualityIsCanonical()
    {
        AudioTranscript a{file, {{segmentA, 0, 0, 1, QString::fromUtf16(u"caf\u00E9"), {}}}, {}, {}};
        AudioTranscript b = a;
        b.segments[0].text = QString::fromUtf16(u"cafe\u0301");
        QCOMPARE(a, b);
        b.durationSeconds = 0.0;
        QVERIFY(a != b);
        // Drops the duration set above, so that the speaker is the only difference left to decide
        // the last comparison.
        b = a;
        b.segments[0].speaker = QString();
        QVERIFY(a != b);
    }
};

TAVLIN_TEST(TranscriptOperationsTest)

} // namespace transcript_operations_test

#include "TranscriptOperationsTest.moc"
