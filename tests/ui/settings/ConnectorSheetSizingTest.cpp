/*
 * Checks how tall the connector sheet becomes for a number of editors, incoming timelines and
 * height limits, and how a probe item finds those limits in the window it sits in. The height
 * function is tested alone through a table; the probe is then driven through real windows, where
 * it measures later from the event loop and hands the limits to a callback. Because the
 * measurement is queued, an expected report is polled for with QTRY_COMPARE, while the absence of
 * one is checked after draining events. Expected values use the real screen height, which differs
 * between machines.
 */
#include "support/EventTurns.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/settings/LocalConnectorSheetSizing.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>

namespace connector_sheet_sizing_test {

using namespace tavlin;

namespace {

using Limits = LocalConnectorSheetLimits;
// Feeds the height table with limits that are not finite, to show that they do not spoil the
// result.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A probe in a window of its own that records every report.
struct ProbedWindow
{
    // Declared before the probe, so it is built first and destroyed after it; the probe does not
    // outlive the window it may sit in.
    QQuickWindow window;
    LocalConnectorSheetWindowProbe probe;
    QList<Limits> reports;

    explicit ProbedWindow(QSize size)
    {
        // The size is set before the probe can enter the window, so the first report already
        // carries it.
        window.resize(size);
        // The callback keeps a pointer to this object, which therefore has to stay where it was
        // built.
        probe.setChanged([this](const Limits &limits) { reports.append(limits); });
    }
    // setParentItem sets the visual parent, not an owner: the probe remains a member of this
    // struct and can leave the window and enter it again.
    void attach() { probe.setParentItem(window.contentItem()); }
    // Lets the window system deliver the changes and the queued measurement run, before a check
    // that nothing more was reported; a report that must come is waited for.
    void settle() { test::drainEvents(); }
};

// Height the desktop leaves to applications, as the double that the limits hold. Tests compute
// their expectations from it instead of assuming a screen size.
double screenHeight()
{
    return QGuiApplication::primaryScreen()->availableGeometry().height();
}

} // namespace

class ConnectorSheetSizingTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void height_data()
    {
        QTest::addColumn<int>("editorsFound");
        QTest::addColumn<bool>("hasIncoming");
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<double>("height");
        // Without limits the height is 540 for up to one editor, 740 for two and 860 from three
        // on, and an incoming timeline adds 160: two editors with one give 740 + 160 = 900.
        QTest::newRow("none found") << 0 << false << Limits{} << 540.0;
        QTest::newRow("one found") << 1 << false << Limits{} << 540.0;
        QTest::newRow("one with incoming") << 1 << true << Limits{} << 700.0;
        QTest::newRow("two") << 2 << false << Limits{} << 740.0;
        QTest::newRow("two with incoming") << 2 << true << Limits{} << 900.0;
        QTest::newRow("three") << 3 << false << Limits{} << 860.0;
        QTest::newRow("three with incoming") << 3 << true << Limits{} << 1020.0;
        QTest::newRow("more than three") << 7 << false << Limits{} << 860.0;
        QTest::newRow("negative count") << -1 << false << Limits{} << 540.0;
        // The first limit is the window, which gives up 60, the second the screen, which gives up
        // 100, and the smallest candidate wins: min(860, 500 - 60, 900 - 100) is 440.
        QTest::newRow("window limits") << 3 << false << Limits{500.0, 900.0} << 440.0;
        // Here the screen decides: min(1020, 2000 - 60, 900 - 100) is 800.
        QTest::newRow("screen limits") << 3 << true << Limits{2000.0, 900.0} << 800.0;
        QTest::newRow("roomy window") << 1 << false << Limits{2000.0, 2000.0} << 540.0;
        // 40 - 60 is -20. A positive limit smaller than its margin still counts, and its candidate
        // is raised to 0; the next row does the same with 50 - 100.
        QTest::newRow("candidate raised to 0") << 1 << false << Limits{40.0, 900.0} << 0.0;
        QTest::newRow("small screen") << 1 << false << Limits{std::nullopt, 50.0} << 0.0;
        QTest::newRow("window at the margin") << 1 << false << Limits{60.0, std::nullopt} << 0.0;
        QTest::newRow("infinite screen") << 1 << false << Limits{std::nullopt, infinity} << 540.0;
        // NaN, zero and negative limits count as unknown and drop out. A zero screen taken at its
        // word would give 0 - 100, raised to 0, instead of 540.
        QTest::newRow("NaN screen") << 1 << false << Limits{std::nullopt, notANumber} << 540.0;
        QTest::newRow("zero screen") << 1 << false << Limits{std::nullopt, 0.0} << 540.0;
        QTest::newRow("negative screen") << 1 << false << Limits{std::nullopt, -300.0} << 540.0;
        // Each limit is judged on its own: the zero window drops out, yet the screen still cuts
        // 740 to 600 - 100 = 500.
        QTest::newRow("zero window") << 2 << false << Limits{0.0, 600.0} << 500.0;
        QTest::newRow("negative infinite window") << 2 << false << Limits{-infinity, std::nullopt} << 740.0;
    }
    void height()
    {
        QFETCH(int, editorsFound);
        QFETCH(bool, hasIncoming);
        QFETCH(Limits, limits);
        QFETCH(double, height);
        QCOMPARE(connectorSheetHeight(editorsFound, hasIncoming, limits), height);
    }

    void limitsCompareFieldByField()
    {
        // The inner parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        QVERIFY((Limits{} == Limits{}));
        QVERIFY((Limits{500.0, std::nullopt} == Limits{500.0, std::nullopt}));
        QVERIFY(!(Limits{500.0, std::nullopt} == Limits{std::nullopt, std::nullopt}));
        QVERIFY(!(Limits{500.0, 1.0} == Limits{500.0, 2.0}));
        // NaN is unequal to itself, so limits that hold one differ even from an identical copy.
        QVERIFY(!(Limits{notANumber, std::nullopt} == Limits{notANumber, std::nullopt}));
    }

    void aVisibleWindowIsMeasuredItselfOnceAndOnChange()
    {
        ProbedWindow probed(QSize(640, 500));
        probed.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probed.window));
        // The probe enters only once the window is exposed, because a window that is not visible
        // would not be taken as the host.
        probed.attach();
        QTRY_COMPARE(probed.reports.size(), 1);
        QCOMPARE(probed.reports, (QList<Limits>{{500.0, screenHeight()}}));
        probed.probe.setEditorsFound(3);
        // Three editors ask for 860 and the window of 500 allows 440; a low screen may allow even
        // less, hence the minimum.
        QCOMPARE(probed.probe.sheetHeight(), std::min(440.0, screenHeight() - 100));

        // Several resizes within one turn of the event loop: one measurement, of the last size.
        probed.window.resize(640, 450);
        probed.window.resize(640, 420);
        probed.window.resize(640, 410);
        QTRY_COMPARE(probed.reports.size(), 2);
        // Another report could still be queued when the count reaches 2, so the events are drained
        // before it is checked again.
        probed.settle();
        QCOMPARE(probed.reports.size(), 2);
        QCOMPARE(probed.reports.last(), (Limits{410.0, screenHeight()}));

        // A change that leaves both heights as they were is not reported; neither is a re-render.
        probed.window.resize(700, 410);
        probed.probe.refresh();
        probed.settle();
        QCOMPARE(probed.reports.size(), 2);
    }

    void anInvisibleWindowHasNoHost()
    {
        // This window has a height of 500 but is not shown, so only the screen limits the sheet.
        ProbedWindow probed(QSize(640, 500));
        probed.attach();
        QTRY_COMPARE(probed.reports.size(), 1);
        probed.settle();
        QCOMPARE(probed.reports, (QList<Limits>{{std::nullopt, screenHeight()}}));
    }

    void aWindowThatHangsFromAnotherIsLimitedByIt()
    {
        // Declared before the probed window, so it is still alive when that one is destroyed.
        // Neither is shown, and still the parent's 300 is reported rather than the probed window's
        // own 500.
        QQuickWindow parent;
        parent.resize(800, 300);
        ProbedWindow probed(QSize(640, 500));
        probed.window.setTransientParent(&parent);
        probed.attach();
        QTRY_COMPARE(probed.reports.size(), 1);
        QCOMPARE(probed.reports, (QList<Limits>{{300.0, screenHeight()}}));

        // The window it hangs from is watched, other windows are not.
        QQuickWindow unrelated;
        unrelated.resize(300, 200);
        probed.settle();
        unrelated.resize(300, 250);
        probed.settle();
        QCOMPARE(probed.reports.size(), 1);
        parent.resize(800, 280);
        QTRY_COMPARE(probed.reports.size(), 2);
        QCOMPARE(probed.reports.last(), (Limits{280.0, screenHeight()}));
    }

    void reenteringAWindowReportsAgain()
    {
        ProbedWindow probed(QSize(640, 500));
        probed.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probed.window));
        probed.attach();
        QTRY_COMPARE(probed.reports.size(), 1);

        // Out of the window the probe ignores updates; back in, it reports even an equal value.
        probed.probe.setParentItem(nullptr);
        probed.probe.refresh();
        probed.settle();
        QCOMPARE(probed.reports.size(), 1);
        probed.attach();
        QTRY_COMPARE(probed.reports.size(), 2);
        QCOMPARE(probed.reports.last(), probed.reports.first());

        // Deactivated (the sheet is going away): nothing more is measured.
        probed.probe.deactivate();
        probed.window.resize(640, 300);
        probed.probe.refresh();
        probed.settle();
        QCOMPARE(probed.reports.size(), 2);
    }

    // The sheet's content follows the probe's height as editors are found, timelines arrive and the
    // window changes.
    void aSheetSizesItsContentByTheProbe()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Tavlin.Ui\n"
            "Item {\n"
            "    property alias probe: probe\n"
            "    width: 710; height: probe.sheetHeight\n"
            "    LocalConnectorSheetWindowProbe { id: probe; anchors.centerIn: parent; editorsFound: 1 }\n"
            "}\n",
            QUrl());
        // The pointer owns the item throughout; the window it enters below becomes only its visual
        // parent.
        std::unique_ptr<QObject> object(component.create());
        auto *sheet = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(sheet, qPrintable(component.errorString()));
        auto *probe = sheet->property("probe").value<LocalConnectorSheetWindowProbe *>();
        QVERIFY(probe);
        // No window has been measured yet, so the height for one editor applies without limits.
        QCOMPARE(sheet->height(), 540.0);
        QSignalSpy heights(probe, &LocalConnectorSheetWindowProbe::sheetHeightChanged);
        probe->setHasIncoming(true);
        QCOMPARE(sheet->height(), 700.0);
        // Setting the value it already has must not signal again, so the spy still counts one
        // change.
        probe->setHasIncoming(true);
        QCOMPARE(heights.count(), 1);

        QQuickWindow window;
        window.resize(800, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sheet->setParentItem(window.contentItem());
        QTRY_COMPARE(sheet->height(), std::min(440.0, screenHeight() - 100));
        // Away from the window the last limits still hold.
        sheet->setParentItem(nullptr);
        test::drainEvents();
        // Had the limits been dropped on leaving, the height would be back at 700.
        QCOMPARE(sheet->height(), std::min(440.0, screenHeight() - 100));
    }

    void theLatestCallbackTakesTheReport()
    {
        ProbedWindow probed(QSize(640, 500));
        int later = 0;
        // Replaces the recorder that the ProbedWindow constructor installed; the empty list below
        // shows that the earlier callback is not called as well.
        probed.probe.setChanged([&](const Limits &) { ++later; });
        probed.attach();
        QTRY_COMPARE(later, 1);
        QVERIFY(probed.reports.isEmpty());
    }
};

TAVLIN_TEST(ConnectorSheetSizingTest)

} // namespace connector_sheet_sizing_test

#include "ConnectorSheetSizingTest.moc"
