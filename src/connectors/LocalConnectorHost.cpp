/*
 * Maps each editor host to its stored text, its permitted capabilities and its delivery target,
 * and decodes a host from JSON. Decoding takes the text out of the JSON value and looks it up as
 * localConnectorHostFromRawValue does, so a host that rawValue has written can be read back.
 */
#include "connectors/LocalConnectorHost.h"

#include "core/RawValues.h"

namespace tavlin {

QString rawValue(LocalConnectorHost host)
{
    switch (host) {
    case LocalConnectorHost::premiere:
        return QStringLiteral("premiere");
    case LocalConnectorHost::resolve:
        return QStringLiteral("resolve");
    case LocalConnectorHost::finalCut:
        return QStringLiteral("finalCut");
    }
    return {};
}

std::optional<LocalConnectorHost> localConnectorHostFromRawValue(QStringView text)
{
    return caseWithRawValue(allLocalConnectorHosts, text);
}

const QList<QString> &allowedCapabilities(LocalConnectorHost host)
{
    // Both lists are built once and live until the program ends, so the returned reference stays
    // valid; Premiere and Resolve share this one.
    static const QList<QString> managed{QStringLiteral("receiveTimeline"),
                                        QStringLiteral("importNewTimeline")};
    static const QList<QString> finalCut{QStringLiteral("receiveTimeline"),
                                         QStringLiteral("needsUserAction")};
    return host == LocalConnectorHost::finalCut ? finalCut : managed;
}

TimelineDeliveryTarget deliveryTarget(LocalConnectorHost host)
{
    switch (host) {
    case LocalConnectorHost::premiere:
        return TimelineDeliveryTarget::premiere;
    case LocalConnectorHost::resolve:
        return TimelineDeliveryTarget::resolve;
    // Leaves the switch for the return below, which also serves a value outside the enumerators.
    case LocalConnectorHost::finalCut:
        break;
    }
    return TimelineDeliveryTarget::finalCut;
}

} // namespace tavlin

namespace tavlin::coding {

Result<LocalConnectorHost> Coder<LocalConnectorHost>::decode(const JSONValue &value)
{
    Result<QString> text = decodeText(value);
    if (!text)
        return std::unexpected(std::move(text.error()));
    if (const std::optional<LocalConnectorHost> host = localConnectorHostFromRawValue(*text))
        return *host;
    // A string that names no host ends here, for example "Premiere" with a capital.
    return std::unexpected(CodingError{{}, QStringLiteral("not an editor host")});
}

} // namespace tavlin::coding
