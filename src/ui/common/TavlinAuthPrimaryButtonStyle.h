#pragma once

#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The look of the sign-in screens' primary button in one state of (enabled, hovered, pressed,
// focused). Press wins over hover; a disabled button looks the same whatever the pointer does.
struct TavlinAuthPrimaryButtonPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(authPrimaryButtonPresentation)
    Q_PROPERTY(QString backgroundHex MEMBER backgroundHex CONSTANT)
    Q_PROPERTY(QString foregroundHex MEMBER foregroundHex CONSTANT)
    Q_PROPERTY(QString outlineHex MEMBER outlineHex CONSTANT)
    Q_PROPERTY(double backgroundOpacity MEMBER backgroundOpacity CONSTANT)
    Q_PROPERTY(double foregroundOpacity MEMBER foregroundOpacity CONSTANT)
    Q_PROPERTY(double outlineOpacity MEMBER outlineOpacity CONSTANT)
    Q_PROPERTY(double shadowOpacity MEMBER shadowOpacity CONSTANT)
    Q_PROPERTY(qreal verticalOffset MEMBER verticalOffset CONSTANT)
    Q_PROPERTY(qreal scale MEMBER scale CONSTANT)
    // The colour texts as colours, with the opacities applied; a text that is no colour gives the
    // clear colour.
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor foreground READ foreground CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)

public:
    QString backgroundHex;
    QString foregroundHex;
    QString outlineHex;
    double backgroundOpacity = 1;
    double foregroundOpacity = 1;
    double outlineOpacity = 0.45;
    double shadowOpacity = 0.12;
    qreal verticalOffset = 0; // negative lifts the face
    qreal scale = 1;

    bool operator==(const TavlinAuthPrimaryButtonPresentation &) const = default;

    QColor background() const { return withOpacity(backgroundHex, backgroundOpacity); }
    QColor foreground() const { return withOpacity(foregroundHex, foregroundOpacity); }
    QColor outline() const { return withOpacity(outlineHex, outlineOpacity); }
    // The shadow is the palette's knockout, as is the face.
    QColor shadow() const { return withOpacity(backgroundHex, shadowOpacity); }

    static TavlinAuthPrimaryButtonPresentation make(const TavlinThemePalette &palette, bool isEnabled,
                                                    bool isHovered, bool isPressed, bool isFocused);

private:
    static QColor withOpacity(const QString &hex, double opacity);
};

// The sign-in button's look for the views.
class TavlinAuthPrimaryButtonStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `theme` is "light" or "dark"; any other text reads as light.
    Q_INVOKABLE static tavlin::TavlinAuthPrimaryButtonPresentation
    presentation(const QString &theme, bool isEnabled, bool isHovered, bool isPressed, bool isFocused);
};

} // namespace tavlin
