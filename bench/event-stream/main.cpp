// bench-event-stream [MIB] [ROUNDS]: builds a generation stream of about MIB MiB (default 100) of
// events shaped like the service's (event and data lines, the identity members on every event,
// heartbeat comments), then reads it ROUNDS times (default 5) in 16 KiB pieces through the
// stream reader and through a plain line split that hands each line on as text (and, for
// scale, one that only copies the bytes out), and prints the median throughputs and the ratio.
#include "api/operations/ScenarioEventStreamParser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// Events delivered, or -1 on a failure.
qint64 readThroughParser(const QByteArray &stream)
{
    ScenarioEventStreamParser parser;
    parser.limits.maximumTotalBytes = stream.size();
    parser.expectedIdentity = identity();
    qint64 events = 0;
    const auto deliver = [&](ScenarioGenerationEvent) { ++events; };
    for (qsizetype at = 0; at < stream.size(); at += pieceBytes) {
        if (!parser.consumeBytes(QByteArrayView(stream).sliced(at, std::min(pieceBytes, stream.size() - at)),
                                 deliver))
            return -1;
    }
    const auto rest = parser.finish();
    return rest ? events + rest->size() : -1;
}

volatile qint64 keptAlive = 0; // keeps the lines from being optimised away

// Lines as a reader that splits on line feeds hands them on: each copied out of the pieces
// (carried over a piece boundary), and with `asText` also decoded from UTF-8 to text.
template<bool asText> qint64 splitLines(const QByteArray &stream)
{
    qint64 lines = 0;
    qint64 units = 0;
    QByteArray carried;
    for (qsizetype at = 0; at < stream.size(); at += pieceBytes) {
        const QByteArrayView piece =
            QByteArrayView(stream).sliced(at, std::min(pieceBytes, stream.size() - at));
        qsizetype start = 0;
        while (start < piece.size()) {
            const void *feed = std::memchr(piece.data() + start, '\n', size_t(piece.size() - start));
            if (!feed) {
                carried.append(piece.sliced(start));
                break;
            }
            const qsizetype end = static_cast<const char *>(feed) - piece.data();
            const QByteArrayView run = piece.sliced(start, end - start);
            if (carried.isEmpty()) {
                if constexpr (asText)
                    units += QString::fromUtf8(run).size();
                else
                    units += run.toByteArray().size();
            } else {
                carried.append(run);
                if constexpr (asText)
                    units += QString::fromUtf8(carried).size();
                else
                    units += carried.size();
                carried.clear();
            }
            ++lines;
            start = end + 1;
        }
    }
    keptAlive = units;
    return lines;
}

template<class Run> double medianMiBPerSecond(const QByteArray &stream, int rounds, Run run, qint64 &result)
{
    std::vector<double> rates;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        result = run(stream);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        rates.push_back(double(stream.size()) / (1024.0 * 1024.0) / seconds);
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qint64 mebibytes = arguments.size() > 1 ? arguments[1].toLongLong() : 100;
    const int rounds = arguments.size() > 2 ? arguments[2].toInt() : 5;
    if (mebibytes <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: bench-event-stream [MIB] [ROUNDS]\n");
        return 2;
    }
    const QByteArray stream = generatedStream(mebibytes * 1024 * 1024);

    qint64 events = 0;
    qint64 lines = 0;
    const double parser = medianMiBPerSecond(stream, rounds, readThroughParser, events);
    const double split = medianMiBPerSecond(stream, rounds, splitLines<true>, lines);
    const double bytesSplit = medianMiBPerSecond(stream, rounds, splitLines<false>, lines);
    if (events < 0) {
        std::fprintf(stderr, "the stream reader refused the generated stream\n");
        return 1;
    }
    std::printf("stream: %.1f MiB, %lld lines, %lld events, %d rounds (medians)\n",
                double(stream.size()) / (1024.0 * 1024.0), qlonglong(lines), qlonglong(events), rounds);
    std::printf("%-22s %10s\n", "", "MiB/s");
    std::printf("%-22s %10.1f\n", "event-stream reader", parser);
    std::printf("%-22s %10.1f\n", "line split to text", split);
    std::printf("%-22s %10.1f\n", "line split to bytes", bytesSplit);
    std::printf("ratio (text split / reader): %.2f\n", split / parser);
    return 0;
}
