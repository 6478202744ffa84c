#pragma once

#include "content/AudioExportController.h"
#include "content/ExportLocatorRederivationFailure.h"
#include "content/TimelineDeliveryTarget.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>

#include <expected>
#include <optional>
#include <stop_token>

namespace tavlin {

// What the export stage asks of the application. The application's starts the central model's
// operations; tests record the calls. Main thread only. The stage reaches these only while its
// `ExportSource` is alive: the application's and the tests' implement both in one object.
class ExportActions
{
public:
    virtual ~ExportActions() = default;

    virtual void ensureExportStorySelection(bool retry) = 0;
    virtual void selectAudioStory(QUuid storyID) = 0;
    // fps none: the source timeline's rate; buffer none: 0.5.
    virtual void exportNarrativeTimeline(QUuid storyID, TimelineDeliveryTarget target,
                                         std::optional<double> fps, std::optional<double> buffer,
                                         bool allowStale, QList<qint64> omittedBeatPositions) = 0;
    virtual void retryNarrativeExport(bool acceptStaleSource, bool omitIncompleteBeats) = 0;
    virtual void resetNarrativeExport(bool publishIdle) = 0;
    // Opens the choice of a new timeline for the selected project; false when none may be chosen now.
    virtual bool beginTimelineChoice() = 0;
    // Records the intent to reconnect the open project's timeline to its cloud audio.
    virtual bool beginMaterialsReconnect() = 0;
    virtual QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
    rederiveTimelineLocators(QByteArray document, std::stop_token stop) = 0;
    // The project's saved export settings, as the export controller loads them; publishes nothing.
    // Superseded once the controller is gone.
    virtual QCoro::Task<AudioExportSettingsLoadOutcome> loadExportSettings(QUuid projectID) = 0;
    // Queues a write of the project's export settings.
    virtual void saveExportSettings(QUuid projectID, AudioExportDestination destination,
                                    double frameRate) = 0;
    // One side file through the export controller, with the stage's routines for choosing, writing,
    // opening and rederiving it; the controller publishes every result.
    virtual QCoro::Task<void> deliverAdditionalFile(AudioExportAdditionalFile kind,
                                                    AudioExportDeliveryOwner owner, bool allowStale,
                                                    double fps, AudioExportOwnerSource currentOwner,
                                                    AudioExportDestinationChooser chooseDestination,
                                                    AudioExportPayloadWriter write,
                                                    AudioExportFileOpener openDeliveredFile,
                                                    AudioExportLocatorRederivation rederiveLocators) = 0;
};

} // namespace tavlin
