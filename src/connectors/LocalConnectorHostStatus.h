#pragma once

#include "connectors/LocalConnectorHeartbeat.h"
#include "connectors/LocalConnectorHost.h"
#include "connectors/LocalConnectorHostInstallation.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tavlin {

// The one-line status of an editor card; the order is the stored value 0 to 7.
enum class LocalConnectorHostStatus {
    editorMissing,
    requirementUnmet,
    notInstalled,
    waitingForPanel,
    panelConnected,
    panelNeedsTimeline,
    panelStale,
    connectionFailed,
};

// Whether a heartbeat written at updatedAt still counts at now: from 15 s before to 5 s after,
// for a now that leaves room for both bounds.
bool isHeartbeatFresh(std::int64_t updatedAt, std::int64_t now);

// What the workspace knows about one editor, as the card reads it.
struct LocalConnectorHostState
{
    std::optional<LocalConnectorHostInstallation> installation;
    bool connectionFailed = false;                    // connectionFailures has the editor
    std::optional<LocalConnectorHeartbeat> connected; // its last accepted heartbeat
    bool registered = false;                          // a registration exists for the editor
    bool seen = false;                                // lastSeen has the editor

    bool operator==(const LocalConnectorHostState &) const = default;
};

// The first rule that holds: editor missing, requirement, connection failure, fresh heartbeat,
// never registered nor seen, seen before, registered but never seen.
LocalConnectorHostStatus hostStatus(LocalConnectorHost host, const LocalConnectorHostState &state,
                                    std::int64_t now);

// The connector versions of one editor at one moment.
struct LocalConnectorVersionEvidence
{
    std::optional<QString> livePanelVersion;    // of a fresh heartbeat only
    std::optional<QString> packagedVersion;     // what this application carries
    std::optional<QString> lastVerifiedVersion; // recorded with the editor's first registration

    // The live version when there is one, else the last verified one.
    std::optional<QString> comparedPanelVersion() const
    {
        return livePanelVersion ? livePanelVersion : lastVerifiedVersion;
    }

    // The live version is the heartbeat's adapter version when the heartbeat is fresh at now.
    static LocalConnectorVersionEvidence make(const std::optional<LocalConnectorHeartbeat> &heartbeat,
                                              std::int64_t now, std::optional<QString> packagedVersion,
                                              std::optional<QString> lastVerifiedVersion);

    bool operator==(const LocalConnectorVersionEvidence &) const = default;
};

// Whether the panel that ran is newer than the package; false when they cannot be compared.
bool packagedPanelIsOlder(const LocalConnectorVersionEvidence &evidence);
// Whether reinstalling must wait for a newer application: a known panel version that is newer
// than the package, or that cannot be compared with it.
bool reinstallBlocked(const LocalConnectorVersionEvidence &evidence);

// What the warning under the version line says.
enum class LocalConnectorVersionWarning {
    notComparable, // the panel's or the package's version is absent or malformed
    packagedOlder, // the panel that ran is newer than the package
    differs,       // the versions differ otherwise
};

// The warning under the version line; none when nothing differs or no panel was ever seen.
std::optional<LocalConnectorVersionWarning>
panelVersionWarning(const LocalConnectorVersionEvidence &evidence);

} // namespace tavlin
