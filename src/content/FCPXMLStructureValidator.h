#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class QXmlStreamAttributes;

namespace tavlin {

enum class XMEMLMediaKind { video, audio };

// One "link" element of a clip item.
struct XMEMLLinkRecord
{
    std::optional<QString> reference; // the "linkclipref" attribute
    std::optional<XMEMLMediaKind> parentKind;
    QMap<QString, QStringList> fieldValues;

    bool operator==(const XMEMLLinkRecord &) const = default;
};

// One "sourcetrack" element of a clip item.
struct XMEMLSourceTrackRecord
{
    QMap<QString, QStringList> fieldValues;

    bool operator==(const XMEMLSourceTrackRecord &) const = default;
};

// One "clipitem" element.
struct XMEMLClipRecord
{
    std::optional<QString> id;
    std::optional<XMEMLMediaKind> kind; // from the nearest enclosing "video" or "audio" element
    QStringList masterClipIDs;
    QList<XMEMLSourceTrackRecord> sourceTracks;
    QList<XMEMLLinkRecord> links;

    bool operator==(const XMEMLClipRecord &) const = default;
};

// Collects, from one document's element events, the few facts that delivery checks: the root,
// its version, the project and sequence counts, and the XMEML clip items with their links and
// source tracks. One instance checks one document and is then discarded.
class FCPXMLStructureValidator
{
public:
    // What the gathered character data belongs to.
    struct TextContext
    {
        enum class Kind { linkField, sourceTrackField, masterClipID };
        Kind kind = Kind::masterClipID;
        QString name; // the field element's name; unused for masterClipID

        QString closingName() const;
        bool operator==(const TextContext &) const = default;
    };

    std::optional<QString> rootName;
    std::optional<QString> rootVersion;
    int projectCount = 0;
    int projectSequenceCount = 0;
    int topLevelSequenceCount = 0;
    int depth = 0;
    QStringList elementStack;
    QList<XMEMLClipRecord> clips;
    std::optional<XMEMLClipRecord> currentClip;
    std::optional<XMEMLLinkRecord> currentLink;
    std::optional<XMEMLSourceTrackRecord> currentSourceTrack;
    std::optional<TextContext> currentTextContext;
    QString currentText;
    bool invalidStructure = false; // never cleared within a document

    // Reads the document as a stream (names as written, prefixes included; no entity or DTD
    // loading; CDATA not gathered) and feeds the events below. False when the parse fails.
    bool parse(const QByteArray &document);

    void didStartElement(const QString &name, const QXmlStreamAttributes &attributes);
    void foundCharacters(QStringView text);
    void didEndElement(const QString &name);

    // Read after a successful parse; meaningful for premiere and resolve.
    bool acceptsXMEML(TimelineDeliveryTarget target) const;

private:
    void beginTextContext(TextContext context);
};

// Whether `document` (with `text`, the same bytes decoded as UTF-8) has the structure delivery to
// `target` requires: FCPXML "1.11" with one project holding one sequence for finalCut, XMEML "4"
// with one top-level sequence and consistent clip items for the others.
bool isDeliverableTimeline(const QByteArray &document, const QString &text, TimelineDeliveryTarget target);

// Whether text opens, comments aside, with optional white space and XML declaration, a DOCTYPE
// naming `root` and nothing else, and then the root's start tag. Letter case is ignored. Only
// "fcpxml" and "xmeml" are roots.
bool hasPlainTimelinePrologue(const QString &text, QStringView root);

// A decimal integer above 0 written the one canonical way: "1" and "12", not "0", "01" or "+1".
bool isCanonicalPositiveInteger(QStringView text);

} // namespace tavlin
