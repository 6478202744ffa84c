#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "core/SizeLimit.h"

#include <QNetworkReply>

#include <variant>

namespace tavlin {

// The platform's failure of a URL load that produced no HTTP reply.
struct URLTransferError
{
    enum class Code {
        timedOut,
        cannotFindHost,
        cannotConnectToHost,
        networkConnectionLost,
        dnsLookupFailed,
        notConnectedToInternet,
        internationalRoamingOff,
        callIsActive,
        dataNotAllowed,
        resourceUnavailable,
        secureConnectionFailed,
        other,
    };

    Code code = Code::other;

    friend bool operator==(const URLTransferError &, const URLTransferError &) = default;
};

// The URL error of a reply that ended without an HTTP status. A reply aborted by its transfer
// time-out counts as timed out; the caller tells cancellation apart first.
URLTransferError urlTransferError(QNetworkReply::NetworkError error);

// The platform's failure of a local file operation of a transfer.
struct TransferFileError
{
    enum class Code {
        fileWriteNoPermission,
        fileWriteUnknown,
        fileWriteFailed,
        fileRemoveFailed,
        fileMoveFailed
    };

    Code code = Code::fileWriteUnknown;

    friend bool operator==(const TransferFileError &, const TransferFileError &) = default;
};

// The server cannot continue a resumed download: the transfer starts again from byte 0.
struct RangeDownloadRecovery
{
    enum class Kind { restartFromZero };

    Kind kind = Kind::restartFromZero;

    static const RangeDownloadRecovery restartFromZero;

    friend bool operator==(const RangeDownloadRecovery &, const RangeDownloadRecovery &) = default;
};

inline constexpr RangeDownloadRecovery RangeDownloadRecovery::restartFromZero{};

// The one failure of a presigned upload or download step and of the audio upload coordinator: a
// cloud call's error (cancellation included) passed on unchanged, the platform's URL or file
// error, the range recovery signal, or a local file over its size limit.
struct PresignedTransferError
{
    std::variant<APICallError, URLTransferError, TransferFileError, RangeDownloadRecovery, SizeLimitExceeded>
        value;

    PresignedTransferError(APICallError error) : value(std::move(error)) {}
    PresignedTransferError(APIError error) : value(APICallError(error)) {}
    PresignedTransferError(Cancelled) : value(APICallError(cancelled)) {}
    PresignedTransferError(URLTransferError error) : value(error) {}
    PresignedTransferError(TransferFileError error) : value(error) {}
    PresignedTransferError(RangeDownloadRecovery recovery) : value(recovery) {}
    PresignedTransferError(SizeLimitExceeded limit) : value(limit) {}

    bool isCancelled() const;
    const APIError *apiError() const;
    const APICallError *apiCallError() const { return std::get_if<APICallError>(&value); }
    const URLTransferError *urlError() const { return std::get_if<URLTransferError>(&value); }
    const TransferFileError *fileError() const { return std::get_if<TransferFileError>(&value); }
    bool isRangeRecovery() const { return std::holds_alternative<RangeDownloadRecovery>(value); }
    const SizeLimitExceeded *sizeLimit() const { return std::get_if<SizeLimitExceeded>(&value); }

    friend bool operator==(const PresignedTransferError &, const PresignedTransferError &) = default;
};

template<class T> using PresignedTransferResult = std::expected<T, PresignedTransferError>;

// True only for a URL error of a passing network condition (time-out, host not found or not
// reachable, connection lost, no network, resource unavailable). API errors are never transient.
bool isTransientNetworkError(const PresignedTransferError &error);

} // namespace tavlin
