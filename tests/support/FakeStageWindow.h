#pragma once

#include "ui/workspace/StageWindow.h"

#include <QList>
#include <QObject>

#include <functional>

namespace tavlin::test {

// A window for a stage's host: the snapshot, the workspace's answers and the artifact identity are
// the test's (the workspace's own rules where it sets none); what the stage asks of the window is
// counted. It is an object, so that work outliving a stage can be told when the window is gone.
class FakeStageWindow final : public QObject, public StageWindow
{
public:
    AudioWorkspaceSnapshot audioWorkspaceSnapshot() const override
    {
        return snapshot ? snapshot() : AudioWorkspaceSnapshot{};
    }
    AudioWorkspaceStageNavigation stageNavigation(AudioWorkspaceStage stage,
                                                  const AudioWorkspaceSnapshot &shown,
                                                  const TavlinWorkspaceCatalog &strings) const override
    {
        return navigation ? navigation(stage, shown, strings)
                          : StageWindow::stageNavigation(stage, shown, strings);
    }
    std::optional<AudioWorkspaceStage> nextStepTarget(const AudioWorkspaceSnapshot &shown,
                                                      AudioWorkspaceStage stage) const override
    {
        return recommended ? recommended(shown, stage) : StageWindow::nextStepTarget(shown, stage);
    }
    void selectWorkspaceStage(AudioWorkspaceStage stage) override { selected.append(stage); }
    void retryTranscriptPlayback() override { ++playbackRetries; }
    void presentSpeakerIdentity() override { speakerIdentityPresented = true; }
    bool canStartTimelineImport() const override { return timelineImportAllowed; }
    void presentConnectors() override { ++connectorPresentations; }
    std::optional<MaterialsAudioArtifactIdentity> materialsArtifactIdentity() const override
    {
        return artifactIdentity ? std::optional(artifactIdentity()) : std::nullopt;
    }

    std::function<AudioWorkspaceSnapshot()> snapshot;
    std::function<AudioWorkspaceStageNavigation(AudioWorkspaceStage, const AudioWorkspaceSnapshot &,
                                                const TavlinWorkspaceCatalog &)>
        navigation;
    std::function<std::optional<AudioWorkspaceStage>(const AudioWorkspaceSnapshot &, AudioWorkspaceStage)>
        recommended;
    std::function<MaterialsAudioArtifactIdentity()> artifactIdentity;
    bool timelineImportAllowed = false;

    QList<AudioWorkspaceStage> selected;
    quint64 playbackRetries = 0;
    bool speakerIdentityPresented = false;
    int connectorPresentations = 0;
};

} // namespace tavlin::test
