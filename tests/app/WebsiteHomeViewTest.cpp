/*
 * Tests the website home screen: its text and layout helpers, the presenter's flows, and finally
 * the QML view drawn in a window. Calls go from the presenter through a live controller to an
 * in-memory service that answers from fields the test fills; the resulting state comes back as
 * rows, chips and alert texts. Opening and deleting a project end in callbacks that record the
 * ids. Answers take effect on the event loop, so a test fills the service, acts, and calls
 * settle() before it looks; checks placed ahead of settle() examine the state in between.
 */
#include "api/TokenStore.h"
#include "api/operations/ProjectOperations.h"
#include "model/LiveWebsiteHomeController.h"
#include "support/DashboardSummaryFixture.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/home/WebsiteHomeViewPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace website_home_view_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Projects = QList<GeneratedAPI::ProjectResponse>;

// Reading yields the same token every time, and save and remove report success without changing
// it, so no test here fails for want of a token.
class FixedTokenStore final : public TokenStore
{
public:
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        co_return std::optional(u"tok"_s);
    }
    QCoro::Task<TokenStoreResult<void>> save(QString) override { co_return {}; }
    QCoro::Task<TokenStoreResult<void>> remove() override { co_return {}; }
};

// The home face of the service, answering at once from its fields.
class ImmediateHomeAPI final : public WebsiteHomeAPI
{
public:
    // Each reply is copied from its field when the call is made, so a test has to change a field
    // before the step that triggers the load.
    APICallOutcome<JSONObjectReply> summary = jsonObjectReply(dashboardSummaryFixture());
    APICallOutcome<Projects> projects = Projects{};
    APICallOutcome<QList<GeneratedAPI::FolderResponse>> folders = QList<GeneratedAPI::FolderResponse>{};
    // These two answer per call, so a test can build the reply from the id or the body it
    // receives. Left empty, they make the call fail as a transport error.
    std::function<APICallOutcome<GeneratedAPI::ProjectResponse>(QUuid)> fetch;
    std::function<APICallOutcome<GeneratedAPI::ProjectResponse>(QUuid, GeneratedAPI::ProjectUpdate)> update;
    int updates = 0;

    QCoro::Task<APICallOutcome<JSONObjectReply>> dashboardSummary(QString, std::stop_token) override
    {
        co_return summary;
    }
    QCoro::Task<APICallOutcome<Projects>> listProjects(QString, QString, std::stop_token) override
    {
        co_return projects;
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> fetchProject(QUuid id, QString,
                                                                            std::stop_token) override
    {
        // Calling an empty std::function throws, so the unset case is answered separately with a
        // failure the controller can handle.
        if (fetch)
            co_return fetch(id);
        co_return std::unexpected(APICallError(APIError::transport));
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    updateProject(QUuid id, GeneratedAPI::ProjectUpdate body, QString, std::stop_token) override
    {
        // Counted before the answer is chosen, so refused updates count too.
        ++updates;
        if (update)
            co_return update(id, body);
        co_return std::unexpected(APICallError(APIError::transport));
    }
    QCoro::Task<APICallOutcome<void>> deleteProject(QUuid, QString, std::stop_token) override
    {
        co_return {};
    }
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>> listFolders(QString,
                                                                                 std::stop_token) override
    {
        co_return folders;
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>> createFolder(QString, qint64, QString,
                                                                           std::stop_token) override
    {
        // Folder creation fails in every test; theFolderEditorClosesOnSave relies on this to reach
        // its failure alert.
        co_return std::unexpected(APICallError(APIError::transport));
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>> updateFolder(QUuid, GeneratedAPI::FolderUpdate,
                                                                           QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError(APIError::transport));
    }
    QCoro::Task<APICallOutcome<void>> deleteFolder(QUuid, QString, std::stop_token) override { co_return {}; }
};

// The id must be a complete UUID, because QUuid::fromString returns a null id for malformed text
// and two such projects could not be told apart. Kind, type and dates are fixed; a test that needs
// others changes them on the returned copy.
GeneratedAPI::ProjectResponse project(const char *id, QString title, QString status = u"active"_s)
{
    GeneratedAPI::ProjectResponse p;
    p.id = QUuid::fromString(QString::fromLatin1(id));
    p.title = std::move(title);
    p.projectKind = u"audio"_s;
    p.projectType = u"wedding"_s;
    p.status = std::move(status);
    p.createdAt = p.updatedAt = u"2026-03-04T10:00:00Z"_s;
    return p;
}

GeneratedAPI::FolderResponse folder(const char *id, QString name)
{
    GeneratedAPI::FolderResponse f;
    f.id = QUuid::fromString(QString::fromLatin1(id));
    f.name = std::move(name);
    f.createdAt = f.updatedAt = u"2026-01-01T00:00:00Z"_s;
    return f;
}

const auto projectA = project("aaaaaaaa-0000-4000-8000-000000000001", u"Alpha"_s);
// The quotes inside the title matter: the deletion message wraps titles in quotes of its own, and
// theCardMenuOffersWhatTheProjectAllows checks that these inner ones are neither escaped nor
// removed.
const auto projectB = project("bbbbbbbb-0000-4000-8000-000000000002", u"Beta \"cut\""_s);
const auto folderF = folder("ffffffff-0000-4000-8000-000000000003", u"Films"_s);

// The service's answer to opening a project: the project asked for, of that kind.
std::function<APICallOutcome<GeneratedAPI::ProjectResponse>(QUuid)> projectOfKind(QString kind)
{
    // The kind is captured by value because the returned function outlives this call. The reply is
    // a copy of projectA with the requested id, so even when projectB is opened the answer carries
    // the title Alpha; only id and kind are meant to be relied on.
    return [kind](QUuid id) {
        auto reply = projectA;
        reply.id = id;
        reply.projectKind = kind;
        return APICallOutcome<GeneratedAPI::ProjectResponse>(reply);
    };
}

// Runs the event loop five times without a real delay. One pass is not enough where a finished
// step posts the next one, as with a token read, then a request, then a state change. Work waiting
// on a longer timer is not covered; those checks use QTRY_VERIFY instead.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QTest::qWait(0);
}

// Keeps the order of the items and looks at the top level only; children need a call of their own.
// An item without an id shows up as an empty string, so it still breaks a comparison.
QStringList itemIDs(const QVariantList &items)
{
    QStringList ids;
    for (const QVariant &item : items)
        ids << item.toMap()[u"id"_s].toString();
    return ids;
}

} // namespace

// One object of this class serves all test slots, so what init() does not rebuild or clear carries
// over from one test to the next. The presenter is given a plain pointer to the controller, which
// is why cleanup() releases the two in a fixed order.
class WebsiteHomeViewTest : public QmlTestCase
{
    Q_OBJECT

    std::shared_ptr<ImmediateHomeAPI> api_;
    std::unique_ptr<LiveWebsiteHomeController> home_;
    std::unique_ptr<WebsiteHomeViewPresenter> view_;
    QList<QUuid> selected_;
    QList<QUuid> deletions_;
    // This is what the deletion callback answers, read at the moment it is called. init() leaves
    // it alone, so a test that confirms a deletion sets the result it needs first.
    std::expected<QUuid, WebsiteHomeFailure> deletionResult_ =
        std::unexpected(WebsiteHomeFailure::unavailable);

    // Fills the lists before appear(), since appearing is what starts the load. It overwrites
    // projects and folders but not the summary, so a test can prepare its own summary beforehand,
    // while one that needs other lists calls appear() itself.
    void loadHome()
    {
        api_->projects = Projects{projectA, projectB};
        api_->folders = QList<GeneratedAPI::FolderResponse>{folderF};
        view_->appear();
        settle();
    }
    // Looks the row up again on each call, so it reflects the current state. The row key is the id
    // without braces, whereas QUuid::toString would add them by default.
    QVariantMap card(const GeneratedAPI::ProjectResponse &p) const
    {
        return view_->projects()->row(p.id.toString(QUuid::WithoutBraces));
    }

private Q_SLOTS:
    // Takes the place of the base class's slot of the same name, so it has to call that one
    // itself. Every test gets a fresh service, controller and presenter; nothing is loaded until
    // the view appears.
    void init()
    {
        QmlTestCase::init();
        api_ = std::make_shared<ImmediateHomeAPI>();
        home_ = std::make_unique<LiveWebsiteHomeController>(api_, std::make_shared<FixedTokenStore>());
        view_ = std::make_unique<WebsiteHomeViewPresenter>();
        view_->setController(home_.get());
        view_->setCanCreateProject(true);
        selected_.clear();
        deletions_.clear();
        WebsiteHomeViewActions actions;
        actions.selectProject = [this](QUuid id) { selected_ << id; };
        // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame.
        // This one never suspends, so "this" is used before the call returns; a co_await added
        // here would need the lambda to stay alive until it resumes.
        actions.deleteProject = [this](QUuid id) -> QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> {
            deletions_ << id;
            co_return deletionResult_;
        };
        view_->setActions(std::move(actions));
    }
    void cleanup()
    {
        // The presenter holds a plain pointer to the controller, so it must go first; the base
        // class cleans up once both are gone.
        view_.reset();
        home_.reset();
        QmlTestCase::cleanup();
    }

    // Presentation ---------------------------------------------------------------------------------

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<qreal>("usable");
        QTest::addColumn<QList<int>>(
            "expected"); // project columns, dashboard columns, rail, toolbar, feeds stacked
        // 619 and 620 sit on either side of a switch. At 619 the rail stacks above the panel and
        // the toolbar stays in one line; at 620 the rail moves beside the panel, and now the
        // toolbar stacks. By 699 the toolbar is back in one line, and between 904 and 920 the feed
        // panels stop stacking.
        QTest::newRow("619") << 619.0 << QList<int>{2, 2, 1, 0, 1};
        QTest::newRow("400") << 400.0 << QList<int>{2, 2, 1, 1, 1};
        QTest::newRow("620") << 620.0 << QList<int>{2, 2, 0, 1, 1};
        QTest::newRow("904") << 904.0 << QList<int>{3, 4, 0, 0, 1};
        QTest::newRow("920") << 920.0 << QList<int>{3, 4, 0, 0, 0};
        QTest::newRow("699") << 699.0 << QList<int>{2, 2, 0, 0, 1};
        QTest::newRow("narrow") << 300.0 << QList<int>{1, 2, 1, 1, 1};
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(qreal, usable);
        QFETCH(QList<int>, expected);
        // Rows are named by usable width, while the function takes a full width that is 30 larger:
        // the row 620 passes 650.
        const auto metrics = view_->layoutMetrics(usable + 30);
        // The flags are turned into 0 or 1 so that one list holds all five results. The extra
        // parentheses keep the commas inside the braces from being read as separate macro
        // arguments.
        QCOMPARE(
            (QList<int>{metrics.projectColumns, metrics.dashboardColumns, int(metrics.stacksRailAbovePanel),
                        int(metrics.stacksToolbar), int(metrics.stacksFeedPanels)}),
            expected);
    }

    void greetingByHourAndName()
    {
        const TavlinHomeCatalog &s = view_->strings();
        // The greeting changes exactly at 12 and at 18: 11 is still morning, 17 still afternoon,
        // and midnight counts as morning.
        QCOMPARE(homeGreeting(11, s), s.greetingMorning);
        QCOMPARE(homeGreeting(12, s), s.greetingAfternoon);
        QCOMPARE(homeGreeting(17, s), s.greetingAfternoon);
        QCOMPARE(homeGreeting(18, s), s.greetingEvening);
        QCOMPARE(homeGreeting(0, s), s.greetingMorning);
        const QDateTime evening(QDate(2026, 1, 1), QTime(19, 0));
        WebsiteHomeSnapshot snapshot;
        // The snapshot has no user name yet, so the greeting stands alone. A failed load, checked
        // last, has no snapshot to take a name from and gives the same plain greeting.
        QCOMPARE(homeGreetingText(evening, WebsiteHomeLoadState::loaded(snapshot), s), s.greetingEvening);
        snapshot.dashboard.userName = u"  "_s; // spaces are a name
        QCOMPARE(homeGreetingText(evening, WebsiteHomeLoadState::loaded(snapshot), s),
                 s.greetingNameText(s.greetingEvening, u"  "_s));
        QCOMPARE(homeGreetingText(evening, WebsiteHomeLoadState::failed(WebsiteHomeFailure::unavailable), s),
                 s.greetingEvening);
    }

    void cardTexts()
    {
        const TavlinHomeCatalog &s = view_->strings();
        // An active project gets no status label at all, which is different from an empty one. A
        // status the catalog does not know, such as on_hold, is shown as it came.
        QCOMPARE(projectStatusLabel(u"active"_s, s), std::nullopt);
        QCOMPARE(projectStatusLabel(u"archived"_s, s), s.archivedStatus);
        QCOMPARE(projectStatusLabel(u"ready_to_export"_s, s), s.readyToExport);
        QCOMPARE(projectStatusLabel(u"on_hold"_s, s), u"on_hold"_s);
        const auto en = TavlinPresentationLocale::en;
        // Timestamps with and without fractional seconds must both parse; text that is no date,
        // such as "yesterday", is returned unchanged.
        QCOMPARE(projectDateText(u"2026-03-04T10:00:00.250Z"_s, en),
                 projectDateText(u"2026-03-04T10:00:00Z"_s, en));
        // Only the month is compared: in any time zone 10:00 UTC on 4 March still falls in March,
        // though the day may differ.
        QVERIFY(projectDateText(u"2026-03-04T10:00:00Z"_s, en).startsWith(u"Mar "_s));
        QCOMPARE(projectDateText(u"yesterday"_s, en), u"yesterday"_s);
        auto completed = projectA;
        completed.description = QString();
        completed.status = u"completed"_s;
        // The status joins the title only where it has a label, so the completed project reads as
        // title, full stop and status, while the active one is just "Alpha".
        QCOMPARE(projectAccessibilityText(completed, s), u"Alpha. "_s + s.completed);
        QCOMPARE(projectAccessibilityText(projectA, s), u"Alpha"_s);
        QCOMPARE(homeFailureKey(WebsiteHomeFailure::videoUnavailable), u"home.error.video-unavailable"_s);
        // A query of spaces counts as no search, so the chosen type decides the text. With a real
        // query, as in the next check, the search wins over the type. With neither, the text
        // invites the user to create a first project.
        QCOMPARE(emptyProjectsTexts(u"  "_s, AudioProjectType::event, s),
                 std::pair(s.noProjectsOfType, s.tryDifferentType));
        QCOMPARE(emptyProjectsTexts(u"x"_s, AudioProjectType::event, s),
                 std::pair(s.noMatches, s.tryDifferentSearch));
        QCOMPARE(emptyProjectsTexts(u" "_s, std::nullopt, s), std::pair(s.noProjects, s.createFirstProject));
        const auto &palette = view_->palette();
        QCOMPARE(projectCardVisualState(true, palette),
                 (TavlinWebsiteProjectCardVisualState{palette.hover, palette.strongBorder, -2, 0.14, 10, 6}));
        QCOMPARE(projectCardVisualState(false, palette).translationY, 0.0);
    }

    void menuActionsFollowTheirItems()
    {
        QStringList ran;
        // Covers the two awkward cases: a group that has both children and an action of its own,
        // and two items that share the id "twin".
        const QList<WebsiteHomeMenuItem> items{
            {u"group"_s,
             u"Group"_s,
             true,
             false,
             {{u"leaf"_s, u"Leaf"_s, true, false, {}, [&] { ran << u"leaf"_s; }}},
             [&] { ran << u"group"_s; }},
            {u"twin"_s, u"First"_s, true, false, {}, [&] { ran << u"first"_s; }},
            {u"twin"_s, u"Second"_s, true, false, {}, [&] { ran << u"second"_s; }},
        };
        WebsiteHomeMenuActions actions;
        actions.rebuild(items);
        QVERIFY(!actions.perform(u"group"_s)); // a submenu never runs its own action
        QVERIFY(actions.perform(u"leaf"_s));
        // Of two items with the same id the later one wins, so this runs "second" and "first"
        // never runs.
        QVERIFY(actions.perform(u"twin"_s));
        // A rebuild replaces the whole set, so actions of a menu that is gone can no longer be
        // run: "leaf" worked a moment ago and is now refused.
        actions.rebuild({});
        QVERIFY(!actions.perform(u"leaf"_s));
        QCOMPARE(ran, (QStringList{u"leaf"_s, u"second"_s}));
    }

    // The screen's state and flows -------------------------------------------------------------------

    void appearingLoadsOnlyAnIdleHome()
    {
        // Nothing has been requested yet; an idle home already presents itself as loading, so the
        // page does not flash an empty state first.
        QCOMPARE(view_->pageState(), u"loading"_s);
        loadHome();
        QCOMPARE(view_->pageState(), u"loaded"_s);
        const int calls = api_->updates;
        // Puts the controller into a state other than idle from outside, without a request behind
        // it, so a load started by appear() would show as a change of that state.
        home_->setState(WebsiteHomeLoadState::loading());
        view_->appear(); // not idle: nothing starts
        QCOMPARE(home_->state(), WebsiteHomeLoadState::loading());
        QCOMPARE(api_->updates, calls);
    }

    void aDashboardWithoutProjectsShowsOnlyTheCreateCard()
    {
        QJsonObject summary = dashboardSummaryFixture();
        // The summary's total decides the page, not the project list: loadHome() still delivers
        // two projects and a folder, and the page must read noProjects all the same.
        summary["total_projects"] = 0;
        api_->summary = jsonObjectReply(summary);
        loadHome(); // the other sections have content but are not shown
        QCOMPARE(view_->pageState(), u"noProjects"_s);
    }

    void cardsFollowTheRunningAction()
    {
        loadHome();
        QVERIFY(card(projectA)[u"canOpen"_s].toBool());
        // The mutation state is published directly, so no service call runs and the state holds
        // still for the checks. A folder action belongs to no card, so both cards dim, cannot be
        // opened and carry no capsule text.
        home_->publishMutationState(WebsiteHomeMutationState::running(
            WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::renameFolder, folderF.id)));
        for (const auto &p : {projectA, projectB}) {
            QVERIFY(card(p)[u"dimmed"_s].toBool());
            QVERIFY(!card(p)[u"canOpen"_s].toBool());
            QCOMPARE(card(p)[u"capsuleText"_s].toString(), QString());
        }
        // Once the action belongs to a project, its own card stays bright and names the work in
        // its capsule, while the other card dims.
        home_->publishMutationState(WebsiteHomeMutationState::running(
            WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::starProject, projectA.id)));
        QVERIFY(!card(projectA)[u"dimmed"_s].toBool());
        QCOMPARE(card(projectA)[u"capsuleText"_s].toString(), view_->strings().updatingProject);
        QCOMPARE(card(projectA)[u"capsuleIdentifier"_s].toString(), u"home-project-updating"_s);
        QVERIFY(card(projectB)[u"dimmed"_s].toBool());
        // Opening differs from other actions: the card being opened stays enabled for opening, but
        // its remaining controls are locked.
        home_->publishMutationState(WebsiteHomeMutationState::running(
            WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::resolveProject, projectA.id)));
        QCOMPARE(card(projectA)[u"capsuleIdentifier"_s].toString(), u"home-project-opening"_s);
        QVERIFY(card(projectA)[u"canOpen"_s].toBool()); // its own activation keeps it enabled
        QVERIFY(!card(projectA)[u"controlsEnabled"_s].toBool());

        // Back to idle first, so that the pending deletion alone explains what follows. Deleting
        // projectB marks its own card and also locks projectA.
        home_->publishMutationState(WebsiteHomeMutationState::idle());
        view_->setPendingProjectDeletionIDs({projectB.id});
        QCOMPARE(card(projectB)[u"capsuleIdentifier"_s].toString(), u"home-project-deleting"_s);
        QVERIFY(!card(projectA)[u"canOpen"_s].toBool());
        QVERIFY(!card(projectA)[u"controlsEnabled"_s].toBool());
    }

    void theCardMenuOffersWhatTheProjectAllows()
    {
        loadHome();
        const QVariantList items = card(projectA)[u"menuItems"_s].toList();
        QCOMPARE(itemIDs(items), (QStringList{u"move"_s, u"category"_s, u"archive"_s, u"delete"_s}));
        // The move submenu begins with the entry for no folder, followed by the loaded folders.
        // The entry that matches where the project already is gets disabled, here and among the
        // types below.
        const QVariantList folders = items[0].toMap()[u"children"_s].toList();
        QCOMPARE(itemIDs(folders),
                 (QStringList{u"folder-none"_s, u"folder-ffffffff-0000-4000-8000-000000000003"_s}));
        QVERIFY(!folders[0].toMap()[u"enabled"_s].toBool()); // in no folder
        const QVariantList types = items[1].toMap()[u"children"_s].toList();
        QCOMPARE(itemIDs(types), (QStringList{u"type-wedding"_s, u"type-celebration"_s, u"type-documentary"_s,
                                              u"type-commercial"_s, u"type-event"_s, u"type-creator"_s}));
        QVERIFY(!types[0].toMap()[u"enabled"_s].toBool()); // its own type
        QVERIFY(items[3].toMap()[u"destructive"_s].toBool());

        // Echoes the type that was sent, so the loaded project can only become "event" if the body
        // carried the choice. The payload is dereferenced directly, which holds because the entry
        // picked below sends a type.
        api_->update = [](QUuid, GeneratedAPI::ProjectUpdate update) {
            auto reply = projectA;
            reply.projectType = *update.projectType.payload();
            return APICallOutcome<GeneratedAPI::ProjectResponse>(reply);
        };
        const QString menu = card(projectA)[u"menuIdentifier"_s].toString();
        // An entry inside a submenu is reached by its own id; the path through "category" is not
        // needed.
        QVERIFY(view_->performMenuAction(menu, u"type-event"_s));
        settle();
        QCOMPARE(home_->loadedProject(projectA.id)->projectType, u"event"_s);

        // Choosing delete only asks for confirmation. The message is put together from the confirm
        // text, the quoted title with a question mark, and the general warning.
        QVERIFY(view_->performMenuAction(menu, u"delete"_s));
        QCOMPARE(view_->deletionMessage(), view_->strings().deleteProjectConfirm + u" \"Alpha\"? "_s +
                                               view_->strings().deleteProjectMessage);
        view_->dismissDeletion();
        QVERIFY(view_->performMenuAction(card(projectB)[u"menuIdentifier"_s].toString(), u"delete"_s));
        QVERIFY(view_->deletionMessage().contains(u"\"Beta \"cut\"\"?"_s)); // the title as it stands

        // Without a loaded home there are no folders to move to, so the move entry drops out while
        // the other three remain.
        home_->setState(WebsiteHomeLoadState::loading());
        QCOMPARE(itemIDs(menuItemsValue(view_->projectActionMenuItems(projectA))),
                 (QStringList{u"category"_s, u"archive"_s, u"delete"_s}));
    }

    void openingAProjectSelectsItOnceResolved()
    {
        loadHome();
        api_->fetch = projectOfKind(u"audio"_s);
        view_->openProject(projectA.id, WebsiteHomeProjectActivationOrigin::card);
        // Checked before settle(): the request is already recorded while the project is still
        // being resolved. It disappears only once the project has been selected.
        QCOMPARE(view_->projectActivationRequest()->id, projectA.id);
        settle();
        QCOMPARE(selected_, QList<QUuid>{projectA.id});
        QVERIFY(!view_->projectActivationRequest());

        // A failure keeps the request for a retry; cancelling the alert drops it.
        api_->fetch = [](QUuid) {
            return APICallOutcome<GeneratedAPI::ProjectResponse>(
                std::unexpected(APICallError(APIError::transport)));
        };
        view_->openProject(projectB.id, WebsiteHomeProjectActivationOrigin::card);
        settle();
        QVERIFY(view_->showsFailureAlert());
        QCOMPARE(view_->failureAlertTitle(), view_->strings().unavailable);
        QVERIFY(view_->failureAlertOffersRetry());
        // The service recovers before the retry. No id is passed to retryFailureAlert(), so
        // selecting projectB afterwards proves that the failed request had been kept.
        api_->fetch = projectOfKind(u"audio"_s);
        view_->retryFailureAlert();
        QVERIFY(view_->projectActivationRequest()); // the retry's activation keeps it
        settle();
        QCOMPARE(selected_.last(), projectB.id);

        // A video project offers no retry.
        api_->fetch = projectOfKind(u"video"_s);
        // projectA is listed as audio, but the fetched reply says video, and the reply decides.
        // The project is not selected, which is why two selections remain at the end.
        view_->openProject(projectA.id, WebsiteHomeProjectActivationOrigin::card);
        settle();
        QCOMPARE(view_->failureAlertTitle(), view_->strings().videoUnavailable);
        QVERIFY(!view_->failureAlertOffersRetry());
        // Cancelling clears both halves of the failure: the controller's mutation state returns to
        // idle and the presenter forgets the request.
        view_->cancelFailureAlert();
        QCOMPARE(home_->mutationState(), WebsiteHomeMutationState::idle());
        QVERIFY(!view_->projectActivationRequest());
        QCOMPARE(selected_.size(), 2);
    }

    void anActivationEndingAfterTheUserLeftOpensNothing()
    {
        loadHome();
        api_->fetch = projectOfKind(u"audio"_s);
        view_->openProject(projectA.id, WebsiteHomeProjectActivationOrigin::card);
        // Leaves after the request has started but before its answer is handled. The answer still
        // arrives during settle() and must not select anything.
        view_->disappear();
        settle();
        QVERIFY(selected_.isEmpty());

        // A deletion start drops the request as well, and blocks new ones.
        deletionResult_ = std::unexpected(WebsiteHomeFailure::session);
        view_->openProject(projectA.id, WebsiteHomeProjectActivationOrigin::card);
        // The activation from the line before is still under way when the deletion begins, so the
        // same settle() covers the dropped request and the refused one.
        view_->requestProjectDeletion(projectB);
        view_->confirmDeletion();
        // The id is set as soon as the deletion is confirmed, before the event loop runs; that is
        // what makes the next openProject() meet a running deletion.
        QCOMPARE(view_->deletingProjectID(), projectB.id);
        view_->openProject(projectA.id, WebsiteHomeProjectActivationOrigin::card);
        settle();
        QVERIFY(selected_.isEmpty());
        QCOMPARE(deletions_, QList<QUuid>{projectB.id});
        QCOMPARE(view_->projectMutationFailure(), WebsiteHomeFailure::session);
        QCOMPARE(view_->failureAlertTitle(), view_->strings().sessionUnavailable);
        // A failed deletion must clean up like a successful one, otherwise the screen would stay
        // blocked for later actions.
        QVERIFY(!view_->deletingProjectID() && !view_->projectMutationTask());
    }

    void oneProjectDeletionAtATime()
    {
        loadHome();
        // These ids are handed to the view from outside, so it has to respect a deletion that it
        // did not start itself.
        view_->setPendingProjectDeletionIDs({projectA.id});
        view_->requestProjectDeletion(projectB);
        view_->confirmDeletion(); // the model is deleting another project
        settle();
        QVERIFY(deletions_.isEmpty());
        // Confirming closes the question even though the deletion was refused, and the callback is
        // never reached.
        QVERIFY(!view_->showsDeletionConfirmation());
        view_->setPendingProjectDeletionIDs({});
        // Success is reported by returning the id that was deleted; then no alert may appear.
        deletionResult_ = projectB.id;
        view_->requestProjectDeletion(projectB);
        view_->confirmDeletion();
        settle();
        QCOMPARE(deletions_, QList<QUuid>{projectB.id});
        QVERIFY(!view_->showsFailureAlert());
    }

    void theFolderEditorClosesOnSave()
    {
        loadHome();
        view_->startRenamingFolder(folderF.id);
        // The editor opens with the folder's current name as its draft.
        QCOMPARE(view_->folderName(), u"Films"_s);
        QVERIFY(view_->customFolders()->rows().first()[u"editing"_s].toBool());
        view_->setFolderName(u"   \n"_s);
        QVERIFY(!view_->canSaveFolderName());
        QVERIFY(!view_->hasUnsavedFolderName()); // spaces hold no update back
        view_->setFolderName(u"x"_s);
        QVERIFY(view_->hasUnsavedFolderName());
        // The name is measured after trimming: 123 characters are typed here, but the 120 left
        // between the spaces can be saved. One letter more, as in the next step, is refused.
        view_->setFolderName(u"  "_s + QString(120, u'n') + u" "_s);
        QVERIFY(view_->canSaveFolderName());
        view_->setFolderName(QString(121, u'n'));
        QVERIFY(!view_->canSaveFolderName());
        // A tab in the middle survives trimming, and a name holding such a control character
        // cannot be saved.
        view_->setFolderName(u"a\tb"_s);
        QVERIFY(!view_->canSaveFolderName());

        // Starting a new folder while a rename is open takes the editor over: the old draft is
        // cleared and the row leaves its editing state.
        view_->startCreatingFolder();
        QVERIFY(view_->isCreatingFolder());
        QCOMPARE(view_->folderName(), QString());
        QVERIFY(!view_->customFolders()->rows().first()[u"editing"_s].toBool()); // one editor at a time
        view_->setFolderName(u"New"_s);
        view_->saveFolderName(); // the service refuses it; the editor has closed anyway
        QVERIFY(!view_->folderEditor());
        // The typed name outlives the closed editor, so a refused save does not lose the text.
        QCOMPARE(view_->folderName(), u"New"_s);
        settle();
        QCOMPARE(view_->failureAlertTitle(), view_->strings().unavailable);
    }

    void theFeedsShowFiveRowsWithTheirTimes()
    {
        QJsonObject summary = dashboardSummaryFixture();
        QJsonArray activity;
        // Seven entries against a limit of five. Only the first has a timestamp; the others hold
        // JSON null, which must give an empty time text.
        for (int i = 0; i < 7; ++i)
            activity.append(
                QJsonObject{{"type", "transcript_ready"},
                            {"text", u"Line %1"_s.arg(i)},
                            {"project_id", dashboardProjectA},
                            {"timestamp", i == 0 ? QJsonValue("2026-01-01T11:00:00Z") : QJsonValue::Null}});
        summary["activity"] = activity;
        summary["recommendations"] = QJsonArray{};
        api_->summary = jsonObjectReply(summary);
        // With the clock fixed at 12:00 UTC, the entry from 11:00 reads "1 h ago" whenever and
        // wherever the test runs.
        view_->setClock([] { return QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC); });
        loadHome();
        const auto rows = view_->activityRows()->rows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0][u"identifier"_s].toString(), u"home-feed-activity-0"_s);
        QCOMPARE(rows[4][u"identifier"_s].toString(), u"home-feed-activity-4"_s);
        QCOMPARE(rows[0][u"timeText"_s].toString(), u"1 h ago"_s);
        QCOMPARE(rows[1][u"timeText"_s].toString(), QString());
        // One feed with rows is enough to show the panels; the attention list is empty here.
        QVERIFY(view_->showsFeedPanels());
        QCOMPARE(view_->attentionRows()->count(), 0);

        // Any running action disables the feed rows, even one on a folder. A failed action is no
        // longer running, so the rows are enabled again.
        home_->publishMutationState(WebsiteHomeMutationState::running(
            WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::renameFolder, folderF.id)));
        QVERIFY(!view_->activityRows()->rows()[0][u"enabled"_s].toBool());
        home_->publishMutationState(WebsiteHomeMutationState::failed(WebsiteHomeFailure::unavailable));
        QVERIFY(view_->activityRows()->rows()[0][u"enabled"_s].toBool());
    }

    // A Russian home reads Russian throughout: the cards' type badges and dates, the counts, and the
    // feed lines the service writes in its own words, which the client words by their kind.
    void newUserRussianHomeSpeaksRussian()
    {
        // The pointer from qPrintable lives until the end of this full statement, long enough for
        // project() to turn it into an id.
        auto wedding = project(qPrintable(dashboardProjectA), u"Ана и Бен"_s);
        wedding.createdAt = u"2026-12-29T12:00:00Z"_s;
        auto event = project(qPrintable(dashboardProjectB), u"Форум"_s);
        event.projectType = u"event"_s;
        QJsonObject summary = dashboardSummaryFixture();
        // The numbers cover both sides of digit grouping: 12345 and 1000 need a separator, 2 and 0
        // do not.
        summary["workflow"] =
            QJsonObject{{"processing", 12345}, {"need_review", 2}, {"ready_export", 0}, {"completed", 1000}};
        // The first two entries name projects the home lists, so their lines are worded by type
        // and project title. The third names an id that is not in the list, so its text must pass
        // through unchanged.
        summary["recommendations"] = QJsonArray{
            QJsonObject{{"type", "generate_story"},
                        {"action", "generate"},
                        {"project_id", dashboardProjectA},
                        {"text", "Generate a story: Ана и Бен"}},
            QJsonObject{
                {"type", "retry"}, {"action", "retry"}, {"project_id", dashboardProjectB}, {"text", "Retry"}},
            QJsonObject{{"type", "upload_xml"},
                        {"action", "upload_xml"},
                        {"project_id", u"11111111-0000-4000-8000-000000000009"_s},
                        {"text", "Attach the timeline"}}};
        api_->summary = jsonObjectReply(summary);
        api_->projects = Projects{wedding, event};
        // The language is set before the first load, so the rows are worded in Russian from the
        // start.
        view_->setLocale(u"ru"_s);
        view_->appear();
        settle();

        QCOMPARE(card(wedding)[u"categoryText"_s].toString(), u"СВАДЬБА"_s);
        QCOMPARE(card(event)[u"categoryText"_s].toString(), u"ИВЕНТ"_s);
        QCOMPARE(projectStatusLabel(u"archived"_s, view_->strings()), u"В архиве"_s);
        QCOMPARE(card(wedding)[u"dateText"_s].toString(), u"29 дек. 2026 г."_s);
        QStringList tiles;
        for (const QVariant &tile : view_->workflowTiles())
            tiles << tile.toMap()[u"countText"_s].toString();
        // Russian groups digits with a no-break space, written as U+00A0 because an ordinary space
        // would look the same here and fail the comparison.
        QCOMPARE(tiles, (QStringList{u"12\u00A0345"_s, u"2"_s, u"0"_s, u"1\u00A0000"_s}));

        QStringList activity, attention;
        for (const QVariantMap &row : view_->activityRows()->rows())
            activity << row[u"text"_s].toString();
        for (const QVariantMap &row : view_->attentionRows()->rows())
            attention << row[u"text"_s].toString();
        QCOMPARE(activity, (QStringList{u"Сценарий готов: Ана и Бен"_s, u"Разбор готов: Форум"_s}));
        // A project the home does not list keeps the service's words.
        QCOMPARE(attention, (QStringList{u"Создайте сценарий: Ана и Бен"_s, u"Повторите обработку: Форум"_s,
                                         u"Attach the timeline"_s}));

        // The interface language decides, live; in English the counts group with commas.
        view_->setLocale(u"en"_s);
        // Nothing is loaded again after the switch, so the rows must be worded anew from the data
        // already held.
        QCOMPARE(card(wedding)[u"categoryText"_s].toString(), u"WEDDING"_s);
        QCOMPARE(card(wedding)[u"dateText"_s].toString(), u"Dec 29, 2026"_s);
        QCOMPARE(view_->workflowTiles().first().toMap()[u"countText"_s].toString(), u"12,345"_s);
        QCOMPARE(view_->activityRows()->rows().first()[u"text"_s].toString(),
                 u"Story generated: Ана и Бен"_s);
    }

    void chipsAndRailCountTheLoadedProjects()
    {
        // The third project is archived, which separates the list size from the counts: three are
        // loaded, but the chips and the rail show 2.
        auto archived = project("cccccccc-0000-4000-8000-000000000003", u"Old"_s, u"archived"_s);
        api_->projects = Projects{projectA, projectB, archived};
        api_->folders = QList<GeneratedAPI::FolderResponse>{};
        view_->appear();
        settle();
        const QVariantList chips = view_->chips();
        // One chip for all types comes first, followed by one for each of the six types.
        QCOMPARE(chips.size(), 7);
        QCOMPARE(chips[0].toMap()[u"countText"_s].toString(), u"2"_s);
        QCOMPARE(chips[1].toMap()[u"key"_s].toString(), u"wedding"_s);
        QCOMPARE(chips[1].toMap()[u"countText"_s].toString(), u"2"_s);
        QCOMPARE(view_->fixedFolders()[0].toMap()[u"countText"_s].toString(), u"2"_s);
        QCOMPARE(view_->customFolders()->count(), 0);
        view_->chooseType(u"wedding"_s);
        QVERIFY(view_->chips()[1].toMap()[u"selected"_s].toBool());
        // Choosing a type must not change the numbers on the chips; they count the loaded
        // projects, not the filtered ones.
        QCOMPARE(view_->chips()[1].toMap()[u"countText"_s].toString(), u"2"_s);
        // The list is replaced before the folder is chosen, because that choice loads the projects
        // again. The archived project that comes back still leaves the count for all types at 0.
        api_->projects = Projects{archived};
        view_->chooseFolder(u"archive"_s);
        settle();
        QCOMPARE(view_->fixedFolders()[0].toMap()[u"countText"_s].toString(),
                 QString()); // only while all is chosen
        QCOMPARE(view_->chips()[0].toMap()[u"countText"_s].toString(), u"0"_s);
    }

    // The views --------------------------------------------------------------------------------------

    void theScreenDrawsAndActs()
    {
        api_->fetch = projectOfKind(u"audio"_s);
        api_->projects = Projects{projectA, projectB};
        api_->folders = QList<GeneratedAPI::FolderResponse>{folderF};
        // The engine is declared before the component, the window and the created item, so it is
        // destroyed after them.
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nWebsiteHomeView {}\n", QUrl());
        QQuickWindow window;
        window.resize(1200, 900);
        // The presenter goes in as an initial property, so it is there before the bindings are
        // first evaluated. A failed creation yields null, and the check below then prints the
        // component's errors.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{u"presenter"_s, QVariant::fromValue(view_.get())}}));
        auto *root = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(root, qPrintable(component.errorString()));
        // An item created from a component has no visual parent yet; without one inside the window
        // it would never be drawn.
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(1200, 900));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle(); // it loaded on appearing
        // Searches afresh on each call, because items come and go as the state changes and a kept
        // pointer could outlive its item.
        const auto item = [&](const QString &name) { return findQuickItem(window.contentItem(), name); };
        QTRY_VERIFY(item(u"home-project-aaaaaaaa-0000-4000-8000-000000000001"_s));
        for (const char *name : {"website-home", "home-new-project", "home-type-wedding", "home-folder-all",
                                 "home-folder-ffffffff-0000-4000-8000-000000000003", "home-folder-create",
                                 "home-search", "home-sort", "home-layout", "home-feed-activity-0",
                                 "home-layout-projects-panel", "home-workflow-processing"})
            QVERIFY2(item(QString::fromLatin1(name)), name);

        // Titles, names and feed lines come from the service: none of them is read as markup (controls show
        // catalog texts only).
        const auto insideButton = [](QQuickItem *text) {
            // Climbs the visual parents, starting with the text itself. The class name is compared
            // by its beginning because the QML engine appends a suffix of its own to types defined
            // in QML.
            for (QQuickItem *up = text; up; up = up->parentItem())
                if (QByteArray(up->metaObject()->className()).startsWith("TavlinClayMetalButton") ||
                    up->inherits("QQuickAbstractButton") || up->inherits("QQuickTextInput") ||
                    up->inherits("QQuickComboBox"))
                    return true;
            return false;
        };
        // Qt Quick text defaults to AutoText, which renders anything that looks like markup. Every
        // text outside the excluded controls must therefore ask for plain text explicitly; a newly
        // added text item that does not will fail here with its content as the message.
        for (QQuickItem *text : root->findChildren<QQuickItem *>())
            if (text->inherits("QQuickText") && !text->inherits("QQuickLabel") && !insideButton(text))
                QVERIFY2(text->property("textFormat").toInt() == Qt::PlainText,
                         qPrintable(text->property("text").toString()));

        QQuickItem *cardButton = item(u"home-project-aaaaaaaa-0000-4000-8000-000000000001"_s);
        // Clicks a third of the way across and 10 above the lower edge. The point is mapped to the
        // scene because mouseClick expects window coordinates.
        QTest::mouseClick(
            &window, Qt::LeftButton, {},
            cardButton->mapToScene(QPointF(cardButton->width() / 3, cardButton->height() - 10)).toPoint());
        settle();
        QCOMPARE(selected_, QList<QUuid>{projectA.id});

        QQuickItem *create = item(u"home-folder-create"_s);
        QTest::mouseClick(&window, Qt::LeftButton, {}, create->mapToScene(QPointF(20, 10)).toPoint());
        QTRY_VERIFY(item(u"home-folder-name"_s));
        // The name field takes the place of the create button; cancelling the edit brings the
        // button back.
        QVERIFY(!item(u"home-folder-create"_s));
        view_->cancelFolderEditing();
        QTRY_VERIFY(item(u"home-folder-create"_s));

        // A failed refresh of the shown selection keeps the projects under the warning.
        api_->projects = std::unexpected(APICallError(APIError::httpStatus(500)));
        // The list now fails with status 500, but the earlier projects are still held: the
        // warning, the retry control and the old card must all be present together.
        view_->retry();
        settle();
        QTRY_VERIFY(item(u"home-projects-stale-home.error.unavailable"_s));
        QVERIFY(item(u"home-project-aaaaaaaa-0000-4000-8000-000000000001"_s));
        QVERIFY(item(u"home-projects-retry"_s));

        // A theme change while the cards are shown takes their surface along with their texts.
        const auto restingLook = [&] {
            // The look is a property of the hover surface's parent. A card that cannot be found
            // gives a default state instead of a null access.
            QQuickItem *surface = item(u"home-project-hover-aaaaaaaa-0000-4000-8000-000000000001"_s);
            return surface
                       ? surface->parentItem()->property("look").value<TavlinWebsiteProjectCardVisualState>()
                       : TavlinWebsiteProjectCardVisualState{};
        };
        QCOMPARE(restingLook(),
                 projectCardVisualState(false, TavlinThemePalette::palette(TavlinTheme::light)));
        view_->setTheme(u"dark"_s);
        // Polls instead of comparing once, since the new theme may need some turns of the event
        // loop to reach the item.
        QTRY_COMPARE(restingLook(),
                     projectCardVisualState(false, TavlinThemePalette::palette(TavlinTheme::dark)));
    }
};

TAVLIN_TEST(WebsiteHomeViewTest)

} // namespace website_home_view_test

#include "WebsiteHomeViewTest.moc"
