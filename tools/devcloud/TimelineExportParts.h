#pragma once

#include "TimelineExports.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

class QXmlStreamWriter;

// What the story's exports share: the export's frames and timecodes, the pieces a story is cut
// into, and the picture over them.
namespace tavlin::devcloud::exports {

// The export's frame and its counts of frames.
struct Frames
{
    double fps = 25;
    Rational frame{1, 25};

    explicit Frames(double rate) : fps(rate), frame(exportFrame(rate)) {}
    explicit Frames(const Rational &exact) : fps(1.0 / exact.seconds()), frame(exact) {}
    // The frame a time falls nearest to, and the whole frames a length holds.
    qint64 count(const Rational &time) const { return time.count(frame); }
    qint64 whole(const Rational &length) const { return length.wholeCount(frame); }
    QString time(qint64 frames) const { return frame.times(frames).text(); }
};

// How far into a medium a stretch of the sequence reaches, played at speed.
Rational playedLength(const Rational &elapsed, double speed);

bool isNtscRate(double fps);

// Drop-frame timecode exists for the NTSC rates of 30 and 60 frames a second.
bool countsDropFrame(double fps);

// Whether the story is saved at the editor's own rate, where the sequence keeps what belongs to
// that rate (its format, its fields).
bool keepsEditorsRate(const Timeline &timeline, const Frames &frames);

// A timecode as an editor reads it. A drop-frame count skips the first numbers of every minute
// but each tenth, so the label keeps pace with the clock.
struct Timecode
{
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;

    static Timecode ofFrame(qint64 frame, double fps, bool dropFrame)
    {
        const qint64 base = std::max<qint64>(1, std::lround(fps));
        frame = std::max<qint64>(0, frame);
        if (dropFrame && (base == 30 || base == 60)) {
            const qint64 dropped = base / 15;
            const qint64 perTenMinutes = base * 600 - dropped * 9;
            const qint64 perMinute = base * 60 - dropped;
            const qint64 tens = frame / perTenMinutes;
            const qint64 rest = frame % perTenMinutes;
            frame += dropped * 9 * tens + (rest > dropped ? dropped * ((rest - dropped) / perMinute) : 0);
        }
        return {frame / (base * 3600), frame / (base * 60) % 60, frame / base % 60, frame % base};
    }
    qint64 frame(double fps, bool dropFrame) const
    {
        const qint64 base = std::max<qint64>(1, std::lround(fps));
        const qint64 totalMinutes = hours * 60 + minutes;
        qint64 count = (totalMinutes * 60 + seconds) * base + std::min(frames, base - 1);
        if (dropFrame && (base == 30 || base == 60))
            count -= base / 15 * (totalMinutes - totalMinutes / 10);
        return count;
    }
    // Hours wrap at a day, as a timecode does.
    QString text(bool dropFrame) const
    {
        return QString::asprintf("%02lld:%02lld:%02lld%c%02lld", hours % 24, minutes, seconds,
                                 dropFrame ? ';' : ':', frames);
    }
    // Hours counted on past a day, as an edit list's record runs on from its first frame.
    QString countText(bool dropFrame) const
    {
        return QString::asprintf("%02lld:%02lld:%02lld%c%02lld", hours, minutes, seconds,
                                 dropFrame ? ';' : ':', frames);
    }

    // The frames of a day, and a count's frame within its day: a medium's timecode past midnight
    // starts again from 00:00:00:00, and its label and its frame count must say the same.
    static qint64 perDay(double fps, bool dropFrame) { return Timecode{24, 0, 0, 0}.frame(fps, dropFrame); }
    static qint64 ofDay(qint64 frame, double fps, bool dropFrame)
    {
        const qint64 day = perDay(fps, dropFrame);
        return (frame % day + day) % day;
    }
};

// Whether a medium's own timecode counts drop-frame at the export's rate: as the timeline says it
// does, else as the sequence counts.
bool mediumDropFrame(const TimelineSource &source, bool sequenceDropFrame, double fps);

// Whether a medium's own label counts drop-frame at a rate: as mediumDropFrame says, and also at a
// whole 30 or 60 frames a second where its own timecode says it does, as an editor's application
// labels such a file (its XMEML writes "00;03;50;02" with its frame 6896 at 30).
bool mediumLabelsDropFrame(const TimelineSource &source, bool sequenceDropFrame, double fps);

// The frame a medium's own timecode counts: its timecode's, else its picture's, else the export's.
Rational countedFrame(const TimelineSource &source, const Frames &frames);

// Whether a medium's own timecode counts drop-frame, at the rate it counts at (its timecode's, else
// its picture's, else the export's): a 29.97 camera's in a 25 fps export too.
bool mediumCountsDropFrame(const TimelineSource &source, bool sequenceDropFrame, const Frames &frames);

// The frame, at the export's rate and counted as mediumDropFrame says, of the label a medium's own
// timecode reads at a time of it (from its timecode's origin, as its start is): the hours, minutes
// and seconds of the medium's own label there, counted at its own rate and drop-frame rule, and
// the export's frame nearest the time within that second, as edit lists name such sources. Where
// the medium counts as the export does (25 against 50, 29.97 against 23.976 without drop frame)
// that is the export's nearest frame of the time. A medium that does not say how it counts counts
// as the uploaded sequence (`sequenceDropFrame`).
// The export's label counts drop frame as `labelsDropFrame` says where it is given (an edit list
// counts it only at a rate that does), else as mediumLabelsDropFrame says. `before`: the label
// whose frame holds the instant just before the time (where a picture played backwards starts:
// its map's point is where the frame it shows first ends), not the nearest.
qint64 mediumTimecodeFrame(const TimelineSource &source, const Rational &time, const Frames &frames,
                           bool sequenceDropFrame, std::optional<bool> labelsDropFrame = std::nullopt,
                           bool before = false);

// A timecode as XMEML writes it: a drop-frame one with semicolons throughout ("10;00;00;00").
QString xmemlTimecodeText(qint64 frame, double fps, bool dropFrame);

// Where an export's sequence starts: the uploaded sequence's first timecode, kept as the same
// label at the export's rate, and whether it counts drop-frame.
struct SequenceStart
{
    qint64 frame = 0; // at the export's rate
    bool dropFrame = false;

    SequenceStart(const Timeline &timeline, const Frames &frames)
        : dropFrame(timeline.dropFrame && countsDropFrame(frames.fps))
    {
        const bool sourceDrop = timeline.dropFrame && countsDropFrame(timeline.fps);
        Timecode label = Timecode::ofFrame(timeline.frames(timeline.origin), timeline.fps, sourceDrop);
        const qint64 from = std::max<qint64>(1, std::lround(timeline.fps));
        const qint64 to = std::max<qint64>(1, std::lround(frames.fps));
        // The label's frames at the export's rate, nearest and halves up, rounded once: one that
        // comes to a whole second (59 of 60 at 25) is the next second's first frame.
        const qint64 into = (2 * label.frames * to + from) / (2 * from);
        label.frames = 0;
        frame = label.frame(frames.fps, dropFrame) + into;
    }
    QString text(qint64 offset, double fps) const
    {
        return Timecode::ofFrame(frame + offset, fps, dropFrame).text(dropFrame);
    }
};

// The sequence's channel layout: the editor's where the timeline names it, else mono when every
// medium it plays holds one channel.
QString audioLayout(const Timeline &timeline, const std::vector<qsizetype> &sources);

// A medium's length: as FCPXML declared it, else never past its end, in its own samples when it
// has sound, else in whole frames of the export.
QString mediaDuration(const Timeline &timeline, const TimelineSource &source, const Frames &frames);

// One piece of the narrative: a stretch of one clip of the uploaded timeline, at its place.
struct Cut
{
    const ExportBeat *beat = nullptr;
    bool firstOfBeat = false;
    qsizetype source = -1;
    qint64 offset = 0; // frames on the narrative's sequence, from its first frame
    qint64 length = 0;
    qint64 in = 0;       // frames into the medium: the export's frame nearest `inTime`
    qint64 mixStart = 0; // frames into the mix
    double speed = 1;    // of the medium, as the uploaded timeline plays it
    // The channels of the medium the piece sounds, in order; none: the medium's sound as it is.
    QList<qint64> channels;
    // The channels of the component each of those sounds in, as the editor laid the medium out: 2
    // for the sides of a stereo pair (both, or one left alone), each heard at half its level.
    int component = 1;
    // The picture the editor shows over the piece when it comes from another medium than its sound
    // (a camera over a recorder's sound): that medium and its frame at the piece's start.
    qsizetype picture = -1;
    qint64 pictureIn = 0;
    Rational pictureInTime{}; // that medium's time there, exactly, from its first frame
    double pictureSpeed = 1;  // of that medium, as the uploaded timeline plays it
    std::optional<TimelineConform> pictureConform{}; // of the clip that shows it
    QString pictureName{};                           // the editor's name of that clip
    QString pictureRole{};                           // and the role it files the picture under
    // No picture shows over the piece, though its medium has one: the editor used the clip for its
    // sound alone and nothing lies under it.
    bool pictureUnseen = false;
    // A transition the editor plays into the piece: `fadeBefore` frames of it before the piece's
    // start, over the piece before it or over `lead` frames of nothing, and `fadeAfter` frames of
    // the piece; the media on either side run on under it. One from nothing (`fromNothing`) may
    // start at the piece itself, as at a storyline's start.
    const TimelineTransition *transitionIn = nullptr;
    bool fromNothing = false;
    qint64 lead = 0;
    qint64 fadeBefore = 0;
    qint64 fadeAfter = 0;
    // One out of the piece into nothing: `tailBefore` frames of the piece, then `tail` of nothing
    // (none where it ends with the piece, as at a storyline's end).
    const TimelineTransition *transitionOut = nullptr;
    qint64 tailBefore = 0;
    qint64 tail = 0;
    // The picture the editor shows over those `lead` and `tail` frames, where one without sound of
    // its own stands over all of them (B-roll whose sound is off, a drone shot): its clip, and its
    // medium's frame at the first of them. None: nothing shows there.
    const TimelineClip *leadPicture = nullptr;
    qint64 leadPictureIn = 0;
    const TimelineClip *tailPicture = nullptr;
    qint64 tailPictureIn = 0;
    // The channels of those the piece sounds that its transition in from the piece before fades,
    // where the editor's fades only some of them (a recorder's channel on a track of its own): the
    // others cut there. None: all of them.
    QList<qint64> fadedIn{};
    // A dissolve between the pictures shown over the piece before and over this one, each apart
    // from the sound under it (a storyline connected above the spine): the picture before runs on
    // `dissolveAfter` frames into the piece, this one's runs back `dissolveBefore` frames before
    // its start. The sound under them cuts.
    const TimelineTransition *dissolveIn = nullptr;
    qint64 dissolveBefore = 0;
    qint64 dissolveAfter = 0;
    // A picture the editor shows above the one over the piece, on a lane or track of its own
    // (B-roll connected over an interview): its clip, and its medium's frame at the piece's start.
    // The picture under it stays where the editor has it, as the piece's own or `picture`.
    const TimelineClip *above = nullptr;
    qint64 aboveIn = 0;
    Rational aboveInTime{}; // that medium's time there, exactly, from its first frame

    // Where the piece comes from in the uploaded timeline: into Timeline::clips.
    qsizetype clip = -1;
    // The time of the medium at the piece's first frame, exactly, from its first frame: a camera at
    // another rate than the export starts between two of the export's frames, and shows the frame
    // whose span holds that time.
    Rational inTime{};
    // The other clips the editor hears over the piece, each a piece of its own within this one's
    // frames and at its own place on the narrative's sequence.
    std::vector<Cut> under{};

    qint64 end() const { return offset + length + tail; }
    // Where the piece's medium starts on the narrative's sequence: one that fades in under a
    // transition runs back before its offset.
    qint64 soundStart() const { return offset - (transitionIn ? fadeBefore : 0); }

    // Frames of the medium the piece takes, and of the picture shown over it.
    qint64 sourceLength() const
    {
        return speed == 1 ? length : std::max<qint64>(1, std::llround(double(length) * speed));
    }
    qint64 pictureLength() const
    {
        return pictureSpeed == 1 ? length : std::max<qint64>(1, std::llround(double(length) * pictureSpeed));
    }
};

// The name the editor gave the clip a piece comes from, as the timeline shows it (a sync clip's
// own, a clip renamed apart from its medium); its medium's where it comes from no clip.
QString clipName(const Timeline &timeline, const Cut &cut);

// The name of the file a medium's editor relinks: as the uploaded timeline names it beside the
// medium's locator (a FCPXML media-rep's suggested file name, A003_C007.mov), else the medium's.
inline const QString &mediumFileName(const TimelineSource &source)
{
    return source.fileName.isEmpty() ? source.name : source.fileName;
}

// What of the mix a beat plays, in frames: its words, and around them the head and tail that the
// neighbouring beats leave it.
struct BeatRange
{
    qint64 wordsFrom = 0;
    qint64 wordsTo = 0;
    qint64 from = 0;
    qint64 to = 0;
};

// The mixed clips of each medium, by track.
using MixedBySource = QHash<qsizetype, Lanes<Rational>>;

MixedBySource mixedBySource(const Timeline &timeline, const std::vector<qsizetype> &mixed);

constexpr qint64 firstLane = std::numeric_limits<qint64>::min();
constexpr qint64 lastLane = std::numeric_limits<qint64>::max();

// The channels of its medium a stretch sounds, in order: those of the clips that play the same
// point of the medium over it, each sounding one channel (a stereo file laid out as two tracks);
// none when one of them sounds the medium as it is. `component`, where given, is set to the
// channels of the component each of them sounds in (2: the sides of a stereo pair) when they all
// say the same, else to 1.
QList<qint64> channelsHeard(const Timeline &timeline, const MixedBySource &bySource,
                            const SourceStretch &stretch, int *component = nullptr);

// A stretch cut where the channels of its point that sound change (one side of a stereo pair ends
// or starts inside it, the other plays on), so that channelsHeard holds over each part: one part
// where it changes nowhere.
std::vector<SourceStretch> byChannelsHeard(const Timeline &timeline, const MixedBySource &bySource,
                                           const SourceStretch &stretch);

// Whether the editor holds a clip at the floor of the level controls all through: it plays, but
// is never heard.
bool silencedThroughout(const TimelineClip &clip);

// Whether the timeline says that a medium holds no sound (an FCPXML asset of picture alone): its
// pieces, listed for want of any sound, are events of picture only in an edit list. An XMEML file
// that describes no sound may still hold some.
bool holdsNoSound(const Timeline &timeline, const TimelineSource &source);

// The other sounds the editor hears over [from, to) with `clip` (MixedClips::soundingWith), each cut
// where the channels of its point that sound change, and each part heard once.
std::vector<SourceStretch> soundsWith(const Timeline &timeline, const MixedClips &clips,
                                      const MixedBySource &bySource, qsizetype clip, const Rational &from,
                                      const Rational &to);

// The time of its medium, from the medium's first frame, that a clip plays at a frame of the
// sequence, exactly.
Rational clipTimeAt(const Rational &frame, const TimelineClip &clip, qint64 at);
// The same for the picture the clip shows there: never a frame before its in point.
Rational shownTimeAt(const Rational &frame, const TimelineClip &clip, qint64 at);

// The frame, at the export's rate and from its medium's first, that shows a time of a picture: the
// export's frame nearest the time that still shows the frame of the medium the editor shows (the
// one whose span holds that time), where one does. A camera at another rate than the export has
// frames that are no whole number of the export's.
qint64 frameShowing(const Frames &frames, const TimelineSource &medium, const Rational &time);
// Whether a moving picture counts the export's time base on the other side of the NTSC flag (a true
// 24 camera in 23.976, a 29.97 archive in 30), so that nearly each frame of the export shows one of
// its own, and the nearest one to a frame of it may show the one before.
bool picturesOtherNtscRate(const Frames &frames, const TimelineSource &medium);

// The export's frame, from a medium's first, of a marker at a time of it: where the picture is
// shown (`showing`), or where the time lies between two of a moving picture's frames (a mark on a
// multicam angle at another rate than its multicam), the export's frame nearest it of those that
// show the frame it falls in; else the export's frame nearest the time.
qint64 markedFrame(const Frames &frames, const TimelineSource &medium, const Rational &time, bool showing);

// The frame, from its first, of a piece that plays a moving picture from its time `from` at `speed`
// (a conformed camera) that shows the frame of the picture a time falls in, the nearest to the time
// of those that do; where none does (a picture faster than the piece), the one nearest the time.
qint64 playedFrameShowing(const Frames &frames, const TimelineSource &medium, const Rational &from,
                          double speed, const Rational &time);

// Where a picture at another rate than the export, whose frame at `time` the export's nearest
// frame does not show, starts where the export can start it between its frames: at `time` itself
// (a 25 fps camera's first frame between two frames of a 29.97 story, a 29.97 camera's in a 25
// fps one), so that it runs at the editor's time to its end. None where the nearest frame of the
// export shows it.
std::optional<Rational> exactPictureStart(const Frames &frames, const TimelineSource &medium,
                                          const Rational &time);
// Where FCPXML starts such a picture, played at its speed: at `time` wherever that lies between two
// frames of the export, even where the export's nearest frame shows the editor's frame there, so
// that its frames fall at the editor's times all through the clip (from the nearest frame a 59.94
// camera in a 30 story shows the frame after the editor's now and then). None where `time` is a
// frame of the export or the medium's frames are the export's.
std::optional<Rational> ownTimePictureStart(const Frames &frames, const TimelineSource &medium,
                                            const Rational &time);

// Where the picture shown over a piece from another medium starts in that medium, from its first
// frame: played at its speed, as exactPictureStart says; retimed (a 25 fps camera at 25 % in a
// 23.976 story, a 59.94 one at 400 % in 29.97, a 30 fps replay at 25 % in a 30 fps story from 5.75
// of the camera's frames in where the recorder cuts 23 frames into it, a 25 fps camera at 150 % with
// its recorder from half way through one of its frames), at its exact time, so that its time map
// runs at the editor's time from its first frame rather than from the export's frame that shows the
// editor's first frame, up to a frame of the medium away, which the speed carries on through the
// piece (at 150 %, every other frame of the story one of the camera's early); a sound retimed with
// it starts at its own exact time too, in sync; else (a conformed camera, see pictureRetiming) at
// that frame.
Rational pictureStartOf(const Timeline &timeline, const Frames &frames, const Cut &cut);

// Whether a frame of the export shows the frame of a picture the editor shows at a time of it.
bool showsEditorsFrame(const Frames &frames, const TimelineSource &medium, const Rational &time,
                       qint64 frame);

// The same for a picture clip at a frame of the sequence.
qint64 pictureFrameAt(const Frames &frames, const TimelineClip &clip, const TimelineSource &medium,
                      qint64 at);

// Whether a piece shows its own medium's picture from its exact time rather than from a frame of
// the export: a moving picture played at its speed, whose frames need not fall on the export's.
bool showsFromExactTime(const Timeline &timeline, const Cut &cut);

// Whether a piece is a moving sound retimed under a picture of another medium retimed alike (a
// recorder slowed with its camera): the two take their media from one instant of the piece's start.
bool underRetimedPicture(const Timeline &timeline, const Cut &cut);

// The picture clips that can show over a sound, played forwards, backwards or held (a freeze
// frame), in frames by layer: those listed, then those listed with their sound.
struct Pictures
{
    const Timeline &timeline;
    Rational frame;
    Lanes<qint64> tracks;

    Pictures(const Timeline &of, const Frames &frames) : timeline(of), frame(frames.frame)
    {
        for (qsizetype k = 0; k < timeline.clips.size() + timeline.shownWithSound.size(); ++k) {
            const TimelineClip &each = clip(k);
            if (each.trackType == u"video" && each.source >= 0 && timeline.sources[each.source].hasVideo)
                tracks.add(each.layer, frames.count(each.start), frames.count(each.end), k);
        }
        tracks.finish();
    }
    const TimelineClip &clip(qsizetype k) const
    {
        return k < timeline.clips.size() ? timeline.clips[k]
                                         : timeline.shownWithSound[k - timeline.clips.size()];
    }
};

// One stretch of frames of the mix and the picture the editor shows over it: the sound's own
// medium in sync with it (`own`), another picture clip (`shown`), or nothing. Where a picture shows
// over one beneath it (B-roll over the interview, heard or not), that one too: the sound's own
// (`ownBeneath`) or another clip's (`beneath`).
struct PictureSpan
{
    qint64 from = 0;
    qint64 length = 0;
    const TimelineClip *shown = nullptr;
    bool own = false;
    const TimelineClip *beneath = nullptr;
    bool ownBeneath = false;

    // The frame of a picture clip's medium at the span's start, counted from its first frame: a
    // still shows its one picture from there, wherever its clip begins.
    qint64 frameAt(const Pictures &pictures, const Frames &frames, const TimelineClip &clip) const
    {
        const TimelineSource &medium = pictures.timeline.sources[clip.source];
        return medium.still ? 0 : pictureFrameAt(frames, clip, medium, from);
    }
    qint64 shownIn(const Pictures &pictures, const Frames &frames) const
    {
        return shown ? frameAt(pictures, frames, *shown) : 0;
    }
};

// The pictures the editor shows over [from, from + length) frames of the mix, whose sound plays its
// medium from the time `at` (at frame `from`) at `speed` as the clip `clip` does, in time order and
// covering it whole: at each frame the picture clip on the highest layer, the first there, as the
// editor composites them. A sound with a picture of its own shows it where no other is listed over
// it and where the one listed is its own in sync; elsewhere, as at a split edit, the picture listed.
// FCPXML lists a clip's picture with its sound, so there its own shows unless the clip is a split
// edit or a picture on a lane above the clip's covers it (B-roll connected over an interview). A
// sound without one, or of a clip used for its sound alone, shows nothing where a gap is.
std::vector<PictureSpan> picturesOver(const Pictures &pictures, qsizetype clip, const Rational &at,
                                      double speed, qint64 from, qint64 length);

// A piece cut where the picture over it changes, each part with the picture it shows.
void splitByPicture(const Pictures &pictures, const Frames &frames, const Cut &piece, std::vector<Cut> &out);

// Pictures shown above others that a dissolve of their storyline joins to the picture on top of the
// part beside them (two B-roll shots dissolving over the interview): shown as the only picture of
// their parts, so that the dissolve between them plays as the editor's.
void coversThatDissolve(const Timeline &timeline, const Frames &frames, std::vector<Cut> &parts);

// The transitions the editor plays inside a beat's pieces, each where the piece's medium is what
// its storyline's item plays: between two pieces, the media run on under it as far as they reach
// and the beat allows; from or to nothing heard, the stretch it fades from or to comes along.
void throughTransitions(const Timeline &timeline, const Frames &frames, const BeatRange &range,
                        std::vector<Cut> &pieces);

// The pictures the editor shows over the frames of nothing heard that the pieces fade in from and
// out to (their `lead` and `tail`).
void picturesOverFades(const Pictures &pictures, const Frames &frames, std::vector<Cut> &pieces);

// The transitions the editor plays between the items of a storyline connected to the pieces or a
// track above theirs (the parts' `under` sounds and the pictures shown over them): a sound that
// ends or starts at one runs on or back under it, fading, as far as its medium reaches and the
// parts around it go on without a break; the pictures either side of one dissolve.
void connectedTransitions(const Timeline &timeline, const Frames &frames, std::vector<Cut> &parts);

// The pieces of the narrative timeline of a request, in the story's order.
std::vector<Cut> cutsOf(const Timeline &timeline, const NarrativeRequest &request, const Frames &frames);

// Where the picture shown over a piece from another medium plays it at a speed of the editor's
// conform (a 23.976 camera played frame for frame at 25): the picture's time at the piece's first
// frame, from its first, and that speed.
std::optional<std::pair<Rational, double>> pictureRetiming(const Cut &cut, const Frames &frames);

// A beat's marker text: its speaker and its words.
QString markerText(const ExportBeat &beat);

// One of the editor's markers on a piece of the narrative, in the piece's frames from its first.
struct PieceMarker
{
    const TimelineMarker *marker = nullptr;
    qint64 at = 0;
    std::optional<qint64> length; // none: a point
    // The same in the frames of the medium the piece plays, from its first.
    qint64 sourceAt = 0;
    std::optional<qint64> sourceLength;
};

// The editor's markers of the pieces at one place of the narrative, each once: one the editor put
// on a synced clip comes back from the picture and from the sound there, and one that repeats the
// beat's own marker (a timeline that carries an earlier story's) is that marker.
class PlacedMarkers
{
public:
    PlacedMarkers(const Cut &cut, const Frames &frames);
    // The markers of a medium that a piece plays from its frame `in` for `sourceLength` frames over
    // `length` frames from `offset` on the narrative's sequence, each inside the piece and not
    // taken yet, in time order: those the editor put on the use of the medium that plays at
    // `heardAt` on the uploaded sequence (the piece's middle, `middleOf`), not on another use of it.
    // A retimed piece that starts at its medium's exact time `played.first`, at speed `played.second`,
    // places each marker on its own frame nearest the marked time rather than by whole frames of
    // the medium counted at the sequence's rate (a conformed camera's frames fall between those).
    // A piece that holds one frame of its medium from `heldFrom` on the uploaded sequence (a freeze
    // frame) places a marker the editor put on the hold where they put it. The markers of a picture
    // the piece shows at its own speed in a story at the editor's rate (`shown`), whose first frame
    // is the export's frame that shows the editor's, stand on the export's frames that show the
    // marked ones where it counts the export's time base at the other NTSC rate; so do those of a
    // picture shown retimed from `played` (a conformed camera), at every rate. A picture whose clip
    // starts between two frames of the export (`startsAt`, its time there; see exactPictureStart)
    // places each marker on the first of the piece's frames that shows the marked frame, or, where
    // none does, as far from the piece's first frame as the marked time's nearest frame is from the
    // start's.
    std::vector<PieceMarker> take(const TimelineSource &source, const Rational &heardAt, qint64 offset,
                                  qint64 in, qint64 sourceLength, qint64 length,
                                  std::optional<std::pair<Rational, double>> played = {},
                                  std::optional<qint64> heldFrom = {}, bool shown = false,
                                  bool picture = false, std::optional<Rational> startsAt = {});
    // The markers of the picture a piece shows from another medium (`Cut::picture`), as take places
    // them: retimed by the editor's conform where it plays at one, held from `heldFrom` where it is
    // a freeze frame; from the time it starts at between two frames of the export where the
    // timeline starts it there (`fromExactStart`, see exactPictureStart).
    std::vector<PieceMarker> takePicture(const Timeline &timeline, const Cut &cut, const Rational &heardAt,
                                         std::optional<qint64> heldFrom = {}, bool fromExactStart = false);
    // The markers of the picture the editor shows above the piece's (`Cut::above`), as take places
    // them, from the time it starts at between two frames of the export where the timeline starts
    // it there (`fromExactStart`); none where there is none.
    std::vector<PieceMarker> takeAbove(const Timeline &timeline, const Cut &cut, const Rational &heardAt,
                                       bool fromExactStart = false);
    // The markers of the uploaded sequence itself over the frames a piece plays of it, and those of
    // its clips whose marked frame plays there though the piece plays not their medium (a picture
    // the editor covered), each not taken yet, in time order, in the piece's frames. A range runs
    // on within the piece, or over the `unbroken` frames from its start where the narrative plays
    // the sequence on without a break past it (the pieces after it cut from other clips).
    std::vector<PieceMarker> takeSequence(const Timeline &timeline, const Cut &piece, qint64 unbroken = 0);

    // Where on the uploaded sequence the middle of a piece plays.
    static Rational middleOf(const Cut &piece, const Frames &frames);

private:
    // Whether a marker at a frame of the narrative repeats the beat's own there, or one taken. A
    // medium whose frames are longer than the narrative's holds the beat's marker on its frame that
    // shows the beat's first, up to `slack` frames of the narrative from it.
    bool isBeatOrTaken(qint64 at, const TimelineMarker &marker, qint64 slack = 0,
                       const TimelineSource *medium = nullptr);

    const Frames &m_frames;
    QString m_beat;
    qint64 m_beatAt = 0;
    // By frame of the sequence, kind, name and note: the medium it was found on, where known.
    QHash<QString, const TimelineSource *> m_taken;
};

// A piece played faster or slower than its medium keeps the uploaded timeline's speed: the clip's
// own time runs from its start, the medium's from the same point at that speed.
// Played backwards (a speed below 0), the map's value is where the frame it shows ends, as the
// editor's maps of a reversed clip run from the end of what they hold: `mediumFrame` past the
// frame's start.
void writeTimeMap(QXmlStreamWriter &xml, const Cut &cut, const Rational &start, const Frames &frames,
                  const Rational &mediumFrame = {});

// The editor's conform of a piece's clip, played at `speed`: written where it still says how the
// piece plays. One that plays the piece at that speed on the export's frames (film at 24 one frame a
// frame of 25) is written beside the piece's time map, which keeps the clip's own time running as
// every other retimed piece's does (what hangs on it is placed in that time). A conform the export's
// rate turns into another speed is the piece's time map alone, and one that the export's rate would
// turn into a speed the editor's does not play is written as one that plays the medium at its own
// speed.
void writeConform(QXmlStreamWriter &xml, const std::optional<TimelineConform> &conform, double speed,
                  const Timeline &timeline, const Frames &frames);

// The role the editor filed a picture under, on the asset clip that shows it; none where the
// editor left it under the default role.
void writeVideoRole(QXmlStreamWriter &xml, const QString &role);

// The pieces of an FCPXML document that the narrative and the titles timeline share.
void startFcpxml(QXmlStreamWriter &xml);
// An interlaced format says which field comes first (fieldOrder), one of pixels that are not
// square their shape (paspH, paspV), and each its colour space and a 360° picture's projection,
// where they are known.
void writeFormat(QXmlStreamWriter &xml, const QString &id, const QString &name, const QString &frameDuration,
                 int width, int height, const QString &fieldOrder = {}, PixelAspect pixelAspect = {},
                 const QString &colorSpace = {}, const PictureProjection &projection = {});
// The sequence's format: the uploaded one when its rate is the export's, else one of that rate.
void writeSequenceFormat(QXmlStreamWriter &xml, const Timeline &timeline, const Frames &frames);
// A medium as an FCPXML asset, with a format of its own.
void writeAsset(QXmlStreamWriter &xml, const Timeline &timeline, qsizetype index, const QString &format,
                const QString &id, const Frames &frames);
// The project and its sequence, whose sound runs at the uploaded sequence's rate where it said one,
// rendered in the editor's render format where it named one.
void openProject(QXmlStreamWriter &xml, const QString &title, qint64 durationFrames, const Frames &frames,
                 const SequenceStart &start, const QString &layout, const Timeline &timeline);
void closeProject(QXmlStreamWriter &xml);

} // namespace tavlin::devcloud::exports
