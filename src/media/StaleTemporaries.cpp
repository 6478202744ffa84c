/*
 * Deletes temporaries that dead writers left in a folder, judging each directory entry by name,
 * then type and owner, then age. The descriptor-based sweep does the work; the path-based one
 * opens the folder, supplies the clock and hands over. The "Once" variants first ask a
 * process-wide set, guarded by a mutex, whether the folder and pattern were already swept.
 */
#include "media/StaleTemporaries.h"

#include "core/UniqueFd.h"

#include <QFile>
#include <QSet>

#include <ctime>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr qsizetype uuidLength = 36;

bool isCanonicalUUIDText(QStringView text)
{
    if (text.size() != uuidLength)
        return false;
    // The hyphens at 8, 13, 18 and 23 split the 36 characters into groups of 8, 4, 4, 4 and 12.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool TemporaryNamePattern::matches(QStringView name) const
{
    // With a 3-character prefix and ".tmp", fixed is 3 + 36 + 4 = 43. A 50-character name then
    // needs variableMiddle: its middle is the 7 characters from 3, and its UUID starts at 50 - 4 -
    // 36 = 10. The length test comes first so that the slices below stay in range and prefix and
    // suffix cannot overlap.
    const qsizetype fixed = prefix.size() + uuidLength + suffix.size();
    if (name.size() < fixed || (!variableMiddle && name.size() != fixed))
        return false;
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QStringView middle = name.sliced(prefix.size(), name.size() - fixed);
    if (middle.contains(u'/'))
        return false;
    return isCanonicalUUIDText(name.sliced(name.size() - suffix.size() - uuidLength, uuidLength));
}

int sweepStaleTemporaries(int directory, const TemporaryNamePattern &pattern, std::int64_t nowSeconds,
                          std::int64_t ageSeconds)
{
    // A second descriptor for the listing: closedir closes it, the caller's stays open.
    const int listed = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return 0;
    DIR *stream = ::fdopendir(listed);
    // Only a successful fdopendir takes over the descriptor, so on failure it is still ours to
    // close.
    if (!stream) {
        ::close(listed);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(stream)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!pattern.matches(name))
            continue;
        struct stat status
        {
        };
        if (::fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        // With an age of 3600 and now at 10000, a file modified at 6400 goes and one at 6401
        // stays. A modification time in the future gives a negative age and the file stays.
        if (nowSeconds - std::int64_t(status.st_mtim.tv_sec) < ageSeconds)
            continue;
        if (::unlinkat(directory, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(stream);
    // Flushes the folder itself, since the removals changed its entries; skipped when nothing
    // went.
    if (removed > 0)
        ::fsync(directory);
    return removed;
}

int sweepStaleTemporaries(const QString &directory, const TemporaryNamePattern &pattern,
                          std::int64_t ageSeconds)
{
    const UniqueFd folder(
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen())
        return 0;
    return sweepStaleTemporaries(folder.get(), pattern, std::int64_t(std::time(nullptr)), ageSeconds);
}

namespace {

// Whether this process has not yet swept the folder for the pattern; remembers that it has.
bool firstSweep(const QString &directoryPath, const TemporaryNamePattern &pattern)
{
    static std::mutex lock;
    static QSet<QString> swept;
    // The zero characters keep the parts apart, so that folder "a" with prefix "bc" and folder
    // "ab" with prefix "c" get different keys.
    const QString key = directoryPath + QChar(u'\0') + pattern.prefix + QChar(u'\0') + pattern.suffix;
    // Held over both the lookup and the insertion, so of two threads asking at once just one is
    // told to sweep.
    const std::lock_guard guard(lock);
    if (swept.contains(key))
        return false;
    swept.insert(key);
    return true;
}

} // namespace

void sweepStaleTemporariesOnce(int directory, const QString &directoryPath,
                               const TemporaryNamePattern &pattern)
{
    if (firstSweep(directoryPath, pattern))
        sweepStaleTemporaries(directory, pattern, std::int64_t(std::time(nullptr)));
}

void sweepStaleTemporariesOnce(const QString &directory, const TemporaryNamePattern &pattern)
{
    if (firstSweep(directory, pattern))
        sweepStaleTemporaries(directory, pattern);
}

} // namespace tavlin
