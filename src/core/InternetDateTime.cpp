/*
 * Accepts a date-time only when a strict pattern and then Qt's ISO parser both take it.
 */
#include "core/InternetDateTime.h"

#include <QRegularExpression>

namespace tavlin {

std::optional<QDateTime> parseInternetDateTime(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}T([01]\d|2[0-3]):[0-5]\d:[0-5]\d(\.\d+)?(Z|[+-]([01]\d|2[0-3]):[0-5]\d)$)"));
    // The pattern checks the shape alone: 2023-02-30T10:00:00Z passes here and fails at isValid.
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace tavlin
