// What the model keeps of the session's managed audio deduplication, and its report.
#include "model/AppModelFlowStates.h"

#include "platform/LogCategories.h"

#include <QStringList>

namespace tavlin {

// Resets the deduplication flow in a fixed order. The running task is cancelled before its handle
// is replaced, then the operation ID is dropped and the idle state published, so an observer of
// that state finds no task or ID left over. stopEngine calls this as part of its teardown.
void AppModel::cancelMaterialsAudioDeduplication()
{
    m_audio.deduplicationTask.cancel();
    m_audio.deduplicationTask = {};
    m_audio.deduplicationOperationID.reset();
    publish(m_gating.deduplicationState, MaterialsAudioDeduplicationState::idle());
}

// Only the two outcomes that can have changed local files go on to
// reconcileManagedAudioDeduplication. The last argument marks the call as not coming from a
// hydration, so it returns at once when both counts are zero.
QCoro::Task<void> AppModel::reportManagedAudioDeduplication(ProjectAudioArtifactDeduplicationState outcome)
{
    using Kind = ProjectAudioArtifactDeduplicationState::Kind;
    switch (outcome.kind) {
    case Kind::completed:
        qCInfo(lcApp, "managed audio deduplication completed copies=%lld bindings=%lld",
               static_cast<long long>(outcome.removedCopyCount),
               static_cast<long long>(outcome.reboundBindingCount));
        co_await reconcileManagedAudioDeduplication(outcome.removedCopyCount, outcome.reboundBindingCount,
                                                    false);
        break;
    case Kind::partiallyCompleted: {
        QStringList reasons;
        for (const auto failure : outcome.failures)
            reasons << QString::fromLatin1(name(failure));
        qCInfo(lcApp,
               "managed audio deduplication partially completed copies=%lld bindings=%lld failures=%lld "
               "reasons=%s",
               static_cast<long long>(outcome.removedCopyCount),
               static_cast<long long>(outcome.reboundBindingCount),
               static_cast<long long>(outcome.failureCount), qUtf8Printable(reasons.join(u',')));
        co_await reconcileManagedAudioDeduplication(outcome.removedCopyCount, outcome.reboundBindingCount,
                                                    false);
        break;
    }
    // Nothing is reconciled here: the reason is logged and the materials stay as they are.
    case Kind::recoverable:
        qCInfo(lcApp, "managed audio deduplication deferred reason=%s", name(outcome.failure).data());
        break;
    case Kind::unchanged:
        break;
    }
}

} // namespace tavlin
