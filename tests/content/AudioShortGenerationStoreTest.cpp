#include "content/AudioShortGenerationStore.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavlin;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

JSONValue parsed(const QByteArray &json)
{
    std::expected<JSONValue, JSONError> value = JSONValue::fromJson(json);
    if (!value)
        qFatal("bad fixture: %s", json.constData());
    return *value;
}

QList<JSONValue> listOf(const QByteArray &json)
{
    const JSONValue value = parsed(json);
    const JSONValue::Array &array = *value.asArray();
    return QList<JSONValue>(array.begin(), array.end());
}

AudioShortGenerationOwner ownerOf(QList<JSONValue> candidates)
{
    AudioShortGenerationOwner owner;
    owner.sessionGeneration = 3;
    owner.projectID = QUuid(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"));
    owner.fileID = QUuid(QStringLiteral("ffffffff-0000-4000-8000-000000000003"));
    owner.candidates = std::move(candidates);
    return owner;
}

} // namespace

// The Short candidates read from the summary's loose list, and how the store takes up a moment.
class AudioShortGenerationStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void candidatesKeepTheirPositionInTheRawList()
    {
        const QList<AudioShortCandidate> decoded = AudioShortCandidate::candidates(listOf(
            R"([7, {"text": "   "}, {"text": "  word \n", "estimated_duration_seconds": 12.5}, "plain"])"));
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(decoded[0].id, qint64(2));
        QCOMPARE(decoded[0].text, QStringLiteral("word"));
        QCOMPARE(decoded[0].suggestedDuration, qint64(13));
        QCOMPARE(decoded[0].category, std::nullopt);
    }

    void suggestedDurationIsRoundedAndBounded_data()
    {
        QTest::addColumn<QByteArray>("duration");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("below the minimum") << QByteArray("9.4") << qint64(10);
        QTest::newRow("above the maximum") << QByteArray("60.5") << qint64(60);
        QTest::newRow("negative") << QByteArray("-3") << qint64(10);
        QTest::newRow("half rounds up") << QByteArray("35.5") << qint64(36);
        QTest::newRow("just under a half") << QByteArray("45.49") << qint64(45);
        QTest::newRow("huge") << QByteArray("1e300") << qint64(60);
        QTest::newRow("a string") << QByteArray("\"45\"") << qint64(30);
        QTest::newRow("a boolean") << QByteArray("true") << qint64(30);
        QTest::newRow("null") << QByteArray("null") << qint64(30);
    }
    void suggestedDurationIsRoundedAndBounded()
    {
        QFETCH(QByteArray, duration);
        QFETCH(qint64, seconds);
        const auto candidate = AudioShortCandidate::decode(
            0, parsed(R"({"text": "x", "estimated_duration_seconds": )" + duration + "}"));
        QVERIFY(candidate);
        QCOMPARE(candidate->suggestedDuration, seconds);
    }

    void optionalTextsAreTakenOnlyFromStrings_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("a number") << QByteArray("7") << std::optional<QString>();
        QTest::newRow("empty string") << QByteArray(R"("")") << std::optional(QString(""));
        QTest::newRow("untrimmed") << QByteArray(R"(" hook ")") << std::optional(QStringLiteral(" hook "));
    }
    void optionalTextsAreTakenOnlyFromStrings()
    {
        QFETCH(QByteArray, category);
        QFETCH(std::optional<QString>, expected);
        const QByteArray json = R"({"text": "x", "category": )" + category + R"(, "reason": )" + category +
                                R"(, "speaker": )" + category + "}";
        const auto candidate = AudioShortCandidate::decode(0, parsed(json));
        QVERIFY(candidate);
        QCOMPARE(candidate->category, expected);
        QCOMPARE(candidate->reason, expected);
        QCOMPARE(candidate->speaker, expected);
    }

    void selectKeepsOnlyAMomentItsOwnerOffers()
    {
        const AudioShortGenerationOwner owner =
            ownerOf(listOf(R"([{"text": "first"}, {"text": "second", "estimated_duration_seconds": 44}])"));
        const AudioShortCandidate second = AudioShortCandidate::candidates(owner.candidates)[1];
        AudioShortGenerationStore store;
        store.setDirection(QStringLiteral("warmer"));
        store.setExcludedSpeakers({QStringLiteral("Ann")});
        store.setDurationSeconds(25);
        const QUuid epoch = store.epoch();

        AudioShortCandidate changed = second;
        changed.suggestedDuration = 45;
        store.select({owner, changed, QStringLiteral("wedding"), {QStringLiteral("Ann")}});
        QVERIFY(!store.selection());
        QVERIFY(store.epoch() != epoch);
        QCOMPARE(store.state(), AudioShortGenerationStore::State{});
        QCOMPARE(store.durationSeconds(), qint64(25)); // a refused moment leaves the duration alone
        QVERIFY(store.direction().isEmpty());
        QVERIFY(store.excludedSpeakers().isEmpty());

        const AudioShortGenerationSelection selection{owner, second, QStringLiteral("wedding"), {}};
        store.select(selection);
        QCOMPARE(store.selection(), std::optional(selection));
        QCOMPARE(store.durationSeconds(), qint64(44));
        QCOMPARE(store.completedStoryID(), std::nullopt);
        QCOMPARE(store.receivedBeats(), qint64(0));
    }

    void resetForgetsTheMomentButKeepsTheDuration()
    {
        const AudioShortGenerationOwner owner =
            ownerOf(listOf(R"([{"text": "only", "estimated_duration_seconds": 50}])"));
        AudioShortGenerationStore store;
        store.select(
            {owner, AudioShortCandidate::candidates(owner.candidates)[0], QStringLiteral("event"), {}});
        store.setDirection(QStringLiteral("short"));
        QSignalSpy changed(&store, &AudioShortGenerationStore::changed);
        const QUuid epoch = store.epoch();

        store.reset();
        QVERIFY(!store.selection());
        QVERIFY(store.epoch() != epoch);
        QVERIFY(store.direction().isEmpty());
        QCOMPARE(store.durationSeconds(), qint64(50));
        QCOMPARE(changed.count(), 1);
    }
};

TAVLIN_TEST(AudioShortGenerationStoreTest)
#include "AudioShortGenerationStoreTest.moc"
