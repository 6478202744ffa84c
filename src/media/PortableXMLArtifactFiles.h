#pragma once

#include "core/Cancellation.h"
#include "media/PortableXMLArtifact.h"
#include "media/ProjectXMLDownloadError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

// The portable XML artifacts on disk: the private directory, the checks of a destination,
// atomic publication with clean-up, and the verification of a stored artifact against its
// record. Every path is examined with lstat, so no symbolic link is followed. The calls block
// and take no lock.
namespace tavlin {

using PortableXMLFileError = std::variant<ProjectXMLDownloadError, Cancelled>;
template<class T> using PortableXMLFileResult = std::expected<T, PortableXMLFileError>;

inline constexpr qsizetype portableXMLArtifactReadChunkBytes = 65'536;

struct PortableXMLFileStatus
{
    bool isDirectory = false;
    bool isSymbolicLink = false;
    bool isRegularFile = false;
    std::uint32_t owner = 0;
    std::uint32_t permissions = 0; // mode & 0777
    std::uint64_t linkCount = 0;
    std::int64_t size = 0;

    bool operator==(const PortableXMLFileStatus &) const = default;
};

// Nothing when the path does not exist; unsafeDestination for any other lstat failure.
std::expected<std::optional<PortableXMLFileStatus>, ProjectXMLDownloadError>
portableXMLFileStatus(const QString &path);

// Creates a missing directory (its parent must exist) with mode 0700; an existing one must
// already be private. Returns the directory with symbolic links resolved.
std::expected<QUrl, ProjectXMLDownloadError> resolvedPrivateArtifactsDirectory(const QUrl &configured);

// Missing passes; an existing file must be the user's private single-link regular file.
std::expected<void, ProjectXMLDownloadError> checkExistingDestination(const QUrl &destination);
std::expected<void, ProjectXMLDownloadError> requirePrivateRegularFile(const QUrl &file);

// What a download left on disk, for removeDownloadLeftovers.
struct PortableXMLPublication
{
    std::optional<QString> partialPath;
    std::optional<QString> publishedPath;
    bool completed = false;
};

// Run after the artifact got its final name; a failure undoes the publication.
using PortableXMLPostRenameHook = std::function<PortableXMLFileResult<void>()>;

// Writes the bytes to a hidden partial file beside the destination and renames it into place.
// Whatever happens, `publication` says what to clean up.
PortableXMLFileResult<void> publishArtifact(QByteArrayView bytes, const QUrl &destination,
                                            const QUrl &directory, PortableXMLPublication &publication,
                                            std::stop_token stop, const PortableXMLPostRenameHook &hook = {});

// Removes the partial file, and the published file unless the download completed; errors are
// ignored.
void removeDownloadLeftovers(const PortableXMLPublication &publication);

struct PortableXMLVerifiedArtifact
{
    PortableXMLArtifact artifact;
    std::optional<QByteArray> bytes; // when they were asked for
};

// Checks the record, the directory and the file, then reads the file in chunks and compares
// size and SHA-256 with the record. The content is not screened again.
PortableXMLFileResult<PortableXMLVerifiedArtifact>
verifyStoredArtifact(const PortableXMLArtifactRecord &record, const QUrl &directory, bool readData,
                     std::stop_token stop);

} // namespace tavlin
