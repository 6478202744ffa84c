// The end of a hydration run that applied its reply: the settlement tail with its content
// reads, and the final steps (processing hand-over and the refresh receipt).
#include "model/AppModelFlowStates.h"

#include "core/Sleep.h"

#include <chrono>

namespace tavlin {

namespace {

using Availability = ScenarioGenerationAvailabilityState;

} // namespace

// Gives the file whose content may be read for this run, and only while the effective materials
// still show the run's project at the revision its reply brought. If the reply brought revision 12
// and the effective materials are at 13, there is no file and the content reads are skipped.
std::optional<QUuid> AppModel::hydratedReadableFileID(const AudioCloudHydrationRun &run) const
{
    if (!run.currentMaterials)
        return std::nullopt;
    const std::optional<ProjectMaterialsAudioReadIdentity> identity =
        effectiveMaterials().audioReadDisposition.readableIdentity();
    if (!identity || identity->projectID != run.projectID ||
        identity->materialRevision != run.currentMaterials->revision)
        return std::nullopt;
    return identity->fileID;
}

// Runs the tail in a fixed order: availability, commit, deduplication, deferred content reads,
// timeline summary, final steps. The run is taken by value because the coroutine outlives its
// caller's arguments across the awaits.
QCoro::Task<void> AppModel::settleAudioCloudHydration(AudioCloudHydrationRun run, std::stop_token stop)
{
    // A superseded or stopped run publishes nothing more, but still finishes its own transaction.
    if (!isMaterialsFlowCurrent(run.projectID, run.hydrationGeneration, run.sessionGeneration,
                                MaterialsFlowGeneration::audioCloudHydration, stop)) {
        finishMaterialsTransaction(run.projectID, run.hydrationGeneration);
        co_return;
    }
    // A material or identity still in processing leaves the availability to its processing.
    if (!run.pendingMaterial && !run.pendingProcessingIdentity) {
        settleLoadingGeneratorAvailability(run.authoritativeRefreshCompletion);
        refreshAudioContentState(run.authoritativeRefreshCompletion);
    }
    commitMaterialsTransaction(run.projectID, run.hydrationGeneration);

    // The model can be destroyed while the coroutine is suspended, so every await that is followed
    // by member access needs a check of this pointer first.
    QPointer<AppModel> self(this);
    QCoro::Task<void> reconciled = reconcileManagedAudioDeduplication(0, 0, true, stop);
    co_await std::move(reconciled);
    if (!self)
        co_return;
    if (run.contentReadsDeferred) {
        // Looked up after the deduplication await, so a change of materials during it is taken
        // into account.
        if (const std::optional<QUuid> fileID = hydratedReadableFileID(run)) {
            QCoro::Task<void> reads = readHydratedAudioContent(run, *fileID, stop);
            co_await std::move(reads);
            if (!self)
                co_return;
        }
    }
    if (run.currentMaterials) {
        QCoro::Task<void> summary =
            hydrateTimelineSummary(run.currentMaterials->xml, run.projectID, run.accessToken,
                                   run.hydrationGeneration, run.sessionGeneration, stop);
        co_await std::move(summary);
        if (!self)
            co_return;
    }
    // The run is moved away here, so nothing may use it afterwards; no check of the model is
    // needed because nothing follows.
    co_await finishAudioCloudHydration(std::move(run), stop);
}

// Starts the summary, transcript, quotes and pins reads for one file at one revision, after
// checking that the run still describes what the model shows. Any mismatch drops all four
// silently.
QCoro::Task<void> AppModel::readHydratedAudioContent(AudioCloudHydrationRun run, QUuid expectedFileID,
                                                     std::stop_token stop)
{
    if (!run.currentMaterials)
        co_return;
    QPointer<AppModel> self(this);
    const qint64 revision = run.currentMaterials->revision;
    const ProjectMaterialsAudioReadIdentity expected{run.projectID, expectedFileID, revision};
    // The lambda uses the model through this, so it may be called only after self has been
    // checked; the order of the conditions below matters.
    auto readsExpected = [this, &expected] {
        return effectiveMaterials().audioReadDisposition.readableIdentity() == expected;
    };

    // Two turns of the event loop: what the run just published settles before the reads start.
    auto firstTurn = sleepFor(std::chrono::milliseconds(0), stop);
    co_await std::move(firstTurn);
    if (!self || !readsExpected())
        co_return;
    auto secondTurn = sleepFor(std::chrono::milliseconds(0), stop);
    co_await std::move(secondTurn);
    if (!self || !readsExpected())
        co_return;
    // A newer upload or session since the run started makes its token and generations stale, so
    // the reads are not started.
    if (m_audio.uploadGeneration != run.audioUploadGeneration ||
        m_session.generation != run.sessionGeneration)
        co_return;
    if (m_projects.selectedProjectID != run.projectID)
        co_return;
    if (m_audio.cloudHydrationGeneration != run.hydrationGeneration || stop.stop_requested())
        co_return;
    // A missing shown revision does not block the reads; a shown one must match. With the run at
    // revision 12, a shown 13 stops here.
    const std::optional<ProjectMaterialsRevision> shownRevision = effectiveMaterials().revision;
    if (shownRevision && (shownRevision->projectID != run.projectID || shownRevision->revision != revision))
        co_return;

    const std::optional<AuthoritativeRefreshMarker> &completion = run.authoritativeRefreshCompletion;
    // Without a refresh marker the transcript read gets generation 0 and does not count as part of
    // a refresh.
    const Generation refreshGeneration = completion ? completion->generation : 0;
    const bool belongsToRefresh = completion && completion->current;
    // Started together, each applying its own result under its own guards; awaited together.
    QCoro::Task<void> summary =
        loadAudioMaterialSummary(run.projectID, expectedFileID, run.accessToken, run.audioUploadGeneration,
                                 run.sessionGeneration, run.hydrationGeneration, revision, stop);
    QCoro::Task<void> transcript = loadAudioTranscript(
        run.projectID, expectedFileID, run.accessToken, run.audioUploadGeneration, run.sessionGeneration,
        run.hydrationGeneration, revision, refreshGeneration, belongsToRefresh, stop);
    QCoro::Task<void> quotes =
        loadAudioQuotes(run.projectID, expectedFileID, run.accessToken, run.audioUploadGeneration,
                        run.sessionGeneration, run.hydrationGeneration, revision, stop);
    QCoro::Task<void> pins =
        hydrateScenarioIdentity(run.projectID, expectedFileID, run.accessToken, run.audioUploadGeneration,
                                run.sessionGeneration, run.hydrationGeneration, revision, stop);
    // A QCoro task starts running when it is called, so the order of these awaits does not order
    // the reads. Nothing after them touches the model, hence no checks between them.
    co_await std::move(summary);
    co_await std::move(transcript);
    co_await std::move(quotes);
    co_await std::move(pins);
}

// Hands audio still in processing to its observer or resumes it, then writes the refresh receipt
// and finishes the transaction. As long as the model lives, every path reaches that last step,
// even when the run is no longer current.
QCoro::Task<void> AppModel::finishAudioCloudHydration(AudioCloudHydrationRun run, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    auto isCurrent = [&](QUuid projectID) {
        return isMaterialsFlowCurrent(projectID, run.hydrationGeneration, run.sessionGeneration,
                                      MaterialsFlowGeneration::audioCloudHydration, stop);
    };

    if (run.pendingMaterial && isCurrent(run.pendingMaterial->projectID) &&
        m_audio.uploadGeneration == run.audioUploadGeneration) {
        const ProjectAudioMaterial material = *run.pendingMaterial;
        // The local pointer keeps this API alive across the awaits, even if the member is replaced
        // meanwhile.
        if (const std::shared_ptr<AudioProcessingAPI> api = m_upload.processingAPI) {
            QCoro::Task<void> retained =
                retainPostUploadAudioIdentity(material.projectID, material.fileID, std::nullopt, stop);
            co_await std::move(retained);
            if (!self)
                co_return;
            const std::optional<AudioProcessingSnapshot> noSnapshot;
            QCoro::Task<void> observed = observeAudioProcessing(
                api, material.projectID, material.fileID, run.accessToken, run.audioUploadGeneration,
                run.sessionGeneration, noSnapshot, run.hydrationGeneration,
                material.lifecycle == FileLifecycleStatus::degraded, run.authoritativeRefreshCompletion,
                stop);
            co_await std::move(observed);
            if (!self)
                co_return;
        } else {
            // With no processing API nothing can follow the pending material, so hydration and
            // scenario generation are published as invalid server state instead of being left
            // waiting.
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration =
                    AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
            });
            publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::invalidServerState));
            refreshAudioContentState(run.authoritativeRefreshCompletion);
        }
    }

    // Stays true when there was nothing to resume; after a resume the receipt depends on the run
    // still being current.
    bool settlesReceipt = true;
    if (run.pendingProcessingIdentity) {
        QCoro::Task<void> resumed =
            resumeAudioProcessing(*run.pendingProcessingIdentity, run.accessToken, run.audioUploadGeneration,
                                  run.hydrationGeneration, run.sessionGeneration, stop);
        co_await std::move(resumed);
        if (!self)
            co_return;
        settlesReceipt = isCurrent(run.projectID);
        if (settlesReceipt) {
            // The settlement skipped this step while the processing identity was pending, so it is
            // made up for here.
            settleLoadingGeneratorAvailability(run.authoritativeRefreshCompletion);
            refreshAudioContentState(run.authoritativeRefreshCompletion);
        }
    }

    if (settlesReceipt && run.refreshAttemptID && run.currentMaterials) {
        const qint64 revision = run.currentMaterials->revision;
        const QUuid attempt = *run.refreshAttemptID;
        // An empty baseline never equals a revision, so it counts as changed. Baseline 12 with
        // reply 12 gives unchanged, with 0 in the revision field; reply 13 gives changed with 13.
        if (run.refreshBaselineRevision == revision)
            setMaterialsRefreshReceipt(
                attempt, MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::unchanged, attempt, 0, {}});
        else
            setMaterialsRefreshReceipt(
                attempt,
                MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::changed, attempt, revision, {}});
    }
    finishMaterialsTransaction(run.projectID, run.hydrationGeneration);
}

} // namespace tavlin
