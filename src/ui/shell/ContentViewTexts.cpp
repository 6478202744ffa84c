/*
 * Keeps one text set per language, both built on the first call and shared by later ones, so
 * callers get a lasting reference; a locale other than ru gets English.
 */
#include "ui/shell/ContentViewTexts.h"

namespace tavlin {

const ContentViewTexts &ContentViewTexts::of(TavlinPresentationLocale locale)
{
    static const ContentViewTexts english{
        .exportSettingsWereNotSaved =
            QStringLiteral("Export settings were not saved. Check your connection and select them again."),
    };
    static const ContentViewTexts russian{
        .exportSettingsWereNotSaved =
            QStringLiteral("Настройки экспорта не сохранены. Проверьте соединение и выберите их ещё раз."),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
