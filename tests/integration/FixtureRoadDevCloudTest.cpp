// Real editor exports taken along the application's road against the stand-in service over HTTPS
// with the real engine: the timeline chosen in the window's open panel, its media (made here to
// the timeline's own durations, channel counts and sample rates) found in the folder the user
// chooses, the sanitised XML uploaded, the mixdown planned and run, and the mix uploaded and
// processed until the transcript is offered.
#include "../app/AppRoadSteps.h"
#include "../app/AppWindowHarness.h"
#include "DevCloudProcess.h"
#include "FixtureRoadMedia.h"
#include "StoryExportChecks.h"
#include "TimelineMixing.h"
#include "media/PrivateFiles.h"
#include "support/EditorPlays.h"
#include "support/PanelCut.h"
#include "support/QmlWarningGuard.h"
#include "support/RowShard.h"
#include "support/ScopedEnvironment.h"
#include "support/SpeechMix.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "ui/shell/ContentView.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace fixture_road_dev_cloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using test::copyTree;
using test::ReferencedMedia;
using test::referencedMedia;
using test::roadStepBound;
using test::sharedTimelines;
using test::writeMedia;

namespace {

// What the user must be told about a timeline that cannot be mixed, in both languages.
struct Unmixable
{
    QString english;
    QString russian;
};

const QString noAudioEnglish = u"The timeline has no clip whose audio Tavlin can mix."_s;
const QString noAudioRussian = u"В таймлайне нет клипов со звуком, который Tavlin может свести."_s;
const QString previewUnavailableEnglish = u"This XML cannot be previewed."_s;
const QString previewUnavailableRussian = u"Предпросмотр этого XML недоступен."_s;

// What a row takes on past the transcript: the media the timeline references, written to mediaFolder,
// and where the user saves the story's timelines.
struct StoryRoad
{
    QList<ReferencedMedia> media;
    QString mediaFolder;
    QString savedFolder;
    bool xmeml = false;
    // Why the timeline's own editor is known not to receive what it should; empty when it is not.
    QString knownFault;
    // Why a saved timeline is known to sound otherwise than the mix, after the name of the editor
    // it is saved for and ": "; empty when none is.
    QString knownSoundFault;
    // Where the timeline's clips start and end, in seconds of its mix.
    QList<double> cuts;
    // Where its mix plays a clip, in seconds of the mix, in time order.
    QList<test::QuotedStretch> played{};
    // The media's own timecodes that the table tells, which every saved timeline names.
    QList<test::MediumTimecode> timecodes{};
};

// Exports whose story does not always reach the export stage's save panel; they walk to the transcript
// only. None now: keep it so.
const QStringList storiesNotAlwaysExported{};

// Exports whose story is known not to reach the editor as the timeline plays it. None now.
const QHash<QString, QString> knownExportFaults{};

// Exports whose saved timeline for one editor is known to sound otherwise than the mix they quote.
const QHash<QString, QString> knownSoundFaults{};

// The small timelines of every structure an editor plays, beside the shared exports.
const QString structuresFolder = u"structures/"_s;

// Cuts generated from a seed (support/PanelCut.h), written in both dialects where the road takes them
// from: a short block of the live panel at 59.94 drop frame, as its finishing application writes it.
const QString generatedFolder = u"generated/"_s;

const test::PanelCut &generatedPanel()
{
    static const test::PanelCut cut = [] {
        test::PanelShape shape = test::livePanelShape(53, 1);
        shape.cutsPerBlock = 14;
        shape.multicamUses = 2;
        shape.stillsPerBlock = 1;
        shape.dissolvesPerBlock = 1;
        return test::panelCut(shape);
    }();
    return cut;
}

QString generatedPath(const QString &timeline)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(timeline.mid(generatedFolder.size()));
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(timeline.endsWith(u".xml"_s) ? generatedPanel().xmeml : generatedPanel().fcpxml);
    }
    return path;
}

QString sourceOf(const QString &timeline)
{
    if (timeline.startsWith(structuresFolder))
        return test::fixturePath(u"timelines/"_s + timeline);
    if (timeline.startsWith(generatedFolder))
        return generatedPath(timeline);
    return test::sharedFixturesDir() + u"/timelines/"_s + timeline;
}

// The road's rows: the shared exports when they are beside the checkout, the structures and the
// generated panel in either dialect.
QStringList roadTimelines()
{
    QStringList timelines = test::haveSharedFixtures() ? sharedTimelines() : QStringList();
    for (const test::EditorPlays &plays : test::editorPlays())
        timelines.append(structuresFolder + plays.fixture);
    timelines.append(generatedFolder + u"Панель.fcpxml"_s);
    timelines.append(generatedFolder + u"Панель.xml"_s);
    return timelines;
}

// The clips whose sound the mix leaves out, as the editor names them.
QStringList notMixableIn(const QString &timeline)
{
    for (const test::EditorPlays &plays : test::editorPlays())
        if (structuresFolder + plays.fixture == timeline)
            return plays.notMixable;
    return {};
}

// The head and tail buffer the export stage shows: "Off", "0.5 s".
double shownBuffer(TavlinApp &app)
{
    QQuickItem *picker = test::windowItem(app, u"audio-export-buffer"_s);
    const QString shown = picker ? picker->property("displayText").toString() : QString();
    bool ok = false;
    const double seconds = shown.section(u' ', 0, 0).toDouble(&ok);
    return ok ? seconds : 0;
}

// The frames a second the export stage saves at, as its picker shows them: "29.97 fps" is
// 30000/1001; none when it shows no rate.
std::optional<double> shownFrameRate(TavlinApp &app)
{
    QQuickItem *picker = test::windowItem(app, u"audio-export-frame-rate"_s);
    const QString shown = picker ? picker->property("displayText").toString() : QString();
    bool ok = false;
    const double rate = shown.section(u' ', 0, 0).toDouble(&ok);
    if (!ok || !(rate > 0))
        return std::nullopt;
    const double ntsc = std::round(rate) * 1000 / 1001;
    return std::abs(rate - ntsc) < 0.01 ? ntsc : rate;
}

// The model's own view of the timeline, for a failure's message.
QString modelState(const AppModel &model)
{
    const auto selected = model.selectedProjectID();
    return u"; model: attachment %1, media search %2, XML upload %3, replacement %4, prepared XML %5, "
           u"cloud materials %6"_s.arg(int(model.localTimelineAttachmentState().kind))
               .arg(int(model.localMediaSearchState().kind))
               .arg(int(model.projectXMLUploadState().kind))
               .arg(int(model.projectXMLReplacementState().kind))
               .arg(selected && model.preparedProjectXML(*selected) ? u"yes"_s : u"no"_s)
               .arg(int(model.materials().cloudHydration.kind));
}

} // namespace

class FixtureRoadDevCloudTest : public test::QmlTestCase
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    QTemporaryDir temporary_;
    QTemporaryDir work_;
    QByteArray savedTemporaryFolder_;
    QHash<QString, QString> projects_;
    std::optional<test::SpokenInterview> spoken_;
    QTemporaryDir desktopFolder_;
    test::EditorDesktop desktop_{desktopFolder_.path()};
    test::ScopedEnvironment environment_;

    // From the choice of the timeline at chosen, its media in mediaFolder, to the transcript offered.
    static bool showsBlock(TavlinApp &app, const QString &text)
    {
        return test::showsTextContaining(test::windowItem(app, u"audio-materials-stage"_s), text);
    }

    // The stage shows the English text, then the Russian one once the interface speaks Russian, and
    // speaks English again afterwards.
    static test::RoadStepFailure saysInBothLanguages(TavlinApp &app, const Unmixable &texts,
                                                     const QString &what)
    {
        if (auto failure = test::waitForStep(
                app, [&] { return showsBlock(app, texts.english); }, roadStepBound,
                u"the stage did not say "_s + what);
            !failure.isEmpty())
            return failure;
        if (auto failure = test::clickWhenReady(app, u"tavlin-locale-toggle"_s); !failure.isEmpty())
            return failure;
        const test::RoadStepFailure russian = test::waitForStep(
            app, [&] { return showsBlock(app, texts.russian); }, roadStepBound,
            u"the stage did not say so in Russian"_s);
        const test::RoadStepFailure back = test::clickWhenReady(app, u"tavlin-locale-toggle"_s);
        return russian.isEmpty() ? back : russian;
    }

    // A timeline that cannot be mixed ends the walk where the stage says why.
    // A row with a story road goes on from the transcript to a story exported to the editors.
    void walkTheRoad(const QString &projectID, const QString &chosen, const QString &mediaFolder,
                     const std::optional<Unmixable> &unmixable = std::nullopt,
                     const StoryRoad *story = nullptr, const QStringList &notMixable = {})
    {
        auto app = test::startShown(test::localRunLaunch(*cloud_, false, u".fixture-road"_s));
        AppModel &model = app->model();
        QVERIFY_ROAD_STEP(test::signInToProject(*app, *cloud_, projectID));
        // Where the references point elsewhere, the user chooses the media folder once the timeline
        // has settled.
        QVERIFY_ROAD_STEP(test::openTimeline(*app, chosen));
        // Where the plan has clips, only the engine finds that their sources hold no audio.
        if (unmixable) {
            QVERIFY_ROAD_STEP(test::waitForStep(
                *app,
                [&] { return showsBlock(*app, unmixable->english) || showsBlock(*app, u"Mix audio"_s); },
                roadStepBound, u"the stage offered neither the mixdown nor a reason"_s));
            if (!showsBlock(*app, unmixable->english))
                QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-materials-primary-action"_s));
        }
        if (unmixable) {
            // Nothing to mix: the stage says why, in both languages.
            QVERIFY_ROAD_STEP(saysInBothLanguages(*app, *unmixable, u"why the timeline cannot be mixed"_s));
            QVERIFY(!test::showsTextContaining(app->window()->contentItem(), u"No action is needed"_s));
            app->window()->close();
            return;
        }
        QVERIFY_ROAD_STEP(test::findMediaIn(*app, mediaFolder));

        const test::RoadStepFailure uploaded = test::uploadXML(*app);
        QVERIFY2(uploaded.isEmpty(), qPrintable(uploaded + modelState(model)));
        // Sound the mix cannot play as the editor does is named before it is left out, in both
        // languages.
        for (const QString &clip : notMixable)
            QVERIFY_ROAD_STEP(saysInBothLanguages(*app, {u"“%1”"_s.arg(clip), u"«%1»"_s.arg(clip)},
                                                  u"which clip's sound the mix leaves out"_s));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        if (story)
            goOnToTheEditor(*app, *story);
        app->window()->close();
    }

    // From the transcript: its speakers named, approved, a story generated and opened, and saved for
    // the timeline's own editor and for the other format; each saved timeline checked, and mixed to
    // hear that it plays what the beats quote.
    void goOnToTheEditor(TavlinApp &app, const StoryRoad &story)
    {
        AppModel &model = app.model();
        const LocalAudioMixdownArtifact *mix = model.materials().mixdown.readyArtifact();
        QVERIFY(mix);
        const QString originalMix = mix->outputURL.toLocalFile();
        QVERIFY_ROAD_STEP(test::openTranscriptStage(app));
        QStringList names;
        QVERIFY_ROAD_STEP(test::waitForStep(
            app,
            [&] {
                QQuickItem *stage = test::windowItem(app, u"audio-workspace-transcript-stage"_s);
                if (test::showsTextContaining(stage, u"1 speaker"_s))
                    names = {u"Anna"_s};
                else if (test::showsTextContaining(stage, u"2 speakers"_s))
                    names = {u"Anna"_s, u"Tom"_s};
                return !names.isEmpty();
            },
            roadStepBound, u"the transcript did not count its speakers"_s));
        QVERIFY_ROAD_STEP(test::confirmSpeakerNames(app, names));
        QVERIFY_ROAD_STEP(test::approveForGeneration(app));
        test::saveShot(app, u"fixture-approved"_s);
        QVERIFY_ROAD_STEP(test::openComposeStage(app));
        QString storyID;
        QVERIFY_ROAD_STEP(test::generateToANewVersion(app, &storyID));
        const std::optional<AudioStoryDetail> detail = model.loadedStoryDetail();
        QVERIFY(detail && !detail->beats.isEmpty());
        test::saveShot(app, u"fixture-version"_s);
        QList<test::QuotedStretch> quoted;
        for (const AudioStoryBeat &beat : detail->beats)
            quoted.append({beat.startTime, beat.endTime});
        QList<test::QuotedStretch> speech;
        if (const auto &transcript = model.audioTranscriptState().transcript)
            for (const AudioTranscriptSegment &segment : transcript->segments)
                speech.append({segment.startTime, segment.endTime});

        QVERIFY_ROAD_STEP(test::clickWhenReady(app, u"audio-workspace-stage-export"_s));
        const std::vector<float> original = test::decodeMono(originalMix);
        QVERIFY2(!original.empty(), "the original mix cannot be decoded");
        // The timeline's own editor first, then the other format.
        const QList<TimelineDeliveryTarget> targets =
            story.xmeml ? QList{TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::finalCut}
                        : QList{TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere};
        for (const TimelineDeliveryTarget target : targets) {
            const test::EditorTarget &editor = test::editorTarget(target);
            const QString saved =
                QDir(story.savedFolder)
                    .filePath(u"Story "_s + editor.suffix + u'.' + timelineFileExtension(target));
            QVERIFY_ROAD_STEP(test::saveTimelineForEditor(app, desktop_, editor, saved));
            QFile file(saved);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray document = file.readAll();
            const QString fault =
                test::exportedTimelineFault(document, target, story.mediaFolder, story.media);
            if (!story.knownFault.isEmpty())
                QEXPECT_FAIL("", qPrintable(story.knownFault), Abort);
            QVERIFY2(fault.isEmpty(), qPrintable(editor.name + u": "_s + fault));
            const QString timecode = test::mediumTimecodeFault(document, target, story.timecodes);
            QVERIFY2(timecode.isEmpty(), qPrintable(editor.name + u": "_s + timecode));

            // By ear: the saved timeline mixed the way the application mixes a timeline.
            QString problem;
            const QString exportedMix = QDir(story.savedFolder).filePath(editor.suffix + u".m4a"_s);
            QVERIFY2(test::mixTimelineFile(*cloud_, cloud_->accessToken(), saved, exportedMix, &problem),
                     qPrintable(editor.name + u": "_s + problem));
            int checked = 0;
            if (story.knownSoundFault.startsWith(editor.name + u": "_s))
                QEXPECT_FAIL("", qPrintable(story.knownSoundFault), Abort);
            const QString unheard =
                test::soundFault(original, test::decodeMono(exportedMix), quoted, speech, shownBuffer(app),
                                 story.media.size(), story.cuts, story.played, &checked);
            QVERIFY2(unheard.isEmpty(), qPrintable(editor.name + u": "_s + unheard));
            QVERIFY2(checked > 0, qPrintable(editor.name + u": no point of the export could be compared"_s));
            qInfo().noquote() << editor.name << u"plays what the beats quote at"_s << checked << u"points"_s;
        }

        // The story's edit list, saved beside them, reads in a reader of edit lists: each event on
        // its frames, channels and length.
        const QString listPath = QDir(story.savedFolder).filePath(u"Story.edl"_s);
        QVERIFY_ROAD_STEP(test::saveSideFile(app, u"EDL markers"_s, listPath));
        const std::optional<double> rate = shownFrameRate(app);
        QVERIFY2(rate, "the export stage shows no frame rate");
        QFile list(listPath);
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QByteArray edl = list.readAll();
        for (const QString &fault :
             {test::editListTrackFault(edl, *rate), test::editListOrderFault(edl, *rate),
              test::editListLengthFault(edl, *rate)})
            QVERIFY2(fault.isEmpty(), qPrintable(u"the edit list: "_s + fault));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!test::haveSpeechSynthesis())
            QSKIP("espeak-ng is not installed (scripts/setup installs it)");
        const QString shardError = test::RowShard().error();
        QVERIFY2(shardError.isEmpty(), qPrintable(shardError));
        QVERIFY(temporary_.isValid() && work_.isValid() && desktopFolder_.isValid());
        QString error;
        QVERIFY2(desktop_.make(environment_, &error), qPrintable(error));
        savedTemporaryFolder_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary_.path()));
        DevCloudProcess::Options options;
        options.tls = true;
        // Nothing on this road waits on purpose: jobs complete at their first read.
        options.streamPauseMs = 0;
        options.jobReads = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        spoken_ = test::makeSpokenInterview(work_.path(), &error);
        QVERIFY2(spoken_, qPrintable(error));
        // The projects exist before the application signs in, so its home lists them.
        const QByteArray token = cloud_->accessToken();
        for (const QString &timeline : roadTimelines()) {
            const QString id = cloud_->createProject(token, QFileInfo(timeline).completeBaseName());
            QVERIFY(!id.isEmpty());
            projects_.insert(timeline, id);
        }
    }

    void cleanupTestCase()
    {
        if (const std::optional<QString> support = applicationSupportFolder())
            for (const QString &id : std::as_const(projects_))
                QDir(projectFolderPath(*support, QUuid::fromString(id))).removeRecursively();
        cloud_.reset();
        environment_.restore();
        if (savedTemporaryFolder_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemporaryFolder_);
    }

    // The locators of the interview the way editors write them, and where the user keeps the files.
    void editorMediaPathsTakeTheRoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("locator");
        QTest::addColumn<bool>("mediaBeside");
        struct Row
        {
            const char *tag;
            QString kind;
            QString locator;
            bool mediaBeside;
        };
        const Row rows[] = {
            // Percent-encoded file URLs of a Cyrillic name with spaces, as FCPXML writes them.
            {"FCPXML, encoded Cyrillic name", u"fcpxml"_s, u"encoded"_s, true},
            {"XMEML, file://localhost, encoded", u"xmeml"_s, u"localhost"_s, true},
            // Moved from another machine: the media sits beside the bundle under the same name.
            {"bundle, media beside it", u"bundle"_s, u"elsewhere"_s, true},
            // The recorded folder does not exist here: the user chooses the folder holding the media.
            {"FCPXML, missing folder, media folder chosen", u"fcpxml"_s, u"elsewhere"_s, false},
        };
        test::RowShard shard;
        for (const Row &row : rows)
            if (shard.takesNext())
                QTest::newRow(row.tag) << row.kind << row.locator << row.mediaBeside;
    }

    void editorMediaPathsTakeTheRoad()
    {
        QFETCH(QString, kind);
        QFETCH(QString, locator);
        QFETCH(bool, mediaBeside);
        QVERIFY(spoken_);
        const QString row =
            work_.filePath(u"Съёмка день %1"_s.arg(QTest::currentDataTag()).replace(u',', u' '));
        const QString mediaFolder = row + u"/Исходники с площадки"_s;
        QVERIFY(QDir().mkpath(mediaFolder));
        const QString audio = mediaFolder + u"/Разговор у причала.wav"_s;
        QVERIFY(QFile::copy(spoken_->audio, audio));

        const QString written = kind == u"xmeml"_s ? spoken_->xmeml : spoken_->fcpxml;
        QFile original(written);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray xml = original.readAll();
        const QByteArray recorded = QUrl::fromLocalFile(spoken_->audio).toEncoded();
        QVERIFY(xml.contains(recorded));
        QByteArray replacement;
        if (locator == u"encoded"_s)
            replacement = QUrl::fromLocalFile(audio).toEncoded();
        else if (locator == u"localhost"_s)
            replacement = "file://localhost" + QUrl::fromLocalFile(audio).toEncoded().mid(7);
        else
            replacement =
                QUrl::fromLocalFile(u"/Volumes/Съёмка 2/Проект/Разговор у причала.wav"_s).toEncoded();
        xml.replace(recorded, replacement);
        xml.replace("interview.wav", "Разговор у причала.wav");

        const QString timelineFolder = mediaBeside ? mediaFolder : row + u"/Монтаж"_s;
        QVERIFY(QDir().mkpath(timelineFolder));
        QString chosen = timelineFolder + (kind == u"xmeml"_s ? u"/Интервью.xml"_s : u"/Интервью.fcpxml"_s);
        if (kind == u"bundle"_s) {
            chosen = timelineFolder + u"/Интервью.fcpxmld"_s;
            QVERIFY(QDir().mkpath(chosen));
        }
        QFile file(kind == u"bundle"_s ? chosen + u"/Info.fcpxml"_s : chosen);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
        file.close();

        const QString projectID = cloud_->createProject(cloud_->accessToken(), u"Пути "_s + kind);
        QVERIFY(!projectID.isEmpty());
        projects_.insert(QString::fromLatin1(QTest::currentDataTag()), projectID);
        walkTheRoad(projectID, chosen, mediaFolder);
    }

    void everyExportTakesTheRoad_data()
    {
        QTest::addColumn<QString>("timeline");
        test::RowShard shard;
        for (const QString &timeline : roadTimelines())
            if (shard.takesNext())
                QTest::newRow(qPrintable(timeline)) << timeline;
    }

    void everyExportTakesTheRoad()
    {
        QFETCH(QString, timeline);
        const QString source = sourceOf(timeline);
        const QString document = timeline.endsWith(u".fcpxmld"_s) ? source + u"/Info.fcpxml"_s : source;
        bool hasSequence = false;
        // The media here are named in the other Unicode form than the timeline writes them, as
        // when an editor's decomposed names meet a disk that keeps them as given: the materials
        // step finds each medium by its name however it is composed.
        const QList<ReferencedMedia> media =
            test::inOtherUnicodeForm(referencedMedia(document, &hasSequence));
        std::optional<Unmixable> unmixable;
        // A clip without a sequence has no timeline to read; a timeline without audio, nothing to mix.
        if (!hasSequence)
            unmixable = Unmixable{previewUnavailableEnglish, previewUnavailableRussian};
        else if (std::ranges::none_of(media, &ReferencedMedia::audio))
            unmixable = Unmixable{noAudioEnglish, noAudioRussian};

        // The export where the user keeps it, its media in a folder of their own.
        const QString row = work_.filePath(QString::number(qHash(timeline)));
        // A row's media and saved files are gone once it is checked: the shards' rows together
        // would hold gigabytes of them.
        const auto removeRow = qScopeGuard([row] { QDir(row).removeRecursively(); });
        const QString mediaFolder = row + u"/Media"_s;
        QVERIFY(QDir().mkpath(mediaFolder));
        QVERIFY2(writeMedia(mediaFolder, media), "the timeline's media could not be written");
        const QString chosen = row + u'/' + QFileInfo(source).fileName();
        QVERIFY(copyTree(source, chosen));

        StoryRoad story{media,
                        mediaFolder,
                        row + u"/Saved"_s,
                        timeline.endsWith(u".xml"_s),
                        knownExportFaults.value(timeline),
                        knownSoundFaults.value(timeline),
                        {}};
        if (timeline.startsWith(structuresFolder))
            if (const test::EditorPlays *plays = test::editorPlaysOf(timeline.mid(structuresFolder.size())))
                story.timecodes = plays->timecodes;
        if (timeline.startsWith(generatedFolder))
            story.timecodes =
                (story.xmeml ? generatedPanel().xmemlPlays : generatedPanel().fcpxmlPlays).timecodes;
        QVERIFY(QDir().mkpath(story.savedFolder));
        const bool storyRoad = !unmixable && !storiesNotAlwaysExported.contains(timeline);
        if (storyRoad) {
            QString problem;
            const auto cuts = test::timelineCuts(*cloud_, cloud_->accessToken(), document, &problem);
            QVERIFY2(cuts, qPrintable(u"the service cannot read the timeline's cuts: "_s + problem));
            story.cuts = cuts->cuts;
            for (const auto &[from, to] : std::as_const(cuts->played))
                story.played.append({from, to});
        }
        walkTheRoad(projects_.value(timeline), chosen, mediaFolder, unmixable, storyRoad ? &story : nullptr,
                    notMixableIn(timeline));
    }
};

TAVLIN_TEST(FixtureRoadDevCloudTest)

} // namespace fixture_road_dev_cloud_test

#include "FixtureRoadDevCloudTest.moc"
