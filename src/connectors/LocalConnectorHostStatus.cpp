/*
 * Derives what an editor card shows from plain values: one status, and how the panel's version
 * compares with the packaged one. Heartbeat freshness feeds both halves: a stale heartbeat neither
 * counts as connected nor supplies a live version. The version functions work on evidence that
 * make() has gathered, and share parsedPair, so they agree on when two versions can be compared.
 * The time is passed in, and nothing is stored between calls.
 */
#include "connectors/LocalConnectorHostStatus.h"

#include "connectors/LocalConnectorVersions.h"

#include <limits>

namespace tavlin {

namespace {

constexpr std::int64_t heartbeatPastSeconds = 15;
constexpr std::int64_t heartbeatFutureSeconds = 5;

bool announcesFullCapabilities(LocalConnectorHost host, const LocalConnectorHeartbeat &heartbeat)
{
    // Final Cut announces a different second capability from the other hosts, matching its list in
    // allowedCapabilities.
    const QString returned = host == LocalConnectorHost::finalCut ? QStringLiteral("needsUserAction")
                                                                  : QStringLiteral("importNewTimeline");
    return heartbeat.capabilities.contains(QStringLiteral("receiveTimeline")) &&
           heartbeat.capabilities.contains(returned);
}

// Both versions parse; none when either is absent or malformed.
std::optional<std::pair<LocalConnectorAdapterVersion, LocalConnectorAdapterVersion>>
parsedPair(const std::optional<QString> &panel, const std::optional<QString> &packaged)
{
    if (!panel || !packaged)
        return std::nullopt;
    const auto parsedPanel = parseAdapterVersion(*panel);
    const auto parsedPackaged = parseAdapterVersion(*packaged);
    if (!parsedPanel || !parsedPackaged)
        return std::nullopt;
    return std::pair{*parsedPanel, *parsedPackaged};
}

} // namespace

bool isHeartbeatFresh(std::int64_t updatedAt, std::int64_t now)
{
    // Keeps both bounds below from leaving the range: the lower one never drops under zero and the
    // upper one cannot overflow.
    if (now < heartbeatPastSeconds || now > std::numeric_limits<std::int64_t>::max() - heartbeatFutureSeconds)
        return false;
    // Both ends count: with now at 100, an updatedAt from 85 to 105 is fresh, while 84 and 106 are
    // not.
    return updatedAt >= now - heartbeatPastSeconds && updatedAt <= now + heartbeatFutureSeconds;
}

LocalConnectorHostStatus hostStatus(LocalConnectorHost host, const LocalConnectorHostState &state,
                                    std::int64_t now)
{
    using enum LocalConnectorHostStatus;
    if (!state.installation || !state.installation->application)
        return editorMissing;
    if (state.installation->requirement)
        return requirementUnmet;
    if (state.connectionFailed)
        return connectionFailed;
    // A heartbeat that is no longer fresh falls through to the rules below, where seen decides
    // between stale and waiting.
    if (state.connected && isHeartbeatFresh(state.connected->updatedAt, now))
        return announcesFullCapabilities(host, *state.connected) ? panelConnected : panelNeedsTimeline;
    // An installed connector that has not reported yet is waited for; without one the card reports
    // it as not installed.
    if (!state.registered && !state.seen)
        return state.installation->installedVersion ? waitingForPanel : notInstalled;
    if (state.seen)
        return panelStale;
    return waitingForPanel;
}

LocalConnectorVersionEvidence
LocalConnectorVersionEvidence::make(const std::optional<LocalConnectorHeartbeat> &heartbeat, std::int64_t now,
                                    std::optional<QString> packagedVersion,
                                    std::optional<QString> lastVerifiedVersion)
{
    LocalConnectorVersionEvidence evidence;
    // A stale heartbeat leaves livePanelVersion empty, so comparedPanelVersion falls back to the
    // last verified version.
    if (heartbeat && isHeartbeatFresh(heartbeat->updatedAt, now))
        evidence.livePanelVersion = heartbeat->adapterVersion;
    evidence.packagedVersion = std::move(packagedVersion);
    evidence.lastVerifiedVersion = std::move(lastVerifiedVersion);
    return evidence;
}

bool packagedPanelIsOlder(const LocalConnectorVersionEvidence &evidence)
{
    const auto parsed = parsedPair(evidence.comparedPanelVersion(), evidence.packagedVersion);
    return parsed && adapterVersionIsNewer(parsed->first, parsed->second);
}

bool reinstallBlocked(const LocalConnectorVersionEvidence &evidence)
{
    // With no known panel version there is nothing newer to overwrite, so even a missing packaged
    // version does not block.
    if (!evidence.livePanelVersion && !evidence.lastVerifiedVersion)
        return false;
    // A panel version is known from here on, so a failed parse means that it might be newer than
    // the package.
    if (!parsedPair(evidence.comparedPanelVersion(), evidence.packagedVersion))
        return true;
    return packagedPanelIsOlder(evidence);
}

std::optional<LocalConnectorVersionWarning> panelVersionWarning(const LocalConnectorVersionEvidence &evidence)
{
    const std::optional<QString> panel = evidence.comparedPanelVersion();
    if (!panel)
        return std::nullopt;
    if (!parsedPair(panel, evidence.packagedVersion))
        return LocalConnectorVersionWarning::notComparable;
    // The parse above succeeded, so packagedVersion holds a value and may be dereferenced.
    if (*panel == *evidence.packagedVersion)
        return std::nullopt;
    if (packagedPanelIsOlder(evidence))
        return LocalConnectorVersionWarning::packagedOlder;
    return LocalConnectorVersionWarning::differs;
}

} // namespace tavlin
