#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIAccount.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <stop_token>

namespace tavlin {

// Signs in with the e-mail and password exactly as given; sends no token. A reply whose access
// token could not be sent back as a bearer token is refused.
QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> login(APIClient client, QString email,
                                                              QString password, std::stop_token stop);

// The signed-in user; an empty token fails with unauthorized before anything is sent.
QCoro::Task<APICallOutcome<GeneratedAPI::UserResponse>> currentUser(APIClient client, QString token,
                                                                    std::stop_token stop);

// Asks the service to send the verification e-mail again; sends no token. The acknowledgement
// must decode and is then dropped.
QCoro::Task<APICallOutcome<void>> resendVerification(APIClient client, QString email, std::stop_token stop);

} // namespace tavlin
