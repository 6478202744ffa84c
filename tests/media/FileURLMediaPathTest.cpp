/*
 * Checks that media named by file URLs in a timeline export are found on this machine. Two tests
 * write a timeline into a temporary folder, sanitize it into a map from asset ID to locator, and
 * give that map to a coordinator, which looks at the exact paths or searches beside the timeline.
 * The other two go a level lower, to how a file URL is read and which local path it names. Names
 * with Cyrillic letters, spaces and reserved characters run through all of them, since escaping is
 * where such paths go wrong.
 */
#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaResolver.h"
#include "media/TimelineLocalMediaCoordinator.h"
#include "media/TimelineSanitizer.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace file_url_media_path_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using References = TimelineLocalMediaCoordinator::References;

// Runs an event loop until the task is done, so a test slot can stay an ordinary function.
template<class T> auto await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Makes the missing folders first: section(u'/', 0, -2) drops the last part, so /m/a/b.wav gives
// /m/a. A folder that cannot be made shows as a failed open, and a short write also gives false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The path as the editor writes it in a URL: UTF-8, percent-encoded, slashes kept.
QString encodedPath(const QString &path)
{
    // Leaves only letters, digits, the marks - . _ ~ and the slash as they are, so a space becomes
    // %20 and the apostrophe in a file name %27.
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// Two sound files of a two-system shoot, named in an XMEML by their file URLs.
QByteArray xmemlNaming(const QString &interviewer, const QString &guest)
{
    // The URLs are put into the XML without XML escaping, so a caller must not pass one with an
    // ampersand or an angle bracket.
    QByteArray clips;
    int n = 0;
    for (const QString &url : {interviewer, guest}) {
        ++n;
        // Clip n covers frames (n - 1) * 100 to n * 100, so the two fill 0 to 100 and 100 to 200,
        // the duration of the sequence. The URL is the last argument for a reason: escapes in it
        // such as %20 look like place markers, and a further arg() would write into them.
        clips += QStringLiteral(R"(<track><clipitem id="clipitem-%1"><name>Take %1</name>
<duration>250</duration><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<start>%2</start><end>%3</end><in>0</in><out>100</out>
<file id="file-%1"><name>take-%1.wav</name><pathurl>%4</pathurl>
<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><duration>250</duration>
<media><audio><samplecharacteristics><depth>16</depth><samplerate>48000</samplerate></samplecharacteristics>
<channelcount>1</channelcount></audio></media></file>
<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></clipitem></track>
)")
                     .arg(n)
                     .arg((n - 1) * 100)
                     .arg(n * 100)
                     .arg(url)
                     .toUtf8();
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence id="sequence-1"><name>Interview</name><duration>200</duration>
<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><audio>)" +
           clips + "</audio></media></sequence></xmeml>\n";
}

} // namespace

class FileURLMediaPathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An XMEML moved away from its media finds them at the paths its file URLs name, whichever
    // of the two forms the editor wrote, with percent escapes and names beyond ASCII.
    void mediaAwayFromTheTimelineAreFoundByPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("encoded");

        // Each row differs in the folder, the host part or the escaping, while the two file names
        // stay the same. Those names hold Cyrillic letters, spaces and an apostrophe, so even the
        // rows with a plain ASCII folder test escapes.
        QTest::newRow("localhost, Cyrillic path") << u"Съёмка/Интервью 1"_s << u"file://localhost"_s << true;
        QTest::newRow("localhost, plain ASCII path") << u"Shoot/Interview"_s << u"file://localhost"_s << true;
        QTest::newRow("localhost in capitals") << u"Shoot/Interview"_s << u"file://LOCALHOST"_s << true;
        QTest::newRow("localhost, Cyrillic written as it is")
            << u"Съёмка/Интервью 1"_s << u"file://localhost"_s << false;
        QTest::newRow("no host, Cyrillic path") << u"Съёмка/Интервью 1"_s << u"file://"_s << true;
        QTest::newRow("no host, plain ASCII path") << u"Shoot/Interview"_s << u"file://"_s << true;
    }
    void mediaAwayFromTheTimelineAreFoundByPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, prefix);
        QFETCH(bool, encoded);
        const auto written = [&](const QString &path) {
            return prefix + (encoded ? encodedPath(path) : path);
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Media and Elsewhere are separate folders, so neither sound file lies next to the
        // timeline.
        const QString media = dir.filePath(u"Media/"_s + folder);
        const QString interviewer = media + u"/Интервьюер лав.wav"_s;
        const QString guest = media + u"/guest's lav.wav"_s;
        QVERIFY(writeFile(interviewer, "interviewer"));
        QVERIFY(writeFile(guest, "guest"));
        const QString timeline = dir.filePath(u"Elsewhere/Interview.xml"_s);
        QVERIFY(writeFile(timeline, xmemlNaming(written(interviewer), written(guest))));

        const TimelineSanitizer sanitizer{
            {QUuid(u"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"_s),
             std::make_shared<EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x5a'))},
            {}};
        const auto sanitized = sanitizer.sanitize(timeline);
        QVERIFY(sanitized);
        // Checked before any search, so that a locator lost or merged by the sanitizer is not
        // mistaken for a file that was not found.
        QCOMPARE(sanitized->locatorByAssetID.size(), 2);

        const auto coordinator =
            TimelineLocalMediaCoordinator::make(sanitized->locatorByAssetID, makeEphemeralLocalMediaStores());
        QVERIFY(coordinator);
        // Keeps only the references whose file was found, and sorts the names so the comparison
        // does not depend on the order in which references come back.
        const auto available = [](const References &references) {
            QStringList names;
            for (const LocalMediaReference &reference : references) {
                if (reference.state == LocalMediaAvailability::available)
                    names.append(reference.filename);
            }
            names.sort();
            return names;
        };
        // Written in the order sort() gives: strings compare by code unit, which puts the Latin
        // name before the Cyrillic one.
        const QStringList both{u"guest's lav.wav"_s, u"Интервьюер лав.wav"_s};
        const auto exact = await(coordinator->resolveExactPaths({}));
        QVERIFY(exact);
        QCOMPARE(available(*exact), both);

        // The search beside the timeline finds nothing there, so only the paths can find them.
        const auto fresh =
            TimelineLocalMediaCoordinator::make(sanitized->locatorByAssetID, makeEphemeralLocalMediaStores());
        // A second coordinator with new stores, so that nothing the first one found can answer for
        // this search.
        QVERIFY(fresh);
        const auto neighbours = await(fresh->resolveTimelineNeighbors(QUrl::fromLocalFile(timeline), {}, {}));
        QVERIFY(neighbours);
        QCOMPARE(available(*neighbours), both);
    }

    // Exports from other machines name their media where those machines keep them: none of those
    // paths is found here, and every medium is found by its name beside the timeline, the
    // switched-off take's too.
    void mediaOfAnotherMachineAreFoundByNameBesideIt_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("media");
        // Windows: drive D: (the colon percent-encoded, Cyrillic in upper- and lower-case hex) and a
        // network share.
        QTest::newRow("Windows, drive and share")
            << u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s
            << QStringList{u"C0042.MP4"_s, u"C0043.MP4"_s, u"240314_003.WAV"_s, u"DJI_0153.MP4"_s,
                           u"Тихая гавань (инструментал).wav"_s};
        // Drives C:, d: and E:, a share by host and one written with escaped backslashes; names that
        // URLs escape.
        const QStringList hardNames{
            u"Ксения #2 [крупно].mov"_s,
            u"Камера Б — 100% план.mov"_s,
            u"Q&A+Room; take 2.WAV"_s,
            u"\u0418\u0306ошкар-Ола — причал.mov"_s,
            u"Συνέντευξη 🎤 τηλέφωνο.mp4"_s,
            u"DJI_0412%20(1).MP4"_s,
            u"Закадр (Ирина) — дубль 3 ✔.wav"_s,
            u"Тон комнаты 'студия'.wav"_s,
            u"Очень длинное название трека для финальных титров — причал на рассвете, "
            u"лодки и чайки (инструментальная версия без вокала, мастер 24 бит).wav"_s};
        // Among these names one begins with a letter followed by a combining breve (U+0418,
        // U+0306) instead of the single composed letter, one contains the characters %20 as part
        // of the name itself, and some hold #, & and brackets, which have a meaning of their own
        // in URLs or XML.
        QTest::newRow("Windows, hard names")
            << u"freshpaths-xmeml5-interview-windows-drives-unc-hard-names-25.xml"_s << hardNames;
    }
    void mediaOfAnotherMachineAreFoundByNameBesideIt()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, media);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The export gets another base name and keeps only its suffix, so the fixture's own name
        // plays no part in the search.
        const QString timeline = dir.filePath(u"Монтаж/Ксения."_s + QFileInfo(fixture).suffix());
        QFile original(test::fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(timeline, original.readAll()));
        // The content of each file is its own name, so no two of them are alike.
        for (const QString &name : media)
            QVERIFY(writeFile(dir.filePath(u"Монтаж/"_s + name), name.toUtf8()));
        // available() returns sorted names and lists compare in order, so the expected names are
        // sorted too. QFETCH made a local copy, so the row itself is not changed.
        media.sort();

        const TimelineSanitizer sanitizer{
            {QUuid(u"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"_s),
             std::make_shared<EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x5a'))},
            {}};
        const auto sanitized = sanitizer.sanitize(timeline);
        QVERIFY(sanitized);
        // One locator for each expected medium; a difference here points at the sanitizer and not
        // at the searches below.
        QCOMPARE(sanitized->locatorByAssetID.size(), media.size());
        const auto available = [](const References &references) {
            QStringList names;
            for (const LocalMediaReference &reference : references)
                if (reference.state == LocalMediaAvailability::available)
                    names.append(reference.filename);
            names.sort();
            return names;
        };
        const auto byPath =
            TimelineLocalMediaCoordinator::make(sanitized->locatorByAssetID, makeEphemeralLocalMediaStores());
        QVERIFY(byPath);
        const auto exact = await(byPath->resolveExactPaths({}));
        QVERIFY(exact);
        // The files do exist in the timeline's folder at this point, so an empty list shows that a
        // drive or share path is not turned into a match by name. It also means that the finds
        // below come from the search beside the timeline.
        QCOMPARE(available(*exact), QStringList{});

        const auto beside =
            TimelineLocalMediaCoordinator::make(sanitized->locatorByAssetID, makeEphemeralLocalMediaStores());
        // Starts from empty stores again, so the failed look-up by path has no influence on this
        // one.
        QVERIFY(beside);
        const auto neighbours =
            await(beside->resolveTimelineNeighbors(QUrl::fromLocalFile(timeline), {}, {}));
        QVERIFY(neighbours);
        QCOMPARE(available(*neighbours), media);
    }

    // Both forms of one path read as the one file; a URL naming another host names none here.
    void fileURLFormsNameOnePath()
    {
        // The two URLs differ only in the host, and both have to give the same QUrl.
        const auto plain =
            LocalMediaResolver::fileURL(u"file:///Volumes/%D0%A1%D1%8A%C3%AB/a%20b.wav"_s, true);
        const auto localhost =
            LocalMediaResolver::fileURL(u"file://localhost/Volumes/%D0%A1%D1%8A%C3%AB/a%20b.wav"_s, true);
        QVERIFY(plain && localhost);
        QCOMPARE(*localhost, *plain);
        // The host is dropped while the URL is read, not merely ignored in the comparison, so
        // later code meets a single form of a local file.
        QCOMPARE(localhost->host(), QString());
        QCOMPARE(localhost->path(QUrl::FullyDecoded), u"/Volumes/Съë/a b.wav"_s);
        // Another host does not make the reading fail. It is kept in the result, so a caller has
        // to look at the host before taking the path for a local one.
        const auto remote = LocalMediaResolver::fileURL(u"file://server/Volumes/a.wav"_s, true);
        QVERIFY(remote);
        QCOMPARE(remote->host(), u"server"_s);
    }

    // A file URL names its path whichever of the characters that may stand as they are its writer
    // escaped: the brackets Qt and some editors leave bare, a plus that is no space, a literal
    // percent, an ampersand, a semicolon, an apostrophe. Escapes that cannot be read name nothing.
    void fileURLsNameTheirPathsWithEveryCharacter_data()
    {
        QTest::addColumn<QString>("locator");
        // An empty path stands for a locator that names no local file.
        QTest::addColumn<QString>("path");
        // The hash is escaped in this row and the next, because a bare one would begin the
        // fragment and end the path at "Take ".
        QTest::newRow("bare brackets")
            << u"file:///m/Take%20%232%20[wide].mov"_s << u"/m/Take #2 [wide].mov"_s;
        QTest::newRow("escaped brackets")
            << u"file:///m/Take%20%232%20%5Bwide%5D.mov"_s << u"/m/Take #2 [wide].mov"_s;
        QTest::newRow("plus, ampersand, semicolon, apostrophe")
            << u"file:///m/Q&A+Room;%20Ola's.wav"_s << u"/m/Q&A+Room; Ola's.wav"_s;
        // Escapes are decoded exactly once: %25 gives a percent sign and %2520 the text %20. A
        // second pass would turn DJI%20(1) into DJI (1), which is another file.
        QTest::newRow("literal percent, escaped escape")
            << u"file:///m/100%25%20DJI%2520(1).MP4"_s << u"/m/100% DJI%20(1).MP4"_s;
        // A bare question mark would start the query and leave only /m/Why as the path.
        QTest::newRow("escaped question mark") << u"file:///m/Why%3F.mov"_s << u"/m/Why?.mov"_s;
        QTest::newRow("emoji written as it is") << u"file:///m/🎤 Voice.wav"_s << u"/m/🎤 Voice.wav"_s;
        // One bad escape spoils the whole locator: it is not passed on with the raw %zz left in
        // the name. The next row does the same for an escape with a single digit at the end.
        QTest::newRow("malformed escape") << u"file:///m/a%zz.wav"_s << QString();
        QTest::newRow("escape cut short") << u"file:///m/a%2"_s << QString();
        QTest::newRow("other scheme") << u"http://example.com/m/a.wav"_s << QString();
        QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void fileURLsNameTheirPathsWithEveryCharacter()
    {
        QFETCH(QString, locator);
        QFETCH(QString, path);
        const auto url = LocalMediaResolver::fileURL(locator, true);
        // A locator can be turned down at either step, by fileURL or by localPath. Both end as an
        // empty optional and then as an empty string, so the rows do not say which step refuses.
        const auto local = url ? FoundationLocalMediaFileInspection::localPath(*url) : std::nullopt;
        QCOMPARE(local.value_or(QString()), path);
    }
};

TAVLIN_TEST(FileURLMediaPathTest)

} // namespace file_url_media_path_test

#include "FileURLMediaPathTest.moc"
