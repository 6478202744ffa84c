#include "../integration/DevCloudProcess.h"
#include "../integration/SyncHttpClient.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "api/NetworkSession.h"
#include "support/EventTurns.h"
#include "support/SpokenInterview.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "support/UnwritableFolder.h"
#include "ui/export/AudioExportTexts.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/shell/ContentView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <sys/stat.h>

namespace app_file_names_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using tavlin::test::RoadStepFailure;

namespace {

constexpr int stepBound = test::roadStepBound;
constexpr int longStepBound = test::roadLongStepBound;

// The save panel the window shows, waiting for it up to timeoutMs; null when none came.
QFileDialog *shownSavePanel(int timeoutMs)
{
    QFileDialog *panel = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(widget);
                    dialog && dialog->isVisible() && dialog->acceptMode() == QFileDialog::AcceptSave)
                    panel = dialog;
            return panel != nullptr;
        },
        timeoutMs);
    return shown ? panel : nullptr;
}

// What a save panel offers: the folder it opened in and the name in its field.
struct Offer
{
    QString folder;
    QString name;
};

// The offer of the panel the window shows, which is then cancelled; empty when no panel came.
Offer cancelSavePanel(int timeoutMs)
{
    QFileDialog *panel = shownSavePanel(timeoutMs);
    if (!panel)
        return {};
    const auto *field = panel->findChild<QLineEdit *>(u"fileNameEdit"_s);
    Offer offer{QFileInfo(panel->directory().absolutePath()).canonicalFilePath(),
                field ? field->text() : QString()};
    panel->reject();
    if (!QTest::qWaitFor([&] { return !panel->isVisible(); }, stepBound))
        return {};
    return offer;
}

// The panel the window shows, accepted with the name it offers in folder; the path it was given,
// empty when no panel came.
QString acceptSavePanelIn(const QString &folder, int timeoutMs)
{
    QFileDialog *panel = shownSavePanel(timeoutMs);
    if (!panel)
        return {};
    const auto *field = panel->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!field || field->text().isEmpty())
        return {};
    const QString path = folder + u'/' + field->text();
    panel->setDirectory(folder);
    panel->selectFile(path);
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    if (!QTest::qWaitFor([&] { return !panel->isVisible(); }, stepBound))
        return {};
    return path;
}

// The panel the window shows, answered as a user types `name` into its name field in folder and
// presses Save; false when no panel came or it stayed open.
bool saveInPanelAs(const QString &folder, const QString &name, int timeoutMs)
{
    QFileDialog *panel = shownSavePanel(timeoutMs);
    auto *field = panel ? panel->findChild<QLineEdit *>(u"fileNameEdit"_s) : nullptr;
    if (!field)
        return false;
    panel->setDirectory(folder);
    field->setText(name);
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    return QTest::qWaitFor([&] { return !panel->isVisible(); }, stepBound);
}

void setRussian(TavlinApp &app, bool russian)
{
    app.settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    test::finishTurn();
}

} // namespace

// The names a user meets in the window: a sequence's title as the editor wrote it, the service's
// copy of a timeline whatever its file was called, and the file names the export stage proposes
// for a story with a non-Latin title, for each editor and side file, never over the source.
class AppFileNamesDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    test::ProjectFolders projectFolders_;
    QTemporaryDir media_;
    QTemporaryDir desktopFolder_;
    test::EditorDesktop desktop_{desktopFolder_.path()};
    std::optional<test::SpokenInterview> interview_;

    // A debug build over HTTPS to the stand-in, trusting the run's authority as the local run does
    // (the cloud copy of a timeline comes from the service's own HTTPS origin only); its stores stay
    // for the next start.
    std::unique_ptr<TavlinApp> launch()
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
        launch.harness = false;
        const QByteArray ca = QFile::encodeName(cloud_->caCertificatePath());
        launch.factories.transferSession = [ca] {
            return std::make_shared<NetworkSession>(
                extraCertificateAuthorities("loopback", ca.toStdString()));
        };
        return test::startShown(std::move(launch));
    }

    RoadStepFailure openFilesStage(TavlinApp &app, const QString &project)
    {
        app.rootView().openWebsiteProject(QUuid::fromString(project));
        return test::waitForStep(
            app, [&] { return test::isShown(app, u"audio-materials-stage"_s); }, stepBound,
            u"the project's files stage did not show"_s);
    }

    // A project of the service for one test, its folder removed at the end; empty when refused.
    QString newProject(const QString &title)
    {
        const QString project = cloud_->createProject(cloud_->accessToken(), title);
        if (!project.isEmpty())
            projectFolders_.add(project);
        return project;
    }

    // Signed in through the page, the project's files stage open.
    RoadStepFailure openSignedIn(TavlinApp &app, const QString &project)
    {
        if (RoadStepFailure failure = test::signInThroughThePage(app, *cloud_); !failure.isEmpty())
            return failure;
        return openFilesStage(app, project);
    }

    // The same, open on the timeline at path.
    RoadStepFailure openOnTimeline(TavlinApp &app, const QString &project, const QString &path)
    {
        if (RoadStepFailure failure = openSignedIn(app, project); !failure.isEmpty())
            return failure;
        return test::chooseTimeline(app, path);
    }

    // The timeline attached to the project in a window of its own, until it offers the mix, and
    // the window closed, as a session the editor ends.
    RoadStepFailure attachInASessionOfItsOwn(const QString &project, const QString &timeline)
    {
        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        if (RoadStepFailure failure = openOnTimeline(*app, project, timeline); !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = waitForFilesText(*app, u"Mix audio"_s, longStepBound);
            !failure.isEmpty())
            return failure;
        closing.dismiss();
        return test::closeWindow(*app);
    }

    // A spoken interview in a folder of its own under the media folder, attached to a new project
    // of the title in a session of its own: where a project opened again starts from.
    struct AttachedInterview
    {
        std::unique_ptr<QTemporaryDir> folder;
        test::SpokenInterview interview;
        QString project;
    };
    RoadStepFailure attachInterview(const QString &folderName, const QString &title,
                                    AttachedInterview &attached)
    {
        attached.folder = std::make_unique<QTemporaryDir>(media_.filePath(folderName + u"-XXXXXX"_s));
        if (!attached.folder->isValid())
            return u"no folder for the interview under "_s + media_.path();
        QString error;
        const auto interview = test::makeSpokenInterview(attached.folder->path(), &error);
        if (!interview)
            return error;
        attached.interview = *interview;
        attached.project = newProject(title);
        if (attached.project.isEmpty())
            return u"the service made no project "_s + title;
        return attachInASessionOfItsOwn(attached.project, interview->fcpxml);
    }

    // The files stage's step action pressed and its panel answered with path.
    RoadStepFailure chooseThroughTheStep(TavlinApp &app, const QString &path)
    {
        return test::chooseThroughControl(app, u"audio-materials-primary-action"_s, path);
    }

    // The spoken interview's one recording found on this computer.
    RoadStepFailure waitForTheRecordingFound(TavlinApp &app, const QString &failure)
    {
        AppModel &model = app.model();
        return test::waitForStep(
            app,
            [&] {
                const QList<LocalMediaReference> &sources = model.localMediaSources();
                return sources.size() == 1 && sources.first().state == LocalMediaAvailability::available;
            },
            longStepBound, failure);
    }

    RoadStepFailure waitForFilesText(TavlinApp &app, const QString &text, int boundMs = stepBound)
    {
        return test::waitForStep(
            app,
            [&] {
                return test::showsTextContaining(test::windowItem(app, u"audio-materials-stage"_s), text);
            },
            boundMs, u"the files stage never said \""_s + text + u"\""_s);
    }

    // The number of clips the timeline's overview says it draws ("12 clips", "12 клипов"); 0 when
    // it says none.
    static qint64 clipsTheOverviewDraws(TavlinApp &app)
    {
        QQuickItem *summary = test::windowItem(app, u"materials-timeline-summary"_s);
        static const QRegularExpression said(u" (\\d+) (clips?|клип)"_s);
        return said.match(summary ? summary->property("text").toString() : QString())
            .captured(1)
            .toLongLong();
    }

    // A project of the service whose current timeline went up under that file name.
    QString projectWithTimelineNamed(const QString &filename)
    {
        const QByteArray token = cloud_->accessToken();
        const QString project = cloud_->createProject(token, u"Copy of "_s + filename);
        if (project.isEmpty())
            return {};
        const QString audio =
            cloud_->uploadFile(token, project, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'w'));
        if (audio.isEmpty() || !cloud_->waitForProcessing(token, project, audio))
            return {};
        const QString xml = cloud_->uploadFile(token, project, filename, u"application/xml"_s,
                                               DevCloudProcess::coveringTimeline());
        return xml.isEmpty() ? QString() : project;
    }

    // The portable copy's line on the files stage of a computer that holds no timeline of the
    // project, in English and then in Russian.
    RoadStepFailure showsCopyLine(TavlinApp &app, const QString &project, const QString &english,
                                  const QString &russian)
    {
        if (RoadStepFailure failure = openFilesStage(app, project); !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = waitForFilesText(app, english); !failure.isEmpty())
            return failure;
        setRussian(app, true);
        RoadStepFailure failure = waitForFilesText(app, russian);
        setRussian(app, false);
        return failure;
    }

    // With the export stage open for the selected version: the editor chosen and "Save file" pressed
    // until its save panel comes; what the panel offered, before it was cancelled.
    Offer offerForEditor(TavlinApp &app, const test::EditorTarget &editor, RoadStepFailure *failure)
    {
        *failure = test::clickWhenReady(app, u"audio-export-target-"_s + editor.suffix);
        if (failure->isEmpty())
            *failure = test::clickWhenReady(app, u"audio-export-delivery-method-file"_s);
        if (failure->isEmpty())
            *failure = test::clickWhenReady(app, u"audio-export-primary"_s);
        if (!failure->isEmpty())
            return {};
        if (QFileDialog *panel = shownSavePanel(longStepBound); !panel) {
            // The prepared timeline waits on the user's button when it did not open the panel itself.
            *failure = test::clickWhenReady(app, u"audio-export-primary"_s, longStepBound);
            if (!failure->isEmpty())
                return {};
        }
        Offer offer = cancelSavePanel(longStepBound);
        if (offer.name.isEmpty())
            *failure = u"no save panel came for the "_s + editor.name + u" timeline"_s;
        return offer;
    }

    // The export stage's button of that title clicked, once it stands still.
    void clickExportButton(TavlinApp &app, const QString &title, RoadStepFailure *failure)
    {
        // The stage may be built again while it settles: a button that went is looked for again.
        QPointer<QQuickItem> button;
        const auto find = [&] {
            if (!button)
                button = test::shownWithText(app.window()->contentItem(), "AudioExportButton", title);
            return button && button->isEnabled();
        };
        *failure = test::waitForStep(app, find, longStepBound,
                                     u"the export stage never offered \""_s + title + u"\""_s);
        if (!failure->isEmpty())
            return;
        test::scrollIntoView(button);
        // The row lays its buttons out again after a change of language: the click waits for it.
        const auto centreOf = [&] {
            return button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        };
        QPointF centre;
        const bool settled = QTest::qWaitFor(
            [&] {
                if (!find())
                    return false;
                const QPointF before = centreOf();
                test::finishTurn();
                QTest::qWait(50);
                if (!button)
                    return false;
                centre = centreOf();
                return centre == before;
            },
            stepBound);
        if (!settled) {
            *failure = u"\""_s + title + u"\" never stayed in place"_s;
            return;
        }
        QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // The side file of that button title asked for until its save panel comes; what it offered.
    Offer offerForSideFile(TavlinApp &app, const QString &title, RoadStepFailure *failure)
    {
        clickExportButton(app, title, failure);
        if (!failure->isEmpty())
            return {};
        Offer offer = cancelSavePanel(longStepBound);
        if (offer.name.isEmpty())
            *failure = u"no save panel came for \""_s + title + u"\""_s;
        return offer;
    }

    bool retitle(const QString &project, const QString &story, const QString &title)
    {
        test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(cloud_->accessToken());
        const QString file = test::audioFileOf(*cloud_, project);
        QUrl url = cloud_->url(u"/projects/%1/files/%2/stories/%3"_s.arg(project, file, story));
        QUrlQuery query;
        query.addQueryItem(u"title"_s, QString::fromUtf8(QUrl::toPercentEncoding(title)));
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return http.send("PATCH", url).status == 200;
    }

    // A call of another client on the project's audio file, as the material's current revision;
    // its reply's status.
    int sendAsAnotherClient(const QString &project, const QByteArray &method, const QString &path,
                            const QJsonObject &body)
    {
        test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(cloud_->accessToken());
        const QByteArray revision =
            QByteArray::number(http.get(cloud_->url(u"/projects/%1/current-materials"_s.arg(project)))
                                   .object()[u"revision"_s]
                                   .toInteger(-1));
        const QString files = u"/projects/%1/files/%2"_s.arg(project, test::audioFileOf(*cloud_, project));
        return http
            .send(method, cloud_->url(files + path), QJsonDocument(body).toJson(QJsonDocument::Compact),
                  {{"Content-Type", "application/json"}, {"X-Expected-Material-Revision", revision}})
            .status;
    }

    // The first line of the transcript corrected to `text`, as another client would: its id, or
    // empty where the correction was refused.
    QString correctFirstLine(const QString &project, const QString &text)
    {
        test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(cloud_->accessToken());
        const QString segment = http.get(cloud_->url(u"/projects/%1/files/%2/transcript"_s.arg(
                                             project, test::audioFileOf(*cloud_, project))))
                                    .object()[u"segments"_s]
                                    .toArray()
                                    .first()[u"id"_s]
                                    .toString();
        const bool corrected =
            !segment.isEmpty() &&
            sendAsAnotherClient(project, "PATCH", u"/transcript/segments/%1/text"_s.arg(segment),
                                {{u"text"_s, text}}) == 200;
        return corrected ? segment : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(media_.isValid() && desktopFolder_.isValid());
        QVERIFY(keepStoresInOwnFolder());
        QString error;
        QVERIFY2(desktop_.make(environment_, &error), qPrintable(error));
        DevCloudProcess::Options options;
        options.tls = true;
        options.streamPauseMs = 5;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
    }

    void cleanupTestCase()
    {
        projectFolders_.removeAll();
        stopService();
    }

    void cleanup()
    {
        const bool cleared = cloud_->clearFaults();
        QmlTestCase::cleanup();
        QVERIFY(cleared);
    }

    // A timeline whose file name holds a space, Cyrillic letters or an apostrophe, or that went up
    // from a bundle, has a cloud copy this computer can take: the files stage offers it instead of
    // a failure, in both languages.
    void theCloudCopyOfATimelineIsOffered()
    {
        const QStringList names{u"Day 2.fcpxml"_s, u"Съёмка день 2.fcpxml"_s, u"Editor's cut.fcpxml"_s,
                                // A bundle goes up under its own name with the ".fcpxml" ending.
                                u"Interview take 2.fcpxml"_s};
        QStringList projects;
        for (const QString &name : names) {
            projects.append(projectWithTimelineNamed(name));
            QVERIFY2(!projects.last().isEmpty(), qPrintable(name));
            projectFolders_.add(projects.last());
        }
        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
        for (const QString &project : std::as_const(projects))
            QVERIFY_ROAD_STEP(showsCopyLine(
                *app, project, u"XML is available in the cloud and is not saved on this computer yet."_s,
                u"XML доступен в облаке и ещё не сохранён на этом компьютере."_s));
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    // A copy whose details this computer refuses is said so on the files stage, in both languages.
    void aRefusedCloudCopyIsShown()
    {
        const QString project = projectWithTimelineNamed(u"Day 2.fcpxml"_s);
        QVERIFY(!project.isEmpty());
        projectFolders_.add(project);
        test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(cloud_->accessToken());
        const QString xml = http.get(cloud_->url(u"/projects/%1/current-materials"_s.arg(project)))
                                .object()[u"xml"_s][u"file_id"_s]
                                .toString();
        const QString path = u"/projects/%1/files/%2/xml-url"_s.arg(project, xml);
        QJsonObject details = http.get(cloud_->url(path)).object();
        QVERIFY(!details.isEmpty());
        details[u"filename"_s] = u"Day 2.fcpxml"_s; // a name with a space, as the client refuses
        DevCloudProcess::CannedReply reply;
        reply.headers = {{u"Content-Type"_s, u"application/json"_s}};
        reply.body = QJsonDocument(details).toJson(QJsonDocument::Compact);
        QVERIFY(cloud_->addReply(u"GET */xml-url*"_s, reply));

        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
        QVERIFY_ROAD_STEP(
            showsCopyLine(*app, project,
                          u"The cloud XML could not be verified for this project. Refresh materials "
                          "or connect an XML file from this computer."_s,
                          u"Не удалось проверить соответствие облачного XML этому проекту. Обновите "
                          "материалы или подключите XML с этого компьютера."_s));
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    // A sequence named "Interview 2/3 🎬" keeps its whole name on the files stage, before and after
    // the XML goes up; a story titled «Интервью 2/3 🎬» is offered under that title, the slash a dash,
    // for each editor and side file, each editor's file apart from the other's, and the markers copy
    // says so, keeps its timeline's dialect and is never offered over the timeline beside it.
    void namesFollowTheSequenceAndTheStory()
    {
        QString error;
        interview_ = test::makeSpokenInterview(media_.path(), &error);
        QVERIFY2(interview_, qPrintable(error));
        const QString sequence = u"Interview 2/3 🎬"_s;
        QFile fcpxml(interview_->fcpxml);
        QVERIFY(fcpxml.open(QIODevice::ReadOnly));
        QByteArray document = fcpxml.readAll();
        fcpxml.close();
        QVERIFY(document.contains("<project name=\"Interview\">"));
        document.replace("<project name=\"Interview\">", "<project name=\"" + sequence.toUtf8() + "\">");
        // Shot by a camera: the flags file lays its titles over the camera's picture.
        const QString camera = QDir(media_.path()).filePath(u"interview.mov"_s);
        QVERIFY(test::runBuiltFFmpeg(
            {u"-f"_s, u"lavfi"_s, u"-i"_s, u"color=c=black:s=64x36:r=25:d=%1"_s.arg(interview_->seconds + 1),
             u"-i"_s, interview_->audio, u"-map"_s, u"0"_s, u"-map"_s, u"1"_s, u"-c:v"_s, u"mpeg4"_s,
             u"-c:a"_s, u"pcm_s16le"_s, u"-shortest"_s, camera}));
        const QByteArray wav = QUrl::fromLocalFile(interview_->audio).toEncoded();
        QVERIFY(document.contains(wav) && document.contains("name=\"Interview\" start=\"0s\""));
        document.replace(wav, QUrl::fromLocalFile(camera).toEncoded());
        document.replace("name=\"Interview\" start=\"0s\"",
                         "name=\"Interview\" start=\"0s\" hasVideo=\"1\" format=\"r1\" videoSources=\"1\"");
        QVERIFY(fcpxml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fcpxml.write(document);
        fcpxml.close();

        const QString project = newProject(u"Interview names"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(openOnTimeline(*app, project, interview_->fcpxml));
        QVERIFY_ROAD_STEP(waitForFilesText(*app, sequence));
        QVERIFY_ROAD_STEP(test::uploadXML(*app));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        // The timeline's card names the sequence as the editor did, not the file it came in.
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Sequence: "_s + sequence));
        QVERIFY(!test::showsTextContaining(test::windowItem(*app, u"audio-materials-stage"_s),
                                           u"Sequence: Interview.fcpxml"_s));
        QVERIFY(!test::showsText(test::windowItem(*app, u"audio-materials-stage"_s), u"3 🎬"_s));
        // Its summary counts the clips the overview above it draws: each camera clip once, though
        // the service lists its picture beside its sound.
        const qint64 drawn = clipsTheOverviewDraws(*app);
        QVERIFY(drawn > 0);
        QVERIFY_ROAD_STEP(waitForFilesText(
            *app, u" fps · "_s + countPhrase(drawn, CountPhraseKind::clips, TavlinPresentationLocale::en) +
                      u" · "_s));
        setRussian(*app, true);
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Секвенция: "_s + sequence));
        QCOMPARE(clipsTheOverviewDraws(*app), drawn);
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u" fps · клипов: %1 · "_s.arg(drawn)));
        setRussian(*app, false);
        // The service holds the whole name.
        test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(cloud_->accessToken());
        const QJsonObject materials =
            http.get(cloud_->url(u"/projects/%1/current-materials"_s.arg(project))).object();
        const QString context = materials[u"xml"_s][u"context_id"_s].toString();
        QCOMPARE(http.get(cloud_->url(u"/projects/%1/xml/%2"_s.arg(project, context)))
                     .object()[u"sequence_name"_s]
                     .toString(),
                 sequence);

        // A version made as another client would, titled in Cyrillic with a slash; the window reads
        // the list again.
        // Its first beat a line the editor typed in two paragraphs, a tab between two words.
        const QString corrected =
            correctFirstLine(project, u"Мы открылись в марте.\n\nНикто не верил\tв нас."_s);
        QVERIFY(!corrected.isEmpty());
        const QString story = test::generateVersionOf(*cloud_, project);
        QVERIFY(!story.isEmpty());
        QVERIFY(retitle(project, story, u"Интервью 2/3 🎬"_s));
        QCOMPARE(sendAsAnotherClient(project, "POST", u"/stories/%1/beats/from-segment"_s.arg(story),
                                     {{u"segment_id"_s, corrected}, {u"position"_s, 0}}),
                 200);
        app->model().retryExportStoryList();
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-workspace-stage-scripts"_s, longStepBound));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                const AudioStoriesState &stories = app->model().audioStoriesState();
                return stories.kind == AudioStoriesState::Kind::loaded && stories.stories.size() == 1;
            },
            longStepBound, u"the generated version was not listed"_s));
        QVERIFY_ROAD_STEP(
            test::clickWhenReady(*app, u"audio-versions-story-"_s + story.toLower(), longStepBound));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-workspace-stage-export"_s, longStepBound));

        const QString timelineFolder =
            QFileInfo(QFileInfo(interview_->fcpxml).absolutePath()).canonicalFilePath();
        const QString stem = u"Интервью 2-3"_s;
        QStringList editorNames;
        for (const test::EditorTarget &editor : test::editorTargets()) {
            RoadStepFailure failure;
            const Offer offer = offerForEditor(*app, editor, &failure);
            QVERIFY_ROAD_STEP(failure);
            QCOMPARE(offer.folder, timelineFolder);
            QVERIFY2(offer.name.startsWith(stem + u'-'), qPrintable(offer.name));
            if (editor.target == TimelineDeliveryTarget::finalCut)
                QVERIFY2(offer.name.endsWith(u"Z.fcpxml"_s), qPrintable(offer.name));
            else
                QCOMPARE(offer.name,
                         stem + (editor.target == TimelineDeliveryTarget::premiere ? u"-Premiere.xml"_s
                                                                                   : u"-Resolve.xml"_s));
            editorNames.append(offer.name);
        }
        QCOMPARE(QSet<QString>(editorNames.begin(), editorNames.end()).size(), editorNames.size());

        const QList<std::pair<QString, QString>> sideFiles{
            {u"EDL markers"_s, stem + u".edl"_s},
            {u"SRT captions"_s, stem + u".srt"_s},
            {u"TXT text"_s, stem + u".txt"_s},
            {u"FCPX flags"_s, stem + u".fcpxml"_s},
            // The markers copy of the uploaded Interview.fcpxml, offered beside it.
            {u"XML markers"_s, u"Interview markers.fcpxml"_s},
        };
        for (const auto &[button, name] : sideFiles) {
            RoadStepFailure failure;
            const Offer offer = offerForSideFile(*app, button, &failure);
            QVERIFY_ROAD_STEP(failure);
            QCOMPARE(offer.name, name);
        }
        setRussian(*app, true);
        RoadStepFailure failure;
        const Offer russian = offerForSideFile(*app, u"Маркеры XML"_s, &failure);
        QVERIFY_ROAD_STEP(failure);
        QCOMPARE(russian.name, u"Interview маркеры.fcpxml"_s);
        QCOMPARE(russian.folder, timelineFolder);
        setRussian(*app, false);

        // What is saved is the editor's to hand on: readable by others as the umask allows, like
        // any program's new file, never owner-only.
        QTemporaryDir handOn;
        QVERIFY(handOn.isValid());
        const mode_t umaskBefore = ::umask(022);
        const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
        QStringList saved;
        {
            RoadStepFailure failure = test::clickWhenReady(*app, u"audio-export-target-premiere"_s);
            if (failure.isEmpty())
                failure = test::clickWhenReady(*app, u"audio-export-primary"_s);
            QVERIFY_ROAD_STEP(failure);
            if (!shownSavePanel(longStepBound))
                QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-export-primary"_s, longStepBound));
            saved.append(acceptSavePanelIn(handOn.path(), longStepBound));
            QVERIFY2(!saved.last().isEmpty(), "no save panel came for the timeline");
        }
        // The row lays its buttons out again as each file is saved: each click waits for it.
        for (const QString &title : {u"EDL markers"_s, u"SRT captions"_s, u"TXT text"_s, u"FCPX flags"_s}) {
            RoadStepFailure failure;
            clickExportButton(*app, title, &failure);
            QVERIFY_ROAD_STEP(failure);
            saved.append(acceptSavePanelIn(handOn.path(), longStepBound));
            QVERIFY2(!saved.last().isEmpty(), qPrintable(u"no save panel came for the "_s + title));
        }
        QVERIFY2(saved.last().endsWith(u".fcpxml"_s), qPrintable(saved.last()));
        for (const QString &path : saved) {
            QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, longStepBound),
                     qPrintable(path));
            struct stat status
            {
            };
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, 0644u);
        }
        // Each caption and each line of the text holds a whole beat, the paragraphs on one line.
        const auto readSaved = [&](const QString &ending) {
            for (const QString &path : saved)
                if (QFile file(path); path.endsWith(ending) && file.open(QIODevice::ReadOnly))
                    return QString::fromUtf8(file.readAll());
            return QString();
        };
        const QString oneLine = u"Мы открылись в марте. Никто не верил в нас."_s;
        const QString captions = readSaved(u".srt"_s);
        static const QRegularExpression timing(
            u"^\\d\\d:\\d\\d:\\d\\d,\\d{3} --> \\d\\d:\\d\\d:\\d\\d,\\d{3}$"_s);
        const QStringList cues = captions.split(u"\n\n"_s, Qt::SkipEmptyParts);
        QVERIFY2(!cues.isEmpty(), "no captions were saved");
        for (const QString &cue : cues) {
            const QStringList lines = cue.split(u'\n');
            QVERIFY2(lines.size() == 3 && timing.match(lines[1]).hasMatch(), qPrintable(cue));
        }
        QVERIFY2(captions.contains(u'\n' + oneLine + u'\n'), qPrintable(captions));
        const QStringList textLines = readSaved(u".txt"_s).split(u'\n', Qt::SkipEmptyParts);
        static const QRegularExpression placed(u"^\\d\\d:\\d\\d:\\d\\d[:;]\\d\\d "_s);
        QCOMPARE(textLines.size(), cues.size() + 1);
        for (const QString &line : textLines.sliced(1))
            QVERIFY2(placed.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(textLines.value(1).endsWith(u": "_s + oneLine), qPrintable(textLines.value(1)));
        // So does each row of the timecodes the stage copies, a tab between its six cells.
        QGuiApplication::clipboard()->clear();
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-export-mode-timecodes"_s, longStepBound));
        {
            RoadStepFailure failure;
            clickExportButton(*app, u"Copy all timecodes"_s, &failure);
            QVERIFY_ROAD_STEP(failure);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->text().isEmpty(), longStepBound);
        const QStringList rows = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(rows.size(), cues.size() + 1);
        for (const QString &row : rows)
            QVERIFY2(row.count(u'\t') == 5, qPrintable(row));
        QCOMPARE(rows.value(1).section(u'\t', 2, 2), oneLine);

        // The flags file shows the camera where it lies on this computer, not by the identity it
        // travelled to the service under.
        QFile flags(saved.last());
        QVERIFY(flags.open(QIODevice::ReadOnly));
        const QByteArray flagsDocument = flags.readAll();
        QVERIFY2(flagsDocument.contains("src=\"" + QUrl::fromLocalFile(camera).toEncoded() + '"'),
                 flagsDocument.constData());
        QVERIFY2(!flagsDocument.contains("asset://"), flagsDocument.constData());
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    // A mix refused for a damaged recording names it, in both languages; with the original put
    // back under its name, the next mix takes it.
    void theFileAtFaultIsNamedAndTakenWhenPutBack()
    {
        QTemporaryDir folder(media_.filePath(u"fault-XXXXXX"_s));
        QVERIFY(folder.isValid());
        QString error;
        const auto interview = test::makeSpokenInterview(folder.path(), &error);
        QVERIFY2(interview, qPrintable(error));
        const QString original = folder.filePath(u"original.wav"_s);
        QVERIFY(QFile::rename(interview->audio, original));
        QFile damaged(interview->audio);
        QVERIFY(damaged.open(QIODevice::WriteOnly) &&
                damaged.write("RIFF, then nothing a player reads\n") > 0);
        damaged.close();

        const QString project = newProject(u"Damaged recording"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(openOnTimeline(*app, project, interview->fcpxml));
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Mix audio"_s, longStepBound));
        AppModel &model = app->model();
        QCOMPARE(model.localMediaSources().size(), 1);
        QCOMPARE(model.localMediaSources().first().state, LocalMediaAvailability::available);

        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-materials-primary-action"_s));
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"The source file “interview.wav” cannot be read as audio"_s,
                                           longStepBound));
        setRussian(*app, true);
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Исходник «interview.wav» не читается как аудио"_s));
        setRussian(*app, false);

        // The original back under its name, as the window asks: the file changed where it was
        // found, and the next mix takes it there (every retry used to fail the same way, for good).
        QVERIFY(QFile::remove(interview->audio) && QFile::copy(original, interview->audio));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    // A project opened again after the application was closed finds the media it found before,
    // though its timeline never went up to the service and one of them was saved anew meanwhile,
    // and mixes them; they used to be listed as missing, with a folder search that found nothing.
    void aReopenedProjectFindsItsMediaAgain()
    {
        AttachedInterview attached;
        QVERIFY_ROAD_STEP(attachInterview(u"reopened"_s, u"Reopened interview"_s, attached));
        const test::SpokenInterview &interview = attached.interview;
        // Saved anew while the application was closed, as an editor re-renders a recording.
        const QString rendered = attached.folder->filePath(u"rendered.wav"_s);
        QVERIFY(QFile::copy(interview.audio, rendered));
        QVERIFY(QFile::remove(interview.audio) && QFile::rename(rendered, interview.audio));
        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(openSignedIn(*app, attached.project));
        QVERIFY_ROAD_STEP(waitForTheRecordingFound(*app, u"the media found before were not found again"_s));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    // A project opened again after its timeline file was deleted and its media moved: a folder
    // chosen for the media says that the timeline must be reconnected and offers it, in both
    // languages, where the folder search did nothing and said nothing; the timeline chosen again,
    // beside the media, finds them and mixes.
    void aProjectWhoseTimelineIsGoneAsksForItAgain()
    {
        AttachedInterview attached;
        QVERIFY_ROAD_STEP(attachInterview(u"gone"_s, u"Timeline deleted"_s, attached));
        const test::SpokenInterview &interview = attached.interview;
        // The timeline thrown away and the recording moved to an archive folder.
        const QString kept = attached.folder->filePath(u"kept.fcpxml"_s);
        QVERIFY(QFile::rename(interview.fcpxml, kept));
        const QString archive = attached.folder->filePath(u"Archive"_s);
        QVERIFY(QDir().mkpath(archive));
        const QString moved = QDir(archive).filePath(QFileInfo(interview.audio).fileName());
        QVERIFY(QFile::rename(interview.audio, moved));

        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(openSignedIn(*app, attached.project));
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Choose folder"_s, longStepBound));
        QVERIFY_ROAD_STEP(chooseThroughTheStep(*app, archive));
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"The timeline file cannot be read again"_s, longStepBound));
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Reconnect timeline"_s));
        setRussian(*app, true);
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Файл таймлайна больше не читается"_s));
        QVERIFY_ROAD_STEP(waitForFilesText(*app, u"Переподключить таймлайн"_s));
        setRussian(*app, false);

        // The editor exports the timeline again beside the media and reconnects it.
        const QString again = QDir(archive).filePath(u"again.fcpxml"_s);
        QVERIFY(QFile::copy(kept, again));
        QVERIFY_ROAD_STEP(chooseThroughTheStep(*app, again));
        QVERIFY_ROAD_STEP(
            waitForTheRecordingFound(*app, u"the media beside the reconnected timeline were not found"_s));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    // A project's save starts beside the timeline chosen for it, not in the folder of the timeline
    // chosen in another project since, in both languages.
    // A side file saved under a name with another extension is saved under an extension of its
    // own, as a save panel that allows only its types saves it: the markers copy of an FCPXML
    // timeline as the ".xml" typed, EDL markers typed "Cut.txt" as "Cut.txt.edl". A save that still
    // fails says why, in both languages.
    void aSideFileTypedWithAnotherExtensionIsSaved()
    {
        // The markers copy puts this computer's media back into the timeline: the interview's
        // recording lies beside it.
        QTemporaryDir folder(media_.filePath(u"typed-XXXXXX"_s));
        QVERIFY(folder.isValid());
        QString error;
        const auto interview = test::makeSpokenInterview(folder.path(), &error);
        QVERIFY2(interview, qPrintable(error));
        const QString project = newProject(u"Typed names"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        auto closing = qScopeGuard([&] {
            setRussian(*app, false);
            static_cast<void>(test::closeWindow(*app));
        });
        QVERIFY_ROAD_STEP(openOnTimeline(*app, project, interview->fcpxml));
        QVERIFY_ROAD_STEP(test::uploadXML(*app));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        const QString story = test::generateVersionOf(*cloud_, project);
        QVERIFY(!story.isEmpty());
        app->model().retryExportStoryList();
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-workspace-stage-scripts"_s, longStepBound));
        QVERIFY_ROAD_STEP(
            test::clickWhenReady(*app, u"audio-versions-story-"_s + story.toLower(), longStepBound));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-workspace-stage-export"_s, longStepBound));

        const TavlinExportCatalog english = TavlinExportCatalog::englishCatalog();
        // The outcome's label, shown under its identifier, says text.
        const auto says = [&](const QString &identifier, const QString &text) {
            QQuickItem *label = test::windowItem(*app, identifier);
            return label && label->isVisible() && test::showsText(label, text);
        };
        const QString savedLabel = u"audio-export-additional-saved"_s;
        const QString failed = u"audio-export-additional-save-failed"_s;
        const auto saved = [&] {
            return says(savedLabel, english.additionalSaved) ||
                   says(savedLabel, english.additionalSavedAndOpened);
        };
        QTemporaryDir handOn;
        QVERIFY(handOn.isValid());
        const QList<std::pair<QString, std::pair<QString, QString>>> typed{
            {u"XML markers"_s, {u"Cut markers.xml"_s, u"Cut markers.xml"_s}},
            {u"EDL markers"_s, {u"Cut.txt"_s, u"Cut.txt.edl"_s}},
        };
        for (const auto &[title, names] : typed) {
            const auto &[name, savedAs] = names;
            RoadStepFailure failure;
            clickExportButton(*app, title, &failure);
            QVERIFY_ROAD_STEP(failure);
            QVERIFY2(saveInPanelAs(handOn.path(), name, longStepBound),
                     qPrintable(u"no panel for "_s + title + u": "_s + test::shownTexts(*app)));
            const QString path = handOn.filePath(savedAs);
            QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, longStepBound),
                     qPrintable(path));
            QVERIFY2(QTest::qWaitFor(saved, stepBound), qPrintable(test::shownTexts(*app)));
        }
        QFile markers(handOn.filePath(u"Cut markers.xml"_s));
        QVERIFY(markers.open(QIODevice::ReadOnly));
        QVERIFY(markers.readAll().contains("<fcpxml"));
        QVERIFY(!QFileInfo::exists(handOn.filePath(u"Cut.txt"_s)));

        // A folder that takes no file: the message says so, and again in Russian.
        test::UnwritableFolder locked;
        QVERIFY(locked.isReady());
        RoadStepFailure failure;
        clickExportButton(*app, u"SRT captions"_s, &failure);
        QVERIFY_ROAD_STEP(failure);
        QVERIFY(saveInPanelAs(locked.path(), u"Cut.srt"_s, longStepBound));
        QVERIFY2(
            QTest::qWaitFor([&] { return says(failed, english.additionalFolderNotWritable); }, longStepBound),
            qPrintable(test::shownTexts(*app)));
        setRussian(*app, true);
        const QString russian = TavlinExportCatalog::russianCatalog().additionalFolderNotWritable;
        QVERIFY2(QTest::qWaitFor([&] { return says(failed, russian); }, stepBound),
                 qPrintable(test::shownTexts(*app)));
        setRussian(*app, false);
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    void aSaveStartsInTheProjectsOwnFolder_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << false;
        QTest::newRow("Russian") << true;
    }
    void aSaveStartsInTheProjectsOwnFolder()
    {
        QFETCH(bool, russian);
        QTemporaryDir firstCuts(media_.filePath(u"first-XXXXXX"_s));
        QTemporaryDir thirdCuts(media_.filePath(u"third-XXXXXX"_s));
        QVERIFY(firstCuts.isValid() && thirdCuts.isValid());
        const auto timelineIn = [](const QTemporaryDir &folder, const QString &name) {
            QFile file(folder.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(DevCloudProcess::coveringTimeline()) > 0
                       ? file.fileName()
                       : QString();
        };
        const QString firstTimeline = timelineIn(firstCuts, u"Day 1.fcpxml"_s);
        const QString thirdTimeline = timelineIn(thirdCuts, u"Day 3.fcpxml"_s);
        QVERIFY(!firstTimeline.isEmpty() && !thirdTimeline.isEmpty());
        const QString first = test::createTranscribedProject(*cloud_, u"First of three"_s);
        QVERIFY(!first.isEmpty());
        projectFolders_.add(first);
        QVERIFY(!test::generateVersionOf(*cloud_, first).isEmpty());
        const QString third = newProject(u"Third of three"_s);
        QVERIFY(!third.isEmpty());

        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(openSignedIn(*app, first));
        setRussian(*app, russian);
        QVERIFY_ROAD_STEP(test::openTimeline(*app, firstTimeline, u"audio-materials-xml-action"_s));
        // Sent up, so that the project's materials are whole and its export stage stays open.
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-materials-xml-action"_s));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                return app->model().projectXMLUploadState().kind == ProjectXMLUploadState::Kind::completed;
            },
            stepBound, u"the XML upload did not complete"_s));
        QVERIFY_ROAD_STEP(openFilesStage(*app, third));
        QVERIFY_ROAD_STEP(test::openTimeline(*app, thirdTimeline));

        QVERIFY_ROAD_STEP(test::openProjectOnStage(*app, first, AudioWorkspaceStage::export_));
        RoadStepFailure failure;
        const Offer offer =
            offerForSideFile(*app, additionalFileTitle(AudioExportAdditionalFile::srt, russian), &failure);
        QVERIFY_ROAD_STEP(failure);
        QCOMPARE(offer.folder, QFileInfo(firstCuts.path()).canonicalFilePath());
        setRussian(*app, false);
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }
};

TAVLIN_TEST(AppFileNamesDevCloudTest)

} // namespace app_file_names_devcloud_test

#include "AppFileNamesDevCloudTest.moc"
