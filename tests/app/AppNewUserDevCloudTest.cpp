/*
 * Drives the application's window against a DevCloudProcess started once for the class, and judges
 * each scenario by what the window shows and the model holds. A test first prepares its project
 * through the service, then launches the application, signs in, opens the project and goes to a
 * stage; the sign-in, opening and stage helpers return only once their result is there or the wait
 * has run out. Helpers report trouble as a RoadStepFailure, empty on success, and
 * QVERIFY_ROAD_STEP fails the test on a non-empty one. The service is shared between the tests, so
 * each works on projects of its own.
 */
#include "../integration/DevCloudProcess.h"
#include "../integration/SyncHttpClient.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "support/EventTurns.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/compose/AudioShortGenerationSheetCatalog.h"
#include "ui/presentation/LegacyAudioApprovalCopy.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace app_new_user_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using tavlin::test::RoadStepFailure;

namespace {

// The bound of the ordinary waits here; the wait for a saved first edit takes
// test::roadLongStepBound instead.
constexpr int stepBound = test::roadStepBound;

// Clicks the middle of the item, mapped into the window's scene: an item 100 by 40 at scene point
// (10, 20) is clicked at (60, 40). The item must not be null, and nothing is waited for, so the
// caller makes sure that it is shown.
void clickItem(TavlinApp &app, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// A missing item and an empty field both give an empty string. A caller that expects an empty text
// must therefore know that the item is there, as it does after showCompose for the notes.
QString visibleText(TavlinApp &app, const QString &name)
{
    QQuickItem *item = test::windowItem(app, name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

// What a new user meets in the first minutes with a project the service has transcribed: the
// first edit of a new version, a search that finds nothing, notes and choices of two projects
// across a restart, the studio's material after the speakers are named, writes whose replies
// were lost, and the role picker.
class AppNewUserDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    test::ProjectFolders projectFolders_;

    // A transcribed project whose transcript is approved for the generator.
    QString approvedProject(const QString &title)
    {
        const QString project = test::createTranscribedProject(*cloud_, title);
        if (project.isEmpty())
            return {};
        const QString file = test::audioFileOf(*cloud_, project);
        // An empty answer counts as a refused approval. Each failure in this helper ends in an
        // empty identifier, which the test checks before it launches the application.
        if (file.isEmpty() || cloud_->approveGenerationInputs(cloud_->accessToken(), project, file).isEmpty())
            return {};
        return project;
    }

    // Puts every quote of the project's audio into its first version, so that no other is left;
    // the version's identifier, empty when the service refused.
    QString useEveryQuote(const QString &project)
    {
        // Works as a client of its own with the account's token, beside the application, which the
        // test launches only afterwards.
        test::SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(cloud_->accessToken());
        const QString file = test::audioFileOf(*cloud_, project);
        const QString files = u"/projects/%1/files/%2"_s.arg(project, file);
        // A new project holds no version: one is generated as another client would.
        const QString story = cloud_->generateStory(cloud_->accessToken(), project, file);
        if (story.isEmpty())
            return {};
        const QString storyPath = files + u"/stories/"_s + story;
        // Starts with the quotes the generated version already has, one entry for each beat, so
        // that its size is also the number of beats and gives the place of the next one.
        QStringList used;
        for (const auto &beat : http.get(cloud_->url(storyPath)).object()[u"beats"_s].toArray())
            used.append(beat[u"quote_id"_s].toString());
        for (const auto &quote : http.get(cloud_->url(files + u"/quotes"_s)).array()) {
            const QString id = quote[u"id"_s].toString();
            if (used.contains(id))
                continue;
            // Asked anew before each write: the write names the material revision it expects, and
            // the beat added in the round before may have moved it on.
            const qint64 revision = http.get(cloud_->url(u"/projects/%1/current-materials"_s.arg(project)))
                                        .object()[u"revision"_s]
                                        .toInteger();
            // The beat goes behind the last one: with three beats in the version, used.size() is 3
            // and the new beat is sent with position 3; the identifier is then appended, so the
            // next goes out with position 4.
            const auto added = http.send(
                "POST", cloud_->url(storyPath + u"/beats"_s),
                QJsonDocument(QJsonObject{{u"quote_id"_s, id}, {u"position"_s, used.size()}}).toJson(),
                {{"Content-Type", "application/json"},
                 {"X-Expected-Material-Revision", QByteArray::number(revision)}});
            // One refused beat gives up the whole preparation, since a quote left over would be an
            // alternative for the search to find.
            if (added.status != 200)
                return {};
            used.append(id);
        }
        // Nothing in the list means that neither beats nor quotes were read, so the version cannot
        // count as using them all.
        return used.isEmpty() ? QString() : story;
    }

    // Each call starts another application over the same service, so a second call within one test
    // stands for a restart.
    std::unique_ptr<TavlinApp> launch(bool harness = true)
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
        launch.harness = harness;
        return test::startShown(std::move(launch));
    }

    // Signs in through the model and not through the page's fields, but waits for the page first,
    // so that the window has come as far as asking for an account.
    RoadStepFailure signIn(TavlinApp &app)
    {
        if (RoadStepFailure failure = test::waitForStep(
                app, [&] { return test::isShown(app, u"auth-sign-in-page"_s); }, stepBound,
                u"the sign-in page did not show"_s);
            !failure.isEmpty())
            return failure;
        // The result of the task is not looked at here: a refused sign-in shows as the next wait
        // running out. That wait is needed even on success, because the root view's signed-in
        // state is a separate thing from the task's end.
        QCoro::waitFor(app.model().signIn(cloud_->email(), cloud_->password()));
        return test::waitForStep(
            app, [&] { return app.rootView().isSignedIn(); }, stepBound,
            u"the sign-in did not end signed in"_s);
    }

    // The project opened from the website until its audio is known.
    RoadStepFailure openProject(TavlinApp &app, const QString &project)
    {
        const QUuid id = QUuid::fromString(project);
        // The service is asked which audio file the project has, so that the window's snapshot can
        // be held against a value from outside the window.
        const QUuid file = QUuid::fromString(test::audioFileOf(*cloud_, project));
        app.rootView().openWebsiteProject(id);
        // A project's workspace begins anew, on its files stage, once its own audio is known.
        return test::waitForStep(
            app,
            [&] {
                // The three conditions have to hold in the same look. Going from one project to
                // another, a snapshot that still names the first project, or names the second
                // without its audio file, keeps the wait going, so the caller does not act on the
                // wrong workspace.
                const AudioWorkspaceSnapshot snapshot = app.rootView().audioWorkspaceSnapshot();
                return app.rootView().isRouteProjectResolved() && snapshot.selectedProjectID == id &&
                       snapshot.audioFileID == file;
            },
            stepBound, u"the project did not open with its audio"_s);
    }

    // The first failure is passed on unchanged and the project is not opened, so the report names
    // the step that really went wrong.
    RoadStepFailure signInToProject(TavlinApp &app, const QString &project)
    {
        if (RoadStepFailure failure = signIn(app); !failure.isEmpty())
            return failure;
        return openProject(app, project);
    }

    // The body is the name of the item that stands for the stage's content. Selecting the stage
    // does not count as showing it; the item has to be shown before the caller may click in it.
    RoadStepFailure showStage(TavlinApp &app, AudioWorkspaceStage stage, const QString &body)
    {
        app.rootView().workspaceRoute()->selectExplicitly(stage);
        return test::waitForStep(
            app, [&] { return test::isShown(app, body); }, stepBound, body + u" did not show"_s);
    }

    // Ends with the notes open, whether they were open or closed before, so it can be called again
    // after a change of project or a restart.
    RoadStepFailure showCompose(TavlinApp &app)
    {
        if (RoadStepFailure failure =
                showStage(app, AudioWorkspaceStage::compose, u"audio-studio-compose-stage"_s);
            !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = test::waitForStep(
                app, [&] { return test::canClick(app, u"generator-notes-toggle"_s); }, stepBound,
                u"the compose stage did not offer its story notes"_s);
            !failure.isEmpty())
            return failure;
        test::finishTurn();
        // The toggle is looked up on each call instead of being kept, so a toggle replaced
        // meanwhile is not read through an old pointer; one that is not there counts as closed.
        const auto notesOpen = [&] {
            QQuickItem *toggle = test::windowItem(app, u"generator-notes-toggle"_s);
            return toggle && toggle->property("isSelected").toBool();
        };
        // Clicked only when the notes are closed, as a click on a selected toggle would be the
        // wrong way round.
        if (!notesOpen())
            if (RoadStepFailure failure = test::clickWhenReady(app, u"generator-notes-toggle"_s);
                !failure.isEmpty())
                return failure;
        // Both are asked for, the toggle's state and the field itself, because callers type into
        // the field next.
        return test::waitForStep(
            app, [&] { return notesOpen() && test::isShown(app, u"audio-studio-notes"_s); }, stepBound,
            u"the compose stage did not show its notes"_s);
    }

    // Signed in to the project, its speakers named on the transcript stage: the transcript changed,
    // so the generator needs it approved again.
    RoadStepFailure nameTheSpeakers(TavlinApp &app, const QString &project)
    {
        if (RoadStepFailure failure = signInToProject(app, project); !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure =
                showStage(app, AudioWorkspaceStage::transcript, u"audio-workspace-transcript-stage"_s);
            !failure.isEmpty())
            return failure;
        // studioMaterialFollowsTheNamedSpeakersNewUser compares the studio's speakers with these
        // same two names, so a change here needs one there.
        return test::confirmSpeakerNames(app, {u"Anna"_s, u"Tom"_s});
    }

    // The open version's first beat moved down in edit mode and saved; the order it was saved in.
    RoadStepFailure moveFirstBeatAndSave(TavlinApp &app, QList<QUuid> *saved)
    {
        if (RoadStepFailure failure = test::clickWhenReady(app, u"audio-story-edit"_s); !failure.isEmpty())
            return failure;
        // Taken after edit mode was entered and before the move, so it holds the order that the
        // expected one is worked out from.
        const std::optional<AudioStoryDetail> detail = app.model().loadedStoryDetail();
        if (!detail || detail->beats.size() < 2)
            return u"the new version has fewer than two beats"_s;
        QList<QUuid> moved;
        for (const AudioStoryBeat &beat : detail->beats)
            moved.append(beat.id);
        // With beats A, B, C the expected order becomes B, A, C. The former first beat is then at
        // index 1, which is why moved[1] gives the identifier of the button to click: it is A that
        // moves down. With fewer than two beats there would be nothing to swap, hence the check
        // above.
        moved.swapItemsAt(0, 1);
        // The names of the beat buttons carry the identifier without braces, while QUuid writes
        // braces by default.
        const QString first = moved[1].toString(QUuid::WithoutBraces);
        if (RoadStepFailure failure = test::clickWhenReady(app, u"audio-story-beat-down-"_s + first);
            !failure.isEmpty())
            return failure;
        // The click only sets the saving off. The order is handed out once the click was made, and
        // the caller has to wait until the loaded version shows it; on failure the caller's list
        // stays as it was.
        if (RoadStepFailure failure = test::clickWhenReady(app, u"audio-story-edit-save"_s);
            !failure.isEmpty())
            return failure;
        *saved = moved;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The stores are moved to a folder of the test's own before an application is launched, as
        // the launched application would otherwise open them elsewhere.
        QVERIFY(keepStoresInOwnFolder());
        DevCloudProcess::Options options;
        options.streamPauseMs = 0;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
    }

    void cleanupTestCase()
    {
        // Removes the folders noted with add(), which the notes test does for both of its
        // projects.
        projectFolders_.removeAll();
        stopService();
    }

    // A version just generated takes its first edit: the write goes out at the revision the
    // window holds, and the version shows the new order with no conflict on the way.
    void theFirstEditOfANewVersionIsSavedNewUser()
    {
        // The approval is given through the service before the launch, so the compose stage can
        // generate without a visit to the transcript stage.
        const QString project = approvedProject(u"First edit"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        QVERIFY_ROAD_STEP(signInToProject(*app, project));
        QVERIFY_ROAD_STEP(showCompose(*app));
        QString storyID;
        QVERIFY_ROAD_STEP(test::generateToANewVersion(*app, &storyID));
        QList<QUuid> saved;
        QVERIFY_ROAD_STEP(moveFirstBeatAndSave(*app, &saved));
        // Stays true once a conflict was seen. A conflict that shows during one look and is gone
        // by the next would otherwise be lost, and the order alone would look like success.
        bool conflicted = false;
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                conflicted = conflicted || test::isShown(*app, u"audio-story-revision-conflict"_s);
                const std::optional<AudioStoryDetail> detail = app->model().loadedStoryDetail();
                // The loaded version must be the one just generated and the beat editor must be
                // closed before the order counts, so an order that is still being edited is not
                // taken for a saved one.
                if (!detail || detail->id != QUuid::fromString(storyID) ||
                    test::isShown(*app, u"audio-story-beat-editor"_s))
                    return false;
                QList<QUuid> order;
                for (const AudioStoryBeat &beat : detail->beats)
                    order.append(beat.id);
                return order == saved;
            },
            test::roadLongStepBound, u"the first edit of the new version was not saved"_s));
        QVERIFY(!conflicted);
        QVERIFY(!test::isShown(*app, u"audio-story-kept-edit"_s));
        // The saved edit must leave the guard available, the state in which the version can be
        // edited further.
        QCOMPARE(app->model().audioStoryRevisionGuardState().kind,
                 AudioStoryRevisionGuardState::Kind::available);
        test::saveShot(*app, u"new-user-first-edit"_s);
        app->window()->close();
    }

    // Find alternative on a version that already uses every quote: the sheet says that no other
    // quote was found, and editing goes on.
    void aSearchThatFindsNothingKeepsEditingOnNewUser()
    {
        const QString project = test::createTranscribedProject(*cloud_, u"Every quote"_s);
        QVERIFY(!project.isEmpty());
        // The version is filled before the launch, so the window meets it as one that already
        // exists and does not have to follow the added beats.
        const QString story = useEveryQuote(project);
        QVERIFY(!story.isEmpty());
        auto app = launch();
        QVERIFY_ROAD_STEP(signInToProject(*app, project));
        QVERIFY_ROAD_STEP(
            showStage(*app, AudioWorkspaceStage::scripts, u"audio-workspace-stage-scroll-scripts"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-versions-story-"_s + story));
        // The click on the version only asks for it; its quotes can be replaced once the model has
        // loaded the detail.
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return app->model().loadedStoryDetail().has_value(); }, stepBound,
            u"the version did not open"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-story-quote-replace-0"_s));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return test::isShown(*app, u"audio-story-alternative-hint"_s); }, stepBound,
            u"the alternative sheet did not open"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-story-alternative-search"_s));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                return test::showsTextContaining(app->window()->contentItem(), u"No other quote was found"_s);
            },
            stepBound, u"the sheet did not say that no other quote was found"_s));
        test::saveShot(*app, u"new-user-nothing-found"_s);
        // An empty search result must not be told as a failed write, so that message may not stand
        // in the window beside the right one.
        QVERIFY(!test::showsTextContaining(app->window()->contentItem(), u"The write was not replayed"_s));
        QCOMPARE(app->model().audioStoryRevisionGuardState().kind,
                 AudioStoryRevisionGuardState::Kind::available);
        // Another search may follow at once; closed, the sheet leaves editing on.
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return test::canClick(*app, u"audio-story-alternative-search"_s); }, stepBound,
            u"the sheet offered no other search"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-story-alternative-close"_s));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return test::canClick(*app, u"audio-story-edit"_s); }, stepBound,
            u"editing did not go on after the search"_s));
        // The edit button alone would not show this: the notice that editing is unavailable must
        // be absent too.
        QVERIFY(!test::isShown(*app, u"audio-story-revision-unavailable"_s));
        app->window()->close();
    }

    // Notes and a choice typed in one project's studio stay there, and both projects find their
    // own again after the application starts anew.
    void storyNotesStayWithTheirProjectNewUser()
    {
        const QString first = test::createTranscribedProject(*cloud_, u"Notes one"_s);
        const QString second = test::createTranscribedProject(*cloud_, u"Notes two"_s);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // Noted before the first launch, so the folders are removed at the end even when a check
        // further down ends this test early.
        QVERIFY(projectFolders_.add(first) && projectFolders_.add(second));
        const QString notesOne = u"Open on the keys"_s;
        const QString notesTwo = u"Only the funny bits"_s;
        {
            // The block bounds the first run: its window is closed and the application destroyed
            // before the second launch, which therefore has only what was kept outside the
            // process.
            auto app = launch(false);
            QVERIFY_ROAD_STEP(signInToProject(*app, first));
            QVERIFY_ROAD_STEP(showCompose(*app));
            QVERIFY(test::typeInto(*app, u"audio-studio-notes"_s, notesOne));
            QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"generator-length-short"_s));
            // Waits until the typed text has reached the composer's draft. Opening the other
            // project before that would test a text still on its way and not one that belongs to
            // the first project.
            QTRY_COMPARE(app->model().scenarioComposer().draft().wishes, notesOne);

            QVERIFY_ROAD_STEP(openProject(*app, second));
            QVERIFY_ROAD_STEP(showCompose(*app));
            test::finishTurn();
            // showCompose has just made sure that the notes field is shown, so the empty string
            // here means an empty field and not a missing one.
            QCOMPARE(visibleText(*app, u"audio-studio-notes"_s), QString());
            // The first project's length stays there: the minute of speech here fills none.
            QCOMPARE(app->model().scenarioComposer().draft().filmLength, std::optional<ScenarioFilmLength>());
            QVERIFY(test::typeInto(*app, u"audio-studio-notes"_s, notesTwo));
            // No length is chosen for this project, so the two differ in both notes and choice and
            // a mix-up would show in either.
            QTRY_COMPARE(app->model().scenarioComposer().draft().wishes, notesTwo);
            test::saveShot(*app, u"new-user-notes-second"_s);
            QVERIFY_ROAD_STEP(test::closeWindow(*app));
        }
        auto app = launch(false);
        QVERIFY_ROAD_STEP(signInToProject(*app, first));
        QVERIFY_ROAD_STEP(showCompose(*app));
        // The field can be shown before the kept notes are back in it, hence the waiting check;
        // the length is compared after the notes have arrived.
        QTRY_COMPARE(visibleText(*app, u"audio-studio-notes"_s), notesOne);
        QCOMPARE(app->model().scenarioComposer().draft().filmLength, ScenarioFilmLength::short_);
        test::saveShot(*app, u"new-user-notes-restarted"_s);
        QVERIFY_ROAD_STEP(openProject(*app, second));
        QVERIFY_ROAD_STEP(showCompose(*app));
        QTRY_COMPARE(visibleText(*app, u"audio-studio-notes"_s), notesTwo);
        app->window()->close();
    }

    // Named in their sheet, the speakers are who the studio's standout moments and hook clips
    // quote, and their lines are the transcript's.
    void studioMaterialFollowsTheNamedSpeakersNewUser()
    {
        const QString project = test::createTranscribedProject(*cloud_, u"Named voices"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        QVERIFY_ROAD_STEP(nameTheSpeakers(*app, project));
        // Named speakers change the transcript, which is approved again for the generator.
        QVERIFY_ROAD_STEP(test::approveForGeneration(*app));
        QVERIFY_ROAD_STEP(showCompose(*app));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                // At least one standout moment is asked for, because the loop over the moments
                // below would pass without checking a thing on an empty list.
                const auto summary = app->model().scenarioComposer().materialSummary();
                return summary && !summary->standoutMomentFindings().isEmpty() && summary->shortsCandidates;
            },
            stepBound, u"the studio has no material summary"_s));
        for (const ScenarioStandoutMoment &moment :
             app->model().scenarioComposer().materialSummary()->standoutMomentFindings())
            QVERIFY2(moment.speaker == u"Anna"_s || moment.speaker == u"Tom"_s,
                     qPrintable(moment.speaker.value_or(u"none"_s)));
        // The hook clips sit behind the fine tuning: the toggle is clicked only when their button
        // is not shown yet, as a click with the section open would work against the next step.
        if (!test::isShown(*app, u"audio-studio-advanced-shorts"_s))
            QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-fine-tuning-toggle"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-advanced-shorts"_s));
        test::finishTurn();
        // Looks at the whole compose stage with the clips opened, so a label with SPEAKER_ left in
        // either the moments or the clips fails the test.
        QVERIFY(!test::showsTextContaining(test::windowItem(*app, u"audio-studio-compose-stage"_s),
                                           u"SPEAKER_"_s));
        test::saveShot(*app, u"new-user-named-material"_s);
        app->window()->close();
    }

    // Writes whose connection closes before one byte of their reply, though the service applied
    // them: the transcript shows approved, not the service unavailable, and the Short opens among
    // the versions instead of an unknown outcome. In either language.
    void lostRepliesShowWhatTheServiceDidNewUser_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << false;
        QTest::newRow("Russian") << true;
    }
    void lostRepliesShowWhatTheServiceDidNewUser()
    {
        QFETCH(bool, russian);
        const QString project = test::createTranscribedProject(*cloud_, u"Lost replies"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        QVERIFY_ROAD_STEP(nameTheSpeakers(*app, project));
        // The language changes in the running application once the speakers are named. The
        // messages looked for below are built for the same language, otherwise their absence would
        // prove nothing.
        app->settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
        test::finishTurn();

        // The named speakers changed the transcript: it is approved again, and the reply is lost.
        QVERIFY(
            cloud_->addFault(u"POST */legacy-audio-generator-inputs/approve"_s, u"applied-silent-drop"_s, 1));
        // The fault was set after the naming and right before this click, so that the approval
        // sent here is the request it meets.
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"legacy-audio-approval-confirm"_s));
        const LegacyAudioApprovalCopy copy(russian);
        const QString unavailable = copy.message(LegacyAudioApprovalServiceError::of(
            LegacyAudioApprovalServiceError::Kind::connectionUnavailable));
        // Waits for either ending. A blocked approval then fails at once in the checks below, with
        // a message that says what went wrong, instead of as a wait that ran out.
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                return test::isShown(*app, u"legacy-audio-approval-approved"_s) ||
                       test::isShown(*app, u"legacy-audio-approval-blocked"_s);
            },
            stepBound, u"the approval ended neither approved nor blocked"_s));
        test::finishTurn();
        QVERIFY2(!test::showsTextContaining(app->window()->contentItem(), unavailable),
                 "the service approved, but the window says it is unavailable");
        QVERIFY(test::isShown(*app, u"legacy-audio-approval-approved"_s));
        QVERIFY(!test::isShown(*app, u"legacy-audio-approval-review"_s));

        // A Short whose request the service took before the connection closed.
        QVERIFY_ROAD_STEP(showCompose(*app));
        if (!test::isShown(*app, u"audio-studio-advanced-shorts"_s))
            QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-fine-tuning-toggle"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-advanced-shorts"_s));
        QString moment;
        // Each call writes the first listed candidate into moment, and an empty text when the list
        // is empty. The name is kept even if the candidate cannot be clicked yet; only the answer
        // is false then.
        const auto firstMoment = [&] {
            const QStringList shown = test::shownItemNames(*app, u"audio-short-candidate-"_s);
            moment = shown.value(0);
            return !moment.isEmpty() && test::canClick(*app, moment);
        };
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return firstMoment() || test::canClick(*app, u"audio-studio-generate-shorts"_s); },
            stepBound, u"the hook clips neither listed moments nor offered to collect them"_s));
        // The wait before ends on a listed moment or on the button that collects them. With no
        // candidate listed, moment is empty and the button is clicked; with one listed that was
        // not yet clickable, moment is set, nothing is collected anew and the next wait goes on
        // until it can be clicked.
        if (moment.isEmpty())
            QVERIFY(test::clickOn(*app, u"audio-studio-generate-shorts"_s));
        QVERIFY_ROAD_STEP(
            test::waitForStep(*app, firstMoment, stepBound, u"the hook clips offered no moment"_s));
        QVERIFY(test::clickOn(*app, moment));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return test::isShown(*app, u"audio-short-sheet"_s); }, stepBound,
            u"the Short sheet never opened"_s));
        QVERIFY(cloud_->addFault(u"POST */generate-short-stream"_s, u"applied-silent-drop"_s, 1));
        // The sheet is already open when the fault is set, so the only step between the two is the
        // request for the Short.
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-short-generate"_s));
        const QString unknown = AudioShortGenerationSheetCatalog::catalog(
                                    russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en)
                                    .unknownOutcome;
        // The message of an unknown outcome ends the wait as well as the opened versions do. The
        // step itself thus fails only when neither came, and the check after it tells the two
        // apart.
        const RoadStepFailure opened = test::waitForStep(
            *app,
            [&] {
                return (!test::isShown(*app, u"audio-short-sheet"_s) &&
                        test::isShown(*app, u"audio-versions-workspace"_s)) ||
                       test::showsTextContaining(app->window()->contentItem(), unknown);
            },
            stepBound, u"the made Short never opened in the versions"_s);
        QVERIFY_ROAD_STEP(opened);
        QVERIFY2(!test::showsTextContaining(app->window()->contentItem(), unknown),
                 "the service made the Short, but the sheet says its outcome is unknown");
        // The versions being shown does not say which version is open, so the loaded detail has to
        // be a Short.
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                const auto detail = app->model().loadedStoryDetail();
                return detail && detail->isShort;
            },
            stepBound, u"the versions did not open the made Short"_s));
        test::saveShot(*app, russian ? u"new-user-lost-replies-ru"_s : u"new-user-lost-replies-en"_s);
        app->window()->close();
    }

    // A speaker with no role: the picker offers "Choose a role"; the role picked is the one shown,
    // saved and shown again.
    void theRolePickerShowsThePickedRoleNewUser()
    {
        const QString project = test::createTranscribedProject(*cloud_, u"Roles"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        QVERIFY_ROAD_STEP(signInToProject(*app, project));
        QVERIFY_ROAD_STEP(
            showStage(*app, AudioWorkspaceStage::transcript, u"audio-workspace-transcript-stage"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-transcript-review-identities"_s));
        const QString rolePrefix = u"audio-speaker-identity-role-"_s;
        QString picker;
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                // The first picker listed is the one tested, and its whole name is kept to find
                // the same speaker again after saving. While the sheet is busy the picker does not
                // count as ready.
                const QStringList pickers = test::shownItemNames(*app, rolePrefix);
                picker = pickers.value(0);
                return !picker.isEmpty() && !test::isShown(*app, u"audio-speaker-identity-busy"_s);
            },
            stepBound, u"the names and roles sheet listed no role picker"_s));
        QQuickItem *box = test::windowItem(*app, picker);
        QCOMPARE(box->property("displayText").toString(), u"Choose a role"_s);
        // The role depends on how many entries the picker offers: with three it is Interviewer,
        // with two Guest. The later steps use the chosen text, so they hold for both.
        const QString chosen = box->property("count").toInt() > 2 ? u"Interviewer"_s : u"Guest"_s;

        // As a user does: the list opened with a click, the role clicked in it.
        clickItem(*app, box);
        QQuickItem *option = nullptr;
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                // Found by its text among the list's delegates, which exist to be clicked only
                // once the list has opened; the picker's own text is not taken for an option.
                option = test::shownWithText(app->window()->contentItem(), "ItemDelegate", chosen);
                return option != nullptr;
            },
            stepBound, u"the role list did not open"_s));
        clickItem(*app, option);
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return box->property("displayText").toString() == chosen; }, stepBound,
            u"the picker shows "_s + box->property("displayText").toString() + u", not "_s + chosen));
        test::finishTurn();
        // Compared once more after the turn has finished, so that a picker which shows the role
        // for a moment and then falls back is caught.
        QCOMPARE(box->property("displayText").toString(), chosen);
        test::saveShot(*app, u"new-user-role-picked"_s);

        // What follows the prefix is the speaker's part of the name: a picker named
        // "audio-speaker-identity-role-X" gives "X", and the confirm button of the same speaker
        // ends in it.
        const QString speaker = picker.mid(rolePrefix.size());
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-speaker-identity-confirm-role-"_s + speaker));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-speaker-identity-save"_s));
        // The close button gone from view stands for the closed sheet. Without this wait the next
        // click could come while the old sheet is still open, and its picker would pass for the
        // saved role.
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app, [&] { return !test::isShown(*app, u"audio-speaker-identity-close"_s); }, stepBound,
            u"the sheet did not close on saving"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-transcript-review-identities"_s));
        QVERIFY_ROAD_STEP(test::waitForStep(
            *app,
            [&] {
                // The picker is looked up anew, since the pointer held in box belongs to the sheet
                // that was closed and may no longer be valid.
                QQuickItem *again = test::windowItem(*app, picker);
                return again && !test::isShown(*app, u"audio-speaker-identity-busy"_s) &&
                       again->property("displayText").toString() == chosen;
            },
            stepBound, u"the saved role did not show again"_s));
        app->window()->close();
    }
};

TAVLIN_TEST(AppNewUserDevCloudTest)

} // namespace app_new_user_devcloud_test

#include "AppNewUserDevCloudTest.moc"
