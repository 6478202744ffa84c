#pragma once

#include <QString>

#include <optional>

namespace tavlin {

// A short text sent by the service, made safe to show or log: trimmed, one line, at most 120
// characters, free of control and format characters, URL and markup punctuation and credential
// markers. Nothing when the text is absent or fails any check.
std::optional<QString> safeServerText(const std::optional<QString> &text);

} // namespace tavlin
