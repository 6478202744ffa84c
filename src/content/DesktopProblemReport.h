#pragma once

#include "content/DesktopEditorConnector.h"
#include "content/DesktopProblemDiagnostics.h"
#include "content/DesktopProblemReportManifest.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Assembly, sanitising and encoding of problem reports. Every field is limited to known values;
// free text passes a line-by-line redaction. All functions are pure.
namespace tavlin {

inline constexpr QLatin1StringView problemReportApplicationName("Tavlin Desktop");
// The largest encoded report that either delivery channel accepts.
inline constexpr qsizetype largestProblemReportBytes = 32'768;
inline constexpr qsizetype problemReportDescriptionLimit = 2000;
inline constexpr qsizetype problemReportConnectorLimit = 3;
inline constexpr qsizetype problemReportLogLimit = 20;
inline constexpr qsizetype problemReportErrorLimit = 10;

// "Final Cut Pro", "Adobe Premiere Pro", "DaVinci Resolve".
QLatin1StringView problemReportEditorName(TimelineDeliveryTarget target);

// Whether the text holds a control character other than the horizontal tab (carriage return,
// line feed and U+007F included).
bool containsDisallowedControlCharacter(QStringView text);

// Each line (split at line feeds; a CR LF pair does not end a line) either kept or replaced as a
// whole by a marker; the result cut to `limit` user-perceived characters.
QString redactDiagnosticText(const QString &text, qsizetype limit);

// The trimmed text when it is a version token of at most 80 characters, else "unknown".
QString diagnosticVersionToken(const QString &text);

// One of the three plain states, "installed:" with a version token or "unknown", else "unknown".
QString sanitizedConnectorStatusText(const QString &text);

// "application-not-installed", "connector-not-installed", "unknown" or "installed:<token>".
QString problemReportConnectorStatusText(const DesktopEditorConnectorStatus &status);

DesktopProblemReportManifest
makeProblemReportManifest(const QString &appVersion, const QString &description,
                          const QList<DesktopEditorConnector> &connectors,
                          const QList<DesktopProblemDiagnosticEvent> &recentLogs,
                          const QList<DesktopProblemDiagnosticEvent> &recentErrors,
                          std::optional<DesktopProblemTimelineState> timelineState,
                          std::optional<DesktopProblemAudioState> audioState, bool includesTimeline);

// Every rule re-applied to a document of any origin.
DesktopProblemReportManifest sanitizedProblemReport(const DesktopProblemReportManifest &document);

// The sanitised report as compact JSON with sorted keys and "/" written as "\/", at most
// largestProblemReportBytes: an oversized description is halved (on whole scalars) until it
// fits, and the bare version is all that remains when nothing else does. Empty only should the
// writer fail.
QByteArray encodeProblemReport(const DesktopProblemReportManifest &document);

} // namespace tavlin
