/*
 * Installs editor connectors for three hosts and supplies the file and process helpers that do the
 * work. installConnector picks the path by host: a package is handed to the desktop, a Resolve
 * plug-in is staged in a temporary folder and moved into place by a shell script, and the
 * companion is checked, swapped in and opened. Failures travel back as values in
 * LocalConnectorInstallResult. Both copying paths share one order: build a full private copy
 * first, touch the existing item last, and remove the staging copy whatever the outcome. The file
 * checks use lstat and O_NOFOLLOW, so a link is seen as a link.
 */
#include "connectors/LocalConnectorInstallation.h"

#include "api/RecordCoding.h"
#include "connectors/ConnectorApplicationBundle.h"
#include "connectors/LocalConnectorInstaller.h"
#include "content/WorkspaceFCPXMLFileOpener.h"
#include "core/SHA256Digest.h"
#include "core/UniqueFd.h"
#include "media/PrivateFiles.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// Inclusive upper limit, 67108864 bytes. stageSDKNode holds the whole file in memory, twice while
// it compares, so this also bounds its memory use.
constexpr qint64 largestSDKNode = 64 * 1024 * 1024;
// A digest manifest of a few thousand files stays far below this.
constexpr qint64 largestDigestManifest = 4 * 1024 * 1024;
// Read size for the copy and digest loops; it does not limit how large a file may be.
constexpr qsizetype copyChunk = 1024 * 1024;

// Builds the error side of the result from one of the installer's own cases; systemFailure does
// the same for text that came from the system. Callers tell the two apart by the variant's
// alternative.
LocalConnectorInstallResult fail(LocalConnectorInstallationError error)
{
    return std::unexpected(LocalConnectorInstallFailure(error));
}

LocalConnectorInstallResult systemFailure(const QString &message)
{
    return std::unexpected(LocalConnectorInstallFailure(LocalConnectorSystemFailure{message}));
}

// Gives text such as "/a/b: No such file or directory". The error number is a parameter so that a
// caller can save errno before cleanup calls overwrite it.
QString errnoText(const QString &path, int error)
{
    return path + QStringLiteral(": ") + qt_error_string(error);
}

// Converts to the byte form the system calls take. The result is a temporary, so a constData()
// pointer taken from it is valid only until the end of that full expression.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// A fresh name part for temporary items, 36 characters in upper case. Uniqueness is backed up at
// creation, where mkdir or O_EXCL fails if the name is already taken.
QString newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Describes the item itself, not what a link points to. The error is written only on failure,
// which lets callers separate a missing item (ENOENT) from one that cannot be examined.
std::optional<struct stat> linkStatus(const QString &path, int *error = nullptr)
{
    struct stat status
    {
    };
    if (::lstat(encoded(path).constData(), &status) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    return status;
}

// Names in a folder, hidden ones included, without "." and "..".
QStringList folderEntries(const QString &folder)
{
    // The System flag brings in sockets, devices and broken links. Without it the tree walkers
    // would pass over such items silently instead of refusing the tree.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Everything the descriptor still holds; none on a read error.
std::optional<QByteArray> readAll(int fd)
{
    QByteArray bytes;
    QByteArray chunk(copyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (count < 0) {
            // A signal can interrupt a read before any data arrives; that is not a failure, so the
            // read is repeated.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            return bytes;
        bytes.append(chunk.constData(), count);
    }
}

// Copies one regular file to a name that must not exist yet. The file is created with mode 0600
// and gets its final mode only after all bytes are written, so nobody else can open a half-written
// copy.
std::expected<void, QString> copyFileNoFollow(const QString &source, const QString &destination, mode_t mode)
{
    UniqueFd input(::open(encoded(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!input.isOpen())
        return std::unexpected(errnoText(source, errno));
    struct stat status
    {
    };
    // Checks the open descriptor, not the path again, so the file that was tested is the file that
    // is read even if the name is changed meanwhile.
    if (::fstat(input.get(), &status) != 0)
        return std::unexpected(errnoText(source, errno));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(source + QStringLiteral(": not a regular file"));
    UniqueFd output(
        ::open(encoded(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!output.isOpen())
        return std::unexpected(errnoText(destination, errno));
    QByteArray chunk(copyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(input.get(), chunk.data(), static_cast<size_t>(chunk.size()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errnoText(source, errno));
        }
        if (count == 0)
            break;
        if (!writeAllBytes(output.get(), QByteArrayView(chunk.constData(), count)))
            return std::unexpected(errnoText(destination, errno));
    }
    // fchmod sets the exact mode, whereas a mode given to open would be reduced by the umask.
    if (::fchmod(output.get(), mode) != 0 || ::fsync(output.get()) != 0)
        return std::unexpected(errnoText(destination, errno));
    // Closed explicitly because close can still report a write error, which a destructor would
    // have no way to return.
    if (!output.close())
        return std::unexpected(errnoText(destination, errno));
    return {};
}

// Fills an existing destination folder depth first and stops at the first error. What was copied
// until then stays behind; callers remove the whole staging tree.
std::expected<void, QString> copyChildren(const QString &source, const QString &destination)
{
    for (const QString &name : folderEntries(source)) {
        const QString from = source + u'/' + name;
        const QString to = destination + u'/' + name;
        int error = 0;
        const auto status = linkStatus(from, &error);
        if (!status)
            return std::unexpected(errnoText(from, error));
        if (S_ISDIR(status->st_mode)) {
            // The folder stays private while it is filled and is opened to others only after its
            // children are complete.
            if (::mkdir(encoded(to).constData(), 0700) != 0)
                return std::unexpected(errnoText(to, errno));
            if (auto copied = copyChildren(from, to); !copied)
                return copied;
            if (::chmod(encoded(to).constData(), 0755) != 0)
                return std::unexpected(errnoText(to, errno));
        } else if (S_ISREG(status->st_mode)) {
            // The mask drops the file type bits, write access for group and others, and set-id
            // bits: 0664 becomes 0644, 0775 becomes 0755 and 0600 stays 0600.
            if (auto copied = copyFileNoFollow(from, to, status->st_mode & 0755); !copied)
                return copied;
        } else {
            return std::unexpected(from + QStringLiteral(": not a regular file or folder"));
        }
    }
    return {};
}

// The SHA-256 text of a regular file read without following a link; none otherwise.
std::optional<QString> fileDigest(const QString &path)
{
    UniqueFd input(::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!input.isOpen())
        return std::nullopt;
    struct stat status
    {
    };
    if (::fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    SHA256Digest digest;
    QByteArray chunk(copyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(input.get(), chunk.data(), static_cast<size_t>(chunk.size()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            break;
        digest.update(QByteArrayView(chunk.constData(), count));
    }
    // The digest covers the bytes up to end of file; a read error returns earlier, so a partial
    // digest is never reported.
    return sha256HexString(digest.finish());
}

// The relative paths of the regular files below the folder; none when anything else is there.
bool collectFiles(const QString &folder, const QString &prefix, QSet<QString> &files)
{
    for (const QString &name : folderEntries(folder)) {
        const QString path = folder + u'/' + name;
        const auto status = linkStatus(path);
        if (!status)
            return false;
        if (S_ISDIR(status->st_mode)) {
            // The prefix grows with the depth: inside folder "a" a file "b" is recorded as "a/b",
            // the form the manifest's keys must have to match.
            if (!collectFiles(path, prefix + name + u'/', files))
                return false;
        } else if (S_ISREG(status->st_mode)) {
            files.insert(prefix + name);
        } else {
            return false;
        }
    }
    return true;
}

// JSON form of the manifest inside the bundle: each key is a path relative to the bundle with "/"
// between its parts, each value the digest text of that file.
struct CompanionDigests
{
    QMap<QString, QString> files;

    static constexpr auto fields() { return std::tuple{coding::required("files", &CompanionDigests::files)}; }

    bool operator==(const CompanionDigests &) const = default;
};

// The two values read from the package report. They tie the packaged companion to the report,
// since the digest here vouches for the manifest and the manifest for the files.
struct CompanionReport
{
    qint64 protocolVersion = 0;
    QString companionManifestSHA256;

    static constexpr auto fields()
    {
        return std::tuple{
            coding::required("protocolVersion", &CompanionReport::protocolVersion),
            coding::required("companionManifestSHA256", &CompanionReport::companionManifestSHA256)};
    }

    bool operator==(const CompanionReport &) const = default;
};

// The words of a desktop entry's command with its field codes dropped.
QStringList entryCommand(const QString &entryPath)
{
    QStringList words;
    const QString exec = WorkspaceFCPXMLFileOpener::readDesktopEntry(entryPath).value(QStringLiteral("Exec"));
    // Splits into words without a shell, so quotes group words but variables and operators mean
    // nothing. For example, app "my file" %U gives the two words app and my file.
    for (const QString &word : QProcess::splitCommand(exec)) {
        // Drops words that consist of a field code alone, such as %f or %U, because no document is
        // passed. The word %% is an escaped percent sign and is kept to be unescaped below.
        if (word.size() == 2 && word.startsWith(u'%') && word != QLatin1StringView("%%"))
            continue;
        words.append(QString(word).replace(QLatin1StringView("%%"), QLatin1StringView("%")));
    }
    return words;
}

} // namespace

QString description(const LocalConnectorInstallFailure &failure)
{
    if (const auto *error = std::get_if<LocalConnectorInstallationError>(&failure))
        return description(*error);
    // The variant has just two alternatives, so once the first did not match this get cannot
    // throw.
    return std::get<LocalConnectorSystemFailure>(failure).message;
}

bool launchDesktopEntry(const QString &entryPath)
{
    if (!isRegularFileNotLink(entryPath))
        return false;
    QStringList command = entryCommand(entryPath);
    // An entry without an Exec value ends up here; takeFirst below needs at least one word.
    if (command.isEmpty())
        return false;
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}

// Tries the kinds in order: desktop entry, program folder, then document. The result says only
// that something was started, not that it went on to succeed.
QCoro::Task<bool> openWithWorkspace(QUrl url)
{
    if (!url.isLocalFile())
        co_return false;
    // Cleaning removes a trailing slash, which would otherwise hide the ".desktop" ending and
    // affect how a link at the end of the path is treated.
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (path.endsWith(QLatin1StringView(".desktop")) && isRegularFileNotLink(path))
        co_return launchDesktopEntry(path);
    if (isRealDirectory(path)) {
        const auto bundle = ConnectorApplicationBundle::open(url);
        if (!bundle || !bundle->executable || !isRegularFileNotLink(*bundle->executable))
            co_return false;
        // Started without arguments, with the bundle's program folder as working directory, or the
        // bundle itself when it names none.
        co_return QProcess::startDetached(*bundle->executable, {}, bundle->programFolder.value_or(path));
    }
    if (!isRegularFileNotLink(path))
        co_return false;
    const QList<QUrl> applications = WorkspaceFCPXMLFileOpener::defaultResolveCandidateApplications(url);
    // Only the first candidate is tried; if it fails to launch, the others are not used as a
    // fallback.
    if (applications.isEmpty())
        co_return false;
    auto launching = WorkspaceFCPXMLFileOpener::defaultLaunchApplication(url, applications.first());
    const bool launched = co_await std::move(launching);
    co_return launched;
}

// The arguments are taken by value because the coroutine outlives the call that created it, and
// the process object lives in its frame until the tool has ended.
QCoro::Task<LocalConnectorInstallResult> runTool(QString executable, QStringList arguments)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    // Returns as soon as the program has been executed or has failed to; the wait for its end
    // below is the long one.
    if (!process.waitForStarted(-1))
        co_return systemFailure(executable + QStringLiteral(": ") + process.errorString());
    // The tool may already have ended, with its finished signal emitted. Waiting for the signal
    // then would never return, so the state is checked first.
    if (process.state() != QProcess::NotRunning)
        co_await qCoro(&process, &QProcess::finished);
    // The exit code has meaning only after a normal exit; a crash is therefore tested first and
    // reported the same way as a non-zero status.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        co_return fail(LocalConnectorInstallationError::failed);
    co_return LocalConnectorInstallResult{};
}

namespace {

// An open file together with the status taken from that same descriptor, so size and type belong
// to the file that will be read.
struct OpenedFile
{
    UniqueFd file;
    struct stat status;
};

// A regular file with one name, opened for reading without following a link; a link or any other
// kind of file is packageMissing.
std::expected<OpenedFile, LocalConnectorInstallFailure> openSingleNameFile(const QString &path)
{
    OpenedFile opened{UniqueFd(::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)), {}};
    // With O_NOFOLLOW, open reports a link in the last path component as ELOOP. Other errors, a
    // missing file included, keep the system's text.
    if (!opened.file.isOpen())
        return std::unexpected(errno == ELOOP ? fail(LocalConnectorInstallationError::packageMissing).error()
                                              : systemFailure(errnoText(path, errno)).error());
    if (::fstat(opened.file.get(), &opened.status) != 0)
        return std::unexpected(systemFailure(errnoText(path, errno)).error());
    // A link count above 1 means the same file can also be reached, and changed, under another
    // name.
    if (!S_ISREG(opened.status.st_mode) || opened.status.st_nlink != 1)
        return std::unexpected(fail(LocalConnectorInstallationError::packageMissing).error());
    return opened;
}

} // namespace

LocalConnectorInstallResult stageSDKNode(const QString &source, const QString &destination)
{
    using enum LocalConnectorInstallationError;
    auto input = openSingleNameFile(source);
    if (!input)
        return std::unexpected(std::move(input.error()));
    const struct stat &status = input->status;
    // Rejects an empty or oversized file before anything is read into memory.
    if (status.st_size < 1 || status.st_size > largestSDKNode)
        return fail(packageMissing);
    const std::optional<QByteArray> contents = readAll(input->file.get());
    if (!contents)
        return systemFailure(errnoText(source, errno));
    // A different length means the file grew or shrank between fstat and the last read, so the
    // contents cannot be taken as one consistent version.
    if (contents->size() != status.st_size)
        return fail(packageMissing);

    const QString folder = QFileInfo(destination).path();
    // Placed beside the destination so that the rename stays within one file system, where it
    // replaces the name in a single step.
    const QString temporary = folder + QStringLiteral("/.tavlin-node-") + newUuidText();
    {
        UniqueFd output(::open(encoded(temporary).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!output.isOpen())
            return systemFailure(errnoText(temporary, errno));
        if (!writeAllBytes(output.get(), *contents) || ::fsync(output.get()) != 0 || !output.close()) {
            // Saved first, because unlink may change errno.
            const int error = errno;
            ::unlink(encoded(temporary).constData());
            return systemFailure(errnoText(temporary, error));
        }
    }
    // Replaces a file already at the destination, such as one copied along with the rest of the
    // plug-in.
    if (::rename(encoded(temporary).constData(), encoded(destination).constData()) != 0) {
        const int error = errno;
        ::unlink(encoded(temporary).constData());
        return systemFailure(errnoText(destination, error));
    }

    // The copy is opened again by name and goes through the same link and type checks as the
    // source, so the comparison covers what is really at the destination.
    const auto copy = openSingleNameFile(destination);
    if (!copy)
        return std::unexpected(copy.error());
    const std::optional<QByteArray> written = readAll(copy->file.get());
    if (!written)
        return systemFailure(errnoText(destination, errno));
    if (*written != *contents)
        return fail(packageMissing);
    // Applied last, so the file keeps its 0600 mode until its contents have been compared.
    if (::fchmod(copy->file.get(), 0644) != 0)
        return systemFailure(errnoText(destination, errno));
    return {};
}

// The steps run from checks to copy to swap, so a failure before the first mv leaves the installed
// plug-in untouched. The copy is made inside the plug-in folder so that the final move is a plain
// rename, and -T stops mv from placing it inside an existing folder. Capital X grants execute only
// to folders and to files that already have it. Because of set -u, all six parameters must be
// passed.
QString resolveInstallScript()
{
    // Under "set -eu" any failing command outside a condition ends the script with its status.
    // An existing target is replaced only when it is this system's plug-in; the previous copy is
    // kept aside until the new one is in place and put back when the move fails.
    return QStringLiteral("set -eu\n"
                          "plugins=$1 target=$2 staging=$3 copy=$4 backup=$5 owner=$6\n"
                          "/bin/mkdir -p -- \"$plugins\"\n"
                          "test ! -L \"$target\"\n"
                          "if test -e \"$target\"; then\n"
                          "  test ! -L \"$target/manifest.xml\"\n"
                          "  test \"$(/usr/bin/xmllint --nonet --xpath 'string(/BlackmagicDesign/Plugin/Id)' "
                          "\"$target/manifest.xml\")\" = 'pro.tavlin.resolve'\n"
                          "fi\n"
                          "/bin/cp -R -P -- \"$staging\" \"$copy\"\n"
                          "/bin/chown -R -h -- \"$owner\" \"$copy\"\n"
                          "/bin/chmod -R u=rwX,go=rX -- \"$copy\"\n"
                          "if test -e \"$target\"; then /bin/mv -T -- \"$target\" \"$backup\"; fi\n"
                          "if /bin/mv -T -- \"$copy\" \"$target\"; then\n"
                          "  /bin/rm -rf -- \"$backup\"\n"
                          "else\n"
                          "  if test -e \"$backup\"; then /bin/mv -T -- \"$backup\" \"$target\"; fi\n"
                          "  exit 1\n"
                          "fi\n");
}

// The argument order must match the script's first line. With sh -c, the word after the script
// becomes $0, so the fixed name fills that place and pluginFolder arrives as $1. The copy and
// backup names start with a dot and are new for each call.
LocalConnectorCommand resolveInstallCommand(const QString &stagingFolder, const QString &pluginFolder,
                                            const QString &owner)
{
    const QString target = pluginFolder + u'/' + LocalConnectorInstaller::resolvePluginIdentifier.toString();
    const QString copy = pluginFolder + QStringLiteral("/.tavlin-copy-") + newUuidText();
    const QString backup = pluginFolder + QStringLiteral("/.tavlin-backup-") + newUuidText();
    return {QStringLiteral("/usr/bin/pkexec"),
            {QStringLiteral("/bin/sh"), QStringLiteral("-c"), resolveInstallScript(),
             QStringLiteral("tavlin-resolve-install"), pluginFolder, target, stagingFolder, copy, backup,
             owner}};
}

// Climbs until something exists: for /home/a/x/y with only /home/a present, it tests y, then x,
// then decides on a. A link on the way is not a real folder and gives false, which leads to the
// administrator command.
bool isUserWritableFolder(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    for (;;) {
        int error = 0;
        // Creating or renaming entries in a folder needs both write and search permission.
        if (const auto status = linkStatus(path, &error))
            return S_ISDIR(status->st_mode) && ::access(encoded(path).constData(), W_OK | X_OK) == 0;
        // Only a missing item justifies going up. Any other error, such as denied access, leaves
        // the question open and counts as not writable.
        if (error != ENOENT)
            return false;
        const QString parent = QFileInfo(path).path();
        // The root is its own parent, which ends the climb.
        if (parent == path)
            return false;
        path = parent;
    }
}

LocalConnectorCommand resolveInstallCommandFor(const QString &stagingFolder, const QString &pluginFolder)
{
    if (!isUserWritableFolder(pluginFolder))
        return resolveInstallCommand(stagingFolder, pluginFolder);
    // Numeric ids such as 1000:1000, which chown accepts without looking up names. A user may set
    // their own ids on files they own.
    const QString owner = QString::number(::getuid()) + u':' + QString::number(::getgid());
    LocalConnectorCommand command = resolveInstallCommand(stagingFolder, pluginFolder, owner);
    // Drops pkexec by promoting the first argument, so "pkexec /bin/sh -c ..." becomes "/bin/sh -c
    // ...". This relies on the shell being first in the argument list.
    command.executable = command.arguments.takeFirst();
    return command;
}

std::expected<void, QString> copyTreeNoFollow(const QString &source, const QString &destination,
                                              unsigned topMode)
{
    int error = 0;
    const auto status = linkStatus(source, &error);
    if (!status)
        return std::unexpected(errnoText(source, error));
    if (!S_ISDIR(status->st_mode))
        return std::unexpected(source + QStringLiteral(": not a folder"));
    // mkdir fails if anything is at the destination, even a link, so the copy never merges into an
    // existing tree. On a later error the partial tree remains for the caller to remove.
    if (::mkdir(encoded(destination).constData(), 0700) != 0)
        return std::unexpected(errnoText(destination, errno));
    if (auto copied = copyChildren(source, destination); !copied)
        return copied;
    if (::chmod(encoded(destination).constData(), topMode) != 0)
        return std::unexpected(errnoText(destination, errno));
    return {};
}

bool verifyCompanionDigests(const QString &bundle, const std::optional<QString> &manifestDigest)
{
    if (!isRealDirectory(bundle))
        return false;
    const QString manifestName = companionDigestManifest.toString();
    const std::optional<QByteArray> manifest =
        readFileNoFollow(bundle + u'/' + manifestName, largestDigestManifest);
    if (!manifest)
        return false;
    // The digest is taken from the very bytes that are decoded below, not from a second read.
    // Without an expected digest, the bundle is only checked against its own manifest.
    if (manifestDigest) {
        SHA256Digest digest;
        digest.update(*manifest);
        if (sha256HexString(digest.finish()) != *manifestDigest)
            return false;
    }
    const auto listed = coding::decodeJSON<CompanionDigests>(*manifest);
    if (!listed)
        return false;
    QSet<QString> files;
    if (!collectFiles(bundle, QString(), files))
        return false;
    // The manifest cannot contain its own digest, so it is left out of the comparison.
    files.remove(manifestName);
    // Equal counts plus every listed name being present prove that both sets are the same. Three
    // files on disk against two listed already fails here, before any hashing.
    if (files.size() != listed->files.size())
        return false;
    for (auto entry = listed->files.cbegin(); entry != listed->files.cend(); ++entry) {
        // Tested before the key is used in a path: a key such as "../x" is never among the
        // collected names, so nothing outside the bundle is opened.
        if (!files.contains(entry.key()))
            return false;
        // A file that cannot be read gives no digest, which never equals a listed value, so it
        // fails as well.
        if (fileDigest(bundle + u'/' + entry.key()) != entry.value())
            return false;
    }
    return true;
}

// Blocks while it copies, so callers run it on a worker thread. Staging and backup sit in the
// destination's folder, which lets both moves be renames, and the destination is absent only
// between the two.
LocalConnectorInstallResult replaceCompanionApp(const QString &source, const QString &destination)
{
    const QString folder = QFileInfo(destination).path();
    if (!QDir().mkpath(folder))
        return systemFailure(folder + QStringLiteral(": the folder cannot be created"));
    const QString staging = folder + QStringLiteral("/.tavlin-") + newUuidText() + QStringLiteral(".app");
    const QString backup =
        folder + QStringLiteral("/.tavlin-backup-") + newUuidText() + QStringLiteral(".app");

    // The steps are wrapped in a lambda so that each early return still reaches the staging
    // cleanup after it.
    const auto result = [&]() -> LocalConnectorInstallResult {
        if (auto copied = copyTreeNoFollow(source, staging); !copied)
            return systemFailure(copied.error());
        int error = 0;
        const auto existing = linkStatus(destination, &error);
        if (!existing && error != ENOENT)
            return systemFailure(errnoText(destination, error));
        if (existing) {
            if (S_ISLNK(existing->st_mode))
                return fail(LocalConnectorInstallationError::wrongBundle);
            const auto bundle = ConnectorApplicationBundle::open(QUrl::fromLocalFile(destination));
            // Only an application with the companion's own identifier may be moved aside; an
            // unreadable bundle is treated like a foreign one.
            if (!bundle ||
                bundle->identifier != LocalConnectorInstaller::companionBundleIdentifier.toString())
                return fail(LocalConnectorInstallationError::wrongBundle);
            if (::rename(encoded(destination).constData(), encoded(backup).constData()) != 0)
                return systemFailure(errnoText(destination, errno));
        }
        // RENAME_NOREPLACE makes the move fail if something has appeared at the destination since
        // it was examined or cleared, instead of overwriting it.
        if (::renameat2(AT_FDCWD, encoded(staging).constData(), AT_FDCWD, encoded(destination).constData(),
                        RENAME_NOREPLACE) != 0) {
            // Kept before the backup is moved back, since that rename may change errno.
            const int moveError = errno;
            if (existing)
                ::rename(encoded(backup).constData(), encoded(destination).constData());
            return systemFailure(errnoText(destination, moveError));
        }
        if (existing)
            removeItemQuietly(backup);
        return {};
    }();
    // After a successful move nothing is left under this name and the call returns at once; after
    // a failure it removes the full or partial copy.
    removeItemQuietly(staging);
    return result;
}

void removeItemQuietly(const QString &path)
{
    const auto status = linkStatus(path);
    if (!status)
        return;
    if (S_ISDIR(status->st_mode)) {
        // Children go first because rmdir only removes an empty folder. A link to a folder does
        // not enter this branch, as lstat reports it as a link.
        for (const QString &name : folderEntries(path))
            removeItemQuietly(path + u'/' + name);
        ::rmdir(encoded(path).constData());
        return;
    }
    ::unlink(encoded(path).constData());
}

std::optional<QString> LocalConnectorInstaller::packagedCompanionManifestDigest() const
{
    const std::optional<QByteArray> bytes = packageReportBytes();
    if (!bytes)
        return std::nullopt;
    const auto report = coding::decodeJSON<CompanionReport>(*bytes);
    // Any other protocol version counts as having no digest. The format is checked because the
    // value is later compared as exact text.
    if (!report || report->protocolVersion != 1 || !isLowerHexDigest(report->companionManifestSHA256))
        return std::nullopt;
    return report->companionManifestSHA256;
}

// Checks identity before contents, so a missing or foreign bundle is reported as packageMissing
// and a changed one as companionSignatureFailed. It reads and hashes the whole bundle, hence the
// worker thread in installFinalCut.
std::optional<LocalConnectorInstallationError> LocalConnectorInstaller::packagedCompanionProblem() const
{
    const QString source = childPath(m_resources, companionApplication);
    const auto bundle = ConnectorApplicationBundle::open(QUrl::fromLocalFile(source));
    if (!bundle || bundle->identifier != companionBundleIdentifier.toString())
        return LocalConnectorInstallationError::packageMissing;
    const std::optional<QString> manifestDigest = packagedCompanionManifestDigest();
    // A report without a usable digest is a failure here. Passing the empty optional on would skip
    // the manifest check and accept any self-consistent bundle.
    if (!manifestDigest || !verifyCompanionDigests(source, manifestDigest))
        return LocalConnectorInstallationError::companionSignatureFailed;
    return std::nullopt;
}

QCoro::Task<LocalConnectorInstallResult>
LocalConnectorInstaller::installConnector(LocalConnectorHost host) const
{
    using enum LocalConnectorInstallationError;
    const LocalConnectorHostInstallation found = installation(host);
    // A host that was found but still has an open requirement is refused just like one that was
    // not found.
    if (!found.application || found.requirement)
        co_return fail(unavailable);
    switch (host) {
    case LocalConnectorHost::premiere: {
        const QString package = childPath(m_resources, premierePackage);
        if (!isRegularFileNotLink(package))
            co_return fail(packageMissing);
        auto opening = m_open(QUrl::fromLocalFile(package));
        const bool opened = co_await std::move(opening);
        if (!opened)
            co_return fail(failed);
        // Success means the package was handed to the desktop; what happens to it there is not
        // awaited.
        co_return LocalConnectorInstallResult{};
    }
    case LocalConnectorHost::resolve: {
        auto installing = installResolve(*found.application);
        const LocalConnectorInstallResult result = co_await std::move(installing);
        co_return result;
    }
    case LocalConnectorHost::finalCut: {
        auto installing = installFinalCut();
        const LocalConnectorInstallResult result = co_await std::move(installing);
        co_return result;
    }
    }
    // Reached only if host holds a value outside the cases above.
    co_return fail(unavailable);
}

QCoro::Task<LocalConnectorInstallResult> LocalConnectorInstaller::installResolve(QUrl application) const
{
    using enum LocalConnectorInstallationError;
    const std::optional<QUrl> sample = resolveSDKSampleNode(application);
    if (!sample)
        co_return fail(unavailable);
    const QString source = childPath(m_resources, resolveWorkflowFolder);
    if (!isRegularFileNotLink(source + QStringLiteral("/manifest.xml")))
        co_return fail(packageMissing);

    // A new folder per run, so parallel installations do not share a staging copy. It is created
    // with mode 0700, which keeps other users out; the script sets the final modes on its own
    // copy.
    const QString staging = QDir::tempPath() + QStringLiteral("/tavlin-resolve-install-") + newUuidText();
    if (auto copied = copyTreeNoFollow(source, staging, 0700); !copied) {
        removeItemQuietly(staging);
        co_return systemFailure(copied.error());
    }
    if (auto staged =
            stageSDKNode(sample->toLocalFile(), staging + QStringLiteral("/WorkflowIntegration.node"));
        !staged) {
        removeItemQuietly(staging);
        co_return staged;
    }
    const LocalConnectorCommand command =
        resolveInstallCommandFor(staging, QDir::cleanPath(m_resolvePlugins.toLocalFile()));
    auto running = m_run(command.executable, command.arguments);
    const LocalConnectorInstallResult result = co_await std::move(running);
    // Must wait until the tool has ended, because the script copies from this folder. It runs for
    // success and failure alike.
    removeItemQuietly(staging);
    co_return result;
}

QCoro::Task<LocalConnectorInstallResult> LocalConnectorInstaller::installFinalCut() const
{
    using enum LocalConnectorInstallationError;
    const QString source = childPath(m_resources, companionApplication);
    const QString target = childPath(m_applications, companionApplication);
    // Hashing runs on a worker thread so that the calling thread is not blocked. The lambda uses
    // this, so the installer must outlive the awaited work.
    auto checkingSource = QtConcurrent::run([this] { return packagedCompanionProblem(); });
    const std::optional<LocalConnectorInstallationError> sourceProblem = co_await checkingSource;
    if (sourceProblem)
        co_return fail(*sourceProblem);

    // exists follows links, so a dangling link skips this check; replaceCompanionApp then finds
    // the link itself and answers wrongBundle.
    if (QFileInfo::exists(target)) {
        // Checked where a link leads; a link itself is never replaced (below).
        const QString installed = QFileInfo(target).canonicalFilePath();
        // No expected digest is given because the installed companion may differ from the packaged
        // one; it only has to match its own manifest. A changed copy is reported and left in
        // place.
        auto checkingInstalled =
            QtConcurrent::run([installed] { return verifyCompanionDigests(installed, std::nullopt); });
        const bool installedVerified = co_await checkingInstalled;
        if (!installedVerified)
            co_return fail(installedCompanionSignatureFailed);
    }

    auto replacing = QtConcurrent::run([source, target] { return replaceCompanionApp(source, target); });
    const LocalConnectorInstallResult replaced = co_await replacing;
    if (!replaced) {
        // wrongBundle is passed on because it tells the user that something else occupies the
        // target. Other failures become companionCopyFailed and their system text is dropped.
        if (replaced.error() == LocalConnectorInstallFailure(wrongBundle))
            co_return replaced;
        co_return fail(companionCopyFailed);
    }

    auto opening = m_open(QUrl::fromLocalFile(target));
    const bool opened = co_await std::move(opening);
    // The new companion is already in place at this point; a failed launch does not undo the
    // replacement.
    if (!opened)
        co_return fail(companionLaunchFailed);
    co_return LocalConnectorInstallResult{};
}

} // namespace tavlin
