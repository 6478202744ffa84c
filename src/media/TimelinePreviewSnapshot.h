#pragma once

#include "api/RecordCoding.h"
#include "api/TimelinePreviewResponse.h"
#include "media/TimelinePreviewSnapshotStoreError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <optional>
#include <tuple>

// The stored form of a project's timeline preview: path-free, fingerprinted over its canonical
// encoding, and validated before it is trusted. Keys are the field names; UUIDs upper-case.
namespace tavlin {

struct TimelinePreviewSnapshotClip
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
    // What the overview's inspector says of the clip: its medium's timecode at its in point, the
    // multicam angle it plays, its speed. Absent from snapshots stored before they were kept.
    std::optional<qint64> sourceTimecodeFrame{};
    std::optional<double> sourceTimecodeFPS{};
    std::optional<bool> sourceTimecodeDropFrame{};
    std::optional<QString> angle{};
    std::optional<double> speed{};

    bool operator==(const TimelinePreviewSnapshotClip &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewSnapshotClip;
        return std::tuple{
            coding::required("index", &R::index),
            coding::required("name", &R::name),
            coding::required("trackType", &R::trackType),
            coding::required("trackIndex", &R::trackIndex),
            coding::required("startFrames", &R::startFrames),
            coding::required("endFrames", &R::endFrames),
            coding::required("inFrames", &R::inFrames),
            coding::required("outFrames", &R::outFrames),
            coding::required("durationFrames", &R::durationFrames),
            coding::optional("sourceFile", &R::sourceFile),
            coding::optional("sourceName", &R::sourceName),
            coding::optional("fileRefID", &R::fileRefID),
            coding::optional("sourceTrackIndex", &R::sourceTrackIndex),
            coding::optional("premiereChannelType", &R::premiereChannelType),
            coding::optional("sourceTimecodeFrame", &R::sourceTimecodeFrame),
            coding::optional("sourceTimecodeFPS", &R::sourceTimecodeFPS),
            coding::optional("sourceTimecodeDropFrame", &R::sourceTimecodeDropFrame),
            coding::optional("angle", &R::angle),
            coding::optional("speed", &R::speed),
        };
    }
};

// A source file without its path.
struct TimelinePreviewSnapshotSourceFile
{
    QString fileID;
    QString name;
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

    bool operator==(const TimelinePreviewSnapshotSourceFile &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewSnapshotSourceFile;
        return std::tuple{
            coding::required("fileID", &R::fileID),
            coding::required("name", &R::name),
            coding::optional("durationFrames", &R::durationFrames),
            coding::optional("sourceTimecode", &R::sourceTimecode),
            coding::optional("sourceTimecodeFrame", &R::sourceTimecodeFrame),
            coding::required("hasVideo", &R::hasVideo),
            coding::optional("videoWidth", &R::videoWidth),
            coding::optional("videoHeight", &R::videoHeight),
            coding::optional("videoTimebase", &R::videoTimebase),
            coding::required("videoNTSC", &R::videoNTSC),
            coding::optional("audioBlocks", &R::audioBlocks),
            coding::required("audioChannelCount", &R::audioChannelCount),
            coding::required("audioSampleRate", &R::audioSampleRate),
            coding::required("audioDepth", &R::audioDepth),
        };
    }
};

struct TimelinePreviewSnapshotResponse
{
    QString dialect;
    std::optional<QString> sequenceName;
    qint64 timebase = 0;
    bool ntsc = false;
    std::optional<double> fps;
    qint64 durationFrames = 0;
    double durationSeconds = 0;
    QList<TimelinePreviewSnapshotClip> clips;
    QList<TimelinePreviewSnapshotSourceFile> sourceFiles;
    QStringList parseWarnings;
    std::optional<qint64> sequenceTimecodeFrame;
    std::optional<bool> sequenceTimecodeDropFrame;

    // The stored form: source paths left out, parse warnings that are not safe text dropped.
    // Other unsafe texts stay, for the validation to refuse.
    static TimelinePreviewSnapshotResponse fromResponse(const TimelinePreviewResponse &response);
    // The in-memory form; every source file without a path.
    TimelinePreviewResponse toResponse() const;

    bool operator==(const TimelinePreviewSnapshotResponse &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewSnapshotResponse;
        return std::tuple{
            coding::required("dialect", &R::dialect),
            coding::optional("sequenceName", &R::sequenceName),
            coding::required("timebase", &R::timebase),
            coding::required("ntsc", &R::ntsc),
            coding::optional("fps", &R::fps),
            coding::required("durationFrames", &R::durationFrames),
            coding::required("durationSeconds", &R::durationSeconds),
            coding::required("clips", &R::clips),
            coding::required("sourceFiles", &R::sourceFiles),
            coding::required("parseWarnings", &R::parseWarnings),
            coding::optional("sequenceTimecodeFrame", &R::sequenceTimecodeFrame),
            coding::optional("sequenceTimecodeDropFrame", &R::sequenceTimecodeDropFrame),
        };
    }
};

struct TimelinePreviewSnapshotPayload
{
    qint64 schemaVersion = 1;
    QUuid projectID;
    QUuid fileID;
    QUuid contextID;
    TimelinePreviewSnapshotResponse response;

    // The canonical encoding: sorted keys, compact.
    coding::Result<QByteArray> canonicalJSON() const;
    // SHA-256 of the canonical encoding in lower-case hexadecimal.
    coding::Result<QString> fingerprint() const;

    bool operator==(const TimelinePreviewSnapshotPayload &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewSnapshotPayload;
        return std::tuple{
            coding::required("schema_version", &R::schemaVersion),
            coding::required("project_id", &R::projectID),
            coding::required("file_id", &R::fileID),
            coding::required("context_id", &R::contextID),
            coding::required("response", &R::response),
        };
    }
};

struct TimelinePreviewSnapshot
{
    TimelinePreviewSnapshotPayload payload;
    QString fingerprint;

    // invalidData when any rule of the document is broken, including a payload that cannot be
    // encoded; the first broken rule ends the check.
    std::expected<void, TimelinePreviewSnapshotStoreError> validate() const;

    // Decodes and validates: a decoded snapshot is always valid. Every failure is invalidData.
    static std::expected<TimelinePreviewSnapshot, TimelinePreviewSnapshotStoreError>
    fromJSON(QByteArrayView json);
    // Canonical encoding of the document; checks nothing.
    coding::Result<QByteArray> toJSON() const;

    bool operator==(const TimelinePreviewSnapshot &) const = default;
    static constexpr auto fields()
    {
        using R = TimelinePreviewSnapshot;
        return std::tuple{
            coding::required("payload", &R::payload),
            coding::required("fingerprint", &R::fingerprint),
        };
    }
};

} // namespace tavlin

// Instantiated once, in TimelinePreviewSnapshot.cpp.
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotClip>;
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotSourceFile>;
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotResponse>;
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotPayload>;
extern template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshot>;
