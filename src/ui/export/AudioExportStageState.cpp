/*
 * Stores the export choices and signals only real changes, so a listener that writes back the same
 * value does not start another round of updates. The delivery method is also remembered by
 * project: showDeliveryMethodOf() selects whose choice is current, and setSendsExportToConnector()
 * records into that entry.
 */
#include "ui/export/AudioExportStageState.h"

#include "ui/workspace/AudioWorkspaceSnapshotAssembly.h"

#include <utility>

namespace tavlin {

namespace {

// Returns whether the field changed, which the setters use to decide on emitting. The comparison
// comes first because the value is moved from afterwards.
template<class T> bool assign(T &field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

AudioExportStageState::AudioExportStageState(TimelineDeliveryTarget initialDeliveryTarget, QObject *parent)
    : QObject(parent), m_initialDeliveryTarget(initialDeliveryTarget)
{
}

void AudioExportStageState::setExportMode(AudioExportMode mode)
{
    if (assign(m_exportMode, mode))
        Q_EMIT changed();
}

void AudioExportStageState::setSendsExportToConnector(bool sends)
{
    // Recorded before the comparison, so an explicit choice is kept for the project even when it
    // equals the value on show. With no project shown, nothing is remembered.
    if (m_sendsExportToConnectorProjectID)
        m_sendsExportToConnectorByProject.insert(*m_sendsExportToConnectorProjectID, sends);
    if (assign(m_sendsExportToConnector, sends))
        Q_EMIT changed();
}

void AudioExportStageState::showDeliveryMethodOf(const std::optional<QUuid> &projectID)
{
    if (m_sendsExportToConnectorProjectID == projectID)
        return;
    // The project is switched before the signal, so a listener that sets the method in response
    // writes to the new project's entry. If project A was set to true and B never set, going from
    // A to B gives false and returning to A gives true.
    m_sendsExportToConnectorProjectID = projectID;
    const bool sends = projectID && m_sendsExportToConnectorByProject.value(*projectID, false);
    if (assign(m_sendsExportToConnector, sends))
        Q_EMIT changed();
}

void AudioExportStageState::setExportDestinationSelection(AudioExportDestinationSelection selection)
{
    if (assign(m_exportDestinationSelection, std::move(selection)))
        Q_EMIT changed();
}

void AudioExportStageState::setExportDestinationSelectionProjectID(std::optional<QUuid> projectID)
{
    if (assign(m_exportDestinationSelectionProjectID, projectID))
        Q_EMIT changed();
}

void AudioExportStageState::setExportSettingsResolution(AudioExportSettingsResolutionState resolution)
{
    if (assign(m_exportSettingsResolution, resolution))
        Q_EMIT changed();
}

void AudioExportStageState::setCopiedExportBeatID(std::optional<QUuid> beatID)
{
    if (assign(m_copiedExportBeatID, beatID))
        Q_EMIT changed();
}

void AudioExportStageState::setCopiedAllExportTimecodes(bool copied)
{
    if (assign(m_copiedAllExportTimecodes, copied))
        Q_EMIT changed();
}

AudioExportDestinationSelection AudioExportStageState::effectiveExportDestinationSelection(
    const std::optional<QUuid> &selectedProjectID) const
{
    // The qualification selects the free function, since the member of the same name would
    // otherwise hide it.
    return tavlin::effectiveExportDestinationSelection(
        m_exportDestinationSelection, m_exportDestinationSelectionProjectID, selectedProjectID);
}

} // namespace tavlin
