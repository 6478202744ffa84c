#pragma once

#include "ui/presentation/SpeakerColor.h"
#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tavlin {

// The arithmetic of the transcript stage's player dock: waveform size and bars, progress, skips,
// seeks and labels. Pure functions of their arguments.
struct AudioTranscriptPlayerDock
{
    static constexpr int maximumBarCount = 240;
    static constexpr double pointsPerBar = 8;
    static constexpr double barSpacing = 2;
    static constexpr double barInset = 8;           // leading and trailing
    static constexpr double barVerticalMargin = 12; // top and bottom together
    static constexpr double quietestBarLevel = 0.04;
    static constexpr double shortestBarHeight = 3;
    static constexpr double unplayedBarOpacity = 0.7;
    static constexpr double playheadWidth = 2;
    static constexpr double skipSeconds = 15;

    // Below this viewport height the dock is compact: a thin waveform and tighter rows, so the feed
    // above it still shows a few quotes in the smallest window.
    static constexpr double compactViewportHeight = 440;
    static bool isCompact(double viewportHeight) { return viewportHeight < compactViewportHeight; }

    // 96 points from a viewport of 760, 80 from 580, 64 from 440, 24 below.
    static double waveformHeight(double viewportHeight);

    // The peaks folded into at most 240 bars and at most one per 8 points of `width`, each the
    // loudest peak it covers; unchanged when there are no more peaks than bars.
    static QList<float> waveformBuckets(const QList<float> &peaks, double width);

    // currentTime / duration within 0...1; 0 without a positive duration or for a quotient that is not
    // a number.
    static double progress(double currentTime, double duration);

    // The time a seek to `fraction` of `duration` asks for; none for a fraction that is not finite.
    static std::optional<double> seekTime(double fraction, double duration);

    // "1×", "1.2×", "1.5×", "2×": two significant digits.
    static QString speedLabel(float speed);

    // "m:ss / m:ss" of the time and the display model's duration.
    static QString timeReadout(double currentTime, double duration);

    struct Bar
    {
        QRectF rect;
        QColor color;
        double opacity = 1;
        bool operator==(const Bar &) const = default;
    };

    // The bars in a waveform of `size`, coloured by `barSpeakers` (a name per bar, where known) or
    // `fallback`; bars up to the playhead at full strength, the others dimmed.
    static QList<Bar> barLayout(const QList<float> &bars, const QList<std::optional<QString>> &barSpeakers,
                                QSizeF size, double progress, TavlinTheme colorScheme, const QColor &fallback,
                                const SpeakerPalette &speakerPalette = {});

    // The playhead line in a waveform `width` wide.
    static double playheadX(double width, double progress);
};

} // namespace tavlin
