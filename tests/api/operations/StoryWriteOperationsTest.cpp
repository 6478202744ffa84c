#include "api/operations/StoryWriteOperations.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace story_write_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

const QUuid project(QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"));
const QUuid file(QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
const QUuid story(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
const QUuid beatA(QStringLiteral("a0000000-0000-4000-8000-000000000001"));
const QUuid beatB(QStringLiteral("b0000000-0000-4000-8000-000000000002"));
const QUuid quote(QStringLiteral("c0000000-0000-4000-8000-000000000003"));
const QString storyPath = QStringLiteral(
    "/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"
    "/stories/3f2504e0-4f89-11d3-9a0c-0305e82c3301");

QJsonObject beatJSON(const QUuid &id, int position)
{
    return {{"id", id.toString(QUuid::WithoutBraces)},
            {"position", position},
            {"role", "opening"},
            {"quote_id", QJsonValue::Null},
            {"text", "We met in spring."},
            {"speaker", "Anna"},
            {"start_time", 1.0},
            {"end_time", 4.5},
            {"score", 0.8},
            {"reason", QJsonValue::Null}};
}

QJsonObject storyJSON(const QUuid &id = story)
{
    return {{"id", id.toString(QUuid::WithoutBraces)},
            {"file_id", file.toString(QUuid::WithoutBraces)},
            {"mode", "emotional"},
            {"title", "Vows"},
            {"description", QJsonValue::Null},
            {"total_duration", 3.5},
            {"beats_count", 2},
            {"created_at", "2026-01-01T10:00:00Z"},
            {"current_material_revision", 5}};
}

QJsonObject detailJSON(const QUuid &id = story)
{
    QJsonObject detail = storyJSON(id);
    detail.insert("beats", QJsonArray{beatJSON(beatB, 2), beatJSON(beatA, 1)});
    return detail;
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

HTTPHeaderFields revisionHeader(const QByteArray &value)
{
    return {{"content-type", "application/json"}, {"x-material-revision", value}};
}

QByteArray conflictBody(int expected)
{
    return QStringLiteral(
               R"({"code":"material_revision_conflict","detail":{"code":"material_revision_conflict",)"
               R"("expected_revision":%1,"current_revision":9,"reload_required":true},"trace_id":"t-9"})")
        .arg(expected)
        .toUtf8();
}

QString describe(const APICallError &error)
{
    if (const auto *conflict = error.get<MaterialRevisionConflict>()) {
        if (!conflict->reloadRequired)
            return QStringLiteral("conflict without reload");
        return QStringLiteral("conflict %1 %2 %3")
            .arg(conflict->expectedRevision)
            .arg(conflict->currentRevision)
            .arg(conflict->traceID);
    }
    const APIError *api = error.apiError();
    if (!api)
        return QStringLiteral("other");
    switch (api->kind) {
    case APIError::Kind::httpStatus:
        return QStringLiteral("httpStatus %1").arg(api->statusCode);
    case APIError::Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case APIError::Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case APIError::Kind::validation:
        return QStringLiteral("validation");
    case APIError::Kind::decoding:
        return QStringLiteral("decoding");
    default:
        return QStringLiteral("api %1").arg(int(api->kind));
    }
}

} // namespace

class StoryWriteOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    APIClient client_;

    void respond(int status, QByteArray body = {}, HTTPHeaderFields headers = {})
    {
        transport_->outcomes.clear();
        transport_->reply(status, std::move(body), std::move(headers));
    }

    APICallOutcome<AudioStoryMutationResponse> write(const AudioStoryMutation &mutation, qint64 expected = 4,
                                                     const QString &token = QStringLiteral("secret"))
    {
        return QCoro::waitFor(tavlin::mutateStory(client_, project, mutation, expected, token, {}));
    }

private slots:
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{};
        client_.baseURL = QUrl(QStringLiteral("https://api.example.test/api"));
        client_.transport = transport_;
    }

    void requests_data()
    {
        QTest::addColumn<AudioStoryMutation>("mutation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");  // after the story's path
        QTest::addColumn<QString>("query"); // the URL's encoded query
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("accepts"); // sends Accept: application/json
        QTest::addColumn<int>("status");

        const QString quoteText = quote.toString(QUuid::WithoutBraces).toUpper();
        QTest::newRow("rename") << AudioStoryMutation::rename(file, story, QStringLiteral("  New vows \n"))
                                << QByteArray("PATCH") << QString() << QStringLiteral("title=New%20vows")
                                << QJsonObject() << true << 200;
        QTest::newRow("delete story") << AudioStoryMutation::deleteStory(file, story) << QByteArray("DELETE")
                                      << QString() << QString() << QJsonObject() << false << 204;
        QTest::newRow("insert at 0") << AudioStoryMutation::insertBeat(file, story, quote, 0)
                                     << QByteArray("POST") << QStringLiteral("/beats") << QString()
                                     << QJsonObject{{"quote_id", quoteText}, {"position", 0}} << true << 200;
        QTest::newRow("insert from segment")
            << AudioStoryMutation::insertBeatFromSegment(file, story, quote, 3, true) << QByteArray("POST")
            << QStringLiteral("/beats/from-segment") << QString()
            << QJsonObject{{"segment_id", quoteText}, {"position", 3}, {"moment", true}} << true << 200;
        QTest::newRow("replace") << AudioStoryMutation::replaceBeat(file, story, beatA, quote)
                                 << QByteArray("PUT")
                                 << QStringLiteral("/beats/a0000000-0000-4000-8000-000000000001") << QString()
                                 << QJsonObject{{"quote_id", quoteText}} << true << 200;
        QTest::newRow("delete beat") << AudioStoryMutation::deleteBeat(file, story, beatA)
                                     << QByteArray("DELETE")
                                     << QStringLiteral("/beats/a0000000-0000-4000-8000-000000000001")
                                     << QString() << QJsonObject() << true << 200;
        QTest::newRow("reorder") << AudioStoryMutation::reorderBeats(file, story, {beatB, beatA}, {quote})
                                 << QByteArray("PATCH") << QStringLiteral("/reorder") << QString()
                                 << QJsonObject{{"beat_ids",
                                                 QJsonArray{beatB.toString(QUuid::WithoutBraces).toUpper(),
                                                            beatA.toString(QUuid::WithoutBraces).toUpper()}},
                                                {"deleted_ids", QJsonArray{quoteText}}}
                                 << true << 200;
        QTest::newRow("reorder, both lists empty")
            << AudioStoryMutation::reorderBeats(file, story, {}, {}) << QByteArray("PATCH")
            << QStringLiteral("/reorder") << QString()
            << QJsonObject{{"beat_ids", QJsonArray()}, {"deleted_ids", QJsonArray()}} << true << 200;
    }
    void requests()
    {
        QFETCH(AudioStoryMutation, mutation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QJsonObject, body);
        QFETCH(bool, accepts);
        QFETCH(int, status);
        respond(status, {}, {});
        (void)write(mutation, 0);

        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &sent = transport_->requests.front();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.url.path(), storyPath + path);
        QCOMPARE(sent.url.query(QUrl::FullyEncoded), query);
        QCOMPARE(sent.timeout, std::chrono::milliseconds(std::chrono::seconds(60)));
        QCOMPARE(sent.header("X-Expected-Material-Revision"), std::optional<QByteArray>("0"));
        QCOMPARE(sent.header("Authorization"), std::optional<QByteArray>("Bearer secret"));
        QCOMPARE(sent.header("Accept").has_value(), accepts);
        if (body.isEmpty()) {
            QVERIFY(sent.body.isEmpty());
            QVERIFY(!sent.header("Content-Type"));
        } else {
            QCOMPARE(QJsonDocument::fromJson(sent.body).object(), body);
            QCOMPARE(sent.header("Content-Type"), std::optional<QByteArray>("application/json"));
        }
        QVERIFY(transport_->lastUnbounded);
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<AudioStoryMutation>("mutation");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("kind");
        const auto rename = AudioStoryMutation::rename(file, story, QStringLiteral("Vows"));
        const QString token = QStringLiteral("secret");
        const QString base = QStringLiteral("https://api.example.test/api");
        const int validation = int(APIError::Kind::validation);

        QTest::newRow("negative revision") << rename << qint64(-1) << token << base << validation;
        QTest::newRow("empty token") << rename << qint64(0) << QString() << base << validation;
        QTest::newRow("blank title") << AudioStoryMutation::rename(file, story, QStringLiteral(" \n\t "))
                                     << qint64(0) << token << base << validation;
        QTest::newRow("insert at -1") << AudioStoryMutation::insertBeat(file, story, quote, -1) << qint64(0)
                                      << token << base << validation;
        QTest::newRow("segment insert at -1")
            << AudioStoryMutation::insertBeatFromSegment(file, story, quote, -1, false) << qint64(0) << token
            << base << validation;
        QTest::newRow("kept beat repeated")
            << AudioStoryMutation::reorderBeats(file, story, {beatA, beatA}, {}) << qint64(0) << token << base
            << validation;
        QTest::newRow("deleted beat repeated")
            << AudioStoryMutation::reorderBeats(file, story, {}, {beatA, beatA}) << qint64(0) << token << base
            << validation;
        QTest::newRow("beat kept and deleted")
            << AudioStoryMutation::reorderBeats(file, story, {beatA, beatB}, {beatB}) << qint64(0) << token
            << base << validation;
        QTest::newRow("no base URL") << rename << qint64(0) << token << QString()
                                     << int(APIError::Kind::contractUnavailable);
        QTest::newRow("story delete without base URL")
            << AudioStoryMutation::deleteStory(file, story) << qint64(0) << token << QString()
            << int(APIError::Kind::contractUnavailable);
        QTest::newRow("token that cannot travel")
            << rename << qint64(0) << QStringLiteral("a\r\nb") << base << int(APIError::Kind::unauthorized);
    }
    void refusedBeforeSending()
    {
        QFETCH(AudioStoryMutation, mutation);
        QFETCH(qint64, expected);
        QFETCH(QString, token);
        QFETCH(QString, base);
        QFETCH(int, kind);
        if (base.isEmpty())
            client_.baseURL.reset();
        respond(200, bytes(detailJSON()));
        const auto result = write(mutation, expected, token);
        QVERIFY(!result);
        QVERIFY(result.error().apiError());
        QCOMPARE(int(result.error().apiError()->kind), kind);
        QVERIFY(transport_->requests.isEmpty());
    }

    void replies()
    {
        // A beat edit yields the ordered detail; header and body revisions agree.
        respond(200, bytes(detailJSON()), revisionHeader("5"));
        const auto edited = write(AudioStoryMutation::deleteBeat(file, story, quote));
        QVERIFY(edited);
        QCOMPARE(edited->revisionEvidence, MaterialRevisionEvidence::value(5));
        const AudioStoryDetail *detail = edited->payload.asDetail();
        QVERIFY(detail);
        QCOMPARE(detail->beats.size(), 2);
        QCOMPARE(detail->beats.front().id, beatA);

        // A rename yields the summary; a header that disagrees with the body makes the evidence
        // unusable without failing the write.
        respond(200, bytes(storyJSON()), revisionHeader("6"));
        const auto renamed = write(AudioStoryMutation::rename(file, story, QStringLiteral("Vows")));
        QVERIFY(renamed);
        QVERIFY(renamed->payload.asSummary());
        QCOMPARE(renamed->payload.asSummary()->title, QStringLiteral("Vows"));
        QCOMPARE(renamed->revisionEvidence, MaterialRevisionEvidence::invalid());

        // The story delete reads the header alone.
        respond(204, {}, revisionHeader("8"));
        const auto deleted = write(AudioStoryMutation::deleteStory(file, story));
        QVERIFY(deleted);
        QCOMPARE(*deleted, (AudioStoryMutationResponse{AudioStoryMutationPayload::deletedStory(story),
                                                       MaterialRevisionEvidence::value(8)}));
        respond(204);
        QCOMPARE(write(AudioStoryMutation::deleteStory(file, story))->revisionEvidence,
                 MaterialRevisionEvidence::missing());
    }

    void refusedReplies_data()
    {
        QTest::addColumn<AudioStoryMutation>("mutation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const auto replace = AudioStoryMutation::replaceBeat(file, story, beatA, quote);
        const auto removal = AudioStoryMutation::deleteStory(file, story);
        const QByteArray detail = bytes(detailJSON());

        QTest::newRow("detail of another story")
            << replace << 200 << bytes(detailJSON(quote)) << QStringLiteral("invalidResponse");
        QTest::newRow("beat delete answered 204") << AudioStoryMutation::deleteBeat(file, story, beatA) << 204
                                                  << QByteArray() << QStringLiteral("httpStatus 204");
        QTest::newRow("story delete answered 200")
            << removal << 200 << detail << QStringLiteral("httpStatus 200");
        QTest::newRow("conflict") << replace << 409 << conflictBody(4) << QStringLiteral("conflict 4 9 t-9");
        QTest::newRow("story delete conflict")
            << removal << 409 << conflictBody(4) << QStringLiteral("conflict 4 9 t-9");
        QTest::newRow("conflict of another revision")
            << replace << 409 << conflictBody(3) << QStringLiteral("invalidResponse");
        QTest::newRow("409 without a conflict body")
            << replace << 409 << QByteArray("{}") << QStringLiteral("invalidResponse");
        QTest::newRow("401") << replace << 401 << QByteArray() << QStringLiteral("unauthorized");
        QTest::newRow("422") << replace << 422 << QByteArray("{}") << QStringLiteral("validation");
        QTest::newRow("undecodable body")
            << replace << 200 << QByteArray("{\"id\":1}") << QStringLiteral("decoding");
    }
    void refusedReplies()
    {
        QFETCH(AudioStoryMutation, mutation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        respond(status, body, {{"content-type", "application/json"}});
        const auto result = write(mutation);
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), expected);
    }

    void accessorsNameTheFileAndStoryOfEveryCase()
    {
        const QList<AudioStoryMutation> all{
            AudioStoryMutation::rename(file, story, QStringLiteral("t")),
            AudioStoryMutation::deleteStory(file, story),
            AudioStoryMutation::insertBeat(file, story, quote, 1),
            AudioStoryMutation::insertBeatFromSegment(file, story, quote, 1, false),
            AudioStoryMutation::replaceBeat(file, story, beatA, quote),
            AudioStoryMutation::deleteBeat(file, story, beatA),
            AudioStoryMutation::reorderBeats(file, story, {beatA}, {}),
        };
        for (const AudioStoryMutation &mutation : all) {
            QCOMPARE(mutation.fileID(), file);
            QCOMPARE(mutation.storyID(), story);
        }
        QVERIFY(AudioStoryMutation::deleteBeat(file, story, beatA) !=
                AudioStoryMutation::deleteBeat(file, story, beatB));
        QVERIFY(AudioStoryMutation::deleteBeat(file, story, beatA).value.index() !=
                AudioStoryMutation::replaceBeat(file, story, beatA, quote).value.index());
    }
};

TAVLIN_TEST(StoryWriteOperationsTest)

} // namespace story_write_operations_test

#include "StoryWriteOperationsTest.moc"
