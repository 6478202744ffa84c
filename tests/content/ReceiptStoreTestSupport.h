#pragma once

// Shared by the tests of the transcript review receipt stores.

#include "content/AudioTranscriptReviewReceiptStore.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <optional>
#include <type_traits>

namespace tavlin::test::receipts {

inline const QUuid project = QUuid::fromString(QStringLiteral("0f9e8d7c-6b5a-4493-8281-706f5e4d3c2b"));
inline const QUuid otherProject = QUuid::fromString(QStringLiteral("1c2d3e4f-5a6b-4c7d-8e9f-a0b1c2d3e4f5"));
inline const QUuid fileA = QUuid::fromString(QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a"));
inline const QUuid fileB = QUuid::fromString(QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b"));

using Receipt = AudioTranscriptReviewReceipt;
using Error = AudioTranscriptReviewReceiptStoreError;
template<typename T> using Result = AudioTranscriptReviewReceiptStore::Result<T>;

// The value of a call that must succeed; a failure fails the test.
template<typename T> T run(QCoro::Task<Result<T>> task)
{
    Result<T> result = QCoro::waitFor(std::move(task));
    if (!result) {
        QTest::qFail("the store call failed", __FILE__, __LINE__);
        if constexpr (!std::is_void_v<T>)
            return T{};
        else
            return;
    }
    if constexpr (!std::is_void_v<T>)
        return *result;
}

// The failure of a call that must fail.
template<typename T> std::optional<Error> failure(QCoro::Task<Result<T>> task)
{
    const Result<T> result = QCoro::waitFor(std::move(task));
    return result ? std::nullopt : std::optional(result.error());
}

} // namespace tavlin::test::receipts
