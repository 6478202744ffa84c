/*
 * Answers each call straight away from fixed values, awaiting nothing and ignoring the arguments.
 * The stop token is ignored too, so a call already asked to stop gets the same answer as any
 * other.
 */
#include "api/APIClientProtocol.h"

namespace tavlin {

namespace {
// Held as an APICallError, so std::unexpected(refused) converts to an outcome of whatever value
// type, void included.
const APICallError refused = APIError::contractUnavailable;
}

QCoro::Task<APICallOutcome<GeneratedAPI::AuthResponse>> TavlinSyntheticXCTestHostAPI::login(QString, QString,
                                                                                            std::stop_token)
{
    co_return std::unexpected(refused);
}

QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::UserResponse>>>
TavlinSyntheticXCTestHostAPI::currentUser(QString, std::stop_token)
{
    // A success around an empty optional, not a refusal: the outcome tests true, yet there is no
    // user in it.
    co_return std::optional<GeneratedAPI::UserResponse>{};
}

QCoro::Task<APICallOutcome<void>> TavlinSyntheticXCTestHostAPI::resendVerification(QString, std::stop_token)
{
    co_return std::unexpected(refused);
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
TavlinSyntheticXCTestHostAPI::listProjects(QString, std::stop_token)
{
    co_return std::unexpected(refused);
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
TavlinSyntheticXCTestHostAPI::createProject(QString, QStringList, AudioProjectType, QString, std::stop_token)
{
    co_return std::unexpected(refused);
}

QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
TavlinSyntheticXCTestHostAPI::parseTimelinePreview(QByteArray, QString, QString, std::stop_token)
{
    co_return std::unexpected(refused);
}

} // namespace tavlin
