// The stores of the live model and the folders they live in.
#include "model/AppModelStoreBuilders.h"

#include "content/ScenarioDraftStore.h"
#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/FileTimelinePreviewSnapshotStore.h"
#include "media/KeychainAudioProcessingIdentityStore.h"
#include "media/KeychainProjectAudioArtifactBindingStore.h"
#include "media/KeychainProjectTimelineSummaryStore.h"
#include "media/MigratingProjectAudioArtifactBindingStore.h"
#include "media/PrivateFiles.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/TimelineAssetIdentityGenerator.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/UnreadableTimelinePreviewSnapshotStore.h"
#include "media/VolatileAudioProcessingIdentityStore.h"
#include "media/VolatileProjectTimelineSummaryStore.h"
#include "model/FileProjectTimelineSelectionEvidenceStore.h"
#include "model/ProjectStorageHygiene.h"
#include "model/UnreadableTimelineSelectionEvidenceStore.h"
#include "platform/KeychainItems.h"
#include "session/KeychainTokenStore.h"
#include "session/VolatileTokenStore.h"

#include <QDir>
#include <QStandardPaths>

namespace tavlin {

namespace {

// Application Support of the user, as a base folder (the "Tavlin" folder lies below it).
std::optional<QString> applicationSupportBase()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative base would make every path below it depend on the working directory, so it counts
    // as no base, just as an empty one does.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return std::nullopt;
    return QDir::cleanPath(base);
}

// Cleaning folds a doubled slash, so the base "/data/" gives "/data/Tavlin" and not
// "/data//Tavlin".
QString tavlinFolder(const QString &base) { return QDir::cleanPath(base + QStringLiteral("/Tavlin")); }

} // namespace

QString projectsStorageRoot(QUuid projectID, const std::optional<QString> &storageRoot)
{
    // This function has no way to report a missing base; it falls back to the temporary folder. A
    // caller that must not end up there has to check for a base first, as
    // makeAudioMixdownDirectory does.
    const QString base = storageRoot ? *storageRoot : applicationSupportBase().value_or(QDir::tempPath());
    return projectFolderPath(tavlinFolder(base), projectID);
}

std::shared_ptr<TokenStore> makeTokenStore(const QString &service, bool memoryOnly)
{
    if (memoryOnly)
        return std::make_shared<VolatileTokenStore>();
    // The keychain access object is made for this store alone; the other builders make their own.
    return std::make_shared<KeychainTokenStore>(std::make_shared<SecretServiceKeychainItems>(), service);
}

std::shared_ptr<ProjectStorageHygiene> makeProjectStorageHygiene(std::shared_ptr<ProjectStorageHygiene> given,
                                                                 const std::optional<QString> &storageRoot)
{
    // A given object wins even when a storage root is set, and the root is then ignored.
    if (given)
        return given;
    // Application Support is looked up only when there is no storage root.
    const auto base = storageRoot ? storageRoot : applicationSupportBase();
    if (!base)
        return nullptr;
    return std::make_shared<FileProjectStorageHygiene>(*base);
}

std::shared_ptr<ScenarioDraftStore> makeScenarioDraftStore(const std::optional<QString> &storageRoot)
{
    const auto base = storageRoot ? storageRoot : applicationSupportBase();
    // The result is never null: without a base the drafts simply live as long as the store does.
    if (!base)
        return std::make_shared<VolatileScenarioDraftStore>();
    return std::make_shared<FileScenarioDraftStore>(*base);
}

std::shared_ptr<TimelinePreviewSnapshotStore>
makeProjectTimelinePreviewSnapshotStore(QUuid projectID, const std::optional<QString> &storageRoot)
{
    // forProject takes only the project and can't be told about a root, so the path is put
    // together here. With the root "/tmp/r" the file lies in "/tmp/r/Tavlin/Projects/<project>/".
    // The root itself goes along as the last argument.
    if (storageRoot) {
        return std::make_shared<FileTimelinePreviewSnapshotStore>(
            projectID,
            projectsStorageRoot(projectID, storageRoot) + u'/' + QString(FileTimelinePreviewSnapshotStore::fileName),
            *storageRoot);
    }
    // The store comes back by value and is moved into shared ownership.
    if (auto store = FileTimelinePreviewSnapshotStore::forProject(projectID))
        return std::make_shared<FileTimelinePreviewSnapshotStore>(std::move(*store));
    // No file store could be made for the project. The caller still gets an object and needs no
    // null check.
    return std::make_shared<UnreadableTimelinePreviewSnapshotStore>();
}

std::shared_ptr<ProjectTimelineSelectionEvidenceStore>
makeProjectTimelineSelectionEvidenceStore(QUuid projectID, const std::optional<QString> &storageRoot)
{
    // Same two ways as for the preview snapshots: an explicit path under a root, else forProject.
    if (storageRoot) {
        return std::make_shared<FileProjectTimelineSelectionEvidenceStore>(
            projectID,
            projectsStorageRoot(projectID, storageRoot) + u'/'
                + QString(FileProjectTimelineSelectionEvidenceStore::fileName),
            *storageRoot);
    }
    if (auto store = FileProjectTimelineSelectionEvidenceStore::forProject(projectID))
        return std::make_shared<FileProjectTimelineSelectionEvidenceStore>(std::move(*store));
    // Stands in for the file store, so the result is never null.
    return std::make_shared<UnreadableTimelineSelectionEvidenceStore>();
}

std::shared_ptr<ProjectTimelineSummaryStore> makeProjectTimelineSummaryStore(const QString &service,
                                                                             const std::optional<QString> &storageRoot)
{
    // The root only serves as a switch here: nothing is written below it, and the summaries stay
    // out of the keychain.
    if (storageRoot)
        return std::make_shared<VolatileProjectTimelineSummaryStore>();
    return std::make_shared<KeychainProjectTimelineSummaryStore>(std::make_shared<SecretServiceKeychainItems>(),
                                                                 service);
}

std::optional<LocalMediaResolver> makeLocalMediaRoots(QUuid projectID, const std::optional<QString> &storageRoot)
{
    // An empty result tells the caller to use its own resolver; it is not a failure.
    if (storageRoot)
        return std::nullopt;
    return makeProjectLocalMediaStores(projectID);
}

std::optional<TimelineSanitizer> makeProjectTimelineSanitizer(QUuid projectID,
                                                              const std::optional<QString> &storageRoot)
{
    if (storageRoot)
        return std::nullopt;
    // The second member is left at its empty default; only the identity generator depends on the
    // project.
    return TimelineSanitizer{projectTimelineAssetIdentityGenerator(projectID), {}};
}

std::shared_ptr<TimelineLocatorRederiver> makeProjectTimelineLocatorRederiver(QUuid projectID,
                                                                              const std::optional<QString> &storageRoot)
{
    // Null is an expected result here, so callers must check before use.
    if (storageRoot)
        return nullptr;
    return projectTimelineLocatorRederiver(projectID);
}

std::shared_ptr<AudioProcessingIdentityStore> makeAudioProcessingIdentityStore(const QString &service,
                                                                               bool memoryOnly)
{
    // The choice hangs on this flag alone. A storage root has no say, so a process with a root and
    // memoryOnly false still gets the keychain store.
    if (memoryOnly)
        return std::make_shared<VolatileAudioProcessingIdentityStore>();
    return std::make_shared<KeychainAudioProcessingIdentityStore>(std::make_shared<SecretServiceKeychainItems>(),
                                                                  service);
}

std::shared_ptr<ProjectAudioArtifactBindingStore>
makeProjectAudioArtifactBindingStore(const std::optional<QString> &service, const std::optional<QString> &storageRoot,
                                     std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprintService)
{
    // The root is tested first, so keychain bindings are left alone under a root even when a
    // service is given.
    if (storageRoot)
        return std::make_shared<FileProjectAudioArtifactBindingStore>(*storageRoot, nullptr,
                                                                      std::move(fingerprintService));
    // Two independent facts decide from here on. Base and service give the migrating store, base
    // alone the file store, service alone the keychain store, and neither gives null.
    const std::optional<QString> base = applicationSupportBase();
    std::shared_ptr<ProjectAudioArtifactBindingStore> legacy;
    if (service)
        legacy = std::make_shared<KeychainProjectAudioArtifactBindingStore>(
            std::make_shared<SecretServiceKeychainItems>(), *service);
    // Covers two of the four cases: legacy is the keychain store, or still null when no service
    // was given. The fingerprint service is not used on this way.
    if (!base)
        return legacy;
    // Moving the fingerprint service is fine here, since the earlier move from it sits on a branch
    // that has returned.
    auto file = std::make_shared<FileProjectAudioArtifactBindingStore>(*base, nullptr, std::move(fingerprintService));
    if (!legacy)
        return file;
    // The file store goes in first and the keychain store second; the order of the arguments tells
    // them apart.
    return std::make_shared<MigratingProjectAudioArtifactBindingStore>(std::move(file), std::move(legacy));
}

std::optional<QString> makeAudioMixdownDirectory(QUuid projectID, const std::optional<QString> &storageRoot)
{
    // Needed because projectsStorageRoot would otherwise answer with a path in the temporary
    // folder, and the mixdowns would go there instead of being reported as having no place.
    if (!storageRoot && !applicationSupportBase())
        return std::nullopt;
    return projectsStorageRoot(projectID, storageRoot) + QStringLiteral("/audio-mixdowns");
}

std::optional<QString> liveStorageRootOverride(const QProcessEnvironment &environment)
{
    // Only the presence of the variable counts, so one set to an empty value turns the override on
    // too.
    if (!environment.contains(QStringLiteral("XCTestConfigurationFilePath")))
        return std::nullopt;
    // Each call makes a new UUID and so another folder. The result has to be taken once and passed
    // on, or the stores of one process would end up under different roots. Only the UUID is put in
    // upper case, not the prefix.
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("tavlin-live-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

} // namespace tavlin
