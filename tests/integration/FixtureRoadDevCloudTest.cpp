// Real editor exports taken along the application's road against the stand-in service over HTTPS
// with the real engine: the timeline chosen in the window's open panel, its media (made here to
// the timeline's own durations, channel counts and sample rates) found in the folder the user
// chooses, the sanitised XML uploaded, the mixdown planned and run, and the mix uploaded and
// processed until the transcript is offered.
#include "../app/AppRoadSteps.h"
#include "../app/AppWindowHarness.h"
#include "DevCloudProcess.h"
#include "media/PrivateFiles.h"
#include "support/QmlWarningGuard.h"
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
using test::roadStepBound;

namespace {

// One media file a timeline references, as the timeline describes it.
struct ReferencedMedia
{
    QString fileName;
    double seconds = 0;
    int channels = 2;
    int sampleRate = 48000;
    bool audio = false;
};

// What the user must be told about a timeline that cannot be mixed, in both languages.
struct Unmixable
{
    QString english;
    QString russian;
};

// "1001/30000s", "10s", "0s": seconds; 0 for anything else.
double rationalSeconds(QStringView text)
{
    if (!text.endsWith(u's'))
        return 0;
    text.chop(1);
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return text.toDouble();
    const double denominator = text.mid(slash + 1).toDouble();
    return denominator > 0 ? text.left(slash).toDouble() / denominator : 0;
}

int sampleRateOf(QStringView text)
{
    if (text.endsWith(u'k'))
        return int(std::lround(text.chopped(1).toDouble() * 1000));
    const int rate = text.toInt();
    return rate > 0 ? rate : 48000;
}

QString fileNameOfLocator(const QString &locator)
{
    return QUrl(locator).fileName();
}

// The media files a FCPXML or XMEML document references, by file name.
QList<ReferencedMedia> referencedMedia(const QString &path, bool *hasSequence)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QHash<QString, ReferencedMedia> byName;
    QStringList names;
    ReferencedMedia asset;
    bool inAsset = false;
    QStringList open;
    auto keep = [&](const ReferencedMedia &media) {
        if (media.fileName.isEmpty())
            return;
        ReferencedMedia &kept = byName[media.fileName];
        if (kept.fileName.isEmpty())
            names.append(media.fileName);
        kept.fileName = media.fileName;
        kept.seconds = std::max(kept.seconds, media.seconds);
        kept.channels = std::max(kept.channels, media.channels);
        kept.sampleRate = media.sampleRate;
        kept.audio = kept.audio || media.audio;
    };
    // XMEML: the file element being read and its frame count and time base.
    ReferencedMedia xmemlFile;
    double frames = 0, timebase = 0;
    int fileDepth = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            const auto attributes = xml.attributes();
            open.append(name.toString());
            if (name == u"sequence"_s)
                *hasSequence = true;
            if (name == u"asset"_s) {
                inAsset = true;
                asset = {};
                asset.seconds = rationalSeconds(attributes.value(u"duration"_s));
                if (attributes.hasAttribute(u"audioChannels"_s))
                    asset.channels = std::max(1, attributes.value(u"audioChannels"_s).toInt());
                if (attributes.hasAttribute(u"audioRate"_s))
                    asset.sampleRate = sampleRateOf(attributes.value(u"audioRate"_s));
                asset.audio = attributes.value(u"hasAudio"_s) == u"1"_s;
                if (attributes.hasAttribute(u"src"_s))
                    asset.fileName = fileNameOfLocator(attributes.value(u"src"_s).toString());
            } else if (name == u"media-rep"_s && inAsset && asset.fileName.isEmpty()) {
                asset.fileName = fileNameOfLocator(attributes.value(u"src"_s).toString());
            } else if (name == u"file"_s && fileDepth < 0) {
                fileDepth = int(open.size());
                xmemlFile = {};
                frames = timebase = 0;
            } else if (fileDepth > 0) {
                const QString parent = open.size() >= 2 ? open.at(open.size() - 2) : QString();
                const int depth = int(open.size()) - fileDepth;
                if (name == u"pathurl"_s && depth == 1)
                    xmemlFile.fileName = fileNameOfLocator(xml.readElementText());
                else if (name == u"duration"_s && depth == 1)
                    frames = xml.readElementText().toDouble();
                else if (name == u"timebase"_s && depth == 2 && parent == u"rate"_s)
                    timebase = xml.readElementText().toDouble();
                else if (name == u"samplerate"_s)
                    xmemlFile.sampleRate = sampleRateOf(xml.readElementText());
                else if (name == u"audio"_s && depth == 2 && parent == u"media"_s)
                    xmemlFile.audio = true;
                else if (name == u"channelcount"_s)
                    xmemlFile.channels = std::max(1, xml.readElementText().toInt());
                if (xml.tokenType() == QXmlStreamReader::EndElement)
                    open.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"asset"_s && inAsset) {
                inAsset = false;
                keep(asset);
            } else if (name == u"file"_s && int(open.size()) == fileDepth) {
                fileDepth = -1;
                xmemlFile.seconds = timebase > 0 ? frames / timebase : 0;
                keep(xmemlFile);
            }
            if (!open.isEmpty())
                open.removeLast();
        }
    }
    QList<ReferencedMedia> media;
    for (const QString &name : std::as_const(names))
        media.append(byName.value(name));
    return media;
}

// The container ffmpeg writes for a media file's extension.
QString containerOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"wav"_s || suffix == u"caf"_s)
        return suffix;
    if (suffix == u"mp4"_s || suffix == u"m4v"_s || suffix == u"m4a"_s)
        return u"mp4"_s;
    return u"mov"_s;
}

// Writes every medium in one run of the built ffmpeg: a tone of its length, channels and rate, or a
// black picture where it holds no sound, with codecs that cost next to nothing to write.
bool writeMedia(const QString &folder, const QList<ReferencedMedia> &media)
{
    QStringList inputs;
    QStringList outputs;
    for (qsizetype index = 0; index < media.size(); ++index) {
        const ReferencedMedia &item = media.at(index);
        const QString seconds = QString::number(std::clamp(item.seconds, 1.0, 900.0), 'f', 3);
        const QString container = containerOf(item.fileName);
        outputs << u"-map"_s << QString::number(index);
        if (!item.audio) {
            inputs << u"-f"_s << u"lavfi"_s << u"-i"_s << u"color=c=black:s=64x36:r=10:d=%1"_s.arg(seconds);
            outputs << u"-c:v"_s << u"mpeg4"_s << u"-f"_s << (container == u"mp4"_s ? container : u"mov"_s);
        } else {
            inputs << u"-f"_s << u"lavfi"_s << u"-i"_s
                   << u"sine=frequency=330:sample_rate=%1:duration=%2"_s.arg(item.sampleRate).arg(seconds);
            outputs << u"-ac"_s << QString::number(item.channels) << u"-c:a"_s
                    << (container == u"mp4"_s ? u"alac"_s : u"pcm_s16le"_s) << u"-f"_s << container;
        }
        outputs << QDir(folder).filePath(item.fileName);
    }
    return media.isEmpty() || test::runBuiltFFmpeg(inputs + outputs);
}

const QString noAudioEnglish = u"The timeline has no clip whose audio Tavlin can mix."_s;
const QString noAudioRussian = u"В таймлайне нет клипов со звуком, который Tavlin может свести."_s;
const QString previewUnavailableEnglish = u"This XML cannot be previewed."_s;
const QString previewUnavailableRussian = u"Предпросмотр этого XML недоступен."_s;

bool everySourceFound(const AppModel &model)
{
    const QList<LocalMediaReference> &sources = model.localMediaSources();
    return !sources.isEmpty() && std::ranges::all_of(sources, [](const LocalMediaReference &source) {
        return source.state == LocalMediaAvailability::available;
    });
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

bool copyTree(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    if (source.isFile())
        return QFile::copy(from, to);
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(entry);
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(entry, target))
            return false;
    }
    return true;
}

// The shared exports, relative to their folder.
QStringList sharedTimelines()
{
    QStringList found;
    const QString root = test::sharedFixturesDir() + u"/timelines"_s;
    for (const auto &[folder, pattern] :
         {std::pair{u"fcpxml"_s, u"*.fcpxml"_s}, std::pair{u"fcpxmld"_s, u"*.fcpxmld"_s},
          std::pair{u"xmeml"_s, u"*.xml"_s}}) {
        const QDir dir(root + u'/' + folder);
        for (const QString &name :
             dir.entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            found.append(folder + u'/' + name);
    }
    return found;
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

    // From the choice of the timeline at chosen, its media in mediaFolder, to the transcript offered.
    static bool showsBlock(TavlinApp &app, const QString &text)
    {
        return test::showsTextContaining(test::windowItem(app, u"audio-materials-stage"_s), text);
    }

    // A timeline that cannot be mixed ends the walk where the stage says why.
    void walkTheRoad(const QString &projectID, const QString &chosen, const QString &mediaFolder,
                     const std::optional<Unmixable> &unmixable = std::nullopt)
    {
        auto app = test::startShown(test::localRunLaunch(*cloud_, false, u".fixture-road"_s));
        AppModel &model = app->model();
        QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
        app->rootView().openWebsiteProject(QUuid::fromString(projectID));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), roadStepBound);

        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"timeline-import-empty-choose"_s));
        QVERIFY(test::chooseInOpenPanel(chosen));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return model.timelineImportPhase() == TimelineImportPhase::ready; }, roadStepBound,
            u"the timeline was not read"_s));
        // Where the references point elsewhere, the user chooses the media folder once the timeline
        // has settled.
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return !model.localTimelineAttachmentState().isBusy(); }, roadStepBound,
            u"the timeline did not settle"_s));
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
            QVERIFY_ROAD_STEP(test::waitForStep(
                *app, [&] { return showsBlock(*app, unmixable->english); }, roadStepBound,
                u"the stage did not say why the timeline cannot be mixed"_s));
            QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"tavlin-locale-toggle"_s));
            const test::RoadStepFailure russian = test::waitForStep(
                *app, [&] { return showsBlock(*app, unmixable->russian); }, roadStepBound,
                u"the stage did not say so in Russian"_s);
            QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"tavlin-locale-toggle"_s));
            QVERIFY_ROAD_STEP(russian);
            QVERIFY(!test::showsTextContaining(app->window()->contentItem(), u"No action is needed"_s));
            app->window()->close();
            return;
        }
        if (!everySourceFound(model))
            QVERIFY(model.startLocalMediaRelativeResolution(
                AppModel::searchNewMediaFolder(QUrl::fromLocalFile(mediaFolder))));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return everySourceFound(model); }, roadStepBound,
            u"the timeline's sources were not found in the chosen folder"_s));

        const test::RoadStepFailure uploaded = test::uploadXML(*app);
        QVERIFY2(uploaded.isEmpty(), qPrintable(uploaded + modelState(model)));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        app->window()->close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!test::haveSpeechSynthesis())
            QSKIP("espeak-ng is not installed (scripts/setup installs it)");
        QVERIFY(temporary_.isValid() && work_.isValid());
        savedTemporaryFolder_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary_.path()));
        DevCloudProcess::Options options;
        options.tls = true;
        // Nothing on this road waits on purpose: jobs complete at their first read.
        options.streamPauseMs = 0;
        options.jobReads = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        QString error;
        spoken_ = test::makeSpokenInterview(work_.path(), &error);
        QVERIFY2(spoken_, qPrintable(error));
        // The projects exist before the application signs in, so its home lists them.
        const QByteArray token = cloud_->accessToken();
        for (const QString &timeline : sharedTimelines()) {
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
        // Percent-encoded file URLs of a Cyrillic name with spaces, as FCPXML writes them.
        QTest::newRow("FCPXML, encoded Cyrillic name") << u"fcpxml"_s << u"encoded"_s << true;
        QTest::newRow("XMEML, file://localhost, encoded") << u"xmeml"_s << u"localhost"_s << true;
        // Moved from another machine: the media sits beside the bundle under the same name.
        QTest::newRow("bundle, media beside it") << u"bundle"_s << u"elsewhere"_s << true;
        // The recorded folder does not exist here: the user chooses the folder holding the media.
        QTest::newRow("FCPXML, missing folder, media folder chosen")
            << u"fcpxml"_s << u"elsewhere"_s << false;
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
        if (!test::haveSharedFixtures())
            return;
        for (const QString &timeline : sharedTimelines())
            QTest::newRow(qPrintable(timeline)) << timeline;
    }

    void everyExportTakesTheRoad()
    {
        QFETCH(QString, timeline);
        if (!test::haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        const QString source = test::sharedFixturesDir() + u"/timelines/"_s + timeline;
        const QString document = timeline.endsWith(u".fcpxmld"_s) ? source + u"/Info.fcpxml"_s : source;
        bool hasSequence = false;
        const QList<ReferencedMedia> media = referencedMedia(document, &hasSequence);
        std::optional<Unmixable> unmixable;
        // A clip without a sequence has no timeline to read; a timeline without audio, nothing to mix.
        if (!hasSequence)
            unmixable = Unmixable{previewUnavailableEnglish, previewUnavailableRussian};
        else if (std::ranges::none_of(media, &ReferencedMedia::audio))
            unmixable = Unmixable{noAudioEnglish, noAudioRussian};

        // The export where the user keeps it, its media in a folder of their own.
        const QString row = work_.filePath(QString::number(qHash(timeline)));
        const QString mediaFolder = row + u"/Media"_s;
        QVERIFY(QDir().mkpath(mediaFolder));
        QVERIFY2(writeMedia(mediaFolder, media), "the timeline's media could not be written");
        const QString chosen = row + u'/' + QFileInfo(source).fileName();
        QVERIFY(copyTree(source, chosen));

        walkTheRoad(projects_.value(timeline), chosen, mediaFolder, unmixable);
    }
};

TAVLIN_TEST(FixtureRoadDevCloudTest)

} // namespace fixture_road_dev_cloud_test

#include "FixtureRoadDevCloudTest.moc"
