/*
 * Stands in for both sides of the export stage, its reads and its operations, so a test can drive
 * that stage through one object. Reads return public fields as they are at the moment of the call,
 * and assigning a field emits nothing, so a test sets its fields first and then calls `publish()`.
 * Timeline operations append their arguments to lists or raise counters that the test inspects
 * afterwards. Settings and side-file calls go on to the embedded controller, whose own change
 * signal is passed on as this object's.
 */
#pragma once

#include "content/AudioExportController.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineMusicBeds.h"
#include "ui/export/ExportActions.h"
#include "ui/export/ExportSource.h"

#include <QList>
#include <QVariantList>

#include <memory>

namespace tavlin::test {

// The export stage's reads as plain values the test sets; `publish()` announces a change. The
// operations are recorded and change nothing unless a handler is set, but for the settings and
// side-file work, which a real export controller over the test's service does.
class FakeExportSeam final : public ExportSource, public ExportActions
{
public:
    struct ExportCall
    {
        // The field order matters: `exportNarrativeTimeline()` fills this aggregate by position.
        // `fps` and `buffer` share a type, so swapping them here would still compile and record
        // each under the other's name.
        QUuid storyID;
        TimelineDeliveryTarget target = TimelineDeliveryTarget::finalCut;
        std::optional<double> fps;
        std::optional<double> buffer;
        bool allowStale = false;
        QList<qint64> omittedBeatPositions;

        // Compares member by member, so a test can check a whole recorded call against an expected
        // one, unset optionals included.
        bool operator==(const ExportCall &) const = default;
    };

    explicit FakeExportSeam(std::shared_ptr<AudioExportAPI> exportAPI = {},
                            std::shared_ptr<TokenStore> tokens = {})
        : controller(std::move(exportAPI), std::move(tokens))
    {
        // Signal to signal: a change inside the controller reaches listeners without a `publish()`
        // from the test.
        connect(&controller, &AudioExportController::changed, this, &ExportSource::changed);
    }

    void publish() { Q_EMIT changed(); }

    std::uint64_t sessionGeneration() const override { return session; }
    std::optional<QUuid> selectedProjectID() const override { return project; }
    AudioStoriesState audioStoriesState() const override { return stories; }
    AudioStoryDetailState audioStoryDetailState() const override { return detail; }
    AudioSpeakerNames speakerNames() const override { return names; }
    NarrativeFCPXMLExportState narrativeFCPXMLExportState() const override { return narrative; }
    TimelinePreviewState timelineState() const override { return timeline; }
    ProjectTimelineSummaryState timelineSummary() const override { return summary; }
    QList<LocalMediaReference> localMediaSources() const override { return mediaSources; }
    LocalMediaSearchState localMediaSearchState() const override { return mediaSearch; }
    bool hasNarrativeFCPXMLAPI() const override { return hasAPI; }
    bool timelineVerifiedForExport() const override { return timelineVerified; }
    std::optional<QString> currentPreparedProjectXMLInputSHA256() const override { return preparedSHA256; }
    std::optional<SequenceTimecode> localSequenceStart() const override { return localStart; }
    QStringList localMusicBedTracks() const override
    {
        // The XML is parsed again on each call, so a new `localXML` shows at the next read. No XML
        // and XML that fails to parse both give an empty list. The raw bytes go in beside the
        // reading because `musicBedTracks()` takes both.
        if (!localXML)
            return {};
        const auto read = MaterialsLocalXMLOverviewParser::parse(*localXML);
        return read ? musicBedTracks(*read, *localXML) : QStringList{};
    }
    QList<std::pair<double, double>> localHeardSpans() const override { return heard; }
    std::optional<ExportOperationReading> exportOperation() const override
    {
        // The optional is filled on each call, even before any operation has run, and its three
        // values come straight from the controller rather than from fields a test can set.
        return ExportOperationReading{controller.operationState(), controller.deliveryOutcome(),
                                      controller.staleSourceKind()};
    }

    void ensureExportStorySelection(bool retry) override
    {
        // Recorded before the handler runs, so a handler that looks at `ensureCalls` already finds
        // its own call last. The check is needed because calling an empty `std::function` throws.
        ensureCalls.append(retry);
        if (onEnsure)
            onEnsure(retry);
    }
    void selectAudioStory(QUuid storyID) override { selectCalls.append(storyID); }
    void exportNarrativeTimeline(QUuid storyID, TimelineDeliveryTarget target, std::optional<double> fps,
                                 std::optional<double> buffer, bool allowStale,
                                 QList<qint64> omittedBeatPositions) override
    {
        // Only records: `narrative` stays as it was, so a test that wants progress or a result
        // sets that field and publishes.
        exportCalls.append({storyID, target, fps, buffer, allowStale, std::move(omittedBeatPositions)});
    }
    void retryNarrativeExport(bool acceptStaleSource, bool omitIncompleteBeats) override
    {
        retryCalls.append({acceptStaleSource, omitIncompleteBeats});
    }
    void resetNarrativeExport(bool publishIdle) override { resetCalls.append(publishIdle); }
    bool beginTimelineChoice() override
    {
        // Counted before the answer is given, so a refused choice counts too: with
        // `canChooseTimeline` false, one call returns false and leaves `timelineChoices` at 1.
        ++timelineChoices;
        return canChooseTimeline;
    }
    bool beginMaterialsReconnect() override
    {
        ++reconnects;
        return true;
    }
    QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
    rederiveTimelineLocators(QByteArray document, std::stop_token) override
    {
        // Hands the same bytes back as a success and ignores the stop token, so neither the
        // failure branch nor cancellation can be reached through this method.
        co_return document;
    }
    // The export controller's own settings and side-file work, over the service the test scripts.
    QCoro::Task<AudioExportSettingsLoadOutcome> loadExportSettings(QUuid projectID) override
    {
        return controller.loadSettings(projectID);
    }
    void saveExportSettings(QUuid projectID, AudioExportDestination destination, double frameRate) override
    {
        controller.saveSettings(projectID, destination, frameRate);
    }
    QCoro::Task<void> deliverAdditionalFile(AudioExportAdditionalFile kind, AudioExportDeliveryOwner owner,
                                            bool allowStale, double fps, AudioExportOwnerSource currentOwner,
                                            AudioExportDestinationChooser chooseDestination,
                                            AudioExportPayloadWriter write,
                                            AudioExportFileOpener openDeliveredFile,
                                            AudioExportLocatorRederivation rederiveLocators) override
    {
        // Arguments pass in the order they came. The owner and the callables are moved, so they
        // must not be used here after this call.
        return controller.deliverAdditionalFile(
            kind, std::move(owner), allowStale, fps, std::move(currentOwner), std::move(chooseDestination),
            std::move(write), std::move(openDeliveredFile), std::move(rederiveLocators));
    }

    std::uint64_t session = 1;
    std::optional<QUuid> project;
    AudioStoriesState stories;
    AudioStoryDetailState detail;
    AudioSpeakerNames names;
    NarrativeFCPXMLExportState narrative;
    TimelinePreviewState timeline;
    ProjectTimelineSummaryState summary;
    QList<LocalMediaReference> mediaSources;
    LocalMediaSearchState mediaSearch;
    bool hasAPI = true;
    bool timelineVerified = true;
    // Independent of `localXML`: setting one does not update the other, so a test that needs them
    // to agree sets both.
    std::optional<QString> preparedSHA256;
    std::optional<SequenceTimecode> localStart;
    std::optional<QByteArray> localXML; // the prepared project XML as this machine reads it
    QList<std::pair<double, double>> heard; // where the mix sounds, at the levels it sets
    bool canChooseTimeline = true;
    // Mutable so that const reads such as `exportOperation()` can call it freely. It is public, so
    // a test can also act on the real controller directly.
    mutable AudioExportController controller;

    std::function<void(bool)> onEnsure;
    QList<bool> ensureCalls;
    QList<QUuid> selectCalls;
    QList<ExportCall> exportCalls;
    // Each pair holds `acceptStaleSource` first and `omitIncompleteBeats` second, so
    // `retryNarrativeExport(true, false)` is stored as {true, false}.
    QList<std::pair<bool, bool>> retryCalls;
    QList<bool> resetCalls;
    int timelineChoices = 0;
    int reconnects = 0;
};

} // namespace tavlin::test
