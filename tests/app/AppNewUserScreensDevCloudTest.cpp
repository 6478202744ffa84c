#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/export/AudioExportTexts.h"
#include "ui/presentation/TavlinDiscardChangesCatalog.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinTextContrast.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

namespace app_new_user_screens_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using tavlin::test::RoadStepFailure;
using test::roadLongStepBound;
using test::roadStepBound;

namespace {

void collect(QQuickItem *root, const std::function<bool(QQuickItem *)> &wanted, QList<QQuickItem *> &found)
{
    if (!root)
        return;
    if (wanted(root))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collect(child, wanted, found);
}

// The shown items under the window's content (popups included) that wanted picks.
QList<QQuickItem *> shownItems(TavlinApp &app, const std::function<bool(QQuickItem *)> &wanted)
{
    QList<QQuickItem *> found;
    collect(
        app.window()->contentItem(),
        [&](QQuickItem *item) { return item->isVisible() && item->width() > 0 && wanted(item); }, found);
    return found;
}

QRectF sceneFrame(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The texts of the tool tips shown now.
QStringList shownToolTips(TavlinApp &app)
{
    QStringList texts;
    for (QQuickItem *item : shownItems(app, [](QQuickItem *item) {
             return item->inherits("QQuickPopupItem") && item->parent() &&
                    item->parent()->inherits("QQuickToolTip");
         }))
        texts.append(item->parent()->property("text").toString());
    return texts;
}

// The number of the named workflow tile of the home screen; -1 while it shows none.
int workflowCount(TavlinApp &app, const QString &key)
{
    QQuickItem *tile = test::windowItem(app, u"home-workflow-"_s + key);
    if (!tile || !tile->isVisible())
        return -1;
    const QList<QQuickItem *> numbers = shownItems(app, [tile](QQuickItem *item) {
        return tile->isAncestorOf(item) && item->inherits("QQuickText") &&
               QRegularExpression(u"^[0-9]+$"_s).match(item->property("text").toString()).hasMatch();
    });
    return numbers.isEmpty() ? -1 : numbers.first()->property("text").toInt();
}

// The lines of the home screen's attention feed.
QStringList attentionLines(TavlinApp &app)
{
    QStringList lines;
    for (QQuickItem *row : shownItems(
             app, [](QQuickItem *item) { return item->objectName().startsWith(u"home-feed-attention-"_s); }))
        lines.append(row->property("title").toString());
    return lines;
}

} // namespace

// What a new user met in the first minutes, each seen in the window: a stopped generation still
// searching, its badge cut, the alternative sheet drawn over the menu bar, a tool tip staying over
// the bar at the bottom, a dash for the story notes' icon, white titles on the light accent, the
// home counts of a finished story, and the files stage calling the materials ready before the XML
// was in the cloud.
class AppNewUserScreensDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QTemporaryDir media_;
    std::optional<test::SpokenInterview> interview_;

    test::ProjectFolders folders_;

    // A build of the local run, shown at the size a new window has, signed in through its page,
    // on the home screen.
    std::unique_ptr<TavlinApp> signedIn()
    {
        auto app = test::startShown(test::localRunLaunch(*cloud_, false, u".new-user-test"_s));
        if (!QTest::qWaitForWindowExposed(app->window()))
            return nullptr;
        app->window()->resize(1100, 720);
        if (!test::signInThroughThePage(*app, *cloud_).isEmpty() ||
            !QTest::qWaitFor([&] { return test::isShown(*app, u"website-home"_s); }, 10000))
            return nullptr;
        return app;
    }

    QString transcribedProject(const QString &title)
    {
        const QString project = test::createTranscribedProject(*cloud_, title);
        folders_.add(project);
        return project;
    }

    static void bothLanguages()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << false;
        QTest::newRow("Russian") << true;
    }

    // The spoken interview, made once for the tests that import it; none when it cannot be made.
    const test::SpokenInterview *spokenInterview()
    {
        QString error;
        if (!interview_)
            interview_ = test::makeSpokenInterview(media_.path(), &error);
        if (!interview_)
            qWarning().noquote() << error;
        return interview_ ? &*interview_ : nullptr;
    }

    // A new project without materials, open on its files stage in the given language.
    std::unique_ptr<TavlinApp> newProjectOnItsFilesStage(const QString &title, bool russian)
    {
        const QString project = cloud_->createProject(cloud_->accessToken(), title);
        if (project.isEmpty())
            return nullptr;
        folders_.add(project);
        auto app = signedIn();
        if (!app)
            return nullptr;
        app->settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        app->rootView().openWebsiteProject(QUuid::fromString(project));
        if (!QTest::qWaitFor([&] { return test::isShown(*app, u"audio-materials-stage"_s); }, roadStepBound))
            return nullptr;
        return app;
    }

    // The project opened on the given stage, its audio and its transcript there.
    bool openStage(TavlinApp &app, const QString &projectID, AudioWorkspaceStage stage)
    {
        return test::openProjectOnStage(app, projectID, stage).isEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(media_.isValid());
        QVERIFY(keepStoresInOwnFolder());
        if (!qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("needs the private Secret Service of scripts/with-keyring");
        DevCloudProcess::Options options;
        options.tls = true;
        // Slow enough for a generation to be stopped before its first beat.
        options.streamPauseMs = 700;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
    }

    void cleanupTestCase()
    {
        folders_.removeAll();
        stopService();
    }

    // Stopped before a quote came, the dock no longer says it is finding quotes, and the stopped
    // card's badge shows whole.
    void newUserStoppedGenerationNeitherSearchesOnNorCutsItsBadge()
    {
        const QString project = transcribedProject(u"Stopped early"_s);
        QVERIFY(!project.isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::compose));
        QVERIFY_ROAD_STEP(test::chooseFilmLengthWhenNone(*app));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-generate"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-versions-live-quote-searching"_s),
                                 roadStepBound);
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-generation-cancel"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-studio-generation-settled-badge"_s),
                                 roadStepBound);
        QTest::qWait(1000);
        QVERIFY2(!test::isShown(*app, u"audio-versions-live-quote-searching"_s),
                 "a stopped generation still says it is finding quotes");
        const QList<QQuickItem *> badges = shownItems(*app, [](QQuickItem *item) {
            return item->objectName() == u"audio-studio-generation-settled-badge"_s &&
                   item->inherits("QQuickText");
        });
        QCOMPARE(badges.size(), 1);
        QCOMPARE(badges.first()->property("text").toString(), u"GENERATION STOPPED"_s);
        QVERIFY2(!badges.first()->property("truncated").toBool(), "the stopped badge is cut");
        app->window()->close();
    }

    // Started from the versions rail's "+", a generation's Cancel stays where the user first saw it
    // while the plan and the quotes stream in above it, takes the first click there, and Escape
    // reaches it too, asking first; in both languages.
    void newUserCancelStaysPutWhileQuotesStreamIn_data() { bothLanguages(); }
    void newUserCancelStaysPutWhileQuotesStreamIn()
    {
        QFETCH(bool, russian);
        const QString project = transcribedProject(russian ? u"Отмена на месте"_s : u"Cancel in place"_s);
        QVERIFY(!project.isEmpty());
        QVERIFY(!test::generateVersionOf(*cloud_, project).isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        app->window()->resize(1600, 1000);
        app->settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::scripts));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-versions-new-script"_s));
        QVERIFY_ROAD_STEP(test::chooseFilmLengthWhenNone(*app));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-generate"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-studio-generation-cancel"_s), roadStepBound);
        QQuickItem *cancel = test::windowItem(*app, u"audio-studio-generation-cancel"_s);
        const QRectF first = sceneFrame(cancel);
        QVERIFY2(first.bottom() < app->window()->height(), "Cancel lies below the window");

        // The plan and the first quotes come with the stream's pace; Cancel is where it was all along.
        const auto quotesShown = [&] {
            return test::isShown(*app, u"audio-versions-received-fragments-header"_s);
        };
        QElapsedTimer waited;
        waited.start();
        while (!quotesShown() && waited.elapsed() < test::scaledMs(roadStepBound)) {
            QTest::qWait(50);
            QCOMPARE(sceneFrame(cancel), first);
        }
        QVERIFY2(quotesShown(), "no quote came while the generation ran");
        QVERIFY(test::isShown(*app, u"audio-story-plan-pending"_s));
        QTest::qWait(100);
        QCOMPARE(sceneFrame(cancel), first);

        // Escape asks before it stops the work, in the window's language; Escape again keeps it going.
        const auto &question = TavlinDiscardChangesCatalog::catalog(
            russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en,
            TavlinDiscardChangesCatalog::Subject::generation);
        QTest::keyClick(app->window(), Qt::Key_Escape);
        QTRY_VERIFY(test::isShown(*app, u"discard-changes-discard"_s));
        QCOMPARE(test::windowItem(*app, u"discard-changes-discard"_s)->property("text").toString(),
                 question.discard);
        QTest::keyClick(app->window(), Qt::Key_Escape);
        QTRY_VERIFY(!test::isShown(*app, u"discard-changes-discard"_s));
        QVERIFY(test::isShown(*app, u"audio-studio-generation-running-badge"_s));

        // One click where Cancel was first seen stops the generation.
        QCOMPARE(sceneFrame(cancel), first);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, first.center().toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-studio-generation-settled-badge"_s),
                                 roadStepBound);
        app->window()->close();
    }

    // An editor chosen saves the source timeline's frame rate with it; read back once the export stage
    // is shown again after the language was switched, the rate still says it comes from the source
    // timeline, in either language: nothing was chosen.
    void newUserFrameRateKeepsItsOriginAcrossALanguageSwitch_data() { bothLanguages(); }
    void newUserFrameRateKeepsItsOriginAcrossALanguageSwitch()
    {
        QFETCH(bool, russian);
        const QString project = transcribedProject(russian ? u"Частота кадров"_s : u"Frame rate"_s);
        QVERIFY(!project.isEmpty());
        // The timeline went up from another computer; the service's reading of it gives the frame rate.
        const QString timeline =
            cloud_->uploadFile(cloud_->accessToken(), project, u"Interview.fcpxml"_s, u"application/xml"_s,
                               DevCloudProcess::coveringTimeline());
        QVERIFY(!timeline.isEmpty());
        QVERIFY(!test::generateVersionOf(*cloud_, project).isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        app->settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::export_));
        const auto origin = [&] {
            QQuickItem *probe = test::windowItem(*app, u"audio-export-fps-origin"_s);
            return probe && probe->isVisible() ? probe->property("accessibilityLabel").toString() : QString();
        };
        const auto fromTheTimeline = [](bool inRussian) {
            return frameRateOriginText(ExportFrameRateOrigin::sourceTimeline, inRussian);
        };
        QTRY_COMPARE_WITH_TIMEOUT(origin(), fromTheTimeline(russian), roadStepBound);
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-export-target-final-cut"_s));

        // Away from the stage, the language switched, and back: the saved settings are read again.
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-workspace-stage-scripts"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"tavlin-locale-toggle"_s));
        QTRY_VERIFY(app->settings().locale() !=
                    (russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-workspace-stage-export"_s));
        const AudioWorkspacePresentationLifecycleOwner *presentation =
            app->rootView().workspacePresentation();
        QTRY_VERIFY_WITH_TIMEOUT(presentation->selectedExportFPS().has_value(), roadStepBound);
        QTRY_COMPARE(origin(), fromTheTimeline(!russian));
        QTest::qWait(300);
        QCOMPARE(origin(), fromTheTimeline(!russian));
        app->window()->close();
    }

    // The alternative found for a beat far down the scrolled stage shows inside its sheet, and the
    // sheet inside the window below the menu bar, growing with what it holds.
    void newUserFindAlternativeShowsItsResultInsideItsSheet()
    {
        const QString project = transcribedProject(u"Alternatives"_s);
        QVERIFY(!project.isEmpty());
        const QString mainStory = test::generateVersionOf(*cloud_, project);
        QVERIFY(!mainStory.isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::scripts));
        QTRY_VERIFY_WITH_TIMEOUT(app->model().audioStoriesState().kind == AudioStoriesState::Kind::loaded,
                                 roadStepBound);
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-versions-story-"_s + mainStory));
        QList<QQuickItem *> replaces;
        QTRY_VERIFY_WITH_TIMEOUT((replaces = shownItems(
                                      *app,
                                      [](QQuickItem *item) {
                                          return item->objectName().startsWith(
                                              u"audio-story-quote-replace-"_s);
                                      })).size() >= 2,
                                 roadStepBound);
        // The last beat's, which the stage scrolls to.
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, replaces.last()->objectName()));
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-story-alternative-search"_s), roadStepBound);
        QQuickItem *hint = test::windowItem(*app, u"audio-story-alternative-hint"_s);
        QQuickItem *sheet = hint;
        while (sheet && !sheet->inherits("QQuickPopupItem"))
            sheet = sheet->parentItem();
        QVERIFY(sheet);
        const qreal firstHeight = sheet->height();
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-story-alternative-search"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-story-alternative-result"_s), roadStepBound);
        QTest::qWait(300);
        const QRectF window(QPointF(0, 0), QSizeF(app->window()->size()));
        const QQuickItem *menuBar = test::windowItem(*app, u"main-menu-bar"_s);
        QVERIFY(menuBar);
        const QRectF panel = sceneFrame(sheet);
        const QRectF result = sceneFrame(test::windowItem(*app, u"audio-story-alternative-result"_s));
        QVERIFY2(window.contains(panel), "the sheet lies outside the window");
        QVERIFY2(
            panel.top() >= sceneFrame(menuBar).bottom(),
            qPrintable(
                u"the sheet's top "_s + QString::number(panel.top()) + u" lies over the menu bar to "_s +
                QString::number(sceneFrame(menuBar).bottom()) + u"; sheet "_s +
                QString::number(panel.height()) + u" high in a window "_s + QString::number(window.height()) +
                u" high; y "_s + sheet->parent()->property("y").toString() + u" in "_s +
                QString::fromLatin1(qvariant_cast<QObject *>(sheet->parent()->property("parent"))
                                        ->metaObject()
                                        ->className()) +
                u" "_s +
                QString::number(qvariant_cast<QQuickItem *>(sheet->parent()->property("parent"))->height())));
        QVERIFY2(panel.contains(result), "the result lies outside its sheet");
        QVERIFY2(sheet->height() > firstHeight, "the sheet kept its first height");
        app->window()->close();
    }

    // A tool tip that came up under the resting pointer goes once it has been read, even when the
    // control under the pointer is the next-step bar's that the stage put there.
    void newUserToolTipLeavesTheBottomBar()
    {
        const QString project = transcribedProject(u"Tool tips"_s);
        QVERIFY(!project.isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::compose));
        QVERIFY_ROAD_STEP(test::chooseFilmLengthWhenNone(*app));
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-studio-generate"_s), roadStepBound);
        QVERIFY(test::hoverOver(*app, u"audio-studio-generate"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownToolTips(*app).contains(u"Create script"_s), 5000);
        QVERIFY(test::clickOn(*app, u"audio-studio-generate"_s));
        // The controls that the click brings under the resting pointer (the bar's, with "Select a
        // script and an available editor target first.") bring up no tool tip of their own: the user
        // pointed at none of them.
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-versions-pending-item"_s), roadStepBound);
        QTest::qWait(2000);
        QVERIFY2(shownToolTips(*app).isEmpty(), qPrintable(shownToolTips(*app).join(u", "_s)));
        // Gone too once the script is ready, however the bar changed under the pointer.
        QTRY_VERIFY_WITH_TIMEOUT(!test::isShown(*app, u"audio-versions-pending-item"_s), roadLongStepBound);
        QTest::qWait(1500); // the bar's last change under the pointer may bring its tool tip up again
        QTRY_VERIFY_WITH_TIMEOUT(shownToolTips(*app).isEmpty(), 15000);
        QTest::qWait(3000);
        QVERIFY2(shownToolTips(*app).isEmpty(), qPrintable(shownToolTips(*app).join(u", "_s)));
        app->window()->close();
    }

    // A minute of speech fills no film length: the studio of a new project selects none and its
    // button asks for one, until the editor chooses a length; in both languages.
    void newUserStudioLeavesTheLengthToTheEditor_data() { bothLanguages(); }
    void newUserStudioLeavesTheLengthToTheEditor()
    {
        QFETCH(bool, russian);
        const QString project = transcribedProject(russian ? u"Короткий разговор"_s : u"A short talk"_s);
        QVERIFY(!project.isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        app->settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::compose));
        const QString ask = russian ? u"Выберите длину фильма"_s : u"Choose a film length"_s;
        const QString create = russian ? u"Создать сценарий"_s : u"Create script"_s;
        QQuickItem *bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = test::windowItem(*app, u"audio-studio-sticky-generate"_s)) &&
                                     test::showsText(bar, ask),
                                 roadStepBound);
        QVERIFY(test::isShown(*app, u"generator-length-short"_s));
        const QList<QQuickItem *> chosen = shownItems(*app, [](QQuickItem *item) {
            return item->objectName().startsWith(u"generator-length-"_s) &&
                   item->property("isSelected").toBool();
        });
        QVERIFY2(chosen.isEmpty(),
                 qPrintable(u"the studio chose a length the minute of speech cannot fill: "_s +
                            (chosen.isEmpty() ? QString() : chosen.first()->objectName())));
        QVERIFY(!test::canClick(*app, u"audio-studio-generate"_s));
        QVERIFY(!test::showsText(bar, create));

        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"generator-length-short"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            test::showsText(bar, create) && test::canClick(*app, u"audio-studio-generate"_s), roadStepBound);
        QVERIFY(test::windowItem(*app, u"generator-length-short"_s)->property("isSelected").toBool());
        QVERIFY(!test::showsText(bar, ask));
        app->window()->close();
    }

    // The story notes' icon is the pencil on a square it stands for, not the first edge of it.
    void newUserStoryNotesIconIsDrawnWhole()
    {
        const QString project = transcribedProject(u"Notes icon"_s);
        QVERIFY(!project.isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::compose));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"generator-notes-toggle"_s), roadStepBound);
        QQuickItem *toggle = test::windowItem(*app, u"generator-notes-toggle"_s);
        // Near the top of the stage, clear of the action bar that lies over its bottom.
        for (QQuickItem *each = toggle->parentItem(); each; each = each->parentItem()) {
            if (!each->inherits("QQuickFlickable"))
                continue;
            auto *content = qvariant_cast<QQuickItem *>(each->property("contentItem"));
            const qreal top = toggle->mapToItem(content, QPointF(0, 0)).y() - 40;
            each->setProperty("contentY", std::max<qreal>(0, top));
            break;
        }
        QList<QQuickItem *> symbols;
        collect(
            toggle->parentItem(),
            [](QQuickItem *item) {
                return QByteArray(item->metaObject()->className()).contains("ScenarioComposeSymbol") &&
                       item->property("symbol").toString() == u"square.and.pencil"_s;
            },
            symbols);
        QCOMPARE(symbols.size(), 1);
        QTest::qWait(200);
        const QImage image = app->window()->grabWindow();
        const qreal scale = image.width() / qreal(app->window()->width());
        const QRect frame =
            QRectF(sceneFrame(symbols.first()).topLeft() * scale, sceneFrame(symbols.first()).size() * scale)
                .toAlignedRect()
                .adjusted(-2, -2, 2, 2);
        int inkedRows = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            bool inked = false;
            for (int x = frame.left(); x <= frame.right() && !inked; ++x)
                inked = qGray(image.pixel(x, y)) < 190;
            inkedRows += inked ? 1 : 0;
        }
        QVERIFY2(inkedRows >= 8, qPrintable(u"the icon covers "_s + QString::number(inkedRows) + u" rows"_s));
        app->window()->close();
    }

    // "Choose timeline…" on the light accent reads at 4.5:1 at least, in both themes.
    void newUserAccentTitlesReadInBothThemes()
    {
        const QString project = cloud_->createProject(cloud_->accessToken(), u"Accent"_s);
        QVERIFY(!project.isEmpty());
        folders_.add(project);
        auto app = signedIn();
        QVERIFY(app);
        app->rootView().openWebsiteProject(QUuid::fromString(project));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"timeline-import-empty-choose"_s), roadStepBound);
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            app->rootView().presentationSettings()->setTheme(theme);
            QQuickItem *button = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((button = test::windowItem(*app, u"timeline-import-empty-choose"_s)),
                                     roadStepBound);
            auto *content = qvariant_cast<QQuickItem *>(button->property("contentItem"));
            auto *background = qvariant_cast<QQuickItem *>(button->property("background"));
            QVERIFY(content && background);
            const QColor title = content->property("color").value<QColor>();
            const QColor fill = background->property("color").value<QColor>();
            QVERIFY2(contrastRatio(title, fill) >= minimumTextContrast,
                     qPrintable(rawValue(theme) + u": "_s + title.name() + u" on "_s + fill.name() +
                                u" reads at "_s + QString::number(contrastRatio(title, fill), 'f', 2)));
        }
        app->window()->close();
    }

    // Home counts the work done since it was shown: back from a new story, the project waits for its
    // export, not for a review, and no longer asks for a story.
    void newUserHomeCountsTheStoryJustMade()
    {
        const QString project = transcribedProject(u"Harbour counts"_s);
        QVERIFY(!project.isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        QTRY_VERIFY_WITH_TIMEOUT(workflowCount(*app, u"readyToExport"_s) >= 0, roadStepBound);
        const int review = workflowCount(*app, u"needReview"_s);
        const int ready = workflowCount(*app, u"readyToExport"_s);
        QVERIFY(review >= 1);
        const auto aboutProject = [&] { return attentionLines(*app).filter(u"Harbour counts"_s); };
        QCOMPARE(aboutProject().size(), 1);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::compose));
        QString storyID;
        QVERIFY_ROAD_STEP(test::generateToANewVersion(*app, &storyID));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-project-back-home"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), roadStepBound);
        QTRY_COMPARE_WITH_TIMEOUT(workflowCount(*app, u"readyToExport"_s), ready + 1, roadStepBound);
        QCOMPARE(workflowCount(*app, u"needReview"_s), review - 1);
        QVERIFY2(aboutProject().isEmpty(), qPrintable(aboutProject().join(u", "_s)));
        app->window()->close();
    }

    // Saving a reassigned quote closes the sheet over the player dock: the dock's shortcuts tool
    // tip does not come up under the pointer that pressed Save and rests there.
    void newUserReassignLeavesNoShortcutToolTip_data() { bothLanguages(); }
    void newUserReassignLeavesNoShortcutToolTip()
    {
        QFETCH(bool, russian);
        const QString project = transcribedProject(u"Reassigned"_s);
        QVERIFY(!project.isEmpty());
        auto app = signedIn();
        QVERIFY(app);
        app->settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        QVERIFY(openStage(*app, project, AudioWorkspaceStage::transcript));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-transcript-reassign-0"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-transcript-speaker-choice"_s), roadStepBound);
        QQuickItem *choice = test::windowItem(*app, u"audio-transcript-speaker-choice"_s);
        const int before = choice->property("currentIndex").toInt();
        QVERIFY(test::clickOn(*app, u"audio-transcript-speaker-choice"_s));
        QTest::qWait(300);
        QTest::keyClick(app->window(), before + 1 < choice->property("count").toInt() ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(app->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-transcript-speaker-save"_s), roadStepBound);
        // The case met: Save lies over the dock at this window's size.
        const QRectF save = sceneFrame(test::windowItem(*app, u"audio-transcript-speaker-save"_s));
        QVERIFY(sceneFrame(test::windowItem(*app, u"audio-transcript-player"_s)).contains(save.center()));
        QVERIFY(test::clickOn(*app, u"audio-transcript-speaker-save"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!test::isShown(*app, u"audio-transcript-speaker-choice"_s), roadStepBound);
        QTest::qWait(2500);
        QVERIFY2(shownToolTips(*app).isEmpty(), qPrintable(shownToolTips(*app).join(u", "_s)));
        app->window()->close();
    }

    // The language list of the files stage opens over the stage strip: choosing a language there
    // brings up no tool tip of the stage button left under the resting pointer.
    void newUserLanguageChoiceLeavesNoStageToolTip_data() { bothLanguages(); }
    void newUserLanguageChoiceLeavesNoStageToolTip()
    {
        QFETCH(bool, russian);
        const test::SpokenInterview *interview = spokenInterview();
        QVERIFY(interview);
        auto app = newProjectOnItsFilesStage(u"Language"_s, russian);
        QVERIFY(app);
        QVERIFY_ROAD_STEP(test::chooseTimeline(*app, interview->fcpxml));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-materials-primary-action"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::canClick(*app, u"audio-materials-language-picker"_s), roadLongStepBound);
        QTest::qWait(300);
        QVERIFY(test::clickOn(*app, u"audio-materials-language-picker"_s));
        // The list item that lies over the "Transcript" stage button, pressed where the two meet.
        const QRectF stageButton = sceneFrame(test::windowItem(*app, u"audio-workspace-stage-transcript"_s));
        QRectF meeting;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *item :
                     shownItems(*app, [](QQuickItem *item) { return item->inherits("QQuickItemDelegate"); }))
                    if (const QRectF overlap = sceneFrame(item) & stageButton; !overlap.isEmpty())
                        meeting = overlap;
                return !meeting.isEmpty();
            }(),
            roadStepBound);
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, meeting.center().toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(app->model().selectedAudioUploadLanguage().has_value(), roadStepBound);
        QTest::qWait(2000);
        QVERIFY2(shownToolTips(*app).isEmpty(), qPrintable(shownToolTips(*app).join(u", "_s)));
        app->window()->close();
    }

    // A bundle whose clip keeps a proxy beside its medium plays one source file: the stage counts
    // that one, as the timeline's overview does, not every file the document lists.
    void newUserBundleCountsTheFilesItPlays_data() { bothLanguages(); }
    void newUserBundleCountsTheFilesItPlays()
    {
        QFETCH(bool, russian);
        const test::SpokenInterview *interview = spokenInterview();
        QVERIFY(interview);
        const QString folder = media_.filePath(russian ? u"proxy-ru"_s : u"proxy-en"_s);
        const QString bundle = QDir(folder).filePath(u"Proxied.fcpxmld"_s);
        const QString proxy = QDir(folder).filePath(u"Interview proxy.wav"_s);
        QVERIFY(QDir().mkpath(bundle));
        QVERIFY(QFile::copy(interview->audio, proxy));
        QFile original(QDir(interview->bundle).filePath(u"Info.fcpxml"_s));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray info = original.readAll();
        QVERIFY(info.contains("\"/></asset>"));
        info.replace("\"/></asset>", "\"/><media-rep kind=\"proxy-media\" src=\"" +
                                         QUrl::fromLocalFile(proxy).toEncoded() + "\"/></asset>");
        QFile written(QDir(bundle).filePath(u"Info.fcpxml"_s));
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(info) == info.size());
        written.close();

        auto app = newProjectOnItsFilesStage(u"Proxied bundle"_s, russian);
        QVERIFY(app);
        QVERIFY_ROAD_STEP(test::chooseTimeline(*app, bundle));
        const QString found = russian ? u"Все исходники найдены: "_s : u"All source files found: "_s;
        QQuickItem *stage = test::windowItem(*app, u"audio-materials-stage"_s);
        QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(stage, found + u"1"_s), roadStepBound);
        QVERIFY(!test::showsTextContaining(stage, found + u"2"_s));
        QCOMPARE(app->model().localMediaSources().size(), 1);
        app->window()->close();
    }

    // The files stage of a timeline whose media were all found says so; it calls the materials ready
    // only once the XML is in the cloud, and speaks of "Materials", never "Files".
    void newUserFilesStageSaysWhatIsReady()
    {
        QString error;
        interview_ = test::makeSpokenInterview(media_.path(), &error);
        QVERIFY2(interview_, qPrintable(error));
        const QString project = cloud_->createProject(cloud_->accessToken(), u"Materials first"_s);
        QVERIFY(!project.isEmpty());
        folders_.add(project);
        auto app = signedIn();
        QVERIFY(app);
        app->rootView().openWebsiteProject(QUuid::fromString(project));
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"audio-materials-stage"_s), roadStepBound);
        QVERIFY_ROAD_STEP(test::chooseTimeline(*app, interview_->fcpxml));
        QQuickItem *stage = test::windowItem(*app, u"audio-materials-stage"_s);
        QTRY_VERIFY_WITH_TIMEOUT(test::showsTextContaining(stage, u"All source files found: 1"_s),
                                 roadStepBound);
        QQuickItem *bar = test::windowItem(*app, u"audio-workspace-next-step-files"_s);
        QVERIFY(bar);
        QVERIFY(test::showsText(bar, u"Finish Materials for this project first."_s));
        QVERIFY(!test::showsTextContaining(app->window()->contentItem(), u"Finish Files"_s));

        // Mixed and analysed with the XML still on this computer only.
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        QTRY_VERIFY_WITH_TIMEOUT(test::showsText(bar, u"TRANSCRIPT READY"_s), roadStepBound);
        QVERIFY(!test::showsText(bar, u"MATERIALS READY"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-materials-xml-action"_s));
        QTRY_VERIFY_WITH_TIMEOUT(test::showsText(bar, u"MATERIALS READY"_s), roadStepBound);
        app->window()->close();
    }
};

TAVLIN_TEST(AppNewUserScreensDevCloudTest)

} // namespace app_new_user_screens_devcloud_test

#include "AppNewUserScreensDevCloudTest.moc"
