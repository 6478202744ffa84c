#pragma once

#include <QString>
#include <QUuid>

namespace tavlin {

// A project the connector sheet offers for receiving an incoming timeline.
struct ConnectorReceivingProject
{
    QUuid id;
    QString title;

    bool operator==(const ConnectorReceivingProject &) const = default;
};

} // namespace tavlin
