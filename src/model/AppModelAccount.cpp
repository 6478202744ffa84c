// The signed-in account and the verification e-mail.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"

namespace tavlin {

namespace {

// The wait runs from the moment a resend starts, not from its reply, so a slow request uses up
// part of it.
constexpr int resendIntervalSeconds = 60;

bool showsProjectList(const SessionState &state)
{
    return state.is<SessionState::Projects>() || state.is<SessionState::Empty>();
}

} // namespace

// Reads the token, then the user, and publishes that user or clears the one shown. A missing or
// empty token and an unauthorized reply are also passed to handleUnauthorizedResponse. Each call
// takes a new read number, so of two overlapping reads the earlier one can no longer publish.
QCoro::Task<void> AppModel::refreshDesktopAccount(std::stop_token stop)
{
    if (!showsProjectList(m_session.state))
        co_return;
    QPointer<AppModel> self(this);
    const Generation r = ++m_account.readGeneration;
    const Generation g = m_session.generation;
    // Asked again after each suspension here, because the session, the screen or the read number
    // may have moved on. The pointer is tested first, since the other tests read members.
    auto isCurrent = [&] {
        return self && !stop.stop_requested() && isCurrentSession(g) && m_account.readGeneration == r
               && showsProjectList(m_session.state);
    };

    const auto tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    if (!isCurrent())
        co_return;
    bool unauthorized = false;
    if (!token) {
        // A token that cannot be read is a failed read, not an expired session.
    } else if (!token->has_value() || (*token)->isEmpty()) {
        unauthorized = true;
    } else {
        const auto apiClient = m_apiClient;
        const auto reply = co_await apiClient->currentUser(**token, stop);
        if (!isCurrent())
            co_return;
        if (reply && reply->has_value()) {
            const GeneratedAPI::UserResponse &user = **reply;
            const EmailVerificationAccount account{user.id, user.email};
            // A resend and its wait belong to one id and address. When either changes, both are
            // dropped and the new account starts from idle.
            if (m_account.verificationAccount != account) {
                m_account.operation.reset();
                m_account.retryAfter.reset();
                publish(m_account.request, DesktopEmailVerificationRequest::idle());
            }
            m_account.verificationAccount = account;
            if (user.emailVerified) {
                m_account.operation.reset();
                publish(m_account.request, DesktopEmailVerificationRequest::idle());
            }
            publish(m_account.user, user);
            co_return;
        }
        // A cancelled read says nothing about the account, so the user published before stays.
        if (!reply && reply.error().isCancelled())
            co_return;
        unauthorized = !reply && reply.error().apiError() && *reply.error().apiError() == APIError::unauthorized;
    }
    publish(m_account.user, std::nullopt);
    if (unauthorized)
        co_await handleUnauthorizedResponse(g);
}

QCoro::Task<void> AppModel::resendEmailVerification(QDateTime now, std::stop_token stop)
{
    if (!showsProjectList(m_session.state))
        co_return;
    if (!m_account.user || m_account.user->emailVerified)
        co_return;
    if (!m_account.request.canResend(now))
        co_return;
    // After a resend at 12:00:00 the limit is 12:01:00: a call at 12:00:59 is refused here, one at
    // 12:01:00 passes.
    if (m_account.retryAfter && *m_account.retryAfter > now)
        co_return;

    QPointer<AppModel> self(this);
    const Generation g = m_session.generation;
    const QUuid op = QUuid::createUuid();
    const EmailVerificationAccount account{m_account.user->id, m_account.user->email};
    const QDateTime retryAfter = now.addSecs(resendIntervalSeconds);
    // Set before the request suspends, so the reply can tell whether a later resend or an account
    // change has replaced this one.
    m_account.operation = op;
    publish(m_account.request, DesktopEmailVerificationRequest::sending());
    m_account.retryAfter = retryAfter;

    const auto apiClient = m_apiClient;
    const auto sent = co_await apiClient->resendVerification(account.email, stop);
    if (!self || stop.stop_requested() || (!sent && sent.error().isCancelled()))
        co_return;
    if (!isCurrentSession(g) || m_account.operation != op || m_account.verificationAccount != account)
        co_return;
    publish(m_account.request, sent ? DesktopEmailVerificationRequest::sent(retryAfter)
                                    : DesktopEmailVerificationRequest::failed(retryAfter));
}

} // namespace tavlin
