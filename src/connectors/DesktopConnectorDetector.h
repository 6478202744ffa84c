#pragma once

#include "connectors/LocalConnectorInstaller.h"
#include "content/DesktopEditorConnector.h"
#include "content/TimelineDeliveryTarget.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace tavlin {

// What an inspection of an editor's connector found.
struct DesktopConnectorArtifactInspection
{
    enum class Kind { installed, absent, unknown };

    Kind kind = Kind::unknown;
    QString version; // installed only

    static DesktopConnectorArtifactInspection installed(QString version)
    {
        return {Kind::installed, std::move(version)};
    }
    static DesktopConnectorArtifactInspection absent() { return {Kind::absent, {}}; }
    static DesktopConnectorArtifactInspection unknown() { return {Kind::unknown, {}}; }

    bool operator==(const DesktopConnectorArtifactInspection &) const = default;
};

// Classifies each editor for the settings screen. The lookups are replaceable operations; an
// empty one finds nothing (an empty inspection answers unknown).
struct DesktopConnectorDetector
{
    // The application registered under a bundle identifier.
    std::function<std::optional<QUrl>(const QString &bundleIdentifier)> resolveApplicationURL;
    // Further applications to try when none is registered.
    std::function<QList<QUrl>(TimelineDeliveryTarget)> resolveCandidates;
    // The bundle identifier of the application at a URL.
    std::function<std::optional<QString>(const QUrl &application)> resolveBundleIdentifier;
    // What is known about the editor's connector.
    std::function<DesktopConnectorArtifactInspection(TimelineDeliveryTarget, const QUrl &application)>
        inspectArtifact;

    // The live operations over this system's application folders.
    DesktopConnectorDetector();
    // The live operations over the given locations: the registered application for the
    // identifier, for Premiere Pro the applications that open a project document, the identifier
    // of a desktop entry or program folder, and an inspection that answers unknown.
    explicit DesktopConnectorDetector(const LocalConnectorSystemLocations &locations);

    // The registered application, or for Premiere Pro the first candidate that is one of its
    // versions; then the inspection decides.
    DesktopEditorConnectorStatus status(TimelineDeliveryTarget target) const;

    // The file whose type the Premiere Pro candidates must open; it never exists.
    static constexpr QStringView premiereProbeFile = u"/TavlinConnectorDetection.prproj";
};

} // namespace tavlin
