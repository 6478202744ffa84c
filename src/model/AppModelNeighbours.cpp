// Resets of neighbouring flows that the session and project flows run.
#include "model/AppModel.h"

namespace tavlin {

void AppModel::refreshCurrentMaterialsReset()
{
    m_audio.cloudHydrationTask.cancel();
    m_audio.cloudHydrationTask = {};
    ++m_audio.cloudHydrationGeneration;
    m_audio.startedCloudHydrationGeneration.reset();
}

void AppModel::cancelMaterialsAudioDeduplication()
{
    m_audio.deduplicationTask.cancel();
    m_audio.deduplicationTask = {};
    m_audio.deduplicationOperationID.reset();
}

void AppModel::clearPreparedProjectXML() {}

void AppModel::resetLocalAudioMaterials(bool resetsLocalAudio)
{
    Q_UNUSED(resetsLocalAudio);
}

void AppModel::clearLocalTimelineSelection() {}

void AppModel::clearScenarioGenerationPins() {}

void AppModel::clearResolvedCloudAudio() {}

void AppModel::configureProjectStores(std::optional<QUuid> projectID)
{
    Q_UNUSED(projectID);
}

void AppModel::resetProjectLocalWork(bool closing)
{
    clearPreparedProjectXML();
    m_audio.mixdownTask.cancel();
    m_audio.mixdownTask = {};
    ++m_audio.mixdownGeneration;
    publish(m_audio.mixdownEstimatedRemainingSeconds, std::nullopt);
    resetLocalAudioMaterials(closing);
    clearLocalTimelineSelection();
}

} // namespace tavlin
