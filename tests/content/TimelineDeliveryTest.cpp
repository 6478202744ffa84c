/*
 * Follows an exported timeline from its bytes to the editor that opens it.
 * FCPXMLDeliveryPayload::make() checks the document and fixes its file name, timelineSaveName()
 * derives the name proposed for saving, writeTimelineFile() puts the file in place and syncs its
 * folder, and deliverTimeline() joins that write with an opener. The write tests use real
 * temporary folders and pass the folder sync in as a function, so they can record it or make it
 * fail. The last slots cover how an editor is found, first through made-up callbacks and then
 * through desktop entries written to disk.
 */
#include "content/TimelineDelivery.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "content/TimelineEditorIdentity.h"
#include "content/TimelineSavePanelConfiguration.h"
#include "content/WorkspaceFCPXMLFileOpener.h"
#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"
#include "support/UnwritableFolder.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

namespace timeline_delivery_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Builds the smallest finalCut document used here. The version decides whether the payload is
// accepted (1.11 is, 1.10 is not), and the comment carries bytes that leave the structure alone:
// invalid UTF-8 in one row, 256 KiB of filler in the tests that need a large file.
QByteArray fcpxml(const QByteArray &version = "1.11", const QByteArray &comment = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"" + version +
           "\">\n<!--" + comment +
           "--><resources/>\n<library><event><project name=\"Cut\"><sequence><spine/>"
           "</sequence></project></event></library>\n</fcpxml>\n";
}

// One sequence with a video and an audio clip of the same master clip, the video clip linked or not.
QByteArray xmeml(bool linked)
{
    // The link points at the audio clip by its id, so "a1" here and the clipitem id in the audio
    // track below must change together.
    const QByteArray link = "<link linkclipref=\"a1\"><mediatype>audio</mediatype><trackindex>1</trackindex>"
                            "<clipindex>1</clipindex><groupindex>1</groupindex></link>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
           "<sequence id=\"sequence-1\"><name>Story</name><media><video><track><clipitem id=\"v1\"><name>Take"
           "</name><masterclipid>m1</masterclipid>" +
           (linked ? link : QByteArray()) +
           "</clipitem></track></video><audio><track><clipitem id=\"a1\"><name>Take</name><masterclipid>m1"
           "</masterclipid><sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>"
           "</clipitem></track></audio></media></sequence>\n</xmeml>\n";
}

// Makes a payload for tests about later steps. A refused fixture ends the process, because QVERIFY
// returns without a value and cannot be used in a function that has to return one.
FCPXMLDeliveryPayload timelinePayload(TimelineDeliveryTarget target, const QByteArray &data)
{
    auto made = FCPXMLDeliveryPayload::make(data, u"Story", target);
    if (!made)
        qFatal("fixture timeline refused");
    return *made;
}

// Stands in for the editor launch and keeps what it was asked to open, so deliver() can check both
// that a call happened and that none did.
class RecordingOpener : public FCPXMLFileOpening
{
public:
    QCoro::Task<bool> open(QUrl file, TimelineDeliveryTarget target) override
    {
        opened.append({file, target});
        // The file is looked up at the moment of the call. An opener called before the write had
        // finished would therefore answer false even with `answer` set.
        co_return QFileInfo::exists(file.toLocalFile()) && answer;
    }

    QList<std::pair<QUrl, TimelineDeliveryTarget>> opened;
    bool answer = true;
};

// Hidden entries are included so that a leftover temporary with a leading dot shows up too.
// Sorting by name gives the lists a fixed order to compare against.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The class has no fields, so no slot relies on another having run before it.
class TimelineDeliveryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Covers both results of make(): the cleaned name of an accepted document and the error of a
    // refused one. The two XML targets take the same format and differ in whether clips are
    // linked, so each kind of document is tried against both.
    void payload_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<int>("expectedError"); // -1: a payload

        using enum TimelineDeliveryTarget;
        // Errors are stored as int so that -1 can stand for success in the same column.
        const int payloadError = int(FCPXMLDeliveryError::invalidPayload);
        const int nameError = int(FCPXMLDeliveryError::invalidFilename);
        // The folder part is dropped and the ending rewritten in lower case: "a/Story.FCPXML"
        // becomes "Story.fcpxml".
        QTest::newRow("Final Cut timeline")
            << fcpxml() << u"a/Story.FCPXML"_s << finalCut << u"Story.fcpxml"_s << -1;
        QTest::newRow("linked clips go to Premiere")
            << xmeml(true) << u"Story.fcpxml"_s << premiere << u"Story.xml"_s << -1;
        QTest::newRow("linked clips refused for Resolve")
            << xmeml(true) << u"Story"_s << resolve << u""_s << payloadError;
        QTest::newRow("unlinked clips go to Resolve")
            << xmeml(false) << u"Story"_s << resolve << u"Story.xml"_s << -1;
        QTest::newRow("unlinked clips refused for Premiere")
            << xmeml(false) << u"Story"_s << premiere << u""_s << payloadError;
        QTest::newRow("empty") << QByteArray() << u"Story"_s << finalCut << u""_s << payloadError;
        // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. They sit inside an XML comment, so
        // the encoding is the one thing wrong with this document.
        QTest::newRow("not UTF-8") << fcpxml("1.11", "\xff\xfe") << u"Story"_s << finalCut << u""_s
                                   << payloadError;
        QTest::newRow("structure refused, good name")
            << fcpxml("1.10") << u"Story"_s << finalCut << u""_s << payloadError;
        // Both inputs are bad here. A name of slashes gives nameError with a good document, as the
        // next row shows, so payloadError proves which check runs first.
        QTest::newRow("document checked before the name")
            << fcpxml("1.10") << u"///"_s << finalCut << u""_s << payloadError;
        QTest::newRow("good document, name of slashes")
            << fcpxml() << u"/\\/"_s << finalCut << u""_s << nameError;
        QTest::newRow("good document, name of dots")
            << fcpxml() << u"..."_s << finalCut << u""_s << nameError;
    }

    void payload()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(QString, expectedName);
        QFETCH(int, expectedError);

        const auto made = FCPXMLDeliveryPayload::make(data, name, target);
        // A refused row ends here, since there is no payload whose data, name or target could be
        // read.
        if (expectedError >= 0) {
            QVERIFY(!made);
            QCOMPARE(made.error(), FCPXMLDeliveryError(expectedError));
            return;
        }
        QVERIFY(made);
        // The payload holds the input byte for byte; checking it must not reformat the document.
        QCOMPARE(made->data(), data);
        QCOMPARE(made->suggestedFilename(), expectedName);
        QCOMPARE(made->target(), target);
    }

    // Builds a valid document of exactly maximumSize bytes, then adds one byte, so that both sides
    // of the limit are tried.
    void payloadSizeLimit()
    {
        // Comments after the root element keep the document valid at any size.
        QByteArray data = fcpxml();
        // One comment is 4 + 1017 + 4 = 1025 bytes.
        const QByteArray comment = "<!--" + QByteArray(1017, 'x') + "-->\n";
        while (data.size() + comment.size() <= FCPXMLDeliveryPayload::maximumSize)
            data.append(comment);
        // The loop stops when another 1025 bytes would not fit, so 0 to 1024 bytes remain.
        // Newlines fill them, as white space after the root element is allowed in XML.
        data.append(QByteArray(FCPXMLDeliveryPayload::maximumSize - data.size(), '\n'));
        // 64 * 1024 * 1024 bytes. The literal pins the limit itself, so changing maximumSize fails
        // here.
        QCOMPARE(data.size(), 67'108'864);
        QVERIFY(FCPXMLDeliveryPayload::make(data, u"Story", TimelineDeliveryTarget::finalCut));

        // Another newline keeps the document well formed, which leaves its size of 67,108,865
        // bytes as the reason for the refusal.
        data.append('\n');
        const auto tooLarge = FCPXMLDeliveryPayload::make(data, u"Story", TimelineDeliveryTarget::finalCut);
        QVERIFY(!tooLarge);
        QCOMPARE(tooLarge.error(), FCPXMLDeliveryError::invalidPayload);
    }

    // A finalCut name gets a time stamp and the other two get the editor's name instead. An ending
    // already present is replaced whatever its case, and a missing one is added.
    void saveName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<QString>("expected");

        using enum TimelineDeliveryTarget;
        QTest::newRow("Final Cut, upper-case ending")
            << u"Story.FCPXML"_s << finalCut << u"Story-2025-01-31T10-20-30Z.fcpxml"_s;
        QTest::newRow("Final Cut without ending")
            << u"Story"_s << finalCut << u"Story-2025-01-31T10-20-30Z.fcpxml"_s;
        // The two editors' timelines share the ".xml" ending: each says whose it is.
        QTest::newRow("Premiere") << u"Story.xml"_s << premiere << u"Story-Premiere.xml"_s;
        QTest::newRow("Premiere, upper-case ending") << u"Story.XML"_s << premiere << u"Story-Premiere.xml"_s;
        QTest::newRow("Resolve") << u"Story.xml"_s << resolve << u"Story-Resolve.xml"_s;
        // Spaces, digits and a hyphen in the title itself must come through unchanged.
        QTest::newRow("Resolve without ending")
            << u"Интервью 2-3"_s << resolve << u"Интервью 2-3-Resolve.xml"_s;
    }

    void saveName()
    {
        QFETCH(QString, name);
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(QString, expected);

        // Given in another zone, stamped in UTC.
        const QDateTime date(QDate(2025, 1, 31), QTime(13, 20, 30, 250), QTimeZone(3 * 3600));
        // 13:20:30.250 at three hours ahead of UTC becomes 10-20-30Z: the zone is converted, the
        // milliseconds are dropped and hyphens take the place of colons.
        QCOMPARE(timelineSaveName(name, target, date), expected);
        // The save panel has to propose the same name as timelineSaveName(), with an extension
        // that matches the target.
        const TimelineSavePanelConfiguration panel = timelineSavePanelConfiguration(name, target, date);
        QCOMPARE(panel.proposedName, expected);
        QCOMPARE(panel.fileExtension, QString(timelineFileExtension(target)));
        QVERIFY(panel.canCreateDirectories);
        QVERIFY(!panel.isExtensionHidden);
    }

    // A title that fills the file system's 255 bytes of a name (three and four bytes a character)
    // still saves under the name proposed for each editor: the stem gives way to the editor's
    // ending, never the ending to the limit.
    void longTitlesSaveUnderTheProposedName_data()
    {
        QTest::addColumn<QString>("title");

        // 150 * 3 = 450 bytes, well past 255, although the title has only 150 characters.
        QTest::newRow("three bytes a character") << u"東"_s.repeated(150);
        // 90 * 4 = 360 bytes. Each character is also a surrogate pair in UTF-16, so a cut has to
        // respect pairs as well as bytes.
        QTest::newRow("four bytes a character") << u"𝒜"_s.repeated(90);
        // Seven bytes a time, 420 in all. A cut can fall just after a space, which the check on
        // the stem's end below is there for.
        QTest::newRow("words cut at a space") << u"東京 "_s.repeated(60);
        // Eight two-byte letters and a space make 17 bytes, so twenty of them are 180 characters
        // and 340 bytes.
        QTest::newRow("Cyrillic, within the limit") << u"Интервью "_s.repeated(20);
        QTest::newRow("short") << u"Залив 3/4"_s;
    }

    void longTitlesSaveUnderTheProposedName()
    {
        QFETCH(QString, title);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDateTime date(QDate(2025, 1, 31), QTime(10, 20, 30), QTimeZone::utc());
        using enum TimelineDeliveryTarget;
        for (const TimelineDeliveryTarget target : {finalCut, premiere, resolve}) {
            // Gives each target a document it accepts: linked clips for premiere, unlinked ones
            // for resolve.
            const QByteArray data = target == finalCut ? fcpxml() : xmeml(target == premiere);
            const auto payload = FCPXMLDeliveryPayload::make(data, title + u".xml"_s, target);
            QVERIFY(payload);
            const QString name = timelineSaveName(payload->suggestedFilename(), target, date);
            // The limit is on encoded bytes, so the length of the QString would not do. With the
            // 28-byte finalCut ending, 227 bytes are left for the stem, which is room for 75
            // three-byte characters.
            QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
            const QString ending = target == finalCut   ? u"-2025-01-31T10-20-30Z.fcpxml"_s
                                   : target == premiere ? u"-Premiere.xml"_s
                                                        : u"-Resolve.xml"_s;
            QVERIFY2(name.endsWith(ending), qPrintable(name));
            const QString stem = name.chopped(ending.size());
            QVERIFY2(!stem.isEmpty() && !stem.endsWith(u' '), qPrintable(name));
            // The stem may be shortened at its end but not altered otherwise.
            QVERIFY(payload->suggestedFilename().startsWith(stem));
            // Below 200 bytes even the longest ending, 28 bytes, fits, so nothing may be cut. The
            // 7 and 4 are the lengths of ".fcpxml" and ".xml". The comparison uses the payload's
            // name and not the title, because the short title contains a slash.
            if (title.toUtf8().size() < 200)
                QCOMPARE(stem, payload->suggestedFilename().chopped(target == finalCut ? 7 : 4));
            const QUrl destination = QUrl::fromLocalFile(folder.filePath(name));
            // A real write confirms that the file system accepts the name. The three endings
            // differ, so the targets do not replace each other's file in the shared folder.
            QVERIFY(writeTimelineFile(*payload, destination, syncDirectory));
            QVERIFY(QFileInfo::exists(destination.toLocalFile()));
        }
    }

    // The extension must belong to the target, in either case, and the parent must be an existing
    // folder. A backslash is refused although it is an ordinary character in a Unix file name.
    void destinationChecks_data()
    {
        QTest::addColumn<QString>("relative"); // to the temporary folder; "url:" for a non-file URL
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<bool>("accepted");

        using enum TimelineDeliveryTarget;
        QTest::newRow("upper-case extension") << u"x.XML"_s << premiere << true;
        QTest::newRow("Final Cut") << u"x.fcpxml"_s << finalCut << true;
        QTest::newRow("Final Cut extension for Premiere") << u"x.fcpxml"_s << premiere << false;
        QTest::newRow("no extension") << u"x"_s << resolve << false;
        QTest::newRow("missing folder") << u"missing/x.xml"_s << premiere << false;
        QTest::newRow("parent is a file") << u"file.xml/x.xml"_s << premiere << false;
        QTest::newRow("backslash in the name") << u"a\\b.xml"_s << premiere << false;
        QTest::newRow("directory path") << u"x.xml/"_s << premiere << false;
        QTest::newRow("not a file URL") << u"url:"_s << premiere << false;
    }

    void destinationChecks()
    {
        QFETCH(QString, relative);
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(bool, accepted);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // This file serves as the parent in the "parent is a file" row.
        QFile file(folder.filePath(u"file.xml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Taken before the write, so that a refused destination can be shown to have left the
        // folder unchanged.
        const QStringList before = folderEntries(folder.path());

        const QUrl destination = relative == u"url:"_s ? QUrl(u"https://example.com/x.xml"_s)
                                                       : QUrl::fromLocalFile(folder.path() + u'/' + relative);
        // The document always suits the target, so a refusal can only come from the destination.
        const FCPXMLDeliveryPayload timeline =
            timelinePayload(target, target == TimelineDeliveryTarget::finalCut
                                        ? fcpxml()
                                        : xmeml(target == TimelineDeliveryTarget::premiere));
        const auto written = writeTimelineFile(timeline, destination, syncDirectory);
        if (accepted) {
            QVERIFY(written);
            QFile saved(destination.toLocalFile());
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), timeline.data());
        } else {
            QVERIFY(!written);
            QCOMPARE(written.error(), FCPXMLDeliveryError::invalidDestination);
            QCOMPARE(folderEntries(folder.path()), before);
        }
    }

    // Replaces a longer file that has permissions of its own, then checks the contents, the
    // permissions, the folder sync and that no temporary is left.
    void writeReplacesDurably()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(u"Story.fcpxml"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Much longer than the new document, so old bytes left after the new ones would show in
        // the comparison.
        old.write(QByteArray(100'000, 'x'));
        old.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);

        QList<QUrl> synced;
        const FCPXMLDeliveryPayload timeline = timelinePayload(TimelineDeliveryTarget::finalCut, fcpxml());
        // Wraps the real sync to record its calls while still doing the work.
        const auto written = writeTimelineFile(timeline, QUrl::fromLocalFile(path), [&](const QUrl &url) {
            synced.append(url);
            return syncDirectory(url);
        });
        QVERIFY(written);
        // One sync, of the folder that holds the file. On POSIX systems a rename is sure to
        // survive a crash only once the directory itself has been synced.
        QCOMPARE(synced, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), timeline.data());
        QCOMPARE(folderEntries(folder.path()), QStringList{u"Story.fcpxml"_s});
        // The keyword struct is required because stat also names the function called below.
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        // The replaced file keeps the permissions the editor gave it.
        QCOMPARE(status.st_mode & 0777, 0640u);
    }

    // A saved timeline is the editor's to hand on: a new file is readable as the umask allows, as
    // any program's new file is, never owner-only.
    void aNewFileFollowsTheUmask()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const FCPXMLDeliveryPayload timeline = timelinePayload(TimelineDeliveryTarget::premiere, xmeml(true));
        // 0666 & ~mask gives 0644, 0640 and 0600 for the three masks, so permissions fixed at any
        // one value would fail.
        for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
            // The umask belongs to the whole process. It is put back before the first QVERIFY,
            // since a failed check returns at once and would leave the mask set for later tests.
            const mode_t before = ::umask(mask);
            // The mask in octal makes the names differ (22, 27, 77), so each round creates a new
            // file and does not inherit the permissions of a replaced one.
            const QString path = folder.filePath(u"Story %1.xml"_s.arg(mask, 0, 8));
            const auto written = writeTimelineFile(timeline, QUrl::fromLocalFile(path), syncDirectory);
            ::umask(before);
            QVERIFY(written);
            struct stat status
            {
            };
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, 0666u & ~mask);
        }
    }

    void writeFailures()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const FCPXMLDeliveryPayload timeline = timelinePayload(TimelineDeliveryTarget::premiere, xmeml(true));

        // A folder in the way of the rename: nothing but that folder is left.
        QVERIFY(QDir(folder.path()).mkdir(u"taken.xml"_s));
        // A file cannot be renamed over a directory, so the write fails at its last step, when a
        // temporary could still be lying around.
        auto written =
            writeTimelineFile(timeline, QUrl::fromLocalFile(folder.filePath(u"taken.xml"_s)), syncDirectory);
        QVERIFY(!written);
        QCOMPARE(written.error(), FCPXMLDeliveryError::writeFailed);
        QCOMPARE(folderEntries(folder.path()), QStringList{u"taken.xml"_s});

        // A failed folder sync fails the write but leaves the new file in place.
        const QString path = folder.filePath(u"Story.xml"_s);
        // The sync comes after the new file is in place, so writeFailed does not mean that the
        // destination is unchanged. Callers must not rely on the old contents after this error.
        written = writeTimelineFile(timeline, QUrl::fromLocalFile(path), [](const QUrl &) { return false; });
        QVERIFY(!written);
        QCOMPARE(written.error(), FCPXMLDeliveryError::writeFailed);
        QCOMPARE(folderEntries(folder.path()), (QStringList{u"Story.xml"_s, u"taken.xml"_s}));
        QCOMPARE(QFileInfo(path).size(), timeline.data().size());

        // The sync succeeds for an existing folder and returns false for a missing path and for a
        // regular file.
        QVERIFY(syncDirectory(QUrl::fromLocalFile(folder.path())));
        QVERIFY(!syncDirectory(QUrl::fromLocalFile(folder.filePath(u"missing"_s))));
        QVERIFY(!syncDirectory(QUrl::fromLocalFile(path)));
    }

    // A full disk is told apart from the other write failures and leaves nothing behind.
    void aFullDiskIsToldApart()
    {
        test::SmallDisk disk;
        // Mounting depends on the rights of the user running the tests, so the case is skipped and
        // not failed without them.
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root");
        // The filler comment alone is 262,144 bytes, which is meant to be more than the small disk
        // can take.
        const FCPXMLDeliveryPayload timeline =
            timelinePayload(TimelineDeliveryTarget::finalCut, fcpxml("1.11", QByteArray(256 * 1024, 'x')));
        const auto written =
            writeTimelineFile(timeline, QUrl::fromLocalFile(disk.filePath(u"Story.fcpxml"_s)), syncDirectory);
        QVERIFY(!written);
        QCOMPARE(written.error(), FCPXMLDeliveryError::diskFull);
        QCOMPARE(folderEntries(disk.path()), QStringList());
    }

    // So is a folder that may not be written to, with the window's text naming it.
    void anUnwritableFolderIsToldApart()
    {
        test::UnwritableFolder locked;
        // Unlike the full-disk test, this one fails and does not skip when its folder cannot be
        // set up.
        QVERIFY2(locked.isReady(), "no folder this process may not write into");
        const FCPXMLDeliveryPayload timeline = timelinePayload(TimelineDeliveryTarget::finalCut, fcpxml());
        const auto written = writeTimelineFile(
            timeline, QUrl::fromLocalFile(locked.filePath(u"Story.fcpxml"_s)), syncDirectory);
        QVERIFY(!written);
        QCOMPARE(written.error(), FCPXMLDeliveryError::folderNotWritable);
        QCOMPARE(folderEntries(locked.path()), QStringList());
    }

    // So is a write past the file-size limit the application runs under, which removes its
    // temporary and leaves a file it replaces as it was.
    void theFileSizeLimitIsToldApart()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(u"Story.fcpxml"_s);
        const FCPXMLDeliveryPayload earlier = timelinePayload(TimelineDeliveryTarget::finalCut, fcpxml());
        // Written before the limit is set, so there is a complete earlier file to lose.
        QVERIFY(writeTimelineFile(earlier, QUrl::fromLocalFile(path), syncDirectory));
        const FCPXMLDeliveryPayload timeline =
            timelinePayload(TimelineDeliveryTarget::finalCut, fcpxml("1.11", QByteArray(256 * 1024, 'x')));
        // Declared outside the block so that the result can be checked after the limit object is
        // gone. Its default value is success, so the check below depends on the assignment.
        std::expected<void, FCPXMLDeliveryError> written;
        {
            // 65,536 bytes against a document of more than 262,144, so the write is cut off
            // partway. The limit applies to the process, so the block holds nothing but the write
            // under test.
            test::FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            written = writeTimelineFile(timeline, QUrl::fromLocalFile(path), syncDirectory);
        }
        QVERIFY(!written);
        QCOMPARE(written.error(), FCPXMLDeliveryError::fileTooLarge);
        QCOMPARE(folderEntries(folder.path()), QStringList{u"Story.fcpxml"_s});
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The old bytes are intact because the failed write went to a temporary and not to the
        // destination.
        QCOMPARE(kept.readAll(), earlier.data());
    }

    // Runs through the outcomes of deliverTimeline(). The outer result tells whether the file was
    // written, and the bool inside tells whether an editor opened it.
    void deliver()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const FCPXMLDeliveryPayload timeline = timelinePayload(TimelineDeliveryTarget::finalCut, fcpxml());
        const QUrl destination = QUrl::fromLocalFile(folder.filePath(u"Story.fcpxml"_s));
        auto opener = std::make_shared<RecordingOpener>();

        // The editor sees the file only once it is complete.
        auto opened = QCoro::waitFor(deliverTimeline(timeline, destination, true, syncDirectory, opener));
        QVERIFY(opened);
        QVERIFY(*opened);
        QCOMPARE(opener->opened.size(), 1);
        QCOMPARE(opener->opened.front().first, destination);
        QCOMPARE(opener->opened.front().second, TimelineDeliveryTarget::finalCut);

        // An editor that does not open the file is no error: the result still has a value, and
        // that value is false, since the timeline has been saved.
        opener->answer = false;
        opened = QCoro::waitFor(deliverTimeline(timeline, destination, true, syncDirectory, opener));
        QVERIFY(opened);
        QVERIFY(!*opened);

        // With opening turned off the result is also false, so the count of calls, still 2, is
        // what shows that the opener was left alone.
        opened = QCoro::waitFor(deliverTimeline(timeline, destination, false, syncDirectory, opener));
        QVERIFY(opened);
        QVERIFY(!*opened);
        QCOMPARE(opener->opened.size(), 2);

        // The .xml ending does not fit a finalCut timeline. The write is refused, and a failed
        // write must not reach the opener.
        const QUrl wrong = QUrl::fromLocalFile(folder.filePath(u"Story.xml"_s));
        opened = QCoro::waitFor(deliverTimeline(timeline, wrong, true, syncDirectory, opener));
        QVERIFY(!opened);
        QCOMPARE(opened.error(), FCPXMLDeliveryError::invalidDestination);
        QCOMPARE(opener->opened.size(), 2);
    }

    // The finalCut and resolve rows expect one exact identifier, compared with case. For premiere
    // a dot and a version may follow, made of non-empty pieces of ASCII letters, digits and
    // hyphens.
    void bundleIdentifiers_data()
    {
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("matches");

        using enum TimelineDeliveryTarget;
        QTest::newRow("Final Cut") << finalCut << u"com.apple.FinalCut"_s << true;
        QTest::newRow("Final Cut, other case") << finalCut << u"com.apple.finalcut"_s << false;
        QTest::newRow("Final Cut has no versions") << finalCut << u"com.apple.FinalCut.11"_s << false;
        QTest::newRow("Resolve") << resolve << u"com.blackmagic-design.DaVinciResolve"_s << true;
        QTest::newRow("Premiere") << premiere << u"com.adobe.PremierePro"_s << true;
        QTest::newRow("Premiere version") << premiere << u"com.adobe.PremierePro.25"_s << true;
        // After the base identifier come the pieces "25" and "1-b", each checked by itself.
        QTest::newRow("Premiere version pieces") << premiere << u"com.adobe.PremierePro.25.1-b"_s << true;
        QTest::newRow("nothing after the dot") << premiere << u"com.adobe.PremierePro."_s << false;
        // The two dots enclose an empty piece, which is refused even though the pieces around it
        // are good.
        QTest::newRow("empty piece") << premiere << u"com.adobe.PremierePro.25..1"_s << false;
        QTest::newRow("space in the version") << premiere << u"com.adobe.PremierePro.25 beta"_s << false;
        QTest::newRow("non-ASCII letter") << premiere << u"com.adobe.PremierePro.25é"_s << false;
        QTest::newRow("no dot") << premiere << u"com.adobe.PremierePro25"_s << false;
        QTest::newRow("Premiere version is not Resolve") << resolve << u"com.adobe.PremierePro.25"_s << false;
    }

    void bundleIdentifiers()
    {
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(QString, identifier);
        QFETCH(bool, matches);
        QCOMPARE(matchesBundleIdentifier(target, identifier), matches);
    }

    void identifierCharacters()
    {
        // Empty text has no wrong character, so this function alone does not refuse an empty
        // version piece.
        QVERIFY(!hasNonIdentifierCharacter(u""));
        QVERIFY(!hasNonIdentifierCharacter(u"Az09-"));
        QVERIFY(hasNonIdentifierCharacter(u"a_b"));
        // The dot counts as a foreign character, so an identifier has to be split at its dots
        // before its pieces are passed in.
        QVERIFY(hasNonIdentifierCharacter(u"a.b"));
        QVERIFY(hasNonIdentifierCharacter(u"\u0661")); // a digit, but not ASCII
    }

    // A registered application is launched for any target. Without one, premiere alone goes on to
    // search the applications that can open the file.
    void openerFallback_data()
    {
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("launched"); // the application, empty for none

        using enum TimelineDeliveryTarget;
        QTest::newRow("registered Premiere") << premiere << true << u"/apps/registered"_s;
        QTest::newRow("versioned Premiere among candidates") << premiere << false << u"/apps/versioned"_s;
        QTest::newRow("Final Cut has no fallback") << finalCut << false << u""_s;
        QTest::newRow("Resolve has no fallback") << resolve << false << u""_s;
        QTest::newRow("registered Final Cut") << finalCut << true << u"/apps/registered"_s;
    }

    // Replaces each contact with the system by a callback, so the order of lookups and the launch
    // can be checked without an editor installed.
    void openerFallback()
    {
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(bool, registered);
        QFETCH(QString, launched);

        QStringList asked;
        QList<QUrl> launches;
        // Two candidates match, "versioned" and "later". The three before them do not: one has no
        // identifier, one ends in a dot and one has a space in its version.
        const QHash<QString, QString> identifiers{
            {u"/apps/unknown"_s, u""_s},
            {u"/apps/dot"_s, u"com.adobe.PremierePro."_s},
            {u"/apps/beta"_s, u"com.adobe.PremierePro.25 beta"_s},
            {u"/apps/versioned"_s, u"com.adobe.PremierePro.25"_s},
            {u"/apps/later"_s, u"com.adobe.PremierePro"_s},
        };
        WorkspaceFCPXMLFileOpener opener(
            [&](const QString &identifier) -> std::optional<QUrl> {
                asked.append(identifier);
                return registered ? std::optional(QUrl::fromLocalFile(u"/apps/registered"_s)) : std::nullopt;
            },
            [](const QUrl &) {
                // The order matters. The bad candidates come first so that they must be passed
                // over, and "later" comes last to show that the first match wins.
                return QList<QUrl>{QUrl::fromLocalFile(u"/apps/unknown"_s),
                                   QUrl::fromLocalFile(u"/apps/dot"_s), QUrl::fromLocalFile(u"/apps/beta"_s),
                                   QUrl::fromLocalFile(u"/apps/versioned"_s),
                                   QUrl::fromLocalFile(u"/apps/later"_s)};
            },
            [&](const QUrl &application) -> std::optional<QString> {
                // An empty identifier is turned into nullopt, which stands for an application
                // whose identifier is not known.
                const QString identifier = identifiers.value(application.toLocalFile());
                return identifier.isEmpty() ? std::nullopt : std::optional(identifier);
            },
            [&](QUrl, QUrl application) -> QCoro::Task<bool> {
                // The captures live in the lambda object and not in the coroutine's frame, so the
                // opener holding the callback has to outlive the task. Here waitFor() finishes the
                // task while the opener is still in scope.
                launches.append(application);
                co_return true;
            });

        const QUrl file = QUrl::fromLocalFile(u"/tmp/Story.xml"_s);
        const bool opened = QCoro::waitFor(opener.open(file, target));
        // The system is asked once, for the plain identifier without a version. Versioned
        // applications are found through the candidates instead.
        QCOMPARE(asked, QStringList{QString(timelineBundleIdentifier(target))});
        QCOMPARE(opened, !launched.isEmpty());
        // Comparing the whole list also shows that no second application is launched after the
        // first.
        QCOMPARE(launches, launched.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl::fromLocalFile(launched)});
    }

    // Runs the opener's default lookups against desktop entries on disk, where an application is
    // known by the URL of its .desktop file.
    void desktopEntries()
    {
        // Must come before the path is read: test mode moves the writable locations elsewhere, so
        // the entries do not land among the user's own applications.
        QStandardPaths::setTestModeEnabled(true);
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QVERIFY(QDir().mkpath(applications));
        const auto entry = [&](const QString &name, const QByteArray &mimeTypes) {
            QFile file(QDir(applications).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Every entry has a second group with its own MimeType of application/xml. Only the
            // [Desktop Entry] group describes the application, so a parser that ignored group
            // headings would take the image viewer for an XML editor.
            file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=true %f\nMimeType=" + mimeTypes +
                       "\n[Desktop Action x]\nMimeType=application/xml;\n");
        };
        entry(u"com.adobe.PremierePro.25.desktop"_s, "application/xml;");
        entry(u"tavlin-test-viewer.desktop"_s, "image/png;");
        // A failed check leaves the slot early, so the entries are removed and test mode is ended
        // by a guard and not by code at the end.
        const auto cleanup = qScopeGuard([&] {
            QFile::remove(QDir(applications).filePath(u"com.adobe.PremierePro.25.desktop"_s));
            QFile::remove(QDir(applications).filePath(u"tavlin-test-viewer.desktop"_s));
            QStandardPaths::setTestModeEnabled(false);
        });

        const QUrl versioned =
            QUrl::fromLocalFile(QDir(applications).filePath(u"com.adobe.PremierePro.25.desktop"_s));
        // The identifier is the entry's file name without ".desktop", and the lookup must work in
        // both directions.
        QCOMPARE(WorkspaceFCPXMLFileOpener::defaultResolveApplication(u"com.adobe.PremierePro.25"_s),
                 versioned);
        QCOMPARE(WorkspaceFCPXMLFileOpener::defaultResolveApplication(u"../applications/x"_s), std::nullopt);
        QCOMPARE(WorkspaceFCPXMLFileOpener::defaultResolveBundleIdentifier(versioned),
                 std::optional(u"com.adobe.PremierePro.25"_s));

        QTemporaryDir folder;
        const QString timeline = folder.filePath(u"Story.xml"_s);
        QFile file(timeline);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has both an .xml name and XML contents, and is closed before the lookup so that
        // the contents are on disk.
        file.write(xmeml(true));
        file.close();
        const QList<QUrl> candidates =
            WorkspaceFCPXMLFileOpener::defaultResolveCandidateApplications(QUrl::fromLocalFile(timeline));
        // Tests membership and not the whole list, because applications installed on the machine
        // may be listed as well.
        QVERIFY(candidates.contains(versioned));
        QVERIFY(!candidates.contains(
            QUrl::fromLocalFile(QDir(applications).filePath(u"tavlin-test-viewer.desktop"_s))));
    }
};

TAVLIN_TEST(TimelineDeliveryTest)

} // namespace timeline_delivery_test

#include "TimelineDeliveryTest.moc"
