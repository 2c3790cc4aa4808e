#pragma once
// Uncompressed PCM from a RIFF/WAVE file: 8 or 16 bits, mono or stereo. The "data" chunk is read in place.
#include "media/SampleSource.h"

class WAV_SampleSource : public SampleSource {
public:
    // Takes ownership of file.
    explicit WAV_SampleSource(File* file) : SampleSource(file) {}

    // Walks the chunks for "fmt " and "data". False with "WAV_SampleSource: wav ID not found" in the log for
    // a file that is not RIFF/WAVE; false without a message for a missing file or an unusable format. A
    // "data" size reaching past the end of the file is cut to the bytes that are there.
    bool Open() override;
    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool Rewind() override;

    // File offset of the first PCM byte.
    int32_t GetDataStart() const { return m_dataStart; }

private:
    // From offset 12, the chunk id with a size above 15; leaves the file at its contents.
    bool FindChunk(const char* id, uint32_t* size);

    int32_t m_dataStart = 0;
};
