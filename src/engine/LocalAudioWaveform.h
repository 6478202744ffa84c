#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <QtGlobal>

#include <expected>
#include <functional>
#include <stop_token>
#include <variant>
#include <vector>

namespace tavlin {

// The exact peaks of a local audio file: one value per equal share of its frames, in time
// order, each in 0...1 once decoded, and the file's length in seconds.
struct LocalAudioWaveform
{
    std::vector<float> peaks;
    double duration = 0;

    // Each output peak is the largest of the input peaks it covers; `count` is at most
    // peaks.size().
    LocalAudioWaveform downsampled(qint64 count) const;

    bool operator==(const LocalAudioWaveform &) const = default;
};

enum class LocalAudioWaveformError { invalidRequest, unavailable, unreadable, empty, unsupportedPCM };

// Why a waveform was not produced: one of the waveform's own errors, or the task was cancelled.
using LocalAudioWaveformFailure = std::variant<LocalAudioWaveformError, Cancelled>;

using LocalAudioWaveformResult = std::expected<LocalAudioWaveform, LocalAudioWaveformFailure>;

// Reads a file to `peakCount` peaks. May be called from any thread; the token ends the work
// early with `Cancelled`.
using LocalAudioWaveformLoader = std::function<QCoro::Task<LocalAudioWaveformResult>(
    QUrl fileURL, qint64 peakCount, std::stop_token stop)>;

// Exactly `peakCount` peaks, each finite and in 0...1, and a finite positive duration.
bool isExactWaveformValid(const LocalAudioWaveform &waveform, qint64 peakCount);

// Reads every frame of a local audio file once, blocking the calling thread; only for a
// worker thread. Tests `stop` before every read.
LocalAudioWaveformResult decodeExactLocalAudioWaveform(const QUrl &fileURL, qint64 peakCount,
                                                       std::stop_token stop = {});

// The default loader: decodes on the thread pool. Stopping `stop` stops the decoding before
// its next read, and the result is then `Cancelled`.
QCoro::Task<LocalAudioWaveformResult> loadExactLocalAudioWaveform(QUrl fileURL, qint64 peakCount,
                                                                  std::stop_token stop);

} // namespace tavlin
