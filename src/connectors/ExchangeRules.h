#pragma once

#include "connectors/LocalConnectorChallenge.h"
#include "connectors/LocalConnectorConnection.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorHeartbeat.h"
#include "connectors/LocalConnectorReceipt.h"
#include "connectors/LocalConnectorRequest.h"

#include <QStringView>

#include <cstdint>
#include <expected>

// The acceptance rules of the exchange. `now` is the caller's current time in whole seconds
// since 1970; every rule is a pure function of its arguments.
namespace tavlin {

// 36 characters: 8-4-4-4-12 lower-case hexadecimal digits. Upper case and braces are refused.
bool isCanonicalLowercaseUUID(QStringView text);
// Exactly 64 characters, each 0-9 or a-f.
bool isExchangeDigestText(QStringView text);

// Whether the heartbeat answers the challenge at `now`.
bool isValidHeartbeat(const LocalConnectorChallenge &challenge, std::int64_t now,
                      const LocalConnectorHeartbeat &heartbeat);
// Whether the heartbeat announces everything its host can do: "receiveTimeline" and, for
// finalCut, "needsUserAction", otherwise "importNewTimeline".
bool hasFullCapabilities(const LocalConnectorHeartbeat &heartbeat);
// Succeeds when the request is acceptable for the connection at `now`; otherwise
// invalidRequest. Both directions use it.
std::expected<void, LocalConnectorError> isValidRequest(const LocalConnectorRequest &request,
                                                        const LocalConnectorConnection &connection,
                                                        std::int64_t now);
// Whether the receipt answers the request.
bool isValidReceipt(const LocalConnectorRequest &request, const LocalConnectorReceipt &receipt);

} // namespace tavlin
