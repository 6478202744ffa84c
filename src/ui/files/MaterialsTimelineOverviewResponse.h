#pragma once

#include "api/TimelinePreviewResponse.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// A timeline preview response, or none, as one value the views pass on through bindings.
struct MaterialsTimelineOverviewResponse
{
    Q_GADGET
    QML_VALUE_TYPE(timelineOverviewResponse)
    Q_PROPERTY(bool isPresent READ isPresent CONSTANT)

public:
    std::optional<TimelinePreviewResponse> response;

    bool isPresent() const { return response.has_value(); }
    bool operator==(const MaterialsTimelineOverviewResponse &) const = default;
};

} // namespace tavlin
