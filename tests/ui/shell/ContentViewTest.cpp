/*
 * Drives a ContentView through its session area, presentation settings and import owner, then
 * checks the routes, flags, texts and colours it gives back. A test that needs a view builds its
 * own Fixture, changes an input on one of those objects or on the view itself, and reads the
 * outcome from the view or from the fixture's records. Project renames and deletions go to fake
 * coroutines that note their arguments and then wait for a signal, so a test can look at the state
 * while the operation is still pending. That signal has to be emitted after the operation has been
 * started, because an earlier emission is not remembered.
 */
#include "ui/shell/ContentView.h"
#include "RecordingSessionActions.h"
#include "platform/UserDefaults.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/Theme.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <QCoro/QCoroSignal>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace content_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Keeps every panel up until the test ends.
struct OpenPanels : TimelineImporterPresenting
{
    // Cancelling does nothing here, so closing a picker in these tests is entirely the import
    // owner's own bookkeeping.
    struct Session : TimelineImporterSession
    {
        void cancel() override {}
    };
    std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration, Completion) override
    {
        // The completion is dropped without being called, so a panel never reports a chosen file
        // or a dismissal.
        return std::make_unique<Session>();
    }
};

// Lets a test decide when a fake model operation returns.
class Release : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released();
};

// Makes a new id on every call, so two projects with the same title are still different; a test
// that needs the id later has to keep the returned value.
GeneratedAPI::ProjectResponse projectNamed(const QString &title)
{
    GeneratedAPI::ProjectResponse project;
    project.id = QUuid::createUuid();
    project.title = title;
    project.projectKind = u"audio"_s;
    return project;
}

// Member order matters: the view refers to the objects declared above it, so it is built last and
// destroyed first. The fixture must also stay where it was built, because the action lambdas hold
// its address.
struct Fixture
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    QStringList calls;
    QList<std::pair<QUuid, QString>> renames;
    QList<QUuid> deletions;
    // Read only after the release signal, so a test may set it at any point before emitting. It
    // starts as a failure because a response has to be supplied by the test that wants one.
    std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure> renameResult =
        std::unexpected(WebsiteHomeFailure::session);
    // Empty means the deletion succeeds.
    std::optional<WebsiteHomeFailure> deleteFailure;
    Release release;
    // The session actions write their names into calls, which is why calls is declared earlier.
    SessionAreaPresenter area{settings, test::recordingSessionActions(calls)};
    DesktopSettingsRuntime desktopSettings{DesktopApplicationBundle{}, DesktopSettingsRuntimeOperations{}};
    TimelineImportOwner importOwner{true, std::make_unique<OpenPanels>()};
    ContentView view{area, actions(), TavlinWebsiteRoute::home(),
                     ContentViewOwners{nullptr, &desktopSettings, &importOwner}};

    // Runs while view is still being initialised, so it may only rely on members declared before
    // view. The lambdas merely store the fixture pointer and use it when an action is invoked.
    ContentViewActions actions()
    {
        ContentViewActions made;
        made.renameProject = [this](QUuid id, QString title) { return rename(this, id, std::move(title)); };
        made.deleteProject = [this](QUuid id, std::function<void(QUuid)> deleted) {
            return remove(this, id, std::move(deleted));
        };
        return made;
    }

    // A static function with an explicit fixture pointer: the id and title are parameters, so the
    // coroutine keeps its own copies across the suspension and does not depend on the lambda that
    // started it.
    static QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>
    rename(Fixture *self, QUuid id, QString title)
    {
        // Recorded before the first suspension. A QCoro task starts running when it is called, so
        // the test can check the arguments before it emits the release signal.
        self->renames.append({id, title});
        co_await qCoro(&self->release, &Release::released);
        // A copy: returning the member itself would move it out of the fixture.
        std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure> result = self->renameResult;
        co_return result;
    }

    // Follows the same pattern as rename, with a callback that tells the view which project has
    // gone.
    static QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> remove(Fixture *self, QUuid id,
                                                                        std::function<void(QUuid)> deleted)
    {
        self->deletions.append(id);
        co_await qCoro(&self->release, &Release::released);
        // Checked after the wait, and on failure the coroutine returns without calling deleted, so
        // the view gets no notice of a removed project.
        if (self->deleteFailure)
            co_return std::unexpected(*self->deleteFailure);
        // Called before the task finishes, so whatever the view does in response has been done by
        // the time the caller sees the result.
        deleted(id);
        co_return id;
    }
};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds.
// Fixtures are local to a run, so routes, recorded calls and session state do not carry over
// between rows.
class ContentViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void screenSwitch_data()
    {
        QTest::addColumn<SessionState>("state");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("gate");
        QTest::newRow("signed out") << SessionState::signedOut() << "sessionGate"
                                    << "signIn";
        QTest::newRow("expired") << SessionState::unauthorized() << "sessionGate"
                                 << "signIn";
        QTest::newRow("connecting") << SessionState::loading() << "sessionGate"
                                    << "connecting";
        QTest::newRow("offline") << SessionState::offline(true) << "sessionGate"
                                 << "offline";
        QTest::newRow("failed") << SessionState::failed(u"x"_s) << "sessionGate"
                                << "loadFailed";
        QTest::newRow("access denied") << SessionState::accessDenied() << "sessionGate"
                                       << "accountUnavailable";
        QTest::newRow("projects") << SessionState::projects({projectNamed(u"A"_s)}) << "websiteShell"
                                  << "signedInContent";
        // Having no projects is not a reason to show the gate: an empty session reaches the same
        // screen as one with projects.
        QTest::newRow("signed in without projects") << SessionState::empty() << "websiteShell"
                                                    << "signedInContent";
    }
    void screenSwitch()
    {
        QFETCH(SessionState, state);
        QFETCH(QString, screen);
        QFETCH(QString, gate);
        Fixture f;
        // Starts from a signed-out state with the validation message, so that the plain signed-out
        // row also brings in a different state. The spy is attached afterwards and therefore
        // counts only what the row's own state causes.
        f.area.setSessionState(SessionState::signedOut(SignInMessage::validation));
        QSignalSpy changes(&f.view, &ContentView::changed);
        f.area.setSessionState(state);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(f.view.screenName(), screen);
        // Being signed in is tied to the outer screen: true for websiteShell, false for every
        // sessionGate row, including offline and connecting.
        QCOMPARE(f.view.isSignedIn(), screen == u"websiteShell");
        QCOMPARE(f.area.screenName(), gate);
    }

    void initialRoute_data()
    {
        QTest::addColumn<bool>("hasWebsiteHome");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<bool>("opensProject");
        // With a dashboard the selection is ignored, so true and true give the home route. Only
        // the last row, without a dashboard but with a selection, opens the project.
        QTest::newRow("home dashboard wins over a selection") << true << true << false;
        QTest::newRow("no dashboard, no selection") << false << false << false;
        QTest::newRow("no dashboard, a selection") << false << true << true;
    }
    void initialRoute()
    {
        QFETCH(bool, hasWebsiteHome);
        QFETCH(bool, hasSelection);
        QFETCH(bool, opensProject);
        const QUuid selected = QUuid::createUuid();
        const TavlinWebsiteRoute route = ContentView::initialWebsiteRoute(
            hasWebsiteHome, hasSelection ? std::optional(selected) : std::nullopt);
        QCOMPARE(route, opensProject ? TavlinWebsiteRoute::project(selected) : TavlinWebsiteRoute::home());
    }

    void sidebarDestinationAndRouteSetter()
    {
        Fixture f;
        QCOMPARE(f.view.workspaceRoute()->selectedStage(), AudioWorkspaceStage::files);
        f.area.setSessionState(SessionState::empty());
        // A new view starts on the home route, and the sidebar marks the matching row.
        QCOMPARE(f.view.activeDestination(), std::optional(TavlinWebsiteSidebarDestination::home));

        const QUuid project = QUuid::createUuid();
        f.view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(project));
        // An open project belongs to no sidebar row, so there is no active destination, rather
        // than home staying marked.
        QCOMPARE(f.view.activeDestination(), std::nullopt);
        // A sidebar row replaces the open project.
        f.view.navigate(u"help"_s);
        QCOMPARE(f.view.websiteRoute()->route(), TavlinWebsiteRoute::help());
        QCOMPARE(f.view.activeDestination(), std::optional(TavlinWebsiteSidebarDestination::help));

        // Setting the route it already has leaves the window where it is.
        f.view.setWebsiteRoute(u"help"_s);
        QCOMPARE(f.view.websiteRoute()->route(), TavlinWebsiteRoute::help());
        f.view.setWebsiteRoute(TavlinWebsiteSidebarDestination::settings);
        QCOMPARE(f.view.websiteRoute()->route(), TavlinWebsiteRoute::settings());
        // Only the routes without a project can be named.
        f.view.setWebsiteRoute(u"project"_s);
        f.view.navigate(QString());
        QCOMPARE(f.view.websiteRoute()->route(), TavlinWebsiteRoute::settings());
        f.view.setWebsiteRoute(u"home"_s);
        QCOMPARE(f.view.websiteRoute()->route(), TavlinWebsiteRoute::home());
    }

    void websiteHandoffsAreIndependent()
    {
        Fixture f;
        // Only the settings handoff is asked to open something, and it is expected to record a
        // failure. If both accessors shared one object, the failure would show up on the help side
        // too.
        f.view.settingsWebsiteHandoff().open(TavlinWebsiteHandoff::account, QUrl(u"http://example.com/a"_s));
        QVERIFY(f.view.settingsWebsiteHandoff().failure());
        QVERIFY(!f.view.helpWebsiteHandoff().failure());
    }

    void settingsCommandFollowsSessionAndLocale()
    {
        Fixture f;
        f.area.setSessionState(SessionState::loading());
        // The command still has its title while the session is loading; only isEnabled tells that
        // it cannot be used yet.
        WebsiteSettingsCommand command = f.view.websiteSettingsCommand();
        QCOMPARE(command.title, u"Settings…"_s);
        QVERIFY(!command.isEnabled);

        // An empty project list still counts as signed in, which is enough to enable the command.
        f.area.setSessionState(SessionState::projects({}));
        f.settings.setLocale(TavlinPresentationLocale::ru);
        // Fetched again because the command is held by value: title and isEnabled in the earlier
        // copy describe the loading session and the English locale.
        command = f.view.websiteSettingsCommand();
        QCOMPARE(command.title, u"Настройки…"_s);
        QVERIFY(command.isEnabled);
        command.action();
        QCOMPARE(f.view.websiteRoute()->route(), TavlinWebsiteRoute::settings());
    }

    void themePaletteFollowsTheTheme()
    {
        Fixture f;
        // Kept as a copy so that the palette can be compared after the theme has gone to dark and
        // back.
        const TavlinThemePalette light = f.view.themePalette();
        QCOMPARE(light.canvas, u"#faf9f5"_s);
        QCOMPARE(light.primaryText, u"#1f1e1d"_s);
        QCOMPARE(f.view.colorScheme(), u"light"_s);
        // These colours are read through a static function and not through the view, so this
        // checks that the theme setting has reached the shared palette as well.
        QCOMPARE(Theme::currentColors().canvas, QColor(u"#faf9f5"_s));

        QSignalSpy changes(&f.view, &ContentView::changed);
        f.settings.setTheme(TavlinTheme::dark);
        QVERIFY(!changes.isEmpty());
        const TavlinThemePalette &dark = f.view.themePalette();
        QCOMPARE(dark.canvas, u"#1f1f1e"_s);
        QCOMPARE(dark.primaryText, u"#f8f8f4"_s);
        // The event project type has no foreground of its own in the dark palette; it equals the
        // beta foreground.
        QCOMPARE(dark.projectTypes.event.foreground, dark.beta.foreground);
        QCOMPARE(Theme::currentColors().primaryText, QColor(u"#f8f8f4"_s));
        QCOMPARE(f.view.colorScheme(), u"dark"_s);
        // The locale has no say in the colours.
        f.settings.setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(f.view.themePalette(), dark);

        f.settings.setTheme(TavlinTheme::light);
        QCOMPARE(f.view.themePalette(), light);
        // Colours that have to move together. The knockout pair is the normal pair swapped: in the
        // light palette knockout is #1f1e1d, the primary text, and knockoutText is #faf9f5, the
        // canvas. Changing one side alone breaks this.
        for (const TavlinThemePalette &palette : {light, dark}) {
            QCOMPARE(palette.elevated, palette.surface);
            QCOMPARE(palette.knockout, palette.primaryText);
            QCOMPARE(palette.knockoutText, palette.canvas);
        }
    }

    void emptyStateTexts_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << TavlinPresentationLocale::en << u"No matching projects"_s
                            << u"Try a different search term."_s;
        QTest::newRow("ru") << TavlinPresentationLocale::ru << u"Проектов не найдено"_s
                            << u"Попробуйте другой запрос."_s;
    }
    void emptyStateTexts()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QString, title);
        QFETCH(QString, message);
        Fixture f;
        f.settings.setLocale(locale);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the initialiser would otherwise split it into several macro arguments.
        QCOMPARE(f.view.unavailableProjectMessage(),
                 (WebsiteEmptyStateMessage{TavlinWebsiteIconRole::folder, title, message}));
    }

    void headerRenamePassesTheModelsResultBack()
    {
        Fixture f;
        const GeneratedAPI::ProjectResponse project = projectNamed(u"Wedding"_s);
        // The task getter only binds the project; nothing is sent to the model until the returned
        // action is called with a title.
        const ProjectRenameAction rename = f.view.projectRenameTask(project);

        f.renameResult = std::unexpected(WebsiteHomeFailure::videoUnavailable);
        auto task = rename(u"  New title "_s);
        QCOMPARE(f.renames.size(), 1);
        // The surrounding spaces must arrive as typed, so the view does no trimming on the way to
        // the model.
        QCOMPARE(f.renames.first(), std::pair(project.id, u"  New title "_s)); // unchanged
        Q_EMIT f.release.released();
        // waitFor runs an event loop until the task is done. The failure has to come back as the
        // model gave it, not replaced by a general one.
        QCOMPARE(QCoro::waitFor(std::move(task)), f.renameResult);

        GeneratedAPI::ProjectResponse renamed = project;
        renamed.title = u"New title"_s;
        f.renameResult = renamed;
        auto second = rename(u"New title"_s);
        Q_EMIT f.release.released();
        QCOMPARE(QCoro::waitFor(std::move(second)), f.renameResult);

        // Without the model's operation the header is told the project is unavailable.
        Fixture bare;
        // A second view on the same session area, this time with no actions set. No release signal
        // is needed below, because there is no fake operation to wait for.
        ContentView alone(bare.area, ContentViewActions{}, TavlinWebsiteRoute::home(),
                          ContentViewOwners{nullptr, &bare.desktopSettings, &bare.importOwner});
        QCOMPARE(QCoro::waitFor(alone.projectRenameTask(project)(u"x"_s)),
                 (std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>(
                     std::unexpected(WebsiteHomeFailure::unavailable))));
        // Deletion answers in the same way as renaming when its action is missing.
        QCOMPARE(
            QCoro::waitFor(alone.projectDeleteTask(project)()),
            (std::expected<QUuid, WebsiteHomeFailure>(std::unexpected(WebsiteHomeFailure::unavailable))));
    }

    void headerDeleteLeavesOnlyTheDeletedProject_data()
    {
        QTest::addColumn<bool>("showsDeletedProject");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("goesHome");
        QTest::newRow("showing it") << true << false << true;
        // The deletion succeeds here, but the user is on the help route, so the view must not pull
        // them back to home.
        QTest::newRow("showing another route") << false << false << false;
        // The deleted project is the one on screen, yet the route stays because the project still
        // exists.
        QTest::newRow("deletion failed") << true << true << false;
    }
    void headerDeleteLeavesOnlyTheDeletedProject()
    {
        QFETCH(bool, showsDeletedProject);
        QFETCH(bool, fails);
        QFETCH(bool, goesHome);
        Fixture f;
        f.area.setSessionState(SessionState::projects({}));
        const GeneratedAPI::ProjectResponse project = projectNamed(u"Doc"_s);
        const TavlinWebsiteRoute shown =
            showsDeletedProject ? TavlinWebsiteRoute::project(project.id) : TavlinWebsiteRoute::help();
        f.view.websiteRoute()->setRoute(shown);
        if (fails)
            f.deleteFailure = WebsiteHomeFailure::session;

        auto task = f.view.projectDeleteTask(project)();
        QCOMPARE(f.deletions, QList<QUuid>{project.id});
        // The deletion has been requested but not confirmed, so the view must still show the same
        // route. Leaving early would strand the user on home if the deletion then failed.
        QCOMPARE(f.view.websiteRoute()->route(), shown);
        Q_EMIT f.release.released();
        const auto result = QCoro::waitFor(std::move(task));
        QCOMPARE(result.has_value(), !fails);
        if (fails)
            QCOMPARE(result.error(), WebsiteHomeFailure::session);
        // Only the combination of showing the project and a successful deletion goes home; the
        // other two rows keep the route they started with.
        QCOMPARE(f.view.websiteRoute()->route(), goesHome ? TavlinWebsiteRoute::home() : shown);
    }

    void sessionGateActions()
    {
        Fixture f;
        f.area.setSessionState(SessionState::offline(false));
        // Back to sign-in happens at once, without a task.
        f.view.offlineSessionAction(false);
        // A plain comparison is deliberate: it does not run the event loop, so it would fail if
        // returning to sign-in were put off to a later turn.
        QCOMPARE(f.calls, QStringList{u"returnToSignIn"_s});

        f.area.setSessionState(SessionState::failed(u"anything"_s));
        f.view.retrySession();
        f.view.retrySession(); // two presses, two starts
        f.view.offlineSessionAction(true);
        // Retrying may finish on a later turn of the event loop, hence the polling comparison. The
        // three starts are the two retrySession calls plus offlineSessionAction(true), so repeated
        // presses are not merged into one.
        QTRY_COMPARE(f.calls, (QStringList{u"returnToSignIn"_s, u"startSession"_s, u"startSession"_s,
                                           u"startSession"_s}));

        f.area.setSessionState(SessionState::projects({}));
        f.view.signOut();
        QTRY_COMPARE(f.calls.last(), u"signOut"_s);
        QCOMPARE(f.view.websiteRoute()->route(), TavlinWebsiteRoute::home());
    }

    void engineStatusRow_data()
    {
        QTest::addColumn<EngineState>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("starting") << EngineState::starting() << int(LocalEngineStatus::Kind::starting)
                                  << u"Starting local engine"_s << u"Запуск локального движка"_s;
        QTest::newRow("ready") << EngineState::ready(u"3.1.4"_s) << int(LocalEngineStatus::Kind::ready)
                               << u"Local engine 3.1.4"_s << u"Локальный движок 3.1.4"_s;
        // The error text contains wording and a number like those of a ready engine. A status
        // worked out from the text would show 9.9, while one worked out from the state gives the
        // fixed unavailable line.
        QTest::newRow("failed, whatever the text")
            << EngineState::failed(u"Local engine 9.9 crashed"_s) << int(LocalEngineStatus::Kind::unavailable)
            << u"Local engine unavailable"_s << u"Локальный движок недоступен"_s;
    }
    void engineStatusRow()
    {
        QFETCH(EngineState, state);
        QFETCH(int, kind);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // The kind travels through the table as an int and is cast back here. It is compared once,
        // with the English text; the Russian check covers the text alone.
        QCOMPARE(localEngineStatus(state, TavlinPresentationLocale::en),
                 (LocalEngineStatus{LocalEngineStatus::Kind(kind), english}));
        QCOMPARE(localEngineStatus(state, TavlinPresentationLocale::ru).text, russian);
    }

    void problemReport_data()
    {
        QTest::addColumn<bool>("projectSelected");
        QTest::addColumn<std::optional<AudioUploadFailureReason>>("failure");
        QTest::addColumn<std::optional<DesktopProblemAudioState>>("audioState");
        QTest::newRow("nothing open") << false << std::optional<AudioUploadFailureReason>()
                                      << std::optional<DesktopProblemAudioState>();
        QTest::newRow("a project without a failure")
            << true << std::optional<AudioUploadFailureReason>() << std::optional<DesktopProblemAudioState>();
        QTest::newRow("a failed upload")
            << true << std::optional(AudioUploadFailureReason::confirmationPending)
            << std::optional(DesktopProblemAudioState::uploadConfirmationPending);
        // The audio state does not depend on a selection: a failure is reported even when no
        // project is open and the timeline summary is absent.
        QTest::newRow("a failure without a project")
            << false << std::optional(AudioUploadFailureReason::authenticationRequired)
            << std::optional(DesktopProblemAudioState::uploadAuthenticationRequired);
    }
    void problemReport()
    {
        QFETCH(bool, projectSelected);
        QFETCH(std::optional<AudioUploadFailureReason>, failure);
        QFETCH(std::optional<DesktopProblemAudioState>, audioState);
        Fixture f;
        // Leftovers from an earlier report. Presenting a new one must clear the description and
        // set the timeline option afresh; with nothing selected it goes from true to false.
        f.desktopSettings.setIncludesTimeline(true);
        f.desktopSettings.setReportDescription(u"old"_s);
        if (projectSelected)
            f.view.setSelectedProjectID(QUuid::createUuid());
        if (failure)
            f.view.setAudioUploadFailure(AudioUploadFailure{*failure, true});
        f.view.presentProblemReport();
        const DesktopProblemReportContext &context = f.desktopSettings.reportContext();
        // A selected project is enough for a summary. No timeline has been supplied to the view,
        // so the summary says that the project is open without contents.
        QCOMPARE(context.sanitizedTimelineSummary.has_value(), projectSelected);
        if (projectSelected)
            QCOMPARE(*context.sanitizedTimelineSummary,
                     DesktopProblemTimelineState::projectOpenWithoutContents);
        QCOMPARE(context.audioState, audioState);
        QCOMPARE(f.desktopSettings.includesTimeline(), projectSelected);
        QCOMPARE(f.desktopSettings.reportDescription(), QString());
        QVERIFY(f.desktopSettings.isReportPresented());
    }

    // Two conditions are told apart. Accepting a timeline needs a selected project, a session with
    // a project list and no timeline being loaded; starting an import also needs no pending
    // submission and no open picker.
    void timelineImportGate()
    {
        Fixture f;
        const QUuid project = QUuid::createUuid();
        QVERIFY(!f.view.canStartTimelineImport());
        f.view.setSelectedProjectID(project);
        f.area.setSessionState(SessionState::empty());
        QVERIFY(!f.view.canAcceptTimeline()); // signed in, but no project list
        f.area.setSessionState(SessionState::projects({}));
        // The list itself may be empty; what counts is the projects state together with the
        // selection made above.
        QVERIFY(f.view.canStartTimelineImport());

        f.view.setTimelineLoading(true);
        QVERIFY(!f.view.canAcceptTimeline());
        QVERIFY(!f.view.canStartTimelineImport());
        f.view.setTimelineLoading(false);

        f.importOwner.setSubmissionPending(true);
        // A pending submission only holds back a new import. The view can still accept a timeline,
        // which the submission under way may need.
        QVERIFY(f.view.canAcceptTimeline());
        QVERIFY(!f.view.canStartTimelineImport());
        f.importOwner.setSubmissionPending(false);

        // A relink panel that is up blocks a timeline import.
        f.importOwner.presentPicker(TimelineImporterIntent::relink(TimelineAssetID{u"r1"_s}), true);
        // The fake panel never completes, so the intent stays active until cancelPicker is called.
        QVERIFY(f.importOwner.activeImporterIntent());
        QVERIFY(!f.view.canStartTimelineImport());
        f.importOwner.cancelPicker();
        QVERIFY(f.view.canStartTimelineImport());

        f.view.setSelectedProjectID(std::nullopt);
        QVERIFY(!f.view.canStartTimelineImport());
    }

    // Handlers that keep triggering each other must be stopped after 16 passes with a warning, and
    // views must not be told about a state that is still changing.
    void aCascadeThatNeverSettlesIsLoggedAndLeavesTheViewsAsTheyWere()
    {
        Fixture f;
        AudioWorkspaceRouteController &route = *f.view.workspaceRoute();
        // The stage is chosen before the picker opens, so that the later move to compose counts as
        // leaving the stage the picker was opened on.
        route.setSelectedStage(AudioWorkspaceStage::transcript);
        f.importOwner.presentPicker(TimelineImporterIntent::timeline(), true);
        QVERIFY(f.importOwner.isPickerPresented());
        // Leaving for another stage closes the timeline picker; this picker reopens at once and
        // flips the stage again, so every pass of the handlers has a new stage to react to.
        const QMetaObject::Connection reopening =
            connect(&f.importOwner, &TimelineImportOwner::changed, this, [&] {
                // Reacts only when the picker has gone. Without this return, a change reported
                // while the picker is up would open it again from inside its own handler.
                if (f.importOwner.isPickerPresented())
                    return;
                f.importOwner.presentPicker(TimelineImporterIntent::timeline(), true);
                // Alternates between two stages so that each call is a real change: the test moves
                // to compose, the first reopening moves to transcript, the next one back to
                // compose.
                route.setSelectedStage(route.selectedStage() == AudioWorkspaceStage::compose
                                           ? AudioWorkspaceStage::transcript
                                           : AudioWorkspaceStage::compose);
            });
        QSignalSpy viewsTold(&f.view, &ContentView::changed);
        // Has to be set before the stage change that logs the warning. It is also a check, since
        // Qt Test fails the test if the expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"change handlers did not settle after 16 passes"_s));
        route.setSelectedStage(AudioWorkspaceStage::compose);
        QCOMPARE(viewsTold.count(), 0);

        // Once the cascade is gone the next change settles and reaches the views again.
        disconnect(reopening);
        // A third stage, so this is a change whichever of the two stages the stopped cascade ended
        // on.
        route.setSelectedStage(AudioWorkspaceStage::export_);
        // One notification covers both the new stage and the picker closing because of it, so
        // views are told once, after the handlers have settled.
        QCOMPARE(viewsTold.count(), 1);
        QVERIFY(!f.importOwner.isPickerPresented());
    }
};

TAVLIN_TEST(ContentViewTest)

} // namespace content_view_test

#include "ContentViewTest.moc"
