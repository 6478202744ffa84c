#pragma once

#include "core/Cancellation.h"
#include "media/LocalMediaFailure.h"
#include "media/LocalMediaResolver.h"

#include <QString>
#include <QStringView>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <stop_token>

namespace tavlin {

enum class LocalMediaResourceKey { isDirectory, isRegularFile, isSymbolicLink, isPackage };

// One property of the file a URL names, its last component not followed; false when the URL is
// not a local file URL or the file cannot be examined.
bool resourceFlag(const QUrl &url, LocalMediaResourceKey key);
inline bool isRegularFileURL(const QUrl &url)
{
    return resourceFlag(url, LocalMediaResourceKey::isRegularFile);
}
inline bool isDirectoryURL(const QUrl &url)
{
    return resourceFlag(url, LocalMediaResourceKey::isDirectory);
}

// Whether a file's name is the wanted one: canonically equivalent names always are; on a
// case-insensitive volume names that differ only in case or character width are too.
bool localMediaFileNamesMatch(QStringView name, QStringView wanted, bool caseSensitive);

// A walked entry as a candidate file: its path with links resolved, when that still lies below
// rootPrefix (ending in "/") and is a readable regular file.
std::optional<QString> readableFileWithinRoot(const QString &path, const QString &rootPrefix);
// The form in which two names compare equal exactly when localMediaFileNamesMatch says so.
QString localMediaFileNameKey(QStringView name, bool caseSensitive);

// The standardized path of a local root folder with its symbolic links resolved (kept as it is
// where they cannot be resolved); nothing for anything but a local file URL.
std::optional<QString> normalizedMediaRootPath(const QUrl &root);

// Walks a media root depth first without following symbolic links, never entering packages
// and never showing hidden entries. Every entry counts against the visit limit; directories
// deeper than the depth limit are shown but not entered. Each regular file within the depth
// limit goes to `file` with its path and name. Blocking.
class LocalMediaRootWalk
{
public:
    enum class Outcome { completed, limitExceeded };
    using FileVisitor = std::function<void(const QString &path, QStringView name)>;
    using Progress = std::function<void(std::int64_t visitedEntries)>;

    // recursiveSearchUnavailable when the root cannot be opened or any entry cannot be read.
    static std::expected<Outcome, LocalMediaFailure> run(const QString &normalizedRoot,
                                                         LocalMediaRecursiveSearchLimits limits,
                                                         const Progress &progress, std::stop_token stop,
                                                         const FileVisitor &file);
};

// The search by name on the calling thread: the steps after the walk task has started.
std::expected<LocalMediaRecursiveSearchResult, LocalMediaFailure>
searchMediaRootByName(const QString &fileName, const QUrl &root, LocalMediaRecursiveSearchLimits limits,
                      const LocalMediaRootWalk::Progress &progress, std::stop_token stop);

} // namespace tavlin
