/*
 * Opens movies from virtual file system streams through a video back end and hands out raw
 * BinkMovie pointers that the codec itself owns. The list of open movies is the authority: calls
 * that take a movie look its pointer up there before using it. A player calls Wait until the
 * current frame is due, then DecodeFrame, which copies the picture and steps on, until that
 * returns 0. Loading the decoders can be put off by a flag, which the next presented frame, a
 * timed wait or Open clears.
 */
#include "media/BinkVideoCodec.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/Log.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "media/VideoSoundStream.h"
#include "platform/video/VideoBackend.h"
#include "platform/video/VideoReader.h"
#include "render/PixelFormat.h"

namespace {

// A movie's bytes from a file of the virtual file system.
class VfsVideoReader final : public platform::VideoReader {
public:
    // Takes ownership of the stream and deletes it with the reader.
    explicit VfsVideoReader(VFSStream* file) : m_file(file) {}
    ~VfsVideoReader() override { delete m_file; }

    int64_t Read(void* buffer, int64_t size) override {
        // The stream counts in 32 bits, so a larger request is cut to INT32_MAX and comes back as
        // a short read.
        const auto count = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
        int32_t read = 0;
        // Only a failure with no bytes read and before the end of the file is an error. Bytes that
        // did arrive are returned even if the call failed, and the end of the file gives 0.
        if (!m_file->Read(buffer, count, &read) && read == 0 && !m_file->IsEOF()) return -1;
        return read;
    }
    bool Seek(int64_t position) override {
        // Positions the 32-bit stream cannot express are refused, as the cast would otherwise seek
        // somewhere else.
        if (position < 0 || position > INT32_MAX) return false;
        return m_file->Seek(static_cast<int32_t>(position), kSeekStart) != 0;
    }
    int64_t Size() const override { return m_file->GetSize(); }

private:
    VFSStream* m_file;
};

// The engine pixel formats a movie is copied into, with the video layer's layout of each.
struct FormatMapping {
    int32_t pixelFormat;
    platform::VideoPixelFormat layout;
};
constexpr FormatMapping kFormatMappings[] = {
    {PIXELFORMAT_ARGB_8888, platform::VideoPixelFormat::ARGB8888},
    {PIXELFORMAT_ARGB_4444, platform::VideoPixelFormat::ARGB4444},
    {PIXELFORMAT_RGB_888, platform::VideoPixelFormat::RGB888},
    {PIXELFORMAT_RGB_565, platform::VideoPixelFormat::RGB565},
    {PIXELFORMAT_XRGB_8888, platform::VideoPixelFormat::XRGB8888},
    {PIXELFORMAT_XRGB_1555, platform::VideoPixelFormat::XRGB1555},
};

// False for the formats a movie is never copied into.
bool MapPixelFormat(int32_t pixelFormat, platform::VideoPixelFormat& out) {
    for (const FormatMapping& mapping : kFormatMappings) {
        if (mapping.pixelFormat != pixelFormat) continue;
        out = mapping.layout;
        return true;
    }
    // The output is left unset here, so callers must test the result before using it.
    return false;
}

}  // namespace

// Defined here because the header only declares the sound and movie classes, and unique_ptr needs
// the complete types to delete them.
BinkMovie::~BinkMovie() = default;

// This and the other getters use m_movie unchecked: Open deletes a BinkMovie whose back end gave
// none, so no caller receives one.
uint32_t BinkMovie::GetWidth() const {
    return static_cast<uint32_t>(m_movie->Width());
}

uint32_t BinkMovie::GetHeight() const {
    return static_cast<uint32_t>(m_movie->Height());
}

uint32_t BinkMovie::GetFrames() const {
    return static_cast<uint32_t>(m_movie->FrameCount());
}

uint32_t BinkMovie::GetFrameNum() const {
    return static_cast<uint32_t>(m_movie->FrameNumber());
}

bool BinkMovie::HasPicture() const {
    return m_movie->HasPicture();
}

BinkVideoCodec::BinkVideoCodec() : BinkVideoCodec(platform::CreateFfmpegVideoBackend()) {}

BinkVideoCodec* BinkVideoCodec::s_instance = nullptr;

BinkVideoCodec::BinkVideoCodec(std::unique_ptr<platform::VideoBackend> backend)
    : m_backend(std::move(backend)) {
    s_instance = this;
}

BinkVideoCodec::~BinkVideoCodec() {
    // A newer codec may have taken the place since; its registration must stay.
    if (s_instance == this) s_instance = nullptr;
    // Movies opened after a CloseAll are closed too.
    for (BinkMovie* movie : m_movies) delete movie;
}

int32_t BinkVideoCodec::InitSoundSystem(platform::SoundDevice* device) {
    // The flag outlives CloseAll, so the first device stays and a later call returns 0 without
    // setting m_ready again.
    if (m_soundSystemSet) return 0;
    if (!device) {
        LogError("BinkVideoCodec: canntot init sound system\n");
        return 0;
    }
    m_soundDevice = device;
    m_soundSystemSet = true;
    m_ready = 1;
    return 1;
}

void BinkVideoCodec::StartLoadingDecoders(bool afterFrame) {
    // Without a back end there is nothing to put off, and the call falls through to clear the
    // flag.
    if (afterFrame && m_backend) {
        m_loadingPutOff = true;
        return;
    }
    m_loadingPutOff = false;
    if (m_backend) m_backend->StartLoading();
}

void BinkVideoCodec::FramePresented() {
    if (m_loadingPutOff) StartLoadingDecoders();
}

bool BinkVideoCodec::IsLoadingDecoders(int milliseconds) {
    if (m_loadingPutOff) {
        // A plain poll reports a put-off loading as pending without starting it; only a caller
        // willing to wait triggers it.
        if (milliseconds <= 0) return true;
        StartLoadingDecoders();
    }
    return m_backend && m_backend->IsLoading(milliseconds);
}

// The caller owns the returned stream: CanOpen deletes it at once, Open passes it to the reader.
VFSStream* BinkVideoCodec::OpenFile(const char* name) const {
    if (!m_backend) {
        LogError("BinkVideoCodec: cannot open video '%s': no video decoder\n", name);
        return nullptr;
    }
    // A folder is no movie, though the disk may let it be opened.
    VFSStream* stream = VFS::IsDirectory(name) ? nullptr : VFS::OpenRead(name);
    if (!stream) LogError("BinkVideoCodec: cannot open video '%s'\n", name);
    return stream;
}

bool BinkVideoCodec::CanOpen(const char* file) const {
    VFSStream* stream = OpenFile(file ? file : "");
    delete stream;
    return stream != nullptr;
}

BinkMovie* BinkVideoCodec::Open(const char* file) {
    const char* name = file ? file : "";
    VFSStream* stream = OpenFile(name);
    if (!stream) return nullptr;
    auto* movie = new BinkMovie();
    // Made before the back end opens the movie, because the options carry a raw pointer to it.
    // With no device that pointer is null.
    if (m_soundDevice) movie->m_sound = std::make_unique<VideoSoundStream>(m_soundDevice);
    platform::VideoOpenOptions options;
    options.audio = movie->m_sound.get();
    options.clock = m_clock;
    std::string error;
    // The back end loads the decoders itself if they are not loaded yet.
    m_loadingPutOff = false;
    // The reader now owns the stream, so the failure path below deletes only the movie. OpenFile
    // has already turned away a codec without a back end.
    movie->m_movie = m_backend->Open(std::make_unique<VfsVideoReader>(stream), options, error);
    if (!movie->m_movie) {
        LogError("BinkVideoCodec: cannot open video '%s': %s\n", name, error.c_str());
        delete movie;
        return nullptr;
    }
    m_movies.push_back(movie);
    return movie;
}

// Compares addresses only and never looks inside the movie, so a pointer kept after Close can be
// asked about.
bool BinkVideoCodec::IsOpen(const BinkMovie* movie) const {
    return movie && std::find(m_movies.begin(), m_movies.end(), movie) != m_movies.end();
}

int32_t BinkVideoCodec::Close(BinkMovie* movie) {
    const auto found = std::find(m_movies.begin(), m_movies.end(), movie);
    if (!movie || found == m_movies.end()) return 0;
    m_movies.erase(found);
    delete movie;
    return 1;
}

int32_t BinkVideoCodec::Wait(BinkMovie* movie) {
    // An unknown movie counts as not yet due, which keeps a player from going on to decode it.
    if (!IsOpen(movie)) return 1;
    if (movie->m_sound) movie->m_sound->Service();
    return movie->m_movie->Wait() ? 1 : 0;
}

int32_t BinkVideoCodec::DecodeFrame(BinkMovie* movie, int32_t pixelFormat, void* destination, int32_t pitch,
                                    int32_t height, int32_t loop) {
    if (!IsOpen(movie)) return 0;
    platform::VideoMovie& video = *movie->m_movie;
    video.DecodeFrame();
    platform::VideoPixelFormat layout;
    // With an unmapped format the frame has been decoded, but it is neither copied nor stepped
    // past.
    if (!MapPixelFormat(pixelFormat, layout)) return 0;
    video.CopyToBuffer(destination, pitch, height, layout);
    // Frames count from 1, so frame 100 of 100 is the last. Without looping this returns before
    // NextFrame, and the movie stays on that frame.
    if (video.FrameNumber() == video.FrameCount() && !loop) return 0;
    return video.NextFrame() ? 1 : 0;
}

int32_t BinkVideoCodec::GoToStart(BinkMovie* movie) {
    if (!IsOpen(movie)) return 0;
    return movie->m_movie->GoToStart() ? 1 : 0;
}

int32_t BinkVideoCodec::CloseAll() {
    if (!m_ready) return 0;
    // Pointers held by players are dangling after this; clearing the list makes later calls with
    // them fail the IsOpen test.
    for (BinkMovie* movie : m_movies) delete movie;
    m_movies.clear();
    m_ready = 0;
    return 1;
}
