/*
 * Converts export modes to words and back, lists the selectable modes and destinations, and
 * decides whether a project's settings still need resolving.
 */
#include "content/AudioExportControllerState.h"

namespace tavlin {

QLatin1StringView rawValue(AudioExportMode mode)
{
    return mode == AudioExportMode::montage ? QLatin1StringView("montage") : QLatin1StringView("timecodes");
}

std::optional<AudioExportMode> audioExportMode(QStringView text)
{
    // Comparing with rawValue keeps both directions in step; case matters, so "Montage" yields
    // none.
    for (const AudioExportMode mode : audioExportModeCases()) {
        if (text == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

QList<AudioExportMode> audioExportModeCases()
{
    return {AudioExportMode::montage, AudioExportMode::timecodes};
}

QList<AudioExportDestination> audioExportDestinationCases()
{
    return {AudioExportDestination::premiere(), AudioExportDestination::resolve(),
            AudioExportDestination::finalCut()};
}

bool AudioExportSettingsResolutionState::needsResolution(std::optional<QUuid> project) const
{
    if (!project)
        return false;
    switch (kind) {
    case Kind::resolving:
    case Kind::unresolved:
        return true;
    // Unavailable counts as settled too, so it asks for nothing more while the same project stays
    // open.
    case Kind::resolved:
    case Kind::unavailable:
        return projectID != *project;
    }
    return true;
}

} // namespace tavlin
