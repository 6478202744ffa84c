// How the clips of a mix plan take the levels and crossfades that the timeline's reading gives.
#include "media/TimelineClipLevels.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavlin {

namespace clip_levels {

double clampedDecibels(double value); // with the reading

constexpr double sameSourceTolerance = 0.1; // seconds between the plan's placing and the reading's
// Seconds by which a clip of the plan may overlap a reading it only touches: the plan counts
// whole milliseconds, its start and its length each rounded.
constexpr double planTouchingSeconds = 0.002;
constexpr double fadeEndTolerance = 0.05;
constexpr qsizetype nearestLevelsChecked = 64;
constexpr qint64 crossfadeTolerance = 20; // milliseconds between a clip's end and an edit point

double levelAt(const TimelineLevelCurve &curve, double time)
{
    if (time <= curve.front().first)
        return curve.front().second;
    if (time >= curve.back().first)
        return curve.back().second;
    const auto after = std::ranges::upper_bound(curve, time, {}, &std::pair<double, double>::first);
    const auto &[toTime, toLevel] = *after;
    const auto &[fromTime, fromLevel] = *(after - 1);
    return toTime > fromTime ? fromLevel + (toLevel - fromLevel) * (time - fromTime) / (toTime - fromTime)
                             : toLevel;
}

// The level over a clip of the plan that starts at `start` and lasts `duration` seconds.
MixdownClipLevel levelOver(const TimelineClipLevel &level, double start, qint64 milliseconds)
{
    const double end = start + double(milliseconds) / 1000;
    std::vector<double> times{start, end};
    for (const TimelineLevelCurve &curve : level.curves) {
        for (const auto &[time, decibels] : curve) {
            if (time > start && time < end)
                times.push_back(time);
        }
    }
    std::ranges::sort(times);
    MixdownClipLevel result;
    for (const double time : times) {
        double sum = level.foldDecibels;
        for (const TimelineLevelCurve &curve : level.curves)
            sum += levelAt(curve, time);
        const qint64 at = std::clamp<qint64>(qint64(std::llround((time - start) * 1000)), 0, milliseconds);
        if (result.gain.isEmpty() || result.gain.back().atMilliseconds != at)
            result.gain.append({at, clampedDecibels(sum)});
    }
    const bool held = std::ranges::all_of(result.gain, [&](const MixdownGainPoint &point) {
        return point.decibels == result.gain.front().decibels;
    });
    if (held)
        result.gain.resize(result.gain.front().decibels == 0 ? 0 : 1);
    for (const TimelineLevelFade &fade : level.fades) {
        if (fade.in && std::abs(fade.from - start) < fadeEndTolerance) {
            result.fadeInMilliseconds =
                std::clamp<qint64>(std::llround((fade.to - start) * 1000), 0, milliseconds);
            result.fadeInCurve = fade.curve;
        }
        if (!fade.in && std::abs(fade.to - end) < fadeEndTolerance) {
            result.fadeOutMilliseconds =
                std::clamp<qint64>(std::llround((end - fade.from) * 1000), 0, milliseconds);
            result.fadeOutCurve = fade.curve;
        }
    }
    return result;
}

// The clips on either side of each crossfade: the one that ends where it begins sounds on to its
// end, the one that starts there from its beginning (as far as its medium reaches back), the first
// fading out and the second fading in over it.
void throughCrossfades(QList<TimelineAudioMixdownClip> &clips, const QList<TimelineCrossfade> &crossfades)
{
    if (crossfades.isEmpty())
        return;
    std::multimap<qint64, qsizetype> byStart, byEnd;
    for (qsizetype index = 0; index < clips.size(); ++index) {
        byStart.emplace(clips[index].startMilliseconds, index);
        byEnd.emplace(clips[index].startMilliseconds + clips[index].durationMilliseconds, index);
    }
    const auto near = [](const std::multimap<qint64, qsizetype> &map, qint64 at, auto &&each) {
        for (auto it = map.lower_bound(at - crossfadeTolerance);
             it != map.end() && it->first <= at + crossfadeTolerance; ++it)
            each(it->second);
    };
    for (const TimelineCrossfade &fade : crossfades) {
        const qint64 from = std::llround(fade.from * 1000), to = std::llround(fade.to * 1000);
        const qint64 edit = fade.edit ? std::llround(*fade.edit * 1000) : -1;
        if (to <= from || (fade.edit && (edit < from || edit > to)))
            continue;
        near(byEnd, fade.edit ? edit : to, [&](qsizetype index) {
            TimelineAudioMixdownClip &clip = clips[index];
            if (clip.startMilliseconds >= from ||
                (fade.before && !fade.before->contains(clip.assetID.rawValue)) ||
                (fade.channelBefore && clip.sourceChannel && clip.sourceChannel != fade.channelBefore))
                return;
            if (fade.edit && !clip.sourceDurationMilliseconds)
                clip.durationMilliseconds = to - clip.startMilliseconds;
            const qint64 end = clip.startMilliseconds + clip.durationMilliseconds;
            clip.level.fadeOutMilliseconds = std::clamp<qint64>(end - from, 0, clip.durationMilliseconds);
            clip.level.fadeOutCurve = MixdownFadeCurve::linear;
        });
        near(byStart, fade.edit ? edit : from, [&](qsizetype index) {
            TimelineAudioMixdownClip &clip = clips[index];
            if (clip.startMilliseconds + clip.durationMilliseconds <= to ||
                (fade.after && !fade.after->contains(clip.assetID.rawValue)) ||
                (fade.channelAfter && clip.sourceChannel && clip.sourceChannel != fade.channelAfter))
                return;
            if (fade.edit && !clip.sourceDurationMilliseconds) {
                const qint64 back =
                    std::clamp<qint64>(clip.startMilliseconds - from, 0, clip.offsetMilliseconds);
                clip.startMilliseconds -= back;
                clip.offsetMilliseconds -= back;
                clip.durationMilliseconds += back;
                // The level's first point holds before it.
                for (MixdownGainPoint &point : clip.level.gain)
                    point.atMilliseconds += back;
            }
            clip.level.fadeInMilliseconds =
                std::clamp<qint64>(to - clip.startMilliseconds, 0, clip.durationMilliseconds);
            clip.level.fadeInCurve = MixdownFadeCurve::linear;
        });
    }
}

} // namespace clip_levels

bool timelineLevelPlaysSource(const TimelineClipLevel &level, double start, double sourceStart, double speed)
{
    const double at = std::max(start, level.startSeconds);
    const double played = sourceStart + (at - start) * speed;
    const auto same = [&](double levelSource) {
        return std::abs(played - (levelSource + (at - level.startSeconds) * speed)) <=
               clip_levels::sameSourceTolerance;
    };
    return same(level.sourceStartSeconds) || (speed != 1 && same(level.sourceStartSeconds * speed));
}

QList<TimelineAudioMixdownClip> withClipLevels(QList<TimelineAudioMixdownClip> clips,
                                               const TimelineLevels &timeline)
{
    using namespace clip_levels;
    const QList<TimelineClipLevel> &levels = timeline.clips;
    // Per medium, the levels in order of their start.
    QHash<QString, std::vector<qsizetype>> byAsset;
    for (qsizetype index = 0; index < levels.size(); ++index)
        byAsset[levels[index].assetID].push_back(index);
    for (std::vector<qsizetype> &indices : byAsset)
        std::ranges::stable_sort(indices, {}, [&](qsizetype index) { return levels[index].startSeconds; });

    // The reading of the clip that plays the plan's clip, a split channel's own first: with
    // `split` one that splits channels, else one that sets a level.
    const auto matching = [&](const TimelineAudioMixdownClip &clip, bool split) -> const TimelineClipLevel * {
        const auto found = byAsset.constFind(clip.assetID.rawValue);
        if (found == byAsset.constEnd())
            return nullptr;
        const std::vector<qsizetype> &indices = *found;
        const double start = double(clip.startMilliseconds) / 1000;
        const double end = start + double(clip.durationMilliseconds) / 1000;
        const double speed =
            clip.sourceDurationMilliseconds && clip.durationMilliseconds > 0
                ? double(*clip.sourceDurationMilliseconds) / double(clip.durationMilliseconds)
                : 1.0;
        // The levels that start before the clip ends, nearest first.
        auto last = std::ranges::upper_bound(indices, end, {},
                                             [&](qsizetype index) { return levels[index].startSeconds; });
        const TimelineClipLevel *best = nullptr;
        double bestScore = 0;
        for (qsizetype checked = 0; last != indices.begin() && checked < nearestLevelsChecked; ++checked) {
            const TimelineClipLevel &level = levels[*--last];
            if ((level.sourceChannel && level.sourceChannel != clip.sourceChannel) ||
                (split ? level.splitChannels.isEmpty()
                       : level.curves.isEmpty() && level.fades.isEmpty() && level.foldDecibels == 0))
                continue;
            const double overlap = std::min(end, level.endSeconds) - std::max(start, level.startSeconds);
            if (overlap <= planTouchingSeconds)
                continue;
            if (!timelineLevelPlaysSource(level, start, double(clip.offsetMilliseconds) / 1000, speed))
                continue;
            const double score = overlap + (level.sourceChannel ? 1e12 : 0);
            if (score > bestScore) {
                best = &level;
                bestScore = score;
            }
        }
        return best;
    };

    QList<TimelineAudioMixdownClip> result;
    result.reserve(clips.size());
    for (TimelineAudioMixdownClip &clip : clips) {
        const TimelineClipLevel *split = clip.sourceChannel ? nullptr : matching(clip, true);
        if (!split) {
            result.append(std::move(clip));
            continue;
        }
        for (const qint64 channel : split->splitChannels) {
            TimelineAudioMixdownClip one = clip;
            one.sourceChannel = channel;
            result.append(std::move(one));
        }
    }
    for (TimelineAudioMixdownClip &clip : result) {
        const TimelineClipLevel *level = matching(clip, false);
        if (level)
            clip.level = levelOver(*level, double(clip.startMilliseconds) / 1000, clip.durationMilliseconds);
    }
    throughCrossfades(result, timeline.crossfades);
    return result;
}

} // namespace tavlin
