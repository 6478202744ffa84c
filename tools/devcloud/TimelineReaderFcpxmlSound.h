#pragma once

// The sound of an FCPXML clip: its components, roles and channels, what silences them, and how a
// clip's own time maps to what it plays. Read by the timeline's FCPXML reading.

#include "TimelineTree.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tavlin::devcloud::reading::fcpxml {

// One sound component of a clip: the role it plays under and the channels of the medium it takes
// (none listed: all of them).
struct SoundPart
{
    QString role;
    QList<int> channels;
    // Named by one of the clip's channel sources: a component of its own, which the mix sounds
    // beside the clip's others rather than as part of the medium played whole.
    bool channelSource = false;

    bool operator==(const SoundPart &) const = default;
};

// One heard or seen stretch of a clip, in the time of whatever walks it: exactly, as the document
// writes its times, so that whether it starts on a frame or between two is told without rounding.
struct Piece
{
    QString name;
    qint64 lane = 0;
    Rational start{};
    Rational end{};
    Rational sourceIn{};
    qsizetype source = -1;
    bool heard = false;
    bool enabled = true;
    bool unmappedMulticam = false;
    Rational speed{1, 1};     // seconds of the source per second of the walk's time
    QList<SoundPart> parts{}; // what of its medium a heard piece sounds
    bool splitEdit = false;   // heard from a clip whose sound runs before or past its picture
    // Where its picture stands in what the editor composites, inside the compound clips that hold
    // it: the lane of each, outermost first, then its own; none: its lane alone. A compound is
    // composited as one picture at its own lane, so its content's lanes order it only within that.
    QList<qint64> layers{};
    // Heard beside another picture than its medium's own: a multicam clip's sound angle where the
    // clip shows another angle, or a clip used for its sound alone.
    bool pictureHidden = false;
    // The conform of the clip that plays its medium.
    std::optional<TimelineConform> conform{};
    // The roles its clip gives its medium's channels (counted from 1), where it gives them.
    QMap<int, QString> channelRoles{};
    // The role its clip gives the sound of its medium, where the editor named one.
    QString role{};
    // The role its clip files the picture of its medium under ("video.Interview A"), where the
    // editor named one.
    QString videoRole{};
    // The multicam angle whose medium it plays, where it plays one.
    QString angle{};
};

// A piece's lanes from the outermost compound holding it to its own.
inline QList<qint64> layersOf(const Piece &piece)
{
    return piece.layers.isEmpty() ? QList<qint64>{piece.lane} : piece.layers;
}

// The lanes of a piece of a compound's content placed where the compound stands, on `lane`.
inline QList<qint64> layersWithin(qint64 lane, const Piece &piece)
{
    return QList<qint64>{lane} + layersOf(piece);
}

// Sound ---------------------------------------------------------------------------------------------

// The role a sound component without one of its own plays under: the editor's default.
extern const QString defaultAudioRole;

// Times in a component's own time; `always` stands beyond every time a timeline holds, either way,
// and is only compared, never added to.
using Stretches = std::vector<std::pair<Rational, Rational>>;
inline constexpr Rational always{qint64(1) << 32, 1};

// The editor's music roles: "music" and its subroles.
bool isMusicRole(QStringView role);

// Whether a heard piece sounds a channel (none: all it plays) only under music roles.
bool soundsMusicOnly(const Piece &piece, const std::optional<qint64> &channel);

// "1, 2": channels of the medium counted from 1; none when the text names no such list.
QList<int> channelList(const std::optional<QString> &text);

QString roleOf(const Node &node, QStringView attribute, const QString &fallback);

// Whether a role that a role source names stands for a component's role: the same role, a main
// role for each of its subroles, or a main role's first subrole ("dialogue.dialogue-1") for the
// main role written alone.
bool roleCovers(QStringView named, QStringView role);

// The stretches of a component's own time in which it is silent: all of it when it is switched off,
// what lies outside its own range when it has one, and the ranges its mute elements name.
Stretches silentStretches(const Node &source);

bool within(const Stretches &stretches, const Rational &t);

// A sound component of a clip that plays its medium itself.
struct SoundComponent
{
    SoundPart part;
    Stretches silent; // in the clip's own time
};

// The channel-based components a clip lists (audio-channel-source), each under its own role or the
// clip's.
std::vector<SoundComponent> channelSources(const Node &item, const QString &role);

// Whether an element a clip's story element holds is a sound component of it: an audio element
// connected under it that plays the same medium.
bool componentOf(const Node &element, const Node &child);

// A clip's sound components: those it lists, else those of the audio element it plays and of the
// audio elements connected under that element (or under its video) that play the same medium. A
// video element with none of them shows its medium's picture alone.
std::vector<SoundComponent> clipComponents(const Node &clip, const Node &media);

// A role-based component that a compound, multicam or sync clip silences where it plays.
struct RoleSilence
{
    QString role;
    Stretches silent; // in the container's own time
};

// The role sources (audio-role-source) of an element that silence something.
std::vector<RoleSilence> roleSilences(const Node &parent);

// Cuts [from, to) where the parts that sound change and calls visit(from, to, sounding parts) for
// each stretch in which some part sounds; edges are the times at which a part may fall silent or
// sound again.
template<class SilentAt, class Visit>
void soundingStretches(const Rational &from, const Rational &to, const QList<SoundPart> &parts,
                       std::vector<Rational> edges, SilentAt silentAt, Visit visit)
{
    std::erase_if(edges, [&](const Rational &edge) { return !(edge > from && edge < to); });
    edges.push_back(from);
    edges.push_back(to);
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::optional<std::pair<Rational, QList<SoundPart>>> open; // a stretch not yet visited
    Rational reached = from;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const Rational middle = (edges[k] + edges[k + 1]) * Rational{1, 2};
        QList<SoundPart> sounding;
        for (qsizetype p = 0; p < parts.size(); ++p) {
            if (!silentAt(p, middle))
                sounding.append(parts[p]);
        }
        if (open && open->second != sounding) {
            visit(open->first, reached, open->second);
            open.reset();
        }
        if (!open && !sounding.isEmpty())
            open.emplace(edges[k], std::move(sounding));
        reached = edges[k + 1];
    }
    if (open)
        visit(open->first, reached, open->second);
}

// Leaves out of the heard pieces that `applies` picks the parts that the silences mute, whose
// times are shifted by `shift` into the pieces' time; a piece left without a part is left out.
template<class Applies>
void silence(std::vector<Piece> &pieces, const std::vector<RoleSilence> &silences, const Rational &shift,
             Applies applies)
{
    if (silences.empty())
        return;
    std::vector<Piece> kept;
    for (Piece &piece : pieces) {
        if (!piece.heard || !applies(piece)) {
            kept.push_back(std::move(piece));
            continue;
        }
        if (piece.parts.isEmpty())
            piece.parts = {SoundPart{defaultAudioRole, {}}};
        std::vector<Rational> edges;
        for (const RoleSilence &each : silences) {
            for (const auto &[low, high] : each.silent) {
                for (const Rational &edge : {low, high})
                    if (edge != always && edge != -always)
                        edges.push_back(edge + shift);
            }
        }
        const auto silentAt = [&](qsizetype p, const Rational &t) {
            return std::ranges::any_of(silences, [&](const RoleSilence &each) {
                return roleCovers(each.role, piece.parts[p].role) && within(each.silent, t - shift);
            });
        };
        soundingStretches(piece.start, piece.end, piece.parts, std::move(edges), silentAt,
                          [&](const Rational &from, const Rational &to, const QList<SoundPart> &parts) {
                              Piece part = piece;
                              part.sourceIn += (from - piece.start) * piece.speed;
                              part.start = from;
                              part.end = to;
                              part.parts = parts;
                              kept.push_back(std::move(part));
                          });
    }
    pieces = std::move(kept);
}

// The channels of its medium that a heard piece plays, each on its own, or one "none" when it plays
// them all as one component (or its parts name channels the medium does not have).
std::vector<std::optional<qint64>> playedChannels(const Piece &piece, const TimelineSource &medium);
// The channels of the piece's component that sounds `channel` (a stereo pair's two); 1 when it
// sounds on its own.
int componentChannels(const Piece &piece, qint64 channel);

// How a clip's own time maps to the time of what it plays: straight segments, each from its own
// time on, the first also back before it and the last on without end.
struct TimeSegment
{
    Rational from{};
    Rational value{};
    Rational rate{1, 1};
};

struct Retiming
{
    std::vector<TimeSegment> segments{TimeSegment{}};
    // A conform's: the clip's own time is its contents' time, which it plays at `rate` of the
    // sequence's (a time map's own time runs with the sequence's instead).
    bool conform = false;

    Rational valueAt(const Rational &t) const
    {
        std::size_t k = 0;
        while (k + 1 < segments.size() && segments[k + 1].from <= t)
            ++k;
        return segments[k].value + (t - segments[k].from) * segments[k].rate;
    }

    // The one rate [from, to) plays at all through, its contents' time running on without a jump;
    // none where either changes there.
    std::optional<Rational> steadyRate(const Rational &from, const Rational &to) const
    {
        std::optional<Rational> steady;
        Rational reached; // the contents' time where the last stretch ends
        bool changes = false;
        cut(from, to,
            [&](const Rational &low, const Rational &high, const Rational &value, const Rational &rate) {
                changes = changes || (steady && (*steady != rate || value != reached));
                steady = rate;
                reached = value + (high - low) * rate;
            });
        return changes ? std::nullopt : steady;
    }

    // Calls visit(from, to, value at from, rate) for the parts of [from, to) under each segment.
    template<class Visit> void cut(const Rational &from, const Rational &to, Visit visit) const
    {
        for (std::size_t k = 0; k < segments.size(); ++k) {
            const Rational low = k == 0 ? from : std::max(from, segments[k].from);
            const Rational high = k + 1 < segments.size() ? std::min(to, segments[k + 1].from) : to;
            if (high > low)
                visit(low, high, segments[k].value + (low - segments[k].from) * segments[k].rate,
                      segments[k].rate);
        }
    }
};

// A rate an editor names in a conform ("23.98", "29.97", "25"), in frames per second.
std::optional<double> namedFrameRate(QStringView text);

// The speed at which a sequence of fps frames a second plays a clip it conforms from sourceRate:
// the medium's frames at the sequence's rate, for rates close to it (25 to 24, 23.98 to 25); none
// for the same rate, or one so far from it (23.98 in 59.94) that it plays at its own speed.
std::optional<double> conformedSpeed(double fps, std::optional<double> sourceRate);
// The same exactly, of the sequence's frame and the medium's.
std::optional<Rational> conformedSpeed(const Rational &frame, const std::optional<Rational> &sourceFrame);
// The frame of a rate an editor names in a conform, exactly (1001/24000 s for "23.98").
std::optional<Rational> namedFrameDuration(QStringView text);

// The angle a multicam clip uses for its sound ("audio") or its picture ("video"): the one enabled
// for that alone, else the one enabled for both. None enabled for sound is silence.
const Node *angleFor(const Node &mcClip, QStringView use);

} // namespace tavlin::devcloud::reading::fcpxml
