#pragma once

#include "core/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <expected>

namespace tavlin {

// One command line from the application to the engine.
struct SidecarCommand
{
    qint64 version = 1;
    qint64 id = 0;
    QString command;
    JSONValue::Object payload;

    // The compact JSON object followed by one line feed; fails on a number that is not finite.
    std::expected<QByteArray, JSONError> toJsonLine() const;
    // Reads the four keys, all required.
    static std::expected<SidecarCommand, JSONError> fromJson(QByteArrayView text);

    bool operator==(const SidecarCommand &) const = default;
};

} // namespace tavlin
