/*
 * A fixed table of three locators is narrowed by playedSourceLocators to the media that a preview
 * names, and the keys left are compared with those expected. A source may match by its identifier
 * or by its path, and when none matches, the whole table is kept. The locators themselves must
 * come through unchanged.
 */
#include "media/TimelinePlayedSources.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace timeline_played_sources_test {

using namespace tavlin;

namespace {

using Locators = QHash<QString, QString>;

const QString camera = QStringLiteral("asset://00000001-0000-5000-8000-000000000000");
const QString proxy = QStringLiteral("asset://00000002-0000-5000-8000-000000000000");
const QString recorder = QStringLiteral("asset://00000003-0000-5000-8000-000000000000");

// Built from the three constants above, which must stay before it: globals in one file are
// initialised in the order they are written.
const Locators everyLocator{{camera, QStringLiteral("/media/A001.mov")},
                            {proxy, QStringLiteral("/media/Proxy/A001.mov")},
                            {recorder, QStringLiteral("/media/ZOOM0001.wav")}};

// A source named by identifier, by path, or (an empty text) by neither.
TimelinePreviewResponse previewNaming(const QList<std::pair<QString, QString>> &sources)
{
    TimelinePreviewResponse preview;
    for (const auto &[fileID, path] : sources) {
        TimelinePreviewSourceFile source;
        source.fileID = fileID;
        // An empty path leaves pathURL unset, so such a source can be found by its identifier
        // alone.
        if (!path.isEmpty())
            source.pathURL = path;
        preview.sourceFiles.append(source);
    }
    return preview;
}

} // namespace

class TimelinePlayedSourcesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyTheMediaThePreviewPlaysAreSources_data()
    {
        QTest::addColumn<TimelinePreviewResponse>("preview");
        QTest::addColumn<QStringList>("played");
        // The proxy has a locator too, but the preview does not name it, so it is dropped.
        QTest::newRow("a clip's proxy beside its medium")
            << previewNaming({{camera, QString()}}) << QStringList{camera};
        // The identifiers are not keys of the table here; the match comes from the paths.
        QTest::newRow("named by path, as an XMEML file element is")
            << previewNaming({{QStringLiteral("file-1"), camera}, {QStringLiteral("file-2"), recorder}})
            << QStringList{camera, recorder};
        // The second source has no entry, so it adds nothing, and it does not undo the match of
        // the first.
        QTest::newRow("a source without a locator here")
            << previewNaming({{camera, QString()}, {QStringLiteral("https://cdn.example/b.mov"), QString()}})
            << QStringList{camera};
        // Neither the identifier nor the path is a key. With no match at all the result is the
        // full table, not an empty one.
        QTest::newRow("no source named: every locator stays")
            << previewNaming({{QStringLiteral("file-1"), QStringLiteral("file-1")}})
            << QStringList{camera, proxy, recorder};
        QTest::newRow("no sources at all") << previewNaming({}) << QStringList{camera, proxy, recorder};
    }
    void onlyTheMediaThePreviewPlaysAreSources()
    {
        QFETCH(TimelinePreviewResponse, preview);
        QFETCH(QStringList, played);
        const Locators kept = playedSourceLocators(everyLocator, preview);
        QStringList keys = kept.keys();
        // QHash gives its keys in no fixed order, so both lists are sorted before they are
        // compared.
        keys.sort();
        played.sort();
        QCOMPARE(keys, played);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QCOMPARE(it.value(), everyLocator.value(it.key()));
    }
};

TAVLIN_TEST(TimelinePlayedSourcesTest)

} // namespace timeline_played_sources_test

#include "TimelinePlayedSourcesTest.moc"
