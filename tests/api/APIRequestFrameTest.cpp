/*
 * Checks how a request specification becomes an HTTP request, and that a bad one is refused before
 * it reaches the transport. The first tests call makeRequest and inspect the URL, headers and
 * body. The refusal test goes through performRequest with a transport that counts its sends, so it
 * can show that the count stays at zero.
 */
#include "api/APIRequestFrame.h"
#include "api/GeneratedAPIAccount.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace api_request_frame_test {

using namespace tavlin;

namespace {

// Stands in for the network: it counts each send and answers with a transport failure, so a
// request that did get through would be counted and would not succeed.
class CountingTransport final : public HTTPTransport
{
public:
    int sends = 0;
    QCoro::Task<HTTPSendResult> send(HTTPRequest, qint64, bool, std::stop_token) override
    {
        ++sends;
        co_return std::unexpected(HTTPTransportFailure::transport);
    }
};

// Written in upper case with braces on purpose: the URL expected in buildsTheRequest has them in
// lower case without braces, which pins the form that pathUUID gives.
const QUuid project(QStringLiteral("{6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22}"));
const QUuid file(QStringLiteral("{0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11}"));

} // namespace

class APIRequestFrameTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CountingTransport> transport_ = std::make_shared<CountingTransport>();
    // Built from transport_, so it has to stay declared after it; members are initialised in the
    // order of their declaration.
    APIClient client_{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};

    // A complete specification that makeRequest accepts. The refusal cases each spoil one thing in
    // it, so the error they get belongs to that change.
    APIRequestSpec exportSpec() const
    {
        APIRequestSpec spec{APIOperation::annotatedXMLExport};
        spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(project)},
                               {QStringLiteral("file_id"), pathUUID(file)}};
        spec.token = QStringLiteral("secret");
        return spec;
    }

private slots:
    void buildsTheRequest()
    {
        APIRequestSpec spec = exportSpec();
        // Given out of order on purpose: the URL below has fps before xml_file_id.
        spec.query = {{QStringLiteral("xml_file_id"), pathUUID(file)}, {QStringLiteral("fps"), QStringLiteral("25")}};
        spec.accept = QStringLiteral("*/*");
        const auto request = makeRequest(client_, spec);
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("GET"));
        QCOMPARE(request->url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/files/"
                                "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11/export/annotated-xml"
                                "?fps=25&xml_file_id=0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
        // 60'000 milliseconds is one minute, which applies here without the specification setting
        // it.
        QCOMPARE(request->timeout, std::chrono::milliseconds(60'000));
        QCOMPARE(request->header("Accept"), QByteArray("*/*"));
        QCOMPARE(request->header("Authorization"), QByteArray("Bearer secret"));
        // The request has no body, so it must not announce a content type either.
        QVERIFY(!request->header("Content-Type"));
        QVERIFY(request->body.isEmpty());
    }

    void bodyAndAcceptOptions()
    {
        APIRequestSpec spec{APIOperation::login};
        // Login happens before there is a token. With authentication off, the missing token is no
        // error and no Authorization header is sent.
        spec.authenticated = false;
        spec.jsonBody = *encodeRequestBody(GeneratedAPI::LoginRequest{QStringLiteral("a@b.c"), QStringLiteral("p+w")});
        auto request = makeRequest(client_, spec);
        QVERIFY(request);
        QCOMPARE(request->header("Content-Type"), QByteArray("application/json"));
        // The text is compared byte for byte, so the order of the fields counts, and the plus
        // stays bare because JSON does not need it escaped.
        QCOMPARE(request->body, QByteArray(R"({"email":"a@b.c","password":"p+w"})"));
        QVERIFY(!request->header("Authorization"));

        APIRequestSpec deletion{APIOperation::deleteFolder};
        deletion.pathParameters = {{QStringLiteral("folder_id"), pathUUID(file)}};
        // A reset accept leaves the header out. That differs from an empty text, which the refusal
        // test expects to fail with validation.
        deletion.accept.reset();
        deletion.token = QStringLiteral("t");
        request = makeRequest(client_, deletion);
        QVERIFY(request && !request->header("Accept"));
        QCOMPARE(request->method, QByteArray("DELETE"));
    }

    void queryPlusIsEncoded()
    {
        APIRequestSpec spec{APIOperation::renameStory};
        spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(project)},
                               {QStringLiteral("file_id"), pathUUID(file)},
                               {QStringLiteral("story_id"), pathUUID(file)}};
        spec.query = {{QStringLiteral("title"), QStringLiteral("A+B C")}};
        // Permitted for this operation. The same header on the export operation is refused in case
        // 4 below, so the allowed headers depend on the operation.
        spec.extraHeaders = {{QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("7")}};
        spec.token = QStringLiteral("t");
        const auto request = makeRequest(client_, spec);
        QVERIFY(request);
        // As in the builder's own test, the plus becomes %2B and the space %20.
        QVERIFY(request->url.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("?title=A%2BB%20C")));
        QCOMPARE(request->header("X-Expected-Material-Revision"), QByteArray("7"));
    }

    // The first refused check decides, and nothing is sent.
    void refusalsHappenBeforeSending_data()
    {
        // The number selects the case in the switch of the test, so the two lists have to be kept
        // in step.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no base URL") << 0 << "contractUnavailable";
        QTest::newRow("slash in a path parameter") << 1 << "validation";
        QTest::newRow("space in a path parameter") << 2 << "validation";
        QTest::newRow("query name not allowed") << 3 << "validation";
        QTest::newRow("header not allowed") << 4 << "validation";
        QTest::newRow("header value with a line feed") << 5 << "validation";
        QTest::newRow("empty Accept") << 6 << "validation";
        QTest::newRow("empty token") << 7 << "unauthorized";
        QTest::newRow("token with a line break") << 8 << "unauthorized";
        QTest::newRow("unfilled placeholder") << 9 << "invalidResponse";
    }
    void refusalsHappenBeforeSending()
    {
        QFETCH(int, change);
        QFETCH(QString, expected);
        // The row changes copies, which leaves client_ intact for the rows after it.
        APIClient client = client_;
        APIRequestSpec spec = exportSpec();
        switch (change) {
        // A client without a base URL gives contractUnavailable, while APIRequestBuilder with an
        // unusable one gives invalidResponse.
        case 0: client.baseURL.reset(); break;
        case 1: spec.pathParameters[QStringLiteral("file_id")] = QStringLiteral("a/b"); break;
        case 2: spec.pathParameters[QStringLiteral("file_id")] = QStringLiteral("a b"); break;
        case 3: spec.query = {{QStringLiteral("story_id"), pathUUID(file)}}; break;
        case 4: spec.extraHeaders = {{QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("1")}}; break;
        // The export operation would refuse this header by its name. An operation that permits it
        // is needed to reach the check of the value, and story_id is filled in so that its
        // placeholder is not what fails.
        case 5:
            spec.operation = APIOperation::deleteStory;
            spec.pathParameters.insert(QStringLiteral("story_id"), pathUUID(file));
            spec.extraHeaders = {{QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("1\n2")}};
            break;
        case 6: spec.accept = QString(); break;
        case 7: spec.token.clear(); break;
        // Written into a header as it is, the line break would end Authorization and start a
        // second header.
        case 8: spec.token = QStringLiteral("abc\r\nX-Other: 1"); break;
        case 9: spec.pathParameters.remove(QStringLiteral("file_id")); break;
        }
        // Runs the coroutine to its end, so the test can stay an ordinary function.
        const auto result = QCoro::waitFor(performRequest<QByteArray>(client, spec, {}));
        QVERIFY(!result);
        // The result's error can hold something other than an APIError, so the pointer is checked
        // before it is read.
        const APIError *error = result.error().apiError();
        QVERIFY(error);
        const QMap<QString, APIError> names{{QStringLiteral("contractUnavailable"), APIError::contractUnavailable},
                                            {QStringLiteral("validation"), APIError::validation},
                                            {QStringLiteral("unauthorized"), APIError::unauthorized},
                                            {QStringLiteral("invalidResponse"), APIError::invalidResponse}};
        QCOMPARE(*error, names.value(expected));
        // The counter is not reset between rows, so zero here also covers the rows that ran
        // before.
        QCOMPARE(transport_->sends, 0);
    }

    void bodyThatCannotBeWrittenIsRefused()
    {
        // A minimal type with one number, described to the encoder through fields() like a real
        // request body.
        struct WithNumber
        {
            double value = 0;
            bool operator==(const WithNumber &) const = default;
            static constexpr auto fields() { return std::tuple{coding::required("value", &WithNumber::value)}; }
        };
        // JSON has no way to write infinity, so encoding has to fail with validation instead of
        // producing a broken body.
        QCOMPARE(encodeRequestBody(WithNumber{std::numeric_limits<double>::infinity()}).error(), APIError::validation);
    }
};

TAVLIN_TEST(APIRequestFrameTest)

} // namespace api_request_frame_test

#include "APIRequestFrameTest.moc"
