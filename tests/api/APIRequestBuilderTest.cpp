/*
 * Checks how a path template, its parameters and a query become a URL, and which error refuses a
 * bad input. One table lists inputs with the exact encoded URL, another lists inputs with the
 * expected error. The last test sends a built URL to a local server and reads the request line,
 * because the network stack could still re-encode what the builder produced.
 */
#include "api/APIRequestBuilder.h"
#include "support/TestRegistry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace api_request_builder_test {

using namespace tavlin;

using Parameters = QMap<QString, QString>;

namespace {

const QUrl base(QStringLiteral("https://api.example.test/api"));
const QString projectID = QStringLiteral("3f2a9c1e-0b7d-4e55-9a61-2c8d7f0e4b13");
const QString fileID = QStringLiteral("b1d0a7e2-51c4-4f0e-8f3a-6b2c9d1e0a77");

// The rows hold lists because they are easy to write in a table; makeURL gets them as a set, so
// their order carries no meaning.
QSet<QString> setOf(const QStringList &names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}

} // namespace

class APIRequestBuilderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builds_data()
    {
        QTest::addColumn<QString>("baseURL");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Parameters>("pathParameters");
        QTest::addColumn<Parameters>("query");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QByteArray>("expected");

        const QString b = base.toString();
        const QByteArray files = "https://api.example.test/api/projects/" + projectID.toLatin1() + "/files";
        // Holds both IDs, so the rows whose template names just the project also show that a
        // parameter without a placeholder is ignored.
        const Parameters ids{{"project_id", projectID}, {"file_id", fileID}};
        QTest::newRow("one leading slash")
            << b << "/projects/{project_id}/files" << ids << Parameters() << QStringList() << files;
        QTest::newRow("no leading slash")
            << b << "projects/{project_id}/files" << ids << Parameters() << QStringList() << files;
        // However many slashes start the template, exactly one separates it from the base path.
        QTest::newRow("three leading slashes")
            << b << "///projects/{project_id}/files" << ids << Parameters() << QStringList() << files;
        QTest::newRow("base with trailing slash")
            << b + u'/' << "/projects/{project_id}/files" << ids << Parameters() << QStringList() << files;
        // Each occurrence of a placeholder is filled, not just the first.
        QTest::newRow("placeholder used twice")
            << b << "/a/{project_id}/b/{project_id}" << ids << Parameters() << QStringList()
            << "https://api.example.test/api/a/" + projectID.toLatin1() + "/b/" + projectID.toLatin1();
        // Letters outside ASCII are accepted and sent as percent-encoded UTF-8: "É" becomes %C3%89
        // and "Ж" becomes %D0%96. The marks "-", ".", "_" and "~" stay as they are.
        QTest::newRow("letters of other scripts")
            << b << "/projects/{project_id}" << Parameters{{"project_id", QStringLiteral("Éte-1._~Ж")}}
            << Parameters() << QStringList()
            << QByteArray("https://api.example.test/api/projects/%C3%89te-1._~%D0%96");
        // Three dots are an ordinary name. The values "." and ".." mean the current and the parent
        // folder in a URL path, and refuses_data expects both to be refused.
        QTest::newRow("dots inside a segment")
            << b << "/projects/{project_id}" << Parameters{{"project_id", QStringLiteral("...")}}
            << Parameters() << QStringList() << QByteArray("https://api.example.test/api/projects/...");
        // Without query items the URL must not end in a bare "?".
        QTest::newRow("allowed set without items")
            << b << "/projects" << Parameters() << Parameters() << QStringList{"folder"}
            << QByteArray("https://api.example.test/api/projects");
        // Parameters is a QMap, which iterates in key order, so the order written in a row is lost
        // before makeURL runs. Here include_excluded comes before speaker although speaker is
        // listed first.
        QTest::newRow("sorted by name")
            << b << "/projects/{project_id}/files/{file_id}/quotes" << ids
            << Parameters{{"speaker", "S1"}, {"include_excluded", "true"}}
            << QStringList{"include_excluded", "speaker"}
            << "https://api.example.test/api/projects/" + projectID.toLatin1() + "/files/" +
                   fileID.toLatin1() + "/quotes?include_excluded=true&speaker=S1";
        QTest::newRow("folder before speaker")
            << b << "/x" << Parameters() << Parameters{{"speaker", "a"}, {"folder", "b"}}
            << QStringList{"speaker", "folder"}
            << QByteArray("https://api.example.test/api/x?folder=b&speaker=a");
        // Form decoding reads a bare "+" as a space, so a real plus must travel as %2B and a space
        // as %20, or "a+b c" could arrive as "a b c".
        QTest::newRow("plus and space")
            << b << "/x" << Parameters() << Parameters{{"title", "a+b c"}} << QStringList{"title"}
            << QByteArray("https://api.example.test/api/x?title=a%2Bb%20c");
        // Left bare, "&" and "=" would split the value into further items and "#" would end the
        // query, so each of these characters is escaped.
        QTest::newRow("delimiters") << b << "/x" << Parameters() << Parameters{{"title", "a&b=c%d#e?f/g"}}
                                    << QStringList{"title"}
                                    << QByteArray(
                                           "https://api.example.test/api/x?title=a%26b%3Dc%25d%23e%3Ff%2Fg");
        // A line feed is allowed in a query value and becomes %0A, whereas a path parameter with a
        // plain space is refused.
        QTest::newRow("non-ASCII and control")
            << b << "/x" << Parameters() << Parameters{{"title", QStringLiteral("Сюжет\n1")}}
            << QStringList{"title"}
            << QByteArray("https://api.example.test/api/x?title=%D0%A1%D1%8E%D0%B6%D0%B5%D1%82%0A1");
        // The comma is escaped as %2C and the dot in "29.97" is left alone.
        QTest::newRow("omitted positions")
            << b << "/x" << Parameters() << Parameters{{"omit_beats", "0,3,12"}, {"fps", "29.97"}}
            << QStringList{"omit_beats", "fps"}
            << QByteArray("https://api.example.test/api/x?fps=29.97&omit_beats=0%2C3%2C12");
    }

    void builds()
    {
        QFETCH(QString, baseURL);
        QFETCH(QString, path);
        QFETCH(Parameters, pathParameters);
        QFETCH(Parameters, query);
        QFETCH(QStringList, allowed);
        QFETCH(QByteArray, expected);

        const auto url =
            APIRequestBuilder{QUrl(baseURL)}.makeURL(path, pathParameters, query, setOf(allowed));
        QVERIFY(url.has_value());
        // Compares encoded bytes, since the display form of a QUrl may decode characters and hide
        // a wrong escape.
        QCOMPARE(url->toEncoded(), expected);
        // What the HTTP stack writes on the request line.
        QCOMPARE(url->toEncoded(QUrl::FullyEncoded | QUrl::NormalizePathSegments), expected);
        // The server reads the values back as they were given.
        const QUrlQuery parsed(*url);
        for (auto it = query.cbegin(); it != query.cend(); ++it)
            QCOMPARE(parsed.queryItemValue(it.key(), QUrl::FullyDecoded), it.value());
        // The loop checks the expected items; the count rules out extra ones, such as a value
        // split at an unescaped "&".
        QCOMPARE(parsed.queryItems().size(), query.size());
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Parameters>("pathParameters");
        QTest::addColumn<Parameters>("query");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<APIError>("error");

        const QString one = QStringLiteral("/projects/{project_id}/files");
        // Adds a row that differs from a good call in the value of project_id alone, so the
        // validation error can come from nothing else.
        const auto refusedValue = [&](const char *name, const QString &value) {
            QTest::newRow(name) << one << Parameters{{"project_id", value}} << Parameters() << QStringList()
                                << APIError::validation;
        };
        refusedValue("empty value", QString());
        // A slash would add a path segment. The next row shows that a slash already written as %2F
        // is refused as well, because of its percent sign.
        refusedValue("slash", QStringLiteral("a/b"));
        refusedValue("percent", QStringLiteral("a%2Fb"));
        // A value that looks like a placeholder is refused, so the outcome cannot depend on which
        // parameter is filled first.
        refusedValue("brace", QStringLiteral("{file_id}"));
        refusedValue("dot dot slash", QStringLiteral("../files"));
        refusedValue("dot dot", QStringLiteral(".."));
        refusedValue("dot", QStringLiteral("."));
        refusedValue("space", QStringLiteral("a b"));
        refusedValue("question mark", QStringLiteral("a?b=c"));
        // U+202E is an invisible control character that reverses the direction of displayed text.
        // It is refused although letters of other scripts are accepted.
        refusedValue("right-to-left override", QStringLiteral("a\u202Eb"));

        // A template that cannot be completed gives invalidResponse, whereas a bad value from the
        // caller gives validation.
        QTest::newRow("placeholder without parameter")
            << one << Parameters{{"file_id", fileID}} << Parameters() << QStringList()
            << APIError::invalidResponse;
        // The parameter is supplied, but without its closing brace the placeholder is never
        // recognised, and the leftover "{" is refused.
        QTest::newRow("stray brace in template")
            << "/projects/{project_id" << Parameters{{"project_id", projectID}} << Parameters()
            << QStringList() << APIError::invalidResponse;
        QTest::newRow("name not allowed")
            << one << Parameters{{"project_id", projectID}} << Parameters{{"speaker", "a"}}
            << QStringList{"folder"} << APIError::validation;
        // An empty allowed set means that no query name is permitted, not that the check is off.
        QTest::newRow("nothing allowed, one item")
            << one << Parameters{{"project_id", projectID}} << Parameters{{"folder", "a"}} << QStringList()
            << APIError::validation;
        // The name is allowed here, so the empty value is what fails.
        QTest::newRow("empty query value")
            << one << Parameters{{"project_id", projectID}} << Parameters{{"folder", ""}}
            << QStringList{"folder"} << APIError::validation;
        // With several faults, the earliest step decides.
        QTest::newRow("bad parameter before unfilled placeholder")
            << "/projects/{project_id}/files/{file_id}" << Parameters{{"project_id", "a/b"}} << Parameters()
            << QStringList() << APIError::validation;
        // The query is wrong twice, with a name not allowed and an empty value, yet the path error
        // is reported: the template is completed before the query is checked.
        QTest::newRow("unfilled placeholder before bad query")
            << one << Parameters() << Parameters{{"speaker", ""}} << QStringList()
            << APIError::invalidResponse;
    }

    void refuses()
    {
        QFETCH(QString, path);
        QFETCH(Parameters, pathParameters);
        QFETCH(Parameters, query);
        QFETCH(QStringList, allowed);
        QFETCH(APIError, error);

        const auto url = APIRequestBuilder{base}.makeURL(path, pathParameters, query, setOf(allowed));
        QVERIFY(!url.has_value());
        QCOMPARE(url.error(), error);
    }

    void refusesAnUnusableBaseURL()
    {
        // An empty URL and one without scheme and host; neither could be sent, so makeURL fails
        // even for a plain path.
        for (const QUrl &bad : {QUrl(), QUrl(QStringLiteral("api/relative"))}) {
            const auto url = APIRequestBuilder{bad}.makeURL(u"/projects", {}, {}, {});
            QVERIFY(!url.has_value());
            QCOMPARE(url.error(), APIError::invalidResponse);
        }
    }

    // The request line that the network stack actually sends for a built URL.
    void reachesTheWireUnchanged()
    {
        QTcpServer server;
        // No port is given, so the system picks a free one. The base URL below has to be built
        // after this call, because it needs serverPort().
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArray received;
        // Declared after the server and so destroyed before it. The socket is a child of the
        // server, which would otherwise delete it first and leave this pointer to delete it again.
        std::unique_ptr<QTcpSocket> peer;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            peer.reset(server.nextPendingConnection());
            connect(peer.get(), &QTcpSocket::readyRead, this, [&] {
                // The request may arrive in several pieces, so they are collected until the blank
                // line that ends the headers. The reply is written only then.
                received += peer->readAll();
                if (received.contains("\r\n\r\n"))
                    peer->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            });
        });

        const APIRequestBuilder builder{
            QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort()))};
        const auto url =
            builder.makeURL(u"/projects/{project_id}/files/{file_id}/stories",
                            {{"project_id", QStringLiteral("Сюжет.1")}, {"file_id", fileID}},
                            {{"title", QStringLiteral("a+b c&d=é%")}, {"folder", "x"}}, {"title", "folder"});
        QVERIFY(url.has_value());

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(*url)));
        // Client and server share this thread, so the wait has to keep the event loop running for
        // both. The limit is 10 seconds.
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        const QByteArray requestLine = received.left(received.indexOf("\r\n"));
        // The title "a+b c&d=é%" tests a plus, a space, two delimiters, a non-ASCII letter and a
        // bare percent sign at once. The last becomes %25, and a second round of encoding would
        // show up as %2525.
        QCOMPARE(requestLine, "GET /api/projects/%D0%A1%D1%8E%D0%B6%D0%B5%D1%82.1/files/" +
                                  fileID.toLatin1() +
                                  "/stories?folder=x&title=a%2Bb%20c%26d%3D%C3%A9%25 HTTP/1.1");
    }
};

TAVLIN_TEST(APIRequestBuilderTest)

} // namespace api_request_builder_test

#include "APIRequestBuilderTest.moc"
