/*
 * Decides which audio identity of a project may be read, by weighing cloud evidence against local
 * evidence from one draft. The derivation first builds both identities, accepting only evidence
 * that belongs to the selected project, and then tests the cases in a fixed order where the first
 * match wins. The accessors turn the resulting kind back into the identity a caller needs, since
 * each kind keeps its identities in different fields.
 */
#include "model/MaterialsReadDisposition.h"

namespace tavlin {

using Identity = ProjectMaterialsAudioReadIdentity;
using Disposition = ProjectMaterialsAudioReadDisposition;
using Terminal = ProjectMaterialsAudioReadTerminal;

std::optional<Identity> ProjectMaterialsAudioReadDisposition::readableIdentity() const
{
    // A pending, conflicting, unconfirmed or terminal disposition yields nothing here, even when
    // it carries an identity.
    if (kind == Kind::cloudCurrent || kind == Kind::exactLocalAddressable)
        return identity;
    return std::nullopt;
}

std::optional<Identity> ProjectMaterialsAudioReadDisposition::localIdentity() const
{
    switch (kind) {
    case Kind::cloudCurrent:
        return std::nullopt;
    case Kind::exactLocalAddressable:
    case Kind::localOnlyUnconfirmed:
        return identity;
    case Kind::conflict:
        return local;
    case Kind::pending:
    case Kind::terminal:
        // May be empty: both kinds can be built without a local file.
        return exactLocal;
    }
    return std::nullopt;
}

std::optional<Identity> ProjectMaterialsAudioReadDisposition::addressedIdentity() const
{
    switch (kind) {
    case Kind::cloudCurrent:
    case Kind::exactLocalAddressable:
    case Kind::localOnlyUnconfirmed:
        return identity;
    case Kind::conflict:
        // The two sides of a conflict are split between the accessors: this one gives the cloud
        // file, localIdentity() the local one.
        return cloud;
    case Kind::pending:
        return current;
    case Kind::terminal:
        return exactLocal;
    }
    return std::nullopt;
}

namespace {

// Works on its own copy, so the identity passed in keeps its revision.
Identity withRevision(Identity identity, std::optional<qint64> revision)
{
    identity.materialRevision = revision;
    return identity;
}

// idle, syncing and empty hydration states end in a terminal of the same name.
std::optional<Terminal> quietTerminal(AudioCloudHydrationState::Kind hydration)
{
    using Kind = AudioCloudHydrationState::Kind;
    switch (hydration) {
    case Kind::idle:
        return Terminal::of(Terminal::Kind::idle);
    case Kind::syncing:
        return Terminal::of(Terminal::Kind::syncing);
    case Kind::empty:
        return Terminal::of(Terminal::Kind::empty);
    default:
        // Tells the caller that this hydration kind needs handling of its own.
        return std::nullopt;
    }
}

} // namespace

Disposition deriveAudioReadDisposition(const ProjectMaterialsState::Draft &draft,
                                       std::optional<QUuid> selectedProjectID, quint64 sessionGeneration)
{
    if (!selectedProjectID)
        return Disposition::terminal(Terminal::of(Terminal::Kind::noProject), std::nullopt);
    const QUuid project = *selectedProjectID;

    std::optional<Identity> cloud;
    // Audio resolved under another session generation counts as absent, even for the same project.
    if (draft.resolvedAudio && draft.resolvedAudio->projectID == project &&
        draft.resolvedAudio->sessionGeneration == sessionGeneration)
        cloud = Identity{project, draft.resolvedAudio->fileID, draft.resolvedAudio->materialRevision};

    std::optional<qint64> revision;
    // A revision of another project must not be stamped on this project's identities.
    if (draft.revision && draft.revision->projectID == project)
        revision = draft.revision->revision;

    std::optional<Identity> local;
    // Local audio counts only when the waveform identity and the mixdown owner name the same
    // project and file. The draft's revision wins over the owner's: 7 and 5 give 7, none and 5
    // give 5.
    const auto &waveform = draft.exactWaveformIdentity;
    const auto &owner = draft.mixdownOwnership;
    if (waveform && matchesExactWaveformIdentity(draft) && waveform->projectID == project && owner &&
        owner->projectID == project && owner->fileID && *owner->fileID == waveform->fileID)
        local = Identity{project, waveform->fileID, revision ? revision : owner->materialRevision};

    using Lifecycle = FileLifecycleStatus;
    const bool late = draft.lifecycle &&
                      (*draft.lifecycle == Lifecycle::pending || *draft.lifecycle == Lifecycle::uploaded ||
                       *draft.lifecycle == Lifecycle::processing);
    using Hydration = AudioCloudHydrationState::Kind;
    const AudioCloudHydrationState &hydration = draft.cloudHydration;

    // Stands before the failure check, so two different files are reported as a conflict even when
    // hydration has failed.
    if (cloud && local && cloud->fileID != local->fileID)
        return Disposition::conflict(*local, *cloud);

    if (hydration.kind == Hydration::failed) {
        // Any other failure ends the read, even with a cloud identity present. The local identity
        // travels along so that localIdentity() can still return it.
        if (hydration.failure != AudioCloudHydrationFailure::unresolvedMaterials)
            return Disposition::terminal(Terminal::cloudFailure(hydration.failure), local);
        if (!local)
            return Disposition::terminal(Terminal::cloudFailure(hydration.failure), std::nullopt);
        // Only the draft's own revision makes the file addressable. If just the mixdown owner
        // supplied one, the result stays unconfirmed.
        return revision ? Disposition::exactLocalAddressable(withRevision(*local, revision))
                        : Disposition::localOnlyUnconfirmed(*local);
    }

    if (cloud && local) {
        if (late)
            return Disposition::pending(cloud, local);
        // The file IDs are equal here, as the conflict case has returned, so only the revision can
        // differ. The cloud's is used: local 5 and cloud 7 give 7.
        return Disposition::exactLocalAddressable(withRevision(*local, cloud->materialRevision));
    }
    if (cloud)
        return late ? Disposition::pending(cloud, std::nullopt) : Disposition::cloudCurrent(*cloud);

    if (local) {
        if (const auto terminal = quietTerminal(hydration.kind))
            return Disposition::terminal(*terminal, local);
        switch (hydration.kind) {
        case Hydration::ready:
            return Disposition::localOnlyUnconfirmed(*local);
        case Hydration::degraded:
            return revision ? Disposition::exactLocalAddressable(withRevision(*local, revision))
                            : Disposition::localOnlyUnconfirmed(*local);
        default: // processing
            // Waits on the file that hydration names, which need not be the local one, and keeps
            // the local identity beside it.
            return Disposition::pending(Identity{project, hydration.fileID, revision}, local);
        }
    }

    // Tested before the quiet terminals, so a file still being processed after upload reads as
    // pending while hydration is idle or empty.
    if (draft.processingProjectID == project && draft.upload.kind == AudioUploadState::Kind::processing)
        return Disposition::pending(Identity{project, draft.upload.fileID, revision}, std::nullopt);
    if (const auto terminal = quietTerminal(hydration.kind))
        return Disposition::terminal(*terminal, std::nullopt);
    return Disposition::pending(Identity{project, hydration.fileID, revision}, std::nullopt);
}

} // namespace tavlin
