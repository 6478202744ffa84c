/*
 * Drives the read, identify and save calls for speaker identities through an APIClient whose
 * transport answers from a script, then checks the request that went out and the result that came
 * back. The call helper maps a Call value to one of three request functions, so one table of rows
 * can cover all three. init builds a new transport and client for each run, so a test may change
 * either freely. A reply is scripted before the call and the recorded requests are read after it.
 * The last two tests go through LiveAudioSpeakerIdentityAPI instead of the helper.
 */
#include "api/operations/SpeakerIdentityOperations.h"

#include "api/APIRequestFrame.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <map>

namespace speaker_identity_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// The upper-case letters given here appear in lower case in the URL that base expects.
const QUuid project(QStringLiteral("{6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22}"));
const QUuid file(QStringLiteral("{0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11}"));
const QUuid speakerA(QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
const QUuid speakerB(QStringLiteral("{22222222-2222-4222-8222-222222222222}"));

const QString base =
    QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/"
                   "files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");

enum class Call { read, identify, save };

// Gives nullopt both for a success and for a failure that holds no APIError, so a comparison with
// a named error fails in either case.
template<class T> std::optional<APIError> apiErrorOf(const std::expected<T, APICallError> &result)
{
    if (result)
        return std::nullopt;
    // The error is copied out of the result, because some callers pass a temporary that is gone
    // after the full expression.
    if (const APIError *error = result.error().apiError())
        return *error;
    return std::nullopt;
}

// Turns the text in a data row into the APIError it stands for. A name that is not in the map
// makes at() throw std::out_of_range, so a new row needs its name added here first.
APIError namedError(const QString &name)
{
    static const std::map<QString, APIError> names{
        {QStringLiteral("validation"), APIError::validation},
        {QStringLiteral("unauthorized"), APIError::unauthorized},
        {QStringLiteral("decoding"), APIError::decoding},
        {QStringLiteral("contractUnavailable"), APIError::contractUnavailable},
        {QStringLiteral("http409"), APIError::httpStatus(409)},
        {QStringLiteral("http201"), APIError::httpStatus(201)},
    };
    return names.at(name);
}

QMap<QString, QString> fileParameters()
{
    return {{QStringLiteral("project_id"), pathUUID(project)}, {QStringLiteral("file_id"), pathUUID(file)}};
}

// Builds the save body for two speakers. The token decides whether expected_source_token is
// written: an omitted field leaves the key out, a value puts it in.
GeneratedAPI::SpeakerIdentityBatch batch(GeneratedAPI::PatchField<QString> token)
{
    GeneratedAPI::SpeakerIdentityBatch body;
    body.expectedSourceRevision = 7;
    body.expectedSourceToken = std::move(token);
    // The first speaker has no context and the second has an empty one. batchJSON shows the
    // difference: the nullopt fields have no key at all, while the empty string is sent as
    // "context":"".
    body.speakers = {{QStringLiteral("Anna"), QStringLiteral("host"), std::nullopt, speakerA},
                     {std::nullopt, std::nullopt, QString(), speakerB}};
    return body;
}

// Holds the exact bytes expected for batch(), with keys in alphabetical order and no white space.
// It must change together with batch(), since the tests compare bytes and not parsed JSON.
QByteArray batchJSON(bool withToken)
{
    QByteArray json = "{\"expected_source_revision\":7,";
    if (withToken)
        json += "\"expected_source_token\":\"" + QByteArray(64, 'a') + "\",";
    json += "\"speakers\":[{\"display_name\":\"Anna\",\"id\":\"11111111-1111-4111-8111-111111111111\","
            "\"role_code\":\"host\"},"
            "{\"context\":\"\",\"id\":\"22222222-2222-4222-8222-222222222222\"}]}";
    return json;
}

// The role option has a code but no labels. That is enough for the calls that return a plain JSON
// object, but the typed save refuses it as undecodable.
const QByteArray envelope = "{\"file_id\":\"0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11\",\"source_revision\":3,"
                            "\"speakers\":[],\"role_options\":[{\"code\":\"host\"}]}";

} // namespace

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included at the end of
// the file, after the class is complete.
class SpeakerIdentityOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    APIClient client_;

    // Runs one of the three calls and blocks until its coroutine has finished. The body reaches
    // only the save call; read and identify ignore it, which lets table tests pass the same
    // arguments for all three.
    APICallResult<JSONObjectReply> call(Call which, std::optional<QString> token = QStringLiteral("tok"),
                                        QMap<QString, QString> path = fileParameters(),
                                        QMap<QString, QString> query = {},
                                        QMap<QString, QString> headers = {},
                                        std::optional<QString> accept = {}, std::optional<qint64> limit = {},
                                        std::optional<GeneratedAPI::SpeakerIdentityBatch> body = {})
    {
        switch (which) {
        case Call::read:
            return QCoro::waitFor(
                getSpeakerIdentities(client_, token, path, query, headers, accept, limit, {}));
        case Call::identify:
            return QCoro::waitFor(
                postSpeakersIdentify(client_, token, path, query, headers, accept, limit, {}));
        case Call::save:
            return QCoro::waitFor(
                patchSpeakerIdentities(client_, body, token, path, query, headers, accept, limit, {}));
        }
        // Each Call value returns inside the switch. A new enumerator without its own case would
        // arrive here, where the behaviour is undefined.
        Q_UNREACHABLE();
    }

private slots:
    // QTest runs this before each test function and again before each data row, so scripted
    // replies, recorded requests and a dropped base URL do not carry over.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    void sendsTheRequest_data()
    {
        // The Call value travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // A bare string literal in a row is stored as a QString, so a QByteArray column needs the
        // explicit type.
        QTest::newRow("read") << int(Call::read) << QByteArray("GET") << "/speaker-identities";
        QTest::newRow("identify") << int(Call::identify) << QByteArray("POST") << "/speakers/identify";
        QTest::newRow("save") << int(Call::save) << QByteArray("PATCH") << "/speaker-identities";
    }
    void sendsTheRequest()
    {
        QFETCH(int, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        transport_->reply(200, envelope);
        // The this-> is needed because the fetched variable named call hides the method.
        const auto result = this->call(Call(call), QStringLiteral("tok"), fileParameters(), {}, {}, {}, {},
                                       batch(GeneratedAPI::PatchField<QString>::omitted()));
        QVERIFY(result);
        QCOMPARE(result->body.value(QStringLiteral("source_revision")), JSONValue(3));
        // The four members are the top-level keys of envelope, so the whole object comes through
        // and not just chosen fields.
        QCOMPARE(result->body.size(), 4);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), base + path);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!request.header("X-Expected-Material-Revision"));
        // The call passed no limit, and that means an unbounded read rather than some default
        // size.
        QVERIFY(transport_->lastUnbounded);
        if (Call(call) == Call::save) {
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(request.body, batchJSON(false));
        } else {
            // The identify request carries no body and so no Content-Type either.
            QVERIFY(!request.header("Content-Type"));
            QVERIFY(request.body.isEmpty());
        }
    }

    // Here the token field holds a value of 64 letters, so the key must appear in the body between
    // the revision and the speakers.
    void saveSendsTheHeldToken()
    {
        transport_->reply(200, envelope);
        QVERIFY(call(Call::save, QStringLiteral("tok"), fileParameters(), {}, {}, {}, {},
                     batch(GeneratedAPI::PatchField<QString>::value(QString(64, u'a')))));
        QCOMPARE(transport_->requests.first().body, batchJSON(true));
    }

    // With no body given, save sends neither content nor a Content-Type, just as identify does.
    void saveWithoutBodySendsNone()
    {
        transport_->reply(200, envelope);
        QVERIFY(call(Call::save));
        QVERIFY(!transport_->requests.first().header("Content-Type"));
        QVERIFY(transport_->requests.first().body.isEmpty());
    }

    // Eight changes for each of the three calls give 24 rows. The change number selects the case
    // in the test's switch, so the two lists must stay in step.
    void refusesBeforeSending_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("expected");
        for (const Call which : {Call::read, Call::identify, Call::save}) {
            const char *name = which == Call::read ? "read" : which == Call::identify ? "identify" : "save";
            QTest::addRow("%s: no token", name) << int(which) << 0 << "unauthorized";
            QTest::addRow("%s: empty token", name) << int(which) << 1 << "unauthorized";
            QTest::addRow("%s: revision header", name) << int(which) << 2 << "validation";
            QTest::addRow("%s: query item", name) << int(which) << 3 << "validation";
            QTest::addRow("%s: empty Accept", name) << int(which) << 4 << "validation";
            QTest::addRow("%s: Accept with a carriage return", name) << int(which) << 5 << "validation";
            QTest::addRow("%s: space in a path parameter", name) << int(which) << 6 << "validation";
            QTest::addRow("%s: no base URL", name) << int(which) << 7 << "contractUnavailable";
        }
    }
    void refusesBeforeSending()
    {
        QFETCH(int, call);
        QFETCH(int, change);
        QFETCH(QString, expected);
        std::optional<QString> token = QStringLiteral("tok");
        QMap<QString, QString> path = fileParameters();
        QMap<QString, QString> query;
        QMap<QString, QString> headers;
        std::optional<QString> accept;
        switch (change) {
        case 0:
            // This is the absent token; the next case is a token that is present but empty. Both
            // must end as unauthorized.
            token.reset();
            break;
        case 1:
            token = QString();
            break;
        case 2:
            headers.insert(QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("3"));
            break;
        case 3:
            query.insert(QStringLiteral("speaker"), QStringLiteral("A"));
            break;
        case 4:
            // An empty Accept that was given is refused, while an absent one falls back to
            // application/json, as sendsTheRequest shows.
            accept = QString();
            break;
        case 5:
            accept = QStringLiteral("application/json\r");
            break;
        case 6:
            path[QStringLiteral("project_id")] = QStringLiteral("a b");
            break;
        case 7:
            client_.baseURL.reset();
            break;
        }
        // A good reply is waiting, so a request that slipped through would succeed and fail the
        // comparisons below.
        transport_->reply(200, envelope);
        const auto result = this->call(Call(call), token, path, query, headers, accept, {},
                                       batch(GeneratedAPI::PatchField<QString>::omitted()));
        QCOMPARE(apiErrorOf(result), namedError(expected));
        QCOMPARE(transport_->requests.size(), 0);
    }

    void replies_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // empty: an empty map
        for (const Call which : {Call::read, Call::identify, Call::save}) {
            const char *name = which == Call::read ? "read" : which == Call::identify ? "identify" : "save";
            QTest::addRow("%s: empty object", name) << int(which) << 200 << QByteArray("{}") << QString();
            // An array and null are both valid JSON, but the calls return an object, so each
            // counts as a decoding error.
            QTest::addRow("%s: array", name) << int(which) << 200 << QByteArray("[]") << "decoding";
            QTest::addRow("%s: null", name) << int(which) << 200 << QByteArray("null") << "decoding";
            QTest::addRow("%s: 409", name) << int(which) << 409 << QByteArray("{\"detail\":{}}") << "http409";
            // Only 200 is a success here. A 201 with a readable body still ends as a status error.
            QTest::addRow("%s: 201", name) << int(which) << 201 << QByteArray("{}") << "http201";
        }
    }
    void replies()
    {
        QFETCH(int, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        transport_->reply(status, body, {{"content-type", "application/json"}});
        const auto result = this->call(Call(call), QStringLiteral("tok"), fileParameters(), {}, {}, {}, {},
                                       batch(GeneratedAPI::PatchField<QString>::omitted()));
        // An empty expected text marks the rows that succeed, so the error name is looked up only
        // in the other branch.
        if (expected.isEmpty()) {
            QVERIFY(result);
            QVERIFY(result->body.isEmpty());
        } else {
            QCOMPARE(apiErrorOf(result), namedError(expected));
        }
    }

    void givenAcceptAndLimitAreUsed()
    {
        transport_->reply(200, envelope);
        QVERIFY(call(Call::identify, QStringLiteral("tok"), fileParameters(), {}, {}, QStringLiteral("*/*"),
                     4096));
        QCOMPARE(transport_->requests.first().header("Accept"), QByteArray("*/*"));
        QCOMPARE(transport_->lastLimit, 4096);
        QVERIFY(!transport_->lastUnbounded);
    }

    // One scripted reply answers all three calls. The order of the calls matters, since the
    // methods are checked by index.
    void liveInterfaceForwards()
    {
        LiveAudioSpeakerIdentityAPI api(client_);
        transport_->reply(200, envelope);
        QVERIFY(QCoro::waitFor(
            api.getSpeakerIdentities(QStringLiteral("tok"), fileParameters(), {}, {}, {}, {}, {})));
        QVERIFY(QCoro::waitFor(
            api.postSpeakersIdentify(QStringLiteral("tok"), fileParameters(), {}, {}, {}, {}, {})));
        QVERIFY(QCoro::waitFor(api.patchSpeakerIdentities(batch({}), QStringLiteral("tok"), fileParameters(),
                                                          {}, {}, {}, {}, {})));
        QCOMPARE(transport_->requests.size(), 3);
        QCOMPARE(transport_->requests[1].method, QByteArray("POST"));
        QCOMPARE(transport_->requests[2].method, QByteArray("PATCH"));
    }

    // The typed calls decode into structures and so demand more of a reply than the raw ones. A
    // label may be empty, as "ru" is here, but the labels must be there.
    void typedExchangesDecodeStrictly()
    {
        LiveAudioSpeakerIdentityAPI api(client_);
        const QByteArray full = "{\"file_id\":\"0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11\",\"source_revision\":3,"
                                "\"speakers\":[],\"role_options\":[{\"code\":\"host\",\"labels\":"
                                "{\"en\":\"Host\",\"ru\":\"\"}}]}";
        transport_->reply(200, full);
        const auto read = QCoro::waitFor(api.read(project, file, QStringLiteral("tok"), {}));
        QVERIFY(read);
        QCOMPARE(read->fileID, file);
        QCOMPARE(read->roleOptions.first().code, QStringLiteral("host"));
        QCOMPARE(transport_->requests.first().url.toString(QUrl::FullyEncoded), base + "/speaker-identities");

        // The role option without labels does not decode, nor do proposals without their keys.
        transport_->outcomes.clear();
        transport_->reply(200, envelope);
        QCOMPARE(apiErrorOf(QCoro::waitFor(api.save(project, file, batch({}), QStringLiteral("tok"), {}))),
                 APIError::decoding);
        // The save had already gone out when its reply failed to decode, so the error does not
        // mean that nothing was sent. An empty PatchField counts as omitted, hence the body
        // without a token.
        QCOMPARE(transport_->requests.last().body, batchJSON(false));
        transport_->outcomes.clear();
        transport_->reply(200, full);
        QCOMPARE(apiErrorOf(QCoro::waitFor(api.identify(project, file, QStringLiteral("tok"), {}))),
                 APIError::decoding);
        QCOMPARE(apiErrorOf(QCoro::waitFor(api.identify(project, file, QString(), {}))),
                 APIError::unauthorized);
    }
};

TAVLIN_TEST(SpeakerIdentityOperationsTest)

} // namespace speaker_identity_operations_test

#include "SpeakerIdentityOperationsTest.moc"
