#pragma once

#include "content/AppModelContentStates.h"
#include "content/AudioExportControllerState.h"
#include "content/AudioSpeakerNames.h"
#include "content/ProjectMaterialsFacets.h"
#include "content/SequenceTimecode.h"
#include "media/LocalMediaReference.h"
#include "media/LocalMediaSearchState.h"
#include "media/TimelinePreviewState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>

namespace tavlin {

// The export controller's side-file operation as the stage reads it.
struct ExportOperationReading
{
    AudioExportOperationState operation;
    // The result of the last local save of a side file.
    std::optional<AudioExportLocalDeliveryOutcome> deliveryOutcome;
    // The kind of side file whose last load was refused for a stale source.
    std::optional<AudioExportAdditionalFile> staleSourceKind;

    bool operator==(const ExportOperationReading &) const = default;
};

// What the export stage reads of the application: the model's published state and its export
// controller's. The application's reads the central model; tests supply their own. Main thread only;
// `changed` follows every published change of the model and of its export controller.
class ExportSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::uint64_t sessionGeneration() const = 0;
    virtual std::optional<QUuid> selectedProjectID() const = 0;
    virtual AudioStoriesState audioStoriesState() const = 0;
    virtual AudioStoryDetailState audioStoryDetailState() const = 0;
    // Who the beats' speaker labels stand for, by which the stage's texts name them.
    virtual AudioSpeakerNames speakerNames() const = 0;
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
    // The audio tracks of the prepared project XML, as read on this machine, that carry the
    // editor's music ("A2"); empty until it has been read.
    virtual QStringList localMusicBedTracks() const { return {}; }
    // Where the mix of the previewed timeline sounds at the levels the prepared project XML sets
    // (heardSpans); empty until both have been read, or where the mix cannot be planned.
    virtual QList<std::pair<double, double>> localHeardSpans() const { return {}; }
    // The side-file operation; none once the application's export controller is gone.
    virtual std::optional<ExportOperationReading> exportOperation() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tavlin
