#pragma once

#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// A colour is "#" and six lower-case hexadecimal digits.
struct TavlinColorPair
{
    QString foreground;
    QString background;
    bool operator==(const TavlinColorPair &) const = default;
};

// One colour pair per project type.
struct TavlinProjectTypeColors
{
    TavlinColorPair wedding;
    TavlinColorPair documentary;
    TavlinColorPair commercial;
    TavlinColorPair event;
    TavlinColorPair creator;
    TavlinColorPair celebration;
    bool operator==(const TavlinProjectTypeColors &) const = default;
};

// The window's eighteen colour roles of one theme, as colour texts.
struct TavlinThemePalette
{
    QString canvas;
    QString surface;
    QString elevated;
    QString hover;
    QString border;
    QString strongBorder;
    QString primaryText;
    QString secondaryText;
    QString tertiaryText;
    QString placeholderText;
    QString knockout;
    QString knockoutText;
    TavlinColorPair info;
    TavlinColorPair success;
    TavlinColorPair warning;
    TavlinColorPair error;
    TavlinColorPair beta;
    TavlinProjectTypeColors projectTypes;

    bool operator==(const TavlinThemePalette &) const = default;

    // The dark palette for `dark`, the light one otherwise.
    static const TavlinThemePalette &palette(TavlinTheme theme);
};

// "#rrggbb" with any number of "#" around the six digits (either letter case, an optional sign as integer
// parsing reads it); anything else is transparent.
QColor colorFromHex(QStringView text);

// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);

// "#" trimmed at both ends, the rest read as an unsigned 64-bit hexadecimal number (optional leading "+")
// whose low three bytes are red, green and blue; an empty or unreadable rest is 0, so the colour is opaque
// black.
QColor appKitColorFromHex(QStringView text);

// The palette as colours, for the views' bindings.
struct TavlinPaletteColors
{
    Q_GADGET
    QML_VALUE_TYPE(paletteColors)
    Q_PROPERTY(QColor canvas MEMBER canvas CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor hover MEMBER hover CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor strongBorder MEMBER strongBorder CONSTANT)
    Q_PROPERTY(QColor primaryText MEMBER primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText CONSTANT)
    Q_PROPERTY(QColor tertiaryText MEMBER tertiaryText CONSTANT)
    Q_PROPERTY(QColor placeholderText MEMBER placeholderText CONSTANT)
    Q_PROPERTY(QColor knockout MEMBER knockout CONSTANT)
    Q_PROPERTY(QColor knockoutText MEMBER knockoutText CONSTANT)
    Q_PROPERTY(QColor successForeground MEMBER successForeground CONSTANT)
    Q_PROPERTY(QColor warningForeground MEMBER warningForeground CONSTANT)
    Q_PROPERTY(QColor errorForeground MEMBER errorForeground CONSTANT)
    Q_PROPERTY(QColor errorBackground MEMBER errorBackground CONSTANT)
    Q_PROPERTY(QColor fieldError MEMBER fieldError CONSTANT)
    Q_PROPERTY(QColor controlHandle MEMBER controlHandle CONSTANT)

public:
    QColor canvas;
    QColor surface;
    QColor hover;
    QColor border;
    QColor strongBorder;
    QColor primaryText;
    QColor secondaryText;
    QColor tertiaryText;
    QColor placeholderText;
    QColor knockout;
    QColor knockoutText;
    QColor successForeground;
    QColor warningForeground;
    QColor errorForeground;
    QColor errorBackground;
    QColor fieldError; // the sign-in fields' error border and error lines
    // The knob of a switch or a slider: the theme's near white, so that it stands out from a dark
    // track and a dark sheet as it does from a light one.
    QColor controlHandle;

    bool operator==(const TavlinPaletteColors &) const = default;

    static TavlinPaletteColors from(const TavlinThemePalette &palette);
};

} // namespace tavlin
