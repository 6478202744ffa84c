#pragma once

// Small records the model keeps in its fields: owner tokens that a flow captures when it starts
// and compares after every suspension, and receipts of what was attached or prepared. Every
// record compares all of its fields.

#include "content/AudioStoryDetail.h"
#include "content/AudioTranscript.h"
#include "content/LocalTimelineXMLReceipt.h"
#include "content/TimelineDeliveryTarget.h"
#include "media/ProjectXMLUpload.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavlin {

// The last local timeline of a project in this run.
struct ProjectLocalTimelineContinuity
{
    LocalTimelineXMLReceipt receipt;
    PreparedProjectXML preparedXML;

    bool operator==(const ProjectLocalTimelineContinuity &) const = default;
};

// Owner of a narrative export fetch.
struct NarrativeFCPXMLExportOwner
{
    // Which XML the export was built against.
    struct XMLSource
    {
        enum class Kind { local, canonical };
        Kind kind = Kind::local;
        QUuid fileID;
        QUuid contextID; // canonical only

        static XMLSource local(QUuid fileID) { return {Kind::local, fileID, {}}; }
        static XMLSource canonical(QUuid fileID, QUuid contextID)
        {
            return {Kind::canonical, fileID, contextID};
        }

        bool operator==(const XMLSource &) const = default;
    };
    // Which audio the export was built against.
    enum class AudioSource { local, canonical };

    QUuid projectID;
    QUuid audioFileID;
    QUuid storyID;
    AudioStoryDetail storyDetail;
    quint64 storySelectionGeneration = 0;
    TimelineDeliveryTarget target = TimelineDeliveryTarget::finalCut;
    quint64 sessionGeneration = 0;
    quint64 timelineGeneration = 0;
    quint64 audioUploadGeneration = 0;
    quint64 projectXMLUploadGeneration = 0;
    XMLSource xmlSource;
    AudioSource audioSource = AudioSource::local;

    bool operator==(const NarrativeFCPXMLExportOwner &) const = default;
};

// The request of a narrative export that the service refused with a repairable failure.
struct NarrativeExportRecoveryOptions
{
    double fps = 0; // the snapped rate that was sent
    double buffer = 0;
    bool allowStale = false;
    QList<qint64> omittedBeatPositions;

    bool operator==(const NarrativeExportRecoveryOptions &) const = default;
};

// Summary of a chosen timeline before it is stored.
struct ProjectTimelineSummaryDraft
{
    QUuid projectID;
    QString displayName;
    QString dialect;
    double durationSeconds = 0;
    double framesPerSecond = 0;
    qint64 clipCount = 0;
    qint64 sourceCount = 0;
    qint64 warningCount = 0;
    qint64 resolvedMediaCount = 0;
    qint64 missingMediaCount = 0;

    // Doubles compare numerically: a NaN duration makes a draft unequal even to itself.
    bool operator==(const ProjectTimelineSummaryDraft &) const = default;
};

// The cloud XML a new timeline would replace.
struct ProjectXMLReplacementCandidate
{
    QUuid projectID;
    QUuid fileID;
    std::optional<QString> storageSHA256;
    QString displayName;

    bool operator==(const ProjectXMLReplacementCandidate &) const = default;
};

enum class ProjectMaterialsGeneratorMissingPrerequisite {
    missingApprovedSyncRun,
    missingApprovedAudioSelects
};

// What a generator-availability recheck compares against: the project's audio at a material
// revision and the prerequisite that was missing.
struct ProjectMaterialsGeneratorRecheckBaseline
{
    QUuid projectID;
    QUuid fileID;
    qint64 materialRevision = 0;
    ProjectMaterialsGeneratorMissingPrerequisite terminal =
        ProjectMaterialsGeneratorMissingPrerequisite::missingApprovedSyncRun;

    bool operator==(const ProjectMaterialsGeneratorRecheckBaseline &) const = default;
};

// A running recheck of generator availability.
struct GeneratorAvailabilityRecheckAttempt
{
    QUuid id;
    ProjectMaterialsGeneratorRecheckBaseline baseline;

    bool operator==(const GeneratorAvailabilityRecheckAttempt &) const = default;
};

// Intent to reconnect a project's timeline and audio.
struct MaterialsReconnectIntent
{
    QUuid projectID;
    QUuid audioFileID;
    quint64 hydrationGeneration = 0;
    std::optional<QUuid> canonicalXMLFileID;
    std::optional<QUuid> canonicalXMLContextID;
    std::optional<QString> canonicalXMLStorageSHA256;
    std::optional<quint64> timelineGeneration;

    bool operator==(const MaterialsReconnectIntent &) const = default;
};

// Whether a reassignment to `name` would change anything: some segment has no speaker or
// another one (compared under canonical equivalence).
bool hasSegmentNotAttributed(const QList<AudioTranscriptSegment> &segments, const QString &name);

// A regular file (a symbolic link is not followed) with at least one byte; false whenever
// that cannot be established.
bool isNonEmptyRegularFile(const QUrl &fileURL);

// 32 bytes from the system's cryptographically secure random number generator.
QByteArray makeRandomKeyMaterial();

} // namespace tavlin
