#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

class UserDefaults;

// The interface's theme and language, read from the user defaults at construction and written back
// on every change the user makes. Every start and every language change also rewrite the
// per-application language preference (platformLanguagesKey) as a one-element list.
class TavlinPresentationSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    // Writable for two-way bindings: a direct assignment is announced but not stored.
    Q_PROPERTY(QString theme READ themeRawValue WRITE assignThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QString locale READ localeRawValue WRITE assignLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY themeChanged)

public:
    static inline const QString themeKey = QStringLiteral("pro.tavlin.presentation.theme");
    static inline const QString localeKey = QStringLiteral("pro.tavlin.presentation.locale");
    static inline const QString platformLanguagesKey = QStringLiteral("AppleLanguages");

    // defaults must outlive this object. Without a stored theme, the theme is fallbackTheme.
    TavlinPresentationSettings(UserDefaults &defaults, TavlinTheme fallbackTheme, QObject *parent = nullptr);
    // Without a stored theme, the theme follows the system appearance at construction.
    explicit TavlinPresentationSettings(UserDefaults &defaults, QObject *parent = nullptr);

    // The theme that stands for the system's appearance: light, as the desktop's appearance is
    // not followed.
    static TavlinTheme systemAppearanceTheme();

    TavlinTheme theme() const { return m_theme; }
    TavlinPresentationLocale locale() const { return m_locale; }
    QString themeRawValue() const { return rawValue(m_theme); }
    QString localeRawValue() const { return rawValue(m_locale); }
    TavlinPaletteColors colors() const;

    // Change and store the choice.
    void setTheme(TavlinTheme theme);
    void setLocale(TavlinPresentationLocale locale);
    // Change the choice for this run only; nothing is stored.
    void assignTheme(TavlinTheme theme);
    void assignLocale(TavlinPresentationLocale locale);
    void assignThemeRawValue(const QString &text);  // ignores unknown texts
    void assignLocaleRawValue(const QString &text); // ignores unknown texts
    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void toggleLocale();

Q_SIGNALS:
    void themeChanged();
    void localeChanged();

private:
    void writePlatformLanguages();

    UserDefaults &m_defaults;
    TavlinTheme m_theme;
    TavlinPresentationLocale m_locale;
};

} // namespace tavlin
