/*
 * Describes two views of a timeline as plain records: a parse preview with typed clips and source
 * files, and a stored context whose lists stay raw JSON values. Audio blocks sit inside source
 * files, and source files and clips inside the preview, so the inner records are declared before
 * the outer ones. The fields() tables tie JSON keys to members for the Coder instantiations, and
 * the choice of required, nullable or optional decides whether a missing key is tolerated. Frame
 * counts, rates and flags are carried as received; the records neither convert nor cross-check
 * them.
 */
#pragma once

#include "api/RecordCoding.h"
#include "core/JSONValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <tuple>

// Replies of the timeline parse preview and of the stored timeline context.
namespace tavlin::GeneratedAPI {

// One entry of a source file's audio_blocks. The keys are run together, such as channelcount,
// where audio_channel_count in the source file has underscores, and must keep that spelling to
// match the reply.
struct XmlPreviewAudioBlockResponse
{
    qint64 channelcount = 0;
    qint64 samplerate = 0;
    qint64 depth = 0;
    std::optional<qint64> sourcechannel;

    bool operator==(const XmlPreviewAudioBlockResponse &) const = default;
    static constexpr auto fields()
    {
        using R = XmlPreviewAudioBlockResponse;
        return std::tuple{
            coding::required("channelcount", &R::channelcount),
            coding::required("samplerate", &R::samplerate),
            coding::required("depth", &R::depth),
            coding::nullable("sourcechannel", &R::sourcechannel),
        };
    }
};

// A clip of the preview, with its positions as whole frame counts. The first fourteen keys must be
// there, five of them possibly null; the last five may be missing altogether, so a reply without
// them still decodes.
struct XmlPreviewClipResponse
{
    qint64 index = 0;
    QString name;
    QString trackType;
    qint64 trackIndex = 0;
    // Start, end, in, out and duration are five separate values that the record does not relate:
    // start 100, end 150 and duration 40 would be held as they are. Code that needs them to agree
    // has to test that itself.
    qint64 startFrames = 0;
    qint64 endFrames = 0;
    qint64 inFrames = 0;
    qint64 outFrames = 0;
    qint64 durationFrames = 0;
    std::optional<QString> sourceFile;
    std::optional<QString> sourceName;
    std::optional<QString> fileRefId;
    std::optional<qint64> sourcetrackIndex;
    std::optional<QString> premiereChannelType;
    // Where the service says them (a later addition, so each may be absent): the timecode of the
    // clip's medium at its in point, counted at the medium's own rate, drop-frame or not; the
    // multicam angle it plays; the speed it plays its medium at where that is not its own.
    std::optional<qint64> sourceTcFrame{};
    // Frame and rate belong together: frame 250 is 10 seconds at 25 frames a second but 5 seconds
    // at 50. Both are optional on their own, so one can arrive without the other.
    std::optional<double> sourceTcFps{};
    // Has three states: true, false and not said. Reading a missing value as false would turn an
    // unknown count into a non-drop one.
    std::optional<bool> sourceTcDropFrame{};
    std::optional<QString> angle{};
    std::optional<double> speed{};

    bool operator==(const XmlPreviewClipResponse &) const = default;
    static constexpr auto fields()
    {
        using R = XmlPreviewClipResponse;
        return std::tuple{
            coding::required("index", &R::index),
            coding::required("name", &R::name),
            coding::required("track_type", &R::trackType),
            coding::required("track_index", &R::trackIndex),
            coding::required("start_frames", &R::startFrames),
            coding::required("end_frames", &R::endFrames),
            coding::required("in_frames", &R::inFrames),
            coding::required("out_frames", &R::outFrames),
            coding::required("duration_frames", &R::durationFrames),
            coding::nullable("source_file", &R::sourceFile),
            coding::nullable("source_name", &R::sourceName),
            coding::nullable("file_ref_id", &R::fileRefId),
            coding::nullable("sourcetrack_index", &R::sourcetrackIndex),
            coding::nullable("premiere_channel_type", &R::premiereChannelType),
            coding::optional("source_tc_frame", &R::sourceTcFrame),
            coding::optional("source_tc_fps", &R::sourceTcFps),
            coding::optional("source_tc_drop_frame", &R::sourceTcDropFrame),
            coding::optional("angle", &R::angle),
            coding::optional("speed", &R::speed),
        };
    }
};

// A medium the timeline refers to. Its file_id is free text, whereas file_id in
// XmlContextDetailResponse is a UUID, so the two are not interchangeable.
struct XmlPreviewSourceFileResponse
{
    QString fileId; // the timeline's own identifier, not a UUID
    QString name;
    std::optional<QString> pathurl;
    std::optional<qint64> durationFrames;
    std::optional<QString> sourceTcString;
    std::optional<qint64> sourceTcFrame;
    bool hasVideo = false;
    // Width, height and timebase may be null, but hasVideo and videoNtsc need a value even for a
    // source without video. The three audio totals are likewise required although audio_blocks may
    // be null.
    std::optional<qint64> videoWidth;
    std::optional<qint64> videoHeight;
    std::optional<qint64> videoTimebase;
    bool videoNtsc = false;
    std::optional<QList<XmlPreviewAudioBlockResponse>> audioBlocks;
    qint64 audioChannelCount = 0;
    qint64 audioSamplerate = 0;
    qint64 audioDepth = 0;

    bool operator==(const XmlPreviewSourceFileResponse &) const = default;
    static constexpr auto fields()
    {
        using R = XmlPreviewSourceFileResponse;
        return std::tuple{
            coding::required("file_id", &R::fileId),
            coding::required("name", &R::name),
            coding::nullable("pathurl", &R::pathurl),
            coding::nullable("duration_frames", &R::durationFrames),
            coding::nullable("source_tc_string", &R::sourceTcString),
            coding::nullable("source_tc_frame", &R::sourceTcFrame),
            coding::required("has_video", &R::hasVideo),
            coding::nullable("video_width", &R::videoWidth),
            coding::nullable("video_height", &R::videoHeight),
            coding::nullable("video_timebase", &R::videoTimebase),
            coding::required("video_ntsc", &R::videoNtsc),
            coding::nullable("audio_blocks", &R::audioBlocks),
            coding::required("audio_channel_count", &R::audioChannelCount),
            coding::required("audio_samplerate", &R::audioSamplerate),
            coding::required("audio_depth", &R::audioDepth),
        };
    }
};

// The whole result of a parse, owning its clips and sources by value. A list may be empty, but the
// keys of all three lists must be present.
struct XmlParsePreviewResponse
{
    QString dialect;
    std::optional<QString> sequenceName;
    qint64 timebase = 0;
    bool ntsc = false;
    // The rate comes twice, as timebase with ntsc and as fps, and fps may be null, so a reader
    // must be able to work from the first pair. By the NTSC convention 30 with the flag set means
    // 30000/1001, about 29.97 frames a second, so 300 frames last 10.01 seconds.
    std::optional<double> fps;
    qint64 durationFrames = 0;
    double durationSeconds = 0;
    QList<XmlPreviewClipResponse> clips;
    QList<XmlPreviewSourceFileResponse> sourceFiles;
    QStringList parseWarnings;
    // The sequence's first timecode in its own frames and its drop-frame flag, when the service
    // reads them.
    std::optional<qint64> sequenceTimecodeFrame;
    // The JSON keys of these two shorten timecode to tc, as in sequence_tc_drop_frame, so the
    // member name alone does not lead to the key.
    std::optional<bool> sequenceTimecodeDropFrame;

    bool operator==(const XmlParsePreviewResponse &) const = default;
    static constexpr auto fields()
    {
        using R = XmlParsePreviewResponse;
        return std::tuple{
            coding::required("dialect", &R::dialect),
            coding::nullable("sequence_name", &R::sequenceName),
            coding::required("timebase", &R::timebase),
            coding::required("ntsc", &R::ntsc),
            coding::nullable("fps", &R::fps),
            coding::required("duration_frames", &R::durationFrames),
            coding::required("duration_seconds", &R::durationSeconds),
            coding::required("clips", &R::clips),
            coding::required("source_files", &R::sourceFiles),
            coding::required("parse_warnings", &R::parseWarnings),
            coding::optional("sequence_tc_frame", &R::sequenceTimecodeFrame),
            coding::optional("sequence_tc_drop_frame", &R::sequenceTimecodeDropFrame),
        };
    }
};

// The clip and source lists stay untyped: the record never looks inside them.
struct XmlContextDetailResponse
{
    QUuid id;
    QUuid projectId;
    QUuid fileId;
    QString dialect;
    std::optional<QString> sequenceName;
    qint64 timebase = 0;
    bool ntsc = false;
    // Nullable here but required in the preview, so code serving both records cannot assume a
    // duration.
    std::optional<qint64> durationFrames;
    std::optional<double> durationSeconds;
    // Received separately from clips; the record does not compare it with the size of that list.
    qint64 clipCount = 0;
    QList<JSONValue> sourceFiles;
    std::optional<QList<JSONValue>> parseWarnings;
    QString createdAt;
    QList<JSONValue> clips;

    bool operator==(const XmlContextDetailResponse &) const = default;
    static constexpr auto fields()
    {
        using R = XmlContextDetailResponse;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("project_id", &R::projectId),
            coding::required("file_id", &R::fileId),
            coding::required("dialect", &R::dialect),
            coding::nullable("sequence_name", &R::sequenceName),
            coding::required("timebase", &R::timebase),
            coding::required("ntsc", &R::ntsc),
            coding::nullable("duration_frames", &R::durationFrames),
            coding::nullable("duration_seconds", &R::durationSeconds),
            coding::required("clip_count", &R::clipCount),
            coding::required("source_files", &R::sourceFiles),
            coding::nullable("parse_warnings", &R::parseWarnings),
            coding::required("created_at", &R::createdAt),
            coding::required("clips", &R::clips),
        };
    }
};

} // namespace tavlin::GeneratedAPI

// Instantiated once, in GeneratedAPITimeline.cpp.
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlPreviewAudioBlockResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlPreviewClipResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlPreviewSourceFileResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlParsePreviewResponse>;
extern template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlContextDetailResponse>;
