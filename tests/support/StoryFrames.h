#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A reading of a saved timeline (FCPXML, XMEML) or edit list that says, at every frame of it, which
// medium it shows and which media and channels it sounds, and where in each: exact times throughout,
// in fractions of its own, so that a check of a writer against it shares nothing with the writer's
// arithmetic. It reads what an editor reads: placement by offset, start and duration or by start,
// end, in and out, nested storylines and compounds, multicam angles, auditions, lanes and tracks, a
// speed by a time map or a time remap, a conform of film to video rates.
namespace tavlin::test {

// An exact time, in seconds: a fraction kept reduced, its denominator positive.
struct ExactTime
{
    __int128 num = 0;
    __int128 den = 1;

    ExactTime() = default;
    ExactTime(__int128 n, __int128 d = 1);
    static ExactTime ofDouble(double seconds, qint64 denominator);

    ExactTime operator+(const ExactTime &other) const;
    ExactTime operator-(const ExactTime &other) const;
    ExactTime operator*(const ExactTime &other) const;
    ExactTime operator/(const ExactTime &other) const;
    ExactTime operator-() const { return {-num, den}; }
    bool operator==(const ExactTime &other) const { return num == other.num && den == other.den; }
    auto operator<=>(const ExactTime &other) const { return num * other.den <=> other.num * den; }
    // The greatest whole number not above it.
    qint64 floor() const;
    double toDouble() const { return double(num) / double(den); }
    QString text() const;
};

// A map of one time onto another: straight lines between points in order of the first, each end
// line carried on beyond its last point.
struct TimeLine
{
    QList<std::pair<ExactTime, ExactTime>> points; // two at least

    ExactTime at(const ExactTime &x) const;
    // The slope of the line that leaves `x` forwards.
    ExactTime slopeAfter(const ExactTime &x) const;
    // This map after `first` (this ∘ first), over first's [from, to].
    TimeLine after(const TimeLine &first, const ExactTime &from, const ExactTime &to) const;
    // The first time whose image is `y` on a map that rises; none where it does not.
    std::optional<ExactTime> inverseAt(const ExactTime &y) const;
    bool rises() const;
};

// A run of frames of the story that plays one medium: its picture, or one channel of its sound (0:
// every channel the medium has), from its point `map` gives for each time of the story, in seconds
// from the medium's first sample.
struct StoryRun
{
    bool picture = true;
    QString medium; // the file name of what it plays
    int channel = 0;
    qint64 from = 0; // frames of the story, [from, to)
    qint64 to = 0;
    QList<int> layer; // a picture of a greater layer (compared in order) covers one of a lesser
    TimeLine map;     // seconds of the story, from its first frame, to seconds of the medium
};

struct StoryReading
{
    QString problem; // what made it unreadable; empty: read
    ExactTime frame{1, 25};
    qint64 frames = 0;
    QList<StoryRun> runs;
    // Frames of the story under a transition, [from, to): both sides of it play there.
    QList<std::pair<qint64, qint64>> transitions;
    // Every medium it names, its channels as it says them (0: not said).
    QHash<QString, int> channels;

    bool underTransition(qint64 frame) const;
};

// What the story plays at one of its frames: a medium, its channel (pictures: 0), and the frame of
// the medium there at its rate (`perSecond` frames a second), the one that the frame of the story
// starts on as the medium runs through it (backwards: the frame before the point).
struct PlayedFrame
{
    QString medium;
    int channel = 0;
    qint64 frame = 0;
    bool operator==(const PlayedFrame &) const = default;
};

// The frame of a medium a run plays at a frame of the story, at `rate` frames a second.
qint64 mediumFrameOf(const StoryRun &run, const ExactTime &storyFrame, qint64 frame, const ExactTime &rate);
// The point of its medium, in seconds, a run plays at the start of a frame of the story.
ExactTime mediumPointOf(const StoryRun &run, const ExactTime &storyFrame, qint64 frame);

// The saved timelines and edit lists, by their dialect. An edit list's events are read against the
// media it names: each medium's first frame of own timecode and its rate (frames from midnight;
// frames a second, dropping frame numbers or not), given by `clocks`; its record times against the
// first frame of `start` at `rate`.
struct EditListClock
{
    qint64 firstFrame = 0;
    int timebase = 25;
    bool ntsc = false;
    bool dropFrame = false;
};
StoryReading readFcpxmlStory(const QByteArray &document);
StoryReading readXmemlStory(const QByteArray &document);
StoryReading readEditList(const QByteArray &list, const EditListClock &record,
                          const QHash<QString, EditListClock> &clocks);

// A timecode label's frames from midnight at a clock ("10:00:00;02" at 29.97 drop frame: 1078922);
// none where it is none.
std::optional<qint64> labelFrames(const QString &label, int timebase, bool dropFrame);

// What a written cut holds, counted from its two documents: the elements of each kind that carry
// its forms (multicam uses, auditions, compounds, retimed clips and their kind, conforms, transitions,
// gaps, titles, markers, lanes), the sequence's rate and start, and each medium's rate.
QString writtenCutSummary(const QByteArray &fcpxml, const QByteArray &xmeml);

} // namespace tavlin::test
