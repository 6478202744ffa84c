#pragma once

#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinHelpLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace tavlin {

// Paragraph and list texts are inline Markdown (bold, links).
struct TavlinHelpGuideImage
{
    QString assetName;
    QString alt;
    QString caption;

    bool operator==(const TavlinHelpGuideImage &) const = default;
};

struct TavlinHelpGuideParagraph
{
    QString text;

    bool operator==(const TavlinHelpGuideParagraph &) const = default;
};

struct TavlinHelpGuideBullets
{
    QStringList items;

    bool operator==(const TavlinHelpGuideBullets &) const = default;
};

// A numbered list.
struct TavlinHelpGuideSteps
{
    QStringList items;

    bool operator==(const TavlinHelpGuideSteps &) const = default;
};

struct TavlinHelpGuideTable
{
    QStringList headers;
    QList<QStringList> rows;

    bool operator==(const TavlinHelpGuideTable &) const = default;
};

struct TavlinHelpGuideAside
{
    QString title;
    QString body;

    bool operator==(const TavlinHelpGuideAside &) const = default;
};

using TavlinHelpGuideBlock =
    std::variant<TavlinHelpGuideImage, TavlinHelpGuideParagraph, TavlinHelpGuideBullets, TavlinHelpGuideSteps,
                 TavlinHelpGuideTable, TavlinHelpGuideAside>;

struct TavlinHelpGuideSection
{
    QString id; // unique within its guide; the navigation anchor
    QString title;
    QString variant = QStringLiteral("article");
    QList<TavlinHelpGuideBlock> blocks;

    bool operator==(const TavlinHelpGuideSection &) const = default;
};

// One readable guide of the help screen, built from the help library of its language.
struct TavlinHelpGuide
{
    QString id;     // "quickstart", a guide-table id, "report-bug" or "xml-help-request"
    QString number; // "00" for the quick start, "01"... for the guide table, empty for support guides
    TavlinHelpCategory category = TavlinHelpCategory::general;
    QString title;
    QString summary;
    QList<TavlinHelpGuideSection> sections;
    QString introduction;
    QString conclusion;

    bool operator==(const TavlinHelpGuide &) const = default;

    // Every visible text, joined by single spaces, for the help screen's search.
    QString searchText() const;
};

// The quick-start guide, then the library's guides in the fixed guide order.
QList<TavlinHelpGuide> makeLibraryGuides(const TavlinHelpLibrary &library, bool russian);
// "report-bug", then "xml-help-request".
QList<TavlinHelpGuide> makeSupportGuides(const TavlinHelpLibrary &library);
TavlinHelpGuide makeSupportGuide(const QString &id, const TavlinHelpLibrary::SupportGuide &guide);

} // namespace tavlin
