/*
 * Holds display values that fromResponse fills in one step. Equality compares member by member, so
 * a change in the order of names or warnings alone already makes two presentations differ.
 */
#pragma once

#include "api/TimelinePreviewResponse.h"

#include <QStringList>

#include <optional>

namespace tavlin {

// What the files stage shows of a timeline preview.
struct TimelinePreviewPresentation
{
    QString sequenceName;
    std::optional<double> durationSeconds;
    std::optional<double> fps;
    qint64 clipCount = 0;
    qint64 sourceCount = 0;
    QStringList clipNames;
    QStringList sourceNames;
    QStringList warningMessages;

    static TimelinePreviewPresentation fromResponse(const TimelinePreviewResponse &response);

    bool operator==(const TimelinePreviewPresentation &) const = default;
};

} // namespace tavlin
