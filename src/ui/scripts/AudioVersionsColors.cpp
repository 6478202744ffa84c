/*
 * Picks the scripts stage's colours by theme: the themed getters test for the dark theme, and any
 * other theme value gets the light colour.
 */
#include "ui/scripts/AudioVersionsColors.h"

#include "ui/presentation/TavlinThemePalette.h"

namespace tavlin {

const QColor &lightInk()
{
    // Being local to the function, the static does not depend on the order in which source files
    // initialise their globals.
    static const QColor color = colorFromHex(u"#272727");
    return color;
}

const QColor &lightAccent()
{
    static const QColor color = colorFromHex(u"#D97757");
    return color;
}

const QColor &lightAccentWash()
{
    static const QColor color = colorFromHex(u"#F8EBE9");
    return color;
}

const QColor &lightWarning()
{
    static const QColor color = colorFromHex(u"#9A6700");
    return color;
}

const QColor &lightWarningWash()
{
    static const QColor color = colorFromHex(u"#FFF7D6");
    return color;
}

const QColor &lightError()
{
    static const QColor color = colorFromHex(u"#B76E68");
    return color;
}

QColor versionsInk(TavlinTheme theme)
{
    // The dark arm is a temporary, so the result has to be returned by value; a reference would
    // dangle.
    return theme == TavlinTheme::dark ? colorFromHex(u"#F8F8F4") : lightInk();
}

QColor versionsAccent(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? colorFromHex(u"#FFAA8B") : lightAccent();
}

QColor versionsAccentWash(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? colorFromHex(u"#4A2A22") : lightAccentWash();
}

QColor versionsWarning(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? colorFromHex(u"#F5C86A") : lightWarning();
}

QColor versionsWarningWash(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? colorFromHex(u"#493719") : lightWarningWash();
}

QColor versionsError(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? colorFromHex(u"#FF9A8E") : lightError();
}

QColor themedHex(TavlinTheme theme, QStringView light, QStringView dark)
{
    // Only the chosen string is parsed, and the caller's text need only outlive the call.
    return colorFromHex(theme == TavlinTheme::dark ? dark : light);
}

} // namespace tavlin
