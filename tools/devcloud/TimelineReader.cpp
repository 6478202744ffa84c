// The service's timeline reader: a bounded streaming read into a reduced tree, then the reading of
// its one sequence in either dialect.
#include "TimelineReader.h"

#include "media/LocalLocatorRecognition.h"

#include <QHash>
#include <QJsonArray>
#include <QStringDecoder>

#include <libxml/xmlreader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace tavlin::devcloud {

namespace {

constexpr double maximumSeconds = 31'536'000; // a year of timeline
constexpr double maximumRate = 1000;
constexpr qsizetype maximumNameLength = 240;
constexpr int maximumNesting = 16; // compound and multicam clips inside each other

using Failure = std::unexpected<TimelineReadError>;

Failure failure(const QString &reason)
{
    return std::unexpected(TimelineReadError{reason});
}

struct Node
{
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
    std::vector<Node> children;

    std::optional<QString> attribute(QStringView key) const
    {
        for (const auto &[name, value] : attributes) {
            if (name == key)
                return value;
        }
        return std::nullopt;
    }
    const Node *child(QStringView key) const
    {
        for (const Node &node : children) {
            if (node.name == key)
                return &node;
        }
        return nullptr;
    }
    // The trimmed text of the first descendant along the path of child names.
    std::optional<QString> textAt(std::initializer_list<QStringView> path) const
    {
        const Node *node = this;
        for (QStringView step : path) {
            node = node->child(step);
            if (!node)
                return std::nullopt;
        }
        return node->text;
    }
};

// Screening before the parser sees the bytes ----------------------------------------------------

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view keyword, std::size_t from)
{
    for (std::size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (text.size() - at < keyword.size())
            return std::string_view::npos;
        bool matches = true;
        for (std::size_t k = 1; k < keyword.size() && matches; ++k)
            matches = asciiLower(text[at + k]) == asciiLower(keyword[k]);
        if (matches)
            return at;
    }
    return std::string_view::npos;
}

std::optional<TimelineReadError> screen(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return TimelineReadError{QStringLiteral("The timeline file is empty.")};
    if (bytes.size() > timelineMaximumBytes)
        return TimelineReadError{QStringLiteral("The timeline is larger than 64 MiB.")};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    if (decoder.hasError() || bytes.contains('\0'))
        return TimelineReadError{QStringLiteral("The timeline is not UTF-8 text.")};
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    if (findIgnoringCase(text, "<!entity", 0) != std::string_view::npos)
        return TimelineReadError{QStringLiteral("Entity declarations are not accepted.")};
    // Only a bare document type name: no internal subset, no external identifier.
    for (std::size_t at = findIgnoringCase(text, "<!doctype", 0); at != std::string_view::npos;
         at = findIgnoringCase(text, "<!doctype", at + 1)) {
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos)
            return TimelineReadError{QStringLiteral("The timeline is not well-formed XML.")};
        const QString declaration =
            QString::fromUtf8(text.data() + at + 9, qsizetype(close - at - 9)).simplified();
        if (declaration.isEmpty() || declaration.contains(u' ') || declaration.contains(u'['))
            return TimelineReadError{
                QStringLiteral("Document type declarations with a subset or an external identifier are "
                               "not accepted.")};
    }
    return std::nullopt;
}

// The bounded streaming read --------------------------------------------------------------------

Failure privateMediaLocator()
{
    // The locator itself is not repeated: it is the private data.
    return std::unexpected(TimelineReadError{
        QStringLiteral("A media reference names a file on the uploading computer; only asset identities and "
                       "https addresses are accepted."),
        TimelineReadError::Kind::privateMediaLocator});
}

bool isMediaReferenceAttribute(const char *element, const char *attribute)
{
    return std::strcmp(attribute, "src") == 0 &&
           (std::strcmp(element, "asset") == 0 || std::strcmp(element, "media-rep") == 0);
}

void ignoreStructuredError(void *, xmlErrorPtr)
{
}

std::expected<Node, TimelineReadError> readTree(const QByteArray &bytes)
{
    if (auto refused = screen(bytes))
        return std::unexpected(*refused);
    // No entity substitution, no document type loading or checking, no network, no XInclude.
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
        xmlReaderForMemory(bytes.constData(), int(bytes.size()), "timeline.xml", nullptr, options),
        &xmlFreeTextReader);
    if (!reader)
        return failure(QStringLiteral("The timeline cannot be read."));
    xmlTextReaderSetStructuredErrorHandler(reader.get(), ignoreStructuredError, nullptr);

    std::vector<Node> stack;
    std::optional<Node> root;
    qint64 elements = 0;
    int openPathURLs = 0;
    const auto close = [&] {
        Node node = std::move(stack.back());
        stack.pop_back();
        openPathURLs -= node.name == u"pathurl" ? 1 : 0;
        node.text = node.text.trimmed();
        if (stack.empty())
            root = std::move(node);
        else
            stack.back().children.push_back(std::move(node));
    };
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        if (type == XML_READER_TYPE_ENTITY_REFERENCE || type == XML_READER_TYPE_ENTITY)
            return failure(QStringLiteral("Entity references are not accepted."));
        if (type == XML_READER_TYPE_ELEMENT) {
            if (root)
                return failure(QStringLiteral("The timeline is not well-formed XML."));
            if (++elements > timelineMaximumElements)
                return failure(
                    QStringLiteral("The timeline has more than %1 elements.").arg(timelineMaximumElements));
            if (std::ssize(stack) >= timelineMaximumDepth)
                return failure(QStringLiteral("The timeline nests elements deeper than %1 levels.")
                                   .arg(timelineMaximumDepth));
            Node node;
            const char *element = reinterpret_cast<const char *>(xmlTextReaderConstName(reader.get()));
            node.name = QString::fromUtf8(element);
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1) {
                const char *value = reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()));
                const qsizetype length = value ? qsizetype(std::strlen(value)) : 0;
                const char *attribute = reinterpret_cast<const char *>(xmlTextReaderConstName(reader.get()));
                if (isMediaReferenceAttribute(element, attribute) &&
                    isPrivateMediaLocatorInUtf8(QByteArrayView(value, length)))
                    return privateMediaLocator();
                if (length > timelineMaximumValueBytes)
                    continue; // bookmarks and the like: nothing the reading needs
                node.attributes.emplace_back(
                    QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstName(reader.get()))),
                    QString::fromUtf8(value, length));
            }
            const bool isPathURL = std::strcmp(element, "pathurl") == 0;
            stack.push_back(std::move(node));
            openPathURLs += isPathURL ? 1 : 0;
            if (empty)
                close();
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (stack.empty())
                return failure(QStringLiteral("The timeline is not well-formed XML."));
            close();
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                   type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            if (stack.empty())
                continue;
            QString &text = stack.back().text;
            const char *value = reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()));
            // Every run of text inside a pathurl is a media reference of its own.
            if (openPathURLs > 0 && value && isPrivateMediaLocatorInUtf8(QByteArrayView(value)))
                return privateMediaLocator();
            if (value && text.size() < timelineMaximumValueBytes)
                text.append(QString::fromUtf8(value).left(timelineMaximumValueBytes - text.size()));
        }
    }
    if (status != 0 || !root || !stack.empty())
        return failure(QStringLiteral("The timeline is not well-formed XML."));
    return std::move(*root);
}

// Values ----------------------------------------------------------------------------------------

std::optional<double> decimal(QStringView text)
{
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty() || text.size() > 40)
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (error != std::errc() || end != ascii.constData() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> integer(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isLineBreakOrControl(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// The last path piece of a name, without control characters, at most 240 characters.
QString displayName(const QString &text, const QString &fallback)
{
    QString slashed = text;
    slashed.replace(u'\\', u'/');
    const QStringList pieces = slashed.split(u'/', Qt::SkipEmptyParts);
    QString name;
    for (const char32_t scalar : (pieces.isEmpty() ? QString() : pieces.last()).toUcs4()) {
        if (!isLineBreakOrControl(scalar))
            name.append(QString::fromUcs4(&scalar, 1));
    }
    name = name.trimmed().left(maximumNameLength);
    return name.isEmpty() ? fallback : name;
}

// A sequence's name as its title: its slashes stay ("Interview 2/3"), unless it is written as a
// path (from the root, the home folder or a drive, a file URL, or with backslashes), which keeps
// its last piece.
QString sequenceTitleName(const QString &text, const QString &fallback)
{
    const QString trimmed = text.trimmed();
    const bool path = trimmed.startsWith(u'/') || trimmed.contains(u'\\') || trimmed.startsWith(u"~/") ||
                      trimmed.startsWith(u"file:", Qt::CaseInsensitive) ||
                      (trimmed.size() >= 3 && trimmed[0].isLetter() && trimmed[0].unicode() < 0x80 &&
                       trimmed[1] == u':' && trimmed[2] == u'/');
    if (path)
        return displayName(text, fallback);
    QString name;
    for (const char32_t scalar : trimmed.toUcs4()) {
        if (!isLineBreakOrControl(scalar))
            name.append(QString::fromUcs4(&scalar, 1));
    }
    name = name.trimmed().left(maximumNameLength);
    return name.isEmpty() ? fallback : name;
}

bool isAssetIdentity(const QString &text)
{
    static const QLatin1String prefix("asset://");
    if (!text.startsWith(prefix) || text.size() <= prefix.size() || text.toUtf8().size() > 512)
        return false;
    for (qsizetype k = prefix.size(); k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (c == u'/' || c == u'\\' || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isClipKind(QStringView name)
{
    return name == u"asset-clip" || name == u"ref-clip" || name == u"mc-clip" || name == u"sync-clip" ||
           name == u"clip" || name == u"audio" || name == u"video" || name == u"gap" || name == u"title";
}

// One sound component of a clip: the role it plays under and the channels of the medium it takes
// (none listed: all of them).
struct SoundPart
{
    QString role;
    QList<int> channels;

    bool operator==(const SoundPart &) const = default;
};

// One heard or seen stretch of a clip, in the time of whatever walks it.
struct Piece
{
    QString name;
    qint64 lane = 0;
    double start = 0;
    double end = 0;
    double sourceIn = 0;
    qsizetype source = -1;
    bool heard = false;
    bool enabled = true;
    bool unmappedMulticam = false;
    double speed = 1;         // seconds of the source per second of the walk's time
    QList<SoundPart> parts{}; // what of its medium a heard piece sounds
};

// Sound ---------------------------------------------------------------------------------------------

// The role a sound component without one of its own plays under: the editor's default.
const QString defaultAudioRole = QStringLiteral("dialogue");

constexpr double always = std::numeric_limits<double>::infinity();

// "1, 2": channels of the medium counted from 1; none when the text names no such list.
QList<int> channelList(const std::optional<QString> &text)
{
    QList<int> channels;
    for (const QString &piece : text.value_or(QString()).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = piece.trimmed().toInt(&ok);
        if (!ok || channel < 1 || channel > 64)
            return {};
        if (!channels.contains(channel))
            channels.append(channel);
    }
    return channels;
}

QString roleOf(const Node &node, QStringView attribute, const QString &fallback)
{
    const QString role = node.attribute(attribute).value_or(QString()).trimmed();
    return role.isEmpty() ? fallback : role;
}

// Whether a role that a role source names stands for a component's role: the same role, a main
// role for each of its subroles, or a main role's first subrole ("dialogue.dialogue-1") for the
// main role written alone.
bool roleCovers(QStringView named, QStringView role)
{
    if (named.compare(role, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = named.indexOf(u'.');
    if (dot < 0)
        return role.size() > named.size() && role.at(named.size()) == u'.' &&
               role.first(named.size()).compare(named, Qt::CaseInsensitive) == 0;
    return !role.contains(u'.') && named.first(dot).compare(role, Qt::CaseInsensitive) == 0 &&
           named.sliced(dot + 1).compare(role.toString() + QStringLiteral("-1"), Qt::CaseInsensitive) == 0;
}

// The stretches of a component's own time in which it is silent: all of it when it is switched off,
// what lies outside its own range when it has one, and the ranges its mute elements name.
std::vector<std::pair<double, double>> silentStretches(const Node &source)
{
    if (source.attribute(u"active") == u"0" || source.attribute(u"enabled") == u"0")
        return {{-always, always}};
    std::vector<std::pair<double, double>> silent;
    const auto seconds = [](const std::optional<QString> &text) {
        return text ? rationalSeconds(*text) : std::nullopt;
    };
    if (const auto start = seconds(source.attribute(u"start"))) {
        const auto duration = seconds(source.attribute(u"duration"));
        silent.emplace_back(-always, *start);
        if (duration)
            silent.emplace_back(*start + *duration, always);
    }
    for (const Node &mute : source.children) {
        if (mute.name != u"mute")
            continue;
        const auto start = seconds(mute.attribute(u"start"));
        const auto duration = seconds(mute.attribute(u"duration"));
        if (start && duration)
            silent.emplace_back(*start, *start + *duration);
        else if (start)
            silent.emplace_back(*start, always);
        else
            silent.emplace_back(-always, always);
    }
    return silent;
}

bool within(const std::vector<std::pair<double, double>> &stretches, double t)
{
    return std::ranges::any_of(stretches, [&](const auto &s) { return s.first <= t && t < s.second; });
}

// A sound component of a clip that plays its medium itself.
struct SoundComponent
{
    SoundPart part;
    std::vector<std::pair<double, double>> silent; // in the clip's own time
};

// The channel-based components a clip lists (audio-channel-source), each under its own role or the
// clip's.
std::vector<SoundComponent> channelSources(const Node &item, const QString &role)
{
    std::vector<SoundComponent> found;
    for (const Node &source : item.children) {
        if (source.name == u"audio-channel-source")
            found.push_back({{roleOf(source, u"role", role), channelList(source.attribute(u"srcCh"))},
                             silentStretches(source)});
    }
    return found;
}

// Whether an element a clip's story element holds is a sound component of it: an audio element
// connected under it that plays the same medium.
bool componentOf(const Node &element, const Node &child)
{
    return child.name == u"audio" && child.attribute(u"lane") &&
           child.attribute(u"ref") == element.attribute(u"ref");
}

// A clip's sound components: those it lists, else those of the audio element it plays and of the
// audio elements connected under that element (or under its video) that play the same medium. A
// video element with none of them shows its medium's picture alone.
std::vector<SoundComponent> clipComponents(const Node &clip, const Node &media)
{
    std::vector<SoundComponent> elements;
    const auto add = [&](const Node &audio) {
        elements.push_back(
            {{roleOf(audio, u"role", defaultAudioRole), channelList(audio.attribute(u"srcCh"))},
             audio.attribute(u"enabled") == u"0" ? std::vector<std::pair<double, double>>{{-always, always}}
                                                 : std::vector<std::pair<double, double>>{}});
    };
    if (media.name == u"audio")
        add(media);
    for (const Node &child : media.children) {
        if (componentOf(media, child))
            add(child);
    }
    if (auto listed = channelSources(clip, elements.empty() ? defaultAudioRole : elements.front().part.role);
        !listed.empty())
        return listed;
    return elements;
}

// A role-based component that a compound, multicam or sync clip silences where it plays.
struct RoleSilence
{
    QString role;
    std::vector<std::pair<double, double>> silent; // in the container's own time
};

// The role sources (audio-role-source) of an element that silence something.
std::vector<RoleSilence> roleSilences(const Node &parent)
{
    std::vector<RoleSilence> found;
    for (const Node &source : parent.children) {
        if (source.name != u"audio-role-source")
            continue;
        RoleSilence silence{roleOf(source, u"role", QString()), silentStretches(source)};
        if (!silence.role.isEmpty() && !silence.silent.empty())
            found.push_back(std::move(silence));
    }
    return found;
}

// Cuts [from, to) where the parts that sound change and calls visit(from, to, sounding parts) for
// each stretch in which some part sounds; edges are the times at which a part may fall silent or
// sound again.
template<class SilentAt, class Visit>
void soundingStretches(double from, double to, const QList<SoundPart> &parts, std::vector<double> edges,
                       SilentAt silentAt, Visit visit)
{
    std::erase_if(edges, [&](double edge) { return !(edge > from && edge < to); });
    edges.push_back(from);
    edges.push_back(to);
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::optional<std::pair<double, QList<SoundPart>>> open; // a stretch not yet visited
    double reached = from;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const double middle = (edges[k] + edges[k + 1]) / 2;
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
void silence(std::vector<Piece> &pieces, const std::vector<RoleSilence> &silences, double shift,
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
        std::vector<double> edges;
        for (const RoleSilence &each : silences) {
            for (const auto &[low, high] : each.silent) {
                edges.push_back(low + shift);
                edges.push_back(high + shift);
            }
        }
        const auto silentAt = [&](qsizetype p, double t) {
            return std::ranges::any_of(silences, [&](const RoleSilence &each) {
                return roleCovers(each.role, piece.parts[p].role) && within(each.silent, t - shift);
            });
        };
        soundingStretches(piece.start, piece.end, piece.parts, std::move(edges), silentAt,
                          [&](double from, double to, const QList<SoundPart> &parts) {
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
// them all (or its parts name channels the medium does not have).
std::vector<std::optional<qint64>> playedChannels(const Piece &piece, const TimelineSource &medium)
{
    QList<int> channels;
    for (const SoundPart &part : piece.parts) {
        if (part.channels.isEmpty())
            return {std::nullopt};
        for (const int channel : part.channels) {
            if (!channels.contains(channel) && (medium.audioChannels <= 0 || channel <= medium.audioChannels))
                channels.append(channel);
        }
    }
    if (channels.isEmpty() || (medium.audioChannels > 0 && channels.size() >= medium.audioChannels))
        return {std::nullopt};
    std::ranges::sort(channels);
    std::vector<std::optional<qint64>> played;
    for (const int channel : channels)
        played.emplace_back(channel);
    return played;
}

// Leaves out the media no listed clip plays, keeping the order of first use.
void keepPlayedSources(Timeline &timeline)
{
    QList<TimelineSource> kept;
    QHash<qsizetype, qsizetype> moved;
    for (TimelineClip &clip : timeline.clips) {
        if (clip.source < 0)
            continue;
        auto found = moved.constFind(clip.source);
        if (found == moved.constEnd()) {
            found = moved.insert(clip.source, kept.size());
            kept.append(timeline.sources[clip.source]);
        }
        clip.source = *found;
    }
    timeline.sources = std::move(kept);
}

// Sound the editor plays in a way the mix cannot (backwards, at a varying speed) is left out of the
// mix, and the preview says which clip it is.
void leaveOutOfTheMix(Timeline &timeline, const QString &name, const QString &why)
{
    if (timeline.notMixable.contains(name))
        return;
    timeline.notMixable.append(name);
    timeline.warnings.append(
        QStringLiteral("The sound of the clip \"%1\" %2; it is left out of the mix.").arg(name, why));
}

// How a clip's own time maps to the time of what it plays: straight segments, each from its own
// time on, the first also back before it and the last on without end.
struct TimeSegment
{
    double from = 0;
    double value = 0;
    double rate = 1;
};

struct Retiming
{
    std::vector<TimeSegment> segments{TimeSegment{}};

    double valueAt(double t) const
    {
        std::size_t k = 0;
        while (k + 1 < segments.size() && segments[k + 1].from <= t)
            ++k;
        return segments[k].value + (t - segments[k].from) * segments[k].rate;
    }

    // Calls visit(from, to, value at from, rate) for the parts of [from, to) under each segment.
    template<class Visit> void cut(double from, double to, Visit visit) const
    {
        for (std::size_t k = 0; k < segments.size(); ++k) {
            const double low = k == 0 ? from : std::max(from, segments[k].from);
            const double high = k + 1 < segments.size() ? std::min(to, segments[k + 1].from) : to;
            if (high > low)
                visit(low, high, segments[k].value + (low - segments[k].from) * segments[k].rate,
                      segments[k].rate);
        }
    }
};

// A rate an editor names in a conform ("23.98", "29.97", "25"), in frames per second.
std::optional<double> namedFrameRate(QStringView text)
{
    const auto value = decimal(text.trimmed());
    if (!value || !(*value > 0) || *value > maximumRate)
        return std::nullopt;
    const double whole = std::round(*value);
    if (std::abs(*value - whole) > 1e-6 && std::abs(*value - whole * 1000.0 / 1001.0) < 0.01)
        return whole * 1000.0 / 1001.0;
    return *value;
}

// FCPXML ----------------------------------------------------------------------------------------

class FCPXMLReading
{
public:
    std::expected<Timeline, TimelineReadError> read(const Node &root);

private:
    using Pieces = std::vector<Piece>;
    struct Container
    {
        Pieces heard;
        bool angleMissing = false; // a multicam clip whose sounding angle is not in its multicam
    };

    std::expected<void, TimelineReadError> indexResources(const Node &root);
    std::optional<double> time(const Node &node, QStringView attribute) const;
    std::expected<double, TimelineReadError> requiredTime(const Node &node, QStringView attribute) const;
    qsizetype sourceOf(const QString &assetID);
    Retiming retimingOf(const Node &item, double start, const Node *asset);
    std::expected<void, TimelineReadError> walkSpine(const Node &spine, double shift, double origin,
                                                     qint64 lane, int nesting, Pieces &out);
    std::expected<void, TimelineReadError> placeItem(const Node &item, double at, qint64 lane, int nesting,
                                                     Pieces &out);
    std::expected<Container, TimelineReadError> containerPieces(const Node &item, double &start, int nesting);

    QHash<QString, const Node *> m_formats;
    QHash<QString, const Node *> m_assets;
    QHash<QString, const Node *> m_media;
    QHash<QString, qsizetype> m_sourceIndex;
    QHash<QString, Container> m_containers;
    Timeline m_timeline;
    qsizetype m_pieces = 0;
    double m_latest = 0;     // the end of the latest item on the sequence, clip or not
    QStringList m_backwards; // clips whose sound plays backwards somewhere
};

// The angle whose sound a multicam clip plays, chosen apart from the one it shows: the one enabled
// for audio, else the one enabled for both. None enabled for sound is silence.
const Node *soundingAngle(const Node &mcClip)
{
    const Node *audio = nullptr;
    const Node *both = nullptr;
    for (const Node &source : mcClip.children) {
        if (source.name != u"mc-source")
            continue;
        const QString enable = source.attribute(u"srcEnable").value_or(u"all"_qs);
        if (enable == u"audio")
            audio = &source;
        else if (enable == u"all")
            both = &source;
    }
    return audio ? audio : both;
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

std::optional<double> rationalTime(const std::optional<QString> &text)
{
    return text ? rationalSeconds(*text) : std::nullopt;
}

std::optional<double> FCPXMLReading::time(const Node &node, QStringView attribute) const
{
    return rationalTime(node.attribute(attribute));
}

std::expected<double, TimelineReadError> FCPXMLReading::requiredTime(const Node &node,
                                                                     QStringView attribute) const
{
    const auto text = node.attribute(attribute);
    const auto value = rationalTime(text);
    if (!value || std::abs(*value) > maximumSeconds)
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
        QHash<QString, const Node *> *index = child.name == u"format"  ? &m_formats
                                              : child.name == u"asset" ? &m_assets
                                              : child.name == u"media" ? &m_media
                                                                       : nullptr;
        if (!index)
            continue;
        if (m_formats.contains(*id) || m_assets.contains(*id) || m_media.contains(*id))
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
    if (asset && !locator) {
        for (const Node &child : asset->children) {
            if (child.name == u"media-rep" && child.attribute(u"src") &&
                child.attribute(u"kind").value_or(u"original-media"_qs) == u"original-media") {
                locator = child.attribute(u"src");
                break;
            }
        }
    }
    if (asset && locator && isAssetIdentity(locator->trimmed())) {
        TimelineSource source;
        source.identity = locator->trimmed();
        source.key = assetID;
        source.name = displayName(asset->attribute(u"name").value_or(QString()), QStringLiteral("Asset"));
        source.startSeconds = time(*asset, u"start").value_or(0);
        source.startText = asset->attribute(u"start").value_or(u"0s"_qs);
        source.uid = asset->attribute(u"uid").value_or(QString());
        source.durationSeconds = time(*asset, u"duration");
        source.hasVideo = asset->attribute(u"hasVideo") == u"1";
        source.hasAudio = asset->attribute(u"hasAudio") == u"1";
        if (const Node *format = m_formats.value(asset->attribute(u"format").value_or(QString()))) {
            source.width = integer(format->attribute(u"width")).transform([](qint64 v) { return int(v); });
            source.height = integer(format->attribute(u"height")).transform([](qint64 v) { return int(v); });
            source.formatName = format->attribute(u"name").value_or(QString());
            if (const auto frame = time(*format, u"frameDuration"); frame && *frame > 0) {
                source.frameDuration = *format->attribute(u"frameDuration");
                const double rate = 1.0 / *frame;
                source.videoTimebase = int(std::lround(rate));
                source.videoNtsc = std::abs(rate - std::round(rate) * 1000.0 / 1001.0) < 1e-3;
            }
        }
        if (source.hasAudio) {
            source.audioChannels = int(integer(asset->attribute(u"audioChannels")).value_or(2));
            source.audioRate = int(integer(asset->attribute(u"audioRate")).value_or(48000));
            source.audioBlocks.append({source.audioChannels, source.audioRate, 0, std::nullopt});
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

// A timeMap gives the clip's own time (its start and duration) against the time of its contents;
// a conform without one plays the contents' frames at the sequence's rate from the clip's start.
Retiming FCPXMLReading::retimingOf(const Node &item, double start, const Node *asset)
{
    Retiming retiming;
    if (const Node *map = item.child(u"timeMap")) {
        std::vector<std::pair<double, double>> points;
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
            const double rate =
                k + 1 < points.size()
                    ? (points[k + 1].second - points[k].second) / (points[k + 1].first - points[k].first)
                    : (retiming.segments.empty() ? 1.0 : retiming.segments.back().rate);
            retiming.segments.push_back({points[k].first, points[k].second, rate});
        }
        return retiming;
    }
    const Node *conform = item.child(u"conform-rate");
    if (!conform || conform->attribute(u"scaleEnabled") == u"0")
        return retiming;
    std::optional<double> sourceRate =
        namedFrameRate(conform->attribute(u"srcFrameRate").value_or(QString()));
    if (!sourceRate && asset) {
        if (const Node *format = m_formats.value(asset->attribute(u"format").value_or(QString())))
            if (const auto frame = time(*format, u"frameDuration"); frame && *frame > 0)
                sourceRate = 1.0 / *frame;
    }
    if (!sourceRate || std::abs(m_timeline.fps / *sourceRate - 1.0) < 1e-9)
        return retiming;
    retiming.segments = {TimeSegment{start, start, m_timeline.fps / *sourceRate}};
    return retiming;
}

std::expected<void, TimelineReadError> FCPXMLReading::walkSpine(const Node &spine, double shift,
                                                                double origin, qint64 lane, int nesting,
                                                                Pieces &out)
{
    double running = origin;
    for (const Node &child : spine.children) {
        // An audition stands where its active pick plays.
        const Node *item = child.name == u"audition" ? activePick(child) : &child;
        if (!item || !isClipKind(item->name))
            continue; // transitions overlap their neighbours and take no time of their own
        const auto duration = requiredTime(*item, u"duration");
        if (!duration)
            return std::unexpected(duration.error());
        const double position =
            time(child, u"offset").or_else([&] { return time(*item, u"offset"); }).value_or(running);
        if (auto placed = placeItem(*item, position + shift, lane, nesting, out); !placed)
            return placed;
        running = position + *duration;
    }
    return {};
}

// The heard pieces inside a compound, multicam or sync clip, in the container's own time; start
// is set to where the item's use of that time begins.
std::expected<FCPXMLReading::Container, TimelineReadError>
FCPXMLReading::containerPieces(const Node &item, double &start, int nesting)
{
    Container inner;
    const auto keepHeard = [](Pieces &pieces) {
        std::erase_if(pieces, [](const Piece &piece) { return !piece.heard || piece.source < 0; });
    };
    if (nesting >= maximumNesting)
        return failure(
            QStringLiteral("Compound and multicam clips nest deeper than %1 levels.").arg(maximumNesting));
    if (item.name == u"sync-clip") {
        start = time(item, u"start").value_or(0);
        Node storyline;
        for (const Node &child : item.children) {
            if ((isClipKind(child.name) || child.name == u"audition") && !child.attribute(u"lane"))
                storyline.children.push_back(child);
        }
        if (auto walked = walkSpine(storyline, 0, 0, 0, nesting + 1, inner.heard); !walked)
            return std::unexpected(walked.error());
        keepHeard(inner.heard);
        // The roles the sync clip switches off in its storyline (lane 0 here) or in the clips
        // connected to it.
        for (const Node &source : item.children) {
            if (source.name != u"sync-source")
                continue;
            const QString id = source.attribute(u"sourceID").value_or(QString());
            if (id == u"storyline" || id == u"connected")
                silence(inner.heard, roleSilences(source), 0,
                        [&](const Piece &piece) { return (piece.lane == 0) == (id == u"storyline"); });
        }
        return inner;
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
        return inner;
    }
    const double origin = time(*container, u"tcStart").value_or(0);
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
        if (const Node *spine = container->child(u"spine"))
            if (auto walked = walkSpine(*spine, 0, origin, 0, nesting + 1, inner.heard); !walked)
                return std::unexpected(walked.error());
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
            if (auto walked = walkSpine(angle, 0, origin, 0, nesting + 1, inner.heard); !walked)
                return std::unexpected(walked.error());
        }
        inner.angleMissing = !anySource || (angleID && !found);
    }
    keepHeard(inner.heard);
    m_containers.insert(key, inner);
    return inner;
}

std::expected<void, TimelineReadError> FCPXMLReading::placeItem(const Node &item, double at, qint64 lane,
                                                                int nesting, Pieces &out)
{
    if (++m_pieces > timelineMaximumClips)
        return failure(QStringLiteral("The timeline has more than %1 clips.").arg(timelineMaximumClips));
    const Node *named = m_assets.value(item.attribute(u"ref").value_or(QString()));
    const QString name = displayName(
        item.attribute(u"name").value_or(named ? named->attribute(u"name").value_or(QString()) : QString()),
        item.name);
    const auto duration = requiredTime(item, u"duration");
    if (!duration)
        return std::unexpected(duration.error());
    if (!(*duration > 0))
        return failure(QStringLiteral("The %1 \"%2\" has no length.").arg(item.name, name));

    const bool enabled = item.attribute(u"enabled") != u"0";
    double start = time(item, u"start").value_or(0);
    const bool container = item.name == u"ref-clip" || item.name == u"mc-clip" || item.name == u"sync-clip";
    std::optional<Container> inner;
    if (container) {
        auto read = containerPieces(item, start, nesting);
        if (!read)
            return std::unexpected(read.error());
        inner = std::move(*read);
    } else if (item.name == u"asset-clip") {
        start = time(item, u"start").value_or(named ? time(*named, u"start").value_or(0) : 0);
    }
    // A split edit: the sound's own stretch of the clip's time, before or past its picture.
    const bool splits = item.name != u"audio" && item.name != u"video" && item.name != u"gap";
    const double soundFrom = splits ? time(item, u"audioStart").value_or(start) : start;
    const double soundLength = splits ? time(item, u"audioDuration").value_or(*duration) : *duration;
    const auto onSequence = [&](double local) { return at + (local - start); };
    if (nesting == 0)
        m_latest = std::max({m_latest, at + *duration, onSequence(soundFrom) + soundLength});

    const Retiming retiming = retimingOf(item, start, named);
    bool backwards = false;
    qsizetype placed = 0;
    // The stretches of [low, high) of the clip's time that play forwards, with the contents' time at
    // their start; a hold sounds nothing, and a stretch played backwards cannot be mixed as the
    // editor plays it.
    const auto forwards = [&](double low, double high, auto visit) {
        retiming.cut(low, high, [&](double from, double to, double value, double rate) {
            if (rate < 0)
                backwards = true;
            else if (rate > 0)
                visit(from, to, value, rate);
        });
    };
    // A medium played directly, sounded by those of its components that sound where they do: base
    // is its time where the clip's contents' time is 0.
    const auto plays = [&](const QString &assetID, double base,
                           const std::vector<SoundComponent> &components) {
        const qsizetype source = sourceOf(assetID);
        const TimelineSource *medium = source >= 0 ? &m_timeline.sources[source] : nullptr;
        const double first = medium ? medium->startSeconds : 0;
        bool sounds = false;
        if (medium && medium->hasAudio && !components.empty()) {
            QList<SoundPart> parts;
            std::vector<double> edges;
            for (const SoundComponent &component : components) {
                parts.append(component.part);
                for (const auto &[low, high] : component.silent) {
                    edges.push_back(low);
                    edges.push_back(high);
                }
            }
            soundingStretches(
                soundFrom, soundFrom + soundLength, parts, std::move(edges),
                [&](qsizetype p, double t) { return within(components[std::size_t(p)].silent, t); },
                [&](double low, double high, const QList<SoundPart> &sounding) {
                    sounds = true;
                    forwards(low, high, [&](double from, double to, double value, double rate) {
                        out.push_back(Piece{name, lane, onSequence(from), onSequence(to),
                                            std::max(0.0, base + value - first), source, true, enabled, false,
                                            rate, sounding});
                        ++placed;
                    });
                });
        }
        if (placed > 0)
            return;
        if (sounds) { // its sound is held or played backwards: the picture alone
            out.push_back(Piece{name, lane, at, at + *duration, 0, -1, false, enabled});
            return;
        }
        out.push_back(Piece{name, lane, at, at + *duration,
                            std::max(0.0, base + retiming.valueAt(start) - first), source, false, enabled});
    };

    if (item.name == u"asset-clip") {
        std::vector<SoundComponent> components;
        if (item.attribute(u"srcEnable").value_or(u"all"_qs) != u"video") {
            const QString role = roleOf(item, u"audioRole", defaultAudioRole);
            components = channelSources(item, role);
            if (components.empty())
                components.push_back({{role, {}}, {}});
        }
        plays(item.attribute(u"ref").value_or(QString()), 0, components);
    } else if (item.name == u"audio") {
        plays(item.attribute(u"ref").value_or(QString()), 0,
              {{{roleOf(item, u"role", defaultAudioRole), channelList(item.attribute(u"srcCh"))}, {}}});
    } else if (item.name == u"video") {
        plays(item.attribute(u"ref").value_or(QString()), 0, {});
    } else if (item.name == u"clip") {
        // A clip plays the media of its own story elements: its sound from an audio element, if it
        // has one, else from its video.
        const Node *media = nullptr;
        for (const Node &child : item.children) {
            if ((child.name == u"audio" || child.name == u"video") && !child.attribute(u"lane") &&
                (!media || (child.name == u"audio" && media->name == u"video")))
                media = &child;
        }
        if (media)
            plays(media->attribute(u"ref").value_or(QString()),
                  time(*media, u"start").value_or(0) - time(*media, u"offset").value_or(0),
                  clipComponents(item, *media));
        else
            out.push_back(Piece{name, lane, at, at + *duration, 0, -1, false, enabled});
    } else if (inner) {
        // What the item silences of its contents: all of it when it shows their picture alone, and
        // the roles that its role sources (a multicam clip's: those of the angle it sounds) switch off.
        const Pieces *heard = &inner->heard;
        Pieces silenced;
        const Node *roles = item.name == u"ref-clip"  ? &item
                            : item.name == u"mc-clip" ? soundingAngle(item)
                                                      : nullptr;
        if (item.attribute(u"srcEnable") == u"video") {
            heard = &silenced;
        } else if (const auto silences = roles ? roleSilences(*roles) : std::vector<RoleSilence>{};
                   !silences.empty()) {
            silenced = inner->heard;
            silence(silenced, silences, 0, [](const Piece &) { return true; });
            heard = &silenced;
        }
        // The inner pieces that fall in the item's use of its container, placed where the item
        // stands, at the item's speed on top of their own.
        forwards(soundFrom, soundFrom + soundLength, [&](double from, double to, double value, double rate) {
            const double end = value + (to - from) * rate;
            for (const Piece &piece : *heard) {
                const double first = std::max(piece.start, value);
                const double last = std::min(piece.end, end);
                if (!(last > first))
                    continue;
                // A medium used many times must not multiply past the bound.
                if (std::ssize(out) >= timelineMaximumClips)
                    return;
                out.push_back(Piece{name, lane, onSequence(from) + (first - value) / rate,
                                    onSequence(from) + (last - value) / rate,
                                    piece.sourceIn + (first - piece.start) * piece.speed, piece.source, true,
                                    enabled && piece.enabled, false, piece.speed * rate, piece.parts});
                ++placed;
            }
        });
        if (std::ssize(out) >= timelineMaximumClips)
            return failure(QStringLiteral("The timeline has more than %1 clips.").arg(timelineMaximumClips));
        if (placed == 0)
            out.push_back(Piece{name, lane, at, at + *duration, 0, -1, false, enabled,
                                item.name == u"mc-clip" && inner->angleMissing});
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
    // Clips are connected to the item, and in a clip also to its story elements, each in its own
    // time: shift is where an element's time 0 stands in the item's.
    std::vector<std::pair<const Node *, double>> anchors{{&item, 0}};
    if (item.name == u"clip") {
        for (const Node &child : item.children)
            if ((child.name == u"audio" || child.name == u"video") && !child.attribute(u"lane"))
                anchors.emplace_back(&child,
                                     time(child, u"offset").value_or(0) - time(child, u"start").value_or(0));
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
            const double offset =
                shift + time(child, u"offset")
                            .or_else([&] { return time(*connected, u"offset"); })
                            .value_or(anchor == &item ? start : time(*anchor, u"start").value_or(0));
            const bool content = anchor != &item;
            Pieces &placed = content ? inside : placedConnected;
            const int depth = content ? nesting + 1 : nesting;
            if (child.name == u"spine") {
                if (auto walked = walkSpine(child, at - start + offset, 0, *childLane, depth, placed);
                    !walked)
                    return walked;
            } else if (auto connectedPlaced =
                           placeItem(*connected, onSequence(offset), *childLane, depth, placed);
                       !connectedPlaced) {
                return connectedPlaced;
            }
        }
    for (Piece &piece : inside) {
        const double first = std::max(piece.start, at);
        const double last = std::min(piece.end, at + *duration);
        if (!(last > first))
            continue;
        piece.sourceIn += (first - piece.start) * piece.speed;
        piece.start = first;
        piece.end = last;
        placedConnected.push_back(std::move(piece));
    }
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
    if (!frame || !(*frame > 0) || 1.0 / *frame > maximumRate || 1.0 / *frame < 1)
        return failure(QStringLiteral("The sequence has no valid frame duration."));
    m_timeline.fps = 1.0 / *frame;
    m_timeline.frameDuration = *format->attribute(u"frameDuration");
    m_timeline.timebase = std::llround(m_timeline.fps);
    m_timeline.ntsc = std::abs(m_timeline.fps - double(m_timeline.timebase) * 1000.0 / 1001.0) < 1e-6;
    m_timeline.width = int(integer(format->attribute(u"width")).value_or(1920));
    m_timeline.height = int(integer(format->attribute(u"height")).value_or(1080));
    m_timeline.formatName = format->attribute(u"name").value_or(QString());
    m_timeline.sequenceName = sequenceTitleName(project->attribute(u"name").value_or(QString()),
                                                QStringLiteral("Untitled sequence"));

    const Node *spine = sequence->child(u"spine");
    if (!spine)
        return failure(QStringLiteral("The sequence has no spine."));
    const double origin = time(*sequence, u"tcStart").value_or(0);
    m_timeline.origin = origin;
    m_timeline.dropFrame = sequence->attribute(u"tcFormat").value_or(QString()) == u"DF";
    Pieces pieces;
    if (auto walked = walkSpine(*spine, -origin, origin, 0, 0, pieces); !walked)
        return std::unexpected(walked.error());

    double latest = std::max({0.0, time(*sequence, u"duration").value_or(0), m_latest});
    qsizetype disabled = 0;
    for (Piece &piece : pieces) {
        if (piece.start < 0) { // connected before the sequence's first frame: only the rest plays
            piece.sourceIn -= piece.start * piece.speed;
            piece.start = 0;
        }
        if (!(piece.end > piece.start) || piece.end > maximumSeconds)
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
        clip.startSeconds = piece.start;
        clip.endSeconds = piece.end;
        clip.sourceInSeconds = piece.sourceIn;
        clip.source = piece.source;
        clip.speed = piece.speed;
        clip.unmappedMulticam = piece.unmappedMulticam;
        const std::vector<std::optional<qint64>> channels =
            piece.heard && piece.source >= 0 ? playedChannels(piece, m_timeline.sources[piece.source])
                                             : std::vector<std::optional<qint64>>{std::nullopt};
        for (const std::optional<qint64> &channel : channels) {
            clip.sourceTrack = channel;
            m_timeline.clips.append(clip);
        }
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
    m_timeline.durationSeconds = latest;
    keepPlayedSources(m_timeline);
    return std::move(m_timeline);
}

// XMEML -----------------------------------------------------------------------------------------

// A rate element's frames per second: its time base, 1000/1001 of it where it says NTSC.
std::optional<double> rateOf(const Node &node)
{
    const auto timebase = integer(node.textAt({u"rate", u"timebase"}));
    if (!timebase || *timebase < 1 || *timebase > qint64(maximumRate))
        return std::nullopt;
    const bool ntsc = node.textAt({u"rate", u"ntsc"}).value_or(QString()).toUpper() == u"TRUE";
    return double(*timebase) * (ntsc ? 1000.0 / 1001.0 : 1.0);
}

// The speed effect of a clip item, as the editors write it: a time remap filter whose speed is in
// percent, negative or flagged reverse when it plays backwards, and flagged variable when it follows
// a curve.
struct ClipSpeed
{
    double factor = 1;
    bool backwards = false;
    bool varying = false;
    bool effect = false; // the clip item has a time remap effect of its own
};

ClipSpeed speedOf(const Node &item)
{
    ClipSpeed speed;
    for (const Node &filter : item.children) {
        const Node *effect = filter.name == u"filter" ? filter.child(u"effect") : nullptr;
        if (!effect || filter.textAt({u"enabled"}).value_or(u"TRUE"_qs).toUpper() == u"FALSE")
            continue;
        if (effect->textAt({u"effectid"}).value_or(QString()).toLower() != u"timeremap" &&
            effect->textAt({u"name"}).value_or(QString()).toLower() != u"time remap")
            continue;
        speed.effect = true;
        for (const Node &parameter : effect->children) {
            if (parameter.name != u"parameter")
                continue;
            const QString id = parameter.textAt({u"parameterid"}).value_or(QString()).toLower();
            const QString value = parameter.textAt({u"value"}).value_or(QString()).toUpper();
            if (id == u"speed") {
                if (const auto percent = decimal(value)) {
                    speed.factor = std::abs(*percent) / 100.0;
                    speed.backwards = speed.backwards || *percent < 0;
                }
            } else if (id == u"reverse") {
                speed.backwards = speed.backwards || value == u"TRUE" || value == u"1";
            } else if (id == u"variablespeed") {
                speed.varying = value == u"TRUE" || value == u"1";
            }
        }
    }
    return speed;
}

class XMEMLReading
{
public:
    std::expected<Timeline, TimelineReadError> read(const Node &root);

private:
    void indexFiles(const Node &node);
    qsizetype sourceOf(const Node &clipitem);
    // What a clip item that plays a nested sequence sounds (or shows) through: the nested clip
    // items of its kind (of its source track, for sound) that fall within its in and out points.
    std::vector<TimelineClip> nestedClips(const Node &item, const QString &kind, const TimelineClip &outer,
                                          qint64 in, qint64 out, int nesting);

    QHash<QString, const Node *> m_files;
    QHash<QString, const Node *> m_sequences;
    // Sound clips that play one nested sequence from one place without naming a source track
    // take its tracks in turn, as the editors write one clip item per nested track.
    QHash<QString, qint64> m_nestedTurns;
    // Nested sequences may use each other many times over; their reading is bounded as a whole.
    qint64 m_nestedWork = 0;
    QHash<QString, qsizetype> m_sourceIndex;
    Timeline m_timeline;
};

void XMEMLReading::indexFiles(const Node &node)
{
    if ((node.name == u"file" || node.name == u"sequence") && !node.children.empty()) {
        QHash<QString, const Node *> &index = node.name == u"file" ? m_files : m_sequences;
        if (const auto id = node.attribute(u"id"); id && !index.contains(*id))
            index.insert(*id, &node);
    }
    for (const Node &child : node.children)
        indexFiles(child);
}

qsizetype XMEMLReading::sourceOf(const Node &clipitem)
{
    const Node *reference = clipitem.child(u"file");
    const std::optional<QString> id = reference ? reference->attribute(u"id") : std::nullopt;
    if (!id)
        return -1;
    if (const auto known = m_sourceIndex.constFind(*id); known != m_sourceIndex.constEnd())
        return *known;
    const Node *file = m_files.value(*id);
    qsizetype index = -1;
    const QString locator = file ? file->textAt({u"pathurl"}).value_or(QString()) : QString();
    if (file && isAssetIdentity(locator)) {
        TimelineSource source;
        source.identity = locator;
        source.key = *id;
        source.name = displayName(file->textAt({u"name"}).value_or(QString()), QStringLiteral("Media"));
        const double fileRate =
            double(integer(file->textAt({u"rate", u"timebase"})).value_or(m_timeline.timebase)) *
            (file->textAt({u"rate", u"ntsc"}).value_or(QString()).toUpper() == u"TRUE" ? 1000.0 / 1001.0
                                                                                       : 1.0);
        if (const auto frames = integer(file->textAt({u"duration"})); frames && *frames > 0 && fileRate > 0)
            source.durationSeconds = double(*frames) / fileRate;
        source.timecode = file->textAt({u"timecode", u"string"});
        source.timecodeFrame = integer(file->textAt({u"timecode", u"frame"}));
        if (const Node *media = file->child(u"media")) {
            if (const Node *video = media->child(u"video")) {
                source.hasVideo = true;
                source.width =
                    integer(video->textAt({u"samplecharacteristics", u"width"})).transform([](qint64 v) {
                        return int(v);
                    });
                source.height =
                    integer(video->textAt({u"samplecharacteristics", u"height"})).transform([](qint64 v) {
                        return int(v);
                    });
                source.videoTimebase =
                    integer(video->textAt({u"samplecharacteristics", u"rate", u"timebase"}))
                        .transform([](qint64 v) { return int(v); });
                source.videoNtsc = video->textAt({u"samplecharacteristics", u"rate", u"ntsc"})
                                       .value_or(QString())
                                       .toUpper() == u"TRUE";
            }
            for (const Node &audio : media->children) {
                if (audio.name != u"audio")
                    continue;
                TimelineAudioBlock block;
                block.channelCount = int(integer(audio.textAt({u"channelcount"})).value_or(1));
                block.sampleRate =
                    int(integer(audio.textAt({u"samplecharacteristics", u"samplerate"})).value_or(48000));
                block.depth = int(integer(audio.textAt({u"samplecharacteristics", u"depth"})).value_or(16));
                block.sourceChannel =
                    integer(audio.textAt({u"audiochannel", u"sourcechannel"})).transform([](qint64 v) {
                        return int(v);
                    });
                source.hasAudio = true;
                source.audioChannels += std::max(0, block.channelCount);
                source.audioRate = block.sampleRate;
                source.audioDepth = block.depth;
                source.audioBlocks.append(block);
            }
        }
        index = m_timeline.sources.size();
        m_timeline.sources.append(std::move(source));
    }
    m_sourceIndex.insert(*id, index);
    return index;
}

std::vector<TimelineClip> XMEMLReading::nestedClips(const Node &item, const QString &kind,
                                                    const TimelineClip &outer, qint64 in, qint64 out,
                                                    int nesting)
{
    std::vector<TimelineClip> found;
    const Node *reference = item.child(u"sequence");
    const Node *sequence =
        reference && !reference->children.empty()
            ? reference
            : m_sequences.value(reference ? reference->attribute(u"id").value_or(QString()) : QString());
    const Node *tracks =
        sequence && sequence->child(u"media") ? sequence->child(u"media")->child(kind) : nullptr;
    if (!tracks || nesting >= maximumNesting)
        return found;
    const double fps = m_timeline.fps;
    qint64 wanted = 0; // every track
    if (kind == u"audio") {
        const QString turn = QStringLiteral("%1@%2").arg(quintptr(sequence)).arg(outer.startSeconds);
        wanted = outer.sourceTrack ? *outer.sourceTrack : ++m_nestedTurns[turn];
    }
    qint64 trackIndex = 0;
    for (const Node &track : tracks->children) {
        if (track.name != u"track" || (++trackIndex, wanted > 0 && wanted != trackIndex))
            continue;
        for (const Node &inner : track.children) {
            if (++m_nestedWork > timelineMaximumElements)
                return found;
            const auto start = integer(inner.textAt({u"start"}));
            const auto end = integer(inner.textAt({u"end"}));
            if (inner.name != u"clipitem" || !start || !end || *start < 0 || *end <= *start)
                continue;
            const qint64 from = std::max(*start, in);
            const qint64 to = std::min(*end, out);
            if (to <= from)
                continue;
            const qint64 innerIn = std::max<qint64>(0, integer(inner.textAt({u"in"})).value_or(0));
            TimelineClip clip = outer;
            clip.startSeconds = outer.startSeconds + double(from - in) / fps;
            clip.endSeconds = outer.startSeconds + double(to - in) / fps;
            clip.sourceInSeconds = double(innerIn + (from - *start)) / fps;
            clip.source = sourceOf(inner);
            clip.sourceTrack =
                kind == u"audio" ? integer(inner.textAt({u"sourcetrack", u"trackindex"})) : std::nullopt;
            if (std::ssize(found) > timelineMaximumClips)
                return found;
            if (clip.source >= 0) {
                found.push_back(std::move(clip));
            } else if (inner.child(u"sequence")) {
                const auto deeper = nestedClips(inner, kind, clip, innerIn + (from - *start),
                                                innerIn + (to - *start), nesting + 1);
                found.insert(found.end(), deeper.begin(), deeper.end());
            }
        }
    }
    return found;
}

std::expected<Timeline, TimelineReadError> XMEMLReading::read(const Node &root)
{
    m_timeline.dialect = TimelineDialect::xmeml;
    m_timeline.version = root.attribute(u"version").value_or(QString());
    std::vector<const Node *> sequences;
    const auto search = [&](auto &&self, const Node &node) -> void {
        if (node.name == u"clipitem" || node.name == u"file" || node.name == u"media")
            return;
        if (node.name == u"sequence") {
            sequences.push_back(&node);
            return;
        }
        for (const Node &child : node.children)
            self(self, child);
    };
    search(search, root);
    if (sequences.empty())
        return failure(QStringLiteral("The timeline has no sequence."));
    if (sequences.size() > 1)
        m_timeline.warnings.append(
            QStringLiteral("The timeline holds %1 sequences; the first one was read.").arg(sequences.size()));
    const Node &sequence = *sequences.front();
    indexFiles(root);

    const auto timebase = integer(sequence.textAt({u"rate", u"timebase"}));
    if (!timebase || *timebase < 1 || *timebase > qint64(maximumRate))
        return failure(QStringLiteral("The sequence has no valid time base."));
    const QString ntsc = sequence.textAt({u"rate", u"ntsc"}).value_or(u"FALSE"_qs).toUpper();
    if (ntsc != u"TRUE" && ntsc != u"FALSE")
        return failure(QStringLiteral("The sequence's NTSC flag is neither TRUE nor FALSE."));
    m_timeline.timebase = *timebase;
    m_timeline.ntsc = ntsc == u"TRUE";
    m_timeline.fps = double(*timebase) * (m_timeline.ntsc ? 1000.0 / 1001.0 : 1.0);
    m_timeline.frameDuration = m_timeline.ntsc ? QStringLiteral("1001/%1s").arg(*timebase * 1000)
                                               : QStringLiteral("1/%1s").arg(*timebase);
    m_timeline.sequenceName = sequenceTitleName(sequence.textAt({u"name"}).value_or(QString()),
                                                QStringLiteral("Untitled sequence"));
    const double fps = m_timeline.fps;
    m_timeline.origin =
        double(std::max<qint64>(0, integer(sequence.textAt({u"timecode", u"frame"})).value_or(0))) / fps;
    m_timeline.dropFrame =
        sequence.textAt({u"timecode", u"displayformat"}).value_or(QString()).toUpper() == u"DF";
    qint64 latest = std::max<qint64>(0, integer(sequence.textAt({u"duration"})).value_or(0));
    if (const Node *format = sequence.child(u"media") ? sequence.child(u"media")->child(u"video") : nullptr) {
        m_timeline.width =
            int(integer(format->textAt({u"format", u"samplecharacteristics", u"width"})).value_or(1920));
        m_timeline.height =
            int(integer(format->textAt({u"format", u"samplecharacteristics", u"height"})).value_or(1080));
    }

    // A clip the editor sounds in a way the mix cannot stands in the preview without a medium, as a
    // silent stretch.
    const auto silence = [&](TimelineClip &clip) {
        clip.source = -1;
        clip.trackType = QStringLiteral("video");
        clip.sourceTrack.reset();
        m_timeline.clips.append(std::move(clip));
    };
    const Node *media = sequence.child(u"media");
    // A sound clip item without a speed effect of its own plays at the speed of the picture it is
    // linked to, where that one has one.
    QHash<QString, const Node *> clipItems;
    for (const QString &kind : {u"video"_qs, u"audio"_qs}) {
        const Node *tracks = media ? media->child(kind) : nullptr;
        for (std::size_t t = 0; tracks && t < tracks->children.size(); ++t) {
            for (const Node &item : tracks->children[t].children) {
                if (const auto id = item.attribute(u"id"); item.name == u"clipitem" && id)
                    clipItems.insert(*id, &item);
            }
        }
    }
    const auto speedOfLinked = [&](const Node &item) {
        const ClipSpeed own = speedOf(item);
        if (own.effect)
            return own;
        for (const Node &link : item.children) {
            if (link.name != u"link")
                continue;
            // Editors name the linked clip item in a child element; some in an attribute.
            const Node *linked = clipItems.value(link.textAt({u"linkclipref"})
                                                     .or_else([&] { return link.attribute(u"linkclipref"); })
                                                     .value_or(QString()));
            if (linked && linked != &item && link.textAt({u"mediatype"}).value_or(u"video"_qs) == u"video")
                if (const ClipSpeed theirs = speedOf(*linked); theirs.effect)
                    return theirs;
        }
        return own;
    };
    qsizetype unplaced = 0;
    qsizetype nested = 0;
    qsizetype disabled = 0;
    for (const QString &kind : {u"video"_qs, u"audio"_qs}) {
        const Node *tracks = media ? media->child(kind) : nullptr;
        if (!tracks)
            continue;
        qint64 trackIndex = 0;
        for (const Node &track : tracks->children) {
            if (track.name != u"track")
                continue;
            ++trackIndex;
            const bool trackEnabled = track.textAt({u"enabled"}).value_or(u"TRUE"_qs).toUpper() != u"FALSE";
            for (qsizetype k = 0; k < qsizetype(track.children.size()); ++k) {
                const Node &item = track.children[std::size_t(k)];
                if (item.name != u"clipitem")
                    continue;
                if (m_timeline.clips.size() >= timelineMaximumClips)
                    return failure(
                        QStringLiteral("The timeline has more than %1 clips.").arg(timelineMaximumClips));
                std::optional<qint64> start = integer(item.textAt({u"start"}));
                std::optional<qint64> end = integer(item.textAt({u"end"}));
                const std::optional<qint64> in = integer(item.textAt({u"in"}));
                const std::optional<qint64> out = integer(item.textAt({u"out"}));
                if (!start || !end)
                    return failure(QStringLiteral("A clip item has no start or end."));
                // In and out count frames at the clip item's own rate, which may not be the sequence's;
                // a speed effect plays them faster or slower.
                const double clipFps = rateOf(item).value_or(fps);
                const ClipSpeed speed = speedOfLinked(item);
                // Start or end -1 stand beside a transition; the clip's used length places them.
                const bool retimed = clipFps != fps || speed.factor != 1;
                const qint64 used = !(in && out && *in >= 0 && *out > *in) ? 0
                                    : !retimed                             ? *out - *in
                                    : speed.factor > 0
                                        ? std::llround(double(*out - *in) / clipFps / speed.factor * fps)
                                        : 0;
                const auto neighbour = [&](qsizetype step, QStringView field) -> std::optional<qint64> {
                    for (qsizetype j = k + step; j >= 0 && j < qsizetype(track.children.size()); j += step) {
                        const Node &other = track.children[std::size_t(j)];
                        if (other.name == u"transitionitem")
                            return integer(other.textAt({field}));
                        if (other.name == u"clipitem")
                            return std::nullopt;
                    }
                    return std::nullopt;
                };
                if (*start == -1)
                    start =
                        *end >= 0 && used > 0 ? std::optional<qint64>(*end - used) : neighbour(-1, u"start");
                if (*end == -1)
                    end = start && *start >= 0 && used > 0 ? std::optional<qint64>(*start + used)
                                                           : neighbour(1, u"end");
                if (!start || !end || *start < 0 || *end <= *start || double(*end) / fps > maximumSeconds) {
                    ++unplaced;
                    continue;
                }
                TimelineClip clip;
                clip.name = displayName(item.textAt({u"name"}).value_or(QString()), QStringLiteral("Clip"));
                clip.trackType = kind;
                clip.trackIndex = trackIndex;
                clip.startSeconds = double(*start) / fps;
                clip.endSeconds = double(*end) / fps;
                clip.sourceInSeconds = double(std::max<qint64>(0, in.value_or(0))) / clipFps;
                clip.source = sourceOf(item);
                if (speed.factor != 1 && speed.factor > 0) {
                    // In and out are the medium's own frames, as the editor writes them, or frames
                    // of the retimed clip, whose medium plays speed times as far.
                    const double length = clip.endSeconds - clip.startSeconds;
                    const double usedSeconds = in && out && *out > *in ? double(*out - *in) / clipFps : 0;
                    const double frame = 1.5 / std::min(clipFps, fps);
                    if (std::abs(usedSeconds - length * speed.factor) > frame &&
                        std::abs(usedSeconds - length) <= frame)
                        clip.sourceInSeconds *= speed.factor;
                    clip.speed = speed.factor;
                }
                if (kind == u"audio")
                    clip.sourceTrack = integer(item.textAt({u"sourcetrack", u"trackindex"}));
                if (const auto type = item.attribute(u"premiereChannelType"); type && !type->isEmpty())
                    clip.channelType = *type;
                const bool enabled =
                    trackEnabled && item.textAt({u"enabled"}).value_or(u"TRUE"_qs).toUpper() != u"FALSE";
                latest = std::max(latest, *end);
                // A disabled clip or track is not played by the editor: neither mixed nor exported.
                if (!enabled) {
                    ++disabled;
                    continue;
                }
                // Sound played backwards or at a varying speed is not mixed; a frozen clip sounds
                // nothing.
                if (kind == u"audio" && (speed.backwards || speed.varying || !(speed.factor > 0))) {
                    if (speed.backwards || speed.varying)
                        leaveOutOfTheMix(m_timeline, clip.name,
                                         speed.backwards ? QStringLiteral("plays backwards")
                                                         : QStringLiteral("changes its speed as it plays"));
                    silence(clip);
                    continue;
                }
                if (clip.source < 0 && item.child(u"sequence") && clip.speed != 1) {
                    leaveOutOfTheMix(m_timeline, clip.name,
                                     QStringLiteral("plays a nested sequence at another speed"));
                    silence(clip);
                    continue;
                }
                if (clip.source < 0 && item.child(u"sequence")) {
                    const qint64 from = std::max<qint64>(0, in.value_or(0));
                    auto inner = nestedClips(item, kind, clip, from, from + (*end - *start), 0);
                    if (kind == u"video" && inner.size() > 1)
                        inner.resize(1); // one picture stands for the nested sequence
                    if (m_nestedWork > timelineMaximumElements)
                        return failure(
                            QStringLiteral("The timeline's nested sequences are too large to read."));
                    if (std::ssize(inner) > timelineMaximumClips - m_timeline.clips.size())
                        return failure(
                            QStringLiteral("The timeline has more than %1 clips.").arg(timelineMaximumClips));
                    for (TimelineClip &each : inner)
                        m_timeline.clips.append(std::move(each));
                    if (!inner.empty())
                        continue;
                    ++nested;
                }
                m_timeline.clips.append(std::move(clip));
            }
        }
    }
    if (unplaced > 0)
        m_timeline.warnings.append(
            QStringLiteral("%1 clips have no place on the sequence and are left out.").arg(unplaced));
    if (disabled > 0)
        m_timeline.warnings.append(QStringLiteral("%1 disabled clips are left out.").arg(disabled));
    if (nested > 0)
        m_timeline.warnings.append(
            QStringLiteral("%1 clips play nested sequences without media and are not mixed.").arg(nested));
    m_timeline.durationSeconds = double(latest) / fps;
    keepPlayedSources(m_timeline);
    return std::move(m_timeline);
}

QJsonValue optional(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue optional(const std::optional<int> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue optional(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

} // namespace

std::optional<double> rationalSeconds(QStringView text)
{
    if (text.size() > 80 || !text.endsWith(u's'))
        return std::nullopt;
    const QStringView body = text.chopped(1);
    const qsizetype slash = body.indexOf(u'/');
    const auto numerator = decimal(slash < 0 ? body : body.first(slash));
    if (!numerator)
        return std::nullopt;
    if (slash < 0)
        return *numerator;
    const auto denominator = decimal(body.sliced(slash + 1));
    if (!denominator || !(*denominator > 0))
        return std::nullopt;
    const double value = *numerator / *denominator;
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

qint64 Timeline::frames(double seconds) const
{
    return std::llround(seconds * fps);
}

std::expected<Timeline, TimelineReadError> readTimeline(const QByteArray &bytes)
{
    const auto root = readTree(bytes);
    if (!root)
        return std::unexpected(root.error());
    if (root->name == u"fcpxml")
        return FCPXMLReading().read(*root);
    if (root->name == u"xmeml")
        return XMEMLReading().read(*root);
    return failure(QStringLiteral("The document is neither FCPXML nor XMEML."));
}

QJsonObject previewRecord(const Timeline &timeline)
{
    QJsonArray clips;
    for (const TimelineClip &clip : timeline.clips) {
        const TimelineSource *source = clip.source >= 0 ? &timeline.sources[clip.source] : nullptr;
        const qint64 start = timeline.frames(clip.startSeconds);
        const qint64 end = std::max(start + 1, timeline.frames(clip.endSeconds));
        const qint64 in = timeline.frames(clip.sourceInSeconds);
        const qint64 sourceLength =
            source && source->durationSeconds ? timeline.frames(*source->durationSeconds) : end - start;
        clips.append(QJsonObject{
            {QStringLiteral("index"), int(clips.size())},
            {QStringLiteral("name"), clip.name},
            {QStringLiteral("track_type"), clip.trackType},
            {QStringLiteral("track_index"), clip.trackIndex},
            {QStringLiteral("start_frames"), start},
            {QStringLiteral("end_frames"), end},
            {QStringLiteral("in_frames"), in},
            // A clip played faster or slower than its medium takes more or less of it.
            {QStringLiteral("out_frames"),
             in + (clip.speed == 1 ? end - start : std::llround(double(end - start) * clip.speed))},
            {QStringLiteral("duration_frames"), std::max<qint64>(1, sourceLength)},
            {QStringLiteral("source_file"), source ? QJsonValue(source->identity) : QJsonValue()},
            {QStringLiteral("source_name"), source ? QJsonValue(source->name) : QJsonValue()},
            {QStringLiteral("file_ref_id"), source ? QJsonValue(source->identity) : QJsonValue()},
            {QStringLiteral("sourcetrack_index"), optional(clip.sourceTrack)},
            {QStringLiteral("premiere_channel_type"), optional(clip.channelType)},
        });
    }
    QJsonArray sources;
    for (const TimelineSource &source : timeline.sources) {
        QJsonArray blocks;
        for (const TimelineAudioBlock &block : source.audioBlocks)
            blocks.append(QJsonObject{{QStringLiteral("channelcount"), block.channelCount},
                                      {QStringLiteral("samplerate"), block.sampleRate},
                                      {QStringLiteral("depth"), block.depth},
                                      {QStringLiteral("sourcechannel"), optional(block.sourceChannel)}});
        sources.append(QJsonObject{
            {QStringLiteral("file_id"), source.identity},
            {QStringLiteral("name"), source.name},
            {QStringLiteral("pathurl"), source.identity},
            {QStringLiteral("duration_frames"),
             source.durationSeconds ? QJsonValue(timeline.frames(*source.durationSeconds)) : QJsonValue()},
            {QStringLiteral("source_tc_string"), optional(source.timecode)},
            {QStringLiteral("source_tc_frame"), optional(source.timecodeFrame)},
            {QStringLiteral("has_video"), source.hasVideo},
            {QStringLiteral("video_width"), optional(source.width)},
            {QStringLiteral("video_height"), optional(source.height)},
            {QStringLiteral("video_timebase"), optional(source.videoTimebase)},
            {QStringLiteral("video_ntsc"), source.videoNtsc},
            {QStringLiteral("audio_blocks"),
             source.audioBlocks.isEmpty() ? QJsonValue() : QJsonValue(blocks)},
            {QStringLiteral("audio_channel_count"), source.audioChannels},
            {QStringLiteral("audio_samplerate"), source.audioRate},
            {QStringLiteral("audio_depth"), source.audioDepth},
        });
    }
    const qint64 durationFrames = timeline.durationFrames();
    return QJsonObject{
        {QStringLiteral("dialect"), timeline.dialect == TimelineDialect::fcpxml ? u"fcpxml"_qs : u"xmeml"_qs},
        {QStringLiteral("sequence_name"), optional(timeline.sequenceName)},
        {QStringLiteral("timebase"), timeline.timebase},
        {QStringLiteral("ntsc"), timeline.ntsc},
        {QStringLiteral("fps"), timeline.fps},
        {QStringLiteral("duration_frames"), durationFrames},
        {QStringLiteral("duration_seconds"), double(durationFrames) / timeline.fps},
        {QStringLiteral("sequence_tc_frame"), timeline.frames(timeline.origin)},
        {QStringLiteral("sequence_tc_drop_frame"), timeline.dropFrame},
        {QStringLiteral("clips"), clips},
        {QStringLiteral("source_files"), sources},
        {QStringLiteral("parse_warnings"), QJsonArray::fromStringList(timeline.warnings)},
    };
}

} // namespace tavlin::devcloud
