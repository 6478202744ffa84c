// The stand-in service's exports of a story, built from the timeline the client uploaded, through
// the client's own delivery check and locator re-derivation.
#include "DevCloudTimelineExportFixture.h"
#include "NarrativeTimelineChecks.h"
#include "StoryExportChecks.h"
#include "TimelineMixing.h"
#include "api/GeneratedAPITimeline.h"
#include "api/RecordCoding.h"
#include "api/operations/TimelineXMLOperations.h"
#include "content/FCPXMLStructureValidator.h"
#include "content/SequenceTimecode.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/EditorPlays.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dev_cloud_timeline_export_test {

// Runs a story's exports end to end: each slot uploads a timeline through the client's sanitizer,
// asks the local service for the exports built from it, and checks the reply bodies as text, as
// parsed elements or against a DTD. A slot works in a fixed order, because the project, file and
// timeline ids and the sanitized upload live in fixture members that the upload sets and the later
// requests read: upload first, then story(), then the export requests. A slot with a _data partner
// runs once for each row of that partner, and each run uploads its own material. Expected
// positions are computed here from the beats' times or from the fixture's description of the edit,
// and then compared with what the export says.
class DevCloudTimelineExportTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test slot. The other slots rely on the connection
    // and token it leaves behind, so a failure here leaves them nothing to talk to.
    void initTestCase() { startCloud(); }

    // Crosses both uploaded dialects with the three delivery targets, six rows in all, so that a
    // timeline uploaded in one dialect is also exported in the other. The target travels as an int
    // and is cast back to the enum in the test.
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
        // The target alone picks the export format: FCPXML for finalCut, XMEML for the other two.
        // The uploaded dialect plays no part, so the xmeml row for the first editor checks a
        // conversion from one format to the other.
        const bool finalCut = deliveryTarget == TimelineDeliveryTarget::finalCut;
        QString query =
            u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        if (!finalCut)
            query += deliveryTarget == TimelineDeliveryTarget::premiere ? u"&nle_target=premiere"_s
                                                                        : u"&nle_target=davinci"_s;
        const auto reply = get(finalCut ? u"/export/narrative-fcpxml"_s : u"/export/narrative-xml"_s, query);
        QCOMPARE(reply.status, 200);
        // Returns an empty string when the reply can be delivered and a description of the problem
        // otherwise, which is why the text doubles as the failure message. It needs the locator
        // map of this very upload, since that map leads from the service's copy back to the media
        // directory.
        const QString fault =
            narrativeExportFault(reply.body, deliveryTarget, sanitized_.locatorByAssetID, media_.path());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The editor knows its own media again by the identity it gave it.
        if (finalCut && dialect == u"fcpxml"_s)
            QVERIFY(reply.body.contains("uid=\"5A1E0C2B9F3D4E7A8B6C1D2E3F4A5B6C\""));

        // Starts are kept in the story's order, not sorted, because the exported clips are matched
        // to beats by that order.
        QList<double> starts;
        for (const auto &beat : beats)
            starts.append(beat.toObject()[u"start_time"_s].toDouble());
        // The format passed here is that of the exported body, not the uploaded dialect; the two
        // differ in half of the rows.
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

    // Takes three side files from a single upload: the edit list, the titles timeline and the
    // uploaded timeline with markers. The first two are asked for by story, the last by the
    // timeline's file id.
    void sideFilesComeFromTheUploadedTimeline()
    {
        QFETCH(QString, dialect);
        uploadProject(dialect);
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        // The rate of 25 is shared by this query, the track check and the frame arithmetic below.
        // Changing it in one place alone would make the expected timecodes wrong.
        const QString storyQuery = u"fps=25.0&story_id="_s + detail[u"id"_s].toString();

        // A CMX 3600 list: one event per stretch of a beat, source times in the medium's timecode, the
        // channels it sounds ("A": a clip that plays the first channel of its medium alone).
        const auto edl = get(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QVERIFY(lines.value(0).startsWith(u"TITLE: "_s));
        QCOMPARE(lines.value(1), u"FCM: NON-DROP FRAME"_s);
        QCOMPARE(tavlin::test::editListTrackFault(edl.body, 25), QString());
        // The groups are event number, channels, source in, source out, record in and record out.
        // The channel names are padded to four characters, and the pattern is anchored at both
        // ends, so a shifted column or a trailing character makes the line fail.
        static const QRegularExpression event(
            uR"(^(\d{3})  AX       (AA/V|AA  |B   |A   |A2/V|A2  )  C        (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d) (\d\d:\d\d:\d\d:\d\d)$)"_s);
        QStringList sourceIns;
        for (const QString &line : lines) {
            // Blank lines, comments and the two header lines are passed over. Whatever is left
            // must be an event, so an unexpected kind of line fails the test rather than going
            // unnoticed.
            if (line.isEmpty() || line.startsWith(u'*') || line.startsWith(u"TITLE"_s) ||
                line.startsWith(u"FCM"_s))
                continue;
            const auto match = event.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            sourceIns.append(match.captured(3));
        }
        // A lower bound and not an equality, because a beat that runs across a cut takes one event
        // for each stretch.
        QVERIFY(sourceIns.size() >= beats.size());
        const double first = beats[0].toObject()[u"start_time"_s].toDouble();
        // Where the first beat should start in its medium. Before half_ the medium is entered at
        // 10 seconds, plus an hour of timecode in the FCPXML upload; from half_ on, a medium is
        // entered at 5 seconds. A beat at 2.0 s in the first part gives 3600 + 10 + 2 = 3612 s, or
        // 90300 frames at 25 fps; from the XMEML upload it gives 12 s, or 300 frames.
        const qint64 frames =
            std::llround((first < double(half_) ? (dialect == u"fcpxml"_s ? 3600 : 0) + 10 + first
                                                : 5 + first - double(half_)) *
                         fps);
        // Splits the frame count at 25 fps, where an hour is 90000 frames and a minute 1500. So
        // 90300 becomes 01:00:12:00 and 300 becomes 00:00:12:00.
        QCOMPARE(sourceIns.first(), QString::asprintf("%02lld:%02lld:%02lld:%02lld", frames / 90000,
                                                      frames / 1500 % 60, frames / 25 % 60, frames % 25));

        // A complete titles timeline: one title per beat, valid for its declared version.
        const auto titles = get(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s);
        QCOMPARE(titles.status, 200);
        // The space after the tag name limits the count to opening tags with attributes, so
        // closing tags and longer names starting the same way are not counted.
        QCOMPARE(titles.body.count("<title "), int(beats.size()));
        QString lint;
        // The DTD check depends on the shared fixtures directory. Without it this step is left out
        // and the rest of the test still runs.
        if (haveSharedFixtures())
            QVERIFY2(validAgainstDtd(titles.body, u"1.11"_s, lint), qPrintable(lint));

        // The uploaded timeline itself, with a marker for every beat of a story of the file.
        const auto annotated = get(u"/export/annotated-xml"_s, u"fps=25.0&xml_file_id="_s + xmlId_);
        QCOMPARE(annotated.status, 200);
        // The annotated export is asked for by timeline, with no story named, so the test can't
        // say which story's beats were marked. It gathers the beat counts of all listed stories
        // and accepts a marker count equal to one of them.
        QSet<int> beatCounts;
        for (const auto &summary : get(u"/stories"_s, {}).array())
            beatCounts.insert(summary.toObject()[u"beats_count"_s].toInt());
        // FCPXML writes a marker's data as attributes, so a space follows the name, while in XMEML
        // the data sits in child elements and the tag closes at once. The search text has to
        // follow the uploaded dialect.
        const int markers = int(annotated.body.count(dialect == u"fcpxml"_s ? "<marker " : "<marker>"));
        QVERIFY2(beatCounts.contains(markers), qPrintable(QString::number(markers)));
        // Adding markers must neither add, drop nor split a clip. Summing the clip tags of both
        // formats lets one comparison serve both dialects.
        QCOMPARE(annotated.body.count("<asset-clip ") + annotated.body.count("<clipitem "),
                 sanitized_.xml.count("<asset-clip ") + sanitized_.xml.count("<clipitem "));
        // Puts the client's own media locations back into the service's answer. The result is
        // tested before it is dereferenced, and it must then name the media directory, which shows
        // that the asset ids of the upload survived the export.
        const auto local =
            TimelineLocatorRederiver::rehydrateLocators(annotated.body, sanitized_.locatorByAssetID);
        QVERIFY(local);
        QVERIFY(local->contains(QFile::encodeName(media_.path())));
        if (dialect == u"fcpxml"_s && haveSharedFixtures())
            QVERIFY2(validAgainstDtd(annotated.body, u"1.11"_s, lint), qPrintable(lint));
    }

    // Makes one row per shared editor export and none when the shared directory is absent; the
    // test itself has to cope with that case.
    void realExportsStayValid_data()
    {
        QTest::addColumn<QString>("path");
        if (!haveSharedFixtures())
            return;
        const QString root = sharedFixturesDir() + u"/timelines/"_s;
        // Sorting by name keeps the order of rows the same from run to run. Plain exports are
        // listed as files, whereas the bundles in the next loop are directories and would not be
        // found with the same filter.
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
        // Has to come before QFETCH: without the shared directory the table holds no row, so there
        // would be no path to fetch.
        if (!haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        QFETCH(QString, path);
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        // The declared version is looked for in the first 4096 bytes, where the root element
        // stands, which avoids decoding a large export in full. With no match the capture is an
        // empty string.
        const auto version = QRegularExpression(u"<fcpxml version=\"([0-9.]+)\""_s)
                                 .match(QString::fromUtf8(sanitized->xml.left(4096)))
                                 .captured(1);
        QString lint;
        // Sets the baseline. Validity is asked of the sanitized export before the service touches
        // it, so a DTD failure further down can be put down to the service's changes and not to
        // the source file.
        if (!validAgainstDtd(sanitized->xml, version, lint))
            QSKIP("This export is not valid for its declared version to begin with.");

        // Sets up the project by hand instead of through an upload helper, because the timeline
        // comes from a shared file. The three ids are stored in the fixture's members, where the
        // requests below look for them, and the mix is 4096 filler bytes, not real audio.
        projectId_ = cloud_->createProject(token_, u"Fixture"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'f'));
        xmlId_ = cloud_->uploadFile(token_, projectId_, u"timeline.fcpxml"_s, u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!fileId_.isEmpty() && !xmlId_.isEmpty());

        const auto annotated = get(u"/export/annotated-xml"_s, u"fps=25.0&xml_file_id="_s + xmlId_);
        if (annotated.status == 422)
            QSKIP("The service does not read this timeline (it has no project).");
        QCOMPARE(annotated.status, 200);
        // The annotated export is checked against the version the upload declared, since it is
        // that same timeline with markers added. The narrative export is a new document and is
        // checked against 1.11 whatever the upload declared.
        QVERIFY2(validAgainstDtd(annotated.body, version, lint), qPrintable(lint));

        const auto detail = story();
        const auto narrative =
            get(u"/export/narrative-fcpxml"_s,
                u"buffer=0.5&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_));
        // A refusal counts as a pass here, not a skip. It also ends the row before the XMEML
        // requests, which are expected to succeed once the FCPXML one has.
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

    // Four rows cross the dialects with the two ways of counting timecode. The fifth changes only
    // the material's language, which decides the wording of the text export's header.
    void exportsKeepTheSequenceStart_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<QString>("language"); // of the material
        for (const QString &dialect : {u"fcpxml"_s, u"xmeml"_s}) {
            QTest::newRow(qPrintable(dialect + u" non-drop"_s)) << dialect << false << u"en"_s;
            QTest::newRow(qPrintable(dialect + u" drop-frame"_s)) << dialect << true << u"en"_s;
        }
        QTest::newRow("xmeml drop-frame, Russian material") << u"xmeml"_s << true << u"ru"_s;
    }

    // A sequence at 01:00:00:00 stays there in every export, and its side files and the client's
    // timecode list name the same frames for the same beat.
    void exportsKeepTheSequenceStart()
    {
        QFETCH(QString, dialect);
        QFETCH(bool, dropFrame);
        QFETCH(QString, language);
        const Interview shape{dialect, dropFrame};
        const auto cuts = uploadInterview(shape, language);
        QVERIFY(cuts);
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(beats.size() >= 2);
        const double rate = shape.fps();
        // The start in real seconds, not clock reading. For a drop-frame sequence at 30000/1001
        // fps, the label 01;00;00;00 is frame 107892, which lies at 3599.9964 s; at a true 30 fps
        // it is frame 108000 and exactly 3600 s.
        const double startSeconds = double(shape.startFrame()) / rate;
        const QString format = dropFrame ? u"DF"_s : u"NDF"_s;

        // The service's reading carries the start, as the client's timecode list reads it.
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        // The form body is put together by hand. Each part opens with two dashes and the boundary,
        // the end adds two more dashes, and the blank line after the headers separates them from
        // the XML. The boundary must match the one in the Content-Type header and must not occur
        // in the XML itself.
        const QByteArray boundary = "interview-boundary";
        const auto preview =
            http.send("POST", cloud_->url(u"/xml/parse-preview"_s),
                      "--" + boundary +
                          "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"timeline.xml\"\r\n"
                          "Content-Type: application/xml\r\n\r\n" +
                          sanitized_.xml + "\r\n--" + boundary + "--\r\n",
                      {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
        QCOMPARE(preview.status, 200);
        // Follows the client's path: the JSON is decoded into the generated wire type, turned into
        // the client's own model, and the start timecode is read from that. Each step can fail and
        // is tested before its result is used.
        const auto wire = coding::decodeJSON<GeneratedAPI::XmlParsePreviewResponse>(preview.body);
        QVERIFY(wire);
        const auto converted = timelinePreviewResponse(*wire);
        QVERIFY(converted);
        const auto start = SequenceTimecode::of(*converted);
        // The nominal rate is 30 in both cases, because drop-frame timecode still counts 30 labels
        // to the second and skips some labels at minute boundaries.
        QCOMPARE(start, (SequenceTimecode{shape.startFrame(), 30, dropFrame}));

        const auto fcpxml = narrative(detail, TimelineDeliveryTarget::finalCut, rate, buffer);
        QCOMPARE(fcpxml.status, 200);
        // The attribute is a rational number of seconds. It is compared with a small tolerance
        // because the expected value went through a floating-point division, and a missing or
        // unreadable attribute is caught before the dereference.
        const auto tcStart = rationalSeconds(attributeOf(fcpxml.body, u"sequence"_s, u"tcStart"_s));
        QVERIFY(tcStart);
        QVERIFY2(std::abs(*tcStart - startSeconds) < 1e-6, qPrintable(QString::number(*tcStart, 'f', 6)));
        QCOMPARE(attributeOf(fcpxml.body, u"sequence"_s, u"tcFormat"_s), format);
        // The spine counts from the first timecode.
        QCOMPARE(rationalSeconds(attributeOf(fcpxml.body, u"asset-clip"_s, u"offset"_s)), tcStart);

        // XMEML states the start three times, as a frame count, as a label and as a display
        // format, and all three must agree. The drop-frame label is written with semicolons
        // throughout.
        for (const auto target : {TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::resolve}) {
            const auto xmeml = narrative(detail, target, rate, buffer);
            QCOMPARE(xmeml.status, 200);
            QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/frame"_s),
                     QString::number(shape.startFrame()));
            QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/string"_s),
                     dropFrame ? u"01;00;00;00"_s : u"01:00:00:00"_s);
            QCOMPARE(elementText(xmeml.body, u"xmeml/sequence/timecode/displayformat"_s), format);
        }

        // Twelve significant digits keep a rate such as 30000/1001 from being sent as 29.97. The
        // difference is about 0.1 frame after an hour, enough to tip a position near the middle of
        // two frames.
        const QString storyQuery =
            u"fps=%1&story_id=%2"_s.arg(rate, 0, 'g', 12).arg(detail[u"id"_s].toString());
        const auto titles = get(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s);
        QCOMPARE(titles.status, 200);
        QCOMPARE(rationalSeconds(attributeOf(titles.body, u"sequence"_s, u"tcStart"_s)), tcStart);
        // The gap that carries the titles must begin at the sequence's own start; an offset of
        // zero would place the titles an hour early.
        QCOMPARE(rationalSeconds(attributeOf(titles.body, u"gap"_s, u"offset"_s)), tcStart);

        // The edit list's record times of the first beat are its times read as their nearest
        // frames, in the sequence's timecode.
        const auto edl = get(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QCOMPARE(lines.value(1), dropFrame ? u"FCM: DROP FRAME"_s : u"FCM: NON-DROP FRAME"_s);
        QStringList records;
        QString firstComment;
        // Gathers the record times of the first beat. An event line splits into eight fields, of
        // which 6 and 7 are record in and out, and the beat's comment stands two lines below it.
        // The loop stops at the first different comment, so a beat cut into several events still
        // yields its opening time first and its closing time last. Using value() for the
        // look-ahead gives an empty string past the end, which fails the prefix test.
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
            if (fields.size() != 8 || !lines.value(k + 2).startsWith(u"* COMMENT: "_s))
                continue;
            if (firstComment.isEmpty())
                firstComment = lines[k + 2];
            if (lines[k + 2] != firstComment)
                break;
            records << fields[6] << fields[7];
        }
        QVERIFY(!records.isEmpty());
        const auto firstBeat = beats[0].toObject();
        // Turns seconds from the sequence's start into its timecode label. With a drop-frame start
        // at frame 107892, a beat at 12.0 s is 359.64 frames in, rounds to 360, and gets the label
        // of frame 108252, which is twelve seconds past the hour.
        const auto nearest = [&](double seconds) {
            return SequenceTimecode::text(
                SequenceTimecode::labelOf(shape.startFrame() + std::llround(seconds * rate), 30, dropFrame),
                dropFrame);
        };
        QCOMPARE(records.first(), nearest(firstBeat[u"start_time"_s].toDouble()));
        QCOMPARE(records.last(), nearest(firstBeat[u"end_time"_s].toDouble()));

        // The plain text names the beats' places on the uploaded sequence, and says so in the
        // material's language.
        const auto text = get(u"/export/markers"_s, storyQuery + u"&format=text"_s);
        QCOMPARE(text.status, 200);
        const QStringList textLines = QString::fromUtf8(text.body).split(u'\n', Qt::SkipEmptyParts);
        // One header line and then one line per beat, with blank lines already dropped.
        QCOMPARE(textLines.size(), beats.size() + 1);
        const QString header =
            language == u"ru"_s
                ? u"Позиции в исходнике: таймкод секвенции «Interview» (%1 fps, %2)"_s.arg(
                      dropFrame ? u"29.97"_s : u"30"_s,
                      dropFrame ? u"с пропуском кадров"_s : u"без пропуска кадров"_s)
                : u"Source positions: timecode of the sequence \"Interview\" (%1 fps, %2)"_s.arg(
                      dropFrame ? u"29.97"_s : u"30"_s, dropFrame ? u"drop frame"_s : u"non-drop frame"_s);
        QCOMPARE(textLines.first(), header);
        // The prefix admits labels from 01:00 to 01:09. A time counted from zero would begin with
        // 00 and fail.
        for (const QString &line : textLines.sliced(1))
            QVERIFY2(line.startsWith(u"01:0"_s), qPrintable(line));

        // Captions: every beat's words, in the story's order, on the story's own timeline from its
        // first timecode.
        const auto srt = get(u"/export/markers"_s, storyQuery + u"&format=srt"_s);
        QCOMPARE(srt.status, 200);
        // Caption cues are separated by a blank line, and each holds its number, its time range
        // and its text on successive lines.
        const QStringList cues = QString::fromUtf8(srt.body).split(u"\n\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(cues.size(), beats.size());
        // Reads a caption time as seconds: 01:00:02,500 splits into four parts and gives 3602.5.
        // Captions carry clock time in milliseconds, not frame labels.
        const auto clock = [](const QString &text) {
            const QStringList parts = text.split(QRegularExpression(u"[:,]"_s));
            return parts.value(0).toDouble() * 3600 + parts.value(1).toDouble() * 60 +
                   parts.value(2).toDouble() + parts.value(3).toDouble() / 1000;
        };
        // Starts a millisecond early because caption times are rounded. A drop-frame start of
        // 3599.9964 s is printed as 00:59:59,996, slightly before the exact value, and must still
        // pass the order check.
        double previousEnd = startSeconds - 0.001;
        for (qsizetype k = 0; k < cues.size(); ++k) {
            const QStringList cue = cues[k].split(u'\n');
            QCOMPARE(cue.value(0), QString::number(k + 1));
            const QStringList times = cue.value(1).split(u" --> "_s);
            QCOMPARE(cue.value(2), beats[k].toObject()[u"text"_s].toString());
            const double from = clock(times.value(0));
            const double to = clock(times.value(1));
            QVERIFY2(from >= previousEnd && to > from, qPrintable(cue.value(1)));
            // Each on its frame to the millisecond, an hour into a drop-frame clock too.
            for (const double time : {from, to})
                QVERIFY2(std::abs(time * rate - std::round(time * rate)) < 0.02, qPrintable(cue.value(1)));
            // The next cue may begin exactly where this one ends, but no earlier.
            previousEnd = to;
        }
    }

    // The same edit in both formats. The file's extension matters again near the end of the test,
    // where it decides how markers are read.
    void everyExportNamesTheFramesTheEditorPlays_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("fcpxml") << u"documentary-df.fcpxml"_s;
        QTest::newRow("xmeml") << u"documentary-df.xml"_s;
    }

    // A documentary cut at 29.97 drop frame from 10:00:00;00 over cameras with their own
    // timecode, a J-cut and a music bed: every export and side file, read back, names for each beat
    // the frames the editor plays there, in the sequence's timecode and in the camera's.
    void everyExportNamesTheFramesTheEditorPlays()
    {
        QFETCH(QString, fixture);
        uploadDocumentary(fixture, documentaryTranscript());
        // A failed check inside a helper returns from that helper alone, so the test has to ask
        // whether it failed before going on with a half-made upload.
        if (QTest::currentTestFailed())
            return;
        const auto detail = story();
        const auto beats = detail[u"beats"_s].toArray();
        QVERIFY(beats.size() >= 2);
        // Frames count from the start of the sequence, with the end exclusive; documentaryStart is
        // added wherever a timecode is expected. The text serves to find the beat's events in the
        // edit list.
        struct Beat
        {
            qint64 from = 0; // frames of the sequence
            qint64 to = 0;
            QString text;
        };
        QList<Beat> expected;
        for (const auto &value : beats) {
            const auto beat = value.toObject();
            // Rounds to the nearest frame instead of truncating. Frame 270 lies at 9.009 s, and
            // its product with the rate may come out a hair under 270, which truncation would turn
            // into 269.
            expected.append({std::llround(beat[u"start_time"_s].toDouble() * documentaryRate),
                             std::llround(beat[u"end_time"_s].toDouble() * documentaryRate),
                             beat[u"text"_s].toString()});
        }
        // The beats that start on a cut are the ones whose frames a rounding would lose.
        QVERIFY(std::ranges::any_of(expected,
                                    [](const Beat &beat) { return beat.from == 270 || beat.from == 540; }));
        // The rate is sent with twelve significant digits because this sequence starts ten hours
        // in: with plain 29.97 in place of 30000/1001, a position there would be off by about one
        // frame.
        const QString rate = u"fps=%1"_s.arg(documentaryRate, 0, 'g', 12);
        const QString storyQuery = rate + u"&story_id="_s + detail[u"id"_s].toString();
        // Reads a drop-frame label back into its frame number. Both separators are accepted, since
        // labels may put a semicolon before the frames or between all the parts.
        const auto frameOf = [](const QString &label) {
            const QStringList parts = label.split(QRegularExpression(u"[:;]"_s));
            return SequenceTimecode::frameOf({parts.value(0).toLongLong(), parts.value(1).toLongLong(),
                                              parts.value(2).toLongLong(), parts.value(3).toLongLong()},
                                             30, true);
        };

        // The edit list: record times in the sequence's timecode, source times in the camera's,
        // both drop frame, each event as long in its source as on the record.
        const auto edl = get(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        const QStringList lines = QString::fromUtf8(edl.body).split(u'\n');
        QCOMPARE(lines.value(1), u"FCM: DROP FRAME"_s);
        QHash<QString, QList<QStringList>> events; // by the beat's comment
        for (qsizetype k = 0; k + 2 < lines.size(); ++k) {
            QStringList fields = lines[k].split(u' ', Qt::SkipEmptyParts);
            if (fields.size() != 8 || !lines[k + 2].startsWith(u"* COMMENT: "_s))
                continue;
            // Both differences are taken in frame numbers, not labels, because a span across a
            // minute boundary skips labels: from 00:00:59;29 to 00:01:00;02 is one frame.
            QCOMPARE(frameOf(fields[5]) - frameOf(fields[4]), frameOf(fields[7]) - frameOf(fields[6]));
            // Stores the eight fields and adds the line between the event and its comment as a
            // ninth, index 8, where the medium's name is looked for below. Events keep their order
            // in the list under the beat's comment.
            events[lines[k + 2]].append(fields << lines[k + 1]);
        }
        for (const Beat &beat : expected) {
            QList<QStringList> list;
            // A beat is found by the first 30 characters of its text within the comment. The hash
            // has no defined order, so the documentary's beats must differ within those characters
            // for the match to be certain.
            for (auto it = events.cbegin(); it != events.cend(); ++it)
                if (it.key().contains(beat.text.left(30)))
                    list = it.value();
            QVERIFY2(!list.isEmpty(), qPrintable(beat.text));
            // The beat may be spread over several events, so its start is read from the first and
            // its end from the last. Source in and medium are compared for the opening event.
            QCOMPARE(list.first()[6], dropFrameLabel(documentaryStart + beat.from));
            QCOMPARE(list.last()[7], dropFrameLabel(documentaryStart + beat.to));
            QCOMPARE(list.first()[4], dropFrameLabel(documentarySourceFrame(beat.from)));
            QVERIFY2(list.first()[8].contains(documentarySoundAt(beat.from).medium),
                     qPrintable(list.first()[8]));
        }

        // The titles timeline: each beat's title over its own frames.
        const auto titles =
            readElements(get(u"/export/markers"_s, storyQuery + u"&format=fcpx-titles"_s).body);
        // Titles are matched to beats by document order. The bound is tested before each lookup,
        // and the final count catches a missing title.
        qsizetype title = 0;
        for (const ReadElement &element : titles) {
            if (element.name != u"title"_s)
                continue;
            QVERIFY(title < expected.size());
            QCOMPARE(ntscFrames(element.attribute(u"offset"_s)), documentaryStart + expected[title].from);
            QCOMPARE(ntscFrames(element.attribute(u"duration"_s)), expected[title].to - expected[title].from);
            ++title;
        }
        QCOMPARE(title, expected.size());

        // The plain text says what its times are, and gives each beat's place in the sequence's
        // timecode.
        const QStringList text =
            QString::fromUtf8(get(u"/export/markers"_s, storyQuery + u"&format=text"_s).body)
                .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(text.size(), expected.size() + 1);
        QVERIFY2(text[0].startsWith(u"Source positions: timecode of the sequence"_s), qPrintable(text[0]));
        for (qsizetype k = 0; k < expected.size(); ++k)
            QVERIFY2(text[k + 1].startsWith(dropFrameLabel(documentaryStart + expected[k].from) + u' '),
                     qPrintable(text[k + 1]));

        // The story's timelines: each beat opens on the camera frame the editor plays, in the
        // camera's own timecode, and on its own drop-frame clock.
        const QString narrativeQuery =
            u"buffer=0.0&"_s + rate +
            u"&story_id=%1&xml_file_id=%2"_s.arg(detail[u"id"_s].toString(), xmlId_);
        const auto fcpxml = get(u"/export/narrative-fcpxml"_s, narrativeQuery);
        QCOMPARE(fcpxml.status, 200);
        // This local list hides the fixture's story() for the rest of the slot, which is why the
        // story's detail was fetched earlier. The elements lie in document order and refer to
        // their parents by index.
        const auto story = readElements(fcpxml.body);
        QHash<QString, qsizetype> assets;
        std::optional<qint64> tcStart;
        // A first pass notes where each asset is described, so that the second can go from a
        // clip's ref to its medium in one lookup.
        for (qsizetype k = 0; k < story.size(); ++k) {
            if (story[k].name == u"asset"_s)
                assets.insert(story[k].attribute(u"id"_s), k);
            if (story[k].name == u"sequence"_s)
                tcStart = ntscFrames(story[k].attribute(u"tcStart"_s));
        }
        QCOMPARE(tcStart, documentaryStart);
        QList<qint64> beatOffsets; // where each beat starts on the story's sequence
        for (qsizetype k = 0; k < story.size(); ++k) {
            // The marker singles out the clip that opens a beat. Clips without one, such as later
            // stretches of the same beat, are passed over, so the marked clips can be counted off
            // against the beats.
            if (story[k].name != u"asset-clip"_s || childNamed(story, k, u"marker"_s) < 0)
                continue;
            const qsizetype b = beatOffsets.size();
            QVERIFY(b < expected.size());
            const DocumentarySound &sound = documentarySoundAt(expected[b].from);
            const ReadElement &asset = story[assets.value(story[k].attribute(u"ref"_s))];
            QCOMPARE(asset.attribute(u"name"_s).left(sound.medium.size()), sound.medium);
            // The asset's start is the camera's first timecode and the clip's start is counted on
            // the same clock, so the two expectations differ by how far into the medium the beat
            // begins.
            QCOMPARE(ntscFrames(asset.attribute(u"start"_s)), sound.timecode);
            QCOMPARE(ntscFrames(story[k].attribute(u"start"_s)), documentarySourceFrame(expected[b].from));
            QCOMPARE(story[k].attribute(u"tcFormat"_s), u"DF"_s);
            // Kept relative to the sequence's start, because the XMEML and caption checks further
            // down compare their own beat positions with these.
            beatOffsets.append(*ntscFrames(story[k].attribute(u"offset"_s)) - documentaryStart);
        }
        QCOMPARE(beatOffsets.size(), expected.size());

        const auto xmeml = get(u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        const auto cut = readElements(xmeml.body);
        QHash<QString, qsizetype> files; // described files by id
        qsizetype marked = 0;
        // A file may be described in full once and later mentioned by id alone, so only elements
        // with a name child are indexed. The same pass checks the timecode directly under the
        // sequence, leaving those that belong to files for later.
        for (qsizetype k = 0; k < cut.size(); ++k) {
            if (cut[k].name == u"file"_s && childNamed(cut, k, u"name"_s) >= 0)
                files.insert(cut[k].attribute(u"id"_s), k);
            if (cut[k].name == u"timecode"_s && cut[cut[k].parent].name == u"sequence"_s) {
                QCOMPARE(childText(cut, k, u"string"_s), u"10;00;00;00"_s);
                QCOMPARE(childText(cut, k, u"frame"_s), QString::number(documentaryStart));
            }
        }
        for (qsizetype k = 0; k < cut.size(); ++k) {
            const qsizetype track = cut[k].parent;
            // Keeps marked clip items whose track lies under video. A marked item on an audio
            // track would otherwise be counted as a further beat.
            if (cut[k].name != u"clipitem"_s || childNamed(cut, k, u"marker"_s) < 0 ||
                cut[cut[track].parent].name != u"video"_s)
                continue;
            QVERIFY(marked < expected.size());
            const DocumentarySound &sound = documentarySoundAt(expected[marked].from);
            const qsizetype file = files.value(cut[childNamed(cut, k, u"file"_s)].attribute(u"id"_s), -1);
            QVERIFY(file >= 0);
            QVERIFY2(childText(cut, file, u"name"_s).startsWith(sound.medium),
                     qPrintable(childText(cut, file, u"name"_s)));
            const qsizetype timecode = childNamed(cut, file, u"timecode"_s);
            QVERIFY2(timecode >= 0, "the camera's timecode is not written");
            QCOMPARE(childText(cut, timecode, u"frame"_s), QString::number(sound.timecode));
            QCOMPARE(childText(cut, timecode, u"displayformat"_s), u"DF"_s);
            // An XMEML in point counts from the medium's first frame, not in its timecode, so the
            // camera's starting frame is subtracted. FCPXML gave the same point with the timecode
            // included.
            QCOMPARE(childText(cut, k, u"in"_s),
                     QString::number(documentarySourceFrame(expected[marked].from) - sound.timecode));
            // XMEML positions begin at zero on the sequence, which is why the offsets are used
            // here without documentaryStart.
            QCOMPARE(childText(cut, k, u"start"_s), QString::number(beatOffsets[marked]));
            ++marked;
        }
        QCOMPARE(marked, expected.size());

        // Captions open each beat where the story's timeline does.
        const QStringList cues =
            QString::fromUtf8(
                get(u"/export/markers"_s, u"buffer=0.0&"_s + storyQuery + u"&format=srt"_s).body)
                .split(u"\n\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(cues.size(), expected.size());
        for (qsizetype k = 0; k < cues.size(); ++k) {
            // The first twelve characters of the range are the opening time, as in 10:00:00,000.
            // Converting it back gives the nearest frame, which absorbs the rounding to
            // milliseconds.
            const QStringList parts =
                cues[k].split(u'\n').value(1).left(12).split(QRegularExpression(u"[:,]"_s));
            const double seconds = parts.value(0).toDouble() * 3600 + parts.value(1).toDouble() * 60 +
                                   parts.value(2).toDouble() + parts.value(3).toDouble() / 1000;
            QCOMPARE(std::llround(seconds * documentaryRate) - documentaryStart, beatOffsets[k]);
        }

        // The uploaded timeline with the story's markers: every beat's marker on the clip under its
        // first frame, within that clip.
        const auto annotated = get(u"/export/annotated-xml"_s, rate + u"&xml_file_id="_s + xmlId_);
        QCOMPARE(annotated.status, 200);
        const auto marks = readElements(annotated.body);
        QList<qint64> marker;
        for (qsizetype k = 0; k < marks.size(); ++k) {
            if (marks[k].name != u"marker"_s)
                continue;
            const ReadElement &clip = marks[marks[k].parent];
            // An XMEML marker's in value is already a frame of the sequence counted from zero, so
            // it is taken as it stands.
            if (fixture.endsWith(u".xml"_s)) {
                marker.append(childText(marks, k, u"in"_s).toLongLong());
                continue;
            }
            const auto at = ntscFrames(marks[k].attribute(u"start"_s));
            const auto start = ntscFrames(clip.attribute(u"start"_s));
            const auto duration = ntscFrames(clip.attribute(u"duration"_s));
            const auto offset = ntscFrames(clip.attribute(u"offset"_s));
            QVERIFY(at && start && duration && offset);
            // The upper bound is exclusive: a marker on the frame just after the clip belongs to
            // the next one.
            QVERIFY2(*start <= *at && *at < *start + *duration, qPrintable(marks[k].attribute(u"value"_s)));
            // Moves the marker from the clip's source time to the sequence. A clip placed 300
            // frames in, starting at source frame 1000 with a marker at 1020, puts the beat at
            // frame 320.
            marker.append(*offset - documentaryStart + *at - *start);
        }
        // Both lists are sorted before they are compared, since markers come in document order and
        // beats in the story's order, which need not be chronological.
        std::ranges::sort(marker);
        QList<qint64> froms;
        for (const Beat &beat : expected)
            froms.append(beat.from);
        std::ranges::sort(froms);
        QCOMPARE(marker, froms);
    }

    // Thousands of beats over tens of thousands of clips: every export of the story takes no
    // longer than a few seconds.
    void longEditsExportQuickly()
    {
        // A small generator with a fixed seed gives the same interview on each run, so timings
        // stay comparable. The unsigned arithmetic wraps by definition, and the shift drops the
        // low bits, which vary least. The argument must be positive, as it is the divisor.
        quint32 seed = 7;
        const auto next = [&](int below) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % quint32(below));
        };
        QJsonArray transcript;
        double at = 0;
        for (int k = 0; k < 3000; ++k) {
            // Lines last 1.50 to 4.49 s and are followed by gaps of 0.40 to 1.89 s, so 3000 of
            // them make an interview of roughly three and a half hours.
            const double length = 1.5 + next(300) / 100.0;
            transcript.append(
                QJsonObject{{u"start_time"_s, at},
                            {u"end_time"_s, at + length},
                            {u"text"_s, u"Line %1, about the winter of %2."_s.arg(k).arg(1950 + next(60))},
                            {u"speaker"_s, k % 3 ? u"Guest"_s : u"Host"_s}});
            at += length + 0.4 + next(150) / 100.0;
        }
        uploadMixHeard(u"Long interview"_s, QByteArray(4096, 'l'), QJsonDocument(transcript).toJson());
        if (QTest::currentTestFailed())
            return;

        const QString path = media_.filePath(u"Long interview.xml"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The edit covers the whole transcript at 25 fps, rounded up to a full frame, with 50
        // frames or two seconds to spare, so the last beat still falls on material.
        file.write(longEdit(qint64(std::ceil(at * 25)) + 50, media_.path()));
        // Closing flushes the buffered text to disk; the sanitizer reads the timeline by its path
        // and needs it complete.
        file.close();
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        // A beat for every line, as an editor who keeps the whole interview leaves the story.
        giveStoryBeats(storyId, transcript);
        if (QTest::currentTestFailed())
            return;
        const qsizetype beats = transcript.size();

        const QString storyQuery = u"fps=25&story_id="_s + storyId;
        const QString narrativeQuery = storyQuery + u"&buffer=0.5&xml_file_id="_s + xmlId_;
        // Each export reads the uploaded timeline again and builds its story from it in a second or
        // two of the stand-in's processor time, which other work on the machine does not stretch as
        // it stretches the wall clock. The bodies come uncompressed: the time is the export's, not
        // the transport's.
        QStringList took;
        // Requests an export and measures the processor time spent on it by reading the counter
        // just before and after. It builds its own client to control the encoding header, and
        // returns the response so the caller can check status and content.
        const auto fetch = [&](const QString &path, const QString &query) {
            SyncHttpClient http(cloud_->sslConfiguration());
            http.setBearerToken(token_);
            QUrl url = cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + path);
            url.setQuery(query);
            const std::chrono::milliseconds before = cloud_->processorTime();
            auto result = http.send("GET", url, {}, {{"Accept-Encoding", "identity"}});
            const std::chrono::milliseconds spent = cloud_->processorTime() - before;
            took.append(u"%1 %2 ms"_s.arg(path.section(u'/', -1)).arg(spent.count()));
            // About a second and a half; a reading that meets every clip for every beat takes well
            // over ten.
            [&] {
                // The checks sit in a lambda of their own because QVERIFY2 expands to a bare
                // return, which does not compile in a lambda that returns a response. A failure is
                // still recorded, and the reply is still handed back.
                QVERIFY2(before.count() >= 0, "the stand-in's processor time cannot be read");
                QVERIFY2(spent < std::chrono::milliseconds(8000), qPrintable(took.last()));
            }();
            return result;
        };
        const auto fcpxml = fetch(u"/export/narrative-fcpxml"_s, narrativeQuery);
        QCOMPARE(fcpxml.status, 200);
        // FCPXML must carry exactly one marker for each of the 3000 beats. The XMEML check below
        // is a lower bound, as a beat's marker may be written on more than one clip item there.
        QCOMPARE(fcpxml.body.count("<marker "), beats);
        const auto xmeml = fetch(u"/export/narrative-xml"_s, narrativeQuery + u"&nle_target=premiere"_s);
        QCOMPARE(xmeml.status, 200);
        QVERIFY(xmeml.body.count("<marker>") >= beats);
        const auto edl = fetch(u"/export/markers"_s, storyQuery + u"&format=edl"_s);
        QCOMPARE(edl.status, 200);
        // Event numbers in a CMX 3600 list have three digits, so the list ends at event 999
        // although the story has 3000 beats.
        QCOMPARE(edl.body.count("* COMMENT: "), 999);
        const auto srt = fetch(u"/export/markers"_s, storyQuery + u"&format=srt"_s);
        QCOMPARE(srt.status, 200);
        // Allows up to ten cues fewer than there are beats, so the check shows that the captions
        // run the length of the story without demanding a cue for each.
        QVERIFY(srt.body.count(" --> ") >= beats - 10);
        // Prints the measured times on success too, so a slow drift toward the limit can be seen
        // before it fails.
        qInfo("%s", qPrintable(took.join(u", "_s)));
    }

    // The narrative exports must answer 404 when the timeline id does not lead to an uploaded
    // timeline. The story is a real one, so the file id is the only thing wrong with each request.
    void exportsNeedTheUploadedTimeline()
    {
        uploadProject(u"fcpxml"_s);
        const auto detail = story();
        const QString base = u"buffer=0.0&fps=25.0&story_id="_s + detail[u"id"_s].toString();
        // A well-formed id that belongs to no upload here, so the request fails on the lookup and
        // not on the id's syntax.
        const QString missing = u"&xml_file_id=00000000-0000-4000-8000-000000000000"_s;
        QCOMPARE(get(u"/export/narrative-fcpxml"_s, base + missing).status, 404);
        QCOMPARE(get(u"/export/narrative-xml"_s, base + missing + u"&nle_target=premiere"_s).status, 404);
        // The audio file is no timeline.
        QCOMPARE(get(u"/export/narrative-fcpxml"_s, base + u"&xml_file_id="_s + fileId_).status, 404);
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its generated .moc included after the class,
// which is why an include closes the file.
TAVLIN_TEST(DevCloudTimelineExportTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportTest.moc"
