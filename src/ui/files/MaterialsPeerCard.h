#pragma once

#include "media/ProjectAudioDownloadProgress.h"
#include "ui/files/MaterialsWorkflowPresentation.h"

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <optional>

namespace tavlin {

// The two materials of a project, side by side on the materials panel.
enum class MaterialsPeerCardKind { audio, timeline };

inline constexpr std::array<MaterialsPeerCardKind, 2> allMaterialsPeerCardKinds{
    MaterialsPeerCardKind::audio, MaterialsPeerCardKind::timeline};

// "audio", "timeline": also the card's identity.
QLatin1StringView rawValue(MaterialsPeerCardKind kind);

enum class MaterialsPeerCardStatusMark { pending, localReceipt, sourceRelink, complete };

enum class MaterialsPeerCardActivity {
    none,
    audioDownload,
    timelinePreparation,
    timelineVerification,
    portableXML
};

// Where one material stands between the cloud and this computer, and what may be done about it.
struct MaterialsPeerCard
{
    MaterialsPeerCardKind kind = MaterialsPeerCardKind::audio;
    QString title;
    QString body;
    MaterialsPeerCardStatusMark statusMark = MaterialsPeerCardStatusMark::pending;
    std::optional<MaterialsWorkflowActionControl> actionControl;
    std::optional<MaterialsWorkflowActionControl> secondaryActionControl; // timeline card only
    std::optional<ProjectAudioDownloadProgress> progress;                 // audio card only
    MaterialsPeerCardActivity activity = MaterialsPeerCardActivity::none;
    QString statusIdentifier; // accessibility identifier of the card's status

    QLatin1StringView id() const { return rawValue(kind); }

    bool operator==(const MaterialsPeerCard &) const = default;
};

} // namespace tavlin
