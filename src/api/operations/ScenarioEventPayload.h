#pragma once

#include "core/JSONValue.h"

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlin {

// Whether two short byte runs (member names, identity texts) are equal, compared in place
// sixteen or eight bytes at a time, the last piece overlapping the ones before.
Q_ALWAYS_INLINE bool equalPayloadBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype size = a.size();
    if (size != b.size())
        return false;
    const char *p = a.data();
    const char *q = b.data();
    const auto word = [](const char *at) {
        std::uint64_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    const auto half = [](const char *at) {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
#if defined(__SSE2__)
    if (size >= 16) {
        // Every piece's differences gathered, the last piece overlapping the ones before.
        const auto load = [](const char *at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        };
        __m128i difference = _mm_xor_si128(load(p + size - 16), load(q + size - 16));
        for (qsizetype at = 0; at + 16 < size; at += 16)
            difference = _mm_or_si128(difference, _mm_xor_si128(load(p + at), load(q + at)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    if (size >= 8) {
        std::uint64_t difference = word(p + size - 8) ^ word(q + size - 8);
        for (qsizetype at = 0; at + 8 < size; at += 8)
            difference |= word(p + at) ^ word(q + at);
        return difference == 0;
    }
    if (size >= 4)
        return ((half(p) ^ half(q)) | (half(p + size - 4) ^ half(q + size - 4))) == 0;
    for (qsizetype at = 0; at < size; ++at) {
        if (p[at] != q[at])
            return false;
    }
    return true;
}

// The member names the event reader asks for. A flat payload notes where each of them stands
// while it scans, so asking for one costs no lookup.
enum class EventKey : std::uint8_t {
    type,
    text,
    name,
    code,
    stage,
    attempt,
    on,
    position,
    startTime,
    endTime,
    emotionTier,
    narrativeRole,
    storyID,
    beatsCount,
    usableMinutes,
    publicVoiceShare,
    availableSeconds,
    requestedSeconds,
    projectID,
    fileID,
    syncRunID,
    projectTranscriptID,
    projectTranscriptRevision,
    audioSelectsVersionID,
};
inline constexpr std::size_t eventKeyCount = std::size_t(EventKey::audioSelectsVersionID) + 1;
// Keys as bits, one a key.
constexpr std::uint32_t eventKeyBit(EventKey key)
{
    return 1u << unsigned(key);
}
// The members that name the generation an event belongs to.
inline constexpr std::uint32_t identityKeys =
    eventKeyBit(EventKey::projectID) | eventKeyBit(EventKey::fileID) | eventKeyBit(EventKey::syncRunID) |
    eventKeyBit(EventKey::projectTranscriptID) | eventKeyBit(EventKey::projectTranscriptRevision) |
    eventKeyBit(EventKey::audioSelectsVersionID);

// The member's name as it stands in a payload.
QLatin1StringView eventKeyName(EventKey key);

// The members of one event payload, a JSON object. Most payloads are flat: scalar members under
// plain ASCII names, each name once. Those are read straight from their bytes in one pass, and a
// member's value is decoded only when it is asked for; any other text goes through the full
// JSON reader, so both roads accept and refuse exactly the same texts.
class ScenarioEventPayload
{
public:
    static constexpr int maximumFlatMembers = 32;

    // A payload over an object already parsed; the object must outlive it.
    explicit ScenarioEventPayload(const JSONValue::Object &object) : m_object(&object) {}
    ScenarioEventPayload() = default;
    ScenarioEventPayload(const ScenarioEventPayload &) = delete;
    ScenarioEventPayload &operator=(const ScenarioEventPayload &) = delete;

    // Reads text, which must outlive the payload (or its next reading). False when it is not a
    // JSON object. A payload may read one text after another; each reading replaces the last.
    bool read(QByteArrayView text, bool mapped = false);

    // The text of a known member of a flat payload as it stands; none when it is absent or the
    // payload is not flat.
    std::optional<QByteArrayView> flatText(EventKey key) const
    {
        if (m_object || m_count <= 0)
            return std::nullopt;
        const std::uint8_t index = m_known[std::size_t(key)];
        if (index == 0)
            return std::nullopt;
        return valueAt(index - 1u);
    }

    // Whether the text was read as flat, and how many members it has.
    bool isFlat() const { return m_object == nullptr && m_count >= 0; }
    qsizetype memberCount() const { return m_object ? qsizetype(m_object->size()) : m_count; }

    // Every lookup takes the name as text or as Latin-1; the Latin-1 form is the quicker one.
    const JSONValue *member(const QString &key) const;
    const JSONValue *member(QLatin1StringView key) const;
    const JSONValue *member(EventKey key) const;
    // The member's kind, without decoding it; none when absent.
    std::optional<JSONValue::Kind> kindOf(const QString &key) const;
    std::optional<JSONValue::Kind> kindOf(QLatin1StringView key) const;
    std::optional<JSONValue::Kind> kindOf(EventKey key) const
    {
        if (m_object)
            return kindOfObjectMember(key);
        const QByteArrayView value = viewOf(key).value;
        if (!value.data())
            return std::nullopt;
        return kindOfText(value);
    }
    struct Raw
    {
        JSONValue::Kind kind;
        QByteArrayView text; // the value's text as it stands; empty unless the payload is flat
    };
    std::optional<Raw> raw(const QString &key) const;
    std::optional<Raw> raw(QLatin1StringView key) const;
    std::optional<Raw> raw(EventKey key) const;
    // The member's UUID when it is a string spelling one (36 characters, hyphens at 8, 13, 18 and
    // 23, hex digits elsewhere).
    std::optional<QUuid> uuidOf(const QString &key) const;
    std::optional<QUuid> uuidOf(QLatin1StringView key) const;
    std::optional<QUuid> uuidOf(EventKey key) const;
    // Whether the member is a string equal to text.
    bool stringEquals(const QString &key, QStringView text) const;
    bool stringEquals(QLatin1StringView key, QStringView text) const;
    bool stringEquals(EventKey key, QStringView text) const;
    // The same for a text given as valid UTF-8.
    bool stringEqualsUTF8(EventKey key, QByteArrayView text) const;
    // A number member of a flat payload as it stands, read without a value made for it: a whole
    // number the JSON reader holds as an integer, or a fraction. None where the quick reading
    // cannot tell (absent, not a number, or any other form): member() then says.
    struct PlainNumber
    {
        bool whole = false;
        qint64 integer = 0;
        double fraction = 0;
    };
    std::optional<PlainNumber> plainNumber(EventKey key) const
    {
        PlainNumber number;
        return readPlainNumber(key, number) ? std::optional(number) : std::nullopt;
    }
    // The same into number; false for none.
    bool readPlainNumber(EventKey key, PlainNumber &number) const;
    // The forms of a number plainNumber does not read in its first pass.
    static std::optional<PlainNumber> otherPlainNumber(QByteArrayView text);
    // The member's text trimmed of white space when it is a string of plain ASCII letters,
    // digits, '_' and '-' of at most maximumBytes; none when it is some other string of ASCII
    // without escapes; unknown (the string decoded needs a look of its own) for anything else.
    enum class Token { none, plain, unknown };
    Token plainToken(EventKey key, qsizetype maximumBytes, QString &token) const;
    // The member's text trimmed of white space when it is a string; none otherwise.
    std::optional<QString> trimmedString(QLatin1StringView key) const;
    std::optional<QString> trimmedString(EventKey key) const;
    // The same as UTF-8: where the trimmed text stands in the payload's bytes as it is (a string
    // without escapes), a view of those bytes; else the text decoded. Not present when the member
    // is absent or not a string.
    struct TrimmedUTF8
    {
        bool present = false;
        QByteArrayView inPlace; // null where decoded holds the text
        QByteArray decoded;
    };
    TrimmedUTF8 trimmedUTF8(EventKey key) const;
    // The bytes between the quotes of a member of a flat payload that is a string with escapes
    // (which the scan found valid); null for any other member, or for an absent one.
    QByteArrayView escapedString(EventKey key) const
    {
        const SlotView entry = m_object ? SlotView() : viewOf(key);
        if (!entry.value.data() || entry.value.front() != '"' || entry.text != Slot::Text::other)
            return {};
        return entry.value.sliced(1, entry.value.size() - 2);
    }
    // The whole object; a flat payload parses it on first use.
    const JSONValue::Object &object() const;

    // Scans text as a flat payload: true and the members filled in when it is one. Never true
    // for a text the JSON reader refuses. mapped: the text holds the same bytes as the text
    // last given to mapQuotes, and is valid UTF-8 where that said utf8.
    bool scanFlat(QByteArrayView text, bool mapped = false);

    // Reads a data line's payload where it lies: text starts at the payload's first byte and runs
    // on to the end of the bytes at hand. When the line is one flat payload of ASCII names with
    // blanks only where JSON allows them, ended by a line feed (after at most one carriage return)
    // inside text, gives the line feed's offset and the members, as scanFlat gives them for the
    // payload without its line end (which must outlive the payload or its next reading). Else -1
    // and no members, the verdict left to a reading of the whole line.
    qsizetype readLine(QByteArrayView text);
    // Whether the member was read against a shape that holds it unchanged, as one of the
    // confirmed keys the shape was taken with.
    bool isConfirmedByShape(EventKey key) const { return (m_confirmed >> unsigned(key)) & 1u; }
    // Whether all of the members keys (bits by EventKey) were.
    bool areConfirmedByShape(std::uint32_t keys) const { return (m_confirmed & keys) == keys; }

    // The members of one reading as they stood in the bytes of a whole event, with the values
    // that vary from one event of its kind to the next marked: a later event that holds the same
    // bytes around those values holds the same members at the same places, and only its varying
    // values need reading.
    struct Shape
    {
        struct Member
        {
            std::uint16_t keyAt, keySize, valueAt, valueSize; // in bytes
            std::uint8_t piece;                               // varying values before it
            std::uint8_t text;                                // of a value that does not vary
            bool varying;
            // The piece whose shift, less the shift of its own, the value grew by: its own piece
            // but for a varying value, whose end lies one varying value further on.
            std::uint8_t endPiece;
            std::uint32_t keySignature;
        };
        QByteArray bytes; // the event it was taken from
        std::vector<Member> members;
        // The values that vary, in order: the bytes before each since the end of the one before,
        // its size here, and its member.
        struct Piece
        {
            std::uint16_t around, valueSize;
            std::uint8_t index;
        };
        std::vector<Piece> varying;
        std::array<std::uint8_t, eventKeyCount> known{};
        std::array<std::uint8_t, 2 * maximumFlatMembers> index{};
        bool indexUsed = false;
        std::uint32_t confirmed = 0;   // the confirmed keys among the members that do not vary
        std::uint32_t everyMember = 0; // one bit a member
        std::uint16_t payloadAt = 0, payloadSize = 0;
    };
    // The largest event a shape is taken from.
    static constexpr qsizetype maximumShapeBytes = 8 * 1024;
    // Takes the shape of this reading, read where it lies in event (a whole event's bytes, which
    // hold the payload): the values that differ from those of previous, when that has the same
    // members around them, vary, as do those that varied there; none vary in a shape of its own.
    // Of the members that do not vary, the keys in confirmedKeys (bits by EventKey) are read as
    // confirmed. False (shape untouched) where the reading is not flat, event is too large, or a
    // key in fixedKeys would vary.
    bool takeShape(QByteArrayView event, const Shape *previous, std::uint32_t confirmedKeys,
                   std::uint32_t fixedKeys, Shape &shape) const;
    // Whether this reading, of a payload in event, has the members of previous around its values.
    bool hasShapeOf(QByteArrayView event, const Shape &previous) const;
    // Reads the event at start (with bytes up to end at hand) against shape: its bytes around the
    // varying values must be the shape's, and each varying value one JSON value. Gives how many
    // bytes longer the event is than the shape's (less than zero when shorter) and the members as
    // the reading of its payload gives them; notShaped (and no members) otherwise.
    static constexpr qsizetype notShaped = std::numeric_limits<qsizetype>::min();
    qsizetype readShaped(const Shape &shape, const char *start, const char *end);
    // Forgets a reading against a shape, before the shape changes or goes.
    void forgetShapedReading()
    {
        if (m_shape)
            clearMembers();
    }

    // Where the processor has AVX2, strings are scanned and runs compared thirty-two bytes a
    // step; where it has AVX-512 too, strings are scanned sixty-four bytes a step. For tests only:
    // held to 16 or 32 bytes, every reading takes the road of that width (16: the one any x86-64
    // processor takes), for the whole process, until held to 64 again, which releases it.
    static void holdScansTo(int bytes);
    static bool scansThirtyTwoBytes();
    static bool scansSixtyFourBytes();

    // Maps the quotes of text ahead of a reading of the same bytes (wherever they then lie),
    // which then needs no pass of its own over them. ascii: the text is printable ASCII without a
    // backslash, so also valid UTF-8; utf8: the same but for bytes outside ASCII, which a reading
    // of the mapped bytes takes to be valid UTF-8; other says nothing of the text.
    enum class MappedText { other, ascii, utf8 };
    MappedText mapQuotes(QByteArrayView text);

private:
    struct Slot
    {
        QByteArrayView key;                           // between the quotes; plain ASCII, no escapes
        std::uint32_t keySignature = 0;               // the key's length and some of its bytes
        QByteArrayView value;                         // the value's whole text
        enum class Text { other, plain, plainASCII }; // plain: a string without escapes
        Text text = Text::other;
        mutable std::optional<JSONValue> decoded;
    };
    // The quick road of scanFlat, for a text of printable ASCII without escapes: its strings are
    // found from a map of its quotes. False leaves the verdict to the full scan.
    bool scanPlain(QByteArrayView text, bool mapped);
    bool scanAny(QByteArrayView text);
    // One member at the scanner's opening quote, into slot index; withinLine: blanks only
    // between its parts, no line ends.
    template<class Scanner> bool scanMember(Scanner &scan, int index, bool withinLine);
    void clearMembers();
    // Enters the name of slot index, known or not; false for a name already there (or one
    // holding DEL).
    bool admitName(int index, std::optional<EventKey> known);
    bool admitOtherName(int index);
    qsizetype nextQuote(qsizetype from) const;
    template<class Key> const Slot *slot(Key key) const;
    const Slot *slot(EventKey key) const;
    const Slot *slotOf(std::uint32_t signature, auto sameKey) const;
    template<class Key> const JSONValue *decodedMember(Key key) const;
    template<class Key> std::optional<Raw> rawOf(Key key) const;
    std::optional<JSONValue::Kind> kindOfObjectMember(EventKey key) const;
    // The kind of a flat value from its first byte.
    static JSONValue::Kind kindOfText(QByteArrayView value)
    {
        switch (value.front()) {
        case '"':
            return JSONValue::Kind::string;
        case 't':
        case 'f':
            return JSONValue::Kind::boolean;
        case 'n':
            return JSONValue::Kind::null;
        default:
            return JSONValue::Kind::number;
        }
    }
    template<class Key> std::optional<QUuid> uuidFor(Key key) const;
    template<class Key, class Text> bool equalsString(Key key, Text text) const;
    template<class Key> std::optional<QString> trimmedText(Key key) const;

    QByteArrayView m_text;
    const JSONValue::Object *m_object = nullptr;
    mutable std::optional<JSONValue> m_tree;
    // A slot read against a shape is filled in when it is first asked for.
    Q_ALWAYS_INLINE const Slot &slotAt(std::size_t index) const
    {
        if ((m_unfilled >> index) & 1u)
            fillSlot(index);
        return m_slots[index];
    }
    void fillSlot(std::size_t index) const;
    // A known member's value and what kind of text it is, read from the shape where its slot is
    // not filled yet (so nothing is written); value is null when the member is absent.
    struct SlotView
    {
        QByteArrayView value;
        Slot::Text text = Slot::Text::other;
    };
    Q_ALWAYS_INLINE SlotView viewOf(EventKey key) const
    {
        const std::uint8_t index = m_count > 0 ? m_known[std::size_t(key)] : 0;
        if (index == 0)
            return {};
        const std::size_t at = index - 1u;
        const bool unfilled = (m_unfilled >> at) & 1u;
        return {valueAt(at), unfilled ? shapedText(m_shape->members[at]) : m_slots[at].text};
    }
    // A slot's value, read from the shape where the slot is not filled yet.
    Q_ALWAYS_INLINE QByteArrayView valueAt(std::size_t index) const
    {
        if ((m_unfilled >> index) & 1u) {
            const Shape::Member &member = m_shape->members[index];
            const qsizetype moved = m_shift[member.piece];
            return QByteArrayView(m_shapeStart + member.valueAt + moved,
                                  member.valueSize + m_shift[member.endPiece] - moved);
        }
        return m_slots[index].value;
    }
    // What kind of text a member read against the shape holds.
    Q_ALWAYS_INLINE Slot::Text shapedText(const Shape::Member &member) const
    {
        return Slot::Text(member.varying ? m_varyingText[member.piece] : member.text);
    }

    mutable std::array<Slot, maximumFlatMembers> m_slots;
    // Of a reading against a shape: the shape, where the event starts, how much longer it is
    // than the shape's up to each varying value, and the slots still to fill, one bit each.
    const Shape *m_shape = nullptr;
    const char *m_shapeStart = nullptr;
    std::array<qsizetype, maximumFlatMembers + 1> m_shift{};
    // Of each varying value, what kind of text it is (a Slot::Text).
    std::array<std::uint8_t, maximumFlatMembers> m_varyingText{};
    // The varying numbers the reading read as readPlainNumber would, one bit a piece.
    std::uint32_t m_numbersRead = 0;
    std::array<PlainNumber, maximumFlatMembers> m_varyingNumbers{};
    // Nothing is written to a slot while the reading goes; a slot is filled when it is first
    // asked for.
    mutable std::uint32_t m_unfilled = 0;
    // The slots of the known names, and of every other name by its signature (open addressing):
    // a slot's index plus one, 0 for none.
    std::array<std::uint8_t, eventKeyCount> m_known{};
    static constexpr std::size_t indexSize = 2 * maximumFlatMembers;
    std::array<std::uint8_t, indexSize> m_index{};
    bool m_indexUsed = false;
    // The quotes of the text last mapped and its bytes outside ASCII, one bit a byte.
    std::vector<std::uint64_t> m_quotes;
    std::vector<std::uint64_t> m_high;
    MappedText m_mapped = MappedText::other;
    int m_count = -1;
    std::uint32_t m_confirmed = 0; // one bit an EventKey
    static_assert(eventKeyCount <= 32);
};

// Exact powers of ten, for numbers of at most 15 digits read from their text.
inline constexpr double payloadPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

Q_ALWAYS_INLINE bool ScenarioEventPayload::readPlainNumber(EventKey key, PlainNumber &number) const
{
    if (m_object)
        return false;
    // A varying number of a reading against a shape was read as the reading scanned it.
    if (const std::uint8_t index = m_count > 0 ? m_known[std::size_t(key)] : 0;
        index != 0 && ((m_unfilled >> (index - 1u)) & 1u)) {
        const Shape::Member &member = m_shape->members[index - 1u];
        if (member.varying && ((m_numbersRead >> member.piece) & 1u)) {
            number = m_varyingNumbers[member.piece];
            return true;
        }
    }
    const SlotView entry = viewOf(key);
    if (!entry.value.data() || entry.text != Slot::Text::other)
        return false;
    // Most numbers are short: a whole number, or digits with one point between them, read in one
    // pass to the value plainInteger or plainFraction gives for them.
    const QByteArrayView text = entry.value;
    const char *at = text.data();
    const char *const end = at + text.size();
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    // Digits past 18 wrap, but then the number goes the long way.
    std::uint64_t digits = 0;
    const char *const wholeStart = at;
    while (at != end && unsigned(*at - '0') < 10u)
        digits = digits * 10 + std::uint64_t(*at++ - '0');
    const qsizetype whole = at - wholeStart;
    if (at == end) {
        if (whole > 0 && whole <= 18) {
            const auto integer = qint64(digits);
            number.whole = true;
            number.integer = negative ? -integer : integer;
            return true;
        }
    } else if (*at == '.' && whole > 0 && whole < 15) {
        // Up to 15 digits in all, a point between them.
        const std::uint64_t wholeValue = digits;
        const char *const fractionStart = ++at;
        unsigned fractionDigits = 0; // any digit after the point but 0 sets a bit
        while (at != end && unsigned(*at - '0') < 10u) {
            fractionDigits |= unsigned(*at - '0');
            digits = digits * 10 + std::uint64_t(*at++ - '0');
        }
        const qsizetype afterPoint = at - fractionStart;
        if (at == end && afterPoint > 0 && whole + afterPoint <= 15) {
            // With at most 15 digits the quotient is whole exactly when every digit after the
            // point is 0: a fraction of at least 10^-(15 - whole) outweighs the rounding. The
            // JSON reader holds such a number (12.0) as the integer it spells, -0.0 as 0.
            if (fractionDigits == 0) {
                number.whole = true;
                number.integer = negative ? -qint64(wholeValue) : qint64(wholeValue);
                return true;
            }
            const double magnitude = double(digits) / payloadPowersOfTen[afterPoint];
            number.whole = false;
            number.fraction = negative ? -magnitude : magnitude;
            return true;
        }
    }
    const std::optional<PlainNumber> other = otherPlainNumber(text);
    if (other)
        number = *other;
    return other.has_value();
}

} // namespace tavlin
