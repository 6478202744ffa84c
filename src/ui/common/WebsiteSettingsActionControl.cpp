/*
 * Chooses the control's colours from the palette, checking the filled state first; otherwise the
 * background depends on the border flag and the title on the enabled flag.
 */
#include "ui/common/WebsiteSettingsActionControl.h"

namespace tavlin {

QColor WebsiteSettingsActionControl::background() const
{
    if (isFilled())
        return colorFromHex(palette.knockout);
    return colorFromHex(showsBorder ? palette.canvas : palette.surface);
}

QColor WebsiteSettingsActionControl::titleColor() const
{
    if (isFilled())
        return colorFromHex(palette.knockoutText);
    return colorFromHex(isEnabled ? palette.secondaryText : palette.tertiaryText);
}

QColor WebsiteSettingsActionControl::borderColor() const
{
    return colorFromHex(isFilled() ? palette.knockout : palette.border);
}

bool WebsiteSettingsActionControl::press() const
{
    // A press without an action counts as not run, so the caller gets false.
    if (!isEnabled || !action)
        return false;
    action();
    return true;
}

} // namespace tavlin
