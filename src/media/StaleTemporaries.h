#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Writers that replace a file through a temporary beside it leave that temporary behind when
// the process dies between creating and renaming it. Each store removes its own left-overs
// when it opens a folder: only names of its own pattern, only regular files of this user, and
// only once they are old enough that no writer in another process can still be working on them.
namespace tavlin {

// One writer's temporary names: `prefix`, a UUID in canonical text (either case), `suffix`.
// With `variableMiddle` any text may stand between the prefix and the UUID (the name of the
// file being replaced, for instance).
struct TemporaryNamePattern
{
    QString prefix;
    QString suffix = QStringLiteral(".tmp");
    bool variableMiddle = false;

    bool matches(QStringView name) const;
};

// An hour: far longer than any write, so a temporary that old belongs to a dead writer.
inline constexpr std::int64_t staleTemporaryAgeSeconds = 60 * 60;

// Removes from the open folder every entry that matches `pattern`, is a regular file of the
// effective user (not followed when it is a link) and was last modified at least `ageSeconds`
// before `nowSeconds`. Gives how many went; a folder that cannot be listed gives 0.
int sweepStaleTemporaries(int directory, const TemporaryNamePattern &pattern, std::int64_t nowSeconds,
                          std::int64_t ageSeconds = staleTemporaryAgeSeconds);
// The same for a folder by path (opened without following a link), by the system clock.
int sweepStaleTemporaries(const QString &directory, const TemporaryNamePattern &pattern,
                          std::int64_t ageSeconds = staleTemporaryAgeSeconds);

// Sweeps the open folder for the pattern the first time this process asks for that folder
// (named by `directoryPath`) and pattern: what a store does when it opens its folder.
void sweepStaleTemporariesOnce(int directory, const QString &directoryPath,
                               const TemporaryNamePattern &pattern);
void sweepStaleTemporariesOnce(const QString &directory, const TemporaryNamePattern &pattern);

} // namespace tavlin
