/*
 * Maps eight JSON bodies onto value structs, each with a constexpr fields() list that names the
 * key, the member and how absence is handled. Coders work from that list in both directions, so a
 * new member needs an entry there before it is read or written. Two records are containers:
 * FileResponse can carry a list of FileSpeakerWarning, and TranscriptResponse carries the
 * TranscriptSegmentResponse items, so the inner types come first. Times of day and states stay as
 * the text received, with no parsing into date or enum types in these structs.
 */
#pragma once

#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <tuple>
#include <vector>

// Bodies of the upload, file, processing-job and transcript endpoints.
namespace tavlin::GeneratedAPI {

struct UploadInitRequest
{
    QString filename;
    QString contentType;
    // 64 bits are needed for large media: a 3 GiB file is 3221225472 bytes, past the 2147483647
    // that a 32-bit signed integer can hold.
    qint64 sizeBytes = 0;

    bool operator==(const UploadInitRequest &) const = default;
    static constexpr auto fields()
    {
        using R = UploadInitRequest;
        return std::tuple{
            coding::required("filename", &R::filename),
            coding::required("content_type", &R::contentType),
            coding::required("size_bytes", &R::sizeBytes),
        };
    }
};

struct UploadInitResponse
{
    // A default-built QUuid is the null UUID, so isNull() tells an unfilled reply from one that
    // names a file.
    QUuid fileId;
    QString uploadUrl;

    bool operator==(const UploadInitResponse &) const = default;
    static constexpr auto fields()
    {
        using R = UploadInitResponse;
        return std::tuple{
            coding::required("file_id", &R::fileId),
            coding::required("upload_url", &R::uploadUrl),
        };
    }
};

// With all three settings optional, a default-built body is valid and encodes to an object with no
// keys. Setting framerate alone adds just that key.
struct ConfirmUploadBody
{
    // Unset differs from zero: an unset value leaves the key out, while 0 is sent as a number.
    std::optional<qint64> maxSpeakers;
    std::optional<QString> language;
    std::optional<double> framerate;

    bool operator==(const ConfirmUploadBody &) const = default;
    static constexpr auto fields()
    {
        using R = ConfirmUploadBody;
        return std::tuple{
            coding::optional("max_speakers", &R::maxSpeakers),
            coding::optional("language", &R::language),
            coding::optional("framerate", &R::framerate),
        };
    }
};

// The first three texts are required and the rest are optional details, so code showing a warning
// can rely on the message but has to test each detail before using it.
struct FileSpeakerWarning
{
    QString type;
    QString severity;
    QString message;
    // The values are raw JSON because their types are not fixed by this record; a reader must
    // check the kind of each value before using it.
    std::optional<QMap<QString, JSONValue>> payload;
    std::optional<QString> speaker;
    // Dereferencing an unset optional is undefined behaviour, and a share of 0.0 is a set value,
    // so test has_value() and not the number.
    std::optional<double> share;
    std::optional<qint64> segments;
    std::optional<qint64> maxExpected;
    std::optional<QString> role;

    bool operator==(const FileSpeakerWarning &) const = default;
    static constexpr auto fields()
    {
        using R = FileSpeakerWarning;
        return std::tuple{
            coding::required("type", &R::type),         coding::required("severity", &R::severity),
            coding::required("message", &R::message),   coding::optional("payload", &R::payload),
            coding::optional("speaker", &R::speaker),   coding::optional("share", &R::share),
            coding::optional("segments", &R::segments), coding::optional("max_expected", &R::maxExpected),
            coding::optional("role", &R::role),
        };
    }
};

struct FileResponse
{
    QUuid id;
    QUuid projectId;
    QString filename;
    QString contentType;
    qint64 sizeBytes = 0;
    // Declared nullable below, as originalName is, while the other std::optional members here are
    // declared optional. The struct keeps no trace of that difference: both kinds end up as an
    // unset std::optional.
    std::optional<double> durationSeconds;
    // Kept as a 64-bit integer, the same type as the content revisions in the approval records, so
    // the two can be compared without narrowing.
    qint64 contentRevision = 0;
    QString status;
    std::optional<QString> originalName;
    std::optional<QString> notes;
    std::optional<qint64> sampleRate;
    std::optional<qint64> bitDepth;
    std::optional<qint64> channels;
    std::optional<QString> audioLanguage;
    std::optional<QString> languageHint;
    std::optional<QString> detectedLanguage;
    std::optional<qint64> speakerCount;
    std::optional<std::vector<double>> waveformPeaks; // compared as IEEE numbers, unlike QList
    std::optional<double> targetFramerate;
    std::optional<QString> xmlKind;
    // Unset and an empty list are distinct states, and comparing two files also compares their
    // warnings one by one in order.
    std::optional<QList<FileSpeakerWarning>> speakerWarnings;
    std::optional<QString> storageSha256;
    // The false here repeats the default given in fields(); keep both the same, or a file built in
    // code and one read without the key would differ.
    bool deduplicated = false;
    // As text, timestamps compare character by character: 12:00Z and 14:00+02:00 name the same
    // moment but are unequal, and sorting such strings follows time just when they share one
    // format and offset.
    QString createdAt;
    QString updatedAt;
    QString resolvedLocale;

    bool operator==(const FileResponse &) const = default;
    static constexpr auto fields()
    {
        using R = FileResponse;
        // Entries follow the declaration order of the members, which makes a forgotten one easy to
        // spot by reading the two lists side by side.
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("project_id", &R::projectId),
            coding::required("filename", &R::filename),
            coding::required("content_type", &R::contentType),
            coding::required("size_bytes", &R::sizeBytes),
            coding::nullable("duration_seconds", &R::durationSeconds),
            coding::required("content_revision", &R::contentRevision),
            coding::required("status", &R::status),
            coding::nullable("original_name", &R::originalName),
            coding::optional("notes", &R::notes),
            coding::optional("sample_rate", &R::sampleRate),
            coding::optional("bit_depth", &R::bitDepth),
            coding::optional("channels", &R::channels),
            coding::optional("audio_language", &R::audioLanguage),
            coding::optional("language_hint", &R::languageHint),
            coding::optional("detected_language", &R::detectedLanguage),
            coding::optional("speaker_count", &R::speakerCount),
            coding::optional("waveform_peaks", &R::waveformPeaks),
            coding::optional("target_framerate", &R::targetFramerate),
            coding::optional("xml_kind", &R::xmlKind),
            coding::optional("speaker_warnings", &R::speakerWarnings),
            coding::optional("storage_sha256", &R::storageSha256),
            coding::withDefault("deduplicated", &R::deduplicated, false),
            coding::required("created_at", &R::createdAt),
            coding::required("updated_at", &R::updatedAt),
            coding::required("resolved_locale", &R::resolvedLocale),
        };
    }
};

// Five of the nine members may be unset, among them both the start and completion times, so a
// reader must handle a job that has neither. The state itself is plain text, and no member is
// computed from another.
struct JobResponse
{
    QUuid id;
    QUuid fileId;
    QString status;
    std::optional<QString> currentStep;
    // QMap keeps its keys sorted, so iteration gives key order and not the order in which the
    // steps ran.
    std::optional<QMap<QString, JSONValue>> stepsCompleted;
    std::optional<QString> error;
    std::optional<QString> startedAt;
    std::optional<QString> completedAt;
    QString createdAt;

    bool operator==(const JobResponse &) const = default;
    static constexpr auto fields()
    {
        using R = JobResponse;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("file_id", &R::fileId),
            coding::required("status", &R::status),
            coding::nullable("current_step", &R::currentStep),
            coding::nullable("steps_completed", &R::stepsCompleted),
            coding::nullable("error", &R::error),
            coding::nullable("started_at", &R::startedAt),
            coding::nullable("completed_at", &R::completedAt),
            coding::required("created_at", &R::createdAt),
        };
    }
};

struct TranscriptSegmentResponse
{
    QUuid id;
    QUuid fileId;
    // The index is carried as data of its own and is not tied by this type to the segment's place
    // in a list.
    qint64 segmentIndex = 0;
    double startTime = 0;
    double endTime = 0;
    QString text;
    std::optional<QString> speaker;
    // This one is nullable and speakerConfidence is optional, so the two keys follow different
    // presence rules although both members are std::optional<double>.
    std::optional<double> confidence;
    std::optional<double> speakerConfidence;
    std::optional<QString> language;
    // Each inner list holds raw JSON values, so its length and the kind of each entry are open;
    // check both before indexing.
    std::optional<QList<QList<JSONValue>>> lowConfidenceSpans;

    bool operator==(const TranscriptSegmentResponse &) const = default;
    static constexpr auto fields()
    {
        using R = TranscriptSegmentResponse;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("file_id", &R::fileId),
            coding::required("segment_index", &R::segmentIndex),
            coding::required("start_time", &R::startTime),
            coding::required("end_time", &R::endTime),
            coding::required("text", &R::text),
            coding::nullable("speaker", &R::speaker),
            coding::nullable("confidence", &R::confidence),
            coding::optional("speaker_confidence", &R::speakerConfidence),
            coding::nullable("language", &R::language),
            coding::optional("low_confidence_spans", &R::lowConfidenceSpans),
        };
    }
};

struct TranscriptResponse
{
    QUuid fileId;
    // Segments are held by value. Qt shares the list's storage until one copy is changed, so
    // copying the whole transcript is cheap, but a write to a shared copy duplicates the list.
    QList<TranscriptSegmentResponse> segments;
    QStringList speakers;
    // Sent as its own number and not derived from the list; use segments.size() for loop bounds.
    qint64 totalSegments = 0;
    std::optional<double> durationSeconds;

    bool operator==(const TranscriptResponse &) const = default;
    static constexpr auto fields()
    {
        using R = TranscriptResponse;
        return std::tuple{
            coding::required("file_id", &R::fileId),
            coding::required("segments", &R::segments),
            coding::required("speakers", &R::speakers),
            coding::required("total_segments", &R::totalSegments),
            coding::nullable("duration_seconds", &R::durationSeconds),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPIFiles.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::UploadInitRequest>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::UploadInitResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ConfirmUploadBody>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FileSpeakerWarning>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FileResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::JobResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::TranscriptSegmentResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::TranscriptResponse>;
