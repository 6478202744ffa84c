/*
 * Checks findAlternative from the outgoing POST to the decoded candidate, and alternativeCandidate
 * on its own for numbers that JSON cannot carry. Tests start from a sound reply in replyJSON or
 * conflictBody and change one thing, so a refusal can be traced to that change. find supplies
 * matching defaults for the call, while respond replaces the scripted reply. describe turns an
 * error into short text that fits in a data table. The script must be set before find runs, and
 * the requests recorded by the transport stay available after it.
 */
#include "api/operations/StoryAlternativeOperations.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

namespace story_alternative_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

const QUuid project(QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"));
const QUuid file(QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
const QUuid story(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
const QUuid beat(QStringLiteral("A1B2C3D4-0000-4000-8000-00000000BEEF"));
const QUuid quote(QStringLiteral("9e2b6a40-1c1d-4e3f-8a55-0d2f1c3b4a5e"));

// A reply that passes each check. The id is in upper case and the text has spaces at both ends, so
// request can show that the id is read in either case and the text is kept as it came.
QJsonObject replyJSON()
{
    return {{"quote_id", quote.toString(QUuid::WithoutBraces).toUpper()},
            {"text", " Always you. "},
            {"speaker", "Anna"},
            {"start_time", 61.0},
            {"end_time", 125.0},
            {"score", -3.5},
            {"explanation", "Warmer and shorter."}};
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Builds a 409 body whose defaults fit find, which sends revision 4. Each argument spoils one
// condition. detailCode changes the inner code only; the outer one stays correct.
QByteArray conflictBody(qint64 expected = 4, bool reload = true, const QString &trace = QStringLiteral("t-1"),
                        const QString &detailCode = QStringLiteral("material_revision_conflict"))
{
    return bytes({{"code", "material_revision_conflict"},
                  {"trace_id", trace},
                  {"detail", QJsonObject{{"code", detailCode},
                                         {"expected_revision", expected},
                                         {"current_revision", 6},
                                         {"reload_required", reload}}}});
}

// Reduces an error to text for comparison. The conflict form is
// "conflict(expected,current,reload,trace)", with the flag written as 1 or 0.
QString describe(const APICallError &error)
{
    if (const APIError *api = error.apiError()) {
        if (api->kind == APIError::Kind::httpStatus)
            return QStringLiteral("httpStatus(%1)").arg(api->statusCode);
        return QStringLiteral("api(%1)").arg(int(api->kind));
    }
    // The trace is filled in last, so a percent sign in it could not be taken for a marker by a
    // later arg.
    if (const auto *conflict = error.get<MaterialRevisionConflict>())
        return QStringLiteral("conflict(%1,%2,%3,%4)")
            .arg(conflict->expectedRevision)
            .arg(conflict->currentRevision)
            .arg(conflict->reloadRequired)
            .arg(conflict->traceID);
    return QStringLiteral("other");
}

// Expected texts go through describe as well, so the tables do not depend on the numeric value of
// an error kind.
QString api(APIError error)
{
    return describe(error);
}

} // namespace

class StoryAlternativeOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    APIClient client_;

    // The default revision must stay equal to the default expected revision in conflictBody. If
    // they differ, the "conflict" row no longer yields a conflict.
    APICallOutcome<AudioStoryAlternativeResponse> find(QString hint = QStringLiteral("warmer"),
                                                       qint64 revision = 4,
                                                       QString token = QStringLiteral("secret"))
    {
        return QCoro::waitFor(findAlternative(client_, project, file, story, beat, std::move(hint), revision,
                                              std::move(token), {}));
    }

    // Drops the earlier replies so that a second call in one test gets the new one. The recorded
    // requests are kept, which is why later checks use last().
    void respond(int status, QByteArray body, HTTPHeaderFields headers = {})
    {
        transport_->outcomes.clear();
        transport_->reply(status, std::move(body), std::move(headers));
    }

private Q_SLOTS:
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    void request()
    {
        // The revision in the reply has a plus sign and is still read as 7. The call itself sends
        // revision 0, the lowest one accepted, and the header must then read "0" rather than be
        // left out.
        respond(200, bytes(replyJSON()), {{"x-material-revision", "+7"}});
        const auto found = find(QStringLiteral(" \n warmer\nand shorter\t\n"), 0);
        QVERIFY(found);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // braced list at its commas.
        QCOMPARE(found->candidate, (AudioStoryAlternativeCandidate{quote, QStringLiteral(" Always you. "),
                                                                   QStringLiteral("Anna"), 61, 125, -3.5,
                                                                   QStringLiteral("Warmer and shorter.")}));
        QCOMPARE(found->revisionEvidence, MaterialRevisionEvidence::value(7));

        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        // The beat id was given in upper case and must appear in lower case in the path.
        QCOMPARE(
            request.url.toString(QUrl::FullyEncoded),
            QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"
                           "/files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11/stories/"
                           "3f2504e0-4f89-11d3-9a0c-0305e82c3301/beats/a1b2c3d4-0000-4000-8000-00000000beef"
                           "/find-alternative"));
        QCOMPARE(request.header("X-Expected-Material-Revision"), QByteArray("0"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer secret"));
        // The seconds are converted to milliseconds because QCOMPARE wants the same type on both
        // sides; the expected value is 60000 ms.
        QCOMPARE(request.timeout, std::chrono::milliseconds(std::chrono::seconds(60)));
        QVERIFY(transport_->lastUnbounded);
        // Trimmed at both ends; the inner line break stays.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 (QJsonObject{{"hint", "warmer\nand shorter"}}));

        respond(200, bytes(replyJSON()));
        // A hint of white space alone is no error. It is trimmed to nothing and sent as an empty
        // string, with the key still there.
        QVERIFY(find(QStringLiteral(" \n\t ")));
        QCOMPARE(QJsonDocument::fromJson(transport_->requests.last().body).object(),
                 (QJsonObject{{"hint", ""}}));
    }

    // Negative revisions and empty tokens both count as validation errors here. The base URL goes
    // last, because the client stays without one for the rest of the test.
    void refusedBeforeSending()
    {
        QCOMPARE(describe(find(QStringLiteral("x"), -1).error()), api(APIError::validation));
        QCOMPARE(describe(find(QStringLiteral("x"), 4, QString()).error()), api(APIError::validation));
        client_.baseURL.reset();
        QCOMPARE(describe(find().error()), api(APIError::contractUnavailable));
        QVERIFY(transport_->requests.isEmpty());
    }

    // Each row replaces one key of replyJSON, whose times run from 61 to 125. A missing key or
    // wrong type gives a decoding error; a value that decodes but breaks a rule gives
    // invalidResponse.
    void replyChecks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is left out
        QTest::addColumn<QString>("expected"); // empty: accepted
        const QString invalid = api(APIError::invalidResponse);
        const QString decoding = api(APIError::decoding);
        // Null and missing differ: the speaker may be null, but its key has to be present.
        QTest::newRow("speaker null") << "speaker" << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("speaker missing") << "speaker" << QJsonValue(QJsonValue::Undefined) << decoding;
        QTest::newRow("explanation missing")
            << "explanation" << QJsonValue(QJsonValue::Undefined) << decoding;
        QTest::newRow("score as text") << "score" << QJsonValue("1") << decoding;
        QTest::newRow("quote id not a UUID") << "quote_id" << QJsonValue("q-1") << decoding;
        // The no-break space counts as white space too, so this text is blank.
        QTest::newRow("text only white space") << "text" << QJsonValue(" \n\u00a0") << invalid;
        QTest::newRow("start negative") << "start_time" << QJsonValue(-0.5) << invalid;
        QTest::newRow("start zero") << "start_time" << QJsonValue(0.0) << "";
        // A quote of zero length is accepted, while 60.9 is already before the start at 61.
        QTest::newRow("end equal to start") << "end_time" << QJsonValue(61.0) << "";
        QTest::newRow("end before start") << "end_time" << QJsonValue(60.9) << invalid;
    }
    void replyChecks()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QJsonObject reply = replyJSON();
        // QJsonValue::Undefined cannot be sent as JSON, so it serves as the sign to remove the
        // key.
        if (value.isUndefined())
            reply.remove(key);
        else
            reply.insert(key, value);
        respond(200, bytes(reply));
        const auto found = find();
        // A success becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(found ? QString() : describe(found.error()), expected);
        if (found && key == u"speaker")
            QVERIFY(!found->candidate.speaker);
    }

    // JSON has no literal for NaN or infinity, so those values arrive only through a lenient
    // decoder; the check itself must refuse them.
    void candidateRefusesNonFiniteNumbers_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("score");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Comparisons such as NaN < 0 are false, so range and order tests alone would let NaN
        // through. An infinite end also passes the order test, because it is later than any start.
        QTest::newRow("start NaN") << nan << 2.0 << 0.0;
        QTest::newRow("end infinite") << 1.0 << inf << 0.0;
        QTest::newRow("score infinite") << 1.0 << 2.0 << -inf;
        QTest::newRow("score NaN") << 1.0 << 2.0 << nan;
    }
    void candidateRefusesNonFiniteNumbers()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, score);
        GeneratedAPI::FindAlternativeResponse reply{
            quote, QStringLiteral("Yes."), std::nullopt, start, end, score, QString()};
        QCOMPARE(alternativeCandidate(reply).error(), APIError::invalidResponse);
        // The same reply passes once its numbers are finite, so the refusal came from the numbers
        // and not from the missing speaker or the empty explanation.
        reply.startTime = 1;
        reply.endTime = 2;
        reply.score = 0;
        QVERIFY(alternativeCandidate(reply));
    }

    // The header is evidence about a reply that is already good, so a bad value is reported as
    // invalid and does not fail the call.
    void revisionEvidence_data()
    {
        QTest::addColumn<QByteArray>("header"); // null: no header
        QTest::addColumn<MaterialRevisionEvidence>("evidence");
        // A null QByteArray means that no header is sent, while QByteArray("") sends an empty one.
        // The first is missing evidence and the second invalid.
        QTest::newRow("absent") << QByteArray() << MaterialRevisionEvidence::missing();
        QTest::newRow("empty") << QByteArray("") << MaterialRevisionEvidence::invalid();
        QTest::newRow("letters") << QByteArray("12a") << MaterialRevisionEvidence::invalid();
        QTest::newRow("lone plus") << QByteArray("+") << MaterialRevisionEvidence::invalid();
        QTest::newRow("negative") << QByteArray("-3") << MaterialRevisionEvidence::invalid();
        // A sign is allowed if the number is not negative, so "-0" is read as 0 while "-3" is
        // refused.
        QTest::newRow("minus zero") << QByteArray("-0") << MaterialRevisionEvidence::value(0);
        QTest::newRow("plus digits") << QByteArray("+12") << MaterialRevisionEvidence::value(12);
        // This is one more than the largest qint64, so it must be refused and not wrapped or cut
        // to the limit.
        QTest::newRow("overflow") << QByteArray("9223372036854775808") << MaterialRevisionEvidence::invalid();
        QTest::newRow("largest") << QByteArray("9223372036854775807")
                                 << MaterialRevisionEvidence::value(std::numeric_limits<qint64>::max());
    }
    void revisionEvidence()
    {
        QFETCH(QByteArray, header);
        QFETCH(MaterialRevisionEvidence, evidence);
        HTTPHeaderFields headers;
        if (!header.isNull())
            headers.append({"x-material-revision", header});
        respond(200, bytes(replyJSON()), headers);
        const auto found = find();
        QVERIFY(found);
        QCOMPARE(found->revisionEvidence, evidence);
    }

    // A 409 becomes a conflict only if its body holds up in full; any doubt about it gives
    // invalidResponse. Other statuses are mapped without a body.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString invalid = api(APIError::invalidResponse);
        QTest::newRow("conflict") << 409 << conflictBody() << "conflict(4,6,1,t-1)";
        // The call was made with revision 4, so a conflict that speaks of revision 5 does not
        // answer it.
        QTest::newRow("conflict for another revision") << 409 << conflictBody(5) << invalid;
        QTest::newRow("conflict without reload") << 409 << conflictBody(4, false) << invalid;
        QTest::newRow("conflict without trace") << 409 << conflictBody(4, true, QString()) << invalid;
        QTest::newRow("conflict of another code")
            << 409 << conflictBody(4, true, QStringLiteral("t-1"), QStringLiteral("stale")) << invalid;
        QTest::newRow("conflict body unreadable") << 409 << QByteArray("{}") << invalid;
        QTest::newRow("401") << 401 << QByteArray() << api(APIError::unauthorized);
        QTest::newRow("403") << 403 << QByteArray() << api(APIError::forbidden);
        QTest::newRow("404") << 404 << QByteArray() << "httpStatus(404)";
        QTest::newRow("422") << 422 << QByteArray() << api(APIError::validation);
        QTest::newRow("429") << 429 << QByteArray() << api(APIError::rateLimited);
        // The body would decode, but only a 200 is taken as a success.
        QTest::newRow("201") << 201 << bytes(replyJSON()) << "httpStatus(201)";
        QTest::newRow("200 not JSON") << 200 << QByteArray("alternative") << api(APIError::decoding);
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        respond(status, body, {{"content-type", "application/json"}});
        const auto found = find();
        QVERIFY(!found);
        QCOMPARE(describe(found.error()), expected);
        QCOMPARE(transport_->requests.size(), 1); // never retried
    }
};

TAVLIN_TEST(StoryAlternativeOperationsTest)

} // namespace story_alternative_operations_test

#include "StoryAlternativeOperationsTest.moc"
