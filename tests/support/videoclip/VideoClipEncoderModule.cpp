// The clip encoder proper, a module of its own that EncodeVideoClip loads at its first clip: the test
// programs that never encode one do not map FFmpeg's hundred-odd libraries at each start.
#include <algorithm>
#include <cstring>

#include "support/VideoClipEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace testsupport {
namespace {

// Output bytes with a position, so muxers can go back and fill in their headers.
struct MemoryOutput {
    std::string bytes;
    // Where the next write lands; after a seek it can lie before the end of `bytes`.
    int64_t position = 0;
};

int WriteOutput(void* opaque, uint8_t* data, int size) {
    auto* out = static_cast<MemoryOutput*>(opaque);
    const size_t end = static_cast<size_t>(out->position) + static_cast<size_t>(size);
    // Only ever grows, so a write after seeking back overwrites in place: with 100 bytes held, 4
    // bytes written at position 4 replace bytes 4 to 7 and the length stays 100.
    if (out->bytes.size() < end) out->bytes.resize(end);
    std::memcpy(out->bytes.data() + out->position, data, static_cast<size_t>(size));
    out->position = static_cast<int64_t>(end);
    return size;
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence) {
    auto* out = static_cast<MemoryOutput*>(opaque);
    const auto size = static_cast<int64_t>(out->bytes.size());
    // FFmpeg may combine AVSEEK_FORCE with the other values, so it is masked off first.
    // AVSEEK_SIZE only asks for the length and must leave the position alone.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            out->position = offset;
            break;
        case SEEK_CUR:
            out->position += offset;
            break;
        case SEEK_END:
            out->position = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    return out->position;
}

// Encodes one clip per object: Run sets up the muxer and codecs, feeds pictures and sound through
// Send, and collects the muxed bytes in m_output. The destructor releases everything, so each step
// can simply return false on failure.
class Encoder {
public:
    ~Encoder();
    bool Run(const VideoClipRecipe& recipe, std::string& bytes, std::string& error);

private:
    bool AddVideo(const VideoClipRecipe& recipe, std::string& error);
    bool AddAudio(const VideoClipRecipe& recipe, std::string& error);
    bool WriteVideoFrame(size_t index, std::string& error);
    bool WriteAudioUntil(int64_t sampleFrames, std::string& error);
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error);

    // Borrowed from Run's caller; the frame writers read colours and samples through it.
    const VideoClipRecipe* m_recipe = nullptr;
    MemoryOutput m_output;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    // The picture is painted here in BGRA, then converted into m_picture, which has the encoder's
    // own pixel format.
    AVFrame* m_rgb = nullptr;
    AVFrame* m_picture = nullptr;
    SwsContext* m_scaler = nullptr;
    AVPacket* m_packet = nullptr;
    // Also the timestamp of the next audio frame, as the audio time base is one sample frame.
    int64_t m_audioWritten = 0;  // sample frames
};

// Run may have stopped at any step, so members can still be null, which the FFmpeg free functions
// accept. The I/O context is ours to free, as the format context does not own a custom one; its
// buffer is taken from m_io because FFmpeg may have replaced the one first handed over.
Encoder::~Encoder() {
    sws_freeContext(m_scaler);
    av_frame_free(&m_rgb);
    av_frame_free(&m_picture);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_free_context(m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

bool Encoder::AddVideo(const VideoClipRecipe& recipe, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(recipe.videoCodec.c_str());
    if (!codec) return error = "no encoder " + recipe.videoCodec, false;
    m_video = avcodec_alloc_context3(codec);
    m_video->width = recipe.width;
    m_video->height = recipe.height;
    // One tick per picture, so a frame's index serves as its timestamp.
    m_video->time_base = AVRational{1, recipe.frameRate};
    m_video->framerate = AVRational{recipe.frameRate, 1};
    m_video->gop_size = 4;
    // The encoder's first format is the fallback; the loop below replaces it with a BGR one when
    // the list, which ends in AV_PIX_FMT_NONE, has any. The last match wins.
    m_video->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
        if (*f == AV_PIX_FMT_BGR0 || *f == AV_PIX_FMT_BGRA) m_video->pix_fmt = *f;
    // Fine quantisation keeps solid colours close to what was asked.
    m_video->flags |= AV_CODEC_FLAG_QSCALE;
    m_video->global_quality = FF_QP2LAMBDA * 2;
    // Must be set before the codec is opened: such containers want the codec's headers once in the
    // stream parameters, not in the packets.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_video, codec, nullptr) < 0) return error = "cannot open " + recipe.videoCodec, false;
    m_videoStream = avformat_new_stream(m_format, nullptr);
    m_videoStream->time_base = m_video->time_base;
    // Copied after opening, when the codec has filled in its extra data.
    avcodec_parameters_from_context(m_videoStream->codecpar, m_video);

    m_rgb = av_frame_alloc();
    m_rgb->format = AV_PIX_FMT_BGRA;
    m_rgb->width = recipe.width;
    m_rgb->height = recipe.height;
    m_picture = av_frame_alloc();
    m_picture->format = m_video->pix_fmt;
    m_picture->width = recipe.width;
    m_picture->height = recipe.height;
    if (av_frame_get_buffer(m_rgb, 0) < 0 || av_frame_get_buffer(m_picture, 0) < 0)
        return error = "out of memory", false;
    // Both sides have the same size, so only the pixel format changes.
    m_scaler = sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_BGRA, recipe.width, recipe.height,
                              m_video->pix_fmt, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    return m_scaler ? true : (error = "no conversion to the encoder's format", false);
}

bool Encoder::AddAudio(const VideoClipRecipe& recipe, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(recipe.audioCodec.c_str());
    if (!codec) return error = "no encoder " + recipe.audioCodec, false;
    m_audio = avcodec_alloc_context3(codec);
    // Matches the recipe's packed 16-bit samples, which are copied in without conversion.
    m_audio->sample_fmt = AV_SAMPLE_FMT_S16;
    m_audio->sample_rate = recipe.audioRate;
    m_audio->time_base = AVRational{1, recipe.audioRate};
    av_channel_layout_default(&m_audio->ch_layout, recipe.audioChannels);
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_audio, codec, nullptr) < 0) return error = "cannot open " + recipe.audioCodec, false;
    m_audioStream = avformat_new_stream(m_format, nullptr);
    m_audioStream->time_base = m_audio->time_base;
    avcodec_parameters_from_context(m_audioStream->codecpar, m_audio);
    return true;
}

// Hands one frame to the encoder and muxes every packet that is ready. A null frame marks the end
// of the stream and makes the encoder give up the packets it held back.
bool Encoder::Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error) {
    if (avcodec_send_frame(codec, frame) < 0) return error = "encoder refused a frame", false;
    for (;;) {
        const int result = avcodec_receive_packet(codec, m_packet);
        // Neither is a failure: EAGAIN means the encoder wants another frame first, EOF that it is
        // fully drained.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return error = "encoding failed", false;
        // The muxer may have picked another time base when the header was written: timestamp 3 at
        // 1/25 becomes 120 at 1/1000.
        av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        // Takes over the packet's data and leaves m_packet blank, ready for the next round.
        if (av_interleaved_write_frame(m_format, m_packet) < 0) return error = "muxing failed", false;
    }
}

bool Encoder::WriteVideoFrame(size_t index, std::string& error) {
    // The encoder may still hold a reference to the last picture; this gives the frame a buffer of
    // its own before it is painted over.
    if (av_frame_make_writable(m_rgb) < 0 || av_frame_make_writable(m_picture) < 0)
        return error = "out of memory", false;
    const VideoClipRecipe& recipe = *m_recipe;
    const std::vector<uint32_t>* pixels = recipe.frames.empty() ? nullptr : &recipe.frames[index];
    if (pixels && pixels->size() != static_cast<size_t>(m_rgb->width) * static_cast<size_t>(m_rgb->height))
        return error = "frame " + std::to_string(index) + " is not width x height pixels", false;
    for (int y = 0; y < m_rgb->height; ++y) {
        // Rows can be padded for alignment, so the step is linesize and not width * 4.
        uint8_t* row = m_rgb->data[0] + static_cast<ptrdiff_t>(y) * m_rgb->linesize[0];
        for (int x = 0; x < m_rgb->width; ++x) {
            const uint32_t colour =
                pixels ? (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(m_rgb->width) +
                                   static_cast<size_t>(x)]
                       : recipe.frameColours[index];
            // BGRA has blue first in memory: 0x112233 is stored as 33 22 11 FF.
            row[x * 4 + 0] = static_cast<uint8_t>(colour);
            row[x * 4 + 1] = static_cast<uint8_t>(colour >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(colour >> 16);
            row[x * 4 + 3] = 0xFF;
        }
    }
    sws_scale(m_scaler, m_rgb->data, m_rgb->linesize, 0, m_rgb->height, m_picture->data, m_picture->linesize);
    m_picture->pts = static_cast<int64_t>(index);
    return Send(m_video, m_videoStream, m_picture, error);
}

// Encodes the sound up to the given sample frame, in chunks the encoder accepts.
bool Encoder::WriteAudioUntil(int64_t sampleFrames, std::string& error) {
    const int channels = m_recipe->audioChannels;
    // Samples are interleaved: 1000 of them in stereo make 500 sample frames. An incomplete last
    // one is dropped.
    const auto available = static_cast<int64_t>(m_recipe->audioSamples.size()) / channels;
    sampleFrames = std::min(sampleFrames, available);
    // A frame_size of 0 means the encoder takes any count, as PCM does; 512 then merely limits the
    // chunk.
    const int chunk = m_audio->frame_size > 0 ? m_audio->frame_size : 512;
    while (m_audioWritten < sampleFrames) {
        const int count = static_cast<int>(std::min<int64_t>(chunk, sampleFrames - m_audioWritten));
        // A fixed-size encoder may get a short frame only at the very end, so a remainder waits
        // for the next call. With frames of 1024 and a target of 1764, 1024 are sent and 740 wait,
        // unless the sound ends there.
        if (m_audio->frame_size > 0 && count < chunk && sampleFrames < available) break;
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = m_recipe->audioRate;
        frame->nb_samples = count;
        av_channel_layout_copy(&frame->ch_layout, &m_audio->ch_layout);
        bool ok = av_frame_get_buffer(frame, 0) >= 0;
        if (ok) {
            std::memcpy(frame->data[0], m_recipe->audioSamples.data() + m_audioWritten * channels,
                        static_cast<size_t>(count) * channels * sizeof(int16_t));
            frame->pts = m_audioWritten;
            ok = Send(m_audio, m_audioStream, frame, error);
        }
        // The encoder keeps its own reference to what it needs, so the frame goes on success and
        // failure alike.
        av_frame_free(&frame);
        if (!ok) return false;
        m_audioWritten += count;
    }
    return true;
}

// The streams must exist before the header is written, and both encoders must be drained before
// the trailer. `bytes` is set only on success.
bool Encoder::Run(const VideoClipRecipe& recipe, std::string& bytes, std::string& error) {
    m_recipe = &recipe;
    if (avformat_alloc_output_context2(&m_format, nullptr, recipe.container.c_str(), nullptr) < 0 ||
        !m_format)
        return error = "no muxer " + recipe.container, false;
    m_packet = av_packet_alloc();
    const size_t frameCount = recipe.frames.empty() ? recipe.frameColours.size() : recipe.frames.size();
    if (frameCount > 0 && !AddVideo(recipe, error)) return false;
    if (recipe.audioRate > 0 && !AddAudio(recipe, error)) return false;

    constexpr int kBufferSize = 4096;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    // The buffer must come from av_malloc, since FFmpeg may free or replace it. The 1 makes the
    // context writable; there is no read callback.
    m_io = avio_alloc_context(buffer, kBufferSize, 1, &m_output, nullptr, WriteOutput, SeekOutput);
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_write_header(m_format, nullptr) < 0) return error = "cannot write the header", false;

    for (size_t i = 0; i < frameCount; ++i) {
        if (!WriteVideoFrame(i, error)) return false;
        // Sound follows each picture up to that picture's end, keeping the streams in step for the
        // muxer: at 8000 Hz and 25 pictures a second, 320 sample frames after the first, 640 after
        // the second.
        if (m_audio &&
            !WriteAudioUntil(static_cast<int64_t>(i + 1) * recipe.audioRate / recipe.frameRate, error))
            return false;
    }
    // INT64_MAX is cut to the sound available, so this writes whatever outlasts the pictures, or
    // all of it in a clip without video.
    if (m_audio && (!WriteAudioUntil(INT64_MAX, error) || !Send(m_audio, m_audioStream, nullptr, error)))
        return false;
    if (m_video && !Send(m_video, m_videoStream, nullptr, error)) return false;
    if (av_write_trailer(m_format) < 0) return error = "cannot write the trailer", false;
    // Passes anything left in the I/O buffer to WriteOutput before the string is moved away.
    avio_flush(m_io);
    bytes = std::move(m_output.bytes);
    return true;
}

}  // namespace

}  // namespace testsupport

// C linkage keeps the symbol name plain, so it can be looked up once the module is loaded. All
// three pointers are dereferenced, `error` included, so none may be null.
extern "C" __attribute__((visibility("default"))) bool OrvaneEncodeVideoClip(
    const testsupport::VideoClipRecipe* recipe, std::string* bytes, std::string* error) {
    testsupport::Encoder encoder;
    return encoder.Run(*recipe, *bytes, *error);
}
