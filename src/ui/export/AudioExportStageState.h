#pragma once

#include "content/AudioExportControllerState.h"
#include "content/TimelineDeliveryTarget.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The export choices the root view keeps for as long as it lives: the export mode, the delivery
// method, the editor chosen for one project with how far its saved settings were read, and the
// timecode copy marks. Only the export stage writes them. Main thread only; every write that
// changes a value emits `changed`.
class AudioExportStageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")

public:
    // The editor used when nothing more specific is known.
    explicit AudioExportStageState(TimelineDeliveryTarget initialDeliveryTarget, QObject *parent = nullptr);

    TimelineDeliveryTarget initialDeliveryTarget() const { return m_initialDeliveryTarget; }

    AudioExportMode exportMode() const { return m_exportMode; }
    void setExportMode(AudioExportMode mode);
    // True: the timeline goes to the editor's connector; false: it is saved to a file.
    bool sendsExportToConnector() const { return m_sendsExportToConnector; }
    void setSendsExportToConnector(bool sends);
    // The delivery method is kept for each project: showing another project puts back the one chosen
    // for it, or saving a file when none was chosen.
    void showDeliveryMethodOf(const std::optional<QUuid> &projectID);
    const AudioExportDestinationSelection &exportDestinationSelection() const
    {
        return m_exportDestinationSelection;
    }
    void setExportDestinationSelection(AudioExportDestinationSelection selection);
    const std::optional<QUuid> &exportDestinationSelectionProjectID() const
    {
        return m_exportDestinationSelectionProjectID;
    }
    void setExportDestinationSelectionProjectID(std::optional<QUuid> projectID);
    const AudioExportSettingsResolutionState &exportSettingsResolution() const
    {
        return m_exportSettingsResolution;
    }
    void setExportSettingsResolution(AudioExportSettingsResolutionState resolution);
    const std::optional<QUuid> &copiedExportBeatID() const { return m_copiedExportBeatID; }
    void setCopiedExportBeatID(std::optional<QUuid> beatID);
    bool copiedAllExportTimecodes() const { return m_copiedAllExportTimecodes; }
    void setCopiedAllExportTimecodes(bool copied);

    // The stored selection while it was made for selectedProjectID (two absent projects count as
    // the same), requiresExplicitSelection otherwise.
    AudioExportDestinationSelection
    effectiveExportDestinationSelection(const std::optional<QUuid> &selectedProjectID) const;

Q_SIGNALS:
    void changed();

private:
    const TimelineDeliveryTarget m_initialDeliveryTarget;
    AudioExportMode m_exportMode = AudioExportMode::montage;
    bool m_sendsExportToConnector = false;
    std::optional<QUuid> m_sendsExportToConnectorProjectID;
    QHash<QUuid, bool> m_sendsExportToConnectorByProject;
    AudioExportDestinationSelection m_exportDestinationSelection;
    std::optional<QUuid> m_exportDestinationSelectionProjectID;
    AudioExportSettingsResolutionState m_exportSettingsResolution;
    std::optional<QUuid> m_copiedExportBeatID;
    bool m_copiedAllExportTimecodes = false;
};

} // namespace tavlin
