#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>

namespace tavlin {

// What one export or delivery is about, taken from the workspace when it starts. A result whose
// identity no longer matches the workspace is dropped.
struct AudioWorkspaceExportOperationIdentity
{
    // The project XML uploaded from this machine for the current timeline generation.
    struct LocalXML
    {
        QUuid fileID;

        bool operator==(const LocalXML &) const = default;
    };

    // The XML material that the service's current materials name.
    struct CanonicalXML
    {
        QUuid fileID;
        QUuid contextID;

        bool operator==(const CanonicalXML &) const = default;
    };

    using XMLSource = std::variant<LocalXML, CanonicalXML>;

    enum class AudioSource { local, canonical };

    QUuid projectID;
    std::uint64_t timelineGeneration = 0;
    QUuid xmlFileID;                   // repeats the file of xmlSource
    std::optional<QUuid> xmlContextID; // repeats the context of a canonical xmlSource
    QUuid audioFileID;
    QUuid storyID;
    TimelineDeliveryTarget target = TimelineDeliveryTarget::finalCut;
    XMLSource xmlSource;
    AudioSource audioSource = AudioSource::local;

    bool operator==(const AudioWorkspaceExportOperationIdentity &) const = default;
};

} // namespace tavlin
