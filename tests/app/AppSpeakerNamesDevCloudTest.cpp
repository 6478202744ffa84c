#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "api/NetworkSession.h"
#include "support/EventTurns.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/scripts/AudioStoryArcDeckPresenter.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

namespace app_speaker_names_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using tavlin::test::RoadStepFailure;

namespace {

constexpr int stepBound = test::roadStepBound;
const QString host = u"Ведущая"_s;
const QString guest = u"Гость"_s;

// Calls visit on every shown item under root.
void eachShownItem(QQuickItem *root, const std::function<void(QQuickItem *)> &visit)
{
    if (!root || !root->isVisible())
        return;
    visit(root);
    for (QQuickItem *child : root->childItems())
        eachShownItem(child, visit);
}

// The colour of each speaker the shown transcript rows name, by the name they show.
QHash<QString, QColor> transcriptColours(TavlinApp &app)
{
    QHash<QString, QColor> colours;
    eachShownItem(test::windowItem(app, u"audio-workspace-transcript-stage"_s), [&](QQuickItem *item) {
        const QVariant name = item->property("speakerName");
        const QVariant colour = item->property("speakerColor");
        if (name.isValid() && colour.isValid())
            colours.insert(name.toString(), colour.value<QColor>());
    });
    return colours;
}

// The speakers the shown rows of the story plan name, once each.
QStringList planSpeakers(TavlinApp &app)
{
    QStringList speakers;
    eachShownItem(app.window()->contentItem(), [&](QQuickItem *item) {
        if (!item->property("identifier").toString().startsWith(u"audio-story-plan-item-"_s))
            return;
        if (const QString speaker = item->property("speaker").toString();
            !speaker.isEmpty() && !speakers.contains(speaker))
            speakers.append(speaker);
    });
    return speakers;
}

// The speakers the shown beat cards of the open version name, once each.
QStringList beatSpeakers(TavlinApp &app)
{
    QStringList speakers;
    eachShownItem(app.window()->contentItem(), [&](QQuickItem *item) {
        if (!item->objectName().startsWith(u"audio-versions-beat-"_s))
            return;
        if (const QString speaker = item->property("speaker").toString();
            !speaker.isEmpty() && !speakers.contains(speaker))
            speakers.append(speaker);
    });
    return speakers;
}

// The dot colour of each speaker chip of the compose stage, by the name it shows.
QHash<QString, QColor> chipColours(TavlinApp &app)
{
    QHash<QString, QColor> colours;
    eachShownItem(test::windowItem(app, u"audio-studio-compose-stage"_s), [&](QQuickItem *item) {
        if (!item->objectName().startsWith(u"audio-studio-speaker-"_s))
            return;
        const QVariantMap chip = item->property("modelData").toMap();
        if (chip.contains(u"dot"_s))
            colours.insert(chip.value(u"name"_s).toString(), chip.value(u"dot"_s).value<QColor>());
    });
    return colours;
}

// The speaker legend of the shown story arc: each name with its colour.
QHash<QString, QColor> arcLegend(TavlinApp &app)
{
    QHash<QString, QColor> legend;
    eachShownItem(app.window()->contentItem(), [&](QQuickItem *item) {
        const auto *deck =
            qobject_cast<AudioStoryArcDeckPresenter *>(item->property("presenter").value<QObject *>());
        if (!deck)
            return;
        for (const QVariant &entry : deck->speakerLegend()) {
            const QVariantMap speaker = entry.toMap();
            legend.insert(speaker.value(u"name"_s).toString(), speaker.value(u"color"_s).value<QColor>());
        }
    });
    return legend;
}

QString described(const QHash<QString, QColor> &colours)
{
    QStringList parts;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        parts.append(it.key() + u' ' + it.value().name());
    parts.sort();
    return parts.join(u", "_s);
}

// An XMEML of the interview: its sound in two clips on A1, and on A2 five clips of the same file
// the editor switched off.
QByteArray timelineWithSwitchedOffClips(const QString &audio, int seconds)
{
    const int frames = seconds * 25;
    const QByteArray rate = "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>";
    const QByteArray file =
        "<file id=\"file-1\"><name>interview.wav</name><pathurl>" + QUrl::fromLocalFile(audio).toEncoded() +
        "</pathurl>" + rate + "<duration>" + QByteArray::number(frames) +
        "</duration><media><audio><samplecharacteristics><depth>16</depth>"
        "<samplerate>48000</samplerate></samplecharacteristics><channelcount>2</channelcount>"
        "</audio></media></file>";
    int id = 0;
    const auto clip = [&](int start, int end, bool enabled) {
        const QByteArray first = id == 0 ? file : QByteArray("<file id=\"file-1\"/>");
        return "<clipitem id=\"clipitem-" + QByteArray::number(++id) +
               "\"><name>interview.wav</name><enabled>" + (enabled ? "TRUE" : "FALSE") +
               "</enabled><duration>" + QByteArray::number(frames) + "</duration>" + rate + "<start>" +
               QByteArray::number(start) + "</start><end>" + QByteArray::number(end) + "</end><in>" +
               QByteArray::number(start) + "</in><out>" + QByteArray::number(end) + "</out>" + first +
               "<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></clipitem>";
    };
    QByteArray heard = clip(0, frames / 2, true) + clip(frames / 2, frames, true);
    QByteArray switchedOff;
    for (int part = 0; part < 5; ++part)
        switchedOff += clip(frames * part / 5, frames * (part + 1) / 5, false);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
           "<sequence id=\"sequence-1\"><name>Interview</name><duration>" +
           QByteArray::number(frames) + "</duration>" + rate + "<media><audio><track>" + heard +
           "</track><track>" + switchedOff + "</track></audio></media></sequence>\n</xmeml>\n";
}

} // namespace

// What the window shows of the speakers once the editor named them, and how many clips it says a
// timeline has: names and colours by the speaker in every stage, across approval, generation and a
// new start; one count of a timeline's clips on the files stage and in the live timeline of a
// generation. Real stand-in, engine and ffmpeg.
class AppSpeakerNamesDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    test::ProjectFolders projectFolders_;
    QTemporaryDir media_;
    std::optional<test::SpokenInterview> interview_;

    std::unique_ptr<TavlinApp> launch(TavlinPresentationLocale locale)
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
        // Over HTTPS, as uploads go, trusted as the local run trusts the stand-in.
        const QByteArray ca = QFile::encodeName(cloud_->caCertificatePath());
        launch.factories.transferSession = [ca] {
            return std::make_shared<NetworkSession>(
                extraCertificateAuthorities("loopback", ca.toStdString()));
        };
        // The stores stay where the application keeps them, so that a second start finds them.
        launch.harness = false;
        auto app = test::startShown(std::move(launch));
        app->settings().setLocale(locale);
        return app;
    }

    RoadStepFailure signInToProject(TavlinApp &app, const QString &project)
    {
        if (RoadStepFailure failure = test::waitForStep(
                app, [&] { return test::isShown(app, u"auth-sign-in-page"_s); }, stepBound,
                u"the sign-in page did not show"_s);
            !failure.isEmpty())
            return failure;
        QCoro::waitFor(app.model().signIn(cloud_->email(), cloud_->password()));
        if (RoadStepFailure failure = test::waitForStep(
                app, [&] { return app.rootView().isSignedIn(); }, stepBound,
                u"the sign-in did not end signed in"_s);
            !failure.isEmpty())
            return failure;
        const QUuid file = QUuid::fromString(test::audioFileOf(*cloud_, project));
        app.rootView().openWebsiteProject(QUuid::fromString(project));
        return test::waitForStep(
            app,
            [&] {
                const AudioWorkspaceSnapshot snapshot = app.rootView().audioWorkspaceSnapshot();
                return app.rootView().isRouteProjectResolved() && snapshot.audioFileID == file &&
                       app.model().audioTranscriptState().kind == AudioTranscriptState::Kind::loaded;
            },
            stepBound, u"the project did not open with its transcript"_s);
    }

    RoadStepFailure showStage(TavlinApp &app, AudioWorkspaceStage stage, const QString &body)
    {
        app.rootView().workspaceRoute()->selectExplicitly(stage);
        return test::waitForStep(
            app, [&] { return test::isShown(app, body); }, stepBound, body + u" did not show"_s);
    }

    // The transcript stage, its rows showing these speakers.
    RoadStepFailure showTranscriptOf(TavlinApp &app, const QStringList &speakers)
    {
        if (RoadStepFailure failure =
                showStage(app, AudioWorkspaceStage::transcript, u"audio-workspace-transcript-stage"_s);
            !failure.isEmpty())
            return failure;
        return test::waitForStep(
            app,
            [&] {
                QStringList shown = transcriptColours(app).keys();
                shown.sort();
                QStringList wanted = speakers;
                wanted.sort();
                return shown == wanted;
            },
            stepBound, u"the transcript rows did not name "_s + speakers.join(u", "_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(media_.isValid());
        QVERIFY(keepStoresInOwnFolder());
        DevCloudProcess::Options options;
        options.tls = true;
        // Slow enough for a generation to be stopped while it runs.
        options.streamPauseMs = 500;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
        QString error;
        interview_ = test::makeSpokenInterview(media_.path(), &error);
        QVERIFY2(interview_, qPrintable(error));
    }

    void cleanupTestCase()
    {
        projectFolders_.removeAll();
        stopService();
    }

    // Named in Russian in their sheet, the speakers are who every stage names, by the names given,
    // in either language of the window,
    // and each keeps the colour she had as the transcription's voice: in the transcript, on the
    // compose stage's chips, in a story plan read before the naming, on the new version's beats and in
    // its arc, and again after a new start.
    void namedSpeakersKeepTheirNamesAndColoursEverywhere_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::newRow("Russian") << TavlinPresentationLocale::ru;
        QTest::newRow("English") << TavlinPresentationLocale::en;
    }

    void namedSpeakersKeepTheirNamesAndColoursEverywhere()
    {
        QFETCH(TavlinPresentationLocale, locale);
        const QString project = test::createTranscribedProject(*cloud_, u"Названные голоса"_s);
        QVERIFY(!project.isEmpty());
        QVERIFY(projectFolders_.add(project));
        const QString shot = u"speaker-names-%1-"_s.arg(rawValue(locale));
        QString storyID;
        QHash<QString, QColor> voices;
        {
            auto app = launch(locale);
            QVERIFY_ROAD_STEP(signInToProject(*app, project));
            // The studio first: its plan is read while the speakers carry the transcription's labels.
            QVERIFY_ROAD_STEP(showStage(*app, AudioWorkspaceStage::compose, u"audio-studio-compose-stage"_s));
            QVERIFY_ROAD_STEP(test::waitForStep(
                *app, [&] { return !planSpeakers(*app).isEmpty(); }, stepBound,
                u"the studio showed no story plan"_s));
            QVERIFY(planSpeakers(*app).join(u' ').contains(u"SPEAKER_"_s));

            QVERIFY_ROAD_STEP(showTranscriptOf(*app, {u"SPEAKER_00"_s, u"SPEAKER_01"_s}));
            voices = transcriptColours(*app);
            QVERIFY(voices.value(u"SPEAKER_00"_s) != voices.value(u"SPEAKER_01"_s));
            test::saveShot(*app, shot + u"before"_s);

            QVERIFY_ROAD_STEP(test::confirmSpeakerNames(*app, {host, guest}, locale));
            const QHash<QString, QColor> named{{host, voices.value(u"SPEAKER_00"_s)},
                                               {guest, voices.value(u"SPEAKER_01"_s)}};
            QCOMPARE(described(transcriptColours(*app)), described(named));
            QVERIFY_ROAD_STEP(test::approveForGeneration(*app, locale));
            test::saveShot(*app, shot + u"transcript"_s);

            QVERIFY_ROAD_STEP(showStage(*app, AudioWorkspaceStage::compose, u"audio-studio-compose-stage"_s));
            QVERIFY_ROAD_STEP(test::waitForStep(
                *app,
                [&] {
                    const QStringList speakers = planSpeakers(*app);
                    return !speakers.isEmpty() && std::ranges::all_of(speakers, [](const QString &speaker) {
                        return speaker == host || speaker == guest;
                    });
                },
                stepBound, u"the story plan did not name the speakers "_s + host + u" and "_s + guest));
            QVERIFY(!test::showsTextContaining(test::windowItem(*app, u"audio-studio-compose-stage"_s),
                                               u"SPEAKER_"_s));
            QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"generator-tab-speakers"_s));
            QTRY_COMPARE_WITH_TIMEOUT(described(chipColours(*app)), described(named), stepBound);
            test::saveShot(*app, shot + u"compose"_s);

            QVERIFY_ROAD_STEP(test::generateToANewVersion(*app, &storyID));
            QTRY_VERIFY_WITH_TIMEOUT(!beatSpeakers(*app).isEmpty(), stepBound);
            for (const QString &speaker : beatSpeakers(*app))
                QVERIFY2(speaker == host || speaker == guest, qPrintable(speaker));
            QTRY_COMPARE_WITH_TIMEOUT(described(arcLegend(*app)), described(named), stepBound);
            QVERIFY(!test::showsTextContaining(app->window()->contentItem(), u"SPEAKER_"_s));
            test::saveShot(*app, shot + u"version"_s);
            QVERIFY_ROAD_STEP(test::closeWindow(*app));
        }

        // A new start finds the names and the colours as they were.
        auto app = launch(locale);
        QVERIFY_ROAD_STEP(signInToProject(*app, project));
        QVERIFY_ROAD_STEP(showTranscriptOf(*app, {host, guest}));
        QCOMPARE(described(transcriptColours(*app)),
                 described({{host, voices.value(u"SPEAKER_00"_s)}, {guest, voices.value(u"SPEAKER_01"_s)}}));
        QVERIFY_ROAD_STEP(
            showStage(*app, AudioWorkspaceStage::scripts, u"audio-workspace-stage-scroll-scripts"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-versions-story-"_s + storyID));
        QTRY_VERIFY_WITH_TIMEOUT(!beatSpeakers(*app).isEmpty(), stepBound);
        for (const QString &speaker : beatSpeakers(*app))
            QVERIFY2(speaker == host || speaker == guest, qPrintable(speaker));
        QTRY_COMPARE_WITH_TIMEOUT(
            described(arcLegend(*app)),
            described({{host, voices.value(u"SPEAKER_00"_s)}, {guest, voices.value(u"SPEAKER_01"_s)}}),
            stepBound);
        test::saveShot(*app, shot + u"relaunched"_s);
        app->window()->close();
    }

    // An XMEML with clips the editor switched off: the live timeline of a generation says the count of
    // clips the files stage says, and how many of them play, in either language.
    void theLiveTimelineCountsTheClipsTheFilesStageCounts()
    {
        const QString timeline = QDir(media_.path()).filePath(u"Switched off.xml"_s);
        QFile file(timeline);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(timelineWithSwitchedOffClips(interview_->audio, interview_->seconds));
        file.close();

        const QString project = cloud_->createProject(cloud_->accessToken(), u"Switched off"_s);
        QVERIFY(!project.isEmpty());
        QVERIFY(projectFolders_.add(project));
        auto app = launch(TavlinPresentationLocale::en);
        QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
        app->rootView().openWebsiteProject(QUuid::fromString(project));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), stepBound);
        QVERIFY_ROAD_STEP(test::chooseTimeline(*app, timeline));
        QVERIFY_ROAD_STEP(test::uploadXML(*app));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));

        // The files stage counts every clip of the cut, the switched-off ones too; the clips that play
        // are fewer.
        const std::optional<ProjectTimelineSummarySnapshot> summary =
            app->model().materials().timelineSummary.snapshot;
        QVERIFY(summary);
        const qint64 clips = summary->clipCount;
        const TimelinePreviewState &preview = app->model().timelineState();
        QCOMPARE(preview.kind, TimelinePreviewState::Kind::loaded);
        const qint64 playing = preview.preview.response.clips.size();
        QCOMPARE(clips, playing + 5);
        QVERIFY(test::showsTextContaining(
            test::windowItem(*app, u"audio-materials-stage"_s),
            countPhrase(clips, CountPhraseKind::clips, TavlinPresentationLocale::en)));

        QVERIFY_ROAD_STEP(test::openTranscriptStage(*app));
        // A transcript the editor has not changed may be approved already.
        using Approval = LegacyAudioApprovalState::Kind;
        const auto approval = [&] { return app->model().legacyAudioApprovalState().kind; };
        QTRY_VERIFY_WITH_TIMEOUT(approval() == Approval::approved || approval() == Approval::reviewRequired,
                                 stepBound);
        if (approval() == Approval::reviewRequired)
            QVERIFY_ROAD_STEP(test::approveForGeneration(*app));
        QVERIFY_ROAD_STEP(test::openComposeStage(*app));
        // Stopped, the generation keeps its live timeline on screen to be read at leisure.
        QVERIFY_ROAD_STEP(test::startGeneration(*app));
        QVERIFY_ROAD_STEP(test::cancelGeneration(*app));
        const auto liveCount = [&] {
            QQuickItem *card = test::windowItem(*app, u"audio-studio-generation-xml-timeline"_s);
            QObject *presenter = card ? card->property("presenter").value<QObject *>() : nullptr;
            return presenter ? presenter->property("clipsText").toString() : QString();
        };
        const QString english = u"%1 timeline clips · %2 playing"_s.arg(clips).arg(playing);
        QTRY_COMPARE_WITH_TIMEOUT(liveCount(), english, stepBound);
        test::scrollIntoView(test::windowItem(*app, u"audio-studio-generation-xml-timeline"_s));
        QVERIFY(test::showsText(test::windowItem(*app, u"audio-studio-generation-xml-timeline"_s), english));
        test::saveShot(*app, u"live-timeline-count-en"_s);
        app->settings().setLocale(TavlinPresentationLocale::ru);
        const QString russian = u"Клипов в таймлайне: %1 · воспроизводятся: %2"_s.arg(clips).arg(playing);
        QTRY_COMPARE_WITH_TIMEOUT(liveCount(), russian, stepBound);
        QVERIFY(test::showsText(test::windowItem(*app, u"audio-studio-generation-xml-timeline"_s), russian));
        test::saveShot(*app, u"live-timeline-count-ru"_s);
        app->window()->close();
    }
};

TAVLIN_TEST(AppSpeakerNamesDevCloudTest)

} // namespace app_speaker_names_devcloud_test

#include "AppSpeakerNamesDevCloudTest.moc"
