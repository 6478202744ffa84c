// What the tests of the stand-in's story exports share: the timelines they upload, the readings of
// what an export plays, and a stand-in started once for a test class with a project over it.
#pragma once

#include "DevCloudProcess.h"
#include "NarrativeTimelineChecks.h"
#include "SyncHttpClient.h"
#include "TimelineMixing.h"
#include "api/operations/TimelineXMLOperations.h"
#include "content/FCPXMLStructureValidator.h"
#include "content/TimelineDeliveryTarget.h"
#include "media/TimelineClipLevels.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/EditorPlays.h"
#include "support/SpeechMix.h"
#include "support/TestPaths.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>

namespace dev_cloud_timeline_export_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

constexpr double fps = 25;
constexpr double buffer = 0.5;

// Adds the columns "fixture" and "editor" and a row of each fixture for each editor the stand-in
// writes for: its FCPXML (an empty editor), Premiere's XMEML and DaVinci's.
void addRowsForEveryEditor(std::initializer_list<QString> fixtures);

// Stretches of the mix in time order.
using Spans = QList<std::pair<double, double>>;

// Where the mix sounds: the union of what the editor plays.
Spans soundingSpans(const QList<test::PlayedStretch> &heard);

// An interview as an editor cuts it, the guest's file used twice: the guest from the start of the
// file, the host, then the guest again from 10 s into the same file. The sequence starts at
// 01:00:00:00, at 30 frames a second non-drop or at 29.97 drop-frame; the media are mono sound
// files without picture, the host's ending between two frames.
struct Interview
{
    QString dialect;
    bool dropFrame = false;
    // Stereo files: one clip sounding both channels in FCPXML; in XMEML the editor's layout of a
    // stereo file, a clip item for each channel on a track of its own.
    bool stereo = false;
    // In XMEML, each of those clip items marked as one side of a stereo clip, as one editor's
    // application writes them.
    bool stereoSides = false;

    double fps() const { return dropFrame ? 30000.0 / 1001.0 : 30.0; }
    qint64 startFrame() const { return dropFrame ? 107892 : 108000; }
    QString time(qint64 frames) const
    {
        return dropFrame ? u"%1/30000s"_s.arg(frames * 1001) : u"%1/30s"_s.arg(frames);
    }
};

// Clip edges in frames of the sequence, for a mix whose speech ends at `end` seconds.
struct InterviewCuts
{
    qint64 hostFrom = 0;
    qint64 guestAgainFrom = 0;
    qint64 end = 0;
    qint64 guestAgainIn = 0;
    qint64 guestSamples = 0;
    qint64 hostSamples = 0;

    InterviewCuts(const Interview &shape, double speechEnd)
    {
        const double rate = shape.fps();
        const double total = std::ceil(speechEnd) + 1;
        // The guest's first clip ends where the second one starts in the file: no frame twice.
        hostFrom = std::llround(std::min(10.0, std::floor(total * 0.4)) * rate);
        guestAgainFrom = std::llround(std::floor(total * 0.75) * rate);
        end = std::llround(total * rate);
        guestAgainIn = std::llround(10 * rate);
        const auto samples = [&](qint64 frames) { return qint64(std::ceil(double(frames) / rate * 48000)); };
        guestSamples = samples(std::max(hostFrom, guestAgainIn + end - guestAgainFrom)) + 48000;
        hostSamples = samples(guestAgainFrom - hostFrom) + 48000 + 613; // not a whole frame
    }
};

QByteArray interviewTimeline(const Interview &shape, const InterviewCuts &cuts, const QString &folder);

// One piece of a narrative export: a stretch of one medium, in seconds from its first sample.
struct Played
{
    QString medium;
    double from = 0;
    double to = 0;
    bool opensBeat = false;
};

// The pieces of a narrative export that make its sound, in order: FCPXML asset clips in seconds,
// XMEML sound clip items in frames.
QList<Played> playedPieces(const QByteArray &document);

// Where two pieces of the same medium overlap; empty when no frame of a medium plays twice.
QString repeatedSource(const QList<Played> &pieces, double tolerance);

QString elementText(const QByteArray &document, const QString &path);

QString attributeOf(const QByteArray &document, const QString &element, const QString &attribute);

// The channels the editor sounds, at `at` seconds of the sequence, of a medium (any when empty)
// played from `in` seconds of it at `speed`; 0 for all of them.
QSet<int> channelsHeard(const QList<test::PlayedStretch> &heard, const QString &medium, double at, double in,
                        double speed, double tolerance);

// Whether a piece that sounds `channel` (0: all) of a medium of that many channels sounds what the
// editor does: that channel, or all of them in one stretch or each on its own (a pair on two tracks).
bool heardAs(const QSet<int> &channels, int channel, qint64 channelsOfMedium);

// The names among the lines after an edit list event at `lines[event]`: its clip's, and its source
// file's where the editor named the clip apart from its medium.
struct EdlNames
{
    QString clip;
    QString file;
};
EdlNames edlNames(const QStringList &lines, qsizetype event);

// The medium an edit list event at `lines[event]` plays: the source file named among the lines after
// it, where the editor named its clip apart from its medium, else its clip's name.
QString edlMediumName(const QStringList &lines, qsizetype event);

// The record channels an edit list event at `lines[event]` names, which are also the channels of
// its medium it takes: those of its channel field ("A" or "B" with the picture, "A2", "AA", an
// event a channel's "A3" or "A4"; none for "NONE" or a picture's "V") and of an "AUD" line among the
// lines after it.
QSet<int> edlChannels(const QStringList &lines, qsizetype event, const QString &field);

// Whether an event that names `named` sounds what the editor does there (`heard`, 0: all of the
// medium): those channels, "AA" also a medium as it is or a mix no pair names; sound laid beside a
// beat's own may take the pair the beat leaves free (1 for 3 or 4, 3 or 4 for 1 or 2, 3 and 4 for a
// pair), either channel of that pair where another sound laid there takes the first, and where
// neither pair is free, as many channels as it sounds of those the others leave (2 and 4). A medium
// of one channel (`mono`) heard is heard on any one channel of the record.
bool edlSoundsHeard(const QSet<int> &named, const QSet<int> &heard, bool mono = false);

// The documentary of structures/documentary-df.* at 29.97 drop frame from 10:00:00;00: the sound
// each stretch of the sequence plays, in its frames, from a camera whose own timecode starts at
// `timecode` (a frame count at 29.97 drop frame), `in` frames into it.
struct DocumentarySound
{
    qint64 from = 0;
    qint64 to = 0;
    QString medium;
    qint64 timecode = 0;
    qint64 in = 0;
};

extern const QList<DocumentarySound> documentarySounds;
constexpr qint64 documentaryStart = 1078920; // 10:00:00;00
constexpr double documentaryRate = 30000.0 / 1001.0;

// The documentary's transcript: each segment starts on a cut of the sequence.
QByteArray documentaryTranscript();

// The same with a short reply after the first segment and the second segment running on later:
// words a story that leaves those two out does not quote, just after its first beat's words and
// just before its last one's.
QByteArray documentaryTranscriptWithReplies();

QString dropFrameLabel(qint64 frame);

const DocumentarySound &documentarySoundAt(qint64 frame);

// The frame of its medium, in the medium's own timecode, that a frame of the sequence sounds.
qint64 documentarySourceFrame(qint64 frame);

// A FCPXML time in frames of 29.97; nothing when it is no whole number of them.
std::optional<qint64> ntscFrames(QStringView text);

// An element of a timeline as read: its name, attributes, text when it holds only text, and the
// element it sits in.
struct ReadElement
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    qsizetype parent = -1;
    QList<qsizetype> children;

    QString attribute(const QString &key) const { return attributes.value(key).toString(); }
};

QList<ReadElement> readElements(const QByteArray &document);

// The text of the first child of `element` named `name`.
QString childText(const QList<ReadElement> &elements, qsizetype element, const QString &name);

qsizetype childNamed(const QList<ReadElement> &elements, qsizetype element, const QString &name);

// An XMEML clip item's time remap speed (its percent over 100); none without one.
std::optional<double> xmemlItemSpeed(const QList<ReadElement> &elements, qsizetype item);

// A point an XMEML clip item counts (its in, its out, a marker's in) in the frames of its medium at
// the rate the item names: a retimed item counts on its own scale, its medium speed times as far; a
// freeze frame (speed 0) holds its in point.
double xmemlMediumFrames(const QList<ReadElement> &elements, qsizetype item, const QString &point);

// Where the time of each medium begins, by its name: a FCPXML asset's start, an XMEML file's own
// timecode. An edit list's source times are the medium's own.
QHash<QString, double> mediumStarts(const QByteArray &document);
// Whether the element at `k` is a medium of one sound channel: a FCPXML asset of one audio channel,
// an XMEML file of one audio stream of one.
bool holdsOneSoundChannel(const QList<ReadElement> &elements, qsizetype k);
// The media of one sound channel a timeline uploaded holds (holdsOneSoundChannel), by file name and
// by that name without its extension.
QSet<QString> monoMedia(const QByteArray &document);

// The rate a medium's own timecode counts at, as the uploaded timeline says: an XMEML file's
// timecode's (else its file's), a picture's own; and whether it counts drop frame, where it says.
struct MediumClock
{
    qint64 base = 25;
    bool ntsc = false;
    std::optional<bool> dropFrame;
};

// Whether the uploaded timeline's sequence counts drop frame.
bool uploadedDropFrame(const QByteArray &document);

// By the medium's name, for the media whose timeline says; a sound of FCPXML has none unless its
// format names a rate or the table tells its own timecode (`told`: one jam-synced to a camera).
QHash<QString, MediumClock> mediumClocks(const QByteArray &document,
                                         const QList<test::MediumTimecode> &told = {});

// The frames a second of a list saved at `fps` as a query gives it ("29.97": 30000/1001).
inline double listRate(const QString &fps)
{
    const double given = fps.toDouble();
    const double ntsc = std::round(given) * 1000 / 1001;
    return std::abs(given - ntsc) < 0.01 ? ntsc : given;
}

// The seconds of a medium's own time (from its timecode's origin) that an edit list at `fps` names
// by a source label ("10:00:02:00"). A medium whose timecode counts at a rate of the other kind
// (25 against 23.976, drop frame against a rate without it) is named by its own label, its hours,
// minutes and seconds kept and its frames scaled; any other by its time at the list's rate.
double edlSourceSeconds(const QString &label, double fps, const MediumClock *clock, bool sequenceDropFrame);

// The seconds into a medium, from its first frame at `origin` seconds of its own time, that an edit
// list names by a source label: a label before the first frame is the next day's, as the timecode of
// a recorder that rolled before midnight starts again from 00:00:00:00.
double edlSecondsIntoMedium(const QString &label, double fps, const MediumClock *clock,
                            bool sequenceDropFrame, double origin);

// A few hours of interview as an editor leaves it, at 25 frames a second from 01:00:00:00: three
// stereo recorders cut over one another, each clip's two channels on two sound tracks; the picture
// of four cameras over them and, now and then, a cutaway above that. Clip lengths vary and every
// medium comes back again and again at other points of itself.
QByteArray longEdit(qint64 frames, const QString &folder);

// The mix plays the sounding part of each beat one after the other, frame by frame: where a frame of
// a story's saved timeline (no head or tail) stands in the mix.
struct ExportPiece
{
    qint64 from = 0; // frames of the saved timeline
    qint64 to = 0;
    double mix = 0; // seconds of the mix at from
};
QList<ExportPiece> exportPieces(const test::EditorPlays &plays, const QJsonArray &beats);

// The media a timeline plays only as the editor's music, by file name: under music roles in FCPXML,
// in clip items whose names say music in XMEML. A story of quotes leaves them out from under the
// voices.
QSet<QString> musicMedia(const QByteArray &document);

// The media the editor sounds at `at` seconds of the sequence, less those left out from under the
// others while any of those is not silenced.
QSet<QString> mediaHeardAt(const QList<test::PlayedStretch> &heard, double at, const QSet<QString> &leftOut);

// Whether a time of the mix lies within two and a half frames (of `fps`) of where the editor
// starts or stops playing one of its stretches.
bool nearAnEdge(const QList<test::PlayedStretch> &heard, double at, double fps);

// A stand-in with TLS and the project each test uploads to it.
class DevCloudTimelineExportFixture : public QObject
{
protected:
    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;
    QTemporaryDir media_;
    QString projectId_;
    QString fileId_;
    QString xmlId_;
    qint64 half_ = 0;
    SanitizedTimeline sanitized_;

    // A mix of a 440 Hz tone `seconds` long, made once for every test that asks for that length
    // (support/SpeechMix.h); empty when it could not be made.
    static QString toneMix(double seconds)
    {
        return test::sharedFFmpegMedium(
            {u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:d=%1"_s.arg(seconds), u"-c:a"_s, u"aac"_s}, u"m4a"_s);
    }

    // A read of the project's file, its reply uncompressed: compressing a long edit's export costs
    // the stand-in more than making it, which a loaded machine can stretch past the client's wait.
    HttpResult get(const QString &path, const QString &query)
    {
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        QUrl url = cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + path);
        url.setQuery(query);
        return http.send("GET", url, {}, {{"Accept-Encoding", "identity"}});
    }
    // The project's material revision as the service reports it now; -1 when it reports none.
    qint64 materialRevision(SyncHttpClient &http) const
    {
        return http.get(cloud_->url(u"/projects/%1/current-materials"_s.arg(projectId_)))
            .object()[u"revision"_s]
            .toInteger(-1);
    }
    // An edit of the project's file as another client sends it: guarded by `revision`, which then
    // takes up the revision the reply gives.
    HttpResult guardedEdit(SyncHttpClient &http, qint64 &revision, const QByteArray &method,
                           const QString &path, const QJsonObject &body) const
    {
        const HttpResult reply =
            http.send(method, cloud_->url(u"/projects/%1/files/%2"_s.arg(projectId_, fileId_) + path),
                      body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                      {{"Content-Type", "application/json"},
                       {"X-Expected-Material-Revision", QByteArray::number(revision)}});
        if (const QByteArray next = reply.header("X-Material-Revision"); !next.isEmpty())
            revision = next.toLongLong();
        return reply;
    }
    // A story generated for the project's file; a new file holds none of its own.
    QJsonObject story(const QJsonObject &changes = {})
    {
        if (!cloud_->waitForProcessing(token_, projectId_, fileId_))
            return {};
        const QString id = cloud_->generateStory(token_, projectId_, fileId_, changes);
        return id.isEmpty() ? QJsonObject() : get(u"/stories/"_s + id, {}).object();
    }
    double speechEnd()
    {
        double end = 0;
        for (const auto &segment : get(u"/transcript"_s, {}).object()[u"segments"_s].toArray())
            end = std::max(end, segment.toObject()[u"end_time"_s].toDouble());
        return end;
    }
    // The interview, sanitised and uploaded as the client does; its clip edges.
    std::optional<InterviewCuts> uploadInterview(const Interview &shape, const QString &language = u"en"_s)
    {
        projectId_ = cloud_->createProject(token_, u"Interview"_s);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'i'),
                                     {{u"language"_s, language}});
        if (fileId_.isEmpty() || !cloud_->waitForProcessing(token_, projectId_, fileId_))
            return std::nullopt;
        const InterviewCuts cuts(shape, speechEnd());
        const QString path =
            media_.filePath(u"Interview."_s + (shape.dialect == u"fcpxml"_s ? u"fcpxml"_s : u"xml"_s));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        file.write(interviewTimeline(shape, cuts, media_.path()));
        file.close();
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        if (!sanitized)
            return std::nullopt;
        sanitized_ = *sanitized;
        xmlId_ = cloud_->uploadFile(token_, projectId_, QFileInfo(path).fileName(), u"application/xml"_s,
                                    sanitized_.xml);
        if (xmlId_.isEmpty())
            return std::nullopt;
        return cuts;
    }
    HttpResult narrative(const QJsonObject &detail, TimelineDeliveryTarget target, double rate, double head)
    {
        QString query = u"buffer=%1&fps=%2&story_id=%3&xml_file_id=%4"_s.arg(head)
                            .arg(rate, 0, 'g', 12)
                            .arg(detail[u"id"_s].toString(), xmlId_);
        if (target == TimelineDeliveryTarget::finalCut)
            return get(u"/export/narrative-fcpxml"_s, query);
        return get(u"/export/narrative-xml"_s,
                   query + (target == TimelineDeliveryTarget::premiere ? u"&nle_target=premiere"_s
                                                                       : u"&nle_target=davinci"_s));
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

    // A new project `title` with `mix` uploaded and processed, its transcript being `transcript`
    // where one is given, else the stand-in's own.
    void uploadMixHeard(const QString &title, const QByteArray &mix, const QByteArray &transcript = {})
    {
        if (!transcript.isEmpty())
            QVERIFY(cloud_->writeStateFile(u"fixtures/transcript.json"_s, transcript));
        projectId_ = cloud_->createProject(token_, title);
        fileId_ = cloud_->uploadFile(token_, projectId_, u"mix.m4a"_s, u"audio/mp4"_s, mix);
        const bool processed = !fileId_.isEmpty() && cloud_->waitForProcessing(token_, projectId_, fileId_);
        if (!transcript.isEmpty())
            QFile::remove(cloud_->stateDir() + u"/fixtures/transcript.json"_s);
        QVERIFY(processed);
    }

    // The documentary of structures/ (fixture names its dialect) over a mix of its length whose
    // transcript is `transcript`, uploaded as the client does.
    void uploadDocumentary(const QString &fixture, const QByteArray &transcript)
    {
        uploadTimelineAt(fixturePath(u"timelines/structures/"_s + fixture), 30.03, u"Documentary"_s,
                         transcript);
    }

    // A timeline of structures/ over a tone of `seconds` as its mix, uploaded as the client does;
    // its story's beats follow `transcript` where one is given, else the stand-in's own.
    void uploadStructure(const QString &fixture, double seconds, const QString &project,
                         const QByteArray &transcript = {})
    {
        uploadTimelineAt(fixturePath(u"timelines/structures/"_s + fixture), seconds, project, transcript);
    }

    // The timeline at `path` over a tone of `seconds` as its mix, uploaded as the client does; the
    // sanitized timeline kept in `kept`, where given, to name the media of what the stand-in saves.
    void uploadTimelineAt(const QString &path, double seconds, const QString &project,
                          const QByteArray &transcript = {}, std::optional<SanitizedTimeline> *kept = nullptr)
    {
        auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        if (kept)
            *kept = *sanitized;
        const QString mix = toneMix(seconds);
        QVERIFY(!mix.isEmpty());
        QFile audio(mix);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        uploadMixHeard(project, audio.readAll(), transcript);
        if (QTest::currentTestFailed())
            return;
        xmlId_ = cloud_->uploadFile(token_, projectId_,
                                    sanitized->cloudFilename.value_or(QFileInfo(path).fileName()),
                                    u"application/xml"_s, sanitized->xml);
        QVERIFY(!xmlId_.isEmpty());
    }

    // What the client's mix plays of a saved timeline: its plan with the levels it sets; nothing
    // (and why in `problem`) when the client cannot read it.
    std::optional<QList<TimelineAudioMixdownClip>> playedClips(const QByteArray &document, QString &problem)
    {
        const auto narrative = previewTimeline(*cloud_, token_, document, &problem);
        if (!narrative)
            return std::nullopt;
        auto plan = audioMixdownClips(*narrative);
        if (!plan) {
            problem = u"no mix plan"_s;
            return std::nullopt;
        }
        return withClipLevels(std::move(*plan), timelineLevels(document));
    }

    // A story of one beat of the documentary's mix (fixture names its dialect), from `from` to `to`
    // seconds, and the query that saves it without head or tail at 25 fps; empty when that failed.
    QString oneBeatStory(const QString &fixture, double from, double to)
    {
        uploadDocumentary(fixture,
                          u"[{\"start_time\":%1,\"end_time\":%2,\"text\":\"The tide turns at noon.\","
                          u"\"speaker\":\"Guest\"}]"_s.arg(from)
                              .arg(to)
                              .toUtf8());
        const QString storyId = QTest::currentTestFailed() ? QString() : story()[u"id"_s].toString();
        return storyId.isEmpty() ? QString()
                                 : u"buffer=0&fps=25&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
    }
    // A story's timeline saved for an editor ("premiere", "davinci"; empty: the FCPXML).
    HttpResult savedNarrative(const QString &query, const QString &editor)
    {
        return editor.isEmpty() ? get(u"/export/narrative-fcpxml"_s, query)
                                : get(u"/export/narrative-xml"_s, query + u"&nle_target="_s + editor);
    }
    // The rows of a test over every editor a story is saved for: its "editor" column as
    // savedNarrative takes it.
    static void editorRows()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("fcpxml") << QString();
        QTest::newRow("premiere") << u"premiere"_s;
        QTest::newRow("davinci") << u"davinci"_s;
    }

    // A story of a structure's fixture over a mix of its length, saved for either format (no head
    // or tail) and read back as the client reads any timeline.
    struct StructureExport
    {
        std::optional<SanitizedTimeline> sanitized;
        QJsonObject detail;
        QJsonArray beats;
        HttpResult reply;
        std::optional<TimelinePreviewResponse> narrative;

        // The file name of the medium an asset identity of the uploaded timeline stands for.
        QString mediumOf(const QString &identity) const
        {
            return tavlin::test::mediumNameOfLocator(sanitized->locatorByAssetID.value(identity));
        }
        // The media the saved timeline sounds at one of its frames.
        QSet<QString> soundedAt(qint64 frame) const
        {
            QSet<QString> media;
            for (const TimelinePreviewClip &clip : narrative->clips)
                if (clip.trackType == u"audio" && clip.sourceFile && clip.startFrames <= frame &&
                    frame < clip.endFrames)
                    media.insert(mediumOf(*clip.sourceFile));
            return media;
        }
    };
    // A transcript of its own (`transcript`) gives the story its beats; an XMEML timeline is saved
    // for `editor`'s dialect.
    // The tests only read what they are given here: each structure's story is made once for the
    // class and saved once for each format and editor, however many test functions check it.
    void exportStructure(const test::EditorPlays &plays, bool finalCut, StructureExport &saved,
                         const QByteArray &transcript = {}, const QString &editor = u"premiere"_s)
    {
        const QString story = plays.fixture + u'\n' + QString::fromUtf8(transcript);
        const QString key = story + u'\n' + (finalCut ? u"fcpxml"_s : editor);
        if (const auto known = exported_.constFind(key); known != exported_.cend()) {
            useUploaded(stories_.value(story).uploaded);
            saved = *known;
            return;
        }
        if (const auto known = stories_.constFind(story); known != stories_.cend()) {
            useUploaded(known->uploaded);
            saved = known->saved;
        } else {
            uploadStructure(plays, saved, transcript);
            if (QTest::currentTestFailed())
                return;
            stories_.insert(story, {saved, uploaded()});
        }
        saveStructure(finalCut, editor, saved);
        if (!QTest::currentTestFailed())
            exported_.insert(key, saved);
    }
    // The uploaded story of a structure saved for either format and read back.
    void saveStructure(bool finalCut, const QString &editor, StructureExport &saved)
    {
        const QString query =
            u"buffer=0.0&fps=25.0&story_id=%1&xml_file_id=%2"_s.arg(saved.detail[u"id"_s].toString(), xmlId_);
        saved.reply = finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                               : get(u"/export/narrative-xml"_s, query + u"&nle_target="_s + editor);
        QCOMPARE(saved.reply.status, 200);
        const auto target = finalCut                ? TimelineDeliveryTarget::finalCut
                            : editor == u"premiere" ? TimelineDeliveryTarget::premiere
                                                    : TimelineDeliveryTarget::resolve;
        QVERIFY(isDeliverableTimeline(saved.reply.body, QString::fromUtf8(saved.reply.body), target));
        QVERIFY(
            TimelineLocatorRederiver::rehydrateLocators(saved.reply.body, saved.sanitized->locatorByAssetID));
        QString problem;
        saved.narrative = previewTimeline(*cloud_, token_, saved.reply.body, &problem);
        QVERIFY2(saved.narrative, qPrintable(problem));
    }

    // The structure's fixture sanitised and uploaded as the client does, over a mix of its length
    // whose transcript is `transcript` (the stand-in's own when empty), and a story of it.
    void uploadStructure(const test::EditorPlays &plays, StructureExport &saved,
                         const QByteArray &transcript = {})
    {
        uploadTimelineAt(test::editorPlaysPath(plays), plays.durationSeconds, u"Structures"_s, transcript,
                         &saved.sanitized);
        if (QTest::currentTestFailed())
            return;
        saved.detail = story();
        saved.beats = saved.detail[u"beats"_s].toArray();
        QVERIFY(!saved.beats.isEmpty());
    }

    // The project, mix and timeline uploaded last, for a test that reads them again later.
    struct Uploaded
    {
        QString projectId;
        QString fileId;
        QString xmlId;
    };
    Uploaded uploaded() const { return {projectId_, fileId_, xmlId_}; }
    void useUploaded(const Uploaded &made)
    {
        projectId_ = made.projectId;
        fileId_ = made.fileId;
        xmlId_ = made.xmlId;
    }
    // What exportStructure made: each structure's uploaded story by its fixture and transcript,
    // and its saved timelines by those and the format and editor.
    struct StoryOfStructure
    {
        StructureExport saved;
        Uploaded uploaded;
    };
    QHash<QString, StoryOfStructure> stories_;
    QHash<QString, StructureExport> exported_;

    // Starts the stand-in, once for the test class.
    void startCloud()
    {
        QVERIFY(media_.isValid());
        DevCloudProcess::Options options;
        options.tls = true;
        // Nothing here waits on purpose: jobs complete at their first read, stories stream at once.
        options.jobReads = 0;
        options.streamPauseMs = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }
    // Gives the project's stored story `storyId` a beat for each of `lines` (their times, words and
    // speaker), as an editor who keeps a long stretch leaves it: no generation writes a story that
    // long, so the stored story is rewritten while the stand-in is down.
    void giveStoryBeats(const QString &storyId, const QJsonArray &lines);
    // The same, saying what went wrong instead of failing the test: empty where the story has them.
    QString storyBeatsGiven(const QString &storyId, const QJsonArray &lines);
};

} // namespace dev_cloud_timeline_export_test
