// The exact waveform identity of a bound local mixdown and the names that tie a mixdown file to
// its binding.
#include "model/AppModelFlowStates.h"

#include <QDir>
#include <QFileInfo>

namespace tavlin {

namespace {

// Absent text, a length other than 64 or an upper-case letter fails; the digest is not folded to
// fit. A true result also means the optional holds a value, which publishExactWaveformIdentity
// relies on when it dereferences the digest.
bool isLowerCaseSHA256(const std::optional<QString> &text)
{
    if (!text || text->size() != 64)
        return false;
    for (const QChar c : *text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

} // namespace

// The ID is read from the file name and must be repeated in the artifact path: a file named after
// one UUID with the path "mixdown/" plus another yields nothing. The path is compared with QUuid's
// lower-case, brace-free form, so an upper-case path fails even when the file name parses.
std::optional<QUuid> AppModel::mixdownArtifactID(const std::optional<LocalAudioMixdownArtifact> &artifact)
{
    if (!artifact || artifact->artifact.kind != ArtifactRef::Kind::artifact)
        return std::nullopt;
    const QUuid parsed(QFileInfo(artifact->outputURL.path()).completeBaseName());
    const QString expected = parsed.isNull()
                                 ? QStringLiteral("mixdown/")
                                 : QStringLiteral("mixdown/") + parsed.toString(QUuid::WithoutBraces);
    if (artifact->artifact.path != expected || parsed.isNull())
        return std::nullopt;
    return parsed;
}

// A binding may point at an artifact that another project owns, so the directory follows the owner
// and not binding.projectID. The folder argument counts only when the owner is the selected
// project; for another owner the lookup callback decides, and without one there is no URL.
std::optional<QUrl> AppModel::managedAudioArtifactURL(const ProjectAudioArtifactBinding &binding,
                                                      const std::optional<QString> &folder) const
{
    const QUuid owner = binding.artifactOwnerProjectID.value_or(binding.projectID);
    std::optional<QString> directory;
    if (owner == m_projects.selectedProjectID)
        directory = folder ? folder : m_audio.artifactDirectory;
    else if (m_audio.projectArtifactDirectory)
        directory = m_audio.projectArtifactDirectory(owner);
    if (!directory)
        return std::nullopt;
    const QString fileName = binding.localArtifactID.toString(QUuid::WithoutBraces) + QStringLiteral(".m4a");
    return QUrl::fromLocalFile(QDir(*directory).filePath(fileName));
}

bool AppModel::isExactWaveformIdentityCurrent(const ExactLocalAudioWaveformIdentity &identity) const
{
    if (identity.projectID != m_projects.selectedProjectID)
        return false;
    const ProjectMaterialsState &m = m_materials.committed;
    const auto &owner = m.mixdownOwnership;
    if (!owner || owner->projectID != identity.projectID || owner->fileID != identity.fileID)
        return false;
    if (m.playbackRecovery.kind != LocalAudioPlaybackRecoveryState::Kind::ready)
        return false;
    const LocalAudioMixdownArtifact *artifact = m.mixdown.readyArtifact();
    // Only the live URL is standardized here, so identity.fileURL must already be in that form, as
    // publishExactWaveformIdentity stores it.
    if (!artifact || standardizedFileURL(artifact->outputURL) != identity.fileURL)
        return false;
    const auto cloudFile = cloudHydrationFileID(m.cloudHydration);
    // With no file named by the cloud, or the same one, the local checks above suffice.
    if (!cloudFile || *cloudFile == identity.fileID)
        return true;
    // The cloud names another file: still current only at the revision the mixdown was bound at.
    const auto revision = materialsRevision();
    // For a mixdown bound at revision 7, current revision 7 keeps the identity and 8 ends it; a
    // missing revision on either side also ends it.
    return revision && revision->projectID == identity.projectID && owner->materialRevision &&
           *owner->materialRevision == revision->revision;
}

// Checked again at each read, because selection, mixdown or cloud state can change after
// publishing; a stale identity reads as none but stays stored.
std::optional<ExactLocalAudioWaveformIdentity> AppModel::exactWaveformIdentityOfMaterials() const
{
    const auto &identity = m_materials.committed.exactWaveformIdentity;
    if (identity && isExactWaveformIdentityCurrent(*identity))
        return identity;
    return std::nullopt;
}

void AppModel::publishExactWaveformIdentity(QUuid projectID, QUuid fileID,
                                            const LocalAudioMixdownArtifact &artifact,
                                            const ProjectAudioArtifactBinding &binding)
{
    const auto candidate = [&]() -> std::optional<ExactLocalAudioWaveformIdentity> {
        const ProjectMaterialsState &m = m_materials.committed;
        const QUrl output = standardizedFileURL(artifact.outputURL);
        if (projectID != m_projects.selectedProjectID)
            return std::nullopt;
        const LocalAudioMixdownArtifact *current = m.mixdown.readyArtifact();
        if (!current || standardizedFileURL(current->outputURL) != output)
            return std::nullopt;
        const auto &owner = m.mixdownOwnership;
        if (!owner || owner->projectID != projectID || owner->fileID != fileID)
            return std::nullopt;
        if (m.playbackRecovery.kind != LocalAudioPlaybackRecoveryState::Kind::ready)
            return std::nullopt;
        // An empty ID does not equal the binding's, so an artifact whose name and path disagree
        // stops here.
        if (mixdownArtifactID(artifact) != binding.localArtifactID)
            return std::nullopt;
        if (binding.projectID != projectID || binding.fileID != fileID)
            return std::nullopt;
        if (!binding.artifactSizeBytes || *binding.artifactSizeBytes < 1 ||
            !isLowerCaseSHA256(binding.artifactSHA256))
            return std::nullopt;
        const auto managed = managedAudioArtifactURL(binding, m_audio.artifactDirectory);
        if (!managed || standardizedFileURL(*managed) != output)
            return std::nullopt;
        return ExactLocalAudioWaveformIdentity{projectID, fileID, output, *binding.artifactSizeBytes,
                                               *binding.artifactSHA256};
    }();
    // Published even when empty, so a failed check clears an identity left from an earlier
    // mixdown.
    publishMaterials(
        [candidate](ProjectMaterialsState::Draft &draft) { draft.exactWaveformIdentity = candidate; });
}

} // namespace tavlin
