// Any environment file text must read without a crash, with the planets in index order and within count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/INIFile.h"
#include "core/VFSFile.h"
#include "render/EnvironmentDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    VFSFile file;
    if (size > 0 && !file.AttachMemory(data, static_cast<int32_t>(size))) return 0;
    INIFile ini;
    if (size > 0) ini.Open(file);
    EnvironmentDesc desc;
    ReadEnvironment(ini, desc);
    if (desc.planets.size() > EnvironmentDesc::kPlanetCount) std::abort();
    for (size_t i = 1; i < desc.planets.size(); ++i)
        if (desc.planets[i].index <= desc.planets[i - 1].index) std::abort();
    if (!desc.fogOn && (desc.fogStart != -1.0f || desc.fogColor != 0xff808080u)) std::abort();
    return 0;
}
