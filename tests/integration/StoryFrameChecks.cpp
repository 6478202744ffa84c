#include "StoryFrameChecks.h"

#include <algorithm>
#include <cmath>

namespace tavlin::test {

namespace {

// The medium of the cut a reading names: by its file name, or by that name without its extension.
const PanelMedium *mediumOf(const PanelCut &cut, const QString &name)
{
    for (const PanelMedium &medium : cut.media)
        if (medium.name == name || medium.baseName() == name)
            return &medium;
    return nullptr;
}

ExactTime rateOf(const PanelRate &rate)
{
    return {rate.frameDenominator(), rate.frameNumerator()};
}

// The frame of a medium the editor plays at the cut's frame `frame` in a stretch: the one its point
// at the frame's start falls in, as it runs (backwards: the one ending there).
qint64 truthFrame(const PlayedStretch &s, const PanelMedium &medium, double frameStart,
                  const std::optional<PanelRate> &listRate = std::nullopt)
{
    const double point = s.speed == 0 ? s.in : s.in + (frameStart - s.at) * s.speed;
    // A list names its source at its own frames: the nearest of them.
    if (listRate)
        return qint64(std::floor(point * listRate->fps() + 0.5 + 1e-6));
    const double x = point * medium.rate.fps();
    if (s.speed < 0)
        return qint64(std::ceil(x - 1e-6)) - 1;
    return qint64(std::floor(x + 1e-6));
}

// The sample of a medium the editor sounds at the cut's frame `frame` in a stretch: the one its
// point at the frame's start falls in.
qint64 truthSample(const PlayedStretch &s, const PanelMedium &medium, double frameStart)
{
    const double point = s.speed == 0 ? s.in : s.in + (frameStart - s.at) * s.speed;
    return qint64(std::floor(point * double(medium.sampleRate) + 1e-6));
}

// Whether two sounds are one: a medium's channel from one sample, or from the next (a point on the
// edge of two samples, which a time of whole frames and one of whole samples each round).
bool sameSound(const PlayedFrame &a, const PlayedFrame &b)
{
    return a.medium == b.medium && a.channel == b.channel && std::abs(a.frame - b.frame) <= 1;
}

// The channels a sound sounds, each counted from 1; a medium of one channel sounds that one.
QList<int> channelsOf(int channel, const PanelMedium &medium)
{
    if (channel > 0)
        return {channel};
    QList<int> all;
    for (int c = 1; c <= std::max(1, medium.channels); ++c)
        all.append(c);
    return all;
}

struct Heard
{
    PlayedFrame frame;
    bool optional = false;
};

// A fault of one frame, to be joined with those of the frames after it that differ alike.
struct FrameFault
{
    QString what; // "shows" or "sounds"
    std::optional<PlayedFrame> editor;
    std::optional<PlayedFrame> story;
    qint64 storyFrame = 0;
    qint64 cutFrame = 0;
    qint64 frames = 1;
    QString area{};

    bool continuedBy(const FrameFault &next) const
    {
        const auto step = [&](const std::optional<PlayedFrame> &a, const std::optional<PlayedFrame> &b) {
            if (a.has_value() != b.has_value())
                return false;
            return !a || (a->medium == b->medium && a->channel == b->channel);
        };
        return what == next.what && area == next.area && next.storyFrame == storyFrame + frames &&
               step(editor, next.editor) && step(story, next.story) &&
               (!editor || !story ||
                std::abs((next.story->frame - next.editor->frame) - (story->frame - editor->frame)) <=
                    (what == u"sounds" ? 1 : 0));
    }
};

QString playedText(const std::optional<PlayedFrame> &played, bool picture, bool list)
{
    if (!played)
        return QStringLiteral("nothing");
    return picture ? QStringLiteral("%1 frame %2").arg(played->medium).arg(played->frame)
                   : QStringLiteral("%1 ch %2 %3 %4")
                         .arg(played->medium)
                         .arg(played->channel)
                         .arg(list ? QStringLiteral("frame") : QStringLiteral("sample"))
                         .arg(played->frame);
}

} // namespace

QHash<QString, EditListClock> editListClocks(const PanelCut &cut)
{
    QHash<QString, EditListClock> clocks;
    for (const PanelMedium &medium : cut.media) {
        const EditListClock clock{medium.hasTimecode ? medium.timecode : 0, medium.rate.timebase,
                                  medium.rate.ntsc, medium.rate.dropFrame};
        clocks.insert(medium.name, clock);
        clocks.insert(medium.baseName(), clock);
    }
    return clocks;
}

QList<StoryFrameFault> storyFrameFaults(const PanelCut &cut, const EditorPlays &plays,
                                        const StoryReading &story, const StoryToCut &toCut,
                                        const QSet<QString> &optional, const QString &editor, bool editList)
{
    QList<StoryFrameFault> faults;
    if (!story.problem.isEmpty())
        return {{{}, QStringLiteral("%1: the story is not read: %2").arg(editor, story.problem)}};
    const double frame = cut.frameSeconds();
    if (std::abs(story.frame.toDouble() - frame) > 1e-9)
        return {{{},
                 QStringLiteral("%1: the story's frame lasts %2, the cut's %3 s")
                     .arg(editor, story.frame.text())
                     .arg(frame, 0, 'f', 6)}};
    // A list's sources are compared at its own frames, the finest it names.
    const std::optional<PanelRate> listRate = editList ? std::optional(cut.shape.sequence) : std::nullopt;
    const auto readFrame = [&](const StoryRun &run, const PanelMedium &medium, qint64 k) {
        if (!listRate)
            return mediumFrameOf(run, story.frame, k, rateOf(medium.rate));
        return (mediumPointOf(run, story.frame, k) * rateOf(*listRate) + ExactTime(1, 2)).floor();
    };
    QList<FrameFault> found;
    // Each fault joins the run of frames it continues, among the last few found.
    const auto add = [&](FrameFault fault) {
        for (qsizetype k = found.size() - 1; k >= std::max<qsizetype>(0, found.size() - 8); --k)
            if (found[k].continuedBy(fault)) {
                ++found[k].frames;
                return;
            }
        found.append(std::move(fault));
    };
    const auto inDissolve = [&](qint64 n) {
        return std::ranges::any_of(cut.dissolves,
                                   [&](const auto &d) { return d.first <= n && n <= d.second; });
    };
    // The runs by their first frame, for the frames each covers.
    QList<const StoryRun *> runs;
    for (const StoryRun &run : story.runs)
        runs.append(&run);
    qint64 unknown = 0;
    QString unknownName;
    for (qint64 k = 0; k < story.frames; ++k) {
        QList<const StoryRun *> here;
        for (const StoryRun *run : std::as_const(runs))
            if (run->from <= k && k < run->to)
                here.append(run);
        if (editList && here.isEmpty())
            continue;
        const std::optional<qint64> n = toCut(k);
        if (!n) {
            if (!here.isEmpty())
                faults.append({{},
                               QStringLiteral("%1: the story plays %2 at its frame %3, past every beat")
                                   .arg(editor, here.front()->medium)
                                   .arg(k)});
            continue;
        }
        // Both sides of a transition play under it, as they may in a dissolve of the cut.
        if (story.underTransition(k) || inDissolve(*n))
            continue;
        const double start = double(*n) * frame, middle = (double(*n) + 0.5) * frame;
        // The picture: the editor's, and the story's uppermost.
        std::optional<PlayedFrame> shown;
        bool still = false;
        for (const PlayedStretch &s : cut.shown)
            if (s.at <= middle && middle < s.end)
                if (const PanelMedium *medium = cut.medium(s.medium)) {
                    still = medium->kind == PanelMedium::Kind::still;
                    shown = PlayedFrame{medium->name, 0, still ? 0 : truthFrame(s, *medium, start, listRate)};
                }
        const StoryRun *top = nullptr;
        for (const StoryRun *run : std::as_const(here))
            if (run->picture && (!top || top->layer < run->layer))
                top = run;
        std::optional<PlayedFrame> read;
        if (top) {
            const PanelMedium *medium = mediumOf(cut, top->medium);
            if (!medium) {
                ++unknown;
                unknownName = top->medium;
            } else {
                const bool readStill = medium->kind == PanelMedium::Kind::still;
                read = PlayedFrame{medium->name, 0, readStill ? 0 : readFrame(*top, *medium, k)};
            }
        }
        // A list names whole frames of a retimed source, which its speed carries on from there: the
        // source half a frame of its record from the editor's, and a frame more for the rounding of
        // its label, is all it can say.
        // So too a source whose own clock runs unlike the list's (29.97 in 25, drop frame in non-drop),
        // whose label's frames are the list's part of a second of the source's own.
        const auto looseInList = [&](const StoryRun &run, const PanelMedium &medium) {
            const bool unlike =
                medium.rate.ntsc != cut.shape.sequence.ntsc ||
                medium.rate.dropFrame != (cut.shape.sequence.dropFrame && cut.shape.sequence.ntsc);
            return editList && (unlike || run.map.slopeAfter(story.frame * ExactTime(k)) != ExactTime(1));
        };
        const bool listRetimed =
            top && mediumOf(cut, top->medium) && looseInList(*top, *mediumOf(cut, top->medium));
        const PanelMedium *topMedium = top ? mediumOf(cut, top->medium) : nullptr;
        const qint64 apart =
            shown && read && shown->medium == read->medium ? std::abs(shown->frame - read->frame) : -1;
        // At a speed, half a frame of the list's record is that many frames of its source, and the
        // motion line's speed, named to a tenth of the list's frame a second, may carry its source as
        // far ahead or behind as that tenth over the event so far.
        const auto motionReach = [&](const StoryRun &run, const PanelMedium &medium) {
            const double speed = std::abs(run.map.slopeAfter(story.frame * ExactTime(k)).toDouble());
            const double elapsed = double(k - run.from) * story.frame.toDouble();
            const double drift =
                speed == 1 ? 0 : elapsed * 0.05 / cut.shape.sequence.fps() * medium.rate.fps();
            return 1 + qint64(std::ceil(0.5 * speed + drift - 1e-9));
        };
        const qint64 listReach = listRetimed ? motionReach(*top, *topMedium) : 0;
        if (shown != read && !(editList && !top) && !(listRetimed && apart >= 0 && apart <= listReach))
            add({QStringLiteral("shows"), shown, read, k, *n});
        // The sound: every channel of every medium, each on its frame.
        QList<Heard> heard;
        for (const PlayedStretch &s : plays.heard)
            if (s.at <= middle && middle < s.end)
                if (const PanelMedium *medium = cut.medium(s.medium))
                    for (const int c : channelsOf(editList && medium->channels <= 2 ? 1 : s.channel, *medium))
                        heard.append({{medium->name, c,
                                       listRate ? truthFrame(s, *medium, start, listRate)
                                                : truthSample(s, *medium, start)},
                                      optional.contains(medium->name) || s.silenced()});
        QList<PlayedFrame> sounded;
        QSet<QString> retimedSounds; // of a list: sounds whose events are retimed
        qint64 listSoundReach = 1;
        for (const StoryRun *run : std::as_const(here)) {
            if (run->picture)
                continue;
            const PanelMedium *medium = mediumOf(cut, run->medium);
            if (!medium) {
                ++unknown;
                unknownName = run->medium;
                continue;
            }
            const qint64 f =
                listRate ? readFrame(*run, *medium, k)
                         : (mediumPointOf(*run, story.frame, k) * ExactTime(medium->sampleRate)).floor();
            if (looseInList(*run, *medium)) {
                retimedSounds.insert(medium->name);
                listSoundReach = std::max<qint64>(listSoundReach, motionReach(*run, *medium));
            }
            for (const int c : channelsOf(editList && medium->channels <= 2 ? 1 : run->channel, *medium))
                if (!sounded.contains(PlayedFrame{medium->name, c, f}))
                    sounded.append({medium->name, c, f});
        }
        for (const PlayedFrame &s : std::as_const(sounded))
            if (!std::ranges::any_of(heard, [&](const Heard &h) { return sameSound(h.frame, s); })) {
                // The editor's frame of that medium and channel there, where it plays one.
                std::optional<PlayedFrame> near;
                for (const Heard &h : std::as_const(heard))
                    if (h.frame.medium == s.medium && h.frame.channel == s.channel)
                        near = h.frame;
                if (near && retimedSounds.contains(s.medium) &&
                    std::abs(near->frame - s.frame) <= listSoundReach)
                    continue;
                add({QStringLiteral("sounds"), near, s, k, *n});
            }
        for (const Heard &h : std::as_const(heard))
            if (!h.optional && !std::ranges::any_of(sounded, [&](const PlayedFrame &s) {
                    return s.medium == h.frame.medium && s.channel == h.frame.channel;
                }))
                add({QStringLiteral("sounds"), h.frame, std::nullopt, k, *n});
    }
    if (unknown > 0)
        faults.append({{},
                       QStringLiteral("%1: the story plays %2, no medium of the cut, over %3 frames")
                           .arg(editor, unknownName)
                           .arg(unknown)});
    const qsizetype most = 8;
    for (qsizetype k = 0; k < std::min(most, found.size()); ++k) {
        const FrameFault &f = found[k];
        const bool picture = f.what == u"shows";
        faults.append(
            {f.area,
             QStringLiteral("%1: the story %2 %3 over its frames %4 to %5 (%6 to %7 of the cut, from %8), "
                            "where the editor %9 %10")
                 .arg(editor, f.what, playedText(f.story, picture, editList))
                 .arg(f.storyFrame)
                 .arg(f.storyFrame + f.frames - 1)
                 .arg(f.cutFrame)
                 .arg(f.cutFrame + f.frames - 1)
                 .arg(panelTimecodeLabel(cut.startFrame + f.cutFrame, cut.shape.sequence), f.what,
                      playedText(f.editor, picture, editList))});
    }
    if (found.size() > most)
        faults.append({found[most].area,
                       QStringLiteral("%1: the story differs from the editor so in %2 more runs of frames")
                           .arg(editor)
                           .arg(found.size() - most)});
    return faults;
}

} // namespace tavlin::test
