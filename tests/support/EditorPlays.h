#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What the editor plays of the small timelines in tests/fixtures/timelines/structures: one table
// that every reader of a timeline answers to (the local overview, the mix plan, the sanitizer, the
// stand-in's preview and exports, the fixture road).
namespace tavlin::test {

// One stretch of the sequence that sounds one medium.
struct PlayedStretch
{
    QString medium; // the medium's file name
    double at = 0;  // seconds on the sequence, from its first frame
    double end = 0;
    double in = 0;    // seconds into the medium where the stretch begins, from its first sample
    double speed = 1; // seconds of the medium played per second of the sequence
    int channel = 0;  // the one channel of the medium it sounds, counted from 1; 0: all of them
    // The level the editor plays it at: (seconds on the sequence, decibels) in time order, straight
    // lines of decibels between them, the first and last held beyond; none: as recorded.
    QList<std::pair<double, double>> level{};

    double out() const { return in + (end - at) * speed; }
    double decibelsAt(double time) const;
    // Held all through at the floor of the editors' level controls (-96 dB): played, never heard.
    bool silenced() const;
};

// A marker the editor put on a clip: the medium it marks and where, in seconds from the medium's
// first sample; its kind as a story timeline writes it ("marker", "chapter", "to do", "done"), its
// name and its note. A marker on a clip that plays two media in sync (a sync clip's camera and
// recorder, a multicam clip's angles) marks each.
struct EditorMarker
{
    QString medium;
    double at = 0;
    QString kind;
    QString name;
    QString note{};
    // Where on the sequence (seconds from its first frame) the clip the editor marked plays, where
    // the table says: the marker belongs to that use of the medium, not to another clip that plays
    // the same stretch of it.
    std::optional<std::pair<double, double>> placement{};
    // Where on the sequence the marked frame plays, where the table says: a story that plays that
    // time but not the medium (the editor covered the marked picture there) keeps the marker at it.
    std::optional<double> sequenceAt{};
    // How long it lasts, in seconds, where the editor put it on a sound for less than a frame (a
    // point there is one sample long): a story keeps that length on the sound's clip. None: a
    // frame, or as long as its frames say.
    std::optional<double> length{};
};

// A marker of the sequence itself (XMEML's own, or one on a gap of an FCPXML storyline): where,
// in seconds from its first frame, how long where it is a range, its name and its note.
struct SequenceMarker
{
    double at = 0;
    std::optional<double> length;
    QString name;
    QString note;
};

// The name the editor gave a clip on the timeline, over the stretch of a medium the clip plays (in
// seconds from the medium's first sample): a story names every piece of that stretch so.
struct ClipName
{
    QString medium;
    double from = 0;
    double to = 0;
    QString name;
};

// A medium's own timecode where the editor's application knows it: its first frame's label
// ("10:14:02:00") at the rate it counts at, which may not be the sequence's (a recorder at 25 in a
// 29.97 cut, jam-synced with a camera of that rate). Every export that names the medium's timecode
// names this one.
struct MediumTimecode
{
    QString medium;
    QString label;
    int timebase = 25;
    bool ntsc = false;
    bool dropFrame = false;
};

struct EditorPlays
{
    QString fixture; // relative to tests/fixtures/timelines/structures
    QString sequenceName;
    int timebase = 25;
    double durationSeconds = 0;
    // Every stretch the editor sounds, by its start.
    QList<PlayedStretch> heard;
    // Clips the editor sounds in a way no mix of this system can reproduce, by name.
    QStringList notMixable;
    // Items the overview draws: every clip the editor shows or sounds, once (where it draws them).
    int items = 0;
    // Whether the sequence runs at timebase × 1000/1001.
    bool ntsc = false;
    // Whether the local overview draws it; it draws no transitions, so it reads only the sequence's
    // rate and start of a timeline that has them.
    bool drawn = true;
    // Every marker the editor put on a clip it plays, by the media they mark.
    QList<EditorMarker> markers{};
    // Every marker of the sequence itself, by its time.
    QList<SequenceMarker> sequenceMarkers{};
    // The names of the clips of the media they list, each medium's uses all told; media it does
    // not list are not told.
    QList<ClipName> clipNames{};
    // Whether the document holds other sequences beside the one read (a whole project's bins): the
    // local overview cannot tell which one the editor means and draws none.
    bool oneOfSeveral = false;
    // The media whose own timecode the table tells; media it does not list are not told.
    QList<MediumTimecode> timecodes{};

    qint64 durationFrames() const;
};

const QList<EditorPlays> &editorPlays();
// The table's row of a fixture; null where it has none.
const EditorPlays *editorPlaysOf(const QString &fixture);

// A listed clip's channel as the table counts it: none, or the one channel of a medium that holds
// one, is all of the medium.
int soundedChannel(std::optional<qint64> channel, qint64 channelsOfMedium);

// The file name of the medium a timeline's locator names, as the local media search reads it
// (the table names media so); empty where it names none.
QString mediumNameOfLocator(const QString &locator);

// The fixture's full path: a timeline file, or a bundle's folder.
QString editorPlaysPath(const EditorPlays &plays);

// The timeline document at a path: the Info.fcpxml inside a bundle, otherwise the file itself.
QString timelineDocumentPath(const QString &path);
QString editorPlaysDocumentPath(const EditorPlays &plays);

// Whether a fixture is in Final Cut's dialect: a timeline file or a bundle of one.
bool isFinalCutFixture(const QString &fixture);

// The fixtures that hold one cut in both dialects: (Final Cut's, XMEML's).
QList<std::pair<QString, QString>> sameCutInBothDialects();

} // namespace tavlin::test

Q_DECLARE_METATYPE(tavlin::test::EditorPlays)
Q_DECLARE_METATYPE(tavlin::test::MediumTimecode)
