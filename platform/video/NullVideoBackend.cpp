// The null twin: every movie is opaque black, with the geometry it was given, and reads nothing.
#include <algorithm>
#include <cstring>

#include "platform/video/VideoBackend.h"
#include "platform/video/VideoReader.h"

namespace platform {
namespace {

class NullMovie final : public VideoMovie {
public:
    NullMovie(std::unique_ptr<VideoReader> reader, const NullVideoSpec& spec, const VideoClock* clock)
        : VideoMovie(clock), m_reader(std::move(reader)) {
        Describe(spec.width, spec.height, spec.frameRate, spec.frameCount, true);
    }

private:
    Picture DecodeNextPicture(uint8_t* bgra, int stride) override {
        if (m_next > FrameCount()) return Picture::End;
        ++m_next;
        for (int y = 0; y < Height(); ++y) {
            uint8_t* row = bgra + static_cast<ptrdiff_t>(y) * stride;
            std::memset(row, 0, static_cast<size_t>(Width()) * 4);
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
    explicit NullVideoBackend(const NullVideoSpec& spec) : m_spec(spec) {
        m_spec.width = std::clamp(m_spec.width, 1, 8192);
        m_spec.height = std::clamp(m_spec.height, 1, 8192);
        m_spec.frameCount = std::max(m_spec.frameCount, 1);
    }

    std::unique_ptr<VideoMovie> Open(std::unique_ptr<VideoReader> reader, const VideoOpenOptions& options,
                                     std::string& error) override {
        if (!reader) {
            error = "no video file";
            return nullptr;
        }
        error.clear();
        return std::make_unique<NullMovie>(std::move(reader), m_spec, options.clock);
    }

private:
    NullVideoSpec m_spec;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateNullVideoBackend(const NullVideoSpec& spec) {
    return std::make_unique<NullVideoBackend>(spec);
}

}  // namespace platform
