// The export's frames, timecodes and the texts every export writes alike.
#include "TimelineExportParts.h"

namespace tavlin::devcloud {

namespace exports {

Rational playedLength(const Rational &elapsed, double speed)
{
    return speed == 1 ? elapsed : Rational::nearest(elapsed.seconds() * speed, Rational::of(1, 1'000'000));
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

bool mediumDropFrame(const TimelineSource &source, bool sequenceDropFrame, double fps)
{
    return countsDropFrame(fps) && source.dropFrame.value_or(sequenceDropFrame);
}

namespace {

// The frame a medium's own timecode counts: its timecode's, else its picture's, else the export's.
Rational countedFrame(const TimelineSource &source, const Frames &frames)
{
    std::optional<Rational> counted = source.timecodeFrameDuration;
    if (!counted && source.hasVideo && !source.still)
        counted = Rational::parse(source.frameDuration);
    return counted && counted->num > 0 ? *counted : frames.frame;
}

} // namespace

bool mediumCountsDropFrame(const TimelineSource &source, bool sequenceDropFrame, const Frames &frames)
{
    return mediumDropFrame(source, sequenceDropFrame, Frames(countedFrame(source, frames)).fps);
}

qint64 mediumTimecodeFrame(const TimelineSource &source, const Rational &time, const Frames &frames,
                           bool sequenceDropFrame)
{
    const Frames own(countedFrame(source, frames));
    const bool recordDrop = mediumDropFrame(source, sequenceDropFrame, frames.fps);
    const bool ownDrop = mediumDropFrame(source, sequenceDropFrame, own.fps);
    // The second of the label the medium reads there, then the export's frame nearest the time
    // within it, rounded once from the exact time: at rates of one kind that is the export's
    // nearest frame of the time.
    const qint64 from = std::max<qint64>(1, std::lround(own.fps));
    const qint64 to = std::max<qint64>(1, std::lround(frames.fps));
    const qint64 passed = own.whole(time);
    Timecode second = Timecode::ofFrame(passed, own.fps, ownDrop);
    second.frames = 0;
    // One frame of the export's label, in the medium's own time.
    const Rational labelFrame = Rational::of(own.frame.num * from, own.frame.den * to);
    const Rational into = time - own.frame.times(second.frame(own.fps, ownDrop));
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
    return text.left(1000);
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
