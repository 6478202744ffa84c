// How the clips of a mix plan take the levels and crossfades that the timeline's reading gives.
#include "media/TimelineClipLevels.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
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
            // A clip that starts where the fade does fades out all through (a transition to
            // nothing over a whole item); one that starts later is not the fade's.
            if (clip.startMilliseconds > from + crossfadeTolerance ||
                (fade.before && !fade.before->contains(clip.assetID.rawValue)) ||
                (fade.channelBefore && clip.sourceChannel && clip.sourceChannel != fade.channelBefore))
                return;
            if (fade.edit && !clip.sourceDurationMilliseconds)
                clip.durationMilliseconds = to - clip.startMilliseconds;
            const qint64 end = clip.startMilliseconds + clip.durationMilliseconds;
            clip.level.fadeOutMilliseconds = std::clamp<qint64>(end - from, 0, clip.durationMilliseconds);
            clip.level.fadeOutCurve = fade.curve;
        });
        near(byStart, fade.edit ? edit : from, [&](qsizetype index) {
            TimelineAudioMixdownClip &clip = clips[index];
            if (clip.startMilliseconds + clip.durationMilliseconds < to - crossfadeTolerance ||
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
            clip.level.fadeInCurve = fade.curve;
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

void keepReadingsToTheirOwnClips(
    std::vector<const TimelineClipLevel *> &read,
    const std::function<std::pair<double, double>(qsizetype)> &span,
    const std::function<qint64(qsizetype)> &part,
    const std::function<const TimelineClipLevel *(qsizetype, const QSet<const TimelineClipLevel *> &)>
        &readAgain,
    double touching)
{
    QSet<const TimelineClipLevel *> kept;
    // Each round settles at least one more stack of copies; as many rounds as copies stacked.
    for (bool again = true; again;) {
        again = false;
        // Channels of one clip laid out apart share its reading too: only clips of one part are copies.
        std::map<std::pair<const TimelineClipLevel *, qint64>, std::vector<qsizetype>> byReading;
        for (std::size_t k = 0; k < read.size(); ++k)
            if (read[k])
                byReading[{read[k], part(qsizetype(k))}].push_back(qsizetype(k));
        struct Dropped
        {
            qsizetype clip;
            qsizetype owner;
            const TimelineClipLevel *level;
        };
        std::vector<Dropped> dropped;
        for (auto &[key, sharing] : byReading) {
            if (sharing.size() < 2)
                continue;
            const TimelineClipLevel *level = key.first;
            const auto distance = [&](qsizetype k) {
                const auto [start, end] = span(k);
                return std::abs(level->startSeconds - start) + std::abs(level->endSeconds - end);
            };
            std::ranges::stable_sort(sharing, {}, [&](qsizetype k) { return span(k).first; });
            // Clips cut from one (one after the other) share it; clips over one another are copies.
            for (std::size_t first = 0; first < sharing.size();) {
                std::size_t last = first + 1;
                double reach = span(sharing[first]).second;
                for (; last < sharing.size() && span(sharing[last]).first < reach - touching; ++last)
                    reach = std::max(reach, span(sharing[last]).second);
                if (last - first > 1) {
                    const auto owner = std::ranges::min_element(
                        sharing.begin() + qsizetype(first), sharing.begin() + qsizetype(last),
                        [&](qsizetype a, qsizetype b) {
                            return std::abs(distance(a) - distance(b)) > touching ? distance(a) < distance(b)
                                                                                  : a < b;
                        });
                    for (auto k = sharing.begin() + qsizetype(first); k != sharing.begin() + qsizetype(last);
                         ++k)
                        if (k != owner)
                            dropped.push_back({*k, *owner, level});
                    kept.insert(level);
                }
                first = last;
            }
        }
        // One that lies within the reading, and is no copy of the whole of its keeper, may be a piece
        // of the reading's clip: it keeps the reading where it finds no other.
        for (const auto &[k, owner, level] : dropped) {
            const auto [start, end] = span(k);
            const auto [ownerStart, ownerEnd] = span(owner);
            const bool within = start >= level->startSeconds - touching &&
                                end <= level->endSeconds + touching &&
                                std::abs(start - ownerStart) + std::abs(end - ownerEnd) > touching;
            const TimelineClipLevel *other = readAgain(k, kept);
            read[std::size_t(k)] = other || !within ? other : level;
            again = again || other;
        }
    }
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
    // `split` one that splits channels, else one that sets a level; none of `excluded`.
    const auto matching =
        [&](const TimelineAudioMixdownClip &clip, bool split,
            const QSet<const TimelineClipLevel *> &excluded = {}) -> const TimelineClipLevel * {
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
                       : level.curves.isEmpty() && level.fades.isEmpty() && level.foldDecibels == 0) ||
                excluded.contains(&level))
                continue;
            const double overlap = std::min(end, level.endSeconds) - std::max(start, level.startSeconds);
            if (overlap <= planTouchingSeconds)
                continue;
            if (!timelineLevelPlaysSource(level, start, double(clip.offsetMilliseconds) / 1000, speed))
                continue;
            const double score = overlap + (level.sourceChannel ? 1e12 : 0);
            // Of two readings alike, the one nearer the clip's own edges; else the first found.
            const auto distance = [&](const TimelineClipLevel *reading) {
                return std::abs(reading->startSeconds - start) + std::abs(reading->endSeconds - end);
            };
            const bool better = !best || (std::abs(score - bestScore) > planTouchingSeconds
                                              ? score > bestScore
                                              : distance(&level) < distance(best) - planTouchingSeconds);
            if (better) {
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
    std::vector<const TimelineClipLevel *> read(std::size_t(result.size()));
    for (qsizetype k = 0; k < result.size(); ++k)
        read[std::size_t(k)] = matching(result[k], false);
    keepReadingsToTheirOwnClips(
        read,
        [&](qsizetype k) {
            const double start = double(result[k].startMilliseconds) / 1000;
            return std::pair(start, start + double(result[k].durationMilliseconds) / 1000);
        },
        [&](qsizetype k) { return result[k].sourceChannel.value_or(0); },
        [&](qsizetype k, const QSet<const TimelineClipLevel *> &kept) {
            return matching(result[k], false, kept);
        },
        planTouchingSeconds);
    for (qsizetype k = 0; k < result.size(); ++k)
        if (const TimelineClipLevel *level = read[std::size_t(k)])
            result[k].level =
                levelOver(*level, double(result[k].startMilliseconds) / 1000, result[k].durationMilliseconds);
    throughCrossfades(result, timeline.crossfades);
    return result;
}

} // namespace tavlin
