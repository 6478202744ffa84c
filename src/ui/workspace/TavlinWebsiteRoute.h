#pragma once

#include "core/PublishedValue.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QHashFunctions>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>

namespace tavlin {

// The screen the main window shows: an open project's workspace, home, settings or help.
struct TavlinWebsiteRoute
{
    enum class Kind { project, home, settings, help };

    Kind kind = Kind::home;
    QUuid projectID; // only for project

    static TavlinWebsiteRoute project(const QUuid &id) { return {Kind::project, id}; }
    static TavlinWebsiteRoute home() { return {Kind::home, {}}; }
    static TavlinWebsiteRoute settings() { return {Kind::settings, {}}; }
    static TavlinWebsiteRoute help() { return {Kind::help, {}}; }

    // Two project routes are equal only for the same project; the other cases carry nothing.
    bool operator==(const TavlinWebsiteRoute &other) const
    {
        return kind == other.kind && (kind != Kind::project || projectID == other.projectID);
    }
};

// The routes the sidebar offers; an open project has none.
enum class TavlinWebsiteSidebarDestination { home, settings, help };

inline constexpr std::array<TavlinWebsiteSidebarDestination, 3> allSidebarDestinations{
    TavlinWebsiteSidebarDestination::home, TavlinWebsiteSidebarDestination::settings,
    TavlinWebsiteSidebarDestination::help};

QString rawValue(TavlinWebsiteSidebarDestination destination);
std::optional<TavlinWebsiteSidebarDestination> sidebarDestinationFromRawValue(const QString &text);

inline size_t qHash(TavlinWebsiteSidebarDestination destination, size_t seed = 0)
{
    return qHash(rawValue(destination), seed);
}

TavlinWebsiteRoute routeOf(TavlinWebsiteSidebarDestination destination);
std::optional<TavlinWebsiteSidebarDestination> destinationOf(const TavlinWebsiteRoute &route);

// The window's current route. Every assignment notifies, also one that repeats the current route.
class TavlinWebsiteRouteController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    // "project", "home", "settings" or "help"
    Q_PROPERTY(QString routeKind READ routeKind NOTIFY routeKindChanged)
    Q_PROPERTY(QString projectID READ projectIDText NOTIFY projectIDChanged)
    // The sidebar destination of the route; empty while a project is open.
    Q_PROPERTY(QString activeDestination READ activeDestinationText NOTIFY activeDestinationChanged)

public:
    explicit TavlinWebsiteRouteController(TavlinWebsiteRoute initial = TavlinWebsiteRoute::home(),
                                          QObject *parent = nullptr);

    // The first route of a window: its initial project when it has one, home otherwise.
    static TavlinWebsiteRoute initialRoute(const std::optional<QUuid> &initialProject);

    const TavlinWebsiteRoute &route() const { return m_route; }
    void setRoute(const TavlinWebsiteRoute &route);

    void navigate(TavlinWebsiteSidebarDestination destination);
    // From QML: a destination's raw value; anything else changes nothing.
    Q_INVOKABLE void navigate(const QString &destination);

    QString routeKind() const;
    QString projectIDText() const;
    QString activeDestinationText() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> routeKind;
        PublishedValue<QString> projectID;
        PublishedValue<QString> activeDestination;
    };
    PublishedValues m_published;

signals:
    void changed();
    void routeKindChanged();
    void projectIDChanged();
    void activeDestinationChanged();

private:
    TavlinWebsiteRoute m_route;
};

// Lets a caller see the settings command the window last published.
class WebsiteSettingsCommandProbe
{
public:
    std::optional<WebsiteSettingsCommand> command;
};

} // namespace tavlin
