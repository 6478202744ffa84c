#pragma once

#include "connectors/LocalConnectorInstallationError.h"
#include "core/Expected.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <variant>

namespace tavlin {

// A file-system or process-launch error that stopped an installation, with the system's text.
struct LocalConnectorSystemFailure
{
    QString message;

    bool operator==(const LocalConnectorSystemFailure &) const = default;
};

// What stopped an installation: one of the installer's own cases, or the system's error.
using LocalConnectorInstallFailure =
    std::variant<LocalConnectorInstallationError, LocalConnectorSystemFailure>;
using LocalConnectorInstallResult = std::expected<void, LocalConnectorInstallFailure>;

// The English text shown when the failure reaches the user.
QString description(const LocalConnectorInstallFailure &failure);

// Asks the desktop to open a document or an application; true when it was handed over.
using LocalConnectorOpenOperation = std::function<QCoro::Task<bool>(QUrl url)>;
// Runs a command-line tool to completion: the launch error, or `failed` for a non-zero status.
using LocalConnectorRunOperation =
    std::function<QCoro::Task<LocalConnectorInstallResult>(QString executable, QStringList arguments)>;

// The default open: a desktop entry or a program folder is started, a document is passed to the
// first application that declares its type. Nothing goes through a shell.
QCoro::Task<bool> openWithWorkspace(QUrl url);
// Starts the program of a desktop entry (a regular file, never through a link) directly, without
// a shell; false when the entry has no usable command or the program did not start.
bool launchDesktopEntry(const QString &entryPath);
// The default run: the tool is started directly (no shell) with its output discarded and the
// caller's standard input; waits for it to end.
QCoro::Task<LocalConnectorInstallResult> runTool(QString executable, QStringList arguments);

// Copies the SDK's sample node into the staging folder: the source must be a regular file with one
// name and 1 byte to 64 MiB, the copy is written beside the destination and renamed into place,
// read back and compared, then made readable by everybody. A failed check is `packageMissing`.
LocalConnectorInstallResult stageSDKNode(const QString &source, const QString &destination);

// The administrator script that moves a staged Resolve plug-in into the plug-in folder. The text is
// fixed: every path reaches it as a positional parameter ($1 plug-in folder, $2 target, $3 staging
// folder, $4 temporary copy, $5 backup, $6 owner), so no path can add to or change its commands.
QString resolveInstallScript();

// The administrator command for a staged plug-in: pkexec with the shell, the script and each path
// as its own argument.
struct LocalConnectorCommand
{
    QString executable;
    QStringList arguments;

    bool operator==(const LocalConnectorCommand &) const = default;
};
LocalConnectorCommand resolveInstallCommand(const QString &stagingFolder, const QString &pluginFolder,
                                            const QString &owner = QStringLiteral("root:root"));
// Whether this user may create or replace items in the folder: it, or the nearest folder above it
// that exists, is a real folder the user can write to. Such a folder needs no administrator.
bool isUserWritableFolder(const QString &folder);
// The command for a staged plug-in: the administrator command for a system folder, and for a folder
// the user may write to the same script run directly by the shell, the copy owned by the user.
LocalConnectorCommand resolveInstallCommandFor(const QString &stagingFolder, const QString &pluginFolder);

// Copies a folder tree without following any symbolic link (a link in the source is an error).
// The destination must not exist; it is created with `topMode`.
std::expected<void, QString> copyTreeNoFollow(const QString &source, const QString &destination,
                                              unsigned topMode = 0755);

// The digest manifest inside the companion: {"files": {relative path: SHA-256 text}}, listing
// every file of the bundle but itself.
inline constexpr QStringView companionDigestManifest = u"tavlin-digests.json";
// The package report's key that holds the SHA-256 text of the packaged companion's manifest.
inline constexpr QStringView companionManifestDigestKey = u"companionManifestSHA256";

// Whether the bundle holds only folders and regular files, exactly those its manifest lists, each
// with the listed digest; and, when `manifestDigest` is given, whether the manifest has that digest.
bool verifyCompanionDigests(const QString &bundle, const std::optional<QString> &manifestDigest);

// Puts the companion in place through a hidden staging copy beside the target; what was there
// before is kept until the copy is in place and put back when the move fails. A link or another
// application at the target is `wrongBundle`; everything else is a system failure.
LocalConnectorInstallResult replaceCompanionApp(const QString &source, const QString &destination);

// Removes a file or a folder tree (links themselves, never what they point to); errors are ignored.
void removeItemQuietly(const QString &path);

} // namespace tavlin
