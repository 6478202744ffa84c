/*
 * Carries an update from the check to the relaunch and lets unfinished user work hold it back.
 * Calls from the application and reports from the driver end in m_state, while refresh() works out
 * from the blockers whether a check may start and whether a stored install handler may run.
 * start() comes first, because checkForUpdates() gives up without a driver. A postponed relaunch
 * waits in m_pendingInstall until the blockers clear, the cycle fails or it is cancelled. The
 * publish helpers emit changed() on every call, even for an unchanged value.
 */
#include "app/updates/TavlinUpdaterModel.h"

#include "platform/LogCategories.h"

namespace tavlin {

// A registry passed in is only borrowed; one made here is a child of the model. The driver is not
// made before start().
TavlinUpdaterModel::TavlinUpdaterModel(bool enabled, TavlinUpdateSafety *safety,
                                       std::optional<QString> processLanguage, DriverFactory makeDriver,
                                       QObject *parent)
    : QObject(parent), m_safety(safety ? safety : new TavlinUpdateSafety(this)), m_enabled(enabled),
      m_processLanguage(std::move(processLanguage)), m_makeDriver(std::move(makeDriver))
{
    // Queued: the registry announces before the owners' predicates can be read again.
    connect(m_safety, &TavlinUpdateSafety::revisionChanged, this, &TavlinUpdaterModel::refresh,
            Qt::QueuedConnection);
}

TavlinUpdaterModel::~TavlinUpdaterModel()
{
    // The driver is a member and outlives this body, so it is detached first; a report during its
    // destruction would otherwise reach a half-destroyed model.
    if (m_driver)
        m_driver->setDelegate(nullptr);
}

// The new set is stored before changed() goes out, so listeners that read blockers() see it. A
// destroyed registry counts as blocking nothing.
TavlinUpdateBlockers TavlinUpdaterModel::evaluateBlockers()
{
    auto current = m_safety ? m_safety->currentBlockers() : TavlinUpdateBlockers{};
    if (current != m_blockers) {
        m_blockers = current;
        Q_EMIT changed();
    }
    return current;
}

void TavlinUpdaterModel::publishState(State state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void TavlinUpdaterModel::publishWaitingForRelaunch(bool waiting)
{
    m_isWaitingForRelaunch = waiting;
    Q_EMIT changed();
}

void TavlinUpdaterModel::publishCanCheckForUpdates(bool can)
{
    m_canCheckForUpdates = can;
    Q_EMIT changed();
}

void TavlinUpdaterModel::start()
{
    // Repeated calls do nothing once a driver exists; after a factory that returned null, start()
    // can be tried again.
    if (!m_enabled || m_driver || !m_makeDriver)
        return;
    m_driver = m_makeDriver();
    if (!m_driver)
        return;
    // Delegate and ready state are in place before startUpdater(), so a report made during the
    // start arrives and is not overwritten by ready.
    m_driver->setDelegate(this);
    publishState({State::Kind::ready, {}});
    if (auto started = m_driver->startUpdater(); !started) {
        qCWarning(lcApp) << "The updater could not start:" << started.error().detail;
        publishState({State::Kind::failed, {}});
    }
    refresh();
}

void TavlinUpdaterModel::checkForUpdates()
{
    // Registry announcements are queued, so m_canCheckForUpdates may be out of date until this
    // call.
    refresh();
    if (!m_canCheckForUpdates || !m_driver)
        return;
    m_foundNoUpdate = false;
    m_cancelled = false;
    publishState({State::Kind::checking, {}});
    m_driver->checkForUpdates();
}

void TavlinUpdaterModel::refresh()
{
    const auto current = evaluateBlockers();
    const bool can =
        m_enabled && m_driver && m_driver->canCheckForUpdates() && current.empty() && !m_pendingInstall;
    if (can != m_canCheckForUpdates)
        publishCanCheckForUpdates(can);
    // Only a stored handler resumes here. A wait set by shouldTerminate() may have none and then
    // needs a direct call to resumeInstallation().
    if (m_pendingInstall && current.empty())
        resumeInstallation();
}

void TavlinUpdaterModel::resumeInstallation()
{
    if (!evaluateBlockers().empty())
        return;
    if (m_pendingInstall) {
        // Emptied before anything is emitted: a listener that calls refresh() from changed() finds
        // no handler, so it cannot run twice.
        auto handler = std::exchange(m_pendingInstall, nullptr);
        publishWaitingForRelaunch(false);
        m_updateInstallationArmed = true;
        handler();
        return;
    }
    if (m_isWaitingForRelaunch && m_driver && m_driver->canCheckForUpdates()) {
        publishWaitingForRelaunch(false);
        m_driver->checkForUpdates();
    }
}

bool TavlinUpdaterModel::shouldTerminate()
{
    // Blockers hold up quitting only while an installation is armed; an ordinary quit passes even
    // with unsaved edits.
    if (!m_updateInstallationArmed)
        return true;
    if (evaluateBlockers().empty())
        return true;
    publishWaitingForRelaunch(true);
    return false;
}

std::expected<void, TavlinUpdateCheckRefusal> TavlinUpdaterModel::mayPerformUpdateCheck()
{
    const auto current = evaluateBlockers();
    if (!current.empty() || m_pendingInstall)
        return std::unexpected(
            TavlinUpdateCheckRefusal{.code = 1, .localizedDescription = blockerMessage(m_locale)});
    // Left over from the previous cycle, either flag would make didFinishUpdateCycle() treat a
    // real failure as an ordinary ending.
    m_foundNoUpdate = false;
    m_cancelled = false;
    publishState({State::Kind::checking, {}});
    return {};
}

void TavlinUpdaterModel::didFindUpdate(const QString &version)
{
    m_foundNoUpdate = false;
    publishState(State::available(version));
}

void TavlinUpdaterModel::didNotFindUpdate()
{
    m_foundNoUpdate = true;
    publishState({State::Kind::noUpdate, {}});
}

void TavlinUpdaterModel::didFinishUpdateCycle(std::optional<UpdateCycleError> error)
{
    // An error may also accompany an ordinary ending. After didNotFindUpdate() the state is
    // noUpdate; an error that follows lands here and noUpdate stays, since only checking falls
    // back to ready.
    if (!error || m_foundNoUpdate || m_cancelled) {
        if (m_state.kind == State::Kind::checking)
            publishState({State::Kind::ready, {}});
    } else {
        qCWarning(lcApp) << "The update cycle failed:" << error->detail;
        // Handler, wait and armed flag go together; an armed flag left behind would let
        // shouldTerminate() refuse quits for an installation that is gone.
        m_pendingInstall = nullptr;
        publishWaitingForRelaunch(false);
        m_updateInstallationArmed = false;
        publishState({State::Kind::failed, {}});
    }
    refresh();
}

void TavlinUpdaterModel::cancelPendingInstall()
{
    // Stays set until the next check, so an error that ends the cancelled cycle is not shown as a
    // failure.
    m_cancelled = true;
    m_pendingInstall = nullptr;
    publishWaitingForRelaunch(false);
    m_updateInstallationArmed = false;
    publishState({State::Kind::ready, {}});
    refresh();
}

bool TavlinUpdaterModel::shouldPostponeRelaunch(std::function<void()> installHandler)
{
    // Armed even when nothing blocks: false lets the relaunch go on, and shouldTerminate() still
    // catches work begun in the meantime.
    m_updateInstallationArmed = true;
    if (evaluateBlockers().empty())
        return false;
    m_pendingInstall = std::move(installHandler);
    publishWaitingForRelaunch(true);
    publishCanCheckForUpdates(false);
    return true;
}

// Reads the set of the last evaluation and does not refresh it, so mayPerformUpdateCheck()
// evaluates first.
QString TavlinUpdaterModel::blockerMessage(TavlinPresentationLocale locale) const
{
    return updateBlockerMessage(m_blockers.contains(TavlinUpdateBlocker::unsavedEdits),
                                m_blockers.contains(TavlinUpdateBlocker::generatorDraft), locale);
}

TavlinUpdateStatusFacts TavlinUpdaterModel::statusFacts() const
{
    using Facts = TavlinUpdateStatusFacts;
    Facts facts;
    switch (m_state.kind) {
    case State::Kind::available:
        facts.state = Facts::State::available;
        break;
    case State::Kind::unavailable:
        facts.state = Facts::State::unavailable;
        break;
    case State::Kind::ready:
        facts.state = Facts::State::ready;
        break;
    case State::Kind::checking:
        facts.state = Facts::State::checking;
        break;
    case State::Kind::noUpdate:
        facts.state = Facts::State::noUpdate;
        break;
    case State::Kind::failed:
        facts.state = Facts::State::failed;
        break;
    }
    facts.version = m_state.version;
    facts.operationBlocks = m_blockers.contains(TavlinUpdateBlocker::operation);
    facts.unsavedEditsBlock = m_blockers.contains(TavlinUpdateBlocker::unsavedEdits);
    facts.generatorDraftBlocks = m_blockers.contains(TavlinUpdateBlocker::generatorDraft);
    facts.isWaitingForRelaunch = m_isWaitingForRelaunch;
    return facts;
}

QString TavlinUpdaterModel::statusText(TavlinPresentationLocale locale) const
{
    return updateStatusText(statusFacts(), locale);
}

std::optional<QString> TavlinUpdaterModel::languageRelaunchNotice(TavlinPresentationLocale locale) const
{
    return updateLanguageRelaunchNotice(m_enabled, m_processLanguage, locale);
}

bool TavlinUpdaterModel::hasPendingGeneratorDraft() const
{
    return m_composer && m_composerHasPendingDraft && m_composerHasPendingDraft(*m_composer);
}

void TavlinUpdaterModel::discardGeneratorDraft()
{
    if (!hasPendingGeneratorDraft())
        return;
    if (m_composer && m_composerDiscardDraft)
        m_composerDiscardDraft(*m_composer);
    // Reads the blockers at once, so a relaunch held only by the draft can resume within this
    // call.
    refresh();
}

} // namespace tavlin
