#pragma once
// One open movie: its size and rate, a 1-based frame counter, the frame schedule kept by a clock, and the
// current picture copied into a caller's buffer in one of the texture layouts. Back ends (FFmpeg, null) only
// supply pictures; counting, timing and copying live here, so every back end behaves alike. A player's turn,
// once per rendered frame:
//     if (!movie.Wait()) { movie.DecodeFrame(); movie.CopyToBuffer(...);
//                          if (last frame and not looping) stop; else movie.NextFrame(); }
// Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Layouts of a destination buffer. Multi-byte pixels are little-endian words with the first-named channel in
// the top bits: XRGB8888 is stored as the bytes B, G, R, X, and RGB888 as B, G, R. X bits are written as
// ones.
enum class VideoPixelFormat { XRGB8888, ARGB8888, RGB888, RGB565, XRGB1555, ARGB4444 };

// Bytes per pixel of a layout.
int VideoBytesPerPixel(VideoPixelFormat format);

// Time source of the frame schedule; tests substitute their own.
class VideoClock {
public:
    virtual ~VideoClock() = default;
    // Seconds from any fixed origin; never goes back.
    virtual double Seconds() const = 0;
};

class VideoMovie {
public:
    virtual ~VideoMovie();
    VideoMovie(const VideoMovie&) = delete;
    VideoMovie& operator=(const VideoMovie&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double FrameRate() const { return m_frameRate; }
    // Frames in the movie: exact when the file records it; otherwise an estimate from the duration, kept
    // ahead of the frames decoded until the end of the stream settles it. A file holding fewer frames than it
    // promised is settled the same way, when decoding runs out.
    int FrameCount() const { return m_frameCount; }
    // The current frame, 1 to FrameCount(): the one DecodeFrame decodes.
    int FrameNumber() const { return m_frameNumber; }
    // The frames the file recorded when decoding ran out before them (a file cut short); 0 otherwise.
    int PromisedFrameCount() const { return m_promisedFrames; }

    // True while the current frame is not yet due. Frame n is due (n - 1) / FrameRate() seconds after the
    // movie opened or went back to its start; a frame taken much later than due restarts the schedule from
    // itself, so a stall never makes the movie race to catch up.
    bool Wait() const;
    // Decodes the current frame into the movie's picture (frames passed by NextFrame without decoding are
    // decoded on the way). When the stream ends early, the count shrinks to the frames it had and the last
    // one stays current. False when the decoder fails (message in Error()); the previous picture stays.
    bool DecodeFrame();
    // Copies the picture into `destination`: min(rows, Height()) rows of Width() pixels, `pitch` bytes apart;
    // bytes past each row's pixels are left alone. False, with nothing written, for a null destination, a
    // pitch shorter than a row, or no picture decoded yet.
    bool CopyToBuffer(void* destination, int pitch, int rows, VideoPixelFormat format);
    // Moves to the next frame; after the last one, back to the first (GoToStart). False when that fails.
    bool NextFrame();
    // Back to frame 1; the schedule starts again now. False when the file cannot be rewound (see Error()).
    bool GoToStart();
    // True once DecodeFrame has decoded a picture.
    bool HasPicture() const { return m_hasPicture; }
    // The last failure, as a line the caller can log; empty when nothing failed.
    const std::string& Error() const { return m_error; }

protected:
    enum class Picture { Decoded, End, Failed };

    // `clock` outlives the movie; null means the system's steady clock.
    explicit VideoMovie(const VideoClock* clock);
    // Back ends describe the movie once while opening. A frame count below 1 means unknown.
    void Describe(int width, int height, double frameRate, int frameCount, bool exactCount);
    void SetError(std::string message) { m_error = std::move(message); }

    // Decodes the stream's next frame into `bgra`: Width() x Height() pixels of the bytes B, G, R, A,
    // `stride` bytes a row. End when the stream has no more frames; Failed after SetError.
    virtual Picture DecodeNextPicture(uint8_t* bgra, int stride) = 0;
    // Called when the last frame by an exact count has been decoded, so a back end can deliver what remains
    // of the sound before the player stops.
    virtual void FinishStream() {}
    // Puts the stream back before its first frame; false after SetError.
    virtual bool RewindStream() = 0;

private:
    double Now() const;
    double DueTime(int frame) const;

    const VideoClock* m_clock;
    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 25.0;
    int m_frameCount = 0;
    bool m_exactCount = false;
    int m_frameNumber = 1;
    int m_decoded = 0;  // frames of the stream decoded since the start
    int m_promisedFrames = 0;
    double m_start = 0.0;
    std::vector<uint8_t> m_picture;  // BGRA, m_stride bytes a row
    bool m_hasPicture = false;
    int m_stride = 0;
    std::string m_error;
};

}  // namespace platform
