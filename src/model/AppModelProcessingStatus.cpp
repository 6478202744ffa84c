// The processing status of the open project's cloud audio: what the file's lifecycle says about
// it, the stored processing identity, and the currency and revision of a processed file.
#include "model/AppModelFlowStates.h"

#include "api/operations/MaterialsOperations.h"
#include "media/AudioProcessingIdentityStore.h"
#include "model/AudioProcessingStatus.h"
#include "model/HydrationFailure.h"
#include "platform/LogCategories.h"

namespace tavlin {

// The code mirrors a cloud file's lifecycle into the materials, tells whether an awaited answer
// about that file still applies, and settles the revision the file stands on. Publishing sets the
// upload, its owning project and the lifecycle; the currency check later compares that same upload
// and owner, so an answer for a file that was never published as processing is dropped. The
// resolver runs the currency check at its start and again after its request, before it publishes
// anything from the reply. Callers hand in generations captured before the work began, and a
// counter that has moved on since makes the result stale.
AudioProcessingState AppModel::processingStatusMessage(const AudioProcessingSnapshot &snapshot)
{
    return processingState(snapshot);
}

void AppModel::publishAudioMaterialProcessing(const ProjectAudioMaterial &material)
{
    const QUuid fileID = material.fileID;
    const QUuid projectID = material.projectID;
    const FileLifecycleStatus lifecycle = material.lifecycle;
    const AudioProcessingState processing = lifecycleProcessingState(lifecycle);
    if (!m_materials.transaction) {
        // On their own the upload and the processing owner would each break the owner invariant
        // and be refused; outside a transaction they go as one publication.
        publishMaterials([=](ProjectMaterialsState::Draft &draft) {
            draft.setUploadAndProcessingOwner(fileID, projectID, processing);
            draft.setLifecycle(lifecycle);
        });
        return;
    }
    // This sequence runs inside an open transaction, the other case having returned above. Between
    // the first and third publication the upload already names the file while the owner may still
    // be another project, so the steps belong together and none can be dropped on its own.
    publishMaterials([fileID](ProjectMaterialsState::Draft &draft) {
        draft.upload = AudioUploadState::processing(fileID);
    });
    publishMaterials([lifecycle](ProjectMaterialsState::Draft &draft) { draft.setLifecycle(lifecycle); });
    publishMaterials(
        [projectID](ProjectMaterialsState::Draft &draft) { draft.processingProjectID = projectID; });
    publishMaterials([processing](ProjectMaterialsState::Draft &draft) { draft.setProcessing(processing); });
}

QCoro::Task<std::optional<AudioProcessingIdentity>> AppModel::loadValidatedProcessingIdentity(QUuid projectID)
{
    // The local shared pointer keeps the store alive across both awaits, even if the model's own
    // pointer is replaced meanwhile. After the awaits no member of the model is read.
    const std::shared_ptr<AudioProcessingIdentityStore> store = m_ingest.identityStore;
    if (!store)
        co_return std::nullopt;
    auto loading = store->loadIdentity();
    auto loaded = co_await std::move(loading);
    // A load that fails removes the stored entry, so the next load does not meet it again. A load
    // that succeeds but holds nothing, or holds another project's identity, also gives no value
    // but leaves the store untouched.
    if (!loaded) {
        auto removing = store->removeIdentity();
        co_await std::move(removing);
        qCInfo(lcApp, "stored audio processing identity was invalid and removed");
        co_return std::nullopt;
    }
    if (!loaded->has_value() || (*loaded)->projectID != projectID)
        co_return std::nullopt;
    co_return **loaded;
}

// Every condition must hold at once: both generations, the selected project, the published upload
// and owner, no stop request and, unless the caller waives it, the hydration generation. With a
// captured hydration generation of 4 and a counter now at 5 the result is false, or true if
// ignoresHydrationGeneration is set and the rest agrees.
bool AppModel::isAudioProcessingStillCurrent(QUuid projectID, QUuid fileID, Generation uploadGeneration,
                                             Generation sessionGeneration, Generation hydrationGeneration,
                                             bool ignoresHydrationGeneration,
                                             const std::stop_token &stop) const
{
    const ProjectMaterialsState materials = effectiveMaterials();
    if (uploadGeneration != m_audio.uploadGeneration || sessionGeneration != m_session.generation ||
        m_projects.selectedProjectID != projectID)
        return false;
    if (materials.upload != AudioUploadState::processing(fileID) ||
        materials.processingProjectID != projectID)
        return false;
    if (stop.stop_requested())
        return false;
    return ignoresHydrationGeneration || hydrationGeneration == m_audio.cloudHydrationGeneration;
}

// Gives the revision the processed file stands on, from the known materials where they suffice and
// otherwise from the service. An empty result means the answer was stale, failed or did not match
// the file, and resolvedAudio is then left as it was.
QCoro::Task<std::optional<qint64>> AppModel::resolveProcessedAudioIdentity(
    QUuid projectID, QUuid fileID, QString token, Generation uploadGeneration, Generation sessionGeneration,
    Generation hydrationGeneration, bool ignoresHydrationGeneration, std::stop_token stop)
{
    // The references point at by-value parameters, which live in the coroutine frame and so
    // outlast each suspension. The call also reads members, so after an await the model has to be
    // known to be alive first.
    const auto isCurrent = [&] {
        return isAudioProcessingStillCurrent(projectID, fileID, uploadGeneration, sessionGeneration,
                                             hydrationGeneration, ignoresHydrationGeneration, stop);
    };
    // The story writes on the processed file stand on the revision it settles.
    const auto publishResolved = [&](qint64 revision) {
        const ResolvedCloudAudioIdentity identity{projectID, fileID, revision, sessionGeneration};
        publishMaterials([identity](ProjectMaterialsState::Draft &draft) { draft.resolvedAudio = identity; });
        recordMaterialRevisionEvidence(projectID, revision, false);
    };
    if (!isCurrent())
        co_return std::nullopt;

    const ProjectMaterialsState before = effectiveMaterials();
    std::optional<qint64> baseline;
    if (before.revision && before.revision->projectID == projectID)
        baseline = before.revision->revision;
    // A known revision is reused without a request if no audio identity is resolved yet, or if the
    // resolved one is this file in this session. With revision 7 known but resolved for a
    // different file, 7 says nothing certain about this one and the service is asked.
    if (baseline) {
        const std::optional<ResolvedCloudAudioIdentity> &resolved = before.resolvedAudio;
        if (!resolved || (resolved->projectID == projectID && resolved->fileID == fileID &&
                          resolved->sessionGeneration == sessionGeneration)) {
            publishResolved(*baseline);
            co_return baseline;
        }
    }

    const std::shared_ptr<ProjectCurrentMaterialsAPI> api = m_refresh.currentMaterialsAPI;
    // With nobody to ask, the identity is settled on revision 0, and the caller gets that as a
    // value and not as a failure.
    if (!api) {
        publishResolved(0);
        co_return qint64{0};
    }

    QPointer<AppModel> self(this);
    auto reading = api->currentMaterials(projectID, token, stop);
    const APICallOutcome<ProjectCurrentMaterials> reply = co_await std::move(reading);
    if (!self)
        co_return std::nullopt;
    if (!reply) {
        // Two filters apply before the failure is shown: the error must map to a hydration
        // failure, and the work must still be current. Otherwise the caller gets no revision and
        // the materials stay unchanged.
        const std::optional<AudioCloudHydrationFailure> failure = hydrationFailure(reply.error());
        if (failure && isCurrent()) {
            const AudioCloudHydrationFailure reason = *failure;
            publishMaterials([reason](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration = AudioCloudHydrationState::failed(reason);
            });
        }
        co_return std::nullopt;
    }
    if (!isCurrent())
        co_return std::nullopt;

    // The local materials moved on while the request ran: the reply no longer applies.
    const ProjectMaterialsState after = effectiveMaterials();
    // With a baseline of 7 and a local revision now at 8, the reply is dropped. If there was no
    // baseline when the request began, there is nothing to compare and the reply goes on.
    if (baseline && after.revision && after.revision->projectID == projectID &&
        after.revision->revision != *baseline)
        co_return std::nullopt;

    const ProjectAudioMaterialResolution resolution =
        ProjectAudioMaterialResolution::resolving(reply->audio, projectID);
    // The reply has to name this project and resolve to exactly the file that was processed. Any
    // other answer is recorded as an invalid server state, so hydration shows a failure and does
    // not take up a different file.
    if (reply->projectID != projectID || resolution.kind != ProjectAudioMaterialResolution::Kind::material ||
        !resolution.material || resolution.material->fileID != fileID) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration =
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
        });
        co_return std::nullopt;
    }
    const qint64 revision = reply->revision;
    const FileLifecycleStatus lifecycle = resolution.material->lifecycle;
    publishMaterials([projectID, revision](ProjectMaterialsState::Draft &draft) {
        draft.setRevision(ProjectMaterialsRevision{projectID, revision});
    });
    publishMaterials([lifecycle](ProjectMaterialsState::Draft &draft) { draft.setLifecycle(lifecycle); });
    publishResolved(revision);
    co_return revision;
}

} // namespace tavlin
