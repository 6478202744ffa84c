#pragma once

#include "engine/EngineSidecar.h"

#include <QUuid>

#include <optional>

namespace tavlin {

enum class SidecarLifecyclePhase { eof, processExited };

// The engine client's own record of its engine's end of output or exit.
struct SidecarLifecycleEvent
{
    QUuid sidecarID;
    SidecarLifecyclePhase phase = SidecarLifecyclePhase::eof;
    bool expectedShutdown = false;

    static std::optional<SidecarLifecycleEvent> from(const SidecarEvent &event);
    // The "sidecar.lifecycle" event; the termination status goes only with processExited.
    static SidecarEvent record(QUuid sidecarID, SidecarLifecyclePhase phase, bool expectedShutdown,
                               std::optional<qint32> terminationStatus = std::nullopt);

    bool operator==(const SidecarLifecycleEvent &) const = default;
};

} // namespace tavlin
