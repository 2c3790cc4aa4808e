// Opens arbitrary bytes as a movie and plays a few frames into every pixel layout, with a sound sink
// attached.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoAudioSink.h"
#include "platform/video/VideoBackend.h"
#include "platform/video/VideoReader.h"

namespace {

// Every frame is due at once.
class StoppedClock final : public platform::VideoClock {
public:
    double Seconds() const override { return 0.0; }
};

class CheckingSink final : public platform::VideoAudioSink {
public:
    bool Begin(int sampleRate, int channels) override {
        m_channels = channels;
        return sampleRate > 0 && (channels == 1 || channels == 2);
    }
    void Write(const int16_t* samples, int frames) override {
        // Reads every sample handed over, so a short buffer shows up under the address sanitizer.
        for (int64_t i = 0; i < static_cast<int64_t>(frames) * m_channels; ++i) m_sum += samples[i];
    }
    void End() override {}

private:
    int m_channels = 0;
    int64_t m_sum = 0;
};

constexpr platform::VideoPixelFormat kFormats[] = {
    platform::VideoPixelFormat::XRGB8888, platform::VideoPixelFormat::ARGB8888,
    platform::VideoPixelFormat::RGB888,   platform::VideoPixelFormat::RGB565,
    platform::VideoPixelFormat::XRGB1555, platform::VideoPixelFormat::ARGB4444,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<platform::VideoBackend> backend = platform::CreateFfmpegVideoBackend();
    StoppedClock clock;
    CheckingSink sink;
    platform::VideoOpenOptions options;
    options.audio = &sink;
    options.clock = &clock;
    std::string error;
    auto movie = backend->Open(
        std::make_unique<platform::VideoMemoryReader>(std::string(reinterpret_cast<const char*>(data), size)),
        options, error);
    if (!movie) return 0;

    // Large claimed pictures get fewer frames, keeping each input quick.
    const int64_t area = static_cast<int64_t>(movie->Width()) * movie->Height();
    const int frames = static_cast<int>(std::clamp<int64_t>((int64_t{1} << 21) / area, 1, 12));
    std::vector<uint8_t> buffer(static_cast<size_t>(area) * 4);
    for (int i = 0; i < frames; ++i) {
        if (!movie->DecodeFrame()) break;
        const platform::VideoPixelFormat format = kFormats[i % std::size(kFormats)];
        movie->CopyToBuffer(buffer.data(), movie->Width() * platform::VideoBytesPerPixel(format),
                            movie->Height(), format);
        if (movie->FrameNumber() == movie->FrameCount() && i % 2 == 0) break;
        if (!movie->NextFrame()) break;
    }
    if (movie->GoToStart()) movie->DecodeFrame();
    return 0;
}
