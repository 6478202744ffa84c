#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"

#include <QString>

#include <optional>

namespace tavlin {

// The next-step bar under a stage: where it leads and what it says.
struct AudioWorkspaceNextStepPresentation
{
    AudioWorkspaceStage target = AudioWorkspaceStage::transcript;
    QString eyebrow;
    QString description;
    QString actionLabel;

    // Only files → transcript, transcript → compose and scripts → export have a bar, and only
    // while the snapshot offers that next step; scripts → export only once a version is selected.
    static std::optional<AudioWorkspaceNextStepPresentation> make(AudioWorkspaceStage stage,
                                                                  const AudioWorkspaceSnapshot &snapshot,
                                                                  const TavlinWorkspaceCatalog &strings);

    bool operator==(const AudioWorkspaceNextStepPresentation &) const = default;
};

// A stage's neighbours in workflow order and, while the next one cannot be opened, the text of
// its prerequisite.
struct AudioWorkspaceStageNavigation
{
    std::optional<AudioWorkspaceStage> previous;
    std::optional<AudioWorkspaceStage> next;
    std::optional<QString> prerequisiteText;

    bool operator==(const AudioWorkspaceStageNavigation &) const = default;
};

AudioWorkspaceStageNavigation stageNavigation(AudioWorkspaceStage stage,
                                              const AudioWorkspaceSnapshot &snapshot,
                                              const TavlinWorkspaceCatalog &strings);

} // namespace tavlin
