#pragma once

#include <QString>

namespace tavlin {

// Why installing a connector failed. The cases carry nothing and compare by case.
enum class LocalConnectorInstallationError {
    unavailable,                       // the editor or its integration SDK is missing
    packageMissing,                    // the connector package in the resources is missing or damaged
    wrongBundle,                       // what sits at the target is not ours to replace
    failed,                            // the editor's installer or the install script did not finish
    groupUnavailable,                  // the shared container cannot be opened
    companionSignatureFailed,          // the packaged Final Cut companion failed its check
    installedCompanionSignatureFailed, // the installed companion failed its check; nothing replaced
    companionCopyFailed,               // the companion could not be copied into place
    companionLaunchFailed,             // the companion was installed but could not be opened
};

// The English description, which the workspace records as its message; the connector sheet
// words it in the user's language.
QString description(LocalConnectorInstallationError error);

} // namespace tavlin
