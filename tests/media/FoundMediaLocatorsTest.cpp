/*
 * Checks how the media locators of an export are rewritten: an asset bound to a file that is still
 * the same gets that file's present location, and the others keep what was recorded. Each test
 * makes a resolver with ephemeral stores, binds assets by writing a file and saving a bookmark for
 * it, then passes a map from asset ID to locator and compares the map that comes back. The files
 * lie in one temporary folder shared by the tests, under paths that do not overlap.
 */
#include "media/FoundMediaLocators.h"

#include "platform/LocalFilePath.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace found_media_locators_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Waits for the look-up to finish. A default stop token belongs to no stop source, so it never
// asks for a stop.
QHash<QString, QString> found(const LocalMediaResolver &resolver, const QHash<QString, QString> &locators,
                              std::stop_token stop = {})
{
    return QCoro::waitFor(locatorsOfFoundMedia(resolver, locators, stop));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The folder has to exist already, which bind() sees to. WriteOnly alone empties a file that
    // is there, so its old content is replaced.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// An export's media references follow the files this machine bound the timeline's assets to.
class FoundMediaLocatorsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    // Binds asset to a new file at path (made under the test's folder) the way the resolver does.
    bool bind(const LocalMediaResolver &resolver, const QString &asset, const QString &path)
    {
        // The file is written before a bookmark is made from it, and each step runs only if the
        // one before it worked. A folder, file, bookmark or save that fails gives false.
        if (!QDir().mkpath(QFileInfo(path).path()) || !writeFile(path, "media"))
            return false;
        const auto bookmark = resolver.bookmarks->makeBookmark(QUrl::fromLocalFile(path));
        return bookmark &&
               QCoro::waitFor(resolver.store->saveBookmark(*bookmark, TimelineAssetID{asset})).has_value();
    }

private Q_SLOTS:
    // When this fails Qt Test runs none of the test slots, so they need not check the folder
    // again.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void boundAssetsPointAtTheirFilesTheRestKeepTheirLocators()
    {
        const LocalMediaResolver resolver = makeEphemeralLocalMediaStores();
        const QString moved = dir_.filePath(u"Исходники с площадки/Разговор у причала.mov"_s);
        const QString localhost = dir_.filePath(u"Media/b roll.wav"_s);
        const QString removed = dir_.filePath(u"Media/gone.wav"_s);
        const QString changed = dir_.filePath(u"Media/changed.wav"_s);
        QVERIFY(bind(resolver, u"asset://a"_s, moved));
        QVERIFY(bind(resolver, u"asset://b"_s, localhost));
        QVERIFY(bind(resolver, u"asset://c"_s, removed));
        QVERIFY(bind(resolver, u"asset://d"_s, changed));
        // Removed only after the binding, so that asset c has a saved bookmark whose file is gone.
        QVERIFY(QFile::remove(removed));
        // A different file under the bound name: the binding is stale, not followed.
        QVERIFY(QFile::remove(changed) && writeFile(changed, "another medium entirely"));

        // The recorded paths all lie outside the test's folder, so a path inside it in the result
        // can only come from a binding. Asset e has no binding at all.
        const QHash<QString, QString> recorded{
            {u"asset://a"_s, u"file:///Users/ed/Movies/Clip.mov"_s},
            {u"asset://b"_s, u"file://localhost/Volumes/Shoot/b%20roll.wav"_s},
            {u"asset://c"_s, u"file:///Volumes/Shoot/gone.wav"_s},
            {u"asset://d"_s, u"file:///Volumes/Shoot/changed.wav"_s},
            {u"asset://e"_s, u"file:///Volumes/Shoot/never-bound.wav"_s},
        };
        const QHash<QString, QString> result = found(resolver, recorded);
        // No asset may be dropped from the map, whether or not its file was found.
        QCOMPARE(result.size(), recorded.size());
        // The temporary folder may be reached through a symbolic link, as under /var on macOS, and
        // the result names the resolved path.
        const QString canonical = QFileInfo(dir_.path()).canonicalFilePath();
        QCOMPARE(result.value(u"asset://a"_s),
                 QUrl::fromLocalFile(canonical + u"/Исходники с площадки/Разговор у причала.mov"_s)
                     .toString(QUrl::FullyEncoded));
        QCOMPARE(QUrl(result.value(u"asset://a"_s)).toLocalFile(), QFileInfo(moved).canonicalFilePath());
        // The XMEML form of a file URL stays the XMEML form.
        QCOMPARE(
            result.value(u"asset://b"_s),
            u"file://localhost"_s +
                QUrl::fromLocalFile(canonical + u"/Media/b roll.wav"_s).toString(QUrl::FullyEncoded).mid(7));
        // A file that is gone, a file that was replaced and an asset that was never bound all end
        // the same way, with the recorded text unchanged.
        for (const QString &kept : {u"asset://c"_s, u"asset://d"_s, u"asset://e"_s})
            QCOMPARE(result.value(kept), recorded.value(kept));
    }

    // A locator keeps the editor's own escapes: where the file still is, as written; where it was
    // found elsewhere, the escapes it used ("%27", not a bare apostrophe) in the new path.
    void locatorsKeepTheEditorsEscapes_data()
    {
        QTest::addColumn<QString>("file");     // under the test's folder
        QTest::addColumn<QString>("recorded"); // "{dir}" stands for the folder's canonical path
        QTest::addColumn<QString>("expected");
        QTest::newRow("in place, apostrophe escaped")
            << u"Director's cut/take 1.wav"_s << u"file://{dir}/Director%27s%20cut/take%201.wav"_s
            << u"file://{dir}/Director%27s%20cut/take%201.wav"_s;
        // Where the file is still in place the text must come back character for character: %2c
        // may not turn into %2C or into a bare comma.
        QTest::newRow("in place, localhost and lower-case escapes")
            << u"Director's cut/b,c.wav"_s << u"file://localhost{dir}/Director%27s%20cut/b%2cc.wav"_s
            << u"file://localhost{dir}/Director%27s%20cut/b%2cc.wav"_s;
        QTest::newRow("in place, a plain path")
            << u"Plain/a'b.wav"_s << u"{dir}/Plain/a'b.wav"_s << u"{dir}/Plain/a'b.wav"_s;
        // The name has two apostrophes and both are escaped, because the recorded URL wrote its
        // own as %27.
        QTest::newRow("moved, apostrophe escaped")
            << u"Moved/O'Neil's room.wav"_s << u"file:///Volumes/Shoot/O%27Neil%27s%20room.wav"_s
            << u"file://{dir}/Moved/O%27Neil%27s%20room.wav"_s;
        // Only escapes the record shows are carried over. It has %28 and %29, so the parentheses
        // are escaped; it has no apostrophe, so the one in the new name stays bare.
        QTest::newRow("moved, localhost, parentheses escaped")
            << u"Moved/Сцена (2)'.wav"_s << u"file://localhost/Volumes/Shoot/Scene%20%282%29.wav"_s
            << u"file://localhost{dir}/Moved/%D0%A1%D1%86%D0%B5%D0%BD%D0%B0%20%282%29'.wav"_s;
        // Media an editor on Windows named, found here: the path is this machine's, its escapes the
        // editor's ("%5b", never a bare bracket a strict reader refuses).
        QTest::newRow("moved from a Windows drive, hash and brackets")
            << u"Moved/Take #2 [wide].mov"_s
            << u"file://localhost/C%3a/Users/ed/Take%20%232%20%5bwide%5d.mov"_s
            << u"file://localhost{dir}/Moved/Take%20%232%20%5bwide%5d.mov"_s;
        // The escaped backslashes separate the parts of the old path, which is replaced as a
        // whole, so none of them reach the new one.
        QTest::newRow("moved from a share written with escaped backslashes")
            << u"Moved/Pier dawn.mov"_s << u"file://localhost/%5c%5cnas01%5cArchive%5cPier%20dawn.mov"_s
            << u"file://localhost{dir}/Moved/Pier%20dawn.mov"_s;
        // The old host goes, because the file is now on this machine, and localhost is not put in
        // its place, because the record did not use that form.
        QTest::newRow("moved from a share host, ampersand, plus, semicolon")
            << u"Moved/Q&A+Room; take 2.WAV"_s << u"file://nas01/Projects/Q&A+Room;%20take%202.WAV"_s
            << u"file://{dir}/Moved/Q&A+Room;%20take%202.WAV"_s;
        // A record that is a plain path stays one only while the file is in place, as in the row
        // with a'b.wav. Once the file has moved, a URL is written.
        QTest::newRow("moved, recorded as a path, brackets escaped")
            << u"Moved/Take [wide].mov"_s << u"/Volumes/Shoot/Take [wide].mov"_s
            << u"file://{dir}/Moved/Take%20%5Bwide%5D.mov"_s;
        // Brackets are the exception to following the record: written bare there, they still come
        // out as %5B and %5D.
        QTest::newRow("moved, recorded with bare brackets, brackets escaped")
            << u"Moved/Take [close].mov"_s << u"file://localhost/Volumes/Shoot/Take%20[close].mov"_s
            << u"file://localhost{dir}/Moved/Take%20%5Bclose%5D.mov"_s;
        // The name itself contains %20, so its percent sign has to be escaped as %25. A plain %20
        // in the URL would be read back as a space and name another file.
        QTest::newRow("moved, a literal percent before two digits")
            << u"Moved/DJI_0412%20(1).MP4"_s << u"file:///Volumes/DJI/DJI_0412%2520(1).MP4"_s
            << u"file://{dir}/Moved/DJI_0412%2520(1).MP4"_s;
    }

    void locatorsKeepTheEditorsEscapes()
    {
        QFETCH(QString, file);
        QFETCH(QString, recorded);
        QFETCH(QString, expected);
        const LocalMediaResolver resolver = makeEphemeralLocalMediaStores();
        QVERIFY(bind(resolver, u"asset://a"_s, dir_.filePath(file)));
        // The folder's path as a URL writes it; the test's folder holds no character it escapes.
        const QString canonical = QFileInfo(dir_.path()).canonicalFilePath();
        QCOMPARE(QUrl::fromLocalFile(canonical).toString(QUrl::FullyEncoded), u"file://"_s + canonical);
        // Most rows for moved files have no {dir} in the recorded text, which then stays as it is;
        // the expected text has one in each row.
        recorded.replace(u"{dir}"_s, canonical);
        expected.replace(u"{dir}"_s, canonical);
        const QHash<QString, QString> result = found(resolver, {{u"asset://a"_s, recorded}});
        QCOMPARE(result.value(u"asset://a"_s), expected);
        const QString written = result.value(u"asset://a"_s);
        // Whatever form was written, it must lead back to the bound file. A result that starts
        // with a slash is taken as a path as it stands, and anything else is read as a URL, so an
        // expected text with a wrong escape would fail here too.
        QCOMPARE(written.startsWith(u'/') ? std::optional(written) : localPathOfFileURL(QUrl(written)),
                 std::optional(canonical + u'/' + file));
    }

    void aStoppedLookUpChangesNothingMore()
    {
        const LocalMediaResolver resolver = makeEphemeralLocalMediaStores();
        QVERIFY(bind(resolver, u"asset://a"_s, dir_.filePath(u"stopped/a.wav"_s)));
        const QHash<QString, QString> recorded{{u"asset://a"_s, u"file:///Volumes/Shoot/a.wav"_s}};
        std::stop_source stop;
        // The stop is requested before the look-up begins. Asset a is bound to an existing file
        // and would otherwise be rewritten, so an unchanged map shows that the stop was heeded.
        stop.request_stop();
        QCOMPARE(found(resolver, recorded, stop.get_token()), recorded);
    }
};

TAVLIN_TEST(FoundMediaLocatorsTest)

} // namespace found_media_locators_test

#include "FoundMediaLocatorsTest.moc"
