#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>

namespace tavlin {

struct AudioWorkspaceSnapshot;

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

    // The export the snapshot stands for: its selected story of the current audio, for the chosen
    // editor that the export capability confirms, over the service's canonical XML and audio or,
    // while the service names neither, over the XML and audio uploaded for the current timeline
    // generation. None when any of that is missing.
    static std::optional<AudioWorkspaceExportOperationIdentity> of(const AudioWorkspaceSnapshot &snapshot);

    // Whether snapshot still shows this export: the same project, generation, sources, story and
    // editor. A local identity keeps matching after canonical materials appear as long as the
    // local fields still hold.
    bool matches(const AudioWorkspaceSnapshot &snapshot) const;

    bool operator==(const AudioWorkspaceExportOperationIdentity &) const = default;
};

// Whether source still describes snapshot for projectID at timelineGeneration.
bool matches(const AudioWorkspaceExportOperationIdentity::XMLSource &source,
             const AudioWorkspaceSnapshot &snapshot, const QUuid &projectID,
             std::uint64_t timelineGeneration);
bool matches(AudioWorkspaceExportOperationIdentity::AudioSource source,
             const AudioWorkspaceSnapshot &snapshot, const QUuid &projectID, std::uint64_t timelineGeneration,
             const QUuid &audioFileID);

} // namespace tavlin
