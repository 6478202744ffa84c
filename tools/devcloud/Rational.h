#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// An exact time or length in seconds, as FCPXML writes every time: a fraction, kept reduced with a
// positive denominator. The timeline's clips, media and beats are carried in these, so that a
// frame is the same frame in every export.
namespace tavlin::devcloud {

struct Rational
{
    qint64 num = 0;
    qint64 den = 1;

    // num/den reduced; den must not be 0.
    static Rational of(qint64 num, qint64 den);
    // "1001/30000s", "5s", "2.5s"; a decimal time is kept to the microsecond. Nothing when the text
    // is not a time or does not fit.
    static std::optional<Rational> parse(QStringView text);
    // The whole number of units nearest to seconds, times the unit: a time read as seconds, snapped
    // to the grid of its frames or samples.
    static Rational nearest(double seconds, const Rational &unit);
    // A ratio written as a decimal (a speed's 0.5, a conform's 25/24 or 1001/1000) as the fraction
    // of two small whole numbers it is, when it is one.
    static std::optional<Rational> ratio(double value);

    Rational operator+(const Rational &other) const;
    Rational operator-(const Rational &other) const;
    Rational operator-() const { return Rational{-num, den}; }
    Rational &operator+=(const Rational &other) { return *this = *this + other; }
    Rational &operator-=(const Rational &other) { return *this = *this - other; }
    Rational times(qint64 count) const;
    Rational operator*(const Rational &other) const;
    // This length played at a speed given as a decimal (a retime's 0.5, a conform's 0.96): exactly
    // where the speed is a ratio, so that a retimed frame lands on its frame and not a microsecond
    // before it; else to the microsecond.
    Rational scaled(double speed) const;
    // other must not be 0.
    Rational operator/(const Rational &other) const;
    std::strong_ordering operator<=>(const Rational &other) const;
    bool operator==(const Rational &other) const = default;

    // The nearest whole number of units in this time (halves away from zero), and the whole
    // number of units it holds (rounded down).
    qint64 count(const Rational &unit) const;
    qint64 wholeCount(const Rational &unit) const;
    // The nearest whole number of units, of a time exactly halfway between two the one whose span
    // holds it (the lower): the frame a picture shows at an instant between two of its frames.
    qint64 heldCount(const Rational &unit) const;
    // The nearest whole number of units in this time, times the unit: the time snapped to the grid
    // of its frames or samples, exactly.
    Rational snapped(const Rational &unit) const { return unit.times(count(unit)); }
    double seconds() const { return double(num) / double(den); }
    // "1001/30000s", "5s", as FCPXML writes a time.
    QString text() const;
};

} // namespace tavlin::devcloud
