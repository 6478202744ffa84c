/*
 * Declares the object through which QML and C++ share the theme and language. QML sees read-only
 * string properties and the palette, and changes them only through the two toggles; C++ code uses
 * the enum getters and setters. Bindings refresh through the two change signals.
 */
#pragma once

#include "ui/TavlinPresentationLocale.h"
#include "ui/TavlinTheme.h"
#include "ui/TavlinThemePalette.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

class UserDefaults;

// The interface's theme and language, read from the user defaults at construction and written back
// on every change the user makes.
class TavlinPresentationSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString theme READ themeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QString locale READ localeRawValue NOTIFY localeChanged)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY themeChanged)

public:
    // Changing a key orphans the values already stored under it, and users fall back to the
    // defaults.
    static inline const QString themeKey = QStringLiteral("pro.tavlin.presentation.theme");
    static inline const QString localeKey = QStringLiteral("pro.tavlin.presentation.locale");

    // defaults must outlive this object.
    TavlinPresentationSettings(UserDefaults &defaults, TavlinTheme fallbackTheme = TavlinTheme::light,
                               QObject *parent = nullptr);

    TavlinTheme theme() const { return m_theme; }
    TavlinPresentationLocale locale() const { return m_locale; }
    // The text QML sees is the same as the stored one, "light" or "dark".
    QString themeRawValue() const { return rawValue(m_theme); }
    QString localeRawValue() const { return rawValue(m_locale); }
    TavlinPaletteColors colors() const;

    void setTheme(TavlinTheme theme);
    void setLocale(TavlinPresentationLocale locale);
    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void toggleLocale();

Q_SIGNALS:
    // Notifies both `theme` and `colors`, since the palette is computed from the theme.
    void themeChanged();
    void localeChanged();

private:
    // Held by reference, not owned.
    UserDefaults &m_defaults;
    TavlinTheme m_theme;
    TavlinPresentationLocale m_locale;
};

} // namespace tavlin
