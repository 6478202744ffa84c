// The line framing of ScenarioEventStreamParser; its payload decoding is in
// ScenarioEventStreamParser.cpp.

#include "api/operations/ScenarioEventStreamParser.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using LineOutcome = std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>;

} // namespace

LineOutcome ScenarioEventStreamParser::consumeLine()
{
    LineOutcome outcome = consumeLine(line);
    line.resize(0); // keeps the line's storage for the next one
    return outcome;
}

LineOutcome ScenarioEventStreamParser::consumeLine(QByteArrayView text)
{
    if (text.endsWith('\r'))
        text.chop(1);
    // Strict UTF-8 over the whole line; a byte-order mark inside the stream is data like any
    // other character.
    if (!text.isValidUtf8())
        return std::unexpected(ScenarioEventStreamError::malformedUTF8);

    if (text.isEmpty()) {
        if (!data && !eventName)
            return std::optional<ScenarioGenerationEvent>();
        return decodeEvent();
    }
    if (text.front() == ':')
        return ScenarioGenerationEvent{ScenarioGenerationEvent::Heartbeat{}};

    const qsizetype colon = text.indexOf(':');
    const QByteArrayView name = colon < 0 ? text : text.first(colon);
    QByteArrayView value = colon < 0 ? QByteArrayView() : text.sliced(colon + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);

    if (name == "data") {
        eventBytes += qint64(value.size()) + (data ? 1 : 0);
        if (eventBytes > limits.maximumEventBytes)
            return std::unexpected(ScenarioEventStreamError::eventTooLarge);
        if (data)
            data->append('\n');
        else
            data.emplace();
        data->append(value);
        return std::optional<ScenarioGenerationEvent>();
    }
    if (name == "event") {
        if (value.isEmpty() || eventName)
            return std::unexpected(ScenarioEventStreamError::malformedEvent);
        // Names are short and almost always ASCII, which converts without decoding.
        const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return quint8(c) < 0x80; });
        eventName = ascii ? QString::fromLatin1(value) : QString::fromUtf8(value);
        return std::optional<ScenarioGenerationEvent>();
    }
    if (name == "id" || name == "retry")
        return std::optional<ScenarioGenerationEvent>();
    return std::unexpected(ScenarioEventStreamError::malformedEvent);
}

std::expected<void, ScenarioEventStreamError>
ScenarioEventStreamParser::consumeBytes(QByteArrayView bytes,
                                        const std::function<void(ScenarioGenerationEvent)> &deliver)
{
    // Works run by run (the bytes up to the next line feed) but fails exactly where a byte-by-byte
    // reading would: every byte is first counted towards the total, then towards its line.
    qsizetype position = 0;
    while (position < bytes.size()) {
        if (sawTerminal)
            return std::unexpected(ScenarioEventStreamError::eventAfterTerminal);
        const char *start = bytes.data() + position;
        const qsizetype remaining = bytes.size() - position;
        const void *feed = std::memchr(start, '\n', size_t(remaining));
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
        LineOutcome outcome;
        if (line.isEmpty()) {
            outcome = consumeLine(QByteArrayView(start, runLength));
        } else {
            line.append(start, runLength);
            outcome = consumeLine();
        }
        if (!outcome)
            return std::unexpected(outcome.error());
        if (*outcome)
            deliver(std::move(**outcome));
    }
    return {};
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
    if (data || eventName) {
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
