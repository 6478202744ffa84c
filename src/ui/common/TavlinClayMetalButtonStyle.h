#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The geometry a screen gives its clay metal button, in points.
struct TavlinClayMetalButtonMetrics
{
    qreal textSize = 15;
    qreal horizontalPadding = 24;
    qreal height = 42;
    qreal cornerRadius = 10;

    bool operator==(const TavlinClayMetalButtonMetrics &) const = default;
};

// How the clay metal button draws in one state of (enabled, hovered, reduce motion).
struct TavlinClayMetalButtonLook
{
    Q_GADGET
    QML_VALUE_TYPE(clayMetalButtonLook)
    Q_PROPERTY(bool animates MEMBER animates CONSTANT)
    Q_PROPERTY(qreal glowWidth MEMBER glowWidth CONSTANT)
    Q_PROPERTY(qreal glowBlur MEMBER glowBlur CONSTANT)
    Q_PROPERTY(qreal glowOpacity MEMBER glowOpacity CONSTANT)
    Q_PROPERTY(qreal edgeOpacity MEMBER edgeOpacity CONSTANT)
    Q_PROPERTY(qreal faceOpacity MEMBER faceOpacity CONSTANT)
    Q_PROPERTY(qreal titleOpacity MEMBER titleOpacity CONSTANT)
    Q_PROPERTY(qreal lift MEMBER lift CONSTANT)
    Q_PROPERTY(int z MEMBER z CONSTANT)

public:
    bool animates = true; // the ring turns
    qreal glowWidth = 2;
    qreal glowBlur = 7;
    qreal glowOpacity = 0.34;
    qreal edgeOpacity = 0.8;
    qreal faceOpacity = 1;
    qreal titleOpacity = 1;
    qreal lift = 0; // upward offset of the face
    int z = 0;

    bool operator==(const TavlinClayMetalButtonLook &) const = default;

    static TavlinClayMetalButtonLook make(bool isEnabled, bool isHovered, bool reducesMotion);
};

// The drawing helpers of the clay metal button view.
class TavlinClayMetalButtonStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<QColor> ringColors READ ringColors CONSTANT)
    Q_PROPERTY(QString faceColor READ faceColor CONSTANT)
    Q_PROPERTY(qreal hoverTurn MEMBER hoverTurn CONSTANT)

public:
    using QObject::QObject;

    static QList<QColor> ringColors();
    static QString faceColor() { return QStringLiteral("#272727"); }
    // How far the ring turns, once, as the pointer comes onto an enabled button; it stands still
    // otherwise, so that a resting window draws nothing.
    static constexpr qreal hoverTurn = 0.125;

    // The ring's turn in [0, 1) for a moment: one turn every 8 seconds, counted from
    // 2001-01-01 00:00 UTC; 0 when the ring stands still.
    static qreal ringPhase(const QDateTime &now, bool isEnabled, bool reducesMotion);

    Q_INVOKABLE static tavlin::TavlinClayMetalButtonLook look(bool isEnabled, bool isHovered,
                                                              bool reducesMotion)
    {
        return TavlinClayMetalButtonLook::make(isEnabled, isHovered, reducesMotion);
    }
    // For the view's timeline: milliseconds since the Unix epoch, as Date.now() gives them.
    Q_INVOKABLE static qreal ringPhaseAt(double msecsSinceEpoch, bool isEnabled, bool reducesMotion);
    // SVG path data of the band that a stroke of lineWidth along a rounded rectangle of the given
    // size covers, grown by outset on every edge; filled with the odd-even rule.
    Q_INVOKABLE static QString ringPath(qreal width, qreal height, qreal cornerRadius, qreal lineWidth,
                                        qreal outset);
};

} // namespace tavlin
