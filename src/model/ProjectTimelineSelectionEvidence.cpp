/*
 * Builds, checks and serialises the record of a project's chosen timeline. One payload builder
 * feeds both the computing and the checking of the fingerprint, so the two hash the same form. A
 * new record passes through redaction, the preview snapshot's checks, fingerprinting and then the
 * same check that a record read from JSON gets. Writing skips that check. The stored document
 * takes its keys from the coder's field list, while the payload here spells its own keys, so a new
 * field has to be added in both places.
 */
#include "model/ProjectTimelineSelectionEvidence.h"

#include "api/TextPredicates.h"
#include "core/SHA256Digest.h"
#include "media/TimelinePreviewLocalPathRedaction.h"

namespace tavlin {

namespace {

using Status = ProjectTimelineSelectionEvidenceStatus;
using Evidence = ProjectTimelineSelectionEvidence;

// The detail of a coding error is dropped on purpose of the result type: callers get this one
// value for encoding, decoding and rule failures alike.
constexpr auto invalid = TimelinePreviewSnapshotStoreError::invalidData;

// Written the way the documents' first writer wrote them: every "/" inside a string as "\/".
// Outside strings compact JSON holds no "/", and no UTF-8 sequence holds its byte.
QByteArray withEscapedSlashes(QByteArray json)
{
    // The text "a/b" grows from 3 to 4 bytes, a\/b. A JSON reader takes both forms as the same
    // text, but the fingerprint is taken over bytes, so without this step stored records that
    // contain a slash would no longer match.
    return json.replace('/', QByteArrayView("\\/"));
}

// Used for the fingerprint payload and for the stored document, so both share one byte form. The
// escaping has to come after serialising; done on the values, the added backslash would itself be
// escaped.
coding::Result<QByteArray> encoded(const JSONValue &value)
{
    coding::Result<QByteArray> json = coding::serialize(value);
    if (!json)
        return json;
    return withEscapedSlashes(std::move(*json));
}

// The fingerprint's payload: the first seven fields under their camelCase keys.
Evidence::Result<JSONValue::Object> fingerprintPayload(const Evidence &evidence)
{
    // The response goes in through its own coder, so only the outer keys are spelled here. It is
    // encoded first because it is the one field whose failure ends the function.
    coding::Result<JSONValue> response = coding::encode(evidence.response);
    if (!response)
        return std::unexpected(invalid);
    JSONValue::Object object;
    object.emplace(QStringLiteral("schemaVersion"), JSONValue(evidence.schemaVersion));
    object.emplace(QStringLiteral("projectID"), JSONValue(coding::uuidText(evidence.projectID)));
    object.emplace(QStringLiteral("status"), JSONValue(rawValue(evidence.status)));
    // An absent identity is left out of the payload, not written as null. That choice is part of
    // the hashed bytes, so changing it would alter the fingerprint of records without one.
    if (evidence.canonicalFileID)
        object.emplace(QStringLiteral("canonicalFileID"),
                       JSONValue(coding::uuidText(*evidence.canonicalFileID)));
    if (evidence.canonicalContextID)
        object.emplace(QStringLiteral("canonicalContextID"),
                       JSONValue(coding::uuidText(*evidence.canonicalContextID)));
    if (evidence.canonicalMaterialRevision)
        object.emplace(QStringLiteral("canonicalMaterialRevision"),
                       JSONValue(*evidence.canonicalMaterialRevision));
    object.emplace(QStringLiteral("response"), std::move(*response));
    return object;
}

QString sha256Text(QByteArrayView bytes)
{
    SHA256Digest digest;
    updateDigest(digest, bytes);
    return sha256HexString(digest.finish());
}

} // namespace

QString rawValue(ProjectTimelineSelectionEvidenceStatus status)
{
    switch (status) {
    case Status::provisional:
        return QStringLiteral("provisional");
    case Status::canonical:
        return QStringLiteral("canonical");
    case Status::relinkRequired:
        return QStringLiteral("relinkRequired");
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast. The
    // switch has no default, which lets a compiler warn when a new status is not handled.
    return {};
}

// Compares against rawValue, so each spelling exists once. The match is exact: "canonical" is
// found, "Canonical" is not. A new status must also join the list in the loop, or it could be
// written but not read back.
std::optional<ProjectTimelineSelectionEvidenceStatus> selectionEvidenceStatusFromRawValue(QStringView text)
{
    for (Status status : {Status::provisional, Status::canonical, Status::relinkRequired}) {
        if (text == rawValue(status))
            return status;
    }
    return std::nullopt;
}

bool ProjectTimelineSelectionEvidence::statusFieldsHold(ProjectTimelineSelectionEvidenceStatus status,
                                                        const std::optional<QUuid> &fileID,
                                                        const std::optional<QUuid> &contextID,
                                                        const std::optional<qint64> &revision)
{
    // The presence of the revision is tested before its value is read. Revision 0 passes, -1 and a
    // missing one do not.
    if (status == Status::canonical)
        return fileID && contextID && revision && *revision >= 0;
    // This tests presence, not value: a revision of 0 is refused here too. File and context IDs
    // are not looked at, so these statuses may carry them.
    return !revision;
}

auto ProjectTimelineSelectionEvidence::make(QUuid projectID, const TimelinePreviewSnapshotResponse &response,
                                            ProjectTimelineSelectionEvidenceStatus status,
                                            std::optional<QUuid> canonicalFileID,
                                            std::optional<QUuid> canonicalContextID,
                                            std::optional<qint64> canonicalMaterialRevision)
    -> Result<ProjectTimelineSelectionEvidence>
{
    // Comes first because it is cheap, and spares a bad combination the redaction and encoding of
    // the response.
    if (!statusFieldsHold(status, canonicalFileID, canonicalContextID, canonicalMaterialRevision))
        return std::unexpected(invalid);

    // The preview snapshot's own checks decide whether the response may be kept; its identity
    // does not matter here, so placeholders stand in for it.
    TimelinePreviewSnapshot snapshot;
    // Redaction happens before anything is hashed, so both the snapshot's fingerprint and the
    // evidence's cover the redacted response.
    snapshot.payload = {1, QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                        redactLocalPaths(response)};
    coding::Result<QString> snapshotFingerprint = snapshot.payload.fingerprint();
    if (!snapshotFingerprint)
        return std::unexpected(invalid);
    // Set before validate(), which is to see a complete snapshot.
    snapshot.fingerprint = std::move(*snapshotFingerprint);
    // The snapshot's own error is passed on as it is, not replaced by invalidData.
    if (std::expected<void, TimelinePreviewSnapshotStoreError> valid = snapshot.validate(); !valid)
        return std::unexpected(valid.error());

    ProjectTimelineSelectionEvidence evidence;
    evidence.projectID = projectID;
    evidence.status = status;
    evidence.canonicalFileID = canonicalFileID;
    evidence.canonicalContextID = canonicalContextID;
    evidence.canonicalMaterialRevision = canonicalMaterialRevision;
    // Takes the redacted response back out of the snapshot. Using the parameter here instead would
    // put local paths into the fingerprint and the stored document. The snapshot is not used after
    // this move.
    evidence.response = std::move(snapshot.payload.response);
    // The fields the fingerprint covers must be final by now; a change after this line would make
    // the check below fail.
    Result<QString> fingerprint = evidence.computedFingerprint();
    if (!fingerprint)
        return std::unexpected(fingerprint.error());
    evidence.fingerprint = std::move(*fingerprint);
    // Encodes the payload a second time. For a new record this is the step that applies the size
    // bound.
    if (Result<void> checked = evidence.check(); !checked)
        return std::unexpected(checked.error());
    return evidence;
}

// Does not read the fingerprint member, so it can be called while that is still unset.
auto ProjectTimelineSelectionEvidence::computedFingerprint() const -> Result<QString>
{
    Result<JSONValue::Object> payload = fingerprintPayload(*this);
    if (!payload)
        return std::unexpected(payload.error());
    coding::Result<QByteArray> json = encoded(JSONValue(std::move(*payload)));
    if (!json)
        return std::unexpected(invalid);
    return sha256Text(*json);
}

auto ProjectTimelineSelectionEvidence::check() const -> Result<void>
{
    // The cheap tests run before the response is encoded. A record with another schema number is
    // refused, not converted.
    if (schemaVersion != currentSchemaVersion || !isHexDigest(fingerprint))
        return std::unexpected(invalid);
    Result<JSONValue::Object> payload = fingerprintPayload(*this);
    if (!payload)
        return std::unexpected(payload.error());
    coding::Result<QByteArray> payloadJSON = encoded(JSONValue(std::move(*payload)));
    // The hash is over bytes rebuilt from the fields, not over the document as read, so different
    // whitespace or key order in the document does not matter, while a changed field value does.
    if (!payloadJSON || sha256Text(*payloadJSON) != fingerprint)
        return std::unexpected(invalid);
    // A matching fingerprint shows only that the fields belong to it, not that they fit together,
    // so the status rule needs its own test.
    if (!statusFieldsHold(status, canonicalFileID, canonicalContextID, canonicalMaterialRevision))
        return std::unexpected(invalid);
    // The envelope of all eight fields is the payload with one more member, so its size follows
    // without encoding the response again.
    const QByteArray fingerprintMember = "\"fingerprint\":\"" + fingerprint.toLatin1() + "\",";
    // The fingerprint has matched, so it has 64 digits and the member takes 15 + 64 + 2 = 81
    // bytes, its comma included. A payload of 134,217,647 bytes therefore still passes, and one
    // byte more fails.
    if (payloadJSON->size() + fingerprintMember.size() > largestEncoding)
        return std::unexpected(invalid);
    return {};
}

auto ProjectTimelineSelectionEvidence::fromJSON(QByteArrayView json)
    -> Result<ProjectTimelineSelectionEvidence>
{
    coding::Result<ProjectTimelineSelectionEvidence> decoded =
        coding::decodeJSON<ProjectTimelineSelectionEvidence>(json);
    if (!decoded)
        return std::unexpected(invalid);
    // Decoding proves only that the fields are present and of the right type; the rules between
    // them are tested here, before a caller sees the record.
    if (Result<void> checked = decoded->check(); !checked)
        return std::unexpected(checked.error());
    return std::move(*decoded);
}

// After changing a field, a caller has to set the fingerprint again from computedFingerprint()
// before writing, since fromJSON refuses a document whose fingerprint does not match.
auto ProjectTimelineSelectionEvidence::toJSON() const -> Result<QByteArray>
{
    coding::Result<JSONValue> value = coding::encode(*this);
    if (!value)
        return std::unexpected(invalid);
    coding::Result<QByteArray> json = encoded(*value);
    if (!json)
        return std::unexpected(invalid);
    return std::move(*json);
}

} // namespace tavlin

namespace tavlin::coding {

Result<ProjectTimelineSelectionEvidenceStatus>
Coder<ProjectTimelineSelectionEvidenceStatus>::decode(const JSONValue &value)
{
    Result<QString> text = decodeText(value);
    if (!text)
        return std::unexpected(std::move(text.error()));
    // An unknown status is an error, not a fallback to provisional, so the whole record is refused
    // on reading.
    if (const auto status = selectionEvidenceStatusFromRawValue(*text))
        return *status;
    return std::unexpected(CodingError{{}, QStringLiteral("unknown status")});
}

Result<JSONValue>
Coder<ProjectTimelineSelectionEvidenceStatus>::encode(ProjectTimelineSelectionEvidenceStatus value)
{
    return JSONValue(rawValue(value));
}

} // namespace tavlin::coding
