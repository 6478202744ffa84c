/*
 * Works out whether each workspace stage is open and done, and which prerequisite text explains
 * it. A snapshot is first reduced to a set of facts for the selected project; stageStatus then
 * picks the pair that applies to the stage. The facts build on one another, so losing the audio
 * also undoes transcript, compose and export. The same audio and XML checks are exposed for
 * callers that need them alone.
 */
#include "content/AudioWorkspaceStageStatus.h"

namespace tavlin {

namespace {

using Prerequisite = AudioWorkspaceStagePrerequisite;

// What the stage rules are built from, for one selected project.
struct StageFacts
{
    bool xmlReady = false;
    bool audioReady = false;
    bool transcriptDone = false;
    bool composeDone = false;
    bool scriptsOpen = false;
    bool scriptsDone = false;
    bool exportOpen = false;
    bool exportDone = false;
};

bool xmlReadyFor(const AudioWorkspaceSnapshot &s, const QUuid &project)
{
    // An upload counts only for the timeline generation it was made for.
    const bool uploadedXMLCurrent = s.projectXMLProjectID == project &&
                                    s.projectXMLTimelineGeneration == s.timelineGeneration &&
                                    s.projectXMLFileID.has_value();
    // This route does not look at the timeline generation, so the cloud's XML stays ready when an
    // upload has gone stale.
    const bool canonicalXMLCurrent = s.canonicalXMLProjectID == project && s.canonicalXMLFileID.has_value() &&
                                     s.canonicalXMLContextID.has_value();
    return uploadedXMLCurrent || canonicalXMLCurrent;
}

// The assignments must keep their order, since later facts read earlier ones.
StageFacts stageFacts(const AudioWorkspaceSnapshot &s, const QUuid &project)
{
    StageFacts f;
    f.xmlReady = xmlReadyFor(s, project);

    // Materials of another project leave audioReady false, whatever audio they carry.
    if (s.materials.projectID == project) {
        const std::optional<ProjectMaterialsAudioReadIdentity> audio =
            addressableAudioIdentity(s.materials.audioReadDisposition);
        // The identity must name this project and also the snapshot's own audio file; one match
        // without the other is not enough.
        f.audioReady = audio && audio->projectID == project && s.audioFileID == audio->fileID;
    }
    // audioReady implies that audioFileID is set, so two empty IDs cannot pass as a match here.
    f.transcriptDone = f.audioReady && s.transcriptFileID == s.audioFileID;
    f.composeDone = f.transcriptDone && s.composeFileID == s.audioFileID && s.composeStoryID.has_value();
    // Does not rest on audioReady, so scripts can be open while files is incomplete. That is why
    // audioFileID is tested explicitly.
    f.scriptsOpen = s.audioFileID.has_value() && s.storiesFileID == s.audioFileID;
    f.scriptsDone = f.scriptsOpen && s.selectedStoryFileID == s.audioFileID &&
                    s.selectedStoryID.has_value() && s.loadedStoryIDs.contains(*s.selectedStoryID);
    // The has_value test matters because two empty targets compare equal. This is the one stage
    // rule that needs the XML.
    f.exportOpen = f.xmlReady && f.audioReady && f.scriptsDone && s.selectedExportTarget.has_value() &&
                   s.exportCapabilityTarget == s.selectedExportTarget;
    // The delivery must match the current choice in full. After delivering story A, selecting
    // loaded story B makes export incomplete again, though deliverySucceeded is still true.
    f.exportDone = f.exportOpen && s.deliverySucceeded && s.deliveredProjectID == project &&
                   s.deliveredFileID == s.audioFileID && s.deliveredStoryID == s.selectedStoryID &&
                   s.deliveredTarget == s.selectedExportTarget;
    return f;
}

AudioWorkspaceStageStatus status(bool reachable, bool complete, Prerequisite whenReachable,
                                 Prerequisite otherwise)
{
    // Masks completion with reachability: reachable false and complete true give {false, false,
    // otherwise}.
    return {reachable, reachable && complete, reachable ? whenReachable : otherwise};
}

} // namespace

std::optional<ProjectMaterialsAudioReadIdentity>
addressableAudioIdentity(const ProjectMaterialsAudioReadDisposition &disposition)
{
    return disposition.readableIdentity();
}

// Compares with the materials' own project, not with the workspace's selection, which this
// function does not see.
bool hasAddressableProjectAudio(const ProjectMaterialsTransactionSnapshot &materials)
{
    if (!materials.projectID)
        return false;
    const std::optional<ProjectMaterialsAudioReadIdentity> audio =
        addressableAudioIdentity(materials.audioReadDisposition);
    return audio && audio->projectID == *materials.projectID;
}

bool isProjectXMLReady(const AudioWorkspaceSnapshot &snapshot)
{
    return snapshot.selectedProjectID && xmlReadyFor(snapshot, *snapshot.selectedProjectID);
}

AudioWorkspaceStageStatus stageStatus(const AudioWorkspaceSnapshot &snapshot, AudioWorkspaceStage stage)
{
    if (!snapshot.selectedProjectID)
        return {false, false, Prerequisite::selectProject};
    const StageFacts f = stageFacts(snapshot, *snapshot.selectedProjectID);

    switch (stage) {
    case AudioWorkspaceStage::files:
        // Files is reachable as soon as a project is selected. It completes on audio alone; a
        // missing XML holds back export instead.
        return {true, f.audioReady,
                f.audioReady ? Prerequisite::filesReady : Prerequisite::attachTimelineAndProcessAudio};
    case AudioWorkspaceStage::transcript:
        return status(f.audioReady, f.transcriptDone, Prerequisite::loadTranscript,
                      Prerequisite::finishFiles);
    case AudioWorkspaceStage::compose:
        return status(f.transcriptDone, f.composeDone, Prerequisite::createScenario,
                      Prerequisite::loadTranscriptFirst);
    case AudioWorkspaceStage::scripts:
        return status(f.scriptsOpen, f.scriptsDone, Prerequisite::selectScript, Prerequisite::loadScripts);
    case AudioWorkspaceStage::export_:
        return status(f.exportOpen, f.exportDone, Prerequisite::saveSelectedScript,
                      Prerequisite::selectScriptAndEditor);
    }
    return {false, false, Prerequisite::selectProject};
}

} // namespace tavlin
