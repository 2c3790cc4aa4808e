// The FFmpeg back end, as the program sees it: the module that holds FFmpeg (FfmpegVideoModule.h) is loaded
// when the first movie opens, from the "lib" folder beside the running program and nowhere else, so neither
// the environment nor the game's data can make the program load other code. A module that is missing or
// does not load is logged once; every movie then fails to open and the players carry on without video. Its
// hundred-odd libraries take a while to load: StartLoading loads them on a thread of their own meanwhile.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <system_error>

#include "platform/PlatformLog.h"
#include "platform/video/FfmpegVideoModule.h"
#include "platform/video/VideoBackend.h"
#include "platform/video/VideoReader.h"

namespace platform {
namespace {

// The folder of the running program's file, with its trailing '/'; empty when it cannot be read.
std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
    path.resize(static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The module and its open function, or the reason it cannot be used. Logs nothing, so that it may run on a
// thread of its own.
struct ModuleLoad {
    FfmpegVideoOpenFunction open = nullptr;
    std::string error;
};

ModuleLoad LoadModule() {
    ModuleLoad load;
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        load.error = "Video: cannot find the program's folder; movies will not play\n";
        return load;
    }
    const std::string path = folder + "lib/" + kFfmpegVideoModuleFile;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        load.error = std::string("Video: cannot load the video module: ") + (reason ? reason : path.c_str()) +
                     "; movies will not play\n";
        return load;
    }
    load.open = reinterpret_cast<FfmpegVideoOpenFunction>(dlsym(module, kFfmpegVideoOpenSymbol));
    if (!load.open) {
        load.error = "Video: the video module " + path + " has no " + kFfmpegVideoOpenSymbol +
                     "; movies will not play\n";
        dlclose(module);
    }
    return load;
}

// The module as the program knows it: being loaded, loaded (or refused), or not yet asked for.
struct ModuleState {
    std::future<ModuleLoad> pending;
    bool settled = false;
    FfmpegVideoOpenFunction open = nullptr;
};

ModuleState& Module() {
    static ModuleState state;
    return state;
}

// The module's open function, or null when the module cannot be used. Loaded once and never unloaded: movies
// and their decoders may live until the program ends.
FfmpegVideoOpenFunction ModuleOpenFunction() {
    ModuleState& module = Module();
    if (!module.settled) {
        const ModuleLoad load = module.pending.valid() ? module.pending.get() : LoadModule();
        if (!load.open) Log(LogLevel::Error, "%s", load.error.c_str());
        module.open = load.open;
        module.settled = true;
    }
    return module.open;
}

// A movie whose pictures come from the module. The reader is declared first, so the stream that reads it
// goes first.
class ModuleMovie final : public VideoMovie {
public:
    ModuleMovie(std::unique_ptr<VideoReader> reader, const VideoOpenOptions& options)
        : VideoMovie(options.clock), m_reader(std::move(reader)), m_sink(options.audio) {}

    bool Open(FfmpegVideoOpenFunction open, std::string& error) {
        m_stream.reset(open(m_reader.get(), m_sink, &error));
        if (!m_stream) return false;
        const FfmpegVideoStream::Format format = m_stream->GetFormat();
        Describe(format.width, format.height, format.frameRate, format.frameCount, format.exactCount);
        return true;
    }

private:
    Picture DecodeNextPicture(uint8_t* bgra, int stride) override {
        std::string error;
        switch (m_stream->DecodeNextPicture(bgra, stride, error)) {
            case FfmpegVideoStream::Picture::Decoded:
                return Picture::Decoded;
            case FfmpegVideoStream::Picture::End:
                return Picture::End;
            case FfmpegVideoStream::Picture::Failed:
                break;
        }
        SetError(std::move(error));
        return Picture::Failed;
    }
    void FinishStream() override { m_stream->FinishStream(); }
    bool RewindStream() override {
        std::string error;
        if (m_stream->RewindStream(error)) return true;
        SetError(std::move(error));
        return false;
    }

    std::unique_ptr<VideoReader> m_reader;
    VideoAudioSink* m_sink;
    std::unique_ptr<FfmpegVideoStream> m_stream;
};

class FfmpegVideoBackend final : public VideoBackend {
public:
    void StartLoading() override {
        ModuleState& module = Module();
        if (module.settled || module.pending.valid()) return;
        try {
            module.pending = std::async(std::launch::async, LoadModule);
        } catch (const std::system_error&) {
            // No thread to spare: the first movie loads the module itself.
        }
    }

    bool IsLoading(int milliseconds) const override {
        const ModuleState& module = Module();
        return !module.settled && module.pending.valid() &&
               module.pending.wait_for(std::chrono::milliseconds(milliseconds)) != std::future_status::ready;
    }

    std::unique_ptr<VideoMovie> Open(std::unique_ptr<VideoReader> reader, const VideoOpenOptions& options,
                                     std::string& error) override {
        if (!reader) {
            error = "no video file";
            return nullptr;
        }
        const FfmpegVideoOpenFunction open = ModuleOpenFunction();
        if (!open) {
            error = "the video module is not loaded";
            return nullptr;
        }
        auto movie = std::make_unique<ModuleMovie>(std::move(reader), options);
        if (!movie->Open(open, error)) return nullptr;
        error.clear();
        return movie;
    }
};

}  // namespace

std::unique_ptr<VideoBackend> CreateFfmpegVideoBackend() {
    return std::make_unique<FfmpegVideoBackend>();
}

}  // namespace platform
