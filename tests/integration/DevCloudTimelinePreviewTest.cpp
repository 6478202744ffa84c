// The stand-in service's reading of real editor timelines, as the client uploads them (sanitised),
// against the client's own local overview of the same file.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "api/GeneratedAPITimeline.h"
#include "api/operations/TimelineXMLOperations.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineHeardSpans.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelinePreviewSnapshot.h"
#include "media/TimelineSanitizer.h"
#include "support/ClipSourceFacts.h"
#include "support/EditorPlays.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <tuple>

namespace dev_cloud_timeline_preview_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray multipart(const QByteArray &boundary, const QByteArray &data)
{
    return "--" + boundary +
           "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"timeline.xml\"\r\nContent-Type: "
           "application/xml\r\n\r\n" +
           data + "\r\n--" + boundary + "--\r\n";
}

// The bytes the client reads locally: the file itself, or the document inside a bundle.
QByteArray localBytes(const QString &path)
{
    QFile file(path.endsWith(u".fcpxmld"_s) ? path + u"/Info.fcpxml"_s : path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fcpxml(const QByteArray &resources, const QByteArray &spine)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources>
<format id="r1" frameDuration="1/25s" width="1920" height="1080"/>)" +
           resources + R"(</resources><library><event name="E"><project name="P">
<sequence format="r1" tcStart="3600s" duration="20s"><spine>)" +
           spine + "</spine></sequence></project></event></library></fcpxml>";
}

QByteArray asset(const QByteArray &id, const QByteArray &identity, bool hasAudio = true)
{
    return "<asset id=\"" + id + "\" name=\"" + id + "\" start=\"10s\" duration=\"100s\" hasVideo=\"1\" " +
           (hasAudio ? "hasAudio=\"1\" audioChannels=\"2\" audioRate=\"48000\" " : "") +
           "format=\"r1\"><media-rep kind=\"original-media\" src=\"" + identity + "\"/></asset>";
}

// The document made `size` bytes long with comments before its end, each within the client's bound
// of one text.
QByteArray ofSize(QByteArray document, qsizetype size)
{
    const qsizetype end = document.lastIndexOf('<');
    QByteArray padding;
    for (qsizetype left = size - document.size(); left > 0;) {
        const qsizetype length = std::min<qsizetype>(left, 8'000'000);
        padding += length >= 7 ? "<!--" + QByteArray(length - 7, 'x') + "-->" : QByteArray(length, ' ');
        left -= length;
    }
    return document.insert(end, padding);
}

} // namespace

class DevCloudTimelinePreviewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;

    HttpResult preview(const QByteArray &xml)
    {
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        const QByteArray boundary = "preview-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        return http.send("POST", cloud_->url(u"/xml/parse-preview"_s), multipart(boundary, xml),
                         {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
    }

    // The reply decoded and converted exactly as the client's preview operation does.
    static std::optional<TimelinePreviewResponse> clientPreview(const HttpResult &reply)
    {
        const auto wire = coding::decodeJSON<GeneratedAPI::XmlParsePreviewResponse>(reply.body);
        if (!wire)
            return std::nullopt;
        const auto converted = timelinePreviewResponse(*wire);
        return converted ? std::optional(*converted) : std::nullopt;
    }

    // The preview as the client stores it after an attach: it must pass the store's validation.
    static bool storable(const TimelinePreviewResponse &response)
    {
        TimelinePreviewSnapshot snapshot;
        snapshot.payload.projectID = QUuid::createUuid();
        snapshot.payload.fileID = QUuid::createUuid();
        snapshot.payload.contextID = QUuid::createUuid();
        snapshot.payload.response = TimelinePreviewSnapshotResponse::fromResponse(response);
        const auto fingerprint = snapshot.payload.fingerprint();
        if (!fingerprint)
            return false;
        snapshot.fingerprint = *fingerprint;
        return snapshot.validate().has_value();
    }

    // The timeline card after an upload says as many clips as the overview draws of the same cut:
    // the overview's own reading of the editor's file where that reads it with clips, else the
    // service's preview, which the overview then draws.
    static void cardCountsAsTheOverview(const TimelinePreviewResponse &preview, const QByteArray &uploaded,
                                        const QByteArray &local)
    {
        using namespace MaterialsLocalXMLOverviewParser;
        const auto overview = parse(local);
        const bool readsItself =
            overview && !overview->clips.isEmpty() && overview->timebase == preview.timebase;
        const qint64 drawn = drawnClipCount(readsItself ? *overview : preview);
        QCOMPARE(drawnClipCount(preview, uploaded), drawn);
    }

private Q_SLOTS:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    void agreesWithTheLocalOverview_data()
    {
        QTest::addColumn<QString>("path");
        if (!haveSharedFixtures())
            return;
        const QString root = sharedFixturesDir() + u"/timelines"_s;
        QStringList paths;
        for (const QString &folder : {u"fcpxml"_s, u"fcpxmld"_s, u"xmeml"_s}) {
            QDirIterator it(root + u'/' + folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                const QString path = it.next();
                if (path.endsWith(u".fcpxml"_s) || path.endsWith(u".fcpxmld"_s) || path.endsWith(u".xml"_s))
                    paths.append(path);
            }
        }
        paths.sort();
        for (const QString &path : std::as_const(paths))
            QTest::newRow(qPrintable(path.mid(root.size() + 1))) << path;
    }

    // Every shared export: where the local overview reads it, both agree on the clips, the
    // duration and the name, every source the preview names is one of the sanitised timeline's
    // asset identities, the client stores the preview, and the mix plan resolves to local media.
    // Where the overview refuses a placement it does not compute, the service still answers.
    void agreesWithTheLocalOverview()
    {
        if (!haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, path);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const auto overview = MaterialsLocalXMLOverviewParser::parse(localBytes(path));

        const HttpResult reply = preview(sanitized->xml);
        if (reply.status == 422) {
            QVERIFY2(!overview, "the service refused what the overview reads");
            QVERIFY(!reply.object().value(u"detail"_s).toString().isEmpty());
            return;
        }
        QCOMPARE(reply.status, 200);
        const auto response = clientPreview(reply);
        QVERIFY2(response, "the client cannot decode the preview");
        QVERIFY2(storable(*response), "the client's preview store refuses the preview");
        cardCountsAsTheOverview(*response, sanitized->xml, localBytes(path));
        if (QTest::currentTestFailed())
            return;

        if (overview) {
            QCOMPARE(response->dialect, overview->dialect);
            QCOMPARE(response->sequenceName, overview->sequenceName);
            QCOMPARE(response->timebase, overview->timebase);
            QCOMPARE(response->durationFrames, overview->durationFrames);
            // A clip that sounds through several media is listed once for each. The overview draws
            // a sync clip's separate sound as its own clip too (SyncClip.fcpxml and
            // SyncClipRoles.fcpxml hold it under their camera), and a multicam clip's sound angle
            // apart from the angle it shows (MulticamSample.fcpxml), so no shared export is left here.
            static const QHash<QString, int> soundingThroughMore{};
            // A clip that plays a nested sequence shows each picture the sequence cuts to, where the
            // overview draws the clip once: premiere_example.xml's nested sequence holds two.
            static const QHash<QString, int> showingThroughMore{{u"premiere_example.xml"_s, 1}};
            // The editor plays no disabled clip or track, so the service leaves those clips out.
            static const QHash<QString, int> disabledLeftOut{{u"premiere_enable_property.xml"_s, 5}};
            const QString name = QFileInfo(path).fileName();
            // An FCPXML clip heard with its own picture is one clip to the overview; the service lists
            // its picture beside its sound, on the same frames.
            const auto placed = [](const TimelinePreviewClip &clip) {
                return u"%1 %2..%3"_s.arg(clip.sourceFile.value_or(QString()))
                    .arg(clip.startFrames)
                    .arg(clip.endFrames);
            };
            QSet<QString> heardAt;
            for (const TimelinePreviewClip &clip : response->clips)
                if (clip.trackType == u"audio"_s && clip.sourceFile)
                    heardAt.insert(placed(clip));
            const qsizetype besideTheirSound =
                response->dialect != u"fcpxml"_s
                    ? 0
                    : std::ranges::count_if(response->clips, [&](const TimelinePreviewClip &clip) {
                          return clip.trackType == u"video"_s && clip.sourceFile &&
                                 heardAt.contains(placed(clip));
                      });
            QCOMPARE(response->clips.size() - besideTheirSound,
                     overview->clips.size() + soundingThroughMore.value(name) +
                         showingThroughMore.value(name) - disabledLeftOut.value(name));
            if (disabledLeftOut.contains(name))
                QVERIFY(response->parseWarnings.contains(
                    u"%1 disabled clips are left out."_s.arg(disabledLeftOut.value(name))));
        }

        QSet<QString> named;
        for (const TimelinePreviewSourceFile &source : response->sourceFiles) {
            QVERIFY2(sanitized->locatorByAssetID.contains(source.fileID), qPrintable(source.fileID));
            named.insert(source.fileID);
        }
        QSet<QString> played;
        for (const TimelinePreviewClip &clip : response->clips) {
            QVERIFY(clip.startFrames < clip.endFrames);
            QVERIFY(clip.endFrames <= response->durationFrames);
            if (clip.sourceFile)
                played.insert(*clip.sourceFile);
        }
        QCOMPARE(played, named);

        const bool heard = std::ranges::any_of(response->clips, [](const TimelinePreviewClip &clip) {
            return clip.trackType == u"audio"_s && clip.sourceFile;
        });
        const auto plan = audioMixdownClips(*response);
        QVERIFY2(plan || !heard, "the client cannot plan the mix of a timeline with sound");
        for (const TimelineAudioMixdownClip &clip : plan.value_or(QList<TimelineAudioMixdownClip>{}))
            QVERIFY(sanitized->locatorByAssetID.contains(clip.assetID.rawValue));
    }

    void countsTheClipsTheOverviewDraws_data()
    {
        QTest::addColumn<QString>("fixture");
        QDirIterator it(fixturePath(u"timelines/structures"_s),
                        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList names;
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.endsWith(u".fcpxml"_s) || name.endsWith(u".fcpxmld"_s) || name.endsWith(u".xml"_s))
                names.append(name);
        }
        names.sort();
        for (const QString &name : std::as_const(names))
            QTest::newRow(qPrintable(name)) << name;
    }

    // Every structure, multicam angles, sync and compound clips, conformed media, linked clip
    // items, nested sequences and disabled clips among them: the card counts its clips as the
    // overview draws them, not as the service lists pictures and sounds.
    void countsTheClipsTheOverviewDraws()
    {
        QFETCH(QString, fixture);
        const QString path = fixturePath(u"timelines/structures/"_s + fixture);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const HttpResult reply = preview(sanitized->xml);
        QCOMPARE(reply.status, 200);
        const auto response = clientPreview(reply);
        QVERIFY(response);
        cardCountsAsTheOverview(*response, sanitized->xml, localBytes(path));
    }

    // A sequence's name is its title: a slash in it is part of the name, in the service's preview and
    // in the local overview alike; only a name written as a path keeps its last piece locally, and
    // the service, as the client's cleaning, refuses a timeline whose name is a path on this machine.
    void keepsASequenceTitleWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("fcpxml");
        QTest::addColumn<bool>("namesFile");

        for (const bool fcpxml : {true, false}) {
            const char *dialect = fcpxml ? "FCPXML" : "XMEML";
            QTest::addRow("%s, slash and emoji", dialect)
                << u"Interview 2/3 🎬"_s << u"Interview 2/3 🎬"_s << fcpxml << false;
            QTest::addRow("%s, Cyrillic fraction", dialect)
                << u"Интервью ½ / финал"_s << u"Интервью ½ / финал"_s << fcpxml << false;
            QTest::addRow("%s, absolute path", dialect)
                << u"/Users/jane/Cuts/Final"_s << u"Final"_s << fcpxml << true;
            QTest::addRow("%s, drive path", dialect) << u"D:\\Cuts\\Final"_s << u"Final"_s << fcpxml << true;
            QTest::addRow("%s, ampersand, quotes and guillemets", dialect)
                << u"«Ночь & день» \"черновик\""_s << u"«Ночь & день» \"черновик\""_s << fcpxml << false;
            // A long name keeps its first 240 characters whole: a letter with its mark, an emoji.
            const QString decomposed = u"\u0435\u0308"_s.repeated(241);
            QTest::addRow("%s, decomposed letters past the length kept", dialect)
                << decomposed << decomposed.first(480) << fcpxml << false;
            QTest::addRow("%s, emoji at the length kept", dialect)
                << QString(239, u'a') + u"🎬b"_s << QString(239, u'a') + u"🎬"_s << fcpxml << false;
        }
    }

    void keepsASequenceTitleWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(bool, fcpxml);
        QFETCH(bool, namesFile);
        const QString escaped = name.toHtmlEscaped();
        QByteArray xml = DevCloudProcess::coveringTimeline();
        if (fcpxml) {
            xml.replace("<project name=\"Interview\">", "<project name=\"" + escaped.toUtf8() + "\">");
        } else {
            xml = (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"4\"><sequence><name>"_s +
                   escaped +
                   u"</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><audio><track>"
                   u"<clipitem id=\"c1\"><name>one.wav</name><start>0</start><end>50</end><in>10</in>"
                   u"<out>60</out></clipitem></track></audio></media></sequence></xmeml>\n"_s)
                      .toUtf8();
        }
        const HttpResult reply = preview(xml);
        if (namesFile) {
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.object().value(u"detail"_s)[u"code"_s].toString(), u"private_media_locator"_s);
        } else {
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.object().value(u"sequence_name"_s).toString(), shown);
        }
        const auto overview = MaterialsLocalXMLOverviewParser::parse(xml);
        QVERIFY(overview);
        QCOMPARE(overview->sequenceName, std::optional(shown));
    }

    void namesEachMediumsTimecodeFromEitherDialect_data()
    {
        QTest::addColumn<QString>("finalCut");
        QTest::addColumn<QString>("xmeml");
        for (const QString &name : {u"documentary-df"_s, u"client-two-system"_s, u"two-system"_s})
            QTest::newRow(qPrintable(name)) << name + u".fcpxml"_s << name + u".xml"_s;
        QTest::newRow("hour-crossing recorder at 29.97")
            << u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s
            << u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s;
        QTest::newRow("camera tracks and recorder isos at 29.97")
            << u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s
            << u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s;
    }

    // The same cut from either dialect: the FCPXML preview names every medium's own timecode from
    // its asset's start, the label and the frame its timecode counts, as the XMEML preview names
    // that medium's from its file.
    void namesEachMediumsTimecodeFromEitherDialect()
    {
        QFETCH(QString, finalCut);
        QFETCH(QString, xmeml);
        const auto timecodes = [&](const QString &fixture) {
            QHash<QString, std::pair<std::optional<QString>, std::optional<qint64>>> byMedium;
            const auto sanitized =
                defaultTimelineSanitizer().sanitize(fixturePath(u"timelines/structures/"_s + fixture));
            if (!sanitized)
                return byMedium;
            const auto response = clientPreview(preview(sanitized->xml));
            for (const TimelinePreviewSourceFile &source :
                 response.value_or(TimelinePreviewResponse{}).sourceFiles)
                byMedium.insert(mediumNameOfLocator(sanitized->locatorByAssetID.value(source.fileID)),
                                {source.sourceTimecode, source.sourceTimecodeFrame});
            return byMedium;
        };
        const auto fromFinalCut = timecodes(finalCut);
        const auto fromXmeml = timecodes(xmeml);
        QVERIFY(!fromFinalCut.isEmpty());
        QVERIFY(!fromXmeml.isEmpty());
        // XMEML writes a drop-frame label with semicolons throughout.
        const auto label = [](std::optional<QString> text) {
            return text.value_or(QString()).replace(u';', u':');
        };
        int compared = 0;
        for (auto medium = fromFinalCut.cbegin(); medium != fromFinalCut.cend(); ++medium) {
            QVERIFY2(medium->first && medium->second, qPrintable(medium.key()));
            const auto other = fromXmeml.constFind(medium.key());
            if (other == fromXmeml.cend() || !other->second)
                continue;
            QCOMPARE(label(medium->first), label(other->first));
            QCOMPARE(medium->second, other->second);
            ++compared;
        }
        QVERIFY(compared > 0);
    }

    void saysEachClipsSourceAsTheLocalReading_data()
    {
        QTest::addColumn<QString>("finalCut");
        QTest::addColumn<QString>("xmeml");
        QTest::addColumn<QList<MediumTimecode>>("timecodes");
        for (const SameCut &cut : sameCutsOfTheOverview())
            QTest::newRow(qPrintable(cut.finalCut.section(u'/', -1)))
                << cut.finalCut << cut.xmeml << cut.timecodes;
    }

    // The same cut from either dialect, previewed by the service over HTTPS: every clip's medium's
    // own timecode, speed and angle as the local reading of either file says them, its in point
    // on the sequence's frames as the other dialect's preview lists it, also of a
    // timeline the local reading refuses (a transition in its storyline), whose overview is the
    // preview; each medium's timecode counted as the editor's table says.
    void saysEachClipsSourceAsTheLocalReading()
    {
        QFETCH(QString, finalCut);
        QFETCH(QString, xmeml);
        QFETCH(QList<MediumTimecode>, timecodes);
        std::optional<ClipSourceFacts> previewed[2];
        std::optional<ClipSourceFacts> local[2];
        for (const int k : {0, 1}) {
            const QString path = k == 0 ? finalCut : xmeml;
            const auto sanitized = defaultTimelineSanitizer().sanitize(path);
            QVERIFY2(sanitized, qPrintable(path));
            const auto response = clientPreview(preview(sanitized->xml));
            QVERIFY2(response, qPrintable(path));
            QVERIFY(storable(*response));
            previewed[k] = clipSourceFacts(*response);
            QVERIFY2(previewed[k]->contradictions.isEmpty(),
                     qPrintable(previewed[k]->contradictions.join(u'\n')));
            int told = 0;
            const QStringList faults = timecodeRateFaults(*response, timecodes, &told);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            QVERIFY2(told > 0 || timecodes.isEmpty(), qPrintable(path));
            // What the preview carries reaches the overview through the store that keeps it.
            TimelinePreviewSnapshotResponse stored = TimelinePreviewSnapshotResponse::fromResponse(*response);
            QCOMPARE(clipSourceFacts(stored.toResponse()).byClip, previewed[k]->byClip);
            // A clip item that ends or starts in a transition is placed by the preview alone.
            if (const auto read = MaterialsLocalXMLOverviewParser::parse(localBytes(path)))
                if (ClipSourceFacts facts = clipSourceFacts(*read); !facts.byClip.isEmpty())
                    local[k] = std::move(facts);
        }
        const auto agree = [](const ClipSourceFacts &one, const ClipSourceFacts &other, const char *what) {
            int compared = 0;
            const QStringList disagreements = sourceFactDisagreements(one, other, &compared);
            QVERIFY2(disagreements.isEmpty(),
                     qPrintable(u"%1:\n"_s.arg(QLatin1StringView(what)) + disagreements.join(u'\n')));
            QVERIFY2(compared > 0, what);
        };
        agree(*previewed[0], *previewed[1], "the previews of the two dialects");
        // Both list each clip from one frame of the sequence, also a 59.94 recorder's in a 29.97 one
        // from a frame of its own half way between two of the sequence's.
        const QStringList apart = inPointDisagreements(*previewed[0], *previewed[1]);
        QVERIFY2(apart.isEmpty(), qPrintable(apart.join(u'\n')));
        for (const int k : {0, 1})
            for (const int l : {0, 1})
                if (local[l])
                    agree(*previewed[k], *local[l],
                          k == l ? "a preview and the local reading of its file"
                                 : "a preview and the local reading of the other file");
    }

    void playsWhatTheEditorPlays_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // The small timelines of every structure: the service's preview agrees with the local overview,
    // sounds exactly what the editor sounds, each stretch from its point of its medium at its speed,
    // says which clips it leaves out of the mix, and the client plans the mix of it to match.
    void playsWhatTheEditorPlays()
    {
        QFETCH(test::EditorPlays, plays);
        const QString path = test::editorPlaysPath(plays);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        const auto overview = plays.drawn
                                  ? MaterialsLocalXMLOverviewParser::parse(localBytes(path))
                                  : MaterialsLocalXMLOverviewParser::parseSequenceStart(localBytes(path));
        QVERIFY(overview || plays.oneOfSeveral);
        const HttpResult reply = preview(sanitized->xml);
        QCOMPARE(reply.status, 200);
        const auto response = clientPreview(reply);
        QVERIFY(response && storable(*response));
        QCOMPARE(response->timebase, overview ? overview->timebase : qint64(plays.timebase));
        if (plays.drawn) {
            QCOMPARE(response->sequenceName, overview->sequenceName);
            QCOMPARE(response->durationFrames, overview->durationFrames);
            QCOMPARE(overview->clips.size(), qsizetype(plays.items));
        } else {
            QCOMPARE(response->sequenceName.value_or(QString()), plays.sequenceName);
            QCOMPARE(response->durationFrames, plays.durationFrames());
        }
        QVERIFY(response->fps);
        const double fps = *response->fps;
        const double frame = 1.0 / fps;

        const auto mediumOf = [&](const QString &identity) {
            return tavlin::test::mediumNameOfLocator(sanitized->locatorByAssetID.value(identity));
        };
        const auto channelOf = [&](const QString &identity, std::optional<qint64> channel) {
            const auto file =
                std::ranges::find(response->sourceFiles, identity, &TimelinePreviewSourceFile::fileID);
            return test::soundedChannel(channel,
                                        file != response->sourceFiles.end() ? file->audioChannelCount : 0);
        };
        // The preview lists the clips either side of a transition cut at its edit point; the mix plays
        // them on under it, so where the timeline crossfades, what the plan plays is what is heard.
        auto plan = audioMixdownClips(*response);
        QVERIFY(plan);
        const TimelineLevels levels = timelineLevels(sanitized->xml);
        QList<test::PlayedStretch> heard;
        if (levels.crossfades.isEmpty()) {
            for (const TimelinePreviewClip &clip : response->clips) {
                if (clip.trackType != u"audio"_s || !clip.sourceFile)
                    continue;
                heard.append(
                    {mediumOf(*clip.sourceFile), clip.startFrames / fps, clip.endFrames / fps,
                     clip.inFrames / fps,
                     double(clip.outFrames - clip.inFrames) / double(clip.endFrames - clip.startFrames),
                     channelOf(*clip.sourceFile, clip.sourceTrackIndex)});
            }
        } else {
            plan = withClipLevels(std::move(*plan), levels);
            for (const TimelineAudioMixdownClip &clip : *plan) {
                const double length = clip.durationMilliseconds / 1000.0;
                heard.append(
                    {mediumOf(clip.assetID.rawValue), clip.startMilliseconds / 1000.0,
                     (clip.startMilliseconds + clip.durationMilliseconds) / 1000.0,
                     clip.offsetMilliseconds / 1000.0,
                     clip.sourceDurationMilliseconds.value_or(clip.durationMilliseconds) / 1000.0 / length,
                     channelOf(clip.assetID.rawValue, clip.sourceChannel)});
            }
        }
        QList<test::PlayedStretch> expected = plays.heard;
        // Channels of one medium played apart from one time stand in the order of their channels.
        const auto byStart = [](const test::PlayedStretch &left, const test::PlayedStretch &right) {
            return std::tie(left.at, left.medium, left.channel) <
                   std::tie(right.at, right.medium, right.channel);
        };
        std::ranges::sort(heard, byStart);
        std::ranges::sort(expected, byStart);
        const auto describe = [](const QList<test::PlayedStretch> &list) {
            QStringList lines;
            for (const test::PlayedStretch &s : list)
                lines.append(u"%1 %2..%3 in %4 ×%5 channel %6"_s.arg(s.medium)
                                 .arg(s.at)
                                 .arg(s.end)
                                 .arg(s.in)
                                 .arg(s.speed)
                                 .arg(s.channel));
            return lines.join(u"; "_s);
        };
        const QString found = describe(heard) + u" (expected "_s + describe(expected) + u')';
        QVERIFY2(heard.size() == expected.size(), qPrintable(found));
        for (qsizetype k = 0; k < heard.size(); ++k) {
            const test::PlayedStretch &h = heard[k];
            const test::PlayedStretch &e = expected[k];
            QVERIFY2(h.medium == e.medium && h.channel == e.channel && std::abs(h.at - e.at) <= frame &&
                         std::abs(h.end - e.end) <= frame && std::abs(h.in - e.in) <= frame &&
                         std::abs(h.out() - e.out()) <= 1.5 * frame,
                     qPrintable(found));
        }
        for (const QString &name : plays.notMixable)
            QVERIFY2(std::ranges::any_of(
                         response->parseWarnings,
                         [&](const QString &warning) { return warning.contains(u'"' + name + u'"'); }),
                     qPrintable(name));

        // The mix takes each stretch's span of its medium in the stretch's own time.
        QCOMPARE(plan->size(), heard.size());
        for (const TimelineAudioMixdownClip &clip : *plan) {
            const double length = clip.durationMilliseconds / 1000.0;
            const double taken = clip.sourceDurationMilliseconds.value_or(clip.durationMilliseconds) / 1000.0;
            const bool matches = std::ranges::any_of(expected, [&](const test::PlayedStretch &e) {
                return e.medium == mediumOf(clip.assetID.rawValue) &&
                       e.channel == channelOf(clip.assetID.rawValue, clip.sourceChannel) &&
                       std::abs(e.at - clip.startMilliseconds / 1000.0) <= frame &&
                       std::abs(e.in - clip.offsetMilliseconds / 1000.0) <= frame &&
                       std::abs(e.end - e.at - length) <= frame &&
                       std::abs(e.out() - e.in - taken) <= 1.5 * frame;
            });
            QVERIFY2(matches, qPrintable(u"%1 at %2 ms from %3 ms, %4 ms of %5 ms"_s
                                             .arg(mediumOf(clip.assetID.rawValue))
                                             .arg(clip.startMilliseconds)
                                             .arg(clip.offsetMilliseconds)
                                             .arg(clip.durationMilliseconds)
                                             .arg(clip.sourceDurationMilliseconds.value_or(-1))));
        }
    }

    // Every cut shows its picture in the preview, as the editor shows it: a camera heard with its
    // own sound, a conformed 23.976 camera among 29.97 ones, the angle a multicam clip shows, and
    // the topmost track of a nested multicam sequence where the angle above covers the one beneath.
    void showsEveryCutsPicture_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("pictures"); // start..end medium from in, in sequence frames
        QTest::newRow("conformed camera between two cuts")
            << u"conform-2398-in-2997df.fcpxml"_s
            << QStringList{u"0..150 Cam 2997.mov from 300"_s, u"150..300 Cam 2398.mov from 300"_s,
                           u"300..450 Cam 2997.mov from 900"_s};
        const QStringList angles{u"0..200 Cam B.mov from 250"_s, u"200..300 Cam A.mov from 600"_s,
                                 u"300..400 Cam B.mov from 700"_s};
        QTest::newRow("multicam clips") << u"multicam-two-angles-25.fcpxml"_s << angles;
        QTest::newRow("nested multicam sequence") << u"xmeml-multicam-nest-two-angles-25.xml"_s << angles;
        // Replays at half speed by time maps from each clip's own start to its end, as a story's
        // FCPXML writes them: each shows to its end and no further, nothing of it over the next cut.
        const QString a = u"A012_C010_0914XY.MOV"_s, c = u"C014_C004_0914XY.MOV"_s;
        QTest::newRow("replays by time maps at their own time")
            << u"story-replays-timemap-5994df.fcpxml"_s
            << QStringList{u"0..300 "_s + a + u" from 17000"_s, u"300..826 "_s + a + u" from 18002"_s,
                           u"826..1126 "_s + c + u" from 5000"_s, u"1126..1652 "_s + a + u" from 18027"_s,
                           u"1652..1952 "_s + c + u" from 5826"_s};
    }

    void showsEveryCutsPicture()
    {
        QFETCH(QString, fixture);
        const auto sanitized =
            defaultTimelineSanitizer().sanitize(fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(sanitized);
        const HttpResult reply = preview(sanitized->xml);
        QCOMPARE(reply.status, 200);
        const auto response = clientPreview(reply);
        QVERIFY(response);
        QStringList pictures;
        for (const TimelinePreviewClip &clip : response->clips)
            if (clip.trackType == u"video"_s)
                pictures.append(u"%1..%2 %3 from %4"_s.arg(clip.startFrames)
                                    .arg(clip.endFrames)
                                    .arg(mediumNameOfLocator(sanitized->locatorByAssetID.value(
                                        clip.sourceFile.value_or(QString()))))
                                    .arg(clip.inFrames));
        std::ranges::sort(pictures, {}, [](const QString &line) { return line.section(u'.', 0, 0).toInt(); });
        QTEST(pictures, "pictures");
    }

    // Placements the client's overview does not compute: the mix must still hear every clip at
    // its place, from the right point of the right medium.
    void knowsWhereTheMixIsHeard_data() { playsWhatTheEditorPlays_data(); }

    // Where the mix of the service's preview sounds at the levels the prepared timeline sets, as the
    // export stage reads it to name the fragments no export carries: wherever the editor sounds
    // anything but what it holds at -96 dB all through.
    void knowsWhereTheMixIsHeard()
    {
        QFETCH(test::EditorPlays, plays);
        const auto sanitized = defaultTimelineSanitizer().sanitize(test::editorPlaysPath(plays));
        QVERIFY(sanitized);
        const auto response = clientPreview(preview(sanitized->xml));
        QVERIFY(response);
        const auto plan = audioMixdownClips(*response);
        QVERIFY(plan);
        const auto heard = heardSpans(withClipLevels(*plan, timelineLevels(sanitized->xml)));
        QList<std::pair<double, double>> expected;
        for (const test::PlayedStretch &stretch : plays.heard)
            if (!stretch.silenced() && !plays.notMixable.contains(stretch.medium))
                expected.append({stretch.at, stretch.end});
        std::ranges::sort(expected);
        QList<std::pair<double, double>> merged;
        const double slack = 1.5 / plays.timebase; // a clip between two frames, at either end
        for (const auto &span : std::as_const(expected)) {
            if (!merged.isEmpty() && span.first <= merged.last().second + slack)
                merged.last().second = std::max(merged.last().second, span.second);
            else
                merged.append(span);
        }
        const auto text = [](const QList<std::pair<double, double>> &spans) {
            QStringList said;
            for (const auto &[from, to] : spans)
                said.append(u"%1-%2"_s.arg(from).arg(to));
            return said.join(u", "_s);
        };
        const QString message = text(heard) + u" where the editor sounds "_s + text(merged);
        QVERIFY2(heard.size() == merged.size(), qPrintable(message));
        for (qsizetype k = 0; k < heard.size(); ++k)
            QVERIFY2(std::abs(heard[k].first - merged[k].first) <= slack &&
                         std::abs(heard[k].second - merged[k].second) <= slack,
                     qPrintable(message));
    }

    void readsWhatTheMixNeeds_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("expected"); // identity start..end in, in frames at 25 fps

        const QByteArray a = asset("a", "asset://A");
        const QByteArray b = asset("b", "asset://B");
        QTest::newRow("asset start and sequence start offset the times")
            << fcpxml(a, R"(<asset-clip ref="a" offset="3600s" start="12s" duration="2s"/>
<asset-clip ref="a" offset="3602s" start="30s" duration="1s"/>)")
            << QStringList{u"asset://A 0..50 in 50"_s, u"asset://A 50..75 in 500"_s,
                           u"video asset://A 0..50 in 50"_s, u"video asset://A 50..75 in 500"_s};
        QTest::newRow("connected audio below a clip, relative to the clip's start")
            << fcpxml(a + b, R"(<asset-clip ref="a" offset="3600s" start="20s" duration="4s">
<asset-clip ref="b" lane="-1" offset="21s" start="10s" duration="2s"/></asset-clip>)")
            << QStringList{u"asset://A 0..100 in 250"_s, u"asset://B 25..75 in 0"_s,
                           u"video asset://A 0..100 in 250"_s};
        // Placed 0.15 of a frame after frame 25 (FCPXML places sound between frames), from its first
        // sample: on frame 25 it would start before its medium does, so it starts on frame 26, 0.85 of
        // a frame into its medium, where the editor plays it then.
        QTest::newRow("connected audio between two frames from its first sample")
            << fcpxml(a + R"(<asset id="w" name="w" start="0s" duration="100s" hasAudio="1" audioChannels="1"
audioRate="48000"><media-rep kind="original-media" src="asset://W"/></asset>)",
                      R"(<asset-clip ref="a" offset="3600s" start="20s" duration="4s">
<asset-clip ref="w" lane="-1" offset="21006/1000s" start="0s" duration="2s"/></asset-clip>)")
            << QStringList{u"asset://A 0..100 in 250"_s, u"asset://W 26..75 in 1"_s,
                           u"video asset://A 0..100 in 250"_s};
        // With no clip heard, a client mixes the pictures' media: one whose sound the editor
        // leaves silent names no medium then.
        QTest::newRow("video-only clips are not heard")
            << fcpxml(asset("v", "asset://V", false) + b,
                      R"(<asset-clip ref="v" offset="3600s" duration="2s"/>
<asset-clip ref="b" offset="3602s" start="10s" duration="2s" srcEnable="video"/>)")
            << QStringList{u"video asset://V 0..50 in 0"_s, u"video - 50..100 in 0"_s};
        QTest::newRow("a compound clip plays its inner clip from the compound's start")
            << fcpxml(a + R"(<media id="m1" name="Compound"><sequence format="r1" tcStart="0s" duration="10s">
<spine><gap offset="0s" duration="2s"/><asset-clip ref="a" offset="2s" start="10s" duration="8s"/></spine>
</sequence></media>)",
                      R"(<ref-clip ref="m1" offset="3600s" start="1s" duration="4s"/>)")
            << QStringList{u"asset://A 25..100 in 0"_s, u"video asset://A 25..100 in 0"_s};
        QTest::newRow("a multicam clip plays its active audio angle")
            << fcpxml(a + b + R"(<media id="m2" name="Multi"><multicam format="r1" tcStart="0s">
<mc-angle name="Cam" angleID="v1"><asset-clip ref="a" offset="0s" start="10s" duration="60s"/></mc-angle>
<mc-angle name="Mic" angleID="a1"><gap offset="0s" duration="5s"/><asset-clip ref="b" offset="5s" start="10s" duration="55s"/></mc-angle>
</multicam></media>)",
                      R"(<mc-clip ref="m2" offset="3600s" start="6s" duration="2s">
<mc-source angleID="v1" srcEnable="video"/><mc-source angleID="a1" srcEnable="audio"/></mc-clip>)")
            // and shows the picture of its video angle over it
            << QStringList{u"asset://B 0..50 in 25"_s, u"video asset://A 0..50 in 150"_s};
        // A compound of a camera's picture over a recorder, used through a time map: its picture and
        // its sound come from the same point of the compound, at 100% or at another speed.
        const QByteArray synced = a + b + R"(<media id="m4" name="Synced"><sequence format="r1" tcStart="0s">
<spine><asset-clip ref="a" offset="0s" start="10s" duration="30s" srcEnable="video">
<asset-clip ref="b" lane="-1" offset="10s" start="40s" duration="30s"/></asset-clip></spine></sequence></media>)";
        const char *retimed = R"(<ref-clip ref="m4" offset="3600s" start="5s" duration="4s"><timeMap>
<timept time="5s" value="2s" interp="linear"/><timept time="25s" value="%1" interp="linear"/></timeMap></ref-clip>)";
        for (const auto &[speed, end] : {std::pair{"100%", "22s"}, std::pair{"200%", "42s"}})
            QTest::addRow("a retimed compound clip shows its picture where it sounds, at %s", speed)
                << fcpxml(synced, QString::fromLatin1(retimed).arg(QLatin1String(end)).toUtf8())
                << QStringList{u"asset://B 0..100 in 800"_s, u"video asset://A 0..100 in 50"_s,
                               u"video asset://B 0..100 in 800"_s};
        // Two takes of a camera synced to a recorder, cut in a compound: each shows its camera, the
        // second from where the first ends however the times that place them round.
        const QByteArray recorder =
            R"(<asset id="c" name="c" start="0s" duration="100s" hasAudio="1" )"
            R"(audioChannels="1" audioRate="48000"><media-rep src="asset://C"/></asset>)";
        const QString take = uR"(<sync-clip offset="%1" start="%2" duration="%3">
<asset-clip ref="a" offset="10s" start="10s" duration="100s" audioRole="dialogue.camera">
<asset-clip ref="c" lane="-1" offset="10s" start="0s" duration="90s"/></asset-clip><sync-source sourceID="storyline">
<audio-role-source role="dialogue.camera" active="0"/></sync-source></sync-clip>)"_s;
        QTest::newRow("the takes of a compound show their cameras cut to cut")
            << fcpxml(a + recorder +
                          R"(<media id="m3" name="Takes"><sequence format="r1" tcStart="0s"><spine>)" +
                          (take.arg(u"0s"_s, u"271/25s"_s, u"33/25s"_s) +
                           take.arg(u"33/25s"_s, u"477/25s"_s, u"12/25s"_s))
                              .toUtf8() +
                          "</spine></sequence></media>",
                      R"(<ref-clip ref="m3" offset="3600s" start="4/25s" duration="41/25s"/>)")
            << QStringList{u"asset://C 0..29 in 25"_s, u"asset://C 29..41 in 227"_s,
                           u"video asset://A 0..29 in 25"_s, u"video asset://A 29..41 in 227"_s};
        QTest::newRow("a secondary storyline is placed from its own offset")
            << fcpxml(a + b, R"(<asset-clip ref="a" offset="3600s" start="10s" duration="10s">
<spine lane="1" offset="12s"><asset-clip ref="b" offset="0s" start="10s" duration="1s"/>
<transition offset="1s" duration="1s"/><asset-clip ref="b" start="20s" duration="1s"/></spine></asset-clip>)")
            << QStringList{u"asset://A 0..250 in 0"_s,       u"asset://B 50..75 in 0"_s,
                           u"asset://B 75..100 in 250"_s,    u"video asset://A 0..250 in 0"_s,
                           u"video asset://B 50..75 in 0"_s, u"video asset://B 75..100 in 250"_s};
        // The first clip item's in and out stop at the edit; the transition lays it over all of it.
        QTest::newRow("XMEML clips beside transitions take their place from the transition")
            << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE xmeml><xmeml version="4"><sequence><name>S</name>
<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><audio><track>
<clipitem id="c1"><name>one</name><start>0</start><end>-1</end><in>10</in><out>70</out>
<file id="f1"><name>one.wav</name><pathurl>asset://F1</pathurl><duration>500</duration>
<media><audio><channelcount>2</channelcount></audio></media></file>
<sourcetrack><mediatype>audio</mediatype><trackindex>2</trackindex></sourcetrack></clipitem>
<transitionitem><start>50</start><end>70</end></transitionitem>
<clipitem id="c2"><name>two</name><start>-1</start><end>120</end><in>0</in><out>70</out><file id="f1"/></clipitem>
</track></audio></media></sequence></xmeml>)")
            << QStringList{u"asset://F1 0..70 in 10 channel 2"_s, u"asset://F1 50..120 in 0"_s};
        QTest::newRow("XMEML nested sequences show every picture they hold")
            << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE xmeml><xmeml version="4"><sequence><name>S</name>
<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><video><track>
<clipitem id="n1"><name>nest</name><start>0</start><end>80</end><in>20</in><out>100</out>
<sequence id="inner"><name>Inner</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><video><track>
<clipitem id="i1"><name>a</name><start>0</start><end>50</end><in>10</in><out>60</out>
<file id="f1"><name>a.mov</name><pathurl>asset://A</pathurl><duration>500</duration>
<media><video><samplecharacteristics><width>1920</width></samplecharacteristics></video></media></file></clipitem>
<clipitem id="i2"><name>b</name><start>50</start><end>100</end><in>200</in><out>250</out>
<file id="f2"><name>b.mov</name><pathurl>asset://B</pathurl><duration>500</duration>
<media><video><samplecharacteristics><width>1920</width></samplecharacteristics></video></media></file></clipitem>
</track></video></media></sequence></clipitem>
</track></video><audio><track>
<clipitem id="s1"><name>voice</name><start>0</start><end>80</end><in>0</in><out>80</out>
<file id="f3"><name>voice.wav</name><pathurl>asset://C</pathurl><duration>500</duration>
<media><audio><channelcount>1</channelcount></audio></media></file></clipitem>
</track></audio></media></sequence></xmeml>)")
            << QStringList{u"video asset://A 0..30 in 30"_s, u"video asset://B 30..80 in 200"_s,
                           u"asset://C 0..80 in 0"_s};
        // A nested sequence's sound from its frame 20: a clip item in it counts its in at its own
        // rate (a 50 fps camera's frames in a 25 fps nest), and a retimed one plays its medium twice
        // as far from there.
        const auto nestedSound = [](const char *inner) {
            return QByteArray(
                       R"(<?xml version="1.0"?><!DOCTYPE xmeml><xmeml version="5"><sequence><name>S</name>
<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><audio><track>
<clipitem id="n1"><name>nest</name><start>0</start><end>50</end><in>20</in><out>70</out>
<sequence id="inner"><name>Inner</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><audio><track>)") +
                   inner +
                   "</track></audio></media></sequence></clipitem></track></audio></media></sequence></"
                   "xmeml>";
        };
        QTest::newRow("XMEML nested clip items count their in at their own rate")
            << nestedSound(R"(<clipitem id="i1"><name>cam</name><rate><timebase>50</timebase></rate>
<start>0</start><end>100</end><in>200</in><out>400</out>
<file id="f1"><name>cam.mov</name><pathurl>asset://D</pathurl><rate><timebase>50</timebase></rate>
<duration>3000</duration><media><audio><channelcount>1</channelcount></audio></media></file></clipitem>)")
            << QStringList{u"asset://D 0..50 in 120"_s};
        QTest::newRow("XMEML nested clip items play at their own speed")
            << nestedSound(
                   R"(<clipitem id="i1"><name>voice</name><start>0</start><end>100</end><in>100</in><out>300</out>
<file id="f1"><name>voice.wav</name><pathurl>asset://E</pathurl><duration>1500</duration>
<media><audio><channelcount>1</channelcount></audio></media></file>
<filter><effect><name>Time Remap</name><effectid>timeremap</effectid><parameter><parameterid>speed</parameterid>
<value>200</value></parameter></effect></filter></clipitem>)")
            << QStringList{u"asset://E 0..50 in 140"_s};
        // A clip item cut from a multiclip from its frame 40, where the camera's angle clip stands at
        // the camera's frame 30 and the recorder's at its frame 140: it shows its active video angle
        // and sounds its active audio angle, the channel it names of that angle's medium.
        const auto cutFrom = [](const char *kind, const QByteArray &angles, const char *channel = "") {
            return "<?xml version=\"1.0\"?><!DOCTYPE xmeml><xmeml version=\"5\"><sequence><name>S</name>"
                   "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><" +
                   QByteArray(kind) +
                   "><track><clipitem id=\"m1\"><name>cut</name><start>0</start><end>50</end><in>40</in>"
                   "<out>90</out><multiclip id=\"mc\"><name>MC</name><collapsed>TRUE</collapsed>"
                   "<synctype>2</synctype>" +
                   angles + "</multiclip>" + channel + "</clipitem></track></" + kind +
                   "></media></sequence></xmeml>";
        };
        const auto cameraAngle = [](const char *flags) {
            return QByteArray(R"(<angle><name>Cam</name>)") + flags +
                   R"(<clip id="c"><name>Cam</name><in>30</in><out>80</out><media><video><track>
<clipitem id="cv"><name>cam</name><in>30</in><out>80</out><file id="f1"><name>cam.mov</name><pathurl>asset://CAM</pathurl>
<duration>500</duration><media><video><samplecharacteristics><width>1920</width></samplecharacteristics></video>
<audio><channelcount>2</channelcount></audio></media></file></clipitem></track></video><audio><track>
<clipitem id="ca"><name>cam</name><in>30</in><out>80</out><file id="f1"/>
<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></clipitem></track></audio>
</media></clip></angle>)";
        };
        const auto recorderAngle = [](const char *flags) {
            return QByteArray(R"(<angle><name>Rec</name>)") + flags +
                   R"(<clip id="r"><name>Rec</name><in>140</in><out>190</out><media><audio><track>
<clipitem id="r1"><name>rec</name><in>140</in><out>190</out><file id="f2"><name>rec.wav</name><pathurl>asset://REC</pathurl>
<duration>900</duration><media><audio><channelcount>2</channelcount></audio></media></file>
<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></clipitem></track><track>
<clipitem id="r2"><name>rec</name><in>140</in><out>190</out><file id="f2"/>
<sourcetrack><mediatype>audio</mediatype><trackindex>2</trackindex></sourcetrack></clipitem></track></audio>
</media></clip></angle>)";
        };
        const char *shown = "<activevideoangle>TRUE</activevideoangle>";
        const char *heard = "<activeaudioangle>TRUE</activeaudioangle>";
        const char *second =
            "<sourcetrack><mediatype>audio</mediatype><trackindex>2</trackindex></sourcetrack>";
        QTest::newRow("XMEML multiclip shows its active video angle")
            << cutFrom("video", cameraAngle(shown) + recorderAngle(heard))
            << QStringList{u"video asset://CAM 0..50 in 30"_s};
        QTest::newRow("XMEML multiclip sounds its active audio angle's channel")
            << cutFrom("audio", cameraAngle(shown) + recorderAngle(heard), second)
            << QStringList{u"asset://REC 0..50 in 140 channel 2"_s};
        QTest::newRow("XMEML multiclip without an audio angle sounds the one it shows")
            << cutFrom("audio", recorderAngle("") + cameraAngle(shown),
                       "<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>")
            << QStringList{u"asset://CAM 0..50 in 30 channel 1"_s};
        QTest::newRow("XMEML multiclip angle naming its file on its clip")
            << cutFrom("video",
                       cameraAngle("") + R"(<angle><name>B</name><activevideoangle>TRUE</activevideoangle>
<clip id="b"><name>B</name><in>12</in><out>62</out><file id="f3"><name>b.mov</name><pathurl>asset://CAMB</pathurl>
<duration>500</duration><media><video><samplecharacteristics><width>1920</width></samplecharacteristics></video>
</media></file></clip></angle>)")
            << QStringList{u"video asset://CAMB 0..50 in 12"_s};
        QTest::newRow("XMEML multiclip showing an angle of sound alone shows no picture")
            << cutFrom("video",
                       cameraAngle("") +
                           recorderAngle("<activevideoangle>TRUE</activevideoangle><activeaudioangle>TRUE</"
                                         "activeaudioangle>"))
            << QStringList{u"video - 0..50 in 40"_s};
        // Nested, from the nest's frame 20: the multiclip item plays its camera 20 frames on.
        {
            QByteArray nested = cutFrom("video", cameraAngle(shown) + recorderAngle(heard));
            nested.replace(
                "<clipitem id=\"m1\">",
                "<clipitem id=\"n1\"><name>nest</name><start>0</start><end>30</end><in>20</in>"
                "<out>50</out><sequence id=\"inner\"><name>Inner</name><rate><timebase>25</timebase>"
                "<ntsc>FALSE</ntsc></rate><media><video><track><clipitem id=\"m1\">");
            nested.replace("</clipitem></track></video></media></sequence></xmeml>",
                           "</clipitem></track></video></media></sequence></clipitem></track></video></media>"
                           "</sequence></xmeml>");
            QTest::newRow("XMEML multiclip in a nested sequence shows its angle from the nest's frame")
                << nested << QStringList{u"video asset://CAM 0..30 in 50"_s};
        }
        // A multiclip used again is written as its id alone: that item plays the angles of the
        // description, 60 frames on from where they stand at the in point of the item holding it,
        // whether the description comes before or after it; an id described nowhere plays nothing.
        {
            const auto twoUses = [&](const char *kind, const QByteArray &angles, bool describedFirst,
                                     const char *channel = "", const char *id = "mc") {
                QByteArray document = cutFrom(kind, angles, channel);
                const QByteArray byId = "<clipitem id=\"m2\"><name>cut</name><start>%1</start><end>%2</end>"
                                        "<in>100</in><out>130</out><multiclip id=\"" +
                                        QByteArray(id) + "\"/>" + channel + "</clipitem>";
                const qsizetype from = document.indexOf("<clipitem id=\"m1\">");
                const qsizetype to = document.lastIndexOf("</track>");
                if (describedFirst) {
                    document.insert(to, QByteArray(byId).replace("%1", "50").replace("%2", "80"));
                } else {
                    document.replace("<start>0</start><end>50</end><in>40</in>",
                                     "<start>30</start><end>80</end><in>40</in>");
                    document.insert(from, QByteArray(byId).replace("%1", "0").replace("%2", "30"));
                }
                return document;
            };
            QTest::newRow("XMEML multiclip named by its id shows its description's angle")
                << twoUses("video", cameraAngle(shown) + recorderAngle(heard), true)
                << QStringList{u"video asset://CAM 0..50 in 30"_s, u"video asset://CAM 50..80 in 90"_s};
            QTest::newRow("XMEML multiclip named by its id before its description")
                << twoUses("video", cameraAngle(shown) + recorderAngle(heard), false)
                << QStringList{u"video asset://CAM 0..30 in 90"_s, u"video asset://CAM 30..80 in 30"_s};
            QTest::newRow("XMEML multiclip named by its id sounds its description's channel")
                << twoUses("audio", cameraAngle(shown) + recorderAngle(heard), true, second)
                << QStringList{u"asset://REC 0..50 in 140 channel 2"_s,
                               u"asset://REC 50..80 in 200 channel 2"_s};
            QTest::newRow("XMEML multiclip named by an id described nowhere plays nothing")
                << twoUses("video", cameraAngle(shown) + recorderAngle(heard), true, "", "other")
                << QStringList{u"video asset://CAM 0..50 in 30"_s, u"video - 50..80 in 100"_s};
        }
    }

    void readsWhatTheMixNeeds()
    {
        QFETCH(QByteArray, document);
        const HttpResult reply = preview(document);
        QCOMPARE(reply.status, 200);
        const auto response = clientPreview(reply);
        QVERIFY(response);
        QVERIFY(storable(*response));
        QStringList clips;
        for (const TimelinePreviewClip &clip : response->clips) {
            QString line = clip.trackType == u"video"_s ? u"video "_s : QString();
            line += u"%1 %2..%3 in %4"_s.arg(clip.sourceFile.value_or(u"-"_s))
                        .arg(clip.startFrames)
                        .arg(clip.endFrames)
                        .arg(clip.inFrames);
            if (clip.sourceTrackIndex)
                line += u" channel %1"_s.arg(*clip.sourceTrackIndex);
            clips.append(line);
        }
        QTEST(clips, "expected");
    }

    // However many clips and elements a timeline holds, each of its clips is read, the last one
    // as well: 20,001 clips of one frame in FCPXML; in XMEML 22,000 clip items of a dozen elements
    // each; and a stringout of 3,000 clips, a compound clip or a nested sequence, cut into 3,000
    // pieces that each play the end of one of its clips and the start of the next.
    void readsEveryClipOfALongTimeline_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<qsizetype>("clips");
        QTest::addColumn<qint64>("lastStart");
        QByteArray clips;
        for (int k = 0; k <= 20'000; ++k)
            clips += "<asset-clip ref=\"a\" duration=\"1/25s\"/>";
        QTest::newRow("FCPXML of 20,001 clips")
            << fcpxml(asset("a", "asset://A"), clips) << qsizetype(20'001) << qint64(20'000);
        QByteArray compound = R"(<media id="m"><sequence format="r1" tcStart="0s"><spine>)";
        for (int k = 0; k < 3000; ++k)
            compound += "<asset-clip ref=\"a\" offset=\"" + QByteArray::number(k * 4) +
                        "s\" start=\"10s\" "
                        "duration=\"4s\"/>";
        compound += "</spine></sequence></media>";
        QByteArray pieces;
        for (int k = 0; k < 3000; ++k)
            pieces += "<ref-clip ref=\"m\" offset=\"" + QByteArray::number(90'000 + k * 50) +
                      "/25s\" start=\"" + QByteArray::number((k * 7919) % 2999 * 100 + 70) +
                      "/25s\" duration=\"2s\"/>";
        QTest::newRow("FCPXML stringout compound cut 3,000 times")
            << fcpxml(asset("a", "asset://A") + compound, pieces) << qsizetype(6000)
            << qint64(2999 * 50 + 30);
        const QByteArray rate = "<rate><timebase>25</timebase></rate>";
        const QByteArray file = "<file id=\"f\"><name>a.wav</name><pathurl>asset://A</pathurl>" + rate +
                                "<duration>1000000</duration><media><audio><channelcount>1</channelcount>"
                                "</audio></media></file>";
        const auto item = [&](int k, qint64 start, qint64 length, qint64 in, const QByteArray &plays) {
            return "<clipitem id=\"c" + QByteArray::number(k) + "\"><name>C</name><enabled>TRUE</enabled>" +
                   rate + "<start>" + QByteArray::number(start) + "</start><end>" +
                   QByteArray::number(start + length) + "</end><in>" + QByteArray::number(in) + "</in><out>" +
                   QByteArray::number(in + length) + "</out>" + plays +
                   "<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></"
                   "clipitem>";
        };
        const auto xmeml = [&](const QByteArray &items) {
            return R"(<?xml version="1.0" encoding="UTF-8"?><xmeml version="4"><sequence id="s"><name>S</name>)" +
                   rate + "<media><audio><track>" + items + "</track></audio></media></sequence></xmeml>";
        };
        QByteArray items;
        for (int k = 0; k < 22'000; ++k)
            items += item(k, k, 1, k, k == 0 ? file : "<file id=\"f\"/>");
        QTest::newRow("XMEML of 22,000 clip items") << xmeml(items) << qsizetype(22'000) << qint64(21'999);
        QByteArray stringout;
        for (int k = 0; k < 3000; ++k)
            stringout += item(10'000 + k, k * 100, 100, k * 100, k == 0 ? file : "<file id=\"f\"/>");
        const QByteArray nested = "<sequence id=\"n\"><name>Stringout</name>" + rate +
                                  "<media><audio><track>" + stringout + "</track></audio></media></sequence>";
        QByteArray cut;
        for (int k = 0; k < 3000; ++k)
            cut +=
                item(k, k * 50, 50, (k * 7919) % 2999 * 100 + 70, k == 0 ? nested : "<sequence id=\"n\"/>");
        QTest::newRow("XMEML stringout nested and cut 3,000 times")
            << xmeml(cut) << qsizetype(6000) << qint64(2999 * 50 + 30);
        QTest::newRow("a timeline of 64 MiB")
            << ofSize(xmeml(item(0, 0, 25, 0, file)), 67'108'864) << qsizetype(1) << qint64(0);
    }
    void readsEveryClipOfALongTimeline()
    {
        QFETCH(QByteArray, document);
        const HttpResult reply = cloud_->previewTimeline(token_, document);
        QCOMPARE(reply.status, 200);
        const auto response = clientPreview(reply);
        QVERIFY(response);
        qint64 last = -1;
        qsizetype heard = 0;
        for (const TimelinePreviewClip &clip : response->clips)
            if (clip.trackType == u"audio"_s) {
                ++heard;
                last = std::max(last, clip.startFrames);
            }
        QTEST(heard, "clips");
        QTEST(last, "lastStart");
    }

    void refusesHostileTimelines_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason");

        QByteArray deep = "<xmeml>";
        for (int k = 0; k < 200; ++k)
            deep += "<a>";
        // A compound of 200 clips played whole 1,300 times: 260,000 clips from a few hundred
        // elements.
        QByteArray compound = R"(<media id="m"><sequence format="r1"><spine>)";
        for (int k = 0; k < 200; ++k)
            compound += "<asset-clip ref=\"a\" offset=\"" + QByteArray::number(k) + "s\" duration=\"1s\"/>";
        compound += "</spine></sequence></media>";
        QByteArray uses;
        for (int k = 0; k < 1300; ++k)
            uses += "<ref-clip ref=\"m\" duration=\"200s\"/>";
        QTest::newRow("a compound clip used far past what the document holds")
            << fcpxml(asset("a", "asset://A") + compound, uses)
            << u"The timeline's compound and multicam clips play too many clips to read."_s;
        // Three nested sequences whose hundred clips each play the whole of the next: a million
        // clips to read.
        QByteArray nested = R"(<?xml version="1.0"?><xmeml version="4">)";
        for (int level = 0; level < 3; ++level) {
            nested += "<sequence id=\"s" + QByteArray::number(level) +
                      "\"><name>S</name><rate><timebase>25</timebase></rate><media><audio><track>";
            for (int k = 0; k < 100; ++k)
                nested += "<clipitem><start>0</start><end>1000</end><in>0</in><out>1000</"
                          "out><sourcetrack><trackindex>1</trackindex>"
                          "</sourcetrack><sequence id=\"s" +
                          QByteArray::number(level + 1) + "\"/></clipitem>";
            nested += "</track></audio></media></sequence>";
        }
        nested += "</xmeml>";
        QTest::newRow("nested sequences used over and over")
            << nested << u"The timeline's nested sequences are too large to read."_s;
        QTest::newRow("a timeline of 64 MiB and a byte")
            << ofSize(fcpxml(asset("a", "asset://A"), "<asset-clip ref=\"a\" duration=\"1s\"/>"), 67'108'865)
            << u"The timeline is larger than 64 MiB."_s;
        QTest::newRow("entity declaration")
            << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE xmeml [<!ENTITY a "aaaa">]><xmeml>&a;</xmeml>)")
            << u"Entity declarations are not accepted."_s;
        QTest::newRow("external document type")
            << QByteArray("<!DOCTYPE fcpxml SYSTEM \"x.dtd\"><fcpxml/>")
            << u"Document type declarations with a subset or an external identifier are not accepted."_s;
        QTest::newRow("not XML") << QByteArray("hello") << u"The timeline is not well-formed XML."_s;
        QTest::newRow("not UTF-8") << QByteArray("<xmeml>").append(char(0xff)).append("</xmeml>")
                                   << u"The timeline is not UTF-8 text."_s;
        QTest::newRow("too deep") << deep << u"The timeline nests elements deeper than 128 levels."_s;
        QTest::newRow("another root")
            << QByteArray("<plist/>") << u"The document is neither FCPXML nor XMEML."_s;
        QTest::newRow("no sequence") << QByteArray("<fcpxml version=\"1.11\"/>")
                                     << u"The timeline has no project with a sequence."_s;
        QTest::newRow("no frame duration") << fcpxml({}, {}).replace("frameDuration=\"1/25s\" ", "")
                                           << u"The sequence has no valid frame duration."_s;
        QTest::newRow("clip without a length")
            << fcpxml(asset("a", "asset://A"), R"(<asset-clip ref="a" offset="3600s" duration="0s"/>)")
            << u"The asset-clip \"a\" has no length."_s;
        QTest::newRow("compound clip that contains itself")
            << fcpxml(R"(<media id="m"><sequence format="r1"><spine><ref-clip ref="m" duration="1s"/></spine>
</sequence></media>)",
                      R"(<ref-clip ref="m" offset="3600s" duration="1s"/>)")
            << u"Compound and multicam clips nest deeper than 16 levels."_s;
    }

    void refusesHostileTimelines()
    {
        QFETCH(QByteArray, document);
        const HttpResult reply = preview(document);
        QCOMPARE(reply.status, 422);
        // A bound of the client's reading is named with its reason.
        const QJsonValue detail = reply.object().value(u"detail"_s);
        QTEST(detail.isObject() ? detail[u"message"_s].toString() : detail.toString(), "reason");
    }
};

TAVLIN_TEST(DevCloudTimelinePreviewTest)

} // namespace dev_cloud_timeline_preview_test

#include "DevCloudTimelinePreviewTest.moc"
