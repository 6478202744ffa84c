/*
 * Checks the materials panel's buttons at both ends: what a coordinator reports, and what the
 * Quick item bound to it shows and does when clicked. A test fills one of the button value structs
 * and builds a coordinator from it; where a view is needed, the coordinator's address goes in as
 * the "coordinator" property. A later update with a new value must reach the same item. The view
 * holds a bare pointer, so the coordinator is declared before the window and thus destroyed after
 * it.
 */
#include "ui/common/MaterialsButtonControls.h"

#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace materials_button_controls_test {

using namespace tavlin;

namespace {

using Control = MaterialsButtonCoordinator::Control;

// Counts the clicks that reach each action.
struct Clicks
{
    int count = 0;
    std::function<void()> action()
    {
        // The lambda counts through this, so a Clicks must stay where it is and outlive the
        // controls that hold its action; a copy would have a count of its own that the action does
        // not touch.
        return [this] { ++count; };
    }
};

// The button's value of each kind, titled `title`, with the given action.
Control control(const QString &kind, const QString &title, std::function<void()> action)
{
    const QString identifier = QStringLiteral("audio-materials-") + kind;
    if (kind == u"diagnostics")
        return MaterialsDiagnosticsButtonControl{title, false, std::move(action)};
    if (kind == u"disclosure")
        return MaterialsDisclosureButtonControl{title, identifier, false, std::move(action)};
    if (kind == u"local-audio")
        return MaterialsLocalAudioActionButton{title, identifier, true, std::move(action)};
    // The fallback: a kind that matches none of the three above builds a primary button, so a new
    // kind needs its own branch before this line.
    return MaterialsPrimaryActionButton{title, identifier, TavlinThemePalette::palette(TavlinTheme::dark),
                                        true, std::move(action)};
}

// Gives an empty string both for an item without an accessible interface and for one with an empty
// description, so a comparison with real text fails in either case.
QString accessibleDescription(QQuickItem *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->text(QAccessible::Description) : QString();
}

} // namespace

class MaterialsButtonControlsTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A row ties the kind that control() switches on to the QML type that displays it. The two
    // must belong together, since the view reads from a coordinator built from that kind.
    void runsTheLatestAction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("view");
        QTest::newRow("diagnostics") << QStringLiteral("diagnostics")
                                     << QByteArray("MaterialsDiagnosticsButtonControl");
        QTest::newRow("disclosure") << QStringLiteral("disclosure")
                                    << QByteArray("MaterialsDisclosureButtonControl");
        QTest::newRow("local audio") << QStringLiteral("local-audio")
                                     << QByteArray("MaterialsLocalAudioActionButton");
        QTest::newRow("primary") << QStringLiteral("primary") << QByteArray("MaterialsPrimaryActionButton");
    }

    void runsTheLatestAction()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, view);
        Clicks first;
        Clicks second;
        MaterialsButtonCoordinator coordinator(control(kind, QStringLiteral("Open"), first.action()));
        test::QuickViewWindow window(QSize(300, 80));
        QVERIFY2(window.show(view, {{"coordinator", QVariant::fromValue(&coordinator)}}, 200),
                 qPrintable(window.error()));
        QQuickItem *button = window.root;

        // The point is in the item's own coordinates and the click in the window's; the two agree
        // as long as the root item sits at the window's origin.
        QTest::mouseClick(&window.window, Qt::LeftButton, {}, button->boundingRect().center().toPoint());
        QCOMPARE(first.count, 1);
        coordinator.update(control(kind, QStringLiteral("Open"), second.action()));
        QCOMPARE(window.root, button);
        QTest::mouseClick(&window.window, Qt::LeftButton, {}, button->boundingRect().center().toPoint());
        // The first count staying at 1 while the second goes from 0 to 1 proves that a click looks
        // up the action held now; an action captured when the view loaded would give 2 and 0.
        QCOMPARE(first.count, 1);
        QCOMPARE(second.count, 1);
        // A disabled sender runs nothing.
        coordinator.invoke(false);
        QCOMPARE(second.count, 1);
    }

    // Expansion shows in the arrow after the title, in the accessibility value and in the
    // description, which joins title and value with a comma. The tool tip keeps the bare title.
    void disclosureShowsItsExpansion()
    {
        Clicks clicks;
        MaterialsButtonCoordinator coordinator(MaterialsDisclosureButtonControl{
            QStringLiteral("Timeline"), QStringLiteral("audio-materials-timeline-disclosure"), false,
            clicks.action()});
        test::QuickViewWindow window(QSize(300, 80));
        QVERIFY2(window.show("MaterialsDisclosureButtonControl",
                             {{"coordinator", QVariant::fromValue(&coordinator)}}, 200),
                 qPrintable(window.error()));
        QQuickItem *button = window.root;
        QCOMPARE(button->objectName(), QStringLiteral("audio-materials-timeline-disclosure"));
        QCOMPARE(button->property("text").toString(), QStringLiteral("Timeline \u25BC"));
        QCOMPARE(coordinator.accessibilityValue(), QStringLiteral("collapsed"));
        QCOMPARE(accessibleDescription(button), QStringLiteral("Timeline, collapsed"));
        QCOMPARE(coordinator.toolTip(), QStringLiteral("Timeline"));
        const QFont font = button->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 14);
        QCOMPARE(font.weight(), QFont::Medium);

        // Title and identifier are repeated unchanged and the flag flips from false to true, so
        // the new arrow and the new description can come from nothing else.
        coordinator.update(MaterialsDisclosureButtonControl{
            QStringLiteral("Timeline"), QStringLiteral("audio-materials-timeline-disclosure"), true,
            clicks.action()});
        QCOMPARE(window.root, button);
        QCOMPARE(button->property("text").toString(), QStringLiteral("Timeline \u25B2"));
        QCOMPARE(accessibleDescription(button), QStringLiteral("Timeline, expanded"));
    }

    // Works on the coordinator alone, without a window. The value struct is given no identifier,
    // so the coordinator has to supply the fixed one checked here.
    void diagnosticsToggleHasItsFixedIdentifier()
    {
        MaterialsButtonCoordinator coordinator(
            MaterialsDiagnosticsButtonControl{QStringLiteral("Diagnostics"), true, {}});
        QCOMPARE(coordinator.identifier(), QStringLiteral("audio-materials-diagnostics-toggle"));
        QCOMPARE(coordinator.title(), QStringLiteral("Diagnostics \u25B2"));
        QCOMPARE(coordinator.accessibilityLabel(), QStringLiteral("Diagnostics"));
        // The flag is reported as "1" or "0" here, where the disclosure button says "collapsed" or
        // "expanded"; readers of the value must not mix the two forms.
        QCOMPARE(coordinator.accessibilityValue(), QStringLiteral("1"));
        QVERIFY(coordinator.toolTip().isEmpty());
        coordinator.update(MaterialsDiagnosticsButtonControl{QStringLiteral("Diagnostics"), false, {}});
        QCOMPARE(coordinator.accessibilityValue(), QStringLiteral("0"));
        // No action set: a click does nothing.
        coordinator.invoke(true);
    }

    void disabledLocalAudioButtonLooksAndActsDisabled()
    {
        Clicks clicks;
        MaterialsButtonCoordinator coordinator(MaterialsLocalAudioActionButton{
            QStringLiteral("Reveal"), QStringLiteral("audio-materials-local-reveal"), true, clicks.action()});
        QCOMPARE(coordinator.titleColor(), QColor(0xe0, 0x8c, 0x70));
        test::QuickViewWindow window(QSize(300, 80));
        QVERIFY2(window.show("MaterialsLocalAudioActionButton",
                             {{"coordinator", QVariant::fromValue(&coordinator)}}, 200),
                 qPrintable(window.error()));

        coordinator.update(MaterialsLocalAudioActionButton{QStringLiteral("Reveal"),
                                                           QStringLiteral("audio-materials-local-reveal"),
                                                           false, clicks.action()});
        // Enabled, the title has a fixed colour; disabled, it takes the platform palette's
        // disabled button text, so the expected value is asked of the running application and not
        // written out.
        QCOMPARE(coordinator.titleColor(),
                 QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
        QVERIFY(!window.root->isEnabled());
        QTest::mouseClick(&window.window, Qt::LeftButton, {}, window.root->boundingRect().center().toPoint());
        // The click tests the disabled item, and this call tests the coordinator itself: true
        // claims an enabled sender, so the control's own flag has to stop the action. The count
        // stays 0 after both.
        coordinator.invoke(true);
        QCOMPARE(clicks.count, 0);
        QCOMPARE(coordinator.toolTip(), QStringLiteral("Reveal"));
    }

    // Begins with an empty title, the case in which a height taken from the text could collapse,
    // and later sets a real title on a disabled button.
    void primaryButtonKeepsItsHeightAndArrow()
    {
        MaterialsButtonCoordinator coordinator(
            MaterialsPrimaryActionButton{QString(),
                                         QStringLiteral("audio-materials-primary"),
                                         TavlinThemePalette::palette(TavlinTheme::light),
                                         true,
                                         {}});
        test::QuickViewWindow window(QSize(300, 80));
        QVERIFY2(window.show("MaterialsPrimaryActionButton",
                             {{"coordinator", QVariant::fromValue(&coordinator)}}, 200),
                 qPrintable(window.error()));
        QVERIFY(window.root->implicitHeight() >= 42);

        coordinator.update(MaterialsPrimaryActionButton{QStringLiteral("Process audio"),
                                                        QStringLiteral("audio-materials-primary"),
                                                        TavlinThemePalette::palette(TavlinTheme::light),
                                                        false,
                                                        {}});
        QCOMPARE(window.root->property("text").toString(), QStringLiteral("Process audio  \u2192"));
        QCOMPARE(accessibleDescription(window.root), QStringLiteral("Process audio"));
        QCOMPARE(coordinator.bezelColor(), QColor(0xe0, 0x8c, 0x70));
        QCOMPARE(coordinator.titleColor(), QColor(0x21, 0x1d, 0x1b));
        QVERIFY(!window.root->isEnabled());
        QVERIFY(window.root->implicitHeight() >= 42);
        const QFont font = window.root->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 14);
        QCOMPARE(font.weight(), QFont::DemiBold);
    }

    // Covers both sources of the marker's value: with no value the label stands in for it, and
    // once a value is given that value is reported instead.
    void markerReportsItsLabelWithoutAValue()
    {
        MaterialsLocalAudioAccessibilityMarkerCoordinator coordinator(
            {QStringLiteral("audio-materials-local-audio-state"), QStringLiteral("Local audio"),
             std::nullopt});
        test::QuickViewWindow window(QSize(100, 40));
        QVERIFY2(window.show("MaterialsLocalAudioAccessibilityMarker",
                             {{"coordinator", QVariant::fromValue(&coordinator)}}, 0),
                 qPrintable(window.error()));
        QCOMPARE(window.root->objectName(), QStringLiteral("audio-materials-local-audio-state"));
        QCOMPARE(window.root->property("accessibilityValue").toString(), QStringLiteral("Local audio"));
        QCOMPARE(window.root->size(), QSizeF(0, 0));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window.root);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        // The accessible name carries the identifier; the readable label goes into the
        // description, as the check after the update shows.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("audio-materials-local-audio-state"));

        coordinator.update({QStringLiteral("audio-materials-local-audio-state"),
                            QStringLiteral("Local audio"), QStringLiteral("ready")});
        // The interface fetched before the update is queried again below, so the description has
        // to come from current data: "Local audio" and "ready" joined by a comma.
        QCOMPARE(window.root->property("accessibilityValue").toString(), QStringLiteral("ready"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Local audio, ready"));
    }
};

TAVLIN_TEST(MaterialsButtonControlsTest)

} // namespace materials_button_controls_test

#include "MaterialsButtonControlsTest.moc"
