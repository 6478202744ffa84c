/*
 * Tests a materials draft for contradictions between its facets and names the first one found. The
 * checks go from project mismatches between revision, audio and XML, through the waveform, to the
 * ownership of processing, and return at the first failure. They only read the draft, and expect
 * it to be normalised already, as ProjectMaterialsPublication does before calling them.
 */
#include "model/ProjectMaterialsInvariantViolation.h"

namespace tavlin {

QLatin1StringView name(ProjectMaterialsInvariantViolation violation)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // missing name. The names are literals, so callers may pass data() to a "%s" format.
    switch (violation) {
    case ProjectMaterialsInvariantViolation::revisionAudioProjectMismatch:
        return QLatin1StringView("revisionAudioProjectMismatch");
    case ProjectMaterialsInvariantViolation::revisionXMLProjectMismatch:
        return QLatin1StringView("revisionXMLProjectMismatch");
    case ProjectMaterialsInvariantViolation::exactWaveformOwnerMismatch:
        return QLatin1StringView("exactWaveformOwnerMismatch");
    case ProjectMaterialsInvariantViolation::cloudAudioProcessingOwnerMissing:
        return QLatin1StringView("cloudAudioProcessingOwnerMissing");
    case ProjectMaterialsInvariantViolation::processingOwnerSplit:
        return QLatin1StringView("processingOwnerSplit");
    case ProjectMaterialsInvariantViolation::processingOwnerProjectMismatch:
        return QLatin1StringView("processingOwnerProjectMismatch");
    }
    return {};
}

std::optional<ProjectMaterialsInvariantViolation>
materialsInvariantViolation(const ProjectMaterialsState::Draft &draft)
{
    using Violation = ProjectMaterialsInvariantViolation;

    // Projects are compared only when both sides exist; a revision without audio, or audio without
    // a revision, passes.
    if (draft.revision && draft.resolvedAudio && draft.revision->projectID != draft.resolvedAudio->projectID)
        return Violation::revisionAudioProjectMismatch;
    if (draft.revision && draft.xml.kind == CurrentXMLMaterialHydrationState::Kind::resolved &&
        draft.revision->projectID != draft.xml.projectID)
        return Violation::revisionXMLProjectMismatch;
    if (draft.exactWaveformIdentity && !matchesExactWaveformIdentity(draft))
        return Violation::exactWaveformOwnerMismatch;

    const bool processingActive = draft.processing.kind != AudioProcessingState::Kind::idle;
    const bool ownerPresent = draft.processingProjectID.has_value();
    const bool cloudAudio = draftHasCloudAudio(draft);
    using Upload = AudioUploadState::Kind;
    const Upload upload = draft.upload.kind;
    const bool uploadActive =
        upload == Upload::processing || upload == Upload::uploading || upload == Upload::paused;

    // Tested before the split check, so cloud audio with idle processing gets this more specific
    // answer.
    if (cloudAudio && !(processingActive && ownerPresent))
        return Violation::cloudAudioProcessingOwnerMissing;
    const bool owned = processingActive && ownerPresent;
    // Processing and its owner must be both present or both absent, and an owned processing needs
    // an active upload or cloud audio behind it. An upload in uploading with idle processing and
    // no owner passes; the same upload in processing does not.
    if (processingActive != ownerPresent || (upload == Upload::processing && !owned) ||
        (owned && !uploadActive && !cloudAudio))
        return Violation::processingOwnerSplit;
    // The owner is compared with revision and audio separately, so it is still checked when just
    // one of them is known.
    if (draft.processingProjectID) {
        const QUuid owner = *draft.processingProjectID;
        if ((draft.revision && draft.revision->projectID != owner) ||
            (draft.resolvedAudio && draft.resolvedAudio->projectID != owner))
            return Violation::processingOwnerProjectMismatch;
    }
    return std::nullopt;
}

} // namespace tavlin
