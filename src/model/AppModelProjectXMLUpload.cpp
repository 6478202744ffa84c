// The upload of the open project's sanitised timeline as its cloud XML, the answers to a
// replacement request and the materials refresh that follows them.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "core/SHA256Digest.h"
#include "platform/LogCategories.h"

#include <QPointer>

namespace tavlin {

// An upload starts by fixing its project, generations and cloud baseline in a run value, then
// continues in a task that prepares the XML, reads the token and hands a request to the
// coordinator. The coordinator calls back into the model to persist the receipt, and the run then
// publishes completion, settles the replacement state and asks for fresh materials. A newer upload
// raises the upload generation, which keeps an older run from publishing its state. After each
// suspension the run must check that the model still exists before it touches a member.
void AppModel::uploadProjectXML()
{
    // The upload waits for the user's answer to the replacement.
    if (m_xml.replacementState.kind == ProjectXMLReplacementState::Kind::confirmationRequired)
        return;
    if (!canStartProjectXMLUpload()) {
        const ProjectXMLUploadState &state = m_xml.uploadState;
        // The failure is shown over an idle state or a failure that can be retried. A running or
        // completed upload and a receipt persistence failure keep their state, so a refused call
        // does not hide them.
        const bool replaceable = state.kind == ProjectXMLUploadState::Kind::idle ||
                                 (state.kind == ProjectXMLUploadState::Kind::failed &&
                                  state.failure != ProjectXMLUploadFailure::receiptPersistenceFailed);
        if (replaceable)
            publish(m_xml.uploadState,
                    ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::preparationUnavailable));
        return;
    }
    // The dereference relies on the check above, which passes only with a selected project.
    const QUuid projectID = *m_projects.selectedProjectID;
    std::shared_ptr<ProjectXMLUploadCoordinator> coordinator = m_xml.uploadCoordinator;

    resetNarrativeExport(true);
    // Cancelling asks the old task to stop, and raising the generation deals with one that goes on
    // regardless. If the old run holds 4 and the counter is now 5, its failures are ignored and it
    // cannot reset the new upload's state.
    m_xml.uploadTask.cancel();
    m_xml.uploadTask = {};
    ++m_xml.uploadGeneration;
    // The run records the cloud XML and hydration generation as they are before the upload, so
    // that later steps can tell whether the cloud side changed underneath it.
    ProjectXMLUploadRun run{projectID,
                            m_xml.timelineGeneration,
                            m_xml.uploadGeneration,
                            std::move(coordinator),
                            m_audio.cloudHydrationGeneration,
                            currentXMLUploadBaseline()};
    // The state is published before the task is created, so another request made from here on
    // finds an upload running and is refused.
    publish(m_xml.uploadState, ProjectXMLUploadState::uploading());
    finishLocalTimelineAttachment(projectID, LocalTimelineAttachmentState::Kind::cloudVerifying);

    QPointer<AppModel> self(this);
    m_xml.uploadTask =
        startNamedTask(std::nullopt, std::nullopt, [self, run](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->runProjectXMLUpload(self, run, stop);
        });
}

// An empty failure stands for a cancelled or overtaken run and returns the upload to idle, where
// it can be started again. In both cases the attachment is marked as not verified by the cloud. A
// run from an older generation changes nothing.
void AppModel::failProjectXMLUpload(const ProjectXMLUploadRun &run,
                                    std::optional<ProjectXMLUploadFailure> failure)
{
    if (run.uploadGeneration != m_xml.uploadGeneration)
        return;
    if (!failure) {
        publish(m_xml.uploadState, ProjectXMLUploadState::idle());
    } else {
        publish(m_xml.uploadState, ProjectXMLUploadState::failedWith(*failure));
        switch (*failure) {
        case ProjectXMLUploadFailure::preparationUnavailable:
            qCInfo(lcApp) << "project XML local preparation unavailable";
            break;
        case ProjectXMLUploadFailure::receiptPersistenceFailed:
            qCInfo(lcApp) << "project XML upload receipt persistence failed";
            break;
        case ProjectXMLUploadFailure::uploadFailed:
            qCInfo(lcApp) << "project XML upload failed";
            break;
        case ProjectXMLUploadFailure::authenticationRequired:
            break;
        }
    }
    finishLocalTimelineAttachment(run.projectID, LocalTimelineAttachmentState::Kind::cloudVerificationFailed);
}

// The model pointer refers to the same object as this, but turns null when that object is
// destroyed. It is tested after each await and before the helpers below are used, because they
// read members through this.
QCoro::Task<void> AppModel::runProjectXMLUpload(QPointer<AppModel> model, ProjectXMLUploadRun run,
                                                std::stop_token stop)
{
    using Failure = ProjectXMLUploadFailure;
    const auto isStale = [this, &run] { return run.uploadGeneration != m_xml.uploadGeneration; };
    const auto isRunTimelineSelected = [this, &run] {
        return m_projects.selectedProjectID == run.projectID &&
               m_xml.timelineGeneration == run.timelineGeneration;
    };
    const auto failPreparation = [this, &run](const TimelineLocatorRederivationFailure &failure) {
        failProjectXMLUpload(run, failure.isCancelled() ? std::nullopt
                                                        : std::optional(Failure::preparationUnavailable));
    };

    // The pending source is settled before the prepared XML is looked up. This step can suspend,
    // so the upload generation, project and timeline are compared again before the run continues.
    auto materializing = commitPendingTimelineSource(run.projectID, run.timelineGeneration);
    const auto materialized = co_await std::move(materializing);
    if (!model)
        co_return;
    if (!materialized) {
        failPreparation(materialized.error());
        co_return;
    }
    if (isStale() || !isRunTimelineSelected())
        co_return;

    std::optional<PreparedProjectXML> prepared = preparedProjectXML(run.projectID);
    // No prepared XML for the current timeline means it has to be derived again from the source.
    // This is the case canStartProjectXMLUpload admits on the strength of the rederiver alone.
    if (!prepared) {
        const std::shared_ptr<TimelineLocatorRederiver> rederiver = m_timeline.locatorRederiver;
        if (!rederiver) {
            failPreparation(TimelineLocatorRederivationError::bookmarkMissing);
            co_return;
        }
        auto reopening = rederiver->reopenSource(stop);
        const auto sanitized = co_await std::move(reopening);
        if (!model)
            co_return;
        if (!sanitized) {
            failPreparation(sanitized.error());
            co_return;
        }
        // The receipt is read after the source has been reopened, because the timeline could have
        // changed in the meantime. It also supplies the filename when the sanitized source brings
        // none of its own.
        const std::optional<LocalTimelineXMLReceipt> receipt = m_timeline.xmlReceipt;
        if (stop.stop_requested() || isStale() || !isRunTimelineSelected() || !receipt ||
            receipt->projectID != run.projectID) {
            failProjectXMLUpload(run, std::nullopt);
            co_return;
        }
        prepared = PreparedProjectXML{sanitized->xml, sanitized->cloudFilename.value_or(receipt->filename),
                                      run.projectID, run.timelineGeneration, sanitized->rawInputSHA256};
        // The XML is stored in the model and not just used for the request:
        // commitProjectXMLUploadReceipt refuses a receipt unless the model holds prepared XML of
        // the current generation. The checks above make the run's generation equal to the current
        // one.
        m_xml.prepared = prepared;
        rememberLocalTimelineContinuity(*receipt, *prepared);
    }

    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    auto reading = tokenStore->read();
    const auto token = co_await std::move(reading);
    if (!model)
        co_return;
    // A token store that cannot be read counts as a failed upload. A readable store with no token,
    // or an empty one, is reported below as a need to sign in.
    if (!token) {
        failProjectXMLUpload(run, Failure::uploadFailed);
        co_return;
    }
    if (!*token || (*token)->isEmpty()) {
        if (!isStale()) {
            publish(m_xml.uploadState, ProjectXMLUploadState::failedWith(Failure::authenticationRequired));
            finishLocalTimelineAttachment(run.projectID,
                                          LocalTimelineAttachmentState::Kind::cloudVerificationFailed);
        }
        co_return;
    }
    if (stop.stop_requested()) {
        failProjectXMLUpload(run, std::nullopt);
        co_return;
    }

    // Without the raw input's digest there is no receipt to verify against the cloud XML.
    const bool verified = prepared->rawInputSHA256.has_value();
    ProjectXMLUploadCoordinator::Request request;
    request.data = prepared->data;
    request.filename = prepared->filename;
    request.projectID = run.projectID;
    request.token = **token;
    // A confirmation left pending by an earlier failed attempt goes back to the coordinator with
    // this request.
    request.pendingConfirmation = m_xml.pendingConfirmation;
    // The callback holds a guarded pointer and its own copies of the run and stop token, so it
    // does not depend on this coroutine's frame. If the model is gone, it reports cancellation and
    // no receipt is stored.
    request.persistReceipt =
        [model, run, stop](ProjectXMLUploadReceipt receipt) -> std::expected<void, ProjectXMLUploadError> {
        if (!model)
            return std::unexpected(ProjectXMLUploadError(cancelled));
        return model->commitProjectXMLUploadReceipt(std::move(receipt), run, stop);
    };
    // Without the input digest the request carries no baseline, no currency check and no demand
    // for a verified receipt.
    if (verified) {
        request.inputSHA256 = prepared->rawInputSHA256;
        request.currentFileID = run.baseline.fileID;
        request.currentStorageSHA256 = run.baseline.storageSHA256;
        request.requiresVerifiedReceipt = true;
        request.isStillCurrent = [model, projectID = run.projectID, baseline = run.baseline,
                                  hydration = run.hydrationGeneration] {
            return model && model->isProjectXMLBaselineCurrent(projectID, baseline.fileID,
                                                               baseline.storageSHA256, hydration);
        };
    }
    const std::shared_ptr<ProjectXMLUploadCoordinator> coordinator = run.coordinator;
    auto uploading = coordinator->upload(std::move(request), stop);
    const auto outcome = co_await std::move(uploading);
    if (!model)
        co_return;
    if (!outcome) {
        const ProjectXMLUploadError &error = outcome.error();
        // The pending confirmation is replaced by whatever the error carries, including nothing,
        // so a later attempt does not pick up an outdated one. A run that has been overtaken must
        // leave the newer run's value alone.
        if (!isStale())
            m_xml.pendingConfirmation = error.pendingConfirmation;
        // The order sorts the outcomes by what may follow. Cancellation returns to idle, a receipt
        // store error becomes the one failure that cannot be started again, and the rest become an
        // upload failure that can.
        if (error.isCancelled())
            failProjectXMLUpload(run, std::nullopt);
        else if (error.receiptStoreError())
            failProjectXMLUpload(run, Failure::receiptPersistenceFailed);
        else
            failProjectXMLUpload(run, Failure::uploadFailed);
        co_return;
    }
    if (stop.stop_requested()) {
        failProjectXMLUpload(run, std::nullopt);
        co_return;
    }
    m_xml.pendingConfirmation.reset();
    const ProjectXMLFileIdentity identity = outcome->identity;
    // A reused receipt only stands while the cloud XML is still the one it was checked against.
    if (verified && outcome->kind == ProjectXMLUploadCoordinator::Outcome::Kind::reused &&
        !isProjectXMLBaselineCurrent(run.projectID, run.baseline.fileID, run.baseline.storageSHA256,
                                     run.hydrationGeneration)) {
        failProjectXMLUpload(run, std::nullopt);
        co_return;
    }
    // From here on the code publishes directly instead of through failProjectXMLUpload, which has
    // its own generation check. A finished upload for a project that is no longer selected must
    // not mark the open one as completed.
    if (isStale() || m_projects.selectedProjectID != identity.projectID)
        co_return;

    publish(m_xml.uploadState, ProjectXMLUploadState::completedWith(identity));
    const ProjectXMLReplacementState replacement = m_xml.replacementState;
    // A replacement the user confirmed is kept as replaced, together with its request and the new
    // file's identity. In the other cases the replacement state is cleared, since there was no
    // agreed replacement to report.
    if (replacement.kind == ProjectXMLReplacementState::Kind::confirmed)
        publish(m_xml.replacementState, ProjectXMLReplacementState{ProjectXMLReplacementState::Kind::replaced,
                                                                   replacement.request, identity});
    else
        publish(m_xml.replacementState, ProjectXMLReplacementState{});
    m_xml.pendingReplacementCandidate.reset();
    finishLocalTimelineAttachment(identity.projectID, LocalTimelineAttachmentState::Kind::localReady);
    beginAuthoritativeMaterialsRefresh(identity.projectID);
}

// Stores the receipt and then shows it in memory, in that order, so a failed save leaves the
// previous receipt in place. It refuses with a cancellation if the run was overtaken, the project
// changed or the prepared XML is no longer that of the current timeline.
std::expected<void, ProjectXMLUploadError>
AppModel::commitProjectXMLUploadReceipt(ProjectXMLUploadReceipt receipt, const ProjectXMLUploadRun &run,
                                        std::stop_token stop)
{
    const auto &prepared = m_xml.prepared;
    if (run.uploadGeneration != m_xml.uploadGeneration || m_projects.selectedProjectID != run.projectID ||
        !prepared || prepared->projectID != run.projectID ||
        prepared->timelineGeneration != m_xml.timelineGeneration)
        return std::expected<void, ProjectXMLUploadError>(std::unexpect, cancelled);
    if (stop.stop_requested())
        return std::expected<void, ProjectXMLUploadError>(std::unexpect, cancelled);
    if (const auto saved = run.coordinator->saveAndVerify(receipt); !saved)
        return std::expected<void, ProjectXMLUploadError>(std::unexpect, saved.error());
    publish(m_xml.persistedReceipt, std::optional(std::move(receipt)));
    return {};
}

AppModel::XMLUploadBaseline AppModel::currentXMLUploadBaseline() const
{
    const ProjectMaterialsState &m = m_materials.committed;
    // Without a resolved cloud XML the baseline is empty, and isProjectXMLBaselineCurrent rejects
    // an empty baseline. A run that started this way therefore cannot finish on a reused receipt.
    if (m.xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved)
        return {};
    return {m.xml.fileID, m.xmlStorageSHA256};
}

bool AppModel::isProjectXMLBaselineCurrent(QUuid projectID, std::optional<QUuid> fileID,
                                           std::optional<QString> storageSHA256,
                                           Generation hydrationGeneration) const
{
    // The baseline digest must already be in lower case; one with capitals is turned down here,
    // before the comparison at the end that lowers both sides.
    if (!fileID || !storageSHA256 || !isLowerHexDigest(*storageSHA256))
        return false;
    // A hydration started since the baseline was taken makes it outdated, even if the file and
    // digest still look the same.
    if (m_projects.selectedProjectID != projectID || hydrationGeneration != m_audio.cloudHydrationGeneration)
        return false;
    const ProjectMaterialsState &m = m_materials.committed;
    if (m.xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved || m.xml.projectID != projectID ||
        m.xml.fileID != *fileID)
        return false;
    return m.xmlStorageSHA256 && m.xmlStorageSHA256->toLower() == storageSHA256->toLower();
}

void AppModel::confirmProjectXMLReplacement()
{
    const ProjectXMLReplacementState state = m_xml.replacementState;
    const auto &prepared = m_xml.prepared;
    // The answer applies if the selected project, the timeline generation and the prepared XML are
    // still those the question was about. If the user confirms after another timeline has been
    // chosen, the request is dropped and nothing is uploaded.
    if (state.kind == ProjectXMLReplacementState::Kind::confirmationRequired &&
        m_projects.selectedProjectID == state.request.projectID &&
        m_xml.timelineGeneration == state.request.replacementTimelineGeneration && prepared &&
        prepared->projectID == state.request.projectID &&
        prepared->timelineGeneration == m_xml.timelineGeneration) {
        // The confirmed state has to be published before the upload is requested, because
        // uploadProjectXML returns at once while a confirmation is still required.
        publish(m_xml.replacementState,
                ProjectXMLReplacementState{ProjectXMLReplacementState::Kind::confirmed, state.request, {}});
        uploadProjectXML();
        return;
    }
    publish(m_xml.replacementState, ProjectXMLReplacementState{});
    m_xml.pendingReplacementCandidate.reset();
}

void AppModel::keepCurrentProjectXML()
{
    if (m_xml.replacementState.kind != ProjectXMLReplacementState::Kind::confirmationRequired)
        return;
    // The order matters: the candidate timeline is cleared first, then the remembered one is put
    // back, and then the cloud is asked. Restoring before the reset would have the reset work on
    // the timeline that is meant to stay.
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    resetLocalTimelineState(true, true);
    restoreLocalTimelineContinuity(projectID);
    if (projectID)
        beginAuthoritativeMaterialsRefresh(*projectID);
}

void AppModel::restoreLocalTimelineContinuity(std::optional<QUuid> projectID)
{
    if (!projectID || projectID != m_projects.selectedProjectID)
        return;
    // With nothing remembered for the project the method leaves the state as it finds it, so after
    // a reset no local timeline comes back.
    const auto entry = m_xml.continuityByProjectID.constFind(*projectID);
    if (entry == m_xml.continuityByProjectID.cend())
        return;
    publish(m_timeline.xmlReceipt, entry->receipt);
    PreparedProjectXML prepared = entry->preparedXML;
    prepared.projectID = *projectID;
    // The remembered XML is stamped with the current generation, as the counter may have moved
    // since it was saved. XML saved under 3 with the counter at 5 becomes 5; left at 3,
    // preparedProjectXML would withhold it. The stored entry keeps its own copy unchanged.
    prepared.timelineGeneration = m_xml.timelineGeneration;
    m_xml.prepared = std::move(prepared);
    // An attachment has to exist before it can be marked ready, so a selection is begun if there
    // is none.
    if (!currentLocalTimelineAttachment())
        beginLocalTimelineSelection(*projectID);
    finishLocalTimelineAttachment(*projectID, LocalTimelineAttachmentState::Kind::localReady);
    reconcileXMLUploadWithMaterials(*projectID);
}

void AppModel::beginAuthoritativeMaterialsRefresh(QUuid projectID)
{
    // Without the materials API the request is dropped quietly, and the materials already shown
    // remain.
    if (!m_refresh.currentMaterialsAPI)
        return;
    // The refresh keeps the shown materials while the service is asked again.
    startAuthoritativeMaterialsRefresh(projectID, true, std::nullopt, std::nullopt, std::nullopt);
}

} // namespace tavlin
