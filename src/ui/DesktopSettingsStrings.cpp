/*
 * Fixes the title's language once, at construction; a locale other than `ru` gets the English
 * text.
 */
#include "ui/DesktopSettingsStrings.h"

namespace tavlin {

DesktopSettingsStrings::DesktopSettingsStrings(TavlinPresentationLocale locale)
    : reportProblem(locale == TavlinPresentationLocale::ru ? QStringLiteral("Отправить диагностику")
                                                           : QStringLiteral("Send diagnostics"))
{
}

} // namespace tavlin
