// Any bytes must read without a crash or an allocation the file cannot back; whatever reads back whole must
// write out to a file no longer than it that reads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/VFSFile.h"
#include "render/StarsFile.h"

namespace {

class ByteSink : public File {
public:
    ByteSink() : File(0) {
        m_open = 1;
        m_mode = kFileWrite;
        m_size = m_position = 0;
    }
    int Open(const char*, uint32_t) override { return 0; }
    int Seek(int32_t, int) override { return 0; }
    int Read(void*, int32_t, int32_t*) override { return 0; }
    int Write(const void* buffer, int32_t count, int32_t*) override {
        const auto* b = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), b, b + count);
        m_size = m_position = static_cast<int32_t>(bytes.size());
        return 1;
    }
    int32_t GetSize() const override { return m_size; }
    int Flush() override { return 1; }
    std::vector<uint8_t> bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    VFSFile file;
    if (size > 0 && !file.AttachMemory(data, static_cast<int32_t>(size))) return 0;
    StarsFileData stars;
    const StarsFileResult result = ReadStarsFile(file, stars);
    if (stars.sprites.size() * 24 > size || stars.points.size() * 16 > size) std::abort();
    if (result != kStarsFileOk) return 0;
    ByteSink sink;
    if (!WriteStarsFile(sink, stars)) std::abort();
    if (sink.bytes.size() > size) std::abort();
    // A count the format reads as none (a negative one) is written as 0, so the written file need not be the
    // read one byte for byte; what it holds must read back to the same file.
    VFSFile written;
    if (!written.AttachMemory(sink.bytes.data(), static_cast<int32_t>(sink.bytes.size()))) std::abort();
    StarsFileData again;
    if (ReadStarsFile(written, again) != kStarsFileOk) std::abort();
    ByteSink second;
    if (!WriteStarsFile(second, again) || second.bytes != sink.bytes) std::abort();
    return 0;
}
