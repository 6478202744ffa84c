#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/APIRequestFrame.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIEdits.h"
#include "content/AudioStoryAlternativeCandidate.h"
#include "content/AudioStoryAlternativeResponse.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <expected>
#include <stop_token>
#include <utility>

namespace tavlin {

// POST .../stories/{story_id}/beats/{beat_id}/find-alternative with the hint as given. Accepts
// only 200; the only extra header allowed is "X-Expected-Material-Revision" and
// "X-Material-Revision" is kept from the reply.
QCoro::Task<APICallResult<GeneratedAPI::FindAlternativeResponse>>
postFindAlternative(APIClient client, GeneratedAPI::FindAlternativeRequest body, RequestFunctionInputs inputs,
                    std::stop_token stop);

// The reply as a candidate: invalidResponse for a blank text, a start that is negative or not
// finite, an end before the start or not finite, or a score that is not finite. Texts stay as
// sent.
std::expected<AudioStoryAlternativeCandidate, APIError>
alternativeCandidate(const GeneratedAPI::FindAlternativeResponse &reply);

// Asks the service for another quote for one beat, guarded by the material revision the caller
// last saw. The hint is trimmed; an empty one is sent as it is. A negative revision or an empty
// token fails with validation before anything is sent; a conflict body that names this call
// becomes a MaterialRevisionConflict, any other conflict body invalidResponse. Never retried.
QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>>
findAlternative(APIClient client, QUuid projectID, QUuid fileID, QUuid storyID, QUuid beatID, QString hint,
                qint64 expectedMaterialRevision, QString token, std::stop_token stop);

// The alternative search the model runs.
class AudioStoryAlternativeAPI
{
public:
    virtual ~AudioStoryAlternativeAPI() = default;

    virtual QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>>
    findAlternative(QUuid projectID, QUuid fileID, QUuid storyID, QUuid beatID, QString hint,
                    qint64 expectedMaterialRevision, QString token, std::stop_token stop) = 0;
};

class LiveAudioStoryAlternativeAPI final : public AudioStoryAlternativeAPI
{
public:
    explicit LiveAudioStoryAlternativeAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<AudioStoryAlternativeResponse>>
    findAlternative(QUuid projectID, QUuid fileID, QUuid storyID, QUuid beatID, QString hint,
                    qint64 expectedMaterialRevision, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
