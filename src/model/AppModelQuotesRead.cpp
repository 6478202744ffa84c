// The revision-guarded read of the current cloud audio's quotes.
#include "model/AppModelFlowStates.h"

#include "api/operations/StoryOperations.h"
#include "platform/LogCategories.h"

#include <algorithm>

namespace tavlin {

// Fetches one file's quotes and publishes the progress as loading, then loaded, unavailable or the
// default state. The identifiers, generations and revision it was given are bundled and tested
// both before and after the request, so an outdated reply leaves the published state alone.
QCoro::Task<void> AppModel::loadAudioQuotes(QUuid projectID, QUuid fileID, QString token,
                                            Generation audioUploadGeneration, Generation sessionGeneration,
                                            Generation audioCloudHydrationGeneration, qint64 materialRevision,
                                            std::stop_token stop)
{
    const ContentReadArguments read{
        projectID,       fileID, audioUploadGeneration, sessionGeneration, audioCloudHydrationGeneration,
        materialRevision};
    // Noted before the await and compared after it; the first test passes nullopt because there is
    // no earlier value to compare.
    const Generation contentRead = m_refresh.contentReadGeneration;
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;
    const auto api = m_reads.quotesAPI;
    if (!api) {
        publish(m_reads.quotesState, AudioQuotesState{AudioQuotesState::Kind::unavailable, {}});
        co_return;
    }
    publish(m_reads.quotesState, AudioQuotesState{AudioQuotesState::Kind::loading, {}});

    QPointer<AppModel> self(this);
    APICallOutcome<QList<AudioQuote>> reply = co_await api->fetchAudioQuotes(projectID, fileID, token, stop);
    if (!self)
        co_return;
    // A reply that succeeded although a stop was requested is recast as cancelled, so its quotes
    // cannot be published as loaded.
    if (reply && stop.stop_requested())
        reply = std::unexpected(APICallError{Cancelled{}});
    if (!isContentReadCurrent(read, contentRead, stop))
        co_return;
    if (!reply) {
        // Cancellation is not a failure: the state returns to its default instead of unavailable,
        // and nothing is logged.
        if (reply.error().isCancelled()) {
            publish(m_reads.quotesState, AudioQuotesState{});
        } else {
            publish(m_reads.quotesState, AudioQuotesState{AudioQuotesState::Kind::unavailable, {}});
            qCInfo(lcApp, "audio quotes retrieval failed");
        }
        co_return;
    }
    // A reply that mixes in another file's quotes is not this file's list.
    if (std::ranges::any_of(*reply, [&](const AudioQuote &quote) { return quote.fileID != fileID; }))
        co_return;
    publish(m_reads.quotesState, AudioQuotesState{AudioQuotesState::Kind::loaded, std::move(*reply)});
}

} // namespace tavlin
