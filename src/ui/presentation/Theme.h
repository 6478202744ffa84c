#pragma once

#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class QJSEngine;
class QQmlEngine;

namespace tavlin {

class TavlinPresentationSettings;

// The window's theme and its palette, for every view: `Theme.primaryText`, `Theme.colors` where a
// control takes the whole palette. There is one theme per process; it follows the presentation settings
// handed to follow(), and each QML engine reads it through an instance of its own.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString theme READ themeRawValue NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY changed)
    Q_PROPERTY(QColor canvas READ canvas NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor hover READ hover NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor strongBorder READ strongBorder NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(QColor knockout READ knockout NOTIFY changed)
    Q_PROPERTY(QColor knockoutText READ knockoutText NOTIFY changed)
    Q_PROPERTY(QColor successForeground READ successForeground NOTIFY changed)
    Q_PROPERTY(QColor warningForeground READ warningForeground NOTIFY changed)
    Q_PROPERTY(QColor errorForeground READ errorForeground NOTIFY changed)
    Q_PROPERTY(QColor errorBackground READ errorBackground NOTIFY changed)
    Q_PROPERTY(QColor fieldError READ fieldError NOTIFY changed)
    Q_PROPERTY(QColor controlHandle READ controlHandle NOTIFY changed)

public:
    explicit Theme(QObject *parent = nullptr);
    ~Theme() override;

    // The instance an engine reads; the engine owns it.
    static Theme *create(QQmlEngine *, QJSEngine *);

    // The process's theme and palette, as the views read them.
    static TavlinTheme current();
    static const TavlinPaletteColors &currentColors();
    // Sets the theme for this run until the followed settings change it.
    static void setCurrent(TavlinTheme theme);
    // From now on the theme is the settings' theme (the settings followed before are let go), and light
    // once they are gone; null lets go only.
    static void follow(TavlinPresentationSettings *settings);

    QString themeRawValue() const { return rawValue(current()); }
    bool isDark() const { return current() == TavlinTheme::dark; }
    TavlinPaletteColors colors() const { return currentColors(); }
    QColor canvas() const { return currentColors().canvas; }
    QColor surface() const { return currentColors().surface; }
    QColor hover() const { return currentColors().hover; }
    QColor border() const { return currentColors().border; }
    QColor strongBorder() const { return currentColors().strongBorder; }
    QColor primaryText() const { return currentColors().primaryText; }
    QColor secondaryText() const { return currentColors().secondaryText; }
    QColor tertiaryText() const { return currentColors().tertiaryText; }
    QColor placeholderText() const { return currentColors().placeholderText; }
    QColor knockout() const { return currentColors().knockout; }
    QColor knockoutText() const { return currentColors().knockoutText; }
    QColor successForeground() const { return currentColors().successForeground; }
    QColor warningForeground() const { return currentColors().warningForeground; }
    QColor errorForeground() const { return currentColors().errorForeground; }
    QColor errorBackground() const { return currentColors().errorBackground; }
    QColor fieldError() const { return currentColors().fieldError; }
    QColor controlHandle() const { return currentColors().controlHandle; }

Q_SIGNALS:
    void changed();
};

// Sets the process's theme for a scope and puts the one before back at its end (tests, one-off renders).
class ScopedTheme
{
public:
    explicit ScopedTheme(TavlinTheme theme) : m_previous(Theme::current()) { Theme::setCurrent(theme); }
    ~ScopedTheme() { Theme::setCurrent(m_previous); }
    ScopedTheme(const ScopedTheme &) = delete;
    ScopedTheme &operator=(const ScopedTheme &) = delete;

private:
    TavlinTheme m_previous;
};

} // namespace tavlin
