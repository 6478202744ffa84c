/*
 * Does exact arithmetic on fractions of a second. The operators build numerator and denominator in
 * 128 bits, where products of 64-bit parts fit, and pass them to narrowed, which reduces them and
 * brings them back to 64 bits. As it also makes the denominator positive, equality can compare the
 * fields and ordering can cross-multiply. Values that start as a double go through nearest or
 * ratio, and scaled tries the exact ratio before it settles for microseconds.
 */
#include "Rational.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace tavlin::devcloud {

namespace {

using Wide = __int128;

// Euclid's algorithm, handed to std::gcd once both values fit 64 bits. A zero numerator yields the
// denominator, so narrowed turns 0/30000 into 0/1.
Wide gcdOf(Wide a, Wide b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        // Most times fit a machine word, whose division is the faster one.
        if (a <= Wide(std::numeric_limits<quint64>::max()) && b <= Wide(std::numeric_limits<quint64>::max()))
            return Wide(std::gcd(quint64(a), quint64(b)));
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Used as the bound on both sides of zero, which leaves out the lowest qint64, so a narrowed
// numerator can be negated without overflow.
constexpr Wide widest = std::numeric_limits<qint64>::max();

// A wide fraction brought back into range: reduced, and where it still does not fit, to the
// nanosecond (times here are at most a year, so that always fits; a ratio of a hostile document's
// times, beyond what a nanosecond count holds, stands at the farthest it holds).
Rational narrowed(Wide num, Wide den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (const Wide g = gcdOf(num, den); g > 1) {
        num /= g;
        den /= g;
    }
    if (num <= widest && -num <= widest && den <= widest)
        return Rational{qint64(num), qint64(den)};
    // Nine billion seconds are 9e18 nanoseconds, just under the qint64 limit of about 9.22e18. The
    // call to of below therefore gets parts that fit and does not come back here.
    constexpr long double farthest = 9'000'000'000.0L;
    const long double seconds =
        std::clamp(static_cast<long double>(num) / static_cast<long double>(den), -farthest, farthest);
    return Rational::of(std::llround(seconds * 1'000'000'000.0L), 1'000'000'000);
}

// Rounds num/den to the nearest whole number, halves away from zero.
qint64 roundedQuotient(Wide num, Wide den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Half a divisor is added with the sign of num, then the division truncates: 5/2 becomes (10 +
    // 2) / 4 = 3, and -5/2 becomes (-10 - 2) / 4 = -3.
    const Wide twice = 2 * num + (num < 0 ? -den : den);
    return qint64(twice / (2 * den));
}

qint64 flooredQuotient(Wide num, Wide den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide quotient = num / den;
    // Division truncates toward zero, so -5/2 gives -2 and is lowered to -3, while -4/2 has no
    // remainder and stays.
    if (num % den != 0 && num < 0)
        --quotient;
    return qint64(quotient);
}

std::optional<qint64> wholeNumber(QStringView text)
{
    // from_chars accepts a minus sign but no plus.
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    // The end check refuses leftovers, so "2.5" is not read as 2 and parse can try it as a
    // decimal.
    if (error != std::errc() || end != ascii.constData() + ascii.size())
        return std::nullopt;
    return value;
}

} // namespace

Rational Rational::of(qint64 num, qint64 den)
{
    return narrowed(num, den);
}

std::optional<Rational> Rational::parse(QStringView text)
{
    if (text.size() > 80 || !text.endsWith(u's'))
        return std::nullopt;
    const QStringView body = text.chopped(1);
    const qsizetype slash = body.indexOf(u'/');
    const auto num = wholeNumber(slash < 0 ? body : body.first(slash));
    const auto den = slash < 0 ? std::optional<qint64>(1) : wholeNumber(body.sliced(slash + 1));
    if (num && den && *den > 0)
        return of(*num, *den);
    // A decimal time: microseconds are exact enough.
    if (slash >= 0)
        return std::nullopt;
    const QByteArray ascii = body.toLatin1();
    double seconds = 0;
    const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), seconds);
    // from_chars also reads "inf" and "nan", hence the finite check. The bound keeps the
    // microsecond count within 1e18, which a qint64 holds.
    if (error != std::errc() || end != ascii.constData() + ascii.size() || !std::isfinite(seconds) ||
        std::abs(seconds) > 1e12)
        return std::nullopt;
    return of(std::llround(seconds * 1'000'000), 1'000'000);
}

Rational Rational::nearest(double seconds, const Rational &unit)
{
    if (!std::isfinite(seconds) || unit.num <= 0)
        return {};
    // As seconds × rate in double, the way every reader of a time as seconds counts its frame.
    const double units = seconds * (double(unit.den) / double(unit.num));
    // Past this bound the result is zero, not the farthest time, and llround below stays within
    // qint64.
    if (std::abs(units) > 1e17)
        return {};
    return unit.times(std::llround(units));
}

std::optional<Rational> Rational::ratio(double value)
{
    // Written as a negated test so that NaN is refused too.
    if (!(value > 0) || value > 1e6)
        return std::nullopt;
    // Continued fractions, to the first convergent that is the value to within rounding.
    qint64 num0 = 0, den0 = 1, num1 = 1, den1 = 0;
    // For 2.5 the first term is 2, giving 2/1. The rest is then 1 / 0.5 = 2, giving (2 * 2 + 1) /
    // (2 * 1 + 0) = 5/2, which matches.
    double rest = value;
    for (int step = 0; step < 24; ++step) {
        const double whole = std::floor(rest);
        const qint64 a = qint64(whole);
        const qint64 num = a * num1 + num0, den = a * den1 + den0;
        if (den > 1'000'000)
            return std::nullopt;
        if (std::abs(double(num) / double(den) - value) <= value * 1e-12)
            return of(num, den);
        num0 = num1, den0 = den1, num1 = num, den1 = den;
        // With no fraction left there is no next term, and the reciprocal below would divide by
        // almost nothing.
        if (rest - whole < 1e-15)
            return std::nullopt;
        rest = 1 / (rest - whole);
    }
    return std::nullopt;
}

Rational Rational::operator+(const Rational &other) const
{
    return narrowed(Wide(num) * other.den + Wide(other.num) * den, Wide(den) * other.den);
}

Rational Rational::operator-(const Rational &other) const
{
    return *this + -other;
}

Rational Rational::times(qint64 count) const
{
    return narrowed(Wide(num) * count, den);
}

Rational Rational::operator*(const Rational &other) const
{
    return narrowed(Wide(num) * other.num, Wide(den) * other.den);
}

Rational Rational::scaled(double speed) const
{
    if (speed == 1)
        return *this;
    // Backwards, as far the other way.
    if (speed < 0)
        return -scaled(-speed);
    if (const auto ratio = Rational::ratio(speed)) {
        // Common factors are divided out crosswise before multiplying, which keeps the products
        // small: 1001/30000 at speed 2 has down = 2 and becomes 1001/15000. If a product still
        // overflows, the microsecond path below takes over.
        const qint64 across = std::gcd(num, ratio->den), down = std::gcd(ratio->num, den);
        qint64 scaledNum = 0, scaledDen = 0;
        if (!__builtin_mul_overflow(num / across, ratio->num / down, &scaledNum) &&
            !__builtin_mul_overflow(den / down, ratio->den / across, &scaledDen))
            return of(scaledNum, scaledDen);
    }
    return nearest(seconds() * speed, of(1, 1'000'000));
}

Rational Rational::operator/(const Rational &other) const
{
    return narrowed(Wide(num) * other.den, Wide(den) * other.num);
}

std::strong_ordering Rational::operator<=>(const Rational &other) const
{
    return Wide(num) * other.den <=> Wide(other.num) * den;
}

// Half a second in units of 1001/30000 is 30000/2002, about 14.99: 15 here, 14 in wholeCount.
qint64 Rational::count(const Rational &unit) const
{
    return unit.num == 0 ? 0 : roundedQuotient(Wide(num) * unit.den, Wide(den) * unit.num);
}

qint64 Rational::wholeCount(const Rational &unit) const
{
    return unit.num == 0 ? 0 : flooredQuotient(Wide(num) * unit.den, Wide(den) * unit.num);
}

qint64 Rational::heldCount(const Rational &unit) const
{
    const qint64 nearest = count(unit);
    // Equal only when count rounded up from an exact half: 5/2 in units of 1 gives 3, (3 - 5/2) *
    // 2 is 1, so the answer is 2. For -5/2 count already gave -3, the difference is negative, and
    // -3 stays.
    return (unit.times(nearest) - *this).times(2) == unit ? nearest - 1 : nearest;
}

QString Rational::text() const
{
    return den == 1 ? QStringLiteral("%1s").arg(num) : QStringLiteral("%1/%2s").arg(num).arg(den);
}

} // namespace tavlin::devcloud
