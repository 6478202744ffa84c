#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <array>
#include <optional>

namespace tavlin {

// The stages of an open project's workspace, in the order the user works through them.
enum class AudioWorkspaceStage { files, transcript, compose, scripts, export_ };

inline constexpr std::array<AudioWorkspaceStage, 5> allAudioWorkspaceStages{
    AudioWorkspaceStage::files, AudioWorkspaceStage::transcript, AudioWorkspaceStage::compose,
    AudioWorkspaceStage::scripts, AudioWorkspaceStage::export_};

// "files", "transcript", "compose", "scripts", "export"; also the tail of the stage controls'
// accessibility identifiers.
QLatin1StringView rawValue(AudioWorkspaceStage stage);

// The stage whose raw value is exactly `text` (case-sensitive, untrimmed); none for any other text.
std::optional<AudioWorkspaceStage> audioWorkspaceStageFromRawValue(QStringView text);

// The stage before and after `stage` in workflow order; none before files and after export.
std::optional<AudioWorkspaceStage> previousStage(AudioWorkspaceStage stage);
std::optional<AudioWorkspaceStage> nextStage(AudioWorkspaceStage stage);

// Equal to the hash of the raw value as a QString.
size_t qHash(AudioWorkspaceStage stage, size_t seed = 0) noexcept;

} // namespace tavlin
