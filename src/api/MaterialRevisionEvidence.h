#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavlin {

struct APICallError;

// What a reply of a revision-guarded write says about the project's current material revision.
struct MaterialRevisionEvidence
{
    enum class Kind { value, missing, invalid };

    Kind kind = Kind::missing;
    qint64 revision = 0; // value only, never negative

    static MaterialRevisionEvidence value(qint64 revision) { return {Kind::value, revision}; }
    static MaterialRevisionEvidence missing() { return {Kind::missing, 0}; }
    static MaterialRevisionEvidence invalid() { return {Kind::invalid, 0}; }

    friend bool operator==(const MaterialRevisionEvidence &a, const MaterialRevisionEvidence &b)
    {
        return a.kind == b.kind && (a.kind != Kind::value || a.revision == b.revision);
    }
};

// A guarded write that the service refused because the materials had moved on.
struct MaterialRevisionConflict
{
    qint64 expectedRevision = 0; // the revision the write was sent with
    qint64 currentRevision = 0;  // never negative
    bool reloadRequired = true;
    QString traceID; // never empty

    bool operator==(const MaterialRevisionConflict &) const = default;
};

// The request header every guarded write sends, and the reply header it reads (the execute step
// keeps reply headers under lower-case names).
inline constexpr QStringView expectedMaterialRevisionHeader = u"X-Expected-Material-Revision";
inline constexpr QStringView materialRevisionReplyKey = u"x-material-revision";

// The header value of an expected revision: its decimal digits.
QString expectedMaterialRevisionHeaderValue(qint64 revision);

// Merges the "X-Material-Revision" reply header with the revision a reply body carries (none where
// the reply has no such field). The header is an optional sign and decimal digits that fit a
// signed 64-bit integer and are not negative; anything else present makes the evidence invalid, as
// does a negative body revision or one that disagrees with the header.
MaterialRevisionEvidence parseMaterialRevisionEvidence(const std::optional<QString> &header,
                                                       std::optional<qint64> bodyRevision);

// The same, reading the header from a reply's header map.
MaterialRevisionEvidence materialRevisionEvidence(const QMap<QString, QString> &responseHeaders,
                                                  std::optional<qint64> bodyRevision);

// The failure a guarded write reports for a failure of its execute step: a MaterialRevisionConflict
// when the error carries the service's conflict body and that body names this write (its code,
// the revision the write was sent with, a current revision of 0 or more, a reload demand and a
// trace id); invalidResponse for any other conflict body; every other error unchanged.
APICallError materialRevisionConflict(APICallError error, qint64 expectedRevision);

} // namespace tavlin
