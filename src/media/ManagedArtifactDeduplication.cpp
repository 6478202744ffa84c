// The managed-artifact deduplication pass of the file binding store: identical managed audio
// copies are found by size, then SHA-256; every binding of a copy is rebound to one survivor
// and written before the copy is removed, and put back when a later step fails.
#include "media/FileProjectAudioArtifactBindingStore.h"

#include "media/PrivateFiles.h"
#include "media/StoreWork.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

using BindingStore = FileProjectAudioArtifactBindingStore;
using DeduplicationFailure = ProjectAudioArtifactDeduplicationFailure;
using DeduplicationState = ProjectAudioArtifactDeduplicationState;
using Key = BindingStore::ManagedArtifactKey;
using Catalogue = std::map<Key, QList<ProjectAudioArtifactBinding>>;

// Keeps the store's own reason when the fingerprint failed with a catalogue error; for the other
// kinds the caller chooses what the failure means at its step.
DeduplicationFailure failureOf(const BindingStore::FingerprintFailure &failure, DeduplicationFailure otherwise)
{
    if (const auto *catalogue = std::get_if<BindingStore::ManagedArtifactCatalogError>(&failure))
        return catalogue->failure;
    return otherwise;
}

// Text form used only to put projects in a fixed order.
QString deduplicationLowerUUID(QUuid id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Owns one file descriptor, with -1 for none. Copying is deleted because two owners would close
// the same number twice.
struct DeduplicationDescriptor
{
    int fd = -1;
    DeduplicationDescriptor(int fd) : fd(fd) {}
    DeduplicationDescriptor(const DeduplicationDescriptor &) = delete;
    DeduplicationDescriptor &operator=(const DeduplicationDescriptor &) = delete;
    ~DeduplicationDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// What one run carries across its awaits. The snapshot must stay equal to what the store holds,
// since each removal compares the two before it writes. A copy that fails a check is left out of
// sizes or fingerprints, and so can be neither survivor nor duplicate.
struct FileProjectAudioArtifactBindingStore::Pass
{
    Envelopes snapshot;
    Catalogue catalogue;
    std::map<Key, qint64> sizes;
    std::map<Key, ProjectAudioArtifactSecureFingerprint> fingerprints;
    QList<DeduplicationFailure> failures;
    qint64 removedCopyCount = 0;
    qint64 reboundBindingCount = 0;

    DeduplicationState result() const
    {
        // With no copy removed and no binding moved, only the first failure is reported. One copy
        // removed, two bindings moved and one failure give partiallyCompleted(1, 2, 1, failures).
        if (removedCopyCount == 0 && reboundBindingCount == 0)
            return failures.isEmpty() ? DeduplicationState::unchanged() : DeduplicationState::recoverable(failures.constFirst());
        if (failures.isEmpty())
            return DeduplicationState::completed(removedCopyCount, reboundBindingCount);
        return DeduplicationState::partiallyCompleted(removedCopyCount, reboundBindingCount, failures.size(), failures);
    }
};

namespace {

// The first steps, under the store's lock: every envelope, the catalogue and each catalogued
// file's size. Stops early on a failed read or a cancellation.
struct Survey
{
    std::optional<DeduplicationFailure> ended;
    BindingStore::Envelopes snapshot;
    Catalogue catalogue;
    std::map<Key, qint64> sizes;
    QList<DeduplicationFailure> failures;
};

// What one duplicate's rewrite and removal came to.
struct Removal
{
    std::optional<DeduplicationFailure> failure;
    bool removed = false;
    // False when the file is gone but flushing its folder failed; the removal still counts.
    bool durable = true;
    // Set when a rollback was incomplete, so the snapshot can no longer be relied on for further
    // duplicates.
    bool endsPass = false;
    qint64 strandedBindingCount = 0; // rebound by a rollback that could not restore them
    // The envelopes as stored after a successful removal, which the caller copies into its
    // snapshot.
    BindingStore::Envelopes written;
};

} // namespace

QCoro::Task<ProjectAudioArtifactDeduplicationState>
FileProjectAudioArtifactBindingStore::deduplicateManagedArtifacts(std::stop_token stop)
{
    // The shared state is passed by value, so the coroutine holds its own reference for as long as
    // it is suspended.
    return deduplicate(m_shared, std::move(stop));
}

QCoro::Task<ProjectAudioArtifactDeduplicationState>
FileProjectAudioArtifactBindingStore::deduplicate(std::shared_ptr<Shared> store, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return DeduplicationState::recoverable(DeduplicationFailure::cancelled);

    auto surveyWork = runSerialisedFileWork(store, [stop](const Shared &shared) {
        Survey survey;
        CatalogResult<Envelopes> envelopes = loadAll(shared);
        if (!envelopes) {
            survey.ended = envelopes.error().failure;
            return survey;
        }
        survey.snapshot = std::move(*envelopes);
        // Bindings are grouped by the copy they name: two projects that use the same copy end up
        // in one entry.
        for (const auto &[projectID, envelope] : survey.snapshot) {
            for (const ProjectAudioArtifactBinding &binding : envelope.bindings)
                survey.catalogue[Key::of(binding)].append(binding);
        }
        for (const auto &[key, bindings] : survey.catalogue) {
            if (stop.stop_requested()) {
                survey.ended = DeduplicationFailure::cancelled;
                return survey;
            }
            // An unreadable size excludes this copy and is noted as a failure, while the survey
            // goes on with the others.
            const CatalogResult<qint64> size = artifactSize(shared, key);
            if (!size) {
                survey.failures.append(size.error().failure);
                continue;
            }
            // The recorded size is read only from valid bindings; invalid ones cannot raise a
            // conflict. If a valid one disagrees with the file, the copy is left alone.
            const bool conflicts = std::any_of(bindings.cbegin(), bindings.cend(), [&](const auto &binding) {
                return binding.isValid() && *binding.artifactSizeBytes != *size;
            });
            if (conflicts)
                survey.failures.append(DeduplicationFailure::bindingConflict);
            else
                survey.sizes.emplace(key, *size);
        }
        return survey;
    });
    Survey survey = co_await surveyWork;
    if (survey.ended)
        co_return DeduplicationState::recoverable(*survey.ended);
    if (survey.catalogue.empty())
        co_return DeduplicationState::unchanged();

    Pass pass;
    pass.snapshot = std::move(survey.snapshot);
    pass.catalogue = std::move(survey.catalogue);
    pass.sizes = std::move(survey.sizes);
    pass.failures = std::move(survey.failures);

    // Only a size that two files share is worth hashing.
    std::map<qint64, int> sizeCounts;
    // For sizes 100, 100 and 250, only the two files of 100 bytes are hashed below.
    for (const auto &[key, size] : pass.sizes)
        ++sizeCounts[size];
    for (const auto &[key, size] : pass.sizes) {
        if (sizeCounts[size] < 2)
            continue;
        // Nothing has been written yet, so a cancelled pass can stop here and drop what it has
        // gathered.
        if (stop.stop_requested())
            co_return DeduplicationState::recoverable(DeduplicationFailure::cancelled);
        const auto fingerprint = co_await fingerprintArtifact(store, key);
        if (!fingerprint) {
            pass.failures.append(failureOf(fingerprint.error(), DeduplicationFailure::artifactUnavailable));
            continue;
        }
        const QList<ProjectAudioArtifactBinding> &bindings = pass.catalogue[key];
        // The same rule as for sizes: a copy whose content contradicts a valid binding's recorded
        // hash takes no further part.
        const bool conflicts = std::any_of(bindings.cbegin(), bindings.cend(), [&](const auto &binding) {
            return binding.isValid() && *binding.artifactSHA256 != fingerprint->sha256;
        });
        if (conflicts)
            pass.failures.append(DeduplicationFailure::bindingConflict);
        else
            pass.fingerprints.emplace(key, *fingerprint);
    }

    // Fingerprints are visited in key order, so each list is ascending and its first member, the
    // later survivor, is the smallest key.
    std::map<FingerprintKey, QList<Key>> contents;
    for (const auto &[key, fingerprint] : pass.fingerprints)
        contents[{fingerprint.sizeBytes, fingerprint.sha256}].append(key);
    QList<QList<Key>> groups;
    for (const auto &[content, members] : contents) {
        if (members.size() > 1)
            groups.append(members);
    }
    // The map above is ordered by content; sorting by first key makes the order of work follow the
    // catalogue's keys instead.
    std::sort(groups.begin(), groups.end(),
              [](const QList<Key> &a, const QList<Key> &b) { return a.constFirst() < b.constFirst(); });
    if (groups.isEmpty())
        co_return pass.result();
    // Last point at which a stop is honoured. Once rewriting begins, the pass goes through the
    // remaining groups without testing it.
    if (stop.stop_requested())
        co_return DeduplicationState::recoverable(DeduplicationFailure::cancelled);

    for (const QList<Key> &group : std::as_const(groups)) {
        const Key survivor = group.constFirst();
        const auto survivorFingerprint = pass.fingerprints.find(survivor);
        if (survivorFingerprint == pass.fingerprints.end()) {
            pass.failures.append(DeduplicationFailure::unsafeCatalog);
            continue;
        }
        // Index 0 is the survivor. Each duplicate is handled by itself, so a failure that was
        // fully rolled back does not hold up the next one.
        for (qsizetype index = 1; index < group.size(); ++index) {
            const Key duplicate = group.at(index);
            const auto duplicateFingerprint = pass.fingerprints.find(duplicate);
            const auto duplicateBindings = pass.catalogue.find(duplicate);
            if (duplicateFingerprint == pass.fingerprints.end() ||
                duplicateBindings == pass.catalogue.end() || duplicateBindings->second.isEmpty()) {
                pass.failures.append(DeduplicationFailure::unsafeCatalog);
                continue;
            }
            // Both files again: normally a cache hit, a new run only when a file changed.
            const auto survivorNow = co_await fingerprintArtifact(store, survivor);
            // Compared with the fingerprint the grouping relied on. The survivor is tested again
            // for each duplicate, since time passes between removals.
            if (!survivorNow || *survivorNow != survivorFingerprint->second) {
                pass.failures.append(survivorNow ? DeduplicationFailure::artifactChanged
                                                 : failureOf(survivorNow.error(), DeduplicationFailure::artifactChanged));
                continue;
            }
            const auto duplicateNow = co_await fingerprintArtifact(store, duplicate);
            if (!duplicateNow || *duplicateNow != duplicateFingerprint->second) {
                pass.failures.append(duplicateNow
                                         ? DeduplicationFailure::artifactChanged
                                         : failureOf(duplicateNow.error(), DeduplicationFailure::artifactChanged));
                continue;
            }

            // Still the survivor's bindings from the survey. With copies A, B and C, merging C
            // handles those of A and C; B's are already rebound in the snapshot and are carried
            // along from there.
            const QList<ProjectAudioArtifactBinding> survivorBindings = pass.catalogue[survivor];
            const QList<ProjectAudioArtifactBinding> reboundBindings = duplicateBindings->second;
            const ProjectAudioArtifactSecureFingerprint kept = survivorFingerprint->second;
            const ProjectAudioArtifactStableIdentity removedIdentity =
                duplicateFingerprint->second.stableIdentity;
            // From here to the end of this duplicate nothing is awaited but this one piece of
            // work, so no other call of the store comes in between.
            auto removalWork = runSerialisedFileWork(store, [snapshot = pass.snapshot, survivor, duplicate,
                                                             survivorBindings, reboundBindings, kept,
                                                             removedIdentity](const Shared &shared) {
                Removal removal;
                // The store is read again and compared as a whole, so a change in an unrelated
                // project also refuses the removal. The snapshot is not refreshed on a refusal, so
                // while that change remains, later duplicates are refused too. Nothing has been
                // written at this point, and returning needs no rollback.
                const CatalogResult<Envelopes> current = loadAll(shared);
                if (!current) {
                    removal.failure = current.error().failure;
                    return removal;
                }
                if (*current != snapshot) {
                    removal.failure = DeduplicationFailure::artifactChanged;
                    return removal;
                }
                // The survivor's own bindings are included so that their size and hash are also
                // set to the values just confirmed.
                QList<ProjectAudioArtifactBinding> affected = survivorBindings + reboundBindings;
                QList<QUuid> projects;
                for (const ProjectAudioArtifactBinding &binding : affected) {
                    if (!projects.contains(binding.projectID))
                        projects.append(binding.projectID);
                }
                std::sort(projects.begin(), projects.end(),
                          [](QUuid a, QUuid b) { return deduplicationLowerUUID(a) < deduplicationLowerUUID(b); });
                // The envelopes to put back on failure. They come from the snapshot, which already
                // contains earlier merges of this pass, so a rollback undoes this duplicate only.
                Envelopes prior;
                for (const QUuid project : std::as_const(projects)) {
                    const auto envelope = snapshot.find(project);
                    if (envelope == snapshot.end()) {
                        removal.failure = DeduplicationFailure::unsafeCatalog;
                        return removal;
                    }
                    prior.emplace(project, envelope->second);
                }
                for (ProjectAudioArtifactBinding &binding : affected) {
                    binding.localArtifactID = survivor.artifactID;
                    // The owner is recorded only for a foreign copy. If P1 owns the survivor, a
                    // binding in P1 gets no owner and one in P2 gets P1.
                    binding.artifactOwnerProjectID = binding.projectID == survivor.ownerProjectID
                                                         ? std::nullopt
                                                         : std::optional(survivor.ownerProjectID);
                    binding.artifactSizeBytes = kept.sizeBytes;
                    binding.artifactSHA256 = kept.sha256;
                }
                // Starting from the prior envelopes keeps the projects' other bindings unchanged;
                // a stored binding is replaced where project and file both match.
                Envelopes rewritten = prior;
                for (const ProjectAudioArtifactBinding &binding : std::as_const(affected)) {
                    for (ProjectAudioArtifactBinding &stored : rewritten[binding.projectID].bindings) {
                        if (stored.projectID == binding.projectID && stored.fileID == binding.fileID)
                            stored = binding;
                    }
                }

                QList<QUuid> attempted;
                std::optional<DeduplicationFailure> failure;
                for (const QUuid project : std::as_const(projects)) {
                    // Noted before the write, so that a project whose write failed is put back as
                    // well. If P2 fails among P1, P2 and P3, P1 and P2 are restored and P3 was
                    // never touched.
                    attempted.append(project);
                    if (!write(shared, rewritten[project], project)) {
                        failure = DeduplicationFailure::persistenceUnavailable;
                        break;
                    }
                }
                // The survivor's identity is checked once more after the writes, because the
                // bindings now depend on that file and the duplicate is about to go.
                if (!failure) {
                    if (const CatalogResult<void> confirmed = verifyManagedArtifactIdentity(
                            shared, artifactFilePath(shared, survivor), kept.stableIdentity);
                        !confirmed)
                        failure = confirmed.error().failure;
                }
                // Removal comes last: until the rewritten bindings are stored and the survivor is
                // confirmed, the duplicate's file has to exist for a rollback to be possible.
                if (!failure) {
                    const CatalogResult<bool> removed =
                        removeManagedArtifact(shared, artifactFilePath(shared, duplicate), removedIdentity);
                    if (removed) {
                        removal.removed = true;
                        // The file is gone from here on, so there is no rollback even if the
                        // folder could not be flushed.
                        removal.durable = *removed;
                        removal.written = std::move(rewritten);
                        return removal;
                    }
                    failure = removed.error().failure;
                }

                // Writes the prior envelopes of the attempted projects and returns those that
                // could not be restored. When none remain, the original cause is reported and the
                // pass can continue.
                const QSet<QUuid> unrestored = writeAll(shared, prior, attempted);
                if (unrestored.isEmpty()) {
                    removal.failure = failure;
                    return removal;
                }
                // The incomplete rollback replaces the first cause, as the store now differs from
                // the snapshot.
                removal.failure = DeduplicationFailure::persistenceUnavailable;
                removal.endsPass = true;
                // Only the duplicate's bindings count here. If it had three and two belong to an
                // unrestored project, the count is 2.
                removal.strandedBindingCount =
                    std::count_if(reboundBindings.cbegin(), reboundBindings.cend(), [&](const auto &binding) {
                        return unrestored.contains(binding.projectID);
                    });
                return removal;
            });
            Removal removal = co_await removalWork;
            // Tested before removed, which is false here too. Adding the stranded bindings makes
            // the result partiallyCompleted even when no copy was removed.
            if (removal.endsPass) {
                pass.reboundBindingCount += removal.strandedBindingCount;
                pass.failures.append(*removal.failure);
                co_return pass.result();
            }
            if (!removal.removed) {
                pass.failures.append(*removal.failure);
                continue;
            }
            pass.removedCopyCount += 1;
            pass.reboundBindingCount += reboundBindings.size();
            // Without this update the next duplicate would find the store different from the
            // snapshot and be refused.
            for (auto &[project, envelope] : removal.written)
                pass.snapshot[project] = std::move(envelope);
            // A removal that was not flushed is counted above and also listed as a failure, so the
            // pass ends as partiallyCompleted.
            if (!removal.durable)
                pass.failures.append(DeduplicationFailure::persistenceUnavailable);
        }
    }
    co_return pass.result();
}

namespace {

// The managed artifact's folder and the file in it, both open, once the file proved to be the
// expected one.
struct ExaminedArtifact
{
    // Kept open after the examination so that removal acts in the very folder that was checked,
    // even if its path has since come to name another.
    DeduplicationDescriptor folder{-1};
    DeduplicationDescriptor file{-1};
    QByteArray name;
};

} // namespace

// Returns nothing on success and leaves both descriptors open in artifact, whose destructor closes
// them on every path. fileURL is used as a file system path.
static std::optional<DeduplicationFailure> examineArtifact(const QString &root, const QString &fileURL,
                                              const ProjectAudioArtifactStableIdentity &expected,
                                              ExaminedArtifact &artifact)
{
    const QFileInfo info(fileURL);
    const QString directory = info.path();
    const auto chain = verifyPrivateDirectoryChain(directory, root, false);
    if (!chain || !*chain)
        return DeduplicationFailure::artifactChanged;
    artifact.folder.fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (artifact.folder.fd < 0)
        return DeduplicationFailure::persistenceUnavailable;
    artifact.name = QFile::encodeName(info.fileName());
    // Opened relative to the folder. O_NOFOLLOW refuses a link, and O_NONBLOCK keeps the open from
    // waiting if the name is a FIFO.
    artifact.file.fd = ::openat(artifact.folder.fd, artifact.name.constData(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (artifact.file.fd < 0)
        return DeduplicationFailure::artifactChanged;
    struct stat opened
    {
    };
    struct stat byName
    {
    };
    // One stat describes the file that was opened, the other what the name refers to now. Both
    // must equal the expected identity, so a file replaced under the same name is noticed.
    if (::fstat(artifact.file.fd, &opened) != 0 ||
        ::fstatat(artifact.folder.fd, artifact.name.constData(), &byName, AT_SYMLINK_NOFOLLOW) != 0)
        return DeduplicationFailure::artifactChanged;
    // The file must be regular, owned by the effective user and have a single hard link; with a
    // second link, unlinking this name would leave the content in place.
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() || opened.st_nlink != 1 ||
        stableIdentity(opened) != expected || stableIdentity(byName) != expected)
        return DeduplicationFailure::artifactChanged;
    return std::nullopt;
}

auto FileProjectAudioArtifactBindingStore::verifyManagedArtifactIdentity(
    const Shared &shared, const QString &fileURL, const ProjectAudioArtifactStableIdentity &expected)
    -> CatalogResult<void>
{
    ExaminedArtifact artifact;
    // Any failed examination is reported as artifactChanged, even a folder that could not be
    // opened; removeManagedArtifact passes the particular failure on.
    if (examineArtifact(shared.root, fileURL, expected, artifact))
        return std::unexpected(ManagedArtifactCatalogError{DeduplicationFailure::artifactChanged});
    return {};
}

auto FileProjectAudioArtifactBindingStore::removeManagedArtifact(
    const Shared &shared, const QString &fileURL, const ProjectAudioArtifactStableIdentity &expected)
    -> CatalogResult<bool>
{
    ExaminedArtifact artifact;
    if (const std::optional<DeduplicationFailure> failure = examineArtifact(shared.root, fileURL, expected, artifact))
        return std::unexpected(ManagedArtifactCatalogError{*failure});
    // Examined again just before unlinking, as the caller's earlier check covered the survivor and
    // not this file.
    if (::unlinkat(artifact.folder.fd, artifact.name.constData(), 0) != 0)
        return std::unexpected(ManagedArtifactCatalogError{DeduplicationFailure::persistenceUnavailable});
    // An error means the file was not removed. False means that it was, but that the folder's
    // change could not be flushed to storage.
    return ::fsync(artifact.folder.fd) == 0;
}

} // namespace tavlin
