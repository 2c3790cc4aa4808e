// Any text read as "DATA\AI\AI.ini", as the game reads it at start-up: every section and key the pilots' AI,
// the hulls, weapons, hangars and the interface take from it, with the log open for the keys it misses.
// Nothing may crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "world/AIParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* scratch = new fuzzsupport::ScratchFolder("orvane_aiinifuzz", {"DATA/AI"});
    if (size > 1 << 16) return 0;
    if (!fuzzsupport::WriteFile(scratch->Get() + "/DATA/AI/AI.ini", data, size)) return 0;
    AIParameters parameters;
    return 0;
}
