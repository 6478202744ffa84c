#pragma once

#include "api/operations/ScenarioEventPayload.h"
#include "api/operations/ScenarioGenerationEvent.h"
#include "content/ScenarioEventStreamError.h"
#include "core/JSONValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <expected>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tavlin {

// Byte limits of one generation stream.
struct ScenarioEventStreamLimits
{
    qint64 maximumLineBytes = 64 * 1024;
    qint64 maximumEventBytes = 256 * 1024;
    qint64 maximumTotalBytes = 4 * 1024 * 1024;

    bool operator==(const ScenarioEventStreamLimits &) const = default;
};

// The reading state of one generation stream; one per stream, owned by the task that pumps it.
// The line framing fills the pending event (data, eventName); decodeEvent() turns it into at
// most one event. The framing works on the bytes as they come: a line is decoded only as far
// as its field name, and a line that lies whole inside the bytes given is never copied.
struct ScenarioEventStreamParser
{
    ScenarioEventStreamLimits limits;
    std::optional<ScenarioEventStreamIdentity> expectedIdentity; // none: no identity check
    QByteArray line;                // the unfinished line carried over from earlier bytes
    std::optional<QByteArray> data; // the pending data lines joined by line feeds (UTF-8)
    // The pending "event" field: as the framing found it, as its bytes (UTF-8), or given as text.
    std::optional<QByteArray> eventNameBytes;
    std::optional<QString> eventName;
    // The pending event's only data line while it still lies in the bytes being consumed: such
    // an event is decoded from where it lies. consumeBytes copies it into data before returning.
    QByteArrayView dataInPlace;
    bool hasDataInPlace = false;
    bool dataMapped = false; // the payload holds the map of the pending data (one line)
    bool dataRead = false;   // the payload holds the reading of the pending data in place
    // The storage of the last event's data and name, kept for the next event: a stream holds
    // no more than its largest event, and most events need no allocation of their own.
    QByteArray spareData;
    QByteArray spareEventName;
    // The reading of the event being decoded, kept from one event to the next so that its slots
    // are set up once per stream.
    ScenarioEventPayload payload;
    qint64 eventBytes = 0;
    qint64 totalBytes = 0;
    bool sawTerminal = false; // set by a done or error event, for the life of the stream
    // The phase names and beat labels read, as the bytes their values stood in, with what they
    // gave: a member's value is a function of its bytes, so the same bytes give it again, and a
    // generation's phases and labels come from short lists. Each is held in one of the two
    // places its bytes' hash gives, in place of the one there less recently found.
    struct RememberedReading
    {
        QByteArray bytes;                             // of more than sixteen, compared in full
        std::optional<ScenarioGenerationEvent> event; // the phase
        std::optional<QString> label;                 // a beat label
    };
    // The bytes' length and their first and last eight (below eight, all of them in head): bytes
    // of at most sixteen are told apart by these alone, without a look at bytes.
    struct RememberedBytes
    {
        qsizetype size = -1; // -1: holds nothing to find
        std::uint64_t head = 0, tail = 0;
    };
    struct RememberedReadings
    {
        static constexpr int hashBits = 5;
        // Held apart from what they gave, so that a look-up reads little beside them. (No
        // alignment of their own: the parser lives in the frame of the coroutine that pumps the
        // stream, which the language allocates with the ordinary allocation function, and not
        // every compiler keeps an over-aligned member aligned there.)
        struct Pair
        {
            std::array<RememberedBytes, 2> bytes;
        };
        std::array<Pair, 1u << hashBits> keys;
        std::array<std::array<RememberedReading, 2>, 1u << hashBits> readings;
        std::array<std::uint8_t, 1u << hashBits> older{}; // of each pair, the one found less recently
        RememberedReading unkept; // what a member without a flat text gave, never found
    };
    RememberedReadings rememberedPhase;
    std::array<RememberedReadings, 2> rememberedBeatLabels; // emotion tier, narrative role
    // The shapes of the last whole events read line by line, for the identity they were checked
    // against: an event that holds the same bytes around the values that vary is read against
    // its shape. Each keeps what decodeEvent told of its type and where its lines lie.
    struct EventShape
    {
        std::array<char, 16> start{}; // its first bytes, which tell shapes apart
        ScenarioEventPayload::Shape payload;
        int kind = 0;
        std::uint16_t nameAt = 0, nameSize = 0, nameLineBytes = 0, dataLineBytes = 0, blankBytes = 0;
    };
    static constexpr std::size_t maximumShapes = 8;
    std::vector<EventShape> shapes;
    std::size_t nextShape = 0; // the one a new shape replaces when all are held
    std::optional<ScenarioEventStreamIdentity> shapesIdentity;
    // The pending event's type and name, when it was read against a shape; the type decodeEvent
    // last told.
    int shapedKind = -1;
    QByteArrayView shapedName;
    int decodedKind = -1;
    // The bytes of an event that the last bytes given ended inside, from its first byte, with the
    // total before it and how many line feeds it holds: where it ends in the next bytes, it is
    // taken whole.
    QByteArray cutEvent;
    qint64 cutEventTotal = 0;
    qsizetype cutEventFeeds = 0;
    // How many of bytes, at most atMost, the cut event needs to be taken whole.
    qsizetype wholeEventRest(QByteArrayView bytes, qsizetype atMost) const;

    // Decodes the pending event and clears it, whatever the outcome. Fails only with
    // malformedEvent or identityMismatch, either of which ends the stream; none is an event
    // consumed without a result.
    std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError> decodeEvent();
    // The same for the event takeShapedEvent just took, whose reading holds all there is.
    std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError> decodeShapedEvent();
    // The event of the payload read, of the type told (an EventType), from its text or its name's bytes.
    std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>
    decodeOfKind(int type, const QString *typeText, QByteArrayView nameBytes);

    // Clears the pending event.
    void resetEvent();
    // Whether the pending event has an "event" field.
    bool hasEventName() const { return eventNameBytes || eventName; }

    // Checks the identity members of one payload against expectedIdentity. A null member passes
    // only on a terminal (done) event.
    std::expected<void, ScenarioEventStreamError> validateIdentity(const ScenarioEventPayload &payload,
                                                                   bool isTerminal) const;

    // Line framing: interprets the completed line (a trailing carriage return dropped) as a
    // blank line, a comment (one heartbeat) or a field, and empties it.
    std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError> consumeLine();
    // The same for a completed line given by its bytes (without its line feed); inPlace: the
    // bytes stay valid until consumeBytes returns; read: a data line readDataLine has read.
    std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>
    consumeLine(QByteArrayView text, bool inPlace = false, bool read = false);
    // Copies a data line still in place into data.
    void copyDataInPlace();
    // Keeps the pending event's name, checked bytes of its line, in the storage kept for it.
    void keepEventName(QByteArrayView name)
    {
        eventNameBytes.emplace(std::move(spareEventName));
        eventNameBytes->resize(name.size());
        std::memcpy(eventNameBytes->data(), name.data(), std::size_t(name.size()));
    }
    // A data line that lies whole from start to end and holds a flat payload, read where it lies
    // in one pass that also finds its line feed: the line's length without its line feed, or -1
    // when it is to be read the long way.
    qsizetype readDataLine(const char *start, const char *end);
    // With nothing pending: an event of an "event" line, one data line readDataLine reads and a
    // blank line, all lying whole from start to end and within every limit, taken as the pending
    // event in one step. The bytes it takes, or -1 (nothing changed) to frame it line by line.
    qsizetype takeWholeEvent(const char *start, const char *end);
    // With nothing pending: a comment line of ASCII lying whole from start to end and within the
    // limits, with the blank line after it if that is there too, counted towards the total. The
    // bytes it takes (the comment is one heartbeat), or -1 (nothing changed) to frame it line by line.
    qsizetype takeComment(const char *start, const char *end);
    // The same for an event that holds the bytes of one of the shapes around its varying values,
    // whose reading the payload then holds for decodeShapedEvent.
    qsizetype takeShapedEvent(const char *start, const char *end);
    // Keeps the shape of the whole event just taken by takeWholeEvent and decoded.
    void keepShape(const char *start, qsizetype taken);

    // Takes the next bytes of the body under the three limits, handing each completed event to
    // deliver in order (deliver may take it over). Any byte after the terminal event is
    // eventAfterTerminal.
    std::expected<void, ScenarioEventStreamError>
    consumeBytes(QByteArrayView bytes, const std::function<void(ScenarioGenerationEvent &&)> &deliver);
    // The same for bytes held in a byte array, which the events' texts then share.
    std::expected<void, ScenarioEventStreamError>
    consumeBytes(const QByteArray &bytes, const std::function<void(ScenarioGenerationEvent &&)> &deliver);
    // The block being consumed, while its events' texts can share it.
    const QByteArray *sharedBlock = nullptr;
    // A text of the event being decoded: a slice of the byte array it lies in, else a copy;
    // escaped: the bytes between the quotes of a string with escapes (ScenarioEventText::escapedSlice).
    ScenarioEventText eventText(QByteArrayView text, bool escaped = false) const;
    // A thinking note's event: out of decodeOfKind, so that making its text in place leaves the
    // other kinds' code as it was.
    std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError> decodeThinking() const;

    // At the end of the body: the unterminated last line and the pending event, which must
    // leave the stream terminal (else missingTerminal, and nothing is returned).
    std::expected<QList<ScenarioGenerationEvent>, ScenarioEventStreamError> finish();
};

// Readers of payload members. Booleans are never numbers and numbers never Booleans.

// A number with a whole value (3 and 3.0); none for anything else.
std::optional<qint64> eventJSONInteger(const JSONValue *value);
// A finite number; none for anything else.
std::optional<double> eventJSONDouble(const JSONValue *value);
std::optional<bool> eventJSONBool(const JSONValue *value);
// Absent or null give none; a value of another type is malformedEvent.
std::expected<std::optional<QString>, ScenarioEventStreamError>
optionalEventString(const ScenarioEventPayload &payload, EventKey key);
std::expected<std::optional<bool>, ScenarioEventStreamError>
optionalEventBool(const ScenarioEventPayload &payload, EventKey key);
// Absent or null give none; a value the converter refuses is malformedEvent.
template<class T>
std::expected<std::optional<T>, ScenarioEventStreamError>
optionalEventNumber(const ScenarioEventPayload &payload, EventKey key,
                    std::optional<T> (*convert)(const JSONValue *))
{
    const JSONValue *value = payload.member(key);
    if (!value || value->isNull())
        return std::optional<T>();
    if (std::optional<T> converted = convert(value))
        return converted;
    return std::unexpected(ScenarioEventStreamError::malformedEvent);
}

// A label chosen by the server (a phase name, an unknown type or name), taken whole or refused:
// trimmed; none when blank; malformedEvent when it is over 120 scalars, holds a control
// character, one of / \ = : # ? & @ %, "://", or looks like a credential.
std::expected<std::optional<QString>, ScenarioEventStreamError> validatedEventLabel(const QString &text);

} // namespace tavlin
