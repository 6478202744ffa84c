/*
 * Runs the account calls through one pattern: fill an APIRequestSpec, await performRequest with
 * the expected reply type, and hand its error on unchanged. The two calls that carry a JSON body
 * encode it first, so an encoding failure returns before any request is made. Each coroutine takes
 * its arguments by value, so they outlive a suspension.
 */
#include "api/operations/AccountOperations.h"

#include "api/APIRequestFrame.h"
#include "api/TextPredicates.h"

namespace tavlin {

QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> login(APIClient client, QString email,
                                                              QString password, std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::login;
    spec.authenticated = false;
    auto body = encodeRequestBody(GeneratedAPI::LoginRequest{std::move(email), std::move(password)});
    if (!body)
        co_return std::unexpected(APICallError(body.error()));
    spec.jsonBody = std::move(*body);
    auto reply =
        co_await performRequest<GeneratedAPI::AuthResponse>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // The token is stored as the session and sent on every later call.
    if (!isValidHeaderValue(reply->body.accessToken))
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    // Reached only with a token that passed the header check, so a caller need not repeat that
    // test before storing it.
    co_return std::move(reply->body);
}

QCoro::Task<APICallOutcome<GeneratedAPI::UserResponse>> currentUser(APIClient client, QString token,
                                                                    std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::currentUser;
    // authenticated keeps its default here, while the two calls that send no token set it to
    // false.
    spec.token = std::move(token);
    auto reply =
        co_await performRequest<GeneratedAPI::UserResponse>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    co_return std::move(reply->body);
}

QCoro::Task<APICallOutcome<void>> resendVerification(APIClient client, QString email, std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::resendVerification;
    spec.authenticated = false;
    auto body = encodeRequestBody(GeneratedAPI::ResendVerificationRequest{std::move(email)});
    if (!body)
        co_return std::unexpected(APICallError(body.error()));
    spec.jsonBody = std::move(*body);
    auto reply =
        co_await performRequest<GeneratedAPI::MessageResponse>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // An empty value means success; the MessageResponse type serves only to make performRequest
    // decode the reply, so an undecodable acknowledgement has already returned as an error.
    co_return {};
}

} // namespace tavlin
