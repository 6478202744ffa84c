// bench-transcript-read [SEGMENTS...]: reads a transcript reply of each size (20000 unless given)
// the way the application does: the transcript operation over a transport that answers with the
// reply's bytes, then the transcript stage's model with its interval index. Beside it, as the
// reference, Qt's JSON parse of the same bytes (QJsonDocument::fromJson), alone and followed by
// a walk that reads every member of every segment. Prints medians and ranges over several runs.
//
// Memory is measured in a fresh run of this program per reading: the heap held after the read (bytes
// the allocator keeps from the system, freed holes included) against the heap in use for the
// same transcript and model built straight from their values, and the peak resident growth.
#include "api/HTTPTransport.h"
#include "api/operations/TranscriptOperations.h"
#include "content/AudioTranscriptStudioModel.h"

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

const QUuid projectID = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"));
const QUuid fileID = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002"));

QString segmentText(int i)
{
    return QStringLiteral("Quote %1 of the interview, as the speaker said it, with a pause here.").arg(i);
}

QString speakerName(int i)
{
    return QStringLiteral("Speaker %1").arg(i % 3);
}

// A reply shaped like the service's: every member a segment carries, in the service's order.
QByteArray transcriptReply(int count)
{
    QByteArray out =
        "{\"file_id\":\"" + fileID.toString(QUuid::WithoutBraces).toLatin1() + "\",\"segments\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += "{\"id\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
               "\",\"file_id\":\"" + fileID.toString(QUuid::WithoutBraces).toLatin1() +
               "\",\"segment_index\":" + QByteArray::number(i) +
               ",\"start_time\":" + QByteArray::number(i * 4.0 + 0.25) +
               ",\"end_time\":" + QByteArray::number(i * 4.0 + 3.75) + ",\"text\":\"" +
               segmentText(i).toUtf8() + "\",\"speaker\":\"" + speakerName(i).toUtf8() +
               "\",\"confidence\":0.9,\"speaker_confidence\":0.82,\"language\":\"en\"}";
    }
    out += "],\"speakers\":[\"Speaker 0\",\"Speaker 1\",\"Speaker 2\"],\"total_segments\":" +
           QByteArray::number(count) + ",\"duration_seconds\":" + QByteArray::number(count * 4.0) + '}';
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
    if (read.model.phase != AudioTranscriptStudioPhase::ready || read.model.segments.isEmpty()) {
        std::fprintf(stderr, "the transcript did not build its model\n");
        std::exit(1);
    }
    return read;
}

// The same values without any JSON: what reading has to keep.
Read builtTranscript(int count)
{
    Read read;
    read.transcript.fileID = fileID;
    read.transcript.speakers = {QStringLiteral("Speaker 0"), QStringLiteral("Speaker 1"),
                                QStringLiteral("Speaker 2")};
    read.transcript.durationSeconds = count * 4.0;
    read.transcript.segments.reserve(count);
    for (int i = 0; i < count; ++i)
        read.transcript.segments.append(
            {QUuid::createUuid(), i, i * 4.0 + 0.25, i * 4.0 + 3.75, segmentText(i), speakerName(i)});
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
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--heap"), what, QString::number(count)});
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
    if (app.arguments().size() == 4 && app.arguments().at(1) == u"--heap")
        return heapChild(app.arguments().at(2), app.arguments().at(3).toInt());
    QList<int> sizes;
    for (const QString &argument : app.arguments().mid(1))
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
