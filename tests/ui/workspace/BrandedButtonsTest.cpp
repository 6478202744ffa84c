/*
 * Checks the look, size and input handling of the branded buttons and links, along with the shared
 * fonts and the merging of reported bar heights. Looks, fonts and heights are tested by direct
 * calls that need no window. The view tests wrap a QML snippet in a Scene, verify that its root
 * was created and its window exposed, and then look up items by name. They send synthetic mouse
 * and key events to the window and read the outcome back through item properties, mostly a presses
 * counter declared in the snippet.
 */
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/TavlinAuthPrimaryButtonStyle.h"
#include "ui/presentation/TavlinSharedFonts.h"
#include "ui/workspace/WorkspaceBarHeightPreferenceKeys.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>

namespace branded_buttons_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Look = TavlinAuthPrimaryButtonPresentation;

namespace {

// A QML scene of the module in a window of its own.
struct Scene
{
    // The import path has to be set before the component is compiled, or the Tavlin.Ui import may
    // not resolve. A snippet that fails to load leaves root null and its reason in error, so a
    // test verifies root before touching any item.
    explicit Scene(const QByteArray &qml, QSize size = QSize(600, 200))
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Layouts\nimport Tavlin.Ui\n" + qml, QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        error = component.errorString();
        window.resize(size);
        // This sets the visual parent only; root stays owned by the unique_ptr.
        if (root)
            root->setParentItem(window.contentItem());
        window.show();
        // The result is stored for the test to verify, since a QVERIFY here would return from the
        // constructor and let the test body run on.
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    QQuickItem *item(const QString &name) const { return test::findQuickItem(window.contentItem(), name); }

    // Members are destroyed in reverse order, so root goes first, then the window that shows it,
    // and last the engine that created it. Keep this order when adding members.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString error;
    bool exposed = false;
};

// The Accessible attached object's "ignored" flag of an item.
bool accessibilityIgnored(QQuickItem *item)
{
    // The attached type belongs to Qt's private headers, so it is recognised by class name among
    // the item's child objects and read as a plain property.
    for (QObject *child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("ignored").toBool();
    // An item without the attached object counts as not ignored, the same answer as a flag that is
    // false.
    return false;
}

// Scene coordinates equal window coordinates here, which is what the QTest mouse functions expect.
// An item 44 high at the top of the window gives y = 22.
QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// View tests build a new Scene per row, so a presses counter starts at 0 in each of them.
class BrandedButtonsTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void authPresentation_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("focused");
        // background, foreground, outline and shadow opacity, vertical offset, scale
        QTest::addColumn<QList<double>>("look");
        // The resting look is the baseline: the next row changes focus alone, and only the outline
        // moves, from 0.45 to 1.
        QTest::newRow("rest") << true << false << false << false << QList<double>{1, 1, 0.45, 0.12, 0, 1};
        QTest::newRow("focused") << true << false << false << true << QList<double>{1, 1, 1, 0.12, 0, 1};
        QTest::newRow("hovered") << true << true << false << false << QList<double>{1, 1, 0.45, 0.2, -1, 1};
        // Both pointer flags are set, yet the shadow is 0.08 and the offset 1, not the 0.2 and -1
        // of hovering.
        QTest::newRow("press wins over hover")
            << true << true << true << false << QList<double>{1, 1, 0.45, 0.08, 1, 0.985};
        // Every other flag is on to show that none leaks through: the outline is 0.35 despite
        // focus, and the scale stays 1 despite the press.
        QTest::newRow("disabled whatever the pointer does")
            << false << true << true << true << QList<double>{0.42, 0.68, 0.35, 0, 0, 1};
    }
    void authPresentation()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, hovered);
        QFETCH(bool, pressed);
        QFETCH(bool, focused);
        // The list is indexed from 0 to 5 below, so every row must supply six numbers in the order
        // given with the column.
        QFETCH(QList<double>, look);
        const TavlinThemePalette &dark = TavlinThemePalette::palette(TavlinTheme::dark);
        const Look expected{dark.knockout, dark.knockoutText, dark.strongBorder, look[0], look[1],
                            look[2],       look[3],           look[4],           look[5]};
        QCOMPARE(Look::make(dark, enabled, hovered, pressed, focused), expected);
        // The second route takes the theme by name, so this also proves that "dark" leads to the
        // same palette as TavlinTheme::dark.
        QCOMPARE(TavlinAuthPrimaryButtonStyle::presentation(u"dark"_s, enabled, hovered, pressed, focused),
                 expected);
    }

    void authColours()
    {
        const TavlinThemePalette &light = TavlinThemePalette::palette(TavlinTheme::light);
        const Look disabled = Look::make(light, false, false, false, false);
        QColor face = colorFromHex(light.knockout);
        // The opacity ends up in the colour's alpha: the face keeps the palette's red, green and
        // blue and gets alpha 0.42.
        face.setAlphaF(0.42f);
        QCOMPARE(disabled.background(), face);
        QCOMPARE(disabled.shadow().alpha(), 0);

        // A role that is no colour text leaves that part invisible, without an error.
        TavlinThemePalette broken = light;
        broken.knockout = u"#12"_s;
        broken.strongBorder = QString();
        // The button must be enabled here. A disabled one has shadow alpha 0 anyway, as checked
        // above, so a transparent shadow would then say nothing about the broken roles.
        const Look look = Look::make(broken, true, true, false, true);
        QCOMPARE(look.background(), QColor(Qt::transparent));
        QCOMPARE(look.outline(), QColor(Qt::transparent));
        QCOMPARE(look.shadow(), QColor(Qt::transparent));
        // The text role was left intact, and one broken role must not spoil the others.
        QCOMPARE(look.foreground(), colorFromHex(light.knockoutText));
    }

    void sharedFonts()
    {
        // Addresses are compared, not values: both calls have to hand out the same font object.
        QCOMPARE(&font12Medium(), &font12Medium());
        QCOMPARE(font12Medium().pixelSize(), 12);
        QCOMPARE(font12Medium().weight(), QFont::Medium);
        QCOMPARE(font13Semibold().pixelSize(), 13);
        QCOMPARE(font13Semibold().weight(), QFont::DemiBold);
        QCOMPARE(font15Regular().pixelSize(), 15);
        // The regular font takes its weight from the application font, so the expected value is
        // read from there instead of being fixed.
        QCOMPARE(font15Regular().weight(), QGuiApplication::font().weight());
    }

    void barHeightReportsMergeToTheTallest()
    {
        qreal bar = WorkspaceNextStepBarHeightPreferenceKey::defaultValue;
        // The order matters. After 48 and 64 the bar is 64; the NaN must leave it so, and the 50
        // that follows shows that later reports still compare properly.
        for (const qreal report : {48.0, 64.0, std::numeric_limits<qreal>::quiet_NaN(), 50.0})
            WorkspaceNextStepBarHeightPreferenceKey::reduce(bar, report);
        QCOMPARE(bar, 64.0);
        qreal compose = ScenarioComposeActionBarHeightPreferenceKey::defaultValue;
        // Here the tallest report comes first, so a reduce that simply kept the last value would
        // give 48 and fail.
        ScenarioComposeActionBarHeightPreferenceKey::reduce(compose, 64);
        ScenarioComposeActionBarHeightPreferenceKey::reduce(compose, 48);
        QCOMPARE(compose, 64.0);
    }

    void clayMetalProbes_data()
    {
        QTest::addColumn<bool>("showsArrow");
        QTest::addColumn<QString>("leadingGlyph");
        QTest::newRow("arrow") << true << QString();
        QTest::newRow("no arrow, leading glyph") << false << u"sparkles"_s;
    }
    void clayMetalProbes()
    {
        QFETCH(bool, showsArrow);
        QFETCH(QString, leadingGlyph);
        // The flag is inserted as QML source text, hence the words true and false. Passing both
        // values to one arg call fills %1 and %2 in a single pass, so a percent sign in the glyph
        // name would not be replaced again.
        Scene scene(QStringLiteral(R"(ColumnLayout {
    width: 500
    property int presses: 0
    TavlinClayMetalButton {
        title: 'Export'; identifier: 'audio-export-primary'
        showsArrow: %1; leadingGlyph: '%2'
        onAction: parent.presses += 1
    }
    TavlinClayMetalButton {
        title: 'Wide'; identifier: 'wide'; fullWidth: true
    }
})")
                        .arg(showsArrow ? u"true"_s : u"false"_s, leadingGlyph)
                        .toUtf8());
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(scene.exposed);
        QQuickItem *hit = scene.item(u"audio-export-primary"_s);
        QVERIFY(hit);
        QCOMPARE(hit->property("title").toString(), u"Export"_s);
        QVERIFY(scene.item(u"audio-export-primary-metal-ring"_s));
        QVERIFY(scene.item(u"audio-export-primary-content"_s));
        // Presence is compared with the flag, so the row without an arrow fails if the frame
        // exists after all.
        QCOMPARE(scene.item(u"audio-export-primary-arrow-right-frame"_s) != nullptr, showsArrow);

        // Natural width unless full width; the hit layer covers the whole face.
        QQuickItem *button = hit->parentItem();
        // The layout is 500 wide, so a narrower button shows that it was not stretched.
        QVERIFY(button->width() < 500);
        QVERIFY(qAbs(button->width() - button->implicitWidth()) < 1.0); // laid out on whole pixels
        QCOMPARE(hit->width(), button->width());
        QQuickItem *wide = scene.item(u"wide"_s);
        QCOMPARE(wide->parentItem()->width(), 500.0);
        QCOMPARE(wide->width(), 500.0);

        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centreOf(hit));
        QCOMPARE(scene.root->property("presses").toInt(), 1);
    }

    // The next step's call to action: a clay metal button 42 high with an arrow and no shortcut,
    // whose identifiers stay when it is disabled or hidden from accessibility.
    void nextStepCallToAction_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("enabled") << true << false;
        QTest::newRow("disabled") << false << false;
        QTest::newRow("hidden from accessibility") << true << true;
    }
    void nextStepCallToAction()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, hidden);
        Scene scene(QStringLiteral(R"(Item {
    width: 600; height: 100
    property int presses: 0
    property real reportedHeight: cta.height
    WorkspaceNextStepMetalCTA {
        id: cta
        title: 'Review transcript'; identifier: 'audio-workspace-next-step-primary'
        isEnabled: %1; isAccessibilityHidden: %2
        onAction: parent.presses += 1
    }
})")
                        .arg(enabled ? u"true"_s : u"false"_s, hidden ? u"true"_s : u"false"_s)
                        .toUtf8());
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(scene.exposed);
        // The ring's names lack the "-primary" of the identifier passed in, unlike the clay metal
        // button above, whose ring name is its identifier plus "-metal-ring".
        QQuickItem *whole = scene.item(u"audio-workspace-next-step-metal-ring"_s);
        QQuickItem *frame = scene.item(u"audio-workspace-next-step-metal-ring-frame"_s);
        QQuickItem *hit = scene.item(u"audio-workspace-next-step-primary"_s);
        QVERIFY(whole && frame && hit);
        QVERIFY(scene.item(u"audio-workspace-next-step-primary-arrow-right-frame"_s));
        QCOMPARE(scene.root->property("reportedHeight").toReal(), 42.0);
        QCOMPARE(frame->size(), whole->size());
        QCOMPARE(hit->width(), whole->width());
        QCOMPARE(accessibilityIgnored(hit), hidden);
        // Hiding affects the hit layer alone; the surrounding item stays visible to accessibility
        // in every row.
        QVERIFY(!accessibilityIgnored(whole));

        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centreOf(hit));
        // The hidden row expects 1 press as well: being hidden from accessibility does not stop
        // the mouse.
        QCOMPARE(scene.root->property("presses").toInt(), enabled ? 1 : 0);
    }

    void authPrimaryButtonView()
    {
        Scene scene(R"(TavlinAuthPrimaryButton {
    property int presses: 0
    title: 'Sign In'; identifier: 'auth-submit'; theme: 'dark'
    onAction: presses += 1
})");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(scene.exposed);
        QQuickItem *hit = scene.item(u"auth-submit"_s);
        QVERIFY(hit);
        QVERIFY(scene.item(u"auth-submit-neutral-face"_s));
        QCOMPARE(scene.root->height(), 44.0);

        // Taken once, before the press changes the scale, and reused so that press, release and
        // the later click hit the same point.
        const QPoint centre = centreOf(hit);
        // Press and release are sent separately because the pressed look exists only between them.
        QTest::mousePress(&scene.window, Qt::LeftButton, {}, centre);
        QVERIFY(scene.root->property("isPressed").toBool());
        const Look pressed = scene.root->property("look").value<Look>();
        QCOMPARE(pressed.scale, 0.985);
        QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, centre);
        QVERIFY(!scene.root->property("isPressed").toBool());
        QCOMPARE(scene.root->property("presses").toInt(), 1);

        scene.root->setProperty("isEnabled", false);
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre);
        // The count stays at the 1 from the earlier press, so the disabled button swallowed this
        // click.
        QCOMPARE(scene.root->property("presses").toInt(), 1);
        QCOMPARE(scene.root->property("look").value<Look>().backgroundOpacity, 0.42);
    }

    void textLink()
    {
        Scene scene(R"(Row {
    property int presses: 0
    TextLink {
        objectName: 'auth-create-account'
        text: 'Create account'; tint: '#1f1e1d'; pixelSize: 14
        onClicked: parent.presses += 1
    }
})");
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(scene.exposed);
        QQuickItem *link = scene.item(u"auth-create-account"_s);
        QQuickItem *text = scene.item(u"auth-create-account-text"_s);
        QVERIFY(link && text);
        QCOMPARE(link->height(), 28.0);
        QCOMPARE(text->size(), link->size());
        QQuickItem *label = link->property("contentItem").value<QQuickItem *>();
        // The link is 8 wider than its label in total: a label of 90 gives a link of 98.
        QCOMPARE(link->width(), label->implicitWidth() + 8);

        // The pointer may still rest where an earlier case left it.
        QTest::mouseMove(&scene.window, QPoint(500, 150));
        // Hover changes may arrive after the mouse move returns, so the underline is polled until
        // it settles rather than read once.
        QTRY_VERIFY(!label->property("font").value<QFont>().underline());
        QTest::mouseMove(&scene.window, centreOf(link));
        QTRY_VERIFY(label->property("font").value<QFont>().underline());
        QTest::mouseMove(&scene.window, QPoint(500, 150));
        QTRY_VERIFY(!label->property("font").value<QFont>().underline());

        // Key events go to the window's focus item, so the link needs focus before Return can
        // activate it. No click was sent before, so the single press comes from the key.
        link->forceActiveFocus();
        QTest::keyClick(&scene.window, Qt::Key_Return);
        QCOMPARE(scene.root->property("presses").toInt(), 1);
    }
};

TAVLIN_TEST(BrandedButtonsTest)

} // namespace branded_buttons_test

#include "BrandedButtonsTest.moc"
