/*
 * Holds the current theme and language, seeded from the user defaults, and announces and stores
 * changes. Toggles call the set methods, which call the assign methods and then write to the
 * store. The signal therefore goes out before the write, and a failed write is only logged while
 * the new choice stays in force.
 */
#include "ui/presentation/TavlinPresentationSettings.h"

#include "platform/LogCategories.h"
#include "platform/UserDefaults.h"

#include <QStringList>

namespace tavlin {

namespace {

// A choice the store could not keep still holds for this run; the next start shows the one kept.
void reportUnstoredChoice(const QString &key, const std::expected<void, UserDefaultsError> &stored)
{
    if (!stored)
        qCWarning(lcUI).noquote() << "The preference" << key
                                  << "was not stored:" << describeUserDefaultsError(stored.error());
}

} // namespace

// An unreadable stored theme counts as none and gives fallbackTheme; a stored locale other than
// "ru" gives English.
TavlinPresentationSettings::TavlinPresentationSettings(UserDefaults &defaults, TavlinTheme fallbackTheme,
                                                       QObject *parent)
    : QObject(parent), m_defaults(defaults),
      m_theme(themeFromRawValue(defaults.string(themeKey)).value_or(fallbackTheme)),
      m_locale(defaults.string(localeKey) == u"ru" ? TavlinPresentationLocale::ru
                                                   : TavlinPresentationLocale::en)
{
    // Needs m_locale, so it runs once the members are set; localeKey itself is not written here.
    writePlatformLanguages();
}

// The helper is static, so it can be called before this object exists.
TavlinPresentationSettings::TavlinPresentationSettings(UserDefaults &defaults, QObject *parent)
    : TavlinPresentationSettings(defaults, systemAppearanceTheme(), parent)
{
}

TavlinTheme TavlinPresentationSettings::systemAppearanceTheme()
{
    // The desktop's appearance is not read on Linux: without a stored choice the theme is light.
    return TavlinTheme::light;
}

void TavlinPresentationSettings::writePlatformLanguages()
{
    reportUnstoredChoice(platformLanguagesKey,
                         m_defaults.setValue(platformLanguagesKey, QStringList{rawValue(m_locale)}));
}

TavlinPaletteColors TavlinPresentationSettings::colors() const
{
    return TavlinPaletteColors::from(TavlinThemePalette::palette(m_theme));
}

void TavlinPresentationSettings::assignTheme(TavlinTheme theme)
{
    // An equal value emits nothing, which keeps two-way bindings from echoing forever.
    if (m_theme != theme) {
        m_theme = theme;
        Q_EMIT themeChanged();
    }
}

void TavlinPresentationSettings::assignLocale(TavlinPresentationLocale locale)
{
    if (m_locale != locale) {
        m_locale = locale;
        Q_EMIT localeChanged();
    }
}

void TavlinPresentationSettings::assignThemeRawValue(const QString &text)
{
    if (const auto theme = themeFromRawValue(text))
        assignTheme(*theme);
}

void TavlinPresentationSettings::assignLocaleRawValue(const QString &text)
{
    if (const auto locale = presentationLocaleFromRawValue(text))
        assignLocale(*locale);
}

void TavlinPresentationSettings::setTheme(TavlinTheme theme)
{
    assignTheme(theme);
    // Written even when the theme did not change, so a value set earlier through assignTheme,
    // which stores nothing, is kept too.
    reportUnstoredChoice(themeKey, m_defaults.setValue(themeKey, rawValue(theme)));
}

void TavlinPresentationSettings::setLocale(TavlinPresentationLocale locale)
{
    assignLocale(locale);
    reportUnstoredChoice(localeKey, m_defaults.setValue(localeKey, rawValue(locale)));
    // Must follow assignLocale, because it writes m_locale.
    writePlatformLanguages();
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
