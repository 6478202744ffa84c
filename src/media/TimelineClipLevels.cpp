#include "media/TimelineClipLevels.h"

#include "media/TimelineMusicNames.h"
#include "media/TimelineXMLDocument.h"
#include "media/TimelineXMLNodes.h"
#include "media/XMEMLRetiming.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>

namespace tavlin {

namespace clip_levels {

using namespace timeline_xml;

constexpr int deepestLevelNesting = 16; // compound and multicam clips inside each other
constexpr double silenceDecibels = -144;
constexpr double loudestDecibels = 24;
// Clip items read inside nested sequences and compounds, however often they are used.
constexpr qint64 maximumNestedWork = 250'000;

double clampedDecibels(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, silenceDecibels, loudestDecibels);
}

// "-20dB", "6 dB", "-inf dB": decibels; nothing for anything else.
std::optional<double> decibels(QString text)
{
    text = text.trimmed();
    if (!text.endsWith(QLatin1String("dB"), Qt::CaseInsensitive))
        return std::nullopt;
    text.chop(2);
    text = text.trimmed();
    if (text.compare(QLatin1String("-inf"), Qt::CaseInsensitive) == 0)
        return silenceDecibels;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(clampedDecibels(value)) : std::nullopt;
}

double linearToDecibels(double gain)
{
    return gain > 0 ? clampedDecibels(20 * std::log10(gain)) : silenceDecibels;
}

// What a clip takes from the clips and compounds around it.
struct Level
{
    QList<TimelineLevelCurve> curves;
    QList<TimelineLevelFade> fades;
    // Where the compound, multicam or sync clip that holds the clip plays what it holds, on the
    // timeline: its medium sounds nowhere else, however far the clip reaches inside it.
    std::optional<std::pair<double, double>> window{};

    bool isPlain() const { return curves.isEmpty() && fades.isEmpty(); }
};

// Where an element's own time stands on the timeline: local time t plays at at + (t - start) / rate,
// rate being the seconds of that time per second of the timeline (a retimed compound's contents').
struct Placing
{
    double at = 0;
    double start = 0;
    double duration = 0;
    double rate = 1;

    double onTimeline(double local) const { return at + (local - start) / rate; }
    double end() const { return at + duration / rate; }
};

// A stretch of a clip's time that its time map plays forwards at one speed: the contents' time at
// the clip's time t in [from, to) is value + rate * (t - from).
struct MapStretch
{
    double from = 0;
    double to = 0;
    double value = 0;
    double rate = 1;
};

// The stretches of [from, to) of a holder's time that play its contents forwards, as the service
// reads the map: straight between its points, its first speed before the first and its last past
// the last, two points at one time a jump. Without a map the contents' time is the clip's.
std::vector<MapStretch> forwardStretches(xmlNodePtr holder, double from, double to)
{
    std::vector<MapStretch> stretches;
    const std::vector<std::pair<double, double>> points = timeMapPoints(holder);
    if (points.empty()) {
        if (to > from)
            stretches.push_back({from, to, from, 1});
        return stretches;
    }
    struct Segment
    {
        double time, value, rate;
    };
    std::vector<Segment> segments;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k + 1 < points.size() && points[k + 1].first <= points[k].first)
            continue;
        const double rate = k + 1 < points.size() ? (points[k + 1].second - points[k].second) /
                                                        (points[k + 1].first - points[k].first)
                                                  : (segments.empty() ? 1.0 : segments.back().rate);
        segments.push_back({points[k].first, points[k].second, rate});
    }
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const double low = k == 0 ? from : std::max(from, segments[k].time);
        const double high = k + 1 < segments.size() ? std::min(to, segments[k + 1].time) : to;
        if (high > low && segments[k].rate > 0)
            stretches.push_back({low, high, segments[k].value + (low - segments[k].time) * segments[k].rate,
                                 segments[k].rate});
    }
    return stretches;
}

// The curve an FCPXML fade plays along. Its type eases the level's start or end: a fade in eases
// in by default, slowly out of silence, and a fade out eases out, slowly into it; the other ease
// leaves or meets silence quickly. A type the format does not know plays as its default.
MixdownFadeCurve fcpxmlFadeCurve(const QString &type, bool in)
{
    if (type == u"linear")
        return MixdownFadeCurve::linear;
    if (type == u"easeInOut")
        return MixdownFadeCurve::sCurve;
    if (type == (in ? u"easeOut" : u"easeIn"))
        return MixdownFadeCurve::invertedQuadratic;
    return MixdownFadeCurve::quadratic;
}

// An element's adjust-volume: its amount or keyframes, and its fades. The keyframes of a clip
// that a time map retimes count in the clip's own time, the time its start is in, before the map:
// they stay where the editor set them on the timeline however the map plays what the clip holds.
void addVolume(xmlNodePtr holder, const Placing &placing, Level &level)
{
    xmlNodePtr adjust = childNamed(holder, "adjust-volume");
    if (!adjust || property(adjust, "enabled") == u"0")
        return;
    TimelineLevelCurve curve;
    if (const auto amount = decibels(property(adjust, "amount")))
        curve.append({placing.at, *amount});
    for (xmlNodePtr param = adjust->children; param; param = param->next) {
        if (!isNamed(param, "param") || property(param, "name").compare(u"amount", Qt::CaseInsensitive) != 0)
            continue;
        if (const auto value = decibels(property(param, "value")); value && curve.isEmpty())
            curve.append({placing.at, *value});
        TimelineLevelCurve keyed;
        for (xmlNodePtr key = childNamed(childNamed(param, "keyframeAnimation"), "keyframe"); key;
             key = key->next) {
            const auto time = seconds(property(key, "time"));
            const auto value = decibels(property(key, "value"));
            if (isNamed(key, "keyframe") && time && value)
                keyed.append({placing.onTimeline(*time), *value});
        }
        if (!keyed.isEmpty()) {
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            curve = keyed;
        }
        xmlNodePtr fadeIn = childNamed(param, "fadeIn");
        if (const auto fade = seconds(property(fadeIn, "duration")); fade && *fade > 0)
            level.fades.append({placing.at, placing.onTimeline(placing.start + *fade), true,
                                fcpxmlFadeCurve(property(fadeIn, "type"), true)});
        xmlNodePtr fadeOut = childNamed(param, "fadeOut");
        if (const auto fade = seconds(property(fadeOut, "duration")); fade && *fade > 0)
            level.fades.append({placing.onTimeline(placing.start + placing.duration - *fade), placing.end(),
                                false, fcpxmlFadeCurve(property(fadeOut, "type"), false)});
    }
    if (!curve.isEmpty())
        level.curves.append(curve);
}

// The one channel of a channel list such as "2"; nothing for several or none.
std::optional<qint64> singleChannel(const QString &text)
{
    bool ok = false;
    const qint64 channel = text.trimmed().toLongLong(&ok);
    return ok && channel >= 1 && channel <= 64 ? std::optional(channel) : std::nullopt;
}

// The channels of a channel list such as "1, 2", in its order; none when one of them is unreadable.
QList<qint64> channelList(const QString &text)
{
    QList<qint64> channels;
    for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
        const std::optional<qint64> channel = singleChannel(piece);
        if (!channel)
            return {};
        if (!channels.contains(*channel))
            channels.append(*channel);
    }
    return channels;
}

// The items that place what they hold or what is connected to them; a title on the spine holds
// the sound connected below it as a gap does.
bool isClipKind(xmlNodePtr node)
{
    for (const char *kind : {"asset-clip", "ref-clip", "mc-clip", "sync-clip", "clip", "audio", "video",
                             "gap", "title", "mc-angle"}) {
        if (isNamed(node, kind))
            return true;
    }
    return false;
}

class FCPXMLLevels
{
public:
    explicit FCPXMLLevels(xmlNodePtr root) : m_resources(assetsAndMedia(root)) {}

    void spine(xmlNodePtr spine, double at, double start, const Level &level, int nesting, double rate = 1)
    {
        std::optional<TimelineCrossfade> crossfade;
        QStringList previous; // what the item before plays as its own
        std::optional<double> previousEnd;
        for (xmlNodePtr child = spine ? spine->children : nullptr; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const double offset = at + (seconds(property(child, "offset")).value_or(start) - start) / rate;
            if (isNamed(child, "transition")) {
                // A transition crossfades the sound of the clips it joins when it says so.
                crossfade.reset();
                const auto duration = seconds(property(child, "duration"));
                if (childNamed(child, "filter-audio") && property(child, "enabled") != u"0" && duration &&
                    *duration > 0)
                    crossfade =
                        TimelineCrossfade{offset, offset + *duration, previousEnd, previous, QStringList()};
                continue;
            }
            if (!isClipKind(child) && !isNamed(child, "audition"))
                continue;
            previous.clear();
            ownMedia(child, false, nesting, previous);
            if (crossfade) {
                crossfade->edit = offset;
                crossfade->after = previous;
                m_levels.crossfades.append(*crossfade);
                crossfade.reset();
            }
            previousEnd = offset + seconds(property(child, "duration")).value_or(0) / rate;
            item(child, at, start, level, nesting, false, rate);
        }
        // One at the storyline's end fades the last item out into nothing.
        if (crossfade && crossfade->edit)
            m_levels.crossfades.append(*crossfade);
    }

    TimelineLevels take() { return std::move(m_levels); }

private:
    // `content`: the node is part of a clip that holds it (a sync clip's, a clip's story element),
    // so what is connected to it plays at the holder's level too.
    void item(xmlNodePtr node, double parentAt, double parentStart, const Level &inherited, int nesting,
              bool content = false, double rate = 1)
    {
        if (nesting > deepestLevelNesting || property(node, "enabled") == u"0")
            return;
        if (isNamed(node, "audition")) {
            // The audition stands where its pick plays; the editor writes the offset on the
            // audition alone.
            for (xmlNodePtr pick = node->children; pick; pick = pick->next) {
                if (isClipKind(pick)) {
                    const double at =
                        property(pick, "offset").isEmpty()
                            ? parentAt +
                                  (seconds(property(node, "offset")).value_or(parentStart) - parentStart) /
                                      rate
                            : parentAt;
                    item(pick, at, parentStart, inherited, nesting, false, rate);
                    break;
                }
            }
            return;
        }
        if (isNamed(node, "spine")) {
            const double at = parentAt + (seconds(property(node, "offset")).value_or(0) - parentStart) / rate;
            spine(node, at, 0, inherited, nesting, rate);
            return;
        }
        // Compounds used many times, or under time maps of many points, are read again each time.
        if (!isClipKind(node) || ++m_work > maximumNestedWork)
            return;
        xmlNodePtr resource = m_resources.value(property(node, "ref"));
        xmlNodePtr compound = isNamed(resource, "media") ? childNamed(resource, "sequence") : nullptr;
        // Without a start of its own a clip's time starts where that of what it plays does: its
        // medium's first frame, its compound's or multicam's first timecode.
        xmlNodePtr multicam = isNamed(node, "mc-clip") ? childNamed(resource, "multicam") : nullptr;
        const double origin = compound   ? seconds(property(compound, "tcStart")).value_or(0)
                              : multicam ? seconds(property(multicam, "tcStart")).value_or(0)
                              : isNamed(resource, "asset") && isNamed(node, "asset-clip")
                                  ? seconds(property(resource, "start")).value_or(0)
                                  : 0;
        Placing placing;
        placing.start = seconds(property(node, "start")).value_or(origin);
        placing.duration = seconds(property(node, "duration")).value_or(0);
        placing.at =
            parentAt + (seconds(property(node, "offset")).value_or(parentStart) - parentStart) / rate;
        placing.rate = rate;
        // A split edit moves the clip's sound apart from its picture: its level, and the fades at
        // its edges, are the sound's.
        Placing sound = placing;
        sound.start = seconds(property(node, "audioStart")).value_or(placing.start);
        sound.duration = seconds(property(node, "audioDuration")).value_or(placing.duration);
        sound.at = placing.onTimeline(sound.start);
        // A clip's sound written as audio inside its video, or beside it, takes the clip's
        // channel sources while the clip plays it.
        const bool clip = isNamed(node, "clip");
        if (clip)
            m_openClips.push_back({node, sound});
        const auto closed = qScopeGuard([&] {
            if (clip)
                m_openClips.pop_back();
        });
        Level level = inherited;
        addVolume(node, sound, level);
        // A multicam angle's own level plays on everything the angle holds; one role's level among
        // those a clip holds is left to the sound checks to name.
        for (xmlNodePtr source = node->children; source; source = source->next) {
            if (isNamed(source, "mc-source"))
                addVolume(source, sound, level);
        }

        if ((isNamed(node, "asset-clip") || isNamed(node, "audio")) && isNamed(resource, "asset"))
            medium(node, resource, sound, level);
        // What the clip holds sounds only over the clip's own sound, which a split edit moves, and
        // plays where its time map places it, at the map's speed over each stretch of it.
        const bool holds =
            compound || isNamed(node, "mc-clip") || isNamed(node, "sync-clip") || isNamed(node, "clip");
        // A clip connected to another plays at its own level; what a clip holds plays at the clip's.
        const bool holder = isNamed(node, "sync-clip") || isNamed(node, "clip") || content;
        if (holds) {
            const double from = seconds(property(node, "audioStart")).value_or(placing.start);
            const double to = from + seconds(property(node, "audioDuration")).value_or(placing.duration);
            for (const MapStretch &stretch : forwardStretches(node, from, to)) {
                Level held = level;
                const double first = placing.onTimeline(stretch.from), last = placing.onTimeline(stretch.to);
                held.window = level.window ? std::pair{std::max(first, level.window->first),
                                                       std::min(last, level.window->second)}
                                           : std::pair{first, last};
                if (!(held.window->second > held.window->first))
                    continue;
                const double contentsRate = stretch.rate * rate;
                if (compound)
                    spine(childNamed(compound, "spine"), first, stretch.value, held, nesting + 1,
                          contentsRate);
                if (multicam) {
                    for (xmlNodePtr angle = multicam ? multicam->children : nullptr; angle;
                         angle = angle->next)
                        if (isNamed(angle, "mc-angle"))
                            spine(angle, first, stretch.value, held, nesting + 1, contentsRate);
                }
                for (xmlNodePtr child = node->children; child; child = child->next)
                    if (property(child, "lane").isEmpty())
                        item(child, first, stretch.value, held, nesting, holder, contentsRate);
            }
        }
        // A sync clip holds its storyline and what is synced inside it; a clip connected to the
        // sync clip itself on the timeline is heard at its own level, as beside any other clip.
        const bool ownLanesHeld = holder && !isNamed(node, "sync-clip");
        for (xmlNodePtr child = node->children; child; child = child->next) {
            const bool connected = !property(child, "lane").isEmpty();
            if (connected)
                item(child, placing.at, placing.start, ownLanesHeld ? level : inherited, nesting, false,
                     rate);
            else if (!holds)
                item(child, placing.at, placing.start, level, nesting, holder, rate);
        }
    }

    // The media an item of a storyline plays as its own: its medium, what its compound or multicam
    // holds, what a clip or sync clip holds; not the clips connected to it on the timeline.
    void ownMedia(xmlNodePtr node, bool contained, int nesting, QStringList &media) const
    {
        if (nesting > deepestLevelNesting || property(node, "enabled") == u"0")
            return;
        if (isNamed(node, "audition")) { // its active pick, the first
            for (xmlNodePtr pick = node->children; pick; pick = pick->next)
                if (isClipKind(pick))
                    return ownMedia(pick, contained, nesting + 1, media);
            return;
        }
        xmlNodePtr resource = m_resources.value(property(node, "ref"));
        if (isNamed(resource, "asset")) {
            QString identity = property(childNamed(resource, "media-rep"), "src");
            if (identity.isEmpty())
                identity = property(resource, "src");
            if (!identity.isEmpty() && !media.contains(identity))
                media.append(identity);
        } else if (isNamed(resource, "media")) {
            for (xmlNodePtr held = resource->children; held; held = held->next)
                if (held->type == XML_ELEMENT_NODE)
                    ownMedia(held, true, nesting + 1, media);
        }
        bool holder = contained;
        for (const char *kind :
             {"clip", "sync-clip", "video", "audio", "spine", "sequence", "multicam", "mc-angle"})
            holder = holder || isNamed(node, kind);
        for (xmlNodePtr child = node->children; child; child = child->next)
            // What a sync clip holds is its own, the sound synced under its picture too.
            if (child->type == XML_ELEMENT_NODE && (holder || property(child, "lane").isEmpty()))
                ownMedia(child, contained || isNamed(node, "sync-clip"), nesting + 1, media);
    }

    // The levels of a clip that plays an asset: the whole clip's, and each split channel's own.
    void medium(xmlNodePtr node, xmlNodePtr asset, const Placing &placing, const Level &level)
    {
        QString identity = property(childNamed(asset, "media-rep"), "src");
        if (identity.isEmpty())
            identity = property(asset, "src");
        if (identity.isEmpty())
            return;
        // A channel of a medium with one is all of it.
        const int channels = property(asset, "audioChannels").toInt();
        // A clip its own time map retimes plays each stretch of the map from where the map places it.
        const double origin = seconds(property(asset, "start")).value_or(0);
        for (const MapStretch &stretch :
             forwardStretches(node, placing.start, placing.start + placing.duration)) {
            TimelineClipLevel found;
            found.assetID = identity;
            found.startSeconds = placing.onTimeline(stretch.from);
            found.endSeconds = placing.onTimeline(stretch.to);
            found.sourceStartSeconds = stretch.value - origin;
            if (level.window) {
                const double first = std::max(found.startSeconds, level.window->first);
                found.sourceStartSeconds += (first - found.startSeconds) * placing.rate * stretch.rate;
                found.startSeconds = first;
                found.endSeconds = std::min(found.endSeconds, level.window->second);
                if (!(found.endSeconds > found.startSeconds))
                    continue;
            }
            sourceLevels(node, placing, level, channels, found);
        }
    }

    // The levels of one stretch of a clip that plays an asset: each split channel's own, and the
    // whole clip's. A component of several channels (a stereo pair) sounds at their average: played
    // beside others or apart from the medium's other channels, each of its channels sounds on its
    // own at its share of the component's level; the medium's one component of all its channels is
    // the medium played whole.
    void sourceLevels(xmlNodePtr node, const Placing &placing, const Level &level, int channels,
                      TimelineClipLevel found)
    {
        QList<std::optional<qint64>> ownLevels; // the channels read with a level of their own
        struct Component
        {
            QList<qint64> channels;
            Level own;
            bool active = false;
        };
        QList<Component> components;
        const auto admit = [&](Component component) {
            if (component.active)
                for (const qint64 channel : std::as_const(component.channels))
                    if (!found.splitChannels.contains(channel))
                        found.splitChannels.append(channel);
            components.append(std::move(component));
        };
        const auto [holder, holderPlacing] = channelSourcesOf(node, placing);
        for (xmlNodePtr source = holder->children; source; source = source->next) {
            if (!isNamed(source, "audio-channel-source"))
                continue;
            Component component{channels > 1 ? channelList(property(source, "srcCh")) : QList<qint64>{},
                                level,
                                property(source, "active") != u"0" && property(source, "enabled") != u"0"};
            addVolume(source, holderPlacing, component.own);
            admit(std::move(component));
        }
        // An audio element of a clip without channel sources lists the channels it plays itself:
        // several of them are one component, as those of one channel source are.
        const QList<qint64> listed = components.isEmpty() && channels > 1 && isNamed(node, "audio")
                                         ? channelList(property(node, "srcCh"))
                                         : QList<qint64>{};
        if (listed.size() > 1)
            admit({listed, level, property(node, "enabled") != u"0"});
        const qsizetype active = std::ranges::count_if(components, &Component::active);
        const bool whole = found.splitChannels.size() >= channels && active == 1;
        for (const Component &component : std::as_const(components)) {
            const bool several = component.channels.size() > 1;
            const bool changed = component.own.curves.size() != level.curves.size() ||
                                 component.own.fades.size() != level.fades.size();
            // A switched-off pair's level is no other channel's.
            if (several && !component.active)
                continue;
            if (several && !whole) {
                for (const qint64 channel : component.channels) {
                    TimelineClipLevel side = found;
                    side.sourceChannel = channel;
                    side.curves = component.own.curves;
                    side.foldDecibels = componentShareDecibels(component.channels.size());
                    side.fades = component.own.fades;
                    side.splitChannels.clear();
                    m_levels.clips.append(side);
                    ownLevels.append(channel);
                }
                continue;
            }
            if (!changed)
                continue;
            TimelineClipLevel one = found;
            one.sourceChannel =
                component.channels.size() == 1 ? std::optional(component.channels.front()) : std::nullopt;
            one.curves = component.own.curves;
            one.fades = component.own.fades;
            one.splitChannels.clear();
            m_levels.clips.append(one);
            ownLevels.append(one.sourceChannel);
        }
        if (whole)
            found.splitChannels.clear();
        // A clip that sounds one channel of its medium alone (a recorder split into a clip for each
        // lavalier) has its level on that channel, not on the others' clips beside it; so does an
        // audio element that lists one channel itself (a recorder's two sides each on a lane).
        if (found.splitChannels.size() == 1 && !found.sourceChannel)
            found.sourceChannel = found.splitChannels.front();
        if (listed.size() == 1 && listed.front() >= 1 && listed.front() <= channels && !found.sourceChannel &&
            !withinComponents(node))
            found.sourceChannel = listed.front();
        if (found.splitChannels.size() < 2)
            found.splitChannels.clear();
        // Its channel's own reading holds the clip's level and the channel's together.
        if (found.splitChannels.isEmpty() && ownLevels.contains(found.sourceChannel))
            return;
        if (level.isPlain() && found.splitChannels.isEmpty())
            return;
        found.curves = level.curves;
        found.fades = level.fades;
        m_levels.clips.append(found);
    }

    // Whether an audio element is one of several components of one medium: it holds audio elements
    // of its medium, or one of them holds it.
    static bool withinComponents(xmlNodePtr audio)
    {
        const QString ref = property(audio, "ref");
        const auto sameMedium = [&](xmlNodePtr other) {
            return other && other->type == XML_ELEMENT_NODE && isNamed(other, "audio") &&
                   property(other, "ref") == ref;
        };
        if (sameMedium(audio->parent))
            return true;
        for (xmlNodePtr child = audio->children; child; child = child->next)
            if (sameMedium(child))
                return true;
        return false;
    }

    // Whose channel sources set the levels of an element that plays an asset, and in whose time:
    // its own, or, for audio with none of its own that a clip holds (inside the clip's video or
    // beside it), the clip's, where all of the clip's audio plays that one medium.
    std::pair<xmlNodePtr, Placing> channelSourcesOf(xmlNodePtr node, const Placing &placing) const
    {
        if (!isNamed(node, "audio") || childNamed(node, "audio-channel-source") || m_openClips.empty())
            return {node, placing};
        xmlNodePtr up = node->parent;
        while (up && (isNamed(up, "video") || isNamed(up, "audio")))
            up = up->parent;
        const auto &[clip, sound] = m_openClips.back();
        if (up != clip || !childNamed(clip, "audio-channel-source"))
            return {node, placing};
        const QString medium = property(node, "ref");
        std::vector<xmlNodePtr> held{clip};
        while (!held.empty()) {
            xmlNodePtr holder = held.back();
            held.pop_back();
            for (xmlNodePtr child = holder->children; child; child = child->next) {
                if (isNamed(child, "audio") && property(child, "ref") != medium)
                    return {node, placing};
                if (isNamed(child, "video") || isNamed(child, "audio"))
                    held.push_back(child);
            }
        }
        return {clip, sound};
    }

    QHash<QString, xmlNodePtr> m_resources;
    TimelineLevels m_levels;
    qint64 m_work = 0;
    // The clips being read, innermost last, each with where its sound plays.
    std::vector<std::pair<xmlNodePtr, Placing>> m_openClips;
};

// The labels an XMEML file's audio gives its channels, in order.
QStringList channelLabels(xmlNodePtr audio)
{
    QStringList labels;
    for (xmlNodePtr channel = audio ? audio->children : nullptr; channel; channel = channel->next)
        if (isNamed(channel, "audiochannel"))
            labels.append(textAt(channel, {"channellabel"}));
    return labels;
}

// Whether an XMEML file's audio says it is a left and a right channel.
bool fileSaysStereo(xmlNodePtr audio)
{
    return xmemlStereoLayout(textAt(audio, {"layout"}), channelLabels(audio));
}

// A file's locator and its channels.
struct XMEMLFile
{
    QString path;
    int channels = 0;
    bool stereo = false; // its sound is a left and a right channel, as its file says
    // The channels of the surround layout its sound is laid out in, as its file says
    // (xmemlSurroundChannels); 0 where it says none.
    int surround = 0;
};

void collectFiles(xmlNodePtr node, QHash<QString, XMEMLFile> &files)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isNamed(child, "file") && !property(child, "id").isEmpty() && childNamed(child, "pathurl")) {
            // A camera or recorder that writes each channel as a stream of its own lists an audio
            // element for each, and its channels are numbered across them in their order.
            qint64 channels = 0;
            int streams = 0;
            xmlNodePtr first = nullptr;
            XmemlFileSound described;
            described.picture = childNamed(child, "media") && childNamed(childNamed(child, "media"), "video");
            described.timecode = childNamed(child, "timecode") != nullptr;
            described.name = textAt(child, {"name"});
            for (xmlNodePtr audio = childNamed(child, "media") ? childNamed(child, "media")->children
                                                               : nullptr;
                 audio; audio = audio->next) {
                if (!isNamed(audio, "audio"))
                    continue;
                first = first ? first : audio;
                const int count = std::max(0, textAt(audio, {"channelcount"}).toInt());
                channels = std::min<qint64>(channels + count, std::numeric_limits<int>::max());
                ++streams;
                described.streams.append({count, textAt(audio, {"layout"}), channelLabels(audio)});
            }
            files.insert(property(child, "id"), {textAt(child, {"pathurl"}), int(channels),
                                                 streams == 1 && channels == 2 && fileSaysStereo(first),
                                                 xmemlSurroundChannels(described)});
        }
        collectFiles(child, files);
    }
}

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The level at which one side of a stereo pair sounds in the mix: an editor's application lays a
// stereo clip out as a clip item for each channel, each to its own speaker, and a mono mix of the
// two speakers is the average of the pair, as of a stereo clip played whole.
constexpr double stereoSideDecibels = -6.020599913279624; // 20 log10(1/2)

bool stereoSide(xmlNodePtr clip)
{
    return property(clip, "premiereChannelType")
               .trimmed()
               .compare(QLatin1String("stereo"), Qt::CaseInsensitive) == 0;
}

// Where a clip item beside a transition (start or end -1) stands: laid over all of the transition,
// from its start with the item's in point there, to its end, as the service reads it; without one
// beside it, its used length from its other end.
std::optional<std::pair<qint64, qint64>> placedItem(xmlNodePtr clip)
{
    auto start = wholeNumber(textAt(clip, {"start"}));
    auto end = wholeNumber(textAt(clip, {"end"}));
    const auto in = wholeNumber(textAt(clip, {"in"}));
    const auto out = wholeNumber(textAt(clip, {"out"}));
    if (!start || !end)
        return std::nullopt;
    const qint64 used = in && out && *in >= 0 && *out > *in ? *out - *in : 0;
    const auto neighbour = [&](bool before, const char *field) -> std::optional<qint64> {
        for (xmlNodePtr other = before ? clip->prev : clip->next; other;
             other = before ? other->prev : other->next) {
            if (isNamed(other, "transitionitem"))
                return wholeNumber(textAt(other, {field}));
            if (isNamed(other, "clipitem"))
                return std::nullopt;
        }
        return std::nullopt;
    };
    if (*start == -1)
        start = neighbour(true, "start").or_else([&] {
            return *end >= 0 && used > 0 ? std::optional(*end - used) : std::nullopt;
        });
    if (*end == -1)
        end = neighbour(false, "end").or_else([&] {
            return start && *start >= 0 && used > 0 ? std::optional(*start + used) : std::nullopt;
        });
    if (!start || !end || *start < 0 || *end <= *start)
        return std::nullopt;
    return std::pair(*start, *end);
}

// What a clip item cut from a multiclip sounds: the clip item of its active audio angle's clip
// (its shown angle's where none is marked) that names the file of the channel it sounds, or that
// clip where it names its file itself, with the frame of the medium the item's in point plays.
struct AngleSound
{
    xmlNodePtr item = nullptr;
    qint64 in = 0;
    // The channel of its file that an item found on the track the clip item sounds names; none:
    // the one the clip item names.
    std::optional<qint64> channel{};
};

double itemRate(xmlNodePtr clip, double rate);

// The multiclips of a document written whole, by their id: one used again may be written as its
// id alone, and plays the angles described there.
void collectMulticlips(xmlNodePtr node, QHash<QString, xmlNodePtr> &multiclips)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isNamed(child, "multiclip") && childNamed(child, "angle") && !property(child, "id").isEmpty() &&
            !multiclips.contains(property(child, "id")))
            multiclips.insert(property(child, "id"), child);
        collectMulticlips(child, multiclips);
    }
}

std::optional<AngleSound> activeAudioAngle(xmlNodePtr clip, const QHash<QString, xmlNodePtr> &multiclips)
{
    xmlNodePtr multiclip = childNamed(clip, "multiclip");
    if (!multiclip)
        return std::nullopt;
    // Named by its id alone, its description's angle clips stand where the in point of the item
    // holding it is: this item's in lies `shift` of its own frames from there.
    std::optional<qint64> shift;
    if (!childNamed(multiclip, "angle")) {
        multiclip = multiclips.value(property(multiclip, "id"));
        if (!multiclip)
            return std::nullopt;
        const auto inOf = [](xmlNodePtr item) {
            return item && item->type == XML_ELEMENT_NODE
                       ? std::max<qint64>(0, wholeNumber(textAt(item, {"in"})).value_or(0))
                       : qint64(0);
        };
        shift = inOf(clip) - inOf(multiclip->parent);
    }
    xmlNodePtr heard = nullptr, shown = nullptr, first = nullptr;
    for (xmlNodePtr angle = multiclip->children; angle; angle = angle->next) {
        if (!isNamed(angle, "angle") || !childNamed(angle, "clip"))
            continue;
        first = first ? first : angle;
        if (!shown && textAt(angle, {"activevideoangle"}).toUpper() == u"TRUE")
            shown = angle;
        if (!heard && textAt(angle, {"activeaudioangle"}).toUpper() == u"TRUE")
            heard = angle;
    }
    xmlNodePtr angle = heard ? heard : shown ? shown : first;
    if (!angle)
        return std::nullopt;
    xmlNodePtr angleClip = childNamed(angle, "clip");
    xmlNodePtr named = childNamed(angleClip, "file") ? angleClip : nullptr;
    // Of the clip's tracks, the one the item sounds (a recorder written as a mono file a channel
    // lays each file on a track of its own); where it has fewer, the item of that channel.
    std::optional<qint64> channel;
    if (xmlNodePtr tracks = childNamed(childNamed(angleClip, "media"), "audio"); !named && tracks) {
        const auto sounded = wholeNumber(textAt(clip, {"sourcetrack", "trackindex"}));
        xmlNodePtr onTrack = nullptr;
        xmlNodePtr ofChannel = nullptr;
        qint64 place = 0;
        for (xmlNodePtr track = tracks->children; track; track = track->next) {
            if (!isNamed(track, "track"))
                continue;
            ++place;
            for (xmlNodePtr each = track->children; each; each = each->next) {
                if (!isNamed(each, "clipitem") || !childNamed(each, "file"))
                    continue;
                named = named ? named : each;
                if (!onTrack && sounded && place == *sounded)
                    onTrack = each;
                if (!ofChannel && sounded &&
                    wholeNumber(textAt(each, {"sourcetrack", "trackindex"})) == sounded)
                    ofChannel = each;
            }
        }
        named = onTrack ? onTrack : ofChannel ? ofChannel : named;
        if (onTrack)
            channel = wholeNumber(textAt(onTrack, {"sourcetrack", "trackindex"}));
    }
    if (!named)
        return std::nullopt;
    auto in = wholeNumber(textAt(named, {"in"}));
    if (!in)
        in = wholeNumber(textAt(angleClip, {"in"}));
    AngleSound sound{named, std::max<qint64>(0, in.value_or(0)), channel};
    if (shift) {
        const double own = itemRate(clip, 0), theirs = itemRate(named, own);
        sound.in = std::max<qint64>(0, sound.in + (own > 0 && theirs > 0 && own != theirs
                                                       ? std::llround(double(*shift) * theirs / own)
                                                       : *shift));
    }
    return sound;
}

// The frames a second of a clip item's own rate; the sequence's (`rate`) where it gives none.
double itemRate(xmlNodePtr clip, double rate)
{
    const double timebase = wholeNumber(textAt(clip, {"rate", "timebase"})).value_or(0);
    if (timebase <= 0)
        return rate;
    return textAt(clip, {"rate", "ntsc"}).toUpper() == u"TRUE" ? timebase * 1000 / 1001 : timebase;
}

// The speed at which a clip item's time remap effect plays it; 1 without one.
double remapSpeed(xmlNodePtr clip)
{
    for (xmlNodePtr filter = clip->children; filter; filter = filter->next) {
        xmlNodePtr effect = isNamed(filter, "filter") ? childNamed(filter, "effect") : nullptr;
        if (!effect || !xmeml_retiming::isTimeRemap(textAt(effect, {"effectid"}), textAt(effect, {"name"})))
            continue;
        for (xmlNodePtr parameter = effect->children; parameter; parameter = parameter->next) {
            if (!isNamed(parameter, "parameter") || textAt(parameter, {"parameterid"}).toLower() != u"speed")
                continue;
            return xmeml_retiming::forwardSpeed(textAt(parameter, {"value"})).value_or(1);
        }
    }
    return 1;
}

// The frames that a clip item's in and out count for each frame of the sequence (at `rate`) it
// plays: those of the item's own rate (two of a 59.94 camera's to one of 29.97), and of a retimed
// item's its medium's or the item's own, as the editor wrote them.
double inFramesPerFrame(xmlNodePtr clip, double rate)
{
    const double own = itemRate(clip, rate) / rate;
    const double speed = remapSpeed(clip);
    const auto placed = placedItem(clip);
    const auto in = wholeNumber(textAt(clip, {"in"})), out = wholeNumber(textAt(clip, {"out"}));
    if (speed == 1 || !placed || !in || !out || *out <= *in)
        return own;
    const double used = double(*out - *in), length = double(placed->second - placed->first) * own;
    return xmeml_retiming::countsMediumFrames(used, length, speed, 1.5 * std::max(1.0, own)) ? own * speed
                                                                                             : own;
}

// XMEML: a clip item's Audio Levels filters, each a linear gain held or keyed in the frames its in
// and out count (`perFrame` of them a frame of the sequence), in seconds of the sequence the item
// sits in, placed from `start` with `in`.
QList<TimelineLevelCurve> itemCurves(xmlNodePtr clip, qint64 start, qint64 in, double rate, double perFrame)
{
    QList<TimelineLevelCurve> curves;
    for (xmlNodePtr filter = clip->children; filter; filter = filter->next) {
        xmlNodePtr effect = isNamed(filter, "filter") ? childNamed(filter, "effect") : nullptr;
        if (!effect || switchedOffInXmeml(filter) ||
            (textAt(effect, {"effectid"}).toLower() != u"audiolevels" &&
             textAt(effect, {"name"}).toLower() != u"audio levels"))
            continue;
        for (xmlNodePtr parameter = effect->children; parameter; parameter = parameter->next) {
            if (!isNamed(parameter, "parameter") || textAt(parameter, {"parameterid"}).toLower() != u"level")
                continue;
            TimelineLevelCurve curve;
            // Keyframes count from the item's in point as its in and out do, a retimed item's too.
            for (xmlNodePtr key = parameter->children; key; key = key->next) {
                bool ok = false;
                const double value = textAt(key, {"value"}).toDouble(&ok);
                const auto when = wholeNumber(textAt(key, {"when"}));
                if (isNamed(key, "keyframe") && ok && when)
                    curve.append(
                        {(double(start) + double(*when - in) / perFrame) / rate, linearToDecibels(value)});
            }
            bool ok = false;
            const double value = textOf(childNamed(parameter, "value")).toDouble(&ok);
            if (curve.isEmpty() && ok)
                curve.append({double(start) / rate, linearToDecibels(value)});
            std::stable_sort(curve.begin(), curve.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            if (!curve.isEmpty())
                curves.append(curve);
        }
    }
    return curves;
}

QList<TimelineLevelCurve> shiftedCurves(QList<TimelineLevelCurve> curves, double seconds)
{
    for (TimelineLevelCurve &curve : curves)
        for (auto &point : curve)
            point.first += seconds;
    return curves;
}

// The sequences of a document that are written whole (a nested one is written once and named by
// its id wherever it is used again).
void collectSequences(xmlNodePtr node, QHash<QString, xmlNodePtr> &sequences)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isNamed(child, "sequence") && !property(child, "id").isEmpty() && childNamed(child, "media"))
            sequences.insert(property(child, "id"), child);
        collectSequences(child, sequences);
    }
}

// The levels of the sound clip items of one XMEML sequence and of the sequences nested in it. A
// clip item that plays a nested sequence plays the clip items of one of its sound tracks, each at
// its own level and at the nesting item's: the track its source track names, else, where several
// items play one nested sequence from one place, its tracks in turn (as the service reads them).
class XMEMLLevels
{
public:
    XMEMLLevels(xmlNodePtr root, double rate) : m_rate(rate)
    {
        collectFiles(root, m_files);
        collectSequences(root, m_sequences);
        collectMulticlips(root, m_multiclips);
    }

    std::optional<AngleSound> angleOf(xmlNodePtr clip) const { return activeAudioAngle(clip, m_multiclips); }

    const QHash<QString, XMEMLFile> &files() const { return m_files; }

    // The sequence a clip item nests: written inside it, or named by its id.
    xmlNodePtr nestedSequence(xmlNodePtr clip) const
    {
        xmlNodePtr reference = childNamed(clip, "sequence");
        return reference && childNamed(reference, "media")
                   ? reference
                   : m_sequences.value(reference ? property(reference, "id") : QString());
    }

    // The media a clip item sounds: its file, or what the sound tracks of the sequence it nests play.
    QStringList mediaOf(xmlNodePtr clip, int depth = 0)
    {
        if (const QString path = m_files.value(property(childNamed(clip, "file"), "id")).path;
            !path.isEmpty())
            return {path};
        if (const auto angle = angleOf(clip)) {
            const QString path = m_files.value(property(childNamed(angle->item, "file"), "id")).path;
            return path.isEmpty() ? QStringList() : QStringList{path};
        }
        xmlNodePtr nested = nestedSequence(clip);
        xmlNodePtr tracks = nested ? childNamed(childNamed(nested, "media"), "audio") : nullptr;
        if (!tracks || depth >= deepestLevelNesting)
            return {};
        if (const auto known = m_nestedMedia.constFind(nested); known != m_nestedMedia.constEnd())
            return *known;
        QStringList media;
        for (xmlNodePtr track = tracks->children; track; track = track->next) {
            for (xmlNodePtr each = isNamed(track, "track") ? track->children : nullptr; each;
                 each = each->next) {
                if (!isNamed(each, "clipitem") || switchedOffInXmeml(each))
                    continue;
                for (const QString &path : mediaOf(each, depth + 1))
                    if (!media.contains(path))
                        media.append(path);
            }
        }
        m_nestedMedia.insert(nested, media);
        return media;
    }

    // A clip item of a sequence whose time `toTimeline` seconds after its own is the timeline's,
    // placed there over [start, end) from `in`, under the levels of the items that nest it;
    // `side`: one of those is a side of a stereo clip.
    void item(xmlNodePtr clip, qint64 start, qint64 end, qint64 in, double toTimeline,
              const QList<TimelineLevelCurve> &around, int depth, TimelineLevels &found, bool side = false)
    {
        QList<TimelineLevelCurve> curves = around;
        curves.append(
            shiftedCurves(itemCurves(clip, start, in, m_rate, inFramesPerFrame(clip, m_rate)), toTimeline));
        // A clip item of a multiclip sounds its angle's file from that angle's own frame.
        const std::optional<AngleSound> angle = childNamed(clip, "file") ? std::nullopt : angleOf(clip);
        const XMEMLFile file = m_files.value(property(childNamed(angle ? angle->item : clip, "file"), "id"));
        // A file of one channel has no sides: it sounds whole, whatever its item says. A side of a
        // nested sequence's stereo sound is folded down once, whether its own items are sides too
        // (each to its own speaker in there) or channels of their own.
        // An item of one channel of a file that says its two are left and right is a side too.
        const bool ofOneChannel = !textAt(clip, {"sourcetrack", "trackindex"}).isEmpty();
        side = side || (stereoSide(clip) && (file.path.isEmpty() || file.channels != 1)) ||
               (file.stereo && ofOneChannel);
        // An item of one speaker of a surround file sounds its share of the layout, as the file
        // played whole sounds each of its channels: six items of a 5.1 file each at a sixth.
        const bool speaker = !side && ofOneChannel && file.surround > 1;
        if (!file.path.isEmpty()) {
            TimelineClipLevel level;
            level.assetID = file.path;
            level.startSeconds = double(start) / m_rate + toTimeline;
            level.endSeconds = double(end) / m_rate + toTimeline;
            // The in point counts frames at the item's own rate, which may not be the sequence's; a
            // retimed item's own frames (out less in as long as the item) play its medium speed
            // times as far.
            const double speed = remapSpeed(clip);
            const bool ownFrames =
                speed != 1 && inFramesPerFrame(clip, m_rate) == itemRate(clip, m_rate) / m_rate;
            level.sourceStartSeconds = double(in) / itemRate(clip, m_rate) * (ownFrames ? speed : 1);
            if (angle)
                level.sourceStartSeconds =
                    double(angle->in) / itemRate(angle->item, m_rate) +
                    double(in - std::max<qint64>(0, wholeNumber(textAt(clip, {"in"})).value_or(0))) /
                        itemRate(clip, m_rate);
            // A channel of a file with one is all of it; an angle's clip item sounds the channel of
            // its file it names.
            if (file.channels != 1)
                level.sourceChannel = angle && angle->channel
                                          ? angle->channel
                                          : wholeNumber(textAt(clip, {"sourcetrack", "trackindex"}));
            level.curves = std::move(curves);
            level.foldDecibels = side      ? stereoSideDecibels
                                 : speaker ? componentShareDecibels(file.surround)
                                           : 0;
            if (!level.curves.isEmpty() || level.foldDecibels != 0)
                found.clips.append(level);
            return;
        }
        xmlNodePtr nested = nestedSequence(clip);
        xmlNodePtr tracks = nested ? childNamed(childNamed(nested, "media"), "audio") : nullptr;
        if (!tracks || depth >= deepestLevelNesting)
            return;
        qint64 wanted = 0;
        if (const auto named = wholeNumber(textAt(clip, {"sourcetrack", "trackindex"})))
            wanted = *named;
        else
            wanted = ++m_turns[{nested, start + qint64(std::llround(toTimeline * m_rate))}];
        const qint64 out = in + (end - start);
        // The nested sequence's time `in` plays at `start` here.
        const double inner = toTimeline + double(start - in) / m_rate;
        qint64 index = 0;
        for (xmlNodePtr track = tracks->children; track; track = track->next) {
            if (!isNamed(track, "track") || ++index != wanted)
                continue;
            for (xmlNodePtr each = track->children; each; each = each->next) {
                if (++m_work > maximumNestedWork)
                    return;
                if (!isNamed(each, "clipitem") || switchedOffInXmeml(each))
                    continue;
                const auto placed = placedItem(each);
                if (!placed)
                    continue;
                const qint64 from = std::max(placed->first, in);
                const qint64 to = std::min(placed->second, out);
                if (to <= from)
                    continue;
                // Its in counts frames at its own rate, the way into it the nested sequence's.
                const qint64 eachIn =
                    std::max<qint64>(0, wholeNumber(textAt(each, {"in"})).value_or(0)) +
                    std::llround(double(from - placed->first) * itemRate(each, m_rate) / m_rate);
                item(each, from, to, eachIn, inner, curves, depth + 1, found, side);
            }
        }
    }

private:
    double m_rate = 0;
    QHash<QString, XMEMLFile> m_files;
    QHash<QString, xmlNodePtr> m_sequences;
    QHash<QString, xmlNodePtr> m_multiclips;
    // How many items have played each nested sequence at each sequence frame so far.
    QHash<std::pair<const void *, qint64>, qint64> m_turns;
    QHash<const void *, QStringList> m_nestedMedia;
    qint64 m_work = 0;
};

// XMEML: how a sound track's transition fades: the editor's "Cross Fade (+3dB)" keeps the power of
// the two sounds, its "Cross Fade (0dB)" and any other runs in a straight line.
MixdownFadeCurve xmemlCrossfadeCurve(xmlNodePtr transition)
{
    xmlNodePtr effect = childNamed(transition, "effect");
    return xmemlCrossfadeKeepsPower(textAt(effect, {"effectid"}), textAt(effect, {"name"}))
               ? MixdownFadeCurve::equalPower
               : MixdownFadeCurve::linear;
}

// XMEML: the levels of the clip items and the crossfades of the sound tracks' transitions.
TimelineLevels xmemlLevels(xmlNodePtr root)
{
    TimelineLevels found;
    xmlNodePtr sequence = firstSequence(root);
    const double timebase = wholeNumber(textAt(sequence, {"rate", "timebase"})).value_or(0);
    if (timebase <= 0)
        return found;
    const double rate =
        textAt(sequence, {"rate", "ntsc"}).toUpper() == u"TRUE" ? timebase * 1000 / 1001 : timebase;
    XMEMLLevels levels(root, rate);
    xmlNodePtr audio = childNamed(childNamed(sequence, "media"), "audio");
    for (xmlNodePtr track = audio ? audio->children : nullptr; track; track = track->next) {
        if (!isNamed(track, "track") || switchedOffInXmeml(track))
            continue;
        // The medium of the track's clip item on either side of a transition: only those sound
        // through it, not what other tracks play there. A fade from or to nothing has one side.
        // With the one channel of its file it sounds, where the file has several.
        const auto besideOnTrack = [&](xmlNodePtr transition, bool before) {
            std::pair<QStringList, std::optional<qint64>> beside;
            const QString alignment = textAt(transition, {"alignment"}).toLower();
            if (alignment == (before ? u"start-black" : u"end-black"))
                return beside;
            for (xmlNodePtr other = before ? transition->prev : transition->next; other;
                 other = before ? other->prev : other->next) {
                if (isNamed(other, "transitionitem"))
                    break;
                if (!isNamed(other, "clipitem"))
                    continue;
                // A nested sequence beside it fades what its sound tracks play.
                if (!switchedOffInXmeml(other)) {
                    beside.first = levels.mediaOf(other);
                    const auto angle = childNamed(other, "file") ? std::nullopt : levels.angleOf(other);
                    const XMEMLFile file =
                        levels.files().value(property(childNamed(angle ? angle->item : other, "file"), "id"));
                    if (!file.path.isEmpty() && file.channels != 1)
                        beside.second = wholeNumber(textAt(other, {"sourcetrack", "trackindex"}));
                }
                break;
            }
            return beside;
        };
        for (xmlNodePtr clip = track->children; clip; clip = clip->next) {
            if (isNamed(clip, "transitionitem")) {
                const auto start = wholeNumber(textAt(clip, {"start"}));
                const auto end = wholeNumber(textAt(clip, {"end"}));
                if (start && end && *start >= 0 && *end > *start) {
                    const auto before = besideOnTrack(clip, true), after = besideOnTrack(clip, false);
                    found.crossfades.append({double(*start) / rate, double(*end) / rate, std::nullopt,
                                             before.first, after.first, before.second, after.second,
                                             xmemlCrossfadeCurve(clip)});
                }
                continue;
            }
            if (!isNamed(clip, "clipitem") || switchedOffInXmeml(clip))
                continue;
            const auto placed = placedItem(clip);
            if (!placed)
                continue;
            const qint64 in = wholeNumber(textAt(clip, {"in"})).value_or(0);
            levels.item(clip, placed->first, placed->second, in, 0, {}, 0, found);
        }
    }
    return found;
}

} // namespace clip_levels

double componentShareDecibels(qsizetype channels)
{
    return channels > 1 ? -20 * std::log10(double(channels)) : 0;
}

bool xmemlCrossfadeKeepsPower(const QString &effectID, const QString &effectName)
{
    const QString name = effectName.simplified();
    return effectID.trimmed().compare(u"KGAudioTransCrossFade3dB", Qt::CaseInsensitive) == 0 ||
           effectID.simplified().compare(u"Constant Power", Qt::CaseInsensitive) == 0 ||
           name.compare(u"Cross Fade (+3dB)", Qt::CaseInsensitive) == 0 ||
           name.compare(u"Constant Power", Qt::CaseInsensitive) == 0;
}

bool xmemlStereoLayout(const QString &layout, const QStringList &channelLabels)
{
    if (layout.simplified().compare(u"stereo", Qt::CaseInsensitive) == 0)
        return true;
    const auto labelled = [&](QStringView label) {
        return std::ranges::any_of(channelLabels, [&](const QString &each) {
            return each.trimmed().compare(label, Qt::CaseInsensitive) == 0;
        });
    };
    return channelLabels.size() == 2 && labelled(u"left") && labelled(u"right");
}

namespace clip_levels {

// Every attribute the readings of levels ask for; the tree holds no other. A reading that asks for
// another adds it here.
constexpr std::string_view levelAttributes[]{"active",     "amount",   "audioChannels", "audioDuration",
                                             "audioStart", "duration", "enabled",       "id",
                                             "lane",       "name",     "offset",        "premiereChannelType",
                                             "ref",        "src",      "srcCh",         "start",
                                             "tcStart",    "time",     "type",          "value"};

} // namespace clip_levels

TimelineLevels timelineLevels(const QByteArray &xml)
{
    using namespace clip_levels;
    const auto document = TimelineXMLDocument::parse(xml, levelAttributes);
    if (!document)
        return {};
    xmlNodePtr root = xmlDocGetRootElement(document->get());
    if (isNamed(root, "xmeml"))
        return xmemlLevels(root);
    if (!isNamed(root, "fcpxml"))
        return {};
    xmlNodePtr project = firstProject(root);
    xmlNodePtr sequence = childNamed(project, "sequence");
    FCPXMLLevels levels(root);
    // Times on the timeline count from the sequence's first frame.
    const double origin = seconds(property(sequence, "tcStart")).value_or(0);
    levels.spine(childNamed(sequence, "spine"), -origin, 0, {}, 0);
    return levels.take();
}

} // namespace tavlin
