#include "api/operations/ScenarioEventPayload.h"

#include "api/RecordCoding.h"
#include "core/HexDigit.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tavlin {

namespace {

// Digits of a number the flat road takes: below this no value overflows a double, so the JSON
// reader accepts every number it lets through.
constexpr int maximumFlatWholeDigits = 200;
constexpr int maximumFlatExponentDigits = 2;

constexpr std::uint64_t everyByte(std::uint8_t b)
{
    return 0x0101010101010101ULL * b;
}

// The first byte at or after p that ends a plain run of string text: a quote, a backslash, a
// control character or a byte outside ASCII; end when there is none.
Q_ALWAYS_INLINE const char *skipPlainText(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // A signed comparison: bytes from 0x80 on are negative, so below a space too.
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmplt_epi8(v, space));
        if (const int mask = _mm_movemask_epi8(special))
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t high = everyByte(0x80);
        // The lowest byte flagged is exact: a borrow only runs upwards from a byte that matched.
        const auto zeroIn = [](std::uint64_t x) { return (x - everyByte(0x01)) & ~x & high; };
        while (end - p >= 8) {
            std::uint64_t v;
            std::memcpy(&v, p, sizeof v);
            const std::uint64_t special = zeroIn(v ^ everyByte('"')) | zeroIn(v ^ everyByte('\\')) |
                                          ((v - everyByte(0x20)) & ~v & high) | (v & high);
            if (special)
                return p + std::countr_zero(special) / 8;
            p += 8;
        }
    }
    while (p != end) {
        const auto c = std::uint8_t(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return p;
        ++p;
    }
    return end;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The byte classes of the UTF-8 check below, each a bit: what a byte's high nibble, the previous
// byte's high nibble and the previous byte's low nibble allow. A pair of bytes is wrong where all
// three lookups share a bit.
namespace utf8check {
constexpr std::uint8_t tooShort = 1 << 0;  // a lead or ASCII followed by a lead or ASCII, where a continuation is due
constexpr std::uint8_t tooLong = 1 << 1;   // ASCII followed by a continuation
constexpr std::uint8_t overlong3 = 1 << 2; // E0 followed by 80..9F
constexpr std::uint8_t tooLarge = 1 << 3;  // F4 followed by 90..BF, or F5..FF
constexpr std::uint8_t surrogate = 1 << 4; // ED followed by A0..BF
constexpr std::uint8_t overlong2 = 1 << 5; // C0 or C1
constexpr std::uint8_t tooLarge1000 = 1 << 6; // F5..FF followed by 80..8F
constexpr std::uint8_t overlong4 = 1 << 6;    // F0 followed by 80..8F
constexpr std::uint8_t twoContinuations = 1 << 7;
constexpr std::uint8_t carry = tooShort | tooLong | twoContinuations;
constexpr std::uint8_t large = tooLarge | tooLarge1000;

// Each table twice, once a lane.
alignas(32) constexpr std::uint8_t firstHigh[32] = {
    tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong,
    twoContinuations, twoContinuations, twoContinuations, twoContinuations,
    tooShort | overlong2, tooShort, tooShort | overlong3 | surrogate, tooShort | large | overlong4,
    tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong,
    twoContinuations, twoContinuations, twoContinuations, twoContinuations,
    tooShort | overlong2, tooShort, tooShort | overlong3 | surrogate, tooShort | large | overlong4};
alignas(32) constexpr std::uint8_t firstLow[32] = {
    carry | overlong3 | overlong2 | overlong4, carry | overlong2, carry, carry,
    carry | tooLarge, carry | large, carry | large, carry | large,
    carry | large, carry | large, carry | large, carry | large,
    carry | large, carry | large | surrogate, carry | large, carry | large,
    carry | overlong3 | overlong2 | overlong4, carry | overlong2, carry, carry,
    carry | tooLarge, carry | large, carry | large, carry | large,
    carry | large, carry | large, carry | large, carry | large,
    carry | large, carry | large | surrogate, carry | large, carry | large};
constexpr std::uint8_t continuation80 = tooLong | overlong2 | twoContinuations | overlong3 | tooLarge1000 | overlong4;
constexpr std::uint8_t continuation90 = tooLong | overlong2 | twoContinuations | overlong3 | tooLarge;
constexpr std::uint8_t continuationA0 = tooLong | overlong2 | twoContinuations | surrogate | tooLarge;
alignas(32) constexpr std::uint8_t secondHigh[32] = {
    tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort,
    continuation80, continuation90, continuationA0, continuationA0,
    tooShort, tooShort, tooShort, tooShort,
    tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort,
    continuation80, continuation90, continuationA0, continuationA0,
    tooShort, tooShort, tooShort, tooShort};
} // namespace utf8check

// The first byte at or after p, inside a string, that is a quote, a backslash or a control
// character, thirty-two bytes a step on processors with AVX2, checking on the way that the bytes
// outside ASCII before it are strict UTF-8 (as FlatScanner reads them a character at a time);
// null where they are not. Where fewer than 32 bytes are left it stops at the start of the
// character it is in. high: whether any byte outside ASCII came before it.
__attribute__((target("avx2"))) const char *skipStringTextWide(const char *p, const char *end, bool &high)
{
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i space = _mm256_set1_epi8(0x20);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i firstHigh = _mm256_load_si256(reinterpret_cast<const __m256i *>(utf8check::firstHigh));
    const __m256i firstLow = _mm256_load_si256(reinterpret_cast<const __m256i *>(utf8check::firstLow));
    const __m256i secondHigh = _mm256_load_si256(reinterpret_cast<const __m256i *>(utf8check::secondHigh));
    const char *const start = p;
    __m256i previous = zero; // the byte before the text is ASCII: a quote or an escape's last
    bool previousHigh = false;
    while (end - p >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        // Signed: bytes from 0x80 on are below a space, and below zero.
        const __m256i control = _mm256_andnot_si256(_mm256_cmpgt_epi8(zero, v), _mm256_cmpgt_epi8(space, v));
        const auto stops = unsigned(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, quote), _mm256_cmpeq_epi8(v, backslash)), control)));
        const auto highs = unsigned(_mm256_movemask_epi8(v));
        // The bytes up to the stop (itself included: it ends any character before it).
        const unsigned upTo = stops ? (stops & (0u - stops)) * 2 - 1 : ~0u;
        if (highs != 0 || previousHigh) {
            // Each byte with the one, two and three bytes before it.
            const __m256i carried = _mm256_permute2x128_si256(previous, v, 0x21);
            const __m256i prev1 = _mm256_alignr_epi8(v, carried, 15);
            const __m256i prev2 = _mm256_alignr_epi8(v, carried, 14);
            const __m256i prev3 = _mm256_alignr_epi8(v, carried, 13);
            const __m256i special = _mm256_and_si256(
                _mm256_and_si256(
                    _mm256_shuffle_epi8(firstHigh, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                    _mm256_shuffle_epi8(firstLow, _mm256_and_si256(prev1, nibble))),
                _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
            // A third or fourth byte of a sequence must be a continuation: two in a row there.
            const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(char(0xE0 - 0x80)));
            const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(char(0xF0 - 0x80)));
            const __m256i due = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
            const __m256i wrong = _mm256_xor_si256(due, special);
            const unsigned errors = ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(wrong, zero)));
            if (errors & upTo)
                return nullptr;
        }
        if (stops) {
            high = high || (highs & (upTo >> 1)) != 0;
            return p + std::countr_zero(stops);
        }
        high = high || highs != 0;
        previousHigh = highs != 0;
        previous = v;
        p += 32;
    }
    // A character the last step cut is read again from its first byte.
    const char *lead = p;
    while (lead != start && p - lead < 3 && (std::uint8_t(lead[-1]) & 0xC0) == 0x80)
        --lead;
    if (lead != start && std::uint8_t(lead[-1]) >= 0xC0) {
        const auto first = std::uint8_t(lead[-1]);
        const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
        if (p - (lead - 1) < length)
            p = lead - 1;
    }
    return p;
}

// Whether the runs at p and q, both size bytes long and at least 32, hold the same bytes.
__attribute__((target("avx2"))) bool equalRunsWide(const char *p, const char *q, qsizetype size)
{
    // No lambda here: it would not take the processor's target.
    const auto *a = reinterpret_cast<const __m256i *>(p);
    const auto *b = reinterpret_cast<const __m256i *>(q);
    __m256i difference =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + size - 32)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + size - 32)));
    qsizetype at = 0;
    for (; at + 64 <= size; at += 64, a += 2, b += 2)
        difference = _mm256_or_si256(
            difference,
            _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(a), _mm256_loadu_si256(b)),
                            _mm256_xor_si256(_mm256_loadu_si256(a + 1), _mm256_loadu_si256(b + 1))));
    if (at + 32 <= size)
        difference =
            _mm256_or_si256(difference, _mm256_xor_si256(_mm256_loadu_si256(a), _mm256_loadu_si256(b)));
    return _mm256_testz_si256(difference, difference) != 0;
}

bool processorScansWide()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
#else
const char *skipStringTextWide(const char *p, const char *, bool &)
{
    return p;
}

bool processorScansWide()
{
    return false;
}
#endif

// Whether the readings scan and compare thirty-two bytes a step; tests may hold them to sixteen.
std::atomic<bool> &wideScanSwitch()
{
    static std::atomic<bool> wide{processorScansWide()};
    return wide;
}

Q_ALWAYS_INLINE bool scansWide()
{
    return wideScanSwitch().load(std::memory_order_relaxed);
}

// A name's length with its first, middle and last characters in one word: names that differ in
// any of them never need comparing character for character. Takes bytes and UTF-16 units.
template<class Unit> Q_ALWAYS_INLINE std::uint32_t nameSignature(const Unit *name, qsizetype size)
{
    if (size == 0)
        return 0;
    const auto unit = [&](qsizetype i) { return std::uint32_t(std::make_unsigned_t<Unit>(name[i])) & 0xFF; };
    return std::uint32_t(std::min<qsizetype>(size, 0xFF)) << 24 | unit(0) << 16 | unit(size / 2) << 8 |
           unit(size - 1);
}

std::size_t indexPosition(std::uint32_t signature, std::size_t size)
{
    return std::size_t((signature * 0x9E3779B1u) >> 24) % size;
}

constexpr std::array<std::string_view, eventKeyCount> eventKeyNames = {
    "type",
    "text",
    "name",
    "code",
    "stage",
    "attempt",
    "on",
    "position",
    "start_time",
    "end_time",
    "emotion_tier",
    "narrative_role",
    "story_id",
    "beats_count",
    "usable_minutes",
    "public_voice_share",
    "available_seconds",
    "requested_seconds",
    "project_id",
    "file_id",
    "sync_run_id",
    "project_transcript_id",
    "project_transcript_revision",
    "audio_selects_version_id",
};

// The known names by a hash of their length and first and middle characters, which no two share:
// a name is told known or not with one comparison.
constexpr std::size_t eventKeyTableSize = 128;
template<class Unit> constexpr std::size_t eventKeyHash(const Unit *name, std::size_t size)
{
    const auto unit = [&](std::size_t i) { return std::size_t(std::make_unsigned_t<Unit>(name[i])); };
    return (size * 2 + unit(0) * 5 + unit(size / 2)) % eventKeyTableSize;
}
constexpr auto eventKeysByHash = [] {
    std::array<std::uint8_t, eventKeyTableSize> table{};
    for (std::size_t key = 0; key < eventKeyCount; ++key) {
        const std::string_view name = eventKeyNames[key];
        table[eventKeyHash(name.data(), name.size())] = std::uint8_t(key + 1);
    }
    return table;
}();
static_assert(std::ranges::count_if(eventKeysByHash, [](std::uint8_t entry) { return entry != 0; }) ==
                  std::ptrdiff_t(eventKeyCount),
              "two known names share a hash");

// The known name a name spells, byte for byte or one UTF-16 unit a byte.
template<class Unit> Q_ALWAYS_INLINE std::optional<EventKey> eventKeyOf(const Unit *name, qsizetype size)
{
    if (size <= 0)
        return std::nullopt;
    const std::uint8_t entry = eventKeysByHash[eventKeyHash(name, std::size_t(size))];
    if (entry == 0)
        return std::nullopt;
    const std::string_view known = eventKeyNames[entry - 1u];
    if (known.size() != std::size_t(size))
        return std::nullopt;
    if constexpr (std::is_same_v<Unit, char>) {
        if (!equalPayloadBytes(QByteArrayView(name, size), QByteArrayView(known.data(), size)))
            return std::nullopt;
    } else {
        for (qsizetype at = 0; at < size; ++at) {
            if (char16_t(name[at]) != char16_t(std::uint8_t(known[std::size_t(at)])))
                return std::nullopt;
        }
    }
    return EventKey(entry - 1u);
}

bool isJSONSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isJSONDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The UUID spelt by 36 ASCII characters, as coding::uuidFromText reads it: hyphens at 8, 13, 18
// and 23, hex digits of either case elsewhere.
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
    // Of the last string read: whether it held an escape, and whether only ASCII.
    bool escaped = false;
    bool ascii = true;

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
        if (c != '\0' && std::strchr("\"\\/bfnrt", c))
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
        while (true) {
            if (wide) {
                bool high = false;
                p = skipStringTextWide(p, m_end, high);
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

    int digits()
    {
        const char *from = p;
        while (p != m_end && isJSONDigit(*p))
            ++p;
        return int(std::min<qsizetype>(p - from, 1 << 20));
    }

    bool number()
    {
        if (at('-'))
            ++p;
        if (p == m_end || !isJSONDigit(*p))
            return false;
        const bool leadingZero = *p == '0';
        const int whole = digits();
        if (whole > maximumFlatWholeDigits || (leadingZero && whole > 1))
            return false;
        if (at('.')) {
            ++p;
            if (digits() == 0)
                return false;
        }
        if (at('e') || at('E')) {
            ++p;
            if (at('+') || at('-'))
                ++p;
            const int exponent = digits();
            if (exponent == 0 || exponent > maximumFlatExponentDigits)
                return false;
        }
        return true;
    }

    const char *m_end;
};

} // namespace

namespace {

// Marks the quotes of text in quotes, one bit a byte, and tells whether the text is plain: no
// backslash and no control character (white space too); bytes from 0x80 on are marked in high.
ScenarioEventPayload::MappedText mapPlainQuotes(QByteArrayView text, std::vector<std::uint64_t> &quotes,
                                                std::vector<std::uint64_t> &high)
{
    using Mapped = ScenarioEventPayload::MappedText;
    const qsizetype size = text.size();
    const auto words = std::size_t((size + 63) / 64);
    quotes.assign(words, 0);
    const char *const data = text.data();
    bool anyHigh = false;
#if defined(__SSE2__)
    const __m128i quoteByte = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i zero = _mm_setzero_si128();
    __m128i special = _mm_setzero_si128();
    __m128i negative = _mm_setzero_si128();
    // Sixteen bytes from at; the last piece padded with spaces.
    const auto mark = [&](qsizetype at, const char *bytes) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
        quotes[std::size_t(at / 64)] |=
            std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quoteByte)))) << (at % 64);
        // Signed comparisons: bytes from 0x80 on are negative, so below a space too.
        const __m128i high = _mm_cmplt_epi8(v, zero);
        special = _mm_or_si128(special, _mm_andnot_si128(high, _mm_or_si128(_mm_cmpeq_epi8(v, backslash),
                                                                            _mm_cmplt_epi8(v, space))));
        negative = _mm_or_si128(negative, high);
    };
    qsizetype at = 0;
    for (; size - at >= 16; at += 16)
        mark(at, data + at);
    if (at < size) {
        std::array<char, 16> padded;
        padded.fill(' ');
        std::memcpy(padded.data(), data + at, std::size_t(size - at));
        mark(at, padded.data());
    }
    if (_mm_movemask_epi8(special) != 0)
        return Mapped::other;
    anyHigh = _mm_movemask_epi8(negative) != 0;
#else
    for (qsizetype at = 0; at < size; ++at) {
        const auto c = std::uint8_t(data[at]);
        quotes[std::size_t(at / 64)] |= std::uint64_t(c == '"') << (at % 64);
        if (c == '\\' || c < 0x20)
            return Mapped::other;
        anyHigh = anyHigh || c >= 0x80;
    }
#endif
    if (!anyHigh)
        return Mapped::ascii;
    // Rare enough for a pass of its own.
    high.assign(words, 0);
    for (qsizetype at = 0; at < size; ++at)
        high[std::size_t(at / 64)] |= std::uint64_t(std::uint8_t(data[at]) >> 7) << (at % 64);
    return Mapped::utf8;
}

// Whether any bit from from up to to is set.
bool anyBitIn(const std::vector<std::uint64_t> &bits, qsizetype from, qsizetype to)
{
    if (from >= to)
        return false;
    const auto first = std::size_t(from >> 6);
    const auto last = std::size_t((to - 1) >> 6);
    const std::uint64_t low = ~std::uint64_t(0) << (from & 63);
    const std::uint64_t high = ~std::uint64_t(0) >> (63 - ((to - 1) & 63));
    if (first == last)
        return (bits[first] & low & high) != 0;
    if (bits[first] & low)
        return true;
    for (std::size_t word = first + 1; word < last; ++word) {
        if (bits[word])
            return true;
    }
    return (bits[last] & high) != 0;
}

// The names the reader knows by their hash, each with its closing quote, padded with zeros to
// 32 bytes; all zeros where no name has the hash.
constexpr auto quotedEventKeyNames = [] {
    std::array<std::array<char, 32>, eventKeyTableSize> names{};
    for (std::size_t key = 0; key < eventKeyCount; ++key) {
        const std::string_view name = eventKeyNames[key];
        std::array<char, 32> &quoted = names[eventKeyHash(name.data(), name.size())];
        for (std::size_t i = 0; i < name.size(); ++i)
            quoted[i] = name[i];
        quoted[name.size()] = '"';
    }
    return names;
}();

// The known name a quoted name spells; name: its first byte, after the opening quote. Where the
// text holds 32 bytes from there it is compared in two loads, whatever its length: a name and its
// closing quote match only the same name, as no name holds a quote or a zero byte.
Q_ALWAYS_INLINE std::optional<EventKey> eventKeyOfQuoted(const char *name, qsizetype size, const char *end)
{
#if defined(__SSE2__)
    if (end - name >= 32 && size > 0 && size < 32) {
        const std::size_t hash = eventKeyHash(name, std::size_t(size));
        const char *known = quotedEventKeyNames[hash].data();
        const auto load = [](const char *at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        };
        const auto same =
            std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load(name), load(known))))) |
            std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load(name + 16), load(known + 16)))))
                << 16;
        const std::uint64_t wanted = (std::uint64_t(2) << size) - 1;
        if ((same & wanted) != wanted)
            return std::nullopt;
        return EventKey(eventKeysByHash[hash] - 1u);
    }
#endif
    return eventKeyOf(name, size);
}

} // namespace

Q_ALWAYS_INLINE qsizetype ScenarioEventPayload::nextQuote(qsizetype from) const
{
    auto word = std::size_t(from >> 6);
    if (word >= m_quotes.size())
        return -1;
    std::uint64_t bits = m_quotes[word] & (~std::uint64_t(0) << (from & 63));
    while (bits == 0) {
        if (++word == m_quotes.size())
            return -1;
        bits = m_quotes[word];
    }
    return qsizetype(word * 64 + std::size_t(std::countr_zero(bits)));
}

void ScenarioEventPayload::clearMembers()
{
    m_count = -1;
    m_unfilled = 0;
    m_shape = nullptr;
    m_fromRun = 0;
    m_known.fill(0);
    if (m_indexUsed) {
        m_index.fill(0);
        m_indexUsed = false;
    }
}

Q_ALWAYS_INLINE bool ScenarioEventPayload::admitName(int index, std::optional<EventKey> known)
{
    if (known) {
        std::uint8_t &slotIndex = m_known[std::size_t(*known)];
        if (slotIndex != 0)
            return false;
        slotIndex = std::uint8_t(index + 1);
        return true;
    }
    return admitOtherName(index);
}

bool ScenarioEventPayload::admitOtherName(int index)
{
    Slot &entry = m_slots[std::size_t(index)];
    if (std::memchr(entry.key.data(), 0x7F, std::size_t(entry.key.size())))
        return false;
    entry.keySignature = nameSignature(entry.key.data(), entry.key.size());
    std::size_t position = indexPosition(entry.keySignature, indexSize);
    for (; m_index[position] != 0; position = (position + 1) % indexSize) {
        const Slot &other = slotAt(m_index[position] - 1u);
        if (other.keySignature == entry.keySignature && equalPayloadBytes(other.key, entry.key))
            return false;
    }
    m_index[position] = std::uint8_t(index + 1);
    m_indexUsed = true;
    return true;
}

ScenarioEventPayload::MappedText ScenarioEventPayload::mapQuotes(QByteArrayView text)
{
    m_mapped = mapPlainQuotes(text, m_quotes, m_high);
    return m_mapped;
}

bool ScenarioEventPayload::scanPlain(QByteArrayView text, bool mapped)
{
    const qsizetype size = text.size();
    const char *const data = text.data();
    if (size < 2 || data[0] != '{')
        return false;
    const MappedText kind = mapped ? m_mapped : mapQuotes(text);
    if (kind == MappedText::other || (kind == MappedText::utf8 && !mapped && !text.isValidUtf8()))
        return false;
    // Of a text with bytes outside ASCII, whether a run holds one.
    const auto holdsHigh = [&](qsizetype from, qsizetype to) {
        return kind == MappedText::utf8 && anyBitIn(m_high, from, to);
    };
    // With no backslash in the text, every quote opens or closes a string.
    qsizetype at = 1;
    int count = 0;
    if (data[at] == '}') {
        ++at;
    } else {
        while (true) {
            if (at >= size || data[at] != '"' || count == maximumFlatMembers)
                return false;
            const qsizetype keyEnd = nextQuote(at + 1);
            if (keyEnd < 0)
                return false;
            Slot &entry = m_slots[std::size_t(count)];
            entry.key = QByteArrayView(data + at + 1, keyEnd - at - 1);
            // Names are plain ASCII.
            if (holdsHigh(at + 1, keyEnd))
                return false;
            if (!admitName(count, eventKeyOfQuoted(entry.key.data(), entry.key.size(), data + size)))
                return false;
            at = keyEnd + 1;
            if (at + 1 >= size || data[at] != ':')
                return false;
            const qsizetype valueStart = ++at;
            if (data[at] == '"') {
                const qsizetype valueEnd = nextQuote(at + 1);
                if (valueEnd < 0)
                    return false;
                entry.text = holdsHigh(at + 1, valueEnd) ? Slot::Text::plain : Slot::Text::plainASCII;
                at = valueEnd + 1;
            } else {
                FlatScanner scan(data + at, data + size);
                if (!scan.value())
                    return false;
                at = scan.p - data;
                entry.text = Slot::Text::other;
            }
            entry.value = QByteArrayView(data + valueStart, at - valueStart);
            entry.decoded.reset();
            ++count;
            if (at >= size)
                return false;
            if (data[at] == ',') {
                ++at;
                continue;
            }
            if (data[at] != '}')
                return false;
            ++at;
            break;
        }
    }
    if (at != size)
        return false;
    m_count = count;
    return true;
}

template<class Scanner>
Q_ALWAYS_INLINE bool ScenarioEventPayload::scanMember(Scanner &scan, int index, bool withinLine)
{
    Slot &entry = m_slots[std::size_t(index)];
    // A duplicate is refused, by the JSON reader.
    if (!scan.name(entry.key) ||
        !admitName(index, eventKeyOfQuoted(entry.key.data(), entry.key.size(), scan.end())))
        return false;
    scan.skip(withinLine);
    if (!scan.at(':'))
        return false;
    ++scan.p;
    scan.skip(withinLine);
    const char *valueStart = scan.p;
    if (!scan.value())
        return false;
    entry.value = QByteArrayView(valueStart, scan.p - valueStart);
    entry.text = Slot::Text::other;
    if (*valueStart == '"' && !scan.escaped)
        entry.text = scan.ascii ? Slot::Text::plainASCII : Slot::Text::plain;
    entry.decoded.reset();
    return true;
}

bool ScenarioEventPayload::scanAny(QByteArrayView text)
{
    FlatScanner scan(text.data(), text.data() + text.size());
    scan.wide = scansWide();
    scan.skipSpace();
    if (!scan.at('{'))
        return false;
    ++scan.p;
    scan.skipSpace();
    int count = 0;
    if (scan.at('}')) {
        ++scan.p;
    } else {
        while (true) {
            if (!scan.at('"') || count == maximumFlatMembers)
                return false;
            if (!scanMember(scan, count, false))
                return false;
            ++count;
            scan.skipSpace();
            if (scan.at(',')) {
                ++scan.p;
                scan.skipSpace();
                continue;
            }
            if (!scan.at('}'))
                return false;
            ++scan.p;
            break;
        }
    }
    scan.skipSpace();
    if (!scan.atEnd())
        return false;
    m_count = count;
    return true;
}

namespace {

// Whether the runs at p and q, both size bytes long, hold the same bytes: the long runs around a
// shape's values are compared 64 bytes a step, the differences gathered and tested once.
Q_ALWAYS_INLINE bool equalRuns(const char *p, const char *q, qsizetype size, bool wide)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (wide && size >= 64)
        return equalRunsWide(p, q, size);
#endif
#if defined(__SSE2__)
    if (size >= 64) {
        const auto differs = [&](qsizetype at) {
            return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + at)));
        };
        __m128i difference = differs(size - 16);
        qsizetype at = 0;
        for (; at + 64 <= size; at += 64)
            difference =
                _mm_or_si128(difference, _mm_or_si128(_mm_or_si128(differs(at), differs(at + 16)),
                                                      _mm_or_si128(differs(at + 32), differs(at + 48))));
        for (; at + 16 <= size; at += 16)
            difference = _mm_or_si128(difference, differs(at));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) == 0xFFFF;
    }
    if (size >= 32) {
        // A shorter run, such as the one up to a shape's first value: four pieces, the last two
        // overlapping, no loop.
        const auto differs = [&](qsizetype at) {
            return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + at)));
        };
        const __m128i difference = _mm_or_si128(_mm_or_si128(differs(0), differs(16)),
                                                _mm_or_si128(differs(size - 32), differs(size - 16)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    return equalPayloadBytes(QByteArrayView(p, size), QByteArrayView(q, size));
}

// Whether the bytes at p start with the run and a member ends there.
Q_ALWAYS_INLINE bool startsWithRun(const char *p, const char *end, const QByteArray &run)
{
    const qsizetype size = run.size();
    if (end - p <= size || p[1] != run[1])
        return false;
    const char after = p[size];
    return (after == ',' || after == '}' || after == ' ' || after == '\t') &&
           equalPayloadBytes(QByteArrayView(p, size), run);
}

} // namespace

qsizetype ScenarioEventPayload::readLine(QByteArrayView text, const ConfirmedRun *run)
{
    m_text = {};
    m_object = nullptr;
    m_tree.reset();
    clearMembers();
    const char *const data = text.data();
    const char *const end = data + text.size();
    if (run && run->isEmpty())
        run = nullptr;
    const auto refused = [this] {
        clearMembers();
        return qsizetype(-1);
    };
    FlatScanner scan(data, end);
    scan.wide = scansWide();
    if (!scan.at('{'))
        return refused();
    ++scan.p;
    scan.skipBlanks();
    int count = 0;
    if (scan.at('}')) {
        ++scan.p;
    } else {
        while (true) {
            if (!scan.at('"'))
                return refused();
            if (run && startsWithRun(scan.p, end, run->bytes)) {
                if (count + qsizetype(run->members.size()) > maximumFlatMembers)
                    return refused();
                for (const ConfirmedRun::Member &known : run->members) {
                    Slot &entry = m_slots[std::size_t(count)];
                    entry.key = QByteArrayView(scan.p + known.keyAt, known.keySize);
                    entry.value = QByteArrayView(scan.p + known.valueAt, known.valueSize);
                    entry.text = known.plainASCII ? Slot::Text::plainASCII : Slot::Text::other;
                    entry.decoded.reset();
                    if (!admitName(count, known.key))
                        return refused();
                    m_fromRun |= 1u << unsigned(known.key);
                    ++count;
                }
                scan.p += run->bytes.size();
            } else {
                if (count == maximumFlatMembers)
                    return refused();
                if (!scanMember(scan, count, true))
                    return refused();
                ++count;
            }
            scan.skipBlanks();
            if (scan.at(',')) {
                ++scan.p;
                scan.skipBlanks();
                continue;
            }
            if (!scan.at('}'))
                return refused();
            ++scan.p;
            break;
        }
    }
    scan.skipBlanks();
    const char *payloadEnd = scan.p;
    if (scan.at('\r'))
        ++scan.p;
    if (!scan.at('\n'))
        return refused();
    m_text = QByteArrayView(data, payloadEnd - data);
    m_count = count;
    return scan.p - data;
}

bool ScenarioEventPayload::confirmRun(std::initializer_list<EventKey> keys, ConfirmedRun &run) const
{
    if (!isFlat() || keys.size() == 0)
        return false;
    std::array<std::uint8_t, eventKeyCount> order{};
    std::size_t found = 0;
    for (const EventKey key : keys) {
        const std::uint8_t index = m_known[std::size_t(key)];
        if (index == 0)
            return false;
        order[found++] = std::uint8_t(index - 1u);
    }
    std::sort(order.begin(), order.begin() + found);
    const char *const first = slotAt(order[0]).key.data() - 1;
    const Slot &lastSlot = slotAt(order[found - 1]);
    const char *const last = lastSlot.value.data() + lastSlot.value.size();
    if (last - first > 0xFFFF)
        return false;
    for (std::size_t i = 0; i < found; ++i) {
        const Slot &entry = slotAt(order[i]);
        // Neighbours in the text: only a comma and blanks between one value and the next name.
        if (i + 1 < found) {
            if (order[i + 1] != order[i] + 1)
                return false;
            const char *between = entry.value.data() + entry.value.size();
            const char *const next = slotAt(order[i + 1]).key.data() - 1;
            int commas = 0;
            for (; between != next; ++between) {
                if (*between == ',')
                    ++commas;
                else if (*between != ' ' && *between != '\t')
                    return false;
            }
            if (commas != 1)
                return false;
        }
    }
    // The same bytes as the run kept are the same run.
    if (!run.isEmpty() && run.members.size() == found &&
        equalPayloadBytes(QByteArrayView(first, last), run.bytes))
        return true;
    for (const char *at = first; at != last; ++at) {
        if (std::uint8_t(*at) < 0x20 && *at != '\t')
            return false;
        if (std::uint8_t(*at) >= 0x7F)
            return false;
    }
    run.bytes = QByteArray(first, last - first);
    run.members.clear();
    for (std::size_t i = 0; i < found; ++i) {
        const Slot &entry = slotAt(order[i]);
        const std::optional<EventKey> key = eventKeyOf(entry.key.data(), entry.key.size());
        run.members.push_back({*key, entry.text == Slot::Text::plainASCII,
                               std::uint16_t(entry.key.data() - first), std::uint16_t(entry.key.size()),
                               std::uint16_t(entry.value.data() - first), std::uint16_t(entry.value.size())});
    }
    return true;
}

Q_ALWAYS_INLINE void ScenarioEventPayload::fillSlot(std::size_t index) const
{
    const Shape::Member &member = m_shape->members[index];
    Slot &entry = m_slots[index];
    const qsizetype moved = m_shift[member.piece];
    entry.key = QByteArrayView(m_shapeStart + member.keyAt + moved, member.keySize);
    entry.keySignature = member.keySignature;
    entry.value = QByteArrayView(m_shapeStart + member.valueAt + moved, member.valueSize);
    entry.text = Slot::Text(member.text);
    entry.decoded.reset();
    m_unfilled &= ~(1u << index);
}

bool ScenarioEventPayload::hasShapeOf(QByteArrayView event, const Shape &previous) const
{
    // The same members around the values: every run between one value and the next the same.
    const char *const start = event.data();
    const char *const previousStart = previous.bytes.constData();
    if (!isFlat() || m_count <= 0 || previous.members.size() != std::size_t(m_count))
        return false;
    const auto count = std::size_t(m_count);
    bool same = true;
    for (std::size_t i = 0; same && i < count; ++i) {
        const Slot &entry = slotAt(i);
        const Shape::Member &before = previous.members[i];
        const qsizetype from = i == 0 ? 0 : slotAt(i - 1).value.data() + slotAt(i - 1).value.size() - start;
        const qsizetype beforeFrom =
            i == 0 ? 0 : previous.members[i - 1].valueAt + previous.members[i - 1].valueSize;
        same = entry.key.size() == before.keySize &&
               entry.key.data() - start - from == before.keyAt - beforeFrom &&
               entry.value.data() - start - from == before.valueAt - beforeFrom &&
               equalPayloadBytes(QByteArrayView(start + from, entry.value.data() - start - from),
                                 QByteArrayView(previousStart + beforeFrom, before.valueAt - beforeFrom));
    }
    if (same) {
        const Slot &last = slotAt(count - 1);
        const Shape::Member &before = previous.members[count - 1];
        const char *const tail = last.value.data() + last.value.size();
        same = equalPayloadBytes(QByteArrayView(tail, start + event.size() - tail),
                                 QByteArrayView(previous.bytes).sliced(before.valueAt + before.valueSize));
    }
    return same;
}

bool ScenarioEventPayload::takeShape(QByteArrayView event, const Shape *previous, std::uint32_t confirmedKeys,
                                     std::uint32_t fixedKeys, Shape &shape) const
{
    const char *const start = event.data();
    if (!isFlat() || m_count <= 0 || event.size() > maximumShapeBytes || m_text.data() < start ||
        m_text.data() + m_text.size() > start + event.size())
        return false;
    const auto count = std::size_t(m_count);
    const auto at = [&](const char *p) { return std::uint16_t(p - start); };
    const char *const previousStart = previous ? previous->bytes.constData() : nullptr;
    const bool same = previous && hasShapeOf(event, *previous);
    std::vector<Shape::Member> members;
    members.reserve(count);
    std::vector<std::uint8_t> varying;
    std::uint32_t fromRun = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Slot &entry = slotAt(i);
        bool varies = false;
        if (same) {
            const Shape::Member &before = previous->members[i];
            varies = before.varying ||
                     !equalPayloadBytes(entry.value,
                                        QByteArrayView(previousStart + before.valueAt, before.valueSize));
        }
        const std::optional<EventKey> key = eventKeyOf(entry.key.data(), entry.key.size());
        const std::uint32_t bit = key ? 1u << unsigned(*key) : 0u;
        if (varies && (bit & fixedKeys))
            return false;
        if (!varies)
            fromRun |= bit & confirmedKeys;
        members.push_back({at(entry.key.data()), std::uint16_t(entry.key.size()), at(entry.value.data()),
                           std::uint16_t(entry.value.size()), std::uint8_t(varying.size()),
                           std::uint8_t(entry.text), varies, entry.keySignature});
        if (varies)
            varying.push_back(std::uint8_t(i));
    }
    shape.bytes.resize(event.size());
    std::memcpy(shape.bytes.data(), start, std::size_t(event.size()));
    shape.members = std::move(members);
    shape.varying = std::move(varying);
    shape.known = m_known;
    shape.index = m_index;
    shape.indexUsed = m_indexUsed;
    shape.fromRun = fromRun;
    shape.fixed = 0;
    for (std::size_t i = 0; i < count; ++i)
        shape.fixed |= shape.members[i].varying ? 0u : 1u << i;
    shape.payloadAt = at(m_text.data());
    shape.payloadSize = std::uint16_t(m_text.size());
    return true;
}

qsizetype ScenarioEventPayload::readShaped(const Shape &shape, const char *start, const char *end)
{
    m_text = {};
    m_object = nullptr;
    m_tree.reset();
    // Until it is read, no members; the shape's names replace the last reading's.
    m_count = -1;
    m_fromRun = 0;
    m_unfilled = 0;
    m_shape = nullptr;
    const auto refused = [this] {
        clearMembers();
        return notShaped;
    };
    const char *const shaped = shape.bytes.constData();
    const bool wide = scansWide();
    std::array<qsizetype, maximumFlatMembers + 1> &shift = m_shift;
    shift[0] = 0;
    const char *p = start;
    qsizetype from = 0;
    std::size_t piece = 0;
    for (const std::uint8_t index : shape.varying) {
        const Shape::Member &member = shape.members[index];
        const qsizetype around = member.valueAt - from;
        if (end - p < around || !equalRuns(p, shaped + from, around, wide))
            return refused();
        p += around;
        FlatScanner scan(p, end);
        scan.wide = wide;
        if (!scan.value())
            return refused();
        Slot &entry = m_slots[index];
        entry.key = QByteArrayView(start + member.keyAt + shift[piece], member.keySize);
        entry.keySignature = member.keySignature;
        entry.value = QByteArrayView(p, scan.p - p);
        entry.text = *p == '"' && !scan.escaped ? (scan.ascii ? Slot::Text::plainASCII : Slot::Text::plain)
                                                : Slot::Text::other;
        entry.decoded.reset();
        shift[piece + 1] = shift[piece] + entry.value.size() - member.valueSize;
        ++piece;
        p = scan.p;
        from = member.valueAt + member.valueSize;
    }
    const qsizetype rest = shape.bytes.size() - from;
    if (end - p < rest || !equalRuns(p, shaped + from, rest, wide))
        return refused();
    // The other members are found where the shape says when they are asked for.
    m_shape = &shape;
    m_shapeStart = start;
    m_unfilled = shape.fixed;
    m_known = shape.known;
    if (shape.indexUsed) {
        m_index = shape.index;
        m_indexUsed = true;
    } else if (m_indexUsed) {
        m_index.fill(0);
        m_indexUsed = false;
    }
    m_fromRun = shape.fromRun;
    m_count = int(shape.members.size());
    m_text = QByteArrayView(start + shape.payloadAt, shape.payloadSize + shift[piece]);
    return shift[piece];
}

bool ScenarioEventPayload::scanFlat(QByteArrayView text, bool mapped)
{
    m_text = text;
    m_object = nullptr;
    m_tree.reset();
    clearMembers();
    if (scanPlain(text, mapped))
        return true;
    // What the quick road did not take is read again from the start.
    clearMembers();
    return scanAny(text);
}

void ScenarioEventPayload::holdScansToSixteenBytes(bool held)
{
    wideScanSwitch().store(!held && processorScansWide(), std::memory_order_relaxed);
}

bool ScenarioEventPayload::scansThirtyTwoBytes()
{
    return scansWide();
}

bool ScenarioEventPayload::read(QByteArrayView text, bool mapped)
{
    if (scanFlat(text, mapped))
        return true;
    std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(text);
    if (!parsed || !parsed->asObject())
        return false;
    m_tree = std::move(*parsed);
    m_object = m_tree->asObject();
    return true;
}

namespace {

bool spells(QByteArrayView name, QLatin1StringView key)
{
    return equalPayloadBytes(name, QByteArrayView(key.data(), key.size()));
}

// Whether the bytes spell the text, one UTF-16 unit a byte, as ASCII bytes spell their text.
bool spells(QByteArrayView name, QStringView key)
{
    if (name.size() != key.size())
        return false;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (char16_t(std::uint8_t(name[at])) != key[at].unicode())
            return false;
    }
    return true;
}

bool isASCIISpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// How many bytes of the white space QString::trimmed takes off stand at p, in valid UTF-8 up to
// end; 0 where none does. Outside ASCII that white space is U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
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

// Valid UTF-8 trimmed as QString::trimmed trims its text, without decoding it.
QByteArrayView trimmedUTF8Text(QByteArrayView text)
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

// The text of a string the scan found valid, from the bytes between its quotes, as UTF-8: the
// runs between escapes copied as they stand, each escape written as what it stands for. No
// escape is shorter than what it stands for, so the text fits in as many bytes.
QByteArray unescapedText(QByteArrayView inner)
{
    QByteArray text(inner.size(), Qt::Uninitialized);
    char *out = text.data();
    const char *p = inner.data();
    const char *const end = p + inner.size();
    const auto unit = [&p] {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value * 16 + char32_t(hexDigitValue(*p++));
        return value;
    };
    while (true) {
        const auto *backslash = static_cast<const char *>(std::memchr(p, '\\', std::size_t(end - p)));
        const char *const run = backslash ? backslash : end;
        std::memcpy(out, p, std::size_t(run - p));
        out += run - p;
        if (!backslash)
            break;
        p = backslash + 2;
        switch (const char c = backslash[1]) {
        case 'b':
            *out++ = '\b';
            break;
        case 'f':
            *out++ = '\f';
            break;
        case 'n':
            *out++ = '\n';
            break;
        case 'r':
            *out++ = '\r';
            break;
        case 't':
            *out++ = '\t';
            break;
        case 'u': {
            char32_t scalar = unit();
            if (QChar::isHighSurrogate(scalar)) {
                p += 2; // the low half's backslash and u, which the scan found there
                scalar = QChar::surrogateToUcs4(char16_t(scalar), char16_t(unit()));
            }
            out = writeUTF8(out, scalar);
            break;
        }
        default: // a quote, a backslash or a slash
            *out++ = c;
        }
    }
    text.resize(out - text.constData());
    return text;
}

// A plain whole number the JSON reader holds as an integer: an optional minus and at most 18
// digits, so it cannot overflow. Anything else (fractions, exponents, longer numbers) is none.
std::optional<qint64> plainInteger(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (!isJSONDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// A number with a fraction, as the JSON reader reads one that is not whole: a double straight from
// its text. None for anything else, and where the double is whole (which the reader holds apart).
std::optional<double> plainFraction(QByteArrayView text)
{
    // Up to 15 digits in all and 22 after the point, the digits and the power of ten are both
    // exact doubles, so their quotient is the correctly rounded value the full reading gives.
    const char *at = text.data();
    const char *const end = at + text.size();
    const bool negative = at != end && *at == '-';
    at += negative ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0;
    int afterPoint = -1;
    for (; at != end; ++at) {
        if (isJSONDigit(*at)) {
            digits = digits * 10 + std::uint64_t(*at - '0');
            ++count;
            afterPoint += afterPoint >= 0 ? 1 : 0;
        } else if (*at == '.' && afterPoint < 0) {
            afterPoint = 0;
        } else {
            break;
        }
        if (count > 15)
            break;
    }
    double number = 0;
    if (at == end && afterPoint > 0 && afterPoint <= 22 && count - afterPoint > 0) {
        number = double(digits) / payloadPowersOfTen[afterPoint];
        number = negative ? -number : number;
    } else {
        if (!text.contains('.') || text.contains('e') || text.contains('E'))
            return std::nullopt;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || stop != text.data() + text.size())
            return std::nullopt;
    }
    if (std::trunc(number) == number)
        return std::nullopt;
    return number;
}

} // namespace

const ScenarioEventPayload::Slot *ScenarioEventPayload::slot(EventKey key) const
{
    if (m_count <= 0)
        return nullptr;
    const std::uint8_t index = m_known[std::size_t(key)];
    return index != 0 ? &slotAt(index - 1u) : nullptr;
}

const ScenarioEventPayload::Slot *ScenarioEventPayload::slotOf(std::uint32_t signature, auto sameKey) const
{
    if (m_count <= 0 || !m_indexUsed)
        return nullptr;
    for (std::size_t position = indexPosition(signature, indexSize); m_index[position] != 0;
         position = (position + 1) % indexSize) {
        const Slot &entry = slotAt(m_index[position] - 1u);
        if (entry.keySignature == signature && sameKey(entry.key))
            return &entry;
    }
    return nullptr;
}

template<class Key> const ScenarioEventPayload::Slot *ScenarioEventPayload::slot(Key key) const
{
    // Keys outside ASCII are never flat; only their low bytes make the signature.
    const auto sameKey = [&](QByteArrayView name) { return spells(name, key); };
    if constexpr (std::is_same_v<Key, QLatin1StringView>) {
        if (const std::optional<EventKey> known = eventKeyOf(key.data(), key.size()))
            return slot(*known);
        return slotOf(nameSignature(key.data(), key.size()), sameKey);
    } else {
        const auto *units = reinterpret_cast<const char16_t *>(key.constData());
        if (const std::optional<EventKey> known = eventKeyOf(units, key.size()))
            return slot(*known);
        return slotOf(nameSignature(units, key.size()), sameKey);
    }
}

namespace {

QString keyString(const QString &key)
{
    return key;
}

QString keyString(QLatin1StringView key)
{
    return QString(key);
}

QString keyString(EventKey key)
{
    return QString(eventKeyName(key));
}

} // namespace

QLatin1StringView eventKeyName(EventKey key)
{
    const std::string_view name = eventKeyNames[std::size_t(key)];
    return QLatin1StringView(name.data(), qsizetype(name.size()));
}

template<class Key> const JSONValue *ScenarioEventPayload::decodedMember(Key key) const
{
    if (m_object) {
        const auto found = m_object->find(keyString(key));
        return found == m_object->end() ? nullptr : &found->second;
    }
    const Slot *entry = slot(key);
    if (!entry)
        return nullptr;
    if (!entry->decoded) {
        // A string without escapes is its bytes, which the scan found to be UTF-8.
        const QByteArrayView inner = entry->value.sliced(1, std::max<qsizetype>(0, entry->value.size() - 2));
        if (entry->text == Slot::Text::plainASCII)
            entry->decoded.emplace(QString::fromLatin1(inner));
        else if (entry->text == Slot::Text::plain)
            entry->decoded.emplace(QString::fromUtf8(inner));
        else if (entry->value.front() == '"')
            entry->decoded.emplace(QString::fromUtf8(unescapedText(inner)));
        else if (const std::optional<qint64> integer = plainInteger(entry->value))
            entry->decoded.emplace(*integer);
        else if (const std::optional<double> fraction = plainFraction(entry->value))
            entry->decoded.emplace(*fraction);
        else
            entry->decoded.emplace(std::move(*JSONValue::fromJson(entry->value))); // the scan accepted it
    }
    return &*entry->decoded;
}

const JSONValue *ScenarioEventPayload::member(const QString &key) const
{
    return decodedMember<const QString &>(key);
}

const JSONValue *ScenarioEventPayload::member(QLatin1StringView key) const
{
    return decodedMember(key);
}

const JSONValue *ScenarioEventPayload::member(EventKey key) const
{
    return decodedMember(key);
}

std::optional<JSONValue::Kind> ScenarioEventPayload::kindOf(const QString &key) const
{
    const std::optional<Raw> found = raw(key);
    return found ? std::optional(found->kind) : std::nullopt;
}

std::optional<JSONValue::Kind> ScenarioEventPayload::kindOf(QLatin1StringView key) const
{
    const std::optional<Raw> found = raw(key);
    return found ? std::optional(found->kind) : std::nullopt;
}

std::optional<JSONValue::Kind> ScenarioEventPayload::kindOfObjectMember(EventKey key) const
{
    const JSONValue *value = member(key);
    return value ? std::optional(value->kind()) : std::nullopt;
}

template<class Key> std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::rawOf(Key key) const
{
    if (m_object) {
        const JSONValue *value = member(key);
        return value ? std::optional(Raw{value->kind(), {}}) : std::nullopt;
    }
    QByteArrayView value;
    if constexpr (std::is_same_v<Key, EventKey>) {
        value = viewOf(key).value;
    } else {
        const Slot *entry = slot(key);
        value = entry ? entry->value : QByteArrayView();
    }
    if (!value.data())
        return std::nullopt;
    return Raw{kindOfText(value), value};
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(const QString &key) const
{
    return rawOf<const QString &>(key);
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(QLatin1StringView key) const
{
    return rawOf(key);
}

std::optional<ScenarioEventPayload::Raw> ScenarioEventPayload::raw(EventKey key) const
{
    return rawOf(key);
}

template<class Key> std::optional<QUuid> ScenarioEventPayload::uuidFor(Key key) const
{
    if (!m_object) {
        const Slot *entry = slot(key);
        if (!entry)
            return std::nullopt;
        // A string without escapes spells its text byte for byte; a byte outside ASCII makes it
        // no UUID either way.
        const QByteArrayView raw = entry->value;
        if (raw.size() == 38 && entry->text == Slot::Text::plainASCII)
            return uuidFromASCII(raw.sliced(1, 36));
    }
    const JSONValue *value = member(key);
    const QString *text = value ? value->asString() : nullptr;
    return text ? coding::uuidFromText(*text) : std::nullopt;
}

std::optional<QUuid> ScenarioEventPayload::uuidOf(const QString &key) const
{
    return uuidFor<const QString &>(key);
}

std::optional<QUuid> ScenarioEventPayload::uuidOf(QLatin1StringView key) const
{
    return uuidFor(key);
}

std::optional<QUuid> ScenarioEventPayload::uuidOf(EventKey key) const
{
    return uuidFor(key);
}

template<class Key, class Text> bool ScenarioEventPayload::equalsString(Key key, Text text) const
{
    constexpr bool utf8 = std::is_same_v<Text, QByteArrayView>;
    if (!m_object) {
        const Slot *entry = slot(key);
        if (!entry)
            return false;
        const QByteArrayView raw = entry->value;
        if (raw.front() != '"')
            return false;
        const QByteArrayView inner = raw.sliced(1, raw.size() - 2);
        // A string without escapes is its bytes, which the scan found to be UTF-8: equal texts are
        // equal bytes. An ASCII string is also its text, one UTF-16 unit a byte. Any other is
        // decoded first.
        if constexpr (utf8) {
            if (entry->text != Slot::Text::other)
                return equalPayloadBytes(inner, text);
        } else if (entry->text == Slot::Text::plainASCII) {
            return spells(inner, text);
        }
    }
    const JSONValue *value = member(key);
    const QString *string = value ? value->asString() : nullptr;
    if constexpr (utf8)
        return string && *string == QString::fromUtf8(text);
    else
        return string && *string == text;
}

bool ScenarioEventPayload::stringEqualsUTF8(EventKey key, QByteArrayView text) const
{
    return equalsString(key, text);
}

bool ScenarioEventPayload::stringEquals(const QString &key, QStringView text) const
{
    return equalsString<const QString &>(key, text);
}

bool ScenarioEventPayload::stringEquals(QLatin1StringView key, QStringView text) const
{
    return equalsString(key, text);
}

bool ScenarioEventPayload::stringEquals(EventKey key, QStringView text) const
{
    return equalsString(key, text);
}

template<class Key> std::optional<QString> ScenarioEventPayload::trimmedText(Key key) const
{
    if (!m_object) {
        const Slot *entry = slot(key);
        if (!entry)
            return std::nullopt;
        // Trimmed as bytes, then decoded once: in ASCII the white space is these six bytes.
        if (entry->text == Slot::Text::plainASCII) {
            const char *begin = entry->value.data() + 1;
            const char *end = entry->value.data() + entry->value.size() - 1;
            while (begin != end && isASCIISpace(*begin))
                ++begin;
            while (end != begin && isASCIISpace(end[-1]))
                --end;
            return QString::fromLatin1(QByteArrayView(begin, end - begin));
        }
    }
    const JSONValue *value = member(key);
    const QString *string = value ? value->asString() : nullptr;
    return string ? std::optional(string->trimmed()) : std::nullopt;
}

ScenarioEventPayload::TrimmedUTF8 ScenarioEventPayload::trimmedUTF8(EventKey key) const
{
    if (m_object) {
        const JSONValue *value = member(key);
        const QString *string = value ? value->asString() : nullptr;
        return string ? TrimmedUTF8{true, {}, string->trimmed().toUtf8()} : TrimmedUTF8{};
    }
    const SlotView entry = viewOf(key);
    if (!entry.value.data() || entry.value.front() != '"')
        return {};
    // The scan found the bytes UTF-8: a string without escapes is trimmed where it stands, one
    // with escapes where it is written out.
    const QByteArrayView inner = entry.value.sliced(1, entry.value.size() - 2);
    if (entry.text != Slot::Text::other)
        return {true, trimmedUTF8Text(inner), {}};
    TrimmedUTF8 trimmed{true, {}, unescapedText(inner)};
    const QByteArrayView text = trimmedUTF8Text(trimmed.decoded);
    if (text.size() != trimmed.decoded.size()) {
        std::memmove(trimmed.decoded.data(), text.data(), std::size_t(text.size()));
        trimmed.decoded.resize(text.size());
    }
    return trimmed;
}

std::optional<ScenarioEventPayload::PlainNumber> ScenarioEventPayload::otherPlainNumber(QByteArrayView text)
{
    // The same readings, in the same order, as the member's decoding.
    if (const std::optional<qint64> integer = plainInteger(text))
        return PlainNumber{true, *integer, 0};
    if (const std::optional<double> fraction = plainFraction(text))
        return PlainNumber{false, 0, *fraction};
    return std::nullopt;
}

ScenarioEventPayload::Token ScenarioEventPayload::plainToken(EventKey key, qsizetype maximumBytes,
                                                             QString &token) const
{
    if (m_object)
        return Token::unknown;
    const SlotView entry = viewOf(key);
    if (!entry.value.data() || entry.value.front() != '"')
        return Token::none;
    if (entry.text != Slot::Text::plainASCII)
        return Token::unknown;
    // Plain ASCII holds no control character, so a space is all there is to trim.
    const char *begin = entry.value.data() + 1;
    const char *end = entry.value.data() + entry.value.size() - 1;
    while (begin != end && *begin == ' ')
        ++begin;
    while (end != begin && end[-1] == ' ')
        --end;
    if (begin == end || end - begin > maximumBytes)
        return Token::none;
    for (const char *at = begin; at != end; ++at) {
        const char c = *at;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return Token::none;
    }
    token = QString::fromLatin1(QByteArrayView(begin, end - begin));
    return Token::plain;
}

std::optional<QString> ScenarioEventPayload::trimmedString(QLatin1StringView key) const
{
    return trimmedText(key);
}

std::optional<QString> ScenarioEventPayload::trimmedString(EventKey key) const
{
    return trimmedText(key);
}

const JSONValue::Object &ScenarioEventPayload::object() const
{
    if (m_object)
        return *m_object;
    if (!m_tree) {
        // Made of the members as they were read; the names are plain ASCII.
        JSONValue::Object members;
        for (int index = 0; index < m_count; ++index) {
            const QByteArrayView name = slotAt(std::size_t(index)).key;
            members.emplace(QString::fromLatin1(name), *member(QLatin1StringView(name)));
        }
        m_tree.emplace(std::move(members));
    }
    return *m_tree->asObject();
}

} // namespace tavlin
