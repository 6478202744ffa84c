#pragma once

#include "api/RecordCoding.h"
#include "media/TimelinePreviewSnapshot.h"
#include "media/TimelinePreviewSnapshotStoreError.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <tuple>

namespace tavlin {

enum class ProjectTimelineSelectionEvidenceStatus {
    provisional,    // "provisional": chosen on this machine, bound to no cloud identity
    canonical,      // "canonical": bound to the project's XML file, context and material revision
    relinkRequired, // "relinkRequired": the selection stands, its local media must be relinked
};

QString rawValue(ProjectTimelineSelectionEvidenceStatus status);
std::optional<ProjectTimelineSelectionEvidenceStatus> selectionEvidenceStatusFromRawValue(QStringView text);

} // namespace tavlin

namespace tavlin::coding {

template<> struct Coder<ProjectTimelineSelectionEvidenceStatus>
{
    static Result<ProjectTimelineSelectionEvidenceStatus> decode(const JSONValue &value);
    static Result<JSONValue> encode(ProjectTimelineSelectionEvidenceStatus value);
};

} // namespace tavlin::coding

namespace tavlin {

// What this machine keeps of the timeline chosen for a project: the service's preview of it, how
// far the choice is bound to the cloud, and a SHA-256 fingerprint over both so that an altered
// or half-written record is refused. The stored document has snake_case keys; the fingerprint
// is taken over the camelCase form of the other seven fields.
struct ProjectTimelineSelectionEvidence
{
    template<class T> using Result = std::expected<T, TimelinePreviewSnapshotStoreError>;

    static constexpr qint64 currentSchemaVersion = 2;
    // Bound of the encoded record; exactly this many bytes still pass.
    static constexpr qsizetype largestEncoding = 134'217'728;

    qint64 schemaVersion = currentSchemaVersion;
    QUuid projectID;
    ProjectTimelineSelectionEvidenceStatus status = ProjectTimelineSelectionEvidenceStatus::provisional;
    std::optional<QUuid> canonicalFileID;
    std::optional<QUuid> canonicalContextID;
    std::optional<qint64> canonicalMaterialRevision;
    TimelinePreviewSnapshotResponse response;
    QString fingerprint;

    // A complete evidence: the response with local paths redacted and passed through the preview
    // snapshot's checks, schema 2 and the fingerprint. invalidData when a rule is broken.
    static Result<ProjectTimelineSelectionEvidence>
    make(QUuid projectID, const TimelinePreviewSnapshotResponse &response,
         ProjectTimelineSelectionEvidenceStatus status, std::optional<QUuid> canonicalFileID = std::nullopt,
         std::optional<QUuid> canonicalContextID = std::nullopt,
         std::optional<qint64> canonicalMaterialRevision = std::nullopt);

    // A canonical evidence names file and context and a revision of at least 0; the other
    // statuses carry no revision.
    static bool statusFieldsHold(ProjectTimelineSelectionEvidenceStatus status,
                                 const std::optional<QUuid> &fileID, const std::optional<QUuid> &contextID,
                                 const std::optional<qint64> &revision);

    // The lower-case SHA-256 of the camelCase encoding of every field but the fingerprint.
    Result<QString> computedFingerprint() const;
    // Schema, fingerprint form and value, status fields and size, in that order.
    Result<void> check() const;

    // The stored document, checked as above; every failure is invalidData.
    static Result<ProjectTimelineSelectionEvidence> fromJSON(QByteArrayView json);
    // The stored document: compact, sorted keys, "/" escaped. Checks nothing.
    Result<QByteArray> toJSON() const;

    bool operator==(const ProjectTimelineSelectionEvidence &) const = default;
    static constexpr auto fields()
    {
        using R = ProjectTimelineSelectionEvidence;
        return std::tuple{
            coding::required("schema_version", &R::schemaVersion),
            coding::required("project_id", &R::projectID),
            coding::required("status", &R::status),
            coding::optional("canonical_file_id", &R::canonicalFileID),
            coding::optional("canonical_context_id", &R::canonicalContextID),
            coding::optional("canonical_material_revision", &R::canonicalMaterialRevision),
            coding::required("response", &R::response),
            coding::required("fingerprint", &R::fingerprint),
        };
    }
};

} // namespace tavlin
