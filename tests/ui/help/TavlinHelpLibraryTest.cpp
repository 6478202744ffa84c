/*
 * Checks the path help content takes from a JSON document on disk to the guides, questions and
 * link targets a help screen shows. Loading yields an optional library; the conversion functions
 * turn it into guides, support guides and questions, and a catalog combines the results with fixed
 * texts for one language. One group of tests reads the shipped English and Russian documents,
 * another writes edited copies of a small fixture to a temporary folder, and the rest build
 * libraries in memory through the helpers. The tests keep no state between them, so their order
 * does not matter.
 */
#include "ui/presentation/TavlinHelpLibrary.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "ui/help/TavlinHelpLibraryLinks.h"
#include "ui/presentation/TavlinHelpCatalog.h"
#include "ui/presentation/TavlinHelpGuide.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace tavlin_help_library_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Library = TavlinHelpLibrary;

// A complete document; loader cases edit it by exact text replacements.
const QByteArray baseDocument = R"({
  "sourceRevision": "REV",
  "extra": {"anything": [1, 2]},
  "hub": {
    "title": "Hub", "summary": "Hub summary", "unknownKey": true,
    "quickstart": {
      "title": "Quick start", "summary": "Six steps", "stepsHeading": "Steps", "checklistTitle": "Checklist",
      "steps": [{"title": "Upload", "text": "Drop the timeline.", "href": "/help/preparing-material"}],
      "checklist": ["Media on this computer"]
    }
  },
  "guides": {
    "export": {
      "title": "Export", "summary": "Send it back", "intro": "In", "outro": "Out",
      "sections": [
        {"id": "s1", "heading": "Save", "variant": "checklist", "sourceSectionID": "x",
         "blocks": [{"kind": "p", "text": "Paragraph", "sourceBlockID": "b1", "unknown": 1},
                    {"kind": "ul", "items": ["one", "two"]}]}
      ]
    }
  },
  "faqItems": [{"category": "export", "q": "Q", "a": "A"}],
  "reportBug": {"title": "Report", "summary": "S", "intro": "I", "sendHeading": "Send", "sendText": "Write"},
  "xmlHelpRequest": {"title": "XML", "summary": "S", "intro": "I", "sendHeading": "Send", "sendText": "Write"}
})";

// A failed check in here by default leaves this helper alone: the test is marked as failed, but
// the calling slot goes on with its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile::open does not create folders, so the parent path has to exist first. The loader cases
    // write into a "Help" folder that is not there yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // write returns the number of bytes taken, or -1 on error, so a short write fails too. The
    // QFile destructor then flushes and closes the file, which puts the content on disk before the
    // loader reads it.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Works on its own copy of the document, so the shared fixture stays unchanged for the next case.
// Replacements run in list order, a later one sees the result of the earlier ones, and a text that
// occurs several times is replaced at every place.
QByteArray edited(QByteArray document, const QList<std::pair<QByteArray, QByteArray>> &replacements)
{
    for (const auto &[from, to] : replacements) {
        // Stops the whole run when the text is absent. Otherwise a change to the fixture's wording
        // or spacing would turn an edit into a no-op, and the case would test the unedited
        // document.
        if (!document.contains(from))
            qFatal("fixture text not found: %s", from.constData());
        document.replace(from, to);
    }
    return document;
}

// Root folder handed to the loader for the shipped documents. It lies below the test binaries, so
// the resources must be in place there before the shipped-library test runs.
QString shippedResources()
{
    return test::binaryDir() + u"/share/tavlin"_s;
}

// Sets the kind and leaves the other fields at their defaults, so a test fills in just what it
// wants to see converted or ignored.
Library::Block block(QString kind)
{
    Library::Block block;
    block.kind = std::move(kind);
    return block;
}

// Gives a guide with exactly one section. Without a variant argument the field stays absent, which
// the conversion is expected to turn into "article".
Library::Guide guideWith(QList<Library::Block> blocks, std::optional<QString> variant = std::nullopt)
{
    return {.title = u"Title"_s,
            .summary = u"Summary"_s,
            .intro = u"Intro"_s,
            .outro = u"Outro"_s,
            .sections = {{.id = u"s"_s,
                          .heading = u"Heading"_s,
                          .variant = std::move(variant),
                          .blocks = std::move(blocks),
                          .sourceSectionID = std::nullopt}}};
}

// Guides are keyed by their name in the document, such as "transcriptAndSpeakers", not by the id
// of the finished guide, "transcript-and-speakers". The quick start gets one step and one
// checklist entry, because it is converted even when the map is empty.
Library libraryWithGuides(QMap<QString, Library::Guide> guides)
{
    Library library;
    library.hub.quickstart = {.title = u"Quick start"_s,
                              .summary = u"Summary"_s,
                              .stepsHeading = u"Steps"_s,
                              .checklistTitle = u"Checklist"_s,
                              .steps = {{u"Upload"_s, u"Drop it."_s, u"/help/export"_s}},
                              .checklist = {u"Media"_s}};
    library.guides = std::move(guides);
    return library;
}

// Keeps the list order, so comparing the result checks the sequence of the guides as well as which
// ones are present.
QStringList idsOf(const QList<TavlinHelpGuide> &guides)
{
    QStringList ids;
    for (const TavlinHelpGuide &guide : guides)
        ids << guide.id;
    return ids;
}

// Keeps the section order for the same reason: a swapped pair of sections must fail the
// comparison.
QStringList sectionIDs(const TavlinHelpGuide &guide)
{
    QStringList ids;
    for (const TavlinHelpGuideSection &section : guide.sections)
        ids << section.id;
    return ids;
}

// Every Markdown link target of the visible texts of a guide.
QStringList markdownLinks(const TavlinHelpGuide &guide)
{
    // Captures what stands between "](" and the next ")": "[Read more](/help/export)" gives
    // "/help/export". A target that itself contains ")" would be cut at that point.
    static const QRegularExpression link(u"\\]\\(([^)]*)\\)"_s);
    QStringList links;
    for (auto match = link.globalMatch(guide.searchText()); match.hasNext();)
        links << match.next().captured(1);
    return links;
}

} // namespace

// Qt Test runs the private slots and calls a slot's "_data" partner first to build its table.
// QFETCH finds a column by its name and type, so renaming a column or changing its type has to be
// done in both slots.
class TavlinHelpLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void shippedLibrariesLoadAndConvert_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("readMore");
        QTest::newRow("en") << u"en"_s << u"Read more"_s;
        QTest::newRow("ru") << u"ru"_s << u"Подробнее"_s;
    }

    // Compares several routes to the same content: a direct load from the resource folder, the
    // accessor for the language, the catalog and the presentation strings. They have to agree,
    // otherwise parts of the interface could show different help.
    void shippedLibrariesLoadAndConvert()
    {
        QFETCH(QString, locale);
        QFETCH(QString, readMore);
        const bool russian = locale == u"ru";
        const std::optional<Library> library = loadHelpLibrary(locale, shippedResources());
        QVERIFY(library);
        QVERIFY(library == (russian ? russianHelpLibrary() : englishHelpLibrary()));

        // Every guide of the guide table is filled, and the catalog of the language shows them.
        const TavlinHelpCatalog &catalog =
            russian ? TavlinHelpCatalog::russian() : TavlinHelpCatalog::english();
        QCOMPARE(catalog.isRussian(), russian);
        const QList<TavlinHelpGuide> guides = catalog.libraryGuides();
        // The catalog must hold exactly what the conversion makes of the loaded library, without
        // additions or reordering.
        QCOMPARE(guides, makeLibraryGuides(*library, russian));
        QCOMPARE(idsOf(guides), (QStringList{u"quickstart"_s, u"getting-started"_s, u"preparing-material"_s,
                                             u"transcript-and-speakers"_s, u"story-generation"_s,
                                             u"editing-script"_s, u"export"_s}));
        for (qsizetype i = 0; i < guides.size(); ++i) {
            // The number is the position padded to two digits, so index 3 gives "03". It matches
            // the list index here because all seven guides are present; with gaps a guide keeps
            // the number of its place in the table.
            QCOMPARE(guides[i].number, QString::number(i).rightJustified(2, u'0'));
            QVERIFY(!guides[i].title.isEmpty());
            QVERIFY(!guides[i].sections.isEmpty());
        }
        // The link label is supplied by the conversion according to the language, not by the
        // document, so this notices a guide built with the wrong language flag.
        QVERIFY(guides.first().searchText().contains(u"["_s + readMore + u"](/help/"_s));
        const QList<TavlinHelpGuide> support = catalog.supportGuides();
        QCOMPARE(idsOf(support), (QStringList{u"report-bug"_s, u"xml-help-request"_s}));

        // Questions: a dozen or so, each with a category the mapping knows by name.
        const QStringList knownCategories{u"material"_s,      u"uploading"_s, u"transcript"_s,
                                          u"transcription"_s, u"story"_s,     u"story-script"_s,
                                          u"export"_s,        u"billing"_s,   u"general"_s};
        QVERIFY(library->faqItems.size() >= 10);
        for (const Library::FAQ &item : library->faqItems) {
            // An unknown category is no error for the conversion; it silently becomes general.
            // Checking the raw name here is what exposes a misspelt category in a shipped
            // document.
            QVERIFY2(knownCategories.contains(item.category), qPrintable(item.category));
            QVERIFY(!item.q.isEmpty() && !item.a.isEmpty());
        }
        QCOMPARE(catalog.faqs, makeLibraryFAQs(*library));
        const TavlinPresentationStrings &table =
            russian ? TavlinPresentationStrings::russian() : TavlinPresentationStrings::english();
        QCOMPARE(table.help, catalog);

        // Every link in the texts leads somewhere the help screen can go.
        const QStringList offered = idsOf(guides) + idsOf(support);
        for (const TavlinHelpGuide &guide : guides + support) {
            for (const QString &link : markdownLinks(guide)) {
                // A link to a guide outside the offered ids has no target, so this also catches a
                // text that points to a renamed or missing guide. The message names the guide and
                // the link, since the loops cover many texts under one row.
                QVERIFY2(helpLinkTarget(QUrl(link), offered, u"https://tavlin.pro"_s),
                         qPrintable(guide.id + u": "_s + link));
            }
        }
    }

    // A null copy means the file is not written at all. The revision tells which copy was read:
    // "HELP" can come only from the edited one, "REV" from the unedited text.
    void loaderCases_data()
    {
        QTest::addColumn<QString>("helpCopy");
        QTest::addColumn<QString>("rootCopy");
        QTest::addColumn<QString>("expectedRevision"); // empty: no library

        const QString base = QString::fromUtf8(baseDocument);
        // Edits the fixture and returns it as text for a column. It starts from the original
        // fixture on each call, so rows do not build on one another.
        const auto with = [&](QList<std::pair<QByteArray, QByteArray>> replacements) {
            return QString::fromUtf8(edited(baseDocument, replacements));
        };
        QTest::newRow("missing") << QString() << QString() << QString();
        QTest::newRow("root copy only") << QString() << base << u"REV"_s;
        QTest::newRow("Help preferred over the root") << with({{"\"REV\"", "\"HELP\""}}) << base << u"HELP"_s;
        // The first 40 characters are cut off in the middle of the object and cannot be parsed. A
        // valid root copy is present, yet no library is expected: falling back would hide a
        // damaged document behind another one.
        QTest::newRow("broken Help copy is not replaced by the root") << base.left(40) << base << QString();
        // The comma directly after the opening bracket makes the whole text invalid JSON.
        QTest::newRow("malformed JSON")
            << with({{"\"faqItems\": [", "\"faqItems\": [,"}}) << QString() << QString();
        // This is valid JSON, but its top level is an array, so parsing alone is not enough to
        // accept a document.
        QTest::newRow("not an object") << u"[]"_s << QString() << QString();
        // One value of the wrong type in a nested block rejects the whole document; the loader
        // does not drop the block and keep the rest.
        QTest::newRow("number deep inside")
            << with({{"\"text\": \"Paragraph\"", "\"text\": 7"}}) << QString() << QString();
        // Null is accepted for an optional key but not as an element of a string list.
        QTest::newRow("null inside a list")
            << with({{"[\"one\", \"two\"]", "[\"one\", null]"}}) << QString() << QString();
        // The rename removes a required key and adds an unknown one. The fixture already carries
        // unknown keys such as "extra" and loads, so the missing key is what causes the refusal.
        QTest::newRow("missing required key")
            << with({{"\"xmlHelpRequest\"", "\"xmlHelpRequestOld\""}}) << QString() << QString();
        // For a required key, null counts the same as a missing value.
        QTest::newRow("null required key")
            << with({{"\"href\": \"/help/preparing-material\"", "\"href\": null"}}) << QString() << QString();
        // Three optional keys are null at once. The document still loads, and the test slot checks
        // what the conversion puts in place of the variant and the text.
        QTest::newRow("null optional keys")
            << with({{"\"variant\": \"checklist\"", "\"variant\": null"},
                     {"\"text\": \"Paragraph\"", "\"text\": null"},
                     {"\"sourceSectionID\": \"x\"", "\"sourceSectionID\": null"}})
            << QString() << u"REV"_s;
        // An empty question list is valid content, unlike a missing required key.
        QTest::newRow("empty questions")
            << with({{"[{\"category\": \"export\", \"q\": \"Q\", \"a\": \"A\"}]", "[]"}}) << QString()
            << u"REV"_s;
    }

    void loaderCases()
    {
        QFETCH(QString, helpCopy);
        QFETCH(QString, rootCopy);
        QFETCH(QString, expectedRevision);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Tests for null, not for empty: a null string stands for a file that does not exist,
        // while an empty string would create an empty file.
        if (!helpCopy.isNull())
            writeFile(folder.filePath(u"Help/help-library-en.json"_s), helpCopy.toUtf8());
        if (!rootCopy.isNull())
            writeFile(folder.filePath(u"help-library-en.json"_s), rootCopy.toUtf8());
        // The other language's document never stands in.
        writeFile(folder.filePath(u"Help/help-library-ru.json"_s), baseDocument);

        const std::optional<Library> library = loadHelpLibrary(u"en"_s, folder.path());
        // Presence and refusal are checked in one comparison. Rows that expect no library end at
        // the return below, since there is nothing to convert.
        QCOMPARE(library.has_value(), !expectedRevision.isEmpty());
        if (!library)
            return;
        QCOMPARE(library->sourceRevision, expectedRevision);
        QCOMPARE(library->hub.quickstart.steps.size(), 1);

        // Null optional keys read as absent; the other content does not depend on the questions.
        const TavlinHelpGuide exportGuide = makeLibraryGuides(*library, false).last();
        // The export guide is last because it closes the guide table, whatever its place in the
        // document.
        QCOMPARE(exportGuide.id, u"export"_s);
        const TavlinHelpGuideSection &section = exportGuide.sections.first();
        // The tag is wrapped in a QByteArray so that the characters are compared; two plain char
        // pointers would be compared by address.
        if (QByteArray(QTest::currentDataTag()) == "null optional keys") {
            QCOMPARE(section.variant, u"article"_s);
            QCOMPARE(section.blocks.first(), TavlinHelpGuideBlock(TavlinHelpGuideParagraph{}));
        } else {
            QCOMPARE(section.variant, u"checklist"_s);
            QCOMPARE(section.blocks.first(), TavlinHelpGuideBlock(TavlinHelpGuideParagraph{u"Paragraph"_s}));
        }
        // Also holds for the row with no questions, where both sizes are 0.
        QCOMPARE(makeLibraryFAQs(*library).size(), library->faqItems.size());
    }

    // Several raw names share one category, for example "material" and "uploading". Matching is
    // exact: "Export" with a capital letter and "storyScript" without the hyphen both end in
    // general. The enumerator is spelled export_ because export is a C++ keyword.
    void questionsTakeTheirIdsAndCategories_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<TavlinHelpCategory>("category");
        using C = TavlinHelpCategory;
        for (const auto &[raw, category] :
             std::initializer_list<std::pair<const char *, C>>{{"material", C::uploading},
                                                               {"uploading", C::uploading},
                                                               {"transcript", C::transcription},
                                                               {"transcription", C::transcription},
                                                               {"story", C::storyScript},
                                                               {"story-script", C::storyScript},
                                                               {"export", C::export_},
                                                               {"billing", C::billing},
                                                               {"Export", C::general},
                                                               {"faq", C::general},
                                                               {"storyScript", C::general},
                                                               {"all", C::general},
                                                               {"", C::general}}) {
            // The raw name doubles as the row tag; the empty one gets a readable tag so that its
            // result can be told apart in the output.
            QTest::newRow(*raw ? raw : "empty") << QString::fromUtf8(raw) << category;
        }
    }

    // Checks the mapping on its own first and then through the question conversion, so a failure
    // shows which of the two is at fault.
    void questionsTakeTheirIdsAndCategories()
    {
        QFETCH(QString, raw);
        QFETCH(TavlinHelpCategory, category);
        QCOMPARE(libraryHelpCategory(raw), category);

        Library library;
        for (int i = 0; i < 4; ++i)
            library.faqItems.append({raw, u"Q%1"_s.arg(i), u"A%1"_s.arg(i)});
        const QList<TavlinHelpFAQ> faqs = makeLibraryFAQs(library);
        QCOMPARE(faqs.size(), 4);
        // The id carries the zero-based position, so the fourth question becomes "guide-faq-3".
        // Question and answer texts are passed on unchanged.
        QCOMPARE(faqs[3], (TavlinHelpFAQ{u"guide-faq-3"_s, category, u"Q3"_s, u"A3"_s}));
        QCOMPARE(faqs[0].id, u"guide-faq-0"_s);
    }

    // An absent target means the help screen has no place to go for the link. The rows cover
    // relative links, full website links and addresses that merely resemble them.
    void linksAreClassified_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<WebsiteHelpLinkTarget>>("target");
        using T = WebsiteHelpLinkTarget;
        using P = TavlinWebsiteHandoff;
        const std::optional<T> none;
        QTest::newRow("relative hub") << u"/help"_s << std::optional(T::hub());
        QTest::newRow("website hub") << u"https://tavlin.pro/help"_s << std::optional(T::hub());
        // The "www" form of the host is accepted next to the bare host that the test passes in as
        // the website.
        QTest::newRow("www host") << u"https://www.tavlin.pro/help/export"_s
                                  << std::optional(T::guide(u"export"_s));
        QTest::newRow("offered guide") << u"/help/report-bug"_s << std::optional(T::guide(u"report-bug"_s));
        QTest::newRow("query ignored") << u"/help/export?from=app"_s << std::optional(T::guide(u"export"_s));
        // This guide id exists in the guide table, but the test slot leaves it out of the offered
        // list. Knowing an id is therefore not enough; it has to be offered.
        QTest::newRow("guide not offered") << u"/help/editing-script"_s << none;
        // "exports" begins with the offered id "export", so the id must be compared as a whole and
        // not by prefix.
        QTest::newRow("guide prefix only") << u"/help/exports"_s << none;
        QTest::newRow("http scheme") << u"http://tavlin.pro/help"_s << none;
        QTest::newRow("other host") << u"https://example.com/help"_s << none;
        // The real host name is only the beginning of this one. A check with startsWith would
        // accept it.
        QTest::newRow("look-alike host") << u"https://tavlin.pro.example.com/help"_s << none;
        // QUrl reads the leading "//" as the start of a host, leaving the scheme empty and "/help"
        // as the path. Treating an empty scheme as proof of a relative link would wrongly give the
        // hub.
        QTest::newRow("host without scheme") << u"//example.com/help"_s << none;
        QTest::newRow("mail link") << u"mailto:support@tavlin.pro"_s << none;
        // The fragment decides between two targets on the same path: this one leads to Telegram
        // support, while no fragment or a different one leads to the account page.
        QTest::newRow("telegram support")
            << u"/settings#telegram-support"_s << std::optional(T::websitePage(P::telegramSupport));
        QTest::newRow("settings") << u"https://tavlin.pro/settings"_s
                                  << std::optional(T::websitePage(P::account));
        QTest::newRow("settings, other fragment")
            << u"/settings#billing"_s << std::optional(T::websitePage(P::account));
        QTest::newRow("contact") << u"/contact"_s << std::optional(T::websitePage(P::support));
        QTest::newRow("other page") << u"/pricing"_s << none;
        // The slash is not trimmed, so the link is neither the hub nor a guide with an empty id.
        QTest::newRow("trailing slash") << u"/help/"_s << none;
    }

    void linksAreClassified()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<WebsiteHelpLinkTarget>, target);
        const QStringList offered{u"quickstart"_s, u"export"_s, u"report-bug"_s};
        QVERIFY(helpLinkTarget(QUrl(link), offered, u"https://tavlin.pro"_s) == target);
    }

    // The index column ties a row to a position in the block list built by the test slot.
    // Inserting a block there shifts the rows after it, so both lists have to change together.
    void blocksConvertByKind_data()
    {
        QTest::addColumn<TavlinHelpGuideBlock>("expected");
        QTest::addColumn<int>("index");
        QTest::newRow("p") << TavlinHelpGuideBlock(TavlinHelpGuideParagraph{u"text"_s}) << 0;
        QTest::newRow("p without text") << TavlinHelpGuideBlock(TavlinHelpGuideParagraph{}) << 1;
        QTest::newRow("ul") << TavlinHelpGuideBlock(TavlinHelpGuideBullets{{u"a"_s, u"b"_s}}) << 2;
        QTest::newRow("ol") << TavlinHelpGuideBlock(TavlinHelpGuideSteps{{u"1"_s}}) << 3;
        QTest::newRow("ol without items") << TavlinHelpGuideBlock(TavlinHelpGuideSteps{}) << 4;
        QTest::newRow("table") << TavlinHelpGuideBlock(TavlinHelpGuideTable{{u"h"_s}, {{u"c1"_s, u"c2"_s}}})
                               << 5;
        QTest::newRow("table without head and rows") << TavlinHelpGuideBlock(TavlinHelpGuideTable{}) << 6;
        QTest::newRow("aside") << TavlinHelpGuideBlock(TavlinHelpGuideAside{{}, u"note"_s}) << 7;
        QTest::newRow("image") << TavlinHelpGuideBlock(
                                      TavlinHelpGuideImage{u"asset"_s, u"alt"_s, u"caption"_s})
                               << 8;
        // A kind the conversion does not know becomes a paragraph that keeps its text, so the
        // words still reach the reader.
        QTest::newRow("unknown kind") << TavlinHelpGuideBlock(TavlinHelpGuideParagraph{u"quoted"_s}) << 9;
        // "UL" is not "ul", so it is handled as an unknown kind. Its items are not carried over,
        // and without a text the paragraph is empty.
        QTest::newRow("kind is case-sensitive") << TavlinHelpGuideBlock(TavlinHelpGuideParagraph{}) << 10;
    }

    void blocksConvertByKind()
    {
        QFETCH(TavlinHelpGuideBlock, expected);
        QFETCH(int, index);
        // Eleven blocks at positions 0 to 10. Positions 1, 4 and 6 get no content below; they show
        // that missing text, items, head and rows convert to empty values and that the block
        // itself is kept.
        QList<Library::Block> blocks{block(u"p"_s),     block(u"p"_s),     block(u"ul"_s),
                                     block(u"ol"_s),    block(u"ol"_s),    block(u"table"_s),
                                     block(u"table"_s), block(u"aside"_s), block(u"image"_s),
                                     block(u"quote"_s), block(u"UL"_s)};
        blocks[0].text = u"text"_s;
        blocks[2].items = QStringList{u"a"_s, u"b"_s};
        // A list takes its items alone. This text must not show up in the expected bullets "a" and
        // "b".
        blocks[2].text = u"ignored"_s;
        blocks[3].items = QStringList{u"1"_s};
        blocks[5].head = QStringList{u"h"_s};
        blocks[5].rows = QList<QStringList>{{u"c1"_s, u"c2"_s}};
        blocks[7].text = u"note"_s;
        blocks[8].assetName = u"asset"_s;
        blocks[8].alt = u"alt"_s;
        blocks[8].caption = u"caption"_s;
        blocks[9].text = u"quoted"_s;
        blocks[10].items = QStringList{u"x"_s};

        const QList<TavlinHelpGuide> guides =
            makeLibraryGuides(libraryWithGuides({{u"export"_s, guideWith(blocks)}}), false);
        // The library always produces a quick start before the export guide, hence last() for the
        // guide under test.
        QCOMPARE(guides.last().sections.first().blocks.value(index), expected);
    }

    // The map sorts its keys as export, releaseNotes, transcriptAndSpeakers, yet the transcript
    // guide has to come before export: the guide table sets the order. A key that the table does
    // not list, here releaseNotes, is dropped, and table entries without a guide are skipped.
    void libraryGuidesFollowTheGuideTable()
    {
        Library::Guide exportGuide = guideWith({block(u"p"_s)});
        Library library = libraryWithGuides({{u"export"_s, exportGuide},
                                             {u"releaseNotes"_s, guideWith({})},
                                             {u"transcriptAndSpeakers"_s, guideWith({}, u"checklist"_s)}});
        const QList<TavlinHelpGuide> guides = makeLibraryGuides(library, false);
        QCOMPARE(idsOf(guides), (QStringList{u"quickstart"_s, u"transcript-and-speakers"_s, u"export"_s}));

        // Compares the whole guide to show the defaults together: the absent variant reads
        // "article" and the "p" block without text becomes an empty paragraph.
        const TavlinHelpGuide expected{
            .id = u"export"_s,
            .number = u"06"_s,
            .category = TavlinHelpCategory::export_,
            .title = u"Title"_s,
            .summary = u"Summary"_s,
            .sections = {{u"s"_s, u"Heading"_s, u"article"_s, {TavlinHelpGuideParagraph{}}}},
            .introduction = u"Intro"_s,
            .conclusion = u"Outro"_s};
        QCOMPARE(guides[2], expected);
        // The guides between are missing, but the numbers do not close up: the second guide in the
        // result keeps "03" and the third "06".
        QCOMPARE(guides[1].number, u"03"_s);
        QCOMPARE(guides[1].category, TavlinHelpCategory::transcription);
        QCOMPARE(guides[1].sections.first().variant, u"checklist"_s);
    }

    // The expected line shows how a step is put together: title "Upload", text "Drop it." and href
    // "/help/export" become bold title with a full stop, text, then a Markdown link with the label
    // of the language.
    void quickStartGuide_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("privacyTitle");
        QTest::newRow("en") << false << u"**Upload.** Drop it. [Read more](/help/export)"_s
                            << u"What stays on your computer"_s;
        QTest::newRow("ru") << true << u"**Upload.** Drop it. [Подробнее](/help/export)"_s
                            << u"Что остаётся на компьютере"_s;
    }

    void quickStartGuide()
    {
        QFETCH(bool, russian);
        QFETCH(QString, line);
        QFETCH(QString, privacyTitle);
        Library library = libraryWithGuides({});
        TavlinHelpGuide guide = makeLibraryGuides(library, russian).value(0);
        QCOMPARE(guide.id, u"quickstart"_s);
        QCOMPARE(guide.number, u"00"_s);
        QCOMPARE(guide.category, TavlinHelpCategory::general);
        // The library supplies the first two sections. The third, privacy, has no counterpart in
        // it and takes its title from the language.
        QCOMPARE(sectionIDs(guide), (QStringList{u"steps"_s, u"checklist"_s, u"privacy"_s}));
        QCOMPARE(guide.sections[0].title, u"Steps"_s);
        QCOMPARE(guide.sections[0].blocks, (QList<TavlinHelpGuideBlock>{TavlinHelpGuideSteps{{line}}}));
        QCOMPARE(guide.sections[1].blocks,
                 (QList<TavlinHelpGuideBlock>{TavlinHelpGuideBullets{{u"Media"_s}}}));
        QCOMPARE(guide.sections[2].title, privacyTitle);
        QVERIFY(guide.introduction.isEmpty() && guide.conclusion.isEmpty());

        // No steps and no checklist still give both sections, with empty lists.
        library.hub.quickstart.steps.clear();
        library.hub.quickstart.checklist.clear();
        // Converts again after the lists were emptied, because the first guide is a finished
        // result that does not follow later changes to the library.
        guide = makeLibraryGuides(library, russian).value(0);
        QCOMPARE(guide.sections[0].blocks, (QList<TavlinHelpGuideBlock>{TavlinHelpGuideSteps{}}));
        QCOMPARE(guide.sections[1].blocks, (QList<TavlinHelpGuideBlock>{TavlinHelpGuideBullets{}}));
    }

    // The three flags decide which fields the test slot fills. A heading without its text gives no
    // "before" section, and with nothing filled in, "send" alone remains.
    void supportGuideSections_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("beforeText");
        QTest::addColumn<bool>("lists");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("everything") << true << true << true
                                    << QStringList{u"before"_s, u"details"_s, u"attachments"_s, u"send"_s};
        QTest::newRow("heading without text")
            << true << false << true << QStringList{u"details"_s, u"attachments"_s, u"send"_s};
        QTest::newRow("no lists") << true << true << false << QStringList{u"before"_s, u"send"_s};
        QTest::newRow("send only") << false << false << false << QStringList{u"send"_s};
    }

    void supportGuideSections()
    {
        QFETCH(bool, before);
        QFETCH(bool, beforeText);
        QFETCH(bool, lists);
        QFETCH(QStringList, sections);
        Library::SupportGuide source;
        source.title = u"T"_s;
        source.summary = u"S"_s;
        source.intro = u"I"_s;
        source.sendHeading = u"Send"_s;
        source.sendText = u"Write to us"_s;
        if (before)
            source.beforeHeading = u"Before"_s;
        if (beforeText)
            source.beforeText = u"Restart"_s;
        if (lists) {
            source.tellHeading = u"Tell"_s;
            source.tellItems = QStringList{u"steps"_s};
            source.attachHeading = u"Attach"_s;
            source.attachItems = QStringList{u"file"_s};
        }
        Library library;
        // Both support guides get the same source, so the differences checked below, id and
        // category, can come only from the conversion.
        library.reportBug = source;
        library.xmlHelpRequest = source;
        const QList<TavlinHelpGuide> guides = makeSupportGuides(library);
        QCOMPARE(idsOf(guides), (QStringList{u"report-bug"_s, u"xml-help-request"_s}));
        QCOMPARE(guides[0].category, TavlinHelpCategory::general);
        QCOMPARE(guides[1].category, TavlinHelpCategory::export_);
        for (const TavlinHelpGuide &guide : guides) {
            QCOMPARE(sectionIDs(guide), sections);
            // Support guides stand outside the numbered guide table, so their number stays empty.
            QVERIFY(guide.number.isEmpty() && guide.conclusion.isEmpty());
            QCOMPARE(guide.introduction, u"I"_s);
            QCOMPARE(guide.sections.last(),
                     (TavlinHelpGuideSection{
                         u"send"_s, u"Send"_s, u"article"_s, {TavlinHelpGuideParagraph{u"Write to us"_s}}}));
        }
    }

    // The order is title, summary, introduction, conclusion, then the sections with their blocks.
    // Ids, number, variant and asset name are filled with distinct words to show that they stay
    // out of the search text.
    void searchTextHoldsEveryVisibleText()
    {
        TavlinHelpGuide guide{
            .id = u"guide-id"_s,
            .number = u"04"_s,
            .category = TavlinHelpCategory::storyScript,
            .title = u"T"_s,
            .summary = u"S"_s,
            .sections = {{u"section-id"_s,
                          u"H"_s,
                          u"variant-name"_s,
                          {TavlinHelpGuideImage{u"asset.png"_s, u"A"_s, u"C"_s},
                           TavlinHelpGuideTable{{u"h1"_s}, {{u"c1"_s, u"c2"_s}, {u"c3"_s}}},
                           TavlinHelpGuideAside{{}, u"B"_s}, TavlinHelpGuideSteps{{u"s1"_s, u"s2"_s}}}},
                         {u"second"_s, u"H2"_s, u"article"_s, {TavlinHelpGuideParagraph{u"P"_s}}}},
            .introduction = {},
            .conclusion = u"O"_s};
        // Empty texts still take part in the joining, which explains the two double spaces: one
        // comes from the empty introduction between "S" and "O", the other from the empty aside
        // title between "c3" and "B".
        QCOMPARE(guide.searchText(), u"T S  O H A C h1 c1 c2 c3  B s1 s2 H2 P"_s);

        TavlinHelpGuide other = guide;
        // Changes one table cell, "c3" to "c4", in the copy. Equality has to reach down into the
        // contents of a block, and the original must keep its own value. std::get throws if the
        // second block is not a table.
        std::get<TavlinHelpGuideTable>(other.sections[0].blocks[1]).rows[1][0] = u"c4"_s;
        QVERIFY(other != guide);
    }

    void catalogTexts()
    {
        const TavlinHelpCatalog &en = TavlinHelpCatalog::english();
        const TavlinHelpCatalog &ru = TavlinHelpCatalog::russian();
        QCOMPARE(en.categoryLabel(TavlinHelpCategory::billing), u"Plans & Billing"_s);
        QCOMPARE(ru.categoryLabel(TavlinHelpCategory::billing), u"Тарифы и оплата"_s);
        QVERIFY(!en.isRussian());
        QVERIFY(ru.isRussian());
        // value() returns a default item when the list is too short, so a shortened list fails the
        // comparison and does not read out of range.
        QCOMPARE(en.tutorialItems.value(2).description,
                 u"Compose a story script and export to Premiere, DaVinci, or FCP"_s);
        QCOMPARE(ru.tutorialItems.value(0).description,
                 u"Создание проекта, выбор типа, загрузка аудио (и XML)"_s);
        // The loop goes over pointers because an initializer list of the catalogs themselves would
        // copy them.
        for (const TavlinHelpCatalog *catalog : {&en, &ru}) {
            for (const auto &list : {catalog->workflowSteps, catalog->tutorialItems})
                for (const TavlinHelpItem &item : list)
                    QVERIFY2(!item.description.isEmpty(), qPrintable(item.id));
            for (const TavlinHelpFAQ &item : catalog->bestPracticeItems)
                QVERIFY2(!item.answer.isEmpty(), qPrintable(item.id));
        }
        QVERIFY(en.workflowSteps[2].description.contains(u"Deepgram Nova-3"_s));

        // Without its library a catalog keeps every fixed text and has no questions.
        const TavlinHelpCatalog bare = TavlinHelpCatalog::make(TavlinPresentationLocale::ru, {});
        QVERIFY(bare.faqs.isEmpty());
        // The bare catalog was made for the Russian locale, so its fixed texts are compared with
        // those of the full Russian catalog.
        QCOMPARE(bare.billingCategory, ru.billingCategory);
        QCOMPARE(bare.bestPracticeItems, ru.bestPracticeItems);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc file has to be included here,
// below the class definition; without it the meta-object code would be missing at link time.
TAVLIN_TEST(TavlinHelpLibraryTest)

} // namespace tavlin_help_library_test

#include "TavlinHelpLibraryTest.moc"
