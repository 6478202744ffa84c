#pragma once

#include "core/JSONValue.h"

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tavlin {

// Whether two short byte runs (member names, identity texts) are equal, compared in place
// eight bytes at a time.
inline bool equalPayloadBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const char *p = a.data();
    const char *q = b.data();
    qsizetype left = a.size();
    for (; left >= 8; left -= 8, p += 8, q += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, p, sizeof x);
        std::memcpy(&y, q, sizeof y);
        if (x != y)
            return false;
    }
    for (; left > 0; --left)
        if (*p++ != *q++)
            return false;
    return true;
}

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
    bool read(QByteArrayView text);

    // Whether the text was read as flat, and how many members it has.
    bool isFlat() const { return m_object == nullptr && m_count >= 0; }
    qsizetype memberCount() const { return m_object ? qsizetype(m_object->size()) : m_count; }

    // Every lookup takes the name as text or as Latin-1; the Latin-1 form is the quicker one.
    const JSONValue *member(const QString &key) const;
    const JSONValue *member(QLatin1StringView key) const;
    // The member's kind, without decoding it; none when absent.
    std::optional<JSONValue::Kind> kindOf(const QString &key) const;
    std::optional<JSONValue::Kind> kindOf(QLatin1StringView key) const;
    struct Raw
    {
        JSONValue::Kind kind;
        QByteArrayView text; // the value's text as it stands; empty unless the payload is flat
    };
    std::optional<Raw> raw(const QString &key) const;
    std::optional<Raw> raw(QLatin1StringView key) const;
    // The member's UUID when it is a string spelling one (36 characters, hyphens at 8, 13, 18 and
    // 23, hex digits elsewhere).
    std::optional<QUuid> uuidOf(const QString &key) const;
    std::optional<QUuid> uuidOf(QLatin1StringView key) const;
    // Whether the member is a string equal to text.
    bool stringEquals(const QString &key, QStringView text) const;
    bool stringEquals(QLatin1StringView key, QStringView text) const;
    // The member's text trimmed of white space when it is a string; none otherwise.
    std::optional<QString> trimmedString(QLatin1StringView key) const;
    // The whole object; a flat payload parses it on first use.
    const JSONValue::Object &object() const;

    // Scans text as a flat payload: true and the members filled in when it is one. Never true
    // for a text the JSON reader refuses.
    bool scanFlat(QByteArrayView text);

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
    template<class Key> const Slot *slot(Key key) const;
    const Slot *slotOf(std::uint32_t signature, auto sameKey) const;
    template<class Key> const JSONValue *decodedMember(Key key) const;
    template<class Key> std::optional<Raw> rawOf(Key key) const;
    template<class Key> std::optional<QUuid> uuidFor(Key key) const;
    template<class Key> bool equalsString(Key key, QStringView text) const;

    QByteArrayView m_text;
    const JSONValue::Object *m_object = nullptr;
    mutable std::optional<JSONValue> m_tree;
    std::array<Slot, maximumFlatMembers> m_slots;
    // The slots by their keys' signatures, open addressing: a slot's index plus one, 0 for none.
    static constexpr std::size_t indexSize = 2 * maximumFlatMembers;
    std::array<std::uint8_t, indexSize> m_index{};
    int m_count = -1;
};

} // namespace tavlin
