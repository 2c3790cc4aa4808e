#pragma once
// Sound fixtures built in code: RIFF/WAVE files chunk by chunk, memory files, and a PCM source in memory.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/VFSFile.h"
#include "media/SampleSource.h"

namespace soundtest {

inline std::string Le16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

inline std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
}

// A chunk whose header may declare another size than its body has.
inline std::string Chunk(const char* id, const std::string& body, int64_t declared = -1) {
    return std::string(id, 4) + Le32(static_cast<uint32_t>(declared < 0 ? body.size() : declared)) + body;
}

// The 16 bytes of a "fmt " chunk.
inline std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

inline std::string Riff(const std::string& chunks) {
    return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

inline std::string Wav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& pcm) {
    return Riff(Chunk("fmt ", FmtBody(1, channels, rate, bits)) + Chunk("data", pcm));
}

// Bytes 1, 2, 3, ... (wrapping past 255 to 1), so every position is told apart from silence.
inline std::string Ramp(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(1 + i % 255);
    return bytes;
}

// A memory file holding a copy of bytes; the caller (or the source it is given to) owns it.
inline VFSFile* MemoryFile(const std::string& bytes) {
    auto* file = new VFSFile();
    file->AttachMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    return file;
}

// PCM held in memory, in any format.
class MemorySource : public SampleSource {
public:
    MemorySource(std::string pcm, int32_t channels, uint32_t rate, int32_t bits)
        : SampleSource(nullptr), m_pcm(std::move(pcm)) {
        m_channels = channels;
        m_sampleRate = rate;
        m_bitsPerSample = bits;
        m_blockAlign = static_cast<uint32_t>(channels * bits / 8);
        m_dataSize = static_cast<uint32_t>(m_pcm.size());
    }
    bool Open() override { return true; }
    uint32_t Read(void* buffer, uint32_t bytes) override {
        const uint32_t left = m_dataSize - m_position;
        const uint32_t count = bytes < left ? bytes : left;
        std::memcpy(buffer, m_pcm.data() + m_position, count);
        m_position += count;
        return count;
    }
    bool Rewind() override {
        m_position = 0;
        ++rewinds;
        return true;
    }

    int rewinds = 0;

private:
    std::string m_pcm;
};

}  // namespace soundtest
