// The stand-in service's exports of a story, built from the timeline the client uploaded, through
// the client's own delivery check and locator re-derivation.
#include "DevCloudProcess.h"
#include "NarrativeTimelineChecks.h"
#include "SyncHttpClient.h"
#include "TimelineMixing.h"
#include "content/FCPXMLStructureValidator.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelineSanitizer.h"
#include "support/EditorPlays.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace dev_cloud_timeline_export_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

constexpr double fps = 25;
constexpr double buffer = 0.5;

// Stretches of the mix in time order.
using Spans = QList<std::pair<double, double>>;

// Where the mix sounds: the union of what the editor plays.
Spans soundingSpans(const QList<test::PlayedStretch> &heard)
{
    Spans spans;
    for (const test::PlayedStretch &stretch : heard)
        spans.append({stretch.at, stretch.end});
    std::ranges::sort(spans);
    Spans merged;
    for (const auto &span : spans) {
        if (!merged.isEmpty() && span.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged.append(span);
    }
    return merged;
}

} // namespace

class DevCloudTimelineExportTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;
    QTemporaryDir media_;
    QString projectId_;
    QString fileId_;
    QString xmlId_;
    qint64 half_ = 0;
    SanitizedTimeline sanitized_;

    HttpResult get(const QString &path, const QString &query)
    {
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        QUrl url = cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + path);
        url.setQuery(query);
        return http.get(url);
    }
    QJsonObject story()
    {
        const auto id = get(u"/stories"_s, {}).array().first().toObject()[u"id"_s].toString();
        return get(u"/stories/"_s + id, {}).object();
    }
    // A project with a processed mix and the editor's timeline over it, uploaded as the client does.
    void uploadProject(const QString &dialect)
    {
        projectId_ = cloud_->createProject(token_, u"Exports"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'e'));
        QVERIFY(!fileId_.isEmpty());
        double end = 0;
        for (const auto &segment : get(u"/transcript"_s, {}).object()[u"segments"_s].toArray())
            end = std::max(end, segment.toObject()[u"end_time"_s].toDouble());
        half_ = qint64(std::ceil(end / 2)) + 1;

        const QString path =
            media_.filePath(u"Interview."_s + (dialect == u"fcpxml"_s ? u"fcpxml"_s : u"xml"_s));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(editorTimeline(dialect, media_.path(), half_));
        file.close();
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY2(sanitized,
                 qPrintable(u"refused: %1"_s.arg(sanitized ? -1 : int(*sanitized.error().error()))));
        sanitized_ = *sanitized;
        QCOMPARE(sanitized_.locatorByAssetID.size(), 2);
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized_.xml);
        QVERIFY(!xmlId_.isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(media_.isValid());
        DevCloudProcess::Options options;
        options.tls = true;
        options.jobReads = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    void narrativeTimelinesAreDeliverable_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<int>("target");
        for (const QString &dialect : {u"fcpxml"_s, u"xmeml"_s}) {
            QTest::newRow(qPrintable(dialect + u" to the first editor"_s))
                << dialect << int(TimelineDeliveryTarget::finalCut);
            QTest::newRow(qPrintable(dialect + u" to the second editor"_s))
                << dialect << int(TimelineDeliveryTarget::premiere);
            QTest::newRow(qPrintable(dialect + u" to the third editor"_s))
                << dialect << int(TimelineDeliveryTarget::resolve);
        }
    }

    // The delivery check passes, the client's re-derivation gives back the editor's media, and
    // every beat starts in the medium, and at the point, that plays its time in the mix.
    void narrativeTimelinesAreDeliverable()
    {
        QFETCH(QString, dialect);
        QFETCH(int, target);
        uploadProject(dialect);
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(!beats.isEmpty());
        const auto deliveryTarget = TimelineDeliveryTarget(target);
        const bool finalCut = deliveryTarget == TimelineDeliveryTarget::finalCut;
        QString query =
            u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        if (!finalCut)
            query += deliveryTarget == TimelineDeliveryTarget::premiere ? u"&nle_target=premiere"_s
                                                                        : u"&nle_target=davinci"_s;
        const auto reply = get(finalCut ? u"/export/narrative-fcpxml"_s : u"/export/narrative-xml"_s, query);
        QCOMPARE(reply.status, 200);
        const QString fault =
            narrativeExportFault(reply.body, deliveryTarget, sanitized_.locatorByAssetID, media_.path());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The editor knows its own media again by the identity it gave it.
        if (finalCut && dialect == u"fcpxml"_s)
            QVERIFY(reply.body.contains("uid=\"5A1E0C2B9F3D4E7A8B6C1D2E3F4A5B6C\""));

        QList<double> starts;
        for (const auto &beat : beats)
            starts.append(beat.toObject()[u"start_time"_s].toDouble());
        const QString misplaced = sourcePointsFault(reply.body, finalCut ? u"fcpxml"_s : u"xmeml"_s, starts,
                                                    buffer, half_, sanitized_.locatorByAssetID);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    void sideFilesComeFromTheUploadedTimeline_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::newRow("fcpxml") << u"fcpxml"_s;
        QTest::newRow("xmeml") << u"xmeml"_s;
    }

    void sideFilesComeFromTheUploadedTimeline()
    {
        QFETCH(QString, dialect);
        uploadProject(dialect);
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        const QString storyQuery = u"fps=25.0&story_id="_s + detail[u"id"_s].toString();

        // A CMX 3600 list: one event per stretch of a beat, source times in the medium's timecode.
        const auto edl = get(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QVERIFY(lines.value(0).startsWith(u"TITLE: "_s));
        QCOMPARE(lines.value(1), u"FCM: NON-DROP FRAME"_s);
        static const QRegularExpression event(
            uR"(^(\d{3})  AX       (AA/V|AA  )  C        (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d)$)"_s);
        QStringList sourceIns;
        for (const QString &line : lines) {
            if (line.isEmpty() || line.startsWith(u'*') || line.startsWith(u"TITLE"_s) ||
                line.startsWith(u"FCM"_s))
                continue;
            const auto match = event.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            sourceIns.append(match.captured(3));
        }
        QVERIFY(sourceIns.size() >= beats.size());
        const double first = beats[0].toObject()[u"start_time"_s].toDouble();
        const qint64 frames =
            std::llround((first < double(half_) ? (dialect == u"fcpxml"_s ? 3600 : 0) + 10 + first
                                                : 5 + first - double(half_)) *
                         fps);
        QCOMPARE(sourceIns.first(), QString::asprintf("%02lld:%02lld:%02lld:%02lld", frames / 90000,
                                                      frames / 1500 % 60, frames / 25 % 60, frames % 25));

        // A complete titles timeline: one title per beat, valid for its declared version.
        const auto titles = get(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s);
        QCOMPARE(titles.status, 200);
        QCOMPARE(titles.body.count("<title "), int(beats.size()));
        QString lint;
        if (haveSharedFixtures())
            QVERIFY2(validAgainstDtd(titles.body, u"1.11"_s, lint), qPrintable(lint));

        // The uploaded timeline itself, with a marker for every beat of a story of the file.
        const auto annotated = get(u"/export/annotated-xml"_s, u"fps=25.0&xml_file_id="_s + xmlId_);
        QCOMPARE(annotated.status, 200);
        QSet<int> beatCounts;
        for (const auto &summary : get(u"/stories"_s, {}).array())
            beatCounts.insert(summary.toObject()[u"beats_count"_s].toInt());
        const int markers = int(annotated.body.count(dialect == u"fcpxml"_s ? "<marker " : "<marker>"));
        QVERIFY2(beatCounts.contains(markers), qPrintable(QString::number(markers)));
        QCOMPARE(annotated.body.count("<asset-clip ") + annotated.body.count("<clipitem "),
                 sanitized_.xml.count("<asset-clip ") + sanitized_.xml.count("<clipitem "));
        const auto local =
            TimelineLocatorRederiver::rehydrateLocators(annotated.body, sanitized_.locatorByAssetID);
        QVERIFY(local);
        QVERIFY(local->contains(QFile::encodeName(media_.path())));
        if (dialect == u"fcpxml"_s && haveSharedFixtures())
            QVERIFY2(validAgainstDtd(annotated.body, u"1.11"_s, lint), qPrintable(lint));
    }

    void realExportsStayValid_data()
    {
        QTest::addColumn<QString>("path");
        if (!haveSharedFixtures())
            return;
        const QString root = sharedFixturesDir() + u"/timelines/"_s;
        for (const QString &name :
             QDir(root + u"fcpxml"_s).entryList({u"*.fcpxml"_s}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << root + u"fcpxml/"_s + name;
        for (const QString &name :
             QDir(root + u"fcpxmld"_s).entryList({u"*.fcpxmld"_s}, QDir::Dirs, QDir::Name))
            QTest::newRow(qPrintable(name)) << root + u"fcpxmld/"_s + name;
    }

    // Every shared export that is valid for its declared version stays valid once the story's
    // markers are added, and its narrative timeline is deliverable and valid, or refused when no
    // beat falls on a clip with sound.
    void realExportsStayValid()
    {
        if (!haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, path);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const auto version = QRegularExpression(u"<fcpxml version=\"([0-9.]+)\""_s)
                                 .match(QString::fromUtf8(sanitized->xml.left(4096)))
                                 .captured(1);
        QString lint;
        if (!validAgainstDtd(sanitized->xml, version, lint))
            QSKIP("This export is not valid for its declared version to begin with.");

        projectId_ = cloud_->createProject(token_, u"Fixture"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'f'));
        xmlId_ = cloud_->uploadFile(token_, projectId_, u"timeline.fcpxml"_s, u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!fileId_.isEmpty() && !xmlId_.isEmpty());

        const auto annotated = get(u"/export/annotated-xml"_s, u"fps=25.0&xml_file_id="_s + xmlId_);
        if (annotated.status == 422)
            QSKIP("The service does not read this timeline (it has no project).");
        QCOMPARE(annotated.status, 200);
        QVERIFY2(validAgainstDtd(annotated.body, version, lint), qPrintable(lint));

        const auto detail = story();
        const auto narrative =
            get(u"/export/narrative-fcpxml"_s,
                u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_));
        if (narrative.status == 422)
            return;
        QCOMPARE(narrative.status, 200);
        QVERIFY(isDeliverableTimeline(narrative.body, QString::fromUtf8(narrative.body),
                                      TimelineDeliveryTarget::finalCut));
        QVERIFY2(validAgainstDtd(narrative.body, u"1.11"_s, lint), qPrintable(lint));
        QVERIFY(TimelineLocatorRederiver::rehydrateLocators(narrative.body, sanitized->locatorByAssetID));

        // The same story for the editors that read XMEML is deliverable too.
        for (const auto &[nle, target] : {std::pair{u"premiere"_s, TimelineDeliveryTarget::premiere},
                                          std::pair{u"davinci"_s, TimelineDeliveryTarget::resolve}}) {
            const auto xmeml = get(u"/export/narrative-xml"_s,
                                   u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2&nle_target=%3"_s.arg(
                                       detail[u"id"_s].toString(), xmlId_, nle));
            QCOMPARE(xmeml.status, 200);
            QVERIFY2(isDeliverableTimeline(xmeml.body, QString::fromUtf8(xmeml.body), target),
                     qPrintable(nle));
        }
    }

    void exportsPlayWhatTheEditorPlays_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        QTest::addColumn<bool>("finalCut");
        for (const test::EditorPlays &plays : test::editorPlays()) {
            QTest::newRow(qPrintable(plays.fixture + u" as FCPXML"_s)) << plays << true;
            QTest::newRow(qPrintable(plays.fixture + u" as XMEML"_s)) << plays << false;
        }
    }

    // A story of every structure, saved for either format: each piece of the saved timeline plays
    // the medium the editor sounds at the point of the mix it stands for, from the point the editor
    // plays and at its speed, and the pieces cover exactly the sounding part of every beat.
    void exportsPlayWhatTheEditorPlays()
    {
        QFETCH(test::EditorPlays, plays);
        QFETCH(bool, finalCut);
        const QString path = test::editorPlaysPath(plays);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const QString mix = media_.filePath(u"mix-%1.m4a"_s.arg(QFileInfo(path).completeBaseName()));
        if (!QFileInfo::exists(mix))
            QVERIFY(
                runBuiltFFmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:d=%1"_s.arg(plays.durationSeconds),
                                u"-c:a"_s, u"aac"_s, mix}));
        QFile audio(mix);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        projectId_ = cloud_->createProject(token_, u"Structures"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, audio.readAll());
        QVERIFY(!fileId_.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, projectId_, fileId_));
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(!beats.isEmpty());

        const QString query =
            u"buffer=0.0&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        const auto reply = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                    : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
        QCOMPARE(reply.status, 200);
        const auto target = finalCut ? TimelineDeliveryTarget::finalCut : TimelineDeliveryTarget::premiere;
        QVERIFY(isDeliverableTimeline(reply.body, QString::fromUtf8(reply.body), target));
        QVERIFY(TimelineLocatorRederiver::rehydrateLocators(reply.body, sanitized->locatorByAssetID));

        // The saved timeline read back the way the client reads any timeline.
        QString problem;
        const auto narrative = previewTimeline(*cloud_, token_, reply.body, &problem);
        QVERIFY2(narrative, qPrintable(problem));

        // The mix plays the sounding part of each beat one after the other, frame by frame: where
        // a second of the saved timeline stands in the mix.
        struct Piece
        {
            qint64 from = 0; // frames of the saved timeline
            qint64 to = 0;
            double mix = 0; // seconds of the mix at from
        };
        QList<Piece> pieces;
        qint64 frames = 0;
        const Spans sounding = soundingSpans(plays.heard);
        for (const auto &value : beats) {
            const double start = value.toObject()[u"start_time"_s].toDouble();
            const double end = value.toObject()[u"end_time"_s].toDouble();
            for (const auto &[from, to] : sounding) {
                const double a = std::max(from, start), b = std::min(to, end);
                const qint64 length = std::llround(b * fps) - std::llround(a * fps);
                if (!(b > a) || length < 1)
                    continue;
                pieces.append({frames, frames + length, a});
                frames += length;
            }
        }
        const auto mediumOf = [&](const QString &identity) {
            return QFileInfo(QUrl(sanitized->locatorByAssetID.value(identity)).path()).fileName();
        };
        qint64 heard = 0;
        const double tolerance = 1.5 / fps;
        for (const TimelinePreviewClip &clip : narrative->clips) {
            if (clip.trackType != u"audio"_s || !clip.sourceFile)
                continue;
            heard += clip.endFrames - clip.startFrames;
            const auto piece = std::ranges::find_if(pieces, [&](const Piece &p) {
                return p.from <= clip.startFrames && clip.startFrames < p.to;
            });
            QVERIFY2(piece != pieces.end(),
                     qPrintable(u"a piece at frame %1 beyond the beats"_s.arg(clip.startFrames)));
            const double at = piece->mix + double(clip.startFrames - piece->from) / fps;
            const double speed =
                double(clip.outFrames - clip.inFrames) / double(clip.endFrames - clip.startFrames);
            const QString medium = mediumOf(*clip.sourceFile);
            const bool played = std::ranges::any_of(plays.heard, [&](const test::PlayedStretch &s) {
                return s.medium == medium && s.at <= at + tolerance && at < s.end &&
                       std::abs(s.in + (at - s.at) * s.speed - clip.inFrames / fps) <=
                           tolerance * std::max(1.0, s.speed) &&
                       std::abs(s.speed - speed) <= 0.03 * s.speed;
            });
            // Never a frame past the end of its medium.
            const auto file = std::ranges::find(narrative->sourceFiles, *clip.sourceFile,
                                                &TimelinePreviewSourceFile::fileID);
            QVERIFY(file != narrative->sourceFiles.end() && file->durationFrames);
            QVERIFY2(clip.outFrames <= *file->durationFrames,
                     qPrintable(u"%1 plays to frame %2 of %3"_s.arg(medium)
                                    .arg(clip.outFrames)
                                    .arg(*file->durationFrames)));
            QVERIFY2(
                played,
                qPrintable(u"the piece at %1 s of the mix plays %2 from %3 s at %4 times its speed"_s.arg(at)
                               .arg(medium)
                               .arg(clip.inFrames / fps)
                               .arg(speed)));
        }
        QCOMPARE(heard, frames);
        QVERIFY(heard > 0);
    }

    void exportsNeedTheUploadedTimeline()
    {
        uploadProject(u"fcpxml"_s);
        const auto detail = story();
        const QString base = u"buffer=0.0&fps=25.0&story_id="_s + detail[u"id"_s].toString();
        const QString missing = u"&xml_file_id=00000000-0000-4000-8000-000000000000"_s;
        QCOMPARE(get(u"/export/narrative-fcpxml"_s, base + missing).status, 404);
        QCOMPARE(get(u"/export/narrative-xml"_s, base + missing + u"&nle_target=premiere"_s).status, 404);
        // The audio file is no timeline.
        QCOMPARE(get(u"/export/narrative-fcpxml"_s, base + u"&xml_file_id="_s + fileId_).status, 404);
    }
};

TAVLIN_TEST(DevCloudTimelineExportTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportTest.moc"
