/*
 * Maps an installation failure to a fixed English sentence through one switch. The text depends on
 * the case alone, so it carries no path, system error or other detail of the particular failure.
 */
#include "connectors/LocalConnectorInstallationError.h"

namespace tavlin {

QString description(LocalConnectorInstallationError error)
{
    using enum LocalConnectorInstallationError;
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point here when a case is added to the enum without a text.
    switch (error) {
    case unavailable:
        return QStringLiteral("The editor or its required integration SDK is unavailable.");
    case packageMissing:
        return QStringLiteral("The connector package is missing or damaged. Download Tavlin again.");
    case wrongBundle:
        return QStringLiteral("The existing connector cannot be safely replaced.");
    case failed:
        return QStringLiteral(
            "Installation did not complete. Retry the installation and follow the editor's instructions.");
    case groupUnavailable:
        return QStringLiteral("The shared container is unavailable. Open the signed Tavlin build.");
    case companionSignatureFailed:
        return QStringLiteral(
            "Could not verify the bundled Final Cut companion signature. Download Tavlin again.");
    case installedCompanionSignatureFailed:
        return QStringLiteral(
            "Could not verify the installed Final Cut companion signature. Its replacement was stopped.");
    case companionCopyFailed:
        return QStringLiteral("Could not copy the Final Cut companion to your applications folder. Check "
                              "available space and folder permissions.");
    case companionLaunchFailed:
        return QStringLiteral(
            "The Final Cut companion was installed, but the system could not open it. Open Tavlin "
            "Final Cut Connector from your applications menu.");
    }
    // Reached when the value matches no enumerator, for instance after a cast from an integer. The
    // caller then gets a null QString, which also tests as empty.
    return {};
}

} // namespace tavlin
