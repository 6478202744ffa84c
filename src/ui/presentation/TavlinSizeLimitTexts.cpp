/*
 * Picks the Russian or English wording for an input refused because of its size; a locale other
 * than `ru` gets English.
 */
#include "ui/presentation/TavlinSizeLimitTexts.h"

namespace tavlin {

QString sizeLimitTitle(SizeLimitedInput input, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    switch (input) {
    case SizeLimitedInput::timeline:
        return ru ? QStringLiteral("Таймлайн слишком большой") : QStringLiteral("Timeline too large");
    case SizeLimitedInput::audio:
        return ru ? QStringLiteral("Звук слишком большой") : QStringLiteral("Audio too large");
    }
    // Reached only for a value outside the enumeration. With no default case, the compiler can
    // warn when an enumerator lacks a text.
    return {};
}

// Selects a template first and inserts the limit last, so both inputs share one conversion to
// megabytes.
QString sizeLimitMessage(SizeLimitedInput input, SizeLimitExceeded limit, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    QString text;
    switch (input) {
    case SizeLimitedInput::timeline:
        text = ru ? QStringLiteral("Этот таймлайн больше %1 МБ, а Tavlin читает таймлайны до %1 МБ. "
                                   "Экспортируйте таймлайн покороче и выберите его снова.")
                  : QStringLiteral("This timeline is larger than %1 MB, the most Tavlin can read. "
                                   "Export a shorter timeline and choose it again.");
        break;
    case SizeLimitedInput::audio:
        text = ru ? QStringLiteral("Подготовленный звук больше %1 МБ, а Tavlin загружает звук до %1 МБ. "
                                   "Выберите таймлайн покороче.")
                  : QStringLiteral("The prepared audio is larger than %1 MB, the most Tavlin can upload. "
                                   "Choose a shorter timeline.");
        break;
    }
    // arg() replaces every %1, which is why the Russian templates can name the limit twice and the
    // English ones once.
    return text.arg(sizeLimitMegabytes(limit.limitBytes));
}

} // namespace tavlin
