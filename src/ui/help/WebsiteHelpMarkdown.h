#pragma once

#include <QString>

namespace tavlin {

// A help text as rich text for the views: inline Markdown only (strong, emphasis, code, links, backslash
// escapes), every space and line break kept, nothing else interpreted. Links keep their destination as
// written, for the help screen's link handler to classify. Unclosed markers stay literal text.
QString helpMarkdownText(const QString &text);

} // namespace tavlin
