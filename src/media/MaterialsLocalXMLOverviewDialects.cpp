// The readings of one sequence of a bounded tree into a preview record, for the two dialects.

#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/MediumTimecodeRule.h"
#include "media/SequenceTitle.h"
#include "media/TrackStretches.h"
#include "media/XMEMLRetiming.h"

#include <QChar>
#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tavlin::MaterialsLocalXMLOverviewParser {

namespace {

template<class T> using Result = std::expected<T, ParseError>;

constexpr qint64 maximumFrameCount = 1'000'000'000'000;
constexpr qint64 maximumTimebase = 1000;
constexpr double maximumSeconds = 1e9;
constexpr double maximumFrames = 4611686018427387904.0; // 2^62
constexpr double maximumRate = 1000;
constexpr qint64 maximumLane = 1000;
constexpr qsizetype maximumTimeTextLength = 80;
constexpr qsizetype maximumNameLength = 240;
constexpr double ntscFactor = 0.999000999000999;

const QString fallbackName = QStringLiteral("XML");

enum class Dialect { xmeml, fcpxml };

// Nothing when the node has no child of that name; ambiguous when it has several.
Result<const Node *> singleChild(const Node &node, QStringView name)
{
    const Node *found = nullptr;
    for (const Node &child : node.children) {
        if (child.name != name)
            continue;
        if (found)
            return std::unexpected(Failure::ambiguous);
        found = &child;
    }
    return found;
}

bool stopsSequenceSearch(QStringView name)
{
    return name == u"resources" || name == u"clipitem" || name == u"file" || name == u"media";
}

void searchSequences(const Node &node, Dialect dialect, std::vector<const Node *> &found)
{
    if (stopsSequenceSearch(node.name))
        return;
    if (dialect == Dialect::fcpxml && node.name == u"project") {
        for (const Node &child : node.children) {
            if (child.name == u"sequence")
                found.push_back(&child);
        }
        return;
    }
    if (dialect == Dialect::xmeml && node.name == u"sequence") {
        found.push_back(&node);
        return;
    }
    for (const Node &child : node.children)
        searchSequences(child, dialect, found);
}

Result<const Node *> theSequence(const Node &root, Dialect dialect)
{
    std::vector<const Node *> found;
    searchSequences(root, dialect, found);
    if (found.size() != 1)
        return std::unexpected(Failure::ambiguous);
    return found.front();
}

// A decimal integer with an optional sign, no spaces, within the 64-bit range.
std::optional<qint64> decimalInteger(QStringView text)
{
    QStringView digits = text;
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    std::string ascii = negative ? "-" : "";
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

Result<qint64> frameCount(QStringView text)
{
    const std::optional<qint64> value = decimalInteger(text);
    if (!value || *value < 0 || *value > maximumFrameCount)
        return std::unexpected(Failure::invalidTime);
    return *value;
}

// Ordinary decimal or exponent notation, nothing trailing; an optional leading "+".
std::optional<double> decimalNumber(QStringView text)
{
    if (text.startsWith(u'+')) {
        text = text.sliced(1);
        if (text.startsWith(u'+') || text.startsWith(u'-'))
            return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Rational time text such as "1001/30000s" or "5s", in seconds.
Result<double> timeSeconds(QStringView text)
{
    if (text.size() > maximumTimeTextLength || !text.endsWith(u's'))
        return std::unexpected(Failure::invalidTime);
    const QStringView body = text.chopped(1);
    const qsizetype slash = body.indexOf(u'/');
    if (slash >= 0 && body.indexOf(u'/', slash + 1) >= 0)
        return std::unexpected(Failure::invalidTime);
    const std::optional<double> numerator = decimalNumber(slash < 0 ? body : body.first(slash));
    if (!numerator)
        return std::unexpected(Failure::invalidTime);
    double value = *numerator;
    if (slash >= 0) {
        const std::optional<double> denominator = decimalNumber(body.sliced(slash + 1));
        if (!denominator || !(*denominator > 0))
            return std::unexpected(Failure::invalidTime);
        value /= *denominator;
    }
    if (!std::isfinite(value) || std::abs(value) > maximumSeconds)
        return std::unexpected(Failure::invalidTime);
    return value;
}

Result<qint64> secondsToFrames(double seconds, double rate)
{
    if (!(seconds >= 0 && seconds <= maximumSeconds))
        return std::unexpected(Failure::invalidTime);
    const double product = seconds * rate;
    if (!std::isfinite(product) || product < 0 || product >= maximumFrames)
        return std::unexpected(Failure::invalidTime);
    return static_cast<qint64>(std::round(product));
}

bool isLineBreak(char32_t scalar)
{
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool isControl(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// A name without line breaks or control characters, at most 240 characters long.
QString cleanedName(const QString &last)
{
    QString name;
    qsizetype kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, last);
    qsizetype start = 0;
    while (kept < maximumNameLength) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        const QStringView cluster = QStringView(last).sliced(start, end - start);
        start = end;
        const QList<uint> scalars = cluster.toUcs4();
        if (scalars.isEmpty() || isLineBreak(scalars.front()))
            continue;
        if (std::any_of(scalars.begin(), scalars.end(), [](uint scalar) { return isControl(scalar); }))
            continue;
        name.append(cluster);
        ++kept;
    }
    return name;
}

// The last path component of a name, cleaned.
QString displayName(const QString &text)
{
    QString slashed = text;
    slashed.replace(u'\\', u'/');
    const QStringList pieces = slashed.split(u'/', Qt::SkipEmptyParts);
    return cleanedName(pieces.isEmpty() ? fallbackName : pieces.last());
}

// A sequence's title, cleaned; its slashes stay unless the name is written as a path.
QString sequenceDisplayName(const QString &text)
{
    const QString title = sequenceTitle(text);
    return cleanedName(title.isEmpty() ? fallbackName : title);
}

void setSourceIn(TimelinePreviewClip &clip, qint64 inFrames)
{
    clip.inFrames = inFrames;
    clip.outFrames = inFrames + clip.durationFrames;
}

TimelinePreviewClip makeClip(qsizetype index, QString name, QString trackType, qint64 trackIndex,
                             qint64 startFrames, qint64 endFrames)
{
    TimelinePreviewClip clip;
    clip.index = index;
    clip.name = std::move(name);
    clip.trackType = std::move(trackType);
    clip.trackIndex = trackIndex;
    clip.startFrames = startFrames;
    clip.endFrames = endFrames;
    clip.durationFrames = startFrames < 0 ? 0 : endFrames - startFrames;
    return clip;
}

// Whether an XMEML track or clip item plays: only "FALSE" in its own "enabled" switches it off.
bool isSwitchedOn(const Node &node)
{
    const auto enabled = singleChild(node, u"enabled");
    return !enabled || !*enabled || (*enabled)->text.trimmed().toUpper() != u"FALSE";
}

// The text of a node's single child of that name; empty when it has none or several.
QString childText(const Node &node, QStringView name)
{
    const auto child = singleChild(node, name);
    return child && *child ? (*child)->text : QString();
}

// The speed of a clip item's own time remap effect, switched on: below 0 where it plays backwards
// (a negative speed, or reverse on); 1 without one.
double xmemlSpeed(const Node &item)
{
    for (const Node &filter : item.children) {
        const auto effect =
            filter.name == u"filter" ? singleChild(filter, u"effect") : Result<const Node *>();
        if (!effect || !*effect || !isSwitchedOn(filter) ||
            !xmeml_retiming::isTimeRemap(childText(**effect, u"effectid"), childText(**effect, u"name")))
            continue;
        std::optional<double> speed;
        bool reverse = false;
        for (const Node &parameter : (*effect)->children) {
            if (parameter.name != u"parameter")
                continue;
            const QString id = childText(parameter, u"parameterid").trimmed().toLower();
            const QString value = childText(parameter, u"value").trimmed();
            if (id == u"reverse") {
                reverse = value.toUpper() == u"TRUE" || value == u"1";
            } else if (id == u"speed" && !speed) {
                // At no speed it holds a frame: a freeze frame.
                if (decimalNumber(value) == 0.0)
                    return 0;
                const QString magnitude = value.startsWith(u'-') ? value.sliced(1) : value;
                speed = xmeml_retiming::forwardSpeed(magnitude).value_or(1);
                reverse = reverse || value.startsWith(u'-');
            }
        }
        if (speed)
            return reverse ? -*speed : *speed;
    }
    return 1;
}

// Where a placed clip item plays its file, from its first frame: its in and out, which an item under
// a time remap counts on its own, retimed scale unless they plainly count the file's frames.
void setXMEMLSourcePoints(TimelinePreviewClip &clip, const Node &item)
{
    const auto inNode = singleChild(item, u"in");
    if (!inNode || !*inNode)
        return;
    const qint64 in = frameCount((*inNode)->text).value_or(0);
    const double speed = xmemlSpeed(item);
    if (speed == 1) {
        setSourceIn(clip, in);
        return;
    }
    if (speed == 0) {
        clip.inFrames = in;
        clip.outFrames = in;
        clip.speed = 0;
        return;
    }
    const double across = std::abs(speed);
    const auto out = frameCount(childText(item, u"out"));
    const double used = out && *out > in ? double(*out - in) : 0;
    const double placed = double(clip.durationFrames);
    const bool fileFrames =
        across == 1 || (used > 0 && xmeml_retiming::countsMediumFrames(used, placed, across, 1.5));
    const qint64 first = fileFrames ? in : std::llround(double(in) * across);
    const qint64 taken = std::llround(placed * across);
    // Backwards, it starts from the last frame its in and out hold and goes down to its in.
    clip.inFrames = speed < 0 ? first + std::max<qint64>(1, taken) - 1 : first;
    clip.outFrames = speed < 0 ? clip.inFrames - taken : first + taken;
    clip.speed = speed;
}

// The frames a second of an XMEML rate element; none when it has no readable time base.
std::optional<double> xmemlFramesPerSecond(const Node *rate)
{
    const auto timebase = rate ? frameCount(childText(*rate, u"timebase")) : Result<qint64>();
    if (!rate || !timebase || *timebase < 1 || *timebase > maximumTimebase)
        return std::nullopt;
    return static_cast<double>(*timebase) *
           (childText(*rate, u"ntsc").toUpper() == u"TRUE" ? ntscFactor : 1.0);
}

// What a document writes whole once and names by its id where it is used again: files, multiclips
// and nested sequences, each with the clip item (or clip) it is written in.
struct XMEMLWrittenWhole
{
    QHash<QString, const Node *> files;
    QHash<QString, std::pair<const Node *, const Node *>> multiclips;
    QHash<QString, const Node *> sequences;
    // Whether a nested sequence is a multicam's, its angles on tracks of pictures that run at once.
    mutable QHash<const Node *, bool> multicams;
    // The clip items of a nested track by their start, read once however often the nest is used.
    struct Placed
    {
        qint64 start = 0;
        qint64 end = 0;
        const Node *item = nullptr;
    };
    mutable QHash<const Node *, std::vector<Placed>> tracks;
};

// A node's children; none of no node.
const std::vector<Node> &childrenOf(const Node *node)
{
    static const std::vector<Node> none;
    return node ? node->children : none;
}

bool hasChildNamed(const Node &node, QStringView name)
{
    return std::ranges::any_of(node.children, [&](const Node &child) { return child.name == name; });
}

void collectXMEMLWrittenWhole(const Node &node, XMEMLWrittenWhole &whole)
{
    for (const Node &child : node.children) {
        const std::optional<QString> id = child.attribute(u"id");
        if (id && child.name == u"file" && !child.children.empty() && !whole.files.contains(*id))
            whole.files.insert(*id, &child);
        if (id && child.name == u"multiclip" && hasChildNamed(child, u"angle") &&
            !whole.multiclips.contains(*id))
            whole.multiclips.insert(*id, {&child, &node});
        if (id && child.name == u"sequence" && hasChildNamed(child, u"media") &&
            !whole.sequences.contains(*id))
            whole.sequences.insert(*id, &child);
        collectXMEMLWrittenWhole(child, whole);
    }
}

// The element written whole that a reference by id stands for; itself when it is written whole.
const Node *writtenWhole(const Node *node, const QHash<QString, const Node *> &byID)
{
    if (!node || !node->children.empty())
        return node;
    return byID.value(node->attribute(u"id").value_or(QString()));
}

bool isTrue(const Node &node, QStringView child)
{
    return childText(node, child).trimmed().toUpper() == u"TRUE";
}

// What a placed clip item plays: the file, the item (or clip) that names it and whose rate its in
// counts at, the frame of the file it plays from, and the multicam angle that shows or sounds it.
struct XMEMLPlayed
{
    const Node *file = nullptr;
    const Node *item = nullptr;
    qint64 in = 0;
    QString angle;
    bool switchedOff = false; // through a nested track or clip the editor switched off
    bool still = false;
};

qint64 inOf(const Node *item)
{
    return item ? std::max<qint64>(0, frameCount(childText(*item, u"in")).value_or(0)) : 0;
}

// `frames` of one rate counted at another, where both are known.
qint64 framesAt(qint64 frames, const Node *from, const Node *to)
{
    const auto fromFPS =
        from ? xmemlFramesPerSecond(singleChild(*from, u"rate").value_or(nullptr)) : std::nullopt;
    const auto toFPS = to ? xmemlFramesPerSecond(singleChild(*to, u"rate").value_or(nullptr)) : std::nullopt;
    if (!fromFPS || !toFPS || std::abs(*fromFPS - *toFPS) < 1e-9)
        return frames;
    return std::llround(double(frames) * *toFPS / *fromFPS);
}

std::optional<qint64> xmemlSourceTrack(const Node &item);

// Whether a nested sequence stacks its pictures as a multicam's angles: clips of two of its tracks
// of pictures, both switched on, play at once somewhere.
bool isMulticamNest(const Node &nest, const Node *pictures, const XMEMLWrittenWhole &whole)
{
    if (const auto known = whole.multicams.constFind(&nest); known != whole.multicams.constEnd())
        return *known;
    std::vector<track_stretches::Stretch> stretches;
    qint64 number = 0;
    for (const Node &track : childrenOf(pictures)) {
        if (track.name != u"track" || !isSwitchedOn(track))
            continue;
        ++number;
        for (const Node &inner : track.children) {
            const auto start = frameCount(childText(inner, u"start"));
            const auto end = frameCount(childText(inner, u"end"));
            if (inner.name == u"clipitem" && isSwitchedOn(inner) && start && end && *start < *end)
                stretches.push_back({*start, *end, number});
        }
    }
    const bool stacked = track_stretches::playAtOnceOnTwoTracks(std::move(stretches));
    whole.multicams.insert(&nest, stacked);
    return stacked;
}

// What a clip item, `in` frames into what it plays (at its own rate), plays of a medium as `kind`: its
// file; a multiclip's active angle's; or what a nested sequence composites there, the clip of its
// topmost track that has one (a multicam nest's shown angle over the others) or, of its sound, the
// clip of the track the item sounds. Nothing where it names none.
std::optional<XMEMLPlayed> xmemlPlayed(const Node &item, QStringView kind, qint64 in,
                                       const XMEMLWrittenWhole &whole, int depth = 0)
{
    constexpr int deepestNest = 8;
    if (const Node *file = writtenWhole(singleChild(item, u"file").value_or(nullptr), whole.files))
        return XMEMLPlayed{file, &item, in, {}, false, isTrue(item, u"stillframe")};
    if (const Node *multiclip = singleChild(item, u"multiclip").value_or(nullptr)) {
        // One named by its id alone plays the angles described where it is written whole, whose
        // clips stand at the in point of the item holding it.
        qint64 shift = 0;
        if (!hasChildNamed(*multiclip, u"angle")) {
            const auto described =
                whole.multiclips.constFind(multiclip->attribute(u"id").value_or(QString()));
            if (described == whole.multiclips.constEnd())
                return std::nullopt;
            multiclip = described->first;
            shift = in - inOf(described->second);
        }
        // Without a mark of its own the sound follows the picture; without either, the first angle.
        const Node *shown = nullptr;
        const Node *heard = nullptr;
        const Node *first = nullptr;
        for (const Node &angle : multiclip->children) {
            if (angle.name != u"angle" || !singleChild(angle, u"clip").value_or(nullptr))
                continue;
            first = first ? first : &angle;
            shown = shown || !isTrue(angle, u"activevideoangle") ? shown : &angle;
            heard = heard || !isTrue(angle, u"activeaudioangle") ? heard : &angle;
        }
        const Node *angle = kind == u"audio" && heard ? heard : shown ? shown : first;
        if (!angle)
            return std::nullopt;
        const Node &clip = **singleChild(*angle, u"clip");
        const Node *used = singleChild(clip, u"file").value_or(nullptr) ? &clip : nullptr;
        const Node *media = singleChild(clip, u"media").value_or(nullptr);
        const Node *tracks = media ? singleChild(*media, kind).value_or(nullptr) : nullptr;
        // Of a sound, the clip item on the track the item sounds (a recorder written as a mono file
        // a channel lays each file on a track of its own); where there are fewer, that channel's.
        const std::optional<qint64> channel = xmemlSourceTrack(item);
        const Node *onTrack = nullptr;
        qint64 place = 0;
        for (const Node &track : childrenOf(used ? nullptr : tracks)) {
            if (track.name != u"track")
                continue;
            ++place;
            for (const Node &each : track.children) {
                if (each.name != u"clipitem" || !singleChild(each, u"file").value_or(nullptr))
                    continue;
                if (!onTrack && channel && place == *channel)
                    onTrack = &each;
                if (!used ||
                    (channel && xmemlSourceTrack(each) == channel && xmemlSourceTrack(*used) != channel))
                    used = &each;
            }
        }
        used = onTrack ? onTrack : used;
        if (!used)
            return std::nullopt;
        const qint64 angleIn = frameCount(childText(*used, u"in")).value_or(inOf(&clip));
        auto played = xmemlPlayed(*used, kind, angleIn + framesAt(shift, &item, used), whole, depth + 1);
        if (played)
            played->angle = childText(*angle, u"name").trimmed();
        return played;
    }
    const Node *nest = writtenWhole(singleChild(item, u"sequence").value_or(nullptr), whole.sequences);
    const Node *nestMedia =
        nest && depth < deepestNest ? singleChild(*nest, u"media").value_or(nullptr) : nullptr;
    if (!nestMedia)
        return std::nullopt;
    // A clip item of a track that has one at the frame, and how many tracks have one there.
    const auto clipAt = [&](const Node &track, qint64 frame) -> const Node * {
        auto placed = whole.tracks.constFind(&track);
        if (placed == whole.tracks.constEnd()) {
            std::vector<XMEMLWrittenWhole::Placed> items;
            for (const Node &inner : track.children) {
                const auto start = frameCount(childText(inner, u"start"));
                const auto end = frameCount(childText(inner, u"end"));
                if (inner.name == u"clipitem" && start && end && *start < *end)
                    items.push_back({*start, *end, &inner});
            }
            std::ranges::stable_sort(items, {}, &XMEMLWrittenWhole::Placed::start);
            placed = whole.tracks.insert(&track, std::move(items));
        }
        // The last that starts at or before the frame, where it has not ended.
        const auto after = std::ranges::upper_bound(*placed, frame, {}, &XMEMLWrittenWhole::Placed::start);
        return after != placed->begin() && frame < std::prev(after)->end ? std::prev(after)->item : nullptr;
    };
    const qint64 frame = framesAt(in, &item, nest);
    const Node *pictures = singleChild(*nestMedia, u"video").value_or(nullptr);
    const Node *shown = nullptr;
    for (const Node &track : childrenOf(pictures)) {
        const Node *inner = track.name == u"track" && isSwitchedOn(track) ? clipAt(track, frame) : nullptr;
        if (inner && isSwitchedOn(*inner))
            shown = inner;
    }
    const Node *played = shown;
    bool switchedOff = false;
    if (kind == u"audio") {
        played = nullptr;
        const Node *sounds = singleChild(*nestMedia, u"audio").value_or(nullptr);
        const qint64 wanted = xmemlSourceTrack(item).value_or(1);
        qint64 number = 0;
        for (const Node &track : childrenOf(sounds)) {
            if (track.name != u"track" || ++number != wanted)
                continue;
            played = clipAt(track, frame);
            switchedOff = !isSwitchedOn(track) || (played && !isSwitchedOn(*played));
        }
    }
    if (!played)
        return std::nullopt;
    const auto start = frameCount(childText(*played, u"start"));
    auto inner =
        xmemlPlayed(*played, kind, inOf(played) + framesAt(frame - start.value_or(frame), nest, played),
                    whole, depth + 1);
    if (!inner)
        return std::nullopt;
    inner->switchedOff = inner->switchedOff || switchedOff;
    // The tracks of pictures of a multicam's nest are its angles, the topmost that has one shown.
    if (inner->angle.isEmpty() && isMulticamNest(*nest, pictures, whole))
        inner->angle = displayName(childText(*played, u"name"));
    return inner;
}

// Whether a clip item's in and out count its file's frames while its rate names another: a camera
// the editor conformed to the sequence's rate, one of its frames a frame (film at 24 in a sequence of
// 25). Only the item's ticks say so, the file's time of in and out at 254016000000 to a second, which
// lie nearer the file's frames than the item's.
bool countsConformedFrames(const Node &item, double itemFPS, double fileFPS)
{
    constexpr double ticksPerSecond = 254'016'000'000.0;
    constexpr double closestConformed = 1.05; // as near as the editor conforms a rate to another
    if (!(itemFPS > 0) || !(fileFPS > 0) || std::abs(itemFPS - fileFPS) < 1e-6 ||
        std::max(itemFPS / fileFPS, fileFPS / itemFPS) > closestConformed)
        return false;
    const auto in = frameCount(childText(item, u"in"));
    const auto out = frameCount(childText(item, u"out"));
    const auto ticksIn = decimalInteger(childText(item, u"pproTicksIn"));
    const auto ticksOut = decimalInteger(childText(item, u"pproTicksOut"));
    if (!in || !out || !ticksIn || !ticksOut || *in < 0 || *out <= *in || *ticksIn < 0)
        return false;
    const auto off = [&](double fps) {
        return std::abs(double(*ticksIn) - double(*in) / fps * ticksPerSecond) +
               std::abs(double(*ticksOut) - double(*out) / fps * ticksPerSecond);
    };
    return off(fileFPS) * 2 < off(itemFPS);
}

// The timecode of the medium a placed clip item plays at its in point, where the file has one: its
// first timecode and the in point's time into it, at the timecode's rate; and the multicam angle it
// shows or sounds, and the medium's name.
void setXMEMLSourceTimecode(TimelinePreviewClip &clip, const Node &item, const XMEMLWrittenWhole &whole,
                            double sequenceFPS, bool sequenceDropFrame)
{
    const std::optional<XMEMLPlayed> played =
        xmemlPlayed(item, clip.trackType, std::max<qint64>(0, clip.inFrames), whole);
    if (!played)
        return;
    if (!played->angle.isEmpty())
        clip.angle = played->angle;
    if (played->switchedOff)
        clip.enabled = false;
    if (const QString name = childText(*played->file, u"name"); !name.isEmpty())
        clip.sourceName = displayName(name);
    const Node *timecode = singleChild(*played->file, u"timecode").value_or(nullptr);
    const auto first = timecode ? frameCount(childText(*timecode, u"frame")) : Result<qint64>();
    if (!timecode || !first || played->still)
        return;
    const std::optional<double> ownFPS =
        xmemlFramesPerSecond(singleChild(*played->item, u"rate").value_or(nullptr));
    const std::optional<double> timecodeFPS =
        xmemlFramesPerSecond(singleChild(*timecode, u"rate").value_or(nullptr));
    const std::optional<double> fileFPS =
        xmemlFramesPerSecond(singleChild(*played->file, u"rate").value_or(nullptr));
    const double fps = medium_timecode::countedFrame(timecodeFPS, fileFPS.or_else([&] { return ownFPS; }),
                                                     std::optional<double>(), sequenceFPS);
    // A conformed camera's item counts the camera's frames.
    const double counted = ownFPS.value_or(sequenceFPS);
    const auto into = secondsToFrames(
        static_cast<double>(played->in) /
            (fileFPS && countsConformedFrames(*played->item, counted, *fileFPS) ? *fileFPS : counted),
        fps);
    if (!into)
        return;
    const QString format = childText(*timecode, u"displayformat").trimmed().toUpper();
    clip.sourceTimecodeFrame = *first + *into;
    clip.sourceTimecodeFPS = fps;
    clip.sourceTimecodeDropFrame = medium_timecode::countsOwnDropFrame(
        fps, format == u"DF" || format == u"NDF" ? std::optional(format == u"DF") : std::nullopt,
        std::nullopt, sequenceDropFrame);
}

// The channel of its file an audio clip item plays, when it names one.
std::optional<qint64> xmemlSourceTrack(const Node &item)
{
    const auto sourceTrack = singleChild(item, u"sourcetrack");
    if (!sourceTrack || !*sourceTrack)
        return std::nullopt;
    const auto index = singleChild(**sourceTrack, u"trackindex");
    if (!index || !*index)
        return std::nullopt;
    const auto value = frameCount((*index)->text);
    if (!value || *value < 1 || *value > maximumLane)
        return std::nullopt;
    return *value;
}

// The sequence's first timecode; one that cannot be read leaves the record without it.
void readXMEMLStart(const Node &seq, TimelinePreviewResponse &response)
{
    if (const auto timecode = singleChild(seq, u"timecode"); timecode && *timecode) {
        const auto frame = singleChild(**timecode, u"frame");
        if (frame && *frame) {
            if (const auto count = frameCount((*frame)->text)) {
                response.sequenceTimecodeFrame = *count;
                const auto format = singleChild(**timecode, u"displayformat");
                response.sequenceTimecodeDropFrame =
                    format && *format && (*format)->text.trimmed().toUpper() == u"DF";
            }
        }
    }
}

// The XMEML sequence's rate: its time base and whether it is NTSC.
Result<std::pair<qint64, bool>> xmemlRate(const Node &seq)
{
    const auto rate = singleChild(seq, u"rate");
    if (!rate)
        return std::unexpected(rate.error());
    if (!*rate)
        return std::unexpected(Failure::malformed);
    const auto timebaseNode = singleChild(**rate, u"timebase");
    if (!timebaseNode)
        return std::unexpected(timebaseNode.error());
    if (!*timebaseNode)
        return std::unexpected(Failure::malformed);
    const auto timebase = frameCount((*timebaseNode)->text);
    if (!timebase || *timebase < 1 || *timebase > maximumTimebase)
        return std::unexpected(Failure::invalidTime);

    const auto ntscNode = singleChild(**rate, u"ntsc");
    if (!ntscNode)
        return std::unexpected(ntscNode.error());
    const QString ntscText = *ntscNode ? (*ntscNode)->text.toUpper() : QStringLiteral("FALSE");
    if (ntscText != u"TRUE" && ntscText != u"FALSE")
        return std::unexpected(Failure::invalidTime);
    return std::pair{*timebase, ntscText == u"TRUE"};
}

Result<TimelinePreviewResponse> readXMEML(const Node &root, const std::stop_token &stop)
{
    const auto sequence = theSequence(root, Dialect::xmeml);
    if (!sequence)
        return std::unexpected(sequence.error());
    const Node &seq = **sequence;

    const auto rate = xmemlRate(seq);
    if (!rate)
        return std::unexpected(rate.error());
    const auto [timebase, ntsc] = *rate;

    const auto durationNode = singleChild(seq, u"duration");
    if (!durationNode)
        return std::unexpected(durationNode.error());
    qint64 declaredDuration = 0;
    if (*durationNode) {
        const auto declared = frameCount((*durationNode)->text);
        if (!declared)
            return std::unexpected(declared.error());
        declaredDuration = *declared;
    }

    QList<TimelinePreviewClip> clips;
    XMEMLWrittenWhole whole;
    collectXMEMLWrittenWhole(seq, whole);
    TimelinePreviewResponse start;
    readXMEMLStart(seq, start);
    const bool sequenceDropFrame = start.sequenceTimecodeDropFrame.value_or(false);
    const double sequenceFPS = static_cast<double>(timebase) * (ntsc ? ntscFactor : 1.0);
    const auto media = singleChild(seq, u"media");
    if (!media)
        return std::unexpected(media.error());
    for (const QString &kind : {QStringLiteral("video"), QStringLiteral("audio")}) {
        if (!*media)
            break;
        const auto kindNode = singleChild(**media, kind);
        if (!kindNode)
            return std::unexpected(kindNode.error());
        if (!*kindNode)
            continue;
        qint64 trackIndex = 0;
        for (const Node &track : (*kindNode)->children) {
            if (track.name != u"track")
                continue;
            ++trackIndex;
            const bool trackOn = isSwitchedOn(track);
            for (const Node &item : track.children) {
                if (item.name != u"clipitem")
                    continue;
                if (stop.stop_requested())
                    return std::unexpected(cancelled);
                if (clips.size() >= maximumClips)
                    return std::unexpected(Failure::limitExceeded);
                const auto startNode = singleChild(item, u"start");
                if (!startNode)
                    return std::unexpected(startNode.error());
                const auto endNode = singleChild(item, u"end");
                if (!endNode)
                    return std::unexpected(endNode.error());
                if (!*startNode || !*endNode)
                    return std::unexpected(Failure::malformed);
                qint64 startFrames = -1;
                qint64 endFrames = -1;
                if ((*startNode)->text != u"-1" && (*endNode)->text != u"-1") {
                    const auto start = frameCount((*startNode)->text);
                    const auto end = frameCount((*endNode)->text);
                    if (!start || !end || *start >= *end)
                        return std::unexpected(Failure::invalidTime);
                    startFrames = *start;
                    endFrames = *end;
                }
                const auto nameNode = singleChild(item, u"name");
                if (!nameNode)
                    return std::unexpected(nameNode.error());
                QString name = displayName(*nameNode ? (*nameNode)->text : QString());
                TimelinePreviewClip clip =
                    makeClip(clips.size(), std::move(name), kind, trackIndex, startFrames, endFrames);
                // Where the clip starts in its medium; an unreadable point reads as its start.
                if (startFrames >= 0) {
                    setXMEMLSourcePoints(clip, item);
                    setXMEMLSourceTimecode(clip, item, whole, sequenceFPS, sequenceDropFrame);
                }
                if (!trackOn || !isSwitchedOn(item))
                    clip.enabled = false;
                if (kind == u"audio")
                    clip.sourceTrackIndex = xmemlSourceTrack(item);
                clips.append(std::move(clip));
            }
        }
    }

    TimelinePreviewResponse response;
    response.dialect = QStringLiteral("xmeml");
    response.timebase = timebase;
    response.ntsc = ntsc;
    const double fps = sequenceFPS;
    response.fps = fps;
    qint64 durationFrames = declaredDuration;
    for (const TimelinePreviewClip &clip : clips)
        durationFrames = std::max(durationFrames, clip.endFrames);
    response.durationFrames = durationFrames;
    response.durationSeconds = static_cast<double>(durationFrames) / fps;
    if (response.durationSeconds > maximumSeconds)
        return std::unexpected(Failure::invalidTime);
    const auto sequenceName = singleChild(seq, u"name");
    if (!sequenceName)
        return std::unexpected(sequenceName.error());
    response.sequenceName = *sequenceName ? sequenceDisplayName((*sequenceName)->text) : fallbackName;
    response.clips = std::move(clips);
    readXMEMLStart(seq, response);
    return response;
}

bool isClipKind(QStringView name)
{
    return name == u"asset-clip" || name == u"ref-clip" || name == u"mc-clip" || name == u"sync-clip" ||
           name == u"clip" || name == u"audio" || name == u"video" || name == u"gap";
}

bool isRefusedInSpine(QStringView name)
{
    return name == u"transition" || name == u"spine" || name == u"title";
}

// The clip an audition plays: its first, the pick the editor made active. The alternatives are
// neither shown nor heard.
const Node *activePick(const Node &audition)
{
    for (const Node &child : audition.children) {
        if (isClipKind(child.name))
            return &child;
    }
    return nullptr;
}

// Whether the editor switched a role off: the role itself or one of its parent roles
// ("dialogue" switches "dialogue.guest" off), or the subrole the editor names a main role's
// sound by ("dialogue.dialogue-1" switches "dialogue" off).
bool isRoleOff(const QString &role, const QStringList &offRoles)
{
    for (const QString &off : offRoles) {
        if (role.compare(off, Qt::CaseInsensitive) == 0 ||
            (role.size() > off.size() && role.startsWith(off, Qt::CaseInsensitive) &&
             role[off.size()] == u'.'))
            return true;
        if (const qsizetype dot = off.indexOf(u'.');
            dot > 0 && !role.contains(u'.') && off.first(dot).compare(role, Qt::CaseInsensitive) == 0 &&
            off.sliced(dot + 1).compare(role + QStringLiteral("-1"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The roles of an item's sound that play and those the editor switched off, and the channels of
// its medium that play.
struct SoundRoles
{
    QStringList on;
    QStringList off;
    QList<qint64> channels;
    bool described = false; // the item names a role or a channel source

    void add(const QString &role, bool active)
    {
        described = true;
        QStringList &list = active ? on : off;
        if (!role.isEmpty() && !list.contains(role))
            list.append(role);
    }
    void merge(const SoundRoles &other)
    {
        for (const QString &role : other.on)
            add(role, true);
        for (const QString &role : other.off)
            add(role, false);
        described = described || other.described;
        for (const qint64 channel : other.channels) {
            if (!channels.contains(channel))
                channels.append(channel);
        }
    }
    bool allOff() const { return described && on.isEmpty() && !off.isEmpty(); }
};

// "1, 2" as channel numbers; nothing readable gives none.
QList<qint64> channelNumbers(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
        const auto number = decimalInteger(piece.trimmed());
        if (number && *number >= 1 && *number <= maximumLane)
            numbers.append(*number);
    }
    return numbers;
}

// The sound roles of one item: its channel sources, or the roles its compound's sources list, or
// its own role; every role in `offRoles` counts as switched off.
SoundRoles soundRolesOf(const Node &node, const QStringList &offRoles)
{
    SoundRoles roles;
    bool sourced = false;
    const auto channelSources = std::ranges::count_if(
        node.children, [](const Node &child) { return child.name == u"audio-channel-source"; });
    for (const Node &child : node.children) {
        const bool channelSource = child.name == u"audio-channel-source";
        if (!channelSource && child.name != u"audio-role-source")
            continue;
        sourced = true;
        const QString role = child.attribute(u"role").value_or(QString()).trimmed();
        const bool active = child.attribute(u"active") != u"0" && !isRoleOff(role, offRoles);
        // Channels split into several roles are named by their channels: "1: dialogue.interviewer",
        // "1+2: dialogue".
        const QString channels =
            child.attribute(u"srcCh").value_or(QString()).remove(u' ').replace(u',', u'+');
        roles.add(channelSource && channelSources > 1 && !role.isEmpty() && !channels.isEmpty()
                      ? channels + QStringLiteral(": ") + role
                      : role,
                  active);
        if (channelSource && active) {
            for (const qint64 channel : channelNumbers(child.attribute(u"srcCh").value_or(QString()))) {
                if (!roles.channels.contains(channel))
                    roles.channels.append(channel);
            }
        }
    }
    if (sourced)
        return roles;
    const std::optional<QString> own = node.attribute(node.name == u"audio" ? u"role" : u"audioRole");
    const bool ownActive =
        node.attribute(u"enabled") != u"0" && !(own && isRoleOff(own->trimmed(), offRoles));
    if (own && !own->trimmed().isEmpty())
        roles.add(own->trimmed(), ownActive);
    if (node.name == u"audio" && ownActive)
        roles.channels = channelNumbers(node.attribute(u"srcCh").value_or(QString()));
    // The older clip element sounds the audio elements of its own storyline.
    if (node.name == u"clip") {
        for (const Node &child : node.children) {
            if (child.name == u"audio" && !child.attribute(u"lane"))
                roles.merge(soundRolesOf(child, offRoles));
        }
    }
    return roles;
}

// The roles a clip's sources list as switched off.
QStringList listedOffRoles(const Node &holder)
{
    QStringList off;
    for (const Node &role : holder.children) {
        if (role.name == u"audio-role-source" && role.attribute(u"active") == u"0")
            off.append(role.attribute(u"role").value_or(QString()).trimmed());
    }
    off.removeAll(QString());
    return off;
}

// The roles a sync clip's sources switch off.
QStringList syncClipOffRoles(const Node &syncClip)
{
    QStringList off;
    for (const Node &source : syncClip.children) {
        if (source.name == u"sync-source")
            off += listedOffRoles(source);
    }
    return off;
}

// Where an item starts in its own time; 0 when it does not say.
Result<double> startOf(const Node &node)
{
    const std::optional<QString> start = node.attribute(u"start");
    return start ? timeSeconds(*start) : Result<double>(0.0);
}

// The time of an item's contents at a time of its own: through its time map, straight between
// its points and at the nearest stretch's speed beyond them; without one, the same time.
double contentsTime(const Node &node, double own)
{
    std::vector<std::pair<double, double>> points;
    for (const Node &map : node.children) {
        if (map.name != u"timeMap")
            continue;
        for (const Node &point : map.children) {
            const std::optional<QString> time = point.attribute(u"time");
            const std::optional<QString> value = point.attribute(u"value");
            if (point.name != u"timept" || !time || !value)
                continue;
            const auto at = timeSeconds(*time);
            const auto contents = timeSeconds(*value);
            if (at && contents)
                points.emplace_back(*at, *contents);
        }
    }
    if (points.empty())
        return own;
    std::ranges::stable_sort(points, {}, &std::pair<double, double>::first);
    // The stretch that holds the time: the last that starts at or before it, or the first.
    std::size_t k = 0;
    while (k + 1 < points.size() && points[k + 1].first <= own)
        ++k;
    const auto speedFrom = [&](std::size_t from) -> std::optional<double> {
        for (std::size_t next = from + 1; next < points.size(); ++next)
            if (points[next].first > points[from].first)
                return (points[next].second - points[from].second) /
                       (points[next].first - points[from].first);
        return std::optional<double>();
    };
    std::optional<double> speed = speedFrom(k);
    for (std::size_t back = k; !speed && back > 0; --back)
        speed = speedFrom(back - 1);
    return points[k].second + (own - points[k].first) * speed.value_or(1.0);
}

// The roles an item of a storyline sounds: a sync clip those of its own storyline, less what its
// sources switch off.
SoundRoles storylineRoles(const Node &node, QStringList offRoles)
{
    if (node.name != u"sync-clip")
        return soundRolesOf(node, offRoles);
    offRoles += syncClipOffRoles(node);
    SoundRoles roles;
    for (const Node &child : node.children) {
        if (isClipKind(child.name) && !child.attribute(u"lane"))
            roles.merge(soundRolesOf(child, offRoles));
    }
    return roles;
}

// A multicam clip's angles: the one whose picture it shows and the one whose sound it plays, by
// its sources; none where it names none.
struct MulticamAngles
{
    const Node *picture = nullptr;
    const Node *sound = nullptr;
    const Node *soundSource = nullptr; // the clip's source of its sound angle, which may list its roles
};

MulticamAngles multicamAngles(const Node &mcClip, const Node *media)
{
    MulticamAngles angles;
    if (!media)
        return angles;
    const auto multicam =
        std::ranges::find_if(media->children, [](const Node &child) { return child.name == u"multicam"; });
    if (multicam == media->children.end())
        return angles;
    for (const Node &source : mcClip.children) {
        if (source.name != u"mc-source")
            continue;
        const std::optional<QString> id = source.attribute(u"angleID");
        const auto angle = std::ranges::find_if(multicam->children, [&](const Node &child) {
            return child.name == u"mc-angle" && id && child.attribute(u"angleID") == id;
        });
        if (angle == multicam->children.end())
            continue;
        const QString enabled = source.attribute(u"srcEnable").value_or(QStringLiteral("all"));
        if (!angles.picture && (enabled == u"all" || enabled == u"video"))
            angles.picture = &*angle;
        if (!angles.sound && (enabled == u"all" || enabled == u"audio")) {
            angles.sound = &*angle;
            angles.soundSource = &source;
        }
    }
    return angles;
}

// The clip of an angle's storyline that plays at a time of its multicam, and where on the angle it
// starts. An audition there plays its pick, which the editor writes without an offset of its own:
// it starts where the audition does, as long as the pick lasts.
struct AngleClip
{
    const Node *clip = nullptr;
    double offset = 0;
};

AngleClip angleClipAt(const Node *angle, double at)
{
    if (!angle)
        return {};
    for (const Node &item : angle->children) {
        const bool audition = item.name == u"audition";
        if ((!isClipKind(item.name) && !audition) || item.name == u"gap" || item.attribute(u"lane"))
            continue;
        const Node *clip = audition ? activePick(item) : &item;
        if (!clip)
            continue;
        const auto offset = timeSeconds(item.attribute(u"offset").value_or(QStringLiteral("0s")));
        const auto duration = timeSeconds(clip->attribute(u"duration").value_or(QStringLiteral("0s")));
        if (offset && duration && *offset <= at && at < *offset + *duration)
            return {clip, *offset};
    }
    return {};
}

class FCPXMLReading
{
public:
    // `apartSound`: a multicam clip's sound angle and a compound's sound are drawn beneath them.
    FCPXMLReading(const std::stop_token &stop, bool apartSound) : m_stop(stop), m_apartSound(apartSound) {}

    Result<TimelinePreviewResponse> read(const Node &root);

private:
    Result<void> indexResources(const Node &root);
    Result<void> readItem(const Node &node, qint64 lane, double offset);
    Result<void> readConnected(const Node &node, double offset);
    Result<void> readStorylineConnected(const Node &syncClip, double offset, std::pair<double, double> heard);
    Result<std::optional<std::pair<double, double>>> splitSound(const Node &node, double offset,
                                                                double duration) const;
    void describeSound(const Node &node, TimelinePreviewClip &clip, const Node *soundSource = nullptr,
                       const Node *listedRoles = nullptr) const;
    const Node *compoundSpine(const Node &refClip) const;
    std::pair<const Node *, double> compoundClipAt(const Node &refClip, double at, bool picture) const;
    SoundRoles compoundRoles(const Node &spine, const QStringList &offRoles) const;
    Result<void> readCompoundSound(const Node &refClip, double offset, double duration);
    struct MediumStretch
    {
        const Node *medium = nullptr;
        double from = 0; // in the medium's own time
        double to = 0;
        const Node *namer =
            nullptr; // the element that names the medium, which may say how its timecode counts
    };
    MediumStretch mediumStretch(const Node &node, const Node *asset, double into, double length) const;
    // What a drawn clip plays of its medium, kept beside it until the whole sequence is read: its
    // medium's own timecode is counted then, a sound jam-synced to a camera at the camera's rate.
    struct PlayedMedium
    {
        const Node *medium = nullptr; // an asset, or a multicam's or a compound's media
        double time = 0;              // the medium's own time at the clip's start
        double at = 0;                // where the clip starts and ends on the sequence, in seconds
        double end = 0;
        double speed = 1;
        std::optional<bool> dropFrame; // as the element naming the medium says
    };
    // How a medium's own timecode counts as its file tells, before any camera it is synced to.
    struct MediumClock
    {
        bool timecoded = false; // it has a timecode: not a still, and its start is given
        std::optional<double> ownRate;
        std::optional<double> pictureRate;
    };
    MediumClock mediumClock(const Node *medium) const;
    PlayedMedium setSourcePoints(TimelinePreviewClip &clip, const Node &node, const Node *asset, double into,
                                 double at, const Node *angle = nullptr) const;
    void appendClip(TimelinePreviewClip clip, const PlayedMedium &played);
    void countTimecodes();
    void numberLanesInOrder();

    std::stop_token m_stop;
    bool m_apartSound = true;
    QHash<QString, const Node *> m_formats;
    QHash<QString, const Node *> m_assets;
    double m_rate = 0;
    double m_latestEnd = 0;
    QList<TimelinePreviewClip> m_clips;
    std::vector<PlayedMedium> m_played; // beside m_clips
    bool m_sequenceDropFrame = false;
    QStringList m_offRoles; // the roles the sync clip being read switches off
    // Where what is read can be seen, in seconds of the sequence: a sync clip shows what is
    // connected inside it only while it plays.
    std::optional<std::pair<double, double>> m_window;
    int m_compoundDepth = 0;   // compounds whose sound is being read inside one another
    qint64 m_compoundWork = 0; // items read inside compounds, however often each is used
    // The roles of each compound's storyline, read once however often it is used.
    mutable QHash<std::pair<const Node *, QString>, SoundRoles> m_compoundRoles;
    // The items of each compound's storyline by where they stand in its time, likewise.
    mutable QHash<const Node *, std::vector<std::pair<double, const Node *>>> m_compoundItems;
    bool m_soundOnly = false; // inside a compound: only its sound is drawn, beneath it
};

// The rate of a sequence's format, from its frame duration.
Result<double> fcpxmlRate(const Node *format)
{
    const std::optional<QString> frameDurationText =
        format ? format->attribute(u"frameDuration") : std::nullopt;
    if (!frameDurationText)
        return std::unexpected(Failure::invalidTime);
    const auto frameDuration = timeSeconds(*frameDurationText);
    if (!frameDuration)
        return std::unexpected(frameDuration.error());
    const double rate = 1.0 / *frameDuration;
    if (!std::isfinite(rate) || rate < 1 || rate > maximumRate)
        return std::unexpected(Failure::invalidTime);
    return rate;
}

// The sequence's first timecode; one that cannot be read leaves the record without it.
void readFCPXMLStart(const Node &seq, double rate, TimelinePreviewResponse &response)
{
    if (const std::optional<QString> tcStart = seq.attribute(u"tcStart")) {
        const auto seconds = timeSeconds(*tcStart);
        const auto frames = seconds ? secondsToFrames(*seconds, rate) : Result<qint64>();
        if (seconds && frames) {
            response.sequenceTimecodeFrame = *frames;
            response.sequenceTimecodeDropFrame = seq.attribute(u"tcFormat") == u"DF";
        }
    }
}

Result<void> FCPXMLReading::indexResources(const Node &root)
{
    const auto resources = singleChild(root, u"resources");
    if (!resources)
        return std::unexpected(resources.error());
    if (!*resources)
        return {};
    for (const Node &child : (*resources)->children) {
        const std::optional<QString> id = child.attribute(u"id");
        if (!id)
            continue;
        QHash<QString, const Node *> *index = nullptr;
        if (child.name == u"format")
            index = &m_formats;
        else if (child.name == u"asset" || child.name == u"media")
            index = &m_assets;
        if (!index)
            continue;
        if (index->contains(*id))
            return std::unexpected(Failure::ambiguous);
        index->insert(*id, &child);
    }
    return {};
}

Result<TimelinePreviewResponse> FCPXMLReading::read(const Node &root)
{
    const auto sequence = theSequence(root, Dialect::fcpxml);
    if (!sequence)
        return std::unexpected(sequence.error());
    const Node &seq = **sequence;
    if (const auto indexed = indexResources(root); !indexed)
        return std::unexpected(indexed.error());

    const std::optional<QString> formatID = seq.attribute(u"format");
    const auto rate = fcpxmlRate(formatID ? m_formats.value(*formatID) : nullptr);
    if (!rate)
        return std::unexpected(rate.error());
    m_rate = *rate;
    const qint64 timebase = static_cast<qint64>(std::round(m_rate));

    const auto spine = singleChild(seq, u"spine");
    if (!spine)
        return std::unexpected(spine.error());
    if (!*spine)
        return std::unexpected(Failure::malformed);

    // The spine's items follow one another, but one may stand later than the end of the last (a
    // spine that opens after the sequence does): its offset from the sequence's first timecode.
    const double sequenceStart =
        seq.attribute(u"tcStart")
            .transform([](const QString &text) { return timeSeconds(text).value_or(0); })
            .value_or(0);
    double position = 0;
    for (const Node &child : (*spine)->children) {
        const bool audition = child.name == u"audition";
        if (!isClipKind(child.name) && !audition) {
            if (isRefusedInSpine(child.name) || child.attribute(u"duration"))
                return std::unexpected(Failure::ambiguous);
            continue;
        }
        if (const std::optional<QString> offset = child.attribute(u"offset"))
            if (const auto seconds = timeSeconds(*offset); seconds && *seconds - sequenceStart > position)
                position = *seconds - sequenceStart;
        if (const std::optional<QString> lane = child.attribute(u"lane"); lane && *lane != u"0")
            return std::unexpected(Failure::ambiguous);
        const Node *item = audition ? activePick(child) : &child;
        if (!item)
            return std::unexpected(Failure::ambiguous);
        if (const auto read = readItem(*item, 0, position); !read)
            return std::unexpected(read.error());
        // The item's reading has already checked its duration.
        position += *timeSeconds(*item->attribute(u"duration"));
    }

    double declared = 0;
    if (const std::optional<QString> text = seq.attribute(u"duration")) {
        const auto seconds = timeSeconds(*text);
        if (!seconds)
            return std::unexpected(seconds.error());
        if (*seconds < 0)
            return std::unexpected(Failure::invalidTime);
        declared = *seconds;
    }
    const auto durationFrames = secondsToFrames(std::max({declared, m_latestEnd, position}), m_rate);
    if (!durationFrames)
        return std::unexpected(durationFrames.error());

    TimelinePreviewResponse response;
    response.dialect = QStringLiteral("fcpxml");
    response.sequenceName = seq.parentName ? sequenceDisplayName(*seq.parentName) : fallbackName;
    response.timebase = timebase;
    response.ntsc = std::abs(m_rate - static_cast<double>(timebase) * 1000.0 / 1001.0) < 1e-6;
    response.fps = m_rate;
    response.durationFrames = *durationFrames;
    response.durationSeconds = static_cast<double>(*durationFrames) / m_rate;
    m_sequenceDropFrame = seq.attribute(u"tcFormat") == u"DF";
    countTimecodes();
    numberLanesInOrder();
    response.clips = std::move(m_clips);
    readFCPXMLStart(seq, m_rate, response);
    return response;
}

Result<void> FCPXMLReading::readItem(const Node &node, qint64 lane, double offset)
{
    if (m_stop.stop_requested())
        return std::unexpected(cancelled);
    m_compoundWork += m_compoundDepth > 0 ? 1 : 0;
    const std::optional<QString> durationText = node.attribute(u"duration");
    if (!durationText)
        return std::unexpected(Failure::invalidTime);
    const auto duration = timeSeconds(*durationText);
    if (!duration)
        return std::unexpected(duration.error());
    // A retimed clip keeps its place: a time map changes what it plays, not where.
    for (const Node &child : node.children) {
        if (child.name == u"transition")
            return std::unexpected(Failure::ambiguous);
    }
    const double end = offset + *duration;
    if (!std::isfinite(offset) || !(*duration > 0) || !std::isfinite(end))
        return std::unexpected(Failure::invalidTime);
    // Inside a sync clip an item is seen only while the sync clip plays: a recorder synced under
    // its camera may start before the sequence does.
    double shownFrom = offset;
    double shownTo = end;
    if (m_window) {
        shownFrom = std::max(offset, m_window->first);
        shownTo = std::min(end, m_window->second);
        if (!(shownTo > shownFrom))
            return {};
    }
    if (!(shownFrom >= 0) || shownTo > maximumSeconds)
        return std::unexpected(Failure::invalidTime);
    m_latestEnd = std::max(m_latestEnd, shownTo);
    const auto split = splitSound(node, offset, *duration);
    if (!split)
        return std::unexpected(split.error());

    if (node.name != u"gap") {
        if (m_clips.size() >= maximumClips)
            return std::unexpected(Failure::limitExceeded);
        const std::optional<QString> ref = node.attribute(u"ref");
        const Node *asset = ref ? m_assets.value(*ref) : nullptr;

        QString trackType = QStringLiteral("video");
        qint64 index = lane + 1;
        if (node.name == u"audio") {
            trackType = QStringLiteral("audio");
            index = lane == 0 ? 1 : std::abs(lane);
        } else if (lane < 0) {
            trackType = QStringLiteral("audio");
            index = -lane;
        } else if (asset && asset->name == u"asset" &&
                   asset->attribute(u"hasVideo").value_or(QStringLiteral("0")) == u"0") {
            // An asset without picture: exports leave the attribute out, "0" being its default.
            trackType = QStringLiteral("audio");
            index = lane == 0 ? 1 : lane;
        }

        const auto startFrames = secondsToFrames(shownFrom, m_rate);
        if (!startFrames)
            return std::unexpected(startFrames.error());
        const auto endFrames = secondsToFrames(shownTo, m_rate);
        if (!endFrames)
            return std::unexpected(endFrames.error());
        if (*startFrames >= *endFrames && !m_window)
            return std::unexpected(Failure::invalidTime);

        std::optional<QString> name = node.attribute(u"name");
        if (!name && asset)
            name = asset->attribute(u"name");
        // The sound of a split edit, drawn over its own range where it plays at all: a clip's
        // with its picture; a sync clip's is what is synced under its camera, drawn on its own.
        const bool ownSound =
            node.name == u"asset-clip" ||
            (node.name == u"clip" && std::ranges::any_of(node.children, [](const Node &child) {
                 return child.name == u"video" && !child.attribute(u"lane");
             }));
        std::optional<TimelinePreviewClip> sound;
        PlayedMedium soundPlays;
        // A multicam clip shows one angle and may sound another, drawn apart beneath it as a sync
        // clip's recorder is.
        const MulticamAngles angles =
            node.name == u"mc-clip" ? multicamAngles(node, asset) : MulticamAngles{};
        const Node *heard =
            angles.sound
                ? angleClipAt(angles.sound, mediumStretch(node, asset, shownFrom - offset, 0).from).clip
                : nullptr;
        const bool apartAngle =
            m_apartSound && angles.sound && angles.sound != angles.picture && trackType == u"video";
        if (apartAngle && node.attribute(u"enabled") != u"0" && *startFrames < *endFrames) {
            TimelinePreviewClip clip =
                makeClip(0, displayName(name.value_or(node.name)), QStringLiteral("audio"),
                         std::max<qint64>(1, std::abs(lane)), *startFrames, *endFrames);
            soundPlays = setSourcePoints(clip, node, asset, shownFrom - offset, shownFrom, angles.sound);
            clip.angle = angles.sound->attribute(u"name");
            if (heard)
                describeSound(node, clip, heard, angles.soundSource);
            sound = std::move(clip);
        } else if (*split && ownSound && trackType == u"video" && node.attribute(u"enabled") != u"0" &&
                   !m_soundOnly) {
            const auto [heardFrom, heardTo] = **split;
            const double from = m_window ? std::max(heardFrom, m_window->first) : heardFrom;
            const double to = m_window ? std::min(heardTo, m_window->second) : heardTo;
            const auto fromFrames = secondsToFrames(from, m_rate);
            const auto toFrames = secondsToFrames(to, m_rate);
            if (!fromFrames || !toFrames || to > maximumSeconds)
                return std::unexpected(Failure::invalidTime);
            if (*fromFrames < *toFrames) {
                TimelinePreviewClip clip =
                    makeClip(0, displayName(name.value_or(node.name)), QStringLiteral("audio"),
                             std::max<qint64>(1, std::abs(lane)), *fromFrames, *toFrames);
                soundPlays = setSourcePoints(clip, node, asset, from - offset, from);
                describeSound(node, clip);
                // All of it switched off, it is only said on its picture.
                if (clip.enabled.value_or(true)) {
                    sound = std::move(clip);
                    m_latestEnd = std::max(m_latestEnd, to);
                }
            }
        }
        // Less than a frame of it inside a sync clip is not drawn, nor a compound's picture inside it.
        const bool picture = trackType == u"video";
        if (*startFrames < *endFrames &&
            !(m_soundOnly && (trackType != u"audio" || node.attribute(u"srcEnable") == u"video"))) {
            TimelinePreviewClip clip =
                makeClip(m_clips.size(), displayName(name.value_or(node.name)), std::move(trackType),
                         std::max<qint64>(1, index), *startFrames, *endFrames);
            const PlayedMedium plays = setSourcePoints(clip, node, asset, shownFrom - offset, shownFrom,
                                                       angles.picture ? angles.picture : angles.sound);
            if (angles.picture)
                clip.angle = angles.picture->attribute(u"name");
            if (!sound)
                describeSound(node, clip, apartAngle ? nullptr : heard, angles.soundSource);
            appendClip(std::move(clip), plays);
        }
        if (sound) {
            if (m_clips.size() >= maximumClips)
                return std::unexpected(Failure::limitExceeded);
            appendClip(std::move(*sound), soundPlays);
        }
        if (m_apartSound && node.name == u"ref-clip" && picture && node.attribute(u"enabled") != u"0" &&
            node.attribute(u"srcEnable") != u"video") {
            if (const auto read = readCompoundSound(node, offset, *duration); !read)
                return read;
        }
    }

    // A sync clip's sources switch roles off for everything inside it.
    const QStringList outerOffRoles = m_offRoles;
    if (node.name == u"sync-clip")
        m_offRoles += syncClipOffRoles(node);
    auto connected = readConnected(node, offset);
    if (connected && node.name == u"sync-clip")
        connected = readStorylineConnected(node, offset, split->value_or(std::pair{offset, end}));
    m_offRoles = outerOffRoles;
    if (!connected)
        return connected;
    for (const Node &child : node.children) {
        if (child.name == u"spine")
            return std::unexpected(Failure::ambiguous);
    }
    return {};
}

// What the editor set for a clip's sound: its roles, the one channel it plays, and what is off.
// A sync clip sounds what its own storyline holds.
void FCPXMLReading::describeSound(const Node &node, TimelinePreviewClip &clip, const Node *soundSource,
                                  const Node *listedRoles) const
{
    const QStringList &offRoles = m_offRoles;
    SoundRoles roles;
    if (soundSource) {
        // The clip's sound played from another (a multicam clip's sound angle): the roles the clip
        // lists for it switch the other's own on or off; a role of the other's that it does not list
        // plays on. Where the other names no roles of its own, the listed ones stand for them.
        roles = soundRolesOf(*soundSource, offRoles);
        if (listedRoles && std::ranges::any_of(listedRoles->children, [](const Node &child) {
                return child.name == u"audio-role-source";
            })) {
            SoundRoles listed = soundRolesOf(*listedRoles, offRoles);
            SoundRoles own = soundRolesOf(*soundSource, offRoles + listed.off);
            if (!own.on.isEmpty()) {
                for (const QString &role : listed.on) {
                    if (!own.off.contains(role))
                        own.add(role, true);
                }
                roles = std::move(own);
            } else {
                listed.channels = roles.channels;
                roles = std::move(listed);
            }
        }
    } else if (node.name == u"sync-clip") {
        roles = storylineRoles(node, offRoles);
    } else {
        roles = soundRolesOf(node, offRoles);
        // A compound that lists no roles of its own sounds those of its primary storyline, unless
        // only its picture is used.
        if (const Node *spine =
                node.name == u"ref-clip" && !roles.described && node.attribute(u"srcEnable") != u"video"
                    ? compoundSpine(node)
                    : nullptr)
            roles = compoundRoles(*spine, offRoles);
    }
    const QStringList &shown = roles.on.isEmpty() ? roles.off : roles.on;
    if (!shown.isEmpty())
        clip.role = shown.join(QStringLiteral(", "));
    if (roles.channels.size() == 1 && clip.trackType == u"audio")
        clip.sourceTrackIndex = roles.channels.front();
    if (node.attribute(u"enabled") == u"0" || (clip.trackType == u"audio" && roles.allOff()))
        clip.enabled = false;
    else if (clip.trackType != u"audio" && roles.allOff())
        clip.soundEnabled = false;
}

// Where an item plays its medium over `length` seconds from `into` seconds after its start: the
// medium and the times of it there, through the item's time map. A sync clip plays the medium of
// its own storyline's clip, at that clip's points. Unreadable times read as the item's start.
FCPXMLReading::MediumStretch FCPXMLReading::mediumStretch(const Node &node, const Node *asset, double into,
                                                          double length) const
{
    const double own = startOf(node).value_or(0.0) + into;
    MediumStretch stretch{asset, contentsTime(node, own), contentsTime(node, own + length), &node};
    if (node.name == u"sync-clip") {
        const auto primary = std::ranges::find_if(node.children, [](const Node &child) {
            return isClipKind(child.name) && child.name != u"gap" && !child.attribute(u"lane");
        });
        const std::optional<QString> ref =
            primary != node.children.end() ? primary->attribute(u"ref") : std::nullopt;
        if (const Node *primaryAsset = ref ? m_assets.value(*ref) : nullptr) {
            const auto offset = primary->attribute(u"offset") ? timeSeconds(*primary->attribute(u"offset"))
                                                              : Result<double>(0.0);
            const double primaryStart = startOf(*primary).value_or(0.0) - offset.value_or(0.0);
            stretch = {primaryAsset, contentsTime(*primary, primaryStart + stretch.from),
                       contentsTime(*primary, primaryStart + stretch.to), &*primary};
        }
    }
    return stretch;
}

// The first time of a medium, which its clips' points count from: an asset's start, a multicam's
// or a compound's first timecode; 0 when it does not say or cannot be read.
double mediumFirstTime(const Node *medium)
{
    if (!medium)
        return 0;
    std::optional<QString> first = medium->attribute(u"start");
    for (const Node &child : medium->children) {
        if (medium->name == u"media" && (child.name == u"multicam" || child.name == u"sequence"))
            first = child.attribute(u"tcStart");
    }
    return first ? timeSeconds(*first).value_or(0.0) : 0.0;
}

// The element of a medium that carries its timecode (an asset that names its start, a multicam
// or compound that names its first timecode), or none.
const Node *timecodeHolder(const Node *medium)
{
    if (!medium)
        return nullptr;
    if (medium->name == u"asset")
        return medium->attribute(u"start") ? medium : nullptr;
    for (const Node &child : medium->children) {
        if ((child.name == u"multicam" || child.name == u"sequence") && child.attribute(u"tcStart"))
            return &child;
    }
    return nullptr;
}

// Where a clip plays its medium, `into` seconds after the item's start, for as long as it lasts: its
// in and out counted from the medium's first frame. A multicam clip plays the medium of the angle it
// shows or sounds (`angle`) where the angle's storyline has a clip there. What it plays is returned
// for its timecode, which is counted once the sequence is read; the clip starts `at` on the sequence.
FCPXMLReading::PlayedMedium FCPXMLReading::setSourcePoints(TimelinePreviewClip &clip, const Node &node,
                                                           const Node *asset, double into, double at,
                                                           const Node *angle) const
{
    const double length = static_cast<double>(clip.durationFrames) / m_rate;
    const MediumStretch stretch = mediumStretch(node, asset, into, length);
    const double first = mediumFirstTime(stretch.medium);
    clip.inFrames = secondsToFrames(std::max(0.0, stretch.from - first), m_rate).value_or(0);
    clip.outFrames =
        clip.inFrames +
        secondsToFrames(std::abs(stretch.to - stretch.from), m_rate).value_or(clip.durationFrames);
    // Played backwards, its time map's value is where the frame it shows ends: it starts from the
    // frame before and goes down.
    if (stretch.to < stretch.from) {
        const qint64 taken = clip.outFrames - clip.inFrames;
        clip.inFrames = std::max<qint64>(0, clip.inFrames - 1);
        clip.outFrames = clip.inFrames - taken;
    }
    // A multicam clip's and a compound clip's in and out count on their own clock; the medium they
    // play there is that of the angle's clip, or of what the compound shows (or sounds) there.
    MediumStretch shown = stretch;
    const bool picture = clip.trackType == u"video";
    const Node *through = &node;
    const Node *throughAngle = angle;
    constexpr int deepest = 8;
    for (int depth = 0; depth < deepest; ++depth) {
        const Node *inner = nullptr;
        double innerAt = 0;
        if (through->name == u"mc-clip") {
            const AngleClip played = angleClipAt(throughAngle, shown.from);
            inner = played.clip;
            innerAt = played.offset;
        } else if (through->name == u"ref-clip") {
            std::tie(inner, innerAt) = compoundClipAt(*through, shown.from, picture);
        }
        if (!inner)
            break;
        const std::optional<QString> ref = inner->attribute(u"ref");
        const Node *innerMedium = ref ? m_assets.value(*ref) : nullptr;
        const MediumStretch next =
            mediumStretch(*inner, innerMedium, shown.from - innerAt, shown.to - shown.from);
        if (!next.medium)
            break;
        shown = next;
        through = inner;
        const MulticamAngles angles =
            inner->name == u"mc-clip" ? multicamAngles(*inner, innerMedium) : MulticamAngles{};
        throughAngle = picture && angles.picture ? angles.picture : angles.sound;
    }
    PlayedMedium played{shown.medium, shown.from, at, at + length, 1, std::nullopt};
    // Backwards, its timecode is the frame it starts from, the one before its map's value.
    if (stretch.to < stretch.from)
        played.time -= 1 / m_rate;
    // Slowed, sped or played backwards by its time map: how far its medium goes for each second.
    if (length > 0) {
        const double speed = (stretch.to - stretch.from) / length;
        if (std::isfinite(speed) && std::abs(speed - 1) > 1e-6) {
            clip.speed = speed;
            played.speed = speed;
        }
    }
    if (shown.medium && shown.medium->name == u"asset")
        if (const std::optional<QString> name = shown.medium->attribute(u"name"))
            clip.sourceName = displayName(*name);
    if (const std::optional<QString> format =
            shown.namer ? shown.namer->attribute(u"tcFormat") : std::nullopt;
        format == u"DF" || format == u"NDF")
        played.dropFrame = format == u"DF";
    return played;
}

void FCPXMLReading::appendClip(TimelinePreviewClip clip, const PlayedMedium &played)
{
    clip.index = m_clips.size();
    m_clips.append(std::move(clip));
    m_played.push_back(played);
}

// How a medium's own timecode counts as the document tells: a picture's at its format's rate; a
// sound file's at its own format's where its start stands on a frame of it, else as whatever it
// plays in sync with; a multicam's or a compound's at its format's. A still has none.
FCPXMLReading::MediumClock FCPXMLReading::mediumClock(const Node *medium) const
{
    MediumClock clock;
    const Node *holder = timecodeHolder(medium);
    if (!holder)
        return clock;
    const std::optional<QString> formatID = holder->attribute(u"format");
    const Node *format = formatID ? m_formats.value(*formatID) : nullptr;
    const auto rate = fcpxmlRate(format);
    if (holder->name != u"asset") {
        clock.timecoded = true;
        clock.pictureRate = rate ? std::optional(*rate) : std::nullopt;
        return clock;
    }
    const bool picture = holder->attribute(u"hasVideo") == u"1";
    if (picture) {
        // A photo: a picture without a length or a rate of its own, and no sound.
        const auto duration = timeSeconds(holder->attribute(u"duration").value_or(QStringLiteral("0s")));
        if (holder->attribute(u"hasAudio") != u"1" && (!rate || (duration && *duration == 0)))
            return clock;
        clock.timecoded = true;
        clock.pictureRate = rate ? std::optional(*rate) : std::nullopt;
        return clock;
    }
    clock.timecoded = true;
    const auto start = timeSeconds(*holder->attribute(u"start"));
    if (rate && start) {
        const double frames = *start * *rate;
        if (std::abs(frames - std::round(frames)) < 1e-6)
            clock.ownRate = *rate;
    }
    return clock;
}

// Each drawn clip's medium's own timecode at its in point, counted as that medium counts: a sound
// file that names no rate of its own, heard in sync with a camera at the camera's (the first
// picture of its clips that shows at the same instant within half a frame of the camera), and
// drop-frame as the clips naming the medium say, else as that camera, else as the sequence. A
// recorder on a clock of its own can meet a camera's time by chance where one of its clips runs on
// under the shot before (a split edit), so it counts as in sync with a camera only where the two play
// together in sync for longer than they play together apart. A recorder written as a mono file a
// channel is an asset a file, each with the recording's start and length: the files of one
// recording count as one, so that a channel heard only under a camera on another clock counts at
// the rate its recording does.
void FCPXMLReading::countTimecodes()
{
    // The recording a sound file belongs to: the first asset of sound alone with its start, length
    // and sample rate.
    QHash<QString, const Node *> recordings;
    QHash<const Node *, const Node *> recordingOf;
    const auto recording = [&](const Node *medium) {
        if (const auto known = recordingOf.constFind(medium); known != recordingOf.constEnd())
            return *known;
        const Node *first = medium;
        if (medium->name == u"asset" && medium->attribute(u"hasVideo").value_or(QString()) != u"1" &&
            medium->attribute(u"duration")) {
            const QString key = medium->attribute(u"start").value_or(QString()) + u'|' +
                                *medium->attribute(u"duration") + u'|' +
                                medium->attribute(u"audioRate").value_or(QString());
            first = recordings.value(key, medium);
            recordings.insert(key, first);
        }
        recordingOf.insert(medium, first);
        return first;
    };
    QHash<const Node *, bool> named;
    QHash<const Node *, MediumClock> clocks;
    const auto clockOf = [&](const Node *medium) {
        auto known = clocks.constFind(medium);
        if (known == clocks.constEnd())
            known = clocks.insert(medium, mediumClock(medium));
        return *known;
    };
    for (const PlayedMedium &played : m_played) {
        if (played.medium && played.dropFrame)
            named.insert(played.medium, *played.dropFrame);
    }
    struct Shown
    {
        const PlayedMedium *played;
        double frame;
    };
    std::vector<Shown> pictures;
    double longest = 0;
    for (const PlayedMedium &played : m_played) {
        const MediumClock clock = played.medium && played.medium->name == u"asset" && played.speed == 1
                                      ? clockOf(played.medium)
                                      : MediumClock{};
        if (!clock.pictureRate)
            continue;
        pictures.push_back({&played, 1.0 / *clock.pictureRate});
        longest = std::max(longest, played.end - played.at);
    }
    std::ranges::sort(pictures, {}, [](const Shown &shown) { return shown.played->at; });
    struct Camera
    {
        double rate;
        std::optional<bool> dropFrame;
    };
    // For each sound file and camera: how long they play together in sync, and how long apart.
    struct Together
    {
        double synced = 0;
        double apart = 0;
        std::optional<Camera> camera;
    };
    QHash<std::pair<const Node *, const Node *>, Together> together;
    for (const PlayedMedium &sound : m_played) {
        if (!sound.medium || sound.speed != 1)
            continue;
        const MediumClock clock = clockOf(sound.medium);
        if (!clock.timecoded || clock.ownRate || clock.pictureRate || sound.medium->name != u"asset" ||
            !(mediumFirstTime(sound.medium) > 0))
            continue;
        auto each = std::ranges::lower_bound(pictures, sound.at - longest, {},
                                             [](const Shown &shown) { return shown.played->at; });
        for (; each != pictures.end() && each->played->at < sound.end; ++each) {
            const PlayedMedium &picture = *each->played;
            if (picture.end <= sound.at)
                continue;
            const double at = std::max(sound.at, picture.at);
            const double length = std::min(sound.end, picture.end) - at;
            Together &both = together[{recording(sound.medium), picture.medium}];
            if (medium_timecode::playsInSync(sound.time + (at - sound.at), picture.time + (at - picture.at),
                                             each->frame)) {
                both.synced += length;
                if (!both.camera)
                    both.camera = Camera{1.0 / each->frame, named.contains(picture.medium)
                                                                ? std::optional(named.value(picture.medium))
                                                                : std::nullopt};
            } else {
                both.apart += length;
            }
        }
    }
    // Each sound file counts as the camera it plays in sync with longest, of those it plays in sync
    // with longer than apart.
    QHash<const Node *, Camera> syncedTo;
    QHash<const Node *, double> longestSynced;
    for (auto both = together.cbegin(); both != together.cend(); ++both)
        if (both->synced > both->apart && both->synced > longestSynced.value(both.key().first, 0)) {
            longestSynced.insert(both.key().first, both->synced);
            syncedTo.insert(both.key().first, *both->camera);
        }
    for (qsizetype k = 0; k < m_clips.size(); ++k) {
        const PlayedMedium &played = m_played[std::size_t(k)];
        const MediumClock clock = played.medium ? clockOf(played.medium) : MediumClock{};
        if (!clock.timecoded)
            continue;
        const auto camera = syncedTo.constFind(played.medium ? recording(played.medium) : nullptr);
        const bool synced = camera != syncedTo.constEnd();
        const double rate = medium_timecode::countedFrame(
            clock.ownRate, clock.pictureRate, synced ? std::optional(camera->rate) : std::nullopt, m_rate);
        const auto frame = secondsToFrames(std::max(played.time, mediumFirstTime(played.medium)), rate);
        if (!frame)
            continue;
        TimelinePreviewClip &clip = m_clips[k];
        clip.sourceTimecodeFrame = *frame;
        clip.sourceTimecodeFPS = rate;
        clip.sourceTimecodeDropFrame = medium_timecode::countsOwnDropFrame(
            rate, named.contains(played.medium) ? std::optional(named.value(played.medium)) : std::nullopt,
            synced ? camera->dropFrame : std::nullopt, m_sequenceDropFrame);
    }
}

// Where a split edit's sound plays on the sequence, when it runs before or past the picture
// [offset, offset + duration): from audioStart (default: the item's start) for audioDuration
// (default: its duration), in the item's own time. Nothing when it is no split edit; a sound
// before the sequence's first frame is heard from there.
Result<std::optional<std::pair<double, double>>> FCPXMLReading::splitSound(const Node &node, double offset,
                                                                           double duration) const
{
    if (node.name != u"asset-clip" && node.name != u"clip" && node.name != u"sync-clip")
        return std::nullopt;
    const std::optional<QString> startText = node.attribute(u"audioStart");
    const std::optional<QString> durationText = node.attribute(u"audioDuration");
    if (!startText && !durationText)
        return std::nullopt;
    const auto start = startOf(node);
    const auto soundStart = startText ? timeSeconds(*startText) : start;
    const auto soundDuration = durationText ? timeSeconds(*durationText) : Result<double>(duration);
    if (!start || !soundStart || !soundDuration)
        return std::unexpected(Failure::invalidTime);
    const double from = offset + (*soundStart - *start);
    const double to = from + *soundDuration;
    if (!(*soundDuration > 0) || !std::isfinite(from) || !std::isfinite(to) || to > maximumSeconds)
        return std::unexpected(Failure::invalidTime);
    const auto frames = [&](double seconds) { return secondsToFrames(std::max(0.0, seconds), m_rate); };
    if (frames(from) == frames(offset) && frames(to) == frames(offset + duration))
        return std::nullopt;
    return std::pair{std::max(0.0, from), to};
}

// The lanes a timeline's clips stand on, numbered from 1 in their order on each side of the
// primary storyline: FCPXML has no tracks, and a lane no clip stands on is not one (sound connected
// only two and three lanes below the storyline is drawn on A1 and A2).
void FCPXMLReading::numberLanesInOrder()
{
    QHash<QString, QList<qint64>> used;
    for (const TimelinePreviewClip &clip : std::as_const(m_clips)) {
        QList<qint64> &lanes = used[clip.trackType];
        if (!lanes.contains(clip.trackIndex))
            lanes.append(clip.trackIndex);
    }
    QHash<std::pair<QString, qint64>, qint64> number;
    for (auto kind = used.begin(); kind != used.end(); ++kind) {
        std::ranges::sort(*kind);
        for (qsizetype k = 0; k < kind->size(); ++k)
            number.insert({kind.key(), kind->at(k)}, k + 1);
    }
    for (TimelinePreviewClip &clip : m_clips)
        clip.trackIndex = number.value({clip.trackType, clip.trackIndex}, clip.trackIndex);
}

// What a compound shows at a time of its own (`picture`), or sounds: the clip of the topmost lane
// above its primary storyline that has one there, else the primary storyline's own; and where on
// the compound's time that clip's own time starts. None over a gap or past its end.
std::pair<const Node *, double> FCPXMLReading::compoundClipAt(const Node &refClip, double at,
                                                              bool picture) const
{
    const Node *spine = compoundSpine(refClip);
    if (!spine)
        return {nullptr, 0.0};
    const auto covers = [at](double from, const Node &item) {
        const auto duration = timeSeconds(item.attribute(u"duration").value_or(QStringLiteral("0s")));
        return duration && from <= at && at < from + *duration;
    };
    // The storyline's items by where they stand, read once however often the compound is used.
    auto items = m_compoundItems.constFind(spine);
    if (items == m_compoundItems.constEnd()) {
        const std::optional<QString> ref = refClip.attribute(u"ref");
        double position = mediumFirstTime(ref ? m_assets.value(*ref) : nullptr);
        std::vector<std::pair<double, const Node *>> placed;
        for (const Node &child : spine->children) {
            if (!isClipKind(child.name) || !child.attribute(u"duration") || child.attribute(u"lane"))
                continue;
            if (const std::optional<QString> offset = child.attribute(u"offset"))
                position = timeSeconds(*offset).value_or(position);
            placed.emplace_back(position, &child);
            position += timeSeconds(*child.attribute(u"duration")).value_or(0);
        }
        std::ranges::stable_sort(placed, {}, &std::pair<double, const Node *>::first);
        items = m_compoundItems.insert(spine, std::move(placed));
    }
    const auto after = std::ranges::upper_bound(*items, at, {}, &std::pair<double, const Node *>::first);
    if (after != items->begin()) {
        const auto &[position, item] = *std::prev(after);
        const Node &child = *item;
        if (!covers(position, child))
            return {nullptr, 0.0};
        std::pair<const Node *, double> found{child.name == u"gap" ? nullptr : &child, position};
        qint64 topmost = 0;
        const double childStart = startOf(child).value_or(0.0);
        for (const Node &connected : childrenOf(picture ? &child : nullptr)) {
            const std::optional<qint64> lane =
                decimalInteger(connected.attribute(u"lane").value_or(QString()));
            const std::optional<QString> connectedRef = connected.attribute(u"ref");
            const Node *medium = connectedRef ? m_assets.value(*connectedRef) : nullptr;
            const double from =
                position +
                timeSeconds(connected.attribute(u"offset").value_or(QStringLiteral("0s"))).value_or(0.0) -
                childStart;
            if (!isClipKind(connected.name) || connected.name == u"audio" || connected.name == u"gap" ||
                !lane || *lane <= topmost || !covers(from, connected) ||
                connected.attribute(u"enabled") == u"0" ||
                (medium && medium->name == u"asset" && medium->attribute(u"hasVideo") != u"1"))
                continue;
            found = {&connected, from};
            topmost = *lane;
        }
        return found;
    }
    return {nullptr, 0.0};
}

// The primary storyline of the compound a compound clip plays; none when the document does not hold it.
const Node *FCPXMLReading::compoundSpine(const Node &refClip) const
{
    const std::optional<QString> ref = refClip.attribute(u"ref");
    const Node *media = ref ? m_assets.value(*ref) : nullptr;
    if (!media || media->name != u"media")
        return nullptr;
    for (const Node &sequence : media->children) {
        if (sequence.name != u"sequence")
            continue;
        const auto spine = singleChild(sequence, u"spine");
        return spine ? *spine : nullptr;
    }
    return nullptr;
}

// The roles a compound's primary storyline sounds, less those switched off around it.
SoundRoles FCPXMLReading::compoundRoles(const Node &spine, const QStringList &offRoles) const
{
    const std::pair<const Node *, QString> key{&spine, offRoles.join(u'\n')};
    if (const auto known = m_compoundRoles.constFind(key); known != m_compoundRoles.constEnd())
        return *known;
    SoundRoles roles;
    for (const Node &child : spine.children) {
        if (isClipKind(child.name) && !child.attribute(u"lane"))
            roles.merge(storylineRoles(child, offRoles));
    }
    m_compoundRoles.insert(key, roles);
    return roles;
}

// The sound a compound holds apart from its pictures (a recorder connected beneath its camera,
// sound alone in its storyline), drawn beneath the compound clip where it plays it, at
// `offset` for `duration` seconds of the sequence. A compound retimed by its clip's time map is not
// looked into, and one whose contents cannot be read adds nothing: they are not its clip's.
Result<void> FCPXMLReading::readCompoundSound(const Node &refClip, double offset, double duration)
{
    constexpr int deepestCompound = 8;
    // A compound used many times is read each time it is used: past this much the rest of them draw
    // no sound of their own, so the reading stays in proportion to the document.
    constexpr qint64 mostCompoundWork = 250'000;
    const Node *spine = compoundSpine(refClip);
    const auto refStart = startOf(refClip);
    if (!spine || !refStart || m_compoundDepth >= deepestCompound || m_compoundWork > mostCompoundWork ||
        std::ranges::any_of(refClip.children, [](const Node &child) { return child.name == u"timeMap"; }))
        return {};
    const auto outerWindow = m_window;
    const bool outerSoundOnly = m_soundOnly;
    const qsizetype drawn = m_clips.size();
    const double outerLatestEnd = m_latestEnd;
    m_window = outerWindow ? std::pair{std::max(offset, outerWindow->first),
                                       std::min(offset + duration, outerWindow->second)}
                           : std::pair{offset, offset + duration};
    const QStringList outerOffRoles = m_offRoles;
    m_offRoles += listedOffRoles(refClip);
    m_soundOnly = true;
    ++m_compoundDepth;
    Result<void> read;
    const std::optional<QString> ref = refClip.attribute(u"ref");
    double position = mediumFirstTime(ref ? m_assets.value(*ref) : nullptr);
    for (const Node &child : spine->children) {
        if (m_compoundWork > mostCompoundWork)
            break;
        if (!isClipKind(child.name) || !child.attribute(u"duration") || child.attribute(u"lane"))
            continue;
        if (const std::optional<QString> at = child.attribute(u"offset"))
            position = timeSeconds(*at).value_or(position);
        if (!(read = readItem(child, 0, offset + position - *refStart)))
            break;
        position += timeSeconds(*child.attribute(u"duration")).value_or(0);
    }
    --m_compoundDepth;
    m_offRoles = outerOffRoles;
    m_soundOnly = outerSoundOnly;
    m_window = outerWindow;
    if (!read && read.error().failure() != Failure::limitExceeded && !read.error().isCancelled()) {
        m_clips.resize(drawn);
        m_played.resize(std::size_t(drawn));
        m_latestEnd = outerLatestEnd;
        return {};
    }
    return read;
}

// What is connected to the clips of a sync clip's own storyline: a recorder synced under its
// camera, with the channels and roles the editor set on it. It runs as long as its camera clip but
// is seen only while the sync clip sounds (`heard`, on the sequence), before or past its picture
// at a split edit.
Result<void> FCPXMLReading::readStorylineConnected(const Node &syncClip, double offset,
                                                   std::pair<double, double> heard)
{
    const auto syncStart = startOf(syncClip);
    if (!syncStart)
        return std::unexpected(syncStart.error());
    const auto outerWindow = m_window;
    m_window = outerWindow ? std::pair{std::max(heard.first, outerWindow->first),
                                       std::min(heard.second, outerWindow->second)}
                           : heard;
    Result<void> read;
    for (const Node &child : syncClip.children) {
        if (!isClipKind(child.name) || child.attribute(u"lane"))
            continue;
        const std::optional<QString> offsetText = child.attribute(u"offset");
        if (!offsetText)
            continue;
        const auto childOffset = timeSeconds(*offsetText);
        if (!childOffset) {
            read = std::unexpected(childOffset.error());
            break;
        }
        read = readConnected(child, offset + *childOffset - *syncStart);
        if (!read)
            break;
    }
    m_window = outerWindow;
    return read;
}

Result<void> FCPXMLReading::readConnected(const Node &node, double offset)
{
    const auto parentStart = startOf(node);
    if (!parentStart)
        return std::unexpected(parentStart.error());
    for (const Node &child : node.children) {
        if (!isClipKind(child.name) && child.name != u"audition")
            continue;
        const std::optional<QString> laneText = child.attribute(u"lane");
        if (!laneText)
            continue;
        const std::optional<qint64> lane = decimalInteger(*laneText);
        if (!lane || *lane == 0 || std::abs(*lane) > maximumLane)
            return std::unexpected(Failure::ambiguous);
        const std::optional<QString> offsetText = child.attribute(u"offset");
        if (!offsetText)
            return std::unexpected(Failure::ambiguous);
        const auto childOffset = timeSeconds(*offsetText);
        if (!childOffset)
            return std::unexpected(childOffset.error());
        const Node *item = child.name == u"audition" ? activePick(child) : &child;
        if (!item)
            return std::unexpected(Failure::ambiguous);
        if (const auto read = readItem(*item, *lane, offset + *childOffset - *parentStart); !read)
            return read;
    }
    return {};
}

} // namespace

std::expected<TimelinePreviewResponse, ParseError> parseSequenceStart(const QByteArray &bytes,
                                                                      std::stop_token stop)
{
    const auto root = readBoundedTree(bytes, stop);
    if (!root)
        return std::unexpected(root.error());
    const bool xmeml = root->name == u"xmeml";
    if (!xmeml && root->name != u"fcpxml")
        return std::unexpected(Failure::malformed);
    const auto sequence = theSequence(*root, xmeml ? Dialect::xmeml : Dialect::fcpxml);
    if (!sequence)
        return std::unexpected(sequence.error());
    const Node &seq = **sequence;
    TimelinePreviewResponse response;
    response.dialect = xmeml ? QStringLiteral("xmeml") : QStringLiteral("fcpxml");
    if (xmeml) {
        const auto rate = xmemlRate(seq);
        if (!rate)
            return std::unexpected(rate.error());
        response.timebase = rate->first;
        response.ntsc = rate->second;
        response.fps = static_cast<double>(rate->first) * (rate->second ? ntscFactor : 1.0);
        readXMEMLStart(seq, response);
        return response;
    }
    const Node *format = nullptr;
    if (const auto resources = singleChild(*root, u"resources"); resources && *resources) {
        for (const Node &child : (**resources).children) {
            if (!format && child.name == u"format" && child.attribute(u"id") == seq.attribute(u"format"))
                format = &child;
        }
    }
    const auto rate = fcpxmlRate(format);
    if (!rate)
        return std::unexpected(rate.error());
    response.timebase = static_cast<qint64>(std::round(*rate));
    response.ntsc = std::abs(*rate - static_cast<double>(response.timebase) * 1000.0 / 1001.0) < 1e-6;
    response.fps = *rate;
    readFCPXMLStart(seq, *rate, response);
    return response;
}

std::expected<TimelinePreviewResponse, ParseError> parse(const QByteArray &bytes, std::stop_token stop)
{
    const auto root = readBoundedTree(bytes, stop);
    if (!root)
        return std::unexpected(root.error());
    if (root->name == u"xmeml")
        return readXMEML(*root, stop);
    if (root->name == u"fcpxml") {
        // The sound drawn apart beneath multicam and compound clips never costs a timeline its
        // overview: one that it would take past the clip limit is drawn without it.
        auto read = FCPXMLReading(stop, true).read(*root);
        if (!read && read.error().failure() == Failure::limitExceeded)
            read = FCPXMLReading(stop, false).read(*root);
        return read;
    }
    return std::unexpected(Failure::malformed);
}

} // namespace tavlin::MaterialsLocalXMLOverviewParser
