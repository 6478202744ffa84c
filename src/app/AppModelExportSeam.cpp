#include "ui/export/AppModelAudioExportStageModel.h"

#include "content/AudioExportController.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "model/AppModel.h"

namespace tavlin {

AppModelAudioExportStageModel::AppModelAudioExportStageModel(AppModel *model, QObject *parent)
    : AudioExportStageModel(parent), m_model(model),
      m_localStart(
          [](const QByteArray &xml) -> std::optional<SequenceTimecode> {
              const auto read = MaterialsLocalXMLOverviewParser::parseSequenceStart(xml);
              return read ? SequenceTimecode::of(*read) : std::nullopt;
          },
          [this] { Q_EMIT changed(); })
{
    if (!model)
        return;
    connect(model, &AppModel::changed, this, &AudioExportStageModel::changed);
    connect(&model->audioExport(), &AudioExportController::changed, this, &AudioExportStageModel::changed);
}

std::uint64_t AppModelAudioExportStageModel::sessionGeneration() const
{
    return m_model ? m_model->sessionGeneration() : 0;
}

std::optional<QUuid> AppModelAudioExportStageModel::selectedProjectID() const
{
    return m_model ? m_model->selectedProjectID() : std::nullopt;
}

AudioStoriesState AppModelAudioExportStageModel::audioStoriesState() const
{
    return m_model ? m_model->audioStoriesState() : AudioStoriesState{};
}

AudioStoryDetailState AppModelAudioExportStageModel::audioStoryDetailState() const
{
    return m_model ? m_model->audioStoryDetailState() : AudioStoryDetailState{};
}

NarrativeFCPXMLExportState AppModelAudioExportStageModel::narrativeFCPXMLExportState() const
{
    return m_model ? m_model->narrativeFCPXMLExportState() : NarrativeFCPXMLExportState{};
}

TimelinePreviewState AppModelAudioExportStageModel::timelineState() const
{
    return m_model ? m_model->timelineState() : TimelinePreviewState{};
}

ProjectTimelineSummaryState AppModelAudioExportStageModel::timelineSummary() const
{
    return m_model ? m_model->materials().timelineSummary : ProjectTimelineSummaryState{};
}

QList<LocalMediaReference> AppModelAudioExportStageModel::localMediaSources() const
{
    return m_model ? m_model->localMediaSources() : QList<LocalMediaReference>{};
}

LocalMediaSearchState AppModelAudioExportStageModel::localMediaSearchState() const
{
    return m_model ? m_model->localMediaSearchState() : LocalMediaSearchState{};
}

bool AppModelAudioExportStageModel::hasNarrativeFCPXMLAPI() const
{
    return m_model && m_model->hasNarrativeFCPXMLAPI();
}

bool AppModelAudioExportStageModel::timelineVerifiedForExport() const
{
    return m_model && m_model->timelineVerifiedForExport();
}

std::optional<QString> AppModelAudioExportStageModel::currentPreparedProjectXMLInputSHA256() const
{
    return m_model ? m_model->currentPreparedProjectXMLInputSHA256() : std::nullopt;
}

std::optional<SequenceTimecode> AppModelAudioExportStageModel::localSequenceStart() const
{
    if (!m_model)
        return std::nullopt;
    return m_localStart
        .value(m_model->currentPreparedProjectXMLInputSHA256(), m_model->currentPreparedProjectXMLData())
        .value_or(std::nullopt);
}

AudioExportController *AppModelAudioExportStageModel::audioExport() const
{
    return m_model ? &m_model->audioExport() : nullptr;
}

void AppModelAudioExportStageModel::ensureExportStorySelection(bool retry)
{
    if (m_model)
        m_model->ensureExportStorySelection(retry);
}

void AppModelAudioExportStageModel::selectAudioStory(QUuid storyID)
{
    if (m_model)
        m_model->selectAudioStory(storyID);
}

void AppModelAudioExportStageModel::exportNarrativeTimeline(QUuid storyID, TimelineDeliveryTarget target,
                                                            std::optional<double> fps,
                                                            std::optional<double> buffer, bool allowStale,
                                                            QList<qint64> omittedBeatPositions)
{
    if (m_model)
        m_model->exportNarrativeTimeline(storyID, target, fps, buffer, allowStale,
                                         std::move(omittedBeatPositions));
}

void AppModelAudioExportStageModel::retryNarrativeExport(bool acceptStaleSource, bool omitIncompleteBeats)
{
    if (m_model)
        m_model->retryNarrativeExport(acceptStaleSource, omitIncompleteBeats);
}

void AppModelAudioExportStageModel::resetNarrativeExport(bool publishIdle)
{
    if (m_model)
        m_model->cancelNarrativeExport(publishIdle);
}

bool AppModelAudioExportStageModel::beginTimelineChoice()
{
    return m_model && m_model->beginTimelineChoice();
}

bool AppModelAudioExportStageModel::beginMaterialsReconnect()
{
    return m_model && m_model->beginMaterialsReconnect();
}

QCoro::Task<std::expected<QByteArray, ExportLocatorRederivationFailure>>
AppModelAudioExportStageModel::rederiveTimelineLocators(QByteArray document, std::stop_token stop)
{
    const QPointer<AppModel> model = m_model;
    if (!model)
        co_return std::unexpected(
            ExportLocatorRederivationFailure(TimelineLocatorRederivationError::sourceUnavailable));
    co_return co_await model->rederiveTimelineLocators(std::move(document), std::move(stop));
}

} // namespace tavlin
