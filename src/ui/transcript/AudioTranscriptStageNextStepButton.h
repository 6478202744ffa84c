#pragma once

#include "content/AudioWorkspaceStage.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"

#include <QString>

#include <optional>

namespace tavlin {

// What the workspace's stage navigation says about the stage after the transcript stage: which it
// is, and why it cannot be opened yet (no text while it can).
struct AudioTranscriptStageFollowingStep
{
    std::optional<AudioWorkspaceStage> stage;
    std::optional<QString> prerequisiteText;

    bool operator==(const AudioTranscriptStageFollowingStep &) const = default;
};

// The transcript stage's own step to the following stage, shown at the trailing end of its player
// dock in place of the workspace's next-step bar. It stays enabled while the following stage is not
// reachable yet; its help text then says why.
struct AudioTranscriptStageNextStepButton
{
    AudioWorkspaceStage stage = AudioWorkspaceStage::compose;
    QString title;
    QString identifier;
    QString helpText;
    bool fullWidth = false;
    bool isEnabled = true;
    bool isAccessibilityHidden = false;

    bool operator==(const AudioTranscriptStageNextStepButton &) const = default;

    // None when there is no following stage. The title offers the story settings once the workspace
    // recommends the compose stage, and names the following stage before that.
    static std::optional<AudioTranscriptStageNextStepButton>
    make(const AudioTranscriptStageFollowingStep &following, std::optional<AudioWorkspaceStage> recommended,
         const TavlinWorkspaceCatalog &strings);

    // The workspace catalog's label of a stage.
    static QString stageLabel(AudioWorkspaceStage stage, const TavlinWorkspaceCatalog &strings);
};

} // namespace tavlin
