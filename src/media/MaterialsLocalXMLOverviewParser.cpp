#include "media/MaterialsLocalXMLOverviewParser.h"

#include "media/TimelineMarkupScreen.h"
#include "media/TimelineXMLDocument.h"
#include "media/XMLMemoryReader.h"

#include <QHash>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace tavlin::MaterialsLocalXMLOverviewParser {

namespace {

const std::array<QString, 22> &retainedAttributes()
{
    static const std::array<QString, 22> names{
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("format"),
        QStringLiteral("frameDuration"),
        QStringLiteral("duration"),
        QStringLiteral("offset"),
        QStringLiteral("start"),
        QStringLiteral("lane"),
        QStringLiteral("ref"),
        QStringLiteral("hasVideo"),
        QStringLiteral("hasAudio"), // with hasVideo and no length: a still
        QStringLiteral("tcStart"),
        QStringLiteral("tcFormat"),
        // What a clip sounds: its roles and channels, what the editor switched off.
        QStringLiteral("audioRole"),
        QStringLiteral("role"),
        QStringLiteral("srcCh"),
        QStringLiteral("active"),
        QStringLiteral("enabled"),
        // A split edit's sound, before or past its picture.
        QStringLiteral("audioStart"),
        QStringLiteral("audioDuration"),
        // The angles a multicam clip shows and sounds.
        QStringLiteral("angleID"),
        QStringLiteral("srcEnable"),
    };
    return names;
}

bool isTextElement(QStringView name)
{
    return name == u"name" || name == u"timebase" || name == u"ntsc" || name == u"duration" ||
           name == u"start" || name == u"end" || name == u"in" || name == u"out" || name == u"frame" ||
           name == u"displayformat" || name == u"enabled" || name == u"trackindex" ||
           // A clip item's time remap: its effect and speed.
           name == u"effectid" || name == u"parameterid" || name == u"value" ||
           // The angles of a multiclip a clip item shows and sounds, and a still image's item.
           name == u"activevideoangle" || name == u"activeaudioangle" || name == u"stillframe" ||
           // The ticks of a clip item's in and out, which say a conformed camera's frames.
           name == u"pproTicksIn" || name == u"pproTicksOut";
}

char overviewAsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Offset of the next occurrence of a markup keyword ("<!..." in ASCII) in any letter case, or npos.
std::size_t findIgnoringCase(std::string_view text, std::string_view keyword, std::size_t from)
{
    for (std::size_t at = text.find(keyword.front(), from); at != std::string_view::npos;
         at = text.find(keyword.front(), at + 1)) {
        if (text.size() - at < keyword.size())
            return std::string_view::npos;
        bool matches = true;
        for (std::size_t k = 1; k < keyword.size() && matches; ++k)
            matches = overviewAsciiLower(text[at + k]) == overviewAsciiLower(keyword[k]);
        if (matches)
            return at;
    }
    return std::string_view::npos;
}

// Every document type declaration must read, with its white space runs made single spaces, as one
// of the two plain declarations; at most one may appear.
bool hasOnlyPlainDoctype(std::string_view text)
{
    constexpr std::string_view keyword = "<!DOCTYPE";
    bool seen = false;
    for (std::size_t at = findIgnoringCase(text, keyword, 0); at != std::string_view::npos;
         at = findIgnoringCase(text, keyword, at)) {
        if (seen)
            return false;
        seen = true;
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos)
            return false;
        const std::string_view piece = text.substr(at, close + 1 - at);
        const QString declaration = QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
        QStringList words;
        qsizetype wordStart = -1;
        for (qsizetype k = 0; k <= declaration.size(); ++k) {
            const bool space = k == declaration.size() || declaration.at(k).isSpace();
            if (space && wordStart >= 0) {
                words.append(declaration.mid(wordStart, k - wordStart));
                wordStart = -1;
            } else if (!space && wordStart < 0) {
                wordStart = k;
            }
        }
        const QString joined = words.join(u' ');
        if (joined != u"<!DOCTYPE xmeml>" && joined != u"<!DOCTYPE fcpxml>")
            return false;
        at = close + 1;
    }
    return true;
}

std::expected<void, ParseError> screen(const QByteArray &bytes, const std::stop_token &stop)
{
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    if (bytes.isEmpty() || bytes.size() > maximumDocumentBytes)
        return std::unexpected(Failure::limitExceeded);
    if (!isValidUtf8(bytes))
        return std::unexpected(Failure::unsafeXML);
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (text.find('\0') != std::string_view::npos)
        return std::unexpected(Failure::unsafeXML);
    if (findIgnoringCase(text, "<!ENTITY", 0) != std::string_view::npos)
        return std::unexpected(Failure::unsafeXML);
    if (!hasOnlyPlainDoctype(text))
        return std::unexpected(Failure::unsafeXML);
    return {};
}

// The delegate of the stream parser. Open elements are built on the stack and moved into their
// parent when they close, so the tree holds only what was retained.
class BoundedTree
{
public:
    explicit BoundedTree(const std::stop_token &stop) : m_stop(stop) {}

    std::expected<Node, ParseError> read(const QByteArray &bytes);

private:
    static BoundedTree *self(void *context) { return static_cast<BoundedTree *>(context); }

    template<class Event> static void handle(void *context, Event event)
    {
        BoundedTree *tree = self(context);
        if (tree->m_halted)
            return;
        event(*tree);
        // Stopping releases the parser's input, so it waits until the event's values are read.
        if (tree->m_halted && tree->m_parser)
            xmlStopParser(tree->m_parser);
    }

    static void onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                               const xmlChar *, int, const xmlChar **, int attributeCount, int defaultedCount,
                               const xmlChar **attributes)
    {
        handle(context, [&](BoundedTree &tree) {
            tree.startElement(localName, prefix, attributeCount - defaultedCount, attributes);
        });
    }
    static void onEndElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        handle(context, [](BoundedTree &tree) { tree.endElement(); });
    }
    static void onCharacters(void *context, const xmlChar *text, int length)
    {
        handle(context, [&](BoundedTree &tree) { tree.characters(text, length); });
    }
    static void onEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *, const xmlChar *,
                                    xmlChar *)
    {
        handle(context, [](BoundedTree &tree) { tree.fail(Failure::unsafeXML); });
    }
    static void onUnparsedEntityDeclaration(void *context, const xmlChar *, const xmlChar *, const xmlChar *,
                                            const xmlChar *)
    {
        handle(context, [](BoundedTree &tree) { tree.fail(Failure::unsafeXML); });
    }
    static xmlParserInputPtr onResolveEntity(void *context, const xmlChar *, const xmlChar *)
    {
        handle(context, [](BoundedTree &tree) { tree.fail(Failure::unsafeXML); });
        return nullptr;
    }
    static void onStructuredError(void *, xmlErrorPtr) {}

    void fail(Failure failure)
    {
        if (!m_failure)
            m_failure = failure;
        m_halted = true;
    }

    QString internedName(const xmlChar *prefix, const xmlChar *localName);
    void startElement(const xmlChar *localName, const xmlChar *prefix, int attributeCount,
                      const xmlChar **attributes);
    void endElement();
    void characters(const xmlChar *text, int length);

    std::stop_token m_stop;
    xmlParserCtxtPtr m_parser = nullptr;
    bool m_halted = false;
    std::optional<Node> m_root;
    bool m_rootOpened = false;
    std::optional<Failure> m_failure;
    std::vector<Node> m_stack;
    std::vector<bool> m_collectsText; // per open element
    std::vector<qsizetype> m_textBytes;
    QByteArray m_text; // UTF-8 text of the innermost open text element
    qint64 m_count = 0;
    QHash<QByteArray, QString> m_names;
};

QString BoundedTree::internedName(const xmlChar *prefix, const xmlChar *localName)
{
    QByteArray key;
    if (prefix)
        key.append(xmlChars(prefix)).append(':');
    key.append(xmlChars(localName));
    auto found = m_names.constFind(key);
    if (found == m_names.constEnd())
        found = m_names.insert(key, QString::fromUtf8(key));
    return *found;
}

void BoundedTree::startElement(const xmlChar *localName, const xmlChar *prefix, int attributeCount,
                               const xmlChar **attributes)
{
    if (m_stop.stop_requested()) {
        m_halted = true;
        return;
    }
    ++m_count;
    if (std::cmp_greater_equal(m_stack.size(), maximumDepth) || m_count > maximumElements)
        return fail(Failure::limitExceeded);

    Node node;
    // A time map's points say where a retimed clip plays its medium.
    static const std::array<QString, 2> timePointAttributes{QStringLiteral("time"), QStringLiteral("value")};
    const bool timePoint = !prefix && QLatin1StringView(xmlChars(localName)) == QLatin1StringView("timept");
    for (int index = 0; index < attributeCount; ++index) {
        const xmlChar **attribute = attributes + 5 * index;
        if (attribute[1])
            continue; // a prefixed name is never one of the retained ones
        const char *name = xmlChars(attribute[0]);
        const auto matches = [name](const QString &candidate) {
            return candidate == QLatin1StringView(name);
        };
        const auto &retained = retainedAttributes();
        const auto match = std::find_if(retained.begin(), retained.end(), matches);
        const QString *kept = match != retained.end() ? &*match : nullptr;
        if (!kept && timePoint) {
            const auto point = std::ranges::find_if(timePointAttributes, matches);
            kept = point != timePointAttributes.end() ? &*point : nullptr;
        }
        if (!kept)
            continue;
        const qsizetype length = attribute[4] - attribute[3];
        if (length > maximumValueBytes)
            return fail(Failure::limitExceeded);
        node.attributes.push_back(NodeAttribute{*kept, saxAttributeText(attribute[3], attribute[4])});
    }
    node.name = internedName(prefix, localName);

    if (!m_stack.empty()) {
        node.parentName = m_stack.back().attribute(u"name");
    } else if (m_rootOpened) {
        return fail(Failure::malformed);
    }
    m_rootOpened = true;

    // Only the innermost open element collects text, so one buffer is enough: an enclosing text
    // element's collected text is parked in its node until it closes again.
    if (!m_collectsText.empty() && m_collectsText.back())
        m_stack.back().text.append(QString::fromUtf8(std::exchange(m_text, {})));
    m_collectsText.push_back(isTextElement(node.name));
    m_textBytes.push_back(0);
    m_stack.push_back(std::move(node));
}

void BoundedTree::characters(const xmlChar *text, int length)
{
    if (m_stack.empty() || !m_collectsText.back())
        return;
    qsizetype &measured = m_textBytes.back();
    if (measured + length > maximumValueBytes)
        return fail(Failure::limitExceeded);
    measured += length;
    m_text.append(xmlChars(text), length);
}

void BoundedTree::endElement()
{
    if (m_stack.empty())
        return;
    Node node = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_collectsText.back())
        node.text = (node.text + QString::fromUtf8(std::exchange(m_text, {}))).trimmed();
    m_collectsText.pop_back();
    m_textBytes.pop_back();
    if (m_stack.empty())
        m_root = std::move(node);
    else
        m_stack.back().children.push_back(std::move(node));
}

std::expected<Node, ParseError> BoundedTree::read(const QByteArray &bytes)
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    // A CDATA block arrives as UTF-8 that the parser has already checked.
    handler.cdataBlock = onCharacters;
    handler.entityDecl = onEntityDeclaration;
    handler.unparsedEntityDecl = onUnparsedEntityDeclaration;
    handler.resolveEntity = onResolveEntity;
    handler.serror = onStructuredError;

    const std::optional<bool> wellFormed = parseXMLFromMemory(bytes, &handler, this, &m_parser);
    if (!wellFormed)
        return std::unexpected(Failure::malformed);
    const bool parsed = *wellFormed && !m_halted;

    if (parsed && m_root) {
        if (m_stop.stop_requested())
            return std::unexpected(cancelled);
        return std::move(*m_root);
    }
    if (m_failure)
        return std::unexpected(*m_failure);
    if (m_stop.stop_requested())
        return std::unexpected(cancelled);
    return std::unexpected(Failure::malformed);
}

} // namespace

std::optional<QString> Node::attribute(QStringView key) const
{
    for (const NodeAttribute &attribute : attributes) {
        if (attribute.name == key)
            return attribute.value;
    }
    return std::nullopt;
}

std::expected<Node, ParseError> readBoundedTree(const QByteArray &bytes, std::stop_token stop)
{
    if (const auto screened = screen(bytes, stop); !screened)
        return std::unexpected(screened.error());
    BoundedTree tree(stop);
    return tree.read(bytes);
}

TimelinePreviewResponse overviewOverPreview(const TimelinePreviewResponse &preview, const QByteArray &bytes,
                                            std::stop_token stop)
{
    // A service's preview lists what the service hears; the timeline's own reading also shows the
    // picture, each clip's roles and channels and what the editor switched off. A timeline that
    // reading refuses gives the preview at least its first timecode.
    auto whole = parse(bytes, stop);
    const bool isWhole = whole && !whole->clips.isEmpty();
    const auto read = isWhole ? std::move(whole) : parseSequenceStart(bytes, stop);
    if (!read || read->timebase != preview.timebase)
        return preview;
    TimelinePreviewResponse response = isWhole ? *read : preview;
    const TimelinePreviewResponse &timed = preview.sequenceTimecodeFrame ? preview : *read;
    response.sequenceTimecodeFrame = timed.sequenceTimecodeFrame;
    response.sequenceTimecodeDropFrame = timed.sequenceTimecodeDropFrame;
    return response;
}

bool isDrawnClip(const TimelinePreviewClip &clip)
{
    return clip.startFrames >= 0 && clip.startFrames < clip.endFrames;
}

qint64 drawnClipCount(const TimelinePreviewResponse &response)
{
    return std::ranges::count_if(response.clips, isDrawnClip);
}

qint64 drawnClipCount(const TimelinePreviewResponse &preview, const std::optional<QByteArray> &bytes,
                      std::stop_token stop)
{
    return drawnClipCount(bytes ? overviewOverPreview(preview, *bytes, std::move(stop)) : preview);
}

} // namespace tavlin::MaterialsLocalXMLOverviewParser
