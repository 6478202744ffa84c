/*
 * Tests the way from a chosen timeline file to a bookmark and back to the same sanitised timeline,
 * and the replacement of asset IDs in a document by local locators. The first half runs through a
 * bookmark client and an in-memory store that init() renews: attach() saves a bookmark, and
 * reopenSource loads it, opens access, sanitises the file and closes access. Each rederiver is
 * built afresh over those two shared objects, so state passes between calls only through them. The
 * second half uses static functions and needs no files.
 */
#include "media/TimelineLocatorRederiver.h"
#include "media/EphemeralTimelineIdentityKeyStore.h"

#include "platform/VolatileSecurityScopedBookmarkClient.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace timeline_locator_rederiver_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Error = TimelineLocatorRederivationError;
using Rehydration = TimelineLocatorRehydrationError;
using Reopened = std::expected<SanitizedTimeline, TimelineLocatorRederivationFailure>;

// Keeps the bookmark in memory; optionally cancels the caller when it is read.
class MemoryStore final : public TimelineSourceBookmarkStore
{
public:
    std::optional<QByteArray> bookmark;
    // Not owned and null by default; the stop source must outlive the load that uses it.
    std::stop_source *cancelOnLoad = nullptr;

    QCoro::Task<Result<void>> save(QByteArray value) override
    {
        bookmark = std::move(value);
        co_return Result<void>();
    }
    QCoro::Task<Result<std::optional<QByteArray>>> load() override
    {
        // The stop is requested but the bookmark is still returned, so the caller receives a good
        // value and has to notice the cancellation by itself.
        if (cancelOnLoad)
            cancelOnLoad->request_stop();
        // A copy: the stored value must survive the read.
        const std::optional<QByteArray> copy = bookmark;
        co_return copy;
    }
};

// A success gives nullopt, so comparing with an expected error fails when a reopen works against
// expectation.
std::optional<Error> errorOf(const Reopened &result)
{
    return result ? std::nullopt : result.error().error();
}

const QByteArray cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.10\">\n<resources>"
                       "<asset id=\"r1\" src=\"file:///Users/ed/Clip.mov\"/></resources>\n</fcpxml>\n";

// The rehydration tests map knownID to a locator and never otherID, which therefore serves as the
// unknown identity.
const QString knownID = u"asset://0b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d"_s;
const QString otherID = u"asset://7a6b5c4d-3e2f-4a1b-8c9d-0e1f2a3b4c5d"_s;

} // namespace

class TimelineLocatorRederiverTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks_;
    std::shared_ptr<MemoryStore> store_;

    // The project ID and key are constants, so separate rederivers derive the same asset IDs from
    // the same file. Comparing an attached timeline with a reopened one depends on this.
    TimelineLocatorRederiver rederiver() const
    {
        const TimelineSanitizer sanitizer{
            {QUuid(u"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"_s),
             std::make_shared<EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x5a'))},
            {}};
        return TimelineLocatorRederiver{sanitizer, bookmarks_, store_};
    }

    // Writes the sample timeline anew each time, because the directory lasts as long as the test
    // object and a test may have spoiled the file. Returns an empty path if writing fails.
    QString placeCut()
    {
        const QString path = dir_.filePath(u"Cut.fcpxml"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(cut) != cut.size())
            return {};
        // Closing flushes the buffered bytes, so whoever opens the path next sees the full text.
        // The mode is then set to owner read and write, whatever the umask gave.
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
        return path;
    }

    // The timeline chosen, bookmarked and saved as at attach time.
    QUrl attach()
    {
        const QUrl url = QUrl::fromLocalFile(placeCut());
        // If preparing fails the store stays empty, and a later reopen reports bookmarkMissing.
        const auto prepared = rederiver().prepareSource(url);
        if (prepared)
            store_->bookmark = prepared->bookmark;
        return url;
    }

private Q_SLOTS:
    // Runs before every test function and data row, so each starts with an empty access log, no
    // saved bookmark and no simulated failures.
    void init()
    {
        QVERIFY(dir_.isValid());
        bookmarks_ = std::make_shared<VolatileSecurityScopedBookmarkClient>();
        store_ = std::make_shared<MemoryStore>();
    }

    void preparedSourceBookmarksTheStandardisedURL()
    {
        const QString path = placeCut();
        // The folder sub need not exist: the dots are removed from the text of the path, leaving
        // Cut.fcpxml directly in the directory.
        const QUrl dotted = QUrl::fromLocalFile(dir_.path() + u"/./sub/../Cut.fcpxml"_s);
        const auto prepared = rederiver().prepareSource(dotted);
        QVERIFY(prepared);
        QCOMPARE(bookmarks_->resolveBookmarkData(prepared->bookmark)->url, QUrl::fromLocalFile(path));

        QCOMPARE(rederiver().prepareSource(QUrl(u"https://example.com/Cut.fcpxml"_s)),
                 std::unexpected(Error::persistenceFailed));
    }

    void reopenedSourceMatchesTheAttachedOne()
    {
        const QUrl url = attach();
        const auto attached = rederiver().sanitizer.sanitize(url.toLocalFile());
        QVERIFY(attached);
        QCOMPARE(QCoro::waitFor(rederiver().loadSourceBookmark()),
                 (TimelineLocatorRederiver::Result<std::optional<QByteArray>>(store_->bookmark)));

        const Reopened reopened = QCoro::waitFor(rederiver().reopenSource());
        QVERIFY(reopened);
        QCOMPARE(*reopened, *attached);
        // Exactly one start and one stop: neither preparing the source nor loading its bookmark
        // leaves an entry, and reopening closes what it opened.
        QCOMPARE(bookmarks_->accessLog(),
                 (QStringList{u"start "_s + url.toString(), u"stop "_s + url.toString()}));
    }

    // Each simulated failure is switched off before the next is set, so every refusal has a single
    // cause.
    void reopenRefusals()
    {
        QCOMPARE(errorOf(QCoro::waitFor(rederiver().reopenSource())), Error::bookmarkMissing);

        const QUrl url = attach();
        bookmarks_->setMissing(url);
        QCOMPARE(errorOf(QCoro::waitFor(rederiver().reopenSource())), Error::sourceUnavailable);
        bookmarks_->setMissing(url, false);

        bookmarks_->setStale(url);
        QCOMPARE(errorOf(QCoro::waitFor(rederiver().reopenSource())), Error::bookmarkStale);
        bookmarks_->setStale(url, false);

        bookmarks_->setAccessDenied(url);
        QCOMPARE(errorOf(QCoro::waitFor(rederiver().reopenSource())), Error::accessDenied);
        bookmarks_->setAccessDenied(url, false);

        // A source that no longer sanitises; access is still given back.
        QFile file(url.toLocalFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<fcpxml");
        file.close();
        QCOMPARE(errorOf(QCoro::waitFor(rederiver().reopenSource())), Error::sourceUnavailable);
        // Only the last two entries are compared, since the earlier attempts may have left their
        // own in the log.
        QCOMPARE(bookmarks_->accessLog().mid(bookmarks_->accessLog().size() - 2),
                 (QStringList{u"start "_s + url.toString(), u"stop "_s + url.toString()}));

        QCOMPARE(errorOf(rederiver().reopenSource(QByteArray())), Error::persistenceFailed);
        // 1,048,577 bytes is one more than 1 MiB. Empty and oversized bookmarks are refused as
        // badly stored data, while short garbage gets as far as being resolved and fails as
        // sourceUnavailable.
        QCOMPARE(errorOf(rederiver().reopenSource(QByteArray(1'048'577, 'v'))), Error::persistenceFailed);
        QCOMPARE(errorOf(rederiver().reopenSource(QByteArray("garbage"))), Error::sourceUnavailable);
    }

    void cancellationIsNotAFailure()
    {
        const QUrl url = attach();
        std::stop_source stop;
        stop.request_stop();
        const Reopened direct = rederiver().reopenSource(*store_->bookmark, stop.get_token());
        QVERIFY(!direct && direct.error().isCancelled());
        // The stop was requested beforehand, yet access was started and stopped once, so the
        // cancelled path must also give access back.
        QCOMPARE(bookmarks_->accessLog(),
                 (QStringList{u"start "_s + url.toString(), u"stop "_s + url.toString()}));

        std::stop_source duringLoad;
        store_->cancelOnLoad = &duringLoad;
        const Reopened viaStore = QCoro::waitFor(rederiver().reopenSource(duringLoad.get_token()));
        QVERIFY(!viaStore && viaStore.error().isCancelled());
    }

    // Rows with an expected text must succeed and carry an unused 0 as error; the others name the
    // refusal.
    void rehydration_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QByteArray>("expected"); // empty: refused
        QTest::addColumn<int>("error");

        const QByteArray id = knownID.toUtf8();
        const QByteArray other = otherID.toUtf8();
        const auto refused = [](Rehydration error) { return int(error); };

        QTest::newRow("pathurl")
            << "<xmeml><clip><pathurl>" + id + "</pathurl></clip></xmeml>" << u"file:///Users/ed/A%20B.mov"_s
            << QByteArray("<xmeml><clip><pathurl>file:///Users/ed/A%20B.mov</pathurl></clip></xmeml>") << 0;
        // The characters &, < and > in a locator must be escaped on writing, or they would be read
        // as markup. Both src attributes carry the same ID and both are replaced.
        QTest::newRow("asset and media-rep src, markup kept literal")
            << "<fcpxml><asset src=\"" + id + "\"><media-rep src=\"" + id + "\"/></asset></fcpxml>"
            << u"/Users/ed/a&b<c>.mov"_s
            << QByteArray("<fcpxml><asset src=\"/Users/ed/a&amp;b&lt;c&gt;.mov\"><media-rep "
                          "src=\"/Users/ed/a&amp;b&lt;c&gt;.mov\"/></asset></fcpxml>")
            << 0;
        // Only asset IDs in locator positions are replaced. The unknown ID inside name is ordinary
        // text, so it is neither changed nor refused.
        QTest::newRow("other references untouched")
            << QByteArray("<xmeml><pathurl>https://cdn.example.com/a.mov</pathurl><name>" + other +
                          "</name></xmeml>")
            << u"/a.mov"_s
            << QByteArray("<xmeml><pathurl>https://cdn.example.com/a.mov</pathurl><name>" + other +
                          "</name></xmeml>")
            << 0;
        QTest::newRow("bare doctype")
            << "<!DOCTYPE xmeml>\n<xmeml><pathurl>" + id + "</pathurl></xmeml>" << u"C:\\a.mov"_s
            << QByteArray("<!DOCTYPE xmeml>\n<xmeml><pathurl>C:\\a.mov</pathurl></xmeml>") << 0;
        // The content of the outer pathurl is replaced as a whole, so the inner element
        // disappears.
        QTest::newRow("nested pathurl")
            << "<xmeml><pathurl><pathurl>" + id + "</pathurl></pathurl></xmeml>" << u"/a.mov"_s
            << QByteArray("<xmeml><pathurl>/a.mov</pathurl></xmeml>") << 0;
        QTest::newRow("unknown identity") << "<xmeml><pathurl>" + other + "</pathurl></xmeml>" << u"/a.mov"_s
                                          << QByteArray() << refused(Rehydration::unknownAssetID);
        // The mapping is checked too: an ID may be replaced only by a local locator.
        QTest::newRow("web locator") << "<xmeml><pathurl>" + id + "</pathurl></xmeml>"
                                     << u"https://example.com/a.mov"_s << QByteArray()
                                     << refused(Rehydration::invalidLocatorMapping);
        // An internal subset can declare entities, so it is refused even though the document never
        // uses the one declared here.
        QTest::newRow("doctype with subset")
            << "<!DOCTYPE xmeml [<!ENTITY e \"x\">]><xmeml><pathurl>" + id + "</pathurl></xmeml>"
            << u"/a.mov"_s << QByteArray() << refused(Rehydration::invalidXML);
        // The name in the doctype must be that of the root element.
        QTest::newRow("doctype of another element")
            << "<!DOCTYPE fcpxml><xmeml><pathurl>" + id + "</pathurl></xmeml>" << u"/a.mov"_s << QByteArray()
            << refused(Rehydration::invalidXML);
        QTest::newRow("not XML") << QByteArray("<xmeml>") << u"/a.mov"_s << QByteArray()
                                 << refused(Rehydration::invalidXML);
        QTest::newRow("empty") << QByteArray() << u"/a.mov"_s << QByteArray()
                               << refused(Rehydration::invalidXML);
    }

    void rehydration()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, locator);
        QFETCH(QByteArray, expected);
        QFETCH(int, error);

        const auto result = TimelineLocatorRederiver::rehydrateLocators(document, {{knownID, locator}});
        if (expected.isEmpty()) {
            QCOMPARE(result, std::unexpected(Rehydration(error)));
            return;
        }
        QVERIFY(result);
        // Looks for the expected text within the result, so a declaration or line break that the
        // writer puts around it does not matter.
        QVERIFY2(result->contains(expected), result->constData());
    }

    // Builds a document of exactly 64 MiB, which must pass, and then adds one byte, which must
    // not.
    void rehydrationSizeLimit()
    {
        // Comments of 1 MiB each stay within the parser's limit for a single node.
        const QByteArray head = "<xmeml><pathurl>" + knownID.toUtf8() + "</pathurl>";
        const QByteArray tail = "</xmeml>";
        // The delimiters take 4 + 3 = 7 bytes, so each comment is exactly 1,048,576 bytes long.
        const QByteArray comment = "<!--" + QByteArray(1024 * 1024 - 7, 'x') + "-->";
        QByteArray padding = comment.repeated(63);
        // 63 comments make 66,060,288 bytes. With the 70 bytes of head and 8 of tail, 1,048,498
        // spaces remain to reach 67,108,864, again less than 1 MiB in one node.
        padding += QByteArray(67'108'864 - head.size() - tail.size() - padding.size(), ' ');
        QByteArray document = head + padding + tail;
        QCOMPARE(document.size(), 67'108'864);
        QVERIFY(TimelineLocatorRederiver::rehydrateLocators(document, {{knownID, u"/a.mov"_s}}));
        // The extra letter lands between elements inside the root, so the document is still well
        // formed and only its size can cause the refusal.
        document.insert(head.size(), 'x');
        QCOMPARE(TimelineLocatorRederiver::rehydrateLocators(document, {{knownID, u"/a.mov"_s}}),
                 std::unexpected(Rehydration::invalidXML));
    }

    void localLocators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("local");

        QTest::newRow("file URL") << u"file:///a.mov"_s << true;
        QTest::newRow("upper-case scheme") << u"FILE:///a.mov"_s << true;
        QTest::newRow("drive path") << u"C:\\a.mov"_s << true;
        // The drive letter may come from any alphabet, not just A to Z.
        QTest::newRow("drive path, slash, any letter") << u"ж:/a.mov"_s << true;
        QTest::newRow("network share") << u"\\\\server\\share\\a.mov"_s << true;
        // Surrounding white space is disregarded, as it is when a source name is taken from a
        // locator.
        QTest::newRow("absolute path, padded") << u"  /Users/ed/a.mov\n"_s << true;
        QTest::newRow("file URL without path") << u"file://"_s << false;
        QTest::newRow("bare file name") << u"a.mov"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("web URL") << u"https://example.com/a.mov"_s << false;
        QTest::newRow("drive without separator") << u"C:a.mov"_s << false;
    }

    void localLocators()
    {
        QFETCH(QString, text);
        QFETCH(bool, local);
        QCOMPARE(TimelineLocatorRederiver::isLocalLocator(text), local);
    }
};

TAVLIN_TEST(TimelineLocatorRederiverTest)

} // namespace timeline_locator_rederiver_test

#include "TimelineLocatorRederiverTest.moc"
