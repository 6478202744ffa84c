#pragma once

#include "content/ProjectMaterialsAudioReadDisposition.h"
#include "model/ProjectMaterialsState.h"

#include <QUuid>

#include <optional>

namespace tavlin {

// The read disposition of a normalised draft for the selected project in the current session.
ProjectMaterialsAudioReadDisposition deriveAudioReadDisposition(const ProjectMaterialsState::Draft &draft,
                                                                std::optional<QUuid> selectedProjectID,
                                                                quint64 sessionGeneration);

} // namespace tavlin
