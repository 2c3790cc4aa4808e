// The null twin: every movie is opaque black, with the geometry it was given, and reads nothing.
#include <algorithm>
#include <cstring>

#include "platform/video/VideoBackend.h"
#include "platform/video/VideoReader.h"

namespace platform {
namespace {

// Holds the reader without touching it, since an opened movie owns its reader.
class NullMovie final : public VideoMovie {
public:
    NullMovie(std::unique_ptr<VideoReader> reader, const NullVideoFormat& movieFormat,
              const VideoClock* clock)
        : VideoMovie(clock), m_reader(std::move(reader)) {
        Describe(movieFormat.width, movieFormat.height, movieFormat.frameRate, movieFormat.frameCount, true);
    }

private:
    Picture DecodeNextPicture(uint8_t* bgra, int stride) override {
        // m_next is the 1-based frame to hand out: with 25 frames, 25 calls return Decoded and the
        // next one End, until a rewind.
        if (m_next > FrameCount()) return Picture::End;
        ++m_next;
        for (int y = 0; y < Height(); ++y) {
            uint8_t* row = bgra + static_cast<ptrdiff_t>(y) * stride;
            std::memset(row, 0, static_cast<size_t>(Width()) * 4);
            // The memset cleared alpha along with the colours, so each pixel's fourth byte is set
            // back to opaque. Bytes between the row's pixels and the stride stay untouched.
            for (int x = 0; x < Width(); ++x) row[x * 4 + 3] = 0xFF;
        }
        return Picture::Decoded;
    }

    bool RewindStream() override {
        m_next = 1;
        return true;
    }

    std::unique_ptr<VideoReader> m_reader;
    int m_next = 1;
};

class NullVideoBackend final : public VideoBackend {
public:
    // The clamps keep the picture non-empty and bounded. A count below 1 must not get through:
    // Describe would take it as unknown and store INT_MAX, making the movie practically endless.
    // The frame rate passes as given because Describe replaces an unusable one.
    explicit NullVideoBackend(const NullVideoFormat& movieFormat) : m_format(movieFormat) {
        m_format.width = std::clamp(m_format.width, 1, 8192);
        m_format.height = std::clamp(m_format.height, 1, 8192);
        m_format.frameCount = std::max(m_format.frameCount, 1);
    }

    std::unique_ptr<VideoMovie> Open(std::unique_ptr<VideoReader> reader, const VideoOpenOptions& options,
                                     std::string& error) override {
        if (!reader) {
            error = "no video file";
            return nullptr;
        }
        error.clear();
        return std::make_unique<NullMovie>(std::move(reader), m_format, options.clock);
    }

private:
    NullVideoFormat m_format;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateNullVideoBackend(const NullVideoFormat& movieFormat) {
    return std::make_unique<NullVideoBackend>(movieFormat);
}

}  // namespace platform
