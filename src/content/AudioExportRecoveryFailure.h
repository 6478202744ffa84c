#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace tavlin {

// The story was built from an older material revision than the project's current one.
struct AudioExportStaleSource
{
    QUuid storyID;
    qint64 sourceRevision = 0;
    qint64 currentRevision = 0; // greater than sourceRevision

    bool operator==(const AudioExportStaleSource &) const = default;
};

struct AudioExportMulticamBeatFailure
{
    qint64 position = 0;
    QString reason; // already passed through the server text guard

    bool operator==(const AudioExportMulticamBeatFailure &) const = default;
};

// Beats the service could not map onto the multicamera timeline.
struct AudioExportMulticamFailure
{
    std::optional<QUuid> storyID;
    std::optional<QUuid> xmlFileID;
    bool partialAvailable = false;               // when true, both ids are set and beats is not empty
    QList<AudioExportMulticamBeatFailure> beats; // ascending, unique positions; at most 512

    bool operator==(const AudioExportMulticamFailure &) const = default;
};

// An export refusal the user can repair: staleSource or multicamMappingIncomplete.
using AudioExportRecoveryFailure = std::variant<AudioExportStaleSource, AudioExportMulticamFailure>;

} // namespace tavlin
