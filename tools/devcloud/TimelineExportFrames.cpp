// The export's frames, timecodes and the texts every export writes alike.
#include "TimelineExportParts.h"
#include "media/MediumTimecodeRule.h"

#include <numeric>
#include <utility>

namespace tavlin::devcloud {

namespace exports {

Rational playedLength(const Rational &elapsed, double speed)
{
    return elapsed.scaled(speed);
}

Rational clipTimeAt(const Rational &frame, const TimelineClip &clip, qint64 at)
{
    return clip.sourceIn + playedLength(frame.times(at) - clip.start, clip.speed);
}

namespace {

// A moving picture's own frame, where it has one.
std::optional<Rational> pictureFrame(const TimelineSource &medium)
{
    const std::optional<Rational> own =
        medium.hasVideo && !medium.still ? Rational::parse(medium.frameDuration) : std::nullopt;
    return own && own->num > 0 ? own : std::nullopt;
}

} // namespace

bool showsEditorsFrame(const Frames &frames, const TimelineSource &medium, const Rational &time, qint64 frame)
{
    const std::optional<Rational> own = pictureFrame(medium);
    if (!own || time < Rational{})
        return frame == time.count(frames.frame);
    return frame >= 0 && frames.frame.times(frame).wholeCount(*own) == time.wholeCount(*own);
}

std::optional<Rational> exactPictureStart(const Frames &frames, const TimelineSource &medium,
                                          const Rational &time)
{
    const std::optional<Rational> own = pictureFrame(medium);
    if (!own || *own == frames.frame || time < Rational{} ||
        showsEditorsFrame(frames, medium, time, time.count(frames.frame)))
        return std::nullopt;
    return time;
}

std::optional<Rational> ownTimePictureStart(const Frames &frames, const TimelineSource &medium,
                                            const Rational &time)
{
    const std::optional<Rational> own = pictureFrame(medium);
    if (!own || *own == frames.frame || time < Rational{} || time.snapped(frames.frame) == time)
        return std::nullopt;
    return time;
}

Rational pictureStartOf(const Timeline &timeline, const Frames &frames, const Cut &cut)
{
    const TimelineSource &medium = timeline.sources[cut.picture];
    if (cut.pictureSpeed == 1)
        return ownTimePictureStart(frames, medium, cut.pictureInTime)
            .value_or(frames.frame.times(cut.pictureIn));
    // Backwards, the frame shown is the one that ends at the map's point: the export's frame nearest
    // it would move the whole run by as far as the two lie apart.
    if (cut.pictureSpeed < 0 && !(cut.pictureInTime < Rational{}))
        return cut.pictureInTime;
    // A freeze frame of a camera whose frames are shorter than the export's (48 fps in a 29.97
    // story) may hold one that no frame of the export starts in: it holds from the frame's own time.
    if (cut.pictureSpeed == 0)
        return showsEditorsFrame(frames, medium, cut.pictureInTime, cut.pictureIn)
                   ? frames.frame.times(cut.pictureIn)
                   : cut.pictureInTime;
    const std::optional<Rational> own = pictureFrame(medium);
    // Conformed, the piece plays one of the camera's frames a frame from the one the editor shows at
    // its start, not from the export's frame nearest that one's time.
    if (own && own->num > 0 && !(cut.pictureInTime < Rational{}) && pictureRetiming(cut, frames))
        return own->times(cut.pictureInTime.wholeCount(*own));
    return cut.pictureSpeed > 0 && own && !(cut.pictureInTime < Rational{}) && !pictureRetiming(cut, frames)
               ? cut.pictureInTime
               : frames.frame.times(cut.pictureIn);
}

qint64 frameShowing(const Frames &frames, const TimelineSource &medium, const Rational &time)
{
    const qint64 nearest = time.count(frames.frame);
    const std::optional<Rational> own =
        medium.hasVideo ? Rational::parse(medium.frameDuration) : std::nullopt;
    if (!own || own->num <= 0 || time < Rational{})
        return nearest;
    // At the export's own rate only the frame whose span holds the time shows it: a clip placed
    // half a frame or more off the export's frames keeps to the editor's frames to its end.
    if (*own == frames.frame)
        return time.wholeCount(frames.frame);
    for (const qint64 frame : {nearest, nearest - 1, nearest + 1})
        if (showsEditorsFrame(frames, medium, time, frame))
            return frame;
    return nearest;
}

qint64 markedFrame(const Frames &frames, const TimelineSource &medium, const Rational &time, bool showing)
{
    const std::optional<Rational> own = pictureFrame(medium);
    const bool between = own && !(time < Rational{}) && !(own->times(time.wholeCount(*own)) == time);
    if (!showing && !between)
        return time.count(frames.frame);
    return own && *own == frames.frame ? time.wholeCount(frames.frame) : frameShowing(frames, medium, time);
}

qint64 playedFrameShowing(const Frames &frames, const TimelineSource &medium, const Rational &from,
                          double speed, const Rational &time)
{
    const double exact = (time - from).seconds() / speed / frames.frame.seconds();
    const qint64 nearest = std::llround(exact);
    const std::optional<Rational> own = pictureFrame(medium);
    if (!own || time < Rational{})
        return nearest;
    const qint64 marked = time.wholeCount(*own);
    const qint64 side = exact < double(nearest) ? -1 : 1;
    for (const qint64 frame : {nearest, nearest + side, nearest - side})
        if (frame >= 0 && (from + playedLength(frames.frame.times(frame), speed)).wholeCount(*own) == marked)
            return frame;
    return nearest;
}

std::optional<std::pair<Rational, double>> pictureRetiming(const Cut &cut, const Frames &frames)
{
    if (cut.picture < 0 || !(cut.pictureSpeed > 0) || cut.pictureSpeed == 1 || !cut.pictureConform ||
        !cut.pictureConform->scaleEnabled)
        return std::nullopt;
    return std::pair{frames.frame.times(cut.pictureIn), cut.pictureSpeed};
}

bool picturesOtherNtscRate(const Frames &frames, const TimelineSource &medium)
{
    const std::optional<Rational> own = pictureFrame(medium);
    return own && !(*own == frames.frame) && std::lround(1.0 / own->seconds()) == std::lround(frames.fps);
}

qint64 pictureFrameAt(const Frames &frames, const TimelineClip &clip, const TimelineSource &medium, qint64 at)
{
    return frameShowing(frames, medium, shownTimeAt(frames.frame, clip, at));
}

Rational shownTimeAt(const Rational &frame, const TimelineClip &clip, qint64 at)
{
    // The export's frame nearest a clip's start may fall just before it (a 23.976 cut in a story
    // saved at 25): it shows the clip's first frame, not the frame of its medium before its in point.
    const Rational time = clipTimeAt(frame, clip, at);
    return clip.speed > 0 && time < clip.sourceIn ? clip.sourceIn : time;
}

bool showsFromExactTime(const Timeline &timeline, const Cut &cut)
{
    const TimelineSource &source = timeline.sources[cut.source];
    return source.hasVideo && !source.still && cut.speed == 1;
}

bool underRetimedPicture(const Timeline &timeline, const Cut &cut)
{
    return cut.picture >= 0 && cut.speed > 0 && cut.speed != 1 && cut.pictureSpeed == cut.speed &&
           !timeline.sources[cut.picture].still && !timeline.sources[cut.source].still;
}

bool isNtscRate(double fps)
{
    return std::abs(fps - std::round(fps)) > 0.001;
}

bool countsDropFrame(double fps)
{
    const qint64 base = std::lround(fps);
    return isNtscRate(fps) && (base == 30 || base == 60);
}

bool keepsEditorsRate(const Timeline &timeline, const Frames &frames)
{
    return std::abs(timeline.fps - frames.fps) < 0.001;
}

bool mediumDropFrame(const TimelineSource &source, bool sequenceDropFrame, double fps)
{
    return medium_timecode::countsDropFrame(fps, source.dropFrame, std::nullopt, sequenceDropFrame);
}

bool mediumLabelsDropFrame(const TimelineSource &source, bool sequenceDropFrame, double fps)
{
    const qint64 base = std::lround(fps);
    return mediumDropFrame(source, sequenceDropFrame, fps) ||
           (source.dropFrame.value_or(false) && (base == 30 || base == 60) &&
            std::abs(fps - double(base)) < 1e-6);
}

Rational countedFrame(const TimelineSource &source, const Frames &frames)
{
    // The timecode's own frame holds the frame of a camera a sound file is jam-synced to.
    const auto positive = [](std::optional<Rational> frame) {
        return frame && frame->num > 0 ? frame : std::nullopt;
    };
    const std::optional<Rational> picture =
        source.hasVideo && !source.still ? positive(Rational::parse(source.frameDuration)) : std::nullopt;
    return medium_timecode::countedFrame(positive(source.timecodeFrameDuration), picture,
                                         std::optional<Rational>(), frames.frame);
}

bool mediumCountsDropFrame(const TimelineSource &source, bool sequenceDropFrame, const Frames &frames)
{
    return mediumDropFrame(source, sequenceDropFrame, Frames(countedFrame(source, frames)).fps);
}

qint64 mediumTimecodeFrame(const TimelineSource &source, const Rational &time, const Frames &frames,
                           bool sequenceDropFrame, std::optional<bool> labelsDropFrame, bool before)
{
    const Frames own(countedFrame(source, frames));
    const bool recordDrop =
        labelsDropFrame.value_or(mediumLabelsDropFrame(source, sequenceDropFrame, frames.fps));
    const bool ownDrop = mediumLabelsDropFrame(source, sequenceDropFrame, own.fps);
    // The second of the label the medium reads there, then the export's frame nearest the time
    // within it, rounded once from the exact time: at rates of one kind that is the export's
    // nearest frame of the time.
    const qint64 from = std::max<qint64>(1, std::lround(own.fps));
    const qint64 to = std::max<qint64>(1, std::lround(frames.fps));
    qint64 passed = own.whole(time);
    if (before && passed > 0 && own.frame.times(passed) == time)
        --passed;
    Timecode second = Timecode::ofFrame(passed, own.fps, ownDrop);
    second.frames = 0;
    // One frame of the export's label, in the medium's own time.
    const Rational labelFrame = Rational::of(own.frame.num * from, own.frame.den * to);
    const Rational into = time - own.frame.times(second.frame(own.fps, ownDrop));
    if (before) {
        const qint64 whole = into.wholeCount(labelFrame);
        return second.frame(frames.fps, recordDrop) + (labelFrame.times(whole) == into ? whole - 1 : whole);
    }
    return second.frame(frames.fps, recordDrop) + into.count(labelFrame);
}

QString xmemlTimecodeText(qint64 frame, double fps, bool dropFrame)
{
    QString text = Timecode::ofFrame(frame, fps, dropFrame).text(dropFrame);
    if (dropFrame)
        text.replace(u':', u';');
    return text;
}

QString audioLayout(const Timeline &timeline, const std::vector<qsizetype> &sources)
{
    if (!timeline.audioLayout.isEmpty())
        return timeline.audioLayout;
    bool any = false;
    for (const qsizetype index : sources) {
        const TimelineSource &source = timeline.sources[index];
        if (!source.hasAudio)
            continue;
        if (source.audioChannels != 1)
            return QStringLiteral("stereo");
        any = true;
    }
    return any ? QStringLiteral("mono") : QStringLiteral("stereo");
}

QString mediaDuration(const Timeline &timeline, const TimelineSource &source, const Frames &frames)
{
    const Rational length = *source.duration;
    if (timeline.dialect == TimelineDialect::fcpxml || source.still)
        return length.text();
    if (source.hasAudio && source.audioRate > 0)
        return Rational::of(length.wholeCount(Rational::of(1, source.audioRate)), source.audioRate).text();
    return frames.time(frames.whole(length));
}

QString markerText(const ExportBeat &beat)
{
    QString text = beat.text.simplified();
    if (!beat.speaker.isEmpty())
        text = beat.speaker + QStringLiteral(": ") + text;
    return leadingCharacters(text, 1000);
}

} // namespace exports

using namespace exports;

QString frameDurationText(double fps)
{
    const qint64 base = std::lround(fps);
    if (isNtscRate(fps) && std::abs(fps - double(base) * 1000.0 / 1001.0) < 0.01)
        return QStringLiteral("1001/%1s").arg(base * 1000);
    if (std::abs(fps - double(base)) < 0.001)
        return QStringLiteral("1/%1s").arg(base);
    return QStringLiteral("%1/%2s").arg(1000).arg(std::llround(fps * 1000));
}

Rational exportFrame(double fps)
{
    return Rational::parse(frameDurationText(fps)).value_or(Rational{1, 25});
}

} // namespace tavlin::devcloud
