#pragma once

#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// A text push button drawn from the palette: its title (also the accessible label), identifier, flags and the
// colours it draws from the palette. `action` runs only on a press while enabled.
struct TextButtonControl
{
    Q_GADGET
    QML_VALUE_TYPE(textButtonControl)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled CONSTANT)
    Q_PROPERTY(bool emphasized MEMBER emphasized CONSTANT)
    Q_PROPERTY(bool showsBorder MEMBER showsBorder CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor titleColor READ titleColor CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)
    Q_PROPERTY(int borderWidth READ borderWidth CONSTANT)

public:
    static constexpr int cornerRadius = 8;
    static constexpr int titlePointSize = 13;

    QString title;
    QString identifier;
    bool selected = false;
    bool isEnabled = true;
    TavlinThemePalette palette;
    bool emphasized = false;
    bool showsBorder = false;
    std::function<void()> action;

    // The action is left out: two controls that draw alike are equal.
    bool operator==(const TextButtonControl &other) const
    {
        return title == other.title && identifier == other.identifier && selected == other.selected &&
               isEnabled == other.isEnabled && palette == other.palette && emphasized == other.emphasized &&
               showsBorder == other.showsBorder;
    }

    bool isFilled() const { return (selected || emphasized) && isEnabled; }
    QColor background() const;
    QColor titleColor() const;
    QColor borderColor() const;
    int borderWidth() const { return showsBorder ? 1 : 0; }

    // Runs the action when enabled; true when it ran.
    bool press() const;
};

} // namespace tavlin
