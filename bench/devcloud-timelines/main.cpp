// bench-devcloud-timelines [--clips N] [--runs R]: the local stand-in of the service over whole
// timelines, measured in its own processor time (as the tests' process reads it), the fastest of R
// runs (3 by default):
// - every step of the tests' long documentary (about 1,250 spine clips by default, and twice as
//   many, with a story of a beat every eight clips) that passes through the stand-in, in FCPXML, in
//   XMEML and in XMEML with every clip item's file written whole (and twice the media at twice the
//   clips), at N and 2N clips, and their ratio: about 2 for a step that grows with the clips, 4 for
//   one that meets every clip for every clip. The stand-in's steps: the preview of the timeline
//   sanitized as the client sends it, its upload, the story's timeline saved as FCPXML and as XMEML
//   for each editor, the edit list and the other side files (the CSV of the beats reads no
//   timeline: little more than a request's own cost, its ratio stays well under 2), and the copy of
//   the timeline with the story's markers. The client's steps over the stand-in's preview, in this thread's processor
//   time: the mix plan at the editor's levels and the mix command for the engine. A step shorter
//   than a fifth of a second at N runs several times a run (as many at 2N), so that the stand-in's
//   clock, which counts hundredths of a second, weighs little;
// - the refusal of a timeline over a bound of the reading (a text of 60 MB, 200,000 attributes on
//   one element) beside the preview of plain markers of as many bytes, read whole: a refusal that
//   reads on past its bound shows as a ratio near 1 or above.
#include "../PlainTimelines.h"
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "TimelineMixing.h"
#include "core/JSONValue.h"
#include "media/LocalAudioMixdownCoordinator.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/LongDocumentary.h"
#include "support/TimelineBounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;
using namespace std::string_literals;
using tavlin::bench::fastest;
using tavlin::bench::fcpxml;
using tavlin::bench::markersOf;
using tavlin::bench::threadMs;

namespace {

using Clock = std::function<double()>;

// The steps of one dialect at N and 2N clips, in the order first met.
class Steps
{
public:
    explicit Steps(int runs) : runs_(runs) {}

    // `work` as step `name` at N clips (twice false) or 2N, by `clock` in milliseconds: per time it
    // runs, over the fastest of the runs. The times a run does it are found at N and kept at 2N.
    void measure(const char *whose, const std::string &name, bool twice, const Clock &clock,
                 const std::function<void()> &work)
    {
        auto step = std::ranges::find_if(steps_, [&](const Step &each) { return each.name == name; });
        if (step == steps_.end()) {
            // As many times as take a fifth of a second by the clock (a step of a hundredth of a
            // second or less reads as none on the stand-in's).
            int times = 0;
            const double before = clock();
            do
                work();
            while (++times < 10'000 && clock() - before < 200);
            steps_.push_back({whose, name, {0, 0}, times});
            step = steps_.end() - 1;
        }
        const int times = step->times;
        const auto repeated = [&] {
            for (int time = 0; time < times; ++time)
                work();
        };
        step->at[twice] = fastest(runs_, repeated, clock) / times;
    }

    void print(const char *dialect, int clips) const
    {
        for (const Step &step : steps_)
            std::printf("%-26s %-8s %-21s %9.1f ms at %d   %9.1f ms at %d   x%.2f\n", dialect, step.whose,
                        step.name.c_str(), step.at[0], clips, step.at[1], 2 * clips,
                        step.at[0] > 0 ? step.at[1] / step.at[0] : 0.0);
        std::fflush(stdout);
    }

private:
    struct Step
    {
        const char *whose;
        std::string name;
        double at[2];
        int times;
    };
    int runs_;
    std::vector<Step> steps_;
};

// A read of an export of the project's file, its reply uncompressed (the stand-in's compression of
// a long export is not the export's work).
int exportStatus(DevCloudProcess &cloud, const QByteArray &token, const QString &projectId,
                 const QString &fileId, const QString &route, const QString &query)
{
    SyncHttpClient http(cloud.sslConfiguration());
    http.setBearerToken(token);
    QUrl url = cloud.url(u"/projects/%1/files/%2"_s.arg(projectId, fileId) + route);
    url.setQuery(query);
    return http.send("GET", url, {}, {{"Accept-Encoding", "identity"}}).status;
}

// The long documentary at `size` clips in one dialect through every step, or why it could not be.
QString walk(DevCloudProcess &cloud, QByteArray &token, const QTemporaryDir &folder, Steps &steps, int size,
             bool twice, bool xmeml, bool filesWhole)
{
    const Clock standIn = [&cloud] { return double(cloud.processorTime().count()); };
    const LongDocumentary film = longDocumentary(
        size, 20270102, {.filesWhole = filesWhole, .mediaScale = filesWhole && twice ? 2 : 1});
    const QString path = folder.filePath(u"Верфь-%1.%2"_s.arg(size).arg(xmeml ? u"xml"_s : u"fcpxml"_s));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(xmeml ? film.xmeml : film.fcpxml) < 0)
        return u"the film cannot be written"_s;
    file.close();
    const auto sanitized = defaultTimelineSanitizer().sanitize(path);
    if (!sanitized)
        return u"the sanitizer refused the film"_s;

    std::optional<TimelinePreviewResponse> preview;
    QString problem;
    steps.measure("stand-in", "preview", twice, standIn,
                  [&] { preview = previewTimeline(cloud, token, sanitized->xml, &problem); });
    if (!preview)
        return problem;
    const auto levels = timelineLevels(sanitized->xml);
    std::optional<QList<TimelineAudioMixdownClip>> plan;
    steps.measure("client", "mix plan", twice, threadMs, [&] {
        auto clips = audioMixdownClips(*preview);
        plan = clips ? std::optional(withClipLevels(std::move(*clips), levels)) : std::nullopt;
    });
    if (!plan || plan->isEmpty())
        return u"no mix plan"_s;
    steps.measure("client", "mix command", twice, threadMs, [&] {
        QList<LocalMixdownInput> inputs;
        for (const TimelineAudioMixdownClip &clip : *plan)
            inputs.append({QUrl(u"file:///media/x.wav"_s), clip.startMilliseconds, clip.offsetMilliseconds,
                           clip.durationMilliseconds, clip.sourceChannel, clip.sourceDurationMilliseconds,
                           clip.level});
        const JSONValue payload(LocalAudioMixdownCoordinator::commandPayload(
            LocalAudioMixdownCoordinator::artifactText(QUuid::createUuid()), u"/tmp/mix.wav"_s, inputs));
        (void)payload.toJson();
    });

    // A project over a mix whose transcript is the story's lines, the film uploaded as the client
    // does, and a story of exactly those lines.
    const QJsonArray beats = longDocumentaryBeats(film, size / 8);
    if (!cloud.writeStateFile(u"fixtures/transcript.json"_s, QJsonDocument(beats).toJson()))
        return u"the transcript cannot be written"_s;
    const QString projectId = cloud.createProject(token, u"Верфь"_s);
    const QString fileId =
        cloud.uploadFile(token, projectId, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'v'));
    const bool processed = !fileId.isEmpty() && cloud.waitForProcessing(token, projectId, fileId);
    QFile::remove(cloud.stateDir() + u"/fixtures/transcript.json"_s);
    if (!processed)
        return u"the mix was not processed"_s;
    QString xmlId;
    steps.measure("stand-in", "upload", twice, standIn, [&] {
        xmlId = cloud.uploadFile(token, projectId, QFileInfo(path).fileName(), u"application/xml"_s,
                                 sanitized->xml);
    });
    if (xmlId.isEmpty())
        return u"the upload failed"_s;
    const QString storyId = cloud.generateStory(token, projectId, fileId);
    if (storyId.isEmpty())
        return u"no story was generated"_s;
    if (const QString given = cloud.storyBeatsGiven(fileId, storyId, beats); !given.isEmpty())
        return given;
    token = cloud.accessToken();

    const QString story = u"fps=23.976&story_id="_s + storyId;
    const QString narrative = story + u"&buffer=0.5&xml_file_id="_s + xmlId;
    struct Export
    {
        std::string step;
        QString route, query;
    };
    std::vector<Export> exports{
        {"story FCPXML", u"/export/narrative-fcpxml"_s, narrative},
        {"story XMEML", u"/export/narrative-xml"_s, narrative + u"&nle_target=premiere"_s},
        {"story XMEML (other)", u"/export/narrative-xml"_s, narrative + u"&nle_target=davinci"_s},
    };
    for (const char *format : {"edl", "srt", "text", "csv", "fcpx-titles"})
        exports.push_back({"side file "s + format, u"/export/markers"_s,
                           story + u"&format="_s + QLatin1StringView(format) + u"&xml_file_id="_s + xmlId});
    exports.push_back(
        {"markers copy", u"/export/annotated-xml"_s, u"story_id="_s + storyId + u"&xml_file_id="_s + xmlId});
    for (const Export &each : exports) {
        int status = 0;
        steps.measure("stand-in", each.step, twice, standIn, [&] {
            status = exportStatus(cloud, token, projectId, fileId, each.route, each.query);
        });
        if (status != 200)
            return u"%1 answered %2"_s.arg(QString::fromStdString(each.step)).arg(status);
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options{.clips = 1250};
    if (!bench::readOptions(argc, argv, options, "bench-devcloud-timelines [--clips N] [--runs R]"))
        return 2;
    const int clips = options.clips, runs = options.runs;
    DevCloudProcess::Options standInOptions;
    standInOptions.jobReads = 0;
    DevCloudProcess cloud(standInOptions);
    if (!cloud.start()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(cloud.errorString()));
        return 1;
    }
    QByteArray token = cloud.accessToken();
    QTemporaryDir folder;
    struct Dialect
    {
        const char *name;
        bool xmeml, filesWhole;
    };
    for (const Dialect &dialect : {Dialect{"fcpxml", false, false}, Dialect{"xmeml", true, false},
                                   Dialect{"xmeml, files written whole", true, true}}) {
        Steps steps(runs);
        for (const bool twice : {false, true})
            if (const QString problem = walk(cloud, token, folder, steps, clips * (twice ? 2 : 1), twice,
                                             dialect.xmeml, dialect.filesWhole);
                !problem.isEmpty()) {
                std::fprintf(stderr, "%s at %d clips: %s\n", dialect.name, clips * (twice ? 2 : 1),
                             qPrintable(problem));
                return 1;
            }
        steps.print(dialect.name, clips);
    }

    const Clock standIn = [&cloud] { return double(cloud.processorTime().count()); };
    const auto preview = [&](const QByteArray &timeline) {
        int status = 0;
        const double ms = fastest(
            runs, [&] { status = cloud.previewTimeline(token, timeline).status; }, standIn);
        return std::pair{ms, status};
    };
    const QByteArray text = fcpxml({}, "<n>" + QByteArray(60'000'000, 'a') + "</n>");
    const QByteArray attributes = fcpxml({}, "<marker" + manyAttributes(200'000) + "/>");
    for (const auto &[what, timeline] :
         {std::pair{"a text of 60 MB", &text}, std::pair{"200,000 attributes on one element", &attributes}}) {
        const auto [refused, status] = preview(*timeline);
        const auto [whole, plainStatus] = preview(markersOf(timeline->size()));
        std::printf("refusal of %-34s %8.0f ms (%d)   plain markers of as many bytes %8.0f ms (%d)   x%.2f\n",
                    what, refused, status, whole, plainStatus, whole > 0 ? refused / whole : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
