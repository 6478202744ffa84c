#include "ui/common/DiscardChangesPromptTexts.h"

namespace tavlin {

void DiscardChangesPromptTexts::setLocale(const QString &locale)
{
    const TavlinPresentationLocale chosen =
        presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en);
    if (chosen == m_locale)
        return;
    m_locale = chosen;
    Q_EMIT changed();
}

void DiscardChangesPromptTexts::setTheme(const QString &theme)
{
    const TavlinTheme chosen = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (chosen == m_theme)
        return;
    m_theme = chosen;
    Q_EMIT changed();
}

} // namespace tavlin
