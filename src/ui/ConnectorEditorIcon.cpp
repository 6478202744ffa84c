/*
 * Assembles the colours and vector glyph of a connector's editor icon into one value that QML can
 * read. connectorEditorIconArt() gets hex strings for host and theme from colors(), parses them
 * and then picks the path data by host. The host is switched on twice, so a new one needs a case
 * in both places.
 */
#include "ui/ConnectorEditorIcon.h"

#include "ui/TavlinThemePalette.h"

namespace tavlin {

namespace {

// The pointers refer to string literals, which live as long as the program, so copies of this
// struct own nothing.
struct IconColors
{
    const char *tile;
    const char *outline;
    const char *glyph;
};

// A frame with a play mark (drawn with the even-odd rule).
constexpr const char *premiereGlyph =
    "M12 13 L36 13 Q38 13 38 15 L38 33 Q38 35 36 35 L12 35 Q10 35 10 33 L10 15 "
    "Q10 13 12 13 Z M13.5 16.5 L13.5 31.5 L34.5 31.5 L34.5 16.5 Z "
    "M20 19 L30 24 L20 29 Z";
// Three discs.
constexpr const char *resolveGlyph = "M24 10 A7 7 0 1 0 24 24 A7 7 0 1 0 24 10 Z "
                                     "M16.5 23 A7 7 0 1 0 16.5 37 A7 7 0 1 0 16.5 23 Z "
                                     "M31.5 23 A7 7 0 1 0 31.5 37 A7 7 0 1 0 31.5 23 Z";
// A clapperboard.
constexpr const char *finalCutGlyph = "M11 22 L37 22 L37 36 Q37 38 35 38 L13 38 Q11 38 11 36 Z "
                                      "M10.4 17.2 L34.6 10.7 L35.9 15.5 L11.7 22 Z";

IconColors colors(LocalConnectorHost host, TavlinTheme theme)
{
    // Any theme other than dark takes the light set.
    const bool dark = theme == TavlinTheme::dark;
    switch (host) {
    case LocalConnectorHost::premiere:
        return dark ? IconColors{"#2d2742", "#4a4170", "#b9aaf0"}
                    : IconColors{"#ece8f7", "#d6cfee", "#5b4a9e"};
    case LocalConnectorHost::resolve:
        return dark ? IconColors{"#1f3238", "#35525b", "#8fc9db"}
                    : IconColors{"#e4eff3", "#c9dee6", "#2f6f84"};
    case LocalConnectorHost::finalCut:
        return dark ? IconColors{"#3a2f22", "#5a4a36", "#e0c39a"}
                    : IconColors{"#f3ede3", "#e3d7c4", "#7a5a2e"};
    }
    return {};
}

} // namespace

ConnectorEditorIconArt connectorEditorIconArt(LocalConnectorHost host, TavlinTheme theme)
{
    const IconColors chosen = colors(host, theme);
    ConnectorEditorIconArt art;
    art.host = rawValue(host);
    art.tile = colorFromHex(QString::fromLatin1(chosen.tile));
    art.outline = colorFromHex(QString::fromLatin1(chosen.outline));
    art.glyph = colorFromHex(QString::fromLatin1(chosen.glyph));
    switch (host) {
    case LocalConnectorHost::premiere:
        // Under the even-odd rule the inner rectangle is a hole in the frame. The play mark lies
        // inside three outlines, its own included, and is therefore filled again.
        art.glyphPath = QLatin1StringView(premiereGlyph);
        break;
    case LocalConnectorHost::resolve:
        // Each disc is two half-circle arcs of radius 7; the first runs from (24,10) to (24,24)
        // and back, around (24,17).
        art.glyphPath = QLatin1StringView(resolveGlyph);
        break;
    case LocalConnectorHost::finalCut:
        art.glyphPath = QLatin1StringView(finalCutGlyph);
        break;
    }
    return art;
}

} // namespace tavlin
