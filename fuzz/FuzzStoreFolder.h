#pragma once

#include "FuzzRequire.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A private folder for the targets that read a store's record from its file: the input is written
// where the store keeps its record, the store reads it, and the target checks that reading left
// the folder as it was.
namespace tavlin::fuzz {

// The folder of this run (mode 0700, in memory where the system offers it), removed when the
// program ends normally.
inline const QString &storeFolder()
{
    static const QString folder = [] {
        const bool inMemory = ::access("/dev/shm", W_OK) == 0;
        const QString base = inMemory ? QStringLiteral("/dev/shm") : QDir::tempPath();
        std::string pattern = QFile::encodeName(base + QStringLiteral("/tavlin-fuzz-XXXXXX")).toStdString();
        require(::mkdtemp(pattern.data()) != nullptr);
        return QFile::decodeName(pattern.c_str());
    }();
    // Registered once the name is kept, so it runs before the name is destroyed.
    static const bool removedAtExit = std::atexit([] { QDir(storeFolder()).removeRecursively(); }) == 0;
    (void)removedAtExit;
    return folder;
}

// Creates the folder below storeFolder() and its missing parents, each private.
inline void makePrivateFolder(const QString &path)
{
    require(path.startsWith(storeFolder() + u'/') && QDir().mkpath(path));
    for (QString folder = path; folder != storeFolder(); folder = QFileInfo(folder).path())
        require(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
}

// Replaces the file with exactly `bytes`, a private regular file with one link.
inline void putPrivateFile(const QString &path, const QByteArray &bytes)
{
    ::unlink(QFile::encodeName(path).constData());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    require(fd >= 0);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        require(count > 0);
        written += count;
    }
    require(::close(fd) == 0);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The names in the folder and below it, with each file's size and modification time.
inline QStringList folderState(const QString &path)
{
    QStringList state;
    const QStringList names = QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString child = path + u'/' + name;
        struct stat status
        {
        };
        require(::lstat(QFile::encodeName(child).constData(), &status) == 0);
        state << QStringLiteral("%1 %2 %3 %4.%5")
                     .arg(child)
                     .arg(status.st_mode, 0, 8)
                     .arg(status.st_size)
                     .arg(status.st_mtim.tv_sec)
                     .arg(status.st_mtim.tv_nsec);
        if (S_ISDIR(status.st_mode))
            state << folderState(child);
    }
    return state;
}

} // namespace tavlin::fuzz
