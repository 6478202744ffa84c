// The story as an XMEML sequence cut from the uploaded timeline's clips.
#include "TimelineExportParts.h"

#include "TimelineExportChannels.h"
#include "TimelineExportLevels.h"
#include "TimelineReaderFcpxmlSound.h"
#include "media/TimelineMusicNames.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace tavlin::devcloud {

using namespace exports;

namespace {

// XMEML's ticks: 254016000000 to a second, a whole number of them to a frame of every rate.
constexpr qint64 xmemlTicksPerSecond = 254'016'000'000;

// A time in ticks, the nearest.
QString xmemlTicks(const Rational &time)
{
    const __int128 top = __int128(time.num) * xmemlTicksPerSecond * 2 + time.den;
    return QString::number(qint64(top / (__int128(time.den) * 2)));
}

// The same in XMEML: a time remap effect at the speed in percent, the piece's own speed as the
// uploaded timeline plays it rather than the one its whole frames of in and out round to (a
// frame over a short piece is a percent or more); in and out count the item's retimed frames
// (retimedFrame).
void writeSpeedEffect(QXmlStreamWriter &xml, const Cut &cut)
{
    if (cut.speed == 1)
        return;
    const auto parameter = [&](const QString &id, const QString &value) {
        xml.writeStartElement(QStringLiteral("parameter"));
        xml.writeAttribute(QStringLiteral("authoringApp"), QStringLiteral("PremierePro"));
        xml.writeTextElement(QStringLiteral("parameterid"), id);
        xml.writeTextElement(QStringLiteral("name"), id);
        xml.writeTextElement(QStringLiteral("value"), value);
        xml.writeEndElement();
    };
    xml.writeStartElement(QStringLiteral("filter"));
    xml.writeStartElement(QStringLiteral("effect"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Time Remap"));
    xml.writeTextElement(QStringLiteral("effectid"), QStringLiteral("timeremap"));
    xml.writeTextElement(QStringLiteral("effectcategory"), QStringLiteral("motion"));
    xml.writeTextElement(QStringLiteral("effecttype"), QStringLiteral("motion"));
    xml.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("video"));
    parameter(QStringLiteral("variablespeed"), QStringLiteral("0"));
    // Backwards, as the editors write it: a negative speed, and reverse on.
    parameter(QStringLiteral("speed"), QString::number(100.0 * cut.speed, 'g', 10));
    parameter(QStringLiteral("reverse"), cut.speed < 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    parameter(QStringLiteral("frameblending"), QStringLiteral("FALSE"));
    xml.writeEndElement(); // effect
    xml.writeEndElement(); // filter
}

// The frame of a retimed item's own scale, as editors count a clip item's in, out and duration
// beside its speed: frames of the export, of which its medium plays `speed` for each, so that out
// less in is the item's length on the sequence. A time of the medium is rounded once, there: to
// the nearest such frame, and of a moving picture the nearest that still shows the frame of it
// the editor shows, so that the picture and the sound of one medium start on one frame of it. On
// the scale of a picture at another rate than the export (`ownScale`, see retimedScaleFrames) the
// nearest alone: that scale's frames fall on the picture's, and one a frame further, slowed, would
// run the whole item most of a frame of the sequence off the editor's.
qint64 retimedFrame(const Rational &time, double speed, const Frames &frames, const TimelineSource &medium,
                    bool ownScale = false)
{
    const double scale = speed * frames.frame.seconds();
    const qint64 nearest = std::llround(time.seconds() / scale);
    const std::optional<Rational> own =
        medium.hasVideo && !medium.still ? Rational::parse(medium.frameDuration) : std::nullopt;
    if (!own || own->num <= 0 || time < Rational{} || ownScale)
        return nearest;
    const qint64 shown = time.wholeCount(*own);
    for (const qint64 frame : {nearest, nearest - 1, nearest + 1})
        if (frame >= 0 && qint64(std::floor(double(frame) * scale / own->seconds() + 1e-6)) == shown)
            return frame;
    return nearest;
}

// Whether an item counts its frames on that scale: one that plays a moving medium forwards at
// another speed than its own. A freeze frame holds its one frame of the medium.
bool countsRetimedFrames(const TimelineSource &source, double speed)
{
    return speed > 0 && speed != 1 && !source.still;
}

// The frame of a camera that an item plays by the editor's conform, one of the camera's frames to
// each of the export's (film at 24 in a story at 25): the item counts at the export's rate, its in and
// out the camera's frames. Nothing for any other item.
std::optional<Rational> conformedFrame(const Timeline &timeline, const Frames &frames, const Cut &cut,
                                       bool apart)
{
    const std::optional<TimelineConform> &conform = apart           ? cut.pictureConform
                                                    : cut.clip >= 0 ? timeline.clips[cut.clip].conform
                                                                    : std::nullopt;
    const TimelineSource &medium = timeline.sources[apart ? cut.picture : cut.source];
    if (!conform || !conform->scaleEnabled || !medium.hasVideo || medium.still)
        return std::nullopt;
    const std::optional<Rational> frame = Rational::parse(medium.frameDuration);
    const std::optional<Rational> speed = reading::fcpxml::conformedSpeed(frames.frame, frame);
    if (!speed || std::abs(speed->seconds() - (apart ? cut.pictureSpeed : cut.speed)) > 1e-6)
        return std::nullopt;
    return frame;
}

// The frames a medium counts: its picture's own, else the export's.
Frames ownFrames(const TimelineSource &source, const Frames &frames)
{
    if (source.hasVideo && !source.still)
        if (const auto frame = Rational::parse(source.frameDuration); frame && frame->num > 0)
            return Frames(*frame);
    return frames;
}

// The frames a retimed item counts on its scale (retimedFrame): those of the moving picture it shows
// or sounds with, where that is at another rate than the export (a 59.94 camera at 400 % in a 29.97
// story, and the recorder synced under it), as the uploaded timeline's items of a retimed camera
// count them (tests/support/PanelCut.cpp's clip items "on its retimed scale"), so that its in lands
// on the editor's instant rather than half a frame of the export beside it; else the export's. A
// camera the editor conformed to the sequence's rate (59.94 frame for frame at 60) plays at the
// conform's speed, whose scale on the export's frames is the camera's own frames already.
Frames retimedScaleFrames(const Timeline &timeline, const Frames &frames, const Cut &cut, bool picture,
                          bool pieceOwn)
{
    const bool withPicture =
        cut.picture >= 0 && (picture || (pieceOwn && underRetimedPicture(timeline, cut)));
    const TimelineSource &medium = timeline.sources[withPicture ? cut.picture : cut.source];
    const auto conformsThere = [&](const std::optional<TimelineConform> &conform) {
        return conform && conform->scaleEnabled &&
               reading::fcpxml::conformedSpeed(timeline.fps,
                                               reading::fcpxml::namedFrameRate(conform->sourceRate));
    };
    if (conformsThere(withPicture     ? cut.pictureConform
                      : cut.clip >= 0 ? timeline.clips[cut.clip].conform
                                      : std::nullopt))
        return frames;
    if (!medium.hasVideo || medium.still)
        return frames;
    // A camera whose clock keeps to the sequence's frames (the one the recorder is jam-synced to)
    // reaches a beat's instant on a whole frame of the export's scale where its own scale may fall
    // between two of its frames (a 30 fps camera at 200 % in a 29.97 story, 0.7 of its frame in):
    // there the export's scale says the instant in its in and out alone, as every reading takes them.
    const Frames own = ownFrames(medium, frames);
    const double speed = withPicture ? cut.pictureSpeed : cut.speed;
    const Rational at = withPicture ? cut.pictureInTime : cut.inTime;
    const auto whole = [&](const Frames &scale) {
        const double counted = at.seconds() / (speed * scale.frame.seconds());
        return std::abs(counted - std::round(counted)) < 1e-6;
    };
    return !whole(own) && whole(frames) ? frames : own;
}

// The frames a medium's file is described in: its picture's own, else those its own timecode
// counts, else the export's.
Frames fileFrames(const TimelineSource &source, const Frames &frames)
{
    if (source.hasVideo && !source.still)
        return ownFrames(source, frames);
    if (source.timecodeFrameDuration && source.timecodeFrameDuration->num > 0)
        return Frames(*source.timecodeFrameDuration);
    return frames;
}

void writeRate(QXmlStreamWriter &xml, double fps)
{
    xml.writeStartElement(QStringLiteral("rate"));
    xml.writeTextElement(QStringLiteral("timebase"), QString::number(std::lround(fps)));
    xml.writeTextElement(QStringLiteral("ntsc"),
                         isNtscRate(fps) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    xml.writeEndElement();
}

// The field an interlaced picture shows first, in XMEML's words; nothing where it is progressive
// or not known.
void writeFieldDominance(QXmlStreamWriter &xml, const QString &fieldOrder)
{
    if (fieldOrder == u"upper first")
        xml.writeTextElement(QStringLiteral("fielddominance"), QStringLiteral("upper"));
    else if (fieldOrder == u"lower first")
        xml.writeTextElement(QStringLiteral("fielddominance"), QStringLiteral("lower"));
}

// A picture's pixel shape in XMEML's words (anamorphic, pixelaspectratio), where XMEML has them.
void writePixelAspect(QXmlStreamWriter &xml, PixelAspect aspect, int width)
{
    const auto [words, anamorphic] = xmemlPixelAspectWords(aspect, width);
    if (words.isEmpty())
        return;
    xml.writeTextElement(QStringLiteral("anamorphic"),
                         anamorphic ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    xml.writeTextElement(QStringLiteral("pixelaspectratio"), words);
}

// A transition item of a track: from, to, and how it lies on the edit point; a fade from or to
// nothing along a curve of the editor's, which a transition item does not play.
struct TrackFade
{
    qint64 from = 0;
    qint64 to = 0;
    QString alignment;
    MixdownFadeCurve curve = MixdownFadeCurve::linear;
    bool keepsPower = false; // a crossfade of the sound that keeps its power (+3 dB)
};

// A clip item of a sound track: the piece it stands at (the `k`th), the sound it plays there (the
// piece's own or one the editor hears over it), the channel of that sound's medium, and whether
// that is the first of the channels the sound takes.
struct SoundItem
{
    std::size_t k = 0;
    const Cut *sound = nullptr;
    qint64 channel = 0;
    bool first = false;
};

// A clip item of a track (the `k`th piece's) and the transitions before and after it; a keyed one
// is written into the item's level instead.
struct TrackItem
{
    std::size_t k = 0;
    SoundItem sound{}; // of a sound track
    QString id{};
    std::optional<TrackFade> in{};
    std::optional<TrackFade> out{};
    bool keyIn = false;
    bool keyOut = false;
};

// A timecode element: its rate, label, first frame and counting, and the reel it names, if any.
void writeTimecode(QXmlStreamWriter &xml, double fps, const QString &label, qint64 frame, bool dropFrame,
                   const QString &reel = {})
{
    xml.writeStartElement(QStringLiteral("timecode"));
    writeRate(xml, fps);
    xml.writeTextElement(QStringLiteral("string"), label);
    xml.writeTextElement(QStringLiteral("frame"), QString::number(frame));
    xml.writeTextElement(QStringLiteral("displayformat"),
                         dropFrame ? QStringLiteral("DF") : QStringLiteral("NDF"));
    if (!reel.isEmpty()) {
        xml.writeStartElement(QStringLiteral("reel"));
        xml.writeTextElement(QStringLiteral("name"), reel);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// A medium's timecode as its XMEML file carried it: its own rate (a recorder's need not be the
// sequence's), frame, counting and label. A label that is not a timecode, or that reads another
// frame than the one counted (which places the medium), is written anew from the count.
void writeOwnTimecode(QXmlStreamWriter &xml, const TimelineSource &source)
{
    const Frames own(*source.timecodeFrameDuration);
    const bool drop = source.dropFrame.value_or(false);
    const bool labelDrop = drop && mediumLabelsDropFrame(source, drop, own.fps);
    const qint64 first = Timecode::ofDay(source.timecodeFrame.value_or(0), own.fps, labelDrop);
    static const QRegularExpression label(QStringLiteral("^(\\d\\d)[:;](\\d\\d)[:;](\\d\\d)[:;.,](\\d\\d)$"));
    const auto written = source.timecode ? label.match(*source.timecode) : QRegularExpressionMatch();
    const Timecode parts{written.captured(1).toLongLong(), written.captured(2).toLongLong(),
                         written.captured(3).toLongLong(), written.captured(4).toLongLong()};
    const bool agrees =
        written.hasMatch() && Timecode::ofDay(parts.frame(own.fps, labelDrop), own.fps, labelDrop) == first;
    writeTimecode(xml, own.fps, agrees ? *source.timecode : xmemlTimecodeText(first, own.fps, labelDrop),
                  first, drop, source.reel);
}

// The editor's markers that the clip items at one place of the narrative carry, each once: those of
// the medium its picture shows on the picture item, those of a sound without it on the first item
// of that sound.
struct ItemMarkers
{
    std::vector<PieceMarker> picture;
    // Those of the picture shown above it, on that picture's item.
    std::vector<PieceMarker> above;
    std::vector<std::pair<const Cut *, std::vector<PieceMarker>>> sounds;
    // The uploaded sequence's own markers over the piece, which the narrative's sequence carries.
    std::vector<PieceMarker> sequence;
};

// Where the picture item of a medium starts, in the frames it counts. A picture at another rate
// than the export starts on the export's frame nearest the editor's time where that frame shows the
// frame the editor shows; where it shows another (a 25 fps camera's first frame between two frames
// of a 29.97 story, a 50 fps camera's odd frame in a 25 fps story), its item counts its in and out
// in the medium's own frames, at the medium's rate, its start and end in the sequence's, as the
// editor's own application writes such an item (an item at another rate than its sequence:
// xmeml/premiere_example.xml's first clip item), from the frame that holds the editor's time, unless
// a later frame of the medium or of the export is nearer the editor's time (the editor cut in near
// the end of the medium's frame).
struct PictureItemStart
{
    qint64 first = 0;
    std::optional<Rational> own{}; // the medium's frame, where the item counts those
    Rational exportFrame{};

    bool ownRate() const { return own.has_value(); }
    // The item's frames over so many frames of the export.
    qint64 span(qint64 exported) const { return own ? exportFrame.times(exported).count(*own) : exported; }
};

PictureItemStart pictureItemStart(const Frames &frames, const TimelineSource &source, const Rational &time)
{
    const qint64 nearest = time.count(frames.frame);
    if (!exactPictureStart(frames, source, time))
        return {showsEditorsFrame(frames, source, time, nearest) ? nearest : time.wholeCount(frames.frame)};
    // Of the starts that show no frame of the medium before the editor's (a frame the editor never
    // shows in the clip, flashed at the cut), the nearest to the editor's time: the medium's frame
    // the editor shows, counted in its own frames, or the next of its own or of the export's.
    const Frames own = ownFrames(source, frames);
    const qint64 shown = time.wholeCount(own.frame);
    const Rational firstShown = own.frame.times(shown);
    const auto off = [&](const Rational &at) { return std::abs((time - at).seconds()); };
    PictureItemStart best{shown, own.frame, frames.frame};
    double closest = off(firstShown);
    if (off(own.frame.times(shown + 1)) < closest) {
        best = {shown + 1, own.frame, frames.frame};
        closest = off(own.frame.times(shown + 1));
    }
    for (const qint64 frame : {nearest - 1, nearest, nearest + 1})
        if (const Rational at = frames.frame.times(frame); !(at < firstShown) && off(at) < closest) {
            best = {frame};
            closest = off(at);
        }
    return best;
}

PictureItemStart ownPictureStart(const Timeline &timeline, const Frames &frames, const Cut &cut)
{
    const TimelineSource &source = timeline.sources[cut.source];
    // A moving picture the editor speeds up or slows down (a 23.976 camera conformed frame for frame
    // into a 24 fps sequence) starts on the export's frame that shows the editor's frame too: its
    // item's in counts seconds of the medium at the item's rate, and the nearest frame to the
    // editor's time can fall in the frame before.
    if (!showsFromExactTime(timeline, cut))
        return {source.hasVideo && !source.still && cut.speed > 0 ? frameShowing(frames, source, cut.inTime)
                                                                  : cut.in};
    return pictureItemStart(frames, source, cut.inTime);
}

// The start of a piece's picture item of another medium than its sound (a camera over a recorder):
// as its own picture's where the editor plays it at its speed.
PictureItemStart shownPictureStart(const Timeline &timeline, const Frames &frames, const Cut &cut)
{
    const TimelineSource &source = timeline.sources[cut.picture];
    // A freeze frame the export's frame does not show (a 48 fps camera's frame between two of a
    // 29.97 story) counts its one frame in the camera's own, as the editor writes a freeze of it.
    if (cut.pictureSpeed == 0 && !source.still && source.hasVideo &&
        !showsEditorsFrame(frames, source, cut.pictureInTime, cut.pictureIn)) {
        const Frames own = ownFrames(source, frames);
        return {cut.pictureInTime.wholeCount(own.frame), own.frame, frames.frame};
    }
    if (cut.pictureSpeed != 1 || source.still || !source.hasVideo)
        return {cut.pictureIn};
    return pictureItemStart(frames, source, cut.pictureInTime);
}

// The start of the item of a picture the editor shows above the piece's (B-roll over the interview):
// as a picture of the piece's own where the export's nearest frame shows another than the editor's.
PictureItemStart abovePictureStart(const Timeline &timeline, const Frames &frames, const Cut &cut)
{
    if (!cut.above || cut.above->speed != 1)
        return {cut.aboveIn};
    const TimelineSource &source = timeline.sources[cut.above->source];
    return exactPictureStart(frames, source, cut.aboveInTime)
               ? pictureItemStart(frames, source, cut.aboveInTime)
               : PictureItemStart{cut.aboveIn};
}

// Whether a piece's own picture item starts elsewhere in its medium than its sound items do.
bool pictureOffItsSound(const Timeline &timeline, const Frames &frames, const Cut &cut)
{
    const PictureItemStart start = ownPictureStart(timeline, frames, cut);
    return cut.picture < 0 && (start.ownRate() || start.first != cut.in);
}

// The frame a piece's own picture item counts its markers from: the one it starts on, which shows
// the editor's frame, where it counts the export's frames at its own speed and the editor's rate
// and its markers stand on the frames that show them.
qint64 pictureMarkedFrom(const Timeline &timeline, const Frames &frames, const Cut &cut)
{
    const PictureItemStart start = ownPictureStart(timeline, frames, cut);
    return start.ownRate() || !showsFromExactTime(timeline, cut) || !keepsEditorsRate(timeline, frames) ||
                   !picturesOtherNtscRate(frames, timeline.sources[cut.source])
               ? cut.in
               : start.first;
}

// A medium's markers go on its picture item, except where that starts off its sound's frames (a
// camera at another rate than the export): there on its first sound item, which counts its frames.
ItemMarkers editorMarkersOf(const Timeline &timeline, const Cut &cut, bool shows, const Frames &frames,
                            qint64 unbroken)
{
    ItemMarkers markers;
    PlacedMarkers placed(cut, frames);
    const PictureItemStart start =
        cut.picture >= 0 ? shownPictureStart(timeline, frames, cut) : ownPictureStart(timeline, frames, cut);
    const bool soundKeeps =
        shows && timeline.sources[cut.source].hasAudio && pictureOffItsSound(timeline, frames, cut);
    if (soundKeeps)
        shows = false;
    const Rational heardAt = PlacedMarkers::middleOf(cut, frames);
    const bool aboveOwn = abovePictureStart(timeline, frames, cut).ownRate();
    markers.above = placed.takeAbove(timeline, cut, heardAt, aboveOwn);
    if (shows)
        markers.picture =
            cut.picture >= 0
                ? placed.takePicture(timeline, cut, heardAt, {}, start.ownRate())
                : placed.take(timeline.sources[cut.source], heardAt, cut.offset,
                              pictureMarkedFrom(timeline, frames, cut), cut.sourceLength(), cut.length, {},
                              {}, showsFromExactTime(timeline, cut) && keepsEditorsRate(timeline, frames),
                              true);
    const auto sound = [&](const Cut &piece) {
        std::vector<PieceMarker> taken =
            placed.take(timeline.sources[piece.source], PlacedMarkers::middleOf(piece, frames), piece.offset,
                        piece.in, piece.sourceLength(), piece.length);
        // The sound of a picture's own medium in sync with it (a camera's under its recorder's, a
        // B-roll's own) keeps none that the picture marks on its medium's own frames: the two would
        // stand on one frame of the story.
        const auto keepsNoneOf = [&](const std::vector<PieceMarker> &shownMarkers, qsizetype shown,
                                     const Rational &shownInTime, bool ownFrames) {
            const bool inSync =
                2 * std::abs((piece.inTime - shownInTime - frames.frame.times(piece.offset - cut.offset))
                                 .seconds()) <
                frames.frame.seconds();
            if (ownFrames && shown >= 0 && piece.source == shown && inSync)
                std::erase_if(taken, [&](const PieceMarker &each) {
                    return std::ranges::any_of(shownMarkers, [&](const PieceMarker &marked) {
                        return marked.marker == each.marker;
                    });
                });
        };
        keepsNoneOf(markers.picture, cut.picture, cut.pictureInTime, start.ownRate());
        keepsNoneOf(markers.above, cut.above ? cut.above->source : -1, cut.aboveInTime, aboveOwn);
        markers.sounds.emplace_back(&piece, std::move(taken));
    };
    if (!shows || cut.picture >= 0)
        sound(cut);
    // A picture counting its camera's own frames that starts on a frame before its sound's first
    // (a 29.97 camera's frame begun a little before a frame of a 25 fps story) marks that frame
    // itself: its sound, which keeps the rest, starts after it.
    if (soundKeeps && start.ownRate()) {
        const TimelineSource &source = timeline.sources[cut.source];
        markers.picture = placed.take(source, heardAt, cut.offset, cut.in, cut.sourceLength(), cut.length, {},
                                      {}, false, true, exactPictureStart(frames, source, cut.inTime));
        std::erase_if(markers.picture, [&](const PieceMarker &each) {
            return markedFrame(frames, source, each.marker->at, false) >= cut.in;
        });
    }
    for (const Cut &under : cut.under)
        sound(under);
    markers.sequence = placed.takeSequence(timeline, cut, unbroken);
    return markers;
}

// The markers of a clip item, in the source frames its in and out count: placed from `from`, a
// frame of the export, where the item's frames start at `first` and count as `start` counts them;
// on a retimed item's own scale, at their frames of the piece from `first`.
void writeEditorMarkers(QXmlStreamWriter &xml, const std::vector<PieceMarker> &markers, qint64 from,
                        qint64 first, const PictureItemStart &start = {}, bool retimed = false,
                        double perFrame = 1, double unitSeconds = 0)
{
    // Retimed, a marker stands its frames of the piece after the item's first; on the scale of a
    // camera at another rate (`unitSeconds` of its medium each, `perFrame` of them to a frame of the
    // piece), at the marked time itself, which that scale's frames fall on.
    const auto onScale = [perFrame](qint64 frames) { return std::llround(double(frames) * perFrame); };
    for (const PieceMarker &placed : markers) {
        // An item of the medium's own frames marks the medium's frame the editor marked.
        const qint64 at = retimed ? unitSeconds > 0 ? std::llround(placed.marker->at.seconds() / unitSeconds)
                                                    : first + placed.at
                          : start.own && !(placed.marker->at < Rational{})
                              ? std::max(first, placed.marker->at.wholeCount(*start.own))
                              : first + start.span(placed.sourceAt - from);
        const std::optional<qint64> length = retimed ? placed.length.transform(onScale) : placed.sourceLength;
        xml.writeStartElement(QStringLiteral("marker"));
        xml.writeTextElement(QStringLiteral("name"), placed.marker->name);
        xml.writeTextElement(QStringLiteral("comment"), placed.marker->note);
        xml.writeTextElement(QStringLiteral("in"), QString::number(at));
        xml.writeTextElement(QStringLiteral("out"),
                             length ? QString::number(at + (retimed ? *length : start.span(*length)))
                                    : QStringLiteral("-1"));
        xml.writeEndElement();
    }
}

// Whether a medium's file is described with a timecode of its own: where the upload gave it one, or
// it starts anywhere but at midnight.
bool writesTimecode(const TimelineSource &source)
{
    return source.timecodeFrameDuration || source.start > Rational{} || source.timecodeFrame;
}

// The channels of each audio stream a medium's file element describes: a picture without sound (a
// still, a camera recorded silent) has none.
QList<int> describedStreams(const TimelineSource &source)
{
    return source.hasAudio || !source.hasVideo ? soundStreams(source) : QList<int>{};
}

// What the file element written for a medium says of its picture and sound, as a reader takes it.
XmemlFileSound describedSound(const TimelineSource &source)
{
    XmemlFileSound described;
    described.picture = source.hasVideo;
    described.timecode = writesTimecode(source);
    described.name = mediumFileName(source);
    for (const int channels : describedStreams(source))
        described.streams.append({channels, {}, {}});
    return described;
}

} // namespace

QByteArray narrativeXmeml(const Timeline &timeline, const NarrativeRequest &request, bool premiere)
{
    const Frames frames(request.fps);
    const SequenceStart start(timeline, frames);
    const std::vector<Cut> cuts = cutsOf(timeline, request, frames);
    const ClipLevels levels(timeline);
    // Whether a piece's clip items are the sides of a stereo clip, each to its own speaker: those of
    // a two-channel medium's sound played whole, or of the sides of a pair the editor laid out (both,
    // or one left alone). A medium of one channel has no sides.
    const auto stereoSides = [&](const Cut &cut) {
        const int channels = timeline.sources[cut.source].audioChannels;
        return cut.channels.isEmpty() ? channels == 2 : cut.component == 2 && channels != 1;
    };
    // The level of the channel of a piece's medium that a track sounds. A clip item of one channel
    // sounds it whole: one of a medium played whole carries the channel's share of the average the
    // medium sounds at; the sides of a stereo clip sound at that share already, and so does each
    // speaker of a file the document describes as laid out for surround, which a reader mixes at its
    // share of the layout (the editor's own level is written, as the editor set it).
    const auto levelOf = [&](const Cut &cut, qint64 channel) {
        const double from = frames.frame.times(cut.mixStart).seconds();
        const double to = frames.frame.times(cut.mixStart + cut.length).seconds();
        const int channels = timeline.sources[cut.source].audioChannels;
        const auto level =
            levels.over(cut.source, from, to, {frames.frame.times(cut.in).seconds(), cut.speed},
                        channels != 1 ? std::optional(channel) : std::nullopt);
        if (stereoSides(cut) || xmemlSurroundChannels(describedSound(timeline.sources[cut.source])) > 0)
            return level;
        return shiftedLevel(level, componentShareDecibels(cut.channels.isEmpty() ? channels : cut.component),
                            from, to);
    };
    const qint64 total = cuts.empty() ? 0 : cuts.back().end();
    // Picture only for the media that hold it: an interview of sound files gives no video track.
    // A piece's picture: its own medium's, or another medium's that the editor shows over it.
    const auto shows = [&](const Cut &cut) {
        return cut.picture >= 0 || (timeline.sources[cut.source].hasVideo && !cut.pictureUnseen);
    };
    const bool picture = std::ranges::any_of(cuts, shows);
    QHash<qsizetype, int> fileNumbers;
    const auto number = [&](qsizetype index) {
        if (index >= 0 && !fileNumbers.contains(index))
            fileNumbers.insert(index, int(fileNumbers.size()) + 1);
    };
    for (const Cut &cut : cuts) {
        number(cut.leadPicture ? cut.leadPicture->source : -1);
        number(cut.picture);
        number(cut.source);
        number(cut.tailPicture ? cut.tailPicture->source : -1);
        number(cut.above ? cut.above->source : -1);
        for (const Cut &sound : cut.under)
            number(sound.source);
    }
    // Each channel a piece sounds is a clip item of its own, the first channel's on the first sound
    // track, the second's on the second and so on, as the editor lays a stereo file out.
    constexpr qint64 mostSoundTracks = 16;
    const auto channelsOf = [&](const Cut &cut) {
        QList<qint64> channels = cut.channels;
        if (channels.isEmpty()) {
            const qint64 all =
                std::clamp<qint64>(timeline.sources[cut.source].audioChannels, 1, mostSoundTracks);
            for (qint64 channel = 1; channel <= all; ++channel)
                channels.append(channel);
        }
        return channels;
    };
    std::vector<QList<qint64>> heard;
    heard.reserve(cuts.size());
    qsizetype pieceTracks = 1;
    for (const Cut &cut : cuts) {
        heard.push_back(channelsOf(cut));
        pieceTracks = std::max(pieceTracks, heard.back().size());
    }
    // Whether a piece's own sound stands on a sound track: its channels take the first tracks, in
    // order, over all of the piece.
    const auto ownOn = [&](std::size_t k, std::size_t track) { return track < std::size_t(heard[k].size()); };
    // Whether the piece itself stands on a track, its picture or one of its channels' sound:
    // transitions are the pieces' own.
    const auto pieceOn = [&](std::size_t k, bool video, std::size_t track) {
        return video ? shows(cuts[k]) : ownOn(k, track);
    };
    // Whether a crossfade of some of the channels into a piece fades the one a sound track holds:
    // that channel's items of the piece and of the one before it.
    const auto fadesChannel = [&](std::size_t k, std::size_t track) {
        const QList<qint64> &faded = cuts[k].fadedIn;
        return faded.isEmpty() || (k > 0 && track < std::size_t(heard[k - 1].size()) &&
                                   faded.contains(heard[k][qsizetype(track)]) &&
                                   heard[k - 1][qsizetype(track)] == heard[k][qsizetype(track)]);
    };
    // Whether the transition into a piece plays on a track: one of the track's kind, between two
    // items of it or from nothing; on the picture track, a dissolve between the pictures shown over
    // two pieces apart from their sound too.
    const auto fadesIn = [&](std::size_t k, bool video, std::size_t track) {
        const Cut &cut = cuts[k];
        // A picture of another medium than the piece's sound dissolves only as its own dissolve.
        if (video && (cut.dissolveIn || cut.picture >= 0))
            return cut.dissolveIn && k > 0 && shows(cuts[k - 1]);
        // From a picture shown over the frames of nothing heard before it, the picture cuts.
        if (video && cut.leadPicture)
            return false;
        return cut.transitionIn && (video ? cut.transitionIn->video : cut.transitionIn->audio) &&
               pieceOn(k, video, track) && (cut.fromNothing || (k > 0 && pieceOn(k - 1, video, track))) &&
               (video || fadesChannel(k, track));
    };
    // The frames of that transition before the piece's start and from it.
    const auto fadeBefore = [&](std::size_t k, bool video) {
        return video && cuts[k].dissolveIn ? cuts[k].dissolveBefore : cuts[k].fadeBefore;
    };
    const auto fadeAfter = [&](std::size_t k, bool video) {
        return video && cuts[k].dissolveIn ? cuts[k].dissolveAfter : cuts[k].fadeAfter;
    };
    // How a transition into a piece lies on its edit point, which is where readers cut the clip
    // items beside it: one from nothing starts there, one that takes no frames before or after the
    // piece's start starts or ends there.
    const auto alignmentOf = [&](std::size_t k, bool video) {
        if (cuts[k].fromNothing && !(video && cuts[k].dissolveIn))
            return QStringLiteral("start-black");
        if (fadeBefore(k, video) == 0)
            return QStringLiteral("start");
        return fadeAfter(k, video) == 0 ? QStringLiteral("end") : QStringLiteral("center");
    };
    const auto fadesOut = [&](std::size_t k, bool video, std::size_t track) {
        const Cut &cut = cuts[k];
        return cut.transitionOut && (video ? cut.transitionOut->video : cut.transitionOut->audio) &&
               pieceOn(k, video, track) && !(video && cut.tailPicture);
    };
    // What of its medium an item plays on past its end under the transition after it.
    const auto runsOn = [&](std::size_t k, bool video, std::size_t track) -> qint64 {
        if (k + 1 < cuts.size() && !cuts[k + 1].fromNothing && fadesIn(k + 1, video, track))
            return fadeAfter(k + 1, video);
        return fadesOut(k, video, track) ? cuts[k].tail : 0;
    };
    // The frames of the sequence a piece's own item of a sound track takes, the media it runs on
    // under its transitions and the transitions themselves included.
    const auto ownExtent = [&](std::size_t k, std::size_t track) {
        const Cut &cut = cuts[k];
        const qint64 from = cut.offset - (fadesIn(k, false, track) ? fadeBefore(k, false) : 0);
        qint64 to = cut.offset + cut.length + runsOn(k, false, track);
        if (fadesOut(k, false, track))
            to = std::max(to, cut.offset + cut.length + cut.tail);
        return std::pair{from, std::max(to, from + 1)};
    };

    // The clip items of each sound track in time order. A piece's own channels take the first
    // tracks; the other sound the editor hears over it takes, a channel a track and in order, the
    // first run of tracks free over all of its frames, so sounds that follow one another share
    // tracks and one goes lower only where the tracks above are busy.
    std::vector<std::vector<SoundItem>> soundLanes(static_cast<std::size_t>(pieceTracks));
    // The pieces' own items of each track, by where they start, and the furthest any of them up
    // to there reaches: a sound heard over another piece keeps clear of them.
    std::vector<std::vector<std::pair<qint64, qint64>>> ownSpans(static_cast<std::size_t>(pieceTracks));
    for (std::size_t k = 0; k < cuts.size(); ++k)
        for (qsizetype channel = 0; channel < heard[k].size(); ++channel) {
            const auto track = std::size_t(channel);
            soundLanes[track].push_back({k, &cuts[k], heard[k][channel], channel == 0});
            ownSpans[track].push_back(ownExtent(k, track));
        }
    std::vector<std::vector<qint64>> ownReach(ownSpans.size());
    for (std::size_t track = 0; track < ownSpans.size(); ++track) {
        auto &spans = ownSpans[track];
        std::ranges::stable_sort(spans, {}, &std::pair<qint64, qint64>::first);
        for (const auto &[from, to] : spans)
            ownReach[track].push_back(ownReach[track].empty() ? to : std::max(to, ownReach[track].back()));
    }
    const auto ownBusy = [&](std::size_t track, qint64 from, qint64 to) {
        if (track >= ownSpans.size())
            return false;
        const auto &spans = ownSpans[track];
        const auto before =
            std::ranges::lower_bound(spans, to, {}, &std::pair<qint64, qint64>::first) - spans.begin();
        return before > 0 && ownReach[track][std::size_t(before - 1)] > from;
    };
    std::vector<std::pair<std::size_t, const Cut *>> heardOver;
    for (std::size_t k = 0; k < cuts.size(); ++k)
        for (const Cut &sound : cuts[k].under)
            heardOver.emplace_back(k, &sound);
    std::ranges::stable_sort(heardOver, {}, [](const auto &each) { return each.second->soundStart(); });
    std::vector<qint64> freeFrom(soundLanes.size(), std::numeric_limits<qint64>::min());
    for (const auto &[k, sound] : heardOver) {
        const QList<qint64> channels = channelsOf(*sound);
        const qint64 from = sound->soundStart();
        const qint64 to = std::max(sound->end(), from + 1);
        const auto free = [&](std::size_t track) {
            return track >= freeFrom.size() || (freeFrom[track] <= from && !ownBusy(track, from, to));
        };
        std::size_t first = 0;
        for (std::size_t busy = 0; busy < std::size_t(channels.size());)
            if (free(first + busy)) {
                ++busy;
            } else {
                first += busy + 1;
                busy = 0;
            }
        const std::size_t last = first + std::size_t(channels.size());
        if (last > soundLanes.size()) {
            soundLanes.resize(last);
            freeFrom.resize(last, std::numeric_limits<qint64>::min());
        }
        for (std::size_t channel = 0; channel < std::size_t(channels.size()); ++channel) {
            soundLanes[first + channel].push_back({k, sound, channels[qsizetype(channel)], channel == 0});
            freeFrom[first + channel] = to;
        }
    }
    for (std::vector<SoundItem> &lane : soundLanes)
        std::ranges::stable_sort(lane, {}, [](const SoundItem &item) { return item.sound->soundStart(); });
    const std::size_t soundTracks = soundLanes.size();
    // Where each piece's own clip item of a sound track stands among that track's items, from 1.
    std::vector<std::vector<qint64>> placeOnTrack(std::size_t(pieceTracks), std::vector<qint64>(cuts.size()));
    for (std::size_t track = 0; track < placeOnTrack.size(); ++track) {
        qint64 place = 0;
        for (const SoundItem &item : soundLanes[track]) {
            ++place;
            if (item.sound == &cuts[item.k])
                placeOnTrack[track][item.k] = place;
        }
    }
    // The frames from each piece's start over which the narrative plays the mix on unbroken, into the
    // pieces after it: the sequence's markers stand on the sequence, not on a piece.
    std::vector<qint64> unbroken(cuts.size());
    for (std::size_t k = cuts.size(); k-- > 0;) {
        unbroken[k] = cuts[k].length;
        if (k + 1 < cuts.size() && cuts[k + 1].offset == cuts[k].offset + cuts[k].length &&
            cuts[k + 1].mixStart == cuts[k].mixStart + cuts[k].length)
            unbroken[k] += unbroken[k + 1];
    }
    std::vector<ItemMarkers> editorMarkers;
    editorMarkers.reserve(cuts.size());
    for (std::size_t k = 0; k < cuts.size(); ++k)
        editorMarkers.push_back(
            editorMarkersOf(timeline, cuts[k], picture && shows(cuts[k]), frames, unbroken[k]));
    const auto soundItemID = [](std::size_t k, std::size_t track) {
        return track == 0 ? QStringLiteral("clipitem-a%1").arg(k + 1)
                          : QStringLiteral("clipitem-a%1-%2").arg(k + 1).arg(track + 1);
    };

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE xmeml>"));
    xml.writeStartElement(QStringLiteral("xmeml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("4"));
    xml.writeStartElement(QStringLiteral("sequence"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("sequence-1"));
    xml.writeTextElement(QStringLiteral("name"), request.title);
    xml.writeTextElement(QStringLiteral("duration"), QString::number(total));
    writeRate(xml, frames.fps);
    xml.writeStartElement(QStringLiteral("media"));

    QHash<qsizetype, bool> described;
    const auto writeFile = [&](qsizetype sourceIndex) {
        const TimelineSource &source = timeline.sources[sourceIndex];
        xml.writeStartElement(QStringLiteral("file"));
        xml.writeAttribute(QStringLiteral("id"),
                           QStringLiteral("file-%1").arg(fileNumbers.value(sourceIndex)));
        if (!described.value(sourceIndex)) {
            described.insert(sourceIndex, true);
            xml.writeTextElement(QStringLiteral("name"), mediumFileName(source));
            xml.writeTextElement(QStringLiteral("pathurl"), source.identity);
            // A medium is described at its own rate, a picture at its picture's (a 23.976 camera in a
            // 29.97 sequence), a sound at the rate its own timecode counts (a recorder at 25 there),
            // so its length and its timecode are the ones the medium carries; the clip items count
            // the sequence's frames at the rate they name.
            const Frames own = fileFrames(source, frames);
            writeRate(xml, own.fps);
            if (source.duration)
                xml.writeTextElement(QStringLiteral("duration"),
                                     QString::number(own.count(*source.duration)));
            // The medium's own timecode, so that a relink or a conform finds the same frames: as
            // the uploaded file wrote it, at its own rate, where it did.
            if (source.timecodeFrameDuration)
                writeOwnTimecode(xml, source);
            else if (writesTimecode(source)) {
                // A camera at a whole 30 or 60 whose own timecode drops frame numbers is labelled
                // as it counts, its rate not NTSC.
                const bool drop = mediumLabelsDropFrame(source, start.dropFrame, own.fps);
                const qint64 first = Timecode::ofDay(own.count(source.start), own.fps, drop);
                writeTimecode(xml, own.fps, xmemlTimecodeText(first, own.fps, drop), first, drop,
                              source.reel);
            }
            xml.writeStartElement(QStringLiteral("media"));
            if (source.hasVideo) {
                xml.writeStartElement(QStringLiteral("video"));
                xml.writeStartElement(QStringLiteral("samplecharacteristics"));
                writeRate(xml, own.fps);
                xml.writeTextElement(QStringLiteral("width"),
                                     QString::number(source.width.value_or(timeline.width)));
                xml.writeTextElement(QStringLiteral("height"),
                                     QString::number(source.height.value_or(timeline.height)));
                writePixelAspect(xml, source.pixelAspect, source.width.value_or(timeline.width));
                if (!source.still)
                    writeFieldDominance(xml, source.fieldOrder);
                xml.writeEndElement();
                xml.writeEndElement();
            }
            // A picture without sound (a still, a camera recorded silent) has no sound to link.
            // Each audio stream of the file an audio element of its own, as the editor's was.
            for (const int channels : describedStreams(source)) {
                xml.writeStartElement(QStringLiteral("audio"));
                xml.writeStartElement(QStringLiteral("samplecharacteristics"));
                xml.writeTextElement(QStringLiteral("depth"),
                                     QString::number(source.audioDepth > 0 ? source.audioDepth : 16));
                xml.writeTextElement(QStringLiteral("samplerate"),
                                     QString::number(source.audioRate > 0 ? source.audioRate : 48000));
                xml.writeEndElement();
                xml.writeTextElement(QStringLiteral("channelcount"), QString::number(channels));
                xml.writeEndElement(); // audio
            }
            xml.writeEndElement(); // media
        }
        xml.writeEndElement(); // file
    };
    const auto writeTransitionItem = [&](bool video, const TrackFade &fade) {
        const bool keepsPower = fade.keepsPower;
        xml.writeStartElement(QStringLiteral("transitionitem"));
        xml.writeTextElement(QStringLiteral("start"), QString::number(fade.from));
        xml.writeTextElement(QStringLiteral("end"), QString::number(fade.to));
        xml.writeTextElement(QStringLiteral("alignment"), fade.alignment);
        writeRate(xml, frames.fps);
        xml.writeStartElement(QStringLiteral("effect"));
        xml.writeTextElement(QStringLiteral("name"), video        ? QStringLiteral("Cross Dissolve")
                                                     : keepsPower ? QStringLiteral("Cross Fade (+3dB)")
                                                                  : QStringLiteral("Cross Fade (0dB)"));
        xml.writeTextElement(QStringLiteral("effectid"), video ? QStringLiteral("Cross Dissolve")
                                                         : keepsPower
                                                             ? QStringLiteral("KGAudioTransCrossFade3dB")
                                                             : QStringLiteral("KGAudioTransCrossFade0dB"));
        xml.writeTextElement(QStringLiteral("effectcategory"), QStringLiteral("Dissolve"));
        xml.writeTextElement(QStringLiteral("effecttype"), QStringLiteral("transition"));
        xml.writeTextElement(QStringLiteral("mediatype"),
                             video ? QStringLiteral("video") : QStringLiteral("audio"));
        xml.writeEndElement(); // effect
        xml.writeEndElement(); // transitionitem
    };
    // A piece's clip item: its picture, or the sound of one of its channels (track counted from 0).
    // Beside a transition its start or end is -1, and its media run on under the transition.
    // At its medium's own speed an item whose in falls between two of the frames it counts (a phone
    // at 29.97 whose beat opens inside it in a story at 23.976) carries the medium's exact time at in
    // and out in its ticks, as the editor writes them on every item: its frames alone would start it
    // up to half a frame early or late. Not where they lie nearer its medium's frames counted from in
    // and out than the item's (a 29.97 camera near the start of its file in a story at 30): ticks
    // that count the medium's frames in an item at a rate a conform apart say a conform.
    const auto writeExactTicks = [&](const TimelineSource &source, const Frames &counted, qint64 in,
                                     qint64 out, const Rational &exactIn) {
        if (source.still)
            return;
        const Rational exactOut = exactIn + counted.frame.times(out - in);
        const Rational countedIn = counted.frame.times(in);
        const Rational own = ownFrames(source, frames).frame;
        const auto off = [&](const Rational &unit) {
            return std::abs((exactIn - unit.times(in)).seconds()) +
                   std::abs((exactOut - unit.times(out)).seconds());
        };
        const double ratio = own.seconds() / counted.frame.seconds();
        const bool readAsConform = !(own == counted.frame) && std::max(ratio, 1 / ratio) <= 1.05 &&
                                   !(off(own) * 2 > off(counted.frame));
        if (readAsConform || exactIn < Rational{} || exactIn == countedIn ||
            !(std::abs((exactIn - countedIn).seconds()) < counted.frame.seconds()))
            return;
        xml.writeTextElement(QStringLiteral("pproTicksIn"), xmemlTicks(exactIn));
        xml.writeTextElement(QStringLiteral("pproTicksOut"), xmemlTicks(exactOut));
    };
    const auto writeItem = [&](const TrackItem &item, bool video, std::size_t track) {
        const std::size_t k = item.k;
        const Cut &cut = video ? cuts[k] : *item.sound.sound;
        const bool apart = video && cut.picture >= 0;
        const qsizetype medium = apart ? cut.picture : cut.source;
        const TimelineSource &source = timeline.sources[medium];
        // A sound heard over the piece runs on and back under transitions of its own.
        const bool pieceOwn = video || &cut == &cuts[k];
        const qint64 back = pieceOwn ? (fadesIn(k, video, track) ? fadeBefore(k, video) : 0)
                                     : (cut.transitionIn ? cut.fadeBefore : 0);
        const qint64 on = pieceOwn ? runsOn(k, video, track) : (cut.transitionOut ? cut.tail : 0);
        // A picture of its own starts on the frame that shows the editor's; its sound on the one
        // nearest the sound.
        const PictureItemStart own = !video  ? PictureItemStart{cut.in}
                                     : apart ? shownPictureStart(timeline, frames, cut)
                                             : ownPictureStart(timeline, frames, cut);
        // A retimed item counts on its own scale from its medium's exact time at the piece's start.
        const double speed = apart ? cut.pictureSpeed : cut.speed;
        // Played backwards, a picture counts its own frames, as the uploaded timeline's reversed items
        // do: on the export's, in and out would move the frame it shows by as far as the two rates'
        // frames lie apart.
        const bool backwards = video && speed < 0 && !source.still && source.hasVideo;
        const Frames &counted = own.ownRate() || backwards ? ownFrames(source, frames) : frames;
        const bool retimed = countsRetimedFrames(source, speed);
        // Its scale's frames: of the picture it shows or sounds with; the piece's frames on it.
        const Frames scaled = retimed ? retimedScaleFrames(timeline, frames, cut, video, pieceOwn) : frames;
        const double perFrame = frames.frame.seconds() / scaled.frame.seconds();
        const auto onScale = [perFrame](qint64 pieceFrames) {
            return std::llround(double(pieceFrames) * perFrame);
        };
        const bool ownScale = !(scaled.frame == frames.frame);
        qint64 first =
            retimed ? retimedFrame(apart ? cut.pictureInTime : cut.inTime, speed, scaled, source, ownScale)
                    : own.first;
        // The sound under a picture of another medium retimed alike (a recorder under its camera)
        // counts from the instant the picture's item is rounded to, as far from it as the editor
        // synced them: rounded once, the two keep their sync frame for frame.
        if (retimed && !video && &cut == &cuts[k] && underRetimedPicture(timeline, cut)) {
            const qint64 shown =
                retimedFrame(cut.pictureInTime, speed, scaled, timeline.sources[cut.picture], ownScale);
            first = shown + std::llround((cut.inTime - cut.pictureInTime).seconds() /
                                         (speed * scaled.frame.seconds()));
        }
        // A retimed item never reaches past its medium's end on its own scale, where its rounding
        // would take it.
        if (retimed && source.duration)
            first = std::min(first, qint64(std::floor(
                                        source.duration->seconds() / speed / scaled.frame.seconds() + 1e-6)) -
                                        onScale(cut.length + on));
        // A freeze frame holds its one frame of the medium all through, from its in point.
        const bool held = speed == 0 && !source.still;
        qint64 in = held ? first : retimed ? first - onScale(back) : first - own.span(back);
        qint64 out = retimed ? in + onScale(back + cut.length + on)
                     : held  ? in + own.span(back + cut.length + on)
                             : first + own.span((apart ? cut.pictureLength() : cut.sourceLength()) + on);
        // Played backwards, in and out hold what it shows, from the frame it ends on to the one after
        // the frame it starts on; at another speed than its medium's own, on its retimed scale. Its
        // out is where it starts, the end of the frame it shows first, to the nearest of the frames
        // it counts; its in as many of them before as the item lasts. Where it starts between two of
        // them (a beat that opens inside a reversed camera at another rate than the story) its ticks
        // keep the medium's exact time at in and out, as an item played forwards keeps them.
        std::optional<std::pair<Rational, Rational>> backwardsTicks;
        if (speed < 0 && !source.still && source.hasVideo) {
            const double across = -speed;
            const Rational grain = ownFrames(source, frames).frame;
            const Rational shownFirst = (apart ? cut.pictureInTime : cut.inTime) + grain;
            const Rational end = shownFirst + frames.frame.times(back).scaled(across);
            const qint64 span = back + cut.length + on;
            const double unit = counted.frame.seconds() * (across == 1 ? 1 : across);
            const qint64 length = std::max<qint64>(
                1, std::llround(frames.frame.times(span).seconds() / counted.frame.seconds()));
            out = std::max<qint64>(length, std::llround(std::max(0.0, end.seconds()) / unit));
            in = out - length;
            const Rational start = end - frames.frame.times(span).scaled(across);
            if (!(start < Rational{}) && std::abs(end.seconds() - double(out) * unit) > 1e-9 &&
                std::abs(end.seconds() - double(out) * unit) <= unit / 2 + 1e-9)
                backwardsTicks = std::pair{start, end};
        }
        xml.writeStartElement(QStringLiteral("clipitem"));
        xml.writeAttribute(QStringLiteral("id"), video ? QStringLiteral("clipitem-v%1").arg(k + 1) : item.id);
        if (!video && stereoSides(cut))
            xml.writeAttribute(QStringLiteral("premiereChannelType"), QStringLiteral("stereo"));
        // Picture and sound of two media that the editor synced are one merged master clip.
        xml.writeTextElement(QStringLiteral("masterclipid"),
                             cut.picture >= 0 && cut.picture != cut.source
                                 ? QStringLiteral("masterclip-%1-%2")
                                       .arg(fileNumbers.value(cut.picture))
                                       .arg(fileNumbers.value(cut.source))
                                 : QStringLiteral("masterclip-%1").arg(fileNumbers.value(medium)));
        xml.writeTextElement(QStringLiteral("name"), apart ? cut.pictureName : clipName(timeline, cut));
        xml.writeTextElement(QStringLiteral("enabled"), QStringLiteral("TRUE"));
        // A still lasts as long as its clip item uses it.
        // Backwards at another speed than its own, on the same retimed scale as its in and out.
        xml.writeTextElement(
            QStringLiteral("duration"),
            QString::number(!source.duration || source.still ? out
                            : retimed
                                ? std::llround(source.duration->seconds() / speed / scaled.frame.seconds())
                            : speed < 0 && speed != -1
                                ? std::llround(source.duration->seconds() / -speed / counted.frame.seconds())
                                : counted.count(*source.duration)));
        writeRate(xml, retimed ? scaled.fps : counted.fps);
        // Placed by the transition beside it where one is written, else where its media start and end.
        xml.writeTextElement(QStringLiteral("start"), back > 0 && !item.keyIn
                                                          ? QStringLiteral("-1")
                                                          : QString::number(cut.offset - back));
        xml.writeTextElement(QStringLiteral("end"), on > 0 && !item.keyOut
                                                        ? QStringLiteral("-1")
                                                        : QString::number(cut.offset + cut.length + on));
        xml.writeTextElement(QStringLiteral("in"), QString::number(in));
        xml.writeTextElement(QStringLiteral("out"), QString::number(out));
        // A conformed camera's in and out count its own frames in an item at the export's rate, as
        // the other editor writes them; its ticks, the camera's time of them, are all that says so.
        const std::optional<Rational> conformed =
            retimed ? conformedFrame(timeline, frames, cut, apart) : std::nullopt;
        if (const auto &camera = conformed) {
            const auto ticks = [&](qint64 count) {
                return QString::number(
                    qint64(__int128(count) * xmemlTicksPerSecond * camera->num / camera->den));
            };
            xml.writeTextElement(QStringLiteral("pproTicksIn"), ticks(in));
            xml.writeTextElement(QStringLiteral("pproTicksOut"), ticks(out));
        } else if (speed == 1) {
            writeExactTicks(source, counted, in, out,
                            (apart ? cut.pictureInTime : cut.inTime) - frames.frame.times(back));
        } else if (retimed) {
            // On the scale of a picture at another rate than the export a frame may hold more than
            // one of the medium's (a camera at 50 at 200 % in a story at 59.94), and a beat that opens
            // inside the clip starts between two of them; on the export's own scale so does a stretch
            // of a speed ramp, which may start on any frame of its medium (at 200 % or at 40 % on an
            // odd one): its ticks keep the medium's exact time at in and out, where in is the nearest
            // frame of the scale to it.
            const double unit = speed * scaled.frame.seconds();
            const Rational exactIn =
                (apart ? cut.pictureInTime : cut.inTime) - frames.frame.times(back).scaled(speed);
            const Rational exactOut = exactIn + frames.frame.times(back + cut.length + on).scaled(speed);
            const double apartFromIn = std::abs(exactIn.seconds() - double(in) * unit);
            if ((ownScale || apartFromIn > 1e-9) && apartFromIn <= unit / 2 + 1e-9 &&
                !(exactIn < Rational{})) {
                xml.writeTextElement(QStringLiteral("pproTicksIn"), xmemlTicks(exactIn));
                xml.writeTextElement(QStringLiteral("pproTicksOut"), xmemlTicks(exactOut));
            }
        } else if (backwardsTicks) {
            xml.writeTextElement(QStringLiteral("pproTicksIn"), xmemlTicks(backwardsTicks->first));
            xml.writeTextElement(QStringLiteral("pproTicksOut"), xmemlTicks(backwardsTicks->second));
        }
        if (source.still)
            xml.writeTextElement(QStringLiteral("stillframe"), QStringLiteral("TRUE"));
        writeFile(medium);
        if (video && premiere) {
            for (std::size_t sound = 0; sound < std::size_t(heard[k].size()); ++sound) {
                xml.writeStartElement(QStringLiteral("link"));
                xml.writeAttribute(QStringLiteral("linkclipref"), soundItemID(k, sound));
                xml.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("audio"));
                xml.writeTextElement(QStringLiteral("trackindex"), QString::number(sound + 1));
                xml.writeTextElement(QStringLiteral("clipindex"), QString::number(placeOnTrack[sound][k]));
                xml.writeTextElement(QStringLiteral("groupindex"), QStringLiteral("1"));
                xml.writeEndElement();
            }
        }
        if (!video) {
            xml.writeStartElement(QStringLiteral("sourcetrack"));
            xml.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("audio"));
            xml.writeTextElement(QStringLiteral("trackindex"), QString::number(item.sound.channel));
            xml.writeEndElement();
        }
        // A conformed camera keeps its time remap at the conform's speed beside its ticks: the other
        // editor's own export has none (rates/film-24-in-25.xml), but readers of these stories play a
        // camera a frame or so from the sequence's rate (23.976 in 24) by the remap alone.
        Cut shown = cut;
        if (apart)
            shown.speed = cut.pictureSpeed;
        writeSpeedEffect(xml, shown);
        if (!video) {
            const auto level = levelOf(cut, item.sound.channel);
            if ((item.keyIn && item.in) || (item.keyOut && item.out)) {
                // Its fade written into its level over all of the item, from its first frame.
                const qint64 mixOf = cut.mixStart - cut.offset; // a frame of the mix at one of the sequence
                const auto fade = [&](bool keyed, const std::optional<TrackFade> &edge) {
                    return keyed && edge
                               ? std::optional(KeyedFade{frames.frame.times(edge->from + mixOf).seconds(),
                                                         frames.frame.times(edge->to + mixOf).seconds(),
                                                         edge->curve})
                               : std::nullopt;
                };
                const StretchLevel keyed = withFadesKeyed(
                    level, frames.frame.times(cut.mixStart - back).seconds(),
                    frames.frame.times(cut.mixStart + cut.length + on).seconds(), fade(item.keyIn, item.in),
                    fade(item.keyOut, item.out), frames.frame.seconds());
                writeXmemlLevel(xml, keyed, in, scaled.frame.seconds(), retimed ? 1 : cut.speed);
            } else if (level) {
                writeXmemlLevel(xml, *level, retimed ? first : cut.in, scaled.frame.seconds(),
                                retimed ? 1 : cut.speed);
            }
        }
        // A beat's marker once, on its picture and on its first channel's sound.
        if (cut.firstOfBeat && (video || (track == 0 && &cut == &cuts[k]))) {
            xml.writeStartElement(QStringLiteral("marker"));
            xml.writeTextElement(QStringLiteral("name"),
                                 QStringLiteral("Beat %1").arg(cut.beat->position + 1));
            xml.writeTextElement(QStringLiteral("comment"), markerText(*cut.beat));
            xml.writeTextElement(QStringLiteral("in"), QString::number(first));
            xml.writeTextElement(QStringLiteral("out"), QStringLiteral("-1"));
            xml.writeEndElement();
        }
        if (video) {
            writeEditorMarkers(xml, editorMarkers[k].picture,
                               apart ? cut.pictureIn : pictureMarkedFrom(timeline, frames, cut), first, own,
                               retimed, perFrame, ownScale ? speed * scaled.frame.seconds() : 0);
        } else if (item.sound.first) {
            for (const auto &[sound, markers] : editorMarkers[k].sounds)
                if (sound == &cut)
                    writeEditorMarkers(xml, markers, cut.in, retimed ? first : cut.in, {}, retimed, perFrame,
                                       ownScale ? speed * scaled.frame.seconds() : 0);
        }
        xml.writeEndElement(); // clipitem
    };

    // The picture the editor shows over the frames of nothing heard that a piece fades from or to,
    // for its picture alone.
    const auto writeShownItem = [&](const TimelineClip &shown, const PictureItemStart &start, qint64 at,
                                    qint64 length, const QString &id, const auto &writeMarkers,
                                    const std::optional<Rational> &exactIn = std::nullopt) {
        const TimelineSource &source = timeline.sources[shown.source];
        // Counted in its medium's own frames where it starts between two of the export's.
        const Frames &counted = start.ownRate() ? ownFrames(source, frames) : frames;
        const qint64 in = start.first;
        xml.writeStartElement(QStringLiteral("clipitem"));
        xml.writeAttribute(QStringLiteral("id"), id);
        xml.writeTextElement(QStringLiteral("masterclipid"),
                             QStringLiteral("masterclip-%1").arg(fileNumbers.value(shown.source)));
        xml.writeTextElement(QStringLiteral("name"), shown.name);
        xml.writeTextElement(QStringLiteral("enabled"), QStringLiteral("TRUE"));
        xml.writeTextElement(QStringLiteral("duration"), QString::number(source.duration && !source.still
                                                                             ? counted.count(*source.duration)
                                                                             : in + start.span(length)));
        writeRate(xml, counted.fps);
        xml.writeTextElement(QStringLiteral("start"), QString::number(at));
        xml.writeTextElement(QStringLiteral("end"), QString::number(at + length));
        xml.writeTextElement(QStringLiteral("in"), QString::number(in));
        xml.writeTextElement(QStringLiteral("out"), QString::number(in + start.span(length)));
        if (exactIn)
            writeExactTicks(source, counted, in, in + start.span(length), *exactIn);
        if (source.still)
            xml.writeTextElement(QStringLiteral("stillframe"), QStringLiteral("TRUE"));
        writeFile(shown.source);
        writeMarkers();
        xml.writeEndElement(); // clipitem
    };
    const auto noMarkers = [] {};

    // The items of a track in order, each with the transitions either side of it: the piece's own
    // (into it from the piece before or from nothing, out of it into nothing), else the editor's
    // fades of the sound on the track (the piece's or one heard over it).
    const auto trackItems = [&](bool video, std::size_t track) {
        std::vector<TrackItem> items;
        std::vector<TrackItem> placed;
        if (video) {
            for (std::size_t k = 0; k < cuts.size(); ++k)
                if (shows(cuts[k]))
                    placed.push_back({k});
        } else {
            // Items of one piece's other sound that share a track are told apart by their order.
            QHash<std::size_t, int> heardOn;
            for (const SoundItem &sound : soundLanes[track]) {
                TrackItem item{sound.k, sound};
                if (sound.sound == &cuts[sound.k])
                    item.id = soundItemID(sound.k, track);
                else if (const int nth = ++heardOn[sound.k]; nth == 1)
                    item.id = soundItemID(sound.k, track);
                else
                    item.id = soundItemID(sound.k, track) + QStringLiteral("-%1").arg(nth);
                placed.push_back(std::move(item));
            }
        }
        for (TrackItem &item : placed) {
            const std::size_t k = item.k;
            const Cut &cut = cuts[k];
            const Cut *sound = item.sound.sound;
            const auto level = sound ? levelOf(*sound, item.sound.channel) : std::nullopt;
            const qint64 fadeIn = level ? std::llround(level->fadeIn / frames.frame.seconds()) : 0;
            const qint64 fadeOut = level ? std::llround(level->fadeOut / frames.frame.seconds()) : 0;
            // A sound heard over the piece fades from and to nothing under its own transitions,
            // which the sound before or after it on its storyline fades across.
            const bool heardOver = sound && sound != &cut;
            if (heardOver && sound->transitionIn)
                item.in = TrackFade{sound->offset - sound->fadeBefore, sound->offset + sound->fadeAfter,
                                    QStringLiteral("start-black"), MixdownFadeCurve::linear,
                                    sound->transitionIn->keepsPower};
            else if (fadesIn(k, video, track))
                item.in = TrackFade{cut.offset - fadeBefore(k, video), cut.offset + fadeAfter(k, video),
                                    alignmentOf(k, video), MixdownFadeCurve::linear,
                                    !video && cut.transitionIn->keepsPower};
            else if (fadeIn > 0)
                item.in = TrackFade{sound->offset, sound->offset + fadeIn, QStringLiteral("start-black"),
                                    level->fadeInCurve, level->fadeInCurve == MixdownFadeCurve::equalPower};
            if (heardOver && sound->transitionOut)
                item.out = TrackFade{sound->offset + sound->length - sound->tailBefore,
                                     sound->offset + sound->length + sound->tail, QStringLiteral("end-black"),
                                     MixdownFadeCurve::linear, sound->transitionOut->keepsPower};
            else if (fadesOut(k, video, track))
                item.out = TrackFade{cut.offset + cut.length - cut.tailBefore,
                                     cut.offset + cut.length + cut.tail, QStringLiteral("end-black"),
                                     MixdownFadeCurve::linear, !video && cut.transitionOut->keepsPower};
            else if (fadeOut > 0 && !(sound == &cut && k + 1 < cuts.size() && fadesIn(k + 1, video, track)))
                item.out = TrackFade{sound->offset + sound->length - fadeOut, sound->offset + sound->length,
                                     QStringLiteral("end-black"), level->fadeOutCurve,
                                     level->fadeOutCurve == MixdownFadeCurve::equalPower};
            // A transition item fades in a straight line, or keeping the power ("+3 dB"): a fade
            // along another curve plays in the item's level.
            const auto keyed = [](const std::optional<TrackFade> &fade) {
                return fade && fade->curve != MixdownFadeCurve::linear && !fade->keepsPower;
            };
            item.keyIn = keyed(item.in);
            item.keyOut = keyed(item.out);
            // Importers take one transition at an edit point. Where a fade out of the item before
            // meets this one's fade in, the fade from or to nothing plays in the item's own level
            // instead, a cut and a fade that sound the same; a picture keeps the other one only.
            if (!items.empty() && items.back().out && !items.back().keyOut && item.in && !item.keyIn &&
                item.in->from <= items.back().out->to) {
                if (item.in->alignment == u"start-black")
                    item.keyIn = true;
                else
                    items.back().keyOut = true;
            }
            items.push_back(std::move(item));
        }
        return items;
    };

    for (const bool video : {true, false}) {
        if (video && !picture)
            continue;
        xml.writeStartElement(video ? QStringLiteral("video") : QStringLiteral("audio"));
        if (video) {
            xml.writeStartElement(QStringLiteral("format"));
            xml.writeStartElement(QStringLiteral("samplecharacteristics"));
            writeRate(xml, frames.fps);
            xml.writeTextElement(QStringLiteral("width"), QString::number(timeline.width));
            xml.writeTextElement(QStringLiteral("height"), QString::number(timeline.height));
            writePixelAspect(xml, timeline.pixelAspect, timeline.width);
            if (keepsEditorsRate(timeline, frames))
                writeFieldDominance(xml, timeline.fieldOrder);
            xml.writeEndElement();
            xml.writeEndElement();
        } else if (timeline.audioRate > 0) {
            // The sequence's sound at the rate and depth the editor set it to.
            xml.writeStartElement(QStringLiteral("format"));
            xml.writeStartElement(QStringLiteral("samplecharacteristics"));
            if (timeline.audioDepth > 0)
                xml.writeTextElement(QStringLiteral("depth"), QString::number(timeline.audioDepth));
            xml.writeTextElement(QStringLiteral("samplerate"), QString::number(timeline.audioRate));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        for (std::size_t track = 0; track < (video ? 1 : soundTracks); ++track) {
            xml.writeStartElement(QStringLiteral("track"));
            const std::vector<TrackItem> items = trackItems(video, track);
            for (const TrackItem &item : items) {
                const Cut &cut = cuts[item.k];
                if (video && cut.leadPicture)
                    writeShownItem(*cut.leadPicture, PictureItemStart{cut.leadPictureIn},
                                   cut.offset - cut.lead, cut.lead,
                                   QStringLiteral("clipitem-v%1-before").arg(item.k + 1), noMarkers);
                if (item.in && !item.keyIn)
                    writeTransitionItem(video, *item.in);
                writeItem(item, video, track);
                if (item.out && !item.keyOut)
                    writeTransitionItem(video, *item.out);
                if (video && cut.tailPicture)
                    writeShownItem(*cut.tailPicture, PictureItemStart{cut.tailPictureIn},
                                   cut.offset + cut.length, cut.tail,
                                   QStringLiteral("clipitem-v%1-after").arg(item.k + 1), noMarkers);
            }
            xml.writeEndElement(); // track
        }
        if (video && std::ranges::any_of(cuts, &Cut::above)) {
            // What the editor shows above the pieces' pictures (B-roll over the interview), on a
            // track above theirs: one item for as long as the picture runs on over the pieces.
            xml.writeStartElement(QStringLiteral("track"));
            for (std::size_t k = 0; k < cuts.size();) {
                const Cut &cut = cuts[k];
                std::size_t last = k + 1;
                if (cut.above)
                    while (last < cuts.size() && cuts[last].above == cut.above && cuts[last].lead == 0 &&
                           cuts[last - 1].tail == 0 &&
                           cuts[last].offset == cuts[last - 1].offset + cuts[last - 1].length &&
                           cuts[last].aboveIn == cut.aboveIn + cuts[last].offset - cut.offset)
                        ++last;
                // Each piece's markers of it count from the piece's own frame of it; on the medium's
                // own frames, from the item's first.
                const PictureItemStart start = abovePictureStart(timeline, frames, cut);
                const auto writeMarkers = [&] {
                    if (!start.ownRate()) {
                        for (std::size_t n = k; n < last; ++n)
                            writeEditorMarkers(xml, editorMarkers[n].above, cuts[n].aboveIn, cuts[n].aboveIn);
                        return;
                    }
                    // Each once: a piece takes one on the frame the one before it ends on too.
                    std::vector<PieceMarker> markers;
                    for (std::size_t n = k; n < last; ++n)
                        for (const PieceMarker &each : editorMarkers[n].above)
                            if (std::ranges::none_of(markers, [&](const PieceMarker &written) {
                                    return written.marker == each.marker;
                                }))
                                markers.push_back(each);
                    writeEditorMarkers(xml, markers, cut.aboveIn, start.first, start);
                };
                if (cut.above)
                    writeShownItem(*cut.above, start, cut.offset,
                                   cuts[last - 1].offset + cuts[last - 1].length - cut.offset,
                                   QStringLiteral("clipitem-v%1-above").arg(k + 1), writeMarkers,
                                   cut.above->speed == 1 ? std::optional(cut.aboveInTime) : std::nullopt);
                k = last;
            }
            xml.writeEndElement(); // track
        }
        xml.writeEndElement(); // video or audio
    }
    xml.writeEndElement(); // media
    const qint64 first = Timecode::ofDay(start.frame, frames.fps, start.dropFrame);
    writeTimecode(xml, frames.fps, xmemlTimecodeText(first, frames.fps, start.dropFrame), first,
                  start.dropFrame);
    // The editor's markers of the uploaded sequence, where the narrative plays what they mark.
    for (std::size_t k = 0; k < cuts.size(); ++k)
        writeEditorMarkers(xml, editorMarkers[k].sequence, 0, cuts[k].offset);
    xml.writeEndElement(); // sequence
    xml.writeEndElement(); // xmeml
    xml.writeEndDocument();
    return out;
}

} // namespace tavlin::devcloud
