#pragma once
// Opens movies. Two back ends: FFmpeg, which plays whatever FFmpeg decodes (the game's own video format
// included), and a null twin that plays black frames of a set geometry without reading anything.
// Callers hold a VideoBackend and never ask which one they got. Main thread only.
#include <memory>
#include <string>

#include "platform/video/VideoMovie.h"

namespace platform {

class VideoAudioSink;
class VideoReader;

struct VideoOpenOptions {
    // Receives the movie's sound; may be null, and the movie then plays silently. Must outlive the movie.
    VideoAudioSink* audio = nullptr;
    // Drives the frame schedule; null means the system's steady clock. Must outlive the movie.
    const VideoClock* clock = nullptr;
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    // Begins, in the background, what the first Open needs and would otherwise do itself; that Open waits
    // for it. For a caller that knows a movie is coming.
    virtual void StartLoading() {}
    // True while what StartLoading began is still under way, so that an Open now would wait for it; waits up
    // to `milliseconds` for it to end first.
    virtual bool IsLoading(int milliseconds = 0) const {
        (void)milliseconds;
        return false;
    }
    // Opens the movie that `reader` reads; the movie owns the reader from then on. Returns null on failure
    // (no reader, unreadable data, no video stream, no decoder) with `error` set to a line the caller can
    // log.
    virtual std::unique_ptr<VideoMovie> Open(std::unique_ptr<VideoReader> reader,
                                             const VideoOpenOptions& options, std::string& error) = 0;
};

std::unique_ptr<VideoBackend> CreateFfmpegVideoBackend();

// Geometry of every movie the null back end opens.
struct NullVideoFormat {
    int width = 640;
    int height = 480;
    double frameRate = 25.0;
    int frameCount = 25;
};

// Opens every reader as an opaque black movie of the given geometry; a missing reader still fails.
std::unique_ptr<VideoBackend> CreateNullVideoBackend(const NullVideoFormat& movieFormat = {});

}  // namespace platform
