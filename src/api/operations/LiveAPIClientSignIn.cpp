/*
 * Hands each call of the sign-in interface to the free function of the same name, together with a
 * copy of the stored client. Tokens, texts and stop tokens are moved on, and outcomes come back
 * unchanged except in currentUser, which has to wrap its result.
 */
#include "api/operations/LiveAPIClientSignIn.h"

#include "api/operations/AccountOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/TimelineXMLOperations.h"

namespace tavlin {

QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>>
LiveAPIClientSignIn::login(QString email, QString password, std::stop_token stop)
{
    // Qualified with tavlin:: because the bare name would find the member itself. The task is
    // returned without waiting, so this function is no coroutine of its own.
    return tavlin::login(client_, std::move(email), std::move(password), std::move(stop));
}

QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::UserResponse>>>
LiveAPIClientSignIn::currentUser(QString token, std::stop_token stop)
{
    // Awaited here, unlike the other calls, because the interface wants an optional user while the
    // free function yields a plain one.
    auto user = co_await tavlin::currentUser(client_, std::move(token), std::move(stop));
    if (!user)
        co_return std::unexpected(std::move(user.error()));
    // The optional is always filled on success; a failed call has already left with its error.
    co_return std::optional<GeneratedAPI::UserResponse>(std::move(*user));
}

QCoro::Task<APICallOutcome<void>> LiveAPIClientSignIn::resendVerification(QString email, std::stop_token stop)
{
    return tavlin::resendVerification(client_, std::move(email), std::move(stop));
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
LiveAPIClientSignIn::listProjects(QString token, std::stop_token stop)
{
    return tavlin::listProjects(client_, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
LiveAPIClientSignIn::createProject(QString title, QStringList keyPeople, AudioProjectType type, QString token,
                                   std::stop_token stop)
{
    return tavlin::createProject(client_, std::move(title), std::move(keyPeople), type, std::move(token),
                                 std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
LiveAPIClientSignIn::parseTimelinePreview(QByteArray xml, QString filename, QString token,
                                          std::stop_token stop)
{
    return tavlin::parseTimelinePreview(client_, std::move(xml), std::move(filename), std::move(token),
                                        std::move(stop));
}

} // namespace tavlin
