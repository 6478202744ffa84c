/*
 * Turns the home screen's model values into what its views show: column counts, upper-cased
 * headings, greetings, status lines, dates, badges, failure texts and card looks. The functions
 * keep no state; each result follows from the arguments, mostly a catalog, a palette or a locale.
 * Values without a wording of their own, such as a status or date that is not recognised, mostly
 * fall back to the service's text.
 */
#include "ui/home/WebsiteHomePresentation.h"

#include "core/InternetDateTime.h"
#include "ui/home/ProjectTypeFields.h"
#include "ui/home/WebsiteHomeTexts.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QLocale>

namespace tavlin {

WebsiteHomeLayoutMetrics WebsiteHomeLayoutMetrics::of(qreal usableWidth)
{
    const qreal w = std::max(usableWidth, qreal(0));
    // The panel narrows abruptly at the breakpoint: a width of 619 leaves a panel of 619, while
    // 620 leaves 376, which also stacks the toolbar. Three project columns therefore need a width
    // of 904 (904 - 244 = 660).
    const qreal panel = w < 620 ? w : w - 244;
    WebsiteHomeLayoutMetrics metrics;
    metrics.projectColumns = panel >= 660 ? 3 : panel >= 360 ? 2 : 1;
    metrics.dashboardColumns = w >= 700 ? 4 : 2;
    metrics.stacksRailAbovePanel = w < 620;
    metrics.stacksToolbar = panel < 410;
    metrics.stacksFeedPanels = w < 920;
    metrics.contentWidth = w;
    return metrics;
}

WebsiteHomeTexts WebsiteHomeTexts::of(const TavlinHomeCatalog &s)
{
    WebsiteHomeTexts t;
    t.subtitle = s.subtitle;
    t.newProject = s.newProject;
    // QString::toUpper works in the C locale, so the headings do not depend on the system's
    // language settings.
    t.allProjectsHeading = s.allProjects.toUpper();
    t.foldersHeading = s.folders.toUpper();
    t.customFoldersHeading = s.customFolders.toUpper();
    t.newFolder = s.newFolder;
    t.searchPlaceholder = s.searchPlaceholder;
    t.sortCreated = s.sortCreated;
    t.sortName = s.sortName;
    t.grid = s.grid;
    t.list = s.list;
    t.loading = s.loading;
    t.retry = s.retry;
    t.workflowHeading = s.workflow.toUpper();
    t.recentActivityHeading = s.recentActivity.toUpper();
    t.attentionHeading = s.attention.toUpper();
    t.noActivity = s.noActivity;
    t.allCaughtUp = s.allCaughtUp;
    t.noProjectsYet = s.noProjectsYet;
    t.uploadFirstAudio = s.uploadFirstAudio;
    t.createProject = s.createProject;
    t.folderName = s.folderName;
    t.cancel = s.cancel;
    t.deleteTitle = s.delete_;
    t.projectsRefreshStale = s.projectsRefreshStale;
    t.projectsRefreshRetry = s.projectsRefreshRetry;
    t.projectActions = s.projectActions;
    return t;
}

TavlinWebsiteProjectCardVisualState projectCardVisualState(bool isHovered, const TavlinThemePalette &palette)
{
    // The braces fill the struct in its declaration order: background, border, translationY,
    // shadowOpacity, shadowRadius, shadowY. Reordering the fields there would silently swap the
    // numbers here.
    if (isHovered)
        return {palette.hover, palette.strongBorder, -2, 0.14, 10, 6};
    return {palette.surface, palette.border, 0, 0.08, 4, 2};
}

QString homeGreeting(int hour, const TavlinHomeCatalog &strings)
{
    // Morning covers hours 0 to 11, afternoon 12 to 17 and evening 18 to 23, so 3 o'clock at night
    // still gets the morning greeting.
    if (hour < 12)
        return strings.greetingMorning;
    if (hour < 18)
        return strings.greetingAfternoon;
    return strings.greetingEvening;
}

QString homeGreetingText(const QDateTime &now, const WebsiteHomeLoadState &state,
                         const TavlinHomeCatalog &strings)
{
    const QString greeting = homeGreeting(now.time().hour(), strings);
    const WebsiteHomeSnapshot *snapshot = state.loadedSnapshot();
    // Before the home has loaded, or when the user name is empty, the greeting stands without a
    // name.
    if (!snapshot || snapshot->dashboard.userName.isEmpty())
        return greeting;
    return strings.greetingNameText(greeting, snapshot->dashboard.userName);
}

std::optional<QString> projectStatusLabel(const QString &status, const TavlinHomeCatalog &strings)
{
    if (status == u"active")
        return std::nullopt;
    if (status == u"archived")
        return strings.archivedStatus;
    if (status == u"processing")
        return strings.processing;
    if (status == u"need_review")
        return strings.needReview;
    if (status == u"ready_export" || status == u"ready_to_export")
        return strings.readyToExport;
    if (status == u"completed")
        return strings.completed;
    // A status with no wording here is shown as the service sent it, so a new one stays visible
    // instead of vanishing.
    return status;
}

QString projectDateText(const QString &createdAt, TavlinPresentationLocale locale)
{
    const std::optional<QDateTime> created = parseInternetDateTime(createdAt);
    if (!created)
        return createdAt;
    // Converting to local time can move the day: 23:30 UTC on March 4 reads as March 5 in a zone
    // two hours ahead.
    return interfaceFormattingLocale(locale).toString(created->toLocalTime(), mediumDatePattern(locale));
}

QString projectAccessibilityText(const GeneratedAPI::ProjectResponse &project,
                                 const TavlinHomeCatalog &strings)
{
    // A project titled "Anna" with the description "Toast" gives "Anna. Toast" when active. Empty
    // parts are left out, so no stray separator is read aloud.
    QStringList parts{project.title};
    if (project.description && !project.description->isEmpty())
        parts.append(*project.description);
    if (const auto status = projectStatusLabel(project.status, strings))
        parts.append(*status);
    return parts.join(QStringLiteral(". "));
}

QString projectTypeBadge(AudioProjectType type, const TavlinHomeCatalog &strings)
{
    switch (type) {
    case AudioProjectType::wedding:
        return strings.weddingBadge.toUpper();
    case AudioProjectType::celebration:
        return strings.celebrationBadge.toUpper();
    case AudioProjectType::event:
        return strings.eventBadge.toUpper();
    case AudioProjectType::documentary:
        return strings.documentaryBadge.toUpper();
    case AudioProjectType::commercial:
        return strings.commercialBadge.toUpper();
    case AudioProjectType::creator:
        return strings.creatorBadge.toUpper();
    }
    // Reached just for a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new type lacks a badge.
    return {};
}

QString projectTypeName(AudioProjectType type, const TavlinHomeCatalog &strings)
{
    return projectTypeField(strings, type);
}

QString projectTypeColorHex(AudioProjectType type, const TavlinThemePalette &palette)
{
    return projectTypeField(palette.projectTypes, type).foreground;
}

QString homeFailureKey(WebsiteHomeFailure failure)
{
    switch (failure) {
    case WebsiteHomeFailure::session:
        return QStringLiteral("home.error.session");
    case WebsiteHomeFailure::unavailable:
        return QStringLiteral("home.error.unavailable");
    case WebsiteHomeFailure::videoUnavailable:
        return QStringLiteral("home.error.video-unavailable");
    case WebsiteHomeFailure::unsupportedProjectKind:
        return QStringLiteral("home.error.unsupported-project-kind");
    }
    return {};
}

QString homeFailureViewText(WebsiteHomeFailure failure, const TavlinHomeCatalog &strings)
{
    // Every failure but session reads as unavailable here; the alert title below tells the kinds
    // apart.
    return failure == WebsiteHomeFailure::session ? strings.sessionUnavailable : strings.unavailable;
}

QString homeFailureAlertTitle(WebsiteHomeFailure failure, const TavlinHomeCatalog &strings)
{
    switch (failure) {
    case WebsiteHomeFailure::session:
        return strings.sessionUnavailable;
    case WebsiteHomeFailure::unavailable:
        return strings.unavailable;
    case WebsiteHomeFailure::videoUnavailable:
        return strings.videoUnavailable;
    case WebsiteHomeFailure::unsupportedProjectKind:
        return strings.unsupportedProjectKind;
    }
    return {};
}

std::pair<QString, QString> emptyProjectsTexts(const QString &query,
                                               const std::optional<AudioProjectType> &type,
                                               const TavlinHomeCatalog &strings)
{
    // The search wins over the type: with "abc" typed and a type chosen, the text speaks of the
    // search. A query of spaces alone counts as no search.
    if (!query.trimmed().isEmpty())
        return {strings.noMatches, strings.tryDifferentSearch};
    if (!type)
        return {strings.noProjects, strings.createFirstProject};
    return {strings.noProjectsOfType, strings.tryDifferentType};
}

QString homeCountText(qint64 count, TavlinPresentationLocale locale)
{
    return interfaceFormattingLocale(locale).toString(count);
}

QString homeFeedText(const WebsiteHomeFeedItem &item, const std::optional<QString> &projectTitle,
                     TavlinPresentationLocale locale)
{
    // A missing or blank title would leave a gap in the template, so the service's complete
    // sentence is used instead.
    if (!projectTitle || projectTitle->trimmed().isEmpty())
        return item.text;
    std::optional<QString> line = homeFeedLineTemplate(item.kind, locale);
    if (!line)
        return item.text;
    // For storyGenerated in English, the title " Anna " gives "Story generated: Anna".
    return line->replace(QStringLiteral("{title}"), projectTitle->trimmed());
}

} // namespace tavlin
