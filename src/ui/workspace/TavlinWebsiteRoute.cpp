/*
 * Translates between routes, sidebar destinations and their text names, and holds the route the
 * window shows. Navigation from QML arrives as text, is parsed into a destination, turned into a
 * route and stored by setRoute(), which then publishes the three derived texts. An open project is
 * the one route without a destination, so code that goes from route to destination must handle an
 * empty result.
 */
#include "ui/workspace/TavlinWebsiteRoute.h"

namespace tavlin {

QString rawValue(TavlinWebsiteSidebarDestination destination)
{
    switch (destination) {
    case TavlinWebsiteSidebarDestination::home:
        return QStringLiteral("home");
    case TavlinWebsiteSidebarDestination::settings:
        return QStringLiteral("settings");
    case TavlinWebsiteSidebarDestination::help:
        return QStringLiteral("help");
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return {};
}

std::optional<TavlinWebsiteSidebarDestination> sidebarDestinationFromRawValue(const QString &text)
{
    // Searching with rawValue() keeps parsing and naming in step. The match is exact and
    // case-sensitive: "help" is found, "Help" is not. A new destination must also be added to
    // allSidebarDestinations or it is never recognized.
    for (TavlinWebsiteSidebarDestination destination : allSidebarDestinations)
        if (rawValue(destination) == text)
            return destination;
    return std::nullopt;
}

TavlinWebsiteRoute routeOf(TavlinWebsiteSidebarDestination destination)
{
    switch (destination) {
    case TavlinWebsiteSidebarDestination::settings:
        return TavlinWebsiteRoute::settings();
    case TavlinWebsiteSidebarDestination::help:
        return TavlinWebsiteRoute::help();
    case TavlinWebsiteSidebarDestination::home:
        // Home shares the final return, which also covers a value outside the enumerators.
        break;
    }
    return TavlinWebsiteRoute::home();
}

std::optional<TavlinWebsiteSidebarDestination> destinationOf(const TavlinWebsiteRoute &route)
{
    switch (route.kind) {
    case TavlinWebsiteRoute::Kind::home:
        return TavlinWebsiteSidebarDestination::home;
    case TavlinWebsiteRoute::Kind::settings:
        return TavlinWebsiteSidebarDestination::settings;
    case TavlinWebsiteRoute::Kind::help:
        return TavlinWebsiteSidebarDestination::help;
    case TavlinWebsiteRoute::Kind::project:
        // A project is opened from elsewhere than the sidebar, so no entry is marked as active.
        break;
    }
    return std::nullopt;
}

TavlinWebsiteRouteController::TavlinWebsiteRouteController(TavlinWebsiteRoute initial, QObject *parent)
    : QObject(parent), m_route(std::move(initial))
{
}

TavlinWebsiteRoute TavlinWebsiteRouteController::initialRoute(const std::optional<QUuid> &initialProject)
{
    return initialProject ? TavlinWebsiteRoute::project(*initialProject) : TavlinWebsiteRoute::home();
}

void TavlinWebsiteRouteController::setRoute(const TavlinWebsiteRoute &route)
{
    // Stored first, because publishChanges() reads the new route through the getters.
    m_route = route;
    publishChanges();
}

void TavlinWebsiteRouteController::navigate(TavlinWebsiteSidebarDestination destination)
{
    setRoute(routeOf(destination));
}

void TavlinWebsiteRouteController::navigate(const QString &destination)
{
    if (const auto parsed = sidebarDestinationFromRawValue(destination))
        navigate(*parsed);
}

QString TavlinWebsiteRouteController::routeKind() const
{
    if (m_route.kind == TavlinWebsiteRoute::Kind::project)
        return QStringLiteral("project");
    // The project case has returned above and each other kind has a destination, so the optional
    // holds a value. A new kind without one needs its own branch before this line.
    return rawValue(*destinationOf(m_route));
}

QString TavlinWebsiteRouteController::projectIDText() const
{
    return m_route.kind == TavlinWebsiteRoute::Kind::project
               ? m_route.projectID.toString(QUuid::WithoutBraces)
               : QString();
}

QString TavlinWebsiteRouteController::activeDestinationText() const
{
    const auto destination = destinationOf(m_route);
    return destination ? rawValue(*destination) : QString();
}

void TavlinWebsiteRouteController::publishChanges()
{
    // Once all values have been published, moving from one project to another leaves the kind at
    // "project" and the active destination empty, so only projectIDChanged() and changed() are
    // emitted.
    if (m_published.routeKind.update(routeKind()))
        Q_EMIT routeKindChanged();
    if (m_published.projectID.update(projectIDText()))
        Q_EMIT projectIDChanged();
    if (m_published.activeDestination.update(activeDestinationText()))
        Q_EMIT activeDestinationChanged();
    Q_EMIT changed();
}

} // namespace tavlin
