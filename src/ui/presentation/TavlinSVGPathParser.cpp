/*
 * Turns SVG path text into tokens in the constructor and replays them into a QPainterPath when
 * append is called. The first pass is lenient: separators and unreadable characters drop out, and
 * a letter becomes a command whether or not it can be drawn. The replay is strict: it groups
 * numbers under the current command and returns at the first unknown letter or incomplete group. A
 * Drawer, made anew for each replay, carries the pen position, the subpath start and the last
 * control point that relative, smooth and arc segments depend on.
 */
#include "ui/presentation/TavlinSVGPathParser.h"

#include <QPainterPath>
#include <QPointF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <numbers>
#include <optional>

namespace tavlin {

namespace {

// The text cut into user-perceived characters.
std::vector<QStringView> graphemes(QStringView text)
{
    // The views point into the buffer behind `text`, which has to outlive them.
    std::vector<QStringView> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when no boundary is left; taking the rest as one character keeps
        // the loop moving forward. No view in the result is empty, which lets isLetter call
        // front() unchecked.
        if (end <= start)
            end = text.size();
        result.push_back(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

bool isSingle(QStringView character, char16_t c)
{
    // A character with a combining mark is longer than one unit and matches nothing here. The pair
    // "\r\n" is also one character, so it is not taken for u'\n'.
    return character.size() == 1 && character.front() == c;
}

bool isDigit(QStringView character)
{
    return character.size() == 1 && character.front() >= u'0' && character.front() <= u'9';
}

bool isLetter(QStringView character)
{
    // Only the first code point decides, joined from two units when it lies outside the basic
    // plane. A letter with a combining mark therefore still counts as a letter.
    const char32_t first =
        character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate()
            ? QChar::surrogateToUcs4(character[0], character[1])
            : character.front().unicode();
    return QChar::isLetter(first);
}

// The whole run as a decimal number in the "C" locale, or nothing when the conversion stops short of its end.
std::optional<double> numberFromRun(const QString &run)
{
    // Without this check an empty run would read as 0: strtod_l converts nothing, leaves `end` at
    // the start, and for zero bytes the start is also the expected end.
    if (run.isEmpty())
        return std::nullopt;
    // Created once and kept for the life of the process; it makes "." the decimal point whatever
    // locale the application has set.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const QByteArray bytes = run.toLatin1();
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

struct Drawer
{
    QPainterPath &path;
    QPointF current;
    QPointF subpathStart;
    QPointF lastControl;     // the second control point of the last segment
    bool afterCubic = false; // whether the last segment was a cubic

    void forgetControl()
    {
        // Called after everything but a cubic, so that a following "s" finds no control point to
        // mirror.
        lastControl = {};
        afterCubic = false;
    }

    void cubic(QPointF c1, QPointF c2, QPointF end)
    {
        path.cubicTo(c1, c2, end);
        lastControl = c2;
        afterCubic = true;
        current = end;
    }

    void line(QPointF end)
    {
        path.lineTo(end);
        forgetControl();
        current = end;
    }

    void arc(double rx, double ry, double rotation, bool largeArc, bool sweep, QPointF end)
    {
        // With no distance to cover or a flat ellipse the centre formulas below would divide by
        // zero, so the arc becomes a straight line.
        if (end == current || rx == 0 || ry == 0) {
            line(end);
            return;
        }
        rx = std::abs(rx);
        ry = std::abs(ry);
        const double phi = rotation * std::numbers::pi / 180;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const double x1 = current.x(), y1 = current.y(), x2 = end.x(), y2 = end.y();
        const double dx = (x1 - x2) / 2;
        const double dy = (y1 - y2) / 2;
        // Half the chord, turned into the ellipse's own axes; from here to the centre the rotation
        // can be ignored.
        const double x1p = cosPhi * dx + sinPhi * dy;
        const double y1p = -sinPhi * dx + cosPhi * dy;

        // Above 1 the radii are too short to span the chord and both grow by the same factor. From
        // (0,0) to (10,0) with radii 2, x1p is -5 and lambda 25/4 = 6.25, so the radii become 2 *
        // 2.5 = 5.
        const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }

        const double rx2 = rx * rx, ry2 = ry * ry;
        const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
        // Rounding can push the numerator just below zero after the radii were enlarged, hence the
        // clamp before the root; the lower bound on the divisor prevents 0/0.
        double k = std::sqrt(std::max(0.0, rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) /
                             std::max(std::numeric_limits<double>::denorm_min(), denominator));
        // Two ellipses pass through both end points, and the sign of k picks one. From (0,0) to
        // (10,10) with radii 10, no rotation and only `sweep` set, k stays 1 and the centre is
        // (0,10); with both flags set it is (10,0).
        if (largeArc == sweep)
            k = -k;
        const double cxp = k * rx * y1p / ry;
        const double cyp = -k * ry * x1p / rx;
        const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2;
        const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2;

        const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
        const double wx = (-x1p - cxp) / rx, wy = (-y1p - cyp) / ry;
        const double theta1 = std::atan2(uy, ux);
        // The signed angle between start and end lies within half a turn; the adjustment below
        // adds or removes a full turn so that its sign follows `sweep`. In the (0,10) example
        // theta1 is -90 degrees and delta +90.
        double delta = std::atan2(ux * wy - uy * wx, ux * wx + uy * wy);
        if (sweep && delta < 0)
            delta += 2 * std::numbers::pi;
        else if (!sweep && delta > 0)
            delta -= 2 * std::numbers::pi;

        // One cubic covers at most a quarter turn, which keeps the approximation close: a 200
        // degree arc gets three pieces.
        const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2))));
        const double step = delta / pieces;
        // Handle length for a piece, as a factor on the ellipse's derivative; about 0.552 for a
        // quarter turn. It is negative when `step` is, so the handles also point the right way on
        // arcs drawn backwards.
        const double t = 4.0 / 3.0 * std::tan(step / 4);
        const auto pointAt = [&](double theta) {
            const double ex = rx * std::cos(theta), ey = ry * std::sin(theta);
            return QPointF(cx + cosPhi * ex - sinPhi * ey, cy + sinPhi * ex + cosPhi * ey);
        };
        const auto directionAt = [&](double theta) {
            const double ex = -rx * std::sin(theta), ey = ry * std::cos(theta);
            return QPointF(cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey);
        };
        for (int i = 0; i < pieces; ++i) {
            const double a = theta1 + i * step;
            const double b = a + step;
            path.cubicTo(pointAt(a) + t * directionAt(a), pointAt(b) - t * directionAt(b), pointAt(b));
        }
        forgetControl();
        // Takes the requested end instead of the computed one, so rounding does not creep into
        // later relative commands.
        current = end;
    }
};

// How many numbers each command takes, by its lower-case letter; nothing for letters this parser does not
// draw.
std::optional<int> operandCount(QStringView lower)
{
    // A letter with a combining mark reaches this point as a longer string and must not pass for
    // the plain letter.
    if (lower.size() != 1)
        return std::nullopt;
    switch (lower.front().unicode()) {
    case u'm':
    case u'l':
        return 2;
    case u'h':
    case u'v':
        return 1;
    case u'c':
        return 6;
    case u's':
        return 4;
    case u'a':
        return 7;
    default:
        return std::nullopt;
    }
}

} // namespace

TavlinSVGPathParser::TavlinSVGPathParser(QStringView pathData)
{
    const std::vector<QStringView> characters = graphemes(pathData);
    const size_t count = characters.size();
    size_t index = 0;
    while (index < count) {
        const QStringView character = characters[index];
        if (isLetter(character)) {
            tokens.push_back(Token::command(character.toString()));
            ++index;
            continue;
        }
        if (isSingle(character, u' ') || isSingle(character, u',') || isSingle(character, u'\n') ||
            isSingle(character, u'\t')) {
            ++index;
            continue;
        }

        // Scans the longest stretch shaped like a number: sign, digits, fraction, exponent. A
        // second sign or dot starts the next number, so "10-20" gives 10 and -20, and "1.5.5"
        // gives 1.5 and .5.
        const size_t start = index;
        size_t end = index;
        if (isSingle(character, u'+') || isSingle(character, u'-'))
            ++end;
        while (end < count && isDigit(characters[end]))
            ++end;
        if (end < count && isSingle(characters[end], u'.')) {
            ++end;
            while (end < count && isDigit(characters[end]))
                ++end;
        }
        // The exponent has to be consumed here; at the top of the loop its "e" would be taken for
        // a command letter.
        if (end < count && (isSingle(characters[end], u'e') || isSingle(characters[end], u'E'))) {
            ++end;
            if (end < count && (isSingle(characters[end], u'+') || isSingle(characters[end], u'-')))
                ++end;
            while (end < count && isDigit(characters[end]))
                ++end;
        }

        QString run;
        for (size_t i = start; i < end; ++i)
            run += characters[i];
        if (const std::optional<double> value = numberFromRun(run)) {
            tokens.push_back(Token::number(*value));
            index = end;
        } else {
            // The extra step guarantees progress when the run is empty, as for "#", where `end`
            // still equals `start`.
            index = end + 1;
        }
    }
}

void TavlinSVGPathParser::append(QPainterPath &path) const
{
    // The pen starts at the origin, whatever `path` already contains.
    Drawer drawer{.path = path, .current = {}, .subpathStart = {}, .lastControl = {}, .afterCubic = false};
    QString command;
    size_t index = 0;
    const size_t count = tokens.size();
    while (index < count) {
        if (tokens[index].kind == Token::Kind::command) {
            // Kept across iterations, so numbers without a new letter repeat the last command: "L
            // 1 1 2 2" draws two lines. After "Z" the kept letter takes no numbers, and any that
            // follow end the drawing.
            command = tokens[index].letter;
            ++index;
            if (command == u"Z" || command == u"z") {
                path.closeSubpath();
                drawer.current = drawer.subpathStart;
                drawer.forgetControl();
                continue;
            }
        } else if (command.isEmpty()) {
            return;
        }

        const QString lower = command.toLower();
        const std::optional<int> needed = operandCount(lower);
        if (!needed)
            return;
        // An incomplete group is dropped whole; nothing of it has reached the path yet.
        if (index + size_t(*needed) > count)
            return;
        double n[7] = {};
        for (int i = 0; i < *needed; ++i) {
            const Token &token = tokens[index + size_t(i)];
            if (token.kind != Token::Kind::number)
                return;
            n[i] = token.value;
        }
        index += size_t(*needed);

        const bool relative = lower == command;
        // Absolute coordinates are offsets from (0,0), which lets each case below serve both
        // forms.
        const QPointF origin = relative ? drawer.current : QPointF();
        switch (lower.front().unicode()) {
        case u'm': {
            const QPointF point = origin + QPointF(n[0], n[1]);
            path.moveTo(point);
            drawer.current = point;
            drawer.subpathStart = point;
            drawer.forgetControl();
            // Further pairs without a new letter are lines.
            command = relative ? QStringLiteral("l") : QStringLiteral("L");
            break;
        }
        case u'l':
            drawer.line(origin + QPointF(n[0], n[1]));
            break;
        case u'h':
            drawer.line(QPointF(origin.x() + n[0], drawer.current.y()));
            break;
        case u'v':
            drawer.line(QPointF(drawer.current.x(), origin.y() + n[0]));
            break;
        case u'c':
            drawer.cubic(origin + QPointF(n[0], n[1]), origin + QPointF(n[2], n[3]),
                         origin + QPointF(n[4], n[5]));
            break;
        case u's': {
            // Mirrors the previous second control point through the pen, so the joint stays
            // smooth: pen (10,10) and control (8,6) give (12,14).
            const QPointF first =
                drawer.afterCubic ? 2 * drawer.current - drawer.lastControl : drawer.current;
            drawer.cubic(first, origin + QPointF(n[0], n[1]), origin + QPointF(n[2], n[3]));
            break;
        }
        case u'a':
            drawer.arc(n[0], n[1], n[2], n[3] != 0, n[4] != 0, origin + QPointF(n[5], n[6]));
            break;
        default:
            return;
        }
    }
}

} // namespace tavlin
