#include "../integration/DevCloudProcess.h"
#include "../integration/SyncHttpClient.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "api/GeneratedAPITimeline.h"
#include "api/NetworkSession.h"
#include "api/RecordCoding.h"
#include "api/operations/TimelineXMLOperations.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelinePreviewState.h"
#include "media/TimelineSanitizer.h"
#include "support/EventTurns.h"
#include "support/LongDocumentary.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "support/VirtualClock.h"
#include "ui/shell/ContentView.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace app_timeline_overview_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using tavlin::test::RoadStepFailure;

namespace {

constexpr int stepBound = test::roadStepBound;

} // namespace

// The timeline's overview on the files stage says where each clip plays its source as the editor
// reads it: a multicam clip at its multicam's timecode, which runs past midnight, not as a clock
// past 24 hours, and a clip item slowed or sped from the frame of its file it plays, not from its
// in point on the retimed scale; in both languages.
class AppTimelineOverviewDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QTemporaryDir timelines_;

    // A debug build over HTTPS to the stand-in, signed in through its page, in the language asked;
    // with the model's timers and long operations given, where they are.
    std::unique_ptr<TavlinApp> signedIn(bool russian, AppModelClocks clocks = {})
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
        launch.factories.clocks = std::move(clocks);
        const QByteArray ca = QFile::encodeName(cloud_->caCertificatePath());
        launch.factories.transferSession = [ca] {
            return std::make_shared<NetworkSession>(
                extraCertificateAuthorities("loopback", ca.toStdString()));
        };
        auto app = test::startShown(std::move(launch));
        app->settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        test::finishTurn();
        if (!test::signInThroughThePage(*app, *cloud_).isEmpty())
            return nullptr;
        return app;
    }

    // A copy of a timeline fixture (an overview one unless its folder is named) in a folder of its
    // own, where the stage looks for its media.
    QString timelineCopy(const QString &fixture, const QString &folder)
    {
        const QString into = timelines_.filePath(folder);
        const QString path = QDir(into).filePath(fixture.section(u'/', -1));
        const QString from = fixture.contains(u'/') ? fixture : u"overview/"_s + fixture;
        if (!QDir().mkpath(into) || !QFile::copy(test::fixturePath(u"timelines/"_s + from), path))
            return {};
        return path;
    }

    // The project open on its files stage with the timeline at path chosen.
    RoadStepFailure openOnTimeline(TavlinApp &app, const QString &project, const QString &path)
    {
        app.rootView().openWebsiteProject(QUuid::fromString(project));
        if (RoadStepFailure failure = test::waitForStep(
                app, [&] { return test::isShown(app, u"audio-materials-stage"_s); }, stepBound,
                u"the project's files stage did not show"_s);
            !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = test::openTimeline(app, path); !failure.isEmpty())
            return failure;
        // The overview first draws what this computer read and then the service's preview, which
        // replaces it whole (a selection with it): the walk waits for the preview's answer.
        if (RoadStepFailure failure = test::waitForStep(
                app,
                [&] {
                    const TimelinePreviewState::Kind kind = app.model().timelineState().kind;
                    return kind != TimelinePreviewState::Kind::idle &&
                           kind != TimelinePreviewState::Kind::loading;
                },
                stepBound, u"the service's preview of the timeline did not come"_s);
            !failure.isEmpty())
            return failure;
        test::drainEvents();
        return test::waitForStep(
            app, [&] { return test::isShown(app, u"materials-timeline-canvas"_s); }, stepBound,
            u"the timeline's overview did not show"_s);
    }

    // The inspector's range line of every clip of the overview, walked with the arrow keys from the
    // first clip on; with `names`, each clip's name line before it and " | ".
    static QStringList clipRanges(TavlinApp &app, bool names = false)
    {
        QQuickItem *canvas = test::windowItem(app, u"materials-timeline-canvas"_s);
        if (!canvas)
            return {};
        test::scrollIntoView(canvas);
        canvas->forceActiveFocus();
        QTest::keyClick(app.window(), Qt::Key_Right);
        for (int step = 0; step < 12; ++step)
            QTest::keyClick(app.window(), Qt::Key_Left);
        QStringList ranges;
        for (int step = 0; step < 12; ++step) {
            if (step > 0)
                QTest::keyClick(app.window(), Qt::Key_Right);
            test::finishTurn();
            QQuickItem *range = test::windowItem(app, u"materials-timeline-selection-range"_s);
            QQuickItem *name =
                names ? test::windowItem(app, u"materials-timeline-selection-name"_s) : nullptr;
            const QString text = (name ? name->property("text").toString() + u" | "_s : QString()) +
                                 (range ? range->property("text").toString() : QString());
            if (!ranges.isEmpty() && ranges.back() == text)
                break;
            ranges.append(text);
        }
        return ranges;
    }

    // Where the inspector says each clip starts in its source, in the order of the overview's walk.
    static QStringList sourcePoints(const QStringList &ranges, bool russian)
    {
        const QString from = russian ? u" · в файле с "_s : u" · in the file from "_s;
        QStringList points;
        for (const QString &range : ranges)
            points.append(range.contains(from) ? range.section(from, 1) : u"(none) "_s + range);
        return points;
    }

    // What the inspector says of each clip, in the order of the overview's walk: its name line and
    // where it starts in its source, as "name line | source point"; a point in seconds, which a
    // still's is, reads "seconds". The tracks line comes last.
    static QStringList clipFacts(TavlinApp &app, bool russian)
    {
        const QString from = russian ? u" · в файле с "_s : u" · in the file from "_s;
        static const QRegularExpression timecode(u"^\\d\\d:\\d\\d:\\d\\d[:;]\\d\\d$"_s);
        QStringList facts;
        for (const QString &line : clipRanges(app, true)) {
            const QString point = line.section(from, 1);
            facts.append(line.section(u" | "_s, 0, 0) + u" | "_s +
                         (timecode.match(point).hasMatch() ? point : u"seconds"_s));
        }
        QQuickItem *tracks = test::windowItem(app, u"materials-timeline-tracks"_s);
        facts.append(tracks ? tracks->property("text").toString() : QString());
        return facts;
    }

    // Where the inspector says each clip of the overview fixture starts in its source, sorted, the
    // fixture chosen in a new project of the title in a window in the language asked; what failed
    // is said in failure instead. With `facts`, what clipFacts says instead, sorted but for the
    // tracks line.
    QStringList sourcePointsOf(const QString &fixture, const QString &title, bool russian, QString *failure,
                               bool facts = false)
    {
        const QString language = russian ? u"ru"_s : u"en"_s;
        const QString project = cloud_->createProject(cloud_->accessToken(), title + u' ' + language);
        const QString timeline = timelineCopy(fixture, fixture.section(u'/', -1) + u'-' + language);
        if (project.isEmpty() || timeline.isEmpty()) {
            *failure = u"no project or no copy of "_s + fixture;
            return {};
        }
        auto app = signedIn(russian);
        if (!app) {
            *failure = u"the window did not sign in"_s;
            return {};
        }
        *failure = openOnTimeline(*app, project, timeline);
        // What the overview shows may still be replaced while it is walked (the service's preview
        // over what this computer read): the walk is made again until two in a row agree.
        const auto walk = [&] {
            return facts ? clipFacts(*app, russian) : sourcePoints(clipRanges(*app), russian);
        };
        QStringList points;
        if (failure->isEmpty()) {
            points = walk();
            for (int again = 0; again < 4; ++again) {
                test::drainEvents();
                QStringList next = walk();
                if (std::exchange(points, std::move(next)) == points)
                    break;
            }
        }
        const QString tracks = facts && !points.isEmpty() ? points.takeLast() : QString();
        points.sort();
        if (facts)
            points.append(tracks);
        app->window()->close();
        return points;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(timelines_.isValid());
        QVERIFY(keepStoresInOwnFolder());
        DevCloudProcess::Options options;
        options.tls = true;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
    }

    void cleanupTestCase() { stopService(); }

    // Two multicam clips at the multicam's 23:59:56:09 and, past midnight, 00:00:26:18, each
    // picture with its recorder's sound beneath it; Cam A 15 frames past its own first, 23:59:48:00.
    // The camera at half speed from its file's frame 594 (the item's 1188), at twice from its 3000;
    // the recorder at half speed from its 942, then at twice from its own frame 2000.
    void showsWhereEachClipStartsInItsSource_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QStringList>("points");
        const QStringList multicam{u"00:00:26:18"_s, u"00:00:26:18"_s, u"23:59:48:15"_s, u"23:59:56:09"_s,
                                   u"23:59:56:09"_s};
        const QStringList retimed{u"0:24.775"_s, u"0:39.289"_s, u"1:23.417"_s, u"2:05.125"_s};
        for (const bool russian : {false, true}) {
            const char *language = russian ? "Russian" : "English";
            QTest::addRow("multicam past midnight, %s", language)
                << u"multicam-midnight-2398.fcpxml"_s << u"Night interview"_s << russian << multicam;
            QTest::addRow("clip items slowed and sped, %s", language)
                << u"retimed-50-200-2398.xml"_s << u"Retimed interview"_s << russian << retimed;
        }
    }
    void showsWhereEachClipStartsInItsSource()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, title);
        QFETCH(bool, russian);
        QString failure;
        const QStringList points = sourcePointsOf(fixture, title, russian, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTEST(points, "points");
    }

    // Each medium's own timecode as the editor labels it, in either dialect: a recorder jam-synced
    // to a 50i camera at the camera's 25 in a 29.97 drop-frame cut; a 59.94 camera whose clips alone
    // say it drops frames, and a photo without a timecode; a multicam cut at the medium of the angle
    // it shows, the angle and its medium named, its recorder heard on the lavalier its clip leaves on;
    // the same cut from XMEML, its nest's angles named; an answer from a nested sequence at its
    // camera's timecode; a clip at 200 % after a dissolve, drawn from the service's preview, with its
    // speed; sound connected two and three lanes beneath the storyline on A1 and A2.
    void saysEachClipsFactsAsTheEditorSetThem_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QStringList>("facts"); // sorted, then the tracks line
        const auto row = [](const QString &fixture, bool russian, const QStringList &facts) {
            QTest::addRow("%s, %s", qPrintable(fixture.section(u'/', -1)), russian ? "Russian" : "English")
                << fixture << russian << facts;
        };
        row(u"structures/jam-sync-recorder-25-camera-50i-2997df.fcpxml"_s, false,
            {u"Answer · dialogue.camera, sound off | 10:14:39:21"_s,
             u"Question · dialogue.camera, sound off | 10:14:02:00"_s,
             u"Recorder 25 · dialogue | 10:14:02:00"_s, u"Recorder 25 · dialogue | 10:14:39:21"_s,
             u"Tracks: V1 (dialogue.camera, sound off) · A1 (dialogue)"_s});
        row(u"structures/jam-sync-recorder-25-camera-50i-2997df.fcpxml"_s, true,
            {u"Answer · dialogue.camera, звук выключен | 10:14:39:21"_s,
             u"Question · dialogue.camera, звук выключен | 10:14:02:00"_s,
             u"Recorder 25 · dialogue | 10:14:02:00"_s, u"Recorder 25 · dialogue | 10:14:39:21"_s,
             u"Дорожки: V1 (dialogue.camera, звук выключен) · A1 (dialogue)"_s});
        row(u"camera-5994df-clip-tcformat.fcpxml"_s, true,
            {u"Guest · dialogue | 15:21:05;10"_s, u"Moderator · dialogue | 15:20:23;32"_s,
             u"Stage photo | seconds"_s, u"Дорожки: V1 (dialogue)"_s});
        for (const bool russian : {false, true}) {
            const QString angle = russian ? u"ракурс "_s : u"angle "_s;
            const QString channel = russian ? u"канал "_s : u"channel "_s;
            const QString off = russian ? u"выключено"_s : u"switched off"_s;
            const QString tracks = russian ? u"Дорожки: "_s : u"Tracks: "_s;
            row(u"multicam-2997df-recorder-angle.fcpxml"_s, russian,
                {u"Interview multicam · "_s + angle + u"Camera A (Cam A) | 15:21:10;00"_s,
                 u"Interview multicam · "_s + angle + u"Camera B (Cam B) | 15:20:52;02"_s,
                 // The role numbers its channel.
                 u"Interview multicam · "_s + angle + u"Recorder, 1: dialogue.Lav | 15:20:52;02"_s,
                 u"Interview multicam · "_s + angle + u"Recorder, 1: dialogue.Lav | 15:21:10;00"_s,
                 tracks + u"V1 · A1 (1: dialogue.Lav)"_s});
            row(u"multicam-2997df-recorder-angle.xml"_s, russian,
                {u"Interview multicam · "_s + angle + u"Camera A (Cam A.mov) | 15:21:10;00"_s,
                 u"Interview multicam · "_s + angle + u"Camera B (Cam B.mov) | 15:20:52;02"_s,
                 u"Interview multicam · "_s + angle + u"Recorder, "_s + channel + u"1 | 15:20:52;02"_s,
                 u"Interview multicam · "_s + angle + u"Recorder, "_s + channel + u"1 | 15:21:10;00"_s,
                 u"Interview multicam · "_s + angle + u"Recorder, "_s + channel + u"2, "_s + off +
                     u" | 15:20:52;02"_s,
                 u"Interview multicam · "_s + angle + u"Recorder, "_s + channel + u"2, "_s + off +
                     u" | 15:21:10;00"_s,
                 u"Interview multicam · "_s + angle + u"Recorder, "_s + channel + u"3, "_s + off +
                     u" | 15:20:52;02"_s,
                 u"Interview multicam · "_s + angle + u"Recorder, "_s + channel + u"3, "_s + off +
                     u" | 15:21:10;00"_s,
                 tracks + u"V1 · A1 ("_s + channel + u"1) · A2 ("_s + channel + u"2, "_s + off +
                     u") · A3 ("_s + channel + u"3, "_s + off + u')'});
            // A 59.94 drop-frame multicam whose shown angle auditions two takes, at the medium of the
            // take it plays and that medium's timecode, in either dialect.
            row(u"rates/multicam-audition-angle-5994df.fcpxml"_s, russian,
                {u"Stage multicam · "_s + angle + u"Camera A (Cam A) | 15:20:52;02"_s, tracks + u"V1"_s});
            row(u"rates/multicam-audition-angle-5994df.xml"_s, russian,
                {u"Stage multicam · "_s + angle + u"Camera A (Cam A.mov) | 15:20:52;02"_s, tracks + u"V1"_s});
            // Film at 24 conformed to 25, one frame a frame, at the film's own timecode in either
            // dialect: in XMEML only the items' ticks say they count the film's frames.
            row(u"rates/film-24-in-25.fcpxml"_s, russian,
                {u"A001_R1 · dialogue | 01:00:15:00"_s, tracks + u"V1 (dialogue)"_s});
            row(u"rates/film-24-in-25.xml"_s, russian,
                {u"A001_R1 | 01:00:15:00"_s, u"A001_R1 · "_s + channel + u"1 | 01:00:15:00"_s,
                 u"A001_R1 · "_s + channel + u"2 | 01:00:15:00"_s,
                 tracks + u"V1 · A1 ("_s + channel + u"1) · A2 ("_s + channel + u"2)"_s});
            // A camera at a whole 30 whose timecode counts drop frame, as its clock labels it.
            row(u"rates/camera-30-df-in-2997df.fcpxml"_s, russian,
                {u"B013_C001 · dialogue | 08:22:00;04"_s, tracks + u"V1 (dialogue)"_s});
            row(u"rates/camera-30-df-in-2997df.xml"_s, russian,
                {u"B013_C001 | 08:22:00;04"_s, u"B013_C001 · "_s + channel + u"1 | 08:22:00;04"_s,
                 u"B013_C001 · "_s + channel + u"2 | 08:22:00;04"_s,
                 tracks + u"V1 · A1 ("_s + channel + u"1) · A2 ("_s + channel + u"2)"_s});
            row(u"nest-answer-2997.xml"_s, russian,
                {u"Answer nest | 00:00:14:16"_s, u"Answer nest · "_s + channel + u"1 | 00:00:14:16"_s,
                 tracks + u"V1 · A1 ("_s + channel + u"1)"_s});
        }
        for (const bool russian : {false, true}) {
            const QString answer =
                u"Answer at 200 % · "_s + (russian ? u"скорость"_s : u"speed"_s) + u" 200 % | 14:23:11:16"_s;
            row(u"dissolve-into-200-true24.fcpxml"_s, russian,
                {answer, answer, u"Question | 14:23:05:00"_s, u"Question | 14:23:05:00"_s,
                 (russian ? u"Дорожки: "_s : u"Tracks: "_s) + u"V1 · A1"_s});
        }
        row(u"connected-lanes-25.fcpxml"_s, false,
            {u"Gulls · effects | 00:00:01:00"_s, u"Harbour | 14:30:02:00"_s,
             u"Interview · dialogue | 10:00:05:00"_s, u"Theme · music | 00:00:02:00"_s,
             u"Tracks: V1 (dialogue) · V2 · A1 (music) · A2 (effects)"_s});
    }
    void saysEachClipsFactsAsTheEditorSetThem()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, russian);
        QString failure;
        const QStringList facts = sourcePointsOf(fixture, u"Facts"_s, russian, &failure, true);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTEST(facts, "facts");
    }

    // A film of over six hours whose 3,096 shots each carry their file whole, as a finishing
    // application writes XMEML version 4: far more elements than the overview this computer reads
    // itself takes. The stand-in reads it whole, and the files stage draws its preview: every clip
    // counted in the card's summary, no message that it cannot be previewed; in both languages.
    // A film of over six hours whose 3,096 shots each carry their file whole, as XMEML in a folder
    // of its own; empty when it could not be written.
    QString sixHourFilmIn(const QString &folderName)
    {
        static const QByteArray xmeml =
            test::longDocumentary(3096, 20270102, {.shotScale = 3, .filesWhole = true}).xmeml;
        const QString folder = timelines_.filePath(folderName);
        const QString path = QDir(folder).filePath(u"Панель, шесть часов.xml"_s);
        QFile file(path);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(xmeml) != xmeml.size())
            return {};
        return path;
    }

    // The lines the window shows that speak of the XML.
    static QStringList xmlLines(TavlinApp &app)
    {
        QStringList texts;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (const QVariant text = item->property("text");
                text.typeId() == QMetaType::QString && text.toString().contains(u"XML"))
                texts.append(text.toString());
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(app.window()->contentItem());
        return texts;
    }

    // The same six-hour film read on a slow, busy machine, played on a clock the test moves: its
    // sanitising takes 200 s, far past the 30 s that once bounded it in all and once ended it in
    // "Timeline analysis took too long", but it says every 20 s how far it has come. The card shows
    // how much of the XML is read, and the stage draws the timeline; in both languages.
    void aSlowlyReadSixHourTimelineIsDrawnAndShowsItsProgress_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << false;
        QTest::newRow("Russian") << true;
    }
    void aSlowlyReadSixHourTimelineIsDrawnAndShowsItsProgress()
    {
        using namespace std::chrono_literals;
        QFETCH(bool, russian);
        const QString path = sixHourFilmIn(russian ? u"slow-ru"_s : u"slow-en"_s);
        QVERIFY(!path.isEmpty());

        const test::VirtualClock clock;
        clock.arm();
        auto app = std::make_shared<TavlinApp *>(nullptr);
        auto shown = std::make_shared<QStringList>();
        AppModelClocks clocks;
        clocks.timelinePreparationTimeout = [clock](TimelinePreparationBoundary boundary,
                                                    std::stop_token stop) {
            return boundary == TimelinePreparationBoundary::sanitization
                       ? clock.timer(defaultTimelineTimeLimit)(std::move(stop))
                       : defaultTimelinePreparationTimeout()(boundary, std::move(stop));
        };
        clocks.timelineSanitizeOperation = [clock, app, shown](TimelineSanitizer sanitizer, QString read,
                                                               WorkProgress progress, std::stop_token stop) {
            // Each report goes on to the model; the window, read as the report comes, shows the one before.
            WorkProgress watched([progress, app, shown](WorkAmount amount) {
                progress.report(amount);
                if (*app)
                    for (const QString &text : xmlLines(**app))
                        if (shown->isEmpty() || shown->back() != text)
                            shown->append(text);
            });
            std::function<QCoro::Task<TimelineSanitizeResult>()> answer = [=] {
                return runTimelineSanitizer(sanitizer, read, stop);
            };
            return clock.progressing<TimelineSanitizeResult>(10, 20s, answer)(std::move(watched),
                                                                              std::move(stop));
        };

        const QString project =
            cloud_->createProject(cloud_->accessToken(), russian ? u"Медленно"_s : u"Slowly"_s);
        QVERIFY(!project.isEmpty());
        auto started = signedIn(russian, std::move(clocks));
        QVERIFY(started);
        *app = started.get();
        const RoadStepFailure failure = openOnTimeline(*started, project, path);
        *app = nullptr;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QVERIFY(clock.now() >= 200s);
        QVERIFY(!test::isShown(*started, u"timeline-import-error"_s));
        QVERIFY(!test::isShown(*started, u"materials-timeline-unavailable"_s));
        const QString saving =
            russian ? u"Сохраняем XML на этом компьютере… "_s : u"Saving XML on this computer… "_s;
        static const QRegularExpression percent(u"^\\d{1,2}%$"_s);
        const auto withProgress = std::count_if(shown->cbegin(), shown->cend(), [&](const QString &text) {
            return text.startsWith(saving) && percent.match(text.sliced(saving.size())).hasMatch();
        });
        QVERIFY2(withProgress > 1, qPrintable(shown->join(u" | "_s)));
        started->window()->close();
    }

    void aSixHourTimelineOfFilesWrittenWholeIsDrawnFromItsPreview_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << false;
        QTest::newRow("Russian") << true;
    }
    void aSixHourTimelineOfFilesWrittenWholeIsDrawnFromItsPreview()
    {
        QFETCH(bool, russian);
        const QString path = sixHourFilmIn(russian ? u"six-hours-ru"_s : u"six-hours-en"_s);
        QVERIFY(!path.isEmpty());

        const QByteArray token = cloud_->accessToken();
        const QString project = cloud_->createProject(token, russian ? u"Панель"_s : u"Panel"_s);
        QVERIFY(!project.isEmpty());
        auto app = signedIn(russian);
        QVERIFY(app);
        const RoadStepFailure failure = openOnTimeline(*app, project, path);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // What the card counts: the clips the overview draws of the stand-in's preview.
        const auto sanitized = defaultTimelineSanitizer().sanitize(path);
        QVERIFY(sanitized);
        QVERIFY(!MaterialsLocalXMLOverviewParser::parse(sanitized->xml));
        const test::HttpResult reply = cloud_->previewTimeline(token, sanitized->xml);
        QCOMPARE(reply.status, 200);
        const auto wire = coding::decodeJSON<GeneratedAPI::XmlParsePreviewResponse>(reply.body);
        QVERIFY(wire);
        const auto preview = timelinePreviewResponse(*wire);
        QVERIFY(preview);
        const qint64 drawn = MaterialsLocalXMLOverviewParser::drawnClipCount(*preview);
        QVERIFY(drawn > 10'000);

        QQuickItem *summary = test::windowItem(*app, u"materials-timeline-summary"_s);
        QVERIFY(summary);
        const QString clips = u" · %1 %2 · "_s.arg(drawn).arg(russian ? u"клипов"_s : u"clips"_s);
        QVERIFY2(summary->property("text").toString().contains(clips),
                 qPrintable(summary->property("text").toString()));
        QVERIFY(!test::isShown(*app, u"materials-timeline-preview-unavailable"_s));
        QVERIFY(!test::isShown(*app, u"materials-timeline-unavailable"_s));
        app->window()->close();
    }
};

TAVLIN_TEST(AppTimelineOverviewDevCloudTest)

} // namespace app_timeline_overview_devcloud_test

#include "AppTimelineOverviewDevCloudTest.moc"
