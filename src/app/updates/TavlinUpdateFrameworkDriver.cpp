/*
 * Sits between an UpdateFramework and the updater model, translating calls in both directions.
 * Requests from the model go straight to the framework, and the framework's reports and questions
 * go to m_delegate if one is set. The framework's can-check signal takes a queued detour and
 * arrives as refresh().
 */
#include "app/updates/TavlinUpdateFrameworkDriver.h"

namespace tavlin {

TavlinUpdateFrameworkDriver::TavlinUpdateFrameworkDriver(std::unique_ptr<UpdateFramework> framework,
                                                         QObject *parent)
    : QObject(parent), m_controller(std::move(framework))
{
    m_controller->setDelegate(this);
    connect(m_controller.get(), &UpdateFramework::canCheckForUpdatesChanged, this,
            &TavlinUpdateFrameworkDriver::canCheckObserved);
    // No delegate can be set yet, but the call is queued, so one set before the event loop runs
    // still gets this first refresh.
    canCheckObserved(); // the initial value
}

TavlinUpdateFrameworkDriver::~TavlinUpdateFrameworkDriver()
{
    // The framework is destroyed after this body, as a member; clearing the pointer keeps it from
    // calling a driver that is being torn down.
    m_controller->setDelegate(nullptr);
}

void TavlinUpdateFrameworkDriver::canCheckObserved()
{
    // m_delegate is tested when the queued call runs, not when it is posted, so a delegate cleared
    // in between is not called. Qt drops the call if the driver is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_delegate)
                m_delegate->refresh();
        },
        Qt::QueuedConnection);
}

std::expected<void, UpdateFrameworkStartError> TavlinUpdateFrameworkDriver::startUpdater()
{
    return m_controller->startUpdater();
}

bool TavlinUpdateFrameworkDriver::canCheckForUpdates() const
{
    return m_controller->canCheckForUpdates();
}

void TavlinUpdateFrameworkDriver::checkForUpdates()
{
    m_controller->checkForUpdates();
}

std::expected<void, TavlinUpdateCheckRefusal> TavlinUpdateFrameworkDriver::mayPerformUpdateCheck()
{
    if (!m_delegate)
        return {};
    return m_delegate->mayPerformUpdateCheck();
}

void TavlinUpdateFrameworkDriver::didFindValidUpdate(const UpdateAnnouncement &update)
{
    if (m_delegate)
        m_delegate->didFindUpdate(update.shortVersion);
}

void TavlinUpdateFrameworkDriver::didNotFindUpdate()
{
    if (m_delegate)
        m_delegate->didNotFindUpdate();
}

void TavlinUpdateFrameworkDriver::didFinishUpdateCycle(std::optional<UpdateCycleError> error)
{
    if (m_delegate)
        m_delegate->didFinishUpdateCycle(std::move(error));
}

void TavlinUpdateFrameworkDriver::userDidCancelDownload()
{
    if (m_delegate)
        m_delegate->cancelPendingInstall();
}

void TavlinUpdateFrameworkDriver::userDidMakeChoice(UpdateChoice choice, UpdateStage stage)
{
    // Skipping cancels the pending install at any stage, dismissing only before the installing
    // stage. A dismissal during installing therefore leaves the installation armed.
    const bool dismissedBeforeInstalling =
        choice == UpdateChoice::dismiss && stage != UpdateStage::installing;
    if (m_delegate && (choice == UpdateChoice::skip || dismissedBeforeInstalling))
        m_delegate->cancelPendingInstall();
}

bool TavlinUpdateFrameworkDriver::shouldPostponeRelaunch(std::function<void()> installHandler)
{
    if (!m_delegate)
        return false;
    return m_delegate->shouldPostponeRelaunch(std::move(installHandler));
}

void TavlinUpdateFrameworkDriver::willInstallUpdate()
{
    if (m_delegate)
        m_delegate->armUpdateInstallation();
}

// Arms the installation like willInstallUpdate(), but ignores the immediate-install handler and
// returns false with or without a delegate.
bool TavlinUpdateFrameworkDriver::willInstallUpdateOnQuit(std::function<void()>)
{
    if (m_delegate)
        m_delegate->armUpdateInstallation();
    return false;
}

} // namespace tavlin
