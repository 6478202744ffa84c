/*
 * Holds the icon set as SVG-like nodes and turns it into painted strokes. buildTable fills the
 * table from role to nodes once, on first use; iconNodeGeometry converts a node's text attributes
 * into a QPainterPath, and the inner drawIcon strokes those paths in a 24-unit square. The
 * overload with a box sets position, scale and colour before calling the inner one, and
 * templateImage renders through that overload into a transparent image. Role names come from an
 * array indexed by enum value, so the enum, that array and the table have to change together.
 */
#include "ui/presentation/TavlinWebsiteIcons.h"

#include "ui/presentation/TavlinSVGPathParser.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace tavlin {

namespace {

using Role = TavlinWebsiteIconRole;

// The index is the role's enum value, so the order must match the enum exactly. A swapped pair
// would still compile but would give both roles the wrong name in both directions of the lookup.
constexpr std::array<const char16_t *, tavlinWebsiteIconRoleCount> rawValues{
    u"home",
    u"settings",
    u"help",
    u"sun",
    u"moon",
    u"globe",
    u"logOut",
    u"layers",
    u"heart",
    u"cake",
    u"film",
    u"briefcase",
    u"partyPopper",
    u"video",
    u"folder",
    u"star",
    u"archive",
    u"folderPlus",
    u"moreVertical",
    u"search",
    u"arrowUpDown",
    u"layoutGrid",
    u"list",
    u"plus",
    u"chevronRight",
    u"arrowLeft",
    u"pencil",
    u"check",
    u"x",
    u"trash2",
    u"folderOpen",
    u"fileText",
    u"wand2",
    u"download",
    u"fileAudio",
    u"alertTriangle",
    u"checkCircle2",
    u"loader2",
    u"clock",
    u"archiveRestore",
    u"upload",
    u"sparkles",
    u"arrowRight",
    u"inbox",
    u"user",
    u"shield",
    u"creditCard",
    u"bell",
    u"save",
    u"mail",
    u"keyRound",
    u"xCircle",
    u"unlink",
    u"gift",
    u"messageCircle",
    u"play",
    u"fileCode",
    u"rocket",
    u"chevronDown",
    u"chevronUp",
};

// The node builders keep attributes as text, as in SVG markup; numbers are read only when
// iconNodeGeometry builds the shape.
TavlinIconNode path(const char16_t *d)
{
    return {QStringLiteral("path"), {{QStringLiteral("d"), QString::fromUtf16(d)}}};
}

TavlinIconNode circle(const char16_t *cx, const char16_t *cy, const char16_t *r)
{
    return {QStringLiteral("circle"),
            {{QStringLiteral("cx"), QString::fromUtf16(cx)},
             {QStringLiteral("cy"), QString::fromUtf16(cy)},
             {QStringLiteral("r"), QString::fromUtf16(r)}}};
}

// Without rx the attribute is left out, which iconNodeGeometry reads as 0 and draws with square
// corners.
TavlinIconNode rect(const char16_t *x, const char16_t *y, const char16_t *width, const char16_t *height,
                    const char16_t *rx = nullptr)
{
    TavlinIconNode node{QStringLiteral("rect"),
                        {{QStringLiteral("x"), QString::fromUtf16(x)},
                         {QStringLiteral("y"), QString::fromUtf16(y)},
                         {QStringLiteral("width"), QString::fromUtf16(width)},
                         {QStringLiteral("height"), QString::fromUtf16(height)}}};
    if (rx)
        node.attributes.insert(QStringLiteral("rx"), QString::fromUtf16(rx));
    return node;
}

TavlinIconNode line(const char16_t *x1, const char16_t *y1, const char16_t *x2, const char16_t *y2)
{
    return {QStringLiteral("line"),
            {{QStringLiteral("x1"), QString::fromUtf16(x1)},
             {QStringLiteral("y1"), QString::fromUtf16(y1)},
             {QStringLiteral("x2"), QString::fromUtf16(x2)},
             {QStringLiteral("y2"), QString::fromUtf16(y2)}}};
}

// The points are alternating x and y values in one text, separated by spaces or commas.
TavlinIconNode polyline(const char16_t *points)
{
    return {QStringLiteral("polyline"), {{QStringLiteral("points"), QString::fromUtf16(points)}}};
}

// Works on its own copy of the node. drawIcon looks for exactly this value and then fills the
// shape as well as stroking it.
TavlinIconNode filled(TavlinIconNode node)
{
    node.attributes.insert(QStringLiteral("fill"), QStringLiteral("currentColor"));
    return node;
}

// The page of the file icons: a sheet with its top-right corner folded.
constexpr const char16_t *page = u"M14 2.5H6.5a2 2 0 0 0-2 2v15a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2V8z";
// Runs from (14, 2.5), where the page outline starts, down to y = 8 and across to (19.5, 8), where
// its right edge ends. Moving the corner of one text means moving the other.
constexpr const char16_t *pageFold = u"M14 2.5V8h5.5";
// Shared by the folder and folderPlus roles; a change here also shifts the space around the plus
// sign, which is centred on (12, 13).
constexpr const char16_t *folderOutline =
    u"M20 19.5a2 2 0 0 0 2-2v-9a2 2 0 0 0-2-2h-8L10 4H4a2 2 0 0 0-2 2v11.5a2 2 0 0 0 2 2z";
// Open at the top, with both ends at y = 15.5; the download and upload arrows are drawn above and
// into it.
constexpr const char16_t *tray = u"M3 15.5V19a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2v-3.5";

// Coordinates lie in a 24 × 24 frame with y growing downwards, and the nodes of an icon are drawn
// in list order. A role without an entry here makes drawIcon draw nothing.
TavlinIconTable buildTable()
{
    TavlinIconTable t;
    t[Role::home] = {
        path(u"M15 21v-8a1 1 0 0 0-1-1h-4a1 1 0 0 0-1 1v8"),
        path(
            u"M3 10a2 2 0 0 1 .709-1.528l7-6a2 2 0 0 1 2.582 0l7 6A2 2 0 0 1 21 10v9a2 2 0 0 1-2 2H5a2 2 0 0 "
            u"1-2-2z"),
    };
    // A gear with eight teeth around (12, 12): the tooth tips are arcs of radius 9.5 and the gaps
    // between them arcs of radius 7. For example, the tip at (10.661, 2.595) is 1.339 across and
    // 9.405 up from the centre, which is 9.5 away.
    t[Role::settings] = {
        path(u"M10.473 5.169L10.661 2.595A9.5 9.5 0 0 1 13.339 2.595L13.527 5.169A7 7 0 0 1 15.751 "
             u"6.09L17.704 "
             u"4.403A9.5 9.5 0 0 1 19.597 6.296L17.91 8.249A7 7 0 0 1 18.831 10.473L21.405 10.661A9.5 9.5 0 "
             u"0 1 "
             u"21.405 13.339L18.831 13.527A7 7 0 0 1 17.91 15.751L19.597 17.704A9.5 9.5 0 0 1 17.704 "
             u"19.597L15.751 17.91A7 7 0 0 1 13.527 18.831L13.339 21.405A9.5 9.5 0 0 1 10.661 21.405L10.473 "
             u"18.831A7 7 0 0 1 8.249 17.91L6.296 19.597A9.5 9.5 0 0 1 4.403 17.704L6.09 15.751A7 7 0 0 1 "
             u"5.169 13.527L2.595 13.339A9.5 9.5 0 0 1 2.595 10.661L5.169 10.473A7 7 0 0 1 6.09 8.249L4.403 "
             u"6.296A9.5 9.5 0 0 1 6.296 4.403L8.249 6.09A7 7 0 0 1 10.473 5.169z"),
        circle(u"12", u"12", u"3"),
    };
    // The last path is a dot: a line only 0.01 long, which the round caps of the 2-unit pen widen
    // to a spot about 2 units across. Other icons use the same "h.01" trick, so with flat caps
    // these dots would all but vanish.
    t[Role::help] = {
        circle(u"12", u"12", u"10"),
        path(u"M9.09 9a3 3 0 0 1 5.83 1c0 2-3 3-3 3"),
        path(u"M12 17h.01"),
    };
    // The eight rays run between 6.5 and 9.5 units from the centre. The diagonal ones get there by
    // dividing by the square root of 2: 12 - 6.5 / 1.414 is about 7.4 and 12 - 9.5 / 1.414 about
    // 5.28.
    t[Role::sun] = {
        circle(u"12", u"12", u"4"),
        path(u"M12 2.5v3"),
        path(u"M12 18.5v3"),
        path(u"M2.5 12h3"),
        path(u"M18.5 12h3"),
        path(u"M5.28 5.28 7.4 7.4"),
        path(u"M16.6 16.6 18.72 18.72"),
        path(u"M5.28 18.72 7.4 16.6"),
        path(u"M16.6 7.4 18.72 5.28"),
    };
    t[Role::moon] = {path(u"M20 14.5A8.5 8.5 0 1 1 9.5 4a7 7 0 0 0 10.5 10.5z")};
    t[Role::globe] = {
        circle(u"12", u"12", u"10"),
        path(u"M12 2c-3 3-4.5 6.5-4.5 10s1.5 7 4.5 10c3-3 4.5-6.5 4.5-10S15 5 12 2z"),
        path(u"M2 12h20"),
    };
    t[Role::logOut] = {
        path(u"M9 20.5H5.5a2 2 0 0 1-2-2v-13a2 2 0 0 1 2-2H9"),
        path(u"M9.5 12H21"),
        path(u"m16.5 7.5 4.5 4.5-4.5 4.5"),
    };
    t[Role::layers] = {
        path(u"M12 2.5 2.5 7.5 12 12.5l9.5-5z"),
        path(u"m2.5 12 9.5 5 9.5-5"),
        path(u"m2.5 16.5 9.5 5 9.5-5"),
    };
    t[Role::heart] = {
        path(u"M12 20.5s-8.5-5-8.5-11A4.5 4.5 0 0 1 12 7a4.5 4.5 0 0 1 8.5 2.5c0 6-8.5 11-8.5 11z")};
    t[Role::cake] = {
        path(u"M4 21v-8a2 2 0 0 1 2-2h12a2 2 0 0 1 2 2v8"),
        path(u"M2.5 21h19"),
        path(u"M4 15.5c1.5 1 2.5 1 4 0s2.5-1 4 0 2.5 1 4 0 2.5-1 4 0"),
        path(u"M8 11V8"),
        path(u"M12 11V8"),
        path(u"M16 11V8"),
        path(u"M8 5.5c-.7-.7-.7-1.6 0-2.5.7.9.7 1.8 0 2.5z"),
        path(u"M12 5.5c-.7-.7-.7-1.6 0-2.5.7.9.7 1.8 0 2.5z"),
        path(u"M16 5.5c-.7-.7-.7-1.6 0-2.5.7.9.7 1.8 0 2.5z"),
    };
    t[Role::film] = {
        rect(u"3", u"3", u"18", u"18", u"2"),
        path(u"M7.5 3v18"),
        path(u"M16.5 3v18"),
        path(u"M3 12h18"),
        path(u"M3 7.5h4.5"),
        path(u"M3 16.5h4.5"),
        path(u"M16.5 7.5H21"),
        path(u"M16.5 16.5H21"),
    };
    t[Role::briefcase] = {
        rect(u"2.5", u"7", u"19", u"13.5", u"2"),
        path(u"M8.5 7V5a2 2 0 0 1 2-2h3a2 2 0 0 1 2 2v2M2.5 13h19"),
    };
    t[Role::partyPopper] = {
        path(u"M3.5 20.5 8.5 10l5.5 5.5z"),
        path(u"M6.1 15.3 8.7 17.9"),
        path(u"M11 8.5c0-2 1-3.5 3-4"),
        path(u"M15.5 13c2-.5 3.5 0 4.5 1.5"),
        path(u"M13.5 10.5 19 5"),
        path(u"M9 3.5h.01"),
        path(u"M20.5 9h.01"),
        path(u"M16.5 2.5h.01"),
        path(u"M20 19h.01"),
    };
    t[Role::video] = {
        rect(u"2", u"6", u"14", u"12", u"2"),
        path(u"M16 10.5 22 7v10l-6-3.5"),
    };
    t[Role::folder] = {path(folderOutline)};
    // A single closed outline with small arcs at the points. This is the role that drawIcon also
    // fills under `fillCurrent`, and there the fill and the stroke follow the same edge.
    t[Role::star] = {
        path(u"M11.525 2.295A.509 .509 0 0 1 12.475 2.295L14.763 8.255L21.138 8.589A.509 .509 0 0 1 21.431 "
             u"9.492L16.47 13.51L18.123 19.676A.509 .509 0 0 1 17.354 20.235L12 16.757L6.646 20.235A.509 "
             u".509 0 "
             u"0 1 5.877 19.676L7.53 13.51L2.569 9.492A.509 .509 0 0 1 2.862 8.589L9.237 8.255z"),
    };
    t[Role::archive] = {
        rect(u"2", u"3.5", u"20", u"5", u"1"),
        path(u"M4 8.5V19a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8.5"),
        path(u"M10 12.5h4"),
    };
    t[Role::folderPlus] = {path(folderOutline), path(u"M12 10v6"), path(u"M9 13h6")};
    t[Role::moreVertical] = {circle(u"12", u"5", u"1"), circle(u"12", u"12", u"1"),
                             circle(u"12", u"19", u"1")};
    t[Role::search] = {circle(u"10.5", u"10.5", u"7"), path(u"m21 21-5.5-5.5")};
    t[Role::arrowUpDown] = {
        path(u"M7 20V4"),
        path(u"M3 8l4-4 4 4"),
        path(u"M17 4v16"),
        path(u"m13 16 4 4 4-4"),
    };
    t[Role::layoutGrid] = {
        rect(u"3", u"3", u"7", u"7", u"1"),
        rect(u"14", u"3", u"7", u"7", u"1"),
        rect(u"14", u"14", u"7", u"7", u"1"),
        rect(u"3", u"14", u"7", u"7", u"1"),
    };
    t[Role::list] = {
        path(u"M3.5 6h.01"), path(u"M3.5 12h.01"), path(u"M3.5 18h.01"),
        path(u"M8 6h13"),    path(u"M8 12h13"),    path(u"M8 18h13"),
    };
    t[Role::plus] = {path(u"M12 4.5v15"), path(u"M4.5 12h15")};
    t[Role::chevronRight] = {path(u"m9 5.5 6.5 6.5L9 18.5")};
    t[Role::arrowLeft] = {path(u"M20 12H4"), path(u"M10.5 5.5 4 12l6.5 6.5")};
    t[Role::pencil] = {
        path(u"M16.5 3.5a2.12 2.12 0 0 1 3 3L7.5 18.5 3 21l1.5-4.5z"),
        path(u"M14.5 5.5l4 4"),
    };
    t[Role::check] = {path(u"M4.5 12.5 9.5 17.5 19.5 6.5")};
    t[Role::x] = {path(u"M18 6 6 18"), path(u"M6 6l12 12")};
    t[Role::trash2] = {
        path(u"M3 6h18"),
        path(u"M5 6l1 14a2 2 0 0 0 2 2h8a2 2 0 0 0 2-2l1-14"),
        path(u"M9 6V4a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v2"),
        path(u"M10 10.5v7"),
        path(u"M14 10.5v7"),
    };
    t[Role::folderOpen] = {
        path(u"M4 19.5a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2h6l2 2.5h6a2 2 0 0 1 2 2V11M4 19.5 6.5 11H22l-2.5 8.5z"),
    };
    t[Role::fileText] = {
        path(page), path(pageFold), path(u"M8.5 9h2"), path(u"M8.5 12.5h7"), path(u"M8.5 16h7"),
    };
    t[Role::wand2] = {
        path(u"M3.5 20.5 14 10"), path(u"M12.5 8.5l3 3"), path(u"M18 2.5v4"),  path(u"M16 4.5h4"),
        path(u"M6.5 3v3"),        path(u"M5 4.5h3"),      path(u"M19.5 14v3"), path(u"M18 15.5h3"),
    };
    t[Role::download] = {path(u"M12 3v12.5"), path(u"m7 10.5 5 5 5-5"), path(tray)};
    // The four bars share one path and are centred on y = 15, for example 12 to 18 and 14.5 to
    // 15.5.
    t[Role::fileAudio] = {path(page), path(pageFold), path(u"M8.5 14v2M11 12v6M13.5 13v4M16 14.5v1")};
    t[Role::alertTriangle] = {
        path(u"M10.3 4 2.4 18a2 2 0 0 0 1.7 3h15.8a2 2 0 0 0 1.7-3L13.7 4a2 2 0 0 0-3.4 0z"),
        path(u"M12 9.5v4"),
        path(u"M12 17h.01"),
    };
    t[Role::checkCircle2] = {circle(u"12", u"12", u"10"), path(u"M8 12.5l2.5 2.5L16 9.5")};
    // An open arc of radius 9 around (12, 12). It covers 288 degrees clockwise from the right-hand
    // side and leaves a gap of 72 degrees at the upper right.
    t[Role::loader2] = {path(u"M21 12a9 9 0 1 1-6.219-8.56")};
    t[Role::clock] = {circle(u"12", u"12", u"10"), path(u"M12 6.5V12l3.5 2")};
    t[Role::archiveRestore] = {
        rect(u"2", u"3.5", u"20", u"5", u"1"),
        path(u"M4 8.5V19a2 2 0 0 0 2 2h3"),
        path(u"M15 21h3a2 2 0 0 0 2-2V8.5"),
        path(u"M12 21v-8.5"),
        path(u"m9 15.5 3-3 3 3"),
    };
    t[Role::upload] = {path(u"M12 15.5V3"), path(u"m7 8 5-5 5 5"), path(tray)};
    t[Role::sparkles] = {
        path(u"M10 3c.6 3.8 2.2 5.4 6 6-3.8.6-5.4 2.2-6 6-.6-3.8-2.2-5.4-6-6 3.8-.6 5.4-2.2 6-6z"),
        path(u"M19 14.5v5"),
        path(u"M16.5 17h5"),
        circle(u"19", u"5", u"1.5"),
    };
    t[Role::arrowRight] = {path(u"M4 12h16"), path(u"m13.5 5.5 6.5 6.5-6.5 6.5")};
    t[Role::inbox] = {
        polyline(u"22 12 16 12 14 15 10 15 8 12 2 12"),
        path(u"M5.45 5.11 2 12v6a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2v-6l-3.45-6.89A2 2 0 0 0 16.76 4H7.24a2 2 0 0 "
             u"0-1.79 1.11z"),
    };
    t[Role::user] = {
        circle(u"12", u"8", u"4.5"),
        path(u"M4 21v-1.5a5.5 5.5 0 0 1 5.5-5.5h5a5.5 5.5 0 0 1 5.5 5.5V21"),
    };
    t[Role::shield] = {path(u"M12 21.5s8-3.5 8-10V5l-8-3-8 3v6.5c0 6.5 8 10 8 10z")};
    // Gives the same node as rect(u"2", u"5", u"20", u"14", u"2"); attributes are looked up by
    // key, so their order has no meaning.
    t[Role::creditCard] = {
        {QStringLiteral("rect"),
         {{QStringLiteral("width"), QStringLiteral("20")},
          {QStringLiteral("height"), QStringLiteral("14")},
          {QStringLiteral("x"), QStringLiteral("2")},
          {QStringLiteral("y"), QStringLiteral("5")},
          {QStringLiteral("rx"), QStringLiteral("2")}}},
        line(u"2", u"10", u"22", u"10"),
    };
    t[Role::bell] = {
        path(u"M6 9a6 6 0 0 1 12 0c0 6.5 3 8 3 8H3s3-1.5 3-8z"),
        path(u"M10.3 20.5a2 2 0 0 0 3.4 0"),
    };
    t[Role::save] = {
        path(u"M5 21h14a2 2 0 0 0 2-2V7.5L16.5 3H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2z"),
        path(u"M7 21v-7h10v7"),
        path(u"M7 3v4.5h7"),
    };
    t[Role::mail] = {rect(u"2", u"4.5", u"20", u"15", u"2"), path(u"M2.5 6.5 12 13l9.5-6.5")};
    // The small circle is both filled and stroked: its radius of 0.5 plus half the 2-unit pen
    // makes a solid dot of radius 1.5.
    t[Role::keyRound] = {
        path(
            u"M2.586 17.414A2 2 0 0 0 2 18.828V21a1 1 0 0 0 1 1h3a1 1 0 0 0 1-1v-1a1 1 0 0 1 1-1h1a1 1 0 0 0 "
            u"1-1v-1a1 1 0 0 1 1-1h.172a2 2 0 0 0 1.414-.586l.814-.814a6.5 6.5 0 1 0-4-4z"),
        filled(circle(u"16.5", u"7.5", u".5")),
    };
    t[Role::xCircle] = {circle(u"12", u"12", u"10"), path(u"M15 9l-6 6"), path(u"M9 9l6 6")};
    t[Role::unlink] = {
        path(u"M9 17H7a5 5 0 0 1 0-10h2"), path(u"M15 7h2a5 5 0 0 1 0 10h-2"),
        line(u"10", u"5", u"9", u"3"),     line(u"14", u"5", u"15", u"3"),
        line(u"10", u"19", u"9", u"21"),   line(u"14", u"19", u"15", u"21"),
    };
    t[Role::gift] = {
        rect(u"3", u"8", u"18", u"4", u"1"),
        path(u"M5 12v7.5a1.5 1.5 0 0 0 1.5 1.5h11a1.5 1.5 0 0 0 1.5-1.5V12"),
        path(u"M12 8v13"),
        path(u"M12 8C10.5 4.5 6.5 4 6.5 6S9 8 12 8zm0 0c1.5-3.5 5.5-4 5.5-2S15 8 12 8z"),
    };
    t[Role::messageCircle] = {
        path(u"M20.5 11.5a8.5 8.5 0 0 1-12.3 7.6L3 21l1.9-5.2A8.5 8.5 0 1 1 20.5 11.5z")};
    t[Role::play] = {path(u"M7 4.5v15a1 1 0 0 0 1.5.9l12-7.5a1 1 0 0 0 0-1.8l-12-7.5A1 1 0 0 0 7 4.5z")};
    t[Role::fileCode] = {path(page), path(pageFold), path(u"M10 12 7.5 14.5 10 17"),
                         path(u"M14 12l2.5 2.5L14 17")};
    t[Role::rocket] = {
        path(u"M12 2.5c3 2 5 5.5 5 9.5v5H7v-5c0-4 2-7.5 5-9.5zM12 8a1.5 1.5 0 1 0 0 3 1.5 1.5 0 1 0 0-3z"),
        path(u"M7 13 4 16v4l3-2.5"),
        path(u"M17 13l3 3v4l-3-2.5"),
        path(u"M10 20c0 1 1 2 2 2s2-1 2-2"),
    };
    t[Role::chevronDown] = {path(u"m5.5 9 6.5 6.5L18.5 9")};
    t[Role::chevronUp] = {path(u"m5.5 15 6.5-6.5 6.5 6.5")};
    return t;
}

// The whole text as a decimal number in the "C" locale; missing or unreadable text counts as 0.
std::optional<double> readNumber(const QString &text)
{
    // The conversion would skip leading white space; the whole text must be the number.
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    // Created once and kept for the whole run. Plain strtod follows the process locale, and under
    // one with a decimal comma it would stop reading "2.5" after the 2.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const QByteArray bytes = text.toUtf8();
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // The first test catches text with no number at its start, the second text left over after it:
    // "12px" stops at the "p" and is refused rather than read as 12.
    if (end == bytes.constData() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// This is where the default of 0 comes in: a missing key yields an empty text, which readNumber
// refuses. Code that must tell "missing" from 0 calls readNumber directly.
double attribute(const TavlinIconNode &node, const QString &key)
{
    return readNumber(node.attributes.value(key)).value_or(0);
}

} // namespace

// Casts the indexes 0 to 59 to roles, which holds as long as the enumerators are numbered from 0
// without gaps. The array is built on the first call and the reference stays valid afterwards.
const std::array<TavlinWebsiteIconRole, tavlinWebsiteIconRoleCount> &allWebsiteIconRoles()
{
    static const auto roles = [] {
        std::array<TavlinWebsiteIconRole, tavlinWebsiteIconRoleCount> result{};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = TavlinWebsiteIconRole(i);
        return result;
    }();
    return roles;
}

QString rawValue(TavlinWebsiteIconRole role)
{
    const auto index = std::size_t(role);
    // A value cast from outside the enum gives an empty string instead of reading past the array.
    return index < rawValues.size() ? QString::fromUtf16(rawValues[index]) : QString();
}

std::optional<TavlinWebsiteIconRole> websiteIconRoleFromRawValue(QStringView text)
{
    // The position of the match is the role: "moon" is found at index 4, the enum value of `moon`.
    for (std::size_t i = 0; i < rawValues.size(); ++i)
        if (text == QStringView(rawValues[i]))
            return TavlinWebsiteIconRole(i);
    return std::nullopt;
}

QString accessibilityName(TavlinWebsiteIconRole role)
{
    if (role == TavlinWebsiteIconRole::help)
        return QStringLiteral("HelpCircle");
    QString name = rawValue(role);
    // The name is empty for a role outside the enum, and an empty string has no first character to
    // change.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString rawValue(TavlinWebsiteIconRendering rendering)
{
    return rendering == TavlinWebsiteIconRendering::fillCurrent ? QStringLiteral("fillCurrent")
                                                                : QStringLiteral("outline");
}

// Leaves the choice of a default to the caller; TavlinWebsiteGlyph, for one, falls back to the
// outline.
std::optional<TavlinWebsiteIconRendering> websiteIconRenderingFromRawValue(QStringView text)
{
    if (text == u"outline")
        return TavlinWebsiteIconRendering::outline;
    if (text == u"fillCurrent")
        return TavlinWebsiteIconRendering::fillCurrent;
    return std::nullopt;
}

// Builds the shape in the icon's own units, without colour or pen. An unknown kind, or a path node
// without "d", gives an empty path, which paints nothing.
QPainterPath iconNodeGeometry(const TavlinIconNode &node)
{
    QPainterPath result;
    const auto number = [&](const char *key) { return attribute(node, QString::fromLatin1(key)); };
    if (node.kind == u"path") {
        const auto d = node.attributes.constFind(QStringLiteral("d"));
        if (d != node.attributes.cend())
            TavlinSVGPathParser(*d).append(result);
    } else if (node.kind == u"circle") {
        const double r = number("r");
        // QPainterPath wants the bounding box, not centre and radius: cx = 12, cy = 12, r = 10
        // becomes a 20 × 20 box at (2, 2).
        result.addEllipse(QRectF(number("cx") - r, number("cy") - r, 2 * r, 2 * r));
    } else if (node.kind == u"line") {
        result.moveTo(number("x1"), number("y1"));
        result.lineTo(number("x2"), number("y2"));
    } else if (node.kind == u"polyline") {
        std::vector<double> numbers;
        // Splits at single characters, so ", " yields an empty piece between the comma and the
        // space; SkipEmptyParts drops it.
        static const QRegularExpression separators(QStringLiteral("[ ,]"));
        const QString points = node.attributes.value(QStringLiteral("points"));
        for (const QString &piece : points.split(separators, Qt::SkipEmptyParts))
            if (const auto value = readNumber(piece))
                numbers.push_back(*value);
        if (numbers.size() >= 2) {
            result.moveTo(numbers[0], numbers[1]);
            // The first pair was the start point, so lines begin at index 2. The bound i + 1 drops
            // an unpaired last number. The twelve numbers of the inbox tray give one start point
            // and five lines.
            for (std::size_t i = 2; i + 1 < numbers.size(); i += 2)
                result.lineTo(numbers[i], numbers[i + 1]);
        }
    } else if (node.kind == u"rect") {
        const QRectF box(number("x"), number("y"), number("width"), number("height"));
        const double rx = number("rx");
        if (rx > 0) {
            // As in SVG, one radius is enough: a missing or unreadable ry takes the value of rx,
            // and so does a ry of 0. It is read only when rx is positive.
            const auto ryText = readNumber(node.attributes.value(QStringLiteral("ry")));
            const double ry = ryText && *ryText != 0 ? *ryText : rx;
            result.addRoundedRect(box, rx, ry);
        } else {
            result.addRect(box);
        }
    }
    return result;
}

// Built on the first call, which C++ guarantees happens once even with several threads; later
// calls return the same table, so repainting does not rebuild the nodes.
const TavlinIconTable &websiteIconTable()
{
    static const TavlinIconTable table = buildTable();
    return table;
}

// Draws at the painter's current origin, one painter unit per icon unit. The caller passes the
// stroke colour through the painter's pen and the fill colour through its brush; the pen's own
// width and style are ignored.
void drawIcon(QPainter &painter, TavlinWebsiteIconRole role, TavlinWebsiteIconRendering rendering)
{
    const TavlinIconTable &table = websiteIconTable();
    const auto entry = table.find(role);
    if (entry == table.end())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The width of 2 is in icon units and scales with the painter, so a 16-unit icon gets a line
    // of 2 × 16 / 24, about 1.33 units.
    QPen pen(painter.pen().color(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QColor fill = painter.brush().color();
    const bool fillStar =
        role == TavlinWebsiteIconRole::star && rendering == TavlinWebsiteIconRendering::fillCurrent;
    // Each shape is filled before it is stroked, so the line stays whole; the other way round, the
    // fill would cover its inner half.
    for (const TavlinIconNode &node : entry->second) {
        const QPainterPath shape = iconNodeGeometry(node);
        if (node.attributes.value(QStringLiteral("fill")) == u"currentColor" || fillStar)
            painter.fillPath(shape, fill);
        painter.strokePath(shape, pen);
    }
    painter.restore();
}

// In a box that is not square the shorter side sets the scale and the icon sits at the top left,
// so a caller that wants it centred passes a centred square, as TavlinWebsiteGlyph::paint does.
void drawIcon(QPainter &painter, TavlinWebsiteIconRole role, TavlinWebsiteIconRendering rendering,
              const QRectF &box, const QColor &color)
{
    painter.save();
    // Moving comes before scaling, so the offset counts in the caller's units. After a scale of 16
    // / 24, an offset of 12 would move the icon by only 8.
    painter.translate(box.topLeft());
    const double scale = std::min(box.width(), box.height()) / 24;
    painter.scale(scale, scale);
    // The inner overload reads its stroke colour from the pen and its fill colour from the brush,
    // so both must be set before the call.
    painter.setPen(color);
    painter.setBrush(color);
    drawIcon(painter, role, rendering);
    painter.restore();
}

// Renders the icon in black on a transparent ground, so the alpha channel alone carries the shape.
// `size` is in logical units; the pixel count follows from the ratio.
QImage templateImage(TavlinWebsiteIconRole role, TavlinWebsiteIconRendering rendering, qreal size,
                     qreal devicePixelRatio)
{
    // Nothing for an empty, negative or unrepresentably large size.
    const bool drawable = size > 0 && devicePixelRatio > 0 && size * devicePixelRatio <= 32767;
    // Rounded up so that a fractional edge is not cut off: size 15 at ratio 1.5 needs 22.5 pixels
    // and gets 23. A NaN size or ratio fails the comparisons above and also ends up as 0.
    const int side = drawable ? int(std::ceil(size * devicePixelRatio)) : 0;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter is created, since the painter then works in logical units. At
    // ratio 2 the box of `size` units below fills the image; without this it would cover only a
    // quarter of it.
    image.setDevicePixelRatio(drawable ? devicePixelRatio : 1);
    // A new QImage has uninitialised pixels, and the strokes cover just some of them.
    image.fill(Qt::transparent);
    image.setText(QStringLiteral("Description"), accessibilityName(role));
    // An image of 0 × 0 is a null image, on which QPainter cannot begin.
    if (side == 0)
        return image;
    QPainter painter(&image);
    drawIcon(painter, role, rendering, QRectF(0, 0, size, size), Qt::black);
    return image;
}

} // namespace tavlin
