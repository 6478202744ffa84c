/*
 * Checks that coloured texts in the interface reach the minimum contrast on the grounds they are
 * drawn on. It first fixes the contrast calculation with known ratios, then the two functions that
 * derive a readable colour from it. After that it applies the same ratio to real colours: palette
 * pairs, accent texts and button titles, taken from the code that supplies them so that a changed
 * colour fails here. One title colour exists only in QML, so a helper creates that button and
 * reads the colour from it.
 */
#include "ui/presentation/TavlinTextContrast.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/generation/ScenarioGenerationColors.h"
#include "ui/help/WebsiteHelpControls.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryAlternativeSheetPresenter.h"
#include "ui/scripts/AudioStoryQuoteDiscoverySheetPresenter.h"
#include "ui/transcript/AudioTranscriptTextEditorSheetPresenter.h"
#include "ui/workspace/TimelineImportButtonControl.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <memory>

namespace tavlin_text_contrast_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

// The title colour that the alternative sheets' button draws on a prominent fill of that tint.
QColor prominentTitleColor(const QColor &tint, QString *error)
{
    // Each call has its own engine. It is declared before the button and so outlives it, which QML
    // objects require.
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tavlin.Ui\n"
                      "AudioStoryAlternativeButton { text: \"Find\"; prominent: true }",
                      QUrl());
    std::unique_ptr<QObject> button(component.create());
    // On failure the reason goes to the caller through error and an invalid colour comes back. On
    // success error is left untouched, so one string can serve several calls.
    if (!button) {
        *error = component.errorString();
        return {};
    }
    // The tint is set after creation, and the title's colour is read only afterwards, so the
    // result shows the binding's answer to this tint and not to the default one.
    button->setProperty("tint", tint);
    auto *content = qvariant_cast<QQuickItem *>(button->property("contentItem"));
    // The content item belongs to the button, so its colour is copied out before the button is
    // destroyed on return.
    return content ? content->property("color").value<QColor>() : QColor();
}

class TavlinTextContrastTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void ratios_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("ratio");
        // Black and white give the largest possible ratio, 21, and the next row swaps them to show
        // that the order of the arguments does not matter. Equal colours give the smallest, 1.
        QTest::newRow("black on white") << u"#000000"_s << u"#ffffff"_s << 21.0;
        QTest::newRow("either order") << u"#ffffff"_s << u"#000000"_s << 21.0;
        QTest::newRow("equal") << u"#e08c70"_s << u"#e08c70"_s << 1.0;
        QTest::newRow("grey just below the minimum") << u"#777777"_s << u"#ffffff"_s << 4.48;
        // White reaches only 2.58 and 3.12 on the two accents, well short of the minimum. That is
        // why titles on such fills cannot simply be white.
        QTest::newRow("white on the salmon accent") << u"#ffffff"_s << u"#e08c70"_s << 2.58;
        QTest::newRow("white on the deeper accent") << u"#ffffff"_s << u"#d97757"_s << 3.12;
    }
    void ratios()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, so they are compared with a tolerance
        // of 0.01.
        QVERIFY2(std::abs(contrastRatio(colorFromHex(first), colorFromHex(second)) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(colorFromHex(first), colorFromHex(second)))));
    }

    // A colour that reads stays; one that does not keeps its hue and moves away from its ground just
    // far enough.
    void readableTextColours_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("ground");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("reads already") << u"#b23c34"_s << u"#ffffff"_s << true;
        QTest::newRow("accent on white") << u"#d97757"_s << u"#ffffff"_s << false;
        QTest::newRow("salmon on the canvas") << u"#e08c70"_s << u"#faf9f5"_s << false;
        QTest::newRow("grey on white") << u"#999999"_s << u"#ffffff"_s << false;
        // On a dark ground the colour has to become lighter, while the rows on light grounds need
        // a darker one, so both directions are covered.
        QTest::newRow("dark blue on a dark surface") << u"#3266ad"_s << u"#2c2c2a"_s << false;
        QTest::newRow("white on white") << u"#ffffff"_s << u"#ffffff"_s << false;
    }
    void readableTextColours()
    {
        QFETCH(QString, color);
        QFETCH(QString, ground);
        QFETCH(bool, unchanged);
        const QColor from = colorFromHex(color);
        const QColor back = colorFromHex(ground);
        const QColor read = readableTextColor(from, back);
        const double ratio = contrastRatio(read, back);
        QVERIFY2(ratio >= minimumTextContrast, qPrintable(read.name() + u": "_s + QString::number(ratio)));
        QCOMPARE(read == from, unchanged);
        if (!unchanged) {
            // The upper limit stops a correction that jumps straight to black or white. With a
            // minimum of 4.5 a changed colour has to land between 4.5 and 4.8.
            QVERIFY2(ratio < minimumTextContrast + 0.3, qPrintable(u"moved too far: "_s + read.name()));
            // Greys have no usable hue, so the comparison is limited to colours with some
            // saturation; the grey and white rows skip it. The tolerance of 0.02 is a share of the
            // full hue circle, about 7 degrees.
            if (from.hslSaturationF() > 0.1)
                QVERIFY2(std::abs(read.hslHueF() - from.hslHueF()) < 0.02, qPrintable(read.name()));
        }
    }

    // Every foreground of a palette pair is drawn as a text (badges, statuses, project types): on
    // its own background in both themes, and in the light theme on every ground of the window too.
    void paletteForegroundsReadAsText_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            const TavlinThemePalette &p = TavlinThemePalette::palette(theme);
            // The pairs are listed by hand, so a pair added to the palette is tested only once it
            // has a line here.
            const std::pair<const char *, const TavlinColorPair *> pairs[] = {
                {"info", &p.info},
                {"success", &p.success},
                {"warning", &p.warning},
                {"error", &p.error},
                {"beta", &p.beta},
                {"wedding", &p.projectTypes.wedding},
                {"documentary", &p.projectTypes.documentary},
                {"commercial", &p.projectTypes.commercial},
                {"event", &p.projectTypes.event},
                {"creator", &p.projectTypes.creator},
                {"celebration", &p.projectTypes.celebration},
            };
            QList<std::pair<QString, QString>> grounds;
            // The list stays empty for the dark theme, so the inner loop below adds nothing there.
            // Eleven pairs give 11 * 4 = 44 rows in the light theme and 11 in the dark one.
            if (theme == TavlinTheme::light)
                grounds = {{u"canvas"_s, p.canvas}, {u"surface"_s, p.surface}, {u"hover"_s, p.hover}};
            for (const auto &[name, pair] : pairs) {
                QTest::addRow("%s %s on its background", qPrintable(rawValue(theme)), name)
                    << colorFromHex(pair->foreground) << colorFromHex(pair->background);
                for (const auto &[groundName, ground] : grounds)
                    QTest::addRow("%s %s on %s", qPrintable(rawValue(theme)), name, qPrintable(groundName))
                        << colorFromHex(pair->foreground) << colorFromHex(ground);
            }
        }
    }
    void paletteForegroundsReadAsText()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, ground);
        const double ratio = contrastRatio(text, ground);
        QVERIFY2(ratio >= minimumTextContrast, qPrintable(text.name() + u" on "_s + ground.name() + u": "_s +
                                                          QString::number(ratio, 'f', 2) + u":1"_s));
    }

    // The accent-coloured texts read on their cards and on the window in both themes: the generation
    // views' ("Fit timeline", the timeline card's toggle and counts, the thought markers) and Help's
    // ("Read guide", the guide's bullets and step numbers).
    void accentTextsRead()
    {
        // These checks run in a loop and not as data rows, so the first failure ends the test. The
        // message therefore names the theme and both colours.
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            const ScenarioGenerationColors colors = ScenarioGenerationColors::make(theme);
            const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
            const QColor surface = colorFromHex(palette.surface);
            const QColor canvas = colorFromHex(palette.canvas);
            const QColor help =
                WebsiteHelpControlStyle::colors(rawValue(theme)).value(u"accentText"_s).value<QColor>();
            const std::pair<QColor, QColor> texts[] = {{colors.accentInk, colors.cardFill},
                                                       {colors.accentInk, surface},
                                                       {help, canvas},
                                                       {help, surface}};
            for (const auto &[text, ground] : texts)
                QVERIFY2(
                    contrastRatio(text, ground) >= minimumTextContrast,
                    qPrintable(QString(rawValue(theme)) + u": "_s + text.name() + u" on "_s + ground.name()));
        }
        // The light card keeps the accent's hue, only deeper.
        const ScenarioGenerationColors light = ScenarioGenerationColors::make(TavlinTheme::light);
        // The ink has to differ from the accent because the accent itself is too pale for text on
        // a light card. The hue check then makes sure that it still looks like the same colour.
        QVERIFY(light.accentInk != light.accent);
        QVERIFY(std::abs(light.accentInk.hslHueF() - light.accent.hslHueF()) < 0.02);
    }

    // White stays where it reads; on a light fill the title turns dark.
    void titleColours()
    {
        QCOMPARE(textColorOnFill(colorFromHex(u"#1f1e1d")), QColor(Qt::white));
        // White on this deeper accent has a ratio of about 5 and stays. On the salmon fill below
        // it would have 2.58, so the dark title is chosen, which reaches about 6.5.
        QCOMPARE(textColorOnFill(colorFromHex(u"#b5522f")), QColor(Qt::white));
        QCOMPARE(textColorOnFill(colorFromHex(u"#e08c70")), colorFromHex(u"#211d1b"));
    }

    // Every title on a filled button reaches 4.5:1 on its fill, in both themes: the accent buttons
    // ("Choose timeline…", "Find", "Replace beat", the transcript editor's "Save", the generation's
    // retry) and the palette's knockout buttons.
    void titlesOnFillsReadInBothThemes_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("title");
        QString error;
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            // Row names start with the theme, which keeps the six rows of one theme apart from
            // those of the other. The first four buttons are asked for their colours without a
            // theme, so only the retry and knockout rows can differ between the two.
            const QString name = QString(rawValue(theme)) + u" "_s;
            const TimelineImportButtonControl choose{u"Choose timeline…"_s, u"timeline-import-empty-choose"_s,
                                                     u"#e08c70"_s};
            QTest::newRow(qPrintable(name + u"choose timeline"_s)) << choose.accent() << choose.accentText();
            const QColor find = AudioStoryAlternativeSheetPresenter::accentColor();
            QTest::newRow(qPrintable(name + u"find alternative"_s))
                << find << prominentTitleColor(find, &error);
            const QColor discovery = AudioStoryQuoteDiscoverySheetPresenter::accentColor();
            QTest::newRow(qPrintable(name + u"quote discovery"_s))
                << discovery << prominentTitleColor(discovery, &error);
            QTest::newRow(qPrintable(name + u"transcript save"_s))
                << AudioTranscriptTextEditorSheetPresenter::saveTint()
                << AudioTranscriptTextEditorSheetPresenter::saveTitleColor();
            const ScenarioGenerationColors generation = ScenarioGenerationColors::make(theme);
            QTest::newRow(qPrintable(name + u"generation retry"_s))
                << generation.accent << generation.accentText;
            const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
            QTest::newRow(qPrintable(name + u"knockout"_s))
                << colorFromHex(palette.knockout) << colorFromHex(palette.knockoutText);
        }
        // Problems from the QML helper are collected during the loop and reported once here, so a
        // component that fails to load shows its own message and not just an invalid title colour.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void titlesOnFillsReadInBothThemes()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, title);
        // Validity comes first because an invalid QColor has zero channels and would be measured
        // like black. On a light fill a missing title could then pass the contrast check.
        QVERIFY(fill.isValid() && title.isValid());
        const double ratio = contrastRatio(title, fill);
        QVERIFY2(ratio >= minimumTextContrast, qPrintable(title.name() + u" on "_s + fill.name() + u": "_s +
                                                          QString::number(ratio, 'f', 2) + u":1"_s));
    }
};

TAVLIN_TEST(TavlinTextContrastTest)

} // namespace tavlin_text_contrast_test

#include "TavlinTextContrastTest.moc"
