#include "extension/FinalCutXMLValidator.h"

#include "media/TimelineMarkupScreen.h"
#include "media/TimelineXMLDocument.h"
#include "media/XMLMemoryReader.h"

#include <QRegularExpression>

#include <libxml/parser.h>

#include <cstring>
#include <limits>

namespace tavlin::fcp {

namespace {

// Only the bare declaration of the FCPXML document type may stand in a document, any number of
// times, in any letter case and spacing; every other declaration is refused.
bool hasOnlyBareDocumentTypes(const QString &text)
{
    static const QRegularExpression bareDeclaration(QStringLiteral("<!DOCTYPE\\s+fcpxml\\s*>"),
                                                    QRegularExpression::CaseInsensitiveOption |
                                                        QRegularExpression::DotMatchesEverythingOption);
    QString remainder = text;
    remainder.remove(bareDeclaration);
    return !remainder.contains(QLatin1StringView("<!DOCTYPE"), Qt::CaseInsensitive);
}

// The document's text passes when it cannot make a parser declare, fetch or expand anything.
bool passesTextScreen(const QByteArray &bytes)
{
    // A NUL byte is valid UTF-8 but never part of an XML text; the parser would take a document
    // full of them for UTF-16 and read declarations this screen never saw.
    if (!isValidUtf8(bytes) || bytes.contains('\0'))
        return false;
    const QString text = QString::fromUtf8(bytes);
    if (text.contains(QLatin1StringView("<!ENTITY"), Qt::CaseInsensitive))
        return false;
    return hasOnlyBareDocumentTypes(text);
}

// Hands libxml2's element events to the validator and stops the parse at its bounds.
class ElementEvents
{
public:
    bool read(const QByteArray &bytes)
    {
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = onStartElement;
        handler.endElementNs = onEndElement;
        // Never resolve anything from outside the document.
        handler.resolveEntity = [](void *, const xmlChar *, const xmlChar *) -> xmlParserInputPtr {
            return nullptr;
        };
        handler.serror = [](void *, xmlErrorPtr) {};

        // Read as the UTF-8 that the screen checked, whatever encoding the document declares:
        // another declared encoding (UTF-7, say) would show the parser declarations the screen
        // never saw.
        XMLMemoryReader reader{bytes.constData(), bytes.size(), 0};
        m_parser = xmlCreateIOParserCtxt(&handler, this, XMLMemoryReader::read, XMLMemoryReader::close,
                                         &reader, XML_CHAR_ENCODING_UTF8);
        if (!m_parser)
            return false;
        xmlCtxtUseOptions(m_parser, timelineParseOptions() | XML_PARSE_IGNORE_ENC);
        const bool wellFormed = xmlParseDocument(m_parser) == 0 && m_parser->wellFormed;
        xmlFreeParserCtxt(m_parser);
        m_parser = nullptr;
        return wellFormed && !m_stopped && validator.acceptsDocument();
    }

    FinalCutXMLValidator validator;

private:
    static void onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                               const xmlChar *, int, const xmlChar **, int, int, const xmlChar **)
    {
        auto *events = static_cast<ElementEvents *>(context);
        if (events->m_stopped)
            return;
        const QString local = QString::fromUtf8(xmlChars(localName));
        const QString name = prefix ? QString::fromUtf8(xmlChars(prefix)) + u':' + local : local;
        if (!events->validator.didStartElement(name)) {
            events->m_stopped = true;
            if (events->m_parser)
                xmlStopParser(events->m_parser);
        }
    }

    static void onEndElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        auto *events = static_cast<ElementEvents *>(context);
        if (!events->m_stopped)
            events->validator.didEndElement();
    }

    xmlParserCtxtPtr m_parser = nullptr;
    bool m_stopped = false;
};

} // namespace

bool FinalCutXMLValidator::didStartElement(const QString &name)
{
    if (++nodes > elementLimit)
        return false;
    if (stack.size() > openElementLimit)
        return false;
    if (stack.isEmpty())
        root = name;
    if (name == u"project")
        ++projects;
    if (name == u"sequence" && !stack.isEmpty() && stack.back() == u"project")
        ++sequences;
    stack.append(name);
    return true;
}

void FinalCutXMLValidator::didEndElement()
{
    if (!stack.isEmpty())
        stack.removeLast();
}

bool FinalCutXMLValidator::acceptsDocument() const
{
    return root == u"fcpxml" && projects == 1 && sequences == 1 && stack.isEmpty();
}

FinalCutResult<void> validateFinalCutXML(const QByteArray &bytes)
{
    constexpr FinalCutExchangeError invalidXML = FinalCutExchangeError::invalidXML;
    if (bytes.isEmpty() || bytes.size() > FinalCutXMLValidator::documentLimit)
        return std::unexpected(invalidXML);
    if (!passesTextScreen(bytes))
        return std::unexpected(invalidXML);
    ElementEvents events;
    if (!events.read(bytes))
        return std::unexpected(invalidXML);
    return {};
}

} // namespace tavlin::fcp
