/*
 * Cleans a parsed timeline document of data that points at local files, working directly on the
 * libxml2 tree. One pass drops bookmark elements, another drops comments, library locations and
 * notes that name a local file, and a last one swaps known locators for their replacements and
 * fails if any other remains. The passes walk with an explicit stack instead of recursion, so deep
 * nesting cannot exhaust the call stack. A node is popped before it is changed or freed, and its
 * children are pushed only if it stays.
 */
#include "media/TimelineCleanupPasses.h"

#include "media/LocalLocatorRecognition.h"
#include "media/TimelineXMLDocument.h"

#include <libxml/tree.h>

#include <QByteArrayView>

#include <vector>

namespace tavlin {

namespace {

using Error = TimelineSanitizerError;

// A node of the walks: an xmlNode, or one of the two kinds libxml2 keeps outside its node lists.
struct WalkItem
{
    // The kind decides which accessor may be used: the accessors cast without checking, and a
    // namespace record does not share the layout of a node.
    enum class Kind { node, attribute, nameSpace };
    Kind kind = Kind::node;
    void *pointer = nullptr;

    xmlNodePtr node() const { return static_cast<xmlNodePtr>(pointer); }
    xmlAttrPtr attribute() const { return static_cast<xmlAttrPtr>(pointer); }
    xmlNsPtr nameSpace() const { return static_cast<xmlNsPtr>(pointer); }
};

using WalkStack = std::vector<WalkItem>;

// Children that form a node list of their own: an entity reference's children belong to its
// declaration, an attribute's make up its value.
bool hasWalkableChildren(xmlNodePtr node)
{
    switch (node->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
    case XML_ELEMENT_NODE:
    case XML_DTD_NODE:
        return true;
    default:
        return false;
    }
}

void pushChildren(WalkStack &stack, xmlNodePtr node)
{
    if (!hasWalkableChildren(node))
        return;
    for (xmlNodePtr child = node->children; child; child = child->next)
        stack.push_back({WalkItem::Kind::node, child});
}

void pushNamespacesAndAttributes(WalkStack &stack, xmlNodePtr element)
{
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
        stack.push_back({WalkItem::Kind::nameSpace, ns});
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next)
        stack.push_back({WalkItem::Kind::attribute, attribute});
}

void pushDocumentChildren(WalkStack &stack, TimelineXMLDocument &document)
{
    pushChildren(stack, reinterpret_cast<xmlNodePtr>(document.get()));
}

QString fromXML(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Takes ownership of a string libxml2 allocated: the text is copied into the QString before the
// original is freed. Null gives a null string.
QString ownedText(xmlChar *text)
{
    QString value = fromXML(text);
    xmlFree(text);
    return value;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Whether the lower-cased local name of a libxml2 name (which keeps an unbound prefix) is wanted.
bool hasLocalName(const xmlChar *name, QLatin1StringView wanted)
{
    return name && hasLocalNameIgnoringCase(QByteArrayView(reinterpret_cast<const char *>(name)), wanted);
}

// Frees the node with its whole subtree. Unlinking comes first, because xmlFreeNode leaves the
// neighbours' and parent's pointers as they are and they would point at freed memory.
void detach(xmlNodePtr node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// The string value of a node as the walks see it; an element's is the text of its descendants.
QString walkStringValue(const WalkItem &item)
{
    switch (item.kind) {
    case WalkItem::Kind::nameSpace:
        return fromXML(item.nameSpace()->href);
    case WalkItem::Kind::attribute:
        return ownedText(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(item.attribute())));
    case WalkItem::Kind::node:
        break;
    }
    const xmlNodePtr node = item.node();
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return ownedText(xmlNodeGetContent(node));
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return fromXML(node->content);
    default:
        return {};
    }
}

void replaceValue(const WalkItem &item, const QString &value)
{
    // Has to outlive the pointer taken from it below; libxml2 makes its own copies.
    const QByteArray bytes = value.toUtf8();
    const auto *text = reinterpret_cast<const xmlChar *>(bytes.constData());
    switch (item.kind) {
    case WalkItem::Kind::nameSpace: {
        const xmlNsPtr ns = item.nameSpace();
        // The namespace record owns its address text, so the old one is freed and a libxml2 copy
        // takes its place. Elements refer to the record itself and thus see the new value at once.
        xmlFree(const_cast<xmlChar *>(ns->href));
        ns->href = xmlStrdup(text);
        return;
    }
    case WalkItem::Kind::attribute: {
        const xmlAttrPtr attribute = item.attribute();
        // Setting a property that already exists under this name and namespace replaces its value,
        // so no second attribute appears.
        xmlSetNsProp(attribute->parent, attribute->ns, attribute->name, text);
        return;
    }
    case WalkItem::Kind::node:
        xmlNodeSetContent(item.node(), text);
        return;
    }
}

// Elements are left out because their string value merely joins the text of their descendants,
// which the walk reaches one by one. Replacing an element's content would also destroy its
// children.
bool isExaminedLeaf(const WalkItem &item)
{
    if (item.kind != WalkItem::Kind::node)
        return true;
    switch (item.node()->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return true;
    default:
        return false;
    }
}

} // namespace

bool hasLocalNameIgnoringCase(QByteArrayView qualified, QLatin1StringView wanted)
{
    // Without a colon lastIndexOf gives -1 and the slice starts at 0, keeping the whole name;
    // "a:note" gives "note".
    const QByteArrayView local = qualified.sliced(qualified.lastIndexOf(':') + 1);
    if (isAscii(local))
        return QLatin1StringView(local).compare(wanted, Qt::CaseInsensitive) == 0;
    const QString text = QString::fromUtf8(qualified);
    // Non-ASCII names can still match after lower-casing: the Kelvin sign U+212A becomes "k". The
    // comparison is exact, so the wanted name must be given in lower case.
    return localName(text).toString().toLower() == wanted;
}

QStringView localName(QStringView qualifiedName)
{
    return qualifiedName.sliced(qualifiedName.lastIndexOf(u':') + 1);
}

void removeBookmarkElements(TimelineXMLDocument &document)
{
    WalkStack stack;
    pushDocumentChildren(stack, document);
    while (!stack.empty()) {
        const xmlNodePtr node = stack.back().node();
        stack.pop_back();
        // Siblings still on the stack stay valid, since detaching frees only this node and what
        // lies below it, none of which has been pushed.
        if (node->type == XML_ELEMENT_NODE && hasLocalName(node->name, QLatin1StringView("bookmark")))
            detach(node);
        else
            pushChildren(stack, node);
    }
}

std::expected<void, TimelineSanitizerError> stripLocationData(TimelineXMLDocument &document)
{
    WalkStack stack;
    pushDocumentChildren(stack, document);
    while (!stack.empty()) {
        const xmlNodePtr node = stack.back().node();
        stack.pop_back();
        if (node->type == XML_COMMENT_NODE) {
            detach(node);
            continue;
        }
        if (node->type == XML_ELEMENT_NODE) {
            if (hasLocalName(node->name, QLatin1StringView("library"))) {
                for (xmlAttrPtr attribute = node->properties; attribute;) {
                    // Read before the removal, which frees the attribute.
                    const xmlAttrPtr next = attribute->next;
                    if (hasLocalName(attribute->name, QLatin1StringView("location")))
                        xmlRemoveProp(attribute);
                    attribute = next;
                }
            } else if (hasLocalName(node->name, QLatin1StringView("note"))) {
                // A note is judged as a whole: one locator anywhere in its subtree, attributes and
                // namespaces included, removes the entire note. A failed examination ends the
                // pass, with the changes made so far left in the document.
                const auto found = subtreeContainsLocalLocator(node);
                if (!found)
                    return std::unexpected(found.error());
                if (*found) {
                    detach(node);
                    continue;
                }
            }
        }
        pushChildren(stack, node);
    }
    return {};
}

// Reads the subtree without changing it and stops at the first locator or failure. Element values
// are examined as well as their parts, so a text split over several child elements is also seen
// joined together.
std::expected<bool, TimelineSanitizerError> subtreeContainsLocalLocator(_xmlNode *root)
{
    WalkStack stack{{WalkItem::Kind::node, root}};
    while (!stack.empty()) {
        const WalkItem item = stack.back();
        stack.pop_back();
        const QString value = walkStringValue(item);
        if (!value.isEmpty()) {
            // Free text: a share address or a relative "file:" form names a file as well.
            const auto found = containsPrivateLocatorInUtf8(value.toUtf8());
            // Passes on either outcome that settles the answer, an error or a hit.
            if (!found || *found)
                return found;
        }
        if (item.kind != WalkItem::Kind::node)
            continue;
        if (item.node()->type == XML_ELEMENT_NODE)
            pushNamespacesAndAttributes(stack, item.node());
        pushChildren(stack, item.node());
    }
    return false;
}

std::expected<void, TimelineSanitizerError> verifyNoResidualLocators(TimelineXMLDocument &document,
                                                                     const QHash<QString, QString> &replacing)
{
    WalkStack stack;
    pushDocumentChildren(stack, document);
    while (!stack.empty()) {
        const WalkItem item = stack.back();
        stack.pop_back();
        if (item.kind == WalkItem::Kind::node) {
            // Children and attributes are pushed before the value is looked at. This cannot leave
            // stale entries, since the values replaced below belong to leaves that push nothing.
            if (item.node()->type == XML_ELEMENT_NODE)
                pushNamespacesAndAttributes(stack, item.node());
            pushChildren(stack, item.node());
        }
        if (!isExaminedLeaf(item))
            continue;
        const QString value = walkStringValue(item);
        if (value.isEmpty())
            continue;
        // Only a value that equals a known locator in full is replaced; one embedded in longer
        // text falls through to the check below. The lookup comes first, as the locators to be
        // replaced would otherwise count as residual.
        if (const auto identity = replacing.constFind(value); identity != replacing.constEnd()) {
            replaceValue(item, *identity);
            continue;
        }
        const auto found = containsLocalLocator(value);
        if (!found)
            return std::unexpected(found.error());
        // The first unknown locator fails the pass, and replacements made before it remain in the
        // document.
        if (*found)
            return std::unexpected(Error::residualLocalLocator);
    }
    return {};
}

} // namespace tavlin
