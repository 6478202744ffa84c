#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/AudioProjectType.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIAccount.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tavlin {

// The user's projects, in the order received; sends no query item.
QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
listProjects(APIClient client, QString token, std::stop_token stop);

// The projects of one home selection: "all", "starred", "archive" or a folder's lower-case UUID
// text. Any other value fails with validation before anything is built.
QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
listProjects(APIClient client, QString folder, QString token, std::stop_token stop);

// A new audio project. The title goes as given; an empty key-people list sends no key.
QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> createProject(APIClient client, QString title,
                                                                         QStringList keyPeople,
                                                                         AudioProjectType type, QString token,
                                                                         std::stop_token stop);

// One project; a reply naming another project is refused.
QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> fetchProject(APIClient client, QUuid projectID,
                                                                        QString token, std::stop_token stop);

// A partial change of one project; a reply naming another project is refused.
QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> updateProject(APIClient client, QUuid projectID,
                                                                         GeneratedAPI::ProjectUpdate update,
                                                                         QString token, std::stop_token stop);

QCoro::Task<APICallOutcome<void>> deleteProject(APIClient client, QUuid projectID, QString token,
                                                std::stop_token stop);

// The dashboard summary as an untyped object, read with a byte limit; a reply that is not in the
// summary's exact form is refused with invalidResponse.
QCoro::Task<APICallOutcome<JSONObjectReply>> dashboardSummary(APIClient client, QString token,
                                                              std::stop_token stop);

// The user's folders in folder order. A list with two folders of one id, or a folder whose name
// fails normalizedFolderName, is refused as a whole; names are kept as received.
QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>> listFolders(APIClient client, QString token,
                                                                             std::stop_token stop);

// The name and sort order go as given; callers pass a name from normalizedFolderName.
QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
createFolder(APIClient client, QString name, qint64 sortOrder, QString token, std::stop_token stop);

// A partial change of one folder; a reply naming another folder is refused.
QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>> updateFolder(APIClient client, QUuid folderID,
                                                                       GeneratedAPI::FolderUpdate update,
                                                                       QString token, std::stop_token stop);

QCoro::Task<APICallOutcome<void>> deleteFolder(APIClient client, QUuid folderID, QString token,
                                               std::stop_token stop);

// "all", "starred", "archive", or a UUID written exactly in lower-case canonical form.
bool isValidFolderQueryValue(QStringView value);

// The name trimmed; none when that is empty, longer than 120 characters or holds a control
// character.
std::optional<QString> normalizedFolderName(QStringView name);

// sortOrder ascending, then createdAt text ascending; ties keep their order.
void sortInFolderOrder(QList<GeneratedAPI::FolderResponse> &folders);

// What the home dashboard asks of the service.
class WebsiteHomeAPI
{
public:
    virtual ~WebsiteHomeAPI() = default;

    virtual QCoro::Task<APICallOutcome<JSONObjectReply>> dashboardSummary(QString token,
                                                                          std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
    listProjects(QString folder, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    fetchProject(QUuid projectID, QString token, std::stop_token stop) = 0;
    // Star, move into or out of a folder, change the type or the status, or rename.
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    updateProject(QUuid projectID, GeneratedAPI::ProjectUpdate update, QString token,
                  std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<void>> deleteProject(QUuid projectID, QString token,
                                                            std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>>
    listFolders(QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
    createFolder(QString name, qint64 sortOrder, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
    updateFolder(QUuid folderID, GeneratedAPI::FolderUpdate update, QString token, std::stop_token stop) = 0;
    virtual QCoro::Task<APICallOutcome<void>> deleteFolder(QUuid folderID, QString token,
                                                           std::stop_token stop) = 0;
};

class LiveWebsiteHomeAPI final : public WebsiteHomeAPI
{
public:
    explicit LiveWebsiteHomeAPI(APIClient client) : client_(std::move(client)) {}

    QCoro::Task<APICallOutcome<JSONObjectReply>> dashboardSummary(QString token,
                                                                  std::stop_token stop) override;
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
    listProjects(QString folder, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> fetchProject(QUuid projectID, QString token,
                                                                            std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
    updateProject(QUuid projectID, GeneratedAPI::ProjectUpdate update, QString token,
                  std::stop_token stop) override;
    QCoro::Task<APICallOutcome<void>> deleteProject(QUuid projectID, QString token,
                                                    std::stop_token stop) override;
    QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>>
    listFolders(QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
    createFolder(QString name, qint64 sortOrder, QString token, std::stop_token stop) override;
    QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>> updateFolder(QUuid folderID,
                                                                           GeneratedAPI::FolderUpdate update,
                                                                           QString token,
                                                                           std::stop_token stop) override;
    QCoro::Task<APICallOutcome<void>> deleteFolder(QUuid folderID, QString token,
                                                   std::stop_token stop) override;

private:
    APIClient client_;
};

} // namespace tavlin
