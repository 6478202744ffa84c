#pragma once

#include "content/AudioExportAdditionalFile.h"
#include "content/AudioExportDeliveryPayload.h"
#include "content/AudioExportSettings.h"
#include "content/TimelineDeliveryTarget.h"

#include <QLatin1StringView>
#include <QList>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace tavlin {

// Where the current side-file operation stands.
struct AudioExportOperationState
{
    enum class Kind { loading, ready, delivering, failed, idle };

    Kind kind = Kind::idle;
    std::optional<AudioExportAdditionalFile> file;     // loading, failed
    std::optional<AudioExportDeliveryPayload> payload; // ready, delivering

    static AudioExportOperationState loading(AudioExportAdditionalFile kind)
    {
        return {Kind::loading, kind, {}};
    }
    static AudioExportOperationState ready(AudioExportDeliveryPayload payload)
    {
        return {Kind::ready, {}, std::move(payload)};
    }
    static AudioExportOperationState delivering(AudioExportDeliveryPayload payload)
    {
        return {Kind::delivering, {}, std::move(payload)};
    }
    static AudioExportOperationState failed(AudioExportAdditionalFile kind)
    {
        return {Kind::failed, kind, {}};
    }
    static AudioExportOperationState idle() { return {}; }

    bool operator==(const AudioExportOperationState &) const = default;
};

// The result of the last local save of a side file; each failure but writeFailed says why.
enum class AudioExportLocalDeliveryOutcome {
    saved,
    savedAndOpened,
    writeFailed,
    diskFull,
    fileTooLarge,
    unsuitableDestination, // the chosen place is no file with an extension of the export
    folderNotWritable,     // no permission in the folder, or a read-only disk
    nameTooLong,
};

// The export stage's chosen kind of export.
enum class AudioExportMode { montage, timecodes };

QLatin1StringView rawValue(AudioExportMode mode);
std::optional<AudioExportMode> audioExportMode(QStringView rawValue);
QList<AudioExportMode> audioExportModeCases();

// The destinations a user can choose: premiere, resolve, finalCut.
QList<AudioExportDestination> audioExportDestinationCases();

struct AudioExportDestinationSelection
{
    enum class Kind { selected, requiresExplicitSelection };

    Kind kind = Kind::requiresExplicitSelection;
    std::optional<TimelineDeliveryTarget> target; // selected only

    static AudioExportDestinationSelection selected(TimelineDeliveryTarget target)
    {
        return {Kind::selected, target};
    }
    static AudioExportDestinationSelection requiresExplicitSelection() { return {}; }

    bool operator==(const AudioExportDestinationSelection &) const = default;
};

// How far the export stage has come with the open project's settings.
struct AudioExportSettingsResolutionState
{
    enum class Kind { resolving, resolved, unavailable, unresolved };

    Kind kind = Kind::unresolved;
    QUuid projectID; // all but unresolved

    static AudioExportSettingsResolutionState resolving(QUuid project) { return {Kind::resolving, project}; }
    static AudioExportSettingsResolutionState resolved(QUuid project) { return {Kind::resolved, project}; }
    static AudioExportSettingsResolutionState unavailable(QUuid project)
    {
        return {Kind::unavailable, project};
    }
    static AudioExportSettingsResolutionState unresolved() { return {}; }

    // False without a project; always true while resolving or unresolved; otherwise true when
    // the state belongs to another project.
    bool needsResolution(std::optional<QUuid> project) const;

    bool operator==(const AudioExportSettingsResolutionState &) const = default;
};

struct AudioExportSettingsLoadOutcome
{
    enum class Kind { loaded, noSettings, notConfigured, unavailable, superseded };

    Kind kind = Kind::unavailable;
    std::optional<AudioExportSettings> settings; // loaded only

    static AudioExportSettingsLoadOutcome loaded(AudioExportSettings settings)
    {
        return {Kind::loaded, std::move(settings)};
    }
    static AudioExportSettingsLoadOutcome noSettings() { return {Kind::noSettings, {}}; }
    static AudioExportSettingsLoadOutcome notConfigured() { return {Kind::notConfigured, {}}; }
    static AudioExportSettingsLoadOutcome unavailable() { return {Kind::unavailable, {}}; }
    static AudioExportSettingsLoadOutcome superseded() { return {Kind::superseded, {}}; }

    bool operator==(const AudioExportSettingsLoadOutcome &) const = default;
};

} // namespace tavlin
