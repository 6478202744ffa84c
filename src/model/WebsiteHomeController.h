#pragma once

#include "api/GeneratedAPIAccount.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tavlin {

// What the model asks of the home dashboard controller.
class WebsiteHomeController
{
public:
    virtual ~WebsiteHomeController() = default;

    // Cancels the dashboard's load and mutation tasks and returns a running mutation to idle.
    virtual void cancelAllTasks() = 0;
    // cancelAllTasks, then forgets everything loaded for the signed-in account.
    virtual void resetHome() = 0;
    // Runs on the main thread when a dashboard call finds the session expired; none clears it.
    virtual void setSessionExpired(std::function<void()> callback) = 0;
    virtual void reloadHome(QString token, std::optional<QList<GeneratedAPI::ProjectResponse>> projects) = 0;
    virtual void applyUpdatedProject(const GeneratedAPI::ProjectResponse &project) = 0;
    virtual void removeProject(QUuid id) = 0;
    virtual std::optional<GeneratedAPI::ProjectResponse> loadedProject(QUuid id) const = 0;
};

} // namespace tavlin
