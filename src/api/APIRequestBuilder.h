#pragma once

#include "api/APIError.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <expected>

namespace tavlin {

// Joins the service's base URL with an operation's path template, checked path parameters and
// allowed query items. Holds no state beyond the base URL.
struct APIRequestBuilder
{
    QUrl baseURL;

    // path: a template such as "/projects/{project_id}/files"; pathParameters fill its
    // placeholders; query items are sent sorted by name, each name among allowedQueryNames.
    // Fails with validation for a refused parameter or query item, with invalidResponse for an
    // unfilled placeholder or a URL that cannot be built.
    std::expected<QUrl, APIError> makeURL(QStringView path, const QMap<QString, QString> &pathParameters,
                                          const QMap<QString, QString> &query,
                                          const QSet<QString> &allowedQueryNames) const;

    friend bool operator==(const APIRequestBuilder &, const APIRequestBuilder &) = default;
};

} // namespace tavlin
