#pragma once

#include "ui/TavlinCatalogRecords.h"
#include "ui/TavlinPresentationLocale.h"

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

    // The fixed texts and lists of a language, with the given library entries as `faqs`.
    static TavlinHelpCatalog make(TavlinPresentationLocale locale, QList<TavlinHelpFAQ> faqs);
};

} // namespace tavlin
