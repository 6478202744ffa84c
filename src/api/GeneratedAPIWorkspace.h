/*
 * Plain records for a project's workspace state and its export settings, tied to JSON through
 * their fields() tables. ProjectWorkspaceSummary is the outer record: it holds the capabilities
 * directly, and the approved sync run and audio selects as optionals that may be null. The tables
 * use only required and nullable, so a reply that lacks one of the listed keys does not decode.
 * The two export records stand apart and differ from each other only in the project id.
 */
#pragma once

#include "api/RecordCoding.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

// The project's workspace summary and its export settings.
namespace tavlin::GeneratedAPI {

// Flags the service reports for a workspace. They start as false, so a record that was never
// filled in claims no capability. A flag added as required makes replies without it fail, and with
// them the whole summary around them.
struct WorkspaceCapabilities
{
    bool materialRead = false;
    bool workspaceJobsRead = false;
    bool syncLifecycle = false;
    bool syncExactResultRead = false;
    bool approvedDownstreamPin = false;
    bool audioSelects = false;
    bool projectTranscriptRead = false;
    bool projectTranscriptMutations = false;
    bool audioSelectSuggestions = false;
    bool downstreamAudioWrites = false;

    bool operator==(const WorkspaceCapabilities &) const = default;
    static constexpr auto fields()
    {
        using R = WorkspaceCapabilities;
        return std::tuple{
            coding::required("material_read", &R::materialRead),
            coding::required("workspace_jobs_read", &R::workspaceJobsRead),
            coding::required("sync_lifecycle", &R::syncLifecycle),
            coding::required("sync_exact_result_read", &R::syncExactResultRead),
            coding::required("approved_downstream_pin", &R::approvedDownstreamPin),
            coding::required("audio_selects", &R::audioSelects),
            coding::required("project_transcript_read", &R::projectTranscriptRead),
            coding::required("project_transcript_mutations", &R::projectTranscriptMutations),
            coding::required("audio_select_suggestions", &R::audioSelectSuggestions),
            coding::required("downstream_audio_writes", &R::downstreamAudioWrites),
        };
    }
};

// The approval fields are nullable, so having this record does not prove that the approver or the
// time is known. reviewState is free text, to be read separately.
struct WorkspaceApprovedSyncRun
{
    QUuid id;
    QString reviewState;
    QUuid revisionToken;
    std::optional<QUuid> approvedByUserId;
    std::optional<QString> approvedAt;

    bool operator==(const WorkspaceApprovedSyncRun &) const = default;
    static constexpr auto fields()
    {
        using R = WorkspaceApprovedSyncRun;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("review_state", &R::reviewState),
            coding::required("revision_token", &R::revisionToken),
            coding::nullable("approved_by_user_id", &R::approvedByUserId),
            coding::nullable("approved_at", &R::approvedAt),
        };
    }
};

// Ties the selects to one revision of a transcript. The outdated flag is received, not worked out
// here, so changing the revision from 7 to 8 leaves it as it was.
struct WorkspaceApprovedAudioSelects
{
    QUuid id;
    QUuid projectTranscriptId;
    qint64 projectTranscriptRevision = 0;
    bool outdated = false;

    bool operator==(const WorkspaceApprovedAudioSelects &) const = default;
    static constexpr auto fields()
    {
        using R = WorkspaceApprovedAudioSelects;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("project_transcript_id", &R::projectTranscriptId),
            coding::required("project_transcript_revision", &R::projectTranscriptRevision),
            coding::required("outdated", &R::outdated),
        };
    }
};

// The nullable members need their keys; an encoded summary without them does not decode again.
struct ProjectWorkspaceSummary
{
    QUuid projectId;
    // Null means that no revision is known, which differs from revision 0; a default-constructed
    // summary starts that way.
    std::optional<qint64> revision;
    QString updatedAt;
    // The two approvals are independent: either can be null while the other is present. Both are
    // held by value and copied with the summary.
    std::optional<WorkspaceApprovedSyncRun> approvedSyncRun;
    std::optional<WorkspaceApprovedAudioSelects> approvedAudioSelects;
    WorkspaceCapabilities capabilities;

    bool operator==(const ProjectWorkspaceSummary &) const = default;
    static constexpr auto fields()
    {
        using R = ProjectWorkspaceSummary;
        return std::tuple{
            coding::required("project_id", &R::projectId),
            coding::nullable("revision", &R::revision),
            coding::required("updated_at", &R::updatedAt),
            coding::nullable("approved_sync_run", &R::approvedSyncRun),
            coding::nullable("approved_audio_selects", &R::approvedAudioSelects),
            coding::required("capabilities", &R::capabilities),
        };
    }
};

// Carries the settings alone; the project they belong to has to be given some other way.
struct ExportSettingPayload
{
    QString nleChoice;
    // Compared exactly: 23.976 and 24000/1001, about 23.976024, count as different rates.
    double framerate = 0;

    bool operator==(const ExportSettingPayload &) const = default;
    static constexpr auto fields()
    {
        using R = ExportSettingPayload;
        return std::tuple{
            coding::required("nle_choice", &R::nleChoice),
            coding::required("framerate", &R::framerate),
        };
    }
};

// The same two settings under the same keys, plus the project id. A changed key or type has to be
// changed in ExportSettingPayload too if both are to stay alike.
struct ExportSettingResponse
{
    QUuid projectId;
    QString nleChoice;
    double framerate = 0;

    bool operator==(const ExportSettingResponse &) const = default;
    static constexpr auto fields()
    {
        using R = ExportSettingResponse;
        return std::tuple{
            coding::required("project_id", &R::projectId),
            coding::required("nle_choice", &R::nleChoice),
            coding::required("framerate", &R::framerate),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIWorkspace.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::WorkspaceCapabilities>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::WorkspaceApprovedSyncRun>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::WorkspaceApprovedAudioSelects>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectWorkspaceSummary>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ExportSettingPayload>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ExportSettingResponse>;
