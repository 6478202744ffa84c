/*
 * Tests the sidebar shell from its rules up to the assembled QML view. The first tests call a
 * presenter or plain functions with tables of data, one then paints a button into an image, and
 * the later ones put real items in a window and send them simulated input. The presenter holds the
 * hover, focus and suppression state that decides whether the sidebar is expanded, while buttons
 * and the outside monitor report events as signals. The last test joins the parts and follows a
 * click, a theme change and a report sheet through them.
 */
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/TavlinWebsiteReportFocusRestoration.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/shell/TavlinSidebarButton.h"
#include "ui/shell/TavlinWebsiteShellPresenter.h"
#include "ui/shell/TavlinWebsiteSidebarOutsideActivationMonitor.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>

namespace tavlin_shell_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using Emphasis = TavlinWebsiteSidebarRowEmphasis;

namespace {

// Plays a script of events on a fresh presenter: "surface+", "surface-", "hover+a", "hover-a", "focus+a",
// "focus-a" (a row's identifier after the sign), "action" and "clear".
void play(TavlinWebsiteShellPresenter &presenter, const QStringList &script)
{
    // Steps run in order with no event loop between them, so the end state comes from the
    // presenter's direct calls alone. "hover" and "focus" both have five letters, which puts the
    // sign at index 5 and the identifier at index 6: "focus+a" becomes rowFocusChanged(true, "a").
    // "action" passes an empty callable, so only the state change around the action is seen.
    for (const QString &step : script) {
        if (step == u"surface+")
            presenter.setSidebarSurfaceHovered(true);
        else if (step == u"surface-")
            presenter.setSidebarSurfaceHovered(false);
        else if (step == u"action")
            presenter.performSidebarAction({});
        else if (step == u"clear")
            presenter.clearTransientOwnership();
        else if (step.startsWith(u"hover"))
            presenter.rowHoverChanged(step[5] == u'+', step.mid(6));
        else if (step.startsWith(u"focus"))
            presenter.rowFocusChanged(step[5] == u'+', step.mid(6));
        else
            QFAIL(qPrintable(u"unknown step "_s + step));
    }
}

// A window with items placed in it by hand.
struct Stage
{
    // Simulated input and active focus depend on a window that is shown, so the constructor waits
    // for exposure before a test adds items. At 400 by 200 the window leaves room beside a default
    // button: (300, 100) is inside the window but outside the button.
    Stage()
    {
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The content item becomes both visual parent and QObject parent, so the button dies with the
    // window unless a test deletes it sooner. The name given here is also the identifier that
    // focus restoration records. The default frame spans x 0 to 208 and y 0 to 40, so a click at
    // (100, 20) hits it.
    SidebarButton *button(const QString &name, QRectF frame = {0, 0, 208, 40})
    {
        auto *b = new SidebarButton(window.contentItem());
        b->setObjectName(name);
        b->setPosition(frame.topLeft());
        b->setSize(frame.size());
        return b;
    }
    QQuickWindow window;
};

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs the matching test once per row that it
// added. QFETCH finds a column by name, so names and types must agree between the two slots.
// Q_OBJECT in a .cpp file is the reason for the .moc include at the end.
class TavlinShellTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // The rows describe one rule: the sidebar is open while the pointer is on its surface or a row
    // has focus, unless expansion is suppressed. A hovered row alone does not open it, as the
    // "hover+a", "hover-b" row shows: row a stays hovered and the sidebar stays closed.
    void expansionRules_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("surface");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("suppressed");
        QTest::addColumn<QString>("hoveredRow");
        QTest::addColumn<bool>("expanded");
        const QString none;
        QTest::newRow("pointer enters") << QStringList{"surface+"} << true << none << false << none << true;
        QTest::newRow("pointer leaves")
            << QStringList{"surface+", "surface-"} << false << none << false << none << false;
        QTest::newRow("focus holds it open after the pointer leaves")
            << QStringList{"surface+", "focus+a", "surface-"} << false << "a" << false << none << true;
        QTest::newRow("focus lost by another row changes nothing")
            << QStringList{"focus+a", "focus-b"} << false << "a" << false << none << true;
        // The gain of the new row arrives before the loss of the old one. "focus+b" replaces a
        // with b, and the late "focus-a" then names a row that no longer owns the focus, so it
        // must be ignored. If any loss cleared the owner, moving through the rows by keyboard
        // would collapse the sidebar.
        QTest::newRow("focus moves to the next row")
            << QStringList{"focus+a", "focus+b", "focus-a"} << false << "b" << false << none << true;
        QTest::newRow("hover ended by another row changes nothing")
            << QStringList{"hover+a", "hover-b"} << false << none << false << "a" << false;
        QTest::newRow("hovered row ends")
            << QStringList{"hover+a", "hover-a"} << false << none << false << none << false;
        // The action drops surface hover, focus and hovered row together. The pointer is still
        // over the sidebar at that moment, so without the suppression its next hover report would
        // open the sidebar again at once.
        QTest::newRow("action under the pointer collapses and suppresses")
            << QStringList{"surface+", "hover+a", "focus+a", "action"} << false << none << true << none
            << false;
        // While suppressed, surface hover and focus are not even stored, which is why both columns
        // expect nothing. Row hover is still recorded, because it does not open the sidebar.
        QTest::newRow("suppressed: hover and focus cannot reopen")
            << QStringList{"surface+", "action", "surface+", "focus+a", "hover+a"} << false << none << true
            << "a" << false;
        // "surface-" lifts the suppression, so the "surface+" after it counts as a new visit and
        // opens the sidebar.
        QTest::newRow("pointer exit ends the suppression")
            << QStringList{"surface+", "action", "surface-", "surface+"} << true << none << false << none
            << true;
        // No "surface+" came before the action, so there is no pointer exit to wait for.
        // Suppressing here would block keyboard users until a pointer had entered and left;
        // instead "focus+b" opens the sidebar again.
        QTest::newRow("keyboard action with the pointer elsewhere suppresses nothing")
            << QStringList{"focus+a", "action", "focus+b"} << false << "b" << false << none << true;
        // Clearing lifts the suppression too, although no pointer exit was reported, and it
        // forgets the row hovered after the action.
        QTest::newRow("outside event clears everything")
            << QStringList{"surface+", "action", "hover+a", "clear"} << false << none << false << none
            << false;
    }
    void expansionRules()
    {
        QFETCH(QStringList, script);
        QFETCH(bool, surface);
        QFETCH(QString, focused);
        QFETCH(bool, suppressed);
        QFETCH(QString, hoveredRow);
        QFETCH(bool, expanded);
        TavlinWebsiteShellPresenter presenter;
        play(presenter, script);
        const auto &ownership = presenter.expansionOwnership();
        QCOMPARE(ownership.isSurfaceHovered, surface);
        // An empty column means that no row has focus. The presenter keeps that as nullopt and not
        // as an empty identifier, so the text is converted before the comparison.
        QCOMPARE(ownership.focusedRowIdentifier,
                 focused.isEmpty() ? std::nullopt : std::optional<QString>(focused));
        QCOMPARE(ownership.suppressesExpansionUntilPointerExit, suppressed);
        QCOMPARE(presenter.hoveredRowIdentifierText(), hoveredRow);
        QCOMPARE(presenter.isSidebarExpanded(), expanded);
        // Width and shadow are read straight after the script, so they are the end values for the
        // state and not steps of an animation.
        QCOMPARE(presenter.sidebarWidth(), expanded ? 224.0 : 56.0);
        QCOMPARE(presenter.shadowOpacity(), expanded ? 0.1 : 0.0);
    }

    // The row's own action runs with the sidebar already collapsed.
    void rowActionCollapsesFirst()
    {
        TavlinWebsiteShellPresenter presenter;
        presenter.setSidebarSurfaceHovered(true);
        // Starts as true so that the test also fails when the action is never called.
        bool expandedDuringAction = true;
        presenter.performSidebarAction([&] { expandedDuringAction = presenter.isSidebarExpanded(); });
        QVERIFY(!expandedDuringAction);
    }

    // Six calls with two themes each give twelve rows, with names such as "brand hovered dark".
    // The emphasis travels as an int and is cast back in the test.
    void rowVisualStates_data()
    {
        QTest::addColumn<int>("emphasis");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("dark");
        const auto add = [](const char *name, Emphasis e, bool hovered) {
            for (const bool dark : {false, true})
                QTest::addRow("%s %s", name, dark ? "dark" : "light") << int(e) << hovered << dark;
        };
        add("brand", Emphasis::brand, false);
        add("brand hovered", Emphasis::brand, true);
        add("selected", Emphasis::selected, false);
        add("selected hovered", Emphasis::selected, true);
        add("normal", Emphasis::normal, false);
        add("normal hovered", Emphasis::normal, true);
    }
    void rowVisualStates()
    {
        QFETCH(int, emphasis);
        QFETCH(bool, hovered);
        QFETCH(bool, dark);
        const auto &p = TavlinThemePalette::palette(dark ? TavlinTheme::dark : TavlinTheme::light);
        TavlinWebsiteSidebarRowVisualState expected;
        // The expected values are the fill, its opacity and the foreground colour. Only the normal
        // emphasis depends on the pointer; brand and selected give the same result with and
        // without hover, so their cases ignore that column.
        switch (Emphasis(emphasis)) {
        case Emphasis::brand:
            expected = {std::nullopt, 0, p.primaryText};
            break;
        case Emphasis::selected:
            expected = {p.knockout, 0.15, p.knockout};
            break;
        case Emphasis::normal:
            expected = hovered ? TavlinWebsiteSidebarRowVisualState{p.hover, 1.0, p.primaryText}
                               : TavlinWebsiteSidebarRowVisualState{std::nullopt, 0, p.tertiaryText};
            break;
        }
        QCOMPARE(sidebarRowVisualState(Emphasis(emphasis), hovered, p), expected);
    }

    // sidebarRows builds its list from the inputs passed in, so a list fetched earlier does not
    // follow later changes and must be fetched again. The connectors row is inserted at index 2
    // and moves the rows after it by one: settings goes from 2 to 3, the theme toggle from 4 to 5
    // and the report row from 6 to 7. The index checks below rely on that.
    void rows()
    {
        TavlinWebsiteSidebarInputs inputs;
        const auto identifiers = [](const QList<TavlinWebsiteSidebarRow> &rows) {
            QStringList list;
            for (const auto &row : rows)
                list << row.identifier;
            return list;
        };
        const QStringList withoutConnectors{"tavlin-sidebar-logo",           "tavlin-sidebar-home",
                                            "tavlin-sidebar-settings",       "tavlin-sidebar-help",
                                            "tavlin-theme-toggle",           "tavlin-locale-toggle",
                                            "tavlin-sidebar-report-problem", "tavlin-sidebar-sign-out"};
        QCOMPARE(identifiers(sidebarRows(inputs)), withoutConnectors);
        inputs.hasConnectors = true;
        auto rows = sidebarRows(inputs);
        QCOMPARE(rows[2].identifier, u"tavlin-sidebar-connectors"_s);
        QCOMPARE(rows[2].title, u"Connectors"_s);
        QCOMPARE(rows[2].icon, TavlinSidebarIcon::exchange());
        QCOMPARE(rows.size(), 9);

        // A project open: no destination row is selected; only the report row keeps action focus.
        for (const auto &row : rows) {
            QCOMPARE(row.emphasis,
                     row.identifier == u"tavlin-sidebar-logo" ? Emphasis::brand : Emphasis::normal);
            QCOMPARE(row.preservesActionFocus, row.identifier == u"tavlin-sidebar-report-problem");
        }
        // The theme row names the theme it leads to, not the current one. With the default inputs
        // it offers the dark theme with a moon; with the dark theme set further down it offers the
        // light one with a sun.
        QCOMPARE(rows[5].title, u"Dark theme"_s);
        QCOMPARE(rows[5].icon, TavlinSidebarIcon::website(TavlinWebsiteIconRole::moon));
        QCOMPARE(rows[7].title, u"Send diagnostics"_s);

        // Settings selected keeps its selection colours under the pointer; the logo never shows a hover fill.
        inputs.activeDestination = TavlinWebsiteSidebarDestination::settings;
        inputs.hoveredRowIdentifier = u"tavlin-sidebar-settings"_s;
        inputs.theme = TavlinTheme::dark;
        inputs.locale = TavlinPresentationLocale::ru;
        // Row 3 is now both the active destination and the hovered row, so this list shows which
        // of the two wins. Home at index 1 is neither and stays normal.
        rows = sidebarRows(inputs);
        const auto &dark = TavlinThemePalette::palette(TavlinTheme::dark);
        QCOMPARE(rows[3].emphasis, Emphasis::selected);
        QCOMPARE(rows[3].visualState.backgroundHex, std::optional(dark.knockout));
        QCOMPARE(rows[1].emphasis, Emphasis::normal);
        QCOMPARE(rows[2].title, u"Коннекторы"_s);
        QCOMPARE(rows[5].title, TavlinPresentationStrings::russian().navigation.lightTheme);
        QCOMPARE(rows[5].icon, TavlinSidebarIcon::website(TavlinWebsiteIconRole::sun));
        QCOMPARE(rows[7].title, u"Отправить диагностику"_s);
        inputs.hoveredRowIdentifier = u"tavlin-sidebar-logo"_s;
        QCOMPARE(sidebarRows(inputs)[0].visualState,
                 (TavlinWebsiteSidebarRowVisualState{std::nullopt, 0, dark.primaryText}));
    }

    // The title is the localised word for settings followed by the single character U+2026, not by
    // three full stops.
    void settingsCommandTitle()
    {
        QCOMPARE(TavlinWebsiteShellPresenter::settingsCommandTitle(TavlinPresentationLocale::en),
                 u"Settings\u2026"_s);
        QCOMPARE(TavlinWebsiteShellPresenter::settingsCommandTitle(TavlinPresentationLocale::ru),
                 TavlinPresentationStrings::russian().navigation.settings + u"\u2026"_s);
    }

    void contentFrame_data()
    {
        QTest::addColumn<QSizeF>("shell");
        QTest::addColumn<QRectF>("content");
        // The left edge is 88: 56 for the collapsed sidebar plus a margin of 32. The width is 1100
        // - 56 - 2 * 32 = 980 and the height is 720 - 2 * 32 = 656.
        QTest::newRow("narrow") << QSizeF(1100, 720) << QRectF(88, 32, 980, 656);
        // Here 1656 - 56 - 64 gives exactly 1536, the widest content, so the margins are still 32.
        QTest::newRow("exactly the maximum") << QSizeF(1656, 720) << QRectF(88, 32, 1536, 656);
        // Beside the sidebar 2056 - 56 = 2000 is free. The content stays at 1536 and the remaining
        // 464 is split in two, so the left edge is 56 + 232 = 288.
        QTest::newRow("wider: centred") << QSizeF(2056, 720) << QRectF(288, 32, 1536, 656);
    }
    void contentFrame()
    {
        QFETCH(QSizeF, shell);
        QFETCH(QRectF, content);
        // contentRect gets the shell's size and nothing about the sidebar's state, so expanding
        // the sidebar to 224 cannot move the content; the wide sidebar lies over it.
        QCOMPARE(websiteShellLayout::contentRect(shell), content);
    }

    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("plain") << "#1a2b3c"
                               << "#1a2b3c";
        // Hashes are dropped at both ends, two in front and one behind in this case. The lower
        // case of the result comes from QColor::name().
        QTest::newRow("hashes around") << "##ABCDEF#"
                                       << "#abcdef";
        // Black has to come back as a colour even though its channels are all zero. An empty
        // expected text stands for no colour at all, which keeps the two results apart.
        QTest::newRow("black is a colour") << "#000000"
                                           << "#000000";
        // QColor itself would accept the three-digit form, so this row pins down that the parser
        // is stricter and wants six digits.
        QTest::newRow("short") << "#fff"
                               << "";
        QTest::newRow("not hexadecimal") << "#zzzzzz"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        const auto parsed = nsColorFromHex(text);
        QCOMPARE(parsed ? parsed->name() : QString(), colour);
    }

    void drawing()
    {
        const QRectF bounds(0, 0, 208, 40);
        // Each call paints on a new transparent image, so alpha 0 afterwards means that nothing
        // was painted there. The probes are chosen to tell the layers apart: (150, 20) lies in the
        // middle to the right of the icon, and (0, 0) is the corner that a rounded fill leaves
        // free.
        const auto draw = [&](const QString &base, TavlinWebsiteSidebarRowVisualState state) {
            QImage image(208, 40, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            drawSidebarButton(painter, bounds, TavlinSidebarIcon::website(TavlinWebsiteIconRole::home), base,
                              state);
            return image;
        };
        // Base fill only.
        QImage image = draw(u"#ffffff"_s, {std::nullopt, 0, u"#000000"_s});
        QCOMPARE(pixel(image, 150, 20), QColor(Qt::white));
        QCOMPARE(pixel(image, 0, 0), QColor(Qt::white));
        // The rounded emphasis fill covers the middle, not the corner.
        image = draw(u"#ffffff"_s, {u"#ff0000"_s, 1.0, u"#000000"_s});
        QCOMPARE(pixel(image, 150, 20), QColor(Qt::red));
        QCOMPARE(pixel(image, 0, 0), QColor(Qt::white));
        // Faint at 0.15.
        image = draw(u"#ffffff"_s, {u"#000000"_s, 0.15, u"#000000"_s});
        // Black at 0.15 over white leaves 255 * 0.85 = 216.75, so about 217 is expected. The
        // tolerance of 2 allows for rounding in the blending.
        QVERIFY(qAbs(pixel(image, 150, 20).red() - 217) <= 2);
        // An unreadable base leaves the bounds unfilled; the icon is still drawn.
        image = draw(u"nope"_s, {std::nullopt, 0, u"#00ff00"_s});
        QCOMPARE(pixel(image, 150, 20).alpha(), 0);
        // The scan covers x and y from 10 to 29 and stops at the first pixel that is strongly
        // green and nearly opaque. It needs one such pixel only, so the test does not depend on
        // the exact shape of the icon, and the limits of 200 skip faint antialiased edges.
        bool iconDrawn = false;
        for (int x = 10; x < 30 && !iconDrawn; ++x)
            for (int y = 10; y < 30 && !iconDrawn; ++y)
                iconDrawn = pixel(image, x, y).green() > 200 && pixel(image, x, y).alpha() > 200;
        QVERIFY(iconDrawn);
    }

    void buttonActions()
    {
        Stage stage;
        SidebarButton *button = stage.button(u"row"_s);
        // The spies are not cleared, so the sizes below are running totals. The first click raises
        // triggered to 1 and leaves captured at 0, because focus is not preserved yet; the two
        // keys then bring them to 3 and 2.
        QSignalSpy triggered(button, &SidebarButton::triggered);
        QSignalSpy captured(button, &SidebarButton::actionFocusCaptureRequested);
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->isKeyboardFocused());

        // Without preserved focus a click takes keyboard focus away from the button.
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(triggered.size(), 1);
        QVERIFY(!button->hasActiveFocus());
        QVERIFY(!button->isKeyboardFocused());

        // With it, the capture gets the button and focus stays.
        button->setPreservesActionFocus(true);
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&stage.window, Qt::Key_Return);
        // The keypad's Enter is a different key code from Return, so each needs its own check.
        QTest::keyClick(&stage.window, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(triggered.size(), 3);
        QCOMPARE(captured.size(), 2);
        QCOMPARE(captured.first().first().value<QQuickItem *>(), button);
        QVERIFY(button->hasActiveFocus());
        // Other keys must not run the action, so the total stays at 3.
        QTest::keyClick(&stage.window, Qt::Key_A);
        QCOMPARE(triggered.size(), 3);

        // A press that leaves the button before release does not click.
        QTest::mousePress(&stage.window, Qt::LeftButton, {}, QPoint(100, 20));
        QTest::mouseRelease(&stage.window, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(triggered.size(), 3);

        // Disabled: neither the capture nor the action.
        button->setEnabled(false);
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(100, 20));
        // A disabled item receives no mouse click, so the click alone would not show that the
        // method checks the enabled state itself. The direct call does.
        button->performAction();
        QCOMPARE(triggered.size(), 3);
        QCOMPARE(captured.size(), 2);
    }

    void buttonReportsEachChangeOnce()
    {
        Stage stage;
        SidebarButton *button = stage.button(u"row"_s);
        QSignalSpy hover(button, &SidebarButton::hoverReported);
        QSignalSpy focus(button, &SidebarButton::focusReported);
        QTest::mouseMove(&stage.window, QPoint(100, 20));
        // The second move stays inside the button, so it must not produce another report.
        QTest::mouseMove(&stage.window, QPoint(110, 22));
        QCOMPARE(hover.size(), 1);
        QVERIFY(button->isHovered());
        button->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(focus.size(), 1);

        // Hiding ends the hover but not the focus.
        button->setVisible(false);
        // Hidden items get no pointer exit from the user, so the button has to report the end of
        // the hover itself. Otherwise the presenter would keep a row hovered that nobody can see.
        QCOMPARE(hover.size(), 2);
        QCOMPARE(hover.last().first().toBool(), false);
        QCOMPARE(focus.size(), 1);
        button->setVisible(true);
        QTest::mouseMove(&stage.window, QPoint(120, 20));
        QTest::mouseMove(&stage.window, QPoint(130, 20));
        // The first hover and its end made two reports. The two moves after showing the button
        // again add one more, not two.
        QCOMPARE(hover.size(), 3);

        // Leaving the window ends hover and focus.
        QList<QString> order;
        // These connections are made only now, so the list holds nothing but what leaving the
        // window causes.
        connect(button, &SidebarButton::hoverReported, this,
                [&](bool h) { order << (h ? u"hover+"_s : u"hover-"_s); });
        connect(button, &SidebarButton::focusReported, this,
                [&](bool f) { order << (f ? u"focus+"_s : u"focus-"_s); });
        button->setParentItem(nullptr);
        // Which of the two reports comes first is not part of the rule, so the list is sorted
        // before the comparison. Comparing the full list also shows that each report came exactly
        // once.
        std::sort(order.begin(), order.end());
        QCOMPARE(order, (QList<QString>{u"focus-"_s, u"hover-"_s}));
        // The lambdas above hold a reference to the local list. Deleting the button here ends its
        // connections while that list still exists; left to the window, it would go after the
        // list.
        delete button;
    }

    void monitorCollapsesOnlyRightOfTheSidebar()
    {
        Stage stage;
        SidebarButton *button = stage.button(u"row"_s, {0, 0, 56, 40});
        auto *monitor = new TavlinWebsiteSidebarOutsideActivationMonitor(stage.window.contentItem());
        monitor->setSize({400, 200});
        monitor->setSidebarWidth(56);
        auto *beside = new SidebarButton(stage.window.contentItem());
        beside->setPosition({200, 100});
        beside->setSize({100, 40});
        QSignalSpy outside(monitor, &TavlinWebsiteSidebarOutsideActivationMonitor::activateOutside);
        QSignalSpy besideClicked(beside, &SidebarButton::triggered);

        // x = 56 equals the sidebar's width and still counts as inside, so only points further
        // right are outside. y = 150 keeps the click below the button.
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(56, 150));
        QCOMPARE(outside.size(), 0);
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(250, 120));
        QCOMPARE(outside.size(), 1);
        QVERIFY(!button->hasActiveFocus());
        QCOMPARE(besideClicked.size(), 1); // the click still reaches the control under it

        // Focus outside the sidebar's buttons stays where it is.
        auto *field = new QQuickItem(stage.window.contentItem());
        field->setFlag(QQuickItem::ItemIsFocusScope);
        field->forceActiveFocus();
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(350, 20));
        QCOMPARE(outside.size(), 2);
        QVERIFY(field->hasActiveFocus());

        // Out of the window nothing is watched; back in, exactly one watch.
        monitor->setParentItem(nullptr);
        QVERIFY(!monitor->observedWindow());
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(350, 20));
        QCOMPARE(outside.size(), 2);
        monitor->setParentItem(stage.window.contentItem());
        // Setting the same parent twice must not install a second watch. With two watches the next
        // click would raise the total from 2 to 4 instead of 3.
        monitor->setParentItem(stage.window.contentItem());
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(350, 20));
        QCOMPARE(outside.size(), 3);

        QSignalSpy cleared(monitor, &TavlinWebsiteSidebarOutsideActivationMonitor::clearTransientOwnership);
        stage.window.resize(420, 200);
        // The resize reaches the monitor through the event loop, and a platform may deliver it in
        // more than one step, hence the wait and the lower bound instead of an exact count.
        QTRY_VERIFY(cleared.size() >= 1);
    }

    // attemptRestore returns true when there is nothing left to try and false when a later try may
    // still work. True therefore does not prove that focus moved: it also comes back without a
    // record and when no target is found. The test checks the active focus separately for that
    // reason.
    void focusRestoration()
    {
        Stage stage;
        SidebarButton *button = stage.button(u"tavlin-sidebar-report-problem"_s);
        TavlinWebsiteReportFocusRestoration restoration;

        // Outside a window nothing is recorded.
        SidebarButton loose;
        restoration.capture(&loose);
        QVERIFY(!restoration.hasRecord());
        QVERIFY(restoration.attemptRestore());

        restoration.capture(button);
        QVERIFY(restoration.hasRecord());
        QCOMPARE(restoration.responderIdentifier(), std::optional(u"tavlin-sidebar-report-problem"_s));
        QVERIFY(restoration.attemptRestore());
        QVERIFY(button->hasActiveFocus());
        QVERIFY(!restoration.hasRecord());

        // The button was rebuilt: the one with the recorded identifier takes focus.
        restoration.capture(button);
        // Once the old button is deleted, its recorded identifier is all that can lead to a
        // target. The new button gets the same object name in the same window and is found by it.
        button->setFocus(false);
        delete button;
        SidebarButton *rebuilt = stage.button(u"tavlin-sidebar-report-problem"_s);
        QVERIFY(restoration.attemptRestore());
        QVERIFY(rebuilt->hasActiveFocus());

        // Nothing to focus: the record is cleared and focus stays.
        restoration.capture(rebuilt);
        // Both ways to a target have to fail here: the new name defeats the search by identifier,
        // and removing the parent takes the recorded item itself out of the window.
        rebuilt->setObjectName(u"renamed"_s);
        rebuilt->setParentItem(nullptr);
        QVERIFY(restoration.attemptRestore());
        QVERIFY(!restoration.hasRecord());
        rebuilt->deleteLater();

        // A target that refuses focus is tried eight times by the retry loop, then given up.
        SidebarButton *refusing = stage.button(u"tavlin-sidebar-report-problem"_s);
        restoration.capture(refusing);
        // A disabled button can still be found but cannot take active focus. That is the case for
        // another try, so the attempt returns false and keeps the record.
        refusing->setEnabled(false);
        QVERIFY(!restoration.attemptRestore());
        QVERIFY(restoration.hasRecord());
        restoration.restoreReportFocusAfterDismiss();
        // The retries need the event loop, which QTRY_VERIFY keeps running. The record
        // disappearing is the sign that the loop has given up.
        QTRY_VERIFY(!restoration.hasRecord());
    }

    // The shell in a window: its identifiers, a row click that navigates and collapses, and the report sheet
    // that gives focus back to its row.
    void shellView()
    {
        // The order of these locals sets their lifetimes. The settings and the engine are declared
        // before the shell that uses them, so they are destroyed after it. The window comes later
        // and goes first; setParentItem makes it only a visual parent, so the unique_ptr remains
        // the shell's owner.
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings(defaults, TavlinTheme::light);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        // The inline component plays the application around the shell. Its navigate function only
        // records the destination and leaves activeDestination alone, so home stays selected
        // throughout. It assigns a new array made by concat, since changing the old one in place
        // would not notify the property.
        component.setData(R"(
import QtQuick
import Tavlin.Ui
TavlinWebsiteShell {
    id: shell
    width: 1100; height: 720
    property var navigated: []
    property int signOuts: 0
    desktopSettings: QtObject { property bool isReportPresented: false }
    navigate: function(destination) { shell.navigated = shell.navigated.concat([destination]) }
    signOut: function() { shell.signOuts += 1 }
    reportProblem: function() { shell.desktopSettings.isReportPresented = true }
    openConnectors: function() {}
    activeDestination: "home"
    reportSheet: Component { Rectangle { objectName: "report-view"; implicitWidth: 300; implicitHeight: 200 } }
    Rectangle { objectName: "screen"; anchors.fill: parent }
}
)",
                          QUrl());
        // The settings are passed at creation so that bindings can already use them when they are
        // first evaluated.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{u"settings"_s, QVariant::fromValue(&settings)}}));
        auto *shell = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(shell, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(1100, 720);
        shell->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (const char *name :
             {"tavlin-website-shell", "tavlin-shell-content-frame", "tavlin-sidebar-hover-surface",
              "tavlin-sidebar-logo", "tavlin-sidebar-home", "tavlin-sidebar-connectors",
              "tavlin-sidebar-settings", "tavlin-sidebar-help", "tavlin-theme-toggle", "tavlin-locale-toggle",
              "tavlin-sidebar-report-problem", "tavlin-sidebar-sign-out"})
            QVERIFY2(test::findQuickItem(window.contentItem(), QString::fromLatin1(name)), name);
        // The child stands at 0 in its own parent but at (88, 32) in the scene. It was therefore
        // placed inside the content frame, at the offset that contentFrame expects for an 1100 by
        // 720 shell.
        QCOMPARE(test::findQuickItem(window.contentItem(), u"screen"_s)->x(), 0.0);
        QCOMPARE(test::findQuickItem(window.contentItem(), u"screen"_s)->mapToScene({0, 0}), QPointF(88, 32));

        // Without a connectors action the row is not shown.
        QQuickItem *connectors = test::findQuickItem(window.contentItem(), u"tavlin-sidebar-connectors"_s);
        QVERIFY(connectors->isVisible());
        // An invalid QVariant reaches QML as undefined, which stands for a missing action. The
        // same item pointer is checked before and after, so the row is hidden and shown again, not
        // rebuilt.
        shell->setProperty("openConnectors", QVariant());
        QVERIFY(!connectors->isVisible());
        shell->setProperty("openConnectors", QVariant::fromValue(engine.evaluate(u"(function() {})"_s)));
        QVERIFY(connectors->isVisible());

        auto *presenter = shell->property("presenter").value<TavlinWebsiteShellPresenter *>();
        QVERIFY(presenter);
        auto *home = qobject_cast<SidebarButton *>(
            test::findQuickItem(window.contentItem(), u"tavlin-sidebar-home"_s));
        QCOMPARE(home->visualState().backgroundHex,
                 std::optional(TavlinThemePalette::palette(TavlinTheme::light).knockout));

        // Pointer over the sidebar widens it; a click on a row navigates and collapses it.
        const QPoint homeCentre = home->mapToScene({home->width() / 2, home->height() / 2}).toPoint();
        QTest::mouseMove(&window, homeCentre);
        QTRY_VERIFY(presenter->isSidebarExpanded());
        QTest::mouseClick(&window, Qt::LeftButton, {}, homeCentre);
        QCOMPARE(shell->property("navigated").toStringList(), QStringList{u"home"_s});
        QVERIFY(!presenter->isSidebarExpanded());
        // The pointer still rests on the row after the click, so the collapse holds only because
        // expansion is suppressed until the pointer leaves.
        QVERIFY(presenter->expansionOwnership().suppressesExpansionUntilPointerExit);

        // The theme row switches the theme and its own title.
        auto *theme = qobject_cast<SidebarButton *>(
            test::findQuickItem(window.contentItem(), u"tavlin-theme-toggle"_s));
        // The action is called directly, so this step does not depend on where the pointer is or
        // on the suppression left by the click.
        theme->performAction();
        QCOMPARE(settings.theme(), TavlinTheme::dark);
        QCOMPARE(theme->title(), TavlinPresentationStrings::english().navigation.lightTheme);

        // The report row opens the sheet; closing it gives focus back to the row.
        auto *report = qobject_cast<SidebarButton *>(
            test::findQuickItem(window.contentItem(), u"tavlin-sidebar-report-problem"_s));
        report->forceActiveFocus(Qt::TabFocusReason);
        // The report row preserves its action focus, so Return first hands the row to the
        // restoration and then runs reportProblem, which raises the flag that opens the sheet.
        QTest::keyClick(&window, Qt::Key_Return);
        QObject *desktop = shell->property("desktopSettings").value<QObject *>();
        QVERIFY(desktop->property("isReportPresented").toBool());
        QTRY_VERIFY(test::findQuickItem(window.contentItem(), u"report-view"_s));
        auto *restoration =
            shell->property("reportFocusRestoration").value<TavlinWebsiteReportFocusRestoration *>();
        QVERIFY(restoration->hasRecord());
        // Focus is taken away by hand. If the row simply kept it, the check after closing would
        // pass without any restoration.
        report->setFocus(false);
        desktop->setProperty("isReportPresented", false);
        QTRY_VERIFY(report->hasActiveFocus());
        QVERIFY(!restoration->hasRecord());

        // Escape dismisses the sheet and writes the flag back.
        desktop->setProperty("isReportPresented", true);
        QTRY_VERIFY(test::findQuickItem(window.contentItem(), u"report-view"_s));
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!desktop->property("isReportPresented").toBool());
    }
};

TAVLIN_TEST(TavlinShellTest)

} // namespace tavlin_shell_test

#include "TavlinShellTest.moc"
