#include "media/TimelineSanitizer.h"

#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/LocalLocatorRecognition.h"
#include "media/SHA256Digest.h"
#include "media/TimelineCleanupPasses.h"
#include "media/TimelineMarkupScreen.h"
#include "media/TimelineXMLDocument.h"

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <vector>

namespace tavlin {

namespace {

using Failure = TimelineSanitizerFailure;
using Error = TimelineSanitizerError;

std::unexpected<Failure> refused(Error error)
{
    return std::unexpected(Failure(error));
}

QString ownedText(xmlChar *text)
{
    QString value = text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
    xmlFree(text);
    return value;
}

bool isNamed(const xmlChar *name, const char *wanted)
{
    return xmlStrEqual(name, reinterpret_cast<const xmlChar *>(wanted));
}

// Element names as an XPath name test without a prefix sees them: no namespace, exact name.
bool isPlainElement(xmlNodePtr node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && !node->ns && isNamed(node->name, name);
}

QString qualifiedName(xmlNodePtr element)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(element->name));
    if (element->ns && element->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char *>(element->ns->prefix)) + u':' + name;
    return name;
}

// Calls visit on every element in document order. visit returns whether to descend into the
// element; its failure ends the walk.
template<class Visit> std::expected<void, Failure> walkElements(xmlDocPtr document, Visit visit)
{
    std::vector<xmlNodePtr> stack;
    for (xmlNodePtr child = document->last; child; child = child->prev)
        stack.push_back(child);
    while (!stack.empty()) {
        const xmlNodePtr node = stack.back();
        stack.pop_back();
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::expected<bool, Failure> descend = visit(node);
        if (!descend)
            return std::unexpected(descend.error());
        if (!*descend)
            continue;
        for (xmlNodePtr child = node->last; child; child = child->prev)
            stack.push_back(child);
    }
    return {};
}

// The identities given to the raw values of media references in one call. The key is read once,
// on the first local locator, so that a timeline without any never touches the key store.
class MediaReferenceRewrite
{
public:
    explicit MediaReferenceRewrite(const TimelineAssetIdentityGenerator &generator) : m_generator(generator)
    {
    }

    // The identity that replaces a raw value; nothing when it holds no local locator.
    std::expected<std::optional<QString>, Failure> identityFor(const QString &raw)
    {
        if (const auto known = m_replacing.constFind(raw); known != m_replacing.constEnd())
            return *known;
        const auto locator = localLocator(raw);
        if (!locator)
            return refused(locator.error());
        if (!*locator)
            return std::nullopt;
        const auto generator = keyedGenerator();
        if (!generator)
            return std::unexpected(generator.error());
        const auto identity = (*generator)->assetID(**locator);
        if (!identity)
            return refused(Error::identityUnavailable);
        m_replacing.insert(raw, identity->rawValue);
        m_locatorByAssetID.insert(identity->rawValue, **locator);
        return identity->rawValue;
    }

    const QHash<QString, QString> &replacing() const { return m_replacing; }
    QHash<QString, QString> takeLocatorByAssetID() { return std::move(m_locatorByAssetID); }

private:
    std::expected<const TimelineAssetIdentityGenerator *, Failure> keyedGenerator()
    {
        if (!m_keyed) {
            const auto key = m_generator.identityKey();
            if (!key)
                return refused(Error::identityUnavailable);
            m_keyed = TimelineAssetIdentityGenerator{
                m_generator.scopeID, std::make_shared<EphemeralTimelineIdentityKeyStore>(*key)};
        }
        return &*m_keyed;
    }

    const TimelineAssetIdentityGenerator &m_generator;
    std::optional<TimelineAssetIdentityGenerator> m_keyed;
    QHash<QString, QString> m_replacing;
    QHash<QString, QString> m_locatorByAssetID;
};

std::expected<void, Failure> replaceMediaReferences(xmlDocPtr document, MediaReferenceRewrite &rewrite,
                                                    const std::stop_token &stop)
{
    // Every pathurl first, then the src of every asset and media-rep, each in document order.
    const auto pathURLs = walkElements(document, [&](xmlNodePtr node) -> std::expected<bool, Failure> {
        if (!isPlainElement(node, "pathurl"))
            return true;
        if (stop.stop_requested())
            return std::unexpected(Failure(cancelled));
        const QString raw = ownedText(xmlNodeGetContent(node));
        if (raw.isEmpty())
            return true;
        const auto identity = rewrite.identityFor(raw);
        if (!identity)
            return std::unexpected(identity.error());
        if (!*identity)
            return true;
        // The whole content goes, nested elements included.
        xmlNodeSetContent(node, nullptr);
        const QByteArray text = (*identity)->toUtf8();
        xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar *>(text.constData()), int(text.size()));
        return false;
    });
    if (!pathURLs)
        return pathURLs;

    return walkElements(document, [&](xmlNodePtr node) -> std::expected<bool, Failure> {
        if (!isPlainElement(node, "asset") && !isPlainElement(node, "media-rep"))
            return true;
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->ns || !isNamed(attribute->name, "src"))
                continue;
            if (stop.stop_requested())
                return std::unexpected(Failure(cancelled));
            const QString raw = ownedText(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
            if (raw.isEmpty())
                continue;
            const auto identity = rewrite.identityFor(raw);
            if (!identity)
                return std::unexpected(identity.error());
            if (!*identity)
                continue;
            const QByteArray text = (*identity)->toUtf8();
            xmlSetNsProp(node, nullptr, attribute->name, reinterpret_cast<const xmlChar *>(text.constData()));
        }
        return true;
    });
}

// The one bare document type declaration the screen allowed, checked against the parsed document
// and then taken out: it is written back by hand after serialising.
std::expected<void, Failure> removeDocumentType(xmlDocPtr document, xmlNodePtr root,
                                                const std::optional<QString> &screenedName)
{
    xmlNodePtr declaration = document->children;
    while (declaration && declaration->type != XML_DTD_NODE)
        declaration = declaration->next;
    if (!declaration) {
        if (screenedName)
            return refused(Error::invalidXML);
        return {};
    }
    const auto dtd = reinterpret_cast<xmlDtdPtr>(declaration);
    if (!screenedName || !dtd->name ||
        QString::fromUtf8(reinterpret_cast<const char *>(dtd->name)) != *screenedName || dtd->ExternalID ||
        dtd->SystemID || dtd->children || qualifiedName(root) != *screenedName)
        return refused(Error::invalidXML);
    xmlUnlinkNode(declaration);
    xmlFreeDtd(dtd);
    return {};
}

void setEncoding(xmlDocPtr document)
{
    if (document->encoding)
        xmlFree(const_cast<xmlChar *>(document->encoding));
    document->encoding = xmlStrdup(reinterpret_cast<const xmlChar *>("UTF-8"));
}

std::expected<void, Failure> runCleanupPasses(TimelineXMLDocument &document,
                                              const QHash<QString, QString> &replacing)
{
    removeBookmarkElements(document);
    if (const auto stripped = stripLocationData(document); !stripped)
        return refused(stripped.error());
    if (const auto verified = verifyNoResidualLocators(document, replacing); !verified)
        return refused(verified.error());
    return {};
}

std::expected<QByteArray, Failure> withDocumentType(const QByteArray &serialized, const QString &name)
{
    if (!isValidUtf8(serialized))
        return refused(Error::invalidXML);
    const QByteArray line = "<!DOCTYPE " + name.toUtf8() + ">\n";
    const qsizetype declarationEnd = serialized.indexOf("?>");
    QByteArray text;
    text.reserve(serialized.size() + line.size() + 1);
    if (declarationEnd < 0) {
        text.append(line);
        text.append(serialized);
        return text;
    }
    text.append(QByteArrayView(serialized).first(declarationEnd + 2));
    text.append('\n');
    text.append(line);
    text.append(QByteArrayView(serialized).sliced(declarationEnd + 2));
    return text;
}

struct Rewritten
{
    QByteArray serialized;
    QHash<QString, QString> locatorByAssetID;
};

std::expected<Rewritten, Failure> rewriteDocument(QByteArray bytes, TimelineDialect dialect,
                                                  const std::optional<QString> &screenedName,
                                                  const TimelineAssetIdentityGenerator &generator,
                                                  const std::stop_token &stop)
{
    auto parsed = TimelineXMLDocument::parse(bytes);
    if (!parsed)
        return refused(parsed.error());
    bytes = QByteArray(); // the tree holds everything from here on
    TimelineXMLDocument &document = *parsed;
    xmlDocPtr tree = document.get();

    const xmlNodePtr root = xmlDocGetRootElement(tree);
    const QString expectedRoot =
        dialect == TimelineDialect::xmeml ? QStringLiteral("xmeml") : QStringLiteral("fcpxml");
    if (!root || qualifiedName(root) != expectedRoot)
        return refused(Error::invalidXML);
    if (const auto removed = removeDocumentType(tree, root, screenedName); !removed)
        return std::unexpected(removed.error());
    setEncoding(tree);
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    MediaReferenceRewrite rewrite(generator);
    if (const auto replaced = replaceMediaReferences(tree, rewrite, stop); !replaced)
        return std::unexpected(replaced.error());
    if (const auto cleaned = runCleanupPasses(document, rewrite.replacing()); !cleaned)
        return std::unexpected(cleaned.error());
    return Rewritten{document.serialized(), rewrite.takeLocatorByAssetID()};
}

} // namespace

std::expected<SanitizedTimeline, TimelineSanitizerFailure>
TimelineSanitizer::sanitize(const QString &path, std::stop_token stop) const
{
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    QStringView trimmedPath(path);
    while (trimmedPath.size() > 1 && trimmedPath.endsWith(u'/'))
        trimmedPath.chop(1);
    const QStringView lastComponent = trimmedPath.sliced(trimmedPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = lastComponent.lastIndexOf(u'.');
    const QString extension = dot > 0 ? lastComponent.sliced(dot + 1).toString().toLower() : QString();

    std::expected<QByteArray, Failure> bytes = refused(Error::unsupportedFile);
    QString cloudFilename;
    TimelineDialect dialect = TimelineDialect::fcpxml;
    if (extension == u"fcpxml" || extension == u"xml") {
        bytes = readTimelineFile(path, stop, fileReadObserver);
        cloudFilename = lastComponent.toString();
        if (extension == u"xml")
            dialect = TimelineDialect::xmeml;
    } else if (extension == u"fcpxmld") {
        bytes = readTimelineBundle(path, stop, fileReadObserver);
        cloudFilename = lastComponent.first(dot).toString() + QStringLiteral(".fcpxml");
    } else {
        return refused(Error::unsupportedFile);
    }
    if (!bytes)
        return std::unexpected(bytes.error());
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    SHA256Digest digest;
    updateDigest(digest, *bytes);
    const QString rawInputSHA256 = sha256HexString(digest.finish()).join(QString());
    return rewrite(std::move(*bytes), dialect, rawInputSHA256, cloudFilename, stop);
}

std::expected<SanitizedTimeline, TimelineSanitizerFailure>
TimelineSanitizer::rewrite(QByteArray bytes, TimelineDialect dialect, const QString &rawInputSHA256,
                           const QString &cloudFilename, std::stop_token stop) const
{
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));
    if (bytes.isEmpty() || bytes.size() > largestTimelineDocumentSize)
        return refused(Error::invalidXML);

    std::optional<QString> documentTypeName;
    {
        const auto text = decodeTimelineText(bytes);
        if (!text)
            return refused(text.error());
        if (stop.stop_requested())
            return std::unexpected(Failure(cancelled));
        const auto screened = screenTimelineMarkup(*text);
        if (!screened)
            return refused(screened.error());
        documentTypeName = *screened;
    }
    if (stop.stop_requested())
        return std::unexpected(Failure(cancelled));

    auto rewritten = rewriteDocument(std::move(bytes), dialect, documentTypeName, identityGenerator, stop);
    if (!rewritten)
        return std::unexpected(rewritten.error());

    QByteArray xml = std::move(rewritten->serialized);
    if (documentTypeName) {
        auto withDeclaration = withDocumentType(xml, *documentTypeName);
        if (!withDeclaration)
            return std::unexpected(withDeclaration.error());
        xml = std::move(*withDeclaration);
    }

    // The bytes that leave are parsed once more and must pass every clean-up pass unchanged.
    {
        auto check = TimelineXMLDocument::parse(xml);
        if (!check)
            return refused(check.error());
        if (const auto verified = runCleanupPasses(*check, {}); !verified)
            return std::unexpected(verified.error());
    }

    return SanitizedTimeline{
        .xml = std::move(xml),
        .locatorByAssetID = std::move(rewritten->locatorByAssetID),
        .cloudFilename = cloudFilename,
        .rawInputSHA256 = rawInputSHA256,
    };
}

TimelineSanitizer defaultTimelineSanitizer()
{
    return {defaultTimelineAssetIdentityGenerator(), {}};
}

} // namespace tavlin
