/*
 * Checks how website routes compare, how they map to sidebar destinations and their strings, and
 * how the controller moves between them. The mapping is tested as a round trip from string to
 * destination to route and back. Project routes belong to no sidebar destination, so they stand
 * for the case where no row is selected.
 */
#include "ui/workspace/TavlinWebsiteRoute.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace tavlin_website_route_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

class TavlinWebsiteRouteTest : public QObject
{
    Q_OBJECT

private slots:
    void routesCompareByCaseAndProject()
    {
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        QCOMPARE(TavlinWebsiteRoute::project(a), TavlinWebsiteRoute::project(a));
        QVERIFY(TavlinWebsiteRoute::project(a) != TavlinWebsiteRoute::project(b));
        // A null id still makes a project route; it does not fall back to home.
        QVERIFY(TavlinWebsiteRoute::project(QUuid()) != TavlinWebsiteRoute::home());
        QVERIFY(TavlinWebsiteRoute::settings() != TavlinWebsiteRoute::help());
    }

    void destinationsRoundTripTheirRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("routeKind");
        QTest::newRow("home") << u"home"_s << u"home"_s;
        QTest::newRow("settings") << u"settings"_s << u"settings"_s;
        QTest::newRow("help") << u"help"_s << u"help"_s;
        // An empty kind marks a string that must be rejected. Matching is exact, so a plural or a
        // capital fails, and "project" is a route kind but no sidebar destination.
        QTest::newRow("plural") << u"projects"_s << QString();
        QTest::newRow("capital") << u"Home"_s << QString();
        QTest::newRow("project") << u"project"_s << QString();
    }

    void destinationsRoundTripTheirRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(QString, routeKind);
        const auto destination = sidebarDestinationFromRawValue(raw);
        QCOMPARE(destination.has_value(), !routeKind.isEmpty());
        if (!destination)
            return;
        QCOMPARE(rawValue(*destination), raw);
        QCOMPARE(destinationOf(routeOf(*destination)), destination);
        // Starting from a project, which matches no sidebar row, ensures that the values compared
        // below come from navigate().
        TavlinWebsiteRouteController controller(TavlinWebsiteRoute::project(QUuid::createUuid()));
        controller.navigate(raw);
        QCOMPARE(controller.routeKind(), routeKind);
        QCOMPARE(controller.activeDestinationText(), raw);
    }

    void anOpenProjectSelectsNoSidebarRow()
    {
        const QUuid id = QUuid::createUuid();
        TavlinWebsiteRouteController controller(TavlinWebsiteRouteController::initialRoute(id));
        QCOMPARE(controller.routeKind(), u"project"_s);
        QCOMPARE(controller.projectIDText(), id.toString(QUuid::WithoutBraces));
        QVERIFY(controller.activeDestinationText().isEmpty());
        QVERIFY(!destinationOf(controller.route()));
        QCOMPARE(TavlinWebsiteRouteController::initialRoute(std::nullopt), TavlinWebsiteRoute::home());
    }

    void everyAssignmentNotifiesEvenTheSameRoute()
    {
        TavlinWebsiteRouteController controller;
        QSignalSpy changed(&controller, &TavlinWebsiteRouteController::changed);
        controller.navigate(TavlinWebsiteSidebarDestination::home);
        controller.navigate(TavlinWebsiteSidebarDestination::home);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(controller.route(), TavlinWebsiteRoute::home());
        // An unknown string is ignored without a signal, so the count stays at two.
        controller.navigate(u"nowhere"_s);
        QCOMPARE(changed.count(), 2);
    }
};

TAVLIN_TEST(TavlinWebsiteRouteTest)

} // namespace tavlin_website_route_test

#include "TavlinWebsiteRouteTest.moc"
