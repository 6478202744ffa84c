/*
 * Checks an SVG path data parser at two levels: the token list built from a string, and the
 * painter path that append() draws from those tokens. Most drawing cases go through draw(), which
 * turns the path into text, so a failed comparison shows both shapes in readable form. Arcs are
 * compared as geometry instead, because the shape matters there and not the exact control points.
 * For them curves() collects the cubic pieces of the path, and near() compares the end and the
 * middle of a piece within a tolerance.
 */
#include "ui/presentation/TavlinSVGPathParser.h"
#include "support/TestRegistry.h"

#include <QPainterPath>
#include <QTest>

#include <cmath>

namespace tavlin_svg_path_parser_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Token = TavlinSVGPathParser::Token;
using Tokens = std::vector<Token>;

namespace {

QString number(double value)
{
    // Rounding hides floating-point noise in sums such as 12 + 0.01. A tiny negative like -0.0001
    // rounds to negative zero, which compares equal to 0 and is replaced on the next line so that
    // its sign can't reach the text.
    const double rounded = std::round(value * 1000) / 1000;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'g', 10);
}

QString point(QPointF p)
{
    return number(p.x()) + u' ' + number(p.y());
}

// The path as "M x y", "L x y" and "C x1 y1 x2 y2 x y" segments, rounded to thousandths.
QString describe(const QPainterPath &path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            parts << u"M "_s + point(e);
        } else if (e.isLineTo()) {
            parts << u"L "_s + point(e);
        } else if (e.isCurveTo()) {
            // QPainterPath stores a cubic as three elements: the curve element holds the first
            // control point, and two data elements hold the second control point and the end. The
            // extra step of 2 passes over those data elements.
            parts << u"C "_s + point(e) + u' ' + point(path.elementAt(i + 1)) + u' ' +
                         point(path.elementAt(i + 2));
            i += 2;
        }
    }
    return parts.join(u", ");
}

QString draw(const QString &data)
{
    QPainterPath path;
    TavlinSVGPathParser(data).append(path);
    return describe(path);
}

struct Curve
{
    QPointF start, c1, c2, end;
    // The cubic at t = 0.5, where the Bernstein weights are 1/8, 3/8, 3/8 and 1/8. On one axis,
    // start 0, controls 0 and 8 and end 8 give (0 + 0 + 24 + 8) / 8 = 4.
    QPointF middle() const { return (start + 3 * c1 + 3 * c2 + end) / 8; }
};

// The cubic segments of a path, in order.
std::vector<Curve> curves(const QPainterPath &path)
{
    std::vector<Curve> result;
    // A cubic starts at the element before it, so the scan begins at 1, and the bound i + 2 keeps
    // both data elements in range. For adjoining cubics that earlier element is the end of the
    // previous piece.
    for (int i = 1; i + 2 < path.elementCount(); ++i) {
        if (path.elementAt(i).isCurveTo()) {
            result.push_back(
                {path.elementAt(i - 1), path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2)});
            i += 2;
        }
    }
    return result;
}

bool near(QPointF a, QPointF b)
{
    // The tolerance is absolute and taken per axis, which suits the arcs below, whose coordinates
    // stay within a few tens of units.
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

} // namespace

class TavlinSVGPathParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<Tokens>("expected");
        const auto c = [](QString letter) { return Token::command(std::move(letter)); };
        const auto n = [](double value) { return Token::number(value); };

        // A minus sign or a letter ends the number before it, so no separator is needed. The arc's
        // two flags are ordinary number tokens: a is followed by seven numbers, 1 1 0 0 0 -1 -1.
        QTest::newRow("commands run into numbers")
            << u"M15 21v-8a1 1 0 0 0-1-1h-4"_s
            << Tokens{c(u"M"_s), n(15), n(21), c(u"v"_s), n(-8), c(u"a"_s), n(1), n(1),
                      n(0),      n(0),  n(0),  n(-1),     n(-1), c(u"h"_s), n(-4)};
        QTest::newRow("a second dot starts a number")
            << u".709-1.528.5"_s << Tokens{n(0.709), n(-1.528), n(0.5)};
        QTest::newRow("separators") << u"L1,2\t3\n4  "_s << Tokens{c(u"L"_s), n(1), n(2), n(3), n(4)};
        // A sign right after the e belongs to the exponent, so 2.5E-1 is 0.25, while the next
        // minus starts -.5. A trailing dot is accepted as part of the number 3.
        QTest::newRow("exponents and signs")
            << u"1e2+2.5E-1-.5 3."_s << Tokens{n(100), n(0.25), n(-0.5), n(3)};
        // The 1 in front of the bare e is lost too, so the list begins at 2.
        QTest::newRow("exponent without digits is dropped with the next character")
            << u"1e 2 3"_s << Tokens{n(2), n(3)};
        QTest::newRow("unreadable characters are dropped") << u"#1 % 2"_s << Tokens{n(1), n(2)};
        QTest::newRow("a lone sign is dropped") << u"- 5 6"_s << Tokens{n(5), n(6)};
        QTest::newRow("carriage return is skipped") << u"M1\r\n2"_s << Tokens{c(u"M"_s), n(1), n(2)};
        // Splitting doesn't judge letters. An unusable one still becomes a token, and it is the
        // drawing that stops there, as the rows for Q and X below show.
        QTest::newRow("any letter is a command") << u"q1ж"_s << Tokens{c(u"q"_s), n(1), c(u"ж"_s)};
        QTest::newRow("empty") << QString() << Tokens{};
    }

    void tokens()
    {
        QFETCH(QString, data);
        QFETCH(Tokens, expected);
        QCOMPARE(TavlinSVGPathParser(data).tokens, expected);
    }

    void drawing_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");

        // Icons draw a dot as a very short line, so the segment of 0.01 must stay in the path for
        // round caps to paint it.
        QTest::newRow("dot") << u"M12 17h.01"_s << u"M 12 17, L 12.01 17"_s;
        // Further pairs after m are offsets from the latest point: 16 + 5 and 17 - 5 give 21 12,
        // then 21 - 5 and 12 - 5 give 16 7.
        QTest::newRow("relative move repeats as relative lines")
            << u"m16 17 5-5-5-5"_s << u"M 16 17, L 21 12, L 16 7"_s;
        QTest::newRow("absolute move repeats as absolute lines") << u"M1 2 3 4"_s << u"M 1 2, L 3 4"_s;
        QTest::newRow("lines") << u"M1 1L5 1l0 4 1 1"_s << u"M 1 1, L 5 1, L 5 5, L 6 6"_s;
        QTest::newRow("horizontal and vertical")
            << u"M2 3H10h-4V9v1"_s << u"M 2 3, L 10 3, L 6 3, L 6 9, L 6 10"_s;
        QTest::newRow("absolute cubic") << u"M0 0C1 2 3 4 5 6"_s << u"M 0 0, C 1 2 3 4 5 6"_s;
        // All three points are offsets from the segment's start at 10 10, not from one another, so
        // 3 4 becomes 13 14.
        QTest::newRow("relative cubic") << u"M10 10c1 2 3 4 5 6"_s << u"M 10 10, C 11 12 13 14 15 16"_s;
        // The first control point of S mirrors the previous second one about the current point: 2
        // * 10 - 5 = 15 and 2 * 10 - 10 = 10.
        QTest::newRow("smooth reflects the last control point")
            << u"M0 0C0 5 5 10 10 10S20 5 20 0"_s << u"M 0 0, C 0 5 5 10 10 10, C 15 10 20 5 20 0"_s;
        QTest::newRow("relative smooth after smooth")
            << u"M0 0c0 5 5 10 10 10s10-5 10-10 5-5 5-5"_s
            << u"M 0 0, C 0 5 5 10 10 10, C 15 10 20 5 20 0, C 20 -5 25 -5 25 -5"_s;
        QTest::newRow("smooth without a cubic before starts at the current point")
            << u"M0 0L4 0S8 4 8 8"_s << u"M 0 0, L 4 0, C 4 0 8 4 8 8"_s;
        // A control point left over from the cubic would be mirrored about 10 20 to 15 30. The
        // expected 10 20 shows that the line reset it.
        QTest::newRow("a line between forgets the control point")
            << u"M0 0C0 5 5 10 10 10L10 20S0 30 0 20"_s
            << u"M 0 0, C 0 5 5 10 10 10, L 10 20, C 10 20 0 30 0 20"_s;
        // Relative data after a close counts from the subpath's start, so l1 0 ends at 2 1. The
        // new move appears when something is drawn after the close; the row "numbers after close"
        // ends without one.
        QTest::newRow("close returns to the subpath start")
            << u"M1 1L5 1L5 5Zl1 0"_s << u"M 1 1, L 5 1, L 5 5, L 1 1, M 1 1, L 2 1"_s;
        QTest::newRow("close forgets the control point")
            << u"M0 0C1 1 2 2 3 3zS5 5 6 6"_s << u"M 0 0, C 1 1 2 2 3 3, L 0 0, M 0 0, C 0 0 5 5 6 6"_s;
        QTest::newRow("zero radius arc is a line") << u"M0 0A0 5 0 0 1 10 0"_s << u"M 0 0, L 10 0"_s;
        // The painter path keeps no line of zero length.
        QTest::newRow("arc to the current point is a line")
            << u"M3 3A5 5 0 1 1 3 3l1 0"_s << u"M 3 3, L 4 3"_s;

        // Drawing stops at the first unusable token and keeps what came before.
        QTest::newRow("numbers after close") << u"M1 1L2 2Z3 3"_s << u"M 1 1, L 2 2, L 1 1"_s;
        QTest::newRow("number before any command") << u"1 2M3 4"_s << QString();
        QTest::newRow("quadratic") << u"M0 0L1 1Q2 2 3 3L4 4"_s << u"M 0 0, L 1 1"_s;
        QTest::newRow("smooth quadratic") << u"M0 0T2 2"_s << u"M 0 0"_s;
        // Three of the six coordinates are there, and no partial curve is drawn from them.
        QTest::newRow("short of numbers at the end") << u"M0 0L1 1C1 2 3"_s << u"M 0 0, L 1 1"_s;
        QTest::newRow("short of numbers before a command") << u"M0 0L1 1L2H5"_s << u"M 0 0, L 1 1"_s;
        QTest::newRow("odd number after a line") << u"M0 0L1 1 2"_s << u"M 0 0, L 1 1"_s;
        QTest::newRow("unknown letter") << u"M0 0X1 1"_s << u"M 0 0"_s;
    }

    void drawing()
    {
        QFETCH(QString, data);
        QFETCH(QString, expected);
        QCOMPARE(draw(data), expected);
    }

    void arcs_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QList<QPointF>>("ends");    // end point of each cubic piece
        QTest::addColumn<QList<QPointF>>("middles"); // a point on the ellipse halfway along each piece

        // The offset of a point at 45 degrees on a circle of radius 10, about 7.071. A half circle
        // comes as two quarter pieces, so their middles lie at this offset from the centre on both
        // axes.
        const double r = 10 / std::sqrt(2.0);
        // The circle's centre is (10, 0). With y growing downwards, the upper half passes through
        // (10, -10), and the first piece's middle is about (2.93, -7.07).
        QTest::newRow("upper half circle, sweep set")
            << u"M0 0A10 10 0 0 1 20 0"_s << QList<QPointF>{{10, -10}, {20, 0}}
            << QList<QPointF>{{10 - r, -r}, {10 + r, -r}};
        QTest::newRow("lower half circle, sweep clear")
            << u"M0 0A10 10 0 0 0 20 0"_s << QList<QPointF>{{10, 10}, {20, 0}}
            << QList<QPointF>{{10 - r, r}, {10 + r, r}};
        QTest::newRow("relative end point") << u"M5 5a10 10 0 0 1 20 0"_s << QList<QPointF>{{15, -5}, {25, 5}}
                                            << QList<QPointF>{{15 - r, 5 - r}, {15 + r, 5 - r}};
        // A radius of 1 can't span a chord of 20, so both radii grow to half the chord, 10, and
        // the result equals the first row.
        QTest::newRow("radii too small are scaled up")
            << u"M0 0A1 1 0 0 1 20 0"_s << QList<QPointF>{{10, -10}, {20, 0}}
            << QList<QPointF>{{10 - r, -r}, {10 + r, -r}};
        QTest::newRow("negative radii count as positive")
            << u"M0 0A-10 -10 0 0 1 20 0"_s << QList<QPointF>{{10, -10}, {20, 0}}
            << QList<QPointF>{{10 - r, -r}, {10 + r, -r}};
        // Turned by 90 degrees, the radius of 20 lies along y, and the chord from 0 to 40 is that
        // whole diameter. The centre is (0, 20) and the widest point (10, 20).
        QTest::newRow("rotated ellipse")
            << u"M0 0A20 10 90 0 1 0 40"_s << QList<QPointF>{{10, 20}, {0, 40}}
            << QList<QPointF>{{r, 20 - 20 / std::sqrt(2.0)}, {r, 20 + 20 / std::sqrt(2.0)}};
        // The small arcs of a circle of radius 14.5 over a chord of 20 rise 4 above it.
        QTest::newRow("repeated arc, small")
            << u"M12 2a14.5 14.5 0 0 0 0 20 14.5 14.5 0 0 0 0-20"_s << QList<QPointF>{{12, 22}, {12, 2}}
            << QList<QPointF>{{8, 12}, {16, 12}};
        // The large arc of the circle of radius 5 * sqrt(2) round (0, 5), three quarters of it in three
        // pieces.
        QTest::newRow("large arc") << u"M-5 0A7.0710678118654755 7.0710678118654755 0 1 0 5 0"_s
                                   << QList<QPointF>{{-5, 10}, {5, 10}, {5, 0}}
                                   << QList<QPointF>{{-5 * std::sqrt(2.0), 5},
                                                     {0, 5 + 5 * std::sqrt(2.0)},
                                                     {5 * std::sqrt(2.0), 5}};
    }

    void arcs()
    {
        QFETCH(QString, data);
        QFETCH(QList<QPointF>, ends);
        QFETCH(QList<QPointF>, middles);
        QPainterPath path;
        TavlinSVGPathParser(data).append(path);
        const std::vector<Curve> pieces = curves(path);
        // The count is checked first because the loop below indexes pieces by the positions in
        // ends.
        QCOMPARE(qsizetype(pieces.size()), ends.size());
        // One move plus three elements per cubic must account for the whole path. curves() skips
        // lines, so without this a stray line would go unnoticed.
        QCOMPARE(path.elementCount(), 1 + 3 * int(pieces.size()));
        for (qsizetype i = 0; i < ends.size(); ++i) {
            QVERIFY2(near(pieces[size_t(i)].end, ends[i]), qPrintable(point(pieces[size_t(i)].end)));
            QVERIFY2(near(pieces[size_t(i)].middle(), middles[i]),
                     qPrintable(point(pieces[size_t(i)].middle())));
        }
    }

    void appendsToAnExistingPath()
    {
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(1, 1);
        // The existing elements stay in place, and the M in the data starts a new subpath after
        // them.
        TavlinSVGPathParser(u"M5 5h1").append(path);
        QCOMPARE(describe(path), u"M 0 0, L 1 1, M 5 5, L 6 5"_s);
    }
};

TAVLIN_TEST(TavlinSVGPathParserTest)

} // namespace tavlin_svg_path_parser_test

#include "TavlinSVGPathParserTest.moc"
