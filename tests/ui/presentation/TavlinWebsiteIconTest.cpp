/*
 * Follows the website icons from their data to their pixels: role names, the table of drawing
 * nodes per role, the geometry of a single node, painted icons, template images and the QML glyph.
 * The table is pinned by node counts for all roles and by contents for a few telling ones. The
 * painting tests look at pixels: drawn() paints a role into a transparent image with a margin, and
 * inked() and inkBounds() read the alpha there. A role's numeric value doubles as its position in
 * the role list and in the expected compositions, so the order of the roles matters.
 */
#include "ui/presentation/TavlinWebsiteGlyph.h"
#include "ui/presentation/TavlinWebsiteIcons.h"

#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace tavlin_website_icon_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Role = TavlinWebsiteIconRole;
using Rendering = TavlinWebsiteIconRendering;

namespace {

// A node list in short form: "2 path, 1 circle" (kinds in a fixed order, absent kinds left out).
QString composition(const QList<TavlinIconNode> &nodes)
{
    QStringList parts;
    // A kind outside these five would be left out of the text without notice. tableComposition()
    // therefore also checks the total number of nodes.
    for (const QString &kind : {u"path"_s, u"circle"_s, u"rect"_s, u"line"_s, u"polyline"_s}) {
        const auto count =
            std::count_if(nodes.begin(), nodes.end(), [&](const auto &n) { return n.kind == kind; });
        if (count > 0)
            parts << QString::number(count) + u' ' + kind;
    }
    return parts.join(u", ");
}

// The icon drawn at 2 pixels per unit into the middle of a 96-pixel square, so that anything outside the
// 24-unit grid lands in the 24-pixel margin around it.
QImage drawn(Role role, Rendering rendering)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before alpha can tell ink from
    // background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A grid point (x, y) lands at pixel (24 + 2x, 24 + 2y); for example, (12, 17) is at (48, 58).
    // The pixel positions in renderings() are written as such sums.
    drawIcon(painter, role, rendering, QRectF(24, 24, 48, 48), Qt::black);
    return image;
}

bool inked(const QImage &image, QPoint p)
{
    // More than half opaque counts as ink, so a faint antialiased edge doesn't. inkBounds() is
    // stricter and takes in a pixel of any alpha above 0.
    return qAlpha(image.pixel(p)) > 128;
}

// The bounding box of the pixels with any ink.
QRect inkBounds(const QImage &image)
{
    // A null rectangle united with another gives the other, so the first inked pixel sets the
    // bounds. With no ink at all the result stays empty, which everyIconDrawsInsideTheGrid() tests
    // for.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TavlinIconNode node(const QString &kind, QMap<QString, QString> attributes)
{
    return {kind, std::move(attributes)};
}

QList<QPointF> points(const QPainterPath &path)
{
    QList<QPointF> result;
    // Control points of curves are elements as well and would be listed here. The rows that use
    // this have straight edges only.
    for (int i = 0; i < path.elementCount(); ++i)
        result << QPointF(path.elementAt(i));
    return result;
}

} // namespace

class TavlinWebsiteIconTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void rolesAndNames()
    {
        const auto &roles = allWebsiteIconRoles();
        QCOMPARE(roles.size(), std::size_t(60));
        QSet<QString> names;
        for (std::size_t i = 0; i < roles.size(); ++i) {
            // The position must equal the enum value, because tableComposition() uses the value as
            // an index into its expected list.
            QCOMPARE(std::size_t(roles[i]), i);
            QVERIFY(websiteIconRoleFromRawValue(rawValue(roles[i])) == roles[i]);
            names.insert(rawValue(roles[i]));
        }
        // A set drops duplicates, so a size of 60 proves that no two roles share a raw name.
        QCOMPARE(names.size(), 60);
        QCOMPARE(rawValue(roles.front()), u"home"_s);
        QCOMPARE(rawValue(roles.back()), u"chevronUp"_s);

        // The lookup is exact: a different case, a trailing space or an empty text finds nothing.
        // Nor does "HelpCircle", which is an accessibility name and not a raw value, or "trash",
        // as the role is trash2.
        for (const QString &text : {u"Home"_s, u"home "_s, u""_s, u"HelpCircle"_s, u"trash"_s})
            QVERIFY2(!websiteIconRoleFromRawValue(text), qPrintable(text));

        // help is the exception in this list: its name is "HelpCircle", while the others are their
        // own names with a capital first letter.
        const QList<std::pair<Role, QString>> accessibility{
            {Role::home, u"Home"_s}, {Role::logOut, u"LogOut"_s},   {Role::trash2, u"Trash2"_s},
            {Role::x, u"X"_s},       {Role::help, u"HelpCircle"_s}, {Role::checkCircle2, u"CheckCircle2"_s},
        };
        for (const auto &[role, name] : accessibility)
            QCOMPARE(accessibilityName(role), name);

        QVERIFY(websiteIconRenderingFromRawValue(u"fillCurrent") == Rendering::fillCurrent);
        QVERIFY(websiteIconRenderingFromRawValue(u"outline") == Rendering::outline);
        QVERIFY(!websiteIconRenderingFromRawValue(u"FillCurrent"));
    }

    void tableComposition()
    {
        // Every role's node composition, in declaration order.
        const QStringList expected{
            u"2 path"_s,           u"1 path, 1 circle"_s, u"2 path, 1 circle"_s, u"8 path, 1 circle"_s,
            u"1 path"_s,           u"2 path, 1 circle"_s, u"3 path"_s,           u"3 path"_s,
            u"1 path"_s,           u"9 path"_s,           u"7 path, 1 rect"_s,   u"1 path, 1 rect"_s,
            u"9 path"_s,           u"1 path, 1 rect"_s,   u"1 path"_s,           u"1 path"_s,
            u"2 path, 1 rect"_s,   u"3 path"_s,           u"3 circle"_s,         u"1 path, 1 circle"_s,
            u"4 path"_s,           u"4 rect"_s,           u"6 path"_s,           u"2 path"_s,
            u"1 path"_s,           u"2 path"_s,           u"2 path"_s,           u"1 path"_s,
            u"2 path"_s,           u"5 path"_s,           u"1 path"_s,           u"5 path"_s,
            u"8 path"_s,           u"3 path"_s,           u"3 path"_s,           u"3 path"_s,
            u"1 path, 1 circle"_s, u"1 path"_s,           u"1 path, 1 circle"_s, u"4 path, 1 rect"_s,
            u"3 path"_s,           u"3 path, 1 circle"_s, u"2 path"_s,           u"1 path, 1 polyline"_s,
            u"1 path, 1 circle"_s, u"1 path"_s,           u"1 rect, 1 line"_s,   u"2 path"_s,
            u"3 path"_s,           u"1 path, 1 rect"_s,   u"1 path, 1 circle"_s, u"2 path, 1 circle"_s,
            u"2 path, 4 line"_s,   u"3 path, 1 rect"_s,   u"1 path"_s,           u"1 path"_s,
            u"4 path"_s,           u"4 path"_s,           u"1 path"_s,           u"1 path"_s,
        };
        const TavlinIconTable &table = websiteIconTable();
        // Both calls must return the same object, so the table is shared and not built anew for a
        // caller.
        QCOMPARE(&table, &websiteIconTable());
        QCOMPARE(table.size(), std::size_t(60));
        QList<TavlinIconNode> all;
        for (const Role role : allWebsiteIconRoles()) {
            // Checked before at() so that a missing role is reported by its name.
            QVERIFY2(table.contains(role), qPrintable(rawValue(role)));
            QCOMPARE(composition(table.at(role)), expected[qsizetype(role)]);
            all << table.at(role);
        }
        // The five counts on the next line add up to this number: 150 + 14 + 12 + 5 + 1 = 182. A
        // node of an unknown kind would raise the size without showing up in the composition.
        QCOMPARE(all.size(), 182);
        QCOMPARE(composition(all), u"150 path, 14 circle, 12 rect, 5 line, 1 polyline"_s);

        // Only the key's dot is filled, and only known attribute keys occur.
        const QSet<QString> keys{u"d"_s,     u"cx"_s,     u"cy"_s,     u"r"_s,   u"x"_s,  u"y"_s,
                                 u"width"_s, u"height"_s, u"rx"_s,     u"ry"_s,  u"x1"_s, u"y1"_s,
                                 u"x2"_s,    u"y2"_s,     u"points"_s, u"fill"_s};
        int fills = 0;
        for (const TavlinIconNode &n : all) {
            for (const QString &key : n.attributes.keys())
                QVERIFY2(keys.contains(key), qPrintable(key));
            // The value is checked for any node that has a fill, and the counter then proves that
            // there is exactly one such node.
            if (n.attributes.contains(u"fill"_s)) {
                ++fills;
                QCOMPARE(n.attributes.value(u"fill"_s), u"currentColor"_s);
            }
        }
        QCOMPARE(fills, 1);
    }

    void tellingRows()
    {
        const TavlinIconTable &table = websiteIconTable();
        const auto path = [](const QString &d) { return node(u"path"_s, {{u"d"_s, d}}); };
        // The parentheses around the list keep the preprocessor from splitting the macro's
        // arguments at the commas inside the braces.
        QCOMPARE(
            table.at(Role::home),
            (QList{path(u"M15 21v-8a1 1 0 0 0-1-1h-4a1 1 0 0 0-1 1v8"_s),
                   path(u"M3 10a2 2 0 0 1 .709-1.528l7-6a2 2 0 0 1 2.582 0l7 6A2 2 0 0 1 21 10v9a2 2 0 0 1-2 "
                        u"2H5a2 2 0 0 1-2-2z"_s)}));
        QCOMPARE(table.at(Role::help),
                 (QList{node(u"circle"_s, {{u"cx"_s, u"12"_s}, {u"cy"_s, u"12"_s}, {u"r"_s, u"10"_s}}),
                        path(u"M9.09 9a3 3 0 0 1 5.83 1c0 2-3 3-3 3"_s), path(u"M12 17h.01"_s)}));
        // Four squares of side 7, clockwise from the top left. The lists are compared in order, so
        // the same squares in another order would fail.
        QList<TavlinIconNode> grid;
        for (const auto &[x, y] : QList<std::pair<QString, QString>>{
                 {u"3"_s, u"3"_s}, {u"14"_s, u"3"_s}, {u"14"_s, u"14"_s}, {u"3"_s, u"14"_s}})
            grid << node(
                u"rect"_s,
                {{u"x"_s, x}, {u"y"_s, y}, {u"width"_s, u"7"_s}, {u"height"_s, u"7"_s}, {u"rx"_s, u"1"_s}});
        QCOMPARE(table.at(Role::layoutGrid), grid);
        QCOMPARE(
            table.at(Role::inbox),
            (QList{node(u"polyline"_s, {{u"points"_s, u"22 12 16 12 14 15 10 15 8 12 2 12"_s}}),
                   path(u"M5.45 5.11 2 12v6a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2v-6l-3.45-6.89A2 2 0 0 0 16.76 "
                        u"4H7.24a2 2 0 0 0-1.79 1.11z"_s)}));
        // node() takes a QMap, which sorts by key, so the order in which attributes are written
        // here has no effect on the comparison.
        QCOMPARE(
            table.at(Role::creditCard),
            (QList{node(u"rect"_s, {{u"width"_s, u"20"_s},
                                    {u"height"_s, u"14"_s},
                                    {u"x"_s, u"2"_s},
                                    {u"y"_s, u"5"_s},
                                    {u"rx"_s, u"2"_s}}),
                   node(u"line"_s,
                        {{u"x1"_s, u"2"_s}, {u"x2"_s, u"22"_s}, {u"y1"_s, u"10"_s}, {u"y2"_s, u"10"_s}})}));
        // Attributes are compared as text, not as numbers: a radius written as 0.5 would not equal
        // the ".5" expected here.
        QCOMPARE(
            table.at(Role::keyRound),
            (QList{
                path(
                    u"M2.586 17.414A2 2 0 0 0 2 18.828V21a1 1 0 0 0 1 1h3a1 1 0 0 0 1-1v-1a1 1 0 0 1 1-1h1a1 "
                    u"1 0 0 0 1-1v-1a1 1 0 0 1 1-1h.172a2 2 0 0 0 1.414-.586l.814-.814a6.5 6.5 0 1 0-4-4z"_s),
                node(u"circle"_s, {{u"cx"_s, u"16.5"_s},
                                   {u"cy"_s, u"7.5"_s},
                                   {u"r"_s, u".5"_s},
                                   {u"fill"_s, u"currentColor"_s}})}));
        QCOMPARE(table.at(Role::loader2), QList{path(u"M21 12a9 9 0 1 1-6.219-8.56"_s)});
        // The star's path is long, so just its beginning is compared.
        QVERIFY(table.at(Role::star).front().attributes.value(u"d"_s).startsWith(u"M11.525 2.295"_s));
    }

    void nodeGeometry_data()
    {
        QTest::addColumn<TavlinIconNode>("node");
        QTest::addColumn<QList<QPointF>>("expected"); // the path's element points
        QTest::addColumn<QRectF>("bounds");

        const auto rect = [](QMap<QString, QString> extra) {
            QMap<QString, QString> a{
                {u"x"_s, u"2"_s}, {u"y"_s, u"4"_s}, {u"width"_s, u"10"_s}, {u"height"_s, u"6"_s}};
            // insert() replaces keys that are already present, so a row can add radii or override
            // the base rectangle.
            a.insert(extra);
            return node(u"rect"_s, a);
        };
        // A closed rectangle has five points, as the last one returns to the first.
        const QList<QPointF> plain{{2, 4}, {12, 4}, {12, 10}, {2, 10}, {2, 4}};
        QTest::newRow("rect without rx is plain") << rect({}) << plain << QRectF(2, 4, 10, 6);
        // Rounding hangs on rx; ry by itself leaves the corners square.
        QTest::newRow("ry alone gives no rounding")
            << rect({{u"ry"_s, u"3"_s}}) << plain << QRectF(2, 4, 10, 6);
        QTest::newRow("negative rx is plain") << rect({{u"rx"_s, u"-1"_s}}) << plain << QRectF(2, 4, 10, 6);
        // y2 is missing and counts as 0, so the line rises from (2, 10) to (22, 0).
        QTest::newRow("line") << node(u"line"_s, {{u"x1"_s, u"2"_s}, {u"y1"_s, u"10"_s}, {u"x2"_s, u"22"_s}})
                              << QList<QPointF>{{2, 10}, {22, 0}} << QRectF(2, 0, 20, 10);
        // The whole text has to be a number: a unit, a decimal comma and even a leading space each
        // turn the value into 0. Of the four, just 2.5 is read.
        QTest::newRow("unreadable numbers count as 0")
            << node(u"line"_s,
                    {{u"x1"_s, u"1px"_s}, {u"y1"_s, u"3,5"_s}, {u"x2"_s, u" 4"_s}, {u"y2"_s, u"2.5"_s}})
            << QList<QPointF>{{0, 0}, {0, 2.5}} << QRectF(0, 0, 0, 2.5);
        // Splitting at commas and spaces leaves 1, 2, x, 3, 4 and 5. The x is dropped before
        // pairing, so 3 pairs with 4, and the 5 is left without a partner.
        QTest::newRow("polyline skips unreadable pieces and an unpaired number")
            << node(u"polyline"_s, {{u"points"_s, u"1,2  x 3 ,4,, 5"_s}}) << QList<QPointF>{{1, 2}, {3, 4}}
            << QRectF(1, 2, 2, 2);
        QTest::newRow("polyline of one number")
            << node(u"polyline"_s, {{u"points"_s, u"7"_s}}) << QList<QPointF>{} << QRectF();
        QTest::newRow("path without d") << node(u"path"_s, {}) << QList<QPointF>{} << QRectF();
        QTest::newRow("unknown kind")
            << node(u"ellipse"_s, {{u"cx"_s, u"3"_s}}) << QList<QPointF>{} << QRectF();
        // Path data goes through the SVG path rules, where further pairs after m are relative
        // lines.
        QTest::newRow("path") << node(u"path"_s, {{u"d"_s, u"m16 17 5-5-5-5"_s}})
                              << QList<QPointF>{{16, 17}, {21, 12}, {16, 7}} << QRectF(16, 7, 5, 10);
    }

    void nodeGeometry()
    {
        QFETCH(TavlinIconNode, node);
        QFETCH(QList<QPointF>, expected);
        QFETCH(QRectF, bounds);
        const QPainterPath path = iconNodeGeometry(node);
        // Points are compared ahead of the bounds because an empty path and a single point can't
        // be told apart by a box as clearly.
        QCOMPARE(points(path), expected);
        QCOMPARE(path.boundingRect(), bounds);
    }

    void roundedShapes()
    {
        const auto rect = [](QMap<QString, QString> radii) {
            radii.insert({{u"x"_s, u"2"_s}, {u"y"_s, u"4"_s}, {u"width"_s, u"20"_s}, {u"height"_s, u"16"_s}});
            return iconNodeGeometry(node(u"rect"_s, radii));
        };
        // A point just inside a corner's square shows how far the corner is rounded.
        QVERIFY(!rect({{u"rx"_s, u"2"_s}}).contains(QPointF(2.3, 4.3)));
        // With a radius of 2 the corner's curve ends at y = 4 + 2 = 6, so this point lies beside
        // the straight part of the left edge and is inside.
        QVERIFY(rect({{u"rx"_s, u"2"_s}}).contains(QPointF(2.2, 6.5)));
        // ry 0 falls back to rx, an unreadable ry too; ry 6 makes the corner taller than wide.
        QCOMPARE(rect({{u"rx"_s, u"2"_s}, {u"ry"_s, u"0"_s}}), rect({{u"rx"_s, u"2"_s}}));
        QCOMPARE(rect({{u"rx"_s, u"2"_s}, {u"ry"_s, u"two"_s}}), rect({{u"rx"_s, u"2"_s}}));
        // With ry 6 the corner's ellipse is centred at (4, 10). For this point (1.8 / 2)² + (3.5 /
        // 6)² is about 1.15, more than 1, so the point that was inside above is now cut off.
        QVERIFY(!rect({{u"rx"_s, u"2"_s}, {u"ry"_s, u"6"_s}}).contains(QPointF(2.2, 6.5)));

        const QPainterPath circle =
            iconNodeGeometry(node(u"circle"_s, {{u"cx"_s, u"12"_s}, {u"cy"_s, u"8"_s}, {u"r"_s, u"4.5"_s}}));
        // The box is the centre minus the radius, 12 - 4.5 = 7.5 and 8 - 4.5 = 3.5, with sides of
        // 9. The control points of a circle made of quarter arcs lie on that square, so their
        // bounds equal the circle's own.
        QCOMPARE(circle.controlPointRect(), QRectF(7.5, 3.5, 9, 9));
    }

    void everyIconDrawsInsideTheGrid()
    {
        for (const Role role : allWebsiteIconRoles()) {
            const QImage image = drawn(role, Rendering::outline);
            const QRect ink = inkBounds(image);
            QVERIFY2(!ink.isEmpty(), qPrintable(rawValue(role)));
            // Any trace of alpha counts, so even the antialiased edge of a stroke must stay within
            // the 48-pixel square that holds the grid.
            QVERIFY2(QRect(24, 24, 48, 48).contains(ink), qPrintable(rawValue(role)));
        }
    }

    void renderings()
    {
        // The star's middle is inked only when filled; its tip is stroked either way.
        const QPoint starMiddle(24 + 24, 24 + 26);
        // The middle is grid point (12, 13), well inside the outline, so ink there can come only
        // from a fill.
        QVERIFY(inked(drawn(Role::star, Rendering::fillCurrent), starMiddle));
        QVERIFY(!inked(drawn(Role::star, Rendering::outline), starMiddle));
        // This pixel is grid point (12, 2.5), at the star's upper tip.
        QVERIFY(inked(drawn(Role::star, Rendering::outline), QPoint(48, 29)));

        // The key's dot is filled in both renderings; other roles ignore the rendering.
        for (const Rendering rendering : {Rendering::outline, Rendering::fillCurrent})
            QVERIFY(inked(drawn(Role::keyRound, rendering), QPoint(24 + 33, 24 + 15)));
        // Whole images are compared here. keyRound belongs in the list because its dot is filled
        // by an attribute of its own node and not by the rendering.
        for (const Role role : {Role::heart, Role::keyRound, Role::help, Role::home})
            QCOMPARE(drawn(role, Rendering::fillCurrent), drawn(role, Rendering::outline));

        // help: the dot at (12, 17) from a segment of 0.01 with round caps, and the ring of radius 10.
        const QImage help = drawn(Role::help, Rendering::outline);
        QVERIFY(inked(help, QPoint(24 + 24, 24 + 34)));
        // This is grid height 18.5. The dot has a radius of 1 about 17 and ends at 18, so the
        // pixel must be clear.
        QVERIFY(!inked(help, QPoint(24 + 24, 24 + 37)));
        // x = 2 is the ring's left edge, 12 - 10, and the next check takes its right edge at 22.
        // With a stroke 2 wide the line covers 1 to 3, so x = 4 in the last check is already
        // clear.
        QVERIFY(inked(help, QPoint(24 + 4, 24 + 24)));
        QVERIFY(inked(help, QPoint(24 + 44, 24 + 24)));
        QVERIFY(!inked(help, QPoint(24 + 8, 24 + 24)));
    }

    void boxes()
    {
        // A 20-point box scales the grid by 20/24: the ring of help (radius 10 about 12, stroked 2 wide)
        // spans 1..23 units, 0.83..19.17 points.
        QImage small(40, 40, QImage::Format_ARGB32_Premultiplied);
        small.fill(Qt::transparent);
        {
            // The inner scope ends the painter, and with it the painting, before the image is
            // read.
            QPainter painter(&small);
            drawIcon(painter, Role::help, Rendering::outline, QRectF(10, 10, 20, 20), Qt::black);
        }
        // The edges at 0.83 and 19.17 fall inside pixels 0 and 19, and partly covered pixels count
        // as ink, so the bounds fill the whole box.
        QCOMPARE(inkBounds(small), QRect(10, 10, 20, 20));

        // A box wider than tall scales by its height and keeps the icon at its top-left corner.
        QImage wide(96, 48, QImage::Format_ARGB32_Premultiplied);
        wide.fill(Qt::transparent);
        {
            QPainter painter(&wide);
            drawIcon(painter, Role::help, Rendering::outline, QRectF(0, 0, 96, 48), Qt::blue);
        }
        // The scale is 48 / 24 = 2, so the ring's 1..23 units become pixels 2 to 46, a width of
        // 44. Centred in the box, the ink would start at x = 26 instead of 2.
        QCOMPARE(inkBounds(wide), QRect(2, 2, 44, 44));
        QCOMPARE(wide.pixelColor(24, 4), QColor(Qt::blue)); // the top of the ring, in the colour given
    }

    void templateImages()
    {
        // The size is in points and the last argument is the pixel ratio: 20 points at 2 make 40
        // pixels, while the device-independent size stays at 20.
        const QImage image = templateImage(Role::checkCircle2, Rendering::outline, 20, 2);
        QCOMPARE(image.size(), QSize(40, 40));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.deviceIndependentSize(), QSizeF(20, 20));
        QCOMPARE(image.text(u"Description"_s), u"CheckCircle2"_s);
        QVERIFY(image.hasAlphaChannel());
        // At 40 / 24 pixels per unit, the units 1 to 23 run from 1.67 to 38.33. That touches
        // pixels 1 to 38, which is 38 of them.
        QCOMPARE(inkBounds(image), QRect(1, 1, 38, 38));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                QVERIFY(qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0); // black (or clear) only
            }
        // The pixel ratio may be left out. The description is the accessibility name, so help
        // gives "HelpCircle" here too.
        QCOMPARE(templateImage(Role::help, Rendering::outline, 16).text(u"Description"_s), u"HelpCircle"_s);
        QCOMPARE(templateImage(Role::x, Rendering::outline, 16, 1.5).size(), QSize(24, 24));
        // Sizes that can't make an image, including one far too large, give a null image.
        for (const qreal size : {0.0, -4.0, qQNaN(), 1e12})
            QVERIFY(templateImage(Role::x, Rendering::outline, size, 2).isNull());
    }

    void glyphInQml()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        // The item has the size of the window made below. A glyph of 32 centred in 64 by 40 has
        // its corner at (16, 4), which explains the x checked below and the 4 in the pixel
        // positions.
        component.setData(
            "import QtQuick\nimport Tavlin.Ui\n"
            "Item { width: 64; height: 40\n"
            "  TavlinWebsiteGlyph { objectName: \"glyph\"; anchors.centerIn: parent\n"
            "    role: \"star\"; size: 32; rendering: \"fillCurrent\"; color: \"#ff0000\" } }\n",
            QUrl());
        // When creation or the cast fails, root is null and the next line shows the component's
        // errors.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *glyph = root->findChild<TavlinWebsiteGlyph *>(u"glyph"_s);
        QVERIFY(glyph);
        QVERIFY(glyph->role() == Role::star);
        QCOMPARE(glyph->rendering(), Rendering::fillCurrent);
        QCOMPARE(glyph->implicitWidth(), 32.0);
        QCOMPARE(glyph->implicitHeight(), 32.0);
        QCOMPARE(glyph->x(), 16.0);

        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(64, 40);
        // This sets the visual parent but not ownership: root still belongs to the unique_ptr. The
        // window is declared later and so is destroyed first.
        root->setParentItem(window.contentItem());
        window.show();
        // The window has to be exposed before its contents can be grabbed reliably.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage shot = window.grabWindow();
        // On a high-density screen the grab has more pixels than the window has units. Scaling it
        // back to 64 by 40 makes pixel positions equal item coordinates, so (32, 4 + 17) is near
        // the star's middle.
        shot.setDevicePixelRatio(1);
        shot = shot.scaled(64, 40);
        // The filled star's middle is red; the corners of the window stay white.
        QCOMPARE(shot.pixelColor(32, 4 + 17), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::white));

        // An unknown role draws nothing; an unknown rendering falls back to the outline.
        glyph->setProperty("role", u"Star"_s);
        glyph->setProperty("rendering", u"filled"_s);
        // "Star" fails because of its capital letter, as role names match exactly. The role then
        // reads as empty instead of keeping the earlier star.
        QVERIFY(!glyph->role());
        QCOMPARE(glyph->property("rendering").toString(), u"outline"_s);
        // The repaint comes some time after the property change, so the grab is repeated until the
        // red is gone or the time runs out.
        QTRY_COMPARE(window.grabWindow().scaled(64, 40).pixelColor(32, 4 + 17), QColor(Qt::white));
    }
};

TAVLIN_TEST(TavlinWebsiteIconTest)

} // namespace tavlin_website_icon_test

#include "TavlinWebsiteIconTest.moc"
