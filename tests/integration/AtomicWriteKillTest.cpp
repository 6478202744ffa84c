/*
 * Kills a forked writer process at random moments, 300 times for each of three ways of replacing a
 * file, and examines what is left. After a kill the parent checks that a target holds one complete
 * version, no older than the last one seen there. The version numbers carry over from round to
 * round, which is what makes that comparison meaningful. Then the leftovers are aged, one fresh
 * temporary is planted, and the cleanup of the writer concerned must remove the stale temporaries
 * and leave the targets, the look-alike names and the fresh file.
 */
#include "connectors/ConnectorJobMaintenance.h"
#include "connectors/ExchangeFiles.h"
#include "connectors/ExchangeLayout.h"
#include "content/TimelineDelivery.h"
#include "media/PrivateFiles.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace atomic_write_kill_test {

using namespace tavlin;

namespace {

enum class Writer { privateFiles, exchange, timelineExport };

constexpr int rounds = 300;
// 262144 bytes, so that writing takes long enough for a kill to land in the middle of it.
constexpr qsizetype bodyBytes = 256 * 1024;

// Version n of a file: its number, a body that only that version has, its number again.
QByteArray version(qint64 n)
{
    // The fill letter repeats after 26 versions, so 1 and 27 both use 'b'; the number at both ends
    // tells them apart. A file mixed from two versions or cut short cannot equal any single
    // version.
    const QByteArray number = QByteArray::number(n);
    QByteArray bytes = "version " + number + '\n';
    bytes.append(QByteArray(bodyBytes, char('a' + n % 26)));
    bytes.append("\nend " + number + '\n');
    return bytes;
}

// The version the bytes are, when they are one whole version.
std::optional<qint64> versionOf(const QByteArray &bytes)
{
    if (!bytes.startsWith("version "))
        return std::nullopt;
    bool ok = false;
    // The number starts after the 8 characters of "version ". For "version 12\n" the line break is
    // at 10, so 2 characters are taken, giving 12. Rebuilding that version and comparing all its
    // bytes then catches damage anywhere in the file.
    const qint64 n = bytes.mid(8, bytes.indexOf('\n') - 8).toLongLong(&ok);
    if (!ok || bytes != version(n))
        return std::nullopt;
    return n;
}

QByteArray rawRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder, hidden ones included, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

void ageBy(const QString &path, std::int64_t seconds)
{
    // Access and modification time, both moved back by the same amount. The flag in the call below
    // makes a symbolic link itself age, not its target.
    const struct timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

void plant(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("planted"), 7);
}

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// A writer killed with SIGKILL at random moments, again and again: every file it replaces is
// always one whole version, the previous one or a later one, and the next open of the store
// removes what the dead writers left, and nothing else.
class AtomicWriteKillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWritersLeaveWholeFilesAndNoTemporaries_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::newRow("private files") << Writer::privateFiles;
        QTest::newRow("exchange") << Writer::exchange;
        QTest::newRow("timeline export") << Writer::timelineExport;
    }

    void killedWritersLeaveWholeFilesAndNoTemporaries()
    {
        QFETCH(Writer, writer);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(QStringLiteral("Tavlin/Projects/p"));
        const QString jobFolder = folder + QStringLiteral("/jobs/") + newUUID().toLower();
        QVERIFY(ensurePrivateDirectory(jobFolder, std::nullopt));
        // The files each writer replaces.
        const QStringList targets = writer == Writer::privateFiles
                                        ? QStringList{folder + QStringLiteral("/media-bookmarks.plist")}
                                    : writer == Writer::timelineExport
                                        ? QStringList{folder + QStringLiteral("/Interview story.fcpxml")}
                                        : QStringList{jobFolder + QStringLiteral("/request.json"),
                                                      folder + QStringLiteral("/ui.json")};

        // Names that are not these writers' temporaries, however old: they must survive.
        const QStringList foreign = {
            folder + QStringLiteral("/notes.tmp"),
            folder + QStringLiteral("/.media-identities-") + newUUID() + QStringLiteral(".tmp"),
            folder + QStringLiteral("/.media-bookmarks-draft.tmp"),
            jobFolder.section(u'/', 0, -2) + QStringLiteral("/.") + newUUID() + QStringLiteral(".tmp"),
            jobFolder + QStringLiteral("/.") + newUUID() + QStringLiteral(".part"),
            folder + QStringLiteral("/ui-draft.tmp"),
            folder + QStringLiteral("/.tavlin-export-draft.tmp"),
            folder + QStringLiteral("/.tavlin-export-") + newUUID() + QStringLiteral(".part"),
        };
        for (const QString &path : foreign)
            plant(path);

        qint64 next = 1;
        // The last version found in each target, 0 meaning none yet; next is the number the
        // following child starts from.
        QList<qint64> seen(targets.size(), 0);
        for (int round = 0; round < rounds; ++round) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
                const int job = ::open(QFile::encodeName(jobFolder).constData(), O_RDONLY | O_DIRECTORY);
                // The loop has no exit, so the child stays here until it is killed and does not
                // return into the test framework it was forked with. Write results are discarded,
                // as the parent judges by the files alone.
                for (qint64 n = next;; ++n) {
                    const QByteArray bytes = version(n);
                    if (writer == Writer::privateFiles) {
                        (void)writePrivateFileAtomically(bytes, targets[0], folder);
                    } else if (writer == Writer::timelineExport) {
                        (void)replaceFileDurably(bytes, targets[0], folder, {});
                    } else {
                        (void)writeFileAtomically(job, ExchangeLayout::requestFile, bytes);
                        (void)writePresenceFileAtomically(fd, ExchangeLayout::presentationFile,
                                                          ExchangeLayout::presentationTemporaryPrefix, bytes);
                    }
                }
            }
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(200, 20000)));
            QCOMPARE(::kill(child, SIGKILL), 0);
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // Ended by the signal and not by an exit of its own, so the child was still running
            // when it was killed.
            QVERIFY(WIFSIGNALED(status));

            for (qsizetype i = 0; i < targets.size(); ++i) {
                if (!QFileInfo::exists(targets[i])) {
                    // Absence is accepted until a version has been seen; after that a replacement
                    // must not leave a moment without the file.
                    QCOMPARE(seen[i], 0); // never written yet
                    continue;
                }
                const std::optional<qint64> found = versionOf(rawRead(targets[i]));
                QVERIFY2(found,
                         qPrintable(QStringLiteral("round %1: %2 is torn").arg(round).arg(targets[i])));
                QVERIFY(*found >= seen[i]);
                seen[i] = *found;
                // Goes past the newest version found in any target: with 41 in one and 40 in the
                // other, the next child starts at 42. Restarting at 1 would put older versions
                // over newer ones and fail the check above.
                next = std::max(next, *found + 1);
            }
        }

        // The panel's heartbeat writer, killed too, leaves its own kind in the exchange's root.
        if (writer == Writer::exchange)
            plant(folder + QStringLiteral("/.") + newUUID().toLower() + QStringLiteral(".part"));

        // A crash long ago, so that every temporary counts as stale; then one young temporary of
        // a writer that may still be at work.
        qsizetype leftovers = 0;
        for (const QString &path : filesBelow(folder)) {
            // Targets and foreign files are aged by the same two hours, so their survival shows
            // that age alone is no reason for removal. This has to come before the young file is
            // planted.
            ageBy(path, 2 * 3600);
            leftovers += !targets.contains(path) && !foreign.contains(path);
        }
        qInfo("%lld temporaries left by %d killed writers", qlonglong(leftovers), rounds);
        // Named in the pattern of the writer under test, including the letter case of its UUID, so
        // that its recent time is what keeps it.
        const QString young =
            writer == Writer::privateFiles
                ? folder + QStringLiteral("/.media-bookmarks-") + newUUID() + QStringLiteral(".tmp")
            : writer == Writer::timelineExport
                ? folder + QStringLiteral("/.tavlin-export-") + newUUID().toUpper() + QStringLiteral(".tmp")
                : jobFolder + QStringLiteral("/.") + newUUID().toLower() + QStringLiteral(".tmp");
        plant(young);

        // The next open.
        if (writer == Writer::privateFiles) {
            // Reading a private file is enough to trigger the cleanup in its folder; for an export
            // it is the next replacement, and the exchange has a sweep of its own, which is handed
            // the current time.
            QVERIFY(readPrivateFile(targets[0], std::nullopt).has_value());
        } else if (writer == Writer::timelineExport) {
            QVERIFY(replaceFileDurably(version(next), targets[0], folder, {}));
        } else {
            const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            sweepExchangeTemporaries(fd, std::int64_t(std::time(nullptr)));
            ::close(fd);
        }

        // An exact list: a leftover that stayed, a foreign file that was removed or a target that
        // does not exist all fail it. It is sorted because filesBelow() returns sorted paths.
        QStringList expected = foreign + targets;
        expected.append(young);
        expected.sort();
        QCOMPARE(filesBelow(folder), expected);
    }
};

TAVLIN_TEST(AtomicWriteKillTest)

} // namespace atomic_write_kill_test

#include "AtomicWriteKillTest.moc"
