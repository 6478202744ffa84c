/*
 * Finds the members of a JSON object in its bytes and keeps views of them in slots, so the text
 * read must outlive the reading. read goes from quick to thorough: scanFlat tries scanPlain over a
 * map of the quotes, then scanAny, and read builds a tree when both refuse. readLine does the flat
 * scan for a payload still lying in a stream. takeShape records where a reading's members stood,
 * and readShaped matches a later event against that record, scanning just the varying values and
 * leaving the slots to fillSlot. That reading keeps a pointer to the shape, so forgetShapedReading
 * has to come before the shape changes or goes.
 */
#include "api/operations/ScenarioEventPayloadScanner.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tavlin {

using namespace payload_bytes;

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Whether the runs at p and q, both size bytes long and at least 32, hold the same bytes.
__attribute__((target("avx2"))) bool equalRunsWide(const char *p, const char *q, qsizetype size)
{
    // No lambda here: it would not take the processor's target.
    const auto *a = reinterpret_cast<const __m256i *>(p);
    const auto *b = reinterpret_cast<const __m256i *>(q);
    // Starting with the last 32 bytes spares a loop for the tail. For size 100 this load covers
    // bytes 68 to 99, the loop 0 to 63 and the single step after it 64 to 95; the overlap does no
    // harm, as differences are merely gathered.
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
    // testz gives 1 when the operand has no bit set, that is when no byte differed.
    return _mm256_testz_si256(difference, difference) != 0;
}

// The widest step the processor's scans take: sixty-four bytes with AVX-512, thirty-two with AVX2.
int processorScanBytes()
{
    __builtin_cpu_init();
    // Both features are asked for because comparing single bytes in 64-byte registers belongs to
    // the BW extension, not to the foundation set.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return 64;
    return __builtin_cpu_supports("avx2") ? 32 : 16;
}
#else
int processorScanBytes()
{
    return 16;
}
#endif

// The widest step the readings scan strings with (and compare with, up to thirty-two); tests
// may hold them narrower.
std::atomic<int> &scanBytesSwitch()
{
    // Set from the processor on first use and atomic because holdScansTo may change it while other
    // threads read. Relaxed order is enough, as no other data is published through it.
    static std::atomic<int> bytes{processorScanBytes()};
    return bytes;
}

Q_ALWAYS_INLINE bool scansWide()
{
    // A width of 64 counts as wide here too, since the run comparison has no step wider than 32
    // bytes.
    return scanBytesSwitch().load(std::memory_order_relaxed) >= 32;
}

} // namespace

namespace {

// Marks the quotes of text in quotes, one bit a byte, and tells whether the text is plain: no
// backslash and no control character (white space too); bytes from 0x80 on are marked in high.
ScenarioEventPayload::MappedText mapPlainQuotes(QByteArrayView text, std::vector<std::uint64_t> &quotes,
                                                std::vector<std::uint64_t> &high)
{
    using Mapped = ScenarioEventPayload::MappedText;
    const qsizetype size = text.size();
    // One word for 64 bytes, rounded up: 130 bytes take 3 words, an empty text none.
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
        // at is a multiple of 16, so the sixteen bits land within one word: at 80 they go to word
        // 1, shifted by 16.
        quotes[std::size_t(at / 64)] |=
            std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quoteByte)))) << (at % 64);
        // Signed comparisons: bytes from 0x80 on are negative, so below a space too.
        const __m128i high = _mm_cmplt_epi8(v, zero);
        // Bytes from 0x80 on are taken out again, because the signed comparison with a space would
        // report them as control characters.
        special = _mm_or_si128(special, _mm_andnot_si128(high, _mm_or_si128(_mm_cmpeq_epi8(v, backslash),
                                                                            _mm_cmplt_epi8(v, space))));
        negative = _mm_or_si128(negative, high);
    };
    qsizetype at = 0;
    for (; size - at >= 16; at += 16)
        mark(at, data + at);
    // The tail is copied into a padded block so that no load reads past the text; the spaces set
    // no bit in any of the masks.
    if (at < size) {
        std::array<char, 16> padded;
        padded.fill(' ');
        std::memcpy(padded.data(), data + at, std::size_t(size - at));
        mark(at, padded.data());
    }
    // Tested once after the whole pass, which keeps the loop free of branches. The portable loop
    // below stops at the first such byte instead, so after other the marks in quotes may be
    // incomplete.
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
    // high is left untouched here and may still hold an earlier text's marks, so it may be
    // consulted only after utf8.
    if (!anyHigh)
        return Mapped::ascii;
    // Rare enough for a pass of its own.
    high.assign(words, 0);
    for (qsizetype at = 0; at < size; ++at)
        high[std::size_t(at / 64)] |= std::uint64_t(std::uint8_t(data[at]) >> 7) << (at % 64);
    // This says that bytes outside ASCII occur, not that they form valid UTF-8; scanPlain checks
    // that for a map it made itself.
    return Mapped::utf8;
}

// Whether any bit from from up to to is set.
bool anyBitIn(const std::vector<std::uint64_t> &bits, qsizetype from, qsizetype to)
{
    // An empty range has to leave here: with to at 0, the last word would be computed from
    // position -1.
    if (from >= to)
        return false;
    const auto first = std::size_t(from >> 6);
    const auto last = std::size_t((to - 1) >> 6);
    // low drops the bits before from and high those from to on. For 70 up to 75 both ends lie in
    // word 1, and together the masks keep bits 6 to 10.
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
    // Built at compile time, so a name that left no room for its closing quote in 32 bytes would
    // not compile. Each name needs a hash of its own: a second one would be written over the
    // first.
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
    // Both loads need 32 readable bytes, and the name with its closing quote must fit in them,
    // hence fewer than 32. Names close to the end of the text take the general lookup below.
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
        // One bit for each byte of the name and one for the closing quote: size 4 gives 31, bits 0
        // to 4. Size 31 needs all 32 bits, which is why the shift is done in 64.
        const std::uint64_t wanted = (std::uint64_t(2) << size) - 1;
        if ((same & wanted) != wanted)
            return std::nullopt;
        // A hash without a name cannot get here, because its zeros do not match the closing quote.
        // The table counts keys from one, so one is taken off.
        return EventKey(eventKeysByHash[hash] - 1u);
    }
#endif
    return eventKeyOf(name, size);
}

} // namespace

// Gives the offset of the first marked quote at or after from, or -1 when none is left. It reads
// m_quotes alone, so the map must be that of the text being scanned.
Q_ALWAYS_INLINE qsizetype ScenarioEventPayload::nextQuote(qsizetype from) const
{
    auto word = std::size_t(from >> 6);
    // from may stand just past the text, as after a quote in its last byte; with 64 bytes of text
    // that is already word 1 of a map of one word.
    if (word >= m_quotes.size())
        return -1;
    // Clears the marks before from: 70 keeps bits 6 and up of word 1.
    std::uint64_t bits = m_quotes[word] & (~std::uint64_t(0) << (from & 63));
    while (bits == 0) {
        if (++word == m_quotes.size())
            return -1;
        bits = m_quotes[word];
    }
    return qsizetype(word * 64 + std::size_t(std::countr_zero(bits)));
}

// Forgets the members but leaves m_text, m_object and m_tree to the caller. The slots keep their
// old contents, which are out of reach once the count and both name tables are reset.
void ScenarioEventPayload::clearMembers()
{
    // -1 stands for no flat reading, while 0 is a flat object without members.
    m_count = -1;
    m_unfilled = 0;
    // m_unfilled and m_shape go together: a bit left set would send slotAt to a shape that is no
    // longer there.
    m_shape = nullptr;
    m_confirmed = 0;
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
        // A place already taken means the name came before. Places hold the slot's index plus one,
        // so that 0 can mean absent.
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
    // DEL is refused although it is ASCII; the flat scan then fails as it does for a duplicate.
    if (std::memchr(entry.key.data(), 0x7F, std::size_t(entry.key.size())))
        return false;
    entry.keySignature = nameSignature(entry.key.data(), entry.key.size());
    std::size_t position = indexPosition(entry.keySignature, indexSize);
    // Steps to the next place until a free one is found, going from 63 back to 0. The loop ends
    // because at most 32 names enter the 64 places.
    for (; m_index[position] != 0; position = (position + 1) % indexSize) {
        const Slot &other = slotAt(m_index[position] - 1u);
        // Different names may share a signature, so the bytes decide; comparing signatures first
        // spares that for most pairs that merely landed near each other.
        if (other.keySignature == entry.keySignature && equalPayloadBytes(other.key, entry.key))
            return false;
    }
    m_index[position] = std::uint8_t(index + 1);
    m_indexUsed = true;
    return true;
}

ScenarioEventPayload::MappedText ScenarioEventPayload::mapQuotes(QByteArrayView text)
{
    // The verdict is kept beside the marks for a later scan with mapped set. Another call replaces
    // both, and so does an unmapped scanPlain, which maps for itself.
    m_mapped = mapPlainQuotes(text, m_quotes, m_high);
    return m_mapped;
}

bool ScenarioEventPayload::scanPlain(QByteArrayView text, bool mapped)
{
    const qsizetype size = text.size();
    const char *const data = text.data();
    // Two bytes at least, so that the byte after the brace can be read below without another test.
    if (size < 2 || data[0] != '{')
        return false;
    const MappedText kind = mapped ? m_mapped : mapQuotes(text);
    // A map made ahead of the reading carries the caller's word that the text is valid UTF-8. For
    // a map made here it is checked, and only when bytes outside ASCII occur.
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
            // The count is tested before a slot is touched, as there are just 32: a 33rd member
            // ends the flat reading. Since each round starts by wanting a quote, a comma before
            // the closing brace is refused as well.
            if (at >= size || data[at] != '"' || count == maximumFlatMembers)
                return false;
            const qsizetype keyEnd = nextQuote(at + 1);
            if (keyEnd < 0)
                return false;
            Slot &entry = m_slots[std::size_t(count)];
            // In {"a":1} the opening quote is at 1 and the closing one at 3, so the key is the one
            // byte at 2.
            entry.key = QByteArrayView(data + at + 1, keyEnd - at - 1);
            // Names are plain ASCII.
            if (holdsHigh(at + 1, keyEnd))
                return false;
            if (!admitName(count, eventKeyOfQuoted(entry.key.data(), entry.key.size(), data + size)))
                return false;
            at = keyEnd + 1;
            // Besides the colon there must be a byte after it, which the test for a quote below
            // reads.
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
            // A string's view includes its quotes: in {"a":"b"} the value is three bytes long.
            // kindOfText tells the kind from that first byte.
            entry.value = QByteArrayView(data + valueStart, at - valueStart);
            // The slot may still hold a value decoded from an earlier text.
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
    // Nothing may follow the closing brace, not even white space; scanAny accepts that.
    if (at != size)
        return false;
    // Set last, so a scan that gives up halfway still counts as not flat, whatever names it had
    // entered.
    m_count = count;
    return true;
}

// Shared by scanAny and readLine, which differ in the white space they allow. When it fails, the
// slot and the name tables may be partly written, but m_count is still -1, so the lookups that
// test it see no members.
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
    // A string with escapes stays other, like a number; escapedString tells the two apart by the
    // opening quote.
    if (*valueStart == '"' && !scan.escaped)
        entry.text = scan.ascii ? Slot::Text::plainASCII : Slot::Text::plain;
    entry.decoded.reset();
    return true;
}

bool ScenarioEventPayload::scanAny(QByteArrayView text)
{
    FlatScanner scan(text.data(), text.data() + text.size());
    // Unlike scanPlain, this road steps over white space and takes strings with escapes as values,
    // at the cost of looking at each string as it comes.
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
        // The last sixteen bytes come first, so the loops may stop at the last whole step: for
        // size 70 this covers 54 to 69 and the first loop 0 to 63.
        __m128i difference = differs(size - 16);
        qsizetype at = 0;
        for (; at + 64 <= size; at += 64)
            difference =
                _mm_or_si128(difference, _mm_or_si128(_mm_or_si128(differs(at), differs(at + 16)),
                                                      _mm_or_si128(differs(at + 32), differs(at + 48))));
        for (; at + 16 <= size; at += 16)
            difference = _mm_or_si128(difference, differs(at));
        // Equal bytes leave zero, and comparing with zero turns each into a set bit; all sixteen
        // set means no piece differed.
        return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) == 0xFFFF;
    }
    if (size >= 32) {
        // A shorter run, such as the one up to a shape's first value: four pieces, the last two
        // overlapping, no loop.
        const auto differs = [&](qsizetype at) {
            return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + at)));
        };
        // Enough for 32 to 63 bytes: at size 40 the pieces start at 0, 16, 8 and 24.
        const __m128i difference = _mm_or_si128(_mm_or_si128(differs(0), differs(16)),
                                                _mm_or_si128(differs(size - 32), differs(size - 16)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    return equalPayloadBytes(QByteArrayView(p, size), QByteArrayView(q, size));
}

// Whether the size bytes at p, before end, are the size bytes at q, before qEnd. Most runs
// between a shape's values are a member's name and its punctuation, at most sixteen bytes: where
// sixteen are at hand on both sides they are compared in one step, without a branch on their size.
Q_ALWAYS_INLINE bool equalAround(const char *p, const char *end, const char *q, const char *qEnd,
                                 qsizetype size, bool wide)
{
#if defined(__SSE2__)
    if (size <= 16 && end - p >= 16 && qEnd - q >= 16) {
        const auto same = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(q)))));
        // Bytes loaded beyond size are masked away: size 5 looks at bits 0 to 4, size 16 at all
        // sixteen, and size 0 at none, so an empty run is equal.
        return (~same & ((1u << size) - 1u)) == 0;
    }
#endif
    // The length is tested first, so that equalRuns does not read past end. The other side needs
    // no such test as long as the run lies within the shape's bytes.
    return end - p >= size && equalRuns(p, q, size, wide);
}

} // namespace

qsizetype ScenarioEventPayload::readLine(QByteArrayView text)
{
    m_text = {};
    m_object = nullptr;
    m_tree.reset();
    clearMembers();
    const char *const data = text.data();
    const char *const end = data + text.size();
    // Names entered before the refusal are cleared as well, so that the caller is left with no
    // members at all.
    const auto refused = [this] {
        clearMembers();
        return qsizetype(-1);
    };
    FlatScanner scan(data, end);
    scan.wide = scansWide();
    if (!scan.at('{'))
        return refused();
    ++scan.p;
    // Between tokens only blanks are skipped, not line ends: a line feed inside the object would
    // end the data line, so it leads to a refusal.
    scan.skipBlanks();
    int count = 0;
    if (scan.at('}')) {
        ++scan.p;
    } else {
        while (true) {
            if (!scan.at('"'))
                return refused();
            if (count == maximumFlatMembers || !scanMember(scan, count, true))
                return refused();
            ++count;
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
    // Blanks after the brace belong to the payload, the line end does not. For {"a":1} followed by
    // a blank, a carriage return and a line feed, m_text has 8 bytes and the result is 9.
    const char *payloadEnd = scan.p;
    if (scan.at('\r'))
        ++scan.p;
    if (!scan.at('\n'))
        return refused();
    m_text = QByteArrayView(data, payloadEnd - data);
    m_count = count;
    return scan.p - data;
}

// Runs from const lookups through slotAt and writes mutable state, so even lookups on one payload
// shared between threads need a lock around them.
void ScenarioEventPayload::fillSlot(std::size_t index) const
{
    const Shape::Member &member = m_shape->members[index];
    Slot &entry = m_slots[index];
    const qsizetype moved = m_shift[member.piece];
    entry.key = QByteArrayView(m_shapeStart + member.keyAt + moved, member.keySize);
    entry.keySignature = member.keySignature;
    // A varying value grows by the difference of the shifts on its two sides; for any other value
    // both are the same and the size stays. If the first varying value goes from 12 to 1234, the
    // shifts are 0 and 2, so it has 2 + 2 bytes and the members after it move by 2.
    entry.value = QByteArrayView(m_shapeStart + member.valueAt + moved,
                                 member.valueSize + m_shift[member.endPiece] - moved);
    entry.text = shapedText(member);
    entry.decoded.reset();
    // Without this the next lookup would fill the slot again and throw away a value decoded in
    // between.
    m_unfilled &= ~(1u << index);
}

bool ScenarioEventPayload::hasShapeOf(QByteArrayView event, const Shape &previous) const
{
    // The same members around the values: every run between one value and the next the same.
    const char *const start = event.data();
    const char *const previousStart = previous.bytes.constData();
    // An object without members has no values to compare around, so it matches no shape.
    if (!isFlat() || m_count <= 0 || previous.members.size() != std::size_t(m_count))
        return false;
    const auto count = std::size_t(m_count);
    bool same = true;
    for (std::size_t i = 0; same && i < count; ++i) {
        const Slot &entry = slotAt(i);
        const Shape::Member &before = previous.members[i];
        // Positions are measured from the end of the value before, not from the start of the
        // event, so values of different lengths do not disturb the comparison.
        const qsizetype from = i == 0 ? 0 : slotAt(i - 1).value.data() + slotAt(i - 1).value.size() - start;
        const qsizetype beforeFrom =
            i == 0 ? 0 : previous.members[i - 1].valueAt + previous.members[i - 1].valueSize;
        // The distances are compared before the bytes: once they agree, both runs have the same
        // length and the name stands at the same place in each.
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
        // The run after the last value reaches to the end of the event, so the closing brace and
        // whatever follows the payload must match too.
        same = equalPayloadBytes(QByteArrayView(tail, start + event.size() - tail),
                                 QByteArrayView(previous.bytes).sliced(before.valueAt + before.valueSize));
    }
    return same;
}

bool ScenarioEventPayload::takeShape(QByteArrayView event, const Shape *previous, std::uint32_t confirmedKeys,
                                     std::uint32_t fixedKeys, Shape &shape) const
{
    const char *const start = event.data();
    // Offsets are stored in 16 bits, so the event has to be small enough and the payload has to
    // lie within it before any pointer is turned into an offset.
    if (!isFlat() || m_count <= 0 || event.size() > maximumShapeBytes || m_text.data() < start ||
        m_text.data() + m_text.size() > start + event.size())
        return false;
    const auto count = std::size_t(m_count);
    const auto at = [&](const char *p) { return std::uint16_t(p - start); };
    const char *const previousStart = previous ? previous->bytes.constData() : nullptr;
    // A previous shape with other members around its values is ignored, and the new shape then
    // starts with nothing varying.
    const bool same = previous && hasShapeOf(event, *previous);
    std::vector<Shape::Member> members;
    members.reserve(count);
    std::vector<Shape::Piece> varying;
    qsizetype varyingEnd = 0;
    std::uint32_t confirmed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Slot &entry = slotAt(i);
        bool varies = false;
        if (same) {
            const Shape::Member &before = previous->members[i];
            // Once marked as varying a value stays so, even when this event happens to repeat it.
            varies = before.varying ||
                     !equalPayloadBytes(entry.value,
                                        QByteArrayView(previousStart + before.valueAt, before.valueSize));
        }
        const std::optional<EventKey> key = eventKeyOf(entry.key.data(), entry.key.size());
        const std::uint32_t bit = key ? 1u << unsigned(*key) : 0u;
        // Leaving from inside the loop is possible because the lists are built aside and shape has
        // not been written yet. A name that is not an EventKey has no bit, so it is neither fixed
        // nor confirmed.
        if (varies && (bit & fixedKeys))
            return false;
        if (!varies)
            confirmed |= bit & confirmedKeys;
        const auto piece = std::uint8_t(varying.size());
        // A varying value ends one piece further on than it starts, which is how fillSlot and
        // valueAt find its new length.
        members.push_back({at(entry.key.data()), std::uint16_t(entry.key.size()), at(entry.value.data()),
                           std::uint16_t(entry.value.size()), piece, std::uint8_t(entry.text), varies,
                           std::uint8_t(piece + (varies ? 1 : 0)), entry.keySignature});
        if (varies) {
            const qsizetype valueAt = entry.value.data() - start;
            // The run before a value counts from the end of the last varying one: values at 10
            // with 2 bytes and at 20 with 3 give runs of 10 and 8.
            varying.push_back(
                {std::uint16_t(valueAt - varyingEnd), std::uint16_t(entry.value.size()), std::uint8_t(i)});
            varyingEnd = valueAt + entry.value.size();
        }
    }
    // The shape gets its own copy of the bytes, so it does not depend on event staying alive.
    // previous is not read from here on.
    shape.bytes.resize(event.size());
    std::memcpy(shape.bytes.data(), start, std::size_t(event.size()));
    shape.members = std::move(members);
    shape.varying = std::move(varying);
    shape.known = m_known;
    shape.index = m_index;
    shape.indexUsed = m_indexUsed;
    shape.confirmed = confirmed;
    // Shifting a 32-bit number by 32 is undefined, so a full set of members gets its mask
    // directly; 3 members give 7.
    shape.everyMember = count == 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << count) - 1u;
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
    m_confirmed = 0;
    m_unfilled = 0;
    m_shape = nullptr;
    // Until a reading succeeds the name tables still hold the last reading's entries, so a refusal
    // clears them.
    const auto refused = [this] {
        clearMembers();
        return notShaped;
    };
    const char *const shaped = shape.bytes.constData();
    const char *const shapedEnd = shaped + shape.bytes.size();
    const bool wide = scansWide();
    // One entry more than there can be varying values: entry 0 is the shift before the first, and
    // each value adds the one after it.
    std::array<qsizetype, maximumFlatMembers + 1> &shift = m_shift;
    shift[0] = 0;
    const char *p = start;
    // from walks the shape's bytes while p walks the event's; they drift apart as soon as a value
    // changes its length.
    qsizetype from = 0;
    std::size_t piece = 0;
    std::uint32_t numbersRead = 0;
    FlatScanner scan(p, end);
    scan.wide = wide;
    for (const Shape::Piece &varying : shape.varying) {
        if (!equalAround(p, end, shaped + from, shapedEnd, varying.around, wide))
            return refused();
        p += varying.around;
        scan.p = p;
        scan.expectLong = varying.valueSize >= 64;
        if (!scan.value())
            return refused();
        // Marks the pieces whose number the scan has already worked out; readPlainNumber then
        // takes it from m_varyingNumbers instead of reading the digits again.
        numbersRead |= std::uint32_t(scan.numberRead) << piece;
        if (scan.numberRead) {
            // Member by member, as the scan stored them: one load over the whole would wait for
            // those stores to land.
            PlainNumber &number = m_varyingNumbers[piece];
            number.whole = scan.plain.whole;
            number.integer = scan.plain.integer;
            number.fraction = scan.plain.fraction;
        }
        // The kind of text is noted anew, since a value may be a plain string in one event and
        // have escapes, or be no string, in the next.
        m_varyingText[piece] = std::uint8_t(*p == '"' && !scan.escaped
                                                ? (scan.ascii ? Slot::Text::plainASCII : Slot::Text::plain)
                                                : Slot::Text::other);
        // With a shift of 1 so far, a value of 5 bytes where the shape has 2 makes the next shift
        // 1 + 5 - 2 = 4.
        shift[piece + 1] = shift[piece] + (scan.p - p) - varying.valueSize;
        ++piece;
        p = scan.p;
        from += varying.around + varying.valueSize;
    }
    // Everything after the last varying value, or the whole event when none varies. Bytes at hand
    // beyond that are not looked at, so end may lie past this event.
    const qsizetype rest = shape.bytes.size() - from;
    if (end - p < rest || !equalRuns(p, shaped + from, rest, wide))
        return refused();
    // The other members are found where the shape says when they are asked for.
    m_shape = &shape;
    m_shapeStart = start;
    // Every slot starts out unfilled, so old slot contents are not used before fillSlot has
    // replaced them.
    m_unfilled = shape.everyMember;
    m_numbersRead = numbersRead;
    // The names are the shape's byte for byte, so its tables hold as they are and no search for
    // duplicates is needed.
    m_known = shape.known;
    if (shape.indexUsed) {
        m_index = shape.index;
        m_indexUsed = true;
    } else if (m_indexUsed) {
        // The shape has no names outside the known ones, so entries left by an earlier reading
        // must go.
        m_index.fill(0);
        m_indexUsed = false;
    }
    m_confirmed = shape.confirmed;
    m_count = int(shape.members.size());
    // The varying values all lie in the payload, so it grows by the whole shift while its start
    // stays where the shape has it.
    m_text = QByteArrayView(start + shape.payloadAt, shape.payloadSize + shift[piece]);
    // 0 is a normal result, for an event as long as the shape's, and so are negative ones; hence
    // notShaped is the lowest value of the type.
    return shift[piece];
}

bool ScenarioEventPayload::scanFlat(QByteArrayView text, bool mapped)
{
    m_text = text;
    m_object = nullptr;
    m_tree.reset();
    clearMembers();
    // A refusal partway leaves names in the tables. They are cleared before scanAny, which would
    // otherwise take the same names for duplicates.
    if (scanPlain(text, mapped))
        return true;
    // What the quick road did not take is read again from the start.
    clearMembers();
    return scanAny(text);
}

void ScenarioEventPayload::holdScansTo(int bytes)
{
    // The processor's own width is the ceiling: asking for 64 where it has just AVX2 stores 32.
    scanBytesSwitch().store(std::min(bytes, processorScanBytes()), std::memory_order_relaxed);
}

bool ScenarioEventPayload::scansThirtyTwoBytes()
{
    return scansWide();
}

bool ScenarioEventPayload::scansSixtyFourBytes()
{
    return scanBytesSwitch().load(std::memory_order_relaxed) == 64;
}

bool ScenarioEventPayload::read(QByteArrayView text, bool mapped)
{
    if (scanFlat(text, mapped))
        return true;
    // Reached for anything the flat scans refuse, including a repeated name or more than 32
    // members; this reader has the last word on whether the text is valid.
    std::expected<JSONValue, JSONError> parsed = JSONValue::fromJson(text);
    // Valid JSON that is an array or a bare value is refused too.
    if (!parsed || !parsed->asObject())
        return false;
    m_tree = std::move(*parsed);
    // The pointer is taken after the move because it has to point into m_tree, not into the local
    // result. From then on m_object being set sends the lookups to the tree.
    m_object = m_tree->asObject();
    return true;
}

} // namespace tavlin
