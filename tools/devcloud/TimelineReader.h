#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "Rational.h"
#include "engine/MixdownClipLevel.h"
#include "media/TimelineMarkupScreen.h"
#include "media/TimelineSanitizerError.h"

#include <expected>
#include <optional>
#include <utility>

// The service's reading of an uploaded editor timeline (FCPXML or XMEML, locators already
// replaced by asset identities): its sequence, the clips that play on it and the media they play.
// The preview record and the exports are both built from this model.
namespace tavlin::devcloud {

// The bounds of the client's own reading of what it uploads: size, nesting, and (screenMarkup) the
// attributes and the length of a text. Every timeline within them is read, however many elements
// and clips it holds.
inline constexpr qsizetype timelineMaximumBytes = 67'108'864;
inline constexpr int timelineMaximumDepth = largestTimelineNesting;
// Longer values (a bookmark's data) are left out of the reading, longer texts cut there.
inline constexpr qsizetype timelineMaximumValueBytes = 4'096;

enum class TimelineDialect { fcpxml, xmeml };

// Why a timeline cannot be read; the text is the 422 reply's reason. A timeline whose media
// references or other values still name files on the uploader's computer is refused as private
// data; one over a bound of the reading the client keeps as well is refused with that bound.
struct TimelineReadError
{
    enum class Kind { unreadable, privateMediaLocator, overLimit };

    QString reason;
    Kind kind = Kind::unreadable;
    std::optional<TimelineMarkupLimitExceeded> limit{}; // set for overLimit
};

struct TimelineAudioBlock
{
    int channelCount = 0;
    int sampleRate = 0;
    int depth = 0;
    std::optional<int> sourceChannel;
};

// A marker the editor put on a clip, noted against a medium the clip plays there: at the medium's
// own time it marks, from the medium's first sample (as a clip's sourceIn counts).
struct TimelineMarker
{
    enum class Kind { plain, chapter, toDo };

    Kind kind = Kind::plain;
    bool completed = false; // a to-do the editor has done
    QString name;
    QString note;
    Rational at;
    std::optional<Rational> length;       // none: a point
    std::optional<Rational> posterOffset; // a chapter's poster frame, from its start
    // Where on the sequence, from its first frame, the clip the editor marked plays: the marker
    // belongs to that use of the medium, not to another clip of it that plays the same time. Empty:
    // to every use (a sequence's own marker, at a time of the sequence, has none).
    QList<std::pair<Rational, Rational>> placements;
    // Where on the sequence, from its first frame, it stands, on a clip of the sequence that its
    // time map retimes: over a held frame every frame shows the marked one, and this says which the
    // editor marked.
    std::optional<Rational> onSequence;

    bool operator==(const TimelineMarker &) const = default;
};

// The shape of a picture's pixels, as FCPXML's paspH and paspV give it: 59 by 54 for a PAL frame
// of 720 by 576 shown at 4:3, 1 by 1 for square pixels; 0 by 0 where the timeline does not say.
struct PixelAspect
{
    int horizontal = 0;
    int vertical = 0;
    bool known() const { return horizontal > 0 && vertical > 0; }
    bool square() const { return known() && horizontal == vertical; }
    bool operator==(const PixelAspect &) const = default;
};

// How a 360° picture is laid out, as FCPXML's format names it ("equirectangular", "mono"); empty
// where the format does not say (a flat picture).
struct PictureProjection
{
    QString projection;
    QString stereoscopic;
    bool operator==(const PictureProjection &) const = default;
};

// One medium the timeline's clips play.
struct TimelineSource
{
    QString identity; // "asset://…" as uploaded
    QString key;      // the asset's or file's id in the document
    QString name;
    // FCPXML: the file's name as the editor gave it beside its locator (a media-rep's suggested file
    // name), which the uploaded document still says where its locator is an identity; empty where
    // it gives none.
    QString fileName;
    Rational start; // the media's own first time (its timecode origin)
    std::optional<Rational> duration;
    std::optional<QString> timecode;
    std::optional<qint64> timecodeFrame;
    // The camera card or tape the editor's file names its timecode by, where it names one: what a
    // conform matches the frames by, apart from the file's name.
    QString reel;
    // XMEML: the frame its own timecode counts, which may not be the sequence's or its picture's (a
    // recorder at 25 in a 23.976 sequence), where its file carries a timecode.
    std::optional<Rational> timecodeFrameDuration;
    // Whether the medium's own timecode counts drop-frame, where the timeline says.
    std::optional<bool> dropFrame;
    // FCPXML: the role the editor gave a channel of the medium (counted from 1), where it gave one.
    QMap<int, QString> channelRoles;
    bool hasVideo = false;
    bool hasAudio = false;
    bool still = false; // a picture without frames of its own (a photo), shown as long as a clip lasts
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> videoTimebase;
    bool videoNtsc = false;
    QString frameDuration; // FCPXML rational text of the media's frame, e.g. "1001/30000s"
    QString formatName;
    // How the medium's frames are interlaced, as FCPXML names it ("upper first", "lower first");
    // empty: progressive, or not said.
    QString fieldOrder;
    PixelAspect pixelAspect;
    QString colorSpace;           // FCPXML: the format's colour space as the editor's format names it
    PictureProjection projection; // FCPXML: a 360° format's
    QString uid;                  // FCPXML: the editor's own identity of the asset
    int audioChannels = 0;
    int audioRate = 0;
    int audioDepth = 0;
    // Its sound as the document describes it: a block for each audio stream of the file (a
    // camera's four mono tracks are four of one channel), their channels numbered across them.
    QList<TimelineAudioBlock> audioBlocks;
    // The editor's markers on the clips that play it, by their time, each once.
    QList<TimelineMarker> markers;
};

// FCPXML: how the editor conformed a clip of a medium at another rate than the sequence's, as its
// conform-rate element says; each attribute only where it names one of the values the format knows.
struct TimelineConform
{
    QString sourceRate;       // "25", "29.97"; empty: not named
    bool scaleEnabled = true; // whether it plays the medium's frames at the sequence's rate
    QString frameSampling;    // "floor", "frame-blending", …; empty: not named

    bool operator==(const TimelineConform &) const = default;
};

// One placement on the sequence: on the sequence from its first frame, whole frames of it; into
// the source medium from its first sample, on the grid of the medium's frames (of its samples
// when it has no picture).
struct TimelineClip
{
    QString name;
    QString trackType; // "audio" when the placement is heard, else "video"
    qint64 trackIndex = 1;
    // Where its picture stands in what the editor composites: one on a higher layer shows over one
    // on a lower. XMEML: its video track; FCPXML: its lane's place, the primary storyline at 0,
    // connected clips above it higher and beneath it lower, what a compound holds between the
    // lanes beneath and above the compound, in the order of its own lanes.
    qint64 layer = 0;
    Rational start;
    Rational end;
    Rational sourceIn;
    qsizetype source = -1; // into Timeline::sources, -1 when it plays no medium
    std::optional<qint64> sourceTrack;
    std::optional<QString> channelType;
    // The channels of the component the clip's one channel sounds in, as the editor laid its medium
    // out: two for a side of a stereo pair, which the mix sounds at half its level so that the pair
    // sounds at its average; six for a speaker of a 5.1 file laid out a channel an item, at a sixth;
    // one for a channel of its own.
    int componentChannels = 1;
    double speed = 1;              // seconds of the medium played per second of the sequence
    bool unmappedMulticam = false; // a multicam clip whose sounding angle cannot be found
    // The multicam angle whose medium it shows or sounds, where it plays one; empty otherwise.
    QString angle;
    // It sounds only under the editor's music roles (a bed), which a story of quotes does not carry
    // under the voices: FCPXML names the roles, XMEML the clip or its medium (xmemlClipIsMusic).
    bool music = false;
    // FCPXML: a split edit on one clip, its sound running before or past its own picture (a J- or
    // L-cut); where it does, the editor shows what lies under it there.
    bool splitEdit = false;
    // FCPXML: heard beside another picture than its medium's own (a multicam clip's sound angle
    // where the clip shows another angle), or from a clip used for its sound alone: the editor
    // shows what lies under it, never its own.
    bool pictureHidden = false;
    // FCPXML: the conform of the clip that plays it, where the editor set one.
    std::optional<TimelineConform> conform;
    // FCPXML: the roles the clip that plays it gives its medium's channels (counted from 1), alone
    // or in a component of a few, where it gives them.
    QMap<int, QString> channelRoles;
    // FCPXML: the role the clip that plays it gives its medium's sound ("dialogue.host"), where the
    // editor named one.
    QString audioRole;
    // FCPXML: the role the clip that shows it files its medium's picture under ("B-roll.Drone"),
    // where the editor named one.
    QString videoRole;
    // The level the editor plays it at: (seconds of the sequence, decibels), held before the first
    // and after the last point, in straight lines between; none: as recorded.
    QList<std::pair<double, double>> level;
    // Its fades from and to silence: (seconds of the sequence where the sound starts rising, where
    // it is full) and (where it starts falling, where it is silent).
    std::optional<std::pair<double, double>> fadeIn;
    std::optional<std::pair<double, double>> fadeOut;
    // The curves they run along.
    MixdownFadeCurve fadeInCurve = MixdownFadeCurve::linear;
    MixdownFadeCurve fadeOutCurve = MixdownFadeCurve::linear;
    // XMEML: the fades are transition items from or to nothing on the clip's track, which a story
    // carries as its pieces' own transitions.
    bool fadesOnTrack = false;
    // Where the document lists the clip when that is not where it plays: XMEML lays the clips
    // either side of a transition over all of it, and they are cut at its edit point here. The
    // preview lists them as the document does.
    struct Listed
    {
        Rational start;
        Rational end;
        Rational sourceIn;
    };
    std::optional<Listed> listed;
};

// An effect a transition applies, as the timeline's resources name it.
struct TimelineEffect
{
    QString name;
    QString uid;
};

// A transition of a storyline on the sequence. The editor plays the clips either side of its edit
// point on under it: the one before to its end, fading out, the one after from its start, fading
// in; the clips themselves are listed cut at the edit point.
struct TimelineTransition
{
    Rational start;
    Rational end;
    Rational edit;
    // The media the storyline's items either side of it play (their own sound, not what is
    // connected to them), by their keys; none at a storyline's end.
    QStringList before;
    QStringList after;
    std::optional<TimelineEffect> video;
    std::optional<TimelineEffect> audio; // a crossfade of the sound
    // Whether the crossfade keeps the power of the two sounds (each 3 dB down at its middle), as
    // the editor's "Cross Fade (+3dB)" does, rather than adding their amplitudes up.
    bool keepsPower = false;
    // XMEML: the channels of the media beside it that its sound tracks fade, where each of those
    // tracks sounds one channel of a medium of several (a side of a stereo pair); none: all of them.
    std::optional<QList<qint64>> soundChannels;
};

struct Timeline
{
    TimelineDialect dialect = TimelineDialect::fcpxml;
    QString version;
    std::optional<QString> sequenceName;
    QString eventName;
    double fps = 25;
    Rational frame{1, 25}; // the sequence's frame, exactly 1/fps
    qint64 timebase = 25;
    bool ntsc = false;
    QString frameDuration; // the sequence's frame as FCPXML rational text
    QString formatName;
    QString fieldOrder;           // as a medium's
    PixelAspect pixelAspect;      // the sequence's, as a medium's
    QString colorSpace;           // as a medium's
    PictureProjection projection; // as a medium's
    Rational origin;              // the sequence's first timecode
    bool dropFrame = false;       // its timecode counts drop-frame
    int width = 1920;
    int height = 1080;
    // The sequence's sound as the editor set it (hertz, bits); 0 where the timeline does not say.
    int audioRate = 0;
    int audioDepth = 0;
    // FCPXML: the sequence's channel layout as the editor set it ("mono", "stereo", "surround");
    // empty where the timeline does not say.
    QString audioLayout;
    // FCPXML: the codec the editor renders the sequence in ("FFRenderFormatProRes422LT"); empty
    // where the timeline does not say.
    QString renderFormat;
    // FCPXML: the colour processing of the editor's library ("standard", "wide", "wide-hdr"): a
    // library that does not say is standard, which cannot hold a project in a wide-gamut colour
    // space. Empty where the timeline does not say.
    QString colorProcessing;
    Rational duration;
    QList<TimelineClip> clips;
    QList<TimelineSource> sources;
    QList<TimelineTransition> transitions; // in sequence order
    // XMEML: the markers of the sequence itself, at its times from its first frame, in time order.
    QList<TimelineMarker> sequenceMarkers;
    // XMEML: the markers of the sequence's own clip items each at the time of the sequence where
    // the clip plays its marked frame, in time order, with the medium it marks: where a story
    // plays that time but not that medium (a picture the editor covered there), the marker stays
    // with the time.
    struct MarkerOnSequence
    {
        TimelineMarker marker;
        qsizetype source = -1;
        bool operator==(const MarkerOnSequence &) const = default;
    };
    QList<MarkerOnSequence> clipMarkersOnSequence;
    // Whether the clips list every picture the editor shows (XMEML: its video tracks), or only
    // those shown apart from their sound (FCPXML lists a clip's picture with its sound).
    bool picturesListed = false;
    // FCPXML: the pictures of the clips listed with their sound, each where it shows on the
    // sequence, so that what a split edit's sound runs under can be told. The preview lists them too,
    // on their video tracks.
    QList<TimelineClip> shownWithSound;
    QStringList warnings;
    // Clips whose sound the editor plays in a way no mix can (backwards, at a varying speed): their
    // sound is left out.
    QStringList notMixable;

    // The nearest whole number of the sequence's frames in a time.
    qint64 frames(const Rational &time) const { return time.count(frame); }
    qint64 durationFrames() const { return frames(duration); }
};

// Reads the bytes with a streaming parser: no network, no entities, no document type loading,
// within the bounds above, in time and memory that grow with the document. Every media reference (an asset's
// or media-rep's src, a pathurl's text) must be an asset identity or a secure web address, by the client's
// own rule of what may leave a machine.
std::expected<Timeline, TimelineReadError> readTimeline(const QByteArray &bytes);

// The XmlParsePreviewResponse record of a timeline.
QJsonObject previewRecord(const Timeline &timeline);

// The first `characters` characters of a text, each a letter with its combining marks or an
// emoji whole, as a reader counts them.
QString leadingCharacters(const QString &text, qsizetype characters);

// Rational time text ("1001/30000s", "5s") in seconds; nothing when it is not one.
std::optional<double> rationalSeconds(QStringView text);

// A format's interlacing, as FCPXML's fieldOrder or XMEML's fielddominance writes it, in FCPXML's
// words ("upper first", "lower first"); empty for progressive frames or a word neither knows.
QString interlacing(QStringView written);

// A sequence's sound rate in hertz from FCPXML's audioRate ("44.1k", "48k"); 0 for a word it
// does not know.
int fcpxmlAudioRate(QStringView written);
// FCPXML's audioRate for a sequence whose sound runs at `hertz`; "48k" for a rate it has no word
// for, or none.
QString fcpxmlAudioRateText(int hertz);

// A format's pixel shape from FCPXML's paspH and paspV; unknown unless both are whole numbers from
// 1 to 1000.
PixelAspect fcpxmlPixelAspect(const std::optional<QString> &horizontal,
                              const std::optional<QString> &vertical);
// A 360° format's projection and stereo layout from FCPXML's projection and stereoscopic; each
// empty for a word the editor's formats do not take.
PictureProjection fcpxmlProjection(const std::optional<QString> &projection,
                                   const std::optional<QString> &stereoscopic);
// A picture's pixel shape from XMEML's pixelaspectratio ("square", "PAL-601", "HD-(1440x1080)")
// and anamorphic (a 601 frame shown at 16:9); unknown for a word it does not know.
PixelAspect xmemlPixelAspect(QStringView words, QStringView anamorphic);
// XMEML's words for a pixel shape of a frame width pixels wide, and whether it is anamorphic;
// an empty word where XMEML has none for it.
std::pair<QString, bool> xmemlPixelAspectWords(PixelAspect aspect, int width);

// The grid a medium's times lie on: its frame when it has picture, else its sample, else the
// sequence's frame.
Rational mediumGrain(const Timeline &timeline, const TimelineSource &source);

// The grid a picture's in point is kept on: fine enough to hold both the sequence's frames and the
// medium's, so that a camera at another rate than the sequence keeps its time exactly and each
// frame of it is named where it is shown, however far into the clip.
Rational pictureGrain(const Timeline &timeline, const TimelineSource &source);

} // namespace tavlin::devcloud
