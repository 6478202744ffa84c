#pragma once

#include "api/RecordCoding.h"
#include "ui/presentation/TavlinCatalogRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>

namespace tavlin {

// The help content of one interface language, as shipped in "Help/help-library-<locale>.json".
// Keys are spelled as the fields; unnamed keys are ignored; optional keys may be missing or null.
struct TavlinHelpLibrary
{
    struct Hub
    {
        struct Quickstart
        {
            struct Step
            {
                QString title;
                QString text;
                QString href; // absolute or relative; classified when activated

                bool operator==(const Step &) const = default;
                static constexpr auto fields()
                {
                    return std::tuple{coding::required("title", &Step::title),
                                      coding::required("text", &Step::text),
                                      coding::required("href", &Step::href)};
                }
            };

            QString title;
            QString summary;
            QString stepsHeading;
            QString checklistTitle;
            QList<Step> steps;
            QStringList checklist;

            bool operator==(const Quickstart &) const = default;
            static constexpr auto fields()
            {
                using R = Quickstart;
                return std::tuple{coding::required("title", &R::title),
                                  coding::required("summary", &R::summary),
                                  coding::required("stepsHeading", &R::stepsHeading),
                                  coding::required("checklistTitle", &R::checklistTitle),
                                  coding::required("steps", &R::steps),
                                  coding::required("checklist", &R::checklist)};
            }
        };

        QString title;
        QString summary; // the help screen's subtitle
        Quickstart quickstart;

        bool operator==(const Hub &) const = default;
        static constexpr auto fields()
        {
            return std::tuple{coding::required("title", &Hub::title),
                              coding::required("summary", &Hub::summary),
                              coding::required("quickstart", &Hub::quickstart)};
        }
    };

    // One content block; `kind` says which of the other fields count.
    struct Block
    {
        QString kind; // "p", "ul", "ol", "table", "aside", "image"; anything else reads as "p"
        std::optional<QString> text;
        std::optional<QStringList> items;
        std::optional<QStringList> head;
        std::optional<QList<QStringList>> rows;
        std::optional<QString> assetName;
        std::optional<QString> alt;
        std::optional<QString> caption;
        std::optional<QString> sourceBlockID;

        bool operator==(const Block &) const = default;
        static constexpr auto fields()
        {
            using R = Block;
            return std::tuple{coding::required("kind", &R::kind),
                              coding::optional("text", &R::text),
                              coding::optional("items", &R::items),
                              coding::optional("head", &R::head),
                              coding::optional("rows", &R::rows),
                              coding::optional("assetName", &R::assetName),
                              coding::optional("alt", &R::alt),
                              coding::optional("caption", &R::caption),
                              coding::optional("sourceBlockID", &R::sourceBlockID)};
        }
    };

    struct Section
    {
        QString id; // unique within its guide; the section's scroll anchor
        QString heading;
        std::optional<QString> variant; // absent means "article"
        QList<Block> blocks;
        std::optional<QString> sourceSectionID;

        bool operator==(const Section &) const = default;
        static constexpr auto fields()
        {
            using R = Section;
            return std::tuple{coding::required("id", &R::id), coding::required("heading", &R::heading),
                              coding::optional("variant", &R::variant),
                              coding::required("blocks", &R::blocks),
                              coding::optional("sourceSectionID", &R::sourceSectionID)};
        }
    };

    struct Guide
    {
        QString title;
        QString summary;
        QString intro;
        QString outro;
        QList<Section> sections;

        bool operator==(const Guide &) const = default;
        static constexpr auto fields()
        {
            using R = Guide;
            return std::tuple{coding::required("title", &R::title), coding::required("summary", &R::summary),
                              coding::required("intro", &R::intro), coding::required("outro", &R::outro),
                              coding::required("sections", &R::sections)};
        }
    };

    struct FAQ
    {
        QString category; // raw; see libraryHelpCategory
        QString q;
        QString a;

        bool operator==(const FAQ &) const = default;
        static constexpr auto fields()
        {
            return std::tuple{coding::required("category", &FAQ::category), coding::required("q", &FAQ::q),
                              coding::required("a", &FAQ::a)};
        }
    };

    // The guides on reporting a problem and on asking for help with an XML timeline.
    struct SupportGuide
    {
        QString title;
        QString summary;
        QString intro;
        std::optional<QString> tellHeading;
        std::optional<QStringList> tellItems;
        std::optional<QString> beforeHeading;
        std::optional<QString> beforeText;
        std::optional<QString> attachHeading;
        std::optional<QStringList> attachItems;
        QString sendHeading;
        QString sendText;

        bool operator==(const SupportGuide &) const = default;
        static constexpr auto fields()
        {
            using R = SupportGuide;
            return std::tuple{coding::required("title", &R::title),
                              coding::required("summary", &R::summary),
                              coding::required("intro", &R::intro),
                              coding::optional("tellHeading", &R::tellHeading),
                              coding::optional("tellItems", &R::tellItems),
                              coding::optional("beforeHeading", &R::beforeHeading),
                              coding::optional("beforeText", &R::beforeText),
                              coding::optional("attachHeading", &R::attachHeading),
                              coding::optional("attachItems", &R::attachItems),
                              coding::required("sendHeading", &R::sendHeading),
                              coding::required("sendText", &R::sendText)};
        }
    };

    QString sourceRevision;
    Hub hub;
    QMap<QString, Guide> guides; // keyed by library key ("gettingStarted", ...)
    QList<FAQ> faqItems;         // display order
    SupportGuide reportBug;
    SupportGuide xmlHelpRequest;

    bool operator==(const TavlinHelpLibrary &) const = default;
    static constexpr auto fields()
    {
        using R = TavlinHelpLibrary;
        return std::tuple{coding::required("sourceRevision", &R::sourceRevision),
                          coding::required("hub", &R::hub),
                          coding::required("guides", &R::guides),
                          coding::required("faqItems", &R::faqItems),
                          coding::required("reportBug", &R::reportBug),
                          coding::required("xmlHelpRequest", &R::xmlHelpRequest)};
    }
};

// The document "help-library-<localeCode>.json" of `resourcesFolder`, taken from its "Help"
// folder or else from the folder itself; none when it is missing, unreadable or not a complete,
// well-typed library. Reports and logs nothing.
std::optional<TavlinHelpLibrary> loadHelpLibrary(const QString &localeCode, const QString &resourcesFolder);

// Loaded from the application's resources folder on first use, then kept for the process
// (an absent library stays absent).
const std::optional<TavlinHelpLibrary> &englishHelpLibrary();
const std::optional<TavlinHelpLibrary> &russianHelpLibrary();

// A library's raw question category; unknown texts (the empty one included) read as general.
TavlinHelpCategory libraryHelpCategory(const QString &raw);

// "guide-faq-<index>" with the library's category, question and answer.
TavlinHelpFAQ makeLibraryFAQ(const TavlinHelpLibrary::FAQ &item, qsizetype index);
QList<TavlinHelpFAQ> makeLibraryFAQs(const TavlinHelpLibrary &library);

// The question lists of the two libraries; empty when a library is absent.
const QList<TavlinHelpFAQ> &englishLibraryFAQs();
const QList<TavlinHelpFAQ> &russianLibraryFAQs();

} // namespace tavlin
