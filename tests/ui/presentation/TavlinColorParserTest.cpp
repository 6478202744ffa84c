/*
 * Checks two things: how colorFromHex turns text into a QColor, and that the light and dark
 * palettes hold the expected colour texts. The parser test is data driven, so Qt Test runs
 * colourTexts once for each row that colourTexts_data adds. The palette test first compares chosen
 * roles with fixed values, then flattens each palette through paletteTexts and sends each text
 * back through the parser.
 */
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QRegularExpression>
#include <QTest>

namespace tavlin_color_parser_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// A role added to the palette must be added here too, or the form and opacity checks skip it. The
// size check in palettesHoldTheirValues then needs the new total.
QStringList paletteTexts(const TavlinThemePalette &p)
{
    QStringList texts{p.canvas,       p.surface,         p.elevated,    p.hover,
                      p.border,       p.strongBorder,    p.primaryText, p.secondaryText,
                      p.tertiaryText, p.placeholderText, p.knockout,    p.knockoutText};
    const TavlinProjectTypeColors &types = p.projectTypes;
    for (const TavlinColorPair &pair :
         {p.info, p.success, p.warning, p.error, p.beta, types.wedding, types.documentary, types.commercial,
          types.event, types.creator, types.celebration})
        texts << pair.foreground << pair.background;
    return texts;
}

} // namespace

class TavlinColorParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        // Laid out as 0xAARRGGBB, so an accepted six-digit text has ff on top: faf9f5 gives
        // 0xfffaf9f5.
        QTest::addColumn<uint>("rgba"); // 0 is the transparent colour

        QTest::newRow("lower case") << u"#faf9f5"_s << 0xfffaf9f5u;
        QTest::newRow("upper case, no hash") << u"FAF9F5"_s << 0xfffaf9f5u;
        QTest::newRow("hashes around") << u"###faf9f5##"_s << 0xfffaf9f5u;
        // Hashes are dropped at the ends only; the inner one stays and spoils the number.
        QTest::newRow("hash inside") << u"#fa#9f5"_s << 0u;
        QTest::newRow("short form") << u"#fff"_s << 0u;
        QTest::newRow("with alpha") << u"#faf9f5ff"_s << 0u;
        // Six characters remain after the hash, so length alone does not reject this row.
        QTest::newRow("space") << u"#faf9f "_s << 0u;
        QTest::newRow("leading space") << u" faf9f"_s << 0u;
        QTest::newRow("letter after f") << u"#faf9fg"_s << 0u;
        QTest::newRow("hex prefix") << u"0x1234"_s << 0u;
        // A leading sign counts as one of the six characters, so +12345 is read as 0x012345.
        QTest::newRow("plus and five digits") << u"+12345"_s << 0xff012345u;
        // Minus zero is still zero and gives opaque black, while -00001 below is rejected.
        QTest::newRow("minus and zeros") << u"-00000"_s << 0xff000000u;
        QTest::newRow("minus and non-zero") << u"-00001"_s << 0u;
        QTest::newRow("two signs") << u"+-0000"_s << 0u;
        QTest::newRow("empty") << QString() << 0u;
        QTest::newRow("only hashes") << u"########"_s << 0u;
    }

    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(uint, rgba);
        const QColor colour = colorFromHex(text);
        QCOMPARE(colour.rgba(), QRgb(rgba));
        // Rejected text must still give a valid RGB colour; an invalid QColor would have the spec
        // Invalid.
        QCOMPARE(colour.spec(), QColor::Rgb);
    }

    void palettesHoldTheirValues()
    {
        const TavlinThemePalette &light = TavlinThemePalette::palette(TavlinTheme::light);
        const TavlinThemePalette &dark = TavlinThemePalette::palette(TavlinTheme::dark);
        QCOMPARE(light.canvas, u"#faf9f5"_s);
        QCOMPARE(light.placeholderText, u"#908e85"_s);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(light.error, (TavlinColorPair{u"#b23c34"_s, u"#f7eceb"_s}));
        QCOMPARE(light.projectTypes.wedding, (TavlinColorPair{u"#ab5133"_s, u"#f7ece6"_s}));
        QCOMPARE(light.projectTypes.celebration, (TavlinColorPair{u"#3a7477"_s, u"#e6f0ef"_s}));
        QCOMPARE(dark.canvas, u"#1f1f1e"_s);
        QCOMPARE(dark.knockoutText, u"#1f1f1e"_s);
        QCOMPARE(dark.info, (TavlinColorPair{u"#80aadd"_s, u"#243d5e"_s}));
        QCOMPARE(dark.projectTypes.event, (TavlinColorPair{u"#a89fde"_s, u"#2c2742"_s}));
        QCOMPARE(dark.projectTypes.documentary, (TavlinColorPair{u"#8fbcab"_s, u"#1e3a30"_s}));
        QVERIFY(light != dark);

        // Every role is filled with a well-formed colour text that draws as an opaque colour.
        static const QRegularExpression form(u"^#[0-9a-f]{6}$"_s);
        for (const TavlinThemePalette *palette : {&light, &dark}) {
            const QStringList texts = paletteTexts(*palette);
            // 12 single texts plus 11 pairs of two make 34.
            QCOMPARE(texts.size(), 34);
            for (const QString &text : texts) {
                QVERIFY2(form.match(text).hasMatch(), qPrintable(text));
                QCOMPARE(colorFromHex(text).alpha(), 255);
            }
        }
    }
};

TAVLIN_TEST(TavlinColorParserTest)

} // namespace tavlin_color_parser_test

#include "TavlinColorParserTest.moc"
