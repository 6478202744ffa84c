// bench-event-stream [MIB] [ROUNDS] [reader|reference]: builds a generation stream of about MIB
// MiB (default 100) of events shaped like the service's (event and data lines, the identity
// members on every event, heartbeat comments), then reads it ROUNDS times (default 5) through the
// stream reader, as blocks of 16 KiB from a device, and through line splits of the same bytes.
// The reference it divides by is the in-place split: memchr over the same blocks, each line
// touched where it lies and nothing built. Beside it, for scale: a split that hands every line on
// as a byte array of its own, the byte array's own split, and the line feeds counted in place.
// It prints the median throughputs and how many times slower the reader is than each. With a
// third argument it runs the reader or the reference alone, for a profiler, and prints nothing.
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
#include <utility>
#include <vector>

using namespace tavlin;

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

QByteArray generatedStream(qint64 bytes)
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
    stream += event("done", "\"story_id\":\"5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a8b\",\"beats_count\":3,", id);
    return stream;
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

    double median()
    {
        std::sort(rates.begin(), rates.end());
        return rates[rates.size() / 2];
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qint64 mebibytes = arguments.size() > 1 ? arguments[1].toLongLong() : 100;
    const int rounds = arguments.size() > 2 ? arguments[2].toInt() : 5;
    const QString alone = arguments.size() > 3 ? arguments[3] : QString();
    const int profiling = alone == u"reader" ? 1 : alone == u"reference" ? 2 : 0;
    if (mebibytes <= 0 || rounds <= 0 || (!alone.isEmpty() && !profiling)) {
        std::fprintf(stderr, "usage: bench-event-stream [MIB] [ROUNDS] [reader|reference]\n");
        return 2;
    }
    const QByteArray stream = generatedStream(mebibytes * 1024 * 1024);

    // Rounds alternate between the subjects, so a change in the machine's load falls on all.
    Subject reader{"event-stream reader", readThroughParser, {}};
    Subject inPlace{"in-place line split", splitLinesInPlace, {}};
    Subject split{"copying line split", splitLines, {}};
    Subject library{"library line split", splitWithTheLibrary, {}};
    Subject count{"line feeds counted", countLineFeeds, {}};
    Subject *const subjects[] = {&reader, &inPlace, &split, &library, &count};
    if (profiling) {
        // One subject alone, for a profiler: nothing compared, nothing printed.
        for (int round = 0; round < rounds; ++round)
            keptAlive = (profiling == 1 ? reader : inPlace).run(stream);
        return 0;
    }
    for (int round = 0; round < rounds; ++round) {
        for (Subject *subject : subjects) {
            QElapsedTimer timer;
            timer.start();
            subject->result = subject->run(stream);
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            subject->rates.push_back(double(stream.size()) / (1024.0 * 1024.0) / seconds);
        }
    }
    if (reader.result < 0) {
        std::fprintf(stderr, "the stream reader refused the generated stream\n");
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
    std::printf("stream: %.1f MiB, %lld lines, %lld events, %d rounds (medians)\n",
                double(stream.size()) / (1024.0 * 1024.0), qlonglong(count.result), qlonglong(reader.result),
                rounds);
    std::printf("%-22s %10s %16s\n", "", "MiB/s", "reader slower");
    std::printf("%-22s %10.1f\n", reader.name, readerRate);
    for (Subject *reference : {&inPlace, &split, &library, &count}) {
        const double rate = reference->median();
        std::printf("%-22s %10.1f %15.2fx\n", reference->name, rate, rate / readerRate);
    }
    std::printf("reference: %s (memchr over the same %lld-byte reads, each line touched where it lies, "
                "nothing built)\nreader / reference: %.2fx\n",
                inPlace.name, qlonglong(pieceBytes), inPlace.median() / readerRate);
    return 0;
}
