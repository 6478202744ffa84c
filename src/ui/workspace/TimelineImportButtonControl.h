#pragma once

#include "ui/presentation/TavlinTextContrast.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// What one import push button shows: the title (also its accessible name and tool tip), the
// accessibility identifier and an optional accent ("#" and six hexadecimal digits) that fills it.
struct TimelineImportButtonControl
{
    Q_GADGET
    QML_VALUE_TYPE(timelineImportButtonControl)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString identifier MEMBER identifier CONSTANT)
    Q_PROPERTY(QString accentHex MEMBER accentHex CONSTANT)
    Q_PROPERTY(bool hasAccent READ hasAccent CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentText READ accentText CONSTANT)

public:
    QString title;
    QString identifier;
    QString accentHex; // empty: no accent

    bool operator==(const TimelineImportButtonControl &) const = default;

    bool hasAccent() const { return !accentHex.isEmpty(); }
    QColor accent() const { return hasAccent() ? colorFromHex(accentHex) : QColor(Qt::transparent); }
    // The title's colour on the accent.
    QColor accentText() const { return textColorOnFill(accent()); }
};

} // namespace tavlin
