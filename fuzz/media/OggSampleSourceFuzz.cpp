// Arbitrary bytes as an Ogg Vorbis file: the decoder's open, a decode of the whole stream in small reads,
// a rewind and one more read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/File.h"
#include "media/OggSampleSource.h"

namespace {

// The input as a read-only file whose end origin counts back from the size, as the file system's do.
class InputFile final : public File {
public:
    InputFile(const uint8_t* data, size_t size) : File(0), m_data(data) {
        m_size = static_cast<int32_t>(size);
        m_position = 0;
        m_open = 1;
    }
    int Open(const char*, uint32_t) override { return 0; }
    int Seek(int32_t offset, int origin) override {
        int64_t target = offset;
        if (origin == kSeekCurrent) target += m_position;
        if (origin == kSeekEnd) target = static_cast<int64_t>(m_size) - offset;
        if (target < 0 || target > m_size) return 0;
        m_position = static_cast<int32_t>(target);
        return 1;
    }
    int Read(void* buffer, int32_t count, int32_t* outCount) override {
        const int32_t got = count < m_size - m_position ? count : m_size - m_position;
        if (got > 0) std::memcpy(buffer, m_data + m_position, static_cast<size_t>(got));
        m_position += got > 0 ? got : 0;
        if (outCount) *outCount = got > 0 ? got : 0;
        return got == count;
    }
    int Write(const void*, int32_t, int32_t*) override { return 0; }
    int32_t GetSize() const override { return m_size; }
    int Flush() override { return 0; }

private:
    const uint8_t* m_data;
};

}  // namespace

// The system's libvorbisfile (1.3.7) keeps the headers it read when opening a broken file of several streams
// fails, inside the library where no caller can free them: those leaks are the Vorbis libraries', not ones
// for this target to report. Leaks of this program's own objects still show; a decoder left uncleared is the
// media tests' to find (they run with the leak check and no suppressions).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\nleak:libvorbis.so\nleak:libogg.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    OggSampleSource source(new InputFile(data, size));
    if (!source.Open()) return 0;
    std::vector<uint8_t> pcm(4096);
    // The claimed length may be forged; the decoder's own end stops the reads.
    for (int reads = 0; reads < 4096 && source.Read(pcm.data(), 4096) != 0; ++reads) {
    }
    if (source.Rewind()) source.Read(pcm.data(), 1000);
    return 0;
}
