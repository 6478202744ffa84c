/*
 * Checks the story and quote calls: reading the story list, one story, its analysis and the
 * quotes, and two deletions guarded by a revision header. The JSON builders give sound records,
 * and a refusal test spoils one key at a time. The read helpers script a reply through respond and
 * wait for the matching call, so a test needs only a body. Deletions take their inputs from
 * deletionInputs instead. The reads also order, trim and validate what they decode: some odd
 * values are left out quietly, while others refuse the whole reply.
 */
#include "api/operations/StoryOperations.h"
#include "api/APIRequestFrame.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

namespace story_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

const QUuid project(QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"));
const QUuid file(QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
const QUuid otherFile(QStringLiteral("1b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
const QUuid story(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
const QString base =
    QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"
                   "/files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");

// Makes a UUID text whose first group is the lead character and n padded to seven digits, so
// idText(1, 'a') begins with "a0000001". The lead must be a hex digit and n at most 9999999, or
// the text is no longer a valid UUID.
QString idText(int n, char lead = '0')
{
    return QStringLiteral("%1%2-0000-4000-8000-000000000000")
        .arg(QChar::fromLatin1(lead))
        .arg(n, 7, 10, QChar(u'0'));
}

// The title keeps its outer spaces on purpose of no trimming: the tests expect " Vows " back
// unchanged.
QJsonObject storyJSON(const QString &id, const QString &createdAt = QStringLiteral("2026-01-01T10:00:00Z"))
{
    return {{"id", id},
            {"file_id", file.toString(QUuid::WithoutBraces)},
            {"mode", "emotional"},
            {"title", " Vows "},
            {"description", QJsonValue::Null},
            {"total_duration", 95.5},
            {"beats_count", 2},
            {"created_at", createdAt}};
}

QJsonObject beatJSON(const QString &id, int position)
{
    return {{"id", id},
            {"position", position},
            {"role", "opening"},
            {"quote_id", QJsonValue::Null},
            {"text", "We met in spring."},
            {"speaker", "Anna"},
            {"start_time", 1.0},
            {"end_time", 4.5},
            {"score", 0.8},
            {"reason", "strong opener"}};
}

// The beats are out of order: index 0 has position 5 and id 2, index 1 has position 1 and id 1.
// detailMapping and detailRefusals pick beats by these indices. beats_count from storyJSON is 2
// and must match the array length.
QJsonObject detailJSON()
{
    QJsonObject detail = storyJSON(story.toString(QUuid::WithoutBraces));
    detail.insert("beats", QJsonArray{beatJSON(idText(2), 5), beatJSON(idText(1), 1)});
    return detail;
}

// The default quote runs from 2.0 to 3.0, which the refusal rows rely on. The spaces around the
// speaker are removed on reading, while those around the text are kept.
QJsonObject quoteJSON(const QString &id, int rank, bool pinned)
{
    return {{"id", id},
            {"file_id", file.toString(QUuid::WithoutBraces)},
            {"text", " Always you. "},
            {"speaker", "  Anna  "},
            {"spoken_by", QJsonValue::Null},
            {"words_by", QJsonValue::Null},
            {"quoted_author", QJsonValue::Null},
            {"read_aloud", false},
            {"start_time", 2.0},
            {"end_time", 3.0},
            {"score", 0.5},
            {"score_breakdown", QJsonValue::Null},
            {"explanation", QJsonValue::Null},
            {"rank", rank},
            {"pinned", pinned},
            {"excluded", false},
            {"created_at", "2026-01-01T10:00:00Z"}};
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray bytes(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A conflict is reported without its revisions, so the tables tell only the kind of failure apart.
QString describe(const APICallError &error)
{
    if (const APIError *api = error.apiError()) {
        if (api->kind == APIError::Kind::httpStatus)
            return QStringLiteral("httpStatus(%1)").arg(api->statusCode);
        return QStringLiteral("api(%1)").arg(int(api->kind));
    }
    if (error.get<MaterialRevisionConflictError>())
        return QStringLiteral("conflict");
    return QStringLiteral("other");
}

QString invalid()
{
    return describe(APIError::invalidResponse);
}

// The expected revision is 4, the same as in the header that deletionInputs sends.
QByteArray conflictBody()
{
    return "{\"code\":\"material_revision_conflict\",\"detail\":{\"code\":\"material_revision_conflict\","
           "\"expected_revision\":4,\"current_revision\":6,\"reload_required\":true},\"trace_id\":\"t-1\"}";
}

// Gives the inputs for deleting the story while expecting revision 4. Tests for other calls start
// from these too and then swap or remove path parameters.
RequestFunctionInputs deletionInputs()
{
    RequestFunctionInputs inputs;
    inputs.token = QStringLiteral("secret");
    inputs.pathParameters = {{QStringLiteral("project_id"), pathUUID(project)},
                             {QStringLiteral("file_id"), pathUUID(file)},
                             {QStringLiteral("story_id"), pathUUID(story)}};
    inputs.extraHeaders = {{QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("4")}};
    return inputs;
}

} // namespace

class StoryOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    APIClient client_;

    // Each call answers with its own reply only.
    void respond(int status, QByteArray body = {}, HTTPHeaderFields headers = {})
    {
        // Only the replies are cleared. The requests pile up over the calls, so a test can count
        // them and check them by index.
        transport_->outcomes.clear();
        transport_->reply(status, std::move(body), std::move(headers));
    }

    APICallOutcome<QList<AudioStorySummary>> readStories(QByteArray body)
    {
        respond(200, std::move(body));
        return QCoro::waitFor(stories(client_, project, file, QStringLiteral("secret"), {}));
    }

    APICallOutcome<AudioStoryDetail> readDetail(const QJsonObject &body)
    {
        respond(200, bytes(body));
        return QCoro::waitFor(storyDetail(client_, project, file, story, QStringLiteral("secret"), {}));
    }

    APICallOutcome<AudioStoryAnalysisResult> analyse(QByteArray body)
    {
        respond(200, std::move(body));
        return QCoro::waitFor(storyAnalysis(client_, project, file, story, QStringLiteral("secret"), {}));
    }

    APICallOutcome<QList<AudioQuote>> readQuotes(const QJsonArray &body)
    {
        respond(200, bytes(body));
        return QCoro::waitFor(fetchAudioQuotes(client_, project, file, QStringLiteral("secret"), {}));
    }

private slots:
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    // Runs the four reads in the order of the urls and methods lists below, which are matched to
    // the requests by index.
    void readsSendTheirRequests()
    {
        QVERIFY(readStories("[]"));
        QVERIFY(readDetail(detailJSON()));
        QVERIFY(analyse("{\"status\":\"unavailable\"}"));
        // Only the analysis is read with a limit.
        QCOMPARE(transport_->lastLimit, qint64(262'144));
        QVERIFY(!transport_->lastUnbounded);
        const auto noQuotes = readQuotes({});
        QVERIFY(noQuotes && noQuotes->isEmpty());
        QVERIFY(transport_->lastUnbounded);
        QCOMPARE(transport_->requests.size(), 4);
        const QStringList urls{base + "/stories", base + "/stories/3f2504e0-4f89-11d3-9a0c-0305e82c3301",
                               base + "/stories/3f2504e0-4f89-11d3-9a0c-0305e82c3301/analyze",
                               base + "/quotes"};
        const QList<QByteArray> methods{"GET", "GET", "POST", "GET"};
        // None of the four requests has a body or a Content-Type, not even the POST. None sends
        // the revision header either, since reads are not guarded by it.
        for (int i = 0; i < 4; ++i) {
            const HTTPRequest &request = transport_->requests[i];
            QCOMPARE(request.url.toString(QUrl::FullyEncoded), urls[i]);
            QCOMPARE(request.method, methods[i]);
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer secret"));
            QVERIFY(!request.header("Content-Type"));
            QVERIFY(!request.header("X-Expected-Material-Revision"));
            QVERIFY(request.body.isEmpty());
        }
    }

    // An empty token and an absent one both count as unauthorized. The base URL is removed after
    // those checks, since the client cannot send without it.
    void refusedBeforeSending()
    {
        const auto noToken = QCoro::waitFor(stories(client_, project, file, QString(), {}));
        QCOMPARE(noToken.error(), APICallError(APIError::unauthorized));
        const auto absentToken = QCoro::waitFor(fetchAudioQuotes(client_, project, file, std::nullopt, {}));
        QCOMPARE(absentToken.error(), APICallError(APIError::unauthorized));
        client_.baseURL.reset();
        const auto noBase =
            QCoro::waitFor(storyAnalysis(client_, project, file, story, QStringLiteral("t"), {}));
        QCOMPARE(noBase.error(), APICallError(APIError::contractUnavailable));
        QVERIFY(transport_->requests.isEmpty());
    }

    // Stories come newest first, and equal times are ordered by ascending id. The expected column
    // lists positions in the input, so {1, 2, 0} means that the second record comes out first and
    // the first one last.
    void storyListOrder_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QList<int>>("expected"); // indices into ids
        QTest::newRow("empty") << QStringList() << QStringList() << QList<int>();
        QTest::newRow("one") << QStringList{idText(1)} << QStringList{"2026-01-01T10:00:00Z"}
                             << QList<int>{0};
        QTest::newRow("newest first")
            << QStringList{idText(1), idText(2), idText(3)}
            << QStringList{"2026-01-01T10:00:00Z", "2026-01-01T12:00:00Z", "2026-01-01T11:00:00Z"}
            << QList<int>{1, 2, 0};
        // The ids begin with a, 9 and 0. In ascending order that gives 0, 9, a, which is the input
        // reversed.
        QTest::newRow("equal times by upper-case id")
            << QStringList{idText(1, 'a'), idText(1, '9'), idText(1, '0')}
            << QStringList{"2026-01-01T10:00:00Z", "2026-01-01T10:00:00Z", "2026-01-01T10:00:00Z"}
            << QList<int>{2, 1, 0};
        // 12:00 at +02:00 is 10:00 UTC, so the two times tie and the lower id goes first.
        // Comparing the texts would put the first record on top.
        QTest::newRow("same instant in another zone ties")
            << QStringList{idText(2), idText(1)}
            << QStringList{"2026-01-01T12:00:00+02:00", "2026-01-01T10:00:00Z"} << QList<int>{1, 0};
        // A time that cannot be read does not refuse the list; the story sorts as the oldest. The
        // quarter second puts the second record ahead of the third.
        QTest::newRow("unreadable time last")
            << QStringList{idText(1), idText(2), idText(3)}
            << QStringList{"yesterday", "2026-01-01T10:00:00.250Z", "2026-01-01T10:00:00Z"}
            << QList<int>{1, 2, 0};
    }
    void storyListOrder()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, times);
        QFETCH(QList<int>, expected);
        QJsonArray list;
        for (qsizetype i = 0; i < ids.size(); ++i)
            list.append(storyJSON(ids[i], times[i]));
        const auto result = readStories(bytes(list));
        QVERIFY(result);
        QList<QUuid> got;
        for (const auto &summary : *result)
            got.append(summary.id);
        QList<QUuid> want;
        for (int index : expected)
            want.append(QUuid(ids[index]));
        QCOMPARE(got, want);
    }

    // Each row spoils the second of two records. The first one is sound, so the test shows that a
    // single bad record refuses the whole list.
    void storyListRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("other file") << "file_id" << QJsonValue(otherFile.toString(QUuid::WithoutBraces));
        QTest::newRow("blank title") << "title" << QJsonValue(" \n\t");
        QTest::newRow("blank mode") << "mode" << QJsonValue("  ");
        QTest::newRow("negative duration") << "total_duration" << QJsonValue(-1);
        // The number is finite but too large, so a check for NaN and infinity alone would not
        // catch it.
        QTest::newRow("duration too long") << "total_duration" << QJsonValue(9223372036854776.0);
        QTest::newRow("negative beat count") << "beats_count" << QJsonValue(-1);
        // The first record in the test already has this id; the second normally has id 2.
        QTest::newRow("repeated id") << "id" << QJsonValue(idText(1));
    }
    void storyListRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject broken = storyJSON(idText(2));
        broken.insert(key, value);
        const auto result = readStories(bytes(QJsonArray{storyJSON(idText(1)), broken}));
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), invalid());
    }

    // Follows one full record through the mapping. Text facts are trimmed, the title is not, and
    // optional facts that do not fit are left out without refusing the record.
    void summaryMapping()
    {
        QJsonObject record = storyJSON(idText(1), QStringLiteral("2024-05-01T12:34:56.123456+02:00"));
        // Minus zero is accepted as 0, unlike the negative duration in storyListRefusals.
        record.insert("total_duration", -0.0);
        record.insert("short_category", "  teaser ");
        record.insert("is_short", true);
        record.insert("is_stale", true);
        record.insert("quality_meta", QJsonObject{{"threshold_breached", true}});
        record.insert("generator_meta", QJsonObject{{"provider", "  cloud "}, {"generator", "beat_v2"}});
        record.insert("analysis_insights", QJsonObject{{"summary", " Warm. "}, {"strengths", "Pace"}});
        record.insert("target_raised_for_plan", QJsonObject{{"from", 90}, {"to", 120}});
        // Three of these facts do not come through. 12.5 is not a whole number of beats, while
        // 12.0 is read as 12; the starvation stage is blank; and the 1.5 under role_shares leaves
        // the last member of the pool health at 0.
        record.insert(
            "degradation_meta",
            QJsonObject{
                {"triggered", true},
                {"target_beats_clamped_from", 12.0},
                {"target_beats_clamped_to", 12.5},
                {"starvation_stage", "  "},
                {"target_seconds_clamped",
                 QJsonObject{{"requested", 60}, {"available", 45}, {"reason", "insufficient_material"}}},
                {"pool_health",
                 QJsonObject{{"reason", " critical_pool_health "},
                             {"usable_seconds", 30},
                             {"pool_report", QJsonObject{{"role_shares", QJsonObject{{"public", 1.5}}}}}}}});
        const auto result = readStories(bytes(QJsonArray{record}));
        QVERIFY(result);
        const AudioStorySummary &summary = result->front();
        QCOMPARE(summary.title, QStringLiteral(" Vows "));
        QCOMPARE(summary.totalDuration, 0.0);
        QCOMPARE(summary.beatsCount, 2);
        QVERIFY(summary.isStale && summary.isShort);
        QCOMPARE(summary.shortCategory, std::optional<QString>(QStringLiteral("teaser")));
        // 12:34 at +02:00 becomes 10:34 in UTC, and .123456 is cut to 123 ms.
        QCOMPARE(summary.createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 34, 56, 123), QTimeZone::utc()));

        // The expected value starts from the defaults and sets only what must be read. Comparing
        // the whole structure therefore also proves that the dropped facts stayed unset.
        AudioStoryQualityMetadata quality;
        quality.thresholdBreached = true;
        quality.generatorProvider = QStringLiteral("cloud");
        quality.generator = QStringLiteral("beat_v2");
        quality.analysisInsights =
            AudioStoryAnalysisInsights{QStringLiteral("Warm."), QStringLiteral("Pace"), {}};
        // The last member is false for the raised plan target and true below, where the reason is
        // insufficient_material.
        quality.targetRaisedForPlan = AudioStoryTargetAdjustment{90, 120, false};
        AudioStoryDegradationMetadata degradation;
        degradation.triggered = true;
        degradation.targetBeatsClampedFrom = 12;
        degradation.targetSecondsClamped = AudioStoryTargetAdjustment{60, 45, true};
        degradation.poolHealth = AudioStoryPoolHealthMetadata{QStringLiteral("critical_pool_health"), 30, 0};
        quality.degradation = degradation;
        QCOMPARE(summary.quality, quality);
    }

    // Each row adds one fact that does not fit its rules. Such a fact is dropped and the story is
    // still read, so the quality must equal a default one.
    void qualityFactsLeftOut_data()
    {
        QTest::addColumn<QJsonObject>("patch");
        // The generator name is strict: upper case, hyphens and 65 characters are each refused,
        // while "beat_v2" in summaryMapping passes.
        QTest::newRow("upper-case generator")
            << QJsonObject{{"generator_meta", QJsonObject{{"generator", "Beat"}}}};
        QTest::newRow("hyphen in generator")
            << QJsonObject{{"generator_meta", QJsonObject{{"generator", "a-b"}}}};
        QTest::newRow("65-byte generator")
            << QJsonObject{{"generator_meta", QJsonObject{{"generator", QString(65, u'a')}}}};
        QTest::newRow("blank provider") << QJsonObject{{"generator_meta", QJsonObject{{"provider", "  "}}}};
        QTest::newRow("threshold as text")
            << QJsonObject{{"quality_meta", QJsonObject{{"threshold_breached", "true"}}}};
        // Only a raise is kept. 120 to 90 is dropped, whereas summaryMapping reads 90 to 120.
        QTest::newRow("lowered plan target")
            << QJsonObject{{"target_raised_for_plan", QJsonObject{{"from", 120}, {"to", 90}}}};
        // The summary alone is not enough; without strengths the insights are left out as a whole.
        QTest::newRow("insights without strengths")
            << QJsonObject{{"analysis_insights", QJsonObject{{"summary", "Warm"}}}};
    }
    void qualityFactsLeftOut()
    {
        QFETCH(QJsonObject, patch);
        QJsonObject record = storyJSON(idText(1));
        for (auto it = patch.begin(); it != patch.end(); ++it)
            record.insert(it.key(), it.value());
        const auto result = readStories(bytes(QJsonArray{record}));
        QVERIFY(result);
        QCOMPARE(result->front().quality, AudioStoryQualityMetadata());
    }

    // Unreadable texts give storyDistantPast rather than an invalid date, and that value is what
    // puts such stories at the end of the list.
    void creationDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // Despite its name this is 12:34:56 UTC.
        const QDateTime noon(QDate(2024, 5, 1), QTime(12, 34, 56), QTimeZone::utc());
        QTest::newRow("milliseconds") << "2024-05-01T12:34:56.789Z" << noon.addMSecs(789);
        QTest::newRow("no fraction") << "2024-05-01T12:34:56Z" << noon;
        // The fraction is cut and not rounded: .123999 gives 123 ms, not 124.
        QTest::newRow("microseconds cut") << "2024-05-01T12:34:56.123999Z" << noon.addMSecs(123);
        // The digits count from the left, so .5 is 500 ms and not 5 ms.
        QTest::newRow("one digit padded") << "2024-05-01T12:34:56.5Z" << noon.addMSecs(500);
        QTest::newRow("negative offset") << "2024-05-01T10:34:56-02:00" << noon;
        // A dot needs at least one digit after it.
        QTest::newRow("dot before zone") << "2024-05-01T12:34:56.Z" << storyDistantPast();
        QTest::newRow("fraction without zone") << "2024-05-01T12:34:56.123" << storyDistantPast();
        // A time without a zone is not assumed to be UTC or local; it counts as unreadable.
        QTest::newRow("no zone") << "2024-05-01T12:34:56" << storyDistantPast();
        QTest::newRow("invalid day") << "2024-02-30T12:34:56Z" << storyDistantPast();
        QTest::newRow("empty") << "" << storyDistantPast();
    }
    void creationDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(parseStoryCreationDate(text), expected);
    }

    void detailMapping()
    {
        QJsonObject record = detailJSON();
        QJsonArray beats = record["beats"].toArray();
        // Index 1 is the beat at position 1, which must come out first. It gets the odd values,
        // and the other beat gets the good ones.
        QJsonObject first = beats[1].toObject();
        first.insert("reason", QJsonObject{{"code", 1}});
        // The default end is 4.5, so this beat has no length. That is accepted.
        first.insert("start_time", 4.5);
        first.insert(
            "flags",
            QJsonObject{{"asr_confidence", "0.9"}, {"speaker_confidence", 0.75}, {"timing_approx", 1}});
        QJsonObject second = beats[0].toObject();
        second.insert("flags", QJsonObject{{"timing_approx", true}});
        second.insert("story_context", "ceremony");
        // Position 5 is again placed before position 1, so the order checked below can come only
        // from sorting.
        record.insert("beats", QJsonArray{second, first});
        const auto result = readDetail(record);
        QVERIFY(result);
        QCOMPARE(result->beats.size(), 2);
        const AudioStoryBeat &one = result->beats[0];
        QCOMPARE(one.position, 1);
        // A reason that is an object and not text is dropped, and the beat is kept.
        QVERIFY(!one.reason);
        QCOMPARE(one.startTime, one.endTime);
        // The confidence was sent as the text "0.9", so it is not taken as a number.
        QVERIFY(!one.metadata.asrConfidence);
        QCOMPARE(one.metadata.diarizerConfidence, std::optional<double>(0.75));
        // The flag must be a JSON true; the number 1 does not count.
        QVERIFY(!one.metadata.timingApproximate);
        const AudioStoryBeat &five = result->beats[1];
        QCOMPARE(five.position, 5);
        QCOMPARE(five.reason, std::optional<QString>(QStringLiteral("strong opener")));
        QCOMPARE(five.speaker, std::optional<QString>(QStringLiteral("Anna")));
        QVERIFY(five.metadata.timingApproximate);
        QCOMPARE(five.metadata.storyContext, std::optional<QString>(QStringLiteral("ceremony")));
        QCOMPARE(result->id, story);
        QCOMPARE(result->title, QStringLiteral(" Vows "));
    }

    // The beat column names the index in the detailJSON array to change, where index 0 is position
    // 5. A single fault in the story or in one beat refuses the whole reply.
    void detailRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("beat"); // -1: the version itself
        QTest::newRow("another story") << "id" << QJsonValue(idText(9)) << -1;
        QTest::newRow("another file")
            << "file_id" << QJsonValue(otherFile.toString(QUuid::WithoutBraces)) << -1;
        QTest::newRow("blank title") << "title" << QJsonValue(" ") << -1;
        QTest::newRow("infinite-like duration") << "total_duration" << QJsonValue(1e300) << -1;
        // The record holds two beats, so a count of 3 contradicts it.
        QTest::newRow("beat count differs") << "beats_count" << QJsonValue(3) << -1;
        // The other beat, at index 0, already has position 5; the next row repeats its id in the
        // same way.
        QTest::newRow("repeated position") << "position" << QJsonValue(5) << 1;
        QTest::newRow("repeated id") << "id" << QJsonValue(idText(2)) << 1;
        QTest::newRow("negative position") << "position" << QJsonValue(-1) << 1;
        QTest::newRow("blank role") << "role" << QJsonValue("\n") << 0;
        QTest::newRow("blank text") << "text" << QJsonValue(" ") << 0;
        QTest::newRow("negative start") << "start_time" << QJsonValue(-0.5) << 0;
        // The beat ends at 4.5, so 4.6 is just past it. A start equal to the end would be
        // accepted.
        QTest::newRow("start after end") << "start_time" << QJsonValue(4.6) << 0;
        QTest::newRow("end too late") << "end_time" << QJsonValue(9223372036854776.0) << 0;
    }
    void detailRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(int, beat);
        QJsonObject record = detailJSON();
        if (beat < 0) {
            record.insert(key, value);
        } else {
            QJsonArray beats = record["beats"].toArray();
            QJsonObject changed = beats[beat].toObject();
            changed.insert(key, value);
            // The JSON getters return copies, so the changed beat has to go back into the array
            // and the array back into the record. Without both steps the reply would stay sound.
            beats[beat] = changed;
            record.insert("beats", beats);
        }
        const auto result = readDetail(record);
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), invalid());
    }

    // Results are written as one line of text so that three kinds and the errors fit in one
    // column. A dash stands for suggestions that are not there.
    void analysisResults_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>(
            "expected"); // ready:summary|strengths|suggestions, unknown:status, unavailable
        // Blank suggestions count as none, while a blank summary, as in a later row, refuses the
        // reply.
        QTest::newRow("ready, trimmed")
            << QByteArray(
                   "{\"status\":\"ready\",\"insights\":{\"summary\":\"  Warm  \",\"strengths\":\" Pace\","
                   "\"suggestions\":\"   \"}}")
            << "ready:Warm|Pace|-";
        // The status is trimmed before it is compared, so " ready " is still ready. Case does
        // matter, as "Ready" shows.
        QTest::newRow("ready with suggestions")
            << QByteArray("{\"status\":\" ready \",\"insights\":{\"summary\":\"A\",\"strengths\":\"B\","
                          "\"suggestions\":\" Cut \"}}")
            << "ready:A|B|Cut";
        QTest::newRow("ready without insights") << QByteArray("{\"status\":\"ready\"}") << invalid();
        QTest::newRow("ready, empty insights")
            << QByteArray("{\"status\":\"ready\",\"insights\":{}}") << invalid();
        QTest::newRow("ready, blank summary")
            << QByteArray("{\"status\":\"ready\",\"insights\":{\"summary\":\" \",\"strengths\":\"B\"}}")
            << invalid();
        QTest::newRow("unavailable") << QByteArray("{\"status\":\"unavailable\"}") << "unavailable";
        // An unavailable analysis may not carry insights, even empty ones. An unknown status is
        // not held to this and keeps its word, as "locked" shows.
        QTest::newRow("unavailable with insights")
            << QByteArray("{\"status\":\"unavailable\",\"insights\":{}}") << invalid();
        QTest::newRow("other word") << QByteArray("{\"status\":\"locked\",\"insights\":{\"x\":1}}")
                                    << "unknown:locked";
        QTest::newRow("capital R") << QByteArray("{\"status\":\"Ready\"}") << "unknown:Ready";
        // A status that is empty or holds more than a plain word is replaced by "unknown", so its
        // text does not reach the caller.
        QTest::newRow("empty status") << QByteArray("{\"status\":\"\"}") << "unknown:unknown";
        QTest::newRow("unsafe status")
            << QByteArray("{\"status\":\"see https://x.test\"}") << "unknown:unknown";
        QTest::newRow("undecodable") << QByteArray("{\"insights\":{}}") << describe(APIError::decoding);
    }
    void analysisResults()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const auto result = analyse(body);
        QString got;
        if (!result) {
            got = describe(result.error());
        } else if (result->kind == AudioStoryAnalysisResult::Kind::ready) {
            // The three texts are filled in by one arg call, so a percent sign in one of them is
            // not read as a marker for the next.
            got = QStringLiteral("ready:%1|%2|%3")
                      .arg(result->insights.summary, result->insights.strengths,
                           result->insights.suggestions.value_or(QStringLiteral("-")));
        } else if (result->kind == AudioStoryAnalysisResult::Kind::unknown) {
            got = QStringLiteral("unknown:") + result->status;
        } else {
            got = QStringLiteral("unavailable");
        }
        QCOMPARE(got, expected);
    }

    // The limit of 262144 bytes is inclusive: one byte more is refused, the exact size is read.
    void analysisReplyIsLimited()
    {
        QByteArray body = "{\"status\":\"unavailable\"}";
        // The JSON is 24 bytes long, so 262121 spaces are added. Space after the object is valid
        // JSON, which leaves the size as the only thing wrong.
        body.append(QByteArray(262'145 - body.size(), ' '));
        const auto result = analyse(body);
        QCOMPARE(result.error(), APICallError(APIError::invalidResponse));
        // analyse took its own copy, so the body here is still whole and loses one space to reach
        // the limit exactly.
        body.chop(1);
        QVERIFY(analyse(body));
    }

    void quotesOrderAndMapping()
    {
        // Pinned quotes go first whatever their rank, so rank 3 leads. The rest follow by rising
        // rank, and the two with rank 1 are ordered by id, a before b.
        const auto result =
            readQuotes(QJsonArray{quoteJSON(idText(1, 'b'), 1, false), quoteJSON(idText(1, 'a'), 1, false),
                                  quoteJSON(idText(2), 2, false), quoteJSON(idText(3), 3, true)});
        QVERIFY(result);
        QList<QUuid> got;
        for (const auto &quote : *result)
            got.append(quote.id);
        QCOMPARE(got, (QList<QUuid>{QUuid(idText(3)), QUuid(idText(1, 'a')), QUuid(idText(1, 'b')),
                                    QUuid(idText(2))}));
        const AudioQuote &first = result->front();
        QCOMPARE(first.text, QStringLiteral(" Always you. "));
        QCOMPARE(first.speaker, std::optional<QString>(QStringLiteral("Anna")));
        QCOMPARE(first.fileID, file);
        QVERIFY(first.pinned);
        QCOMPARE(first.rank, 3);

        // These are values at the edge that must pass: rank 0, an end equal to the start, and a
        // blank speaker, which is read as no speaker.
        QJsonObject quiet = quoteJSON(idText(1), 0, false);
        quiet.insert("speaker", " \n ");
        quiet.insert("end_time", 2.0);
        const auto blankSpeaker = readQuotes(QJsonArray{quiet});
        QVERIFY(blankSpeaker);
        QVERIFY(!blankSpeaker->front().speaker);
    }

    // As with the story list, the spoiled quote is the second of two and refuses the whole list.
    void quoteRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("repeated id") << "id" << QJsonValue(idText(1));
        QTest::newRow("other file") << "file_id" << QJsonValue(otherFile.toString(QUuid::WithoutBraces));
        QTest::newRow("negative rank") << "rank" << QJsonValue(-1);
        QTest::newRow("negative start") << "start_time" << QJsonValue(-1);
        // The default quote starts at 2.0, so an end of 1.5 lies before it.
        QTest::newRow("end before start") << "end_time" << QJsonValue(1.5);
        QTest::newRow("blank text") << "text" << QJsonValue(" \n ");
        // An excluded quote is not filtered out of the list; it makes the reply invalid.
        QTest::newRow("excluded") << "excluded" << QJsonValue(true);
    }
    void quoteRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject broken = quoteJSON(idText(2), 2, false);
        broken.insert(key, value);
        const auto result = readQuotes(QJsonArray{quoteJSON(idText(1), 1, false), broken});
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), invalid());
    }

    // Covers both deletions, each of which succeeds with a 204. The reply headers are handed on,
    // so the caller can read the new revision.
    void deletionsSendTheGuard()
    {
        transport_->reply(204, {}, {{"x-material-revision", "5"}});
        auto deleted = QCoro::waitFor(deleteStoryRequest(client_, deletionInputs(), {}));
        QVERIFY(deleted);
        QCOMPARE(deleted->responseHeaders,
                 (QMap<QString, QString>{{QStringLiteral("x-material-revision"), QStringLiteral("5")}}));
        // This refers to an element of the transport's list, so its checks come before the next
        // request, which may move the elements.
        const HTTPRequest &request = transport_->requests.back();
        QCOMPARE(request.method, QByteArray("DELETE"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 base + "/stories/3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        // Deletions send no Accept by default; the second one below sends the value it was given.
        QVERIFY(!request.header("Accept"));
        QVERIFY(!request.header("Content-Type"));
        QCOMPARE(request.header("X-Expected-Material-Revision"), QByteArray("4"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer secret"));

        RequestFunctionInputs override = deletionInputs();
        // The override is addressed by segment_id in place of story_id. It reuses the same UUID,
        // which is why the two paths end alike.
        override.pathParameters.remove(QStringLiteral("story_id"));
        override.pathParameters.insert(QStringLiteral("segment_id"), pathUUID(story));
        override.accept = QStringLiteral("application/json");
        // The earlier reply with its revision header is replaced by a bare 204, hence the empty
        // headers below.
        respond(204);
        auto cleared = QCoro::waitFor(deleteIncludeOverride(client_, override, {}));
        QVERIFY(cleared);
        QVERIFY(cleared->responseHeaders.isEmpty());
        QCOMPARE(transport_->requests.back().url.toString(QUrl::FullyEncoded),
                 base + "/include-overrides/3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        QCOMPARE(transport_->requests.back().header("Accept"), QByteArray("application/json"));
    }

    void deletionReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A 204 must not have content, so a body makes the reply invalid even though the status is
        // the expected one.
        QTest::newRow("204 with a body") << 204 << QByteArray() << QByteArray("{}") << invalid();
        // The parameter after application/json does not matter. The same body sent as text/plain
        // is not read as a conflict and gives invalidResponse.
        QTest::newRow("409 conflict")
            << 409 << QByteArray("application/json; charset=utf-8") << conflictBody() << "conflict";
        QTest::newRow("409 as text") << 409 << QByteArray("text/plain") << conflictBody() << invalid();
        QTest::newRow("409 empty") << 409 << QByteArray("application/json") << QByteArray() << invalid();
        QTest::newRow("422") << 422 << QByteArray() << QByteArray() << describe(APIError::validation);
        // Only a 204 completes a deletion; a 200 ends as a status error.
        QTest::newRow("200") << 200 << QByteArray() << QByteArray() << "httpStatus(200)";
    }
    void deletionReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        HTTPHeaderFields headers;
        if (!contentType.isEmpty())
            headers.append({"content-type", contentType});
        transport_->reply(status, body, headers);
        const auto result = QCoro::waitFor(deleteStoryRequest(client_, deletionInputs(), {}));
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), expected);
    }

    // The body would describe a conflict, but this read sent no expected revision, so the 409
    // stays a plain status error.
    void unguardedReadsMapA409Plainly()
    {
        transport_->reply(409, conflictBody(), {{"content-type", "application/json"}});
        const auto result =
            QCoro::waitFor(storyDetail(client_, project, file, story, QStringLiteral("t"), {}));
        QCOMPARE(describe(result.error()), QStringLiteral("httpStatus(409)"));
    }

    void headersOutsideTheAllowedSetSendNothing()
    {
        RequestFunctionInputs wrongHeader = deletionInputs();
        // The guard header is still there and correct; one extra name is enough to refuse the
        // request.
        wrongHeader.extraHeaders.append({QStringLiteral("X-Other"), QStringLiteral("1")});
        QCOMPARE(QCoro::waitFor(deleteStoryRequest(client_, wrongHeader, {})).error(),
                 APICallError(APIError::validation));

        RequestFunctionInputs badValue = deletionInputs();
        // The header name is allowed here, but its value contains a line break, which is refused.
        badValue.extraHeaders = {
            {QStringLiteral("X-Expected-Material-Revision"), QStringLiteral("4\r\nX: y")}};
        QCOMPARE(QCoro::waitFor(deleteStoryRequest(client_, badValue, {})).error(),
                 APICallError(APIError::validation));

        // Without story_id the path parameters fit the quotes call. What remains is the revision
        // header, which a deletion accepts and this read does not.
        RequestFunctionInputs quotes = deletionInputs();
        quotes.pathParameters.remove(QStringLiteral("story_id"));
        QCOMPARE(QCoro::waitFor(getQuotes(client_, quotes, {})).error(), APICallError(APIError::validation));
        QVERIFY(transport_->requests.isEmpty());
    }
};

TAVLIN_TEST(StoryOperationsTest)

} // namespace story_operations_test

#include "StoryOperationsTest.moc"
