#pragma once
// Ogg Vorbis decoded through libvorbisfile into little-endian signed 16-bit PCM. The decoder reads the owned
// file through the engine's file interface.
#include <memory>

#include "media/SampleSource.h"

struct OggVorbis_File;

class OggSampleSource : public SampleSource {
public:
    // Takes ownership of file.
    explicit OggSampleSource(File* file);
    ~OggSampleSource() override;

    // False for a missing or closed file or a stream the decoder refuses, and when the stream holds no PCM.
    bool Open() override;
    // Decodes until the bytes are delivered, the stream ends, or its channel count or rate changes (a chained
    // stream); gaps in the data are skipped.
    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool Rewind() override;

private:
    std::unique_ptr<OggVorbis_File> m_decoder;
    int32_t m_decoderOpen = 0;
};
