/*
 * Tests the rules that decide which dropped or picked items are taken as timelines, media files or
 * media folders. Drop validation judges URLs by their form, so its paths need not exist, while
 * panel selection looks at real items and works on a temporary folder built by Tree. For a panel,
 * the intent gives a configuration, and the configuration then gives the name patterns and filters
 * the chosen paths. The closing tests run both rule sets over shared sample exports and compare
 * the English and Russian texts.
 */
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "ui/workspace/TimelineDropValidator.h"
#include "ui/workspace/TimelineImportCatalog.h"
#include "ui/workspace/TimelineImporterPanelConfiguration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace timeline_import_rules_test {

using namespace tavlin;

namespace {

// Spelled out here and not read from the catalog, so a change of wording fails the validation
// rows.
const QString exactlyOne = QStringLiteral("Drop exactly one .fcpxml, .fcpxmld, or .xml timeline.");
const QString chooseSafe = QStringLiteral("Choose a safe .fcpxml, .fcpxmld, or .xml timeline.");

// Creates the parent folders first and returns an empty string if the file cannot be opened. Every
// file gets the same content, even the media ones, so the selection tests depend on names and file
// kinds and not on what is inside.
QString touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("<fcpxml/>");
    return path;
}

// A folder holding a timeline bundle, loose timelines, media files and a plain folder.
struct Tree
{
    // Removed from disk together with the Tree, so each data row starts with a fresh folder.
    QTemporaryDir dir;
    QString at(const QString &relative) const { return dir.filePath(relative); }

    Tree()
    {
        touch(at("Cut.fcpxmld/Info.fcpxml"));
        touch(at("Cut.fcpxmld/Media/a.mov"));
        touch(at("Loud.FCPXMLD/Info.fcpxml"));
        touch(at("cut.fcpxml"));
        touch(at("cut.xml"));
        touch(at("cut.fcpxml.zip"));
        touch(at("clip.mov"));
        touch(at("voice.wav"));
        touch(at("notes.txt"));
        touch(at("fake.fcpxmld")); // a file, not a bundle
        QDir().mkpath(at("Footage"));
        // The first argument is the existing target and the second the link to create. The link's
        // own name has no timeline suffix, so it can only be accepted through its target.
        QFile::link(at("Cut.fcpxmld"), at("alias-to-bundle"));
    }
};

} // namespace

class TimelineImportRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validation_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("rejection"); // empty: accepted
        const auto file = [](const char *path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
        QTest::newRow("none") << QList<QUrl>{} << exactlyOne;
        // Both are good timelines, yet the drop is refused for its count, with the same message as
        // an empty drop.
        QTest::newRow("two timelines") << QList<QUrl>{file("/a/A.fcpxml"), file("/a/B.fcpxml")} << exactlyOne;
        QTest::newRow("fcpxml") << QList<QUrl>{file("/a/A.fcpxml")} << QString();
        QTest::newRow("bundle upper case") << QList<QUrl>{file("/a/A.FCPXMLD")} << QString();
        // The trailing slash of a folder URL must not hide the suffix.
        QTest::newRow("bundle folder url") << QList<QUrl>{QUrl("file:///a/A.fcpxmld/")} << QString();
        QTest::newRow("xml") << QList<QUrl>{file("/a/premiere.Xml")} << QString();
        // Only the last suffix counts, so the .fcpxml before .zip does not help.
        QTest::newRow("zip") << QList<QUrl>{file("/a/A.fcpxml.zip")} << chooseSafe;
        QTest::newRow("no extension") << QList<QUrl>{file("/a/A")} << chooseSafe;
        // The whole name is a suffix with nothing before the dot, which does not count as a
        // timeline name.
        QTest::newRow("dot file") << QList<QUrl>{file("/a/.xml")} << chooseSafe;
        // Dropping an item from inside a bundle is refused, unlike in the panel, where an inner
        // file stands for its bundle.
        QTest::newRow("extension on folder only") << QList<QUrl>{file("/a/x.fcpxmld/Info")} << chooseSafe;
    }

    void validation()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, rejection);
        const TimelineDropValidation result = TimelineDropValidator{}.validate(urls);
        if (rejection.isEmpty()) {
            // The URL comes back exactly as it was given, including its letter case and a trailing
            // slash.
            QCOMPARE(result, TimelineDropValidation::accepted(urls.front()));
        } else {
            QCOMPARE(result.kind, TimelineDropValidation::Kind::rejected);
            QCOMPARE(text(result.rejection, TavlinPresentationLocale::en), rejection);
            QVERIFY(!text(result.rejection, TavlinPresentationLocale::ru).isEmpty());
            // Russian text equal to the English one would mean that the entry was left
            // untranslated.
            QVERIFY(text(result.rejection, TavlinPresentationLocale::ru) != rejection);
        }
    }

    void dragsOfferingURLs()
    {
        QVERIFY(TimelineDropValidator::offersURLs({"text/plain", "text/uri-list"}));
        QVERIFY(!TimelineDropValidator::offersURLs({"text/plain"}));
        // An empty format list offers nothing and is refused like plain text.
        QVERIFY(!TimelineDropValidator::offersURLs({}));
    }

    void panelPerIntent()
    {
        using enum TimelineContentType;
        // The two flags swap together: true and false for the intents that pick files, false and
        // true for those that pick a folder.
        QCOMPARE(panelConfiguration(TimelineImporterIntent::timeline()),
                 (TimelineImporterPanelConfiguration{{fcpxml, fcpxmlBundle, xml}, true, false}));
        QCOMPARE(panelConfiguration(TimelineImporterIntent::relink({"asset://x"})),
                 (TimelineImporterPanelConfiguration{{movie, audio}, true, false}));
        QCOMPARE(panelConfiguration(TimelineImporterIntent::addMediaRoot()),
                 (TimelineImporterPanelConfiguration{{folder}, false, true}));
        QCOMPARE(panelConfiguration(TimelineImporterIntent::replaceMediaRoot({"root"})),
                 (TimelineImporterPanelConfiguration{{folder}, false, true}));

        const QStringList timelines =
            importerNamePatterns(panelConfiguration(TimelineImporterIntent::timeline()));
        // The comparison includes the order, which follows the order of the content types in the
        // configuration.
        QCOMPARE(timelines, (QStringList{"*.fcpxml", "*.fcpxmld", "*.xml"}));
        const QStringList media =
            importerNamePatterns(panelConfiguration(TimelineImporterIntent::relink({})));
        // Checks for a few common formats and not the full list, so further media types can be
        // added without touching this test.
        for (const char *pattern : {"*.mov", "*.mp4", "*.wav", "*.mp3"})
            QVERIFY2(media.contains(QLatin1String(pattern)), pattern);
        QVERIFY(!media.contains("*.xml"));
        // Folders are not filtered by name, so a folder panel has no patterns.
        QVERIFY(importerNamePatterns(panelConfiguration(TimelineImporterIntent::addMediaRoot())).isEmpty());
    }

    void bundleItem_data()
    {
        // An empty item means that the path does not lie in a bundle. The paths are made up, so
        // the answer has to come from the text alone.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("item");
        QTest::newRow("bundle") << "/a/Cut.fcpxmld"
                                << "/a/Cut.fcpxmld";
        QTest::newRow("trailing slash") << "/a/Cut.fcpxmld/"
                                        << "/a/Cut.fcpxmld";
        QTest::newRow("inner file") << "/a/Cut.fcpxmld/Info.fcpxml"
                                    << "/a/Cut.fcpxmld";
        // Two folders on this path have the suffix. The first from the root is returned, with its
        // mixed case kept.
        QTest::newRow("deep, outermost wins") << "/a/X.FcpXmlD/b/Y.fcpxmld/c"
                                              << "/a/X.FcpXmlD";
        // The path is resolved before the suffix is looked for: /a/Cut.fcpxmld/../b.fcpxml becomes
        // /a/b.fcpxml, which has no bundle left in it.
        QTest::newRow("dot dot leaves it") << "/a/Cut.fcpxmld/../b.fcpxml"
                                           << "";
        // A bundle needs a name before the suffix, so a folder called just .fcpxmld is an ordinary
        // folder.
        QTest::newRow("bare suffix is no name") << "/a/.fcpxmld/x"
                                                << "";
        QTest::newRow("plain") << "/a/b/c.fcpxml"
                               << "";
    }

    void bundleItem()
    {
        QFETCH(QString, path);
        QFETCH(QString, item);
        QCOMPARE(timelineBundleItem(path), item);
    }

    void panelSelection_data()
    {
        QTest::addColumn<QString>("intent");
        // Names are relative to the Tree folder and become absolute paths in the test.
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("accepted");
        QTest::newRow("bundle as one item")
            << "timeline" << QStringList{"Cut.fcpxmld"} << QStringList{"Cut.fcpxmld"};
        QTest::newRow("inner file stands for its bundle")
            << "timeline" << QStringList{"Cut.fcpxmld/Info.fcpxml"} << QStringList{"Cut.fcpxmld"};
        QTest::newRow("inner media stands for its bundle")
            << "timeline" << QStringList{"Cut.fcpxmld/Media/a.mov"} << QStringList{"Cut.fcpxmld"};
        QTest::newRow("upper-case bundle")
            << "timeline" << QStringList{"Loud.FCPXMLD"} << QStringList{"Loud.FCPXMLD"};
        // The result is the target and not the link, so the caller receives the real location.
        QTest::newRow("alias resolves")
            << "timeline" << QStringList{"alias-to-bundle"} << QStringList{"Cut.fcpxmld"};
        QTest::newRow("loose timelines")
            << "timeline" << QStringList{"cut.fcpxml", "cut.xml"} << QStringList{"cut.fcpxml", "cut.xml"};
        // The inner file is first mapped to its bundle and then matches the entry already taken,
        // so two choices give one item.
        QTest::newRow("no duplicates") << "timeline" << QStringList{"Cut.fcpxmld", "Cut.fcpxmld/Info.fcpxml"}
                                       << QStringList{"Cut.fcpxmld"};
        // Each of the five fails for its own reason: a last suffix of .zip, an unrelated type, a
        // plain folder, a file merely named like a bundle, and a path that does not exist.
        QTest::newRow("other files and folders")
            << "timeline"
            << QStringList{"cut.fcpxml.zip", "notes.txt", "Footage", "fake.fcpxmld", "missing.fcpxml"}
            << QStringList{};
        QTest::newRow("relink takes media only")
            << "relink" << QStringList{"clip.mov", "voice.wav", "cut.fcpxml", "Footage"}
            << QStringList{"clip.mov", "voice.wav"};
        // The same file name would pass as media elsewhere; lying inside a bundle rules it out
        // here.
        QTest::newRow("relink never opens a bundle")
            << "relink" << QStringList{"Cut.fcpxmld/Media/a.mov"} << QStringList{};
        // On disk a bundle is a directory too, but it counts as a timeline and not as a folder for
        // media.
        QTest::newRow("media root takes folders only")
            << "addMediaRoot" << QStringList{"Footage", "clip.mov", "Cut.fcpxmld"} << QStringList{"Footage"};
        QTest::newRow("replaced root takes folders only")
            << "replaceMediaRoot" << QStringList{"voice.wav", "Footage"} << QStringList{"Footage"};
    }

    void panelSelection()
    {
        QFETCH(QString, intent);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, accepted);
        Tree tree;
        QVERIFY(tree.dir.isValid());
        // Accepted paths come back in canonical form, and the temporary folder may itself be
        // reached through a link. The expected paths therefore use the resolved root, while the
        // chosen ones keep the unresolved one.
        const QString root = QFileInfo(tree.dir.path()).canonicalFilePath();
        // Takes the names by value, so the fetched row stays relative for the last check.
        const auto absolute = [&](QStringList names, const QString &base) {
            for (QString &name : names)
                name = base + u'/' + name;
            return names;
        };
        const TimelineImporterIntent panelIntent =
            intent == u"timeline"       ? TimelineImporterIntent::timeline()
            : intent == u"relink"       ? TimelineImporterIntent::relink({"a"})
            : intent == u"addMediaRoot" ? TimelineImporterIntent::addMediaRoot()
                                        : TimelineImporterIntent::replaceMediaRoot({"r"});
        QCOMPARE(
            acceptedImporterSelection(panelConfiguration(panelIntent), absolute(chosen, tree.dir.path())),
            absolute(accepted, root));
        // Relative paths are never taken.
        QVERIFY(acceptedImporterSelection(panelConfiguration(panelIntent), chosen).isEmpty());
    }

    void realExportsAreTaken()
    {
        if (!test::haveSharedFixtures())
            QSKIP("the shared editor exports are not there");
        const TimelineImporterPanelConfiguration timeline =
            panelConfiguration(TimelineImporterIntent::timeline());
        // Counts the items checked, because empty or absent sample folders would otherwise let the
        // loops pass without testing anything.
        int seen = 0;
        for (const char *folder : {"fcpxml", "fcpxmld", "xmeml"}) {
            // Directories are listed as well, since a bundle is a directory. The listing does not
            // descend, so the contents of a bundle are not visited as items of their own.
            QDirIterator it(test::sharedFixturesDir() + "/timelines/" + folder,
                            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                // The selection returns canonical paths, so the input has to be canonical for the
                // two to compare equal.
                const QString path = QFileInfo(it.next()).canonicalFilePath();
                QCOMPARE(acceptedImporterSelection(timeline, {path}), QStringList{path});
                QCOMPARE(TimelineDropValidator{}.validate({QUrl::fromLocalFile(path)}).kind,
                         TimelineDropValidation::Kind::accepted);
                if (QFileInfo(path).isDir()) // a bundle's inner file is never handed out
                    QCOMPARE(acceptedImporterSelection(timeline, {path + "/Info.fcpxml"}), QStringList{path});
                ++seen;
            }
        }
        QVERIFY(seen > 0);
    }

    void catalogsAreComplete()
    {
        const auto &en = TimelineImportCatalog::catalog(TavlinPresentationLocale::en);
        const auto &ru = TimelineImportCatalog::catalog(TavlinPresentationLocale::ru);
        // Pointers to members let one loop read the same text from both catalogs. The list is kept
        // by hand, so a text added to the catalog is checked only once it is listed here.
        const QList<QString TimelineImportCatalog::*> fields{
            &TimelineImportCatalog::dropExactlyOne,        &TimelineImportCatalog::chooseSafeTimeline,
            &TimelineImportCatalog::chooseTimeline,        &TimelineImportCatalog::chooseAnotherTimeline,
            &TimelineImportCatalog::timelineOpenFailed,    &TimelineImportCatalog::mediaFileOpenFailed,
            &TimelineImportCatalog::mediaFolderOpenFailed, &TimelineImportCatalog::timelineDialogTitle,
            &TimelineImportCatalog::mediaFileDialogTitle,  &TimelineImportCatalog::mediaFolderDialogTitle,
            &TimelineImportCatalog::timelineFilter,        &TimelineImportCatalog::mediaFileFilter};
        for (const auto field : fields) {
            QVERIFY(!(en.*field).isEmpty());
            QVERIFY(!(ru.*field).isEmpty());
            // Equal texts point to an entry that was not translated. The English text is printed
            // on failure because the loop has no field name to show.
            QVERIFY2(en.*field != ru.*field, qPrintable(en.*field));
        }
        // These sentences are fixed word for word, while the loop above only asks that texts exist
        // and differ.
        QCOMPARE(en.timelineOpenFailed, QStringLiteral("Tavlin could not open this timeline."));
        QCOMPARE(en.mediaFileOpenFailed,
                 QStringLiteral("Tavlin could not open the selected media file. Try again."));
        QCOMPARE(en.mediaFolderOpenFailed,
                 QStringLiteral("Tavlin could not open the selected media folder. Try again."));
    }
};

TAVLIN_TEST(TimelineImportRulesTest)

} // namespace timeline_import_rules_test

#include "TimelineImportRulesTest.moc"
