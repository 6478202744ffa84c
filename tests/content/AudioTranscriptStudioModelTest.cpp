/*
 * Checks how a transcript is turned into a studio model and how that model answers questions about
 * time. Building checks ids, times and durations, sorts the segments, groups them by speaker,
 * thins out lane regions and makes an interval tree; a fault yields a model with only a phase and
 * a file id. Lookups search the tree for the segment that covers a time, and speaker samples read
 * labels along the duration. The last test covers the store, which rebuilds the model only when an
 * input that matters has changed. Helpers build transcripts from short tables and give slow
 * reference answers.
 */
#include "content/AudioTranscriptStudioModel.h"
#include "content/AudioTranscriptStudioModelStore.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

namespace audio_transcript_studio_model_test {

using namespace tavlin;

namespace {

const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid otherFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

using Phase = AudioTranscriptStudioPhase;
using Label = std::optional<QString>;

// The defaults give a labelled, non-blank segment, so a row names a speaker or text only when it
// matters. Without them most rows would end up partial instead of ready.
struct Seg
{
    qint64 index;
    double start;
    double end;
    Label speaker = QStringLiteral("Anna");
    QString text = QStringLiteral("words");
};
using Segs = QList<Seg>;
using Indexes = QList<qint64>;
using OptionalDouble = std::optional<double>;

// A version 5 UUID is a hash of its inputs, so the same index gives the same id on each call.
// Tests can then name a segment's id without keeping the segment, and two Segs with one index also
// share their id.
QUuid segmentID(qint64 index)
{
    return QUuid::createUuidV5(file, QString::number(index));
}

// The default duration lies beyond the ends used in rows that rely on it, so a well-formed, fully
// labelled transcript comes out ready and not partial.
AudioTranscript transcriptOf(const Segs &segs, OptionalDouble duration = 100.0)
{
    AudioTranscript transcript{file, {}, {}, duration};
    for (const Seg &s : segs) {
        transcript.segments.append({segmentID(s.index), s.index, s.start, s.end, s.text, s.speaker});
        // Lists each trimmed, non-blank label once. contains compares code units, so two spellings
        // of one name both get in, and merging them is left to the model.
        if (s.speaker && !transcript.speakers.contains(s.speaker->trimmed()) &&
            !s.speaker->trimmed().isEmpty())
            transcript.speakers.append(s.speaker->trimmed());
    }
    return transcript;
}

// n consecutive one-second segments, each labelled.
AudioTranscript longTranscript(qsizetype n, OptionalDouble duration = std::nullopt)
{
    // The last segment ends at second n, which is why n is also the duration used when none is
    // given.
    AudioTranscript transcript{
        file, {}, {QStringLiteral("Anna")}, duration ? duration : OptionalDouble(double(n))};
    transcript.segments.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        transcript.segments.append(
            {QUuid::createUuid(), i, double(i), double(i) + 1, QStringLiteral("w"), QStringLiteral("Anna")});
    return transcript;
}

// What a rejected transcript is expected to give: phase and file id set, all else at its default.
AudioTranscriptStudioModel emptyBody(Phase phase)
{
    AudioTranscriptStudioModel model;
    model.phase = phase;
    model.fileID = file;
    return model;
}

Indexes indexesOf(const QList<AudioTranscriptSegment> &segments)
{
    Indexes indexes;
    for (const AudioTranscriptSegment &segment : segments)
        indexes.append(segment.index);
    return indexes;
}

// The first covering segment in sorted order, found the slow way.
std::optional<qsizetype> bruteForce(const QList<AudioTranscriptSegment> &segments, double time)
{
    // Both ends count as inside. The list must already be in model order, because the first hit
    // wins.
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (segments[i].startTime <= time && time <= segments[i].endTime)
            return i;
    }
    return std::nullopt;
}

// Counts levels, not edges: no node is 0 and a single node is 1, the same unit as the visited node
// count it is compared with.
qsizetype height(const AudioTranscriptIntervalIndex &index, std::optional<qsizetype> node)
{
    if (!node)
        return 0;
    const auto &n = index.nodes[*node];
    return 1 + std::max(height(index, n.left), height(index, n.right));
}

} // namespace

class AudioTranscriptStudioModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void build_data()
    {
        QTest::addColumn<Segs>("segments");
        QTest::addColumn<OptionalDouble>("declared");
        QTest::addColumn<OptionalDouble>("fallback");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<double>("duration");
        QTest::addColumn<Indexes>("order");

        // Two touching segments that end at 10, which is also the expected duration wherever
        // nothing better is given.
        const Segs two{{0, 0, 5}, {1, 5, 10}};
        const OptionalDouble none;
        QTest::newRow("ready") << two << OptionalDouble(10) << none << Phase::ready << 10.0 << Indexes{0, 1};
        QTest::newRow("no segments, no duration")
            << Segs{} << none << none << Phase::empty << 0.0 << Indexes{};
        QTest::newRow("no segments, declared")
            << Segs{} << OptionalDouble(3) << none << Phase::empty << 3.0 << Indexes{};
        // Start decides first, then index: 9 starts at 0, then 3 and 5 both at 2, then 7 at 4. The
        // end plays no part, as 5 ends before 3 yet comes after it.
        QTest::newRow("unsorted, equal starts by index")
            << Segs{{7, 4, 6}, {3, 2, 3}, {9, 0, 1}, {5, 2, 2.5}} << OptionalDouble(10) << none
            << Phase::ready << 10.0 << Indexes{9, 3, 5, 7};
        QTest::newRow("same index, other id") << Segs{{0, 0, 1}, {0, 1, 2}} << OptionalDouble(10) << none
                                              << Phase::malformed << 0.0 << Indexes{};
        QTest::newRow("end equals start") << Segs{{0, 0, 1}, {1, 2, 2}} << OptionalDouble(10) << none
                                          << Phase::malformed << 0.0 << Indexes{};
        QTest::newRow("end before start")
            << Segs{{0, 3, 2}} << OptionalDouble(10) << none << Phase::malformed << 0.0 << Indexes{};
        QTest::newRow("negative start")
            << Segs{{0, -0.5, 1}} << OptionalDouble(10) << none << Phase::malformed << 0.0 << Indexes{};
        // NaN starts must not reach the sort: it would be undefined behaviour there.
        QTest::newRow("NaN start among many")
            << Segs{{0, 3, 4}, {1, notANumber, 1}, {2, 1, 2}, {3, 0, 1}} << OptionalDouble(10) << none
            << Phase::malformed << 0.0 << Indexes{};
        QTest::newRow("NaN end") << Segs{{0, 0, notANumber}} << OptionalDouble(10) << none << Phase::malformed
                                 << 0.0 << Indexes{};
        QTest::newRow("infinite end")
            << Segs{{0, 0, inf}} << none << none << Phase::malformed << 0.0 << Indexes{};
        // A declared duration that is NaN or negative is an error. An unusable fallback, in the
        // rows further down, is only ignored.
        QTest::newRow("declared NaN")
            << two << OptionalDouble(notANumber) << none << Phase::malformed << 0.0 << Indexes{};
        QTest::newRow("declared negative")
            << Segs{} << OptionalDouble(-1) << none << Phase::malformed << 0.0 << Indexes{};
        // Zero cannot hold a segment, even one of a tenth of a second.
        QTest::newRow("declared 0 with segments")
            << Segs{{0, 0, 0.1}} << OptionalDouble(0) << none << Phase::malformed << 0.0 << Indexes{};
        // Segments may run a little past the declared duration, and the slack grows with it: 0.25
        // is still accepted at 100 and 2 at 1000, while 0.26 and 2.01 are not. The model keeps the
        // declared 100 as its duration and not the later end.
        QTest::newRow("declared 100, end 100.25")
            << Segs{{0, 0, 100.25}} << OptionalDouble(100) << none << Phase::ready << 100.0 << Indexes{0};
        QTest::newRow("declared 100, end 100.26")
            << Segs{{0, 0, 100.26}} << OptionalDouble(100) << none << Phase::malformed << 0.0 << Indexes{};
        QTest::newRow("declared 1000, end 1002")
            << Segs{{0, 0, 1002}} << OptionalDouble(1000) << none << Phase::ready << 1000.0 << Indexes{0};
        QTest::newRow("declared 1000, end 1002.01")
            << Segs{{0, 0, 1002.01}} << OptionalDouble(1000) << none << Phase::malformed << 0.0 << Indexes{};
        // Without a declared duration the model is at best partial. The largest end, here 10, then
        // serves as the duration unless a usable fallback is given.
        QTest::newRow("undeclared: largest end")
            << two << none << none << Phase::partial << 10.0 << Indexes{0, 1};
        for (const double bad : {0.0, -4.0, inf, notANumber})
            QTest::addRow("undeclared, fallback %g ignored", bad)
                << two << none << OptionalDouble(bad) << Phase::partial << 10.0 << Indexes{0, 1};
        QTest::newRow("undeclared, fallback used")
            << two << none << OptionalDouble(12) << Phase::partial << 12.0 << Indexes{0, 1};
        // A usable fallback must also reach the last end: 5 is a valid number, but the segments
        // end at 10.
        QTest::newRow("fallback shorter than the segments")
            << two << none << OptionalDouble(5) << Phase::malformed << 0.0 << Indexes{};
        QTest::newRow("declared wins over fallback")
            << two << OptionalDouble(10) << OptionalDouble(50) << Phase::ready << 10.0 << Indexes{0, 1};
        // Blank text, a blank speaker and a missing speaker make a model partial but do not drop
        // the segment, so the order still lists both.
        QTest::newRow("blank text") << Segs{{0, 0, 5},
                                            {1, 5, 10, QStringLiteral("Anna"), QStringLiteral(" \n")}}
                                    << OptionalDouble(10) << none << Phase::partial << 10.0 << Indexes{0, 1};
        QTest::newRow("blank speaker")
            << Segs{{0, 0, 5}, {1, 5, 10, QStringLiteral("  ")}} << OptionalDouble(10) << none
            << Phase::partial << 10.0 << Indexes{0, 1};
        QTest::newRow("no speaker") << Segs{{0, 0, 5}, {1, 5, 10, std::nullopt}} << OptionalDouble(10) << none
                                    << Phase::partial << 10.0 << Indexes{0, 1};
    }

    void build()
    {
        QFETCH(Segs, segments);
        QFETCH(OptionalDouble, declared);
        QFETCH(OptionalDouble, fallback);
        QFETCH(Phase, phase);
        QFETCH(double, duration);
        QFETCH(Indexes, order);

        const auto model =
            AudioTranscriptStudioModel::build(transcriptOf(segments, declared), file, fallback);
        QCOMPARE(model.phase, phase);
        QCOMPARE(model.fileID, file);
        QCOMPARE(model.duration, duration);
        QCOMPARE(indexesOf(model.segments), order);
        // The tree holds one node for each segment, and has no root when there are none.
        QCOMPARE(model.intervalIndex.nodes.size(), order.size());
        QCOMPARE(model.intervalIndex.root.has_value(), !order.isEmpty());
        // Compares the whole model, so no segments, speakers or regions may be left over from a
        // build that was given up.
        if (phase == Phase::malformed)
            QCOMPARE(model, emptyBody(Phase::malformed));
    }

    void identity()
    {
        const AudioTranscript transcript = transcriptOf({{0, 0, 5}});
        QCOMPARE(AudioTranscriptStudioModel::build(transcript, file, {}).phase, Phase::ready);
        for (const std::optional<QUuid> &expected :
             {std::optional<QUuid>(), std::optional<QUuid>(otherFile)}) {
            // A missing expected id is a mismatch too. The model reports the transcript's own file
            // id and not the one asked for, which is why both rounds compare with the same body.
            const auto model = AudioTranscriptStudioModel::build(transcript, expected, {});
            QCOMPARE(model, emptyBody(Phase::identityMismatch));
        }
    }

    // The limit is inclusive: 50,000 segments are ready, one more is malformed.
    void segmentLimit()
    {
        QCOMPARE(AudioTranscriptStudioModel::build(longTranscript(50'000), file, {}).phase, Phase::ready);
        QCOMPARE(AudioTranscriptStudioModel::build(longTranscript(50'001), file, {}).phase, Phase::malformed);
    }

    void speakers()
    {
        // Labels count under their trimmed form; canonically equivalent spellings are one speaker.
        const QString composed = QStringLiteral("Jos\u00e9");
        const QString decomposed = QStringLiteral("Jose\u0301");
        AudioTranscript transcript = transcriptOf({{0, 0, 1, QStringLiteral(" Bob\t")},
                                                   {1, 1, 2, composed},
                                                   {2, 2, 3, QStringLiteral("Bob")},
                                                   {3, 3, 4, QStringLiteral(" ")},
                                                   {4, 4, 5, std::nullopt},
                                                   {5, 5, 6, decomposed}},
                                                  6.0);
        // The blank label of segment 3 and the missing one of segment 4 make this partial. Neither
        // gets a speaker entry or a lane region.
        const auto model = AudioTranscriptStudioModel::build(transcript, file, {});
        QCOMPARE(model.phase, Phase::partial);
        // The first spelling met stands for the speaker. Segment 5 is stored decomposed but is
        // counted, grouped and drawn under the composed name. QHash looks keys up by exact text,
        // so the lookups below need that spelling.
        QCOMPARE(model.speakers, (QStringList{QStringLiteral("Bob"), composed}));
        QCOMPARE(model.speakerSegmentCounts,
                 (QHash<QString, qsizetype>{{QStringLiteral("Bob"), 2}, {composed, 2}}));
        QCOMPARE(indexesOf(model.segmentsBySpeaker.value(QStringLiteral("Bob"))), (Indexes{0, 2}));
        QCOMPARE(indexesOf(model.segmentsBySpeaker.value(composed)), (Indexes{1, 5}));
        QCOMPARE(model.segmentsBySpeaker.size(), 2);
        QList<AudioTranscriptLaneRegion> regions{{segmentID(0), QStringLiteral("Bob"), 0, 1},
                                                 {segmentID(1), composed, 1, 2},
                                                 {segmentID(2), QStringLiteral("Bob"), 2, 3},
                                                 {segmentID(5), composed, 5, 6}};
        QCOMPARE(model.laneRegions, regions);
        QCOMPARE(model.omittedLaneRegionCount, 0);

        // Samples report labels as stored on the segment.
        QCOMPARE(model.speakerSamples(6),
                 (QList<Label>{QStringLiteral(" Bob\t"), composed, QStringLiteral("Bob"), QStringLiteral(" "),
                               std::nullopt, decomposed}));
    }

    void laneRegions_data()
    {
        QTest::addColumn<qsizetype>("labelled");
        QTest::addColumn<qsizetype>("omitted");
        QTest::addColumn<qsizetype>("stride"); // 0: uneven, checked by the formula
        // At most 512 regions are kept, so 513 labelled segments lose one and 5000 lose 4488.
        QTest::newRow("512 keep all") << qsizetype(512) << qsizetype(0) << qsizetype(1);
        QTest::newRow("513 omit one") << qsizetype(513) << qsizetype(1) << qsizetype(0);
        QTest::newRow("1023 keep every second") << qsizetype(1023) << qsizetype(511) << qsizetype(2);
        QTest::newRow("5000") << qsizetype(5000) << qsizetype(4488) << qsizetype(0);
    }

    void laneRegions()
    {
        QFETCH(qsizetype, labelled);
        QFETCH(qsizetype, omitted);
        QFETCH(qsizetype, stride);
        // An unlabelled segment between every two labelled ones takes no region.
        AudioTranscript transcript = longTranscript(2 * labelled);
        // Odd positions lose their speaker, so the labelled segment number k sits at position 2k
        // and starts at second 2k.
        for (qsizetype i = 1; i < transcript.segments.size(); i += 2)
            transcript.segments[i].speaker.reset();
        const auto model = AudioTranscriptStudioModel::build(transcript, file, {});
        QCOMPARE(model.phase, Phase::partial);
        QCOMPARE(model.laneRegions.size(), std::min<qsizetype>(labelled, 512));
        QCOMPARE(model.omittedLaneRegionCount, omitted);
        QCOMPARE(model.laneRegions.front().startTime, 0.0);
        // The first and the last labelled segment survive the thinning, so the lanes still span
        // the whole recording.
        QCOMPARE(model.laneRegions.back().startTime, double(2 * (labelled - 1)));
        for (qsizetype j = 0; j < model.laneRegions.size(); ++j) {
            // Spreads 512 picks evenly, rounding down. With 513 labelled, j = 510 gives 510 * 512
            // / 511 = 510 and j = 511 gives 512, so only number 511 is left out. With 1023 the
            // step is 1022 / 511 = 2 exactly.
            const qsizetype kept = stride ? j * stride : j * (labelled - 1) / 511;
            QCOMPARE(model.laneRegions[j].segmentID, transcript.segments[2 * kept].id);
        }
    }

    // Both ends of a segment are inside it. If several cover the time, the earliest start wins,
    // then the lowest index.
    void lookup_data()
    {
        QTest::addColumn<Segs>("segments");
        QTest::addColumn<double>("time");
        QTest::addColumn<qint64>("found"); // segment index; -1 for none

        const Segs touching{{0, 0, 5}, {1, 5, 10}};
        QTest::newRow("shared boundary: earlier wins") << touching << 5.0 << qint64(0);
        QTest::newRow("end is inside") << touching << 10.0 << qint64(1);
        QTest::newRow("past the end") << touching << 10.5 << qint64(-1);
        QTest::newRow("start is inside") << touching << 0.0 << qint64(0);
        QTest::newRow("overlap: earliest start") << Segs{{0, 0, 10}, {1, 2, 4}} << 3.0 << qint64(0);
        QTest::newRow("overlap: equal start, lowest index")
            << Segs{{4, 2, 8}, {2, 2, 3}, {9, 0, 1}} << 2.5 << qint64(2);
        // At 7.5 both index 2, which runs from 2 to 50, and index 5, from 7 to 8, match. Index 2
        // starts earlier and wins, though three later segments begin in between.
        QTest::newRow("long early segment reaches past later ones")
            << Segs{{0, 0, 1}, {1, 1, 2}, {2, 2, 50}, {3, 3, 4}, {4, 5, 6}, {5, 7, 8}} << 7.5 << qint64(2);
        QTest::newRow("gap") << Segs{{0, 0, 1}, {1, 2, 3}, {2, 4, 5}} << 1.5 << qint64(-1);
        QTest::newRow("before the first") << Segs{{0, 1, 2}} << 0.5 << qint64(-1);
        QTest::newRow("no segments") << Segs{} << 1.0 << qint64(-1);
    }

    void lookup()
    {
        QFETCH(Segs, segments);
        QFETCH(double, time);
        QFETCH(qint64, found);
        const auto model = AudioTranscriptStudioModel::build(transcriptOf(segments), file, {});
        // Makes sure that a row did not come out malformed, since a lookup in an empty model would
        // find nothing for the wrong reason.
        QVERIFY(model.phase == Phase::ready || model.phase == Phase::empty);
        const AudioTranscriptActiveLookup result = model.activeLookup(time);
        QCOMPARE(result.segment.has_value(), found >= 0);
        if (found >= 0)
            QCOMPARE(result.segment->index, found);
        // A search in a non-empty tree visits at least one node, even when it finds no segment.
        QCOMPARE(result.visitedNodeCount > 0, !segments.isEmpty());
    }

    // Negative, infinite and NaN times give the default result, although a segment starts at 0.
    void rejectedTimes()
    {
        const auto model = AudioTranscriptStudioModel::build(transcriptOf({{0, 0, 5}}), file, {});
        for (const double time : {-1.0, -0.001, inf, -inf, notANumber})
            QCOMPARE(model.activeLookup(time), AudioTranscriptActiveLookup{});
    }

    // Random transcripts with overlaps, gaps and equal times against a linear scan. A query follows one
    // path down the tree, so it never visits more nodes than the tree has levels.
    void lookupMatchesScan()
    {
        // The fixed seed gives the same transcripts on each run, so a failure can be repeated.
        QRandomGenerator random(20240518);
        for (int round = 0; round < 40; ++round) {
            const int count = 1 + random.bounded(round < 20 ? 40 : 3000);
            Segs segs;
            for (int i = 0; i < count; ++i) {
                // Starts are quarters from 0 to 49.75, only 200 values, so equal starts are common
                // in large rounds. About one segment in ten may last up to 100 seconds; the others
                // last at most 2.
                const double start = random.bounded(200) / 4.0;
                const double length = random.bounded(10) == 0 ? 0.25 + random.bounded(400) / 4.0
                                                              : 0.25 + random.bounded(8) / 4.0;
                segs.append({i, start, start + length});
            }
            const auto model = AudioTranscriptStudioModel::build(transcriptOf(segs, std::nullopt), file, {});
            QCOMPARE(model.phase, Phase::partial);
            const auto &index = model.intervalIndex;
            const qsizetype levels = height(index, index.root);
            // This is the least height a binary tree of that size can have: 40 segments allow 6
            // levels and 3000 allow 12.
            QVERIFY(levels <= qsizetype(std::ceil(std::log2(double(count) + 1))));
            for (qsizetype n = 0; n < index.nodes.size(); ++n) {
                const auto &node = index.nodes[n];
                double maximum = model.segments[node.segmentIndex].endTime;
                for (const auto child : {node.left, node.right}) {
                    if (child) {
                        // Children are stored before their parent. Walking the nodes in storage
                        // order therefore meets only children whose maximum has been checked
                        // already, which proves each maximumEnd for its whole subtree.
                        QVERIFY(*child < n);
                        maximum = std::max(maximum, index.nodes[*child].maximumEnd);
                    }
                }
                QCOMPARE(node.maximumEnd, maximum);
            }
            // Steps of an eighth are exact in binary and hit each quarter boundary as well as the
            // points between. The latest possible end is 149.75, so the last steps lie past all
            // segments.
            for (double time = 0; time <= 160; time += 0.125) {
                const AudioTranscriptActiveLookup result = model.activeLookup(time);
                // Scans the model's own sorted list, so this compares the tree with the list and
                // does not test the sorting.
                const auto expected = bruteForce(model.segments, time);
                QCOMPARE(result.segment.has_value(), expected.has_value());
                if (expected)
                    QCOMPARE(result.segment->id, model.segments[*expected].id);
                QVERIFY2(
                    result.visitedNodeCount <= levels,
                    qPrintable(
                        QStringLiteral("%1 visited, height %2").arg(result.visitedNodeCount).arg(levels)));
            }
        }
    }

    void speakerSamples()
    {
        const auto model = AudioTranscriptStudioModel::build(
            transcriptOf({{0, 0, 30, QStringLiteral("A")}, {1, 60, 90, QStringLiteral("B")}}, 120.0), file,
            {});
        // The number of samples is capped at 240; zero or a negative count gives an empty list.
        QCOMPARE(model.speakerSamples(1000).size(), 240);
        QVERIFY(model.speakerSamples(0).isEmpty());
        QVERIFY(model.speakerSamples(-3).isEmpty());
        // Fits samples in the middle of four 30-second slots, at 15, 45, 75 and 105. Taken at the
        // slot starts they would read A, A, B, B, because the ends at 30 and 90 still count as
        // inside.
        QCOMPARE(model.speakerSamples(4),
                 (QList<Label>{QStringLiteral("A"), std::nullopt, QStringLiteral("B"), std::nullopt}));

        const auto zero = AudioTranscriptStudioModel::build(transcriptOf({}, std::nullopt), file, {});
        QCOMPARE(zero.duration, 0.0);
        // A model of zero length has no time to sample, so the list is empty despite the count.
        QVERIFY(zero.speakerSamples(10).isEmpty());
    }

    // update returns true only when it builds a new model. The steps depend on one another, as
    // each is compared with the input the store kept from the step before.
    void store()
    {
        AudioTranscriptStudioModelStore store;
        QSignalSpy published(&store, &AudioTranscriptStudioModelStore::modelChanged);
        QVERIFY(!store.model());
        const AudioTranscript declared = transcriptOf({{0, 0, 5}}, 10.0);

        QVERIFY(store.update(declared, file, 20.0));
        QVERIFY(!store.update(declared, file, 20.0));
        QCOMPARE(store.buildCount(), 1);
        QCOMPARE(published.size(), 1);
        // A declared duration makes the fallback irrelevant, so changing it rebuilds nothing.
        QVERIFY(!store.update(declared, file, 30.0));
        // The stored input drops the fallback when a duration is declared, so 20 and 30 count as
        // the same input.
        QVERIFY(!store.input()->fallbackDuration);
        QCOMPARE(store.model()->duration, 10.0);

        const AudioTranscript undeclared = transcriptOf({{0, 0, 5}}, std::nullopt);
        QVERIFY(store.update(undeclared, file, 20.0));
        QCOMPARE(store.model()->duration, 20.0);
        QVERIFY(store.update(undeclared, file, 25.0));
        QCOMPARE(store.model()->duration, 25.0);
        // Unusable fallbacks all read as none: one rebuild, then none.
        QVERIFY(store.update(undeclared, file, -1.0));
        QVERIFY(!store.update(undeclared, file, notANumber));
        QVERIFY(!store.update(undeclared, file, std::nullopt));
        // With no usable fallback the duration drops back to the largest segment end.
        QCOMPARE(store.model()->duration, 5.0);

        QVERIFY(store.update(undeclared, otherFile, std::nullopt));
        QCOMPARE(store.model()->phase, Phase::identityMismatch);
        // The five builds are the declared transcript, the undeclared one with 20, with 25 and
        // without a fallback, and the change of file. Each sent one modelChanged signal.
        QCOMPARE(store.buildCount(), 5);
        QCOMPARE(published.size(), 5);
    }
};

TAVLIN_TEST(AudioTranscriptStudioModelTest)

} // namespace audio_transcript_studio_model_test

#include "AudioTranscriptStudioModelTest.moc"
