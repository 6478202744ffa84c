/*
 * Checks the audio workspace helpers and layouts on plain values first, then the matching controls
 * and containers in live QML scenes. The value tests feed children made by boxes into sizeThatFits
 * and placeSubviews, where results can be worked out by hand. The scene tests each build their own
 * Scene, confirm that it loaded and is exposed, and only then send input or change properties.
 * Focus requests, layout and scrolling may take effect on a later turn of the event loop, so these
 * are awaited with the QTRY macros. Where nothing should happen, a short wait comes before the
 * check.
 */
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/AudioWorkspaceControls.h"
#include "ui/common/AudioWorkspaceLayouts.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>
#include <memory>

namespace workspace_controls_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Subviews = std::vector<AudioWorkspaceLayoutSubview>;
using Placements = std::vector<AudioWorkspaceLayoutPlacement>;

// NaN does not compare equal to itself, so it is used only as an input here; the expected results
// are ordinary numbers or no placements.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Children of fixed ideal sizes; offered a width, a child keeps its height.
Subviews boxes(const QList<QSizeF> &sizes)
{
    // Each child is a function from an offered width and height to a size. It copies its own size,
    // because it is called after the loop variable is gone.
    Subviews subviews;
    for (const QSizeF size : sizes)
        subviews.push_back([size](std::optional<double> width, std::optional<double>) {
            return QSizeF(width.value_or(size.width()), size.height());
        });
    return subviews;
}

// A QML scene in a window of its own.
struct Scene
{
    // Loads the given QML under the common imports and shows it. If loading fails, root stays null
    // and error holds the reason, so a test has to check root before it looks up items.
    explicit Scene(const QByteArray &qml)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Tavlin.Ui\n" + qml, QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        // The text is copied out because the component is local and gone once the constructor
        // returns, while the tests print the message later.
        error = component.errorString();
        window.resize(600, 400);
        if (root)
            root->setParentItem(window.contentItem());
        window.show();
    }
    QQuickItem *item(const char *name) const
    {
        // The search starts at the window's content item and finds controls by their identifier as
        // well as plain items by their objectName.
        return itemWithIdentifier(window.contentItem(), QString::fromLatin1(name));
    }

    // The member order matters: destruction runs backwards, so the root item goes before the
    // window that shows it, and the engine goes last.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString error;
};

// Tab pressed on a focused item; true when it was handled.
bool pressTab(QQuickItem *item)
{
    // The event is sent straight to the item, past the window's own choice of a receiver. Its
    // accepted flag afterwards tells whether the item, or Qt's focus handling for it, used the
    // key.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, u"\t"_s);
    QCoreApplication::sendEvent(item, &tab);
    return tab.isAccepted();
}

} // namespace

class WorkspaceControlsTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void identifierSlugs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain") << u"anna"_s << u"anna"_s;
        // Letters outside ASCII are kept; only the space turns into a hyphen.
        QTest::newRow("cyrillic and digits") << u"мария 2"_s << u"мария-2"_s;
        // Each replaced character gives its own hyphen: the full stop and the two spaces after
        // "dr" make three, and the ends keep theirs.
        QTest::newRow("nothing collapsed or trimmed") << u" dr.  who."_s << u"-dr---who-"_s;
        // The emoji takes two UTF-16 units in a QString but must give one hyphen, so the text has
        // to be read by code point.
        QTest::newRow("symbols") << u"a&b/c😀"_s << u"a-b-c-"_s;
        QTest::newRow("case kept") << u"Bob"_s << u"Bob"_s;
    }
    void identifierSlugs()
    {
        QFETCH(QString, text);
        QFETCH(QString, slug);
        QCOMPARE(identifierSlug(text), slug);
    }

    void keyEquivalents_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("sequence");
        // Modifiers without a key make no shortcut, so the result is empty rather than a bare
        // "Ctrl+".
        QTest::newRow("none") << QString() << int(Qt::ControlModifier) << QString();
        QTest::newRow("letter") << u"s"_s << int(Qt::ControlModifier) << u"Ctrl+S"_s;
        // Return and Escape arrive as control characters and must come out as key names.
        QTest::newRow("return") << u"\r"_s << 0 << u"Return"_s;
        QTest::newRow("escape") << u"\x1b"_s << 0 << u"Esc"_s;
        QTest::newRow("shifted") << u"n"_s << int(Qt::ControlModifier | Qt::ShiftModifier)
                                 << u"Ctrl+Shift+N"_s;
    }
    void keyEquivalents()
    {
        QFETCH(QString, key);
        QFETCH(int, modifiers);
        QFETCH(QString, sequence);
        QCOMPARE(keyEquivalentSequence(key, modifiers), sequence);
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<std::optional<double>>("width");
        QTest::addColumn<int>("children");
        // The three values are the column count, the total width and the width of one column.
        QTest::addColumn<AudioWorkspaceGridColumns>("columns");
        using W = std::optional<double>;
        // The whole number of times that minimum plus spacing goes into width plus spacing gives
        // the count: 1016 / 256 is 3.97, so 3. The two gaps take 32 of the 1000 and the rest is
        // shared. The optional is written out because a row's value must have exactly the type of
        // its column.
        QTest::newRow("three of ten")
            << 240.0 << 16.0 << W(1000) << 10 << AudioWorkspaceGridColumns{3, 1000, (1000 - 32) / 3.0};
        // Five columns would fit, 550 / 110 = 5, but there are only two children. The count is
        // held to 2 and they share the full width: (540 - 10) / 2 = 265.
        QTest::newRow("two share the width")
            << 100.0 << 10.0 << W(540) << 2 << AudioWorkspaceGridColumns{2, 540, 265};
        // With no usable width, whether missing or infinite, the grid falls back to one column of
        // the minimum width.
        QTest::newRow("unspecified") << 240.0 << 16.0 << W() << 4 << AudioWorkspaceGridColumns{1, 240, 240};
        QTest::newRow("infinite") << 240.0 << 16.0 << W(inf) << 4 << AudioWorkspaceGridColumns{1, 240, 240};
        // When the minimum is zero as well, the width is held at 1, so the column does not vanish.
        QTest::newRow("unspecified, no minimum")
            << 0.0 << 16.0 << W() << 4 << AudioWorkspaceGridColumns{1, 1, 1};
        QTest::newRow("NaN minimum") << notANumber << 8.0 << W(300) << 4
                                     << AudioWorkspaceGridColumns{1, 300, 300};
        // One column remains even when the minimum does not fit, and it shrinks to the width
        // offered.
        QTest::newRow("narrower than the minimum")
            << 240.0 << 16.0 << W(100) << 3 << AudioWorkspaceGridColumns{1, 100, 100};
        QTest::newRow("negative width") << 240.0 << 16.0 << W(-5) << 3 << AudioWorkspaceGridColumns{1, 0, 0};
        // No children means no columns and a zero column width, while the offered width is still
        // reported.
        QTest::newRow("no children") << 240.0 << 16.0 << W(1000) << 0
                                     << AudioWorkspaceGridColumns{0, 1000, 0};
        // Minimum plus spacing is 10 - 10 = 0 here, which cannot serve as a divisor; the result is
        // a single column.
        QTest::newRow("spacing cancels the minimum")
            << 10.0 << -10.0 << W(500) << 3 << AudioWorkspaceGridColumns{1, 500, 500};
        // A width that fits exactly three columns must give 3, not lose one to rounding: 300 /
        // 100.
        QTest::newRow("exact fit") << 100.0 << 0.0 << W(300) << 5 << AudioWorkspaceGridColumns{3, 300, 100};
    }
    void gridColumns()
    {
        QFETCH(double, minimum);
        QFETCH(double, spacing);
        QFETCH(std::optional<double>, width);
        QFETCH(int, children);
        QFETCH(AudioWorkspaceGridColumns, columns);
        QCOMPARE(AudioWorkspaceEagerAdaptiveGrid({minimum, spacing}).columns(width, children), columns);
    }

    void gridRowsAndPlacement()
    {
        const AudioWorkspaceEagerAdaptiveGrid grid{240, 16};
        // Ten children of growing heights: rows of 3, 3, 3 and 1.
        QList<QSizeF> sizes;
        for (int i = 0; i < 10; ++i)
            sizes.append(QSizeF(50, 10 + i));
        const Subviews children = boxes(sizes);
        // Each row is as tall as its tallest child. Heights 10 to 19 in rows of three give 12, 15,
        // 18 and 19, and the three gaps of 16 bring the total to 112.
        QCOMPARE(grid.sizeThatFits(1000, children), QSizeF(1000, 12 + 15 + 18 + 19 + 3 * 16));
        QCOMPARE(grid.sizeThatFits(std::nullopt, children).width(), 240.0);
        // Without children the size is empty in both directions, although columns reports the
        // offered width for the same case.
        QCOMPARE(grid.sizeThatFits(1000, {}), QSizeF(0, 0));

        // Placements are in the coordinates of the given rectangle, so its origin (10, 20) is part
        // of each position below.
        const Placements placed = grid.placeSubviews(QRectF(10, 20, 1000, 500), children);
        QCOMPARE(placed.size(), std::size_t(10));
        const double column = (1000 - 32) / 3.0;
        // The child is 50 by 10 but is placed at the full column width and the row's height of 12:
        // the grid stretches its children to the cell.
        QCOMPARE(placed[0], (AudioWorkspaceLayoutPlacement{{10, 20}, {column, 12}}));
        QCOMPARE(placed[2], (AudioWorkspaceLayoutPlacement{{10 + 2 * (column + 16), 20}, {column, 12}}));
        QCOMPARE(placed[3], (AudioWorkspaceLayoutPlacement{{10, 20 + 12 + 16}, {column, 15}}));
        // The last child stands alone in row four, below three rows and three gaps: 20 + 45 + 48 =
        // 113.
        QCOMPARE(placed[9], (AudioWorkspaceLayoutPlacement{{10, 20 + 12 + 15 + 18 + 3 * 16}, {column, 19}}));

        // An origin that is not a number yields no placements at all, rather than positions that
        // are not numbers.
        QVERIFY(grid.placeSubviews(QRectF(notANumber, 0, 100, 100), children).empty());
        QVERIFY(grid.placeSubviews(QRectF(0, 0, 100, 100), {}).empty());
    }

    void flowSize_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<std::optional<double>>("width");
        QTest::addColumn<QSizeF>("size");
        using W = std::optional<double>;
        // With nothing to show, an offered width is still returned; without one the width is 0.
        QTest::newRow("empty") << QList<QSizeF>{} << W(100) << QSizeF(100, 0);
        QTest::newRow("empty, unspecified") << QList<QSizeF>{} << W() << QSizeF(0, 0);
        QTest::newRow("one row, unspecified")
            << QList<QSizeF>{{40, 10}, {60, 20}, {30, 5}} << W() << QSizeF(40 + 60 + 30 + 2 * 8, 20);
        // The first two take 40 + 8 + 60 = 108 of the 110. The third would need 146 and wraps. The
        // result reports the offered 110, not the 108 in use.
        QTest::newRow("wraps") << QList<QSizeF>{{40, 10}, {60, 20}, {30, 5}} << W(110)
                               << QSizeF(110, 20 + 8 + 5);
        // A row that ends exactly at the limit, 50 + 8 + 50 = 108, must not wrap.
        QTest::newRow("exact fit stays") << QList<QSizeF>{{50, 10}, {50, 10}} << W(108) << QSizeF(108, 10);
        // A child wider than the row is not shrunk and gets no empty row above it: it takes the
        // first row, and the next child goes below.
        QTest::newRow("wide first child")
            << QList<QSizeF>{{200, 10}, {20, 30}} << W(100) << QSizeF(100, 10 + 8 + 30);
    }
    void flowSize()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(std::optional<double>, width);
        QFETCH(QSizeF, size);
        QCOMPARE(AudioStudioFlowLayout{8}.sizeThatFits(width, boxes(sizes)), size);
    }

    void flowPlacement()
    {
        const AudioStudioFlowLayout flow{8};
        // The wide first child keeps its width on the first row; the rest wrap below it.
        const Placements placed =
            flow.placeSubviews(QRectF(5, 7, 100, 300), boxes({{200, 10}, {40, 30}, {40, 20}, {30, 5}}));
        // In the second row 40 + 8 + 40 = 88 fits within 100, and the 30 wide child would reach
        // 126, so it wraps. Children keep their own heights: the 20 tall one sits at the top of a
        // 30 tall row, and the next row starts from the taller one, at 7 + 10 + 8 + 30 + 8 = 63.
        const Placements expected{{{5, 7}, {200, 10}},
                                  {{5, 7 + 10 + 8}, {40, 30}},
                                  {{5 + 48, 7 + 10 + 8}, {40, 20}},
                                  {{5, 7 + 10 + 8 + 30 + 8}, {30, 5}}};
        QCOMPARE(placed, expected);
        QVERIFY(flow.placeSubviews(QRectF(0, 0, 100, 100), {}).empty());
    }

    void revealOnlyOnSelection()
    {
        // The value remembers the last state it was given and answers true only on a change from
        // unselected to selected. A new one counts as unselected, so the first true reveals.
        AudioWorkspaceSelectionReveal reveal;
        QVERIFY(reveal.apply(true));
        QVERIFY(!reveal.apply(true));
        QVERIFY(!reveal.apply(false));
        QVERIFY(!reveal.apply(false));
        QVERIFY(reveal.apply(true));
    }

    void hitControl()
    {
        // Two fields share the name "audio-workspace-target". The one inside the Column is
        // declared earlier but lies deeper, so a search level by level would find order 2 and a
        // depth-first search finds order 1. The field named "audio-workspace-other" stands between
        // the first button and both targets, to show that Tab skips it.
        Scene scene(R"(
Item {
    property int presses: 0
    property var hovers: []
    property var focuses: []
    property var pressings: []
    width: 400; height: 300
    AudioWorkspaceHitControl {
        title: "First"; identifier: "audio-workspace-first"
        width: 50; height: 20
        nextKeyViewIdentifier: "audio-workspace-target"
        keyEquivalent: "k"; keyModifiers: Qt.ControlModifier
        tracksHover: true
        onActivated: parent.presses += 1
        onHoverReported: (h) => parent.hovers = parent.hovers.concat([h])
        onFocusReported: (f) => parent.focuses = parent.focuses.concat([f])
        onPressReported: (p) => parent.pressings = parent.pressings.concat([p])
    }
    TextField { objectName: "audio-workspace-other"; y: 250; width: 50 }
    Column {
        y: 100
        TextField { objectName: "audio-workspace-target"; property int order: 1; width: 50 }
    }
    TextField { objectName: "audio-workspace-target"; property int order: 2; y: 200; width: 50 }
    AudioWorkspaceHitControl {
        x: 200
        title: "Second"; identifier: "audio-workspace-second"
        width: 50; height: 20
        isSelected: false
        nextKeyViewIdentifier: "audio-workspace-nowhere"
    }
    AudioWorkspaceHitControl {
        x: 300
        title: "Third"; identifier: "audio-workspace-third"
        isEnabled: false; requestsFocus: true
        intrinsicSize: Qt.size(30, 12)
    }
})");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QQuickItem *root = scene.root.get();
        QQuickItem *first = scene.item("audio-workspace-first");
        QQuickItem *second = scene.item("audio-workspace-second");
        QQuickItem *third = scene.item("audio-workspace-third");
        QVERIFY(first && second && third);

        // Accessibility value: none without selection or description; the selection when given.
        QVERIFY(!first->property("accessibilityValue").isValid());
        // A selection of false is a value of its own and differs from having none, which gives the
        // invalid variant above.
        QCOMPARE(second->property("accessibilityValue"), QVariant(false));
        QVERIFY(!second->property("checked").toBool());
        first->setProperty("accessibilityValueDescription", u"open"_s);
        QCOMPARE(first->property("accessibilityValue"), QVariant(u"open"_s));
        QCOMPARE(third->implicitWidth(), 30.0);
        QCOMPARE(third->implicitHeight(), 12.0);

        // A disabled control's focus request is never honoured.
        QTest::qWait(20);
        // Focus requests are carried out on a later turn, so without the wait this check would
        // pass before a request had any chance to run.
        QVERIFY(!third->hasActiveFocus());

        // Clicks, Return and the key equivalent run the action.
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(25, 10));
        QCOMPARE(root->property("presses").toInt(), 1);
        // One click reports the press and then the release, in that order.
        QCOMPARE(root->property("pressings").toList(), (QVariantList{true, false}));
        QTest::keyClick(&scene.window, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(root->property("presses").toInt(), 2);

        // Hover is reported while tracked and no longer once tracking ends.
        QTest::mouseMove(&scene.window, QPoint(25, 10));
        // Asking for value(0) is harmless while the list is still empty, so the check can be
        // repeated until the report arrives.
        QTRY_COMPARE(root->property("hovers").toList().value(0), QVariant(true));
        // This point lies outside the items of the scene that react to the mouse, so the pointer
        // really leaves the button.
        QTest::mouseMove(&scene.window, QPoint(150, 250));
        QTRY_COMPARE(root->property("hovers").toList(), (QVariantList{true, false}));
        first->setProperty("tracksHover", false);
        QTest::mouseMove(&scene.window, QPoint(25, 10));
        QTest::qWait(20);
        // The pointer is over the button again, and the count stays at the two reports from
        // before.
        QCOMPARE(root->property("hovers").toList().size(), 2);

        // A focus request takes focus on the next turn; Tab moves to the item carrying the next identifier
        // that comes first depth first, past the next item of the focus chain.
        first->setProperty("requestsFocus", true);
        QTRY_VERIFY(first->hasActiveFocus());
        // This is the first and only focus report, so the earlier mouse click did not give the
        // button focus.
        QCOMPARE(root->property("focuses").toList(), (QVariantList{true}));
        QVERIFY(pressTab(first));
        QQuickItem *target = scene.window.activeFocusItem();
        QVERIFY(target);
        QCOMPARE(target->objectName(), u"audio-workspace-target"_s);
        QCOMPARE(target->property("order").toInt(), 1);
        QCOMPARE(root->property("focuses").toList(), (QVariantList{true, false}));

        // A next identifier no item carries leaves Tab its usual course.
        second->forceActiveFocus();
        // The result is left unchecked here: only the focus leaving the button matters, not who
        // handled the key.
        pressTab(second);
        QVERIFY(scene.window.activeFocusItem() != second);

        // Blocking takes focus away, disables the button and its key equivalent, and ignores Tab.
        first->forceActiveFocus();
        QVERIFY(first->hasActiveFocus());
        first->setProperty("isAccessibilityHidden", true);
        QVERIFY(!first->hasActiveFocus());
        QVERIFY(!first->isEnabled());
        QVERIFY(!first->activeFocusOnTab());
        QTest::keyClick(&scene.window, Qt::Key_K, Qt::ControlModifier);
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(25, 10));
        // The count is unchanged from before the block, so neither the key equivalent nor the
        // click got through.
        QCOMPARE(root->property("presses").toInt(), 2);
        // The focus request set earlier is still true. The wait shows that it is not carried out
        // while the button is blocked.
        QTest::qWait(20);
        QVERIFY(!first->hasActiveFocus());

        // Unblocking enables the button; its standing focus request takes focus again.
        first->setProperty("isAccessibilityHidden", false);
        QVERIFY(first->isEnabled());
        QTRY_VERIFY(first->hasActiveFocus());
    }

    void textFields()
    {
        // Each field is bound to a property of the Column and writes its edits back to that
        // property, so a typed key makes a full round: field, edited signal, property, and the
        // binding back to the field.
        Scene scene(R"(
Column {
    property string title: "Draft"
    property string search: ""
    property int titleWrites: 0
    AudioWorkspaceTextFieldControl {
        identifier: "audio-story-title-field"
        placeholder: "Title"
        width: 200
        value: parent.title
        onEdited: (text) => { parent.titleWrites += 1; parent.title = text }
    }
    AudioWorkspaceSearchControl {
        identifier: "audio-transcript-search"
        placeholder: "Search"
        width: 200
        value: parent.search
        onEdited: (text) => parent.search = text
    }
})");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QQuickItem *root = scene.root.get();
        QQuickItem *title = scene.item("audio-story-title-field");
        QQuickItem *search = scene.item("audio-transcript-search");
        QVERIFY(title && search);
        QCOMPARE(title->property("text").toString(), u"Draft"_s);
        QCOMPARE(title->property("placeholderText").toString(), u"Title"_s);

        // Typing writes the binding once per key and leaves the caret where it is.
        title->forceActiveFocus();
        // The caret is put at the start because a field that reset its text on the way back would
        // move it to the end. After one key it must be at 1.
        title->setProperty("cursorPosition", 0);
        QTest::keyClick(&scene.window, Qt::Key_X);
        QCOMPARE(root->property("title").toString(), u"xDraft"_s);
        // One key gives one write: the value coming back through the binding must not count as a
        // new edit.
        QCOMPARE(root->property("titleWrites").toInt(), 1);
        QCOMPARE(title->property("cursorPosition").toInt(), 1);

        // A new bound text replaces the field's text.
        root->setProperty("title", u"Final"_s);
        QCOMPARE(title->property("text").toString(), u"Final"_s);
        // A change from outside reaches the field without being reported as an edit, so the count
        // of writes stays at 1.
        QCOMPARE(root->property("titleWrites").toInt(), 1);

        // Blocking ends the editing, disables the field and drops keys; unblocking does not give focus back.
        title->forceActiveFocus();
        title->setProperty("isAccessibilityHidden", true);
        QVERIFY(!title->hasActiveFocus());
        QVERIFY(!title->isEnabled());
        // The key goes to the window, where the blocked field no longer has focus, so the bound
        // text must stay as it was.
        QTest::keyClick(&scene.window, Qt::Key_Y);
        QCOMPARE(root->property("title").toString(), u"Final"_s);
        title->setProperty("isAccessibilityHidden", false);
        QVERIFY(title->isEnabled());
        QVERIFY(!title->hasActiveFocus());

        // The search field follows its text both ways and stays usable.
        search->forceActiveFocus();
        QVERIFY(search->hasActiveFocus());
        // Two keys in a row show that the field keeps its focus and its text when the first letter
        // has made the round through the binding.
        QTest::keyClick(&scene.window, Qt::Key_A);
        QTest::keyClick(&scene.window, Qt::Key_B);
        QCOMPARE(root->property("search").toString(), u"ab"_s);
        // Clearing the property has to empty the field as well; an empty text must not be taken
        // for no change.
        root->setProperty("search", QString());
        QCOMPARE(search->property("text").toString(), QString());
        QVERIFY(search->isEnabled());
    }

    void layoutItems()
    {
        Scene scene(R"(
Column {
    width: 500
    AudioWorkspaceEagerAdaptiveGrid {
        objectName: "grid"
        width: 500; minimumColumnWidth: 150; spacing: 10
        Repeater { model: 4; Item { objectName: "cell"; implicitWidth: 20; implicitHeight: 30 + index } }
    }
    AudioStudioFlowLayout {
        objectName: "flow"
        width: 100; spacing: 4
        Item { implicitWidth: 60; implicitHeight: 10 }
        Item { implicitWidth: 60; implicitHeight: 12 }
    }
})");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QQuickItem *grid = scene.item("grid");
        QQuickItem *flow = scene.item("flow");
        QVERIFY(grid && flow);
        // 500 wide: three columns of 160, rows 32 and 33 tall.
        QTRY_COMPARE(grid->implicitHeight(), 32.0 + 10 + 33);
        QList<QQuickItem *> cells;
        // The Repeater is itself an item and appears among the grid's children, so the cells are
        // picked by name.
        for (QQuickItem *child : grid->childItems())
            if (child->objectName() == u"cell")
                cells.append(child);
        QCOMPARE(cells.size(), 4);
        // The third column starts after two columns and two gaps: 2 * (160 + 10) = 340. The cell
        // is stretched from its own 20 to the column's 160.
        QCOMPARE(cells[2]->position(), QPointF(340, 0));
        QCOMPARE(cells[2]->size(), QSizeF(160, 32));
        QCOMPARE(cells[3]->position(), QPointF(0, 42));
        // Two children of 60 and a gap of 4 need 124, more than the 100 available, so they stand
        // in two rows.
        QTRY_COMPARE(flow->implicitHeight(), 10.0 + 4 + 12);
        QCOMPARE(flow->childItems()[1]->position(), QPointF(0, 14));
    }

    // A container arranges its children for the inputs it has now: changing one after the first
    // pass moves them.
    void aChangedInputLaysTheChildrenOutAgain_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qreal>("value");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QPointF>("before");
        QTest::addColumn<QPointF>("after");
        // The text stops inside the open brace on purpose: the scene of the test below adds the
        // name, the children and the closing brace.
        const QString grid =
            u"AudioWorkspaceEagerAdaptiveGrid { width: 500; minimumColumnWidth: 150; spacing: 10"_s;
        // 500 wide: three columns of 160, the last child on a second row; 240 wide columns make
        // two columns of 245, a row 31 tall; without spacing the second row starts at 32.
        QTest::newRow("grid column width") << grid << QByteArray("minimumColumnWidth") << qreal(240)
                                           << u"third"_s << QPointF(340, 0) << QPointF(0, 41);
        QTest::newRow("grid spacing")
            << grid << QByteArray("spacing") << qreal(0) << u"fourth"_s << QPointF(0, 42) << QPointF(0, 32);
        // One row of children 20 wide, each a spacing after the one before.
        QTest::newRow("flow spacing")
            << u"AudioStudioFlowLayout { width: 100; spacing: 4"_s << QByteArray("spacing") << qreal(12)
            << u"third"_s << QPointF(48, 0) << QPointF(64, 0);
    }

    void aChangedInputLaysTheChildrenOutAgain()
    {
        QFETCH(QString, container);
        QFETCH(QByteArray, input);
        QFETCH(qreal, value);
        QFETCH(QString, child);
        QFETCH(QPointF, before);
        QFETCH(QPointF, after);
        // The container's text takes the place of the %1, so grid and flow get the same four
        // children. Their heights differ by one so that a wrong row height shows up in a position.
        Scene scene(QStringLiteral(R"(
Item {
    width: 600; height: 400
    %1
        objectName: "layout"
        Item { implicitWidth: 20; implicitHeight: 30 }
        Item { implicitWidth: 20; implicitHeight: 31 }
        Item { objectName: "third"; implicitWidth: 20; implicitHeight: 32 }
        Item { objectName: "fourth"; implicitWidth: 20; implicitHeight: 33 }
    }
})")
                        .arg(container)
                        .toUtf8());
        QVERIFY2(scene.root, qPrintable(scene.error));
        QQuickItem *moved = scene.item(child.toLatin1().constData());
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window) && moved);
        // The first layout has to be reached before the input changes; otherwise the change could
        // be taken up by the first pass and prove nothing about a second one.
        QTRY_COMPARE(moved->position(), before);
        // Setting a property by name returns false when the container declares none of that name,
        // so a misspelt input fails here.
        QVERIFY(scene.item("layout")->setProperty(input.constData(), value));
        QTRY_COMPARE(moved->position(), after);
    }

    // A child whose height follows its width: the container places it once and settles, rather
    // than resizing it while measuring and re-laying itself on every frame.
    void aWrappingChildSettles_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<qreal>("placedWidth");
        // With 300 wide, 310 / 150 gives two columns, each (300 - 10) / 2 = 145 wide.
        QTest::newRow("eager adaptive grid")
            << u"AudioWorkspaceEagerAdaptiveGrid { minimumColumnWidth: 140; spacing: 10"_s << qreal(145);
        // The -1 stands for no fixed width: in the flow the text is expected at its own implicit
        // width.
        QTest::newRow("flow") << u"AudioStudioFlowLayout { spacing: 4"_s << qreal(-1);
    }

    void aWrappingChildSettles()
    {
        QFETCH(QString, container);
        QFETCH(qreal, placedWidth);
        Scene scene(QStringLiteral(R"(
Item {
    width: 300; height: 400
    %1
        objectName: "layout"
        width: 300
        Text {
            objectName: "text"
            wrapMode: Text.Wrap
            text: "A caption long enough to wrap onto several lines in a narrow column of the layout"
        }
        Rectangle { implicitWidth: 40; implicitHeight: 12 }
    }
})")
                        .arg(container)
                        .toUtf8());
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QQuickItem *layout = scene.item("layout");
        QQuickItem *text = scene.item("text");
        QVERIFY(layout && text);
        if (placedWidth > 0)
            QTRY_COMPARE(text->width(), placedWidth);
        else
            QTRY_COMPARE(text->width(), text->implicitWidth());
        QTRY_VERIFY(layout->implicitHeight() >= text->implicitHeight());

        // The spies are set up only after the layout has reached its expected size, so the changes
        // of the first passes do not count.
        QSignalSpy widths(text, &QQuickItem::widthChanged);
        QSignalSpy heights(layout, &QQuickItem::implicitHeightChanged);
        // The wait leaves time for many frames, in which a layout that kept resizing its child
        // would be recorded.
        QTest::qWait(300);
        QCOMPARE(widths.size(), 0);
        QCOMPARE(heights.size(), 0);
        QCOMPARE(text->height(), text->implicitHeight());
        // The grid case means something only if the text really wraps, since otherwise its height
        // would not depend on the width.
        if (placedWidth > 0)
            QVERIFY(text->property("lineCount").toInt() > 1);
    }

    void revealAnchor()
    {
        Scene scene(R"(
Flickable {
    width: 200; height: 100
    contentHeight: 1000
    AudioWorkspaceSelectionRevealAnchor { objectName: "anchor"; y: 600; width: 200; height: 40 }
})");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QQuickItem *flickable = scene.root.get();
        QQuickItem *anchor = scene.item("anchor");
        QVERIFY(anchor);
        // The signal is given by its text form because the anchor is held as a plain QQuickItem,
        // which has no such member to point to.
        QSignalSpy revealed(anchor, SIGNAL(revealed()));
        anchor->setProperty("isSelected", true);
        QCOMPARE(flickable->property("contentY").toDouble(), 0.0); // on the next turn
        QTRY_COMPARE(revealed.size(), 1);
        // The view scrolls just far enough to bring the anchor's lower edge to the bottom: 600 +
        // 40 - 100 = 540.
        QCOMPARE(flickable->property("contentY").toDouble(), 640.0 - 100);

        // Staying selected does not scroll again; selecting again after a deselection does.
        flickable->setProperty("contentY", 0.0);
        // Moving the anchor while it stays selected must not scroll either; the new position is
        // used by the next reveal.
        anchor->setProperty("y", 601.0);
        QTest::qWait(20);
        QCOMPARE(revealed.size(), 1);
        // Both changes happen within one turn, and the deselection must still be noticed for the
        // second reveal to come.
        anchor->setProperty("isSelected", false);
        anchor->setProperty("isSelected", true);
        QTRY_COMPARE(revealed.size(), 2);
        QCOMPARE(flickable->property("contentY").toDouble(), 641.0 - 100);
        // The anchor takes no mouse buttons, so it does not catch presses meant for the content it
        // lies over.
        QVERIFY(!anchor->acceptedMouseButtons());
    }
};

TAVLIN_TEST(WorkspaceControlsTest)

} // namespace workspace_controls_test

#include "WorkspaceControlsTest.moc"
