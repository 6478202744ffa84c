/*
 * Reads timeline documents from real files and bundle folders made in temporary folders, and
 * checks which are accepted, which error the others give and how a read in progress is stopped.
 * outcomeOf() turns a result into an optional error, so the tables can list success and refusal in
 * one column. The later tests rest on the observer, a callback that the reader runs after each
 * chunk with the path and the running total. Through it a test records progress, changes the file
 * in the middle of a read, cancels or fails.
 */
#include "media/TimelineSourceReading.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace timeline_source_reading_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Outcome = std::optional<TimelineSanitizerError>; // nothing: the bytes are read

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The pointer is null when the failure holds no sanitizer error, as with a cancellation. Such a
// failure becomes identityUnavailable, which no table here expects, so it cannot pass for a
// refusal.
Outcome outcomeOf(const std::expected<QByteArray, TimelineSanitizerFailure> &result)
{
    if (result)
        return std::nullopt;
    const TimelineSanitizerError *error = result.error().error();
    return error ? *error : TimelineSanitizerError::identityUnavailable; // not a refusal: fails the compare
}

// Works through Linux's /proc. The listing needs a descriptor of its own, which is open at each
// count and so cancels out when two counts are compared. QDir::System is needed for pipes and
// sockets, whose entries are links to no real path.
int openDescriptorCount()
{
    return static_cast<int>(QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System).size());
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Returns the folder's path, not the document's; a caller that needs the document adds
// /Info.fcpxml itself.
QString makeBundle(const QString &parent, const QByteArray &document)
{
    const QString bundle = parent + u"/Cut.fcpxmld"_s;
    QDir().mkpath(bundle);
    writeFile(bundle + u"/Info.fcpxml"_s, document);
    return bundle;
}

} // namespace

class TimelineSourceReadingTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class, so those that use it remove their file at the end. Tests
    // that make links or bundles use a folder of their own.
    QTemporaryDir m_folder;

private Q_SLOTS:
    void sizeLimits_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("one byte") << qint64(1) << Outcome();
        // 64 x 1,048,576 = 67,108,864 bytes, and the limit itself is still accepted.
        QTest::newRow("exactly 64 MiB") << qint64(67'108'864) << Outcome();
        QTest::newRow("one byte over") << qint64(67'108'865) << Outcome(TimelineSanitizerError::unreadable);
        // An empty file is an error, not a successful read of no bytes.
        QTest::newRow("empty") << qint64(0) << Outcome(TimelineSanitizerError::unreadable);
    }

    void sizeLimits()
    {
        QFETCH(qint64, size);
        QFETCH(Outcome, outcome);
        const QString path = m_folder.filePath(u"sized.fcpxml"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // resize() sets the length without writing 64 MiB from the test. The bytes read as zeros,
        // which will do because this reader judges size and kind of file, not content.
        QVERIFY(file.resize(size));
        file.close();

        const auto bytes = readTimelineFile(path, {});
        QCOMPARE(outcomeOf(bytes), outcome);
        // A refused row has no value, so its size may be compared only after a successful read.
        if (bytes)
            QCOMPARE(bytes->size(), size);
        QFile::remove(path);
    }

    void refusesWhatIsNotAPrivatePlainFile_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<TimelineSanitizerError>("error");
        QTest::newRow("second hard link") << u"hardlink"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("symbolic link to a valid file")
            << u"symlink"_s << TimelineSanitizerError::notRegularFile;
        // With a trailing slash the system follows the link instead of looking at the link itself.
        // The answer must be the same as without the slash.
        QTest::newRow("symbolic link, trailing slash")
            << u"symlink/"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("folder") << u"folder"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("named pipe") << u"fifo"_s << TimelineSanitizerError::notRegularFile;
        // A path that leads nowhere gets a different error from one that leads to the wrong kind
        // of file.
        QTest::newRow("missing") << u"missing"_s << TimelineSanitizerError::unreadable;
        QTest::newRow("another user's file") << u"foreign"_s << TimelineSanitizerError::notRegularFile;
    }

    void refusesWhatIsNotAPrivatePlainFile()
    {
        QFETCH(QString, setUp);
        QFETCH(TimelineSanitizerError, error);
        QTemporaryDir folder;
        const QString target = folder.filePath(u"real.fcpxml"_s);
        QVERIFY(writeFile(target, "<fcpxml/>"));
        QString path = folder.filePath(u"chosen.fcpxml"_s);
        if (setUp == u"hardlink") {
            QCOMPARE(::link(native(target).constData(), native(path).constData()), 0);
            // The first name is the one read. Both names share a link count of 2, so the original
            // is refused as much as the added one.
            path = target;
        } else if (setUp.startsWith(u"symlink")) {
            QCOMPARE(::symlink(native(target).constData(), native(path).constData()), 0);
            if (setUp.endsWith(u'/'))
                path += u'/';
        } else if (setUp == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (setUp == u"fifo") {
            // Nothing ever writes to this pipe, so a reader that opened it in the ordinary
            // blocking way would hang here instead of failing.
            QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
        } else if (setUp == u"foreign") {
            // Only the superuser may change a file's owner. The skip ends this data row alone; the
            // other rows still run.
            if (::geteuid() != 0)
                QSKIP("needs the superuser to give a file away");
            QVERIFY(writeFile(path, "<fcpxml/>"));
            QCOMPARE(::chown(native(path).constData(), 4242, 4242), 0);
        }
        // The row "missing" matches no branch above, so its path was never created.
        QCOMPARE(outcomeOf(readTimelineFile(path, {})), Outcome(error));
    }

    void readsBundleDocument()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        const QString fixture =
            test::sharedFixturesDir() + u"/timelines/fcpxmld/60fps-rubric-clips.fcpxmld/Info.fcpxml"_s;
        QFile source(fixture);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray expected = source.readAll();
        QTemporaryDir folder;
        // The document is copied into a bundle made here, so its owner and link count do not
        // depend on how the fixtures were checked out.
        const QString bundle = makeBundle(folder.path(), expected);

        QList<std::pair<QString, qint64>> observed;
        const auto bytes = readTimelineBundle(bundle, {}, [&observed](const QString &path, qint64 total) {
            observed.append({path, total});
            return std::expected<void, TimelineReadObserverError>();
        });
        QVERIFY(bytes);
        QCOMPARE(*bytes, expected);
        // The observer is given the document's path inside the bundle, not the bundle's. One call
        // is expected, which holds as long as the fixture is no larger than one chunk of 1,048,576
        // bytes.
        QCOMPARE(observed,
                 (QList<std::pair<QString, qint64>>{{bundle + u"/Info.fcpxml"_s, expected.size()}}));
    }

    void refusesBundles_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<TimelineSanitizerError>("error");
        QTest::newRow("no Info.fcpxml") << u"empty"_s << TimelineSanitizerError::unreadable;
        QTest::newRow("Info.fcpxml is a symbolic link")
            << u"linked document"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("Info.fcpxml is a folder")
            << u"folder document"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("bundle is a file") << u"file"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("bundle is a symbolic link")
            << u"linked bundle"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("bundle is a symbolic link, trailing slash")
            << u"linked bundle/"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("Info.fcpxml has a second link")
            << u"hardlink"_s << TimelineSanitizerError::notRegularFile;
    }

    void refusesBundles()
    {
        QFETCH(QString, setUp);
        QFETCH(TimelineSanitizerError, error);
        QTemporaryDir folder;
        // The linked bundle and the outside document are both valid in themselves, so a refusal
        // can come only from the way they are reached.
        const QString real = makeBundle(folder.path(), "<fcpxml/>");
        const QString outside = folder.filePath(u"outside.fcpxml"_s);
        QVERIFY(writeFile(outside, "<fcpxml/>"));
        QString path = folder.filePath(u"Chosen.fcpxmld"_s);
        // Taken before a slash may be added to path, and used only by the rows that build the
        // document by hand.
        const QString document = path + u"/Info.fcpxml"_s;
        if (setUp == u"empty") {
            QVERIFY(QDir().mkpath(path));
        } else if (setUp == u"linked document") {
            QVERIFY(QDir().mkpath(path));
            QCOMPARE(::symlink(native(outside).constData(), native(document).constData()), 0);
        } else if (setUp == u"folder document") {
            // Creates the bundle folder as the parent, and inside it a folder where the document
            // should be.
            QVERIFY(QDir().mkpath(document));
        } else if (setUp == u"file") {
            QVERIFY(writeFile(path, "<fcpxml/>"));
        } else if (setUp.startsWith(u"linked bundle")) {
            QCOMPARE(::symlink(native(real).constData(), native(path).constData()), 0);
            if (setUp.endsWith(u'/'))
                path += u'/';
        } else if (setUp == u"hardlink") {
            QVERIFY(QDir().mkpath(path));
            // The document is a regular file with good content; its second name outside the bundle
            // is what gets it refused.
            QCOMPARE(::link(native(outside).constData(), native(document).constData()), 0);
        }
        QCOMPARE(outcomeOf(readTimelineBundle(path, {})), Outcome(error));
    }

    void observerSeesEveryChunk()
    {
        const QString path = m_folder.filePath(u"long.xml"_s);
        // Two and a half chunks of 1,048,576 bytes, so the last call reports a partial chunk. The
        // totals add up: 1,048,576, then 2,097,152, then 2,621,440.
        QVERIFY(writeFile(path, QByteArray(2'621'440, 'x')));
        QList<qint64> totals;
        const auto bytes = readTimelineFile(path, {}, [&](const QString &observedPath, qint64 total) {
            // An unexpected path makes the observer fail, which ends the read and shows up below
            // as a result without bytes.
            if (observedPath != path)
                return std::expected<void, TimelineReadObserverError>(std::unexpect,
                                                                      TimelineReadObserverError{1});
            totals.append(total);
            return std::expected<void, TimelineReadObserverError>();
        });
        QVERIFY(bytes);
        QCOMPARE(totals, (QList<qint64>{1'048'576, 2'097'152, 2'621'440}));
        QFile::remove(path);
    }

    // The observer runs between chunks, so it can change the file in the middle of a read.
    void refusesFilesChangedWhileRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<TimelineSanitizerError>("error");
        QTest::newRow("appended") << u"append"_s << TimelineSanitizerError::unreadable;
        // The new file has the same content and size, so comparing those would show nothing. The
        // path now leads to a different file from the one that is open.
        QTest::newRow("moved aside, another put in its place")
            << u"swap"_s << TimelineSanitizerError::unreadable;
        QTest::newRow("touched") << u"touch"_s << TimelineSanitizerError::unreadable;
        QTest::newRow("bundle touched") << u"touch bundle"_s << TimelineSanitizerError::unreadable;
        // The open file's last link is gone, or it gains a second one: its own identity is refused.
        QTest::newRow("renamed over") << u"replace"_s << TimelineSanitizerError::notRegularFile;
        QTest::newRow("linked") << u"link"_s << TimelineSanitizerError::notRegularFile;
    }

    void refusesFilesChangedWhileRead()
    {
        QFETCH(QString, change);
        QFETCH(TimelineSanitizerError, error);
        QTemporaryDir folder;
        // Larger than one chunk, so 451,424 bytes are still unread when the observer first runs
        // and makes its change.
        const QByteArray content(1'500'000, 'x');
        const bool bundle = change.endsWith(u"bundle");
        const QString path = bundle ? makeBundle(folder.path(), content) : folder.filePath(u"cut.fcpxml"_s);
        if (!bundle)
            QVERIFY(writeFile(path, content));
        const QString file = bundle ? path + u"/Info.fcpxml"_s : path;

        bool changed = false;
        const auto observer = [&](const QString &, qint64) {
            // The change is made once, on the first call. Repeating it would, for example, move
            // the replacement file aside as well.
            if (changed)
                return std::expected<void, TimelineReadObserverError>();
            changed = true;
            if (change == u"append") {
                QFile appended(file);
                appended.open(QIODevice::Append);
                appended.write("y");
            } else if (change == u"swap") {
                ::rename(native(file).constData(), native(file + u".old"_s).constData());
                writeFile(file, content);
            } else if (change == u"replace") {
                writeFile(file + u".new"_s, content);
                ::rename(native(file + u".new"_s).constData(), native(file).constData());
            } else if (change == u"touch") {
                // Only the modification time changes: UTIME_OMIT keeps the access time, and
                // 1,000,000 seconds after the epoch is a day in January 1970, far from the time
                // the file was written.
                const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
                ::utimensat(AT_FDCWD, native(file).constData(), times, 0);
            } else if (change == u"link") {
                ::link(native(file).constData(), native(file + u".second"_s).constData());
            } else if (change == u"touch bundle") {
                // A new file beside the document changes the folder and leaves the document alone,
                // so this row passes only if the bundle folder is checked too.
                writeFile(path + u"/extra"_s, "x");
            }
            return std::expected<void, TimelineReadObserverError>();
        };
        const auto bytes =
            bundle ? readTimelineBundle(path, {}, observer) : readTimelineFile(path, {}, observer);
        // Shows that the read had begun. Without this, a refusal before the first chunk could pass
        // for a change noticed in the middle.
        QVERIFY(changed);
        QCOMPARE(outcomeOf(bytes), Outcome(error));
    }

    void stopsBeforeTheNextChunk_data()
    {
        QTest::addColumn<bool>("bundle");
        QTest::addColumn<bool>("observerFails");
        QTest::newRow("file, cancelled") << false << false;
        QTest::newRow("bundle, cancelled") << true << false;
        QTest::newRow("file, observer fails") << false << true;
        QTest::newRow("bundle, observer fails") << true << true;
    }

    void stopsBeforeTheNextChunk()
    {
        QFETCH(bool, bundle);
        QFETCH(bool, observerFails);
        QTemporaryDir folder;
        // Takes three chunks to read, so a single observer call proves that the reader stopped
        // early.
        const QByteArray content(3'000'000, 'x');
        const QString path = bundle ? makeBundle(folder.path(), content) : folder.filePath(u"cut.fcpxml"_s);
        if (!bundle)
            QVERIFY(writeFile(path, content));

        // Counted before the read and again after the early end, to show that leaving in the
        // middle closes what the reader had opened.
        const int descriptorsBefore = openDescriptorCount();
        std::stop_source source;
        int calls = 0;
        const auto observer = [&](const QString &, qint64) -> std::expected<void, TimelineReadObserverError> {
            ++calls;
            if (observerFails)
                return std::unexpected(TimelineReadObserverError{7});
            // The observer asks for the stop but reports success, so the reader has to look at the
            // token itself before it goes on.
            source.request_stop();
            return {};
        };
        const auto bytes = bundle ? readTimelineBundle(path, source.get_token(), observer)
                                  : readTimelineFile(path, source.get_token(), observer);
        // Must come first: error() may be called only on a result that holds no value.
        QVERIFY(!bytes);
        QCOMPARE(calls, 1);
        // The observer's own error has to come back with its value 7 intact, and a cancellation
        // must not be reported as a sanitizer error.
        QCOMPARE(bytes.error(), observerFails ? TimelineSanitizerFailure(TimelineReadObserverError{7})
                                              : TimelineSanitizerFailure(cancelled));
        QCOMPARE(openDescriptorCount(), descriptorsBefore);
    }
};

TAVLIN_TEST(TimelineSourceReadingTest)

} // namespace timeline_source_reading_test

#include "TimelineSourceReadingTest.moc"
