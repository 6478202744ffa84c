/*
 * Checks the connector settings sheet at three depths: plain functions that turn state into text,
 * widths and enabled flags, the presenter built over a real workspace, and the QML view driven in
 * a window. Presenter and view tests build their own Stage, which keeps its storage in a temporary
 * folder and replaces editor lookup, the clock and the main window's callbacks. They push state
 * into the workspace through its setters, then read the cards back from the presenter or the items
 * from the window. What the sheet asks of the main window ends up in the Stage's lists, so a test
 * can compare requests as well as text.
 */
#include "connectors/LocalConnectorInstaller.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/settings/LocalConnectorWorkspaceViewPresentation.h"
#include "ui/settings/LocalConnectorWorkspaceViewPresenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

namespace local_connector_sheet_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using L = TavlinPresentationLocale;
using Status = LocalConnectorHostStatus;
using Host = LocalConnectorHost;
using Tint = StatusTint;
using OptionalText = std::optional<QString>;
using OptionalProject = std::optional<QUuid>;

namespace {

// Requests, registrations and heartbeats all carry this one instance id, so they belong to the
// same Tavlin instance. The job ids below also become the tail of item names such as
// "local-connector-dismiss-" plus the job id.
const QString instance = u"2f1c7a4e-9b3d-4c1a-8e6f-0a1b2c3d4e5f"_s;
const QString firstJob = u"0a4f3c2e-1b2d-4e5f-8a9b-0c1d2e3f4a5b"_s;
const QString secondJob = u"1b5e4d3f-2c3e-4f60-9bac-1d2e3f4a5b6c"_s;
const QUuid firstProject = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid secondProject = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000002");
// The workspace is given the English text and the sheet shows it in its own language, so tests
// feed this constant in and expect the Russian one out under a Russian locale. Both are compared
// in full, so a change of wording must be made here too.
const QString packageMessage = u"The connector package is missing or damaged. Download Tavlin again."_s;
const QString packageMessageRussian =
    u"Пакет коннектора отсутствует или повреждён. Загрузите Tavlin повторно."_s;

// Builds the same value for the same arguments, which lets a test compare a stored request with a
// freshly made one. The default creation time equals the Stage's starting clock, so the request
// has age 0 there and expires at 1,800,003,600.
LocalConnectorRequest request(Host host, const QString &jobID, qint64 createdAt = 1'800'000'000)
{
    LocalConnectorRequest made;
    made.instanceID = instance;
    made.jobID = jobID;
    made.host = host;
    made.operation = u"receiveTimeline"_s;
    made.createdAt = createdAt;
    made.expiresAt = createdAt + 3600;
    made.payloadFile = u"payload.xml"_s;
    return made;
}

LocalConnectorRegistration registration(Host host)
{
    return {{1, instance, host}, QByteArray("bookmark"), true, std::nullopt};
}

// A workspace over one temporary folder whose installer finds only the editors the test names,
// and a sheet presenter over it that records what it asks of the main window.
struct Stage
{
    // The callbacks capture this, so a Stage must stay at the address where it was built. They
    // read the members when called, not when created, which is why a test can change editors,
    // container or clock afterwards without building a new workspace.
    explicit Stage(L locale = L::en, bool offersCreate = true)
    {
        // The SDK folder is redirected below the temporary root and no test creates it, so a real
        // SDK on the developer's machine is not picked up through this setting.
        LocalConnectorSystemLocations locations;
        locations.resolveSharedSDKFolder = root.filePath(u"SDK"_s);
        LocalConnectorInstaller installer(
            QUrl::fromLocalFile(root.filePath(u"Resources"_s)),
            QUrl::fromLocalFile(root.filePath(u"Applications"_s)),
            QUrl::fromLocalFile(root.filePath(u"Plugins"_s)),
            [this](Host host) -> std::optional<QUrl> {
                // Looks in the current set on each call, so find() still works after the installer
                // has been moved into the workspace. Premiere, for example, resolves to
                // "premiere.app" below the root; the URL is returned whether or not such a folder
                // exists.
                if (!editors.contains(host))
                    return std::nullopt;
                return QUrl::fromLocalFile(root.filePath(rawValue(host) + u".app"_s));
            },
            locations, [](QUrl) -> QCoro::Task<bool> { co_return true; },
            [](QString, QStringList) -> QCoro::Task<LocalConnectorInstallResult> {
                // Both coroutine callbacks finish without suspending and capture nothing, so
                // waiting for an install never depends on an outside process and no closure has to
                // outlive the call.
                co_return LocalConnectorInstallResult{};
            });
        // Container and clock are passed as functions, not values. Assigning stage.container or
        // adding to stage.clock therefore takes effect the next time the workspace asks.
        workspace = std::make_unique<LocalConnectorWorkspace>(
            storage, LocalConnectorWorkspace::FolderChooser{}, std::move(installer),
            [this]() -> std::optional<QString> { return container; }, [this] { return clock; },
            std::make_shared<VolatileSecurityScopedBookmarkClient>());

        LocalConnectorWorkspaceViewPresenter::Inputs inputs;
        inputs.locale = locale;
        // The order matters to the picker tests: row 0 is the prompt, so row 1 is Wedding with
        // firstProject and row 2 is Interview with secondProject.
        inputs.projects = {{firstProject, u"Wedding"_s}, {secondProject, u"Interview"_s}};
        inputs.selectProject = [this](QUuid id) { selected.append(id); };
        // Leaving this callback empty is how a window says it cannot create projects; the incoming
        // card then hides its create button, as incomingButtons() checks.
        if (offersCreate)
            inputs.createProject = [this](LocalConnectorRequest made) { created.append(made); };
        inputs.accept = [this](LocalConnectorRequest made, QUuid id) { accepted.append({made, id}); };
        inputs.close = [this] { ++closes; };
        // The presenter gets a plain pointer, and the Stage keeps ownership of the workspace. The
        // workspace must exist before this line and outlive the presenter.
        sheet = std::make_unique<LocalConnectorWorkspaceViewPresenter>(workspace.get(), std::move(inputs));
    }

    // Replaces the whole set instead of adding to it, then has the workspace look again. An editor
    // left out of the list counts as missing from then on.
    void find(std::initializer_list<Host> hosts)
    {
        editors = hosts;
        workspace->refreshInstallations();
    }

    // The section of the first card opened and a project chosen in its picker.
    void chooseOnFirstCard(int index)
    {
        // The toggle must come first, because choosing a project names no job and applies to the
        // section that is open. Calling this twice on one Stage would close the section again. The
        // index counts the prompt row as 0.
        sheet->toggleExistingDestination(firstJob);
        sheet->chooseReceivingProject(index);
    }

    // Declared first because storage is built from its path, and destroyed last so the folder
    // outlives the workspace that writes below it. The storage folder itself is not created here.
    QTemporaryDir root;
    QString storage = root.filePath(u"Connectors"_s);
    QSet<Host> editors;
    // The shared application-group container; none, as in a build without a team identifier.
    std::optional<QString> container;
    // Whole seconds, moved only by hand. Nothing in a test ages because of real time passing, so
    // heartbeat ages are exact.
    std::int64_t clock = 1'800'000'000;
    std::unique_ptr<LocalConnectorWorkspace> workspace;
    QList<QUuid> selected;
    QList<LocalConnectorRequest> created;
    QList<std::pair<LocalConnectorRequest, QUuid>> accepted;
    int closes = 0;
    // Declared last so it is destroyed first: its callbacks write to the lists above and it points
    // at the workspace, so all of them must still exist while it goes away.
    std::unique_ptr<LocalConnectorWorkspaceViewPresenter> sheet;
};

} // namespace

// Qt Test calls a slot named with _data before its partner and then runs the partner once per row.
// QFETCH finds columns by name and type, so a renamed or retyped column must change in both.
// Because the Q_OBJECT class lives in a .cpp file, the moc output is included at the end.
class LocalConnectorSheetTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void statusLines_data()
    {
        // Row values must have exactly the column's type. Qt Test stores a plain literal as
        // QString, so symbols can be written bare, while optional texts need an explicit
        // OptionalText or one of the typed constants below.
        QTest::addColumn<Status>("status");
        QTest::addColumn<Host>("host");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<OptionalText>("failure");
        QTest::addColumn<L>("locale");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<OptionalText>("detail");
        const OptionalText none;
        const OptionalText openPanel = u"Editor found. Open its Tavlin panel to verify the connection."_s;
        QTest::newRow("missing") << Status::editorMissing << Host::resolve << false << none << L::en
                                 << "circle" << Tint::secondary << none;
        QTest::newRow("requirement") << Status::requirementUnmet << Host::premiere << false << none << L::en
                                     << "exclamationmark.triangle" << Tint::orange << none;
        QTest::newRow("not installed") << Status::notInstalled << Host::finalCut << false << none << L::en
                                       << "circle" << Tint::secondary << none;
        // The Creative Cloud advice needs both conditions, Premiere and a requested install. The
        // later rows drop one each, Premiere without a request and Resolve with one, and both fall
        // back to the general open-panel text.
        QTest::newRow("premiere requested")
            << Status::waitingForPanel << Host::premiere << true << none << L::en << "clock"
            << Tint::secondary
            << OptionalText(
                   u"Complete installation in Creative Cloud, then open the Tavlin panel in Premiere."_s);
        QTest::newRow("premiere requested, ru")
            << Status::waitingForPanel << Host::premiere << true << none << L::ru << "clock"
            << Tint::secondary
            << OptionalText(u"Завершите установку в Creative Cloud и откройте панель Tavlin в Premiere."_s);
        QTest::newRow("premiere not requested") << Status::waitingForPanel << Host::premiere << false << none
                                                << L::en << "clock" << Tint::secondary << openPanel;
        QTest::newRow("resolve requested") << Status::waitingForPanel << Host::resolve << true << none
                                           << L::en << "clock" << Tint::secondary << openPanel;
        QTest::newRow("connected") << Status::panelConnected << Host::premiere << false << none << L::en
                                   << "checkmark.circle.fill" << Tint::green << none;
        QTest::newRow("needs timeline") << Status::panelNeedsTimeline << Host::resolve << false << none
                                        << L::en << "checkmark.circle" << Tint::green << none;
        QTest::newRow("stale")
            << Status::panelStale << Host::finalCut << false << none << L::ru << "wifi.slash" << Tint::orange
            << OptionalText(u"Откройте панель Tavlin в редакторе. Статус обновится автоматически."_s);
        // A failed connection with no recorded text gives the warning symbol but no detail line,
        // so the detail must not be assumed present whenever the symbol is a triangle.
        QTest::newRow("failed without text") << Status::connectionFailed << Host::resolve << false << none
                                             << L::en << "exclamationmark.triangle" << Tint::orange << none;
        QTest::newRow("failure text in Russian")
            << Status::connectionFailed << Host::resolve << false << OptionalText(packageMessage) << L::ru
            << "exclamationmark.triangle" << Tint::orange << OptionalText(packageMessageRussian);
        // Shows two rules at once. The failure text replaces the stale-panel advice in the detail,
        // while symbol and tint still follow the status. "Disk full" comes back unchanged in
        // Russian, because a text without a translation is shown as it was recorded.
        QTest::newRow("failure text before any status rule")
            << Status::panelStale << Host::premiere << true << OptionalText(u"Disk full"_s) << L::ru
            << "wifi.slash" << Tint::orange << OptionalText(u"Disk full"_s);
    }
    void statusLines()
    {
        QFETCH(Status, status);
        QFETCH(Host, host);
        QFETCH(bool, requested);
        QFETCH(OptionalText, failure);
        QFETCH(L, locale);
        QFETCH(QString, symbol);
        QFETCH(Tint, tint);
        QFETCH(OptionalText, detail);
        // Appearance depends on the status alone; locale, host, request and failure affect only
        // the detail checked below.
        QCOMPARE(statusAppearance(status), (LocalConnectorStatusAppearance{symbol, tint}));
        // A symbol name is just a string, so a misspelt or unmapped one would otherwise show up
        // only as an empty icon.
        QVERIFY(!statusSymbolPath(symbol).isEmpty());
        QCOMPARE(statusDetail(locale, status, host, requested, failure), detail);
    }

    void installButton_data()
    {
        QTest::addColumn<L>("locale");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qreal>("width");
        // With all three flags false the title is "Install". The next three rows set one flag
        // each, which proves that any single one is enough for "Reinstall".
        QTest::newRow("new") << L::en << false << false << false << "Install" << 112.0;
        QTest::newRow("connected") << L::en << true << false << false << "Reinstall" << 112.0;
        QTest::newRow("installed") << L::en << false << true << false << "Reinstall" << 112.0;
        QTest::newRow("requested") << L::en << false << false << true << "Reinstall" << 112.0;
        // The width follows the language and not the title: both Russian rows expect 150 although
        // "Переустановить" is longer, so the button keeps its size when its title changes.
        QTest::newRow("new, ru") << L::ru << false << false << false << "Установить" << 150.0;
        QTest::newRow("requested, ru") << L::ru << false << false << true << "Переустановить" << 150.0;
    }
    void installButton()
    {
        QFETCH(L, locale);
        QFETCH(bool, connected);
        QFETCH(bool, installed);
        QFETCH(bool, requested);
        QFETCH(QString, title);
        QFETCH(qreal, width);
        QCOMPARE(installTitle(locale, connected, installed, requested), title);
        QCOMPARE(installButtonWidth(locale), width);
    }

    void installEnabling()
    {
        // The two version sets differ in whether the last entry, 2.0.0, is above the middle one,
        // 1.9.0. That difference blocks Premiere alone; Resolve and Final Cut stay enabled with
        // the same evidence.
        const LocalConnectorVersionEvidence newerPanel{std::nullopt, u"1.9.0"_s, u"2.0.0"_s};
        const LocalConnectorVersionEvidence samePanel{u"1.9.0"_s, u"1.9.0"_s, u"1.9.0"_s};
        QVERIFY(!installEnabled(Host::premiere, false, newerPanel));
        QVERIFY(installEnabled(Host::resolve, false, newerPanel));
        QVERIFY(installEnabled(Host::finalCut, false, newerPanel));
        QVERIFY(installEnabled(Host::premiere, false, samePanel));
        // The second argument overrides the versions: once it is true, even matching versions
        // leave the button disabled for all hosts.
        for (const Host host : allLocalConnectorHosts)
            QVERIFY(!installEnabled(host, true, samePanel));
    }

    void guidance()
    {
        LocalConnectorHostInstallation lacking{QUrl(u"file:///Premiere.app"_s), u"25.0"_s, {}, u"Update"_s};
        // An unmet requirement outranks the flag, so the result is requirement even with true
        // passed. Once the requirement is reset, true gives no guidance and false gives the
        // installation steps.
        QCOMPARE(guidanceKind(lacking, true), LocalConnectorGuidance::requirement);
        lacking.requirement.reset();
        QCOMPARE(guidanceKind(lacking, true), LocalConnectorGuidance::none);
        QCOMPARE(guidanceKind(lacking, false), LocalConnectorGuidance::steps);
        // The English Resolve text is compared in full, line breaks included. The Russian Final
        // Cut text is checked by its first step only.
        QCOMPARE(editorSteps(L::en, Host::resolve),
                 u"1. Install the panel and restart Resolve.\n2. Open Workspace \u2192 Workflow Integrations "
                 u"\u2192 "
                 u"Tavlin.\n3. Send a timeline; the finished edit returns to its original project."_s);
        QVERIFY(editorSteps(L::ru, Host::finalCut).startsWith(u"1. Установите помощник Tavlin."_s));
    }

    void acceptEnabling_data()
    {
        QTest::addColumn<OptionalProject>("chosen");
        QTest::addColumn<OptionalProject>("selected");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("canReceive");
        QTest::addColumn<bool>("enabled");
        const OptionalProject first = firstProject;
        const OptionalProject second = secondProject;
        // The one row that enables the button. Those after it each break the conditions in one
        // way, so a failing row name points at the condition that was lost.
        QTest::newRow("ready") << first << first << true << false << true << true;
        // Two empty optionals compare equal, so testing that the chosen project equals the
        // selected one would not be enough. This row makes sure that a choice must also be
        // present.
        QTest::newRow("nothing chosen")
            << OptionalProject() << OptionalProject() << true << false << true << false;
        // The window still shows another project, so accepting now would pair the timeline with a
        // project that is not open yet.
        QTest::newRow("window not switched yet") << first << second << true << false << true << false;
        QTest::newRow("name not loaded") << first << first << false << false << true << false;
        QTest::newRow("busy") << first << first << true << true << true << false;
        QTest::newRow("cannot receive") << first << first << true << false << false << false;
    }
    void acceptEnabling()
    {
        QFETCH(OptionalProject, chosen);
        QFETCH(OptionalProject, selected);
        QFETCH(bool, named);
        QFETCH(bool, busy);
        QFETCH(bool, canReceive);
        QFETCH(bool, enabled);
        QCOMPARE(acceptEnabled(chosen, selected, named, busy, canReceive), enabled);
    }

    void destinationSection()
    {
        // The function takes the old choice and returns a new one without changing its argument,
        // so the result has to be assigned back. Starting from an empty choice, it opens the
        // section on the given job with no project picked.
        LocalConnectorDestinationChoice choice = toggleExistingDestination({}, firstJob);
        QCOMPARE(choice, (LocalConnectorDestinationChoice{firstJob, std::nullopt}));
        choice.explicitlySelectedProject = firstProject;
        // Opening on another card moves the section there and forgets the choice.
        choice = toggleExistingDestination(choice, secondJob);
        QCOMPARE(choice, (LocalConnectorDestinationChoice{secondJob, std::nullopt}));
        choice.explicitlySelectedProject = firstProject;
        // The second click on the same card closes it and clears the choice.
        QCOMPARE(toggleExistingDestination(choice, secondJob), LocalConnectorDestinationChoice{});
    }

    void editorsAndDeliveries()
    {
        QMap<Host, LocalConnectorHostInstallation> installations;
        // Being in the map is not the same as being found. Resolve has an entry without an
        // application URL and Premiere has no entry at all, and both are reported missing; only
        // Final Cut has a URL.
        installations.insert(Host::resolve, {});
        installations.insert(Host::finalCut, {QUrl(u"file:///FinalCut.app"_s), {}, {}, {}});
        QCOMPARE(foundEditors(installations), QList<Host>{Host::finalCut});
        QCOMPARE(missingEditors(installations), (QList<Host>{Host::premiere, Host::resolve}));
        for (const Host host : allLocalConnectorHosts)
            installations.insert(host, {QUrl(u"file:///Editor.app"_s), {}, {}, {}});
        // Compares the order as well as the content: found editors come out in the order of
        // allLocalConnectorHosts, so cards do not move about between refreshes.
        QCOMPARE(foundEditors(installations),
                 QList<Host>(allLocalConnectorHosts.begin(), allLocalConnectorHosts.end()));
        QVERIFY(missingEditors(installations).isEmpty());

        // Five deliveries with job ids "0" to "4" give "2", "3" and "4": the last three of the
        // list, still oldest first. A shorter list is returned whole, as the two-entry case shows.
        QList<LocalConnectorRequest> sent;
        for (int i = 0; i < 5; ++i)
            sent.append(request(Host::resolve, QString::number(i)));
        const auto recent = recentDeliveries(sent);
        QCOMPARE(recent.size(), 3);
        QCOMPARE(recent.front().jobID, u"2"_s);
        QCOMPARE(recent.back().jobID, u"4"_s);
        QCOMPARE(recentDeliveries(sent.mid(0, 2)).size(), 2);

        QCOMPARE(deliveryRow(L::en, sent[0], u"imported"_s).state, u"Imported"_s);
        QCOMPARE(deliveryRow(L::ru, sent[0], u"imported"_s).state, u"Импортировано"_s);
        // Without a recorded state the row says it is still waiting, so a missing state is never
        // shown as an import that succeeded.
        QCOMPARE(deliveryRow(L::en, sent[0], std::nullopt).state, u"Awaiting import confirmation"_s);
        QCOMPARE(deliveryRow(L::en, sent[0], std::nullopt).editorName, u"DaVinci Resolve"_s);
        // The time of a delivery in the interface language's form, whatever the system's locale.
        LocalConnectorRequest evening = sent[0];
        // The date is built in local time and the row formats it in local time, so the result is
        // 21:05 in whatever time zone the test runs. English is checked by prefix because the
        // spacing and form of the PM suffix come from locale data.
        evening.createdAt = QDateTime(QDate(2026, 3, 4), QTime(21, 5)).toSecsSinceEpoch();
        QCOMPARE(deliveryRow(L::ru, evening, std::nullopt).time, u"21:05"_s);
        QVERIFY(deliveryRow(L::en, evening, std::nullopt).time.startsWith(u"9:05"_s));
    }

    void editorCards()
    {
        Stage stage(L::ru);
        stage.find({Host::premiere, Host::resolve});
        // Recorded in English on purpose, with the sheet in Russian, so the card has to translate
        // it when it is built.
        stage.workspace->setConnectionFailures({{Host::resolve, packageMessage}});

        const auto cards = stage.sheet->editorCards();
        // The indexes below rely on card order. The Stage keeps its editors in a QSet, which has
        // none, so the order must come from the code that builds the cards.
        QCOMPARE(cards.size(), 2);
        // Premiere without a bundle version lacks the required version: no button, the manual route.
        const LocalConnectorEditorCard &premiere = cards[0];
        QCOMPARE(premiere.identifier, u"local-connector-host-premiere"_s);
        QVERIFY(!premiere.showsInstall);
        QVERIFY(!premiere.requirement.isEmpty());
        QCOMPARE(premiere.manualRoute, u"Пока можно передать XML вручную через «Материалы» и «В монтаж»."_s);
        QVERIFY(premiere.steps.isEmpty());
        QVERIFY(premiere.showsPanelVersion);
        QCOMPARE(premiere.status.title, u"Требуется совместимая версия"_s);
        // Resolve's failure text outranks its status and is shown in Russian; no version line.
        const LocalConnectorEditorCard &resolve = cards[1];
        QCOMPARE(resolve.status.identifier, u"local-connector-status-resolve"_s);
        QCOMPARE(resolve.status.detail, packageMessageRussian);
        QVERIFY(!resolve.showsPanelVersion);
        QVERIFY(resolve.versionWarning.isEmpty());

        // Final Cut was not named in find(), so it gets a row here instead of a card: two cards
        // and one row account for the three editors.
        const auto missing = stage.sheet->missingEditorRows();
        QCOMPARE(missing.size(), 1);
        QCOMPARE(missing[0].identifier, u"local-connector-host-finalCut"_s);
        QCOMPARE(missing[0].notFound, u"Не найден на этом компьютере"_s);
        QCOMPARE(stage.sheet->editorsFound(), 2);
    }

    // A reinstall held back by a panel newer than the package, or one it cannot compare with it, is
    // the sheet's message in the sheet's language; the next message replaces it. The editor's
    // missing failure, recorded in English, reads in the sheet's language too.
    void blockedReinstallAndInstallFailureMessages_data()
    {
        QTest::addColumn<L>("locale");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("unavailable");
        QTest::newRow("en") << L::en
                            << u"The running panel version could not be compared with the Tavlin package. "
                               u"Reinstall is unavailable; update Tavlin."_s
                            << u"The editor or its required integration SDK is unavailable."_s;
        QTest::newRow("ru") << L::ru
                            << u"Не удалось сравнить версию работающей панели с пакетом Tavlin. "
                               u"Переустановка недоступна; обновите Tavlin."_s
                            << u"Редактор или необходимый SDK недоступен. Проверьте указанную версию."_s;
    }

    void blockedReinstallAndInstallFailureMessages()
    {
        QFETCH(L, locale);
        QFETCH(QString, warning);
        QFETCH(QString, unavailable);
        Stage stage(locale);
        // The folder name must match the path the Stage's lookup builds, and it is created before
        // find() so that the refresh already sees it on disk.
        QVERIFY(QDir().mkpath(stage.root.filePath(u"premiere.app"_s)));
        stage.find({Host::premiere});
        LocalConnectorHeartbeat heartbeat;
        heartbeat.instanceID = instance;
        heartbeat.host = Host::premiere;
        // The panel reports a version, but the Stage has no Resources folder on disk to hold a
        // package. The expected text is therefore the one for versions that cannot be compared.
        heartbeat.adapterVersion = u"2.0.0"_s;
        // Age 0 by the Stage's clock, so the panel counts as connected and its version is taken
        // into account.
        heartbeat.updatedAt = stage.clock;
        stage.workspace->setConnected({{Host::premiere, heartbeat}});

        // waitFor runs the event loop until the coroutine ends, so the state below is final. The
        // held-back reinstall appears both as the sheet's message and as the warning on Premiere's
        // card, with the same text.
        QCoro::waitFor(stage.workspace->installEditorConnector(Host::premiere));
        QVERIFY(stage.workspace->blockedReinstall().has_value());
        QCOMPARE(stage.sheet->messageText(), warning);
        QCOMPARE(stage.sheet->editorCards().front().versionWarning, warning);

        // A new message takes the place of the reinstall warning. It is set in English for both
        // rows, and only the Russian sheet should change it.
        stage.workspace->setMessage(packageMessage);
        QCOMPARE(stage.sheet->messageText(), locale == L::ru ? packageMessageRussian : packageMessage);

        // Resolve is not in the Stage's editor set, so the install fails at once. The failure
        // replaces the package message set just before.
        QCoro::waitFor(stage.workspace->installEditorConnector(Host::resolve));
        QCOMPARE(stage.sheet->messageText(), unavailable);
    }

    // Without a shared container the Final Cut panel can never connect: its card says what the build
    // lacks, in the sheet's language; the other editors do not depend on it.
    void finalCutCardNamesAMissingSharedFolder_data()
    {
        QTest::addColumn<L>("locale");
        QTest::addColumn<QString>("start");
        QTest::newRow("en") << L::en << u"This Tavlin build has no developer team identifier"_s;
        QTest::newRow("ru") << L::ru << u"У этой сборки Tavlin нет идентификатора команды разработчика"_s;
    }

    void finalCutCardNamesAMissingSharedFolder()
    {
        QFETCH(L, locale);
        QFETCH(QString, start);
        Stage stage(locale);
        QVERIFY(QDir().mkpath(stage.root.filePath(u"premiere.app"_s)));
        stage.find({Host::premiere, Host::finalCut});
        auto cards = stage.sheet->editorCards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(cards[0].sharedFolderNotice.isEmpty());
        QVERIFY2(cards[1].sharedFolderNotice.startsWith(start), qPrintable(cards[1].sharedFolderNotice));
        // The notice only informs: the install button stays on the card while the shared folder is
        // missing.
        QVERIFY(cards[1].showsInstall);

        // Only the path is supplied; no folder is created. The cards are asked for again without a
        // refresh in between, which shows that the container is looked up anew and not remembered
        // from the first call.
        stage.container = stage.root.filePath(u"TEAM.pro.tavlin.Connectors"_s);
        cards = stage.sheet->editorCards();
        QVERIFY(cards[1].sharedFolderNotice.isEmpty());
    }

    void heartbeatAgesWithoutWorkspaceChange()
    {
        Stage stage;
        stage.find({Host::finalCut});
        LocalConnectorHeartbeat heartbeat;
        heartbeat.instanceID = instance;
        heartbeat.host = Host::finalCut;
        heartbeat.adapterVersion = u"1.0.0"_s;
        // The heartbeat is 15 seconds old and still counts as connected. After the clock moves on
        // by 3 it is 18 seconds old and counts as stopped, so the limit lies between those ages. A
        // change to the limit may need new numbers here.
        heartbeat.updatedAt = stage.clock - 15;
        stage.workspace->setConnected({{Host::finalCut, heartbeat}});
        stage.workspace->setLastSeen({{Host::finalCut, heartbeat.updatedAt}});

        LocalConnectorEditorCard card = stage.sheet->editorCards().front();
        QVERIFY(card.status.title.startsWith(u"Panel connected"_s));
        QCOMPARE(card.install.title, u"Reinstall"_s);
        QVERIFY(card.steps.isEmpty());

        // Created after the setup so that it counts only what tick() emits, not the signals caused
        // by the setters above.
        QSignalSpy changes(stage.sheet.get(), &LocalConnectorWorkspaceViewPresenter::changed);
        // Moving the clock notifies nobody. Without tick() the sheet would keep showing a
        // connected panel, because no workspace state has changed.
        stage.clock += 3;
        stage.sheet->tick();
        QCOMPARE(changes.size(), 1);
        card = stage.sheet->editorCards().front();
        QCOMPARE(card.status.title, u"Panel stopped responding"_s);
        // The title drops back because the live panel was the only reason for "Reinstall": nothing
        // was installed or requested here. For the same reason the steps return.
        QCOMPARE(card.install.title, u"Install"_s);
        QVERIFY(!card.steps.isEmpty());

        stage.workspace->setBusy(true);
        QVERIFY(!stage.sheet->editorCards().front().install.isEnabled);
        QVERIFY(!stage.sheet->refreshControl().isEnabled);
    }

    void incomingCards()
    {
        Stage stage;
        // Puts the offers straight into the workspace, so no storage or transfer is involved.
        // Their order becomes the order of the cards.
        stage.workspace->setIncoming({request(Host::resolve, firstJob), request(Host::premiere, secondJob)});
        auto cards = stage.sheet->incomingCards();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].title, u"Timeline received"_s);
        QCOMPARE(cards[0].editorName, u"DaVinci Resolve"_s);
        QCOMPARE(cards[0].dismiss.identifier, u"local-connector-dismiss-"_s + firstJob);
        QVERIFY(cards[0].showsCreate && cards[0].showsUseExisting);
        QCOMPARE(cards[0].pickerChoices, (QStringList{u"Choose a project"_s, u"Wedding"_s, u"Interview"_s}));

        // Only the job id is passed in, and the callback receives the whole matching request.
        // Using the second card's id shows that the lookup does not simply take the first.
        stage.sheet->createProject(secondJob);
        QCOMPARE(stage.created, QList<LocalConnectorRequest>{request(Host::premiere, secondJob)});

        // Choosing asks the main window to switch; the button waits for it, its name and readiness.
        stage.chooseOnFirstCard(2);
        QCOMPARE(stage.selected, QList<QUuid>{secondProject});
        cards = stage.sheet->incomingCards();
        QVERIFY(cards[0].sectionOpen);
        QVERIFY(!cards[1].sectionOpen);
        QCOMPARE(cards[0].pickerIndex, 2);
        QVERIFY(!cards[0].accept.isEnabled);
        // Plays the main window's part: it reports the switch, the loaded name and its readiness.
        // Together with the choice made earlier these satisfy acceptEnabled(), and the button
        // turns on without choosing again.
        stage.sheet->setSelectedProject(secondProject);
        stage.sheet->setProjectName(u"Interview"_s);
        stage.sheet->setCanReceive(true);
        QVERIFY(stage.sheet->incomingCards()[0].accept.isEnabled);
        stage.sheet->acceptTimeline(firstJob);
        QCOMPARE(stage.accepted.size(), 1);
        QCOMPARE(stage.accepted[0].first, request(Host::resolve, firstJob));
        QCOMPARE(stage.accepted[0].second, secondProject);

        // The prompt row clears the choice without asking the window for anything.
        stage.sheet->chooseReceivingProject(0);
        QCOMPARE(stage.selected.size(), 1);
        QVERIFY(!stage.sheet->incomingCards()[0].accept.isEnabled);
        // Accepting is refused inside the presenter too, not just by a disabled button: with no
        // project chosen the callback is not called and the count stays at 1.
        stage.sheet->acceptTimeline(firstJob);
        QCOMPARE(stage.accepted.size(), 1);
    }

    void incomingButtons_data()
    {
        QTest::addColumn<L>("locale");
        QTest::addColumn<bool>("offersCreate");
        QTest::addColumn<bool>("hasProjects");
        QTest::addColumn<LocalConnectorIncomingButtonWidths>("widths");
        // The four widths are dismiss, create, use existing and accept, in that order, as the
        // comparison in incomingButtons() builds them.
        QTest::newRow("en") << L::en << true << true
                            << LocalConnectorIncomingButtonWidths{104, 180, 200, 190};
        QTest::newRow("ru") << L::ru << true << true
                            << LocalConnectorIncomingButtonWidths{104, 206, 220, 238};
        // Widths depend on the language only, so hiding both optional buttons leaves the same
        // numbers as the first English row.
        QTest::newRow("neither button")
            << L::en << false << false << LocalConnectorIncomingButtonWidths{104, 180, 200, 190};
    }
    void incomingButtons()
    {
        QFETCH(L, locale);
        QFETCH(bool, offersCreate);
        QFETCH(bool, hasProjects);
        QFETCH(LocalConnectorIncomingButtonWidths, widths);
        Stage stage(locale, offersCreate);
        // The Stage always starts with two projects, so the empty case has to remove them before
        // the card is read.
        if (!hasProjects)
            stage.sheet->setProjects({});
        stage.workspace->setIncoming({request(Host::finalCut, firstJob)});
        const LocalConnectorIncomingCard card = stage.sheet->incomingCards().front();
        QCOMPARE(card.showsCreate, offersCreate);
        QCOMPARE(card.showsUseExisting, hasProjects);
        QVERIFY(!card.explanation.isEmpty() && !card.afterAdding.isEmpty());
        QCOMPARE((LocalConnectorIncomingButtonWidths{card.dismissWidth, card.createWidth,
                                                     card.useExistingWidth, card.acceptWidth}),
                 widths);
    }

    void dismissal()
    {
        Stage stage;
        const LocalConnectorRequest offered = request(Host::resolve, firstJob);
        // Loads from a folder that does not exist yet, before the setters supply the registration
        // and the offer. The later check on the storage path also shows that loading creates
        // nothing on disk.
        stage.workspace->loadConnectorState();
        stage.workspace->setRegistrations({registration(Host::resolve)});
        stage.workspace->setIncoming({offered});
        const auto dismiss = [&] { QCoro::waitFor(stage.workspace->dismissIncomingTimeline(offered)); };

        // Another operation holds the workspace: nothing is written or changed.
        stage.workspace->setBusy(true);
        dismiss();
        QCOMPARE(stage.workspace->incoming(), QList<LocalConnectorRequest>{offered});
        QVERIFY(!QFile::exists(stage.storage));

        // The storage cannot be written: the failure is shown and the offer stays.
        stage.workspace->setBusy(false);
        // Creates an ordinary file where the storage folder should be, so the folder cannot be
        // made whatever rights the test runs with. The temporary QFile closes itself at the end of
        // the statement.
        QVERIFY(QFile(stage.storage).open(QIODevice::WriteOnly));
        dismiss();
        QCOMPARE(stage.workspace->incoming(), QList<LocalConnectorRequest>{offered});
        // The offer must not be in both lists or in neither: when saving fails it stays in the
        // inbox and is not recorded as dismissed. The workspace also stops being busy, so the user
        // can try again.
        QVERIFY(stage.workspace->dismissedIncoming().isEmpty());
        QVERIFY(stage.workspace->message());
        QVERIFY(!stage.workspace->busy());

        // Clears the obstacle and repeats the same call. This time the offer moves from one list
        // to the other and the earlier failure message is cleared, so a failed attempt leaves
        // nothing that blocks the next one.
        QVERIFY(QFile::remove(stage.storage));
        dismiss();
        QVERIFY(stage.workspace->incoming().isEmpty());
        QCOMPARE(stage.workspace->dismissedIncoming(), QList<LocalConnectorRequest>{offered});
        QVERIFY(!stage.workspace->message());
    }

    void view()
    {
        Stage stage(L::ru);
        stage.find({Host::finalCut});
        // Declared after the Stage so that the window is destroyed first, while the presenter it
        // shows still exists. Its height of 1000 leaves room for both ideal heights checked below,
        // 540 and 700.
        test::QuickViewWindow view({900, 1000});
        QVERIFY2(
            view.open("LocalConnectorWorkspaceView", {{"sheet", QVariant::fromValue(stage.sheet.get())}}),
            qPrintable(view.error()));
        // Opening ran the sheet's refresh with the sheet's language.
        QTRY_VERIFY(!stage.workspace->busy());
        QCOMPARE(stage.workspace->locale(), Locale::russian);

        // Only Final Cut was found, yet the other two editors also have host items, as rows for
        // missing editors. They have no install button, which the check after the loop confirms
        // for Premiere.
        for (const char *name : {"local-connector-sheet", "local-connector-header", "local-connector-title",
                                 "local-connector-refresh", "local-connector-footer", "local-connector-close",
                                 "local-connector-host-finalCut", "local-connector-status-finalCut",
                                 "local-connector-install-finalCut", "local-connector-host-premiere",
                                 "local-connector-host-resolve"})
            QVERIFY2(view.item(QString::fromLatin1(name)), name);
        QVERIFY(!view.item(u"local-connector-install-premiere"_s));
        // One editor found and an empty inbox: the ideal height fits the window.
        QTRY_COMPARE(view.object()->property("height").toReal(), 540.0);

        stage.workspace->setMessage(packageMessage);
        // Read without waiting, because the text has to follow the workspace's message within the
        // same call.
        QCOMPARE(view.item(u"local-connector-message"_s)->property("text").toString(), packageMessageRussian);

        // A timeline arrives: its card appears, and Dismiss takes it out of the inbox for good.
        stage.workspace->setRegistrations({registration(Host::resolve)});
        stage.workspace->setIncoming({request(Host::resolve, firstJob)});
        QTRY_VERIFY(view.item(u"local-connector-incoming"_s));
        QQuickItem *dismiss = nullptr;
        // The lookup sits inside the condition so that it is repeated on each try, since the card
        // may appear only after some event processing. The extra parentheses mark the assignment
        // as intended.
        QTRY_VERIFY((dismiss = view.item(u"local-connector-dismiss-"_s + firstJob)));
        QVERIFY(dismiss->isEnabled());
        QTRY_COMPARE(view.object()->property("height").toReal(), 700.0);
        // Switches the theme while a card is on show, so the rest of the test runs in the dark
        // theme with the items already created.
        stage.sheet->setTheme(TavlinTheme::dark);

        // The existing-project route: the picker appears on the card and asks the window to switch.
        QQuickItem *useExisting = view.item(u"local-connector-use-existing"_s);
        QVERIFY(useExisting);
        // Emits the signal directly, so the test does not depend on where the button is laid out
        // or whether it is scrolled into view.
        QMetaObject::invokeMethod(useExisting, "clicked");
        QQuickItem *picker = nullptr;
        QTRY_VERIFY((picker = view.item(u"local-connector-receiving-project"_s)));
        // Row 1 is the first project, since row 0 is the prompt.
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 1));
        QCOMPARE(stage.selected, QList<QUuid>{firstProject});
        // Looked up again after the choice so that the comparison covers tick() alone. The same
        // pointers must come back: a periodic refresh that rebuilt the cards would close an open
        // picker and lose focus.
        picker = view.item(u"local-connector-receiving-project"_s);
        QQuickItem *card = view.item(u"local-connector-host-finalCut"_s);
        stage.sheet->tick();
        QCOMPARE(view.item(u"local-connector-receiving-project"_s), picker);
        QCOMPARE(view.item(u"local-connector-host-finalCut"_s), card);
        QVERIFY(view.item(u"local-connector-accept-"_s + firstJob));

        // Fetched anew instead of reusing the earlier pointer, which would dangle if the card had
        // been rebuilt since.
        dismiss = view.item(u"local-connector-dismiss-"_s + firstJob);
        QMetaObject::invokeMethod(dismiss, "clicked");
        QTRY_VERIFY(stage.workspace->incoming().isEmpty());
        QCOMPARE(stage.workspace->dismissedIncoming(),
                 QList<LocalConnectorRequest>{request(Host::resolve, firstJob)});
        // The file on disk, not just the list in memory, is what lets a dismissal last beyond this
        // workspace object.
        QVERIFY(QFile::exists(stage.storage + u"/dismissed-incoming.json"_s));
        QVERIFY(!stage.workspace->message());

        // Done and Escape both ask the root view to close the sheet.
        QMetaObject::invokeMethod(view.item(u"local-connector-close"_s), "clicked");
        // Each action calls the callback exactly once. The sheet does not close itself, so it is
        // still there to receive Escape after the button was used.
        QCOMPARE(stage.closes, 1);
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QCOMPARE(stage.closes, 2);
    }
};

// Stays inside the namespace so that the class can be named without a qualifier.
TAVLIN_TEST(LocalConnectorSheetTest)

} // namespace local_connector_sheet_test

#include "LocalConnectorSheetTest.moc"
