/*
 * Waiting turns three signals, finished, destroyed and a stop request, into one OneShot outcome:
 * the first to arrive decides, and the coroutine resumes later from the event loop. A reply that
 * has already finished skips the wait.
 */
#include "core/NetworkReply.h"

#include "core/OneShot.h"
#include "core/StopSignal.h"

#include <QNetworkReply>
#include <QPointer>

namespace tavlin {

namespace {

enum class ReplyWait { finished, stopped, destroyed };

void abortIfRunning(QNetworkReply *reply)
{
    if (reply && !reply->isFinished())
        reply->abort();
}

} // namespace

QCoro::Task<Cancellable<QNetworkReply *>> awaitReply(QNetworkReply *reply, std::stop_token stop)
{
    if (!reply)
        co_return std::unexpected(cancelled);
    if (stop.stop_requested()) {
        abortIfRunning(reply);
        co_return std::unexpected(cancelled);
    }

    if (!reply->isFinished()) {
        QPointer<QNetworkReply> guard(reply);
        OneShot<ReplyWait> outcome;
        QObject context; // ends the connections below with this wait
        StopSignal stopSignal(stop);
        QObject::connect(reply, &QNetworkReply::finished, &context,
                         [outcome] { outcome.set(ReplyWait::finished); });
        QObject::connect(reply, &QObject::destroyed, &context,
                         [outcome] { outcome.set(ReplyWait::destroyed); });
        QObject::connect(&stopSignal, &StopSignal::stopRequested, &context,
                         [outcome] { outcome.set(ReplyWait::stopped); });

        switch (co_await outcome.wait()) {
        case ReplyWait::finished:
            break;
        case ReplyWait::stopped:
            abortIfRunning(guard);
            co_return std::unexpected(cancelled);
        case ReplyWait::destroyed:
            co_return std::unexpected(cancelled);
        }
        // The resumption is queued, so the reply can be destroyed after it has finished but before
        // this line runs; the raw pointer must not be used then.
        if (!guard)
            co_return std::unexpected(cancelled);
    }

    // Both conditions are needed: a reply aborted elsewhere, with no stop requested, is returned
    // to the caller with its error.
    if (reply->error() == QNetworkReply::OperationCanceledError && stop.stop_requested())
        co_return std::unexpected(cancelled);
    co_return reply;
}

} // namespace tavlin
