#pragma once

#include "api/RecordCoding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>

// The application's copy of the service's timeline parse preview. The JSON keys are the
// service's own, so a decoded reply written back to JSON reads as this record.
namespace tavlin {

struct TimelinePreviewAudioBlock
{
    qint64 channelCount = 0;
    qint64 sampleRate = 0;
    qint64 depth = 0;
    std::optional<qint64> sourceChannel;

    bool operator==(const TimelinePreviewAudioBlock &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewAudioBlock;
        return std::tuple{
            coding::required("channelcount", &R::channelCount),
            coding::required("samplerate", &R::sampleRate),
            coding::required("depth", &R::depth),
            coding::optional("sourcechannel", &R::sourceChannel),
        };
    }
};

struct TimelinePreviewClip
{
    qint64 index = 0;
    QString name;
    QString trackType;
    qint64 trackIndex = 0;
    qint64 startFrames = 0;
    qint64 endFrames = 0;
    qint64 inFrames = 0;
    qint64 outFrames = 0;
    qint64 durationFrames = 0;
    std::optional<QString> sourceFile;
    std::optional<QString> sourceName;
    std::optional<QString> fileRefID;
    std::optional<qint64> sourceTrackIndex;
    std::optional<QString> premiereChannelType;
    // What the editor set, where the reading says: the roles the clip sounds ("dialogue.guest",
    // one per channel source, joined with ", "); false in `enabled` when the editor switched the
    // clip or its track off, in `soundEnabled` when a picture clip plays with its sound off.
    std::optional<QString> role{};
    std::optional<bool> enabled{};
    std::optional<bool> soundEnabled{};
    // The timecode of the source at the clip's in point, where the source has one: a count of
    // frames at the timecode's rate (`sourceTimecodeFPS`), drop-frame or not.
    std::optional<qint64> sourceTimecodeFrame{};
    std::optional<double> sourceTimecodeFPS{};
    std::optional<bool> sourceTimecodeDropFrame{};
    // The multicam angle the clip shows or sounds, and the speed it plays its source at where that
    // is not its own (0.5: slowed to half).
    std::optional<QString> angle{};
    std::optional<double> speed{};

    bool operator==(const TimelinePreviewClip &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewClip;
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
            coding::optional("source_file", &R::sourceFile),
            coding::optional("source_name", &R::sourceName),
            coding::optional("file_ref_id", &R::fileRefID),
            coding::optional("sourcetrack_index", &R::sourceTrackIndex),
            coding::optional("premiere_channel_type", &R::premiereChannelType),
            coding::optional("role", &R::role),
            coding::optional("enabled", &R::enabled),
            coding::optional("sound_enabled", &R::soundEnabled),
            coding::optional("source_tc_frame", &R::sourceTimecodeFrame),
            coding::optional("source_tc_fps", &R::sourceTimecodeFPS),
            coding::optional("source_tc_drop_frame", &R::sourceTimecodeDropFrame),
            coding::optional("angle", &R::angle),
            coding::optional("speed", &R::speed),
        };
    }
};

struct TimelinePreviewSourceFile
{
    QString fileID; // the timeline's own identifier, not a UUID
    QString name;
    std::optional<QString> pathURL;
    std::optional<qint64> durationFrames;
    std::optional<QString> sourceTimecode;
    std::optional<qint64> sourceTimecodeFrame;
    bool hasVideo = false;
    std::optional<qint64> videoWidth;
    std::optional<qint64> videoHeight;
    std::optional<qint64> videoTimebase;
    bool videoNTSC = false;
    std::optional<QList<TimelinePreviewAudioBlock>> audioBlocks;
    qint64 audioChannelCount = 0;
    qint64 audioSampleRate = 0;
    qint64 audioDepth = 0;

    bool operator==(const TimelinePreviewSourceFile &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewSourceFile;
        return std::tuple{
            coding::required("file_id", &R::fileID),
            coding::required("name", &R::name),
            coding::optional("pathurl", &R::pathURL),
            coding::optional("duration_frames", &R::durationFrames),
            coding::optional("source_tc_string", &R::sourceTimecode),
            coding::optional("source_tc_frame", &R::sourceTimecodeFrame),
            coding::required("has_video", &R::hasVideo),
            coding::optional("video_width", &R::videoWidth),
            coding::optional("video_height", &R::videoHeight),
            coding::optional("video_timebase", &R::videoTimebase),
            coding::required("video_ntsc", &R::videoNTSC),
            coding::optional("audio_blocks", &R::audioBlocks),
            coding::required("audio_channel_count", &R::audioChannelCount),
            coding::required("audio_samplerate", &R::audioSampleRate),
            coding::required("audio_depth", &R::audioDepth),
        };
    }
};

struct TimelinePreviewResponse
{
    QString dialect;
    std::optional<QString> sequenceName;
    qint64 timebase = 0;
    bool ntsc = false;
    std::optional<double> fps;
    qint64 durationFrames = 0;
    double durationSeconds = 0;
    QList<TimelinePreviewClip> clips;
    QList<TimelinePreviewSourceFile> sourceFiles;
    QStringList parseWarnings;
    // The sequence's first timecode as a count of its own frames, and whether it counts
    // drop-frame; absent when the reading does not say.
    std::optional<qint64> sequenceTimecodeFrame;
    std::optional<bool> sequenceTimecodeDropFrame;

    bool operator==(const TimelinePreviewResponse &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewResponse;
        return std::tuple{
            coding::required("dialect", &R::dialect),
            coding::optional("sequence_name", &R::sequenceName),
            coding::required("timebase", &R::timebase),
            coding::required("ntsc", &R::ntsc),
            coding::optional("fps", &R::fps),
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

} // namespace tavlin

// Instantiated once, in TimelinePreviewResponse.cpp.
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewAudioBlock>;
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewClip>;
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewSourceFile>;
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewResponse>;
