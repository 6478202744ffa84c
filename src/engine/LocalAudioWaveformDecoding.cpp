// The exact waveform decoding, over FFmpeg's demuxers and decoders.
#include "core/UniqueFd.h"
#include "engine/LocalAudioWaveform.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

namespace tavlin {

namespace {

using Int128 = __int128;

// The opened file as FFmpeg reads it: through our descriptor only, never by name. Each
// reader keeps its own position, so two may share the descriptor.
struct FileSource
{
    int fd = -1;
    // Taken once from fstat; it answers size queries and anchors seeks from the end.
    std::int64_t size = 0;
    std::int64_t position = 0;
};

int readSource(void *opaque, std::uint8_t *buffer, int size)
{
    auto *source = static_cast<FileSource *>(opaque);
    ssize_t count;
    do {
        // pread takes an explicit offset and leaves the descriptor's own one alone, which is what
        // lets two sources share it.
        count = ::pread(source->fd, buffer, std::size_t(size), off_t(source->position));
    } while (count < 0 && errno == EINTR);
    // FFmpeg expects an explicit end-of-file code from a read callback, not a count of 0.
    if (count == 0)
        return AVERROR_EOF;
    if (count < 0)
        return AVERROR(errno);
    source->position += count;
    return int(count);
}

std::int64_t seekSource(void *opaque, std::int64_t offset, int whence)
{
    auto *source = static_cast<FileSource *>(opaque);
    // A size query, not a move: the position stays as it was.
    if (whence & AVSEEK_SIZE)
        return source->size;
    std::int64_t position;
    // AVSEEK_FORCE is only a hint combined with the origin, so it is masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = source->position + offset;
        break;
    case SEEK_END:
        position = source->size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A position past the end is accepted; the next read there reports end of file.
    if (position < 0)
        return AVERROR(EINVAL);
    source->position = position;
    return position;
}

// Playlists and references to other files are never followed.
int refuseNestedOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

struct IOContextDeleter
{
    void operator()(AVIOContext *context) const
    {
        // avio_context_free does not release the buffer, and FFmpeg may have replaced the one
        // first allocated, so the context's current pointer is freed.
        if (context)
            av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct FormatDeleter
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecDeleter
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct PacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct ResamplerDeleter
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};

// One demuxer over the file; the members are destroyed format first, then its I/O.
struct Input
{
    std::unique_ptr<AVIOContext, IOContextDeleter> io;
    std::unique_ptr<AVFormatContext, FormatDeleter> format;
    int streamIndex = -1;
    const AVCodec *codec = nullptr;

    AVStream *stream() const { return format->streams[streamIndex]; }
};

// Opens a demuxer on the source and picks its best audio stream with a decoder for it; empty on
// any failure. The I/O context keeps a pointer to the source, so the source must outlive the
// returned input.
std::optional<Input> openInput(FileSource &source)
{
    constexpr int bufferSize = 1 << 16;
    auto *buffer = static_cast<std::uint8_t *>(av_malloc(bufferSize));
    if (!buffer)
        return std::nullopt;
    Input input;
    input.io.reset(avio_alloc_context(buffer, bufferSize, 0, &source, readSource, nullptr, seekSource));
    if (!input.io) {
        // No context took the buffer over, so it is still ours to free.
        av_free(buffer);
        return std::nullopt;
    }
    AVFormatContext *format = avformat_alloc_context();
    if (!format)
        return std::nullopt;
    format->pb = input.io.get();
    // Tells FFmpeg that the I/O context belongs to the caller, so closing the format leaves it to
    // its own deleter.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = refuseNestedOpen;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, which must be freed
    // on success and failure alike.
    av_dict_free(&options);
    if (opened < 0) // the context is freed on failure
        return std::nullopt;
    // Ownership is taken only now: a failed open has already freed the context, and a deleter
    // would free it again.
    input.format.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
        return std::nullopt;
    input.streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &input.codec, 0);
    if (input.streamIndex < 0 || !input.codec)
        return std::nullopt;
    // Lets the demuxer drop the other streams' packets early. The reading loops still compare the
    // stream index.
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        if (int(index) != input.streamIndex)
            format->streams[index]->discard = AVDISCARD_ALL;
    }
    return input;
}

// The stream's length in frames: the container's own figure when it states one (for an MPEG-4
// file its edit list, which leaves out the encoder's priming and padding), else the sum of the
// packets' durations. Nothing known: 0.
qint64 lengthInFrames(const Input &input, const FileSource &source, int sampleRate)
{
    const AVStream *stream = input.stream();
    const AVRational frameBase{1, sampleRate};
    // A duration estimated from the bit rate is only a guess, so it is passed over and the packets
    // are counted. A stated duration of 90000 in units of 1/90000 s is 48000 frames at 48000 Hz.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
        input.format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
        return av_rescale_q(stream->duration, stream->time_base, frameBase);

    // A second demuxer with its own position walks the whole file without decoding, so the one
    // used for decoding stays at its start.
    FileSource counted{source.fd, source.size, 0};
    std::optional<Input> counting = openInput(counted);
    if (!counting)
        return 0;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return 0;
    std::int64_t total = 0;
    while (av_read_frame(counting->format.get(), packet.get()) >= 0) {
        if (packet->stream_index == counting->streamIndex && packet->duration > 0)
            total += packet->duration;
        av_packet_unref(packet.get());
    }
    // Rescaling the sum once, not each packet, keeps rounding from adding up.
    return av_rescale_q(total, counting->stream()->time_base, frameBase);
}

// The largest magnitude of `count` samples; not-a-number samples are ignored. Compares the
// magnitudes' bit patterns, which order like the values, so the loop vectorises.
float maxMagnitude(const float *samples, qint64 count)
{
    std::uint32_t largest = 0;
    for (qint64 index = 0; index < count; ++index) {
        // Clearing the sign bit gives the magnitude: -0.5 is 0xbf000000 and becomes 0x3f000000,
        // the bits of 0.5.
        std::uint32_t bits = std::bit_cast<std::uint32_t>(samples[index]) & 0x7fffffffu;
        // 0x7f800000 is infinity and larger patterns are NaNs, so NaNs count as 0 while infinity
        // is kept.
        bits = bits > 0x7f800000u ? 0u : bits;
        largest = bits > largest ? bits : largest;
    }
    return std::bit_cast<float>(largest);
}

// Decoded frames as 32-bit float channels, one pointer per channel (or one interleaved run).
class FloatFrames
{
public:
    // Fails when the frame's format cannot be converted.
    bool take(const AVFrame &frame)
    {
        // Float frames are used in place, so the data is valid only until the frame is
        // unreferenced; other formats are converted into buffers that the next conversion
        // overwrites.
        const auto format = AVSampleFormat(frame.format);
        m_channels = frame.ch_layout.nb_channels;
        m_interleaved = format == AV_SAMPLE_FMT_FLT;
        if (format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP) {
            // extended_data reaches every plane, also when there are more channels than the
            // frame's fixed data array holds.
            m_data = reinterpret_cast<const float *const *>(frame.extended_data);
            return true;
        }
        // The converter is built for one format, rate and layout, and is rebuilt when a frame
        // differs in any of them.
        if (!m_resampler || format != m_sourceFormat || m_sourceRate != frame.sample_rate ||
            av_channel_layout_compare(&m_sourceLayout, &frame.ch_layout) != 0) {
            if (!resetResampler(frame))
                return false;
        }
        // Buffers only grow. Resizing can move their storage, so the pointers are taken again
        // afterwards.
        if (m_capacity < frame.nb_samples) {
            m_capacity = frame.nb_samples;
            for (std::vector<float> &channel : m_planes)
                channel.resize(std::size_t(m_capacity));
            for (int channel = 0; channel < m_channels; ++channel)
                m_pointers[std::size_t(channel)] = m_planes[std::size_t(channel)].data();
        }
        auto *output = reinterpret_cast<std::uint8_t **>(m_pointers.data());
        const int converted =
            swr_convert(m_resampler.get(), output, m_capacity,
                        const_cast<const std::uint8_t **>(frame.extended_data), frame.nb_samples);
        // The rate is the same on both sides, so each frame in must give one frame out; any other
        // count would shift the later samples against their buckets.
        if (converted != frame.nb_samples)
            return false;
        m_data = m_pointers.data();
        return true;
    }

    // A channel layout can own an allocated channel map, so it needs an explicit release.
    ~FloatFrames() { av_channel_layout_uninit(&m_sourceLayout); }

    int channels() const { return m_channels; }

    // The largest magnitude over all channels of frames [first, first + count).
    float maxMagnitude(qint64 first, qint64 count) const
    {
        // Interleaved channels sit side by side: with 2 channels, 50 frames from frame 100 are
        // samples 200 to 299.
        if (m_interleaved)
            return tavlin::maxMagnitude(m_data[0] + first * m_channels, count * m_channels);
        float largest = 0;
        for (int channel = 0; channel < m_channels; ++channel)
            largest = std::max(largest, tavlin::maxMagnitude(m_data[channel] + first, count));
        return largest;
    }

private:
    bool resetResampler(const AVFrame &frame)
    {
        m_resampler.reset();
        av_channel_layout_uninit(&m_sourceLayout);
        if (av_channel_layout_copy(&m_sourceLayout, &frame.ch_layout) < 0)
            return false;
        m_sourceFormat = AVSampleFormat(frame.format);
        m_sourceRate = frame.sample_rate;
        SwrContext *context = nullptr;
        // Only the sample format changes, to planar float; layout and rate are passed through, so
        // no mixing or rate conversion alters the peaks.
        if (swr_alloc_set_opts2(&context, &m_sourceLayout, AV_SAMPLE_FMT_FLTP, frame.sample_rate,
                                &m_sourceLayout, m_sourceFormat, frame.sample_rate, 0, nullptr) < 0)
            return false;
        m_resampler.reset(context);
        if (swr_init(context) < 0)
            return false;
        // The capacity may still be 0 here, on the first conversion; the caller then grows the
        // planes before it converts.
        m_planes.assign(std::size_t(m_channels), std::vector<float>(std::size_t(m_capacity)));
        m_pointers.assign(std::size_t(m_channels), nullptr);
        for (int channel = 0; channel < m_channels; ++channel)
            m_pointers[std::size_t(channel)] = m_planes[std::size_t(channel)].data();
        return true;
    }

    int m_channels = 0;
    bool m_interleaved = false;
    const float *const *m_data = nullptr;

    std::unique_ptr<SwrContext, ResamplerDeleter> m_resampler;
    AVChannelLayout m_sourceLayout{};
    AVSampleFormat m_sourceFormat = AV_SAMPLE_FMT_NONE;
    int m_sourceRate = 0;
    int m_capacity = 0;
    std::vector<std::vector<float>> m_planes;
    std::vector<float *> m_pointers;
};

// Folds frames [first, first + count) of the file into their buckets, one run per bucket.
void accumulate(std::vector<float> &peaks, const FloatFrames &frames, qint64 first, qint64 count,
                qint64 length)
{
    const auto peakCount = qint64(peaks.size());
    qint64 offset = 0;
    while (offset < count) {
        const qint64 frame = first + offset;
        // The product is formed in 128 bits because frame times peak count could exceed 64.
        const qint64 bucket = std::min(qint64(Int128(frame) * peakCount / length), peakCount - 1);
        // Rounded up to the first frame of the next bucket. With 10 frames and 4 peaks the buckets
        // start at 0, 3, 5 and 8. With 2 frames and 4 peaks only buckets 0 and 2 are filled and
        // the others stay 0.
        const qint64 nextBucketStart =
            std::min(qint64((Int128(bucket + 1) * length + peakCount - 1) / peakCount), length);
        // A run has at least one frame, so the loop always advances, and it never goes past the
        // frames supplied.
        const qint64 run = std::clamp(nextBucketStart - frame, qint64(1), count - offset);
        const float magnitude = frames.maxMagnitude(offset, run);
        if (peaks[std::size_t(bucket)] <= magnitude)
            peaks[std::size_t(bucket)] = magnitude;
        offset += run;
    }
}

// Scales the peaks so that the largest finite one becomes 1: 0.2 and 0.5 become 0.4 and 1. Needs a
// list that is not empty.
void normalise(std::vector<float> &peaks)
{
    const float largest = *std::max_element(peaks.begin(), peaks.end());
    // Silence stays all zero instead of being divided by zero.
    if (!(largest > 0))
        return;
    for (float &peak : peaks) {
        const float quotient = peak / largest;
        // If the largest peak is infinite, finite peaks divide to 0 and infinity over itself is
        // NaN; the comparison fails for NaN and gives 0, so the result stays in 0...1.
        peak = quotient >= 0 ? std::min(quotient, 1.0f) : 0.0f;
    }
}

} // namespace

// Checks and opens the file, settles its length in frames, then decodes packet by packet, folding
// samples into buckets sized from that length. The length must be known first because it decides
// which bucket a frame falls in.
LocalAudioWaveformResult decodeExactLocalAudioWaveform(const QUrl &fileURL, qint64 peakCount,
                                                       std::stop_token stop)
{
    if (peakCount < 1 || !fileURL.isLocalFile())
        return std::unexpected(LocalAudioWaveformError::invalidRequest);

    const QByteArray path = QFile::encodeName(fileURL.toLocalFile());
    struct stat linkInfo
    {
    };
    // lstat looks at the name itself, so a symbolic link is refused here even when it points to a
    // regular file.
    if (::lstat(path.constData(), &linkInfo) != 0 || !S_ISREG(linkInfo.st_mode))
        return std::unexpected(LocalAudioWaveformError::unavailable);
    // The name is not followed if it became a link meanwhile, nor waited on if it became a pipe.
    const UniqueFd file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        // ELOOP is what O_NOFOLLOW gives for a link, so it is reported like the link refused
        // above.
        return std::unexpected(errno == ELOOP ? LocalAudioWaveformError::unavailable
                                              : LocalAudioWaveformError::unreadable);
    }
    struct stat info
    {
    };
    // The name could have come to mean another file since lstat, so the opened descriptor is
    // checked as well.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::unexpected(LocalAudioWaveformError::unavailable);

    // Declared before the input and so destroyed after it, as the input's I/O context points to
    // it.
    FileSource source{file.get(), std::int64_t(info.st_size)};
    std::optional<Input> input = openInput(source);
    if (!input)
        return std::unexpected(LocalAudioWaveformError::unreadable);
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder(avcodec_alloc_context3(input->codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), input->stream()->codecpar) < 0)
        return std::unexpected(LocalAudioWaveformError::unreadable);
    // Lets the decoder interpret packet timestamps, which are in the stream's time base.
    decoder->pkt_timebase = input->stream()->time_base;
    if (avcodec_open2(decoder.get(), input->codec, nullptr) < 0)
        return std::unexpected(LocalAudioWaveformError::unreadable);

    const int sampleRate = decoder->sample_rate;
    if (sampleRate <= 0 || decoder->ch_layout.nb_channels <= 0)
        return std::unexpected(LocalAudioWaveformError::empty);
    const qint64 length = lengthInFrames(*input, source, sampleRate);
    if (length < 1)
        return std::unexpected(LocalAudioWaveformError::empty);

    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!packet || !frame)
        return std::unexpected(LocalAudioWaveformError::unsupportedPCM);
    FloatFrames floats;
    std::vector<float> peaks(std::size_t(peakCount), 0.0f);

    qint64 framesRead = 0;
    bool draining = false;
    // Ends once the stated length is filled, even if the file holds more, or after the decoder has
    // been drained at end of file.
    while (framesRead < length && !draining) {
        if (stop.stop_requested())
            return std::unexpected(cancelled);
        const int read = av_read_frame(input->format.get(), packet.get());
        if (read == AVERROR_EOF) {
            draining = true;
            // A null packet starts draining: the decoder hands over the frames it still holds, and
            // the loop below collects them.
            if (avcodec_send_packet(decoder.get(), nullptr) < 0)
                return std::unexpected(LocalAudioWaveformError::unreadable);
        } else if (read < 0) {
            return std::unexpected(LocalAudioWaveformError::unreadable);
        } else {
            const bool ours = packet->stream_index == input->streamIndex;
            const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
            // Released before the result is tested, so every path leaves the packet empty for the
            // next read.
            av_packet_unref(packet.get());
            if (sent < 0)
                return std::unexpected(LocalAudioWaveformError::unreadable);
        }
        // One packet can give no frame or several. Taking them all until EAGAIN leaves the decoder
        // ready to accept the next packet.
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                break;
            if (received < 0)
                return std::unexpected(LocalAudioWaveformError::unreadable);
            // Cuts the last frame to the length: with 1000 frames expected and 960 read, a frame
            // of 1024 samples adds 40. Later frames add nothing and are dropped.
            const qint64 count = std::min(qint64(frame->nb_samples), length - framesRead);
            if (count > 0) {
                if (!floats.take(*frame))
                    return std::unexpected(LocalAudioWaveformError::unsupportedPCM);
                accumulate(peaks, floats, framesRead, count, length);
                framesRead += count;
            }
            av_frame_unref(frame.get());
        }
    }
    if (framesRead <= 0)
        return std::unexpected(LocalAudioWaveformError::empty);

    normalise(peaks);
    // The duration comes from the settled length, not from the frames read: 441000 frames at 44100
    // Hz are 10 seconds. If decoding ends sooner, the buckets not reached stay 0.
    return LocalAudioWaveform{std::move(peaks), double(length) / double(sampleRate)};
}

} // namespace tavlin
