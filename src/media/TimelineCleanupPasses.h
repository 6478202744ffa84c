#pragma once

#include "media/TimelineSanitizerError.h"

#include <QByteArrayView>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <expected>

struct _xmlNode;

namespace tavlin {

class TimelineXMLDocument;

// Removes every element whose local name is "bookmark" in any letter case, with its contents.
void removeBookmarkElements(TimelineXMLDocument &document);

// Removes every comment, the "location" attributes of "library" elements, and every "note" that
// names a file (subtreeContainsLocalLocator).
std::expected<void, TimelineSanitizerError> stripLocationData(TimelineXMLDocument &document);

// Proves that no attribute, namespace, processing instruction, comment or text holds a local
// locator. A value that is exactly a key of the map is first replaced by its asset identity.
// A refusal may leave the document half changed.
std::expected<void, TimelineSanitizerError>
verifyNoResidualLocators(TimelineXMLDocument &document, const QHash<QString, QString> &replacing);

// Whether any node of the subtree, an element's whole text included, holds a local locator, a
// share address or a relative "file:" form.
std::expected<bool, TimelineSanitizerError> subtreeContainsLocalLocator(_xmlNode *node);

// Whether the lower-cased local name of a UTF-8 qualified name is the wanted (lower-case ASCII) name.
bool hasLocalNameIgnoringCase(QByteArrayView qualifiedName, QLatin1StringView wanted);

// The part of a qualified name after its last ":".
QStringView localName(QStringView qualifiedName);

} // namespace tavlin
