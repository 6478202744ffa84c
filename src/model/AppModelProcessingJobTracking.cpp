// Taking up the processing job of an uploaded audio file, and the resumed confirmation's task.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/UploadOperations.h"
#include "media/AudioProcessingIdentityStore.h"

namespace tavlin {

// Reads the latest processing job of an uploaded file once, takes it over as the model's
// processing state, and follows it to its end. Before the takeover, isProcessingStartCurrent
// compares the values captured earlier with the model and asks for proof that this file is the one
// awaiting processing. The proof is an upload capability, a stored identity or the published
// state. The resumed confirmation first reads an access token and then enters the same path
// through runProcessingConfirmationWithToken.
QCoro::Task<bool> AppModel::trackAudioProcessing(QUuid projectID, QUuid fileID, QString token,
                                                 Generation uploadGeneration, Generation sessionGeneration,
                                                 std::stop_token stop)
{
    const std::shared_ptr<AudioProcessingAPI> api = m_upload.processingAPI;
    if (!api)
        co_return false;
    // Captured before the read: a hydration run that starts meanwhile makes the answer stale.
    const Generation hydrationGeneration = m_audio.cloudHydrationGeneration;
    // These checks come before the request, so a call that is already stale costs no network read.
    if (uploadGeneration != m_audio.uploadGeneration || !isCurrentSession(sessionGeneration))
        co_return false;
    if (m_projects.selectedProjectID != projectID)
        co_return false;
    if (m_content.refreshReceipt.kind == MaterialsRefreshReceipt::Kind::active)
        co_return false;

    QPointer<AppModel> self(this);
    APICallOutcome<AudioProcessingSnapshot> reply = co_await api->latestJob(projectID, fileID, token, stop);
    if (!self || !reply || stop.stop_requested())
        co_return false;

    bool holdsStoredIdentity = false;
    const std::shared_ptr<AudioProcessingIdentityStore> store = m_ingest.identityStore;
    // The stored identity is read only when it can matter: with a capability present,
    // isProcessingStartCurrent decides by that capability and ignores this flag.
    if (!m_upload.capability && m_audio.uploadNeedsConfirmation && store) {
        auto loading = store->loadIdentity();
        const auto loaded = co_await std::move(loading);
        if (!self)
            co_return false;
        // An unreadable identity vouches for nothing.
        holdsStoredIdentity =
            loaded && loaded->has_value() && (*loaded)->projectID == projectID && (*loaded)->fileID == fileID;
    }
    // Up to two awaits have passed, so everything is checked again, now with the hydration
    // generation too. This must come before the takeover, which clears the capability and the flag
    // used as proof.
    if (!isProcessingStartCurrent(projectID, fileID, uploadGeneration, sessionGeneration, hydrationGeneration,
                                  holdsStoredIdentity, stop))
        co_return false;

    // The same snapshot feeds the takeover and the first round of the observation, which therefore
    // does not read the job again.
    const AudioProcessingSnapshot snapshot = std::move(*reply);
    takeUpAudioProcessingJob(projectID, fileID, snapshot);
    co_await observeAudioProcessing(api, projectID, fileID, token, uploadGeneration, sessionGeneration,
                                    snapshot, hydrationGeneration, false, std::nullopt, stop);
    // Reached only once the observation has ended, so the caller's upload operation stays active
    // until then. True means the job was taken up, even if the processing itself failed.
    co_return true;
}

void AppModel::takeUpAudioProcessingJob(QUuid projectID, QUuid fileID,
                                        const AudioProcessingSnapshot &snapshot)
{
    // The pending confirmation ends here: neither the capability nor the flag may remain as a
    // reason to start the same processing again.
    setAudioUploadCapability(std::nullopt);
    m_audio.uploadNeedsConfirmation = false;
    const AudioProcessingState processing = processingStatusMessage(snapshot);
    publishMaterials([fileID, projectID, processing](ProjectMaterialsState::Draft &draft) {
        draft.setUploadAndProcessingOwner(fileID, projectID, processing);
    });
    publishAudioUploadFailure(std::nullopt);
    publishMaterials([fileID](ProjectMaterialsState::Draft &draft) {
        draft.cloudHydration = AudioCloudHydrationState::processing(fileID);
    });
}

bool AppModel::isProcessingStartCurrent(QUuid projectID, QUuid fileID, Generation uploadGeneration,
                                        Generation sessionGeneration, Generation hydrationGeneration,
                                        bool holdsStoredIdentity, const std::stop_token &stop) const
{
    if (uploadGeneration != m_audio.uploadGeneration || !isCurrentSession(sessionGeneration))
        return false;
    if (m_projects.selectedProjectID != projectID)
        return false;
    if (hydrationGeneration != m_audio.cloudHydrationGeneration)
        return false;
    if (m_content.refreshReceipt.kind == MaterialsRefreshReceipt::Kind::active || stop.stop_requested())
        return false;
    // A capability decides alone. If it names file A and the start is for file B, the answer is
    // false even when the stored identity names B.
    if (const std::optional<AudioUploadCapability> &capability = m_upload.capability)
        return capability->projectID == projectID && capability->reservation.fileID == fileID;
    if (m_audio.uploadNeedsConfirmation && holdsStoredIdentity)
        return true;
    // Without a capability or a matching stored identity, the published state itself must show
    // this file as processing for this project.
    const ProjectMaterialsState &materials = m_materials.committed;
    return materials.upload == AudioUploadState::processing(fileID) &&
           materials.processingProjectID == projectID;
}

// Reads the token itself, unlike the restore after a relaunch, which is given one. Past that point
// both run the same confirmation.
QCoro::Task<void> AppModel::runProcessingConfirmation(QUuid operationID, Generation uploadGeneration,
                                                      AudioProcessingIdentity identity,
                                                      Generation sessionGeneration, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    auto reading = tokenStore->read();
    const auto token = co_await std::move(reading);
    if (!self)
        co_return;
    if (!token || !token->has_value() || (*token)->isEmpty()) {
        // A newer upload may have begun during the token read, and its state must not be
        // overwritten with a pause.
        if (uploadGeneration == m_audio.uploadGeneration) {
            publishAudioUploadState(AudioUploadState::paused());
            publishAudioUploadFailure(
                AudioUploadFailure{AudioUploadFailureReason::authenticationRequired, true});
        }
        // The confirmation that normally frees the operation is not reached on this path, so it is
        // freed here; otherwise the slot would stay taken.
        finishAudioUploadOperation(operationID, uploadGeneration);
        co_return;
    }
    const QString accessToken = **token;
    auto confirming = runProcessingConfirmationWithToken(operationID, uploadGeneration, std::move(identity),
                                                         accessToken, sessionGeneration, false, stop);
    co_await std::move(confirming);
}

} // namespace tavlin
