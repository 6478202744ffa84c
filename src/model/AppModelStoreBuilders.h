#pragma once

#include "media/LocalMediaResolver.h"
#include "media/TimelineSanitizer.h"

#include <QProcessEnvironment>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tavlin {

class AudioProcessingIdentityStore;
class ProjectAudioArtifactBindingStore;
class ProjectAudioArtifactFingerprintService;
class ProjectStorageHygiene;
class ScenarioDraftStore;
class ProjectTimelineSelectionEvidenceStore;
class ProjectTimelineSummaryStore;
class TimelineLocatorRederiver;
class TimelinePreviewSnapshotStore;
class TokenStore;

// The builders with which the live construction makes the model's stores. `storageRoot` is the
// base folder of a process under a test harness; none in normal operation, where the base is
// Application Support.

// "<base>/Tavlin/Projects/<lower-case project UUID>", the base being the storage root, else
// Application Support, else the temporary folder.
QString projectsStorageRoot(QUuid projectID, const std::optional<QString> &storageRoot);

// The keychain item (service, "api-access-token"), or an empty in-memory store when secrets
// are kept in memory only.
std::shared_ptr<TokenStore> makeTokenStore(const QString &service, bool memoryOnly);

// The given hygiene, else one over the storage root or Application Support; none without either.
std::shared_ptr<ProjectStorageHygiene> makeProjectStorageHygiene(std::shared_ptr<ProjectStorageHygiene> given,
                                                                 const std::optional<QString> &storageRoot);
// Each project's story settings in its folder; in memory when there is no base folder.
std::shared_ptr<ScenarioDraftStore> makeScenarioDraftStore(const std::optional<QString> &storageRoot);

// Per-project builders, called at every project switch; each call makes new stores.
std::shared_ptr<TimelinePreviewSnapshotStore>
makeProjectTimelinePreviewSnapshotStore(QUuid projectID, const std::optional<QString> &storageRoot);
// The file-backed resolver of the project (unreadable stores when a file store cannot be made);
// none under a storage root, where the model falls back to its in-memory resolver.
std::optional<LocalMediaResolver> makeLocalMediaRoots(QUuid projectID, const std::optional<QString> &storageRoot);
// The project's sanitizer on its asset-identity key file; none under a storage root.
std::optional<TimelineSanitizer> makeProjectTimelineSanitizer(QUuid projectID,
                                                              const std::optional<QString> &storageRoot);
// The project's re-deriver on its key file and timeline source bookmark; none under a storage root.
std::shared_ptr<TimelineLocatorRederiver> makeProjectTimelineLocatorRederiver(QUuid projectID,
                                                                              const std::optional<QString> &storageRoot);
// The project's "timeline-selection-evidence.json" in Application Support (an unreadable store when
// there is none), or in the project folder under the storage root, kept inside that root.
std::shared_ptr<ProjectTimelineSelectionEvidenceStore>
makeProjectTimelineSelectionEvidenceStore(QUuid projectID, const std::optional<QString> &storageRoot);
// The keychain store (service, "project-timeline-summary"), or an in-memory one under a storage root.
std::shared_ptr<ProjectTimelineSummaryStore> makeProjectTimelineSummaryStore(const QString &service,
                                                                             const std::optional<QString> &storageRoot);
// "<project folder>/audio-mixdowns"; none without a storage root or Application Support.
std::optional<QString> makeAudioMixdownDirectory(QUuid projectID, const std::optional<QString> &storageRoot);

// The confirmed processing identity: in memory when the session token is kept in memory only,
// else the keychain item (service, "confirmed-audio-processing-identity").
std::shared_ptr<AudioProcessingIdentityStore> makeAudioProcessingIdentityStore(const QString &service,
                                                                               bool memoryOnly);
// The bindings file store alone under a storage root; else the file store in Application Support
// migrating from the keychain bindings of the service (the keychain store alone when Application
// Support is unknown); none without a storage root, a service and Application Support.
std::shared_ptr<ProjectAudioArtifactBindingStore>
makeProjectAudioArtifactBindingStore(const std::optional<QString> &service, const std::optional<QString> &storageRoot,
                                     std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprintService);

// The storage root of a live process: a new "tavlin-live-test-<UUID>" folder name in the
// temporary folder when XCTestConfigurationFilePath is set (nothing is created), else none.
std::optional<QString> liveStorageRootOverride(const QProcessEnvironment &environment);

} // namespace tavlin
