#pragma once

#include "app/updates/UpdateFramework.h"

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// How the driver reports to the updater model.
class TavlinUpdateDriverDelegate
{
public:
    virtual ~TavlinUpdateDriverDelegate() = default;

    virtual std::expected<void, TavlinUpdateCheckRefusal> mayPerformUpdateCheck() = 0;
    virtual void didFindUpdate(const QString &version) = 0;
    virtual void didNotFindUpdate() = 0;
    virtual void didFinishUpdateCycle(std::optional<UpdateCycleError> error) = 0;
    virtual void cancelPendingInstall() = 0;
    virtual bool shouldPostponeRelaunch(std::function<void()> installHandler) = 0;
    virtual void armUpdateInstallation() = 0;
    virtual void refresh() = 0;
};

// The driver as the updater model holds it.
class TavlinUpdateDriver
{
public:
    virtual ~TavlinUpdateDriver() = default;

    // Not owned; the model clears it before it goes.
    virtual void setDelegate(TavlinUpdateDriverDelegate *delegate) = 0;
    virtual std::expected<void, UpdateFrameworkStartError> startUpdater() = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
};

} // namespace tavlin
