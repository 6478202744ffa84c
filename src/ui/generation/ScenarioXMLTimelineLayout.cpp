/*
 * Sorts a preview's clips once by start frame and derives the cut frames, track rows, running end
 * maxima, timing and a max tree from that order. The constructor fills these in sequence, later
 * steps reading what earlier ones stored, and the queries afterwards are const. A beat goes from
 * seconds to frames in beatFrames, through the tree to candidate clips, then through an exact
 * overlap test. Coverage works the other way: clip frames become seconds and are compared with the
 * beats' own times. Position queries refer to the sorted list, while incisions carry each clip's
 * own index.
 */
#include "ui/generation/ScenarioXMLTimelineLayout.h"

#include "core/Graphemes.h"
#include "media/TimelinePreviewMixdown.h"
#include "ui/generation/ScenarioXMLTimelineFrames.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace tavlin {

namespace {

using namespace xmltimeline;

// Texts in plain order: by the Unicode scalars of their canonically composed form.
QList<uint> scalarKey(const QString &text)
{
    // Composing first gives "é" one key whether it is stored as one scalar or as a letter plus
    // accent. UCS-4 matters beyond U+FFFF: U+1F600 sorts after U+FF5E here, but before it by
    // UTF-16 units.
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

// The type must already be lower-cased; "Video" would rank 2, below the audio rows.
int kindRank(const QString &loweredType)
{
    if (loweredType == u"video")
        return 0;
    if (loweredType == u"audio")
        return 1;
    return 2;
}

// A decimal integer with an optional sign and ASCII digits only, as the number of a track label.
std::optional<qint64> parseTrackNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches both an empty text and a lone sign, which would otherwise read as 0.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const qint64 digit = c - u'0';
        // Negative digits are subtracted as they arrive, so -9223372036854775808 parses although
        // its positive counterpart does not fit.
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value))
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::pair<double, double>> ScenarioXMLTimelineTimingCoordinates::seconds(qint64 startFrame,
                                                                                       qint64 endFrame) const
{
    const double rate = framesPerSecond;
    if (!std::isfinite(rate) || rate <= 0)
        return std::nullopt;
    // Converting before subtracting avoids integer overflow when the two frames lie at opposite
    // ends of the range.
    const double start = (double(startFrame) - double(zeroFrame)) / rate;
    if (!std::isfinite(start))
        return std::nullopt;
    // At 25 frames per second with zero frame 100, the span [150, 150) starts at 2 s and ends at
    // 2.04 s, one frame later.
    const double end = std::max((double(endFrame) - double(zeroFrame)) / rate, start + 1 / rate);
    if (!std::isfinite(end))
        return std::nullopt;
    return std::pair{start, end};
}

ScenarioXMLTimelineLayout::ScenarioXMLTimelineLayout(const TimelinePreviewResponse &response)
{
    const QList<TimelinePreviewClip> &source = response.clips;

    // Track types ranked once by plain order, so sorting compares integers.
    std::map<QList<uint>, int> typeOrder;
    // Duplicate types collapse into one entry, and the map keeps its keys sorted. Case still
    // counts, so "Audio" and "audio" are two entries.
    for (const TimelinePreviewClip &clip : source)
        typeOrder.emplace(scalarKey(clip.trackType), 0);
    // Walking the sorted map hands out ranks in key order: "audio" gets 0 and "video" 1. This
    // breaks ties between clips only; the rows further down put video first.
    int rank = 0;
    for (auto &[key, order] : typeOrder)
        order = rank++;
    QList<int> clipTypeOrder;
    clipTypeOrder.reserve(source.size());
    for (const TimelinePreviewClip &clip : source)
        clipTypeOrder.append(typeOrder.at(scalarKey(clip.trackType)));

    // Positions are sorted instead of the clips because clipTypeOrder is indexed by position in
    // the response. Clips equal in all four sort values keep their response order.
    QList<qsizetype> order(source.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const TimelinePreviewClip &x = source[a];
        const TimelinePreviewClip &y = source[b];
        return std::tuple(x.startFrames, clipTypeOrder[a], x.trackIndex, x.index) <
               std::tuple(y.startFrames, clipTypeOrder[b], y.trackIndex, y.index);
    });
    m_clips.reserve(source.size());
    for (qsizetype i : order)
        m_clips.append(source[i]);

    // Equal starts are neighbours after the sort, so comparing with the last entry is enough:
    // starts 0, 0, 48 give 0, 48.
    for (const TimelinePreviewClip &clip : std::as_const(m_clips)) {
        if (m_cutFrames.isEmpty() || m_cutFrames.constLast() != clip.startFrames)
            m_cutFrames.append(clip.startFrames);
    }

    // Sort record of one track. The stored key comes last to settle ties such as "Video:1" and
    // "video:1", which agree in every earlier field yet remain separate rows.
    struct Track
    {
        QString key;
        int kind;
        QList<uint> loweredType;
        qint64 index;
        QList<uint> keyOrder;
    };
    QList<Track> tracks;
    QHash<QString, int> seen;
    for (const TimelinePreviewClip &clip : std::as_const(m_clips)) {
        const QString key = trackKey(clip);
        if (seen.contains(key))
            continue;
        seen.insert(key, 0);
        const QString lowered = clip.trackType.toLower();
        tracks.append({key, kindRank(lowered), scalarKey(lowered), clip.trackIndex, scalarKey(key)});
    }
    std::stable_sort(tracks.begin(), tracks.end(), [](const Track &a, const Track &b) {
        return std::tie(a.kind, a.loweredType, a.index, a.keyOrder) <
               std::tie(b.kind, b.loweredType, b.index, b.keyOrder);
    });
    for (const Track &track : std::as_const(tracks)) {
        // The row is the list size before the append, so it also indexes m_trackKeys and
        // m_trackLabels. The three must grow together.
        m_rowByTrack.insert(track.key, int(m_trackKeys.size()));
        m_trackKeys.append(track.key);
        m_trackLabels.append(trackLabel(track.key));
    }

    // Ends 100, 40, 120 become 100, 100, 120. The list never decreases, which the bisection in
    // clipIndexRange depends on.
    qint64 running = std::numeric_limits<qint64>::min();
    m_prefixMaximumEndFrame.reserve(m_clips.size());
    for (const TimelinePreviewClip &clip : std::as_const(m_clips)) {
        running = std::max(running, clip.endFrames);
        m_prefixMaximumEndFrame.append(running);
    }

    qint64 earliest = 0;
    qint64 latest = response.durationFrames;
    // The sort makes the first clip the earliest, but the latest end needs a full scan, since a
    // long early clip can outlast the last one.
    if (!m_clips.isEmpty()) {
        earliest = m_clips.constFirst().startFrames;
        latest = std::ranges::max(m_clips, {}, &TimelinePreviewClip::endFrames).endFrames;
    }
    const double declared = double(std::max<qint64>(response.durationFrames, 1));
    qint64 zero = 0;
    // An earliest start inside the declared duration keeps zero at 0, so a leading gap stays
    // visible.
    if (!(earliest >= 0 && double(earliest) < declared)) {
        // Clips that carry absolute frame numbers start the view at their earliest start.
        const double extent = double(latest) - double(earliest);
        // With a declared duration of 1000, clips over 90000 to 90800 extend 800 frames and move
        // zero to 90000. If they extended 1500 frames, zero would stay 0.
        if (extent >= 0 && extent <= declared)
            zero = earliest;
    }
    // Clips may end past the declared duration: an end of 1200 against a declared 1000, with zero
    // at 0, widens the span to 1200.
    const double span = std::max(double(latest) - double(zero), declared);
    m_durationFrameSpan = span <= 1 ? 1 : span;
    m_timing = {framesPerSecond(response).value_or(1), zero};

    // A power of two lets collectReaching halve a node's positions and find the halves at 2 * node
    // and 2 * node + 1. Five clips get 8 leaves; an empty layout still has one.
    m_leaves = 1;
    while (m_leaves < m_clips.size())
        m_leaves *= 2;
    // Leaves without a clip keep the minimum, which is never above any frame, so a search prunes
    // them. The root is entry 1.
    m_reach = QList<qint64>(2 * m_leaves, std::numeric_limits<qint64>::min());
    for (qsizetype i = 0; i < m_clips.size(); ++i) {
        const TimelinePreviewClip &clip = m_clips[i];
        // A clip without length at frame 50 reaches 51, so a window starting at 50 still finds it.
        m_reach[m_leaves + i] = std::max(clip.endFrames, saturatingAdd(clip.startFrames, 1));
    }
    // Runs from the last inner node to the root, because a node needs both children finished.
    for (qsizetype node = m_leaves - 1; node >= 1; --node)
        m_reach[node] = std::max(m_reach[2 * node], m_reach[2 * node + 1]);
}

QString ScenarioXMLTimelineLayout::trackKey(const TimelinePreviewClip &clip)
{
    return clip.trackType + u':' + QString::number(clip.trackIndex);
}

QString ScenarioXMLTimelineLayout::trackLabel(const QString &key)
{
    // Split at the first ":" between non-empty pieces: empty pieces are dropped and not counted.
    QStringView rest(key);
    // Leading colons are skipped, so ":video:2" reads as "V2".
    while (rest.startsWith(u':'))
        rest = rest.sliced(1);
    const qsizetype colon = rest.indexOf(u':');
    if (rest.isEmpty() || colon < 0)
        return key.toUpper();
    const QStringView kind = rest.first(colon);
    const QStringView number = rest.sliced(colon + 1);
    if (number.isEmpty())
        return key.toUpper();

    // The kind is matched without regard to case; another kind gives its first grapheme, so
    // "title:3" becomes "T3".
    QString prefix;
    const QString loweredKind = kind.toString().toLower();
    if (loweredKind == u"video")
        prefix = QStringLiteral("V");
    else if (loweredKind == u"audio")
        prefix = QStringLiteral("A");
    else
        prefix = leadingGraphemes(kind, 1).toString().toUpper();

    // Track numbers arrive counted from 1, as the files stage shows them; nothing reads below 1.
    const std::optional<qint64> value = parseTrackNumber(number);
    // Both "video:0" and "video:x" read "V1".
    return prefix + QString::number(value ? std::max<qint64>(*value, 1) : 1);
}

ScenarioXMLTimelineFrameRange ScenarioXMLTimelineLayout::fitRange() const
{
    // Rounded up so that a fractional span is still covered whole. A span of 1000 from zero frame
    // 90000 gives the window [90000, 91000).
    const qint64 span = std::max<qint64>(clampedFrame(std::ceil(m_durationFrameSpan)), 1);
    const qint64 zero = m_timing.zeroFrame;
    const qint64 end = std::max(saturatingAdd(zero, span), saturatingAdd(zero, 1));
    // At the very top of the range the window keeps one frame.
    const qint64 start = end > zero ? zero : end - 1;
    return {start, end, usableRate(m_timing.framesPerSecond), zero};
}

std::pair<qsizetype, qsizetype> ScenarioXMLTimelineLayout::clipIndexRange(qint64 startFrame,
                                                                          qint64 endFrame) const
{
    // The first clip starting at or after endFrame closes the range, as all later ones start no
    // earlier.
    const auto hiIt = std::ranges::lower_bound(m_clips, endFrame, {}, &TimelinePreviewClip::startFrames);
    const qsizetype hi = hiIt - m_clips.cbegin();
    // Searching only the first hi entries keeps the result ordered, first at most second. For
    // clips [0, 100), [10, 20), [50, 60) and window [70, 80) the maxima are all 100, so the range
    // is 0 to 3 although just the first clip overlaps.
    const auto loIt =
        std::partition_point(m_prefixMaximumEndFrame.cbegin(), m_prefixMaximumEndFrame.cbegin() + hi,
                             [&](qint64 end) { return end <= startFrame; });
    return {loIt - m_prefixMaximumEndFrame.cbegin(), hi};
}

std::optional<qint64> ScenarioXMLTimelineLayout::nextCutFrame(qint64 frame) const
{
    // Strictly after the given frame: with cuts 0 and 48, frame 0 gives 48 and frame 48 gives
    // nothing.
    const auto it = std::ranges::upper_bound(m_cutFrames, frame);
    if (it == m_cutFrames.cend())
        return std::nullopt;
    return *it;
}

void ScenarioXMLTimelineLayout::collectReaching(qsizetype node, qsizetype nodeLo, qsizetype nodeHi,
                                                qsizetype lo, qsizetype hi, qint64 after,
                                                QList<qsizetype> &out) const
{
    // A subtree is dropped when it lies outside [lo, hi) or when its largest reach is not above
    // `after`, since then none of its clips can be.
    if (nodeHi <= lo || nodeLo >= hi || m_reach[node] <= after)
        return;
    if (nodeHi - nodeLo == 1) {
        out.append(nodeLo);
        return;
    }
    // The left half goes first, which keeps the output ascending. The halves match the tree's
    // layout only when the search starts at node 1 with 0 to m_leaves.
    const qsizetype middle = (nodeLo + nodeHi) / 2;
    collectReaching(2 * node, nodeLo, middle, lo, hi, after, out);
    collectReaching(2 * node + 1, middle, nodeHi, lo, hi, after, out);
}

qsizetype ScenarioXMLTimelineLayout::clipsStartingBefore(qint64 frame) const
{
    return std::ranges::lower_bound(m_clips, frame, {}, &TimelinePreviewClip::startFrames) - m_clips.cbegin();
}

QList<qsizetype> ScenarioXMLTimelineLayout::clipPositionsReaching(qint64 startFrame, qint64 endFrame) const
{
    QList<qsizetype> positions;
    // The position limit ensures a start before endFrame, the tree a reach above startFrame;
    // together they are the half-open overlap test.
    collectReaching(1, 0, m_leaves, 0, clipsStartingBefore(endFrame), startFrame, positions);
    return positions;
}

QList<qsizetype>
ScenarioXMLTimelineLayout::positionsMeeting(qint64 start, qint64 end,
                                            const std::optional<ScenarioXMLTimelineFrameRange> &window) const
{
    // Clips that start before the beat ends (and before the window ends) and reach past its
    // start (and into the window). Degenerate clips are tested by the caller.
    qint64 until = end;
    qint64 after = start;
    if (window) {
        // For beat [100, 200) and window [150, 300) this asks for starts before 200 and reaches
        // above 150. If beat and window are apart, a clip long enough to meet both is still found.
        until = std::min(end, window->endFrame);
        after = std::max(start, window->startFrame);
    }
    QList<qsizetype> positions;
    collectReaching(1, 0, m_leaves, 0, clipsStartingBefore(until), after, positions);
    return positions;
}

std::optional<std::pair<qint64, qint64>> beatFrames(const ScenarioGenerationBeat &beat,
                                                    const ScenarioXMLTimelineTimingCoordinates &timing)
{
    if (!beat.startTime || !beat.endTime)
        return std::nullopt;
    const double startTime = *beat.startTime;
    const double endTime = *beat.endTime;
    // The comparisons reject a beat that starts before second 0 or has no positive length.
    if (!std::isfinite(startTime) || !std::isfinite(endTime) || startTime < 0 || endTime <= startTime)
        return std::nullopt;
    const double rate = timing.framesPerSecond;
    // At 25 frames per second a beat from 1.01 s to 2.01 s covers offsets 25.25 to 50.25, widened
    // to 25 and 51. The zero frame is added afterwards.
    const std::optional<qint64> startOffset = exactFrame(std::floor(startTime * rate));
    const std::optional<qint64> endOffset = exactFrame(std::ceil(endTime * rate));
    if (!startOffset || !endOffset)
        return std::nullopt;
    qint64 start = 0;
    qint64 end = 0;
    // A start at the maximum is refused because start + 1 below would overflow.
    if (__builtin_add_overflow(timing.zeroFrame, *startOffset, &start) ||
        __builtin_add_overflow(timing.zeroFrame, *endOffset, &end) ||
        start == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return std::pair{start, std::max(end, start + 1)};
}

std::optional<ScenarioXMLTimelineBeatIncision>
ScenarioXMLTimelineLayout::beatIncision(const ScenarioGenerationBeat &beat,
                                        const std::optional<ScenarioXMLTimelineFrameRange> &window) const
{
    const auto frames = beatFrames(beat, m_timing);
    if (!frames)
        return std::nullopt;
    const auto [start, end] = *frames;
    ScenarioXMLTimelineBeatIncision incision{beat.position, start, end, {}};
    for (const qsizetype position : positionsMeeting(start, end, window)) {
        const TimelinePreviewClip &clip = m_clips[position];
        // The tree treats a clip without length as one frame long, so its stored frames are tested
        // again. Clip [50, 50) is dropped for beat [50, 60) but kept for [40, 60), which encloses
        // it.
        if (clip.startFrames < end && start < clip.endFrames)
            incision.clipIndices.append(clip.index);
    }
    if (incision.clipIndices.isEmpty())
        return std::nullopt;
    return incision;
}

QList<ScenarioXMLTimelineBeatIncision>
ScenarioXMLTimelineLayout::beatIncisions(const ScenarioGenerationBeatList &beats,
                                         const std::optional<ScenarioXMLTimelineFrameRange> &window) const
{
    QList<ScenarioXMLTimelineBeatIncision> incisions;
    const double rate = m_timing.framesPerSecond;
    // beatFrames does not check the rate itself; at rate 0 every beat would fall on the zero
    // frame.
    if (!std::isfinite(rate) || rate <= 0)
        return incisions;
    for (const ScenarioGenerationBeat &beat : beats) {
        if (auto incision = beatIncision(beat, window))
            incisions.append(std::move(*incision));
    }
    std::ranges::stable_sort(incisions, {}, [](const ScenarioXMLTimelineBeatIncision &incision) {
        return std::tuple(incision.startFrame, incision.endFrame, incision.beatPosition);
    });
    return incisions;
}

ScenarioXMLTimelineBeatCoverage::ScenarioXMLTimelineBeatCoverage(const ScenarioGenerationBeatList &beats)
{
    QList<std::pair<double, double>> ranges;
    for (const ScenarioGenerationBeat &beat : beats) {
        // NaN would break the ordering that the sort and the later bisection need.
        if (beat.startTime && beat.endTime && !std::isnan(*beat.startTime) && !std::isnan(*beat.endTime))
            ranges.append({*beat.startTime, *beat.endTime});
    }
    std::ranges::sort(ranges);
    m_starts.reserve(ranges.size());
    m_latestEnds.reserve(ranges.size());
    for (const auto &[start, end] : std::as_const(ranges)) {
        m_starts.append(start);
        // Beats 0 to 20, 5 to 7 and 6 to 8 store the ends 20, 20, 20, so a long early beat is not
        // hidden by later short ones.
        m_latestEnds.append(m_latestEnds.isEmpty() ? end : std::max(m_latestEnds.constLast(), end));
    }
}

bool ScenarioXMLTimelineBeatCoverage::covers(double startSeconds, double endSeconds) const
{
    // The beats that start before the span ends; the latest of their ends decides.
    const qsizetype before =
        std::ranges::distance(m_starts.cbegin(), std::ranges::lower_bound(m_starts, endSeconds));
    // With beats 0 to 20 and 5 to 7, the span 10 to 12 is covered: both start before 12 and the
    // latest end is 20. A span starting at 20 only touches and is not covered.
    return before > 0 && m_latestEnds[before - 1] > startSeconds;
}

qsizetype
ScenarioXMLTimelineLayout::coveredClipCount(const ScenarioGenerationBeatList &beats,
                                            const std::optional<ScenarioXMLTimelineFrameRange> &window) const
{
    const ScenarioXMLTimelineBeatCoverage coverage(beats);
    if (coverage.isEmpty())
        return 0;
    const auto covered = [&](const TimelinePreviewClip &clip) {
        // Seconds stretch a clip without length to one frame, so it can count here. A clip whose
        // seconds cannot be computed counts as not covered.
        const auto seconds = m_timing.seconds(clip.startFrames, clip.endFrames);
        return seconds && coverage.covers(seconds->first, seconds->second);
    };
    if (!window)
        return std::ranges::count_if(m_clips, covered);
    qsizetype count = 0;
    // Only clips reaching the window are tested, whereas the count without a window walks them
    // all.
    for (const qsizetype position : clipPositionsReaching(window->startFrame, window->endFrame))
        count += covered(m_clips[position]) ? 1 : 0;
    return count;
}

} // namespace tavlin
