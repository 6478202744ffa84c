/*
 * Checks which leftover temporary files are cleared away, and when. The pattern rows try names
 * alone; the sweep rows make one real entry in a fresh folder, set its time back and look at the
 * returned count and at what is left. The last test goes through the private-file functions, which
 * sweep a folder by themselves the first time it is used. A file goes only if its name fits, it is
 * a regular file and it is old enough; one of these failing is enough to keep it.
 */
#include "media/StaleTemporaries.h"
#include "media/PrivateFiles.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stale_temporaries_test {

using namespace tavlin;

namespace {

enum class Entry { file, link, folder };

// It has an f in it, which the row "not hex" relies on to spoil a digit.
const QString lowerUUID = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
const QString upperUUID = lowerUUID.toUpper();

bool makeEntry(const QString &path, Entry kind)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case Entry::file: {
        QFile file(path);
        // write returns the number of bytes taken; the text is 10 bytes long.
        return file.open(QIODevice::WriteOnly) && file.write("half a wri") == 10;
    }
    case Entry::link:
        // symlink does not look at its target, so the target need not exist.
        return ::symlink("/etc/hostname", native.constData()) == 0;
    case Entry::folder:
        return ::mkdir(native.constData(), 0700) == 0;
    }
    // Reached only with a value outside the enum, since each case returns.
    return false;
}

// Sets the entry's modification time back, without following a link.
bool age(const QString &path, std::int64_t seconds)
{
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    const struct timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

class StaleTemporariesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patterns_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("variableMiddle");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");

        const QString tmp = QStringLiteral(".tmp");
        const QString bookmarks = QStringLiteral(".media-bookmarks-");
        QTest::newRow("lower-case UUID") << bookmarks << tmp << false << bookmarks + lowerUUID + tmp << true;
        QTest::newRow("upper-case UUID") << bookmarks << tmp << false << bookmarks + upperUUID + tmp << true;
        QTest::newRow("other prefix")
            << bookmarks << tmp << false << QStringLiteral(".media-identities-") + lowerUUID + tmp << false;
        QTest::newRow("no UUID") << bookmarks << tmp << false << bookmarks + QStringLiteral("draft") + tmp
                                 << false;
        // Dropping the four hyphens leaves 32 digits, and 0000 brings the text back to 36
        // characters, so the right length alone is not enough.
        QTest::newRow("UUID without hyphens")
            << bookmarks << tmp << false
            << bookmarks + QString(lowerUUID).remove(u'-') + QStringLiteral("0000") + tmp << false;
        QTest::newRow("not hex") << bookmarks << tmp << false
                                 << bookmarks + QString(lowerUUID).replace(u'f', u'g') + tmp << false;
        QTest::newRow("other suffix")
            << bookmarks << tmp << false << bookmarks + lowerUUID + QStringLiteral(".part") << false;
        QTest::newRow("text after the suffix")
            << bookmarks << tmp << false << bookmarks + lowerUUID + tmp + QStringLiteral(".bak") << false;
        QTest::newRow("middle where none is allowed")
            << bookmarks << tmp << false << bookmarks + QStringLiteral("x.") + lowerUUID + tmp << false;
        // The middle is the first UUID with .json. after it; the UUID that counts is the last one,
        // right before the suffix.
        QTest::newRow("variable middle")
            << QStringLiteral(".portable-xml-") << tmp << true
            << QStringLiteral(".portable-xml-") + lowerUUID + QStringLiteral(".json.") + upperUUID + tmp
            << true;
        // With no suffix the name has to end in the UUID itself.
        QTest::newRow("empty suffix") << QStringLiteral(".portable-xml-") << QString() << true
                                      << QStringLiteral(".portable-xml-a.xml.partial.") + upperUUID << true;
        // Even a variable middle does not make the UUID optional.
        QTest::newRow("the bare prefix") << bookmarks << tmp << true << bookmarks + tmp << false;
    }

    void patterns()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(bool, variableMiddle);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE((TemporaryNamePattern{prefix, suffix, variableMiddle}.matches(name)), matches);
    }

    // Only old regular files of the writer's own pattern go; a link, a folder, a young
    // temporary of a writer still at work and every other name stay.
    void sweepRemovesOnlyOldTemporariesOfItsPattern_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Entry>("kind");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");

        const QString own = QStringLiteral(".media-bookmarks-") + lowerUUID + QStringLiteral(".tmp");
        QTest::newRow("old temporary") << own << Entry::file << 2 * 3600 << true;
        // Aged against the clock just before the sweep, the file is at least 3600 seconds old by
        // then, and that is enough; the 600 seconds of the next row are not.
        QTest::newRow("an hour old") << own << Entry::file << 3600 << true;
        QTest::newRow("young temporary") << own << Entry::file << 600 << false;
        QTest::newRow("link named like one") << own << Entry::link << 2 * 3600 << false;
        QTest::newRow("folder named like one") << own << Entry::folder << 2 * 3600 << false;
        QTest::newRow("another store's")
            << QStringLiteral(".media-identities-") + lowerUUID + QStringLiteral(".tmp") << Entry::file
            << 2 * 3600 << false;
        QTest::newRow("another program's") << QStringLiteral("notes.tmp") << Entry::file << 2 * 3600 << false;
        QTest::newRow("the store file")
            << QStringLiteral("media-bookmarks.plist") << Entry::file << 2 * 3600 << false;
    }

    void sweepRemovesOnlyOldTemporariesOfItsPattern()
    {
        QFETCH(QString, name);
        QFETCH(Entry, kind);
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString path = root.filePath(name);
        QVERIFY(makeEntry(path, kind));
        // This has to come after the writing, which sets the modification time to now.
        QVERIFY(age(path, ageSeconds));
        QCOMPARE(sweepStaleTemporaries(root.path(), {QStringLiteral(".media-bookmarks-")}), removed ? 1 : 0);
        // exists follows links and is false for one whose target is missing, so the link itself is
        // asked about too.
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
    }

    // A store sweeps its folder the first time the process reads or writes there, not on every
    // call: a temporary that turns stale later is left for the next start.
    void storesSweepWhenTheyFirstOpenTheirFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(QStringLiteral("Tavlin/Projects/p"));
        const QString file = folder + QStringLiteral("/media-bookmarks.plist");
        QVERIFY(ensurePrivateDirectory(folder, std::nullopt).has_value());
        // Gives the path, or an empty string on failure; a new UUID each time keeps the names
        // apart.
        const auto plant = [&](int ageSeconds) {
            const QString path = folder + QStringLiteral("/.media-bookmarks-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
            return makeEntry(path, Entry::file) && age(path, ageSeconds) ? path : QString();
        };
        const QString stale = plant(2 * 3600);
        const QString young = plant(60);
        QVERIFY(!stale.isEmpty() && !young.isEmpty());

        // The store file does not exist yet: reading it is still no error, and as the first use of
        // the folder it sets off the sweep.
        QVERIFY(readPrivateFile(file, std::nullopt).has_value());
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(young));

        // Old enough and rightly named, but planted after the sweep, so the write that follows
        // must leave it alone.
        const QString later = plant(2 * 3600);
        QVERIFY(writePrivateFileAtomically("whole", file, folder).has_value());
        QVERIFY(QFileInfo::exists(later));
        const auto read = readPrivateFile(file, std::nullopt);
        QVERIFY(read && *read);
        QCOMPARE(**read, QByteArray("whole"));
    }
};

TAVLIN_TEST(StaleTemporariesTest)

} // namespace stale_temporaries_test

#include "StaleTemporariesTest.moc"
