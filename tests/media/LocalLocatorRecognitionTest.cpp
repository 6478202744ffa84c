#include "media/LocalLocatorRecognition.h"

#include "support/TestRegistry.h"

#include <QTest>
#include <QUrl>

namespace local_locator_recognition_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Found = std::expected<std::optional<QString>, TimelineSanitizerError>;
using Contains = std::expected<bool, TimelineSanitizerError>;

const Found none = std::optional<QString>();
const Found residual = std::unexpected(TimelineSanitizerError::residualLocalLocator);

QString percentEncoded(const QString &text, int times)
{
    QString encoded = text;
    for (int k = 0; k < times; ++k)
        encoded = QString::fromLatin1(QUrl::toPercentEncoding(encoded));
    return encoded;
}

} // namespace

class LocalLocatorRecognitionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void candidates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("candidate");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("lone slash") << u"/"_s << false;
        QTest::newRow("three slashes") << u"///"_s << false;
        QTest::newRow("slash then space") << u"/ x"_s << false;
        QTest::newRow("users path") << u"/Users/me/Clip.mov"_s << true;
        QTest::newRow("two slashes and a server") << u"//server/share/a.mov"_s << true;
        QTest::newRow("network path") << u"\\\\server\\share\\a.mov"_s << true;
        QTest::newRow("two backslashes then space") << u"\\\\ x"_s << false;
        QTest::newRow("drive, backslash") << u"C:\\Media\\a.mov"_s << true;
        QTest::newRow("drive, slash") << u"d:/media/a.wav"_s << true;
        QTest::newRow("drive, space") << u"C: media"_s << false;
        QTest::newRow("file URL, volumes") << u"file:///Volumes/Media/a.mov"_s << true;
        QTest::newRow("file URL, localhost, encoded drive") << u"file://localhost/D%3a/media/a.wav"_s << true;
        QTest::newRow("file URL in capitals") << u"FILE:///Users/a.mov"_s << true;
        QTest::newRow("file URL, single slash path") << u"file:///"_s << false;
        QTest::newRow("file URL, host only") << u"file://server"_s << false;
        QTest::newRow("file URL with query") << u"file:///Users/a.mov?x=1"_s << false;
        QTest::newRow("file URL with fragment") << u"file:///Users/a.mov#t"_s << false;
        QTest::newRow("file URL, raw space") << u"file:///Users/my clip.mov"_s << false;
        QTest::newRow("file URL, bad escape") << u"file:///Users/%zz.mov"_s << false;
        QTest::newRow("file URL, bare brackets in a name") << u"file:///Users/me/Take%20[wide].mov"_s << true;
        QTest::newRow("file URL, localhost, bare brackets")
            << u"file://localhost/Users/me/%232%20[wide].mov"_s << true;
        QTest::newRow("file URL, bracketed host") << u"file://[::1]/Users/a.mov"_s << true;
        QTest::newRow("file URL, escaped share backslashes")
            << u"file://localhost/%5c%5cnas01%5ca.mov"_s << true;
        QTest::newRow("file URL, share host") << u"file://nas01/Projects/a.mov"_s << true;
        QTest::newRow("asset identity") << u"asset://0f8fad5b-d9cb-469f-a165-70867728950e"_s << false;
        QTest::newRow("https") << u"https://cdn.example.com/a.mov"_s << false;
        QTest::newRow("relative") << u"Media/a.mov"_s << false;
        QTest::newRow("full-width solidus") << u"／Users／me／a.mov"_s << false;
    }

    void candidates()
    {
        QFETCH(QString, text);
        QFETCH(bool, candidate);
        QCOMPARE(localLocatorCandidate(text), candidate);
    }

    void locatorOfAReference_data()
    {
        const QString path = u"/Users/me/My Clip.mov"_s;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Found>("found");
        QTest::newRow("trimmed") << u"\n  /Users/me/a.mov \t"_s << Found(u"/Users/me/a.mov"_s);
        QTest::newRow("file URL kept as written")
            << u"file:///Users/me/My%20Clip.mov"_s << Found(u"file:///Users/me/My%20Clip.mov"_s);
        QTest::newRow("encoded once") << percentEncoded(path, 1) << Found(path);
        QTest::newRow("encoded four times") << percentEncoded(path, 4) << Found(path);
        QTest::newRow("encoded five times") << percentEncoded(path, 5) << residual;
        QTest::newRow("https") << u"https://cdn.example.com/a.mov"_s << none;
        QTest::newRow("malformed escape") << u"%zz/Users/a"_s << none;
        QTest::newRow("decodes to non-UTF-8") << u"%FF%2FUsers"_s << none;
        QTest::newRow("file URL with query") << u"file:///Users/a.mov?x=1"_s << none;
        // Kept as written, so that the hash in the name stays escaped.
        QTest::newRow("file URL with bare brackets kept as written")
            << u"file:///Users/me/Take%20%232%20[wide].mov"_s
            << Found(u"file:///Users/me/Take%20%232%20[wide].mov"_s);
        QTest::newRow("full-width solidus") << u"／Users／me／a.mov"_s << none;
    }

    void locatorOfAReference()
    {
        QFETCH(QString, text);
        QFETCH(Found, found);
        QCOMPARE(localLocator(text), found);
        QCOMPARE(localLocatorInUtf8(text.toUtf8()), found);
    }

    void locatorsInFreeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Contains>("contains");
        QTest::newRow("asset identity")
            << u" asset://0f8fad5b-d9cb-469f-a165-70867728950e\n"_s << Contains(false);
        QTest::newRow("asset identity with a space, users path")
            << u"asset://x /Users/me/a.mov"_s << Contains(true);
        QTest::newRow("asset identity with a space, nothing local") << u"asset://x y"_s << Contains(false);
        QTest::newRow("https with host") << u"https://example.com/Users/me/"_s << Contains(false);
        QTest::newRow("http with host") << u"http://example.com/media/a.mov"_s << Contains(false);
        QTest::newRow("volumes after a space") << u"Shot on /Volumes/Card/A001.mov"_s << Contains(true);
        QTest::newRow("two words and a slash") << u"either/or"_s << Contains(false);
        QTest::newRow("fraction") << u"1/2 speed"_s << Contains(false);
        QTest::newRow("rational time") << u"86486400/24000s"_s << Contains(false);
        QTest::newRow("users folder after a digit") << u"take 2/Users/me/a.mov"_s << Contains(true);
        QTest::newRow("volumes folder after a fraction") << u"1/2/Volumes/Card/a.mov"_s << Contains(true);
        QTest::newRow("path after a rational time") << u"1001/24000s /Media/a.mov"_s << Contains(true);
        QTest::newRow("home path after a digit") << u"3~/Movies"_s << Contains(true);
        QTest::newRow("classic colon path") << u"Macintosh HD:Users:me:Movies:a.mov"_s << Contains(true);
        QTest::newRow("colon path after a bar") << u"x|Disk:Volumes:a"_s << Contains(true);
        QTest::newRow("colon path on a new line") << u"take 2\nDisk:Users:me"_s << Contains(true);
        QTest::newRow("colon path after a vertical tab") << u"a\vDisk:movies:b"_s << Contains(true);
        QTest::newRow("colon path broken by a tag") << u"<a:users:b"_s << Contains(false);
        QTest::newRow("drive path in a sentence") << u"see C:\\Media\\a.mov now"_s << Contains(true);
        QTest::newRow("network path in a sentence") << u"on \\\\nas\\share"_s << Contains(true);
        QTest::newRow("file URL in a sentence") << u"at file://localhost/x now"_s << Contains(true);
        QTest::newRow("file URL, localhost only") << u"at file://localhost/ now"_s << Contains(false);
        QTest::newRow("home path") << u"~/Movies/a.mov"_s << Contains(true);
        QTest::newRow("named home path") << u"at ~user/Movies"_s << Contains(true);
        QTest::newRow("named home path in brackets") << u"(~user\\Movies)"_s << Contains(true);
        QTest::newRow("approximate fraction") << u"a ~5/10 take"_s << Contains(false);
        QTest::newRow("named home path, folder of digits") << u"~user1/2024"_s << Contains(true);
        QTest::newRow("relative path") << u"user/Media/a.wav"_s << Contains(false);
        QTest::newRow("private path, any case") << u"x/PRIVATE/var"_s << Contains(true);
        QTest::newRow("encoded path") << u"clip%20at%20%2FMedia%2Fa.mov"_s << Contains(true);
        QTest::newRow("full-width solidus") << u"／Users／me／a.mov"_s << Contains(true);
        QTest::newRow("plain words") << u"Interview, take 2 (best)"_s << Contains(false);
        QTest::newRow("ratio with colons") << u"16:9"_s << Contains(false);
        QTest::newRow("encoded five times")
            << percentEncoded(u"/Media/a.mov"_s, 5)
            << Contains(std::unexpected(TimelineSanitizerError::residualLocalLocator));
        // Beyond ASCII: words alone name nothing; a path byte written as such or as a character
        // that compatibility composition turns into one still does.
        QTest::newRow("Cyrillic words and punctuation")
            << u"Интервью Анны — дубль 3, «причал»…"_s << Contains(false);
        QTest::newRow("accents and an emoji") << u"Zoë's café 🎬 scène 12 (Łódź)"_s << Contains(false);
        QTest::newRow("volumes path after Cyrillic")
            << u"снято на /Volumes/Карта/A001.mov"_s << Contains(true);
        QTest::newRow("full-width solidus after Cyrillic")
            << u"Анна ／Users／anna／a.mov"_s << Contains(true);
        QTest::newRow("small colons after Cyrillic") << u"Диск﹕Users﹕anna"_s << Contains(true);
        QTest::newRow("full-width reverse solidus") << u"на ＼＼nas＼share"_s << Contains(true);
        QTest::newRow("full-width percent escapes") << u"клип％2FUsers％2Fanna％2Fa.mov"_s << Contains(true);
        QTest::newRow("bold letters and full-width solidus") << u"／𝐔𝐬𝐞𝐫𝐬／me"_s << Contains(true);
        QTest::newRow("full-width colon ratio") << u"кадр 16：9"_s << Contains(false);
        // A web address is allowed by its host and path; its query and fragment are read as text.
        QTest::newRow("path in a web address's query")
            << u"https://example.com/view?path=/Users/editor/a.wav"_s << Contains(true);
        QTest::newRow("encoded path in a web address's query")
            << u"https://example.com/view?path=%2FUsers%2Feditor%2Fa.wav"_s << Contains(true);
        QTest::newRow("path in a later parameter")
            << u"https://example.com/view?id=7&path=/srv/a.wav"_s << Contains(true);
        QTest::newRow("path in a web address's fragment")
            << u"https://example.com/view#/Volumes/Card/a.mov"_s << Contains(true);
        QTest::newRow("path in the query of an address in a sentence")
            << u"see https://example.com/v?p=/srv/a.wav now"_s << Contains(true);
        QTest::newRow("ordinary query and fragment")
            << u"https://example.com/watch?v=abc123&t=30s#top"_s << Contains(false);
        QTest::newRow("web address of a document")
            << u"https://example.com/docs/brief.pdf"_s << Contains(false);
        QTest::newRow("another address in the query")
            << u"https://example.com/go?to=https://other.example.com/a"_s << Contains(false);
        // Quotes and marks of any script end a path as ASCII ones do.
        QTest::newRow("path in typographic quotes") << u"“/srv/a”"_s << Contains(true);
        QTest::newRow("drive path in guillemets") << u"«C:\\x»"_s << Contains(true);
        QTest::newRow("path in corner brackets after a word") << u"см.「/srv/a」"_s << Contains(true);
        QTest::newRow("path in backticks") << u"`/srv/a`"_s << Contains(true);
        QTest::newRow("a dash inside a word stays part of it") << u"a—/b"_s << Contains(false);
        // An empty host leaves the path absolute; a user part is read as a value.
        QTest::newRow("path after an empty host") << u"https:///home/a"_s << Contains(true);
        QTest::newRow("path in the user part") << u"https://%2Fsrv%2Fa@example.com/"_s << Contains(true);
        // A route of a web page in a query or fragment names no file; a home folder or a media
        // file there does.
        QTest::newRow("route in a fragment") << u"https://example.com/#/projects/12"_s << Contains(false);
        QTest::newRow("route in a query")
            << u"https://example.com/login?next=/dashboard"_s << Contains(false);
        QTest::newRow("route without a scheme") << u"docs#/install/linux"_s << Contains(false);
        QTest::newRow("home folder in a route") << u"docs#/home/a"_s << Contains(true);
        QTest::newRow("media file in a route") << u"?open=/srv/a.mov"_s << Contains(true);
        QTest::newRow("route, then a path in the sentence")
            << u"https://example.com/#/projects/12 from /srv/a"_s << Contains(true);
    }

    void locatorsInFreeText()
    {
        QFETCH(QString, text);
        QFETCH(Contains, contains);
        QCOMPARE(containsLocalLocator(text), contains);
        QCOMPARE(containsLocalLocatorInUtf8(text.toUtf8()), contains);
        // The wider rule of values finds at least as much.
        if (!contains || *contains)
            QCOMPARE(containsPrivateLocatorInUtf8(text.toUtf8()), contains);
    }

    void filesNamedInValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("names");
        QTest::newRow("share address") << u"smb://nas/share/a.wav"_s << true;
        QTest::newRow("share address in capitals") << u"AFP://NAS/a.wav"_s << true;
        QTest::newRow("share address in a sentence") << u"copied from nfs://10.0.0.2/x, then"_s << true;
        QTest::newRow("share address after a colon") << u"source:smb://nas/a"_s << true;
        QTest::newRow("plain web address") << u"http://example.com/media/a.mov"_s << true;
        QTest::newRow("web address with a user and port") << u"ftp://me@nas:21/a"_s << true;
        QTest::newRow("encoded share address") << u"smb%3A%2F%2Fnas%2Fa.wav"_s << true;
        QTest::newRow("full-width share address") << u"smb:／／nas／a.wav"_s << true;
        QTest::newRow("relative file URL") << u"file:Media/a.wav"_s << true;
        QTest::newRow("relative file URL, parent folder") << u"see file:../a.wav"_s << true;
        QTest::newRow("relative file URL in capitals") << u"FILE:a.wav"_s << true;
        QTest::newRow("secure web address") << u"https://example.com/a"_s << false;
        QTest::newRow("secure web address in a sentence") << u"see https://example.com/a now"_s << false;
        QTest::newRow("asset identity in a sentence") << u"was asset://abc then"_s << false;
        // An empty host leaves the path after it absolute.
        QTest::newRow("scheme with an empty host") << u"smb:///a"_s << true;
        QTest::newRow("identifier with a colon") << u"FxPlug:4731E73A-8DAC-4113-9A30-AE85B1761265"_s << false;
        QTest::newRow("word before a colon") << u"Profile: file name"_s << false;
        QTest::newRow("file and a space") << u"file: a.wav"_s << false;
        QTest::newRow("scheme inside a word") << u"xsmb://nas"_s << true;
        QTest::newRow("built-in template path") << u".../Titles.localized/Basic Title.moti"_s << false;
        QTest::newRow("urn") << u"urn:uuid:6f1c2d3e"_s << false;
        QTest::newRow("Cyrillic name") << u"Рекордер Михаил 12 — дорожка «1-2»"_s << false;
        QTest::newRow("full-width share address after Cyrillic")
            << u"с диска ｓｍｂ：／／nas／a.wav"_s << true;
        // A relative path names a file by a separator and the extension of a media or project file.
        QTest::newRow("relative path") << u"user/Media/a.wav"_s << true;
        QTest::newRow("parent folder") << u"../user/Media/a.wav"_s << true;
        QTest::newRow("this folder") << u"./user-a.wav"_s << true;
        QTest::newRow("backslashes") << u"..\\user\\a.WAV"_s << true;
        QTest::newRow("in a sentence, with its full stop") << u"Copied from Media/a.mov."_s << true;
        QTest::newRow("in brackets") << u"(see Media/a.mov)"_s << true;
        QTest::newRow("after a label") << u"source:Media/a.mov"_s << true;
        QTest::newRow("project file") << u"Projects/Cut.fcpxml"_s << true;
        QTest::newRow("between digits") << u"take1/2.wav"_s << true;
        QTest::newRow("name with a space, from a parent folder") << u"../Media/Take 1.mov is best"_s << true;
        QTest::newRow("name with a space, two folders deep") << u"user/Media/Take 1.mov"_s << true;
        // Names hold spaces as editors' folders and files do; "%20" and no-break spaces read as spaces.
        QTest::newRow("name with a space") << u"Media/Take 1.mov"_s << true;
        QTest::newRow("names with spaces, two folders") << u"Cards/Card 1/Take 1.mov"_s << true;
        QTest::newRow("name of two words") << u"Media/My Take.wav"_s << true;
        QTest::newRow("name with two spaces in a row") << u"Media/Take  1.mov"_s << true;
        QTest::newRow("project file with a space") << u"Media/Take 1.prproj"_s << true;
        QTest::newRow("name with an escaped space") << u"Media/Take%201.mov"_s << true;
        QTest::newRow("name with a no-break space") << u"Media/Take\u00A01.mov"_s << true;
        QTest::newRow("folder with a no-break space") << u"Cards/Card\u00A01/Take\u00A01.mov"_s << true;
        QTest::newRow("name with a space, in a sentence") << u"Copied from Media/Take 1.mov."_s << true;
        QTest::newRow("name with a space, after prose") << u"and/or Media/Take 1.mov"_s << true;
        QTest::newRow("Cyrillic name with a space") << u"Медиа/Дубль 1.mov"_s << true;
        QTest::newRow("relative path in a web address's query")
            << u"https://example.com/view?path=editor/Media/a.wav"_s << true;
        QTest::newRow("slash in prose before a name in capitals") << u"and/or Take 1.mov"_s << false;
        QTest::newRow("slash between small words before a file name") << u"his/her take 2.mov"_s << false;
        QTest::newRow("pair of letters before a file name") << u"A/B cam Take 2.mov"_s << false;
        QTest::newRow("fraction before a name in capitals") << u"1/2 Take 3.mov"_s << false;
        QTest::newRow("date before a name in capitals") << u"Shot 12/25/2026 Take 1.mov"_s << false;
        QTest::newRow("dated folders before a name with a space") << u"Cards/2026/Day 1.mov"_s << true;
        QTest::newRow("small words after the slash") << u"Music/SFX stems in final mix.wav"_s << false;
        QTest::newRow("sentence ends after the slash") << u"INT./EXT. Take 2.mov"_s << false;
        QTest::newRow("no-break space in prose") << u"and/or\u00A0a.wav"_s << false;
        QTest::newRow("prose in a web address's query") << u"https://example.com/search?q=and/or"_s << false;
        QTest::newRow("encoded") << u"..%2Fuser%2Fa.wav"_s << true;
        QTest::newRow("full-width solidus") << u"user／a.wav"_s << true;
        QTest::newRow("after Cyrillic") << u"копия: ../user/a.wav"_s << true;
        QTest::newRow("slash in prose") << u"and/or"_s << false;
        QTest::newRow("hours a day") << u"24/7"_s << false;
        QTest::newRow("fraction") << u"1/2"_s << false;
        QTest::newRow("fraction before a file name") << u"50/50 mix.wav"_s << false;
        QTest::newRow("slash in prose before a file name") << u"and/or a.wav"_s << false;
        QTest::newRow("slash in Cyrillic prose before a file name") << u"он/она: дубль a.wav"_s << false;
        QTest::newRow("folder without a file") << u"user/Media/"_s << false;
        QTest::newRow("other extension") << u"Looks/teal.cube"_s << false;
        QTest::newRow("bare file name") << u"a.wav"_s << false;
        QTest::newRow("extension alone") << u"Media/.wav"_s << false;
        QTest::newRow("secure web address of a media file")
            << u"see https://example.com/a.mov now"_s << false;
        QTest::newRow("template of the editor's own")
            << u".../Generators.localized/Solids.localized/Custom.motn"_s << false;
        // A named user's home folder, as "~/" is one's own.
        QTest::newRow("named home folder") << u"~user/a.wav"_s << true;
        QTest::newRow("named home folder, backslash") << u"~user\\a.wav"_s << true;
        QTest::newRow("named home folder, dotted name") << u"~first.last/Movies"_s << true;
        QTest::newRow("named home folder after Cyrillic") << u"копия ~anna/Видео"_s << true;
        QTest::newRow("tilde before a number") << u"~1/2 speed"_s << false;
        QTest::newRow("tilde inside a word") << u"take~user/x"_s << false;
    }

    void filesNamedInValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, names);
        QCOMPARE(containsPrivateLocatorInUtf8(text.toUtf8()), Contains(names));
    }

    // A media reference that is a secure web address leaves as it is unless its query or fragment
    // names a file; then it is replaced as a path would be.
    void webAddressesAsMediaReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("plain") << u"https://cdn.example.com/a.mov"_s << false;
        QTest::newRow("ordinary query") << u"https://cdn.example.com/a.mov?token=abc&t=3"_s << false;
        QTest::newRow("absolute path in the query")
            << u"https://example.com/view?path=/Users/editor/a.wav"_s << true;
        QTest::newRow("encoded path in the query")
            << u"https://example.com/view?path=%2FUsers%2Feditor%2Fa.wav"_s << true;
        QTest::newRow("relative path in the fragment")
            << u"https://example.com/view#Media/Take%201.mov"_s << true;
    }

    void webAddressesAsMediaReferences()
    {
        QFETCH(QString, text);
        QFETCH(bool, isPrivate);
        QCOMPARE(isPrivateMediaLocatorInUtf8(text.toUtf8()), isPrivate);
        const auto unlisted = unlistedMediaLocatorInUtf8(text.toUtf8());
        QVERIFY(unlisted);
        QCOMPARE(unlisted->has_value(), isPrivate);
    }

    void allowedRemoteReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("asset identity") << u"ASSET://abc"_s << true;
        QTest::newRow("asset identity with a tab") << u"asset://a\tb"_s << false;
        QTest::newRow("https with host") << u"  https://example.com/a "_s << true;
        QTest::newRow("https without host") << u"https:///a"_s << false;
        QTest::newRow("https with a space") << u"https://example.com/a b"_s << false;
        QTest::newRow("http") << u"http://example.com/a"_s << false;
    }

    void allowedRemoteReferences()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedRemoteReference(text), allowed);
    }

    // A long run of spaces without a colon must not make the colon-path test quadratic.
    void scansLongTextsInLinearTime()
    {
        QString text;
        for (int k = 0; k < 400'000; ++k)
            text += u"a "_s;
        text += u":users:"_s;
        QCOMPARE(containsLocalLocator(text), Contains(true));
        text.chop(7);
        QCOMPARE(containsLocalLocator(text), Contains(false));

        // Nor a name that goes on over many spaces, or an address with many parameters.
        QByteArray name = "Cards/Card 1/";
        for (int k = 0; k < 400'000; ++k)
            name += "Take ";
        QCOMPARE(containsPrivateLocatorInUtf8(name + "1.mov"), Contains(true));
        QCOMPARE(containsPrivateLocatorInUtf8(name + "1.txt"), Contains(false));
        QByteArray address = "https://example.com/view?";
        for (int k = 0; k < 200'000; ++k)
            address += "a=1&";
        QCOMPARE(containsPrivateLocatorInUtf8(address + "path=Media/a.wav"), Contains(true));
        QCOMPARE(containsPrivateLocatorInUtf8(address + "b=2"), Contains(false));

        // Nor many names with open brackets, lower-case words that may lead to a further folder,
        // or routes.
        QCOMPARE(containsPrivateLocatorInUtf8(QByteArray("Media/Take 1 ( ").repeated(100'000)),
                 Contains(false));
        const QByteArray words = "Footage/Video" + QByteArray(" from").repeated(400'000);
        QCOMPARE(containsPrivateLocatorInUtf8(words + " camera/take 3.mov"), Contains(true));
        QCOMPARE(containsPrivateLocatorInUtf8(words + " mix.mov"), Contains(false));
        QCOMPARE(containsPrivateLocatorInUtf8(QByteArray("docs#/a?b=/c ").repeated(200'000)),
                 Contains(false));
    }
};

TAVLIN_TEST(LocalLocatorRecognitionTest)

} // namespace local_locator_recognition_test

#include "LocalLocatorRecognitionTest.moc"
