// Session start, sign-in, sign-out and the single unauthorized clear.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "content/AudioShortGenerationStore.h"
#include "media/ProjectAudioArtifactBindingStore.h"
#include "model/WebsiteHomeController.h"
#include "platform/LogCategories.h"
#include "session/SessionTokenStore.h"

namespace tavlin {

namespace {

const QString sessionReadFailedText = QStringLiteral("The saved session could not be read securely.");
const QString sessionRemovalFailedText = QStringLiteral("The saved session could not be removed securely.");
const QString invalidSessionRemovalFailedText =
    QStringLiteral("The invalid session could not be removed securely.");

} // namespace

QCoro::Task<void> AppModel::awaitPendingUnauthorizedClear()
{
    if (m_session.pendingUnauthorizedClear) {
        // The handle is copied because the pending record can be reset while this waits. Callers
        // must check that the model still exists afterwards.
        const TaskHandle task = m_session.pendingUnauthorizedClear->task;
        co_await task.waitForFinished();
    }
}

// Restores the saved session: waits for a running clear, resets the session-bound state, then
// reads the token. With a token the projects are loaded; without one the state ends as signed out.
// A failed read is a separate outcome and shows an error.
QCoro::Task<void> AppModel::startSession()
{
    QPointer<AppModel> self(this);
    co_await awaitPendingUnauthorizedClear();
    if (!self)
        co_return;
    // This generation marks all later steps. If a sign-in or another start resets the state during
    // a suspension, isCurrentSession(g) fails and this run stops publishing session states.
    const Generation g = resetSessionBoundState(false);
    publish(m_audio.selectedUploadLanguage, std::nullopt);

    const auto tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    if (!self)
        co_return;
    if (!token) {
        if (isCurrentSession(g)) {
            setSessionState(SessionState::failed(sessionReadFailedText));
            qCWarning(lcApp) << "keychain session read failed";
        }
        co_return;
    }
    co_await publishSessionTokenPersistence();
    if (!self)
        co_return;

    if (token->has_value()) {
        if (!isCurrentSession(g))
            co_return;
        resetPortableXMLDownloadSession();
        setSessionState(SessionState::loading());
        co_await loadProjects(**token, g);
        // Deduplication waits until the projects are loaded and is skipped if the session changed
        // meanwhile. In the signed-out path below it runs before the final state is set.
        if (self && isCurrentSession(g))
            co_await deduplicateManagedAudio(g);
        co_return;
    }
    co_await deduplicateManagedAudio(g);
    if (self && isCurrentSession(g))
        setSessionState(SessionState::signedOut());
}

// Ends everything tied to the old session and returns the new session generation. For example, a
// sign-in holding 8 drops its login reply once another reset has made it 9. Callers must use the
// returned value for their later checks, since the old one is outdated.
AppModel::Generation AppModel::resetSessionBoundState(bool discardingLocalWork)
{
    if (m_shortGeneration.store)
        m_shortGeneration.store->reset();
    ++m_account.readGeneration;
    publish(m_account.user, std::nullopt);
    m_account.verificationAccount.reset();
    m_account.retryAfter.reset();
    m_account.operation.reset();
    publish(m_account.request, DesktopEmailVerificationRequest::idle());

    if (m_websiteHome) {
        m_websiteHome->setSessionExpired({});
        m_websiteHome->cancelAllTasks();
    }

    // The tasks are cancelled before the list is cleared, because afterwards their handles would
    // be gone. The operation IDs and the published pending set must be emptied with them so that
    // no deletion still appears to be running.
    for (const TaskHandle &task : std::as_const(m_projects.deletionTasks))
        task.cancel();
    m_projects.deletionTasks.clear();
    m_projects.deletionOperationIDs.clear();
    publish(m_projects.pendingDeletionIDs, QSet<QUuid>{});

    resetProjectCreation(true);
    refreshCurrentMaterialsReset();
    m_content.refreshAttemptID.reset();
    m_content.refreshBaselineRevision.reset();
    publish(m_content.refreshReceipt, MaterialsRefreshReceipt{});
    cancelMaterialsAudioDeduplication();
    if (discardingLocalWork)
        discardLocalWork(true);

    ++m_projects.mutationGeneration;
    // Raising the generation is what invalidates coroutines already suspended; cancelling tasks
    // alone would not stop one that resumes with a finished reply.
    ++m_session.generation;
    publish(m_session.unavailableRecoveryPersistence, std::set<RecoveryPersistenceOwner>{});
    resetStoryStateForAudioChange();
    return m_session.generation;
}

// Drops prepared XML, resolved cloud audio, mixdown, local audio materials and the timeline
// selection. The flag affects just the local audio step; the others run in either case.
void AppModel::discardLocalWork(bool resetsLocalAudio)
{
    clearPreparedProjectXML();
    applyResolvedCloudAudioIdentity(true);
    applyResolvedCloudAudioIdentity(false);
    resetMixdown();
    resetLocalAudioMaterials(resetsLocalAudio);
    clearLocalTimelineSelection();
}

QCoro::Task<void> AppModel::publishSessionTokenPersistence()
{
    // Only a SessionTokenStore can report how the token is kept. With any other store the
    // published values stay as they were. Nothing here suspends, though callers still check the
    // model after awaiting it.
    if (const auto *store = dynamic_cast<const SessionTokenStore *>(m_tokenStore.get())) {
        publish(m_session.tokenPersistence, store->persistence());
        publish(m_session.tokenKeychainLost, store->lostKeychain());
    }
    co_return;
}

// Without a binding store, or for a session already replaced, no work is started. The local shared
// pointer keeps the store alive during the suspension.
QCoro::Task<void> AppModel::deduplicateManagedAudio(Generation sessionGeneration)
{
    const std::shared_ptr<ProjectAudioArtifactBindingStore> store = m_audio.bindingStore;
    if (!store || !isCurrentSession(sessionGeneration))
        co_return;
    QPointer<AppModel> self(this);
    const ProjectAudioArtifactDeduplicationState outcome = co_await store->deduplicateManagedArtifacts({});
    // A report of an earlier session is dropped.
    if (!self || !isCurrentSession(sessionGeneration))
        co_return;
    co_await reportManagedAudioDeduplication(outcome);
}

// The switch has no default and lists the remaining kinds, so a compiler can warn when a new one
// is added. Those listed kinds share the general service message.
SignInMessage AppModel::signInMessage(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::unauthorized:
        return SignInMessage::invalidCredentials;
    case APIError::Kind::forbidden:
        return SignInMessage::accountDisabled;
    case APIError::Kind::rateLimited:
        return SignInMessage::rateLimited;
    case APIError::Kind::validation:
        return SignInMessage::validation;
    case APIError::Kind::transport:
        return SignInMessage::networkUnavailable;
    case APIError::Kind::httpStatus:
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        break;
    }
    return SignInMessage::serviceUnavailable;
}

// Signs in step by step: reset, validate, log in, save the token, load the projects. After each
// suspension both the model and the generation are checked, so a slow reply cannot overwrite a
// newer session.
QCoro::Task<void> AppModel::signIn(QString email, QString password)
{
    QPointer<AppModel> self(this);
    co_await awaitPendingUnauthorizedClear();
    if (!self)
        co_return;
    // The reset comes before validation, so even an attempt with blank input ends the previous
    // session's work.
    const Generation g = resetSessionBoundState(false);
    publish(m_audio.selectedUploadLanguage, std::nullopt);

    const QString trimmedEmail = email.trimmed();
    // Only the email is trimmed. An email of spaces is rejected as empty, while a password of
    // spaces is sent as typed.
    if (trimmedEmail.isEmpty() || password.isEmpty()) {
        if (isCurrentSession(g))
            setSessionState(SessionState::signedOut(SignInMessage::validation));
        co_return;
    }
    setSessionState(SessionState::loading());

    const auto apiClient = m_apiClient;
    const auto tokenStore = m_tokenStore;
    auto reply = co_await apiClient->login(trimmedEmail, password, {});
    if (!self || !isCurrentSession(g))
        co_return;
    if (!reply) {
        if (const APIError *error = reply.error().apiError()) {
            setSessionState(SessionState::signedOut(signInMessage(*error)));
            qCInfo(lcApp) << "API login failed without retaining credentials";
        } else {
            setSessionState(SessionState::signedOut(SignInMessage::serviceUnavailable));
            qCWarning(lcApp) << "keychain session save failed";
        }
        co_return;
    }
    const GeneratedAPI::AuthResponse auth = std::move(*reply);

    // Composer and home content belong to an account, so they are reset when a different user
    // signs in. The same user signing in again keeps them.
    if (m_session.authenticatedUserID != auth.user.id) {
        m_composer->resetForAccountChange();
        if (m_websiteHome)
            m_websiteHome->resetHome();
    }
    m_session.authenticatedUserID = auth.user.id;
    publish(m_session.canAnalyzeAudioStories, true);

    // The lambda captures this directly, so it may be called only after the self checks that
    // precede both uses.
    auto failSave = [this] {
        setSessionState(SessionState::signedOut(SignInMessage::serviceUnavailable));
        qCWarning(lcApp) << "keychain session save failed";
    };
    // The old token must be read before the save overwrites it, as the comparison below depends on
    // it. If it cannot be read, sign-in fails and the new token is not saved.
    const auto previous = co_await tokenStore->read();
    if (!self || !isCurrentSession(g))
        co_return;
    if (!previous) {
        failSave();
        co_return;
    }
    const auto saved = co_await tokenStore->save(auth.accessToken);
    if (!self || !isCurrentSession(g))
        co_return;
    if (!saved) {
        failSave();
        co_return;
    }
    co_await publishSessionTokenPersistence();
    if (!self || !isCurrentSession(g))
        co_return;
    resetPortableXMLDownloadSession();
    // Local work survives only if the stored token equals the new one. With no earlier token, or a
    // different one, it is discarded before the projects load.
    if (!previous->has_value() || **previous != auth.accessToken)
        discardLocalWork(true);
    qCInfo(lcApp) << "API login succeeded";

    co_await loadProjects(auth.accessToken, g);
    if (self && isCurrentSession(g))
        co_await deduplicateManagedAudio(g);
}

// Discards local work and closes the project before the token is removed, so no project stays open
// while the removal is suspended. The final state depends on the outcome: signed out, or failed if
// the token could not be removed.
QCoro::Task<void> AppModel::signOut()
{
    QPointer<AppModel> self(this);
    co_await awaitPendingUnauthorizedClear();
    if (!self)
        co_return;
    const Generation g = resetSessionBoundState(true);
    if (m_websiteHome)
        m_websiteHome->cancelAllTasks();
    setSelectedProjectID(std::nullopt);
    configureProjectStores(std::nullopt);
    m_composer->updateContext(std::nullopt);

    co_await removeSessionToken(g, SessionState::signedOut(), sessionRemovalFailedText, "API session removed",
                                "keychain session removal failed");
}

// Shared by sign-out and the unauthorized clear, which supply their own end state and texts. The
// log pointers are used after a suspension, so they must outlive the coroutine, as string literals
// do.
QCoro::Task<void> AppModel::removeSessionToken(Generation g, SessionState removedState, QString failureText,
                                               const char *removedLog, const char *failedLog)
{
    QPointer<AppModel> self(this);
    const auto tokenStore = m_tokenStore;
    const auto removed = co_await tokenStore->remove();
    if (!self)
        co_return;
    if (removed) {
        // The persistence is published even if the session has changed, since it describes the
        // store. The session state is set only for the generation that asked for the removal.
        co_await publishSessionTokenPersistence();
        if (self && isCurrentSession(g)) {
            setSessionState(std::move(removedState));
            qCInfo(lcApp) << removedLog;
        }
    } else if (isCurrentSession(g)) {
        setSessionState(SessionState::failed(failureText));
        qCWarning(lcApp) << failedLog;
    }
}

// Returns to the sign-in screen without suspending and leaves the stored token alone, unlike
// signOut. The session reset also outdates work that is still waiting for replies.
void AppModel::returnToSignIn()
{
    resetSessionBoundState(true);
    if (m_websiteHome)
        m_websiteHome->cancelAllTasks();
    setSelectedProjectID(std::nullopt);
    configureProjectStores(std::nullopt);
    m_composer->updateContext(std::nullopt);
    publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.scenarioGenerationPins.reset(); });
    setSessionState(SessionState::signedOut());
}

QCoro::Task<void> AppModel::handleUnauthorizedResponse(Generation sessionGeneration)
{
    // A report from an older session is ignored, so a late rejection of an old token cannot end a
    // newer session.
    if (!isCurrentSession(sessionGeneration))
        co_return;
    if (m_session.pendingUnauthorizedClear) {
        co_await awaitPendingUnauthorizedClear();
        co_return;
    }
    // The reset raises the generation, for example from 7 to 8, so the clear must be scheduled
    // with the returned 8; with 7 it would be taken as outdated and do nothing. Local audio is
    // preserved on this path.
    const Generation g = resetSessionBoundState(false);
    co_await scheduleUnauthorizedSessionClear(g, true);
}

// Lets one clear run for several simultaneous reports: the first caller launches it and the others
// wait for its task. All of them return after the clear has finished.
QCoro::Task<void> AppModel::scheduleUnauthorizedSessionClear(Generation sessionGeneration,
                                                             bool preservesLocalAudio)
{
    if (!isCurrentSession(sessionGeneration))
        co_return;
    if (m_session.pendingUnauthorizedClear) {
        co_await awaitPendingUnauthorizedClear();
        co_return;
    }
    QPointer<AppModel> self(this);
    // The ID tells this clear's record from a later one, so the task is stored in, and the reset
    // applied to, this call's own record.
    const QUuid id = QUuid::createUuid();
    // The pair is recorded before the first suspension, so every later report waits for it.
    m_session.pendingUnauthorizedClear = PendingUnauthorizedClear{id, {}};
    const TaskHandle task = launchTask(
        nullptr, [self, sessionGeneration, preservesLocalAudio](std::stop_token) -> QCoro::Task<void> {
            if (self)
                co_await self->clearExpiredSession(sessionGeneration, preservesLocalAudio);
        });
    // The handle exists only after the launch, and the clear may already have run by then. It is
    // therefore stored only if the record is still there with this ID.
    if (m_session.pendingUnauthorizedClear && m_session.pendingUnauthorizedClear->id == id)
        m_session.pendingUnauthorizedClear->task = task;
    co_await task.waitForFinished();
    if (self && m_session.pendingUnauthorizedClear && m_session.pendingUnauthorizedClear->id == id)
        m_session.pendingUnauthorizedClear.reset();
}

// Empties the model of the expired session first and removes the token last, ending in the
// unauthorized state or in a failure if the removal fails. The generation is checked again because
// a new session may have begun between scheduling and running.
QCoro::Task<void> AppModel::clearExpiredSession(Generation sessionGeneration, bool preservesLocalAudio)
{
    if (!isCurrentSession(sessionGeneration))
        co_return;
    // Nothing below suspends, so no other work sees a half-cleared model.
    if (m_websiteHome)
        m_websiteHome->resetHome();
    resetProjectXMLPreparation(true, true);
    // The two calls differ in their third flag alone. Both receive the inverse of
    // preservesLocalAudio, as does the playback reset of the mixdown below.
    resetAudioUpload(true, !preservesLocalAudio, true, false);
    resetAudioUpload(true, !preservesLocalAudio, false, false);
    resetMixdown();
    publishMaterials([resetPlayback = !preservesLocalAudio](ProjectMaterialsState::Draft &draft) {
        draft.clearLocalMixdown(resetPlayback, false);
    });
    resetLocalTimelineState(true, true);
    setSelectedProjectID(std::nullopt);
    configureProjectStores(std::nullopt);
    m_composer->updateContext(std::nullopt);
    resetStoryStateForAudioChange(true, true);
    publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.resolvedAudio.reset(); });

    // The removal uses the generation this clear was started with, so a session begun while the
    // store works keeps its own state.
    co_await removeSessionToken(sessionGeneration, SessionState::unauthorized(),
                                invalidSessionRemovalFailedText, "expired API session removed",
                                "expired keychain session removal failed");
}

} // namespace tavlin
