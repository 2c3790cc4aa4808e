#pragma once
// The video codec (Root's g_BinkVideoCodec): opens movies through the video layer, reading them from the
// virtual file system, keeps every open movie, and decodes their frames into locked textures. The game's own
// movie format plays, and so does anything else the layer decodes.
//
// The codec is ready once InitSoundSystem has handed it a sound device; until then no frame is decoded.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SoundDevice;
class VideoBackend;
class VideoClock;
class VideoMovie;
}  // namespace platform

class VFSStream;
class VideoSoundStream;

// One open movie, owned by the codec between Open and Close.
class BinkMovie {
public:
    ~BinkMovie();
    BinkMovie(const BinkMovie&) = delete;
    BinkMovie& operator=(const BinkMovie&) = delete;

    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    uint32_t GetFrames() const;
    // The frame the next decode shows, counted from 1.
    uint32_t GetFrameNum() const;
    platform::VideoMovie* GetMovie() const { return m_movie.get(); }
    // Null when the codec has no sound device.
    VideoSoundStream* GetSound() const { return m_sound.get(); }
    // True once a picture of the movie has been decoded.
    bool HasPicture() const;

private:
    friend class BinkVideoCodec;
    BinkMovie() = default;

    std::unique_ptr<VideoSoundStream> m_sound;  // before the movie: the movie ends its sound as it closes
    std::unique_ptr<platform::VideoMovie> m_movie;
};

class BinkVideoCodec {
public:
    // Opens movies with the FFmpeg back end.
    BinkVideoCodec();
    // Opens movies with the given back end (tests pass the null one).
    explicit BinkVideoCodec(std::unique_ptr<platform::VideoBackend> backend);
    // Closes every open movie.
    virtual ~BinkVideoCodec();
    BinkVideoCodec(const BinkVideoCodec&) = delete;
    BinkVideoCodec& operator=(const BinkVideoCodec&) = delete;

    // Gives the movies' sound a device: 1 when it was set now; 0 when one was set before, or for no device
    // ("BinkVideoCodec: canntot init sound system" logged; the codec stays not ready).
    int32_t InitSoundSystem(platform::SoundDevice* device);
    // Begins loading the decoders in the background, for a caller that knows a movie is coming; the first
    // Open waits for them. With afterFrame the loading begins at the next FramePresented instead (or at the
    // first wait for it, or an Open): the loader holds the process's library lock all along, and a GL driver
    // takes that lock as it compiles the shaders of a frame's first draws.
    void StartLoadingDecoders(bool afterFrame = false);
    // Begins the loading that StartLoadingDecoders put off until a frame was presented; nothing otherwise.
    void FramePresented();
    // True while the decoders StartLoadingDecoders asked for are not yet loaded: an Open now would wait.
    // Waits up to `milliseconds` for them first (beginning a put-off loading at once).
    bool IsLoadingDecoders(int milliseconds = 0);
    // A new open movie of the file (a path of the virtual file system), or null with the failure logged.
    BinkMovie* Open(const char* file);
    // False, with the failure logged as Open logs it, for a file that Open refuses before decoding any of it
    // (no decoders, a missing file, a folder).
    bool CanOpen(const char* file) const;
    // 1 when the movie was open: it is closed and freed; 0 otherwise.
    int32_t Close(BinkMovie* movie);
    // Nonzero while the movie's current frame is not yet due; also keeps its sound fed.
    int32_t Wait(BinkMovie* movie);
    // Decodes the current frame into the destination (pixelFormat: the engine's pixel format id), `height`
    // rows `pitch` bytes apart. 1 when the movie moved on to the next frame (a looping movie wraps to its
    // first), 0 when the last frame of a non-looping movie was shown or the format has no mapping (then
    // nothing is copied).
    int32_t DecodeFrame(BinkMovie* movie, int32_t pixelFormat, void* destination, int32_t pitch,
                        int32_t height, int32_t loop);
    // Back to the first frame.
    int32_t GoToStart(BinkMovie* movie);
    // Closes every open movie and clears the ready flag; 0 when the codec was not ready.
    int32_t CloseAll();

    // The process's codec: the one made last and not yet destroyed, or null. Video textures reach it this
    // way, so one outliving it (closed at shutdown) finds none and has nothing to close.
    static BinkVideoCodec* GetInstance() { return s_instance; }

    int32_t IsReady() const { return m_ready; }
    int32_t GetOpenCount() const { return static_cast<int32_t>(m_movies.size()); }
    // The clock of the frame schedule of movies opened from now on; null, the steady clock. Outlives them.
    void SetClock(const platform::VideoClock* clock) { m_clock = clock; }

private:
    bool IsOpen(const BinkMovie* movie) const;
    // The file opened for reading, or null with the failure logged.
    VFSStream* OpenFile(const char* name) const;

    int32_t m_ready = 0;
    std::vector<BinkMovie*> m_movies;  // owned
    std::unique_ptr<platform::VideoBackend> m_backend;
    platform::SoundDevice* m_soundDevice = nullptr;
    bool m_soundSystemSet = false;
    bool m_loadingPutOff = false;
    const platform::VideoClock* m_clock = nullptr;

    static BinkVideoCodec* s_instance;
};
