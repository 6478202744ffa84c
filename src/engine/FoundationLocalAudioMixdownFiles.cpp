#include "engine/FoundationLocalAudioMixdownFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

bool isDirectory(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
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
            return failure;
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

} // namespace tavlin
