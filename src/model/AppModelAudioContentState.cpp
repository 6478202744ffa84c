// The story composer's transcript context, rebuilt from the model's audio content.
#include "model/AppModelFlowStates.h"

namespace tavlin {

namespace {

// The defaults are the fallback answer. With usesFallback the composer can tell a project that is
// a wedding from one that is merely treated as such.
struct ProjectTypeChoice
{
    ScenarioProjectType type = ScenarioProjectType::wedding;
    bool usesFallback = true;
};

// An unknown project, an absent type, a blank one and an unrecognised one all give the fallback.
// Case and outer spaces are removed before the lookup, so " Wedding " is looked up as "wedding".
ProjectTypeChoice projectTypeOf(const QList<GeneratedAPI::ProjectResponse> &projects, const QUuid &projectID)
{
    const auto project =
        std::find_if(projects.cbegin(), projects.cend(),
                     [&](const GeneratedAPI::ProjectResponse &p) { return p.id == projectID; });
    if (project == projects.cend() || !project->projectType)
        return {};
    const QString text = project->projectType->trimmed().toLower();
    if (text.isEmpty())
        return {};
    if (const auto type = scenarioProjectTypeFromRawValue(text))
        return {*type, false};
    return {};
}

ScenarioTranscriptContext contextFor(QUuid projectID, const AudioTranscript &transcript,
                                     ProjectTypeChoice type, std::optional<ScenarioGenerationPins> pins)
{
    const TranscriptSpeakerNames names = transcriptSpeakerNames(transcript);
    ScenarioTranscriptContext context;
    context.projectID = projectID;
    context.fileID = transcript.fileID;
    // Already trimmed, distinct, non-empty and sorted.
    context.speakers = names.usedSpeakers;
    context.hasTranscriptSegments = !transcript.segments.isEmpty();
    // A missing speaker and a blank one both count as unattributed. Without segments this is
    // false, which is why hasTranscriptSegments is kept beside it.
    context.hasUnattributedTranscriptSegments = std::any_of(
        transcript.segments.cbegin(), transcript.segments.cend(),
        [](const AudioTranscriptSegment &s) { return !s.speaker || s.speaker->trimmed().isEmpty(); });
    context.hasExcludedDeclaredSpeakers = !names.silentSpeakers.isEmpty();
    context.projectType = type.type;
    context.usesFallbackProjectType = type.usesFallback;
    // The audio's own length, else as far as its speech reaches.
    context.materialSeconds = transcript.durationSeconds;
    // The largest end is searched for, since the last segment need not end last: with ends at
    // 12.5, 40 and 31 the length is 40. If no end lies above zero, the length stays unknown.
    if (!context.materialSeconds && !transcript.segments.isEmpty()) {
        const double end = std::ranges::max(transcript.segments, {}, &AudioTranscriptSegment::endTime).endTime;
        if (end > 0)
            context.materialSeconds = end;
    }
    context.generationPins = std::move(pins);
    return context;
}

} // namespace

// A marker maps onto the composer's completion: `current` completes the refresh and may publish without an
// open window; otherwise it only closes a window that is still open.
void AppModel::refreshAudioContentState(std::optional<AuthoritativeRefreshMarker> marker)
{
    // Stays empty without a selected project or a loaded transcript. The empty context is still
    // applied below, so the composer hears that there is no material.
    std::optional<ScenarioTranscriptContext> context;
    const AudioTranscriptState &transcriptState = m_content.transcriptState;
    const std::optional<QUuid> &projectID = m_projects.selectedProjectID;
    if (projectID && transcriptState.kind == AudioTranscriptState::Kind::loaded &&
        transcriptState.transcript) {
        const ProjectTypeChoice type = projectTypeOf(m_session.lastKnownGoodProjects, *projectID);
        context = contextFor(*projectID, *transcriptState.transcript, type,
                             effectiveMaterials().scenarioGenerationPins);
    }

    std::optional<Generation> refreshGeneration;
    ComposerContextMode mode = ComposerContextMode::ordinary;
    if (marker) {
        refreshGeneration = marker->generation;
        mode = marker->current ? ComposerContextMode::authoritative : ComposerContextMode::refreshCompletion;
    }
    const bool hasContext = context.has_value();
    // Taken now because the context is moved away in the next step, while the summary must still
    // be matched against its file.
    const QUuid fileID = hasContext ? context->fileID : QUuid();
    // If the context was not applied, the summary is left alone too, so the composer does not get
    // a summary for a context it did not take.
    if (!applyComposerContext(std::move(context), refreshGeneration, mode))
        return;
    if (!hasContext) {
        m_composer->updateMaterialSummary(std::nullopt);
        return;
    }

    // While the summary is idle or loading, the composer keeps what it has. A loaded summary of
    // another file is replaced by none.
    const AudioMaterialSummaryState &summary = m_content.materialSummaryState;
    switch (summary.kind) {
    case AudioMaterialSummaryState::Kind::idle:
    case AudioMaterialSummaryState::Kind::loading:
        return;
    case AudioMaterialSummaryState::Kind::unavailable:
        m_composer->updateMaterialSummary(std::nullopt);
        return;
    case AudioMaterialSummaryState::Kind::loaded:
        if (summary.summary && summary.summary->fileID == fileID)
            m_composer->updateMaterialSummary(summary.summary);
        else
            m_composer->updateMaterialSummary(std::nullopt);
        return;
    }
}

} // namespace tavlin
