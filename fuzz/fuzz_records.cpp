// The wire record decoders on arbitrary JSON text. The first byte picks the record (modulo the
// number of records), the rest is the text. Whatever decodes must encode, and its encoding must
// decode to an equal record. Encoding leaves out a nullable member that is null, while decoding
// needs its key, so the check puts such keys back as null before decoding again.
//
// Seed inputs name their record by its index in `records` below: append new records at the end.

#include "api/GeneratedAPIAccount.h"
#include "api/GeneratedAPIEdits.h"
#include "api/GeneratedAPIFiles.h"
#include "api/GeneratedAPIGeneration.h"
#include "api/GeneratedAPIMaterials.h"
#include "api/GeneratedAPIPlans.h"
#include "api/GeneratedAPIStories.h"
#include "api/GeneratedAPISummaries.h"
#include "api/GeneratedAPITimeline.h"
#include "api/GeneratedAPIWorkspace.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <vector>

using namespace tavlin;
using namespace tavlin::GeneratedAPI;

namespace {

// Prints the report and aborts, which the fuzzer records as a crash and so keeps the input.
// `encoded` stays empty when the round trip fails before there is any text to show.
[[noreturn]] void fail(const char *record, const char *what, const QString &reason, QByteArrayView input,
                       const QByteArray &encoded = {})
{
    // The input is a view into the fuzzer's buffer with no NUL after it, so it is copied into a
    // QByteArray, which ends in one. `%s` stops at the first NUL, so an input that holds one is
    // printed only up to there.
    std::fprintf(stderr, "%s: %s %s\ninput:   %s\nencoded: %s\n", record, what, qPrintable(reason),
                 input.toByteArray().constData(), encoded.constData());
    std::abort();
}

// Puts back into an encoded T the keys of its null nullable members.
template<typename T> struct NullKeys
{
    // The fallback for types that none of the specialisations below match: their encoded value is
    // left as it is. A new container type needs its own specialisation, or the keys of records
    // inside it are not put back.
    static void restore(JSONValue &) {}
};

// The member `key` of an encoded record, or nothing when encoding left it out; a left-out
// nullable member is put back as null.
JSONValue *member(JSONValue::Object &object, const char *key, bool nullable)
{
    const QString name = QString::fromLatin1(key);
    const auto found = object.find(name);
    // The pointer leads into `object` itself, so what the caller restores lands in place;
    // restoreField is done with it before the next field is looked up.
    if (found != object.end())
        return &found->second;
    // Only a nullable member is put back. One left out under another rule stays out, so if
    // decoding needs it the second decode fails and the loss is reported instead of hidden.
    if (nullable)
        object.emplace(name, JSONValue());
    // Also the answer after a null was put back, since a null has nothing below it to restore.
    return nullptr;
}

// Shared by the two list types, whose encoded form is a JSON array. T is the element type and
// picks the NullKeys that descends further, so lists of lists or of records work to any depth.
template<typename T> void restoreElements(JSONValue &value)
{
    // A value that is no array, such as the null of an absent list, passes through unchanged.
    if (!value.asArray())
        return;
    JSONValue::Array array = *value.asArray();
    for (JSONValue &element : array)
        NullKeys<T>::restore(element);
    // The elements were changed in a copy, so without this step the restored keys would be lost.
    value = std::move(array);
}

template<typename T> struct NullKeys<QList<T>>
{
    static void restore(JSONValue &value) { restoreElements<T>(value); }
};

template<typename T> struct NullKeys<std::vector<T>>
{
    static void restore(JSONValue &value) { restoreElements<T>(value); }
};

// A map also encodes as a JSON object, but its keys are data and not declared fields. None can be
// missing, so only the values are visited.
template<typename T> struct NullKeys<QMap<QString, T>>
{
    static void restore(JSONValue &value)
    {
        if (!value.asObject())
            return;
        JSONValue::Object object = *value.asObject();
        for (auto &[key, element] : object)
            NullKeys<T>::restore(element);
        value = std::move(object);
    }
};

// The template arguments are deduced from the field's descriptor: `rule` decides whether a missing
// key comes back as null, and F, the member's type, decides how a present value is searched. For
// example, a nullable record that is null gets its key back and the descent ends there; one that
// is set is entered through NullKeys<F>.
template<coding::Rule rule, typename R, typename F, typename Default>
void restoreField(const coding::Field<rule, R, F, Default> &field, JSONValue::Object &object)
{
    if (JSONValue *found = member(object, field.key, rule == coding::Rule::nullable))
        NullKeys<F>::restore(*found);
}

// Chosen for each type that meets the coding::Record concept. It walks the same field list the
// type declares through `fields()`, so a member added to a record there is covered without a
// change here.
template<coding::Record T> struct NullKeys<T>
{
    static void restore(JSONValue &value)
    {
        if (!value.asObject())
            return;
        JSONValue::Object object = *value.asObject();
        // The fold over the comma operator handles the fields one after another in their declared
        // order, each on the same object.
        std::apply([&](const auto &...field) { (restoreField(field, object), ...); }, T::fields());
        value = std::move(object);
    }
};

// Decodes, encodes, restores the null keys, serializes and decodes again, then compares the two
// records. The comparison is of records and not of texts, because spacing and key order in the
// input may differ from what encoding writes.
template<typename R> void roundTrip(const char *record, QByteArrayView json)
{
    const coding::Result<R> decoded = coding::decodeJSON<R>(json);
    // Text that is no valid R is an expected outcome, not a finding.
    if (!decoded)
        return;
    // Every number read from JSON is finite, so whatever decodes also encodes.
    coding::Result<JSONValue> encoded = coding::encode(*decoded);
    if (!encoded)
        fail(record, "does not encode:", encoded.error().description(), json);
    // Has to come before serializing: without it, any record with a null nullable member would
    // fail the second decode.
    NullKeys<R>::restore(*encoded);
    // If serializing fails, the text is empty, which is not JSON; the decode below then fails and
    // reports it.
    const QByteArray text = coding::serialize(*encoded).value_or(QByteArray());
    const coding::Result<R> again = coding::decodeJSON<R>(text);
    if (!again)
        fail(record, "its encoding does not decode:", again.error().description(), json, text);
    // Written with `==` negated, so a record needs only that operator.
    if (!(*again == *decoded))
        fail(record, "its encoding decodes to a different record", {}, json, text);
}

// Hides the record type behind one function signature, so that a plain array can hold a round trip
// for every type. The name travels along because roundTrip knows R only as a type and needs a text
// for its reports.
struct Entry
{
    const char *name;
    void (*run)(const char *, QByteArrayView);
};

// The first input byte modulo the number of entries is the index. With the present 79 entries,
// byte 7 and byte 86 both pick `QList<ProjectResponse>`. Appending an entry changes the modulus,
// so only bytes below the old count keep their record; seeds should use the plain index. One byte
// reaches at most 256 entries.
constexpr Entry records[] = {
    // Account, projects, folders
    {"LoginRequest", roundTrip<LoginRequest>},
    {"AuthResponse", roundTrip<AuthResponse>},
    {"UserResponse", roundTrip<UserResponse>},
    {"ResendVerificationRequest", roundTrip<ResendVerificationRequest>},
    {"MessageResponse", roundTrip<MessageResponse>},
    {"ProjectCreate", roundTrip<ProjectCreate>},
    {"ProjectResponse", roundTrip<ProjectResponse>},
    {"QList<ProjectResponse>", roundTrip<QList<ProjectResponse>>},
    {"ProjectUpdate", roundTrip<ProjectUpdate>},
    {"FolderCreate", roundTrip<FolderCreate>},
    {"FolderResponse", roundTrip<FolderResponse>},
    {"QList<FolderResponse>", roundTrip<QList<FolderResponse>>},
    {"FolderUpdate", roundTrip<FolderUpdate>},
    // Timeline previews and contexts
    {"XmlPreviewAudioBlockResponse", roundTrip<XmlPreviewAudioBlockResponse>},
    {"XmlPreviewClipResponse", roundTrip<XmlPreviewClipResponse>},
    {"XmlPreviewSourceFileResponse", roundTrip<XmlPreviewSourceFileResponse>},
    {"XmlParsePreviewResponse", roundTrip<XmlParsePreviewResponse>},
    {"XmlContextDetailResponse", roundTrip<XmlContextDetailResponse>},
    // Uploads, files, jobs, transcripts
    {"UploadInitRequest", roundTrip<UploadInitRequest>},
    {"UploadInitResponse", roundTrip<UploadInitResponse>},
    {"ConfirmUploadBody", roundTrip<ConfirmUploadBody>},
    {"FileSpeakerWarning", roundTrip<FileSpeakerWarning>},
    {"FileResponse", roundTrip<FileResponse>},
    {"JobResponse", roundTrip<JobResponse>},
    {"TranscriptSegmentResponse", roundTrip<TranscriptSegmentResponse>},
    {"TranscriptResponse", roundTrip<TranscriptResponse>},
    // Current materials and revision conflicts
    {"CurrentAudioMaterial", roundTrip<CurrentAudioMaterial>},
    {"CurrentXmlMaterial", roundTrip<CurrentXmlMaterial>},
    {"ProjectCurrentMaterialsResponse", roundTrip<ProjectCurrentMaterialsResponse>},
    {"AudioUrlResponse", roundTrip<AudioUrlResponse>},
    {"PortableXmlUrlResponse", roundTrip<PortableXmlUrlResponse>},
    {"PortableXmlErrorResponse", roundTrip<PortableXmlErrorResponse>},
    {"MaterialRevisionConflictDetail", roundTrip<MaterialRevisionConflictDetail>},
    {"MaterialRevisionConflictResponse", roundTrip<MaterialRevisionConflictResponse>},
    // Quotes and summaries
    {"QuoteResponse", roundTrip<QuoteResponse>},
    {"StorySummaryResponse", roundTrip<StorySummaryResponse>},
    {"StorySummaryAcceptedResponse", roundTrip<StorySummaryAcceptedResponse>},
    {"SummaryRequestResponse", roundTrip<SummaryRequestResponse>},
    // Story versions and beats
    {"TargetSecondsClamped", roundTrip<TargetSecondsClamped>},
    {"DegradationMetaResponse", roundTrip<DegradationMetaResponse>},
    {"TargetRaisedForPlan", roundTrip<TargetRaisedForPlan>},
    {"StoryVersionResponse", roundTrip<StoryVersionResponse>},
    {"StoryBeatResponse", roundTrip<StoryBeatResponse>},
    {"StoryVersionDetailResponse", roundTrip<StoryVersionDetailResponse>},
    {"BeatInsertRequest", roundTrip<BeatInsertRequest>},
    {"BeatReplaceRequest", roundTrip<BeatReplaceRequest>},
    {"BeatReorderRequest", roundTrip<BeatReorderRequest>},
    // Transcript and speaker edits, alternatives
    {"StoryAnalysisResponse", roundTrip<StoryAnalysisResponse>},
    {"SegmentTextEditRequest", roundTrip<SegmentTextEditRequest>},
    {"SegmentReassignRequest", roundTrip<SegmentReassignRequest>},
    {"SpeakerIdentityChange", roundTrip<SpeakerIdentityChange>},
    {"SpeakerIdentityBatch", roundTrip<SpeakerIdentityBatch>},
    {"FindAlternativeRequest", roundTrip<FindAlternativeRequest>},
    {"FindAlternativeResponse", roundTrip<FindAlternativeResponse>},
    // Story plans
    {"StoryPlanWindow", roundTrip<StoryPlanWindow>},
    {"StoryPlanPreviewItemResponse", roundTrip<StoryPlanPreviewItemResponse>},
    {"StoryPlanPreviewPlan", roundTrip<StoryPlanPreviewPlan>},
    {"StoryPlanPrefsResponse", roundTrip<StoryPlanPrefsResponse>},
    {"StoryPlanPrefsUpdateRequest", roundTrip<StoryPlanPrefsUpdateRequest>},
    {"StoryPlanPreviewResponse", roundTrip<StoryPlanPreviewResponse>},
    {"StoryPlanItemResponse", roundTrip<StoryPlanItemResponse>},
    {"StoryPlanResponse", roundTrip<StoryPlanResponse>},
    {"StoryPlanStreamItem", roundTrip<StoryPlanStreamItem>},
    {"StoryPlanStreamEvent", roundTrip<StoryPlanStreamEvent>},
    // Generation and include overrides
    {"BeatFromSegmentRequest", roundTrip<BeatFromSegmentRequest>},
    {"IncludeOverrideCreateRequest", roundTrip<IncludeOverrideCreateRequest>},
    {"IncludeOverrideResponse", roundTrip<IncludeOverrideResponse>},
    {"PreLlmDropRecordResponse", roundTrip<PreLlmDropRecordResponse>},
    {"PreLlmDropsResponse", roundTrip<PreLlmDropsResponse>},
    {"StoryGenerateRequest", roundTrip<StoryGenerateRequest>},
    {"StoryShortGenerateRequest", roundTrip<StoryShortGenerateRequest>},
    {"StoryGenerationConflictDetail", roundTrip<StoryGenerationConflictDetail>},
    {"StoryGenerationConflictResponse", roundTrip<StoryGenerationConflictResponse>},
    // Workspace summary and export settings
    {"WorkspaceCapabilities", roundTrip<WorkspaceCapabilities>},
    {"WorkspaceApprovedSyncRun", roundTrip<WorkspaceApprovedSyncRun>},
    {"WorkspaceApprovedAudioSelects", roundTrip<WorkspaceApprovedAudioSelects>},
    {"ProjectWorkspaceSummary", roundTrip<ProjectWorkspaceSummary>},
    {"ExportSettingPayload", roundTrip<ExportSettingPayload>},
    {"ExportSettingResponse", roundTrip<ExportSettingResponse>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Without a first byte there is no record to pick, and reading `data[0]` would run past the
    // input.
    if (size == 0)
        return 0;
    const Entry &entry = records[data[0] % std::size(records)];
    // An input of one byte gives the decoder an empty text. The view borrows the fuzzer's buffer
    // and is used only during this call.
    entry.run(entry.name, QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    return 0;
}
