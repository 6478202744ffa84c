#pragma once

#include "support/EditorPlays.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A cut generated from a seed and a few knobs of its shape, with what the editor shows and sounds
// at every frame of it, written in both dialects as the editors that made the shape write them:
// FCPXML 1.8 (asset src) or a newer FCPXML (media-rep), XMEML version 4 with every clip item's file
// written whole or version 5 with a file written once and referred to by its id after that, media
// on a Windows drive or on a mounted volume. Its truth is stated in the types of EditorPlays.h, so
// every check of a reader against that table reads a generated cut too.
namespace tavlin::test {

// A rate of pictures or of a timecode: its timebase, whether it runs 1000/1001 slower, and whether
// its labels drop frame numbers (29.97 and 59.94, and a whole 30 as some files label theirs).
struct PanelRate
{
    int timebase = 25;
    bool ntsc = false;
    bool dropFrame = false;

    // One frame in seconds, as a fraction.
    qint64 frameNumerator() const { return ntsc ? 1001 : 100; }
    qint64 frameDenominator() const { return ntsc ? qint64(timebase) * 1000 : qint64(timebase) * 100; }
    double frameSeconds() const { return double(frameNumerator()) / double(frameDenominator()); }
    double fps() const { return 1 / frameSeconds(); }
    bool operator==(const PanelRate &) const = default;
};

// A count of frames from midnight as its rate labels it ("14:02:31;40" in drop frame, semicolons
// only before the frames), the day wrapped.
QString panelTimecodeLabel(qint64 frames, const PanelRate &rate);
// The frames from midnight a label names at a rate ("00:58:40;00"); -1 when it is none.
qint64 panelTimecodeFrames(const QString &label, const PanelRate &rate);

struct PanelMedium
{
    enum class Kind { camera, phone, still, recorder, sting, music };
    Kind kind = Kind::camera;
    QString name; // the file name, with its extension
    QString path; // as the editor's machine names it: "C:\Panel\…" or "/Volumes/…"
    // The rate of its pictures, or of the timecode a sound counts (a recorder's is the camera's it
    // is jam-synced to); a still's is the sequence's.
    PanelRate rate;
    bool hasTimecode = true;
    qint64 timecode = 0; // its first frame's own timecode, in its frames from midnight
    qint64 frames = 0;   // its length in its frames (a still: none)
    int channels = 0;    // of sound; 0: none
    int sampleRate = 48000;
    bool interlaced = false;
    bool conformed = false; // a 23.976 camera conformed in a sequence of another rate
    qint64 clockOffset =
        0; // a camera whose clock was set by hand: its lead on the jam-synced one, in its frames
    // One file of a recorder that writes a mono file a channel: the channel of the recorder it holds
    // (its iXML CHANNEL_INDEX), counted from 1; the files of one take stand side by side in the
    // cut's media, each of one channel with the same time reference. 0: not one.
    int monoChannel = 0;
    // A camera the sequence conforms frame for frame (film at 24 in 25, 25 in 24, 30 in 29.97): each
    // of its frames a frame of the sequence, its pictures the faster or slower for it.
    bool frameForFrame = false;

    bool hasVideo() const { return kind == Kind::camera || kind == Kind::phone || kind == Kind::still; }
    double seconds() const { return double(frames) * rate.frameSeconds(); }
    QString baseName() const { return name.section(u'.', 0, -2); }
};

// A marker the editor put on a clip: the frame of its medium it marks (from the medium's first, at
// the medium's rate), its kind ("marker", "to do", "chapter"), its name and its note.
struct PanelMarker
{
    qint64 frame = 0;
    QString kind;
    QString name;
    QString note;
};

// One clip as the editor placed it, in frames of the sequence; its medium's frames at its own rate.
struct PanelClip
{
    enum class Kind { shot, still, multicam, cutaway, lav, sting, title, caption, gap, music };
    Kind kind = Kind::shot;
    int medium = -1;      // index into the cut's media; a multicam clip: the angle it shows
    int soundMedium = -1; // a multicam clip: the angle it sounds
    qint64 at = 0;        // where it starts on the sequence, from its first frame (a dissolve's run-on
    qint64 frames = 0;    // left out: the edit point)
    qint64 in = 0;        // its medium's frame (from the medium's first) at `at`
    qint64 soundIn = 0;   // a multicam clip: the sounded angle's frame at `at`
    double speed = 1;     // 0.5: slowed to half; 2: twice as fast; 0: a freeze frame of `in`
    // A speed ramp inside the clip: its points as (frames of the sequence from `at`, frames of its
    // medium from `in`), the first (0, 0), the medium played along straight lines between them;
    // `speed` is then the mean over the clip. None: it plays at `speed` throughout.
    QList<std::pair<qint64, qint64>> ramp{};
    // A freeze frame held where a reversed replay of its camera ran down to it: FCPXML's map falls
    // from the camera's end to `in` and holds there, XMEML's remap holds with reverse on.
    bool heldBackwards = false;
    // A clip whose own sound starts before its picture (a J cut) or runs on after it (an L cut):
    // by how many frames of the sequence.
    qint64 soundLead = 0;
    qint64 soundTail = 0;
    int channel = 0;     // of a sound: the one channel it sounds, counted from 1; 0: all of them
    int offChannel = 0;  // a lav: another channel of its recorder the editor switched off in it
    double decibels = 0; // held all through
    QList<std::pair<qint64, double>> keys{}; // a level keyed at sequence frames, in decibels
    bool enabled = true;
    qint64 dissolve = 0;  // a cross dissolve centred on its start from the clip before it, in frames
    qint64 crossfade = 0; // a lav: an audio crossfade centred on its start from the lav before it
    int host = -1;        // a clip connected to a spine clip: that clip's index
    int block = 0;
    QString name;
    QString text{};      // a title's or caption's words
    QList<int> angles{}; // a multicam clip: its multicam's angles, the one it sounds (or its files) last
    QList<PanelMarker> markers{};
};

struct PanelShape
{
    quint32 seed = 1;
    int blocks = 1;
    int cutsPerBlock = 43;
    PanelRate sequence{60, true, true};
    QString start = QStringLiteral("00:58:40;00");
    QString sequenceName;
    // The cameras: the first is the one a recorder is jam-synced to; each at its own rate.
    QList<PanelRate> cameras{{60, true, true}, {24, true, false}, {60, true, true}};
    QList<bool> camerasJamSynced{true, false, true};
    QList<bool> camerasConformed{false, false, false};
    QList<bool> camerasInterlaced{false, false, false};
    QString eventStart =
        QStringLiteral("14:00:00;00"); // the time of day the jam-synced clock reads at the first cut
    int recorderChannels = 4;
    // The recorder writes a mono file a channel (lav 1, lav 2, …), in place of one file of them all.
    bool recorderMonoFiles = false;
    int recorderSampleRate = 96000;         // 44100, 48000 or 96000
    PanelRate recorderRate{60, true, true}; // the rate its own timecode counts
    qint64 shortestCut = 150;               // in sequence frames
    qint64 longestCut = 660;
    bool phoneCutaways = true;
    bool phonesWithoutTimecode = false; // their files start at 00:00:00:00
    int stillsPerBlock = 3;
    bool titles = true;
    bool captions = true;
    bool sting = true;
    int stingChannels = 6; // the sting's bed: 5.1 (6) or 7.1 (8)
    int dissolvesPerBlock = 2;
    bool soundCrossfades = false; // the lavaliers under a dissolve crossfaded with it
    int multicamUses = 3; // consecutive uses of a multicam clip in each block; the whole block: cutsPerBlock
    bool speedChanges = true;       // a replay of the first camera at half speed in each block
    bool retimedWithSound = false;  // instead: a cut of a camera and its recorder at twice the speed
    bool switchedOff = true;        // a cutaway the editor switched off in each block
    double replaySpeed = 0.5;       // the replay's speed: 0.25, 0.5 or 0.75; backwards -0.5 or -1
    double retimedSpeed = 2;        // the cut with its sound: 1.5, 2 or 4
    bool freezeFrames = false;      // a freeze frame of a camera in each block, its lavalier beneath
    // A shot of a camera at the sequence's rate in each block ramped inside the clip, 100 % to
    // `rampSpeed` and back to 100 %, its lavalier beneath at its own speed.
    bool speedRamps = false;
    double rampSpeed = 0.4; // 0.25, 0.4, 0.5 or 2
    int splitEdits = 0;             // edits in each block where the lavaliers cut before or after the picture
    bool splitCutaways = false;     // the phones' own sound starting before or running on after their picture
    int gapsPerBlock = 0;           // stretches of black and silence between spine clips
    bool markers = false;           // markers, to-dos and chapters on some of the shots
    bool music = false;             // a stereo music bed under a shot of each block
    bool channelsOff = false;       // lavaliers that switch another channel of the recorder off
    bool auditions = false;         // a shot of each block auditioned against another take (FCPXML)
    bool multicamAuditions = false; // with auditions: the angle a block's multicam shows first too
    // Every camera an angle of the multicam: those on a clock of their own shown too, synced by
    // their place in it; those at another rate angles no use shows.
    bool multicamEveryCamera = false;
    bool compounds = false; // a shot of each block and its lavalier in a compound (XMEML: a nest)
    // The last camera at a rate the sequence conforms frame for frame: 24 or 23.976 in 25, 25 in 24,
    // 30 in 29.97.
    bool frameConform = false;
    bool syncClips = false; // FCPXML: every other shot at its speed and its lavalier in a sync clip
    bool windowsPaths = true;
    bool fcpxmlAssetSrc = true;  // FCPXML 1.8 with asset src; else 1.<fcpxmlMinor> with media-rep
    int fcpxmlMinor = 11;        // 9 to 13, as the editor's versions write media-rep
    bool xmemlFilesWhole = true; // XMEML 4 with every clip item's file whole; else 5, first use only
};

struct PanelCut
{
    PanelShape shape;
    qint64 startFrame = 0; // the sequence's first timecode, in its frames from midnight
    qint64 frames = 0;     // its length
    QList<PanelMedium> media;
    QList<PanelClip> clips; // spine clips in time order, then connected clips in time order
    // What the editor plays, as the table states it (heard: as this dialect lays channels out).
    EditorPlays fcpxmlPlays;
    EditorPlays xmemlPlays;
    // What the editor shows: every picture's stretch of its medium (channel 0), by its start.
    QList<PlayedStretch> shown;
    // The same, each picture of a dissolve cut at its edit point as a reading may list it, and the
    // dissolves themselves: (first, last) frames of the sequence they run over.
    QList<PlayedStretch> shownAtEdits;
    QList<std::pair<qint64, qint64>> dissolves;
    // The sound of each dialect's table the same way: crossfaded lavaliers meeting at the edit point.
    QList<PlayedStretch> fcpxmlHeardAtEdits;
    QList<PlayedStretch> xmemlHeardAtEdits;
    QByteArray fcpxml;
    QByteArray xmeml;

    double frameSeconds() const { return shape.sequence.frameSeconds(); }
    double seconds() const { return double(frames) * frameSeconds(); }
    const PanelMedium *medium(const QString &name) const;
    // A medium's own timecode, in its frames from midnight, at `seconds` into it.
    qint64 ownTimecodeAt(const PanelMedium &medium, double seconds) const;
};

// Shapes of real editors' timelines: the live panel, and three interviews.
PanelShape livePanelShape(quint32 seed, int blocks);
// A multicam interview at 29.97 from 23:58:30:00 whose cameras and recorder cross midnight.
PanelShape nightInterviewShape(quint32 seed);
// An interview at true 24 with a camera and its recorder at twice the speed and dissolves.
PanelShape true24InterviewShape(quint32 seed);
// An assembly at 29.97 drop frame of a 50i camera, a conformed 23.976 camera and a recorder whose
// timecode counts 25, jam-synced with the 50i camera.
PanelShape dropFrameAssemblyShape(quint32 seed);

// A shape drawn whole from a seed: the sequence's rate and start anywhere in the day (across an
// hour, across midnight), cameras at its rate and at others, interlaced or conformed, a recorder of
// 1 to 8 channels at 48 or 96 kHz jam-synced or not, and each feature of the edit on or off, so
// that shapes nobody described are tried together.
// Without `newShapes`, the shape as it was drawn before the reversed replays, the cameras at 48,
// 100, 120 and a whole 30 drop frame, the recorder at 44.1 kHz, the 7.1 sting, the auditioned
// multicam angle, the multicam of every camera, the recorder's mono files, the sync clips, the
// camera conformed frame for frame and the speed ramps were drawn too: the seeds CI walks while
// the faults those find are open.
PanelShape drawnPanelShape(quint32 seed, bool newShapes = true);
// One line of the knobs of a shape, as a failure names the smallest that still fails.
QString panelShapeSummary(const PanelShape &shape);
// The FCPXML version a shape's cut is written in ("1.8", "1.11").
QString panelFcpxmlVersion(const PanelShape &shape);

PanelCut panelCut(const PanelShape &shape);

} // namespace tavlin::test
