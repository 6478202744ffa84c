// The XMEML reading of a timeline: the first sequence's tracks of clip items, their rates, speed
// effects and nested sequences, into the clips the editor plays.
#include "TimelineReaderFcpxmlSound.h"
#include "TimelineReaderMarkers.h"
#include "TimelineTree.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineMusicNames.h"
#include "media/TrackStretches.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace tavlin::devcloud::reading {

namespace {

// XMEML -----------------------------------------------------------------------------------------

// A rate element's frames per second: its time base, 1000/1001 of it where it says NTSC.
std::optional<double> rateOf(const Node &node)
{
    const auto timebase = integer(node.textAt({u"rate", u"timebase"}));
    if (!timebase || *timebase < 1 || *timebase > qint64(maximumRate))
        return std::nullopt;
    const bool ntsc = node.textAt({u"rate", u"ntsc"}).value_or(QString()).toUpper() == u"TRUE";
    return double(*timebase) * (ntsc ? 1000.0 / 1001.0 : 1.0);
}

// Whether a clip item's channel type marks it as one side of a stereo clip.
bool marksStereoSide(const std::optional<QString> &channelType)
{
    return channelType && channelType->trimmed().compare(u"stereo", Qt::CaseInsensitive) == 0;
}

// The frame of a time base, exactly: 1001/30000 s for 30 NTSC.
Rational frameOfRate(qint64 timebase, bool ntsc)
{
    return ntsc ? Rational::of(1001, timebase * 1000) : Rational::of(1, timebase);
}

// The camera of a clip item that the editor conformed to the item's rate, one of its frames to each
// of the item's (film at 24 in a sequence of 25): the camera's frame and its rate as FCPXML's
// conform-rate names it. Such an item counts in and out at its own rate but in the camera's frames,
// which only its ticks (the camera's time, 254016000000 to a second) tell: they lie nearer the
// camera's frames of in and out than the item's.
struct XmemlConform
{
    Rational frame;
    QString rate;
};

constexpr double xmemlTicksPerSecond = 254'016'000'000.0;

std::optional<XmemlConform> conformOfItem(const Node &item, const TimelineSource &source,
                                          const Rational &itemFrame, std::optional<qint64> in,
                                          std::optional<qint64> out)
{
    if (!source.hasVideo || source.still || !in || !out || *in < 0 || *out <= *in)
        return std::nullopt;
    const std::optional<Rational> frame = Rational::parse(source.frameDuration);
    if (!frame || frame->num <= 0 || *frame == itemFrame || !fcpxml::conformedSpeed(itemFrame, *frame))
        return std::nullopt;
    const std::optional<qint64> ticksIn = integer(item.textAt({u"pproTicksIn"}));
    const std::optional<qint64> ticksOut = integer(item.textAt({u"pproTicksOut"}));
    if (!ticksIn || !ticksOut || *ticksIn < 0 || *ticksOut <= *ticksIn)
        return std::nullopt;
    const auto off = [&](const Rational &unit) {
        return std::abs(double(*ticksIn) - unit.times(*in).seconds() * xmemlTicksPerSecond) +
               std::abs(double(*ticksOut) - unit.times(*out).seconds() * xmemlTicksPerSecond);
    };
    if (!(off(*frame) * 2 < off(itemFrame)))
        return std::nullopt;
    for (const QString &rate : {u"23.98"_qs, u"24"_qs, u"25"_qs, u"29.97"_qs, u"30"_qs, u"47.95"_qs, u"48"_qs,
                                u"50"_qs, u"59.94"_qs, u"60"_qs})
        if (fcpxml::namedFrameDuration(rate) == *frame)
            return XmemlConform{*frame, rate};
    return std::nullopt;
}

} // namespace

ClipSpeed speedOf(const Node &item)
{
    ClipSpeed speed;
    for (const Node &filter : item.children) {
        const Node *effect = filter.name == u"filter" ? filter.child(u"effect") : nullptr;
        if (!effect || !switchedOnInXmeml(filter))
            continue;
        if (effect->textAt({u"effectid"}).value_or(QString()).toLower() != u"timeremap" &&
            effect->textAt({u"name"}).value_or(QString()).toLower() != u"time remap")
            continue;
        speed.effect = true;
        for (const Node &parameter : effect->children) {
            if (parameter.name != u"parameter")
                continue;
            const QString id = parameter.textAt({u"parameterid"}).value_or(QString()).toLower();
            const QString value = parameter.textAt({u"value"}).value_or(QString()).toUpper();
            if (id == u"speed") {
                if (const auto percent = decimal(value)) {
                    speed.factor = std::abs(*percent) / 100.0;
                    speed.backwards = speed.backwards || *percent < 0;
                }
            } else if (id == u"reverse") {
                speed.backwards = speed.backwards || value == u"TRUE" || value == u"1";
            } else if (id == u"variablespeed") {
                speed.varying = value == u"TRUE" || value == u"1";
            } else if (id == u"graphdict") {
                for (const Node &keyframe : parameter.children) {
                    const auto when = decimal(keyframe.textAt({u"when"}).value_or(QString()));
                    const auto at = decimal(keyframe.textAt({u"value"}).value_or(QString()));
                    if (keyframe.name == u"keyframe" && when && at)
                        speed.graph.emplace_back(*when, *at);
                }
                std::ranges::stable_sort(speed.graph, {}, &std::pair<double, double>::first);
            }
        }
    }
    return speed;
}

namespace {

// Whether a retimed clip item's in and out count frames of the item itself, which its medium plays
// speed times as far, rather than its medium's own frames, as the editors write either: told from
// the seconds they span (`used`) against the item's place on the sequence (`length`), to within
// `near` seconds.
bool countsOwnFrames(double used, double length, double speed, double near)
{
    return std::abs(used - length * speed) > near && std::abs(used - length) <= near;
}

// The pieces of a clip item at a varying speed, one for each stretch between two keyframes of its
// graph that it plays, cut on the sequence's frames: each from its medium's time there, at the
// speed the two keyframes give (beyond the graph's ends, at its nearest stretch's). None where the
// graph has no stretch or one of its pieces would play before the medium's first frame.
std::vector<TimelineClip> rampPieces(const TimelineClip &clip,
                                     const std::vector<std::pair<double, double>> &graph, qint64 in,
                                     const Rational &itemFrame, const Rational &sequenceFrame)
{
    const Rational thousandth = Rational::of(1, 1000);
    std::vector<std::pair<Rational, Rational>> points; // item frames, medium frames
    for (const auto &[when, value] : graph)
        if (points.empty() || Rational::nearest(when, thousandth) > points.back().first)
            points.emplace_back(Rational::nearest(when, thousandth), Rational::nearest(value, thousandth));
    if (points.size() < 2)
        return {};
    // Its graph counts the item's frames, which are the sequence's here.
    const qint64 length = (clip.end - clip.start).count(itemFrame);
    if (length <= 0 || !(sequenceFrame == itemFrame))
        return {};
    const auto stretchAt = [&](const Rational &when) {
        std::size_t k = 0;
        while (k + 2 < points.size() && points[k + 1].first <= when)
            ++k;
        return k;
    };
    const auto valueAt = [&](const Rational &when) {
        const std::size_t k = stretchAt(when);
        const Rational rate =
            (points[k + 1].second - points[k].second) / (points[k + 1].first - points[k].first);
        return points[k].second + (when - points[k].first) * rate;
    };
    std::vector<qint64> edges{0, length};
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
        const Rational into = points[k].first - Rational::of(in, 1);
        if (into > Rational{} && into < Rational::of(length, 1))
            edges.push_back(into.count(Rational::of(1, 1)));
    }
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<TimelineClip> pieces;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const Rational from = Rational::of(in + edges[e], 1);
        const std::size_t k = stretchAt(from);
        const Rational rate =
            (points[k + 1].second - points[k].second) / (points[k + 1].first - points[k].first);
        const Rational medium = valueAt(from);
        if (medium < Rational{})
            return {};
        TimelineClip piece = clip;
        piece.start = clip.start + itemFrame.times(edges[e]);
        piece.end = clip.start + itemFrame.times(edges[e + 1]);
        piece.sourceIn = itemFrame * medium;
        piece.speed = rate.seconds();
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// What a nested sequence shows: at each frame the clip of its topmost track that has one there, as
// the editor composites a nest (a multicam nest's shown angle on the track above the others).
// `pictures` are the nest's clips with the track each stands on; what a higher track covers of a
// lower one's clip is cut away, the rest keeps its place in its medium. The pieces stay in the
// order of the clips they are cut from.
std::vector<TimelineClip> topmostPictures(std::vector<std::pair<qint64, TimelineClip>> pictures,
                                          const Timeline &timeline)
{
    std::vector<std::size_t> byTrack(pictures.size());
    for (std::size_t k = 0; k < byTrack.size(); ++k)
        byTrack[k] = k;
    std::ranges::stable_sort(byTrack, std::greater{}, [&](std::size_t k) { return pictures[k].first; });
    const Rational &frame = timeline.frame;
    std::map<qint64, qint64> covered; // frames of the sequence already shown, start to end, apart
    std::vector<std::pair<std::size_t, TimelineClip>> shown;
    std::size_t order = 0;
    const auto keep = [&](const TimelineClip &clip, qint64 from, qint64 to) {
        const qint64 start = clip.start.count(frame);
        TimelineClip piece = clip;
        piece.start = clip.start + frame.times(from - start);
        piece.end = clip.start + frame.times(to - start);
        if (from > start) {
            const Rational skipped = frame.times(from - start);
            piece.sourceIn = clip.speed == 1 || clip.source < 0
                                 ? clip.sourceIn + skipped
                                 : (clip.sourceIn + skipped.scaled(clip.speed))
                                       .snapped(mediumGrain(timeline, timeline.sources[clip.source]));
        }
        shown.emplace_back(order, std::move(piece));
    };
    for (const std::size_t k : byTrack) {
        const TimelineClip &clip = pictures[k].second;
        order = k;
        const qint64 start = clip.start.count(frame);
        const qint64 end = clip.end.count(frame);
        qint64 at = start;
        auto it = covered.upper_bound(start);
        if (it != covered.begin() && std::prev(it)->second > start)
            --it;
        for (; it != covered.end() && it->first < end; ++it) {
            if (it->first > at)
                keep(clip, at, it->first);
            at = std::max(at, it->second);
        }
        if (at < end)
            keep(clip, at, end);
        // The clip's frames join what is shown, merged with the stretches they touch.
        qint64 low = start;
        qint64 high = end;
        auto first = covered.upper_bound(start);
        if (first != covered.begin() && std::prev(first)->second >= start)
            --first;
        auto last = first;
        for (; last != covered.end() && last->first <= end; ++last) {
            low = std::min(low, last->first);
            high = std::max(high, last->second);
        }
        covered.erase(first, last);
        covered.emplace(low, high);
    }
    std::ranges::stable_sort(shown, {}, &std::pair<std::size_t, TimelineClip>::first);
    std::vector<TimelineClip> pieces;
    pieces.reserve(shown.size());
    for (auto &[k, piece] : shown)
        pieces.push_back(std::move(piece));
    return pieces;
}

class XMEMLReading
{
public:
    explicit XMEMLReading(qint64 budget) : m_budget(budget) {}
    std::expected<Timeline, TimelineReadError> read(const Node &root);

private:
    void indexFiles(const Node &node);
    qsizetype sourceOf(const Node &clipitem);
    // A clip item cut from a multiclip shows the medium of its active video angle and sounds that
    // of its active audio angle, from where that angle's clip is at the item's in point.
    struct AngleUse
    {
        qsizetype source = -1;
        Rational in;
        QString name;
        std::optional<qint64> channel; // of a sound, the channel of its medium it sounds
    };
    std::optional<AngleUse> angleOf(const Node &clipitem, QStringView kind,
                                    std::optional<qint64> sourceTrack);
    // A clip item of a still image says so; its file is one wherever it is used.
    void markStill(const Node &clipitem, qsizetype source)
    {
        if (source >= 0 && clipitem.textAt({u"stillframe"}).value_or(QString()).toUpper() == u"TRUE")
            m_timeline.sources[source].still = true;
    }
    // What a clip item that plays a nested sequence sounds (or shows) through: the nested clip
    // items of its kind (of its source track, for sound) that fall within its in and out points.
    std::vector<TimelineClip> nestedClips(const Node &item, const QString &kind, const TimelineClip &outer,
                                          qint64 in, qint64 out, int nesting);
    // Whether a nested sequence stacks its pictures as a multicam's angles: clips of two of its
    // tracks of pictures, both switched on, play at once somewhere.
    bool stacksAngles(const Node &sequence);
    QHash<const Node *, bool> m_stacksAngles;
    // The transitions of a track (its children at `at`), between or beside the clips its clip
    // items became (`placed`: by the item's place in the track).
    void readTransitions(const Node &track, bool video, const QHash<qsizetype, qsizetype> &placed,
                         const std::vector<qsizetype> &at);

    QHash<QString, const Node *> m_files;
    QHash<QString, const Node *> m_sequences;
    XmemlMulticlips m_multiclips;
    // Sound clips that play one nested sequence from one place without naming a source track
    // take its tracks in turn, as the editors write one clip item per nested track.
    QHash<QString, qint64> m_nestedTurns;
    // The clip items of a nested sequence's track by their place on it, so that each use of the
    // sequence reads only those it plays.
    const SpanIndex<qint64> &itemsOf(const Node &track)
    {
        auto known = m_nestedItems.find(&track);
        if (known == m_nestedItems.end())
            known =
                m_nestedItems
                    .emplace(&track, SpanIndex<qint64>(
                                         track.children,
                                         [](const Node &item) -> std::optional<std::pair<qint64, qint64>> {
                                             const auto start = integer(item.textAt({u"start"}));
                                             const auto end = integer(item.textAt({u"end"}));
                                             if (item.name != u"clipitem" || !start || !end)
                                                 return std::nullopt;
                                             return std::pair(*start, *end);
                                         }))
                    .first;
        return known->second;
    }
    std::unordered_map<const Node *, SpanIndex<qint64>> m_nestedItems;
    // Nested sequences may use each other many times over; their reading is bounded as a whole.
    qint64 m_budget = smallestReadingBudget;
    qint64 m_nestedWork = 0;
    // Whether the nested sound track a clip item plays is switched off in its sequence.
    bool m_nestedTrackOff = false;
    // Whether the sequence a clip item nests is in the document with tracks of the item's kind, and
    // whether a sequence nested deeper in it is not (or lies too deep to read).
    bool m_nestedFound = false;
    bool m_nestedMissing = false;
    QHash<QString, qsizetype> m_sourceIndex;
    // Whether a clip of one channel of its medium, from an item of that channel type, is a side of
    // a stereo pair: marked so (a file of one channel has no sides: it sounds whole, whatever its
    // item says), or of a file that says its two channels are a left and a right.
    bool isStereoSide(const TimelineClip &clip, const std::optional<QString> &channelType) const
    {
        return (marksStereoSide(channelType) &&
                (clip.source < 0 || m_timeline.sources[clip.source].audioChannels != 1)) ||
               m_stereoSources.contains(clip.source);
    }
    // The channels of the component a clip of one channel of its medium sounds in: both sides of a
    // stereo pair, every speaker of a surround file's layout, else its channel alone.
    int componentOf(const TimelineClip &clip, const std::optional<QString> &channelType) const
    {
        if (!clip.sourceTrack)
            return 1;
        if (isStereoSide(clip, channelType))
            return 2;
        return std::max(1, m_surroundSources.value(clip.source).channels);
    }
    // Whether a sound clip plays the editor's music under the voices (xmemlClipIsMusic).
    bool isMusic(const TimelineClip &clip) const
    {
        return clip.trackType == u"audio" &&
               xmemlClipIsMusic(clip.name, m_surroundSources.value(clip.source).file);
    }
    // The sources whose files say their two channels are a left and a right: an item of one of
    // them is a side of the pair.
    QSet<qsizetype> m_stereoSources;
    // The sources whose files lay their sound out for a surround layout, with what they say.
    struct SurroundSource
    {
        int channels = 0;
        XmemlFileSound file;
    };
    QHash<qsizetype, SurroundSource> m_surroundSources;
    Timeline m_timeline;
};

void XMEMLReading::indexFiles(const Node &node)
{
    if ((node.name == u"file" || node.name == u"sequence") && !node.children.empty()) {
        QHash<QString, const Node *> &index = node.name == u"file" ? m_files : m_sequences;
        if (const auto id = node.attribute(u"id"); id && !index.contains(*id))
            index.insert(*id, &node);
    }
    for (const Node &child : node.children)
        indexFiles(child);
}

qsizetype XMEMLReading::sourceOf(const Node &clipitem)
{
    const Node *reference = clipitem.child(u"file");
    const std::optional<QString> id = reference ? reference->attribute(u"id") : std::nullopt;
    if (!id)
        return -1;
    if (const auto known = m_sourceIndex.constFind(*id); known != m_sourceIndex.constEnd())
        return *known;
    const Node *file = m_files.value(*id);
    qsizetype index = -1;
    const QString locator = file ? file->textAt({u"pathurl"}).value_or(QString()) : QString();
    if (file && isAssetIdentity(locator)) {
        TimelineSource source;
        source.identity = locator;
        source.key = *id;
        source.name = displayName(file->textAt({u"name"}).value_or(QString()), QStringLiteral("Media"));
        const Rational fileFrame = xmemlRateFrame(*file).value_or(m_timeline.frame);
        if (const auto frames = integer(file->textAt({u"duration"}));
            frames && *frames > 0 && *frames <= qint64(maximumSeconds * maximumRate))
            source.duration = fileFrame.times(*frames);
        source.timecode = file->textAt({u"timecode", u"string"});
        source.timecodeFrame = integer(file->textAt({u"timecode", u"frame"}));
        // The medium's own first time: its timecode, a count of frames at the timecode's rate, for
        // sound files (a recorder's) as for pictures.
        if (const Node *timecode = file->child(u"timecode")) {
            const Rational counted = xmemlRateFrame(*timecode).value_or(fileFrame);
            if (source.timecodeFrame && *source.timecodeFrame >= 0 &&
                *source.timecodeFrame <= qint64(maximumSeconds * maximumRate)) {
                source.start = counted.times(*source.timecodeFrame);
                source.timecodeFrameDuration = counted;
            }
            if (const auto format = timecode->textAt({u"displayformat"}))
                source.dropFrame = format->toUpper() == u"DF";
            source.reel = timecode->textAt({u"reel", u"name"}).value_or(QString());
        }
        if (const Node *media = file->child(u"media")) {
            if (const Node *video = media->child(u"video")) {
                source.hasVideo = true;
                source.width =
                    integer(video->textAt({u"samplecharacteristics", u"width"})).transform([](qint64 v) {
                        return int(v);
                    });
                source.height =
                    integer(video->textAt({u"samplecharacteristics", u"height"})).transform([](qint64 v) {
                        return int(v);
                    });
                source.videoTimebase =
                    integer(video->textAt({u"samplecharacteristics", u"rate", u"timebase"}))
                        .transform([](qint64 v) { return int(v); });
                source.videoNtsc = video->textAt({u"samplecharacteristics", u"rate", u"ntsc"})
                                       .value_or(QString())
                                       .toUpper() == u"TRUE";
                source.fieldOrder = interlacing(
                    video->textAt({u"samplecharacteristics", u"fielddominance"}).value_or(QString()));
                source.pixelAspect = xmemlPixelAspect(
                    video->textAt({u"samplecharacteristics", u"pixelaspectratio"}).value_or(QString()),
                    video->textAt({u"samplecharacteristics", u"anamorphic"}).value_or(QString()));
                // The picture's own frame, which may not be the sequence's (a 23.976 camera in a
                // 29.97 sequence): its exports keep the medium's times on that grid.
                const Rational pictureFrame =
                    source.videoTimebase && *source.videoTimebase >= 1 && *source.videoTimebase <= maximumRate
                        ? frameOfRate(*source.videoTimebase, source.videoNtsc)
                        : xmemlRateFrame(*file).value_or(m_timeline.frame);
                source.frameDuration = pictureFrame.text();
            }
            XmemlFileSound described;
            described.picture = source.hasVideo;
            described.timecode = file->child(u"timecode") != nullptr;
            described.name = file->textAt({u"name"}).value_or(QString());
            for (const Node &audio : media->children) {
                if (audio.name != u"audio")
                    continue;
                TimelineAudioBlock block;
                block.channelCount = int(integer(audio.textAt({u"channelcount"})).value_or(1));
                block.sampleRate =
                    int(integer(audio.textAt({u"samplecharacteristics", u"samplerate"})).value_or(48000));
                block.depth = int(integer(audio.textAt({u"samplecharacteristics", u"depth"})).value_or(16));
                block.sourceChannel =
                    integer(audio.textAt({u"audiochannel", u"sourcechannel"})).transform([](qint64 v) {
                        return int(v);
                    });
                QStringList labels;
                for (const Node &channel : audio.children)
                    if (channel.name == u"audiochannel")
                        labels.append(channel.textAt({u"channellabel"}).value_or(QString()));
                const QString layout = audio.textAt({u"layout"}).value_or(QString());
                if (block.channelCount == 2 && xmemlStereoLayout(layout, labels))
                    m_stereoSources.insert(m_timeline.sources.size());
                described.streams.append({block.channelCount, layout, labels});
                source.hasAudio = true;
                source.audioChannels += std::max(0, block.channelCount);
                source.audioRate = block.sampleRate;
                source.audioDepth = block.depth;
                source.audioBlocks.append(block);
            }
            if (const int surround = xmemlSurroundChannels(described); surround > 0)
                m_surroundSources.insert(m_timeline.sources.size(), {surround, std::move(described)});
        }
        index = m_timeline.sources.size();
        m_timeline.sources.append(std::move(source));
    }
    m_sourceIndex.insert(*id, index);
    return index;
}

std::optional<XMEMLReading::AngleUse> XMEMLReading::angleOf(const Node &clipitem, QStringView kind,
                                                            std::optional<qint64> sourceTrack)
{
    const std::optional<XmemlAngleUse> angle = xmemlActiveAngle(clipitem, kind, sourceTrack, m_multiclips);
    const qsizetype source = angle ? sourceOf(*angle->item) : -1;
    if (source < 0)
        return std::nullopt;
    markStill(*angle->item, source);
    return AngleUse{source, angle->frame.value_or(m_timeline.frame).times(angle->in), angle->name,
                    angle->channel};
}

std::vector<TimelineClip> XMEMLReading::nestedClips(const Node &item, const QString &kind,
                                                    const TimelineClip &outer, qint64 in, qint64 out,
                                                    int nesting)
{
    std::vector<TimelineClip> found;
    const Node *reference = item.child(u"sequence");
    const Node *sequence =
        reference && !reference->children.empty()
            ? reference
            : m_sequences.value(reference ? reference->attribute(u"id").value_or(QString()) : QString());
    const Node *tracks =
        sequence && sequence->child(u"media") ? sequence->child(u"media")->child(kind) : nullptr;
    if (!tracks || nesting >= maximumNesting) {
        if (nesting > 0)
            m_nestedMissing = true;
        return found;
    }
    if (nesting == 0)
        m_nestedFound = true;
    const Rational frame = m_timeline.frame;
    qint64 wanted = 0; // every track
    if (kind == u"audio") {
        const QString turn = QStringLiteral("%1@%2").arg(quintptr(sequence)).arg(outer.start.text());
        wanted = outer.sourceTrack ? *outer.sourceTrack : ++m_nestedTurns[turn];
    }
    qint64 trackIndex = 0;
    // A picture of the nest shows where no track above it has one.
    std::vector<std::pair<qint64, TimelineClip>> pictures;
    const auto onTrack = [&](std::size_t from) {
        if (kind != u"video")
            return;
        for (std::size_t k = from; k < found.size(); ++k)
            pictures.emplace_back(trackIndex, std::move(found[k]));
        found.resize(from);
    };
    for (const Node &track : tracks->children) {
        // A track switched off in there keeps its place among the tracks but plays nothing, nor
        // does an item switched off on a track that plays.
        if (track.name != u"track" || (++trackIndex, wanted > 0 && wanted != trackIndex))
            continue;
        if (!switchedOnInXmeml(track)) {
            m_nestedTrackOff = m_nestedTrackOff || wanted > 0;
            continue;
        }
        for (const std::size_t at : itemsOf(track).over(in, out)) {
            const Node &inner = track.children[at];
            if (++m_nestedWork > m_budget)
                return found;
            const auto start = integer(inner.textAt({u"start"}));
            const auto end = integer(inner.textAt({u"end"}));
            if (inner.name != u"clipitem" || !start || !end || *start < 0 || *end <= *start ||
                !switchedOnInXmeml(inner))
                continue;
            const qint64 from = std::max(*start, in);
            const qint64 to = std::min(*end, out);
            if (to <= from)
                continue;
            const qint64 innerIn = std::max<qint64>(0, integer(inner.textAt({u"in"})).value_or(0));
            TimelineClip clip = outer;
            clip.start = outer.start + frame.times(from - in);
            clip.end = outer.start + frame.times(to - in);
            // The inner item's in counts frames at its own rate (a 59.94 camera's in a 29.97 nest),
            // the way into it the nest's.
            const Rational innerFrame = xmemlRateFrame(inner).value_or(frame);
            clip.sourceIn = innerFrame.times(innerIn) + frame.times(from - *start);
            clip.source = sourceOf(inner);
            markStill(inner, clip.source);
            std::optional<qint64> angleChannel;
            if (const auto angle =
                    clip.source < 0
                        ? angleOf(inner, kind, integer(inner.textAt({u"sourcetrack", u"trackindex"})))
                        : std::nullopt) {
                clip.source = angle->source;
                clip.sourceIn = angle->in + frame.times(from - *start);
                clip.angle = angle->name;
                angleChannel = angle->channel;
            }
            // The tracks of pictures of a multicam's nest are its angles.
            if (clip.angle.isEmpty() && stacksAngles(*sequence))
                clip.angle = displayName(inner.textAt({u"name"}).value_or(QString()), QString());
            // A retimed item plays its medium that many times as far from its in, which counts the
            // medium's frames as the editor writes them, or the item's own.
            if (const ClipSpeed speed = speedOf(inner); clip.source >= 0 && speed.effect &&
                                                        !speed.backwards && !speed.varying &&
                                                        speed.factor > 0 && speed.factor != 1) {
                const auto innerOut = integer(inner.textAt({u"out"}));
                const double used =
                    innerOut && *innerOut > innerIn ? innerFrame.times(*innerOut - innerIn).seconds() : 0;
                const double length = frame.times(*end - *start).seconds();
                const double near = 1.5 * std::max(innerFrame.seconds(), frame.seconds());
                const bool ownFrames = countsOwnFrames(used, length, speed.factor, near);
                clip.sourceIn = (innerFrame.times(innerIn).scaled(ownFrames ? speed.factor : 1) +
                                 frame.times(from - *start).scaled(speed.factor))
                                    .snapped(mediumGrain(m_timeline, m_timeline.sources[clip.source]));
                clip.speed = clip.speed * speed.factor;
            }
            clip.sourceTrack = kind != u"audio" ? std::nullopt
                               : angleChannel   ? angleChannel
                                                : integer(inner.textAt({u"sourcetrack", u"trackindex"}));
            // A side of a stereo clip in here, or anything a side of one nests, sounds its channel at
            // half, once: a side nested in a side is folded down once. Of a file of one channel, only
            // its own mark says nothing: it sounds whole.
            // A channel of a surround file in here sounds its share of the file's layout.
            const bool nestedInSide = outer.componentChannels == 2 || marksStereoSide(outer.channelType);
            if (clip.sourceTrack)
                clip.componentChannels =
                    nestedInSide ? 2 : componentOf(clip, inner.attribute(u"premiereChannelType"));
            clip.music = outer.music || isMusic(clip);
            if (std::ssize(found) + std::ssize(pictures) > m_budget)
                return found;
            const std::size_t before = found.size();
            if (clip.source >= 0) {
                found.push_back(std::move(clip));
            } else if (inner.child(u"sequence")) {
                const auto deeper = nestedClips(inner, kind, clip, innerIn + (from - *start),
                                                innerIn + (to - *start), nesting + 1);
                found.insert(found.end(), deeper.begin(), deeper.end());
            }
            onTrack(before);
        }
    }
    if (kind == u"video")
        return topmostPictures(std::move(pictures), m_timeline);
    return found;
}

bool XMEMLReading::stacksAngles(const Node &sequence)
{
    if (const auto known = m_stacksAngles.constFind(&sequence); known != m_stacksAngles.constEnd())
        return *known;
    std::vector<track_stretches::Stretch> stretches;
    const Node *media = sequence.child(u"media");
    const Node *pictures = media ? media->child(u"video") : nullptr;
    qint64 number = 0;
    static const std::vector<Node> none;
    for (const Node &track : pictures ? pictures->children : none) {
        if (track.name != u"track" || !switchedOnInXmeml(track))
            continue;
        ++number;
        for (const Node &inner : track.children) {
            const auto start = integer(inner.textAt({u"start"}));
            const auto end = integer(inner.textAt({u"end"}));
            if (inner.name == u"clipitem" && switchedOnInXmeml(inner) && start && end && *start < *end)
                stretches.push_back({*start, *end, number});
        }
    }
    const bool stacked = track_stretches::playAtOnceOnTwoTracks(std::move(stretches));
    m_stacksAngles.insert(&sequence, stacked);
    return stacked;
}

void XMEMLReading::readTransitions(const Node &track, bool video, const QHash<qsizetype, qsizetype> &placed,
                                   const std::vector<qsizetype> &at)
{
    const Rational &frame = m_timeline.frame;
    // The clip of the nearest clip item on one side, if it became one clip of a medium.
    const auto besideOf = [&](qsizetype k, qsizetype step) -> TimelineClip * {
        for (qsizetype j = k + step; j >= 0 && j < qsizetype(track.children.size()); j += step) {
            const QString &name = track.children[std::size_t(j)].name;
            if (name == u"transitionitem")
                return nullptr;
            if (name == u"clipitem") {
                const auto clip = placed.constFind(j);
                return clip == placed.constEnd() ? nullptr : &m_timeline.clips[*clip];
            }
        }
        return nullptr;
    };
    for (const qsizetype k : at) {
        const Node &item = track.children[std::size_t(k)];
        const auto first = integer(item.textAt({u"start"}));
        const auto last = integer(item.textAt({u"end"}));
        if (!first || !last || *first < 0 || *last <= *first ||
            double(*last) * frame.seconds() > maximumSeconds)
            continue;
        const Rational from = frame.times(*first);
        const Rational to = frame.times(*last);
        const QString alignment = item.textAt({u"alignment"}).value_or(u"center"_qs).toLower();
        TimelineClip *before = besideOf(k, -1);
        TimelineClip *after = besideOf(k, 1);
        // A fade from or to black has a clip on one side only; either must reach into the transition.
        if (alignment == u"start-black" || (before && before->end <= from))
            before = nullptr;
        if (alignment == u"end-black" || (after && after->start >= to))
            after = nullptr;
        if (!before && !after)
            continue;
        // Where the two clips meet inside it is the edit point; clips laid over all of it meet where
        // its alignment says.
        Rational edit = frame.times(*first + (*last - *first) / 2);
        if (before && after && before->end == after->start && before->end >= from && before->end <= to)
            edit = before->end;
        else if (alignment == u"start" || alignment == u"start-black")
            edit = from;
        else if (alignment == u"end" || alignment == u"end-black")
            edit = to;
        const auto keepListed = [](TimelineClip &clip) {
            if (!clip.listed)
                clip.listed = TimelineClip::Listed{clip.start, clip.end, clip.sourceIn};
        };
        if (before && before->start < edit && before->end > edit) {
            keepListed(*before);
            before->end = edit;
        }
        if (after && after->start < edit && after->end > edit) {
            keepListed(*after);
            const Rational played = edit - after->start;
            after->sourceIn = after->speed == 1
                                  ? after->sourceIn + played
                                  : (after->sourceIn + played.scaled(after->speed))
                                        .snapped(mediumGrain(m_timeline, m_timeline.sources[after->source]));
            after->start = edit;
        }
        TimelineTransition transition;
        transition.start = from;
        transition.end = to;
        transition.edit = edit;
        if (before)
            transition.before.append(m_timeline.sources[before->source].key);
        if (after)
            transition.after.append(m_timeline.sources[after->source].key);
        // A sound track's item of one channel of its medium fades that channel only.
        if (!video) {
            QList<qint64> channels;
            bool whole = false;
            for (const TimelineClip *beside : {before, after}) {
                if (!beside)
                    continue;
                if (beside->sourceTrack && beside->source >= 0 &&
                    m_timeline.sources[beside->source].audioChannels != 1) {
                    if (!channels.contains(*beside->sourceTrack))
                        channels.append(*beside->sourceTrack);
                } else {
                    whole = true;
                }
            }
            if (!whole)
                transition.soundChannels = channels;
        }
        // Any transition of a picture track plays as a dissolve, of a sound track as a crossfade:
        // the effects every editor has.
        (video ? transition.video : transition.audio) =
            video ? TimelineEffect{u"Cross Dissolve"_qs, u"FxPlug:4731E73A-8DAC-4113-9A30-AE85B1761265"_qs}
                  : TimelineEffect{u"Audio Crossfade"_qs, u"FFAudioTransition"_qs};
        if (!video)
            transition.keepsPower =
                xmemlCrossfadeKeepsPower(item.textAt({u"effect", u"effectid"}).value_or(QString()),
                                         item.textAt({u"effect", u"name"}).value_or(QString()));
        m_timeline.transitions.append(std::move(transition));
    }
}

// The transitions in sequence order, those of a picture and its sound at the same place as one.
void mergeTransitions(QList<TimelineTransition> &transitions)
{
    const auto place = [](const TimelineTransition &t) { return std::tuple(t.edit, t.start, t.end); };
    std::ranges::stable_sort(transitions, {}, place);
    QList<TimelineTransition> merged;
    for (TimelineTransition &each : transitions) {
        if (merged.isEmpty() || place(merged.back()) != place(each)) {
            merged.append(std::move(each));
            continue;
        }
        TimelineTransition &kept = merged.back();
        for (const auto &[into, from] :
             {std::pair{&kept.before, &each.before}, std::pair{&kept.after, &each.after}})
            for (const QString &key : *from)
                if (!into->contains(key))
                    into->append(key);
        if (!kept.video)
            kept.video = each.video;
        // The sound of both fades the channels of either.
        if (kept.audio && each.audio) {
            kept.keepsPower = kept.keepsPower || each.keepsPower;
            if (kept.soundChannels && each.soundChannels) {
                for (const qint64 channel : *each.soundChannels)
                    if (!kept.soundChannels->contains(channel))
                        kept.soundChannels->append(channel);
            } else {
                kept.soundChannels.reset();
            }
        } else if (each.audio) {
            kept.soundChannels = each.soundChannels;
        }
        if (!kept.audio) {
            kept.audio = each.audio;
            kept.keepsPower = each.keepsPower;
        }
    }
    transitions = std::move(merged);
}

std::expected<Timeline, TimelineReadError> XMEMLReading::read(const Node &root)
{
    m_timeline.dialect = TimelineDialect::xmeml;
    m_timeline.picturesListed = true;
    m_timeline.version = root.attribute(u"version").value_or(QString());
    std::vector<const Node *> sequences;
    const auto search = [&](auto &&self, const Node &node) -> void {
        if (node.name == u"clipitem" || node.name == u"file" || node.name == u"media")
            return;
        if (node.name == u"sequence") {
            sequences.push_back(&node);
            return;
        }
        for (const Node &child : node.children)
            self(self, child);
    };
    search(search, root);
    if (sequences.empty())
        return failure(QStringLiteral("The timeline has no sequence."));
    if (sequences.size() > 1)
        m_timeline.warnings.append(
            QStringLiteral("The timeline holds %1 sequences; the first one was read.").arg(sequences.size()));
    const Node &sequence = *sequences.front();
    indexFiles(root);
    m_multiclips = xmemlMulticlips(root);

    const auto timebase = integer(sequence.textAt({u"rate", u"timebase"}));
    if (!timebase || *timebase < 1 || *timebase > qint64(maximumRate))
        return failure(QStringLiteral("The sequence has no valid time base."));
    const QString ntsc = sequence.textAt({u"rate", u"ntsc"}).value_or(u"FALSE"_qs).toUpper();
    if (ntsc != u"TRUE" && ntsc != u"FALSE")
        return failure(QStringLiteral("The sequence's NTSC flag is neither TRUE nor FALSE."));
    m_timeline.timebase = *timebase;
    m_timeline.ntsc = ntsc == u"TRUE";
    m_timeline.frame = frameOfRate(*timebase, m_timeline.ntsc);
    m_timeline.fps = double(*timebase) * (m_timeline.ntsc ? 1000.0 / 1001.0 : 1.0);
    m_timeline.frameDuration = m_timeline.ntsc ? QStringLiteral("1001/%1s").arg(*timebase * 1000)
                                               : QStringLiteral("1/%1s").arg(*timebase);
    m_timeline.sequenceName = sequenceTitleName(sequence.textAt({u"name"}).value_or(QString()),
                                                QStringLiteral("Untitled sequence"));
    const double fps = m_timeline.fps;
    m_timeline.origin = m_timeline.frame.times(
        std::clamp<qint64>(integer(sequence.textAt({u"timecode", u"frame"})).value_or(0), 0,
                           qint64(maximumSeconds * maximumRate)));
    m_timeline.dropFrame =
        sequence.textAt({u"timecode", u"displayformat"}).value_or(QString()).toUpper() == u"DF";
    qint64 latest = std::max<qint64>(0, integer(sequence.textAt({u"duration"})).value_or(0));
    if (const Node *format = sequence.child(u"media") ? sequence.child(u"media")->child(u"video") : nullptr) {
        m_timeline.width =
            int(integer(format->textAt({u"format", u"samplecharacteristics", u"width"})).value_or(1920));
        m_timeline.height =
            int(integer(format->textAt({u"format", u"samplecharacteristics", u"height"})).value_or(1080));
        m_timeline.fieldOrder = interlacing(
            format->textAt({u"format", u"samplecharacteristics", u"fielddominance"}).value_or(QString()));
        m_timeline.pixelAspect = xmemlPixelAspect(
            format->textAt({u"format", u"samplecharacteristics", u"pixelaspectratio"}).value_or(QString()),
            format->textAt({u"format", u"samplecharacteristics", u"anamorphic"}).value_or(QString()));
    }

    if (const Node *sound = sequence.child(u"media") ? sequence.child(u"media")->child(u"audio") : nullptr) {
        const qint64 hertz =
            integer(sound->textAt({u"format", u"samplecharacteristics", u"samplerate"})).value_or(0);
        const qint64 bits =
            integer(sound->textAt({u"format", u"samplecharacteristics", u"depth"})).value_or(0);
        m_timeline.audioRate = hertz >= 8000 && hertz <= 768000 ? int(hertz) : 0;
        m_timeline.audioDepth = bits >= 8 && bits <= 64 ? int(bits) : 0;
    }

    // A clip the editor sounds in a way the mix cannot stands in the preview without a medium, as a
    // silent stretch.
    const auto silence = [&](TimelineClip &clip) {
        clip.source = -1;
        clip.trackType = QStringLiteral("video");
        clip.sourceTrack.reset();
        m_timeline.clips.append(std::move(clip));
    };
    const Node *media = sequence.child(u"media");
    // A sound clip item without a speed effect of its own plays at the speed of the picture it is
    // linked to, where that one has one.
    QHash<QString, const Node *> clipItems;
    for (const QString &kind : {u"video"_qs, u"audio"_qs}) {
        const Node *tracks = media ? media->child(kind) : nullptr;
        for (std::size_t t = 0; tracks && t < tracks->children.size(); ++t) {
            for (const Node &item : tracks->children[t].children) {
                if (const auto id = item.attribute(u"id"); item.name == u"clipitem" && id)
                    clipItems.insert(*id, &item);
            }
        }
    }
    const auto speedOfLinked = [&](const Node &item) {
        const ClipSpeed own = speedOf(item);
        if (own.effect)
            return own;
        for (const Node &link : item.children) {
            if (link.name != u"link")
                continue;
            // Editors name the linked clip item in a child element; some in an attribute.
            const Node *linked = clipItems.value(link.textAt({u"linkclipref"})
                                                     .or_else([&] { return link.attribute(u"linkclipref"); })
                                                     .value_or(QString()));
            if (linked && linked != &item && link.textAt({u"mediatype"}).value_or(u"video"_qs) == u"video")
                if (const ClipSpeed theirs = speedOf(*linked); theirs.effect)
                    return theirs;
        }
        return own;
    };
    qsizetype unplaced = 0;
    qsizetype nested = 0;
    qsizetype disabled = 0;
    for (const QString &kind : {u"video"_qs, u"audio"_qs}) {
        const Node *tracks = media ? media->child(kind) : nullptr;
        if (!tracks)
            continue;
        qint64 trackIndex = 0;
        for (const Node &track : tracks->children) {
            if (track.name != u"track")
                continue;
            ++trackIndex;
            const bool trackEnabled = switchedOnInXmeml(track);
            QHash<qsizetype, qsizetype> placed; // the clip each clip item of a medium became
            std::vector<qsizetype> transitions;
            for (qsizetype k = 0; k < qsizetype(track.children.size()); ++k) {
                const Node &item = track.children[std::size_t(k)];
                if (item.name == u"transitionitem" && trackEnabled)
                    transitions.push_back(k);
                if (item.name != u"clipitem")
                    continue;
                if (m_timeline.clips.size() >= m_budget)
                    return failure(
                        QStringLiteral("The timeline's nested sequences play too many clips to read."));
                std::optional<qint64> start = integer(item.textAt({u"start"}));
                std::optional<qint64> end = integer(item.textAt({u"end"}));
                const std::optional<qint64> in = integer(item.textAt({u"in"}));
                const std::optional<qint64> out = integer(item.textAt({u"out"}));
                if (!start || !end)
                    return failure(QStringLiteral("A clip item has no start or end."));
                // In and out count frames at the clip item's own rate, which may not be the sequence's;
                // a speed effect plays them faster or slower.
                const double clipFps = rateOf(item).value_or(fps);
                const Rational clipFrame = xmemlRateFrame(item).value_or(m_timeline.frame);
                const ClipSpeed speed = speedOfLinked(item);
                // Start or end -1 stand beside a transition, which places them (below).
                const bool retimed = clipFps != fps || speed.factor != 1;
                // There, and where its speed is too near its medium's for its place to tell, a retimed
                // item's in and out are told to count its own frames, not its medium's, by its
                // duration: the medium's over the speed.
                const auto countsItsOwnFrames = [&] {
                    const std::optional<qint64> duration = integer(item.textAt({u"duration"}));
                    const qsizetype medium =
                        duration && speed.factor > 0 && speed.factor != 1 ? sourceOf(item) : -1;
                    if (medium < 0 || !m_timeline.sources[medium].duration)
                        return false;
                    const double seconds = double(*duration) / clipFps;
                    const double whole = m_timeline.sources[medium].duration->seconds();
                    const double near = 1.5 / clipFps;
                    return std::abs(seconds * speed.factor - whole) <= near * std::max(1.0, speed.factor) &&
                           std::abs(seconds - whole) > near;
                };
                const qint64 used =
                    !(in && out && *in >= 0 && *out > *in) ? 0
                    : !retimed                             ? *out - *in
                    : speed.factor > 0
                        ? std::llround(
                              double(*out - *in) / clipFps /
                              ((*start == -1 || *end == -1) && countsItsOwnFrames() ? 1 : speed.factor) * fps)
                        : 0;
                const auto neighbour = [&](qsizetype step, QStringView field) -> std::optional<qint64> {
                    for (qsizetype j = k + step; j >= 0 && j < qsizetype(track.children.size()); j += step) {
                        const Node &other = track.children[std::size_t(j)];
                        if (other.name == u"transitionitem")
                            return integer(other.textAt({field}));
                        if (other.name == u"clipitem")
                            return std::nullopt;
                    }
                    return std::nullopt;
                };
                // The transition says where: the clip item is laid over all of it, from its start
                // with the item's in point there, to its end, and cut where its alignment puts the
                // edit (readTransitions), whatever length the item's in and out give. Without one
                // beside it, its used length places it from its other end.
                if (*start == -1)
                    start = neighbour(-1, u"start").or_else([&] {
                        return *end >= 0 && used > 0 ? std::optional<qint64>(*end - used) : std::nullopt;
                    });
                if (*end == -1)
                    end = neighbour(1, u"end").or_else([&] {
                        return start && *start >= 0 && used > 0 ? std::optional<qint64>(*start + used)
                                                                : std::nullopt;
                    });
                if (!start || !end || *start < 0 || *end <= *start || double(*end) / fps > maximumSeconds) {
                    ++unplaced;
                    continue;
                }
                TimelineClip clip;
                clip.name =
                    sequenceTitleName(item.textAt({u"name"}).value_or(QString()), QStringLiteral("Clip"));
                clip.trackType = kind;
                clip.trackIndex = trackIndex;
                clip.layer = trackIndex;
                clip.start = m_timeline.frame.times(*start);
                clip.end = m_timeline.frame.times(*end);
                clip.sourceIn = clipFrame.times(std::max<qint64>(0, in.value_or(0)));
                clip.source = sourceOf(item);
                std::optional<qint64> angleChannel;
                if (const auto angle =
                        clip.source < 0
                            ? angleOf(item, kind, integer(item.textAt({u"sourcetrack", u"trackindex"})))
                            : std::nullopt) {
                    clip.source = angle->source;
                    clip.sourceIn = angle->in;
                    clip.angle = angle->name;
                    angleChannel = angle->channel;
                }
                // An item that starts before its medium's first frame (in below zero) has nothing to
                // show or sound until that frame: it is placed from the first sequence frame that
                // holds it, so that what it plays stays at its place against the other tracks.
                if (in && *in < 0 && speed.factor == 1 && clip.source >= 0) {
                    const Rational before = clipFrame.times(-*in);
                    Rational lead = m_timeline.frame.times(before.wholeCount(m_timeline.frame));
                    if (lead < before)
                        lead = lead + m_timeline.frame;
                    clip.start = clip.start + lead;
                    clip.sourceIn = lead - before;
                    if (clip.end <= clip.start) {
                        ++unplaced;
                        continue;
                    }
                }
                markStill(item, clip.source);
                // Of its medium a unit of its in and out: a frame of the item, or of its retimed scale.
                double across = 1;
                if (speed.factor != 1 && speed.factor > 0) {
                    // In and out are the medium's own frames, as the editor writes them, or frames
                    // of the retimed clip, whose medium plays speed times as far.
                    const double length = (clip.end - clip.start).seconds();
                    const double usedSeconds = in && out && *out > *in ? double(*out - *in) / clipFps : 0;
                    const double frame = 1.5 / std::min(clipFps, fps);
                    const bool told = std::abs(usedSeconds - length * speed.factor) > frame ||
                                      std::abs(usedSeconds - length) > frame;
                    // Its medium's time there need not be a whole frame of it (505 frames at 50 % are
                    // 252.5 of the medium's): the instant is kept exactly, as a time map keeps it.
                    if (told ? countsOwnFrames(usedSeconds, length, speed.factor, frame)
                             : countsItsOwnFrames()) {
                        clip.sourceIn = clip.sourceIn.scaled(speed.factor);
                        across = speed.factor;
                    }
                    clip.speed = speed.factor;
                    // Its ticks, where they lie within a frame of its scale of that, say the medium's
                    // time at its in finer than its frames can: a camera at 50 at 200 % starts between
                    // two of its scale's frames where a story's beat opens inside it.
                    const std::optional<qint64> ticks = integer(item.textAt({u"pproTicksIn"}));
                    const double unit = speed.factor * clipFrame.seconds();
                    if (ticks && *ticks >= 0 && clip.source >= 0 && clip.angle.isEmpty() &&
                        !speed.backwards && !speed.varying) {
                        const double exact = double(*ticks) / xmemlTicksPerSecond;
                        if (std::abs(exact - clip.sourceIn.seconds()) < unit && exact <= maximumSeconds)
                            clip.sourceIn = Rational::nearest(
                                exact, pictureGrain(m_timeline, m_timeline.sources[clip.source]));
                    }
                }
                // A picture at no speed is a freeze frame: it holds its in point.
                if (kind == u"video" && speed.effect && speed.factor == 0 && !speed.varying)
                    clip.speed = 0;
                // Played backwards, it shows what its in and out hold from the last frame to the
                // first: its medium's time falls from the frame before its out point, which need not
                // lie as far from in as the item lasts (a 29.97 phone's 60 frames over 2 s at 25).
                if (kind == u"video" && speed.backwards && !speed.varying && speed.factor > 0 &&
                    clip.source >= 0 && !m_timeline.sources[clip.source].still) {
                    const Rational grain = mediumGrain(m_timeline, m_timeline.sources[clip.source]);
                    const Rational taken = in && out && *in >= 0 && *out > *in && clip.angle.isEmpty()
                                               ? clipFrame.times(*out - *in).scaled(across)
                                               : (clip.end - clip.start).scaled(speed.factor);
                    clip.sourceIn = std::max(Rational{}, clip.sourceIn + taken - grain);
                    clip.speed = -speed.factor;
                }
                // A camera conformed to the sequence's rate plays its own frames at the sequence's, from
                // its frame `in`: as much faster or slower as the two rates differ. An item that says
                // so by a speed effect as well keeps it, its in counted on its retimed scale.
                if (clip.source >= 0 && clip.angle.isEmpty() && clipFrame == m_timeline.frame)
                    if (const auto conform =
                            conformOfItem(item, m_timeline.sources[clip.source], clipFrame, in, out)) {
                        const double conformed = (conform->frame / clipFrame).seconds();
                        if (!speed.effect || std::abs(speed.factor - conformed) < 1e-6) {
                            if (!speed.effect)
                                clip.sourceIn = conform->frame.times(*in);
                            clip.speed = conformed;
                            clip.conform = TimelineConform{.sourceRate = conform->rate, .frameSampling = {}};
                        }
                    }
                if (kind == u"audio")
                    clip.sourceTrack =
                        angleChannel ? angleChannel : integer(item.textAt({u"sourcetrack", u"trackindex"}));
                if (const auto type = item.attribute(u"premiereChannelType"); type && !type->isEmpty())
                    clip.channelType = *type;
                clip.componentChannels = componentOf(clip, clip.channelType);
                clip.music = isMusic(clip);
                const bool enabled = trackEnabled && switchedOnInXmeml(item);
                latest = std::max(latest, *end);
                // A disabled clip or track is not played by the editor: neither mixed nor exported.
                if (!enabled) {
                    ++disabled;
                    continue;
                }
                // Sound at a varying speed whose graph plays forwards all through is mixed a piece at
                // each of its speeds, as its picture shows.
                if (kind == u"audio" && speed.varying && !speed.backwards && clip.source >= 0 && in) {
                    std::vector<TimelineClip> pieces =
                        rampPieces(clip, speed.graph, *in, clipFrame, m_timeline.frame);
                    if (!pieces.empty() && std::ranges::all_of(pieces, [](const TimelineClip &piece) {
                            return piece.speed >= 1.0 / 64 && piece.speed <= 64;
                        })) {
                        for (TimelineClip &piece : pieces)
                            m_timeline.clips.append(std::move(piece));
                        continue;
                    }
                }
                // Sound played backwards or at a varying speed is not mixed; a frozen clip sounds
                // nothing.
                if (kind == u"audio" && (speed.backwards || speed.varying || !(speed.factor > 0))) {
                    if (speed.backwards || speed.varying)
                        leaveOutOfTheMix(m_timeline, clip.name,
                                         speed.backwards ? QStringLiteral("plays backwards")
                                                         : QStringLiteral("changes its speed as it plays"));
                    silence(clip);
                    continue;
                }
                if (clip.source < 0 && item.child(u"sequence") && clip.speed != 1) {
                    leaveOutOfTheMix(m_timeline, clip.name,
                                     QStringLiteral("plays a nested sequence at another speed"));
                    silence(clip);
                    continue;
                }
                if (clip.source < 0 && item.child(u"sequence")) {
                    const qint64 from = std::max<qint64>(0, in.value_or(0));
                    m_nestedTrackOff = false;
                    m_nestedFound = m_nestedMissing = false;
                    auto inner = nestedClips(item, kind, clip, from, from + (*end - *start), 0);
                    if (m_nestedWork > m_budget)
                        return failure(
                            QStringLiteral("The timeline's nested sequences are too large to read."));
                    if (std::ssize(inner) > m_budget - m_timeline.clips.size())
                        return failure(
                            QStringLiteral("The timeline's nested sequences play too many clips to read."));
                    for (TimelineClip &each : inner)
                        m_timeline.clips.append(std::move(each));
                    if (!inner.empty())
                        continue;
                    // A nested track the editor switched off sounds nothing, as a disabled clip.
                    if (m_nestedTrackOff) {
                        ++disabled;
                        continue;
                    }
                    // A nest the document holds that has nothing there on the tracks the item plays
                    // (a compound of a picture alone, sounded by a stereo pair) plays nothing there;
                    // one that nests a sequence the document lacks is a clip without media.
                    if (m_nestedFound && !m_nestedMissing)
                        continue;
                    ++nested;
                }
                // A picture at a varying speed plays straight between its graph's keyframes: a
                // piece of it at each speed, each from the medium's time its graph gives there.
                if (kind == u"video" && speed.varying && clip.source >= 0 && in) {
                    std::vector<TimelineClip> pieces =
                        rampPieces(clip, speed.graph, *in, clipFrame, m_timeline.frame);
                    if (!pieces.empty()) {
                        for (TimelineClip &piece : pieces)
                            m_timeline.clips.append(std::move(piece));
                        continue;
                    }
                }
                if (clip.source >= 0)
                    placed.insert(k, m_timeline.clips.size());
                m_timeline.clips.append(std::move(clip));
            }
            readTransitions(track, kind == u"video", placed, transitions);
        }
    }
    mergeTransitions(m_timeline.transitions);
    if (unplaced > 0)
        m_timeline.warnings.append(
            QStringLiteral("%1 clips have no place on the sequence and are left out.").arg(unplaced));
    if (disabled > 0)
        m_timeline.warnings.append(QStringLiteral("%1 disabled clips are left out.").arg(disabled));
    if (nested > 0)
        m_timeline.warnings.append(
            QStringLiteral("%1 clips play nested sequences without media and are not mixed.").arg(nested));
    m_timeline.duration = m_timeline.frame.times(latest);
    keepPlayedSources(m_timeline);
    noteXmemlMarkers(root, sequence, m_timeline, m_budget);
    return std::move(m_timeline);
}

} // namespace

std::expected<Timeline, TimelineReadError> readXmeml(const Node &root, qint64 budget)
{
    return XMEMLReading(budget).read(root);
}

} // namespace tavlin::devcloud::reading
