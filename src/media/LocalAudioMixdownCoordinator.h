#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "engine/EngineSidecar.h"
#include "engine/LocalAudioMixdownArtifact.h"
#include "engine/LocalAudioMixdownError.h"
#include "engine/LocalAudioMixdownFiles.h"
#include "engine/LocalMixdownInput.h"
#include "media/LocalMediaResolutionError.h"
#include "media/LocalMediaResolver.h"
#include "media/TimelineAudioMixdownClip.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// Why a mixdown run failed: its own failure, the resolver's, the engine client's (passed on
// unchanged) or the cancellation of its task.
struct LocalAudioMixdownFailure
{
    std::variant<LocalAudioMixdownError, LocalMediaResolutionError, SidecarFailure, Cancelled> value;

    LocalAudioMixdownFailure(LocalAudioMixdownError error) : value(error) {}
    LocalAudioMixdownFailure(LocalMediaResolutionError error) : value(error) {}
    LocalAudioMixdownFailure(SidecarFailure failure) : value(std::move(failure)) {}
    LocalAudioMixdownFailure(Cancelled) : value(Cancelled{}) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }

    bool operator==(const LocalAudioMixdownFailure &) const = default;
};

// A run's mix, with the source files whose clips it sounds in part or not at all because the file
// found holds no sound there (it has no sound stream, or ends before the clip does), each once in
// the order of its first such clip.
struct LocalAudioMixdownResult : LocalAudioMixdownArtifact
{
    QStringList silentSourcePaths;

    bool operator==(const LocalAudioMixdownResult &) const = default;
};

// Mixes a timeline's audio clips into one ".m4a" in the project's mixdown folder through the
// local engine, and checks the engine's reply. A value built anew for every run; progress
// reaches the caller through the event bus, not through the run.
struct LocalAudioMixdownCoordinator
{
    // The engine stop of a run cancelled while the engine mixes.
    static constexpr std::chrono::nanoseconds cancelExitWait{50'000'000};
    static constexpr std::chrono::nanoseconds cancelTerminateWait{250'000'000};

    LocalMediaResolver resolver;
    std::shared_ptr<EngineSidecar> sidecar;
    QString artifactDirectory; // the project's "audio-mixdowns" folder
    std::shared_ptr<const LocalAudioMixdownFiles> files;
    std::function<QUuid()> makeArtifactID; // callable from any thread

    // Without an artifactID the run asks makeArtifactID once.
    QCoro::Task<std::expected<LocalAudioMixdownResult, LocalAudioMixdownFailure>>
    mixdown(QList<TimelineAudioMixdownClip> clips, std::optional<QUuid> artifactID,
            std::stop_token stop) const;

    // Whether the engine refused the output for want of space ("output-unwritable", "no space
    // left on the output's device"); a run gives LocalAudioMixdownError::diskFull for it.
    static bool isDiskFull(const SidecarFailure &failure);
    // Whether the engine's output passed the file-size limit ("output-too-large"); a run gives
    // LocalAudioMixdownError::fileTooLarge for it.
    static bool passesFileSizeLimit(const SidecarFailure &failure);
    // The failed state a run's failure shows: the engine's findings about the source files and a
    // full disk apart from every other failure. Not for a cancellation, which shows none.
    static LocalAudioMixdownState failedState(const LocalAudioMixdownFailure &failure);
    // "artifact://mixdown/<lower-case UUID>", the reference a run with this identity sends.
    static QString artifactText(QUuid artifactID);
    // The "audio.mixdown" payload for these inputs.
    static JSONValue::Object commandPayload(const QString &artifact, const QString &outputPath,
                                            const QList<LocalMixdownInput> &inputs);
};

} // namespace tavlin
