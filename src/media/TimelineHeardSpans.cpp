#include "media/TimelineHeardSpans.h"

#include <algorithm>

namespace tavlin {

namespace {

// The floor of the editors' level controls: a clip held there plays, but is never heard.
constexpr double silencedDecibels = -96;

bool silencedThroughout(const MixdownClipLevel &level)
{
    return !level.gain.isEmpty() && std::ranges::all_of(level.gain, [](const MixdownGainPoint &point) {
        return point.decibels <= silencedDecibels + 1e-6;
    });
}

} // namespace

QList<std::pair<double, double>> heardSpans(const QList<TimelineAudioMixdownClip> &levelled)
{
    QList<std::pair<double, double>> spans;
    for (const TimelineAudioMixdownClip &clip : levelled) {
        if (clip.durationMilliseconds <= 0 || silencedThroughout(clip.level))
            continue;
        spans.append({double(clip.startMilliseconds) / 1000,
                      double(clip.startMilliseconds + clip.durationMilliseconds) / 1000});
    }
    std::ranges::sort(spans);
    // The plan counts whole milliseconds: clips that follow one another may stand one apart.
    constexpr double touching = 0.001 + 1e-9;
    QList<std::pair<double, double>> merged;
    for (const auto &span : std::as_const(spans)) {
        if (!merged.isEmpty() && span.first <= merged.last().second + touching)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged.append(span);
    }
    return merged;
}

bool heardWithin(const QList<std::pair<double, double>> &heard, double from, double to)
{
    // The first stretch that ends past `from`: the stretches are in order and apart.
    const auto first =
        std::ranges::upper_bound(heard, from, {}, [](const auto &span) { return span.second; });
    return first != heard.end() && first->first < to;
}

} // namespace tavlin
