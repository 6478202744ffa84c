#pragma once

#include "content/AppModelContentStates.h"
#include "content/ExportLocatorRederivationFailure.h"
#include "content/ProjectMaterialsFacets.h"
#include "content/SequenceTimecode.h"
#include "content/TimelineDeliveryTarget.h"
#include "media/LocalMediaReference.h"
#include "media/LocalMediaSearchState.h"
#include "media/TimelinePreviewState.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>

namespace tavlin {

class AppModel;
class AudioExportController;

// What the export stage reads of the central model and the operations it starts there. The
// application's is AppModelAudioExportStageModel; tests supply their own. Main thread only;
// `changed` follows every published change of the model and of its export controller.
class AudioExportStageModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::uint64_t sessionGeneration() const = 0;
    virtual std::optional<QUuid> selectedProjectID() const = 0;
    virtual AudioStoriesState audioStoriesState() const = 0;
    virtual AudioStoryDetailState audioStoryDetailState() const = 0;
    virtual NarrativeFCPXMLExportState narrativeFCPXMLExportState() const = 0;
    virtual TimelinePreviewState timelineState() const = 0;
    // The timeline summary facet of the published materials.
    virtual ProjectTimelineSummaryState timelineSummary() const = 0;
    virtual QList<LocalMediaReference> localMediaSources() const = 0;
    virtual LocalMediaSearchState localMediaSearchState() const = 0;
    virtual bool hasNarrativeFCPXMLAPI() const = 0;
    // Whether the open project's source timeline is established well enough on this machine to
    // bind a narrative export to it.
    virtual bool timelineVerifiedForExport() const = 0;
    // The raw input digest of the prepared project XML of the selected project and the current
    // timeline generation; none without one.
    virtual std::optional<QString> currentPreparedProjectXMLInputSHA256() const = 0;
    // The first timecode of the prepared project XML as read on this machine, for a preview that
    // does not carry it; none until it has been read, and none when the timeline gives none.
    virtual std::optional<SequenceTimecode> localSequenceStart() const { return std::nullopt; }
    virtual AudioExportController *audioExport() const = 0;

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

Q_SIGNALS:
    void changed();
};

} // namespace tavlin
