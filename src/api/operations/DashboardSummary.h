#pragma once

#include "api/APIError.h"
#include "api/ExecuteRequest.h"

#include <QStringView>

#include <expected>
#include <optional>

namespace tavlin {

// The dashboard summary reply, accepted only in its exact form: seven top-level keys, the workflow
// counts, at most 5 entries to continue working on, 10 activity entries and 5 recommendations, each
// with exactly its own keys and values; texts of at most 16,384 UTF-8 bytes, counts whole numbers from
// 0 to 1,000,000. Any deviation refuses the whole reply with invalidResponse.
std::expected<JSONObjectReply, APIError> validateDashboardSummary(JSONObjectReply summary);

// 8-4-4-4-12 hexadecimal digits in either letter case, nothing around them.
bool isUUIDText(QStringView text);

// The value under key, or null when the object has none.
const JSONValue *jsonMember(const JSONValue::Object &object, const QString &key);
const JSONValue *jsonMember(const JSONObjectReply &object, const QString &key);

// A finite whole number from 0 to 1,000,000.
std::optional<qint64> dashboardWholeCount(const JSONValue &value);

} // namespace tavlin
