#pragma once

#include "api/RecordCoding.h"
#include "connectors/LocalConnectorConnection.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavlin {

// One connected exchange folder, as the application remembers it across launches.
struct LocalConnectorRegistration
{
    LocalConnectorConnection connection;
    QByteArray bookmark;                            // bookmark data of the exchange folder
    std::optional<bool> managed;                    // true for a folder the application keeps itself
    std::optional<QString> lastKnownAdapterVersion; // the connector's adapter version as last recorded

    bool operator==(const LocalConnectorRegistration &) const = default;
};

} // namespace tavlin

namespace tavlin::coding {

// {"connection": {...}, "bookmark": Base64 text, "managed": bool, "lastKnownAdapterVersion": text}.
// "connection" and "bookmark" are required, the other two are left out when absent; keys of
// no field are ignored when reading.
template<> struct Coder<LocalConnectorRegistration>
{
    static Result<LocalConnectorRegistration> decode(const JSONValue &value);
    static Result<JSONValue> encode(const LocalConnectorRegistration &registration);
};

} // namespace tavlin::coding
