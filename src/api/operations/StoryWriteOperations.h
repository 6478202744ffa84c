#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/APIRequestFrame.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIStories.h"
#include "api/MaterialRevisionEvidence.h"
#include "content/AudioStoryMutation.h"
#include "content/AudioStoryMutationResponse.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QUuid>

#include <expected>
#include <stop_token>
#include <utility>

namespace tavlin {

// The request of one story write, checked before anything is sent: a negative expected revision,
// an empty token, a blank title, a negative insert position, or reorder lists that repeat an id or
// name a beat both kept and deleted are validation failures.
std::expected<APIRequestSpec, APIError> storyWriteRequest(const QUuid &projectID,
                                                          const AudioStoryMutation &mutation,
                                                          qint64 expectedRevision, const QString &token);

// Sends one story write guarded by the expected material revision and maps the accepted reply:
// the renamed summary, the edited detail (checked against the mutation's file and story) or the
// deleted story's id, with the revision evidence of the reply. A refusal that the service's
// conflict body attributes to this write is a MaterialRevisionConflict; nothing is retried.
QCoro::Task<APICallOutcome<AudioStoryMutationResponse>> mutateStory(APIClient client, QUuid projectID,
                                                                    AudioStoryMutation mutation,
                                                                    qint64 expectedRevision, QString token,
                                                                    std::stop_token stop);

// The story writes the model makes.
class AudioStoryMutationAPI
{
public:
    virtual ~AudioStoryMutationAPI() = default;

    virtual QCoro::Task<APICallOutcome<AudioStoryMutationResponse>>
    mutateStory(QUuid projectID, AudioStoryMutation mutation, qint64 expectedRevision, QString token,
                std::stop_token stop) = 0;
};

class LiveAudioStoryMutationAPI final : public AudioStoryMutationAPI
{
public:
    explicit LiveAudioStoryMutationAPI(APIClient client) : client_(std::move(client)) {}

    QCoro::Task<APICallOutcome<AudioStoryMutationResponse>>
    mutateStory(QUuid projectID, AudioStoryMutation mutation, qint64 expectedRevision, QString token,
                std::stop_token stop) override;

private:
    APIClient client_;
};

} // namespace tavlin
