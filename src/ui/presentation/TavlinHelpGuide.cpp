/*
 * Turns a parsed help library into the guides the help page shows. libraryGuides and supportGuides
 * choose the library by the catalog's language and return an empty list without one. From there
 * makeLibraryGuides puts the quick start ahead of the guides named in guideTable, while
 * makeSupportGuides builds two guides from fixed parts. Library sections pass through
 * convertSection and convertBlock, which map each block's kind to a typed block; searchText later
 * walks those same blocks to collect their words.
 */
#include "ui/presentation/TavlinHelpGuide.h"

#include "ui/presentation/TavlinHelpCatalog.h"
#include "ui/presentation/TavlinHelpGuideTexts.h"

#include <iterator>
#include <type_traits>
#include <utility>

namespace tavlin {

using namespace Qt::StringLiterals;

namespace {

// Links a library key to the id and category shown. The library itself supplies the texts, so this
// row is the same for both languages.
struct GuideTableRow
{
    // Must match the library's spelling exactly; a key that is not found drops the guide without
    // an error.
    const char16_t *key; // in the library's `guides`
    const char16_t *id;
    TavlinHelpCategory category;
};

// The position of a row gives its guide's number; keys not listed here are not shown.
constexpr GuideTableRow guideTable[] = {
    {u"gettingStarted", u"getting-started", TavlinHelpCategory::general},
    {u"preparingMaterial", u"preparing-material", TavlinHelpCategory::uploading},
    {u"transcriptAndSpeakers", u"transcript-and-speakers", TavlinHelpCategory::transcription},
    {u"storyGeneration", u"story-generation", TavlinHelpCategory::storyScript},
    {u"editingScript", u"editing-script", TavlinHelpCategory::storyScript},
    {u"export", u"export", TavlinHelpCategory::export_},
};

// Variant of a section that names none, and of each section built in this code.
const QString article = u"article"_s;

// The kind alone decides the result, and fields the kind does not use are ignored. A missing
// optional field becomes an empty string or list, so a "table" without rows still gives a table
// with its headers.
TavlinHelpGuideBlock convertBlock(const TavlinHelpLibrary::Block &block)
{
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    const auto list = [](const std::optional<QStringList> &value) { return value.value_or(QStringList()); };
    if (block.kind == u"ul")
        return TavlinHelpGuideBullets{list(block.items)};
    if (block.kind == u"ol")
        return TavlinHelpGuideSteps{list(block.items)};
    if (block.kind == u"table")
        return TavlinHelpGuideTable{list(block.head), block.rows.value_or(QList<QStringList>())};
    // The aside's title stays empty, since only its text is taken from the block.
    if (block.kind == u"aside")
        return TavlinHelpGuideAside{{}, text(block.text)};
    if (block.kind == u"image")
        return TavlinHelpGuideImage{text(block.assetName), text(block.alt), text(block.caption)};
    // Also catches each kind not named above, so an unknown kind keeps its text but loses any
    // items or rows.
    return TavlinHelpGuideParagraph{text(block.text)};
}

// Keeps the blocks in library order, one converted block for each source block.
TavlinHelpGuideSection convertSection(const TavlinHelpLibrary::Section &section)
{
    TavlinHelpGuideSection converted{.id = section.id,
                                     .title = section.heading,
                                     .variant = section.variant.value_or(article),
                                     .blocks = {}};
    converted.blocks.reserve(section.blocks.size());
    for (const TavlinHelpLibrary::Block &block : section.blocks)
        converted.blocks.append(convertBlock(block));
    return converted;
}

TavlinHelpGuideSection singleBlockSection(QString id, QString title, TavlinHelpGuideBlock block)
{
    return {.id = std::move(id), .title = std::move(title), .variant = article, .blocks = {std::move(block)}};
}

// Makes three sections in a fixed order: steps, checklist and privacy. The first two take their
// texts from the library, the privacy one from TavlinHelpGuideTexts, so the flag must match the
// library's language.
TavlinHelpGuide quickstartGuide(const TavlinHelpLibrary::Hub::Quickstart &quickstart, bool russian)
{
    const QString readMore = TavlinHelpGuideTexts::of(russian).readMore;
    QStringList steps;
    steps.reserve(quickstart.steps.size());
    // Writes each step as Markdown. Title "Upload", text "Add audio." and href "x" give
    // "**Upload.** Add audio. [...](x)", with the read-more text in the brackets. The period after
    // the title is added here.
    for (const TavlinHelpLibrary::Hub::Quickstart::Step &step : quickstart.steps)
        steps.append(u"**"_s + step.title + u".** "_s + step.text + u" ["_s + readMore + u"]("_s + step.href +
                     u')');

    const QString privacyTitle = TavlinHelpGuideTexts::of(russian).whatStaysOnYourComputer;
    const QString privacyText = TavlinHelpGuideTexts::of(russian).videoAndSourceFilesStay;

    return {
        .id = u"quickstart"_s,
        .number = u"00"_s,
        .category = TavlinHelpCategory::general,
        .title = quickstart.title,
        .summary = quickstart.summary,
        .sections = {singleBlockSection(u"steps"_s, quickstart.stepsHeading, TavlinHelpGuideSteps{steps}),
                     singleBlockSection(u"checklist"_s, quickstart.checklistTitle,
                                        TavlinHelpGuideBullets{quickstart.checklist}),
                     singleBlockSection(u"privacy"_s, privacyTitle, TavlinHelpGuideParagraph{privacyText})},
        .introduction = {},
        .conclusion = {}};
}

// The branch is picked at compile time for each block type. An aside takes the last one, and so
// would a new type, which compiles there only if it has a title and a body.
void appendBlockTexts(const TavlinHelpGuideBlock &block, QStringList &texts)
{
    std::visit(
        [&texts](const auto &payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, TavlinHelpGuideImage>) {
                texts << payload.alt << payload.caption;
            } else if constexpr (std::is_same_v<Payload, TavlinHelpGuideParagraph>) {
                texts << payload.text;
            } else if constexpr (std::is_same_v<Payload, TavlinHelpGuideBullets> ||
                                 std::is_same_v<Payload, TavlinHelpGuideSteps>) {
                // Streaming a list into a list appends its elements one by one.
                texts << payload.items;
            } else if constexpr (std::is_same_v<Payload, TavlinHelpGuideTable>) {
                texts << payload.headers;
                for (const QStringList &row : payload.rows)
                    texts << row;
            } else {
                texts << payload.title << payload.body;
            }
        },
        block);
}

} // namespace

// Puts the guide's own texts first, then each section's title and blocks. The spaces between them
// keep the last word of one text from running into the first of the next.
QString TavlinHelpGuide::searchText() const
{
    QStringList texts{title, summary, introduction, conclusion};
    for (const TavlinHelpGuideSection &section : sections) {
        texts << section.title;
        for (const TavlinHelpGuideBlock &block : section.blocks)
            appendBlockTexts(block, texts);
    }
    return texts.join(u' ');
}

// Follows the order of guideTable, not that of the library's map.
QList<TavlinHelpGuide> makeLibraryGuides(const TavlinHelpLibrary &library, bool russian)
{
    QList<TavlinHelpGuide> guides{quickstartGuide(library.hub.quickstart, russian)};
    for (qsizetype position = 0; position < qsizetype(std::size(guideTable)); ++position) {
        const GuideTableRow &row = guideTable[position];
        // A guide the library lacks is skipped, but its number is not reused: without
        // "storyGeneration" (04) the list goes from 03 to 05.
        const auto found = library.guides.constFind(QString::fromUtf16(row.key));
        if (found == library.guides.cend())
            continue;
        // Position 0 gives "01", since "00" belongs to the quick start. Padding to two digits
        // keeps the numbers equally wide up to 99.
        TavlinHelpGuide guide{.id = QString::fromUtf16(row.id),
                              .number = QString::number(position + 1).rightJustified(2, u'0'),
                              .category = row.category,
                              .title = found->title,
                              .summary = found->summary,
                              .sections = {},
                              .introduction = found->intro,
                              .conclusion = found->outro};
        guide.sections.reserve(found->sections.size());
        for (const TavlinHelpLibrary::Section &section : found->sections)
            guide.sections.append(convertSection(section));
        guides.append(std::move(guide));
    }
    return guides;
}

// The id decides the category: "xml-help-request" goes to export_, any other to general. The
// number stays empty, as these guides are not part of the numbered series.
TavlinHelpGuide makeSupportGuide(const QString &id, const TavlinHelpLibrary::SupportGuide &guide)
{
    TavlinHelpGuide converted{.id = id,
                              .number = {},
                              .category = id == u"xml-help-request" ? TavlinHelpCategory::export_
                                                                    : TavlinHelpCategory::general,
                              .title = guide.title,
                              .summary = guide.summary,
                              .sections = {},
                              .introduction = guide.intro,
                              .conclusion = {}};
    // Each optional section needs both its heading and its content; with only one of them it is
    // left out.
    if (guide.beforeHeading && guide.beforeText) {
        converted.sections.append(singleBlockSection(u"before"_s, *guide.beforeHeading,
                                                     TavlinHelpGuideParagraph{*guide.beforeText}));
    }
    if (guide.tellHeading && guide.tellItems) {
        converted.sections.append(
            singleBlockSection(u"details"_s, *guide.tellHeading, TavlinHelpGuideBullets{*guide.tellItems}));
    }
    if (guide.attachHeading && guide.attachItems) {
        converted.sections.append(singleBlockSection(u"attachments"_s, *guide.attachHeading,
                                                     TavlinHelpGuideBullets{*guide.attachItems}));
    }
    // Added without a condition, so a support guide has at least this section, and it comes last.
    converted.sections.append(
        singleBlockSection(u"send"_s, guide.sendHeading, TavlinHelpGuideParagraph{guide.sendText}));
    return converted;
}

QList<TavlinHelpGuide> makeSupportGuides(const TavlinHelpLibrary &library)
{
    return {makeSupportGuide(u"report-bug"_s, library.reportBug),
            makeSupportGuide(u"xml-help-request"_s, library.xmlHelpRequest)};
}

// Tests the language twice with the same result, so the library and the fixed texts of the quick
// start agree.
QList<TavlinHelpGuide> TavlinHelpCatalog::libraryGuides() const
{
    const std::optional<TavlinHelpLibrary> &library =
        isRussian() ? russianHelpLibrary() : englishHelpLibrary();
    return library ? makeLibraryGuides(*library, isRussian()) : QList<TavlinHelpGuide>{};
}

QList<TavlinHelpGuide> TavlinHelpCatalog::supportGuides() const
{
    // No language flag is passed on here, because the texts of the support guides come from the
    // library alone.
    const std::optional<TavlinHelpLibrary> &library =
        isRussian() ? russianHelpLibrary() : englishHelpLibrary();
    return library ? makeSupportGuides(*library) : QList<TavlinHelpGuide>{};
}

} // namespace tavlin
