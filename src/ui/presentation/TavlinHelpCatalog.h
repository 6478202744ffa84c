#pragma once

#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinHelpGuide.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QList>
#include <QString>

namespace tavlin {

// Texts and entries of the help page. The category texts label the TavlinHelpCategory cases.
struct TavlinHelpCatalog
{
    QString title;
    QString description;
    QString searchPlaceholder;
    QString allCategory;
    QString generalCategory;
    QString uploadingCategory;
    QString transcriptionCategory;
    QString storyScriptCategory;
    QString exportCategory;
    QString billingCategory;
    QString workflow;
    QString workflowDescription;
    QList<TavlinHelpItem> workflowSteps;
    QString tutorials;
    QList<TavlinHelpItem> tutorialItems;
    QString viewAllTutorials;
    QString xmlGuidance;
    QString xmlGuidanceDescription;
    QList<TavlinHelpItem> xmlIssues; // descriptions are empty
    QString viewXMLGuide;
    QString bestPractices;
    QList<TavlinHelpFAQ> bestPracticeItems;
    QString quickAccess;
    QString gettingStarted;
    QString contactSupport;
    QString reportBug;
    QString xmlHelp;
    QString faq;
    QList<TavlinHelpFAQ> faqs; // the help library's entries; empty when it cannot be read
    QString support;
    QString supportDescription;
    QString emailSupport;
    QString telegramConnect;
    QString noResults;

    bool operator==(const TavlinHelpCatalog &) const = default;

    // The label of a category filter.
    QString categoryLabel(TavlinHelpCategory category) const;

    // A catalog is Russian when its search placeholder says "Поиск"; the help screen then reads
    // the Russian help library and uses its Russian fixed texts.
    bool isRussian() const;

    // The guides of the help library of the catalog's language, built anew on each call: the
    // quick start first, then the library's guides. Empty when that library is absent.
    QList<TavlinHelpGuide> libraryGuides() const;
    // "report-bug" and "xml-help-request"; empty when that library is absent.
    QList<TavlinHelpGuide> supportGuides() const;

    // The fixed texts and lists of a language, with the given library entries as `faqs`.
    static TavlinHelpCatalog make(TavlinPresentationLocale locale, QList<TavlinHelpFAQ> faqs);

    // Built on first use with the questions of that language's help library, then kept.
    static const TavlinHelpCatalog &english();
    static const TavlinHelpCatalog &russian();
};

} // namespace tavlin
