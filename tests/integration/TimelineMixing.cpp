/*
 * Takes a timeline from its XML through the service's preview to a mix made by a real engine
 * process, and measures the decoded sound. Listing cuts and mixing start from the same pair, a
 * cleaned document and its preview: clips are planned from the preview and levels come from the
 * cleaned XML, so the played stretches describe the plan that gets mixed. A step that fails writes
 * its reason through the problem pointer, which must point to a string, and ends the run there.
 * Tone and burst measurements assume samples at the one analysis rate that decoding asks for.
 */
#include "TimelineMixing.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "api/GeneratedAPITimeline.h"
#include "api/operations/TimelineXMLOperations.h"
#include "core/JSONValue.h"
#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaResolver.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineSanitizer.h"
#include "support/TestPaths.h"
#include "support/TestTime.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace Qt::StringLiterals;

namespace tavlin::test {

std::optional<TimelinePreviewResponse> previewTimeline(DevCloudProcess &cloud, const QByteArray &token,
                                                       const QByteArray &xml, QString *problem)
{
    const HttpResult reply = cloud.previewTimeline(token, xml);
    if (reply.status != 200) {
        *problem = u"preview answered %1: %2"_s.arg(reply.status).arg(QString::fromUtf8(reply.body));
        return std::nullopt;
    }
    const auto wire = coding::decodeJSON<GeneratedAPI::XmlParsePreviewResponse>(reply.body);
    if (!wire) {
        *problem = u"the client cannot decode the preview"_s;
        return std::nullopt;
    }
    // Decoding takes two steps: the JSON into the generated wire type, then that into the type the
    // planner takes. Each can fail on its own, hence the two messages.
    const auto converted = timelinePreviewResponse(*wire);
    if (!converted) {
        *problem = u"the client cannot read the preview"_s;
        return std::nullopt;
    }
    return *converted;
}

// A feature-length timeline mixes for over a minute on a machine of two cores that runs the suite.
constexpr int engineBoundMs = 300000;

bool mixWithEngine(const QList<LocalMixdownInput> &inputs, const QString &output, QString *problem,
                   QJsonObject *answer)
{
    const JSONValue payload(LocalAudioMixdownCoordinator::commandPayload(
        LocalAudioMixdownCoordinator::artifactText(QUuid::createUuid()), output, inputs));
    // The payload goes through JSON text because the command below is built from Qt's JSON types,
    // not from JSONValue.
    const auto encoded = payload.toJson();
    if (!encoded) {
        *problem = u"the mixdown payload does not encode"_s;
        return false;
    }
    QJsonObject command{{u"version"_s, 1},
                        {u"id"_s, 1},
                        {u"command"_s, u"audio.mixdown"_s},
                        {u"payload"_s, QJsonDocument::fromJson(*encoded).object()}};
    QProcess engine;
    // The engine's error output goes to the test's own, which leaves standard output to the
    // messages parsed below.
    engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    engine.start(QStringLiteral(TAVLIN_ENGINE_PATH), {u"serve"_s});
    // One message is one line. Compact JSON holds no line breaks of its own, so the newline added
    // here is the only one and ends the command.
    engine.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    QJsonObject reply;
    const bool answered = QTest::qWaitFor(
        [&] {
            // Reads all complete lines before looking at the process state, so a reply sent just
            // before the engine exits still counts. Events are passed over, and the id must match
            // the 1 sent above.
            while (engine.canReadLine()) {
                const QJsonObject message = QJsonDocument::fromJson(engine.readLine()).object();
                if (message.value(u"type"_s) != u"event"_s && message.value(u"id"_s).toInteger() == 1)
                    reply = message;
            }
            // An engine that fails to start or dies early ends the wait at once, with the reply
            // still empty. The type check further down then reports it, not the timeout message.
            return !reply.isEmpty() || engine.state() == QProcess::NotRunning;
        },
        engineBoundMs);
    engine.closeWriteChannel();
    // With its input closed the engine gets a bounded time to leave. After a kill it is waited for
    // again, so that it has ended before the QProcess is destroyed.
    if (!engine.waitForFinished(tavlin::test::scaledMs(5000))) {
        engine.kill();
        engine.waitForFinished(tavlin::test::scaledMs(5000));
    }
    // Handed over before the checks, so a caller can inspect an error reply too; the object is
    // empty when no reply came.
    if (answer)
        *answer = reply;
    if (!answered) {
        *problem = u"the engine did not answer within %1 s"_s.arg(engineBoundMs / 1000);
        return false;
    }
    if (reply.value(u"type"_s) != u"result"_s) {
        *problem = u"the engine answered %1"_s.arg(QString::fromUtf8(QJsonDocument(reply).toJson()));
        return false;
    }
    return true;
}

namespace {

// A timeline file cleaned of local locators as the application cleans it, and the service's
// reading of the cleaned document.
struct ReadTimeline
{
    SanitizedTimeline sanitized;
    TimelinePreviewResponse preview;
};

std::optional<ReadTimeline> readTimeline(DevCloudProcess &cloud, const QByteArray &token,
                                         const QString &timeline, QString *problem)
{
    auto sanitized = defaultTimelineSanitizer().sanitize(timeline);
    if (!sanitized) {
        *problem = u"the timeline does not clean"_s;
        return std::nullopt;
    }
    // A failure here has already written its reason to problem, so nothing is added to it.
    auto preview = previewTimeline(cloud, token, sanitized->xml, problem);
    if (!preview)
        return std::nullopt;
    return ReadTimeline{std::move(*sanitized), std::move(*preview)};
}

} // namespace

std::optional<TimelineCuts> timelineCuts(DevCloudProcess &cloud, const QByteArray &token,
                                         const QString &timeline, QString *problem)
{
    const auto read = readTimeline(cloud, token, timeline, problem);
    if (!read)
        return std::nullopt;
    const std::optional<double> fps = framesPerSecond(read->preview);
    if (!fps) {
        *problem = u"the preview names no usable frame rate"_s;
        return std::nullopt;
    }
    TimelineCuts found;
    for (const TimelinePreviewClip &clip : read->preview.clips) {
        // Frames become seconds: at 25 frames per second a clip from frame 50 to 100 adds 2.0 and
        // 4.0. The list follows clip order and is not sorted, and clips that meet give the same
        // time twice.
        found.cuts.append(double(clip.startFrames) / *fps);
        found.cuts.append(double(clip.endFrames) / *fps);
    }
    auto plan = audioMixdownClips(read->preview);
    if (!plan) {
        *problem = u"the mix cannot be planned"_s;
        return std::nullopt;
    }
    // As mixTimelineFile plans it: at the editor's levels, a crossfade's clips sounding through it.
    QList<std::pair<double, double>> spans;
    for (const TimelineAudioMixdownClip &clip :
         withClipLevels(std::move(*plan), timelineLevels(read->sanitized.xml)))
        if (clip.durationMilliseconds > 0)
            spans.append({double(clip.startMilliseconds) / 1000,
                          double(clip.startMilliseconds + clip.durationMilliseconds) / 1000});
    // The merge compares a span with the last stretch only, which is enough only when spans come
    // ordered by start.
    std::ranges::sort(spans);
    for (const auto &span : std::as_const(spans)) {
        // Spans that overlap or just touch become one stretch: 0–2, 1.5–3 and 4–5 give 0–3 and
        // 4–5. Taking the larger end matters for a span inside another: 1–2 after 0–5 must not
        // shorten it.
        if (!found.played.isEmpty() && span.first <= found.played.last().second)
            found.played.last().second = std::max(found.played.last().second, span.second);
        else
            found.played.append(span);
    }
    return found;
}

bool mixTimelineFile(DevCloudProcess &cloud, const QByteArray &token, const QString &timeline,
                     const QString &output, QString *problem)
{
    const auto read = readTimeline(cloud, token, timeline, problem);
    if (!read)
        return false;
    const SanitizedTimeline *sanitized = &read->sanitized;
    auto plan = audioMixdownClips(read->preview);
    if (!plan) {
        *problem = u"the mix cannot be planned"_s;
        return false;
    }
    // The levels as the application reads them from the cleaned timeline.
    *plan = withClipLevels(std::move(*plan), timelineLevels(sanitized->xml));
    QList<LocalMixdownInput> inputs;
    for (const TimelineAudioMixdownClip &clip : *plan) {
        // Cleaning took the locators out of the document, so they are looked up by asset id. One
        // missing asset fails the whole mix instead of leaving a clip out unnoticed.
        const auto locator = sanitized->locatorByAssetID.constFind(clip.assetID.rawValue);
        if (locator == sanitized->locatorByAssetID.constEnd()) {
            *problem = u"the plan names an asset the timeline does not: "_s + clip.assetID.rawValue;
            return false;
        }
        // The locator back to a file the way the media resolver reads it.
        const auto url = LocalMediaResolver::fileURL(*locator, true);
        const auto path = url ? FoundationLocalMediaFileInspection::localPath(*url) : std::nullopt;
        if (!path || !QFileInfo::exists(*path)) {
            *problem = u"no local file for "_s + *locator;
            return false;
        }
        // The values are matched to the fields by position, so their order here must follow the
        // declaration of LocalMixdownInput.
        inputs.append({*url, clip.startMilliseconds, clip.offsetMilliseconds, clip.durationMilliseconds,
                       clip.sourceChannel, clip.sourceDurationMilliseconds, clip.level});
    }
    return mixWithEngine(inputs, output, problem);
}

std::vector<float> decodeMono(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(builtFFmpegPath(), {u"-v"_s, u"error"_s, u"-i"_s, path, u"-f"_s, u"f32le"_s, u"-ac"_s,
                                     u"1"_s, u"-ar"_s, QString::number(mixAnalysisRate), u"-"_s});
    // A timeout, a crash and a non-zero exit code all give an empty result, so partly decoded
    // sound is never measured.
    if (!ffmpeg.waitForFinished(tavlin::test::scaledMs(60000)) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return {};
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    // Four bytes make one sample, and the division drops an incomplete one at the end. The copy
    // takes the bytes as they are, so it relies on a little-endian host with 32-bit floats.
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

// The stretch from + count must lie within samples, and count must be at least 3: with 2 both Hann
// weights are zero and so is the divisor.
double toneAmplitude(const std::vector<float> &samples, size_t from, size_t count, double frequency)
{
    // The phase step per sample: 2000 Hz at a rate of 16000 gives a quarter of pi. It comes
    // straight from the frequency, which need not fit a whole number of periods into the stretch.
    const double w = 2 * std::numbers::pi * frequency / mixAnalysisRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0, weight = 0;
    for (size_t k = 0; k < count; ++k) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(k) / double(count - 1));
        weight += hann;
        const double s0 = hann * samples[from + k] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Dividing by the sum of the window weights and doubling gives back the peak amplitude of a
    // sine, whatever the length. The max keeps a tiny negative rounding result out of the square
    // root.
    return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / weight;
}

double rms(const std::vector<float> &samples, size_t from, size_t count)
{
    double sum = 0;
    for (size_t k = 0; k < count; ++k)
        sum += double(samples[from + k]) * samples[from + k];
    return std::sqrt(sum / double(count));
}

QList<double> burstPeaks(const std::vector<float> &samples)
{
    // Half the window's width: 16000 / 2000 = 8 samples, one period of the tone. The squares are
    // weighted 1 up to 9 and back to 1 over 17 samples, which smooths out the tone's own swing.
    constexpr int reach = mixAnalysisRate / 2000;
    std::vector<double> envelope(samples.size(), 0);
    double loudest = 0;
    for (size_t index = reach; index + reach < samples.size(); ++index) {
        for (int k = -reach; k <= reach; ++k)
            envelope[index] += double(samples[index + k]) * samples[index + k] * (reach + 1 - std::abs(k));
        loudest = std::max(loudest, envelope[index]);
    }
    QList<double> peaks;
    for (size_t index = 1; index + 1 < envelope.size(); ++index) {
        // A burst opens at 5% of the loudest envelope value and closes only at 0.5%, so ripples on
        // its slopes do not count as further bursts. With a loudest value of 200 that is 10 and 1.
        if (envelope[index] < 0.05 * loudest)
            continue;
        size_t best = index;
        for (; index + 1 < envelope.size() && envelope[index] > 0.005 * loudest; ++index)
            best = envelope[index] > envelope[best] ? index : best;
        // Fits a parabola through the maximum and its neighbours: 6, 10, 8 shifts the peak by 0.5
        // * -2 / -6, about 0.17 of a sample later. Three values in a straight line have no vertex
        // and get no shift.
        const double a = envelope[best - 1], b = envelope[best], c = envelope[best + 1];
        peaks << (double(best) + (a - 2 * b + c != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0)) /
                     mixAnalysisRate;
    }
    return peaks;
}

} // namespace tavlin::test
