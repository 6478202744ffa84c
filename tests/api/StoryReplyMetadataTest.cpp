/*
 * Feeds small JSON replies and hand-built values to the converters behind story details and
 * summaries. Most degradation cases go through the helper below, which decodes the generated
 * response type first and then converts it, so they cover both stages. The tables use a negative
 * number to mean that a part is expected to be absent. The remaining tests cover analysis
 * insights, the order of beats and the parsing of creation times.
 */
#include "content/AudioStoryDetail.h"
#include "content/AudioStoryQualityMetadata.h"
#include "content/AudioStorySummary.h"

#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

namespace story_reply_metadata_test {

using namespace tavlin;

namespace {

// The decoded value is taken without a check, so the JSON must be acceptable to the generated
// type. That type has to let mistyped members through, because the tests expect the conversion to
// drop them.
std::optional<AudioStoryDegradationMetadata> degradation(const QByteArray &json)
{
    return makeAudioStoryDegradationMetadata(
        coding::decodeJSON<GeneratedAPI::DegradationMetaResponse>(json).value());
}

// The pool health object with the given members changed or, where the change is null, left out.
QJsonObject pool(const QJsonObject &changes)
{
    // The unchanged object is a complete, valid one with a public share of 0.25, so a row needs to
    // name only what it spoils.
    QJsonObject object{{"reason", "thin_pool"},
                       {"usable_seconds", 30},
                       {"pool_report", QJsonObject{{"role_shares", QJsonObject{{"public", 0.25}}}}}};
    // Changes replace whole top-level members. A row that passes an empty pool_report therefore
    // loses the role shares too, as nothing is merged. Null removes the member, so this helper
    // cannot produce an explicit JSON null.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            object.remove(it.key());
        else
            object.insert(it.key(), it.value());
    }
    return object;
}

} // namespace

// The loose parts of story replies: what is kept, and what is dropped without failing.
class StoryReplyMetadataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void beatCounts_data()
    {
        // The value is raw JSON text and not a number, so the test controls the exact spelling,
        // such as 12 against 12.0, and large integers do not pass through a double on the way in.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected"); // -1: none
        QTest::newRow("whole") << QByteArray("12") << qint64(12);
        QTest::newRow("whole as a fraction") << QByteArray("12.0") << qint64(12);
        QTest::newRow("zero") << QByteArray("0") << qint64(0);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << qint64(9223372036854775807);
        // This is one more than the largest qint64. As doubles, this value and the one in the row
        // above are equal, so a conversion by way of double could not keep one and drop the other.
        QTest::newRow("2 to the 63") << QByteArray("9223372036854775808") << qint64(-1);
        QTest::newRow("fraction") << QByteArray("12.5") << qint64(-1);
        QTest::newRow("negative") << QByteArray("-1") << qint64(-1);
        QTest::newRow("text") << QByteArray("\"12\"") << qint64(-1);
        QTest::newRow("bool") << QByteArray("true") << qint64(-1);
    }
    void beatCounts()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        // The same text goes into both members, so each row checks that the two counts follow the
        // same rule.
        const auto meta = degradation("{\"target_beats_clamped_from\":" + value +
                                      ",\"target_beats_clamped_to\":" + value + "}");
        QVERIFY(meta);
        // Zero is a real count and stays; only a negative expectation turns into an absent one.
        const std::optional<qint64> count = expected < 0 ? std::nullopt : std::optional(expected);
        QCOMPARE(meta->targetBeatsClampedFrom, count);
        QCOMPARE(meta->targetBeatsClampedTo, count);
    }

    void presentEvenWhenNothingIsUsable()
    {
        // An empty object still gives metadata, with every member at its default. Only an absent
        // response gives none, as the std::nullopt check below shows.
        QCOMPARE(degradation("{}"), std::optional(AudioStoryDegradationMetadata{}));
        // The number 1 and the text "true" do not count as true, and a stage of white space alone
        // counts as missing.
        QCOMPARE(degradation("{\"triggered\":1,\"llm_truncated\":\"true\",\"starvation_stage\":\" \\n\"}"),
                 std::optional(AudioStoryDegradationMetadata{}));
        QVERIFY(!makeAudioStoryDegradationMetadata(std::nullopt));
        // Real booleans are kept, and the stage loses its surrounding white space.
        const auto meta =
            degradation("{\"triggered\":true,\"llm_truncated\":true,\"starvation_stage\":\" ranking\\n\"}");
        QVERIFY(meta && meta->triggered && meta->llmTruncated);
        QCOMPARE(meta->starvationStage, std::optional<QString>(QStringLiteral("ranking")));
    }

    void poolHealth_data()
    {
        QTest::addColumn<QJsonValue>("health");
        // A share of 0 differs from -1: the pool health is there, but its public share was missing
        // or unusable.
        QTest::addColumn<double>("share"); // -1: no pool health
        QTest::newRow("complete") << QJsonValue(pool({})) << 0.25;
        QTest::newRow("reason only spaces") << QJsonValue(pool({{"reason", "  \n"}})) << -1.0;
        QTest::newRow("reason not text") << QJsonValue(pool({{"reason", 3}})) << -1.0;
        QTest::newRow("no usable seconds")
            << QJsonValue(pool({{"usable_seconds", QJsonValue::Null}})) << -1.0;
        QTest::newRow("negative usable seconds") << QJsonValue(pool({{"usable_seconds", -1}})) << -1.0;
        QTest::newRow("no report") << QJsonValue(pool({{"pool_report", QJsonValue::Null}})) << -1.0;
        QTest::newRow("report not an object") << QJsonValue(pool({{"pool_report", "full"}})) << -1.0;
        // A report without role shares is enough to keep the pool health, whereas a missing report
        // drops it entirely.
        QTest::newRow("no role shares") << QJsonValue(pool({{"pool_report", QJsonObject{}}})) << 0.0;
        QTest::newRow("public share 1")
            << QJsonValue(pool({{"pool_report", QJsonObject{{"role_shares", QJsonObject{{"public", 1}}}}}}))
            << 1.0;
        // A share above 1 falls back to 0 and is not clamped to 1. The row before shows that 1
        // itself is still in range.
        QTest::newRow("public share 1.5")
            << QJsonValue(pool({{"pool_report", QJsonObject{{"role_shares", QJsonObject{{"public", 1.5}}}}}}))
            << 0.0;
        QTest::newRow("public share as text")
            << QJsonValue(
                   pool({{"pool_report", QJsonObject{{"role_shares", QJsonObject{{"public", "0.5"}}}}}}))
            << 0.0;
        // An array in place of the object drops the pool health, but the surrounding metadata must
        // survive.
        QTest::newRow("not an object") << QJsonValue(QJsonArray{}) << -1.0;
    }
    void poolHealth()
    {
        QFETCH(QJsonValue, health);
        QFETCH(double, share);
        const auto meta =
            degradation(QJsonDocument(QJsonObject{{"pool_health", health}}).toJson(QJsonDocument::Compact));
        QVERIFY(meta);
        if (share < 0) {
            QVERIFY(!meta->poolHealth);
            return;
        }
        // Rows that keep the pool health leave the reason and the 30 usable seconds alone, so only
        // the share varies here.
        QCOMPARE(meta->poolHealth,
                 std::optional(AudioStoryPoolHealthMetadata{QStringLiteral("thin_pool"), 30, share}));
    }

    void targetSeconds_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("available");
        QTest::addColumn<QString>("reason");
        // The flag is 1 only for the reason insufficient_material. Another reason keeps the
        // adjustment with the flag off.
        QTest::addColumn<int>("expected"); // -1: none; else whether limited by material
        QTest::newRow("limited by material") << 60.0 << 45.0 << "insufficient_material" << 1;
        QTest::newRow("another reason") << 60.0 << 45.0 << "policy" << 0;
        // An adjustment counts only when less is available than was requested, so 45 raised to 60
        // and 60 left at 60 are both dropped.
        QTest::newRow("raised") << 45.0 << 60.0 << "insufficient_material" << -1;
        QTest::newRow("equal") << 60.0 << 60.0 << "insufficient_material" << -1;
        QTest::newRow("negative available") << 60.0 << -1.0 << "insufficient_material" << -1;
    }
    void targetSeconds()
    {
        QFETCH(double, requested);
        QFETCH(double, available);
        QFETCH(QString, reason);
        QFETCH(int, expected);
        const QJsonObject clamped{{"requested", requested}, {"available", available}, {"reason", reason}};
        const auto meta = degradation(
            QJsonDocument(QJsonObject{{"target_seconds_clamped", clamped}}).toJson(QJsonDocument::Compact));
        // The metadata must be there even in rows whose adjustment is dropped.
        QVERIFY(meta);
        if (expected < 0)
            QVERIFY(!meta->targetSecondsClamped);
        else
            QCOMPARE(meta->targetSecondsClamped,
                     std::optional(AudioStoryTargetAdjustment{requested, available, expected == 1}));
    }

    // Summary and strengths are both required and must hold more than white space, while
    // suggestions may be empty, mistyped or missing without losing the rest.
    void insights()
    {
        using Map = QMap<QString, JSONValue>;
        QCOMPARE(
            makeAudioStoryAnalysisInsights(
                Map{{"summary", " Warm. "}, {"strengths", "Pace\n"}, {"suggestions", ""}}),
            std::optional(AudioStoryAnalysisInsights{QStringLiteral("Warm."), QStringLiteral("Pace"), {}}));
        // A number as suggestions gives the same result as empty text in the case above.
        QCOMPARE(
            makeAudioStoryAnalysisInsights(
                Map{{"summary", "Warm."}, {"strengths", "Pace"}, {"suggestions", 3}}),
            std::optional(AudioStoryAnalysisInsights{QStringLiteral("Warm."), QStringLiteral("Pace"), {}}));
        QCOMPARE(makeAudioStoryAnalysisInsights(
                     Map{{"summary", "Warm."}, {"strengths", "Pace"}, {"suggestions", " Cut the toast. "}}),
                 std::optional(AudioStoryAnalysisInsights{QStringLiteral("Warm."), QStringLiteral("Pace"),
                                                          QStringLiteral("Cut the toast.")}));
        QVERIFY(!makeAudioStoryAnalysisInsights(Map{{"summary", "Warm."}}));
        // A summary of white space alone is treated like a missing one, even with usable
        // strengths.
        QVERIFY(!makeAudioStoryAnalysisInsights(Map{{"summary", " \n"}, {"strengths", "Pace"}}));
        QVERIFY(!makeAudioStoryAnalysisInsights(std::nullopt));
    }

    // Beats are sorted by position, and equal positions are settled by id, which makes the order
    // independent of the order in the reply.
    void beatOrder()
    {
        const auto beat = [](int position, const char *id) {
            GeneratedAPI::StoryBeatResponse response;
            response.position = position;
            response.id = QUuid(QString::fromLatin1(id));
            return response;
        };
        // The two beats at position 1 arrive with f0 before 0a and must leave with 0a first. The
        // beats at 0 and 2 have ids starting with 00, so a sort by id alone would fail too.
        QList<GeneratedAPI::StoryBeatResponse> beats{
            beat(2, "00000000-0000-4000-8000-000000000001"), beat(1, "f0000000-0000-4000-8000-000000000000"),
            beat(0, "00000000-0000-4000-8000-000000000003"), beat(1, "0a000000-0000-4000-8000-000000000000")};
        sortStoryBeatResponses(beats);
        QList<QString> order;
        // QUuid::toString() begins with a brace, so the two characters after it are the first hex
        // digits of the id.
        for (const auto &response : beats)
            order.append(
                QStringLiteral("%1:%2").arg(response.position).arg(response.id.toString().mid(1, 2)));
        QCOMPARE(order, (QList<QString>{"0:00", "1:0a", "1:f0", "2:00"}));
    }

    void creationTimeWithOffsetAndMicroseconds()
    {
        // The offset is applied, so 12:34 at +02:00 becomes 10:34 UTC, and the microseconds 123456
        // are cut to 123 milliseconds.
        QCOMPARE(parseStoryCreationDate(u"2024-05-01T12:34:56.123456+02:00"),
                 QDateTime(QDate(2024, 5, 1), QTime(10, 34, 56, 123), QTimeZone::utc()));
        // The fraction is truncated, not rounded: rounding .999999 would carry the time over to
        // 12:34:57.
        QCOMPARE(parseStoryCreationDate(u"2024-05-01T12:34:56.999999Z"),
                 QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 999), QTimeZone::utc()));
    }
};

TAVLIN_TEST(StoryReplyMetadataTest)

} // namespace story_reply_metadata_test

#include "StoryReplyMetadataTest.moc"
