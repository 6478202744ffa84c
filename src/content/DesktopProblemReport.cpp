/*
 * Builds, cleans and encodes problem reports. makeProblemReportManifest turns typed facts into a
 * document; encodeProblemReport passes whatever document it gets through sanitizedProblemReport,
 * serialises it and shortens the description until the size fits. Descriptions are redacted line
 * by line, while the other texts are fixed, matched against known values or reduced to a version
 * token. The redaction patterns are constants built on first use, and no call leaves state behind
 * for the next.
 */
#include "content/DesktopProblemReport.h"

#include "content/TimelineEditorIdentity.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <utility>

namespace tavlin {

namespace {

using namespace Qt::StringLiterals;

// Makes \b, \s and \d follow Unicode properties instead of ASCII alone, so a no-break space before
// a path counts as white space.
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

// Sought as substrings of the lower-cased line, so entries must be lower case. "token" also
// catches "Tokens", and "ssh" any longer word that contains it.
constexpr std::array<QLatin1StringView, 26> markerWords{
    "authorization"_L1, "bearer"_L1,           "bookmark"_L1,        "cookie"_L1,  "credential"_L1,
    "keychain"_L1,      "password"_L1,         "security-scoped"_L1, "token"_L1,   "transcript"_L1,
    "environment"_L1,   "secret"_L1,           "api_key"_L1,         "api-key"_L1, "apikey"_L1,
    "session"_L1,       "private key"_L1,      "private_key"_L1,     "ssh"_L1,     "id_rsa"_L1,
    "passphrase"_L1,    "signing identity"_L1, "developer id"_L1,    "team id"_L1, "proxy"_L1,
    "footage"_L1};

// Percent-encoded "/", "\" and "~", which the path rules would miss because they look for the
// plain characters. Lower case for the same reason as the marker words.
constexpr std::array<QLatin1StringView, 3> encodedSeparators{"%2f"_L1, "%5c"_L1, "%7e"_L1};

const QLatin1StringView redactedLine("[redacted]");
const QLatin1StringView unknownText("unknown");
const QLatin1StringView installedPrefix("installed:");
const QLatin1StringView applicationNotInstalledText("application-not-installed");
const QLatin1StringView connectorNotInstalledText("connector-not-installed");

struct ReplacementRule
{
    QRegularExpression pattern;
    QLatin1StringView replacement;
};

const std::array<ReplacementRule, 10> &replacementRules()
{
    static const std::array<ReplacementRule, 10> rules{{
        {QRegularExpression(uR"((?i)\b[a-z][a-z0-9+.-]*://)"_s, unicode), "[url-redacted]"_L1},
        {QRegularExpression(uR"(\\\\)"_s, unicode), "[local-path-redacted]"_L1},
        {QRegularExpression(uR"((?i)\b[A-Z]:[/\\])"_s, unicode), "[local-path-redacted]"_L1},
        {QRegularExpression(uR"((?<![A-Za-z0-9])~[/\\])"_s, unicode), "[local-path-redacted]"_L1},
        {QRegularExpression(uR"((?:^|\s)/[^\r\n]*)"_s, unicode), "[local-path-redacted]"_L1},
        {QRegularExpression(uR"((?i)(?:^|\s)[^\s/\\]+[/\\][^\r\n]+)"_s, unicode), "[local-path-redacted]"_L1},
        // A path that starts with separators ("\Users\anna", "\/home/anna") escapes the two rules above.
        {QRegularExpression(uR"((?:^|\s)[/\\]+[^\s/\\]+[/\\])"_s, unicode), "[local-path-redacted]"_L1},
        {QRegularExpression(uR"((?i)\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}\b)"_s, unicode),
         "[identity-redacted]"_L1},
        {QRegularExpression(
             uR"((?i)\b(?:localhost|(?:[A-Z0-9-]+\.)+(?:local|lan|internal|com|net|org|pro|io|dev|invalid)|(?:\d{1,3}\.){3}\d{1,3}):\d{1,5}\b)"_s,
             unicode),
         "[identity-redacted]"_L1},
        {QRegularExpression(
             uR"((?i)\b[^\s/\\]+\.(?:mov|mp4|m4v|mkv|avi|mxf|aac|m4a|mp3|wav|aiff|aif|flac|fcpxml|xml|prproj|drp)\b)"_s,
             unicode),
         "[media-name-redacted]"_L1},
    }};
    return rules;
}

const QRegularExpression &environmentAssignment()
{
    // Case-sensitive, with names of at least three characters: "PATH=" and "HOME =" match, "path="
    // and "AB=" do not.
    static const QRegularExpression pattern(uR"(\b[A-Z][A-Z0-9_]{2,}\s*=)"_s, unicode);
    return pattern;
}

const QRegularExpression &versionTokenPattern()
{
    // One leading letter or digit plus up to 79 more characters gives the limit of 80. \A and \z
    // tie the match to the whole text; "$" would also accept a line feed at the end.
    static const QRegularExpression pattern(uR"(\A[A-Za-z0-9][A-Za-z0-9.+-]{0,79}\z)"_s, unicode);
    return pattern;
}

bool needsFullRedaction(const QString &line)
{
    const QString lower = line.toLower();
    for (const QLatin1StringView word : markerWords) {
        if (lower.contains(word))
            return true;
    }
    for (const QLatin1StringView separator : encodedSeparators) {
        if (lower.contains(separator))
            return true;
    }
    // The assignment pattern needs the original line, since lowering removes the capitals it looks
    // for. The control character check also catches a CR LF pair that diagnosticLines left inside
    // a line, so "a\r\nb" is redacted as one.
    return environmentAssignment().match(line).hasMatch() || containsDisallowedControlCharacter(line);
}

QString redactedLineText(const QString &line)
{
    // Checked before the rules, so a line with both a marker word and a URL shows the plain
    // marker.
    if (needsFullRedaction(line))
        return redactedLine;
    for (const ReplacementRule &rule : replacementRules()) {
        if (rule.pattern.match(line).hasMatch())
            return rule.replacement;
    }
    return line;
}

// The lines of the text. A line feed right after a carriage return belongs to one user-perceived
// character with it and does not end the line.
QList<QString> diagnosticLines(const QString &text)
{
    QList<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // Text after the last line feed is added even when empty: "a\n" gives "a" and "", and empty
    // text gives one empty line. Joining with line feeds therefore restores the original breaks.
    lines.append(text.sliced(start));
    return lines;
}

// The first `limit` grapheme clusters.
QString firstCharacters(const QString &text, qsizetype limit)
{
    if (limit < 1)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        // Each boundary after the start ends one cluster, so the cut never separates a letter from
        // its combining marks. Text with fewer clusters than the limit is returned whole.
        if (++count == limit)
            return text.first(finder.position());
    }
    return text;
}

// The longest prefix of whole scalars whose UTF-8 form has at most `budget` bytes.
QString utf8Prefix(const QString &text, qsizetype budget)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        qsizetype units = 1;
        qsizetype width = 0;
        const char16_t unit = text[end].unicode();
        // A valid pair is one scalar of four UTF-8 bytes. Advancing over both units together keeps
        // the cut from splitting it.
        if (QChar::isHighSurrogate(unit) && end + 1 < text.size() &&
            QChar::isLowSurrogate(text[end + 1].unicode())) {
            units = 2;
            width = 4;
        } else if (QChar::isSurrogate(unit)) {
            width = QString(QChar(unit)).toUtf8().size(); // what the writer puts for a lone half
        } else {
            width = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
        // With a budget of 2, "aé" stops here: "a" takes one byte, "é" would bring the total to
        // three, and "a" is returned.
        if (bytes + width > budget)
            break;
        bytes += width;
        end += units;
    }
    return text.first(end);
}

// Gives empty data if either step fails. encodeProblemReport measures this result, so the extra
// byte of each escaped slash counts towards the size limit.
QByteArray encodedReport(const DesktopProblemReportManifest &report)
{
    const coding::Result<JSONValue> value = coding::encode(report);
    if (!value)
        return {};
    const coding::Result<QByteArray> json = coding::serialize(*value);
    if (!json)
        return {};
    // Compact JSON holds "/" only inside strings, and no UTF-8 sequence holds its byte.
    QByteArray text = *json;
    return text.replace('/', QByteArrayView("\\/"));
}

template<class Enum, size_t N> bool isRawValue(const std::array<Enum, N> &cases, const QString &text)
{
    for (const Enum value : cases) {
        if (text == rawValue(value))
            return true;
    }
    return false;
}

QList<QString> knownRawValues(const QList<QString> &texts, qsizetype limit)
{
    QList<QString> kept;
    // The limit applies before the filter: an unknown text among the first 20 log entries uses up
    // a place, and the 21st does not move up. The minimum keeps first() within the list.
    for (const QString &text : texts.first(std::min(limit, texts.size()))) {
        if (isRawValue(allDesktopProblemDiagnosticEvents, text))
            kept.append(text);
    }
    return kept;
}

QList<QString> diagnosticRawValues(const QList<DesktopProblemDiagnosticEvent> &events, qsizetype limit)
{
    QList<QString> values;
    for (const DesktopProblemDiagnosticEvent event : events.first(std::min(limit, events.size())))
        values.append(rawValue(event));
    return values;
}

std::optional<QString> sanitizedDescription(const QString &description)
{
    // The limit is applied before trimming, so leading blanks count towards it. Text that is blank
    // after redaction becomes no description at all.
    QString redacted = redactDiagnosticText(description, problemReportDescriptionLimit).trimmed();
    if (redacted.isEmpty())
        return std::nullopt;
    return redacted;
}

} // namespace

// The names also serve as keys: sanitizedProblemReport recognises a connector by them, so changing
// one drops connectors from documents that hold the earlier name.
QLatin1StringView problemReportEditorName(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return "Final Cut Pro"_L1;
    case TimelineDeliveryTarget::premiere:
        return "Adobe Premiere Pro"_L1;
    case TimelineDeliveryTarget::resolve:
        break;
    }
    return "DaVinci Resolve"_L1;
}

bool containsDisallowedControlCharacter(QStringView text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\t')
            return true;
    }
    return false;
}

QString redactDiagnosticText(const QString &text, qsizetype limit)
{
    QList<QString> lines = diagnosticLines(text);
    for (QString &line : lines)
        line = redactedLineText(line);
    // The cut must follow redaction. Cutting first could remove the part a rule needs, such as the
    // end of a mail address, and leave the rest readable. A marker at the limit may itself be cut
    // short.
    return firstCharacters(lines.join(u'\n'), limit);
}

QString diagnosticVersionToken(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The size check spares long text the pattern match. "1.2.0 (45)" becomes "unknown" because
    // spaces and parentheses are not allowed.
    if (trimmed.isEmpty() || trimmed.size() > 80 || !versionTokenPattern().match(trimmed).hasMatch())
        return unknownText;
    return trimmed;
}

QString sanitizedConnectorStatusText(const QString &text)
{
    if (text == applicationNotInstalledText || text == connectorNotInstalledText || text == unknownText)
        return text;
    // Only the part after the prefix is judged: "installed: 2.1" becomes "installed:2.1", and
    // "installed:2.1 beta" becomes "installed:unknown", so the fact of installation survives an
    // unusable version.
    if (text.startsWith(installedPrefix))
        return installedPrefix + diagnosticVersionToken(text.sliced(installedPrefix.size()));
    return unknownText;
}

// Yields just the forms that sanitizedConnectorStatusText keeps, so the second pass during
// encoding leaves them unchanged.
QString problemReportConnectorStatusText(const DesktopEditorConnectorStatus &status)
{
    switch (status.kind) {
    case DesktopEditorConnectorStatus::Kind::installed:
        return installedPrefix + diagnosticVersionToken(status.version);
    case DesktopEditorConnectorStatus::Kind::applicationNotInstalled:
        return applicationNotInstalledText;
    case DesktopEditorConnectorStatus::Kind::connectorNotInstalled:
        return connectorNotInstalledText;
    case DesktopEditorConnectorStatus::Kind::unknown:
        break;
    }
    return unknownText;
}

DesktopProblemReportManifest
makeProblemReportManifest(const QString &appVersion, const QString &description,
                          const QList<DesktopEditorConnector> &connectors,
                          const QList<DesktopProblemDiagnosticEvent> &recentLogs,
                          const QList<DesktopProblemDiagnosticEvent> &recentErrors,
                          std::optional<DesktopProblemTimelineState> timelineState,
                          std::optional<DesktopProblemAudioState> audioState, bool includesTimeline)
{
    DesktopProblemReportManifest report;
    report.app = problemReportApplicationName;
    report.version = diagnosticVersionToken(appVersion);
    report.description = sanitizedDescription(description);
    // Every connector is taken here; the limit on their number is applied in
    // sanitizedProblemReport.
    for (const DesktopEditorConnector &connector : connectors)
        report.connectors.append(
            {problemReportEditorName(connector.target), problemReportConnectorStatusText(connector.status)});
    report.recentLogs = diagnosticRawValues(recentLogs, problemReportLogLimit);
    report.recentErrors = diagnosticRawValues(recentErrors, problemReportErrorLimit);
    // Needs both the caller's consent flag and a known state; either one missing leaves the
    // summary unset.
    if (includesTimeline && timelineState)
        report.timelineSummary = QString(rawValue(*timelineState));
    if (audioState)
        report.audioLoopSummary = QString(rawValue(*audioState));
    return report;
}

DesktopProblemReportManifest sanitizedProblemReport(const DesktopProblemReportManifest &document)
{
    // Starts from an empty document and copies in only what passes, so a field without a rule here
    // stays at its default. The redaction markers match no rule themselves and survive a repeated
    // pass.
    DesktopProblemReportManifest report;
    report.app = problemReportApplicationName;
    report.version = diagnosticVersionToken(document.version);
    if (document.description)
        report.description = sanitizedDescription(*document.description);
    // The limit comes before the name check, so an unknown editor uses one of the three places.
    // Repeated editors are kept, not merged.
    for (const auto &connector :
         document.connectors.first(std::min(problemReportConnectorLimit, document.connectors.size()))) {
        for (const TimelineDeliveryTarget target : allTimelineDeliveryTargets) {
            if (connector.editor == problemReportEditorName(target)) {
                report.connectors.append({connector.editor, sanitizedConnectorStatusText(connector.status)});
                break;
            }
        }
    }
    report.recentLogs = knownRawValues(document.recentLogs, problemReportLogLimit);
    report.recentErrors = knownRawValues(document.recentErrors, problemReportErrorLimit);
    if (document.timelineSummary && isRawValue(allDesktopProblemTimelineStates, *document.timelineSummary))
        report.timelineSummary = document.timelineSummary;
    if (document.audioLoopSummary && isRawValue(allDesktopProblemAudioStates, *document.audioLoopSummary))
        report.audioLoopSummary = document.audioLoopSummary;
    return report;
}

QByteArray encodeProblemReport(const DesktopProblemReportManifest &document)
{
    DesktopProblemReportManifest report = sanitizedProblemReport(document);
    QByteArray data = encodedReport(report);
    // Counted in UTF-8 bytes, as utf8Prefix expects; zero without a description, which leads an
    // oversized report straight to the minimal form.
    qsizetype budget = report.description ? report.description->toUtf8().size() : 0;
    // A failed writer gives empty data, which skips the loop and is returned as it is.
    while (data.size() > largestProblemReportBytes) {
        // The description is gone and the report is still too large, so the connectors, logs and
        // summaries go too.
        if (budget <= 0) {
            DesktopProblemReportManifest minimal;
            minimal.app = problemReportApplicationName;
            minimal.version = report.version;
            return encodedReport(minimal);
        }
        // Halving the budget, not the length actually kept, guarantees an end: 9, 4, 2, 1, 0. A
        // prefix may come out shorter than its budget when the next scalar does not fit.
        const qsizetype halved = budget / 2;
        report.description =
            budget >= 2 ? utf8Prefix(report.description.value_or(QString()), halved) : QString();
        // Leaves an emptied description unset, as sanitizedDescription does.
        if (report.description->isEmpty())
            report.description.reset();
        data = encodedReport(report);
        budget = halved;
    }
    return data;
}

} // namespace tavlin
