#pragma once

#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

namespace tavlin {

// A symbol and a wrapping text in one colour, read by assistive technology as one static text:
// the notices of the compose action bar and of the stage's status card.
struct ScenarioNoticeProductView
{
    enum class Style { secondary, warning, failure };

    QString text;
    QString identifier;
    Style style = Style::secondary;
    QString systemImage; // secondary and warning only
    bool isAccessibilityHidden = false;

    // The style's symbol: its own image, or the warning triangle of a failure.
    QString symbol() const;
    // Symbol and text colour, the spacing between them and the line limit (0: none).
    QColor color(TavlinTheme theme) const;
    qreal spacing() const { return style == Style::secondary ? 4 : 6; }
    int maximumLineCount() const { return style == Style::secondary ? 0 : 2; }

    // "text", "identifier", "symbol", "color", "spacing", "maximumLineCount", "isAccessibilityHidden".
    QVariantMap toVariant(TavlinTheme theme) const;

    bool operator==(const ScenarioNoticeProductView &) const = default;
};

} // namespace tavlin
