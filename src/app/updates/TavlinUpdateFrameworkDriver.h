#pragma once

#include "app/updates/TavlinUpdateDriver.h"
#include "app/updates/UpdateFramework.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tavlin {

// Owns the framework, answers its questions through the updater model and forwards its reports.
// Without a delegate (the model is gone) it allows checks and never postpones a relaunch.
class TavlinUpdateFrameworkDriver : public QObject, public TavlinUpdateDriver, public UpdateFrameworkDelegate
{
    Q_OBJECT

public:
    // Takes the framework without starting it and observes its can-check flag at once.
    explicit TavlinUpdateFrameworkDriver(std::unique_ptr<UpdateFramework> framework,
                                         QObject *parent = nullptr);
    ~TavlinUpdateFrameworkDriver() override;

    void setDelegate(TavlinUpdateDriverDelegate *delegate) override { m_delegate = delegate; }
    std::expected<void, UpdateFrameworkStartError> startUpdater() override;
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;

    std::expected<void, TavlinUpdateCheckRefusal> mayPerformUpdateCheck() override;
    void didFindValidUpdate(const UpdateAnnouncement &update) override;
    void didNotFindUpdate() override;
    void didFinishUpdateCycle(std::optional<UpdateCycleError> error) override;
    void userDidCancelDownload() override;
    void userDidMakeChoice(UpdateChoice choice, UpdateStage stage) override;
    bool shouldPostponeRelaunch(std::function<void()> installHandler) override;
    void willInstallUpdate() override;
    bool willInstallUpdateOnQuit(std::function<void()> immediateInstallHandler) override;

private:
    void canCheckObserved();

    TavlinUpdateDriverDelegate *m_delegate = nullptr;
    std::unique_ptr<UpdateFramework> m_controller;
};

} // namespace tavlin
