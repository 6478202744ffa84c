#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QString>

#include <utility>

namespace tavlin {

// What is known about one editor and its connector on this machine.
struct DesktopEditorConnectorStatus
{
    enum class Kind { installed, applicationNotInstalled, connectorNotInstalled, unknown };

    Kind kind = Kind::unknown;
    QString version; // installed only: trimmed, never empty

    static DesktopEditorConnectorStatus installed(QString version)
    {
        return {Kind::installed, std::move(version)};
    }
    static DesktopEditorConnectorStatus applicationNotInstalled()
    {
        return {Kind::applicationNotInstalled, {}};
    }
    static DesktopEditorConnectorStatus connectorNotInstalled() { return {Kind::connectorNotInstalled, {}}; }
    static DesktopEditorConnectorStatus unknown() { return {Kind::unknown, {}}; }

    bool operator==(const DesktopEditorConnectorStatus &) const = default;
};

// One editor's row; the target is its identity.
struct DesktopEditorConnector
{
    TimelineDeliveryTarget target = TimelineDeliveryTarget::finalCut;
    DesktopEditorConnectorStatus status;

    bool operator==(const DesktopEditorConnector &) const = default;
};

} // namespace tavlin
