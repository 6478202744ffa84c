/*
 * Computes which frames of a laid-out timeline are visible at a given zoom and focus, and words
 * that window for labels and accessibility. The constructor does the window arithmetic once; the
 * const methods then read frameRange and the layout. Moving to another cut changes nothing in
 * place but builds a new viewport with the same layout and zoom. Frame arithmetic goes through the
 * saturating and clamping helpers because frame numbers may lie near the limits of qint64.
 */
#include "ui/generation/ScenarioXMLTimelineViewport.h"

#include "ui/generation/ScenarioGenerationViewTexts.h"
#include "ui/generation/ScenarioXMLTimelineFrames.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using namespace xmltimeline;

// The optionals are tested first, so the dereferences after them are never reached for a missing
// time. A beat of zero length is not exact.
bool isExact(const ScenarioGenerationBeat &beat)
{
    return beat.startTime && beat.endTime && std::isfinite(*beat.startTime) && std::isfinite(*beat.endTime) &&
           *beat.endTime > *beat.startTime;
}

} // namespace

qsizetype exactBeatCount(const ScenarioGenerationBeatList &beats)
{
    return std::ranges::count_if(beats, isExact);
}

// The initialisers rely on the declaration order in the struct: layout is moved in first, then
// fitRange is read from that member, then frameRange starts as a copy of fitRange.
ScenarioXMLTimelineViewport::ScenarioXMLTimelineViewport(ScenarioXMLTimelineLayout layout_, double zoomScale_,
                                                         std::optional<qint64> focusFrame_)
    : layout(std::move(layout_)), fitRange(layout.fitRange()), frameRange(fitRange), focusFrame(focusFrame_)
{
    // NaN needs its own branch because std::clamp would hand it back unchanged; infinities clamp
    // to 1 or 8.
    zoomScale = std::isnan(zoomScale_) ? minimumZoom : std::clamp(zoomScale_, minimumZoom, maximumZoom);
    if (zoomScale != minimumZoom) {
        const qint64 fitStart = fitRange.startFrame;
        const qint64 fitEnd = fitRange.endFrame;
        const qint64 span = saturatingSubtract(fitEnd, fitStart);
        // At least one frame stays visible however short the fit range is. For a fit range of 0 to
        // 1500 at zoom 2 this is 750 frames.
        const qint64 visible = std::max<qint64>(roundedFrame(double(span) / zoomScale), 1);
        const qint64 centre = focusFrame ? *focusFrame : saturatingAdd(fitStart, span / 2);
        const double half = double(visible) * 0.5;
        // Keeps the whole window inside the fit range by moving its centre. With 0 to 1500 and 750
        // visible, half is 375: a focus of 100 moves the centre to 375 and shows 0 to 750, while a
        // focus of 1400 moves it to 1125 and shows 750 to 1500.
        double c = std::max(double(centre), double(fitStart) + half);
        c = std::min(c, double(fitEnd) - half);
        const qint64 s0 = clampedFrame(std::floor(c - half));
        frameRange.startFrame = std::max(s0, fitStart);
        frameRange.endFrame = std::min(saturatingAdd(s0, visible), fitEnd);
        // A start at the largest qint64 would overflow in the addition below, so it steps back
        // first.
        if (frameRange.startFrame == std::numeric_limits<qint64>::max())
            frameRange.startFrame = fitEnd - 1;
        // The window is never empty: its end lies at least one frame after its start.
        frameRange.endFrame = std::max(frameRange.endFrame, frameRange.startFrame + 1);
    }
    // Set last and at every zoom, since the labels divide by this rate and count seconds from this
    // origin.
    frameRange.framesPerSecond = usableRate(layout.timingCoordinates().framesPerSecond);
    frameRange.originFrame = layout.timingCoordinates().zeroFrame;
}

QString ScenarioXMLTimelineViewport::zoomLabel(TavlinPresentationLocale locale) const
{
    if (zoomScale == 1)
        return ScenarioGenerationViewTexts::of(locale).fitZoom;
    return QString::number(roundedFrame(zoomScale * 100)) + u'%';
}

// Frame numbers are absolute, seconds are relative to the origin: frames 100 to 350 with origin
// 100 at 25 fps read as 0.00 to 10.00 seconds.
QString ScenarioXMLTimelineViewport::rangeLabel(TavlinPresentationLocale locale) const
{
    const ScenarioGenerationViewTexts &texts = ScenarioGenerationViewTexts::of(locale);
    const double rate = frameRange.framesPerSecond;
    const double start = double(saturatingSubtract(frameRange.startFrame, frameRange.originFrame)) / rate;
    const double end = double(saturatingSubtract(frameRange.endFrame, frameRange.originFrame)) / rate;
    return texts.framesPrefix + QString::number(frameRange.startFrame) + u'…' +
           QString::number(frameRange.endFrame) + u" · "_s + QString::asprintf("%.2f…%.2f", start, end) +
           texts.secondsSuffix;
}

std::optional<ScenarioXMLTimelineViewport> ScenarioXMLTimelineViewport::previousCutViewport() const
{
    const qint64 reference = focusFrame.value_or(frameRange.endFrame);
    const QList<qint64> &cuts = layout.cutFrames();
    // Needs the cuts in ascending order. The element before the lower bound is strictly below the
    // reference, so a focus already on a cut moves on: with cuts 50, 100 and 200 and focus 100 the
    // result is 50.
    const auto it = std::ranges::lower_bound(cuts, reference);
    if (it == cuts.cbegin())
        return std::nullopt;
    return ScenarioXMLTimelineViewport(layout, zoomScale, *(it - 1));
}

// Starts from the focus, not the window, so repeated steps advance even where the window is held
// at an end of the fit range.
std::optional<ScenarioXMLTimelineViewport> ScenarioXMLTimelineViewport::nextCutViewport() const
{
    const std::optional<qint64> cut = layout.nextCutFrame(focusFrame.value_or(frameRange.startFrame));
    if (!cut)
        return std::nullopt;
    return ScenarioXMLTimelineViewport(layout, zoomScale, *cut);
}

QList<TimelinePreviewClip> ScenarioXMLTimelineViewport::visibleClips() const
{
    const auto [lo, hi] = layout.clipIndexRange(frameRange.startFrame, frameRange.endFrame);
    if (lo == 0 && hi == layout.clips().size())
        return layout.clips();
    return layout.clips().mid(lo, hi - lo);
}

QList<TimelinePreviewClip> ScenarioXMLTimelineViewport::windowClips() const
{
    // These are indices into clips(), not a contiguous range, so the clips are gathered one by one
    // unless all of them qualify.
    const QList<qsizetype> positions =
        layout.clipPositionsReaching(frameRange.startFrame, frameRange.endFrame);
    if (positions.size() == layout.clips().size())
        return layout.clips();
    QList<TimelinePreviewClip> clips;
    clips.reserve(positions.size());
    for (const qsizetype position : positions)
        clips.append(layout.clips()[position]);
    return clips;
}

QString ScenarioXMLTimelineViewport::accessibilitySummary() const
{
    const double rate = frameRange.framesPerSecond;
    const double start = double(saturatingSubtract(frameRange.startFrame, frameRange.originFrame)) / rate;
    const double end = double(saturatingSubtract(frameRange.endFrame, frameRange.originFrame)) / rate;
    return u"Visible frames "_s + QString::number(frameRange.startFrame) + u'–' +
           QString::number(frameRange.endFrame) + u", "_s +
           QString::asprintf("%.2f–%.2f seconds", start, end) + u", "_s +
           QString::asprintf("%g", layout.timingCoordinates().framesPerSecond) + u" fps, "_s +
           zoomLabel().toLower() + u" zoom, "_s + QString::number(layout.trackKeys().size()) +
           u" tracks, "_s + QString::number(layout.clips().size()) + u" clips"_s;
}

QString ScenarioXMLTimelineViewport::clipAccessibilityDescription(const TimelinePreviewClip &clip) const
{
    const int row = layout.row(clip);
    // A row past the last label gives an empty track name instead of an out-of-range read.
    const QString trackLabel = row < layout.trackLabels().size() ? layout.trackLabels()[row] : QString();
    const auto seconds = layout.timingCoordinates().seconds(clip.startFrames, clip.endFrames);
    // When the timing yields no seconds, both times are spoken as 0.00s.
    const auto [start, end] = seconds.value_or(std::pair{0.0, 0.0});
    return clip.name + u", "_s + trackLabel + u", start frame "_s + QString::number(clip.startFrames) +
           u" ("_s + QString::asprintf("%.2fs", start) + u"), end frame "_s +
           QString::number(clip.endFrames) + u" ("_s + QString::asprintf("%.2fs", end) + u')';
}

std::optional<qint64>
ScenarioXMLTimelineViewport::latestBeatFrame(const ScenarioGenerationBeatList &beats) const
{
    const ScenarioXMLTimelineTimingCoordinates &timing = layout.timingCoordinates();
    // The signed index lets the loop end at -1 and skip an empty list.
    for (qsizetype i = beats.size() - 1; i >= 0; --i) {
        const ScenarioGenerationBeat &beat = beats[i];
        if (!isExact(beat))
            continue;
        // A beat from 2 to 4 seconds at 25 fps with zero frame 100 gives 3 * 25 + 100 = 175.
        // Earlier beats are not tried once an exact one is found.
        const double frame =
            (*beat.startTime + *beat.endTime) * 0.5 * timing.framesPerSecond + double(timing.zeroFrame);
        return exactFrame(std::round(frame));
    }
    return std::nullopt;
}

std::array<qint64, 5> ScenarioXMLTimelineViewport::rulerTickFrames() const
{
    const qint64 start = frameRange.startFrame;
    // A span of at least 1 keeps the quarters defined. A window of 0 to 1000 gives ticks at 0,
    // 250, 500, 750 and 1000.
    const double span = double(std::max<qint64>(saturatingSubtract(frameRange.endFrame, start), 1));
    std::array<qint64, 5> ticks{start};
    for (int quarter = 1; quarter <= 4; ++quarter)
        ticks[quarter] = saturatingAdd(start, roundedFrame(span * quarter / 4));
    return ticks;
}

QString ScenarioXMLTimelineViewport::rulerTickLabel(qint64 frame, TavlinPresentationLocale locale) const
{
    const ScenarioXMLTimelineTimingCoordinates &timing = layout.timingCoordinates();
    // Both frames become doubles before the subtraction, so it cannot overflow as an integer. NaN
    // is tested separately below because it compares false with 0.
    double seconds = (double(frame) - double(timing.zeroFrame)) / timing.framesPerSecond;
    if (std::isnan(seconds) || seconds < 0)
        seconds = 0;
    return QString::asprintf("%.1f", seconds) + ScenarioGenerationViewTexts::of(locale).secondsSuffix;
}

} // namespace tavlin
