#pragma once

#include "api/AudioProjectType.h"
#include "api/GeneratedAPIAccount.h"
#include "model/WebsiteHomeLoadState.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace tavlin {

// What the projects panel shows: the projects that pass the folder, type and search tests in the
// chosen order, and the number of non-archived loaded projects of each type.
struct WebsiteHomeVisibleProjects
{
    QList<GeneratedAPI::ProjectResponse> projects;
    std::map<AudioProjectType, qint64> typeCounts; // an entry for every type

    bool operator==(const WebsiteHomeVisibleProjects &) const = default;
};

// The choices of the projects panel that decide what it shows.
struct WebsiteHomeProjectFilter
{
    WebsiteHomeFolderSelection folderSelection;
    std::optional<AudioProjectType> selectedType;
    QString query;
    WebsiteHomeSort sort = WebsiteHomeSort::created;
};

// None unless the state is loaded. The query is trimmed and matched against titles only, ignoring
// case and diacritics; names sort in the user's locale with numbers by value, creation texts newest
// first; ties go by the upper-case id text.
std::optional<WebsiteHomeVisibleProjects> visibleHomeProjects(const WebsiteHomeLoadState &state,
                                                              const WebsiteHomeProjectFilter &filter);

// Case- and diacritic-insensitive form of a text for search.
QString foldedForSearch(const QString &text);

} // namespace tavlin
