// Bringing back what this machine knew about a project before the last quit: the start of the
// timeline restore, the restore of the bound local audio and the opened project's materials task.
#include "model/AppModelFlowStates.h"

#include "media/ProjectAudioArtifactBindingStore.h"

#include "media/AudioProcessingIdentityStore.h"

namespace tavlin {

TaskHandle AppModel::startTimelineRestore(QUuid projectID)
{
    cancelTimelineRestore();
    const Generation generation = ++m_timeline.restoreGeneration;
    const TimelineRestoreAttempt attempt{projectID, generation, QUuid::createUuid()};
    m_timeline.restoreAttempt = attempt;
    QPointer<AppModel> self(this);
    m_timeline.restoreTask = startNamedTask(std::nullopt, std::nullopt,
                                            [self, attempt](std::stop_token stop) -> QCoro::Task<void> {
                                                if (!self)
                                                    co_return;
                                                co_await self->runTimelineRestore(attempt, stop);
                                            });
    return m_timeline.restoreTask;
}

QCoro::Task<void> AppModel::restoreLocalAudioBinding(QUuid projectID, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const LocalAudioMutationOwner owner = currentLocalAudioMutationOwner();
    if (m_projects.selectedProjectID != projectID || !m_audio.bindingStore)
        co_return;
    const std::optional<ProjectAudioArtifactBinding> binding =
        co_await readProjectAudioArtifactBinding(projectID);
    // The owner token covers a change of project or session and every local audio flow.
    if (!self || !binding || stop.stop_requested() || currentLocalAudioMutationOwner() != owner)
        co_return;
    const QUuid fileID = binding->fileID;
    if (const std::shared_ptr<AudioProcessingIdentityStore> identities = m_ingest.identityStore) {
        auto reading = identities->loadIdentity();
        const auto identity = co_await std::move(reading);
        if (!self || stop.stop_requested() || currentLocalAudioMutationOwner() != owner)
            co_return;
        // A read that fails counts as no identity.
        if (identity && identity->has_value() && (*identity)->projectID == projectID && (*identity)->fileID != fileID)
            co_return; // the cloud is processing another file than the bound one
    }
    const bool restored = co_await restoreBoundLocalAudio(projectID, fileID, std::nullopt, true);
    if (!self || !restored || stop.stop_requested() || currentLocalAudioMutationOwner() != owner)
        co_return;
    co_await recoverLocalAudioPlayback(projectID, fileID, stop);
}

void AppModel::startProjectMaterialsTask(QUuid projectID)
{
    QPointer<AppModel> self(this);
    m_choice.projectMaterialsTask = startNamedTask(
        std::nullopt, std::nullopt, [self, projectID](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->restoreLocalAudioBinding(projectID, stop);
            if (!self || self->m_projects.selectedProjectID != projectID)
                co_return;
            self->startAuthoritativeMaterialsRefresh(projectID, false, std::nullopt, std::nullopt,
                                                     std::nullopt);
        });
}

// The bodies below belong to the binding store and the local audio ingest; each does the
// least until its flow is in place.

QCoro::Task<std::optional<ProjectAudioArtifactBinding>>
AppModel::readProjectAudioArtifactBinding(QUuid projectID)
{
    if (m_choice.bindingReader) {
        const auto reader = m_choice.bindingReader;
        co_return co_await reader(projectID);
    }
    const std::shared_ptr<ProjectAudioArtifactBindingStore> store = m_audio.bindingStore;
    if (!store)
        co_return std::nullopt;
    // An unreadable record binds nothing.
    const auto latest = co_await store->latestBinding(projectID);
    co_return latest ? *latest : std::nullopt;
}

QCoro::Task<bool> AppModel::restoreBoundLocalAudio(QUuid projectID, std::optional<QUuid> fileID,
                                                   std::optional<qint64> materialRevision, bool flag,
                                                   std::stop_token stop)
{
    if (m_choice.boundLocalAudioRestorer) {
        const auto restorer = m_choice.boundLocalAudioRestorer;
        co_return co_await restorer(projectID, fileID, flag);
    }
    if (!fileID)
        co_return false;
    co_return co_await verifyBoundLocalAudio(projectID, *fileID, materialRevision, std::move(stop));
}

} // namespace tavlin
