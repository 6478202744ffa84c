#include "support/PanelCut.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace tavlin::test {

// The helpers keep a namespace named after the file: the support sources share unity batches.
namespace panel_cut {

class PanelDice
{
public:
    explicit PanelDice(quint32 seed) : state_(quint64(seed) * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [from, to].
    qint64 between(qint64 from, qint64 to)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return from + qint64((state_ >> 33) % quint64(to - from + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template<typename T> const T &pick(const QList<T> &from) { return from.at(between(0, from.size() - 1)); }
    QString hex(int digits)
    {
        QString text;
        for (int k = 0; k < digits; ++k)
            text += QChar::fromLatin1("0123456789ABCDEF"[between(0, 15)]);
        return text;
    }

private:
    quint64 state_;
};

// An exact time in seconds.
struct Ratio
{
    qint64 num = 0;
    qint64 den = 1;

    static Ratio of(__int128 num, __int128 den)
    {
        if (den < 0) {
            num = -num;
            den = -den;
        }
        __int128 a = num < 0 ? -num : num, b = den;
        while (b != 0) {
            const __int128 t = a % b;
            a = b;
            b = t;
        }
        const __int128 common = a == 0 ? 1 : a;
        return {qint64(num / common), qint64(den / common)};
    }
    double seconds() const { return double(num) / double(den); }
};

Ratio operator+(Ratio a, Ratio b)
{
    return Ratio::of(__int128(a.num) * b.den + __int128(b.num) * a.den, __int128(a.den) * b.den);
}
Ratio operator-(Ratio a, Ratio b)
{
    return a + Ratio{-b.num, b.den};
}
Ratio operator*(Ratio a, qint64 times)
{
    return Ratio::of(__int128(a.num) * times, a.den);
}
bool operator<(Ratio a, Ratio b)
{
    return __int128(a.num) * b.den < __int128(b.num) * a.den;
}

Ratio frameOf(const PanelRate &rate)
{
    return Ratio::of(rate.frameNumerator(), rate.frameDenominator());
}
Ratio framesOf(qint64 frames, const PanelRate &rate)
{
    return frameOf(rate) * frames;
}
// Whole frames of `rate` in a time that holds a whole number of them.
qint64 wholeFrames(Ratio time, const PanelRate &rate)
{
    const Ratio frame = frameOf(rate);
    return qint64(__int128(time.num) * frame.den / (__int128(time.den) * frame.num));
}

// Two mono files of one take of a recorder.
bool sameTake(const PanelMedium &a, const PanelMedium &b)
{
    return a.monoChannel > 0 && b.monoChannel > 0 && a.timecode == b.timecode &&
           a.name.section(u'_', 0, -2) == b.name.section(u'_', 0, -2);
}

// The other take an audition offers beside a camera's file: another file of that camera, at
// another rate, without a time of day, five seconds longer than `length`.
PanelMedium otherTake(const PanelMedium &of, Ratio length)
{
    PanelMedium other = of;
    other.name = of.baseName() + u"_2."_s + of.name.section(u'.', -1);
    other.path = of.path.left(of.path.size() - of.name.size()) + other.name;
    other.rate =
        of.rate.timebase == 25 && !of.rate.ntsc ? PanelRate{24, true, false} : PanelRate{25, false, false};
    other.interlaced = false;
    other.conformed = false;
    other.hasTimecode = false;
    other.timecode = 0;
    other.frames = wholeFrames(length, other.rate) + std::llround(5 * other.rate.fps());
    return other;
}
// The time rounded down to whole multiples of `grid`.
Ratio floorTo(Ratio time, Ratio grid)
{
    const __int128 scaled = __int128(time.num) * grid.den;
    const __int128 per = __int128(time.den) * grid.num;
    __int128 count = scaled / per;
    if (scaled % per != 0 && scaled < 0)
        --count;
    return Ratio::of(count * grid.num, grid.den);
}
Ratio ceilTo(Ratio time, Ratio grid)
{
    const Ratio down = floorTo(time, grid);
    return down < time ? down + grid : down;
}
// A speed as a fraction: 0.75 is 3/4, 4 is 4/1.
Ratio speedRatio(double speed)
{
    return Ratio::of(std::llround(speed * 100), 100);
}
qint64 lcm64(qint64 a, qint64 b)
{
    return a / std::gcd(a, b) * b;
}
// The least common multiple of two times.
Ratio lcmOf(Ratio a, Ratio b)
{
    return Ratio::of(lcm64(a.num, b.num), std::gcd(a.den, b.den));
}
// The fewest frames of `sequence` that hold a whole number of frames of `other`.
qint64 sequenceGrid(const PanelRate &sequence, const PanelRate &other)
{
    const __int128 a = __int128(other.frameNumerator()) * sequence.frameDenominator();
    const __int128 b = __int128(sequence.frameNumerator()) * other.frameDenominator();
    __int128 x = a, y = b;
    while (y != 0) {
        const __int128 t = x % y;
        x = y;
        y = t;
    }
    return qint64(a / x);
}

// A time as Final Cut writes it: whole seconds, or a fraction over the denominator of the rate it
// counts in where that holds it whole.
QString fcpTime(Ratio time, qint64 denominator)
{
    if (time.num == 0)
        return u"0s"_s;
    if (time.den == 1)
        return u"%1s"_s.arg(time.num);
    if (denominator % time.den == 0)
        return u"%1/%2s"_s.arg(time.num * (denominator / time.den)).arg(denominator);
    return u"%1/%2s"_s.arg(time.num).arg(time.den);
}

Ratio operator/(Ratio time, Ratio speed)
{
    return Ratio::of(__int128(time.num) * speed.den, __int128(time.den) * speed.num);
}

// A clip's time map at a steady speed as the editor exports one (fcpxml/25i.fcpxml's "Clip 4",
// TimelineWithSecondaryStoryline.fcpxml's "MVI_8454"): two smooth2 points spanning its file, from
// its first frame to its end, on a retimed time that is the file's own time over the speed; the
// clip's start lies inside that time. Played backwards the values fall, from the file's end at
// zero (no shared export holds one; the nearest form the map's points allow). `from` is the file's
// own time at the clip's first frame; its time on the map is the clip's start.
struct SteadyMap
{
    Ratio start;
    QString text;
};

SteadyMap steadyTimeMap(const PanelMedium &medium, Ratio from, double speed, const QString &indent)
{
    const qint64 own = medium.rate.frameDenominator();
    const Ratio first = framesOf(medium.timecode, medium.rate);
    const Ratio end = first + framesOf(medium.frames, medium.rate);
    const Ratio rate = speedRatio(std::abs(speed));
    const auto point = [&](Ratio time, Ratio value) {
        return u"%1    <timept time=\"%2\" value=\"%3\" interp=\"smooth2\"/>\n"_s.arg(
            indent, fcpTime(time, own), fcpTime(value, own));
    };
    SteadyMap map;
    map.text = indent + u"<timeMap>\n"_s;
    if (speed > 0) {
        map.start = from / rate;
        map.text += point(first / rate, first) + point(end / rate, end);
    } else {
        map.start = (end - from) / rate;
        map.text += point(Ratio{}, end) + point((end - first) / rate, first);
    }
    map.text += indent + u"</timeMap>\n"_s;
    return map;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString decibelText(double decibels)
{
    return QString::number(decibels, 'f', 1).remove(QRegularExpression(u"\\.0$"_s)) + u"dB"_s;
}

QString gainText(double decibels)
{
    return QString::number(std::pow(10.0, decibels / 20), 'g', 6);
}

// A medium's locator as FCPXML names it and as XMEML does.
QString encodedSegments(const QString &path, QChar separator)
{
    QStringList segments;
    for (const QString &segment : path.split(separator, Qt::SkipEmptyParts))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return segments.join(u'/');
}

QString fcpxmlLocator(const PanelMedium &medium)
{
    if (medium.path.size() > 2 && medium.path[1] == u':')
        return u"file:///"_s + medium.path.left(2) + u'/' + encodedSegments(medium.path.mid(3), u'\\');
    return QString::fromLatin1(QUrl::fromLocalFile(medium.path).toEncoded());
}

QString xmemlLocator(const PanelMedium &medium)
{
    if (medium.path.size() > 2 && medium.path[1] == u':')
        return u"file://localhost/"_s + medium.path.left(1) + u"%3a/"_s +
               encodedSegments(medium.path.mid(3), u'\\');
    return u"file://localhost/"_s + encodedSegments(medium.path, u'/');
}

QString formatName(const PanelRate &rate, bool interlaced)
{
    if (interlaced)
        return u"FFVideoFormat1080i%1"_s.arg(rate.timebase * 2);
    if (rate.ntsc)
        return u"FFVideoFormat1080p%1"_s.arg(rate.timebase == 24   ? u"2398"_s
                                             : rate.timebase == 30 ? u"2997"_s
                                                                   : u"5994"_s);
    return u"FFVideoFormat1080p%1"_s.arg(rate.timebase);
}

QString xmemlRate(const PanelRate &rate)
{
    return u"<rate><timebase>%1</timebase><ntsc>%2</ntsc></rate>"_s.arg(rate.timebase)
        .arg(rate.ntsc ? u"TRUE"_s : u"FALSE"_s);
}

QString xmemlLabel(qint64 frames, const PanelRate &rate)
{
    QString label = panelTimecodeLabel(frames, rate);
    if (rate.dropFrame)
        label.replace(u':', u';');
    return label;
}

struct Speaker
{
    QString name;
    QString role;
};

const QList<Speaker> &panelSpeakers()
{
    static const QList<Speaker> speakers{{u"Анна Лебедева"_s, u"модератор"_s},
                                         {u"Tom O'Neill"_s, u"urban planner"_s},
                                         {u"Ирина Ковалёва"_s, u"архитектор"_s},
                                         {u"Пётр Ильин"_s, u"депутат & инженер"_s}};
    return speakers;
}

const QList<QString> &captionLines()
{
    static const QList<QString> lines{u"Город растёт быстрее, чем мы строим дороги."_s,
                                      u"We asked the people who live there first."_s,
                                      u"«Набережная» — это не парк, это улица."_s,
                                      u"Half of the budget goes to the bridges & tunnels."_s,
                                      u"Мы не успеем к 2030 году, если не начнём сейчас."_s,
                                      u"Nobody wants a car to cross the river."_s};
    return lines;
}

// What the generator keeps of a clip while it places the block: the own time of its medium at its
// first frame, before the media of the block exist.
struct Placed
{
    PanelClip clip;
    int camera = -1;     // shots: the camera; -1 otherwise
    bool lavOf = false;  // a lav: placed under the spine clip before it
    Ratio source{};      // own time (seconds from midnight) of the medium at `at`
    Ratio soundSource{}; // a multicam clip: the sounded angle's
    int phone = -1;      // a cutaway: its medium, made at once
};

class Builder
{
public:
    explicit Builder(const PanelShape &shape) : shape_(shape), dice_(shape.seed) {}

    PanelCut build();

private:
    const PanelShape &shape_;
    PanelDice dice_;
    PanelCut cut_;
    QList<PanelClip> spine_;
    QList<PanelClip> connected_;
    int stillNumber_ = 4100;
    int phoneNumber_ = 2310;
    int sting_ = -1;

    Ratio sequenceFrame() const { return frameOf(shape_.sequence); }
    bool windows() const { return shape_.windowsPaths; }
    bool monoFiles() const { return shape_.recorderMonoFiles && shape_.recorderChannels > 1; }
    bool conformedCamera(int camera) const
    {
        return shape_.frameConform && camera > 0 && camera == shape_.cameras.size() - 1 &&
               shape_.cameras[camera] != shape_.sequence;
    }
    QString root() const { return windows() ? u"C:\\Панель 14.09"_s : u"/Volumes/PANEL_RAID/Панель 14.09"_s; }
    QString pathOf(const QString &folder, const QString &name) const
    {
        return windows() ? root() + u'\\' + folder + u'\\' + name : root() + u'/' + folder + u'/' + name;
    }
    // The grid every medium of the cut starts on, in seconds from midnight.
    Ratio mediaGrid() const
    {
        Ratio grid = sequenceFrame();
        for (const PanelRate &rate : shape_.cameras)
            grid = lcmOf(grid, frameOf(rate));
        grid = lcmOf(grid, frameOf(shape_.recorderRate));
        if (shape_.phoneCutaways)
            grid = lcmOf(grid, frameOf(PanelRate{30, true, false}));
        // A cut at 200 % starts on an even frame of its medium (at 150 % on every third, at 400 % on
        // every fourth), so that its retimed in point is a whole frame too; a replay at 75 % on every
        // third.
        if (shape_.speedChanges) {
            const qint64 p =
                speedRatio(std::abs(shape_.retimedWithSound ? shape_.retimedSpeed : shape_.replaySpeed)).num;
            if (shape_.retimedWithSound)
                grid = lcmOf(lcmOf(grid, frameOf(shape_.cameras.value(0)) * p),
                             frameOf(shape_.recorderRate) * p);
            else if (p > 1)
                grid = lcmOf(grid, frameOf(shape_.cameras.value(0)) * p);
        }
        return grid;
    }
    qint64 gridOf(const PanelRate &rate) const { return sequenceGrid(shape_.sequence, rate); }
    qint64 cutLength(qint64 grid, qint64 shortest, qint64 longest)
    {
        const qint64 frames = dice_.between(shortest, longest);
        return std::max(grid, frames / grid * grid);
    }
    int addMedium(PanelMedium medium)
    {
        cut_.media.append(std::move(medium));
        return int(cut_.media.size()) - 1;
    }
    // The camera a block's speed ramp is of: the first at the sequence's rate, neither conformed nor
    // conformed frame for frame; -1: none.
    int rampCamera() const
    {
        for (int c = 0; c < shape_.cameras.size(); ++c)
            if (shape_.cameras[c] == shape_.sequence && !shape_.camerasConformed.value(c, false) &&
                !conformedCamera(c))
                return c;
        return -1;
    }
    int stingMedium();
    void placeBlock(int block, qint64 &sequenceAt, Ratio &event);
};

int Builder::stingMedium()
{
    if (sting_ >= 0)
        return sting_;
    PanelMedium sting;
    sting.kind = PanelMedium::Kind::sting;
    sting.name = shape_.stingChannels == 8 ? u"Panel sting 7.1.wav"_s : u"Panel sting 5.1.wav"_s;
    sting.path = pathOf(u"Музыка"_s, sting.name);
    sting.rate = shape_.sequence;
    sting.hasTimecode = false;
    sting.frames = std::llround(10 * shape_.sequence.fps());
    sting.channels = shape_.stingChannels == 8 ? 8 : 6;
    sting_ = addMedium(sting);
    return sting_;
}

void Builder::placeBlock(int block, qint64 &sequenceAt, Ratio &event)
{
    const int n = shape_.cutsPerBlock;
    enum class Slot { shot, still, multicam, replay, retimed, freeze, ramp };
    QList<Slot> kinds(n, Slot::shot);
    const bool allMulticam = shape_.multicamUses >= n;
    if (allMulticam) {
        kinds.fill(Slot::multicam);
    } else {
        if (shape_.multicamUses > 0 && n > shape_.multicamUses + 2) {
            const qint64 from = dice_.between(1, n - shape_.multicamUses - 1);
            for (int k = 0; k < shape_.multicamUses; ++k)
                kinds[from + k] = Slot::multicam;
        }
        const auto freeSlot = [&](qint64 from) {
            for (int tries = 0; tries < 200; ++tries) {
                const qint64 k = dice_.between(from, n - 1);
                if (kinds[k] == Slot::shot && kinds[k - 1] != Slot::still &&
                    (k + 1 >= n || kinds[k + 1] != Slot::still))
                    return k;
            }
            return qint64(-1);
        };
        for (int k = 0; k < shape_.stillsPerBlock; ++k)
            if (const qint64 at = freeSlot(2); at > 0 && at + 1 < n)
                kinds[at] = Slot::still;
        if (shape_.speedChanges)
            if (const qint64 at = freeSlot(2); at > 0)
                kinds[at] = shape_.retimedWithSound ? Slot::retimed : Slot::replay;
        if (shape_.freezeFrames)
            if (const qint64 at = freeSlot(2); at > 0)
                kinds[at] = Slot::freeze;
        if (shape_.speedRamps && rampCamera() >= 0)
            if (const qint64 at = freeSlot(2); at > 0)
                kinds[at] = Slot::ramp;
    }
    // Black between two spine clips, after the clip it follows.
    QList<bool> gapAfter(n, false);
    if (n >= 3)
        for (int g = 0; g < shape_.gapsPerBlock; ++g)
            gapAfter[dice_.between(1, n - 2)] = true;

    // The block's media: a file of each camera and of the recorder, made once the block's cuts say
    // which stretch of the event they hold.
    const int cameras = int(shape_.cameras.size());
    QList<Ratio> firstUsed(cameras + 1, Ratio{-1, 1}), lastUsed(cameras + 1, Ratio{-1, 1});
    const auto use = [&](int device, Ratio from, Ratio to) {
        if (firstUsed[device].num < 0 || from < firstUsed[device])
            firstUsed[device] = from;
        if (lastUsed[device].num < 0 || lastUsed[device] < to)
            lastUsed[device] = to;
    };
    const int recorder = cameras;
    // Each camera's clock against the jam-synced one: the others were set by hand.
    QList<Ratio> offsets;
    // A clock set by hand is some seconds off, never none: where the media's grid is coarser than
    // that, a grid's step.
    for (int c = 0; c < cameras; ++c) {
        Ratio offset;
        if (!shape_.camerasJamSynced.value(c, true)) {
            offset = floorTo(Ratio{7 + 3 * c, 1} + Ratio::of(block * 13, 10), mediaGrid());
            if (offset.num == 0)
                offset = mediaGrid();
        }
        offsets.append(offset);
    }
    QList<Placed> placed;
    int previousCamera = -1;
    int speaker = 1;
    const Ratio frame = sequenceFrame();
    // Angles of the block's multicam clip: the jam-synced cameras at the sequence's rate, which its
    // uses show. Where the shape says so, every other camera too, the multicam syncing it however
    // its clock was set; one at another rate is an angle no use shows.
    QList<int> angles, otherAngles;
    for (int c = 0; c < cameras; ++c) {
        const bool atRate = shape_.cameras[c] == shape_.sequence;
        if (atRate && (shape_.camerasJamSynced.value(c, true) || shape_.multicamEveryCamera))
            angles.append(c);
        else if (shape_.multicamEveryCamera)
            otherAngles.append(c);
    }
    int nextAngle = 0;
    for (int k = 0; k < n; ++k) {
        if (k > 0 && dice_.chance(45))
            speaker = int(dice_.between(1, std::max(1, shape_.recorderChannels)));
        Placed piece;
        PanelClip &clip = piece.clip;
        clip.block = block;
        clip.at = sequenceAt;
        const qint64 recorderGrid = gridOf(shape_.recorderRate);
        switch (kinds[k]) {
        case Slot::still: {
            clip.kind = PanelClip::Kind::still;
            clip.frames = cutLength(recorderGrid, 300, 300);
            PanelMedium still;
            still.kind = PanelMedium::Kind::still;
            still.name = dice_.chance(50) ? u"IMG_%1.JPG"_s.arg(++stillNumber_)
                                          : u"Слайд %1 — схема.png"_s.arg(++stillNumber_);
            still.path = pathOf(u"Графика"_s, still.name);
            still.rate = shape_.sequence;
            still.hasTimecode = false;
            clip.medium = addMedium(still);
            clip.name = still.baseName();
            break;
        }
        case Slot::multicam: {
            clip.kind = PanelClip::Kind::multicam;
            const int camera = angles.isEmpty() ? 0 : angles[nextAngle++ % angles.size()];
            piece.camera = camera;
            clip.frames = cutLength(std::lcm(gridOf(shape_.cameras[camera]), recorderGrid),
                                    shape_.shortestCut, shape_.longestCut);
            event = ceilTo(event, lcmOf(frameOf(shape_.cameras[camera]), frameOf(shape_.recorderRate)));
            piece.source = event + (angles.isEmpty() ? Ratio{} : offsets[camera]);
            piece.soundSource = event;
            // A recorder of mono files: the speaker's, as the use picks its track of the sound angle.
            clip.channel = monoFiles() ? speaker : 1;
            clip.name = u"Панель, блок %1 — мультикам"_s.arg(block + 1);
            const Ratio to = event + frame * clip.frames;
            for (const int angle : std::as_const(angles))
                use(angle, event, to);
            for (const int angle : std::as_const(otherAngles))
                use(angle, event, to);
            use(recorder, event, to);
            break;
        }
        default: {
            const bool replay = kinds[k] == Slot::replay;
            const bool retimed = kinds[k] == Slot::retimed;
            const bool freeze = kinds[k] == Slot::freeze;
            const bool ramp = kinds[k] == Slot::ramp;
            int camera = ramp                       ? rampCamera()
                         : replay || retimed || k == 0 ? 0
                                                       : int(dice_.between(0, cameras - 1));
            if (!replay && !retimed && !ramp && k > 0 && camera == previousCamera && cameras > 1)
                camera = (camera + 1) % cameras;
            previousCamera = camera;
            piece.camera = camera;
            const PanelRate &rate = shape_.cameras[camera];
            const bool frameForFrame = conformedCamera(camera);
            clip.kind = PanelClip::Kind::shot;
            // A retimed cut's frames hold whole frames of its medium at its speed.
            const Ratio speed = speedRatio(std::abs(replay    ? shape_.replaySpeed
                                                    : retimed ? shape_.retimedSpeed
                                                              : 1));
            const qint64 grid = std::lcm(frameForFrame ? 1 : gridOf(rate), recorderGrid) *
                                (replay || retimed ? std::lcm(speed.den, qint64(2)) : 1);
            const qint64 shortest =
                k == 0 && !allMulticam ? std::max<qint64>(shape_.shortestCut, 540) : shape_.shortestCut;
            clip.frames = cutLength(grid, shortest, std::max(shortest, shape_.longestCut));
            event =
                ceilTo(event, lcmOf(frameOf(rate), frameOf(shape_.recorderRate)) * (retimed ? speed.num : 1));
            if (replay) {
                // The moment before, again at a part of its speed, or run backwards from its end; the
                // lavalier runs on beneath it.
                clip.speed = shape_.replaySpeed;
                const Ratio from = floorTo(event - Ratio{12, 1}, frameOf(rate) * speed.num);
                const Ratio taken =
                    Ratio::of(__int128(frame.num) * clip.frames * speed.num, __int128(frame.den) * speed.den);
                piece.source = (clip.speed < 0 ? from + taken : from) + offsets[camera];
                use(camera, from, from + taken);
            } else if (ramp) {
                // The moment before again, at 100 %, slowed (or sped up) for a few seconds and back at
                // 100 %; each stretch whole frames of the camera, which runs at the sequence's rate. The
                // lavalier runs on beneath it.
                const Ratio slow = speedRatio(shape_.rampSpeed);
                const qint64 second = std::llround(shape_.sequence.fps());
                const qint64 before = dice_.between(second / 2, 2 * second);
                const qint64 slowed =
                    std::max(slow.den, dice_.between(second, 3 * second) / slow.den * slow.den);
                const qint64 whole = before + slowed + dice_.between(second / 2, 2 * second);
                clip.frames = (whole + grid - 1) / grid * grid;
                const qint64 slowedTaken = slowed * slow.num / slow.den;
                clip.ramp = {{0, 0},
                             {before, before},
                             {before + slowed, before + slowedTaken},
                             {clip.frames, clip.frames - slowed + slowedTaken}};
                const qint64 taken = clip.ramp.back().second;
                clip.speed = double(taken) / double(clip.frames);
                const Ratio from = floorTo(event - Ratio{12, 1}, frameOf(rate));
                piece.source = from + offsets[camera];
                use(camera, from, from + framesOf(taken, rate));
            } else if (freeze) {
                // A frame of a moment before held still; the lavalier runs on beneath it.
                clip.speed = 0;
                clip.heldBackwards = camera == 0 && shape_.replaySpeed < 0;
                piece.source = floorTo(event - Ratio{5, 1}, frameOf(rate)) + offsets[camera];
                use(camera, piece.source - offsets[camera], piece.source - offsets[camera] + frameOf(rate));
            } else {
                clip.speed = retimed ? shape_.retimedSpeed : 1;
                piece.source = event + offsets[camera];
                use(camera, event,
                    event + (frameForFrame ? framesOf(clip.frames, rate)
                                           : frame * (clip.frames * speed.num / speed.den)));
            }
            clip.name = shape_.cameras.size() > 1 ? u"Камера %1 — %2"_s.arg(QChar(u'A' + camera))
                                                        .arg(panelSpeakers()[(speaker - 1) % 4].name)
                                                  : panelSpeakers()[(speaker - 1) % 4].name;
            break;
        }
        }
        const int spineIndex = int(placed.size());
        placed.append(piece);

        // The lavalier of who speaks under every spine clip but a multicam one, which sounds its own.
        if (kinds[k] != Slot::multicam) {
            Placed lav;
            lav.lavOf = true;
            lav.clip.kind = PanelClip::Kind::lav;
            lav.clip.block = block;
            lav.clip.at = clip.at;
            lav.clip.frames = clip.frames;
            lav.clip.host = spineIndex;
            lav.clip.channel = shape_.recorderChannels > 1 ? speaker : 0;
            // Another lavalier of the recorder in the clip too, switched off.
            if (shape_.channelsOff && shape_.recorderChannels > 1 && kinds[k] != Slot::retimed &&
                dice_.chance(40))
                lav.clip.offChannel = speaker % shape_.recorderChannels + 1;
            lav.clip.decibels = speaker == 3 ? 3 : 0;
            lav.clip.speed = kinds[k] == Slot::retimed ? shape_.retimedSpeed : 1;
            event = ceilTo(event, frameOf(shape_.recorderRate));
            lav.source = event;
            lav.clip.name = u"Петличка %1 — %2"_s.arg(speaker).arg(panelSpeakers()[(speaker - 1) % 4].name);
            const Ratio lavSpeed = speedRatio(lav.clip.speed);
            const Ratio to = event + frame * (clip.frames * lavSpeed.num / lavSpeed.den);
            use(recorder, event, to);
            placed.append(lav);
            event = to;
        } else {
            event = event + frame * clip.frames;
        }
        sequenceAt += clip.frames;
        // The editor left a few seconds of the event out here and there.
        if (!allMulticam && dice_.chance(20))
            event = event + frame * dice_.between(60, 1200);
        if (gapAfter[k]) {
            // Black and silence of a second or two, on the frames every medium of the cut meets.
            qint64 grid = recorderGrid;
            for (const PanelRate &rate : shape_.cameras)
                grid = std::lcm(grid, gridOf(rate));
            const qint64 second = std::llround(shape_.sequence.fps());
            if (grid <= 4 * second) {
                Placed gap;
                gap.clip.kind = PanelClip::Kind::gap;
                gap.clip.block = block;
                gap.clip.at = sequenceAt;
                gap.clip.frames = cutLength(grid, second / 2, 3 * second);
                gap.clip.name = u"Gap"_s;
                placed.append(gap);
                sequenceAt += gap.clip.frames;
            }
        }
    }

    // Dissolves between two plain shots of the same rate as the sequence's grid allows.
    const auto plain = [&](int index) {
        const Placed &p = placed[index];
        return !p.lavOf && p.clip.kind == PanelClip::Kind::shot && p.clip.speed == 1 && p.clip.frames >= 120;
    };
    QList<int> spineOf;
    for (int k = 0; k < placed.size(); ++k)
        if (!placed[k].lavOf)
            spineOf.append(k);
    for (int d = 0, tries = 0; d < shape_.dissolvesPerBlock && tries < 100; ++tries) {
        const qint64 k = dice_.between(1, spineOf.size() - 1);
        Placed &incoming = placed[spineOf[k]];
        const Placed &outgoing = placed[spineOf[k - 1]];
        if (!plain(spineOf[k]) || !plain(spineOf[k - 1]) || incoming.clip.dissolve > 0 ||
            outgoing.clip.dissolve > 0)
            continue;
        // Lavaliers crossfade in pairs, each pair a storyline of its own: a shot between two
        // dissolves would make its lavalier the second of one pair and the first of the next.
        if (shape_.soundCrossfades && k + 1 < spineOf.size() && placed[spineOf[k + 1]].clip.dissolve > 0)
            continue;
        // Its halves whole frames of both cameras and, where the lavaliers crossfade with it, of the
        // recorder.
        const qint64 half = std::lcm(
            std::lcm(gridOf(shape_.cameras[incoming.camera]), gridOf(shape_.cameras[outgoing.camera])),
            shape_.soundCrossfades ? gridOf(shape_.recorderRate) : qint64(1));
        if (half > 12)
            continue;
        incoming.clip.dissolve = 2 * std::max<qint64>(10 / half * half, half);
        // The lavalier under it crossfades with the one before, where the shape says so.
        if (shape_.soundCrossfades && spineOf[k] + 1 < placed.size() && placed[spineOf[k] + 1].lavOf &&
            placed[spineOf[k - 1] + 1].lavOf)
            placed[spineOf[k] + 1].clip.crossfade = incoming.clip.dissolve;
        const Ratio run = frame * (incoming.clip.dissolve / 2);
        use(incoming.camera, incoming.source - offsets[incoming.camera] - run, incoming.source);
        use(outgoing.camera, outgoing.source - offsets[outgoing.camera],
            outgoing.source - offsets[outgoing.camera] +
                frame * (outgoing.clip.frames + incoming.clip.dissolve / 2));
        ++d;
    }

    // Split edits: where two spine clips meet, the lavaliers cut a little after the picture (an L
    // cut: the one before runs on under the next picture) or before it (a J cut: the next one starts
    // under the picture before, and hangs on that clip), on whole frames of the recorder. The
    // editors write them as two sound clips whose edit is not the pictures'
    // (freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml's items on A1 and A2 against V1;
    // freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml's sound running on past its clip).
    {
        const qint64 recorderGrid = gridOf(shape_.recorderRate);
        const qint64 second = std::llround(shape_.sequence.fps());
        QSet<int> split;
        for (int e = 0, tries = 0; e < shape_.splitEdits && tries < 60 && spineOf.size() > 1; ++tries) {
            const qint64 k = dice_.between(1, spineOf.size() - 1);
            const int before = spineOf[k - 1], after = spineOf[k];
            if (before + 1 >= placed.size() || after + 1 >= placed.size() || !placed[before + 1].lavOf ||
                !placed[after + 1].lavOf || split.contains(before) || split.contains(after))
                continue;
            Placed &first = placed[before + 1];
            Placed &next = placed[after + 1];
            if (first.clip.crossfade > 0 || next.clip.crossfade > 0 || first.clip.speed != 1 ||
                next.clip.speed != 1 || placed[after].clip.dissolve > 0 ||
                first.clip.at + first.clip.frames != next.clip.at)
                continue;
            const qint64 d = std::max(recorderGrid, dice_.between(second / 3, second * 3 / 2) / recorderGrid *
                                                        recorderGrid);
            if (3 * d > std::min(first.clip.frames, next.clip.frames))
                continue;
            if (dice_.chance(50)) {
                first.clip.frames += d;
                next.clip.at += d;
                next.clip.frames -= d;
                next.source = next.source + frame * d;
            } else {
                first.clip.frames -= d;
                next.clip.at -= d;
                next.clip.frames += d;
                next.source = next.source - frame * d;
                next.clip.host = before;
            }
            use(recorder, first.source, first.source + frame * first.clip.frames);
            use(recorder, next.source, next.source + frame * next.clip.frames);
            split.insert(before);
            split.insert(after);
            ++e;
        }
    }

    // The block's files, from a few seconds before the first frame they give to a few after.
    const Ratio grid = mediaGrid();
    QList<int> mediumOf(cameras + 1, -1);
    QMap<int, int> monoFileOf; // the recorder's mono files, by their channel
    static const QList<QString> cameraFolders{u"Камера A"_s, u"Камера B"_s, u"Камера C"_s, u"Камера D"_s};
    for (int device = 0; device <= cameras; ++device) {
        if (firstUsed[device].num < 0)
            continue;
        PanelMedium medium;
        const bool isRecorder = device == recorder;
        medium.kind = isRecorder ? PanelMedium::Kind::recorder : PanelMedium::Kind::camera;
        medium.rate = isRecorder ? shape_.recorderRate : shape_.cameras[device];
        const Ratio offset = isRecorder ? Ratio{} : offsets[device];
        const Ratio from = floorTo(firstUsed[device] + offset - Ratio{8 + device, 1}, grid);
        const Ratio to = ceilTo(lastUsed[device] + offset + Ratio{6, 1}, grid);
        medium.timecode = wholeFrames(from, medium.rate);
        medium.frames = wholeFrames(to - from, medium.rate);
        if (isRecorder) {
            medium.name = u"250914_%1.WAV"_s.arg(block + 3, 3, 10, QChar(u'0'));
            medium.path = pathOf(u"Звук"_s, medium.name);
            medium.channels = shape_.recorderChannels;
            medium.sampleRate = shape_.recorderSampleRate;
        } else {
            const QChar letter = QChar(u'A' + device);
            medium.name = u"%1%2_C%3_0914%4.%5"_s.arg(letter)
                              .arg(12 + device, 3, 10, QChar(u'0'))
                              .arg(block + 1, 3, 10, QChar(u'0'))
                              .arg(device == 1 ? u"KD"_s : u"XY"_s)
                              .arg(device == 1 ? u"mov"_s : u"MOV"_s);
            medium.path = pathOf(cameraFolders.value(device, u"Камеры"_s), medium.name);
            medium.channels = 2;
            medium.conformed = shape_.camerasConformed.value(device, false);
            medium.interlaced = shape_.camerasInterlaced.value(device, false);
            medium.clockOffset = wholeFrames(offsets[device], medium.rate);
            medium.frameForFrame = conformedCamera(device);
        }
        if (isRecorder && monoFiles()) {
            // A file a channel, each the take's name and its channel's (no export here shows one: the
            // form the recorders' iXML FILE_SET names, a WAV of one channel a track); those of the
            // channels the block sounds, as the editor imported them.
            const QString take = medium.baseName();
            medium.channels = 1;
            QList<int> sounded;
            for (const Placed &p : std::as_const(placed))
                if (p.lavOf || p.clip.kind == PanelClip::Kind::multicam)
                    sounded.append(std::max(p.clip.channel, 1));
            for (int channel = 1; channel <= shape_.recorderChannels; ++channel) {
                if (!sounded.contains(channel))
                    continue;
                PanelMedium mono = medium;
                mono.name = u"%1_%2.WAV"_s.arg(take).arg(channel);
                mono.path = pathOf(u"Звук"_s, mono.name);
                mono.monoChannel = channel;
                monoFileOf.insert(channel, addMedium(mono));
            }
            mediumOf[device] = monoFileOf.first();
            continue;
        }
        mediumOf[device] = addMedium(medium);
    }
    // A channel of the recorder: its mono file, or the file of them all.
    const auto recorderFile = [&](int channel) {
        return monoFiles() ? monoFileOf.value(std::max(channel, 1)) : mediumOf[recorder];
    };
    const auto ownFrames = [&](int medium, Ratio source) {
        const PanelMedium &m = cut_.media[medium];
        return wholeFrames(source - framesOf(m.timecode, m.rate), m.rate);
    };
    const qsizetype spineStart = spine_.size();
    for (Placed &p : placed) {
        PanelClip clip = p.clip;
        if (p.lavOf) {
            clip.medium = recorderFile(clip.channel);
            if (monoFiles()) {
                // The speaker's own file, whole; no other channel rides in it.
                clip.channel = 0;
                clip.offChannel = 0;
            }
            clip.in = ownFrames(clip.medium, p.source);
            clip.host =
                int(spineStart) + int(std::ranges::count_if(placed.first(p.clip.host),
                                                            [](const Placed &q) { return !q.lavOf; }));
            connected_.append(clip);
            continue;
        }
        if (clip.kind == PanelClip::Kind::shot) {
            clip.medium = mediumOf[p.camera];
            clip.in = ownFrames(clip.medium, p.source);
        } else if (clip.kind == PanelClip::Kind::multicam) {
            clip.medium = mediumOf[p.camera];
            clip.in = ownFrames(clip.medium, p.source);
            clip.soundMedium = recorderFile(clip.channel);
            clip.soundIn = ownFrames(clip.soundMedium, p.soundSource);
            for (const int angle : std::as_const(angles))
                clip.angles.append(mediumOf[angle]);
            for (const int angle : std::as_const(otherAngles))
                clip.angles.append(mediumOf[angle]);
            if (monoFiles()) {
                // It sounds the speaker's file, the take's every file beside it in the multicam.
                clip.channel = 0;
                for (const int file : std::as_const(monoFileOf))
                    clip.angles.append(file);
            } else {
                clip.angles.append(clip.soundMedium);
            }
        }
        spine_.append(clip);
    }

    // Markers on some of the block's shots at their own speed, a second or more inside them: a
    // marker, a to-do or a chapter, as the editor writes each on its clip.
    if (shape_.markers) {
        static const QList<QString> names{u"Ответ — «главное» & \"мост\""_s, u"Check the lav's \"rustle\""_s,
                                          u"Глава — «Набережная»"_s, u"Склейка <здесь>"_s};
        static const QList<QString> notes{u"не трогать — «эфир»"_s, u"Tom & Анна: \"тише\""_s, QString()};
        static const QList<QString> kinds{u"marker"_s, u"to do"_s, u"chapter"_s};
        const qint64 second = std::llround(shape_.sequence.fps());
        bool any = false;
        for (qsizetype k = spineStart; k < spine_.size(); ++k) {
            PanelClip &clip = spine_[k];
            if (clip.kind != PanelClip::Kind::shot || clip.speed != 1 ||
                cut_.media[clip.medium].frameForFrame || clip.frames < 3 * second ||
                (any && !dice_.chance(35)))
                continue;
            const PanelMedium &medium = cut_.media[clip.medium];
            const qint64 into = dice_.between(second, clip.frames - 2 * second);
            clip.markers.append({clip.in + wholeFrames(framesOf(into, shape_.sequence), medium.rate),
                                 dice_.pick(kinds), dice_.pick(names), dice_.pick(notes)});
            any = true;
        }
    }

    // Connected clips over the block's plain shots: cutaways of the phone, one switched off, a
    // lower third over the first shot, captions, and the sting under the opening.
    QList<int> hosts;
    for (qsizetype k = spineStart; k < spine_.size(); ++k)
        if (spine_[k].kind == PanelClip::Kind::shot && spine_[k].speed == 1 && spine_[k].frames >= 300 &&
            k > spineStart)
            hosts.append(int(k));
    for (qsizetype k = hosts.size() - 1; k > 0; --k)
        hosts.swapItemsAt(k, dice_.between(0, k));
    const PanelRate phoneRate{30, true, false};
    const auto cutaway = [&](int host, bool enabled) {
        const PanelClip &over = spine_[host];
        PanelClip clip;
        clip.kind = PanelClip::Kind::cutaway;
        clip.block = block;
        clip.host = host;
        clip.enabled = enabled;
        clip.at = over.at + 60;
        const qint64 phoneGrid = gridOf(phoneRate);
        clip.frames = std::min(over.frames - 90, dice_.between(120, 240)) / phoneGrid * phoneGrid;
        clip.decibels = -12;
        PanelMedium phone;
        phone.kind = PanelMedium::Kind::phone;
        phone.name = u"IMG_%1.MOV"_s.arg(++phoneNumber_);
        phone.path = pathOf(u"Телефон"_s, phone.name);
        phone.rate = phoneRate;
        phone.timecode = wholeFrames(floorTo(Ratio{dice_.between(9 * 3600, 13 * 3600), 1}, grid), phoneRate);
        // A phone keeps no time of day: its file starts at zero, as the editors write a file without
        // a timecode of its own (xmeml/premiere_example.xml's sc01_sh010_anim.mov at 00:00:00:00,
        // fcpxml/TimelineWithSecondaryStoryline.fcpxml's "World of Stories Open_1" at start="0s").
        if (shape_.phonesWithoutTimecode)
            phone.timecode = 0;
        // The phone's frames the clip takes: as many as its length holds at the phone's rate.
        const qint64 used = wholeFrames(framesOf(clip.frames, shape_.sequence), phoneRate);
        const qint64 before = dice_.between(30, 400);
        const qint64 after = dice_.between(30, 300);
        phone.frames = before + used + after;
        phone.channels = 2;
        clip.medium = addMedium(phone);
        clip.in = before;
        // Its own sound starting a little before its picture or running on after it, on frames
        // the phone's meet (split-edits.fcpxml's audioStart and audioDuration;
        // freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml's linked items of their own length).
        if (shape_.splitCutaways && dice_.chance(70)) {
            const qint64 second = std::llround(shape_.sequence.fps());
            // At most 30 frames, so that it stays clear of the cutaways over the clips either side.
            const qint64 d =
                std::max(phoneGrid, std::min<qint64>(30, dice_.between(second / 3, second * 4 / 5)) /
                                        phoneGrid * phoneGrid);
            const qint64 own = wholeFrames(framesOf(d, shape_.sequence), phoneRate);
            if (dice_.chance(50)) {
                if (own < before)
                    clip.soundLead = d;
            } else if (own < after) {
                clip.soundTail = d;
            }
        }
        clip.name = enabled ? u"Набережная с телефона"_s : u"Набережная, дубль 2 (выкл.)"_s;
        connected_.append(clip);
    };
    qsizetype nextHost = 0;
    if (shape_.phoneCutaways)
        for (qsizetype k = 0; k < hosts.size() && k < std::max<qsizetype>(1, hosts.size() / 4); ++k)
            cutaway(hosts[nextHost++], true);
    if (shape_.switchedOff && nextHost < hosts.size())
        cutaway(hosts[nextHost++], false);
    if (shape_.captions)
        for (int c = 0; c < 2 && nextHost < hosts.size(); ++c) {
            const PanelClip &over = spine_[hosts[nextHost++]];
            PanelClip caption;
            caption.kind = PanelClip::Kind::caption;
            caption.block = block;
            caption.host = int(&over - spine_.data());
            caption.at = over.at + 30;
            caption.frames = std::min<qint64>(over.frames - 60, 180);
            caption.text = dice_.pick(captionLines());
            caption.name = caption.text;
            connected_.append(caption);
        }
    const PanelClip &opening = spine_[spineStart];
    if (shape_.titles && opening.kind == PanelClip::Kind::shot) {
        PanelClip title;
        title.kind = PanelClip::Kind::title;
        title.block = block;
        title.host = int(spineStart);
        title.at = opening.at + 30;
        title.frames = std::min<qint64>(240, opening.frames - 60);
        const Speaker &who = panelSpeakers()[block % 4];
        title.text = who.name + u'\n' + who.role;
        title.name = who.name + u" — "_s + who.role;
        connected_.append(title);
    }
    if (shape_.sting && opening.kind == PanelClip::Kind::shot) {
        PanelClip sting;
        sting.kind = PanelClip::Kind::sting;
        sting.block = block;
        sting.host = int(spineStart);
        sting.medium = stingMedium();
        sting.at = opening.at;
        sting.frames = std::min<qint64>(opening.frames, std::llround(8 * shape_.sequence.fps()));
        sting.in = 0;
        const qint64 second = std::llround(shape_.sequence.fps());
        sting.keys = {{sting.at, -18},
                      {sting.at + 2 * second, -18},
                      {sting.at + 3 * second, -30},
                      {sting.at + sting.frames, -30}};
        sting.name = shape_.stingChannels == 8 ? u"Sting 7.1"_s : u"Sting 5.1"_s;
        connected_.append(sting);
    }
    // A stereo music bed under the block's last shot at its own speed, from a few seconds into the
    // piece, held down under the voices.
    if (shape_.music) {
        for (qsizetype k = spine_.size() - 1; k > spineStart; --k) {
            const PanelClip &over = spine_[k];
            if (over.kind != PanelClip::Kind::shot || over.speed != 1)
                continue;
            const qint64 second = std::llround(shape_.sequence.fps());
            PanelMedium piece;
            piece.kind = PanelMedium::Kind::music;
            piece.name = u"Тема «Набережная» %1 — stereo.wav"_s.arg(block + 1);
            piece.path = pathOf(u"Музыка"_s, piece.name);
            piece.rate = shape_.sequence;
            piece.hasTimecode = false;
            PanelClip music;
            music.kind = PanelClip::Kind::music;
            music.block = block;
            music.host = int(k);
            music.at = over.at;
            music.frames = over.frames;
            music.in = dice_.between(second, 6 * second);
            piece.frames = music.in + music.frames + 4 * second;
            piece.channels = 2;
            music.medium = addMedium(piece);
            music.decibels = -18;
            music.name = u"Тема «Набережная»"_s;
            connected_.append(music);
            break;
        }
    }
}

// The shots the editor made more of in each block: the middle of its plain shots (a camera's at
// its speed, no dissolve either side) auditioned against another take of its camera, and the first
// other one whose lavaliers end within it (a compound plays nothing past its own ends, so no split
// edit) made a compound clip of with them, nothing else connected to it. By their index in the
// cut's clips; both dialects and the truth make the same choice.
struct EditedShots
{
    QSet<qsizetype> auditioned;
    QSet<qsizetype> compounded;
};

EditedShots editedShots(const PanelCut &cut)
{
    const PanelShape &shape = cut.shape;
    QList<QList<const PanelClip *>> children(cut.clips.size());
    for (const PanelClip &clip : cut.clips)
        if (clip.host >= 0)
            children[clip.host].append(&clip);
    QHash<int, QList<qsizetype>> plainShots; // by block
    {
        qsizetype previous = -1;
        for (qsizetype k = 0; k < cut.clips.size(); ++k) {
            const PanelClip &clip = cut.clips[k];
            if (clip.host >= 0)
                continue;
            if (previous >= 0 && clip.dissolve > 0)
                plainShots[cut.clips[previous].block].removeAll(previous);
            if (clip.kind == PanelClip::Kind::shot && clip.speed == 1 && clip.dissolve == 0 &&
                cut.media[clip.medium].kind == PanelMedium::Kind::camera &&
                !cut.media[clip.medium].conformed && !cut.media[clip.medium].frameForFrame)
                plainShots[clip.block].append(k);
            previous = k;
        }
    }
    EditedShots edited;
    for (const QList<qsizetype> &shots : std::as_const(plainShots)) {
        if (shots.isEmpty())
            continue;
        const qsizetype auditionedShot = shape.auditions ? shots[shots.size() / 2] : -1;
        if (auditionedShot >= 0)
            edited.auditioned.insert(auditionedShot);
        if (!shape.compounds)
            continue;
        const auto compound = std::ranges::find_if(shots, [&](qsizetype k) {
            const PanelClip &clip = cut.clips[k];
            return k != auditionedShot && std::ranges::all_of(children[k], [&](const PanelClip *c) {
                       return c->kind == PanelClip::Kind::lav && c->at >= clip.at &&
                              c->at + c->frames <= clip.at + clip.frames;
                   });
        });
        if (compound != shots.end())
            edited.compounded.insert(*compound);
    }
    return edited;
}

// How far a compound's own sequence runs on either side of the shot's use of it, in sequence frames
// on whole frames of the shot's medium: the editor trims a compound as any clip, so its picture
// holds more than the use plays and its sound no more than the use (otio_fcpx_example.fcpxml's
// ref-clip "compound_clip_1" of 30 s from 10900/3000s into its 80 s; premiere_example.xml's nest
// items trimmed in their sequence).
// None where the shot's file holds no whole step of that before and after the use.
qint64 nestHandle(const PanelCut &cut, const PanelClip &shot)
{
    const PanelRate &sequence = cut.shape.sequence;
    const PanelMedium &medium = cut.media[shot.medium];
    const qint64 grid = sequenceGrid(sequence, medium.rate);
    const qint64 own = wholeFrames(framesOf(grid, sequence), medium.rate); // of the medium a grid holds
    const qint64 used = shot.frames / grid * own;
    const qint64 room = std::min(shot.in, medium.frames - shot.in - used) / own * grid;
    const qint64 second = std::llround(sequence.fps());
    return std::min(room, std::max(grid, second / grid * grid));
}

// The truth of the cut: what each dialect's editor sounds, what it shows, and each medium's own
// timecode.
void stateTruth(PanelCut &cut)
{
    const double frame = cut.frameSeconds();
    const auto seconds = [&](qint64 frames) { return double(frames) * frame; };
    const auto into = [&](const PanelMedium &medium, qint64 own) {
        return double(own) * medium.rate.frameSeconds();
    };
    // The shots made compound clips of, which the XMEML writes as nested sequences.
    const QSet<qsizetype> nested = editedShots(cut).compounded;
    QList<PlayedStretch> finalCut, xmeml;
    const auto both = [&](const PlayedStretch &stretch) {
        finalCut.append(stretch);
        xmeml.append(stretch);
    };
    QList<const PanelClip *> spine;
    for (const PanelClip &clip : cut.clips)
        if (clip.kind == PanelClip::Kind::shot || clip.kind == PanelClip::Kind::still ||
            clip.kind == PanelClip::Kind::multicam)
            spine.append(&clip);
    for (qsizetype k = 0; k < spine.size(); ++k) {
        const PanelClip &clip = *spine[k];
        const PanelMedium &medium = cut.media[clip.medium];
        qint64 from = clip.at, to = clip.at + clip.frames;
        double in = clip.kind == PanelClip::Kind::still ? 0 : into(medium, clip.in);
        // Conformed frame for frame, a frame of its file each frame of the sequence.
        const double speed =
            medium.frameForFrame ? clip.speed * medium.rate.frameSeconds() / frame : clip.speed;
        if (clip.dissolve > 0) {
            from -= clip.dissolve / 2;
            in -= seconds(clip.dissolve / 2) * (medium.frameForFrame ? speed : 1);
        }
        if (k + 1 < spine.size())
            to += spine[k + 1]->dissolve / 2;
        if (!clip.ramp.isEmpty()) {
            // A stretch at each speed of the ramp, its medium at the sequence's rate; no dissolve either
            // side of it.
            for (qsizetype p = 0; p + 1 < clip.ramp.size(); ++p) {
                const auto [at, own] = clip.ramp[p];
                const auto [next, nextOwn] = clip.ramp[p + 1];
                const PlayedStretch stretch{medium.name, seconds(clip.at + at), seconds(clip.at + next),
                                            into(medium, clip.in + own),
                                            double(nextOwn - own) / double(next - at)};
                cut.shown.append(stretch);
                cut.shownAtEdits.append(stretch);
            }
            continue;
        }
        cut.shown.append({medium.name, seconds(from), seconds(to), in, speed});
        const double atEdit = clip.kind == PanelClip::Kind::still ? 0 : into(medium, clip.in);
        cut.shownAtEdits.append(
            {medium.name, seconds(clip.at), seconds(clip.at + clip.frames), atEdit, speed});
        if (clip.dissolve > 0)
            cut.dissolves.append({clip.at - clip.dissolve / 2, clip.at + clip.dissolve / 2});
        if (clip.kind == PanelClip::Kind::multicam) {
            const PanelMedium &sound = cut.media[clip.soundMedium];
            // A recorder of one channel sounds it, whichever channel the clip names.
            both({sound.name, seconds(clip.at), seconds(clip.at + clip.frames), into(sound, clip.soundIn), 1,
                  sound.channels > 1 ? clip.channel : 0});
        }
    }
    // Crossfaded lavaliers run on under their crossfade: the one before to its end, the one after from
    // its start, a medium's point earlier.
    QHash<const PanelClip *, qint64> runOn;
    {
        const PanelClip *previous = nullptr;
        for (const PanelClip &clip : cut.clips)
            if (clip.kind == PanelClip::Kind::lav) {
                if (clip.crossfade > 0 && previous)
                    runOn.insert(previous, clip.crossfade / 2);
                previous = &clip;
            }
    }
    QHash<qsizetype, PlayedStretch> finalCutAtEdits, xmemlAtEdits; // by their index in the lists below
    for (const PanelClip &clip : cut.clips) {
        if (!clip.enabled || clip.medium < 0)
            continue;
        const PanelMedium &medium = cut.media[clip.medium];
        const double at = seconds(clip.at), end = seconds(clip.at + clip.frames);
        if (clip.kind == PanelClip::Kind::lav && (clip.crossfade > 0 || runOn.contains(&clip))) {
            const qint64 before = clip.crossfade / 2, after = runOn.value(&clip);
            const PlayedStretch atEdit{medium.name,
                                       at,
                                       end,
                                       into(medium, clip.in),
                                       clip.speed,
                                       clip.channel,
                                       clip.decibels != 0
                                           ? QList<std::pair<double, double>>{{at, clip.decibels}}
                                           : QList<std::pair<double, double>>{}};
            PlayedStretch played = atEdit;
            played.at = seconds(clip.at - before);
            played.end = seconds(clip.at + clip.frames + after);
            played.in -= seconds(before) * clip.speed;
            if (!played.level.isEmpty())
                played.level = {{played.at, clip.decibels}};
            finalCutAtEdits.insert(finalCut.size(), atEdit);
            xmemlAtEdits.insert(xmeml.size(), atEdit);
            finalCut.append(played);
            xmeml.append(played);
            continue;
        }
        QList<std::pair<double, double>> level;
        if (clip.decibels != 0)
            level = {{at, clip.decibels}};
        for (const auto &[key, decibels] : clip.keys)
            level.append({seconds(key), decibels});
        switch (clip.kind) {
        case PanelClip::Kind::lav: {
            const PlayedStretch played{medium.name, at,           end,  into(medium, clip.in),
                                       clip.speed,  clip.channel, level};
            finalCut.append(played);
            if (!nested.contains(clip.host)) {
                xmeml.append(played);
                break;
            }
            // In a nest the XMEML's editor plays through a linked stereo pair: each side of the pair
            // sounds, at half, the nest's tracks of its output channel. The lavalier stands on the
            // nest's first, so the first side alone sounds it, at half its level.
            PlayedStretch side = played;
            if (side.level.isEmpty())
                side.level = {{at, 0}};
            for (auto &point : side.level)
                point.second += 20 * std::log10(0.5);
            xmeml.append(side);
            break;
        }
        case PanelClip::Kind::cutaway: {
            cut.shown.append({medium.name, at, end, into(medium, clip.in)});
            cut.shownAtEdits.append(cut.shown.last());
            // Its sound, where it starts before its picture or runs on after it.
            const double soundAt = seconds(clip.at - clip.soundLead);
            const double soundEnd = seconds(clip.at + clip.frames + clip.soundTail);
            const double soundIn = into(medium, clip.in) - seconds(clip.soundLead);
            if (!level.isEmpty())
                level.front().first = soundAt;
            finalCut.append({medium.name, soundAt, soundEnd, soundIn, 1, 0, level});
            for (const int channel : {1, 2})
                xmeml.append({medium.name, soundAt, soundEnd, soundIn, 1, channel, level});
            break;
        }
        case PanelClip::Kind::music:
            // One stereo clip to the one editor, a linked pair of its channels to the other.
            finalCut.append({medium.name, at, end, into(medium, clip.in), 1, 0, level});
            for (const int channel : {1, 2})
                xmeml.append({medium.name, at, end, into(medium, clip.in), 1, channel, level});
            break;
        case PanelClip::Kind::sting: {
            finalCut.append({medium.name, at, end, into(medium, clip.in), 1, 0, level});
            // XMEML lays the surround file out as a mono item a speaker, each of which the mix sounds
            // at its share of the file, as the six-channel clip played whole sounds each channel.
            QList<std::pair<double, double>> share = level;
            for (auto &point : share)
                point.second += 20 * std::log10(1.0 / medium.channels);
            for (int channel = 1; channel <= medium.channels; ++channel)
                xmeml.append({medium.name, at, end, into(medium, clip.in), 1, channel, share});
            break;
        }
        default:
            break;
        }
    }
    const auto byStart = [](const PlayedStretch &a, const PlayedStretch &b) {
        return std::tie(a.at, a.medium, a.channel) < std::tie(b.at, b.medium, b.channel);
    };
    // Each dialect's sound in both forms, in one order: the edit point's form beside each stretch.
    for (auto [heard, atEdits, out] : {std::tuple{&finalCut, &finalCutAtEdits, &cut.fcpxmlHeardAtEdits},
                                       std::tuple{&xmeml, &xmemlAtEdits, &cut.xmemlHeardAtEdits}}) {
        QList<std::pair<PlayedStretch, PlayedStretch>> pairs;
        for (qsizetype k = 0; k < heard->size(); ++k)
            pairs.append({(*heard)[k], atEdits->value(k, (*heard)[k])});
        std::ranges::sort(pairs, byStart, &std::pair<PlayedStretch, PlayedStretch>::first);
        heard->clear();
        out->clear();
        for (const auto &[played, atEdit] : std::as_const(pairs)) {
            heard->append(played);
            out->append(atEdit);
        }
    }
    // Both lists in one order: each picture's two forms side by side.
    QList<std::pair<PlayedStretch, PlayedStretch>> pictures;
    for (qsizetype k = 0; k < cut.shown.size(); ++k)
        pictures.append({cut.shown[k], cut.shownAtEdits[k]});
    std::ranges::sort(pictures, byStart, &std::pair<PlayedStretch, PlayedStretch>::first);
    cut.shown.clear();
    cut.shownAtEdits.clear();
    for (const auto &[played, atEdit] : std::as_const(pictures)) {
        cut.shown.append(played);
        cut.shownAtEdits.append(atEdit);
    }

    // The markers, by the media they mark; each belongs to the use of its medium it stands on.
    QList<EditorMarker> markers;
    for (const PanelClip &clip : std::as_const(cut.clips))
        for (const PanelMarker &marker : clip.markers) {
            const PanelMedium &medium = cut.media[clip.medium];
            markers.append({medium.name, into(medium, marker.frame), marker.kind, marker.name, marker.note,
                            std::pair{seconds(clip.at), seconds(clip.at + clip.frames)}});
        }
    std::ranges::stable_sort(markers, [](const EditorMarker &a, const EditorMarker &b) {
        return std::tie(a.medium, a.at) < std::tie(b.medium, b.at);
    });

    QList<MediumTimecode> timecodes;
    for (const PanelMedium &medium : std::as_const(cut.media))
        if (medium.hasTimecode)
            timecodes.append({medium.name, panelTimecodeLabel(medium.timecode, medium.rate),
                              medium.rate.timebase, medium.rate.ntsc, medium.rate.dropFrame});
    for (auto [plays, heard, suffix] : {std::tuple{&cut.fcpxmlPlays, &finalCut, u".fcpxml"_s},
                                        std::tuple{&cut.xmemlPlays, &xmeml, u".xml"_s}}) {
        plays->fixture = cut.shape.sequenceName + suffix;
        plays->sequenceName = cut.shape.sequenceName;
        plays->timebase = cut.shape.sequence.timebase;
        plays->ntsc = cut.shape.sequence.ntsc;
        plays->durationSeconds = cut.seconds();
        plays->heard = *heard;
        plays->timecodes = timecodes;
        plays->markers = markers;
        // XMEML gives a marker no kind: each is a plain one there.
        if (plays == &cut.xmemlPlays)
            for (EditorMarker &marker : plays->markers)
                marker.kind = u"marker"_s;
        plays->drawn = false;
    }
}

// FCPXML as the editor exports a project: 1.8 with each asset's file in its src, or 1.10 to 1.13
// with a media-rep (among the shared exports fcpxml/25i.fcpxml is 1.10 and
// TimelineWithSecondaryStoryline.fcpxml 1.13; the structures' freshedits-1_12-… is 1.12).
QByteArray writeFcpxml(const PanelCut &cut, PanelDice &dice)
{
    const PanelShape &shape = cut.shape;
    const bool legacy = shape.fcpxmlAssetSrc;
    const PanelRate &rate = shape.sequence;
    const qint64 base = rate.frameDenominator();
    const auto sequenceTime = [&](qint64 frames) { return fcpTime(framesOf(frames, rate), base); };
    QString x;
    x.reserve(int(cut.clips.size()) * 700 + 4096);
    x += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n\n<fcpxml version=\"%1\">\n"
         u"    <resources>\n"_s.arg(panelFcpxmlVersion(shape));
    int nextId = 1;
    QHash<QString, QString> formats; // by name
    const auto format = [&](const PanelRate &of, bool interlaced) {
        const QString name = formatName(of, interlaced);
        if (const auto found = formats.constFind(name); found != formats.cend())
            return *found;
        const QString id = u"r%1"_s.arg(nextId++);
        formats.insert(name, id);
        x += u"        <format id=\"%1\" name=\"%2\" frameDuration=\"%3/%4s\"%5 width=\"1920\" "
             u"height=\"1080\" "
             u"colorSpace=\"1-1-1 (Rec. 709)\"/>\n"_s.arg(id, name)
                 .arg(of.frameNumerator())
                 .arg(of.frameDenominator())
                 .arg(interlaced ? u" fieldOrder=\"upper first\""_s : QString());
        return id;
    };
    format(rate, false);
    QString stillFormat;
    QString titleEffect, dissolveEffect, crossfadeEffect;
    const bool hasStill = std::ranges::any_of(
        cut.media, [](const PanelMedium &m) { return m.kind == PanelMedium::Kind::still; });
    if (hasStill) {
        stillFormat = u"r%1"_s.arg(nextId++);
        x += u"        <format id=\"%1\" name=\"FFVideoFormatRateUndefined\" width=\"3000\" height=\"2000\" "
             u"colorSpace=\"1-13-1\"/>\n"_s.arg(stillFormat);
    }
    if (std::ranges::any_of(cut.clips, [](const PanelClip &c) { return c.kind == PanelClip::Kind::title; })) {
        titleEffect = u"r%1"_s.arg(nextId++);
        x += u"        <effect id=\"%1\" name=\"Basic Lower Third\" uid=\".../Titles.localized/Lower "
             u"Thirds.localized/Basic Lower Third.localized/Basic Lower Third.moti\"/>\n"_s.arg(titleEffect);
    }
    if (std::ranges::any_of(cut.clips, [](const PanelClip &c) { return c.dissolve > 0; })) {
        dissolveEffect = u"r%1"_s.arg(nextId++);
        crossfadeEffect = u"r%1"_s.arg(nextId++);
        x += u"        <effect id=\"%1\" name=\"Cross Dissolve\" "
             u"uid=\"FxPlug:4731E73A-8DAC-4113-9A30-AE85B1761265\"/>\n"
             u"        <effect id=\"%2\" name=\"Audio Crossfade\" uid=\"FFAudioTransition\"/>\n"_s.arg(
                 dissolveEffect, crossfadeEffect);
    }
    // The formats first, as the editor lists them.
    for (const PanelMedium &medium : cut.media)
        if (medium.hasVideo() && medium.kind != PanelMedium::Kind::still)
            format(medium.rate, medium.interlaced);
    const auto asset = [&](const PanelMedium &medium) {
        const QString id = u"r%1"_s.arg(nextId++);
        const bool still = medium.kind == PanelMedium::Kind::still;
        const QString picture =
            medium.hasVideo() ? (still ? stillFormat : format(medium.rate, medium.interlaced)) : QString();
        const Ratio start = medium.hasTimecode ? framesOf(medium.timecode, medium.rate) : Ratio{};
        const QString uid = dice.hex(32);
        x += u"        <asset id=\"%1\" name=\"%2\" uid=\"%3\""_s.arg(id, escaped(medium.baseName()), uid);
        if (legacy)
            x += u" src=\"%1\""_s.arg(escaped(fcpxmlLocator(medium)));
        x += u" start=\"%1\" duration=\"%2\""_s.arg(
            fcpTime(start, medium.rate.frameDenominator()),
            still ? u"0s"_s : fcpTime(framesOf(medium.frames, medium.rate), medium.rate.frameDenominator()));
        if (medium.hasVideo())
            x += u" hasVideo=\"1\" format=\"%1\""_s.arg(picture);
        if (medium.channels > 0)
            x += u" hasAudio=\"1\""_s;
        if (!legacy && medium.hasVideo())
            x += u" videoSources=\"1\""_s;
        if (medium.channels > 0)
            x += u" audioSources=\"1\" audioChannels=\"%1\" audioRate=\"%2\""_s.arg(medium.channels)
                     .arg(medium.sampleRate);
        x += u">\n"_s;
        if (!legacy)
            x += u"            <media-rep kind=\"original-media\" sig=\"%1\" src=\"%2\"/>\n"_s.arg(
                uid, escaped(fcpxmlLocator(medium)));
        if (medium.kind == PanelMedium::Kind::camera)
            x += u"            <metadata>\n                <md key=\"com.apple.proapps.studio.reel\" "
                 u"value=\"%1\"/>\n            </metadata>\n"_s.arg(medium.name.left(4));
        x += u"        </asset>\n"_s;
        return id;
    };
    QList<QString> assetIds;
    for (const PanelMedium &medium : cut.media)
        assetIds.append(asset(medium));
    // The other take of each auditioned shot: another file of its camera, at another rate, longer
    // than the use, without a time of day (fcpxml/23.98.fcpxml's audition: "TestVideo2" at 25 in a
    // project at 23.98 beside "TestVideo").
    const EditedShots edited = editedShots(cut);
    const QSet<qsizetype> &auditioned = edited.auditioned, &compounded = edited.compounded;
    QHash<qsizetype, std::pair<PanelMedium, QString>> alternateOf; // by the shot's index
    for (const qsizetype k : auditioned) {
        const PanelClip &clip = cut.clips[k];
        const PanelMedium other = otherTake(cut.media[clip.medium], framesOf(clip.frames, shape.sequence));
        alternateOf.insert(k, {other, asset(other)});
    }
    // Where the shape says so, the angle a block's multicam shows first is an audition of its
    // camera's file and another take, as the editor keeps an angle it may swap (no shared export
    // holds one; mc-angle holds any clip item, an audition among them).
    QHash<int, std::pair<PanelMedium, QString>> angleAlternateOf; // by the angle's medium
    QSet<int> auditionedBlocks;
    if (shape.auditions && shape.multicamAuditions)
        for (const PanelClip &clip : cut.clips) {
            if (clip.kind != PanelClip::Kind::multicam || auditionedBlocks.contains(clip.block))
                continue;
            auditionedBlocks.insert(clip.block);
            const PanelMedium &take = cut.media[clip.medium];
            const PanelMedium other = otherTake(take, framesOf(take.frames, take.rate));
            angleAlternateOf.insert(clip.medium, {other, asset(other)});
        }

    // A multicam clip of each block that cuts one, as the editor exports it (fcpxml/MulticamSample.fcpxml):
    // its own time from zero (tcStart="0s") at its earliest angle's first frame, the sound-only angle
    // of the recorder beside the cameras, each angle's file placed on the multicam's time by its
    // offset, after a gap where it starts later than the earliest, its start its file's own time.
    QHash<int, QString> multicamOf;   // by block
    QHash<int, Ratio> multicamZeroOf; // the own time of day the multicam's zero stands for
    QHash<int, QString> angleIdOf;    // by medium
    for (const PanelClip &clip : cut.clips) {
        if (clip.kind != PanelClip::Kind::multicam || multicamOf.contains(clip.block))
            continue;
        const QList<int> &angles = clip.angles;
        // Each angle's first frame on the jam-synced clock, its own time less the hand set clock's lead.
        const auto synced = [&](const PanelMedium &m) {
            return framesOf(m.timecode, m.rate) - framesOf(m.clockOffset, m.rate);
        };
        Ratio zero = synced(cut.media[angles.first()]);
        for (const int m : std::as_const(angles))
            zero = std::min(zero, synced(cut.media[m]));
        const QString id = u"r%1"_s.arg(nextId++);
        multicamOf.insert(clip.block, id);
        multicamZeroOf.insert(clip.block, zero);
        x += u"        <media id=\"%1\" name=\"%2\" uid=\"%3\">\n            <multicam format=\"r1\" "
             u"tcStart=\"0s\" tcFormat=\"%4\">\n"_s.arg(id, escaped(clip.name), dice.hex(22),
                                                        rate.dropFrame ? u"DF"_s : u"NDF"_s);
        for (const int m : std::as_const(angles)) {
            const PanelMedium &medium = cut.media[m];
            const QString angle = dice.hex(8);
            angleIdOf.insert(m, angle);
            const Ratio own = framesOf(medium.timecode, medium.rate);
            const Ratio placed = synced(medium) - zero;
            const QString angleFormat =
                medium.rate == rate ? u"r1"_s : formats.value(formatName(medium.rate, medium.interlaced));
            const QString start = fcpTime(own, medium.rate.frameDenominator());
            const QString offset = fcpTime(placed, lcm64(medium.rate.frameDenominator(), base));
            const QString length =
                fcpTime(framesOf(medium.frames, medium.rate), medium.rate.frameDenominator());
            // A recorder of mono files: an angle a file, each in the role of its channel, all named
            // after the recorder as the editor names an angle after its clips' camera.
            x += u"                <mc-angle name=\"%1\" angleID=\"%2\">\n"_s.arg(
                medium.kind == PanelMedium::Kind::recorder ? u"Рекордер"_s
                                                           : u"Камера "_s + medium.name.left(1),
                angle);
            if (placed.num > 0)
                x +=
                    u"                    <gap name=\"Gap\" offset=\"0s\" start=\"3600s\" duration=\"%1\"/>\n"_s
                        .arg(offset);
            if (medium.kind == PanelMedium::Kind::recorder)
                x +=
                    u"                    <asset-clip ref=\"%1\" offset=\"%2\" name=\"%3\" start=\"%4\" "
                    u"duration=\"%5\" audioRole=\"dialogue\">\n                        <audio-channel-source "
                    u"srcCh=\"1\" role=\"dialogue.%6\"/>\n                    </asset-clip>\n"_s.arg(
                        assetIds[m], offset, escaped(medium.baseName()), start, length,
                        medium.monoChannel > 0 ? u"Lav-%1"_s.arg(medium.monoChannel) : u"lav-1"_s);
            else if (const auto alternate = angleAlternateOf.constFind(m);
                     alternate != angleAlternateOf.cend())
                x += u"                    <audition offset=\"%1\">\n                        <asset-clip "
                     u"ref=\"%2\" name=\"%3\" start=\"%4\" duration=\"%5\" format=\"%11\" tcFormat=\"%6\"/>\n"
                     u"                        <asset-clip ref=\"%7\" name=\"%8\" duration=\"%9\" "
                     u"format=\"%10\" "
                     u"tcFormat=\"NDF\"/>\n                    </audition>\n"_s
                         .arg(offset, assetIds[m], escaped(medium.baseName()), start, length,
                              medium.rate.dropFrame ? u"DF"_s : u"NDF"_s, alternate->second,
                              escaped(alternate->first.baseName()),
                              fcpTime(framesOf(alternate->first.frames, alternate->first.rate),
                                      alternate->first.rate.frameDenominator()))
                         .arg(formats.value(formatName(alternate->first.rate, false)), angleFormat);
            else
                x += u"                    <asset-clip ref=\"%1\" offset=\"%2\" name=\"%3\" start=\"%4\" "
                     u"duration=\"%5\" format=\"%6\" tcFormat=\"%7\"/>\n"_s.arg(
                         assetIds[m], offset, escaped(medium.baseName()), start, length, angleFormat,
                         medium.rate.dropFrame ? u"DF"_s : u"NDF"_s);
            x += u"                </mc-angle>\n"_s;
        }
        x += u"            </multicam>\n        </media>\n"_s;
    }
    x += u"    </resources>\n"_s;
    x += legacy && shape.windowsPaths
             ? u"    <library>\n"_s
             : u"    <library location=\"file:///Users/montage/Movies/%1/\">\n"_s.arg(
                   QString::fromLatin1(QUrl::toPercentEncoding(u"Панель 14.09.fcpbundle"_s)));
    x += u"        <event name=\"Панель 14.09\" uid=\"%1\">\n            <project name=\"%2\" uid=\"%3\" "
         u"modDate=\"2025-09-15 01:12:40 +0300\">\n                <sequence format=\"r1\" duration=\"%4\" "
         u"tcStart=\"%5\" tcFormat=\"%6\" audioLayout=\"stereo\" audioRate=\"48k\">\n                    "
         u"<spine>\n"_s.arg(
             dice.hex(8) + u'-' + dice.hex(4) + u'-' + dice.hex(4) + u'-' + dice.hex(4) + u'-' + dice.hex(12),
             escaped(shape.sequenceName), dice.hex(8) + u"-0C1B-4E5A-9D3F-"_s + dice.hex(12),
             sequenceTime(cut.frames), sequenceTime(cut.startFrame), rate.dropFrame ? u"DF"_s : u"NDF"_s);

    // Each spine clip's own time at its first frame, which its connected clips count from.
    QList<QList<const PanelClip *>> children(cut.clips.size());
    for (const PanelClip &clip : cut.clips)
        if (clip.host >= 0)
            children[clip.host].append(&clip);
    const QString indent = u"                        "_s;
    int styles = 0;
    // A recorder's mono file sounds in the role of its channel (SyncClipRoles.fcpxml's
    // "dialogue.MixL", a subrole a channel), the file of every channel in the dialogue role.
    const auto monoRole = [](const PanelMedium &medium) {
        return medium.monoChannel > 0 ? u"dialogue.Lav-%1"_s.arg(medium.monoChannel) : u"dialogue"_s;
    };
    // A lavalier's clip: hung on its spine clip (below it, in its time), or in a storyline of its own.
    const auto lavClip = [&](const PanelClip &clip, const QString &indent, const QString &offset, bool hung) {
        const PanelMedium &medium = cut.media[clip.medium];
        const Ratio from = framesOf(medium.timecode + clip.in, medium.rate);
        const SteadyMap map = clip.speed == 1 ? SteadyMap{from, {}}
                                              : steadyTimeMap(medium, from, clip.speed, indent + u"    "_s);
        QString text =
            u"%1    <asset-clip ref=\"%2\"%3 offset=\"%4\" name=\"%5\" start=\"%6\" duration=\"%7\"%8 "
            u"audioRole=\"%9\">\n"_s.arg(
                indent, assetIds[clip.medium], hung ? u" lane=\"-1\""_s : QString(), offset,
                escaped(clip.name), fcpTime(map.start, medium.rate.frameDenominator()),
                sequenceTime(clip.frames), clip.enabled ? QString() : u" enabled=\"0\""_s, monoRole(medium));
        text += map.text;
        if (clip.decibels != 0)
            text += u"%1        <adjust-volume amount=\"%2\"/>\n"_s.arg(indent, decibelText(clip.decibels));
        if (clip.channel > 0)
            text += u"%1        <audio-channel-source srcCh=\"%2\" role=\"dialogue.lav-%2\"/>\n"_s.arg(indent)
                        .arg(clip.channel);
        // Another channel switched off beside it (channels-poly.fcpxml's "dialogue.spare").
        if (clip.offChannel > 0)
            text +=
                u"%1        <audio-channel-source srcCh=\"%2\" role=\"dialogue.lav-%2\" active=\"0\"/>\n"_s
                    .arg(indent)
                    .arg(clip.offChannel);
        return text + indent + u"    </asset-clip>\n"_s;
    };
    // Lavaliers that crossfade into the next: the next, by the first.
    QHash<const PanelClip *, const PanelClip *> crossfadeAfter;
    {
        const PanelClip *previous = nullptr;
        for (const PanelClip &clip : cut.clips)
            if (clip.kind == PanelClip::Kind::lav) {
                if (clip.crossfade > 0 && previous)
                    crossfadeAfter.insert(previous, &clip);
                previous = &clip;
            }
    }
    const auto connectedClip = [&](const PanelClip &clip, Ratio hostStart, qint64 hostAt) {
        const QString offset = fcpTime(hostStart + framesOf(clip.at - hostAt, rate), base);
        const QString duration = sequenceTime(clip.frames);
        const QString off = clip.enabled ? QString() : u" enabled=\"0\""_s;
        switch (clip.kind) {
        case PanelClip::Kind::lav: {
            // Two lavaliers crossfaded: a storyline of the two and the transition between them, hung on
            // the first one's clip.
            if (clip.crossfade > 0)
                return QString();
            if (const PanelClip *next = crossfadeAfter.value(&clip)) {
                const QString inner = indent + u"    "_s;
                const QString story = fcpTime(hostStart + framesOf(clip.at - hostAt, rate), base);
                return u"%1    <spine lane=\"-1\" offset=\"%2\">\n"_s.arg(indent, story) +
                       lavClip(clip, inner, u"0s"_s, false) +
                       u"%1    <transition name=\"Audio Crossfade\" offset=\"%2\" duration=\"%3\">\n%1       "
                       u" "
                       u"<filter-audio ref=\"%4\" name=\"Audio Crossfade\"/>\n%1    </transition>\n"_s.arg(
                           inner, sequenceTime(clip.frames - next->crossfade / 2),
                           sequenceTime(next->crossfade), crossfadeEffect) +
                       lavClip(*next, inner, sequenceTime(clip.frames), false) + indent + u"    </spine>\n"_s;
            }
            return lavClip(clip, indent, offset, true);
        }
        case PanelClip::Kind::sting: {
            QString text = u"%1    <asset-clip ref=\"%2\" lane=\"-2\" offset=\"%3\" name=\"%4\" start=\"0s\" "
                           u"duration=\"%5\" audioRole=\"music\">\n%1        <adjust-volume>\n%1            "
                           u"<param name=\"amount\">\n%1                <keyframeAnimation>\n"_s.arg(
                               indent, assetIds[clip.medium], offset, escaped(clip.name), duration);
            for (const auto &[key, decibels] : clip.keys)
                text += u"%1                    <keyframe time=\"%2\" value=\"%3\"/>\n"_s.arg(
                    indent, sequenceTime(key - clip.at), decibelText(decibels));
            return text + u"%1                </keyframeAnimation>\n%1            </param>\n%1        "
                          u"</adjust-volume>\n%1    </asset-clip>\n"_s.arg(indent);
        }
        case PanelClip::Kind::music:
            // A stereo file's clip in the music role below the voices (levels-bed.fcpxml's "Music bed").
            return u"%1    <asset-clip ref=\"%2\" lane=\"-2\" offset=\"%3\" name=\"%4\" start=\"%5\" "
                   u"duration=\"%6\" "
                   u"audioRole=\"music\">\n%1        <adjust-volume amount=\"%7\"/>\n%1    </asset-clip>\n"_s
                       .arg(indent, assetIds[clip.medium], offset, escaped(clip.name),
                            fcpTime(framesOf(clip.in, rate), base), duration, decibelText(clip.decibels));
        case PanelClip::Kind::cutaway: {
            const PanelMedium &medium = cut.media[clip.medium];
            const Ratio from = framesOf(medium.timecode + clip.in, medium.rate);
            // Its sound apart from its picture: where it starts (a J cut) and how long it lasts.
            QString split;
            if (clip.soundLead > 0)
                split += u" audioStart=\"%1\""_s.arg(
                    fcpTime(from - framesOf(clip.soundLead, rate), medium.rate.frameDenominator()));
            if (clip.soundLead > 0 || clip.soundTail > 0)
                split += u" audioDuration=\"%1\""_s.arg(
                    sequenceTime(clip.frames + clip.soundLead + clip.soundTail));
            return u"%1    <asset-clip ref=\"%2\" lane=\"1\" offset=\"%3\" name=\"%4\" start=\"%5\" "
                   u"duration=\"%6\"%7%8 format=\"%9\" tcFormat=\"NDF\" audioRole=\"effects\">\n%1        "
                   u"<adjust-volume amount=\"%10\"/>\n%1    </asset-clip>\n"_s.arg(
                       indent, assetIds[clip.medium], offset, escaped(clip.name),
                       fcpTime(from, medium.rate.frameDenominator()), duration, split, off,
                       formats.value(formatName(medium.rate, false)), decibelText(clip.decibels));
        }
        case PanelClip::Kind::title: {
            const QStringList lines = clip.text.split(u'\n');
            const qint64 titleStart = std::llround(std::ceil(3600 * rate.fps()));
            QString text = u"%1    <title ref=\"%2\" lane=\"2\" offset=\"%3\" name=\"%4\" start=\"%5\" "
                           u"duration=\"%6\">\n"_s.arg(indent, titleEffect, offset, escaped(clip.name),
                                                       sequenceTime(titleStart), duration);
            QString definitions;
            for (const QString &line : lines) {
                const QString style = u"ts%1"_s.arg(++styles);
                text += u"%1        <text>\n%1            <text-style ref=\"%2\">%3</text-style>\n%1        "
                        u"</text>\n"_s.arg(indent, style, escaped(line));
                definitions += u"%1        <text-style-def id=\"%2\">\n%1            <text-style font=\"PT "
                               u"Sans\" fontSize=\"%3\" fontFace=\"Bold\" fontColor=\"1 1 1 1\"/>\n%1        "
                               u"</text-style-def>\n"_s.arg(indent, style)
                                   .arg(line == lines.first() ? 56 : 38);
            }
            return text + definitions + indent + u"    </title>\n"_s;
        }
        case PanelClip::Kind::caption: {
            const QString style = u"ts%1"_s.arg(++styles);
            const qint64 captionStart = std::llround(std::ceil(3600 * rate.fps()));
            return u"%1    <caption lane=\"3\" offset=\"%2\" name=\"%3\" start=\"%4\" duration=\"%5\" "
                   u"role=\"iTT?captionFormat=ITT.ru\">\n%1        <text placement=\"bottom\">\n%1           "
                   u" "
                   u"<text-style ref=\"%6\">%3</text-style>\n%1        </text>\n%1        <text-style-def "
                   u"id=\"%6\">\n%1            <text-style font=\".AppleSystemUIFont\" fontSize=\"13\" "
                   u"fontFace=\"Regular\" fontColor=\"1 1 1 1\" backgroundColor=\"0 0 0 1\"/>\n%1        "
                   u"</text-style-def>\n%1    </caption>\n"_s.arg(
                       indent, offset, escaped(clip.text), sequenceTime(captionStart), duration, style);
        }
        default:
            return QString();
        }
    };
    // A shot written as a sync clip of its camera and the recorder: one at its own speed, neither
    // compounded nor auditioned nor dissolved, whose one lavalier runs with it edit to edit.
    int syncable = 0;
    const auto syncedLav = [&](qsizetype k, const QList<const PanelClip *> &hung) -> const PanelClip * {
        const PanelClip &clip = cut.clips[k];
        if (clip.kind != PanelClip::Kind::shot || clip.speed != 1 || compounded.contains(k) ||
            auditioned.contains(k) || clip.dissolve > 0 || cut.media[clip.medium].frameForFrame)
            return nullptr;
        // A dissolve crossfades the sound of the clips it joins, a sync clip's recorder with it: none
        // either side, so that the recorder sounds as it does below a shot.
        for (qsizetype next = k + 1; next < cut.clips.size(); ++next)
            if (cut.clips[next].host < 0) {
                if (cut.clips[next].dissolve > 0)
                    return nullptr;
                break;
            }
        const auto lavs =
            std::ranges::count_if(hung, [](const PanelClip *c) { return c->kind == PanelClip::Kind::lav; });
        const auto lav =
            std::ranges::find_if(hung, [](const PanelClip *c) { return c->kind == PanelClip::Kind::lav; });
        if (lavs != 1)
            return nullptr;
        const PanelClip *l = *lav;
        if (!shape.syncClips || l->at != clip.at || l->frames != clip.frames || l->crossfade > 0 ||
            crossfadeAfter.contains(l) || !l->enabled || l->speed != 1)
            return nullptr;
        // Every other one, so that the files hang below a shot too.
        return syncable++ % 2 == 0 ? l : nullptr;
    };
    QString compoundMedia;
    for (qsizetype k = 0; k < cut.clips.size(); ++k) {
        const PanelClip &clip = cut.clips[k];
        if (clip.host >= 0)
            continue;
        if (clip.dissolve > 0)
            x += u"%1<transition name=\"Cross Dissolve\" offset=\"%2\" duration=\"%3\">\n%1    <filter-video "
                 u"ref=\"%4\" name=\"Cross Dissolve\"/>\n%1    <filter-audio ref=\"%5\" name=\"Audio "
                 u"Crossfade\"/>\n%1</transition>\n"_s.arg(
                     indent, sequenceTime(cut.startFrame + clip.at - clip.dissolve / 2),
                     sequenceTime(clip.dissolve), dissolveEffect, crossfadeEffect);
        const QString offset = sequenceTime(cut.startFrame + clip.at);
        const QString duration = sequenceTime(clip.frames);
        Ratio localStart;
        QString open, close, inner;
        if (clip.kind == PanelClip::Kind::gap) {
            // Black between two clips, in the time a gap counts from an hour as the editor writes it
            // (gap-between-answers.fcpxml, freshsliver-1_11-spine-opens-late-voiceover-gap-25p.fcpxml).
            x += u"%1<gap name=\"Gap\" offset=\"%2\" start=\"3600s\" duration=\"%3\"/>\n"_s.arg(
                indent, offset, duration);
            continue;
        } else if (clip.kind == PanelClip::Kind::still) {
            localStart = Ratio{};
            open = u"%1<video ref=\"%2\" offset=\"%3\" name=\"%4\" start=\"0s\" duration=\"%5\""_s.arg(
                indent, assetIds[clip.medium], offset, escaped(clip.name), duration);
            close = u"%1</video>\n"_s.arg(indent);
        } else if (clip.kind == PanelClip::Kind::multicam) {
            // The multicam clip's time counts from the multicam's zero.
            const PanelMedium &shown = cut.media[clip.medium];
            localStart = framesOf(shown.timecode + clip.in, shown.rate) -
                         framesOf(shown.clockOffset, shown.rate) - multicamZeroOf.value(clip.block);
            open = u"%1<mc-clip ref=\"%2\" offset=\"%3\" name=\"%4\" start=\"%5\" duration=\"%6\""_s.arg(
                indent, multicamOf.value(clip.block), offset, escaped(clip.name), fcpTime(localStart, base),
                duration);
            inner = u"%1    <mc-source angleID=\"%2\" srcEnable=\"video\"/>\n%1    <mc-source angleID=\"%3\" "
                    u"srcEnable=\"audio\"/>\n"_s.arg(indent, angleIdOf.value(clip.medium),
                                                     angleIdOf.value(clip.soundMedium));
            close = u"%1</mc-clip>\n"_s.arg(indent);
        } else {
            const PanelMedium &medium = cut.media[clip.medium];
            const Ratio from = framesOf(medium.timecode + clip.in, medium.rate);
            // A freeze frame counts its time from the frame it holds, as the editor writes one on the
            // spine (music-promo-24-ramps-freeze-audition.fcpxml's "Стоп-кадр"); a retimed clip on
            // its time map's own time.
            const bool freeze = clip.speed == 0;
            const bool retimed = !freeze && clip.speed != 1 && clip.ramp.isEmpty();
            const SteadyMap map =
                retimed ? steadyTimeMap(medium, from, clip.speed, indent + u"    "_s) : SteadyMap{from, {}};
            localStart = map.start;
            open = u"%1<asset-clip ref=\"%2\" offset=\"%3\" name=\"%4\" start=\"%5\" duration=\"%6\" "
                   u"format=\"%7\" tcFormat=\"%8\" audioRole=\"dialogue\""_s.arg(
                       indent, assetIds[clip.medium], offset, escaped(clip.name),
                       fcpTime(localStart, medium.rate.frameDenominator()), duration,
                       formats.value(formatName(medium.rate, medium.interlaced)),
                       medium.rate.dropFrame ? u"DF"_s : u"NDF"_s);
            // A conformed camera's clip says so at its own speed; retimed, its time map alone says
            // how it plays (25i.fcpxml: conform-rate on the clips beside "Clip 4", its timeMap alone).
            if (medium.conformed && clip.speed == 1)
                inner += u"%1    <conform-rate srcFrameRate=\"23.98\"/>\n"_s.arg(indent);
            // Conformed frame for frame, the clip's start its file's own time and its length the
            // sequence's (rates/film-24-in-25.fcpxml, fcpxml/24With25Media.fcpxml).
            if (medium.frameForFrame)
                inner += u"%1    <conform-rate srcFrameRate=\"%2\"/>\n"_s.arg(
                    indent, medium.rate.ntsc ? u"23.98"_s : QString::number(medium.rate.timebase));
            if (freeze && clip.heldBackwards) {
                // Held where a falling map stops (speeds/reversed-broll-25.fcpxml's "Phone held"; no
                // shared export holds one): the map spans the camera from its end, falls to the
                // frame held and holds it; the clip starts where the hold does.
                const qint64 own = medium.rate.frameDenominator();
                const Ratio first = framesOf(medium.timecode, medium.rate);
                const Ratio end = first + framesOf(medium.frames, medium.rate);
                const Ratio held = first + (end - from);
                localStart = held;
                open =
                    u"%1<asset-clip ref=\"%2\" offset=\"%3\" name=\"%4\" start=\"%5\" duration=\"%6\" "
                    u"format=\"%7\" tcFormat=\"%8\" audioRole=\"dialogue\""_s.arg(
                        indent, assetIds[clip.medium], offset, escaped(clip.name), fcpTime(localStart, own),
                        duration, formats.value(formatName(medium.rate, medium.interlaced)),
                        medium.rate.dropFrame ? u"DF"_s : u"NDF"_s);
                inner +=
                    u"%1    <timeMap>\n%1        <timept time=\"%2\" value=\"%3\" interp=\"smooth2\"/>\n"
                    u"%1        <timept time=\"%4\" value=\"%5\" interp=\"smooth2\"/>\n"
                    u"%1        <timept time=\"%6\" value=\"%5\" interp=\"smooth2\"/>\n%1    </timeMap>\n"_s
                        .arg(indent, fcpTime(first, own), fcpTime(end, own), fcpTime(held, own),
                             fcpTime(from, own),
                             fcpTime(held + framesOf(clip.frames, rate), lcm64(own, base)));
            } else if (freeze) {
                const Ratio span = framesOf(clip.frames, rate);
                inner +=
                    u"%1    <timeMap>\n%1        <timept time=\"%2\" value=\"%2\" interp=\"linear\"/>\n%1  "
                    u"      <timept time=\"%3\" value=\"%2\" interp=\"linear\"/>\n%1    </timeMap>\n"_s.arg(
                        indent, fcpTime(from, medium.rate.frameDenominator()),
                        fcpTime(from + span, lcm64(medium.rate.frameDenominator(), base)));
            } else if (!clip.ramp.isEmpty()) {
                // A ramp's map of several points (no shared export holds one: the form of
                // speeds/ramp-broll-25.fcpxml, after the DTD's timeMap): it spans the file from its
                // first frame, the clip's start on it at the clip's first frame, each point where the
                // speed changes, the last where the map meets the file's end at its last speed. The
                // points are linear: the editor's curve between smooth2 points is not documented.
                const qint64 own = medium.rate.frameDenominator();
                const Ratio first = framesOf(medium.timecode, medium.rate);
                const Ratio end = first + framesOf(medium.frames, medium.rate);
                QList<std::pair<Ratio, Ratio>> points{{first, first}};
                for (qsizetype p = 1; p < clip.ramp.size(); ++p)
                    points.append({from + framesOf(clip.ramp[p].first, medium.rate),
                                   from + framesOf(clip.ramp[p].second, medium.rate)});
                // Past the clip's end at its last speed, 100 %: to the file's end, or the map's.
                const auto [lastTime, lastValue] = points.back();
                const Ratio tail = std::min(end - lastTime, end - lastValue);
                points.back() = {lastTime + tail, lastValue + tail};
                inner += u"%1    <timeMap>\n"_s.arg(indent);
                for (const auto &[time, value] : std::as_const(points))
                    inner += u"%1        <timept time=\"%2\" value=\"%3\" interp=\"linear\"/>\n"_s.arg(
                        indent, fcpTime(time, own), fcpTime(value, own));
                inner += u"%1    </timeMap>\n"_s.arg(indent);
            } else if (retimed) {
                inner += map.text;
            }
            close = u"%1    <audio-channel-source srcCh=\"1, 2\" role=\"dialogue.camera\" active=\"0\"/>\n"
                    u"%1</asset-clip>\n"_s.arg(indent);
        }
        QString anchored;
        QList<const PanelClip *> hung = children[k];
        std::ranges::stable_sort(hung, {}, [](const PanelClip *c) { return c->at; });
        // In a sync clip the recorder's clips are the camera clip's, those the edit hangs on it the
        // sync clip's (fcpxml/SyncClipRoles.fcpxml's captions on the sync clip, its sound in "Clip 1.1").
        const PanelClip *sync = syncedLav(k, hung);
        QString rolesOff, onSync;
        for (const PanelClip *child : std::as_const(hung))
            (sync && child != sync ? onSync : anchored) += connectedClip(*child, localStart, clip.at);
        if (sync) {
            // Below the lanes of the beds (-2).
            int lane = 2;
            for (qsizetype m = 0; m < cut.media.size(); ++m) {
                if (m == sync->medium || !sameTake(cut.media[m], cut.media[sync->medium]))
                    continue;
                PanelClip other = *sync;
                other.medium = int(m);
                other.name = cut.media[other.medium].baseName();
                anchored += connectedClip(other, localStart, clip.at)
                                .replace(u" lane=\"-1\""_s, u" lane=\"-%1\""_s.arg(++lane));
                rolesOff += u"%1        <audio-role-source role=\"%2\" active=\"0\"/>\n"_s.arg(
                    indent, monoRole(cut.media[other.medium]));
            }
        }
        // Its markers after the clips hung on it, each a frame of its medium long at the medium's time
        // (freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml: a marker, a to-do with
        // completed="0", a chapter-marker with its poster frame).
        for (const PanelMarker &marker : clip.markers) {
            const PanelMedium &medium = cut.media[clip.medium];
            const qint64 own = medium.rate.frameDenominator();
            const bool chapter = marker.kind == u"chapter"_s;
            anchored += u"%1    <%2 start=\"%3\" duration=\"%4\" value=\"%5\"%6%7%8/>\n"_s.arg(
                indent, chapter ? u"chapter-marker"_s : u"marker"_s,
                fcpTime(framesOf(medium.timecode + marker.frame, medium.rate), own),
                fcpTime(frameOf(medium.rate), own), escaped(marker.name),
                marker.kind == u"to do"_s ? u" completed=\"0\""_s : QString(),
                marker.note.isEmpty() ? QString() : u" note=\"%1\""_s.arg(escaped(marker.note)),
                chapter ? u" posterOffset=\"0s\""_s : QString());
        }
        QString written = inner.isEmpty() && anchored.isEmpty() && clip.kind != PanelClip::Kind::shot
                              ? open + u"/>\n"_s
                              : open + u">\n"_s + inner + anchored + close;
        if (sync) {
            // The shot synced with the recorder, the camera in the sync clip's time (its own,
            // fcpxml/SyncClipRoles.fcpxml's "Clip 1.1" at offset = start), the speaker's channel or
            // file below it, the clips hung on the shot beside it (a bed, titles), a take of mono
            // files' other files on lanes under those, and the sync clip's sync-source switching
            // their roles off (fcpxml/SyncClip.fcpxml's audio-role-source active="0", there of the
            // storyline's camera sound; the clips connected in it are the DTD's sourceID "connected").
            const PanelMedium &medium = cut.media[clip.medium];
            const QString own = fcpTime(localStart, medium.rate.frameDenominator());
            written.replace(written.indexOf(u" offset=\""_s + offset + u'"'), offset.size() + 10,
                            u" offset=\"%1\""_s.arg(own));
            written = u"%1<sync-clip offset=\"%2\" name=\"%3 — синхронный\" start=\"%4\" duration=\"%5\" "
                      u"format=\"%6\" tcFormat=\"%7\">\n"_s.arg(
                          indent, offset, escaped(clip.name), own, duration,
                          formats.value(formatName(medium.rate, medium.interlaced)),
                          medium.rate.dropFrame ? u"DF"_s : u"NDF"_s) +
                      written + onSync +
                      (rolesOff.isEmpty()
                           ? QString()
                           : u"%1    <sync-source sourceID=\"connected\">\n%2%1    </sync-source>\n"_s.arg(
                                 indent, rolesOff)) +
                      u"%1</sync-clip>\n"_s.arg(indent);
        }
        if (compounded.contains(k)) {
            // The compound's own sequence from zero at the sequence's rate, the shot on its spine
            // with its lavalier beneath, the shot a handle longer either side than the use, and the
            // compound on the sequence's spine trimmed to the use (fcpxml/CompoundClips.fcpxml's
            // sequences from tcStart="0s", otio_fcpx_example.fcpxml's ref-clip with a start).
            const QString id = u"r%1"_s.arg(nextId++);
            const QString name = escaped(clip.name) + u" — составной"_s;
            const qint64 handle = nestHandle(cut, clip);
            const PanelMedium &medium = cut.media[clip.medium];
            const qint64 own = medium.rate.frameDenominator();
            QString inside = written;
            inside.replace(inside.indexOf(u" offset=\""_s + offset + u'"'), offset.size() + 10,
                           u" offset=\"0s\""_s);
            const QString span = u" start=\"%1\" duration=\"%2\""_s.arg(fcpTime(localStart, own), duration);
            inside.replace(
                inside.indexOf(span), span.size(),
                u" start=\"%1\" duration=\"%2\""_s.arg(fcpTime(localStart - framesOf(handle, rate), own),
                                                       sequenceTime(clip.frames + 2 * handle)));
            compoundMedia +=
                u"        <media id=\"%1\" name=\"%2\" uid=\"%3\">\n            <sequence format=\"r1\" "
                u"duration=\"%4\" tcStart=\"0s\" tcFormat=\"%5\" audioLayout=\"stereo\" "
                u"audioRate=\"48k\">\n                <spine>\n%6                </spine>\n            "
                u"</sequence>\n        </media>\n"_s.arg(
                    id, name, QString::number(shape.seed * 7919ULL + quint64(k), 16),
                    sequenceTime(clip.frames + 2 * handle), rate.dropFrame ? u"DF"_s : u"NDF"_s, inside);
            x +=
                u"%1<ref-clip ref=\"%2\" offset=\"%3\" name=\"%4\" start=\"%5\" duration=\"%6\" "
                u"useAudioSubroles=\"1\"/>\n"_s.arg(indent, id, offset, name, sequenceTime(handle), duration);
            continue;
        }
        if (!auditioned.contains(k)) {
            x += written;
            continue;
        }
        // The pick the editor chose first, with its connected clips, then the other take, the
        // audition's children without an offset of their own (fcpxml/23.98.fcpxml): another file,
        // from its first frame, as long as the use, a marker of its own on it.
        const auto &[other, otherId] = alternateOf.value(k);
        const qint64 own = other.rate.frameDenominator();
        QString pick = written;
        pick.remove(pick.indexOf(u" offset=\""_s + offset + u'"'), offset.size() + 10);
        QString alternate =
            u"%1<asset-clip ref=\"%2\" name=\"%3 — дубль 2\" duration=\"%4\" format=\"%5\" "
            u"tcFormat=\"NDF\" audioRole=\"dialogue\""_s.arg(indent, otherId, escaped(clip.name), duration,
                                                             formats.value(formatName(other.rate, false)));
        if (shape.markers)
            alternate +=
                u">\n%1    <marker start=\"%2\" duration=\"%3\" value=\"Дубль 2: «запасной»\" "
                u"note=\"если &quot;первый&quot; не встанет\"/>\n%1</asset-clip>\n"_s.arg(
                    indent, fcpTime(framesOf(1, other.rate), own), fcpTime(frameOf(other.rate), own));
        else
            alternate += u"/>\n"_s;
        x += u"%1<audition offset=\"%2\">\n"_s.arg(indent, offset) + pick + alternate +
             u"%1</audition>\n"_s.arg(indent);
    }
    x += u"                    </spine>\n                </sequence>\n            </project>\n        "
         u"</event>\n"
         u"    </library>\n</fcpxml>\n"_s;
    x.insert(x.indexOf(u"    </resources>\n"_s), compoundMedia);
    return x.toUtf8();
}

// XMEML as the editor exports a sequence: version 4 with every clip item's file whole, or version 5
// with a file whole where it is first used and referred to by its id after that.
QByteArray writeXmeml(const PanelCut &cut, PanelDice &dice)
{
    const PanelShape &shape = cut.shape;
    const PanelRate &rate = shape.sequence;
    const bool whole = shape.xmemlFilesWhole;
    QHash<int, bool> written;
    const auto file = [&](int index) {
        const PanelMedium &medium = cut.media[index];
        const QString id = u"file-%1"_s.arg(index + 1);
        if (!whole && written.contains(index))
            return u"<file id=\"%1\"/>"_s.arg(id);
        written.insert(index, true);
        const bool still = medium.kind == PanelMedium::Kind::still;
        const PanelRate own = still ? rate : medium.rate;
        // One filling of every place at once: the locator's escapes ("%3a", "%20") are no places.
        QString text = u"<file id=\"%1\"><name>%2</name><pathurl>%3</pathurl>%4<duration>%5</duration>"_s.arg(
            id, escaped(medium.name), escaped(xmemlLocator(medium)), xmemlRate(own),
            QString::number(still ? 1 : medium.frames));
        if (medium.hasTimecode)
            text += u"<timecode>%1<string>%2</string><frame>%3</frame><displayformat>%4</displayformat>"
                    u"<reel><name>%5</name></reel></timecode>"_s
                        .arg(xmemlRate(own), xmemlLabel(medium.timecode, own))
                        .arg(medium.timecode)
                        .arg(own.dropFrame ? u"DF"_s : u"NDF"_s, medium.name.left(4));
        text += u"<media>"_s;
        if (medium.hasVideo())
            text +=
                still
                    ? u"<video><samplecharacteristics><width>3000</width><height>2000</height>"
                      u"</samplecharacteristics></video>"_s
                    : u"<video><samplecharacteristics>%1<width>1920</width><height>1080</height><anamorphic>"
                      u"FALSE</anamorphic><pixelaspectratio>square</pixelaspectratio><fielddominance>%2"
                      u"</fielddominance></samplecharacteristics></video>"_s.arg(
                          xmemlRate(own), medium.interlaced ? u"upper"_s : u"none"_s);
        if (medium.channels > 0)
            text +=
                u"<audio><samplecharacteristics><depth>24</depth><samplerate>%1</samplerate>"
                u"</samplecharacteristics><channelcount>%2</channelcount></audio>"_s.arg(medium.sampleRate)
                    .arg(medium.channels);
        return text + u"</media></file>"_s;
    };
    const auto levels = [&](const PanelClip &clip) {
        if (clip.decibels == 0 && clip.keys.isEmpty())
            return QString();
        QString text =
            u"<filter><effect><name>Audio Levels</name><effectid>audiolevels</effectid><effectcategory>"
            u"audiolevels</effectcategory><effecttype>audiolevels</effecttype><mediatype>audio"
            u"</mediatype><parameter authoringApp=\"PremierePro\"><parameterid>level</parameterid>"
            u"<name>Level</name><valuemin>0</valuemin><valuemax>3.98109</valuemax>"_s;
        if (clip.keys.isEmpty())
            text += u"<value>%1</value>"_s.arg(gainText(clip.decibels));
        for (const auto &[key, decibels] : clip.keys)
            text += u"<keyframe><when>%1</when><value>%2</value></keyframe>"_s.arg(clip.in + key - clip.at)
                        .arg(gainText(decibels));
        return text + u"</parameter></effect></filter>"_s;
    };
    // A steady speed as the other editor's Time Remap says it; backwards, its speed below zero and
    // reverse set (no shared export holds one: the parameters as the filter names them).
    const auto remap = [](double speed, bool reverse = false) {
        return u"<filter><effect><name>Time Remap</name><effectid>timeremap</effectid><effectcategory>motion"
               u"</effectcategory><effecttype>motion</effecttype><mediatype>video</mediatype><parameter "
               u"authoringApp=\"PremierePro\"><parameterid>variablespeed</parameterid><name>variablespeed</"
               u"name>"
               u"<value>0</value></parameter><parameter authoringApp=\"PremierePro\"><parameterid>speed"
               u"</parameterid><name>speed</name><value>%1</value></parameter><parameter "
               u"authoringApp=\"PremierePro\">"
               u"<parameterid>reverse</parameterid><name>reverse</name><value>%2</value></"
               u"parameter><parameter "
               u"authoringApp=\"PremierePro\"><parameterid>frameblending</parameterid><name>frameblending</"
               u"name>"
               u"<value>FALSE</value></parameter></effect></filter>"_s.arg(speed * 100)
                   .arg(speed < 0 || reverse ? u"TRUE"_s : u"FALSE"_s);
    };
    // A ramp as the other editor's Time Remap says it (no shared export holds one: the form of
    // speeds/ramp-broll-25.xml): a varying speed, its mean over the item as its speed, and its graph's
    // keyframes (frames of the item to frames of its medium, straight between them) from the file's
    // first frame to the item's duration, or to where the graph meets the file's end.
    const auto rampRemap = [&](const PanelClip &clip) {
        const qint64 frames = cut.media[clip.medium].frames;
        QList<std::pair<qint64, qint64>> keys{{0, 0}};
        for (qsizetype p = 1; p < clip.ramp.size(); ++p)
            keys.append({clip.in + clip.ramp[p].first, clip.in + clip.ramp[p].second});
        const qint64 tail = std::min(frames - keys.back().first, frames - keys.back().second);
        keys.back() = {keys.back().first + tail, keys.back().second + tail};
        QString graph;
        for (const auto &[when, value] : std::as_const(keys))
            graph += u"<keyframe><when>%1</when><value>%2</value></keyframe>"_s.arg(when).arg(value);
        const auto parameter = [](const QString &id, const QString &inner) {
            return u"<parameter authoringApp=\"PremierePro\"><parameterid>%1</parameterid><name>%1</name>%2"
                   u"</parameter>"_s.arg(id, inner);
        };
        return u"<filter><effect><name>Time Remap</name><effectid>timeremap</effectid><effectcategory>motion"
               u"</effectcategory><effecttype>motion</effecttype><mediatype>video</mediatype>"_s +
               parameter(u"variablespeed"_s,
                         u"<valuemin>0</valuemin><valuemax>1</valuemax><value>1</value>"_s) +
               parameter(u"speed"_s,
                         u"<valuemin>-100000</valuemin><valuemax>100000</valuemax><value>%1</value>"_s.arg(
                             QString::number(clip.speed * 100, 'g', 6))) +
               parameter(u"reverse"_s, u"<value>FALSE</value>"_s) +
               parameter(u"graphdict"_s,
                         u"<valuemin>0</valuemin><valuemax>%1</valuemax>"_s.arg(frames) + graph) +
               parameter(u"frameblending"_s, u"<value>FALSE</value>"_s) + u"</effect></filter>"_s;
    };
    int items = 0;
    const auto nextId = [&] { return u"clipitem-%1"_s.arg(++items); };
    const auto trackOf = [](const QString &items) {
        return u"<track>"_s + items + u"<enabled>TRUE</enabled><locked>FALSE</locked></track>"_s;
    };
    // A sound track that says which of its sequence's output channels it plays to.
    const auto outputTrack = [](const QString &items, int output) {
        return u"<track>"_s + items + u"<enabled>TRUE</enabled><locked>FALSE</locked><outputchannelindex>"_s +
               QString::number(output) + u"</outputchannelindex></track>"_s;
    };
    // A clip item of one medium at its own rate, `start` and `end` -1 where a transition gives them.
    struct Item
    {
        QString id;
        QString text;
    };
    const auto item = [&](const QString &id, const QString &name, int medium, qint64 start, qint64 end,
                          qint64 in, qint64 out, double speed, bool enabled, const QString &extra,
                          int sourceTrack) {
        const PanelMedium &m = cut.media[medium];
        const bool still = m.kind == PanelMedium::Kind::still;
        const PanelRate own = still ? rate : m.rate;
        QString text =
            u"<clipitem id=\"%1\"><masterclipid>masterclip-%2</masterclipid><name>%3</name><enabled>%4"
            u"</enabled><duration>%5</duration>%6<start>%7</start><end>%8</end><in>%9</in>"_s.arg(
                id, QString::number(medium + 1), escaped(name), enabled ? u"TRUE"_s : u"FALSE"_s,
                QString::number(still        ? out - in
                                : speed == 0 ? m.frames
                                             : qint64(std::llround(double(m.frames) / std::abs(speed)))),
                xmemlRate(own), QString::number(start), QString::number(end), QString::number(in));
        text += u"<out>%1</out>"_s.arg(out);
        if (still)
            text += u"<stillframe>TRUE</stillframe>"_s;
        text += file(medium);
        if (sourceTrack > 0)
            text +=
                u"<sourcetrack><mediatype>audio</mediatype><trackindex>%1</trackindex></sourcetrack>"_s.arg(
                    sourceTrack);
        return text + extra;
    };
    const auto link = [](const QList<std::pair<QString, QString>> &linked) {
        QString text;
        for (qsizetype k = 0; k < linked.size(); ++k)
            text += u"<link><linkclipref>%1</linkclipref><mediatype>%2</mediatype><trackindex>%3</trackindex>"
                    u"<clipindex>1</clipindex></link>"_s.arg(linked[k].first, linked[k].second)
                        .arg(k == 0 ? 1 : k);
        return text;
    };

    // A multiclip written whole, as each of its uses carries it: its angles' clips over the stretch
    // the use plays, the one it shows or sounds marked active.
    const auto multiclip = [&](const PanelClip &clip, bool sound) {
        const QList<int> &angles = clip.angles;
        // The jam-synced clock at the use's start; each angle's own frame there, its clock's lead on.
        const PanelMedium &shown = cut.media[clip.medium];
        const Ratio at = framesOf(shown.timecode + clip.in - shown.clockOffset, shown.rate);
        QString text =
            u"<multiclip id=\"multiclip-%1\"><name>%2</name><collapsed>FALSE</collapsed><synctype>2"
            u"</synctype>"_s.arg(clip.block + 1)
                .arg(escaped(clip.name));
        for (const int m : std::as_const(angles)) {
            const PanelMedium &medium = cut.media[m];
            const bool recorder = medium.kind == PanelMedium::Kind::recorder;
            // A recorder's mono files are one angle, its clip a track a file (the first's below).
            const qsizetype place = angles.indexOf(m);
            if (place > 0 && sameTake(cut.media[angles[place - 1]], medium))
                continue;
            const qint64 in =
                wholeFrames(at - framesOf(medium.timecode - medium.clockOffset, medium.rate), medium.rate);
            const qint64 length = wholeFrames(framesOf(clip.frames, rate), medium.rate);
            text += u"<angle><name>%1</name>"_s.arg(recorder ? u"Рекордер"_s
                                                             : u"Камера "_s + medium.name.left(1));
            if (!sound && m == clip.medium)
                text += u"<activevideoangle>TRUE</activevideoangle>"_s;
            if (sound && recorder)
                text += u"<activeaudioangle>TRUE</activeaudioangle>"_s;
            // The angle's files: the camera's, or the recorder's, a file a channel where it writes so.
            QList<int> files{m};
            for (qsizetype next = place + 1;
                 next < angles.size() && sameTake(cut.media[angles[next]], medium); ++next)
                files.append(angles[next]);
            const QString clipId = u"%1 %2"_s.arg(medium.baseName()).arg(items);
            text += u"<clip id=\"%1\"><name>%2</name><duration>%3</duration>%4<in>%5</in><out>%6</out>"
                    u"<masterclipid>%7</masterclipid><ismasterclip>FALSE</ismasterclip><media>"_s
                        .arg(clipId, escaped(medium.baseName()))
                        .arg(medium.frames)
                        .arg(xmemlRate(medium.rate))
                        .arg(in)
                        .arg(in + length)
                        .arg(medium.baseName() + u'1');
            const auto inner = [&](const QString &suffix, int track, int of) {
                return u"<track><clipitem id=\"%1 "
                       u"%2\"><name>%3</name><duration>%4</duration>%5<in>%6</in><out>%7"
                       u"</out><start>0</start><end>%8</end><enabled>TRUE</enabled>"_s
                           .arg(clipId, suffix, escaped(medium.baseName()))
                           .arg(medium.frames)
                           .arg(xmemlRate(medium.rate))
                           .arg(in)
                           .arg(in + length)
                           .arg(length) +
                       file(of) +
                       (track > 0 ? u"<sourcetrack><mediatype>audio</mediatype><trackindex>%1</trackindex>"
                                    u"</sourcetrack>"_s.arg(track)
                                  : QString()) +
                       u"</clipitem></track>"_s;
            };
            if (!recorder)
                text += u"<video>"_s + inner(u"v1"_s, 0, m) + u"</video>"_s;
            text += u"<audio>"_s;
            if (files.size() > 1)
                for (qsizetype k = 0; k < files.size(); ++k)
                    text += inner(u"a%1"_s.arg(k + 1), 1, files[k]);
            else
                for (int channel = 1; channel <= medium.channels; ++channel)
                    text += inner(u"a%1"_s.arg(channel), channel, m);
            text += u"</audio></media></clip></angle>"_s;
        }
        return text + u"</multiclip>"_s;
    };

    QString v1, v2, v3, a2, a3;
    QList<std::pair<qint64, QString>> a1Items; // the first sound track's items, by their start
    QString lavsOff; // the channels switched off beside them, on a track of their own
    // Lavaliers that crossfade into the next: by how many frames each runs on under it.
    QHash<const PanelClip *, qint64> crossfadedInto;
    {
        const PanelClip *previous = nullptr;
        for (const PanelClip &clip : cut.clips)
            if (clip.kind == PanelClip::Kind::lav) {
                if (clip.crossfade > 0 && previous)
                    crossfadedInto.insert(previous, clip.crossfade / 2);
                previous = &clip;
            }
    }
    QList<QString> stingTracks(8);
    QString musicLeft, musicRight;
    // The compounds' nested sequences, and the linked stereo pairs that sound them.
    const QSet<qsizetype> compounded = editedShots(cut).compounded;
    QList<QList<const PanelClip *>> children(cut.clips.size());
    for (const PanelClip &clip : cut.clips)
        if (clip.host >= 0)
            children[clip.host].append(&clip);
    int nests = 0;
    QString nestLeft, nestRight;
    QList<const PanelClip *> spine;
    for (const PanelClip &clip : cut.clips)
        if (clip.host < 0)
            spine.append(&clip);
    for (qsizetype k = 0; k < spine.size(); ++k) {
        const PanelClip &clip = *spine[k];
        // Black between clips is no item: the track stands empty there (retimed-speeds-24.xml's first
        // picture track between 144 and 168).
        if (clip.kind == PanelClip::Kind::gap)
            continue;
        const qint64 runOn = k + 1 < spine.size() ? spine[k + 1]->dissolve / 2 : 0;
        const qint64 runIn = clip.dissolve / 2;
        if (clip.dissolve > 0)
            v1 +=
                u"<transitionitem><start>%1</start><end>%2</end><alignment>center</alignment>%3<effect><name>"
                u"Cross Dissolve</name><effectid>Cross Dissolve</effectid><effectcategory>Dissolve"
                u"</effectcategory><effecttype>transition</effecttype><mediatype>video</mediatype>"
                u"</effect></transitionitem>"_s.arg(clip.at - runIn)
                    .arg(clip.at + runIn)
                    .arg(xmemlRate(rate));
        const qint64 start = runIn > 0 ? -1 : clip.at;
        const qint64 end = runOn > 0 ? -1 : clip.at + clip.frames;
        if (clip.kind == PanelClip::Kind::multicam) {
            const PanelMedium &shown = cut.media[clip.medium];
            // The multiclip counts its own frames from its earliest angle's first, on the jam-synced
            // clock.
            const auto synced = [&](const PanelMedium &m) {
                return framesOf(m.timecode - m.clockOffset, m.rate);
            };
            Ratio first = synced(shown);
            for (const int m : std::as_const(clip.angles))
                first = std::min(first, synced(cut.media[m]));
            const qint64 in = wholeFrames(framesOf(clip.in, shown.rate) + synced(shown) - first, rate);
            const QString video = nextId(), audio = nextId();
            const QString head =
                u"<clipitem "
                u"id=\"%1\"><name>%2</name><duration>%3</duration>%4<in>%5</in><out>%6</out><start>%7"
                u"</start><end>%8</end><ismasterclip>FALSE</ismasterclip><enabled>TRUE</enabled>"_s;
            const QString links = link({{video, u"video"_s}, {audio, u"audio"_s}});
            v1 += head.arg(video, escaped(clip.name))
                      .arg(cut.media[clip.soundMedium].frames)
                      .arg(xmemlRate(rate))
                      .arg(in)
                      .arg(in + clip.frames)
                      .arg(start)
                      .arg(end) +
                  multiclip(clip, false) + links + u"</clipitem>"_s;
            a1Items.append(
                {clip.at,
                 head.arg(audio, escaped(clip.name))
                         .arg(cut.media[clip.soundMedium].frames)
                         .arg(xmemlRate(rate))
                         .arg(in)
                         .arg(in + clip.frames)
                         .arg(clip.at)
                         .arg(clip.at + clip.frames) +
                     multiclip(clip, true) +
                     // Of a recorder of mono files, the sound angle's track of the speaker's file.
                     u"<sourcetrack><mediatype>audio</mediatype><trackindex>%1</trackindex></sourcetrack>"_s
                         .arg(cut.media[clip.soundMedium].monoChannel > 0
                                  ? int(std::ranges::count_if(
                                        clip.angles.first(clip.angles.indexOf(clip.soundMedium) + 1),
                                        [&](int m) {
                                            return sameTake(cut.media[m], cut.media[clip.soundMedium]);
                                        }))
                                  : clip.channel) +
                     links + u"</clipitem>"_s});
            continue;
        }
        const PanelMedium &medium = cut.media[clip.medium];
        if (clip.kind == PanelClip::Kind::still) {
            v1 += item(nextId(), clip.name, clip.medium, start, end, 0, clip.frames, 1, true, {}, 0) +
                  u"</clipitem>"_s;
            continue;
        }
        // In and out count the item's own frames, on its retimed scale where it is retimed.
        const qint64 ownPerSequence = sequenceGrid(rate, medium.rate); // sequence frames per whole own frames
        const qint64 ownFramesOfGrid = wholeFrames(framesOf(ownPerSequence, rate), medium.rate);
        const auto own = [&](qint64 sequenceFrames) {
            return sequenceFrames / ownPerSequence * ownFramesOfGrid;
        };
        // A freeze frame at 0 % counts the frame it holds and its length in its medium's frames
        // (retimed-speeds-24.xml's "Camera freeze frame").
        // Backwards they hold the stretch it shows, on the retimed scale, and it runs through them
        // from its out down to its in: its out is the retimed frame that ends where the clip starts.
        // No shared export holds one; this is the form of speeds/reversed-broll-25.xml's "Phone back
        // slow", the parameters as the filter names them.
        const double scale = clip.speed == 0 ? 1 : std::abs(clip.speed);
        const qint64 from = clip.in;
        const qint64 top = qint64(std::llround(double(from) / scale)) + own(runIn);
        const qint64 in = clip.speed < 0 ? top - own(runIn + clip.frames + runOn)
                                         : qint64(std::llround(double(from - own(runIn)) / scale));
        const qint64 out =
            clip.speed < 0 ? top : qint64(std::llround(double(from) / scale)) + own(clip.frames + runOn);
        // Its markers at the frames of its medium, which XMEML gives no kind
        // (freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml's markers of the answers).
        QString marked;
        for (const PanelMarker &marker : clip.markers)
            marked += u"<marker><comment>%1</comment><name>%2</name><in>%3</in><out>-1</out></marker>"_s.arg(
                escaped(marker.note), escaped(marker.name), QString::number(marker.frame));
        const qsizetype index = spine[k] - cut.clips.data();
        if (!clip.ramp.isEmpty()) {
            // Its in and out on the graph's frames of the item, which are its medium's up to the ramp.
            v1 += item(nextId(), clip.name, clip.medium, start, end, clip.in, clip.in + clip.frames, 1, true,
                       rampRemap(clip) + marked, 0) +
                  u"</clipitem>"_s;
            continue;
        }
        if (medium.frameForFrame && clip.speed == 1 && !compounded.contains(index)) {
            // Conformed frame for frame: the item at the sequence's rate, its in and out the file's
            // frames, its ticks the file's time of them (rates/film-24-in-25.xml). A freeze of it is
            // held as any camera's is, below.
            const qint64 filmIn = clip.in - runIn, filmOut = clip.in + clip.frames + runOn;
            QString text =
                item(nextId(), clip.name, clip.medium, start, end, filmIn, filmOut, 1, true, marked, 0);
            text.replace(text.indexOf(xmemlRate(medium.rate)), xmemlRate(medium.rate).size(),
                         xmemlRate(rate));
            const qint64 ticks =
                254016000000LL / medium.rate.frameDenominator() * medium.rate.frameNumerator();
            text.insert(text.indexOf(u"</out>"_s) + 6,
                        u"<pproTicksIn>%1</pproTicksIn><pproTicksOut>%2</pproTicksOut>"_s.arg(filmIn * ticks)
                            .arg(filmOut * ticks));
            v1 += text + u"</clipitem>"_s;
            continue;
        }
        if (!compounded.contains(index)) {
            v1 += item(nextId(), clip.name, clip.medium, start, end, in, out, clip.speed, true,
                       (clip.speed != 1 ? remap(clip.speed, clip.heldBackwards) : QString()) + marked, 0) +
                  u"</clipitem>"_s;
            continue;
        }
        // A compound clip is a nested sequence of its own, from zero at the sequence's rate: the
        // shot on its picture track, its lavaliers on its first sound track (of output channel 1),
        // a second (of output channel 2) beside it. The picture's clip item carries the sequence
        // whole in place of a file, and a linked stereo pair on two sound tracks of the sequence
        // (of output channels 1 and 2, no source track) plays it by its id, in either version
        // (premiere_example.xml's clipitem-5 with sequence-2 whole, clipitem-18 and clipitem-20
        // by its id).
        // The nest runs a handle longer either side than the item that uses it, which is trimmed
        // to the use; its lavaliers stay as long as the use.
        const qint64 handle = nestHandle(cut, clip);
        const qint64 nestFrames = clip.frames + 2 * handle;
        const QString outer = nextId();
        const QString nestId = u"sequence-%1"_s.arg(++nests + 1); // the sequence itself is the first
        const QString nestName = escaped(clip.name) + u" — вложенная"_s;
        const QString pictureId = nextId();
        QString lavs, lavsOffInside;
        for (const PanelClip *lav : std::as_const(children[index])) {
            const PanelMedium &recorder = cut.media[lav->medium];
            const qint64 perSequence = sequenceGrid(rate, recorder.rate);
            const qint64 length =
                lav->frames / perSequence * wholeFrames(framesOf(perSequence, rate), recorder.rate);
            const qint64 lavIn = qint64(std::llround(double(lav->in) / lav->speed));
            const qint64 from = lav->at - clip.at + handle;
            lavs += item(nextId(), lav->name, lav->medium, from, from + lav->frames, lavIn, lavIn + length,
                         lav->speed, lav->enabled, QString(), lav->channel > 0 ? lav->channel : 1) +
                    levels(*lav) + u"</clipitem>"_s;
            if (lav->offChannel > 0)
                lavsOffInside += item(nextId(), lav->name, lav->medium, from, from + lav->frames, lavIn,
                                      lavIn + length, lav->speed, false, QString(), lav->offChannel) +
                                 levels(*lav) + u"</clipitem>"_s;
        }
        const QString picture = item(pictureId, clip.name, clip.medium, 0, nestFrames, in - own(handle),
                                     out + own(handle), 1, true, marked, 0) +
                                u"</clipitem>"_s;
        const QString head =
            u"<masterclipid>masterclip-nest-%1</masterclipid><name>%2</name><enabled>TRUE"
            u"</enabled><duration>%3</duration>%4<start>%5</start><end>%6</end><in>%7</in>"
            u"<out>%8</out>"_s.arg(QString::number(nests), nestName, QString::number(nestFrames),
                                   xmemlRate(rate), QString::number(clip.at),
                                   QString::number(clip.at + clip.frames), QString::number(handle),
                                   QString::number(handle + clip.frames));
        v1 += u"<clipitem id=\"%1\">"_s.arg(outer) + head +
              u"<sequence id=\"%1\"><duration>%2</duration>%3<name>%4</name><media><video>"_s.arg(
                  nestId, QString::number(nestFrames), xmemlRate(rate), nestName) +
              trackOf(picture) + u"</video><audio><numOutputChannels>2</numOutputChannels>"_s +
              outputTrack(lavs, 1) + outputTrack(QString(), 2) +
              (lavsOffInside.isEmpty() ? QString() : outputTrack(lavsOffInside, 1)) +
              u"</audio></media><timecode>%1<string>%2</string><frame>0</frame><displayformat>%3"
              u"</displayformat></timecode></sequence></clipitem>"_s.arg(xmemlRate(rate), xmemlLabel(0, rate),
                                                                         rate.dropFrame ? u"DF"_s : u"NDF"_s);
        const QString left = nextId(), right = nextId();
        const QString links = link({{left, u"audio"_s}, {right, u"audio"_s}});
        for (auto [track, id] : {std::pair{&nestLeft, left}, std::pair{&nestRight, right}})
            *track += u"<clipitem id=\"%1\" premiereChannelType=\"stereo\">"_s.arg(id) + head +
                      u"<sequence id=\"%1\"/>"_s.arg(nestId) + links + u"</clipitem>"_s;
    }
    for (const PanelClip &clip : cut.clips) {
        if (clip.host < 0 || compounded.contains(clip.host))
            continue;
        switch (clip.kind) {
        case PanelClip::Kind::lav: {
            const PanelMedium &medium = cut.media[clip.medium];
            const qint64 ownPerSequence = sequenceGrid(rate, medium.rate);
            const qint64 ownFramesOfGrid = wholeFrames(framesOf(ownPerSequence, rate), medium.rate);
            const qint64 length = clip.frames / ownPerSequence * ownFramesOfGrid;
            const qint64 in = qint64(std::llround(double(clip.in) / clip.speed));
            // A crossfade with the lavalier before: a transition item between the two, each running on
            // under it, their start or end given by it (-1).
            const qint64 before = clip.crossfade / 2, after = crossfadedInto.value(&clip);
            const auto own = [&](qint64 frames) { return frames / ownPerSequence * ownFramesOfGrid; };
            if (before > 0)
                a1Items.append(
                    {clip.at - before,
                     u"<transitionitem><start>%1</start><end>%2</end><alignment>center</alignment>%3"
                     u"<effect><name>Cross Fade (0dB)</name><effectid>KGAudioTransCrossFade0dB"
                     u"</effectid><effectcategory>Dissolve</effectcategory><effecttype>transition"
                     u"</effecttype><mediatype>audio</mediatype></effect></transitionitem>"_s
                         .arg(clip.at - before)
                         .arg(clip.at + before)
                         .arg(xmemlRate(rate))});
            a1Items.append(
                {clip.at,
                 item(nextId(), clip.name, clip.medium, before > 0 ? -1 : clip.at,
                      after > 0 ? -1 : clip.at + clip.frames, in - own(before), in + length + own(after),
                      clip.speed, clip.enabled, QString(), clip.channel > 0 ? clip.channel : 1) +
                     (clip.speed != 1 ? remap(clip.speed) : QString()) + levels(clip) + u"</clipitem>"_s});
            // The channel switched off beside it: an item of its own the editor switched off
            // (premiere_enable_property.xml's clip items with enabled FALSE).
            if (clip.offChannel > 0 && before == 0 && after == 0)
                lavsOff += item(nextId(), clip.name, clip.medium, clip.at, clip.at + clip.frames, in,
                                in + length, clip.speed, false, QString(), clip.offChannel) +
                           levels(clip) + u"</clipitem>"_s;
            break;
        }
        case PanelClip::Kind::cutaway: {
            const PanelMedium &medium = cut.media[clip.medium];
            const qint64 length = clip.frames / sequenceGrid(rate, medium.rate) *
                                  wholeFrames(framesOf(sequenceGrid(rate, medium.rate), rate), medium.rate);
            const QString video = nextId(), left = nextId(), right = nextId();
            const QString links = link({{video, u"video"_s}, {left, u"audio"_s}, {right, u"audio"_s}});
            // Its sound items start before its picture's or end after it where the edit is split.
            const auto ownOf = [&](qint64 frames) {
                return frames / sequenceGrid(rate, medium.rate) *
                       wholeFrames(framesOf(sequenceGrid(rate, medium.rate), rate), medium.rate);
            };
            const qint64 lead = ownOf(clip.soundLead), tail = ownOf(clip.soundTail);
            v2 += item(video, clip.name, clip.medium, clip.at, clip.at + clip.frames, clip.in,
                       clip.in + length, 1, clip.enabled, QString(), 0) +
                  links + u"</clipitem>"_s;
            a2 += item(left, clip.name, clip.medium, clip.at - clip.soundLead,
                       clip.at + clip.frames + clip.soundTail, clip.in - lead, clip.in + length + tail, 1,
                       clip.enabled, QString(), 1) +
                  levels(clip) + links + u"</clipitem>"_s;
            a3 += item(right, clip.name, clip.medium, clip.at - clip.soundLead,
                       clip.at + clip.frames + clip.soundTail, clip.in - lead, clip.in + length + tail, 1,
                       clip.enabled, QString(), 2) +
                  levels(clip) + links + u"</clipitem>"_s;
            break;
        }
        case PanelClip::Kind::music: {
            // A linked stereo pair, a track of each channel, as
            // freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml lays camera A's two channels.
            const QString left = nextId(), right = nextId();
            const QString links = link({{left, u"audio"_s}, {right, u"audio"_s}});
            for (auto [track, id, channel] :
                 {std::tuple{&musicLeft, left, 1}, std::tuple{&musicRight, right, 2}})
                *track += item(id, clip.name, clip.medium, clip.at, clip.at + clip.frames, clip.in,
                               clip.in + clip.frames, 1, true, QString(), channel) +
                          levels(clip) + links + u"</clipitem>"_s;
            break;
        }
        case PanelClip::Kind::sting: {
            // A surround file as a mono item a speaker on a track of each, its level keyed on each,
            // the items linked to each other by the tracks they stand on, which are known once the
            // tracks before them are (premiere_example.xml's linked items, each link naming its
            // item's track).
            const int channels = cut.media[clip.medium].channels;
            QStringList ids;
            for (int channel = 1; channel <= channels; ++channel)
                ids.append(nextId());
            QString links;
            for (int channel = 1; channel <= channels; ++channel)
                links += u"<link><linkclipref>%1</linkclipref><mediatype>audio</mediatype><trackindex>"
                         u"{bed-track-%2}</trackindex><clipindex>1</clipindex></link>"_s.arg(ids[channel - 1])
                             .arg(channel);
            for (int channel = 1; channel <= channels; ++channel)
                stingTracks[channel - 1] +=
                    item(ids[channel - 1], clip.name, clip.medium, clip.at, clip.at + clip.frames, clip.in,
                         clip.in + clip.frames, 1, true, QString(), channel) +
                    levels(clip) + links + u"</clipitem>"_s;
            break;
        }
        case PanelClip::Kind::title:
            v3 +=
                u"<generatoritem id=\"generatoritem-%1\"><name>%2</name><duration>3600</duration>%3<in>0</in>"
                u"<out>%4</out><start>%5</start><end>%6</end><enabled>TRUE</enabled><anamorphic>FALSE"
                u"</anamorphic><alphatype>black</alphatype><effect><name>Text</name><effectid>Text</effectid>"
                u"<effectcategory>Text</effectcategory><effecttype>generator</effecttype><mediatype>video"
                u"</mediatype><parameter "
                u"authoringApp=\"PremierePro\"><parameterid>str</parameterid><name>Text"
                u"</name><value>%7</value></parameter></effect></generatoritem>"_s.arg(
                    QString::number(++items), escaped(clip.name), xmemlRate(rate),
                    QString::number(clip.frames), QString::number(clip.at),
                    QString::number(clip.at + clip.frames), escaped(clip.text));
            break;
        default:
            break; // the editor's captions stay in its own project
        }
    }
    QString x;
    x += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"%1\">\n<sequence "
         u"id=\"sequence-1\"><uuid>%2</uuid><duration>%3</duration>%4<name>%5</name><media><video><format>"
         u"<samplecharacteristics>%4<width>1920</width><height>1080</height><anamorphic>FALSE</anamorphic>"
         u"<pixelaspectratio>square</pixelaspectratio><fielddominance>none</fielddominance>"
         u"</samplecharacteristics></format>"_s
             .arg(whole ? u"4"_s : u"5"_s, dice.hex(8).toLower() + u"-"_s + dice.hex(4).toLower() + u"-4"_s +
                                               dice.hex(3).toLower() + u"-a"_s + dice.hex(3).toLower() +
                                               u"-"_s + dice.hex(12).toLower())
             .arg(cut.frames)
             .arg(xmemlRate(rate), escaped(shape.sequenceName));
    x += trackOf(v1);
    if (!v2.isEmpty())
        x += trackOf(v2);
    if (!v3.isEmpty())
        x += trackOf(v3);
    x += u"</video><audio><numOutputChannels>2</numOutputChannels><format><samplecharacteristics><depth>16"
         u"</depth><samplerate>48000</samplerate></samplecharacteristics></format>"_s;
    std::ranges::stable_sort(a1Items, {}, &std::pair<qint64, QString>::first);
    QString a1;
    for (const auto &[at, text] : std::as_const(a1Items))
        a1 += text;
    x += trackOf(a1);
    if (!lavsOff.isEmpty())
        x += trackOf(lavsOff);
    if (!a2.isEmpty())
        x += trackOf(a2) + trackOf(a3);
    int soundTracks = 1 + (lavsOff.isEmpty() ? 0 : 1) + (a2.isEmpty() ? 0 : 2);
    QList<int> bedTracks(stingTracks.size());
    for (qsizetype channel = 0; channel < stingTracks.size(); ++channel)
        if (!stingTracks[channel].isEmpty()) {
            x += trackOf(stingTracks[channel]);
            bedTracks[channel] = ++soundTracks;
        }
    for (qsizetype channel = 0; channel < stingTracks.size(); ++channel)
        if (bedTracks[channel] > 0)
            x.replace(u"{bed-track-%1}"_s.arg(channel + 1), QString::number(bedTracks[channel]));
    if (!musicLeft.isEmpty())
        x += trackOf(musicLeft) + trackOf(musicRight);
    if (!nestLeft.isEmpty())
        for (auto [items, output] : {std::pair{&nestLeft, 1}, std::pair{&nestRight, 2}})
            x += outputTrack(*items, output);
    x += u"</audio></media><timecode>%1<string>%2</string><frame>%3</frame><displayformat>%4</displayformat>"
         u"</timecode></sequence>\n</xmeml>\n"_s.arg(xmemlRate(rate), xmemlLabel(cut.startFrame, rate))
             .arg(cut.startFrame)
             .arg(rate.dropFrame ? u"DF"_s : u"NDF"_s);
    return x.toUtf8();
}

PanelCut Builder::build()
{
    cut_.shape = shape_;
    if (cut_.shape.sequenceName.isEmpty())
        cut_.shape.sequenceName = u"Панель «Город & люди» — эфир 14.09 (%1)"_s.arg(shape_.seed);
    cut_.startFrame = panelTimecodeFrames(shape_.start, shape_.sequence);
    // The jam-synced clock at the first cut, on the grid every medium starts on.
    const PanelRate &clock = shape_.cameras.value(0, shape_.sequence);
    Ratio event = floorTo(framesOf(panelTimecodeFrames(shape_.eventStart, clock), clock), mediaGrid());
    qint64 at = 0;
    for (int block = 0; block < shape_.blocks; ++block) {
        placeBlock(block, at, event);
        event = event + Ratio{dice_.between(20, 90), 1};
    }
    cut_.frames = at;
    // Spine clips first, then connected ones: hosts count in the spine's own order.
    cut_.clips = spine_;
    for (PanelClip clip : std::as_const(connected_))
        cut_.clips.append(clip);
    std::ranges::stable_sort(cut_.clips.begin() + spine_.size(), cut_.clips.end(), {},
                             [](const PanelClip &c) { return c.at; });
    stateTruth(cut_);
    PanelDice writing(shape_.seed ^ 0x5EEDu);
    cut_.fcpxml = writeFcpxml(cut_, writing);
    cut_.xmeml = writeXmeml(cut_, writing);
    return cut_;
}

} // namespace panel_cut

QString panelTimecodeLabel(qint64 frames, const PanelRate &rate)
{
    const qint64 base = rate.timebase;
    qint64 count = frames;
    if (rate.dropFrame) {
        const qint64 drop = base / 15;
        const qint64 perTen = base * 600 - 9 * drop;
        const qint64 perMinute = base * 60 - drop;
        const qint64 day = perTen * 6 * 24;
        count = ((count % day) + day) % day;
        const qint64 tens = count / perTen, rest = count % perTen;
        count += 9 * drop * tens + (rest > drop ? drop * ((rest - drop) / perMinute) : 0);
    } else {
        const qint64 day = base * 86400;
        count = ((count % day) + day) % day;
    }
    const qint64 seconds = count / base;
    return u"%1:%2:%3%4%5"_s.arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .arg(QChar(rate.dropFrame ? u';' : u':'))
        .arg(count % base, 2, 10, QChar(u'0'));
}

qint64 panelTimecodeFrames(const QString &label, const PanelRate &rate)
{
    QString text = label;
    const QStringList parts = text.replace(u';', u':').split(u':');
    if (parts.size() != 4)
        return -1;
    const qint64 hours = parts[0].toLongLong(), minutes = parts[1].toLongLong();
    const qint64 seconds = parts[2].toLongLong(), frames = parts[3].toLongLong();
    const qint64 nominal = ((hours * 60 + minutes) * 60 + seconds) * rate.timebase + frames;
    if (!rate.dropFrame)
        return nominal;
    const qint64 totalMinutes = hours * 60 + minutes;
    return nominal - rate.timebase / 15 * (totalMinutes - totalMinutes / 10);
}

const PanelMedium *PanelCut::medium(const QString &name) const
{
    const auto found = std::ranges::find(media, name, &PanelMedium::name);
    return found == media.end() ? nullptr : &*found;
}

qint64 PanelCut::ownTimecodeAt(const PanelMedium &of, double seconds) const
{
    return of.timecode + qint64(std::llround(seconds * of.rate.fps()));
}

PanelShape livePanelShape(quint32 seed, int blocks)
{
    PanelShape shape;
    shape.seed = seed;
    shape.blocks = blocks;
    // Some five minutes a block, so that 72 blocks (3,096 cuts) run six hours.
    shape.longestCut = 700;
    return shape;
}

PanelShape nightInterviewShape(quint32 seed)
{
    PanelShape shape;
    shape.seed = seed;
    shape.cutsPerBlock = 14;
    shape.sequence = {30, true, false};
    shape.start = u"23:58:30:00"_s;
    shape.sequenceName = u"Ночное интервью — мультикам через полночь (%1)"_s.arg(seed);
    shape.cameras = {{30, true, false}, {30, true, false}};
    shape.camerasJamSynced = {true, true};
    shape.camerasConformed = {false, false};
    shape.camerasInterlaced = {false, false};
    shape.eventStart = u"23:57:10:00"_s;
    shape.recorderChannels = 2;
    shape.recorderSampleRate = 48000;
    shape.recorderRate = {30, true, false};
    shape.shortestCut = 120;
    shape.longestCut = 420;
    shape.phoneCutaways = false;
    shape.stillsPerBlock = 0;
    shape.titles = false;
    shape.captions = false;
    shape.sting = false;
    shape.dissolvesPerBlock = 0;
    shape.multicamUses = shape.cutsPerBlock;
    shape.speedChanges = false;
    shape.switchedOff = false;
    shape.windowsPaths = false;
    shape.fcpxmlAssetSrc = false;
    shape.xmemlFilesWhole = false;
    return shape;
}

PanelShape true24InterviewShape(quint32 seed)
{
    PanelShape shape;
    shape.seed = seed;
    shape.cutsPerBlock = 10;
    shape.sequence = {24, false, false};
    shape.start = u"00:59:40:00"_s;
    shape.sequenceName = u"Интервью на 24 — 200 % и наплывы (%1)"_s.arg(seed);
    shape.cameras = {{24, false, false}, {24, false, false}};
    shape.camerasJamSynced = {true, false};
    shape.camerasConformed = {false, false};
    shape.camerasInterlaced = {false, false};
    shape.eventStart = u"11:20:00:00"_s;
    shape.recorderChannels = 2;
    shape.recorderSampleRate = 48000;
    shape.recorderRate = {24, false, false};
    shape.shortestCut = 72;
    shape.longestCut = 288;
    shape.phoneCutaways = false;
    shape.stillsPerBlock = 0;
    shape.titles = false;
    shape.captions = false;
    shape.sting = false;
    shape.dissolvesPerBlock = 2;
    shape.soundCrossfades = true;
    shape.multicamUses = 0;
    shape.speedChanges = true;
    shape.retimedWithSound = true;
    shape.switchedOff = false;
    shape.windowsPaths = false;
    shape.fcpxmlAssetSrc = false;
    shape.xmemlFilesWhole = false;
    return shape;
}

PanelShape dropFrameAssemblyShape(quint32 seed)
{
    PanelShape shape;
    shape.seed = seed;
    shape.cutsPerBlock = 6;
    shape.sequence = {30, true, true};
    shape.start = u"00:59:00;00"_s;
    shape.sequenceName = u"Сборка 29,97 DF — 50i, 23,976 и рекордер 25 (%1)"_s.arg(seed);
    shape.cameras = {{25, false, false}, {24, true, false}};
    shape.camerasJamSynced = {true, false};
    shape.camerasConformed = {false, true};
    shape.camerasInterlaced = {true, false};
    shape.eventStart = u"10:14:00:00"_s;
    shape.recorderChannels = 2;
    shape.recorderSampleRate = 48000;
    shape.recorderRate = {25, false, false};
    shape.shortestCut = 1200;
    shape.longestCut = 2400;
    shape.phoneCutaways = false;
    shape.stillsPerBlock = 0;
    shape.titles = false;
    shape.captions = false;
    shape.sting = false;
    shape.dissolvesPerBlock = 0;
    shape.multicamUses = 0;
    shape.speedChanges = false;
    shape.switchedOff = false;
    shape.windowsPaths = true;
    shape.fcpxmlAssetSrc = true;
    shape.xmemlFilesWhole = true;
    return shape;
}

QString panelFcpxmlVersion(const PanelShape &shape)
{
    return shape.fcpxmlAssetSrc ? u"1.8"_s : u"1.%1"_s.arg(std::clamp(shape.fcpxmlMinor, 9, 13));
}

PanelShape drawnPanelShape(quint32 seed, bool newShapes)
{
    using namespace panel_cut;
    // Its own dice, apart from the builder's: the cut of a shape stays the cut of its seed.
    PanelDice dice(seed ^ 0xD7A3u);
    const PanelRate r23976{24, true, false}, r24{24, false, false}, r25{25, false, false},
        r2997df{30, true, true}, r2997{30, true, false}, r30{30, false, false}, r50{50, false, false},
        r5994df{60, true, true}, r5994{60, true, false}, r60{60, false, false};
    const QList<PanelRate> rates{r23976, r24, r25, r2997df, r2997, r30, r50, r5994df, r5994, r60};
    PanelShape shape;
    shape.seed = seed;
    shape.sequenceName = u"Сборка %1 — вытянутая"_s.arg(seed);
    shape.sequence = dice.pick(rates);
    const PanelRate &sequence = shape.sequence;
    const qint64 second = std::llround(sequence.fps());
    // The start: anywhere in the day, a little before an hour, or a little before midnight.
    const qint64 day = panelTimecodeFrames(u"24:00:00:00"_s, sequence);
    qint64 start = 0;
    switch (dice.between(0, 3)) {
    case 0:
        start = day - second * dice.between(20, 240);
        break;
    case 1:
        start = panelTimecodeFrames(u"%1:00:00:00"_s.arg(dice.between(0, 23), 2, 10, QChar(u'0')), sequence) -
                second * dice.between(10, 120);
        start = (start % day + day) % day;
        break;
    case 2:
        start = panelTimecodeFrames(u"01:00:00:00"_s, sequence) - second * dice.between(0, 30);
        break;
    default:
        start = dice.between(0, day - 1);
        break;
    }
    shape.start = panelTimecodeLabel(start, sequence);

    // The cameras: the first is the clock the recorder follows; the others at the sequence's rate
    // or another. A 50i camera is one at 25 (fcpxml/25i.fcpxml); a conformed one is at 23.976.
    const int cameras = int(dice.between(1, 4));
    shape.cameras.clear();
    shape.camerasJamSynced.clear();
    shape.camerasConformed.clear();
    shape.camerasInterlaced.clear();
    for (int c = 0; c < cameras; ++c) {
        shape.cameras.append(dice.chance(55) ? sequence : dice.pick(rates));
        shape.camerasJamSynced.append(dice.chance(c == 0 ? 80 : 65));
    }
    // The recorder's timecode counts at the rate of the camera it is jam-synced to; one that is
    // not counts at the sequence's (an FCPXML names no rate of a sound alone, and a reader takes
    // that of a camera it plays in time with). Another camera on the same clock runs at its rate.
    shape.recorderRate = shape.camerasJamSynced[0] ? shape.cameras[0] : sequence;
    // Rates whose frames meet so seldom that no cut of a few minutes would start on both are left
    // to the sequence's.
    const auto cutGrid = [&](const PanelRate &rate) {
        return std::lcm(sequenceGrid(sequence, rate), sequenceGrid(sequence, shape.recorderRate));
    };
    if (sequenceGrid(sequence, shape.recorderRate) > 1250)
        shape.cameras[0] = shape.recorderRate = sequence;
    if (cutGrid(shape.cameras[0]) > 1250)
        shape.cameras[0] = sequence;
    for (int c = 1; c < cameras; ++c)
        if (cutGrid(shape.cameras[c]) > 1250)
            shape.cameras[c] = sequence;
    for (int c = 1; c < cameras; ++c)
        if (shape.cameras[c] != shape.recorderRate)
            shape.camerasJamSynced[c] = false;
    for (int c = 0; c < cameras; ++c) {
        const PanelRate &rate = shape.cameras[c];
        // Conformed as the assembly's camera is, in a sequence far enough from its rate that the
        // editor plays it in real time: within 5 % (24, 25) a conform speeds it up to the sequence's.
        shape.camerasConformed.append(rate == r23976 && sequence.timebase != 24 && sequence.timebase != 25 &&
                                      dice.chance(50));
        shape.camerasInterlaced.append(rate == r25 && dice.chance(40));
    }
    shape.phoneCutaways = sequenceGrid(sequence, r2997) <= 30 && dice.chance(50);
    {
        Ratio grid = frameOf(sequence);
        for (const PanelRate &rate : std::as_const(shape.cameras))
            grid = lcmOf(grid, frameOf(rate));
        grid = lcmOf(grid, frameOf(r2997));
        if (grid.seconds() > 60)
            shape.phoneCutaways = false;
    }
    // The event's clock: anywhere in the working day, or running into midnight.
    const PanelRate &clock = shape.cameras[0];
    const qint64 clockSecond = std::llround(clock.fps());
    const qint64 event =
        dice.chance(25) ? panelTimecodeFrames(u"23:55:00:00"_s, clock) + clockSecond * dice.between(0, 280)
                        : clockSecond * dice.between(6 * 3600, 22 * 3600);
    shape.eventStart = panelTimecodeLabel(event, clock);
    shape.recorderChannels = int(dice.between(1, 8));
    shape.recorderSampleRate = dice.chance(50) ? 48000 : 96000;

    // The edit: a few cuts to a few dozen, a block or two.
    shape.blocks = dice.chance(15) ? 2 : 1;
    shape.cutsPerBlock = int(dice.between(4, 28));
    shape.shortestCut = second * dice.between(3, 8);
    shape.longestCut = shape.shortestCut + second * dice.between(2, 20);
    shape.stillsPerBlock = dice.chance(50) ? 0 : int(dice.between(1, 3));
    shape.titles = dice.chance(45);
    shape.captions = dice.chance(45);
    shape.sting = dice.chance(45);
    shape.dissolvesPerBlock = dice.chance(50) ? 0 : int(dice.between(1, 3));
    shape.soundCrossfades = shape.dissolvesPerBlock > 0 && dice.chance(50);
    // A multicam clip of the jam-synced cameras at the sequence's rate, two to four of them.
    int angles = 0;
    for (int c = 0; c < cameras; ++c)
        angles += shape.camerasJamSynced[c] && shape.cameras[c] == sequence ? 1 : 0;
    shape.multicamUses = 0;
    if (angles >= 2 && dice.chance(50))
        shape.multicamUses = dice.chance(20) ? shape.cutsPerBlock : int(dice.between(1, 4));
    shape.speedChanges = dice.chance(40);
    shape.retimedWithSound = shape.speedChanges && dice.chance(50);
    // The clip switched off is a phone's, cut on its frames as the sequence's meet them.
    shape.switchedOff = sequenceGrid(sequence, r2997) <= 30 && dice.chance(40);
    shape.windowsPaths = dice.chance(50);
    shape.fcpxmlAssetSrc = dice.chance(35);
    // 1.9 as fcpxml/Structure.fcpxml and BasicMarkers.fcpxml are, its assets by media-rep as its DTD
    // has them (the dice's one draw whatever its range, so the draws after stay each seed's).
    shape.fcpxmlMinor = int(dice.between(9, 13));
    shape.xmemlFilesWhole = dice.chance(50);
    // Drawn last, so that the draws before stay each seed's.
    shape.phonesWithoutTimecode = dice.chance(50);
    // The features drawn since, after those for the same reason.
    if (shape.speedChanges) {
        if (shape.retimedWithSound)
            shape.retimedSpeed = dice.pick(QList<double>{1.5, 2, 4});
        else
            shape.replaySpeed = dice.pick(QList<double>{0.25, 0.5, 0.75});
    }
    shape.freezeFrames = dice.chance(25);
    shape.splitEdits = dice.chance(40) ? int(dice.between(1, 3)) : 0;
    shape.splitCutaways = shape.phoneCutaways && dice.chance(50);
    shape.gapsPerBlock = dice.chance(30) ? int(dice.between(1, 2)) : 0;
    shape.markers = dice.chance(40);
    shape.music = dice.chance(35);
    shape.channelsOff = shape.recorderChannels > 1 && dice.chance(40);
    shape.auditions = dice.chance(30);
    shape.compounds = dice.chance(30);
    // The shapes drawn since, after every draw before so that a seed's other knobs stay its own.
    const bool reversed = dice.chance(25);
    const double reverseSpeed = dice.chance(50) ? -1 : -0.5;
    const int highRate = int(dice.between(1, 4)); // a camera at 48, 100, 120 or a whole 30 DF
    const bool highRateCamera = dice.chance(30);
    const bool cdRate = dice.chance(15);
    const bool sevenOne = dice.chance(35);
    const bool multicamAuditions = dice.chance(50);
    const bool multicamEveryCamera = dice.chance(40);
    const bool monoFiles = dice.chance(40);
    const bool syncClips = dice.chance(50);
    const bool conform = dice.chance(35);
    const bool conformFilm = dice.chance(50);
    const bool ramps = dice.chance(30);
    const double rampSpeed = dice.pick(QList<double>{0.4, 0.25, 0.5, 2});
    if (!newShapes)
        return shape;
    // A speed ramp in each block, where a camera runs at the sequence's rate.
    shape.speedRamps = ramps;
    shape.rampSpeed = rampSpeed;
    if (reversed && shape.speedChanges && !shape.retimedWithSound)
        shape.replaySpeed = reverseSpeed;
    if (highRateCamera && cameras > 1) {
        // A camera of its own clock at a rate no sequence here runs at: 48 and 120 as phones and
        // action cameras shoot, 100 as a 50 Hz high-speed one does, and a whole 30 whose labels drop
        // frame numbers (xmeml/premiere_example.xml's files at 30 with ntsc FALSE and DF).
        static const QList<PanelRate> high{
            {48, false, false}, {100, false, false}, {120, false, false}, {30, false, true}};
        const int c = cameras - 1;
        const PanelRate before = shape.cameras[c];
        shape.cameras[c] = high[highRate - 1];
        Ratio grid = frameOf(sequence);
        for (const PanelRate &rate : std::as_const(shape.cameras))
            grid = lcmOf(grid, frameOf(rate));
        if (shape.phoneCutaways || shape.switchedOff)
            grid = lcmOf(grid, frameOf(r2997));
        if (cutGrid(shape.cameras[c]) > 1250 || grid.seconds() > 60) {
            shape.cameras[c] = before;
        } else {
            shape.camerasJamSynced[c] = false;
            shape.camerasConformed[c] = false;
            shape.camerasInterlaced[c] = false;
        }
    }
    // A recorder at 44.1 kHz, as one set for music is left.
    if (cdRate)
        shape.recorderSampleRate = 44100;
    // The sting a 7.1 bed (L R C LFE Ls Rs Lb Rb) in place of 5.1.
    if (sevenOne)
        shape.stingChannels = 8;
    // The last camera (in place of one at a high rate) conformed frame for frame: film at 24 or
    // 23.976 in 25, 25 in 24, 30 in 29.97 (rates/film-24-in-25, film-2398-in-25, pal-25-in-24,
    // video-30-in-2997).
    if (conform && cameras > 1) {
        const PanelRate film = sequence == r25 ? (conformFilm ? r24 : r23976) : sequence == r24 ? r25 : r30;
        if (sequence == r25 || sequence == r24 || sequence == r2997) {
            const int c = cameras - 1;
            const PanelRate before = shape.cameras[c];
            shape.cameras[c] = film;
            Ratio grid = frameOf(sequence);
            for (const PanelRate &rate : std::as_const(shape.cameras))
                grid = lcmOf(grid, frameOf(rate));
            grid = lcmOf(grid, frameOf(shape.recorderRate));
            if (shape.phoneCutaways || shape.switchedOff)
                grid = lcmOf(grid, frameOf(r2997));
            if (grid.seconds() > 60) {
                shape.cameras[c] = before;
            } else {
                shape.frameConform = true;
                shape.camerasJamSynced[c] = false;
                shape.camerasConformed[c] = false;
                shape.camerasInterlaced[c] = false;
            }
        }
    }
    // The recorder's channels each a mono file of their own; shots synced with it in sync clips.
    shape.recorderMonoFiles = shape.recorderChannels > 1 && monoFiles;
    shape.syncClips = syncClips || shape.recorderMonoFiles;
    shape.multicamAuditions = shape.auditions && shape.multicamUses > 0 && multicamAuditions;
    shape.multicamEveryCamera = shape.multicamUses > 0 && multicamEveryCamera;
    return shape;
}

QString panelShapeSummary(const PanelShape &shape)
{
    const auto rate = [](const PanelRate &r) {
        QString text =
            r.ntsc ? QString::number(r.timebase * 1000 / 1001.0, 'f', 3) : QString::number(r.timebase);
        return r.dropFrame ? text + u" DF"_s : text;
    };
    QStringList cameras;
    for (qsizetype c = 0; c < shape.cameras.size(); ++c)
        cameras.append(rate(shape.cameras[c]) + (shape.camerasInterlaced.value(c) ? u"i"_s : QString()) +
                       (shape.camerasConformed.value(c) ? u" conformed"_s : QString()) +
                       (shape.frameConform && c > 0 && c == shape.cameras.size() - 1 &&
                                shape.cameras[c] != shape.sequence
                            ? u" frame for frame"_s
                            : QString()) +
                       (shape.camerasJamSynced.value(c, true) ? QString() : u" own clock"_s));
    QStringList features;
    const auto on = [&](bool yes, const QString &what) {
        if (yes)
            features.append(what);
    };
    on(shape.stillsPerBlock > 0, u"%1 stills"_s.arg(shape.stillsPerBlock));
    on(shape.dissolvesPerBlock > 0, u"%1 dissolves"_s.arg(shape.dissolvesPerBlock));
    on(shape.soundCrossfades, u"crossfades"_s);
    on(shape.multicamUses > 0,
       u"multicam%1 ×%2"_s.arg(shape.multicamEveryCamera ? u" of every camera"_s : QString())
           .arg(shape.multicamUses));
    on(shape.speedChanges, shape.retimedWithSound ? u"%1 % with sound"_s.arg(shape.retimedSpeed * 100)
                                                  : u"%1 % replay"_s.arg(shape.replaySpeed * 100));
    on(shape.freezeFrames, u"freeze frames"_s);
    on(shape.speedRamps, u"ramps 100 % → %1 % → 100 %"_s.arg(shape.rampSpeed * 100));
    on(shape.splitEdits > 0, u"%1 split edits"_s.arg(shape.splitEdits));
    on(shape.splitCutaways, u"phones' sound split"_s);
    on(shape.gapsPerBlock > 0, u"%1 gaps"_s.arg(shape.gapsPerBlock));
    on(shape.markers, u"markers"_s);
    on(shape.music, u"stereo music"_s);
    on(shape.channelsOff, u"channels off"_s);
    on(shape.auditions,
       shape.multicamAuditions ? u"auditions of shots and a multicam angle"_s : u"auditions"_s);
    on(shape.compounds, u"compounds"_s);
    on(shape.syncClips, u"sync clips"_s);
    on(shape.phoneCutaways, shape.phonesWithoutTimecode ? u"phones from zero"_s : u"phones"_s);
    on(shape.switchedOff, u"switched off"_s);
    on(shape.titles, u"titles"_s);
    on(shape.captions, u"captions"_s);
    on(shape.sting, shape.stingChannels == 8 ? u"sting 7.1"_s : u"sting"_s);
    return u"seed %1: %2 block(s) of %3 cuts (%4..%5 frames) at %6 from %7; cameras %8; recorder %9 ch%17 "
           u"%10 kHz at %11 from %12; %13; FCPXML %14, XMEML %15, %16"_s.arg(shape.seed)
               .arg(shape.blocks)
               .arg(shape.cutsPerBlock)
               .arg(shape.shortestCut)
               .arg(shape.longestCut)
               .arg(rate(shape.sequence), shape.start, cameras.join(u", "_s))
               .arg(shape.recorderChannels)
               .arg(shape.recorderSampleRate / 1000.0)
               .arg(rate(shape.recorderRate), shape.eventStart,
                    features.isEmpty() ? u"straight cuts"_s : features.join(u", "_s),
                    panelFcpxmlVersion(shape),
                    shape.xmemlFilesWhole ? u"4 files whole"_s : u"5 files by id"_s,
                    shape.windowsPaths ? u"Windows"_s : u"volume"_s)
               .arg(shape.recorderMonoFiles && shape.recorderChannels > 1 ? u" in mono files"_s : QString());
}

PanelCut panelCut(const PanelShape &shape)
{
    return panel_cut::Builder(shape).build();
}

} // namespace tavlin::test
