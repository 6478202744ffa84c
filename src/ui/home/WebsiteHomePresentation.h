#pragma once

#include "api/AudioProjectType.h"
#include "api/GeneratedAPIAccount.h"
#include "model/WebsiteHomeFailure.h"
#include "model/WebsiteHomeLoadState.h"
#include "ui/presentation/TavlinHomeCatalog.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <utility>

namespace tavlin {

// The home page's layout values for its usable width (the measured width less 30, at least 0).
struct WebsiteHomeLayoutMetrics
{
    Q_GADGET
    QML_VALUE_TYPE(homeLayoutMetrics)
    Q_PROPERTY(int projectColumns MEMBER projectColumns CONSTANT)
    Q_PROPERTY(int dashboardColumns MEMBER dashboardColumns CONSTANT)
    Q_PROPERTY(bool stacksRailAbovePanel MEMBER stacksRailAbovePanel CONSTANT)
    Q_PROPERTY(bool stacksToolbar MEMBER stacksToolbar CONSTANT)
    Q_PROPERTY(bool stacksFeedPanels MEMBER stacksFeedPanels CONSTANT)
    Q_PROPERTY(qreal contentWidth MEMBER contentWidth CONSTANT)

public:
    int projectColumns = 1;
    int dashboardColumns = 2;
    bool stacksRailAbovePanel = true;
    bool stacksToolbar = true;
    bool stacksFeedPanels = true;
    qreal contentWidth = 0;

    bool operator==(const WebsiteHomeLayoutMetrics &) const = default;

    // Below 620 the rail stands above the panel, which then has the whole width; otherwise the panel
    // has the width less the 220-point rail and its 24-point gap.
    static WebsiteHomeLayoutMetrics of(qreal usableWidth);
};

// The home catalog's texts that the views show as they stand (headings already upper-cased).
struct WebsiteHomeTexts
{
    Q_GADGET
    QML_VALUE_TYPE(homeTexts)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString newProject MEMBER newProject CONSTANT)
    Q_PROPERTY(QString allProjectsHeading MEMBER allProjectsHeading CONSTANT)
    Q_PROPERTY(QString foldersHeading MEMBER foldersHeading CONSTANT)
    Q_PROPERTY(QString customFoldersHeading MEMBER customFoldersHeading CONSTANT)
    Q_PROPERTY(QString newFolder MEMBER newFolder CONSTANT)
    Q_PROPERTY(QString searchPlaceholder MEMBER searchPlaceholder CONSTANT)
    Q_PROPERTY(QString sortCreated MEMBER sortCreated CONSTANT)
    Q_PROPERTY(QString sortName MEMBER sortName CONSTANT)
    Q_PROPERTY(QString grid MEMBER grid CONSTANT)
    Q_PROPERTY(QString list MEMBER list CONSTANT)
    Q_PROPERTY(QString loading MEMBER loading CONSTANT)
    Q_PROPERTY(QString retry MEMBER retry CONSTANT)
    Q_PROPERTY(QString workflowHeading MEMBER workflowHeading CONSTANT)
    Q_PROPERTY(QString recentActivityHeading MEMBER recentActivityHeading CONSTANT)
    Q_PROPERTY(QString attentionHeading MEMBER attentionHeading CONSTANT)
    Q_PROPERTY(QString noActivity MEMBER noActivity CONSTANT)
    Q_PROPERTY(QString allCaughtUp MEMBER allCaughtUp CONSTANT)
    Q_PROPERTY(QString noProjectsYet MEMBER noProjectsYet CONSTANT)
    Q_PROPERTY(QString uploadFirstAudio MEMBER uploadFirstAudio CONSTANT)
    Q_PROPERTY(QString createProject MEMBER createProject CONSTANT)
    Q_PROPERTY(QString folderName MEMBER folderName CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString deleteTitle MEMBER deleteTitle CONSTANT)
    Q_PROPERTY(QString projectsRefreshStale MEMBER projectsRefreshStale CONSTANT)
    Q_PROPERTY(QString projectsRefreshRetry MEMBER projectsRefreshRetry CONSTANT)
    Q_PROPERTY(QString projectActions MEMBER projectActions CONSTANT)

public:
    QString subtitle;
    QString newProject;
    QString allProjectsHeading;
    QString foldersHeading;
    QString customFoldersHeading;
    QString newFolder;
    QString searchPlaceholder;
    QString sortCreated;
    QString sortName;
    QString grid;
    QString list;
    QString loading;
    QString retry;
    QString workflowHeading;
    QString recentActivityHeading;
    QString attentionHeading;
    QString noActivity;
    QString allCaughtUp;
    QString noProjectsYet;
    QString uploadFirstAudio;
    QString createProject;
    QString folderName;
    QString cancel;
    QString deleteTitle;
    QString projectsRefreshStale;
    QString projectsRefreshRetry;
    QString projectActions;

    bool operator==(const WebsiteHomeTexts &) const = default;

    static WebsiteHomeTexts of(const TavlinHomeCatalog &strings);
};

// How a project card draws while hovered or resting.
struct TavlinWebsiteProjectCardVisualState
{
    Q_GADGET
    QML_VALUE_TYPE(projectCardVisualState)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(qreal translationY MEMBER translationY CONSTANT)
    Q_PROPERTY(qreal shadowOpacity MEMBER shadowOpacity CONSTANT)
    Q_PROPERTY(qreal shadowRadius MEMBER shadowRadius CONSTANT)
    Q_PROPERTY(qreal shadowY MEMBER shadowY CONSTANT)

public:
    QString backgroundHex;
    QString borderHex;
    qreal translationY = 0;
    qreal shadowOpacity = 0.08;
    qreal shadowRadius = 4;
    qreal shadowY = 2;

    QColor background() const { return colorFromHex(backgroundHex); }
    QColor border() const { return colorFromHex(borderHex); }

    bool operator==(const TavlinWebsiteProjectCardVisualState &) const = default;
};

TavlinWebsiteProjectCardVisualState projectCardVisualState(bool isHovered, const TavlinThemePalette &palette);

// The time-of-day greeting for an hour from 0 to 23.
QString homeGreeting(int hour, const TavlinHomeCatalog &strings);
// The header's greeting: with the summary's user name once the home has loaded one.
QString homeGreetingText(const QDateTime &now, const WebsiteHomeLoadState &state,
                         const TavlinHomeCatalog &strings);

// A project's status line; none for "active".
std::optional<QString> projectStatusLabel(const QString &status, const TavlinHomeCatalog &strings);
// "Mar 4, 2026" or "4 мар. 2026 г." in the system time zone, in the interface language; the text
// itself when it is no internet date-time.
QString projectDateText(const QString &createdAt, TavlinPresentationLocale locale);
// The title, then the description when it has one, then the status line, joined with ". ".
QString projectAccessibilityText(const GeneratedAPI::ProjectResponse &project,
                                 const TavlinHomeCatalog &strings);
// The upper-cased badge of a project type.
QString projectTypeBadge(AudioProjectType type, const TavlinHomeCatalog &strings);
// The name of a project type in the chips and menus.
QString projectTypeName(AudioProjectType type, const TavlinHomeCatalog &strings);
// The type's colour in the chips and on the cards' dots.
QString projectTypeColorHex(AudioProjectType type, const TavlinThemePalette &palette);

// "home.error.session", "home.error.unavailable", "home.error.video-unavailable",
// "home.error.unsupported-project-kind".
QString homeFailureKey(WebsiteHomeFailure failure);
// The failure views' text: the session's end or the service being unavailable.
QString homeFailureViewText(WebsiteHomeFailure failure, const TavlinHomeCatalog &strings);
// The failure alert's title, one per failure.
QString homeFailureAlertTitle(WebsiteHomeFailure failure, const TavlinHomeCatalog &strings);

// The title and subtitle of an empty project list: a search that found nothing, no projects, or no
// projects of the chosen type.
std::pair<QString, QString> emptyProjectsTexts(const QString &query,
                                               const std::optional<AudioProjectType> &type,
                                               const TavlinHomeCatalog &strings);

// A whole number with the interface language's digit grouping.
QString homeCountText(qint64 count, TavlinPresentationLocale locale);

// A dashboard feed line in the interface language: a line of a kind this client knows, about a
// project whose title is known, is worded here; any other shows the service's text.
QString homeFeedText(const WebsiteHomeFeedItem &item, const std::optional<QString> &projectTitle,
                     TavlinPresentationLocale locale);

} // namespace tavlin
