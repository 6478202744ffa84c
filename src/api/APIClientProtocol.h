/*
 * Declares the account, project and timeline-preview calls as an abstract interface of coroutines.
 * Each task yields an outcome holding either the value or an APICallError, so a caller awaits it
 * and tests the outcome before reading the value. The synthetic implementation gives fixed
 * answers, which lets code written against the interface run without a service.
 */
#pragma once

#include "api/APICallError.h"
#include "api/AudioProjectType.h"
#include "api/GeneratedAPIAccount.h"
#include "api/GeneratedAPITimeline.h"
#include "core/Expected.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>

namespace tavlin {

// Holds the bare value, where APICallResult wraps the body in an APIExecutionResult.
template<class T> using APICallOutcome = std::expected<T, APICallError>;

// What the sign-in and project-list code of the model needs of the service.
class APIClientProtocol
{
public:
    // Virtual so that deleting an implementation through a pointer to this interface runs its own
    // destructor.
    virtual ~APIClientProtocol() = default;

    // Arguments are taken by value so the coroutine frame owns them; a reference could dangle once
    // the body suspends and the caller's temporaries are gone.
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> login(QString email, QString password,
                                                                          std::stop_token stop) = 0;
    // Needs two checks: first the outcome for an error, then the optional inside it for a user.
    virtual QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::UserResponse>>>
    currentUser(QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<void>> resendVerification(QString email, std::stop_token stop) = 0;
    // The token only carries a request to stop: an implementation has to look at it itself, and
    // can answer with the Cancelled alternative of APICallError.
    virtual QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>> listProjects(QString token,
                                                                                           std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    createProject(QString title, QStringList keyPeople, AudioProjectType type, QString token,
                  std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
    parseTimelinePreview(QByteArray xml, QString filename, QString token, std::stop_token stop) = 0;
};

// The sign-in interface of a test host: never touches the network, never signs in.
class TavlinSyntheticXCTestHostAPI final : public APIClientProtocol
{
public:
    // A signature changed in the interface has to change here and in the definition as well;
    // override makes a mismatch a compile error.
    QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> login(QString email, QString password,
                                                                  std::stop_token stop) override;
    QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::UserResponse>>> currentUser(QString token,
                                                                                       std::stop_token stop) override;
    QCoro::Task<APICallOutcome<void>> resendVerification(QString email, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>> listProjects(QString token,
                                                                                   std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> createProject(QString title, QStringList keyPeople,
                                                                             AudioProjectType type, QString token,
                                                                             std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
    parseTimelinePreview(QByteArray xml, QString filename, QString token, std::stop_token stop) override;
};

} // namespace tavlin
