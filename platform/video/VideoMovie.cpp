/*
 * Tracks a movie's place with two counters: the frame wanted (m_frameNumber) and the frames taken
 * from the stream (m_decoded). DecodeFrame pulls pictures from the back end until the second
 * reaches the first, and CopyToBuffer converts the one stored BGRA picture row by row. Due times
 * all derive from m_start, so moving it shifts the whole schedule. Describe must come first, as it
 * sizes the picture and starts that schedule.
 */
#include "platform/video/VideoMovie.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// A frame taken this much later than due restarts the schedule (a loading stall, a debugger break).
constexpr double kLateSeconds = 0.25;
// Stands in for a rate that is not finite, not positive or above 1000.
constexpr double kDefaultFrameRate = 25.0;
// Decoders may write a little past the last row with wide vector stores.
constexpr size_t kPicturePadding = 64;

class SteadyClock final : public VideoClock {
public:
    double Seconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

// Rounds an 8-bit channel to `bits` bits.
inline uint32_t Narrow(uint8_t value, int bits) {
    // Adding 127 rounds to nearest: 128 at 5 bits gives (128 * 31 + 127) / 255 = 16, and 255 gives
    // the full 31.
    const uint32_t top = (1u << bits) - 1;
    return (value * top + 127) / 255;
}

// Writing byte by byte fixes the little-endian order on any host and needs no alignment of the
// destination.
inline void Store16(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void PackRow(const uint8_t* bgra, uint8_t* out, int width, VideoPixelFormat format) {
    switch (format) {
        case VideoPixelFormat::ARGB8888:
            std::memcpy(out, bgra, static_cast<size_t>(width) * 4);
            break;
        case VideoPixelFormat::XRGB8888:
            for (int x = 0; x < width; ++x, bgra += 4, out += 4) {
                out[0] = bgra[0];
                out[1] = bgra[1];
                out[2] = bgra[2];
                out[3] = 0xFF;
            }
            break;
        case VideoPixelFormat::RGB888:
            for (int x = 0; x < width; ++x, bgra += 4, out += 3) {
                out[0] = bgra[0];
                out[1] = bgra[1];
                out[2] = bgra[2];
            }
            break;
        // Pure red, the bytes 0, 0, 255, 255, becomes 31 << 11 = 0xF800, stored as 00 F8.
        case VideoPixelFormat::RGB565:
            for (int x = 0; x < width; ++x, bgra += 4, out += 2)
                Store16(out, Narrow(bgra[2], 5) << 11 | Narrow(bgra[1], 6) << 5 | Narrow(bgra[0], 5));
            break;
        case VideoPixelFormat::XRGB1555:
            for (int x = 0; x < width; ++x, bgra += 4, out += 2)
                Store16(out,
                        0x8000u | Narrow(bgra[2], 5) << 10 | Narrow(bgra[1], 5) << 5 | Narrow(bgra[0], 5));
            break;
        case VideoPixelFormat::ARGB4444:
            for (int x = 0; x < width; ++x, bgra += 4, out += 2)
                Store16(out, Narrow(bgra[3], 4) << 12 | Narrow(bgra[2], 4) << 8 | Narrow(bgra[1], 4) << 4 |
                                 Narrow(bgra[0], 4));
            break;
    }
}

}  // namespace

int VideoBytesPerPixel(VideoPixelFormat format) {
    switch (format) {
        case VideoPixelFormat::XRGB8888:
        case VideoPixelFormat::ARGB8888:
            return 4;
        case VideoPixelFormat::RGB888:
            return 3;
        case VideoPixelFormat::RGB565:
        case VideoPixelFormat::XRGB1555:
        case VideoPixelFormat::ARGB4444:
            return 2;
    }
    // A value outside the enum; CopyToBuffer takes 0 as a refusal.
    return 0;
}

VideoMovie::VideoMovie(const VideoClock* clock) : m_clock(clock) {
    static const SteadyClock steady;
    if (!m_clock) m_clock = &steady;
}

VideoMovie::~VideoMovie() = default;

void VideoMovie::Describe(int width, int height, double frameRate, int frameCount, bool exactCount) {
    m_width = width;
    m_height = height;
    m_frameRate =
        std::isfinite(frameRate) && frameRate > 0.0 && frameRate <= 1000.0 ? frameRate : kDefaultFrameRate;
    m_exactCount = exactCount && frameCount > 0;
    // An unknown count becomes INT_MAX, so NextFrame keeps advancing until the stream's end
    // supplies the real one.
    m_frameCount = frameCount > 0 ? frameCount : INT_MAX;
    m_stride = width * 4;
    m_picture.assign(static_cast<size_t>(m_stride) * static_cast<size_t>(height) + kPicturePadding, 0);
    m_hasPicture = false;
    m_frameNumber = 1;
    m_decoded = 0;
    m_promisedFrames = 0;
    m_start = Now();
}

double VideoMovie::Now() const {
    return m_clock->Seconds();
}

// At 25 frames a second, frame 1 is due at m_start and frame 26 one second later.
double VideoMovie::DueTime(int frame) const {
    return m_start + (frame - 1) / m_frameRate;
}

bool VideoMovie::Wait() const {
    return Now() < DueTime(m_frameNumber);
}

bool VideoMovie::DecodeFrame() {
    // Asking again for the same frame keeps its picture and leaves the schedule alone.
    if (m_decoded == m_frameNumber) return true;
    const double now = Now();
    // At 25 frames a second, frame 51 is due at 2 s; taken at 5 s, it moves the start to 3 s, so
    // frame 52 is due at 5.04 s.
    if (now - DueTime(m_frameNumber) > kLateSeconds) m_start = now - (m_frameNumber - 1) / m_frameRate;

    // Skipped frames are decoded into the same buffer, each overwriting the one before.
    while (m_decoded < m_frameNumber) {
        switch (DecodeNextPicture(m_picture.data(), m_stride)) {
            case Picture::Decoded:
                ++m_decoded;
                m_hasPicture = true;
                break;
            case Picture::End:
                if (m_decoded == 0) {
                    SetError("the video has no frames");
                    return false;
                }
                // The file promised more frames than it holds: the last one it had is the last.
                if (m_exactCount) m_promisedFrames = m_frameCount;
                // If 100 frames were promised and the stream ends after 80, frame 81 falls back to
                // 80 and the picture already held stays current.
                m_frameCount = m_frameNumber = m_decoded;
                m_exactCount = true;
                return true;
            case Picture::Failed:
                return false;
        }
    }
    // With an estimate of 50, decoding frame 50 raises the count to 51, so NextFrame tries another
    // frame instead of rewinding.
    if (!m_exactCount && m_decoded >= m_frameCount) {
        // An estimate ran short: there may be more, and the end of the stream settles it.
        m_frameCount = m_decoded + 1;
    }
    if (m_exactCount && m_decoded == m_frameCount) FinishStream();
    return true;
}

bool VideoMovie::CopyToBuffer(void* destination, int pitch, int rows, VideoPixelFormat format) {
    const int bytesPerPixel = VideoBytesPerPixel(format);
    if (!destination || bytesPerPixel == 0) {
        SetError("no destination buffer for the video frame");
        return false;
    }
    // A negative pitch is refused here as well.
    if (pitch < m_width * bytesPerPixel) {
        SetError("the destination pitch is shorter than a video row");
        return false;
    }
    if (!m_hasPicture) {
        SetError("no video frame decoded yet");
        return false;
    }
    // Zero or negative rows copy nothing and still succeed.
    const int count = rows < m_height ? rows : m_height;
    auto* out = static_cast<uint8_t*>(destination);
    for (int y = 0; y < count; ++y)
        PackRow(m_picture.data() + static_cast<size_t>(y) * m_stride, out + static_cast<ptrdiff_t>(y) * pitch,
                m_width, format);
    return true;
}

// Moves only the counter; the picture changes at the next DecodeFrame.
bool VideoMovie::NextFrame() {
    if (m_frameNumber < m_frameCount) {
        ++m_frameNumber;
        return true;
    }
    return GoToStart();
}

bool VideoMovie::GoToStart() {
    // Rewinding comes first, so a failure leaves the counters and schedule as they were.
    if (!RewindStream()) return false;
    // Forces frame 1 to be decoded afresh; until then the old picture can still be copied.
    m_decoded = 0;
    m_frameNumber = 1;
    m_start = Now();
    return true;
}

}  // namespace platform
