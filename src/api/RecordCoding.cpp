/*
 * Converts between JSON and C++ values, reading either from a JSONValue tree or from a JSONView of
 * a parsed document. A look-up first settles whether a member is absent, null or present; a
 * decoder then checks the kind of the value and converts it. Failures travel as CodingError values
 * that start with a reason and mostly an empty path, and the at... functions add one segment per
 * level on the way out. The tree and view overloads are meant to agree, so a change to one usually
 * needs the same change in the other.
 */
#include "api/RecordCoding.h"

#include "core/HexDigit.h"

#include <cmath>

namespace tavlin::coding {

namespace {

const char *kindName(JSONValue::Kind kind)
{
    switch (kind) {
    case JSONValue::Kind::object:
        return "an object";
    case JSONValue::Kind::array:
        return "an array";
    case JSONValue::Kind::string:
        return "text";
    case JSONValue::Kind::number:
        return "a number";
    case JSONValue::Kind::boolean:
        return "a Boolean";
    case JSONValue::Kind::null:
        return "null";
    }
    // Reached when no case matches; the switch has no default, so a compiler can warn about an
    // enumerator left out.
    return "?";
}

CodingError mismatch(const char *expected, JSONValue::Kind found)
{
    return CodingError{{},
                       QStringLiteral("type mismatch: expected %1, found %2")
                           .arg(QLatin1StringView(expected), QLatin1StringView(kindName(found)))};
}

// A value of a tree or of a document: both read numbers and flags alike.
template<typename Value> CodingError mismatch(const char *expected, const Value &found)
{
    return mismatch(expected, found.kind());
}

CodingError notWhole()
{
    return CodingError{{}, QStringLiteral("not a whole number in the signed 64-bit range")};
}

CodingError malformedUUID()
{
    return CodingError{{}, QStringLiteral("malformed UUID")};
}

// Builds the path from the inside out. An error at "name" becomes "[2].name" after atIndex with 2,
// then "items[2].name" after atKey with "items": a bracket follows its parent directly, while a
// key needs a dot before it.
CodingError prefixed(CodingError error, const QString &segment)
{
    if (error.path.isEmpty() || error.path.startsWith(u'['))
        error.path.prepend(segment);
    else
        error.path = segment + u'.' + error.path;
    return error;
}

template<typename Value> Result<qint64> integerOf(const Value &value)
{
    // The kind is tested first so that text is reported as a type mismatch, and a number that
    // asInteger cannot give gets the notWhole message instead.
    if (value.kind() != JSONValue::Kind::number)
        return std::unexpected(mismatch("an integer", value));
    if (const std::optional<qint64> integer = value.asInteger())
        return *integer;
    return std::unexpected(notWhole());
}

template<typename Value> Result<double> numberOf(const Value &value)
{
    if (const std::optional<double> number = value.asNumber())
        return *number;
    return std::unexpected(mismatch("a number", value));
}

template<typename Value> Result<bool> boolOf(const Value &value)
{
    if (const std::optional<bool> flag = value.asBool())
        return *flag;
    return std::unexpected(mismatch("a Boolean", value));
}

// The presence part of a field's rule, once the member was looked for.
template<typename Found>
Result<std::pair<Member::State, Found>> presence(const char *key, Found found, bool isNull, Rule rule,
                                                 bool nullIsValue)
{
    // Required and nullable both insist on the key; they differ only in how they treat null below.
    // Under any other rule a missing key is reported as absent, with an empty Found.
    if (!found) {
        if (rule == Rule::required || rule == Rule::nullable)
            return std::unexpected(CodingError{QString::fromLatin1(key), QStringLiteral("key missing")});
        return std::pair{Member::State::absent, Found{}};
    }
    // With nullIsValue a null counts as present even for a required field, and the value itself is
    // handed on. Otherwise {"a": null} fails for required with "a: value is null" and gives the
    // null state for the other rules.
    if (isNull && !nullIsValue) {
        if (rule == Rule::required)
            return std::unexpected(CodingError{QString::fromLatin1(key), QStringLiteral("value is null")});
        return std::pair{Member::State::null, Found{}};
    }
    return std::pair{Member::State::present, found};
}

bool isHexDigit(QChar c)
{
    // ASCII digits only; QChar's own digit test would also accept digits of other scripts.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString CodingError::description() const
{
    return path.isEmpty() ? reason : path + QStringLiteral(": ") + reason;
}

std::optional<QUuid> uuidFromText(QStringView text)
{
    // The shape is checked before Qt parses, because QUuid::fromString also accepts braces and
    // answers malformed text with a null UUID rather than an error.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The groups have 8, 4, 4, 4 and 12 digits, which puts the hyphens at 8, 13, 18 and 23.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != u'-' : !isHexDigit(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

QString uuidText(const QUuid &uuid)
{
    // Qt writes lower-case digits, hence the conversion; uuidFromText reads either case.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

Result<QString> decodeText(const JSONValue &value)
{
    if (const QString *text = value.asString())
        return *text;
    return std::unexpected(mismatch("text", value));
}

Result<qint64> decodeInteger(const JSONValue &value)
{
    return integerOf(value);
}

Result<double> decodeNumber(const JSONValue &value)
{
    return numberOf(value);
}

Result<bool> decodeBool(const JSONValue &value)
{
    return boolOf(value);
}

Result<QUuid> decodeUUID(const JSONValue &value)
{
    const QString *text = value.asString();
    if (!text)
        return std::unexpected(mismatch("a UUID", value));
    if (const std::optional<QUuid> uuid = uuidFromText(*text))
        return *uuid;
    return std::unexpected(malformedUUID());
}

// The result points into value instead of copying the object, so it may be used only while value
// lives unchanged. The same holds for decodeArray.
Result<const JSONValue::Object *> decodeObject(const JSONValue &value)
{
    if (const JSONValue::Object *object = value.asObject())
        return object;
    return std::unexpected(mismatch("an object", value));
}

Result<const JSONValue::Array *> decodeArray(const JSONValue &value)
{
    if (const JSONValue::Array *array = value.asArray())
        return array;
    return std::unexpected(mismatch("an array", value));
}

Result<QString> decodeText(JSONView value)
{
    if (value.isString())
        return value.toString();
    return std::unexpected(mismatch("text", value));
}

Result<qint64> decodeInteger(JSONView value)
{
    return integerOf(value);
}

Result<double> decodeNumber(JSONView value)
{
    return numberOf(value);
}

Result<bool> decodeBool(JSONView value)
{
    return boolOf(value);
}

// Works on the UTF-8 bytes directly, without building a QString first, and must accept the same
// texts as uuidFromText.
Result<QUuid> decodeUUID(JSONView value)
{
    const std::optional<QByteArrayView> text = value.utf8();
    if (!text)
        return std::unexpected(mismatch("a UUID", value));
    // 36 ASCII characters or malformed: any other byte is no hex digit, so a text that is no
    // UUID is refused here as from its QString.
    if (text->size() != 36)
        return std::unexpected(malformedUUID());
    uchar bytes[16];
    qsizetype at = 0;
    for (uchar &byte : bytes) {
        // A hyphen is skipped before the pair that follows it. The 16 pairs and 4 hyphens use
        // exactly 36 characters, so the last pair is read at 34 and 35 and at + 1 stays inside the
        // text.
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            if ((*text)[at] != '-')
                return std::unexpected(malformedUUID());
            ++at;
        }
        const int high = hexDigitValue((*text)[at]);
        const int low = hexDigitValue((*text)[at + 1]);
        if (high < 0 || low < 0)
            return std::unexpected(malformedUUID());
        // The first digit is the upper half: "a7" gives 10 << 4 | 7 = 167.
        byte = uchar(high << 4 | low);
        at += 2;
    }
    // fromRfc4122 takes the bytes in the order in which the text shows them, so the result equals
    // the one parsed from the text.
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes), sizeof bytes));
}

Result<JSONView> decodeObject(JSONView value)
{
    if (value.kind() == JSONValue::Kind::object)
        return value;
    return std::unexpected(mismatch("an object", value));
}

Result<JSONView> decodeArray(JSONView value)
{
    if (value.kind() == JSONValue::Kind::array)
        return value;
    return std::unexpected(mismatch("an array", value));
}

Result<JSONValue> encodeNumber(double number)
{
    // JSON has no form for NaN or infinity, so they are refused here, while the caller can still
    // add the field's key to the path.
    if (!std::isfinite(number))
        return std::unexpected(CodingError{{}, QStringLiteral("number is not finite")});
    return JSONValue(number);
}

Result<JSONValue> encodeUntyped(const JSONValue &value)
{
    if (!value.isEncodable())
        return std::unexpected(CodingError{{}, QStringLiteral("holds a number that is not finite")});
    return value;
}

Result<JSONValue> parse(QByteArrayView json)
{
    std::expected<JSONValue, JSONError> value = JSONValue::fromJson(json);
    if (!value)
        return std::unexpected(CodingError{{}, std::move(value.error().description)});
    // The dereferenced result is an lvalue; without the move the whole tree would be copied.
    return std::move(*value);
}

Result<JSONDocument> parseDocument(QByteArrayView json)
{
    std::expected<JSONDocument, JSONError> document = JSONDocument::parse(json);
    if (!document)
        return std::unexpected(CodingError{{}, std::move(document.error().description)});
    return std::move(*document);
}

Result<QByteArray> serialize(const JSONValue &value)
{
    std::expected<QByteArray, JSONError> json = value.toJson();
    if (!json)
        return std::unexpected(CodingError{{}, std::move(json.error().description)});
    return std::move(*json);
}

CodingError atKey(CodingError error, const char *key)
{
    return prefixed(std::move(error), QString::fromLatin1(key));
}

CodingError atMapKey(CodingError error, const QString &key)
{
    // Map keys come from the server: keep only a short, plain form of them in the path.
    QString shown;
    // Cuts to 40 code units and turns everything but ASCII letters and digits into "_", so "a.b/c"
    // shows as "[a_b_c]" and cannot be mistaken for path punctuation. Different keys can look
    // alike here, so the path is for reading, not for finding the member again.
    for (QChar c : QStringView(key).left(40))
        shown.append(c.isLetterOrNumber() && c.unicode() < 0x80 ? c : QChar(u'_'));
    return prefixed(std::move(error), u'[' + shown + u']');
}

CodingError atIndex(CodingError error, qsizetype index)
{
    return prefixed(std::move(error), u'[' + QString::number(index) + u']');
}

Result<Member> lookUp(const JSONValue::Object &object, const char *key, Rule rule, bool nullIsValue)
{
    const auto found = object.find(QString::fromLatin1(key));
    // A null pointer means the key is missing; a JSON null is a real value behind a valid pointer.
    // The two must stay apart for presence to apply the rule.
    const JSONValue *value = found == object.end() ? nullptr : &found->second;
    const auto member = presence(key, value, value && value->isNull(), rule, nullIsValue);
    if (!member)
        return std::unexpected(member.error());
    // The pointer refers into object and is set only in the present state, so check the state
    // before using it.
    return Member{member->first, member->second};
}

Result<MemberView> lookUp(ObjectView &object, const char *key, Rule rule, bool nullIsValue)
{
    // The cursor belongs to the ObjectView, so look-ups through the same view share it; that is
    // why the view is not const here.
    const std::optional<JSONView> found = object.object.member(QLatin1StringView(key), object.cursor);
    const auto member = presence(key, found, found && found->isNull(), rule, nullIsValue);
    if (!member)
        return std::unexpected(member.error());
    return MemberView{member->first, member->second};
}

} // namespace tavlin::coding
