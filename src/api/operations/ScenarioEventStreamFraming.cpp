// The line framing of ScenarioEventStreamParser; its payload decoding is in
// ScenarioEventStreamParser.cpp.

#include "api/operations/ScenarioEventStreamParser.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using LineOutcome = std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>;

std::optional<QString> strictUTF8(QByteArrayView bytes)
{
    // A byte-order mark inside the stream is data like any other character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

LineOutcome ScenarioEventStreamParser::consumeLine()
{
    if (line.endsWith('\r'))
        line.chop(1);
    const std::optional<QString> decoded = strictUTF8(line);
    line.resize(0); // keeps the line's storage for the next one
    if (!decoded)
        return std::unexpected(ScenarioEventStreamError::malformedUTF8);
    const QString &text = *decoded;

    if (text.isEmpty()) {
        if (dataLines.isEmpty() && !eventName)
            return std::optional<ScenarioGenerationEvent>();
        return decodeEvent();
    }
    if (text.startsWith(u':'))
        return ScenarioGenerationEvent{ScenarioGenerationEvent::Heartbeat{}};

    const qsizetype colon = text.indexOf(u':');
    const QStringView name = colon < 0 ? QStringView(text) : QStringView(text).left(colon);
    QStringView value = colon < 0 ? QStringView() : QStringView(text).mid(colon + 1);
    if (value.startsWith(u' '))
        value = value.mid(1);

    if (name == u"data"_s) {
        const qint64 added = qint64(value.toUtf8().size()) + (dataLines.isEmpty() ? 0 : 1);
        eventBytes += added;
        if (eventBytes > limits.maximumEventBytes)
            return std::unexpected(ScenarioEventStreamError::eventTooLarge);
        dataLines.append(value.toString());
        return std::optional<ScenarioGenerationEvent>();
    }
    if (name == u"event"_s) {
        if (value.isEmpty() || eventName)
            return std::unexpected(ScenarioEventStreamError::malformedEvent);
        eventName = value.toString();
        return std::optional<ScenarioGenerationEvent>();
    }
    if (name == u"id"_s || name == u"retry"_s)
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
        line.append(start, runLength);
        totalBytes += runLength;
        position += runLength;
        if (!feed)
            break;

        if (totalBytes + 1 > limits.maximumTotalBytes)
            return std::unexpected(ScenarioEventStreamError::totalTooLarge);
        ++totalBytes;
        ++position;
        LineOutcome outcome = consumeLine();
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
    if (!dataLines.isEmpty() || eventName) {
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
