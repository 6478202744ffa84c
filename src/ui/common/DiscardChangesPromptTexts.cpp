/*
 * Gathers the discard prompt's texts, chosen by locale and subject, and its colours, chosen by
 * theme, into one value.
 */
#include "ui/common/DiscardChangesPromptTexts.h"

namespace tavlin {

DiscardChangesCopy DiscardChangesPromptTexts::copy(const QString &locale, const QString &theme,
                                                   const QString &subject)
{
    const auto &catalog = TavlinDiscardChangesCatalog::catalog(
        presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en),
        subject == u"changes"      ? TavlinDiscardChangesCatalog::Subject::changes
        : subject == u"generation" ? TavlinDiscardChangesCatalog::Subject::generation
                                   : TavlinDiscardChangesCatalog::Subject::typedText);
    const TavlinTheme chosen = themeFromRawValue(theme).value_or(TavlinTheme::light);
    // The fields are filled by position. The four texts share a type, so a swapped pair would
    // still compile and show under the wrong name.
    return {catalog.title, catalog.message, catalog.discard, catalog.keepEditing,
            TavlinPaletteColors::from(TavlinThemePalette::palette(chosen))};
}

} // namespace tavlin
