// The local file bound to a cloud audio file: which file a playback recovery may use, and the
// verification before it is reused (its binding or the confirmed processing identity, its
// presence, its size and SHA-256), which keeps or migrates the binding and restores the file as
// the project's ready local audio.
#include "model/AppModelFlowStates.h"

#include "engine/ArtifactRefText.h"
#include "media/AudioProcessingIdentityStore.h"
#include "media/ProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "platform/LogCategories.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace tavlin {

namespace {

// Paths stay out of the default log: the message goes there, the path only to debug output.
void logWithPath(const char *message, const QUrl &fileURL)
{
    qCInfo(lcApp, "%s path=<private>", message);
    qCDebug(lcApp, "%s path=%s", message, qUtf8Printable(fileURL.toLocalFile()));
}

// The paths are compared as text after cleanPath, so /a/./b.m4a and /a/b.m4a match. Links are not
// resolved, so two names that reach one file through a link count as different. A URL that is
// empty or not local matches nothing.
bool isSameLocalFile(const QUrl &a, const QUrl &b)
{
    return a.isLocalFile() && b.isLocalFile() &&
           QDir::cleanPath(a.toLocalFile()) == QDir::cleanPath(b.toLocalFile());
}

// Anything at the path, a dangling link included.
bool pathExists(const QUrl &fileURL)
{
    // toLocalFile gives an empty string for a URL that is not local, so such a URL counts as
    // absent below.
    const QByteArray path = QFile::encodeName(fileURL.toLocalFile());
    struct stat status
    {
    };
    // lstat looks at the link itself, not its target. A dangling link therefore counts as present
    // and is left for isNonEmptyRegularFile to judge, which keeps it out of the artifactNotFound
    // answer.
    return !path.isEmpty() && ::lstat(path.constData(), &status) == 0;
}

} // namespace

// Finds the file a recovery may use and the reason playback failed, without publishing anything. A
// stored binding decides alone; the processing identity is asked only when no matching binding was
// found. A default target is returned where no file can be named.
QCoro::Task<LocalAudioPlaybackRecoveryTarget> AppModel::boundLocalAudioRecoveryTarget(QUuid projectID,
                                                                                      QUuid fileID)
{
    using Failure = LocalAudioPlaybackRecoveryFailure;
    // When this verifier is set, its answer replaces every check below.
    if (m_gating.boundLocalAudioVerifier) {
        // A copy: the stand-in may be replaced while this waits.
        const auto verifier = m_gating.boundLocalAudioVerifier;
        const auto [failure, artifactURL] = co_await verifier(projectID, fileID);
        co_return LocalAudioPlaybackRecoveryTarget{failure, artifactURL};
    }
    // Copied before the first wait, so the later steps keep to one folder even if the field
    // changes meanwhile.
    const std::optional<QString> directory = m_audio.artifactDirectory;
    // The model may be destroyed during any co_await, so self is tested after a wait before a
    // member is read again.
    QPointer<AppModel> self(this);
    std::optional<ProjectAudioArtifactBinding> binding;
    if (const std::shared_ptr<ProjectAudioArtifactBindingStore> store = m_audio.bindingStore) {
        const auto found = co_await store->binding(projectID, fileID);
        if (!self)
            co_return LocalAudioPlaybackRecoveryTarget{};
        // The record must name the project and file that were asked for. A read error, no record
        // and a record for other IDs all end alike: binding stays empty and the identity decides.
        if (found && *found && (*found)->projectID == projectID && (*found)->fileID == fileID)
            binding = **found;
    }

    if (binding) {
        if (!directory)
            co_return LocalAudioPlaybackRecoveryTarget{};
        const std::optional<QUrl> url = managedAudioArtifactURL(*binding, directory);
        if (!url)
            co_return LocalAudioPlaybackRecoveryTarget{};
        // Presence comes before usability, so a missing file is told apart from one that exists
        // but is empty or not a regular file.
        if (!pathExists(*url))
            co_return LocalAudioPlaybackRecoveryTarget{Failure::artifactNotFound, url};
        if (!isNonEmptyRegularFile(*url))
            co_return LocalAudioPlaybackRecoveryTarget{Failure::artifactUnavailable, url};
        const std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprints =
            m_ingest.fingerprintService;
        // The size and SHA-256 are dereferenced further down, so an invalid binding has to leave
        // here.
        if (!binding->isValid() || !fingerprints)
            co_return LocalAudioPlaybackRecoveryTarget{Failure::bindingUnavailable, url};
        const auto measured = co_await fingerprints->fingerprint(*url);
        // No test of self is needed after this wait: the rest reads only locals.
        if (!measured)
            co_return LocalAudioPlaybackRecoveryTarget{Failure::bindingUnavailable, url};
        const bool equal = measured->sizeBytes == *binding->artifactSizeBytes &&
                           measured->sha256 == *binding->artifactSHA256;
        // Equal contents mean the file is what the binding describes, so the failure is put down
        // to the binding. A different size or hash puts it down to the file.
        co_return LocalAudioPlaybackRecoveryTarget{
            equal ? Failure::bindingUnavailable : Failure::artifactUnavailable, url};
    }

    std::optional<AudioProcessingIdentity> identity;
    if (const std::shared_ptr<AudioProcessingIdentityStore> identities = m_ingest.identityStore) {
        const auto loaded = co_await identities->loadIdentity();
        if (!self)
            co_return LocalAudioPlaybackRecoveryTarget{};
        if (loaded)
            identity = *loaded;
    }
    // The identity counts only if it names this project, this file and a local artifact; otherwise
    // there is no path to build.
    if (!identity || identity->projectID != projectID || identity->fileID != fileID ||
        !identity->localArtifactID || !directory)
        co_return LocalAudioPlaybackRecoveryTarget{};
    // The name is the artifact ID in lower case without braces:
    // {9c0d1e2f-1111-4222-8333-444455556666} becomes 9c0d1e2f-1111-4222-8333-444455556666.m4a.
    // verifyBoundLocalAudio builds its path the same way when it has no binding, and the two must
    // agree or they would look at different files.
    const QUrl url = QUrl::fromLocalFile(
        QDir(*directory)
            .filePath(identity->localArtifactID->toString(QUuid::WithoutBraces).toLower() +
                      QStringLiteral(".m4a")));
    if (!pathExists(url))
        co_return LocalAudioPlaybackRecoveryTarget{Failure::artifactNotFound, url};
    // There is no recorded size or hash to compare on this route, so a usable file is reported as
    // lacking its binding.
    co_return LocalAudioPlaybackRecoveryTarget{
        isNonEmptyRegularFile(url) ? Failure::bindingUnavailable : Failure::artifactUnavailable, url};
}

QCoro::Task<std::optional<bool>>
AppModel::verifyBoundLocalAudioIfOwnerCurrent(QUuid projectID, QUuid fileID,
                                              std::optional<qint64> materialRevision, std::stop_token stop)
{
    return restoreBoundLocalAudioIfCurrent(projectID, fileID, materialRevision, false, std::move(stop));
}

// Tells whether everything the run noted at its start still holds. It is asked again after waits,
// before anything is published or written. A run that noted upload generation 4, for example, is
// stale once the field reads 5.
bool AppModel::isLocalAudioVerificationCurrent(const LocalAudioVerificationRun &run) const
{
    if (run.stop.stop_requested() || currentLocalAudioMutationOwner() != run.owner)
        return false;
    if (m_projects.selectedProjectID != run.projectID || m_session.generation != run.sessionGeneration ||
        m_audio.cloudHydrationGeneration != run.hydrationGeneration ||
        m_audio.uploadGeneration != run.uploadGeneration)
        return false;
    // A run that started with no known revision is not held to one. A run that had one goes stale
    // when the revision disappears, belongs to another project or changes, say from 7 to 8.
    if (!run.expectedRevision)
        return true;
    const std::optional<ProjectMaterialsRevision> revision = materialsRevision();
    return revision && revision->projectID == run.projectID && revision->revision == *run.expectedRevision;
}

// Finds the artifact, checks and measures its file, then leaves the choice of binding to
// retainVerifiedLocalAudioBinding. True means the file was published as ready local audio; every
// early exit gives false.
QCoro::Task<bool> AppModel::verifyBoundLocalAudio(QUuid projectID, QUuid fileID,
                                                  std::optional<qint64> materialRevision,
                                                  std::stop_token stop)
{
    if (m_projects.selectedProjectID != projectID || !m_audio.artifactDirectory)
        co_return false;
    const QString directory = *m_audio.artifactDirectory;
    LocalAudioVerificationRun run;
    // The owner and generations are noted before the first co_await. Noted later, they could
    // already include the change that should make this run stale.
    run.owner = currentLocalAudioMutationOwner();
    run.projectID = projectID;
    run.fileID = fileID;
    run.sessionGeneration = m_session.generation;
    run.hydrationGeneration = m_audio.cloudHydrationGeneration;
    run.uploadGeneration = m_audio.uploadGeneration;
    run.stop = stop;
    // This lambda holds a bare this, so it may be called only before a wait or after self has been
    // tested.
    const auto revisionOfProject = [this, projectID]() -> std::optional<qint64> {
        const std::optional<ProjectMaterialsRevision> revision = materialsRevision();
        if (!revision || revision->projectID != projectID)
            return std::nullopt;
        return revision->revision;
    };
    // The caller's revision wins over the model's. If the caller passes 7 while the model is at 8,
    // the run counts as stale from the start.
    run.expectedRevision = materialRevision ? materialRevision : revisionOfProject();

    QPointer<AppModel> self(this);
    // The store is kept alive by the run, whatever happens to the model's field meanwhile.
    if (const std::shared_ptr<ProjectAudioArtifactBindingStore> store = m_audio.bindingStore) {
        const auto found = co_await store->binding(projectID, fileID);
        if (!self)
            co_return false;
        // An unreadable record is not treated as an absent one. Doing so would let the identity
        // stand in for a binding that may well exist.
        if (!found) {
            qCInfo(lcApp, "local audio binding record is unreadable");
            co_return false;
        }
        run.binding = *found;
        // With no binding for this file, the project's latest one is looked up. If there is one,
        // the project's audio is bound to another cloud file and the run stops, so with a store
        // the identity is reached only when the project has no binding.
        if (!run.binding) {
            const auto latest = co_await store->latestBinding(projectID);
            if (!self)
                co_return false;
            if (!latest) {
                qCInfo(lcApp, "local audio binding record is unreadable");
                co_return false;
            }
            if (*latest) {
                qCInfo(lcApp, "local audio binding belongs to another cloud file");
                co_return false;
            }
        }
    }

    std::optional<QUuid> artifactID;
    if (run.binding) {
        artifactID = run.binding->localArtifactID;
    } else if (const std::shared_ptr<AudioProcessingIdentityStore> identities = m_ingest.identityStore) {
        const auto identity = co_await identities->loadIdentity();
        if (!self)
            co_return false;
        // A failed read of the identity ends like a missing one: artifactID stays empty and the
        // run stops below.
        if (identity && *identity && (*identity)->projectID == projectID && (*identity)->fileID == fileID)
            artifactID = (*identity)->localArtifactID;
    }
    if (!artifactID || artifactID->isNull()) {
        qCInfo(lcApp, "local audio binding record was not found");
        co_return false;
    }
    run.artifactID = *artifactID;

    if (run.binding) {
        const std::optional<QUrl> managed = managedAudioArtifactURL(*run.binding, directory);
        if (!managed)
            co_return false;
        run.fileURL = *managed;
    } else {
        run.fileURL = QUrl::fromLocalFile(QDir(directory).filePath(
            artifactID->toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".m4a")));
    }

    // The failure is published only while the run is current; a stale run returns false and leaves
    // the newer state alone. The lambda refers to run, so it must not be called once run has been
    // moved away.
    const auto invalidate = [&](LocalAudioPlaybackRecoveryFailure failure) {
        if (isLocalAudioVerificationCurrent(run))
            invalidateLocalPlayback(projectID, fileID, run.fileURL,
                                    LocalAudioPlaybackRecoveryState::failed(failure));
    };
    if (!pathExists(run.fileURL)) {
        logWithPath("bound local audio file is missing", run.fileURL);
        invalidate(LocalAudioPlaybackRecoveryFailure::artifactNotFound);
        co_return false;
    }
    if (!isNonEmptyRegularFile(run.fileURL)) {
        logWithPath("bound local audio file is not usable", run.fileURL);
        invalidate(LocalAudioPlaybackRecoveryFailure::artifactUnavailable);
        co_return false;
    }

    const std::optional<QUuid> ownerProjectID =
        run.binding ? run.binding->artifactOwnerProjectID : std::nullopt;
    // The revision is read again because the waits above may have outlasted a change. With none
    // from the caller or the model, the stored binding's own is used: a stored 5 gives a target of
    // 5, which later keeps that binding.
    std::optional<qint64> targetRevision = materialRevision ? materialRevision : revisionOfProject();
    if (!targetRevision && run.binding)
        targetRevision = run.binding->materialRevision;

    const std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprints = m_ingest.fingerprintService;
    std::optional<ProjectAudioArtifactSecureFingerprint> fingerprint;
    if (fingerprints) {
        const auto measured = co_await fingerprints->fingerprint(run.fileURL);
        if (!self)
            co_return false;
        if (measured)
            fingerprint = *measured;
    }
    // A missing fingerprint service and a failed measurement end the same way, since unmeasured
    // contents cannot be matched to a binding.
    if (!fingerprint) {
        logWithPath("bound local audio fingerprint could not be read", run.fileURL);
        invalidate(LocalAudioPlaybackRecoveryFailure::artifactUnavailable);
        co_return false;
    }
    // Size and SHA-256 come from the file as just measured, not from the stored record, so the
    // next step can compare the two.
    run.candidate = ProjectAudioArtifactBinding{
        projectID,           fileID,        run.artifactID, ownerProjectID, fingerprint->sizeBytes,
        fingerprint->sha256, targetRevision};
    co_return co_await retainVerifiedLocalAudioBinding(std::move(run));
}

// Picks the binding to restore with. Differing contents fail the run, a stored binding that is
// recent enough is kept, and otherwise the candidate is written and read back first.
QCoro::Task<bool> AppModel::retainVerifiedLocalAudioBinding(LocalAudioVerificationRun run)
{
    const std::optional<ProjectAudioArtifactBinding> stored = run.binding;
    const ProjectAudioArtifactBinding candidate = run.candidate;
    // An absent or invalid stored binding is not compared with the file; the candidate is then
    // written as the first usable record.
    const bool storedIsValid = stored && stored->isValid();
    if (storedIsValid) {
        if (*stored->artifactSizeBytes != *candidate.artifactSizeBytes ||
            *stored->artifactSHA256 != *candidate.artifactSHA256) {
            logWithPath("bound local audio fingerprint mismatch", run.fileURL);
            if (isLocalAudioVerificationCurrent(run))
                invalidateLocalPlayback(run.projectID, run.fileID, run.fileURL,
                                        LocalAudioPlaybackRecoveryState::failed(
                                            LocalAudioPlaybackRecoveryFailure::artifactUnavailable));
            co_return false;
        }
        const std::optional<qint64> target = candidate.materialRevision;
        // Revisions only move forward. With a target of 7, a stored 7 or 8 is kept, while a stored
        // 5 or none is rewritten. Without a target there is nothing to migrate to.
        if (!target || (stored->materialRevision && *stored->materialRevision >= *target))
            co_return restoreVerifiedLocalAudio(run, *stored);
    }

    const std::shared_ptr<ProjectAudioArtifactBindingStore> store = m_audio.bindingStore;
    if (!store) {
        qCInfo(lcApp, "verified local audio revision could not be retained");
        co_return false;
    }
    // Last check before the write, with no wait between it and the save.
    if (!isLocalAudioVerificationCurrent(run))
        co_return false;

    QPointer<AppModel> self(this);
    // A write that went stale is taken back, but only while it is still the stored binding.
    const auto withdraw = [store, candidate]() -> QCoro::Task<void> {
        auto removing = store->removeBindingIfCurrent(candidate);
        co_await std::move(removing);
    };
    bool written = false;
    const auto saved = co_await store->saveBinding(candidate);
    if (!self)
        co_return false;
    if (saved) {
        // The save and the read back are both waits in which the run can go stale, so each is
        // followed by its own check and withdrawal.
        if (!isLocalAudioVerificationCurrent(run)) {
            co_await withdraw();
            co_return false;
        }
        const auto readBack = co_await store->binding(run.projectID, run.fileID);
        if (!self)
            co_return false;
        if (!isLocalAudioVerificationCurrent(run)) {
            co_await withdraw();
            co_return false;
        }
        // The write counts only if the store can be read, holds a record and that record equals
        // the candidate.
        written = readBack && *readBack && **readBack == candidate;
    }
    if (written)
        co_return restoreVerifiedLocalAudio(run, candidate);
    // The write did not hold, but the stored binding matched the measured file above. The audio is
    // restored with its older revision, so a later run can try the migration again.
    if (storedIsValid) {
        qCInfo(lcApp, "verified local audio revision migration deferred");
        co_return restoreVerifiedLocalAudio(run, *stored);
    }
    qCInfo(lcApp, "verified local audio revision could not be retained");
    co_return false;
}

// Publishes the file as ready. Nothing here waits, so the run cannot go stale between the check
// and the publication through a suspension.
bool AppModel::restoreVerifiedLocalAudio(const LocalAudioVerificationRun &run,
                                         const ProjectAudioArtifactBinding &binding)
{
    const std::optional<ArtifactRef> artifact = artifactRefFromText(
        QStringLiteral("artifact://mixdown/") + run.artifactID.toString(QUuid::WithoutBraces).toLower());
    if (!artifact || !isLocalAudioVerificationCurrent(run))
        return false;
    // Both values are dereferenced for the waveform identity below.
    if (!binding.artifactSizeBytes || !binding.artifactSHA256)
        return false;
    // Mixdown, ownership, recovery and download state travel as one value, so they change in one
    // publication. The revision is that of the binding passed in: the candidate's after a
    // migration, the stored one's otherwise.
    const LocalAudioFact fact{
        LocalAudioMixdownState::ready(LocalAudioMixdownArtifact{*artifact, run.fileURL}),
        AudioMixdownOwnership{run.projectID, m_xml.timelineGeneration, run.fileID, binding.materialRevision},
        LocalAudioPlaybackRecoveryState::ready(),
        ProjectAudioDownloadState::ready(run.fileID),
        MaterialsLocalAudioProvenance::reusedExistingArtifact,
        ExactLocalAudioWaveformIdentity{run.projectID, run.fileID, standardizedFileURL(run.fileURL),
                                        *binding.artifactSizeBytes, *binding.artifactSHA256},
    };
    // Provenance depends on the draft as it stands when this runs, so it is settled inside the
    // lambda on a copy of the fact. The fact was built with a ready mixdown, which is why its
    // artifact is read without a test.
    publishMaterials([fact](ProjectMaterialsState::Draft &draft) {
        LocalAudioFact applied = fact;
        // The file already playing here was neither restored nor downloaded by this check: it keeps
        // what was known of where it came from (mixed here, or downloaded).
        if (const LocalAudioMixdownArtifact *current = draft.mixdown.readyArtifact();
            current && isSameLocalFile(current->outputURL, applied.mixdown.readyArtifact()->outputURL))
            applied.provenance = draft.localProvenance;
        applyLocalAudioFact(draft, applied);
    });
    qCDebug(lcApp, "local audio binding restored path=%s", qUtf8Printable(run.fileURL.toLocalFile()));
    return true;
}

} // namespace tavlin
