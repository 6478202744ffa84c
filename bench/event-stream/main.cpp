// bench-event-stream [MIB] [ROUNDS] [SEED] [reader|reference]: builds a generation stream of
// about MIB MiB (default 100) that varies as the service's do, drawn from SEED (default 59) so
// that runs compare: thinking notes and chunks of varied words (escaped quotes and line feeds,
// accented and Cyrillic letters, dashes, emoji, outside ASCII at either end, one word to several
// hundred), beats whose times, quotes, speakers and labels differ, phases and heartbeat comments,
// the identity members on every event. It reads it ROUNDS times (default 5) through the stream
// reader, as blocks of 16 KiB from a device, and through line splits of the same bytes.
// The reference it divides by is the in-place split: memchr over the same blocks, each line
// touched where it lies and nothing built. Beside it, for scale: a split that hands every line on
// as a byte array of its own, the byte array's own split, and the line feeds counted in place.
// Then each kind of event alone, and the stream it was first measured on (one text and the same
// beat members again and again), each against the in-place split of its own bytes. It prints the
// median throughputs and how many times slower the reader is than each. With reader or reference
// it runs that alone over the varied stream, or over one kind's stream when a kind is named
// (thinking, chunk, beat, phase, heartbeat), for a profiler, and prints nothing.
// TAVLIN_BENCH_SCAN_BYTES=32 (or 16) holds the reader to the scans of that width, as on a
// processor with AVX2 alone (or with neither), so one machine measures the narrower roads too.
#include "../SeededRandom.h"
#include "api/operations/ScenarioEventStreamParser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype pieceBytes = 16 * 1024;

ScenarioEventStreamIdentity identity()
{
    return {QUuid::fromString(u"7b6f1c2e-3d4a-4b5c-8d9e-0f1a2b3c4d5e"),
            QUuid::fromString(u"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"),
            QUuid::fromString(u"2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e"),
            QUuid::fromString(u"3c4d5e6f-7a8b-4c9d-8e1f-2a3b4c5d6e7f"),
            3,
            QUuid::fromString(u"4d5e6f7a-8b9c-4d0e-9f2a-3b4c5d6e7f80")};
}

QByteArray identityMembers(const ScenarioEventStreamIdentity &id)
{
    const auto text = [](QUuid uuid) { return uuid.toString(QUuid::WithoutBraces).toUtf8(); };
    return "\"project_id\":\"" + text(id.projectID) + "\",\"file_id\":\"" + text(id.fileID) +
           "\",\"sync_run_id\":\"" + text(id.syncRunID) + "\",\"project_transcript_id\":\"" +
           text(id.projectTranscriptID) +
           "\",\"project_transcript_revision\":" + QByteArray::number(id.projectTranscriptRevision) +
           ",\"audio_selects_version_id\":\"" + text(id.audioSelectsVersionID) + '"';
}

QByteArray event(const char *type, const QByteArray &members, const QByteArray &identity)
{
    return QByteArray("event: ") + type + "\ndata: {\"type\":\"" + type + "\"," + members + identity +
           "}\n\n";
}

// The stream the reader was first measured on: one thinking text and the same beat members in
// every event. Kept as a row of its own, beside the varied stream.
QByteArray repetitiveStream(qint64 bytes)
{
    const QByteArray id = identityMembers(identity());
    const QByteArray words = "the interview turns to the harbour, where the boats came in late that winter ";
    QByteArray stream;
    stream.reserve(bytes + 4096);
    for (qint64 n = 0; stream.size() < bytes; ++n) {
        switch (n % 8) {
        case 0:
            stream += ": keep-alive\n\n";
            break;
        case 1:
            stream += event("phase", "\"name\":\"writing\",", id);
            break;
        case 2:
        case 5:
            stream += event("thinking", "\"text\":\"" + words.repeated(1 + n % 12) + "\",", id);
            break;
        case 3:
        case 6:
            stream += event("chunk", "\"text\":\"" + words.repeated(1 + n % 5) + "\",", id);
            break;
        default:
            stream += event("beat",
                            "\"position\":" + QByteArray::number(n % 9000) +
                                ",\"start_time\":12.5,\"end_time\":19.25,\"emotion_tier\":\"warm\","
                                "\"narrative_role\":\"development\",",
                            id);
        }
    }
    return stream;
}

using Random = tavlin::bench::SeededRandom;

// Words as the service writes them into a JSON string: plain English, Latin letters with
// accents, Cyrillic, and the punctuation a model's notes hold, some of it escaped.
constexpr const char *englishWords[] = {
    "the",    "interview", "turns",  "to",     "harbour",   "where",   "boats",   "came",   "in",
    "late",   "that",      "winter", "she",    "remembers", "quiet",   "opening", "scene",  "cut",
    "before", "speaker",   "pauses", "laughs", "archive",   "footage", "and",     "then",   "a",
    "long",   "silence",   "works",  "better", "than",      "any",     "music",   "here",   "maybe",
    "keep",   "the",       "second", "take",   "because",   "it",      "lands",   "harder", "story",
    "beat",   "should",    "open",   "with",   "her",       "voice",   "over",    "wide",   "shot"};
constexpr const char *accentedWords[] = {"café",    "naïve",     "résumé", "déjà",   "vu",     "über",
                                         "São",     "Paulo",     "Zürich", "señora", "piñata", "Ångström",
                                         "fiancée", "coöperate", "Æsir",   "Łódź"};
constexpr const char *cyrillicWords[] = {"интервью", "гавань",  "лодки",  "зимой",  "Анна",   "говорит",
                                         "тишина",   "сцена",   "монтаж", "начало", "потом",  "голос",
                                         "кадр",     "история", "пауза",  "смех",   "и",      "в",
                                         "она",      "помнит",  "лучше",  "чем",    "музыка", "здесь"};
// Pieces that stand between words: dashes, ellipses, quotes (raw, escaped, or as \u escapes),
// escaped line feeds and tabs, a backslash, an emoji raw and as a surrogate pair.
constexpr const char *punctuation[] = {
    ",", ".",  " —",   " –",       "…",       "\\\"",    "\\n", "\\n\\n",         "\\t", "«", "»",
    "“", "”",  "\\\\", " \\u2014", "\\u00e9", "\\u0416", "🎬",   "\\ud83c\\udfac", ":",   ";", "?",
    "!", " (", ")"};
// What may stand at either end of a text: non-ASCII letters and marks, blanks (raw and escaped).
constexpr const char *openings[] = {"«", "—",   "“",    "Анна",          "Ещё",     "Éric", "…",
                                    " ", "\\n", "\\t ", "\\u00c9tienne", "\\u2014", "🎬",    "Ё"};
constexpr const char *endings[] = {"»", "…",   "”",    "—",       "ещё", "café", "!",
                                   " ", "\\n", " \\n", "\\u2026", "ё",   "🎬",    "\\u00a0"};

enum class Style { plain, escaped, accented, cyrillic };

// A text of words words in one of the styles, which may open and end outside ASCII.
QByteArray generatedText(Random &random, int words)
{
    const auto style = Style(random.below(4));
    QByteArray text;
    if (random.percent(30))
        text += random.pick(openings);
    for (int word = 0; word < words; ++word) {
        if (word > 0)
            text += ' ';
        switch (style) {
        case Style::plain:
            text += random.pick(englishWords);
            if (random.percent(8))
                text += random.percent(50) ? "," : ".";
            continue;
        case Style::escaped:
            text += random.pick(englishWords);
            break;
        case Style::accented:
            text += random.percent(25) ? random.pick(accentedWords) : random.pick(englishWords);
            break;
        case Style::cyrillic:
            text += random.percent(85) ? random.pick(cyrillicWords) : random.pick(englishWords);
            break;
        }
        if (random.percent(12))
            text += random.pick(punctuation);
    }
    if (random.percent(30))
        text += random.pick(endings);
    return text;
}

// Mostly notes of a few dozen words, some of one or two, some of several hundred.
int textWords(Random &random, int longest)
{
    const int roll = random.below(10);
    return roll < 3 ? 1 + random.below(8) : roll < 8 ? 10 + random.below(70) : 100 + random.below(longest);
}

QByteArray seconds(Random &random, int from, int span)
{
    // As the service prints its floats: mostly two or three decimals, sometimes a whole one (12.0).
    const int whole = from + random.below(span);
    switch (random.below(5)) {
    case 0:
        return QByteArray::number(whole) + ".0";
    case 1:
        return QByteArray::number(whole) + '.' + QByteArray::number(100 + random.below(900));
    default:
        return QByteArray::number(whole) + '.' + QByteArray::number(10 + random.below(90));
    }
}

constexpr const char *phaseNames[] = {"planning", "retrieval", "optimizing", "writing", "scoring_beats"};
constexpr const char *emotionTiers[] = {"warm",    "tense",  "hopeful", "bittersweet", "quiet-resolve",
                                        "neutral", "joyful", "sombre",  "тёплый"};
constexpr const char *narrativeRoles[] = {"hook",   "setup",      "development", "turn",
                                          "climax", "resolution", "coda",        "rising_action"};
constexpr const char *speakers[] = {"Speaker 1",       "Speaker 2", "Анна Петрова", "José Álvarez",
                                    "Margaret O'Neil", "Dr. Ng",    "Иван",         "Zoë \\\"Z\\\" Park"};

enum class Kind { thinking, chunk, beat, phase, heartbeat };
constexpr int kindCount = 5;
constexpr const char *kindNames[] = {"thinking", "chunk", "beat", "phase", "heartbeat"};

// Of every hundred events of a generation: mostly thinking notes and chunks of the plan, a beat
// now and then, a few phases and heartbeats.
Kind generatedKind(Random &random)
{
    const int roll = random.below(100);
    return roll < 40   ? Kind::thinking
           : roll < 70 ? Kind::chunk
           : roll < 88 ? Kind::beat
           : roll < 92 ? Kind::phase
                       : Kind::heartbeat;
}

QByteArray quoteID(Random &random)
{
    const QByteArray hex = QByteArray::number(random.next() | (1ULL << 63), 16) +
                           QByteArray::number(random.next() | (1ULL << 63), 16);
    return hex.mid(0, 8) + '-' + hex.mid(8, 4) + "-4" + hex.mid(13, 3) + "-8" + hex.mid(17, 3) + '-' +
           hex.mid(20, 12);
}

// One event of the kind, its varying members drawn from random.
QByteArray generatedEvent(Kind kind, Random &random, const QByteArray &id, int &position)
{
    switch (kind) {
    case Kind::thinking:
        return event("thinking", "\"text\":\"" + generatedText(random, textWords(random, 400)) + "\",", id);
    case Kind::chunk:
        return event("chunk", "\"text\":\"" + generatedText(random, textWords(random, 60)) + "\",", id);
    case Kind::beat: {
        const QByteArray start = seconds(random, 0, 3600);
        const QByteArray end =
            QByteArray::number(start.toDouble() + 0.5 + random.below(4000) / 100.0, 'f', 2);
        return event("beat",
                     "\"position\":" + QByteArray::number(position++ % 10000) + ",\"quote_id\":\"" +
                         quoteID(random) + "\",\"text\":\"" + generatedText(random, 4 + random.below(40)) +
                         "\",\"speaker\":\"" + random.pick(speakers) + "\",\"start_time\":" + start +
                         ",\"end_time\":" + end + ",\"emotion_tier\":\"" + random.pick(emotionTiers) +
                         "\",\"narrative_role\":\"" + random.pick(narrativeRoles) + "\",",
                     id);
    }
    case Kind::phase:
        return event("phase", "\"name\":\"" + QByteArray(random.pick(phaseNames)) + "\",", id);
    case Kind::heartbeat:
        break;
    }
    return ": keep-alive\n\n";
}

// A stream of about bytes of events drawn from seed: the kinds mixed as a generation sends
// them, or one kind alone; it ends with the done event.
QByteArray variedStream(qint64 bytes, std::uint64_t seed, std::optional<Kind> only = std::nullopt)
{
    const QByteArray id = identityMembers(identity());
    Random random(seed);
    QByteArray stream;
    stream.reserve(bytes + 64 * 1024);
    int position = 0;
    while (stream.size() < bytes)
        stream += generatedEvent(only ? *only : generatedKind(random), random, id, position);
    return stream;
}

QByteArray withDone(QByteArray stream)
{
    return stream + event("done", "\"story_id\":\"5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a8b\",\"beats_count\":3,",
                          identityMembers(identity()));
}

// The body as the product reads it: a device handing out blocks of at most 16 KiB, each its
// own byte array (as the event-stream body reads them from the network reply).
template<class Take> void readBlocks(const QByteArray &stream, Take take)
{
    QBuffer device;
    device.setData(stream);
    device.open(QIODevice::ReadOnly);
    while (device.bytesAvailable() > 0)
        take(device.read(std::min<qint64>(device.bytesAvailable(), pieceBytes)));
}

// Events delivered, or -1 on a failure.
qint64 readThroughParser(const QByteArray &stream)
{
    ScenarioEventStreamParser parser;
    parser.limits.maximumTotalBytes = stream.size();
    parser.expectedIdentity = identity();
    qint64 events = 0;
    bool failed = false;
    const std::function<void(ScenarioGenerationEvent &&)> deliver = [&](ScenarioGenerationEvent &&) {
        ++events;
    };
    readBlocks(stream,
               [&](const QByteArray &block) { failed = failed || !parser.consumeBytes(block, deliver); });
    const auto rest = parser.finish();
    return !failed && rest ? events + rest->size() : -1;
}

volatile qint64 keptAlive = 0; // keeps the counts from being optimised away

// A plain line reader over the same blocks: every line, carried over a block boundary where it
// has to be, handed on as a byte array of its own.
qint64 splitLines(const QByteArray &stream)
{
    qint64 lines = 0;
    qint64 bytes = 0;
    const std::function<void(QByteArray)> take = [&](QByteArray line) {
        ++lines;
        bytes += line.size();
    };
    QByteArray carried;
    readBlocks(stream, [&](const QByteArray &block) {
        qsizetype start = 0;
        while (start < block.size()) {
            const qsizetype feed = block.indexOf('\n', start);
            if (feed < 0) {
                carried.append(QByteArrayView(block).sliced(start));
                break;
            }
            if (carried.isEmpty()) {
                take(block.sliced(start, feed - start));
            } else {
                carried.append(QByteArrayView(block).sliced(start, feed - start));
                take(std::exchange(carried, QByteArray()));
            }
            start = feed + 1;
        }
    });
    keptAlive = bytes;
    return lines;
}

// The reference the reader is measured against: a split over the same blocks that finds every
// line with memchr and touches it where it lies (its length and first byte), building nothing; only
// a line cut by a block boundary is carried, in one buffer kept from line to line.
qint64 splitLinesInPlace(const QByteArray &stream)
{
    qint64 lines = 0;
    std::uint64_t touched = 0;
    QByteArray carried;
    const auto touch = [&](const char *line, std::size_t size) {
        ++lines;
        touched += size + (size ? std::uint8_t(line[0]) : 0u);
    };
    readBlocks(stream, [&](const QByteArray &block) {
        const char *at = block.constData();
        const char *const end = at + block.size();
        while (at != end) {
            const auto *feed = static_cast<const char *>(std::memchr(at, '\n', std::size_t(end - at)));
            if (!feed) {
                carried.append(at, end - at);
                break;
            }
            if (carried.isEmpty()) {
                touch(at, std::size_t(feed - at));
            } else {
                carried.append(at, feed - at);
                touch(carried.constData(), std::size_t(carried.size()));
                carried.resize(0);
            }
            at = feed + 1;
        }
    });
    keptAlive = qint64(touched);
    return lines;
}

// The library's plain line split: the whole body split at its line feeds into byte arrays.
qint64 splitWithTheLibrary(const QByteArray &stream)
{
    const QList<QByteArray> lines = stream.split('\n');
    keptAlive = lines.size();
    return lines.size() - 1; // the last line feed ends the body
}

// The floor under any line reader: the line feeds counted in place.
qint64 countLineFeeds(const QByteArray &stream)
{
    qint64 lines = 0;
    const char *at = stream.constData();
    const char *const end = at + stream.size();
    while ((at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at))))) {
        ++lines;
        ++at;
    }
    keptAlive = lines;
    return lines;
}

struct Subject
{
    const char *name;
    qint64 (*run)(const QByteArray &);
    std::vector<double> rates; // MiB/s, one per round
    qint64 result = 0;

    double median() const
    {
        std::vector<double> sorted = rates;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    void measure(const QByteArray &stream)
    {
        QElapsedTimer timer;
        timer.start();
        result = run(stream);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        rates.push_back(double(stream.size()) / (1024.0 * 1024.0) / seconds);
    }
};

// A stream measured on its own: the reader against the in-place split.
struct Row
{
    QByteArray label;
    QByteArray stream;
    Subject reader{"event-stream reader", readThroughParser, {}};
    Subject inPlace{"in-place line split", splitLinesInPlace, {}};
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool profileReader = arguments.removeAll(u"reader"_s) > 0;
    const bool profileReference = arguments.removeAll(u"reference"_s) > 0;
    std::optional<Kind> profiledKind;
    for (int kind = 0; kind < kindCount; ++kind) {
        if (arguments.removeAll(QString::fromLatin1(kindNames[kind])) > 0)
            profiledKind = Kind(kind);
    }
    bool ok = true;
    const auto number = [&](qsizetype index, qint64 otherwise) {
        bool read = true;
        const qint64 value = arguments.size() > index ? arguments[index].toLongLong(&read) : otherwise;
        ok = ok && read;
        return value;
    };
    const qint64 mebibytes = number(0, 100);
    const qint64 rounds = number(1, 5);
    const auto seed = std::uint64_t(number(2, 59));
    if (!ok || mebibytes <= 0 || rounds <= 0 || arguments.size() > 3 || (profileReader && profileReference) ||
        (profiledKind && !profileReader && !profileReference)) {
        std::fprintf(stderr, "usage: bench-event-stream [MIB] [ROUNDS] [SEED] [reader|reference [KIND]]\n");
        return 2;
    }
    const QByteArray scanBytes = qgetenv("TAVLIN_BENCH_SCAN_BYTES");
    if (!scanBytes.isEmpty()) {
        const int bytes = scanBytes.toInt();
        if (bytes != 16 && bytes != 32 && bytes != 64) {
            std::fprintf(stderr, "TAVLIN_BENCH_SCAN_BYTES is 16, 32 or 64\n");
            return 2;
        }
        ScenarioEventPayload::holdScansTo(bytes);
    }
    const QByteArray stream =
        withDone(variedStream(mebibytes * 1024 * 1024,
                              profiledKind ? seed + 1 + std::uint64_t(*profiledKind) : seed, profiledKind));

    // Rounds alternate between the subjects, so a change in the machine's load falls on all.
    Subject reader{"event-stream reader", readThroughParser, {}};
    Subject inPlace{"in-place line split", splitLinesInPlace, {}};
    Subject split{"copying line split", splitLines, {}};
    Subject library{"library line split", splitWithTheLibrary, {}};
    Subject count{"line feeds counted", countLineFeeds, {}};
    Subject *const subjects[] = {&reader, &inPlace, &split, &library, &count};
    if (profileReader || profileReference) {
        // One subject alone over the varied stream (or the kind's own, the one its row reads), for a
        // profiler: nothing compared, nothing printed.
        for (qint64 round = 0; round < rounds; ++round)
            keptAlive = (profileReader ? reader : inPlace).run(stream);
        return 0;
    }
    // Each kind alone, in streams a quarter the size, and the old repetitive stream.
    const qint64 rowBytes = std::max<qint64>(1, mebibytes / 4) * 1024 * 1024;
    std::vector<Row> rows;
    for (int kind = 0; kind < kindCount; ++kind)
        rows.push_back(
            {kindNames[kind], withDone(variedStream(rowBytes, seed + 1 + std::uint64_t(kind), Kind(kind)))});
    rows.push_back({"repetitive (old)", withDone(repetitiveStream(rowBytes))});

    for (qint64 round = 0; round < rounds; ++round) {
        for (Subject *subject : subjects)
            subject->measure(stream);
        for (Row &row : rows) {
            row.reader.measure(row.stream);
            row.inPlace.measure(row.stream);
        }
    }
    if (reader.result < 0 ||
        std::any_of(rows.begin(), rows.end(), [](const Row &row) { return row.reader.result < 0; })) {
        std::fprintf(stderr, "the stream reader refused a generated stream\n");
        return 1;
    }
    for (const Subject *lineSplit : {&inPlace, &split, &library}) {
        if (lineSplit->result != count.result) {
            std::fprintf(stderr, "the %s found %lld lines, the count %lld\n", lineSplit->name,
                         qlonglong(lineSplit->result), qlonglong(count.result));
            return 1;
        }
    }
    const double readerRate = reader.median();
    std::printf("varied stream (seed %llu): %.1f MiB, %lld lines, %lld events, %lld rounds (medians), "
                "scans of %d bytes\n",
                static_cast<unsigned long long>(seed), double(stream.size()) / (1024.0 * 1024.0),
                qlonglong(count.result), qlonglong(reader.result), qlonglong(rounds),
                ScenarioEventPayload::scansSixtyFourBytes()   ? 64
                : ScenarioEventPayload::scansThirtyTwoBytes() ? 32
                                                              : 16);
    std::printf("%-22s %10s %16s\n", "", "MiB/s", "reader slower");
    std::printf("%-22s %10.1f\n", reader.name, readerRate);
    for (Subject *reference : {&inPlace, &split, &library, &count}) {
        const double rate = reference->median();
        std::printf("%-22s %10.1f %15.2fx\n", reference->name, rate, rate / readerRate);
    }
    std::printf("\neach kind alone (%.1f MiB a stream)\n", double(rowBytes) / (1024.0 * 1024.0));
    std::printf("%-22s %10s %10s %16s\n", "", "reader", "in-place", "reader slower");
    for (const Row &row : rows)
        std::printf("%-22s %10.1f %10.1f %15.2fx\n", row.label.constData(), row.reader.median(),
                    row.inPlace.median(), row.inPlace.median() / row.reader.median());
    std::printf("\nreference: %s (memchr over the same %lld-byte reads, each line touched where it lies, "
                "nothing built)\nreader / reference (varied stream): %.2fx\n",
                inPlace.name, qlonglong(pieceBytes), inPlace.median() / readerRate);
    return 0;
}
