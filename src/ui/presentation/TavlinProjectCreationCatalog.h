/*
 * Defines the new-project dialog's texts as one value per language, with a lookup from project
 * type to its label and description. A caller gets a filled object from one of the two factories,
 * reads the fields directly and uses typeCopy for the type rows.
 */
#pragma once

#include "content/ScenarioPreferences.h"
#include "ui/presentation/TavlinCatalogRecords.h"

#include <QString>

namespace tavlin {

// Texts of the new-project dialog, followed by the copy of each project type's row.
struct TavlinProjectCreationCatalog
{
    QString title;
    QString description;
    QString close;
    QString projectType;
    QString audioSection;
    QString videoSection;
    QString projectName;
    QString namePlaceholder;
    QString keyPeople;
    QString keyPeoplePlaceholder;
    QString keyPeopleHint;
    // The general wording of the three key-people texts above, for projects that are not about a
    // couple.
    QString keyPeopleGeneral;
    QString keyPeoplePlaceholderGeneral;
    QString keyPeopleHintGeneral;
    QString creating;
    QString create;
    QString cancel;
    QString videoLabel;
    QString videoDescription;
    QString videoUnavailable;
    QString validationError;
    QString forbiddenError;
    QString rateLimitedError;
    QString transportError;
    QString serverError;
    QString invalidResponseError;
    // typeCopy returns references to these six records, so they must not outlive the catalog.
    TavlinProjectCreationTypeCatalog wedding;
    TavlinProjectCreationTypeCatalog celebration;
    TavlinProjectCreationTypeCatalog event;
    TavlinProjectCreationTypeCatalog documentary;
    TavlinProjectCreationTypeCatalog commercial;
    TavlinProjectCreationTypeCatalog creator;

    bool operator==(const TavlinProjectCreationCatalog &) const = default;

    // The row copy of a project type.
    const TavlinProjectCreationTypeCatalog &typeCopy(ScenarioProjectType type) const;

    static TavlinProjectCreationCatalog englishCatalog();
    static TavlinProjectCreationCatalog russianCatalog();
};

} // namespace tavlin
