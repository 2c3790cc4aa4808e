#pragma once
// Sample sources: a sound file as one flat run of little-endian PCM bytes, read piece by piece and rewound.
// WAV_SampleSource reads RIFF/WAVE files whole or in parts; OggSampleSource decodes Ogg Vorbis. A source owns
// the file it was built over and deletes it with itself. Until Open has succeeded the format fields mean
// nothing. One thread at a time (the music streams use theirs under the music lock).
#include <cstdint>

class File;

class SampleSource {
public:
    // Takes ownership of file (may be null: Open then fails).
    explicit SampleSource(File* file);
    virtual ~SampleSource();
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    // Reads the header and fills the format fields; true when the source can deliver data.
    virtual bool Open() = 0;
    // Up to bytes bytes of PCM from the current position; the count delivered (0 at the end).
    virtual uint32_t Read(void* buffer, uint32_t bytes) = 0;
    // Back to the first PCM byte; true on success.
    virtual bool Rewind() = 0;

    uint32_t GetPosition() const { return m_position; }
    uint32_t GetDataSize() const { return m_dataSize; }
    int32_t GetChannels() const { return m_channels; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    int32_t GetBitsPerSample() const { return m_bitsPerSample; }
    // Bytes per frame: channels x bits per sample / 8.
    uint32_t GetBlockAlign() const { return m_blockAlign; }
    // Whole frames of PCM the source holds.
    uint32_t GetFrameCount() const { return m_blockAlign ? m_dataSize / m_blockAlign : 0; }

protected:
    // The file is there and open.
    bool HasOpenFile() const;

    uint32_t m_position = 0;
    uint32_t m_dataSize = 0;
    int32_t m_channels = 0;
    uint32_t m_sampleRate = 0;
    int32_t m_bitsPerSample = 0;
    uint32_t m_blockAlign = 0;
    File* m_file;
};
