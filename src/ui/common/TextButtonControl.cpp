/*
 * Picks the colours from the flags, with the filled state checked first; a selected button that is
 * disabled is not filled, so it gets the plain background and a title in tertiaryText.
 */
#include "ui/common/TextButtonControl.h"

namespace tavlin {

QColor TextButtonControl::background() const
{
    if (isFilled())
        return colorFromHex(palette.knockout);
    return colorFromHex(showsBorder ? palette.canvas : palette.surface);
}

QColor TextButtonControl::titleColor() const
{
    if (isFilled())
        return colorFromHex(palette.knockoutText);
    return colorFromHex(isEnabled ? palette.secondaryText : palette.tertiaryText);
}

QColor TextButtonControl::borderColor() const
{
    return colorFromHex(isFilled() ? palette.knockout : palette.border);
}

bool TextButtonControl::press() const
{
    if (!isEnabled || !action)
        return false;
    action();
    return true;
}

} // namespace tavlin
