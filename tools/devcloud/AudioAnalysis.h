#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavlin::devcloud {

// What processing hears in an uploaded mix: its length and where someone speaks.
struct AudioAnalysis
{
    struct Stretch
    {
        double start = 0;
        double end = 0;
        bool operator==(const Stretch &) const = default;
    };

    bool readable = false; // false: the tools could not decode the file
    double durationSeconds = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<Stretch> speech; // in time order, within [0, durationSeconds]

    bool operator==(const AudioAnalysis &) const = default;
};

// The folder of ffprobe and ffmpeg: the given one, else ../share/tavlin/bin beside this program
// when it holds them, else empty (the tools are looked up on PATH).
QString resolveMediaTools(const QString &configured);

// Reads the duration with ffprobe and the pauses with ffmpeg's silence detection. A file the tools
// cannot read gives readable false; stop ends a running tool early.
AudioAnalysis analyseAudio(const QString &path, const QString &toolsDir, const std::atomic<bool> &stop);

// The analyses of confirmed uploads, each run on a thread of its own so that no request waits for
// a long decode. The same bytes uploaded again (a test uploads one mix for many projects) are
// heard as before without running the tools again.
class AudioAnalyses
{
public:
    explicit AudioAnalyses(QString toolsDir) : toolsDir_(std::move(toolsDir)) {}
    ~AudioAnalyses();
    AudioAnalyses(const AudioAnalyses &) = delete;
    AudioAnalyses &operator=(const AudioAnalyses &) = delete;

    // Starts the analysis of a file unless it runs or has ended.
    void start(const QString &fileId, const QString &path);
    // The ended analysis, waiting up to waitMs for a running one; empty while it still runs.
    std::optional<AudioAnalysis> result(const QString &fileId, int waitMs);
    void forget(const QString &fileId);
    // Ends the running tools; later starts do nothing.
    void shutdown();

private:
    struct Run
    {
        std::optional<AudioAnalysis> result;
        std::thread thread;
    };

    QString toolsDir_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::atomic<bool> stopping_ = false;
    std::map<QString, std::shared_ptr<Run>> runs_;
    // Ended analyses of readable files by the SHA-256 of their bytes, the oldest dropped first.
    std::map<QByteArray, AudioAnalysis> heard_;
    std::vector<QByteArray> heardOrder_;
};

} // namespace tavlin::devcloud
