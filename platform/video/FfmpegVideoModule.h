#pragma once
// The seam between the program and its FFmpeg module. FFmpeg brings over a hundred shared libraries, whose
// loading would slow every start; so the FFmpeg back end lives in a module of its own, loaded when the first
// movie opens, and the program links none of them. The module's file is kFfmpegVideoModuleFile in the "lib"
// folder beside the running program; it gives one C function, kFfmpegVideoOpenSymbol, of the type
// FfmpegVideoOpenFunction. Everything else passes through the abstract classes below (and VideoReader and
// VideoAudioSink), which have no code outside their headers, so neither side needs the other's symbols.
// Main thread only.
#include <cstdint>
#include <string>

namespace platform {

class VideoAudioSink;
class VideoReader;

// A movie as the module decodes it: what VideoMovie asks of a back end.
class FfmpegVideoStream {
public:
    enum class Picture { Decoded, End, Failed };

    struct Format {
        int width = 0;
        int height = 0;
        double frameRate = 0.0;  // 0 when the file does not say
        int frameCount = 0;      // below 1 when unknown
        bool exactCount = false;
    };

    virtual ~FfmpegVideoStream() = default;

    // The movie's geometry, known once the stream is open.
    virtual Format GetFormat() const = 0;
    // Decodes the stream's next frame into `bgra` (Width x Height pixels of the bytes B, G, R, A, `stride`
    // bytes a row). End when the stream has no more frames; Failed with `error` set.
    virtual Picture DecodeNextPicture(uint8_t* bgra, int stride, std::string& error) = 0;
    // Delivers what remains of the sound after the last frame.
    virtual void FinishStream() = 0;
    // Puts the stream back before its first frame; false with `error` set.
    virtual bool RewindStream(std::string& error) = 0;
};

// Opens the movie that `reader` reads, its sound going to `audio` (may be null). The caller keeps the reader
// and the sink alive until it deletes the stream. Null on failure, with `*error` set to a line to log.
using FfmpegVideoOpenFunction = FfmpegVideoStream* (*)(VideoReader* reader, VideoAudioSink* audio,
                                                       std::string* error);

inline constexpr char kFfmpegVideoModuleFile[] = "liborvane_video_ffmpeg.so";
inline constexpr char kFfmpegVideoOpenSymbol[] = "OrvaneOpenFfmpegVideo";

}  // namespace platform
