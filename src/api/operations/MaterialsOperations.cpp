/*
 * Reads which audio and XML a project currently uses, and lists the project's audio files that can
 * be offered for recovery. Both calls treat the reply as unverified: a wrong project or an
 * inconsistent field turns the whole answer into invalidResponse rather than a partial result. The
 * Live classes forward to the free functions with their own client.
 */
#include "api/operations/MaterialsOperations.h"

#include "api/APIRequestFrame.h"
#include "api/GeneratedAPIFiles.h"
#include "api/GeneratedAPIMaterials.h"
#include "api/ServerText.h"
#include "api/TextPredicates.h"
#include "api/operations/UploadOperations.h"

namespace tavlin {

namespace {

// A missing hash is valid, an empty one is not. The length is that of a SHA-256 digest in hex: 32
// bytes at two digits each make 64.
bool isValidStorageHash(const std::optional<QString> &hash)
{
    return !hash || (hash->size() == 64 && !containsNonHexDigit(*hash));
}

// Having no status is not refused here, unlike a missing identity state below; the value goes as
// it is into the consistency checks.
std::optional<FileLifecycleStatus> lifecycle(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return fileLifecycleStatus(*text);
}

std::expected<ProjectCurrentMaterials, APIError>
makeProjectCurrentMaterials(const GeneratedAPI::ProjectCurrentMaterialsResponse &reply,
                            const QUuid &projectID)
{
    // Revision 0 is accepted, -1 is not.
    if (reply.projectId != projectID || reply.revision < 0 ||
        !isValidStorageHash(reply.audio.storageSha256) || !isValidStorageHash(reply.xml.storageSha256))
        return std::unexpected(APIError::invalidResponse);
    const auto audioState = currentMaterialIdentityState(reply.audio.state);
    const auto xmlState = currentMaterialIdentityState(reply.xml.state);
    if (!audioState || !xmlState)
        return std::unexpected(APIError::invalidResponse);

    ProjectCurrentMaterials materials;
    materials.projectID = reply.projectId;
    materials.revision = reply.revision;
    // The braces fill members by position, so the order must follow the struct. The XML identity
    // has a context ID between the file ID and the status; the audio one has none.
    materials.audio = {*audioState, reply.audio.fileId, lifecycle(reply.audio.lifecycleStatus),
                       reply.audio.storageSha256};
    materials.xml = {*xmlState, reply.xml.fileId, reply.xml.contextId, lifecycle(reply.xml.lifecycleStatus),
                     reply.xml.storageSha256};
    // Runs last because it judges the fields of each identity together, once they are converted.
    if (!isConsistentAudioIdentity(materials.audio) || !isConsistentXMLIdentity(materials.xml))
        return std::unexpected(APIError::invalidResponse);
    return materials;
}

} // namespace

QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(APIClient client, QUuid projectID,
                                                                      QString token, std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::currentMaterials;
    spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(projectID)}};
    spec.token = std::move(token);
    auto result = co_await performRequest<GeneratedAPI::ProjectCurrentMaterialsResponse>(
        client, std::move(spec), std::move(stop));
    if (!result)
        co_return std::unexpected(std::move(result.error()));
    // A reply that was received and decoded can still fail here, so this error is wrapped as a
    // call error like one from the request itself.
    auto materials = makeProjectCurrentMaterials(result->body, projectID);
    if (!materials)
        co_return std::unexpected(APICallError(materials.error()));
    co_return std::move(*materials);
}

QCoro::Task<APICallOutcome<QList<ExistingAudioRecoveryCandidate>>>
existingAudioRecoveryCandidates(APIClient client, QUuid projectID, QString token, std::stop_token stop)
{
    auto files = co_await listProjectFiles(client, projectID, std::move(token), std::move(stop));
    if (!files)
        co_return std::unexpected(std::move(files.error()));
    // A separate pass before the filter, so that files the filter would skip are checked too: one
    // PDF of another project among ten files fails the whole list.
    for (const auto &file : *files) {
        if (file.projectId != projectID)
            co_return std::unexpected(APICallError(APIError::invalidResponse));
    }
    // Keeps the order of the file list. A project without audio gives an empty list, not an error.
    QList<ExistingAudioRecoveryCandidate> candidates;
    for (const auto &file : *files) {
        // Lowercased because startsWith is case-sensitive: "Audio/MPEG" is kept, while "video/mp4"
        // or an empty type is skipped.
        if (!file.contentType.toLower().startsWith(u"audio/"))
            continue;
        // The status is shown in the recovery panel.
        candidates.append({file.projectId, file.id, file.filename, file.originalName, file.contentType,
                           file.sizeBytes, file.durationSeconds,
                           safeServerText(file.status).value_or(QStringLiteral("unknown")), file.createdAt});
    }
    co_return candidates;
}

QCoro::Task<APICallOutcome<ProjectCurrentMaterials>>
LiveProjectCurrentMaterialsAPI::currentMaterials(QUuid projectID, QString token, std::stop_token stop)
{
    // Without the qualifier the name would find this member, not the free function.
    return tavlin::currentMaterials(m_client, projectID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<QList<ExistingAudioRecoveryCandidate>>>
LiveExistingProjectAudioAPI::existingAudioRecoveryCandidates(QUuid projectID, QString token,
                                                             std::stop_token stop)
{
    return tavlin::existingAudioRecoveryCandidates(m_client, projectID, std::move(token), std::move(stop));
}

} // namespace tavlin
