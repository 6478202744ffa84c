/*
 * Exercises three API operations against a scripted transport: uploading timeline XML for a
 * preview, asking for a portable XML address and reading a timeline summary. A test scripts an
 * outcome in transport_, runs the operation through client_, which shares that transport, and
 * waits for the coroutine; it then checks the recorded request, the returned value or both. The
 * outcome has to be scripted before the call, and init() replaces transport and client so that
 * nothing carries over. The JSON builders at the top give valid replies that tests change one or a
 * few keys at a time. The describe() overloads turn any outcome into a short string, which lets a
 * data table list successes and errors in one column.
 */
#include "api/operations/TimelineXMLOperations.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace timeline_xml_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// Written in capitals here, while the request tests expect lower case in the address. QUuid drops
// the original spelling, so those tests also pin the case that is sent. otherID differs from the
// three IDs used in requests and serves as the wrong ID in a reply.
const QUuid projectID(QStringLiteral("6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22"));
const QUuid fileID(QStringLiteral("0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11"));
const QUuid contextID(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
const QUuid otherID(QStringLiteral("9A8B7C6D-1111-4222-8333-944455556666"));

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// QUuid::toString gives lower-case digits, so code that compares with a multipart boundary calls
// toUpper() on the result.
QString text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// A complete preview reply with one clip and one source file.
// previewConvertsToTheApplicationRecord repeats these values by hand, so a change here needs the
// same change there. The numbers agree with each other: out 260 minus in 10 is the 250-frame
// duration, and 250 frames at 25 fps are the 10.0 seconds below.
QJsonObject previewObject()
{
    const QJsonObject clip{{"index", 0},
                           {"name", "Interview A"},
                           {"track_type", "audio"},
                           {"track_index", 1},
                           {"start_frames", 0},
                           {"end_frames", 250},
                           {"in_frames", 10},
                           {"out_frames", 260},
                           {"duration_frames", 250},
                           {"source_file", "asset://" + text(fileID)},
                           {"source_name", QJsonValue::Null},
                           {"file_ref_id", QJsonValue::Null},
                           {"sourcetrack_index", 2},
                           {"premiere_channel_type", QJsonValue::Null}};
    const QJsonObject block{
        {"channelcount", 2}, {"samplerate", 48000}, {"depth", 24}, {"sourcechannel", QJsonValue::Null}};
    // The start timecode and its frame number match: 01:00:00:00 is 3600 seconds, and 3600 * 25 =
    // 90000 frames.
    const QJsonObject source{{"file_id", "file-1"},
                             {"name", "A001.mov"},
                             {"pathurl", QJsonValue::Null},
                             {"duration_frames", 1000},
                             {"source_tc_string", "01:00:00:00"},
                             {"source_tc_frame", 90000},
                             {"has_video", true},
                             {"video_width", 1920},
                             {"video_height", 1080},
                             {"video_timebase", 25},
                             {"video_ntsc", false},
                             {"audio_blocks", QJsonArray{block}},
                             {"audio_channel_count", 2},
                             {"audio_samplerate", 48000},
                             {"audio_depth", 24}};
    // Optional keys are sent as explicit nulls here. The case where such keys are left out
    // altogether is covered by the sparse JSON in previewConvertsToTheApplicationRecord.
    return {{"dialect", "xmeml"},
            {"sequence_name", QJsonValue::Null},
            {"timebase", 25},
            {"ntsc", false},
            {"fps", 25.0},
            {"duration_frames", 250},
            {"duration_seconds", 10.0},
            {"clips", QJsonArray{clip}},
            {"source_files", QJsonArray{source}},
            {"parse_warnings", QJsonArray{"clip 3 skipped"}}};
}

// A context that passes the summary checks: its three IDs are the ones summary() asks for, and
// clip_count 2 equals the length of clips. The source list has three entries and the warnings one,
// so a mix-up of the counts would show. duration_seconds is null, which makes the operation work
// out 250 / 25 = 10 seconds from the frames.
QJsonObject contextObject()
{
    return {{"id", text(contextID)},
            {"project_id", text(projectID)},
            {"file_id", text(fileID)},
            {"dialect", "fcpxml"},
            {"sequence_name", "Main edit"},
            {"timebase", 25},
            {"ntsc", false},
            {"duration_frames", 250},
            {"duration_seconds", QJsonValue::Null},
            {"clip_count", 2},
            {"source_files", QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}}},
            {"parse_warnings", QJsonArray{"w"}},
            {"created_at", "2026-01-01T00:00:00Z"},
            {"clips", QJsonArray{QJsonObject{}, QJsonObject{}}}};
}

// The material revision is fixed at 4, whatever revision a test asks for. portableAddressRequest
// relies on that by asking for 0 and still expecting 4 back.
QJsonObject portableObject()
{
    return {{"project_id", text(projectID)},
            {"file_id", text(fileID)},
            {"context_id", text(contextID)},
            {"material_revision", 4},
            {"filename", "cut.xml"},
            {"content_type", "application/xml"},
            {"size_bytes", 100},
            {"sha256", QString(64, u'a')},
            {"dialect", "xmeml"},
            {"locator_policy", "portable"},
            {"url", "https://cdn.example.test/x.xml"},
            {"expires_in", 60}};
}

// Cancellation is tested first because it is not one of the APIError kinds. The status code is
// printed for httpStatus alone, so the other kinds read the same whatever status caused them. The
// switch has no default label, which lets the compiler warn when a new Kind has no case.
QString describe(const APICallError &error)
{
    if (error.isCancelled())
        return QStringLiteral("cancelled");
    const APIError *api = error.apiError();
    if (!api)
        return QStringLiteral("other");
    switch (api->kind) {
    case APIError::Kind::httpStatus:
        return QStringLiteral("httpStatus(%1)").arg(api->statusCode);
    case APIError::Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case APIError::Kind::forbidden:
        return QStringLiteral("forbidden");
    case APIError::Kind::rateLimited:
        return QStringLiteral("rateLimited");
    case APIError::Kind::validation:
        return QStringLiteral("validation");
    case APIError::Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case APIError::Kind::decoding:
        return QStringLiteral("decoding");
    case APIError::Kind::transport:
        return QStringLiteral("transport");
    case APIError::Kind::contractUnavailable:
        return QStringLiteral("contractUnavailable");
    }
    return QStringLiteral("other");
}

// Covers the operations whose error type is APICallError itself. The portable address returns a
// variant as its error, so this template cannot be deduced for it and the overload below takes
// over.
template<class T> QString describe(const std::expected<T, APICallError> &outcome)
{
    return outcome ? QStringLiteral("ok") : describe(outcome.error());
}

// The error is a variant: either a metadata failure the server explained with a code, or a general
// call error. The failure is tried first, and what remains is handed to the APICallError overload;
// std::get would throw if the variant held something else.
QString describe(const std::expected<GeneratedAPI::PortableXmlUrlResponse, PortableXMLURLError> &outcome)
{
    if (outcome)
        return QStringLiteral("ok");
    if (const auto *failure = std::get_if<PortableXMLMetadataFailure>(&outcome.error())) {
        // Gives strings such as "failure(xml_material_revision_changed,7,409)". An absent revision
        // prints as "none", which keeps it apart from a real revision 0. The first arg() call
        // fills %1 and %2 together, so a percent sign in the code could not be taken for a place
        // marker.
        return QStringLiteral("failure(%1,%2,%3)")
            .arg(rawValue(failure->code), failure->currentMaterialRevision
                                              ? QString::number(*failure->currentMaterialRevision)
                                              : QStringLiteral("none"))
            .arg(failure->statusCode);
    }
    return describe(std::get<APICallError>(outcome.error()));
}

// Builds an error body of the form {"detail":{"code":...}}. The default Undefined leaves the
// revision key out, while Null writes it as null; the 409 rows use both, since the two must give
// the same result. The code is a QJsonValue so that a row can also send a number.
QByteArray failureBody(const QJsonValue &code, const QJsonValue &revision = QJsonValue::Undefined)
{
    QJsonObject detail{{"code", code}};
    if (!revision.isUndefined())
        detail["current_material_revision"] = revision;
    return json({{"detail", detail}});
}

// The portable address needs a JSON media type on a 200 reply, so its tests pass this header. The
// preview and summary tests script their replies without headers.
const HTTPHeaderFields jsonType{{"content-type", "application/json"}};

} // namespace

// Qt Test runs the private slots as tests, takes rows for a test from the slot with the same name
// plus _data, and calls init() before each test and each row. The helpers stay above the slots so
// that they are not run as tests. The class is defined in a .cpp file, so the .moc include at the
// end is needed for Q_OBJECT to link.
class TimelineXMLOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // Holds the same transport object as transport_. A test may change this client before a call,
    // for example by resetting baseURL, because init() builds a new one for the next test or row.
    APIClient client_;

    // Takes the boundary out of the Content-Type header, or gives an empty array when the header
    // is absent or has another form. The pattern is anchored at both ends and accepts just capital
    // hexadecimal digits without quotes, so it also pins how the header is written. An accepted
    // value looks like Tavlin-9A8B7C6D-1111-4222-8333-944455556666.
    QByteArray sentBoundary(const HTTPRequest &request)
    {
        const QByteArray type = request.header("Content-Type").value_or(QByteArray());
        static const QRegularExpression form(QStringLiteral(
            "^multipart/form-data; boundary=(Tavlin-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
            "[0-9A-F]{12})$"));
        const auto match = form.match(QString::fromLatin1(type));
        return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
    }

    // Builds the exact bytes of a form with one file part. The empty line ends the part's headers,
    // and the line break before the closing boundary belongs to the boundary, not to the XML. An
    // XML that ends in a newline therefore keeps it and is followed by a further \r\n.
    QByteArray expectedBody(const QByteArray &boundary, const QByteArray &filename, const QByteArray &xml)
    {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filename +
               "\"\r\nContent-Type: application/xml\r\n\r\n" + xml + "\r\n--" + boundary + "--\r\n";
    }

    // The return type is deduced, so this helper and the two after it have to be defined before
    // the tests that call them. waitFor runs an event loop until the coroutine finishes, which
    // lets a test read like plain blocking code.
    auto preview(const QByteArray &xml, const QString &filename, const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(parseTimelinePreview(client_, xml, filename, token, {}));
    }

    // The revision is signed so that a test can pass -1 and see it refused.
    auto portable(qint64 revision, const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(portableXMLURL(client_, projectID, fileID, contextID, revision, token, {}));
    }

    auto summary()
    {
        return QCoro::waitFor(
            timelineSummary(client_, projectID, fileID, contextID, QStringLiteral("tok"), {}));
    }

private slots:
    // A new transport starts with no requests and no scripted outcomes, so requests.first() is
    // always a request of the current test or row. The base address ends in /api without a slash,
    // and the expected addresses continue from there.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    void previewSendsOneFilePart()
    {
        transport_->reply(200, json(previewObject()));
        // Quotes and line breaks in the XML check that the content goes out byte for byte, without
        // the replacements made in the file name.
        const QByteArray xml = "<?xml version=\"1.0\"?>\n<xmeml version=\"5\"/>\n";
        // The name mixes both kinds of slash and holds quotes. Everything up to the last slash is
        // dropped and each quote becomes an underscore, which leaves "Wedding _final_.xml".
        const auto reply = preview(xml, QStringLiteral("C:\\Edits/Wedding \"final\".xml"));
        QVERIFY(reply);
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.example.test/api/xml/parse-preview"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        const QByteArray boundary = sentBoundary(request);
        // On failure the message shows the header that was sent, or "none", since an empty
        // boundary alone would not tell what was wrong.
        QVERIFY2(!boundary.isEmpty(), request.header("Content-Type").value_or("none").constData());
        QCOMPARE(request.body, expectedBody(boundary, "Wedding _final_.xml", xml));
        QCOMPARE(reply->sequenceName, std::nullopt);
        QCOMPARE(reply->clips.size(), 1);
    }

    // An empty timeline is still sent as a part with no content, not refused. The body is written
    // out here instead of using expectedBody, which gives a second, independent check of the
    // layout. Three line breaks meet in it: the end of the Content-Type line, the empty line after
    // the headers and the one that opens the closing boundary.
    void previewOfAnEmptyTimeline()
    {
        transport_->reply(200, json(previewObject()));
        QVERIFY(preview({}, QStringLiteral("cut.xml")));
        const HTTPRequest &request = transport_->requests.first();
        const QByteArray boundary = sentBoundary(request);
        QCOMPARE(request.body,
                 "--" + boundary +
                     "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"cut.xml\"\r\n"
                     "Content-Type: application/xml\r\n\r\n\r\n--" +
                     boundary + "--\r\n");
    }

    void previewsUseFreshBoundaries()
    {
        // One scripted reply is expected to answer both calls. Tests that want a different second
        // reply therefore clear the outcomes first.
        transport_->reply(200, json(previewObject()));
        QVERIFY(preview("<x/>", QStringLiteral("a.xml")));
        QVERIFY(preview("<x/>", QStringLiteral("a.xml")));
        const QByteArray first = sentBoundary(transport_->requests.at(0));
        // Without this check, two unreadable headers would show up below as equal empty boundaries
        // and hide the real cause.
        QVERIFY(!first.isEmpty());
        QVERIFY(first != sentBoundary(transport_->requests.at(1)));
    }

    void boundaryIsDrawnAgainWhenTheContentHoldsIt()
    {
        const QUuid taken(QStringLiteral("11111111-2222-4333-8444-555555555555"));
        // The function has to draw until the text occurs in none of the given contents. The first
        // two draws are both in the XML and are thrown away, and the third is accepted. An empty
        // list afterwards proves that exactly three values were drawn, so a repeated bad draw is
        // tested again and not let through.
        QList<QUuid> draws{taken, taken, otherID};
        const QByteArray xml = "<a>--Tavlin-11111111-2222-4333-8444-555555555555</a>";
        const QByteArray boundary =
            multipartBoundary({xml, "name.xml"}, [&draws] { return draws.takeFirst(); });
        QCOMPARE(boundary, "Tavlin-" + text(otherID).toUpper().toLatin1());
        QVERIFY(draws.isEmpty());
        // Here the clash is in the second string, so each given content has to be searched and not
        // just the XML. It also lacks the leading dashes, which shows that the bare boundary text
        // is enough to cause a new draw.
        QList<QUuid> again{taken, otherID};
        QCOMPARE(multipartBoundary({"<a/>", "Tavlin-" + text(taken).toUpper().toLatin1()},
                                   [&again] { return again.takeFirst(); }),
                 boundary);
    }

    void safeFilenames_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << "cut.xml"
                               << "cut.xml";
        QTest::newRow("folder path") << "/Users/me/Edits/cut.xml"
                                     << "cut.xml";
        QTest::newRow("backslashes") << "C:\\Edits\\cut.xml"
                                     << "cut.xml";
        // Slashes at the end do not leave an empty name: the last part that has any text is used.
        QTest::newRow("trailing slash") << "Edits/cut.xml/"
                                        << "cut.xml";
        // With no name left, after an empty input or one made of slashes alone, a fixed name is
        // sent so that the part still has a file name.
        QTest::newRow("empty") << ""
                               << "timeline.xml";
        QTest::newRow("only slashes") << "/\\//"
                                      << "timeline.xml";
        // Each bad character gets its own underscore, so \r\n turns into two. A raw quote would
        // end the quoted name in the header, and a raw line break would start a new header line.
        QTest::newRow("quotes and line breaks") << "a\"b\r\nc.xml"
                                                << "a_b__c.xml";
        // Spaces, semicolons and letters outside ASCII are harmless inside the quotes and stay.
        // They reach the body as UTF-8, which is why the test compares with toUtf8().
        QTest::newRow("kept as it is") << "Съёмка 1; финал.xml"
                                       << "Съёмка 1; финал.xml";
    }
    // Checks the function by itself and then a whole upload, so the test also fails if the request
    // is built from the unchanged name.
    void safeFilenames()
    {
        QFETCH(QString, filename);
        QFETCH(QString, sent);
        QCOMPARE(safeMultipartFilename(filename), sent);
        transport_->reply(200, json(previewObject()));
        QVERIFY(preview("<x/>", filename));
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.body, expectedBody(sentBoundary(request), sent.toUtf8(), "<x/>"));
    }

    void previewRefusalsSendNothing_data()
    {
        QTest::addColumn<bool>("baseURL");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty token") << true << ""
                                     << "unauthorized";
        // A line break inside the token would split the Authorization header, so such a token is
        // treated like an absent one.
        QTest::newRow("token with a line break") << true << "a\nb"
                                                 << "unauthorized";
        // The token is empty here too. Getting contractUnavailable shows that the base address is
        // checked before the token.
        QTest::newRow("no base URL") << false << ""
                                     << "contractUnavailable";
    }
    void previewRefusalsSendNothing()
    {
        QFETCH(bool, baseURL);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        if (!baseURL)
            client_.baseURL.reset();
        QCOMPARE(describe(preview("<x/>", QStringLiteral("a.xml"), token)), expected);
        // No reply is scripted for these rows, as the call has to give up before it reaches the
        // transport.
        QVERIFY(transport_->requests.isEmpty());
    }

    void previewReplyHandling()
    {
        // The body is valid, so the refusal comes from the status alone: the preview accepts 200
        // and not other success codes such as 201.
        transport_->reply(201, json(previewObject()));
        QCOMPARE(describe(preview("<x/>", QStringLiteral("a.xml"))), QStringLiteral("httpStatus(201)"));
        // Drops the 201 reply, which would otherwise still be first in line for the next call.
        transport_->outcomes.clear();
        QJsonObject broken = previewObject();
        broken.remove("clips");
        transport_->reply(200, json(broken));
        QCOMPARE(describe(preview("<x/>", QStringLiteral("a.xml"))), QStringLiteral("decoding"));
    }

    // Decodes the wire type directly, without the client, and converts it to the application's own
    // record. The expected record is filled in by hand so that a swapped or forgotten field shows
    // as a difference.
    void previewConvertsToTheApplicationRecord()
    {
        const auto reply = coding::decodeJSON<GeneratedAPI::XmlParsePreviewResponse>(json(previewObject()));
        QVERIFY(reply);
        const auto converted = timelinePreviewResponse(*reply);
        QVERIFY(converted);

        // Fields that are not set here, such as sequenceName, keep their defaults and are compared
        // as well. This works because the reply holds null, false or 0 in those places; giving one
        // of them another value in previewObject() means setting it here.
        TimelinePreviewResponse expected;
        expected.dialect = QStringLiteral("xmeml");
        expected.timebase = 25;
        expected.fps = 25.0;
        expected.durationFrames = 250;
        expected.durationSeconds = 10.0;
        expected.parseWarnings = {QStringLiteral("clip 3 skipped")};
        TimelinePreviewClip clip;
        clip.name = QStringLiteral("Interview A");
        clip.trackType = QStringLiteral("audio");
        clip.trackIndex = 1;
        clip.endFrames = 250;
        clip.inFrames = 10;
        clip.outFrames = 260;
        clip.durationFrames = 250;
        clip.sourceFile = "asset://" + text(fileID);
        clip.sourceTrackIndex = 2;
        expected.clips = {clip};
        TimelinePreviewSourceFile source;
        source.fileID = QStringLiteral("file-1");
        source.name = QStringLiteral("A001.mov");
        source.durationFrames = 1000;
        source.sourceTimecode = QStringLiteral("01:00:00:00");
        source.sourceTimecodeFrame = 90000;
        source.hasVideo = true;
        source.videoWidth = 1920;
        source.videoHeight = 1080;
        source.videoTimebase = 25;
        // The values are given by position: channel count, sample rate, depth and source channel.
        // Reordering the members of the struct would change their meaning here.
        source.audioBlocks = QList<TimelinePreviewAudioBlock>{{2, 48000, 24, std::nullopt}};
        source.audioChannelCount = 2;
        source.audioSampleRate = 48000;
        source.audioDepth = 24;
        expected.sourceFiles = {source};
        QCOMPARE(*converted, expected);

        // The application record also reads the JSON with its optional keys left out.
        const auto sparse =
            coding::decodeJSON<TimelinePreviewResponse>(json({{"dialect", "fcpxml"},
                                                              {"timebase", 30},
                                                              {"ntsc", true},
                                                              {"duration_frames", 0},
                                                              {"duration_seconds", 0},
                                                              {"clips", QJsonArray{}},
                                                              {"source_files", QJsonArray{}},
                                                              {"parse_warnings", QJsonArray{}}}));
        QVERIFY(sparse);
        QVERIFY(!sparse->fps && !sparse->sequenceName);
    }

    // Revision 0 is valid and has to appear in the query, not be dropped as if it were unset. A
    // GET carries neither a body nor a Content-Type.
    void portableAddressRequest()
    {
        transport_->reply(200, json(portableObject()), jsonType);
        const auto reply = portable(0);
        QVERIFY(reply);
        QCOMPARE(reply->materialRevision, 4); // returned as sent; the caller checks it
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(
            request.url.toString(QUrl::FullyEncoded),
            QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/files/"
                           "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11/xml-url"
                           "?context_id=3f2504e0-4f89-11d3-9a0c-0305e82c3301&material_revision=0"));
        QCOMPARE(request.timeout, std::chrono::milliseconds(60'000));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!request.header("Content-Type"));
        QVERIFY(request.body.isEmpty());
        // The operation asks the transport to stop at 64 * 1024 = 65,536 bytes.
        // portableAddressReplyLimit checks that the same bound is applied again to the body that
        // comes back.
        QCOMPARE(transport_->lastLimit, 65'536);
        QVERIFY(!transport_->lastUnbounded);
    }

    // The rows fix the order of the checks by having fewer things wrong each time. The first has a
    // bad revision, no base address and no token, and reports the revision; the second reports the
    // base address; the third is left with the token.
    void portableAddressRefusals_data()
    {
        QTest::addColumn<bool>("baseURL");
        QTest::addColumn<qint64>("revision");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("negative revision first") << false << qint64(-1) << ""
                                                 << "validation";
        QTest::newRow("no base URL") << false << qint64(3) << ""
                                     << "contractUnavailable";
        QTest::newRow("empty token") << true << qint64(3) << ""
                                     << "unauthorized";
    }
    void portableAddressRefusals()
    {
        QFETCH(bool, baseURL);
        QFETCH(qint64, revision);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        if (!baseURL)
            client_.baseURL.reset();
        QCOMPARE(describe(portable(revision, token)), expected);
        QVERIFY(transport_->requests.isEmpty());
    }

    // Covers how status, media type and body together pick the result. A failure code in the body
    // is used for 400, 404, 409 and 422. When the code cannot be used, 404 and 409 fall back to
    // httpStatus, while 400 and 422 become invalidResponse.
    void portableAddressReplies_data()
    {
        const QByteArray changed = "xml_material_revision_changed";
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType"); // empty: no header
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray ok = json(portableObject());
        QTest::newRow("200") << 200 << QByteArray("application/json") << ok << "ok";
        // The media type is compared without regard to case, surrounding spaces or parameters
        // after the semicolon.
        QTest::newRow("200, capitals and charset")
            << 200 << QByteArray(" Application/JSON ; charset=utf-8") << ok << "ok";
        // An empty piece before the first semicolon is skipped, so the type is still found.
        QTest::newRow("200, leading semicolon") << 200 << QByteArray(";application/json") << ok << "ok";
        QTest::newRow("200, other media type") << 200 << QByteArray("text/plain") << ok << "invalidResponse";
        QTest::newRow("200, no media type") << 200 << QByteArray() << ok << "invalidResponse";
        QTest::newRow("200, undecodable")
            << 200 << QByteArray("application/json") << QByteArray("{}") << "decoding";
        QTest::newRow("201") << 201 << QByteArray("application/json") << ok << "httpStatus(201)";
        QTest::newRow("401") << 401 << QByteArray() << QByteArray() << "unauthorized";
        QTest::newRow("403") << 403 << QByteArray() << QByteArray() << "forbidden";
        QTest::newRow("429") << 429 << QByteArray() << QByteArray() << "rateLimited";
        // The body carries a known code, yet the result is the plain status: a 500 is not read as
        // a metadata failure.
        QTest::newRow("500") << 500 << QByteArray("application/json") << failureBody(QString(changed))
                             << "httpStatus(500)";

        QTest::newRow("409 with revision")
            << 409 << QByteArray("application/json; charset=utf-8") << failureBody(QString(changed), 7)
            << "failure(xml_material_revision_changed,7,409)";
        // A null revision and an absent one mean the same: the failure is reported without a
        // current revision.
        QTest::newRow("409, revision null")
            << 409 << QByteArray("application/json") << failureBody(QString(changed), QJsonValue::Null)
            << "failure(xml_material_revision_changed,none,409)";
        QTest::newRow("409, revision missing")
            << 409 << QByteArray("application/json") << failureBody(QString(changed))
            << "failure(xml_material_revision_changed,none,409)";
        QTest::newRow("409, revision 0")
            << 409 << QByteArray("application/json") << failureBody(QString(changed), 0)
            << "failure(xml_material_revision_changed,0,409)";
        // From here to the 2^63 row the code is known but the revision is not a whole number from
        // 0 up to the largest qint64. The whole reply is then invalid; it is neither reported
        // without its revision nor reduced to the bare status.
        QTest::newRow("409, revision 7.5") << 409 << QByteArray("application/json")
                                           << failureBody(QString(changed), 7.5) << "invalidResponse";
        QTest::newRow("409, revision -1") << 409 << QByteArray("application/json")
                                          << failureBody(QString(changed), -1) << "invalidResponse";
        QTest::newRow("409, revision text") << 409 << QByteArray("application/json")
                                            << failureBody(QString(changed), "7") << "invalidResponse";
        QTest::newRow("409, revision true") << 409 << QByteArray("application/json")
                                            << failureBody(QString(changed), true) << "invalidResponse";
        // This is one more than the largest qint64, 9223372036854775807. The body is written as
        // text so that the digits arrive exactly as shown.
        QTest::newRow("409, revision 2^63")
            << 409 << QByteArray("application/json")
            << QByteArray("{\"detail\":{\"code\":\"xml_material_revision_changed\","
                          "\"current_material_revision\":9223372036854775808}}")
            << "invalidResponse";
        // The revision is fine here, but an unknown code makes the body useless and the status is
        // reported instead.
        QTest::newRow("409, unknown code")
            << 409 << QByteArray("application/json") << failureBody("xml_other", 7) << "httpStatus(409)";
        // Codes are matched exactly, so a known code in capitals counts as unknown.
        QTest::newRow("409, code in capitals")
            << 409 << QByteArray("application/json") << failureBody("XML_MATERIAL_NOT_CURRENT")
            << "httpStatus(409)";
        QTest::newRow("409, code not a string")
            << 409 << QByteArray("application/json") << failureBody(3) << "httpStatus(409)";
        // The body would be a valid failure, but it is not read as one unless the media type is
        // JSON.
        QTest::newRow("409, not JSON")
            << 409 << QByteArray("text/plain") << failureBody(QString(changed), 7) << "httpStatus(409)";
        QTest::newRow("409, empty body")
            << 409 << QByteArray("application/json") << QByteArray() << "httpStatus(409)";
        // The code has to sit in an object under detail. The same text directly in detail is not
        // accepted.
        QTest::newRow("409, detail a text")
            << 409 << QByteArray("application/json")
            << QByteArray("{\"detail\":\"xml_material_not_current\"}") << "httpStatus(409)";
        QTest::newRow("409, detail empty")
            << 409 << QByteArray("application/json") << QByteArray("{\"detail\":{}}") << "httpStatus(409)";
        QTest::newRow("409, undecodable")
            << 409 << QByteArray("application/json") << QByteArray("{") << "httpStatus(409)";
        QTest::newRow("404, known code")
            << 404 << QByteArray("application/json") << failureBody("xml_source_unavailable")
            << "failure(xml_source_unavailable,none,404)";
        QTest::newRow("404, unknown code")
            << 404 << QByteArray("application/json") << failureBody("nope") << "httpStatus(404)";
        QTest::newRow("400, known code")
            << 400 << QByteArray("application/json") << failureBody("xml_portable_artifact_invalid")
            << "failure(xml_portable_artifact_invalid,none,400)";
        // Unlike the 404 and 409 rows above, a 400 or 422 without a usable code is reported as an
        // invalid reply.
        QTest::newRow("400, unknown code")
            << 400 << QByteArray("application/json") << failureBody("nope") << "invalidResponse";
        QTest::newRow("422, known code")
            << 422 << QByteArray("application/json") << failureBody("xml_download_unavailable", 2)
            << "failure(xml_download_unavailable,2,422)";
        QTest::newRow("422, unknown code")
            << 422 << QByteArray("application/json") << failureBody("nope") << "invalidResponse";
        QTest::newRow("422, not JSON") << 422 << QByteArray() << QByteArray() << "invalidResponse";
    }
    void portableAddressReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        HTTPHeaderFields headers;
        // An empty type leaves the header out completely, which is a different case from sending
        // it with an empty value.
        if (!contentType.isEmpty())
            headers.append({"content-type", contentType});
        transport_->reply(status, body, headers);
        QCOMPARE(describe(portable(4)), expected);
    }

    void portableAddressReplyLimit()
    {
        QByteArray body = json(portableObject());
        // Pads the reply to exactly 65,536 bytes. JSON allows spaces after the value, so it still
        // decodes, and "ok" shows that the limit itself is allowed; the 65,537 bytes sent further
        // down are not.
        body.append(QByteArray(65'536 - body.size(), ' '));
        transport_->reply(200, body, jsonType);
        QCOMPARE(describe(portable(4)), QStringLiteral("ok"));

        // A transport that let one byte more through is still refused.
        transport_->outcomes.clear();
        transport_->reply(200, body + ' ', jsonType);
        QCOMPARE(describe(portable(4)), QStringLiteral("invalidResponse"));
    }

    // In these rows the send itself fails, so there is no status or body to read. Each transport
    // failure keeps its own result, and a cancelled call stays a cancellation instead of becoming
    // a transport error.
    void portableAddressSendFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("over the limit or not HTTP")
            << int(HTTPTransportFailure::Kind::invalidResponse) << "invalidResponse";
        QTest::newRow("cancelled") << int(HTTPTransportFailure::Kind::cancelled) << "cancelled";
        QTest::newRow("session failure") << int(HTTPTransportFailure::Kind::transport) << "transport";
    }
    void portableAddressSendFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        // Goes straight into outcomes because reply() takes a status and a body, and a failed send
        // has neither. The table carries the kind as an int, which is turned back into the enum
        // here.
        transport_->outcomes.push_back(
            std::unexpected(HTTPTransportFailure{HTTPTransportFailure::Kind(kind)}));
        QCOMPARE(describe(portable(4)), expected);
    }

    void summaryRequestAndMapping()
    {
        transport_->reply(200, json(contextObject()));
        // This test goes through the API class, while the other summary tests call the free
        // function timelineSummary. Both paths are covered that way.
        LiveProjectTimelineSummaryAPI api(client_);
        const auto snapshot =
            QCoro::waitFor(api.timelineSummary(projectID, fileID, contextID, QStringLiteral("tok"), {}));
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The address holds the project and the context but not the file. The file ID is compared
        // with the reply instead, as summaryChecksTheReply shows.
        QCOMPARE(
            request.url.toString(QUrl::FullyEncoded),
            QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/xml/"
                           "3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(snapshot);
        // Filled by position, so a member added in the middle of the struct would shift the values
        // after it. 10.0 is worked out as 250 frames / 25 fps because the reply has no seconds,
        // and 2 and 3 are the lengths of the clip and source lists.
        const ProjectTimelineSummarySnapshot expected{1,
                                                      projectID,
                                                      fileID,
                                                      contextID,
                                                      QStringLiteral("Main edit"),
                                                      QStringLiteral("fcpxml"),
                                                      10.0,
                                                      25.0,
                                                      2,
                                                      3,
                                                      0,
                                                      0,
                                                      1};
        QCOMPARE(*snapshot, expected);
    }

    // A name is shown if, after trimming, it has 1 to 160 characters and no slash, backslash or
    // control character. Otherwise the sequence is called "Imported timeline" and the dialect
    // "Timeline". The two are judged separately, so a bad name leaves a good dialect in place, and
    // a bad text never makes the summary fail.
    void summaryNames_data()
    {
        QTest::addColumn<QJsonValue>("sequenceName");
        QTest::addColumn<QJsonValue>("dialect");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("shownDialect");
        QTest::newRow("null name") << QJsonValue(QJsonValue::Null) << QJsonValue("xmeml")
                                   << "Imported timeline"
                                   << "xmeml";
        QTest::newRow("only spaces") << QJsonValue("   ") << QJsonValue(" \n") << "Imported timeline"
                                     << "Timeline";
        QTest::newRow("slash") << QJsonValue("a/b") << QJsonValue("x\\y") << "Imported timeline"
                               << "Timeline";
        QTest::newRow("control character")
            << QJsonValue("a\u0007b") << QJsonValue("fcpxml") << "Imported timeline"
            << "fcpxml";
        QTest::newRow("161 characters")
            << QJsonValue(QString(161, u'n')) << QJsonValue("fcpxml") << "Imported timeline"
            << "fcpxml";
        QTest::newRow("160 characters")
            << QJsonValue(QString(160, u'n')) << QJsonValue("fcpxml") << QString(160, u'n') << "fcpxml";
        // The limit counts characters as a reader sees them. An e followed by a combining accent
        // is one character in two code units, so this name is 320 units long and still fits.
        QTest::newRow("160 characters of two code units")
            << QJsonValue(QStringLiteral("e\u0301").repeated(160)) << QJsonValue("fcpxml")
            << QStringLiteral("e\u0301").repeated(160) << "fcpxml";
        QTest::newRow("trimmed") << QJsonValue("  Main edit \n") << QJsonValue(" fcpxml ") << "Main edit"
                                 << "fcpxml";
    }
    void summaryNames()
    {
        QFETCH(QJsonValue, sequenceName);
        QFETCH(QJsonValue, dialect);
        QFETCH(QString, displayName);
        QFETCH(QString, shownDialect);
        QJsonObject context = contextObject();
        context["sequence_name"] = sequenceName;
        context["dialect"] = dialect;
        transport_->reply(200, json(context));
        const auto snapshot = summary();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->displayName, displayName);
        QCOMPARE(snapshot->dialect, shownDialect);
    }

    // The rate is the timebase, or timebase * 1000 / 1001 for NTSC, and has to be above 0 and at
    // most 1000. The duration comes from the seconds if present, otherwise from frames divided by
    // rate. Refused rows give 0.0 as fps, which is never compared.
    void summaryTiming_data()
    {
        QTest::addColumn<int>("timebase");
        QTest::addColumn<bool>("ntsc");
        QTest::addColumn<QJsonValue>("durationFrames");
        QTest::addColumn<QJsonValue>("durationSeconds");
        QTest::addColumn<double>("seconds"); // NaN: refused
        QTest::addColumn<double>("fps");
        const double refused = std::nan("");
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("frames at 25") << 25 << false << QJsonValue(250) << null << 10.0 << 25.0;
        // 30000 / 1001 is about 29.97 fps, so 300 frames last 10.01 seconds and not 10.
        QTest::newRow("frames at 30 NTSC")
            << 30 << true << QJsonValue(300) << null << 300 / (30000.0 / 1001) << 30000.0 / 1001;
        // The frames alone would give 250 / 25 = 10 seconds; the reported 12.5 is used instead.
        QTest::newRow("seconds win") << 25 << false << QJsonValue(250) << QJsonValue(12.5) << 12.5 << 25.0;
        // Zero is a real duration and is accepted, unlike the next row, where neither seconds nor
        // frames are given.
        QTest::newRow("zero duration") << 25 << false << null << QJsonValue(0) << 0.0 << 25.0;
        QTest::newRow("no duration") << 25 << false << null << null << refused << 0.0;
        // The seconds are given, so no division by the rate is needed, but a timebase of 0 is
        // refused all the same.
        QTest::newRow("timebase 0") << 0 << false << null << QJsonValue(10) << refused << 0.0;
        QTest::newRow("negative timebase") << -25 << false << null << QJsonValue(10) << refused << 0.0;
        QTest::newRow("negative duration") << 25 << false << null << QJsonValue(-1) << refused << 0.0;
        QTest::newRow("negative frames") << 25 << false << QJsonValue(-25) << null << refused << 0.0;
        QTest::newRow("duration too long") << 25 << false << null << QJsonValue(9.3e15) << refused << 0.0;
        QTest::newRow("1000 fps") << 1000 << false << null << QJsonValue(1) << 1.0 << 1000.0;
        QTest::newRow("1001 fps") << 1001 << false << null << QJsonValue(1) << refused << 0.0;
        // The limit applies to the resulting rate, not to the timebase: 1001 * 1000 / 1001 is
        // exactly 1000 and passes. With 1002 the rate is about 1000.999 and is refused.
        QTest::newRow("1001 NTSC") << 1001 << true << null << QJsonValue(1) << 1.0 << 1000.0;
        QTest::newRow("1002 NTSC") << 1002 << true << null << QJsonValue(1) << refused << 0.0;
        QTest::newRow("timebase above a million")
            << 1'000'001 << true << null << QJsonValue(1) << refused << 0.0;
    }
    void summaryTiming()
    {
        QFETCH(int, timebase);
        QFETCH(bool, ntsc);
        QFETCH(QJsonValue, durationFrames);
        QFETCH(QJsonValue, durationSeconds);
        QFETCH(double, seconds);
        QFETCH(double, fps);
        QJsonObject context = contextObject();
        context["timebase"] = timebase;
        context["ntsc"] = ntsc;
        context["duration_frames"] = durationFrames;
        context["duration_seconds"] = durationSeconds;
        transport_->reply(200, json(context));
        const auto snapshot = summary();
        // NaN is unequal to everything, itself included, so the marker has to be found with isnan.
        // The early return matters because a refused reply has no snapshot to read.
        if (std::isnan(seconds)) {
            QCOMPARE(describe(snapshot), QStringLiteral("invalidResponse"));
            return;
        }
        QVERIFY(snapshot);
        QCOMPARE(snapshot->durationSeconds, seconds);
        QCOMPARE(snapshot->framesPerSecond, fps);
    }

    // A reply that decodes is still checked against the request: the project, file and context IDs
    // must be those asked for, and clip_count must equal the two entries in clips.
    void summaryChecksTheReply_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another project") << "project_id" << QJsonValue(text(otherID)) << "invalidResponse";
        QTest::newRow("another file") << "file_id" << QJsonValue(text(otherID)) << "invalidResponse";
        QTest::newRow("another context") << "id" << QJsonValue(text(otherID)) << "invalidResponse";
        QTest::newRow("clip count too high") << "clip_count" << QJsonValue(3) << "invalidResponse";
        QTest::newRow("clip count too low") << "clip_count" << QJsonValue(1) << "invalidResponse";
        // Null stands for an empty list of warnings and gives a count of 0.
        QTest::newRow("no warnings") << "parse_warnings" << QJsonValue(QJsonValue::Null) << "ok";
        // Undefined tells the test to remove the key. The result is decoding and not
        // invalidResponse, because the reply fails before its contents can be compared with the
        // request.
        QTest::newRow("source list missing")
            << "source_files" << QJsonValue(QJsonValue::Undefined) << "decoding";
    }
    void summaryChecksTheReply()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QJsonObject context = contextObject();
        if (value.isUndefined())
            context.remove(key);
        else
            context[key] = value;
        transport_->reply(200, json(context));
        const auto snapshot = summary();
        QCOMPARE(describe(snapshot), expected);
        // The row with null warnings is the one that succeeds, and contextObject() itself holds
        // one warning. A new row that is expected to give "ok" would also be held to 0 here, so it
        // would need its own expected count.
        if (snapshot)
            QCOMPARE(snapshot->warningCount, 0);
    }
};

TAVLIN_TEST(TimelineXMLOperationsTest)

} // namespace timeline_xml_operations_test

#include "TimelineXMLOperationsTest.moc"
