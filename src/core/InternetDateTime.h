#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace tavlin {

// An internet date-time (the RFC 3339 profile of ISO 8601): a full date with hyphens, a capital "T",
// hours, minutes and seconds with colons, an optional fraction of a second, and "Z" or a numeric offset
// such as "+02:00". Anything else, an impossible date or an hour past 23, is none.
std::optional<QDateTime> parseInternetDateTime(QStringView text);

} // namespace tavlin
