// Any INI text must parse without a crash; every stored section and key must be found again by its name, and
// every getter must read every key.
#include "core/INIFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/VFSFile.h"

// Parses the input through a memory-backed VFSFile, then walks sections and keys by index and
// looks each up again by name. Inputs over 1 << 20 bytes are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    VFSFile file;
    if (size > 0 && !file.AttachMemory(data, static_cast<int32_t>(size))) return 0;
    INIFile ini;
    // Once the bytes are attached, opening must succeed however malformed the text is.
    if (size > 0 && !ini.Open(file)) std::abort();

    const ColorValue color{};
    const IntPoint point{};
    const IntRect rect{};
    const Vec3 vector{};
    for (int s = 0; s < ini.SectionCount(); ++s) {
        INISection* section = ini.GetSection(s);
        const char* sectionName = section->name.Text();
        INISection* found = ini.FindSection(sectionName);
        // Names are compared, not pointers, so a lookup that returns another section of the same
        // name still passes.
        if (!found || found->name != section->name) std::abort();
        for (int k = 0; k < section->keys.Count(); ++k) {
            const char* keyName = section->keys.GetAt(k)->name.Text();
            if (!ini.FindKey(section, keyName)) std::abort();
            // The results are dropped: each key's text goes through every conversion, whatever
            // type it was written as.
            ini.GetBool(sectionName, keyName, 0);
            ini.GetInt(sectionName, keyName, 0);
            ini.GetFloat(sectionName, keyName, 0.0f);
            ini.GetString(sectionName, keyName, nullptr);
            ini.GetColor(sectionName, keyName, &color);
            ini.GetColorBytes(sectionName, keyName, &color);
            ini.GetPoint(sectionName, keyName, &point);
            ini.GetRect(sectionName, keyName, &rect);
            ini.GetVector(sectionName, keyName, &vector);
        }
    }
    return 0;
}
