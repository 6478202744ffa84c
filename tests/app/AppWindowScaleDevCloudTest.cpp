#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "app/TavlinApp.h"
#include "content/AudioWorkspaceStage.h"
#include "support/LayoutSettle.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/common/KeyboardFocusController.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace app_window_scale_dev_cloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using tavlin::test::DevCloudProcess;

namespace {

QRectF frameInWindow(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QString describe(const QRectF &frame)
{
    return u"%1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// What keeps the named control of an open sheet from being used in the window: missing, hidden, or not
// whole inside the window; empty when nothing does.
QString unreachable(TavlinApp &app, const QString &name)
{
    QQuickItem *item = test::windowItem(app, name);
    if (!item || !item->isVisible())
        return name + u" is not shown"_s;
    const QRectF inside(QPointF(0, 0), QSizeF(app.window()->size()));
    const QRectF frame = frameInWindow(item);
    const QRectF shown = visibleFrameInWindow(item);
    if (!inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame) || shown.width() < frame.width() - 1 ||
        shown.height() < frame.height() - 1)
        return name + u" lies at "_s + describe(frame) + u", shown "_s + describe(shown);
    return {};
}

// Tab pressed round the open sheet until a stop comes round again: the stops that were not whole in the
// window (after the sheet scrolled them into view) or lay outside the sheet.
QStringList tabRound(TavlinApp &app, QQuickItem *sheet)
{
    QStringList problems;
    QSet<QQuickItem *> seen;
    for (int step = 0; step < 30; ++step) {
        QTest::keyClick(app.window(), Qt::Key_Tab);
        QQuickItem *focused = nullptr;
        QString problem;
        (void)QTest::qWaitFor(
            [&] {
                focused = app.window()->activeFocusItem();
                if (!focused || !sheet->isAncestorOf(focused)) {
                    problem = u"Tab left the sheet"_s;
                    return false;
                }
                const QRectF frame = frameInWindow(focused);
                const QRectF shown = visibleFrameInWindow(focused);
                problem = shown.height() < std::min<qreal>(frame.height(), 60) - 1 ||
                                  shown.width() < frame.width() - 1
                              ? focused->objectName() + u" at "_s + describe(frame) + u", shown "_s +
                                    describe(shown)
                              : QString();
                return problem.isEmpty();
            },
            300);
        if (focused && seen.contains(focused))
            break;
        seen.insert(focused);
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

} // namespace

// The window on a 1920 by 1200 screen, at the scale CTest gives (once at 1x, once at 2x, where the screen
// is 960 by 600 of the window's own pixels): it opens inside the screen's free area, and at its minimum size
// the project header keeps its badge and its options button whole and in view.
class AppWindowScaleDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QString projectID_;
    // A project whose audio is transcribed, with one generated version.
    QString storyProjectID_;
    QString storyID_;
    test::ProjectFolders folders_;

    // Launched and shown in the locale, signed in, asked for the smallest size it takes; none on failure.
    std::unique_ptr<TavlinApp> signedInAtTheSmallestSize(const QString &locale)
    {
        auto app = test::launchApp(test::debugLaunch(*cloud_));
        QString error;
        if (!app->showWindow(&error) || !QTest::qWaitForWindowExposed(app->window()) ||
            !QTest::qWaitFor([&] { return app->model().didStart(); }, 20000)) {
            qWarning().noquote() << "the window did not start:" << error;
            return nullptr;
        }
        ContentView &root = app->rootView();
        root.presentationSettings()->assignLocaleRawValue(locale);
        QCoro::waitFor(app->model().signIn(cloud_->email(), cloud_->password()));
        if (!QTest::qWaitFor([&] { return root.isSignedIn(); }, 5000))
            return nullptr;
        app->window()->resize(app->window()->minimumSize());
        return app;
    }

    // The transcribed project with its version, open on the stage at the smallest size; none on failure.
    std::unique_ptr<TavlinApp> storyProjectAtTheSmallestSize(const QString &locale, AudioWorkspaceStage stage)
    {
        auto app = signedInAtTheSmallestSize(locale);
        if (!app || !QTest::qWaitFor([&] { return app->window()->size() == app->window()->minimumSize(); }))
            return nullptr;
        ContentView &root = app->rootView();
        root.openWebsiteProject(QUuid::fromString(storyProjectID_));
        if (!QTest::qWaitFor([&] { return root.isRouteProjectResolved(); }, 15000) ||
            !QTest::qWaitFor([&] { return root.audioWorkspaceSnapshot().audioFileID.has_value(); }, 15000))
            return nullptr;
        root.workspaceRoute()->selectExplicitly(stage);
        return app;
    }

    // On the scripts stage: the version chosen and its beats shown; what went wrong, empty when nothing did.
    QString chooseTheVersion(TavlinApp &app)
    {
        if (!QTest::qWaitFor([&] { return test::isShown(app, u"audio-versions-loaded"_s); }, 15000))
            return u"the versions did not load"_s;
        if (const test::RoadStepFailure chosen =
                test::clickWhenReady(app, u"audio-versions-story-"_s + storyID_);
            !chosen.isEmpty())
            return chosen;
        if (!QTest::qWaitFor([&] { return test::isShown(app, u"audio-versions-beats"_s); }, 15000))
            return u"the version's beats are not shown"_s;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(keepStoresInOwnFolder());
        QVERIFY2(startService(), qPrintable(cloud_->errorString()));
        projectID_ = cloud_->createProject(cloud_->accessToken(),
                                           u"Интервью с Анной и Томом на причале, день второй"_s);
        QVERIFY(!projectID_.isEmpty());
        storyProjectID_ = test::createTranscribedProject(*cloud_, u"Harbour interview"_s);
        QVERIFY(!storyProjectID_.isEmpty());
        folders_.add(storyProjectID_);
        storyID_ = test::generateVersionOf(*cloud_, storyProjectID_).toLower();
        QVERIFY(!storyID_.isEmpty());
    }

    void cleanupTestCase()
    {
        folders_.removeAll();
        stopService();
    }

    // The window's frame and its smallest size lie inside the screen's free area, centred, at the size it
    // is meant to have wherever that fits.
    void theWindowOpensInsideTheScreenScale()
    {
        auto app = test::launchApp(test::debugLaunch(*cloud_));
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QQuickWindow *window = app->window();
        const QRect available = window->screen()->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(describe(window->frameGeometry()) + u" on "_s + describe(available)));
        const QSize room = available.size().shrunkBy(window->frameMargins());
        QVERIFY(window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height());
        const QSize preferred(ui::defaultWindowWidth, ui::defaultWindowHeight);
        QCOMPARE(window->size(), preferred.boundedTo(room));
        QVERIFY(qAbs(window->frameGeometry().center().x() - available.center().x()) <= 1);
        window->close();
    }

    // At the smallest size the window takes, in both languages, the header's row ends inside the window:
    // the badge whole, the options button after it and inside the right edge, its menu too.
    void theProjectHeaderKeepsItsActionsInViewScale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Russian") << u"ru"_s;
    }

    void theProjectHeaderKeepsItsActionsInViewScale()
    {
        QFETCH(QString, locale);
        auto app = signedInAtTheSmallestSize(locale);
        QVERIFY(app);
        ContentView &root = app->rootView();
        QQuickWindow *window = app->window();
        root.openWebsiteProject(QUuid::fromString(projectID_));
        QTRY_VERIFY(root.isRouteProjectResolved());
        QTRY_VERIFY(test::isShown(*app, u"audio-project-options"_s));
        QTRY_VERIFY(test::isShown(*app, u"audio-project-location-badge"_s));
        QTRY_COMPARE(window->size(), window->minimumSize());
        QVERIFY(test::settleLayout(window)); // the header's layout

        const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
        QQuickItem *options = test::windowItem(*app, u"audio-project-options"_s);
        QQuickItem *badge = test::windowItem(*app, u"audio-project-location-badge"_s);
        const QRectF optionsFrame = frameInWindow(options);
        const QRectF badgeFrame = frameInWindow(badge);
        QVERIFY2(inside.contains(optionsFrame), qPrintable(describe(optionsFrame)));
        QVERIFY2(inside.contains(badgeFrame), qPrintable(describe(badgeFrame)));
        QVERIFY2(badgeFrame.right() <= optionsFrame.left(),
                 qPrintable(describe(badgeFrame) + u" runs into "_s + describe(optionsFrame)));
        // The badge is drawn whole: never narrower than what it holds.
        QVERIFY(badge->width() >= badge->implicitWidth() - 0.5);

        // Its menu opens inside the window too.
        QVERIFY(test::clickOn(*app, u"audio-project-options"_s));
        QTRY_VERIFY(test::isShown(*app, u"audio-project-options-menu"_s));
        const QRectF menu = frameInWindow(test::windowItem(*app, u"audio-project-options-menu"_s));
        QVERIFY2(inside.contains(menu), qPrintable(describe(menu)));
        window->close();
    }

    // At the smallest size the window takes, the quote sheet (with its longest quote chosen) and the
    // analysis sheet lie inside the window: their buttons whole, every stop of Tab shown whole, the chosen
    // quote's context readable above the buttons once scrolled to its end.
    void theQuoteSheetsKeepTheirActionsInViewScale()
    {
        auto app = storyProjectAtTheSmallestSize(u"en"_s, AudioWorkspaceStage::scripts);
        QVERIFY(app);
        QQuickWindow *window = app->window();
        const QString chosen = chooseTheVersion(*app);
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));

        QVERIFY(test::clickOn(*app, u"audio-story-quote-append"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-story-quote-results"_s), 15000);
        QQuickItem *results = test::windowItem(*app, u"audio-story-quote-results"_s);
        QTRY_VERIFY(results->property("count").toInt() > 0);
        // The longest quote, whose context is the tallest, chosen with the mouse.
        QQuickItem *longest = nullptr;
        const auto textOf = [](QQuickItem *row) {
            return row->property("modelData").toMap().value(u"text"_s).toString();
        };
        QQuickItem *rows = results->property("contentItem").value<QQuickItem *>();
        QVERIFY(rows);
        for (QQuickItem *row : rows->childItems())
            if (!row->objectName().isEmpty() && (!longest || textOf(row).size() > textOf(longest).size()))
                longest = row;
        QVERIFY(longest);
        QVERIFY(test::clickOn(*app, longest->objectName()));
        QTRY_VERIFY(test::isShown(*app, u"audio-story-quote-context"_s));
        QVERIFY(test::settleLayout(app->window())); // the sheet's layout
        QStringList problems;
        for (const QString &name : {u"audio-story-quote-cancel"_s, u"audio-story-quote-commit"_s})
            if (const QString problem = unreachable(*app, name); !problem.isEmpty())
                problems.append(problem);
        QQuickItem *sheet = test::windowItem(*app, u"audio-story-quote-cancel"_s)->parentItem();
        while (sheet && !sheet->inherits("QQuickPopupItem"))
            sheet = sheet->parentItem();
        QVERIFY(sheet);
        QQuickItem *context = test::windowItem(*app, u"audio-story-quote-context"_s);
        for (QQuickItem *above = context->parentItem(); above && above != sheet; above = above->parentItem())
            if (above->inherits("QQuickFlickable") && !above->inherits("QQuickListView"))
                above->setProperty("contentY", std::max<qreal>(0, above->property("contentHeight").toReal() -
                                                                      above->height()));
        const qreal buttonsTop = frameInWindow(test::windowItem(*app, u"audio-story-quote-cancel"_s)).top();
        if (!QTest::qWaitFor([&] { return frameInWindow(context).bottom() <= buttonsTop; }, 1000))
            problems.append(u"the quote's context ends at %1, under the buttons from %2"_s
                                .arg(frameInWindow(context).bottom())
                                .arg(buttonsTop));
        problems += tabRound(*app, sheet);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
        QVERIFY(test::clickOn(*app, u"audio-story-quote-cancel"_s));
        QTRY_VERIFY(!test::isShown(*app, u"audio-story-quote-results"_s));

        QVERIFY(test::clickOn(*app, u"audio-story-analysis-open"_s));
        QTRY_VERIFY(test::isShown(*app, u"audio-story-analysis-sheet"_s));
        QVERIFY(test::settleLayout(window));
        const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
        QQuickItem *analysis = test::windowItem(*app, u"audio-story-analysis-sheet"_s)->parentItem();
        QVERIFY2(inside.contains(frameInWindow(analysis)), qPrintable(describe(frameInWindow(analysis))));
        const QString close = unreachable(*app, u"audio-story-analysis-close"_s);
        QVERIFY2(close.isEmpty(), qPrintable(close));
        const QStringList analysisProblems = tabRound(*app, analysis);
        QVERIFY2(analysisProblems.isEmpty(), qPrintable(analysisProblems.join(u"\n"_s)));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!test::isShown(*app, u"audio-story-analysis-sheet"_s));
        window->close();
    }

    // At the smallest size, in both languages, the version's detail column ends inside the window: its
    // title, the cards and timeline switch, the analysis button and the beats are whole where they are
    // shown, never cut at the right edge.
    void theVersionsColumnFitsTheSmallestWindowScale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Russian") << u"ru"_s;
    }

    void theVersionsColumnFitsTheSmallestWindowScale()
    {
        QFETCH(QString, locale);
        auto app = storyProjectAtTheSmallestSize(locale, AudioWorkspaceStage::scripts);
        QVERIFY(app);
        QQuickWindow *window = app->window();
        const QString chosen = chooseTheVersion(*app);
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        QVERIFY(test::settleLayout(window)); // the column's layout

        const qreal right = window->width();
        QStringList problems;
        for (const QString &name :
             {u"audio-versions-view-mode"_s, u"audio-story-analysis-open"_s, u"audio-story-quote-append"_s,
              u"audio-versions-beats"_s, u"audio-versions-workspace"_s}) {
            QQuickItem *item = test::windowItem(*app, name);
            if (!item || !item->isVisible()) {
                problems.append(name + u" is not shown"_s);
                continue;
            }
            const QRectF frame = frameInWindow(item);
            const QRectF shown = visibleFrameInWindow(item);
            if (frame.right() > right + 0.5 || (shown.width() > 0 && shown.width() < frame.width() - 1))
                problems.append(name + u" lies at "_s + describe(frame) + u", shown "_s + describe(shown) +
                                u" in a window "_s + QString::number(right) + u" wide"_s);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
        window->close();
    }

    // At the smallest size the transcript reads as a list: with the audio's status line and the
    // session notice taking their rows too, the player leaves the feed room for more than one whole
    // quote.
    void theTranscriptShowsSeveralQuotesScale()
    {
        auto app = storyProjectAtTheSmallestSize(u"en"_s, AudioWorkspaceStage::transcript);
        QVERIFY(app);
        QQuickWindow *window = app->window();
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-transcript-list"_s), 15000);
        QQuickItem *list = test::windowItem(*app, u"audio-transcript-list"_s);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() >= 3, 15000);
        // The stage comes to its layout as what it shows arrives (the player, the speakers, a notice):
        // the feed is measured once that has settled.
        QRectF feed;
        int whole = 0;
        const auto measure = [&] {
            if (!test::settleLayout(window))
                return false;
            feed = visibleFrameInWindow(list);
            auto *rows = list->property("contentItem").value<QQuickItem *>();
            whole = 0;
            for (QQuickItem *row : rows ? rows->childItems() : QList<QQuickItem *>()) {
                const QRectF frame = frameInWindow(row);
                if (row->isVisible() && row->width() > feed.width() / 2 &&
                    feed.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame))
                    ++whole;
            }
            return whole >= 2;
        };
        const bool measured = QTest::qWaitFor(measure);
        QQuickItem *dock = test::windowItem(*app, u"audio-transcript-player"_s);
        QVERIFY(dock);
        QVERIFY2(measured && whole >= 2,
                 qPrintable(u"%1 whole quotes in a feed of "_s.arg(whole) + describe(feed) +
                            u" over a player of "_s + describe(frameInWindow(dock)) + u" in a window "_s +
                            QString::number(window->height()) + u" high"_s));
        window->close();
    }
};

TAVLIN_TEST(AppWindowScaleDevCloudTest)

} // namespace app_window_scale_dev_cloud_test

#include "AppWindowScaleDevCloudTest.moc"
