/*
 * Decides whether a URL names a readable regular file on this machine, and whether that file lies
 * inside a given root. readableRegularFile cleans the path as text, then tests the result on disk.
 * containedRegularFile builds on it, resolves symbolic links on both sides, compares the paths and
 * tests the resolved file again. The class holds no state, and a refusal is an empty optional that
 * gives no reason.
 */
#include "media/FoundationLocalMediaFileInspection.h"
#include "platform/LocalFilePath.h"

#include <QFile>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// lstat describes a link itself and not its target, which is what lets isSymbolicLink see links at
// all.
std::optional<struct stat> linkStatus(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Each property is read on its own. A failed read makes a file no regular file, but a symbolic
// link and a package, so that it is refused either way.
bool isRegularFile(const QString &path)
{
    const auto status = linkStatus(path);
    return status && S_ISREG(status->st_mode);
}

bool isSymbolicLink(const QString &path)
{
    const auto status = linkStatus(path);
    return !status || S_ISLNK(status->st_mode);
}

bool isPackage(const QString &path)
{
    const auto status = linkStatus(path);
    if (!status)
        return true;
    // Trailing slashes are cut first so that "/a/Show.app/" yields the name "Show.app" and not an
    // empty one.
    QStringView name(path);
    while (name.endsWith(u'/'))
        name.chop(1);
    return S_ISDIR(status->st_mode) &&
           FoundationLocalMediaFileInspection::isPackageName(name.sliced(name.lastIndexOf(u'/') + 1));
}

bool isAcceptedFile(const QString &path)
{
    return isRegularFile(path) && !isSymbolicLink(path) && !isPackage(path) && isReadable(path);
}

// Works on the text alone: "/a/./b//../c/" becomes "/a/c/". A ".." at the top is dropped, so
// "/../x" gives "/x", and a ".." after a symbolic link removes the link's name without looking at
// its target.
QString standardizedPath(const QString &path)
{
    QStringList components;
    for (const QStringView component : QStringView(path).split(u'/')) {
        if (component.isEmpty() || component == u".")
            continue;
        if (component == u"..") {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component.toString());
    }
    QString result = u'/' + components.join(u'/');
    // The trailing slash is kept only after a component; for the root it would turn "/" into "//".
    if (!components.isEmpty() && path.endsWith(u'/'))
        result += u'/';
    return result;
}

} // namespace

bool FoundationLocalMediaFileInspection::isPackageName(QStringView name)
{
    static constexpr std::array extensions{
        u".app",      u".bundle",        u".framework",     u".plugin", u".fcpbundle", u".fcpxmld",
        u".fcpevent", u".imovielibrary", u".photoslibrary", u".logicx", u".rtfd",      u".theater",
    };
    for (const char16_t *extension : extensions) {
        const QStringView suffix(extension);
        // The name must be longer than the extension, so a folder called just ".app" is not a
        // package.
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QUrl FoundationLocalMediaFileInspection::fileURLFromPath(const QString &path)
{
    // All but the last leading slash are cut: "///x" counts three, drops two and leaves "/x".
    qsizetype slashes = 0;
    while (slashes < path.size() && path.at(slashes) == u'/')
        ++slashes;
    // "//x" would read as a host name.
    return QUrl::fromLocalFile(slashes > 1 ? path.sliced(slashes - 1) : path);
}

std::optional<QString> FoundationLocalMediaFileInspection::localPath(const QUrl &url)
{
    return localPathOfFileURL(url);
}

QUrl FoundationLocalMediaFileInspection::standardizedFileURL(const QUrl &url)
{
    if (!url.isLocalFile() || !url.path(QUrl::FullyDecoded).startsWith(u'/'))
        return url;
    QUrl standardized = url;
    // The path was fully decoded above, so it is set in decoded mode; otherwise a literal "%41" in
    // a file name would be decoded a second time into "A".
    standardized.setPath(standardizedPath(url.path(QUrl::FullyDecoded)), QUrl::DecodedMode);
    return standardized;
}

std::optional<QUrl> FoundationLocalMediaFileInspection::readableRegularFile(const QUrl &url) const
{
    if (!localPath(url))
        return std::nullopt;
    const QUrl standardized = standardizedFileURL(url);
    const auto path = localPath(standardized);
    if (!path || !isAcceptedFile(*path))
        return std::nullopt;
    return standardized;
}

std::optional<QUrl> FoundationLocalMediaFileInspection::containedRegularFile(const QUrl &candidate,
                                                                             const QUrl &root) const
{
    const auto file = readableRegularFile(candidate);
    if (!file)
        return std::nullopt;
    const auto rootPath = localPath(standardizedFileURL(root));
    if (!rootPath)
        return std::nullopt;
    // Both sides are resolved before comparing: a link inside the root that leads out of it is
    // refused, and a root that is itself reached through a link still matches its files.
    auto resolvedRoot = resolvingSymbolicLinks(*rootPath);
    const auto resolvedFile = resolvingSymbolicLinks(*localPath(*file));
    if (!resolvedRoot || !resolvedFile)
        return std::nullopt;
    // The separator keeps a sibling whose name merely starts with the root's name outside.
    if (!resolvedRoot->endsWith(u'/'))
        resolvedRoot->append(u'/');
    // The file is tested again because the resolved path can differ from the one
    // readableRegularFile accepted.
    if (!resolvedFile->startsWith(*resolvedRoot) || !isAcceptedFile(*resolvedFile))
        return std::nullopt;
    // The caller gets the resolved path, whereas readableRegularFile returns the standardized one
    // with its links intact.
    return fileURLFromPath(*resolvedFile);
}

} // namespace tavlin
