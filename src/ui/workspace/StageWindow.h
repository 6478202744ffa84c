#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "content/MaterialsAudioArtifactIdentity.h"
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"

#include <optional>

namespace tavlin {

// What a stage's host asks of the window that shows it, beyond its source and its actions: the
// window's own facts, the sheets and stages it presents and the workspace's answers about the stages.
// The root view's hosts answer for the window; tests supply their own. Each answer of this base is the
// one of a window that offers nothing, but for the workspace's, which are the workspace's own rules.
// Main thread only.
class StageWindow
{
public:
    virtual ~StageWindow() = default;

    // The open project's workspace, the window's own facts laid over the model's.
    virtual AudioWorkspaceSnapshot audioWorkspaceSnapshot() const { return {}; }
    // A stage's neighbours in the snapshot, with the next one's prerequisite text while it is not
    // reachable yet.
    virtual AudioWorkspaceStageNavigation stageNavigation(AudioWorkspaceStage stage,
                                                          const AudioWorkspaceSnapshot &snapshot,
                                                          const TavlinWorkspaceCatalog &strings) const;
    // The stage the workspace recommends after the given one, or none.
    virtual std::optional<AudioWorkspaceStage> nextStepTarget(const AudioWorkspaceSnapshot &snapshot,
                                                              AudioWorkspaceStage stage) const;
    // The user's choice of a stage.
    virtual void selectWorkspaceStage(AudioWorkspaceStage) {}
    // Counts the transcript playback's retry generation up by one.
    virtual void retryTranscriptPlayback() {}
    // Presents the speaker identity review.
    virtual void presentSpeakerIdentity() {}
    // Whether a timeline import may start now.
    virtual bool canStartTimelineImport() const { return false; }
    // Presents the editor connectors sheet.
    virtual void presentConnectors() {}
    // Presents or dismisses the Short generator sheet.
    virtual void presentShortGenerator(bool) {}
    // The identity of the audio the files stage may play, which only the window knows (whether the
    // stage is on screen); none leaves it to the stage's state.
    virtual std::optional<MaterialsAudioArtifactIdentity> materialsArtifactIdentity() const
    {
        return std::nullopt;
    }
};

} // namespace tavlin
