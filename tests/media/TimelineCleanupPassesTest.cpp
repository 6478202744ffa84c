/*
 * Checks three passes that edit a parsed timeline document in place: dropping bookmark elements,
 * stripping location data, and replacing or refusing what local locators remain. Small inline
 * documents exercise each pass by itself, then runAllPasses chains them over real exports and over
 * deeply nested notes. Expected output is itself parsed and serialised before the comparison, so a
 * row states content and not the serialiser's formatting. The passes change their argument, so a
 * test that needs the untouched input again parses it afresh.
 */
#include "media/TimelineCleanupPasses.h"

#include "media/LocalLocatorRecognition.h"
#include "media/TimelineXMLDocument.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace timeline_cleanup_passes_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Passed = std::expected<void, TimelineSanitizerError>;
using Replacements = QHash<QString, QString>;

// Comparing a whole result with this value checks both that a pass refused and that it refused for
// this error, not some other one.
const Passed residual = std::unexpected(TimelineSanitizerError::residualLocalLocator);

// For input that has to parse: a failure aborts the whole test run through qFatal, so the
// dereference below is reached with a value. A test that expects the parser to refuse calls
// TimelineXMLDocument::parse itself, as nestingDepth does.
TimelineXMLDocument parsed(const QByteArray &text)
{
    auto document = TimelineXMLDocument::parse(text);
    if (!document)
        qFatal("fixture does not parse: %s", text.constData());
    // The dereferenced result is an lvalue, so without the move this would ask for a copy of the
    // document.
    return std::move(*document);
}

// The serialised form of a document, so that expectations need not spell out serialiser details.
QByteArray serialisedForm(const QByteArray &text)
{
    return parsed(text).serialized();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which cleansRealExports turns into a failure
    // before it parses anything.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the media reference rewrite: every src attribute and pathurl that holds a local
// locator gets an identity.
Replacements mediaReferences(const QByteArray &text)
{
    // The first group takes a src value, the second a pathurl's text. The pattern runs over the
    // undecoded text, so a value holding an entity such as &amp; matches neither, and no key of
    // the map is in escaped form.
    static const QRegularExpression references(u"src=\"([^\"&]*)\"|<pathurl>([^<&]*)</pathurl>"_s);
    Replacements replacing;
    auto matches = references.globalMatch(QString::fromUtf8(text));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString raw = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        const auto locator = localLocator(raw);
        // The first test asks whether recognition gave an answer at all, the second whether that
        // answer is yes. A locator met again keeps the identity it got first.
        if (locator && *locator && !replacing.contains(raw))
            replacing.insert(raw, u"asset://"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
    return replacing;
}

// The order matters: verification refuses local locators in notes, comments and attributes, so
// what can simply be dropped has to be gone before it looks. If stripping fails, its error is
// returned and verification does not run.
Passed runAllPasses(TimelineXMLDocument &document, const Replacements &replacing)
{
    removeBookmarkElements(document);
    const auto stripped = stripLocationData(document);
    if (!stripped)
        return stripped;
    return verifyNoResidualLocators(document, replacing);
}

} // namespace

// Qt Test runs each slot once per row of the slot of the same name ending in _data, so the two
// names have to change together.
class TimelineCleanupPassesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localNames_data()
    {
        QTest::addColumn<QString>("qualified");
        QTest::addColumn<QString>("local");
        QTest::newRow("plain") << u"bookmark"_s << u"bookmark"_s;
        QTest::newRow("prefixed") << u"fcp:Bookmark"_s << u"Bookmark"_s;
        QTest::newRow("two colons") << u"a:b:location"_s << u"location"_s;
        // The local name is what follows the last colon: "a:b:location" gives "location", and here
        // nothing is left.
        QTest::newRow("colons only") << u"::"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void localNames()
    {
        QFETCH(QString, qualified);
        QFETCH(QString, local);
        QCOMPARE(localName(qualified).toString(), local);
    }

    void removesBookmarks_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // An element goes with its whole subtree, so the media-rep inside the second bookmark
        // disappears too, while the namespace declaration stays although nothing uses it any more.
        QTest::newRow("any case, any prefix, with contents")
            << QByteArray("<fcpxml xmlns:x=\"urn:x\"><asset id=\"r1\"><bookmark>Ym9va</bookmark>"
                          "<x:BookMark><media-rep src=\"a\"/></x:BookMark><BOOKMARK/></asset></fcpxml>")
            << QByteArray("<fcpxml xmlns:x=\"urn:x\"><asset id=\"r1\"/></fcpxml>");
        // The prefix y is declared nowhere, so the match has to work on the name alone and not on
        // a resolved namespace.
        QTest::newRow("unbound prefix") << QByteArray("<fcpxml><y:bookmark>a</y:bookmark><b/></fcpxml>")
                                        << QByteArray("<fcpxml><b/></fcpxml>");
        QTest::newRow("attribute named bookmark stays")
            << QByteArray("<fcpxml bookmark=\"x\"/>") << QByteArray("<fcpxml bookmark=\"x\"/>");
    }

    void removesBookmarks()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        TimelineXMLDocument document = parsed(input);
        removeBookmarkElements(document);
        QCOMPARE(document.serialized(), serialisedForm(output));
    }

    void stripsLocationData_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // Both location attributes go, whatever their prefix or case; the library's name and its
        // event stay.
        QTest::newRow("library location, prefixed too")
            << QByteArray("<fcpxml xmlns:p=\"urn:p\"><library location=\"file:///Users/me/L.fcpbundle/\" "
                          "p:Location=\"file:///Volumes/V/\" name=\"L\"><event/></library></fcpxml>")
            << QByteArray("<fcpxml xmlns:p=\"urn:p\"><library name=\"L\"><event/></library></fcpxml>");
        // This pass leaves a path outside a library's location, a note or a comment where it is;
        // verifyNoResidualLocators is what replaces or refuses it.
        QTest::newRow("location elsewhere stays")
            << QByteArray("<fcpxml><event location=\"/Users/me\"/></fcpxml>")
            << QByteArray("<fcpxml><event location=\"/Users/me\"/></fcpxml>");
        // Comments go whether or not they name a path, including those before and after the root
        // element.
        QTest::newRow("comments everywhere")
            << QByteArray(
                   "<!-- /Users/me/a --><fcpxml><!-- x --><a><!-- /Volumes/b --></a></fcpxml><!-- end -->")
            << QByteArray("<fcpxml><a/></fcpxml>");
        // A note that names a path is removed whole, not edited; its neighbour without one is
        // kept.
        QTest::newRow("note naming a path")
            << QByteArray("<fcpxml><clip><note>Master on /Users/me/Movies</note><note>Good take</note></clip>"
                          "</fcpxml>")
            << QByteArray("<fcpxml><clip><note>Good take</note></clip></fcpxml>");
        // The first note's path sits in its second child, after a harmless one, and the second
        // note's in an attribute, so the search has to cover all descendants and their attributes.
        QTest::newRow("note with a path in a descendant")
            << QByteArray(
                   "<fcpxml><NOTE><a>asset://x</a><b>/Users/me</b></NOTE><note><c ref=\"D:\\m\"/></note>"
                   "</fcpxml>")
            << QByteArray("<fcpxml/>");
        QTest::newRow("note inside a library")
            << QByteArray("<fcpxml><library><note>~/Movies</note></library></fcpxml>")
            << QByteArray("<fcpxml><library/></fcpxml>");
    }

    void stripsLocationData()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        TimelineXMLDocument document = parsed(input);
        QVERIFY(stripLocationData(document));
        QCOMPARE(document.serialized(), serialisedForm(output));
    }

    void refusesNoteThatKeepsDecoding()
    {
        // Each round of percent-decoding turns %25 into % and uncovers another escape, as %252F
        // becomes %2F and then a slash. The pass reports an error here instead of keeping or
        // dropping the note.
        const QByteArray note = "%25252525252FUsers";
        TimelineXMLDocument document = parsed("<fcpxml><note>" + note + "</note></fcpxml>");
        QCOMPARE(stripLocationData(document), residual);
    }

    void verifiesNoResidualLocators_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Replacements>("replacing");
        QTest::addColumn<QByteArray>("output"); // empty: refused
        const QString raw = u"file:///Users/me/a.mov"_s;
        const QString id = u"asset://0f8fad5b-d9cb-469f-a165-70867728950e"_s;
        const Replacements map{{raw, id}};
        QTest::newRow("clean document")
            << QByteArray("<?pi ok?><fcpxml a=\"https://h/x\"><t>1/2</t></fcpxml>") << Replacements()
            << QByteArray("<?pi ok?><fcpxml a=\"https://h/x\"><t>1/2</t></fcpxml>");
        // A value equal to a key of the map is replaced wherever it stands: in src, in an
        // attribute of another name, or as text.
        QTest::newRow("exact copies replaced")
            << QByteArray("<fcpxml><a src=\"file:///Users/me/a.mov\" other=\"file:///Users/me/a.mov\"/>"
                          "<t>file:///Users/me/a.mov</t></fcpxml>")
            << map
            << QByteArray("<fcpxml><a src=\"asset://0f8fad5b-d9cb-469f-a165-70867728950e\" "
                          "other=\"asset://0f8fad5b-d9cb-469f-a165-70867728950e\"/>"
                          "<t>asset://0f8fad5b-d9cb-469f-a165-70867728950e</t></fcpxml>");
        QTest::newRow("namespace replaced")
            << QByteArray("<fcpxml xmlns:m=\"file:///Users/me/a.mov\"/>") << map
            << QByteArray("<fcpxml xmlns:m=\"asset://0f8fad5b-d9cb-469f-a165-70867728950e\"/>");
        // The map holds this very locator, but a replacement needs the whole value to match, so a
        // locator inside a sentence is refused.
        QTest::newRow("locator among words")
            << QByteArray("<fcpxml><t>see file:///Users/me/a.mov</t></fcpxml>") << map << QByteArray();
        QTest::newRow("attribute among words")
            << QByteArray("<fcpxml><clip name=\"from /Volumes/Card/A001\"/></fcpxml>") << map << QByteArray();
        QTest::newRow("instruction") << QByteArray("<?editor src=/Users/me/a.mov?><fcpxml/>") << map
                                     << QByteArray();
        // Refused because verification runs alone here; in runAllPasses stripLocationData has
        // already removed the comments.
        QTest::newRow("comment") << QByteArray("<fcpxml><!-- C:\\media --></fcpxml>") << map << QByteArray();
        // After C++ escaping the text is \\nas\share, a network share path.
        QTest::newRow("CDATA") << QByteArray("<fcpxml><![CDATA[ \\\\nas\\share ]]></fcpxml>") << map
                               << QByteArray();
        // Unlike the namespace row above, this locator is not in the map, so it is refused.
        QTest::newRow("namespace") << QByteArray("<fcpxml xmlns=\"file:///Volumes/x\"/>") << map
                                   << QByteArray();
        QTest::newRow("element names are not examined")
            << QByteArray("<fcpxml><Users/><Volumes/></fcpxml>") << Replacements()
            << QByteArray("<fcpxml><Users/><Volumes/></fcpxml>");
    }

    void verifiesNoResidualLocators()
    {
        QFETCH(QByteArray, input);
        QFETCH(Replacements, replacing);
        QFETCH(QByteArray, output);
        TimelineXMLDocument document = parsed(input);
        const Passed result = verifyNoResidualLocators(document, replacing);
        // After a refusal the document's content is left unchecked.
        if (output.isEmpty()) {
            QCOMPARE(result, residual);
            return;
        }
        QVERIFY(result);
        QCOMPARE(document.serialized(), serialisedForm(output));
    }

    void cleansRealExports_data()
    {
        QTest::addColumn<QString>("path");
        const QString root = test::sharedFixturesDir() + u"/timelines/"_s;
        QTest::newRow("FCPXML 1.8") << root + u"fcpxml/otio_fcpx_example.fcpxml"_s;
        QTest::newRow("FCPXML 1.10") << root + u"fcpxml/25i.fcpxml"_s;
        QTest::newRow("FCPXML 1.11") << root + u"fcpxml/Complex.fcpxml"_s;
        QTest::newRow("FCPXML 1.13") << root + u"fcpxml/TimelineSample.fcpxml"_s;
        QTest::newRow("bundle") << root + u"fcpxmld/60fps-rubric-compound-clips.fcpxmld/Info.fcpxml"_s;
        QTest::newRow("XMEML") << root + u"xmeml/premiere_example.xml"_s;
    }

    void cleansRealExports()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, path);
        const QByteArray text = readAll(path);
        QVERIFY(!text.isEmpty());
        const Replacements replacing = mediaReferences(text);
        // An export without local locators would give the refusal below nothing to refuse.
        QVERIFY(!replacing.isEmpty());

        // Without a map the same export has to be refused, which shows that stripping alone does
        // not clear it and that the success below depends on the replacements.
        TimelineXMLDocument unmapped = parsed(text);
        QCOMPARE(runAllPasses(unmapped, {}), residual);

        TimelineXMLDocument document = parsed(text);
        QVERIFY(runAllPasses(document, replacing));
        const QByteArray cleaned = document.serialized();
        for (const char *trace : {"file:", "/Users/", "/Volumes/", "<bookmark", "location=", "<!--"})
            QVERIFY2(!cleaned.contains(trace), trace);
        // Iterating a QHash yields its values, so this looks for each new identity and shows that
        // the references were rewritten, not dropped.
        for (const QString &identity : replacing)
            QVERIFY(cleaned.contains(identity.toUtf8()));

        // The final check: the written document read again passes with no replacements at all.
        TimelineXMLDocument again = parsed(cleaned);
        QVERIFY(runAllPasses(again, {}));
        QCOMPARE(again.serialized(), cleaned);
    }

    void nestingDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("parses");
        // Each level adds a note and an element inside it, so 100 levels nest 200 elements below
        // the root.
        QTest::newRow("100 levels") << 100 << true;
        QTest::newRow("100,000 levels") << 100'000 << false;
    }

    // The walks keep their own stack; the parser refuses what is too deep for anyone.
    void nestingDepth()
    {
        QFETCH(int, depth);
        QFETCH(bool, parses);
        QByteArray text = "<fcpxml>";
        for (int k = 0; k < depth; ++k)
            text += "<note><a x=\"y\">";
        // The path stands in the innermost element, so the outermost note already has it in a
        // descendant and goes with everything inside, leaving an empty root.
        text += "/Users/me";
        for (int k = 0; k < depth; ++k)
            text += "</a></note>";
        text += "</fcpxml>";
        auto document = TimelineXMLDocument::parse(text);
        QCOMPARE(bool(document), parses);
        if (!document) {
            QCOMPARE(document.error(), TimelineSanitizerError::invalidXML);
            return;
        }
        QVERIFY(runAllPasses(*document, {}));
        QCOMPARE(document->serialized(), serialisedForm("<fcpxml/>"));
    }
};

TAVLIN_TEST(TimelineCleanupPassesTest)

} // namespace timeline_cleanup_passes_test

#include "TimelineCleanupPassesTest.moc"
