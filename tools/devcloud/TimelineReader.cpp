// The service's timeline reader: a bounded streaming read into a reduced tree, then the reading of
// its one sequence in either dialect.
#include "TimelineReader.h"

#include "TimelineExportLevels.h"
#include "TimelineExportParts.h"

#include "TimelineReaderFcpxmlSound.h"
#include "TimelineTree.h"
#include "media/LocalLocatorRecognition.h"
#include "media/MediumTimecodeRule.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <libxml/xmlreader.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tavlin::devcloud {

namespace reading {

namespace {

constexpr qsizetype maximumNameLength = 240;

bool isLineBreakOrControl(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

} // namespace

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

std::optional<Rational> xmemlRateFrame(const Node &node)
{
    const auto timebase = integer(node.textAt({u"rate", u"timebase"}));
    if (!timebase || *timebase < 1 || *timebase > qint64(maximumRate))
        return std::nullopt;
    const bool ntsc = node.textAt({u"rate", u"ntsc"}).value_or(QString()).toUpper() == u"TRUE";
    return ntsc ? Rational::of(1001, *timebase * 1000) : Rational::of(1, *timebase);
}

bool switchedOnInXmeml(const Node &node)
{
    return node.textAt({u"enabled"}).value_or(QStringLiteral("TRUE")).toUpper() != u"FALSE";
}

namespace {

bool hasAngles(const Node &multiclip)
{
    return std::ranges::any_of(multiclip.children, [](const Node &child) { return child.name == u"angle"; });
}

void collectMulticlips(const Node &node, XmemlMulticlips &found, int depth)
{
    if (depth > maximumNesting * 8)
        return;
    for (const Node &child : node.children) {
        if (child.name == u"multiclip" && hasAngles(child))
            if (const auto id = child.attribute(u"id"); id && !found.contains(*id))
                found.insert(*id, XmemlMulticlip{&child, &node});
        collectMulticlips(child, found, depth + 1);
    }
}

} // namespace

XmemlMulticlips xmemlMulticlips(const Node &root)
{
    XmemlMulticlips found;
    collectMulticlips(root, found, 0);
    return found;
}

std::optional<XmemlAngleUse> xmemlActiveAngle(const Node &clipitem, QStringView kind,
                                              std::optional<qint64> sourceTrack,
                                              const XmemlMulticlips &multiclips)
{
    const Node *multiclip = clipitem.child(u"multiclip");
    if (!multiclip)
        return std::nullopt;
    // A multiclip named by its id alone plays the angles of its description, whose angle clips
    // stand where the in point of the item holding it is: this item's in lies `shift` of its own
    // frames from there.
    std::optional<qint64> shift;
    if (!hasAngles(*multiclip)) {
        const auto id = multiclip->attribute(u"id");
        const auto described = id ? multiclips.constFind(*id) : multiclips.constEnd();
        if (described == multiclips.constEnd() || !described->multiclip)
            return std::nullopt;
        multiclip = described->multiclip;
        const auto inOf = [](const Node *item) {
            return item ? std::max<qint64>(0, integer(item->textAt({u"in"})).value_or(0)) : 0;
        };
        shift = inOf(&clipitem) - inOf(described->holder);
    }
    const auto marked = [](const Node &angle, QStringView flag) {
        return angle.textAt({flag}).value_or(QString()).toUpper() == u"TRUE";
    };
    // Without a mark of its own the sound follows the picture; without either, the first angle.
    const Node *heard = nullptr;
    const Node *shown = nullptr;
    const Node *first = nullptr;
    for (const Node &angle : multiclip->children) {
        if (angle.name != u"angle" || !angle.child(u"clip"))
            continue;
        first = first ? first : &angle;
        if (!shown && marked(angle, u"activevideoangle"))
            shown = &angle;
        if (!heard && marked(angle, u"activeaudioangle"))
            heard = &angle;
    }
    const Node *angle = kind == u"audio" && heard ? heard : shown ? shown : first;
    if (!angle)
        return std::nullopt;
    const Node &clip = *angle->child(u"clip");
    // The angle's clip names its file itself or through the clip items of its own tracks; of a
    // sound's, the one on the track the item sounds, which sounds its own channel of its file: a
    // recorder written as a mono file a channel lays each file on a track of its own, each its
    // file's first channel. Where the clip has fewer tracks, the one of the channel the item sounds.
    const Node *used = clip.child(u"file") ? &clip : nullptr;
    std::optional<qint64> channel = kind == u"audio" ? sourceTrack : std::nullopt;
    const Node *media = clip.child(u"media");
    if (const Node *tracks = media ? media->child(kind) : nullptr; !used && tracks) {
        const Node *onTrack = nullptr;
        const Node *ofChannel = nullptr;
        qint64 place = 0;
        for (const Node &track : tracks->children) {
            if (track.name != u"track")
                continue;
            ++place;
            for (const Node &item : track.children) {
                if (item.name != u"clipitem" || !item.child(u"file"))
                    continue;
                used = used ? used : &item;
                if (!onTrack && sourceTrack && place == *sourceTrack)
                    onTrack = &item;
                if (!ofChannel && sourceTrack &&
                    integer(item.textAt({u"sourcetrack", u"trackindex"})) == sourceTrack)
                    ofChannel = &item;
            }
        }
        // Found on its track, an item sounds the channel of its file it names; the first of the
        // clip's items stands for the clip, whose channel the item names.
        if (kind == u"audio" && onTrack)
            channel =
                integer(onTrack->textAt({u"sourcetrack", u"trackindex"})).or_else([&] { return channel; });
        used = onTrack ? onTrack : ofChannel ? ofChannel : used;
    }
    if (!used)
        return std::nullopt;
    // The angle's clip stands in the multiclip at the item's in point from its own in.
    const auto in = integer(used->textAt({u"in"})).or_else([&] { return integer(clip.textAt({u"in"})); });
    XmemlAngleUse use{used, std::max<qint64>(0, in.value_or(0)),
                      xmemlRateFrame(*used).or_else([&] { return xmemlRateFrame(clip); }),
                      angle->textAt({u"name"}).value_or(QString()).trimmed(), channel};
    if (shift) {
        const std::optional<Rational> own = xmemlRateFrame(clipitem);
        const qint64 frames = !own || !use.frame || std::is_eq(*own <=> *use.frame)
                                  ? *shift
                                  : std::llround(double(*shift) * own->seconds() / use.frame->seconds());
        use.in = std::max<qint64>(0, use.in + frames);
    }
    return use;
}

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
    name = leadingCharacters(name.trimmed(), maximumNameLength);
    return name.isEmpty() ? fallback : name;
}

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
    name = leadingCharacters(name.trimmed(), maximumNameLength);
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

void keepPlayedSources(Timeline &timeline)
{
    QList<TimelineSource> kept;
    QHash<qsizetype, qsizetype> moved;
    const auto keep = [&](TimelineClip &clip) {
        if (clip.source < 0)
            return;
        auto found = moved.constFind(clip.source);
        if (found == moved.constEnd()) {
            found = moved.insert(clip.source, kept.size());
            kept.append(timeline.sources[clip.source]);
        }
        clip.source = *found;
    };
    for (TimelineClip &clip : timeline.clips)
        keep(clip);
    // A picture the editor shows plays its medium too, though no clip sounds it (a compound used
    // for its picture alone): its medium is kept after those the clips play.
    for (TimelineClip &picture : timeline.shownWithSound)
        keep(picture);
    timeline.sources = std::move(kept);
}

void leaveOutOfTheMix(Timeline &timeline, const QString &name, const QString &why)
{
    if (timeline.notMixable.contains(name))
        return;
    timeline.notMixable.append(name);
    timeline.warnings.append(
        QStringLiteral("The sound of the clip \"%1\" %2; it is left out of the mix.").arg(name, why));
}

quint32 AttributeTexts::nameAt(QByteArrayView utf8)
{
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    if (const auto known = m_nameAt.constFind(key); known != m_nameAt.cend())
        return *known;
    m_names.push_back(QString::fromUtf8(utf8));
    m_names.back().squeeze();
    return *m_nameAt.insert(utf8.toByteArray(), quint32(m_names.size() - 1));
}

AttributeTexts::Attribute AttributeTexts::add(const char *name, QByteArrayView value)
{
    const quint32 named = nameAt(QByteArrayView(name, qsizetype(std::strlen(name))));
    // Most values are ASCII, which needs no decoding.
    QString decoded;
    const bool ascii = std::ranges::all_of(value, [](char c) { return uchar(c) < 0x80; });
    if (!ascii)
        decoded = QString::fromUtf8(value);
    const auto size = quint32(ascii ? value.size() : decoded.size());
    const auto fill = [&](char16_t *to) {
        if (!ascii)
            std::copy_n(reinterpret_cast<const char16_t *>(decoded.utf16()), size, to);
        else
            std::ranges::transform(value, to, [](char c) { return char16_t(uchar(c)); });
    };
    if (size == 0)
        return {named, 0, 0};
    const bool shared = size <= longestShared;
    if (shared) {
        char16_t probe[longestShared];
        fill(probe);
        if (const auto known = m_shared.constFind(QStringView(probe, size)); known != m_shared.cend())
            return {named, *known, size};
    }
    if (m_chunks.empty() || chunkSize - m_used < size) {
        m_chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(chunkSize));
        m_used = 0;
    }
    const quint32 at = quint32(m_chunks.size() - 1) * chunkSize + m_used;
    char16_t *to = m_chunks.back().get() + m_used;
    fill(to);
    m_used += size;
    if (shared && m_shared.size() < mostShared)
        m_shared.insert(QStringView(to, size), at);
    return {named, at, size};
}

namespace {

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

TimelineReadError overLimit(TimelineMarkupLimitExceeded limit)
{
    QString reason;
    switch (limit.bound) {
    case TimelineMarkupBound::attributesPerElement:
        reason = QStringLiteral("The timeline has an element with more than %1 attributes.");
        break;
    case TimelineMarkupBound::attributesInDocument:
        reason = QStringLiteral("The timeline has more than %1 attributes in all.");
        break;
    case TimelineMarkupBound::elementsInDocument:
        reason = QStringLiteral("The timeline has more than %1 elements in all.");
        break;
    case TimelineMarkupBound::nestingDepth:
        reason = QStringLiteral("The timeline nests elements deeper than %1 levels.");
        break;
    case TimelineMarkupBound::textSize:
        reason = QStringLiteral("The timeline holds a text longer than %1 bytes.");
        break;
    }
    return {reason.arg(limit.limit), TimelineReadError::Kind::overLimit, limit};
}

// The bounds of the client's reading, held before the parser reads a tag: attributes per start tag
// and in all, and the length of one text.
std::optional<TimelineReadError> screenMarkup(const QByteArray &bytes)
{
    const TimelineReadError malformed{QStringLiteral("The timeline is not well-formed XML.")};
    const auto text = decodeTimelineText(bytes);
    if (!text)
        return malformed;
    const auto screened = screenTimelineMarkup(*text);
    if (screened)
        return std::nullopt;
    if (const auto &limit = screened.error().markupLimit)
        return overLimit(*limit);
    return malformed;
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

// A name from the file, shortened for the reason.
QString shownName(const QString &name)
{
    return name.size() <= 64 ? name : name.first(64) + u'…';
}

// A value beyond the media references that names a file, by its place (none for a processing
// instruction); the value itself is the private data and is not repeated.
Failure privateValue(const std::optional<QString> &element, const std::optional<QString> &attribute)
{
    const QString place = !element ? QStringLiteral("A processing instruction")
                          : attribute
                              ? QStringLiteral("The \"%2\" attribute of a \"%1\" element")
                                    .arg(shownName(*element), shownName(*attribute))
                              : QStringLiteral("The text of a \"%1\" element").arg(shownName(*element));
    return std::unexpected(TimelineReadError{
        place + QStringLiteral(" names a file on the uploading computer or a share it reaches."),
        TimelineReadError::Kind::privateMediaLocator});
}

// Whether a value names a file by the client's rule of values; a namespace name, an identifier
// rather than an address, by the rule of local files.
bool namesFile(QByteArrayView value, bool namespaceName)
{
    const auto found =
        namespaceName ? containsLocalLocatorInUtf8(value) : containsPrivateLocatorInUtf8(value);
    return !found || *found;
}

bool isMediaReferenceAttribute(const char *element, const char *attribute)
{
    return std::strcmp(attribute, "src") == 0 &&
           (std::strcmp(element, "asset") == 0 || std::strcmp(element, "media-rep") == 0);
}

void ignoreStructuredError(void *, xmlErrorPtr)
{
}

// The names of a document's elements are few, and short texts repeat ("TRUE", a time base, a
// track's kind): each is made once for a reading and shared by every node that carries it, so that
// the tree of the largest document holds little more than its nodes.
class SharedTexts
{
public:
    const QString &name(const char *utf8)
    {
        const QByteArray key = QByteArray::fromRawData(utf8, qsizetype(std::strlen(utf8)));
        const auto known = m_names.constFind(key);
        if (known != m_names.cend())
            return *known;
        return *m_names.insert(QByteArray(key.constData(), key.size()), QString::fromUtf8(key));
    }
    // The value itself, with no room to grow.
    QString value(QString text)
    {
        if (text.size() <= longestShared) {
            if (const auto known = m_values.constFind(text); known != m_values.cend())
                return *known;
            if (m_values.size() < mostShared) {
                text.squeeze();
                return *m_values.insert(text);
            }
        }
        text.squeeze();
        return text;
    }

private:
    static constexpr qsizetype longestShared = 16;
    static constexpr qsizetype mostShared = 65'536;

    QHash<QByteArray, QString> m_names;
    QSet<QString> m_values;
};

// The root of a document, and how many elements it holds.
struct Tree
{
    // The names and values of the attributes of its nodes.
    std::unique_ptr<AttributeTexts> attributes;
    Node root;
    qint64 elements = 0;
};

std::expected<Tree, TimelineReadError> readTree(const QByteArray &bytes)
{
    if (auto refused = screen(bytes))
        return std::unexpected(*refused);
    if (auto refused = screenMarkup(bytes))
        return std::unexpected(*refused);
    // No entity substitution, no document type loading or checking, no network, no XInclude.
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
        xmlReaderForMemory(bytes.constData(), int(bytes.size()), "timeline.xml", nullptr, options),
        &xmlFreeTextReader);
    if (!reader)
        return failure(QStringLiteral("The timeline cannot be read."));
    xmlTextReaderSetStructuredErrorHandler(reader.get(), ignoreStructuredError, nullptr);

    auto attributes = std::make_unique<AttributeTexts>();
    SharedTexts texts;
    std::vector<Node> stack;
    std::optional<Node> root;
    qint64 elements = 0;
    int openPathURLs = 0;
    const auto close = [&] {
        Node node = std::move(stack.back());
        stack.pop_back();
        openPathURLs -= node.name == u"pathurl" ? 1 : 0;
        if (!node.text.isEmpty()) {
            QString trimmed = node.text.trimmed();
            node.text = QString();
            node.text = texts.value(std::move(trimmed));
        }
        // A list of children keeps no room to grow, unless giving it back would cost a second copy of
        // a long list.
        if (node.children.capacity() - node.children.size() > node.children.size() / 4)
            node.children.shrink_to_fit();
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
            ++elements;
            if (std::ssize(stack) >= timelineMaximumDepth)
                return std::unexpected(
                    overLimit({TimelineMarkupBound::nestingDepth, qint64(timelineMaximumDepth)}));
            Node node;
            node.texts = attributes.get();
            const char *element = reinterpret_cast<const char *>(xmlTextReaderConstName(reader.get()));
            node.name = texts.name(element);
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            if (const int count = xmlTextReaderAttributeCount(reader.get()); count > 0)
                node.attributes.reserve(std::size_t(count));
            while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1) {
                const char *value = reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()));
                const qsizetype length = value ? qsizetype(std::strlen(value)) : 0;
                const char *attribute = reinterpret_cast<const char *>(xmlTextReaderConstName(reader.get()));
                if (isMediaReferenceAttribute(element, attribute) &&
                    isPrivateMediaLocatorInUtf8(QByteArrayView(value, length)))
                    return privateMediaLocator();
                if (value &&
                    namesFile(QByteArrayView(value, length), xmlTextReaderIsNamespaceDecl(reader.get()) == 1))
                    return privateValue(node.name, QString::fromUtf8(attribute));
                if (length > timelineMaximumValueBytes)
                    continue; // bookmarks and the like: nothing the reading needs
                node.attributes.push_back(attributes->add(attribute, QByteArrayView(value, length)));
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
        } else if (type == XML_READER_TYPE_PROCESSING_INSTRUCTION) {
            const char *value = reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()));
            if (value && namesFile(QByteArrayView(value), false))
                return privateValue(std::nullopt, std::nullopt);
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                   type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            if (stack.empty())
                continue;
            QString &text = stack.back().text;
            const char *value = reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()));
            // Every run of text inside a pathurl is a media reference of its own.
            if (openPathURLs > 0 && value && isPrivateMediaLocatorInUtf8(QByteArrayView(value)))
                return privateMediaLocator();
            if (value && namesFile(QByteArrayView(value), false))
                return privateValue(stack.back().name, std::nullopt);
            // Layout between elements is no text of theirs.
            if (type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE && text.isEmpty())
                continue;
            if (value && text.size() < timelineMaximumValueBytes)
                text.append(QString::fromUtf8(value).left(timelineMaximumValueBytes - text.size()));
        }
    }
    if (status != 0 || !root || !stack.empty())
        return failure(QStringLiteral("The timeline is not well-formed XML."));
    return Tree{std::move(attributes), std::move(*root), elements};
}

} // namespace

} // namespace reading

namespace {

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

QString interlacing(QStringView written)
{
    const QString word = written.trimmed().toString().toLower();
    if (word == u"upper first" || word == u"upper")
        return QStringLiteral("upper first");
    if (word == u"lower first" || word == u"lower")
        return QStringLiteral("lower first");
    return {};
}

namespace {

// The pixel shapes XMEML has words for, with the frame width a word stands for where two frames
// share a shape (0: any).
struct XmemlPixelShape
{
    QStringView words;
    bool anamorphic;
    PixelAspect aspect;
    int width;
};
constexpr XmemlPixelShape xmemlPixelShapes[] = {
    {u"square", false, {1, 1}, 0},          {u"NTSC-601", false, {10, 11}, 0},
    {u"NTSC-601", true, {40, 33}, 0},       {u"PAL-601", false, {59, 54}, 0},
    {u"PAL-601", true, {118, 81}, 0},       {u"HD-(960x720)", false, {4, 3}, 960},
    {u"HD-(1440x1080)", false, {4, 3}, 0},  {u"HD-(1280x1080)", false, {3, 2}, 0},
    {u"DVCPROHD-720P", false, {4, 3}, 960}, {u"DVCPROHD-1080i50", false, {4, 3}, 0},
    {u"DVCPROHD-1080i60", false, {3, 2}, 0}};

} // namespace

PixelAspect fcpxmlPixelAspect(const std::optional<QString> &horizontal,
                              const std::optional<QString> &vertical)
{
    bool readH = false, readV = false;
    const int h = horizontal ? horizontal->trimmed().toInt(&readH) : 0;
    const int v = vertical ? vertical->trimmed().toInt(&readV) : 0;
    if (!readH || !readV || h < 1 || v < 1 || h > 1000 || v > 1000)
        return {};
    return {h, v};
}

namespace {

// The words of the editor's 360° formats.
constexpr const char16_t *fcpxmlProjections[]{u"none", u"equirectangular", u"fisheye",
                                              u"back-to-back fisheye", u"cubic"};
constexpr const char16_t *fcpxmlStereoscopics[]{u"mono", u"side by side", u"over under"};

template<std::size_t count>
QString oneOf(const std::optional<QString> &written, const char16_t *const (&words)[count])
{
    const QString word = written.value_or(QString()).trimmed();
    for (const char16_t *known : words)
        if (word == QStringView(known))
            return word;
    return {};
}

} // namespace

PictureProjection fcpxmlProjection(const std::optional<QString> &projection,
                                   const std::optional<QString> &stereoscopic)
{
    return {oneOf(projection, fcpxmlProjections), oneOf(stereoscopic, fcpxmlStereoscopics)};
}

namespace {

// The sound rates of an FCPXML sequence, by the words its audioRate takes.
constexpr std::pair<const char16_t *, int> fcpxmlAudioRates[]{
    {u"32k", 32000}, {u"44.1k", 44100},   {u"48k", 48000},  {u"88.2k", 88200},
    {u"96k", 96000}, {u"176.4k", 176400}, {u"192k", 192000}};

} // namespace

int fcpxmlAudioRate(QStringView written)
{
    for (const auto &[word, hertz] : fcpxmlAudioRates)
        if (written == QStringView(word))
            return hertz;
    return 0;
}

QString fcpxmlAudioRateText(int hertz)
{
    for (const auto &[word, rate] : fcpxmlAudioRates)
        if (rate == hertz)
            return QString::fromUtf16(word);
    return QStringLiteral("48k");
}

PixelAspect xmemlPixelAspect(QStringView words, QStringView anamorphic)
{
    // Only a 601 frame is anamorphic at another shape: any other word has one.
    const QStringView word = words.trimmed();
    const bool wide = anamorphic.trimmed().compare(u"TRUE", Qt::CaseInsensitive) == 0;
    const XmemlPixelShape *named = nullptr;
    for (const XmemlPixelShape &shape : xmemlPixelShapes) {
        if (word.compare(shape.words, Qt::CaseInsensitive) != 0)
            continue;
        if (shape.anamorphic == wide)
            return shape.aspect;
        named = named ? named : &shape;
    }
    return named && !word.endsWith(u"601") ? named->aspect : PixelAspect{};
}

std::pair<QString, bool> xmemlPixelAspectWords(PixelAspect aspect, int width)
{
    if (!aspect.known())
        return {};
    if (aspect.square())
        return {QStringLiteral("square"), false};
    const XmemlPixelShape *anyWidth = nullptr;
    for (const XmemlPixelShape &shape : xmemlPixelShapes) {
        if (shape.aspect != aspect)
            continue;
        if (shape.width == width)
            return {shape.words.toString(), shape.anamorphic};
        if (!anyWidth && shape.width == 0)
            anyWidth = &shape;
    }
    return anyWidth ? std::pair{anyWidth->words.toString(), anyWidth->anamorphic}
                    : std::pair<QString, bool>{};
}

QString leadingCharacters(const QString &text, qsizetype characters)
{
    if (text.size() <= characters)
        return text;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype counted = 0; counted < characters; ++counted) {
        const qsizetype next = boundaries.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.first(end);
}

std::optional<double> rationalSeconds(QStringView text)
{
    if (text.size() > 80 || !text.endsWith(u's'))
        return std::nullopt;
    const QStringView body = text.chopped(1);
    const qsizetype slash = body.indexOf(u'/');
    const auto numerator = reading::decimal(slash < 0 ? body : body.first(slash));
    if (!numerator)
        return std::nullopt;
    if (slash < 0)
        return *numerator;
    const auto denominator = reading::decimal(body.sliced(slash + 1));
    if (!denominator || !(*denominator > 0))
        return std::nullopt;
    const double value = *numerator / *denominator;
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

Rational mediumGrain(const Timeline &timeline, const TimelineSource &source)
{
    if (source.hasVideo)
        if (const auto frame = Rational::parse(source.frameDuration); frame && frame->num > 0)
            return *frame;
    if (source.hasVideo && source.videoTimebase && *source.videoTimebase > 0)
        return source.videoNtsc ? Rational::of(1001, qint64(*source.videoTimebase) * 1000)
                                : Rational::of(1, *source.videoTimebase);
    if (source.hasAudio && source.audioRate > 0)
        return Rational::of(1, source.audioRate);
    return timeline.frame;
}

Rational pictureGrain(const Timeline &timeline, const TimelineSource &source)
{
    const Rational medium = mediumGrain(timeline, source);
    const Rational &sequence = timeline.frame;
    if (medium.num <= 0 || sequence.num <= 0)
        return Rational::of(1, 1'000'000);
    // The largest time both frames are whole numbers of, in thousandths.
    const qint64 num = std::gcd(medium.num * sequence.den, sequence.num * medium.den);
    const qint64 den = medium.den * sequence.den;
    if (num <= 0 || den > std::numeric_limits<qint64>::max() / 1000)
        return Rational::of(1, 1'000'000);
    return Rational::of(num, den * 1000);
}

namespace {

// A sound-only medium shorter than a clip that plays it (a file replaced by a shorter take): the
// editor hears it to its last sample and nothing after, so the clip ends there.
void endSoundAtItsMedium(Timeline &timeline)
{
    for (TimelineClip &clip : timeline.clips) {
        if (clip.source < 0 || clip.speed != 1)
            continue;
        const TimelineSource &source = timeline.sources[clip.source];
        if (source.hasVideo || source.still || !source.duration)
            continue;
        const Rational left = *source.duration - clip.sourceIn;
        if (clip.end - clip.start <= left || left <= Rational{0, 1})
            continue;
        clip.end = clip.start + left;
        if (clip.listed && clip.listed->end - clip.listed->start > left)
            clip.listed->end = clip.listed->start + left;
    }
}

// An FCPXML sound file names no rate its own timecode counts at (a recorder's broadcast wave holds
// its time of day in samples): where the editor plays it jam-synced with a camera, its medium's
// time and the camera's the same to within half a frame of the camera, its timecode counts as the
// camera's does, at the camera's rate, so that both read one label at one instant. A recorder on a
// clock of its own can meet a camera's time by chance where one of its clips runs on under the shot
// before (a split edit), so it counts as jam-synced with a camera only where the two play together
// in sync for longer than they play together apart. A recorder written as a mono file a channel
// is one asset a file, each with the recording's own start and length (its broadcast waves share
// one time reference): the files of one recording count as one, so that a channel heard only under
// a camera on another clock counts at the rate its recording does.
void countSyncedSoundAsItsCamera(Timeline &timeline)
{
    if (timeline.dialect != TimelineDialect::fcpxml)
        return;
    // The recording a sound file belongs to: the first source of the same start, length and sample
    // rate.
    std::vector<int> recordingOf(timeline.sources.size());
    for (int k = 0; k < int(timeline.sources.size()); ++k) {
        recordingOf[k] = k;
        const TimelineSource &sound = timeline.sources[k];
        if (sound.hasVideo || !sound.hasAudio || !sound.duration)
            continue;
        for (int j = 0; j < k; ++j) {
            const TimelineSource &other = timeline.sources[j];
            if (!other.hasVideo && other.hasAudio && other.start == sound.start &&
                other.duration == sound.duration && other.audioRate == sound.audioRate) {
                recordingOf[k] = recordingOf[j];
                break;
            }
        }
    }
    struct Shown
    {
        const TimelineClip *clip;
        Rational frame;
    };
    std::vector<Shown> pictures;
    Rational longest;
    for (const QList<TimelineClip> *list : {&timeline.clips, &timeline.shownWithSound})
        for (const TimelineClip &clip : *list) {
            if (clip.source < 0 || clip.speed != 1)
                continue;
            const TimelineSource &camera = timeline.sources[clip.source];
            const auto frame = Rational::parse(camera.frameDuration);
            if (!camera.hasVideo || camera.still || !frame || frame->num <= 0)
                continue;
            pictures.push_back({&clip, *frame});
            longest = std::max(longest, clip.end - clip.start);
        }
    std::ranges::sort(pictures, {}, [](const Shown &shown) { return shown.clip->start; });
    // For each sound file and camera: how long they play together in sync, and how long apart.
    struct Together
    {
        Rational synced;
        Rational apart;
        const Shown *first = nullptr; // the first picture of the camera it plays in sync with
    };
    std::map<std::pair<int, int>, Together> together;
    for (const TimelineClip &clip : timeline.clips) {
        if (clip.source < 0 || clip.speed != 1)
            continue;
        const TimelineSource &sound = timeline.sources[clip.source];
        if (sound.hasVideo || !sound.hasAudio || sound.timecodeFrameDuration || sound.start <= Rational{})
            continue;
        // The pictures that play with the clip: each starts before it ends and lasts no longer
        // than the longest.
        auto each = std::ranges::lower_bound(pictures, clip.start - longest, {},
                                             [](const Shown &shown) { return shown.clip->start; });
        for (; each != pictures.end() && each->clip->start < clip.end; ++each) {
            const TimelineClip &picture = *each->clip;
            if (picture.end <= clip.start)
                continue;
            const TimelineSource &camera = timeline.sources[picture.source];
            const Rational at = std::max(clip.start, picture.start);
            const Rational length = std::min(clip.end, picture.end) - at;
            Together &both = together[{recordingOf[clip.source], picture.source}];
            if (medium_timecode::playsInSync(
                    (sound.start + clip.sourceIn + (at - clip.start)).seconds(),
                    (camera.start + picture.sourceIn + (at - picture.start)).seconds(),
                    each->frame.seconds())) {
                both.synced += length;
                if (!both.first)
                    both.first = &*each;
            } else {
                both.apart += length;
            }
        }
    }
    // Each sound file counts as the camera it plays in sync with longest, of those it plays in sync
    // with longer than apart.
    std::map<int, const Together *> syncedTo;
    for (const auto &[pair, both] : together) {
        const Together *&best = syncedTo[pair.first];
        if (both.synced > both.apart && (!best || both.synced > best->synced))
            best = &both;
    }
    for (int source = 0; source < int(timeline.sources.size()); ++source) {
        const auto found = syncedTo.find(recordingOf[source]);
        if (found == syncedTo.end() || !found->second)
            continue;
        const Together *both = found->second;
        TimelineSource &sound = timeline.sources[source];
        if (sound.timecodeFrameDuration || !(Rational{} < sound.start))
            continue;
        sound.timecodeFrameDuration = both->first->frame;
        sound.timecodeFrame = sound.start.wholeCount(both->first->frame);
        if (!sound.dropFrame)
            sound.dropFrame = timeline.sources[both->first->clip->source].dropFrame;
    }
}

} // namespace

std::expected<Timeline, TimelineReadError> readTimeline(const QByteArray &bytes)
{
    // The tree is gone before the levels are read, which parse the document again.
    auto timeline = [&]() -> std::expected<Timeline, TimelineReadError> {
        const auto tree = reading::readTree(bytes);
        if (!tree)
            return std::unexpected(tree.error());
        const reading::Node &root = tree->root;
        if (root.name != u"fcpxml" && root.name != u"xmeml")
            return reading::failure(QStringLiteral("The document is neither FCPXML nor XMEML."));
        const qint64 budget = reading::readingBudget(tree->elements);
        return root.name == u"fcpxml" ? reading::readFcpxml(root, budget) : reading::readXmeml(root, budget);
    }();
    if (timeline) {
        readClipLevels(*timeline, bytes);
        endSoundAtItsMedium(*timeline);
        countSyncedSoundAsItsCamera(*timeline);
    }
#ifdef __GLIBC__
    // The reading frees what it built in many small pieces, which the allocator would otherwise keep
    // for the service's life: the memory of the largest document read goes back once it is read.
    malloc_trim(0);
#endif
    return timeline;
}

namespace {

// A FCPXML asset's own timecode: its start, counted at the rate its timecode counts (a sound file's
// format's, else its picture's, else the sequence's) and labelled as the medium counts, as the
// editor shows it and the story's exports name it.
std::pair<QString, qint64> assetTimecode(const Timeline &timeline, const TimelineSource &source)
{
    const exports::Frames own(exports::countedFrame(source, exports::Frames(timeline.frame)));
    const bool dropFrame = exports::mediumLabelsDropFrame(source, timeline.dropFrame, own.fps);
    const qint64 frame = source.timecodeFrame.value_or(std::max<qint64>(0, own.whole(source.start)));
    return {exports::Timecode::ofFrame(frame, own.fps, dropFrame).text(dropFrame), frame};
}

// Whether a clip plays at its conform's speed alone: a medium of a rate near the sequence's (23.98
// in 25) played frame for frame at the sequence's rate, which is no speed the editor set. A conform
// the sequence's rate leaves alone (23.98 in 59.94) sets none, and a time map its own.
bool playsAtItsConformsSpeed(const Timeline &timeline, const TimelineClip &clip)
{
    if (!clip.conform || !clip.conform->scaleEnabled)
        return false;
    std::optional<double> rate = reading::fcpxml::namedFrameRate(clip.conform->sourceRate);
    if (!rate && clip.source >= 0)
        if (const auto frame = Rational::parse(timeline.sources[clip.source].frameDuration);
            frame && frame->num > 0)
            rate = 1 / frame->seconds();
    const std::optional<double> speed = reading::fcpxml::conformedSpeed(timeline.fps, rate);
    return speed && std::abs(*speed - clip.speed) < 1e-6;
}

} // namespace

// The medium's own timecode at a clip's in point as the overview says it, where the medium has one:
// counted as it counts (its own timecode's rate, its picture's, else the sequence's), drop-frame as
// it says. A still has none.
void addSourceTimecode(QJsonObject &record, const Timeline &timeline, const TimelineSource &source,
                       const Rational &sourceIn)
{
    if (source.still || (timeline.dialect == TimelineDialect::xmeml && !source.timecodeFrame))
        return;
    const exports::Frames own(exports::countedFrame(source, exports::Frames(timeline.frame)));
    record.insert(QStringLiteral("source_tc_frame"), (source.start + sourceIn).heldCount(own.frame));
    record.insert(QStringLiteral("source_tc_fps"), own.fps);
    record.insert(
        QStringLiteral("source_tc_drop_frame"),
        medium_timecode::countsOwnDropFrame(own.fps, source.dropFrame, std::nullopt, timeline.dropFrame));
}

namespace {

// A clip's in point on the sequence's frames, as the preview lists it: the nearest frame, and of a
// time halfway between two the one that holds it. Sound alone is read onto its medium's samples,
// between which a frame of another rate may fall (a 59.94 recorder's frame 601 is 481,280.8
// samples in, half way between frames 300 and 301 of 29.97): within half a sample of halfway it is
// halfway, so that the frame a document names is listed alike whether the document counts it in
// frames or in time.
qint64 listedIn(const Timeline &timeline, const TimelineSource *source, const Rational &time)
{
    if (!source || source->hasVideo || source->audioRate <= 0)
        return time.heldCount(timeline.frame);
    // A document that counts the in point in frames (XMEML) names it off the samples a reading of
    // time (FCPXML) puts it on: both are listed from the sample nearest it.
    const Rational sample = Rational::of(1, source->audioRate);
    const Rational sourceIn = time.snapped(sample);
    const qint64 held = sourceIn.heldCount(timeline.frame);
    if (held <= 0)
        return held;
    // Twice the way up from the time to the frame it is held at: a whole frame where it is exactly
    // halfway, less than one by twice as far as the reading moved it onto its sample.
    const Rational twice = (timeline.frame.times(held) - sourceIn).times(2);
    return twice < timeline.frame && timeline.frame - twice <= sample ? held - 1 : held;
}

} // namespace

QJsonObject previewRecord(const Timeline &timeline)
{
    QJsonArray clips;
    const auto list = [&](const TimelineClip &clip) {
        const TimelineSource *source = clip.source >= 0 ? &timeline.sources[clip.source] : nullptr;
        const TimelineClip::Listed listed =
            clip.listed.value_or(TimelineClip::Listed{clip.start, clip.end, clip.sourceIn});
        const qint64 start = timeline.frames(listed.start);
        const qint64 end = std::max(start + 1, timeline.frames(listed.end));
        // A medium's time is listed at the frame nearest it, and halfway between two (a cut at 50 %
        // 252.5 frames in) at the frame that holds it, the one its picture shows there.
        const qint64 in = listedIn(timeline, source, listed.sourceIn);
        const qint64 sourceLength =
            source && source->duration ? timeline.frames(*source->duration) : end - start;
        QJsonObject record{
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
        };
        // What the overview's inspector says of it: its medium's own timecode there, the multicam
        // angle it plays, and the speed it plays at where its retiming (not a conform) sets one.
        if (source)
            addSourceTimecode(record, timeline, *source, listed.sourceIn);
        if (!clip.angle.isEmpty())
            record.insert(QStringLiteral("angle"), clip.angle);
        if (clip.speed != 1 && !playsAtItsConformsSpeed(timeline, clip))
            record.insert(QStringLiteral("speed"), clip.speed);
        clips.append(record);
    };
    for (const TimelineClip &clip : timeline.clips)
        list(clip);
    // Every cut shows its picture: those an FCPXML clip shows with its own sound (a camera heard as
    // it was shot, a conformed one too) are listed on their video tracks beside that sound. What is
    // connected beneath the primary storyline composites under it and is drawn with its sound.
    for (const TimelineClip &picture : timeline.shownWithSound)
        if (picture.layer >= 0)
            list(picture);
    QJsonArray sources;
    for (const TimelineSource &source : timeline.sources) {
        auto [timecode, timecodeFrame] = std::pair(source.timecode, source.timecodeFrame);
        if (timeline.dialect == TimelineDialect::fcpxml && !timecode)
            std::tie(timecode, timecodeFrame) = assetTimecode(timeline, source);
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
             source.duration ? QJsonValue(timeline.frames(*source.duration)) : QJsonValue()},
            {QStringLiteral("source_tc_string"), optional(timecode)},
            {QStringLiteral("source_tc_frame"), optional(timecodeFrame)},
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
