#pragma once

namespace tavlin {

// The sentence that explains a stage's state. The codes are fixed: code k is the k-th of the
// workspace catalog's eleven prerequisite texts, from selectProjectPrerequisite (0) to
// selectScriptAndEditorPrerequisite (10): TavlinWorkspaceCatalog::prerequisiteText(prerequisiteCode(p)).
enum class AudioWorkspaceStagePrerequisite {
    selectProject = 0,
    filesReady = 1,
    attachTimelineAndProcessAudio = 2,
    loadTranscript = 3,
    finishFiles = 4,
    createScenario = 5,
    loadTranscriptFirst = 6,
    selectScript = 7,
    loadScripts = 8,
    saveSelectedScript = 9,
    selectScriptAndEditor = 10,
};

constexpr int prerequisiteCode(AudioWorkspaceStagePrerequisite prerequisite)
{
    return static_cast<int>(prerequisite);
}

} // namespace tavlin
