// Arbitrary bytes as a WAV file: the chunk walk, then every PCM byte read, rewound and read again.
#include <cstdint>
#include <vector>

#include "core/VFSFile.h"
#include "media/WAV_SampleSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto* file = new VFSFile();
    file->AttachMemory(data, static_cast<int32_t>(size));
    WAV_SampleSource source(file);
    if (!source.Open()) return 0;
    // The data size is cut to the file, so a buffer of it is never larger than the input.
    std::vector<uint8_t> pcm(source.GetDataSize());
    uint32_t total = 0;
    for (uint32_t got; (got = source.Read(pcm.data() + total, source.GetDataSize() - total)) != 0;)
        total += got;
    if (source.Rewind()) source.Read(pcm.data(), source.GetDataSize() / 2);
    return 0;
}
