#pragma once

#include "api/RecordCoding.h"
#include "content/TimelineDeliveryTarget.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tavlin {

// The editor at the other end of an exchange folder, stored as its raw text.
enum class LocalConnectorHost { premiere, resolve, finalCut };

// Every host, in the order in which they are listed everywhere.
inline constexpr std::array<LocalConnectorHost, 3> allLocalConnectorHosts{
    LocalConnectorHost::premiere, LocalConnectorHost::resolve, LocalConnectorHost::finalCut};

// "premiere", "resolve", "finalCut".
QString rawValue(LocalConnectorHost host);
// The host with exactly this raw text (case-sensitive); none for any other text.
std::optional<LocalConnectorHost> localConnectorHostFromRawValue(QStringView text);

// The capabilities a heartbeat of this host may announce.
const QList<QString> &allowedCapabilities(LocalConnectorHost host);

// The timeline format the editor takes.
TimelineDeliveryTarget deliveryTarget(LocalConnectorHost host);

} // namespace tavlin

namespace tavlin::coding {

template<> struct Coder<LocalConnectorHost>
{
    static Result<LocalConnectorHost> decode(const JSONValue &value);
    static Result<JSONValue> encode(LocalConnectorHost value) { return JSONValue(rawValue(value)); }
};

} // namespace tavlin::coding
