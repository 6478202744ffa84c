/*
 * Exercises the private file functions on a real directory tree that init() creates anew for each
 * test. Just the anchor folder exists at first; the two private folders below it and the file are
 * made by the code under test or planted by a helper. Most cases set up a wrong mode, owner, link
 * or path and expect every operation to fail with the same error while the disk stays as it was.
 * The last test kills writing processes at random moments and looks at what remains.
 */
#include "media/PrivateFiles.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace private_files_test {

using namespace tavlin;

namespace {

// All refusals compare against this one value, so these tests do not tell which rule caused a
// refusal.
constexpr auto failed = LocalMediaResolutionError::persistenceFailed;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes without the functions under test, which is how a test plants a file they would not make.
// The mode is set afterwards because the permissions given at creation depend on the process
// umask.
void writeRaw(const QString &path, const QByteArray &bytes, int mode = 0600)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(native(path).constData(), mode), 0);
}

// Uses lstat, so a symbolic link is reported itself and not its target. The mask keeps the set-id
// and sticky bits too, so a stray one makes the comparison with 0700 fail; -1 means there is
// nothing to examine.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(native(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

using Read = PrivateFileResult<std::optional<QByteArray>>;

// A read has two layers, success or error and then present or absent. This is the present case.
Read contents(const QByteArray &bytes)
{
    return std::optional<QByteArray>(bytes);
}

// A successful read that found no file, which is a different outcome from a refusal.
const Read nothing = std::optional<QByteArray>();

// The names begin with a dot, so without QDir::Hidden they would not be listed.
QStringList temporaries(const QString &directory)
{
    return QDir(directory).entryList({QStringLiteral(".media-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class PrivateFilesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    QString anchor_; // owned by the user, mode not examined
    QString folder_; // private, two levels below the anchor
    QString file_;

    void makePrivateFolder() { QVERIFY(ensurePrivateDirectory(folder_, anchor_).has_value()); }

private Q_SLOTS:
    // Assigning a new temporary directory deletes the previous test's tree. The anchor gets 0755
    // on purpose: others may read it and it is still accepted, whereas the folders below it have
    // to be 0700.
    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        anchor_ = root_->filePath(QStringLiteral("Support"));
        QVERIFY(QDir().mkpath(anchor_));
        QCOMPARE(::chmod(native(anchor_).constData(), 0755), 0);
        folder_ = anchor_ + QStringLiteral("/Tavlin/Projects");
        file_ = folder_ + QStringLiteral("/store.plist");
    }

    void missingFoldersAndFilesReadAsNothing()
    {
        QCOMPARE(readPrivateFile(file_, anchor_), nothing);
        QCOMPARE(readPrivateFile(file_, std::nullopt), nothing);
        // The result is a plain false, not an error, when the chain does not exist. The next line
        // shows that looking it up did not create the first folder.
        QCOMPARE(verifyPrivateDirectoryChain(folder_, anchor_, false), false);
        QVERIFY(!QFileInfo::exists(anchor_ + QStringLiteral("/Tavlin")));
        makePrivateFolder();
        QCOMPARE(readPrivateFile(file_, anchor_), nothing);
        QCOMPARE(readPrivateFile(file_, std::nullopt), nothing);
    }

    void writesCreatePrivateFilesAndReplaceWhole()
    {
        makePrivateFolder();
        QCOMPARE(modeOf(anchor_ + QStringLiteral("/Tavlin")), 0700);
        QCOMPARE(modeOf(folder_), 0700);
        QVERIFY(writePrivateFileAtomically("first version", file_, folder_).has_value());
        QCOMPARE(modeOf(file_), 0600);
        // A trailing slash on the directory makes no difference; it still counts as the file's
        // own.
        QVERIFY(writePrivateFileAtomically("second", file_, folder_ + QStringLiteral("/")).has_value());
        QCOMPARE(readPrivateFile(file_, anchor_), contents("second"));
        QCOMPARE(readPrivateFile(file_, std::nullopt), contents("second"));
        QVERIFY(temporaries(folder_).isEmpty());

        // The directory must be the file's own.
        QCOMPARE(writePrivateFileAtomically("x", file_, anchor_), std::unexpected(failed));
        // Relative paths are refused even though file and directory fit together.
        QCOMPARE(writePrivateFileAtomically("x", QStringLiteral("relative/store.plist"),
                                            QStringLiteral("relative")),
                 std::unexpected(failed));

        // An empty write succeeds, but an empty file is never read.
        QVERIFY(writePrivateFileAtomically({}, file_, folder_).has_value());
        QCOMPARE(QFileInfo(file_).size(), 0);
        QCOMPARE(readPrivateFile(file_, anchor_), std::unexpected(failed));
    }

    // The limits are 16 MiB, or 16,777,216 bytes, for the general rules and 2 MiB, or 2,097,152
    // bytes, for media identities. Both are inclusive, as the rows one byte above them show.
    void sizeLimits_data()
    {
        QTest::addColumn<bool>("identities");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("readable");
        QTest::newRow("general at limit") << false << qsizetype(16777216) << true;
        QTest::newRow("general over limit") << false << qsizetype(16777217) << false;
        QTest::newRow("identities at limit") << true << qsizetype(2097152) << true;
        QTest::newRow("identities over limit") << true << qsizetype(2097153) << false;
        QTest::newRow("one byte") << false << qsizetype(1) << true;
    }
    void sizeLimits()
    {
        QFETCH(bool, identities);
        QFETCH(qsizetype, size);
        QFETCH(bool, readable);
        const auto rules = identities ? PrivateFileRules::mediaIdentities() : PrivateFileRules::general();
        makePrivateFolder();
        const QByteArray bytes(size, 'k');
        // The write succeeds even in the rows over the limit. Size is enforced on reading, so a
        // caller can store a file that it will not get back.
        QVERIFY(writePrivateFileAtomically(bytes, file_, folder_, rules).has_value());
        const auto read = readPrivateFile(file_, anchor_, rules);
        if (readable)
            QCOMPARE(read, contents(bytes));
        else
            QCOMPARE(read, std::unexpected(failed));
    }

    void unsafeFilesAreNeitherReadNorReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("group readable") << QStringLiteral("mode");
        QTest::newRow("other owner") << QStringLiteral("owner");
        QTest::newRow("second hard link") << QStringLiteral("link");
        QTest::newRow("symbolic link") << QStringLiteral("symlink");
        QTest::newRow("directory") << QStringLiteral("directory");
    }
    // Each kind puts one unacceptable object in the file's place; then both forms of reading,
    // replacing and removing have to fail. The rest of the test verifies that the object, the
    // content behind it and the folder are unchanged.
    void unsafeFilesAreNeitherReadNorReplaced()
    {
        QFETCH(QString, kind);
        makePrivateFolder();
        const QString elsewhere = root_->filePath(QStringLiteral("elsewhere"));
        writeRaw(elsewhere, "outside");
        if (kind == QStringLiteral("mode")) {
            writeRaw(file_, "stored", 0640);
        } else if (kind == QStringLiteral("owner")) {
            // Giving a file to another user needs root, so this row is skipped for everyone else.
            if (::geteuid() != 0)
                QSKIP("needs to hand a file to another user");
            writeRaw(file_, "stored");
            QCOMPARE(::chown(native(file_).constData(), 54321, 54321), 0);
        } else if (kind == QStringLiteral("link")) {
            writeRaw(file_, "stored");
            QCOMPARE(::link(native(file_).constData(),
                            native(root_->filePath(QStringLiteral("second"))).constData()),
                     0);
        } else if (kind == QStringLiteral("symlink")) {
            // The target is an ordinary file with mode 0600, so being a link is the reason for the
            // refusal. Its content is read again below to show that nothing was written through
            // the link.
            QVERIFY(QFile::link(elsewhere, file_));
        } else {
            QVERIFY(QDir().mkdir(file_));
            // Mode 0700 is what a private folder should have, so it is the type that is refused
            // here and not the permissions.
            QCOMPARE(::chmod(native(file_).constData(), 0700), 0);
        }
        const QFileInfo before(file_);

        QCOMPARE(readPrivateFile(file_, anchor_), std::unexpected(failed));
        QCOMPARE(readPrivateFile(file_, std::nullopt), std::unexpected(failed));
        QCOMPARE(writePrivateFileAtomically("replacement", file_, folder_), std::unexpected(failed));
        QCOMPARE(removePrivateFile(file_), std::unexpected(failed));

        // exists() follows a link to its target, hence the second condition, which recognises the
        // link itself.
        QVERIFY(QFileInfo(file_).exists() || QFileInfo(file_).isSymLink());
        QCOMPARE(QFileInfo(file_).isSymLink(), before.isSymLink());
        QFile outside(elsewhere);
        QVERIFY(outside.open(QIODevice::ReadOnly));
        QCOMPARE(outside.readAll(), QByteArray("outside"));
        // Just the mode, owner and hard link rows stored bytes at this path; there they must have
        // survived the refused replacement.
        if (kind != QStringLiteral("symlink") && kind != QStringLiteral("directory")) {
            QFile stored(file_);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), QByteArray("stored"));
        }
        QVERIFY(temporaries(folder_).isEmpty());
    }

    void unsafeDirectoriesStopReadsAndWrites()
    {
        makePrivateFolder();
        QVERIFY(writePrivateFileAtomically("stored", file_, folder_).has_value());
        const QString middle = anchor_ + QStringLiteral("/Tavlin");
        // Loosens the folder between the anchor and the file's own, so a check of the last folder
        // alone would miss it.
        QCOMPARE(::chmod(native(middle).constData(), 0755), 0);
        QCOMPARE(readPrivateFile(file_, anchor_), std::unexpected(failed));
        QCOMPARE(ensurePrivateDirectory(folder_, anchor_), std::unexpected(failed));
        QCOMPARE(modeOf(middle), 0755); // never repaired
        // Puts the middle folder right before loosening the innermost one, so that each refusal
        // has a single cause.
        QCOMPARE(::chmod(native(middle).constData(), 0700), 0);
        QCOMPARE(::chmod(native(folder_).constData(), 0750), 0);
        QCOMPARE(readPrivateFile(file_, std::nullopt), std::unexpected(failed));
        QCOMPARE(ensurePrivateDirectory(folder_, std::nullopt), std::unexpected(failed));
        QCOMPARE(::chmod(native(folder_).constData(), 0700), 0);
        // With the modes restored the old content is readable again: the refused calls did not
        // touch it.
        QCOMPARE(readPrivateFile(file_, anchor_), contents("stored"));

        // A symbolic link anywhere from the anchor down is refused, the anchor included.
        const QString linkedAnchor = root_->filePath(QStringLiteral("LinkedSupport"));
        QVERIFY(QFile::link(anchor_, linkedAnchor));
        // The linked path leads to the same folders and the same file that were just read, so the
        // link is the one thing that differs.
        QCOMPARE(readPrivateFile(linkedAnchor + QStringLiteral("/Tavlin/Projects/store.plist"), linkedAnchor),
                 std::unexpected(failed));
        const QString linkedFolder = middle + QStringLiteral("/Linked");
        QVERIFY(QFile::link(folder_, linkedFolder));
        QCOMPARE(readPrivateFile(linkedFolder + QStringLiteral("/store.plist"), anchor_),
                 std::unexpected(failed));
        QCOMPARE(readPrivateFile(linkedFolder + QStringLiteral("/store.plist"), std::nullopt),
                 std::unexpected(failed));
        QCOMPARE(ensurePrivateDirectory(linkedFolder + QStringLiteral("/Inner"), anchor_),
                 std::unexpected(failed));

        // The file must lie below the anchor.
        QCOMPARE(readPrivateFile(root_->filePath(QStringLiteral("store.plist")), anchor_),
                 std::unexpected(failed));
    }

    // Without an anchor the rules decide how much may be created. The general rules make all
    // missing levels, while those for media identities refuse three missing levels and later
    // accept a single one.
    void directoriesWithoutAnchor()
    {
        const QString deep = root_->filePath(QStringLiteral("a/b/c"));
        QCOMPARE(ensurePrivateDirectory(deep, std::nullopt, PrivateFileRules::mediaIdentities()),
                 std::unexpected(failed));
        // The refused call did not leave the first level behind either.
        QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("a"))));
        QVERIFY(ensurePrivateDirectory(deep, std::nullopt).has_value());
        // Every level that was created gets the private mode, not just the last.
        for (const auto *name : {"a", "a/b", "a/b/c"})
            QCOMPARE(modeOf(root_->filePath(QString::fromLatin1(name))), 0700);
        QVERIFY(ensurePrivateDirectory(deep + QStringLiteral("/d"), std::nullopt,
                                       PrivateFileRules::mediaIdentities())
                    .has_value());
        QVERIFY(ensurePrivateDirectory(deep, std::nullopt).has_value()); // already there
        // An ancestor that is a symbolic link is not walked through.
        QVERIFY(QFile::link(deep, root_->filePath(QStringLiteral("link"))));
        QCOMPARE(ensurePrivateDirectory(root_->filePath(QStringLiteral("link/e")), std::nullopt),
                 std::unexpected(failed));
        QCOMPARE(ensurePrivateDirectory(QStringLiteral("relative/folder"), std::nullopt),
                 std::unexpected(failed));
    }

    // Removing a file that does not exist is a success, so callers need not look first.
    void removal()
    {
        makePrivateFolder();
        QVERIFY(removePrivateFile(file_).has_value()); // nothing there
        QVERIFY(writePrivateFileAtomically("stored", file_, folder_).has_value());
        QVERIFY(removePrivateFile(file_).has_value());
        QVERIFY(!QFileInfo::exists(file_));
    }

    // True means that this call created the file; false means that a name was already taken, which
    // is not treated as an error. The second call changes nothing and the first content stays.
    void exclusiveCreationKeepsTheFirstFile()
    {
        makePrivateFolder();
        QCOMPARE(createPrivateFileExclusively("first", file_, folder_, QStringLiteral(".tmp-1")), true);
        QCOMPARE(createPrivateFileExclusively("second", file_, folder_, QStringLiteral(".tmp-2")), false);
        QCOMPARE(readPrivateFile(file_, anchor_), contents("first"));
        QCOMPARE(modeOf(file_), 0600);
        writeRaw(folder_ + QStringLiteral("/.tmp-3"), "planted");
        // Here the target name is free but the temporary name is occupied, and that too gives
        // false.
        QCOMPARE(createPrivateFileExclusively("third", folder_ + QStringLiteral("/other"), folder_,
                                              QStringLiteral(".tmp-3")),
                 false);
        // The planted file is left alone, the file "other" was not created, and the temporary
        // names of the first two calls are gone.
        QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".tmp-3"), QStringLiteral("store.plist")}));
    }

    // A writer killed at any moment leaves the old or the new content, never a mixture; what a
    // crash leaves behind is ignored and does not block the next write.
    void aKilledWriterNeverTearsTheFile()
    {
        makePrivateFolder();
        // The two contents differ in both length and letter, so a mixture or a shortened file
        // equals neither. Both lie below the 16 MiB limit for reading.
        const QByteArray first(2 * 1024 * 1024, 'a');
        const QByteArray second(3 * 1024 * 1024, 'b');
        QVERIFY(writePrivateFileAtomically(first, file_, folder_).has_value());
        for (int round = 0; round < 24; ++round) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The child writes without end and is stopped by the signal, so it does not return
                // into the test framework. It starts with the second content, which makes even its
                // first write a real change.
                for (int i = 0;; ++i)
                    (void)writePrivateFileAtomically(i % 2 ? first : second, file_, folder_);
            }
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(1000, 30000)));
            QCOMPARE(::kill(child, SIGKILL), 0);
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // Confirms that the child died from the signal and had not already ended in some other
            // way.
            QVERIFY(WIFSIGNALED(status));
            const auto read = readPrivateFile(file_, anchor_);
            QVERIFY(read && *read);
            QVERIFY(**read == first || **read == second);
        }

        // Plants a half-written temporary file, so there is at least one leftover to examine even
        // if none of the kills happened to leave one.
        writeRaw(folder_ + QStringLiteral("/.media-bookmarks-") +
                     QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".tmp"),
                 "half a wri");
        const QStringList leftovers = temporaries(folder_);
        // Describes the name of a temporary file: the fixed beginning, a lower-case UUID without
        // braces in groups of 8, 4, 4, 4 and 12 digits, and ".tmp".
        const QRegularExpression temporaryName(
            QStringLiteral("^\\.media-bookmarks-[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.tmp$"));
        for (const QString &name : leftovers)
            QVERIFY2(temporaryName.match(name).hasMatch(), qPrintable(name));
        QVERIFY(writePrivateFileAtomically("after the crash", file_, folder_).has_value());
        QCOMPARE(readPrivateFile(file_, anchor_), contents("after the crash"));
        // The later write neither reuses nor removes the leftovers: the list is the same as before
        // it.
        QCOMPARE(temporaries(folder_), leftovers);
        // Without the hidden flag the leftovers do not appear, so an ordinary listing shows just
        // the stored file.
        QCOMPARE(QDir(folder_).entryList(QDir::Files), QStringList{QStringLiteral("store.plist")});
    }
};

TAVLIN_TEST(PrivateFilesTest)

} // namespace private_files_test

#include "PrivateFilesTest.moc"
