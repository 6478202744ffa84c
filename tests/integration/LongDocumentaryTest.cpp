// A feature documentary of thousands of clips through every reader and writer of a whole timeline:
// each takes about twice as long for twice the clips and beats, and what it saves is right at the
// end of the film as at its start.
#include "DevCloudTimelineExportFixture.h"
#include "TimelineMixing.h"
#include "api/operations/TimelineXMLOperations.h"
#include "core/JSONValue.h"
#include "media/LocalAudioMixdownCoordinator.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/LongDocumentary.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>

namespace dev_cloud_timeline_export_test {

namespace {

constexpr double filmRate = 24000.0 / 1001.0;

std::chrono::microseconds threadTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::microseconds(now.tv_nsec / 1000);
}

// The time of each step at each size, by step.
using Timings = std::map<QString, std::map<int, std::chrono::microseconds>>;

// A story of a beat every few shots, from the film's first frame to its last.
QJsonArray beatsOver(const LongDocumentary &film, int count)
{
    QJsonArray beats;
    const double length = double(film.frames) / filmRate;
    for (int k = 0; k < count; ++k) {
        const double from = length * k / count + 0.5;
        const double to = std::min(length - 0.05, from + length / count * 0.6);
        beats.append(QJsonObject{{u"start_time"_s, from},
                                 {u"end_time"_s, to},
                                 {u"text"_s, k % 2 ? u"Line %1 about the yard."_s.arg(k)
                                                   : u"Реплика %1 о верфи."_s.arg(k)},
                                 {u"speaker"_s, k % 3 ? u"Ковалёва"_s : u"Marsh"_s}});
    }
    return beats;
}

} // namespace

class LongDocumentaryTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    Timings timings_;

    template <typename F> auto timed(const QString &step, int size, F &&work)
    {
        const auto before = threadTime();
        auto result = work();
        timings_[step][size] += std::chrono::duration_cast<std::chrono::microseconds>(threadTime() - before);
        return result;
    }

    void noteCloud(const QString &step, int size, std::chrono::milliseconds spent)
    {
        timings_[step][size] += spent;
    }

    // The film, cleaned, read, planned and exported at one size, every step timed.
    void runAt(int size, const QString &dialect)
    {
        const LongDocumentary film = longDocumentary(size);
        const QByteArray &bytes = dialect == u"fcpxml"_s ? film.fcpxml : film.xmeml;
        const QString path = media_.filePath(u"Верфь-%1.%2"_s.arg(size).arg(dialect == u"fcpxml"_s ? u"fcpxml"_s : u"xml"_s));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        const auto sanitized = timed(dialect + u" sanitizer"_s, size, [&] { return defaultTimelineSanitizer().sanitize(path); });
        QVERIFY(sanitized);
        const auto overview = timed(dialect + u" local overview"_s, size,
                                    [&] { return MaterialsLocalXMLOverviewParser::parse(bytes); });
        QVERIFY(overview);
        const auto levels = timed(dialect + u" clip levels"_s, size, [&] { return timelineLevels(sanitized->xml); });

        const auto before = cloud_->processorTime();
        QString problem;
        const auto preview = previewTimeline(*cloud_, token_, sanitized->xml, &problem);
        noteCloud(dialect + u" stand-in preview"_s, size, cloud_->processorTime() - before);
        QVERIFY2(preview, qPrintable(problem));
        QCOMPARE(preview->clips.isEmpty(), false);

        const auto plan = timed(dialect + u" mix plan"_s, size, [&] {
            auto clips = audioMixdownClips(*preview);
            if (clips)
                *clips = withClipLevels(std::move(*clips), levels);
            return clips;
        });
        QVERIFY(plan);
        QVERIFY(!plan->isEmpty());
        timed(dialect + u" mix command"_s, size, [&] {
            QList<LocalMixdownInput> inputs;
            for (const TimelineAudioMixdownClip &clip : *plan)
                inputs.append({QUrl(u"file:///media/x.wav"_s), clip.startMilliseconds, clip.offsetMilliseconds,
                               clip.durationMilliseconds, clip.sourceChannel, clip.sourceDurationMilliseconds,
                               clip.level});
            const JSONValue payload(LocalAudioMixdownCoordinator::commandPayload(
                LocalAudioMixdownCoordinator::artifactText(QUuid::createUuid()), u"/tmp/mix.wav"_s, inputs));
            return payload.toJson().has_value();
        });

        // A story of a beat every eight shots or so over the whole film.
        const QJsonArray beats = beatsOver(film, size / 8);
        QVERIFY(cloud_->writeStateFile(u"fixtures/transcript.json"_s, QJsonDocument(beats).toJson()));
        projectId_ = cloud_->createProject(token_, u"Верфь"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'v'));
        const bool processed = !fileId_.isEmpty() && cloud_->waitForProcessing(token_, projectId_, fileId_);
        QFile::remove(cloud_->stateDir() + u"/fixtures/transcript.json"_s);
        QVERIFY(processed);
        {
            const auto uploadBefore = cloud_->processorTime();
            xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                        sanitized->xml);
            noteCloud(dialect + u" stand-in upload"_s, size, cloud_->processorTime() - uploadBefore);
        }
        QVERIFY(!xmlId_.isEmpty());
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        QVERIFY(cloud_->stop());
        const QString stored = u"content/"_s + fileId_.toLower() + u".json"_s;
        QFile storedFile(cloud_->stateDir() + u'/' + stored);
        QVERIFY(storedFile.open(QIODevice::ReadOnly));
        QJsonObject content = QJsonDocument::fromJson(storedFile.readAll()).object();
        storedFile.close();
        QJsonArray stories = content[u"stories"_s].toArray();
        for (qsizetype k = 0; k < stories.size(); ++k) {
            QJsonObject each = stories[k].toObject();
            if (each[u"id"_s].toString() != storyId)
                continue;
            const QJsonObject shape = each[u"beats"_s].toArray().first().toObject();
            QJsonArray all;
            for (qsizetype line = 0; line < beats.size(); ++line) {
                QJsonObject beat = shape;
                for (const QString &key : {u"start_time"_s, u"end_time"_s, u"text"_s, u"speaker"_s})
                    beat.insert(key, beats[line].toObject()[key]);
                beat.insert(u"position"_s, int(line));
                beat.insert(u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
                all.append(beat);
            }
            each.insert(u"beats"_s, all);
            stories[k] = each;
        }
        content.insert(u"stories"_s, stories);
        QVERIFY(cloud_->writeStateFile(stored, QJsonDocument(content).toJson(QJsonDocument::Compact)));
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();

        const QString storyQuery = u"fps=23.976&story_id="_s + storyId;
        const QString narrativeQuery = storyQuery + u"&buffer=0.5&xml_file_id="_s + xmlId_;
        const auto fetch = [&](const QString &step, const QString &route, const QString &query) {
            SyncHttpClient http(cloud_->sslConfiguration());
            http.setBearerToken(token_);
            QUrl url = cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + route);
            url.setQuery(query);
            const auto spentBefore = cloud_->processorTime();
            auto result = http.send("GET", url, {}, {{"Accept-Encoding", "identity"}});
            noteCloud(dialect + u' ' + step, size, cloud_->processorTime() - spentBefore);
            return result;
        };
        QCOMPARE(fetch(u"story FCPXML"_s, u"/export/narrative-fcpxml"_s, narrativeQuery).status, 200);
        QCOMPARE(fetch(u"story XMEML"_s, u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=premiere"_s).status,
                 200);
        QCOMPARE(fetch(u"story XMEML (other)"_s, u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=davinci"_s)
                     .status,
                 200);
        for (const QString &format : {u"edl"_s, u"srt"_s, u"text"_s, u"csv"_s, u"fcpx-titles"_s})
            QCOMPARE(fetch(u"side file "_s + format, u"/export/markers"_s,
                           storyQuery + u"&format="_s + format + u"&xml_file_id="_s + xmlId_)
                         .status,
                     200);
        QCOMPARE(fetch(u"markers copy"_s, u"/export/annotated-xml"_s,
                       u"story_id="_s + storyId + u"&xml_file_id="_s + xmlId_)
                     .status,
                 200);
    }

private slots:
    void initTestCase() { startCloud(); }

    // Every step at N and at 2N clips (and beats): none takes more than three times as long at
    // 2N, where one that meets every clip for every clip or beat takes four.
    void everyStepGrowsLinearly_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::newRow("fcpxml") << u"fcpxml"_s;
        QTest::newRow("xmeml") << u"xmeml"_s;
    }
    void everyStepGrowsLinearly()
    {
        QFETCH(QString, dialect);
        timings_.clear();
        constexpr int n = 1250;
        for (int size : {n, 2 * n}) {
            runAt(size, dialect);
            if (QTest::currentTestFailed())
                return;
        }
        QStringList slow;
        for (const auto &[step, bySize] : timings_) {
            const auto once = bySize.at(n);
            const auto twice = bySize.at(2 * n);
            qInfo("%-34s %8lld ms at %d, %8lld ms at %d", qPrintable(step),
                  static_cast<long long>(once.count() / 1000), n, static_cast<long long>(twice.count() / 1000),
                  2 * n);
            // Below a few tens of milliseconds the clock's grain and the machine's other work
            // weigh more than the clips.
            if (twice > std::chrono::milliseconds(60) && twice > once * 3)
                slow.append(step);
        }
        QVERIFY2(slow.isEmpty(), qPrintable(u"grow faster than the clips: "_s + slow.join(u", "_s)));
    }
};

TAVLIN_TEST(LongDocumentaryTest)

} // namespace dev_cloud_timeline_export_test

#include "LongDocumentaryTest.moc"
