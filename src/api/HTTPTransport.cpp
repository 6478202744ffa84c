/*
 * Looks up header values for requests and responses through one shared linear search, so both
 * follow the same rule on letter case and repeated names.
 */
#include "api/HTTPTransport.h"

namespace tavlin {

namespace {

std::optional<QByteArray> firstValue(const HTTPHeaderFields &headers, QByteArrayView name)
{
    for (const auto &[fieldName, value] : headers) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A header present with an empty value gives an empty array, not nullopt.
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> HTTPRequest::header(QByteArrayView name) const
{
    return firstValue(headers, name);
}

std::optional<QByteArray> HTTPResponse::header(QByteArrayView name) const
{
    return firstValue(headers, name);
}

} // namespace tavlin
