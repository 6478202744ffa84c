/*
 * Answers questions about a failed transfer: whether it was cancelled, whether it carries an API
 * error, and whether another attempt may succeed. The first two go through apiCallError(), which
 * is null when the variant holds another alternative. urlTransferError reduces Qt's error to a
 * code, and isTransientNetworkError later judges that code.
 */
#include "media/PresignedTransferError.h"

namespace tavlin {

bool PresignedTransferError::isCancelled() const
{
    const APICallError *call = apiCallError();
    return call && call->isCancelled();
}

const APIError *PresignedTransferError::apiError() const
{
    const APICallError *call = apiCallError();
    return call ? call->apiError() : nullptr;
}

URLTransferError urlTransferError(QNetworkReply::NetworkError error)
{
    using Code = URLTransferError::Code;
    switch (error) {
    case QNetworkReply::TimeoutError:
    // An aborted reply also becomes timedOut, which isTransientNetworkError accepts, so a caller
    // must look at its stop token before it classifies the error.
    case QNetworkReply::OperationCanceledError:
        return {Code::timedOut};
    case QNetworkReply::HostNotFoundError:
        return {Code::cannotFindHost};
    case QNetworkReply::ConnectionRefusedError:
        return {Code::cannotConnectToHost};
    case QNetworkReply::RemoteHostClosedError:
        return {Code::networkConnectionLost};
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return {Code::notConnectedToInternet};
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return {Code::dataNotAllowed};
    case QNetworkReply::SslHandshakeFailedError:
        return {Code::secureConnectionFailed};
    default:
        return {Code::other};
    }
}

bool isTransientNetworkError(const PresignedTransferError &error)
{
    const URLTransferError *url = error.urlError();
    if (!url)
        return false;
    using Code = URLTransferError::Code;
    switch (url->code) {
    case Code::timedOut:
    case Code::cannotFindHost:
    case Code::cannotConnectToHost:
    case Code::networkConnectionLost:
    case Code::dnsLookupFailed:
    case Code::notConnectedToInternet:
    case Code::internationalRoamingOff:
    case Code::callIsActive:
    case Code::dataNotAllowed:
    case Code::resourceUnavailable:
        return true;
    // A failed TLS handshake, and Qt errors without a case of their own in urlTransferError, end
    // here and count as lasting.
    case Code::secureConnectionFailed:
    case Code::other:
        return false;
    }
    return false;
}

} // namespace tavlin
