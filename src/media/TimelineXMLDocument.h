#pragma once

#include "media/TimelineSanitizerError.h"

#include <QByteArray>

#include <expected>
#include <span>
#include <string_view>

struct _xmlDoc;

namespace tavlin {

// A parsed timeline: libxml2's document tree, read without network access, without loading a
// document type and without expanding entities; whitespace and CDATA sections are kept.
class TimelineXMLDocument
{
public:
    // A document that does not parse is invalidXML.
    static std::expected<TimelineXMLDocument, TimelineSanitizerError> parse(const QByteArray &bytes);
    // For a reading that asks for a few attributes by name: the tree holds only those, whatever
    // their prefix, so that a document of many attributes costs its elements and no more.
    static std::expected<TimelineXMLDocument, TimelineSanitizerError>
    parse(const QByteArray &bytes, std::span<const std::string_view> keptAttributes);

    // Takes ownership of a document built elsewhere.
    static TimelineXMLDocument adopt(_xmlDoc *document) { return TimelineXMLDocument(document); }

    TimelineXMLDocument(TimelineXMLDocument &&other) noexcept;
    TimelineXMLDocument &operator=(TimelineXMLDocument &&other) noexcept;
    TimelineXMLDocument(const TimelineXMLDocument &) = delete;
    TimelineXMLDocument &operator=(const TimelineXMLDocument &) = delete;
    ~TimelineXMLDocument();

    _xmlDoc *get() const { return m_document; }

    // The document written out as UTF-8.
    QByteArray serialized() const;

private:
    explicit TimelineXMLDocument(_xmlDoc *document) : m_document(document) {}

    _xmlDoc *m_document = nullptr;
};

// The libxml2 parser options every reading of a timeline uses.
int timelineParseOptions();

} // namespace tavlin
