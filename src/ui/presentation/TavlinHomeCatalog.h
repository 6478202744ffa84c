/*
 * Holds the home page's wording as one plain record of strings, filled per language by a factory
 * for English and one for Russian. Code that takes the record reads the fields directly, so it
 * needs no language checks of its own. Some strings are templates whose placeholders are filled in
 * at the time of use. A string that a factory leaves unset is simply empty, so a new field has to
 * be given a text in both languages.
 */
#pragma once

#include <QString>

namespace tavlin {

// Texts of the home page: greeting, project list, folders and filters, activity panels, project actions
// and their dialogs.
struct TavlinHomeCatalog
{
    // greetingNameText() has a parameter of this name, which hides the field inside that method.
    QString greeting;
    QString greetingMorning;
    QString greetingAfternoon;
    QString greetingEvening;
    QString greetingNameFormat;
    QString subtitle;
    QString projects;
    QString newProject;
    QString allProjects;
    QString allTypes;
    QString starred;
    QString archive;
    QString folders;
    QString customFolders;
    QString newFolder;
    QString searchPlaceholder;
    QString sortCreated;
    QString sortName;
    QString grid;
    QString list;
    QString loading;
    QString openingProject;
    QString updatingProject;
    QString deletingProject;
    QString projectActionInProgress;
    QString noProjects;
    QString noMatches;
    QString retry;
    QString workflow;
    QString recentActivity;
    QString attention;
    QString processing;
    QString needReview;
    QString readyToExport;
    QString completed;
    QString noActivity;
    QString allCaughtUp;
    QString noProjectsYet;
    QString uploadFirstAudio;
    QString createProject;
    QString noProjectsOfType;
    QString tryDifferentType;
    QString tryDifferentSearch;
    QString createFirstProject;
    // This and the next two are templates: relativeAge() replaces "{n}" with a whole number, so a
    // translation must keep that exact placeholder or the number is lost.
    QString minutesAgo;
    QString hoursAgo;
    QString daysAgo;
    QString unavailable;
    QString projectsRefreshStale;
    QString projectsRefreshRetry;
    QString unsupportedProjectKind;
    QString videoUnavailable;
    QString sessionUnavailable;
    QString wedding;
    QString documentary;
    QString commercial;
    QString event;
    QString creator;
    QString celebration;
    QString createFolderTitle;
    QString renameFolderTitle;
    QString folderName;
    QString create;
    QString rename;
    QString cancel;
    // The trailing underscore is needed because delete is a C++ keyword.
    QString delete_;
    QString deleteFolderTitle;
    QString deleteFolderMessage;
    QString deleteProjectTitle;
    QString deleteProjectConfirm;
    QString deleteProjectMessage;
    QString projectActions;
    QString starProject;
    QString unstarProject;
    QString moveToFolder;
    QString changeCategory;
    QString noFolder;
    QString archiveProject;
    QString restoreProject;
    QString activeStatus;
    QString archivedStatus;
    QString weddingBadge;
    QString documentaryBadge;
    QString commercialBadge;
    QString eventBadge;
    QString creatorBadge;
    QString celebrationBadge;

    // Compares every field, so two catalogs that differ in a single text are unequal.
    bool operator==(const TavlinHomeCatalog &) const = default;

    // `greetingNameFormat` with the time-of-day greeting and the user's name.
    QString greetingNameText(const QString &greeting, const QString &name) const;

    static TavlinHomeCatalog englishCatalog();
    static TavlinHomeCatalog russianCatalog();
};

} // namespace tavlin
