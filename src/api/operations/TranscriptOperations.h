#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/APIOperationProfiles.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIEdits.h"
#include "content/AudioTranscript.h"
#include "content/AudioTranscriptSpeakerReassignment.h"
#include "content/AudioTranscriptTextEditReceipt.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tavlin {

// Reads the transcript of a file. The reply is rejected whole (invalidResponse) when it names
// another file, has a negative segment count or a negative or non-finite duration, or when a
// segment belongs to another file, shares its index or id with another, has a negative index,
// or has times that are not finite, start before 0 or end before they start. The segments come
// back in ascending index order; nothing else is changed.
QCoro::Task<APICallOutcome<AudioTranscript>> transcript(APIClient client, QUuid projectID, QUuid fileID,
                                                        QString token, std::stop_token stop);

// One request of an operation whose accepted reply is a JSON object, handed back as it decoded.
// An absent Accept value means "application/json"; an absent byte limit reads the whole reply.
// Checked before sending, in this order: base URL, path parameters and query names, extra
// headers (none is allowed for these operations), Accept, token.
QCoro::Task<APICallResult<JSONObjectReply>>
performJSONObjectRequest(APIClient client, APIOperation operation, std::optional<QByteArray> jsonBody,
                         std::optional<QString> token, QMap<QString, QString> pathParameters,
                         QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                         std::optional<QString> accept, std::optional<qint64> byteLimit,
                         std::stop_token stop);

// PATCH .../transcript/reassign with "project_id" and "file_id".
QCoro::Task<APICallResult<JSONObjectReply>>
patchTranscriptReassign(APIClient client, std::optional<GeneratedAPI::SegmentReassignRequest> body,
                        std::optional<QString> token, QMap<QString, QString> pathParameters,
                        QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                        std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop);

// PATCH .../transcript/segments/{segment_id}/text with "project_id", "file_id" and "segment_id".
QCoro::Task<APICallResult<JSONObjectReply>> patchTranscriptSegmentText(
    APIClient client, std::optional<GeneratedAPI::SegmentTextEditRequest> body, std::optional<QString> token,
    QMap<QString, QString> pathParameters, QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
    std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop);

// Moves the segments to the speaker label, trimmed. Refused with validation before sending when
// the list is empty or holds an id twice, the trimmed label is empty or longer than 200
// Unicode scalars, or the token is empty. The reply must echo the label exactly, count the ids
// sent and report a whole, non-negative number of updated quotes; else invalidResponse.
QCoro::Task<APICallOutcome<AudioTranscriptSpeakerReassignment>>
reassignSpeaker(APIClient client, QUuid projectID, QUuid fileID, QList<QUuid> segmentIDs,
                QString targetSpeaker, QString token, std::stop_token stop);

// Replaces the text of one segment with the text, trimmed. Refused with validation before
// sending when the trimmed text is empty or longer than 10,000 Unicode scalars, or the token is
// empty. The reply must name the segment, hold exactly the text sent and report a whole,
// non-negative number of updated quotes; else invalidResponse.
QCoro::Task<APICallOutcome<AudioTranscriptTextEditReceipt>> editSegmentText(APIClient client, QUuid projectID,
                                                                            QUuid fileID, QUuid segmentID,
                                                                            QString text, QString token,
                                                                            std::stop_token stop);

class AudioTranscriptAPI
{
public:
    virtual ~AudioTranscriptAPI() = default;
    virtual QCoro::Task<APICallOutcome<AudioTranscript>> transcript(QUuid projectID, QUuid fileID,
                                                                    QString token, std::stop_token stop) = 0;
};

class AudioTranscriptTextEditAPI
{
public:
    virtual ~AudioTranscriptTextEditAPI() = default;
    virtual QCoro::Task<APICallOutcome<AudioTranscriptTextEditReceipt>>
    editSegmentText(QUuid projectID, QUuid fileID, QUuid segmentID, QString text, QString token,
                    std::stop_token stop) = 0;
};

class AudioTranscriptSpeakerEditAPI
{
public:
    virtual ~AudioTranscriptSpeakerEditAPI() = default;
    virtual QCoro::Task<APICallOutcome<AudioTranscriptSpeakerReassignment>>
    reassignSpeaker(QUuid projectID, QUuid fileID, QList<QUuid> segmentIDs, QString targetSpeaker,
                    QString token, std::stop_token stop) = 0;
};

class LiveAudioTranscriptAPI final : public AudioTranscriptAPI
{
public:
    explicit LiveAudioTranscriptAPI(APIClient client) : m_client(std::move(client)) {}
    QCoro::Task<APICallOutcome<AudioTranscript>> transcript(QUuid projectID, QUuid fileID, QString token,
                                                            std::stop_token stop) override;

private:
    APIClient m_client;
};

class LiveAudioTranscriptTextEditAPI final : public AudioTranscriptTextEditAPI
{
public:
    explicit LiveAudioTranscriptTextEditAPI(APIClient client) : m_client(std::move(client)) {}
    QCoro::Task<APICallOutcome<AudioTranscriptTextEditReceipt>>
    editSegmentText(QUuid projectID, QUuid fileID, QUuid segmentID, QString text, QString token,
                    std::stop_token stop) override;

private:
    APIClient m_client;
};

class LiveAudioTranscriptSpeakerEditAPI final : public AudioTranscriptSpeakerEditAPI
{
public:
    explicit LiveAudioTranscriptSpeakerEditAPI(APIClient client) : m_client(std::move(client)) {}
    QCoro::Task<APICallOutcome<AudioTranscriptSpeakerReassignment>>
    reassignSpeaker(QUuid projectID, QUuid fileID, QList<QUuid> segmentIDs, QString targetSpeaker,
                    QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
