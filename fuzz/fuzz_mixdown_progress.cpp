// The audio engine's reading of ffmpeg's progress output on arbitrary bytes: the first eight give
// the mix's length in microseconds, the next one where the output is cut into pieces, the rest is
// the output. No crash; every fraction within 0..0.999; the same fractions however the output
// arrives in pieces, and the same as a plain reading of the whole output line by line; never more
// than one line's limit kept between pieces; and a fraction written back as a progress line reads
// as the same fraction.

#include "FuzzRequire.h"
#include "MixdownPlan.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using tavlin::engine::MixdownProgressReader;

using tavlin::fuzz::require;

// The whole output at once, split at line feeds: what the reader must agree with.
QList<double> plainReading(const QByteArray &output, qint64 total)
{
    QList<double> fractions;
    QList<QByteArray> lines = output.split('\n');
    lines.removeLast(); // unfinished
    for (const QByteArray &line : std::as_const(lines)) {
        if (line.size() > MixdownProgressReader::maximumLineBytes || total <= 0)
            continue;
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith("out_time_us="))
            continue;
        bool ok = false;
        const qint64 microseconds = trimmed.mid(12).toLongLong(&ok);
        if (ok)
            fractions.append(std::clamp(double(microseconds) / double(total), 0.0, 0.999));
    }
    return fractions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 9)
        return 0;
    std::int64_t total = 0;
    std::memcpy(&total, data, sizeof total);
    const unsigned step = data[8] % 64 + 1;
    const QByteArray output(reinterpret_cast<const char *>(data + 9), qsizetype(size - 9));

    MixdownProgressReader whole(total);
    const QList<double> fractions = whole.take(output);
    require(whole.pendingBytes() <= MixdownProgressReader::maximumLineBytes);
    for (const double fraction : fractions)
        require(fraction >= 0 && fraction <= 0.999);
    require(fractions == plainReading(output, total));

    MixdownProgressReader pieces(total);
    QList<double> pieced;
    for (qsizetype at = 0; at < output.size(); at += step) {
        pieced +=
            pieces.take(QByteArrayView(output).sliced(at, std::min<qsizetype>(step, output.size() - at)));
        require(pieces.pendingBytes() <= MixdownProgressReader::maximumLineBytes);
    }
    require(pieced == fractions);

    for (const double fraction : fractions) {
        if (fraction <= 0 || fraction >= 0.999)
            continue;
        MixdownProgressReader again(total);
        const qint64 microseconds = std::llround(fraction * double(total));
        const QList<double> read = again.take("out_time_us=" + QByteArray::number(microseconds) + '\n');
        require(read.size() == 1 && std::abs(read.first() - fraction) <= 1.0 / double(total) + 1e-9);
    }
    return 0;
}
