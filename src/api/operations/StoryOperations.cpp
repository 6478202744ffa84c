/*
 * Reads a file's story versions, one version's detail, its analysis and its quotes, and maps each
 * reply to the content types. Each read builds its inputs, awaits the request, passes a request
 * error on unchanged, and then runs a mapping that accepts or refuses the reply as a whole. The
 * thin request functions pick the operation and the reply type; the two deletions are among them,
 * and setIncludeOverride uses one of them. The live classes hold only a client and forward to the
 * free functions. Two helpers at the end work as a pair: storyVersionIDs records the known
 * versions, and storyVersionMadeSince later finds a new one in a fresh list.
 */
#include "api/operations/StoryOperations.h"

#include "api/APIRequestFrame.h"
#include "api/ServerText.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavlin {

namespace {

// 256 * 1024 bytes, the limit storyAnalysis puts on its request inputs; the other reads here set
// no limit of their own.
constexpr qint64 storyAnalysisByteLimit = 262'144;

QString json()
{
    return QStringLiteral("application/json");
}

// Extends the project and file parameters with the story id, for the operations that address a
// single version.
QMap<QString, QString> storyParameters(const QUuid &projectID, const QUuid &fileID, const QUuid &storyID)
{
    QMap<QString, QString> parameters = fileParameters(projectID, fileID);
    parameters.insert(QStringLiteral("story_id"), pathUUID(storyID));
    return parameters;
}

// A set keeps one copy of each id, so a repeat makes it smaller than the list: three records with
// ids A, B, A give 2 against 3 and fail. An empty list passes.
template<class Record> bool hasDistinctIDs(const QList<Record> &records)
{
    QSet<QUuid> ids;
    ids.reserve(records.size());
    for (const Record &record : records)
        ids.insert(record.id);
    return ids.size() == records.size();
}

// Rank 0 and a quote whose start equals its end are valid. A quote that belongs to another file or
// is marked excluded fails, and since audioQuotes needs all records to pass, one such quote
// refuses the whole list instead of being left out.
bool isValidQuote(const GeneratedAPI::QuoteResponse &quote, const QUuid &fileID)
{
    return quote.fileId == fileID && quote.rank >= 0 && std::isfinite(quote.startTime) &&
           std::isfinite(quote.endTime) && quote.startTime >= 0 && quote.startTime <= quote.endTime &&
           !quote.text.trimmed().isEmpty() && !quote.excluded;
}

} // namespace

QCoro::Task<APICallResult<QList<GeneratedAPI::StoryVersionResponse>>>
getStories(APIClient client, RequestFunctionInputs inputs, std::stop_token stop)
{
    return performRequestFunction<QList<GeneratedAPI::StoryVersionResponse>>(
        client, APIOperation::stories, std::move(inputs), std::nullopt, json(), std::move(stop));
}

// The first nullopt is the place of the request body, so the analysis is asked for without one;
// the story is named only by the path parameters in inputs.
QCoro::Task<APICallResult<GeneratedAPI::StoryAnalysisResponse>>
postStoryAnalyze(APIClient client, RequestFunctionInputs inputs, std::stop_token stop)
{
    return performRequestFunction<GeneratedAPI::StoryAnalysisResponse>(
        client, APIOperation::storyAnalysis, std::move(inputs), std::nullopt, json(), std::move(stop));
}

QCoro::Task<APICallResult<QList<GeneratedAPI::QuoteResponse>>>
getQuotes(APIClient client, RequestFunctionInputs inputs, std::stop_token stop)
{
    return performRequestFunction<QList<GeneratedAPI::QuoteResponse>>(
        client, APIOperation::quotes, std::move(inputs), std::nullopt, json(), std::move(stop));
}

// Both optional arguments are nullopt: there is no request body, and no default content type is
// given as the reads do with json().
QCoro::Task<APICallResult<NoReplyBody>> deleteStoryRequest(APIClient client, RequestFunctionInputs inputs,
                                                           std::stop_token stop)
{
    return performRequestFunction<NoReplyBody>(client, APIOperation::deleteStory, std::move(inputs),
                                               std::nullopt, std::nullopt, std::move(stop));
}

// The segment to remove must already be in the path parameters, and the revision header in the
// extra headers; setIncludeOverride fills in both.
QCoro::Task<APICallResult<NoReplyBody>> deleteIncludeOverride(APIClient client, RequestFunctionInputs inputs,
                                                              std::stop_token stop)
{
    return performRequestFunction<NoReplyBody>(client, APIOperation::removeIncludeOverride, std::move(inputs),
                                               std::nullopt, std::nullopt, std::move(stop));
}

std::expected<QList<AudioStorySummary>, APIError>
storySummaries(const QList<GeneratedAPI::StoryVersionResponse> &records, const QUuid &fileID)
{
    // Repeated ids are refused before any record is mapped, because storyVersionIDs and
    // storyVersionMadeSince tell versions apart by id alone.
    if (!hasDistinctIDs(records))
        return std::unexpected(APIError::invalidResponse);
    QList<AudioStorySummary> summaries;
    summaries.reserve(records.size());
    for (const auto &record : records) {
        auto summary = makeAudioStorySummary(record, fileID);
        // The first record that cannot be mapped ends the loop with its own error, and the
        // summaries made so far are dropped.
        if (!summary)
            return std::unexpected(summary.error());
        summaries.append(std::move(*summary));
    }
    // The order is set here and does not depend on the order of the reply. storyVersionMadeSince
    // takes the first match, so it relies on this sort.
    sortStorySummaries(summaries);
    return summaries;
}

std::expected<AudioStoryAnalysisResult, APIError>
storyAnalysisResult(const GeneratedAPI::StoryAnalysisResponse &reply)
{
    // A status that safeServerText gives no text for becomes "unknown" and ends in the last
    // return, so it is a result and not an error.
    const QString status = safeServerText(reply.status).value_or(QStringLiteral("unknown"));
    if (status == u"ready") {
        // A ready reply must carry insights that can be mapped; otherwise the contradiction is
        // reported as invalidResponse, not as an analysis without content.
        auto insights = makeAudioStoryAnalysisInsights(reply.insights);
        if (!insights)
            return std::unexpected(APIError::invalidResponse);
        return AudioStoryAnalysisResult::ready(std::move(*insights));
    }
    if (status == u"unavailable") {
        // The opposite rule holds for unavailable: insights that come with it contradict the
        // status and refuse the reply.
        if (reply.insights)
            return std::unexpected(APIError::invalidResponse);
        return AudioStoryAnalysisResult::unavailable();
    }
    // Any other status keeps its text in the result, so a reply of "queued" gives unknown with
    // "queued". Insights are not looked at in this case.
    return AudioStoryAnalysisResult::unknown(status);
}

std::expected<QList<AudioQuote>, APIError> audioQuotes(const QList<GeneratedAPI::QuoteResponse> &records,
                                                       const QUuid &fileID)
{
    if (!hasDistinctIDs(records))
        return std::unexpected(APIError::invalidResponse);
    if (!std::all_of(records.cbegin(), records.cend(),
                     [&](const GeneratedAPI::QuoteResponse &quote) { return isValidQuote(quote, fileID); }))
        return std::unexpected(APIError::invalidResponse);

    // The sort works on these small keys, so each id is turned into text once and not at every
    // comparison. index leads back to the full record.
    struct Key
    {
        bool pinned;
        qint64 rank;
        QString id;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        keys.push_back(
            {records[i].pinned, records[i].rank, records[i].id.toString(QUuid::WithoutBraces).toUpper(), i});
    // Pinned comes before rank: pinned rank 5, unpinned rank 0 and pinned rank 2 end up as pinned
    // 2, pinned 5, unpinned 0. The id breaks ties, and because ids were found distinct above, the
    // order is the same for any order of the reply, even though std::sort is not stable.
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.id < b.id;
    });

    QList<AudioQuote> quotes;
    quotes.reserve(records.size());
    for (const Key &key : keys) {
        const auto &record = records[key.index];
        // The speaker starts out empty and is filled in below only when a name is left after
        // trimming, so a speaker of spaces counts as none. The text is taken over untrimmed.
        AudioQuote quote{record.id,        record.fileId,  record.text, std::nullopt,
                         record.startTime, record.endTime, record.rank, record.pinned};
        if (record.speaker) {
            QString speaker = record.speaker->trimmed();
            if (!speaker.isEmpty())
                quote.speaker = std::move(speaker);
        }
        quotes.append(std::move(quote));
    }
    return quotes;
}

QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> stories(APIClient client, QUuid projectID, QUuid fileID,
                                                              QString token, std::stop_token stop)
{
    RequestFunctionInputs inputs;
    inputs.token = std::move(token);
    inputs.pathParameters = fileParameters(projectID, fileID);
    auto reply = co_await getStories(client, std::move(inputs), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // The same fileID that addressed the request goes to the mapping, so the records are mapped
    // for the file that was asked for.
    auto summaries = storySummaries(reply->body, fileID);
    if (!summaries)
        co_return std::unexpected(APICallError(summaries.error()));
    co_return std::move(*summaries);
}

QCoro::Task<APICallOutcome<AudioStoryDetail>> storyDetail(APIClient client, QUuid projectID, QUuid fileID,
                                                          QUuid storyID, QString token, std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::storyDetail;
    spec.pathParameters = storyParameters(projectID, fileID, storyID);
    spec.token = std::move(token);
    auto reply = co_await performRequest<GeneratedAPI::StoryVersionDetailResponse>(client, std::move(spec),
                                                                                   std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // Both ids go along with the body, so the mapping knows which file and version were requested.
    auto detail = makeAudioStoryDetail(reply->body, fileID, storyID);
    if (!detail)
        co_return std::unexpected(APICallError(detail.error()));
    co_return std::move(*detail);
}

QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>> storyAnalysis(APIClient client, QUuid projectID,
                                                                    QUuid fileID, QUuid storyID,
                                                                    QString token, std::stop_token stop)
{
    RequestFunctionInputs inputs;
    inputs.token = std::move(token);
    inputs.pathParameters = storyParameters(projectID, fileID, storyID);
    // Must be set before the inputs are moved into the request below.
    inputs.byteLimit = storyAnalysisByteLimit;
    auto reply = co_await postStoryAnalyze(client, std::move(inputs), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    auto result = storyAnalysisResult(reply->body);
    if (!result)
        co_return std::unexpected(APICallError(result.error()));
    co_return std::move(*result);
}

// Unlike the story reads, the token is optional here and is handed on as it is, so a call without
// one still sends the request.
QCoro::Task<APICallOutcome<QList<AudioQuote>>> fetchAudioQuotes(APIClient client, QUuid projectID,
                                                                QUuid fileID, std::optional<QString> token,
                                                                std::stop_token stop)
{
    RequestFunctionInputs inputs;
    inputs.token = std::move(token);
    inputs.pathParameters = fileParameters(projectID, fileID);
    auto reply = co_await getQuotes(client, std::move(inputs), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    auto quotes = audioQuotes(reply->body, fileID);
    if (!quotes)
        co_return std::unexpected(APICallError(quotes.error()));
    co_return std::move(*quotes);
}

QCoro::Task<APICallOutcome<QList<AudioStorySummary>>>
LiveAudioStoriesAPI::stories(QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    // Without the tavlin:: prefix the name would find this member and not the free function. The
    // free function takes the client by value, so the running task does not depend on client_.
    return tavlin::stories(client_, projectID, fileID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioStoryDetail>> LiveAudioStoriesAPI::storyDetail(QUuid projectID, QUuid fileID,
                                                                               QUuid storyID, QString token,
                                                                               std::stop_token stop)
{
    return tavlin::storyDetail(client_, projectID, fileID, storyID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<AudioStoryAnalysisResult>>
LiveAudioStoriesAPI::storyAnalysis(QUuid projectID, QUuid fileID, QUuid storyID, QString token,
                                   std::stop_token stop)
{
    return tavlin::storyAnalysis(client_, projectID, fileID, storyID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<QList<AudioQuote>>>
LiveAudioQuotesAPI::fetchAudioQuotes(QUuid projectID, QUuid fileID, std::optional<QString> token,
                                     std::stop_token stop)
{
    return tavlin::fetchAudioQuotes(client_, projectID, fileID, std::move(token), std::move(stop));
}

// Take this set before the action that may create a version, and pass it as before together with
// the list read afterwards.
QSet<QUuid> storyVersionIDs(const QList<AudioStorySummary> &versions)
{
    QSet<QUuid> ids;
    ids.reserve(versions.size());
    for (const AudioStorySummary &version : versions)
        ids.insert(version.id);
    return ids;
}

// The result points into versions, so it is valid only while that list lives and is not changed;
// do not pass a temporary list and keep the pointer.
const AudioStorySummary *storyVersionMadeSince(const QList<AudioStorySummary> &versions,
                                               const QSet<QUuid> &before, bool isShort)
{
    // The first match wins. With A known and the list C (Short), B (story), A (story), asking for
    // a story skips C for its kind and returns B.
    const auto made = std::ranges::find_if(versions, [&](const AudioStorySummary &version) {
        return version.isShort == isShort && !before.contains(version.id);
    });
    return made == versions.end() ? nullptr : &*made;
}

} // namespace tavlin
