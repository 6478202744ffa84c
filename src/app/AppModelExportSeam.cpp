/*
 * Passes the export stage's reads and actions through to the model and its export controller, with
 * fallbacks for when the model is gone. It also derives three things from the locally prepared
 * project XML: the sequence start, the music bed tracks and the clip levels. Each has a holder
 * that is asked with the XML's digest and bytes and that can emit changed through its callback.
 * The heard spans combine those levels with the loaded timeline preview and are kept until either
 * input changes. The coroutines copy the weak pointer and test it before they call the model.
 */
#include "app/AppModelExportSeam.h"

#include "content/AudioExportController.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/TimelineHeardSpans.h"
#include "media/TimelineMusicBeds.h"
#include "media/TimelinePreviewMixdown.h"
#include "model/AppModel.h"

namespace tavlin {

// Each holder gets a reader, which works on the XML bytes alone and captures nothing, and a
// callback that emits changed so that listeners ask again. The callbacks capture this, so the
// holders must not call them once this object is gone.
AppModelExportSeam::AppModelExportSeam(AppModel *model, QObject *parent)
    : ExportSource(parent), m_model(model),
      m_localStart(
          [](const QByteArray &xml) -> std::optional<SequenceTimecode> {
              // No start comes back in two cases: the parser finds none, or what it read does not
              // form a timecode.
              const auto read = MaterialsLocalXMLOverviewParser::parseSequenceStart(xml);
              return read ? SequenceTimecode::of(*read) : std::nullopt;
          },
          [this] { Q_EMIT changed(); }),
      m_localMusicBeds(
          [](const QByteArray &xml) {
              // musicBedTracks needs both the parsed overview and the raw bytes. XML that does not
              // parse gives an empty list, the same as a timeline without music beds.
              const auto read = MaterialsLocalXMLOverviewParser::parse(xml);
              return read ? musicBedTracks(*read, xml) : QStringList{};
          },
          [this] { Q_EMIT changed(); }),
      m_localLevels([](const QByteArray &xml) { return timelineLevels(xml); }, [this] { Q_EMIT changed(); })
{
    // A null model is allowed: nothing is connected and the getters return their fallbacks.
    if (!model)
        return;
    connect(model, &AppModel::changed, this, &ExportSource::changed);
    // The controller's changes are relayed as the same signal as the model's, so a listener cannot
    // tell the two apart and has to read again whatever it shows.
    connect(&model->audioExport(), &AudioExportController::changed, this, &ExportSource::changed);
}

std::uint64_t AppModelExportSeam::sessionGeneration() const
{
    return m_model ? m_model->sessionGeneration() : 0;
}

std::optional<QUuid> AppModelExportSeam::selectedProjectID() const
{
    return m_model ? m_model->selectedProjectID() : std::nullopt;
}

AudioStoriesState AppModelExportSeam::audioStoriesState() const
{
    return m_model ? m_model->audioStoriesState() : AudioStoriesState{};
}

AudioStoryDetailState AppModelExportSeam::audioStoryDetailState() const
{
    return m_model ? m_model->audioStoryDetailState() : AudioStoryDetailState{};
}

AudioSpeakerNames AppModelExportSeam::speakerNames() const
{
    return m_model ? m_model->audioSpeakerNames() : AudioSpeakerNames{};
}

NarrativeFCPXMLExportState AppModelExportSeam::narrativeFCPXMLExportState() const
{
    return m_model ? m_model->narrativeFCPXMLExportState() : NarrativeFCPXMLExportState{};
}

TimelinePreviewState AppModelExportSeam::timelineState() const
{
    return m_model ? m_model->timelineState() : TimelinePreviewState{};
}

ProjectTimelineSummaryState AppModelExportSeam::timelineSummary() const
{
    // The summary is one part of the model's materials; the other parts are not exposed through
    // this getter.
    return m_model ? m_model->materials().timelineSummary : ProjectTimelineSummaryState{};
}

QList<LocalMediaReference> AppModelExportSeam::localMediaSources() const
{
    return m_model ? m_model->localMediaSources() : QList<LocalMediaReference>{};
}

LocalMediaSearchState AppModelExportSeam::localMediaSearchState() const
{
    return m_model ? m_model->localMediaSearchState() : LocalMediaSearchState{};
}

bool AppModelExportSeam::hasNarrativeFCPXMLAPI() const
{
    return m_model && m_model->hasNarrativeFCPXMLAPI();
}

bool AppModelExportSeam::timelineVerifiedForExport() const
{
    return m_model && m_model->timelineVerifiedForExport();
}

std::optional<QString> AppModelExportSeam::currentPreparedProjectXMLInputSHA256() const
{
    return m_model ? m_model->currentPreparedProjectXMLInputSHA256() : std::nullopt;
}

std::optional<SequenceTimecode> AppModelExportSeam::localSequenceStart() const
{
    if (!m_model)
        return std::nullopt;
    // The holder's result is an optional around an optional: the outer one is empty when the
    // holder has no value to give, the inner one when the XML yielded no start. value_or folds
    // both into nullopt, so the caller cannot tell them apart.
    return m_localStart
        .value(m_model->currentPreparedProjectXMLInputSHA256(), m_model->currentPreparedProjectXMLData())
        .value_or(std::nullopt);
}

QStringList AppModelExportSeam::localMusicBedTracks() const
{
    if (!m_model)
        return {};
    return m_localMusicBeds
        .value(m_model->currentPreparedProjectXMLInputSHA256(), m_model->currentPreparedProjectXMLData())
        .value_or(QStringList{});
}

// Works out which stretches of the timeline are heard, as pairs of numbers. The result is kept in
// m_heard, which this const method may overwrite, because building the mixdown plan again on each
// read would be wasted work while the inputs stay the same.
QList<std::pair<double, double>> AppModelExportSeam::localHeardSpans() const
{
    if (!m_model)
        return {};
    // The digest is held in a local because it serves twice: to ask for the levels and as half of
    // the key for m_heard.
    const std::optional<QString> sha = m_model->currentPreparedProjectXMLInputSHA256();
    const std::optional<TimelineLevels> &levels =
        m_localLevels.value(sha, m_model->currentPreparedProjectXMLData());
    // The state is kept in a local for the whole method because preview is a pointer obtained from
    // it.
    const TimelinePreviewState timeline = m_model->timelineState();
    const TimelinePreview *preview = timeline.loadedPreview();
    // All three inputs are needed. While one is missing the answer is empty and m_heard stays as
    // it was, so an earlier result can still be used once the same inputs are back.
    if (!sha || !levels || !preview)
        return {};
    // Both halves of the key must match. If the XML stays the same but the preview is loaded again
    // with a different response, the digest matches, the response does not, and the spans are
    // computed anew.
    if (m_heard && m_heard->preparedSHA256 == *sha && m_heard->preview == preview->response)
        return m_heard->spans;
    // A preview that gives no mixdown plan is stored as an empty list under the same key, so it is
    // not tried again until the XML or the preview changes.
    const auto plan = audioMixdownClips(*preview);
    m_heard =
        HeardSpans{*sha, preview->response,
                   plan ? heardSpans(withClipLevels(*plan, *levels)) : QList<std::pair<double, double>>{}};
    return m_heard->spans;
}

std::optional<ExportOperationReading> AppModelExportSeam::exportOperation() const
{
    if (!m_model)
        return std::nullopt;
    const AudioExportController &exports = m_model->audioExport();
    // Collects the controller's three values in one reading, so the caller gets them from the same
    // moment.
    return ExportOperationReading{exports.operationState(), exports.deliveryOutcome(),
                                  exports.staleSourceKind()};
}

void AppModelExportSeam::ensureExportStorySelection(bool retry)
{
    if (m_model)
        m_model->ensureExportStorySelection(retry);
}

void AppModelExportSeam::selectAudioStory(QUuid storyID)
{
    if (m_model)
        m_model->selectAudioStory(storyID);
}

void AppModelExportSeam::exportNarrativeTimeline(QUuid storyID, TimelineDeliveryTarget target,
                                                 std::optional<double> fps, std::optional<double> buffer,
                                                 bool allowStale, QList<qint64> omittedBeatPositions)
{
    if (m_model)
        m_model->exportNarrativeTimeline(storyID, target, fps, buffer, allowStale,
                                         std::move(omittedBeatPositions));
}

void AppModelExportSeam::retryNarrativeExport(bool acceptStaleSource, bool omitIncompleteBeats)
{
    if (m_model)
        m_model->retryNarrativeExport(acceptStaleSource, omitIncompleteBeats);
}

void AppModelExportSeam::resetNarrativeExport(bool publishIdle)
{
    // Resetting is done by cancelling the export in the model; publishIdle is passed on unchanged.
    if (m_model)
        m_model->cancelNarrativeExport(publishIdle);
}

bool AppModelExportSeam::beginTimelineChoice()
{
    return m_model && m_model->beginTimelineChoice();
}

bool AppModelExportSeam::beginMaterialsReconnect()
{
    return m_model && m_model->beginMaterialsReconnect();
}

QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
AppModelExportSeam::rederiveTimelineLocators(QByteArray document, std::stop_token stop)
{
    // The weak pointer is copied into the coroutine and tested before the call. Nothing after the
    // await touches this object or the model, so the result can be passed on even if this object
    // went away meanwhile.
    const QPointer<AppModel> model = m_model;
    if (!model)
        co_return std::unexpected(
            ExportLocatorRederivationFailure(TimelineLocatorRederivationError::sourceUnavailable));
    co_return co_await model->rederiveTimelineLocators(std::move(document), std::move(stop));
}

} // namespace tavlin

namespace tavlin {

QCoro::Task<AudioExportSettingsLoadOutcome> AppModelExportSeam::loadExportSettings(QUuid projectID)
{
    const QPointer<AppModel> model = m_model;
    // A missing model counts as superseded, so the caller gets an ordinary outcome to handle.
    if (!model)
        co_return AudioExportSettingsLoadOutcome::superseded();
    co_return co_await model->audioExport().loadSettings(projectID);
}

void AppModelExportSeam::saveExportSettings(QUuid projectID, AudioExportDestination destination,
                                            double frameRate)
{
    if (m_model)
        m_model->audioExport().saveSettings(projectID, destination, frameRate);
}

QCoro::Task<void> AppModelExportSeam::deliverAdditionalFile(AudioExportAdditionalFile kind,
                                                            AudioExportDeliveryOwner owner, bool allowStale,
                                                            double fps, AudioExportOwnerSource currentOwner,
                                                            AudioExportDestinationChooser chooseDestination,
                                                            AudioExportPayloadWriter write,
                                                            AudioExportFileOpener openDeliveredFile,
                                                            AudioExportLocatorRederivation rederiveLocators)
{
    const QPointer<AppModel> model = m_model;
    // Without a model the task simply finishes: no destination is asked for, nothing is written,
    // and the caller gets no sign of it.
    if (!model)
        co_return;
    // The owner and the callbacks are by-value parameters that are not used again here, so they
    // are moved into the controller's call.
    co_await model->audioExport().deliverAdditionalFile(
        kind, std::move(owner), allowStale, fps, std::move(currentOwner), std::move(chooseDestination),
        std::move(write), std::move(openDeliveredFile), std::move(rederiveLocators));
}

} // namespace tavlin
