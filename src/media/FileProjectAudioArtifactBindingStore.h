#pragma once

#include "media/ProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/StoreWork.h"

#include <QLatin1StringView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace tavlin {

// Each project's bindings in "Tavlin/Projects/<project>/audio-artifact-bindings.plist" below
// the Application Support root, and the managed artifacts in
// "Tavlin/Projects/<owner>/audio-mixdowns/<artifact>.m4a" (UUIDs in lower case). Every file is
// read and written under the private-file rules and validated before it is trusted or
// written. Calls on one store (and its copies) run one at a time, off the calling thread;
// nothing is cached.
class FileProjectAudioArtifactBindingStore final : public ProjectAudioArtifactBindingStore
{
public:
    using IOObserver = std::function<void(bool onMainThread)>;
    using IdentityResult = std::expected<void, AudioProcessingIdentityStoreError>;

    static constexpr QLatin1StringView bindingsFileName{"audio-artifact-bindings.plist"};
    static constexpr QLatin1StringView managedArtifactFolderName{"audio-mixdowns"};
    static constexpr qsizetype largestBindingCount = 256;

    // The bindings of one project's file, oldest first.
    struct Envelope
    {
        qint64 version = 1;
        std::optional<QUuid> latestFileID;
        QList<ProjectAudioArtifactBinding> bindings;

        bool operator==(const Envelope &) const = default;
    };
    using Envelopes = std::map<QUuid, Envelope>;

    // One managed artifact; ordered by the lower-case UUID texts of owner, then artifact.
    struct ManagedArtifactKey
    {
        QUuid ownerProjectID;
        QUuid artifactID;

        static ManagedArtifactKey of(const ProjectAudioArtifactBinding &binding)
        {
            return {binding.artifactOwner(), binding.localArtifactID};
        }
        bool operator==(const ManagedArtifactKey &) const = default;
        bool operator<(const ManagedArtifactKey &other) const;
    };

    struct BindingKey
    {
        QUuid projectID;
        QUuid fileID;

        bool operator==(const BindingKey &) const = default;
    };

    // An artifact's content: equal keys, equal bytes.
    struct FingerprintKey
    {
        qint64 sizeBytes = 0;
        QString sha256;

        bool operator==(const FingerprintKey &) const = default;
        bool operator<(const FingerprintKey &other) const
        {
            return sizeBytes != other.sizeBytes ? sizeBytes < other.sizeBytes : sha256 < other.sha256;
        }
    };

    struct ManagedArtifactCatalogError
    {
        ProjectAudioArtifactDeduplicationFailure failure =
            ProjectAudioArtifactDeduplicationFailure::unsafeCatalog;

        bool operator==(const ManagedArtifactCatalogError &) const = default;
    };
    template<class T> using CatalogResult = std::expected<T, ManagedArtifactCatalogError>;
    // A fingerprint fails with a catalogue failure, or with the folder's unreadable status.
    using FingerprintFailure = std::variant<ManagedArtifactCatalogError, LocalMediaResolutionError>;

    FileProjectAudioArtifactBindingStore(
        QString applicationSupportRoot, IOObserver ioObserver,
        std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprintService);
    // The store in the platform's Application Support folder with a fingerprint service of its
    // own; invalidData when the platform reports none.
    static std::expected<FileProjectAudioArtifactBindingStore, AudioProcessingIdentityStoreError>
    inApplicationSupport();

    const QString &applicationSupportRoot() const { return m_shared->root; }
    const std::shared_ptr<ProjectAudioArtifactFingerprintService> &fingerprintService() const
    {
        return m_shared->fingerprintService;
    }

    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> latestBinding(QUuid projectID) override;
    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> binding(QUuid projectID,
                                                                            QUuid fileID) override;
    QCoro::Task<Result<void>> saveBinding(ProjectAudioArtifactBinding binding) override;
    QCoro::Task<Result<void>> removeBinding(QUuid projectID, QUuid fileID) override;
    QCoro::Task<Result<bool>> removeBindingIfCurrent(ProjectAudioArtifactBinding binding) override;
    QCoro::Task<ProjectAudioArtifactDeduplicationState>
    deduplicateManagedArtifacts(std::stop_token stop) override;

    QString bindingsFileURL(QUuid projectID) const;
    QString managedArtifactDirectory(QUuid ownerProjectID) const;
    QString managedArtifactURL(const ManagedArtifactKey &key) const;

    // Envelope operations. They block, and each waits for the store's other calls to finish.
    std::expected<Envelope, AudioProcessingIdentityStoreError> loadEnvelope(QUuid projectID) const;
    IdentityResult writeEnvelope(const Envelope &envelope, QUuid projectID) const;
    // Writes the listed projects' envelopes, last listed first; the listed projects not written.
    QSet<QUuid> writeEnvelopes(const Envelopes &envelopes, const QList<QUuid> &projectIDs) const;
    // Every project folder's non-empty envelope.
    CatalogResult<Envelopes> loadAllEnvelopes() const;
    // The size of a managed artifact that is the user's private regular file with one link.
    CatalogResult<qint64> managedArtifactSize(const ManagedArtifactKey &key) const;
    QCoro::Task<std::expected<ProjectAudioArtifactSecureFingerprint, FingerprintFailure>>
    managedArtifactFingerprint(ManagedArtifactKey key);

    static IdentityResult validateEnvelope(const Envelope &envelope, QUuid projectID);
    static std::expected<QByteArray, AudioProcessingIdentityStoreError>
    encodeEnvelope(const Envelope &envelope);
    static std::expected<Envelope, AudioProcessingIdentityStoreError> decodeEnvelope(const QByteArray &bytes);

private:
    struct Shared
    {
        QString root;
        IOObserver ioObserver;
        std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprintService;
        std::mutex serial;
    };
    struct Pass;

    template<class Work> auto serialised(Work work) const
    {
        return runSerialisedFileWork(m_shared, std::move(work));
    }

    static void observeIO(const Shared &shared);
    static QString bindingsFilePath(const Shared &shared, QUuid projectID);
    static QString artifactDirectoryPath(const Shared &shared, QUuid ownerProjectID);
    static QString artifactFilePath(const Shared &shared, const ManagedArtifactKey &key);
    static std::expected<Envelope, AudioProcessingIdentityStoreError> load(const Shared &shared,
                                                                           QUuid projectID);
    static IdentityResult write(const Shared &shared, const Envelope &envelope, QUuid projectID);
    static QSet<QUuid> writeAll(const Shared &shared, const Envelopes &envelopes,
                                const QList<QUuid> &projectIDs);
    static CatalogResult<Envelopes> loadAll(const Shared &shared);
    static CatalogResult<qint64> artifactSize(const Shared &shared, const ManagedArtifactKey &key);
    static CatalogResult<void> checkArtifactFolder(const Shared &shared, const ManagedArtifactKey &key);
    static QCoro::Task<std::expected<ProjectAudioArtifactSecureFingerprint, FingerprintFailure>>
    fingerprintArtifact(std::shared_ptr<Shared> shared, ManagedArtifactKey key);
    static QCoro::Task<ProjectAudioArtifactDeduplicationState> deduplicate(std::shared_ptr<Shared> shared,
                                                                           std::stop_token stop);
    static Result<void> removeBindingsFile(const Shared &shared, QUuid projectID);
    // Removes `fileID` from a loaded envelope and stores what is left (or deletes the file).
    static Result<void> storeWithout(const Shared &shared, Envelope envelope, QUuid projectID,
                                     const std::function<bool(const ProjectAudioArtifactBinding &)> &removes,
                                     QUuid removedFileID);

    // The managed artifact is still exactly the file of `expected`; artifactChanged otherwise.
    static CatalogResult<void>
    verifyManagedArtifactIdentity(const Shared &shared, const QString &fileURL,
                                  const ProjectAudioArtifactStableIdentity &expected);
    // Unlinks the file after the same checks; true when its folder was synchronised afterwards.
    static CatalogResult<bool> removeManagedArtifact(const Shared &shared, const QString &fileURL,
                                                     const ProjectAudioArtifactStableIdentity &expected);

    std::shared_ptr<Shared> m_shared;
};

} // namespace tavlin
