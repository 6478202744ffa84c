/*
 * Puts the export stage's reads and its operations behind one QObject, so that both interfaces can
 * be served from the same application model. The model is held weakly and is not owned: the
 * pointer turns null by itself when the model is destroyed. Four mutable members let const reads
 * keep results between calls, so a const read here may still change the object. Three of them are
 * keyed background reads, and the last holds one finished result together with what it was worked
 * out from.
 */
#pragma once

#include "core/KeyedBackgroundRead.h"
#include "media/TimelineClipLevels.h"
#include "ui/export/ExportActions.h"
#include "ui/export/ExportSource.h"

#include <QPointer>

#include <optional>
#include <utility>

namespace tavlin {

// The forward declaration is enough to hold the pointer; code that calls into the model needs its
// full header.
class AppModel;

// The export stage's reads and operations over the application model. Once the model is gone every
// read answers the empty state and every operation does nothing.
class AppModelExportSeam final : public ExportSource, public ExportActions
{
    Q_OBJECT

public:
    // The parent governs only this object's lifetime in the usual Qt way and has no bearing on how
    // long the model lives.
    explicit AppModelExportSeam(AppModel *model, QObject *parent = nullptr);

    std::uint64_t sessionGeneration() const override;
    std::optional<QUuid> selectedProjectID() const override;
    AudioStoriesState audioStoriesState() const override;
    AudioStoryDetailState audioStoryDetailState() const override;
    AudioSpeakerNames speakerNames() const override;
    NarrativeFCPXMLExportState narrativeFCPXMLExportState() const override;
    TimelinePreviewState timelineState() const override;
    ProjectTimelineSummaryState timelineSummary() const override;
    QList<LocalMediaReference> localMediaSources() const override;
    LocalMediaSearchState localMediaSearchState() const override;
    bool hasNarrativeFCPXMLAPI() const override;
    bool timelineVerifiedForExport() const override;
    std::optional<QString> currentPreparedProjectXMLInputSHA256() const override;
    std::optional<SequenceTimecode> localSequenceStart() const override;
    QStringList localMusicBedTracks() const override;
    QList<std::pair<double, double>> localHeardSpans() const override;
    std::optional<ExportOperationReading> exportOperation() const override;

    void ensureExportStorySelection(bool retry) override;
    void selectAudioStory(QUuid storyID) override;
    void exportNarrativeTimeline(QUuid storyID, TimelineDeliveryTarget target, std::optional<double> fps,
                                 std::optional<double> buffer, bool allowStale,
                                 QList<qint64> omittedBeatPositions) override;
    void retryNarrativeExport(bool acceptStaleSource, bool omitIncompleteBeats) override;
    void resetNarrativeExport(bool publishIdle) override;
    bool beginTimelineChoice() override;
    bool beginMaterialsReconnect() override;
    // The document is taken by value, so a coroutine that implements this has its own copy in its
    // frame; a reference could dangle once the coroutine suspends.
    QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
    rederiveTimelineLocators(QByteArray document, std::stop_token stop) override;
    QCoro::Task<AudioExportSettingsLoadOutcome> loadExportSettings(QUuid projectID) override;
    void saveExportSettings(QUuid projectID, AudioExportDestination destination, double frameRate) override;
    QCoro::Task<void> deliverAdditionalFile(AudioExportAdditionalFile kind, AudioExportDeliveryOwner owner,
                                            bool allowStale, double fps, AudioExportOwnerSource currentOwner,
                                            AudioExportDestinationChooser chooseDestination,
                                            AudioExportPayloadWriter write,
                                            AudioExportFileOpener openDeliveredFile,
                                            AudioExportLocatorRederivation rederiveLocators) override;

private:
    QPointer<AppModel> m_model;
    // Mutable, like the two reads below it, so that const methods can use it and have it update
    // what it holds.
    mutable KeyedBackgroundRead<std::optional<SequenceTimecode>> m_localStart;
    mutable KeyedBackgroundRead<QStringList> m_localMusicBeds;
    mutable KeyedBackgroundRead<TimelineLevels> m_localLevels;
    // Where the mix sounds, kept for the prepared XML and the preview it was worked out from: the
    // stage reads it on every change, and the plan is as long as the timeline.
    struct HeardSpans
    {
        // This hash and the preview together say which timeline the spans belong to. Replacing
        // either without working out the spans again would leave a list that describes another
        // timeline.
        QString preparedSHA256;
        TimelinePreviewResponse preview;
        QList<std::pair<double, double>> spans;
    };
    // The optional keeps "nothing worked out yet" apart from a finished result whose span list is
    // empty; testing the list alone would confuse the two.
    mutable std::optional<HeardSpans> m_heard;
};

} // namespace tavlin
