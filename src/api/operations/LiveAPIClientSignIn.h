/*
 * Declares the class that puts a cloud client behind the APIClientProtocol interface. It keeps one
 * APIClient from construction on and passes it to the operation behind each override, holding no
 * token or session of its own: the caller supplies the token with each call that needs one.
 */
#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"

namespace tavlin {

// The sign-in interface of the application, served by the cloud client.
class LiveAPIClientSignIn final : public APIClientProtocol
{
public:
    explicit LiveAPIClientSignIn(APIClient client) : client_(std::move(client)) {}

    // Returns a copy, so replacing members of the result leaves the client used by the overrides
    // as it was.
    APIClient client() const { return client_; }

    QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> login(QString email, QString password,
                                                                  std::stop_token stop) override;
    // Always a user or a failure.
    QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::UserResponse>>>
    currentUser(QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<void>> resendVerification(QString email, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
    listProjects(QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    createProject(QString title, QStringList keyPeople, AudioProjectType type, QString token,
                  std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
    parseTimelinePreview(QByteArray xml, QString filename, QString token, std::stop_token stop) override;

private:
    // Set once by the constructor; no method assigns it afterwards.
    APIClient client_;
};

} // namespace tavlin
