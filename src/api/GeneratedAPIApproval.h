#pragma once

#include "api/RecordCoding.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

// The legacy-audio approval exchange: the preflight answer, the approve body and its reply.
namespace tavlin::GeneratedAPI {

struct PreflightResponse
{
    QString contractVersion;
    QUuid sourceFileId;
    qint64 sourceContentRevision = 0;
    bool approvable = false;
    std::optional<QString> failureCode;

    bool operator==(const PreflightResponse &) const = default;
    static constexpr auto fields()
    {
        using R = PreflightResponse;
        return std::tuple{
            coding::required("contract_version", &R::contractVersion),
            coding::required("source_file_id", &R::sourceFileId),
            coding::required("source_content_revision", &R::sourceContentRevision),
            coding::required("approvable", &R::approvable),
            coding::nullable("failure_code", &R::failureCode),
        };
    }
};

// Unlike other records, an absent expectation is written as null: the service reads null as
// "the project held no approved version", and a missing key as a malformed request.
struct ApprovalRequest
{
    QUuid fileId;
    qint64 expectedContentRevision = 0;
    std::optional<QUuid> expectedApprovedSyncRunId;
    std::optional<QUuid> expectedApprovedAudioSelectsVersionId;

    bool operator==(const ApprovalRequest &) const = default;
    static constexpr auto fields()
    {
        using R = ApprovalRequest;
        return std::tuple{
            coding::required("file_id", &R::fileId),
            coding::required("expected_content_revision", &R::expectedContentRevision),
            coding::nullable("expected_approved_sync_run_id", &R::expectedApprovedSyncRunId),
            coding::nullable("expected_approved_audio_selects_version_id",
                             &R::expectedApprovedAudioSelectsVersionId),
        };
    }
};

struct ApprovalResponse
{
    QString contractVersion;
    QUuid syncRunId;
    QUuid projectTranscriptId;
    qint64 projectTranscriptRevision = 0;
    QUuid audioSelectsVersionId;
    QUuid sourceFileId;
    qint64 sourceContentRevision = 0;

    bool operator==(const ApprovalResponse &) const = default;
    static constexpr auto fields()
    {
        using R = ApprovalResponse;
        return std::tuple{
            coding::required("contract_version", &R::contractVersion),
            coding::required("sync_run_id", &R::syncRunId),
            coding::required("project_transcript_id", &R::projectTranscriptId),
            coding::required("project_transcript_revision", &R::projectTranscriptRevision),
            coding::required("audio_selects_version_id", &R::audioSelectsVersionId),
            coding::required("source_file_id", &R::sourceFileId),
            coding::required("source_content_revision", &R::sourceContentRevision),
        };
    }
};

} // namespace tavlin::GeneratedAPI

namespace tavlin::coding {

// Decodes by the record's field list; encodes every key, null for an absent expectation.
template<> struct Coder<GeneratedAPI::ApprovalRequest>
{
    static Result<GeneratedAPI::ApprovalRequest> decode(const JSONValue &value);
    static Result<JSONValue> encode(const GeneratedAPI::ApprovalRequest &request);
};

} // namespace tavlin::coding

// Instantiated once, in GeneratedAPIApproval.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PreflightResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ApprovalResponse>;
