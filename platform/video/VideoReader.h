#pragma once
// Where a movie's bytes come from. The video layer never opens files itself: the caller hands it a reader
// (the engine's virtual file system, or bytes already in memory), and the movie owns it until it closes.
// Main thread only.
#include <cstdint>
#include <string>

namespace platform {

class VideoReader {
public:
    virtual ~VideoReader() = default;
    // Reads up to `size` bytes at the current position and moves past them.
    // Returns the count read, 0 at the end of the data, -1 on a read error.
    virtual int64_t Read(void* buffer, int64_t size) = 0;
    // Moves to an absolute position from the start; false when the position is out of range or unreachable.
    virtual bool Seek(int64_t position) = 0;
    // Total size in bytes, -1 when unknown.
    virtual int64_t Size() const = 0;
};

// A reader over bytes held in memory (a file read whole, or a clip made on the fly).
class VideoMemoryReader final : public VideoReader {
public:
    explicit VideoMemoryReader(std::string bytes);

    int64_t Read(void* buffer, int64_t size) override;
    bool Seek(int64_t position) override;
    int64_t Size() const override;

private:
    std::string m_bytes;
    int64_t m_position = 0;
};

}  // namespace platform
