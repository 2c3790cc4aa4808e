#include "media/OggSampleSource.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstdio>

#include "core/File.h"

namespace {

// A damaged stream may report gap after gap; past this many in a row the read gives up.
constexpr int kMaxConsecutiveGaps = 64;

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0) return 0;
    size_t bytes = size * count;
    if (count > SIZE_MAX / size || bytes > INT32_MAX) bytes = INT32_MAX / size * size;
    int32_t got = 0;
    static_cast<File*>(source)->Read(buffer, static_cast<int32_t>(bytes), &got);
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
    // The file takes 32-bit offsets and the engine's origin numbers, which are the C library's.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(offset));
    return static_cast<File*>(source)->Seek(low, origin) ? 0 : -1;
}

// The file is closed when the source is deleted.
int CloseCallback(void*) {
    return 0;
}

long TellCallback(void* source) {
    return static_cast<File*>(source)->GetPosition();
}

}  // namespace

OggSampleSource::OggSampleSource(File* file) : SampleSource(file), m_decoder(new OggVorbis_File()) {}

OggSampleSource::~OggSampleSource() {
    if (m_decoderOpen) ov_clear(m_decoder.get());
}

bool OggSampleSource::Open() {
    if (!HasOpenFile() || m_decoderOpen) return false;
    const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
    // A failed open leaves the decoder cleared already.
    if (ov_open_callbacks(m_file, m_decoder.get(), nullptr, 0, callbacks) != 0) return false;
    m_decoderOpen = 1;

    const vorbis_info* info = ov_info(m_decoder.get(), -1);
    if (!info) return false;
    m_channels = info->channels;
    m_sampleRate = static_cast<uint32_t>(info->rate);
    m_bitsPerSample = 16;
    m_blockAlign = static_cast<uint32_t>(m_channels) * 2;
    m_position = 0;
    const ogg_int64_t frames = ov_pcm_total(m_decoder.get(), -1);
    if (frames <= 0 || m_blockAlign == 0) {
        m_dataSize = 0;
    } else if (static_cast<uint64_t>(frames) > UINT32_MAX / m_blockAlign) {
        m_dataSize = UINT32_MAX / m_blockAlign * m_blockAlign;
    } else {
        m_dataSize = static_cast<uint32_t>(frames) * m_blockAlign;
    }
    return m_dataSize != 0;
}

uint32_t OggSampleSource::Read(void* buffer, uint32_t bytes) {
    if (!m_decoderOpen || m_position >= m_dataSize) return 0;
    uint32_t wanted = m_dataSize - m_position;
    if (bytes < wanted) wanted = bytes;
    char* out = static_cast<char*>(buffer);
    uint32_t delivered = 0;
    int gaps = 0;
    while (delivered < wanted) {
        const uint32_t left = wanted - delivered;
        const int chunk = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        int link = 0;
        const long got = ov_read(m_decoder.get(), out + delivered, chunk, 0, 2, 1, &link);
        if (got < 0) {
            if (++gaps >= kMaxConsecutiveGaps) break;
            continue;
        }
        if (got == 0) break;
        gaps = 0;
        // PCM of a following link in another format would play at the wrong speed: it ends the read.
        const vorbis_info* info = ov_info(m_decoder.get(), -1);
        if (!info || info->channels != m_channels || static_cast<uint32_t>(info->rate) != m_sampleRate) break;
        delivered += static_cast<uint32_t>(got);
    }
    m_position += delivered;
    return delivered;
}

bool OggSampleSource::Rewind() {
    m_position = 0;
    return m_decoderOpen && ov_pcm_seek(m_decoder.get(), 0) == 0;
}
