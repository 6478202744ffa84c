/*
 * Gives four service reads the same shape, a coroutine that calls one service method and awaits
 * its outcome, so that a story flow can hold each as a child read. The parameters are taken by
 * value: the coroutine frame then keeps the service and the token text alive until the read ends,
 * even if the caller lets go of its own.
 */
#include "model/StoryReadAdaptors.h"

namespace tavlin {

QCoro::Task<APICallOutcome<AudioTranscript>> transcriptAdapter(std::shared_ptr<AudioTranscriptAPI> api,
                                                               QUuid projectID, QUuid fileID, QString token,
                                                               std::stop_token stop)
{
    // The task is a named local that is moved into the await, because GCC 12 destroys a temporary
    // inside a co_await twice. The other three adapters keep to the same form.
    QCoro::Task<APICallOutcome<AudioTranscript>> read = api->transcript(projectID, fileID, token, stop);
    co_return co_await std::move(read);
}

QCoro::Task<APICallOutcome<ProjectCurrentMaterials>>
currentMaterialsAdapter(std::shared_ptr<ProjectCurrentMaterialsAPI> api, QUuid projectID, QString token,
                        std::stop_token stop)
{
    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> read = api->currentMaterials(projectID, token, stop);
    co_return co_await std::move(read);
}

QCoro::Task<APICallOutcome<QList<AudioQuote>>> quotesAdapter(std::shared_ptr<AudioQuotesAPI> api,
                                                             QUuid projectID, QUuid fileID, QString token,
                                                             std::stop_token stop)
{
    QCoro::Task<APICallOutcome<QList<AudioQuote>>> read =
        api->fetchAudioQuotes(projectID, fileID, token, stop);
    co_return co_await std::move(read);
}

QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> storiesListAdapter(std::shared_ptr<AudioStoriesAPI> api,
                                                                         QUuid projectID, QUuid fileID,
                                                                         QString token, std::stop_token stop)
{
    QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> read = api->stories(projectID, fileID, token, stop);
    co_return co_await std::move(read);
}

} // namespace tavlin
