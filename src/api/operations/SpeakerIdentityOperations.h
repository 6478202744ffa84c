#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIEdits.h"
#include "content/AudioSpeakerIdentity.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tavlin {

// The speaker identity exchanges of one file ("project_id" and "file_id" path parameters). Each
// sends one request and hands back the reply object undecoded beyond JSON; the callers check its
// shape. An absent Accept value means "application/json"; an absent byte limit reads the whole
// reply. No query item and no extra header is allowed.

// GET .../speaker-identities
QCoro::Task<APICallResult<JSONObjectReply>>
getSpeakerIdentities(APIClient client, std::optional<QString> token, QMap<QString, QString> pathParameters,
                     QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                     std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop);

// POST .../speakers/identify, without a body.
QCoro::Task<APICallResult<JSONObjectReply>>
postSpeakersIdentify(APIClient client, std::optional<QString> token, QMap<QString, QString> pathParameters,
                     QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                     std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop);

// PATCH .../speaker-identities; the batch carries its own revision guard.
QCoro::Task<APICallResult<JSONObjectReply>>
patchSpeakerIdentities(APIClient client, std::optional<GeneratedAPI::SpeakerIdentityBatch> body,
                       std::optional<QString> token, QMap<QString, QString> pathParameters,
                       QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                       std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop);

class AudioSpeakerIdentityAPI
{
public:
    virtual ~AudioSpeakerIdentityAPI() = default;

    // The typed exchanges over the request functions below, with the session token and the file's
    // path parameters. A reply that does not decode is APIError::decoding; what it says is not
    // checked here (the callers validate it against what they asked for).
    QCoro::Task<APICallOutcome<AudioSpeakerIdentityEnvelope>> read(QUuid projectID, QUuid fileID,
                                                                   QString token, std::stop_token stop);
    QCoro::Task<APICallOutcome<AudioSpeakerIdentityProposals>> identify(QUuid projectID, QUuid fileID,
                                                                        QString token, std::stop_token stop);
    QCoro::Task<APICallOutcome<AudioSpeakerIdentityEnvelope>> save(QUuid projectID, QUuid fileID,
                                                                   GeneratedAPI::SpeakerIdentityBatch body,
                                                                   QString token, std::stop_token stop);

    virtual QCoro::Task<APICallResult<JSONObjectReply>>
    getSpeakerIdentities(std::optional<QString> token, QMap<QString, QString> pathParameters,
                         QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                         std::optional<QString> accept, std::optional<qint64> byteLimit,
                         std::stop_token stop) = 0;
    virtual QCoro::Task<APICallResult<JSONObjectReply>>
    postSpeakersIdentify(std::optional<QString> token, QMap<QString, QString> pathParameters,
                         QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                         std::optional<QString> accept, std::optional<qint64> byteLimit,
                         std::stop_token stop) = 0;
    virtual QCoro::Task<APICallResult<JSONObjectReply>>
    patchSpeakerIdentities(std::optional<GeneratedAPI::SpeakerIdentityBatch> body,
                           std::optional<QString> token, QMap<QString, QString> pathParameters,
                           QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                           std::optional<QString> accept, std::optional<qint64> byteLimit,
                           std::stop_token stop) = 0;
};

class LiveAudioSpeakerIdentityAPI final : public AudioSpeakerIdentityAPI
{
public:
    explicit LiveAudioSpeakerIdentityAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallResult<JSONObjectReply>>
    getSpeakerIdentities(std::optional<QString> token, QMap<QString, QString> pathParameters,
                         QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                         std::optional<QString> accept, std::optional<qint64> byteLimit,
                         std::stop_token stop) override;
    QCoro::Task<APICallResult<JSONObjectReply>>
    postSpeakersIdentify(std::optional<QString> token, QMap<QString, QString> pathParameters,
                         QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                         std::optional<QString> accept, std::optional<qint64> byteLimit,
                         std::stop_token stop) override;
    QCoro::Task<APICallResult<JSONObjectReply>>
    patchSpeakerIdentities(std::optional<GeneratedAPI::SpeakerIdentityBatch> body,
                           std::optional<QString> token, QMap<QString, QString> pathParameters,
                           QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                           std::optional<QString> accept, std::optional<qint64> byteLimit,
                           std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
