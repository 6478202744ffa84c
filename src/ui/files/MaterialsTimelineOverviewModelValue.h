#pragma once

#include "ui/files/MaterialsTimelineOverviewModel.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// An overview model, or none, as one value the card hands to its canvas through a binding.
struct MaterialsTimelineOverviewModelValue
{
    Q_GADGET
    QML_VALUE_TYPE(timelineOverviewModel)
    Q_PROPERTY(bool isPresent READ isPresent CONSTANT)

public:
    std::optional<MaterialsTimelineOverviewModel> model;

    bool isPresent() const { return model.has_value(); }
    bool operator==(const MaterialsTimelineOverviewModelValue &) const = default;
};

} // namespace tavlin
