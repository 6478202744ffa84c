/*
 * Turns the error body of a refused request into a typed failure, in stages that can each end the
 * work. decodeRecoveryFailure checks the path template, status, size and content type before it
 * parses the JSON and looks for the text at detail.code. That code, with the status and operation,
 * picks summaryFailure, staleSource or multicamFailure. Whatever is unfamiliar up to that choice
 * gives an empty optional, while a familiar export code with broken members gives invalidResponse,
 * so a caller can tell the two apart. The decoders compare ids in the body with those of the
 * request.
 */
#include "content/ExportRecoveryClassifier.h"

#include "api/RecordCoding.h"
#include "api/ServerText.h"
#include "core/JSONValue.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <utility>

namespace tavlin {

namespace {

using RecoveryOutcome = std::expected<std::optional<RecoveryFailure>, APIError>;

// In bytes and inclusive: a body of 65,536 bytes is still parsed, one byte more is not recognised.
constexpr qsizetype maximumBodySize = 65'536;
// Inclusive as well, but passing it is an invalidResponse: 512 beats are read, 513 are refused.
constexpr qsizetype maximumBeatCount = 512;

enum class Operation { narrativeXML, narrativeFCPXML, markers, summaryRequest };

// Compares with the template itself, placeholders included and case-sensitively, so a path with
// real ids filled in matches nothing.
std::optional<Operation> operationOf(QStringView pathTemplate)
{
    static constexpr std::array<std::pair<QLatin1StringView, Operation>, 4> operations{{
        {QLatin1StringView("/projects/{project_id}/files/{file_id}/export/narrative-xml"),
         Operation::narrativeXML},
        {QLatin1StringView("/projects/{project_id}/files/{file_id}/export/narrative-fcpxml"),
         Operation::narrativeFCPXML},
        {QLatin1StringView("/projects/{project_id}/files/{file_id}/export/markers"), Operation::markers},
        {QLatin1StringView("/projects/{project_id}/files/{file_id}/story-summary/requests/{request_id}"),
         Operation::summaryRequest},
    }};
    for (const auto &[path, operation] : operations) {
        if (pathTemplate == path)
            return operation;
    }
    return std::nullopt;
}

// The media type before the first non-empty ";" piece is "application/json", in any letter case.
bool isJSONContentType(const QByteArray &contentType)
{
    const QList<QByteArray> pieces = contentType.split(';');
    // For ";application/json" the split gives an empty piece and then the media type, and the
    // empty one is passed over. A piece of blanks is not empty, so " ;application/json" picks the
    // blanks and fails.
    const auto first = std::ranges::find_if(pieces, [](const QByteArray &piece) { return !piece.isEmpty(); });
    if (first == pieces.end())
        return false;
    const QString mediaType = QString::fromUtf8(*first).trimmed();
    // ASCII only: Unicode case folding would let look-alikes such as U+017F through.
    if (std::ranges::any_of(mediaType, [](QChar c) { return c.unicode() > 0x7F; }))
        return false;
    return mediaType.toLower() == QLatin1StringView("application/json");
}

// Null means the member is absent; a present one gives a pointer whatever its type. The pointer
// leads into object, so the parsed JSON must outlive it.
const JSONValue *recoveryMember(const JSONValue::Object &object, const char *key)
{
    const auto found = object.find(QString::fromLatin1(key));
    return found == object.end() ? nullptr : &found->second;
}

// A text recoveryMember in the 36-character UUID form.
std::optional<QUuid> uuidValue(const JSONValue *value)
{
    const QString *text = value ? value->asString() : nullptr;
    return text ? coding::uuidFromText(*text) : std::nullopt;
}

// A number (never a Boolean) whose exact value is a whole number in the signed 64-bit range;
// 3.0 counts as 3.
std::optional<qint64> integerValue(const JSONValue *value)
{
    return value ? value->asInteger() : std::nullopt;
}

// The status decides which codes count: a 409 knows the first two alone, and the remaining four
// are compared for any other status, which the caller has narrowed to 422. SUMMARY_RESULT_EMPTY
// with a 409 therefore gives nullopt.
std::optional<AudioStorySummaryRequestFailure> summaryFailure(int statusCode, QStringView code)
{
    using F = AudioStorySummaryRequestFailure;
    if (statusCode == 409) {
        if (code == QLatin1StringView("SUMMARY_SOURCE_CHANGED"))
            return F::sourceChanged;
        if (code == QLatin1StringView("SUMMARY_SUPERSEDED"))
            return F::superseded;
        return std::nullopt;
    }
    if (code == QLatin1StringView("SUMMARY_GENERATION_INTERRUPTED"))
        return F::interrupted;
    if (code == QLatin1StringView("SUMMARY_GENERATION_FAILED"))
        return F::generationFailed;
    if (code == QLatin1StringView("SUMMARY_RESULT_EMPTY"))
        return F::resultEmpty;
    if (code == QLatin1StringView("SUMMARY_REQUEST_UNAVAILABLE"))
        return F::unavailable;
    return std::nullopt;
}

std::expected<AudioExportStaleSource, APIError> staleSource(const JSONValue::Object &detail,
                                                            const std::optional<QUuid> &storyID)
{
    const auto invalid = std::unexpected(APIError::invalidResponse);
    // The test for a missing storyID has to stay: without it an absent request id and an
    // unreadable member would both be nullopt and compare equal.
    if (!storyID || uuidValue(recoveryMember(detail, "story_id")) != storyID)
        return invalid;
    const std::optional<qint64> source = integerValue(recoveryMember(detail, "source_revision"));
    if (!source || *source < 0)
        return invalid;
    const std::optional<qint64> current = integerValue(recoveryMember(detail, "current_revision"));
    // The current revision must be strictly newer: source 3 with current 4 passes, 3 with 3 is
    // refused.
    if (!current || *current <= *source)
        return invalid;
    return AudioExportStaleSource{*storyID, *source, *current};
}

// A present id recoveryMember must name the request's id; an absent one is not compared.
bool idMatches(const JSONValue *value, const std::optional<QUuid> &requestID)
{
    // A present but malformed id reads as nullopt and so differs from the request's id; a present
    // id also fails when the request carried none.
    return !value || (requestID && uuidValue(value) == requestID);
}

// Checks the members first and the beats one by one afterwards; a single bad beat makes the whole
// refusal invalid rather than being left out.
std::expected<AudioExportMulticamFailure, APIError> multicamFailure(const JSONValue::Object &detail,
                                                                    const std::optional<QUuid> &storyID,
                                                                    const std::optional<QUuid> &xmlFileID)
{
    const auto invalid = std::unexpected(APIError::invalidResponse);
    const JSONValue *partialMember = recoveryMember(detail, "partial_available");
    const std::optional<bool> partialAvailable = partialMember ? partialMember->asBool() : std::nullopt;
    if (!partialAvailable)
        return invalid;
    const JSONValue *beatsMember = recoveryMember(detail, "beats");
    const JSONValue::Array *beats = beatsMember ? beatsMember->asArray() : nullptr;
    // The loop below dereferences asObject() without a test, so each beat is proved to be an
    // object here. An empty array passes this check.
    if (!beats || qsizetype(beats->size()) > maximumBeatCount ||
        !std::ranges::all_of(*beats, [](const JSONValue &beat) { return beat.asObject() != nullptr; }))
        return invalid;

    const JSONValue *storyMember = recoveryMember(detail, "story_id");
    const JSONValue *xmlFileMember = recoveryMember(detail, "xml_file_id");
    if (!idMatches(storyMember, storyID) || !idMatches(xmlFileMember, xmlFileID))
        return invalid;
    AudioExportMulticamFailure failure{
        uuidValue(storyMember), uuidValue(xmlFileMember), *partialAvailable, {}};
    // An available partial export needs both ids and at least one beat. Without one, the ids may
    // be absent and the beats empty.
    if (failure.partialAvailable && (!failure.storyID || !failure.xmlFileID || beats->empty()))
        return invalid;

    failure.beats.reserve(qsizetype(beats->size()));
    for (const JSONValue &beat : *beats) {
        const std::optional<qint64> position = integerValue(recoveryMember(*beat.asObject(), "position"));
        if (!position || *position < 0)
            return invalid;
        const JSONValue *reasonMember = recoveryMember(*beat.asObject(), "reason");
        const QString *reason = reasonMember ? reasonMember->asString() : nullptr;
        if (!reason || reason->isEmpty())
            return invalid;
        // An empty reason was refused above, but one for which safeServerText yields nothing is
        // kept as "unknown", so the beat's position is not lost.
        failure.beats.append({*position, safeServerText(*reason).value_or(QStringLiteral("unknown"))});
    }
    // Sorting brings equal positions together so that adjacent_find sees them: 4, 1, 4 becomes 1,
    // 4, 4 and is refused. It also leaves the beats in ascending order for the caller.
    std::ranges::sort(failure.beats, {}, &AudioExportMulticamBeatFailure::position);
    const auto repeated =
        std::ranges::adjacent_find(failure.beats, {}, &AudioExportMulticamBeatFailure::position);
    if (repeated != failure.beats.end())
        return invalid;
    return failure;
}

// Passes a decoder's error on unchanged and wraps its success in the variant's export alternative.
template<typename Failure> RecoveryOutcome recovered(std::expected<Failure, APIError> decoded)
{
    if (!decoded)
        return std::unexpected(decoded.error());
    return RecoveryFailure(AudioExportRecoveryFailure(std::move(*decoded)));
}

} // namespace

std::expected<std::optional<RecoveryFailure>, APIError>
decodeRecoveryFailure(QStringView pathTemplate, int statusCode, QByteArrayView body,
                      const std::optional<QByteArray> &contentType, const std::optional<QUuid> &storyID,
                      const std::optional<QUuid> &xmlFileID)
{
    // The expected holds a value here, an empty optional, so "not recognised" is not an error.
    const RecoveryOutcome notRecognised = std::optional<RecoveryFailure>();
    const std::optional<Operation> operation = operationOf(pathTemplate);
    if (!operation || (statusCode != 409 && statusCode != 422))
        return notRecognised;
    if (body.size() > maximumBodySize || !contentType || !isJSONContentType(*contentType))
        return notRecognised;

    const std::expected<JSONValue, JSONError> json = JSONValue::fromJson(body);
    // Each step gives null when the one before did or when the type is wrong, so bad JSON, a
    // non-object and a missing code all end at the single test of code. The pointers lead into
    // json, which must stay alive until the decoders return.
    const JSONValue::Object *top = json ? json->asObject() : nullptr;
    const JSONValue *detailMember = top ? recoveryMember(*top, "detail") : nullptr;
    const JSONValue::Object *detail = detailMember ? detailMember->asObject() : nullptr;
    const JSONValue *codeMember = detail ? recoveryMember(*detail, "code") : nullptr;
    const QString *code = codeMember ? codeMember->asString() : nullptr;
    if (!code)
        return notRecognised;

    // This branch always returns, so a summary poll never reaches the export codes, and its
    // unknown codes are never an invalidResponse.
    if (*operation == Operation::summaryRequest) {
        if (const std::optional<AudioStorySummaryRequestFailure> failure = summaryFailure(statusCode, *code))
            return RecoveryFailure(*failure);
        return notRecognised;
    }
    if (statusCode == 409 && *code == QLatin1StringView("stale_source"))
        return recovered(staleSource(*detail, storyID));
    // The code counts for the FCPXML download alone; from the other two exports it is not
    // recognised.
    if (statusCode == 422 && *code == QLatin1StringView("multicam_mapping_incomplete") &&
        *operation == Operation::narrativeFCPXML)
        return recovered(multicamFailure(*detail, storyID, xmlFileID));
    return notRecognised;
}

} // namespace tavlin
