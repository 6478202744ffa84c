/*
 * Reads a job's status word and tells whether a status carries one. Comparisons see only the
 * guarded text; known words leave text empty, unmatched ones keep it.
 */
#include "api/operations/JobRunStatus.h"

#include "api/ServerText.h"

namespace tavlin {

JobRunStatus jobRunStatus(const QString &serverStatus)
{
    using Kind = JobRunStatus::Kind;
    const std::optional<QString> safe = safeServerText(serverStatus);
    if (!safe)
        return {Kind::unknown, QStringLiteral("unknown")};
    if (*safe == u"pending")
        return {Kind::pending, {}};
    if (*safe == u"running")
        return {Kind::running, {}};
    if (*safe == u"complete" || *safe == u"completed")
        return {Kind::completed, {}};
    if (*safe == u"degraded")
        return {Kind::degraded, {}};
    if (*safe == u"failed")
        return {Kind::failed, {}};
    return {Kind::unknown, *safe};
}

// A word the guard refused still gives true, through its text "unknown"; a default-built status
// has no text and gives false.
bool jobStatusWord(const JobRunStatus &status)
{
    // Every known case has its word on the wire.
    return status.kind != JobRunStatus::Kind::unknown || !status.text.trimmed().isEmpty();
}

} // namespace tavlin
