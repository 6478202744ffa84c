/*
 * Drives a ContentView through its handlers and checks what reaches the model and what the window
 * then shows. A test builds a Fixture whose action lambdas append a line of text to calls, pushes
 * session state in through the SessionAreaPresenter and model state through setModelState, then
 * reads back calls, routes, stages and the flags for sheets and dialogs. Session, model selection
 * and website route are set separately, so a test decides which of them agree. Nothing is shared
 * between tests except process-wide services such as the default notification center and the
 * current theme colors, since each test makes its own Fixture. Most checks follow the triggering
 * call directly; the ones written with QTRY_COMPARE poll the event loop until the value arrives.
 */
#include "connectors/ConnectorWakeupURL.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "content/AudioShortGenerationStore.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "session/VolatileTokenStore.h"
#include "support/FakeAudioShortGenerationAPI.h"
#include "support/OpenTimelinePanels.h"
#include "support/TestRegistry.h"
#include "ui/compose/AudioShortGenerationHostPresenter.h"
#include "ui/compose/AudioShortGenerationSheetPresenter.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/Theme.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/settings/LocalConnectorWorkspaceViewPresenter.h"
#include "ui/shell/ContentView.h"
#include "ui/transcript/AudioSpeakerIdentitySheetPresenter.h"
#include "ui/workspace/AudioWorkspacePlaybackLifetimeOwner.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <QTemporaryDir>
#include <QTest>

namespace content_view_handlers_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Stage = AudioWorkspaceStage;
using Origin = AudioWorkspaceRouteController::SelectionOrigin;
using Intent = TimelineImporterIntent;

// The id is random on each call, so two projects with the same title are still different projects,
// and tests compare by id or by the whole response. The default kind is audio; the connector test
// passes video to get a project that must be filtered out.
GeneratedAPI::ProjectResponse projectNamed(const QString &title, const QString &kind = u"audio"_s)
{
    GeneratedAPI::ProjectResponse project;
    project.id = QUuid::createUuid();
    project.title = title;
    project.projectKind = kind;
    return project;
}

// The hash repeats "ab" 32 times, giving 64 hex digits, the length of a SHA-256 in hex. The
// instance id is new on each call, so a test that needs the same job twice has to keep the
// returned request, as the j3 test does.
LocalConnectorRequest job(const QString &id)
{
    LocalConnectorRequest request;
    request.jobID = id;
    request.instanceID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.payloadSHA256 = u"ab"_s.repeated(32);
    return request;
}

// A root view over fakes that record the model calls.
struct Fixture
{
    // Declaration order matters in this struct. Members are built top to bottom and destroyed in
    // reverse, so defaults exists before settings, settings before area, and view, being last,
    // goes away before the objects it was given. The action lambdas capture this, so a Fixture
    // must stay where it was built and not be copied or moved.
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    SessionAreaPresenter area{settings, SessionActions{}};
    DesktopSettingsRuntime desktopSettings{DesktopApplicationBundle{}, DesktopSettingsRuntimeOperations{}};
    TimelineImportOwner importOwner{true, std::make_unique<test::OpenTimelinePanels>()};
    // Declared before connectors because its path is passed to that constructor. On destruction
    // the workspace is gone before the temporary directory is removed.
    QTemporaryDir storage;
    LocalConnectorWorkspace connectors{storage.path()};
    QStringList calls;
    // Three cases: empty means the model selects nothing, a null QUuid means it selects the
    // project it was asked for, and another id means it selects that one instead.
    std::optional<QUuid> selectOnOpen; // what the fake model selects when asked to open a project
    AudioShortGenerationStore *shortStore = nullptr; // the model's Shorts store, when it has one
    GeneratedAPI::ProjectResponse listed = projectNamed(u"Wedding"_s);
    std::unique_ptr<ContentView> view;

    Fixture()
    {
        // Built in the constructor body, when the other members are ready. Until the assignment
        // finishes view is null, so the openProject lambda, which goes through view, can run after
        // construction but not during it.
        view = std::make_unique<ContentView>(
            area, actions(), TavlinWebsiteRoute::home(),
            ContentViewOwners{nullptr, &desktopSettings, &importOwner, &connectors});
    }

    ContentViewActions actions()
    {
        // Actions not assigned here keep their default value. A test that needs another one, such
        // as loadedHomeProject, takes this set, adds to it and builds a second view.
        ContentViewActions made;
        made.openProject = [this](QUuid id) {
            calls.append(u"open"_s);
            // A null id in selectOnOpen stands for "the id asked for". With selectOnOpen = QUuid()
            // and id = A the model selects A; with selectOnOpen = B it selects B whatever was
            // asked.
            if (selectOnOpen)
                view->setSelectedProjectID(*selectOnOpen == QUuid() ? id : *selectOnOpen);
            // Returns the selection as it stands afterwards, not the requested id. With
            // selectOnOpen empty an earlier selection, or none, is reported unchanged, which is
            // how a refused open looks to the view.
            return view->modelState().selectedProjectID;
        };
        made.createProject = [this](QString title, QString keyPeople, AudioProjectType type) {
            // Title and people are recorded exactly as received, separated by bars, so a check on
            // this text also shows whether the view trimmed them.
            calls.append(u"create:"_s + title + u"|"_s + keyPeople + u"|"_s + rawValue(type));
        };
        made.cancelProjectCreation = [this] { calls.append(u"cancelCreation"_s); };
        made.acknowledgeProjectCreated = [this] { calls.append(u"acknowledge"_s); };
        made.attachTimeline = [this](QUrl url) { calls.append(u"attach:"_s + url.fileName()); };
        made.failTimelineImport = [this](QString message) { calls.append(u"fail:"_s + message); };
        made.finishTimelinePicker = [this] { calls.append(u"finishPicker"_s); };
        made.relinkLocalMedia = [this](TimelineAssetID, QUrl url) {
            calls.append(u"relink:"_s + url.fileName());
        };
        made.addMediaRoot = [this](QUrl url) { calls.append(u"addRoot:"_s + url.fileName()); };
        made.replaceMediaRoot = [this](LocalMediaRootID, QUrl url) {
            calls.append(u"replaceRoot:"_s + url.fileName());
        };
        made.failLocalMediaRelink = [this](TimelineAssetID, QString message) {
            calls.append(u"relinkFailed:"_s + message);
        };
        made.failLocalMediaSearch = [this](QString message) { calls.append(u"searchFailed:"_s + message); };
        made.shortGenerationStore = [this] { return shortStore; };
        // The call is recorded before the coroutine ends and nothing is awaited inside, so
        // counting "refreshAccount" counts the started refreshes.
        made.refreshDesktopAccount = [this](std::stop_token) -> QCoro::Task<void> {
            calls.append(u"refreshAccount"_s);
            co_return;
        };
        return made;
    }

    // Signed in with one listed project that the model has selected.
    void openListedProject()
    {
        // Three places have to name the same project for it to count as open: the session's list,
        // the model's selection and the website route. Changing one of them afterwards, as the
        // playback test does with the route, is enough to stop the project being shown.
        area.setSessionState(SessionState::projects({listed}));
        ContentViewModelState state = view->modelState();
        state.selectedProjectID = listed.id;
        state.canStartProjectCreation = true;
        view->setModelState(state);
        view->websiteRoute()->setRoute(TavlinWebsiteRoute::project(listed.id));
    }
    // Edits a copy of the current model state and hands the whole copy back through setModelState,
    // so untouched fields keep their values and the view can react to the difference between old
    // and new state. Editing several fields in one call delivers them as a single change.
    void change(const std::function<void(ContentViewModelState &)> &edit)
    {
        ContentViewModelState state = view->modelState();
        edit(state);
        view->setModelState(state);
    }
    // Returns the recorded calls and leaves the list empty, so the next check sees just what
    // happened since.
    QStringList takeCalls() { return std::exchange(calls, {}); }
};

// Tests see just the last path component, because the fixture records fileName(). The extension
// still matters: a timeline named notes.txt is refused.
QUrl file(const QString &name)
{
    return QUrl::fromLocalFile(u"/tmp/"_s + name);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after. As the class has Q_OBJECT and is defined in a .cpp, the moc
// output has to be included at the end of the file.
class ContentViewHandlersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingAProjectRoutesOnlyWhenTheModelSelectsIt()
    {
        // selectOnOpen is empty at first, so the model is asked but selects nothing. The route
        // must stay at home and the stage at scripts, which was set beforehand to make an unwanted
        // reset visible.
        Fixture f;
        f.area.setSessionState(SessionState::projects({f.listed}));
        f.view->workspaceRoute()->setSelectedStage(Stage::scripts);
        f.view->openWebsiteProject(f.listed.id);
        QCOMPARE(f.calls, QStringList{u"open"_s});
        QCOMPARE(f.view->websiteRoute()->route(), TavlinWebsiteRoute::home());
        QCOMPARE(f.view->workspaceRoute()->selectedStage(), Stage::scripts);

        // From here the fake selects whatever it is asked for, so the same request now succeeds:
        // the route moves to the project and the stage goes back from scripts to files, marked as
        // an explicit choice.
        f.selectOnOpen = QUuid();
        f.view->openWebsiteProject(f.listed.id);
        QCOMPARE(f.view->websiteRoute()->route(), TavlinWebsiteRoute::project(f.listed.id));
        QCOMPARE(f.view->workspaceRoute()->selectedStage(), Stage::files);
        QCOMPARE(f.view->workspaceRoute()->selectionOrigin(), Origin::explicit_);
    }

    void aRouteFindsItsProjectInTheSessionOrTheHomeDashboard()
    {
        Fixture f;
        const GeneratedAPI::ProjectResponse loaded = projectNamed(u"Loaded"_s);
        ContentViewActions actions = f.actions();
        actions.loadedHomeProject = [loaded](QUuid id) {
            return id == loaded.id ? std::optional(loaded) : std::nullopt;
        };
        // A second view over the same area as f.view, so one setSessionState call reaches both.
        // They differ in that this one has the loadedHomeProject action and a model state with
        // hasWebsiteHome set, which lets the last check compare the two.
        ContentView view(f.area, actions, TavlinWebsiteRoute::home(),
                         ContentViewOwners{nullptr, &f.desktopSettings, &f.importOwner, &f.connectors});
        ContentViewModelState state;
        state.hasWebsiteHome = true;
        view.setModelState(state);

        // The session is signed in but lists no projects, so the project can come from the
        // dashboard lookup alone.
        f.area.setSessionState(SessionState::empty());
        QCOMPARE(view.websiteProject(loaded.id), std::optional(loaded));
        // The dashboard still knows the project in these states, yet the lookup must return
        // nothing: the session state is checked before the dashboard is consulted.
        for (const SessionState &state :
             {SessionState::loading(), SessionState::offline(true), SessionState::failed(u"x"_s)}) {
            f.area.setSessionState(state);
            QVERIFY(!view.websiteProject(loaded.id));
        }
        // Once the session has a list, its projects are found by id, and an id known to neither
        // source gives an empty result.
        f.area.setSessionState(SessionState::projects({f.listed}));
        QCOMPARE(view.websiteProject(f.listed.id)->title, u"Wedding"_s);
        QVERIFY(!view.websiteProject(QUuid::createUuid()));
        // Without a dashboard only the session's list counts.
        QVERIFY(!f.view->websiteProject(loaded.id));
    }

    void theNewProjectDialogKeepsItsDraftUntilCancelOrSuccess()
    {
        Fixture f;
        int captures = 0, restores = 0;
        // The hooks count how often the dialog saves the focus when it opens and gives it back
        // when it closes.
        f.view->setProjectCreationFocusHooks([&] { ++captures; }, [&] { ++restores; });
        f.openListedProject();
        QVERIFY(f.view->projectCreationCommand().isEnabled);
        f.view->presentProjectCreation();
        // Presenting an open dialog again must change nothing. A second capture would store a
        // focus inside the dialog in place of the one to return to, hence captures stays at 1.
        f.view->presentProjectCreation();
        QVERIFY(f.view->isProjectCreationPresented());
        QCOMPARE(captures, 1);
        QVERIFY(!f.view->websiteSettingsCommand().isEnabled);
        QVERIFY(!f.view->projectCreationCommand().isEnabled);

        // Only a typed title or a chosen type holds an update back; spaces do not.
        QVERIFY(!f.view->hasUnsavedProjectCreationDraft());
        f.view->setProjectTitleDraft(u"   "_s);
        QVERIFY(!f.view->hasUnsavedProjectCreationDraft());
        // Neither a usable title nor a type is set at this point. The submission must start
        // nothing, which the single recorded "create" line further down confirms.
        f.view->submitProjectCreation();
        f.view->setSelectedProjectTypeRawValue(u"wedding"_s);
        QVERIFY(f.view->hasUnsavedProjectCreationDraft());
        f.view->submitProjectCreation(); // a title of spaces starts nothing
        f.view->setProjectTitleDraft(u" Anna & Tom "_s);
        f.view->setProjectKeyPeopleDraft(u"Anna, Tom"_s);
        f.view->submitProjectCreation();
        // Three submissions have been made and one line is recorded, the one with both a real
        // title and a type. The spaces around "Anna & Tom" are still there, so the view tests the
        // title for blankness but passes it on untrimmed.
        QCOMPARE(f.takeCalls(), QStringList{u"create: Anna & Tom |Anna, Tom|wedding"_s});

        // A running creation cannot be abandoned.
        f.change([](ContentViewModelState &s) { s.projectCreationState = ProjectCreationState::creating(); });
        // With the model in the creating state, cancel is ignored: the dialog stays up and the
        // model gets no cancelCreation call.
        f.view->cancelProjectCreation();
        QVERIFY(f.view->isProjectCreationPresented());
        QVERIFY(f.calls.isEmpty());

        // Success closes the dialog, opens the new project and continues a waiting editor job.
        f.view->requestProjectCreationFromConnector(job(u"j1"_s));
        const QUuid created = QUuid::createUuid();
        // The created state alone triggers the whole sequence; no further call from the test is
        // needed. The new id is in no session list yet, and the route still moves to it.
        f.change([created](ContentViewModelState &s) {
            s.projectCreationState = ProjectCreationState::created(created);
        });
        QVERIFY(!f.view->isProjectCreationPresented());
        QCOMPARE(f.view->websiteRoute()->route(), TavlinWebsiteRoute::project(created));
        QCOMPARE(f.view->workspaceRoute()->selectedStage(), Stage::files);
        QVERIFY(f.view->projectTitleDraft().isEmpty() && !f.view->selectedProjectType());
        QVERIFY(f.calls.contains(u"acknowledge"_s));
        // The waiting job is released on success as well as on cancel, so a later dialog does not
        // inherit it.
        QVERIFY(!f.view->connectorProjectCreationRequest());
        // After success the window moves on to the new project, so the focus is not handed back to
        // where it was. Cancel is the path that restores it, as the count of 1 at the end shows.
        QCOMPARE(restores, 0);

        // Cancel clears the fields and gives the focus back.
        f.change([](ContentViewModelState &s) { s.projectCreationState = ProjectCreationState::idle(); });
        f.view->presentProjectCreation();
        f.view->setProjectTitleDraft(u"Draft"_s);
        f.view->cancelProjectCreation();
        QVERIFY(!f.view->isProjectCreationPresented());
        QVERIFY(f.view->projectTitleDraft().isEmpty());
        QCOMPARE(restores, 1);
    }

    // Each row pairs a picker result with the exact list of model calls it must cause. Cancelling
    // is no error and never yields a failure message, while an empty selection is treated like a
    // broken panel.
    void pickerResultsReachTheModel_data()
    {
        QTest::addColumn<TimelineImporterResult>("result");
        QTest::addColumn<QStringList>("calls");
        // One unexpected value serves several rows, because it converts to the result type
        // whichever intent it is paired with.
        const auto cancelled = std::unexpected(TimelineImporterPresentationError::userCancelled);
        const auto broken = std::unexpected(TimelineImporterPresentationError::panelUnavailable);
        const QString fileText = u"Tavlin could not open the selected media file. Try again."_s;
        const QString folderText = u"Tavlin could not open the selected media folder. Try again."_s;
        // A cancelled relink makes no call at all, unlike a cancelled timeline, which still has to
        // report finishPicker.
        QTest::newRow("relink cancelled")
            << TimelineImporterResult{Intent::relink({}), cancelled} << QStringList();
        QTest::newRow("relink failed") << TimelineImporterResult{Intent::relink({}), broken}
                                       << QStringList{u"relinkFailed:"_s + fileText};
        QTest::newRow("relink chose nothing") << TimelineImporterResult{Intent::relink({}), QList<QUrl>{}}
                                              << QStringList{u"relinkFailed:"_s + fileText};
        // When several files come back, the first is used and the rest are ignored without a
        // message: a.mov and b.mov give one relink, to a.mov.
        QTest::newRow("relink takes the first")
            << TimelineImporterResult{Intent::relink({}), QList<QUrl>{file(u"a.mov"_s), file(u"b.mov"_s)}}
            << QStringList{u"relink:a.mov"_s};
        QTest::newRow("folder chose nothing") << TimelineImporterResult{Intent::addMediaRoot(), QList<QUrl>{}}
                                              << QStringList{u"searchFailed:"_s + folderText};
        QTest::newRow("folder replaced")
            << TimelineImporterResult{Intent::replaceMediaRoot({}), QList<QUrl>{file(u"Media"_s)}}
            << QStringList{u"replaceRoot:Media"_s};
        // The timeline rows also fix when the picker is reported finished: after a cancel and
        // after a failure, with the failure message first. An accepted file is attached and makes
        // no finishPicker call.
        QTest::newRow("timeline cancelled")
            << TimelineImporterResult{Intent::timeline(), cancelled} << QStringList{u"finishPicker"_s};
        QTest::newRow("timeline failed")
            << TimelineImporterResult{Intent::timeline(), broken}
            << QStringList{u"fail:Tavlin could not open this timeline."_s, u"finishPicker"_s};
        QTest::newRow("timeline accepted")
            << TimelineImporterResult{Intent::timeline(), QList<QUrl>{file(u"Cut.fcpxml"_s)}}
            << QStringList{u"attach:Cut.fcpxml"_s};
    }

    void pickerResultsReachTheModel()
    {
        QFETCH(TimelineImporterResult, result);
        Fixture f;
        f.openListedProject();
        // Drops anything recorded while the project was being opened, so the comparison covers the
        // picker result alone.
        f.takeCalls();
        f.view->handleTimelineImporterResult(result);
        QTEST(f.calls, "calls");
        // A submission becomes pending exactly when a file was attached. value(0) is used rather
        // than an index because the cancelled relink leaves the list empty.
        QCOMPARE(f.importOwner.isSubmissionPending(), f.calls.value(0).startsWith(u"attach:"_s));
    }

    void aSecondTimelineOrAWrongFileIsNotAttached()
    {
        Fixture f;
        f.openListedProject();
        // Stands for a timeline already handed over and not yet settled. The second, valid file is
        // then dropped without an error; the model just learns that the picker is finished.
        f.importOwner.setSubmissionPending(true);
        f.view->handleTimelineImporterResult({Intent::timeline(), QList<QUrl>{file(u"Cut.fcpxml"_s)}});
        QCOMPARE(f.takeCalls(), QStringList{u"finishPicker"_s});
        f.importOwner.setSubmissionPending(false);
        f.view->handleTimelineImporterResult({Intent::timeline(), QList<QUrl>{file(u"notes.txt"_s)}});
        const QStringList calls = f.takeCalls();
        // The size is checked first because the next lines index the list. The refusal must carry
        // its own message, different from the general one for a panel that could not be opened.
        QCOMPARE(calls.size(), 2);
        QVERIFY(calls[0].startsWith(u"fail:"_s) &&
                calls[0] != u"fail:Tavlin could not open this timeline."_s);
        QCOMPARE(calls[1], u"finishPicker"_s);
        // The import phase ending clears the pending submission.
        f.importOwner.setSubmissionPending(true);
        // Two steps are needed: parsing is a running phase and keeps the submission pending, and
        // moving on from it to failed ends the import and clears the flag, so another timeline can
        // be attached.
        f.change([](ContentViewModelState &s) { s.timelineImportPhase = TimelineImportPhase::parsing; });
        QVERIFY(f.importOwner.isSubmissionPending());
        f.change([](ContentViewModelState &s) { s.timelineImportPhase = TimelineImportPhase::failed; });
        QVERIFY(!f.importOwner.isSubmissionPending());
    }

    void changeHandlersKeepTheWindowConsistent()
    {
        Fixture f;
        f.openListedProject();
        // A new speaker identity context closes the sheet opened for the old one.
        const AudioSpeakerIdentityContext context{f.listed.id, QUuid::createUuid(), 1};
        f.change([context](ContentViewModelState &s) { s.speakerIdentityContext = context; });
        f.view->setSpeakerIdentityPresented(true);
        QVERIFY(f.view->speakerIdentitySheet());
        // Project and second id stay the same and just the session generation goes from 1 to 2.
        // That already makes it a different context, so the sheet must not stay open over it.
        f.change([](ContentViewModelState &s) { s.speakerIdentityContext->sessionGeneration = 2; });
        QVERIFY(!f.view->isSpeakerIdentityPresented());

        // Leaving files closes a timeline picker, not a relink picker.
        f.importOwner.presentPicker(Intent::relink({}), true);
        // The relink picker was opened for a missing file, not for the files stage, so it survives
        // the switch to transcript. It is then cancelled by hand to leave the owner free for the
        // timeline picker.
        f.view->selectWorkspaceStage(Stage::transcript);
        QVERIFY(f.importOwner.isPickerPresented());
        f.importOwner.cancelPicker();
        f.view->selectWorkspaceStage(Stage::files);
        f.importOwner.presentPicker(Intent::timeline(), true);
        f.view->selectWorkspaceStage(Stage::compose);
        QVERIFY(!f.importOwner.isPickerPresented());

        // An export settings failure shows for the open project only, in the window's language.
        f.settings.setLocale(TavlinPresentationLocale::ru);
        // The failure belongs to a random project, not the selected one, so no message may appear.
        // Setting the listed project's id next produces it.
        f.change(
            [](ContentViewModelState &s) { s.exportSettingsWriteFailureProjectID = QUuid::createUuid(); });
        QVERIFY(!f.view->workspacePresentation()->deliveryMessage());
        f.change([&](ContentViewModelState &s) { s.exportSettingsWriteFailureProjectID = f.listed.id; });
        QCOMPARE(f.view->workspacePresentation()->deliveryMessage(),
                 u"Настройки экспорта не сохранены. Проверьте соединение и выберите их ещё раз."_s);
        // Another selected story clears it.
        f.change([](ContentViewModelState &s) { s.workspaceSnapshot.selectedStoryID = QUuid::createUuid(); });
        // The model still carries the failure's project id here. The message goes away because the
        // selected story changed, and the unchanged failure must not bring it back.
        QVERIFY(!f.view->workspacePresentation()->deliveryMessage());
    }

    // The sheets the root view opens over the window draw in the window's theme and follow a change of
    // it while they are open.
    void theRootViewsSheetsDrawInTheWindowsTheme()
    {
        Fixture f;
        AudioShortGenerationStore shorts(std::make_shared<test::FakeAudioShortGenerationAPI>(),
                                         std::make_shared<VolatileTokenStore>());
        // Set before the model state announces hasShortGenerationStore, because the view fetches
        // the store through the shortGenerationStore action, and that returns this pointer.
        f.shortStore = &shorts;
        f.settings.setTheme(TavlinTheme::dark);
        f.openListedProject();
        const AudioSpeakerIdentityContext context{f.listed.id, QUuid::createUuid(), 1};
        // Both sheets depend on the model: the speaker sheet needs an identity context and the
        // generator needs the store flag. They go in together before either sheet is presented.
        f.change([context](ContentViewModelState &s) {
            s.speakerIdentityContext = context;
            s.hasShortGenerationStore = true;
        });
        f.view->setSpeakerIdentityPresented(true);
        f.view->setShortGeneratorPresented(true);
        QVERIFY(f.view->speakerIdentitySheet() && f.view->shortGeneratorSheet());
        // Computes the expected colors straight from the theme's palette, so the comparison does
        // not depend on what the view has set.
        const auto colors = [](TavlinTheme theme) {
            return TavlinPaletteColors::from(TavlinThemePalette::palette(theme));
        };
        // The sheets draw in the window's theme.
        QCOMPARE(Theme::currentColors(), colors(TavlinTheme::dark));
        // The change is made with both sheets open, and the colors are polled for rather than read
        // at once.
        f.settings.setTheme(TavlinTheme::light);
        QTRY_COMPARE(Theme::currentColors(), colors(TavlinTheme::light));

        // The connector sheet follows the theme and the language while it is open.
        f.view->setConnectorsPresented(true);
        QVERIFY(f.view->connectorSheet());
        f.settings.setTheme(TavlinTheme::dark);
        f.settings.setLocale(TavlinPresentationLocale::ru);
        // Theme and language were changed back to back. Waiting for the language, the later of the
        // two, lets the next lines read the theme and the other sheet's language directly.
        QTRY_COMPARE(f.view->connectorSheet()->locale(), TavlinPresentationLocale::ru);
        QCOMPARE(f.view->connectorSheet()->theme(), TavlinTheme::dark);
        QCOMPARE(f.view->speakerIdentitySheet()->locale(), TavlinPresentationLocale::ru);
    }

    void theEndOfTheSessionResetsTheWindow()
    {
        Fixture f;
        f.openListedProject();
        f.view->presentProjectCreation();
        // This and the following lines move the draft, sheet, export buffer and stage away from
        // their resting values, so that the reset has something to undo.
        f.view->setProjectTitleDraft(u"Draft"_s);
        f.view->setConnectorsPresented(true);
        f.view->workspacePresentation()->selectExportBuffer(1.5);
        f.view->workspaceRoute()->setSelectedStage(Stage::scripts);
        QVERIFY(f.view->connectorSheet());

        // A session still running keeps it all.
        f.area.setSessionState(SessionState::offline(true));
        QVERIFY(f.view->isProjectCreationPresented() && f.view->isConnectorsPresented());

        f.area.setSessionState(SessionState::signedOut());
        QVERIFY(!f.view->isProjectCreationPresented());
        QVERIFY(!f.view->isConnectorsPresented());
        QVERIFY(!f.view->isShortGeneratorPresented() && !f.view->isSpeakerIdentityPresented());
        QVERIFY(f.view->projectTitleDraft().isEmpty());
        QCOMPARE(f.view->websiteRoute()->route(), TavlinWebsiteRoute::home());
        // The buffer returns from 1.5 to 0.5 and the stage from scripts to files. The origin is
        // lifecycle here, not explicit_ as after opening a project, which tells this reset apart
        // from a choice by the user.
        QCOMPARE(f.view->workspacePresentation()->selectedExportBuffer(), 0.5);
        QCOMPARE(f.view->workspaceRoute()->selectedStage(), Stage::files);
        QCOMPARE(f.view->workspaceRoute()->selectionOrigin(), Origin::lifecycle);
        // The closed sheet did not turn into a new-project dialog.
        QVERIFY(!f.view->isProjectCreationPresented());
    }

    void theAccountIsRefreshedPerSession()
    {
        Fixture f;
        f.area.setSessionState(SessionState::loading());
        // The key joins the session generation and whether a session is active, so "0:false" is
        // generation 0 while loading. A change in either half makes a new key and so a new
        // refresh.
        QCOMPARE(f.view->sessionTaskKey(), u"0:false"_s);
        f.view->appear();
        // The view has appeared, but with the inactive key nothing is refreshed yet.
        QVERIFY(f.calls.isEmpty());
        f.area.setSessionState(SessionState::empty());
        QCOMPARE(f.view->sessionTaskKey(), u"0:true"_s);
        QTRY_COMPARE(f.calls.count(u"refreshAccount"_s), 1);
        // The session state stays the same and the generation alone moves from 0 to 1. That counts
        // as a new session, so the account is fetched a second time.
        f.change([](ContentViewModelState &s) { s.sessionGeneration = 1; });
        QTRY_COMPARE(f.calls.count(u"refreshAccount"_s), 2);
        f.view->disappear();
    }

    void editorJobsOpenTheConnectorSheetOncePerNews()
    {
        Fixture f;
        f.connectors.setIncoming({job(u"j1"_s)});
        // Instance and job are fresh ids that do not match the incoming job j1. The wake-up asks
        // for the sheet as such and need not name a listed job.
        const QUrl wakeup(u"tavlin://connector?instance=%1&job=%2"_s.arg(
            QUuid::createUuid().toString(QUuid::WithoutBraces),
            QUuid::createUuid().toString(QUuid::WithoutBraces)));
        // Signed out: the wake-up waits.
        f.area.setSessionState(SessionState::signedOut());
        NotificationCenter::defaultCenter().post(connectorWakeupNotification(), QVariant::fromValue(wakeup));
        QVERIFY(!f.view->isConnectorsPresented());
        // The gate remembers the wake-up while nobody is signed in. When a session starts the
        // sheet opens and the flag is cleared, so one wake-up opens the sheet once.
        QVERIFY(f.view->connectorPresentationGate().explicitWakeup);
        f.area.setSessionState(SessionState::empty());
        QVERIFY(f.view->isConnectorsPresented());
        QVERIFY(!f.view->connectorPresentationGate().explicitWakeup);
        f.view->setConnectorsPresented(false);

        // A foreign URL changes nothing.
        NotificationCenter::defaultCenter().post(connectorWakeupNotification(),
                                                 QVariant::fromValue(QUrl(u"tavlin://connector/extra"_s)));
        // The extra path segment makes the URL something other than a wake-up. Job j1 is still
        // incoming, but it was already shown, so it does not reopen the sheet either.
        QVERIFY(!f.view->isConnectorsPresented());

        // While the new-project dialog is open nothing is presented.
        f.change([](ContentViewModelState &s) { s.canStartProjectCreation = true; });
        f.view->presentProjectCreation();
        NotificationCenter::defaultCenter().post(connectorWakeupNotification(), QVariant::fromValue(wakeup));
        QVERIFY(!f.view->isConnectorsPresented());
        // Closing the dialog releases the wake-up that arrived while it was open. It was held
        // back, not lost, and no second notification is needed.
        f.view->cancelProjectCreation();
        QVERIFY(f.view->isConnectorsPresented());
    }

    void theConnectorSheetOffersAudioProjectsAndANewOne()
    {
        Fixture f;
        const GeneratedAPI::ProjectResponse video = projectNamed(u"Clip"_s, u"video"_s);
        const GeneratedAPI::ProjectResponse leaving = projectNamed(u"Old"_s);
        // Three projects are listed and one may remain: the video is dropped for its kind, and the
        // third because its id is among the pending deletions set next.
        f.area.setSessionState(SessionState::projects({f.listed, video, leaving}));
        f.change([&](ContentViewModelState &s) {
            s.pendingProjectDeletionIDs = {leaving.id};
            s.canStartProjectCreation = true;
            s.selectedProjectID = f.listed.id;
        });
        const QList<ConnectorReceivingProject> receiving = f.view->connectorReceivingProjects();
        QCOMPARE(receiving.size(), 1);
        QCOMPARE(receiving[0].id, f.listed.id);
        QVERIFY(f.view->canAcceptTimeline());
        // The same project stays selected; a timeline that is still loading is enough to refuse
        // another one.
        f.change([](ContentViewModelState &s) { s.isTimelineLoading = true; });
        QVERIFY(!f.view->canAcceptTimeline());
        f.area.setSessionState(SessionState::empty());
        QVERIFY(f.view->connectorReceivingProjects().isEmpty());

        // Closing the sheet does not open the dialog; asking for a new project from it does, once.
        f.view->setConnectorsPresented(true);
        f.view->setConnectorsPresented(false);
        QVERIFY(!f.view->isProjectCreationPresented());
        f.view->setConnectorsPresented(true);
        // This closes the sheet and opens the dialog in one call. The flag that links the two
        // steps must be used up by then, or a later plain close of the sheet would open the dialog
        // again.
        f.view->requestProjectCreationFromConnector(job(u"j2"_s));
        QVERIFY(!f.view->isConnectorsPresented());
        QVERIFY(f.view->isProjectCreationPresented());
        QVERIFY(!f.view->createProjectAfterConnectorClose());
        QCOMPARE(f.view->connectorProjectCreationRequest()->jobID, u"j2"_s);
        // Cancelling the dialog drops the waiting job.
        f.view->cancelProjectCreation();
        QVERIFY(!f.view->connectorProjectCreationRequest());
    }

    void aJobTheWorkspaceDidNotTakeShowsTheSheetAgain()
    {
        Fixture f;
        f.openListedProject();
        const LocalConnectorRequest request = job(u"j3"_s);
        f.connectors.setIncoming({request});
        // Leaves the project's route first, so the check below can tell whether an untaken job
        // still moved the window to the project.
        f.view->websiteRoute()->setRoute(TavlinWebsiteRoute::home());
        // The last argument is the session generation the job was started under; the model's is 0,
        // so it matches. waitFor runs the event loop until the coroutine has finished, so the
        // checks see its final effect.
        QCoro::waitFor(f.view->runConnectorJobInProject(request, f.listed.id, 0));
        QVERIFY(f.view->isConnectorsPresented());
        QCOMPARE(f.view->websiteRoute()->route(), TavlinWebsiteRoute::home());
        f.view->setConnectorsPresented(false);
        // A session that changed meanwhile leaves the screen alone.
        QCoro::waitFor(f.view->runConnectorJobInProject(request, f.listed.id, 7));
        QVERIFY(!f.view->isConnectorsPresented());
    }

    void playbackIdentitiesFollowTheStageOnScreen()
    {
        Fixture f;
        f.openListedProject();
        // The window starts on the files stage, where the materials player is presented. Scripts
        // and transcript present the transcript player, and export presents neither.
        QVERIFY(f.view->isSelectedProjectShown());
        QVERIFY(f.view->currentMaterialsAudioArtifactIdentity().isMaterialsPresented);
        QVERIFY(!f.view->currentTranscriptAudioArtifactIdentity().isPlaybackPresented);
        f.view->selectWorkspaceStage(Stage::scripts);
        QVERIFY(!f.view->currentMaterialsAudioArtifactIdentity().isMaterialsPresented);
        QVERIFY(f.view->currentTranscriptAudioArtifactIdentity().isPlaybackPresented);
        f.view->selectWorkspaceStage(Stage::export_);
        QVERIFY(!f.view->currentTranscriptAudioArtifactIdentity().isPlaybackPresented);

        // Showing the transcript player again restarts its preparation; nothing else does.
        const TranscriptPlaybackTaskIdentity before = f.view->transcriptPlaybackTaskIdentity();
        f.view->selectWorkspaceStage(Stage::transcript);
        TranscriptPlaybackTaskIdentity after = f.view->transcriptPlaybackTaskIdentity();
        QCOMPARE(after.retryGeneration, before.retryGeneration + 1);
        // The one field expected to change is set back, then the whole identity is compared, which
        // proves that no other part of it moved.
        after.retryGeneration = before.retryGeneration;
        QCOMPARE(after, before);
        f.view->retryTranscriptPlayback();
        // One step came from showing the player again and one from this explicit retry, so the
        // count is two above the starting value.
        QCOMPARE(f.view->transcriptPlaybackRetryGeneration(), before.retryGeneration + 2);

        // Cloud audio alone is never authoritative local playback.
        f.change([&](ContentViewModelState &s) {
            // Selection, materials and audio all name the listed project, so a mismatch of
            // projects cannot be the reason the identity comes out empty. What remains is that the
            // audio is in the cloud.
            s.workspaceSnapshot.selectedProjectID = f.listed.id;
            s.workspaceSnapshot.materials.projectID = f.listed.id;
            s.workspaceSnapshot.materials.audioReadDisposition =
                ProjectMaterialsAudioReadDisposition::cloudCurrent({f.listed.id, QUuid::createUuid(), 1});
        });
        const TranscriptAudioArtifactIdentity transcript = f.view->currentTranscriptAudioArtifactIdentity();
        QVERIFY(!transcript.projectID && !transcript.hasAuthoritativeLocalPlayback);

        // Another project's route shows neither player.
        f.view->websiteRoute()->setRoute(TavlinWebsiteRoute::project(QUuid::createUuid()));
        // The model's selection and the transcript stage are unchanged; the route alone now names
        // another project, and that hides the player.
        QVERIFY(!f.view->isSelectedProjectShown());
        QVERIFY(!f.view->currentTranscriptAudioArtifactIdentity().isPlaybackPresented);
    }

    void theRootViewsPlayersStartAtRestAndEndOnce()
    {
        Fixture f;
        for (const bool materials : {true, false}) {
            // The two players have different types, so both are cast to QObject and read through
            // their properties, letting one set of checks cover them.
            QObject *owner = materials ? static_cast<QObject *>(f.view->materialsAudioPlayback())
                                       : static_cast<QObject *>(f.view->transcriptAudioPlayback());
            QVERIFY(owner->property("waveformPeaks").value<QList<float>>().isEmpty());
            QCOMPARE(owner->property("currentTime").toDouble(), 0.0);
            QCOMPARE(owner->property("duration").toDouble(), 0.0);
            QVERIFY(!owner->property("isPlaying").toBool());
            QVERIFY(!owner->property("isAvailable").toBool());
            QVERIFY(!owner->property("isLoading").toBool());
        }
        QCOMPARE(f.view->transcriptAudioPlayback()->speed(), 1.0f);
        QCOMPARE(MaterialsAudioPlaybackOwner::peakCount, qint64(256));
        QCOMPARE(AudioTranscriptPlaybackOwner::peakCount, qint64(240));
        QVERIFY(!f.view->materialsAudioPlayback()->hasPreparationTask());
        // The lifetime owner must hold the same player objects the view exposes; otherwise closing
        // the window would end other players than those on screen.
        QCOMPARE(f.view->playbackLifetime()->materialsPlayback(), f.view->materialsAudioPlayback());
        QCOMPARE(f.view->playbackLifetime()->transcriptPlayback(), f.view->transcriptAudioPlayback());

        f.openListedProject();
        f.importOwner.presentPicker(Intent::timeline(), true);
        f.view->endPlaybackOnWindowClose();
        QVERIFY(f.view->playbackLifetime()->isTerminated());
        QVERIFY(!f.importOwner.isPickerPresented());
        // Read after the first close, because that close may itself change it. The second close
        // must leave it as it is, which shows that ending twice does the work once.
        const auto generation = f.view->materialsAudioPlayback()->configurationGeneration();
        f.view->endPlaybackOnWindowClose();
        QCOMPARE(f.view->materialsAudioPlayback()->configurationGeneration(), generation);
    }

    void theHomeFallbackListsTheSessionsProjects()
    {
        Fixture f;
        f.openListedProject();
        const QVariantList entries = f.view->homeFallbackProjects();
        QCOMPARE(entries.size(), 1);
        const QString identifier = entries[0].toMap().value(u"identifier"_s).toString();
        // The identifier is a fixed prefix followed by the project's id without braces, in lower
        // case, so it can be predicted from the id alone.
        QCOMPARE(identifier,
                 u"home-fallback-project-"_s + f.listed.id.toString(QUuid::WithoutBraces).toLower());
        QCOMPARE(identifier, identifier.toLower());
        // Creation is allowed because openListedProject set canStartProjectCreation. Opening the
        // dialog withdraws it although the model state has not changed.
        QVERIFY(f.view->canCreateProject());
        f.view->presentProjectCreation();
        QVERIFY(!f.view->canCreateProject());

        // The banner asks only an account with an unconfirmed address.
        QVERIFY(!f.view->showsEmailVerificationBanner());
        GeneratedAPI::UserResponse user;
        user.emailVerified = false;
        f.change([user](ContentViewModelState &s) { s.desktopAccountUser = user; });
        QVERIFY(f.view->showsEmailVerificationBanner());
    }
};

TAVLIN_TEST(ContentViewHandlersTest)

} // namespace content_view_handlers_test

#include "ContentViewHandlersTest.moc"
