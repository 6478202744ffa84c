#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIGeneration.h"
#include "api/GeneratedAPIPlans.h"
#include "api/MaterialRevisionEvidence.h"
#include "content/AudioStoryPlanPreviewMutationResponse.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>
#include <utility>

namespace tavlin {

// The reply checks of the plan reads; a reply that breaks one rule is refused as a whole. A row
// needs a non-empty id, unique within its plan, a quote that is not blank, and times, its own and
// those of its window, that are finite, not negative and not reversed; a window spans at least one
// segment. The preview's material revision, where it names one, is 0 or more. The version plan
// and the drop journal must be of the asked story version, and their counts 0 or more and
// consistent (covered <= total, reachable <= total); so is a version plan row's count of window
// segments missing.
bool isValidStoryPlanPreview(const GeneratedAPI::StoryPlanPreviewResponse &reply);
bool isValidStoryPlan(const GeneratedAPI::StoryPlanResponse &reply, const QUuid &storyID);
bool isValidPreLlmDrops(const GeneratedAPI::PreLlmDropsResponse &reply, const QUuid &storyID);

// The plan the next generation would follow: a GET reads the current one, build asks the service
// to build it (a POST without a body). Only 200 is accepted.
QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanPreviewResponse>>
storyPlanPreview(APIClient client, QUuid projectID, QUuid fileID, bool build, QString token,
                 std::stop_token stop);

// Saves the plan preferences as given (absent fields are left out of the body), guarded by the
// material revision the caller last saw. A negative revision is validation and nothing is sent.
// The reply's revision comes from its header and its body together; an unusable one is returned
// as such, not as a failure. A conflict body that names this write becomes a
// MaterialRevisionConflict, any other conflict body invalidResponse.
QCoro::Task<APICallOutcome<AudioStoryPlanPreviewMutationResponse>>
saveStoryPlanPrefs(APIClient client, QUuid projectID, QUuid fileID,
                   GeneratedAPI::StoryPlanPrefsUpdateRequest prefs, qint64 expectedRevision, QString token,
                   std::stop_token stop);

// The plan a generated story version followed, checked against that version.
QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanResponse>> storyPlan(APIClient client, QUuid projectID,
                                                                       QUuid fileID, QUuid storyID,
                                                                       QString token, std::stop_token stop);

// The journal of transcript quotes dropped before a version was generated, checked against it.
QCoro::Task<APICallOutcome<GeneratedAPI::PreLlmDropsResponse>> preLlmDrops(APIClient client, QUuid projectID,
                                                                           QUuid fileID, QUuid storyID,
                                                                           QString token,
                                                                           std::stop_token stop);

// Creates (included) or removes the include override of one transcript segment, guarded like
// the preference save. A creation reply for another segment is invalidResponse; the removal
// accepts only 204 with an empty body. Gives the revision evidence of the reply header.
QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>
setIncludeOverride(APIClient client, QUuid projectID, QUuid fileID, QUuid segmentID,
                   std::optional<QString> sourceReasonKey, bool included, qint64 expectedRevision,
                   QString token, std::stop_token stop);

// The story plan operations the model makes.
class AudioStoryPlanAPI
{
public:
    virtual ~AudioStoryPlanAPI() = default;

    virtual QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanPreviewResponse>>
    storyPlanPreview(QUuid projectID, QUuid fileID, bool build, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<AudioStoryPlanPreviewMutationResponse>>
    saveStoryPlanPrefs(QUuid projectID, QUuid fileID, GeneratedAPI::StoryPlanPrefsUpdateRequest prefs,
                       qint64 expectedRevision, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanResponse>>
    storyPlan(QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::PreLlmDropsResponse>>
    preLlmDrops(QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>
    setIncludeOverride(QUuid projectID, QUuid fileID, QUuid segmentID, std::optional<QString> sourceReasonKey,
                       bool included, qint64 expectedRevision, QString token, std::stop_token stop) = 0;
};

class LiveAudioStoryPlanAPI final : public AudioStoryPlanAPI
{
public:
    explicit LiveAudioStoryPlanAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanPreviewResponse>>
    storyPlanPreview(QUuid projectID, QUuid fileID, bool build, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<AudioStoryPlanPreviewMutationResponse>>
    saveStoryPlanPrefs(QUuid projectID, QUuid fileID, GeneratedAPI::StoryPlanPrefsUpdateRequest prefs,
                       qint64 expectedRevision, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::StoryPlanResponse>>
    storyPlan(QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::PreLlmDropsResponse>>
    preLlmDrops(QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>
    setIncludeOverride(QUuid projectID, QUuid fileID, QUuid segmentID, std::optional<QString> sourceReasonKey,
                       bool included, qint64 expectedRevision, QString token, std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
