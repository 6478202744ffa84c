/*
 * Wraps typed cloud operations so that the non-template runners can guard them without knowing the
 * value type. The typed method creates a shared slot and hands the runner an erased operation;
 * when the runner calls it, a helper runs the real operation, stores its value in the slot and
 * passes on only the outcome. The typed method takes the value out of the slot after the runner
 * reports success. If the runner refuses or fails, its error is returned and a value already
 * stored is dropped with the slot.
 */
#pragma once

// The typed forms of the model's revision-guarded write and read: each keeps its operation's value
// aside while the value-free runner decides whether it may be handed back.

#include "model/AppModel.h"

#include <memory>
#include <optional>
#include <utility>

namespace tavlin {

namespace detail {

// Splits the reply of a write: the value goes into the slot, and the revision evidence goes to the
// runner, which judges from it whether the write counts as accepted.
template<class T>
QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>
keepGuardedWriteValue(RevisionGuardedWriteOperation<T> write, std::shared_ptr<std::optional<T>> slot,
                      QUuid projectID, qint64 expectedRevision, QString token, std::stop_token stop)
{
    QCoro::Task<APICallOutcome<std::pair<T, MaterialRevisionEvidence>>> sent =
        write(projectID, expectedRevision, std::move(token), stop);
    APICallOutcome<std::pair<T, MaterialRevisionEvidence>> written = co_await std::move(sent);
    if (!written)
        co_return APICallOutcome<MaterialRevisionEvidence>(std::unexpect, written.error());
    // Filled only after a successful reply, so a failed write leaves the slot empty.
    slot->emplace(std::move(written->first));
    const MaterialRevisionEvidence evidence = written->second;
    co_return evidence;
}

// The read form has no evidence to return, so the runner learns only success or the operation's
// own error.
template<class T>
QCoro::Task<APICallOutcome<void>> keepGuardedReadValue(RevisionGuardedReadOperation<T> operation,
                                                       std::shared_ptr<std::optional<T>> slot,
                                                       QUuid projectID, QString token, std::stop_token stop)
{
    QCoro::Task<APICallOutcome<T>> sent = operation(projectID, std::move(token), stop);
    APICallOutcome<T> read = co_await std::move(sent);
    if (!read)
        co_return APICallOutcome<void>(std::unexpect, read.error());
    slot->emplace(std::move(*read));
    co_return APICallOutcome<void>();
}

} // namespace detail

// The value is handed back only if the runner accepts the revision evidence. A write the service
// answered can therefore still end here as a conflict, without its value.
template<class T>
QCoro::Task<std::expected<T, AudioStoryMutationFailure>>
AppModel::performRevisionGuardedWrite(QUuid fileID, std::optional<qint64> expectedRevision,
                                      bool allowsMissingRevision, RevisionGuardedWriteOperation<T> write,
                                      std::stop_token stop)
{
    // The slot is shared between this coroutine and the erased operation, since a std::function
    // and its captures can be copied. The optional spares T a default constructor.
    auto slot = std::make_shared<std::optional<T>>();
    ErasedRevisionGuardedWrite erased = [write = std::move(write), slot](QUuid projectID, qint64 revision,
                                                                         QString token,
                                                                         std::stop_token stop) {
        // The lambda is no coroutine itself. It passes its captures by value to one, so the
        // running task owns its copies and doesn't depend on the lambda's lifetime.
        return detail::keepGuardedWriteValue<T>(write, slot, projectID, revision, std::move(token), stop);
    };
    QCoro::Task<std::expected<void, AudioStoryMutationFailure>> run =
        runRevisionGuardedWrite(fileID, expectedRevision, allowsMissingRevision, std::move(erased), stop);
    const std::expected<void, AudioStoryMutationFailure> outcome = co_await std::move(run);
    if (!outcome)
        co_return std::expected<T, AudioStoryMutationFailure>(std::unexpect, outcome.error());
    // A run succeeds only after the write answered its value.
    T value = std::move(**slot);
    co_return value;
}

// Unlike the write form, errors keep their source: a guard refusal, a token store error or the
// call's own error reaches the caller unchanged.
template<class T>
QCoro::Task<std::expected<T, RevisionGuardedReadError>>
AppModel::performRevisionGuardedRead(QUuid fileID, std::optional<QUuid> expectedStoryID,
                                     RevisionGuardedReadOperation<T> operation, std::stop_token stop)
{
    auto slot = std::make_shared<std::optional<T>>();
    ErasedRevisionGuardedRead erased = [operation = std::move(operation),
                                        slot](QUuid projectID, QString token, std::stop_token stop) {
        return detail::keepGuardedReadValue<T>(operation, slot, projectID, std::move(token), stop);
    };
    QCoro::Task<std::expected<void, RevisionGuardedReadError>> run =
        runRevisionGuardedRead(fileID, expectedStoryID, std::move(erased), stop);
    std::expected<void, RevisionGuardedReadError> outcome = co_await std::move(run);
    if (!outcome)
        co_return std::expected<T, RevisionGuardedReadError>(std::unexpect, std::move(outcome.error()));
    // The runner succeeds only after the operation did, so the slot holds a value here. An answer
    // that came too late has already returned as a cancellation.
    T value = std::move(**slot);
    co_return value;
}

} // namespace tavlin
