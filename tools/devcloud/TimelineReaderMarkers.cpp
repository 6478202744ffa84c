// The editor's markers on the clips of an uploaded timeline. A marker sits in its clip's own time;
// it is followed through the clip's retiming, a compound's sequence, a multicam's angles, a sync
// clip's storyline or a nested sequence down to the media played there, and noted against each at
// the medium's own time, together with the stretch of the sequence the marked clip plays: a medium
// used twice is marked only where the editor marked it. A marker on a gap marks the sequence.
#include "TimelineReaderMarkers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <ranges>
#include <unordered_map>

namespace tavlin::devcloud::reading {

namespace {

// Times followed through a retiming are kept to the nanosecond until they are snapped to a medium.
const Rational retimedGrid = Rational::of(1, 1'000'000'000);

// A stretch of the sequence, from its first frame.
using Span = std::pair<Rational, Rational>;

// A container is walked once for the uses of it found by then, nested sequences for each stretch
// they play; that work is bounded as a whole, at a few steps for each of the reading's.
constexpr qint64 walkPerBudget = 4;

QString spanKey(const QString &container, const std::optional<Span> &span)
{
    return span ? container + u'@' + span->first.text() + u'-' + span->second.text() : container;
}

// The uses of what a walk reads: where on the sequence each plays, and whether one plays where that
// is not known, which marks every use.
struct Uses
{
    std::vector<Span> spans;
    bool unplaced = false;
};

// A marker of a clip at a time in the clip (or in what the clip plays, as it is followed down).
struct MarkedPoint
{
    qsizetype marker = -1;
    Rational at;
    // Followed through a retiming, the marker's length in the time of what the clip plays (none:
    // the marker's own, in the time it stands in).
    std::optional<Rational> length{};
    // Whether `at` was followed through a retiming, which lands between a medium's frames.
    bool retimed = false;
};
using MarkedPoints = std::vector<MarkedPoint>;

// Where a noted marker lands: the medium's grid, from its first sample.
void noteOn(Timeline &timeline, qsizetype source, const TimelineMarker &found, const MarkedPoint &point)
{
    const Rational &at = point.at;
    if (source < 0 || source >= timeline.sources.size() || at < Rational{})
        return;
    TimelineSource &medium = timeline.sources[source];
    const Rational grain = mediumGrain(timeline, medium);
    TimelineMarker marker = found;
    marker.at = grain.times(at.count(grain));
    // A mark between two of a picture's frames (on a multicam angle at another rate than its
    // multicam) shows the frame it falls in, not the nearest: it keeps its time, which also says
    // where among the sequence's frames the editor put it. One followed through a retiming stands
    // on the medium's frame nearest it.
    if (medium.hasVideo && !medium.still && !point.retimed)
        marker.at = at;
    // A marker over a held frame, or one slowed to less than a frame of its medium, is a point.
    if (point.length)
        marker.length = *point.length > Rational{} ? point.length : std::nullopt;
    medium.markers.append(std::move(marker));
}

// The items a storyline plays, by where they stand in its time; a point finds the items over it
// in a search and what it finds.
struct StorylineIndex
{
    struct Entry
    {
        Rational from;
        Rational to;
        const Node *item = nullptr;
        Rational start; // the item's own time at `from`
    };
    std::vector<Entry> entries;
    std::vector<Rational> reach; // the furthest end of the entries up to each

    void finish()
    {
        std::ranges::stable_sort(entries, {}, &Entry::from);
        for (const Entry &entry : entries)
            reach.push_back(reach.empty() ? entry.to : std::max(reach.back(), entry.to));
    }
    template<typename Visit> void over(const Rational &at, Visit visit) const
    {
        const auto below = std::ranges::upper_bound(entries, at, {}, &Entry::from);
        for (auto j = std::size_t(below - entries.begin()); j-- > 0;) {
            if (reach[j] <= at)
                break;
            if (entries[j].to > at)
                visit(j);
        }
    }
};

// FCPXML ----------------------------------------------------------------------------------------

bool carriesMarkers(QStringView name)
{
    return name == u"asset-clip" || name == u"clip" || name == u"sync-clip" || name == u"mc-clip" ||
           name == u"ref-clip" || name == u"video" || name == u"audio";
}

bool standsInStoryline(QStringView name)
{
    return carriesMarkers(name) || name == u"gap" || name == u"title";
}

std::optional<Rational> timeAttribute(const Node &node, QStringView attribute)
{
    const auto text = node.attribute(attribute);
    const auto value = text ? Rational::parse(text->trimmed()) : std::nullopt;
    if (!value || std::abs(value->seconds()) > maximumSeconds)
        return std::nullopt;
    return value;
}

// A marker or chapter of an FCPXML item, but for where it stands, and its start in the item's own
// time; none for another element or a marker without a start.
std::optional<std::pair<TimelineMarker, Rational>> fcpxmlMarker(const Node &child)
{
    const bool chapter = child.name == u"chapter-marker";
    if (child.name != u"marker" && !chapter)
        return std::nullopt;
    const auto start = timeAttribute(child, u"start");
    if (!start)
        return std::nullopt;
    TimelineMarker marker;
    const auto completed = child.attribute(u"completed");
    marker.kind = chapter     ? TimelineMarker::Kind::chapter
                  : completed ? TimelineMarker::Kind::toDo
                              : TimelineMarker::Kind::plain;
    marker.completed = !chapter && completed && completed->trimmed() == u"1";
    marker.name = child.attribute(u"value").value_or(QString());
    marker.note = child.attribute(u"note").value_or(QString());
    if (const auto length = timeAttribute(child, u"duration"); length && *length > Rational{})
        marker.length = *length;
    if (chapter)
        marker.posterOffset = timeAttribute(child, u"posterOffset");
    return std::pair{std::move(marker), *start};
}

// The clip an audition plays: its first, the pick the editor made active.
const Node *pickOf(const Node &audition)
{
    for (const Node &child : audition.children)
        if (standsInStoryline(child.name))
            return &child;
    return nullptr;
}

class FcpxmlMarkerReading
{
public:
    FcpxmlMarkerReading(const Node &root, const RetimingOf &retiming, Timeline &timeline, qint64 budget)
        : m_retiming(retiming), m_timeline(timeline), m_budget(budget)
    {
        if (const Node *resources = root.child(u"resources"))
            for (const Node &child : resources->children)
                if (const auto id = child.attribute(u"id")) {
                    if (child.name == u"asset")
                        m_assets.insert(*id, &child);
                    else if (child.name == u"media")
                        m_media.insert(*id, &child);
                }
        for (qsizetype k = 0; k < timeline.sources.size(); ++k)
            m_sources.insert(timeline.sources[k].key, k);
    }

    // Every played clip's markers, in the sequence and in the compounds and multicams it uses, each
    // noted with where the clip the editor marked plays on the sequence.
    void read(const Node &sequence)
    {
        Pending pending;
        if (const Node *spine = sequence.child(u"spine")) {
            const Rational origin = timeAttribute(sequence, u"tcStart").value_or(Rational{});
            walkStoryline(*spine, -origin, origin, 1, pending);
        }
        while (!pending.order.empty()) {
            const Node *next = pending.order.back();
            pending.order.pop_back();
            const auto found = pending.uses.find(next);
            const Uses uses = std::move(found->second);
            pending.uses.erase(found);
            walk(*next, 0, pending, uses, std::nullopt);
        }
    }

private:
    // Containers still to walk, each once for all the uses that hold it not walked yet.
    struct Pending
    {
        std::vector<const Node *> order;
        std::unordered_map<const Node *, Uses> uses;
    };
    // `uses`: where the clip whose markers are found here plays on the sequence, at each of the uses
    // walked together; `base`: the time of the sequence at the node's own time 0, where its items'
    // places are known (outside compounds and multicams).
    void walk(const Node &node, int depth, Pending &pending, const Uses &uses,
              const std::optional<Rational> &base);
    void walkStoryline(const Node &holder, const Rational &shift, const Rational &origin, int depth,
                       Pending &pending);
    void follow(const Node &item, MarkedPoints points, int nesting);
    void throughStoryline(const StorylineIndex &storyline, const MarkedPoints &points, int nesting);
    const StorylineIndex &storylineOf(const Node &holder, const Rational &origin, bool ownLanes);
    Rational startOf(const Node &item) const;
    const Node *containerOf(const Node &item) const;

    const RetimingOf &m_retiming;
    Timeline &m_timeline;
    QHash<QString, const Node *> m_assets;
    QHash<QString, const Node *> m_media;
    QHash<QString, qsizetype> m_sources; // by the asset's id
    // Node-based, so that an index stays where it is while others are added.
    std::unordered_map<const Node *, StorylineIndex> m_storylines;
    QSet<QString> m_walkedMedia; // by the media's id and the use's stretch
    std::vector<TimelineMarker> m_found;
    qint64 m_budget = smallestReadingBudget;
    qint64 m_work = 0; // following markers down through what clips play, bounded as a whole
    qint64 m_walk = 0;
};

const Node *FcpxmlMarkerReading::containerOf(const Node &item) const
{
    const Node *media = m_media.value(item.attribute(u"ref").value_or(QString()));
    if (!media)
        return nullptr;
    return item.name == u"ref-clip"  ? media->child(u"sequence")
           : item.name == u"mc-clip" ? media->child(u"multicam")
                                     : nullptr;
}

// Where a clip's own time starts when it does not say: an asset's start, a compound's or a
// multicam's first timecode, else 0.
Rational FcpxmlMarkerReading::startOf(const Node &item) const
{
    if (const auto start = timeAttribute(item, u"start"))
        return *start;
    if (item.name == u"asset-clip")
        if (const Node *asset = m_assets.value(item.attribute(u"ref").value_or(QString())))
            return timeAttribute(*asset, u"start").value_or(Rational{});
    if (const Node *container = containerOf(item))
        return timeAttribute(*container, u"tcStart").value_or(Rational{});
    return {};
}

// The items of a storyline at their places: `shift` takes its time to the sequence's, and an item
// without an offset follows the one before it, the first from `origin`.
void FcpxmlMarkerReading::walkStoryline(const Node &holder, const Rational &shift, const Rational &origin,
                                        int depth, Pending &pending)
{
    Rational running = origin;
    for (const Node &child : holder.children) {
        if (child.name != u"audition" && !standsInStoryline(child.name))
            continue;
        const Node *item = child.name == u"audition" ? pickOf(child) : &child;
        const auto length = item ? timeAttribute(*item, u"duration") : std::nullopt;
        if (!item || !length) {
            walk(child, depth, pending, Uses{{}, true}, std::nullopt);
            continue;
        }
        const Rational position = timeAttribute(child, u"offset")
                                      .or_else([&] { return timeAttribute(*item, u"offset"); })
                                      .value_or(running);
        const Rational at = position + shift;
        walk(child, depth, pending, Uses{{Span{at, at + *length}}}, at - startOf(*item));
        running = position + *length;
    }
}

void FcpxmlMarkerReading::walk(const Node &node, int depth, Pending &pending, const Uses &uses,
                               const std::optional<Rational> &base)
{
    if (depth > timelineMaximumDepth || ++m_walk > walkPerBudget * m_budget)
        return;
    // A disabled clip is not played, and what an audition does not pick is not either.
    if (node.attribute(u"enabled") == u"0")
        return;
    if (node.name == u"audition") {
        if (const Node *pick = pickOf(node))
            walk(*pick, depth + 1, pending, uses, base);
        return;
    }
    // A gap plays no medium: what the editor marks on one of the sequence's own storylines is a
    // marker of the sequence at that time, a point where it lasts a frame of the sequence or less.
    if (node.name == u"gap" && base)
        for (const Node &child : node.children)
            if (auto found = fcpxmlMarker(child)) {
                auto &[marker, start] = *found;
                marker.at = *base + start;
                if (marker.length && !(m_timeline.frame < *marker.length))
                    marker.length.reset();
                m_timeline.sequenceMarkers.append(std::move(marker));
            }
    if (carriesMarkers(node.name)) {
        MarkedPoints points;
        // The clip plays its own time from its start for its duration: a marker before its in point,
        // or on its out point or after it, marks a frame the editor never plays.
        const Rational ownStart = startOf(node);
        const std::optional<Rational> ownLength = timeAttribute(node, u"duration");
        const bool retimed = base && node.child(u"timeMap");
        for (const Node &child : node.children) {
            auto found = fcpxmlMarker(child);
            if (!found)
                continue;
            auto &[marker, start] = *found;
            if (ownLength && (start < ownStart || !(start < ownStart + *ownLength)))
                continue;
            if (!uses.unplaced)
                for (const Span &placement : uses.spans)
                    marker.placements.append(placement);
            if (retimed)
                marker.onSequence = *base + start;
            points.push_back({qsizetype(m_found.size()), start});
            m_found.push_back(std::move(marker));
        }
        if (!points.empty())
            follow(node, std::move(points), 0);
        // What a compound or multicam clip holds is walked for the uses of it: its clips' markers
        // play where those uses do.
        if (node.name == u"ref-clip" || node.name == u"mc-clip")
            if (const Node *container = containerOf(node)) {
                const QString ref = node.attribute(u"ref").value_or(QString());
                Uses fresh;
                const auto unwalked = [&](const std::optional<Span> &span) {
                    const QString key = spanKey(ref, span);
                    if (m_walkedMedia.contains(key))
                        return false;
                    m_walkedMedia.insert(key);
                    return true;
                };
                fresh.unplaced = uses.unplaced && unwalked(std::nullopt);
                for (const Span &each : uses.spans)
                    if (unwalked(each))
                        fresh.spans.push_back(each);
                if (fresh.unplaced || !fresh.spans.empty()) {
                    const auto [waiting, added] = pending.uses.try_emplace(container);
                    if (added)
                        pending.order.push_back(container);
                    waiting->second.unplaced = waiting->second.unplaced || fresh.unplaced;
                    waiting->second.spans.insert(waiting->second.spans.end(), fresh.spans.begin(),
                                                 fresh.spans.end());
                }
            }
    }
    for (const Node &child : node.children) {
        if (child.name == u"marker" || child.name == u"chapter-marker")
            continue;
        // Clips and storylines connected to an item stand at offsets in its own time.
        const auto offset = base && child.attribute(u"lane") ? timeAttribute(child, u"offset") : std::nullopt;
        if (offset && child.name == u"spine") {
            walkStoryline(child, *base + *offset, Rational{}, depth + 1, pending);
            continue;
        }
        const Node *played = child.name == u"audition" ? pickOf(child) : &child;
        const auto length = offset && played ? timeAttribute(*played, u"duration") : std::nullopt;
        if (length) {
            const Rational at = *base + *offset;
            walk(child, depth + 1, pending, Uses{{Span{at, at + *length}}}, at - startOf(*played));
        } else
            walk(child, depth + 1, pending, uses, std::nullopt);
    }
}

// A storyline's items at their places in its time, with the clips connected to each: a spine's or
// an angle's from `origin`, a sync clip's from 0 together with the clips connected to it itself.
const StorylineIndex &FcpxmlMarkerReading::storylineOf(const Node &holder, const Rational &origin,
                                                       bool ownLanes)
{
    if (const auto known = m_storylines.find(&holder); known != m_storylines.end())
        return known->second;
    StorylineIndex index;
    const auto add = [&](const Node &child, const Rational &at) {
        const Node *item = child.name == u"audition" ? pickOf(child) : &child;
        const auto length = item ? timeAttribute(*item, u"duration") : std::nullopt;
        if (!item || !length || !(*length > Rational{}) || item->attribute(u"enabled") == u"0")
            return std::optional<Rational>();
        const Rational start = startOf(*item);
        index.entries.push_back({at, at + *length, item, start});
        // Clips connected to the item, and connected storylines, in the item's own time.
        for (const Node &connected : item->children) {
            if (!connected.attribute(u"lane"))
                continue;
            if (connected.name == u"spine") {
                const Rational shift = at - start + timeAttribute(connected, u"offset").value_or(Rational{});
                Rational running;
                for (const Node &inner : connected.children) {
                    const Node *played = inner.name == u"audition" ? pickOf(inner) : &inner;
                    const auto innerLength = played ? timeAttribute(*played, u"duration") : std::nullopt;
                    if (!played || !standsInStoryline(played->name) || !innerLength)
                        continue;
                    const Rational position = timeAttribute(inner, u"offset")
                                                  .or_else([&] { return timeAttribute(*played, u"offset"); })
                                                  .value_or(running);
                    if (*innerLength > Rational{} && played->attribute(u"enabled") != u"0")
                        index.entries.push_back(
                            {position + shift, position + shift + *innerLength, played, startOf(*played)});
                    running = position + *innerLength;
                }
                continue;
            }
            const Node *played = connected.name == u"audition" ? pickOf(connected) : &connected;
            const auto offset = timeAttribute(connected, u"offset");
            const auto connectedLength = played ? timeAttribute(*played, u"duration") : std::nullopt;
            if (!played || !carriesMarkers(played->name) || !offset || !connectedLength ||
                !(*connectedLength > Rational{}) || played->attribute(u"enabled") == u"0")
                continue;
            index.entries.push_back({at + (*offset - start), at + (*offset - start) + *connectedLength,
                                     played, startOf(*played)});
        }
        return std::optional(at + *length);
    };
    Rational running = origin;
    for (const Node &child : holder.children) {
        if (child.name != u"audition" && !standsInStoryline(child.name))
            continue;
        if (child.attribute(u"lane")) {
            if (ownLanes)
                if (const auto offset = timeAttribute(child, u"offset"))
                    add(child, *offset);
            continue;
        }
        const Node *item = child.name == u"audition" ? pickOf(child) : &child;
        const Rational at =
            timeAttribute(child, u"offset")
                .or_else([&] { return item ? timeAttribute(*item, u"offset") : std::nullopt; })
                .value_or(running);
        if (const auto end = add(child, at))
            running = *end;
    }
    index.finish();
    return m_storylines.emplace(&holder, std::move(index)).first->second;
}

void FcpxmlMarkerReading::throughStoryline(const StorylineIndex &storyline, const MarkedPoints &points,
                                           int nesting)
{
    std::map<std::size_t, MarkedPoints> hits;
    for (const MarkedPoint &point : points)
        storyline.over(point.at, [&](std::size_t j) {
            if (++m_work <= m_budget)
                hits[j].push_back({point.marker,
                                   storyline.entries[j].start + (point.at - storyline.entries[j].from),
                                   point.length, point.retimed});
        });
    for (auto &[j, inside] : hits)
        follow(*storyline.entries[j].item, std::move(inside), nesting + 1);
}

void FcpxmlMarkerReading::follow(const Node &item, MarkedPoints points, int nesting)
{
    if (nesting > maximumNesting || ++m_work > m_budget)
        return;
    const QString ref = item.attribute(u"ref").value_or(QString());
    const Node *asset = m_assets.value(ref);
    const Rational start = startOf(item);
    // Through the clip's time map or conform, into the time of what it plays. A conformed clip's
    // own markers stand in that time already (the medium's 25 frames in a sequence of 24): only what
    // comes down from its parent, in the parent's time, is played through its rate.
    const fcpxml::Retiming retiming = m_retiming(item, start, asset);
    const bool moved = (retiming.segments.size() != 1 || retiming.segments.front().rate != Rational{1, 1} ||
                        retiming.segments.front().value != retiming.segments.front().from) &&
                       !(retiming.conform && nesting == 0);
    if (moved)
        for (MarkedPoint &point : points) {
            // A marker's length runs in the clip's own time as its start does: through the map it
            // covers what the clip plays of its medium over that time.
            const std::optional<Rational> length =
                point.length ? point.length : m_found[std::size_t(point.marker)].length;
            const Rational from = point.at;
            point.at = retiming.valueAt(from).snapped(retimedGrid);
            point.retimed = true;
            if (length)
                point.length = retiming.valueAt(from + *length).snapped(retimedGrid) - point.at;
        }

    if (item.name == u"asset-clip" || item.name == u"video" || item.name == u"audio") {
        const qsizetype source = m_sources.value(ref, -1);
        const Rational first = asset ? timeAttribute(*asset, u"start").value_or(Rational{}) : Rational{};
        for (const MarkedPoint &point : points)
            noteOn(m_timeline, source, m_found[std::size_t(point.marker)],
                   {point.marker, point.at - first, point.length, point.retimed});
    } else if (item.name == u"clip") {
        // A clip marks what its own story elements play; one whose story is a gap (its sound
        // detached from its picture), what is connected to the gap.
        const auto into = [&](const Node &element, const MarkedPoints &from) {
            const Rational offset = timeAttribute(element, u"offset").value_or(Rational{});
            MarkedPoints inside = from;
            for (MarkedPoint &point : inside)
                point.at = startOf(element) + (point.at - offset);
            return inside;
        };
        for (const Node &element : item.children) {
            if (element.attribute(u"lane"))
                continue;
            if (element.name == u"video" || element.name == u"audio") {
                follow(element, into(element, points), nesting + 1);
            } else if (element.name == u"gap") {
                const MarkedPoints inGap = into(element, points);
                for (const Node &connected : element.children)
                    if ((connected.name == u"video" || connected.name == u"audio") &&
                        connected.attribute(u"lane"))
                        follow(connected, into(connected, inGap), nesting + 1);
            }
        }
    } else if (item.name == u"sync-clip") {
        throughStoryline(storylineOf(item, Rational{}, true), points, nesting);
    } else if (const Node *container = containerOf(item)) {
        const Rational origin = timeAttribute(*container, u"tcStart").value_or(Rational{});
        if (item.name == u"ref-clip") {
            if (const Node *spine = container->child(u"spine"))
                throughStoryline(storylineOf(*spine, origin, false), points, nesting);
            return;
        }
        // A multicam clip marks the angle it shows and the one it sounds.
        QStringList angles;
        for (const QStringView use : {u"video", u"audio"})
            if (const Node *chosen = fcpxml::angleFor(item, use))
                if (const auto id = chosen->attribute(u"angleID"); id && !angles.contains(*id))
                    angles.append(*id);
        for (const Node &angle : container->children)
            if (angle.name == u"mc-angle" && angles.contains(angle.attribute(u"angleID").value_or(QString())))
                throughStoryline(storylineOf(angle, origin, false), points, nesting);
    }
}

// XMEML -----------------------------------------------------------------------------------------

// An XMEML marker element (of a clip item or of the sequence): its name, comment and range, its
// in point (frames of `frame`) in `in`; none for another element or an in point out of range.
std::optional<TimelineMarker> xmemlMarker(const Node &child, const Rational &frame, qint64 &in)
{
    const auto at = child.name == u"marker" ? integer(child.textAt({u"in"})) : std::nullopt;
    if (!at || *at < 0 || double(*at) * frame.seconds() > maximumSeconds)
        return std::nullopt;
    in = *at;
    TimelineMarker marker;
    marker.name = child.textAt({u"name"}).value_or(QString());
    marker.note = child.textAt({u"comment"}).value_or(QString());
    if (const auto out = integer(child.textAt({u"out"}));
        out && *out > in + 1 && double(*out) * frame.seconds() <= maximumSeconds)
        marker.length = frame.times(*out - in);
    return marker;
}

class XmemlMarkerReading
{
public:
    XmemlMarkerReading(const Node &root, Timeline &timeline, qint64 budget)
        : m_timeline(timeline), m_multiclips(xmemlMulticlips(root)), m_budget(budget)
    {
        index(root, 0);
        for (qsizetype k = 0; k < timeline.sources.size(); ++k)
            m_sources.insert(timeline.sources[k].key, k);
    }

    void read(const Node &sequence)
    {
        Pending pending{{&sequence, std::nullopt, std::nullopt}};
        while (!pending.empty()) {
            const auto [next, span, played] = pending.back();
            pending.pop_back();
            walk(*next, span, played, pending);
        }
    }

private:
    // The frames of a nested sequence that a use of it plays, from and to.
    using Played = std::pair<qint64, qint64>;
    // Nested sequences still to walk, each with the stretch of the sequence the clip item that
    // plays it stands over and the frames of it that item plays (all of them where not known); the
    // project's sequence with none, each of its items standing over its own.
    struct PendingWalk
    {
        const Node *sequence;
        std::optional<Span> span;
        std::optional<Played> played;
    };
    using Pending = std::vector<PendingWalk>;

    void index(const Node &node, int depth)
    {
        if (depth > timelineMaximumDepth)
            return;
        if (node.name == u"sequence" && !node.children.empty())
            if (const auto id = node.attribute(u"id"); id && !m_sequences.contains(*id))
                m_sequences.insert(*id, &node);
        // A master clip of the project's bin: the markers the editor put on the clip itself mark
        // every clip item that plays it.
        if (node.name == u"clip" && !node.children.empty())
            if (const auto id = node.attribute(u"id"); id && !m_masterClips.contains(*id))
                m_masterClips.insert(*id, &node);
        for (const Node &child : node.children)
            index(child, depth + 1);
    }
    const Node *nestedOf(const Node &item) const
    {
        const Node *reference = item.child(u"sequence");
        if (!reference)
            return nullptr;
        return !reference->children.empty()
                   ? reference
                   : m_sequences.value(reference->attribute(u"id").value_or(QString()));
    }
    // The clip items of a sequence that play, track by track; of those that stand over `played`
    // where it is given, so that each use of a nested sequence reads only what it plays.
    template<typename Visit>
    void eachClipItem(const Node &sequence, Visit visit, const std::optional<Played> &played = std::nullopt)
    {
        const Node *media = sequence.child(u"media");
        for (const QString &kind : {u"video"_qs, u"audio"_qs}) {
            const Node *tracks = media ? media->child(kind) : nullptr;
            for (std::size_t t = 0; tracks && t < tracks->children.size(); ++t) {
                const Node &track = tracks->children[t];
                if (track.name != u"track" || !switchedOnInXmeml(track))
                    continue;
                const auto plays = [&](std::size_t k) {
                    if (track.children[k].name == u"clipitem" && switchedOnInXmeml(track.children[k]))
                        visit(track, k, kind);
                };
                if (!played) {
                    for (std::size_t k = 0; k < track.children.size(); ++k)
                        plays(k);
                    continue;
                }
                auto known = m_placed.find(&track);
                if (known == m_placed.end())
                    known = m_placed
                                .emplace(&track, SpanIndex<qint64>(
                                                     std::views::iota(std::size_t(0), track.children.size()),
                                                     [&](std::size_t k) { return framesOf(track, k); }))
                                .first;
                for (const std::size_t k : known->second.over(played->first, played->second))
                    plays(k);
            }
        }
    }
    // Where a clip item of a sequence stands on it, in its frames: beside a transition it is laid
    // over all of it.
    static std::optional<std::pair<qint64, qint64>> framesOf(const Node &track, std::size_t k)
    {
        const Node &item = track.children[k];
        const auto beside = [&](std::ptrdiff_t step, QStringView field) -> std::optional<qint64> {
            for (auto j = std::ptrdiff_t(k) + step; j >= 0 && j < std::ptrdiff_t(track.children.size());
                 j += step) {
                const Node &other = track.children[std::size_t(j)];
                if (other.name == u"transitionitem")
                    return integer(other.textAt({field}));
                if (other.name == u"clipitem")
                    break;
            }
            return std::nullopt;
        };
        auto start = integer(item.textAt({u"start"}));
        auto end = integer(item.textAt({u"end"}));
        if (start == -1)
            start = beside(-1, u"start");
        if (end == -1)
            end = beside(1, u"end");
        if (!start || !end || *start < 0 || *end <= *start)
            return std::nullopt;
        return std::pair(*start, *end);
    }
    static std::optional<Span> placeOf(const Node &track, std::size_t k, const Rational &frame)
    {
        const auto frames = framesOf(track, k);
        if (!frames || double(frames->second) * frame.seconds() > maximumSeconds)
            return std::nullopt;
        return Span{frame.times(frames->first), frame.times(frames->second)};
    }
    void walk(const Node &sequence, const std::optional<Span> &use, const std::optional<Played> &played,
              Pending &pending);
    void follow(const Node &item, QStringView kind, const Rational &frame, MarkedPoints points, int nesting);
    // The medium a clip item plays: its file's, or that of the angle of a multiclip it plays.
    qsizetype sourceOf(const Node &item, QStringView kind) const
    {
        const Node *file = item.child(u"file");
        if (!file)
            if (const auto angle = xmemlActiveAngle(
                    item, kind, integer(item.textAt({u"sourcetrack", u"trackindex"})), m_multiclips))
                file = angle->item->child(u"file");
        return file ? m_sources.value(file->attribute(u"id").value_or(QString()), -1) : -1;
    }

    Timeline &m_timeline;
    XmemlMulticlips m_multiclips;
    QHash<QString, const Node *> m_sequences;
    QHash<QString, const Node *> m_masterClips; // by their id
    QHash<QString, qsizetype> m_sources;        // by the file's id
    QSet<QString> m_walked; // nested sequences, by their id, the use's stretch and the frames it plays
    std::unordered_map<const Node *, SpanIndex<qint64>> m_placed; // the clip items of a track by their place
    std::vector<TimelineMarker> m_found;
    qint64 m_budget = smallestReadingBudget;
    qint64 m_work = 0; // following markers down through what clips play, bounded as a whole
    qint64 m_walk = 0;
};

void XmemlMarkerReading::walk(const Node &sequence, const std::optional<Span> &use,
                              const std::optional<Played> &played, Pending &pending)
{
    const Rational sequenceFrame = xmemlRateFrame(sequence).value_or(m_timeline.frame);
    eachClipItem(
        sequence,
        [&](const Node &track, std::size_t k, QStringView kind) {
            if (++m_walk > walkPerBudget * m_budget)
                return;
            const Node &item = track.children[k];
            // The project's sequence places each item itself; a nested one plays where its use does.
            const std::optional<Span> span = use ? use : placeOf(track, k, sequenceFrame);
            // Marker times count the clip item's source frames, as its in and out do.
            const Rational frame = xmemlRateFrame(item).value_or(sequenceFrame);
            MarkedPoints points;
            // An item of the project's sequence that plays its medium at the sequence's speed places
            // each of its markers at a time of the sequence too.
            const qsizetype source = sourceOf(item, kind);
            const auto itemIn = integer(item.textAt({u"in"}));
            const auto itemOut = integer(item.textAt({u"out"}));
            const bool onSequence =
                !use && span && source >= 0 && std::is_eq(frame <=> sequenceFrame) && itemIn && itemOut &&
                std::is_eq(sequenceFrame.times(*itemOut - *itemIn) <=> span->second - span->first);
            // A retimed item that counts its own frames (its out less its in as long as its place)
            // marks its medium speed times as far from the medium's first frame as its frames say.
            const ClipSpeed speed = speedOf(item);
            const double retimed =
                span && itemIn && itemOut && speed.factor > 0 && speed.factor != 1 && !speed.varying &&
                        std::abs((frame.times(*itemOut - *itemIn) - (span->second - span->first)).seconds()) <
                            frame.seconds() * 1.5
                    ? speed.factor
                    : 1;
            const auto ofMedium = [&](const Rational &time) { return time.scaled(retimed); };
            // The item's own markers, then those of its master clip in the bin that it does not repeat
            // (an editor may write a master clip's markers on each of its clip items too), each with its
            // time in its medium, counted in the frames of the clip it stands on.
            struct Marked
            {
                TimelineMarker marker;
                Rational at;
                std::optional<qint64> itemFrame{}; // where the item counts it
            };
            std::vector<Marked> marked;
            const auto keyOf = [](const Marked &each) {
                return QStringList{each.marker.name, each.marker.note, each.at.text(),
                                   each.marker.length ? each.marker.length->text() : QString()}
                    .join(QChar(0x1f));
            };
            QSet<QString> own;
            for (const Node &child : item.children) {
                qint64 in = 0;
                if (std::optional<TimelineMarker> marker = xmemlMarker(child, frame, in)) {
                    if (retimed != 1 && marker->length)
                        marker->length = ofMedium(*marker->length);
                    marked.push_back({std::move(*marker), ofMedium(frame.times(in)), in});
                    own.insert(keyOf(marked.back()));
                }
            }
            if (const Node *master = m_masterClips.value(item.textAt({u"masterclipid"}).value_or(QString()));
                master && master != &item) {
                const Rational masterFrame = xmemlRateFrame(*master).value_or(frame);
                for (const Node &child : master->children) {
                    qint64 in = 0;
                    if (std::optional<TimelineMarker> marker = xmemlMarker(child, masterFrame, in)) {
                        Marked each{std::move(*marker), masterFrame.times(in)};
                        if (!own.contains(keyOf(each)))
                            marked.push_back(std::move(each));
                    }
                }
            }
            for (Marked &each : marked) {
                const Rational &at = each.at;
                TimelineMarker &marker = each.marker;
                // The item plays its source frames from its in point up to its out point: a marker
                // outside them (its master clip's elsewhere in the medium too) marks nothing played.
                if (itemIn && itemOut && *itemOut > *itemIn &&
                    (at < ofMedium(frame.times(*itemIn)) || !(at < ofMedium(frame.times(*itemOut)))))
                    continue;
                // Its frame of the item, where it falls on one.
                qint64 in = retimed != 1 && each.itemFrame ? *each.itemFrame : at.count(frame);
                if (retimed == 1 && !std::is_eq(frame.times(in) <=> at))
                    in = -1;
                if (onSequence && in >= 0 && in >= *itemIn && in < *itemOut) {
                    Timeline::MarkerOnSequence placed{marker, source};
                    placed.marker.at = span->first + sequenceFrame.times(in - *itemIn);
                    m_timeline.clipMarkersOnSequence.append(std::move(placed));
                }
                if (span)
                    marker.placements.append(*span);
                points.push_back({qsizetype(m_found.size()), at});
                m_found.push_back(std::move(marker));
            }
            if (!points.empty())
                follow(item, kind, frame, std::move(points), 0);
            if (const Node *nested = nestedOf(item)) {
                // The frames of the nested sequence the item plays, where it plays them at its own speed.
                const auto start = integer(item.textAt({u"start"}));
                const auto end = integer(item.textAt({u"end"}));
                std::optional<Played> inner;
                if (itemIn && start && end && *start >= 0 && *end > *start && !speed.effect)
                    inner = Played{*itemIn, std::max(itemOut.value_or(0), *itemIn + (*end - *start))};
                const QString key =
                    spanKey(QString::number(quintptr(nested)), span) +
                    (inner ? QStringLiteral("/%1-%2").arg(inner->first).arg(inner->second) : QString());
                if (!m_walked.contains(key)) {
                    m_walked.insert(key);
                    pending.push_back({nested, span, inner});
                }
            }
        },
        played);
}

// A clip item of a medium marks it at its own frames; one of a nested sequence marks what that
// sequence's clip items play there.
void XmemlMarkerReading::follow(const Node &item, QStringView kind, const Rational &frame,
                                MarkedPoints points, int nesting)
{
    if (nesting > maximumNesting)
        return;
    const qsizetype source = sourceOf(item, kind);
    // A clip item of a multiclip marks the angle it plays, from where that angle stands at its in.
    if (const auto angle =
            !item.child(u"file") && source >= 0
                ? xmemlActiveAngle(item, kind, integer(item.textAt({u"sourcetrack", u"trackindex"})),
                                   m_multiclips)
                : std::nullopt) {
        const Rational itemIn = frame.times(std::max<qint64>(0, integer(item.textAt({u"in"})).value_or(0)));
        const Rational angleIn = angle->frame.value_or(frame).times(angle->in);
        for (MarkedPoint &point : points)
            point.at = angleIn + (point.at - itemIn);
    }
    if (source >= 0) {
        for (const MarkedPoint &point : points)
            noteOn(m_timeline, source, m_found[std::size_t(point.marker)], point);
        return;
    }
    const Node *nested = nestedOf(item);
    if (!nested)
        return;
    const Rational nestedFrame = xmemlRateFrame(*nested).value_or(frame);
    // Only the items over the marked frames can hold them.
    std::optional<Played> marked;
    for (const MarkedPoint &point : points) {
        const qint64 at = point.at.count(nestedFrame);
        marked = marked ? Played{std::min(marked->first, at), std::max(marked->second, at)} : Played{at, at};
    }
    eachClipItem(
        *nested,
        [&](const Node &track, std::size_t k, QStringView innerKind) {
            if (++m_work > m_budget)
                return;
            const Node &inner = track.children[k];
            const auto start = integer(inner.textAt({u"start"}));
            const auto end = integer(inner.textAt({u"end"}));
            if (!start || !end || *start < 0 || *end <= *start)
                return;
            const Rational innerFrame = xmemlRateFrame(inner).value_or(nestedFrame);
            const qint64 innerIn = std::max<qint64>(0, integer(inner.textAt({u"in"})).value_or(0));
            MarkedPoints inside;
            for (const MarkedPoint &point : points) {
                const qint64 at = point.at.count(nestedFrame);
                if (at >= *start && at < *end)
                    inside.push_back({point.marker, innerFrame.times(innerIn + (at - *start))});
            }
            if (!inside.empty())
                follow(inner, innerKind, innerFrame, std::move(inside), nesting + 1);
        },
        marked);
}

// Sorts the markers noted against each medium by their time and keeps each once, with every use
// of the medium it marks.
void settleMarkers(Timeline &timeline)
{
    const auto sameBut = [](const TimelineMarker &a, const TimelineMarker &b) {
        return a.kind == b.kind && a.completed == b.completed && a.name == b.name && a.note == b.note &&
               a.at == b.at && a.length == b.length && a.posterOffset == b.posterOffset;
    };
    for (TimelineSource &source : timeline.sources) {
        std::ranges::stable_sort(source.markers, {}, &TimelineMarker::at);
        // One marker reached along two ways (a multicam's angle shown and sounded) is one; one that
        // each use of a compound brings marks each of those uses.
        QList<TimelineMarker> kept;
        for (TimelineMarker &marker : source.markers) {
            TimelineMarker *known = nullptr;
            for (qsizetype k = kept.size(); !known && k-- > 0 && kept[k].at == marker.at;)
                if (sameBut(kept[k], marker))
                    known = &kept[k];
            if (!known) {
                kept.append(std::move(marker));
                continue;
            }
            // A use not known marks every use.
            if (known->placements.isEmpty() || marker.placements.isEmpty())
                known->placements.clear();
            else
                known->placements.append(marker.placements);
        }
        // The uses of each marker in order, those that overlap joined, so that a piece finds its
        // own in a search.
        for (TimelineMarker &marker : kept) {
            std::ranges::sort(marker.placements);
            QList<Span> joined;
            for (const Span &placement : std::as_const(marker.placements)) {
                if (!joined.isEmpty() && placement.first < joined.last().second)
                    joined.last().second = std::max(joined.last().second, placement.second);
                else
                    joined.append(placement);
            }
            marker.placements = std::move(joined);
        }
        source.markers = std::move(kept);
    }
}

// The markers of an XMEML sequence itself, at its own frames.
void noteSequenceMarkers(const Node &sequence, Timeline &timeline)
{
    const Rational frame = xmemlRateFrame(sequence).value_or(timeline.frame);
    for (const Node &child : sequence.children) {
        qint64 in = 0;
        if (std::optional<TimelineMarker> marker = xmemlMarker(child, frame, in)) {
            marker->at = frame.times(in);
            timeline.sequenceMarkers.append(std::move(*marker));
        }
    }
    std::ranges::stable_sort(timeline.sequenceMarkers, {}, &TimelineMarker::at);
}

// The markers of the pictures shown without their own sound (a multicam clip's picture angle, a
// sync clip's camera), each at the time of the sequence where the picture shows its marked frame:
// where the editor covered it there and a story plays no other part of that medium, nothing else
// carries the marker. Pictures played at another speed than their medium's are left to the medium.
void notePictureMarkersOnSequence(Timeline &timeline)
{
    for (const TimelineClip &clip : std::as_const(timeline.clips)) {
        if (clip.trackType != u"video" || clip.source < 0 || clip.source >= timeline.sources.size() ||
            clip.speed != 1)
            continue;
        const QList<TimelineMarker> &markers = timeline.sources[clip.source].markers;
        const Rational out = clip.sourceIn + (clip.end - clip.start);
        const auto first = std::ranges::partition_point(
            markers, [&](const TimelineMarker &marker) { return marker.at < clip.sourceIn; });
        for (auto marker = first; marker != markers.end() && marker->at < out; ++marker) {
            if (!marker->placements.isEmpty() &&
                std::ranges::none_of(marker->placements, [&](const Span &placement) {
                    return placement.first <= clip.start && clip.start < placement.second;
                }))
                continue;
            Timeline::MarkerOnSequence placed{*marker, clip.source};
            placed.marker.at = (clip.start + (marker->at - clip.sourceIn)).snapped(timeline.frame);
            timeline.clipMarkersOnSequence.append(std::move(placed));
        }
    }
    std::ranges::stable_sort(timeline.clipMarkersOnSequence, {},
                             [](const Timeline::MarkerOnSequence &placed) { return placed.marker.at; });
}

} // namespace

void noteFcpxmlMarkers(const Node &root, const Node &sequence, const RetimingOf &retiming, Timeline &timeline,
                       qint64 budget)
{
    FcpxmlMarkerReading(root, retiming, timeline, budget).read(sequence);
    std::ranges::stable_sort(timeline.sequenceMarkers, {}, &TimelineMarker::at);
    settleMarkers(timeline);
    notePictureMarkersOnSequence(timeline);
}

void noteXmemlMarkers(const Node &root, const Node &sequence, Timeline &timeline, qint64 budget)
{
    XmemlMarkerReading(root, timeline, budget).read(sequence);
    settleMarkers(timeline);
    noteSequenceMarkers(sequence, timeline);
    std::ranges::stable_sort(timeline.clipMarkersOnSequence, {},
                             [](const Timeline::MarkerOnSequence &placed) { return placed.marker.at; });
}

} // namespace tavlin::devcloud::reading
