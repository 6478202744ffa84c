#pragma once

#include <QString>

namespace tavlin {

// Whether the timeline text, with its comments removed, begins (after optional white space and
// an optional XML declaration) with a document type declaration that names only `rootName`,
// directly followed by that root's start tag. Only "fcpxml" and "xmeml" roots pass.
bool hasBareDoctype(const QString &text, const QString &rootName);

} // namespace tavlin
