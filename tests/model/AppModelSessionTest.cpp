/*
 * Tests the session life of AppModel: starting from a saved token, signing in and out, and
 * clearing a session the server has rejected. Scripted API, token store and dashboard objects
 * supply the replies and count the calls, and init() renews them for each test. Plain steps run to
 * the end through wait(); overlapping ones are started with launchTask and held at a gate. The
 * session generation ties the overlapping tests together: work that carries an old generation must
 * change nothing when it finally finishes. Gates therefore have to be set before the operation
 * they hold is started.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "model/AppModel.h"
#include "model/WebsiteHomeController.h"
#include "platform/KeychainItems.h"
#include "session/KeychainTokenStore.h"
#include "session/SessionTokenStore.h"

#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace app_model_session_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Runs the event loop until the task finishes and returns its result. There is no time limit, so a
// task held at a closed gate must be started with launchTask instead, or the test would hang here.
template<class T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Wraps a plain API error in the type that the scripted replies expect.
APICallError failure(APIError error)
{
    return APICallError{error};
}

// A login reply with the given token and account. Tests vary the two separately, for instance an
// empty token with a valid account.
GeneratedAPI::AuthResponse auth(QString token, const GeneratedAPI::UserResponse &account)
{
    return GeneratedAPI::AuthResponse{std::move(token), QStringLiteral("bearer"), account};
}

// Records what the model asks of the home dashboard.
class RecordingHome final : public WebsiteHomeController
{
public:
    // The counters start at zero with each new fake. Tests that care about a single step compare
    // against an earlier reading.
    int cancels = 0, resets = 0, reloads = 0;
    // Kept so that a test can call it the way the dashboard would when its own request is
    // rejected.
    std::function<void()> sessionExpired;
    void cancelAllTasks() override { ++cancels; }
    // Counted as a cancel as well, because resetting the dashboard also stops its running tasks.
    void resetHome() override
    {
        ++resets;
        ++cancels;
    }
    void setSessionExpired(std::function<void()> callback) override { sessionExpired = std::move(callback); }
    // Just the fact of a reload is recorded; its token and project list are ignored.
    void reloadHome(QString, std::optional<QList<GeneratedAPI::ProjectResponse>>) override { ++reloads; }
    void applyUpdatedProject(const GeneratedAPI::ProjectResponse &) override {}
    void removeProject(QUuid) override {}
    // Never supplies a project, so the model has to rely on its own list.
    std::optional<GeneratedAPI::ProjectResponse> loadedProject(QUuid) const override { return std::nullopt; }
};

} // namespace

class AppModelSessionTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeAPIClient> api_;
    // Outlives the model, which lets a test read the stored token afterwards or build a second
    // model on top of it.
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<RecordingHome> home_;
    // Held by pointer so that makeModel() can replace it in the middle of a test.
    std::unique_ptr<AppModel> model_;

    // Builds a model on the present fakes. Calling it again keeps the token store and its content,
    // which is how a test plays through a relaunch.
    void makeModel()
    {
        auto dependencies = modelDependencies(api_, tokens_, SessionTokenPersistence::keychain);
        dependencies.websiteHome = home_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
    }

private Q_SLOTS:
    // Runs before each test and data row. The fakes are made first because the model receives them
    // when it is constructed.
    void init()
    {
        api_ = std::make_shared<FakeAPIClient>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        home_ = std::make_shared<RecordingHome>();
        makeModel();
    }

    // Nothing has been read yet, so the session is loading rather than signed out, and the
    // generation is 0.
    void startsInItsInitialState()
    {
        QCOMPARE(model_->sessionState(), SessionState::loading());
        QCOMPARE(model_->engineState(), EngineState::starting());
        QCOMPARE(model_->sessionGeneration(), 0u);
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        QCOMPARE(model_->projectCreationState(), ProjectCreationState::idle());
        QCOMPARE(model_->emailVerificationRequest(), DesktopEmailVerificationRequest::idle());
        QCOMPARE(model_->sessionTokenPersistence(), SessionTokenPersistence::keychain);
        QVERIFY(!model_->hasActiveProjectOperation());
    }

    // No token means there is nothing to ask the server: the model goes straight to signed out
    // without requesting the list. The start still counts as a new session, taking the generation
    // from 0 to 1.
    void startWithoutATokenShowsTheSignInForm()
    {
        wait(model_->startSession());
        QCOMPARE(model_->sessionState(), SessionState::signedOut());
        QCOMPARE(model_->sessionGeneration(), 1u);
        QCOMPARE(api_->listScript.calls, 0);
    }

    // Goes through five starts on one model to show how the open project follows the list. Each
    // start uses one queued reply.
    void startWithATokenLoadsTheListAndSelectsTheFirstAudioProject()
    {
        tokens_->token = QStringLiteral("saved");
        // Placed first in the list on purpose: the selection has to pass over it, while the
        // published list still contains it.
        const auto video = project(QStringLiteral("Video"), QStringLiteral("video"));
        const auto first = project(QStringLiteral("First"));
        const auto second = project(QStringLiteral("Second"));
        api_->listScript.queue.push_back(QList{video, first, second});
        // Connected before the start, so no notification is missed.
        QSignalSpy changes(model_.get(), &AppModel::changed);

        wait(model_->startSession());
        QCOMPARE(model_->sessionState(), SessionState::projects({video, first, second}));
        QCOMPARE(model_->selectedProjectID(), std::optional(first.id));
        // Counts the video project too; just the selection is limited to audio.
        QCOMPARE(model_->lastKnownGoodProjects().size(), 3);
        QCOMPARE(api_->lastToken, QStringLiteral("saved"));
        QVERIFY(model_->canAnalyzeAudioStories());
        QVERIFY(model_->authenticatedUserID().has_value());
        QCOMPARE(home_->reloads, 1);
        QVERIFY(!changes.isEmpty());

        // The open project stays open while it is listed; a vanished one gives way to the first.
        api_->listScript.queue.push_back(QList{second, first});
        wait(model_->startSession());
        QCOMPARE(model_->selectedProjectID(), std::optional(first.id));
        api_->listScript.queue.push_back(QList{video, second});
        // The open project is gone. The video entry is skipped again and the remaining audio
        // project takes over.
        wait(model_->startSession());
        QCOMPARE(model_->selectedProjectID(), std::optional(second.id));
        api_->listScript.queue.push_back(QList{video});
        // A list without audio is still a list: the session shows its projects, but none is
        // selected.
        wait(model_->startSession());
        QCOMPARE(model_->sessionState(), SessionState::projects({video}));
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        api_->listScript.queue.push_back(QList<GeneratedAPI::ProjectResponse>{});
        wait(model_->startSession());
        // An empty list has its own state and also empties the last known good projects.
        QCOMPARE(model_->sessionState(), SessionState::empty());
        QVERIFY(model_->lastKnownGoodProjects().isEmpty());
    }

    // A failed read is not the same as having no token. The session fails with a message, the
    // token stays where it is, and the list is not requested.
    void aTokenThatCannotBeReadIsAFailure()
    {
        tokens_->token = QStringLiteral("saved");
        tokens_->readFailure = TokenStoreError::unexpectedStatus(-25299);
        wait(model_->startSession());
        QCOMPARE(model_->sessionState(), SessionState::failed(QStringLiteral("The saved session could not be read securely.")));
        QCOMPARE(tokens_->token, std::optional(QStringLiteral("saved")));
        QCOMPARE(api_->listScript.calls, 0);
    }

    // Gives the state expected for each error of the list request. Unauthorized is the only row
    // that also costs the user the token and the known projects.
    void listFailuresEndInTheirStates_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<SessionState>("expected");
        QTest::newRow("forbidden") << APIError::forbidden << SessionState::accessDenied();
        QTest::newRow("rate limited") << APIError::rateLimited
                                      << SessionState::failed(QStringLiteral("Too many requests. Please try again later."));
        QTest::newRow("transport") << APIError::transport << SessionState::offline(true);
        QTest::newRow("server") << APIError::httpStatus(500)
                                << SessionState::failed(APIError::httpStatus(500).errorDescription());
        QTest::newRow("decoding") << APIError::decoding << SessionState::failed(APIError::decoding.errorDescription());
        QTest::newRow("unauthorized") << APIError::unauthorized << SessionState::unauthorized();
    }

    // The first start succeeds, so there is a list and a selection that the second, failing start
    // could lose.
    void listFailuresEndInTheirStates()
    {
        QFETCH(APIError, error);
        QFETCH(SessionState, expected);
        tokens_->token = QStringLiteral("saved");
        const auto kept = project(QStringLiteral("Kept"));
        api_->listScript.queue.push_back(QList{kept});
        wait(model_->startSession());
        // Queued after the first start has used its reply, so it is the second start that meets
        // the error.
        api_->listScript.queue.push_back(std::unexpected(failure(error)));
        wait(model_->startSession());
        QCOMPARE(model_->sessionState(), expected);
        // A rejected token is of no further use, so it is removed together with the projects it
        // gave access to. Other failures keep both the list and the selection.
        if (error == APIError::unauthorized) {
            QCOMPARE(tokens_->token, std::nullopt);
            QVERIFY(model_->lastKnownGoodProjects().isEmpty());
        } else {
            QCOMPARE(model_->lastKnownGoodProjects(), QList{kept});
            QCOMPARE(model_->selectedProjectID(), std::optional(kept.id));
        }
    }

    // The account is read alongside the list but is not needed to show it. Without it there is no
    // user id, and audio story analysis stays unavailable.
    void aFailingAccountReadDoesNotStopTheList()
    {
        tokens_->token = QStringLiteral("saved");
        const auto p = project(QStringLiteral("P"));
        api_->listScript.queue.push_back(QList{p});
        api_->currentUserScript.queue.push_back(std::unexpected(failure(APIError::transport)));
        wait(model_->startSession());
        QCOMPARE(model_->sessionState(), SessionState::projects({p}));
        QCOMPARE(model_->authenticatedUserID(), std::nullopt);
        QVERIFY(!model_->canAnalyzeAudioStories());
    }

    // Each row spoils one field and keeps the other usable, so the rejection can be traced to that
    // field.
    void signInChecksItsInputFirst_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // Counts as empty because the email is trimmed before the check.
        QTest::newRow("spaces only") << QStringLiteral("  \n ") << QStringLiteral("secret12");
        QTest::newRow("empty password") << QStringLiteral("ada@example.com") << QString();
    }

    // Invalid input is answered locally, so the login request must not be sent.
    void signInChecksItsInputFirst()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        wait(model_->signIn(email, password));
        QCOMPARE(model_->sessionState(), SessionState::signedOut(SignInMessage::validation));
        QCOMPARE(api_->loginScript.calls, 0);
    }

    // Each kind of failure leads to the message shown on the sign-in form. A 401 here means wrong
    // credentials, whereas the same error from the list request means an expired session.
    void signInMapsServiceFailures_data()
    {
        QTest::addColumn<APICallError>("error");
        QTest::addColumn<SignInMessage>("message");
        QTest::newRow("401") << failure(APIError::unauthorized) << SignInMessage::invalidCredentials;
        QTest::newRow("403") << failure(APIError::forbidden) << SignInMessage::accountDisabled;
        QTest::newRow("429") << failure(APIError::rateLimited) << SignInMessage::rateLimited;
        // Gives the same message as the local input check.
        QTest::newRow("422") << failure(APIError::validation) << SignInMessage::validation;
        QTest::newRow("offline") << failure(APIError::transport) << SignInMessage::networkUnavailable;
        QTest::newRow("500") << failure(APIError::httpStatus(500)) << SignInMessage::serviceUnavailable;
        QTest::newRow("contract") << failure(APIError::contractUnavailable) << SignInMessage::serviceUnavailable;
        // A call error that carries no API error falls back to the general service message.
        QTest::newRow("not an API error") << APICallError{cancelled} << SignInMessage::serviceUnavailable;
    }

    // Also checks what is sent: the email loses its leading space and trailing newline, while the
    // spaces around the password stay because they may belong to it.
    void signInMapsServiceFailures()
    {
        QFETCH(APICallError, error);
        QFETCH(SignInMessage, message);
        api_->loginScript.queue.push_back(std::unexpected(error));
        wait(model_->signIn(QStringLiteral(" ada@example.com\n"), QStringLiteral("  pass  ")));
        QCOMPARE(model_->sessionState(), SessionState::signedOut(message));
        QCOMPARE(api_->lastLoginEmail, QStringLiteral("ada@example.com"));
        QCOMPARE(api_->lastLoginPassword, QStringLiteral("  pass  ")); // sent as typed
        // A failed login must not touch the stored token.
        QCOMPARE(tokens_->saves, 0);
    }

    // A successful sign-in saves the token and then loads the list in the same way as a start
    // does. The later sign-ins check when the dashboard is reset.
    void signInStoresTheTokenAndLoadsTheList()
    {
        const auto account = user();
        const auto p = project(QStringLiteral("P"));
        api_->loginScript.queue.push_back(auth(QStringLiteral("fresh"), account));
        // The fallback is not used up, so the account reads of the later sign-ins are answered as
        // well.
        api_->currentUserScript.fallback = std::optional(account);
        api_->listScript.queue.push_back(QList{p});
        wait(model_->signIn(QStringLiteral("ada@example.com"), QStringLiteral("password1")));
        QCOMPARE(tokens_->token, std::optional(QStringLiteral("fresh")));
        QCOMPARE(model_->sessionState(), SessionState::projects({p}));
        QCOMPARE(model_->selectedProjectID(), std::optional(p.id));
        QCOMPARE(model_->authenticatedUserID(), std::optional(account.id));

        // The same account again keeps the dashboard; another resets it.
        const int resets = home_->resets;
        api_->loginScript.queue.push_back(auth(QStringLiteral("fresh"), account));
        wait(model_->signIn(QStringLiteral("ada@example.com"), QStringLiteral("password1")));
        QCOMPARE(home_->resets, resets);
        // A different account must not see the previous user's dashboard, so exactly one more
        // reset is expected.
        api_->loginScript.queue.push_back(auth(QStringLiteral("other"), user(QStringLiteral("bo@example.com"))));
        wait(model_->signIn(QStringLiteral("bo@example.com"), QStringLiteral("password1")));
        QCOMPARE(home_->resets, resets + 1);
    }

    // Covers two ways to end up without a stored token. Both count as a failed sign-in with the
    // same message, because a session is not begun on a token that was not kept.
    void aTokenThatCannotBeSavedLeavesNoSession()
    {
        // The server accepts the login but sends an empty token, which is unusable.
        api_->loginScript.queue.push_back(auth(QString(), user()));
        wait(model_->signIn(QStringLiteral("ada@example.com"), QStringLiteral("password1")));
        QCOMPARE(model_->sessionState(), SessionState::signedOut(SignInMessage::serviceUnavailable));
        // The list request must wait for a saved token, so it has not been made.
        QCOMPARE(api_->listScript.calls, 0);

        // Now the token is fine but the store refuses it. The scripted store stays in this state
        // until the test ends.
        tokens_->saveFailure = TokenStoreError::unexpectedStatus(-25299);
        api_->loginScript.queue.push_back(auth(QStringLiteral("tok"), user()));
        wait(model_->signIn(QStringLiteral("ada@example.com"), QStringLiteral("password1")));
        QCOMPARE(model_->sessionState(), SessionState::signedOut(SignInMessage::serviceUnavailable));
        QCOMPARE(tokens_->token, std::nullopt);
    }

    void aKeychainThatRefusesTheTokenLeavesNoUsableToken()
    {
        // A refusal that is not a downgrade: the sign-in fails and no copy of the token remains.
        auto items = std::make_shared<VolatileKeychainItems>();
        // Uses the real token store classes over in-memory items instead of the scripted store, so
        // the fallback from keychain to memory is tested as well.
        const auto store = std::make_shared<SessionTokenStore>(
            std::make_shared<KeychainTokenStore>(items, QStringLiteral("pro.tavlin.Tavlin.Signed.v1")));
        // Replaces the model from init(), which was built on the scripted token store.
        model_ = std::make_unique<AppModel>(modelDependencies(api_, store, SessionTokenPersistence::keychain));
        // Set after the model is built and before the sign-in, so the failure meets the attempt to
        // save.
        items->setFailure(-25299);
        api_->loginScript.queue.push_back(auth(QStringLiteral("fresh"), user()));
        wait(model_->signIn(QStringLiteral("ada@example.com"), QStringLiteral("password1")));
        QCOMPARE(model_->sessionState(), SessionState::signedOut(SignInMessage::serviceUnavailable));
        // The failure is lifted before reading. An empty result then means that no copy was left,
        // not that the read was refused.
        items->setFailure(0);
        QCOMPARE(wait(store->read()).value(), std::nullopt);

        // A locked keychain: the session lives in memory for the rest of the run.
        items->setFailure(-25308);
        // The list reply is queued as well, because this sign-in is expected to get past saving.
        api_->loginScript.queue.push_back(auth(QStringLiteral("fresh"), user()));
        api_->listScript.queue.push_back(QList{project(QStringLiteral("P"))});
        wait(model_->signIn(QStringLiteral("ada@example.com"), QStringLiteral("password1")));
        QVERIFY(model_->sessionState().is<SessionState::Projects>());
        // The model was built with keychain persistence, so this shows that it noticed the change
        // during the sign-in.
        QCOMPARE(model_->sessionTokenPersistence(), SessionTokenPersistence::memoryOnly);
        // Read while the keychain still fails, so the token can only have come from memory.
        QCOMPARE(wait(store->read()).value(), std::optional(QStringLiteral("fresh")));
    }

    // Holds the login reply, signs out, and then lets the reply arrive. The late success must
    // neither bring the session back nor store its token.
    void aSignOutDuringSignInMakesItStale()
    {
        // Has to be in place before the sign-in starts, or the reply would come at once.
        api_->loginScript.gate = std::make_shared<Gate>();
        api_->loginScript.queue.push_back(auth(QStringLiteral("late"), user()));
        bool signedIn = false;
        // Started as a task because wait() would never return while the gate is closed.
        launchTask("sign-in", [this, &signedIn](std::stop_token) -> QCoro::Task<void> {
            co_await model_->signIn(QStringLiteral("ada@example.com"), QStringLiteral("password1"));
            signedIn = true;
        });
        QCOMPARE(model_->sessionState(), SessionState::loading());
        // Completes while the login is still held, so it is the newer of the two operations.
        wait(model_->signOut());
        QCOMPARE(model_->sessionState(), SessionState::signedOut());
        api_->loginScript.gate->open();
        // The sign-in has to run to its end first; checking earlier would prove nothing about the
        // late reply.
        QVERIFY(QTest::qWaitFor([&] { return signedIn; }));
        QCOMPARE(model_->sessionState(), SessionState::signedOut());
        QCOMPARE(tokens_->token, std::nullopt);
    }

    // Tries to sign out twice on the same model, first with a store that refuses removal and then
    // with one that allows it.
    void signOutRemovesTheTokenAndKeepsTheListWhenItCannot()
    {
        tokens_->token = QStringLiteral("saved");
        const auto p = project(QStringLiteral("P"));
        api_->listScript.queue.push_back(QList{p});
        wait(model_->startSession());

        // Set after the start, so the session is fully loaded when the removal fails.
        tokens_->removeFailure = TokenStoreError::unexpectedStatus(-25299);
        wait(model_->signOut());
        QCOMPARE(model_->sessionState(), SessionState::failed(QStringLiteral("The saved session could not be removed securely.")));
        // With the token still stored the sign-out is incomplete, so the known projects are kept.
        // The selection is dropped even so.
        QCOMPARE(model_->lastKnownGoodProjects(), QList{p});
        QCOMPARE(model_->selectedProjectID(), std::nullopt);

        // Nothing else has to be prepared for a second attempt: the failed sign-out can simply be
        // repeated.
        tokens_->removeFailure.reset();
        wait(model_->signOut());
        QCOMPARE(model_->sessionState(), SessionState::signedOut());
        QCOMPARE(tokens_->token, std::nullopt);
        QVERIFY(model_->lastKnownGoodProjects().isEmpty());
    }

    // Going back to the form is weaker than signing out. The selection is closed but the token is
    // not removed, so the next launch can resume the session.
    void returnToSignInKeepsTheTokenForTheNextStart()
    {
        tokens_->token = QStringLiteral("saved");
        const auto p = project(QStringLiteral("P"));
        // A fallback rather than a queued reply, because the list is requested both before and
        // after the relaunch.
        api_->listScript.fallback = QList{p};
        wait(model_->startSession());
        model_->returnToSignIn();
        QCOMPARE(model_->sessionState(), SessionState::signedOut());
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        QCOMPARE(tokens_->removals, 0);

        makeModel(); // a relaunch
        wait(model_->startSession());
        QCOMPARE(model_->sessionState(), SessionState::projects({p}));
    }

    // Ten requests may all learn that the session has expired. They must share one clear instead
    // of removing the token ten times.
    void manyUnauthorizedReportsClearTheSessionOnce()
    {
        tokens_->token = QStringLiteral("saved");
        api_->listScript.fallback = QList{project(QStringLiteral("P"))};
        wait(model_->startSession());
        // Read after the start, because reports must carry the generation of the session that is
        // running now.
        const AppModel::Generation g = model_->sessionGeneration();

        // Holds the token removal open, so that all ten reports arrive while the first clear is
        // still under way.
        tokens_->removeGate = std::make_shared<Gate>();
        int finished = 0;
        // The tasks refer to the local counter, so the test waits for all of them before it ends.
        for (int i = 0; i < 10; ++i) {
            launchTask("report", [this, g, &finished](std::stop_token) -> QCoro::Task<void> {
                co_await model_->scheduleUnauthorizedSessionClear(g, false);
                ++finished;
            });
        }
        // True without running the event loop in between: a launched task runs at once up to its
        // first suspension.
        QVERIFY(model_->hasPendingUnauthorizedSessionClear());
        QCOMPARE(finished, 0); // every reporter waits for the one clear
        tokens_->removeGate->open();
        QVERIFY(QTest::qWaitFor([&] { return finished == 10; }));
        // Ten reports, one removal.
        QCOMPARE(tokens_->removals, 1);
        QCOMPARE(model_->sessionState(), SessionState::unauthorized());
        QVERIFY(!model_->hasPendingUnauthorizedSessionClear());
        QCOMPARE(model_->sessionGeneration(), g); // a directly scheduled clear keeps the generation
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        QVERIFY(model_->lastKnownGoodProjects().isEmpty());
    }

    void anExpiredSessionKeepsLocalPlaybackOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("preservesLocalAudio");
        QTest::newRow("preserved") << true;
        QTest::newRow("dropped") << false;
    }

    // An expired session takes away cloud access, but audio already on this machine can remain
    // playable. The flag decides just about playback recovery and provenance; the mixdown goes in
    // both rows.
    void anExpiredSessionKeepsLocalPlaybackOnlyWhenAsked()
    {
        QFETCH(bool, preservesLocalAudio);
        tokens_->token = QStringLiteral("saved");
        api_->listScript.fallback = QList{project(QStringLiteral("P"))};
        wait(model_->startSession());
        const AppModel::Generation g = model_->sessionGeneration();
        // Writes straight into the model's materials. It comes after the start so that loading the
        // project does not overwrite it.
        ProjectMaterialsState &m = AppModelTestAccess::materials(*model_);
        m.mixdown = readyMix();
        m.mixdownOwnership = AudioMixdownOwnership{projectA, 1, fileF, 2};
        m.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        m.localProvenance = MaterialsLocalAudioProvenance::downloadedFromCloud;
        // Read before the clear, so the later check can show that the counter moved by exactly
        // one.
        const auto mixdownGeneration = AppModelTestAccess::audio(*model_).mixdownGeneration;

        // The generation has to be the current one, since an outdated report would be ignored.
        wait(model_->scheduleUnauthorizedSessionClear(g, preservesLocalAudio));
        QCOMPARE(model_->sessionState(), SessionState::unauthorized());
        QCOMPARE(tokens_->removals, 1);
        QCOMPARE(model_->selectedProjectID(), std::nullopt);
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::idle());
        QVERIFY(!model_->materials().mixdownOwnership);
        // The step marks mixdown work begun before the clear as belonging to an older generation.
        QCOMPARE(AppModelTestAccess::audio(*model_).mixdownGeneration, mixdownGeneration + 1);
        QCOMPARE(model_->materials().playbackRecovery, preservesLocalAudio
                                                           ? LocalAudioPlaybackRecoveryState::ready()
                                                           : LocalAudioPlaybackRecoveryState::unavailable());
        QCOMPARE(model_->materials().localProvenance, preservesLocalAudio
                                                          ? MaterialsLocalAudioProvenance::downloadedFromCloud
                                                          : MaterialsLocalAudioProvenance::unknown);
    }

    // Compares reports made during a clear and after it. Unlike scheduling a clear directly,
    // handling a reply moves the generation on, so the other requests of the rejected session no
    // longer count.
    void handlingAnUnauthorizedReplyRetiresTheSessionsOtherReports()
    {
        tokens_->token = QStringLiteral("saved");
        api_->listScript.fallback = QList{project(QStringLiteral("P"))};
        wait(model_->startSession());
        const AppModel::Generation g = model_->sessionGeneration();
        // Keeps the first report waiting while the later ones come in.
        tokens_->removeGate = std::make_shared<Gate>();
        bool first = false;
        launchTask("report", [this, g, &first](std::stop_token) -> QCoro::Task<void> {
            co_await model_->handleUnauthorizedResponse(g);
            first = true;
        });
        // The generation has moved although the token removal is still held, so it changes at the
        // start of the clear and not at its end.
        QCOMPARE(model_->sessionGeneration(), g + 1);
        // The rejected session's later reports are stale: they neither wait nor clear.
        wait(model_->handleUnauthorizedResponse(g));
        // The gate is still closed, so merely returning from wait() shows that this report did not
        // join the pending clear.
        wait(model_->scheduleUnauthorizedSessionClear(g, false));
        // The first report, in contrast, is still waiting for the removal.
        QVERIFY(!first);
        tokens_->removeGate->open();
        QVERIFY(QTest::qWaitFor([&] { return first; }));
        QCOMPARE(tokens_->removals, 1);
        QCOMPARE(model_->sessionState(), SessionState::unauthorized());

        // A report for an older session changes nothing.
        model_->setSessionState(SessionState::empty());
        // The session has been set to another state by now, so a second clear would be visible.
        wait(model_->handleUnauthorizedResponse(g));
        QCOMPARE(model_->sessionState(), SessionState::empty());
        QCOMPARE(tokens_->removals, 1);
    }

    // A start that went ahead during a clear could read the token that is about to be removed. It
    // therefore has to wait for the clear to finish.
    void aStartWaitsForAPendingClear()
    {
        tokens_->token = QStringLiteral("saved");
        api_->listScript.fallback = QList{project(QStringLiteral("P"))};
        wait(model_->startSession());
        tokens_->removeGate = std::make_shared<Gate>();
        // The generation is copied when the task is created, before the handling moves it on.
        launchTask("report", [this, g = model_->sessionGeneration()](std::stop_token) -> QCoro::Task<void> {
            co_await model_->handleUnauthorizedResponse(g);
        });
        bool started = false;
        launchTask("start", [this, &started](std::stop_token) -> QCoro::Task<void> {
            co_await model_->startSession();
            started = true;
        });
        // The start is held back by the closed gate, because the clear it waits for cannot finish.
        QVERIFY(!started);
        tokens_->removeGate->open();
        QVERIFY(QTest::qWaitFor([&] { return started; }));
        // By now the token is gone, so the start finds none. A list reply was available
        // throughout, so reading the token too early would have ended in the projects state.
        QCOMPARE(model_->sessionState(), SessionState::signedOut());
    }

    // The dashboard makes its own requests and reports expiry through a callback, which has to
    // belong to the session it was installed for.
    void theHomeDashboardReportsAnExpiredSessionForItsOwnGeneration()
    {
        tokens_->token = QStringLiteral("saved");
        api_->listScript.fallback = QList{project(QStringLiteral("P"))};
        wait(model_->startSession());
        // Installed by the time the start has finished; calling an empty function would throw.
        QVERIFY(home_->sessionExpired);
        // A copy holds on to this session's callback, even if the model installs another one
        // later.
        const auto expired = home_->sessionExpired;
        expired();
        // The callback returns nothing to wait for, so the test watches the session state instead.
        QVERIFY(QTest::qWaitFor([&] { return model_->sessionState() == SessionState::unauthorized(); }));
        QCOMPARE(tokens_->removals, 1);
        expired(); // the old session's callback is stale now
        // There is no event to wait for when nothing should happen. The short pause gives a
        // wrongly started second clear time to show up in the count.
        QTest::qWait(20);
        QCOMPARE(tokens_->removals, 1);
    }
};

TAVLIN_TEST(AppModelSessionTest)

} // namespace app_model_session_test

#include "AppModelSessionTest.moc"
