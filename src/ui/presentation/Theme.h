#pragma once

#include "core/PublishedValue.h"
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
    Q_PROPERTY(QString theme READ themeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(QColor canvas READ canvas NOTIFY canvasChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY surfaceChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY hoverChanged)
    Q_PROPERTY(QColor border READ border NOTIFY borderChanged)
    Q_PROPERTY(QColor strongBorder READ strongBorder NOTIFY strongBorderChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY primaryTextChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY secondaryTextChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY tertiaryTextChanged)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY placeholderTextChanged)
    Q_PROPERTY(QColor knockout READ knockout NOTIFY knockoutChanged)
    Q_PROPERTY(QColor knockoutText READ knockoutText NOTIFY knockoutTextChanged)
    Q_PROPERTY(QColor successForeground READ successForeground NOTIFY successForegroundChanged)
    Q_PROPERTY(QColor warningForeground READ warningForeground NOTIFY warningForegroundChanged)
    Q_PROPERTY(QColor errorForeground READ errorForeground NOTIFY errorForegroundChanged)
    Q_PROPERTY(QColor errorBackground READ errorBackground NOTIFY errorBackgroundChanged)
    Q_PROPERTY(QColor fieldError READ fieldError NOTIFY fieldErrorChanged)
    Q_PROPERTY(QColor controlHandle READ controlHandle NOTIFY controlHandleChanged)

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

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<bool> isDark;
        PublishedValue<tavlin::TavlinPaletteColors> colors;
        PublishedValue<QColor> canvas;
        PublishedValue<QColor> surface;
        PublishedValue<QColor> hover;
        PublishedValue<QColor> border;
        PublishedValue<QColor> strongBorder;
        PublishedValue<QColor> primaryText;
        PublishedValue<QColor> secondaryText;
        PublishedValue<QColor> tertiaryText;
        PublishedValue<QColor> placeholderText;
        PublishedValue<QColor> knockout;
        PublishedValue<QColor> knockoutText;
        PublishedValue<QColor> successForeground;
        PublishedValue<QColor> warningForeground;
        PublishedValue<QColor> errorForeground;
        PublishedValue<QColor> errorBackground;
        PublishedValue<QColor> fieldError;
        PublishedValue<QColor> controlHandle;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void themeChanged();
    void isDarkChanged();
    void colorsChanged();
    void canvasChanged();
    void surfaceChanged();
    void hoverChanged();
    void borderChanged();
    void strongBorderChanged();
    void primaryTextChanged();
    void secondaryTextChanged();
    void tertiaryTextChanged();
    void placeholderTextChanged();
    void knockoutChanged();
    void knockoutTextChanged();
    void successForegroundChanged();
    void warningForegroundChanged();
    void errorForegroundChanged();
    void errorBackgroundChanged();
    void fieldErrorChanged();
    void controlHandleChanged();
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
