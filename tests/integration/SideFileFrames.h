// What the checks of a story's side files read: the uploaded sequence's frames and timecode, its
// media, and what the editor plays at a frame of it.
#pragma once

#include "DevCloudTimelineExportFixture.h"
#include "content/SequenceTimecode.h"
#include "support/EditorPlays.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cmath>
#include <optional>
#include <utility>

namespace dev_cloud_timeline_export_test::side_files {

using Span = std::pair<qint64, qint64>; // frames of the sequence, [from, to)

// The spans, joined where they meet or overlap, in time order.
QList<Span> merged(QList<Span> spans);

QString spansText(const QList<Span> &spans);

// A FCPXML time exactly ("1001/30000s", "3600s"): numerator and denominator of seconds.
std::optional<std::pair<qint64, qint64>> exactTime(QStringView text);

bool sameTime(QStringView a, QStringView b);

// The frames and timecode of the uploaded sequence.
struct SequenceClock
{
    qint64 base = 25;
    bool ntsc = false;
    bool dropFrame = false;
    qint64 start = 0; // the first frame's timecode as a frame count

    double rate() const { return ntsc ? double(base) * 1000 / 1001 : double(base); }
    qint64 frames(double seconds) const { return std::llround(seconds * rate()); }
    bool countsDropFrame() const { return ntsc && (base == 30 || base == 60); }
    // A time in whole frames; nothing when it falls between two.
    std::optional<qint64> framesOf(QStringView text) const
    {
        const auto time = exactTime(text);
        if (!time)
            return std::nullopt;
        const __int128 scaled = __int128(time->first) * base * (ntsc ? 1000 : 1);
        const __int128 per = __int128(time->second) * (ntsc ? 1001 : 1);
        if (scaled % per != 0)
            return std::nullopt;
        return qint64(scaled / per);
    }
    // The whole frames from one time to a later one, which may both lie off the grid (the own
    // time of a clip of another rate).
    std::optional<qint64> framesBetween(QStringView from, QStringView to) const
    {
        const auto frames = framesFromTo(from, to);
        if (!frames || frames->first % frames->second != 0)
            return std::nullopt;
        return qint64(frames->first / frames->second);
    }
    // The frame nearest a time between two, exactly: one that falls half way plays from the later.
    std::optional<qint64> nearestFramesBetween(QStringView from, QStringView to) const
    {
        const auto frames = framesFromTo(from, to);
        if (!frames)
            return std::nullopt;
        const auto &[scaled, per] = *frames;
        const __int128 twice = 2 * scaled + per;
        return qint64(twice / (2 * per) - (twice % (2 * per) < 0 ? 1 : 0));
    }
    // The frames from one time to another as an exact fraction: numerator, denominator.
    std::optional<std::pair<__int128, __int128>> framesFromTo(QStringView from, QStringView to) const
    {
        const auto a = exactTime(from);
        const auto b = exactTime(to);
        if (!a || !b)
            return std::nullopt;
        return std::pair{(__int128(b->first) * a->second - __int128(a->first) * b->second) * base *
                             (ntsc ? 1000 : 1),
                         __int128(a->second) * b->second * (ntsc ? 1001 : 1)};
    }
    QString label(qint64 frame, bool drop) const
    {
        return SequenceTimecode::text(SequenceTimecode::labelOf(frame, base, drop), drop);
    }
    // Timecode wraps at midnight: a frame count below `from` is of the next day.
    qint64 unwrapped(qint64 frame, qint64 from, bool drop) const
    {
        return frame < from ? frame + SequenceTimecode::frameOf({24, 0, 0, 0}, base, drop) : frame;
    }
    // A label's frame count, counted as it says it is ("10:00:00;00" drop frame).
    std::optional<std::pair<qint64, bool>> frameOf(const QString &label) const
    {
        static const QRegularExpression form(u"^(\\d\\d):(\\d\\d):(\\d\\d)([:;])(\\d\\d)$"_s);
        const auto match = form.match(label);
        if (!match.hasMatch())
            return std::nullopt;
        const bool drop = match.captured(4) == u";"_s;
        return std::pair{
            SequenceTimecode::frameOf({match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                                       match.captured(3).toLongLong(), match.captured(5).toLongLong()},
                                      base, drop),
            drop};
    }
};

// A medium as the uploaded timeline names it.
struct Medium
{
    QString file;      // the file's name, as the table of what the editor plays names it
    QString startText; // FCPXML: the asset's own start
    double start = 0;  // seconds: where the medium's own time begins
    std::optional<bool> dropFrame;
    QString frame; // a picture's own frame, exactly ("1001/24000s"); empty for sound
    // XMEML: its own timecode as its file writes it, at the timecode's own rate (a recorder's need
    // not be the sequence's): the rate's frame, the label, its frame count and its counting.
    QString timecodeFrame{};
    QString timecodeLabel{};
    qint64 timecodeCount = -1;
    QString timecodeFormat{};
    // Its own length in seconds, where the timeline gives one: a FCPXML asset's duration, an XMEML
    // file's at its file's rate.
    std::optional<double> seconds{};
    bool mono = false; // its sound is one channel
};

struct Uploaded
{
    SequenceClock clock;
    QHash<QString, Medium> media; // by the name the timeline gives the medium
    bool xmeml = false;

    // The medium of a name, or one of that file name.
    Medium medium(const QString &name) const { return media.value(name, Medium{name, {}, 0, {}, {}}); }
    // Whether a label at a rate counts drop frame: at 29.97 and 59.94 as the medium says, else as
    // the sequence counts; at a whole 30 or 60 only where the medium's own timecode says it does.
    bool labelsDropFrame(const Medium &medium, qint64 base, bool ntsc) const
    {
        return (base == 30 || base == 60) &&
               (ntsc ? medium.dropFrame.value_or(clock.dropFrame) : medium.dropFrame.value_or(false));
    }
    bool countsDropFrame(const Medium &medium) const
    {
        return labelsDropFrame(medium, clock.base, clock.ntsc);
    }
    // Whether an edit list at the sequence's rate labels a medium's source drop frame: it counts
    // every label at its one rate, drop frame only where that rate counts it (29.97, 59.94).
    bool listCountsDropFrame(const Medium &medium) const
    {
        return clock.countsDropFrame() && countsDropFrame(medium);
    }
    // Whether a medium's own timecode counts drop-frame at the rate it counts at, which a clip or
    // file of it says whatever the sequence's rate: a 29.97 camera's in a 25 fps cut too.
    bool ownCountsDropFrame(const Medium &medium) const
    {
        const MediumClock own = clockOf(medium);
        return labelsDropFrame(medium, own.base, own.ntsc);
    }
    // FCPXML counts drop frame at 29.97 and 59.94 alone: a medium labelled so at a whole 30 is
    // counted without it there.
    bool finalCutCountsDropFrame(const Medium &medium) const
    {
        return clockOf(medium).ntsc && ownCountsDropFrame(medium);
    }
    qint64 startFrame(const Medium &medium) const { return clock.frames(medium.start); }
    // How a medium's own timecode counts: at its timecode's rate (XMEML), its picture's, else the
    // sequence's.
    MediumClock clockOf(const Medium &medium) const
    {
        const QString frame = !medium.timecodeFrame.isEmpty() ? medium.timecodeFrame : medium.frame;
        static const QRegularExpression form(u"^(1|1001)/(\\d+)s$"_s);
        const auto match = form.match(frame);
        if (!match.hasMatch())
            return {clock.base, clock.ntsc, medium.dropFrame};
        const bool ntsc = match.captured(1) == u"1001"_s;
        return {match.captured(2).toLongLong() / (ntsc ? 1000 : 1), ntsc, medium.dropFrame};
    }
    // Whether an edit list names a medium's source times by its own label, its hours, minutes and
    // seconds kept and its frames scaled to the sequence's: where its timecode counts at a rate of
    // the other kind (25 against 23.976, drop frame against a rate without it).
    bool relabelled(const Medium &medium) const
    {
        const MediumClock own = clockOf(medium);
        return own.ntsc != clock.ntsc || ownCountsDropFrame(medium) != listCountsDropFrame(medium);
    }
    Medium ofFile(const QString &file) const
    {
        for (const Medium &medium : media)
            if (medium.file == file)
                return medium;
        return Medium{file, {}, 0, {}, {}};
    }
};

QString fileNameOf(const QString &url);

std::optional<Uploaded> readUploaded(const test::EditorPlays &plays, const QByteArray &document);

// An XMEML rate element's frame, exactly ("1001/30000s"); empty without one.
QString xmemlFrame(const QList<ReadElement> &elements, qsizetype rate);

// A beat of the story at the frames of the sequence, and the part of it the editor sounds.
struct BeatFrames
{
    qint64 from = 0;
    qint64 to = 0;
    QString marker; // the text the exports mark it with
    QList<Span> sounding;

    qint64 firstSounding() const { return sounding.isEmpty() ? from : sounding.first().first; }
    qint64 soundingLength() const
    {
        qint64 length = 0;
        for (const auto &[a, b] : sounding)
            length += b - a;
        return length;
    }
};

QList<BeatFrames> beatFrames(const QJsonArray &beats, const test::EditorPlays &plays,
                             const SequenceClock &clock);

// Whether the editor sounds `medium` at a frame of the sequence from `mediumFrame` of it (counted
// from its first sample at the sequence's rate), to within `slack` frames; the channels it sounds
// there when it does. A retimed stretch rounds its frames one way or the other. With `heardOnly`,
// what the editor silenced (held at the floor of the level controls) sounds nothing.
QSet<int> soundedAt(const test::EditorPlays &plays, const SequenceClock &clock, const QString &medium,
                    qint64 frame, double mediumFrame, double slack = 0.5, bool heardOnly = false);

// What the editor plays at a frame, for the message of a fault.
QString playedThere(const test::EditorPlays &plays, const SequenceClock &clock, qint64 frame);

// The story's cut without head or tail: the sounding frames of each beat heard, one after the other
// in the story's order.
class StoryCut
{
public:
    explicit StoryCut(const QList<BeatFrames> &beats)
    {
        qint64 story = 0;
        for (const BeatFrames &beat : beats)
            for (const auto &[from, to] : beat.sounding) {
                m_pieces.append({story, from, to});
                story += to - from;
            }
    }
    // The frame of the sequence a frame of the story plays.
    std::optional<qint64> mixFrame(qint64 story) const
    {
        for (const Piece &piece : m_pieces)
            if (story >= piece.story && story < piece.story + piece.to - piece.from)
                return piece.from + story - piece.story;
        return std::nullopt;
    }
    // The frames of the story that play a frame of the sequence, in order.
    QList<qint64> storyFrames(qint64 mix) const
    {
        QList<qint64> frames;
        for (const Piece &piece : m_pieces)
            if (mix >= piece.from && mix < piece.to)
                frames.append(piece.story + mix - piece.from);
        return frames;
    }

private:
    struct Piece
    {
        qint64 story;
        qint64 from;
        qint64 to;
    };
    QList<Piece> m_pieces;
};

// A transcript of the structure's mix whose segments open on its cuts, between them and across
// them: the beats of a story of it start where a rounding of seconds would lose a frame, on the
// first frame of a clip and over two clips.
QByteArray cutTranscript(const test::EditorPlays &plays);

} // namespace dev_cloud_timeline_export_test::side_files
