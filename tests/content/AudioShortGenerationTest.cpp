/*
 * Checks what AudioShortGenerationRequest::validate() accepts. A request that passes is built once
 * per data row, a single change is applied to it, and the verdict is compared with the row; a
 * refusal has to be APIError::validation. Because each row alters one thing, a failing row points
 * at the rule that moved. A separate test pins the candidate the fixture picks, since the
 * candidate rows depend on it.
 */
#include "content/AudioShortGeneration.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace audio_short_generation_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Change = std::function<void(AudioShortGenerationRequest &)>;

// A broken fixture aborts the run through qFatal, so the dereference below is reached only with a
// parsed value.
JSONValue parsed(const QByteArray &json)
{
    std::expected<JSONValue, JSONError> value = JSONValue::fromJson(json);
    if (!value)
        qFatal("bad fixture: %s", json.constData());
    return *value;
}

// A request that may be sent: the second raw entry chosen, two speakers to exclude from.
AudioShortGenerationRequest sendable()
{
    const JSONValue raw = parsed(
        R"([{"text": ""}, {"text": " Say yes ", "estimated_duration_seconds": 20, "category": "vows"}])");
    AudioShortGenerationOwner owner;
    owner.projectID = QUuid(u"aaaaaaaa-0000-4000-8000-000000000001"_s);
    owner.fileID = QUuid(u"ffffffff-0000-4000-8000-000000000003"_s);
    owner.generationPins.projectTranscriptRevision = 2;
    owner.candidates = QList<JSONValue>(raw.asArray()->begin(), raw.asArray()->end());

    AudioShortGenerationRequest request;
    request.selection.owner = owner;
    // The candidate is derived from the owner's raw list rather than written by hand, so the two
    // agree. Raw entry 0 has blank text and yields no candidate; the first usable one therefore
    // comes from entry 1 and carries id 1, with its text trimmed to "Say yes".
    request.selection.candidate = AudioShortCandidate::candidates(owner.candidates).value(0);
    request.selection.projectType = u"wedding"_s;
    request.selection.speakers = {u"Anna"_s, u"Борис"_s};
    request.durationSeconds = 30;
    return request;
}

} // namespace

// When a Short request may be sent.
class AudioShortGenerationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixtureChoosesTheSecondEntry()
    {
        const AudioShortCandidate candidate = sendable().selection.candidate;
        QCOMPARE(candidate.id, qint64(1));
        QCOMPARE(candidate.text, u"Say yes"_s);
    }

    void validation_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("sendable");
        const auto duration = [](qint64 seconds) {
            // The captures are copies because the stored function runs later, in validation(),
            // when this helper's arguments are gone.
            return Change([=](auto &r) { r.durationSeconds = seconds; });
        };
        const auto direction = [](QString text) { return Change([=](auto &r) { r.direction = text; }); };
        const auto excluding = [](QStringList names) {
            return Change([=](auto &r) { r.excludedSpeakers = names; });
        };

        QTest::newRow("as built") << Change([](auto &) {}) << true;
        QTest::newRow("10 seconds") << duration(10) << true;
        QTest::newRow("60 seconds") << duration(60) << true;
        QTest::newRow("9 seconds") << duration(9) << false;
        QTest::newRow("61 seconds") << duration(61) << false;
        QTest::newRow("transcript revision 0")
            << Change([](auto &r) { r.selection.owner.generationPins.projectTranscriptRevision = 0; })
            << true;
        QTest::newRow("negative transcript revision")
            << Change([](auto &r) { r.selection.owner.generationPins.projectTranscriptRevision = -1; })
            << false;
        // Only the chosen candidate changes here, not the owner's raw list, so it no longer equals
        // what that list yields.
        QTest::newRow("candidate text changed")
            << Change([](auto &r) { r.selection.candidate.text = u"Say no"_s; }) << false;
        QTest::newRow("candidate duration changed")
            << Change([](auto &r) { r.selection.candidate.suggestedDuration = 21; }) << false;
        // Id 0 is the position of the blank entry, which offers no candidate to match.
        QTest::newRow("candidate id of the failed entry")
            << Change([](auto &r) { r.selection.candidate.id = 0; }) << false;
        QTest::newRow("candidate category dropped")
            << Change([](auto &r) { r.selection.candidate.category.reset(); }) << false;
        QTest::newRow("owner offers nothing")
            << Change([](auto &r) { r.selection.owner.candidates.clear(); }) << false;
        QTest::newRow("excluding both, one twice, out of order")
            << excluding({u"Борис"_s, u"Anna"_s, u"Борис"_s}) << true;
        QTest::newRow("excluding an unknown speaker") << excluding({u"Anna"_s, u"Carl"_s}) << false;
        QTest::newRow("excluding a name in other letter case") << excluding({u"anna"_s}) << false;
        QTest::newRow("empty direction") << direction(QString()) << true;
        // The limit counts UTF-8 bytes, not characters: this letter takes two bytes, so 4000 of
        // them make exactly 8000, and one added "a" makes 8001 with just 4001 characters.
        QTest::newRow("direction of 8000 bytes") << direction(QString(4000, u'я')) << true;
        QTest::newRow("direction of 8001 bytes") << direction(QString(4000, u'я') + u'a') << false;
    }

    void validation()
    {
        QFETCH(Change, change);
        QFETCH(bool, sendable);
        // The namespace is spelled out because the fetched bool of the same name hides the
        // function in this scope.
        AudioShortGenerationRequest request = audio_short_generation_test::sendable();
        change(request);
        const std::expected<void, APIError> valid = request.validate();
        QCOMPARE(valid.has_value(), sendable);
        if (!sendable)
            QCOMPARE(valid.error(), APIError::validation);
    }
};

TAVLIN_TEST(AudioShortGenerationTest)

} // namespace audio_short_generation_test

#include "AudioShortGenerationTest.moc"
