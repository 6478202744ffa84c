#pragma once

// Values of the revision-guarded story reads and writes of the application model.

#include "api/APIClientProtocol.h"
#include "api/MaterialRevisionEvidence.h"
#include "api/TokenStore.h"
#include "content/AudioStoryMutationFailure.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <functional>
#include <stop_token>
#include <utility>
#include <variant>

namespace tavlin {

// How the story state read again after a refused or unconfirmed write ended.
enum class AudioStoryReloadOutcome : std::uint8_t {
    reloaded,
    authenticationRequired,
    unavailable,
    cancelled
};

// The failure of a revision-guarded read: the guard's refusal, the token store's error, or the
// read operation's own error unchanged (a late answer is a cancellation).
struct RevisionGuardedReadError
{
    std::variant<AudioStoryMutationFailure, APICallError, TokenStoreError> value;

    RevisionGuardedReadError(AudioStoryMutationFailure failure) : value(failure) {}
    RevisionGuardedReadError(APICallError error) : value(std::move(error)) {}
    RevisionGuardedReadError(TokenStoreError error) : value(error) {}

    bool isCancelled() const
    {
        const auto *call = std::get_if<APICallError>(&value);
        return call && call->isCancelled();
    }
    const AudioStoryMutationFailure *failure() const
    {
        return std::get_if<AudioStoryMutationFailure>(&value);
    }
    const APICallError *callError() const { return std::get_if<APICallError>(&value); }
    friend bool operator==(const RevisionGuardedReadError &, const RevisionGuardedReadError &) = default;
};

// The cloud write of a guarded write run: called at most once with the project, the expected
// material revision and the session token; answers its value with the reply's revision evidence.
template<class T>
using RevisionGuardedWriteOperation =
    std::function<QCoro::Task<APICallOutcome<std::pair<T, MaterialRevisionEvidence>>>(
        QUuid projectID, qint64 expectedRevision, QString token, std::stop_token stop)>;

// The cloud read of a guarded read: called at most once with the project and the session token.
template<class T>
using RevisionGuardedReadOperation =
    std::function<QCoro::Task<APICallOutcome<T>>(QUuid projectID, QString token, std::stop_token stop)>;

// The runners' value-free forms: the operation keeps its value aside and answers only how it ended.
using ErasedRevisionGuardedWrite = std::function<QCoro::Task<APICallOutcome<MaterialRevisionEvidence>>(
    QUuid projectID, qint64 expectedRevision, QString token, std::stop_token stop)>;
using ErasedRevisionGuardedRead =
    std::function<QCoro::Task<APICallOutcome<void>>(QUuid projectID, QString token, std::stop_token stop)>;

} // namespace tavlin
