#include "media/WAV_SampleSource.h"

#include <cstring>

#include "core/File.h"
#include "core/LittleEndian.h"
#include "core/Log.h"

namespace {

constexpr int32_t kFirstChunk = 12;
// Chunks of this size or less are passed over even when their id matches.
constexpr uint32_t kSmallestChunk = 15;

bool ReadExact(File& file, void* buffer, int32_t count) {
    int32_t got = 0;
    file.Read(buffer, count, &got);
    return got == count;
}

}  // namespace

bool WAV_SampleSource::FindChunk(const char* id, uint32_t* size) {
    int64_t at = kFirstChunk;
    if (!m_file->Seek(kFirstChunk, kSeekStart)) return false;
    for (;;) {
        uint8_t header[8];
        if (!ReadExact(*m_file, header, sizeof(header))) return false;
        const uint32_t chunkSize = LoadUInt32(header + 4);
        if (chunkSize == 0) return false;
        if (std::memcmp(header, id, 4) == 0 && chunkSize > kSmallestChunk) {
            *size = chunkSize;
            return true;
        }
        // Odd sizes get no pad byte: the files this game ships are written that way.
        const int64_t next = at + chunkSize + 8;
        if (next > INT32_MAX || !m_file->Seek(static_cast<int32_t>(next), kSeekStart) || m_file->IsEOF())
            return false;
        at = next;
    }
}

bool WAV_SampleSource::Open() {
    if (!HasOpenFile()) return false;
    uint8_t riff[12];
    if (!m_file->Seek(0, kSeekStart) || !ReadExact(*m_file, riff, sizeof(riff)) ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        LogError("WAV_SampleSource: wav ID not found\n");
        return false;
    }

    uint32_t size = 0;
    if (!FindChunk("fmt ", &size)) return false;
    // A 16-byte chunk still gets 18 bytes read: the last two belong to whatever follows.
    uint8_t format[18];
    if (!ReadExact(*m_file, format, sizeof(format))) return false;
    const uint16_t tag = LoadUInt16(format);
    const uint16_t channels = LoadUInt16(format + 2);
    const uint32_t rate = LoadUInt32(format + 4);
    const uint16_t bits = LoadUInt16(format + 14);
    if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return false;
    m_channels = channels;
    m_sampleRate = rate;
    m_bitsPerSample = bits;
    m_blockAlign = channels * bits / 8;  // the file's own block align is not trusted

    if (!FindChunk("data", &size)) return false;
    m_dataStart = m_file->GetPosition();
    // A forged size must not make the caller allocate more than the file can fill.
    const int32_t fileSize = m_file->GetSize();
    if (fileSize >= 0) {
        const uint32_t available = fileSize > m_dataStart ? static_cast<uint32_t>(fileSize - m_dataStart) : 0;
        if (size > available) {
            LogError("WAV_SampleSource: '%s' is cut short: %u of its %u sound bytes are there\n",
                     m_file->GetName().Text(), available, size);
            size = available;
        }
    }
    m_dataSize = size;
    m_position = 0;
    return true;
}

uint32_t WAV_SampleSource::Read(void* buffer, uint32_t bytes) {
    if (!m_file || m_position >= m_dataSize) return 0;
    uint32_t wanted = m_dataSize - m_position;
    if (bytes < wanted) wanted = bytes;
    if (wanted > INT32_MAX) wanted = INT32_MAX;
    if (wanted == 0) return 0;
    int32_t got = 0;
    m_file->Read(buffer, static_cast<int32_t>(wanted), &got);
    if (got < 0) got = 0;
    m_position += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
}

bool WAV_SampleSource::Rewind() {
    m_position = 0;
    return m_file && m_file->Seek(m_dataStart, kSeekStart);
}
