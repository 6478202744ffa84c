#pragma once

// The pieces the readings of an event payload's bytes share: the scan over a string's plain
// text, the names the reader knows, and the decoding of a string's text.

#include "api/operations/ScenarioEventPayload.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlin::payload_bytes {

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

// Whether a backslash and c are one of JSON's escapes of one letter.
inline bool isOneLetterEscape(char c)
{
    switch (c) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return true;
    default:
        return false;
    }
}

// The first byte at or after p, inside a string, that is a quote, a backslash that does not start
// an escape lying whole before end, or a control character, many bytes a step: the escapes are
// passed over (and escaped set), and the bytes outside ASCII checked to be strict UTF-8 (as the
// scan reads them a character at a time); null where they are not. Where few bytes are left, or
// the processor cannot take the wide step, it stops at the start of the character it is in.
// high: whether any byte outside ASCII came before it.
const char *skipStringTextWide(const char *p, const char *end, bool &high, bool &escaped);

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

inline std::size_t indexPosition(std::uint32_t signature, std::size_t size)
{
    return std::size_t((signature * 0x9E3779B1u) >> 24) % size;
}

inline constexpr std::array<std::string_view, eventKeyCount> eventKeyNames = {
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
inline constexpr std::size_t eventKeyTableSize = 128;
template<class Unit> constexpr std::size_t eventKeyHash(const Unit *name, std::size_t size)
{
    const auto unit = [&](std::size_t i) { return std::size_t(std::make_unsigned_t<Unit>(name[i])); };
    return (size * 2 + unit(0) * 5 + unit(size / 2)) % eventKeyTableSize;
}
inline constexpr auto eventKeysByHash = [] {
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

inline bool isJSONDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isASCIISpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The UUID spelt by 36 ASCII characters, as coding::uuidFromText reads it: hyphens at 8, 13, 18
// and 23, hex digits of either case elsewhere.
std::optional<QUuid> uuidFromASCII(QByteArrayView text);

// Valid UTF-8 trimmed as QString::trimmed trims its text, without decoding it.
QByteArrayView trimmedSpacedUTF8Text(QByteArrayView text);
// The same, told first from the outer bytes alone, as most texts are: white space starts only
// with a byte up to a space, C2 or E1 to E3, and ends only with one up to a space or, outside
// ASCII, after a C2, 80, 81 or 9A.
inline QByteArrayView trimmedUTF8Text(QByteArrayView text)
{
    const auto size = text.size();
    if (size < 2)
        return trimmedSpacedUTF8Text(text);
    const auto first = std::uint8_t(text.front());
    const auto last = std::uint8_t(text.back());
    const auto beforeLast = std::uint8_t(text[size - 2]);
    const bool opensPlainly = first > 0x20 && first != 0xC2 && (first < 0xE1 || first > 0xE3);
    const bool endsPlainly = last > 0x20 && (last < 0x80 || (beforeLast != 0xC2 && beforeLast != 0x80 &&
                                                             beforeLast != 0x81 && beforeLast != 0x9A));
    return opensPlainly && endsPlainly ? text : trimmedSpacedUTF8Text(text);
}

// Whether the text of a string the scan found valid, from the bytes between its quotes, is
// white space alone (or nothing), as QString::trimmed takes it off; its escapes are written out
// only as far as the first character that is not.
bool isBlankEscapedText(QByteArrayView inner);

// The text of a string the scan found valid, from the bytes between its quotes, as UTF-8: the
// runs between escapes copied as they stand, each escape written as what it stands for.
QByteArray unescapedText(QByteArrayView inner);
// The same, trimmed as QString::trimmed trims its text.
QByteArray unescapedTrimmedText(QByteArrayView inner);
// The same written at into, which has room for as many bytes as inner holds (no escape is
// shorter than what it stands for, and nothing is written past that); gives the bytes written.
qsizetype unescapeInto(QByteArrayView inner, char *into);

} // namespace tavlin::payload_bytes
