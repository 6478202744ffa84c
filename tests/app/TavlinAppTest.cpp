/*
 * Runs the application object inside the test process and checks what its window, commands,
 * dialogs and start-up do, with the service and usually the engine replaced by fakes. makeApp puts
 * a fresh fake service in api_ and empties engines_; the model's factory then appends an engine
 * whenever it is asked for one, so a test can steer both sides while the application runs.
 * Start-up stands still at an engine's gate until the test opens it, which makes a window that
 * ends in the middle of a start repeatable. signIn queues the service's answers in api_ before it
 * signs in, so api_ must belong to the app it is given. Smaller tests go without the application
 * and exercise command titles, wakeup URLs and the single-instance socket directly.
 */
#include "app/TavlinApp.h"
#include "../model/FakeSessionServices.h"
#include "app/SingleInstance.h"
#include "connectors/ConnectorWakeupURL.h"
#include "engine/Sidecar.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "session/VolatileTokenStore.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/shell/AudioWorkspaceShellPresenter.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tavlin_app_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// An engine whose ping waits for its gate.
class GatedSidecar final : public EngineSidecar
{
public:
    // Shared so that a command still waiting can hold the gate on its own; a test opens it through
    // engines_.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    // Succeeds at once, so a start is held up by the command that follows and not by this call.
    QCoro::Task<SidecarResult<void>> start() override { co_return SidecarResult<void>(); }
    QCoro::Task<SidecarResult<SidecarEvent>> send(QString, JSONValue::Object) override
    {
        // The copy lives in the coroutine's frame. Without it, a sidecar released while the
        // command is suspended would take the gate with it, and the command would resume on a
        // destroyed object.
        auto held = gate;
        co_await held->pass();
        SidecarEvent event;
        event.id = 1;
        // The answer to whatever command is sent: the arguments are ignored, so a test cannot tell
        // commands apart by the reply.
        event.payload = {{QStringLiteral("ok"), JSONValue(true)},
                         {QStringLiteral("engineVersion"), JSONValue(QStringLiteral("1.0"))}};
        co_return event;
    }
};

// One letter from U+0400 to U+04FF, both ends included, is enough: "О программе Tavlin" counts in
// spite of its Latin word, and an empty text does not count.
bool isCyrillic(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'\u0400' && c <= u'\u04FF'; });
}

// What an open dialog shows the user: its labels and the text of its accept button.
QStringList openDialogTexts(const QFileDialog &dialog)
{
    QStringList texts;
    // Labels without text, such as those that show just an icon, are left out: they hold no
    // Cyrillic and would make speaksRussian fail in a fully translated dialog.
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    // Either lookup can give null, when the dialog has no button box or the box has no Open
    // button; the list is then shorter, which is why a caller checks its size before trusting the
    // language checks.
    if (const auto *box = dialog.findChild<QDialogButtonBox *>())
        if (const QPushButton *open = box->button(QDialogButtonBox::Open))
            texts.append(open->text());
    return texts;
}

bool speaksRussian(const QFileDialog &dialog)
{
    // Needs Cyrillic in all of the texts, while speaksEnglish needs it in none, so a
    // half-translated dialog satisfies neither. Both are true for an empty list.
    const QStringList texts = openDialogTexts(dialog);
    return std::all_of(texts.cbegin(), texts.cend(), isCyrillic);
}

bool speaksEnglish(const QFileDialog &dialog)
{
    const QStringList texts = openDialogTexts(dialog);
    return std::none_of(texts.cbegin(), texts.cend(), isCyrillic);
}

std::unique_ptr<UserDefaults> defaultsWithLocale(std::optional<QString> locale)
{
    // An empty optional leaves the key unset, which is a different case from a stored string that
    // names no known locale.
    auto defaults = std::make_unique<VolatileUserDefaults>();
    if (locale)
        defaults->setValue(TavlinPresentationSettings::localeKey, *locale);
    return defaults;
}

} // namespace

class TavlinAppTest : public QmlTestCase
{
    Q_OBJECT

    std::shared_ptr<FakeAPIClient> api_;
    // In order of creation: front() is the engine of the first start, back() that of the latest,
    // and the size is the number of engines the model has asked for since makeApp.
    std::vector<std::shared_ptr<GatedSidecar>> engines_;

    // A real-run application whose engine and service are fakes.
    std::unique_ptr<TavlinApp> makeApp(int *updaterStarts = nullptr, int *registrations = nullptr)
    {
        // Assigned before the dependencies are built, as they take this very object; a test that
        // later queues answers or reads call counts through api_ then speaks to the model's own
        // service.
        api_ = std::make_shared<FakeAPIClient>();
        engines_.clear();
        auto dependencies = modelDependencies(api_, std::make_shared<VolatileTokenStore>());
        // Captures the fixture, so the app must not ask for an engine after the fixture is gone.
        // The engine is kept here as well as handed out, which lets a test open its gate even
        // after the model has let go of it.
        dependencies.engineSidecarFactory = [this]() -> SidecarResult<std::shared_ptr<EngineSidecar>> {
            engines_.push_back(std::make_shared<GatedSidecar>());
            return engines_.back();
        };
        auto app = std::make_unique<TavlinApp>(
            AppModelFactoryResult{std::make_unique<AppModel>(std::move(dependencies)), true},
            defaultsWithLocale({}));
        TavlinAppUpdater updater;
        // The counters are captured as plain pointers, and null means that nobody counts. A caller
        // that passes them declares its ints before the app, so that they outlive the callbacks.
        updater.start = [updaterStarts] {
            if (updaterStarts)
                ++*updaterStarts;
        };
        updater.registerBlockers = [registrations](AppModel &) {
            if (registrations)
                ++*registrations;
        };
        // Installed before the app is returned, so a start-up begun by the test finds the counting
        // hooks in place. A later setUpdater call, as in anArmedUpdateKeepsTheWindowOpen, puts
        // other hooks in their place.
        app->setUpdater(std::move(updater));
        return app;
    }

    // Signs in through the model with the service's answers for an account that lists projects.
    void signIn(TavlinApp &app, QList<GeneratedAPI::ProjectResponse> projects)
    {
        // Both answers are queued before the call, because waitFor runs the sign-in to its end and
        // leaves no moment to supply them afterwards. The root view may follow a little later, so
        // callers poll it.
        api_->loginScript.queue.push_back(
            GeneratedAPI::AuthResponse{QStringLiteral("token"), QStringLiteral("bearer"), user()});
        api_->listScript.queue.push_back(std::move(projects));
        QCoro::waitFor(
            app.model().signIn(QStringLiteral("ada@example.com"), QStringLiteral("correct horse")));
    }

private Q_SLOTS:
    void menuTitlesFollowOnlyTheExactRussianLocale_data()
    {
        // Optional rather than a plain string, so that a row can tell "no key" from a stored
        // value.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("settings");
        const QString enAbout = QStringLiteral("About Tavlin"),
                      enCheck = QStringLiteral("Check for Updates…"),
                      enSettings = QStringLiteral("Settings…");
        QTest::newRow("nothing stored") << std::optional<QString>() << enAbout << enCheck << enSettings;
        QTest::newRow("en") << std::optional(QStringLiteral("en")) << enAbout << enCheck << enSettings;
        // This row and the next pin the exact match: neither "RU" nor "ru-RU" is folded or
        // shortened to "ru", so both give the English titles.
        QTest::newRow("upper case") << std::optional(QStringLiteral("RU")) << enAbout << enCheck
                                    << enSettings;
        QTest::newRow("region") << std::optional(QStringLiteral("ru-RU")) << enAbout << enCheck << enSettings;
        QTest::newRow("ru") << std::optional(QStringLiteral("ru")) << QStringLiteral("О программе Tavlin")
                            << QStringLiteral("Проверить обновления…") << QStringLiteral("Настройки…");
    }
    void menuTitlesFollowOnlyTheExactRussianLocale()
    {
        QFETCH(std::optional<QString>, stored);
        // Declared before the settings and the commands built on it, and so destroyed after them.
        auto defaults = defaultsWithLocale(stored);
        TavlinPresentationSettings presentation(*defaults);
        TavlinAppCommands commands(presentation);
        QFETCH(QString, about);
        QFETCH(QString, check);
        QFETCH(QString, settings);
        QCOMPARE(commands.aboutTitle(), about);
        QCOMPARE(commands.checkForUpdatesTitle(), check);
        QCOMPARE(commands.settingsTitle(), settings);
    }

    void commandsRunOnlyWhenOfferedAndEnabled()
    {
        auto defaults = defaultsWithLocale(QStringLiteral("ru"));
        TavlinPresentationSettings settings(*defaults);
        TavlinAppCommands commands(settings);
        int created = 0, imported = 0, opened = 0;
        std::optional<TavlinPresentationLocale> checkedIn;

        // With no command installed yet, the four calls must pass without effect, and the checks
        // below must find the items disabled.
        commands.newProject();
        commands.chooseTimeline();
        commands.openSettings();
        commands.checkForUpdates();
        QVERIFY(!commands.newProjectEnabled() && !commands.chooseTimelineEnabled() &&
                !commands.settingsEnabled());
        QVERIFY(!commands.canCheckForUpdates());

        // The three commands carry different enabled flags, false, true and false, so the counts
        // expected below are 0, 1 and 0: a call that ignored the flag would show up in created or
        // opened.
        commands.setProjectCreationCommand(ProjectCreationCommand{false, [&] { ++created; }});
        commands.setTimelineImportCommand(TimelineImportCommand{true, [&] { ++imported; }});
        commands.setWebsiteSettingsCommand(
            WebsiteSettingsCommand{QStringLiteral("Own title"), false, [&] { ++opened; }});
        // The first hook allows the check and the second records the locale it is given. That
        // locale comes from the stored "ru", which shows that the updater is told the language of
        // the interface.
        commands.setUpdaterHooks(
            {[] { return true; }, [&](TavlinPresentationLocale locale) { checkedIn = locale; }});
        commands.newProject();
        commands.chooseTimeline();
        commands.openSettings();
        commands.checkForUpdates();
        QCOMPARE(created, 0);
        QCOMPARE(imported, 1);
        QCOMPARE(opened, 0);
        // A disabled settings command still gives the item its title.
        QCOMPARE(commands.settingsTitle(), QStringLiteral("Own title"));
        QCOMPARE(checkedIn, std::optional(TavlinPresentationLocale::ru));

        // Taking the command away also takes its title away, so the item returns to the title in
        // the interface language.
        commands.setWebsiteSettingsCommand(std::nullopt);
        QCOMPARE(commands.settingsTitle(), QStringLiteral("Настройки…"));
    }

    // Signing in through the model moves the window to the shell and enables the settings item, which
    // routes there; the project header's rename reaches the model.
    void theRootViewFollowsTheModelsSession()
    {
        auto app = makeApp();
        ContentView &root = app->rootView();
        QVERIFY(!root.isSignedIn());
        QVERIFY(!app->commands().settingsEnabled());
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));

        // Kept in a variable because the same project is listed by the service and later handed to
        // the rename task.
        const GeneratedAPI::ProjectResponse listed = project(QStringLiteral("Wedding"));
        signIn(*app, {listed});
        // Polled, since the view follows the model through the event loop; the content item in the
        // next check appears only once the window has switched to the shell.
        QTRY_VERIFY(root.isSignedIn());
        QTRY_VERIFY(app->window()->findChild<QQuickItem *>(QStringLiteral("signed-in-content")));
        QVERIFY(app->commands().settingsEnabled());
        app->commands().openSettings();
        QCOMPARE(root.websiteRoute()->route(), TavlinWebsiteRoute::settings());

        // This model has no home operations, so the header is told the project is unavailable.
        const auto renamed = QCoro::waitFor(root.projectRenameTask(listed)(QStringLiteral("New title")));
        // Checked before error() is read: a failing QVERIFY leaves the test, so the error is taken
        // from a failed result alone.
        QVERIFY(!renamed);
        QCOMPARE(renamed.error(), WebsiteHomeFailure::unavailable);
    }

    void theRootViewOpensAProjectThroughTheModel()
    {
        auto app = makeApp();
        ContentView &root = app->rootView();
        const GeneratedAPI::ProjectResponse listed = project(QStringLiteral("Wedding"));
        signIn(*app, {listed});
        QTRY_VERIFY(root.isSignedIn());
        // The view's copy of the state must carry the model's current session generation; an older
        // one would mean that the view still shows the time before the sign-in.
        QCOMPARE(root.modelState().sessionGeneration, app->model().sessionGeneration());
        QVERIFY(root.modelState().canStartProjectCreation);

        // Moves away from the files stage first. Otherwise the check below that opening a project
        // selects files could pass without anything having been reset.
        root.workspaceRoute()->setSelectedStage(AudioWorkspaceStage::scripts);
        root.openWebsiteProject(listed.id);
        // The opened project must agree in three places: the model's selection here, the route on
        // the next line and the workspace snapshot further down.
        QCOMPARE(app->model().selectedProjectID(), std::optional(listed.id));
        QCOMPARE(root.websiteRoute()->route(), TavlinWebsiteRoute::project(listed.id));
        QCOMPARE(root.workspaceRoute()->selectedStage(), AudioWorkspaceStage::files);
        QVERIFY(root.workspaceShell()->header());
        QCOMPARE(root.audioWorkspaceSnapshot().selectedProjectID, std::optional(listed.id));

        // The new-project dialog's submit reaches the model's creation (which the fake service refuses)
        // and the dialog keeps its fields for another try.
        root.presentProjectCreation();
        // The drafts are filled in after the dialog is presented and before it is submitted, so
        // the check at the end compares against text that went through a submit.
        root.setProjectTitleDraft(QStringLiteral("Anna & Tom"));
        root.setSelectedProjectType(AudioProjectType::wedding);
        root.submitProjectCreation();
        // The refusal arrives asynchronously, so the state is polled; the dialog is examined only
        // after that, when a wrongly closed one would already be gone.
        QTRY_COMPARE(app->model().projectCreationState().kind, ProjectCreationState::Kind::failed);
        QVERIFY(root.isProjectCreationPresented());
        QCOMPARE(root.projectTitleDraft(), QStringLiteral("Anna & Tom"));
    }

    void windowShowsItsMenusAndShortcutsReachTheCommands()
    {
        auto app = makeApp();
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        // Key events need a window that is really on screen, so the test waits for its exposure
        // before it sends the shortcut.
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QVERIFY(app->window()->findChild<QObject *>(QStringLiteral("main-menu-bar")));
        QVERIFY(app->window()->findChild<QObject *>(QStringLiteral("file-menu")));
        // Not signed in: the root view offers no new project.
        QVERIFY(!app->commands().newProjectEnabled());
        // The shortcut is pressed once while the command is disabled and once, below, after the
        // sign-in. The first press proves that the key obeys the command's state and does not open
        // the dialog by a path of its own.
        QTest::keyClick(app->window(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!app->rootView().isProjectCreationPresented());

        signIn(*app, {project(QStringLiteral("Wedding"))});
        // Waits for the command before pressing the key, as a press that came too early would be
        // dropped and not repeated.
        QTRY_VERIFY(app->commands().newProjectEnabled());
        QTest::keyClick(app->window(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(app->rootView().isProjectCreationPresented());
        // The dialog is open: neither a second one nor the settings page.
        QVERIFY(!app->commands().newProjectEnabled());
        QVERIFY(!app->commands().settingsEnabled());
    }

    void theWindowStartsTheRealEngineAndItsClosingStopsIt()
    {
        // Set here because makeApp, which would install the gated engine, is not used in this
        // test.
        api_ = std::make_shared<FakeAPIClient>();
        // No factory: the model's own, which verifies and starts the built engine.
        auto app = std::make_unique<TavlinApp>(
            AppModelFactoryResult{
                std::make_unique<AppModel>(modelDependencies(api_, std::make_shared<VolatileTokenStore>())),
                true},
            defaultsWithLocale({}));
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        // Waits for the start to leave Starting, not for Ready. An engine that fails is then
        // reported by the next check at once instead of after the full 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!app->model().engineState().is<EngineState::Starting>(), 15000);
        QVERIFY(app->model().engineState().is<EngineState::Ready>());
        // The cast is needed for the process id, which the test reads from the concrete Sidecar.
        // The pointer is held to the end of the test, so the process must end because the window
        // closed and not because the last owner of the engine went away.
        const auto engine = std::dynamic_pointer_cast<Sidecar>(app->model().sidecar());
        QVERIFY(engine);
        const auto pid = engine->processID();
        QVERIFY(pid);
        QTRY_VERIFY(app->model().didStart());

        // The spy is attached before the window is closed, so that a signal sent from within
        // close() is counted too.
        QSignalSpy ended(app.get(), &TavlinApp::windowEnded);
        app->window()->close();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
        QVERIFY(!app->model().sidecar());
        // Gone, or at most a zombie waiting for its parent to read its status.
        auto running = [pid] {
            // A stat file that cannot be opened means the process is gone. Otherwise the state is
            // the letter after the command name, which stands in parentheses and may itself hold
            // spaces or parentheses, hence the search for the last one. In "4711 (engine) Z 1" the
            // last parenthesis is at index 12, and index 14 gives "Z", which counts as ended.
            QFile stat(QStringLiteral("/proc/%1/stat").arg(*pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
        };
        QTRY_VERIFY_WITH_TIMEOUT(!running(), 5000);
    }

    void anArmedUpdateKeepsTheWindowOpen()
    {
        auto app = makeApp();
        bool mayQuit = false;
        TavlinAppUpdater updater;
        // Reads mayQuit anew at each attempt to close, so the test can lift the refusal later
        // without installing another updater.
        updater.shouldTerminate = [&] { return mayQuit; };
        app->setUpdater(std::move(updater));
        QString error;
        QVERIFY2(app->showWindow(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QSignalSpy ended(app.get(), &TavlinApp::windowEnded);
        app->window()->close();
        QVERIFY(app->window()->isVisible());
        // Gives the event loop time to deliver an end of window that was merely queued; a count
        // read straight after close() could miss it.
        QTest::qWait(20);
        QCOMPARE(ended.count(), 0);
        // The same window is closed again, which shows that the refusal left it able to end
        // normally.
        mayQuit = true;
        app->window()->close();
        QTRY_COMPARE(ended.count(), 1);
    }

    void closingTheWindowDuringEngineStartSkipsTheSessionButStartsTheUpdater()
    {
        int updaterStarts = 0, registrations = 0;
        auto app = makeApp(&updaterStarts, &registrations);
        // The task runs on its own from here and is awaited further down; in between it waits at
        // the engine's gate, which is where the window is ended.
        const auto startUp = app->startUpTask();
        // The engine must exist before the window ends, or the test would cover an end before the
        // start and engines_.front() would have nothing to return.
        QTRY_COMPARE(int(engines_.size()), 1);
        QSignalSpy ended(app.get(), &TavlinApp::windowEnded);
        app->endOfWindow();
        QTRY_COMPARE(ended.count(), 1);
        // Opened before waitFor, which would otherwise wait for a start-up that cannot get past
        // the gate. By now the window has ended, so the start resumes into a state that has
        // changed under it.
        engines_.front()->gate->open();
        QCoro::waitFor(startUp);
        QVERIFY(!app->model().didStart());
        // No read of the user or of the project list was made, which confirms from the service's
        // side that the session was skipped.
        QCOMPARE(api_->currentUserScript.calls + api_->listScript.calls, 0);
        // The updater belongs to the start-up and not to the session, so it has started once
        // although the session was skipped.
        QCOMPARE(updaterStarts, 1);
        QCOMPARE(registrations, 1);
        QVERIFY(!app->model().sidecar());

        // A second window starts the engine again and the session for the first time.
        const auto second = app->startUpTask();
        // Another engine with a closed gate of its own: opening the first one had no effect on it,
        // so back() has to be opened as well.
        QTRY_COMPARE(int(engines_.size()), 2);
        engines_.back()->gate->open();
        QCoro::waitFor(second);
        QVERIFY(app->model().didStart());
        QCOMPARE(updaterStarts, 2);

        // A third starts the engine but never a second session.
        const int sessionReads = api_->currentUserScript.calls + api_->listScript.calls;
        // Here the engine is allowed to stop before the next start, unlike in the first round,
        // where the end fell into a start still under way.
        app->endOfWindow();
        QTRY_VERIFY(!app->model().sidecar());
        const auto third = app->startUpTask();
        QTRY_COMPARE(int(engines_.size()), 3);
        engines_.back()->gate->open();
        QCoro::waitFor(third);
        // Compared with the count taken before the third start, because the second window's
        // session has made its own reads and the total need not be zero.
        QCOMPARE(api_->currentUserScript.calls + api_->listScript.calls, sessionReads);
    }

    // The open and save dialogs are Qt widgets outside the Qt Quick window: they speak the interface
    // language and wear the chosen theme, and follow a change of either while one is open.
    void theFileDialogsFollowTheInterfaceLanguageAndTheme()
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's own Russian translations are not installed here (scripts/setup installs them)");
        auto app = makeApp();
        TavlinPresentationSettings &settings = app->settings();
        settings.setLocale(TavlinPresentationLocale::ru);
        settings.setTheme(TavlinTheme::dark);

        QFileDialog dialog;
        // Qt's own widgets are required: a native dialog has no child labels or buttons for
        // openDialogTexts to find, and its colours are not the application's.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList russian = openDialogTexts(dialog);
        // Guards the language check, which would be true of an empty list. The texts are also kept
        // for the comparison at the end of the test.
        QVERIFY(russian.size() >= 4);
        QVERIFY2(speaksRussian(dialog), qPrintable(russian.join(u" | ")));
        // The role is a pointer to a palette member, so one helper serves different colours and
        // both themes; it turns the palette's hex text into a QColor that can be compared with the
        // dialog's.
        const auto colour = [](TavlinTheme theme, QString TavlinThemePalette::*role) {
            return colorFromHex(TavlinThemePalette::palette(theme).*role);
        };
        QCOMPARE(dialog.palette().color(QPalette::Window),
                 colour(TavlinTheme::dark, &TavlinThemePalette::surface));
        QCOMPARE(dialog.palette().color(QPalette::WindowText),
                 colour(TavlinTheme::dark, &TavlinThemePalette::primaryText));

        // Both change while the dialog is open.
        settings.setLocale(TavlinPresentationLocale::en);
        settings.setTheme(TavlinTheme::light);
        // Polled because widgets learn of a new language or palette through events, which may be
        // delivered after the setters return.
        QTRY_VERIFY(speaksEnglish(dialog));
        // An exact English text is checked as well, since speaksEnglish would also accept labels
        // that merely hold no Cyrillic. The ampersand marks the mnemonic and is part of the
        // label's text.
        QVERIFY2(openDialogTexts(dialog).contains(QStringLiteral("File &name:")),
                 qPrintable(openDialogTexts(dialog).join(u" | ")));
        QTRY_COMPARE(dialog.palette().color(QPalette::Window),
                     colour(TavlinTheme::light, &TavlinThemePalette::surface));
        settings.setLocale(TavlinPresentationLocale::ru);
        QTRY_VERIFY(speaksRussian(dialog));
        // Back in Russian, the first label must read as it did at the start, so switching twice
        // loses no translation.
        QCOMPARE(openDialogTexts(dialog).first(), russian.first());
    }

    // Without Qt's translations on the system the dialogs stay in English and nothing fails.
    void fileDialogsStayInEnglishWithoutQtsTranslations()
    {
        // An empty directory stands in for the translations path, so the outcome does not depend
        // on what is installed on the machine.
        QTemporaryDir empty;
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings(defaults, TavlinTheme::dark);
        settings.setLocale(TavlinPresentationLocale::ru);
        FileDialogAppearance appearance(settings, empty.path());
        QVERIFY(!appearance.speaksInterfaceLanguage());
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // Delivers pending change events first; without this, the dialog could look English simply
        // because it had not yet been told of a change.
        QCoreApplication::processEvents();
        QVERIFY(speaksEnglish(dialog));
        // The theme is applied even though the language could not be, so the two do not depend on
        // each other.
        QCOMPARE(dialog.palette().color(QPalette::Window),
                 colorFromHex(TavlinThemePalette::palette(TavlinTheme::dark).surface));
        settings.setLocale(TavlinPresentationLocale::en);
        // English needs no translation file, so the answer turns true with the same empty
        // directory.
        QVERIFY(appearance.speaksInterfaceLanguage());
    }

    void theTestHostStartsNothing()
    {
        test::ScopedEnvironment environment;
        // The variable is set just while the app is constructed and is restored right after, so
        // the host mode asserted below has to be decided in the constructor.
        environment.set("TAVLIN_XCTEST_HOST", "1");
        int updaterStarts = 0;
        TavlinApp app(QProcessEnvironment::systemEnvironment(), defaultsWithLocale({}));
        environment.restore();
        TavlinAppUpdater updater;
        updater.start = [&] { ++updaterStarts; };
        app.setUpdater(std::move(updater));
        QVERIFY(!app.startsModel());
        // Start-up must still finish in this mode, not hang: waitFor returns only when the task is
        // done.
        QCoro::waitFor(app.startUpTask());
        QCOMPARE(updaterStarts, 0);
        QVERIFY(!app.model().sidecar());
        QCOMPARE(app.model().engineLifecycleGeneration(), AppModel::Generation(0));
        QSignalSpy ended(&app, &TavlinApp::windowEnded);
        app.endOfWindow();
        // Read without polling: with no engine to stop, the end of the window is announced before
        // endOfWindow returns. The generation checked next must still be 0, so the end does not
        // count as an engine change either.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(app.model().engineLifecycleGeneration(), AppModel::Generation(0));
    }

    void wakeupURLs_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        // Two different UUIDs in lower case with hyphens, the form the accepted rows use; the rows
        // place them through %1 and %2.
        const QString a = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
        const QString b = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
        QTest::newRow("canonical") << QStringLiteral("tavlin://connector?instance=%1&job=%2").arg(a, b)
                                   << true;
        // The markers are swapped in the text while the arguments keep their order, so the job
        // comes first and each name still has its own value.
        QTest::newRow("either order")
            << QStringLiteral("tavlin://connector?job=%2&instance=%1").arg(a, b) << true;
        QTest::newRow("upper-case UUID")
            << QStringLiteral("tavlin://connector?instance=%1&job=%2").arg(a.toUpper(), b) << false;
        QTest::newRow("third item") << QStringLiteral("tavlin://connector?instance=%1&job=%2&x=1").arg(a, b)
                                    << false;
        // Two items, the right number, but one name twice and no job: counting the items is not
        // enough.
        QTest::newRow("twice the same")
            << QStringLiteral("tavlin://connector?instance=%1&instance=%2").arg(a, b) << false;
        QTest::newRow("path") << QStringLiteral("tavlin://connector/x?instance=%1&job=%2").arg(a, b) << false;
        QTest::newRow("port") << QStringLiteral("tavlin://connector:80?instance=%1&job=%2").arg(a, b)
                              << false;
        QTest::newRow("user") << QStringLiteral("tavlin://u@connector?instance=%1&job=%2").arg(a, b) << false;
        QTest::newRow("fragment") << QStringLiteral("tavlin://connector?instance=%1&job=%2#f").arg(a, b)
                                  << false;
        QTest::newRow("other host") << QStringLiteral("tavlin://other?instance=%1&job=%2").arg(a, b) << false;
        QTest::newRow("other scheme")
            << QStringLiteral("https://connector?instance=%1&job=%2").arg(a, b) << false;
        // %69 is the letter i, so the name reads "instance" once decoded. arg() gives its two
        // values to the lowest markers, %1 and %2, and leaves %69 in the text.
        QTest::newRow("encoded") << QStringLiteral("tavlin://connector?%69nstance=%1&job=%2").arg(a, b)
                                 << true;
        // A stray ampersand adds an empty item, so here and in the next row the query no longer
        // consists of exactly two items.
        QTest::newRow("trailing empty item")
            << QStringLiteral("tavlin://connector?instance=%1&job=%2&").arg(a, b) << false;
        QTest::newRow("leading empty item")
            << QStringLiteral("tavlin://connector?&instance=%1&job=%2").arg(a, b) << false;
        QTest::newRow("no job") << QStringLiteral("tavlin://connector?instance=%1").arg(a) << false;
        QTest::newRow("instance without =")
            << QStringLiteral("tavlin://connector?instance&job=%1").arg(b) << false;
        QTest::newRow("empty instance")
            << QStringLiteral("tavlin://connector?instance=&job=%1").arg(b) << false;
        QTest::newRow("trailing line break")
            << QStringLiteral("tavlin://connector?instance=%1%0A&job=%2").arg(a, b) << false;
        QTest::newRow("surrounding space")
            << QStringLiteral("tavlin://connector?instance=%20%1&job=%2").arg(a, b) << false;
        QTest::newRow("braces") << QStringLiteral("tavlin://connector?instance={%1}&job=%2").arg(a, b)
                                << false;
        QTest::newRow("no hyphens")
            << QStringLiteral("tavlin://connector?instance=%1&job=%2").arg(QString(a).remove(u'-'), b)
            << false;
        // A lone slash is already a path, so it is refused like the longer path above.
        QTest::newRow("trailing slash")
            << QStringLiteral("tavlin://connector/?instance=%1&job=%2").arg(a, b) << false;
        // The bare @ is enough for a refusal; the user name need not hold a character. The same
        // goes for the empty password and the empty fragment below.
        QTest::newRow("empty user") << QStringLiteral("tavlin://@connector?instance=%1&job=%2").arg(a, b)
                                    << false;
        QTest::newRow("empty password")
            << QStringLiteral("tavlin://:@connector?instance=%1&job=%2").arg(a, b) << false;
        QTest::newRow("password") << QStringLiteral("tavlin://:p@connector?instance=%1&job=%2").arg(a, b)
                                  << false;
        QTest::newRow("empty fragment")
            << QStringLiteral("tavlin://connector?instance=%1&job=%2#").arg(a, b) << false;
        QTest::newRow("connectors") << QStringLiteral("tavlin://connectors?instance=%1&job=%2").arg(a, b)
                                    << false;
        QTest::newRow("no query") << QStringLiteral("tavlin://connector") << false;
    }
    void wakeupURLs()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        // The rule is tested by itself first and then through the application, so a failure shows
        // whether the check or the handling of the opened URL is wrong.
        QCOMPARE(isConnectorWakeupURL(QUrl(url)), accepted);

        auto app = makeApp();
        // The default center is shared by the whole process, so the spy is attached directly
        // before the URL is handled and counts just what follows.
        QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);
        app->handleOpenedURL(QUrl(url));
        QCOMPARE(posted.count(), accepted ? 1 : 0);
        if (accepted) {
            // The first argument of the signal is the notification's name and the second the
            // object it carries, here the URL itself. The last check reads that object as an
            // observer would and must get the same URL back.
            QCOMPARE(posted.front().at(0).toString(), QStringLiteral("pro.tavlin.connectorWakeup.v1"));
            QCOMPARE(posted.front().at(1).toUrl(), QUrl(url));
            QCOMPARE(connectorWakeupURL(posted.front().at(1)), std::optional<QUrl>(QUrl(url)));
        }
    }

    void theWakeupObserverTakesOnlyAWakeupURL()
    {
        const QString text = QStringLiteral("tavlin://connector?instance=0f8fad5b-d9cb-469f-a165-70867728950e"
                                            "&job=7c9e6679-7425-40de-944b-e07fc1f90ae7");
        // The text is a valid wakeup URL but is carried as a string, and that is refused; the same
        // text wrapped in a QUrl is accepted below.
        QVERIFY(!connectorWakeupURL(QVariant(text)));
        QVERIFY(!connectorWakeupURL(QVariant()));
        // A real QUrl whose values are not UUIDs is refused too, so the observer applies the full
        // check and does not rely on the sender.
        QVERIFY(!connectorWakeupURL(QVariant(QUrl(QStringLiteral("tavlin://connector?instance=a&job=b")))));
        QCOMPARE(connectorWakeupURL(QVariant(QUrl(text))), std::optional<QUrl>(QUrl(text)));
        // Compares addresses, not values: repeated calls must return the same object.
        QCOMPARE(&connectorWakeupNotification(), &connectorWakeupNotification());
    }

    void aSecondStartHandsItsURLsToTheRunningInstance()
    {
        QTemporaryDir dir;
        // A socket in a temporary directory keeps the test apart from an instance of the
        // application that may be running on the same machine.
        const QString name = dir.filePath(QStringLiteral("instance.socket"));
        SingleInstance running(name);
        // Nobody listens yet, so the hand-over must report failure; a second start would take that
        // as the sign that it is the first.
        QVERIFY(!SingleInstance(name).forwardToRunningInstance({QUrl(QStringLiteral("tavlin://x"))}, 200));
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &SingleInstance::urlOpened);
        // These values are no UUIDs, so this is not a valid wakeup URL, yet it must arrive
        // unchanged: the socket passes URLs on without judging them.
        const QUrl url(QStringLiteral("tavlin://connector?instance=a&job=b"));
        QVERIFY(SingleInstance(name).forwardToRunningInstance({url}));
        // Sender and receiver share this thread, so the receiver may get its turn only when the
        // polling runs the event loop.
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.front().at(0).toUrl(), url);
        // A second instance does not take over a socket that answers.
        QVERIFY(!SingleInstance(name).listen());
    }

    void aMessageGivesTheURLsOfItsCompleteLines_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QList<QUrl>>("urls");
        // What must remain in the buffer after the call: the start of a line whose end has not
        // been received yet.
        QTest::addColumn<QByteArray>("kept");
        const QUrl a(QStringLiteral("tavlin://connector?instance=a&job=b"));
        const QUrl b(QStringLiteral("tavlin://x"));
        QTest::newRow("two lines") << QByteArray("tavlin://connector?instance=a&job=b\ntavlin://x\n")
                                   << QList<QUrl>{a, b} << QByteArray();
        QTest::newRow("an unfinished line waits")
            << QByteArray("tavlin://x\ntavlin://conn") << QList<QUrl>{b} << QByteArray("tavlin://conn");
        // Three complete lines: an empty one, one with an unclosed bracket in its host, and a good
        // one. One URL comes out, and the buffer is left empty because dropped lines are consumed
        // as well.
        QTest::newRow("empty and invalid lines are dropped")
            << QByteArray("\nhttp://[::1\ntavlin://x\n") << QList<QUrl>{b} << QByteArray();
        QTest::newRow("nothing complete")
            << QByteArray("tavlin://x") << QList<QUrl>{} << QByteArray("tavlin://x");
    }

    void aMessageGivesTheURLsOfItsCompleteLines()
    {
        QFETCH(QByteArray, received);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QByteArray, kept);
        // takeURLs changes the buffer it is given, so the next line compares what is left of
        // received and has to come after this call.
        QCOMPARE(SingleInstance::takeURLs(received), urls);
        QCOMPARE(received, kept);
        // The way back: a message built from the URLs must parse to the same list and leave
        // nothing over, so it has to end with a complete line. The row without URLs covers the
        // empty message.
        QByteArray sent = SingleInstance::message(urls);
        QCOMPARE(SingleInstance::takeURLs(sent), urls);
        QVERIFY(sent.isEmpty());
    }
};

TAVLIN_TEST(TavlinAppTest)

} // namespace tavlin_app_test

#include "TavlinAppTest.moc"
