#pragma once

#include "extension/FinalCutExchangeError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace tavlin::fcp {

// Follows one document's element starts and ends and counts what the exchange accepts: one
// project with one sequence directly inside it, under an "fcpxml" root. Names are compared as the
// parser reports them, prefix included. One instance checks one document.
class FinalCutXMLValidator
{
public:
    static constexpr std::int64_t documentLimit = 67'108'864;
    static constexpr std::int64_t elementLimit = 500'000;
    // Open elements when a new one starts, so the deepest element lies at depth 128.
    static constexpr qsizetype openElementLimit = 127;

    QList<QString> stack; // open elements, outermost first
    QString root;         // the first element
    std::int64_t projects = 0;
    std::int64_t sequences = 0; // "sequence" elements whose parent is a "project"
    std::int64_t nodes = 0;

    // False when the document went over a bound and the parse must stop.
    bool didStartElement(const QString &name);
    void didEndElement();

    // Whether the finished parse saw exactly what the exchange accepts.
    bool acceptsDocument() const;
};

// Succeeds when the bytes are 1 to 64 MiB of UTF-8 without NUL bytes, without any entity declaration or
// document type besides the bare "<!DOCTYPE fcpxml>", and parse (nothing fetched or expanded) into an
// "fcpxml" document with exactly one project holding exactly one sequence, within the element and
// depth bounds; invalidXML otherwise.
FinalCutResult<void> validateFinalCutXML(const QByteArray &bytes);

} // namespace tavlin::fcp
