/*
 * Serves three application fonts at fixed pixel sizes, each held in a function-local static.
 */
#include "ui/presentation/TavlinSharedFonts.h"

#include <QGuiApplication>

#include <optional>

namespace tavlin {

namespace {

QFont systemFont(int size, std::optional<QFont::Weight> weight)
{
    // Without an application object a default QFont stands in; the statics below would then keep
    // that fallback for good.
    QFont font = qGuiApp ? QGuiApplication::font() : QFont();
    font.setPixelSize(size);
    if (weight)
        font.setWeight(*weight);
    return font;
}

} // namespace

const QFont &font12Medium()
{
    static const QFont font = systemFont(12, QFont::Medium);
    return font;
}

const QFont &font13Semibold()
{
    static const QFont font = systemFont(13, QFont::DemiBold);
    return font;
}

const QFont &font15Regular()
{
    static const QFont font = systemFont(15, std::nullopt);
    return font;
}

} // namespace tavlin
