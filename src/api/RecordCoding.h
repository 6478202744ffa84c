/*
 * Turns JSON into typed values and back, with failures returned as a path and a reason. decode and
 * encode pick a Coder specialisation by static type; scalar coders call the non-template
 * functions, while lists, maps and records recurse into the coders of their contents. Each
 * container adds its own key or index to an error on the way out, so the path grows from the
 * inside. Decoding reads two sources, a JSONValue tree and a JSONView into a JSONDocument, and
 * both must give the same result. For records, the Rule of each field decides what a missing key
 * and a null mean.
 */
#pragma once

#include "api/PatchField.h"
#include "core/JSONDocument.h"
#include "core/JSONValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <cstddef>
#include <expected>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

// Coding of wire records. A record lists its fields once, in declaration order:
//
//     static constexpr auto fields()
//     {
//         return std::tuple{coding::required("name", &FolderCreate::name),
//                           coding::withDefault("sort_order", &FolderCreate::sortOrder, 0)};
//     }
//
// and coding::decode / encode then handle it like any other wire type. The work per wire type
// is done by the non-template functions below; the templates only walk the field tuple.
namespace tavlin::coding {

// Starts at the value that failed and is extended as the containers return. A bad "id" in element
// 1 of "items" passes through atKey with "id", atIndex with 1 and atKey with "items".
struct CodingError
{
    QString path; // e.g. "user.id" or "key_people[2]"; empty for the value itself
    QString reason;

    QString description() const;
    bool operator==(const CodingError &) const = default;
};

// Test it before using * or ->: on a Result that holds an error, both are undefined behaviour.
template<typename T> using Result = std::expected<T, CodingError>;

// 36 characters, 8-4-4-4-12 hexadecimal digits in either case; nothing else.
std::optional<QUuid> uuidFromText(QStringView text);
// Upper-case hexadecimal, without braces.
QString uuidText(const QUuid &uuid);

Result<QString> decodeText(const JSONValue &value);
Result<qint64> decodeInteger(const JSONValue &value);
Result<double> decodeNumber(const JSONValue &value);
Result<bool> decodeBool(const JSONValue &value);
Result<QUuid> decodeUUID(const JSONValue &value);
// Gives a pointer rather than a copy; the coders below use it only while value is still alive.
Result<const JSONValue::Object *> decodeObject(const JSONValue &value);
Result<const JSONValue::Array *> decodeArray(const JSONValue &value);
// The same rules for a value read into a JSONDocument.
Result<QString> decodeText(JSONView value);
Result<qint64> decodeInteger(JSONView value);
Result<double> decodeNumber(JSONView value);
Result<bool> decodeBool(JSONView value);
Result<QUuid> decodeUUID(JSONView value);
// On success the coders call members() or look up keys on the returned view, where the tree
// version gives a pointer.
Result<JSONView> decodeObject(JSONView value);
Result<JSONView> decodeArray(JSONView value);
// A double may be NaN or infinite, for which JSON has no notation, hence a Result instead of a
// plain JSONValue.
Result<JSONValue> encodeNumber(double number);
Result<JSONValue> encodeUntyped(const JSONValue &value);

Result<JSONValue> parse(QByteArrayView json);
Result<JSONDocument> parseDocument(QByteArrayView json);
Result<QByteArray> serialize(const JSONValue &value);

// These three take the error by value and return it, so it can be moved outwards level by level.
// atKey serves record fields, whose names are fixed in code; atMapKey serves names that come from
// the data.
CodingError atKey(CodingError error, const char *key);
CodingError atMapKey(CodingError error, const QString &key);
CodingError atIndex(CodingError error, qsizetype index);

// What a missing key or a null does to a field. required fails on both; nullable fails on a
// missing key and is empty on null; optional is empty on both; defaulted takes its fallback on
// both; patch keeps the two apart as omitted and null.
enum class Rule { required, nullable, optional, defaulted, patch };

struct Member
{
    // absent and null stay separate because a patch field has to tell them apart; the other rules
    // that accept both treat them alike.
    enum class State { absent, null, present };
    State state;
    const JSONValue *value; // set when present
};

// Applies the presence part of the rule: fails for a missing required or nullable key and for
// a null required value (unless null is a value of the field's type).
Result<Member> lookUp(const JSONValue::Object &object, const char *key, Rule rule, bool nullIsValue);

// The counterpart of Member for a document, where there is no stored JSONValue to point at, so the
// view is held by value.
struct MemberView
{
    Member::State state;
    std::optional<JSONView> value; // set when present
};

// An object of a JSONDocument whose members are looked up in turn.
struct ObjectView
{
    JSONView object;
    // One ObjectView serves a whole record, and lookUp takes it by non-const reference, so a
    // search can leave its position for the next field.
    JSONView::MemberCursor cursor{};
};

// Overloaded on the object's type so that decodeSlot needs one body for both sources.
Result<MemberView> lookUp(ObjectView &object, const char *key, Rule rule, bool nullIsValue);

// Maps a rule and the wire type T to the type the record member must have. required and defaulted
// store T itself; with qint64, nullable and optional give std::optional<qint64>.
template<Rule rule, typename T> struct SlotOf
{
    using type = T;
};
template<typename T> struct SlotOf<Rule::nullable, T>
{
    using type = std::optional<T>;
};
template<typename T> struct SlotOf<Rule::optional, T>
{
    using type = std::optional<T>;
};
// A std::optional has only one empty state, too few for a field that can be omitted, null or a
// value.
template<typename T> struct SlotOf<Rule::patch, T>
{
    using type = GeneratedAPI::PatchField<T>;
};

// Describes one field. T is the type on the wire, not the member's type: for a
// std::optional<QString> member under nullable, T is QString.
template<Rule rule, typename Record, typename T, typename Default = std::nullptr_t> struct Field
{
    // Kept as a bare pointer, so the text must outlive the Field, as a string literal does.
    // encodeSlot reads it as Latin-1, so names should stay within ASCII.
    const char *key;
    typename SlotOf<rule, T>::type Record::*member;
    // Read only under Rule::defaulted; the other factories leave it as a null pointer.
    Default fallback{};
};

// T is deduced from the member's declaration, so the field list never names a coder.
template<typename Record, typename T>
constexpr Field<Rule::required, Record, T> required(const char *key, T Record::*member)
{
    return {key, member};
}

// Accepts only a std::optional member and deduces the T inside it; a plain qint64 member does not
// compile here.
template<typename Record, typename T>
constexpr Field<Rule::nullable, Record, T> nullable(const char *key, std::optional<T> Record::*member)
{
    return {key, member};
}

// Takes the same member type as nullable, but a missing key is accepted too.
template<typename Record, typename T>
constexpr Field<Rule::optional, Record, T> optional(const char *key, std::optional<T> Record::*member)
{
    return {key, member};
}

// A text default is given as a UTF-8 literal.
template<typename Record, typename T, typename Default>
constexpr Field<Rule::defaulted, Record, T, Default> withDefault(const char *key, T Record::*member,
                                                                 Default fallback)
{
    // Stored as given, for example as a const char * for a QString member, which keeps Field
    // usable in a constexpr tuple; makeDefault converts it during decoding.
    return {key, member, fallback};
}

template<typename Record, typename T>
constexpr Field<Rule::patch, Record, T> patch(const char *key, GeneratedAPI::PatchField<T> Record::*member)
{
    return {key, member};
}

// Left undefined, so a type without a specialisation fails to compile instead of slipping through
// an implicit conversion.
template<typename T> struct Coder;

// Checks only that T::fields() can be called; a fields() returning something other than a tuple of
// Field passes here and fails inside the coder.
template<typename T>
concept Record = requires
{
    T::fields();
};

template<typename T> Result<T> decode(const JSONValue &value)
{
    return Coder<T>::decode(value);
}

// Decodes straight from the document where the type's coder reads views, else from the value
// as a tree; either way by the same rules.
template<typename T> Result<T> decode(JSONView value)
{
    // A hand-written coder therefore needs only the JSONValue overload; the price is building a
    // tree for that part of the document.
    if constexpr (requires { Coder<T>::decode(value); })
        return Coder<T>::decode(value);
    else
        return Coder<T>::decode(value.toValue());
}

template<typename T> Result<T> decodeJSON(QByteArrayView json)
{
    Result<JSONDocument> document = parseDocument(json);
    if (!document)
        return std::unexpected(std::move(document.error()));
    // The view refers to the local document, which is destroyed on return, so a decoded T must own
    // its data and hold no views.
    return decode<T>(document->root());
}

template<typename T> Result<JSONValue> encode(const T &value)
{
    return Coder<T>::encode(value);
}

template<typename T> Result<QByteArray> encodeJSON(const T &value)
{
    Result<JSONValue> encoded = Coder<T>::encode(value);
    if (!encoded)
        return std::unexpected(std::move(encoded.error()));
    return serialize(*encoded);
}

template<> struct Coder<QString>
{
    static Result<QString> decode(const JSONValue &value) { return decodeText(value); }
    static Result<QString> decode(JSONView value) { return decodeText(value); }
    static Result<JSONValue> encode(const QString &value) { return JSONValue(value); }
};

template<> struct Coder<qint64>
{
    static Result<qint64> decode(const JSONValue &value) { return decodeInteger(value); }
    static Result<qint64> decode(JSONView value) { return decodeInteger(value); }
    static Result<JSONValue> encode(qint64 value) { return JSONValue(value); }
};

template<> struct Coder<double>
{
    static Result<double> decode(const JSONValue &value) { return decodeNumber(value); }
    static Result<double> decode(JSONView value) { return decodeNumber(value); }
    static Result<JSONValue> encode(double value) { return encodeNumber(value); }
};

template<> struct Coder<bool>
{
    static Result<bool> decode(const JSONValue &value) { return decodeBool(value); }
    static Result<bool> decode(JSONView value) { return decodeBool(value); }
    static Result<JSONValue> encode(bool value) { return JSONValue(value); }
};

template<> struct Coder<QUuid>
{
    static Result<QUuid> decode(const JSONValue &value) { return decodeUUID(value); }
    static Result<QUuid> decode(JSONView value) { return decodeUUID(value); }
    // Decoding takes either case but this writes upper case, so a lower-case UUID comes back as an
    // equal value with different text.
    static Result<JSONValue> encode(const QUuid &value) { return JSONValue(uuidText(value)); }
};

// Passes any JSON through, null included, so decoding reports no error; encoding goes through
// encodeUntyped, which can.
template<> struct Coder<JSONValue>
{
    static Result<JSONValue> decode(const JSONValue &value) { return value; }
    static Result<JSONValue> decode(JSONView value) { return value.toValue(); }
    static Result<JSONValue> encode(const JSONValue &value) { return encodeUntyped(value); }
};

namespace detail {

// Written once for QList and std::vector, which share reserve, push_back and size. The first bad
// element fails the whole list; an empty array gives an empty list.
template<typename List, typename T> struct ListCoder
{
    static Result<List> decode(const JSONValue &value)
    {
        Result<const JSONValue::Array *> array = decodeArray(value);
        if (!array)
            return std::unexpected(std::move(array.error()));
        List result;
        result.reserve((*array)->size());
        for (const JSONValue &element : **array) {
            Result<T> decoded = Coder<T>::decode(element);
            // result holds just the elements decoded so far, so its size is the index of the
            // failing one: after elements 0 and 1, a failure is reported at 2. encode uses its
            // array in the same way.
            if (!decoded)
                return std::unexpected(atIndex(std::move(decoded.error()), qsizetype(result.size())));
            result.push_back(std::move(*decoded));
        }
        return result;
    }

    static Result<List> decode(JSONView value)
    {
        Result<JSONView> array = decodeArray(value);
        if (!array)
            return std::unexpected(std::move(array.error()));
        List result;
        result.reserve(array->size());
        for (const JSONView element : array->elements()) {
            // Uses coding::decode rather than Coder<T>::decode, because the element's coder may
            // read trees only.
            Result<T> decoded = coding::decode<T>(element);
            if (!decoded)
                return std::unexpected(atIndex(std::move(decoded.error()), qsizetype(result.size())));
            result.push_back(std::move(*decoded));
        }
        return result;
    }

    static Result<JSONValue> encode(const List &value)
    {
        JSONValue::Array array;
        array.reserve(size_t(value.size()));
        for (const T &element : value) {
            Result<JSONValue> encoded = Coder<T>::encode(element);
            if (!encoded)
                return std::unexpected(atIndex(std::move(encoded.error()), qsizetype(array.size())));
            array.push_back(std::move(*encoded));
        }
        return JSONValue(std::move(array));
    }
};

} // namespace detail

template<typename T> struct Coder<QList<T>> : detail::ListCoder<QList<T>, T>
{
};

// For floating-point elements: QList compares such elements bytewise, std::vector as IEEE numbers.
template<typename T> struct Coder<std::vector<T>> : detail::ListCoder<std::vector<T>, T>
{
};

// For objects whose names are data. No Rule applies to the members, so a null is handed to T's
// coder like any other value.
template<typename T> struct Coder<QMap<QString, T>>
{
    static Result<QMap<QString, T>> decode(const JSONValue &value)
    {
        Result<const JSONValue::Object *> object = decodeObject(value);
        if (!object)
            return std::unexpected(std::move(object.error()));
        QMap<QString, T> result;
        for (const auto &[key, member] : **object) {
            Result<T> decoded = Coder<T>::decode(member);
            if (!decoded)
                return std::unexpected(atMapKey(std::move(decoded.error()), key));
            result.insert(key, std::move(*decoded));
        }
        return result;
    }

    static Result<QMap<QString, T>> decode(JSONView value)
    {
        Result<JSONView> object = decodeObject(value);
        if (!object)
            return std::unexpected(std::move(object.error()));
        QMap<QString, T> result;
        // As from a tree: the failure reported is the one of the first name in sorted order.
        std::optional<std::pair<QString, CodingError>> failure;
        // Unlike the tree, the document need not present its names sorted, so the walk cannot
        // simply stop at the first failure.
        for (const JSONView::Member member : object->members()) {
            QString key = member.key().toString();
            // Only a smaller name can still change the outcome. If "b" has failed, a later "c" is
            // skipped, while "a" is still decoded and replaces "b" if it fails too.
            if (failure && !(key < failure->first))
                continue;
            Result<T> decoded = coding::decode<T>(member.value());
            // emplace overwrites the earlier failure, whose name was larger. Once there is a
            // failure the result will be dropped, so later good members are checked but not
            // inserted.
            if (!decoded)
                failure.emplace(std::move(key), std::move(decoded.error()));
            else if (!failure)
                result.insert(std::move(key), std::move(*decoded));
        }
        if (failure)
            return std::unexpected(atMapKey(std::move(failure->second), failure->first));
        return result;
    }

    static Result<JSONValue> encode(const QMap<QString, T> &value)
    {
        JSONValue::Object object;
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            Result<JSONValue> encoded = Coder<T>::encode(it.value());
            if (!encoded)
                return std::unexpected(atMapKey(std::move(encoded.error()), it.key()));
            object.insert_or_assign(it.key(), std::move(*encoded));
        }
        return JSONValue(std::move(object));
    }
};

namespace detail {

// Text is converted explicitly as UTF-8; other defaults go through T(fallback), so an int 0 given
// for a qint64 member becomes qint64(0).
template<typename T, typename Default> T makeDefault(const Default &fallback)
{
    if constexpr (std::is_same_v<T, QString>)
        return QString::fromUtf8(fallback);
    else
        return T(fallback);
}

// The per-field work depends on the rule and the field's type only, so records share it.
template<Rule rule, typename T, typename Default, typename Object>
bool decodeSlot(const char *key, const Default &fallback, Object &object,
                typename SlotOf<rule, T>::type &slot, std::optional<CodingError> &failure)
{
    // Only a required untyped field can hold null as its value. Under the other rules null already
    // means empty, default or patch null, even for a JSONValue.
    constexpr bool nullIsValue = rule == Rule::required && std::is_same_v<T, JSONValue>;
    auto found = lookUp(object, key, rule, nullIsValue);
    if (!found) {
        // lookUp was given the key, so its error is passed on unchanged; atKey is applied below to
        // errors that come from inside the value.
        failure = std::move(found.error());
        return false;
    }
    // required has no branch here, since lookUp fails for it unless null is a value of the field's
    // type.
    if (found->state != Member::State::present) {
        if constexpr (rule == Rule::nullable || rule == Rule::optional)
            slot = std::nullopt;
        else if constexpr (rule == Rule::defaulted)
            slot = makeDefault<T>(fallback);
        else if constexpr (rule == Rule::patch)
            slot = found->state == Member::State::null ? GeneratedAPI::PatchField<T>::null()
                                                       : GeneratedAPI::PatchField<T>::omitted();
        return true;
    }
    // found->value is a pointer for a tree and an optional view for a document; * works on both
    // and selects the matching decode overload.
    Result<T> decoded = coding::decode<T>(*found->value);
    if (!decoded) {
        failure = atKey(std::move(decoded.error()), key);
        return false;
    }
    if constexpr (rule == Rule::patch)
        slot = GeneratedAPI::PatchField<T>::value(std::move(*decoded));
    else
        slot = std::move(*decoded);
    return true;
}

template<Rule rule, typename T>
bool encodeSlot(const char *key, const typename SlotOf<rule, T>::type &slot, JSONValue::Object &object,
                std::optional<CodingError> &failure)
{
    // Points into slot to avoid a copy. The empty states return early, so it is set by the time
    // the coder runs.
    const T *payload = nullptr;
    if constexpr (rule == Rule::nullable || rule == Rule::optional) {
        // An empty optional writes no key under either rule.
        if (!slot)
            return true;
        payload = &*slot;
    } else if constexpr (rule == Rule::patch) {
        if (slot.state() == GeneratedAPI::PatchState::omitted)
            return true;
        // The one state that writes an explicit null without asking T's coder.
        if (slot.state() == GeneratedAPI::PatchState::null) {
            object.insert_or_assign(QString::fromLatin1(key), JSONValue());
            return true;
        }
        payload = slot.payload();
    } else {
        payload = &slot;
    }
    Result<JSONValue> encoded = Coder<T>::encode(*payload);
    if (!encoded) {
        failure = atKey(std::move(encoded.error()), key);
        return false;
    }
    object.insert_or_assign(QString::fromLatin1(key), std::move(*encoded));
    return true;
}

template<Rule rule, typename R, typename T, typename Default, typename Object>
bool decodeField(const Field<rule, R, T, Default> &field, Object &object, R &record,
                 std::optional<CodingError> &failure)
{
    // rule and T have to be spelled out, as they cannot be deduced through SlotOf<rule, T>::type.
    return decodeSlot<rule, T>(field.key, field.fallback, object, record.*field.member, failure);
}

template<Rule rule, typename R, typename T, typename Default>
bool encodeField(const Field<rule, R, T, Default> &field, const R &record, JSONValue::Object &object,
                 std::optional<CodingError> &failure)
{
    return encodeSlot<rule, T>(field.key, record.*field.member, object, failure);
}

} // namespace detail

// Records nest through this: a field whose T is itself a record comes back here by way of
// coding::decode, and atKey then adds the outer name.
template<Record T> struct Coder<T>
{
    static Result<T> decode(const JSONValue &value)
    {
        Result<const JSONValue::Object *> object = decodeObject(value);
        if (!object)
            return std::unexpected(std::move(object.error()));
        // Value-initialised, so T must be default-constructible. Nothing below checks for keys
        // that no field names, so extra ones cause no failure.
        T record{};
        std::optional<CodingError> failure;
        // Declaration order; the first failure stops the rest.
        std::apply(
            [&](const auto &...field) { (detail::decodeField(field, **object, record, failure) && ...); },
            T::fields());
        // decodeField returns false exactly when it has set failure, so failure alone tells the
        // outcome; the partly filled record is dropped.
        if (failure)
            return std::unexpected(std::move(*failure));
        return record;
    }

    static Result<T> decode(JSONView value)
    {
        Result<JSONView> object = decodeObject(value);
        if (!object)
            return std::unexpected(std::move(object.error()));
        ObjectView members{*object};
        T record{};
        std::optional<CodingError> failure;
        std::apply(
            [&](const auto &...field) { (detail::decodeField(field, members, record, failure) && ...); },
            T::fields());
        if (failure)
            return std::unexpected(std::move(*failure));
        return record;
    }

    static Result<JSONValue> encode(const T &record)
    {
        JSONValue::Object object;
        std::optional<CodingError> failure;
        std::apply(
            [&](const auto &...field) { (detail::encodeField(field, record, object, failure) && ...); },
            T::fields());
        // Fields encoded before the failure are discarded with object, so a caller never gets a
        // partial record.
        if (failure)
            return std::unexpected(std::move(*failure));
        return JSONValue(std::move(object));
    }
};

} // namespace tavlin::coding
