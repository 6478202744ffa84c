/*
 * Records, per project, which local audio artifact is bound to each file and which file was bound
 * last, and answers size and fingerprint questions about the artifacts. A binding operation runs
 * as serialised work: load() reads, decodes and validates the envelope, the lambda searches or
 * changes it in memory, and a change ends in write() or removeBindingsFile(). The static helpers
 * from load() to storeWithout() expect serial to be held; the blocking members take the lock and
 * call them. Artifacts live in the folder of their owner project, which a binding can name
 * separately. Fingerprinting leaves the lock after its folder check.
 */
#include "media/FileProjectAudioArtifactBindingStore.h"

#include "core/SHA256Digest.h"
#include "media/PrivateFiles.h"
#include "media/ProjectAudioArtifactBindingKeys.h"
#include "media/PropertyList.h"
#include "media/StoreWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// GCC 12 reports parts of the error variant and of optional texts as maybe-uninitialized when
// they are moved through coroutine results in optimised builds; they are always constructed.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace tavlin {

namespace {

using IdentityError = AudioProcessingIdentityStoreError;
using DeduplicationFailure = ProjectAudioArtifactDeduplicationFailure;
using BindingStore = FileProjectAudioArtifactBindingStore;

const QString bindingVersionKey = QStringLiteral("version");
const QString latestKey = QStringLiteral("latestFileID");
const QString bindingsKey = QStringLiteral("bindings");
// References to the texts in bindingkeys, used for both reading and writing. Changing a required
// key there makes stored files unreadable, and changing an optional one silently drops its values,
// since decodeBinding() skips keys it does not know.
const QString &bindingProjectKey = bindingkeys::project;
const QString &bindingFileKey = bindingkeys::file;
const QString &bindingArtifactKey = bindingkeys::artifact;
const QString &bindingOwnerKey = bindingkeys::owner;
const QString &bindingSizeKey = bindingkeys::size;
const QString &bindingDigestKey = bindingkeys::digest;
const QString &bindingRevisionKey = bindingkeys::revision;

// Gives 36 lower-case characters with hyphens. Folder names, artifact names and the order of keys
// depend on this form, and loadAll() accepts a folder only if its name matches it.
QString bindingLowerUUID(QUuid id)
{
    return id.toString(QUuid::WithoutBraces);
}

std::unexpected<ProjectAudioArtifactBindingStore::Error> invalidBindingData()
{
    return std::unexpected(ProjectAudioArtifactBindingStore::Error{IdentityError::invalidData()});
}

std::unexpected<BindingStore::ManagedArtifactCatalogError> catalogFailure(DeduplicationFailure failure)
{
    return std::unexpected(BindingStore::ManagedArtifactCatalogError{failure});
}

// Nothing for a value of another type; absent keys are told apart by the caller.
std::optional<QUuid> uuidValue(plist_t node)
{
    const std::optional<QString> text = stringValue(node);
    return text ? artifactRecordUUID(*text) : std::nullopt;
}

// Unknown keys are skipped, but a known key with an unusable value fails the binding, even an
// optional one; dropping the value would let the next write erase it. Consistency between fields
// is left to validateEnvelope().
std::optional<ProjectAudioArtifactBinding> decodeBinding(plist_t node)
{
    const auto items = dictionaryItems(node);
    if (!items)
        return std::nullopt;
    std::optional<QUuid> project;
    std::optional<QUuid> file;
    std::optional<QUuid> artifact;
    ProjectAudioArtifactBinding binding;
    for (const auto &[key, value] : *items) {
        if (key == bindingProjectKey) {
            project = uuidValue(value);
            if (!project)
                return std::nullopt;
        } else if (key == bindingFileKey) {
            file = uuidValue(value);
            if (!file)
                return std::nullopt;
        } else if (key == bindingArtifactKey) {
            artifact = uuidValue(value);
            if (!artifact)
                return std::nullopt;
        } else if (key == bindingOwnerKey) {
            binding.artifactOwnerProjectID = uuidValue(value);
            if (!binding.artifactOwnerProjectID)
                return std::nullopt;
        } else if (key == bindingSizeKey || key == bindingRevisionKey) {
            // The ternary below picks the member to fill. The cast wraps, so 2^64 - 1 is held as
            // -1, and the cast back in encodeBinding() gives 2^64 - 1 again.
            const std::optional<std::uint64_t> integer = integerValue(value);
            if (!integer)
                return std::nullopt;
            (key == bindingSizeKey ? binding.artifactSizeBytes : binding.materialRevision) =
                static_cast<qint64>(*integer);
        } else if (key == bindingDigestKey) {
            binding.artifactSHA256 = stringValue(value);
            if (!binding.artifactSHA256)
                return std::nullopt;
        }
    }
    // Owner, size, digest and revision may be absent and then stay empty. These three are gathered
    // in optionals first because the members they end in cannot show that a key was missing.
    if (!project || !file || !artifact)
        return std::nullopt;
    binding.projectID = *project;
    binding.fileID = *file;
    binding.localArtifactID = *artifact;
    return binding;
}

// Returns a node the caller owns until it is attached to a parent, or null on failure. Absent
// optionals get no key, and once written is false the remaining steps are skipped.
plist_t encodeBinding(const ProjectAudioArtifactBinding &binding)
{
    plist_t dictionary = plist_new_dict();
    bool written =
        setDictionaryItem(dictionary, bindingProjectKey, newStringNode(artifactRecordUUIDText(binding.projectID))) &&
        setDictionaryItem(dictionary, bindingFileKey, newStringNode(artifactRecordUUIDText(binding.fileID))) &&
        setDictionaryItem(dictionary, bindingArtifactKey,
                          newStringNode(artifactRecordUUIDText(binding.localArtifactID)));
    if (written && binding.artifactOwnerProjectID)
        written = setDictionaryItem(dictionary, bindingOwnerKey,
                                    newStringNode(artifactRecordUUIDText(*binding.artifactOwnerProjectID)));
    if (written && binding.artifactSizeBytes)
        written = setDictionaryItem(dictionary, bindingSizeKey,
                                    plist_new_uint(static_cast<std::uint64_t>(*binding.artifactSizeBytes)));
    if (written && binding.artifactSHA256) {
        plist_t digest = newStringNode(*binding.artifactSHA256);
        written = digest && setDictionaryItem(dictionary, bindingDigestKey, digest);
    }
    if (written && binding.materialRevision)
        written = setDictionaryItem(dictionary, bindingRevisionKey,
                                    plist_new_uint(static_cast<std::uint64_t>(*binding.materialRevision)));
    // The dictionary has no parent yet, so nothing else would free it and the values already set
    // in it.
    if (!written) {
        plist_free(dictionary);
        return nullptr;
    }
    return dictionary;
}

// Asks for a regular file, owned by the effective user, with a link count of 1, so that no second
// hard link gives access to the content under another name.
bool isSafeArtifactStatus(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1;
}

bool bindingOnMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

// Compares the text forms, owner first and then artifact, so an owner starting with "1" comes
// before one starting with "a". Two keys are equivalent only when both IDs match, as each UUID has
// one such text.
bool FileProjectAudioArtifactBindingStore::ManagedArtifactKey::operator<(
    const ManagedArtifactKey &other) const
{
    const QString owner = bindingLowerUUID(ownerProjectID);
    const QString otherOwner = bindingLowerUUID(other.ownerProjectID);
    if (owner != otherOwner)
        return owner < otherOwner;
    return bindingLowerUUID(artifactID) < bindingLowerUUID(other.artifactID);
}

FileProjectAudioArtifactBindingStore::FileProjectAudioArtifactBindingStore(
    QString applicationSupportRoot, IOObserver ioObserver,
    std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprintService)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->root = QDir::cleanPath(applicationSupportRoot);
    m_shared->ioObserver = std::move(ioObserver);
    // A null service is replaced here so that fingerprintArtifact() can use it untested. That
    // function reads it outside the serialised work, so it must not be changed after construction.
    m_shared->fingerprintService = fingerprintService
                                       ? std::move(fingerprintService)
                                       : std::make_shared<ProjectAudioArtifactFingerprintService>();
}

auto FileProjectAudioArtifactBindingStore::inApplicationSupport()
    -> std::expected<FileProjectAudioArtifactBindingStore, IdentityError>
{
    // applicationSupportFolder() already names our own "Tavlin" folder; the store is rooted above it.
    const std::optional<QString> tavlin = applicationSupportFolder();
    if (!tavlin)
        return std::unexpected(IdentityError::invalidData());
    // path() gives the parent: "/data/Tavlin" yields the root "/data", and the path functions add
    // "/Tavlin" again. Passing the folder itself would lead to "/data/Tavlin/Tavlin/Projects".
    return FileProjectAudioArtifactBindingStore(QFileInfo(*tavlin).path(), {},
                                                std::make_shared<ProjectAudioArtifactFingerprintService>());
}

// Paths

QString FileProjectAudioArtifactBindingStore::bindingsFilePath(const Shared &shared, QUuid projectID)
{
    // For a root of "/data" this is "/data/Tavlin/Projects/", the project's UUID and the file
    // name. loadAll() scans the same folder, so the two have to change together.
    return shared.root + QStringLiteral("/Tavlin/Projects/") + bindingLowerUUID(projectID) + u'/' +
           QString(bindingsFileName);
}

// Takes the owner's ID, not that of the project whose binding refers to the artifact.
QString FileProjectAudioArtifactBindingStore::artifactDirectoryPath(const Shared &shared,
                                                                    QUuid ownerProjectID)
{
    return shared.root + QStringLiteral("/Tavlin/Projects/") + bindingLowerUUID(ownerProjectID) + u'/' +
           QString(managedArtifactFolderName);
}

QString FileProjectAudioArtifactBindingStore::artifactFilePath(const Shared &shared,
                                                               const ManagedArtifactKey &key)
{
    // artifactSize() builds the same name again for openat(), so the suffix must match there.
    return artifactDirectoryPath(shared, key.ownerProjectID) + u'/' + bindingLowerUUID(key.artifactID) +
           QStringLiteral(".m4a");
}

QString FileProjectAudioArtifactBindingStore::bindingsFileURL(QUuid projectID) const
{
    return bindingsFilePath(*m_shared, projectID);
}

QString FileProjectAudioArtifactBindingStore::managedArtifactDirectory(QUuid ownerProjectID) const
{
    return artifactDirectoryPath(*m_shared, ownerProjectID);
}

QString FileProjectAudioArtifactBindingStore::managedArtifactURL(const ManagedArtifactKey &key) const
{
    return artifactFilePath(*m_shared, key);
}

// Envelope coding and rules

auto FileProjectAudioArtifactBindingStore::validateEnvelope(const Envelope &envelope, QUuid projectID)
    -> IdentityResult
{
    // load() and write() both apply these rules, so what is written can be read back, and a
    // stricter rule makes files already stored unreadable.
    if (envelope.version != 1 || envelope.bindings.size() > largestBindingCount)
        return std::unexpected(IdentityError::invalidData());
    QSet<QUuid> files;
    for (const ProjectAudioArtifactBinding &binding : envelope.bindings) {
        // One binding per file, and none from another project, which also catches a bindings file
        // copied over from a different project's folder.
        if (files.contains(binding.fileID) || binding.projectID != projectID)
            return std::unexpected(IdentityError::invalidData());
        files.insert(binding.fileID);
        // A binding with neither size nor digest is accepted without asking isValid(). With one of
        // them, or both, isValid() decides.
        const bool noEvidence = !binding.artifactSizeBytes && !binding.artifactSHA256;
        if (!noEvidence && !binding.isValid())
            return std::unexpected(IdentityError::invalidData());
    }
    // Refuses the two mismatched cases: a latest file with no bindings compares true with true,
    // and bindings without a latest file compare false with false.
    if (envelope.latestFileID.has_value() == envelope.bindings.isEmpty())
        return std::unexpected(IdentityError::invalidData());
    if (envelope.latestFileID && !files.contains(*envelope.latestFileID))
        return std::unexpected(IdentityError::invalidData());
    return {};
}

auto FileProjectAudioArtifactBindingStore::encodeEnvelope(const Envelope &envelope)
    -> std::expected<QByteArray, IdentityError>
{
    const PropertyList root(plist_new_dict());
    plist_t bindings = plist_new_array();
    for (const ProjectAudioArtifactBinding &binding : envelope.bindings) {
        plist_t item = encodeBinding(binding);
        if (!item) {
            // bindings is not attached to root yet, so it has to be freed here, along with the
            // items appended so far.
            plist_free(bindings);
            return std::unexpected(IdentityError::invalidData());
        }
        plist_array_append_item(bindings, item);
    }
    bool written = setDictionaryItem(root.get(), bindingVersionKey,
                                     plist_new_uint(static_cast<std::uint64_t>(envelope.version))) &&
                   setDictionaryItem(root.get(), bindingsKey, bindings);
    if (written && envelope.latestFileID)
        written = setDictionaryItem(root.get(), latestKey,
                                    newStringNode(artifactRecordUUIDText(*envelope.latestFileID)));
    std::optional<QByteArray> bytes = written ? binaryPropertyList(root.get()) : std::nullopt;
    if (!bytes)
        return std::unexpected(IdentityError::invalidData());
    return *bytes;
}

auto FileProjectAudioArtifactBindingStore::decodeEnvelope(const QByteArray &bytes)
    -> std::expected<Envelope, IdentityError>
{
    const PropertyList root = parsePropertyList(bytes);
    const auto items = dictionaryItems(root.get());
    if (!items)
        return std::unexpected(IdentityError::invalidData());
    // Keys may come in any order and unknown ones are skipped. The two flags exist because
    // Envelope's defaults would hide a missing version or list, whereas a missing latestFileID is
    // allowed until validateEnvelope() compares it with the bindings.
    Envelope envelope;
    bool hasVersion = false;
    bool hasBindings = false;
    for (const auto &[key, value] : *items) {
        if (key == bindingVersionKey) {
            const std::optional<std::uint64_t> version = integerValue(value);
            if (!version)
                return std::unexpected(IdentityError::invalidData());
            envelope.version = static_cast<qint64>(*version);
            hasVersion = true;
        } else if (key == latestKey) {
            envelope.latestFileID = uuidValue(value);
            if (!envelope.latestFileID)
                return std::unexpected(IdentityError::invalidData());
        } else if (key == bindingsKey) {
            if (plist_get_node_type(value) != PLIST_ARRAY)
                return std::unexpected(IdentityError::invalidData());
            const std::uint32_t count = plist_array_get_size(value);
            // More than the rules allow is refused before decoding them all.
            if (count > largestBindingCount)
                return std::unexpected(IdentityError::invalidData());
            for (std::uint32_t index = 0; index < count; ++index) {
                std::optional<ProjectAudioArtifactBinding> binding =
                    decodeBinding(plist_array_get_item(value, index));
                if (!binding)
                    return std::unexpected(IdentityError::invalidData());
                envelope.bindings.append(std::move(*binding));
            }
            hasBindings = true;
        }
    }
    if (!hasVersion || !hasBindings)
        return std::unexpected(IdentityError::invalidData());
    return envelope;
}

// Blocking work on the store's shared state; callers hold `serial`.

void FileProjectAudioArtifactBindingStore::observeIO(const Shared &shared)
{
    // The observer is optional and learns whether the work runs on the main thread. It is called
    // with serial held, so one that calls a blocking member of the same store would deadlock.
    if (shared.ioObserver)
        shared.ioObserver(bindingOnMainThread());
}

auto FileProjectAudioArtifactBindingStore::load(const Shared &shared, QUuid projectID)
    -> std::expected<Envelope, IdentityError>
{
    const PrivateFileResult<std::optional<QByteArray>> bytes =
        readPrivateFile(bindingsFilePath(shared, projectID), shared.root);
    if (!bytes)
        return std::unexpected(IdentityError::invalidData());
    // A project without a file has no bindings yet, which is not an error. saveBinding() adds to
    // this default envelope and writes it, so the defaults have to satisfy validateEnvelope().
    if (!*bytes)
        return Envelope{};
    std::expected<Envelope, IdentityError> envelope = decodeEnvelope(**bytes);
    if (!envelope)
        return envelope;
    if (const IdentityResult valid = validateEnvelope(*envelope, projectID); !valid)
        return std::unexpected(valid.error());
    return envelope;
}

auto FileProjectAudioArtifactBindingStore::write(const Shared &shared, const Envelope &envelope,
                                                 QUuid projectID) -> IdentityResult
{
    // Validated first, so a bad envelope does not reach the disk. One with no bindings and no
    // latest file passes and would be written as a file; storeWithout() avoids that by removing
    // the file.
    if (const IdentityResult valid = validateEnvelope(envelope, projectID); !valid)
        return valid;
    const std::expected<QByteArray, IdentityError> bytes = encodeEnvelope(envelope);
    if (!bytes)
        return std::unexpected(bytes.error());
    if (!writePrivateFileInItsFolder(*bytes, bindingsFilePath(shared, projectID), shared.root))
        return std::unexpected(IdentityError::invalidData());
    return {};
}

// Writes each listed project on its own and goes on after a failure, without undoing earlier
// writes. For the list A, B, C the order is C, B, A, and if B fails the result holds just B. A
// project with no envelope in the map also counts as unwritten.
QSet<QUuid> FileProjectAudioArtifactBindingStore::writeAll(const Shared &shared, const Envelopes &envelopes,
                                                           const QList<QUuid> &projectIDs)
{
    QSet<QUuid> unwritten(projectIDs.cbegin(), projectIDs.cend());
    for (auto project = projectIDs.crbegin(); project != projectIDs.crend(); ++project) {
        const auto envelope = envelopes.find(*project);
        if (envelope != envelopes.end() && write(shared, envelope->second, *project))
            unwritten.remove(*project);
    }
    return unwritten;
}

// All or nothing: one project that cannot be read fails the catalogue, because a partial one would
// look as if that project used no artifacts.
auto FileProjectAudioArtifactBindingStore::loadAll(const Shared &shared) -> CatalogResult<Envelopes>
{
    const QString projects = shared.root + QStringLiteral("/Tavlin/Projects");
    const PrivateFileResult<std::optional<FileStatus>> status = statFile(projects);
    if (!status)
        return catalogFailure(DeduplicationFailure::unreadableBindingStore);
    // Tested before ensurePrivateDirectory(), so that a missing Projects folder means an empty
    // catalogue and not an error.
    if (!*status)
        return Envelopes{};
    if (!ensurePrivateDirectory(projects, shared.root))
        return catalogFailure(DeduplicationFailure::unreadableBindingStore);
    // Plain files are listed too, and QDir::System adds broken links and special files, so
    // anything bearing a project's name meets the folder check below instead of going unnoticed.
    const QStringList names =
        QDir(projects).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    Envelopes envelopes;
    for (const QString &name : names) {
        const QUuid projectID = QUuid::fromString(name);
        // fromString() also takes braces and upper case, so the ID is turned back into text and
        // compared. A folder named with upper-case digits is skipped, since load() would look
        // under the lower-case name.
        if (projectID.isNull() || bindingLowerUUID(projectID) != name)
            continue;
        if (!ensurePrivateDirectory(projects + u'/' + name, shared.root))
            return catalogFailure(DeduplicationFailure::unreadableBindingStore);
        std::expected<Envelope, IdentityError> envelope = load(shared, projectID);
        if (!envelope)
            return catalogFailure(DeduplicationFailure::unreadableBindingStore);
        // Projects without bindings are left out, so a lookup in the map has to expect a miss.
        if (!envelope->bindings.isEmpty())
            envelopes.emplace(projectID, std::move(*envelope));
    }
    return envelopes;
}

// Takes the size from an open descriptor after checking the folder, the file's kind and its
// identity. Every failure is reported as artifactUnavailable, and an empty file counts as one.
auto FileProjectAudioArtifactBindingStore::artifactSize(const Shared &shared, const ManagedArtifactKey &key)
    -> CatalogResult<qint64>
{
    const QString directory = artifactDirectoryPath(shared, key.ownerProjectID);
    const PrivateFileResult<std::optional<FileStatus>> status = statFile(directory);
    if (!status || !*status || !ensurePrivateDirectory(directory, shared.root))
        return catalogFailure(DeduplicationFailure::artifactUnavailable);
    // Holding the folder open ties both lookups below to the same directory, even if its path is
    // renamed meanwhile. O_NOFOLLOW refuses a symbolic link as the last component.
    const int folder =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return catalogFailure(DeduplicationFailure::artifactUnavailable);
    const QByteArray name = QFile::encodeName(bindingLowerUUID(key.artifactID) + QStringLiteral(".m4a"));
    // O_NONBLOCK keeps the open from waiting for a writer if the name belongs to a FIFO, which the
    // status check then turns down.
    const int file = ::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // This declares a variable with an empty initialiser, not a type; the word struct is needed
    // because stat is also a function.
    struct stat byName
    {
    };
    struct stat opened
    {
    };
    // The order matters: fstat() runs only on a valid descriptor, and the statuses are compared
    // only once both are filled. Matching identities show that the name still led to the opened
    // file.
    const bool safe = file >= 0 && ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
                      ::fstat(file, &opened) == 0 && isSafeArtifactStatus(opened) && opened.st_size > 0 &&
                      stableIdentity(opened) == stableIdentity(byName);
    // Both descriptors are closed before the result is judged, so no return below leaks one.
    if (file >= 0)
        ::close(file);
    ::close(folder);
    if (!safe)
        return catalogFailure(DeduplicationFailure::artifactUnavailable);
    return static_cast<qint64>(opened.st_size);
}

auto FileProjectAudioArtifactBindingStore::checkArtifactFolder(const Shared &shared,
                                                               const ManagedArtifactKey &key)
    -> CatalogResult<void>
{
    const QString directory = artifactDirectoryPath(shared, key.ownerProjectID);
    if (!ensurePrivateDirectory(directory, shared.root))
        return catalogFailure(DeduplicationFailure::artifactUnavailable);
    return {};
}

// A file that is already missing counts as removed. Anything that is not a private file is left
// alone with persistenceFailed, while a failing unlink() gives invalidData.
auto FileProjectAudioArtifactBindingStore::removeBindingsFile(const Shared &shared, QUuid projectID)
    -> Result<void>
{
    const QString path = bindingsFilePath(shared, projectID);
    const PrivateFileResult<std::optional<FileStatus>> status = statFile(path);
    if (!status)
        return std::unexpected(Error{status.error()});
    if (!*status)
        return {};
    if (!(*status)->isPrivateFile())
        return std::unexpected(Error{LocalMediaResolutionError::persistenceFailed});
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return invalidBindingData();
    return {};
}

auto FileProjectAudioArtifactBindingStore::storeWithout(
    const Shared &shared, Envelope envelope, QUuid projectID,
    const std::function<bool(const ProjectAudioArtifactBinding &)> &removes, QUuid removedFileID)
    -> Result<void>
{
    envelope.bindings.removeIf(removes);
    // If the removed file was the latest, the last remaining binding takes over; saveBinding()
    // appends, so that is the one saved most recently. With files F1, F2, F3 and latest F3,
    // removing F3 makes F2 the latest, while removing F1 leaves F3.
    if (envelope.latestFileID == removedFileID) {
        envelope.latestFileID =
            envelope.bindings.isEmpty() ? std::nullopt : std::optional(envelope.bindings.constLast().fileID);
    }
    // An empty envelope is stored as no file at all, which load() reads back as empty.
    if (envelope.bindings.isEmpty())
        return removeBindingsFile(shared, projectID);
    if (const IdentityResult written = write(shared, envelope, projectID); !written)
        return std::unexpected(Error{written.error()});
    return {};
}

// Blocking operations for the catalogue and for tests

auto FileProjectAudioArtifactBindingStore::loadEnvelope(QUuid projectID) const
    -> std::expected<Envelope, IdentityError>
{
    // The blocking members lock and then call the static function for the job. They must not be
    // used from serialised work, where serial is already held and std::mutex cannot be locked
    // twice.
    const std::lock_guard lock(m_shared->serial);
    return load(*m_shared, projectID);
}

// Replaces the stored envelope without reading it, so a binding saved since the caller loaded its
// copy is lost.
auto FileProjectAudioArtifactBindingStore::writeEnvelope(const Envelope &envelope, QUuid projectID) const
    -> IdentityResult
{
    const std::lock_guard lock(m_shared->serial);
    return write(*m_shared, envelope, projectID);
}

QSet<QUuid> FileProjectAudioArtifactBindingStore::writeEnvelopes(const Envelopes &envelopes,
                                                                 const QList<QUuid> &projectIDs) const
{
    // One lock covers all the projects, so no serialised operation of this store falls between two
    // of the writes.
    const std::lock_guard lock(m_shared->serial);
    return writeAll(*m_shared, envelopes, projectIDs);
}

auto FileProjectAudioArtifactBindingStore::loadAllEnvelopes() const -> CatalogResult<Envelopes>
{
    const std::lock_guard lock(m_shared->serial);
    return loadAll(*m_shared);
}

auto FileProjectAudioArtifactBindingStore::managedArtifactSize(const ManagedArtifactKey &key) const
    -> CatalogResult<qint64>
{
    const std::lock_guard lock(m_shared->serial);
    return artifactSize(*m_shared, key);
}

QCoro::Task<std::expected<ProjectAudioArtifactSecureFingerprint,
                          FileProjectAudioArtifactBindingStore::FingerprintFailure>>
FileProjectAudioArtifactBindingStore::managedArtifactFingerprint(ManagedArtifactKey key)
{
    // Not a coroutine itself: it passes on a copy of the shared pointer, so the task does not
    // depend on this store object staying alive.
    return fingerprintArtifact(m_shared, key);
}

// Static, so that a pass in flight keeps what it uses alive on its own.
QCoro::Task<std::expected<ProjectAudioArtifactSecureFingerprint,
                          FileProjectAudioArtifactBindingStore::FingerprintFailure>>
FileProjectAudioArtifactBindingStore::fingerprintArtifact(std::shared_ptr<Shared> shared,
                                                          ManagedArtifactKey key)
{
    // Only the folder check runs under the lock. The fingerprint is computed afterwards, so a long
    // file does not hold up the binding operations.
    auto check =
        runSerialisedFileWork(shared, [key](const Shared &state) -> std::expected<void, FingerprintFailure> {
            const PrivateFileResult<std::optional<FileStatus>> status =
                statFile(artifactDirectoryPath(state, key.ownerProjectID));
            if (!status)
                return std::unexpected(FingerprintFailure{status.error()});
            if (!*status)
                return std::unexpected(
                    FingerprintFailure{ManagedArtifactCatalogError{DeduplicationFailure::artifactUnavailable}});
            if (const CatalogResult<void> folder = checkArtifactFolder(state, key); !folder)
                return std::unexpected(FingerprintFailure{folder.error()});
            return {};
        });
    const std::expected<void, FingerprintFailure> checked = co_await check;
    if (!checked)
        co_return std::unexpected(checked.error());
    const auto service = shared->fingerprintService;
    const ProjectAudioArtifactFingerprintService::Result<ProjectAudioArtifactSecureFingerprint> fingerprint =
        co_await service->fingerprint(QUrl::fromLocalFile(artifactFilePath(*shared, key)));
    if (!fingerprint)
        co_return std::unexpected(
            FingerprintFailure{ManagedArtifactCatalogError{DeduplicationFailure::artifactUnavailable}});
    co_return *fingerprint;
}

// The binding operations

QCoro::Task<ProjectAudioArtifactBindingStore::Result<std::optional<ProjectAudioArtifactBinding>>>
FileProjectAudioArtifactBindingStore::latestBinding(QUuid projectID)
{
    auto work =
        serialised([projectID](const Shared &shared) -> Result<std::optional<ProjectAudioArtifactBinding>> {
            observeIO(shared);
            const std::expected<Envelope, IdentityError> envelope = load(shared, projectID);
            if (!envelope)
                return std::unexpected(Error{envelope.error()});
            if (!envelope->latestFileID)
                return std::nullopt;
            // validateEnvelope() has ensured that the latest file is in the list, so this search
            // finds it.
            for (const ProjectAudioArtifactBinding &binding : envelope->bindings) {
                if (binding.fileID == *envelope->latestFileID)
                    return binding;
            }
            return std::nullopt;
        });
    co_return co_await work;
}

// No match is a success with an empty optional. File IDs are unique in a loaded envelope, so the
// first match is the only one.
QCoro::Task<ProjectAudioArtifactBindingStore::Result<std::optional<ProjectAudioArtifactBinding>>>
FileProjectAudioArtifactBindingStore::binding(QUuid projectID, QUuid fileID)
{
    auto work = serialised(
        [projectID, fileID](const Shared &shared) -> Result<std::optional<ProjectAudioArtifactBinding>> {
            observeIO(shared);
            const std::expected<Envelope, IdentityError> envelope = load(shared, projectID);
            if (!envelope)
                return std::unexpected(Error{envelope.error()});
            for (const ProjectAudioArtifactBinding &binding : envelope->bindings) {
                if (binding.fileID == fileID)
                    return binding;
            }
            return std::nullopt;
        });
    co_return co_await work;
}

QCoro::Task<ProjectAudioArtifactBindingStore::Result<void>>
FileProjectAudioArtifactBindingStore::saveBinding(ProjectAudioArtifactBinding binding)
{
    auto work = serialised([binding](const Shared &shared) -> Result<void> {
        observeIO(shared);
        std::expected<Envelope, IdentityError> envelope = load(shared, binding.projectID);
        if (!envelope)
            return std::unexpected(Error{envelope.error()});
        // Removing and then appending moves a rebound file to the end, the order storeWithout()
        // relies on to choose a new latest. It also keeps the count unchanged, so a full envelope
        // still takes a replacement but not a new file.
        envelope->bindings.removeIf(
            [&](const ProjectAudioArtifactBinding &stored) { return stored.fileID == binding.fileID; });
        envelope->bindings.append(binding);
        envelope->latestFileID = binding.fileID;
        if (const IdentityResult written = write(shared, *envelope, binding.projectID); !written)
            return std::unexpected(Error{written.error()});
        return {};
    });
    co_return co_await work;
}

// Removing a file that has no binding succeeds: the remaining bindings are written again, or, with
// none stored, the missing file is accepted.
QCoro::Task<ProjectAudioArtifactBindingStore::Result<void>>
FileProjectAudioArtifactBindingStore::removeBinding(QUuid projectID, QUuid fileID)
{
    auto work = serialised([projectID, fileID](const Shared &shared) -> Result<void> {
        observeIO(shared);
        std::expected<Envelope, IdentityError> envelope = load(shared, projectID);
        if (!envelope)
            return std::unexpected(Error{envelope.error()});
        return storeWithout(
            shared, std::move(*envelope), projectID,
            [fileID](const ProjectAudioArtifactBinding &stored) { return stored.fileID == fileID; }, fileID);
    });
    co_return co_await work;
}

// Removes the binding only if the stored one compares equal to the given one; false means it is
// gone or was replaced, and nothing is written. Comparison and removal share one piece of
// serialised work, so a save on this store cannot slip in between.
QCoro::Task<ProjectAudioArtifactBindingStore::Result<bool>>
FileProjectAudioArtifactBindingStore::removeBindingIfCurrent(ProjectAudioArtifactBinding binding)
{
    auto work = serialised([binding](const Shared &shared) -> Result<bool> {
        observeIO(shared);
        std::expected<Envelope, IdentityError> envelope = load(shared, binding.projectID);
        if (!envelope)
            return std::unexpected(Error{envelope.error()});
        const auto current = std::find_if(
            envelope->bindings.cbegin(), envelope->bindings.cend(),
            [&](const ProjectAudioArtifactBinding &stored) { return stored.fileID == binding.fileID; });
        if (current == envelope->bindings.cend() || !(*current == binding))
            return false;
        const Result<void> stored = storeWithout(
            shared, std::move(*envelope), binding.projectID,
            [&binding](const ProjectAudioArtifactBinding &stored) { return stored == binding; },
            binding.fileID);
        if (!stored)
            return std::unexpected(stored.error());
        return true;
    });
    co_return co_await work;
}

} // namespace tavlin
