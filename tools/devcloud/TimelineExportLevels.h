#pragma once

#include "TimelineReader.h"

#include <QByteArray>
#include <QHash>

#include <optional>
#include <utility>
#include <vector>

class QXmlStreamWriter;

// The levels the editor set on the uploaded timeline's clips, and how the story's timelines carry
// them on the pieces they cut from those clips.
namespace tavlin::devcloud {

// Gives every clip of the timeline the level the document plays its medium at there.
void readClipLevels(Timeline &timeline, const QByteArray &bytes);

// A level over a stretch of the mix: (seconds of the mix, decibels) at its start, at every point
// inside it where the level turns, and at its end.
struct StretchLevel
{
    std::vector<std::pair<double, double>> points;
    // Seconds from its start over which it rises from silence, and before its end over which it
    // falls to it: where the stretch reaches into the editor's fade, the fade's rest.
    double fadeIn = 0;
    double fadeOut = 0;
    MixdownFadeCurve fadeInCurve = MixdownFadeCurve::linear;
    MixdownFadeCurve fadeOutCurve = MixdownFadeCurve::linear;

    bool held() const;
    bool plain() const;
    bool operator==(const StretchLevel &) const = default;
};

class ClipLevels
{
public:
    explicit ClipLevels(const Timeline &timeline);
    // The level a medium (or one channel of it) plays at over [from, to) seconds of the mix, where
    // it plays from `played.first` seconds of the medium at speed `played.second`; nothing where
    // the editor left it as recorded.
    std::optional<StretchLevel> over(qsizetype source, double from, double to,
                                     const std::pair<double, double> &played,
                                     std::optional<qint64> channel = std::nullopt) const;

private:
    const Timeline &m_timeline;
    QHash<qsizetype, std::vector<qsizetype>> m_bySource; // the clips with a level, by start
};

// An asset-clip's adjust-volume; `start` is the clip's own time at the level's first point. A
// retimed clip's keyframes count in that time too, before its time map: where they sound.
void writeFcpxmlLevel(QXmlStreamWriter &xml, const StretchLevel &level, const Rational &start);
// A fade from or to silence over [from, to] seconds of the mix, along its curve.
struct KeyedFade
{
    double from = 0;
    double to = 0;
    MixdownFadeCurve curve = MixdownFadeCurve::linear;
};

// The level over [from, to] seconds of the mix with fades from and to silence in it: the gain
// rises along `fadeIn`'s curve and falls along `fadeOut`'s, keyed on frames (`frameSeconds`) where
// straight lines of decibels between the keyframes follow the curve closely, a few keyframes a
// fade however long it is.
StretchLevel withFadesKeyed(const std::optional<StretchLevel> &level, double from, double to,
                            std::optional<KeyedFade> fadeIn, std::optional<KeyedFade> fadeOut,
                            double frameSeconds);

// A clip item's Audio Levels filter; `in` is the item's in point, at the level's first point, from
// which its keyframes count frames of its medium, as its in and out do: `speed` of them a frame
// (`frameSeconds`) of the sequence. Its fades are transition items of the track, not part of the
// filter.
void writeXmemlLevel(QXmlStreamWriter &xml, const StretchLevel &level, qint64 in, double frameSeconds,
                     double speed);

} // namespace tavlin::devcloud
