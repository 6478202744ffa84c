/*
 * Holds the colour texts of both themes and turns such texts into colours. A palette is picked by
 * theme, and TavlinPaletteColors::from parses the roles that the views bind to. The two parsers
 * share the trimming of "#" and the unpacking of bytes but treat bad input differently:
 * colorFromHex gives transparent, appKitColorFromHex opaque black. The only lasting data are the
 * two constant palettes, built on first use.
 */
#include "ui/presentation/TavlinThemePalette.h"

#include "core/HexDigit.h"

#include <limits>

namespace tavlin {

// The first call builds both palettes, whichever theme it asks for. They live until the program
// ends, so a caller may keep the reference.
const TavlinThemePalette &TavlinThemePalette::palette(TavlinTheme theme)
{
    // Every foreground of a pair is also a text colour: in the light theme each reaches 4.5:1 on its
    // own background and on every ground of the window (canvas, surface, hover).
    static const TavlinThemePalette light{
        .canvas = QStringLiteral("#faf9f5"),
        .surface = QStringLiteral("#ffffff"),
        .elevated = QStringLiteral("#ffffff"),
        .hover = QStringLiteral("#f0eee7"),
        .border = QStringLiteral("#e7e4d9"),
        .strongBorder = QStringLiteral("#d4d0c4"),
        .primaryText = QStringLiteral("#1f1e1d"),
        .secondaryText = QStringLiteral("#3d3b36"),
        .tertiaryText = QStringLiteral("#73726c"),
        .placeholderText = QStringLiteral("#908e85"),
        .knockout = QStringLiteral("#1f1e1d"),
        .knockoutText = QStringLiteral("#faf9f5"),
        .info = {QStringLiteral("#3266ad"), QStringLiteral("#e7eef9")},
        .success = {QStringLiteral("#4a762e"), QStringLiteral("#ecf2df")},
        .warning = {QStringLiteral("#836817"), QStringLiteral("#f6eedf")},
        .error = {QStringLiteral("#b23c34"), QStringLiteral("#f7eceb")},
        .beta = {QStringLiteral("#6d5db8"), QStringLiteral("#efecf8")},
        .projectTypes =
            {
                .wedding = {QStringLiteral("#ab5133"), QStringLiteral("#f7ece6")},
                .documentary = {QStringLiteral("#487463"), QStringLiteral("#e7f0ec")},
                .commercial = {QStringLiteral("#8c6139"), QStringLiteral("#f4ebe0")},
                .event = {QStringLiteral("#6a62a5"), QStringLiteral("#eeecf6")},
                .creator = {QStringLiteral("#53734b"), QStringLiteral("#ebf0e6")},
                .celebration = {QStringLiteral("#3a7477"), QStringLiteral("#e6f0ef")},
            },
    };
    // As in the light palette, `elevated` equals `surface`. The knockout pair is turned round:
    // near white under dark text here, near black under light text there.
    static const TavlinThemePalette dark{
        .canvas = QStringLiteral("#1f1f1e"),
        .surface = QStringLiteral("#2c2c2a"),
        .elevated = QStringLiteral("#2c2c2a"),
        .hover = QStringLiteral("#34332f"),
        .border = QStringLiteral("#3a3a36"),
        .strongBorder = QStringLiteral("#52514a"),
        .primaryText = QStringLiteral("#f8f8f4"),
        .secondaryText = QStringLiteral("#c3c1b5"),
        .tertiaryText = QStringLiteral("#948f86"),
        .placeholderText = QStringLiteral("#807c72"),
        .knockout = QStringLiteral("#f8f8f4"),
        .knockoutText = QStringLiteral("#1f1f1e"),
        .info = {QStringLiteral("#80aadd"), QStringLiteral("#243d5e")},
        .success = {QStringLiteral("#7ab948"), QStringLiteral("#1b4614")},
        .warning = {QStringLiteral("#d1a041"), QStringLiteral("#483a0f")},
        .error = {QStringLiteral("#ee8884"), QStringLiteral("#5f2a28")},
        .beta = {QStringLiteral("#a89fde"), QStringLiteral("#322d4a")},
        .projectTypes =
            {
                .wedding = {QStringLiteral("#d97757"), QStringLiteral("#3a241c")},
                .documentary = {QStringLiteral("#8fbcab"), QStringLiteral("#1e3a30")},
                .commercial = {QStringLiteral("#d6a25a"), QStringLiteral("#3d2f16")},
                .event = {QStringLiteral("#a89fde"), QStringLiteral("#2c2742")},
                .creator = {QStringLiteral("#93c47d"), QStringLiteral("#21351c")},
                .celebration = {QStringLiteral("#84c4c0"), QStringLiteral("#1c3736")},
            },
    };
    return theme == TavlinTheme::dark ? dark : light;
}

namespace {

// The text between any "#" characters at either end.
QStringView withoutHashes(QStringView text)
{
    // mid and chop only move the ends of the view, so no characters are copied. A text of nothing
    // but "#" ends up empty.
    while (text.startsWith(u'#'))
        text = text.mid(1);
    while (text.endsWith(u'#'))
        text.chop(1);
    return text;
}

// The opaque colour whose red, green and blue are the three low bytes.
QColor colorFromRGB(quint64 value)
{
    // The masks drop everything above the third byte: 0x1d97757 gives d9, 77 and 57, just as
    // 0xd97757 does.
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

} // namespace

QColor colorFromHex(QStringView text)
{
    text = withoutHashes(text);
    // The sign counts as one of the six characters: "+12345" passes and reads as 0x012345, while
    // "+123456" has seven and is refused. The check also makes front() below valid, which it would
    // not be on an empty view.
    if (text.size() != 6)
        return QColor(Qt::transparent);
    // Plain hexadecimal digits with an optional sign; no spaces and no "0x" prefix. A minus sign is only
    // acceptable in front of a zero value.
    qsizetype index = 0;
    const bool negative = text.front() == u'-';
    if (negative || text.front() == u'+')
        index = 1;
    if (index == text.size())
        return QColor(Qt::transparent);
    quint64 value = 0;
    for (; index < text.size(); ++index) {
        const int digit = hexDigitValue(text[index].unicode());
        if (digit < 0)
            return QColor(Qt::transparent);
        // At most six digits get here, so the value stays below 2^24 and needs no overflow check.
        value = value * 16 + quint64(digit);
    }
    // "-00000" is therefore opaque black, while "-00001" is transparent.
    if (negative && value != 0)
        return QColor(Qt::transparent);
    return colorFromRGB(value);
}

QColor withOpacity(QColor color, double opacity)
{
    // Multiplying keeps the transparency the colour already has: alpha 0.5 at opacity 0.5 becomes
    // about 0.25, and a fully transparent colour stays transparent.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Takes a text of any length, so short forms are not expanded: "#fff" reads as 0x000fff, which is
// red 0, green 15 and blue 255.
QColor appKitColorFromHex(QStringView text)
{
    text = withoutHashes(text);
    if (text.startsWith(u'+'))
        text = text.mid(1);
    quint64 value = 0;
    for (const QChar ch : text) {
        const int digit = hexDigitValue(ch.unicode());
        // Another digit would push bits out of the top once the value is above a sixteenth of the
        // maximum. Sixteen significant digits fit and a seventeenth resets the result to 0. A bad
        // digit also discards what was read before it.
        if (digit < 0 || value > (std::numeric_limits<quint64>::max() >> 4)) {
            value = 0;
            break;
        }
        value = value * 16 + quint64(digit);
    }
    return colorFromRGB(value);
}

TavlinPaletteColors TavlinPaletteColors::from(const TavlinThemePalette &palette)
{
    // These two are parsed ahead because `controlHandle` is the lighter of them: `knockoutText`
    // (#faf9f5) in the light theme, `primaryText` (#f8f8f4) in the dark one. Equal lightness picks
    // `knockoutText`.
    const QColor knockoutText = colorFromHex(palette.knockoutText);
    const QColor primaryText = colorFromHex(palette.primaryText);
    // Designated initializers must follow the order of the fields in the struct. `fieldError` is a
    // fixed colour, the same for both themes, and not a role of the palette.
    return {
        .canvas = colorFromHex(palette.canvas),
        .surface = colorFromHex(palette.surface),
        .hover = colorFromHex(palette.hover),
        .border = colorFromHex(palette.border),
        .strongBorder = colorFromHex(palette.strongBorder),
        .primaryText = colorFromHex(palette.primaryText),
        .secondaryText = colorFromHex(palette.secondaryText),
        .tertiaryText = colorFromHex(palette.tertiaryText),
        .placeholderText = colorFromHex(palette.placeholderText),
        .knockout = colorFromHex(palette.knockout),
        .knockoutText = colorFromHex(palette.knockoutText),
        .successForeground = colorFromHex(palette.success.foreground),
        .warningForeground = colorFromHex(palette.warning.foreground),
        .errorForeground = colorFromHex(palette.error.foreground),
        .errorBackground = colorFromHex(palette.error.background),
        .fieldError = colorFromHex(u"#ef4444"),
        .controlHandle = knockoutText.lightnessF() >= primaryText.lightnessF() ? knockoutText : primaryText,
    };
}

} // namespace tavlin
