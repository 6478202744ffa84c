/*
 * Searches a local folder tree for a media file by name and answers with one file, none, several,
 * or a limit reached. searchMediaRootByName checks its input, resolves the root and asks the
 * volume about case, then gives LocalMediaRootWalk::run a visitor that compares names and collects
 * resolved paths. The walk keeps its open directories on an explicit stack and reaches each entry
 * through its parent's descriptor. File kinds are tested by resourceFlag, which does not follow a
 * final link, so paths are resolved before they are tested.
 */
#include "media/LocalMediaRootWalk.h"
#include "platform/LocalFilePath.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaFileIdentityReader.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr auto walkUnavailable = LocalMediaResolutionError::recursiveSearchUnavailable;

struct WalkDirectoryDeleter
{
    // unique_ptr calls this only for a non-null handle; closedir also closes the descriptor that
    // fdopendir took over.
    void operator()(DIR *directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, WalkDirectoryDeleter>;

// One open directory on the walk's stack. Its descriptor stays open until the level is popped, so
// a walk five folders below the root holds six.
struct Level
{
    Directory directory;
    QString path; // ends with "/"
    std::int64_t depth = 0;
};

Directory openDirectory(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // On success the stream owns fd and closedir releases it; on failure fd still belongs to this
    // function.
    DIR *directory = ::fdopendir(fd);
    if (!directory)
        ::close(fd);
    return Directory(directory);
}

// Full-width and half-width forms replaced by their plain letters, then case folded.
QString foldedName(QStringView name)
{
    QString folded;
    folded.reserve(name.size());
    for (const QChar character : name) {
        // Only wide and narrow forms are taken apart: full-width U+FF21 becomes "A" and later
        // folds to "a". Other compatibility characters are copied as they are.
        const auto tag = character.decompositionTag();
        if (tag == QChar::Wide || tag == QChar::Narrow)
            folded += character.decomposition();
        else
            folded += character;
    }
    // Composing again joins what the replacement left apart: half-width U+FF76 U+FF9E becomes
    // U+30AB U+3099, then the single U+30AC.
    return folded.toCaseFolded().normalized(QString::NormalizationForm_C);
}

} // namespace

std::optional<QString> readableFileWithinRoot(const QString &path, const QString &rootPrefix)
{
    auto resolved = resolvingSymbolicLinks(path);
    // The prefix is tested on the resolved path, so a link leading out of the root is refused. Its
    // closing slash keeps /media/ab/x from passing as below /media/a.
    if (!resolved || !resolved->startsWith(rootPrefix) || !isRegularFileURL(QUrl::fromLocalFile(*resolved))
        || !isReadable(*resolved))
        return std::nullopt;
    return resolved;
}

bool resourceFlag(const QUrl &url, LocalMediaResourceKey key)
{
    const auto path = FoundationLocalMediaFileInspection::localPath(url);
    if (!path)
        return false;
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(*path).constData(), &status) != 0)
        return false;
    switch (key) {
    case LocalMediaResourceKey::isDirectory:
        return S_ISDIR(status.st_mode);
    case LocalMediaResourceKey::isRegularFile:
        return S_ISREG(status.st_mode);
    case LocalMediaResourceKey::isSymbolicLink:
        return S_ISLNK(status.st_mode);
    case LocalMediaResourceKey::isPackage: {
        // A folder's path may end in a slash, which would leave an empty last component: /a/b.x/
        // is cut to /a/b.x, and b.x is the name tested.
        QStringView name(*path);
        while (name.size() > 1 && name.endsWith(u'/'))
            name.chop(1);
        return S_ISDIR(status.st_mode) &&
               FoundationLocalMediaFileInspection::isPackageName(name.sliced(name.lastIndexOf(u'/') + 1));
    }
    }
    return false;
}

bool localMediaFileNamesMatch(QStringView name, QStringView wanted, bool caseSensitive)
{
    const QString composedName = name.toString().normalized(QString::NormalizationForm_C);
    const QString composedWanted = wanted.toString().normalized(QString::NormalizationForm_C);
    if (caseSensitive)
        return composedName == composedWanted;
    return foldedName(composedName) == foldedName(composedWanted);
}

QString localMediaFileNameKey(QStringView name, bool caseSensitive)
{
    const QString composed = name.toString().normalized(QString::NormalizationForm_C);
    return caseSensitive ? composed : foldedName(composed);
}

std::optional<QString> normalizedMediaRootPath(const QUrl &root)
{
    const auto path = FoundationLocalMediaFileInspection::localPath(
        FoundationLocalMediaFileInspection::standardizedFileURL(root));
    if (!path)
        return std::nullopt;
    if (auto resolved = resolvingSymbolicLinks(*path))
        return resolved;
    return path;
}

std::expected<LocalMediaRootWalk::Outcome, LocalMediaFailure>
LocalMediaRootWalk::run(const QString &normalizedRoot, LocalMediaRecursiveSearchLimits limits,
                        const Progress &progress, std::stop_token stop, const FileVisitor &file)
{
    Directory rootDirectory = openDirectory(AT_FDCWD, QFile::encodeName(normalizedRoot).constData());
    if (!rootDirectory)
        return std::unexpected(walkUnavailable);
    std::vector<Level> levels;
    levels.push_back({std::move(rootDirectory),
                      normalizedRoot.endsWith(u'/') ? normalizedRoot : normalizedRoot + u'/', 0});
    std::int64_t visited = 0;

    while (!levels.empty()) {
        if (stop.stop_requested())
            return std::unexpected(cancelled);
        Level &level = levels.back();
        // readdir returns null both at the end and on an error, and sets errno only on an error,
        // so it is cleared before each call.
        errno = 0;
        const dirent *entry = ::readdir(level.directory.get());
        if (!entry) {
            if (errno != 0)
                return std::unexpected(walkUnavailable);
            levels.pop_back();
            continue;
        }
        const char *rawName = entry->d_name;
        // Hidden entries, "." and ".." included, are never handed out.
        if (rawName[0] == '.')
            continue;

        // Hidden names are dropped before this count; links, packages and entries too deep are
        // counted. With a limit of 2, the third entry is still reported to progress and then ends
        // the walk.
        ++visited;
        if (progress)
            progress(visited);
        if (visited > limits.maximumVisitedEntries)
            return Outcome::limitExceeded;

        struct stat status
        {
        };
        if (::fstatat(::dirfd(level.directory.get()), rawName, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return std::unexpected(walkUnavailable);
        const QString name = QFile::decodeName(rawName);
        // The root's own entries have depth 1. With maximumDepth 1, root/a is handed out and
        // root/sub is opened, but root/sub/b has depth 2 and is only counted.
        const std::int64_t depth = level.depth + 1;
        if (S_ISLNK(status.st_mode))
            continue;
        if (S_ISDIR(status.st_mode)) {
            if (FoundationLocalMediaFileInspection::isPackageName(name) || depth > limits.maximumDepth)
                continue;
            // The open fails if the name has become a link since the stat above, which ends the
            // walk instead of leading it elsewhere.
            Directory child = openDirectory(::dirfd(level.directory.get()), rawName);
            if (!child)
                return std::unexpected(walkUnavailable);
            // level refers into levels, whose elements push_back may move, so the path is built
            // first and level is not used afterwards.
            QString childPath = level.path + name + u'/';
            levels.push_back({std::move(child), std::move(childPath), depth});
            continue;
        }
        if (depth > limits.maximumDepth || !S_ISREG(status.st_mode))
            continue;
        // The visitor gets a view of the local name, valid only during the call.
        file(level.path + name, name);
    }
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    return Outcome::completed;
}

std::expected<LocalMediaRecursiveSearchResult, LocalMediaFailure>
searchMediaRootByName(const QString &fileName, const QUrl &root, LocalMediaRecursiveSearchLimits limits,
                      const LocalMediaRootWalk::Progress &progress, std::stop_token stop)
{
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\') ||
        limits.maximumDepth < 0 || limits.maximumVisitedEntries < 1)
        return std::unexpected(LocalMediaResolutionError::invalidLocator);
    const auto rootPath = normalizedMediaRootPath(root);
    if (!rootPath)
        return std::unexpected(walkUnavailable);
    // When the volume gives no answer, names must agree in case and width.
    const bool caseSensitive = LocalMediaFileIdentityReader()
                                   .volumeSupportsCaseSensitiveNames(QUrl::fromLocalFile(*rootPath))
                                   .value_or(true);
    const QString prefix = rootPath->endsWith(u'/') ? *rootPath : *rootPath + u'/';

    // Keyed by resolved path, so the result is ambiguous only when two different files match.
    QSet<QString> matches;
    const auto outcome = LocalMediaRootWalk::run(
        *rootPath, limits, progress, stop, [&](const QString &path, QStringView name) {
            if (!localMediaFileNamesMatch(name, fileName, caseSensitive))
                return;
            const auto resolved = resolvingSymbolicLinks(path);
            if (!resolved || !resolved->startsWith(prefix) ||
                !isRegularFileURL(QUrl::fromLocalFile(*resolved)) || !isReadable(*resolved))
                return;
            matches.insert(*resolved);
        });
    if (!outcome)
        return std::unexpected(outcome.error());
    // Tested before the matches: with part of the tree unseen, even a single match cannot be
    // called unique.
    if (*outcome == LocalMediaRootWalk::Outcome::limitExceeded)
        return LocalMediaRecursiveSearchResult::limitExceeded();
    if (matches.size() == 1)
        return LocalMediaRecursiveSearchResult::unique(
            FoundationLocalMediaFileInspection::fileURLFromPath(*matches.begin()));
    return matches.isEmpty() ? LocalMediaRecursiveSearchResult::missing()
                             : LocalMediaRecursiveSearchResult::ambiguous();
}

} // namespace tavlin
