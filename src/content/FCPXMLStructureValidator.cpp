/*
 * Decides whether a timeline document has the shape its target editor needs. isDeliverableTimeline
 * checks the prologue on the decoded text, then has the bytes parsed by libxml2, whose events
 * StreamEvents forwards to the validator. While elements open and close, the validator counts
 * projects and sequences and gathers clips with their links and source tracks; rules that show
 * during parsing set invalidStructure. Rules that need the whole document, such as links between
 * clips, wait for acceptsXMEML, which therefore must run after parse().
 */
#include "content/FCPXMLStructureValidator.h"

#include "media/TimelineXMLDocument.h"
#include "media/XMLMemoryReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamAttributes>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <limits>

namespace tavlin {

namespace {

using namespace Qt::StringLiterals;

// Keeps a missing attribute apart from an empty one: no id gives nullopt, id="" gives an empty
// string.
std::optional<QString> attributeValue(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    return attributes.value(name).toString();
}

// Every comment cut out, each from its "<!--" to the first "-->" after it; an unfinished one stays.
// A plain scan, so a long comment costs no backtracking.
QString withoutComments(const QString &text)
{
    QString plain;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf("<!--"_L1, from);
        if (start < 0)
            break;
        // The search starts past the four opening characters, so the dashes of "<!-->" do not
        // close the comment they open. In "a<!--b-->c" start is 1, end is 6 and copying resumes at
        // 9, giving "ac".
        const qsizetype end = text.indexOf("-->"_L1, start + 4);
        if (end < 0)
            break;
        plain += QStringView(text).sliced(from, start - from);
        from = end + 3;
    }
    // Still 0 means that nothing was cut, so the text goes back without a copy being built.
    if (from == 0)
        return text;
    plain += QStringView(text).sliced(from);
    return plain;
}

// Holds for exactly one occurrence: a field given twice fails even when both values are the
// expected one, and an absent field gives an empty list and fails too.
bool hasSingleValue(const QMap<QString, QStringList> &fields, const QString &name, const QString &expected)
{
    return fields.value(name) == QStringList{expected};
}

bool hasSingleCanonicalIndex(const QMap<QString, QStringList> &fields, const QString &name)
{
    const QStringList values = fields.value(name);
    return values.size() == 1 && isCanonicalPositiveInteger(values.front());
}

bool hasSingleMasterClipID(const XMEMLClipRecord &clip)
{
    return clip.masterClipIDs.size() == 1 && !clip.masterClipIDs.front().isEmpty();
}

// Hands the libxml2 stream parser's events to a validator. Names are taken as written, prefix
// included; CDATA is not gathered; a document type with identifiers or any declaration is refused.
class StreamEvents
{
public:
    // The validator is borrowed and must outlive this object.
    explicit StreamEvents(FCPXMLStructureValidator *validator) : m_validator(validator) {}

    bool read(const QByteArray &bytes)
    {
        xmlSAXHandler handler;
        // Zeroing leaves the callbacks that are not set below null, so those events are not
        // delivered.
        std::memset(&handler, 0, sizeof handler);
        // libxml2 calls the namespace-aware start and end callbacks only when this mark is set.
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = onStartElement;
        handler.endElementNs = onEndElement;
        handler.characters = onCharacters;
        handler.ignorableWhitespace = onCharacters;
        // Without a handler of its own, a CDATA block would arrive as characters.
        handler.cdataBlock = [](void *, const xmlChar *, int) {};
        handler.internalSubset = onDocumentType;
        handler.entityDecl = onEntityDeclaration;
        handler.unparsedEntityDecl = onUnparsedEntityDeclaration;
        handler.notationDecl = onNotationDeclaration;
        handler.elementDecl = onElementDeclaration;
        handler.attributeDecl = onAttributeDeclaration;
        handler.resolveEntity = onResolveEntity;
        // The empty handler receives libxml2's error reports, which would otherwise go to its
        // default output; failure is read from the parse result.
        handler.serror = onStructuredError;

        // m_parser is handed over so that refuse() has a context to stop. m_refused is read after
        // the parse because the callbacks set it, and a parse without a result counts as failed.
        return parseXMLFromMemory(bytes, &handler, this, &m_parser).value_or(false) && !m_refused;
    }

private:
    static StreamEvents *self(void *context) { return static_cast<StreamEvents *>(context); }

    static QString qualifiedName(const xmlChar *prefix, const xmlChar *localName)
    {
        const QString local = QString::fromUtf8(xmlChars(localName));
        return prefix ? QString::fromUtf8(xmlChars(prefix)) + u':' + local : local;
    }

    // Sets the flag before stopping the parser, and the element and text callbacks test it, so an
    // event that still arrives does not reach the validator. Without a context yet, the flag alone
    // makes read() fail.
    void refuse()
    {
        m_refused = true;
        if (m_parser)
            xmlStopParser(m_parser);
    }

    static void onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                               const xmlChar *, int, const xmlChar **, int attributeCount, int,
                               const xmlChar **attributes)
    {
        StreamEvents *events = self(context);
        if (events->m_refused)
            return;
        QXmlStreamAttributes list;
        // Five pointers per attribute: local name, prefix, URI, value start, value end.
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **attribute = attributes + 5 * i;
            // The value is not null-terminated; its length is the distance between the start and
            // end pointers.
            list.append(qualifiedName(attribute[1], attribute[0]),
                        QString::fromUtf8(xmlChars(attribute[3]), attribute[4] - attribute[3]));
        }
        events->m_validator->didStartElement(qualifiedName(prefix, localName), list);
    }
    static void onEndElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *)
    {
        StreamEvents *events = self(context);
        if (!events->m_refused)
            events->m_validator->didEndElement(qualifiedName(prefix, localName));
    }
    static void onCharacters(void *context, const xmlChar *text, int length)
    {
        StreamEvents *events = self(context);
        if (!events->m_refused)
            events->m_validator->foundCharacters(QString::fromUtf8(xmlChars(text), length));
    }
    static void onDocumentType(void *context, const xmlChar *, const xmlChar *publicID,
                               const xmlChar *systemID)
    {
        // A bare <!DOCTYPE xmeml> has neither identifier and passes; a PUBLIC or SYSTEM one is
        // refused.
        if (publicID || systemID)
            self(context)->refuse();
    }
    static void onEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *, const xmlChar *,
                                    xmlChar *)
    {
        self(context)->refuse();
    }
    static void onUnparsedEntityDeclaration(void *context, const xmlChar *, const xmlChar *, const xmlChar *,
                                            const xmlChar *)
    {
        self(context)->refuse();
    }
    static void onNotationDeclaration(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        self(context)->refuse();
    }
    static void onElementDeclaration(void *context, const xmlChar *, int, xmlElementContentPtr)
    {
        self(context)->refuse();
    }
    static void onAttributeDeclaration(void *context, const xmlChar *, const xmlChar *, int, int,
                                       const xmlChar *, xmlEnumerationPtr tree)
    {
        xmlFreeEnumeration(tree); // the handler owns it
        self(context)->refuse();
    }
    static xmlParserInputPtr onResolveEntity(void *context, const xmlChar *, const xmlChar *)
    {
        self(context)->refuse();
        // Null gives the parser no input to read in place of the external entity.
        return nullptr;
    }
    static void onStructuredError(void *, xmlErrorPtr) {}

    FCPXMLStructureValidator *m_validator;
    xmlParserCtxtPtr m_parser = nullptr;
    bool m_refused = false;
};

} // namespace

// A masterClipID context is begun with an empty name, so its element name has to be supplied here;
// the other kinds carry theirs.
QString FCPXMLStructureValidator::TextContext::closingName() const
{
    return kind == Kind::masterClipID ? u"masterclipid"_s : name;
}

// Clears none of the counts and records from an earlier document, so each document needs a fresh
// validator. The size test comes first because libxml2 takes lengths in memory as int.
bool FCPXMLStructureValidator::parse(const QByteArray &document)
{
    if (document.size() > std::numeric_limits<int>::max())
        return false;
    StreamEvents events{this};
    return events.read(document);
}

void FCPXMLStructureValidator::didStartElement(const QString &name, const QXmlStreamAttributes &attributes)
{
    // The stack still holds the enclosing elements alone, since push() runs last; parent and depth
    // below rely on that.
    const QString parent = elementStack.isEmpty() ? QString() : elementStack.back();
    const auto push = [&] {
        elementStack.append(name);
        depth += 1;
    };

    if (depth == 0) {
        rootName = name;
        rootVersion = attributeValue(attributes, "version"_L1);
    }
    if (name == "project"_L1)
        projectCount += 1;
    if (name == "sequence"_L1 && parent == "project"_L1)
        projectSequenceCount += 1;
    // Depth 1 means that the root is the one open element, so front() exists and nested sequences
    // are not counted.
    if (name == "sequence"_L1 && depth == 1 && elementStack.front() == "xmeml"_L1)
        topLevelSequenceCount += 1;

    if (name == "clipitem"_L1) {
        // A clip inside a clip spoils the document. The element is still pushed, because its end
        // will pop the stack.
        if (currentClip) {
            invalidStructure = true;
            push();
            return;
        }
        XMEMLClipRecord clip;
        clip.id = attributeValue(attributes, "id"_L1);
        // Searches outwards from the innermost element, so the nearest video or audio ancestor
        // decides. With neither, kind stays empty and acceptsXMEML passes over the clip.
        for (auto it = elementStack.crbegin(); it != elementStack.crend(); ++it) {
            if (*it == "video"_L1) {
                clip.kind = XMEMLMediaKind::video;
                break;
            }
            if (*it == "audio"_L1) {
                clip.kind = XMEMLMediaKind::audio;
                break;
            }
        }
        currentClip = std::move(clip);
    }

    if (name == "link"_L1) {
        if (currentLink) {
            invalidStructure = true;
        } else {
            XMEMLLinkRecord link;
            link.reference = attributeValue(attributes, "linkclipref"_L1);
            link.parentKind = currentClip ? currentClip->kind : std::nullopt;
            currentLink = std::move(link);
        }
        // Links belong to video clips; one in an audio clip, in a clip without a kind or outside a
        // clip makes the document invalid.
        if (!currentClip || currentClip->kind != XMEMLMediaKind::video)
            invalidStructure = true;
    }

    // A link names its clip by the attribute, never by a child element.
    if (name == "linkclipref"_L1)
        invalidStructure = true;

    if (name == "sourcetrack"_L1) {
        // A source track must sit directly in an audio clip, and not within another source track.
        if (currentSourceTrack || !currentClip || currentClip->kind != XMEMLMediaKind::audio ||
            parent != "clipitem"_L1)
            invalidStructure = true;
        else
            currentSourceTrack = XMEMLSourceTrackRecord{};
    }

    using Kind = TextContext::Kind;
    // The parent is tested so that elements of the same name deeper inside a clip are not gathered
    // as its own fields.
    if (name == "masterclipid"_L1 && parent == "clipitem"_L1) {
        beginTextContext({Kind::masterClipID, {}});
    } else if (currentLink && parent == "link"_L1 &&
               (name == "mediatype"_L1 || name == "trackindex"_L1 || name == "clipindex"_L1 ||
                name == "groupindex"_L1)) {
        beginTextContext({Kind::linkField, name});
    } else if (currentSourceTrack && parent == "sourcetrack"_L1 &&
               (name == "mediatype"_L1 || name == "trackindex"_L1)) {
        beginTextContext({Kind::sourceTrackField, name});
    }

    push();
}

// Gathers one field at a time: a second one opened before the first closes marks the document
// invalid and leaves the first in place.
void FCPXMLStructureValidator::beginTextContext(TextContext context)
{
    if (currentTextContext) {
        invalidStructure = true;
        return;
    }
    currentTextContext = std::move(context);
    currentText.clear();
}

void FCPXMLStructureValidator::foundCharacters(QStringView text)
{
    // The parser may deliver one text in several pieces, so they are joined; text outside a
    // gathered field is dropped.
    if (currentTextContext)
        currentText += text;
}

void FCPXMLStructureValidator::didEndElement(const QString &name)
{
    if (currentTextContext && name == currentTextContext->closingName()) {
        // Outer blanks go, so " audio " is stored as "audio". Values are appended rather than
        // overwritten, which lets the single-value checks notice repeats.
        const QString value = currentText.trimmed();
        switch (currentTextContext->kind) {
        case TextContext::Kind::linkField:
            if (currentLink)
                currentLink->fieldValues[currentTextContext->name].append(value);
            break;
        case TextContext::Kind::sourceTrackField:
            if (currentSourceTrack)
                currentSourceTrack->fieldValues[currentTextContext->name].append(value);
            break;
        case TextContext::Kind::masterClipID:
            if (currentClip)
                currentClip->masterClipIDs.append(value);
            break;
        }
        currentTextContext.reset();
        currentText.clear();
    }
    // Records are handed up from the inside out: a source track or link joins its clip when it
    // closes, and the clip joins clips when it closes itself. A record without an open clip is
    // dropped.
    if (name == "sourcetrack"_L1) {
        if (currentSourceTrack && currentClip)
            currentClip->sourceTracks.append(*currentSourceTrack);
        currentSourceTrack.reset();
    }
    if (name == "link"_L1) {
        if (currentLink && currentClip)
            currentClip->links.append(*currentLink);
        currentLink.reset();
    }
    if (name == "clipitem"_L1) {
        if (currentClip)
            clips.append(*currentClip);
        currentClip.reset();
    }
    // Undoes one push() from didStartElement, keeping depth and the stack in step.
    depth -= 1;
    if (!elementStack.isEmpty())
        elementStack.removeLast();
}

// Applies the rules shared by both editors first and then those of the target, where links make
// the difference: resolve refuses them, premiere requires them once there is picture. Any other
// target is refused.
bool FCPXMLStructureValidator::acceptsXMEML(TimelineDeliveryTarget target) const
{
    if (rootVersion != u"4"_s || topLevelSequenceCount != 1 || invalidStructure)
        return false;

    // These pointers lead into clips, which must not change while they are in use.
    QList<const XMEMLClipRecord *> videoClips;
    QHash<QString, const XMEMLClipRecord *> clipsByID;
    bool anyAudio = false;
    bool anyLink = false;
    for (const XMEMLClipRecord &clip : clips) {
        if (!clip.kind)
            continue;
        // Link references are trimmed before they are looked up, so an id with outer blanks could
        // never be found.
        if (!clip.id || clip.id->isEmpty() || *clip.id != clip.id->trimmed())
            return false;
        if (!hasSingleMasterClipID(clip))
            return false;
        // A video clip may carry links but no source track; an audio clip is the reverse, with
        // exactly one source track and no links.
        if (clip.kind == XMEMLMediaKind::video) {
            if (!clip.sourceTracks.isEmpty())
                return false;
            videoClips.append(&clip);
        } else {
            if (!clip.links.isEmpty() || clip.sourceTracks.size() != 1)
                return false;
            const auto &fields = clip.sourceTracks.front().fieldValues;
            if (!hasSingleValue(fields, u"mediatype"_s, u"audio"_s) ||
                !hasSingleCanonicalIndex(fields, u"trackindex"_s))
                return false;
            anyAudio = true;
        }
        // Ids must be unique across video and audio together, or a link's reference would be
        // ambiguous.
        if (clipsByID.contains(*clip.id))
            return false;
        clipsByID.insert(*clip.id, &clip);
        anyLink = anyLink || !clip.links.isEmpty();
    }
    if (!anyAudio)
        return false;

    if (target == TimelineDeliveryTarget::resolve)
        return !anyLink;
    if (target != TimelineDeliveryTarget::premiere)
        return false;
    // A timeline of sound alone has no picture to link; links are only asked of one with picture.
    if (videoClips.isEmpty())
        return true;

    bool anyVideoLink = false;
    for (const XMEMLClipRecord *video : std::as_const(videoClips)) {
        // Each link must name a known audio clip with the same master clip id. If video v1 has
        // master m1, a link to audio a1 passes when a1 has m1 too, and fails with m2.
        for (const XMEMLLinkRecord &link : video->links) {
            anyVideoLink = true;
            if (link.parentKind != XMEMLMediaKind::video || !link.reference)
                return false;
            const QString reference = link.reference->trimmed();
            const XMEMLClipRecord *audio = clipsByID.value(reference);
            if (reference.isEmpty() || !audio || audio->kind != XMEMLMediaKind::audio)
                return false;
            if (!hasSingleValue(link.fieldValues, u"mediatype"_s, u"audio"_s) ||
                video->masterClipIDs.front() != audio->masterClipIDs.front())
                return false;
            // The three positions are checked for form alone, each one canonical number; they are
            // not compared with the actual place of the audio clip.
            for (const QString &field : {u"trackindex"_s, u"clipindex"_s, u"groupindex"_s}) {
                if (!hasSingleCanonicalIndex(link.fieldValues, field))
                    return false;
            }
        }
    }
    // One link in the whole timeline is enough; a video clip without links is accepted beside a
    // linked one.
    return anyVideoLink;
}

// text must be the decoded form of document, since the prologue is judged on one and the structure
// on the other. The root name is then compared exactly, while the prologue check ignores letter
// case.
bool isDeliverableTimeline(const QByteArray &document, const QString &text, TimelineDeliveryTarget target)
{
    const QString root = target == TimelineDeliveryTarget::finalCut ? u"fcpxml"_s : u"xmeml"_s;
    if (!hasPlainTimelinePrologue(text, root))
        return false;
    FCPXMLStructureValidator validator;
    if (!validator.parse(document) || validator.rootName != root)
        return false;
    if (target == TimelineDeliveryTarget::finalCut)
        return validator.rootVersion == u"1.11"_s && validator.projectCount == 1 &&
               validator.projectSequenceCount == 1;
    return validator.acceptsXMEML(target);
}

bool hasPlainTimelinePrologue(const QString &text, QStringView root)
{
    if (root != u"fcpxml"_s && root != u"xmeml"_s)
        return false;
    const QString escapedRoot = QRegularExpression::escape(root);
    // Matches an optional XML declaration, a document type with the bare root name, then the
    // root's opening tag. The last group demands a blank or ">" after the name, so "<xmemlx" does
    // not pass for "<xmeml".
    const QRegularExpression prologue(uR"((?is)\A\s*(?:<\?xml\b.*?\?>\s*)?<!DOCTYPE\s+)"_s + escapedRoot +
                                          uR"(\s*>\s*<)"_s + escapedRoot + uR"((?:\s|>))"_s,
                                      QRegularExpression::UseUnicodePropertiesOption);
    if (!prologue.isValid())
        return false;
    // Comments are cut first, so one between the document type and the root does not prevent a
    // match.
    return prologue.match(withoutComments(text)).hasMatch();
}

// "12" passes; "", "0", "012", "+12" and " 12" do not.
bool isCanonicalPositiveInteger(QStringView text)
{
    // Only plain ASCII digits without a leading zero can read back the same; the parse then
    // rules out values beyond the integer range.
    if (text.isEmpty() || text.front() == u'0')
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    bool ok = false;
    // Digits alone do not ensure a fit: "9223372036854775808" is one past the largest qint64, so
    // ok is false.
    const qint64 value = text.toLongLong(&ok);
    return ok && value > 0;
}

} // namespace tavlin
