// The line framing of ScenarioEventStreamParser; its payload decoding is in
// ScenarioEventStreamParser.cpp.

#include "api/operations/ScenarioEventStreamParser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using LineOutcome = std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>;

// Whether every byte is below 0x80; such a line is valid UTF-8 as it stands.
bool isASCII(QByteArrayView text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
#if defined(__SSE2__)
    __m128i seenVector = _mm_setzero_si128();
    for (; end - p >= 16; p += 16)
        seenVector = _mm_or_si128(seenVector, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    if (_mm_movemask_epi8(seenVector) != 0)
        return false;
#endif
    std::uint64_t seen = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        seen |= word;
    }
    for (; p != end; ++p)
        seen |= std::uint8_t(*p);
    return (seen & 0x8080808080808080ULL) == 0;
}

// A field's value: what follows the colon at colon, without the one space that may lead it.
QByteArrayView fieldValue(QByteArrayView line, qsizetype colon)
{
    QByteArrayView value = line.sliced(colon + 1);
    return value.startsWith(' ') ? value.sliced(1) : value;
}

template<qsizetype N> bool isField(QByteArrayView name, const char (&field)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), field, N - 1) == 0;
}

// Counts on from feeds line feeds already seen, up to three: how many of bytes run through the
// third, or -1 when it is not among them.
qsizetype throughThirdLineFeed(QByteArrayView bytes, qsizetype &feeds)
{
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    for (; feeds < 3 && at != end; ++at) {
        at = static_cast<const char *>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!at)
            return -1;
        if (++feeds == 3)
            return at + 1 - bytes.data();
    }
    return -1;
}

// The byte after the last blank line that ends within bytes (the line feed of a line that is
// empty, or holds a carriage return alone, right after another line feed); the start of bytes
// when there is none.
const char *afterLastBlankLine(QByteArrayView bytes)
{
    const char *const start = bytes.data();
    qsizetype size = bytes.size();
    while (size >= 2) {
        const auto *feed = static_cast<const char *>(memrchr(start, '\n', std::size_t(size)));
        if (!feed)
            break;
        const qsizetype at = feed - start;
        if (at >= 1 && (start[at - 1] == '\n' || (at >= 2 && start[at - 1] == '\r' && start[at - 2] == '\n')))
            return feed + 1;
        size = at;
    }
    return start;
}

} // namespace

LineOutcome ScenarioEventStreamParser::consumeLine()
{
    LineOutcome outcome = consumeLine(line);
    line.resize(0); // keeps the line's storage for the next one
    return outcome;
}

void ScenarioEventStreamParser::copyDataInPlace()
{
    dataRead = false;
    if (!hasDataInPlace)
        return;
    data.emplace(std::move(spareData));
    data->resize(0);
    data->append(dataInPlace);
    dataInPlace = {};
    hasDataInPlace = false;
}

qsizetype ScenarioEventStreamParser::readDataLine(const char *start, const char *end)
{
    if (data || hasDataInPlace || end - start < 6 || std::memcmp(start, "data:", 5) != 0)
        return -1;
    const char *value = start[5] == ' ' ? start + 6 : start + 5;
    const qsizetype feed = payload.readLine(QByteArrayView(value, end - value));
    return feed < 0 ? -1 : value - start + feed;
}

qsizetype ScenarioEventStreamParser::takeWholeEvent(const char *start, const char *end)
{
    if (data || hasDataInPlace || hasEventName() || end - start < 8 || std::memcmp(start, "event:", 6) != 0)
        return -1;
    // The "event" line, as consumeLine takes it: its trailing carriage return dropped, its bytes
    // strict UTF-8, a value that is not empty.
    const auto *nameFeed = static_cast<const char *>(std::memchr(start, '\n', std::size_t(end - start)));
    if (!nameFeed)
        return -1;
    QByteArrayView nameLine(start, nameFeed - start);
    const qsizetype nameLineBytes = nameLine.size();
    if (nameLine.endsWith('\r'))
        nameLine.chop(1);
    const QByteArrayView name = fieldValue(nameLine, 5);
    if (name.isEmpty() || (!isASCII(nameLine) && !nameLine.isValidUtf8()))
        return -1;
    const char *dataStart = nameFeed + 1;
    // An event that goes on past these bytes is not read here at all.
    if (!std::memchr(dataStart, '\n', std::size_t(end - dataStart)))
        return -1;
    const qsizetype dataLineBytes = readDataLine(dataStart, end);
    if (dataLineBytes < 0)
        return -1;
    const char *blank = dataStart + dataLineBytes + 1;
    const qsizetype blankBytes = end - blank >= 1 && blank[0] == '\n'                       ? 0
                                 : end - blank >= 2 && blank[0] == '\r' && blank[1] == '\n' ? 1
                                                                                            : -1;
    if (blankBytes < 0)
        return -1;
    QByteArrayView dataLine(dataStart, dataLineBytes);
    if (dataLine.endsWith('\r'))
        dataLine.chop(1);
    const QByteArrayView value = fieldValue(dataLine, 4);
    // Within every limit, no line-by-line reading of these bytes fails on one.
    const qint64 taken = blank + blankBytes + 1 - start;
    if (totalBytes + taken > limits.maximumTotalBytes || nameLineBytes > limits.maximumLineBytes ||
        dataLineBytes > limits.maximumLineBytes || blankBytes > limits.maximumLineBytes ||
        value.size() > limits.maximumEventBytes)
        return -1;
    keepEventName(name);
    eventBytes = value.size();
    dataMapped = false;
    dataRead = true;
    dataInPlace = value;
    hasDataInPlace = true;
    return taken;
}

qsizetype ScenarioEventStreamParser::takeComment(const char *start, const char *end)
{
    const auto *feed = static_cast<const char *>(std::memchr(start, '\n', std::size_t(end - start)));
    if (!feed)
        return -1;
    const qsizetype lineBytes = feed - start;
    if (lineBytes > limits.maximumLineBytes || totalBytes + lineBytes + 1 > limits.maximumTotalBytes ||
        !isASCII(QByteArrayView(start, lineBytes)))
        return -1;
    qsizetype taken = lineBytes + 1;
    // A blank line after it ends no event, as nothing is pending.
    const qsizetype after = end - feed - 1;
    if (after >= 1 && feed[1] == '\n')
        taken += 1;
    else if (after >= 2 && feed[1] == '\r' && feed[2] == '\n' && limits.maximumLineBytes >= 1)
        taken += 2;
    if (totalBytes + taken > limits.maximumTotalBytes)
        taken = lineBytes + 1;
    totalBytes += taken;
    return taken;
}

qsizetype ScenarioEventStreamParser::takeShapedEvent(const char *start, const char *end)
{
    if (shapes.empty() || data || hasDataInPlace || hasEventName() || end - start < 16 ||
        std::memcmp(start, "event:", 6) != 0)
        return -1;
    for (const EventShape &shape : shapes) {
        // Shapes are told apart by their first bytes, the event line's.
        if (!equalPayloadBytes(QByteArrayView(start, 16), QByteArrayView(shape.start.data(), 16)))
            continue;
        const qsizetype longer = payload.readShaped(shape.payload, start, end);
        if (longer == ScenarioEventPayload::notShaped)
            continue;
        // The limits as takeWholeEvent checks them: the name and blank lines are the shape's own.
        const qint64 taken = shape.payload.bytes.size() + longer;
        const qint64 value = shape.payload.payloadSize + longer;
        if (totalBytes + taken > limits.maximumTotalBytes || shape.nameLineBytes > limits.maximumLineBytes ||
            shape.dataLineBytes + longer > limits.maximumLineBytes ||
            shape.blankBytes > limits.maximumLineBytes || value > limits.maximumEventBytes)
            return -1;
        // Nothing else is pending: decodeShapedEvent reads the payload's reading.
        shapedKind = shape.kind;
        shapedName = QByteArrayView(start + shape.nameAt, shape.nameSize);
        return taken;
    }
    return -1;
}

void ScenarioEventStreamParser::keepShape(const char *start, qsizetype taken)
{
    using Shape = ScenarioEventPayload::Shape;
    if (taken > ScenarioEventPayload::maximumShapeBytes || taken < 16)
        return;
    const QByteArrayView event(start, taken);
    // The one it replaces: the shape of the same members around their values, else the next.
    const auto sameStart = [&](const EventShape &shape) {
        return equalPayloadBytes(event.first(16), QByteArrayView(shape.start.data(), 16));
    };
    EventShape *kept = nullptr;
    for (EventShape &shape : shapes) {
        if (sameStart(shape) && payload.hasShapeOf(event, shape.payload)) {
            kept = &shape;
            break;
        }
    }
    Shape taking;
    // The type must be the one its shape was read with; the identity members that do not vary
    // were checked against the expected identity.
    if (!payload.takeShape(event, kept ? &kept->payload : nullptr, identityKeys, eventKeyBit(EventKey::type),
                           taking))
        return;
    payload.forgetShapedReading();
    if (!kept) {
        if (shapes.size() < maximumShapes) {
            kept = &shapes.emplace_back();
        } else {
            kept = &shapes[nextShape];
            nextShape = (nextShape + 1) % maximumShapes;
        }
    }
    std::memcpy(kept->start.data(), start, kept->start.size());
    kept->payload = std::move(taking);
    kept->kind = decodedKind;
    // Where the lines lie, as takeWholeEvent found them.
    const auto *nameFeed = static_cast<const char *>(std::memchr(start, '\n', std::size_t(taken)));
    QByteArrayView nameLine(start, nameFeed - start);
    kept->nameLineBytes = std::uint16_t(nameLine.size());
    if (nameLine.endsWith('\r'))
        nameLine.chop(1);
    const QByteArrayView name = fieldValue(nameLine, 5);
    kept->nameAt = std::uint16_t(name.data() - start);
    kept->nameSize = std::uint16_t(name.size());
    const char *payloadEnd = start + kept->payload.payloadAt + kept->payload.payloadSize;
    const char *dataFeed = payloadEnd + (*payloadEnd == '\r' ? 1 : 0);
    kept->dataLineBytes = std::uint16_t(dataFeed - (nameFeed + 1));
    kept->blankBytes = std::uint16_t(start + taken - dataFeed - 2);
    shapesIdentity = expectedIdentity;
}

LineOutcome ScenarioEventStreamParser::consumeLine(QByteArrayView text, bool inPlace, bool read)
{
    if (text.endsWith('\r'))
        text.chop(1);
    // Strict UTF-8 over the whole line; a byte-order mark inside the stream is data like any
    // other character. A data line's pass over its bytes also maps them for the payload's
    // reading, which then needs no pass of its own; a line read in place was checked as it was
    // read.
    using Mapped = ScenarioEventPayload::MappedText;
    const Mapped mapped = !read && text.size() >= 5 && std::memcmp(text.data(), "data:", 5) == 0
                              ? payload.mapQuotes(fieldValue(text, 4))
                              : Mapped::other;
    const bool ascii = !read && (mapped == Mapped::ascii || isASCII(text));
    if (!read && !ascii && !text.isValidUtf8())
        return std::unexpected(ScenarioEventStreamError::malformedUTF8);

    if (text.isEmpty()) {
        if (!data && !hasDataInPlace && !hasEventName())
            return std::optional<ScenarioGenerationEvent>();
        return decodeEvent();
    }
    if (text.front() == ':')
        return ScenarioGenerationEvent{ScenarioGenerationEvent::Heartbeat{}};

    const auto *colonAt = static_cast<const char *>(std::memchr(text.data(), ':', std::size_t(text.size())));
    const qsizetype colon = colonAt ? colonAt - text.data() : -1;
    const QByteArrayView name = colon < 0 ? text : text.first(colon);
    const QByteArrayView value = colon < 0 ? QByteArrayView() : fieldValue(text, colon);

    if (isField(name, "data")) {
        eventBytes += qint64(value.size()) + (data || hasDataInPlace ? 1 : 0);
        if (eventBytes > limits.maximumEventBytes)
            return std::unexpected(ScenarioEventStreamError::eventTooLarge);
        // The map holds for the event's only data line, wherever its bytes are copied; the
        // reading only while they lie in place.
        dataMapped = !read && mapped != Mapped::other && !data && !hasDataInPlace;
        dataRead = read && inPlace && !data && !hasDataInPlace;
        if (inPlace && !data && !hasDataInPlace) {
            dataInPlace = value;
            hasDataInPlace = true;
            return std::optional<ScenarioGenerationEvent>();
        }
        copyDataInPlace();
        if (data) {
            data->append('\n');
        } else {
            data.emplace(std::move(spareData));
            data->resize(0);
        }
        data->append(value);
        return std::optional<ScenarioGenerationEvent>();
    }
    if (isField(name, "event")) {
        if (value.isEmpty() || hasEventName())
            return std::unexpected(ScenarioEventStreamError::malformedEvent);
        // Kept as the bytes the line checked; the decoding tells the type from them.
        keepEventName(value);
        return std::optional<ScenarioGenerationEvent>();
    }
    if (isField(name, "id") || isField(name, "retry"))
        return std::optional<ScenarioGenerationEvent>();
    return std::unexpected(ScenarioEventStreamError::malformedEvent);
}

qsizetype ScenarioEventStreamParser::wholeEventRest(QByteArrayView bytes, qsizetype atMost) const
{
    // An event taken whole is its name line, one data line and a blank line: nothing past its
    // third line feed is read.
    const qsizetype limit = std::min(bytes.size(), atMost);
    qsizetype feeds = cutEventFeeds;
    const qsizetype through = throughThirdLineFeed(bytes.first(limit), feeds);
    return through >= 0 ? through : limit;
}

std::expected<void, ScenarioEventStreamError>
ScenarioEventStreamParser::consumeBytes(QByteArrayView bytes,
                                        const std::function<void(ScenarioGenerationEvent &&)> &deliver)
{
    // Works run by run (the bytes up to the next line feed) but fails exactly where a byte-by-byte
    // reading would: every byte is first counted towards the total, then towards its line.
    struct CopiedAtEnd
    {
        ScenarioEventStreamParser &parser;
        ~CopiedAtEnd() { parser.copyDataInPlace(); }
    } copiedAtEnd{*this};
    if (!shapes.empty() && shapesIdentity != expectedIdentity) {
        payload.forgetShapedReading();
        shapes.clear();
        nextShape = 0;
    }
    // Takes the event at start whole, against a shape or in one step, where it lies whole before
    // end: false when it is to be framed line by line.
    const auto takeEvent = [&](const char *start, const char *end,
                               qsizetype atLeast) -> std::expected<qsizetype, ScenarioEventStreamError> {
        qsizetype taken = takeShapedEvent(start, end);
        const bool shaped = taken >= 0;
        if (!shaped)
            taken = takeWholeEvent(start, end);
        if (taken < 0)
            return -1;
        if (taken <= atLeast) {
            resetEvent();
            return -1;
        }
        totalBytes += taken;
        LineOutcome outcome = shaped ? decodeShapedEvent() : decodeEvent();
        if (!outcome)
            return std::unexpected(outcome.error());
        if (!shaped)
            keepShape(start, taken);
        if (*outcome)
            deliver(std::move(**outcome));
        return taken;
    };
    qsizetype position = 0;
    if (!cutEvent.isEmpty()) {
        // The event the last bytes ended inside, framed line by line as far as they went, is taken
        // whole from its start where it ends in these bytes; else its framing goes on.
        const qsizetype before = cutEvent.size();
        cutEvent.append(bytes.first(wholeEventRest(bytes, ScenarioEventPayload::maximumShapeBytes - before)));
        QByteArray carried = std::exchange(line, QByteArray());
        std::optional<QByteArray> pendingData = std::exchange(data, std::nullopt);
        std::optional<QByteArray> pendingName = std::exchange(eventNameBytes, std::nullopt);
        const qint64 pendingEventBytes = std::exchange(eventBytes, 0);
        const qint64 pendingTotal = std::exchange(totalBytes, cutEventTotal);
        const bool pendingMapped = std::exchange(dataMapped, false);
        const auto taken = takeEvent(cutEvent.constData(), cutEvent.constData() + cutEvent.size(), before);
        cutEvent.resize(0);
        if (!taken)
            return std::unexpected(taken.error());
        if (*taken < 0) {
            line = std::move(carried);
            data = std::move(pendingData);
            eventNameBytes = std::move(pendingName);
            eventBytes = pendingEventBytes;
            totalBytes = pendingTotal;
            dataMapped = pendingMapped;
        } else {
            // The storage of what was set aside is kept for the next events.
            line = std::move(carried);
            line.resize(0);
            if (pendingData)
                spareData = std::move(*pendingData);
            if (pendingName)
                spareEventName = std::move(*pendingName);
            position = *taken - before;
        }
    }
    // An event is taken whole only where its blank line lies in these bytes: none starts at or
    // after the end of the last blank line, where the event the bytes end inside starts.
    const char *const lastBlankEnd = afterLastBlankLine(bytes);
    // Where the event being framed started, while it started in these bytes with nothing pending.
    qsizetype eventStart = -1;
    qint64 eventStartTotal = 0;
    while (position < bytes.size()) {
        if (sawTerminal)
            return std::unexpected(ScenarioEventStreamError::eventAfterTerminal);
        const char *start = bytes.data() + position;
        const qsizetype remaining = bytes.size() - position;
        if (line.isEmpty() && !data && !hasDataInPlace && !hasEventName()) {
            eventStart = position;
            eventStartTotal = totalBytes;
            if (*start == ':') {
                if (const qsizetype taken = takeComment(start, start + remaining); taken > 0) {
                    position += taken;
                    // Made in place: an event made whole first is zeroed first.
                    std::optional<ScenarioGenerationEvent> heartbeat(std::in_place,
                                                                     ScenarioGenerationEvent::Heartbeat{});
                    deliver(std::move(*heartbeat));
                    continue;
                }
            }
            if (start < lastBlankEnd) {
                const auto taken = takeEvent(start, start + remaining, 0);
                if (!taken)
                    return std::unexpected(taken.error());
                if (*taken >= 0) {
                    position += *taken;
                    continue;
                }
            }
        }
        // A data line that lies whole in these bytes is read where it lies, in the pass that
        // finds its line feed; any other line is found first and read after. So is the first data
        // line of a named event that goes on past these bytes, which is read again when the event
        // is taken whole.
        const bool named = line.isEmpty() && hasEventName() && !data && !hasDataInPlace;
        const void *feed = named ? std::memchr(start, '\n', size_t(remaining)) : nullptr;
        const auto endsHere = [&] {
            const char *next = static_cast<const char *>(feed) + 1;
            const qsizetype after = start + remaining - next;
            return (after >= 1 && next[0] == '\n') || (after >= 2 && next[0] == '\r' && next[1] == '\n');
        };
        const qsizetype readLength =
            line.isEmpty() && (!named || (feed && endsHere())) ? readDataLine(start, start + remaining) : -1;
        const bool read = readLength >= 0;
        if (read)
            feed = start + readLength;
        else if (!named)
            feed = std::memchr(start, '\n', size_t(remaining));
        const qsizetype runLength = feed ? static_cast<const char *>(feed) - start : remaining;

        const qint64 roomInTotal = std::max<qint64>(0, limits.maximumTotalBytes - totalBytes);
        const qint64 roomInLine = std::max<qint64>(0, limits.maximumLineBytes - line.size());
        if (runLength > std::min(roomInTotal, roomInLine))
            return std::unexpected(roomInTotal <= roomInLine ? ScenarioEventStreamError::totalTooLarge
                                                             : ScenarioEventStreamError::lineTooLarge);
        totalBytes += runLength;
        position += runLength;
        if (!feed) {
            line.append(start, runLength);
            break;
        }

        if (totalBytes + 1 > limits.maximumTotalBytes)
            return std::unexpected(ScenarioEventStreamError::totalTooLarge);
        ++totalBytes;
        ++position;
        // Made in place: an outcome made empty first and then assigned costs more than the line.
        LineOutcome outcome = [&] {
            if (line.isEmpty())
                return consumeLine(QByteArrayView(start, runLength), true, read);
            line.append(start, runLength);
            return consumeLine();
        }();
        if (!outcome)
            return std::unexpected(outcome.error());
        if (*outcome)
            deliver(std::move(**outcome));
    }
    if (eventStart >= 0 && (!line.isEmpty() || hasDataInPlace || data || hasEventName()) &&
        bytes.size() - eventStart < ScenarioEventPayload::maximumShapeBytes &&
        bytes.sliced(eventStart).startsWith("event:")) {
        cutEvent.append(bytes.sliced(eventStart));
        cutEventTotal = eventStartTotal;
        // Up to the three an event taken whole holds.
        cutEventFeeds = 0;
        (void)throughThirdLineFeed(cutEvent, cutEventFeeds);
    }
    return {};
}

std::expected<void, ScenarioEventStreamError>
ScenarioEventStreamParser::consumeBytes(const QByteArray &bytes,
                                        const std::function<void(ScenarioGenerationEvent &&)> &deliver)
{
    struct Shared
    {
        ScenarioEventStreamParser &parser;
        ~Shared() { parser.sharedBlock = nullptr; }
    } shared{*this};
    sharedBlock = &bytes;
    return consumeBytes(QByteArrayView(bytes), deliver);
}

std::expected<QList<ScenarioGenerationEvent>, ScenarioEventStreamError> ScenarioEventStreamParser::finish()
{
    QList<ScenarioGenerationEvent> events;
    if (!line.isEmpty()) {
        LineOutcome outcome = consumeLine();
        if (!outcome)
            return std::unexpected(outcome.error());
        if (*outcome)
            events.append(std::move(**outcome));
    }
    if (data || hasDataInPlace || hasEventName()) {
        LineOutcome outcome = decodeEvent();
        if (!outcome)
            return std::unexpected(outcome.error());
        if (*outcome)
            events.append(std::move(**outcome));
    }
    if (!sawTerminal)
        return std::unexpected(ScenarioEventStreamError::missingTerminal);
    return events;
}

} // namespace tavlin
