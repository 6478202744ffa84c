#pragma once

#include "api/operations/CanonicalTextEquality.h"

#include <QString>

namespace tavlin {

// The status word of the service's latest processing job for a file.
struct JobRunStatus
{
    enum class Kind { unknown, pending, running, completed, degraded, failed };

    Kind kind = Kind::unknown;
    QString text; // unknown only: the word as received after the server-text guard, or "unknown"

    friend bool operator==(const JobRunStatus &a, const JobRunStatus &b)
    {
        return a.kind == b.kind && (a.kind != Kind::unknown || canonicallyEqual(a.text, b.text));
    }
};

// The one reading of a job's status word, for every caller. Exact and case-sensitive after the
// server-text guard; the service writes a finished job both as "complete" and as "completed".
// A word the guard refuses becomes unknown with the text "unknown".
JobRunStatus jobRunStatus(const QString &serverStatus);

// Whether a job's status carries a word: its wire word (the text of an unknown status), trimmed
// of white space and line breaks, is not empty. Flows go on with a job only when it does.
bool jobStatusWord(const JobRunStatus &status);

} // namespace tavlin
