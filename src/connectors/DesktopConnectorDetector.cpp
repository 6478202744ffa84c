/*
 * Works out the connector status of an editor in two stages: find the application, then inspect
 * its connector. The lookups are callables held as members, which the constructors fill in part
 * from the system locations, and status() checks that each one is set before calling it. An editor
 * that is not found is reported before any inspection.
 */
#include "connectors/DesktopConnectorDetector.h"

#include "connectors/ConnectorApplicationBundle.h"
#include "content/TimelineEditorIdentity.h"

namespace tavlin {

namespace {

// An empty identifier counts as none, so status() has no blank name to match.
std::optional<QString> bundleIdentifierAt(const QUrl &application)
{
    const std::optional<ConnectorApplicationBundle> bundle = ConnectorApplicationBundle::open(application);
    if (!bundle || !bundle->identifier || bundle->identifier->isEmpty())
        return std::nullopt;
    return bundle->identifier;
}

} // namespace

DesktopConnectorDetector::DesktopConnectorDetector()
    : DesktopConnectorDetector(LocalConnectorSystemLocations::standard())
{
}

DesktopConnectorDetector::DesktopConnectorDetector(const LocalConnectorSystemLocations &locations)
    : resolveApplicationURL(locations.applicationForIdentifier),
      resolveCandidates([forDocument = locations.applicationsForDocument](TimelineDeliveryTarget target) {
          // The candidates are a fallback for Premiere Pro alone; other targets depend on the
          // lookup by identifier.
          if (target != TimelineDeliveryTarget::premiere || !forDocument)
              return QList<QUrl>();
          return forDocument(QUrl::fromLocalFile(premiereProbeFile.toString()));
      }),
      resolveBundleIdentifier(&bundleIdentifierAt), inspectArtifact([](TimelineDeliveryTarget, const QUrl &) {
          // With this default, an application that is found is reported as unknown, neither as
          // having its connector nor as lacking it.
          return DesktopConnectorArtifactInspection::unknown();
      })
{
}

DesktopEditorConnectorStatus DesktopConnectorDetector::status(TimelineDeliveryTarget target) const
{
    const QString identifier(timelineBundleIdentifier(target));
    std::optional<QUrl> application =
        resolveApplicationURL ? resolveApplicationURL(identifier) : std::nullopt;
    // Used just when the identifier itself finds nothing; the first candidate that matches wins,
    // in the order given.
    if (!application && resolveCandidates) {
        for (const QUrl &candidate : resolveCandidates(target)) {
            const std::optional<QString> candidateIdentifier =
                resolveBundleIdentifier ? resolveBundleIdentifier(candidate) : std::nullopt;
            // Exact for every editor; Premiere Pro also under its versioned identifiers.
            if (candidateIdentifier && matchesBundleIdentifier(target, *candidateIdentifier)) {
                application = candidate;
                break;
            }
        }
    }
    if (!application)
        return DesktopEditorConnectorStatus::applicationNotInstalled();

    const DesktopConnectorArtifactInspection inspection = inspectArtifact
                                                              ? inspectArtifact(target, *application)
                                                              : DesktopConnectorArtifactInspection::unknown();
    switch (inspection.kind) {
    case DesktopConnectorArtifactInspection::Kind::absent:
        return DesktopEditorConnectorStatus::connectorNotInstalled();
    case DesktopConnectorArtifactInspection::Kind::unknown:
        return DesktopEditorConnectorStatus::unknown();
    case DesktopConnectorArtifactInspection::Kind::installed:
        break;
    }
    // A version made of blanks says nothing, so an installed connector with such a version is
    // reported as unknown.
    const QString version = inspection.version.trimmed();
    return version.isEmpty() ? DesktopEditorConnectorStatus::unknown()
                             : DesktopEditorConnectorStatus::installed(version);
}

} // namespace tavlin
