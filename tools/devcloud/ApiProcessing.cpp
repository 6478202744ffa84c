// Processing jobs, the workspace summary and the approval of generator inputs.
//
// A completed transcript is approved as the generator's input by the service itself: processing
// publishes an approved sync run and audio-selects version for the transcript's first revision.
// A transcript processed without that step (--legacy-transcripts), or one edited after its
// approval, waits for the user's approval through the legacy preflight and approve.
#include "Api.h"

#include "Content.h"
#include "Documents.h"

namespace tavlin::devcloud {

namespace {

// Moves processing jobs along when they are read and keeps the approval that makes a transcript
// the generator's input. There is no step here that finishes a job by itself: advanceJob runs
// inside a request, and finishJob writes the content first and the file record second. The
// workspace summary, the preflight and the approval call advanceJob before they look at the
// content, so a job that is due ends there and its result is already visible to them. The approval
// is an object within the content; isOutdated compares the revision stored in it with the
// transcript's, and approvalPins reduces it to the ids and the revision that a reply names.
const QString filesCollection = QStringLiteral("files");

// How long a job read waits for the analysis of its mix before it reports the job still running.
constexpr int analysisWaitMs = 3000;
// The largest transcript an approval takes.
constexpr qsizetype maxApprovedSegments = 500;
const QString contractVersion = QStringLiteral("legacy-audio-generator-v1");

// The transcript id is derived from the file id, so it stays the same through repeated approvals
// of one file, while the sync run, the revision token and the selects version get new ids each
// time. A null approvedBy marks an approval that finishJob made, where no user took part.
QJsonObject approvalRecord(const QString &fileId, qint64 transcriptRevision, const QJsonValue &approvedBy)
{
    return {
        {QStringLiteral("sync_run_id"), newId()},
        {QStringLiteral("revision_token"), newId()},
        {QStringLiteral("project_transcript_id"), derivedId(fileId, QStringLiteral("project-transcript"))},
        {QStringLiteral("project_transcript_revision"), transcriptRevision},
        {QStringLiteral("audio_selects_version_id"), newId()},
        {QStringLiteral("approved_by_user_id"), approvedBy},
        {QStringLiteral("approved_at"), now()},
    };
}

// Content without a revision counts as revision 1, which is also the revision finishJob approves,
// so freshly processed content does not look edited.
qint64 transcriptRevision(const QJsonObject &content)
{
    return std::max<qint64>(1, content.value(QStringLiteral("transcript_revision")).toInteger());
}

// An approval of revision 1 is outdated once the transcript reaches revision 2, and current while
// both are 1. An empty approval reads as 0 and so counts as outdated, because transcriptRevision
// does not go below 1.
bool isOutdated(const QJsonObject &approval, const QJsonObject &content)
{
    return approval.value(QStringLiteral("project_transcript_revision")).toInteger() <
           transcriptRevision(content);
}

// Why the transcript cannot be approved, or empty.
QString approvalFailure(const QJsonObject &file, const std::optional<QJsonObject> &content)
{
    const auto status = file.value(QStringLiteral("status")).toString();
    // Tested before the general status check, which would otherwise report a degraded transcript
    // as not completed.
    if (status == u"degraded")
        return QStringLiteral("legacy_audio_transcript_degraded");
    // Missing content is refused here together with an unfinished status, so the lines below can
    // dereference content.
    if (status != u"completed" || !content)
        return QStringLiteral("legacy_audio_transcript_not_completed");
    const auto segments = content->value(QStringLiteral("segments")).toArray().size();
    if (segments == 0)
        return QStringLiteral("legacy_audio_transcript_empty");
    // The limit itself still passes: 500 segments can be approved, 501 cannot.
    if (segments > maxApprovedSegments)
        return QStringLiteral("legacy_audio_transcript_too_large");
    return {};
}

// The code sits inside an object under detail, so a client can branch on it without parsing a
// message.
HttpReply codeReply(int status, const QString &code)
{
    return json(status, QJsonObject{{QStringLiteral("detail"), QJsonObject{{QStringLiteral("code"), code}}}});
}

} // namespace

// Returns an empty object when there is no approval, so a caller can tell that from a set of pins.
// The revision token and the approver are left out, and the ids are put in canonical form.
QJsonObject approvalPins(const QJsonObject &content)
{
    const auto approval = content.value(QStringLiteral("approval")).toObject();
    if (approval.isEmpty())
        return {};
    QJsonObject pins;
    for (const char *key : {"sync_run_id", "project_transcript_id", "audio_selects_version_id"})
        pins.insert(QLatin1String(key), canonicalUuid(approval.value(QLatin1String(key)).toString()));
    pins.insert(QStringLiteral("project_transcript_revision"),
                approval.value(QStringLiteral("project_transcript_revision")).toInteger());
    return pins;
}

// Takes a running job one step further and returns the file as it now stands; a file without a
// running job comes back untouched and unsaved. countRead says whether this read counts towards
// the number after which the job may end. The callers below pass false, so loading the summary or
// running a preflight does not use up those reads.
std::expected<QJsonObject, QString> Api::advanceJob(QJsonObject file, bool countRead)
{
    auto job = file.value(QStringLiteral("_job")).toObject();
    if (job.isEmpty() || job.value(QStringLiteral("status")).toString() != u"running")
        return file;
    const auto id = file.value(QStringLiteral("id")).toString();
    // Started at the confirmation, or again after a restart of the service.
    analyses_->start(id, blobPath(id));
    // With jobReads at 2, the first two counted reads leave the job running and the third makes it
    // due. With 0 the job is due at once, even on an uncounted read. Once the stored count has
    // passed the limit, uncounted reads find the job due as well.
    const int reads = file.value(QStringLiteral("_job_reads")).toInt() + (countRead ? 1 : 0);
    file.insert(QStringLiteral("_job_reads"), reads);
    const bool due = reads > settings_.jobReads || settings_.jobReads == 0;
    // Before the job is due the wait is 0, so an early read does not block on the analysis. When
    // it is due but no result arrives within the wait, the file is saved still running and a later
    // read tries again.
    if (const auto analysis = analyses_->result(id, due ? analysisWaitMs : 0)) {
        if (due)
            return finishJob(std::move(file), *analysis);
        // The analysis is ready ahead of time, but the job still has reads to go, so it shows the
        // next step instead of ending.
        job.insert(QStringLiteral("current_step"), QStringLiteral("analyze"));
        job.insert(QStringLiteral("steps_completed"), QJsonObject{{QStringLiteral("transcribe"), true}});
        file.insert(QStringLiteral("_job"), job);
    }
    // The read count has to be stored even when the step did not change; otherwise the next read
    // would start from the old count and the job would not become due.
    if (auto saved = documents_.put(filesCollection, id, file); !saved)
        return std::unexpected(saved.error());
    return file;
}

// Writes the end of the job as settings_.processingOutcome selects it: failed, degraded, or
// complete for any other value. After this the job's status is no longer running, so advanceJob
// returns the file as it is on later calls.
std::expected<QJsonObject, QString> Api::finishJob(QJsonObject file, const AudioAnalysis &analysis)
{
    const auto id = file.value(QStringLiteral("id")).toString();
    auto job = file.value(QStringLiteral("_job")).toObject();
    const auto stamp = now();
    const auto &outcome = settings_.processingOutcome;
    job.insert(QStringLiteral("completed_at"), stamp);
    job.insert(QStringLiteral("current_step"), QJsonValue());
    // These measured values are kept for a failed job too. When the mix could not be read, the
    // fields stay as they were, and the duration is filled in from the transcript further down.
    if (analysis.readable) {
        file.insert(QStringLiteral("duration_seconds"), analysis.durationSeconds);
        file.insert(QStringLiteral("sample_rate"), analysis.sampleRate);
        file.insert(QStringLiteral("channels"), analysis.channels);
    }
    // A failed job gets no content, so approvalFailure stops at its status.
    if (outcome == u"failed") {
        job.insert(QStringLiteral("status"), QStringLiteral("failed"));
        job.insert(QStringLiteral("error"), QStringLiteral("No speech could be recognised in the audio."));
        job.insert(QStringLiteral("steps_completed"), QJsonObject{{QStringLiteral("transcribe"), false}});
        file.insert(QStringLiteral("status"), QStringLiteral("failed"));
    } else {
        ProcessingInput input{
            id,
            file.value(QStringLiteral("storage_sha256")).toString().toLatin1(),
            documents_.stateDir() + QStringLiteral("/fixtures/transcript.json"),
            analysis,
            file.value(QStringLiteral("audio_language")).toString(u"en"_qs),
            int(file.value(QStringLiteral("_max_speakers")).toInteger(2)),
        };
        auto generated = generateContent(input);
        const bool degraded = outcome == u"degraded";
        // This is the service's own approval, of revision 1. Degraded transcripts are left without
        // one, and legacyApprove refuses them as well; with legacyTranscripts set, the content
        // waits for legacyApprove.
        if (!degraded && !settings_.legacyTranscripts)
            generated.insert(QStringLiteral("approval"), approvalRecord(id, 1, QJsonValue()));
        // The latest end time, whatever the order of the segments: ends at 4.2, 9.8 and 7.5 give
        // 9.8. Without segments it stays 0.
        double spoken = 0;
        for (const auto &segment : generated.value(QStringLiteral("segments")).toArray())
            spoken = std::max(spoken, segment.toObject().value(QStringLiteral("end_time")).toDouble());
        // Content goes before the file record. If this save fails, the stored file still says
        // running and a later read comes through here again; in the opposite order a file could
        // say completed with no content behind it.
        if (auto saved = saveContent(id, generated); !saved)
            return std::unexpected(saved.error());
        // The job's word is complete while the file's word below is completed. approvalFailure
        // compares the file's, so the two must not be swapped.
        job.insert(QStringLiteral("status"),
                   degraded ? QStringLiteral("degraded") : QStringLiteral("complete"));
        if (degraded)
            job.insert(QStringLiteral("error"),
                       QStringLiteral("Part of the audio could not be transcribed."));
        job.insert(QStringLiteral("steps_completed"),
                   QJsonObject{{QStringLiteral("transcribe"), true}, {QStringLiteral("analyze"), true}});
        file.insert(QStringLiteral("status"),
                    degraded ? QStringLiteral("degraded") : QStringLiteral("completed"));
        if (!analysis.readable)
            file.insert(QStringLiteral("duration_seconds"), spoken);
        file.insert(QStringLiteral("speaker_count"),
                    int(generated.value(QStringLiteral("speakers")).toArray().size()));
        file.insert(QStringLiteral("detected_language"), generated.value(QStringLiteral("language")));
    }
    file.insert(QStringLiteral("_job"), job);
    file.insert(QStringLiteral("updated_at"), stamp);
    if (auto saved = documents_.put(filesCollection, id, file); !saved)
        return std::unexpected(saved.error());
    // The analysis is dropped only after the record is saved, so an attempt that follows a failed
    // save can still find it.
    analyses_->forget(id);
    return file;
}

// Reports the project's revision, its approved versions and the capability flags. An outdated
// approval is still listed, with its outdated flag set, so the client can tell it from a project
// that has no approval.
HttpReply Api::workspaceSummary(Call &call)
{
    const auto state = projectState(call.project->id);
    QJsonObject capabilities;
    for (const char *flag :
         {"material_read", "workspace_jobs_read", "sync_lifecycle", "sync_exact_result_read",
          "approved_downstream_pin", "audio_selects", "project_transcript_read",
          "project_transcript_mutations", "audio_select_suggestions", "downstream_audio_writes"})
        capabilities.insert(QLatin1String(flag), true);
    // These two flags follow the same setting that makes the preflight and approve answer not
    // found, so a client is not told of a step it cannot take.
    if (!settings_.capabilities) {
        capabilities.insert(QStringLiteral("approved_downstream_pin"), false);
        capabilities.insert(QStringLiteral("downstream_audio_writes"), false);
    }
    // Both stay null in the reply when the project has no audio file, or its content has no
    // approval.
    QJsonValue syncRun, selects;
    if (const auto audio = currentAudioFile(call.project->id)) {
        // Must come before the content is read: ending the job here may write the very approval
        // that the lines below report.
        const auto advanced = advanceJob(*audio, false);
        if (!advanced)
            return storageFailure(advanced.error());
        const auto stored = content(advanced->value(QStringLiteral("id")).toString());
        const auto approval = stored ? stored->value(QStringLiteral("approval")).toObject() : QJsonObject();
        // A non-empty approval also means stored holds content, which the isOutdated call below
        // relies on when it dereferences it.
        if (!approval.isEmpty()) {
            syncRun = QJsonObject{
                {QStringLiteral("id"), approval.value(QStringLiteral("sync_run_id"))},
                {QStringLiteral("review_state"), QStringLiteral("approved")},
                {QStringLiteral("revision_token"), approval.value(QStringLiteral("revision_token"))},
                {QStringLiteral("approved_by_user_id"),
                 approval.value(QStringLiteral("approved_by_user_id"))},
                {QStringLiteral("approved_at"), approval.value(QStringLiteral("approved_at"))},
            };
            selects = QJsonObject{
                {QStringLiteral("id"), approval.value(QStringLiteral("audio_selects_version_id"))},
                {QStringLiteral("project_transcript_id"),
                 approval.value(QStringLiteral("project_transcript_id"))},
                {QStringLiteral("project_transcript_revision"),
                 approval.value(QStringLiteral("project_transcript_revision"))},
                {QStringLiteral("outdated"), isOutdated(approval, *stored)},
            };
        }
    }
    return json(200, QJsonObject{
                         {QStringLiteral("project_id"), call.project->id},
                         {QStringLiteral("revision"), materialRevision(call.project->id)},
                         {QStringLiteral("updated_at"),
                          state.value(QStringLiteral("updated_at")).toString(call.project->updatedAt)},
                         {QStringLiteral("approved_sync_run"), syncRun},
                         {QStringLiteral("approved_audio_selects"), selects},
                         {QStringLiteral("capabilities"), capabilities},
                     });
}

// Tells whether legacyApprove would accept the transcript, without approving it. A transcript that
// cannot be approved is still a 200 reply, with approvable false and the reason in failure_code;
// legacyApprove answers the same codes with 409 or 422.
HttpReply Api::legacyPreflight(Call &call)
{
    const auto fileId = call.request.queryValue("file_id");
    if (!fileId || !isUuid(QString::fromUtf8(*fileId))) {
        Validation validation;
        validation.query("file_id", "value is not a valid uuid");
        return validation.reply();
    }
    if (!settings_.capabilities)
        return notFound("Approval");
    auto file = documents_.get(filesCollection, canonicalUuid(QString::fromUtf8(*fileId)));
    // A file of another project gets the same reply as one that does not exist.
    if (!file || file->value(QStringLiteral("project_id")).toString() != call.project->id)
        return notFound("File");
    const auto advanced = advanceJob(*file, false);
    if (!advanced)
        return storageFailure(advanced.error());
    const auto expected = call.request.queryValue("expected_content_revision");
    const qint64 revision = advanced->value(QStringLiteral("content_revision")).toInteger();
    // The expected revision may be left out, and then no comparison is made. A mismatch is
    // reported ahead of the transcript's own failures.
    const bool matches = !expected || expected->toLongLong() == revision;
    const auto failure =
        !matches ? QStringLiteral("content_revision_mismatch")
                 : approvalFailure(*advanced, content(advanced->value(QStringLiteral("id")).toString()));
    return json(200,
                QJsonObject{
                    {QStringLiteral("contract_version"), contractVersion},
                    {QStringLiteral("source_file_id"), advanced->value(QStringLiteral("id"))},
                    {QStringLiteral("source_content_revision"), revision},
                    {QStringLiteral("approvable"), failure.isEmpty()},
                    {QStringLiteral("failure_code"), failure.isEmpty() ? QJsonValue() : QJsonValue(failure)},
                });
}

// Approves the transcript under the user's account, provided the content revision and the approved
// versions are the ones the client names.
HttpReply Api::legacyApprove(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto fileId = validation.requiredUuid(*object, "file_id");
    const auto revision = validation.requiredInteger(*object, "expected_content_revision", 0, 1'000'000'000);
    const auto expectedSyncRun = validation.optionalUuid(*object, "expected_approved_sync_run_id");
    const auto expectedSelects =
        validation.optionalUuid(*object, "expected_approved_audio_selects_version_id");
    if (!validation.ok())
        return validation.reply();
    if (!settings_.capabilities)
        return notFound("Approval");
    const auto file = documents_.get(filesCollection, canonicalUuid(*fileId));
    if (!file || file->value(QStringLiteral("project_id")).toString() != call.project->id)
        return notFound("File");
    // Checked before advanceJob, so a request with an old revision is refused without moving the
    // job.
    if (*revision != file->value(QStringLiteral("content_revision")).toInteger())
        return codeReply(409, QStringLiteral("content_revision_mismatch"));
    const auto advanced = advanceJob(*file, false);
    if (!advanced)
        return storageFailure(advanced.error());
    const auto id = advanced->value(QStringLiteral("id")).toString();
    auto stored = content(id);
    if (const auto failure = approvalFailure(*advanced, stored); !failure.isEmpty())
        return codeReply(422, failure);
    // The approval must start from the versions the user reviewed against.
    auto approval = stored->value(QStringLiteral("approval")).toObject();
    // No approval gives an empty optional, not an empty string, so it equals an id the client left
    // out. It reads approval by reference and therefore has to run before approval is replaced
    // below.
    const auto heldId = [&](const char *key) {
        return approval.isEmpty()
                   ? std::optional<QString>()
                   : std::optional(canonicalUuid(approval.value(QLatin1String(key)).toString()));
    };
    const auto canonical = [](const std::optional<QString> &text) {
        return text ? std::optional(canonicalUuid(*text)) : std::nullopt;
    };
    // A first approval passes when both ids are left out. Sending that same body again is refused,
    // because ids are now held; sending the held ids passes and, if the transcript has not
    // changed, returns the same pins.
    if (heldId("sync_run_id") != canonical(expectedSyncRun) ||
        heldId("audio_selects_version_id") != canonical(expectedSelects))
        return codeReply(409, QStringLiteral("approved_versions_changed"));
    // Approving a transcript whose approved versions are current changes nothing.
    if (approval.isEmpty() || isOutdated(approval, *stored)) {
        // Records the transcript's present revision, so isOutdated turns false. The sync run and
        // selects ids change, which makes ids that other clients still hold fail the comparison
        // above.
        approval = approvalRecord(id, transcriptRevision(*stored), call.account->id);
        stored->insert(QStringLiteral("approval"), approval);
        if (auto saved = saveContent(id, *stored); !saved)
            return storageFailure(saved.error());
    }
    auto reply = approvalPins(*stored);
    reply.insert(QStringLiteral("contract_version"), contractVersion);
    reply.insert(QStringLiteral("source_file_id"), id);
    reply.insert(QStringLiteral("source_content_revision"), *revision);
    return json(200, reply);
}

} // namespace tavlin::devcloud
