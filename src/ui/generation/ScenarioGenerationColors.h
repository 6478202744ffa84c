#pragma once

#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The accent of the generation views: the thought markers, the status card, the pulse glyph and the
// XML timeline.
QColor generationAccentColor();

// The colours the generation views share in one theme: the card fill, its outline and shadow, and
// the theme's text colours.
struct ScenarioGenerationColors
{
    Q_GADGET
    QML_VALUE_TYPE(generationColors)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentText MEMBER accentText CONSTANT)
    Q_PROPERTY(QColor accentInk MEMBER accentInk CONSTANT)
    Q_PROPERTY(QColor cardFill MEMBER cardFill CONSTANT)
    Q_PROPERTY(QColor cardOutline MEMBER cardOutline CONSTANT)
    Q_PROPERTY(QColor primaryText MEMBER primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText CONSTANT)
    Q_PROPERTY(QColor tertiaryText MEMBER tertiaryText CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)

public:
    QColor accent;
    QColor accentText;  // a title on an accent fill
    QColor accentInk;   // a text in the accent colour, on the card or the window
    QColor cardFill;    // near black in the dark theme, the window background in the light one
    QColor cardOutline; // the primary text colour at 0.12
    QColor primaryText;
    QColor secondaryText;
    QColor tertiaryText;
    QColor warning;
    bool dark = false;

    static ScenarioGenerationColors make(TavlinTheme theme);
    bool operator==(const ScenarioGenerationColors &) const = default;
};

} // namespace tavlin
