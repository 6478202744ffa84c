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

    Rational operator+(const Rational &other) const;
    Rational operator-(const Rational &other) const;
    Rational operator-() const { return Rational{-num, den}; }
    Rational times(qint64 count) const;
    std::strong_ordering operator<=>(const Rational &other) const;
    bool operator==(const Rational &other) const = default;

    // The nearest whole number of units in this time (halves away from zero), and the whole
    // number of units it holds (rounded down).
    qint64 count(const Rational &unit) const;
    qint64 wholeCount(const Rational &unit) const;
    double seconds() const { return double(num) / double(den); }
    // "1001/30000s", "5s", as FCPXML writes a time.
    QString text() const;
};

} // namespace tavlin::devcloud
