/*
 * Surveys the projects folder for directories that belong to no listed project and counts them,
 * without changing anything on disk. The work runs on a thread pool thread while the coroutine
 * waits, and a lock keeps surveys that share it from overlapping. Problems end up in the report's
 * failed count rather than being thrown.
 */
#include "model/ProjectStorageHygiene.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

bool isPrivateDirectory(const struct stat &info)
{
    // Requires a directory of the effective user with no group or other permissions: 0700 & 077 is
    // 0 and passes, 0750 & 077 leaves 050 and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

struct DirectoryCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

} // namespace

FileProjectStorageHygiene::FileProjectStorageHygiene(QString applicationSupportRoot)
    : m_applicationSupportRoot(std::move(applicationSupportRoot))
{
}

QCoro::Task<ProjectStorageHygieneReport> FileProjectStorageHygiene::run(QSet<QUuid> listedProjectIDs)
{
    const QString folder = QDir(m_applicationSupportRoot).filePath(QStringLiteral("Tavlin/Projects"));
    auto serial = m_serial;
    // Captures copies instead of `this`, so the worker doesn't depend on the object's members.
    auto surveyed = QtConcurrent::run([serial, folder, listed = std::move(listedProjectIDs)] {
        std::lock_guard lock(*serial);
        return survey(folder, listed);
    });
    co_return co_await surveyed;
}

ProjectStorageHygieneReport FileProjectStorageHygiene::survey(const QString &projectsFolder, const QSet<QUuid> &listed)
{
    ProjectStorageHygieneReport report;
    const QByteArray folderPath = QFile::encodeName(projectsFolder);
    struct stat folderInfo{};
    if (::lstat(folderPath.constData(), &folderInfo) != 0) {
        // A folder that doesn't exist yet is normal and gives an empty report; any other error
        // counts as a failure.
        if (errno != ENOENT)
            report.failed = 1;
        return report;
    }
    if (!isPrivateDirectory(folderInfo)) {
        report.failed = 1;
        return report;
    }
    // O_NOFOLLOW makes the open fail if the last path component has become a symbolic link since
    // the lstat.
    const int folderFD = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFD < 0) {
        report.failed = 1;
        return report;
    }
    // On success the stream owns the descriptor and closes it; on failure it is still ours to
    // close.
    std::unique_ptr<DIR, DirectoryCloser> dir(::fdopendir(folderFD));
    if (!dir) {
        ::close(folderFD);
        report.failed = 1;
        return report;
    }
    for (;;) {
        // readdir returns null both at the end and on error; clearing errno first tells them
        // apart.
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                return ProjectStorageHygieneReport{0, 0, 0, 1};
            break;
        }
        if (entry->d_name[0] == '.')
            continue; // hidden entries, "." and ".."
        const QString name = QFile::decodeName(entry->d_name);
        const QUuid id = QUuid::fromString(name);
        // Only the exact lowercase form without braces counts as a project name; uppercase or
        // braced spellings parse but differ after the round trip and are ignored.
        if (id.isNull() || id.toString(QUuid::WithoutBraces).toLower() != name) {
            ++report.ignored;
            continue;
        }
        if (listed.contains(id))
            continue;
        struct stat info{};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry removed between the listing and this call is skipped, not counted as a
            // failure.
            if (errno != ENOENT)
                ++report.failed;
            continue;
        }
        if (isPrivateDirectory(info))
            ++report.protectedCount;
        else
            ++report.ignored;
    }
    return report;
}

} // namespace tavlin
