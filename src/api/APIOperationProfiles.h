#pragma once

#include "api/APIOperationProfile.h"

namespace tavlin {

// Every cloud operation of the application, one profile each.
enum class APIOperation {
    // sign-in, account, projects, timeline preview, files and uploads
    login,
    currentUser,
    resendVerification,
    listProjects,
    createProject,
    currentMaterials,
    audioURL,
    timelineContext,
    listFiles,
    workspaceSummary,
    parseTimelinePreview,
    initiateFileUpload,
    confirmFileUpload,
    // processing, transcript, summaries, stories, narrative exports, project update and delete,
    // plan preview
    latestJob,
    transcript,
    storySummary,
    requestStorySummary,
    stories,
    storyDetail,
    storyAnalysis,
    narrativeXMLExport,
    narrativeFCPXMLExport,
    storySummaryRequestStatus,
    updateProject,
    deleteProject,
    storyPlanPreviewGet,
    storyPlanPreviewPost,
    // plan preferences, story plan, drops, include overrides, speakers, transcript edits,
    // quotes, alternatives, reorder, beat replace and delete
    saveStoryPlanPrefs,
    storyPlan,
    preLlmDrops,
    removeIncludeOverride,
    setIncludeOverride,
    speakerIdentities,
    identifySpeakers,
    reassignSpeaker,
    editSegmentText,
    saveSpeakerIdentities,
    quotes,
    findAlternative,
    reorderBeats,
    deleteBeat,
    replaceBeat,
    // beat inserts, story rename and delete, export settings, marker and annotated exports,
    // dashboard, folders, project read
    insertBeatFromSegment,
    insertBeat,
    deleteStory,
    renameStory,
    exportSettings,
    saveExportSettings,
    markersExport,
    annotatedXMLExport,
    dashboardSummary,
    listFolders,
    createFolder,
    updateFolder,
    deleteFolder,
    project,
};

inline constexpr int apiOperationCount = int(APIOperation::project) + 1;

// Built once, on first use, and never changed; safe to read from any thread.
const APIOperationProfile &operationProfile(APIOperation operation);

} // namespace tavlin
