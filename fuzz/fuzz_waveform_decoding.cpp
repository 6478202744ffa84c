// Downloaded audio decoded for its exact waveform, from arbitrary bytes written to a file as a
// download would be: no crash, and a waveform read has exactly the peaks asked for, each finite and
// in 0...1, and a finite positive length.

#include "FuzzRequire.h"
#include "engine/LocalAudioWaveform.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QUrl>

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

using tavlin::fuzz::require;

// One file for the whole run, rewritten for each input, in a folder of the run's own that goes
// with the run.
struct InputFile
{
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/fuzz-waveform-XXXXXX";
    QByteArray path;

    InputFile()
    {
        require(::mkdtemp(folder.data()) != nullptr);
        path = folder + "/audio";
    }
    ~InputFile()
    {
        ::unlink(path.constData());
        ::rmdir(folder.constData());
    }
};

const QByteArray &inputPath()
{
    static const InputFile file;
    return file.path;
}

void writeInput(const std::uint8_t *data, std::size_t size)
{
    const int fd = ::open(inputPath().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd >= 0);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t count = ::write(fd, data + written, size - written);
        require(count > 0);
        written += std::size_t(count);
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    writeInput(data, size);
    constexpr qint64 peakCount = 48;
    const tavlin::LocalAudioWaveformResult result = tavlin::decodeExactLocalAudioWaveform(
        QUrl::fromLocalFile(QString::fromLocal8Bit(inputPath())), peakCount);
    if (result)
        require(tavlin::isExactWaveformValid(*result, peakCount));
    return 0;
}
