/*
 * Keeps the current theme and language in memory, announces changes by signal and stores each
 * choice. The toggles go through the setters, so all changes take the same path.
 */
#include "ui/TavlinPresentationSettings.h"

#include "platform/UserDefaults.h"

namespace tavlin {

// A missing or unknown stored theme gives the fallback; for the language, anything but "ru" gives
// English.
TavlinPresentationSettings::TavlinPresentationSettings(UserDefaults &defaults, TavlinTheme fallbackTheme,
                                                       QObject *parent)
    : QObject(parent), m_defaults(defaults),
      m_theme(themeFromRawValue(defaults.string(themeKey)).value_or(fallbackTheme)),
      m_locale(defaults.string(localeKey) == u"ru" ? TavlinPresentationLocale::ru
                                                   : TavlinPresentationLocale::en)
{
}

TavlinPaletteColors TavlinPresentationSettings::colors() const
{
    return TavlinPaletteColors::from(TavlinThemePalette::palette(m_theme));
}

void TavlinPresentationSettings::setTheme(TavlinTheme theme)
{
    // The field is set before the signal, so slots already read the new value.
    if (m_theme != theme) {
        m_theme = theme;
        Q_EMIT themeChanged();
    }
    // Also runs when nothing changed: picking the theme that was only a fallback still stores it.
    m_defaults.setValue(themeKey, rawValue(theme));
}

void TavlinPresentationSettings::setLocale(TavlinPresentationLocale locale)
{
    if (m_locale != locale) {
        m_locale = locale;
        Q_EMIT localeChanged();
    }
    m_defaults.setValue(localeKey, rawValue(locale));
}

void TavlinPresentationSettings::toggleTheme()
{
    setTheme(m_theme == TavlinTheme::dark ? TavlinTheme::light : TavlinTheme::dark);
}

void TavlinPresentationSettings::toggleLocale()
{
    setLocale(m_locale == TavlinPresentationLocale::en ? TavlinPresentationLocale::ru
                                                       : TavlinPresentationLocale::en);
}

} // namespace tavlin
