#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "api/NetworkSession.h"
#include "support/EventTurns.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "ui/shell/ContentView.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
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

    // A debug build over HTTPS to the stand-in, signed in through its page, in the language asked.
    std::unique_ptr<TavlinApp> signedIn(bool russian)
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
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

    // A copy of the overview fixture in a folder of its own, where the stage looks for its media.
    QString timelineCopy(const QString &name, const QString &folder)
    {
        const QString into = timelines_.filePath(folder);
        const QString path = QDir(into).filePath(name);
        if (!QDir().mkpath(into) || !QFile::copy(test::fixturePath(u"timelines/overview/"_s + name), path))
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
        return test::waitForStep(
            app, [&] { return test::isShown(app, u"materials-timeline-canvas"_s); }, stepBound,
            u"the timeline's overview did not show"_s);
    }

    // The inspector's range line of every clip of the overview, walked with the arrow keys from the
    // first clip on.
    static QStringList clipRanges(TavlinApp &app)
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
            const QString text = range ? range->property("text").toString() : QString();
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

    static void bothLanguages()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << false;
        QTest::newRow("Russian") << true;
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

    // Two multicam clips at the multicam's 23:59:56:09 and, past midnight, 00:00:26:18; Cam A 15
    // frames past its own first, 23:59:48:00.
    void showsAMulticamClipAtItsTimecodePastMidnight_data() { bothLanguages(); }
    void showsAMulticamClipAtItsTimecodePastMidnight()
    {
        QFETCH(bool, russian);
        const QString language = russian ? u"ru"_s : u"en"_s;
        const QString project =
            cloud_->createProject(cloud_->accessToken(), u"Night interview "_s + language);
        QVERIFY(!project.isEmpty());
        const QString multicam = timelineCopy(u"multicam-midnight-2398.fcpxml"_s, u"multicam-"_s + language);
        QVERIFY(!multicam.isEmpty());
        auto app = signedIn(russian);
        QVERIFY(app);
        QVERIFY_ROAD_STEP(openOnTimeline(*app, project, multicam));
        // Each multicam clip's picture and, beneath it, its recorder's sound.
        QStringList points = sourcePoints(clipRanges(*app), russian);
        points.sort();
        QCOMPARE(points, (QStringList{u"00:00:26:18"_s, u"00:00:26:18"_s, u"23:59:48:15"_s, u"23:59:56:09"_s,
                                      u"23:59:56:09"_s}));
        app->window()->close();
    }

    // The camera at half speed from its file's frame 594 (the item's 1188), at twice from its 3000;
    // the recorder at half speed from its 942, then at twice from its own frame 2000.
    void showsARetimedClipItemFromTheFrameOfItsFile_data() { bothLanguages(); }
    void showsARetimedClipItemFromTheFrameOfItsFile()
    {
        QFETCH(bool, russian);
        const QString language = russian ? u"ru"_s : u"en"_s;
        const QString project =
            cloud_->createProject(cloud_->accessToken(), u"Retimed interview "_s + language);
        QVERIFY(!project.isEmpty());
        const QString retimed = timelineCopy(u"retimed-50-200-2398.xml"_s, u"retimed-"_s + language);
        QVERIFY(!retimed.isEmpty());
        auto app = signedIn(russian);
        QVERIFY(app);
        QVERIFY_ROAD_STEP(openOnTimeline(*app, project, retimed));
        QStringList points = sourcePoints(clipRanges(*app), russian);
        points.sort();
        QCOMPARE(points, (QStringList{u"0:24.775"_s, u"0:39.289"_s, u"1:23.417"_s, u"2:05.125"_s}));
        app->window()->close();
    }
};

TAVLIN_TEST(AppTimelineOverviewDevCloudTest)

} // namespace app_timeline_overview_devcloud_test

#include "AppTimelineOverviewDevCloudTest.moc"
