#include "api/operations/ScenarioEventStreamParser.h"

#include "api/RecordCoding.h"
#include "api/TextPredicates.h"
#include "api/operations/ScenarioEventPayloadBytes.h"
#include "content/StoryPlanStreamValidation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using Event = ScenarioGenerationEvent;
using Decoded = std::expected<std::optional<Event>, ScenarioEventStreamError>;

// The outcome of an event made where the outcome holds it, from one of its cases.
template<class Case> Decoded eventOutcome(Case &&value)
{
    return Decoded(std::in_place, std::in_place, std::forward<Case>(value));
}

constexpr qsizetype maximumLabelScalars = 120;
constexpr qsizetype maximumErrorListElements = 50;
constexpr qint64 maximumBeatPosition = 9999;
constexpr qint64 maximumBeatsCount = 10000;

enum class EventType {
    heartbeat,
    preparing,
    parsing,
    retrying,
    chunk,
    phase,
    thinking,
    thinkingStatus,
    poolWarning,
    storyPlan,
    beat,
    done,
    error,
    progress,
    other
};

// Type names compare exactly: case-sensitive, untrimmed. Told apart by their length first. Takes
// the name as UTF-8 bytes or as UTF-16 units: the names are ASCII, which both spell unit for unit.
template<class Unit> EventType eventTypeOf(std::basic_string_view<Unit> type)
{
    struct Named
    {
        std::string_view name;
        EventType kind;
    };
    const auto among = [&](std::initializer_list<Named> names) {
        for (const Named &named : names) {
            if (std::equal(named.name.begin(), named.name.end(), type.begin(), [](char a, Unit b) {
                    return char16_t(std::uint8_t(a)) == char16_t(std::make_unsigned_t<Unit>(b));
                }))
                return named.kind;
        }
        return EventType::other;
    };
    switch (type.size()) {
    case 4:
        return among({{"beat", EventType::beat}, {"done", EventType::done}});
    case 5:
        return among({{"chunk", EventType::chunk}, {"phase", EventType::phase}, {"error", EventType::error}});
    case 7:
        return among({{"parsing", EventType::parsing}});
    case 8:
        return among({{"thinking", EventType::thinking},
                      {"retrying", EventType::retrying},
                      {"progress", EventType::progress}});
    case 9:
        return among({{"heartbeat", EventType::heartbeat}, {"preparing", EventType::preparing}});
    case 10:
        return among({{"story_plan", EventType::storyPlan}});
    case 12:
        return among({{"pool_warning", EventType::poolWarning}});
    case 15:
        return among({{"thinking_status", EventType::thinkingStatus}});
    default:
        return EventType::other;
    }
}

std::unexpected<ScenarioEventStreamError> malformed()
{
    return std::unexpected(ScenarioEventStreamError::malformedEvent);
}

template<class Key> const JSONValue *member(const ScenarioEventPayload &payload, Key key)
{
    if constexpr (std::is_same_v<Key, EventKey>)
        return payload.member(key);
    else
        return payload.member(QLatin1StringView(key));
}

template<class Key> const QString *stringMember(const ScenarioEventPayload &payload, Key key)
{
    const JSONValue *value = member(payload, key);
    return value ? value->asString() : nullptr;
}

// A number member as eventJSONInteger and eventJSONDouble read its value, read from its text
// where that is plain, into value; false for none. A plain value and a flag, not an optional: an
// optional handed on is stored a byte and a word at a time and read back at once, which stalls
// the processor on the hot road.
Q_ALWAYS_INLINE bool readInteger(const ScenarioEventPayload &payload, EventKey key, qint64 &value)
{
    ScenarioEventPayload::PlainNumber number;
    if (payload.readPlainNumber(key, number)) {
        value = number.integer;
        return number.whole;
    }
    const std::optional<qint64> read = eventJSONInteger(payload.member(key));
    value = read.value_or(0);
    return read.has_value();
}

Q_ALWAYS_INLINE bool readDouble(const ScenarioEventPayload &payload, EventKey key, double &value)
{
    ScenarioEventPayload::PlainNumber number;
    if (payload.readPlainNumber(key, number)) {
        value = number.whole ? double(number.integer) : number.fraction;
        return std::isfinite(value);
    }
    const std::optional<double> read = eventJSONDouble(payload.member(key));
    value = read.value_or(0);
    return read.has_value();
}

std::optional<qint64> integerMember(const ScenarioEventPayload &payload, EventKey key)
{
    qint64 value = 0;
    return readInteger(payload, key, value) ? std::optional(value) : std::nullopt;
}

std::optional<double> doubleMember(const ScenarioEventPayload &payload, EventKey key)
{
    double value = 0;
    return readDouble(payload, key, value) ? std::optional(value) : std::nullopt;
}

std::optional<QUuid> uuidMember(const JSONValue &value)
{
    const QString *text = value.asString();
    return text ? coding::uuidFromText(*text) : std::nullopt;
}

// Distinct codes in order from the first 50 elements of an array member; anything that is not
// a known code becomes `other`.
template<class Code, class Read>
QList<Code> codesOf(const ScenarioEventPayload &payload, const char *key, Read read)
{
    QList<Code> codes;
    const JSONValue *value = member(payload, key);
    const JSONValue::Array *array = value ? value->asArray() : nullptr;
    if (!array)
        return codes;
    const qsizetype count = std::min<qsizetype>(qsizetype(array->size()), maximumErrorListElements);
    for (qsizetype i = 0; i < count; ++i) {
        const Code code = read((*array)[std::size_t(i)]).value_or(Code::other);
        if (!codes.contains(code))
            codes.append(code);
    }
    return codes;
}

std::optional<double> nonNegativeSeconds(const ScenarioEventPayload &payload, EventKey key)
{
    const std::optional<double> seconds = doubleMember(payload, key);
    if (seconds && *seconds >= 0)
        return seconds;
    return std::nullopt;
}

ScenarioGenerationFailure failureOfErrorEvent(const ScenarioEventPayload &payload,
                                              const std::optional<QString> &rawCode)
{
    using Failure = ScenarioGenerationFailure;
    const QString code = rawCode.value_or(QString()).trimmed();
    if (code.isEmpty())
        return Failure::of(Failure::Kind::generationFailed);
    if (code == u"range_requirements_conflict") {
        QList<ScenarioRangeConstraint> constraints =
            codesOf<ScenarioRangeConstraint>(payload, "conflicts", [](const JSONValue &element) {
                const JSONValue::Object *object = element.asObject();
                const QString *name =
                    object ? stringMember(ScenarioEventPayload(*object), "constraint") : nullptr;
                return name ? scenarioRangeConstraintFromRawValue(*name) : std::nullopt;
            });
        if (constraints.isEmpty())
            constraints.append(ScenarioRangeConstraint::other);
        return Failure::rangeRequirementsConflict(constraints);
    }
    if (code == u"range_insufficient_material")
        return Failure::rangeInsufficientMaterial(nonNegativeSeconds(payload, EventKey::availableSeconds),
                                                  nonNegativeSeconds(payload, EventKey::requestedSeconds));
    if (code == u"range_generation_invalid")
        return Failure::rangeGenerationInvalid(
            codesOf<ScenarioRangeProblem>(payload, "problem_codes", [](const JSONValue &element) {
                const QString *name = element.asString();
                return name ? scenarioRangeProblemFromRawValue(*name) : std::nullopt;
            }));
    if (code == u"range_model_call_failed" || code == u"story_model_call_failed")
        return Failure::of(Failure::Kind::modelCallFailed);
    if (code == u"story_publication_failed")
        return Failure::of(Failure::Kind::publicationFailed);
    return Failure::fromDownstreamCode(code).value_or(Failure::of(Failure::Kind::unavailable));
}

Decoded decodePoolWarning(const ScenarioEventPayload &payload)
{
    const auto code = optionalEventString(payload, EventKey::code);
    const auto minutes = optionalEventNumber<double>(payload, EventKey::usableMinutes, eventJSONDouble);
    const auto share = optionalEventNumber<double>(payload, EventKey::publicVoiceShare, eventJSONDouble);
    if (!code || !minutes || !share)
        return malformed();
    if (*code != QStringLiteral("critical_pool_health") || !*minutes || !*share)
        return std::nullopt;
    if (**minutes < 0 || **share < 0 || **share > 1)
        return malformed();
    return eventOutcome(Event::PoolWarning{ScenarioGenerationPoolWarning::limitedSourcePool});
}

using Remembered = ScenarioEventStreamParser::RememberedReading;
using RememberedReadings = ScenarioEventStreamParser::RememberedReadings;

// The length and the first and last eight of bytes, as a reading remembers them.
struct RememberedKey
{
    qsizetype size;
    std::uint64_t head, tail;
};

Q_ALWAYS_INLINE RememberedKey rememberedKey(QByteArrayView bytes)
{
    RememberedKey key{bytes.size(), 0, 0};
    const char *const at = bytes.data();
    if (key.size >= 8) {
        std::memcpy(&key.head, at, 8);
        std::memcpy(&key.tail, at + key.size - 8, 8);
    } else if (key.size >= 4) {
        // Two pieces of four that overlap: with the length, they tell every such run apart.
        std::uint32_t first, last;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, at + key.size - 4, 4);
        key.head = first | std::uint64_t(last) << 32;
    } else {
        for (qsizetype i = 0; i < key.size; ++i)
            key.head |= std::uint64_t(std::uint8_t(at[i])) << (8 * i);
    }
    return key;
}

// Where readings of bytes with the key are held.
Q_ALWAYS_INLINE std::size_t rememberedAt(const RememberedKey &key)
{
    const std::uint64_t mixed =
        (key.head ^ std::rotl(key.tail, 29) ^ std::uint64_t(key.size)) * 0x9E3779B97F4A7C15ULL;
    return std::size_t(mixed >> (64 - RememberedReadings::hashBits));
}

// The reading remembered for the bytes the member's value stands in, if any; text: its flat text
// (none when it is absent or the payload is not flat), which remember() keeps.
Q_ALWAYS_INLINE const Remembered *remembered(const ScenarioEventPayload &payload, EventKey key,
                                             RememberedReadings &readings,
                                             std::optional<QByteArrayView> &text)
{
    text = payload.flatText(key);
    if (!text)
        return nullptr;
    const RememberedKey bytes = rememberedKey(*text);
    const std::size_t at = rememberedAt(bytes);
    // Both of the pair are looked at without a branch on which holds the bytes: a generation's
    // labels come in no order, so such a branch would go the wrong way about half the time.
    const auto holds = [&](const ScenarioEventStreamParser::RememberedBytes &held) {
        return (held.size == bytes.size) & (held.head == bytes.head) & (held.tail == bytes.tail);
    };
    const auto &pair = readings.keys[at].bytes;
    const bool second = holds(pair[1]);
    if (!(holds(pair[0]) | second))
        return nullptr;
    const Remembered &reading = readings.readings[at][second ? 1 : 0];
    if (bytes.size > 16 && !equalPayloadBytes(*text, reading.bytes))
        return nullptr;
    readings.older[at] = std::uint8_t(second ? 0 : 1);
    return &reading;
}

// The reading that keeps text, in place of the one of its pair found less recently; without a
// text it holds nothing to find.
Q_ALWAYS_INLINE Remembered &remember(RememberedReadings &readings, const std::optional<QByteArrayView> &text)
{
    if (!text)
        return readings.unkept;
    const RememberedKey bytes = rememberedKey(*text);
    const std::size_t at = rememberedAt(bytes);
    const std::uint8_t older = readings.older[at];
    readings.older[at] ^= 1u;
    readings.keys[at].bytes[older] = {bytes.size, bytes.head, bytes.tail};
    Remembered &reading = readings.readings[at][older];
    // Only longer bytes are compared in full.
    reading.bytes.resize(bytes.size > 16 ? bytes.size : 0);
    if (bytes.size > 16)
        std::memcpy(reading.bytes.data(), text->data(), std::size_t(bytes.size));
    return reading;
}

Decoded decodeBeat(const ScenarioEventPayload &payload, std::array<RememberedReadings, 2> &labels)
{
    // Mostly a plain whole number, which is all there is to look at; anything else is first told
    // absent or null (no beat) from the other kinds.
    qint64 position = 0;
    ScenarioEventPayload::PlainNumber plainPosition;
    if (payload.readPlainNumber(EventKey::position, plainPosition) && plainPosition.whole) {
        position = plainPosition.integer;
    } else {
        const std::optional<JSONValue::Kind> positionKind = payload.kindOf(EventKey::position);
        if (!positionKind || *positionKind == JSONValue::Kind::null)
            return std::nullopt;
        if (!readInteger(payload, EventKey::position, position))
            return malformed();
    }
    if (position < 0 || position > maximumBeatPosition)
        return malformed();
    double start = 0;
    double end = 0;
    const bool startRead = readDouble(payload, EventKey::startTime, start);
    const bool timed = readDouble(payload, EventKey::endTime, end) && startRead && start >= 0 && end > start;
    const auto read = [&](EventKey key) -> std::optional<QString> {
        // Most tokens are plain ASCII, told apart from their bytes.
        QString plain;
        switch (payload.plainToken(key, maximumBeatTokenBytes, plain)) {
        case ScenarioEventPayload::Token::plain:
            return plain;
        case ScenarioEventPayload::Token::none:
            return std::nullopt;
        case ScenarioEventPayload::Token::unknown:
            break;
        }
        const QString *text = stringMember(payload, key);
        return text ? cleanedBeatToken(*text) : std::nullopt;
    };
    // Labels come from a short list: most are ones the last beats held.
    const auto token = [&](EventKey key, RememberedReadings &readings) -> const std::optional<QString> & {
        std::optional<QByteArrayView> text;
        if (const Remembered *known = remembered(payload, key, readings, text))
            return known->label;
        std::optional<QString> label = read(key);
        Remembered &kept = remember(readings, text);
        kept.label = label ? std::optional(keptBeatLabel(*label)) : std::nullopt;
        return kept.label;
    };
    const std::optional<QString> &tier = token(EventKey::emotionTier, labels[0]);
    const std::optional<QString> &role = token(EventKey::narrativeRole, labels[1]);
    // Made from all of its members at once: a beat made empty first is zeroed first.
    return eventOutcome(Event::Beat{int(position), timed ? std::optional(start) : std::nullopt,
                                    timed ? std::optional(end) : std::nullopt, tier, role});
}

Decoded decodeDone(const ScenarioEventPayload &payload)
{
    const JSONValue *storyID = payload.member(EventKey::storyID);
    if (!storyID || !uuidMember(*storyID))
        return malformed();
    const std::optional<qint64> beatsCount = integerMember(payload, EventKey::beatsCount);
    if (!beatsCount || *beatsCount < 0 || *beatsCount > maximumBeatsCount)
        return malformed();
    return eventOutcome(Event::Done{*storyID->asString(), *beatsCount});
}

Decoded decodeStoryPlan(const ScenarioEventPayload &payload)
{
    // The plan record requires its own "type"; one named only by the "event" field is passed over.
    if (!stringMember(payload, EventKey::type))
        return std::nullopt;
    const auto plan = coding::decode<GeneratedAPI::StoryPlanStreamEvent>(JSONValue(payload.object()));
    if (!plan || !plan->items || !isValidStoryPlanStream(*plan->items))
        return std::nullopt;
    return eventOutcome(Event::StoryPlan{*plan->items});
}

Decoded decodePhase(const ScenarioEventPayload &payload)
{
    const auto name = optionalEventString(payload, EventKey::name);
    if (!name)
        return std::unexpected(name.error());
    if (!*name)
        return std::nullopt;
    const auto label = validatedEventLabel(**name);
    if (!label)
        return std::unexpected(label.error());
    if (!*label)
        return std::nullopt;
    if (const auto stage = scenarioProgressStageFromServerPhase(**label))
        return eventOutcome(Event::Phase{*stage});
    return eventOutcome(Event::UnknownAdvisory{{QStringLiteral("phase"), **label}});
}

Decoded decodeUnknown(const ScenarioEventPayload &payload, const QString &type)
{
    const auto typeLabel = validatedEventLabel(type);
    if (!typeLabel || !*typeLabel)
        return malformed();
    const auto name = optionalEventString(payload, EventKey::name);
    if (!name)
        return std::unexpected(name.error());
    std::optional<QString> nameLabel;
    if (*name) {
        const auto label = validatedEventLabel(**name);
        if (!label)
            return std::unexpected(label.error());
        nameLabel = *label;
    }
    return eventOutcome(Event::UnknownAdvisory{{**typeLabel, nameLabel}});
}

} // namespace

std::optional<qint64> eventJSONInteger(const JSONValue *value)
{
    if (!value)
        return std::nullopt;
    if (const std::optional<qint64> integer = value->asInteger())
        return integer;
    const std::optional<double> number = value->asNumber();
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || *number < -0x1p63 ||
        *number >= 0x1p63)
        return std::nullopt;
    return qint64(*number);
}

std::optional<double> eventJSONDouble(const JSONValue *value)
{
    if (!value)
        return std::nullopt;
    const std::optional<double> number = value->asNumber();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<bool> eventJSONBool(const JSONValue *value)
{
    return value ? value->asBool() : std::nullopt;
}

std::expected<std::optional<QString>, ScenarioEventStreamError>
optionalEventString(const ScenarioEventPayload &payload, EventKey key)
{
    const JSONValue *value = payload.member(key);
    if (!value || value->isNull())
        return std::optional<QString>();
    if (const QString *text = value->asString())
        return std::optional<QString>(*text);
    return malformed();
}

std::expected<std::optional<bool>, ScenarioEventStreamError>
optionalEventBool(const ScenarioEventPayload &payload, EventKey key)
{
    const JSONValue *value = payload.member(key);
    if (!value || value->isNull())
        return std::optional<bool>();
    if (const std::optional<bool> flag = value->asBool())
        return flag;
    return malformed();
}

std::expected<std::optional<QString>, ScenarioEventStreamError> validatedEventLabel(const QString &text)
{
    const QString label = text.trimmed();
    if (label.isEmpty())
        return std::optional<QString>();
    // ":" and "/" alone already refuse a URL scheme separator.
    const auto refused = [](QChar c) {
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u'=':
        case u':':
        case u'#':
        case u'?':
        case u'&':
        case u'@':
        case u'%':
            return true;
        default:
            return false;
        }
    };
    constexpr std::string_view secrets[] = {"bearer ", "authorization", "access_token", "api_key", "secret="};
    const bool ascii = std::all_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        // One scalar a unit, the controls are the C0 set and DEL, and case folds within ASCII.
        if (label.size() > maximumLabelScalars)
            return malformed();
        std::array<char, maximumLabelScalars> lowered;
        for (qsizetype i = 0; i < label.size(); ++i) {
            const char16_t c = label[i].unicode();
            if (c < 0x20 || c == 0x7F || refused(QChar(c)))
                return malformed();
            lowered[std::size_t(i)] = c >= u'A' && c <= u'Z' ? char(c - u'A' + u'a') : char(c);
        }
        const std::string_view lower(lowered.data(), std::size_t(label.size()));
        for (const std::string_view secret : secrets) {
            if (lower.find(secret) != std::string_view::npos)
                return malformed();
        }
        return std::optional<QString>(label);
    }
    if (unicodeScalarCount(label) > maximumLabelScalars || containsControlCharacter(label))
        return malformed();
    if (std::any_of(label.begin(), label.end(), refused))
        return malformed();
    const QString lower = label.toLower();
    for (const std::string_view secret : secrets) {
        if (lower.contains(QLatin1StringView(secret.data(), qsizetype(secret.size()))))
            return malformed();
    }
    return std::optional<QString>(label);
}

void ScenarioEventStreamParser::resetEvent()
{
    dataInPlace = {};
    hasDataInPlace = false;
    dataMapped = false;
    dataRead = false;
    if (data) {
        spareData = std::move(*data);
        data.reset();
    }
    if (eventNameBytes) {
        spareEventName = std::move(*eventNameBytes);
        eventNameBytes.reset();
    }
    eventName.reset();
    shapedKind = -1;
    shapedName = {};
    eventBytes = 0;
}

std::expected<void, ScenarioEventStreamError>
ScenarioEventStreamParser::validateIdentity(const ScenarioEventPayload &payload, bool isTerminal) const
{
    if (!expectedIdentity || payload.areConfirmedByShape(identityKeys))
        return {};
    const ScenarioEventStreamIdentity &expected = *expectedIdentity;
    const std::pair<EventKey, const QUuid *> uuids[] = {
        {EventKey::projectID, &expected.projectID},
        {EventKey::fileID, &expected.fileID},
        {EventKey::syncRunID, &expected.syncRunID},
        {EventKey::projectTranscriptID, &expected.projectTranscriptID},
        {EventKey::audioSelectsVersionID, &expected.audioSelectsVersionID},
    };
    constexpr EventKey revisionKey = EventKey::projectTranscriptRevision;
    // Members read against a shape that holds them as they were checked against this identity
    // (shapes are kept only while it holds).
    const auto fromShape = [&](EventKey key) { return payload.isConfirmedByShape(key); };
    // Whether the member is to be checked: absent passes, null only on a terminal event.
    const auto present = [&](const std::optional<ScenarioEventPayload::Raw> &raw)
        -> std::expected<bool, ScenarioEventStreamError> {
        if (raw && raw->kind == JSONValue::Kind::null) {
            if (!isTerminal)
                return malformed();
            return false;
        }
        return raw.has_value();
    };
    for (const auto &[key, uuid] : uuids) {
        if (fromShape(key))
            continue;
        const std::optional<ScenarioEventPayload::Raw> raw = payload.raw(key);
        const auto checked = present(raw);
        if (!checked)
            return std::unexpected(checked.error());
        if (!*checked)
            continue;
        const std::optional<QUuid> received = payload.uuidOf(key);
        if (!received)
            return malformed();
        if (*received != *uuid)
            return std::unexpected(ScenarioEventStreamError::identityMismatch);
    }
    if (fromShape(revisionKey))
        return {};
    const std::optional<ScenarioEventPayload::Raw> revisionRaw = payload.raw(revisionKey);
    const auto revision = present(revisionRaw);
    if (!revision)
        return std::unexpected(revision.error());
    if (*revision) {
        const std::optional<qint64> received = integerMember(payload, revisionKey);
        if (!received)
            return malformed();
        if (*received != expected.projectTranscriptRevision)
            return std::unexpected(ScenarioEventStreamError::identityMismatch);
    }
    return {};
}

std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>
ScenarioEventStreamParser::decodeEvent()
{
    // The pending event is cleared on every way out, after the result has been made from it.
    struct ClearedAtEnd
    {
        ScenarioEventStreamParser &parser;
        ~ClearedAtEnd() { parser.resetEvent(); }
    } clearedAtEnd{*this};
    if (!data && !hasDataInPlace)
        return malformed();

    if (!(dataRead && hasDataInPlace) &&
        !payload.read(hasDataInPlace ? dataInPlace : QByteArrayView(*data), dataMapped))
        return malformed();

    // The type as the event names it (its bytes or its text), else as its payload does; of an
    // event read against a shape, as it was told for the shape's own bytes.
    const QString *typeText = nullptr;
    QByteArrayView nameBytes = eventNameBytes ? QByteArrayView(*eventNameBytes) : QByteArrayView();
    constexpr EventKey typeKey = EventKey::type;
    const bool typeIsString = shapedKind < 0 && payload.kindOf(typeKey) == JSONValue::Kind::string;
    if (shapedKind >= 0) {
        nameBytes = shapedName;
    } else if (typeIsString && eventNameBytes) {
        if (!payload.stringEqualsUTF8(typeKey, *eventNameBytes))
            return malformed();
    } else if (typeIsString && eventName) {
        if (!payload.stringEquals(typeKey, *eventName))
            return malformed();
        typeText = &*eventName;
    } else if (typeIsString) {
        typeText = payload.member(typeKey)->asString();
    } else if (eventName) {
        typeText = &*eventName;
    } else if (!eventNameBytes) {
        return malformed();
    }
    const EventType kind =
        shapedKind >= 0 ? EventType(shapedKind)
        : typeText ? eventTypeOf(std::u16string_view(reinterpret_cast<const char16_t *>(typeText->utf16()),
                                                     std::size_t(typeText->size())))
                   : eventTypeOf(std::string_view(nameBytes.data(), std::size_t(nameBytes.size())));
    return decodeOfKind(int(kind), typeText, nameBytes);
}

std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>
ScenarioEventStreamParser::decodeShapedEvent()
{
    // Nothing else is pending: the payload holds the reading, the shape told the type.
    const int kind = std::exchange(shapedKind, -1);
    return decodeOfKind(kind, nullptr, std::exchange(shapedName, QByteArrayView()));
}

// Made where the thinking note's event is made: called out of line, the text was written to
// the stack and read back in wider pieces as it moved into its event.
Q_ALWAYS_INLINE ScenarioEventText ScenarioEventStreamParser::eventText(QByteArrayView text, bool escaped) const
{
    const auto within = [&](const QByteArray &bytes) {
        return !bytes.isEmpty() && text.data() >= bytes.constData() &&
               text.data() + text.size() <= bytes.constData() + bytes.size();
    };
    const auto slice = escaped ? ScenarioEventText::escapedSlice : ScenarioEventText::slice;
    if (sharedBlock && within(*sharedBlock))
        return slice(*sharedBlock, text);
    if (within(cutEvent))
        return slice(cutEvent, text);
    if (data && within(*data))
        return slice(*data, text);
    const QByteArray copy = text.toByteArray();
    return slice(copy, copy);
}

std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>
ScenarioEventStreamParser::decodeThinking() const
{
    // The text stays the bytes it was sent as: most thinking notes are long, and one with
    // escapes is written out only when it is read.
    if (const QByteArrayView escaped = payload.escapedString(EventKey::text); escaped.data()) {
        if (payload_bytes::isBlankEscapedText(escaped))
            return std::nullopt;
        return eventOutcome(Event::Thinking{eventText(escaped, true)});
    }
    ScenarioEventPayload::TrimmedUTF8 text = payload.trimmedUTF8(EventKey::text);
    if (!text.present || (text.inPlace.data() ? text.inPlace.isEmpty() : text.decoded.isEmpty()))
        return std::nullopt;
    return eventOutcome(Event::Thinking{text.inPlace.data()
                                            ? eventText(text.inPlace)
                                            : ScenarioEventText::ofUTF8(std::move(text.decoded))});
}

std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>
ScenarioEventStreamParser::decodeOfKind(int type, const QString *typeText, QByteArrayView nameBytes)
{
    const auto kind = EventType(type);
    decodedKind = type;
    // Most events are read against a shape that holds the identity already checked.
    if (expectedIdentity && !payload.areConfirmedByShape(identityKeys)) {
        if (const auto identity = validateIdentity(payload, kind == EventType::done); !identity)
            return std::unexpected(identity.error());
    }

    switch (kind) {
    case EventType::heartbeat:
        return eventOutcome(Event::Heartbeat{});
    case EventType::preparing:
        return eventOutcome(Event::Preparing{});
    case EventType::parsing:
        return eventOutcome(Event::Parsing{});
    case EventType::retrying:
        return eventOutcome(Event::Retrying{});
    case EventType::chunk:
        return eventOutcome(Event::Chunk{});
    case EventType::phase: {
        std::optional<QByteArrayView> name;
        if (const Remembered *known = remembered(payload, EventKey::name, rememberedPhase, name))
            return known->event;
        Decoded phase = decodePhase(payload);
        // A phase the client does not know keeps its name over a copy kept for the process, as a
        // beat's labels do: the copies of it handed out for each such phase count no users.
        if (Event::UnknownAdvisory *advisory =
                phase && *phase ? std::get_if<Event::UnknownAdvisory>(&(*phase)->value) : nullptr;
            advisory && advisory->value.name)
            advisory->value.name = keptBeatLabel(*advisory->value.name);
        if (phase)
            remember(rememberedPhase, name).event = *phase;
        return phase;
    }
    case EventType::thinking:
        return decodeThinking();
    case EventType::thinkingStatus: {
        const auto on = optionalEventBool(payload, EventKey::on);
        if (!on)
            return std::unexpected(on.error());
        return std::nullopt;
    }
    case EventType::poolWarning:
        return decodePoolWarning(payload);
    case EventType::storyPlan:
        return decodeStoryPlan(payload);
    case EventType::beat:
        return decodeBeat(payload, rememberedBeatLabels);
    case EventType::done: {
        Decoded done = decodeDone(payload);
        if (done)
            sawTerminal = true;
        return done;
    }
    case EventType::error: {
        const auto code = optionalEventString(payload, EventKey::code);
        if (!code)
            return std::unexpected(code.error());
        sawTerminal = true;
        return eventOutcome(Event::Error{failureOfErrorEvent(payload, *code)});
    }
    case EventType::progress: {
        const QString *stage = stringMember(payload, EventKey::stage);
        if (stage && *stage == u"range_select") {
            const std::optional<qint64> attempt = integerMember(payload, EventKey::attempt);
            Event::RangeSelection selection;
            if (attempt && *attempt >= 1 && *attempt <= 99)
                selection.attempt = int(*attempt);
            return eventOutcome(selection);
        }
        break;
    }
    case EventType::other:
        break;
    }
    return decodeUnknown(payload, typeText ? *typeText : QString::fromUtf8(nameBytes));
}

} // namespace tavlin
