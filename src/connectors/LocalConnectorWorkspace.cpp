/*
 * Keeps the application's side of the editor connectors: which exchange folder belongs to which
 * host, what the installer finds, and the values that observers are told about. The saved state is
 * loaded once, at the latest when a folder is connected or a connector installed, and connecting a
 * folder writes it back. An installation goes from installEditorConnector through
 * connectManagedFolder and connectFolder to the installer. Methods change members first and then
 * call publishChanges, which sends the signals. The helpers at the top wrap the file system calls
 * and hand on errno as std::error_code.
 */
#include "connectors/LocalConnectorWorkspace.h"

#include "connectors/ExchangeFiles.h"
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorFolderAccess.h"
#include "connectors/LocalConnectorPresence.h"
#include "core/Sleep.h"
#include "core/UniqueFd.h"
#include "platform/FoundationSecurityScopedBookmarkClient.h"
#include <BuildInfo.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

// Reads errno as it stands, so it has to be called before another system call can change it.
std::error_code lastError()
{
    return std::error_code(errno, std::generic_category());
}

QString child(const QString &folder, QStringView name)
{
    return folder + u'/' + name.toString();
}

// Creates the folder and every missing parent owner-only; an existing one is left as it is,
// whatever it is (the caller checks it).
std::expected<void, std::error_code> makeFolders(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    QString path;
    for (const QString &component : clean.split(u'/', Qt::SkipEmptyParts)) {
        // The path is rebuilt from the root, so the folder must be absolute: "/a/b" is handled as
        // "/a" and then "/a/b".
        path += u'/' + component;
        struct stat info
        {
        };
        // lstat does not follow links, so even a dangling link counts as existing and is left
        // alone.
        if (::lstat(encodedPath(path).constData(), &info) == 0)
            continue;
        if (errno != ENOENT)
            return std::unexpected(lastError());
        // EEXIST means that someone else made the folder after the lstat above, which is as good
        // as having made it here.
        if (::mkdir(encodedPath(path).constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(lastError());
        // mkdir's mode is reduced by the process's umask; chmod sets exactly 0700, so the next
        // component can be created inside.
        if (::chmod(encodedPath(path).constData(), 0700) != 0)
            return std::unexpected(lastError());
    }
    return {};
}

// Writes a new file that must not exist yet, owner-only, flushed to disk.
std::expected<void, std::error_code> writeNewFile(const QString &path, const QByteArray &bytes)
{
    // O_EXCL makes the open fail when the name is taken, even by a symbolic link, so an existing
    // file is never overwritten.
    UniqueFd file(
        ::open(encodedPath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return std::unexpected(lastError());
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so the loop continues from the count reached so
        // far.
        const ssize_t count =
            ::write(file.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::unexpected(lastError());
        written += count;
    }
    // Reports write errors that appear only when the data reaches the disk.
    if (::fsync(file.get()) != 0)
        return std::unexpected(lastError());
    return {};
}

// The whole file, never through a symbolic link; wrongConnection when it has grown past the limit.
LocalConnectorWorkspaceResult<QByteArray> readSmallFile(const QString &path, qint64 limit)
{
    // O_NONBLOCK keeps the open from waiting for a writer if the name turns out to be a pipe.
    const UniqueFd file(
        ::open(encodedPath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return std::unexpected(lastError());
    // One byte more than the limit tells a full file from one that is too long. With a limit of
    // 100, a file of 100 bytes fills 100 and passes; a longer one fills 101 and is refused.
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::unexpected(lastError());
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > limit)
        return std::unexpected(LocalConnectorError::wrongConnection);
    // The buffer was allocated uninitialized, so the part that was not filled must be cut off.
    bytes.truncate(filled);
    return bytes;
}

// The folder's entry names, "." and ".." left out.
std::expected<QStringList, std::error_code> workspaceFolderEntries(const QString &folder)
{
    DIR *directory = ::opendir(encodedPath(folder).constData());
    if (!directory)
        return std::unexpected(lastError());
    QStringList names;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (const dirent *entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            names.append(name);
        errno = 0;
    }
    // Saved before closedir, which may change errno.
    const int failure = errno;
    ::closedir(directory);
    if (failure != 0)
        return std::unexpected(std::error_code(failure, std::generic_category()));
    return names;
}

// The path with every symbolic link resolved.
std::expected<QString, std::error_code> resolvedPath(const QString &path)
{
    // realpath allocates the result with malloc, hence the free below. It fails when a component
    // of the path does not exist.
    char *resolved = ::realpath(encodedPath(path).constData(), nullptr);
    if (!resolved)
        return std::unexpected(lastError());
    const QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

// Starts security-scoped access to a folder and stops it again when leaving the scope.
QString temporaryTestStorage()
{
    // A new UUID gives every call its own path, so test runs do not share state. Only the name is
    // made here; the folder is not created.
    const QString name = QStringLiteral("Tavlin-test-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".noindex/Connectors");
    return QDir::cleanPath(child(QDir::tempPath(), name));
}

QString standardStorage()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without an absolute data location the storage falls back to the temporary folder, so the
    // result does not depend on the current directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::tempPath();
    return QDir::cleanPath(child(base, connectorStorageFolder));
}

QString bookmarkDescription(SecurityScopedBookmarkError error)
{
    switch (error) {
    case SecurityScopedBookmarkError::notAFileURL:
        return QStringLiteral("The folder is not a local folder.");
    case SecurityScopedBookmarkError::fileUnavailable:
        return QStringLiteral("The folder is no longer available.");
    case SecurityScopedBookmarkError::invalidBookmark:
        return QStringLiteral("The saved folder access cannot be read.");
    }
    return {};
}

} // namespace

QString LocalConnectorWorkspaceError::description() const
{
    // Picks the text by the type held in the variant. The last branch takes what remains and needs
    // a message() function, as std::error_code has; a new cause without one has to get a branch of
    // its own.
    return std::visit(
        [](const auto &value) -> QString {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, LocalConnectorError> ||
                          std::is_same_v<Value, LocalConnectorInstallationError>)
                return tavlin::description(value);
            else if constexpr (std::is_same_v<Value, SecurityScopedBookmarkError>)
                return bookmarkDescription(value);
            else if constexpr (std::is_same_v<Value, ConnectorStateFailure>)
                return value.description;
            else if constexpr (std::is_same_v<Value, coding::CodingError>)
                return value.description();
            else
                return QString::fromStdString(value.message());
        },
        cause);
}

bool isConnectorTestHost()
{
    // The first variable counts as soon as it is set, even when empty; the second must be exactly
    // "1".
    return qEnvironmentVariableIsSet("XCTestConfigurationFilePath") || qgetenv("TAVLIN_XCTEST_HOST") == "1";
}

std::optional<QString> standardConnectorGroupContainer()
{
    // The container's name begins with the team identifier, so a build without one has no
    // container, and exchangeFolder then reports groupUnavailable for Final Cut.
    if (BuildInfo::teamIdentifier.empty())
        return std::nullopt;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return std::nullopt;
    const QString identifier =
        QString::fromUtf8(BuildInfo::teamIdentifier.data(), qsizetype(BuildInfo::teamIdentifier.size())) +
        QStringLiteral(".pro.tavlin.Connectors");
    return QDir::cleanPath(child(base, identifier));
}

// Fills in defaults for whatever the caller leaves out. It only works out paths and reads no saved
// state; loadConnectorState does that later.
LocalConnectorWorkspace::LocalConnectorWorkspace(
    std::optional<QString> storage, FolderChooser folderChooser,
    std::optional<LocalConnectorInstaller> installer, GroupContainer groupContainer, Clock now,
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks, QObject *parent)
    : QObject(parent), m_now(std::move(now)), m_folderChooser(std::move(folderChooser)),
      m_bookmarks(std::move(bookmarks))
{
    const bool testHost = isConnectorTestHost();
    // A storage folder given by the caller wins even in a test host.
    if (storage)
        m_storage = QDir::cleanPath(*storage);
    else
        m_storage = testHost ? temporaryTestStorage() : standardStorage();
    // The managed exchange folders lie beside the storage folder, not inside it: the last
    // component of the storage path is replaced by connectorExchangeFolder.
    m_managedRoot = QDir::cleanPath(child(QFileInfo(m_storage).path(), connectorExchangeFolder));

    // Held through a shared pointer so that a running installation can keep the installer alive by
    // itself.
    if (installer)
        m_installer = std::make_shared<const LocalConnectorInstaller>(std::move(*installer));
    else
        m_installer = std::make_shared<const LocalConnectorInstaller>(
            LocalConnectorInstaller::standardResources(), LocalConnectorInstaller::standardApplications(),
            LocalConnectorInstaller::standardResolvePlugins());

    // The real group container is used only with the standard storage outside a test host. With a
    // storage folder of its own or in a test host, the workspace has no container unless the
    // caller supplies one.
    if (groupContainer)
        m_groupContainer = std::move(groupContainer);
    else if (!storage && !testHost)
        m_groupContainer = standardConnectorGroupContainer;
    else
        m_groupContainer = [] { return std::optional<QString>(); };

    if (!m_bookmarks)
        m_bookmarks = std::make_shared<const FoundationSecurityScopedBookmarkClient>();
    if (!m_now)
        m_now = localConnectorNow;
}

// Like the setters below, this changes the value in memory and publishes at once. Nothing is
// written to disk; that takes persistConnectorState.
void LocalConnectorWorkspace::setRegistrations(QList<LocalConnectorRegistration> value)
{
    m_state.registrations = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setIncoming(QList<LocalConnectorRequest> value)
{
    m_incoming = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setSent(QList<LocalConnectorRequest> value)
{
    m_state.sent = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setReceiptStates(LocalConnectorTextMap value)
{
    m_receiptStates = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setBusy(bool value)
{
    m_busy = value;
    publishChanges();
}

void LocalConnectorWorkspace::setMessage(std::optional<QString> value)
{
    putMessage(std::move(value));
    publishChanges();
}

// Sets the message without publishing it, so that a caller can change more members first; the
// caller has to publish afterwards. A blocked reinstall is dropped with the old message, so
// whoever records one must do it after this call.
void LocalConnectorWorkspace::putMessage(std::optional<QString> text)
{
    m_message = std::move(text);
    m_blockedReinstall.reset();
}

void LocalConnectorWorkspace::setInstallations(LocalConnectorInstallations value)
{
    m_installations = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setConnected(LocalConnectorHeartbeats value)
{
    m_connected = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setInstallationRequested(LocalConnectorHostSet value)
{
    m_installationRequested = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setLastSeen(LocalConnectorHostSeconds value)
{
    m_lastSeen = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::setConnectionFailures(LocalConnectorHostTexts value)
{
    m_connectionFailures = std::move(value);
    publishChanges();
}

void LocalConnectorWorkspace::loadConnectorState()
{
    // Loading again would replace changes made in memory with the content of the files.
    if (m_loaded)
        return;
    // A file that failed to load stays listed in unreadFiles, so the next write moves it aside
    // instead of losing it; whatever loaded before it is kept.
    ConnectorStateLoad load = tavlin::loadConnectorState(m_storage);
    m_state = std::move(load.state);
    // Set even after a failure, so the load is not repeated and its message is not brought back by
    // later calls.
    m_loaded = true;
    if (load.failure)
        putMessage(load.failure->description);
    publishChanges();
}

// Finds the folder of a registration, or none when it cannot be determined. A managed folder is
// worked out from the host, another one comes from its bookmark; a stale bookmark or one that is
// not a local path gives none.
std::optional<QString>
LocalConnectorWorkspace::registrationFolder(const LocalConnectorRegistration &registration) const
{
    if (registration.managed.value_or(false)) {
        const auto folder = exchangeFolder(registration.connection.host);
        return folder ? std::optional<QString>(*folder) : std::nullopt;
    }
    const auto resolved = m_bookmarks->resolveBookmarkData(registration.bookmark);
    if (!resolved || resolved->isStale || !resolved->url.isLocalFile())
        return std::nullopt;
    return resolved->url.toLocalFile();
}

// Rewrites "ui.json" in the registered folders. Before the state is loaded there are no
// registrations, so only m_locale changes, and connectFolder uses it for its own write.
void LocalConnectorWorkspace::setLocale(Locale locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    for (const LocalConnectorRegistration &registration : std::as_const(m_state.registrations)) {
        const std::optional<QString> folder = registrationFolder(registration);
        // One folder that cannot be found does not keep the others from getting the new language.
        if (!folder)
            continue;
        // Has to stay alive until the write below is done.
        const LocalConnectorFolderAccess access(*m_bookmarks, QUrl::fromLocalFile(*folder));
        // A folder that cannot be written gets its file from a later write.
        (void)writePresentation(*folder, registration.connection, m_locale);
    }
}

// Only builds the path; whether the folder exists is left to the caller. Premiere and Resolve have
// fixed subfolders of the managed root, while Final Cut uses the group container and so is the one
// host for which this can fail.
LocalConnectorWorkspaceResult<QString> LocalConnectorWorkspace::exchangeFolder(LocalConnectorHost host) const
{
    switch (host) {
    case LocalConnectorHost::premiere:
        return child(m_managedRoot, u"premiere");
    case LocalConnectorHost::resolve:
        return child(m_managedRoot, u"resolve");
    case LocalConnectorHost::finalCut:
        break;
    }
    const std::optional<QString> container = m_groupContainer();
    if (!container)
        return std::unexpected(LocalConnectorInstallationError::groupUnavailable);
    return QDir::cleanPath(child(*container, finalCutExchangeFolder));
}

// Finds the folder as registrationFolder does, but hands on the reason when there is none. A host
// without a registration and a stale bookmark both give wrongConnection, while a failed bookmark
// keeps its own error.
LocalConnectorWorkspaceResult<LocalConnectorExchange>
LocalConnectorWorkspace::registeredExchange(LocalConnectorHost host) const
{
    const auto registration =
        std::find_if(m_state.registrations.cbegin(), m_state.registrations.cend(),
                     [host](const LocalConnectorRegistration &each) { return each.connection.host == host; });
    if (registration == m_state.registrations.cend())
        return std::unexpected(LocalConnectorError::wrongConnection);
    QString folder;
    if (registration->managed.value_or(false)) {
        auto managed = exchangeFolder(host);
        if (!managed)
            return std::unexpected(std::move(managed.error()));
        folder = *managed;
    } else {
        const auto resolved = m_bookmarks->resolveBookmarkData(registration->bookmark);
        if (!resolved)
            return std::unexpected(resolved.error());
        if (resolved->isStale || !resolved->url.isLocalFile())
            return std::unexpected(LocalConnectorError::wrongConnection);
        folder = resolved->url.toLocalFile();
    }
    return LocalConnectorExchange{QUrl::fromLocalFile(folder), registration->connection};
}

// Asks the installer about every host and replaces the map in one step, so observers do not see a
// half-filled one. The setter also publishes other changes still waiting, which
// recordInstallFailure relies on.
void LocalConnectorWorkspace::refreshInstallations()
{
    LocalConnectorInstallations found;
    for (const LocalConnectorHost host : allLocalConnectorHosts)
        found.insert(host, m_installer->installation(host));
    setInstallations(std::move(found));
}

// Gathers up to three versions for the host: from a fresh heartbeat, from the packaged connector
// and from the saved registration. None of them stands in for another; the caller weighs them.
LocalConnectorVersionEvidence LocalConnectorWorkspace::connectorVersions(LocalConnectorHost host,
                                                                         std::int64_t now) const
{
    LocalConnectorVersionEvidence evidence;
    const auto heartbeat = m_connected.constFind(host);
    // A heartbeat counts from 15 seconds before now to 5 seconds after it: with now at 100,
    // updatedAt may be 85 to 105. The two tests on now come first so that neither now - 15 goes
    // below zero nor now + 5 overflows.
    if (heartbeat != m_connected.cend() && now >= 15 && now <= std::numeric_limits<std::int64_t>::max() - 5 &&
        heartbeat->updatedAt >= now - 15 && heartbeat->updatedAt <= now + 5)
        evidence.livePanelVersion = heartbeat->adapterVersion;
    evidence.packagedVersion = m_installer->packagedAdapterVersion(host);
    for (const LocalConnectorRegistration &registration : m_state.registrations) {
        if (registration.connection.host == host) {
            evidence.lastVerifiedVersion = registration.lastKnownAdapterVersion;
            break;
        }
    }
    return evidence;
}

// Creates the host's own exchange folder if needed and registers it as managed. The heartbeat,
// last contact, failure and challenge kept for the host are dropped only after connecting worked,
// so a failed attempt leaves them in place.
LocalConnectorWorkspaceResult<void> LocalConnectorWorkspace::connectManagedFolder(LocalConnectorHost host)
{
    loadConnectorState();
    auto folder = exchangeFolder(host);
    if (!folder)
        return std::unexpected(std::move(folder.error()));
    // makeFolders accepts whatever already exists under the name, so the result is looked at again
    // below.
    if (auto made = makeFolders(*folder); !made)
        return std::unexpected(made.error());
    struct stat info
    {
    };
    if (::lstat(encodedPath(*folder).constData(), &info) != 0)
        return std::unexpected(lastError());
    // connectFolder resolves links before it looks at the folder, so a link in the last component
    // has to be refused here.
    if (S_ISLNK(info.st_mode))
        return std::unexpected(LocalConnectorError::invalidFile);
    if (auto connected = connectFolder(*folder, host, true); !connected)
        return connected;
    // These belong to the connection before this one; keeping them could make an old heartbeat
    // pass for an answer from the new one.
    m_connected.remove(host);
    m_lastSeen.remove(host);
    m_connectionFailures.remove(host);
    m_challenges.remove(host);
    publishChanges();
    return {};
}

// Adopts or creates the connection in the folder, registers it for the host in place of an earlier
// one, saves the state and writes "ui.json". Errors before the registration leave the lists as
// they were; a later error is returned with the new registration already in memory.
LocalConnectorWorkspaceResult<void>
LocalConnectorWorkspace::connectFolder(const QString &folder, LocalConnectorHost host, bool managed)
{
    loadConnectorState();
    // The folder must exist. Its resolved path is used from here on, so the bookmark and the
    // Resolve locator name the real folder and not a link to it.
    const auto resolved = resolvedPath(folder);
    if (!resolved)
        return std::unexpected(resolved.error());
    const QString target = *resolved;
    const LocalConnectorFolderAccess access(*m_bookmarks, QUrl::fromLocalFile(target));

    const QString connectionPath = child(target, u"connection.json");
    QString instanceID;
    struct stat info
    {
    };
    if (::lstat(encodedPath(connectionPath).constData(), &info) == 0) {
        // Adopt the connection the folder already has, when it is ours to adopt.
        if (S_ISLNK(info.st_mode) || !S_ISREG(info.st_mode) || info.st_size > largestConnectionRecord)
            return std::unexpected(LocalConnectorError::wrongConnection);
        const auto bytes = readSmallFile(connectionPath, largestConnectionRecord);
        if (!bytes)
            return std::unexpected(bytes.error());
        auto record = decodeExchangeRecord<LocalConnectorConnection>(*bytes);
        if (!record)
            return std::unexpected(std::move(record.error()));
        // A record made for another host is not taken over, even if it is otherwise valid: one
        // folder serves one host.
        if (record->protocolVersion != 1 || record->host != host ||
            !isCanonicalLowercaseUUID(record->instanceID))
            return std::unexpected(LocalConnectorError::wrongConnection);
        // Keeping the identifier means that a panel already working with this folder does not have
        // to change anything.
        instanceID = record->instanceID;
    } else if (errno != ENOENT) {
        return std::unexpected(lastError());
    } else {
        // A new connection, only in a folder that holds nothing of anybody else.
        const auto entries = workspaceFolderEntries(target);
        if (!entries)
            return std::unexpected(entries.error());
        for (const QString &entry : *entries) {
            // One foreign entry is enough to refuse the folder; a ".DS_Store" file is the
            // exception.
            if (entry != u".DS_Store")
                return std::unexpected(LocalConnectorError::wrongConnection);
        }
        // Without braces and in lower case, the form that the adoption check above requires when
        // the folder is connected again.
        instanceID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        const LocalConnectorConnection record{1, instanceID, host};
        if (auto written = writeNewFile(connectionPath, encodeExchangeRecord(record)); !written)
            return std::unexpected(written.error());
        // The umask can take bits away from the mode given to open; this sets exactly 0600.
        if (::chmod(encodedPath(connectionPath).constData(), 0600) != 0)
            return std::unexpected(lastError());
        const QByteArray jobs = encodedPath(child(target, u"jobs"));
        if (::mkdir(jobs.constData(), 0700) != 0 || ::chmod(jobs.constData(), 0700) != 0)
            return std::unexpected(lastError());
    }

    QByteArray bookmark;
    // A managed folder's path can be worked out again from the host, so it needs no bookmark and
    // is stored with empty bytes.
    if (!managed) {
        auto made = m_bookmarks->makeBookmark(QUrl::fromLocalFile(target));
        if (!made)
            return std::unexpected(made.error());
        bookmark = std::move(*made);
    }

    const LocalConnectorConnection connection{1, instanceID, host};
    LocalConnectorRegistration registration{connection, bookmark, managed, std::nullopt};
    // The registration is replaced below, so the recorded adapter version is carried over first;
    // connectorVersions would otherwise lose it on each new connection.
    for (const LocalConnectorRegistration &existing : std::as_const(m_state.registrations)) {
        if (existing.connection.host == host) {
            registration.lastKnownAdapterVersion = existing.lastKnownAdapterVersion;
            break;
        }
    }
    ++m_registrationGeneration;
    // Bindings made with another instance of this host no longer match its folder. Those of the
    // same instance stay, so connecting the same folder again keeps them, and other hosts are not
    // touched.
    m_state.bindings.removeIf([&](const LocalConnectorBinding &binding) {
        return binding.request.host == host && binding.request.instanceID != instanceID;
    });
    // Removing before appending keeps one registration per host, which the lookups by host build
    // on, as they take the first match.
    m_state.registrations.removeIf(
        [host](const LocalConnectorRegistration &existing) { return existing.connection.host == host; });
    m_state.registrations.append(registration);
    publishChanges();

    // Comes before the Resolve step because saving creates the storage folder, which is opened
    // there. The "ui.json" write that follows is allowed to fail; setLocale writes the file again
    // when the language changes.
    if (auto persisted = persistConnectorState(); !persisted)
        return persisted;
    (void)writePresentation(target, connection, m_locale);

    // Resolve additionally gets a locator file in the storage folder, naming the exchange folder
    // and the instance. Its failure is reported although the registration has been saved by then.
    if (host == LocalConnectorHost::resolve) {
        QJsonObject locator;
        locator.insert(QStringLiteral("exchangeDirectory"), target);
        locator.insert(QStringLiteral("instanceID"), instanceID);
        const UniqueFd storage(
            ::open(encodedPath(m_storage).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (storage.get() < 0)
            return std::unexpected(lastError());
        if (auto written = writeFileAtomically(storage.get(), resolveLocatorFile,
                                               QJsonDocument(locator).toJson(QJsonDocument::Compact));
            !written)
            return std::unexpected(written.error());
    }
    // Clears the message of an earlier failure, together with a blocked reinstall, and publishes.
    setMessage(std::nullopt);
    return {};
}

// Saves the lists through the function of the same name in the namespace and turns its failure
// into the workspace's error type. A successful save can also shorten unreadFiles in m_state.
LocalConnectorWorkspaceResult<void> LocalConnectorWorkspace::persistConnectorState()
{
    if (auto persisted = tavlin::persistConnectorState(m_storage, m_state); !persisted)
        return std::unexpected(persisted.error());
    return {};
}

// Ends a failed installation. The message and the host's failure are set first and go out when
// refreshInstallations publishes; busy is cleared last, so observers see the reason before the
// installation counts as over.
void LocalConnectorWorkspace::recordInstallFailure(LocalConnectorHost host, const QString &text)
{
    putMessage(text);
    m_connectionFailures.insert(host, text);
    refreshInstallations();
    setBusy(false);
}

// Runs one installation from start to end. Once busy is set, every way out has to clear it again,
// here or through recordInstallFailure, or later installations would return at once.
QCoro::Task<void> LocalConnectorWorkspace::installEditorConnector(LocalConnectorHost host,
                                                                  std::stop_token stop)
{
    loadConnectorState();
    // Waits for a running refresh in steps of 10 ms; a stop request ends the wait.
    while (m_refreshInProgress && !stop.stop_requested()) {
        auto pause = sleepFor(std::chrono::milliseconds(10), stop);
        if (!co_await std::move(pause))
            break;
    }
    // Tested after the wait, because another installation may have begun while this one was
    // suspended. There is no suspension between this test and setBusy, so two installations on the
    // same thread cannot both get past it.
    if (m_busy || stop.stop_requested())
        co_return;
    setBusy(true);

    const LocalConnectorHostInstallation found = m_installer->installation(host);
    if (!found.application) {
        recordInstallFailure(host, description(LocalConnectorInstallationError::unavailable));
        co_return;
    }
    // Only Premiere compares versions first. A blocked reinstall ends before the folder is touched
    // and is not recorded as a connection failure.
    if (host == LocalConnectorHost::premiere) {
        const LocalConnectorVersionEvidence evidence = connectorVersions(host, m_now());
        if (reinstallBlocked(evidence)) {
            // putMessage clears m_blockedReinstall, so the evidence has to be stored after it;
            // setBusy then publishes both.
            putMessage(std::nullopt);
            m_blockedReinstall = evidence;
            setBusy(false);
            co_return;
        }
    }
    // The folder and its connection are in place before the installer runs. If the installation
    // fails later, the registration stays.
    if (auto connected = connectManagedFolder(host); !connected) {
        recordInstallFailure(host, connected.error().description());
        co_return;
    }
    // The task holds its own reference, so the installer outlives it.
    const std::shared_ptr<const LocalConnectorInstaller> installer = m_installer;
    auto installing = installer->installConnector(host);
    const LocalConnectorInstallResult installed = co_await std::move(installing);
    if (!installed) {
        recordInstallFailure(host, description(installed.error()));
        co_return;
    }
    // Recorded only once the installer has succeeded. The publishing is left to
    // refreshInstallations, which also picks up the newly installed state.
    m_installationRequested.insert(host);
    putMessage(std::nullopt);
    refreshInstallations();
    setBusy(false);
}

// Compares the current values with those last published and emits one signal for every property
// whose update() reports a change. Callers finish changing the members first, because a directly
// connected slot runs inside the emit and reads them.
void LocalConnectorWorkspace::publishChanges()
{
    if (m_published.registrations.update(registrations()))
        Q_EMIT registrationsChanged();
    if (m_published.incoming.update(incoming()))
        Q_EMIT incomingChanged();
    if (m_published.sent.update(sent()))
        Q_EMIT sentChanged();
    if (m_published.receiptStates.update(receiptStates()))
        Q_EMIT receiptStatesChanged();
    if (m_published.busy.update(busy()))
        Q_EMIT busyChanged();
    if (m_published.message.update(message()))
        Q_EMIT messageChanged();
    if (m_published.installations.update(installations()))
        Q_EMIT installationsChanged();
    if (m_published.connected.update(connected()))
        Q_EMIT connectedChanged();
    if (m_published.installationRequested.update(installationRequested()))
        Q_EMIT installationRequestedChanged();
    if (m_published.lastSeen.update(lastSeen()))
        Q_EMIT lastSeenChanged();
    if (m_published.connectionFailures.update(connectionFailures()))
        Q_EMIT connectionFailuresChanged();
    // Sent on every call, even when none of the signals above was, so a listener cannot take it as
    // proof of a change.
    Q_EMIT changed();
}

} // namespace tavlin
