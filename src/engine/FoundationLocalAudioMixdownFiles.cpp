#include "engine/FoundationLocalAudioMixdownFiles.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

bool isDirectory(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// ".<lower-case UUID>.m4a<suffix>": what an engine writes beside one of our outputs.
bool isMixdownOutputName(const QString &name, const QString &suffix)
{
    static const QString prefix = QStringLiteral(".");
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QString identity = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    return identity.size() == 36 && identity == identity.toLower() && !QUuid::fromString(identity).isNull();
}

const QString partialSuffix = QStringLiteral(".m4a.partial");
// The folder of the parts a long mix is made in, which the engine keeps only while it holds the
// output's partial file.
const QString partsSuffix = QStringLiteral(".m4a.parts");

// The regular files of a parts folder of this user's, then the folder; never what a link points at.
void removePartsFolder(int folder, const QByteArray &name)
{
    const int parts = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (parts < 0)
        return;
    struct stat status;
    DIR *entries =
        ::fstat(parts, &status) == 0 && status.st_uid == ::geteuid() ? ::fdopendir(parts) : nullptr;
    if (!entries) {
        ::close(parts);
        return;
    }
    QList<QByteArray> files;
    while (const dirent *entry = ::readdir(entries)) {
        struct stat file;
        if (::fstatat(parts, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(file.st_mode))
            files.append(QByteArray(entry->d_name));
    }
    for (const QByteArray &file : files)
        ::unlinkat(parts, file.constData(), 0);
    ::closedir(entries);
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
}

} // namespace

std::expected<void, LocalAudioMixdownError>
FoundationLocalAudioMixdownFiles::prepareDirectory(const QString &directory) const
{
    const auto failure = std::unexpected(LocalAudioMixdownError::filesystem);
    const QString cleaned = QDir::cleanPath(directory);
    if (!QDir::isAbsolutePath(cleaned))
        return failure;

    // Every missing folder from the root down, each made owner-only.
    QString path;
    const QStringList components = cleaned.split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : components) {
        path += u'/' + component;
        const QByteArray encoded = QFile::encodeName(path);
        if (::mkdir(encoded.constData(), 0700) != 0 && (errno != EEXIST || !isDirectory(encoded)))
            return errno == ENOSPC || errno == EDQUOT ? std::unexpected(LocalAudioMixdownError::diskFull)
                                                      : failure;
    }

    // The folder itself, without following a final symbolic link.
    const QByteArray encoded = QFile::encodeName(cleaned.isEmpty() ? QStringLiteral("/") : cleaned);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure;
    const bool tightened = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (!tightened)
        return failure;
    return {};
}

void FoundationLocalAudioMixdownFiles::removeItemIfPresent(const QString &path) const
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status;
    if (::lstat(encoded.constData(), &status) != 0)
        return;
    // A folder is removed only when empty: nothing but the run's own output is ever deleted.
    if (S_ISDIR(status.st_mode))
        ::rmdir(encoded.constData());
    else
        ::unlink(encoded.constData());
}

void FoundationLocalAudioMixdownFiles::removeAbandonedPartialFiles(const QString &directory) const
{
    const int folder =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR *entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return;
    }
    QList<QByteArray> candidates, partsFolders;
    while (const dirent *entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isMixdownOutputName(name, partialSuffix))
            candidates.append(QByteArray(entry->d_name));
        else if (isMixdownOutputName(name, partsSuffix))
            partsFolders.append(QByteArray(entry->d_name));
    }
    for (const QByteArray &name : candidates) {
        const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        // A running engine holds its partial file locked; only a file nobody holds is abandoned.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder, name.constData(), 0);
        ::close(fd);
    }
    // A parts folder whose partial file is gone (just swept, or never left) belongs to no mix.
    for (const QByteArray &name : partsFolders) {
        const QByteArray partial = name.chopped(partsSuffix.size()) + partialSuffix.toLatin1();
        struct stat status;
        if (::fstatat(folder, partial.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            removePartsFolder(folder, name);
    }
    ::closedir(entries);
}

} // namespace tavlin
