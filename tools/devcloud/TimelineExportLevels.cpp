#include "TimelineExportLevels.h"

#include "TimelineExports.h"

#include "media/TimelineClipLevels.h"

#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace tavlin::devcloud {

namespace {

constexpr qsizetype nearestLevelsChecked = 64;
constexpr double sameLevel = 1e-6; // decibels
constexpr qint64 keyframeGrain = 48000;
constexpr double fadeEdgeTolerance = 0.05; // seconds between a fade's end and its clip's edge
constexpr double fadeInsideTolerance =
    0.002; // seconds: a stretch from within this of a fade's edge holds it whole
constexpr double silenceDecibels = -144;
// A fade keyed into a level follows its curve within keyedFadeTolerance decibels wherever it is
// louder than keyedFadeFloor; quieter, the keyed line may lie anywhere below that.
constexpr double keyedFadeTolerance = 0.5;
constexpr double keyedFadeFloor = -50;
constexpr int keyedFadeDepth = 8;
// Seconds of the medium by which a piece and the clip it is cut from may differ, as frames round
// them.
constexpr double sameSourceSeconds = 0.1;

// The decibels of a curve at a time: held before its first and after its last point, in straight
// lines between them.
double decibelsAt(const TimelineLevelCurve &curve, double time)
{
    if (curve.isEmpty())
        return 0;
    if (time <= curve.front().first)
        return curve.front().second;
    if (time >= curve.back().first)
        return curve.back().second;
    const auto after = std::ranges::upper_bound(curve, time, {}, &std::pair<double, double>::first);
    const auto &[t1, v1] = *after;
    const auto &[t0, v0] = *(after - 1);
    return t1 > t0 ? v0 + (v1 - v0) * (time - t0) / (t1 - t0) : v1;
}

// The curves of a level added up, over [from, to]: the sum turns only where one of them does.
TimelineLevelCurve summed(const QList<TimelineLevelCurve> &curves, double from, double to)
{
    std::vector<double> times{from, to};
    for (const TimelineLevelCurve &curve : curves)
        for (const auto &[time, value] : curve)
            if (time > from && time < to)
                times.push_back(time);
    std::ranges::sort(times);
    const auto [first, last] = std::ranges::unique(times);
    times.erase(first, last);
    TimelineLevelCurve sum;
    for (const double time : times) {
        double value = 0;
        for (const TimelineLevelCurve &curve : curves)
            value += decibelsAt(curve, time);
        sum.append({time, value});
    }
    return sum;
}

QString decibelsText(double value)
{
    // Six significant digits as a plain decimal: a level that sums to no change but for the
    // rounding of its curves is 0 dB, not a speck in exponent form.
    if (std::abs(value) < 1e-4)
        value = 0;
    return QString::number(value, 'g', 6) + QStringLiteral("dB");
}

QString gainText(double decibels)
{
    if (decibels <= silenceDecibels)
        return QStringLiteral("0");
    // Six significant digits as a plain decimal: a camera held at -96 dB is 0.0000158489, not
    // 1.58489e-05, which not every reader of the format takes for a number.
    const double gain = std::pow(10.0, decibels / 20);
    const int digits = 6 - 1 - int(std::floor(std::log10(gain)));
    QString text = QString::number(gain, 'f', std::max(digits, 0));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// The FCPXML fade type that plays along a curve: a fade in eases in slowly out of silence, a fade
// out eases out slowly into it.
QString fcpxmlFadeType(MixdownFadeCurve curve, bool in)
{
    switch (curve) {
    case MixdownFadeCurve::linear:
        break;
    case MixdownFadeCurve::quadratic:
        return in ? QStringLiteral("easeIn") : QStringLiteral("easeOut");
    case MixdownFadeCurve::invertedQuadratic:
    case MixdownFadeCurve::equalPower: // quickly out of silence too
        return in ? QStringLiteral("easeOut") : QStringLiteral("easeIn");
    case MixdownFadeCurve::sCurve:
        return QStringLiteral("easeInOut");
    }
    return QStringLiteral("linear");
}

double gainDecibels(double gain)
{
    return gain > 0 ? std::max(20 * std::log10(gain), silenceDecibels) : silenceDecibels;
}

// The gain of a fade at a time, rising along its curve (in) or falling.
double fadeGain(const KeyedFade &fade, double time, bool in)
{
    const double share = std::clamp((time - fade.from) / (fade.to - fade.from), 0.0, 1.0);
    return mixdownFadeGain(fade.curve, in ? share : 1 - share);
}

// The times inside [early, late] at which a fade is keyed so that straight lines of decibels
// between its keyframes follow its curve: a stretch is halved until they do (or it is a frame or
// two long), which takes a handful of keyframes however long the fade.
void keyFade(const KeyedFade &fade, bool in, double early, double late, double step, int depth,
             std::vector<double> &times)
{
    if (depth >= keyedFadeDepth || late - early < 2 * step)
        return;
    const double first = gainDecibels(fadeGain(fade, early, in));
    const double last = gainDecibels(fadeGain(fade, late, in));
    const bool close = std::ranges::all_of(std::array{0.25, 0.5, 0.75}, [&](double share) {
        const double line = std::max(first + (last - first) * share, keyedFadeFloor);
        const double heard =
            std::max(gainDecibels(fadeGain(fade, early + (late - early) * share, in)), keyedFadeFloor);
        return std::abs(line - heard) <= keyedFadeTolerance;
    });
    if (close)
        return;
    const double middle = (early + late) / 2;
    keyFade(fade, in, early, middle, step, depth + 1, times);
    times.push_back(middle);
    keyFade(fade, in, middle, late, step, depth + 1, times);
}

// XMEML writes a fade from or to nothing on its track as a transition item with the clip on one
// side only: it is that clip's fade, along the transition's curve.
void readTrackFades(Timeline &timeline, const QList<TimelineCrossfade> &crossfades)
{
    const auto millisecond = [](double seconds) { return qint64(std::llround(seconds * 1000)); };
    std::multimap<qint64, qsizetype> byStart, byEnd;
    for (qsizetype index = 0; index < timeline.clips.size(); ++index) {
        if (timeline.clips[index].source < 0)
            continue;
        byStart.emplace(millisecond(timeline.clips[index].start.seconds()), index);
        byEnd.emplace(millisecond(timeline.clips[index].end.seconds()), index);
    }
    const qint64 tolerance = millisecond(fadeEdgeTolerance);
    for (const TimelineCrossfade &fade : crossfades) {
        if (fade.edit || !fade.before || !fade.after || fade.to <= fade.from)
            continue;
        const bool in = fade.before->isEmpty() && !fade.after->isEmpty();
        if (!in && !(fade.after->isEmpty() && !fade.before->isEmpty()))
            continue;
        const QStringList &media = in ? *fade.after : *fade.before;
        const std::optional<qint64> channel = in ? fade.channelAfter : fade.channelBefore;
        const qint64 edge = millisecond(in ? fade.from : fade.to);
        const auto &clips = in ? byStart : byEnd;
        for (auto it = clips.lower_bound(edge - tolerance);
             it != clips.end() && it->first <= edge + tolerance; ++it) {
            TimelineClip &clip = timeline.clips[it->second];
            // Another channel's item, on a track of its own, keeps its own fades.
            if (!media.contains(timeline.sources[clip.source].identity) ||
                (channel && clip.sourceTrack && clip.sourceTrack != channel))
                continue;
            clip.fadesOnTrack = true;
            if (in) {
                clip.fadeIn = std::pair(fade.from, std::min(fade.to, clip.end.seconds()));
                clip.fadeInCurve = fade.curve;
            } else {
                clip.fadeOut = std::pair(std::max(fade.from, clip.start.seconds()), fade.to);
                clip.fadeOutCurve = fade.curve;
            }
        }
    }
}

using LevelsByAsset = QHash<QString, std::vector<const TimelineClipLevel *>>;

// A clip that plays every channel of its medium, one of whose channels the editor set a level of
// its own, plays each channel apart: each at its level.
void splitChannelsAtTheirLevels(Timeline &timeline, const LevelsByAsset &byAsset)
{
    const auto ownChannelLevel = [&](const TimelineClip &clip) {
        const auto found = byAsset.constFind(timeline.sources[clip.source].identity);
        if (found == byAsset.constEnd())
            return false;
        const double start = clip.start.seconds(), end = clip.end.seconds();
        auto last = std::ranges::upper_bound(*found, end, {}, &TimelineClipLevel::startSeconds);
        for (qsizetype checked = 0; last != found->begin() && checked < nearestLevelsChecked; ++checked) {
            const TimelineClipLevel &level = **--last;
            if (level.sourceChannel &&
                std::min(end, level.endSeconds) - std::max(start, level.startSeconds) >
                    timelineLevelTouchingSeconds &&
                timelineLevelPlaysSource(level, start, clip.sourceIn.seconds(), clip.speed))
                return true;
        }
        return false;
    };
    QList<TimelineClip> clips;
    clips.reserve(timeline.clips.size());
    for (TimelineClip &clip : timeline.clips) {
        const int channels = clip.source >= 0 ? timeline.sources[clip.source].audioChannels : 0;
        if (clip.sourceTrack || channels < 2 || clip.trackType != u"audio" || !ownChannelLevel(clip)) {
            clips.append(std::move(clip));
            continue;
        }
        for (int channel = 1; channel <= channels; ++channel) {
            TimelineClip one = clip;
            one.sourceTrack = channel;
            clips.append(std::move(one));
        }
    }
    timeline.clips = std::move(clips);
}

} // namespace

void readClipLevels(Timeline &timeline, const QByteArray &bytes)
{
    const TimelineLevels levels = timelineLevels(bytes);
    readTrackFades(timeline, levels.crossfades);
    LevelsByAsset byAsset;
    for (const TimelineClipLevel &level : levels.clips)
        if (!level.curves.isEmpty() || !level.fades.isEmpty())
            byAsset[level.assetID].push_back(&level);
    if (byAsset.isEmpty())
        return;
    for (auto &candidates : byAsset)
        std::ranges::stable_sort(candidates, {}, &TimelineClipLevel::startSeconds);
    splitChannelsAtTheirLevels(timeline, byAsset);
    // The reading that covers most of a clip, one for its own channel first; of two alike, the one
    // nearer the clip's own edges. None of `excluded`.
    const auto readingOf = [&](const TimelineClip &clip,
                               const QSet<const TimelineClipLevel *> &excluded) -> const TimelineClipLevel * {
        if (clip.source < 0)
            return nullptr;
        const auto found = byAsset.constFind(timeline.sources[clip.source].identity);
        if (found == byAsset.constEnd())
            return nullptr;
        const double start = clip.start.seconds();
        const double end = clip.end.seconds();
        const auto distance = [&](const TimelineClipLevel *reading) {
            return std::abs(reading->startSeconds - start) + std::abs(reading->endSeconds - end);
        };
        auto last = std::ranges::upper_bound(*found, end, {}, &TimelineClipLevel::startSeconds);
        const TimelineClipLevel *best = nullptr;
        double bestScore = 0;
        for (qsizetype checked = 0; last != found->begin() && checked < nearestLevelsChecked; ++checked) {
            const TimelineClipLevel &level = **--last;
            if ((level.sourceChannel && level.sourceChannel != clip.sourceTrack) ||
                excluded.contains(&level) ||
                !timelineLevelPlaysSource(level, start, clip.sourceIn.seconds(), clip.speed))
                continue;
            const double overlap = std::min(end, level.endSeconds) - std::max(start, level.startSeconds);
            const double score = overlap + (level.sourceChannel ? 1e12 : 0);
            if (overlap <= timelineLevelTouchingSeconds)
                continue;
            if (!best || (std::abs(score - bestScore) > timelineLevelTouchingSeconds
                              ? score > bestScore
                              : distance(&level) < distance(best) - timelineLevelTouchingSeconds)) {
                best = &level;
                bestScore = score;
            }
        }
        return best;
    };
    std::vector<const TimelineClipLevel *> read(std::size_t(timeline.clips.size()));
    for (qsizetype k = 0; k < timeline.clips.size(); ++k)
        read[std::size_t(k)] = readingOf(timeline.clips[k], {});
    // Where the editor stacks copies of one point of a medium, each keeps a reading of its own.
    keepReadingsToTheirOwnClips(
        read,
        [&](qsizetype k) {
            return std::pair(timeline.clips[k].start.seconds(), timeline.clips[k].end.seconds());
        },
        // A picture is no copy of a sound.
        [&](qsizetype k) {
            const TimelineClip &clip = timeline.clips[k];
            return clip.trackType == u"audio" ? clip.sourceTrack.value_or(0) : -1;
        },
        [&](qsizetype k, const QSet<const TimelineClipLevel *> &kept) {
            return readingOf(timeline.clips[k], kept);
        },
        timelineLevelTouchingSeconds);
    for (qsizetype k = 0; k < timeline.clips.size(); ++k) {
        const TimelineClipLevel *best = read[std::size_t(k)];
        if (!best)
            continue;
        TimelineClip &clip = timeline.clips[k];
        const double start = clip.start.seconds();
        const double end = clip.end.seconds();
        if (!best->curves.isEmpty())
            clip.level =
                summed(best->curves, std::max(start, best->startSeconds), std::min(end, best->endSeconds));
        // A fade at the clip's own edge; the reading's clip may be cut into several here.
        for (const TimelineLevelFade &fade : best->fades) {
            if (fade.to <= fade.from)
                continue;
            if (fade.in && std::abs(fade.from - start) < fadeEdgeTolerance && fade.to > start) {
                clip.fadeIn = std::pair(fade.from, std::min(fade.to, end));
                clip.fadeInCurve = fade.curve;
            }
            if (!fade.in && std::abs(fade.to - end) < fadeEdgeTolerance && fade.from < end) {
                clip.fadeOut = std::pair(std::max(fade.from, start), fade.to);
                clip.fadeOutCurve = fade.curve;
            }
        }
    }
}

bool StretchLevel::plain() const
{
    return points.empty() && fadeIn <= 0 && fadeOut <= 0;
}

bool StretchLevel::held() const
{
    return std::ranges::all_of(points, [&](const auto &point) {
        return std::abs(point.second - points.front().second) < sameLevel;
    });
}

ClipLevels::ClipLevels(const Timeline &timeline) : m_timeline(timeline)
{
    for (qsizetype index = 0; index < timeline.clips.size(); ++index)
        if (const TimelineClip &clip = timeline.clips[index];
            (!clip.level.isEmpty() || clip.fadeIn || clip.fadeOut) && clip.source >= 0)
            m_bySource[timeline.clips[index].source].push_back(index);
    for (const qsizetype index : mixedClips(timeline))
        m_heard[timeline.clips[index].source].push_back(index);
    const auto byStart = [&](qsizetype index) { return timeline.clips[index].start; };
    for (auto &clips : m_bySource)
        std::ranges::stable_sort(clips, {}, byStart);
    for (auto &clips : m_heard)
        std::ranges::stable_sort(clips, {}, byStart);
}

std::optional<StretchLevel> ClipLevels::over(qsizetype source, double from, double to,
                                             const std::pair<double, double> &played,
                                             std::optional<qint64> channel) const
{
    if (to <= from)
        return std::nullopt;
    const auto &clips = m_timeline.clips;
    // Another clip of the medium beside it plays another stretch of it, at its own level.
    const auto playsTheSamePoint = [&](const TimelineClip &clip) {
        const double at = std::max(from, clip.start.seconds());
        return std::abs(clip.sourceIn.seconds() + (at - clip.start.seconds()) * clip.speed -
                        (played.first + (at - from) * played.second)) <= sameSourceSeconds;
    };
    // Another channel's clip plays at its own level.
    const auto otherChannel = [&](const TimelineClip &clip) {
        return channel && clip.sourceTrack && clip.sourceTrack != channel;
    };
    const auto overlap = [&](const TimelineClip &clip) {
        return std::min(to, clip.end.seconds()) - std::max(from, clip.start.seconds());
    };
    const auto score = [&](const TimelineClip &clip) {
        return overlap(clip) + (channel && clip.sourceTrack ? 1e12 : 0);
    };
    const auto nearest = [&](const std::vector<qsizetype> &bySource, auto &&visit) {
        auto last = std::ranges::upper_bound(bySource, to, {},
                                             [&](qsizetype index) { return clips[index].start.seconds(); });
        for (qsizetype checked = 0; last != bySource.begin() && checked < nearestLevelsChecked; ++checked)
            if (const TimelineClip &clip = clips[*--last]; !otherChannel(clip) && playsTheSamePoint(clip))
                visit(clip);
    };
    const TimelineClip *best = nullptr;
    if (const auto found = m_bySource.constFind(source); found != m_bySource.constEnd())
        nearest(*found, [&](const TimelineClip &clip) {
            if (overlap(clip) > 0 && (!best || score(clip) > score(*best)))
                best = &clip;
        });
    // The clips the mix sounds there, of the channel the level is read for: one unless the editor
    // stacked copies of it.
    std::vector<const TimelineClip *> heard;
    if (const auto found = m_heard.constFind(source); found != m_heard.constEnd())
        nearest(*found, [&](const TimelineClip &clip) {
            if (overlap(clip) > timelineLevelTouchingSeconds && std::abs(clip.speed - played.second) < 1e-9)
                heard.push_back(&clip);
        });
    if (!heard.empty()) {
        const TimelineClip *first = best;
        for (const TimelineClip *clip : heard)
            if (!first || (!best && score(*clip) > score(*first)))
                first = clip;
        std::erase_if(heard,
                      [&](const TimelineClip *clip) { return clip->sourceTrack != first->sourceTrack; });
        // A clip followed by the next on its track plays on; only clips over one another are heard
        // together.
        std::ranges::sort(heard, {}, [](const TimelineClip *clip) { return clip->start; });
        double reach = -std::numeric_limits<double>::infinity();
        bool stacked = false;
        for (const TimelineClip *clip : heard) {
            stacked = stacked || clip->start.seconds() < reach - timelineLevelTouchingSeconds;
            reach = std::max(reach, clip->end.seconds());
        }
        if (stacked)
            return summedOver(heard, from, to);
    }
    if (!best)
        return std::nullopt;
    return levelOf(*best, from, to);
}

std::optional<StretchLevel> ClipLevels::levelOf(const TimelineClip &clip, double from, double to) const
{
    StretchLevel level;
    if (!clip.level.isEmpty()) {
        level.points.emplace_back(from, decibelsAt(clip.level, from));
        for (const auto &[time, value] : clip.level)
            if (time > from && time < to)
                level.points.emplace_back(time, value);
        level.points.emplace_back(to, decibelsAt(clip.level, to));
    }
    // The stretch plays each fade as the editor does there. A fade it holds from silence or to
    // silence is a fade of its own; where it holds only part of one, its level follows the editor's
    // curve: from the level the fade has reached where the stretch starts inside it, to the level it
    // has reached where the stretch ends inside it, so that pieces cut one after another from one
    // fade carry on where the one before left off.
    const double length = to - from;
    const auto inside = [](double time, const std::pair<double, double> &fade) {
        return time > fade.first + fadeInsideTolerance && time < fade.second - fadeInsideTolerance;
    };
    const auto reached = [](const std::pair<double, double> &fade, MixdownFadeCurve curve, double time,
                            bool in) {
        return gainDecibels(fadeGain({fade.first, fade.second, curve}, time, in));
    };
    std::optional<KeyedFade> keyedIn, keyedOut;
    double held = 0; // decibels the level is shifted by where a fade from or to silence is cut short
    if (clip.fadeIn && from < clip.fadeIn->second && clip.fadeIn->second > clip.fadeIn->first) {
        const auto &fade = *clip.fadeIn;
        if (!inside(from, fade)) {
            // From its first frame: it rises from silence, to full or to where the stretch ends.
            level.fadeIn = std::min(fade.second - from, length);
            level.fadeInCurve = clip.fadeInCurve;
            if (inside(to, fade))
                held += reached(fade, clip.fadeInCurve, to, true);
        } else if (!clip.fadesOnTrack) {
            keyedIn = KeyedFade{fade.first, fade.second, clip.fadeInCurve};
        } else {
            // A transition of the piece's own rises from silence there.
            level.fadeIn = std::min(fade.second - from, length);
            level.fadeInCurve = clip.fadeInCurve;
        }
    }
    if (clip.fadeOut && to > clip.fadeOut->first && clip.fadeOut->second > clip.fadeOut->first) {
        const auto &fade = *clip.fadeOut;
        if (!inside(to, fade) || clip.fadesOnTrack) {
            // To silence at its last frame (or where the piece's own transition ends it): from full,
            // or from where the stretch starts inside it.
            level.fadeOut = std::min(to - std::max(fade.first, from), length - level.fadeIn);
            level.fadeOutCurve = clip.fadeOutCurve;
            if (inside(from, fade))
                held += reached(fade, clip.fadeOutCurve, from, false);
        } else {
            keyedOut = KeyedFade{fade.first, fade.second, clip.fadeOutCurve};
        }
    }
    if (keyedIn || keyedOut) {
        const double fadeIn = level.fadeIn, fadeOut = level.fadeOut;
        const MixdownFadeCurve inCurve = level.fadeInCurve, outCurve = level.fadeOutCurve;
        level = withFadesKeyed(level, from, to, keyedIn, keyedOut, 0);
        std::tie(level.fadeIn, level.fadeOut, level.fadeInCurve, level.fadeOutCurve) =
            std::tuple(fadeIn, fadeOut, inCurve, outCurve);
    }
    if (held != 0) {
        if (level.points.empty())
            level.points = {{from, held}, {to, held}};
        else
            for (auto &point : level.points)
                point.second += held;
    }
    if (level.plain())
        return std::nullopt;
    return level;
}

std::optional<StretchLevel> ClipLevels::summedOver(const std::vector<const TimelineClip *> &copies,
                                                   double from, double to) const
{
    // Fades that every copy makes alike, over all of the stretch, stay fades of the sum; others are
    // part of the sum's curve.
    const auto fadesOf = [&](const TimelineClip *clip) {
        const auto level = levelOf(*clip, from, to);
        return level ? std::tuple(level->fadeIn, level->fadeOut, level->fadeInCurve, level->fadeOutCurve)
                     : std::tuple(0.0, 0.0, MixdownFadeCurve::linear, MixdownFadeCurve::linear);
    };
    const auto coversAll = [&](const TimelineClip *clip) {
        return clip->start.seconds() <= from + timelineLevelTouchingSeconds &&
               clip->end.seconds() >= to - timelineLevelTouchingSeconds;
    };
    const auto fades = fadesOf(copies.front());
    const bool fadesKept = std::ranges::all_of(
        copies, [&](const TimelineClip *clip) { return coversAll(clip) && fadesOf(clip) == fades; });
    const auto ramp = [](const std::optional<std::pair<double, double>> &fade, MixdownFadeCurve curve,
                         double time, bool in) {
        if (!fade || fade->second <= fade->first)
            return 1.0;
        return fadeGain({fade->first, fade->second, curve}, time, in);
    };
    // The decibels of the sum at a time, of the copies that sound just after it (or just before).
    const auto sumAt = [&](double time, bool after) {
        double gain = 0;
        for (const TimelineClip *clip : copies) {
            const double start = clip->start.seconds(), end = clip->end.seconds();
            if (after ? (time < start || time >= end) : (time <= start || time > end))
                continue;
            double each = std::pow(10.0, decibelsAt(clip->level, time) / 20);
            if (!fadesKept)
                each *= ramp(clip->fadeIn, clip->fadeInCurve, time, true) *
                        ramp(clip->fadeOut, clip->fadeOutCurve, time, false);
            gain += each;
        }
        return gain > 0 ? std::max(silenceDecibels, 20 * std::log10(gain)) : silenceDecibels;
    };
    std::vector<double> times{from, to};
    for (const TimelineClip *clip : copies) {
        for (const auto &[time, value] : clip->level)
            times.push_back(time);
        times.push_back(clip->start.seconds());
        times.push_back(clip->end.seconds());
        if (!fadesKept)
            for (const auto &fade : {clip->fadeIn, clip->fadeOut})
                if (fade) {
                    times.push_back(fade->first);
                    times.push_back(fade->second);
                }
    }
    std::erase_if(times, [&](double time) { return time < from || time > to; });
    std::ranges::sort(times);
    const auto [first, last] = std::ranges::unique(times);
    times.erase(first, last);
    StretchLevel level;
    // Gains add up, decibels do not: between two points the sum's curve bends where its copies'
    // levels differ, so the line is split until it is within a few hundredths of a decibel.
    constexpr double bendTolerance = 0.05;
    constexpr int deepestSplit = 8;
    const auto line = [&](auto &&self, double a, double va, double b, double vb, int depth) -> void {
        const double middle = (a + b) / 2;
        const double vm = sumAt(middle, true);
        if (depth < deepestSplit && b - a > 1e-3 && std::abs(vm - (va + vb) / 2) > bendTolerance) {
            self(self, a, va, middle, vm, depth + 1);
            level.points.emplace_back(middle, vm);
            self(self, middle, vm, b, vb, depth + 1);
        }
    };
    // A copy that starts or ends inside the stretch steps the sum there: two points at that time.
    double previous = 0;
    for (std::size_t k = 0; k < times.size(); ++k) {
        const double time = times[k];
        double before = 0;
        if (k > 0) {
            before = sumAt(time, false);
            line(line, times[k - 1], previous, time, before, 0);
            level.points.emplace_back(time, before);
        }
        if (k + 1 < times.size()) {
            previous = sumAt(time, true);
            if (k == 0 || std::abs(previous - before) >= sameLevel)
                level.points.emplace_back(time, previous);
        }
    }
    if (std::ranges::all_of(level.points,
                            [](const auto &point) { return std::abs(point.second) < sameLevel; }))
        level.points.clear();
    if (fadesKept)
        std::tie(level.fadeIn, level.fadeOut, level.fadeInCurve, level.fadeOutCurve) = fades;
    if (level.plain())
        return std::nullopt;
    return level;
}

void writeFcpxmlLevel(QXmlStreamWriter &xml, const StretchLevel &level, const Rational &start)
{
    if (level.plain())
        return;
    const bool keyed = !level.points.empty() && !level.held();
    const bool faded = level.fadeIn > 0 || level.fadeOut > 0;
    xml.writeStartElement(QStringLiteral("adjust-volume"));
    if (!level.points.empty() && !keyed)
        xml.writeAttribute(QStringLiteral("amount"), decibelsText(level.points.front().second));
    if (keyed || faded) {
        const Rational grain = Rational::of(1, keyframeGrain);
        xml.writeStartElement(QStringLiteral("param"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("amount"));
        // The fades come before the keyframes, as the format orders them.
        for (const auto &[in, seconds, curve] : {std::tuple{true, level.fadeIn, level.fadeInCurve},
                                                 std::tuple{false, level.fadeOut, level.fadeOutCurve}}) {
            const Rational duration = Rational::nearest(seconds, grain);
            if (duration.seconds() <= 0)
                continue;
            xml.writeEmptyElement(in ? QStringLiteral("fadeIn") : QStringLiteral("fadeOut"));
            xml.writeAttribute(QStringLiteral("type"), fcpxmlFadeType(curve, in));
            xml.writeAttribute(QStringLiteral("duration"), duration.text());
        }
        if (keyed) {
            const double from = level.points.front().first;
            xml.writeStartElement(QStringLiteral("keyframeAnimation"));
            // Points that come to one keyframe as written (a curve's own point at the piece's end
            // and the end itself) are written once; two levels at one time stay a step.
            std::pair<QString, QString> written;
            for (const auto &[time, value] : level.points) {
                std::pair keyframe{(start + Rational::nearest(time - from, grain)).text(),
                                   decibelsText(value)};
                if (keyframe == written)
                    continue;
                xml.writeEmptyElement(QStringLiteral("keyframe"));
                xml.writeAttribute(QStringLiteral("time"), keyframe.first);
                xml.writeAttribute(QStringLiteral("value"), keyframe.second);
                written = std::move(keyframe);
            }
            xml.writeEndElement(); // keyframeAnimation
        }
        xml.writeEndElement(); // param
    }
    xml.writeEndElement(); // adjust-volume
}

StretchLevel withFadesKeyed(const std::optional<StretchLevel> &level, double from, double to,
                            std::optional<KeyedFade> fadeIn, std::optional<KeyedFade> fadeOut,
                            double frameSeconds)
{
    const TimelineLevelCurve curve =
        level ? TimelineLevelCurve(level->points.begin(), level->points.end()) : TimelineLevelCurve{};
    std::vector<double> times{from, to};
    for (const auto &[time, value] : curve)
        if (time > from && time < to)
            times.push_back(time);
    const double step = frameSeconds > 0 ? frameSeconds : 0;
    for (const auto &[fade, in] : {std::pair{fadeIn, true}, std::pair{fadeOut, false}}) {
        if (!fade || fade->to <= fade->from)
            continue;
        times.push_back(fade->from);
        times.push_back(fade->to);
        keyFade(*fade, in, fade->from, fade->to, step, 0, times);
    }
    // On the frames the keyframes are written at.
    if (step > 0)
        for (double &time : times)
            time = std::clamp(from + std::round((time - from) / step) * step, from, to);
    std::erase_if(times, [&](double time) { return time < from || time > to; });
    std::ranges::sort(times);
    const auto [first, last] = std::ranges::unique(times);
    times.erase(first, last);
    const auto gain = [](const std::optional<KeyedFade> &fade, double time, bool in) {
        return fade && fade->to > fade->from ? fadeGain(*fade, time, in) : 1.0;
    };
    StretchLevel keyed;
    for (const double time : times)
        keyed.points.emplace_back(time, decibelsAt(curve, time) + gainDecibels(gain(fadeIn, time, true) *
                                                                               gain(fadeOut, time, false)));
    return keyed;
}

void writeXmemlLevel(QXmlStreamWriter &xml, const StretchLevel &level, qint64 in, double frameSeconds,
                     double speed)
{
    if (level.points.empty() || frameSeconds <= 0)
        return;
    const double from = level.points.front().first;
    xml.writeStartElement(QStringLiteral("filter"));
    xml.writeStartElement(QStringLiteral("effect"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Audio Levels"));
    xml.writeTextElement(QStringLiteral("effectid"), QStringLiteral("audiolevels"));
    xml.writeTextElement(QStringLiteral("effectcategory"), QStringLiteral("audiolevels"));
    xml.writeTextElement(QStringLiteral("effecttype"), QStringLiteral("audiolevels"));
    xml.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("audio"));
    xml.writeStartElement(QStringLiteral("parameter"));
    xml.writeTextElement(QStringLiteral("parameterid"), QStringLiteral("level"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Level"));
    xml.writeTextElement(QStringLiteral("valuemin"), QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("valuemax"), QStringLiteral("3.98109"));
    xml.writeTextElement(QStringLiteral("value"), gainText(level.points.front().second));
    if (!level.held()) {
        // A retimed item's keyframes stand on its medium's frames: each at the level there. Points
        // that round to one frame are one keyframe, at the last one's level.
        const TimelineLevelCurve curve(level.points.begin(), level.points.end());
        std::vector<std::pair<qint64, double>> keyframes;
        for (const auto &[time, value] : level.points) {
            const qint64 when = std::llround((time - from) / frameSeconds * speed);
            const double at =
                speed == 1 ? value : decibelsAt(curve, from + double(when) * frameSeconds / speed);
            if (!keyframes.empty() && when < keyframes.back().first)
                continue;
            if (!keyframes.empty() && when == keyframes.back().first)
                keyframes.back().second = at;
            else
                keyframes.emplace_back(when, at);
        }
        for (const auto &[when, value] : keyframes) {
            xml.writeStartElement(QStringLiteral("keyframe"));
            xml.writeTextElement(QStringLiteral("when"), QString::number(in + when));
            xml.writeTextElement(QStringLiteral("value"), gainText(value));
            xml.writeEndElement();
        }
    }
    xml.writeEndElement(); // parameter
    xml.writeEndElement(); // effect
    xml.writeEndElement(); // filter
}

} // namespace tavlin::devcloud
