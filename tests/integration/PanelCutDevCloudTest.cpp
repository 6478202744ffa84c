// Generated cuts (support/PanelCut.h) through every reader of a timeline the table of what editors
// play is checked against: the client's sanitizer and local overview, the stand-in's preview over
// HTTPS and the mix plan the client makes of it, and the story timelines and edit lists the
// stand-in saves of them, read back frame by frame; and the two dialects of one cut read clip for
// clip against each other. A live panel at 59.94 drop frame at one block and at six hours, a multicam
// interview across midnight, one at true 24 with a cut at 200 % and dissolves, and an assembly at 29.97
// drop frame of a 50i camera, a conformed 23.976 one and a recorder at 25, from a few seeds and knobs.
#include "DevCloudTimelineExportFixture.h"
#include "FixtureRoadMedia.h"
#include "StoryClipMarkers.h"
#include "StoryExportChecks.h"
#include "StoryFrameChecks.h"
#include "api/GeneratedAPITimeline.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelineSoundChecks.h"
#include "support/PanelCut.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>

namespace panel_cut_dev_cloud_test {

using namespace dev_cloud_timeline_export_test;

namespace {

// A row of the tables: a cut's shape and the name it goes by.
struct CutRow
{
    const char *tag;
    PanelShape shape;
};

QList<CutRow> blockRows()
{
    QList<CutRow> rows;
    // The panel as the finishing application writes it: FCPXML 1.8, XMEML 4 with every file whole,
    // Windows drive paths.
    rows.append({"panel 7, one block, 1.8 and XMEML 4, Windows", livePanelShape(7, 1)});
    // Another seed in the newer forms: media-rep, files written once, a mounted volume.
    PanelShape newer = livePanelShape(19, 1);
    newer.fcpxmlAssetSrc = false;
    newer.xmemlFilesWhole = false;
    newer.windowsPaths = false;
    rows.append({"panel 19, one block, 1.11 and XMEML 5, volume", newer});
    // A third without the stills, dissolves and multicam clip, so that what those break does not
    // hide what the rest does.
    PanelShape plain = livePanelShape(31, 1);
    plain.stillsPerBlock = 0;
    plain.dissolvesPerBlock = 0;
    plain.multicamUses = 0;
    rows.append({"panel 31, one block, no stills, dissolves or multicam", plain});
    // One the files stage draws itself, without transitions or titles.
    PanelShape drawn = livePanelShape(43, 1);
    drawn.titles = false;
    drawn.captions = false;
    drawn.dissolvesPerBlock = 0;
    rows.append({"panel 43, one block, no titles, captions or dissolves", drawn});
    rows.append({"night interview across midnight", nightInterviewShape(5)});
    rows.append({"true 24 interview, 200 % and dissolves", true24InterviewShape(12)});
    rows.append({"29.97 DF assembly, 50i, conformed 23.976, recorder at 25", dropFrameAssemblyShape(3)});
    return rows;
}

// Every table: a column of the cut's shape and one of the dialect it is read in.
void cutRows(bool bothDialects)
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("finalCut");
    const QList<CutRow> rows = blockRows();
    for (int k = 0; k < rows.size(); ++k) {
        if (bothDialects) {
            QTest::addRow("%s", rows[k].tag) << k << true;
            continue;
        }
        QTest::addRow("%s, FCPXML", rows[k].tag) << k << true;
        QTest::addRow("%s, XMEML", rows[k].tag) << k << false;
    }
}

const PanelCut &cutOf(int row)
{
    static QHash<int, PanelCut> cuts;
    if (!cuts.contains(row))
        cuts.insert(row, panelCut(blockRows()[row].shape));
    return cuts[row];
}

// A fault a check found, and the area of the faults being fixed now that it belongs to (empty: none).
struct Fault
{
    QString area;
    QString text;
};
using Faults = QList<Fault>;

// The faults others are fixing at this time, by their area. A check of a cut that shows one expects
// it to fail on it (QEXPECT_FAIL), so that it passes, and says so, once the fault is fixed.
const QString stillsArea = u"stills"_s;
const QString retimedArea = u"retimed"_s;
const QString sixHoursArea = u"six hours"_s;
const QString recordOrderArea = u"record order"_s;
const QString firstSampleArea = u"first sample"_s;
const QString timeMapArea = u"time map"_s;
const QString ownDropFrameArea = u"own drop frame"_s;
const QString recorderRateArea = u"recorder's rate"_s;
const QString multiclipArea = u"multiclip"_s;
const QString motionLineArea = u"motion line"_s;
const QHash<QString, QString> &knownFaults()
{
    static const QHash<QString, QString> faults{
        {stillsArea,
         u"Stills with duration 0s: a still whose FCPXML asset says duration=\"0s\" (its clip carries its "
         u"own) is read one frame late, in 1 from a frame after its offset, so the preview and every "
         u"export of an FCPXML show a frame of the clip before it and the still one frame short"_s},
        {retimedArea,
         u"Retimed cuts' one instant: a cut at 50 % or 200 % of an XMEML upload starts its picture in the "
         u"story FCPXML one frame of its medium early (the XMEML stories and the FCPXML upload's are "
         u"right)"_s},
        {recordOrderArea,
         u"EDL record order: the markers edit list gives its events in the story's order with the "
         u"cut's record times, so a story that opens on a later quote lists a track's record times "
         u"running backwards, which a reader refuses"_s},
        {firstSampleArea,
         u"The stills' fault beyond stills: the stand-in's FCPXML reading holds a clip's start in seconds as "
         u"a double, "
         u"and a clip that is no moving picture (a still, or sound alone) and starts at its medium's first "
         u"sample is "
         u"taken for one placed between two frames wherever that double lies a hair after its frame: it is "
         u"moved to "
         u"the frame after and starts a frame into its medium (the sting under 30 of the 72 blocks)"_s},
        {timeMapArea, u"New: the stand-in's FCPXML reading of a clip retimed by a time map whose points lie "
                      u"at the clip's own "
                      u"time (as the story FCPXML writes a 50 % replay) gives it, where its end's double "
                      u"falls a hair late, one "
                      u"frame more at 100 % after its end, over the next clip"_s},
        {ownDropFrameArea, u"The inspector's timecodes: the files stage's overview of an FCPXML reads "
                           u"whether a medium's own timecode "
                           u"drops frames from its asset's tcFormat, which no asset has (its clips carry "
                           u"it), so a 59.94 or 29.97 "
                           u"drop-frame camera's or recorder's own timecode is said non-drop there (a "
                           u"multicam's, read from its "
                           u"multicam, is right)"_s},
        {recorderRateArea, u"The inspector's timecodes: the overview of an FCPXML counts a recorder's own "
                           u"timecode at the sequence's "
                           u"rate where the asset names none, not at the rate of the camera it is jam-synced "
                           u"to as the stand-in and "
                           u"every export count it (10:13:56:20 at 25 drawn as frame 1104000 at 29.97)"_s},
        {multiclipArea, u"The inspector's timecodes: the overview of an XMEML draws a use of a multiclip "
                        u"without the angle it shows "
                        u"or sounds and without that angle's own timecode (the FCPXML's mc-clip has both)"_s},
        {motionLineArea,
         u"New: an edit list at a drop-frame rate writes a retimed event's motion line (M2) with its "
         u"drop-frame "
         u"source timecode (\"14:06:31;24\"), which the field's CMX reader refuses (it takes colons only "
         u"there), "
         u"so every markers list of the panel is refused even with its events in record order"_s},
        {sixHoursArea,
         u"Six-hour reading and its bounds: the stand-in refuses an XMEML of 3,096 cuts whose clip items "
         u"carry their files whole (over 250,000 elements) with 422, after the sanitizer accepted "
         u"it"_s}};
    return faults;
}

// A drawn cut's shape as its documents hold it: the drawing's seed, sizes, rates and starts and the
// documents' versions, and in place of the features drawn, what the two documents hold, counted
// from them (a feature drawn that none of its cuts took is not said).
QString writtenShapeSummary(const PanelCut &cut)
{
    QStringList kept;
    for (const QString &part : panelShapeSummary(cut.shape).split(u"; "_s))
        if (part.startsWith(u"seed "_s) || part.startsWith(u"cameras "_s) || part.startsWith(u"recorder "_s) ||
            part.startsWith(u"FCPXML "_s))
            kept.append(part);
    return kept.join(u"; "_s) + u"; holds: "_s + writtenCutSummary(cut.fcpxml, cut.xmeml);
}

// The areas whose faults the walk of drawn cuts expects, where a seed shows them.
const QSet<QString> &roadKnownAreas()
{
    static const QSet<QString> areas{};
    return areas;
}

// Where each of those faults shows, by check and row ("story/<row>"): some show only where a double
// of a reading falls a hair late, so the table names every row where one does.
QStringList expectedFaults(const QString &check)
{
    static const QHash<QString, QStringList> table{};
    return table.value(check + u'/' + QString::fromLatin1(QTest::currentDataTag()));
}

// The area a fault about a stretch belongs to: a still's, or the clip cut to a still.
QString areaOf(const PanelCut &cut, const PlayedStretch &stretch)
{
    const PanelMedium *medium = cut.medium(stretch.medium);
    if (medium && medium->kind == PanelMedium::Kind::still)
        return stillsArea;
    if (medium && medium->kind == PanelMedium::Kind::sting)
        return firstSampleArea;
    const qint64 end = std::llround(stretch.end / cut.frameSeconds());
    for (const PanelClip &clip : cut.clips)
        if (clip.kind == PanelClip::Kind::still && std::abs(clip.at - end) <= 1)
            return stillsArea;
    return {};
}

// The speed a reading says a clip plays its medium at; else its frames of the medium over its own.
double clipSpeed(const TimelinePreviewClip &clip)
{
    if (clip.speed)
        return *clip.speed;
    return clip.endFrames > clip.startFrames
               ? double(clip.outFrames - clip.inFrames) / double(clip.endFrames - clip.startFrames)
               : 1;
}

// The speed of the cut's that a speed read from whole frames of a reading rounds (a stretch of a
// retimed clip starting on half a frame of its medium reads 0.5034 for 0.5); else the speed read.
double nominalSpeed(const PanelCut &cut, double speed)
{
    // The nearest of them: a ramp's stretch at 149 % and a clip at 150 % may both lie within it.
    std::optional<double> nearest;
    const auto consider = [&](double each) {
        if (std::abs(each - speed) < 0.01 * std::abs(each) &&
            (!nearest || std::abs(each - speed) < std::abs(*nearest - speed)))
            nearest = each;
    };
    for (const PanelClip &clip : cut.clips) {
        consider(clip.speed);
        // A ramp's each stretch, as a list may name it.
        for (qsizetype p = 0; p + 1 < clip.ramp.size(); ++p)
            consider(double(clip.ramp[p + 1].second - clip.ramp[p].second) /
                     double(clip.ramp[p + 1].first - clip.ramp[p].first));
    }
    return nearest.value_or(speed);
}

// A sequence time as the editor's timecode window shows it.
QString sequenceLabel(const PanelCut &cut, double seconds)
{
    const qint64 frame = std::llround(seconds / cut.frameSeconds());
    return u"frame %1 (%2)"_s.arg(frame).arg(panelTimecodeLabel(cut.startFrame + frame, cut.shape.sequence));
}

QString describe(const PanelCut &cut, const PlayedStretch &s)
{
    return u"%1 ch %2 from %3 to %4, %5 s in, ×%6"_s.arg(s.medium)
        .arg(s.channel)
        .arg(sequenceLabel(cut, s.at), sequenceLabel(cut, s.end))
        .arg(s.in, 0, 'f', 4)
        .arg(s.speed);
}

// Where the frame a stretch shows first starts in its medium: its in, but backwards the frame that
// ends there (at -100 % over a frame of the sequence the medium runs from its in down by a frame; at
// -50 % the frame holding the instant just before it).
double firstShownAt(const PanelCut &cut, const PlayedStretch &s)
{
    const PanelMedium *medium = cut.medium(s.medium);
    if (s.speed >= 0 || !medium || medium->kind == PanelMedium::Kind::still)
        return s.in;
    const double own = medium->rate.frameSeconds();
    return (std::ceil(s.in / own - 1e-6) - 1) * own;
}

// The stretches a reading plays against the truth, each one matched once: on the same frames of the
// sequence, from its medium's point within the rounding of its frames to the sequence's, and to its
// out within a frame. A reading lists a picture played backwards from the frame it shows first, at
// the sequence's frame nearest that frame's start (halfway: the earlier): exactly that one. The
// faults say what each side has that the other does not, as the editor's timecode names where.
Faults stretchFaults(const PanelCut &cut, QList<PlayedStretch> read, const QList<PlayedStretch> &truth,
                     const QString &what, bool channels, const QList<PlayedStretch> &alternative = {})
{
    const double frame = cut.frameSeconds();
    const auto same = [&](const PlayedStretch &a, const PlayedStretch &b) {
        if (a.medium != b.medium || (channels && a.channel != b.channel) ||
            std::abs(a.at - b.at) > 0.01 * frame || std::abs(a.end - b.end) > 0.01 * frame)
            return false;
        if (!channels && a.speed < 0 && b.speed < 0)
            return std::llround(a.in / frame) ==
                       qint64(std::ceil(firstShownAt(cut, b) / frame - 0.5 - 1e-6)) &&
                   std::abs(a.speed - b.speed) < 0.01 * std::abs(b.speed);
        return std::abs(a.in - b.in) <= 0.6 * frame && std::abs(a.out() - b.out()) <= 1.1 * frame;
    };
    Faults faults;
    // The read stretches of each medium by their start, each taken once.
    QHash<QString, QList<qsizetype>> byMedium;
    std::ranges::sort(read, {}, &PlayedStretch::at);
    for (qsizetype k = 0; k < read.size(); ++k)
        byMedium[read[k].medium].append(k);
    QList<bool> taken(read.size(), false);
    for (qsizetype t = 0; t < truth.size(); ++t) {
        const PlayedStretch &expected = truth[t];
        const QList<qsizetype> &candidates = byMedium[expected.medium];
        const double reach =
            2 * frame + (alternative.isEmpty() ? 0 : std::abs(alternative[t].at - expected.at));
        auto k = std::ranges::lower_bound(candidates, expected.at - reach, {},
                                          [&](qsizetype index) { return read[index].at; });
        std::optional<qsizetype> match, near;
        for (; k != candidates.end() && read[*k].at <= expected.at + reach; ++k) {
            if (taken[*k])
                continue;
            if (same(read[*k], expected) || (!alternative.isEmpty() && same(read[*k], alternative[t]))) {
                match = *k;
                break;
            }
            near = near.value_or(*k);
        }
        if (match) {
            taken[*match] = true;
            continue;
        }
        faults.append({areaOf(cut, expected),
                       u"%1: the editor plays %2; read %3"_s.arg(what, describe(cut, expected),
                                                                 near ? describe(cut, read[*near])
                                                                      : u"nothing of it there"_s)});
    }
    for (qsizetype k = 0; k < read.size(); ++k)
        if (!taken[k])
            faults.append({areaOf(cut, read[k]), u"%1: read %2, which the editor does not play"_s.arg(
                                                     what, describe(cut, read[k]))});
    return faults;
}

QString joined(const QStringList &faults, qsizetype most = 12)
{
    QStringList shown = faults.first(std::min(most, faults.size()));
    if (faults.size() > most)
        shown.append(u"… %1 more"_s.arg(faults.size() - most));
    return shown.join(u"\n"_s);
}

// Every media reference of a document, percent-decoded, in document order.
QStringList mediaReferences(const QByteArray &document)
{
    static const QRegularExpression reference(u"(?:<pathurl>([^<]*)</pathurl>|\\ssrc=\"([^\"]*)\")"_s);
    QStringList found;
    for (auto match = reference.globalMatch(QString::fromUtf8(document)); match.hasNext();) {
        const auto next = match.next();
        const QString value = next.captured(1).isEmpty() ? next.captured(2) : next.captured(1);
        found.append(QUrl::fromPercentEncoding(value.trimmed().toUtf8()));
    }
    return found;
}

// The sequence frame at which each frame of a story's saved timeline (no head or tail) stands: the
// beats one after the other, each cut on the sequence's frames, without the stretches of a beat where
// the editor sounds nothing (a gap between two answers), which a story of quotes closes up.
struct StoryPiece
{
    qint64 from = 0; // frames of the story
    qint64 to = 0;
    qint64 at = 0; // the sequence's frame at `from`
};

// The sequence's frames as the side files' checks count them.
side_files::SequenceClock sequenceClockOf(const PanelCut &cut)
{
    side_files::SequenceClock clock;
    clock.base = cut.shape.sequence.timebase;
    clock.ntsc = cut.shape.sequence.ntsc;
    clock.dropFrame = cut.shape.sequence.dropFrame;
    clock.start = cut.startFrame;
    return clock;
}

QList<StoryPiece> storyPieces(const PanelCut &cut, const EditorPlays &plays, const QJsonArray &beats)
{
    QList<StoryPiece> pieces;
    qint64 frames = 0;
    for (const side_files::BeatFrames &beat : side_files::beatFrames(beats, plays, sequenceClockOf(cut))) {
        // A beat over nothing heard at all keeps its frames.
        const QList<side_files::Span> sounding =
            beat.sounding.isEmpty() ? QList<side_files::Span>{{beat.from, beat.to}} : beat.sounding;
        for (const auto &[a, b] : sounding) {
            pieces.append({frames, frames + b - a, a});
            frames += b - a;
        }
    }
    return pieces;
}

std::optional<qint64> sequenceFrameOf(const QList<StoryPiece> &pieces, qint64 storyFrame)
{
    for (const StoryPiece &piece : pieces)
        if (piece.from <= storyFrame && storyFrame < piece.to)
            return piece.at + storyFrame - piece.from;
    return std::nullopt;
}

// Beats over what a cut holds that a reader may get wrong: a still and the cut back from it, a
// dissolve, the multicam clip, a retimed cut, the hour the sequence crosses, its first and its last
// seconds; each edge a few frames away from every edit, so that no beat opens or closes on a sliver.
QJsonArray beatsOver(const PanelCut &cut, int most)
{
    QList<qint64> edges;
    for (const PanelClip &clip : cut.clips) {
        edges.append(clip.at);
        edges.append(clip.at + clip.frames);
        if (clip.dissolve > 0) {
            edges.append(clip.at - clip.dissolve / 2);
            edges.append(clip.at + clip.dissolve / 2);
        }
    }
    std::ranges::sort(edges);
    const qint64 away = std::llround(0.25 * cut.shape.sequence.fps());
    // Nor in a gap: a story opens and closes its beats on what the editor plays, and keeps the gaps
    // between.
    const auto inGap = [&](qint64 frame) -> const PanelClip * {
        for (const PanelClip &clip : cut.clips)
            if (clip.kind == PanelClip::Kind::gap && clip.at <= frame && frame < clip.at + clip.frames)
                return &clip;
        return nullptr;
    };
    const auto clear = [&](qint64 frame) {
        for (int tries = 0; tries < 20; ++tries) {
            if (const PanelClip *gap = inGap(frame)) {
                frame = gap->at + gap->frames + away + 1;
                continue;
            }
            const auto next = std::ranges::lower_bound(edges, frame - away);
            if (next == edges.end() || *next > frame + away)
                return frame;
            frame = *next + away + 1;
        }
        return frame;
    };
    QList<std::pair<qint64, qint64>> wanted;
    const qint64 second = std::llround(cut.shape.sequence.fps());
    QList<const PanelClip *> spine;
    for (const PanelClip &clip : cut.clips)
        if (clip.host < 0)
            spine.append(&clip);
    for (qsizetype k = 1; k + 1 < spine.size(); ++k) {
        const PanelClip &clip = *spine[k];
        const bool special = clip.kind != PanelClip::Kind::shot || clip.speed != 1 || clip.dissolve > 0;
        if (special)
            wanted.append(
                {spine[k - 1]->at + spine[k - 1]->frames / 2, spine[k + 1]->at + spine[k + 1]->frames / 2});
    }
    // The first hour the sequence's timecode crosses (midnight after 23).
    {
        const int firstHour = panelTimecodeLabel(cut.startFrame, cut.shape.sequence).left(2).toInt();
        const qint64 day = panelTimecodeFrames(u"24:00:00:00"_s, cut.shape.sequence);
        const qint64 hourFrame = panelTimecodeFrames(
            u"%1:00:00:00"_s.arg((firstHour + 1) % 24, 2, 10, QChar(u'0')), cut.shape.sequence);
        const qint64 into = ((hourFrame - cut.startFrame) % day + day) % day;
        if (into > 2 * second && into + 2 * second < cut.frames)
            wanted.append({into - 2 * second, into + 2 * second});
    }
    wanted.append({second, 4 * second});
    wanted.append({cut.frames - 5 * second, cut.frames - second});
    std::ranges::sort(wanted);
    // As many as asked for, spread over the whole cut.
    if (wanted.size() > most) {
        QList<std::pair<qint64, qint64>> spread;
        for (int k = 0; k < most; ++k)
            spread.append(wanted[qsizetype(k) * (wanted.size() - 1) / std::max(1, most - 1)]);
        wanted = spread;
    }
    QJsonArray beats;
    qint64 last = -1;
    int count = 0;
    for (auto [from, to] : wanted) {
        from = clear(std::max(from, last + second));
        to = clear(to);
        if (to - from < second || to > cut.frames - 2 || count >= most)
            continue;
        beats.append(QJsonObject{{u"start_time"_s, double(from) * cut.frameSeconds()},
                                 {u"end_time"_s, double(to) * cut.frameSeconds()},
                                 {u"text"_s, u"Реплика %1 о городе & людях."_s.arg(count + 1)},
                                 {u"speaker"_s, count % 2 ? u"Tom O'Neill"_s : u"Анна Лебедева"_s}});
        last = to;
        ++count;
    }
    return beats;
}

// The media a story names by a name of the cut's: a file's, or an asset's without its extension.
const PanelMedium *mediumNamed(const PanelCut &cut, const QString &name)
{
    for (const PanelMedium &medium : cut.media)
        if (medium.name == name || medium.baseName() == name)
            return &medium;
    return nullptr;
}

// Whether a point `in` seconds into a medium is the one a stretch plays at sequence time `at`, within
// `tolerance`; a freeze frame holds the whole of its medium's frame (`held` seconds long), which a
// reading at another rate names by any point of it.
bool playsPoint(const PlayedStretch &s, double at, double in, double tolerance, double held)
{
    if (s.speed == 0)
        return in >= s.in - tolerance && in < s.in + held + tolerance;
    return std::abs(s.in + (at - s.at) * s.speed - in) <= tolerance;
}

// Whether the editor plays `medium` (on `channel`, 0: any of its channels; -1: a picture) at sequence
// time `at` (a frame's middle), `in` seconds into it (within `tolerance`), at `speed`.
bool editorPlays(const QList<PlayedStretch> &truth, const QString &medium, int channel, double at, double in,
                 double speed, double tolerance, double held = 0)
{
    return std::ranges::any_of(truth, [&](const PlayedStretch &s) {
        return s.medium == medium && (channel <= 0 || s.channel == 0 || s.channel == channel) && s.at <= at &&
               at < s.end && playsPoint(s, at, in, tolerance, held) && std::abs(s.speed - speed) < 0.01;
    });
}

// What an edit list of the story names that the cut does not play: every event's source time, in its
// medium's own timecode at its own rate, is where the editor plays that medium at the event's record
// time, which is the cut's own timecode; the lengths as a reader takes them.
Faults editListFaults(const PanelCut &cut, const EditorPlays &plays, const QByteArray &edl)
{
    Faults faults;
    const PanelRate &rate = cut.shape.sequence;
    // Read as a reader of edit lists reads it: each event's length, and each on the tracks its
    // channels name.
    for (QString fault : {editListLengthFault(edl, rate.fps()), editListTrackFault(edl, rate.fps())})
        if (!fault.isEmpty())
            faults.append({{}, std::move(fault)});
    static const QRegularExpression eventLine(
        u"^(\\d{3})  AX       (AA|A2|A|A3|A4|B|NONE|V|AA/V|A/V|A2/V|NONE/V) +C        (\\S+) (\\S+) (\\S+) (\\S+)$"_s);
    static const QRegularExpression motionLine(u"^M2   AX       (-?\\d{3}\\.\\d)                (\\S+)$"_s);
    const QStringList lines = QString::fromUtf8(edl).split(u'\n');
    const double fps = rate.fps();
    int events = 0;
    QHash<QString, qint64> lastOut; // by track: the record's last frame yet, from the cut's first
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto event = eventLine.match(lines[k].trimmed());
        if (!event.hasMatch())
            continue;
        ++events;
        const QString name = edlMediumName(lines, k);
        const PanelMedium *medium = mediumNamed(cut, name);
        if (!medium) {
            faults.append({{}, u"event %1 names %2, no medium of the cut"_s.arg(event.captured(1), name)});
            continue;
        }
        const qint64 day = panelTimecodeFrames(u"24:00:00:00"_s, rate);
        const qint64 record =
            ((panelTimecodeFrames(event.captured(5), rate) - cut.startFrame) % day + day) % day;
        const qint64 recordOut =
            ((panelTimecodeFrames(event.captured(6), rate) - cut.startFrame - 1) % day + day) % day + 1;
        // A reader lays each channel's events on a track of their own, where none may start before the
        // one above it has ended.
        const QString track = event.captured(2) + u' ' +
                              (lines.value(k + 1).startsWith(u"AUD"_s) ? lines.value(k + 1) : QString());
        if (const qint64 previous = lastOut.value(track, -1); record < previous)
            faults.append(
                {recordOrderArea,
                 u"event %1 records from %2 on %3, before the event above it on that track ends at %4"_s.arg(
                     event.captured(1), event.captured(5), track.trimmed(),
                     panelTimecodeLabel(cut.startFrame + previous, rate))});
        lastOut.insert(track, std::max(lastOut.value(track, -1), recordOut));
        const double t = (double(record) + 0.5) / fps;
        MediumClock clock{medium->rate.timebase, medium->rate.ntsc, medium->rate.dropFrame};
        const double origin = double(medium->timecode) * medium->rate.frameSeconds();
        double speed = 1;
        bool rounded = false; // a motion line's speed, which is no speed of the cut's clips
        if (const auto motion = motionLine.match(lines.value(k + 1).trimmed()); motion.hasMatch()) {
            const double named = motion.captured(1).toDouble() / fps;
            speed = nominalSpeed(cut, named);
            rounded = speed != 0 && speed == named;
            // The field's list readers take a motion line's timecode in colons only.
            static const QRegularExpression colons(u"^\\d\\d:\\d\\d:\\d\\d:\\d\\d$"_s);
            if (!colons.match(motion.captured(2)).hasMatch())
                faults.append(
                    {motionLineArea, u"event %1's motion line names its source %2, which a list reader "
                                     u"refuses"_s.arg(event.captured(1), motion.captured(2))});
        }
        const double in =
            edlSecondsIntoMedium(event.captured(3), fps, &clock, rate.dropFrame, origin) + 0.5 * speed / fps;
        // "B" is channel 1 with the picture.
        const bool picture = event.captured(2).endsWith(u'V') || event.captured(2) == u"B"_s;
        const QSet<int> channels = edlChannels(lines, k, event.captured(2));
        // A list names whole frames of the source: a retimed event's may start half a frame from it.
        const double tolerance = (speed == 1 ? 0.6 : 1.1) / fps;
        const bool still = medium->kind == PanelMedium::Kind::still;
        // Its first frame and its last, each at its middle.
        const double last = (double(recordOut) - 0.5) / fps;
        const double lastIn = in + (last - t) * speed;
        // A motion line names its speed to a tenth of the list's frame a second, which may carry the
        // source as far ahead or behind as that tenth over the event (a camera conformed from 23.976
        // into 25 runs at 26.07 frames a second, which the line names 026.1).
        const double drift = rounded ? (last - t) * 0.05 / fps : 0;
        const auto plays_ = [&](const QList<PlayedStretch> &truth, int channel) {
            const double held = medium->rate.frameSeconds();
            return editorPlays(truth, medium->name, channel, t, in, speed, still ? 1e9 : tolerance, held) &&
                   editorPlays(truth, medium->name, channel, last, lastIn, speed,
                               still ? 1e9 : tolerance + drift, held);
        };
        const bool shown = !picture || plays_(cut.shown, -1);
        bool sounded = channels.isEmpty();
        for (const int channel : channels)
            sounded = sounded || plays_(plays.heard, medium->channels > 2 ? channel : 0);
        if (!shown || !sounded)
            faults.append({areaOf(cut, {medium->name, t, double(recordOut) / fps, in, speed}),
                           u"event %1 (%2): %3 %4 s in, ×%5 at %6 of the cut, which the editor does not play "
                           u"there"_s.arg(event.captured(1), lines[k].simplified(), medium->name)
                               .arg(in, 0, 'f', 4)
                               .arg(speed)
                               .arg(sequenceLabel(cut, t))});
    }
    if (events == 0)
        faults.append({{}, u"no events"_s});
    return faults;
}
// The drawn shapes CI walks: seeds whose cuts pass, a few seconds each, that between them hold every
// rate of a sequence, starts across midnight and an hour, cameras at other rates, interlaced,
// conformed and on their own clocks, recorders of 1 to 8 channels, a multicam of a whole block and
// one of a few uses, stills, dissolves with crossfades, replays at 25, 50 and 75 %, cuts with their
// sound at 150, 200 and 400 %, freeze frames, split edits of the lavaliers and of the phones' own
// sound, gaps (under a beat between two clips, and between two uses of a multicam), phones with and
// without a time of their own, a clip switched off, channels switched
// off beside a lavalier, markers, titles, captions, the sting and a stereo music bed, in FCPXML 1.8
// and 1.10 to 1.13 and both XMEML versions. Seed 37's 29.97 camera in a story at 25 starts where
// the story's nearest frame shows the camera's frame before the editor's. 138, 28, 34 and 104 hold
// the pairs of ciFeaturePairs() the others do not (a multicam, a replay and a compound at drop
// frame, a tenth minute of it, a camera retimed at a foreign rate; drawn whole, a replay run
// backwards and a camera at a whole 30 drop frame), and 87 drawn whole a multicam showing a camera
// on a clock of its own. The classes of fault other seeds find are fixed or open elsewhere, not
// walked here.
QList<quint32> ciSeeds()
{
    return {81, 16, 174, 80, 161, 85, 117, 139, 219, 2, 206, 160, 54, 17, 37, 138, 28, 34, 104, 87};
}

// A pair of features the CI seeds hold between them, told from the cut a seed draws and the FCPXML
// written of it; `whole`: of the shape drawn with the shapes whose faults are open, which CI walks
// once they are fixed.
struct FeaturePair
{
    QString name;
    bool whole = false;
    std::function<bool(const PanelCut &)> holds;
};

bool retimedShot(const PanelClip &clip)
{
    return clip.kind == PanelClip::Kind::shot && clip.speed != 1 && clip.speed != 0;
}

// Whether the cut's record timecode passes a whole `step` of minutes of its sequence's clock (10:
// a tenth minute, 60: an hour), the day wrapped.
bool passesMark(const PanelCut &cut, int step)
{
    const PanelRate &rate = cut.shape.sequence;
    const qint64 day = panelTimecodeFrames(u"24:00:00:00"_s, rate);
    for (int minute = 0; minute < 24 * 60; minute += step) {
        const qint64 mark = panelTimecodeFrames(
            u"%1:%2:00:00"_s.arg(minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0')), rate);
        for (const qint64 at : {mark, mark + day})
            if (cut.startFrame < at && at < cut.startFrame + cut.frames)
                return true;
    }
    return false;
}

const QList<FeaturePair> &ciFeaturePairs()
{
    const auto any = [](const PanelCut &cut, auto &&what) { return std::ranges::any_of(cut.clips, what); };
    static const QList<FeaturePair> pairs{
        {u"multicam at a drop-frame rate"_s, false,
         [=](const PanelCut &cut) {
             return cut.shape.sequence.dropFrame &&
                    any(cut, [](const PanelClip &c) { return c.kind == PanelClip::Kind::multicam; });
         }},
        {u"a replay and a compound at a drop-frame rate"_s, false,
         [=](const PanelCut &cut) {
             return cut.shape.sequence.dropFrame && cut.fcpxml.contains("<ref-clip ") &&
                    any(cut, retimedShot);
         }},
        {u"a tenth minute of drop frame"_s, false,
         [](const PanelCut &cut) { return cut.shape.sequence.dropFrame && passesMark(cut, 10); }},
        {u"a retimed camera at a foreign rate"_s, false,
         [=](const PanelCut &cut) {
             return any(cut, [&](const PanelClip &c) {
                 return retimedShot(c) && cut.media[c.medium].rate != cut.shape.sequence;
             });
         }},
        {u"a cut across an hour"_s, false, [](const PanelCut &cut) { return passesMark(cut, 60); }},
        {u"an audition"_s, false, [](const PanelCut &cut) { return cut.fcpxml.contains("<audition "); }},
        {u"a multicam and a compound"_s, false,
         [=](const PanelCut &cut) {
             return cut.fcpxml.contains("<ref-clip ") &&
                    any(cut, [](const PanelClip &c) { return c.kind == PanelClip::Kind::multicam; });
         }},
        {u"a replay run backwards"_s, true,
         [=](const PanelCut &cut) {
             return any(cut, [](const PanelClip &c) { return retimedShot(c) && c.speed < 0; });
         }},
        {u"a camera at 48, 100 or 120"_s, true,
         [](const PanelCut &cut) {
             return std::ranges::any_of(cut.media, [](const PanelMedium &m) {
                 return m.kind == PanelMedium::Kind::camera && !m.rate.ntsc &&
                        (m.rate.timebase == 48 || m.rate.timebase >= 100);
             });
         }},
        {u"a camera at a whole 30 drop frame"_s, true,
         [](const PanelCut &cut) {
             return std::ranges::any_of(cut.media, [](const PanelMedium &m) {
                 return m.kind == PanelMedium::Kind::camera && m.rate == PanelRate{30, false, true};
             });
         }},
        {u"a 7.1 bed"_s, true,
         [](const PanelCut &cut) {
             return std::ranges::any_of(
                        cut.media, [](const PanelMedium &m) { return m.channels == 8 && !m.hasVideo(); }) &&
                    std::ranges::any_of(cut.clips,
                                        [](const PanelClip &c) { return c.kind == PanelClip::Kind::sting; });
         }},
        {u"a multicam whose angle is an audition"_s, true,
         [](const PanelCut &cut) {
             return QString::fromUtf8(cut.fcpxml)
                 .contains(QRegularExpression(u"<mc-angle [^>]*>\\s*(<gap [^>]*>\\s*)?<audition "_s));
         }},
        {u"a multicam showing an angle on a clock of its own"_s, true,
         [](const PanelCut &cut) {
             return std::ranges::any_of(cut.clips, [&](const PanelClip &c) {
                 return c.kind == PanelClip::Kind::multicam && cut.media[c.medium].clockOffset != 0;
             });
         }},
        {u"a multicam angle at another rate"_s, true,
         [](const PanelCut &cut) {
             return std::ranges::any_of(cut.clips, [&](const PanelClip &c) {
                 return c.kind == PanelClip::Kind::multicam && std::ranges::any_of(c.angles, [&](int m) {
                            return cut.media[m].hasVideo() && cut.media[m].rate != cut.shape.sequence;
                        });
             });
         }},
        {u"a recorder of mono files in a sync clip and a multicam"_s, true,
         [](const PanelCut &cut) {
             return cut.fcpxml.contains("<sync-clip ") &&
                    std::ranges::any_of(cut.clips, [&](const PanelClip &c) {
                        return c.kind == PanelClip::Kind::multicam &&
                               cut.media[c.soundMedium].monoChannel > 1;
                    });
         }},
        {u"a 7.1 bed inside a sync clip"_s, true,
         [](const PanelCut &cut) {
             static const QRegularExpression bed(u"<sync-clip (?:(?!</sync-clip>).)*name=\"Sting 7\\.1\""_s,
                                                 QRegularExpression::DotMatchesEverythingOption);
             return QString::fromUtf8(cut.fcpxml).contains(bed);
         }},
        {u"a camera conformed frame for frame"_s, true,
         [](const PanelCut &cut) {
             return std::ranges::any_of(cut.clips, [&](const PanelClip &c) {
                 return c.kind == PanelClip::Kind::shot && cut.media[c.medium].frameForFrame;
             });
         }},
        {u"a recorder at 44.1 kHz"_s, true,
         [](const PanelCut &cut) {
             return std::ranges::any_of(cut.media, [](const PanelMedium &m) {
                 return m.kind == PanelMedium::Kind::recorder && m.sampleRate == 44100;
             });
         }},
    };
    return pairs;
}
} // namespace

class PanelCutDevCloudTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    // The cut's dialect where the editor saved it, its media's names beside it (not their bytes).
    QString writtenCut(const PanelCut &cut, bool finalCut, const QString &tag)
    {
        const QString folder = media_.filePath(QString::number(qHash(tag)));
        QDir().mkpath(folder);
        const QString path = folder + (finalCut ? u"/Панель.fcpxml"_s : u"/Панель.xml"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(finalCut ? cut.fcpxml : cut.xmeml);
        file.close();
        // Where TAVLIN_PANEL_CUTS names a folder, the cuts (and the stories saved of them) are left there
        // to be read by hand.
        if (const QString kept = qEnvironmentVariable("TAVLIN_PANEL_CUTS"); !kept.isEmpty()) {
            QDir().mkpath(kept);
            QFile::remove(kept + u'/' + tag + QFileInfo(path).fileName().mid(6));
            QFile::copy(path, kept + u'/' + tag + QFileInfo(path).fileName().mid(6));
        }
        return path;
    }

    struct Reading
    {
        std::optional<SanitizedTimeline> sanitized;
        std::optional<TimelinePreviewResponse> preview;
        QString problem;
        QString mediumOf(const std::optional<QString> &identity) const
        {
            return identity ? mediumNameOfLocator(sanitized->locatorByAssetID.value(*identity)) : QString();
        }
    };
    Reading read(const PanelCut &cut, bool finalCut, const QString &tag)
    {
        Reading reading;
        const QString path = writtenCut(cut, finalCut, tag);
        auto sanitized = defaultTimelineSanitizer().sanitize(path);
        if (!sanitized) {
            reading.problem = u"the sanitizer refuses it"_s;
            return reading;
        }
        reading.sanitized = std::move(*sanitized);
        reading.preview = previewTimeline(*cloud_, token_, reading.sanitized->xml, &reading.problem);
        return reading;
    }

    // What a preview sounds and shows, as the table states it.
    static QList<PlayedStretch> previewStretches(const Reading &reading, const QString &trackType)
    {
        const TimelinePreviewResponse &preview = *reading.preview;
        const double fps = preview.fps.value_or(double(preview.timebase));
        QList<PlayedStretch> stretches;
        for (const TimelinePreviewClip &clip : preview.clips) {
            if (clip.trackType != trackType || !clip.sourceFile)
                continue;
            const auto file =
                std::ranges::find(preview.sourceFiles, *clip.sourceFile, &TimelinePreviewSourceFile::fileID);
            const qint64 channels = file != preview.sourceFiles.end() ? file->audioChannelCount : 0;
            stretches.append({reading.mediumOf(clip.sourceFile), clip.startFrames / fps, clip.endFrames / fps,
                              clip.inFrames / fps, clipSpeed(clip),
                              trackType == u"audio"_s ? soundedChannel(clip.sourceTrackIndex, channels) : 0});
        }
        return stretches;
    }

    // The own timecode each clip of a preview names at its in point, against the medium's own.
    static QStringList timecodeFaults(const PanelCut &cut, const Reading &reading, const EditorPlays &plays)
    {
        QStringList faults;
        const TimelinePreviewResponse &preview = *reading.preview;
        const double fps = preview.fps.value_or(double(preview.timebase));
        for (const TimelinePreviewSourceFile &source : preview.sourceFiles) {
            const PanelMedium *medium =
                cut.medium(mediumNameOfLocator(reading.sanitized->locatorByAssetID.value(source.fileID)));
            if (!medium || !medium->hasTimecode)
                continue;
            const QString label = panelTimecodeLabel(medium->timecode, medium->rate);
            if (source.sourceTimecode.value_or(QString()).replace(u';', u':') !=
                    QString(label).replace(u';', u':') ||
                source.sourceTimecodeFrame != medium->timecode)
                faults.append(u"%1 starts at %2 (%3) at %4%5; read %6 (%7)"_s.arg(medium->name, label)
                                  .arg(medium->timecode)
                                  .arg(medium->rate.fps(), 0, 'f', 3)
                                  .arg(medium->rate.dropFrame ? u" drop frame"_s : QString())
                                  .arg(source.sourceTimecode.value_or(u"none"_s))
                                  .arg(source.sourceTimecodeFrame.value_or(-1)));
        }
        for (const TimelinePreviewClip &clip : preview.clips) {
            const PanelMedium *medium = cut.medium(reading.mediumOf(clip.sourceFile));
            if (!medium || !medium->hasTimecode || !clip.sourceTimecodeFrame)
                continue;
            // The medium's own frame there as the truth has it: a clip of a medium at another rate may
            // start between two frames of the sequence, which a reading's in point in the sequence's
            // frames rounds.
            qint64 expected = medium->timecode + std::llround(clip.inFrames / fps * medium->rate.fps());
            const double at = clip.startFrames / fps;
            const bool picture = clip.trackType == u"video"_s;
            for (const auto *truth :
                 {picture ? &cut.shown : &plays.heard,
                  picture ? &cut.shownAtEdits
                          : &(&plays == &cut.fcpxmlPlays ? cut.fcpxmlHeardAtEdits : cut.xmemlHeardAtEdits)})
                for (const PlayedStretch &s : *truth)
                    if (s.medium == medium->name && std::abs(s.at - at) < 0.01 / fps &&
                        std::abs(firstShownAt(cut, s) - clip.inFrames / fps) < 0.6 / fps)
                        expected = medium->timecode + std::llround(firstShownAt(cut, s) * medium->rate.fps());
            if (*clip.sourceTimecodeFrame != expected ||
                std::abs(clip.sourceTimecodeFPS.value_or(0) - medium->rate.fps()) > 0.01 ||
                clip.sourceTimecodeDropFrame.value_or(false) != medium->rate.dropFrame)
                faults.append(
                    u"the %1 clip of %2 at %3 starts on its own %4 at %5; read %6 at %7%8"_s
                        .arg(clip.trackType, medium->name, sequenceLabel(cut, clip.startFrames / fps))
                        .arg(panelTimecodeLabel(expected, medium->rate))
                        .arg(medium->rate.fps(), 0, 'f', 3)
                        .arg(panelTimecodeLabel(
                            *clip.sourceTimecodeFrame,
                            PanelRate{int(std::lround(clip.sourceTimecodeFPS.value_or(25))),
                                      clip.sourceTimecodeFPS.value_or(25) !=
                                          std::round(clip.sourceTimecodeFPS.value_or(25)),
                                      clip.sourceTimecodeDropFrame.value_or(false)}))
                        .arg(clip.sourceTimecodeFPS.value_or(0), 0, 'f', 3)
                        .arg(clip.sourceTimecodeDropFrame.value_or(false) ? u" drop frame"_s : QString()));
        }
        return faults;
    }

    // The client's mix plan of a preview, with the levels its own reading sets, against the truth:
    // every planned clip plays a stretch the editor sounds, at its level a quarter, half and three
    // quarters of the way in.
    static Faults planFaults(const PanelCut &cut, const Reading &reading, const EditorPlays &plays)
    {
        Faults faults;
        auto plan = audioMixdownClips(*reading.preview);
        if (!plan)
            return {{{}, u"the client plans no mix of it"_s}};
        const auto planned = withClipLevels(std::move(*plan), timelineLevels(reading.sanitized->xml));
        const double frame = cut.frameSeconds();
        const auto channelOf = [&](const TimelineAudioMixdownClip &clip) {
            const auto file = std::ranges::find(reading.preview->sourceFiles, clip.assetID.rawValue,
                                                &TimelinePreviewSourceFile::fileID);
            return soundedChannel(clip.sourceChannel,
                                  file != reading.preview->sourceFiles.end() ? file->audioChannelCount : 0);
        };
        for (const TimelineAudioMixdownClip &clip : planned) {
            const QString medium = reading.mediumOf(clip.assetID.rawValue);
            const double at = clip.startMilliseconds / 1000.0, length = clip.durationMilliseconds / 1000.0;
            const double in = clip.offsetMilliseconds / 1000.0;
            const double taken = clip.sourceDurationMilliseconds.value_or(clip.durationMilliseconds) / 1000.0;
            const auto truth = std::ranges::find_if(plays.heard, [&](const PlayedStretch &e) {
                return e.medium == medium && e.channel == channelOf(clip) && std::abs(e.at - at) <= frame &&
                       std::abs(e.in - in) <= frame && std::abs(e.end - e.at - length) <= frame &&
                       std::abs(e.out() - e.in - taken) <= 1.5 * frame;
            });
            if (truth == plays.heard.end()) {
                faults.append({areaOf(cut, {medium, at, at + length, in}),
                               u"the mix plays %1 ch %2 at %3 from %4 s for %5 s, which the editor does not"_s
                                   .arg(medium)
                                   .arg(channelOf(clip))
                                   .arg(sequenceLabel(cut, at))
                                   .arg(in)
                                   .arg(length)});
                continue;
            }
            for (const double share : {0.25, 0.5, 0.75}) {
                const double t = length * share;
                double decibels = 0;
                const auto &gain = clip.level.gain;
                if (!gain.isEmpty()) {
                    const double ms = t * 1000;
                    decibels = gain.front().decibels;
                    for (qsizetype k = 1; k < gain.size(); ++k)
                        if (ms >= gain[k - 1].atMilliseconds)
                            decibels =
                                ms >= gain[k].atMilliseconds ||
                                        gain[k].atMilliseconds == gain[k - 1].atMilliseconds
                                    ? gain[k].decibels
                                    : gain[k - 1].decibels +
                                          (gain[k].decibels - gain[k - 1].decibels) *
                                              (ms - gain[k - 1].atMilliseconds) /
                                              double(gain[k].atMilliseconds - gain[k - 1].atMilliseconds);
                }
                const double expected = truth->decibelsAt(at + t);
                if (std::abs(decibels - expected) > 0.25)
                    faults.append({{},
                                   u"the mix plays %1 ch %2 at %3 at %4 dB; the editor at %5 dB"_s.arg(medium)
                                       .arg(truth->channel)
                                       .arg(sequenceLabel(cut, at + t))
                                       .arg(decibels, 0, 'f', 2)
                                       .arg(expected, 0, 'f', 2)});
            }
        }
        if (planned.size() != plays.heard.size())
            faults.append({{},
                           u"the mix plans %1 clips; the editor sounds %2 stretches"_s.arg(planned.size())
                               .arg(plays.heard.size())});
        return faults;
    }

    // Every check of a story of `cut` saved for either editor and as an edit list, its project's mix and
    // timeline uploaded and its beats given: the faults of each in `faults`.
    void savedStoryFaults(const PanelCut &cut, bool finalCut, const QString &tag, const QString &path,
                          const SanitizedTimeline &sanitizedTimeline, const QString &storyId,
                          const QJsonArray &beats, Faults &faults)
    {
        const EditorPlays &plays = finalCut ? cut.fcpxmlPlays : cut.xmemlPlays;
        const SanitizedTimeline *sanitized = &sanitizedTimeline;
        // The media where the user keeps them, each found by the client by its name.
        const QString mediaFolder = QFileInfo(path).absolutePath() + u"/Media"_s;
        if (!QDir().mkpath(mediaFolder)) {
            faults.append({{}, u"the road: no media folder "_s + mediaFolder});
            return;
        }
        QHash<QString, QString> relinked;
        for (auto locator = sanitized->locatorByAssetID.cbegin();
             locator != sanitized->locatorByAssetID.cend(); ++locator) {
            const QString local = mediaFolder + u'/' + mediumNameOfLocator(*locator);
            QFile placeholder(local);
            if (!placeholder.open(QIODevice::WriteOnly)) {
                faults.append({{}, u"the road: no placeholder "_s + local});
                return;
            }
            relinked.insert(locator.key(), QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded));
        }
        bool hasSequence = false;
        const QList<ReferencedMedia> media = referencedMedia(path, &hasSequence);
        // The sting is music to the editor in either dialect (its role, or its name and the clips of its
        // surround laid apart): a story of quotes may leave it out from under the voices.
        QSet<QString> music = musicMedia(finalCut ? cut.fcpxml : cut.xmeml);
        for (const PanelMedium &medium : cut.media)
            if (medium.kind == PanelMedium::Kind::sting || medium.kind == PanelMedium::Kind::music)
                music.insert(medium.name);
        const QString rate = QString::number(cut.shape.sequence.fps(), 'f', cut.shape.sequence.ntsc ? 3 : 0);
        const QString query = u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(rate, storyId, xmlId_);
        const QList<StoryPiece> pieces = storyPieces(cut, plays, beats);
        for (const QString &editor : {QString(), u"premiere"_s, u"davinci"_s}) {
            const HttpResult reply = savedNarrative(query, editor);
            const QString name = editor.isEmpty() ? u"Final Cut"_s : editor;
            if (reply.status != 200) {
                faults.append({{},
                               u"%1: the stand-in saves no story timeline (%2): %3"_s.arg(name)
                                   .arg(reply.status)
                                   .arg(QString::fromUtf8(reply.body.left(400)))});
                continue;
            }
            if (const QString kept = qEnvironmentVariable("TAVLIN_PANEL_CUTS"); !kept.isEmpty()) {
                // The story of each upload apart: "seed 7 (fcpxml) → premiere.xml".
                QFile file(kept + u'/' + tag + (finalCut ? u" (fcpxml)"_s : u" (xmeml)"_s) + u" → "_s + name +
                           (editor.isEmpty() ? u".fcpxml"_s : u".xml"_s));
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(reply.body);
            }
            const TimelineDeliveryTarget target = editor.isEmpty()        ? TimelineDeliveryTarget::finalCut
                                                  : editor == u"premiere" ? TimelineDeliveryTarget::premiere
                                                                          : TimelineDeliveryTarget::resolve;
            if (QString fault = narrativeExportFault(reply.body, target, relinked, mediaFolder);
                !fault.isEmpty())
                faults.append({{}, name + u": "_s + fault});
            const auto local = TimelineLocatorRederiver::rehydrateLocators(reply.body, relinked);
            if (!local) {
                faults.append(
                    {{}, name + u": its references are not re-derived (%1)"_s.arg(int(local.error()))});
                continue;
            }
            if (QString fault = exportedTimelineFault(*local, target, mediaFolder, media); !fault.isEmpty())
                faults.append({{}, name + u": "_s + fault});
            if (QString fault = mediumTimecodeFault(reply.body, target, plays.timecodes); !fault.isEmpty())
                faults.append({{}, name + u": "_s + fault});
            // The editor's markers on the clips the story plays, at the frames they mark.
            if (!plays.markers.isEmpty() && target != TimelineDeliveryTarget::resolve) {
                const side_files::SequenceClock clock = sequenceClockOf(cut);
                for (const QString &fault : side_files::storyClipMarkerFaults(
                         *local, plays, clock, side_files::beatFrames(beats, plays, clock)))
                    faults.append({{}, name + u": markers: "_s + fault});
            }
            // The stand-in takes back what it saved; what it plays is read by the test's own reading,
            // which shares no arithmetic with the stand-in's, against the cut at every frame.
            QString problem;
            if (!previewTimeline(*cloud_, token_, reply.body, &problem))
                faults.append({{}, name + u": the saved timeline cannot be read: "_s + problem});
            const StoryReading reading = editor.isEmpty() ? readFcpxmlStory(*local) : readXmemlStory(*local);
            for (StoryFrameFault &fault : storyFrameFaults(
                     cut, plays, reading, [&](qint64 frame) { return sequenceFrameOf(pieces, frame); }, music,
                     name))
                faults.append({std::move(fault.area), std::move(fault.text)});
        }
        const HttpResult edl =
            get(u"/export/markers"_s,
                u"fps=%1&format=edl&story_id=%2&xml_file_id=%3"_s.arg(rate, storyId, xmlId_));
        if (edl.status != 200) {
            faults.append({{},
                           u"edit list: the stand-in saves none (%1): %2"_s.arg(edl.status)
                               .arg(QString::fromUtf8(edl.body.left(400)))});
            return;
        }
        if (const QString kept = qEnvironmentVariable("TAVLIN_PANEL_CUTS"); !kept.isEmpty()) {
            QFile file(kept + u'/' + tag + (finalCut ? u" (fcpxml)"_s : u" (xmeml)"_s) + u" → markers.edl"_s);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(edl.body);
        }
        for (Fault fault : editListFaults(cut, plays, edl.body)) {
            fault.text.prepend(u"edit list: "_s);
            faults.append(fault);
        }
        const PanelRate &sequence = cut.shape.sequence;
        const StoryReading list = readEditList(
            edl.body, {cut.startFrame, sequence.timebase, sequence.ntsc, sequence.dropFrame}, editListClocks(cut));
        for (StoryFrameFault &fault : storyFrameFaults(
                 cut, plays, list, [](qint64 frame) { return std::optional(frame); }, music, u"edit list"_s, true))
            faults.append({std::move(fault.area), std::move(fault.text)});
    }

    // A story over the cut (see theStoryTimelinesPlayTheCut) saved for every editor and as an edit
    // list, and the faults of each; what keeps the road from reaching them is a fault too.
    Faults storyRoadFaults(const PanelCut &cut, bool finalCut, const QString &tag)
    {
        const auto road = [](const QString &what) { return Faults{{{}, u"the road: "_s + what}}; };
        const QString path = writtenCut(cut, finalCut, tag);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        if (!sanitized)
            return road(u"the sanitizer refuses the cut"_s);
        // A tone of the cut's length as its mix, made once for each length (support/SpeechMix.h). A
        // cut hours long (drawn so by hand) takes its minutes to make.
        const QString mix = test::sharedFFmpegMedium({u"-f"_s, u"lavfi"_s, u"-i"_s,
                                                      u"sine=f=440:d=%1"_s.arg(cut.seconds(), 0, 'f', 3),
                                                      u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"32k"_s},
                                                     u"m4a"_s, cut.seconds() > 3600 ? 900000 : 120000);
        if (mix.isEmpty())
            return road(u"no mix made"_s);
        QFile audio(mix);
        if (!audio.open(QIODevice::ReadOnly))
            return road(u"no mix read"_s);
        projectId_ = cloud_->createProject(token_, cut.shape.sequenceName);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, audio.readAll());
        if (fileId_.isEmpty() || !cloud_->waitForProcessing(token_, projectId_, fileId_))
            return road(u"the mix is not processed"_s);
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        if (xmlId_.isEmpty())
            return road(u"the stand-in takes no upload of the cut"_s);
        const QString storyId = story()[u"id"_s].toString();
        if (storyId.isEmpty())
            return road(u"no story generated"_s);
        // The story opens on the cut's last quote, then takes the others in the cut's order.
        QJsonArray beats = beatsOver(cut, 12);
        // A cut too short for a story of a few quotes (one shrunk to a few cuts) walks no story.
        if (beats.size() < 2)
            return {};
        beats.prepend(beats.takeAt(beats.size() - 1));
        if (const QString problem = storyBeatsGiven(storyId, beats); !problem.isEmpty())
            return road(u"the story's beats are not given: "_s + problem);
        Faults faults;
        savedStoryFaults(cut, finalCut, tag, path, *sanitized, storyId, beats, faults);
        return faults;
    }

    // The two dialects of one cut read alike (see bothDialectsReadAlike): what each reads that the
    // other does not.
    static Faults dialectFaults(const PanelCut &cut, const Reading &fcpxml, const Reading &xmeml)
    {
        Faults onlyOne;
        const auto differ = [&](const QString &what, qint64 f, qint64 x) {
            if (f != x)
                onlyOne.append({{}, u"%1: %2 from the FCPXML, %3 from the XMEML"_s.arg(what).arg(f).arg(x)});
        };
        const TimelinePreviewResponse &fromF = *fcpxml.preview, &fromX = *xmeml.preview;
        differ(u"the sequence's first timecode"_s, fromF.sequenceTimecodeFrame.value_or(-1),
               fromX.sequenceTimecodeFrame.value_or(-1));
        differ(u"drop frame"_s, fromF.sequenceTimecodeDropFrame.value_or(false),
               fromX.sequenceTimecodeDropFrame.value_or(false));
        differ(u"the length"_s, fromF.durationFrames, fromX.durationFrames);
        // One line a clip; a stereo or surround medium's channels, laid apart in XMEML, as one. A
        // dissolve's pictures as they meet at its edit point: FCPXML's reading lists them so, XMEML's
        // runs them on under it, and crossfaded sound alike.
        const double fps = cut.shape.sequence.fps();
        const auto lines = [&](const Reading &reading) {
            QList<std::pair<QString, QString>> out; // line, area
            for (TimelinePreviewClip clip : reading.preview->clips) {
                if (!clip.sourceFile)
                    continue;
                const QString medium = reading.mediumOf(clip.sourceFile);
                const PanelMedium *m = cut.medium(medium);
                for (const auto &[from, to] : cut.dissolves) {
                    const qint64 edit = (from + to) / 2;
                    if (from <= clip.startFrames && clip.startFrames < edit) {
                        if (clip.sourceTimecodeFrame && clip.sourceTimecodeFPS)
                            *clip.sourceTimecodeFrame +=
                                std::llround(double(edit - clip.startFrames) / fps * *clip.sourceTimecodeFPS);
                        clip.inFrames += edit - clip.startFrames;
                        clip.startFrames = edit;
                    }
                    if (edit < clip.endFrames && clip.endFrames <= to)
                        clip.endFrames = edit;
                }
                const bool oneChannel =
                    clip.trackType == u"audio"_s && m && m->kind == PanelMedium::Kind::recorder;
                const QString line =
                    u"%1 %2 %3..%4 from %5%6 own %7 at %8%9 ×%10 %11"_s.arg(clip.trackType, medium)
                        .arg(clip.startFrames)
                        .arg(clip.endFrames)
                        .arg(clip.inFrames)
                        // A medium of one channel sounds it whatever index a reading gives it.
                        .arg(oneChannel ? u" ch %1"_s.arg(soundedChannel(clip.sourceTrackIndex, m->channels))
                                        : QString())
                        // A medium without a timecode of its own (a photo, a music file) has none to
                        // compare: FCPXML's asset start says 0 where XMEML's file says nothing.
                        .arg(clip.sourceTimecodeFrame && m && m->hasTimecode
                                 ? QString::number(*clip.sourceTimecodeFrame)
                                 : u"-"_s)
                        .arg(m && m->hasTimecode ? clip.sourceTimecodeFPS.value_or(0) : 0, 0, 'f', 3)
                        .arg(m && m->hasTimecode && clip.sourceTimecodeDropFrame.value_or(false) ? u" DF"_s
                                                                                                 : QString())
                        .arg(clip.speed.value_or(1))
                        .arg(clip.angle.value_or(u"(no angle)"_s));
                const QString area = areaOf(cut, {medium, clip.startFrames / fps, clip.endFrames / fps});
                if (std::ranges::find(out, line, &std::pair<QString, QString>::first) == out.end())
                    out.append({line, area});
            }
            std::ranges::sort(out);
            return out;
        };
        const auto fromFinalCut = lines(fcpxml), fromXmeml = lines(xmeml);
        const auto in = [](const QList<std::pair<QString, QString>> &list, const QString &line) {
            return std::ranges::find(list, line, &std::pair<QString, QString>::first) != list.end();
        };
        for (const auto &[line, area] : fromFinalCut)
            if (!in(fromXmeml, line))
                onlyOne.append({area, u"FCPXML only: "_s + line});
        for (const auto &[line, area] : fromXmeml)
            if (!in(fromFinalCut, line))
                onlyOne.append({area, u"XMEML only: "_s + line});
        return onlyOne;
    }

    // Every reading and export of a cut against its truth, as the checks below walk them one by
    // one, failing nothing: the faults each finds, each named by its check ("story, XMEML: …").
    Faults roadFaults(const PanelCut &cut, const QString &tag)
    {
        Faults all;
        const auto add = [&](const QString &check, Faults faults) {
            for (Fault &fault : faults) {
                fault.text = check + u": "_s + fault.text;
                all.append(fault);
            }
        };
        const auto one = [](const QString &text) { return Faults{{{}, text}}; };
        if (QString lint;
            haveSharedFixtures() && !validAgainstDtd(cut.fcpxml, panelFcpxmlVersion(cut.shape), lint))
            add(u"form, FCPXML"_s, one(lint.left(300)));
        {
            QXmlStreamReader xml(cut.xmeml);
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                add(u"form, XMEML"_s, one(xml.errorString()));
        }
        std::optional<Reading> readings[2];
        for (const bool finalCut : {true, false}) {
            const QString dialect = finalCut ? u"FCPXML"_s : u"XMEML"_s;
            const QByteArray &original = finalCut ? cut.fcpxml : cut.xmeml;
            const EditorPlays &plays = finalCut ? cut.fcpxmlPlays : cut.xmemlPlays;
            Reading reading = read(cut, finalCut, tag);
            if (!reading.sanitized) {
                add(u"cleaning, "_s + dialect, one(reading.problem));
                continue;
            }
            // The cleaning, as theClientCleansAndDrawsEachCut checks it.
            Faults cleaning;
            const QString cleaned = QUrl::fromPercentEncoding(reading.sanitized->xml);
            for (const PanelMedium &medium : cut.media) {
                const QString folder =
                    medium.path.left(std::max(medium.path.lastIndexOf(u'/'), medium.path.lastIndexOf(u'\\')));
                for (const QString &form : {folder, QString(folder).replace(u'\\', u'/')})
                    if (cleaned.contains(form, Qt::CaseInsensitive))
                        cleaning.append({{}, u"it keeps the folder "_s + form});
            }
            for (const char *markup :
                 {"<mc-clip", "<mc-source", "<multiclip", "<transition", "<transitionitem", "<timeMap",
                  "<title ", "<caption ", "<video ", "<conform-rate", "<generatoritem", "<stillframe",
                  "<audio-channel-source", "<keyframe", "enabled=\"0\""})
                if (reading.sanitized->xml.count(markup) != original.count(markup))
                    cleaning.append({{},
                                     u"it keeps %1 of %2 %3"_s.arg(reading.sanitized->xml.count(markup))
                                         .arg(original.count(markup))
                                         .arg(QString::fromLatin1(markup))});
            QSet<QString> named;
            for (const QString &locator : reading.sanitized->locatorByAssetID)
                named.insert(mediumNameOfLocator(locator));
            for (const PanelMedium &medium : cut.media)
                if (!named.contains(medium.name))
                    cleaning.append({{}, u"it names no "_s + medium.name});
            const auto rederived = TimelineLocatorRederiver::rehydrateLocators(
                reading.sanitized->xml, reading.sanitized->locatorByAssetID);
            if (!rederived || mediaReferences(*rederived) != mediaReferences(original))
                cleaning.append({{}, u"its references are not given back as they were"_s});
            if (const qsizetype unmixable = unmixableSounds(original).size(); unmixable > 0)
                cleaning.append({{}, u"%1 sounds the client cannot mix"_s.arg(unmixable)});
            add(u"cleaning, "_s + dialect, cleaning);

            // The files stage's reading of its start.
            Faults overview;
            const auto start = MaterialsLocalXMLOverviewParser::parseSequenceStart(original);
            if (!start)
                overview.append({{}, u"it cannot read the sequence's start"_s});
            else if (start->timebase != cut.shape.sequence.timebase ||
                     start->ntsc != cut.shape.sequence.ntsc ||
                     start->sequenceTimecodeFrame != std::optional<qint64>(cut.startFrame) ||
                     start->sequenceTimecodeDropFrame.value_or(false) != cut.shape.sequence.dropFrame)
                overview.append(
                    {{},
                     u"it reads the sequence at %1%2 from %3%4; the editor's is %5"_s.arg(start->timebase)
                         .arg(start->ntsc ? u" NTSC"_s : QString())
                         .arg(start->sequenceTimecodeFrame.value_or(-1))
                         .arg(start->sequenceTimecodeDropFrame.value_or(false) ? u" DF"_s : QString())
                         .arg(panelShapeSummary(cut.shape).section(u';', 0, 0))});
            add(u"overview, "_s + dialect, overview);

            // The stand-in's preview and the client's mix plan of it.
            if (!reading.preview) {
                add(u"preview, "_s + dialect, one(reading.problem));
                continue;
            }
            const TimelinePreviewResponse &preview = *reading.preview;
            Faults header;
            if (preview.dialect != (finalCut ? u"fcpxml"_s : u"xmeml"_s) ||
                preview.sequenceName != std::optional<QString>(cut.shape.sequenceName) ||
                preview.timebase != qint64(cut.shape.sequence.timebase) ||
                preview.ntsc != cut.shape.sequence.ntsc)
                header.append(
                    {{},
                     u"it reads another sequence (%1 at %2)"_s.arg(preview.sequenceName.value_or(QString()))
                         .arg(preview.timebase)});
            if (preview.durationFrames != cut.frames)
                header.append(
                    {{},
                     u"it reads %1 frames; the cut has %2"_s.arg(preview.durationFrames).arg(cut.frames)});
            if (preview.sequenceTimecodeFrame != std::optional<qint64>(cut.startFrame) ||
                preview.sequenceTimecodeDropFrame.value_or(false) != cut.shape.sequence.dropFrame)
                header.append(
                    {{},
                     u"it reads the start %1%2; the cut's is %3 (%4)"_s
                         .arg(preview.sequenceTimecodeFrame.value_or(-1))
                         .arg(preview.sequenceTimecodeDropFrame.value_or(false) ? u" DF"_s : QString())
                         .arg(cut.startFrame)
                         .arg(cut.shape.start)});
            add(u"preview, "_s + dialect, header);
            add(u"sound, "_s + dialect,
                stretchFaults(cut, previewStretches(reading, u"audio"_s), plays.heard, u"sound"_s, true,
                              finalCut ? cut.fcpxmlHeardAtEdits : cut.xmemlHeardAtEdits));
            add(u"pictures, "_s + dialect, stretchFaults(cut, previewStretches(reading, u"video"_s),
                                                         cut.shown, u"picture"_s, false, cut.shownAtEdits));
            add(u"own timecodes, "_s + dialect, asFaults(timecodeFaults(cut, reading, plays)));
            add(u"mix plan, "_s + dialect, planFaults(cut, reading, plays));
            // A story of it saved for every editor and as an edit list.
            add(u"story, "_s + dialect, storyRoadFaults(cut, finalCut, tag));
            readings[finalCut ? 0 : 1] = std::move(reading);
        }
        if (readings[0] && readings[1])
            add(u"the two dialects"_s, dialectFaults(cut, *readings[0], *readings[1]));
        return all;
    }

    // The class a fault belongs to: its check and its area, or its check and its first words with
    // the numbers and names of the cut's media left out, so that one fault of many seeds is one
    // class.
    static QString faultClass(const PanelCut &cut, const Fault &fault)
    {
        const QString check = fault.text.section(u": "_s, 0, 0);
        if (!fault.area.isEmpty())
            return check + u" ["_s + fault.area + u']';
        QString words = fault.text.section(u": "_s, 1);
        static const QHash<PanelMedium::Kind, QString> kinds{
            {PanelMedium::Kind::camera, u"<camera>"_s}, {PanelMedium::Kind::phone, u"<phone>"_s},
            {PanelMedium::Kind::still, u"<still>"_s},   {PanelMedium::Kind::recorder, u"<recorder>"_s},
            {PanelMedium::Kind::sting, u"<sting>"_s},   {PanelMedium::Kind::music, u"<music>"_s}};
        for (const PanelMedium &medium : cut.media)
            words.replace(medium.name, kinds.value(medium.kind));
        static const QRegularExpression numbers(u"[-0-9:;.,×]+"_s),
            editors(u"^(Final Cut|premiere|davinci): "_s);
        words.replace(editors, u"<editor>: "_s).replace(numbers, u"#"_s);
        // Its first words to the kind of medium it names: a picture left out is not a sound left out.
        return check + u": "_s + words.section(u' ', 0, 7);
    }

    static QSet<QString> faultClasses(const PanelCut &cut, const Faults &faults)
    {
        QSet<QString> classes;
        for (const Fault &fault : faults)
            classes.insert(faultClass(cut, fault));
        return classes;
    }

    // The smallest shape whose cut still fails as `shape`'s does (a class of its faults among the
    // smaller one's): blocks and cuts taken away and features switched off one at a time, each kept
    // where the cut still fails, until none can be, or `budget` roads have been walked.
    PanelShape shrunk(PanelShape shape, const QSet<QString> &classes, int budget, Faults &faults)
    {
        using Step = std::function<bool(PanelShape &)>;
        const QList<Step> steps{
            [](PanelShape &s) { return std::exchange(s.blocks, 1) != 1; },
            [](PanelShape &s) {
                return s.cutsPerBlock > 4 && (s.cutsPerBlock = std::max(4, s.cutsPerBlock / 2), true);
            },
            [](PanelShape &s) { return s.cutsPerBlock > 4 && (--s.cutsPerBlock, true); },
            [](PanelShape &s) { return std::exchange(s.multicamUses, 0) != 0; },
            [](PanelShape &s) { return std::exchange(s.dissolvesPerBlock, 0) != 0; },
            [](PanelShape &s) { return std::exchange(s.soundCrossfades, false); },
            [](PanelShape &s) { return std::exchange(s.stillsPerBlock, 0) != 0; },
            [](PanelShape &s) { return std::exchange(s.speedChanges, false); },
            [](PanelShape &s) {
                return (std::exchange(s.replaySpeed, 0.5) != 0.5) | (std::exchange(s.retimedSpeed, 2) != 2);
            },
            [](PanelShape &s) { return std::exchange(s.freezeFrames, false); },
            [](PanelShape &s) { return std::exchange(s.speedRamps, false); },
            [](PanelShape &s) { return std::exchange(s.rampSpeed, 0.4) != 0.4; },
            [](PanelShape &s) { return std::exchange(s.splitEdits, 0) != 0; },
            [](PanelShape &s) { return std::exchange(s.splitCutaways, false); },
            [](PanelShape &s) { return std::exchange(s.gapsPerBlock, 0) != 0; },
            [](PanelShape &s) { return std::exchange(s.markers, false); },
            [](PanelShape &s) { return std::exchange(s.music, false); },
            [](PanelShape &s) { return std::exchange(s.channelsOff, false); },
            [](PanelShape &s) { return std::exchange(s.recorderMonoFiles, false); },
            [](PanelShape &s) { return std::exchange(s.syncClips, false); },
            [](PanelShape &s) { return std::exchange(s.frameConform, false); },
            [](PanelShape &s) { return std::exchange(s.multicamAuditions, false); },
            [](PanelShape &s) { return std::exchange(s.multicamEveryCamera, false); },
            [](PanelShape &s) { return std::exchange(s.auditions, false); },
            [](PanelShape &s) { return std::exchange(s.compounds, false); },
            [](PanelShape &s) { return std::exchange(s.phoneCutaways, false); },
            [](PanelShape &s) { return std::exchange(s.switchedOff, false); },
            [](PanelShape &s) { return std::exchange(s.titles, false); },
            [](PanelShape &s) { return std::exchange(s.captions, false); },
            [](PanelShape &s) { return std::exchange(s.sting, false); },
            [](PanelShape &s) {
                if (s.cameras.size() < 2)
                    return false;
                for (auto *list : {&s.camerasJamSynced, &s.camerasConformed, &s.camerasInterlaced})
                    if (list->size() == s.cameras.size())
                        list->removeLast();
                s.cameras.removeLast();
                return true;
            },
            [](PanelShape &s) { return std::exchange(s.recorderChannels, 1) != 1; },
            [](PanelShape &s) {
                return s.recorderSampleRate == 44100 && (s.recorderSampleRate = 48000, true);
            },
            [](PanelShape &s) { return std::exchange(s.longestCut, s.shortestCut) != s.shortestCut; },
        };
        for (bool smaller = true; smaller && budget > 0;) {
            smaller = false;
            for (const Step &step : steps) {
                PanelShape candidate = shape;
                if (!step(candidate) || budget-- <= 0)
                    continue;
                const PanelCut cut = panelCut(candidate);
                const Faults found = roadFaults(cut, u"shrink %1"_s.arg(candidate.seed));
                if (faultClasses(cut, found).intersects(classes)) {
                    shape = candidate;
                    faults = found;
                    smaller = true;
                    break;
                }
            }
        }
        return shape;
    }

    // Every fault found fails the check but those of an area being fixed now, where the cut shows
    // one: those are expected to fail it, and pass it once fixed.
    static void verifyFaults(const Faults &faults, const QString &what)
    {
        const QStringList expected = expectedFaults(what);
        // Where TAVLIN_PANEL_AREAS is set, every area a check finds faults of is said with its first fault,
        // to keep the table below true by hand.
        if (qEnvironmentVariableIsSet("TAVLIN_PANEL_AREAS")) {
            QMap<QString, QString> first;
            for (const Fault &fault : faults)
                if (!fault.area.isEmpty() && !first.contains(fault.area))
                    first.insert(fault.area, fault.text);
            for (auto area = first.cbegin(); area != first.cend(); ++area)
                qInfo().noquote() << u"area %1 of %2/%3: %4"_s.arg(
                    area.key(), what, QString::fromLatin1(QTest::currentDataTag()), area.value());
        }
        for (const QString &area : expected) {
            QStringList of;
            for (const Fault &fault : faults)
                if (fault.area == area)
                    of.append(fault.text);
            QEXPECT_FAIL("", qPrintable(knownFaults().value(area)), Continue);
            QVERIFY2(of.isEmpty(), qPrintable(what + u": "_s + joined(of)));
        }
        QStringList others;
        for (const Fault &fault : faults)
            if (!expected.contains(fault.area))
                others.append(fault.text);
        QVERIFY2(others.isEmpty(), qPrintable(what + u": "_s + joined(others, 20)));
    }
    static Faults asFaults(const QStringList &texts)
    {
        Faults faults;
        for (const QString &text : texts)
            faults.append({{}, text});
        return faults;
    }

private slots:
    void initTestCase() { startCloud(); }

    void eachFormIsOneItsEditorWrites_data() { cutRows(true); }

    // Each cut is a timeline its editors would write: the FCPXML valid against the definition of
    // its version, the XMEML well formed, and both reading the same media the truth names, with the
    // media's own lengths, channels and rates.
    void eachFormIsOneItsEditorWrites()
    {
        QFETCH(int, row);
        const PanelCut &cut = cutOf(row);
        QVERIFY(!cut.clips.isEmpty());
        QVERIFY(cut.frames > 0);
        const QString version = cut.shape.fcpxmlAssetSrc ? u"1.8"_s : u"1.11"_s;
        QString lint;
        if (haveSharedFixtures())
            QVERIFY2(validAgainstDtd(cut.fcpxml, version, lint), qPrintable(lint));
        QXmlStreamReader xml(cut.xmeml);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        for (const bool finalCut : {true, false}) {
            const QString path = writtenCut(cut, finalCut, QString::fromLatin1(QTest::currentDataTag()));
            bool hasSequence = false;
            const QList<ReferencedMedia> media = referencedMedia(path, &hasSequence);
            QVERIFY(hasSequence);
            for (const PanelMedium &medium : cut.media) {
                const auto found = std::ranges::find(media, medium.name, &ReferencedMedia::fileName);
                QVERIFY2(found != media.end(), qPrintable(medium.name));
                // The media writer counts an XMEML file's frames at its timebase, 1000/1001 short of an
                // NTSC rate's.
                if (medium.kind != PanelMedium::Kind::still)
                    QVERIFY2(std::abs(found->seconds - medium.seconds()) < 0.002 * medium.seconds() + 0.05,
                             qPrintable(u"%1 in %2: %3 s, the medium %4 s"_s.arg(medium.name, path)
                                            .arg(found->seconds)
                                            .arg(medium.seconds())));
                QCOMPARE(found->channels, medium.channels > 0 ? medium.channels : found->channels);
            }
        }
        qInfo().noquote() << cut.shape.sequenceName << cut.clips.size() << u"clips,"_s << cut.media.size()
                          << u"media,"_s << cut.dissolves.size() << u"dissolves,"_s << cut.seconds()
                          << u"s; FCPXML"_s << cut.fcpxml.size() << u"bytes, XMEML"_s << cut.xmeml.size()
                          << u"bytes"_s;
    }

    void theClientCleansAndDrawsEachCut_data() { cutRows(false); }

    // The sanitizer keeps every structure and leaves no drive, folder or share of a medium, and
    // gives the references back; the local overview reads the sequence's rate and first timecode,
    // and, where it draws the cut (no transitions or titles), its name, length and clips.
    void theClientCleansAndDrawsEachCut()
    {
        QFETCH(int, row);
        QFETCH(bool, finalCut);
        const PanelCut &cut = cutOf(row);
        const QByteArray original = finalCut ? cut.fcpxml : cut.xmeml;
        const QString path = writtenCut(cut, finalCut, QString::fromLatin1(QTest::currentDataTag()));
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const QString cleaned = QUrl::fromPercentEncoding(sanitized->xml);
        for (const PanelMedium &medium : cut.media) {
            const QString folder =
                medium.path.left(std::max(medium.path.lastIndexOf(u'/'), medium.path.lastIndexOf(u'\\')));
            for (const QString &form : {folder, QString(folder).replace(u'\\', u'/')})
                QVERIFY2(!cleaned.contains(form, Qt::CaseInsensitive), qPrintable(form));
        }
        for (const char *markup :
             {"<mc-clip", "<mc-source", "<multiclip", "<transition", "<transitionitem", "<timeMap", "<title ",
              "<caption ", "<video ", "<conform-rate", "<generatoritem", "<stillframe",
              "<audio-channel-source", "<keyframe", "enabled=\"0\""})
            QVERIFY2(sanitized->xml.count(markup) == original.count(markup), markup);
        QSet<QString> named;
        for (const QString &locator : sanitized->locatorByAssetID)
            named.insert(mediumNameOfLocator(locator));
        for (const PanelMedium &medium : cut.media)
            QVERIFY2(named.contains(medium.name), qPrintable(medium.name));
        const auto rederived =
            TimelineLocatorRederiver::rehydrateLocators(sanitized->xml, sanitized->locatorByAssetID);
        QVERIFY(rederived);
        QCOMPARE(mediaReferences(*rederived), mediaReferences(original));
        QCOMPARE(unmixableSounds(original).size(), 0);

        using namespace MaterialsLocalXMLOverviewParser;
        const bool drawable = !original.contains("<transition") && !original.contains("<title ") &&
                              !original.contains("<generatoritem") && !original.contains("<caption ");
        const auto start = parseSequenceStart(original);
        QVERIFY2(start, "the overview cannot read the sequence's start");
        QCOMPARE(start->timebase, qint64(cut.shape.sequence.timebase));
        QCOMPARE(start->ntsc, cut.shape.sequence.ntsc);
        QCOMPARE(start->sequenceTimecodeFrame, std::optional<qint64>(cut.startFrame));
        QCOMPARE(start->sequenceTimecodeDropFrame.value_or(false), cut.shape.sequence.dropFrame);
        if (drawable) {
            const auto overview = parse(original);
            QVERIFY2(overview, "the overview does not draw a cut without transitions or titles");
            QCOMPARE(overview->sequenceName, std::optional<QString>(cut.shape.sequenceName));
            QCOMPARE(overview->durationFrames, cut.frames);
            QVERIFY(!overview->clips.isEmpty());
        }
    }

    void theOverviewDrawsEachClip_data() { cutRows(true); }

    // Where the files stage draws a cut itself (no transitions or titles), each picture it draws is one
    // the editor shows, from its point of its medium at its speed, names its own timecode there at its
    // own rate and the angle of a multicam clip; and both dialects of one cut are drawn alike.
    void theOverviewDrawsEachClip()
    {
        QFETCH(int, row);
        const PanelCut &cut = cutOf(row);
        if (cut.fcpxml.contains("<transition") || cut.fcpxml.contains("<title ") ||
            cut.fcpxml.contains("<caption "))
            QSKIP("The overview draws no timeline with transitions or titles; it reads the start of those.");
        const double fps = cut.shape.sequence.fps();
        const auto isPicture = [](const PanelClip &c) {
            return c.kind == PanelClip::Kind::shot || c.kind == PanelClip::Kind::still ||
                   c.kind == PanelClip::Kind::multicam || c.kind == PanelClip::Kind::cutaway;
        };
        // What the overview says of a clip the editor placed: its medium's own timecode at the clip's
        // in point and at what rate, its speed and its angle.
        struct Drawn
        {
            qint64 own = -1;
            double rate = 0;
            bool dropFrame = false;
            double speed = 1;
            QString angle;
        };
        QHash<bool, QHash<QString, Drawn>> drawnBy; // by dialect, by clip: "video 563..948 B013_….mov"
        for (const bool finalCut : {true, false}) {
            const auto overview = MaterialsLocalXMLOverviewParser::parse(finalCut ? cut.fcpxml : cut.xmeml);
            QVERIFY2(overview, finalCut ? "FCPXML" : "XMEML");
            Faults faults;
            QSet<const PanelClip *> drawnPictures;
            for (const TimelinePreviewClip &clip : overview->clips) {
                // The overview names each clip as the editor did: the clip placed there by that name.
                const bool picture = clip.trackType == u"video"_s;
                const auto placed = std::ranges::find_if(cut.clips, [&](const PanelClip &c) {
                    return c.at == clip.startFrames && c.at + c.frames == clip.endFrames &&
                           c.name == clip.name && (picture ? isPicture(c) : c.kind != PanelClip::Kind::still);
                });
                if (placed == cut.clips.end()) {
                    faults.append(
                        {{},
                         u"it draws the %1 clip \"%2\" over %3 to %4, which the editor placed nowhere"_s.arg(
                             clip.trackType, clip.name, sequenceLabel(cut, clip.startFrames / fps),
                             sequenceLabel(cut, clip.endFrames / fps))});
                    continue;
                }
                // A clip the editor switched off: XMEML's overview draws it, FCPXML's leaves it out.
                if (!placed->enabled)
                    continue;
                if (picture)
                    drawnPictures.insert(&*placed);
                const bool multicam = placed->kind == PanelClip::Kind::multicam;
                const bool fromAngle = multicam && !picture;
                const PanelMedium &medium = cut.media[fromAngle ? placed->soundMedium : placed->medium];
                const double in =
                    medium.kind == PanelMedium::Kind::still
                        ? 0
                        : double(fromAngle ? placed->soundIn : placed->in) * medium.rate.frameSeconds();
                const double speed = fromAngle ? 1 : placed->speed;
                const QString where = sequenceLabel(cut, clip.startFrames / fps);
                const Drawn drawn{clip.sourceTimecodeFrame.value_or(-1), clip.sourceTimecodeFPS.value_or(0),
                                  clip.sourceTimecodeDropFrame.value_or(false), clip.speed.value_or(1),
                                  clip.angle.value_or(QString())};
                drawnBy[finalCut].insert(u"%1 %2..%3 %4"_s.arg(clip.trackType)
                                             .arg(clip.startFrames)
                                             .arg(clip.endFrames)
                                             .arg(medium.name),
                                         drawn);
                // Its point of the medium: the overview counts an XMEML item's in at the item's own rate and
                // a multicam clip's in its multicam's frames, so its own timecode there says where.
                if (std::abs(drawn.speed - speed) > 0.001)
                    faults.append({{},
                                   u"it draws the %1 of %2 at %3 at ×%4; the editor plays it at ×%5"_s.arg(
                                       clip.trackType, medium.name, where, QString::number(drawn.speed),
                                       QString::number(speed))});
                if (medium.hasTimecode) {
                    const qint64 own = medium.timecode + std::llround(in * medium.rate.fps());
                    QString area;
                    if (!finalCut && multicam && drawn.own < 0)
                        area = multiclipArea;
                    else if (finalCut && drawn.own == own && medium.rate.dropFrame && !drawn.dropFrame)
                        area = ownDropFrameArea;
                    else if (finalCut && medium.kind == PanelMedium::Kind::recorder &&
                             std::abs(drawn.rate - medium.rate.fps()) > 0.01)
                        area = recorderRateArea;
                    if (drawn.own != own || std::abs(drawn.rate - medium.rate.fps()) > 0.01 ||
                        drawn.dropFrame != medium.rate.dropFrame)
                        faults.append(
                            {area,
                             u"the %1 of %2 at %3 starts on its own %4 (%5) at %6%7; drawn at %8 at "
                             u"%9%10"_s.arg(clip.trackType, medium.name, where,
                                            panelTimecodeLabel(own, medium.rate), QString::number(own),
                                            QString::number(medium.rate.fps(), 'f', 3),
                                            medium.rate.dropFrame ? u" DF"_s : QString(),
                                            QString::number(drawn.own), QString::number(drawn.rate, 'f', 3),
                                            drawn.dropFrame ? u" DF"_s : QString())});
                }
                // A multicam clip names the angle it shows or sounds.
                if (multicam) {
                    const QString angle = picture ? u"Камера "_s + medium.name.left(1) : u"Рекордер"_s;
                    if (drawn.angle != angle)
                        faults.append(
                            {!finalCut && drawn.angle.isEmpty() ? multiclipArea : QString(),
                             u"the %1 of the multicam clip at %2 is drawn from angle \"%3\", not %4"_s.arg(
                                 clip.trackType, where, drawn.angle, angle)});
                }
            }
            for (const PanelClip &c : cut.clips)
                if (isPicture(c) && c.enabled && !drawnPictures.contains(&c))
                    faults.append({{},
                                   u"it draws no picture of \"%1\" over %2 to %3"_s.arg(
                                       c.name, sequenceLabel(cut, c.at / fps),
                                       sequenceLabel(cut, (c.at + c.frames) / fps))});
            verifyFaults(faults, finalCut ? u"overview of FCPXML"_s : u"overview of XMEML"_s);
        }
        // Both dialects of one cut drawn alike, clip for clip (the sound as each lays its channels out).
        Faults unlike;
        const QHash<QString, Drawn> &fromFinalCut = drawnBy[true], &fromXmeml = drawnBy[false];
        for (auto clip = fromFinalCut.cbegin(); clip != fromFinalCut.cend(); ++clip) {
            const auto other = fromXmeml.constFind(clip.key());
            if (other == fromXmeml.cend()) {
                if (clip.key().startsWith(u"video"_s))
                    unlike.append({{}, u"only the FCPXML draws "_s + clip.key()});
                continue;
            }
            const Drawn &f = *clip, &x = *other;
            const bool multicamOfXmeml = x.own < 0 && !f.angle.isEmpty();
            // A still has no timecode of its own to compare (the FCPXML's overview says 0).
            const PanelMedium *medium = cut.medium(clip.key().section(u' ', 2));
            if (medium && !medium->hasTimecode)
                continue;
            const auto differ = [&](const QString &what, const QString &a, const QString &b,
                                    const QString &area) {
                if (a != b)
                    unlike.append({area, u"%1: %2 from the FCPXML, %3 from the XMEML (%4)"_s.arg(
                                             what, a, b, clip.key())});
            };
            differ(u"own timecode"_s, QString::number(f.own), QString::number(x.own),
                   multicamOfXmeml    ? multiclipArea
                   : f.rate != x.rate ? recorderRateArea
                                      : QString());
            differ(u"its rate"_s, QString::number(f.rate, 'f', 3), QString::number(x.rate, 'f', 3),
                   multicamOfXmeml    ? multiclipArea
                   : f.rate != x.rate ? recorderRateArea
                                      : QString());
            differ(u"drop frame"_s, f.dropFrame ? u"yes"_s : u"no"_s, x.dropFrame ? u"yes"_s : u"no"_s,
                   multicamOfXmeml ? multiclipArea
                   : !f.dropFrame  ? ownDropFrameArea
                                   : QString());
            differ(u"speed"_s, QString::number(f.speed), QString::number(x.speed), {});
            differ(u"angle"_s, f.angle, x.angle, multicamOfXmeml ? multiclipArea : QString());
        }
        for (auto clip = fromXmeml.cbegin(); clip != fromXmeml.cend(); ++clip)
            if (clip.key().startsWith(u"video"_s) && !fromFinalCut.contains(clip.key()))
                unlike.append({{}, u"only the XMEML draws "_s + clip.key()});
        verifyFaults(unlike, u"overviews of the two dialects"_s);
    }

    void thePreviewPlaysWhatTheEditorPlays_data() { cutRows(false); }

    // The stand-in's preview of the cleaned cut sounds every stretch the editor sounds, from its
    // point of its medium at its speed on its channel, shows every picture it shows, names each
    // medium's own timecode at its own rate and each clip's at its in point, and the client's mix
    // plan of it plays each stretch at the editor's level.
    void thePreviewPlaysWhatTheEditorPlays()
    {
        QFETCH(int, row);
        QFETCH(bool, finalCut);
        const PanelCut &cut = cutOf(row);
        const EditorPlays &plays = finalCut ? cut.fcpxmlPlays : cut.xmemlPlays;
        const Reading reading = read(cut, finalCut, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(reading.preview, qPrintable(reading.problem));
        const TimelinePreviewResponse &preview = *reading.preview;
        QCOMPARE(preview.dialect, finalCut ? u"fcpxml"_s : u"xmeml"_s);
        QCOMPARE(preview.sequenceName, std::optional<QString>(cut.shape.sequenceName));
        QCOMPARE(preview.timebase, qint64(cut.shape.sequence.timebase));
        QCOMPARE(preview.ntsc, cut.shape.sequence.ntsc);
        QCOMPARE(preview.durationFrames, cut.frames);
        QCOMPARE(preview.sequenceTimecodeFrame, std::optional<qint64>(cut.startFrame));
        QCOMPARE(preview.sequenceTimecodeDropFrame.value_or(false), cut.shape.sequence.dropFrame);
        if (!preview.parseWarnings.isEmpty())
            qInfo().noquote() << u"warnings:"_s << preview.parseWarnings.join(u" | "_s);

        // A dissolve's pictures either run on under it, as the editor shows them, or meet at its edit point.
        const Faults shown = stretchFaults(cut, previewStretches(reading, u"video"_s), cut.shown,
                                           u"picture"_s, false, cut.shownAtEdits);
        verifyFaults(stretchFaults(cut, previewStretches(reading, u"audio"_s), plays.heard, u"sound"_s, true,
                                   finalCut ? cut.fcpxmlHeardAtEdits : cut.xmemlHeardAtEdits),
                     u"sound"_s);
        verifyFaults(shown, u"pictures"_s);
        verifyFaults(asFaults(timecodeFaults(cut, reading, plays)), u"own timecodes"_s);
        verifyFaults(planFaults(cut, reading, plays), u"mix plan"_s);
    }

    void theStoryTimelinesPlayTheCut_data() { cutRows(false); }

    // A story over the cut's stills, dissolves, multicam and retimed clips, the hour it crosses and its
    // ends, saved without head or tail for either editor and as an edit list: each passes the checks
    // every export takes (the client's delivery check, the definitions, its references re-derived into
    // the media folder, each medium's own timecode, its transitions and tracks), and, read back frame
    // by frame, plays at each frame what the cut plays at the frame the beat quotes.
    void theStoryTimelinesPlayTheCut()
    {
        QFETCH(int, row);
        QFETCH(bool, finalCut);
        const PanelCut &cut = cutOf(row);
        const Faults faults = storyRoadFaults(cut, finalCut, QString::fromLatin1(QTest::currentDataTag()));
        if (QTest::currentTestFailed())
            return;
        verifyFaults(faults, u"story"_s);
    }

    // Cuts of shapes drawn whole from seeds (drawnPanelShape) through every reading and export the
    // checks above walk one shape at a time, and both dialects against each other. CI walks a fixed
    // set of seeds; TAVLIN_GENERATED_SEEDS (how many) and TAVLIN_GENERATED_FROM (the first) walk
    // others by hand (scripts/generated-road). A failing seed is said with its faults, their classes
    // and the smallest shape that still fails so; a class already shrunk for an earlier seed of the
    // run is named, not shrunk again.
    void drawnCutsWalkTheRoad()
    {
        QList<quint32> seeds{ciSeeds()};
        // By hand: TAVLIN_GENERATED_SEEDS from TAVLIN_GENERATED_FROM, or the seeds TAVLIN_GENERATED_LIST
        // names ("17,230,404").
        const bool byHand = qEnvironmentVariableIsSet("TAVLIN_GENERATED_SEEDS") ||
                            qEnvironmentVariableIsSet("TAVLIN_GENERATED_LIST");
        if (byHand) {
            seeds.clear();
            const quint32 from = qEnvironmentVariableIntValue("TAVLIN_GENERATED_FROM");
            for (int k = 0; k < qEnvironmentVariableIntValue("TAVLIN_GENERATED_SEEDS"); ++k)
                seeds.append(from + quint32(k));
            for (const QString &seed :
                 qEnvironmentVariable("TAVLIN_GENERATED_LIST").split(u',', Qt::SkipEmptyParts))
                seeds.append(seed.trimmed().toUInt());
        }
        QHash<QString, quint32> shrunkFor; // each class of fault: the seed it was shrunk for
        QMap<QString, QStringList> knownOnRoad; // the faults of known areas, by area
        QStringList failed;
        QElapsedTimer clock;
        clock.start();
        for (const quint32 seed : std::as_const(seeds)) {
            QElapsedTimer each;
            each.start();
            // CI's seeds walk their shapes as they were drawn before the reversed replays, the
            // cameras at 48, 100, 120 and a whole 30 drop frame, the recorder at 44.1 kHz, the 7.1
            // sting, the recorder's mono files, the sync clips, the cameras conformed frame for
            // frame and the speed ramps, whose faults are open; by hand every shape is drawn whole
            // unless "new shapes" is left out.
            const QStringList without =
                qEnvironmentVariable("TAVLIN_GENERATED_WITHOUT").split(u',', Qt::SkipEmptyParts);
            const bool newShapes = byHand && std::ranges::none_of(without, [](const QString &w) {
                                       return w.trimmed() == u"new shapes"_s;
                                   });
            PanelShape shape = drawnPanelShape(seed, newShapes);
            // By hand, TAVLIN_GENERATED_WITHOUT switches features off in every drawn shape
            // ("gaps,split edits"), to see what else a seed finds beside a class already known.
            for (const QString &feature : without) {
                const QString what = feature.trimmed();
                if (what == u"new shapes"_s)
                    continue;
                if (what == u"gaps"_s)
                    shape.gapsPerBlock = 0;
                else if (what == u"split edits"_s)
                    shape.splitEdits = 0;
                else if (what == u"phone splits"_s)
                    shape.splitCutaways = false;
                else if (what == u"freeze frames"_s)
                    shape.freezeFrames = false;
                else if (what == u"markers"_s)
                    shape.markers = false;
                else if (what == u"music"_s)
                    shape.music = false;
                else if (what == u"channels off"_s)
                    shape.channelsOff = false;
                else if (what == u"auditions"_s)
                    shape.auditions = false;
                else if (what == u"compounds"_s)
                    shape.compounds = false;
                else if (what == u"speeds"_s)
                    shape.replaySpeed = 0.5, shape.retimedSpeed = 2;
                else if (what == u"reverse"_s)
                    shape.replaySpeed = shape.replaySpeed < 0 ? 0.5 : shape.replaySpeed;
                else if (what == u"44.1 kHz"_s)
                    shape.recorderSampleRate =
                        shape.recorderSampleRate == 44100 ? 48000 : shape.recorderSampleRate;
                else if (what == u"7.1"_s)
                    shape.stingChannels = 6;
                else if (what == u"multicam auditions"_s)
                    shape.multicamAuditions = false;
                else if (what == u"every camera"_s)
                    shape.multicamEveryCamera = false;
                else if (what == u"mono files"_s)
                    shape.recorderMonoFiles = false;
                else if (what == u"sync clips"_s)
                    shape.syncClips = false;
                else if (what == u"conforms"_s)
                    shape.frameConform = false;
                else if (what == u"ramps"_s)
                    shape.speedRamps = false;
                else
                    QFAIL(qPrintable(u"TAVLIN_GENERATED_WITHOUT names no feature \"%1\""_s.arg(what)));
            }
            // By hand, TAVLIN_GENERATED_HOURS draws the seed's shape as long as that (up to six
            // hours): as many blocks of its cuts as fill it, each with media of its own.
            if (const double hours = qEnvironmentVariable("TAVLIN_GENERATED_HOURS").toDouble(); hours > 0) {
                const double block = double(shape.cutsPerBlock) *
                                     double(shape.shortestCut + shape.longestCut) / 2 / shape.sequence.fps();
                shape.blocks = int(std::clamp(std::ceil(std::min(hours, 6.0) * 3600 / block), 1.0, 2000.0));
            }
            const PanelCut cut = panelCut(shape);
            Faults faults = roadFaults(cut, u"seed %1"_s.arg(seed));
            // Faults of an area being fixed elsewhere fail the walk as expected, and pass it once fixed.
            for (qsizetype k = faults.size() - 1; k >= 0; --k)
                if (roadKnownAreas().contains(faults[k].area))
                    knownOnRoad[faults[k].area].append(u"seed %1: %2"_s.arg(seed).arg(faults.takeAt(k).text));
            if (faults.isEmpty()) {
                qInfo().noquote() << u"generated-road: seed %1 passes (%2 clips, %3 s, in %4 ms): %5"_s
                                         .arg(seed)
                                         .arg(cut.clips.size())
                                         .arg(cut.seconds(), 0, 'f', 1)
                                         .arg(each.elapsed())
                                         .arg(writtenShapeSummary(cut).section(u": "_s, 1));
                continue;
            }
            const QSet<QString> classes = faultClasses(cut, faults);
            // Runs at once share the classes they shrank through TAVLIN_GENERATED_CLASSES, a file of
            // lines "<class>\t<seed>".
            const QString shared = qEnvironmentVariable("TAVLIN_GENERATED_CLASSES");
            if (QFile file(shared); !shared.isEmpty() && file.open(QIODevice::ReadOnly))
                for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
                    shrunkFor.insert(line.section(u'\t', 0, 0), line.section(u'\t', 1).toUInt());
            QSet<QString> fresh;
            QStringList seen;
            for (const QString &each : classes)
                if (shrunkFor.contains(each))
                    seen.append(u"%1 (seed %2)"_s.arg(each).arg(shrunkFor.value(each)));
                else
                    fresh.insert(each);
            QStringList texts;
            for (const Fault &fault : faults)
                texts.append(fault.text);
            QString report = u"generated-road: seed %1 FAILS\n  shape: %2\n  faults: %3"_s.arg(seed).arg(
                writtenShapeSummary(cut), joined(texts, 8).replace(u"\n"_s, u"\n    "_s));
            if (!fresh.isEmpty()) {
                Faults smallest = faults;
                // By hand, TAVLIN_GENERATED_SHRINK sets how many roads shrinking walks (0: none, as
                // for a shape hours long, whose every road takes minutes).
                const QString budget = qEnvironmentVariable("TAVLIN_GENERATED_SHRINK");
                const PanelShape small =
                    shrunk(shape, fresh, budget.isEmpty() ? 12 : budget.toInt(), smallest);
                QFile file(shared);
                const bool sharing = !shared.isEmpty() && file.open(QIODevice::Append);
                for (const QString &each : std::as_const(fresh)) {
                    shrunkFor.insert(each, seed);
                    if (sharing)
                        file.write(u"%1\t%2\n"_s.arg(each).arg(seed).toUtf8());
                }
                QStringList smallTexts;
                for (const Fault &fault : std::as_const(smallest))
                    smallTexts.append(fault.text);
                QStringList freshList(fresh.cbegin(), fresh.cend());
                freshList.sort();
                report += u"\n  new classes: %1\n  smallest that still fails: %2\n  its faults: %3"_s.arg(
                    freshList.join(u" | "_s), writtenShapeSummary(panelCut(small)),
                    joined(smallTexts, 6).replace(u"\n"_s, u"\n    "_s));
            }
            if (!seen.isEmpty()) {
                seen.sort();
                report += u"\n  classes shrunk before: "_s + seen.join(u" | "_s);
            }
            qInfo().noquote() << report;
            failed.append(report);
        }
        qInfo().noquote() << u"generated-road: %1 seeds, %2 failing, in %3 ms"_s.arg(seeds.size())
                                 .arg(failed.size())
                                 .arg(clock.elapsed());
        for (auto area = knownOnRoad.cbegin(); area != knownOnRoad.cend(); ++area) {
            qInfo().noquote() << u"generated-road: %1 faults of the known area \"%2\", the first: %3"_s
                                     .arg(area.value().size())
                                     .arg(area.key(), area.value().first());
            QEXPECT_FAIL("", qPrintable(knownFaults().value(area.key())), Continue);
            QVERIFY2(area.value().isEmpty(), qPrintable(joined(area.value(), 6)));
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u"\n"_s)));
    }

    // CI's few seeds are chosen, not only drawn: between them they hold every pair of features the
    // table names. A pair none holds is said with the first seeds that would.
    void ciSeedsHoldEveryFeaturePair()
    {
        QHash<quint32, PanelCut> walked, whole;
        for (const quint32 seed : ciSeeds()) {
            walked.insert(seed, panelCut(drawnPanelShape(seed, false)));
            whole.insert(seed, panelCut(drawnPanelShape(seed, true)));
        }
        QStringList missing;
        for (const FeaturePair &pair : ciFeaturePairs()) {
            const QHash<quint32, PanelCut> &cuts = pair.whole ? whole : walked;
            if (std::ranges::any_of(cuts, pair.holds))
                continue;
            QStringList candidates;
            for (quint32 seed = 1; seed <= 3000 && candidates.size() < 5; ++seed)
                if (pair.holds(panelCut(drawnPanelShape(seed, pair.whole))))
                    candidates.append(QString::number(seed));
            missing.append(u"%1 (seeds that hold it: %2)"_s.arg(pair.name, candidates.join(u", "_s)));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"no CI seed holds "_s + missing.join(u"; "_s)));
    }

    void sixHoursReadToTheirLastFrame_data()
    {
        QTest::addColumn<bool>("finalCut");
        QTest::newRow("FCPXML") << true;
        QTest::newRow("XMEML") << false;
    }

    // The panel at six hours, 3,096 cuts, as its finishing application writes it: every reader takes it
    // whole, the last block as the first, and a story spread over all of it is saved and read back as
    // one of a block is. The files stage's own overview keeps its bounds.
    void sixHoursReadToTheirLastFrame()
    {
        QFETCH(bool, finalCut);
        QElapsedTimer clock;
        clock.start();
        static const PanelCut cut = panelCut(livePanelShape(2026, 72));
        const qint64 spine =
            std::ranges::count_if(cut.clips, [](const PanelClip &clip) { return clip.host < 0; });
        QCOMPARE(spine, qint64(72 * 43));
        const QByteArray &original = finalCut ? cut.fcpxml : cut.xmeml;
        QVERIFY(cut.seconds() > 6 * 3600 - 900 && cut.seconds() < 6 * 3600 + 900);
        qInfo().noquote() << u"%1 s of %2 clips, %3 bytes, generated in %4 ms"_s.arg(cut.seconds())
                                 .arg(cut.clips.size())
                                 .arg(original.size())
                                 .arg(clock.restart());
        const QString tag = u"six hours "_s + (finalCut ? u"f"_s : u"x"_s);
        const QString path = writtenCut(cut, finalCut, tag);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY2(sanitized, "the sanitizer refuses the six hours");
        qInfo().noquote() << u"sanitized in %1 ms"_s.arg(clock.restart());

        using namespace MaterialsLocalXMLOverviewParser;
        const auto start = parseSequenceStart(original);
        QVERIFY2(start || start.error().failure() == Failure::limitExceeded,
                 "the overview neither reads the six hours' start nor says they are past its bounds");
        if (start)
            QCOMPARE(start->sequenceTimecodeFrame, std::optional<qint64>(cut.startFrame));
        qInfo().noquote() << u"overview in %1 ms"_s.arg(clock.restart());

        Reading reading;
        reading.sanitized = *sanitized;
        reading.preview = previewTimeline(*cloud_, token_, sanitized->xml, &reading.problem);
        qInfo().noquote() << u"preview in %1 ms"_s.arg(clock.restart());
        QVERIFY2(reading.preview, qPrintable(reading.problem.left(300)));
        const EditorPlays &plays = finalCut ? cut.fcpxmlPlays : cut.xmemlPlays;
        QCOMPARE(reading.preview->durationFrames, cut.frames);
        verifyFaults(stretchFaults(cut, previewStretches(reading, u"audio"_s), plays.heard, u"sound"_s, true,
                                   finalCut ? cut.fcpxmlHeardAtEdits : cut.xmemlHeardAtEdits),
                     u"sound"_s);
        verifyFaults(stretchFaults(cut, previewStretches(reading, u"video"_s), cut.shown, u"picture"_s, false,
                                   cut.shownAtEdits),
                     u"pictures"_s);
        verifyFaults(asFaults(timecodeFaults(cut, reading, plays)), u"own timecodes"_s);
        verifyFaults(planFaults(cut, reading, plays), u"mix plan"_s);
        qInfo().noquote() << u"checked in %1 ms"_s.arg(clock.restart());

        // A story of a beat every few blocks from the first minutes to the last.
        const QJsonArray beats = beatsOver(cut, 60);
        QVERIFY(beats.size() >= 40);
        uploadMixHeard(cut.shape.sequenceName, QByteArray(4096, 'p'), QJsonDocument(beats).toJson());
        if (QTest::currentTestFailed())
            return;
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        giveStoryBeats(storyId, beats);
        if (QTest::currentTestFailed())
            return;
        Faults faults;
        savedStoryFaults(cut, finalCut, tag, path, *sanitized, storyId, beats, faults);
        qInfo().noquote() << u"story saved and read back in %1 ms"_s.arg(clock.restart());
        verifyFaults(faults, u"story"_s);
    }

    void bothDialectsReadAlike_data() { cutRows(true); }

    // The two dialects of one cut read as one: the sequence's start, and clip for clip its medium,
    // its place, its point of the medium and that point's own timecode at the medium's rate, its
    // speed and its angle.
    void bothDialectsReadAlike()
    {
        QFETCH(int, row);
        const PanelCut &cut = cutOf(row);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const Reading fcpxml = read(cut, true, tag + u" f"_s), xmeml = read(cut, false, tag + u" x"_s);
        QVERIFY2(fcpxml.preview, qPrintable(fcpxml.problem));
        QVERIFY2(xmeml.preview, qPrintable(xmeml.problem));
        verifyFaults(dialectFaults(cut, fcpxml, xmeml), u"the two dialects"_s);
    }
};

TAVLIN_TEST(PanelCutDevCloudTest)

} // namespace panel_cut_dev_cloud_test

#include "PanelCutDevCloudTest.moc"
