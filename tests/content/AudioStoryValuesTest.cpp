/*
 * Checks the equality of the story value types: summaries, details, analysis and refresh states,
 * and mutation payloads. Two helpers build the same value afresh at each call, so a test changes
 * one field of a copy and compares it with an untouched one. Types with several cases must also
 * differ by case, even when they carry the same story.
 */
#include "content/AudioStoryAnalysisState.h"
#include "content/AudioStoryCompletionRefreshState.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStoryMutationPayload.h"
#include "content/AudioStorySummary.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace audio_story_values_test {

using namespace tavlin;

namespace {

const QUuid story(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));

// createdAt is a fixed point and not the current time; otherwise two calls could differ and the
// equality checks would fail by chance.
AudioStorySummary summary()
{
    AudioStorySummary value;
    value.id = story;
    value.fileID = QUuid(QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
    value.title = QStringLiteral("Vows");
    value.mode = QStringLiteral("emotional");
    value.totalDuration = 12;
    value.createdAt = storyDistantPast();
    value.quality.generator = QStringLiteral("beat_v2");
    return value;
}

AudioStoryDetail detail()
{
    AudioStoryDetail value;
    value.id = story;
    value.title = QStringLiteral("Vows");
    value.mode = QStringLiteral("emotional");
    AudioStoryBeat beat;
    beat.id = QUuid(QStringLiteral("a0000000-0000-4000-8000-000000000001"));
    beat.role = QStringLiteral("opening");
    beat.text = QStringLiteral("We met in spring.");
    // The second beat is a copy of the first with only its id and position changed.
    value.beats = {beat, beat};
    value.beats[1].id = QUuid(QStringLiteral("b0000000-0000-4000-8000-000000000002"));
    value.beats[1].position = 1;
    return value;
}

} // namespace

// Readers decide whether anything changed by comparing these values, so no fact may be left out
// of a comparison.
class AudioStoryValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFactTakesPartInEquality()
    {
        QCOMPARE(summary(), summary());
        AudioStorySummary otherGenerator = summary();
        otherGenerator.quality.generator = QStringLiteral("beat_v3");
        QVERIFY(summary() != otherGenerator);
        AudioStorySummary noGenerator = summary();
        // An absent generator is a value of its own and differs from any named one.
        noGenerator.quality.generator.reset();
        QVERIFY(summary() != noGenerator);

        QCOMPARE(detail(), detail());
        AudioStoryDetail timing = detail();
        // Set deep inside the second beat, so the comparison has to go through the whole list and
        // into the metadata.
        timing.beats[1].metadata.timingApproximate = true;
        QVERIFY(detail() != timing);
        AudioStoryDetail reason = detail();
        // Present but empty against absent. The difference shows only while the field stays
        // optional; as plain strings, null and empty compare equal.
        reason.beats[0].reason = QString();
        QVERIFY(detail() != reason);
        AudioStoryDetail degraded = detail();
        // All its fields are defaults, so only its presence can make the difference.
        degraded.quality.degradation = AudioStoryDegradationMetadata{};
        QVERIFY(detail() != degraded);
    }

    void numbersCompareByValue()
    {
        AudioStorySummary negativeZero = summary();
        negativeZero.totalDuration = -0.0;
        AudioStorySummary zero = summary();
        zero.totalDuration = 0.0;
        // The two zeros have different bits but are equal as numbers, so comparing raw memory
        // would fail here.
        QCOMPARE(negativeZero, zero);

        AudioStoryDetail notANumber = detail();
        notANumber.beats[0].emotionalScore = std::numeric_limits<double>::quiet_NaN();
        AudioStoryDetail rebuilt = detail();
        rebuilt.beats[0].emotionalScore = std::numeric_limits<double>::quiet_NaN();
        // NaN is not equal even to itself. Two details with a NaN score therefore never compare
        // equal, and a reader sees a change each time.
        QVERIFY(notANumber != rebuilt);
    }

    void casesDifferWhateverTheirPayloads()
    {
        // Same story, different case.
        QVERIFY(AudioStoryAnalysisState::loading(story) != AudioStoryAnalysisState::unavailable(story));
        // Same case and story; the text alone differs.
        QVERIFY(AudioStoryAnalysisState::unknown(story, QStringLiteral("locked")) !=
                AudioStoryAnalysisState::unknown(story, QStringLiteral("queued")));
        QCOMPARE(AudioStoryAnalysisState::idle(), AudioStoryAnalysisState());
        QVERIFY(AudioStoryCompletionRefreshState::refreshing(story, 1) !=
                AudioStoryCompletionRefreshState::refreshing(story, 2));
        // A zero in the second argument must not make refreshing look like a case that has no such
        // argument.
        QVERIFY(AudioStoryCompletionRefreshState::refreshing(story, 0) !=
                AudioStoryCompletionRefreshState::retryable(story));
        QVERIFY(AudioStoryMutationPayload::deletedStory(story) !=
                AudioStoryMutationPayload::deletedStory(QUuid()));
        // Both carry the same story id, title and mode, yet the kind of payload keeps them apart.
        QVERIFY(AudioStoryMutationPayload::summary(summary()) != AudioStoryMutationPayload::detail(detail()));
    }
};

TAVLIN_TEST(AudioStoryValuesTest)

} // namespace audio_story_values_test

#include "AudioStoryValuesTest.moc"
