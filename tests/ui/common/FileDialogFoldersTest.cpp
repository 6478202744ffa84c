#include "ui/common/FileDialogFolders.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace file_dialog_folders_test {

using namespace tavlin;

class FileDialogFoldersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A delivery is saved beside its timeline; a file to read is looked for where the user last looked.
    // A folder that is gone, or a relative one, is passed over; the home folder is the last resort, never
    // the process's working folder.
    void theFolderADialogOpensIn_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("timeline");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        const int saving = int(FileDialogPurpose::saving);
        const int opening = int(FileDialogPurpose::opening);
        QTest::newRow("save beside the timeline") << saving << "/cuts/day1"
                                                  << "/exports"
                                                  << "/cuts/day1";
        QTest::newRow("open where last used") << opening << "/cuts/day1"
                                              << "/exports"
                                              << "/exports";
        QTest::newRow("save, timeline folder gone") << saving << "/gone"
                                                    << "/exports"
                                                    << "/exports";
        QTest::newRow("open, last folder gone") << opening << "/cuts/day1"
                                                << "/gone"
                                                << "/cuts/day1";
        QTest::newRow("nothing known") << saving << ""
                                       << ""
                                       << "/home/editor";
        QTest::newRow("relative folders") << opening << "cuts"
                                          << "."
                                          << "/home/editor";
        QTest::newRow("both gone") << opening << "/gone"
                                   << "/gone"
                                   << "/home/editor";
    }

    void theFolderADialogOpensIn()
    {
        QFETCH(int, purpose);
        QFETCH(QString, timeline);
        QFETCH(QString, last);
        QFETCH(QString, expected);
        const auto exists = [](const QString &folder) { return folder != u"/gone"; };
        QCOMPARE(fileDialogStartFolder(FileDialogPurpose(purpose), timeline, last,
                                       QStringLiteral("/home/editor"), exists),
                 expected);
    }

    // A chosen timeline (a file or a bundle folder) is remembered by the folder that holds it, and a folder
    // chosen for media by itself.
    void choicesAreRememberedByTheirFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("Cuts/Day 1.fcpxmld")));
        QVERIFY(dir.mkpath(QStringLiteral("Media")));
        QVERIFY(dir.mkpath(QStringLiteral("Exports")));
        FileDialogFolders::rememberTimeline(dir.filePath(QStringLiteral("Cuts/Day 1.fcpxmld")));
        QCOMPARE(FileDialogFolders::startFolder(FileDialogPurpose::saving),
                 dir.filePath(QStringLiteral("Cuts")));
        QCOMPARE(FileDialogFolders::startFolder(FileDialogPurpose::opening),
                 dir.filePath(QStringLiteral("Cuts")));
        FileDialogFolders::rememberChoice(dir.filePath(QStringLiteral("Media")));
        QCOMPARE(FileDialogFolders::startFolder(FileDialogPurpose::opening),
                 dir.filePath(QStringLiteral("Media")));
        FileDialogFolders::rememberChoice(dir.filePath(QStringLiteral("Exports/Story.fcpxml")));
        QCOMPARE(FileDialogFolders::startFolder(FileDialogPurpose::opening),
                 dir.filePath(QStringLiteral("Exports")));
        QCOMPARE(FileDialogFolders::startFolder(FileDialogPurpose::saving),
                 dir.filePath(QStringLiteral("Cuts")));
        QSettings().clear();
    }

    // Each project's saves start in its own folders: beside the timeline chosen for it, else where it
    // last saved; a timeline chosen in another project since changes neither. A file to read is still
    // looked for where the user last looked, whatever the project.
    void eachProjectSavesInItsOwnFolders()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir dir(root.path());
        for (const QString &folder :
             {QStringLiteral("First"), QStringLiteral("Third"), QStringLiteral("Exports")})
            QVERIFY(dir.mkpath(folder));
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        const QUuid third = QUuid::createUuid();
        const auto savesIn = [](const QUuid &project) {
            return FileDialogFolders::startFolder(FileDialogPurpose::saving, project);
        };
        FileDialogFolders::rememberTimeline(dir.filePath(QStringLiteral("First/Day 1.fcpxml")), first);
        FileDialogFolders::rememberTimeline(dir.filePath(QStringLiteral("Third/Day 3.fcpxml")), third);
        QCOMPARE(savesIn(first), dir.filePath(QStringLiteral("First")));
        QCOMPARE(savesIn(third), dir.filePath(QStringLiteral("Third")));
        QCOMPARE(savesIn(second), QDir::homePath());

        FileDialogFolders::rememberChoice(dir.filePath(QStringLiteral("Exports/Story.srt")), second);
        QCOMPARE(savesIn(second), dir.filePath(QStringLiteral("Exports")));
        QCOMPARE(savesIn(first), dir.filePath(QStringLiteral("First")));
        QCOMPARE(FileDialogFolders::startFolder(FileDialogPurpose::opening, first),
                 dir.filePath(QStringLiteral("Exports")));

        // The first project's timeline folder gone: where it last saved.
        FileDialogFolders::rememberChoice(dir.filePath(QStringLiteral("Third/Story.srt")), first);
        QCOMPARE(savesIn(first), dir.filePath(QStringLiteral("First")));
        QVERIFY(QDir(dir.filePath(QStringLiteral("First"))).removeRecursively());
        QCOMPARE(savesIn(first), dir.filePath(QStringLiteral("Third")));
        QSettings().clear();
    }
};

TAVLIN_TEST(FileDialogFoldersTest)

} // namespace file_dialog_folders_test

#include "FileDialogFoldersTest.moc"
