/*
 * Reduces a peak list to fewer peaks, checks a list against the shape its users rely on, and runs
 * the blocking decoder on the thread pool.
 */
#include "engine/LocalAudioWaveform.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace tavlin {

LocalAudioWaveform LocalAudioWaveform::downsampled(qint64 count) const
{
    const qint64 available = qint64(peaks.size());
    if (count == available)
        return *this;
    LocalAudioWaveform reduced{{}, duration};
    if (count <= 0 || available == 0)
        return reduced;
    reduced.peaks.reserve(std::size_t(count));
    for (qint64 index = 0; index < count; ++index) {
        const qint64 start = available * index / count;
        const qint64 end = std::min(available * (index + 1) / count, available);
        // Reducing 10 peaks to 4 gives the shares 0-1, 2-4, 5-6 and 7-9; taking at least one peak
        // keeps max_element off an empty range.
        const qint64 until = std::max(start + 1, end);
        reduced.peaks.push_back(*std::max_element(peaks.begin() + start, peaks.begin() + until));
    }
    return reduced;
}

bool isExactWaveformValid(const LocalAudioWaveform &waveform, qint64 peakCount)
{
    if (qint64(waveform.peaks.size()) != peakCount)
        return false;
    if (!std::isfinite(waveform.duration) || !(waveform.duration > 0))
        return false;
    // An all-zero list passes, which is what a silent file gives.
    return std::all_of(waveform.peaks.begin(), waveform.peaks.end(),
                       [](float peak) { return std::isfinite(peak) && peak >= 0 && peak <= 1; });
}

QCoro::Task<LocalAudioWaveformResult> loadExactLocalAudioWaveform(QUrl fileURL, qint64 peakCount,
                                                                  std::stop_token stop)
{
    // The closure owns the URL and the token, so the worker borrows nothing from this coroutine's
    // frame.
    auto decoded = QtConcurrent::run([fileURL = std::move(fileURL), peakCount, stop = std::move(stop)] {
        return decodeExactLocalAudioWaveform(fileURL, peakCount, stop);
    });
    co_return co_await decoded;
}

} // namespace tavlin
