// The readings of one sequence of a bounded tree into a preview record, for the two dialects.

#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/SequenceTitle.h"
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

// The speed of a clip item's own time remap effect, switched on, where it plays forwards; 1
// without one.
double xmemlSpeed(const Node &item)
{
    for (const Node &filter : item.children) {
        const auto effect =
            filter.name == u"filter" ? singleChild(filter, u"effect") : Result<const Node *>();
        if (!effect || !*effect || !isSwitchedOn(filter) ||
            !xmeml_retiming::isTimeRemap(childText(**effect, u"effectid"), childText(**effect, u"name")))
            continue;
        for (const Node &parameter : (*effect)->children) {
            if (parameter.name == u"parameter" &&
                childText(parameter, u"parameterid").trimmed().compare(u"speed", Qt::CaseInsensitive) == 0)
                return xmeml_retiming::forwardSpeed(childText(parameter, u"value")).value_or(1);
        }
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
    const auto out = frameCount(childText(item, u"out"));
    const double used = out && *out > in ? double(*out - in) : 0;
    const double placed = double(clip.durationFrames);
    const bool fileFrames = used > 0 && xmeml_retiming::countsMediumFrames(used, placed, speed, 1.5);
    clip.inFrames = fileFrames ? in : std::llround(double(in) * speed);
    clip.outFrames = clip.inFrames + std::llround(placed * speed);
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

// The files of a document that are written whole, by their ids: later clip items name them by id.
void collectXMEMLFiles(const Node &node, QHash<QString, const Node *> &files)
{
    for (const Node &child : node.children) {
        if (child.name == u"file" && !child.children.empty()) {
            if (const std::optional<QString> id = child.attribute(u"id"); id && !files.contains(*id))
                files.insert(*id, &child);
        }
        collectXMEMLFiles(child, files);
    }
}

// The timecode of its file at a placed clip item's in point, where the file has one: its first
// timecode and the in point's time into it, at the timecode's rate.
void setXMEMLSourceTimecode(TimelinePreviewClip &clip, const Node &item,
                            const QHash<QString, const Node *> &files, double sequenceFPS)
{
    const Node *file = singleChild(item, u"file").value_or(nullptr);
    if (file && file->children.empty())
        file = files.value(file->attribute(u"id").value_or(QString()));
    const Node *timecode = file ? singleChild(*file, u"timecode").value_or(nullptr) : nullptr;
    const auto first = timecode ? frameCount(childText(*timecode, u"frame")) : Result<qint64>();
    if (!timecode || !first)
        return;
    const std::optional<double> ownFPS = xmemlFramesPerSecond(singleChild(item, u"rate").value_or(nullptr));
    const std::optional<double> timecodeFPS =
        xmemlFramesPerSecond(singleChild(*timecode, u"rate").value_or(nullptr)).or_else([&] {
            return xmemlFramesPerSecond(singleChild(*file, u"rate").value_or(nullptr));
        });
    const double fps = timecodeFPS.value_or(ownFPS.value_or(sequenceFPS));
    const auto into = secondsToFrames(
        static_cast<double>(std::max<qint64>(0, clip.inFrames)) / ownFPS.value_or(sequenceFPS), fps);
    if (!into)
        return;
    clip.sourceTimecodeFrame = *first + *into;
    clip.sourceTimecodeFPS = fps;
    clip.sourceTimecodeDropFrame = childText(*timecode, u"displayformat").trimmed().toUpper() == u"DF";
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
    QHash<QString, const Node *> files;
    collectXMEMLFiles(seq, files);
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
                    setXMEMLSourceTimecode(clip, item, files, sequenceFPS);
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
// ("dialogue" switches "dialogue.guest" off).
bool isRoleOff(const QString &role, const QStringList &offRoles)
{
    for (const QString &off : offRoles) {
        if (role.compare(off, Qt::CaseInsensitive) == 0 ||
            (role.size() > off.size() && role.startsWith(off, Qt::CaseInsensitive) &&
             role[off.size()] == u'.'))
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

// The clip of an angle's storyline that plays at a time of its multicam.
const Node *angleClipAt(const Node *angle, double at)
{
    if (!angle)
        return nullptr;
    for (const Node &clip : angle->children) {
        if (!isClipKind(clip.name) || clip.name == u"gap" || clip.attribute(u"lane"))
            continue;
        const auto offset = timeSeconds(clip.attribute(u"offset").value_or(QStringLiteral("0s")));
        const auto duration = timeSeconds(clip.attribute(u"duration").value_or(QStringLiteral("0s")));
        if (offset && duration && *offset <= at && at < *offset + *duration)
            return &clip;
    }
    return nullptr;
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
    SoundRoles compoundRoles(const Node &spine, const QStringList &offRoles) const;
    Result<void> readCompoundSound(const Node &refClip, double offset, double duration);
    struct MediumStretch
    {
        const Node *medium = nullptr;
        double from = 0; // in the medium's own time
        double to = 0;
    };
    MediumStretch mediumStretch(const Node &node, const Node *asset, double into, double length) const;
    void setSourcePoints(TimelinePreviewClip &clip, const Node &node, const Node *asset, double into) const;

    std::stop_token m_stop;
    bool m_apartSound = true;
    QHash<QString, const Node *> m_formats;
    QHash<QString, const Node *> m_assets;
    double m_rate = 0;
    double m_latestEnd = 0;
    QList<TimelinePreviewClip> m_clips;
    QStringList m_offRoles; // the roles the sync clip being read switches off
    // Where what is read can be seen, in seconds of the sequence: a sync clip shows what is
    // connected inside it only while it plays.
    std::optional<std::pair<double, double>> m_window;
    int m_compoundDepth = 0;   // compounds whose sound is being read inside one another
    qint64 m_compoundWork = 0; // items read inside compounds, however often each is used
    // The roles of each compound's storyline, read once however often it is used.
    mutable QHash<std::pair<const Node *, QString>, SoundRoles> m_compoundRoles;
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
        // A multicam clip shows one angle and may sound another, drawn apart beneath it as a sync
        // clip's recorder is.
        const MulticamAngles angles =
            node.name == u"mc-clip" ? multicamAngles(node, asset) : MulticamAngles{};
        const Node *heard =
            angles.sound ? angleClipAt(angles.sound, mediumStretch(node, asset, shownFrom - offset, 0).from)
                         : nullptr;
        const bool apartAngle =
            m_apartSound && angles.sound && angles.sound != angles.picture && trackType == u"video";
        if (apartAngle && node.attribute(u"enabled") != u"0" && *startFrames < *endFrames) {
            TimelinePreviewClip clip =
                makeClip(0, displayName(name.value_or(node.name)), QStringLiteral("audio"),
                         std::max<qint64>(1, std::abs(lane)), *startFrames, *endFrames);
            setSourcePoints(clip, node, asset, shownFrom - offset);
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
                setSourcePoints(clip, node, asset, from - offset);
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
            setSourcePoints(clip, node, asset, shownFrom - offset);
            if (angles.picture)
                clip.angle = angles.picture->attribute(u"name");
            if (!sound)
                describeSound(node, clip, apartAngle ? nullptr : heard, angles.soundSource);
            m_clips.append(std::move(clip));
        }
        if (sound) {
            if (m_clips.size() >= maximumClips)
                return std::unexpected(Failure::limitExceeded);
            sound->index = m_clips.size();
            m_clips.append(std::move(*sound));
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
        // lists for it stand for the other's own, its channels stay.
        roles = soundRolesOf(*soundSource, offRoles);
        if (listedRoles && std::ranges::any_of(listedRoles->children, [](const Node &child) {
                return child.name == u"audio-role-source";
            })) {
            SoundRoles listed = soundRolesOf(*listedRoles, offRoles);
            listed.channels = roles.channels;
            roles = std::move(listed);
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
    MediumStretch stretch{asset, contentsTime(node, own), contentsTime(node, own + length)};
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
                       contentsTime(*primary, primaryStart + stretch.to)};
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
// in and out counted from the medium's first frame, and the medium's timecode at its in where the
// medium has one, at the rate of the medium's own format (the sequence's where it gives none).
void FCPXMLReading::setSourcePoints(TimelinePreviewClip &clip, const Node &node, const Node *asset,
                                    double into) const
{
    const MediumStretch stretch =
        mediumStretch(node, asset, into, static_cast<double>(clip.durationFrames) / m_rate);
    const double first = mediumFirstTime(stretch.medium);
    clip.inFrames = secondsToFrames(std::max(0.0, stretch.from - first), m_rate).value_or(0);
    clip.outFrames =
        clip.inFrames +
        secondsToFrames(std::abs(stretch.to - stretch.from), m_rate).value_or(clip.durationFrames);
    // Slowed, sped or played backwards by its time map: how far its medium goes for each second.
    if (const double length = static_cast<double>(clip.durationFrames) / m_rate; length > 0) {
        const double speed = (stretch.to - stretch.from) / length;
        if (std::isfinite(speed) && std::abs(speed - 1) > 1e-6)
            clip.speed = speed;
    }
    const Node *holder = timecodeHolder(stretch.medium);
    if (!holder)
        return;
    const std::optional<QString> formatID = holder->attribute(u"format");
    const double rate = fcpxmlRate(formatID ? m_formats.value(*formatID) : nullptr).value_or(m_rate);
    if (const auto frame = secondsToFrames(std::max(stretch.from, first), rate)) {
        clip.sourceTimecodeFrame = *frame;
        clip.sourceTimecodeFPS = rate;
        clip.sourceTimecodeDropFrame = holder->attribute(u"tcFormat") == u"DF";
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
