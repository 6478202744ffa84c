// bench-transcript-read [--seed S] [--repetitive] [SEGMENTS...]: reads a transcript reply of each
// size (20000 unless given) the way the application does: the transcript operation over a transport
// that answers with the reply's bytes, then the transcript stage's model with its interval index.
// The reply carries the seeded interview of bench-transcript-reader (SEED 67 unless given: speakers
// with Cyrillic and accented names, quotes of one word to several sentences in English or Russian
// with quotes, dashes and numbers, uneven times and gaps, a few quotes without a speaker), every
// member as the service writes it; --repetitive the reply first measured ("Quote %1 of the
// interview" every 4 s). Beside it, as the
// reference, Qt's JSON parse of the same bytes (QJsonDocument::fromJson), alone and followed by
// a walk that reads every member of every segment. Prints medians and ranges over several runs.
//
// Memory is measured in a fresh run of this program per reading: the heap held after the read (bytes
// the allocator keeps from the system, freed holes included) against the heap in use for the
// same transcript and model built straight from their values, and the peak resident growth.
#include "api/HTTPTransport.h"
#include "api/operations/TranscriptOperations.h"
#include "content/AudioTranscriptStudioModel.h"
#include "interview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <vector>

using namespace tavlin;

namespace {

constexpr int timedRuns = 7;

// The transcript the replies carry: drawn from seed, or the one first measured.
std::uint64_t seed = 67;
bool repetitive = false;

const QUuid projectID = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"));
const QUuid fileID = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002"));

// A JSON string as the service writes it: quotes, backslashes and control characters escaped, the
// rest as UTF-8.
QByteArray jsonString(const QString &text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

bool isRussian(const QString &text)
{
    return std::ranges::any_of(text, [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// The transcript a reply carries: the varied interview of the reader's bench (or, with
// --repetitive, the one first measured).
bench::Transcript benchTranscript(int count)
{
    return repetitive ? bench::repetitiveTranscript(count) : bench::variedTranscript(count, seed);
}

// A reply shaped like the service's: every member a segment carries, in the service's order, the
// confidences varying from quote to quote and the language the quote is spoken in.
QByteArray transcriptReply(int count)
{
    const bench::Transcript transcript = benchTranscript(count);
    const QByteArray file = fileID.toString(QUuid::WithoutBraces).toLatin1();
    QByteArray out = "{\"file_id\":\"" + file + "\",\"segments\":[";
    double duration = 0;
    for (const AudioTranscriptSegment &segment : transcript.segments) {
        if (segment.index > 0)
            out += ',';
        const int spread = int(qHash(segment.id) % 1000);
        out += "{\"id\":\"" + segment.id.toString(QUuid::WithoutBraces).toLatin1() + "\",\"file_id\":\"" +
               file + "\",\"segment_index\":" + QByteArray::number(segment.index) +
               ",\"start_time\":" + QByteArray::number(segment.startTime, 'f', 3) +
               ",\"end_time\":" + QByteArray::number(segment.endTime, 'f', 3) +
               ",\"text\":" + jsonString(segment.text) +
               ",\"speaker\":" + (segment.speaker ? jsonString(*segment.speaker) : QByteArray("null")) +
               ",\"confidence\":" + QByteArray::number(0.55 + spread / 2300.0, 'g', 4) +
               ",\"speaker_confidence\":" + QByteArray::number(0.4 + (spread % 97) / 170.0, 'g', 3) +
               ",\"language\":\"" + (isRussian(segment.text) ? "ru" : "en") + "\"}";
        duration = std::max(duration, segment.endTime);
    }
    out += "],\"speakers\":[";
    for (qsizetype at = 0; at < transcript.speakers.size(); ++at)
        out += (at ? "," : "") + jsonString(transcript.speakers[at]);
    out += "],\"total_segments\":" + QByteArray::number(count) +
           ",\"duration_seconds\":" + QByteArray::number(duration, 'f', 3) + '}';
    return out;
}

class ReplyTransport final : public HTTPTransport
{
public:
    explicit ReplyTransport(QByteArray body) : m_body(std::move(body)) {}
    QCoro::Task<HTTPSendResult> send(HTTPRequest, qint64, bool, std::stop_token) override
    {
        HTTPResponse response;
        response.statusCode = 200;
        response.body = m_body;
        co_return response;
    }

private:
    QByteArray m_body;
};

struct Read
{
    AudioTranscript transcript;
    AudioTranscriptStudioModel model;
};

Read readTranscript(const QByteArray &reply)
{
    const APIClient client{QUrl(QStringLiteral("https://api.example.test/api")),
                           std::make_shared<ReplyTransport>(reply), nullptr};
    auto transcript =
        QCoro::waitFor(tavlin::transcript(client, projectID, fileID, QStringLiteral("token"), {}));
    if (!transcript) {
        std::fprintf(stderr, "the transcript was refused\n");
        std::exit(1);
    }
    Read read{std::move(*transcript), {}};
    read.model = AudioTranscriptStudioModel::build(read.transcript, fileID, std::nullopt);
    // A few quotes attributed to nobody leave the model partial, with every segment in it.
    if ((read.model.phase != AudioTranscriptStudioPhase::ready &&
         read.model.phase != AudioTranscriptStudioPhase::partial) ||
        read.model.segments.size() != read.transcript.segments.size()) {
        std::fprintf(stderr, "the transcript did not build its model\n");
        std::exit(1);
    }
    return read;
}

// The same values without any JSON: what reading has to keep.
Read builtTranscript(int count)
{
    bench::Transcript transcript = benchTranscript(count);
    Read read;
    read.transcript.fileID = fileID;
    read.transcript.speakers = std::move(transcript.speakers);
    double duration = 0;
    for (const AudioTranscriptSegment &segment : transcript.segments)
        duration = std::max(duration, segment.endTime);
    read.transcript.durationSeconds = duration;
    read.transcript.segments = std::move(transcript.segments);
    read.model = AudioTranscriptStudioModel::build(read.transcript, fileID, std::nullopt);
    return read;
}

double qtParse(const QByteArray &reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    return document.object().value(QLatin1StringView("segments")).toArray().size();
}

double qtParseAndWalk(const QByteArray &reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    const QJsonArray segments = document.object().value(QLatin1StringView("segments")).toArray();
    double sum = 0;
    for (const QJsonValue &element : segments) {
        const QJsonObject segment = element.toObject();
        sum += QUuid::fromString(segment.value(QLatin1StringView("id")).toString()).isNull();
        sum += QUuid::fromString(segment.value(QLatin1StringView("file_id")).toString()).isNull();
        sum += segment.value(QLatin1StringView("segment_index")).toInteger();
        sum += segment.value(QLatin1StringView("start_time")).toDouble();
        sum += segment.value(QLatin1StringView("end_time")).toDouble();
        sum += segment.value(QLatin1StringView("text")).toString().size();
        sum += segment.value(QLatin1StringView("speaker")).toString().size();
        sum += segment.value(QLatin1StringView("confidence")).toDouble();
        sum += segment.value(QLatin1StringView("speaker_confidence")).toDouble();
        sum += segment.value(QLatin1StringView("language")).toString().size();
    }
    return sum;
}

struct Spread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

double milliseconds(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct HeapFigures
{
    double heldMiB = 0;  // from the system, holes included
    double inUseMiB = 0; // handed out
    double peakMiB = 0;  // resident growth at its highest
};

double heapHeld()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.arena + info.hblkhd);
}

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM").
double statusBytes(const char *name)
{
    double kib = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(name);
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, name, length) == 0 && line[length] == ':')
                kib = std::atof(line + length + 1);
        }
        std::fclose(status);
    }
    return kib * 1024.0;
}

// Starts the resident peak over from the current size.
void resetResidentPeak()
{
    if (FILE *clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
}

// Measures the heap that `keep` leaves behind while its result lives; run in a fresh process so
// that no memory freed earlier is handed out again.
template<class Keep> HeapFigures heapAfter(Keep keep)
{
    malloc_trim(0);
    resetResidentPeak();
    const double held = heapHeld(), inUse = heapInUse(), resident = statusBytes("VmRSS");
    const auto kept = keep();
    const HeapFigures figures{(heapHeld() - held) / 1048576.0, (heapInUse() - inUse) / 1048576.0,
                              (statusBytes("VmHWM") - resident) / 1048576.0};
    (void)kept;
    return figures;
}

// The figures of one measurement, from a fresh run of this program.
HeapFigures measuredInChild(const QString &what, int count)
{
    QProcess child;
    QStringList arguments{QStringLiteral("--seed"), QString::number(seed)};
    if (repetitive)
        arguments.append(QStringLiteral("--repetitive"));
    child.start(QCoreApplication::applicationFilePath(),
                arguments + QStringList{QStringLiteral("--heap"), what, QString::number(count)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {};
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return {};
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()};
}

int heapChild(const QString &what, int count)
{
    HeapFigures figures;
    if (what == u"values") {
        figures = heapAfter([&] { return builtTranscript(count); });
    } else {
        const QByteArray reply = transcriptReply(count);
        if (what == u"read")
            figures = heapAfter([&] { return readTranscript(reply); });
        else
            figures = heapAfter([&] { return QJsonDocument::fromJson(reply); });
    }
    std::printf("%f %f %f\n", figures.heldMiB, figures.inUseMiB, figures.peakMiB);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    repetitive = arguments.removeAll(QStringLiteral("--repetitive")) > 0;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--seed")); at >= 0) {
        bool ok = false;
        seed = at + 1 < arguments.size() ? arguments.at(at + 1).toULongLong(&ok) : 0;
        if (!ok) {
            std::fprintf(stderr, "usage: bench-transcript-read [--seed S] [--repetitive] [SEGMENTS...]\n");
            return 2;
        }
        arguments.remove(at, 2);
    }
    if (arguments.size() == 3 && arguments.at(0) == u"--heap")
        return heapChild(arguments.at(1), arguments.at(2).toInt());
    QList<int> sizes;
    for (const QString &argument : std::as_const(arguments))
        sizes.append(argument.toInt());
    if (sizes.isEmpty())
        sizes = {20000};

    for (const int count : std::as_const(sizes)) {
        if (count <= 0)
            return 2;
        const QByteArray reply = transcriptReply(count);
        std::printf("%d segments, %.1f MiB of JSON; %d runs, median [min-max]\n", count,
                    double(reply.size()) / 1048576.0, timedRuns);

        std::vector<double> ours, parse, parseAndWalk;
        volatile double sink = 0;
        for (int run = 0; run < timedRuns; ++run) {
            ours.push_back(milliseconds([&] { sink = sink + readTranscript(reply).model.segments.size(); }));
            parse.push_back(milliseconds([&] { sink = sink + qtParse(reply); }));
            parseAndWalk.push_back(milliseconds([&] { sink = sink + qtParseAndWalk(reply); }));
        }
        const Spread read = spread(ours), qt = spread(parse), qtWalk = spread(parseAndWalk);
        std::vector<double> toParse, toWalk;
        for (int run = 0; run < timedRuns; ++run) {
            toParse.push_back(ours[size_t(run)] / parse[size_t(run)]);
            toWalk.push_back(ours[size_t(run)] / parseAndWalk[size_t(run)]);
        }
        const Spread ratioParse = spread(toParse), ratioWalk = spread(toWalk);
        std::printf("  %-44s %8.1f ms [%.1f-%.1f]\n", "read, model, index", read.median, read.low, read.high);
        std::printf("  %-44s %8.1f ms [%.1f-%.1f]\n", "QJsonDocument::fromJson", qt.median, qt.low, qt.high);
        std::printf("  %-44s %8.1f ms [%.1f-%.1f]\n", "QJsonDocument::fromJson + walk of every segment",
                    qtWalk.median, qtWalk.low, qtWalk.high);
        std::printf("  ratio to QJsonDocument::fromJson:             %.2fx [%.2f-%.2f] (bar 1.5)\n",
                    ratioParse.median, ratioParse.low, ratioParse.high);
        std::printf("  ratio to QJsonDocument::fromJson + walk:      %.2fx [%.2f-%.2f]\n", ratioWalk.median,
                    ratioWalk.low, ratioWalk.high);

        const HeapFigures values = measuredInChild(QStringLiteral("values"), count);
        const HeapFigures reading = measuredInChild(QStringLiteral("read"), count);
        const HeapFigures qtDocument = measuredInChild(QStringLiteral("qt"), count);
        std::printf(
            "  values kept (transcript and model built from values): %6.1f MiB in use, %6.1f MiB held\n",
            values.inUseMiB, values.heldMiB);
        std::printf("  after the read: %6.1f MiB held, %6.1f MiB in use, peak %6.1f MiB resident\n",
                    reading.heldMiB, reading.inUseMiB, reading.peakMiB);
        std::printf("  held after the read / values kept:            %.2fx (bar 1.5)\n",
                    reading.heldMiB / values.inUseMiB);
        std::printf("  QJsonDocument of the reply: %6.1f MiB held, peak %6.1f MiB resident\n",
                    qtDocument.heldMiB, qtDocument.peakMiB);
    }
    return 0;
}
