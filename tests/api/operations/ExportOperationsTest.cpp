/*
 * Checks how export calls become HTTP requests and how replies become results, without a network.
 * The request tests queue a reply in a scripted transport, run the coroutine to its end, and then
 * look at both the result and the request that the transport recorded. The transport and client
 * are rebuilt before each test and row, so request counts start at zero and a refused call can be
 * shown to have sent nothing. The frame rate and destination word tests call plain functions and
 * need no client.
 */
#include "api/operations/ExportOperations.h"
#include "api/APIRequestFrame.h"

#include "content/StandardFrameRate.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace export_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// Fixed ids let the expected URLs be written out as text. filesBase, ids and staleBody repeat
// them, so they have to change together.
const QUuid project(QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"));
const QUuid file(QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
const QUuid story(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
const QUuid xmlFile(QStringLiteral("a1b2c3d4-0000-4000-8000-00000000000f"));
const QString filesBase =
    QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"
                   "/files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
// Stands last in the timeline URLs because the expected query is in name order, and story_id and
// xml_file_id sort after the other names.
const QString ids = QStringLiteral("story_id=3f2504e0-4f89-11d3-9a0c-0305e82c3301"
                                   "&xml_file_id=a1b2c3d4-0000-4000-8000-00000000000f");
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Gives results a short text that data rows can hold and a failed comparison can print. An HTTP
// status keeps its code, other API errors show their enum number, and a recoverable export failure
// is kept apart from both.
QString describe(const APICallError &error)
{
    if (const APIError *api = error.apiError()) {
        if (api->kind == APIError::Kind::httpStatus)
            return QStringLiteral("httpStatus(%1)").arg(api->statusCode);
        return QStringLiteral("api(%1)").arg(int(api->kind));
    }
    if (error.get<AudioExportRecoveryFailure>())
        return QStringLiteral("exportRecovery");
    return QStringLiteral("other");
}

// Builds an arithmetic run: range(10, 3, 5) gives 10, 15, 20, and a count of zero gives an empty
// list.
QList<qint64> range(qint64 first, qint64 count, qint64 step = 1)
{
    QList<qint64> values;
    for (qint64 i = 0; i < count; ++i)
        values.append(first + i * step);
    return values;
}

// Both word and rate go in unescaped, and the rate without quotes, so a row controls the exact
// number text, such as 29.97002997. A word must not contain quotes or backslashes.
QByteArray settingsJSON(const QUuid &projectID, const QByteArray &word, const QByteArray &rate)
{
    return "{\"project_id\":\"" + projectID.toString(QUuid::WithoutBraces).toLatin1() +
           "\",\"nle_choice\":\"" + word + "\",\"framerate\":" + rate + "}";
}

// A conflict for the same story the tests export: the source was at revision 3 while the current
// one is 5.
const QByteArray staleBody = "{\"detail\":{\"code\":\"stale_source\","
                             "\"story_id\":\"3f2504e0-4f89-11d3-9a0c-0305e82c3301\","
                             "\"source_revision\":3,\"current_revision\":5}}";

} // namespace

class ExportOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // A test may change it, as narrativeLimits does by removing the base URL; init puts a complete
    // one back.
    APIClient client_;

    // Drops replies not yet used, so exactly one is waiting. Requests already recorded stay, and
    // counts add up when one test calls this several times.
    void respond(int status, QByteArray body = {}, HTTPHeaderFields headers = {})
    {
        transport_->outcomes.clear();
        transport_->reply(status, std::move(body), std::move(headers));
    }

    // Runs the export to its end with the fixed ids and a token, leaving the tests to vary only
    // the arguments they are about.
    APICallResult<QByteArray> exportTimeline(TimelineDeliveryTarget target, double fps, double buffer,
                                             bool allowStale = false, QList<qint64> omitted = {})
    {
        return QCoro::waitFor(narrativeExport(client_, project, file, story, xmlFile, target, fps, buffer,
                                              allowStale, std::move(omitted), QStringLiteral("secret"), {}));
    }

private slots:
    // Also runs before each data row, so no row sees the requests of another.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    void narrativeRequests_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("fps");
        QTest::addColumn<double>("buffer");
        QTest::addColumn<bool>("allowStale");
        QTest::addColumn<QList<qint64>>("omitted");
        QTest::addColumn<QString>("url");
        const int finalCut = int(TimelineDeliveryTarget::finalCut);
        const QString fcpxml = filesBase + "/export/narrative-fcpxml?";
        const QString xml = filesBase + "/export/narrative-xml?";
        // The whole rate is written as 25.0, with its decimal, and allow_stale is left out when
        // false rather than sent as false.
        QTest::newRow("final cut, whole rate")
            << finalCut << 25.0 << 0.5 << false << QList<qint64>() << fcpxml + "buffer=0.5&fps=25.0&" + ids;
        // Positions are sorted as numbers: 7, 2, 11 becomes 2, 7, 11, where text order would put
        // 11 first. The commas are sent as %2C.
        QTest::newRow("omitted beats sorted")
            << finalCut << 29.97 << 2.0 << true << QList<qint64>{7, 2, 11}
            << fcpxml + "allow_stale=true&buffer=2.0&fps=29.97&omit_beats=2%2C7%2C11&" + ids;
        // Premiere and Resolve share the narrative-xml path and are told apart by nle_target;
        // Final Cut has a path of its own and no such parameter.
        QTest::newRow("premiere") << int(TimelineDeliveryTarget::premiere) << 23.976 << 0.0 << false
                                  << QList<qint64>()
                                  << xml + "buffer=0.0&fps=23.976&nle_target=premiere&" + ids;
        // Negative zero is not below zero, so it passes the range check, and its sign stays in the
        // text as -0.0.
        QTest::newRow("resolve, negative zero buffer")
            << int(TimelineDeliveryTarget::resolve) << 120.0 << -0.0 << true << QList<qint64>()
            << xml + "allow_stale=true&buffer=-0.0&fps=120.0&nle_target=davinci&" + ids;
    }
    void narrativeRequests()
    {
        QFETCH(int, target);
        QFETCH(double, fps);
        QFETCH(double, buffer);
        QFETCH(bool, allowStale);
        QFETCH(QList<qint64>, omitted);
        QFETCH(QString, url);
        respond(200, "<fcpxml/>");
        const auto result = exportTimeline(TimelineDeliveryTarget(target), fps, buffer, allowStale, omitted);
        QVERIFY(result);
        QCOMPARE(result->body, QByteArray("<fcpxml/>"));
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.front();
        QCOMPARE(request.method, QByteArray("GET"));
        // Compared fully encoded, so the check covers the escapes as they are sent.
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), url);
        QCOMPARE(request.header("Accept"), QByteArray("application/xml"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer secret"));
        QVERIFY(!request.header("Content-Type"));
        QVERIFY(request.body.isEmpty());
        // A timeline is fetched without a size limit, unlike the side files below, which have one.
        QVERIFY(transport_->lastUnbounded);
    }

    // Rows come in pairs around a limit where there is one: the last accepted value and one just
    // past it.
    void narrativeLimits_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("fps");
        QTest::addColumn<double>("buffer");
        QTest::addColumn<QList<qint64>>("omitted");
        QTest::addColumn<bool>("passes");
        const int finalCut = int(TimelineDeliveryTarget::finalCut);
        const int premiere = int(TimelineDeliveryTarget::premiere);
        const int resolve = int(TimelineDeliveryTarget::resolve);
        QTest::newRow("fps 120") << finalCut << 120.0 << 1.0 << QList<qint64>() << true;
        QTest::newRow("fps over 120") << finalCut << 120.0001 << 1.0 << QList<qint64>() << false;
        QTest::newRow("fps 0") << finalCut << 0.0 << 1.0 << QList<qint64>() << false;
        // Comparisons with NaN are false, so a check that only asks whether the rate is too low or
        // too high would let it through.
        QTest::newRow("fps NaN") << finalCut << notANumber << 1.0 << QList<qint64>() << false;
        QTest::newRow("fps infinite") << finalCut << infinity << 1.0 << QList<qint64>() << false;
        QTest::newRow("buffer 2") << finalCut << 25.0 << 2.0 << QList<qint64>() << true;
        QTest::newRow("buffer over 2") << finalCut << 25.0 << 2.0001 << QList<qint64>() << false;
        QTest::newRow("buffer negative") << finalCut << 25.0 << -0.1 << QList<qint64>() << false;
        QTest::newRow("buffer NaN") << finalCut << 25.0 << notANumber << QList<qint64>() << false;
        // A position may appear once only; a repeat refuses the whole call instead of being
        // merged.
        QTest::newRow("repeated position") << finalCut << 25.0 << 0.0 << QList<qint64>{3, 3} << false;
        QTest::newRow("negative position") << finalCut << 25.0 << 0.0 << QList<qint64>{4, -1} << false;
        QTest::newRow("512 positions") << finalCut << 25.0 << 0.0 << range(0, 512) << true;
        QTest::newRow("513 positions") << finalCut << 25.0 << 0.0 << range(0, 513) << false;
        // The count of 512 is allowed, but eight digits each plus 511 commas make 4,607
        // characters. The accepted row from 0 to 511 joins to only 1,937, so the length has a
        // limit of its own.
        QTest::newRow("joined text too long") << finalCut << 25.0 << 0.0 << range(10'000'000, 512) << false;
        // Only Final Cut takes omitted positions. For the other two targets a single one is
        // refused, while an empty list is fine.
        QTest::newRow("positions for premiere") << premiere << 25.0 << 0.0 << QList<qint64>{1} << false;
        QTest::newRow("positions for resolve") << resolve << 25.0 << 0.0 << QList<qint64>{1} << false;
        QTest::newRow("no positions for resolve") << resolve << 25.0 << 0.0 << QList<qint64>() << true;
    }
    void narrativeLimits()
    {
        QFETCH(int, target);
        QFETCH(double, fps);
        QFETCH(double, buffer);
        QFETCH(QList<qint64>, omitted);
        QFETCH(bool, passes);
        respond(200, "<xmeml/>");
        const auto sent = exportTimeline(TimelineDeliveryTarget(target), fps, buffer, false, omitted);
        QCOMPARE(bool(sent), passes);
        // A refused call must fail before the transport is reached, so the count stays at zero.
        QCOMPARE(transport_->requests.size(), passes ? 1 : 0);
        if (!passes)
            QCOMPARE(sent.error(), APICallError(APIError::validation));

        // The argument checks come before the client's own.
        client_.baseURL.reset();
        // Without a base URL a valid call fails with contractUnavailable, but an invalid one still
        // reports validation. A row that expects refusal therefore gets the same error with or
        // without a configured client.
        const auto unconfigured = exportTimeline(TimelineDeliveryTarget(target), fps, buffer, false, omitted);
        QCOMPARE(unconfigured.error(),
                 APICallError(passes ? APIError::contractUnavailable : APIError::validation));
    }

    void narrativeReplies()
    {
        respond(200, "<fcpxml/>", {{"content-disposition", "attachment; filename=\"Our Day: Vows.fcpxml\""}});
        const auto named = exportTimeline(TimelineDeliveryTarget::premiere, 25, 0.5);
        QVERIFY(named);
        // The colon from the header's file name is gone in the suggestion, while the spaces and
        // the extension stay.
        QCOMPARE(named->suggestedFilename, std::optional<QString>(QStringLiteral("Our Day Vows.fcpxml")));
        QCOMPARE(named->statusCode, 200);

        respond(200, "<fcpxml/>");
        const auto unnamed = exportTimeline(TimelineDeliveryTarget::finalCut, 25, 0.5);
        QVERIFY(unnamed);
        // With no content-disposition header there is no suggested name, and the export still
        // succeeds with its body.
        QVERIFY(!unnamed->suggestedFilename);
        QCOMPARE(unnamed->body, QByteArray("<fcpxml/>"));

        respond(409, staleBody, {{"content-type", "application/json"}});
        const auto stale = exportTimeline(TimelineDeliveryTarget::finalCut, 25, 0.5);
        // A 409 with this body becomes a recovery failure, which callers can tell from a plain
        // httpStatus(409).
        QCOMPARE(describe(stale.error()), QStringLiteral("exportRecovery"));

        respond(500);
        QCOMPARE(describe(exportTimeline(TimelineDeliveryTarget::resolve, 25, 0.5).error()),
                 QStringLiteral("httpStatus(500)"));

        // Calls the operation directly because the helper above always passes a token. Without one
        // the result is unauthorized.
        const auto noToken = QCoro::waitFor(narrativeExport(client_, project, file, story, xmlFile,
                                                            TimelineDeliveryTarget::finalCut, 25, 0, false,
                                                            {}, QString(), {}));
        QCOMPARE(noToken.error(), APICallError(APIError::unauthorized));
    }

    void settingsWriteRequest()
    {
        // The reply differs from the payload in project, word and rate, so the comparisons below
        // show that the reply is returned as received.
        respond(200, settingsJSON(QUuid::createUuid(), "other", "48"));
        RequestFunctionInputs inputs;
        inputs.token = QStringLiteral("secret");
        inputs.pathParameters = {{QStringLiteral("project_id"), pathUUID(project)}};
        const auto reply = QCoro::waitFor(putExportSettings(
            client_, GeneratedAPI::ExportSettingPayload{QStringLiteral("finalcut-source"), 29.97}, inputs,
            {}));
        // The request function returns what it got; the echo check is its caller's.
        QVERIFY(reply);
        QCOMPARE(reply->nleChoice, QStringLiteral("other"));
        QCOMPARE(reply->framerate, 48.0);
        const HTTPRequest &request = transport_->requests.front();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"
                                "/export-settings"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Keys are written in name order, framerate before nle_choice, which makes the body
        // comparable byte for byte.
        QCOMPARE(request.body, QByteArray("{\"framerate\":29.97,\"nle_choice\":\"finalcut-source\"}"));

        // Each copy adds one thing to inputs that have just worked, so the refusal can only come
        // from the extra header or the extra query item.
        RequestFunctionInputs withHeader = inputs;
        withHeader.extraHeaders = {{QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("1")}};
        RequestFunctionInputs withQuery = inputs;
        withQuery.query = {{QStringLiteral("fps"), QStringLiteral("25")}};
        for (const auto &refused : {withHeader, withQuery}) {
            const auto result = QCoro::waitFor(putExportSettings(
                client_, GeneratedAPI::ExportSettingPayload{QStringLiteral("x"), 25}, refused, {}));
            QCOMPARE(result.error(), APICallError(APIError::validation));
        }
        // Still the one request from the first call: both refused calls stopped before sending.
        QCOMPARE(transport_->requests.size(), 1);
    }

    void settingsWrite_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("sentWord"); // empty: nothing sent
        QTest::addColumn<QString>("expected");
        const QString ok = QStringLiteral("ok");
        // Taken from describe rather than written out, because the text contains the enum's
        // number.
        const QString invalid = describe(APIError::invalidResponse);
        using Kind = AudioExportDestination::Kind;
        QTest::newRow("premiere") << int(Kind::premiere) << 25.0
                                  << settingsJSON(project, "premiere-source", "25") << "premiere-source"
                                  << ok;
        // The echo is 0.0004 away from the rate sent and counts as the same standard rate, so the
        // write succeeds.
        QTest::newRow("resolve, echo snapped")
            << int(Kind::resolve) << 29.97 << settingsJSON(project, "davinci-synced-source", "29.9704")
            << "davinci-synced-source" << ok;
        QTest::newRow("final cut") << int(Kind::finalCut) << 23.976
                                   << settingsJSON(project, "finalcut-source", "23.976") << "finalcut-source"
                                   << ok;
        // A new random project id cannot match the one sent, so the reply is taken as an answer
        // for something else.
        QTest::newRow("other project echoed")
            << int(Kind::premiere) << 25.0 << settingsJSON(QUuid::createUuid(), "premiere-source", "25")
            << "premiere-source" << invalid;
        // Reading accepts premiere-adjustments as a destination, as settingsRead shows, but a
        // write must get back the very word it sent.
        QTest::newRow("other word echoed")
            << int(Kind::premiere) << 25.0 << settingsJSON(project, "premiere-adjustments", "25")
            << "premiere-source" << invalid;
        QTest::newRow("other rate echoed")
            << int(Kind::premiere) << 25.0 << settingsJSON(project, "premiere-source", "24")
            << "premiere-source" << invalid;
        // 25.01 is too far from 25 to be taken as that rate, so it is not treated as a rounded
        // echo.
        QTest::newRow("non-standard rate echoed")
            << int(Kind::premiere) << 25.0 << settingsJSON(project, "premiere-source", "25.01")
            << "premiere-source" << invalid;
        // These two kinds have no word that could be sent, so the call fails with invalidResponse
        // before any request, and the queued reply stays unused.
        QTest::newRow("unknown destination")
            << int(Kind::unknown) << 25.0 << QByteArray() << QString() << invalid;
        QTest::newRow("unavailable destination")
            << int(Kind::unavailable) << 25.0 << QByteArray() << QString() << invalid;
    }
    void settingsWrite()
    {
        QFETCH(int, destination);
        QFETCH(double, rate);
        QFETCH(QByteArray, reply);
        QFETCH(QString, sentWord);
        QFETCH(QString, expected);
        respond(200, reply);
        // Every kind gets the same text, avid-source. As the known kinds still send their own
        // words, the word must come from the kind and not from this text.
        const AudioExportSettings settings{
            project,
            AudioExportDestination{AudioExportDestination::Kind(destination), QStringLiteral("avid-source")},
            rate};
        const auto result =
            QCoro::waitFor(updateExportSettings(client_, settings, QStringLiteral("secret"), {}));
        QCOMPARE(result ? QStringLiteral("ok") : describe(result.error()), expected);
        QCOMPARE(transport_->requests.size(), sentWord.isEmpty() ? 0 : 1);
        // Looks only for the word in the body; the full body is compared in settingsWriteRequest.
        if (!sentWord.isEmpty())
            QVERIFY(
                transport_->requests.front().body.contains("\"nle_choice\":\"" + sentWord.toLatin1() + "\""));
    }

    void settingsRead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // For example 3:@25 is kind 3 with no text at 25 frames per second, and 0:avid-source@24
        // is kind 0 with its word kept.
        QTest::addColumn<QString>("expected"); // kind:text@rate, none, or an error
        // A JSON null is a successful read that holds no settings, not an error.
        QTest::newRow("no settings") << QByteArray("null") << "none";
        // Spaces around the word are trimmed before it is matched.
        QTest::newRow("premiere adjustments")
            << settingsJSON(project, " premiere-adjustments ", "25") << "1:@25";
        QTest::newRow("resolve, snapped")
            << settingsJSON(project, "davinci-synced-source", "29.97002997") << "2:@29.97";
        // 48 is not among the standard rates, so reading falls back to 25 instead of failing. A
        // write is stricter and rejects an echo that fits no standard rate.
        QTest::newRow("final cut, odd rate") << settingsJSON(project, "finalcut-source", "48") << "3:@25";
        QTest::newRow("unknown word") << settingsJSON(project, "avid-source", "24") << "0:avid-source@24";
        // Matching is case-sensitive: this spelling is kept as an unknown word and does not become
        // Final Cut.
        QTest::newRow("upper-case word")
            << settingsJSON(project, "FinalCut-Source", "24") << "0:FinalCut-Source@24";
        // A word that looks like a link or a credential gives kind 4 with empty text, so the
        // refused text is not carried on. A blank word ends the same way.
        QTest::newRow("refused word") << settingsJSON(project, "https://x", "24") << "4:@24";
        QTest::newRow("credential word") << settingsJSON(project, "Bearer abc", "24") << "4:@24";
        QTest::newRow("empty word") << settingsJSON(project, "  ", "24") << "4:@24";
        QTest::newRow("other project") << settingsJSON(QUuid::createUuid(), "finalcut-source", "24")
                                       << describe(APIError::invalidResponse);
        // A reply that lacks a required key is a decoding error, while a complete one for another
        // project is an invalid response.
        QTest::newRow("missing key") << QByteArray("{\"nle_choice\":\"x\"}") << describe(APIError::decoding);
    }
    void settingsRead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        respond(200, reply);
        const auto result = QCoro::waitFor(exportSettings(client_, project, QStringLiteral("secret"), {}));
        QString got;
        // There are three outcomes to tell apart: an error, a success without settings, and a
        // success with them. The inner optional may only be read in the last case.
        if (!result)
            got = describe(result.error());
        else if (!*result)
            got = QStringLiteral("none");
        else
            got = QStringLiteral("%1:%2@%3")
                      .arg(int((*result)->destination.kind))
                      .arg((*result)->destination.text)
                      .arg((*result)->frameRate);
        QCOMPARE(got, expected);
        if (result && *result)
            QCOMPARE((*result)->projectID, project);
        QCOMPARE(transport_->requests.front().url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"
                                "/export-settings"));
        QCOMPARE(transport_->requests.front().method, QByteArray("GET"));
    }

    void sideFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("fps");
        QTest::addColumn<bool>("allowStale");
        QTest::addColumn<QString>("url"); // empty: refused, nothing sent
        // Hides the namespace-level id of the same name inside this function, which needs only the
        // query text.
        const QString story = QStringLiteral("story_id=3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        // The rate is snapped before it is sent: 25.0004 goes out as 25.0, and 29.97002997 in the
        // next row as 29.97.
        QTest::newRow("edl, stale allowed")
            << int(AudioExportAdditionalFile::edl) << 25.0004 << true
            << filesBase + "/export/markers?allow_stale=true&format=edl&fps=25.0&" + story;
        QTest::newRow("final cut titles")
            << int(AudioExportAdditionalFile::finalCutTitles) << 29.97002997 << false
            << filesBase + "/export/markers?format=fcpx-titles&fps=29.97&" + story;
        QTest::newRow("srt") << int(AudioExportAdditionalFile::srt) << 24.0 << false
                             << filesBase + "/export/markers?format=srt&fps=24.0&" + story;
        QTest::newRow("text") << int(AudioExportAdditionalFile::text) << 60.0 << false
                              << filesBase + "/export/markers?format=text&fps=60.0&" + story;
        // Has a path of its own and sends neither a format nor the story id, though the call is
        // given a story.
        QTest::newRow("annotated XML") << int(AudioExportAdditionalFile::annotatedXML) << 23.976 << false
                                       << filesBase + "/export/annotated-xml?fps=23.976";
        // This kind has no allow_stale parameter in its URL, so asking for stale data is refused
        // rather than silently dropped.
        QTest::newRow("annotated XML, stale")
            << int(AudioExportAdditionalFile::annotatedXML) << 25.0 << true << QString();
        // 23.98 is 0.004 away from 23.976, too far to be snapped, so nothing is sent.
        QTest::newRow("rate not standard")
            << int(AudioExportAdditionalFile::edl) << 23.98 << false << QString();
        QTest::newRow("rate NaN") << int(AudioExportAdditionalFile::srt) << notANumber << false << QString();
    }
    void sideFiles()
    {
        QFETCH(int, kind);
        QFETCH(double, fps);
        QFETCH(bool, allowStale);
        QFETCH(QString, url);
        respond(200, "1\n00:00:01:00", {{"content-disposition", "attachment; filename=\"markers.edl\""}});
        const auto result = QCoro::waitFor(exportAdditionalFile(client_, project, file, export_operations_test::story,
                                                                AudioExportAdditionalFile(kind), fps,
                                                                allowStale, QStringLiteral("secret"), {}));
        // Refused rows end here, because the checks below read the first request and there is
        // none.
        if (url.isEmpty()) {
            QCOMPARE(result.error(), APICallError(APIError::validation));
            QVERIFY(transport_->requests.isEmpty());
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->body, QByteArray("1\n00:00:01:00"));
        QVERIFY(result->suggestedFilename);
        const HTTPRequest &request = transport_->requests.front();
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), url);
        QCOMPARE(request.header("Accept"), QByteArray("*/*"));
        // 67,108,864 bytes is 64 MiB, the largest reply the call lets the transport accept for a
        // side file.
        QCOMPARE(transport_->lastLimit, qint64(67'108'864));
        QVERIFY(!transport_->lastUnbounded);
    }

    // The rows fix how far a rate may be off: 59.9405 is 0.0005 from 59.94 and snaps to it, while
    // 25.0011 is 0.0011 from 25 and does not.
    void standardFrameRates_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("expected"); // 0: none
        QTest::newRow("23.976023976") << 23.976023976 << 23.976;
        QTest::newRow("29.97002997") << 29.97002997 << 29.97;
        QTest::newRow("23.98") << 23.98 << 0.0;
        QTest::newRow("25.0004") << 25.0004 << 25.0;
        QTest::newRow("59.9405") << 59.9405 << 59.94;
        QTest::newRow("25.0011") << 25.0011 << 0.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("negative") << -25.0 << 0.0;
        // 48 and 120 are ordinary positive rates, yet not standard ones. A timeline export still
        // accepts 120, since it checks only the range.
        QTest::newRow("48") << 48.0 << 0.0;
        QTest::newRow("120") << 120.0 << 0.0;
        QTest::newRow("NaN") << notANumber << 0.0;
        QTest::newRow("infinity") << infinity << 0.0;
    }
    void standardFrameRates()
    {
        QFETCH(double, rate);
        QFETCH(double, expected);
        // An empty result is turned into 0.0, which no standard rate uses, so one column can hold
        // both outcomes.
        QCOMPARE(standardFrameRate(rate).value_or(0.0), expected);
    }

    void destinationWords()
    {
        QCOMPARE(AudioExportDestination::premiere().id(), QStringLiteral("premiere-source"));
        QCOMPARE(AudioExportDestination::resolve().id(), QStringLiteral("davinci-synced-source"));
        QCOMPARE(AudioExportDestination::finalCut().id(), QStringLiteral("finalcut-source"));
        QCOMPARE(AudioExportDestination::unavailable().id(), QStringLiteral("unavailable"));
        // An unknown destination without text has no word to serve as its id, so it takes the id
        // of the unavailable one.
        QCOMPARE(AudioExportDestination::unknown(QString()).id(), QStringLiteral("unavailable"));
        // The length limit is 120 characters: 121 letters are refused here, and 120 are kept as an
        // unknown word at the end of the test.
        QCOMPARE(AudioExportDestination::fromWireWord(QString(121, u'a')),
                 AudioExportDestination::unavailable());
        // The escape takes exactly four hex digits, so the string is the letter a, a control
        // character and the letter b. The control character makes the whole word unavailable.
        QCOMPARE(AudioExportDestination::fromWireWord(QStringLiteral("a\u0007b")),
                 AudioExportDestination::unavailable());
        QCOMPARE(AudioExportDestination::fromWireWord(QString(120, u'a')).kind,
                 AudioExportDestination::Kind::unknown);
    }
};

TAVLIN_TEST(ExportOperationsTest)

} // namespace export_operations_test

#include "ExportOperationsTest.moc"
