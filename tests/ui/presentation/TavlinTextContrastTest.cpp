/*
 * Checks that titles on coloured fills stay readable: the contrast ratio itself, the choice
 * between a white and a dark title, and the colour pairs that buttons use. Some pairs come
 * straight from C++ presenters and palettes. The alternative sheets' button settles its title
 * colour in QML, so prominentTitleColor() creates one and reads the colour back. The data slot
 * gathers the pairs for both themes, and the test slot holds them to minimumTextContrast.
 */
#include "ui/presentation/TavlinTextContrast.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/generation/ScenarioGenerationColors.h"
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
    // Declared first so that it is destroyed last: the component and the button both need a living
    // engine. Just a colour value leaves the function.
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tavlin.Ui\n"
                      "AudioStoryAlternativeButton { text: \"Find\"; prominent: true }",
                      QUrl());
    std::unique_ptr<QObject> button(component.create());
    // create() returns null when the import or the markup fails. The QTest check macros return
    // without a value, so they don't fit in a function that returns a colour, and the message goes
    // out through error for the caller to check.
    if (!button) {
        *error = component.errorString();
        return {};
    }
    // The tint is set after creation, so the colour read below is the one that the button's
    // bindings have recomputed for it.
    button->setProperty("tint", tint);
    auto *content = qvariant_cast<QQuickItem *>(button->property("contentItem"));
    // Without a content item the result is an invalid colour, which the isValid() check in the
    // test slot rejects.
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
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white against
        // black gives 1.05 / 0.05 = 21, the largest value there is.
        QTest::newRow("black on white") << u"#000000"_s << u"#ffffff"_s << 21.0;
        QTest::newRow("either order") << u"#ffffff"_s << u"#000000"_s << 21.0;
        QTest::newRow("equal") << u"#e08c70"_s << u"#e08c70"_s << 1.0;
        QTest::newRow("grey just below the minimum") << u"#777777"_s << u"#ffffff"_s << 4.48;
        // White falls short of 4.5 on both accents, so a title on them has to be dark.
        QTest::newRow("white on the salmon accent") << u"#ffffff"_s << u"#e08c70"_s << 2.58;
        QTest::newRow("white on the deeper accent") << u"#ffffff"_s << u"#d97757"_s << 3.12;
    }
    void ratios()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, hence the tolerance of 0.01.
        QVERIFY2(std::abs(contrastRatio(colorFromHex(first), colorFromHex(second)) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(colorFromHex(first), colorFromHex(second)))));
    }

    // White stays where it reads; on a light fill the title turns dark.
    void titleColours()
    {
        QCOMPARE(textColorOnFill(colorFromHex(u"#1f1e1d")), QColor(Qt::white));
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
        // Shared by all the rows: a success doesn't clear it, so a failure in either theme is
        // still there for the check after the loop.
        QString error;
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            // The theme's name goes in front so that the rows of the two passes can be told apart.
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
            // The generation colours and the palette below take the theme as an argument; the
            // other pairs are asked for without one.
            const ScenarioGenerationColors generation = ScenarioGenerationColors::make(theme);
            QTest::newRow(qPrintable(name + u"generation retry"_s))
                << generation.accent << generation.accentText;
            const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
            QTest::newRow(qPrintable(name + u"knockout"_s))
                << colorFromHex(palette.knockout) << colorFromHex(palette.knockoutText);
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void titlesOnFillsReadInBothThemes()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, title);
        // An invalid QColor reads as black, which could pass as a dark title on a light fill, so
        // validity is checked before the ratio.
        QVERIFY(fill.isValid() && title.isValid());
        const double ratio = contrastRatio(title, fill);
        QVERIFY2(ratio >= minimumTextContrast, qPrintable(title.name() + u" on "_s + fill.name() + u": "_s +
                                                          QString::number(ratio, 'f', 2) + u":1"_s));
    }
};

TAVLIN_TEST(TavlinTextContrastTest)

} // namespace tavlin_text_contrast_test

#include "TavlinTextContrastTest.moc"
