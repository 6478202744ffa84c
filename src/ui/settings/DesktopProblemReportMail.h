#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavlin {

// "mailto:<address>?subject=…&body=…" with the subject "Tavlin Desktop diagnostics " and the
// version line. Both values are percent-encoded except for unreserved characters, so "&", "=",
// "+" and "#" inside them stay text. None when the address does not form a valid link.
std::optional<QUrl> problemReportMailURL(const QString &address, const QString &versionLine,
                                         const QString &reportText);

// Opens a new message to support whose body is the encoded report. False, without opening
// anything, for a report over the size limit or not valid UTF-8, and when the opener refuses
// the link. An empty opener is the desktop's URL handler.
bool sendReportByMail(const QByteArray &report, const QString &versionLine,
                      const std::function<bool(const QUrl &)> &openURL = {});

} // namespace tavlin
