#include "AudioAnalysis.h"

#include "Crypto.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

extern char **environ;

namespace tavlin::devcloud {

namespace {

constexpr qsizetype maxToolOutput = 16 * 1024 * 1024;
constexpr int toolTimeoutMs = 10 * 60 * 1000;
// Quieter than this, for at least the minimum pause, is a pause between words or turns; over a
// steady bed (music, room tone) under the voices, the pause is where the mix falls back to the bed.
constexpr double pauseLevel = -35; // dB
constexpr double shortestPause = 0.3;
constexpr double shortestStretch = 0.25;
// The mix's level in blocks of this many samples at this rate: its quiet floor and its loud speech.
constexpr int levelRate = 8000;
constexpr int levelBlock = 400;
constexpr double lowestBed = -60; // dB; a floor below is silence between the voices
constexpr double floorShare = 0.15;
constexpr double speechShare = 0.9;
constexpr double bedBelowSpeech = 10; // dB at least between a bed and the voices over it
// How many files' analyses are kept by their bytes.
constexpr size_t heardKept = 512;

struct ToolRun
{
    int exitCode = -1;
    QByteArray output; // standard output and standard error together
};

QString toolPath(const QString &toolsDir, const char *name)
{
    return toolsDir.isEmpty() ? QString::fromLatin1(name) : toolsDir + u'/' + QLatin1String(name);
}

// Runs a tool without a shell, its two output streams into one pipe; empty when it could not be
// started, ran past the time-out, wrote too much or was stopped.
std::optional<ToolRun> runTool(const QString &program, const QStringList &arguments,
                               const std::atomic<bool> &stop)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    QList<QByteArray> storage{QFile::encodeName(program)};
    for (const auto &argument : arguments)
        storage.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (auto &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool usePath = !program.contains(u'/');
    const int spawned = usePath ? ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                                : ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    ToolRun run;
    bool failed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(toolTimeoutMs);
    char buffer[65536];
    for (;;) {
        if (stop || std::chrono::steady_clock::now() > deadline || run.output.size() > maxToolOutput) {
            failed = true;
            break;
        }
        pollfd waiting{fds[0], POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 100);
        if (ready < 0 && errno != EINTR) {
            failed = true;
            break;
        }
        if (ready <= 0)
            continue;
        const auto n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.output.append(buffer, n);
    }
    ::close(fds[0]);
    if (failed)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (failed)
        return std::nullopt;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double number(const QByteArray &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : -1;
}

// The SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        Sha256 digest;
        char buffer[65536];
        for (;;) {
            const qint64 n = file.read(buffer, sizeof buffer);
            if (n < 0)
                return {};
            if (n == 0)
                break;
            digest.add(buffer, size_t(n));
        }
        return digest.hex();
    } catch (const std::runtime_error &) {
        return {};
    }
}

// The stretches between the reported pauses, clipped to the duration; a pause still open at the
// end runs to the end.
std::vector<AudioAnalysis::Stretch> speechBetween(const QByteArray &log, double duration)
{
    static const QRegularExpression startLine(QStringLiteral("silence_start: *(-?[0-9.]+)"));
    static const QRegularExpression endLine(QStringLiteral("silence_end: *(-?[0-9.]+)"));
    std::vector<AudioAnalysis::Stretch> speech;
    double spokenFrom = 0;
    bool inPause = false;
    for (const auto &line : log.split('\n')) {
        const auto text = QString::fromLatin1(line);
        if (const auto match = startLine.match(text); match.hasMatch()) {
            const double at = std::clamp(number(match.captured(1).toLatin1()), 0.0, duration);
            if (!inPause && at - spokenFrom >= shortestStretch)
                speech.push_back({spokenFrom, at});
            inPause = true;
        } else if (const auto match = endLine.match(text); match.hasMatch()) {
            spokenFrom = std::clamp(number(match.captured(1).toLatin1()), 0.0, duration);
            inPause = false;
        }
    }
    if (!inPause && duration - spokenFrom >= shortestStretch)
        speech.push_back({spokenFrom, duration});
    return speech;
}

// The mix's level, one value per block in dB, from astats' log; -200 for a silent block.
std::vector<double> blockLevels(const QByteArray &log)
{
    static const QRegularExpression levelLine(QStringLiteral("RMS_level=(\\S+)"));
    std::vector<double> levels;
    for (const auto &line : log.split('\n')) {
        const auto match = levelLine.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const double level = match.captured(1).toDouble(&ok);
        levels.push_back(ok && std::isfinite(level) ? level : -200.0);
    }
    return levels;
}

// Over a steady bed, the level that tells a pause from speech: midway between the mix's floor and
// its speech. Nothing when the mix falls to silence between the voices, or has no bed beneath them.
std::optional<double> bedThreshold(std::vector<double> levels)
{
    if (levels.size() < 10)
        return std::nullopt;
    std::ranges::sort(levels);
    const double floor = levels[size_t(double(levels.size() - 1) * floorShare)];
    const double speech = levels[size_t(double(levels.size() - 1) * speechShare)];
    if (floor < lowestBed || speech - floor < bedBelowSpeech)
        return std::nullopt;
    return std::max(pauseLevel, (floor + speech) / 2);
}

// The stretches of speech in blocks of levels: a pause is a run of blocks below the threshold that
// lasts at least the shortest pause.
std::vector<AudioAnalysis::Stretch> speechAbove(const std::vector<double> &levels, double threshold,
                                                double duration)
{
    constexpr double block = double(levelBlock) / levelRate;
    std::vector<AudioAnalysis::Stretch> speech;
    std::optional<double> spokenFrom;
    size_t quietFrom = 0;
    const auto close = [&](double end) {
        if (spokenFrom && end - *spokenFrom >= shortestStretch)
            speech.push_back({*spokenFrom, std::min(end, duration)});
        spokenFrom.reset();
    };
    for (size_t index = 0; index <= levels.size(); ++index) {
        const bool loud = index < levels.size() && levels[index] >= threshold;
        if (!loud && index < levels.size())
            continue;
        // A quiet run from quietFrom to index: a pause when long enough, else part of the speech.
        if (spokenFrom && double(index - quietFrom) * block >= shortestPause)
            close(double(quietFrom) * block);
        if (loud && !spokenFrom)
            spokenFrom = double(index) * block;
        quietFrom = index + 1;
    }
    close(double(quietFrom) * block);
    return speech;
}

} // namespace

QString resolveMediaTools(const QString &configured)
{
    if (!configured.isEmpty())
        return configured;
    const auto self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const auto beside = QFileInfo(self).absolutePath() + QStringLiteral("/../share/tavlin/bin");
    if (QFileInfo(beside + QStringLiteral("/ffprobe")).isExecutable() &&
        QFileInfo(beside + QStringLiteral("/ffmpeg")).isExecutable())
        return QFileInfo(beside).canonicalFilePath();
    return {};
}

AudioAnalysis analyseAudio(const QString &path, const QString &toolsDir, const std::atomic<bool> &stop)
{
    AudioAnalysis analysis;
    const auto probe =
        runTool(toolPath(toolsDir, "ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration:stream=sample_rate,channels"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), path},
                stop);
    if (!probe || probe->exitCode != 0)
        return analysis;
    for (const auto &line : probe->output.split('\n')) {
        const auto eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const auto key = line.left(eq);
        const auto value = line.mid(eq + 1);
        if (key == "duration")
            analysis.durationSeconds = number(value);
        else if (key == "sample_rate")
            analysis.sampleRate = int(std::max(0.0, number(value)));
        else if (key == "channels")
            analysis.channels = int(std::max(0.0, number(value)));
    }
    if (!(analysis.durationSeconds > 0) || analysis.channels <= 0)
        return AudioAnalysis{};
    analysis.readable = true;
    const auto filtered = [&](const QString &filter) {
        return runTool(toolPath(toolsDir, "ffmpeg"),
                       {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                        QStringLiteral("-nostats"), QStringLiteral("-v"), QStringLiteral("info"),
                        QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:0"),
                        QStringLiteral("-af"), filter, QStringLiteral("-f"), QStringLiteral("null"),
                        QStringLiteral("-")},
                       stop);
    };
    // Over a bed the pauses are where the level falls back to it; a mix too long for its level log
    // is heard as one without.
    const auto levels =
        filtered(QStringLiteral("aresample=%1,asetnsamples=n=%2:p=0,astats=metadata=1:reset=1:"
                                "measure_perchannel=none:measure_overall=RMS_level,"
                                "ametadata=mode=print:key=lavfi.astats.Overall.RMS_level")
                     .arg(levelRate)
                     .arg(levelBlock));
    if (levels && levels->exitCode == 0) {
        const std::vector<double> blocks = blockLevels(levels->output);
        if (const auto threshold = bedThreshold(blocks)) {
            analysis.speech = speechAbove(blocks, *threshold, analysis.durationSeconds);
            return analysis;
        }
    }
    const auto pauses =
        filtered(QStringLiteral("silencedetect=noise=%1dB:d=%2").arg(pauseLevel).arg(shortestPause));
    // Without a pause log the whole mix counts as one stretch of speech.
    if (pauses && pauses->exitCode == 0)
        analysis.speech = speechBetween(pauses->output, analysis.durationSeconds);
    else
        analysis.speech = {{0, analysis.durationSeconds}};
    return analysis;
}

AudioAnalyses::~AudioAnalyses()
{
    shutdown();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        for (auto &[id, run] : runs_) {
            if (run->thread.joinable())
                threads.push_back(std::move(run->thread));
        }
    }
    for (auto &thread : threads)
        thread.join();
}

void AudioAnalyses::start(const QString &fileId, const QString &path)
{
    std::lock_guard lock(mutex_);
    if (stopping_ || runs_.contains(fileId))
        return;
    auto run = std::make_shared<Run>();
    runs_.emplace(fileId, run);
    run->thread = std::thread([this, run, path] {
        const QByteArray digest = fileDigest(path);
        std::optional<AudioAnalysis> known;
        if (!digest.isEmpty()) {
            std::lock_guard lock(mutex_);
            if (const auto it = heard_.find(digest); it != heard_.end())
                known = it->second;
        }
        auto analysis = known ? std::move(*known) : analyseAudio(path, toolsDir_, stopping_);
        {
            std::lock_guard lock(mutex_);
            // Only a whole analysis of a readable file is kept: a stopped one is not what the
            // file holds.
            if (!known && !digest.isEmpty() && analysis.readable && !stopping_ &&
                heard_.emplace(digest, analysis).second) {
                heardOrder_.push_back(digest);
                if (heardOrder_.size() > heardKept) {
                    heard_.erase(heardOrder_.front());
                    heardOrder_.erase(heardOrder_.begin());
                }
            }
            run->result = std::move(analysis);
        }
        ended_.notify_all();
    });
}

std::optional<AudioAnalysis> AudioAnalyses::result(const QString &fileId, int waitMs)
{
    std::unique_lock lock(mutex_);
    const auto it = runs_.find(fileId);
    if (it == runs_.end())
        return std::nullopt;
    const auto run = it->second;
    ended_.wait_for(lock, std::chrono::milliseconds(waitMs),
                    [&] { return run->result.has_value() || stopping_; });
    return run->result;
}

void AudioAnalyses::forget(const QString &fileId)
{
    std::thread ended;
    {
        std::lock_guard lock(mutex_);
        const auto it = runs_.find(fileId);
        if (it == runs_.end() || !it->second->result)
            return;
        ended = std::move(it->second->thread);
        runs_.erase(it);
    }
    // Its result is set, so the thread is past its last use of the lock.
    if (ended.joinable())
        ended.join();
}

void AudioAnalyses::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ended_.notify_all();
}

} // namespace tavlin::devcloud
