// The home screen's sections as rows for the views: chips, folders, project cards, the dashboard.
#include "ui/home/WebsiteHomeViewPresenter.h"

#include "api/APIRequestFrame.h"
#include "model/LiveWebsiteHomeController.h"
#include "ui/home/ProjectCreationOverlayPresenter.h"
#include "ui/presentation/TavlinLabelTexts.h"

namespace tavlin {

namespace {

// The order of the type chips and of the card menu's categories.
constexpr std::array<AudioProjectType, 6> chipTypeOrder{
    AudioProjectType::wedding,    AudioProjectType::celebration, AudioProjectType::documentary,
    AudioProjectType::commercial, AudioProjectType::event,       AudioProjectType::creator};

// project.status is plain text, so archiving is recognised by this exact string, both in the
// counts and in the title of the card menu's archive entry.
const QString archivedStatus = QStringLiteral("archived");

// Turns two flags into the state string the views switch on. Loaded is tested first and so wins
// over failed; with neither flag set, as while idle or loading, the section shows its skeleton.
QString loaded(bool isLoaded, bool isFailed)
{
    return isLoaded   ? QStringLiteral("loaded")
           : isFailed ? QStringLiteral("failed")
                      : QStringLiteral("skeleton");
}

// Feeds both the "all" chip and the All projects row of the rail, so the two numbers agree.
// Without a snapshot the count is 0, not unknown.
qint64 unarchivedCount(const WebsiteHomeSnapshot *snapshot)
{
    if (!snapshot)
        return 0;
    return std::count_if(snapshot->projects.begin(), snapshot->projects.end(),
                         [](const auto &project) { return project.status != archivedStatus; });
}

} // namespace

// Depends on m_hasVisibleProjects, which rebuildRows() sets. The answer after a failure is
// therefore only as current as the last rebuild.
QString WebsiteHomeViewPresenter::chipsState() const
{
    if (!m_controller)
        return QStringLiteral("skeleton");
    switch (m_controller->projectsState().kind) {
    case WebsiteHomeProjectsState::Kind::loaded:
        return QStringLiteral("chips");
    // A failed load keeps the chips while the last rebuild still had projects to filter; otherwise
    // the chip row gives way to "none" and does not stay a skeleton.
    case WebsiteHomeProjectsState::Kind::failed:
        return m_hasVisibleProjects ? QStringLiteral("chips") : QStringLiteral("none");
    case WebsiteHomeProjectsState::Kind::idle:
    case WebsiteHomeProjectsState::Kind::loading:
        break;
    }
    return QStringLiteral("skeleton");
}

QString WebsiteHomeViewPresenter::railState() const
{
    if (!m_controller)
        return QStringLiteral("skeleton");
    const auto &folders = m_controller->foldersState();
    return loaded(folders.is(WebsiteHomeFoldersState::Kind::loaded),
                  folders.is(WebsiteHomeFoldersState::Kind::failed));
}

// The controller test comes first because && stops there when it is null. The failure is read only
// in the failed state; in other states the text is empty.
QString WebsiteHomeViewPresenter::railFailureText() const
{
    return m_controller && m_controller->foldersState().is(WebsiteHomeFoldersState::Kind::failed)
               ? homeFailureViewText(m_controller->foldersState().failure, *m_strings)
               : QString();
}

// Unlike chipsState(), a failure here has two outcomes: "stale" keeps content with a failure
// beside it, "failed" replaces the content. Idle and loading leave the switch and end in the
// skeleton.
QString WebsiteHomeViewPresenter::panelState() const
{
    if (!m_controller)
        return QStringLiteral("skeleton");
    switch (m_controller->projectsState().kind) {
    case WebsiteHomeProjectsState::Kind::loaded:
        return QStringLiteral("content");
    case WebsiteHomeProjectsState::Kind::failed:
        // Having rows is not enough to call them stale. The controller must also report that its
        // snapshot matches the current selection, or else cards of a previously chosen folder
        // would pass for those of the new one.
        return m_hasVisibleProjects && m_controller->projectsSnapshotMatchesSelection()
                   ? QStringLiteral("stale")
                   : QStringLiteral("failed");
    case WebsiteHomeProjectsState::Kind::idle:
    case WebsiteHomeProjectsState::Kind::loading:
        break;
    }
    return QStringLiteral("skeleton");
}

QString WebsiteHomeViewPresenter::panelFailureText() const
{
    return m_controller && m_controller->projectsState().is(WebsiteHomeProjectsState::Kind::failed)
               ? homeFailureViewText(m_controller->projectsState().failure, *m_strings)
               : QString();
}

// Looks only at the failed state, so it is filled in even when panelState() answers "failed". The
// failure's key is the suffix, which gives different keys different identifiers.
QString WebsiteHomeViewPresenter::staleIdentifier() const
{
    return m_controller && m_controller->projectsState().is(WebsiteHomeProjectsState::Kind::failed)
               ? QStringLiteral("home-projects-stale-") +
                     homeFailureKey(m_controller->projectsState().failure)
               : QString();
}

// Title and subtitle are the two halves of one pair. emptySubtitle() must pass the same query and
// type as this method, or the two lines would describe different searches.
QString WebsiteHomeViewPresenter::emptyTitle() const
{
    return m_controller
               ? emptyProjectsTexts(m_controller->query(), m_controller->selectedType(), *m_strings).first
               : QString();
}

QString WebsiteHomeViewPresenter::emptySubtitle() const
{
    return m_controller
               ? emptyProjectsTexts(m_controller->query(), m_controller->selectedType(), *m_strings).second
               : QString();
}

QString WebsiteHomeViewPresenter::dashboardSectionState() const
{
    if (!m_controller)
        return QStringLiteral("skeleton");
    const auto &dashboard = m_controller->dashboardState();
    return loaded(dashboard.is(WebsiteHomeDashboardState::Kind::loaded),
                  dashboard.is(WebsiteHomeDashboardState::Kind::failed));
}

QString WebsiteHomeViewPresenter::dashboardFailureText() const
{
    return m_controller && m_controller->dashboardState().is(WebsiteHomeDashboardState::Kind::failed)
               ? homeFailureViewText(m_controller->dashboardState().failure, *m_strings)
               : QString();
}

// Tests the same condition under which rebuildRows() fills m_workflowTiles, so keep both in step.
// A loaded dashboard may come without a workflow, and then the section is hidden although the
// state is "loaded".
bool WebsiteHomeViewPresenter::showsWorkflow() const
{
    const WebsiteHomeDashboard *dashboard =
        m_controller ? m_controller->dashboardState().loadedValue() : nullptr;
    return dashboard && dashboard->workflow.has_value();
}

// One non-empty list is enough, so a view that relies on this must still cope with the other list
// being empty.
bool WebsiteHomeViewPresenter::showsFeedPanels() const
{
    const WebsiteHomeDashboard *dashboard =
        m_controller ? m_controller->dashboardState().loadedValue() : nullptr;
    return dashboard && (!dashboard->activity.isEmpty() || !dashboard->attention.isEmpty());
}

// Builds the entries for one card in the order move, category, archive, delete. Each callback
// holds the project's id or a copy of the project, never a reference to the row, because it runs
// long after this method returns.
QList<WebsiteHomeMenuItem>
WebsiteHomeViewPresenter::projectActionMenuItems(const GeneratedAPI::ProjectResponse &project)
{
    // A QPointer becomes null when its object is destroyed. Each callback copies it and tests it
    // when the entry is chosen, not when the menu is built.
    QPointer<LiveWebsiteHomeController> controller = m_controller;
    const QUuid id = project.id;
    QList<WebsiteHomeMenuItem> items;
    // The targets come from the snapshot's folders, so without a loaded snapshot there is no move
    // entry and the menu begins with the category.
    if (const WebsiteHomeSnapshot *snapshot =
            m_controller ? m_controller->state().loadedSnapshot() : nullptr) {
        WebsiteHomeMenuItem move{QStringLiteral("move"), m_strings->moveToFolder, true, false, {}, {}};
        move.children.append({QStringLiteral("folder-none"),
                              m_strings->noFolder,
                              project.folderId.has_value(),
                              false,
                              {},
                              [controller, id] {
                                  if (controller)
                                      controller->removeProjectFromFolder(id);
                              }});
        // An empty optional differs from every id. For a project in no folder the third value is
        // true for each folder and false for "folder-none"; for one in folder A it is false for A
        // alone. The choice that would change nothing is thus the one marked false.
        for (const auto &folder : snapshot->folders) {
            const QUuid folderID = folder.id;
            move.children.append({QStringLiteral("folder-") + pathUUID(folderID),
                                  folder.name,
                                  project.folderId != folderID,
                                  false,
                                  {},
                                  [controller, id, folderID] {
                                      if (controller)
                                          controller->moveProjectToFolder(id, folderID);
                                  }});
        }
        items.append(move);
    }
    WebsiteHomeMenuItem category{QStringLiteral("category"), m_strings->changeCategory, true, false, {}, {}};
    // Compares the raw text, not the parsed type. A project whose type is absent or matches none
    // of the six leaves all six entries available, so it can still be given a known category.
    for (const AudioProjectType type : chipTypeOrder)
        category.children.append({QStringLiteral("type-") + rawValue(type),
                                  projectTypeName(type, *m_strings),
                                  project.projectType != rawValue(type),
                                  false,
                                  {},
                                  [controller, id, type] {
                                      if (controller)
                                          controller->changeProjectType(id, type);
                                  }});
    items.append(category);
    // The key stays "archive" in both directions and only the title flips. The callback passes
    // just the id to a toggle, so the title is the one place here that depends on the status.
    items.append({QStringLiteral("archive"),
                  project.status == archivedStatus ? m_strings->restoreProject : m_strings->archiveProject,
                  true,
                  false,
                  {},
                  [controller, id] {
                      if (controller)
                          controller->toggleProjectArchive(id);
                  }});
    // Deletion goes through the presenter and not straight to the controller, hence the guard on
    // this. The project is captured by value, so the request still has its data after the snapshot
    // it came from has been replaced.
    items.append(
        {QStringLiteral("delete"), m_strings->delete_, true, true, {}, [self = QPointer(this), project] {
             if (self)
                 self->requestProjectDeletion(project);
         }});
    return items;
}

// Returns the values of one card and also registers the card's menu in m_menus. Because of that
// side effect it must run after rebuildRows() has cleared m_menus, and a second call for the same
// project replaces its menu.
QVariantMap WebsiteHomeViewPresenter::projectRow(const GeneratedAPI::ProjectResponse &project)
{
    const TavlinThemePalette &colors = palette();
    const QString key = pathUUID(project.id);
    QString categoryText;
    QColor categoryColor;
    // A missing type is looked up as an empty string. When the lookup gives no category, the badge
    // text stays empty and the colour stays an invalid QColor.
    if (const auto category = audioProjectType(project.projectType.value_or(QString()))) {
        categoryText = projectTypeBadge(*category, *m_strings);
        categoryColor = colorFromHex(projectTypeColorHex(*category, colors));
    }
    QString capsuleText, capsuleIdentifier;
    // Deletion is tested before running mutations, so a project that is being deleted and updated
    // at once shows the deleting capsule. With neither, both capsule strings stay empty.
    if (m_deletingProjectID == project.id || m_pendingDeletions.contains(project.id)) {
        capsuleText = m_strings->deletingProject;
        capsuleIdentifier = QStringLiteral("home-project-deleting");
    } else if (const auto running = runningMutation(project.id)) {
        // Only resolveProject counts as opening; every other kind of mutation, including ones
        // added later, is shown as updating.
        const bool opening = running->kind == WebsiteHomeMutation::Kind::resolveProject;
        capsuleText = opening ? m_strings->openingProject : m_strings->updatingProject;
        capsuleIdentifier =
            opening ? QStringLiteral("home-project-opening") : QStringLiteral("home-project-updating");
    }
    // This string is both the key in m_menus and a field of the row. The view hands it back to
    // reach the callbacks, so the two uses must stay identical.
    const QString menuIdentifier = QStringLiteral("home-project-actions-") + key;
    const QList<WebsiteHomeMenuItem> menu = projectActionMenuItems(project);
    // The same list feeds the stored menu and the row's "menuItems" below. Building it twice could
    // let the entries on screen drift from the callbacks behind them.
    m_menus[menuIdentifier].rebuild(menu);
    const QString description = project.description.value_or(QString());
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("title"), project.title},
        {QStringLiteral("description"), description},
        {QStringLiteral("categoryText"), categoryText},
        {QStringLiteral("categoryColor"), categoryColor},
        {QStringLiteral("statusLabel"), projectStatusLabel(project.status, *m_strings).value_or(QString())},
        {QStringLiteral("dateText"), projectDateText(project.createdAt, interfaceLocale())},
        {QStringLiteral("isStarred"), project.isStarred},
        {QStringLiteral("starTitle"), project.isStarred ? m_strings->unstarProject : m_strings->starProject},
        {QStringLiteral("accessibilityText"), projectAccessibilityText(project, *m_strings)},
        {QStringLiteral("canOpen"), canOpenProject(project.id)},
        {QStringLiteral("controlsEnabled"), projectControlsEnabled()},
        {QStringLiteral("dimmed"), isProjectDimmed(project.id)},
        {QStringLiteral("capsuleText"), capsuleText},
        {QStringLiteral("capsuleIdentifier"), capsuleIdentifier},
        {QStringLiteral("menuIdentifier"), menuIdentifier},
        {QStringLiteral("menuItems"), menuItemsValue(menu)},
    };
}

// Takes the first five items in the order given and does no sorting. The kind only separates the
// identifiers of the two panels: the third activity row is "home-feed-activity-2".
QList<QVariantMap> WebsiteHomeViewPresenter::feedRows(const QList<WebsiteHomeFeedItem> &items,
                                                      const QString &kind) const
{
    const bool enabled = projectControlsEnabled();
    // Read once for the whole list, so all ages are measured from the same instant.
    const QDateTime now = m_clock();
    const WebsiteHomeSnapshot *snapshot = m_controller ? m_controller->state().loadedSnapshot() : nullptr;
    // Searches the snapshot's projects one by one, which is cheap enough for at most five rows. It
    // gives no title when there is no snapshot or the project is not in it, and homeFeedText()
    // then has to word the line without one.
    const auto projectTitle = [snapshot](const QUuid &id) -> std::optional<QString> {
        if (snapshot)
            for (const GeneratedAPI::ProjectResponse &project : snapshot->projects)
                if (project.id == id)
                    return project.title;
        return std::nullopt;
    };
    QList<QVariantMap> rows;
    // The explicit qsizetype is needed because std::min takes two arguments of one type and 5 is
    // an int. Seven items give positions 0 to 4, two items give 0 and 1, none gives no rows.
    for (qsizetype position = 0; position < std::min<qsizetype>(items.size(), 5); ++position) {
        const WebsiteHomeFeedItem &item = items[position];
        const std::optional<QString> time =
            item.timestamp ? relativeAge(*item.timestamp, now, *m_strings) : std::nullopt;
        // "key" follows the item and "identifier" follows the place, so when a new item arrives on
        // top, the old first item keeps its key but moves from "-0" to "-1".
        rows.append(
            {{QStringLiteral("key"), item.id()},
             {QStringLiteral("position"), int(position)},
             {QStringLiteral("identifier"), QStringLiteral("home-feed-%1-%2").arg(kind).arg(position)},
             {QStringLiteral("text"), homeFeedText(item, projectTitle(item.projectID), interfaceLocale())},
             {QStringLiteral("timeText"), time.value_or(QString())},
             {QStringLiteral("projectID"), pathUUID(item.projectID)},
             {QStringLiteral("enabled"), enabled}});
    }
    return rows;
}

// Recomputes every section from the controller's present state and keeps nothing from the previous
// rows. It also works without a controller: the chips and the three fixed folders remain, with no
// type chosen and all projects selected, while the other lists become empty.
void WebsiteHomeViewPresenter::rebuildRows()
{
    const TavlinThemePalette &colors = palette();
    const WebsiteHomeSnapshot *snapshot = m_controller ? m_controller->state().loadedSnapshot() : nullptr;
    const std::optional<WebsiteHomeVisibleProjects> visible =
        m_controller ? m_controller->visibleProjects() : std::nullopt;
    // True whenever the controller returns a value, even one whose project list is empty. A filter
    // without matches therefore still counts here, which chipsState() and panelState() rely on
    // after a failure.
    m_hasVisibleProjects = visible.has_value();
    // Must come before the folder and card loops, which fill the menus again. Clearing drops the
    // callbacks of projects and folders that are gone; clearing later would remove the menus just
    // built.
    m_menus.clear();

    // Type chips.
    // The chosen type's position in declared order; -1 for every type.
    const std::optional<AudioProjectType> chosen = m_controller ? m_controller->selectedType() : std::nullopt;
    const int selectedType = chosen ? int(*chosen) : -1;
    m_chips.clear();
    // This count comes straight from the snapshot, while the type chips take theirs from the
    // visible projects' typeCounts. The numbers on the type chips therefore need not add up to
    // this one.
    m_chips.append(QVariantMap{
        {QStringLiteral("key"), QStringLiteral("all")},
        {QStringLiteral("title"), m_strings->allTypes},
        {QStringLiteral("icon"), QStringLiteral("layers")},
        {QStringLiteral("color"), colorFromHex(colors.tertiaryText)},
        {QStringLiteral("countText"), homeCountText(unarchivedCount(snapshot), interfaceLocale())},
        {QStringLiteral("selected"), selectedType < 0}});
    // The place on screen comes from chipTypeOrder and the selection from the enum value, so
    // reordering the chips does not affect which one is selected. typeCounts is read with at() for
    // all six types and so needs an entry for each, zeros included.
    for (const AudioProjectType type : chipTypeOrder)
        m_chips.append(
            QVariantMap{{QStringLiteral("key"), rawValue(type)},
                        {QStringLiteral("title"), projectTypeName(type, *m_strings)},
                        {QStringLiteral("icon"), rawValue(projectTypeIconRole(type))},
                        {QStringLiteral("color"), colorFromHex(projectTypeColorHex(type, colors))},
                        {QStringLiteral("countText"),
                         homeCountText(visible ? visible->typeCounts.at(type) : 0, interfaceLocale())},
                        {QStringLiteral("selected"), selectedType == int(type)}});

    // Folders rail.
    const WebsiteHomeFolderSelection selection =
        m_controller ? m_controller->folderSelection() : WebsiteHomeFolderSelection::all();
    const bool allSelected = selection == WebsiteHomeFolderSelection::all();
    const qint64 allCount = unarchivedCount(snapshot);
    // Only the first row ever carries a count, and only while it is selected and the count is
    // above zero. With 12 projects, 3 of them archived, it shows 9 when selected and nothing
    // otherwise.
    m_fixedFolders = {
        QVariantMap{{QStringLiteral("key"), QStringLiteral("all")},
                    {QStringLiteral("title"), m_strings->allProjects},
                    {QStringLiteral("icon"), QStringLiteral("folder")},
                    {QStringLiteral("countText"),
                     allSelected && allCount > 0 ? homeCountText(allCount, interfaceLocale()) : QString()},
                    {QStringLiteral("selected"), allSelected}},
        QVariantMap{{QStringLiteral("key"), QStringLiteral("starred")},
                    {QStringLiteral("title"), m_strings->starred},
                    {QStringLiteral("icon"), QStringLiteral("star")},
                    {QStringLiteral("countText"), QString()},
                    {QStringLiteral("selected"), selection == WebsiteHomeFolderSelection::starred()}},
        QVariantMap{{QStringLiteral("key"), QStringLiteral("archive")},
                    {QStringLiteral("title"), m_strings->archive},
                    {QStringLiteral("icon"), QStringLiteral("archive")},
                    {QStringLiteral("countText"), QString()},
                    {QStringLiteral("selected"), selection == WebsiteHomeFolderSelection::archive()}},
    };
    QList<QVariantMap> folderRows;
    // The rail reads foldersState(), not the snapshot's folders that the move menu uses. It can
    // therefore fill before the projects are loaded.
    if (const auto *folders = m_controller ? m_controller->foldersState().loadedValue() : nullptr) {
        for (const auto &folder : *folders) {
            const QString key = pathUUID(folder.id);
            const QString menuIdentifier = QStringLiteral("home-folder-actions-") + key;
            // Copied because folder is a reference into the controller's list, which may have
            // changed by the time a menu callback runs.
            const QUuid id = folder.id;
            const QList<WebsiteHomeMenuItem> menu{
                {QStringLiteral("rename"),
                 m_strings->rename,
                 true,
                 false,
                 {},
                 [self = QPointer(this), id] {
                     if (self)
                         self->startRenamingFolder(id);
                 }},
                {QStringLiteral("delete"), m_strings->delete_, true, true, {}, [self = QPointer(this), id] {
                     if (self)
                         self->requestFolderDeletion(id);
                 }}};
            m_menus[menuIdentifier].rebuild(menu);
            // "editing" is true for at most the folder being renamed. An open editor of another
            // kind leaves it false on every row.
            folderRows.append(
                {{QStringLiteral("key"), key},
                 {QStringLiteral("title"), folder.name},
                 {QStringLiteral("selected"), selection == WebsiteHomeFolderSelection::folder(id)},
                 {QStringLiteral("editing"),
                  m_folderEditor && m_folderEditor->kind == WebsiteHomeFolderEditor::Kind::rename &&
                      m_folderEditor->folderID == id},
                 {QStringLiteral("menuIdentifier"), menuIdentifier},
                 {QStringLiteral("menuItems"), menuItemsValue(menu)}});
        }
    }
    // Called even when the folders are not loaded, so an empty list then removes the old rows.
    m_customFolders->setRows(std::move(folderRows));

    // Project cards.
    QList<QVariantMap> cards;
    // Cards keep the order of visible->projects. Each projectRow() call also stores that card's
    // menu.
    if (visible)
        for (const auto &project : visible->projects)
            cards.append(projectRow(project));
    m_projects->setRows(std::move(cards));

    // Dashboard.
    const WebsiteHomeDashboard *dashboard =
        m_controller ? m_controller->dashboardState().loadedValue() : nullptr;
    // Cleared outside the condition, so tiles of an earlier dashboard disappear once there is no
    // workflow.
    m_workflowTiles.clear();
    if (dashboard && dashboard->workflow) {
        const WebsiteHomeWorkflowCounts &counts = *dashboard->workflow;
        // The tiles appear in this order. Keys and icon names are plain char strings converted
        // with fromLatin1() below, so they have to stay within Latin-1.
        const std::array<std::tuple<const char *, QString, const char *, qint64>, 4> tiles{{
            {"processing", m_strings->processing, "loader2", counts.processing},
            {"needReview", m_strings->needReview, "alertTriangle", counts.needReview},
            {"readyToExport", m_strings->readyToExport, "download", counts.readyExport},
            {"completed", m_strings->completed, "checkCircle2", counts.completed},
        }};
        for (const auto &[key, label, icon, count] : tiles)
            m_workflowTiles.append(
                QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                            {QStringLiteral("label"), label},
                            {QStringLiteral("icon"), QString::fromLatin1(icon)},
                            {QStringLiteral("countText"), homeCountText(count, interfaceLocale())}});
    }
    // Without a loaded dashboard both feeds are set to empty lists, so no rows of an earlier one
    // remain.
    m_activity->setRows(dashboard ? feedRows(dashboard->activity, QStringLiteral("activity"))
                                  : QList<QVariantMap>{});
    m_attention->setRows(dashboard ? feedRows(dashboard->attention, QStringLiteral("attention"))
                                   : QList<QVariantMap>{});
}

} // namespace tavlin
