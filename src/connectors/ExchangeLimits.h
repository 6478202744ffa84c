#pragma once

#include <cstdint>

namespace tavlin {

// The sizes, counts and clock windows of the exchange.
struct ExchangeLimits
{
    static constexpr std::int64_t recordBytes = 65'536;      // record files hold 1 to this many bytes
    static constexpr std::int64_t payloadBytes = 67'108'864; // payload files hold 1 to this many bytes
    static constexpr std::int64_t prefixChunkBytes = 16'384; // largest single read of a file prefix

    static constexpr std::int64_t jobLifetimeSeconds = 86'400;   // from createdAt to expiresAt at most
    static constexpr std::int64_t senderClockLeadSeconds = 300;  // createdAt may lie this far ahead
    static constexpr std::int64_t challengeLifetimeSeconds = 30; // expiresAt = now + 30
    static constexpr std::int64_t challengeRenewalSeconds = 10;  // renewed when this little remains
    static constexpr std::int64_t heartbeatPastSeconds = 15;     // updatedAt >= now - 15
    static constexpr std::int64_t heartbeatFutureSeconds = 5;    // updatedAt <= now + 5

    static constexpr int adapterVersionBytes = 64;     // adapterVersion: 1 to 64 bytes of UTF-8
    static constexpr int capabilityCount = 8;          // distinct capabilities in a heartbeat
    static constexpr int editorIdentifierBytes = 512;  // hostProjectID, hostSequenceID, created IDs
    static constexpr int createdHostObjectCount = 128; // distinct created identifiers in a receipt
};

} // namespace tavlin
