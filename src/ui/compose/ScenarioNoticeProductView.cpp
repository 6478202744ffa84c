/*
 * Turns a notice into what gets drawn: symbol and colour follow from the style, and toVariant
 * gathers them with the stored fields into one map under fixed string keys.
 */
#include "ui/compose/ScenarioNoticeProductView.h"

#include "ui/compose/ScenarioComposeStageSnapshot.h"

namespace tavlin {

QString ScenarioNoticeProductView::symbol() const
{
    // A failure ignores systemImage, so an image set there shows only after the style changes.
    return style == Style::failure ? QStringLiteral("exclamationmark.triangle") : systemImage;
}

QColor ScenarioNoticeProductView::color(TavlinTheme theme) const
{
    const ScenarioComposeSystemColors system = ScenarioComposeSystemColors::of(theme);
    switch (style) {
    case Style::secondary:
        return system.secondaryLabel;
    case Style::warning:
        return system.orange;
    case Style::failure:
        return system.red;
    }
    // Reached only if style holds a value outside the enumeration; such a notice takes the colour
    // of a secondary one.
    return system.secondaryLabel;
}

QVariantMap ScenarioNoticeProductView::toVariant(TavlinTheme theme) const
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("symbol"), symbol()},
            {QStringLiteral("color"), color(theme)},
            {QStringLiteral("spacing"), spacing()},
            {QStringLiteral("maximumLineCount"), maximumLineCount()},
            {QStringLiteral("isAccessibilityHidden"), isAccessibilityHidden}};
}

} // namespace tavlin
