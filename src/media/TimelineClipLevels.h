#pragma once

#include "media/TimelineAudioMixdownClip.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tavlin {

// A level curve on the timeline: points of (seconds of the timeline, decibels) in time order; one
// point holds its level throughout, more run in straight lines of decibels between them and hold
// the first and the last beyond them.
using TimelineLevelCurve = QList<std::pair<double, double>>;

// Seconds by which two placings may overlap and still only touch, as rounding leaves them: the
// reading of one clip is never another's that ends where it starts.
inline constexpr double timelineLevelTouchingSeconds = 1e-6;

// A fade of a clip, in seconds of the timeline: the sound rises from silence (in) or falls to it,
// along its curve.
struct TimelineLevelFade
{
    double from = 0;
    double to = 0;
    bool in = true;
    MixdownFadeCurve curve = MixdownFadeCurve::linear;

    bool operator==(const TimelineLevelFade &) const = default;
};

// The level the editor plays one clip's medium at, as a timeline (FCPXML or XMEML, as read or as
// cleaned) sets it: the clip's own, its component's and those of the clips, compounds and tracks
// it sits in, each a curve whose decibels add up.
struct TimelineClipLevel
{
    QString assetID; // the medium's locator or asset identity, as the document writes it
    double startSeconds = 0;
    double endSeconds = 0;
    double sourceStartSeconds = 0;       // the medium's time that plays at startSeconds
    std::optional<qint64> sourceChannel; // the one channel of the medium the level is for
    QList<TimelineLevelCurve> curves;
    QList<TimelineLevelFade> fades;
    // The channels the clip splits into components of their own, each played at its full level.
    QList<qint64> splitChannels;
    // How a mono mix folds this down, in decibels: a side of a stereo clip laid out as a clip item
    // a channel, a speaker of a surround file laid out so, or a channel of a component of several,
    // sounds at its share of their average (-6.02 dB a side of a pair, -15.56 dB a speaker of 5.1).
    // Not a level the editor set: 0 for a medium heard whole.
    double foldDecibels = 0;

    bool operator==(const TimelineClipLevel &) const = default;
};

// An audio crossfade at a transition, in seconds of the timeline: the clip before it sounds on to
// `to` fading out, the one after it sounds from `from` fading in. Where the timeline has them meet
// at an edit point inside the transition, `edit` is that point; otherwise they already overlap.
struct TimelineCrossfade
{
    double from = 0;
    double to = 0;
    std::optional<double> edit;
    // The media (as `TimelineClipLevel::assetID`) that the storyline's items before and after it
    // play as their own: only those sound through it, not clips merely connected there. None
    // given: any clip that ends or starts at it.
    std::optional<QStringList> before{};
    std::optional<QStringList> after{};
    // The one channel of its medium that the item before or after it sounds, where it sounds one
    // (an XMEML item of one channel of a file of several): the others, on tracks of their own,
    // do not fade with it.
    std::optional<qint64> channelBefore{};
    std::optional<qint64> channelAfter{};
    // How both sides fade: in a straight line (their amplitudes add up to the full level), or
    // keeping their power, each 3 dB down at the middle, where the editor's transition says so.
    MixdownFadeCurve curve = MixdownFadeCurve::linear;

    bool operator==(const TimelineCrossfade &) const = default;
};

struct TimelineLevels
{
    // The clips whose level the editor changed or whose channels it split, in reading order.
    QList<TimelineClipLevel> clips;
    QList<TimelineCrossfade> crossfades;

    bool operator==(const TimelineLevels &) const = default;
};

// Whether a reading is of the clip that starts at `start` seconds of the timeline from
// `sourceStart` seconds of its medium and plays it at `speed`: over the stretch they share, both
// play the same point of the medium. A clip of the medium beside it plays another point, at its
// own level. An XMEML item played at another speed counts its in point in frames of the medium or
// in frames of the item, so its reading is taken in either.
bool timelineLevelPlaysSource(const TimelineClipLevel &level, double start, double sourceStart, double speed);

// Clips of one part of a medium (`part`: a value for each channel, one for the whole) that found
// one reading (`read`, by clip; none where a clip found none) and lie over one another are copies
// of one point of a medium that the editor stacks: only the one whose edges (`span`, seconds of the
// timeline) lie nearest the reading's keeps it, and each of the others reads again (`readAgain`)
// among the readings not kept; one within the reading's edges, other than its keeper's, that finds
// none keeps it still, as a piece of that clip. Clips one after the other, cut from one, share it.
// `touching`: seconds by which two spans may overlap and only touch.
void keepReadingsToTheirOwnClips(
    std::vector<const TimelineClipLevel *> &read,
    const std::function<std::pair<double, double>(qsizetype)> &span,
    const std::function<qint64(qsizetype)> &part,
    const std::function<const TimelineClipLevel *(qsizetype, const QSet<const TimelineClipLevel *> &)>
        &readAgain,
    double touching);

// The decibels at which a mono mix sounds each channel of a component of `channels` (a stereo
// pair's two sides) so that together they sound at the component's average, as a medium played
// whole does; 0 for a channel of its own.
double componentShareDecibels(qsizetype channels);

// XMEML: whether a sound transition, by its effect's id and name, is the editor's crossfade that
// keeps the power of its two sounds ("Cross Fade (+3dB)", "Constant Power") rather than adding
// their amplitudes up.
bool xmemlCrossfadeKeepsPower(const QString &effectID, const QString &effectName);

// XMEML: whether a file's sound, by its audio's layout and its channels' labels, is a stereo pair
// of a left and a right channel, which an editor lays out as a clip item a side.
bool xmemlStereoLayout(const QString &layout, const QStringList &channelLabels);

// The levels of a timeline (FCPXML or XMEML, as read or as cleaned); empty when the document
// cannot be read or sets none. Blocks while it reads.
TimelineLevels timelineLevels(const QByteArray &xml);

// The clips of a mixdown plan, each with the level of the timeline's clip that plays the same
// medium at the same place (and channel); a clip without one is left as it is. A clip that plays
// every channel of a medium whose channels the editor split plays each of them on its own instead,
// and the clips on either side of a crossfade sound through it, fading.
QList<TimelineAudioMixdownClip> withClipLevels(QList<TimelineAudioMixdownClip> clips,
                                               const TimelineLevels &levels);

} // namespace tavlin
