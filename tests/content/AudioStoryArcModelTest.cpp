/*
 * Builds arc models from hand-made story details and checks what comes out: the phase, the order
 * and place of the points, role categories and colours, speaker bands and the beat to label. The
 * helpers produce valid beats whose id and times follow from the position, so a test changes just
 * the field it is about. Most checks go through AudioStoryArcModel::build, a function of a detail
 * and the expected file id. The last test covers the store around it, which keeps the latest input
 * and model and builds again only when the input changes.
 */
#include "content/AudioStoryArcModel.h"
#include "content/AudioStoryArcModelStore.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

namespace audio_story_arc_model_test {

using namespace tavlin;

namespace {

// Besides owning the stories, this id is the namespace for the beat ids.
const QUuid file = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid otherFile = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000002");
const QUuid storyID = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-0000000000aa");
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using Phase = AudioStoryArcPhase;
using Category = AudioStoryArcRoleCategory;
using Kind = AudioStoryArcRoleCategory::Kind;
using Text = std::optional<QString>;
using Positions = QList<qint64>;

// The id depends on the position given here, not on the field in the beat. A test can therefore
// change one of the two afterwards and leave the other distinct.
QUuid beatID(qint64 position)
{
    return QUuid::createUuidV5(file, QString::number(position));
}

// A valid beat: one second long, placed by its position.
AudioStoryBeat beat(qint64 position, double score = 0.5, Text speaker = std::nullopt)
{
    AudioStoryBeat beat;
    beat.id = beatID(position);
    beat.position = position;
    beat.role = QStringLiteral("context");
    beat.text = QStringLiteral("words");
    beat.speaker = std::move(speaker);
    beat.startTime = double(position);
    beat.endTime = double(position) + 1;
    beat.score = score;
    return beat;
}

// The three texts are listed in the order in which the category looks at them. An empty {} means
// no value for the first two and an empty string for the role.
AudioStoryBeat roleBeat(Text narrativeRole, Text arcState, QString role, double score = 0.5,
                        qint64 position = 0)
{
    AudioStoryBeat b = beat(position, score);
    b.narrativeRole = std::move(narrativeRole);
    b.arcState = std::move(arcState);
    b.role = std::move(role);
    return b;
}

AudioStoryDetail story(QList<AudioStoryBeat> beats, double totalDuration = 100)
{
    AudioStoryDetail detail;
    detail.id = storyID;
    detail.fileID = file;
    detail.title = QStringLiteral("Version 1");
    detail.mode = QStringLiteral("story");
    detail.totalDuration = totalDuration;
    detail.beats = std::move(beats);
    return detail;
}

// The duration is one second longer than the end of the last beat, so the number of beats is the
// only thing that can make the story invalid. For 2048 beats the last one ends at 2048 and the
// duration is 2049.
AudioStoryDetail manyBeats(qsizetype n)
{
    QList<AudioStoryBeat> beats;
    beats.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        beats.append(beat(i));
    return story(std::move(beats), double(n) + 1);
}

AudioStoryArcModel build(const AudioStoryDetail &detail)
{
    return AudioStoryArcModel::build(detail, file);
}

// Lists the points in the model's order, which may differ from the order in the detail.
Positions positionsOf(const AudioStoryArcModel &model)
{
    Positions positions;
    for (const AudioStoryArcPoint &point : model.points)
        positions.append(point.beat.position);
    return positions;
}

AudioStoryDetailState loadedState(const AudioStoryDetail &detail)
{
    AudioStoryDetailState state;
    state.kind = AudioStoryDetailState::Kind::loaded;
    state.detail = detail;
    return state;
}

} // namespace

// Slots with the suffix _data fill the table for the slot of the same name, which then runs once
// per row. The rows need unique beats only within one story, so ids may repeat between rows.
class AudioStoryArcModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void phase_data()
    {
        QTest::addColumn<AudioStoryDetail>("detail");
        QTest::addColumn<std::optional<QUuid>>("expected");
        QTest::addColumn<Phase>("phase");

        const std::optional<QUuid> mine = file;
        // Applies one change to the second of two valid beats, so a malformed result can only come
        // from that change, either by itself or by a clash with the first beat.
        const auto withBeat = [](auto change) {
            AudioStoryBeat b = beat(1);
            change(b);
            return story({beat(0), b});
        };
        QTest::newRow("no beats, no duration") << story({}, 0) << mine << Phase::empty;
        // A duration of zero is accepted only while there are no beats.
        QTest::newRow("one beat, no duration") << story({beat(0)}, 0) << mine << Phase::malformed;
        // The duration is checked even without beats: a negative one gives malformed, not empty.
        QTest::newRow("negative duration") << story({}, -1) << mine << Phase::malformed;
        QTest::newRow("infinite duration") << story({beat(0)}, inf) << mine << Phase::malformed;
        QTest::newRow("NaN duration") << story({beat(0)}, notANumber) << mine << Phase::malformed;
        // 2048 beats is the largest accepted count, and the next row is one above it.
        QTest::newRow("2048 beats") << manyBeats(2048) << mine << Phase::ready;
        QTest::newRow("2049 beats") << manyBeats(2049) << mine << Phase::malformed;
        // The id was derived from position 1 before the change, so only the positions clash. The
        // row after it does the reverse: equal ids at positions 0 and 1.
        QTest::newRow("same position, other times")
            << withBeat([](AudioStoryBeat &b) { b.position = 0; }) << mine << Phase::malformed;
        QTest::newRow("same id") << withBeat([](AudioStoryBeat &b) { b.id = beatID(0); }) << mine
                                 << Phase::malformed;
        QTest::newRow("negative position")
            << withBeat([](AudioStoryBeat &b) { b.position = -1; }) << mine << Phase::malformed;
        QTest::newRow("negative start")
            << withBeat([](AudioStoryBeat &b) { b.startTime = -0.5; }) << mine << Phase::malformed;
        QTest::newRow("NaN start") << withBeat([](AudioStoryBeat &b) { b.startTime = notANumber; }) << mine
                                   << Phase::malformed;
        // A beat must have a length above zero, so an end equal to its start is refused.
        QTest::newRow("end equals start")
            << withBeat([](AudioStoryBeat &b) { b.endTime = b.startTime; }) << mine << Phase::malformed;
        QTest::newRow("infinite end")
            << withBeat([](AudioStoryBeat &b) { b.endTime = inf; }) << mine << Phase::malformed;
        QTest::newRow("score 1") << withBeat([](AudioStoryBeat &b) { b.score = 1; }) << mine << Phase::ready;
        // nextafter gives the smallest double above 1, which shows that the limit is exact and has
        // no tolerance.
        QTest::newRow("score above 1")
            << withBeat([](AudioStoryBeat &b) { b.score = std::nextafter(1.0, 2.0); }) << mine
            << Phase::malformed;
        QTest::newRow("negative score")
            << withBeat([](AudioStoryBeat &b) { b.score = -0.01; }) << mine << Phase::malformed;
        QTest::newRow("NaN score") << withBeat([](AudioStoryBeat &b) { b.score = notANumber; }) << mine
                                   << Phase::malformed;
        // The helper leaves the emotional score unset. Once set, it has the same upper limit of 1
        // as the score.
        QTest::newRow("emotional score 1")
            << withBeat([](AudioStoryBeat &b) { b.emotionalScore = 1; }) << mine << Phase::ready;
        QTest::newRow("emotional score above 1")
            << withBeat([](AudioStoryBeat &b) { b.emotionalScore = 1.5; }) << mine << Phase::malformed;
        QTest::newRow("NaN emotional score")
            << withBeat([](AudioStoryBeat &b) { b.emotionalScore = notANumber; }) << mine << Phase::malformed;
        // Without an expected file there is nothing to match, and that counts as a mismatch rather
        // than as a match with any story.
        QTest::newRow("no expected file")
            << story({beat(0)}) << std::optional<QUuid>() << Phase::identityMismatch;
        QTest::newRow("other file") << story({beat(0)}) << std::optional<QUuid>(otherFile)
                                    << Phase::identityMismatch;
        // Identity is decided before validity, so a broken story of another file is reported as
        // belonging elsewhere.
        QTest::newRow("other file wins over malformed")
            << story({beat(0)}, -1) << std::optional<QUuid>(otherFile) << Phase::identityMismatch;
    }

    void phase()
    {
        QFETCH(AudioStoryDetail, detail);
        QFETCH(std::optional<QUuid>, expected);
        QFETCH(Phase, phase);

        const AudioStoryArcModel model = AudioStoryArcModel::build(detail, expected);
        QCOMPARE(model.phase, phase);
        QCOMPARE(model.storyID, storyID);
        if (phase == Phase::ready) {
            QCOMPARE(model.points.size(), detail.beats.size());
            return;
        }
        // A model that is not ready carries the phase and story id and otherwise equals a default
        // one. Comparing whole models also covers points, speakers and bands, so partial results
        // cannot slip through.
        AudioStoryArcModel empty;
        empty.phase = phase;
        empty.storyID = storyID;
        QCOMPARE(model, empty);
        // Even the id of a beat that is in the detail gives no label, because the model kept no
        // beats.
        QCOMPARE(model.labelBeatID(detail.beats.isEmpty() ? std::nullopt : std::optional(detail.beats[0].id)),
                 std::nullopt);
        QCOMPARE(model.validBeatID(beatID(0)), std::nullopt);
    }

    void orderAndPlaces()
    {
        // Horizontal places follow the order only, never the times.
        QList<AudioStoryBeat> beats{beat(3), beat(1), beat(2)};
        // Position 3 now starts before the others and overlaps them. Sorting by start time would
        // put it first, but it must come out last.
        beats[0].startTime = 0.5;
        beats[0].endTime = 60;
        const AudioStoryArcModel model = build(story(beats));
        QCOMPARE(positionsOf(model), (Positions{1, 2, 3}));
        // The beats are sorted along with the points: the entry with position 1 was second in the
        // input.
        QCOMPARE(model.beats[0], beats[1]);
        // The place is the index divided by the count minus one, here 0/2, 1/2 and 2/2.
        QCOMPARE(model.points[0].xFraction, 0.0);
        QCOMPARE(model.points[1].xFraction, 0.5);
        QCOMPARE(model.points[2].xFraction, 1.0);

        // With one beat that division would be by zero, so the point sits in the middle and its
        // speaker band covers the full width.
        const AudioStoryArcModel single = build(story({beat(0, 0.5, QStringLiteral("Anna"))}));
        QCOMPARE(single.points[0].xFraction, 0.5);
        QCOMPARE(single.speakerBands,
                 (QList<AudioStoryArcSpeakerBand>{{beatID(0), QStringLiteral("Anna"), 0.0, 1.0}}));
    }

    // The expected values fit 0.88 - 0.83 * score plus a shift for the narrative role, kept
    // between 0.05 and 0.88. Smaller values are higher up, so a score of 0.5 without a shift gives
    // 0.465.
    void height_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<Text>("narrativeRole");
        QTest::addColumn<double>("yFraction");

        QTest::newRow("top") << 1.0 << Text() << 0.05;
        QTest::newRow("bottom") << 0.0 << Text() << 0.88;
        // 0.465 - 0.06: this role raises the point.
        QTest::newRow("climax") << 0.5 << Text(u"climax"_qs) << 0.405;
        // This role lowers the point by 0.03, from 0.05 to 0.08.
        QTest::newRow("final at the top") << 1.0 << Text(u"final"_qs) << 0.08;
        // The role is trimmed and put in lower case before the lookup, so this counts as "vow" and
        // raises the point by 0.05.
        QTest::newRow("normalised role") << 0.5 << Text(u"  VOW\n"_qs) << 0.415;
        QTest::newRow("clamped below") << 0.0 << Text(u"origin"_qs) << 0.88;
        QTest::newRow("clamped above") << 1.0 << Text(u"hook"_qs) << 0.05;
        // A word without a shift of its own leaves the height to the score alone.
        QTest::newRow("other word") << 0.5 << Text(u"montage"_qs) << 0.465;
    }

    void height()
    {
        QFETCH(double, score);
        QFETCH(Text, narrativeRole);
        QFETCH(double, yFraction);

        const AudioStoryArcModel model = build(story({roleBeat(narrativeRole, {}, u"context"_qs, score)}));
        // Values such as 0.405 have no exact binary form, so a small tolerance is allowed.
        // Seventeen digits are enough to identify the double in the failure message.
        QVERIFY2(std::abs(model.points[0].yFraction - yFraction) < 1e-12,
                 qPrintable(QString::number(model.points[0].yFraction, 'g', 17)));
    }

    // The category comes from the first text that is not blank: narrative role, then arc state,
    // then role. A known word selects a kind, another acceptable word is kept as unknown, and a
    // text that is blank or refused gives quiet.
    void roleCategory_data()
    {
        QTest::addColumn<AudioStoryBeat>("beat");
        QTest::addColumn<Category>("category");
        QTest::addColumn<QString>("identifier");

        const Category quiet{Kind::quiet, {}};
        QTest::newRow("capitals and spaces")
            << roleBeat(u" Turning_Point \n"_qs, {}, {}) << Category{Kind::peak, {}} << u"peak"_qs;
        // A narrative role made of spaces counts as absent, so the arc state decides and the role
        // "hook" is not looked at.
        QTest::newRow("arc state when no narrative role")
            << roleBeat(u"  "_qs, u"conflict"_qs, u"hook"_qs) << Category{Kind::tension, {}} << u"tension"_qs;
        QTest::newRow("role when no arc state")
            << roleBeat({}, u""_qs, u"Celebration"_qs) << Category{Kind::resolution, {}} << u"resolution"_qs;
        QTest::newRow("all empty") << roleBeat({}, {}, u" "_qs) << quiet << u"quiet"_qs;
        // A word that is not known still ends the search, so the arc state "peak" does not replace
        // it.
        QTest::newRow("narrative role wins") << roleBeat(u"montage"_qs, u"peak"_qs, u"hook"_qs)
                                             << Category::unknown(u"montage"_qs) << u"montage"_qs;
        QTest::newRow("unknown is normalised")
            << roleBeat({}, u" B-Roll "_qs, {}) << Category::unknown(u"b-roll"_qs) << u"b-roll"_qs;
        // 80 characters is the longest unknown word that is kept. One more turns the category into
        // quiet; the text is not cut short.
        QTest::newRow("80 scalars") << roleBeat(QString(80, u'a'), {}, {})
                                    << Category::unknown(QString(80, u'a')) << QString(80, u'a');
        QTest::newRow("81 scalars") << roleBeat(QString(81, u'a'), {}, {}) << quiet << u"quiet"_qs;
        // From here on the texts are within the length limit but contain something that is not
        // accepted in a label, so the word is dropped and the identifier does not repeat it.
        QTest::newRow("colon") << roleBeat(u"note:x"_qs, {}, {}) << quiet << u"quiet"_qs;
        QTest::newRow("link") << roleBeat({}, {}, u"https://example.org"_qs) << quiet << u"quiet"_qs;
        QTest::newRow("bearer") << roleBeat(u"BeArEr abc"_qs, {}, {}) << quiet << u"quiet"_qs;
        QTest::newRow("api key") << roleBeat(u"my_api_key"_qs, {}, {}) << quiet << u"quiet"_qs;
        QTest::newRow("percent") << roleBeat(u"50%"_qs, {}, {}) << quiet << u"quiet"_qs;
        // U+200B is a zero width space. It stands between two letters, where trimming the ends
        // cannot remove it.
        QTest::newRow("control character") << roleBeat(u"a\u200Bb"_qs, {}, {}) << quiet << u"quiet"_qs;
    }

    void roleCategory()
    {
        QFETCH(AudioStoryBeat, beat);
        QFETCH(Category, category);
        QFETCH(QString, identifier);

        QCOMPARE(Category::fromBeat(beat), category);
        QCOMPARE(Category::fromBeat(beat).identifier(), identifier);
        // The model must assign the same category as the direct call, so the two cannot drift
        // apart.
        QCOMPARE(build(story({beat})).points[0].category, category);
    }

    void colours()
    {
        const Category peak{Kind::peak, {}};
        // The flag selects between two palettes. With false, marker and label of a peak differ;
        // with true, they share one colour.
        QCOMPARE(peak.markerColorHex(false), u"D67450"_qs);
        QCOMPARE(peak.labelColorHex(false), u"C6613F"_qs);
        QCOMPARE(peak.markerColorHex(true), u"D97757"_qs);
        QCOMPARE(peak.labelColorHex(true), u"D97757"_qs);
        QCOMPARE((Category{Kind::quiet, {}}.labelColorHex(false)), u"5A7D52"_qs);
        // Unscored and unknown share the same greys, and the unknown word has no influence on the
        // colour.
        for (const Category &grey : {Category{Kind::unscored, {}}, Category::unknown(u"montage"_qs)}) {
            QCOMPARE(grey.markerColorHex(true), u"B9B5AA"_qs);
            QCOMPARE(grey.labelColorHex(true), u"B9B5AA"_qs);
            QCOMPARE(grey.markerColorHex(false), u"6C6A62"_qs);
            QCOMPARE(grey.labelColorHex(false), u"6C6A62"_qs);
        }
        QStringList legend;
        // The legend lists the four fixed kinds in display order. Unscored and unknown are not
        // among them.
        for (const Category &category : Category::allCases())
            legend.append(category.identifier());
        QCOMPARE(legend, (QStringList{u"peak"_qs, u"tension"_qs, u"resolution"_qs, u"quiet"_qs}));
        // Unknown categories are compared by their word, not by kind alone.
        QVERIFY(Category::unknown(u"a"_qs) != Category::unknown(u"b"_qs));
        // Equal categories need equal hashes, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(Category::unknown(u"a"_qs)), qHash(Category::unknown(u"a"_qs)));
    }

    void speakers()
    {
        QList<AudioStoryBeat> beats;
        // After trimming, the first two names are the same, while "anna" stays separate because
        // case counts. That makes seven speakers, one more than the six the model lists.
        const QStringList names{u" Anna"_qs, u"Anna"_qs, u"anna"_qs, u"Boris\n"_qs,
                                u"Clara"_qs, u"Dan"_qs,  u"Eva"_qs,  u"Fyodor"_qs};
        for (qsizetype i = 0; i < names.size(); ++i)
            beats.append(beat(i, 0.5, names[i]));
        // A blank speaker still gets a band, as the ninth beat, but adds no name to the list.
        beats.append(beat(names.size(), 0.5, u"  "_qs));
        beats.last().endTime += 2; // three seconds among eleven
        const AudioStoryArcModel model = build(story(beats));
        QCOMPARE(model.speakers,
                 (QStringList{u"Anna"_qs, u"anna"_qs, u"Boris"_qs, u"Clara"_qs, u"Dan"_qs, u"Eva"_qs}));
        // Fyodor is the seventh name and is only counted.
        QCOMPARE(model.omittedSpeakerCount, 1);
        QCOMPARE(model.speakerBands.size(), beats.size());
        const qsizetype n = beats.size();
        for (qsizetype i = 0; i < n; ++i) {
            const AudioStoryArcSpeakerBand &band = model.speakerBands[i];
            QCOMPARE(band.beatID, beatID(i));
            // After the first, a band starts halfway between the previous point and its own. With
            // nine beats, band 1 starts at 0.5 / 8 = 0.0625.
            QCOMPARE(band.xFraction, i == 0 ? 0.0 : (double(i) - 0.5) / double(n - 1));
            // The width is the beat's share of the summed beat lengths, not of the story's
            // duration of 100: eight beats of one second and one of three make eleven.
            QCOMPARE(band.widthFraction, (i == n - 1 ? 3.0 : 1.0) / 11.0);
        }
        QCOMPARE(model.speakerBands[0].speaker, Text(u"Anna"_qs));
        QCOMPARE(model.speakerBands.last().speaker, std::nullopt);

        // If no beat has a named speaker there are no bands at all, while the points are built as
        // usual.
        const AudioStoryArcModel silent = build(story({beat(0), beat(1, 0.5, u" "_qs)}));
        QVERIFY(silent.speakerBands.isEmpty());
        QVERIFY(silent.speakers.isEmpty());
        QCOMPARE(silent.points.size(), 2);
    }

    void rangeGeneration()
    {
        // Roles and scores are chosen so that ordinary scoring would give different heights, a
        // peak and a label candidate. None of these may show under range generation.
        AudioStoryDetail detail =
            story({roleBeat(u"climax"_qs, {}, {}, 0.9, 0), roleBeat(u"final"_qs, {}, {}, 0.1, 1)});
        detail.quality.generator = u"range_v1"_qs;
        const AudioStoryArcModel range = build(detail);
        QVERIFY(range.isRangeGeneration);
        QCOMPARE(range.labelCandidateID, std::nullopt);
        for (const AudioStoryArcPoint &point : range.points) {
            QCOMPARE(point.yFraction, 0.5);
            QCOMPARE(point.category, (Category{Kind::unscored, {}}));
            QCOMPARE(point.category.identifier(), u"unscored"_qs);
        }
        // Without a candidate the label falls back to the first beat.
        QCOMPARE(range.labelBeatID(std::nullopt), beatID(0));
        // The flag is set even when the identity does not match, so it survives in a model that is
        // not ready.
        QVERIFY(AudioStoryArcModel::build(detail, otherFile).isRangeGeneration);

        // The generator name is compared with its case, so the capital R turns ordinary scoring
        // back on.
        detail.quality.generator = u"Range_v1"_qs;
        const AudioStoryArcModel scored = build(detail);
        QVERIFY(!scored.isRangeGeneration);
        QCOMPARE(scored.points[0].category, (Category{Kind::peak, {}}));
        QCOMPARE(scored.labelCandidateID, beatID(0));
    }

    void labelCandidate()
    {
        // Given out of order: the tie goes to the earlier position, not the earlier entry.
        const AudioStoryDetail tie =
            story({roleBeat(u"hook"_qs, {}, {}, 0.7, 5), roleBeat({}, {}, u"quiet"_qs, 0.9, 0),
                   roleBeat(u"vow"_qs, {}, {}, 0.7, 2)});
        // The quiet beat has the highest score, 0.9, but its role does not qualify. Between the
        // two at 0.7, position 2 comes before position 5.
        QCOMPARE(build(tie).labelCandidateID, beatID(2));

        // A narrative role outside the candidates still lets the arc state (or role) qualify.
        const AudioStoryDetail fallback =
            story({roleBeat(u"climax"_qs, {}, {}, 0.4, 0), roleBeat(u"origin"_qs, u"Peak"_qs, {}, 0.6, 1),
                   roleBeat({}, {}, u"turning_point"_qs, 0.8, 2), roleBeat(u"final"_qs, {}, {}, 1.0, 3)});
        const AudioStoryArcModel model = build(fallback);
        // "final" does not qualify despite its score of 1.0, so the turning point with 0.8 wins
        // over the peak with 0.4.
        QCOMPARE(model.labelCandidateID, beatID(2));

        // A selected beat that exists is labelled, whether or not it is the candidate. An id that
        // is unknown or absent falls back to the candidate.
        QCOMPARE(model.labelBeatID(beatID(1)), beatID(1));
        QCOMPARE(model.labelBeatID(beatID(99)), beatID(2));
        QCOMPARE(model.labelBeatID(std::nullopt), beatID(2));
        QCOMPARE(model.validBeatID(beatID(3)), beatID(3));
        // Unlike labelBeatID, validBeatID has no fallback: an unknown id gives nothing.
        QCOMPARE(model.validBeatID(beatID(99)), std::nullopt);
        QCOMPARE(model.validBeatID(std::nullopt), std::nullopt);

        const AudioStoryArcModel none = build(story({roleBeat({}, {}, u"context"_qs, 0.5, 4), beat(7)}));
        QCOMPARE(none.labelCandidateID, std::nullopt);
        // There is neither a candidate nor a beat with this id, so the first beat is used, at
        // position 4.
        QCOMPARE(none.labelBeatID(beatID(99)), beatID(4));
        QCOMPARE(build(story({})).labelBeatID(std::nullopt), std::nullopt);
    }

    void store()
    {
        AudioStoryDetailState loading;
        loading.kind = AudioStoryDetailState::Kind::loading;
        loading.storyID = storyID;
        // A state that is not loaded gives the store nothing to build, even though it names a
        // story.
        AudioStoryArcModelStore idle(loading, file);
        QCOMPARE(idle.model(), std::nullopt);
        QCOMPARE(idle.input(), std::nullopt);
        QCOMPARE(idle.buildCount(), 0);

        const AudioStoryDetail detail = story({beat(1), beat(0)});
        AudioStoryArcModelStore store(loadedState(detail), file);
        QCOMPARE(store.buildCount(), 1);
        QCOMPARE(store.model(), build(detail));
        QCOMPARE(store.input(), (AudioStoryArcModelStore::Input{detail, file}));

        // The spy is created after the constructor has built the first model, so it counts only
        // later changes.
        QSignalSpy published(&store, &AudioStoryArcModelStore::modelChanged);
        // The same detail and file are recognised as the current input: no build, no signal, and a
        // false result.
        QVERIFY(!store.update(detail, file));
        QCOMPARE(published.size(), 0);

        // The title has no part in the points, but the whole detail is compared, so this counts as
        // new input.
        AudioStoryDetail retitled = detail;
        retitled.title = u"Version 2"_qs;
        QVERIFY(store.update(retitled, file));
        QCOMPARE(published.size(), 1);
        QCOMPARE(store.input()->story.title, u"Version 2"_qs);

        // The expected file is part of the input as well, so changing it alone causes a build.
        QVERIFY(store.update(retitled, otherFile));
        QCOMPARE(store.model()->phase, Phase::identityMismatch);

        store.clear();
        QCOMPARE(store.model(), std::nullopt);
        QCOMPARE(store.input(), std::nullopt);
        // Two updates and the clearing make three signals.
        QCOMPARE(published.size(), 3);
        // Clearing also forgets the input, so the detail from the start is built again instead of
        // being taken as unchanged.
        QVERIFY(store.update(detail, file));
        QCOMPARE(store.model(), build(detail));
        // One build in the constructor and three in the updates that returned true. The refused
        // update and the clearing do not count.
        QCOMPARE(store.buildCount(), 4);
    }
};

TAVLIN_TEST(AudioStoryArcModelTest)

} // namespace audio_story_arc_model_test

#include "AudioStoryArcModelTest.moc"
