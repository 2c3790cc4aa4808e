// Any bytes must load or fail without a crash, in either form, and leave a table whose every rectangle can be
// read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/TuvRectArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    TuvRectArray table;
    table.Resize(1);
    table[0] = TuvRect::Whole();
    const int32_t result = LoadTUV(data, static_cast<int32_t>(size), table);
    if (result != 0 && result != 1) std::abort();
    // A short file's table takes its count, up to a 4096-pixel texture's 16-pixel cells; beyond them only
    // what the bytes can hold.
    const int32_t mostRects = static_cast<int32_t>(size) + 1 > 65536 ? static_cast<int32_t>(size) + 1 : 65536;
    if (table.GetCount() > mostRects) std::abort();
    float sum = 0.0f;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        for (float value : table[i].uv) sum += value;
    volatile float sink = sum;
    (void)sink;
    return 0;
}
