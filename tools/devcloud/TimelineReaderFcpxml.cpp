// The FCPXML reading of a timeline: its project's spine walked with every clip kind, its compound,
// multicam and sync clips, retimings and sound components, into the clips the editor plays.
#include "TimelineReaderFcpxmlSound.h"
#include "TimelineReaderMarkers.h"
#include "TimelineTree.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tavlin::devcloud::reading {

namespace {

// A format's colour space as the editor's application names it ("1-1-1 (Rec. 709)"); nothing for
// a text that is no such name.
QString formatColorSpace(const Node &format)
{
    const QString space = format.attribute(u"colorSpace").value_or(QString()).trimmed();
    const bool named = space.size() <= 80 && std::ranges::all_of(space, [](QChar c) {
                           return c.unicode() >= 0x20 && c.unicode() < 0x7f;
                       });
    return named ? space : QString();
}

bool isClipKind(QStringView name)
{
    return name == u"asset-clip" || name == u"ref-clip" || name == u"mc-clip" || name == u"sync-clip" ||
           name == u"clip" || name == u"audio" || name == u"video" || name == u"gap" || name == u"title";
}

using namespace fcpxml;

// FCPXML ----------------------------------------------------------------------------------------

class FCPXMLReading
{
public:
    explicit FCPXMLReading(qint64 budget) : m_budget(budget) {}
    std::expected<Timeline, TimelineReadError> read(const Node &root);

private:
    using Pieces = std::vector<Piece>;
    struct Container
    {
        Pieces heard;
        bool angleMissing = false; // a multicam clip whose sounding angle is not in its multicam
        Pieces shown;              // a sync clip's picture: its storyline's media that have one
        // A compound's: the transitions of its storylines, in its own time.
        QList<TimelineTransition> transitions{};
        // A compound's: the other pictures its content shows, in its own time: those of the clips
        // heard with their own sound, those connected to its storyline and what it nests.
        Pieces pictures{};
        // Where each of those stands in its own time, so that a use that plays a stretch of it reads
        // only what lies there.
        SpanIndex<Rational> heardAt{}, shownAt{}, picturesAt{}, transitionsAt{};
    };
    // A container's pieces, read once and indexed, shared by all of its uses.
    using SharedContainer = std::shared_ptr<const Container>;
    static SharedContainer indexed(Container container);

    std::expected<void, TimelineReadError> indexResources(const Node &root);
    std::optional<Rational> time(const Node &node, QStringView attribute) const;
    std::expected<Rational, TimelineReadError> requiredTime(const Node &node, QStringView attribute) const;
    qsizetype sourceOf(const QString &assetID);
    Retiming retimingOf(const Node &item, const Rational &start, const Node *asset);
    template<typename Shows> Pieces storylinePictures(const Pieces &pieces, Shows shows) const;
    std::expected<void, TimelineReadError> walkSpine(const Node &spine, const Rational &shift,
                                                     const Rational &origin, qint64 lane, int nesting,
                                                     Pieces &out);
    // A storyline an item holds, walked from `origin` at `nesting`, its transitions and the other
    // pictures of its content put where given (nowhere for what neither is kept of) until it returns.
    std::expected<void, TimelineReadError> walkHeld(const Node &storyline, const Rational &origin,
                                                    int nesting, Pieces &out,
                                                    QList<TimelineTransition> *transitions, Pieces *pictures);
    std::expected<void, TimelineReadError> placeItem(const Node &item, const Rational &at, qint64 lane,
                                                     int nesting, Pieces &out);
    std::expected<SharedContainer, TimelineReadError> containerPieces(const Node &item, Rational &start,
                                                                      int nesting);
    void addOwnMedia(const Node &item, bool contained, int nesting, QStringList &keys) const;
    // The media a compound or multicam holds, found once for all of its uses.
    const QStringList &heldMedia(const Node &media, int nesting) const
    {
        const std::pair key(&media, nesting);
        auto known = m_heldMedia.find(key);
        if (known == m_heldMedia.end()) {
            QStringList keys;
            for (const Node &held : media.children)
                addOwnMedia(held, true, nesting, keys);
            known = m_heldMedia.emplace(key, std::move(keys)).first;
        }
        return known->second;
    }
    mutable std::map<std::pair<const Node *, int>, QStringList> m_heldMedia;
    std::optional<TimelineEffect> transitionEffect(const Node &transition, QStringView filter) const;

    QHash<QString, const Node *> m_formats;
    QHash<QString, const Node *> m_assets;
    QHash<QString, const Node *> m_media;
    QHash<QString, const Node *> m_effects;
    QHash<QString, qsizetype> m_sourceIndex;
    QHash<QString, SharedContainer> m_containers;
    Timeline m_timeline;
    qint64 m_budget = smallestReadingBudget; // clips read, each use of a compound's again
    qsizetype m_pieces = 0;
    Rational m_latest;       // the end of the latest item on the sequence, clip or not
    Pieces m_shownWithSound; // the pictures of clips heard with their own sound, on the sequence
    // Where the pictures of the storyline walked now go that are not listed as its clips: the
    // sequence's, a compound's while its sequence is walked (at the depth `m_picturesDepth` of
    // its items), none inside what neither plays as such.
    Pieces *m_pictures = nullptr;
    int m_picturesDepth = 0;
    QStringList m_backwards; // clips whose sound plays backwards somewhere
    // Where the transitions of the storylines walked now go: the sequence's on its own time, a
    // compound's while its sequence is walked, none inside what neither plays as such.
    QList<TimelineTransition> *m_transitions = nullptr;
};

// The angle whose sound a multicam clip plays, chosen apart from the one it shows.
const Node *soundingAngle(const Node &mcClip)
{
    return angleFor(mcClip, u"audio");
}

// The clip an audition plays: its first, the pick the editor made active.
const Node *activePick(const Node &audition)
{
    for (const Node &child : audition.children) {
        if (isClipKind(child.name))
            return &child;
    }
    return nullptr;
}

// The story element a clip plays its medium from: its sound from an audio element, if it has one,
// else from its video; none where it holds neither.
const Node *clipMediaElement(const Node &clip)
{
    const Node *media = nullptr;
    for (const Node &child : clip.children)
        if ((child.name == u"audio" || child.name == u"video") && !child.attribute(u"lane") &&
            (!media || (child.name == u"audio" && media->name == u"video")))
            media = &child;
    return media;
}

// A time as the document writes it, exactly, within a year either way.
std::optional<Rational> exactTime(const std::optional<QString> &text)
{
    const auto value = text ? Rational::parse(text->trimmed()) : std::nullopt;
    if (!value || value->num / value->den > qint64(maximumSeconds) ||
        -value->num / value->den > qint64(maximumSeconds))
        return std::nullopt;
    return value;
}

// Every time of the document is read exactly, as it writes it: whether a clip starts on a frame or
// between two is then told without rounding. One past a year either way stands a second past it,
// so that what it places lies beyond every timeline and is left out as such.
std::optional<Rational> FCPXMLReading::time(const Node &node, QStringView attribute) const
{
    const std::optional<QString> text = node.attribute(attribute);
    const auto value = text ? Rational::parse(text->trimmed()) : std::nullopt;
    const Rational beyond{qint64(maximumSeconds) + 1, 1};
    if (!value)
        return std::nullopt;
    return std::clamp(*value, -beyond, beyond);
}

std::expected<Rational, TimelineReadError> FCPXMLReading::requiredTime(const Node &node,
                                                                       QStringView attribute) const
{
    const auto value = exactTime(node.attribute(attribute));
    if (!value)
        return failure(QStringLiteral("The %1 \"%2\" has no valid %3.")
                           .arg(node.name,
                                displayName(node.attribute(u"name").value_or(QString()), node.name),
                                attribute.toString()));
    return *value;
}

std::expected<void, TimelineReadError> FCPXMLReading::indexResources(const Node &root)
{
    const Node *resources = root.child(u"resources");
    if (!resources)
        return {};
    for (const Node &child : resources->children) {
        const std::optional<QString> id = child.attribute(u"id");
        if (!id)
            continue;
        QHash<QString, const Node *> *index = child.name == u"format"   ? &m_formats
                                              : child.name == u"asset"  ? &m_assets
                                              : child.name == u"media"  ? &m_media
                                              : child.name == u"effect" ? &m_effects
                                                                        : nullptr;
        if (!index)
            continue;
        if (m_formats.contains(*id) || m_assets.contains(*id) || m_media.contains(*id) ||
            m_effects.contains(*id))
            return failure(QStringLiteral("The resource id \"%1\" is used twice.").arg(id->left(64)));
        index->insert(*id, &child);
    }
    return {};
}

qsizetype FCPXMLReading::sourceOf(const QString &assetID)
{
    if (const auto known = m_sourceIndex.constFind(assetID); known != m_sourceIndex.constEnd())
        return *known;
    const Node *asset = m_assets.value(assetID);
    qsizetype index = -1;
    std::optional<QString> locator = asset ? asset->attribute(u"src") : std::nullopt;
    QString fileName;
    if (asset && !locator) {
        for (const Node &child : asset->children) {
            if (child.name == u"media-rep" && child.attribute(u"src") &&
                child.attribute(u"kind").value_or(u"original-media"_qs) == u"original-media") {
                locator = child.attribute(u"src");
                fileName = displayName(child.attribute(u"suggestedFilename").value_or(QString()), QString());
                break;
            }
        }
    }
    if (asset && locator && isAssetIdentity(locator->trimmed())) {
        TimelineSource source;
        source.identity = locator->trimmed();
        source.key = assetID;
        source.name = displayName(asset->attribute(u"name").value_or(QString()), QStringLiteral("Asset"));
        source.fileName = fileName;
        source.start = exactTime(asset->attribute(u"start")).value_or(Rational{});
        source.uid = asset->attribute(u"uid").value_or(QString());
        if (const Node *metadata = asset->child(u"metadata"))
            for (const Node &md : metadata->children)
                if (md.name == u"md" && md.attribute(u"key") == u"com.apple.proapps.studio.reel")
                    source.reel = md.attribute(u"value").value_or(QString()).trimmed();
        source.duration = exactTime(asset->attribute(u"duration"));
        source.hasVideo = asset->attribute(u"hasVideo") == u"1";
        source.hasAudio = asset->attribute(u"hasAudio") == u"1";
        // The editor gives a still image no length of its own.
        source.still = source.hasVideo && !source.hasAudio && source.duration && source.duration->num == 0;
        if (const Node *format = m_formats.value(asset->attribute(u"format").value_or(QString()))) {
            source.width = integer(format->attribute(u"width")).transform([](qint64 v) { return int(v); });
            source.height = integer(format->attribute(u"height")).transform([](qint64 v) { return int(v); });
            source.formatName = format->attribute(u"name").value_or(QString());
            source.fieldOrder = interlacing(format->attribute(u"fieldOrder").value_or(QString()));
            source.pixelAspect = fcpxmlPixelAspect(format->attribute(u"paspH"), format->attribute(u"paspV"));
            source.colorSpace = formatColorSpace(*format);
            source.projection =
                fcpxmlProjection(format->attribute(u"projection"), format->attribute(u"stereoscopic"));
            if (const auto frame = time(*format, u"frameDuration"); frame && frame->num > 0) {
                source.frameDuration = *format->attribute(u"frameDuration");
                const double rate = 1.0 / frame->seconds();
                source.videoTimebase = int(std::lround(rate));
                source.videoNtsc = std::abs(rate - std::round(rate) * 1000.0 / 1001.0) < 1e-3;
            }
            // A sound file's format names the rate its own timecode counts at (a recorder at 29.97
            // in a 30 fps cut), where its start stands on a frame of it.
            if (const auto frame = exactTime(format->attribute(u"frameDuration"));
                !source.hasVideo && frame && frame->num > 0 && source.start >= Rational{} &&
                frame->times(source.start.wholeCount(*frame)) == source.start) {
                source.timecodeFrameDuration = *frame;
                source.timecodeFrame = source.start.wholeCount(*frame);
            }
        }
        if (source.hasAudio) {
            source.audioChannels = int(integer(asset->attribute(u"audioChannels")).value_or(2));
            source.audioRate = int(integer(asset->attribute(u"audioRate")).value_or(48000));
            // An asset of several audio sources (a camera's mono tracks, a recorder's mix and its
            // isolated channels) holds its channels in that many streams; where they do not share
            // them evenly the document does not say how, and they stand as one.
            const qint64 sources = integer(asset->attribute(u"audioSources")).value_or(1);
            const int streams =
                sources > 1 && sources <= source.audioChannels && source.audioChannels % sources == 0
                    ? int(sources)
                    : 1;
            for (int stream = 0; stream < streams; ++stream)
                source.audioBlocks.append(
                    {source.audioChannels / streams, source.audioRate, 0, std::nullopt});
        }
        index = m_timeline.sources.size();
        m_timeline.sources.append(std::move(source));
    } else if (asset) {
        m_timeline.warnings.append(
            QStringLiteral("The asset \"%1\" has no media identity and is not mixed.")
                .arg(displayName(asset->attribute(u"name").value_or(QString()), assetID)));
    }
    m_sourceIndex.insert(assetID, index);
    return index;
}

namespace {

// A clip's conform as the editor set it, keeping only the values the format names: the element is
// written again into the story's timelines.
std::optional<TimelineConform> conformOf(const Node &item)
{
    const Node *conform = item.child(u"conform-rate");
    if (!conform)
        return std::nullopt;
    static const QStringList rates{u"23.98"_qs, u"24"_qs,    u"25"_qs, u"29.97"_qs, u"30"_qs,
                                   u"60"_qs,    u"47.95"_qs, u"48"_qs, u"50"_qs,    u"59.94"_qs};
    static const QStringList samplings{u"floor"_qs, u"nearest-neighbor"_qs, u"frame-blending"_qs,
                                       u"optical-flow-classic"_qs, u"optical-flow"_qs};
    TimelineConform read;
    if (const auto rate = conform->attribute(u"srcFrameRate"); rate && rates.contains(*rate))
        read.sourceRate = *rate;
    read.scaleEnabled = conform->attribute(u"scaleEnabled") != u"0";
    if (const auto sampling = conform->attribute(u"frameSampling"); sampling && samplings.contains(*sampling))
        read.frameSampling = *sampling;
    return read;
}

} // namespace

// A timeMap gives the clip's own time (its start and duration) against the time of its contents;
// a conform without one plays the contents' frames at the sequence's rate from the clip's start.
Retiming FCPXMLReading::retimingOf(const Node &item, const Rational &start, const Node *asset)
{
    Retiming retiming;
    if (const Node *map = item.child(u"timeMap")) {
        std::vector<std::pair<Rational, Rational>> points;
        for (const Node &point : map->children) {
            const auto at = time(point, u"time");
            const auto value = time(point, u"value");
            if (point.name == u"timept" && at && value)
                points.emplace_back(*at, *value);
        }
        std::stable_sort(points.begin(), points.end(),
                         [](const auto &left, const auto &right) { return left.first < right.first; });
        if (points.empty())
            return retiming;
        retiming.segments.clear();
        for (std::size_t k = 0; k < points.size(); ++k) {
            // Two points at one time jump: the later one holds from there.
            if (k + 1 < points.size() && points[k + 1].first <= points[k].first)
                continue;
            Rational rate =
                k + 1 < points.size()
                    ? (points[k + 1].second - points[k].second) / (points[k + 1].first - points[k].first)
                    : (retiming.segments.empty() ? Rational{1, 1} : retiming.segments.back().rate);
            // A map that only moves the time (at 100%) divides its seconds with a rounding: it plays
            // at the medium's own speed.
            if (std::abs(rate.seconds() - 1) < 1e-9)
                rate = Rational{1, 1};
            retiming.segments.push_back({points[k].first, points[k].second, rate});
        }
        return retiming;
    }
    const Node *conform = item.child(u"conform-rate");
    if (!conform || conform->attribute(u"scaleEnabled") == u"0")
        return retiming;
    std::optional<Rational> sourceFrame =
        namedFrameDuration(conform->attribute(u"srcFrameRate").value_or(QString()));
    if (!sourceFrame && asset) {
        if (const Node *format = m_formats.value(asset->attribute(u"format").value_or(QString())))
            if (const auto frame = time(*format, u"frameDuration"); frame && frame->num > 0)
                sourceFrame = frame;
    }
    // Media of a rate far from the sequence's play at their own speed, their frames repeated.
    const std::optional<Rational> speed = conformedSpeed(m_timeline.frame, sourceFrame);
    if (!speed)
        return retiming;
    retiming.segments = {TimeSegment{start, start, *speed}};
    retiming.conform = true;
    return retiming;
}

// The media an item of a storyline plays as its own: its medium, what its compound or multicam
// holds, and what a clip or sync clip holds; not the clips connected to it on the timeline.
void FCPXMLReading::addOwnMedia(const Node &item, bool contained, int nesting, QStringList &keys) const
{
    if (nesting > maximumNesting)
        return;
    const QString ref = item.attribute(u"ref").value_or(QString());
    if (m_assets.contains(ref) && !keys.contains(ref))
        keys.append(ref);
    if (const Node *media = m_media.value(ref))
        for (const QString &key : heldMedia(*media, nesting + 1))
            if (!keys.contains(key))
                keys.append(key);
    const bool holder = contained || item.name == u"clip" || item.name == u"sync-clip" ||
                        item.name == u"video" || item.name == u"audio" || item.name == u"spine" ||
                        item.name == u"sequence" || item.name == u"multicam" || item.name == u"mc-angle";
    // What a holder holds is its own with all that is connected inside it: a sync clip's recorder
    // hangs below its camera's clip there.
    for (const Node &child : item.children)
        if (holder || !child.attribute(u"lane"))
            addOwnMedia(child, contained || (holder && !child.attribute(u"lane")), nesting + 1, keys);
}

std::optional<TimelineEffect> FCPXMLReading::transitionEffect(const Node &transition,
                                                              QStringView filter) const
{
    const Node *applied = transition.child(filter);
    const Node *effect = applied ? m_effects.value(applied->attribute(u"ref").value_or(QString())) : nullptr;
    if (!effect || applied->attribute(u"enabled") == u"0" ||
        effect->attribute(u"uid").value_or(QString()).isEmpty())
        return std::nullopt;
    return TimelineEffect{effect->attribute(u"name").value_or(QString()), *effect->attribute(u"uid")};
}

std::expected<void, TimelineReadError> FCPXMLReading::walkHeld(const Node &storyline, const Rational &origin,
                                                               int nesting, Pieces &out,
                                                               QList<TimelineTransition> *transitions,
                                                               Pieces *pictures)
{
    const auto outerTransitions = std::exchange(m_transitions, transitions);
    const auto outerPictures = std::exchange(m_pictures, pictures);
    const int outerDepth = std::exchange(m_picturesDepth, pictures ? nesting : m_picturesDepth);
    auto walked = walkSpine(storyline, Rational{}, origin, 0, nesting, out);
    m_transitions = outerTransitions;
    m_pictures = outerPictures;
    m_picturesDepth = outerDepth;
    return walked;
}

std::expected<void, TimelineReadError> FCPXMLReading::walkSpine(const Node &spine, const Rational &shift,
                                                                const Rational &origin, qint64 lane,
                                                                int nesting, Pieces &out)
{
    Rational running = origin;
    // Transitions are kept between the items of the project's storylines, on the sequence's frames,
    // and of a compound's, in its own time until it is placed.
    QList<TimelineTransition> *kept = nesting == 0 ? &m_timeline.transitions : m_transitions;
    std::optional<TimelineTransition> open;
    QStringList previous;
    const Rational grid = nesting == 0 ? m_timeline.frame : Rational::of(1, 1'000'000);
    const auto onFrames = [&](const Rational &time) { return time.snapped(grid); };
    for (const Node &child : spine.children) {
        if (child.name == u"transition" && kept) {
            const auto offset = time(child, u"offset");
            const auto duration = time(child, u"duration");
            open.reset();
            if (offset && duration && *duration > Rational{}) {
                TimelineTransition transition;
                transition.start = onFrames(*offset + shift);
                transition.end = onFrames(*offset + *duration + shift);
                transition.edit = onFrames(running + shift);
                transition.before = previous;
                transition.video = transitionEffect(child, u"filter-video");
                transition.audio = transitionEffect(child, u"filter-audio");
                if (transition.end > transition.start)
                    open = std::move(transition);
            }
            continue;
        }
        // An audition stands where its active pick plays.
        const Node *item = child.name == u"audition" ? activePick(child) : &child;
        if (!item || !isClipKind(item->name))
            continue; // transitions overlap their neighbours and take no time of their own
        const auto duration = requiredTime(*item, u"duration");
        if (!duration)
            return std::unexpected(duration.error());
        const Rational position =
            time(child, u"offset").or_else([&] { return time(*item, u"offset"); }).value_or(running);
        if (auto placed = placeItem(*item, position + shift, lane, nesting, out); !placed)
            return placed;
        previous.clear();
        if (kept)
            addOwnMedia(*item, false, 0, previous);
        if (open) {
            open->edit = onFrames(position + shift);
            open->after = previous;
            if (open->edit >= open->start && open->edit <= open->end)
                kept->append(*open);
            open.reset();
        }
        running = position + *duration;
    }
    if (open && open->edit >= open->start && open->edit <= open->end)
        kept->append(*open);
    return {};
}

// The pictures of a storyline's pieces (lane 0) that have one and that shows, as pieces that are
// not heard; where two overlap, the first.
template<typename Shows>
FCPXMLReading::Pieces FCPXMLReading::storylinePictures(const Pieces &pieces, Shows shows) const
{
    // Pictures that meet at a cut overlap by no more than the rounding of the times that place them
    // (a decimal time of the document, read to the microsecond).
    const Rational meeting{1, 1'000'000};
    Pieces pictures;
    for (const Piece &piece : pieces) {
        if (piece.lane != 0 || piece.source < 0 || !m_timeline.sources[piece.source].hasVideo ||
            !shows(piece) || (!pictures.empty() && pictures.back().end > piece.start + meeting))
            continue;
        Piece picture = piece;
        picture.heard = false;
        picture.parts.clear();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// The heard pieces inside a compound, multicam or sync clip, in the container's own time; start
// is set to where the item's use of that time begins.
FCPXMLReading::SharedContainer FCPXMLReading::indexed(Container container)
{
    const auto span = [](const Piece &piece) { return std::optional(std::pair(piece.start, piece.end)); };
    container.heardAt = SpanIndex<Rational>(container.heard, span);
    container.shownAt = SpanIndex<Rational>(container.shown, span);
    container.picturesAt = SpanIndex<Rational>(container.pictures, span);
    container.transitionsAt =
        SpanIndex<Rational>(container.transitions, [](const TimelineTransition &transition) {
            return std::optional(std::pair(transition.edit, transition.edit));
        });
    return std::make_shared<const Container>(std::move(container));
}

std::expected<FCPXMLReading::SharedContainer, TimelineReadError>
FCPXMLReading::containerPieces(const Node &item, Rational &start, int nesting)
{
    Container inner;
    const auto keepHeard = [](Pieces &pieces) {
        std::erase_if(pieces, [](const Piece &piece) { return !piece.heard || piece.source < 0; });
    };
    if (nesting >= maximumNesting)
        return failure(
            QStringLiteral("Compound and multicam clips nest deeper than %1 levels.").arg(maximumNesting));
    if (item.name == u"sync-clip") {
        start = time(item, u"start").value_or(Rational{});
        Node storyline;
        for (const Node &child : item.children) {
            if ((isClipKind(child.name) || child.name == u"audition") && !child.attribute(u"lane"))
                storyline.children.push_back(child);
        }
        auto walked = walkHeld(storyline, Rational{}, nesting + 1, inner.heard, nullptr, nullptr);
        if (!walked)
            return std::unexpected(walked.error());
        // The picture is the storyline's, whether or not its sound is heard (a camera whose scratch
        // sound is off under a recorder's).
        inner.shown = storylinePictures(inner.heard, [](const Piece &) { return true; });
        keepHeard(inner.heard);
        // The roles the sync clip switches off in its storyline (lane 0 here) or in the clips
        // connected to it.
        for (const Node &source : item.children) {
            if (source.name != u"sync-source")
                continue;
            const QString id = source.attribute(u"sourceID").value_or(QString());
            if (id == u"storyline" || id == u"connected")
                silence(inner.heard, roleSilences(source), Rational{},
                        [&](const Piece &piece) { return (piece.lane == 0) == (id == u"storyline"); });
        }
        return indexed(std::move(inner));
    }
    const Node *media = m_media.value(item.attribute(u"ref").value_or(QString()));
    const Node *sequence = media ? media->child(u"sequence") : nullptr;
    const Node *multicam = media ? media->child(u"multicam") : nullptr;
    const Node *container = item.name == u"ref-clip" ? sequence : multicam;
    if (!container) {
        m_timeline.warnings.append(
            QStringLiteral("The clip \"%1\" names no media it can play.")
                .arg(displayName(item.attribute(u"name").value_or(QString()), item.name)));
        // A multicam clip without its multicam has no angle to sound.
        inner.angleMissing = item.name == u"mc-clip";
        return indexed(std::move(inner));
    }
    const Rational origin = time(*container, u"tcStart").value_or(Rational{});
    start = time(item, u"start").value_or(origin);
    // The pieces of one compound or multicam medium are the same wherever it is used.
    QString key = item.attribute(u"ref").value_or(QString());
    for (const Node &source : item.children) {
        if (source.name == u"mc-source")
            key += u'\n' + source.attribute(u"angleID").value_or(QString()) + u'=' +
                   source.attribute(u"srcEnable").value_or(u"all"_qs);
    }
    if (const auto known = m_containers.constFind(key); known != m_containers.constEnd())
        return *known;
    if (item.name == u"ref-clip") {
        if (const Node *spine = container->child(u"spine")) {
            auto walked =
                walkHeld(*spine, origin, nesting + 1, inner.heard, &inner.transitions, &inner.pictures);
            if (!walked)
                return std::unexpected(walked.error());
        }
        // A picture of the compound's storyline whose sound is not heard (a sync clip's camera)
        // is shown still; one whose sound is heard is shown with it.
        inner.shown = storylinePictures(inner.heard, [](const Piece &piece) { return !piece.heard; });
        // Pictures shown alone off its storyline (B-roll connected above an interview) show too.
        for (const Piece &piece : inner.heard)
            if (!piece.heard && piece.lane != 0 && piece.source >= 0 &&
                m_timeline.sources[piece.source].hasVideo && std::ssize(inner.pictures) < m_budget)
                inner.pictures.push_back(piece);
    } else {
        const Node *sounding = soundingAngle(item);
        const bool anySource =
            std::ranges::any_of(item.children, [](const Node &child) { return child.name == u"mc-source"; });
        const std::optional<QString> angleID = sounding ? sounding->attribute(u"angleID") : std::nullopt;
        bool found = false;
        for (const Node &angle : container->children) {
            if (angle.name != u"mc-angle" || !angleID || angle.attribute(u"angleID") != angleID)
                continue;
            found = true;
            const std::size_t before = inner.heard.size();
            auto walked = walkHeld(angle, origin, nesting + 1, inner.heard, nullptr, nullptr);
            if (!walked)
                return std::unexpected(walked.error());
            for (std::size_t k = before; k < inner.heard.size(); ++k)
                inner.heard[k].angle = angle.attribute(u"name").value_or(QString());
        }
        inner.angleMissing = !anySource || (angleID && !found);
        // Another angle shown than the one heard: its picture over the clip, as a sync clip's camera.
        const Node *shown = angleFor(item, u"video");
        const std::optional<QString> shownID = shown ? shown->attribute(u"angleID") : std::nullopt;
        for (const Node &angle : container->children) {
            if (angle.name != u"mc-angle" || !shownID || shownID == angleID ||
                angle.attribute(u"angleID") != shownID)
                continue;
            Pieces seen;
            auto walked = walkHeld(angle, origin, nesting + 1, seen, nullptr, nullptr);
            if (!walked)
                return std::unexpected(walked.error());
            inner.shown = storylinePictures(seen, [](const Piece &) { return true; });
            for (Piece &piece : inner.shown)
                piece.angle = angle.attribute(u"name").value_or(QString());
        }
    }
    keepHeard(inner.heard);
    SharedContainer shared = indexed(std::move(inner));
    m_containers.insert(key, shared);
    return shared;
}

std::expected<void, TimelineReadError> FCPXMLReading::placeItem(const Node &item, const Rational &at,
                                                                qint64 lane, int nesting, Pieces &out)
{
    if (++m_pieces > m_budget)
        return failure(
            QStringLiteral("The timeline's compound and multicam clips play too many clips to read."));
    const Node *named = m_assets.value(item.attribute(u"ref").value_or(QString()));
    // The editor's name of the clip, slashes and all; else its medium's, as the medium is named.
    const auto own = item.attribute(u"name");
    const QString name =
        own ? sequenceTitleName(*own, item.name)
            : displayName(named ? named->attribute(u"name").value_or(QString()) : QString(), item.name);
    const auto duration = requiredTime(item, u"duration");
    if (!duration)
        return std::unexpected(duration.error());
    if (!(*duration > Rational{}))
        return failure(QStringLiteral("The %1 \"%2\" has no length.").arg(item.name, name));

    const bool enabled = item.attribute(u"enabled") != u"0";
    Rational start = time(item, u"start").value_or(Rational{});
    const bool container = item.name == u"ref-clip" || item.name == u"mc-clip" || item.name == u"sync-clip";
    // Where a clip plays no medium of its own, the piece that stands for it until its story elements
    // are found to hold what it plays.
    std::optional<std::size_t> holderOnly;
    SharedContainer inner;
    qsizetype clipMedium = -1;    // an asset clip's medium
    QMap<int, QString> clipRoles; // and the roles it gives that medium's channels
    QString clipRole;             // and the one it gives its sound, if named
    // The medium whose picture the item shows itself, and the role the editor files it under.
    qsizetype pictureMedium = -1;
    QString pictureRole;
    // The role an audio element of the clip's medium names, on the channels it lists: the clip's
    // sound goes under the first such role, and each channel keeps its own (a recorder's two sides
    // filed as dialogue.MixL and dialogue.MixR), as an asset clip's channel sources give them.
    const auto elementRoles = [&](const Node &audio) {
        const QString role = audio.attribute(u"role").value_or(QString()).trimmed();
        if (role.isEmpty() || clipMedium < 0 || audio.attribute(u"enabled") == u"0")
            return;
        if (clipRole.isEmpty())
            clipRole = role;
        TimelineSource &source = m_timeline.sources[clipMedium];
        const QList<int> channels = channelList(audio.attribute(u"srcCh"));
        if (channels.size() == 1 && channels.front() >= 1 && channels.front() <= 64) {
            source.channelRoles.insert(channels.front(), role);
            clipRoles.insert(channels.front(), role);
        } else if (channels.size() > 1 && channels.size() < source.audioChannels) {
            for (const int channel : channels)
                if (channel >= 1 && channel <= 64 && !clipRoles.contains(channel))
                    clipRoles.insert(channel, role);
        }
    };
    if (container) {
        auto read = containerPieces(item, start, nesting);
        if (!read)
            return std::unexpected(read.error());
        inner = std::move(*read);
    } else if (item.name == u"asset-clip") {
        start =
            time(item, u"start").value_or(named ? time(*named, u"start").value_or(Rational{}) : Rational{});
        clipMedium = sourceOf(item.attribute(u"ref").value_or(QString()));
        clipRole = item.attribute(u"audioRole").value_or(QString()).trimmed();
        pictureMedium = clipMedium;
        pictureRole = item.attribute(u"videoRole").value_or(QString()).trimmed();
        // A clip shows its medium's timecode as the medium counts it.
        if (const auto format = item.attribute(u"tcFormat");
            format && (*format == u"DF" || *format == u"NDF") && clipMedium >= 0)
            m_timeline.sources[clipMedium].dropFrame = *format == u"DF";
        // The role the editor gave each channel of the medium it lists alone.
        if (clipMedium >= 0) {
            TimelineSource &source = m_timeline.sources[clipMedium];
            const std::vector<SoundComponent> components =
                channelSources(item, roleOf(item, u"audioRole", defaultAudioRole));
            for (const SoundComponent &component : components)
                if (component.part.channels.size() == 1 && component.part.channels.front() <= 64) {
                    source.channelRoles.insert(component.part.channels.front(), component.part.role);
                    clipRoles.insert(component.part.channels.front(), component.part.role);
                }
            // This clip's own: also those of a component of a few of them (a recorder's two
            // lavaliers as one stereo pair).
            for (const SoundComponent &component : components)
                if (component.part.channels.size() > 1 &&
                    component.part.channels.size() < source.audioChannels)
                    for (const int channel : component.part.channels)
                        if (channel >= 1 && channel <= 64 && !clipRoles.contains(channel))
                            clipRoles.insert(channel, component.part.role);
            // Channel sources that all sound under one role file the clip's sound there, whatever
            // the clip's own role says.
            QStringList heardRoles;
            for (const SoundComponent &component : components)
                if (component.silent != Stretches{{-always, always}} &&
                    !heardRoles.contains(component.part.role))
                    heardRoles.append(component.part.role);
            if (heardRoles.size() == 1)
                clipRole = heardRoles.front();
        }
    } else if (item.name == u"video") {
        pictureMedium = sourceOf(item.attribute(u"ref").value_or(QString()));
        pictureRole = item.attribute(u"role").value_or(QString()).trimmed();
    } else if (item.name == u"audio") {
        clipMedium = sourceOf(item.attribute(u"ref").value_or(QString()));
        elementRoles(item);
    } else if (item.name == u"clip") {
        // A clip's story elements carry the roles: its picture's on its video, its sound's on the
        // audio elements of the medium it plays (as its sound is chosen below).
        for (const Node &child : item.children)
            if (child.name == u"video" && !child.attribute(u"lane")) {
                pictureMedium = sourceOf(child.attribute(u"ref").value_or(QString()));
                pictureRole = child.attribute(u"role").value_or(QString()).trimmed();
            }
        if (const Node *media = clipMediaElement(item)) {
            clipMedium = sourceOf(media->attribute(u"ref").value_or(QString()));
            if (media->name == u"audio")
                elementRoles(*media);
            for (const Node &component : media->children)
                if (componentOf(*media, component))
                    elementRoles(component);
        }
    }
    // A split edit: the sound's own stretch of the clip's time, before or past its picture.
    const bool splits = item.name != u"audio" && item.name != u"video" && item.name != u"gap";
    const Rational soundFrom = splits ? time(item, u"audioStart").value_or(start) : start;
    const Rational soundLength = splits ? time(item, u"audioDuration").value_or(*duration) : *duration;
    const bool splitEdit = splits && (soundFrom != start || soundLength != *duration);
    const std::size_t ownFrom = out.size();
    const std::size_t picturesFrom = m_pictures ? m_pictures->size() : 0;
    const auto onSequence = [&](const Rational &local) { return at + (local - start); };
    if (nesting == 0)
        m_latest = std::max({m_latest, at + *duration, onSequence(soundFrom) + soundLength});

    const Retiming retiming = retimingOf(item, start, named);
    bool backwards = false;
    qsizetype placed = 0;
    // The stretches of [low, high) of the clip's time that play forwards, with the contents' time at
    // their start; a hold sounds nothing, and a stretch played backwards cannot be mixed as the
    // editor plays it.
    const auto forwards = [&](const Rational &low, const Rational &high, auto visit) {
        retiming.cut(
            low, high,
            [&](const Rational &from, const Rational &to, const Rational &value, const Rational &rate) {
                if (rate < Rational{})
                    backwards = true;
                else if (rate > Rational{})
                    visit(from, to, value, rate);
            });
    };
    // A medium played directly, sounded by those of its components that sound where they do: base
    // is its time where the clip's contents' time is 0.
    const auto plays = [&](const QString &assetID, const Rational &base,
                           const std::vector<SoundComponent> &components, bool shows) {
        const qsizetype source = sourceOf(assetID);
        const TimelineSource *medium = source >= 0 ? &m_timeline.sources[source] : nullptr;
        const Rational first = medium ? medium->start : Rational{};
        bool sounds = false;
        if (medium && medium->hasAudio && !components.empty()) {
            QList<SoundPart> parts;
            std::vector<Rational> edges;
            for (const SoundComponent &component : components) {
                parts.append(component.part);
                for (const auto &[low, high] : component.silent) {
                    edges.push_back(low);
                    edges.push_back(high);
                }
            }
            soundingStretches(
                soundFrom, soundFrom + soundLength, parts, std::move(edges),
                [&](qsizetype p, const Rational &t) { return within(components[std::size_t(p)].silent, t); },
                [&](const Rational &low, const Rational &high, const QList<SoundPart> &sounding) {
                    sounds = true;
                    forwards(low, high,
                             [&](const Rational &from, const Rational &to, const Rational &value,
                                 const Rational &rate) {
                                 out.push_back(Piece{name, lane, onSequence(from), onSequence(to),
                                                     std::max(Rational{}, base + value - first), source, true,
                                                     enabled, false, rate, sounding});
                                 // A camera's clip used for its sound alone never shows its picture, nor
                                 // does its sound element placed on its own (detached below a gap).
                                 out.back().pictureHidden =
                                     !shows && (item.name == u"asset-clip" || item.name == u"audio");
                                 ++placed;
                             });
                });
        }
        // Heard, its picture is listed with its sound; on the sequence's own time, and on a
        // compound's, it is also kept where it shows, at the one speed it runs at through the whole
        // clip: its own, a conform's (a 59.94 camera frame for frame at 60) or a time map's (B-roll
        // slowed with its sound, which covers what lies beneath it as it does unheard).
        // A clip ramped with its sound (its speed changing within it) shows a piece at each speed.
        const std::optional<Rational> steady = retiming.steadyRate(start, start + *duration);
        if (placed > 0 && shows && m_pictures && nesting == m_picturesDepth && medium->hasVideo && steady &&
            *steady > Rational{} && std::ssize(*m_pictures) < m_budget) {
            m_pictures->push_back(Piece{name, lane, at, at + *duration,
                                        std::max(Rational{}, base + retiming.valueAt(start) - first), source,
                                        false, enabled, false, *steady});
            m_pictures->back().conform = conformOf(item);
        } else if (placed > 0 && shows && m_pictures && nesting == m_picturesDepth && medium->hasVideo &&
                   !steady) {
            retiming.cut(
                start, start + *duration,
                [&](const Rational &from, const Rational &to, const Rational &value, const Rational &rate) {
                    if (std::ssize(*m_pictures) >= m_budget)
                        return;
                    const Rational shownFrom =
                        rate < Rational{} ? value - mediumGrain(m_timeline, *medium) : value;
                    m_pictures->push_back(Piece{name, lane, onSequence(from), onSequence(to),
                                                std::max(Rational{}, base + shownFrom - first), source, false,
                                                enabled, false, rate});
                    m_pictures->back().conform = conformOf(item);
                });
        }
        if (placed > 0)
            return;
        // The picture alone, at the clip's speed over each stretch of it, backwards too (its sound,
        // played so, is not mixed); a hold (a freeze frame) shows its one frame, its sound silent.
        if ((!sounds || (medium && medium->hasVideo)) &&
            (retiming.segments.size() > 1 || retiming.segments.front().rate != Rational{1, 1})) {
            const std::size_t listed = out.size();
            retiming.cut(
                start, start + *duration,
                [&](const Rational &from, const Rational &to, const Rational &value, const Rational &rate) {
                    // Backwards, the map's value is where the frame it shows ends, as a map of a
                    // reversed clip runs from the end of what it holds.
                    const Rational shownFrom =
                        rate < Rational{} && medium ? value - mediumGrain(m_timeline, *medium) : value;
                    out.push_back(Piece{name, lane, onSequence(from), onSequence(to),
                                        std::max(Rational{}, base + shownFrom - first), source, false,
                                        enabled, false, rate});
                });
            if (out.size() > listed)
                return;
        }
        if (sounds && backwards) { // its sound is played backwards and it has no picture
            out.push_back(Piece{name, lane, at, at + *duration, Rational{}, -1, false, enabled});
            return;
        }
        out.push_back(Piece{name, lane, at, at + *duration,
                            std::max(Rational{}, base + retiming.valueAt(start) - first), source, false,
                            enabled});
    };

    if (item.name == u"asset-clip") {
        std::vector<SoundComponent> components;
        if (item.attribute(u"srcEnable").value_or(u"all"_qs) != u"video") {
            const QString role = roleOf(item, u"audioRole", defaultAudioRole);
            components = channelSources(item, role);
            if (components.empty())
                components.push_back({{role, {}}, {}});
        }
        plays(item.attribute(u"ref").value_or(QString()), Rational{}, components,
              item.attribute(u"srcEnable") != u"audio");
    } else if (item.name == u"audio") {
        plays(item.attribute(u"ref").value_or(QString()), Rational{},
              {{{roleOf(item, u"role", defaultAudioRole), channelList(item.attribute(u"srcCh"))}, {}}},
              false);
    } else if (item.name == u"video") {
        plays(item.attribute(u"ref").value_or(QString()), Rational{}, {}, false);
    } else if (item.name == u"clip") {
        if (const Node *media = clipMediaElement(item)) {
            plays(media->attribute(u"ref").value_or(QString()),
                  time(*media, u"start").value_or(Rational{}) - time(*media, u"offset").value_or(Rational{}),
                  clipComponents(item, *media), media->name == u"video");
        } else {
            holderOnly = out.size();
            out.push_back(Piece{name, lane, at, at + *duration, Rational{}, -1, false, enabled});
        }
    } else if (inner) {
        // What the item silences of its contents: all of it when it shows their picture alone, and
        // the roles that its role sources (a multicam clip's: those of the angle it sounds) switch off.
        const Node *roles = item.name == u"ref-clip"  ? &item
                            : item.name == u"mc-clip" ? soundingAngle(item)
                                                      : nullptr;
        const bool muted = item.attribute(u"srcEnable") == u"video";
        const auto silences = roles && !muted ? roleSilences(*roles) : std::vector<RoleSilence>{};
        // The inner pieces that fall in the item's use of its container, placed where the item
        // stands, at the item's speed on top of their own.
        forwards(soundFrom, soundFrom + soundLength,
                 [&](const Rational &from, const Rational &to, const Rational &value, const Rational &rate) {
                     const Rational end = value + (to - from) * rate;
                     Pieces heard;
                     if (!muted)
                         for (const std::size_t k : inner->heardAt.over(value, end))
                             heard.push_back(inner->heard[k]);
                     silence(heard, silences, Rational{}, [](const Piece &) { return true; });
                     for (const Piece &piece : heard) {
                         const Rational first = std::max(piece.start, value);
                         const Rational last = std::min(piece.end, end);
                         if (!(last > first))
                             continue;
                         // A medium used many times must not multiply past the bound.
                         if (std::ssize(out) >= m_budget)
                             return;
                         out.push_back(Piece{name, lane, onSequence(from) + (first - value) / rate,
                                             onSequence(from) + (last - value) / rate,
                                             piece.sourceIn + (first - piece.start) * piece.speed,
                                             piece.source, true, enabled && piece.enabled, false,
                                             piece.speed * rate, piece.parts, false,
                                             layersWithin(lane, piece)});
                         out.back().pictureHidden = piece.pictureHidden ||
                                                    (item.name == u"mc-clip" && !inner->shown.empty()) ||
                                                    item.attribute(u"srcEnable") == u"audio";
                         out.back().conform = piece.conform;
                         out.back().role = piece.role;
                         out.back().videoRole = piece.videoRole;
                         out.back().angle = piece.angle;
                         ++placed;
                     }
                 });
        // A compound's transitions play where the item uses its time, placed as its pieces are; one
        // whose edit point the item cuts off is not played as such, unless nothing is on that side.
        if (QList<TimelineTransition> *kept = nesting == 0 ? &m_timeline.transitions : m_transitions;
            kept && !inner->transitions.isEmpty()) {
            const Rational grid = nesting == 0 ? m_timeline.frame : Rational::of(1, 1'000'000);
            // A compound's own edit points are kept to the microsecond until they are placed.
            const Rational tolerance{1, 1'000'000};
            forwards(
                soundFrom, soundFrom + soundLength,
                [&](const Rational &from, const Rational &to, const Rational &value, const Rational &rate) {
                    const Rational end = value + (to - from) * rate;
                    const auto place = [&](const Rational &time) {
                        return (onSequence(from) + (std::clamp(time, value, end) - value) / rate)
                            .snapped(grid);
                    };
                    for (const std::size_t k :
                         inner->transitionsAt.over(value - tolerance.times(2), end + tolerance.times(2))) {
                        const TimelineTransition &transition = inner->transitions[qsizetype(k)];
                        const Rational edit = transition.edit;
                        if (edit < value - tolerance || edit > end + tolerance ||
                            (edit < value + tolerance && !transition.before.isEmpty()) ||
                            (edit > end - tolerance && !transition.after.isEmpty()))
                            continue;
                        TimelineTransition placed = transition;
                        placed.start = place(transition.start);
                        placed.end = place(transition.end);
                        placed.edit = place(edit);
                        if (placed.end > placed.start)
                            kept->append(std::move(placed));
                    }
                });
        }
        // A sync clip or compound shows its storyline's picture over its own picture's stretch,
        // unless the item is used for its sound alone.
        const bool showsPicture = item.attribute(u"srcEnable") != u"audio";
        // Where the pictures of what the item plays are kept apart from its clips.
        Pieces *const pictures = m_pictures && nesting == m_picturesDepth ? m_pictures : nullptr;
        // A multicam clip showing the angle it sounds shows that angle's picture with its sound: it is
        // kept over the clip's picture, where a split edit's sound of another clip may run under it.
        if (item.name == u"mc-clip" && inner->shown.empty() && pictures && showsPicture) {
            for (const std::size_t k : inner->heardAt.over(start, start + *duration)) {
                const Piece &piece = inner->heard[k];
                if (std::ssize(*pictures) >= m_budget)
                    break;
                const Rational first = std::max(piece.start, start);
                const Rational last = std::min(piece.end, start + *duration);
                if (piece.lane == 0 && piece.speed == Rational{1, 1} && retiming.segments.size() == 1 &&
                    retiming.segments.front().rate == Rational{1, 1} && last > first &&
                    m_timeline.sources[piece.source].hasVideo) {
                    pictures->push_back(Piece{name, lane, onSequence(first), onSequence(last),
                                              piece.sourceIn + (first - piece.start), piece.source, false,
                                              enabled && piece.enabled});
                    pictures->back().layers = layersWithin(lane, piece);
                    pictures->back().conform = piece.conform;
                    pictures->back().videoRole = piece.videoRole;
                    pictures->back().angle = piece.angle;
                }
            }
        }
        // Through the item's retiming, as its sound is: a time map moves and speeds its contents.
        // A compound shows the pictures of its storyline that it sounds too, and the other pictures
        // of its content, each where its lanes put it, whether or not the compound is heard.
        if (showsPicture)
            retiming.cut(
                start, start + *duration,
                [&](const Rational &from, const Rational &to, const Rational &value, const Rational &rate) {
                    if (!(rate > Rational{}))
                        return;
                    const Rational end = value + (to - from) * rate;
                    const auto place = [&](const Piece &picture, Pieces &into) {
                        const Rational first = std::max(picture.start, value);
                        const Rational last = std::min(picture.end, end);
                        if (!(last > first) || std::ssize(into) >= m_budget)
                            return;
                        into.push_back(Piece{name, lane, onSequence(from) + (first - value) / rate,
                                             onSequence(from) + (last - value) / rate,
                                             picture.sourceIn + (first - picture.start) * picture.speed,
                                             picture.source, false, enabled && picture.enabled, false,
                                             picture.speed * rate});
                        into.back().layers = layersWithin(lane, picture);
                        into.back().conform = picture.conform;
                        into.back().videoRole = picture.videoRole;
                        into.back().angle = picture.angle;
                    };
                    for (const std::size_t k : inner->shownAt.over(value, end))
                        place(inner->shown[k], out);
                    if (item.name != u"ref-clip" || !pictures)
                        return;
                    for (const std::size_t k : inner->picturesAt.over(value, end))
                        place(inner->pictures[k], *pictures);
                });
        if (std::ssize(out) >= m_budget)
            return failure(
                QStringLiteral("The timeline's compound and multicam clips play too many clips to read."));
        if (placed == 0 && inner->shown.empty())
            out.push_back(Piece{name, lane, at, at + *duration, Rational{}, -1, false, enabled,
                                item.name == u"mc-clip" && inner->angleMissing});
    }
    if (splitEdit && nesting == 0)
        for (std::size_t k = ownFrom; k < out.size(); ++k)
            out[k].splitEdit = out[k].heard;
    // What a clip plays of its own medium keeps the clip's conform; a container's contents keep
    // those of their own clips.
    if (!container)
        if (const auto conform = conformOf(item))
            for (std::size_t k = ownFrom; k < out.size(); ++k)
                if (out[k].source >= 0)
                    out[k].conform = conform;
    if (!clipRoles.isEmpty() || !clipRole.isEmpty())
        for (std::size_t k = ownFrom; k < out.size(); ++k)
            if (out[k].source >= 0 && out[k].source == clipMedium) {
                out[k].channelRoles = clipRoles;
                out[k].role = clipRole;
            }
    if (!pictureRole.isEmpty()) {
        for (std::size_t k = ownFrom; k < out.size(); ++k)
            if (out[k].source >= 0 && out[k].source == pictureMedium)
                out[k].videoRole = pictureRole;
        if (m_pictures)
            for (std::size_t k = picturesFrom; k < m_pictures->size(); ++k)
                if ((*m_pictures)[k].source == pictureMedium)
                    (*m_pictures)[k].videoRole = pictureRole;
    }
    // gaps and titles are no clips of their own, but may hold connected ones
    if (backwards && enabled && !m_backwards.contains(name))
        m_backwards.append(name);

    // The clips connected to a sync clip sound as the role sources of its connected source say.
    std::vector<RoleSilence> connectedSilences;
    for (const Node &source : item.children) {
        if (item.name == u"sync-clip" && source.name == u"sync-source" &&
            source.attribute(u"sourceID") == u"connected")
            std::ranges::move(roleSilences(source), std::back_inserter(connectedSilences));
    }
    Pieces connectedPieces;
    Pieces &placedConnected = connectedSilences.empty() ? out : connectedPieces;
    // Clips are connected to the item, and in a clip also to its story elements (a gap among them,
    // which holds a clip's detached sound below it), each in its own time: shift is where an
    // element's time 0 stands in the item's.
    std::vector<std::pair<const Node *, Rational>> anchors{{&item, Rational{}}};
    if (item.name == u"clip") {
        for (const Node &child : item.children)
            if ((child.name == u"audio" || child.name == u"video" || child.name == u"gap") &&
                !child.attribute(u"lane"))
                anchors.emplace_back(&child, time(child, u"offset").value_or(Rational{}) -
                                                 time(child, u"start").value_or(Rational{}));
    }
    // What is connected inside a clip's story elements is the clip's content: it plays only where the
    // clip uses it.
    Pieces inside;
    for (const auto &[anchor, shift] : anchors)
        for (const Node &child : anchor->children) {
            if (!isClipKind(child.name) && child.name != u"spine" && child.name != u"audition")
                continue;
            if (anchor != &item && componentOf(*anchor, child))
                continue;
            const std::optional<QString> laneText = child.attribute(u"lane");
            if (!laneText)
                continue;
            const std::optional<qint64> childLane = integer(laneText);
            if (!childLane || *childLane == 0 || std::abs(*childLane) > 1000)
                return failure(QStringLiteral("A connected clip has an invalid lane."));
            const Node *connected = child.name == u"audition" ? activePick(child) : &child;
            if (!connected)
                continue;
            const Rational offset =
                shift + time(child, u"offset")
                            .or_else([&] { return time(*connected, u"offset"); })
                            .value_or(anchor == &item ? start : time(*anchor, u"start").value_or(Rational{}));
            const bool content = anchor != &item;
            Pieces &placed = content ? inside : placedConnected;
            const int depth = content ? nesting + 1 : nesting;
            const std::size_t before = placed.size();
            if (child.name == u"spine") {
                if (auto walked =
                        walkSpine(child, at - start + offset, Rational{}, *childLane, depth, placed);
                    !walked)
                    return walked;
            } else if (auto connectedPlaced =
                           placeItem(*connected, onSequence(offset), *childLane, depth, placed);
                       !connectedPlaced) {
                return connectedPlaced;
            }
            // A clip's own sound or picture without a name of its own (a recorder synced under the
            // camera) is the clip's, and goes by its name.
            if (content && (child.name == u"audio" || child.name == u"video") && !child.attribute(u"name"))
                for (std::size_t k = before; k < placed.size(); ++k)
                    placed[k].name = name;
        }
    bool holdsAny = false;
    for (Piece &piece : inside) {
        const Rational first = std::max(piece.start, at);
        const Rational last = std::min(piece.end, at + *duration);
        if (!(last > first))
            continue;
        piece.sourceIn += (first - piece.start) * piece.speed;
        piece.start = first;
        piece.end = last;
        placedConnected.push_back(std::move(piece));
        holdsAny = true;
    }
    // A clip that only holds what its story elements play (a sound detached below a gap) is those
    // pieces: it shows no picture of its own.
    if (holderOnly && holdsAny)
        out.erase(out.begin() + std::ptrdiff_t(*holderOnly));
    if (!connectedSilences.empty()) {
        silence(connectedPieces, connectedSilences, at - start, [](const Piece &) { return true; });
        std::ranges::move(connectedPieces, std::back_inserter(out));
    }
    return {};
}

std::expected<Timeline, TimelineReadError> FCPXMLReading::read(const Node &root)
{
    m_timeline.dialect = TimelineDialect::fcpxml;
    m_timeline.version = root.attribute(u"version").value_or(QString());
    if (auto indexed = indexResources(root); !indexed)
        return std::unexpected(indexed.error());

    // The projects of the document, in document order, with the events that hold them.
    std::vector<std::pair<const Node *, const Node *>> projects;
    const auto search = [&](auto &&self, const Node &node, const Node *event) -> void {
        if (node.name == u"resources")
            return;
        if (node.name == u"project") {
            projects.emplace_back(&node, event);
            return;
        }
        for (const Node &child : node.children)
            self(self, child, node.name == u"event" ? &node : event);
    };
    search(search, root, nullptr);
    const Node *sequence = nullptr;
    const Node *project = nullptr;
    for (const auto &[candidate, event] : projects) {
        if (const Node *found = candidate->child(u"sequence")) {
            sequence = found;
            project = candidate;
            m_timeline.eventName = event ? event->attribute(u"name").value_or(QString()) : QString();
            break;
        }
    }
    if (!sequence)
        return failure(QStringLiteral("The timeline has no project with a sequence."));
    if (projects.size() > 1)
        m_timeline.warnings.append(
            QStringLiteral("The timeline holds %1 projects; the first one was read.").arg(projects.size()));

    const Node *format = m_formats.value(sequence->attribute(u"format").value_or(QString()));
    const auto frame = format ? time(*format, u"frameDuration") : std::nullopt;
    if (!frame || !(frame->num > 0) || 1.0 / frame->seconds() > maximumRate || 1.0 / frame->seconds() < 1)
        return failure(QStringLiteral("The sequence has no valid frame duration."));
    m_timeline.frame = *frame;
    m_timeline.fps = 1.0 / m_timeline.frame.seconds();
    m_timeline.frameDuration = *format->attribute(u"frameDuration");
    m_timeline.timebase = std::llround(m_timeline.fps);
    m_timeline.ntsc = std::abs(m_timeline.fps - double(m_timeline.timebase) * 1000.0 / 1001.0) < 1e-6;
    m_timeline.width = int(integer(format->attribute(u"width")).value_or(1920));
    m_timeline.height = int(integer(format->attribute(u"height")).value_or(1080));
    m_timeline.formatName = format->attribute(u"name").value_or(QString());
    m_timeline.fieldOrder = interlacing(format->attribute(u"fieldOrder").value_or(QString()));
    m_timeline.pixelAspect = fcpxmlPixelAspect(format->attribute(u"paspH"), format->attribute(u"paspV"));
    m_timeline.colorSpace = formatColorSpace(*format);
    m_timeline.projection =
        fcpxmlProjection(format->attribute(u"projection"), format->attribute(u"stereoscopic"));
    m_timeline.sequenceName = sequenceTitleName(project->attribute(u"name").value_or(QString()),
                                                QStringLiteral("Untitled sequence"));

    const Node *spine = sequence->child(u"spine");
    if (!spine)
        return failure(QStringLiteral("The sequence has no spine."));
    const Rational origin = time(*sequence, u"tcStart").value_or(Rational{});
    m_timeline.origin = origin.snapped(m_timeline.frame);
    m_timeline.dropFrame = sequence->attribute(u"tcFormat").value_or(QString()) == u"DF";
    m_timeline.audioRate = fcpxmlAudioRate(sequence->attribute(u"audioRate").value_or(QString()));
    if (const QString layout = sequence->attribute(u"audioLayout").value_or(QString());
        layout == u"mono" || layout == u"stereo" || layout == u"surround")
        m_timeline.audioLayout = layout;
    m_timeline.renderFormat = sequence->attribute(u"renderFormat").value_or(QString());
    if (const Node *library = root.child(u"library")) {
        if (const QString processing = library->attribute(u"colorProcessing").value_or(QString());
            processing == u"standard" || processing == u"wide" || processing == u"wide-hdr")
            m_timeline.colorProcessing = processing;
    }
    Pieces pieces;
    m_pictures = &m_shownWithSound;
    if (auto walked = walkSpine(*spine, -origin, origin, 0, 0, pieces); !walked)
        return std::unexpected(walked.error());
    // The layers pictures are composited on, in order: a compound's content lies between the lanes
    // beneath and above the compound, its own lanes ordered within it. The primary storyline's
    // clips stand at 0.
    std::vector<QList<qint64>> layers;
    layers.reserve(pieces.size() + m_shownWithSound.size() + 1);
    layers.push_back({0});
    for (const Pieces *each : {&pieces, &m_shownWithSound})
        for (const Piece &piece : *each)
            layers.push_back(layersOf(piece));
    std::ranges::sort(layers);
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    const auto rank = [&](const QList<qint64> &path) {
        return qint64(std::ranges::lower_bound(layers, path) - layers.begin());
    };
    const qint64 spineRank = rank({0});
    const auto layerOf = [&](const Piece &piece) { return rank(layersOf(piece)) - spineRank; };

    Rational latest = std::max({Rational{}, time(*sequence, u"duration").value_or(Rational{}), m_latest});
    const Rational longest{qint64(maximumSeconds), 1};
    qsizetype disabled = 0;
    // A picture keeps its in point as the editor has it, on no frame of its own where its clip
    // starts between two (a camera at another rate than the sequence), whether it is shown alone or
    // heard with its sound: the editor shows each sequence frame the camera frame whose span holds
    // its time, and so does every export. Sound alone keeps its medium's own grid.
    const auto moving = [this](const Piece &piece) {
        const TimelineSource &source = m_timeline.sources[piece.source];
        return source.hasVideo && !source.still;
    };
    // A still (a photo, whose asset the editor gives no length) has no time of its own to keep: it
    // shows its one picture on the frame nearest its place, as a moving picture does. Only sound
    // alone moves with the frame it is read onto.
    const auto soundAlone = [this](const Piece &piece) { return !m_timeline.sources[piece.source].hasVideo; };
    const auto pictureIn = [this, &moving, &soundAlone](const Piece &picture, const Rational &movedBy = {}) {
        const TimelineSource &source = m_timeline.sources[picture.source];
        if (moving(picture))
            return picture.sourceIn.snapped(pictureGrain(m_timeline, source));
        if (!soundAlone(picture))
            return picture.sourceIn.snapped(mediumGrain(m_timeline, source));
        // Sound alone that the editor placed between two frames (a connected recording, moved by
        // less than a frame) is read onto the sequence's frame with its medium moved as far: each
        // instant of the sequence still sounds the medium's instant the editor's does.
        return (picture.sourceIn + movedBy * picture.speed).snapped(mediumGrain(m_timeline, source));
    };
    for (Piece &piece : pieces) {
        if (piece.start < Rational{}) { // connected before the sequence's first frame: only the rest plays
            piece.sourceIn = piece.sourceIn - piece.start * piece.speed;
            piece.start = Rational{};
        }
        if (!(piece.end > piece.start) || piece.end > longest)
            continue;
        latest = std::max(latest, piece.end);
        // A disabled clip is not played by the editor, so it is neither mixed nor exported.
        if (!piece.enabled) {
            ++disabled;
            continue;
        }
        TimelineClip clip;
        clip.name = piece.name;
        clip.trackType = piece.heard ? QStringLiteral("audio") : QStringLiteral("video");
        clip.trackIndex = 1 + std::abs(piece.lane);
        clip.layer = layerOf(piece);
        // Read once onto the sequence's frames and the medium's own grid.
        clip.start = piece.start.snapped(m_timeline.frame);
        clip.end = piece.end.snapped(m_timeline.frame);
        if (!(clip.end > clip.start))
            clip.end = clip.start + m_timeline.frame; // a sliver still stands as a frame
        // Sound alone placed between two frames, whose nearest frame lies before its medium's first
        // sample, starts on the frame after: its medium moved as far would start before it has any.
        // One on a frame (a sting from its first sample) stays there.
        if (piece.source >= 0 && soundAlone(piece) &&
            piece.sourceIn + (clip.start - piece.start) * piece.speed < Rational{} &&
            clip.start + m_timeline.frame < clip.end)
            clip.start = clip.start + m_timeline.frame;
        clip.sourceIn = piece.source < 0 ? piece.sourceIn.snapped(m_timeline.frame)
                                         : pictureIn(piece, clip.start - piece.start);
        clip.source = piece.source;
        clip.speed = piece.speed.seconds();
        clip.unmappedMulticam = piece.unmappedMulticam;
        clip.splitEdit = piece.splitEdit;
        clip.pictureHidden = piece.heard && piece.pictureHidden;
        clip.conform = piece.conform;
        clip.channelRoles = piece.channelRoles;
        clip.audioRole = piece.role;
        clip.videoRole = piece.videoRole;
        clip.angle = piece.angle;
        const std::vector<std::optional<qint64>> channels =
            piece.heard && piece.source >= 0 ? playedChannels(piece, m_timeline.sources[piece.source])
                                             : std::vector<std::optional<qint64>>{std::nullopt};
        for (const std::optional<qint64> &channel : channels) {
            clip.sourceTrack = channel;
            clip.componentChannels = channel ? componentChannels(piece, *channel) : 1;
            clip.music = piece.heard && soundsMusicOnly(piece, channel);
            m_timeline.clips.append(clip);
        }
    }
    for (Piece &picture : m_shownWithSound) {
        picture.sourceIn = picture.sourceIn - std::min(Rational{}, picture.start) * picture.speed;
        picture.start = std::max(Rational{}, picture.start);
        if (!picture.enabled || !(picture.end > picture.start) || picture.end > longest)
            continue;
        TimelineClip clip;
        clip.name = picture.name;
        clip.trackType = QStringLiteral("video");
        clip.trackIndex = 1 + std::abs(picture.lane);
        clip.layer = layerOf(picture);
        clip.start = picture.start.snapped(m_timeline.frame);
        clip.end = std::max(picture.end.snapped(m_timeline.frame), clip.start + m_timeline.frame);
        clip.sourceIn = pictureIn(picture);
        clip.source = picture.source;
        clip.speed = picture.speed.seconds();
        clip.conform = picture.conform;
        clip.videoRole = picture.videoRole;
        clip.angle = picture.angle;
        m_timeline.shownWithSound.append(clip);
    }
    if (disabled > 0)
        m_timeline.warnings.append(QStringLiteral("%1 disabled clips are left out.").arg(disabled));
    // With no clip heard, a client mixes the sound of the pictures instead: a picture whose medium
    // holds sound that the editor leaves silent names no medium then.
    if (std::ranges::none_of(m_timeline.clips, [](const TimelineClip &clip) {
            return clip.trackType == u"audio" && clip.source >= 0;
        }))
        for (TimelineClip &clip : m_timeline.clips) {
            if (clip.source >= 0 && m_timeline.sources[clip.source].hasAudio)
                clip.source = -1;
        }
    for (const QString &name : std::as_const(m_backwards))
        leaveOutOfTheMix(m_timeline, name, QStringLiteral("plays backwards"));
    m_timeline.duration = latest.snapped(m_timeline.frame);
    keepPlayedSources(m_timeline);
    noteFcpxmlMarkers(
        root, *sequence,
        [this](const Node &item, const Rational &start, const Node *asset) {
            return retimingOf(item, start, asset);
        },
        m_timeline, m_budget);
    std::ranges::stable_sort(m_timeline.transitions, {}, &TimelineTransition::edit);
    return std::move(m_timeline);
}

} // namespace

std::expected<Timeline, TimelineReadError> readFcpxml(const Node &root, qint64 budget)
{
    return FCPXMLReading(budget).read(root);
}

} // namespace tavlin::devcloud::reading
