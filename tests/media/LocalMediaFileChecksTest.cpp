/*
 * Checks, against one temporary tree of plain files, folders and symbolic links, which URLs
 * FoundationLocalMediaFileInspection accepts as media files and what URL it answers with. The tree
 * is built once before the tests, which then read it through path() and leave it unchanged. Rows
 * come from the function with the test's name plus _data, except in the test of standardized URLs,
 * which has none. The last pair needs no disk: it turns locator text into file URLs through the
 * static LocalMediaResolver::fileURL. Where a row expects text, an empty string stands for a
 * refusal.
 */
#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaResolver.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace local_media_file_checks_test {

using namespace tavlin;

namespace {

constexpr auto invalidLocator = LocalMediaResolutionError::invalidLocator;

// A failed check returns from this helper alone: the test is marked as failed, but the caller runs
// on with a missing or short file. The bytes are flushed when the file object goes out of scope.
void writeFile(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("media"), 5);
}

// Goes through Qt alone, so that expected values do not depend on LocalMediaResolver::fileURL,
// which is itself tested below.
QUrl fileURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

class LocalMediaFileChecksTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    FoundationLocalMediaFileInspection files_;

    // Joins text only: the path need not exist, and links in it stay unresolved.
    QString path(const QString &relative) const { return dir_.filePath(relative); }

private Q_SLOTS:
    // Qt Test runs this once before the other tests and skips them if it fails, so no test has to
    // cope with a half-built tree.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Media/clip.mov, Media/Sub/deep.mov, Media/Clip.fcpbundle/, MediaArchive/other.mov,
        // Outside/far.mov, and links: Media/link.mov -> clip.mov, Media/Into -> Sub,
        // Media/Away -> ../Outside, RootLink -> Media.
        QVERIFY(QDir().mkpath(path(QStringLiteral("Media/Sub"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("Media/Clip.fcpbundle"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("MediaArchive"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("Outside"))));
        writeFile(path(QStringLiteral("Media/clip.mov")));
        writeFile(path(QStringLiteral("Media/Sub/deep.mov")));
        writeFile(path(QStringLiteral("Media/locked.mov")));
        writeFile(path(QStringLiteral("MediaArchive/other.mov")));
        writeFile(path(QStringLiteral("Outside/far.mov")));
        // Removes all permission bits, which has to come after the write that creates the file.
        // The file serves the "unreadable" row.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("Media/locked.mov")), QFileDevice::Permissions()));
        // Link targets are relative, so they are resolved from the folder that holds the link:
        // "clip.mov" is found in Media, and "../Outside" leads from Media to its sibling. The tree
        // thus works wherever the temporary folder lies.
        QCOMPARE(::symlink("clip.mov", QFile::encodeName(path(QStringLiteral("Media/link.mov")))), 0);
        QCOMPARE(::symlink("Sub", QFile::encodeName(path(QStringLiteral("Media/Into")))), 0);
        QCOMPARE(::symlink("../Outside", QFile::encodeName(path(QStringLiteral("Media/Away")))), 0);
        QCOMPARE(::symlink("Media", QFile::encodeName(path(QStringLiteral("RootLink")))), 0);
        // Under the names a timeline gives its media: a link left behind by a moved card, and a folder.
        QCOMPARE(::symlink("/Volumes/Card 2/ZOOM0004_Tr1-2.WAV",
                           QFile::encodeName(path(QStringLiteral("Media/ZOOM0004_Tr1-2.WAV")))),
                 0);
        QVERIFY(QDir().mkpath(path(QStringLiteral("Media/A001_C003_0714XY.mov"))));
    }

    // Apart from the plain file itself, the one accepted row is the "localhost" form of its URL.
    // The other rows each spoil one thing about the path, the file or the URL.
    void readableRegularFileRefusesAllButPlainFiles_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("accepted");
        const QString clip = path(QStringLiteral("Media/clip.mov"));
        QTest::newRow("regular file") << fileURL(clip) << true;
        QTest::newRow("symbolic link to a file") << fileURL(path(QStringLiteral("Media/link.mov"))) << false;
        QTest::newRow("folder") << fileURL(path(QStringLiteral("Media/Sub"))) << false;
        // The name looks like that of a real recording, so a check that went by the extension
        // would let it pass. The type of the entry has to decide.
        QTest::newRow("dangling link under a medium's name")
            << fileURL(path(QStringLiteral("Media/ZOOM0004_Tr1-2.WAV"))) << false;
        QTest::newRow("folder under a medium's name")
            << fileURL(path(QStringLiteral("Media/A001_C003_0714XY.mov"))) << false;
        QTest::newRow("package") << fileURL(path(QStringLiteral("Media/Clip.fcpbundle"))) << false;
        QTest::newRow("missing") << fileURL(path(QStringLiteral("Media/gone.mov"))) << false;
        // The path up to the slash is a readable file. The added slash alone makes the URL name a
        // folder and causes the refusal.
        QTest::newRow("trailing slash") << QUrl(fileURL(clip).toString() + u'/') << false;
        // The path is absolute and exists on this disk, so the scheme is the one reason left to
        // refuse it. The next row does the same for a foreign host.
        QTest::newRow("other scheme") << QUrl(QStringLiteral("https://example.com") + clip) << false;
        QTest::newRow("other host") << QUrl(QStringLiteral("file://server") + clip) << false;
        QTest::newRow("localhost") << QUrl(QStringLiteral("file://localhost") + clip) << true;
        // Root can read a file whatever its permission bits say, so this row would fail when the
        // tests run as root.
        if (::geteuid() != 0)
            QTest::newRow("unreadable") << fileURL(path(QStringLiteral("Media/locked.mov"))) << false;
    }

    // Compares acceptance alone; the exact URL is the subject of the next test. An accepted file
    // is asked for twice to show that the answer stays the same.
    void readableRegularFileRefusesAllButPlainFiles()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, accepted);
        const auto answer = files_.readableRegularFile(url);
        QCOMPARE(answer.has_value(), accepted);
        if (accepted)
            QCOMPARE(files_.readableRegularFile(url), answer);
    }

    void readableRegularFileAnswersTheStandardizedURL()
    {
        // "Sub/./.." cancels out, so the answer must be Media/clip.mov and not the URL as it was
        // passed in.
        const QUrl messy = fileURL(path(QStringLiteral("Media/Sub/./../clip.mov")));
        const auto answer = files_.readableRegularFile(messy);
        QCOMPARE(answer, std::optional(fileURL(path(QStringLiteral("Media/clip.mov")))));
        // Only the last component is never followed: a linked folder on the way is fine.
        QCOMPARE(files_.readableRegularFile(fileURL(path(QStringLiteral("Media/Into/deep.mov")))),
                 std::optional(fileURL(path(QStringLiteral("Media/Into/deep.mov")))));
    }

    // All three columns are relative to the temporary folder. The answer names the file after
    // links are resolved, unlike readableRegularFile, which keeps Media/Into in its answer.
    void containedRegularFileCompareResolvedPaths_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("answer");
        QTest::newRow("inside") << "Media/clip.mov"
                                << "Media"
                                << "Media/clip.mov";
        QTest::newRow("deeper") << "Media/Sub/deep.mov"
                                << "Media"
                                << "Media/Sub/deep.mov";
        QTest::newRow("linked folder inside the root") << "Media/Into/deep.mov"
                                                       << "Media"
                                                       << "Media/Sub/deep.mov";
        // As text the candidate starts with the root, but Away resolves to Outside, so it ends up
        // as Outside/far.mov and is refused.
        QTest::newRow("linked folder leading outside") << "Media/Away/far.mov"
                                                       << "Media"
                                                       << "";
        // "MediaArchive" begins with the letters of "Media". A comparison of bare prefixes would
        // accept it; the match has to end at a path separator.
        QTest::newRow("sibling sharing the name's start") << "MediaArchive/other.mov"
                                                          << "Media"
                                                          << "";
        QTest::newRow("root with trailing slash") << "Media/clip.mov"
                                                  << "Media/"
                                                  << "Media/clip.mov";
        QTest::newRow("root reached through a link") << "RootLink/clip.mov"
                                                     << "RootLink"
                                                     << "Media/clip.mov";
        QTest::newRow("link to the root, file named directly") << "Media/clip.mov"
                                                               << "RootLink"
                                                               << "Media/clip.mov";
        // Its target clip.mov lies inside the root, yet it is refused, because the last component
        // must not be a link itself.
        QTest::newRow("candidate is a link") << "Media/link.mov"
                                             << "Media"
                                             << "";
        QTest::newRow("missing root") << "Media/clip.mov"
                                      << "Nowhere"
                                      << "";
    }

    void containedRegularFileCompareResolvedPaths()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, root);
        QFETCH(QString, answer);
        // The slash is taken off before joining and put back after, so "Media/" reaches the check
        // as a root URL that still ends in a slash.
        const QString rootPath = root.endsWith(u'/') ? path(root.chopped(1)) + u'/' : path(root);
        const auto result = files_.containedRegularFile(fileURL(path(candidate)), fileURL(rootPath));
        // The temporary folder may itself be reached through a link, so expected answers start
        // from its resolved path. With the plain path, correct answers could differ from them.
        const QString base = QFileInfo(dir_.path()).canonicalFilePath();
        QCOMPARE(result,
                 answer.isEmpty() ? std::optional<QUrl>() : std::optional(fileURL(base + u'/' + answer)));
        QCOMPARE(files_.containedRegularFile(fileURL(path(candidate)), fileURL(rootPath)), result);
    }

    void locatorsBecomeFileURLs_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<bool>("standardize");
        QTest::addColumn<QString>("path"); // empty: invalidLocator
        // White space is dropped at both ends, but the space inside the name is kept.
        QTest::newRow("path with white space around") << " \t/Media/a b.mov\n" << true << "/Media/a b.mov";
        QTest::newRow("file URL text") << "file:///Media/a%20b.mov" << true << "/Media/a b.mov";
        QTest::newRow("standardized") << "/Media/./x/../a.mov" << true << "/Media/a.mov";
        QTest::newRow("kept as built") << "/Media/./x/../a.mov" << false << "/Media/./x/../a.mov";
        // The leading slashes become one even without standardizing, so that "Media" stays a
        // folder and is not taken for a host.
        QTest::newRow("doubled leading slash") << "//Media/a.mov" << false << "/Media/a.mov";
        QTest::newRow("percent sign in a path") << "/Media/100%.mov" << true << "/Media/100%.mov";
        // One byte for the slash, 16381 for the letters and two for the last character make 16384
        // bytes in 16383 characters. The limit therefore counts UTF-8 bytes, and one more letter
        // goes over it.
        const QString longest = u'/' + QString(16'381, u'a') + QChar(0xe9); // 16384 UTF-8 bytes
        QTest::newRow("exactly 16384 bytes") << longest << false << longest;
        QTest::newRow("16385 bytes") << longest + u'a' << false << "";
        QTest::newRow("other scheme") << "https://example.com/a.mov" << true << "";
        QTest::newRow("bare file name") << "a.mov" << true << "";
        QTest::newRow("file URL with its letters and spaces as they are")
            << QStringLiteral("file://localhost/Съёмка/a b.mov") << true << QStringLiteral("/Съёмка/a b.mov");
        QTest::newRow("space and bracket as they are") << "file:///a b[.mov" << true << "/a b[.mov";
        // "%zz" is no valid escape, so the URL text is refused. In "/Media/100%.mov" above, the
        // text is a plain path and the percent sign is an ordinary character.
        QTest::newRow("unparsable") << "file:///a b%zz.mov" << true << "";
        QTest::newRow("only spaces") << "   " << true << "";
        QTest::newRow("empty") << "" << true << "";
    }

    // The fetched path hides the member function path() in here.
    void locatorsBecomeFileURLs()
    {
        QFETCH(QString, locator);
        QFETCH(bool, standardize);
        QFETCH(QString, path);
        const auto url = LocalMediaResolver::fileURL(locator, standardize);
        if (path.isEmpty()) {
            QCOMPARE(url, std::unexpected(invalidLocator));
            return;
        }
        QVERIFY(url.has_value());
        QVERIFY(url->isLocalFile());
        QVERIFY(url->host().isEmpty());
        // Decoded fully, so that "a%20b" and "a b" compare as the same name.
        QCOMPARE(url->path(QUrl::FullyDecoded), path);
    }
};

TAVLIN_TEST(LocalMediaFileChecksTest)

} // namespace local_media_file_checks_test

#include "LocalMediaFileChecksTest.moc"
