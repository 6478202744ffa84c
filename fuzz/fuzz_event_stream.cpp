// The generation event-stream reader on arbitrary bodies cut into arbitrary pieces: no crash,
// the byte limits hold, nothing is read after a failure or past the terminal event, and the events
// and the failure are those of the body read whole and read a byte at a time. The body read as
// one payload: whatever the flat reading takes, the JSON reader takes with the same members.

#include "api/RecordCoding.h"
#include "api/operations/ScenarioEventStreamParser.h"

#include <QByteArrayView>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

tavlin::ScenarioEventStreamIdentity identity()
{
    return {QUuid::fromString(u"7b6f1c2e-3d4a-4b5c-8d9e-0f1a2b3c4d5e"),
            QUuid::fromString(u"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"),
            QUuid::fromString(u"2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e"),
            QUuid::fromString(u"3c4d5e6f-7a8b-4c9d-8e1f-2a3b4c5d6e7f"),
            3,
            QUuid::fromString(u"4d5e6f7a-8b9c-4d0e-9f2a-3b4c5d6e7f80")};
}

void checkFlatReading(QByteArrayView text)
{
    tavlin::ScenarioEventPayload payload;
    // A reading of bytes mapped ahead, by the framing, is the reading of the bytes alone.
    tavlin::ScenarioEventPayload mapped;
    using Mapped = tavlin::ScenarioEventPayload::MappedText;
    const Mapped kind = mapped.mapQuotes(text);
    const bool flat = payload.scanFlat(text);
    // The framing reads mapped bytes only where they are valid UTF-8.
    const bool valid = text.isValidUtf8();
    if ((kind == Mapped::ascii && !valid) || (valid && mapped.scanFlat(text, true) != flat))
        std::abort();
    if (!valid && flat)
        std::abort();
    // Read as a data line where it lies: it ends at the line feed after the payload, and only
    // where the payload alone is flat.
    tavlin::ScenarioEventPayload line;
    QByteArray lineText = text.toByteArray();
    lineText.append('\n');
    const qsizetype feed = line.readLine(lineText);
    if (feed >= 0 && feed != lineText.indexOf('\n'))
        std::abort();
    if (feed == text.size() && !flat)
        std::abort();
    if (!flat)
        return;
    const auto parsed = tavlin::JSONValue::fromJson(text);
    const tavlin::JSONValue::Object *tree = parsed ? parsed->asObject() : nullptr;
    if (!tree || qsizetype(tree->size()) != payload.memberCount())
        std::abort();
    if (feed >= 0 && line.memberCount() != payload.memberCount())
        std::abort();
    for (const auto &[key, value] : *tree) {
        if (feed >= 0 && (!line.member(key) || !(*line.member(key) == value)))
            std::abort();
        const tavlin::JSONValue *read = payload.member(key);
        const QString *string = value.asString();
        if (!read || !(*read == value) || payload.kindOf(key) != value.kind() || !mapped.member(key) ||
            !(*mapped.member(key) == value) ||
            payload.uuidOf(key) != (string ? tavlin::coding::uuidFromText(*string) : std::nullopt))
            std::abort();
    }
}

// The events and the failure of body read in pieces of piece bytes (then finished).
struct Reading
{
    QList<tavlin::ScenarioGenerationEvent> events;
    std::optional<tavlin::ScenarioEventStreamError> error;

    bool operator==(const Reading &) const = default;
};

Reading readInPieces(QByteArrayView body, qsizetype piece, bool checksIdentity)
{
    tavlin::ScenarioEventStreamParser parser;
    parser.limits = {512, 2048, 8192};
    if (checksIdentity)
        parser.expectedIdentity = identity();
    Reading reading;
    const auto deliver = [&](tavlin::ScenarioGenerationEvent event) {
        reading.events.append(std::move(event));
    };
    for (qsizetype at = 0; at < body.size(); at += piece) {
        if (const auto consumed =
                parser.consumeBytes(body.sliced(at, std::min(piece, body.size() - at)), deliver);
            !consumed) {
            reading.error = consumed.error();
            return reading;
        }
    }
    if (auto rest = parser.finish())
        reading.events += *rest;
    else
        reading.error = rest.error();
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the piece length, the scans the pieces are read with and whether
    // identities are checked; small limits let the fuzzer reach every refusal.
    const std::uint8_t control = data[0];
    const QByteArrayView body(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    checkFlatReading(body);
    tavlin::ScenarioEventStreamParser parser;
    parser.limits = {512, 2048, 8192};
    if (control & 0x80)
        parser.expectedIdentity = identity();
    const qsizetype piece = 1 + (control & 0x3f);

    qint64 delivered = 0;
    bool failed = false;
    for (qsizetype at = 0; at < body.size() && !failed; at += piece) {
        const bool terminalBefore = parser.sawTerminal;
        const auto consumed = parser.consumeBytes(body.sliced(at, std::min(piece, body.size() - at)),
                                                  [&](tavlin::ScenarioGenerationEvent) { ++delivered; });
        if (terminalBefore && consumed)
            std::abort(); // bytes after the terminal event must be refused
        failed = !consumed;
        // Within its limits while it reads; a refusal ends the stream, whatever it counted.
        if (!failed && (parser.totalBytes > parser.limits.maximumTotalBytes ||
                        parser.line.size() > parser.limits.maximumLineBytes ||
                        parser.eventBytes > parser.limits.maximumEventBytes))
            std::abort();
    }
    if (!failed) {
        const auto rest = parser.finish();
        if (rest && !parser.sawTerminal)
            std::abort();
    }
    // However the body is cut, it reads as it reads byte by byte, one line at a time, with each
    // width of scan the processor has: cut in pieces with the sixteen-byte scans or the wider ones,
    // as the control byte says, and whole with every one.
    const bool checksIdentity = (control & 0x80) != 0;
    const Reading bytes = readInPieces(body, 1, checksIdentity);
    for (const int width : {64, 32, 16}) {
        tavlin::ScenarioEventPayload::holdScansTo(width);
        if (((width == 16) == ((control & 0x40) != 0) && readInPieces(body, piece, checksIdentity) != bytes) ||
            (!body.isEmpty() && readInPieces(body, body.size(), checksIdentity) != bytes))
            std::abort();
    }
    tavlin::ScenarioEventPayload::holdScansTo(64);
    return delivered < 0;
}
