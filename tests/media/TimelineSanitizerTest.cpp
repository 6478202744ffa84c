#include "media/TimelineSanitizer.h"

#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/LocalLocatorRecognition.h"
#include "media/UnreadableTimelineIdentityKeyStore.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <stop_token>

namespace timeline_sanitizer_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Outcome = std::optional<TimelineSanitizerError>; // nothing: sanitized
using Result = std::expected<SanitizedTimeline, TimelineSanitizerFailure>;

const QUuid fixedScope(u"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"_s);

TimelineSanitizer sanitizerWith(std::shared_ptr<const TimelineAssetIdentityKeyStore> store)
{
    return TimelineSanitizer{{fixedScope, std::move(store)}, {}};
}

TimelineSanitizer fixedSanitizer()
{
    return sanitizerWith(std::make_shared<EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x5a')));
}

Outcome outcomeOf(const Result &result)
{
    if (result)
        return std::nullopt;
    const TimelineSanitizerError *error = result.error().error();
    return error ? *error : TimelineSanitizerError::unsupportedFile; // not a refusal: fails the compare
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fcpxml(const QByteArray &resources, const QByteArray &prolog = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog +
           "<fcpxml version=\"1.10\">\n<resources>" + resources + "</resources>\n</fcpxml>\n";
}

QByteArray xmeml(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"4\"><sequence>" + body +
           "</sequence></xmeml>\n";
}

QStringList identitiesIn(const QByteArray &xml)
{
    static const QRegularExpression identity(u"asset://[0-9a-f-]{36}"_s);
    QStringList found;
    auto matches = identity.globalMatch(QString::fromUtf8(xml));
    while (matches.hasNext())
        found.append(matches.next().captured());
    return found;
}

// The elements, attributes and texts of a document in order; comments, bookmarks and whitespace
// between elements left out.
struct Item
{
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QString text;
};

QList<Item> itemsOf(const QByteArray &xml)
{
    QList<Item> items;
    QXmlStreamReader reader(xml);
    int skipping = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (skipping || reader.name().compare(u"bookmark"_s, Qt::CaseInsensitive) == 0) {
                ++skipping;
                continue;
            }
            Item item{reader.qualifiedName().toString(), {}, {}};
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                item.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            items.append(item);
        } else if (reader.isEndElement()) {
            if (skipping)
                --skipping;
        } else if (reader.isCharacters() && !reader.isWhitespace() && !skipping) {
            items.append({{}, {}, reader.text().toString()});
        }
    }
    return reader.hasError() ? QList<Item>() : items;
}

// Whether a value of the cleaned timeline is the original one or the identity that replaced it.
bool keptOrReplaced(const QString &original, const QString &cleaned, const SanitizedTimeline &result)
{
    if (original == cleaned)
        return true;
    const auto locator = localLocator(original);
    return locator && *locator && result.locatorByAssetID.contains(cleaned);
}

} // namespace

class TimelineSanitizerTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString place(const QString &name, const QByteArray &document, bool asBundle = false)
    {
        const QString path = m_folder.filePath(name);
        if (!asBundle) {
            writeFile(path, document);
            return path;
        }
        QDir().mkpath(path);
        writeFile(path + u"/Info.fcpxml"_s, document);
        return path;
    }

    Result sanitized(const QByteArray &document, const QString &name = u"Cut.fcpxml"_s)
    {
        return fixedSanitizer().sanitize(place(name, document));
    }

private Q_SLOTS:
    void namesAndDialects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asBundle");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("cloudFilename");
        QTest::addColumn<Outcome>("outcome");
        const QByteArray cut = fcpxml("<asset id=\"r1\" src=\"file:///Users/ed/Clip.mov\"/>");
        QTest::newRow("extension in capitals")
            << u"Cut.FCPXML"_s << false << cut << u"Cut.FCPXML"_s << Outcome();
        QTest::newRow("bundle") << u"Project.fcpxmld"_s << true << cut << u"Project.fcpxml"_s << Outcome();
        QTest::newRow("bundle, folder path with a slash")
            << u"Other.FCPXMLD/"_s << true << cut << u"Other.fcpxml"_s << Outcome();
        QTest::newRow("XMEML") << u"Cut.xml"_s << false << xmeml("<pathurl>file:///Users/ed/a.wav</pathurl>")
                               << u"Cut.xml"_s << Outcome();
        QTest::newRow("xml holding FCPXML")
            << u"Wrong.xml"_s << false << cut << QString() << Outcome(TimelineSanitizerError::invalidXML);
        QTest::newRow("fcpxml holding XMEML") << u"Wrong.fcpxml"_s << false << xmeml({}) << QString()
                                              << Outcome(TimelineSanitizerError::invalidXML);
        QTest::newRow("prefixed root")
            << u"Prefixed.fcpxml"_s << false << QByteArray("<x:fcpxml xmlns:x=\"urn:x\"/>") << QString()
            << Outcome(TimelineSanitizerError::invalidXML);
        QTest::newRow("not well-formed") << u"Broken.fcpxml"_s << false << QByteArray("<fcpxml><a></fcpxml>")
                                         << QString() << Outcome(TimelineSanitizerError::invalidXML);
    }

    void namesAndDialects()
    {
        QFETCH(QString, name);
        QFETCH(bool, asBundle);
        QFETCH(QByteArray, document);
        QFETCH(QString, cloudFilename);
        QFETCH(Outcome, outcome);
        const Result result = fixedSanitizer().sanitize(place(name, document, asBundle));
        QCOMPARE(outcomeOf(result), outcome);
        if (result) {
            QCOMPARE(result->cloudFilename, cloudFilename);
            QCOMPARE(result->locatorByAssetID.size(), 1);
            QVERIFY(!result->xml.contains("/Users/"));
        }
    }

    void refusesOtherExtensionsBeforeReading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("double extension") << u"Cut.fcpxml.txt"_s;
        QTest::newRow("no extension") << u"fcpxml"_s;
        QTest::newRow("dot file") << u".fcpxml"_s;
        QTest::newRow("movie") << u"Cut.mov"_s;
    }

    // The files do not exist: reading them would be unreadable.
    void refusesOtherExtensionsBeforeReading()
    {
        QFETCH(QString, name);
        bool observed = false;
        TimelineSanitizer sanitizer = fixedSanitizer();
        sanitizer.fileReadObserver = [&](const QString &,
                                         qint64) -> std::expected<void, TimelineReadObserverError> {
            observed = true;
            return {};
        };
        QCOMPARE(outcomeOf(sanitizer.sanitize(m_folder.filePath(name))),
                 Outcome(TimelineSanitizerError::unsupportedFile));
        QVERIFY(!observed);
    }

    void sharedReferenceGetsOneIdentity()
    {
        const Result result =
            sanitized(xmeml("<clip><file><pathurl>file://localhost/Users/ed/My%20Clip.mov</pathurl>"
                            "</file></clip><clip><file><pathurl>file://localhost/Users/ed/"
                            "My%20Clip.mov</pathurl></file></clip>"),
                      u"Shared.xml"_s);
        QVERIFY(result);
        QCOMPARE(result->locatorByAssetID.size(), 1);
        const QString identity = result->locatorByAssetID.keys().first();
        QCOMPARE(result->locatorByAssetID.value(identity),
                 *localLocator(u"file://localhost/Users/ed/My%20Clip.mov"_s));
        QCOMPARE(result->xml.count("<pathurl>" + identity.toUtf8() + "</pathurl>"), 2);
    }

    void mediaReferences_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("identities");
        QTest::newRow("secure web address stays")
            << xmeml("<pathurl>https://media.example.com/a.mov</pathurl>") << u"Web.xml"_s << Outcome() << 0;
        QTest::newRow("file URL with a query is left and refused")
            << xmeml("<pathurl>file:///Users/ed/a.mov?v=1</pathurl>") << u"Query.xml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
        QTest::newRow("Windows drive path") << xmeml("<pathurl>file://localhost/D%3a/media/a.mov</pathurl>")
                                            << u"Drive.xml"_s << Outcome() << 1;
        QTest::newRow("note naming a local file goes")
            << fcpxml(
                   "<asset id=\"r1\" src=\"/Volumes/Media/a.mov\"><note>was /Users/ed/old.mov</note></asset>")
            << u"Note.fcpxml"_s << Outcome() << 1;
        QTest::newRow("free-text attribute naming a local file")
            << fcpxml("<asset id=\"r1\" name=\"from /Users/ed/old.mov\"/>") << u"Name.fcpxml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
        QTest::newRow("locator outside the media references")
            << fcpxml("<format id=\"r0\" src=\"/Users/ed/a.mov\"/>") << u"Format.fcpxml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
        QTest::newRow("pathurl in a namespace is not a media reference")
            << QByteArray("<xmeml xmlns=\"urn:x\"><pathurl>/Users/ed/a.mov</pathurl></xmeml>") << u"NS.xml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
        QTest::newRow("bookmarks and library location go")
            << fcpxml(
                   "<asset id=\"r1\"><media-rep src=\"file:///Users/ed/a.mov\"><bookmark>Ym9vaw==</bookmark>"
                   "</media-rep></asset></resources><library location=\"file:///Users/ed/L.fcpbundle/\">"
                   "<event/></library><resources>")
            << u"Library.fcpxml"_s << Outcome() << 1;
        QTest::newRow("nested pathurl goes with its parent")
            << xmeml("<pathurl><pathurl>/Users/ed/a.mov</pathurl></pathurl>") << u"Nested.xml"_s << Outcome()
            << 1;
        QTest::newRow("percent-encoding that never settles")
            << xmeml("<pathurl>%252525252FUsers%252525252Fed%252525252Fa.mov</pathurl>") << u"Loop.xml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
    }

    void mediaReferences()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, name);
        QFETCH(Outcome, outcome);
        QFETCH(int, identities);
        const Result result = sanitized(document, name);
        QCOMPARE(outcomeOf(result), outcome);
        if (!result)
            return;
        QCOMPARE(result->locatorByAssetID.size(), identities);
        for (const char *trace : {"/Users/", "/Volumes/", "file:", "D%3a", "<bookmark", "location=", "<note"})
            QVERIFY2(!result->xml.contains(trace), trace);
        if (document.contains("https://"))
            QVERIFY(result->xml.contains("<pathurl>https://media.example.com/a.mov</pathurl>"));
    }

    // Two spellings of one file give two raw values but one identity; the later locator wins.
    void laterSpellingOfOneFileWins()
    {
        const Result result = sanitized(fcpxml(
            "<asset id=\"r1\" src=\"/Users/ed/a.mov\"><media-rep src=\"file:///Users/ed/a.mov\"/></asset>"));
        QVERIFY(result);
        QCOMPARE(result->locatorByAssetID.size(), 1);
        QCOMPARE(*result->locatorByAssetID.cbegin(), u"file:///Users/ed/a.mov"_s);
        QCOMPARE(identitiesIn(result->xml).size(), 2);
        QCOMPARE(identitiesIn(result->xml).first(), identitiesIn(result->xml).last());
    }

    // Everything but the locators is written back as it was read.
    void keepsTheRestOfTheDocument()
    {
        const QByteArray document =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<fcpxml version=\"1.10\">\n  <resources>\n"
            "    <asset z=\"1\" id=\"r1\" src=\"file:///Users/ed/a.mov\" a='&amp;'/>\n"
            "    <format id=\"r2\"><![CDATA[<raw & text>]]></format>\n"
            "  </resources>\n  <!-- /Users/ed -->\n  <?app keep?>\n</fcpxml>\n";
        const Result result = sanitized(document);
        QVERIFY(result);
        const QString identity = result->locatorByAssetID.keys().first();
        QByteArray expected = document;
        expected.replace("file:///Users/ed/a.mov", identity.toUtf8());
        expected.replace("<!-- /Users/ed -->", "");
        expected.replace("a='&amp;'", "a=\"&amp;\"");
        QCOMPARE(result->xml, expected);
    }

    void documentType_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("bare, kept once after the declaration")
            << fcpxml("<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>", "<!DOCTYPE fcpxml>\n") << Outcome();
        QTest::newRow("names the other dialect")
            << fcpxml({}, "<!DOCTYPE xmeml>\n") << Outcome(TimelineSanitizerError::invalidXML);
        QTest::newRow("with a system identifier") << fcpxml({}, "<!DOCTYPE fcpxml SYSTEM \"fcpxml.dtd\">\n")
                                                  << Outcome(TimelineSanitizerError::invalidXML);
        QTest::newRow("with declarations") << fcpxml({}, "<!DOCTYPE fcpxml [<!ELEMENT fcpxml ANY>]>\n")
                                           << Outcome(TimelineSanitizerError::invalidXML);
    }

    void documentType()
    {
        QFETCH(QByteArray, document);
        QFETCH(Outcome, outcome);
        const Result result = sanitized(document);
        QCOMPARE(outcomeOf(result), outcome);
        if (!result)
            return;
        QCOMPARE(result->xml.count("<!DOCTYPE"), 1);
        const qsizetype declarationEnd = result->xml.indexOf("?>");
        QVERIFY(declarationEnd > 0);
        QCOMPARE(result->xml.mid(declarationEnd, 21), QByteArray("?>\n<!DOCTYPE fcpxml>\n"));
    }

    void keyIsReadOnlyForLocalLocators_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("local locator") << fcpxml("<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>")
                                       << Outcome(TimelineSanitizerError::identityUnavailable);
        QTest::newRow("no local reference")
            << fcpxml("<asset id=\"r1\" src=\"https://example.com/a.mov\"/>") << Outcome();
    }

    void keyIsReadOnlyForLocalLocators()
    {
        QFETCH(QByteArray, document);
        QFETCH(Outcome, outcome);
        const TimelineSanitizer sanitizer =
            sanitizerWith(std::make_shared<UnreadableTimelineIdentityKeyStore>());
        QCOMPARE(outcomeOf(sanitizer.sanitize(place(u"Key.fcpxml"_s, document))), outcome);
    }

    void digestCoversTheBytesAsRead()
    {
        const QByteArray document = "\xEF\xBB\xBF" + fcpxml("<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>");
        const QString path = place(u"Marked.fcpxml"_s, document);
        const Result first = fixedSanitizer().sanitize(path);
        QVERIFY(first);
        QCOMPARE(first->rawInputSHA256,
                 QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(fixedSanitizer().sanitize(path), first);
    }

    void cancellationAndObserverStopIt()
    {
        const QString path = place(u"Stop.fcpxml"_s, fcpxml("<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>"));
        std::stop_source source;
        source.request_stop();
        QVERIFY(fixedSanitizer().sanitize(path, source.get_token()).error().isCancelled());

        TimelineSanitizer observed = fixedSanitizer();
        observed.fileReadObserver = [](const QString &,
                                       qint64) -> std::expected<void, TimelineReadObserverError> {
            return std::unexpected(TimelineReadObserverError{7});
        };
        QCOMPARE(observed.sanitize(path).error(), TimelineSanitizerFailure(TimelineReadObserverError{7}));
    }

    // Values the parser hands over in pieces or in other spellings than they were written.
    void valuesAsTheParserReadsThem_data()
    {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QByteArray>("cleaned"); // after the identity is put in for "ID"
        const QByteArray spaces(298, ' ');
        const QByteArray longName(3000, 'a');
        QTest::newRow("path across the parser's text pieces")
            << "<format id=\"r0\">" + spaces + "/Users/ed/a.mov</format>"
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        QTest::newRow("path across the read chunks")
            << "<format id=\"r0\">" + QByteArray((1 << 20) - 40, 'x') + " /Users/ed/a.mov " +
                   QByteArray(100, 'x') + "</format>"
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        QTest::newRow("long media reference in pieces")
            << "<asset id=\"r1\" src=\"/Users/ed/" + longName + ".mov\"/><format>/Users/ed/" + longName +
                   ".mov</format>"
            << Outcome() << QByteArray("<asset id=\"r1\" src=\"ID\"/><format>ID</format>");
        QTest::newRow("character references in an attribute")
            << QByteArray("<format id=\"r0\" name=\"&#47;Users&#x2F;ed/a.mov\"/>")
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        QTest::newRow("character references in a media reference")
            << QByteArray("<asset id=\"r1\" src=\"&#47;Users/ed/a&amp;b.mov\"/>") << Outcome()
            << QByteArray("<asset id=\"r1\" src=\"ID\"/>");
        QTest::newRow("path in CDATA")
            << QByteArray("<format><![CDATA[/Users/ed/a.mov]]></format>")
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        QTest::newRow("copy in CDATA before its media reference")
            << QByteArray(
                   "<format><![CDATA[/Users/ed/a.mov]]></format><asset id=\"r1\" src=\"/Users/ed/a.mov\"/>")
            << Outcome() << QByteArray("<format><![CDATA[ID]]></format><asset id=\"r1\" src=\"ID\"/>");
        QTest::newRow("copies around a comment")
            << QByteArray("<format name=\"/Users/ed/a.mov\">/Users/ed/a.mov<!-- x -->/Users/ed/a.mov</format>"
                          "<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>")
            << Outcome() << QByteArray("<format name=\"ID\">IDID</format><asset id=\"r1\" src=\"ID\"/>");
        QTest::newRow("path in two texts that a comment kept apart")
            << QByteArray("<format>/Users/ed/<!-- x -->a.mov</format>")
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        QTest::newRow("element left empty by a bookmark")
            << QByteArray(
                   "<asset id=\"r1\"><media-rep src=\"file:///Users/ed/a.mov\"><bookmark>Ym9v</bookmark>"
                   "</media-rep></asset>")
            << Outcome() << QByteArray("<asset id=\"r1\"><media-rep src=\"ID\"/></asset>");
        QTest::newRow("escapes as written back")
            << QByteArray("<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>"
                          "<format name=\"a&#10;b&#9;&lt;&gt;&amp;&quot;'\">x &gt; y &#13; &#xE9;</format>")
            << Outcome()
            << QByteArray(
                   "<asset id=\"r1\" src=\"ID\"/>"
                   "<format name=\"a&#10;b&#9;&lt;&gt;&amp;&quot;'\">x &gt; y &#13; \xC3\xA9</format>");
    }

    void valuesAsTheParserReadsThem()
    {
        QFETCH(QByteArray, resources);
        QFETCH(Outcome, outcome);
        QFETCH(QByteArray, cleaned);
        const Result result = sanitized(fcpxml(resources));
        QCOMPARE(outcomeOf(result), outcome);
        if (!result)
            return;
        QCOMPARE(result->locatorByAssetID.size(), 1);
        const auto [identity, locator] = *result->locatorByAssetID.constKeyValueBegin();
        QVERIFY(locator.contains(u"/Users/ed/a"_s));
        QByteArray expected = fcpxml(cleaned);
        expected.replace("ID", identity.toUtf8());
        QCOMPARE(result->xml, expected);
    }

    void sanitizesRealExports_data()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QTest::addColumn<QString>("source");
        const QString root = test::sharedFixturesDir() + u"/timelines"_s;
        QDirIterator files(root, {u"*.fcpxml"_s, u"*.xml"_s, u"*.fcpxmld"_s},
                           QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        int count = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(u".fcpxmld/"_s))
                continue; // read through its bundle
            QTest::newRow(qPrintable(QDir(root).relativeFilePath(path))) << path;
            ++count;
        }
        QVERIFY(count > 0);
    }

    void sanitizesRealExports()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, source);
        const QString name = QFileInfo(source).fileName();
        const bool isBundle = name.endsWith(u".fcpxmld"_s);
        const QByteArray original = readAll(isBundle ? source + u"/Info.fcpxml"_s : source);
        QVERIFY(!original.isEmpty());
        const QString path = place(name, original, isBundle);

        const Result result = fixedSanitizer().sanitize(path);
        QVERIFY2(result, "refused");
        for (const char *trace :
             {"file:", "/Users/", "/Volumes/", "localhost", "D%3a", "<bookmark", "location=", "<!--"})
            QVERIFY2(!result->xml.contains(trace), trace);
        for (const auto &[identity, locator] : result->locatorByAssetID.asKeyValueRange()) {
            QVERIFY(result->xml.contains(identity.toUtf8()));
            QVERIFY(!result->xml.contains(locator.toUtf8()));
        }

        const QList<Item> before = itemsOf(original);
        const QList<Item> after = itemsOf(result->xml);
        QVERIFY(!before.isEmpty());
        QCOMPARE(after.size(), before.size());
        for (qsizetype index = 0; index < before.size(); ++index) {
            const Item &was = before[index];
            const Item &is = after[index];
            QCOMPARE(is.name, was.name);
            QVERIFY2(keptOrReplaced(was.text, is.text, *result), qPrintable(was.text));
            qsizetype kept = 0;
            for (const auto &[attribute, value] : was.attributes) {
                if (was.name == u"library"_s && attribute == u"location"_s)
                    continue;
                QCOMPARE(is.attributes.value(kept).first, attribute);
                QVERIFY2(keptOrReplaced(value, is.attributes.value(kept).second, *result), qPrintable(value));
                ++kept;
            }
            QCOMPARE(is.attributes.size(), kept);
        }
    }
};

TAVLIN_TEST(TimelineSanitizerTest)

} // namespace timeline_sanitizer_test

#include "TimelineSanitizerTest.moc"
