#include "media/TimelineSanitizer.h"

#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/LocalLocatorRecognition.h"
#include "media/TimelineMarkupScreen.h"
#include "media/UnreadableTimelineIdentityKeyStore.h"

#include "TimelineValuePlacesFixture.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "support/TimelineBounds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <atomic>
#include <chrono>
#include <optional>
#include <stop_token>
#include <thread>

namespace timeline_sanitizer_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Outcome = std::optional<TimelineSanitizerError>; // nothing: sanitized
using Result = std::expected<SanitizedTimeline, TimelineSanitizerFailure>;

// Constant, like the key in fixedSanitizer, so that nothing the sanitizer is given changes from
// run to run. The pinned files and hashes further down contain identities and rely on this.
const QUuid fixedScope(u"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"_s);

// Takes the key store as an argument so that keyIsReadOnlyForLocalLocators can pass one whose key
// cannot be read. A test that needs a read observer sets fileReadObserver on the returned object.
TimelineSanitizer sanitizerWith(std::shared_ptr<const TimelineAssetIdentityKeyStore> store)
{
    return TimelineSanitizer{{fixedScope, std::move(store)}, {}};
}

// Builds a new sanitizer on each call, so no state passes from one case to the next. The key bytes
// are the same each time, which is why two separate sanitizers give equal results for one file.
TimelineSanitizer fixedSanitizer()
{
    return sanitizerWith(std::make_shared<EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x5a')));
}

// Folds a Result into an optional, so that success and the different refusals can be checked with
// a single QCOMPARE against the outcome column: nothing means sanitized, a value is the reason for
// the refusal.
Outcome outcomeOf(const Result &result)
{
    if (result)
        return std::nullopt;
    // A failure can also be a cancellation or an observer's error. The pointer is null when there
    // is no TimelineSanitizerError to hand out, so it is tested before it is read.
    const TimelineSanitizerError *error = result.error().error();
    return error ? *error : TimelineSanitizerError::unsupportedFile; // not a refusal: fails the compare
}

// Many rows write to the same file name, so the old content is cut off first; otherwise the tail
// of a longer document would stay behind a shorter one. The file is closed when the function
// returns, and the sanitizer can then read all of it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that load an
// original therefore check it for emptiness before they use it.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The resources are pasted in unescaped and unchecked. A row can thus hold broken markup, or close
// the resources element, add a library and open it again. The prolog lands between the XML
// declaration and the root, the place for a document type.
QByteArray fcpxml(const QByteArray &resources, const QByteArray &prolog = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog +
           "<fcpxml version=\"1.10\">\n<resources>" + resources + "</resources>\n</fcpxml>\n";
}

// The body is pasted in as it is, inside the sequence. Rows that need another root, such as one in
// a namespace, write out their whole document instead.
QByteArray xmeml(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"4\"><sequence>" + body +
           "</sequence></xmeml>\n";
}

// Lists every occurrence in document order, repeats included, so that callers can count how many
// places were replaced. The 36 characters are the length of a UUID as text: 32 hex digits and 4
// dashes.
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
    // An element fills name and attributes, a piece of text fills only text. An empty name thus
    // marks a text, and comparing names also compares the kind of item.
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QString text;
};

// Flattens a document so that an original and its cleaned form can be walked side by side in
// sanitizesRealExports. End tags add no item, so the list records the order of elements but not
// their nesting.
QList<Item> itemsOf(const QByteArray &xml)
{
    QList<Item> items;
    QXmlStreamReader reader(xml);
    // Depth inside a bookmark, 0 outside. For a bookmark that holds one element it runs 1, 2, 1,
    // 0, so the end tag of the inner element does not end the skipping too early.
    int skipping = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (skipping || reader.name().compare(u"bookmark"_s, Qt::CaseInsensitive) == 0) {
                ++skipping;
                continue;
            }
            // The strings are copied out because the reader's views are valid only until it reads
            // the next token.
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
    // A parse error throws away what was read so far. Otherwise a document that breaks off halfway
    // would look like a short but valid one; the caller sees an empty list and fails.
    return reader.hasError() ? QList<Item>() : items;
}

// Whether a value of the cleaned timeline is the original one or the identity that replaced it.
bool keptOrReplaced(const QString &original, const QString &cleaned, const SanitizedTimeline &result)
{
    if (original == cleaned)
        return true;
    // The answer has two layers: the outer one may hold no answer at all, and the inner one is
    // empty when the value is no local locator. Both must be there before a change counts as a
    // replacement.
    const auto locator = localLocator(original);
    // The new value must be a key of the locator table. A locator that was merely emptied, or a
    // harmless value that was altered, therefore fails.
    return locator && *locator && result.locatorByAssetID.contains(cleaned);
}

// The locator table as sorted "identity<TAB>locator" lines.
QByteArray locatorLines(const SanitizedTimeline &result)
{
    QStringList lines;
    for (const auto &[identity, locator] : result.locatorByAssetID.asKeyValueRange())
        lines.append(identity + u'\t' + locator);
    // Sorting makes the text independent of the order in which the table hands out its entries;
    // without it neither the pinned files nor the hashes could match reliably.
    lines.sort();
    // No newline follows the last line, so an empty table gives empty bytes. The test against the
    // pinned files adds the final newline itself.
    return lines.join(u'\n').toUtf8();
}

// Gives lower-case hex, the spelling in which the expected hashes are written in the rows.
QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

class TimelineSanitizerTest : public QObject
{
    Q_OBJECT

private:
    // One folder for all slots, removed together with the test object. Files stay between rows,
    // and a second document placed under the same name replaces the first.
    QTemporaryDir m_folder;

    // Writes a document where sanitize can read it and returns the path to pass on. For a bundle
    // that path is the folder, while the document sits inside it as Info.fcpxml. The name is used
    // as given, so a trailing slash on a bundle name stays in the returned path.
    QString place(const QString &name, const QByteArray &document, bool asBundle = false)
    {
        const QString path = m_folder.filePath(name);
        if (!asBundle) {
            writeFile(path, document);
            return path;
        }
        // mkpath also succeeds when the folder already exists, so a bundle name can be used by
        // more than one row.
        QDir().mkpath(path);
        writeFile(path + u"/Info.fcpxml"_s, document);
        return path;
    }

    // Goes through a real file, so the extension of the name picks the dialect. A test with an
    // XMEML document has to pass a name ending in .xml, or the document is refused as invalid XML.
    Result sanitized(const QByteArray &document, const QString &name = u"Cut.fcpxml"_s)
    {
        return fixedSanitizer().sanitize(place(name, document));
    }

private Q_SLOTS:
    // The extension, in any letter case, says which dialect to expect, and the root element has to
    // agree with it. Refused rows leave cloudFilename empty, since it is compared only after a
    // success.
    void namesAndDialects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asBundle");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("cloudFilename");
        QTest::addColumn<Outcome>("outcome");
        // Holds exactly one media reference. The XMEML row has one as well, so the test can expect
        // a single table entry for each accepted row.
        const QByteArray cut = fcpxml("<asset id=\"r1\" src=\"file:///Users/ed/Clip.mov\"/>");
        QTest::newRow("extension in capitals")
            << u"Cut.FCPXML"_s << false << cut << u"Cut.FCPXML"_s << Outcome();
        QTest::newRow("bundle") << u"Project.fcpxmld"_s << true << cut << u"Project.fcpxml"_s << Outcome();
        // A bundle is sent as the one document inside it, so its extension becomes a lower-case
        // .fcpxml: Other.FCPXMLD/ gives Other.fcpxml. A plain file keeps its name unchanged,
        // capitals included.
        QTest::newRow("bundle, folder path with a slash")
            << u"Other.FCPXMLD/"_s << true << cut << u"Other.fcpxml"_s << Outcome();
        QTest::newRow("XMEML") << u"Cut.xml"_s << false << xmeml("<pathurl>file:///Users/ed/a.wav</pathurl>")
                               << u"Cut.xml"_s << Outcome();
        QTest::newRow("xml holding FCPXML")
            << u"Wrong.xml"_s << false << cut << QString() << Outcome(TimelineSanitizerError::invalidXML);
        QTest::newRow("fcpxml holding XMEML") << u"Wrong.fcpxml"_s << false << xmeml({}) << QString()
                                              << Outcome(TimelineSanitizerError::invalidXML);
        // The local name of this root is fcpxml, but it carries a prefix and a namespace. The
        // local name alone is not enough for the document to be accepted.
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
        // Compared before the result is used, so a row that should have succeeded stops here with
        // its error instead of being skipped by the condition below.
        QCOMPARE(outcomeOf(result), outcome);
        if (result) {
            QCOMPARE(result->cloudFilename, cloudFilename);
            QCOMPARE(result->locatorByAssetID.size(), 1);
            QVERIFY(!result->xml.contains("/Users/"));
        }
    }

    // Only the last extension counts, so Cut.fcpxml.txt is a text file. A name without a dot, or
    // with nothing in front of the extension, does not count as a timeline either.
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
        // Notes that it was called and lets the reading go on, so the refusal below cannot come
        // from the observer itself.
        sanitizer.fileReadObserver = [&](const QString &,
                                         qint64) -> std::expected<void, TimelineReadObserverError> {
            observed = true;
            return {};
        };
        QCOMPARE(outcomeOf(sanitizer.sanitize(m_folder.filePath(name))),
                 Outcome(TimelineSanitizerError::unsupportedFile));
        QVERIFY(!observed);
    }

    // Two clips that point to the same file must share an identity: the table holds one entry, and
    // the same identity stands in both places of the document.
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
        // The table keeps the locator in the form localLocator gives it, so that the identity can
        // be turned back into the file on this machine.
        QCOMPARE(result->locatorByAssetID.value(identity),
                 *localLocator(u"file://localhost/Users/ed/My%20Clip.mov"_s));
        QCOMPARE(result->xml.count("<pathurl>" + identity.toUtf8() + "</pathurl>"), 2);
    }

    // The identities column is the expected size of the locator table. It counts files that were
    // replaced, not values that were emptied or removed, and it is not read for refused rows.
    void mediaReferences_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("identities");
        QTest::newRow("secure web address stays")
            << xmeml("<pathurl>https://media.example.com/a.mov</pathurl>") << u"Web.xml"_s << Outcome() << 0;
        QTest::newRow("file URL with a query is replaced too")
            << xmeml("<pathurl>file:///Users/ed/a.mov?v=1</pathurl>") << u"Query.xml"_s << Outcome() << 1;
        QTest::newRow("Windows drive path") << xmeml("<pathurl>file://localhost/D%3a/media/a.mov</pathurl>")
                                            << u"Drive.xml"_s << Outcome() << 1;
        // Two local paths go in, but the note is annotation and is removed without an identity.
        // Only the src is left to count, hence 1.
        QTest::newRow("note naming a local file goes")
            << fcpxml(
                   "<asset id=\"r1\" src=\"/Volumes/Media/a.mov\"><note>was /Users/ed/old.mov</note></asset>")
            << u"Note.fcpxml"_s << Outcome() << 1;
        // A name is neither a media reference to replace nor annotation to empty. The sanitizer
        // can do nothing with the path in it, so the whole timeline is refused.
        QTest::newRow("free-text attribute naming a local file")
            << fcpxml("<asset id=\"r1\" name=\"from /Users/ed/old.mov\"/>") << u"Name.fcpxml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
        // The same attribute on an asset would be replaced. On a format element src is no media
        // reference, so the path in it counts as a leftover and refuses the document.
        QTest::newRow("locator outside the media references")
            << fcpxml("<format id=\"r0\" src=\"/Users/ed/a.mov\"/>") << u"Format.fcpxml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
        // The default namespace applies to the pathurl too, which therefore no longer matches as a
        // media reference. The root is still accepted, so the refusal comes from the path that is
        // left over.
        QTest::newRow("pathurl in a namespace is not a media reference")
            << QByteArray("<xmeml xmlns=\"urn:x\"><pathurl>/Users/ed/a.mov</pathurl></xmeml>") << u"NS.xml"_s
            << Outcome(TimelineSanitizerError::residualLocalLocator) << 0;
        // The text closes the resources element that fcpxml opens and opens a new one at its end,
        // so the library becomes a sibling and the document stays well-formed. The library
        // location is dropped without an identity; the one entry is the media-rep.
        QTest::newRow("bookmarks and library location go")
            << fcpxml(
                   "<asset id=\"r1\"><media-rep src=\"file:///Users/ed/a.mov\"><bookmark>Ym9vaw==</bookmark>"
                   "</media-rep></asset></resources><library location=\"file:///Users/ed/L.fcpbundle/\">"
                   "<event/></library><resources>")
            << u"Library.fcpxml"_s << Outcome() << 1;
        // The outer element is the media reference and its whole content gives way to one
        // identity. If the inner one were handled on its own, there would be a reference within a
        // reference.
        QTest::newRow("nested pathurl goes with its parent")
            << xmeml("<pathurl><pathurl>/Users/ed/a.mov</pathurl></pathurl>") << u"Nested.xml"_s << Outcome()
            << 1;
        // Each decoding takes one layer off: %252525252F becomes %2525252F, %25252F, %252F, %2F
        // and only in the fifth round a slash. A value encoded this deeply is refused rather than
        // replaced, unlike the twice encoded path in relativeAndOtherLocatorsAreReplaced.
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
        // All traces are searched for in every accepted row, though a row plants only some of
        // them. D%3a is a drive letter with its colon percent-encoded.
        for (const char *trace : {"/Users/", "/Volumes/", "file:", "D%3a", "<bookmark", "location=", "<note"})
            QVERIFY2(!result->xml.contains(trace), trace);
        // Absence alone is not enough here: a web address has to survive unchanged, or the service
        // would lose the reference.
        if (document.contains("https://"))
            QVERIFY(result->xml.contains("<pathurl>https://media.example.com/a.mov</pathurl>"));
    }

    // Every value the sanitizer reads, beyond the media references: a file named on this machine or a
    // share, in any spelling, is emptied where the value is annotation, and otherwise refuses the
    // timeline with the element and attribute that hold it. Either way none of it leaves.
    void hiddenLocatorsInEveryKindOfValue_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<TimelineValuePlace>>("refusedAt"); // nothing: emptied
        // Every form names a.wav; "%" is where it goes.
        const QByteArray forms[] = {
            "smb://nas/share/a.wav",
            "afp://nas.local/Media/a.wav",
            "nfs://10.0.0.2/export/a.wav",
            "http://nas/a.wav",
            "ftp://user@nas:21/a.wav",
            "SMB://NAS/a.wav",
            "smb%3A%2F%2Fnas%2Fa.wav",
            "file:Media/a.wav",
            "file:../Media/a.wav",
            "FILE:a.wav",
            "file:///Volumes/Media/a.wav",
            "file://nas/share/a.wav",
            "/Users/ed/a.wav",
            "~/Movies/a.wav",
            "C:\\Media\\a.wav",
            "\\\\nas\\share\\a.wav",
            "copy of smb://nas/a.wav",
            "(afp://nas/a.wav)",
            "~user/a.wav",
            "../user/Media/a.wav",
            "./user-a.wav",
            "user/Media/a.wav",
        };
        // A harmless neighbour in each document. If it were missing from the result, the sanitizer
        // would have removed more than the one value.
        const QByteArray kept = "<asset-clip name=\"Kept\" ref=\"r9\"/>";
        // fcpxml has no room for a project, so this one is put in front of the closing root tag.
        // The effect is there for the ref="r2" of titles and filters; its uid is a built-in one
        // that must not cause a refusal.
        const auto inProject = [&](const QByteArray &spine) {
            return fcpxml("<effect id=\"r2\" name=\"Title\" uid=\".../Titles.localized/Basic Title.moti\"/>",
                          {})
                .replace("</fcpxml>", "<project name=\"P\"><sequence><spine>" + spine + kept +
                                          "</spine></sequence></project></fcpxml>");
        };
        struct Kind
        {
            const char *name;
            QByteArray document; // "%" stands for the form
            QString file;
            std::optional<TimelineValuePlace> refusedAt;
        };
        // What decides is the role of a value, not its attribute name: value on an md element is
        // annotation and is emptied, value on a marker is the marker's name and refuses the
        // timeline. Where the locator is in an element's text, as in text-style, the expected
        // place has no attribute.
        const Kind kinds[] = {
            {"metadata value",
             inProject("<clip name=\"C\"><metadata><md key=\"com.x.reel\" value=\"%\"/>"
                       "</metadata></clip>"),
             u"Cut.fcpxml"_s, std::nullopt},
            {"metadata text",
             inProject("<clip name=\"C\"><metadata><md key=\"k\"><array><string>%</string>"
                       "</array></md></metadata></clip>"),
             u"Cut.fcpxml"_s, std::nullopt},
            {"marker note", inProject("<marker start=\"1s\" duration=\"1/24s\" value=\"M\" note=\"%\"/>"),
             u"Cut.fcpxml"_s, std::nullopt},
            {"note", inProject("<clip name=\"C\"><note>%</note></clip>"), u"Cut.fcpxml"_s, std::nullopt},
            {"filter parameter",
             inProject("<clip name=\"C\"><filter-video ref=\"r2\" name=\"Custom LUT\">"
                       "<param name=\"LUT\" key=\"1\" value=\"%\"/></filter-video></clip>"),
             u"Cut.fcpxml"_s, std::nullopt},
            {"effect uid", fcpxml("<effect id=\"r3\" name=\"Mine\" uid=\"%\"/>" + kept), u"Cut.fcpxml"_s,
             std::nullopt},
            {"import option",
             fcpxml(kept).replace("<resources>", "<import-options><option key=\"library "
                                                 "location\" value=\"%\"/></import-options>"
                                                 "<resources>"),
             u"Cut.fcpxml"_s, std::nullopt},
            {"XMEML clip comment",
             xmeml("<clipitem id=\"c1\"><name>Kept</name><comments><mastercomment1>%</mastercomment1>"
                   "</comments></clipitem>"),
             u"Cut.xml"_s, std::nullopt},
            {"XMEML marker comment",
             xmeml("<marker><name>Kept</name><comment>%</comment><in>1</in></marker>"), u"Cut.xml"_s,
             std::nullopt},
            {"marker name", inProject("<marker start=\"1s\" duration=\"1/24s\" value=\"%\"/>"),
             u"Cut.fcpxml"_s, TimelineValuePlace{u"marker"_s, u"value"_s}},
            {"keyword", inProject("<clip name=\"C\"><keyword start=\"0s\" value=\"%\"/></clip>"),
             u"Cut.fcpxml"_s, TimelineValuePlace{u"keyword"_s, u"value"_s}},
            {"smart collection rule",
             fcpxml(kept).replace("</fcpxml>",
                                  "<library><smart-collection name=\"S\" match=\"all\">"
                                  "<match-text rule=\"includes\" value=\"%\"/></smart-collection>"
                                  "</library></fcpxml>"),
             u"Cut.fcpxml"_s, TimelineValuePlace{u"match-text"_s, u"value"_s}},
            {"title text",
             inProject("<title ref=\"r2\" name=\"T\"><text><text-style ref=\"ts1\">%</text-style>"
                       "</text></title>"),
             u"Cut.fcpxml"_s, TimelineValuePlace{u"text-style"_s, std::nullopt}},
            {"XMEML clip name", xmeml("<clipitem id=\"c1\"><name>%</name></clipitem><name>Kept</name>"),
             u"Cut.xml"_s, TimelineValuePlace{u"name"_s, std::nullopt}},
        };
        for (const Kind &kind : kinds) {
            for (const QByteArray &form : forms) {
                QByteArray escaped = form;
                // Works on a copy, since replace changes the array in place and the next form
                // needs the placeholder again. Inserted text is not searched again, so a form with
                // percent signs of its own, such as smb%3A%2F%2Fnas%2Fa.wav, goes in whole.
                QByteArray document = kind.document;
                // The form is passed as an argument and is not part of the format string, so its
                // percent signs are not taken for conversions.
                QTest::addRow("%s: %s", kind.name, form.constData())
                    << document.replace("%", escaped) << kind.file << kind.refusedAt;
            }
        }
    }

    void hiddenLocatorsInEveryKindOfValue()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, name);
        QFETCH(std::optional<TimelineValuePlace>, refusedAt);
        const Result result = sanitized(document, name);
        if (refusedAt) {
            QVERIFY(!result);
            // Compares the whole failure, so a refusal for the right reason but at another element
            // or attribute fails too.
            QCOMPARE(result.error(), TimelineSanitizerFailure::locatorAt(*refusedAt));
            return;
        }
        QVERIFY2(result, document.constData());
        QVERIFY2(!result->xml.contains("a.wav"), result->xml.constData());
        QVERIFY(result->xml.contains("Kept"));
        // An emptied value is gone for good. Giving it an identity would put a file that is no
        // media of the timeline into the table.
        QVERIFY(result->locatorByAssetID.isEmpty());
        // What is left passes the cleaning again, with nothing to replace.
        const auto again = fixedSanitizer().rewrite(
            result->xml, name.endsWith(u".xml"_s) ? TimelineDialect::xmeml : TimelineDialect::fcpxml,
            QString(), name);
        QVERIFY(again);
        QVERIFY(again->locatorByAssetID.isEmpty());
    }

    // What real exports and the service rely on stays: built-in effect uids, plug-in identifiers,
    // secure web addresses and namespace names, which are identifiers rather than addresses.
    void keepsValuesThatNameNoFile_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QByteArray>("kept");
        // The path begins with three dots, which is neither this folder nor its parent, and the
        // colon within a folder name is no scheme. An effect uid that does name a local file is
        // emptied, as the cases above show.
        QTest::newRow("built-in template uid")
            << fcpxml("<effect id=\"r2\" name=\"Basic Title\" "
                      "uid=\".../Titles.localized/Bumper:Opener.localized/"
                      "Basic Title.localized/Basic Title.moti\"/>")
            << QByteArray(
                   ".../Titles.localized/Bumper:Opener.localized/Basic Title.localized/Basic Title.moti");
        QTest::newRow("plug-in uid") << fcpxml("<effect id=\"r2\" name=\"G\" uid=\"AudioUnit: 0x61756678\"/>")
                                     << QByteArray("AudioUnit: 0x61756678");
        QTest::newRow("secure web address in a marker")
            << fcpxml("<asset-clip name=\"C\"><marker start=\"0s\" value=\"see https://example.com/a\"/>"
                      "</asset-clip>")
            << QByteArray("see https://example.com/a");
        QTest::newRow("asset identity in metadata")
            << fcpxml("<md key=\"k\" value=\"asset://6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab\"/>")
            << QByteArray("asset://6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab");
        // A plain http address is treated as a locator when it is a value. Here it only names a
        // namespace, and changing it would change the meaning of the prefixed elements.
        QTest::newRow("namespace name")
            << QByteArray("<fcpxml xmlns:x=\"http://example.com/ns\"><x:a/></fcpxml>")
            << QByteArray("http://example.com/ns");
        QTest::newRow("words around a colon") << fcpxml("<asset-clip name=\"Profile: file name, part 2/3\"/>")
                                              << QByteArray("Profile: file name, part 2/3");
        // The slash of a fraction and the dot of a decimal number must not be taken for a path, or
        // ordinary effect settings would be emptied.
        QTest::newRow("parameter without a path")
            << fcpxml("<param name=\"Amount\" key=\"1\" value=\"0.5 1/2\"/>") << QByteArray("0.5 1/2");
    }

    void keepsValuesThatNameNoFile()
    {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, kept);
        const Result result = sanitized(document);
        QVERIFY(result);
        QVERIFY2(result->xml.contains(kept), result->xml.constData());
    }

    // The places an editor writes values of its own, in both dialects, tried with home and relative
    // paths: the value is emptied where it is annotation and otherwise refuses the timeline with its
    // place; prose that only looks like a path stays as it was written.
    void privatePathsInEveryValuePlace_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<TimelineDialect>("dialect");
        QTest::addColumn<QByteArray>("value");
        // Says whether the value names a private file. With prose it is false, and then refusedAt
        // is ignored: the same place that refuses a path has to let the prose through.
        QTest::addColumn<bool>("names");
        QTest::addColumn<std::optional<TimelineValuePlace>>("refusedAt");
        for (const test::TimelineValuePlaceCase &place : test::timelineValuePlaces()) {
            for (const QByteArray &form : test::privatePathForms())
                QTest::addRow("%s: %s", place.name, form.constData())
                    << place.document << place.dialect << form << true << place.refusedAt;
            for (const QByteArray &prose : test::pathLikeProse())
                QTest::addRow("%s, prose: %s", place.name, prose.constData())
                    << place.document << place.dialect << prose << false << place.refusedAt;
        }
    }

    void privatePathsInEveryValuePlace()
    {
        QFETCH(QByteArray, document);
        QFETCH(TimelineDialect, dialect);
        QFETCH(QByteArray, value);
        QFETCH(bool, names);
        QFETCH(std::optional<TimelineValuePlace>, refusedAt);
        // The rows carry the template and the value apart, because the check below needs the plain
        // value to search for. The fetched document is the test's own copy and may be changed.
        document.replace("%", value);
        const Result result = fixedSanitizer().rewrite(
            document, dialect, QString(), dialect == TimelineDialect::xmeml ? u"Cut.xml"_s : u"Cut.fcpxml"_s);
        if (names && refusedAt) {
            QVERIFY(!result);
            QCOMPARE(result.error(), TimelineSanitizerFailure::locatorAt(*refusedAt));
            return;
        }
        QVERIFY2(result, document.constData());
        if (names) {
            // Searches for one word instead of the entire path, so a remaining fragment is found
            // as well. This only tells something for path forms that contain that word.
            QVERIFY2(!result->xml.contains("user"), result->xml.constData());
            QVERIFY(result->xml.contains("Kept"));
            return;
        }
        // Every bookmark goes, whatever it holds.
        if (document.contains("<bookmark>"))
            QVERIFY(!result->xml.contains("bookmark"));
        else
            QVERIFY2(result->xml.contains(value), result->xml.constData());
    }

    // Paths whose names hold spaces (also as "%20" or no-break spaces) and local paths a web
    // address carries in a parameter, in every place of both dialects: nothing of them is left,
    // the place emptied or the timeline refused with it as for any other private path.
    void spacedAndAddressedPathsInEveryValuePlace_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<TimelineDialect>("dialect");
        // The part of the path that must not be found afterwards. It comes with each form, as
        // these paths have no common word to look for.
        QTest::addColumn<QByteArray>("trace");
        QTest::addColumn<std::optional<TimelineValuePlace>>("refusedAt");
        for (const test::TimelineValuePlaceCase &place : test::timelineValuePlaces()) {
            for (const test::TracedPathForm &form :
                 test::spacedOrAddressedPathForms() + test::markedOrRunOnPathForms())
                QTest::addRow("%s: %s", place.name, form.value.constData())
                    << QByteArray(place.document).replace("%", form.value) << place.dialect << form.trace
                    << place.refusedAt;
        }
    }

    void spacedAndAddressedPathsInEveryValuePlace()
    {
        QFETCH(QByteArray, document);
        QFETCH(TimelineDialect, dialect);
        QFETCH(QByteArray, trace);
        QFETCH(std::optional<TimelineValuePlace>, refusedAt);
        const Result result = fixedSanitizer().rewrite(
            document, dialect, QString(), dialect == TimelineDialect::xmeml ? u"Cut.xml"_s : u"Cut.fcpxml"_s);
        if (refusedAt) {
            // If a timeline gets through that should have been refused, the message shows what
            // came out. The xml may be read only when there is a result, hence the empty text
            // otherwise.
            QVERIFY2(!result, result ? result->xml.constData() : "");
            QCOMPARE(result.error(), TimelineSanitizerFailure::locatorAt(*refusedAt));
            return;
        }
        QVERIFY2(result, document.constData());
        QVERIFY2(!result->xml.contains(trace), result->xml.constData());
        QVERIFY(result->xml.contains("Kept"));
    }

    // Prose with slashes, dots, file names and web addresses, in every place of both dialects,
    // leaves exactly as written.
    void slashedProseInEveryValuePlace_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<TimelineDialect>("dialect");
        QTest::addColumn<QByteArray>("value");
        for (const test::TimelineValuePlaceCase &place : test::timelineValuePlaces()) {
            if (place.document.contains("<bookmark>")) // every bookmark goes, whatever it holds
                continue;
            for (const QByteArray &prose : test::slashedProse() + test::linkAndMarkedProse())
                QTest::addRow("%s: %s", place.name, prose.constData())
                    << QByteArray(place.document).replace("%", prose) << place.dialect << prose;
        }
    }

    void slashedProseInEveryValuePlace()
    {
        QFETCH(QByteArray, document);
        QFETCH(TimelineDialect, dialect);
        QFETCH(QByteArray, value);
        const Result result = fixedSanitizer().rewrite(
            document, dialect, QString(), dialect == TimelineDialect::xmeml ? u"Cut.xml"_s : u"Cut.fcpxml"_s);
        QVERIFY2(result, document.constData());
        QVERIFY2(result->xml.contains(value), result->xml.constData());
    }

    // The parser's duplicate check grows with the square of a tag's attributes: the bounds are
    // held before it reads a tag, whatever hides the attributes from a quick look, and what only
    // looks like attributes is not counted.
    void boundsTheParsersWork_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<TimelineMarkupLimitExceeded>>("limit"); // nothing: sanitized
        const auto attributes = test::manyAttributes;
        // The root is the first level, so the loop starts at 2: a depth of 128 is the root with
        // 127 elements inside one another.
        const auto nested = [](int depth) {
            QByteArray open;
            QByteArray close;
            for (int level = 2; level <= depth; ++level) {
                open += "<n>";
                close += "</n>";
            }
            return "<fcpxml>" + open + close + "</fcpxml>";
        };
        using Limit = std::optional<TimelineMarkupLimitExceeded>;
        const Limit perElement = TimelineMarkupLimitExceeded{TimelineMarkupBound::attributesPerElement,
                                                             largestAttributeCountPerElement};
        QTest::newRow("300,000 on one element")
            << fcpxml("<marker" + attributes(300'000) + "/>") << perElement;
        // This row and the one with as many as allowed stand on both sides of the bound: the
        // largest count itself passes, one more is refused.
        QTest::newRow("one over on one element")
            << fcpxml("<marker" + attributes(int(largestAttributeCountPerElement) + 1) + "/>") << perElement;
        QTest::newRow("as many as allowed")
            << fcpxml("<marker" + attributes(int(largestAttributeCountPerElement)) + "/>") << Limit();
        // A scan that took the first > for the end of the tag would see a single attribute here
        // and miss the rest. The same goes for the double quote within single quotes in the next
        // row.
        QTest::newRow("behind a quoted >")
            << fcpxml("<marker v=\"a>b\"" + attributes(300'000) + "/>") << perElement;
        QTest::newRow("behind a value holding the other quote")
            << fcpxml("<marker v='\"'" + attributes(300'000) + "/>") << perElement;
        // XML allows white space on either side of the equals sign, so counting only names
        // directly followed by one would find nothing.
        QTest::newRow("spaces around =")
            << fcpxml("<marker" + attributes(300'000).replace("=", " =\n ") + "/>") << perElement;
        // Namespace declarations are counted as attributes too. Each gets another prefix but the
        // same name, so the tag itself stays well-formed.
        QTest::newRow("namespace declarations")
            << fcpxml("<marker" + attributes(300'000).replace(" a", " xmlns:a").replace("\"\"", "\"urn:x\"") +
                      "/>")
            << perElement;
        // Each element stays within its own bound, and only the sum goes over. The division rounds
        // down and the added one makes up for it: with a made-up bound of 1,000 there would be
        // 1,000 / 250 + 1 = 5 elements with 1,250 attributes.
        QTest::newRow("in all") << fcpxml(QByteArray("<marker" + attributes(250) + "/>")
                                              .repeated(int(largestAttributeCountInDocument / 250) + 1))
                                << Limit(
                                       TimelineMarkupLimitExceeded{TimelineMarkupBound::attributesInDocument,
                                                                   largestAttributeCountInDocument});
        // None of these are attributes: the comment and the CDATA only look like tags, and the
        // text is nothing but equals signs. A scan that counted them would refuse a valid
        // document.
        QTest::newRow("in a comment, CDATA and text")
            << fcpxml("<!-- <m" + attributes(300'000) + "> --><format><![CDATA[<m" + attributes(300'000) +
                      ">]]>" + QByteArray(300'000, '=') + "</format>")
            << Limit();
        QTest::newRow("sixty megabytes of text")
            << fcpxml("<format>" + QByteArray(60'000'000, 'a') + "</format>")
            << Limit(TimelineMarkupLimitExceeded{TimelineMarkupBound::textSize, largestTextNodeSize});
        // Together with the next row this pins the bound from both sides: 128 levels pass, 129 do
        // not.
        QTest::newRow("128 levels") << nested(128) << Limit();
        QTest::newRow("129 levels") << nested(129)
                                    << Limit(TimelineMarkupLimitExceeded{TimelineMarkupBound::nestingDepth,
                                                                         128});
        QTest::newRow("250 levels") << nested(250)
                                    << Limit(TimelineMarkupLimitExceeded{TimelineMarkupBound::nestingDepth,
                                                                         128});
    }

    void boundsTheParsersWork()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<TimelineMarkupLimitExceeded>, limit);
        // How long the bounds keep the work is bench-timeline-bounds's figure.
        const Result result =
            fixedSanitizer().rewrite(document, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s);
        if (!limit) {
            QVERIFY(result);
            return;
        }
        QVERIFY(!result);
        // The failure has to name the bound that was exceeded and its limit, so hitting another
        // bound first would show up here.
        QCOMPARE(result.error(), TimelineSanitizerFailure::overLimit(limit->bound, limit->limit));
    }

    // A stop ends a long sanitizing within a fraction of a second, and never with a result.
    void stopEndsALargeSanitizingAtOnce()
    {
        // One media reference and then only markers: the stop must be read where no media
        // reference is.
        QByteArray resources = "<asset id=\"r1\" src=\"/Volumes/Media/a.mov\"/>\n";
        // Each marker takes about 454 bytes, so some 139,000 of them fill the 60 MiB. The number
        // in start and value makes each one different.
        for (int index = 0; resources.size() < 60 * 1024 * 1024; ++index)
            resources += "<marker start=\"" + QByteArray::number(index) + "s\" value=\"Take " +
                         QByteArray::number(index) + "\" note=\"" + QByteArray(400, 'v') + "\"/>\n";
        const QByteArray document = fcpxml(resources);
        // The document has its own copy by now; this gives 60 MiB back before the timed runs.
        resources.clear();
        const TimelineSanitizer sanitizer = fixedSanitizer();

        QElapsedTimer whole;
        whole.start();
        // Runs once without a stop. This shows that the document is accepted at all, and the time
        // it takes sets where the stops below fall.
        QVERIFY(sanitizer.rewrite(document, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s));
        const qint64 unstopped = whole.elapsed();

        int stoppedMidway = 0;
        // The stops are spread as fractions of the whole time, not as absolute times, so they
        // reach different stages of the work on a slow machine and a fast one alike.
        for (const double at : {0.02, 0.1, 0.3, 0.5, 0.7}) {
            std::stop_source source;
            std::optional<Result> result;
            // Both threads touch this flag while the worker runs, so it has to be atomic. The
            // result needs no such care, since it is read only after the join.
            std::atomic<bool> done = false;
            QElapsedTimer stopped;
            std::thread worker([&] {
                result = sanitizer.rewrite(document, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s,
                                           source.get_token());
                done = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(qint64(unstopped * at)));
            // Read before the stop is requested: a run that had already finished by then rightly
            // has a result and says nothing about stopping.
            const bool finishedFirst = done;
            source.request_stop();
            // The clock starts after the request, so it measures only how long the sanitizer takes
            // to notice the stop and return.
            stopped.start();
            // Has to come before any check. A failed QVERIFY leaves the function at once, and
            // destroying a thread that is still joinable would end the whole program.
            worker.join();
            if (finishedFirst)
                continue; // a busy machine ran it faster than the first time
            // Promptly; how soon beside the whole is bench-timeline-bounds's figure.
            QVERIFY2(stopped.elapsed() < test::promptBound().count(), qPrintable(QString::number(stopped.elapsed())));
            QVERIFY(result && !*result);
            QVERIFY(result->error().isCancelled());
            ++stoppedMidway;
        }
        // If every run had finished before its stop, the loop would have checked nothing. At least
        // one has to have been stopped on its way.
        QVERIFY(stoppedMidway > 0);
    }

    void relativeAndOtherLocatorsAreReplaced_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<bool>("inXMEML");
        QTest::addColumn<bool>("asBundle");
        QTest::addColumn<QString>("locator"); // "@" stands for the document's folder
        struct Row
        {
            const char *name;
            QByteArray reference;
            QString locator;
        };
        // Relative paths are decoded, get forward slashes and are resolved against the document's
        // folder, with their letter case kept: ..%252Falice-private%252Fclip.mov becomes
        // ..%2Falice-private%2Fclip.mov and then ../alice-private/clip.mov. Values with a scheme
        // of their own go into the table as written.
        const Row rows[] = {
            {"parent folders", "../../../home/alice/Videos/interview-with-bob.mov",
             u"@/../../../home/alice/Videos/interview-with-bob.mov"_s},
            {"backslashes", "..\\..\\Users\\alice\\clip.mov", u"@/../../Users/alice/clip.mov"_s},
            {"percent-encoded", "..%2F..%2Fhome%2Falice%2Fclip.mov", u"@/../../home/alice/clip.mov"_s},
            {"percent-encoded, mixed case", "..%2f..%2FHome%2fAlice%2FClip.MOV",
             u"@/../../Home/Alice/Clip.MOV"_s},
            {"twice encoded", "..%252Falice-private%252Fclip.mov", u"@/../alice-private/clip.mov"_s},
            {"sibling folder", "../alice-private/clip.mov", u"@/../alice-private/clip.mov"_s},
            {"this folder", "./Media/alice clip.mov", u"@/Media/alice clip.mov"_s},
            {"bare file name", "alice.mov", u"@/alice.mov"_s},
            {"relative file URL", "file:alice/clip.mov", u"file:alice/clip.mov"_s},
            {"plain web address", "http://alice.example.com/clip.mov",
             u"http://alice.example.com/clip.mov"_s},
            {"network share address", "smb://alice-nas/share/clip.mov", u"smb://alice-nas/share/clip.mov"_s},
        };
        for (const Row &row : rows) {
            for (const bool inXMEML : {false, true}) {
                for (const bool asBundle : {false, true}) {
                    // Only FCPXML comes as a bundle, which leaves three variants for each of the
                    // rows.
                    if (inXMEML && asBundle)
                        continue;
                    QTest::addRow("%s, %s", row.name,
                                  asBundle  ? "bundle"
                                  : inXMEML ? "XMEML"
                                            : "FCPXML")
                        << row.reference << inXMEML << asBundle << row.locator;
                }
            }
        }
    }

    // Whatever a media reference holds, unless it is an asset identity or a secure web address,
    // names a file of this machine to the service: it is replaced, and the path it names stays here.
    void relativeAndOtherLocatorsAreReplaced()
    {
        QFETCH(QByteArray, reference);
        QFETCH(bool, inXMEML);
        QFETCH(bool, asBundle);
        QFETCH(QString, locator);
        // In FCPXML the reference stands twice, on the asset and on its media-rep; in XMEML once.
        // The number of identities below follows from this, while the table has one entry either
        // way.
        const QByteArray document =
            inXMEML ? xmeml("<clip><file id=\"f1\"><pathurl>" + reference + "</pathurl></file></clip>")
                    : fcpxml("<asset id=\"r1\" src=\"" + reference +
                             "\"><media-rep kind=\"original-media\" src=\"" + reference + "\"/></asset>");
        const QString path = place(inXMEML    ? u"Relative.xml"_s
                                   : asBundle ? u"Relative.fcpxmld"_s
                                              : u"Relative.fcpxml"_s,
                                   document, asBundle);
        const Result result = fixedSanitizer().sanitize(path);
        QCOMPARE(outcomeOf(result), Outcome());
        QCOMPARE(result->locatorByAssetID.size(), 1);
        // Relative paths start from the folder that holds the document. For a bundle that is the
        // bundle itself, for a plain file the folder around it.
        const QString folder = asBundle ? QFileInfo(path).absoluteFilePath() : QFileInfo(path).absolutePath();
        // cleanPath resolves the parent steps without looking at the disk, so the named files need
        // not exist: folder /tmp/x and @/../alice-private/clip.mov give
        // /tmp/alice-private/clip.mov.
        const QString expected =
            locator.startsWith(u'@') ? QDir::cleanPath(folder + locator.sliced(1)) : locator;
        QCOMPARE(*result->locatorByAssetID.cbegin(), expected);
        QCOMPARE(identitiesIn(result->xml).size(), inXMEML ? 1 : 2);
        // In lower case, so that a path like Home/Alice/Clip.MOV is found too.
        QVERIFY2(!result->xml.toLower().contains("alice"), result->xml.constData());
        QVERIFY(!result->xml.contains(reference));

        // The same bytes without a document folder still leave nothing behind.
        const auto unplaced =
            fixedSanitizer().rewrite(document, inXMEML ? TimelineDialect::xmeml : TimelineDialect::fcpxml,
                                     QString(), u"Relative.fcpxml"_s);
        QCOMPARE(outcomeOf(unplaced), Outcome());
        QVERIFY(!unplaced->xml.toLower().contains("alice"));
    }

    // Two spellings of one file give two raw values but one identity; the later locator wins.
    void laterSpellingOfOneFileWins()
    {
        const Result result = sanitized(fcpxml(
            "<asset id=\"r1\" src=\"/Users/ed/a.mov\"><media-rep src=\"file:///Users/ed/a.mov\"/></asset>"));
        QVERIFY(result);
        QCOMPARE(result->locatorByAssetID.size(), 1);
        // The table keeps one locator for each identity. The media-rep comes after the asset's
        // src, so its file URL overwrites the plain path.
        QCOMPARE(*result->locatorByAssetID.cbegin(), u"file:///Users/ed/a.mov"_s);
        QCOMPARE(identitiesIn(result->xml).size(), 2);
        QCOMPARE(identitiesIn(result->xml).first(), identitiesIn(result->xml).last());
    }

    // Everything but the locators is written back as it was read.
    void keepsTheRestOfTheDocument()
    {
        // Each odd detail checks something: attributes out of the usual order, single quotes, an
        // escaped ampersand, raw markup in CDATA, indentation, a comment and a processing
        // instruction.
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
        // Comments are dropped, as they can hold paths like this one. The indentation before it
        // and the line break after it are texts of their own and stay.
        expected.replace("<!-- /Users/ed -->", "");
        // Attribute values are written back in double quotes whatever the original used. Apart
        // from the locator and the comment, this is the only difference.
        expected.replace("a='&amp;'", "a=\"&amp;\"");
        QCOMPARE(result->xml, expected);
    }

    // Only a bare document type that names the dialect's own root is accepted. An external
    // identifier or declarations of its own refuse the document, even though the XML around them
    // is well-formed.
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
        // Compares the 21 bytes from the end of the declaration: ?> and a newline are 3, the
        // document type is 17, and its newline is 1. This pins its place as well as its spelling.
        QCOMPARE(result->xml.mid(declarationEnd, 21), QByteArray("?>\n<!DOCTYPE fcpxml>\n"));
    }

    // With a store whose key cannot be read, a local locator has to fail as identityUnavailable.
    // The web reference passes with the same store, so a timeline that needs no identity does not
    // depend on the key.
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
        // Starts with a UTF-8 byte order mark. It is no part of the XML content but belongs to the
        // file, so the digest has to include it.
        const QByteArray document = "\xEF\xBB\xBF" + fcpxml("<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>");
        const QString path = place(u"Marked.fcpxml"_s, document);
        const Result first = fixedSanitizer().sanitize(path);
        QVERIFY(first);
        QCOMPARE(first->rawInputSHA256,
                 QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex()));
        // Compares the whole result of a second, separate sanitizer: xml, table, name and digest
        // do not vary for the same bytes.
        QCOMPARE(fixedSanitizer().sanitize(path), first);
    }

    void cancellationAndObserverStopIt()
    {
        const QString path = place(u"Stop.fcpxml"_s, fcpxml("<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>"));
        std::stop_source source;
        // The stop is requested before the call, so the sanitizer has to notice it even for a
        // document that is done in an instant.
        source.request_stop();
        QVERIFY(fixedSanitizer().sanitize(path, source.get_token()).error().isCancelled());

        TimelineSanitizer observed = fixedSanitizer();
        observed.fileReadObserver = [](const QString &,
                                       qint64) -> std::expected<void, TimelineReadObserverError> {
            // An error from the observer ends the reading, and the failure must carry that same
            // error with its number, not a refusal of the sanitizer's own.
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
        // The format element is no media reference, but its text equals one that is. Such a copy
        // gets the same identity instead of refusing the timeline, even when the value is
        // thousands of characters long.
        QTest::newRow("long media reference in pieces")
            << "<asset id=\"r1\" src=\"/Users/ed/" + longName + ".mov\"/><format>/Users/ed/" + longName +
                   ".mov</format>"
            << Outcome() << QByteArray("<asset id=\"r1\" src=\"ID\"/><format>ID</format>");
        // Both references stand for a slash, 47 in decimal and 2F in hex. The check has to look at
        // the decoded value, as the raw bytes show no path.
        QTest::newRow("character references in an attribute")
            << QByteArray("<format id=\"r0\" name=\"&#47;Users&#x2F;ed/a.mov\"/>")
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        QTest::newRow("character references in a media reference")
            << QByteArray("<asset id=\"r1\" src=\"&#47;Users/ed/a&amp;b.mov\"/>") << Outcome()
            << QByteArray("<asset id=\"r1\" src=\"ID\"/>");
        QTest::newRow("path in CDATA")
            << QByteArray("<format><![CDATA[/Users/ed/a.mov]]></format>")
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        // The copy comes first, when it is not yet known that the path is a media reference. It
        // can be neither refused nor written until the rest of the document has been read.
        QTest::newRow("copy in CDATA before its media reference")
            << QByteArray(
                   "<format><![CDATA[/Users/ed/a.mov]]></format><asset id=\"r1\" src=\"/Users/ed/a.mov\"/>")
            << Outcome() << QByteArray("<format><![CDATA[ID]]></format><asset id=\"r1\" src=\"ID\"/>");
        // The comment divides the text in two, and each half matches the reference by itself. With
        // the comment gone the two identities stand side by side, hence IDID.
        QTest::newRow("copies around a comment")
            << QByteArray("<format name=\"/Users/ed/a.mov\">/Users/ed/a.mov<!-- x -->/Users/ed/a.mov</format>"
                          "<asset id=\"r1\" src=\"/Users/ed/a.mov\"/>")
            << Outcome() << QByteArray("<format name=\"ID\">IDID</format><asset id=\"r1\" src=\"ID\"/>");
        // Once the comment is dropped, the two texts would join into a full path. Neither of them
        // equals a media reference, so the timeline is refused.
        QTest::newRow("path in two texts that a comment kept apart")
            << QByteArray("<format>/Users/ed/<!-- x -->a.mov</format>")
            << Outcome(TimelineSanitizerError::residualLocalLocator) << QByteArray();
        // The bookmark was the only content, and the element is written back as an empty tag
        // instead of a start tag and an end tag.
        QTest::newRow("element left empty by a bookmark")
            << QByteArray(
                   "<asset id=\"r1\"><media-rep src=\"file:///Users/ed/a.mov\"><bookmark>Ym9v</bookmark>"
                   "</media-rep></asset>")
            << Outcome() << QByteArray("<asset id=\"r1\"><media-rep src=\"ID\"/></asset>");
        // A literal newline or tab in an attribute is read back as a space, and a literal carriage
        // return in text as a newline, so these must stay character references. The last one,
        // U+00E9, needs no escape and comes out as its UTF-8 bytes C3 A9.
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
        // Every accepted row names a file whose path starts this way, including the long name and
        // the one with an ampersand, so one check serves them all.
        QVERIFY(locator.contains(u"/Users/ed/a"_s));
        QByteArray expected = fcpxml(cleaned);
        // The identity is known only after the run, so it is filled in here. The capitals matter:
        // the lower-case id attributes and the wrapper of fcpxml are left alone.
        expected.replace("ID", identity.toUtf8());
        QCOMPARE(result->xml, expected);
    }

    // The cleaned bytes and the locator table of timelines that hold every construct the cleaning
    // touches, pinned byte for byte.
    void cleansPinnedTimelinesByteForByte_data()
    {
        // The name serves three times: for the original, for the cleaned file in the sanitized
        // folder and, with .locators added, for its table. A new row needs all three files.
        QTest::addColumn<QString>("name");
        QTest::newRow("FCPXML") << u"cleaning-mix.fcpxml"_s;
        QTest::newRow("XMEML") << u"cleaning-mix.xml"_s;
    }

    void cleansPinnedTimelinesByteForByte()
    {
        QFETCH(QString, name);
        const QByteArray original = readAll(test::fixturePath(u"timelines/"_s + name));
        QVERIFY(!original.isEmpty());
        const Result result = sanitized(original, name);
        QVERIFY(result);
        // The pinned bytes contain identities, so they belong to the constant scope and key at the
        // top.
        QCOMPARE(result->xml, readAll(test::fixturePath(u"timelines/sanitized/"_s + name)));
        QCOMPARE(locatorLines(*result) + '\n',
                 readAll(test::fixturePath(u"timelines/sanitized/"_s + name + u".locators"_s)));
    }

    // The real exports clean to exactly the bytes and locator tables they always gave.
    void cleansRealExportsAsBefore_data()
    {
        // A skip in the data function skips the test as a whole, so a checkout without the shared
        // exports does not fail.
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("xmlSHA256");
        QTest::addColumn<QByteArray>("locatorsSHA256");
        QTest::newRow("fcpxml/23.98.fcpxml")
            << u"fcpxml/23.98.fcpxml"_s
            << QByteArray("c7364ff586c031f4618da23de84ca9d15a881abfb19f35cd1d70a34eb7dd1499")
            << QByteArray("ec9255685cdd2658adea4c6846c66629a0d9440720b8285ed4a84a75d938578f");
        QTest::newRow("fcpxml/24With25Media.fcpxml")
            << u"fcpxml/24With25Media.fcpxml"_s
            << QByteArray("6201425e7eb2d4ba71536a2dbfb4b4acc7337d1c3f560d63c613fe2be6e5a702")
            << QByteArray("d894d2283f2985464c5042cf0f0c09d10c0c9217f2440ffce2c2cce9124e3d42");
        QTest::newRow("fcpxml/25i.fcpxml")
            << u"fcpxml/25i.fcpxml"_s
            << QByteArray("a5c9830906b856ec421935b6b6bc027ac47ede6ebf0ef17507e208056d32ee67")
            << QByteArray("aac19c179a258f89359a13637cddd4a42854edf7a3d8ba3208bcb91c57108888");
        QTest::newRow("fcpxml/29.97d.fcpxml")
            << u"fcpxml/29.97d.fcpxml"_s
            << QByteArray("137c2901bb3377d1c891590069801eedd4c11742ef5c45cbdabbc46a1b6a15a4")
            << QByteArray("9bfe3fd4d858fa5defc268a76d0a4a71183f0a9955525b9d9b65e546c52baec7");
        QTest::newRow("fcpxml/AudioOnly.fcpxml")
            << u"fcpxml/AudioOnly.fcpxml"_s
            << QByteArray("225a8567ae6a0c302f7509708ed0e282b7bfca45b92995071c416a8cbd51e12e")
            << QByteArray("d7afabe9f06487af0b1ceead1ae06cfec1ee0aeb0580e824a57f019411a5e07e");
        QTest::newRow("fcpxml/BasicMarkers.fcpxml")
            << u"fcpxml/BasicMarkers.fcpxml"_s
            << QByteArray("14e076dce7aa37f996348d56404aa1f4b90f3629932bad5a193bc54df8289a43")
            << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("fcpxml/Complex.fcpxml")
            << u"fcpxml/Complex.fcpxml"_s
            << QByteArray("884241c37041d83f863bd27e918ae9fa7923a5efd29d224a5651d9490bc1116e")
            << QByteArray("fceb052205fb2595c2f4d83ac049344b5b53a8cb94b841297252702d6c7616ea");
        QTest::newRow("fcpxml/CompoundClips.fcpxml")
            << u"fcpxml/CompoundClips.fcpxml"_s
            << QByteArray("35b2c3fe262ae56b8e1e88fc9c895a9e6a663d9582f44a7b3156d315b44acd32")
            << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("fcpxml/CutSample.fcpxml")
            << u"fcpxml/CutSample.fcpxml"_s
            << QByteArray("3d84a5ac5845da7b3b076851008768adda283696aaedc89b756df57160732ca5")
            << QByteArray("d0fbe6fc162906ee4962445b57014a1f8fd890c1850e40cb51dbe972fb674c64");
        QTest::newRow("fcpxml/DisabledClips.fcpxml")
            << u"fcpxml/DisabledClips.fcpxml"_s
            << QByteArray("f14db33e3e8cfea963fea8f3ac3cd6e539bafe92a3a4696c34bed4f5db7d4339")
            << QByteArray("8c27451b1f459f6380b8c3b1a9304a87b38358b603c21086a8ecd76c3bb4ccd2");
        QTest::newRow("fcpxml/MulticamSample.fcpxml")
            << u"fcpxml/MulticamSample.fcpxml"_s
            << QByteArray("5f8f22aac862cd79f148d4022e0e9f616a650b927e42d47e4e13caaf09a59be5")
            << QByteArray("40dfe19b17b482e20d73a2899eaca557f78b92a09d6aa5fa23b12315583ed50f");
        QTest::newRow("fcpxml/RolesList.fcpxml")
            << u"fcpxml/RolesList.fcpxml"_s
            << QByteArray("8d0789f3be633bb64d962ce2d44b69f08c5ea37e77ca1825f12c922c3ad4b0ed")
            << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("fcpxml/StandaloneAssetClip.fcpxml")
            << u"fcpxml/StandaloneAssetClip.fcpxml"_s
            << QByteArray("76f1d6af018fb7417201d5e9f410419c909684f3c2947c5721cda105a47c276b")
            << QByteArray("3c3345b7dfb9a296d49c6ccce6e53ae72e9f3df06adec15e0001d068adef9004");
        QTest::newRow("fcpxml/Structure.fcpxml")
            << u"fcpxml/Structure.fcpxml"_s
            << QByteArray("2927350b6abff7f33888c9c808822a8a9c367d74e86ede96892a69d3fb27cfcd")
            << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("fcpxml/SyncClip.fcpxml")
            << u"fcpxml/SyncClip.fcpxml"_s
            << QByteArray("1b6ead2a7ab95bb29d8bb564d2c99330296b2e5a781777513798110485ae56fa")
            << QByteArray("112a57bb31502cdd64ea655c1477a04705bdd03dbd5caa0df6a14de6cc27d7d0");
        QTest::newRow("fcpxml/SyncClipRoles.fcpxml")
            << u"fcpxml/SyncClipRoles.fcpxml"_s
            << QByteArray("cc717a3158c8966b71182e706df25e13a40fbd0bb0959a83f4df5427a58da73b")
            << QByteArray("80fd69944b86875db9396ea8462f040f699a24c3ffc5473d0b3f4d23c2f5bac7");
        QTest::newRow("fcpxml/TimelineSample.fcpxml")
            << u"fcpxml/TimelineSample.fcpxml"_s
            << QByteArray("f3d0516b4cebe0141576fbfd0ca7153c912c6babcd71f1d792fd61092b6276b1")
            << QByteArray("beac2cba8ba7f758a7135610309d6311b39c5049d3365e84aee6a6e3d3d995d6");
        QTest::newRow("fcpxml/TimelineWithSecondaryStoryline.fcpxml")
            << u"fcpxml/TimelineWithSecondaryStoryline.fcpxml"_s
            << QByteArray("fde83dee21f4fa8da0c32961b76474970abfa60984406793d9585636f08b9d46")
            << QByteArray("c45d99af67045de83044b2b933b261864add49d10c2f2bc3eb2032f73289b77b");
        QTest::newRow("fcpxml/otio_fcpx_example.fcpxml")
            << u"fcpxml/otio_fcpx_example.fcpxml"_s
            << QByteArray("48637c20087b855d806590854e571c19fabaa8822a55bcb25b6d7a87f22deb1a")
            << QByteArray("dc8d58fb7fa7e10eb08e89417d0938888d85f170a6f451a26e36ddf233d8e2e1");
        QTest::newRow("xmeml/premiere_enable_property.xml")
            << u"xmeml/premiere_enable_property.xml"_s
            << QByteArray("9cfcb26952c3ec39727d50df073f50e89d75117545a9f9eb0139d6e28fa07ff5")
            << QByteArray("2fa77ed0e2b6b0de72910b8f40d565a582f1c0184691643f5a45859dde2235dc");
        QTest::newRow("xmeml/premiere_example.xml")
            << u"xmeml/premiere_example.xml"_s
            << QByteArray("0382d66975ad228539761bac43a14010b54f304003559433a7c22a3816a9821f")
            << QByteArray("086ae772464bf8507e8f5abe1f4ef4065ff6d9b92f3c577f192de7e6c51de54b");
        QTest::newRow("fcpxmld/60fps-rubric-clips.fcpxmld")
            << u"fcpxmld/60fps-rubric-clips.fcpxmld"_s
            << QByteArray("20e66c9172f5c7d0bf1a417084df9a6a9614edf8522175c2f003890323073388")
            << QByteArray("d8355ebfb6f8ade4f3e907934743f11bb10b2099542ad30e6a0b66bb8384a8a8");
        // The locator hash equals that of the row before: both bundles refer to the same files and
        // get the same identities.
        QTest::newRow("fcpxmld/60fps-rubric-compound-clips.fcpxmld")
            << u"fcpxmld/60fps-rubric-compound-clips.fcpxmld"_s
            << QByteArray("7a292c8f3cd69152e3f6f65c3f2912b2867e1c620cddb8351d82916ed1685b6d")
            << QByteArray("d8355ebfb6f8ade4f3e907934743f11bb10b2099542ad30e6a0b66bb8384a8a8");
    }

    void cleansRealExportsAsBefore()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, xmlSHA256);
        QFETCH(QByteArray, locatorsSHA256);
        const QString path = test::sharedFixturesDir() + u"/timelines/"_s + source;
        const bool isBundle = source.endsWith(u".fcpxmld"_s);
        const QByteArray original = readAll(isBundle ? path + u"/Info.fcpxml"_s : path);
        QVERIFY(!original.isEmpty());
        // The export is copied into the temporary folder, whose path differs on each run. A
        // relative reference would be resolved against it and change the locator hash, so only
        // exports with absolute references can be pinned here.
        const Result result =
            fixedSanitizer().sanitize(place(QFileInfo(source).fileName(), original, isBundle));
        QVERIFY(result);
        QCOMPARE(sha256Hex(result->xml), xmlSHA256);
        QCOMPARE(sha256Hex(locatorLines(*result)), locatorsSHA256);
    }

    // A document of several MiB gives its memory back while it is parsed; the result must be what
    // the same bytes give when they are shared with the caller (and only read), and the caller's
    // copy must stay whole.
    void largeTimelinesCleanAlikeWhetherSharedOrNot()
    {
        constexpr int count = 16000;
        // The number picks both folder and file, for example 9 gives Day%202/Clip%209.mov. Each
        // index gives a locator of its own, so the table must end up with one entry for each
        // asset.
        const auto locatorOf = [](int index) {
            return "file:///Volumes/Media/Day%20" + QByteArray::number(index % 7) + "/Clip%20" +
                   QByteArray::number(index) + ".mov";
        };
        QByteArray resources;
        // The last asset has no next one and names its own file: for 15999, min(16000, 15999) is
        // 15999.
        for (int index = 0; index < count; ++index) {
            // The copy in md names the next asset's file, so it waits for that media reference.
            resources += "<asset id=\"r" + QByteArray::number(index) + "\" src=\"" + locatorOf(index) +
                         "\"><bookmark>" + QByteArray(200, 'b') + "</bookmark><md key=\"k\" value=\"" +
                         locatorOf(std::min(index + 1, count - 1)) + "\"/></asset>\n";
        }
        const QByteArray document = fcpxml(resources);
        // At about 370 bytes for each asset the document comes to some 5.9 million bytes. This
        // guards the premise of the test should the asset text ever become shorter.
        QVERIFY(document.size() > 4 * 1024 * 1024);

        // Goes through a file, so the sanitizer reads bytes that it alone holds, while the second
        // run below gets an array the caller still shares.
        const Result owned = sanitized(document);
        QVERIFY(owned);
        QCOMPARE(owned->locatorByAssetID.size(), count);
        QVERIFY(!owned->xml.contains("<bookmark"));

        // Constructing from pointer and size copies the bytes, whereas the assignment below only
        // shares them. Had the sanitizer written into the shared memory, document would have
        // changed along with it, and only this copy would show it.
        const QByteArray pristine(document.constData(), document.size()); // a copy of its own
        const QByteArray shared = document;
        const Result readOnly = fixedSanitizer().rewrite(shared, TimelineDialect::fcpxml,
                                                         *owned->rawInputSHA256, u"Cut.fcpxml"_s);
        QVERIFY(readOnly);
        QCOMPARE(readOnly->xml, owned->xml);
        QCOMPARE(readOnly->locatorByAssetID, owned->locatorByAssetID);
        // Compares hashes, so a failure prints two short lines and not megabytes of timeline.
        QCOMPARE(sha256Hex(shared), sha256Hex(pristine));
    }

    void sanitizesRealExports_data()
    {
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QTest::addColumn<QString>("source");
        const QString root = test::sharedFixturesDir() + u"/timelines"_s;
        // Looks for folders as well as files, because a bundle is a folder. It also descends into
        // the bundles, so the documents inside turn up a second time and are left out below.
        QDirIterator files(root, {u"*.fcpxml"_s, u"*.xml"_s, u"*.fcpxmld"_s},
                           QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        int count = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(u".fcpxmld/"_s))
                continue; // read through its bundle
            // The path relative to the root serves as the row name, since the same file name may
            // occur in several folders.
            QTest::newRow(qPrintable(QDir(root).relativeFilePath(path))) << path;
            ++count;
        }
        // The folder exists but might hold no export at all, in which case the test would pass
        // without checking anything.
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
        // The sanitizer works on a copy in the temporary folder; the shared export is only read.
        const QString path = place(name, original, isBundle);

        const Result result = fixedSanitizer().sanitize(path);
        QVERIFY2(result, "refused");
        for (const char *trace :
             {"file:", "/Users/", "/Volumes/", "localhost", "D%3a", "<bookmark", "location=", "<!--"})
            QVERIFY2(!result->xml.contains(trace), trace);
        // The table must fit the document: each identity in it is really used, and none of the
        // locators it stands for is still there.
        for (const auto &[identity, locator] : result->locatorByAssetID.asKeyValueRange()) {
            QVERIFY(result->xml.contains(identity.toUtf8()));
            QVERIFY(!result->xml.contains(locator.toUtf8()));
        }

        // The hashes in cleansRealExportsAsBefore show that something changed, this walk shows
        // where. Bookmarks and comments are left out on both sides, so the two lists must match
        // item by item.
        const QList<Item> before = itemsOf(original);
        const QList<Item> after = itemsOf(result->xml);
        QVERIFY(!before.isEmpty());
        QCOMPARE(after.size(), before.size());
        for (qsizetype index = 0; index < before.size(); ++index) {
            const Item &was = before[index];
            const Item &is = after[index];
            QCOMPARE(is.name, was.name);
            QVERIFY2(keptOrReplaced(was.text, is.text, *result), qPrintable(was.text));
            // Position in the cleaned attributes, which falls behind the original once an
            // attribute is dropped. With location first and another attribute second, the second
            // one is found at position 0.
            qsizetype kept = 0;
            for (const auto &[attribute, value] : was.attributes) {
                if (was.name == u"library"_s && attribute == u"location"_s)
                    continue;
                // value gives an empty pair when the position is past the end, so a missing
                // attribute fails the comparison instead of reading out of range.
                QCOMPARE(is.attributes.value(kept).first, attribute);
                QVERIFY2(keptOrReplaced(value, is.attributes.value(kept).second, *result), qPrintable(value));
                ++kept;
            }
            // The loop finds attributes that are missing or moved; only this count finds one that
            // was added at the end.
            QCOMPARE(is.attributes.size(), kept);
        }
    }
};

TAVLIN_TEST(TimelineSanitizerTest)

} // namespace timeline_sanitizer_test

#include "TimelineSanitizerTest.moc"
