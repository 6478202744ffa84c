#pragma once

#include <QString>

#include <vector>

class QPainterPath;

namespace tavlin {

// Reads SVG path data (the "d" attribute) and draws it into a painter path. It knows moveto, lineto,
// horizontal and vertical lineto, cubic and smooth cubic curveto, elliptical arc and closepath, absolute and
// relative; it reports nothing and stops at the first thing it cannot use, keeping what it has drawn so far.
struct TavlinSVGPathParser
{
    struct Token
    {
        enum class Kind { command, number };

        Kind kind = Kind::number;
        QString letter;   // the command letter as written (one user-perceived character), for `command`
        double value = 0; // for `number`

        static Token command(QString letter) { return {Kind::command, std::move(letter), 0}; }
        static Token number(double value) { return {Kind::number, {}, value}; }

        bool operator==(const Token &) const = default;
    };

    std::vector<Token> tokens;

    TavlinSVGPathParser() = default;
    explicit TavlinSVGPathParser(QStringView pathData);

    // Appends the drawing of `tokens` to `path`; it neither creates nor strokes the path.
    void append(QPainterPath &path) const;

    bool operator==(const TavlinSVGPathParser &) const = default;
};

} // namespace tavlin
