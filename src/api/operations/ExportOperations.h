#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIWorkspace.h"
#include "api/operations/StoryOperations.h"
#include "content/AudioExportAdditionalFile.h"
#include "content/AudioExportSettings.h"
#include "content/TimelineDeliveryTarget.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tavlin {

// The narrative timeline of one story version for one editor: FCPXML for finalCut, the
// interchange XML for the others. Checked before anything is sent (validation): fps in (0, 120],
// buffer in [0, 2], at most 512 omitted positions, none negative or repeated, joined into at most
// 4,096 characters, and only for finalCut. The body is returned as received.
QCoro::Task<APICallResult<QByteArray>>
narrativeExport(APIClient client, QUuid projectID, QUuid fileID, QUuid storyID, QUuid xmlFileID,
                TimelineDeliveryTarget target, double fps, double buffer, bool allowStale,
                QList<qint64> omittedBeatPositions, QString token, std::stop_token stop);

// Request function of the export-settings write; returns the reply record unchanged. No query
// item or extra header is allowed.
QCoro::Task<APICallOutcome<GeneratedAPI::ExportSettingResponse>>
putExportSettings(APIClient client, GeneratedAPI::ExportSettingPayload body, RequestFunctionInputs inputs,
                  std::stop_token stop);

// The project's stored export settings, or none. A reply for another project is refused; an
// unknown editor word is kept as unknown, a frame rate that is not standard reads as 25.
QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>>
exportSettings(APIClient client, QUuid projectID, QString token, std::stop_token stop);

// Stores the settings; only premiere, resolve and finalCut can be written (else
// invalidResponse, nothing sent). The write counts only when the reply echoes the project, the
// word and the frame rate.
QCoro::Task<APICallOutcome<void>> updateExportSettings(APIClient client, AudioExportSettings settings,
                                                       QString token, std::stop_token stop);

// One side file of a story version. fps must snap to a standard rate and the annotated XML
// cannot be asked for from stale material (validation, nothing sent).
QCoro::Task<APICallResult<QByteArray>> exportAdditionalFile(APIClient client, QUuid projectID, QUuid fileID,
                                                            QUuid storyID, AudioExportAdditionalFile kind,
                                                            double fps, bool allowStale, QString token,
                                                            std::stop_token stop);

// The narrative export the model makes.
class NarrativeFCPXMLAPI
{
public:
    virtual ~NarrativeFCPXMLAPI() = default;

    virtual QCoro::Task<APICallResult<QByteArray>>
    narrativeExport(QUuid projectID, QUuid fileID, QUuid storyID, QUuid xmlFileID,
                    TimelineDeliveryTarget target, double fps, double buffer, bool allowStale,
                    QList<qint64> omittedBeatPositions, QString token, std::stop_token stop) = 0;
};

class LiveNarrativeFCPXMLAPI final : public NarrativeFCPXMLAPI
{
public:
    explicit LiveNarrativeFCPXMLAPI(APIClient client) : client_(std::move(client)) {}

    QCoro::Task<APICallResult<QByteArray>> narrativeExport(QUuid projectID, QUuid fileID, QUuid storyID,
                                                           QUuid xmlFileID, TimelineDeliveryTarget target,
                                                           double fps, double buffer, bool allowStale,
                                                           QList<qint64> omittedBeatPositions, QString token,
                                                           std::stop_token stop) override;

private:
    APIClient client_;
};

// Export settings and side files, for the export controller.
class AudioExportAPI
{
public:
    virtual ~AudioExportAPI() = default;

    virtual QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>>
    exportSettings(QUuid projectID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<void>> updateExportSettings(AudioExportSettings settings,
                                                                   QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallResult<QByteArray>>
    exportAdditionalFile(QUuid projectID, QUuid fileID, QUuid storyID, AudioExportAdditionalFile kind,
                         double fps, bool allowStale, QString token, std::stop_token stop) = 0;
};

class LiveAudioExportAPI final : public AudioExportAPI
{
public:
    explicit LiveAudioExportAPI(APIClient client) : client_(std::move(client)) {}

    QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>>
    exportSettings(QUuid projectID, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<void>> updateExportSettings(AudioExportSettings settings, QString token,
                                                           std::stop_token stop) override;
    QCoro::Task<APICallResult<QByteArray>> exportAdditionalFile(QUuid projectID, QUuid fileID, QUuid storyID,
                                                                AudioExportAdditionalFile kind, double fps,
                                                                bool allowStale, QString token,
                                                                std::stop_token stop) override;

private:
    APIClient client_;
};

} // namespace tavlin
