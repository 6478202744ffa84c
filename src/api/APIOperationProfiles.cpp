/*
 * Holds the fixed table that says, for each cloud operation, which method, path, reply status,
 * headers, query names and byte limit apply. The helpers return profiles by value and can be
 * nested: an entry starts from plain, guarded or fileExport, and withQuery or withLimit then sets
 * one more field. makeProfiles stores each entry at the index of its enum value, and
 * operationProfile hands out references into that one table. The request frame reads the method,
 * path and allowed names from it and passes the same profile on to the execute step.
 */
#include "api/APIOperationProfiles.h"

#include <array>

namespace tavlin {

namespace {

// Reply header that guarded operations keep; the result stores it under its lower-cased name, so a
// lookup there must use "x-material-revision".
const QString materialRevision = QStringLiteral("X-Material-Revision");
// Request header that guarded operations let through. makeRequest looks names up in a QSet, which
// is case-sensitive, so a caller must spell it exactly like this.
const QString expectedMaterialRevision = QStringLiteral("X-Expected-Material-Revision");
const QString contentDisposition = QStringLiteral("Content-Disposition");

// Limits in bytes, each a power of two: 256 KiB here (256 * 1024 = 262144), then 1 MiB, 4 MiB and
// 64 MiB. A limit given in RequestFunctionInputs takes precedence over these.
constexpr qint64 storyAnalysisLimit = 262'144;
constexpr qint64 dashboardLimit = 1'048'576;
constexpr qint64 summaryRequestLimit = 4'194'304;
constexpr qint64 sideExportLimit = 67'108'864;

// Base of every profile in the table. It accepts exactly one status, so an operation that answers
// 201, 202 or 204 must name it, as the default covers only 200.
APIOperationProfile plain(const char *method, const char *path, int accepted = 200,
                          APIReplyForm form = APIReplyForm::decoded)
{
    // Fields not set below keep their defaults: no byte limit, no reply headers, and empty sets of
    // query names and request headers. With those empty sets, a profile made by plain alone makes
    // the request frame refuse every query item and extra header with validation.
    APIOperationProfile profile;
    profile.method = method;
    // The placeholders stay in the text; makeURL fills them for each call, and their names must
    // match the keys of the caller's path parameters, such as project_id.
    profile.pathTemplate = QString::fromLatin1(path);
    profile.acceptedStatuses = {accepted};
    profile.replyForm = form;
    return profile;
}

// Replaces the set of query names instead of adding to it, so wrapping a fileExport in this would
// drop the names given there.
APIOperationProfile withQuery(APIOperationProfile profile, QSet<QString> names)
{
    profile.allowedQueryNames = std::move(names);
    return profile;
}

// Sets the operation's own byte limit. It can wrap any other helper, as the two side exports do
// with fileExport, because it leaves the other fields alone.
APIOperationProfile withLimit(APIOperationProfile profile, qint64 limit)
{
    profile.byteLimit = limit;
    return profile;
}

// A write that depends on the material revision the caller last saw. Setting documentedStatuses is
// what makes isRevisionGuarded() true, so a write built with plain is never treated as guarded,
// even if its path looks similar.
APIOperationProfile guarded(const char *method, const char *path, int accepted = 200,
                            APIReplyForm form = APIReplyForm::decoded)
{
    APIOperationProfile profile = plain(method, path, accepted, form);
    profile.replyHeaders = {materialRevision};
    profile.allowedRequestHeaders = {expectedMaterialRevision};
    // The success status varies by operation while 409 and 422 are fixed: deleteStory gets {204,
    // 409, 422}, reorderBeats {200, 409, 422}. Without 409 in this set a conflict would not count
    // as a structured one.
    profile.documentedStatuses = QSet<int>{accepted, 409, 422};
    return profile;
}

// A GET whose body is handed over as received, not decoded as JSON. It has no byte limit of its
// own; the marker and annotated exports add one with withLimit, the two narrative exports do not.
APIOperationProfile fileExport(const char *path, QSet<QString> query)
{
    APIOperationProfile profile = plain("GET", path, 200, APIReplyForm::rawBytes);
    // The suggested file name comes from this header, so it belongs together with suggestsFilename
    // below.
    profile.replyHeaders = {contentDisposition};
    profile.allowedQueryNames = std::move(query);
    profile.suggestsFilename = true;
    return profile;
}

using ProfileTable = std::array<APIOperationProfile, apiOperationCount>;

// Fills the table by enum value, so the order of the set calls does not matter; they follow the
// enum only for easy comparison. A new operation needs both an enumerator and a set call here. It
// must be declared before project, from which apiOperationCount is computed, or the array would be
// too short for it.
ProfileTable makeProfiles()
{
    using Op = APIOperation;
    using Form = APIReplyForm;
    // Entries start as default profiles with an empty method, an empty path and no accepted
    // status. The compiler does not report an operation that is left that way.
    ProfileTable t;
    // A second call for the same operation would silently overwrite the first.
    auto set = [&t](Op op, APIOperationProfile profile) { t[size_t(op)] = std::move(profile); };

    set(Op::login, plain("POST", "/auth/login"));
    set(Op::currentUser, plain("GET", "/auth/me"));
    set(Op::resendVerification, plain("POST", "/auth/resend-verification"));
    set(Op::listProjects, withQuery(plain("GET", "/projects"), {QStringLiteral("folder")}));
    set(Op::createProject, plain("POST", "/projects", 201));
    set(Op::currentMaterials, plain("GET", "/projects/{project_id}/current-materials"));
    set(Op::audioURL, plain("GET", "/projects/{project_id}/files/{file_id}/audio-url"));
    set(Op::timelineContext, plain("GET", "/projects/{project_id}/xml/{ctx_id}"));
    set(Op::listFiles, plain("GET", "/projects/{project_id}/files"));
    set(Op::workspaceSummary, plain("GET", "/projects/{project_id}/workspace/summary"));
    set(Op::parseTimelinePreview, plain("POST", "/xml/parse-preview"));
    set(Op::initiateFileUpload, plain("POST", "/projects/{project_id}/files/upload", 201));
    set(Op::confirmFileUpload, plain("POST", "/projects/{project_id}/files/{file_id}/confirm"));

    set(Op::latestJob, plain("GET", "/projects/{project_id}/files/{file_id}/jobs/latest"));
    set(Op::transcript, withQuery(plain("GET", "/projects/{project_id}/files/{file_id}/transcript"),
                                  {QStringLiteral("speaker")}));
    set(Op::storySummary, plain("GET", "/projects/{project_id}/files/{file_id}/story-summary"));
    set(Op::requestStorySummary,
        withQuery(plain("POST", "/projects/{project_id}/files/{file_id}/story-summary", 202),
                  {QStringLiteral("type")}));
    set(Op::stories, plain("GET", "/projects/{project_id}/files/{file_id}/stories"));
    set(Op::storyDetail, plain("GET", "/projects/{project_id}/files/{file_id}/stories/{story_id}"));
    set(Op::storyAnalysis,
        withLimit(plain("POST", "/projects/{project_id}/files/{file_id}/stories/{story_id}/analyze"),
                  storyAnalysisLimit));
    set(Op::narrativeXMLExport,
        fileExport("/projects/{project_id}/files/{file_id}/export/narrative-xml",
                   {QStringLiteral("allow_stale"), QStringLiteral("buffer"), QStringLiteral("fps"),
                    QStringLiteral("nle_target"), QStringLiteral("story_id"), QStringLiteral("xml_file_id")}));
    set(Op::narrativeFCPXMLExport,
        fileExport("/projects/{project_id}/files/{file_id}/export/narrative-fcpxml",
                   {QStringLiteral("allow_stale"), QStringLiteral("buffer"), QStringLiteral("fps"),
                    QStringLiteral("omit_beats"), QStringLiteral("story_id"), QStringLiteral("xml_file_id")}));
    set(Op::storySummaryRequestStatus,
        withLimit(plain("GET", "/projects/{project_id}/files/{file_id}/story-summary/requests/{request_id}"),
                  summaryRequestLimit));
    set(Op::updateProject, plain("PATCH", "/projects/{project_id}"));
    set(Op::deleteProject, plain("DELETE", "/projects/{project_id}", 204, Form::noBody));
    set(Op::storyPlanPreviewGet, plain("GET", "/projects/{project_id}/files/{file_id}/story-plan-preview"));
    set(Op::storyPlanPreviewPost, plain("POST", "/projects/{project_id}/files/{file_id}/story-plan-preview"));

    set(Op::saveStoryPlanPrefs, guarded("PUT", "/projects/{project_id}/files/{file_id}/story-plan-prefs"));
    set(Op::storyPlan, plain("GET", "/projects/{project_id}/files/{file_id}/stories/{story_id}/story-plan"));
    set(Op::preLlmDrops, plain("GET", "/projects/{project_id}/files/{file_id}/stories/{story_id}/pre-llm-drops"));
    set(Op::removeIncludeOverride,
        guarded("DELETE", "/projects/{project_id}/files/{file_id}/include-overrides/{segment_id}", 204,
                Form::noBody));
    set(Op::setIncludeOverride, guarded("POST", "/projects/{project_id}/files/{file_id}/include-overrides"));
    set(Op::speakerIdentities, plain("GET", "/projects/{project_id}/files/{file_id}/speaker-identities"));
    set(Op::identifySpeakers, plain("POST", "/projects/{project_id}/files/{file_id}/speakers/identify"));
    set(Op::reassignSpeaker, plain("PATCH", "/projects/{project_id}/files/{file_id}/transcript/reassign"));
    set(Op::editSegmentText,
        plain("PATCH", "/projects/{project_id}/files/{file_id}/transcript/segments/{segment_id}/text"));
    set(Op::saveSpeakerIdentities, plain("PATCH", "/projects/{project_id}/files/{file_id}/speaker-identities"));
    set(Op::quotes, withQuery(plain("GET", "/projects/{project_id}/files/{file_id}/quotes"),
                              {QStringLiteral("include_excluded"), QStringLiteral("speaker")}));
    set(Op::findAlternative,
        guarded("POST",
                "/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/{beat_id}/find-alternative"));
    set(Op::reorderBeats, guarded("PATCH", "/projects/{project_id}/files/{file_id}/stories/{story_id}/reorder"));
    set(Op::deleteBeat,
        guarded("DELETE", "/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/{beat_id}"));
    set(Op::replaceBeat, guarded("PUT", "/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/{beat_id}"));

    set(Op::insertBeatFromSegment,
        guarded("POST", "/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/from-segment"));
    set(Op::insertBeat, guarded("POST", "/projects/{project_id}/files/{file_id}/stories/{story_id}/beats"));
    set(Op::deleteStory,
        guarded("DELETE", "/projects/{project_id}/files/{file_id}/stories/{story_id}", 204, Form::noBody));
    // The one guarded write that also takes a query item, so it is built in a local variable and
    // changed before being moved into the table.
    APIOperationProfile rename = guarded("PATCH", "/projects/{project_id}/files/{file_id}/stories/{story_id}");
    rename.allowedQueryNames = {QStringLiteral("title")};
    set(Op::renameStory, std::move(rename));
    set(Op::exportSettings, plain("GET", "/projects/{project_id}/export-settings"));
    set(Op::saveExportSettings, plain("PUT", "/projects/{project_id}/export-settings"));
    set(Op::markersExport,
        withLimit(fileExport("/projects/{project_id}/files/{file_id}/export/markers",
                             {QStringLiteral("allow_stale"), QStringLiteral("caption_language"),
                              QStringLiteral("format"), QStringLiteral("fps"), QStringLiteral("story_id")}),
                  sideExportLimit));
    set(Op::annotatedXMLExport,
        withLimit(fileExport("/projects/{project_id}/files/{file_id}/export/annotated-xml",
                             {QStringLiteral("fps"), QStringLiteral("xml_file_id")}),
                  sideExportLimit));
    set(Op::dashboardSummary, withLimit(plain("GET", "/dashboard/summary"), dashboardLimit));
    set(Op::listFolders, plain("GET", "/folders"));
    set(Op::createFolder, plain("POST", "/folders", 201));
    set(Op::updateFolder, plain("PATCH", "/folders/{folder_id}"));
    set(Op::deleteFolder, plain("DELETE", "/folders/{folder_id}", 204, Form::noBody));
    set(Op::project, plain("GET", "/projects/{project_id}"));
    return t;
}

} // namespace

// The operation is used as an index without a range check, so it must be a declared enumerator.
const APIOperationProfile &operationProfile(APIOperation operation)
{
    // The reference returned from this static table stays valid while a request is suspended;
    // performRequest relies on that when it passes the profile into the awaited execute step.
    static const ProfileTable profiles = makeProfiles();
    return profiles[size_t(operation)];
}

} // namespace tavlin
