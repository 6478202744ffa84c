// The text of an event payload's strings: checked for UTF-8 as they are scanned, unescaped and
// trimmed as UTF-8 where they are asked for.

#include "api/operations/ScenarioEventPayloadBytes.h"

#include "core/HexDigit.h"

#include <QChar>
#include <QUuid>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tavlin::payload_bytes {

namespace {

char *writeUTF8(char *out, char32_t scalar)
{
    if (scalar < 0x80) {
        *out++ = char(scalar);
    } else if (scalar < 0x800) {
        *out++ = char(0xC0 | (scalar >> 6));
        *out++ = char(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        *out++ = char(0xE0 | (scalar >> 12));
        *out++ = char(0x80 | ((scalar >> 6) & 0x3F));
        *out++ = char(0x80 | (scalar & 0x3F));
    } else {
        *out++ = char(0xF0 | (scalar >> 18));
        *out++ = char(0x80 | ((scalar >> 12) & 0x3F));
        *out++ = char(0x80 | ((scalar >> 6) & 0x3F));
        *out++ = char(0x80 | (scalar & 0x3F));
    }
    return out;
}

// Copies the bytes from p on to out up to the first backslash, or up to end; gives where it
// stopped. The runs between escapes are short: they are copied sixteen bytes a step as they
// are searched, which may write up to fifteen bytes past the run: out never runs ahead of p, so
// never past as many bytes as there are in the text.
Q_ALWAYS_INLINE const char *copyUpToBackslash(const char *p, const char *end, char *&out)
{
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash))) {
            const int at = std::countr_zero(unsigned(mask));
            out += at;
            return p + at;
        }
        p += 16;
        out += 16;
    }
#endif
    while (p != end && *p != '\\')
        *out++ = *p++;
    return p;
}

// What each escape of one letter stands for, by its letter; 0 for u and for every other byte.
constexpr auto oneLetterEscapes = [] {
    std::array<char, 256> table{};
    table['"'] = '"';
    table['\\'] = '\\';
    table['/'] = '/';
    table['b'] = '\b';
    table['f'] = '\f';
    table['n'] = '\n';
    table['r'] = '\r';
    table['t'] = '\t';
    return table;
}();

// The value of each byte as a hex digit; noDigit for every other byte.
constexpr std::uint32_t noDigit = 0x10;
constexpr auto hexDigitValues = [] {
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const int digit = hexDigitValue(char(byte));
        table[std::size_t(byte)] = std::uint8_t(digit < 0 ? noDigit : std::uint32_t(digit));
    }
    return table;
}();

// The code unit spelt by the four bytes at at, read without a branch; above 0xFFFF where one of
// them is no hex digit.
Q_ALWAYS_INLINE std::uint32_t hexUnitAt(const char *at)
{
    const auto digit = [at](int i) { return std::uint32_t(hexDigitValues[std::uint8_t(at[i])]); };
    const std::uint32_t first = digit(0), second = digit(1), third = digit(2), fourth = digit(3);
    return (first << 12 | second << 8 | third << 4 | fourth) | ((first | second | third | fourth) & noDigit)
                                                                   << 12;
}

// Writes what the escape at backslash (one the scan found valid) stands for at out; gives the
// byte after it. Most escapes are of one letter, looked up rather than told apart one by one.
Q_ALWAYS_INLINE const char *writeEscape(const char *backslash, char *&out)
{
    const auto letter = std::uint8_t(backslash[1]);
    if (letter != 'u') {
        *out++ = oneLetterEscapes[letter];
        return backslash + 2;
    }
    char32_t scalar = hexUnitAt(backslash + 2);
    if (QChar::isHighSurrogate(scalar)) {
        // The low half's backslash and u, which the scan found there, then its digits.
        scalar = QChar::surrogateToUcs4(char16_t(scalar), char16_t(hexUnitAt(backslash + 8)));
        out = writeUTF8(out, scalar);
        return backslash + 12;
    }
    out = writeUTF8(out, scalar);
    return backslash + 6;
}

} // namespace

#if defined(__x86_64__) && defined(__GNUC__)
// The byte classes of the UTF-8 check below, each a bit: what a byte's high nibble, the previous
// byte's high nibble and the previous byte's low nibble allow. A pair of bytes is wrong where all
// three lookups share a bit.
namespace utf8check {
constexpr std::uint8_t tooShort =
    1 << 0; // a lead or ASCII followed by a lead or ASCII, where a continuation is due
constexpr std::uint8_t tooLong = 1 << 1;      // ASCII followed by a continuation
constexpr std::uint8_t overlong3 = 1 << 2;    // E0 followed by 80..9F
constexpr std::uint8_t tooLarge = 1 << 3;     // F4 followed by 90..BF, or F5..FF
constexpr std::uint8_t surrogate = 1 << 4;    // ED followed by A0..BF
constexpr std::uint8_t overlong2 = 1 << 5;    // C0 or C1
constexpr std::uint8_t tooLarge1000 = 1 << 6; // F5..FF followed by 80..8F
constexpr std::uint8_t overlong4 = 1 << 6;    // F0 followed by 80..8F
constexpr std::uint8_t twoContinuations = 1 << 7;
constexpr std::uint8_t carry = tooShort | tooLong | twoContinuations;
constexpr std::uint8_t large = tooLarge | tooLarge1000;

// By a byte's high or low nibble; the step looks each up in both lanes.
alignas(16) constexpr std::uint8_t firstHigh[16] = {tooLong,
                                                    tooLong,
                                                    tooLong,
                                                    tooLong,
                                                    tooLong,
                                                    tooLong,
                                                    tooLong,
                                                    tooLong,
                                                    twoContinuations,
                                                    twoContinuations,
                                                    twoContinuations,
                                                    twoContinuations,
                                                    tooShort | overlong2,
                                                    tooShort,
                                                    tooShort | overlong3 | surrogate,
                                                    tooShort | large | overlong4};
alignas(16) constexpr std::uint8_t firstLow[16] = {carry | overlong3 | overlong2 | overlong4,
                                                   carry | overlong2,
                                                   carry,
                                                   carry,
                                                   carry | tooLarge,
                                                   carry | large,
                                                   carry | large,
                                                   carry | large,
                                                   carry | large,
                                                   carry | large,
                                                   carry | large,
                                                   carry | large,
                                                   carry | large,
                                                   carry | large | surrogate,
                                                   carry | large,
                                                   carry | large};
constexpr std::uint8_t continuation80 =
    tooLong | overlong2 | twoContinuations | overlong3 | tooLarge1000 | overlong4;
constexpr std::uint8_t continuation90 = tooLong | overlong2 | twoContinuations | overlong3 | tooLarge;
constexpr std::uint8_t continuationA0 = tooLong | overlong2 | twoContinuations | surrogate | tooLarge;
alignas(16) constexpr std::uint8_t secondHigh[16] = {
    tooShort,       tooShort,       tooShort,       tooShort,       tooShort, tooShort, tooShort, tooShort,
    continuation80, continuation90, continuationA0, continuationA0, tooShort, tooShort, tooShort, tooShort};
} // namespace utf8check

namespace escapeclass {
// What an ASCII byte can be after a backslash, by its high and low nibble, a bit a group: a
// byte is in a group when both its nibbles are. Outside ASCII it is in none.
constexpr std::uint8_t quoteOrSlash = 1 << 0; // " /
constexpr std::uint8_t backslash = 1 << 1;    // (itself)
constexpr std::uint8_t bfn = 1 << 2;          // b f n
constexpr std::uint8_t rt = 1 << 3;           // r t
constexpr std::uint8_t u = 1 << 4;            // u
constexpr std::uint8_t decimal = 1 << 5;      // 0 to 9
constexpr std::uint8_t hexLetter = 1 << 6;    // a to f, A to F
constexpr std::uint8_t decimalFrom8 = 1 << 7; // 8 9
constexpr std::uint8_t oneLetter = quoteOrSlash | backslash | bfn | rt;
constexpr std::uint8_t hex = decimal | hexLetter;
constexpr std::uint8_t hexFrom8 = hexLetter | decimalFrom8;
alignas(16) constexpr std::uint8_t byHigh[16] = {0,
                                                 0,
                                                 quoteOrSlash,
                                                 decimal | decimalFrom8,
                                                 hexLetter,
                                                 backslash,
                                                 bfn | hexLetter,
                                                 rt | u,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 0};
alignas(16) constexpr std::uint8_t byLow[16] = {decimal,
                                                decimal | hexLetter,
                                                quoteOrSlash | bfn | rt | decimal | hexLetter,
                                                decimal | hexLetter,
                                                rt | decimal | hexLetter,
                                                u | decimal | hexLetter,
                                                bfn | decimal | hexLetter,
                                                decimal,
                                                decimal | decimalFrom8,
                                                decimal | decimalFrom8,
                                                0,
                                                0,
                                                backslash,
                                                0,
                                                bfn,
                                                quoteOrSlash};
} // namespace escapeclass

// The escape at backslash, when it is one the JSON reader takes and lies whole before end (a
// letter, or \\u and four hex digits, a high surrogate's followed by its low one's): where it ends.
// Null otherwise, for the byte-at-a-time reading to judge.
Q_ALWAYS_INLINE const char *takeEscape(const char *backslash, const char *end)
{
    if (end - backslash < 2)
        return nullptr;
    if (backslash[1] != 'u') {
        const char letter = oneLetterEscapes[std::uint8_t(backslash[1])];
        if (letter == 0)
            return nullptr;
        return backslash + 2;
    }
    if (end - backslash < 6)
        return nullptr;
    const std::uint32_t unit = hexUnitAt(backslash + 2);
    // Above 0xFFFF: no digits; a low surrogate first.
    if (unit > 0xFFFF || QChar::isLowSurrogate(unit))
        return nullptr;
    if (!QChar::isHighSurrogate(unit)) {
        return backslash + 6;
    }
    if (end - backslash < 12 || backslash[6] != '\\' || backslash[7] != 'u')
        return nullptr;
    const std::uint32_t low = hexUnitAt(backslash + 8);
    if (low > 0xFFFF || !QChar::isLowSurrogate(low))
        return nullptr;
    return backslash + 12;
}

// The registers the wide scan below looks bytes up in and compares them with, set up once a scan.
struct WideScanRegisters
{
    __m256i quote, backslash, lastControl, zero, nibble, firstHigh, firstLow, secondHigh, third, fourth, top;
};

// A lookup table of sixteen bytes in both lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i wideTable(const std::uint8_t *bytes)
{
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(bytes)));
}

__attribute__((target("avx2"), always_inline)) inline WideScanRegisters wideScanRegisters()
{
    return {_mm256_set1_epi8('"'),
            _mm256_set1_epi8('\\'),
            _mm256_set1_epi8(0x1F),
            _mm256_setzero_si256(),
            _mm256_set1_epi8(0x0F),
            wideTable(utf8check::firstHigh),
            wideTable(utf8check::firstLow),
            wideTable(utf8check::secondHigh),
            _mm256_set1_epi8(char(0xE0 - 0x80)),
            _mm256_set1_epi8(char(0xF0 - 0x80)),
            _mm256_set1_epi8(char(0x80))};
}

// The quotes, backslashes and control characters among thirty-two bytes, one bit a byte.
__attribute__((target("avx2"), always_inline)) inline unsigned wideStops(__m256i v,
                                                                         const WideScanRegisters &r)
{
    const __m256i control = _mm256_cmpeq_epi8(_mm256_max_epu8(v, r.lastControl), r.lastControl);
    return unsigned(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(v, r.quote), _mm256_cmpeq_epi8(v, r.backslash)), control)));
}

// The UTF-8 errors of thirty-two bytes, previous the thirty-two before them: nonzero at each byte
// that a wrong sequence reaches.
__attribute__((target("avx2"), always_inline)) inline __m256i wideUTF8Errors(__m256i v, __m256i previous,
                                                                             const WideScanRegisters &r)
{
    // Each byte with the one, two and three bytes before it.
    const __m256i carried = _mm256_permute2x128_si256(previous, v, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(v, carried, 15);
    const __m256i prev2 = _mm256_alignr_epi8(v, carried, 14);
    const __m256i prev3 = _mm256_alignr_epi8(v, carried, 13);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(r.firstHigh, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), r.nibble)),
            _mm256_shuffle_epi8(r.firstLow, _mm256_and_si256(prev1, r.nibble))),
        _mm256_shuffle_epi8(r.secondHigh, _mm256_and_si256(_mm256_srli_epi16(v, 4), r.nibble)));
    // A third or fourth byte of a sequence must be a continuation: two in a row there.
    const __m256i due = _mm256_and_si256(
        _mm256_or_si256(_mm256_subs_epu8(prev2, r.third), _mm256_subs_epu8(prev3, r.fourth)), r.top);
    return _mm256_xor_si256(due, special);
}

// The nonzero bytes of v, one bit a byte.
__attribute__((target("avx2"), always_inline)) inline unsigned wideNonzero(__m256i v,
                                                                           const WideScanRegisters &r)
{
    return ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, r.zero)));
}

__attribute__((target("avx2"), always_inline)) inline __m256i wideLoad(const char *at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}

// Where a scan from start stopped at p for want of bytes for a step: the first byte of a
// character the last step cut, to be read again from there, else p.
Q_ALWAYS_INLINE const char *firstOfCutCharacter(const char *start, const char *p)
{
    const char *lead = p;
    while (lead != start && p - lead < 3 && (std::uint8_t(lead[-1]) & 0xC0) == 0x80)
        --lead;
    if (lead != start && std::uint8_t(lead[-1]) >= 0xC0) {
        const auto first = std::uint8_t(lead[-1]);
        const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
        if (p - (lead - 1) < length)
            return lead - 1;
    }
    return p;
}

// What the stops of one long step of sixty-four bytes at p came to: the step passed on to its end
// (its escapes taken), or a stop that ends the scan, or an escape that runs on past the step, or
// a wrong character before a stop.
enum class LongStep { passed, stopped, beyond, wrong };

// The stops of a long step of the wide scans, each an escape taken on the way until one that is
// not. errors and highs say which of the step's bytes are wrong as UTF-8 or outside ASCII; at is
// where the scan stopped or an escape ran on to.
Q_ALWAYS_INLINE LongStep takeLongStepStops(const char *p, const char *end, std::uint64_t stops,
                                           std::uint64_t errors, std::uint64_t highs, bool &high,
                                           bool &escaped, const char *&at)
{
    for (std::uint64_t left = stops; left != 0;) {
        // The bytes up to the stop (itself included: it ends any character before it).
        const std::uint64_t upTo = (left & (0 - left)) * 2 - 1;
        if (errors & upTo)
            return LongStep::wrong;
        high = high || (highs & (upTo >> 1)) != 0;
        const char *const stop = p + std::countr_zero(left);
        // Any stop but an escape ends the scan.
        const char *const after = *stop == '\\' ? takeEscape(stop, end) : nullptr;
        if (!after) {
            at = stop;
            return LongStep::stopped;
        }
        escaped = true;
        if (after - p >= 64) {
            at = after;
            return LongStep::beyond;
        }
        left &= ~std::uint64_t(0) << (after - p);
    }
    return LongStep::passed;
}

// Sixty-four bytes a step while there is room, then thirty-two, on processors with AVX2 (the
// readings take it only there).
__attribute__((target("avx2"), always_inline)) inline const char *
scanStringTextWide(const char *p, const char *end, bool &sawHigh, bool &sawEscape)
{
    // Local flags, written back on the way out: flags behind references would be stored and
    // read back on every step.
    bool high = sawHigh;
    bool escaped = sawEscape;
    const auto finished = [&](const char *at) {
        sawHigh = high;
        sawEscape = escaped;
        return at;
    };
    const WideScanRegisters r = wideScanRegisters();
    const char *const start = p;
    __m256i previous = r.zero; // the byte before the text is ASCII: a quote or an escape's last
    // Every step is checked, whether it holds bytes outside ASCII or not: a text that has some
    // here and there would otherwise branch the wrong way on most of them. The errors of the
    // steps without a stop, all inside the string, are gathered and tested where it ends.
    __m256i wrongSoFar = r.zero;
    __m256i highSoFar = r.zero;
    // The long steps take the escapes among their stops where they stand, without reading their
    // bytes again: the UTF-8 check is over the bytes as they stand, which an escape (all ASCII)
    // leaves whole.
    while (end - p >= 64) {
        const __m256i low = wideLoad(p);
        const __m256i upper = wideLoad(p + 32);
        const std::uint64_t stops = wideStops(low, r) | std::uint64_t(wideStops(upper, r)) << 32;
        const __m256i wrongLow = wideUTF8Errors(low, previous, r);
        const __m256i wrongUpper = wideUTF8Errors(upper, low, r);
        if (stops != 0) {
            if (!_mm256_testz_si256(wrongSoFar, wrongSoFar))
                return nullptr;
            const std::uint64_t errors = wideNonzero(wrongLow, r) | std::uint64_t(wideNonzero(wrongUpper, r))
                                                                        << 32;
            const std::uint64_t highs = unsigned(_mm256_movemask_epi8(low)) |
                                        std::uint64_t(unsigned(_mm256_movemask_epi8(upper))) << 32;
            high = high || _mm256_movemask_epi8(highSoFar) != 0;
            highSoFar = r.zero;
            const char *at = nullptr;
            switch (takeLongStepStops(p, end, stops, errors, highs, high, escaped, at)) {
            case LongStep::wrong:
                return nullptr;
            case LongStep::stopped:
                return finished(at);
            case LongStep::beyond:
                p = at;
                previous = r.zero; // an escape ends in ASCII
                continue;
            case LongStep::passed:
                break;
            }
        }
        wrongSoFar = _mm256_or_si256(wrongSoFar, _mm256_or_si256(wrongLow, wrongUpper));
        highSoFar = _mm256_or_si256(highSoFar, _mm256_or_si256(low, upper));
        previous = upper;
        p += 64;
    }
    while (end - p >= 32) {
        const __m256i v = wideLoad(p);
        const unsigned stops = wideStops(v, r);
        const __m256i wrong = wideUTF8Errors(v, previous, r);
        if (stops == 0) {
            wrongSoFar = _mm256_or_si256(wrongSoFar, wrong);
            highSoFar = _mm256_or_si256(highSoFar, v);
            previous = v;
            p += 32;
            continue;
        }
        if (!_mm256_testz_si256(wrongSoFar, wrongSoFar))
            return nullptr;
        // The bytes up to the stop (itself included: it ends any character before it).
        const unsigned upTo = (stops & (0u - stops)) * 2 - 1;
        if (wideNonzero(wrong, r) & upTo)
            return nullptr;
        const int at = std::countr_zero(stops);
        const auto highs = unsigned(_mm256_movemask_epi8(v));
        high = high || (highs & (upTo >> 1)) != 0 || _mm256_movemask_epi8(highSoFar) != 0;
        highSoFar = r.zero;
        // An escape is taken on the way; any other stop ends the step.
        if (const char *after = p[at] == '\\' ? takeEscape(p + at, end) : nullptr) {
            escaped = true;
            p = after;
            previous = r.zero; // an escape ends in ASCII
            continue;
        }
        return finished(p + at);
    }
    if (!_mm256_testz_si256(wrongSoFar, wrongSoFar))
        return nullptr;
    high = high || _mm256_movemask_epi8(highSoFar) != 0;
    return finished(firstOfCutCharacter(start, p));
}

namespace {

#define TAVLIN_WIDEST_SCAN "avx512f,avx512bw,avx2,bmi,bmi2"

// The registers of the sixty-four-byte scan below, set up once a scan.
struct WidestScanRegisters
{
    __m512i quote, backslash, lastControl, nibble, firstHigh, firstLow, secondHigh, third, fourth, top;
    __m512i classHigh, classLow, classU, classHex, classHexFrom8, lowerCase, letterD;
};

// A lookup table of sixteen bytes in all four lanes.
__attribute__((target(TAVLIN_WIDEST_SCAN), always_inline)) inline __m512i
widestTable(const std::uint8_t *bytes)
{
    // The masked form: the plain one leaves the compiler to warn of the lanes it starts from.
    return _mm512_maskz_broadcast_i32x4(__mmask16(0xFFFF),
                                        _mm_load_si128(reinterpret_cast<const __m128i *>(bytes)));
}

__attribute__((target(TAVLIN_WIDEST_SCAN), always_inline)) inline WidestScanRegisters widestScanRegisters()
{
    return {_mm512_set1_epi8('"'),
            _mm512_set1_epi8('\\'),
            _mm512_set1_epi8(0x1F),
            _mm512_set1_epi8(0x0F),
            widestTable(utf8check::firstHigh),
            widestTable(utf8check::firstLow),
            widestTable(utf8check::secondHigh),
            _mm512_set1_epi8(char(0xE0 - 0x80)),
            _mm512_set1_epi8(char(0xF0 - 0x80)),
            _mm512_set1_epi8(char(0x80)),
            widestTable(escapeclass::byHigh),
            widestTable(escapeclass::byLow),
            _mm512_set1_epi8(char(escapeclass::u)),
            _mm512_set1_epi8(char(escapeclass::hex)),
            _mm512_set1_epi8(char(escapeclass::hexFrom8)),
            _mm512_set1_epi8(0x20),
            _mm512_set1_epi8('d')};
}

// The UTF-8 errors of sixty-four bytes, as wideUTF8Errors tells them of thirty-two.
__attribute__((target(TAVLIN_WIDEST_SCAN), always_inline)) inline __m512i
widestUTF8Errors(__m512i v, __m512i previous, const WidestScanRegisters &r)
{
    // Each sixteen bytes beside the sixteen before them (masked, as above).
    const __m512i carried = _mm512_maskz_alignr_epi64(__mmask8(0xFF), v, previous, 6);
    const __m512i prev1 = _mm512_alignr_epi8(v, carried, 15);
    const __m512i prev2 = _mm512_alignr_epi8(v, carried, 14);
    const __m512i prev3 = _mm512_alignr_epi8(v, carried, 13);
    // All three lookups.
    const __m512i special = _mm512_ternarylogic_epi32(
        _mm512_shuffle_epi8(r.firstHigh, _mm512_and_si512(_mm512_srli_epi16(prev1, 4), r.nibble)),
        _mm512_shuffle_epi8(r.firstLow, _mm512_and_si512(prev1, r.nibble)),
        _mm512_shuffle_epi8(r.secondHigh, _mm512_and_si512(_mm512_srli_epi16(v, 4), r.nibble)), 0x80);
    // Either due continuation, at the top bit.
    const __m512i due = _mm512_ternarylogic_epi32(_mm512_subs_epu8(prev2, r.third),
                                                  _mm512_subs_epu8(prev3, r.fourth), r.top, 0xA8);
    return _mm512_xor_si512(due, special);
}

// Where the text of one long step of a scan ends, told from its bytes at once
// rather than one escape after another: the bit of its first quote that is no escape's own (none
// where the text goes on past the step), with whether an escape comes before it (letters) and
// whether any does that the byte-at-a-time reading is to judge (other): an escape whose letter or
// digits lie past the step, one that is neither a letter nor \u and four hex digits, or a
// surrogate's. A control character ends the text as a quote does, for the reading to refuse.
struct StepEnd
{
    std::uint64_t end = 0;
    std::uint64_t letters = 0;
    bool other = false;
};

__attribute__((target(TAVLIN_WIDEST_SCAN), always_inline)) inline StepEnd
stepEnd(__m512i v, std::uint64_t quotes, std::uint64_t backslashes, std::uint64_t controls,
        const WidestScanRegisters &r)
{
    // Most steps hold no backslash: the text ends at the first quote or control character, if
    // any, and the classes of the bytes that could follow an escape are not needed.
    if (backslashes == 0) {
        const std::uint64_t ends = quotes | controls;
        return {ends & (0 - ends), 0, false};
    }
    constexpr std::uint64_t even = 0x5555555555555555ULL;
    // In each run of backslashes the first, the third and so on start an escape: those at the
    // run's even places. Adding a run's first bit clears the run, which tells the runs that
    // start at an even place from the others.
    const std::uint64_t runStarts = backslashes & ~(backslashes << 1);
    const std::uint64_t evenRuns = backslashes & ~(backslashes + (runStarts & even));
    const std::uint64_t starters = (evenRuns & even) | ((backslashes ^ evenRuns) & ~even);
    const std::uint64_t escapedBytes = starters << 1;
    const std::uint64_t ends = (quotes & ~escapedBytes) | controls;
    const std::uint64_t end = ends & (0 - ends);
    const std::uint64_t before = end - 1; // every bit when nothing ends the text here
    const std::uint64_t letters = escapedBytes & before;
    // What each byte can be after a backslash, and the d of a surrogate.
    const __m512i classes = _mm512_and_si512(
        _mm512_shuffle_epi8(r.classHigh, _mm512_and_si512(_mm512_srli_epi16(v, 4), r.nibble)),
        _mm512_shuffle_epi8(r.classLow, _mm512_and_si512(v, r.nibble)));
    const std::uint64_t oneLetter = _mm512_test_epi8_mask(classes, r.nibble);
    const std::uint64_t us = _mm512_test_epi8_mask(classes, r.classU);
    const std::uint64_t hex = _mm512_test_epi8_mask(classes, r.classHex);
    const std::uint64_t hexFrom8 = _mm512_test_epi8_mask(classes, r.classHexFrom8);
    const std::uint64_t ds = _mm512_cmpeq_epi8_mask(_mm512_or_si512(v, r.lowerCase), r.letterD);
    const std::uint64_t unicode = letters & us;
    // Its four digits: escapes lie at least six bytes apart, so the product adds no carries.
    const std::uint64_t digits = unicode * 0x1E;
    const std::uint64_t other = (letters & ~(oneLetter | us)) | (digits & ~hex) |
                                ((unicode << 1) & ds & (hexFrom8 >> 1)) | (unicode >> 60) |
                                ((starters & before) >> 63);
    return {end, letters, other != 0};
}

// The long steps of scanStringTextWide, sixty-four bytes in one register, on processors with
// AVX-512: where a stop ended the text, stopped is set; else it gives the first byte of the
// character the last step ended in, for the thirty-two-byte scan to go on from.
__attribute__((target(TAVLIN_WIDEST_SCAN), always_inline)) inline const char *
scanStringTextWidest(const char *p, const char *end, bool &sawHigh, bool &sawEscape, bool &stopped)
{
    bool high = sawHigh;
    bool escaped = sawEscape;
    std::uint64_t lettersSoFar = 0; // of the escapes passed over a step at a time
    const auto finished = [&](const char *at) {
        sawHigh = high;
        sawEscape = escaped || lettersSoFar != 0;
        return at;
    };
    const WidestScanRegisters r = widestScanRegisters();
    const char *const start = p;
    __m512i previous = _mm512_setzero_si512();
    __m512i wrongSoFar = previous;
    __m512i highSoFar = previous;
    while (end - p >= 64) {
        const __m512i v = _mm512_loadu_si512(p);
        const std::uint64_t quotes = _mm512_cmpeq_epi8_mask(v, r.quote);
        const std::uint64_t backslashes = _mm512_cmpeq_epi8_mask(v, r.backslash);
        const std::uint64_t controls = _mm512_cmple_epu8_mask(v, r.lastControl);
        const std::uint64_t stops = quotes | backslashes | controls;
        const __m512i wrong = widestUTF8Errors(v, previous, r);
        // The escapes of a step are passed over with the rest of it, without a branch on each:
        // a text holds them here and there. The step that ends the text stops the scan.
        const StepEnd step = stepEnd(v, quotes, backslashes, controls, r);
        if (!step.other) {
            lettersSoFar |= step.letters;
            if (step.end == 0) {
                wrongSoFar = _mm512_or_si512(wrongSoFar, wrong);
                highSoFar = _mm512_or_si512(highSoFar, v);
                previous = v;
                p += 64;
                continue;
            }
            const std::uint64_t upTo = step.end * 2 - 1;
            if (_mm512_test_epi8_mask(wrongSoFar, wrongSoFar) != 0 ||
                (_mm512_test_epi8_mask(wrong, wrong) & upTo) != 0)
                return nullptr;
            high = high || (_mm512_movepi8_mask(v) & (upTo >> 1)) != 0 || _mm512_movepi8_mask(highSoFar) != 0;
            stopped = true;
            return finished(p + std::countr_zero(step.end));
        }
        if (stops != 0) {
            if (_mm512_test_epi8_mask(wrongSoFar, wrongSoFar) != 0)
                return nullptr;
            const std::uint64_t errors = _mm512_test_epi8_mask(wrong, wrong);
            const std::uint64_t highs = _mm512_movepi8_mask(v);
            high = high || _mm512_movepi8_mask(highSoFar) != 0;
            highSoFar = _mm512_setzero_si512();
            const char *at = nullptr;
            switch (takeLongStepStops(p, end, stops, errors, highs, high, escaped, at)) {
            case LongStep::wrong:
                return nullptr;
            case LongStep::stopped:
                stopped = true;
                return finished(at);
            case LongStep::beyond:
                p = at;
                previous = _mm512_setzero_si512(); // an escape ends in ASCII
                continue;
            case LongStep::passed:
                break;
            }
        }
        wrongSoFar = _mm512_or_si512(wrongSoFar, wrong);
        highSoFar = _mm512_or_si512(highSoFar, v);
        previous = v;
        p += 64;
    }
    if (_mm512_test_epi8_mask(wrongSoFar, wrongSoFar) != 0)
        return nullptr;
    high = high || _mm512_movepi8_mask(highSoFar) != 0;
    return finished(firstOfCutCharacter(start, p));
}

__attribute__((target(TAVLIN_WIDEST_SCAN))) const char *skipStringTextWidest(const char *p, const char *end,
                                                                             bool &high, bool &escaped)
{
    bool stopped = false;
    p = scanStringTextWidest(p, end, high, escaped, stopped);
    return !p || stopped ? p : scanStringTextWide(p, end, high, escaped);
}

} // namespace

__attribute__((target("avx2"))) const char *skipStringTextWide(const char *p, const char *end, bool &high,
                                                               bool &escaped)
{
    if (ScenarioEventPayload::scansSixtyFourBytes())
        return skipStringTextWidest(p, end, high, escaped);
    return scanStringTextWide(p, end, high, escaped);
}

#else
const char *skipStringTextWide(const char *p, const char *, bool &, bool &)
{
    return p;
}

#endif

std::optional<QUuid> uuidFromASCII(QByteArrayView text)
{
    std::array<char, 16> bytes;
    std::size_t next = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[next++] = char(high * 16 + low);
        i += 2;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// How many bytes of the white space QString::trimmed takes off stand at p, in valid UTF-8 up to
// end; 0 where none does. Outside ASCII that white space is U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
namespace {

int spaceAt(const char *p, const char *end)
{
    const auto lead = std::uint8_t(p[0]);
    if (lead < 0x80)
        return isASCIISpace(char(lead)) ? 1 : 0;
    if (lead == 0xC2) // valid UTF-8: its continuation byte follows
        return std::uint8_t(p[1]) == 0x85 || std::uint8_t(p[1]) == 0xA0 ? 2 : 0;
    if (lead < 0xE1 || lead > 0xE3 || end - p < 3)
        return 0;
    const auto second = std::uint8_t(p[1]);
    const auto third = std::uint8_t(p[2]);
    switch (lead) {
    case 0xE1:
        return second == 0x9A && third == 0x80 ? 3 : 0;
    case 0xE2:
        return (second == 0x80 && (third <= 0x8A || third == 0xA8 || third == 0xA9 || third == 0xAF)) ||
                       (second == 0x81 && third == 0x9F)
                   ? 3
                   : 0;
    default:
        return second == 0x80 && third == 0x80 ? 3 : 0;
    }
}

} // namespace

bool isBlankEscapedText(QByteArrayView inner)
{
    const char *p = inner.data();
    const char *const end = p + inner.size();
    while (p != end) {
        if (*p != '\\') {
            const int space = spaceAt(p, end);
            if (space == 0)
                return false;
            p += space;
            continue;
        }
        // One escape stands for one character (a pair of them for one outside the first plane,
        // which is never white space).
        char written[4];
        char *out = written;
        p = writeEscape(p, out);
        if (spaceAt(written, out) != out - written)
            return false;
    }
    return true;
}

QByteArrayView trimmedSpacedUTF8Text(QByteArrayView text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin != end) {
        const int space = spaceAt(begin, end);
        if (space == 0)
            break;
        begin += space;
    }
    while (end != begin) {
        // The last character's first byte.
        const char *lead = end - 1;
        while (lead != begin && (std::uint8_t(*lead) & 0xC0) == 0x80)
            --lead;
        if (spaceAt(lead, end) != end - lead)
            break;
        end = lead;
    }
    return QByteArrayView(begin, end - begin);
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// The runs between escapes copied thirty-two bytes a step as they are searched, on processors
// with AVX2; gives where it stopped, with fewer than thirty-two bytes left. Each step writes its
// thirty-two bytes whole: out never runs ahead of p, so never past the room the text has.
__attribute__((target("avx2"))) const char *unescapeWide(const char *p, const char *end, char *&written)
{
    // A local cursor: one behind a reference would be read back after every store through it.
    char *out = written;
    const __m256i backslash = _mm256_set1_epi8('\\');
    while (end - p >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), v);
        const auto mask = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, backslash)));
        if (mask == 0) {
            p += 32;
            out += 32;
            continue;
        }
        const int at = std::countr_zero(mask);
        out += at;
        p = writeEscape(p + at, out);
    }
    written = out;
    return p;
}
#endif

} // namespace

qsizetype unescapeInto(QByteArrayView inner, char *const into)
{
    char *out = into;
    const char *p = inner.data();
    const char *const end = p + inner.size();
#if defined(__x86_64__) && defined(__GNUC__)
    if (ScenarioEventPayload::scansThirtyTwoBytes())
        p = unescapeWide(p, end, out);
#endif
    while (true) {
        const char *const backslash = copyUpToBackslash(p, end, out);
        if (backslash == end)
            break;
        p = writeEscape(backslash, out);
    }
    return out - into;
}

// No escape is shorter than what it stands for, so the text fits in as many bytes.
QByteArray unescapedText(QByteArrayView inner)
{
    QByteArray text(inner.size(), Qt::Uninitialized);
    text.resize(unescapeInto(inner, text.data()));
    return text;
}

QByteArray unescapedTrimmedText(QByteArrayView inner)
{
    QByteArray text = unescapedText(inner);
    const QByteArrayView trimmed = trimmedUTF8Text(text);
    if (trimmed.size() != text.size()) {
        std::memmove(text.data(), trimmed.data(), std::size_t(trimmed.size()));
        text.resize(trimmed.size());
    }
    return text;
}

} // namespace tavlin::payload_bytes
