#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace tavlin {

// An accepted reply of a cloud call.
template<class Body> struct APIExecutionResult
{
    Body body{};
    int statusCode = 0;
    std::optional<QString> suggestedFilename; // export downloads only
    QMap<QString, QString> responseHeaders;   // lower-cased names, only the operation's reply headers

    friend bool operator==(const APIExecutionResult &, const APIExecutionResult &) = default;
};

} // namespace tavlin
