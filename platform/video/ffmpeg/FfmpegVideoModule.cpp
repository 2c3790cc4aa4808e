// The FFmpeg module: any container and codec FFmpeg reads, the game's own video format included.
// The file comes through the caller's reader (a custom I/O context); pictures are converted to BGRA for the
// shared copy code, and the sound track is converted to 16-bit PCM for the caller's sink. Built as a shared
// module of its own (see FfmpegVideoModule.h); only its open function is visible outside it.
#include "platform/video/FfmpegVideoModule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/video/VideoAudioSink.h"
#include "platform/video/VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {
namespace {

constexpr int kIoBufferSize = 32 * 1024;
constexpr int kMaxDimension = 8192;
// Packets read in search of one picture, or of the sound after the last picture, before giving up.
constexpr int kMaxPacketsPerPicture = 1 << 16;
constexpr int kMaxChannels = 64;
constexpr int kMaxSampleRate = 384000;

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The reader seen through FFmpeg's I/O callbacks; FFmpeg may seek relative to the position, so it is kept
// here.
struct ReaderIo {
    VideoReader* reader = nullptr;
    int64_t position = 0;
};

int ReadFromReader(void* opaque, uint8_t* buffer, int size) {
    auto* io = static_cast<ReaderIo*>(opaque);
    const int64_t count = io->reader->Read(buffer, size);
    if (count < 0 || count > size) return AVERROR(EIO);
    if (count == 0) return AVERROR_EOF;
    io->position += count;
    return static_cast<int>(count);
}

int64_t SeekReader(void* opaque, int64_t offset, int whence) {
    auto* io = static_cast<ReaderIo*>(opaque);
    whence &= ~AVSEEK_FORCE;
    const int64_t size = io->reader->Size();
    if (whence == AVSEEK_SIZE) return size >= 0 ? size : AVERROR(ENOSYS);
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = io->position;
            break;
        case SEEK_END:
            if (size < 0) return AVERROR(ENOSYS);
            base = size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return AVERROR(EINVAL);
    if (!io->reader->Seek(target)) return AVERROR(EIO);
    io->position = target;
    return target;
}

// A movie is exactly the bytes its reader gives: demuxers that would open further files or URLs named inside
// the data (playlists, concatenation lists, image sequences) are refused them, so a crafted video can neither
// read other files nor reach the network.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Only the decoders of motion video and its sound are run on a movie's bytes. Still-image decoders (some
// backed by other libraries with their own faults) are never reached, even through a crafted container.
constexpr const char* kAllowedDecoders =
    "bink,binkaudio_rdft,binkaudio_dct,ffv1,mpeg4,msmpeg4v1,msmpeg4v2,msmpeg4,h264,hevc,vp8,vp9,av1,libdav1d,"
    "theora,mpeg1video,mpeg2video,mjpeg,rawvideo,vorbis,libvorbis,opus,libopus,aac,mp3float,mp3,mp2float,mp2,"
    "flac,"
    "pcm_s16le,pcm_s16be,pcm_u8,pcm_s24le,pcm_s32le,pcm_f32le,adpcm_ima_wav,adpcm_ms";

bool IsAllowedDecoder(const char* name) {
    const size_t length = std::strlen(name);
    for (const char* p = kAllowedDecoders; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t itemLength = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (itemLength == length && std::strncmp(p, name, length) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

AVCodecContext* OpenDecoder(const AVStream* stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = std::string("no decoder for the codec ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    if (!IsAllowedDecoder(codec->name)) {
        error = std::string("the codec ") + codec->name + " is not a video codec this player runs";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) {
        error = "out of memory";
        return nullptr;
    }
    int result = avcodec_parameters_to_context(context, stream->codecpar);
    if (result >= 0) {
        context->pkt_timebase = stream->time_base;
        // Decoding runs inside the caller's frame; no decoder threads of its own.
        context->thread_count = 1;
        result = avcodec_open2(context, codec, nullptr);
    }
    if (result < 0) {
        error = std::string("cannot start the ") + codec->name + " decoder: " + ErrorText(result);
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

class FfmpegMovie final : public FfmpegVideoStream {
public:
    FfmpegMovie(VideoReader* reader, VideoAudioSink* audio) : m_reader(reader), m_sink(audio) {
        m_io.reader = m_reader;
    }
    ~FfmpegMovie() override;

    bool Open(std::string& error);

    Format GetFormat() const override { return m_description; }
    Picture DecodeNextPicture(uint8_t* bgra, int stride, std::string& error) override;
    void FinishStream() override;
    bool RewindStream(std::string& error) override;

private:
    bool OpenContainer(std::string& error);
    void OpenSound();
    bool ReadPacket(bool decodePictures);
    void DecodeSound(const AVPacket* packet);
    void DeliverSound(const AVFrame* frame);
    bool ConvertPicture(uint8_t* bgra, int stride, std::string& error);

    VideoReader* m_reader;
    ReaderIo m_io;
    Format m_description;
    VideoAudioSink* m_sink;
    bool m_sinkStarted = false;
    int m_sinkRate = 0;
    int m_sinkChannels = 0;

    AVIOContext* m_ioContext = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    AVPacket* m_packet = nullptr;
    AVFrame* m_picture = nullptr;
    AVFrame* m_sound = nullptr;

    SwsContext* m_scaler = nullptr;
    int m_scalerColorSpace = -1;
    int m_scalerRange = -1;
    SwrContext* m_resampler = nullptr;
    AVChannelLayout m_resamplerLayout{};
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;
    std::vector<int16_t> m_samples;

    bool m_endOfFile = false;  // the demuxer has nothing more and the decoders were told so
    bool m_touched = false;    // something was read since the start
};

FfmpegMovie::~FfmpegMovie() {
    if (m_sinkStarted) m_sink->End();
    sws_freeContext(m_scaler);
    swr_free(&m_resampler);
    av_channel_layout_uninit(&m_resamplerLayout);
    av_frame_free(&m_picture);
    av_frame_free(&m_sound);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_format);
    if (m_ioContext) {
        av_freep(&m_ioContext->buffer);
        avio_context_free(&m_ioContext);
    }
}

bool FfmpegMovie::OpenContainer(std::string& error) {
    m_reader->Seek(0);
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (buffer)
        m_ioContext =
            avio_alloc_context(buffer, kIoBufferSize, 0, &m_io, ReadFromReader, nullptr, SeekReader);
    m_format = avformat_alloc_context();
    m_packet = av_packet_alloc();
    m_picture = av_frame_alloc();
    m_sound = av_frame_alloc();
    if (!m_ioContext || !m_format || !m_packet || !m_picture || !m_sound) {
        if (!m_ioContext) av_free(buffer);
        error = "out of memory";
        return false;
    }
    m_format->pb = m_ioContext;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->io_open = RefuseNestedOpen;
    // Demuxers that open their nested files without the callback above inherit this list, which names no
    // protocol at all.
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", "none", 0);
    // The decoders that probing the streams may start are held to the same list as playback.
    av_dict_set(&settings, "codec_whitelist", kAllowedDecoders, 0);
    int result = avformat_open_input(&m_format, "", nullptr, &settings);  // frees m_format on failure
    av_dict_free(&settings);
    if (result < 0) {
        error = "not a video file FFmpeg can read: " + ErrorText(result);
        return false;
    }
    result = avformat_find_stream_info(m_format, nullptr);
    if (result < 0) {
        error = "cannot read the streams of the video: " + ErrorText(result);
        return false;
    }
    return true;
}

bool FfmpegMovie::Open(std::string& error) {
    if (!OpenContainer(error)) return false;
    m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStream < 0) {
        error = "the file has no video stream";
        return false;
    }
    const AVStream* stream = m_format->streams[m_videoStream];
    m_video = OpenDecoder(stream, error);
    if (!m_video) return false;
    const int width = m_video->width;
    const int height = m_video->height;
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        av_image_check_size(width, height, 0, nullptr) < 0) {
        error = "unsupported picture size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }

    const AVRational rate = av_guess_frame_rate(m_format, m_format->streams[m_videoStream], nullptr);
    const double frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    int frameCount = 0;
    bool exact = false;
    if (stream->nb_frames > 0 && stream->nb_frames <= INT_MAX) {
        frameCount = static_cast<int>(stream->nb_frames);
        exact = true;
    } else if (stream->duration > 0 && stream->duration <= INT_MAX && frameRate > 0.0 &&
               av_cmp_q(stream->time_base, av_inv_q(rate)) == 0) {
        // Timestamps that count frames: the duration is the frame count.
        frameCount = static_cast<int>(stream->duration);
        exact = true;
    } else if (frameRate > 0.0) {
        double seconds = 0.0;
        if (stream->duration > 0)
            seconds = stream->duration * av_q2d(stream->time_base);
        else if (m_format->duration > 0)
            seconds = static_cast<double>(m_format->duration) / AV_TIME_BASE;
        const double estimate = std::ceil(seconds * frameRate - 1e-3);
        if (estimate >= 1.0 && estimate < INT_MAX) frameCount = static_cast<int>(estimate);
    }

    OpenSound();
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (static_cast<int>(i) != m_videoStream && static_cast<int>(i) != m_audioStream)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    m_description = Format{width, height, frameRate, frameCount, exact};
    return true;
}

// Any trouble with the sound track leaves the movie silent; the picture never waits for it.
void FfmpegMovie::OpenSound() {
    if (!m_sink) return;
    const int index = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
    if (index < 0) return;
    std::string ignored;
    m_audio = OpenDecoder(m_format->streams[index], ignored);
    if (!m_audio) return;
    const int channels = m_audio->ch_layout.nb_channels;
    const int rate = m_audio->sample_rate;
    if (channels <= 0 || channels > kMaxChannels || rate <= 0 || rate > kMaxSampleRate ||
        !m_sink->Begin(rate, std::min(channels, 2))) {
        avcodec_free_context(&m_audio);
        return;
    }
    m_sinkStarted = true;
    m_sinkRate = rate;
    m_sinkChannels = std::min(channels, 2);
    m_audioStream = index;
}

auto FfmpegMovie::DecodeNextPicture(uint8_t* bgra, int stride, std::string& error) -> Picture {
    m_touched = true;
    for (int packets = 0;; ++packets) {
        const int result = avcodec_receive_frame(m_video, m_picture);
        if (result == 0) {
            const bool converted = ConvertPicture(bgra, stride, error);
            av_frame_unref(m_picture);
            return converted ? Picture::Decoded : Picture::Failed;
        }
        if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && m_endOfFile)) return Picture::End;
        if (result != AVERROR(EAGAIN)) {
            error = "video decoding failed: " + ErrorText(result);
            return Picture::Failed;
        }
        if (packets == kMaxPacketsPerPicture) {
            error = "the video stream holds no pictures";
            return Picture::Failed;
        }
        ReadPacket(true);
    }
}

// Reads one packet and feeds it to its decoder; false once the file has nothing more.
bool FfmpegMovie::ReadPacket(bool decodePictures) {
    if (m_endOfFile) return false;
    if (av_read_frame(m_format, m_packet) < 0) {
        // The end of the file, or data the demuxer cannot follow: the streams end here either way.
        m_endOfFile = true;
        avcodec_send_packet(m_video, nullptr);
        if (m_audio) DecodeSound(nullptr);
        return false;
    }
    // A damaged video packet is dropped; the decoder picks up again at the next key frame.
    if (m_packet->stream_index == m_videoStream) {
        if (decodePictures) avcodec_send_packet(m_video, m_packet);
    } else if (m_packet->stream_index == m_audioStream) {
        DecodeSound(m_packet);
    }
    av_packet_unref(m_packet);
    return true;
}

void FfmpegMovie::DecodeSound(const AVPacket* packet) {
    if (avcodec_send_packet(m_audio, packet) < 0 && packet) return;
    while (avcodec_receive_frame(m_audio, m_sound) == 0) {
        DeliverSound(m_sound);
        av_frame_unref(m_sound);
    }
}

void FfmpegMovie::DeliverSound(const AVFrame* frame) {
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->sample_rate > kMaxSampleRate) return;
    AVChannelLayout layout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0)
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &frame->ch_layout);
    if (layout.nb_channels <= 0 || layout.nb_channels > kMaxChannels) {
        av_channel_layout_uninit(&layout);
        return;
    }
    // The track's shape may change midway; the sink keeps the one it began with.
    if (!m_resampler || m_resamplerFormat != frame->format || m_resamplerRate != frame->sample_rate ||
        av_channel_layout_compare(&m_resamplerLayout, &layout) != 0) {
        swr_free(&m_resampler);
        AVChannelLayout output{};
        av_channel_layout_default(&output, m_sinkChannels);
        const int result =
            swr_alloc_set_opts2(&m_resampler, &output, AV_SAMPLE_FMT_S16, m_sinkRate, &layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&output);
        if (result < 0 || swr_init(m_resampler) < 0) swr_free(&m_resampler);
        av_channel_layout_uninit(&m_resamplerLayout);
        av_channel_layout_copy(&m_resamplerLayout, &layout);
        m_resamplerFormat = frame->format;
        m_resamplerRate = frame->sample_rate;
    }
    av_channel_layout_uninit(&layout);
    if (!m_resampler) return;

    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    if (capacity <= 0) return;
    m_samples.resize(static_cast<size_t>(capacity) * m_sinkChannels);
    auto* out = reinterpret_cast<uint8_t*>(m_samples.data());
    const int frames = swr_convert(m_resampler, &out, capacity,
                                   const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (frames > 0) m_sink->Write(m_samples.data(), frames);
}

bool FfmpegMovie::ConvertPicture(uint8_t* bgra, int stride, std::string& error) {
    const AVFrame* frame = m_picture;
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxDimension ||
        frame->height > kMaxDimension || frame->format < 0) {
        error = "the video decoder gave an empty picture";
        return false;
    }
    SwsContext* scaler = sws_getCachedContext(
        m_scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), m_description.width,
        m_description.height, AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!scaler) {
        const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
        error = std::string("cannot convert video pictures of the format ") + (name ? name : "?");
        return false;
    }
    // The colour matrix and range the file declares; a new context starts from the defaults.
    const int range = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    if (scaler != m_scaler || frame->colorspace != m_scalerColorSpace || range != m_scalerRange) {
        const int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
        sws_setColorspaceDetails(scaler, sws_getCoefficients(space), range,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        m_scalerColorSpace = frame->colorspace;
        m_scalerRange = range;
    }
    m_scaler = scaler;
    uint8_t* planes[4] = {bgra, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) {
        error = "video picture conversion failed";
        return false;
    }
    return true;
}

// Delivers the sound that follows the last picture, so a movie that stops there does not lose its ending.
void FfmpegMovie::FinishStream() {
    if (!m_audio) return;
    for (int packets = 0; packets < kMaxPacketsPerPicture && ReadPacket(false); ++packets) {
    }
}

bool FfmpegMovie::RewindStream(std::string& error) {
    if (!m_touched) return true;
    const AVStream* stream = m_format->streams[m_videoStream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    int result = av_seek_frame(m_format, m_videoStream, start, AVSEEK_FLAG_BACKWARD);
    if (result < 0) result = avformat_seek_file(m_format, -1, INT64_MIN, 0, 0, 0);
    if (result < 0) {
        error = "cannot go back to the start of the video: " + ErrorText(result);
        return false;
    }
    avcodec_flush_buffers(m_video);
    if (m_audio) avcodec_flush_buffers(m_audio);
    m_endOfFile = false;
    m_touched = false;
    return true;
}

}  // namespace
}  // namespace platform

// The module's one entry point (see FfmpegVideoModule.h).
extern "C" __attribute__((visibility("default"))) platform::FfmpegVideoStream* OrvaneOpenFfmpegVideo(
    platform::VideoReader* reader, platform::VideoAudioSink* audio, std::string* error) {
    // FFmpeg's own console chatter is silenced; what matters comes back as error lines for the caller's log.
    av_log_set_level(AV_LOG_QUIET);
    if (!reader) {
        *error = "no video file";
        return nullptr;
    }
    auto movie = std::make_unique<platform::FfmpegMovie>(reader, audio);
    if (!movie->Open(*error)) return nullptr;
    error->clear();
    return movie.release();
}
static_assert(std::is_same_v<decltype(&OrvaneOpenFfmpegVideo), platform::FfmpegVideoOpenFunction>);
