/*
 * Derives the projects panel's content from a loaded snapshot and the panel's filter, changing
 * neither. The counts by type come first and ignore the filter; then the projects go through the
 * folder, type and search tests. The survivors are sorted through a list of indexes, so that the
 * ids and collation keys, held in vectors parallel to the projects, stay aligned until the order
 * is final.
 */
#include "model/WebsiteHomeVisibleProjects.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace tavlin {

namespace {

const QString archivedProjectStatus = QStringLiteral("archived");

bool isArchived(const GeneratedAPI::ProjectResponse &project)
{
    return project.status == archivedProjectStatus;
}

bool passesFolderTest(const GeneratedAPI::ProjectResponse &project,
                      const WebsiteHomeFolderSelection &selection)
{
    // Archived projects pass under the archive selection only: a starred project that is archived
    // is missing from starred, and from its folder too.
    switch (selection.kind) {
    case WebsiteHomeFolderSelection::Kind::all:
        return !isArchived(project);
    case WebsiteHomeFolderSelection::Kind::starred:
        return project.isStarred && !isArchived(project);
    case WebsiteHomeFolderSelection::Kind::archive:
        return isArchived(project);
    case WebsiteHomeFolderSelection::Kind::folder:
        return project.folderId == selection.folderID && !isArchived(project);
    }
    return false;
}

QString upperID(const GeneratedAPI::ProjectResponse &project)
{
    return project.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString foldedForSearch(const QString &text)
{
    // Decomposing splits "é" into "e" and a combining accent, which the loop drops, so "Café" ends
    // as "cafe". The final composition rejoins what decomposing split but the loop kept, such as
    // Hangul syllables.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            stripped.append(c);
    return stripped.toCaseFolded().normalized(QString::NormalizationForm_C);
}

std::optional<WebsiteHomeVisibleProjects> visibleHomeProjects(const WebsiteHomeLoadState &state,
                                                              const WebsiteHomeProjectFilter &filter)
{
    const WebsiteHomeSnapshot *snapshot = state.loadedSnapshot();
    if (!snapshot)
        return std::nullopt;

    WebsiteHomeVisibleProjects visible;
    for (const AudioProjectType type : allAudioProjectTypes)
        visible.typeCounts[type] = 0;
    for (const auto &project : snapshot->projects) {
        if (isArchived(project) || !project.projectType)
            continue;
        // A project whose type text is not recognised is counted nowhere, yet can still be listed
        // while no type is selected.
        if (const auto type = audioProjectType(*project.projectType))
            ++visible.typeCounts[*type];
    }

    // Folded the same way as the titles below, or the two would not match. A query of spaces alone
    // becomes empty and filters nothing.
    const QString query = foldedForSearch(filter.query.trimmed());
    const std::optional<QString> typeRaw =
        filter.selectedType ? std::optional(rawValue(*filter.selectedType)) : std::nullopt;
    for (const auto &project : snapshot->projects) {
        if (!passesFolderTest(project, filter.folderSelection))
            continue;
        // A project without a type fails this test whenever a type is selected.
        if (typeRaw && project.projectType != typeRaw)
            continue;
        if (!query.isEmpty() && !foldedForSearch(project.title).contains(query))
            continue;
        visible.projects.append(project);
    }

    // Sort keys are made once per project, not once per comparison.
    const qsizetype count = visible.projects.size();
    std::vector<qsizetype> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::vector<QString> ids;
    ids.reserve(order.size());
    for (const auto &project : visible.projects)
        ids.push_back(upperID(project));
    if (filter.sort == WebsiteHomeSort::name) {
        // The C locale's collator compares code points and knows no numeric order.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator collator{locale};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Compares runs of digits by value: "Take 2" comes before "Take 10".
        collator.setNumericMode(true);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(order.size());
        for (const auto &project : visible.projects)
            keys.push_back(collator.sortKey(project.title));
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const int titles = keys[std::size_t(a)].compare(keys[std::size_t(b)]);
            // Titles such as "Mix" and "mix" can compare equal, and std::sort is not stable; the
            // id keeps their order the same from call to call.
            return titles != 0 ? titles < 0 : ids[std::size_t(a)] < ids[std::size_t(b)];
        });
    } else {
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const QString &ca = visible.projects[a].createdAt;
            const QString &cb = visible.projects[b].createdAt;
            // Compares the texts, not parsed times: "2024-05-02" is greater than "2024-05-01" and
            // goes first.
            return ca != cb ? ca > cb : ids[std::size_t(a)] < ids[std::size_t(b)];
        });
    }
    QList<GeneratedAPI::ProjectResponse> sorted;
    sorted.reserve(count);
    for (const qsizetype index : order)
        sorted.append(visible.projects[index]);
    visible.projects = std::move(sorted);
    return visible;
}

} // namespace tavlin
