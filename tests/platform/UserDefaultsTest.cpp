/*
 * Checks that SettingsUserDefaults keeps preferences in an INI file that QSettings understands,
 * that a failed save leaves the old file and values in place, and that the error names the cause.
 * The tests write through a store in a temporary folder and then compare up to three views: the
 * live store, a store reopened on the same path, and the file itself. For the file, fileBytes()
 * gives the exact content and readBack() the keys and values a new QSettings finds. Two short
 * tests at the end cover the store without a file and the default storage folder.
 */
#include "platform/UserDefaults.h"
#include "media/SettingsUserDefaults.h"
#include "platform/StorageRoot.h"
#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

namespace user_defaults_test {

using namespace tavlin;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The preferences a later start reads, as QSettings reads the file. QSettings keeps the files a
// process has used, so it reads a copy of its own under a name it has never seen.
QVariantMap readBack(const QString &path)
{
    // Must outlive the reader below. Locals are destroyed in reverse order, so the reader is
    // closed before the folder is deleted.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.ini"));
    QVariantMap values;
    // With nothing to copy, such as a missing file, the result is an empty map.
    if (!QFile::copy(path, copy))
        return values;
    const QSettings reader(copy, QSettings::IniFormat);
    for (const QString &key : reader.allKeys())
        values.insert(key, reader.value(key));
    return values;
}

// Twenty-six keys, a to z, with a value each: the keys after a cut are the ones a torn file loses.
void seed(UserDefaults &defaults)
{
    // A failed QVERIFY leaves only this function and not the test that called it, so the caller
    // counts the stored keys afterwards.
    for (char c = 'a'; c <= 'z'; ++c)
        QVERIFY(defaults.setValue(QString(QChar(c)), QStringLiteral("value %1").arg(c)));
}

} // namespace

class UserDefaultsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsSurviveReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.ini"));
        const QString locale = QStringLiteral("pro.tavlin.presentation.locale");
        {
            // The block ends this store before the next one opens the same path, so what the
            // second one returns has to come from the file.
            SettingsUserDefaults defaults(path);
            QVERIFY(!defaults.value(locale).isValid());
            defaults.setValue(locale, QStringLiteral("ru"));
            defaults.setValue(QStringLiteral("pro.tavlin.presentation.theme"), QStringLiteral("dark"));
            // Set and removed within one session: the key must not reappear after reopening.
            defaults.remove(QStringLiteral("pro.tavlin.presentation.theme"));
        }
        SettingsUserDefaults reopened(path);
        QCOMPARE(reopened.string(locale), QStringLiteral("ru"));
        QVERIFY(!reopened.value(QStringLiteral("pro.tavlin.presentation.theme")).isValid());
    }

    // What the store writes reads back through QSettings as what QSettings itself would have
    // written reads back: the file keeps the form earlier versions wrote and read.
    void theFileReadsBackAsQSettingsWritesIt()
    {
        // Most entries strain the INI syntax: separators, quotes, outer spaces, the leading @ that
        // QSettings uses for typed values, and keys with slashes or Cyrillic letters. In
        // "controls" a control character is followed by the hex digits 0f, so an escape written as
        // \x1 directly before them would be read as \x10f. "bytes" passes its length of 10,
        // because it starts with a zero byte that would otherwise end the text.
        const QVariantMap values{
            {QStringLiteral("pro.tavlin.presentation.locale"), QStringLiteral("ru")},
            {QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("ru")}},
            {QStringLiteral("languages"), QStringList{QStringLiteral("en"), QStringLiteral("ru, or not")}},
            {QStringLiteral("no languages"), QStringList{}},
            {QStringLiteral("Cyrillic"), QStringLiteral("Тема: тёмная; «ночь»")},
            {QStringLiteral("outside the plane"), QStringLiteral("\U0001F3AC clap")},
            {QStringLiteral("spaces"), QStringLiteral("  padded  ")},
            {QStringLiteral("marks"), QStringLiteral("a=b;c,d \"q\" back\\slash @at")},
            {QStringLiteral("at sign"), QStringLiteral("@Variant(not one)")},
            {QStringLiteral("controls"), QStringLiteral("line\nnext\ttab\x01"
                                                        "0f")},
            {QStringLiteral("null"), QString(QChar(u'\0')) + QStringLiteral("1a")},
            {QStringLiteral("number"), 42},
            {QStringLiteral("large"), qint64(1) << 40},
            {QStringLiteral("flag"), true},
            {QStringLiteral("fraction"), 0.25},
            {QStringLiteral("bytes"), QByteArray("\x00\x01\xff binary", 10)},
            {QStringLiteral("size"), QSize(1920, 1200)},
            {QStringLiteral("when"), QDateTime(QDate(2027, 1, 4), QTime(6, 30), Qt::UTC)},
            {QStringLiteral("group/inner/key"), QStringLiteral("nested")},
            {QStringLiteral("General/key"), QStringLiteral("a group named General")},
            {QStringLiteral("key with spaces/и кириллица%"), QStringLiteral("escaped key")},
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ours = dir.filePath(QStringLiteral("ours.ini"));
        const QString theirs = dir.filePath(QStringLiteral("theirs.ini"));
        {
            // Both writers live only in this block, so both are finished before their files are
            // read.
            SettingsUserDefaults defaults(ours);
            QSettings settings(theirs, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                QVERIFY(defaults.setValue(it.key(), it.value()));
                settings.setValue(it.key(), it.value());
            }
            // Makes QSettings write now, so that status() tells about this write.
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        // The expected values come from QSettings' own file and not from the map above, because
        // the INI form does not keep every type: the number 42 comes back as the text "42".
        const QVariantMap expected = readBack(theirs);
        // Makes sure that QSettings itself kept every key, or the comparison below would cover
        // less than the list.
        QCOMPARE(expected.size(), values.size());
        const QVariantMap found = readBack(ours);
        // Goes key by key first, so a failure names the key and prints the file. Comparing the key
        // lists afterwards catches extra keys, which this loop would not notice.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(found.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: %2").arg(it.key(), QString::fromUtf8(fileBytes(ours)))));
        QCOMPARE(found.keys(), expected.keys());
        // And the store reads its own file back as QSettings does.
        SettingsUserDefaults reopened(ours);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(reopened.value(it.key()), it.value());
        // Neither the group nor others may read the file.
        QCOMPARE(QFileInfo(ours).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // A preferences file an earlier version wrote through QSettings, with the umask's mode, is read
    // and replaced as the user's own private file, every key kept.
    void anEarlierFileIsKeptAndMadePrivate()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Tavlin.ini"));
        {
            // The QSettings destructor writes the file at the end of the block, so it exists when
            // its mode is changed below.
            QSettings earlier(path, QSettings::IniFormat);
            earlier.setValue(QStringLiteral("pro.tavlin.presentation.theme"), QStringLiteral("dark"));
            earlier.setValue(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("ru")});
        }
        // Sets the mode outright, so the test does not depend on the umask it runs under.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        SettingsUserDefaults defaults(path);
        QCOMPARE(defaults.string(QStringLiteral("pro.tavlin.presentation.theme")), QStringLiteral("dark"));
        // This save is what replaces the file. The mode and the two older keys are checked after
        // it.
        QVERIFY(defaults.setValue(QStringLiteral("pro.tavlin.presentation.locale"), QStringLiteral("ru")));
        // The keyword struct is needed because stat is also the name of the function called below.
        struct stat info
        {
        };
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for anyone else.
        QCOMPARE(info.st_mode & 0777, 0600u);
        const QVariantMap stored = readBack(path);
        QCOMPARE(stored.value(QStringLiteral("pro.tavlin.presentation.theme")),
                 QVariant(QStringLiteral("dark")));
        QCOMPARE(stored.value(QStringLiteral("pro.tavlin.presentation.locale")),
                 QVariant(QStringLiteral("ru")));
        // QSettings reads a list of one entry back as plain text, and toStringList() turns that
        // into a list of one again.
        QCOMPARE(stored.value(QStringLiteral("AppleLanguages")).toStringList(),
                 QStringList{QStringLiteral("ru")});
    }

    // A save that would pass the file-size limit, or that the disk has no room for, names the
    // cause, leaves the file whole as it was and the store with the values it held; the next save
    // that fits stores them all.
    void aSaveCutShortIsNamedAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("file-size limit") << false;
        QTest::newRow("full disk") << true;
    }

    void aSaveCutShortIsNamedAndKeepsTheOldFile()
    {
        QFETCH(bool, fullDisk);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Stays empty in the row for the file-size limit, which works in the temporary folder
        // instead.
        std::optional<test::SmallDisk> disk;
        if (fullDisk) {
            disk.emplace(2 * 1024 * 1024);
            if (!disk->isMounted())
                QSKIP("mounting a small file system needs root");
        }
        const QString folder = disk ? disk->path() : dir.path();
        const QString path = folder + QStringLiteral("/Tavlin.ini");
        SettingsUserDefaults defaults(path);
        seed(defaults);
        // Taken after the seed values were saved. The failed save must leave exactly these bytes.
        const QByteArray before = fileBytes(path);
        const QVariantMap stored = readBack(path);
        QCOMPARE(stored.size(), 26);

        // Three million characters exceed both bounds: the limit of 1024 * 1024 = 1,048,576 bytes
        // and the disk of 2,097,152 bytes. The 26 short values fit well within either.
        const QString big = QString(3 * 1000 * 1000, u'x');
        std::expected<void, UserDefaultsError> saved;
        if (fullDisk) {
            saved = defaults.setValue(QStringLiteral("big"), big);
        } else {
            // The limit object exists only in this block, so it is gone before the later save that
            // has to succeed.
            test::FileSizeLimit limit(1024 * 1024);
            QVERIFY(limit.isSet());
            saved = defaults.setValue(QStringLiteral("big"), big);
        }
        QVERIFY(!saved);
        // Both rows fail on the same value, but the error must tell which bound was hit.
        QCOMPARE(saved.error(), fullDisk ? UserDefaultsError::diskFull : UserDefaultsError::fileSizeLimit);
        QCOMPARE(fileBytes(path), before);
        // No partly written file may stay behind, not even a hidden one. Folders are not listed,
        // so only files count here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Tavlin.ini")});
        // The live store must drop the value as well, or it would hold something the file does
        // not.
        QVERIFY(!defaults.value(QStringLiteral("big")).isValid());
        QCOMPARE(readBack(path), stored);
        QCOMPARE(SettingsUserDefaults(path).string(QStringLiteral("z")), QStringLiteral("value z"));

        QVERIFY(defaults.setValue(QStringLiteral("after"), QStringLiteral("fits")));
        const QVariantMap after = readBack(path);
        // 26 seeded keys and "after" make 27. Had the store kept the rejected value for its next
        // save, there would be 28.
        QCOMPARE(after.size(), 27);
        QCOMPARE(after.value(QStringLiteral("after")), QVariant(QStringLiteral("fits")));
    }

    // Removing a key removes the keys below it, as QSettings does; removing one that is not there
    // writes nothing.
    void removingAKeyRemovesItsGroup()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("defaults.ini"));
        SettingsUserDefaults defaults(path);
        QVERIFY(defaults.setValue(QStringLiteral("group/a"), 1));
        QVERIFY(defaults.setValue(QStringLiteral("group/b/c"), 2));
        QVERIFY(defaults.setValue(QStringLiteral("groupie"), 3));
        // The slashes around the key are ignored, so this removes "group/a" and "group/b/c".
        // "groupie" merely starts with the same letters and stays.
        QVERIFY(defaults.remove(QStringLiteral("/group/")));
        QCOMPARE(readBack(path).keys(), QStringList{QStringLiteral("groupie")});
        // With the file gone, any write by the next removal would create it again, so its absence
        // shows that nothing was written. Removing a missing key still counts as success.
        QVERIFY(QFile::remove(path));
        QVERIFY(defaults.remove(QStringLiteral("missing")));
        QVERIFY(!QFile::exists(path));
    }

    void volatileDefaultsAndTypedReads()
    {
        VolatileUserDefaults defaults;
        defaults.setValue(QStringLiteral("number"), 3);
        defaults.setValue(QStringLiteral("text"), QStringLiteral("light"));
        QCOMPARE(defaults.string(QStringLiteral("text")), QStringLiteral("light"));
        // string() does not convert: the stored number 3 gives an empty string and not "3".
        QCOMPARE(defaults.string(QStringLiteral("number")), QString()); // not a text
        defaults.remove(QStringLiteral("text"));
        QCOMPARE(defaults.string(QStringLiteral("text")), QString());
    }

    void storageRootIsTheApplicationFolder()
    {
        const QString root = defaultStorageRoot();
        QVERIFY(QDir::isAbsolutePath(root));
        // The slash in the suffix makes Tavlin the whole name of the last folder, not just the end
        // of a longer one.
        QVERIFY(root.endsWith(QStringLiteral("/Tavlin")));
    }
};

TAVLIN_TEST(UserDefaultsTest)

} // namespace user_defaults_test

#include "UserDefaultsTest.moc"
