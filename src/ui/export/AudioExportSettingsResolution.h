#pragma once

#include "content/AudioExportSettings.h"
#include "ui/export/AudioExportStageContext.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <stop_token>

namespace tavlin {

// A project in a task identity: its upper-case hyphenated text, or "none".
QString exportIdentityProjectText(const std::optional<QUuid> &projectID);

// The identity of the settings task: the session generation, the selected project and whether
// the export stage is the route's stage, joined by ":".
QString exportTaskIdentity(std::uint64_t sessionGeneration, const std::optional<QUuid> &projectID,
                           bool isExportStageSelected);
QString exportTaskIdentity(const AudioExportStageContext &context);

// The editor a saved destination names; none for the service's unavailable and unknown words.
std::optional<TimelineDeliveryTarget> deliveryTarget(const AudioExportDestination &destination);
AudioExportDestination exportDestination(TimelineDeliveryTarget target);

// Reads the selected project's saved export settings into the root view's destination selection
// and the presentation owner's editor and frame rate. Writes nothing once stopped, once the
// identity has moved on or once another project is selected.
QCoro::Task<void> resolveExportSettings(AudioExportStageContext context, std::stop_token stop);

// What the open project's export state forgets when another project, projectID, is opened; the
// delivery method becomes the one chosen for that project.
void resetExportForProjectChange(const AudioExportStageContext &context,
                                 const std::optional<QUuid> &projectID);

} // namespace tavlin
