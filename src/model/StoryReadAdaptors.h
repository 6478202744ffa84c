// Cloud reads that a story flow of the model runs side by side, and the child read that holds one
// of them until the flow takes its value or finishes it.
#pragma once

#include "api/APICallError.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "core/Expected.h"
#include "core/LinkedStopSource.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <stop_token>
#include <utility>

namespace tavlin {

// Each passes the service's result or error through unchanged, the cancellation included. The
// service is the value the flow captured when it started; never null.
QCoro::Task<APICallOutcome<AudioTranscript>> transcriptAdapter(std::shared_ptr<AudioTranscriptAPI> api,
                                                               QUuid projectID, QUuid fileID, QString token,
                                                               std::stop_token stop);
QCoro::Task<APICallOutcome<ProjectCurrentMaterials>>
currentMaterialsAdapter(std::shared_ptr<ProjectCurrentMaterialsAPI> api, QUuid projectID, QString token,
                        std::stop_token stop);
QCoro::Task<APICallOutcome<QList<AudioQuote>>> quotesAdapter(std::shared_ptr<AudioQuotesAPI> api,
                                                             QUuid projectID, QUuid fileID, QString token,
                                                             std::stop_token stop);
QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> storiesListAdapter(std::shared_ptr<AudioStoriesAPI> api,
                                                                         QUuid projectID, QUuid fileID,
                                                                         QString token, std::stop_token stop);

// One read a flow started beside others. It stops with the flow's own stop token, and when the
// flow finishes it without having taken its value. A flow takes the values in the order it
// started the reads and, on every way out, finishes them in the reverse order; the value or error
// of a read finished that way is dropped.
template<class T> class StoryChildRead
{
public:
    using Outcome = APICallOutcome<T>;

    // start: (std::stop_token) -> QCoro::Task<Outcome>, called at once with the read's own token.
    template<class Start>
    StoryChildRead(const std::stop_token &parent, Start &&start)
        : m_stop(parent), m_task(std::forward<Start>(start)(m_stop.get_token()))
    {
    }
    StoryChildRead(StoryChildRead &&) noexcept = default;
    StoryChildRead &operator=(StoryChildRead &&) noexcept = default;

    // The read's outcome, to be awaited; at most once.
    QCoro::Task<Outcome> take()
    {
        m_taken = true;
        return std::move(m_task);
    }
    bool isTaken() const { return m_taken; }

    // Stops the read and waits for it when its value was not taken; does nothing otherwise.
    QCoro::Task<void> finish()
    {
        if (m_taken)
            co_return;
        m_taken = true;
        m_stop.request_stop();
        QCoro::Task<Outcome> task = std::move(m_task);
        (void)co_await std::move(task);
    }

private:
    LinkedStopSource m_stop;
    QCoro::Task<Outcome> m_task;
    bool m_taken = false;
};

// Starts a read as a child of the flow whose stop token is parent.
template<class T, class Start>
StoryChildRead<T> startStoryChildRead(const std::stop_token &parent, Start &&start)
{
    return StoryChildRead<T>(parent, std::forward<Start>(start));
}

} // namespace tavlin
