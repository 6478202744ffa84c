/*
 * Checks the help screen's controls at two levels: the C++ values that decide colours, sizes,
 * category items, step numbers and image sources, and the QML items that show them. The first
 * tests call those functions and structs directly. The guide block tests present a block, load its
 * view into a window and look its items up by object name. The last test loads the controls
 * together from inline QML and drives them through properties and signals, so the names and
 * default sizes must agree on both sides.
 */
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/help/WebsiteHelpControls.h"
#include "ui/help/WebsiteHelpGuideBlockPresentation.h"

#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace help_screen_controls_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using test::findQuickItem;

namespace {

// Lets the data rows name a colour by role, so that one row serves every theme. An unknown name
// gives a null string instead of failing here, so a new role must be added to this map first.
QString role(const TavlinThemePalette &palette, const QString &name)
{
    const QMap<QString, QString> roles{{u"secondaryText"_s, palette.secondaryText},
                                       {u"primaryText"_s, palette.primaryText},
                                       {u"accent"_s, palette.projectTypes.wedding.foreground},
                                       {u"knockoutText"_s, palette.knockoutText},
                                       {u"knockout"_s, palette.knockout},
                                       {u"surface"_s, palette.surface},
                                       {u"border"_s, palette.border}};
    return roles.value(name);
}

// A block view laid into a window at a width, with its presentation.
struct BlockStage
{
    // The window belongs to the stage, so items found through it must not be used after the stage
    // is gone.
    test::QuickViewWindow view{QSize(600, 800)};

    // Presents the block as C++ data first and hands the result to the view as a property, at a
    // width of 500. It must succeed before an item is looked up.
    bool show(const TavlinHelpGuideBlock &block, const QString &imagesFolder = {})
    {
        return view.show("WebsiteHelpGuideBlockView",
                         {{u"block"_s, QVariant::fromValue(presentGuideBlock(block, imagesFolder))},
                          {u"theme"_s, u"dark"_s}},
                         500);
    }
    // Gives null for a name that is not in the view, which the tests for absent items rely on. An
    // item that is there but hidden is still found.
    QQuickItem *item(const QString &name) const { return view.item(name); }
};

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end of it.
class HelpScreenControlsTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void appKitColors_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << "#000000" << QColor(0, 0, 0);
        QTest::newRow("empty is black") << "" << QColor(0, 0, 0);
        // Hashes are stripped from both ends only; one left inside makes the text unreadable, as a
        // later row shows.
        QTest::newRow("hashes at both ends") << "##FFFFFF##" << QColor(255, 255, 255);
        QTest::newRow("mixed case") << "#1A2b3C" << QColor(26, 43, 60);
        QTest::newRow("unreadable is black") << "#12345z" << QColor(0, 0, 0);
        QTest::newRow("a hash inside is unreadable") << "#12#456" << QColor(0, 0, 0);
        // The text is read as one hexadecimal number whose lowest 24 bits are the colour, so ff
        // sets only blue and the digits are not doubled as in CSS.
        QTest::newRow("short number") << "#ff" << QColor(0, 0, 255);
        QTest::newRow("plus sign") << "+ff00" << QColor(0, 255, 0);
        // The leading aa lies above the lowest 24 bits, so it is dropped and not taken as alpha.
        QTest::newRow("high bytes ignored") << "#aa112233" << QColor(0x11, 0x22, 0x33);
        // Sixteen digits just fill 64 bits and the last six give the colour; a seventeenth
        // overflows and makes the text unreadable.
        QTest::newRow("sixteen digits") << "ffffffffff123456" << QColor(0x12, 0x34, 0x56);
        QTest::newRow("too large for 64 bits") << "1ffffffffff123456" << QColor(0, 0, 0);
    }
    void appKitColors()
    {
        QFETCH(QString, hex);
        QFETCH(QColor, expected);
        const QColor color = appKitColorFromHex(hex);
        QCOMPARE(color, expected);
        QCOMPARE(color.alpha(), 255);
    }

    void appKitColorIsBlackWhereTheViewColourIsClear()
    {
        // The two readers agree on good input and differ only in what they fall back to: clear in
        // one, opaque black in the other.
        QCOMPARE(colorFromHex(u"#12345z"), QColor(Qt::transparent));
        QCOMPARE(appKitColorFromHex(u"#12345z"), QColor(Qt::black));
        QCOMPARE(appKitColorFromHex(u"#d97757"), colorFromHex(u"#d97757"));
    }

    // The tint and background columns hold role names, not colours; the test looks them up in each
    // theme's palette.
    void actionControlColours_data()
    {
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("subsection");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<QString>("background"); // empty: clear
        QTest::addColumn<int>("borderWidth");
        QTest::newRow("navigation") << true << false << true << "secondaryText"
                                    << "" << 0;
        // Within navigation only a selected subsection takes the accent; a selected entry that is
        // not one takes the primary text colour. Neither gets a background or a border.
        QTest::newRow("navigation, selected subsection") << true << true << true << "accent"
                                                         << "" << 0;
        QTest::newRow("navigation, selected") << true << true << false << "primaryText"
                                              << "" << 0;
        QTest::newRow("chip, selected") << false << true << false << "knockoutText"
                                        << "knockout" << 1;
        // A chip ignores the subsection flag, which is set here but changes neither its colours
        // nor its font size.
        QTest::newRow("chip") << false << false << true << "secondaryText"
                              << "surface" << 1;
    }
    void actionControlColours()
    {
        QFETCH(bool, navigation);
        QFETCH(bool, selected);
        QFETCH(bool, subsection);
        QFETCH(QString, tint);
        QFETCH(QString, background);
        QFETCH(int, borderWidth);
        // Run for every theme, because two roles could share a colour in one palette and hide a
        // mix-up there.
        for (const TavlinTheme theme : allTavlinThemes) {
            const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
            const WebsiteHelpActionControl control{u"Upload"_s, u"help-nav"_s, selected,
                                                   palette,     navigation,    subsection};
            QCOMPARE(control.contentTint(), appKitColorFromHex(role(palette, tint)));
            QCOMPARE(control.background(), background.isEmpty()
                                               ? QColor(Qt::transparent)
                                               : appKitColorFromHex(role(palette, background)));
            QCOMPARE(control.borderWidth(), borderWidth);
            // The border colour matters only where a border is drawn, so navigation controls are
            // not checked for it.
            if (borderWidth)
                QCOMPARE(control.borderColor(), appKitColorFromHex(palette.border));
            QCOMPARE(control.semibold(), selected);
            QCOMPARE(control.leftAligned(), navigation);
            // The smaller font needs both flags: a chip marked as a subsection stays at 12.
            QCOMPARE(control.fontSize(), navigation && subsection ? 11.5 : 12.0);
        }
    }

    // The sizes are worked out while the rows are built, so the test itself only compares. Empty
    // braces stand for a side with no proposed length.
    void sizes_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("expected");
        const TavlinThemePalette &palette = TavlinThemePalette::palette(TavlinTheme::light);
        const WebsiteHelpActionControl chip{u"Export"_s, u"id"_s, false, palette, false, false};
        const WebsiteHelpActionControl subsection{u"Export"_s, u"id"_s, true, palette, true, true};
        // With no proposal the width comes from the last argument, 90, and the height falls to 34;
        // proposed lengths replace both in the next row.
        QTest::newRow("chip without proposals") << chip.sizeThatFits({}, {}, 90) << QSizeF(90, 34);
        QTest::newRow("chip with proposals") << chip.sizeThatFits(120, 40, 90) << QSizeF(120, 40);
        // A subsection ignores the proposed height of 90: its height follows from its title and is
        // 26 when that fits on one line.
        QTest::newRow("short subsection") << subsection.sizeThatFits(200, 90, 0) << QSizeF(200, 26);
        QTest::newRow("accordion without width")
            << WebsiteHelpAccordionControl{u"How do I start?"_s, u"id"_s, false, palette}.sizeThatFits({})
            << QSizeF(400, 52);
        QTest::newRow("category") << WebsiteHelpCategoryControl::sizeThatFits({}) << QSizeF(200, 28);
        QTest::newRow("category with width")
            << WebsiteHelpCategoryControl::sizeThatFits(150) << QSizeF(150, 28);
        QTest::newRow("whole card") << WebsiteHelpWholeCardControl::sizeThatFits({}, {}) << QSizeF(1, 1);
        QTest::newRow("whole card with proposals")
            << WebsiteHelpWholeCardControl::sizeThatFits(300, 120) << QSizeF(300, 120);
        // Only the width is compared, with the height set to 0 on both sides, because the real
        // height depends on the font. A width of 0 is raised to 1, and no width at all gives 320.
        QTest::newRow("wrapped text at zero width")
            << QSizeF(WebsiteHelpWrappedText{u"Hi"_s}.sizeThatFits(0).width(), 0) << QSizeF(1, 0);
        QTest::newRow("wrapped text without width")
            << QSizeF(WebsiteHelpWrappedText{u"Hi"_s}.sizeThatFits({}).width(), 0) << QSizeF(320, 0);
    }
    void sizes()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, expected);
        QCOMPARE(size, expected);
    }

    void wrappingTitlesGrowTheirControls()
    {
        // Long enough to wrap at 60 or 80 but not at 2000. Heights of wrapped titles are only
        // compared with each other or with the minimum, since the exact ones depend on the font.
        const QString longTitle = u"Exporting a timeline back to the editor with every marker kept"_s;
        const TavlinThemePalette &palette = TavlinThemePalette::palette(TavlinTheme::light);
        const WebsiteHelpActionControl subsection{longTitle, u"id"_s, false, palette, true, true};
        const qreal narrow = subsection.sizeThatFits(60, {}, 0).height();
        // 26 is the least height of a subsection, so the control grows only once the title needs
        // more room.
        QVERIFY(narrow > 26);
        QVERIFY(narrow > subsection.sizeThatFits(2000, {}, 0).height());

        const WebsiteHelpAccordionControl accordion{longTitle, u"id"_s, false, palette};
        QVERIFY(accordion.sizeThatFits(80).height() > 52);
        QCOMPARE(accordion.sizeThatFits(2000).height(), 52.0);

        const WebsiteHelpWrappedText text{longTitle};
        // Measures one line in the same font at size 13 and rounds it up, so the expected height
        // follows the font of the machine; the control adds 4 to it.
        const qreal line = std::ceil(websiteHelpTextHeight(u"x"_s, websiteHelpSystemFont(13), 100));
        QCOMPARE(WebsiteHelpWrappedText{u"x"_s}.sizeThatFits(100).height(), line + 4);
        QVERIFY(text.sizeThatFits(60).height() > 2 * line);
    }

    void accordionFollowsExpanded()
    {
        WebsiteHelpAccordionControl accordion{u"Title"_s, u"help-faq-1"_s, false,
                                              TavlinThemePalette::palette(TavlinTheme::dark)};
        QCOMPARE(accordion.chevronRoleRawValue(), u"chevronDown"_s);
        // The chevron is worked out when asked for, so a change of the field shows at once without
        // making a new control. The title's colour stays the primary text colour when open.
        accordion.expanded = true;
        QCOMPARE(accordion.chevronRoleRawValue(), u"chevronUp"_s);
        QCOMPARE(accordion.contentTint(), appKitColorFromHex(accordion.palette.primaryText));
    }

    void categoryPicker()
    {
        // Both languages must give the same raw values and identifiers in the same order; only the
        // titles come from the catalog.
        for (const TavlinHelpCatalog *catalog :
             {&TavlinHelpCatalog::english(), &TavlinHelpCatalog::russian()}) {
            const WebsiteHelpCategoryControl picker{TavlinHelpCategory::storyScript, *catalog};
            const QList<WebsiteHelpCategoryItem> items = picker.items();
            QCOMPARE(items.size(), 7);
            const QStringList raw{u"all"_s,         u"general"_s, u"uploading"_s, u"transcription"_s,
                                  u"storyScript"_s, u"export"_s,  u"billing"_s};
            for (qsizetype index = 0; index < items.size(); ++index) {
                QCOMPARE(items[index].rawValue, raw[index]);
                QCOMPARE(items[index].identifier, u"help-category-"_s + raw[index]);
            }
            QCOMPARE(items[0].title, catalog->allCategory);
            QCOMPARE(items[5].title, catalog->exportCategory);
            QCOMPARE(items[6].title, catalog->billingCategory);
            // Index 4 counts the entry for all categories, which stands at 0 before the real ones.
            QCOMPARE(picker.selectedIndex(), 4);
        }
        QCOMPARE(WebsiteHelpControlStyle::categoryAccessibilityLabel(u"ru"_s), u"Раздел справки"_s);
        QCOMPARE(WebsiteHelpControlStyle::categoryAccessibilityLabel(u"en"_s), u"Help category"_s);
        QVERIFY(WebsiteHelpCategoryControl::categoryForItem(u"storyScript"_s) ==
                TavlinHelpCategory::storyScript);
        // Raw values are matched with their case, so Export finds nothing although export is an
        // item.
        QVERIFY(!WebsiteHelpCategoryControl::categoryForItem(u"Export"_s));
        QVERIFY(!WebsiteHelpCategoryControl::categoryForItem(u""_s));
        // An unknown value selects index 0, the entry for all categories.
        QCOMPARE(WebsiteHelpControlStyle::categoryIndex(u"nonsense"_s), 0);
    }

    void readingRequestsAndSectionOffsets()
    {
        const auto first = WebsiteHelpReadingRequest::make(u"quickstart"_s, u"help-section-a"_s);
        const auto second = WebsiteHelpReadingRequest::make(u"quickstart"_s, u"help-section-a"_s);
        // Equal arguments still make unequal requests, so asking for the same section a second
        // time counts as a new request.
        QVERIFY(first != second);
        QVERIFY(first == first);

        WebsiteHelpSectionOffsets offsets{{u"a"_s, 10}, {u"b"_s, 20}};
        // Merges the new offsets into the old: b is replaced by the later 25, c is added, and a
        // stays although the new ones lack it.
        reduceSectionOffsets(offsets, {{u"b"_s, 25}, {u"c"_s, 30}});
        QCOMPARE(offsets, (WebsiteHelpSectionOffsets{{u"a"_s, 10}, {u"b"_s, 25}, {u"c"_s, 30}}));
    }

    void stepNumbers()
    {
        QStringList items;
        // Twelve steps reach past 9, where the leading zero ends: the first is 01 and the last 12.
        for (int index = 0; index < 12; ++index)
            items.append(u"step"_s);
        const auto steps = presentGuideBlock(TavlinHelpGuideSteps{items}, {});
        QCOMPARE(steps.stepNumbers.first(), u"01"_s);
        QCOMPARE(steps.stepNumbers.last(), u"12"_s);
        // Two digits are the least, not the most, so 100 is not cut.
        QCOMPARE(guideStepNumber(100), u"100"_s);
        QCOMPARE(guideStepNumber(9), u"09"_s);
    }

    void illustrationLookup()
    {
        QTemporaryDir folder;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(folder.filePath(u"upload-panel.png"_s)));
        // A second file without the .png ending, to tell a name used exactly as given from one
        // that gets the ending added.
        QVERIFY(QFile(folder.filePath(u"upload-panel.png"_s)).copy(folder.filePath(u"exact.name"_s)));

        QCOMPARE(guideIllustrationSource(u"upload-panel"_s, folder.path()),
                 QUrl::fromLocalFile(folder.filePath(u"upload-panel.png"_s)));
        QCOMPARE(guideIllustrationSource(u"exact.name"_s, folder.path()),
                 QUrl::fromLocalFile(folder.filePath(u"exact.name"_s)));
        // A name that leads to no picture gives an empty URL; these cover a missing file, no name,
        // paths with a folder part and a leading dot.
        for (const QString &name :
             {u"missing"_s, u""_s, u"../upload-panel"_s, u"sub/upload-panel"_s, u".hidden"_s})
            QVERIFY2(guideIllustrationSource(name, folder.path()).isEmpty(), qPrintable(name));
    }

    // Each row lists object names that must be found and names that must not. The numbers in them
    // count from 0, so help-guide-step-2 is the third step.
    void everyBlockKindLoads_data()
    {
        QTest::addColumn<TavlinHelpGuideBlock>("block");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("paragraph") << TavlinHelpGuideBlock(TavlinHelpGuideParagraph{u"One\nTwo"_s})
                                   << QStringList{u"help-guide-paragraph"_s} << QStringList{};
        // The name one past the last bullet must be absent, which shows that no extra item is
        // made.
        QTest::newRow("bullets") << TavlinHelpGuideBlock(TavlinHelpGuideBullets{{u"*a*"_s, u"b"_s}})
                                 << QStringList{u"help-guide-bullets"_s, u"help-guide-bullet-0"_s,
                                                u"help-guide-bullet-1"_s}
                                 << QStringList{u"help-guide-bullet-2"_s};
        // The list itself loads even with nothing in it.
        QTest::newRow("empty bullets")
            << TavlinHelpGuideBlock(TavlinHelpGuideBullets{}) << QStringList{u"help-guide-bullets"_s}
            << QStringList{u"help-guide-bullet-0"_s};
        QTest::newRow("steps") << TavlinHelpGuideBlock(TavlinHelpGuideSteps{{u"a"_s, u"b"_s, u"c"_s}})
                               << QStringList{u"help-guide-steps"_s, u"help-guide-step-2"_s,
                                              u"help-guide-step-number-2"_s}
                               << QStringList{};
        // The second row has one cell for two columns and must still load as a row.
        QTest::newRow("table") << TavlinHelpGuideBlock(
                                      TavlinHelpGuideTable{{u"A"_s, u"B"_s}, {{u"1"_s, u"2"_s}, {u"3"_s}}})
                               << QStringList{u"help-guide-table"_s, u"help-guide-table-header"_s,
                                              u"help-guide-table-row-0"_s, u"help-guide-table-row-1"_s}
                               << QStringList{};
        QTest::newRow("aside") << TavlinHelpGuideBlock(TavlinHelpGuideAside{u"Tip"_s, u"Body"_s})
                               << QStringList{u"help-guide-aside"_s, u"help-guide-aside-title"_s,
                                              u"help-guide-aside-body"_s}
                               << QStringList{};
        // Without a picture file the frame and the caption remain, but the item that carries the
        // picture's name is not created.
        QTest::newRow("missing illustration")
            << TavlinHelpGuideBlock(TavlinHelpGuideImage{u"nowhere"_s, u"Alt"_s, u"Caption"_s})
            << QStringList{u"help-guide-illustration"_s, u"help-guide-illustration-caption"_s}
            << QStringList{u"help-illustration-nowhere"_s};
    }
    void everyBlockKindLoads()
    {
        QFETCH(TavlinHelpGuideBlock, block);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        BlockStage stage;
        // A failed QVERIFY2 leaves the test here with the loading error, so no item is looked up
        // in a view that did not load.
        QVERIFY2(stage.show(block), qPrintable(stage.view.error()));
        for (const QString &name : present)
            QVERIFY2(stage.item(name), qPrintable(name));
        for (const QString &name : absent)
            QVERIFY2(!stage.item(name), qPrintable(name));
        // Bullets are let off because the empty list may have no height; every other block must
        // take up room.
        QVERIFY(stage.view.root->height() > 0 || std::holds_alternative<TavlinHelpGuideBullets>(block));
    }

    void stepsAreSeparatedByRules()
    {
        BlockStage stage;
        QVERIFY(stage.show(TavlinHelpGuideSteps{{u"a"_s, u"b"_s, u"c"_s}}));
        QVERIFY(stage.item(u"help-guide-step-divider-0"_s)->isVisible());
        QVERIFY(stage.item(u"help-guide-step-divider-1"_s)->isVisible());
        // Each step has a divider, but the last one is hidden: three steps show two rules and a
        // single step none. The hidden one exists, so its visibility is checked and not its
        // absence.
        QVERIFY(!stage.item(u"help-guide-step-divider-2"_s)->isVisible());

        BlockStage single;
        QVERIFY(single.show(TavlinHelpGuideSteps{{u"only"_s}}));
        QVERIFY(!single.item(u"help-guide-step-divider-0"_s)->isVisible());
    }

    void tableEdges()
    {
        // A table without headers keeps its header item but hides it, and the hidden header must
        // take no room, so the first row starts at 0.
        BlockStage headless;
        QVERIFY(headless.show(TavlinHelpGuideTable{{}, {{u"1"_s, u"2"_s}}}));
        QVERIFY(!headless.item(u"help-guide-table-header"_s)->isVisible());
        // The first row's divider sits right at the box's inner margin.
        QCOMPARE(headless.item(u"help-guide-table-row-0"_s)->y(), 0.0);

        BlockStage empty;
        QVERIFY(empty.show(TavlinHelpGuideTable{}));
        // With neither headers nor rows the box keeps its own height of 24.
        QCOMPARE(empty.item(u"help-guide-table"_s)->height(), 24.0);
    }

    void asideWithoutTitle()
    {
        BlockStage stage;
        QVERIFY(stage.show(TavlinHelpGuideAside{{}, u"Body"_s}));
        // The title item is made even when there is no title, so it must be hidden, not missing.
        QVERIFY(!stage.item(u"help-guide-aside-title"_s)->isVisible());
        QVERIFY(stage.item(u"help-guide-aside-body"_s)->isVisible());
    }

    void illustrationWithImage()
    {
        QTemporaryDir folder;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The file name must match the block's image name plus .png, or the view takes the path
        // for a missing picture.
        QVERIFY(image.save(folder.filePath(u"upload-panel.png"_s)));
        // Declared after the folder and so destroyed before it: the picture file stays in place as
        // long as the view is there.
        BlockStage stage;
        QVERIFY(
            stage.show(TavlinHelpGuideImage{u"upload-panel"_s, u"The upload panel"_s, u""_s}, folder.path()));
        QQuickItem *probe = stage.item(u"help-illustration-upload-panel"_s);
        QVERIFY(probe);
        QCOMPARE(probe->property("accessibilityLabel").toString(), u"The upload panel"_s);
        // The picture takes the width and the height its proportions give.
        QCOMPARE(probe->width(), 500.0);
        // The picture is 40 by 20, so at a width of 500 its height is 500 × 20 / 40 = 250.
        QCOMPARE(probe->height(), 250.0);
    }

    void controlsLoad()
    {
        // Declared before the root item, so it is destroyed after it; the items must not outlive
        // their engine.
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        // The search field is bound to the column's query, so the test can change the query from
        // outside as a screen would. Controls given no width show their defaults.
        component.setData(R"(import QtQuick
import Tavlin.Ui
Column {
    width: 500
    property string query: "fir"
    WebsiteHelpActionControl { title: "Upload"; identifier: "help-nav-upload"; navigation: true; subsection: true; width: 200 }
    WebsiteHelpAccordionControl { title: "How do I start?"; identifier: "help-faq-start"; theme: "dark" }
    WebsiteHelpCategoryControl { selection: "storyScript"; language: "ru" }
    WebsiteHelpSearchControl { identifier: "help-search"; query: parent.query; placeholder: "Search" }
    WebsiteHelpWholeCardControl { title: "Quick start"; summary: "First steps"; identifier: "help-card-quickstart" }
    WebsiteHelpAccessibilityMarker { identifier: "help-marker"; label: "Marker" }
    WebsiteHelpWrappedText { width: 300; text: "Write to us"; textColor: WebsiteHelpControlStyle.appKitColor("#777777") }
    WebsiteHelpCard { width: 400; title: "Support"; iconRole: "messageCircle"; Text { objectName: "help-card-content"; text: "Inside" } }
}
)",
                          QUrl());
        // A failed create gives null, and the check below then reports the component's error text.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        // Neither help-category-picker nor help-support-description is set in the QML above: the
        // controls bring these names themselves.
        for (const QString &name : {u"help-nav-upload"_s, u"help-faq-start"_s, u"help-category-picker"_s,
                                    u"help-search"_s, u"help-card-quickstart"_s, u"help-marker"_s,
                                    u"help-support-description"_s, u"help-card-content"_s})
            QVERIFY2(findQuickItem(root.get(), name), qPrintable(name));

        QQuickItem *action = findQuickItem(root.get(), u"help-nav-upload"_s);
        QCOMPARE(action->height(), 26.0);
        // The string form of the signal is used because the test has no C++ class for this control
        // to point into.
        QSignalSpy triggered(action, SIGNAL(triggered()));
        // Emits clicked as a press would. It must lead to exactly one triggered and must not check
        // the control, whose selection comes from outside.
        QMetaObject::invokeMethod(action, "clicked");
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(action->property("checked").toBool(), false);

        QQuickItem *accordion = findQuickItem(root.get(), u"help-faq-start"_s);
        // No width was set, so the control takes its default of 400 and is not stretched to the
        // column's 500.
        QCOMPARE(accordion->width(), 400.0);
        QCOMPARE(accordion->height(), 52.0);

        QQuickItem *picker = findQuickItem(root.get(), u"help-category-picker"_s);
        // storyScript stands fifth, after the entry for all categories and three others.
        QCOMPARE(picker->property("currentIndex").toInt(), 4);
        QCOMPARE(picker->height(), 28.0);

        QQuickItem *search = findQuickItem(root.get(), u"help-search"_s);
        QCOMPARE(search->property("text").toString(), u"fir"_s);
        QSignalSpy edited(search, SIGNAL(edited(QString)));
        // Changing the field's own text counts as an edit and is reported once, with the new text.
        search->setProperty("text", u"firs"_s);
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.first().first().toString(), u"firs"_s);
        // Catches the query up with the text already in the field, as an owner would after an
        // edit. Nothing must be reported back, or the two would answer each other.
        root->setProperty("query", u"firs"_s);
        QCOMPARE(edited.size(), 1);
        // A different query from outside replaces the text, still without an edit being reported.
        root->setProperty("query", u"other"_s);
        QCOMPARE(search->property("text").toString(), u"other"_s);
        QCOMPARE(edited.size(), 1);

        QCOMPARE(findQuickItem(root.get(), u"help-marker"_s)->width(), 1.0);
    }
};

TAVLIN_TEST(HelpScreenControlsTest)

} // namespace help_screen_controls_test

#include "HelpScreenControlsTest.moc"
