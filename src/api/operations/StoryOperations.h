#pragma once

#include "api/APIRequestFrame.h"

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIEdits.h"
#include "api/GeneratedAPIStories.h"
#include "api/GeneratedAPISummaries.h"
#include "content/AudioQuote.h"
#include "content/AudioStoryAnalysisResult.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStorySummary.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <stop_token>
#include <utility>

namespace tavlin {

// What a caller hands a request function. The function knows no ids or revisions: callers pass
// lower-case UUID texts and header values themselves.
// Request functions. The reads send "application/json" by default; the deletions send no Accept
// header unless one is given, accept only 204 with an empty body, allow only the
// "X-Expected-Material-Revision" header and keep "X-Material-Revision".
QCoro::Task<APICallResult<QList<GeneratedAPI::StoryVersionResponse>>>
getStories(APIClient client, RequestFunctionInputs inputs, std::stop_token stop);
QCoro::Task<APICallResult<GeneratedAPI::StoryAnalysisResponse>>
postStoryAnalyze(APIClient client, RequestFunctionInputs inputs, std::stop_token stop);
QCoro::Task<APICallResult<QList<GeneratedAPI::QuoteResponse>>>
getQuotes(APIClient client, RequestFunctionInputs inputs, std::stop_token stop);
QCoro::Task<APICallResult<NoReplyBody>> deleteStoryRequest(APIClient client, RequestFunctionInputs inputs,
                                                           std::stop_token stop);
QCoro::Task<APICallResult<NoReplyBody>> deleteIncludeOverride(APIClient client, RequestFunctionInputs inputs,
                                                              std::stop_token stop);

// The story versions of a file, newest first. A list that repeats an id, or any entry the summary
// mapping refuses, is refused as a whole.
QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> stories(APIClient client, QUuid projectID, QUuid fileID,
                                                              QString token, std::stop_token stop);

// The identities of a file's versions, to tell later which versions are new.
QSet<QUuid> storyVersionIDs(const QList<AudioStorySummary> &versions);
// The newest version (the list comes newest first) missing from before, a Short or a story as
// asked; none when there is none.
const AudioStorySummary *storyVersionMadeSince(const QList<AudioStorySummary> &versions,
                                               const QSet<QUuid> &before, bool isShort);

// One story version with its beats in position order.
QCoro::Task<APICallOutcome<AudioStoryDetail>> storyDetail(APIClient client, QUuid projectID, QUuid fileID,
                                                          QUuid storyID, QString token, std::stop_token stop);

// Asks the service to analyse one version; the reply is read with a byte limit.
QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>> storyAnalysis(APIClient client, QUuid projectID,
                                                                    QUuid fileID, QUuid storyID,
                                                                    QString token, std::stop_token stop);

// The ranked quotes of a file: pinned first, then by rank, then by id.
QCoro::Task<APICallOutcome<QList<AudioQuote>>> fetchAudioQuotes(APIClient client, QUuid projectID,
                                                                QUuid fileID, std::optional<QString> token,
                                                                std::stop_token stop);

// The reply mappings, checked as a whole: the first broken rule refuses everything with
// invalidResponse.
std::expected<QList<AudioStorySummary>, APIError>
storySummaries(const QList<GeneratedAPI::StoryVersionResponse> &records, const QUuid &fileID);
std::expected<AudioStoryAnalysisResult, APIError>
storyAnalysisResult(const GeneratedAPI::StoryAnalysisResponse &reply);
std::expected<QList<AudioQuote>, APIError> audioQuotes(const QList<GeneratedAPI::QuoteResponse> &records,
                                                       const QUuid &fileID);

// The story reads the model makes.
class AudioStoriesAPI
{
public:
    virtual ~AudioStoriesAPI() = default;

    virtual QCoro::Task<APICallOutcome<QList<AudioStorySummary>>>
    stories(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<AudioStoryDetail>>
    storyDetail(QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>>
    storyAnalysis(QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop) = 0;
};

class LiveAudioStoriesAPI final : public AudioStoriesAPI
{
public:
    explicit LiveAudioStoriesAPI(APIClient client) : client_(std::move(client)) {}

    QCoro::Task<APICallOutcome<QList<AudioStorySummary>>>
    stories(QUuid projectID, QUuid fileID, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<AudioStoryDetail>> storyDetail(QUuid projectID, QUuid fileID, QUuid storyID,
                                                              QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>>
    storyAnalysis(QUuid projectID, QUuid fileID, QUuid storyID, QString token, std::stop_token stop) override;

private:
    APIClient client_;
};

// The quote read the model makes.
class AudioQuotesAPI
{
public:
    virtual ~AudioQuotesAPI() = default;

    virtual QCoro::Task<APICallOutcome<QList<AudioQuote>>>
    fetchAudioQuotes(QUuid projectID, QUuid fileID, std::optional<QString> token, std::stop_token stop) = 0;
};

class LiveAudioQuotesAPI final : public AudioQuotesAPI
{
public:
    explicit LiveAudioQuotesAPI(APIClient client) : client_(std::move(client)) {}

    QCoro::Task<APICallOutcome<QList<AudioQuote>>> fetchAudioQuotes(QUuid projectID, QUuid fileID,
                                                                    std::optional<QString> token,
                                                                    std::stop_token stop) override;

private:
    APIClient client_;
};

} // namespace tavlin
