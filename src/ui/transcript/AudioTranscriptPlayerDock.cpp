/*
 * Computes the geometry, colours and labels of the player's waveform without keeping any state.
 * Peaks are first reduced to as many bars as the width allows, and the bar layout then places,
 * colours and fades them by playback progress. Progress and seek time convert between seconds and
 * a fraction from 0 to 1, with guards for values that are not finite.
 */
#include "ui/transcript/AudioTranscriptPlayerDock.h"

#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"
#include "ui/presentation/SpeakerColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavlin {

// Steps the height down with the viewport, so 600 gives 80; the smallest step applies when
// isCompact holds.
double AudioTranscriptPlayerDock::waveformHeight(double viewportHeight)
{
    if (viewportHeight >= 760)
        return 96;
    if (viewportHeight >= 580)
        return 80;
    if (!isCompact(viewportHeight))
        return 64;
    return 24;
}

QList<float> AudioTranscriptPlayerDock::waveformBuckets(const QList<float> &peaks, double width)
{
    const qsizetype n = peaks.size();
    if (n == 0)
        return {};
    qsizetype count = 1;
    // A width that is not finite, or too small for one bar, keeps the count at 1, so the result is
    // the single loudest peak.
    if (std::isfinite(width) && width > 0 && width / pointsPerBar >= 1) {
        count = std::min<qsizetype>(n, maximumBarCount);
        const double fitting = width / pointsPerBar;
        // Compared as doubles before converting, so a huge width cannot overflow the integer
        // count.
        if (fitting < double(count))
            count = qsizetype(fitting);
        if (count >= n)
            return peaks;
    } else if (n == 1) {
        return peaks;
    }
    QList<float> bars;
    bars.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Each bucket ends where the next begins, so no peak is lost or used twice: 10 peaks in 4
        // bars split at 0, 2, 5, 7 and 10. Taking the maximum keeps short loud moments visible.
        const qsizetype start = n * i / count;
        const qsizetype end = std::min(n, std::max(start + 1, n * (i + 1) / count));
        bars.append(*std::max_element(peaks.cbegin() + start, peaks.cbegin() + end));
    }
    return bars;
}

double AudioTranscriptPlayerDock::progress(double currentTime, double duration)
{
    // Written as a negation so that a NaN duration also gives 0.
    if (!(duration > 0))
        return 0;
    const double quotient = currentTime / duration;
    if (std::isnan(quotient))
        return 0;
    return std::clamp(quotient, 0.0, 1.0);
}

std::optional<double> AudioTranscriptPlayerDock::seekTime(double fraction, double duration)
{
    // A fraction outside the range is clamped, so 1.5 seeks to the end, but NaN or infinity gives
    // no time at all.
    if (!std::isfinite(fraction))
        return std::nullopt;
    return std::clamp(fraction, 0.0, 1.0) * duration;
}

QString AudioTranscriptPlayerDock::speedLabel(float speed)
{
    char digits[32];
    // Two significant digits without trailing zeros: 1.5 gives 1.5 and 1.0 gives 1.
    std::snprintf(digits, sizeof digits, "%.2g", double(speed));
    return QString::fromLatin1(digits) + QChar(u'\u00D7');
}

QString AudioTranscriptPlayerDock::timeReadout(double currentTime, double duration)
{
    return formatMinutesSeconds(currentTime) + QStringLiteral(" / ") + formatMinutesSeconds(duration);
}

QList<AudioTranscriptPlayerDock::Bar> AudioTranscriptPlayerDock::barLayout(
    const QList<float> &bars, const QList<std::optional<QString>> &barSpeakers, QSizeF size, double progress,
    TavlinTheme colorScheme, const QColor &fallback, const SpeakerPalette &speakerPalette)
{
    const qsizetype count = bars.size();
    if (count == 0)
        return {};
    const double width = size.width();
    const double height = size.height();
    // The bars share what the insets and gaps leave, but never get narrower than 1. With many bars
    // the row can then exceed the width, and centring makes it overhang equally on both sides.
    const double barWidth =
        std::max((width - 2 * barInset - double(count - 1) * barSpacing) / double(count), 1.0);
    const double rowWidth = double(count) * barWidth + double(count - 1) * barSpacing;
    const double start = (width - rowWidth) / 2;
    // At least 1, so a single bar does not divide zero by zero below.
    const double lastIndex = double(std::max<qsizetype>(count - 1, 1));
    QList<Bar> layout;
    layout.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double peak = std::isnan(bars[i]) ? 0 : double(bars[i]);
        const double barHeight =
            std::max((height - barVerticalMargin) * std::max(peak, quietestBarLevel), shortestBarHeight);
        // Bars past the end of the speaker list, or without a speaker, take the fallback colour.
        const std::optional<QString> speaker = i < barSpeakers.size() ? barSpeakers[i] : std::nullopt;
        // A bar is opaque once progress reaches its share of the row: with 5 bars, 0.5 fills the
        // first three, at 0, 0.25 and 0.5. The first is therefore opaque from the start, and the
        // last at 1.
        layout.append({QRectF(start + double(i) * (barWidth + barSpacing), (height - barHeight) / 2, barWidth,
                              barHeight),
                       speaker ? speakerPalette.color(*speaker, colorScheme) : fallback,
                       progress >= double(i) / lastIndex ? 1 : unplayedBarOpacity});
    }
    return layout;
}

double AudioTranscriptPlayerDock::playheadX(double width, double progress)
{
    // The travel excludes the playhead's own width, so at progress 1 its right edge meets the end
    // of the waveform.
    return std::max(width - playheadWidth, 0.0) * progress;
}

} // namespace tavlin
