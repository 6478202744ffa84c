#pragma once

// The scan over one value of an event payload's text: strings, numbers and literals found and
// checked where they stand, for the flat readings.

#include "api/operations/ScenarioEventPayloadBytes.h"

#include "core/HexDigit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlin::payload_bytes {

// Digits of a number the flat road takes: below this no value overflows a double, so the JSON
// reader accepts every number it lets through.
constexpr int maximumFlatWholeDigits = 200;
constexpr int maximumFlatExponentDigits = 2;

inline bool isJSONSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The flat scan over one text: every function returns false where the text is either not flat or
// not valid, and leaves the decision to the JSON reader.
class FlatScanner
{
public:
    FlatScanner(const char *begin, const char *end) : p(begin), m_end(end) {}

    void skipSpace()
    {
        // The service writes compact JSON: mostly there is nothing to skip.
        while (p != m_end && std::uint8_t(*p) <= ' ' && isJSONSpace(*p))
            ++p;
    }
    // Blanks within one line: the line feed and carriage return that JSON also allows end it.
    Q_ALWAYS_INLINE void skipBlanks()
    {
        while (p != m_end && (*p == ' ' || *p == '\t'))
            ++p;
    }
    Q_ALWAYS_INLINE void skip(bool withinLine) { withinLine ? skipBlanks() : skipSpace(); }
    Q_ALWAYS_INLINE bool at(char c) const { return p != m_end && *p == c; }
    const char *end() const { return m_end; }
    bool atEnd() const { return p == m_end; }

    // A member name: plain ASCII without escapes. p is on the opening quote.
    Q_ALWAYS_INLINE bool name(QByteArrayView &key)
    {
        const char *start = ++p;
        p = skipPlainText(p, m_end);
        if (p == m_end || *p != '"')
            return false;
        key = QByteArrayView(start, p - start);
        ++p;
        return true;
    }

    Q_ALWAYS_INLINE bool value()
    {
        numberRead = false;
        if (p == m_end)
            return false;
        switch (*p) {
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    const char *p;
    bool wide = false; // strings scanned thirty-two bytes a step
    // The next string is likely long (as it was where the same member was last read): its first
    // bytes are not looked at on their own first.
    bool expectLong = false;
    // Of the last string read: whether it held an escape, and whether only ASCII.
    bool escaped = false;
    bool ascii = true;
    // Of the last number read: its value, where numberRead.
    bool numberRead = false;
    ScenarioEventPayload::PlainNumber plain;

private:
    bool literal(const char *word)
    {
        const auto length = qsizetype(std::strlen(word));
        if (m_end - p < length || std::memcmp(p, word, size_t(length)) != 0)
            return false;
        p += length;
        return true;
    }

    bool hex4(char16_t &unit)
    {
        if (m_end - p < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(*p++);
            if (digit < 0)
                return false;
            unit = char16_t(unit * 16 + digit);
        }
        return true;
    }

    bool escape()
    {
        ++p; // the backslash
        if (p == m_end)
            return false;
        const char c = *p++;
        if (isOneLetterEscape(c))
            return true;
        if (c != 'u')
            return false;
        char16_t unit = 0;
        if (!hex4(unit) || QChar::isLowSurrogate(unit))
            return false;
        if (!QChar::isHighSurrogate(unit))
            return true;
        if (m_end - p < 2 || p[0] != '\\' || p[1] != 'u')
            return false;
        p += 2;
        return hex4(unit) && QChar::isLowSurrogate(unit);
    }

    // Strict UTF-8 of two to four bytes at p, no encoded surrogates, nothing above U+10FFFF.
    bool multibyte()
    {
        const auto byte = [this](qsizetype i) { return m_end - p > i ? std::uint8_t(p[i]) : 0; };
        const auto continuation = [&](qsizetype i, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) {
            const std::uint8_t b = byte(i);
            return b >= low && b <= high;
        };
        const std::uint8_t lead = byte(0);
        int length = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = continuation(1) ? 2 : 0;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length =
                continuation(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && continuation(2)
                    ? 3
                    : 0;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = continuation(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
                             continuation(2) && continuation(3)
                         ? 4
                         : 0;
        p += length;
        return length != 0;
    }

    Q_ALWAYS_INLINE bool string()
    {
        ++p; // the opening quote
        escaped = false;
        ascii = true;
#if defined(__SSE2__)
        // Most strings are short ASCII (labels, names, identifiers): a look at their first 48
        // bytes in place finds their end, without the set-up of the long road (which a string
        // expected long takes at once, where there is one).
        if ((!expectLong || !wide) && m_end - p >= 48) {
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i space = _mm_set1_epi8(0x20);
            const auto special = [&](qsizetype at) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
                // Signed: bytes from 0x80 on are below a space too.
                return std::uint64_t(unsigned(_mm_movemask_epi8(
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                 _mm_cmplt_epi8(v, space)))));
            };
            const std::uint64_t stops = special(0) | special(16) << 16 | special(32) << 32;
            const int at = stops != 0 ? std::countr_zero(stops) : 48;
            if (stops != 0 && p[at] == '"') {
                p += at + 1;
                return true;
            }
            // The plain ASCII before the first stop needs no second look.
            p += at;
        }
#endif
        while (true) {
            if (wide) {
                bool high = false;
                p = skipStringTextWide(p, m_end, high, escaped);
                if (!p)
                    return false;
                ascii = ascii && !high;
            }
            p = skipPlainText(p, m_end);
            if (p == m_end)
                return false;
            const auto c = std::uint8_t(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c == '\\') {
                escaped = true;
                if (!escape())
                    return false;
            } else if (c < 0x20) {
                return false;
            } else {
                ascii = false;
                if (!multibyte())
                    return false;
            }
        }
    }

    // The digits from p on, gathered into value (which wraps past 19 digits, where no reading
    // uses it); nonZero is set by any digit but 0.
    int digits(std::uint64_t &value, unsigned &nonZero)
    {
        const char *from = p;
        while (p != m_end && isJSONDigit(*p)) {
            nonZero |= unsigned(*p - '0');
            value = value * 10 + std::uint64_t(*p++ - '0');
        }
        return int(std::min<qsizetype>(p - from, 1 << 20));
    }

    // A number, validated, and where it is in one of the short forms readPlainNumber reads on
    // its first road, read as that road reads it (numberRead).
    Q_ALWAYS_INLINE bool number()
    {
        const bool negative = at('-');
        if (negative)
            ++p;
        if (p == m_end || !isJSONDigit(*p))
            return false;
#if defined(__SSE2__)
        if (m_end - p >= 32)
            return shortNumber(negative);
#endif
        return longNumber(negative);
    }

    // number() from the first digit, one digit a step.
    Q_NEVER_INLINE bool longNumber(bool negative)
    {
        const bool leadingZero = *p == '0';
        std::uint64_t value = 0;
        unsigned wholeNonZero = 0;
        const int whole = digits(value, wholeNonZero);
        if (whole > maximumFlatWholeDigits || (leadingZero && whole > 1))
            return false;
        const std::uint64_t wholeValue = value;
        int afterPoint = 0;
        unsigned fractionNonZero = 0;
        if (at('.')) {
            ++p;
            afterPoint = digits(value, fractionNonZero);
            if (afterPoint == 0)
                return false;
        }
        if (at('e') || at('E')) {
            ++p;
            if (at('+') || at('-'))
                ++p;
            unsigned ignored = 0;
            const int exponent = digits(value, ignored);
            return exponent != 0 && exponent <= maximumFlatExponentDigits;
        }
        if (afterPoint == 0 ? whole <= 18 : whole < 15 && whole + afterPoint <= 15)
            readPlain(negative, wholeValue, value, afterPoint, fractionNonZero == 0);
        return true;
    }

    // A number in one of the forms readPlainNumber reads on its first road, read as it reads it:
    // digits are all of its digits, afterPoint of them after the point, and it is whole exactly
    // when those are all 0.
    void readPlain(bool negative, std::uint64_t wholeValue, std::uint64_t digits, int afterPoint,
                   bool fractionZero)
    {
        numberRead = true;
        plain.whole = afterPoint == 0 || fractionZero;
        plain.integer = !plain.whole ? 0 : negative ? -qint64(wholeValue) : qint64(wholeValue);
        plain.fraction = 0;
        if (!plain.whole) {
            const double magnitude = double(digits) / payloadPowersOfTen[afterPoint];
            plain.fraction = negative ? -magnitude : magnitude;
        }
    }

#if defined(__SSE2__)
    static constexpr auto wholePowersOfTen = [] {
        std::array<std::uint64_t, 16> powers{};
        std::uint64_t power = 1;
        for (std::uint64_t &each : powers) {
            each = power;
            power *= 10;
        }
        return powers;
    }();

    // The value of count digits (1 to 8) at first, with eight bytes at hand from there.
    static std::uint64_t eightDigits(const char *first, int count)
    {
        std::uint64_t v;
        std::memcpy(&v, first, sizeof v);
        // The first digit is the lowest byte: moved up, the bytes past the digits go and zeros
        // lead.
        v = (v << (8 * (8 - count))) & 0x0F0F0F0F0F0F0F0FULL;
        v = (v * 2561) >> 8;
        v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
        return ((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
    }

    static std::uint64_t digitsValue(const char *first, int count)
    {
        return count <= 8 ? eightDigits(first, count)
                          : eightDigits(first, count - 8) * 100000000ULL + eightDigits(first + count - 8, 8);
    }

    // number() where 32 bytes are at hand from the first digit: the runs of digits found from
    // one look at sixteen bytes, with no branch a digit. A number that does not end within them,
    // or has an exponent, goes the long way.
    Q_ALWAYS_INLINE bool shortNumber(bool negative)
    {
        const __m128i v =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), _mm_set1_epi8('0'));
        const auto digitBits =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v)));
        const unsigned stops = ~digitBits & 0xFFFFu;
        const int whole = stops != 0 ? std::countr_zero(stops) : 16;
        if (whole == 0 || (p[0] == '0' && whole > 1))
            return false;
        int afterPoint = 0;
        int length = whole;
        if (whole < 16 && p[whole] == '.') {
            const unsigned after = stops & (0xFFFEu << whole);
            if (after == 0)
                return longNumber(negative);
            length = std::countr_zero(after);
            afterPoint = length - whole - 1;
            if (afterPoint == 0)
                return false;
        }
        if (length == 16 || p[length] == 'e' || p[length] == 'E')
            return longNumber(negative);
        // At most 15 digits in all, 14 with a point: always one of readPlainNumber's first forms.
        const std::uint64_t wholeValue = digitsValue(p, whole);
        const std::uint64_t fraction = afterPoint > 0 ? digitsValue(p + whole + 1, afterPoint) : 0;
        readPlain(negative, wholeValue, wholeValue * wholePowersOfTen[afterPoint] + fraction, afterPoint,
                  fraction == 0);
        p += length;
        return true;
    }
#endif

    const char *m_end;
};

} // namespace tavlin::payload_bytes
