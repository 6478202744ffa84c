/*
 * Stands in for the network service and the token store, so that a session model can be driven
 * without either. A call on a scripted fake is counted, may wait at a gate, and then gives the
 * outcome the test has set up. Tests set queues, fallbacks, failures and gates through public
 * members and read back the counters and recorded arguments. Opening a gate lets the waiting
 * coroutine go on, which makes it possible to change state while a call is pending.
 */
#pragma once

#include "api/APIClientProtocol.h"
#include "api/TokenStore.h"
#include "api/operations/ProjectOperations.h"
#include "model/AppModel.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

namespace tavlin::test {

// Holds a fake reply back until it is opened.
class Gate : public QObject
{
    Q_OBJECT
public:
    // Opening is final, as nothing sets the flag back; a test that wants to hold a later call
    // needs a new gate.
    void open()
    {
        // The flag is set before the signal, so a coroutine resumed by the signal finds the gate
        // open if it passes again.
        m_open = true;
        Q_EMIT opened();
    }
    QCoro::Task<void> pass()
    {
        // The check is needed because a signal emitted earlier is not repeated: awaiting it after
        // open() would hang.
        if (!m_open)
            co_await qCoro(this, &Gate::opened);
    }
Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

GeneratedAPI::ProjectResponse project(QString title, QString kind = QStringLiteral("audio"));
GeneratedAPI::UserResponse user(QString email = QStringLiteral("ada@example.com"), bool verified = true);

// Refuses every call but the timeline parse preview, which a test answers itself.
class PreviewOnlyAPIClient : public APIClientProtocol
{
public:
    QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> login(QString, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::UserResponse>>>
    currentUser(QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<void>> resendVerification(QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>> listProjects(QString,
                                                                                   std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    createProject(QString, QStringList, AudioProjectType, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
};

// A scripted service: each operation answers from its queue, or with its default.
class FakeAPIClient final : public APIClientProtocol
{
public:
    // An aggregate, filled in the order queue, fallback, gate, calls by the initialisers below.
    // With A and B queued and F as fallback, four calls answer A, B, F, F.
    template<class T> struct Script
    {
        std::deque<APICallOutcome<T>> queue;
        APICallOutcome<T> fallback;
        // Null means that calls are answered without waiting.
        std::shared_ptr<Gate> gate;
        int calls = 0;

        QCoro::Task<APICallOutcome<T>> answer()
        {
            // Counted before the gate, so a test can see that a call has arrived while its answer
            // is still held.
            ++calls;
            // The local copy keeps the gate alive during the wait, even if the test resets or
            // replaces the member meanwhile.
            if (auto held = gate)
                co_await held->pass();
            // The queue is looked at after the wait, so an outcome added while the call is held is
            // still used for it.
            if (queue.empty())
                co_return APICallOutcome<T>(fallback); // a copy: the fallback answers every later call
            auto next = std::move(queue.front());
            queue.pop_front();
            co_return next;
        }
    };

    // Login is refused unless a test scripts a success.
    Script<GeneratedAPI::AuthResponse> loginScript{
        {}, std::unexpected(APICallError{APIError::unauthorized}), {}, 0};
    // The user is made once, when the client is constructed, so repeated fallback replies carry
    // the same id.
    Script<std::optional<GeneratedAPI::UserResponse>> currentUserScript{{}, std::optional(user()), {}, 0};
    // For a call with no value, an empty outcome means success.
    Script<void> resendScript{{}, {}, {}, 0};
    Script<QList<GeneratedAPI::ProjectResponse>> listScript{
        {}, QList<GeneratedAPI::ProjectResponse>{}, {}, 0};
    Script<GeneratedAPI::ProjectResponse> createScript{
        {}, std::unexpected(APICallError{APIError::transport}), {}, 0};
    // Holds the token of the latest currentUser or listProjects call, whichever came last;
    // resendVerification and createProject do not record theirs.
    QString lastLoginEmail, lastLoginPassword, lastToken;
    QStringList lastKeyPeople;

    // Not a coroutine itself: it records the arguments and hands on the script's task, so they can
    // be inspected while the reply is held. The stop token is ignored, and a stopped call still
    // gets its scripted answer.
    QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> login(QString email, QString password,
                                                                  std::stop_token) override
    {
        lastLoginEmail = email;
        lastLoginPassword = password;
        return loginScript.answer();
    }
    QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::UserResponse>>>
    currentUser(QString token, std::stop_token) override
    {
        lastToken = token;
        return currentUserScript.answer();
    }
    QCoro::Task<APICallOutcome<void>> resendVerification(QString, std::stop_token) override
    {
        return resendScript.answer();
    }
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>> listProjects(QString token,
                                                                                   std::stop_token) override
    {
        lastToken = token;
        return listScript.answer();
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    createProject(QString, QStringList keyPeople, AudioProjectType, QString, std::stop_token) override
    {
        lastKeyPeople = keyPeople;
        return createScript.answer();
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
    parseTimelinePreview(QByteArray, QString, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
};

// The home face of the service: renames and deletions are scripted, the rest is refused.
class FakeWebsiteHomeAPI final : public WebsiteHomeAPI
{
public:
    // Unscripted renames fail with a transport error, while unscripted deletions succeed.
    FakeAPIClient::Script<GeneratedAPI::ProjectResponse> updateScript{
        {}, std::unexpected(APICallError{APIError::transport}), {}, 0};
    FakeAPIClient::Script<void> deleteScript{{}, {}, {}, 0};
    // Stays empty until the first update, which tells a test whether one was sent at all.
    std::optional<GeneratedAPI::ProjectUpdate> lastUpdate;

    QCoro::Task<APICallOutcome<JSONObjectReply>> dashboardSummary(QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>> listProjects(QString, QString,
                                                                                   std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> fetchProject(QUuid, QString,
                                                                            std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    updateProject(QUuid, GeneratedAPI::ProjectUpdate update, QString, std::stop_token) override
    {
        lastUpdate = update;
        return updateScript.answer();
    }
    // Unlike the other scripted calls, this one heeds the stop token, so it has to be a coroutine
    // that awaits the script.
    QCoro::Task<APICallOutcome<void>> deleteProject(QUuid, QString, std::stop_token stop) override
    {
        auto outcome = co_await deleteScript.answer();
        // Checked after the answer, so a stop requested while the gate holds the call turns even a
        // scripted success into a cancellation. The queued outcome has been used up by then.
        if (stop.stop_requested())
            co_return std::unexpected(APICallError{cancelled});
        co_return outcome;
    }
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>> listFolders(QString,
                                                                                 std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>> createFolder(QString, qint64, QString,
                                                                           std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>> updateFolder(QUuid, GeneratedAPI::FolderUpdate,
                                                                           QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<void>> deleteFolder(QUuid, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
};

// What a model under test is built with; the rest stays empty unless a test sets it.
inline AppModelDependencies
modelDependencies(std::shared_ptr<APIClientProtocol> api, std::shared_ptr<TokenStore> tokens,
                  SessionTokenPersistence persistence = SessionTokenPersistence::memoryOnly)
{
    // The pointers are shared, so a test that keeps its own copies can go on scripting the fakes
    // after the model has been built.
    AppModelDependencies dependencies;
    dependencies.apiClient = std::move(api);
    dependencies.tokenStore = std::move(tokens);
    dependencies.sessionTokenPersistence = persistence;
    return dependencies;
}

// A token store in memory that counts its calls and can be told to fail.
class ScriptedTokenStore final : public TokenStore
{
public:
    std::optional<QString> token;
    // A failure stays in force until the test clears it; it is not used up by one call as a queued
    // outcome is.
    std::optional<TokenStoreError> readFailure, saveFailure, removeFailure;
    std::shared_ptr<Gate> removeGate, readGate;
    int reads = 0, saves = 0, removals = 0;

    // The failure and the token are both looked at after the gate, so a held read reports the
    // state at the time of release, not of the call.
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        ++reads;
        if (auto held = readGate)
            co_await held->pass();
        if (readFailure)
            co_return std::unexpected(*readFailure);
        std::optional<QString> copy = token; // GCC 12 would move the member out
        co_return copy;
    }
    QCoro::Task<TokenStoreResult<void>> save(QString value) override
    {
        ++saves;
        // The scripted failure wins over the check for an empty value. Either way the stored token
        // is left as it was.
        if (saveFailure)
            co_return std::unexpected(*saveFailure);
        if (value.isEmpty())
            co_return std::unexpected(TokenStoreError::invalidData);
        token = value;
        co_return {};
    }
    QCoro::Task<TokenStoreResult<void>> remove() override
    {
        ++removals;
        if (auto held = removeGate)
            co_await held->pass();
        if (removeFailure)
            co_return std::unexpected(*removeFailure);
        // Reached only after the gate and without a failure, so the old token can still be read
        // while a removal is held or after it has failed.
        token.reset();
        co_return {};
    }
};

} // namespace tavlin::test
