#pragma once

#include "engine/EngineSidecar.h"

#include <QByteArrayView>

#include <optional>

namespace tavlin {

// One engine message: a JSON object with "version", optional "id" (null is absent), "type"
// and an object "payload"; other keys are ignored.
std::expected<SidecarEvent, JSONError> decodeSidecarEvent(QByteArrayView line);
// The same keys, an absent id left out; no line feed.
std::expected<QByteArray, JSONError> encodeSidecarEvent(const SidecarEvent &event);

QString sidecarEventTypeText(SidecarEvent::Type type);

// The group of the engine's own child processes, from a "sidecar.process-group" event.
std::optional<qint32> sidecarProcessGroupID(const SidecarEvent &event);

struct SidecarRemoteError
{
    QString code;
    QString message;
    QString source = {}; // the source file the engine found at fault, when it names one

    bool operator==(const SidecarRemoteError &) const = default;
};

// An error reply with a text code and message.
std::optional<SidecarRemoteError> sidecarRemoteError(const SidecarEvent &event);

// The payload's "name" when it is a text.
const QString *sidecarEventName(const SidecarEvent &event);

} // namespace tavlin
